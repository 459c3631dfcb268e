#pragma once

#include "platform/Platform.h"

namespace sylv::win {

class Win32System : public ISystem {
 public:
  uint32_t UserDefaultLcid() override;
  uint32_t PlatformId() override;
  LocalDate Today() override;
  void Sleep(uint32_t milliseconds) override;
  bool MappingExisted(const std::string& name, uint32_t size) override;
  bool PostQuitToWindow(const std::string& className) override;
};

class Win32Shell : public IShell {
 public:
  bool CreateShortcut(const std::string& target, const std::string& linkPath,
                      const std::string& arguments, const std::string& description,
                      int iconIndex) override;
  bool DeleteFolderTree(const std::string& folder) override;
  void OpenFile(const std::string& file, const std::string& directory) override;
};

}  // namespace sylv::win
