// Rules for paths and names that come from outside the program: typed by the
// user, read from the registry or from a language module. Each answers
// whether such a text may be used as a file name or folder at all, so that a
// planted value cannot steer where the setup writes or what it deletes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

}  // namespace sylv
