#include "system/SystemFolders.h"

#include "platform/Text.h"

#include "install/Destination.h"
#include "install/ProductLayout.h"
#include "platform/SafePaths.h"

namespace sylv {

namespace {

constexpr uint32_t kPlatformWin32Nt = 2;  // VER_PLATFORM_WIN32_NT

// Reads a text value of the open key into `field` when it exists and gives it
// its trailing backslash. A value of another type raises.
void ReadFolder(IRegistry& reg, const char* name, std::string& field) {
  if (reg.ValueExists(name)) field = reg.ReadString(name);
  EnsureTrailingBackslash(field);
}

// The folder of an earlier installation, from its uninstall entry; empty when
// there is none or its "UninstallString" is unusable.
std::string PriorInstallationFolder(Setup& setup) {
  IRegistry& reg = setup.SharedRegistry();
  RegistryKeyScope key(reg);
  std::string folder;
  try {
    reg.SetRoot(RegRoot::LocalMachine);
    if (reg.OpenKey(UninstallEntryPath(setup.st), false) &&
        reg.ValueExists("UninstallString"))
      folder = FolderOfUninstaller(reg.ReadString("UninstallString"), setup.st.ProductName);
  } catch (const RegistryError&) {
    folder.clear();  // not text: the entry is ignored
  }
  return folder;
}

}  // namespace

std::string FolderOfUninstaller(const std::string& command, const std::string& productName) {
  std::string path;
  if (!UninstallStringProgram(command, path)) return std::string();
  // The folder is judged as the wizard judges a typed one: the installation
  // the entry names was made there, whatever its last name.
  const DestinationCheck check = CheckDestination(FolderOf(path), productName);
  return check.verdict == DestinationVerdict::Accept ? check.folder : std::string();
}

bool ReadSystemFolders(Setup& setup) {
  SetupState& st = setup.st;
  IRegistry& reg = setup.SharedRegistry();
  const std::string systemKey = kSystemKeyPath;
  const std::string shellFolders = kShellFoldersKeyPath;

  st.CommonProgramsDir.clear();
  std::string programFiles;
  try {
    {
      RegistryKeyScope key(reg);
      reg.SetRoot(RegRoot::LocalMachine);
      reg.OpenKey(RegistryKeyPath(systemKey), false);
      ReadFolder(reg, "ProgramFilesDir", programFiles);
    }
    // A user without administrator rights cannot open the machine's key at
    // full access: the value then counts as absent.
    st.HasInstallRights = !programFiles.empty();
    {
      RegistryKeyScope key(reg);
      reg.SetRoot(RegRoot::LocalMachine);
      reg.OpenKey(shellFolders, false);
      st.CommonDesktopDir.clear();
      ReadFolder(reg, "Common Desktop", st.CommonDesktopDir);
      if (setup.os.system.PlatformId() == kPlatformWin32Nt)
        ReadFolder(reg, "Common Programs", st.CommonProgramsDir);
    }
    {
      RegistryKeyScope key(reg);
      reg.SetRoot(RegRoot::CurrentUser);
      reg.OpenKey(shellFolders, false);
      ReadFolder(reg, "Programs", st.ProgramsDir);
      ReadFolder(reg, "Desktop", st.DesktopDir);
      ReadFolder(reg, "Startup", st.StartupDir);
    }
  } catch (const RegistryError&) {
    ShowErrorBox(setup, Say(texts::kNoRegistryAccess));
    return false;
  }

  st.UninstallKeyPath = kUninstallKeyPath;

  if (st.CommonProgramsDir.size() < 2) st.CommonProgramsDir = st.ProgramsDir;
  if (st.CommonDesktopDir.size() < 2) st.CommonDesktopDir = st.DesktopDir;

  StartMenuFolderNames menus = NameStartMenuFolders(st);
  st.StartMenuFolder = std::move(menus.current);
  st.OldStartMenuFolders = std::move(menus.earlier);

  st.DestFolder = DefaultProductFolder(st, programFiles);
  const std::string prior = PriorInstallationFolder(setup);
  if (!prior.empty()) st.DestFolder = prior;
  EnsureTrailingBackslash(st.DestFolder);
  return true;
}

}  // namespace sylv
