// The registry accessor on the real registry.
#pragma once

#include <windows.h>

#include "platform/Platform.h"
#include "platform/win32/Handles.h"

namespace sylv::win {

// The predefined key of a root.
HKEY RootKey(RegRoot root);

// The accessor's root and open key, and the operations on them that both
// programs ask for; the values' types, the writing and the listing of values
// are the setup's (Win32Registry). The uninstaller, which only reads and
// deletes, makes its accessor on this one (uninstall/win32), so that it does
// not carry the rest.
class Win32RegistryBase : public IRegistry {
 public:
  void SetRoot(RegRoot root) override { root_ = root; }
  RegRoot Root() const override { return root_; }
  Status OpenKey(const std::string& path, bool create) override;
  void CloseKey() override { key_.reset(); }
  bool HasOpenKey() const override { return static_cast<bool>(key_); }
  Status KeyExists(const std::string& path) override;
  Status ValueExists(const char* name) override;
  Status ReadString(const char* name, std::string& value) override;
  Status DeleteValue(const char* name) override;

 protected:
  Status Query(const char* name, DWORD& type, std::vector<uint8_t>& data);
  // Without a key: why it could not be opened.
  Status NoKey(const char* operation) const;
  RegRoot root_ = RegRoot::CurrentUser;
  UniqueKey key_;
  uint32_t openError_ = 0;  // the system's answer to the last OpenKey
};

class Win32Registry : public Win32RegistryBase {
 public:
  Status GetValueInfo(const char* name, uint32_t& type, uint32_t& size) override;
  Status ReadInteger(const char* name, int32_t& value) override;
  Status ReadBinary(const char* name, std::vector<uint8_t>& value) override;
  Status WriteString(const char* name, const std::string& value) override;
  Status WriteInteger(const char* name, int32_t value) override;
  Status WriteBinary(const char* name, const std::vector<uint8_t>& value) override;
  Status ValueNames(std::vector<std::string>& names) override;

 private:
  Status Set(const char* name, DWORD type, const void* data, DWORD size);
};

}  // namespace sylv::win
