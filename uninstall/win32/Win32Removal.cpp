/*
 * Carries out the uninstaller's registry and file removals on the real system. DeleteKeyTree
 * empties a key from the bottom up through DeleteSubkeys, deletes it, and then judges success by
 * whether the key can still be opened. DeleteKeyIfEmpty refuses a key that still holds values or
 * subkeys. The rights check goes straight to the shared FolderRights helper, and
 * DeletableOnceEnded probes a file by opening it for deletion.
 */
#include "uninstall/win32/Win32Removal.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <wrl/client.h>

#include <string>
#include <vector>

#include "platform/Text.h"
#include "platform/win32/FolderRights.h"
#include "platform/win32/Handles.h"
#include "platform/win32/ShellLink.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/Wide.h"

namespace sylv::win {

namespace {

// Deletes the subkeys of a key, deepest first (RegDeleteKey takes only a key
// without subkeys; RegDeleteTree is missing before Windows Vista).
void DeleteSubkeys(HKEY root, const std::string& path, int depth) {
  // Keys nested more than 32 levels below the starting path are not descended into, so their
  // parents stay and the final delete of the tree fails.
  if (depth > 32) return;
  std::vector<std::string> names;
  {
    UniqueKey key;
    if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return;
    char name[256];
    for (DWORD i = 0;; ++i) {
      DWORD length = sizeof name;
      // Any failure ends the listing, including a name longer than 255 characters, which leaves
      // that subkey in place.
      if (::RegEnumKeyExA(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(name, length);
    }
  }
  for (const std::string& name : names) {
    const std::string subkey = Joined({path, "\\", name});
    DeleteSubkeys(root, subkey, depth + 1);
    ::RegDeleteKeyA(root, subkey.c_str());
  }
}

bool KeyGone(HKEY root, const std::string& path) {
  UniqueKey key;
  // Only "not found" counts as gone; a key that cannot be opened for lack of rights counts as
  // still there.
  return ::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.put()) == ERROR_FILE_NOT_FOUND;
}

}  // namespace

Status Win32Removal::DeleteKeyTree(RegRoot root, const std::string& path) {
  if (path.empty()) return Status::Failed("delete key", ERROR_INVALID_PARAMETER);
  HKEY base = RootKey(root);
  DeleteSubkeys(base, path, 0);
  const LONG deleted = ::RegDeleteKeyA(base, path.c_str());
  // Success is judged by absence, so a key that someone else removed also reports Ok; a delete
  // that reported success while the key still opens is reported as ERROR_ACCESS_DENIED.
  if (KeyGone(base, path)) return Status::Ok();
  return Status::Failed("delete key", deleted != ERROR_SUCCESS ? static_cast<uint32_t>(deleted) : ERROR_ACCESS_DENIED);
}

Status Win32Removal::DeleteKeyIfEmpty(RegRoot root, const std::string& path) {
  if (path.empty()) return Status::Failed("delete key", ERROR_INVALID_PARAMETER);
  HKEY base = RootKey(root);
  {
    UniqueKey key;
    LONG rc = ::RegOpenKeyExA(base, path.c_str(), 0, KEY_READ, key.put());
    if (rc != ERROR_SUCCESS) return Status::Failed("open key", static_cast<uint32_t>(rc));
    DWORD subkeys = 0, values = 0;
    rc = ::RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                            nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) return Status::Failed("query key", static_cast<uint32_t>(rc));
    // Values count as much as subkeys: a key holding only a default value is kept.
    if (subkeys != 0 || values != 0) return Status::Failed("delete key", kErrorKeyHasChildren);
  }
  const LONG rc = ::RegDeleteKeyA(base, path.c_str());
  return rc == ERROR_SUCCESS ? Status::Ok() : Status::Failed("delete key", static_cast<uint32_t>(rc));
}

Status Win32Removal::OnlyAdministratorsCanChange(const std::string& folder, bool& only) {
  return win::OnlyAdministratorsCanChange(folder, only);
}

Status Win32Removal::DeletableOnceEnded(const std::string& file) {
  // Opened for deletion, as the copy will open it, sharing everything: only a
  // program that holds it without sharing its deletion stands in the way.
  const UniqueFile probe(::CreateFileA(file.c_str(), DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // A file that is already missing counts as deletable.
  if (probe || ::GetLastError() == ERROR_FILE_NOT_FOUND) return Status::Ok();
  return Status::Failed(::GetLastError());
}

}  // namespace sylv::win
