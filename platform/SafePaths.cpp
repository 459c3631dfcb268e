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

bool IsLocalPath(const std::string& path) {
  return path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == ':' && path[2] == '\\';
}

bool NormaliseFullPath(const std::string& path, std::string& out) {
  size_t rootLength = 0;
  if (IsLocalPath(path)) {
    rootLength = 3;
  } else if (path.size() > 2 && path[0] == '\\' && path[1] == '\\') {
    // \\server\share\ : two plain names make the root.
    const size_t server = path.find('\\', 2);
    if (server == std::string::npos) return false;
    size_t share = path.find('\\', server + 1);
    if (share == std::string::npos) share = path.size();
    if (!IsPlainName(std::string_view(path).substr(2, server - 2), path.size()) ||
        !IsPlainName(std::string_view(path).substr(server + 1, share - server - 1), path.size()))
      return false;
    rootLength = share == path.size() ? share : share + 1;
  } else {
    return false;
  }
  std::vector<std::string_view> names;
  const std::string_view rest = std::string_view(path).substr(rootLength);
  size_t from = 0;
  while (from <= rest.size()) {
    size_t end = rest.find('\\', from);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view name = rest.substr(from, end - from);
    if (name.empty() || name == ".") {
      // a doubled or final backslash, or "." standing for nothing
    } else if (name == "..") {
      if (names.empty()) return false;
      names.pop_back();
    } else if (!IsStableName(name, path.size())) {
      return false;
    } else {
      names.push_back(name);
    }
    from = end + 1;
  }
  std::string result = path.substr(0, rootLength);
  if (result.back() != '\\') result += '\\';
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) result += '\\';
    result.append(names[i]);
  }
  if (path.back() == '\\' && !names.empty()) result += '\\';
  out = result;
  return true;
}

bool IsSameFolder(const std::string& a, const std::string& b) {
  return EqualIgnoringAsciiCase(WithoutFinalBackslash(a), WithoutFinalBackslash(b));
}

bool IsBelowFolder(const std::string& path, const std::string& folder) {
  const std::string_view f = WithoutFinalBackslash(folder);
  const std::string_view p = WithoutFinalBackslash(path);
  if (f.empty() || p.size() <= f.size() + 1 || p[f.size()] != '\\') return false;
  return EqualIgnoringAsciiCase(p.substr(0, f.size()), f);
}

bool IsFullPath(const std::string& path) {
  if (IsLocalPath(path)) return path.find("\\\\", 2) == std::string::npos;
  if (path.size() > 2 && path[0] == '\\' && path[1] == '\\') {
    const size_t share = path.find('\\', 2);
    return share != std::string::npos && share > 2 && share + 1 < path.size() &&
           path.find("\\\\", 2) == std::string::npos;
  }
  return false;
}

bool HasDotNames(const std::string& path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view name = std::string_view(path).substr(start, end - start);
    if (name == "." || name == "..") return true;
    start = end + 1;
  }
  return false;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool IsInsideFolder(const std::string& path, const std::string& folder) {
  if (!IsFullPath(path) || !IsFullPath(folder) || HasDotNames(path) || HasDotNames(folder)) return false;
  return IsSameFolder(path, folder) || IsBelowFolder(path, folder);
}

bool IsDriveRoot(const std::string& folder) {
  const std::string_view f = WithoutFinalBackslash(folder);
  if (f.size() == 2 && IsDriveLetter(f[0]) && f[1] == ':') return true;
  if (f.size() > 2 && f[0] == '\\' && f[1] == '\\') {
    const size_t share = f.find('\\', 2);
    return share != std::string_view::npos && share > 2 && share + 1 < f.size() &&
           f.find('\\', share + 1) == std::string_view::npos;
  }
  return false;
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
