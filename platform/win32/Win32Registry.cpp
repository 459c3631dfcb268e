/*
 * Reads and writes registry values of one key, which OpenKey opens under the root in root_ and
 * keeps in key_ for every later value call. Win32RegistryBase holds the key and the byte-level
 * Query; Win32Registry's typed reads and writes go through Query or Set on that same key. Each
 * value call without a key fails through NoKey, and every failure names its operation and carries
 * the system's code.
 */
#include "platform/win32/Win32Registry.h"

#include "platform/Text.h"

namespace sylv::win {

// Any root other than LocalMachine or Users, CurrentUser included, maps to HKEY_CURRENT_USER.
HKEY RootKey(RegRoot root) {
  switch (root) {
    case RegRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
    case RegRoot::Users: return HKEY_USERS;
    case RegRoot::CurrentUser: break;
  }
  return HKEY_CURRENT_USER;
}

Status Win32RegistryBase::OpenKey(const std::string& path, bool create) {
  // The old key is closed first, so a failed open leaves no key held and later value calls fail
  // through NoKey.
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
  // Stored on success too (ERROR_SUCCESS is zero), so only a failed open leaves a code here.
  openError_ = static_cast<uint32_t>(rc);
  if (rc != ERROR_SUCCESS) return Status::Failed(create ? "create key" : "open key", openError_);
  key_.reset(key);
  return Status::Ok();
}

Status Win32RegistryBase::NoKey(const char* operation) const {
  // A zero openError_ means no open failed, so the missing key is reported as
  // ERROR_INVALID_HANDLE.
  return Status::Failed(operation, openError_ ? openError_ : static_cast<uint32_t>(ERROR_INVALID_HANDLE));
}

// A separate read-only key, closed on return; key_ and openError_ stay as they were.
Status Win32RegistryBase::KeyExists(const std::string& path) {
  UniqueKey key;
  const LONG rc = ::RegOpenKeyExA(RootKey(root_), RegistryKeyPath(path).c_str(), 0, KEY_READ, key.put());
  return rc == ERROR_SUCCESS ? Status::Ok() : Status::Failed("open key", static_cast<uint32_t>(rc));
}

Status Win32RegistryBase::ValueExists(const char* name) {
  if (!key_) return NoKey("query value");
  const LONG rc = ::RegQueryValueExA(key_.get(), name, nullptr, nullptr, nullptr, nullptr);
  return rc == ERROR_SUCCESS ? Status::Ok() : Status::Failed("query value", static_cast<uint32_t>(rc));
}

// With no data buffer the call returns only the type and the size in bytes.
Status Win32Registry::GetValueInfo(const char* name, uint32_t& type, uint32_t& size) {
  if (!key_) return NoKey("query value");
  DWORD t = 0, s = 0;
  const LONG rc = ::RegQueryValueExA(key_.get(), name, nullptr, &t, nullptr, &s);
  if (rc != ERROR_SUCCESS) return Status::Failed("query value", static_cast<uint32_t>(rc));
  type = t;
  size = s;
  return Status::Ok();
}

// Asks the size, then reads into a buffer that big; if the value grew in between, ERROR_MORE_DATA
// brings the new size and the loop tries again, and any other error ends with data empty.
Status Win32RegistryBase::Query(const char* name, DWORD& type, std::vector<uint8_t>& data) {
  data.clear();
  if (!key_) return NoKey("read value");
  DWORD size = 0;
  LONG rc = ::RegQueryValueExA(key_.get(), name, nullptr, &type, nullptr, &size);
  while (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) {
    data.resize(size);
    rc = ::RegQueryValueExA(key_.get(), name, nullptr, &type,
                            data.empty() ? nullptr : data.data(), &size);
    if (rc == ERROR_SUCCESS) {
      // A value that shrank meanwhile reports fewer bytes; the buffer is cut to them.
      data.resize(size);
      return Status::Ok();
    }
  }
  data.clear();
  return Status::Failed("read value", static_cast<uint32_t>(rc));
}

Status Win32RegistryBase::ReadString(const char* name, std::string& value) {
  value.clear();
  DWORD type = 0;
  std::vector<uint8_t> data;
  const Status read = Query(name, type, data);
  if (!read) return read;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return Status::Failed("read value", kErrorUnsupportedType);
  value.assign(data.begin(), data.end());
  // A stored terminator and all after it are dropped: bytes "abc\0" give "abc".
  const size_t zero = value.find('\0');
  if (zero != std::string::npos) value.resize(zero);
  return Status::Ok();
}

Status Win32Registry::ReadInteger(const char* name, int32_t& value) {
  value = 0;
  DWORD type = 0;
  std::vector<uint8_t> data;
  const Status read = Query(name, type, data);
  if (!read) return read;
  // Exactly four bytes of REG_DWORD; any other type or size is refused.
  if (type != REG_DWORD || data.size() != 4) return Status::Failed("read value", kErrorUnsupportedType);
  memcpy(&value, data.data(), 4);
  return Status::Ok();
}

Status Win32Registry::ReadBinary(const char* name, std::vector<uint8_t>& value) {
  DWORD type = 0;
  const Status read = Query(name, type, value);
  if (!read) return read;
  // Query already filled value; a wrong type empties it again.
  if (type != REG_BINARY) {
    value.clear();
    return Status::Failed("read value", kErrorUnsupportedType);
  }
  return Status::Ok();
}

Status Win32Registry::Set(const char* name, DWORD type, const void* data, DWORD size) {
  if (!key_) return NoKey("write value");
  const LSTATUS rc = ::RegSetValueExA(key_.get(), name, 0, type, static_cast<const BYTE*>(data), size);
  return rc == ERROR_SUCCESS ? Status::Ok() : Status::Failed("write value", static_cast<uint32_t>(rc));
}

Status Win32Registry::WriteString(const char* name, const std::string& value) {
  // The size counts the NUL of c_str(): "abc" is stored as 4 bytes.
  return Set(name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

Status Win32Registry::WriteInteger(const char* name, int32_t value) {
  return Set(name, REG_DWORD, &value, sizeof value);
}

Status Win32Registry::WriteBinary(const char* name, const std::vector<uint8_t>& value) {
  return Set(name, REG_BINARY, value.empty() ? nullptr : value.data(), static_cast<DWORD>(value.size()));
}

Status Win32Registry::ValueNames(std::vector<std::string>& names) {
  names.clear();
  if (!key_) return NoKey("list values");
  DWORD count = 0, maxLen = 0;
  const LSTATUS info = ::RegQueryInfoKeyA(key_.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          &count, &maxLen, nullptr, nullptr, nullptr);
  if (info != ERROR_SUCCESS) return Status::Failed("list values", static_cast<uint32_t>(info));
  // The length is counted in characters; a name in a double-byte code page
  // takes up to two bytes for each.
  std::string buffer(2 * maxLen + 2, '\0');
  for (DWORD i = 0; i < count; ++i) {
    // Reset each time: RegEnumValueA takes the buffer size in and returns the name's length
    // without its terminator.
    DWORD len = static_cast<DWORD>(buffer.size());
    const LSTATUS rc = ::RegEnumValueA(key_.get(), i, &buffer[0], &len, nullptr, nullptr, nullptr, nullptr);
    // Any failure empties names, so the caller gets the full list or none.
    if (rc != ERROR_SUCCESS) {
      names.clear();
      return Status::Failed("list values", static_cast<uint32_t>(rc));
    }
    names.emplace_back(buffer.data(), len);
  }
  return Status::Ok();
}

Status Win32RegistryBase::DeleteValue(const char* name) {
  if (!key_) return NoKey("delete value");
  const LSTATUS rc = ::RegDeleteValueA(key_.get(), name);
  return rc == ERROR_SUCCESS ? Status::Ok() : Status::Failed("delete value", static_cast<uint32_t>(rc));
}

}  // namespace sylv::win
