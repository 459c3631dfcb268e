// The registry accessor on the real registry.
#pragma once

#include <windows.h>

#include "platform/Platform.h"
#include "platform/win32/Handles.h"

namespace sylv::win {

// The predefined key of a root.
HKEY RootKey(RegRoot root);

class Win32Registry : public IRegistry {
 public:
  void SetRoot(RegRoot root) override { root_ = root; }
  RegRoot Root() const override { return root_; }
  bool OpenKey(const std::string& path, bool create) override;
  void CloseKey() override { key_.reset(); }
  bool HasOpenKey() const override { return static_cast<bool>(key_); }
  bool KeyExists(const std::string& path) override;
  bool ValueExists(const std::string& name) override;
  bool GetValueInfo(const std::string& name, uint32_t& type, uint32_t& size) override;
  std::string ReadString(const std::string& name) override;
  int32_t ReadInteger(const std::string& name) override;
  std::vector<uint8_t> ReadBinary(const std::string& name) override;
  void WriteString(const std::string& name, const std::string& value) override;
  void WriteInteger(const std::string& name, int32_t value) override;
  void WriteBinary(const std::string& name, const std::vector<uint8_t>& value) override;
  std::vector<std::string> ValueNames() override;
  bool DeleteValue(const std::string& name) override;

 private:
  std::vector<uint8_t> Query(const std::string& name, DWORD& type, bool& found);
  void Set(const std::string& name, DWORD type, const void* data, DWORD size);
  RegRoot root_ = RegRoot::CurrentUser;
  UniqueKey key_;
  uint32_t openError_ = 0;  // the system's answer to the last OpenKey
};

}  // namespace sylv::win
