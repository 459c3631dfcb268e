#include "platform/win32/Win32Registry.h"

#include "platform/Text.h"

namespace sylv::win {

HKEY RootKey(RegRoot root) {
  switch (root) {
    case RegRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
    case RegRoot::Users: return HKEY_USERS;
    case RegRoot::CurrentUser: break;
  }
  return HKEY_CURRENT_USER;
}

bool Win32Registry::OpenKey(const std::string& path, bool create) {
  key_.reset();
  const std::string keyPath = RegistryKeyPath(path);
  HKEY key = nullptr;
  LONG rc;
  if (create) {
    rc = ::RegCreateKeyExA(RootKey(root_), keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, nullptr, &key, nullptr);
  } else {
    rc = ::RegOpenKeyExA(RootKey(root_), keyPath.c_str(), 0, KEY_ALL_ACCESS, &key);
  }
  openError_ = static_cast<uint32_t>(rc);
  if (rc != ERROR_SUCCESS) return false;
  key_.reset(key);
  return true;
}

bool Win32Registry::KeyExists(const std::string& path) {
  UniqueKey key;
  return ::RegOpenKeyExA(RootKey(root_), RegistryKeyPath(path).c_str(), 0, KEY_READ, key.put()) ==
         ERROR_SUCCESS;
}

bool Win32Registry::ValueExists(const std::string& name) {
  if (!key_) return false;
  return ::RegQueryValueExA(key_.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
         ERROR_SUCCESS;
}

bool Win32Registry::GetValueInfo(const std::string& name, uint32_t& type, uint32_t& size) {
  if (!key_) return false;
  DWORD t = 0, s = 0;
  if (::RegQueryValueExA(key_.get(), name.c_str(), nullptr, &t, nullptr, &s) != ERROR_SUCCESS)
    return false;
  type = t;
  size = s;
  return true;
}

std::vector<uint8_t> Win32Registry::Query(const std::string& name, DWORD& type, bool& found) {
  found = false;
  std::vector<uint8_t> data;
  if (!key_) return data;
  DWORD size = 0;
  LONG rc = ::RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type, nullptr, &size);
  while (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) {
    data.resize(size);
    rc = ::RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type,
                            data.empty() ? nullptr : data.data(), &size);
    if (rc == ERROR_SUCCESS) {
      data.resize(size);
      found = true;
      return data;
    }
  }
  if (rc != ERROR_FILE_NOT_FOUND) throw RegistryError("registry value not read", static_cast<uint32_t>(rc));
  return data;
}

std::string Win32Registry::ReadString(const std::string& name) {
  DWORD type = 0;
  bool found = false;
  std::vector<uint8_t> data = Query(name, type, found);
  if (!found) return std::string();
  if (type != REG_SZ && type != REG_EXPAND_SZ)
    throw RegistryError("invalid registry data type");
  std::string text(data.begin(), data.end());
  const size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return text;
}

int32_t Win32Registry::ReadInteger(const std::string& name) {
  DWORD type = 0;
  bool found = false;
  std::vector<uint8_t> data = Query(name, type, found);
  if (!found || type != REG_DWORD || data.size() != 4)
    throw RegistryError("invalid registry data type");
  int32_t value;
  memcpy(&value, data.data(), 4);
  return value;
}

std::vector<uint8_t> Win32Registry::ReadBinary(const std::string& name) {
  DWORD type = 0;
  bool found = false;
  std::vector<uint8_t> data = Query(name, type, found);
  if (!found || type != REG_BINARY) throw RegistryError("invalid registry data type");
  return data;
}

void Win32Registry::Set(const std::string& name, DWORD type, const void* data, DWORD size) {
  // Without a key, the reason is why it could not be opened.
  if (!key_) throw RegistryError("registry value not written", openError_ ? openError_ : ERROR_INVALID_HANDLE);
  const LSTATUS rc = ::RegSetValueExA(key_.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
  if (rc != ERROR_SUCCESS) throw RegistryError("registry value not written", static_cast<uint32_t>(rc));
}

void Win32Registry::WriteString(const std::string& name, const std::string& value) {
  Set(name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

void Win32Registry::WriteInteger(const std::string& name, int32_t value) {
  Set(name, REG_DWORD, &value, sizeof value);
}

void Win32Registry::WriteBinary(const std::string& name, const std::vector<uint8_t>& value) {
  Set(name, REG_BINARY, value.empty() ? nullptr : value.data(), static_cast<DWORD>(value.size()));
}

std::vector<std::string> Win32Registry::ValueNames() {
  std::vector<std::string> names;
  if (!key_) return names;
  DWORD count = 0, maxLen = 0;
  const LSTATUS info = ::RegQueryInfoKeyA(key_.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          &count, &maxLen, nullptr, nullptr, nullptr);
  if (info != ERROR_SUCCESS) throw RegistryError("registry values not listed", static_cast<uint32_t>(info));
  // The length is counted in characters; a name in a double-byte code page
  // takes up to two bytes for each.
  std::string buffer(2 * maxLen + 2, '\0');
  for (DWORD i = 0; i < count; ++i) {
    DWORD len = static_cast<DWORD>(buffer.size());
    const LSTATUS rc = ::RegEnumValueA(key_.get(), i, &buffer[0], &len, nullptr, nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) throw RegistryError("registry values not listed", static_cast<uint32_t>(rc));
    names.emplace_back(buffer.data(), len);
  }
  return names;
}

bool Win32Registry::DeleteValue(const std::string& name) {
  return key_ && ::RegDeleteValueA(key_.get(), name.c_str()) == ERROR_SUCCESS;
}

}  // namespace sylv::win
