#include "platform/SafePaths.h"

#include <vector>

#include "platform/Platform.h"
#include "platform/Text.h"

namespace sylv {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view WithoutFinalBackslash(std::string_view path) {
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return path;
}

// Names the file system keeps for devices ("CON", "nul.txt", "COM1 .log"):
// a file or folder of such a name cannot be made, and opening one opens the
// device.
bool IsDeviceName(std::string_view name) {
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (EqualIgnoringAsciiCase(base, device)) return true;
  return base.size() == 4 && (EqualIgnoringAsciiCase(base.substr(0, 3), "COM") ||
                              EqualIgnoringAsciiCase(base.substr(0, 3), "LPT")) &&
         base[3] >= '1' && base[3] <= '9';
}

// One name in a path as Windows keeps it: no separators, wildcards, quotes or
// control characters, no device name, and not ending in a dot or a blank
// (which Windows would silently drop).
bool IsStableName(std::string_view name, size_t maxLength) {
  if (name.empty() || name.size() > maxLength) return false;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return false;
    if (std::string_view("\\/:<>\"|?*").find(c) != std::string_view::npos) return false;
  }
  if (IsDeviceName(name)) return false;
  return name.back() != '.' && name.back() != ' ';
}

}  // namespace

bool IsPlainName(std::string_view name, size_t maxLength) {
  return IsStableName(name, maxLength) && name.find("..") == std::string_view::npos;
}

PathParts SplitPath(std::string_view path) {
  PathParts parts;
  parts.names = path;
  if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':' && (path.size() == 2 || path[2] == '\\')) {
    parts.root = PathParts::Root::Drive;
    parts.rootText = path.substr(0, 2);
  } else if (path.size() > 2 && path[0] == '\\' && path[1] == '\\') {
    // \\server\share: the only place a share's root is taken apart.
    const size_t server = path.find('\\', 2);
    if (server == std::string_view::npos || server == 2) return parts;
    size_t share = path.find('\\', server + 1);
    if (share == std::string_view::npos) share = path.size();
    if (share == server + 1) return parts;
    parts.root = PathParts::Root::Share;
    parts.rootText = path.substr(0, share);
    parts.server = path.substr(2, server - 2);
    parts.share = path.substr(server + 1, share - server - 1);
  } else {
    return parts;
  }
  parts.names = path.substr(parts.rootText.size());
  parts.rootSeparator = !parts.names.empty();
  if (parts.rootSeparator) parts.names.remove_prefix(1);
  return parts;
}

namespace {

// Calls `visit` with each name of `names` (PathParts::names) in turn; true
// at the first name it answers true for.
template <typename Visit>
bool AnyName(std::string_view names, Visit visit) {
  for (size_t from = 0; from < names.size();) {
    size_t end = names.find('\\', from);
    if (end == std::string_view::npos) end = names.size();
    if (visit(names.substr(from, end - from))) return true;
    from = end + 1;
  }
  return false;
}

bool IsDotName(std::string_view name) { return name == "." || name == ".."; }

bool IsRooted(const PathParts& parts) {
  return parts.root == PathParts::Root::Share || (parts.root == PathParts::Root::Drive && parts.rootSeparator);
}

enum class Relation { Outside, Same, Below };

// Where `path` lies from `folder`: the same root and the same names (Same),
// or `folder`'s names and more (Below), A-Z without case.
Relation RelationOf(const std::string& path, const std::string& folder) {
  const PathParts p = SplitPath(path), f = SplitPath(folder);
  const std::string_view pn = WithoutFinalBackslash(p.names), fn = WithoutFinalBackslash(f.names);
  if (p.root != f.root || !EqualIgnoringAsciiCase(p.rootText, f.rootText) || pn.size() < fn.size() ||
      !EqualIgnoringAsciiCase(pn.substr(0, fn.size()), fn))
    return Relation::Outside;
  if (pn.size() == fn.size()) return Relation::Same;
  const bool below = fn.empty() ? p.root != PathParts::Root::None : pn[fn.size()] == '\\';
  return below ? Relation::Below : Relation::Outside;
}

}  // namespace

bool IsLocalPath(const std::string& path) {
  const PathParts parts = SplitPath(path);
  return parts.root == PathParts::Root::Drive && parts.rootSeparator;
}

