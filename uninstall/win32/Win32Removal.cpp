#include "uninstall/win32/Win32Removal.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <wrl/client.h>

#include <string>
#include <vector>

#include "platform/win32/Handles.h"
#include "platform/win32/ShellLink.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/Wide.h"

namespace sylv::win {

namespace {

// Deletes the subkeys of a key, deepest first (RegDeleteKey takes only a key
// without subkeys; RegDeleteTree is missing before Windows Vista).
void DeleteSubkeys(HKEY root, const std::string& path, int depth) {
  if (depth > 32) return;
  std::vector<std::string> names;
  {
    UniqueKey key;
    if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return;
    char name[256];
    for (DWORD i = 0;; ++i) {
      DWORD length = sizeof name;
      if (::RegEnumKeyExA(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(name, length);
    }
  }
  for (const std::string& name : names) {
    const std::string subkey = path + "\\" + name;
    DeleteSubkeys(root, subkey, depth + 1);
    ::RegDeleteKeyA(root, subkey.c_str());
  }
}

bool KeyGone(HKEY root, const std::string& path) {
  UniqueKey key;
  return ::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.put()) == ERROR_FILE_NOT_FOUND;
}

}  // namespace

Status Win32Removal::DeleteKeyTree(RegRoot root, const std::string& path) {
  if (path.empty()) return Status::Failed(ERROR_INVALID_PARAMETER);
  HKEY base = RootKey(root);
  DeleteSubkeys(base, path, 0);
  const LONG deleted = ::RegDeleteKeyA(base, path.c_str());
  if (KeyGone(base, path)) return Status::Ok();
  return Status::Failed(deleted != ERROR_SUCCESS ? static_cast<uint32_t>(deleted) : ERROR_ACCESS_DENIED);
}

Status Win32Removal::DeleteKeyIfEmpty(RegRoot root, const std::string& path) {
  if (path.empty()) return Status::Failed(ERROR_INVALID_PARAMETER);
  HKEY base = RootKey(root);
  {
    UniqueKey key;
    if (const LONG opened = ::RegOpenKeyExA(base, path.c_str(), 0, KEY_READ, key.put()); opened != ERROR_SUCCESS)
      return Status::Failed(static_cast<uint32_t>(opened));
    DWORD subkeys = 0, values = 0;
    if (const LONG asked = ::RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                                              &values, nullptr, nullptr, nullptr, nullptr);
        asked != ERROR_SUCCESS)
      return Status::Failed(static_cast<uint32_t>(asked));
    if (subkeys != 0 || values != 0) return Status::Failed(kErrorDirNotEmpty);
  }
  const LONG deleted = ::RegDeleteKeyA(base, path.c_str());
  return deleted == ERROR_SUCCESS ? Status::Ok() : Status::Failed(static_cast<uint32_t>(deleted));
}

}  // namespace sylv::win
