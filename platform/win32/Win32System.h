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
  Status PlatformId(uint32_t& id) override;
  LocalDate Today() override;
  Status WindowsVersion(std::string& version) override;
  Status Elevated(bool& elevated) override;
  void Sleep(uint32_t milliseconds) override;
  Status MappingExisted(const std::string& name, uint32_t size, bool& existed) override;
  Status PostQuitToWindow(const std::string& className) override;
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
  Status CreateShortcut(const std::string& target, const std::string& linkPath,
                        const std::string& arguments, const std::string& description,
                        int iconIndex) override;
  Status ProgramsFolder(bool allUsers, std::string& folder) override;
  Status ShortcutTarget(const std::string& link, std::string& target) override;
  Status StartProgramAsUser(const std::string& program, const std::string& directory,
                            const std::string& expected, ProgramStart& start) override;
};

}  // namespace sylv::win
