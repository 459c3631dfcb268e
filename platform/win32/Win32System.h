#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/win32/Handles.h"
#include "platform/win32/InstanceGuard.h"

namespace sylv::win {

class Win32System : public ISystem {
 public:
  uint32_t UserDefaultLcid() override;
  uint32_t PlatformId() override;
  LocalDate Today() override;
  std::string WindowsVersion() override;
  std::string Elevated() override;
  void Sleep(uint32_t milliseconds) override;
  bool MappingExisted(const std::string& name, uint32_t size) override;
  bool PostQuitToWindow(const std::string& className) override;
  AdminClaim ClaimAdminName(const std::string& name, uint32_t tag) override;
  void ShowHolderWindow(const char* const* windowClasses, size_t count) override;

 private:
  InstanceGuard guard_;
};

// The folders of the system that no program takes for a folder of its own
// (`folders`): the system folders, the temporary folder, the shell's folders
// (Program Files, the profile, documents, desktop, start menu, Startup,
// application data, fonts, Windows) and the folder of the users' profiles
// ("PUBLIC"); and the Windows folder (empty when the system does not say).
void ReadSystemFolderPaths(std::vector<std::string>& folders, std::string& windowsFolder);

class Win32Shell : public IShell {
 public:
  bool CreateShortcut(const std::string& target, const std::string& linkPath,
                      const std::string& arguments, const std::string& description,
                      int iconIndex) override;
  std::string ProgramsFolder(bool allUsers) override;
  Status ShortcutTarget(const std::string& link, std::string& target) override;
  ProgramStart StartProgramAsUser(const std::string& program, const std::string& directory,
                                  const std::string& expected) override;
};

}  // namespace sylv::win