bool NormaliseFullPath(const std::string& path, std::string& out) {
  const PathParts parts = SplitPath(path);
  // Two plain names make a share's root.
  if (!IsRooted(parts) || (parts.root == PathParts::Root::Share &&
                           (!IsPlainName(parts.server, path.size()) || !IsPlainName(parts.share, path.size()))))
    return false;
  std::vector<std::string_view> names;
  const bool faulty = AnyName(parts.names, [&](std::string_view name) {
    if (name.empty() || name == ".") return false;  // a doubled backslash, or "." standing for nothing
    if (name == "..") {
      if (names.empty()) return true;
      names.pop_back();
      return false;
    }
    if (!IsStableName(name, path.size())) return true;
    names.push_back(name);
    return false;
  });
  if (faulty) return false;
  std::string result(parts.rootText);
  result += '\\';
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) result += '\\';
    result.append(names[i]);
  }
  if (path.back() == '\\' && !names.empty()) result += '\\';
  out = result;
  return true;
}

bool IsSameFolder(const std::string& a, const std::string& b) { return RelationOf(a, b) == Relation::Same; }

bool IsBelowFolder(const std::string& path, const std::string& folder) {
  return RelationOf(path, folder) == Relation::Below;
}

bool IsFullPath(const std::string& path) {
  const PathParts parts = SplitPath(path);
  return IsRooted(parts) && !AnyName(parts.names, [](std::string_view name) { return name.empty(); });
}

bool IsFullFolderPath(const std::string& folder) { return IsFullPath(folder) && !SplitPath(folder).names.empty(); }

bool HasDotNames(const std::string& path) {
  const PathParts parts = SplitPath(path);
  return IsDotName(parts.server) || IsDotName(parts.share) || AnyName(parts.names, IsDotName);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool IsInsideFolder(const std::string& path, const std::string& folder) {
  if (!IsFullPath(path) || !IsFullPath(folder) || HasDotNames(path) || HasDotNames(folder)) return false;
  return RelationOf(path, folder) != Relation::Outside;
}

bool IsDriveRoot(const std::string& folder) {
  const PathParts parts = SplitPath(folder);
  return parts.root != PathParts::Root::None && parts.names.empty();
}

bool MayDeleteStartMenuFolder(const std::string& folder, const std::vector<std::string>& roots,
                              const std::string& destFolder) {
  std::string path, dest;
  if (!NormaliseFullPath(folder, path)) return false;
  // A destination that cannot be resolved cannot be ruled out either.
  if (!NormaliseFullPath(destFolder, dest)) return false;
  if (IsSameFolder(path, dest) || IsBelowFolder(dest, path)) return false;
  for (const std::string& root : roots) {
    std::string base;
    if (!root.empty() && NormaliseFullPath(root, base) && IsBelowFolder(path, base)) return true;
  }
  return false;
}

bool UninstallStringProgram(const std::string& value, std::string& program) {
  std::string path;
  if (!NormaliseFullPath(CommandProgramPath(value), path) || path.back() == '\\') return false;
  program = path;
  return true;
}

bool PassesThroughLink(IFiles& files, const std::string& base, const std::string& path, bool pathMayBeLink) {
  std::string folder, target;
  if (!NormaliseFullPath(base, folder) || !NormaliseFullPath(path, target)) return true;
  std::string at(WithoutFinalBackslash(folder));
  const std::string_view whole = WithoutFinalBackslash(target);
  if (!IsSameFolder(at, std::string(whole)) && !IsBelowFolder(target, at)) return true;
  // The base, then each name below it down to the path, as `path` spells
  // them. A drive's root ("C:") is the volume itself, never a link; a
  // share's is asked like any folder.
  for (size_t end = at.size(), base = end;;) {
    const bool last = end == whole.size();
    const bool asked = end == base || !(last && pathMayBeLink);
    if (at.size() > 2 && asked && files.IsLink(at)) return true;
    if (last) return false;
    end = whole.find('\\', end + 1);
    if (end == std::string_view::npos) end = whole.size();
    at.assign(whole.substr(0, end));
  }
}

std::string CommandProgramPath(const std::string& command) {
  size_t begin = 0, end = command.size();
  while (begin < end && IsBlank(command[begin])) ++begin;
  while (end > begin && IsBlank(command[end - 1])) --end;
  if (begin == end) return std::string();
  if (command[begin] == '"') {
    const size_t close = command.find('"', begin + 1);
    if (close == std::string::npos || close >= end) return std::string();
    return command.substr(begin + 1, close - begin - 1);
  }
  const std::string text = command.substr(begin, end - begin);
  for (size_t at = 0; at + 4 <= text.size(); ++at) {
    if (EqualIgnoringAsciiCase(std::string_view(text).substr(at, 4), ".exe") &&
        (at + 4 == text.size() || IsBlank(text[at + 4])))
      return text.substr(0, at + 4);
  }
  return text;
}

}  // namespace sylv
