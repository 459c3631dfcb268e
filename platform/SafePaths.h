// Rules for paths and names that come from outside the program: typed by the
// user, read from the registry or from a language module. Each answers
// whether such a text may be used as a file name or folder at all, so that a
// planted value cannot steer where the setup writes or what it deletes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sylv {

class IFiles;

// The longest path the setup hands to the file system's ANSI functions,
// without its terminating zero (MAX_PATH less one).
inline constexpr size_t kMaxPathLength = 259;

// True for a name that may become one file name as it stands: not empty, at
// most `maxLength` bytes, no "\", "/", ":", no '<>"|?*', no control
// characters, no device name ("CON", "nul.txt", "COM1"), no ".." anywhere,
// and not ending in a dot or a blank (which Windows would silently drop).
bool IsPlainName(std::string_view name, size_t maxLength = 64);

// A path taken apart once, as every rule below reads it: its root (a drive,
// "C:", or a share, "\\server\share", both names not empty) and the names
// below it, as one text between the root's "\" and the end ("a\b\" in
// "C:\a\b\"). A final "\" ends the last name, it makes none; a doubled "\"
// leaves an empty name. A text without such a root is all names ("Apps\x",
// "C:x", "\x").
struct PathParts {
  enum class Root { None, Drive, Share };
  Root root = Root::None;
  std::string_view rootText;       // "C:", "\\server\share"; empty without a root
  std::string_view server, share;  // a share's two names
  bool rootSeparator = false;      // a "\" follows the root ("C:\", "\\server\share\x")
  std::string_view names;
};
// The parts point into `path`, which must outlive them.
PathParts SplitPath(std::string_view path);

// Resolves the names "." and ".." in a full path and collapses doubled
// backslashes ("C:\a\.\b\..\\c\" -> "C:\a\c\"). The root is a drive ("C:\") or a
// share ("\\server\share\"). The result keeps the final "\" when the path had
// one. False, with `out` untouched, when the path has no such root, when ".."
// would climb above it, or when a name in it is one Windows would not keep
// as it stands: a separator, wildcard, quote or control character in it, a
// device name, or a final dot or blank ("Sylv..Sounds" is a name like any
// other; never "\\?\" or "\\.\" device paths).
bool NormaliseFullPath(const std::string& path, std::string& out);
// A full path whose root is a drive letter ("C:\..."), not a share.
bool IsLocalPath(const std::string& path);

// True when `path` lies strictly below `folder`: both full local paths,
// already normalised, the letters A-Z compared without case; a final "\" on
// either does not count.
bool IsBelowFolder(const std::string& path, const std::string& folder);
// The same paths, a final "\" on either not counting, A-Z without case.
bool IsSameFolder(const std::string& a, const std::string& b);

// ---------------------------------------------------------------- where a path lies
//
// The rules both programs apply before they remove anything; each has its
// table of cases in the native tests.

// A full path: "X:\..." or "\\server\share...", with no empty name (a doubled
// "\") after its root.
bool IsFullPath(const std::string& path);
// True when one of the names of `path` is "." or ".." (a path that could lead
// out of the folder it seems to lie in).
bool HasDotNames(const std::string& path);
// The folder of a file path, with its final "\"; empty when the path has no
// folder part.
std::string FolderOf(const std::string& path);
// True when `path` is `folder` itself or lies below it: both full paths
// without "." or ".." names (any other is never inside), a final "\" on
// either not counting, A-Z without case.
bool IsInsideFolder(const std::string& path, const std::string& folder);
// "C:\", "C:" and "\\server\share\": the root of a drive or share.
bool IsDriveRoot(const std::string& folder);
// True for a full path of a folder below a drive or share ("C:\x",
// "\\server\share\x", with or without a trailing "\"): never a relative path,
// a bare drive or a path ending in an empty name.
bool IsFullFolderPath(const std::string& folder);

// True when `folder` may be emptied of the product's shortcuts and removed as
// a start-menu folder of the product: "." and ".." resolved, it lies strictly
// below one of the start menu's Programs folders as the shell reports them
// (`roots`: the current user's and all users'; empty ones ignored; never a
// root itself), and it neither is nor holds `destFolder` (the product folder).
// A registry value that names another folder changes nothing.
bool MayDeleteStartMenuFolder(const std::string& folder, const std::vector<std::string>& roots,
                              const std::string& destFolder);

// Whether writing, replacing or deleting `path` would pass through a link
// (a junction, a symbolic link, a mount point: an entry the file system marks
// as a reparse point), so that what it reaches lies somewhere else than where
// it seems. `base` is the folder the program owns there (the product folder,
// its language folder, a start-menu folder); it counts itself, and so does
// every folder between it and `path`, and `path` itself unless
// `pathMayBeLink` (an entry about to be deleted: deleting a link deletes the
// link alone, never what it leads to). Both are full paths (a drive's or a
// share's); a final "\" on either does not count. True as well, as nothing can be vouched for,
// when either path cannot be resolved or `path` is neither `base` nor below
// it.
bool PassesThroughLink(IFiles& files, const std::string& base, const std::string& path,
                       bool pathMayBeLink = false);

// The program path of a command line as Windows writes such values
// ("UninstallString", "open" commands): a quoted path is taken from inside
// its quotes, anything after the closing quote being arguments; an unquoted
// path ends after its first ".exe" that ends the text or is followed by a
// blank, else at the end of the text. Leading and trailing blanks are
// dropped. Empty when nothing is left or a quote is not closed.
std::string CommandProgramPath(const std::string& command);

// The program an uninstall entry's "UninstallString" names, as both programs
// read it: CommandProgramPath, then "." and ".." resolved
// (NormaliseFullPath); false for anything that is not a full path of a file.
bool UninstallStringProgram(const std::string& value, std::string& program);

}  // namespace sylv
