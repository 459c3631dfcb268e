#include "system/SystemFolders.h"

#include <utility>

#include "platform/Text.h"

#include "install/Destination.h"
#include "install/ProductLayout.h"
#include "platform/SafePaths.h"

namespace sylv {

namespace {

constexpr uint32_t kPlatformWin32Nt = 2;  // VER_PLATFORM_WIN32_NT

// Reads a text value of the open key into `field` when it exists and gives it
// its trailing backslash. A value that exists and cannot be read as text
// fails, and is logged with its name.
Status ReadFolder(Setup& setup, const char* name, std::string& field) {
  IRegistry& reg = setup.SharedRegistry();
  if (reg.ValueExists(name)) {
    std::string text;
    const Status read = reg.ReadString(name, text);
    if (!read) {
      setup.log.Failed(Joined({"\"", name, "\""}), read);
      return read;
    }
    field = std::move(text);
  }
  EnsureTrailingBackslash(field);
  return Status::Ok();
}

// The folder of an earlier installation, from its uninstall entry; empty when
// there is none or its "UninstallString" is unusable (a value that is not
// text is logged and the entry ignored).
std::string PriorInstallationFolder(Setup& setup) {
  IRegistry& reg = setup.SharedRegistry();
  RegistryKeyScope key(reg);
  reg.SetRoot(RegRoot::LocalMachine);
  std::string command;
  if (!reg.OpenKey(UninstallEntryPath(setup.st), false) || !reg.ValueExists("UninstallString")) return std::string();
  const Status read = reg.ReadString("UninstallString", command);
  if (!read) {
    setup.log.Write("failed", {"\"UninstallString\" of the uninstall entry (", Describe(read), ")"});
    return std::string();
  }
  return FolderOfUninstaller(command, setup.st.ProductName);
}

// The guarded block of the folder reading: the first value that exists and
// cannot be read ends it. A key that cannot be opened is no failure: its
// values count as absent.
Status ReadFolderValues(Setup& setup, std::string& programFiles) {
  SetupState& st = setup.st;
  IRegistry& reg = setup.SharedRegistry();
  const std::string systemKey = kSystemKeyPath;
  const std::string shellFolders = kShellFoldersKeyPath;
  Status read = Status::Ok();
  {
    RegistryKeyScope key(reg);
    reg.SetRoot(RegRoot::LocalMachine);
    reg.OpenKey(RegistryKeyPath(systemKey), false);
    if (!(read = ReadFolder(setup, "ProgramFilesDir", programFiles))) return read;
  }
  // A user without administrator rights cannot open the machine's key at
  // full access: the value then counts as absent.
  st.HasInstallRights = !programFiles.empty();
  {
    RegistryKeyScope key(reg);
    reg.SetRoot(RegRoot::LocalMachine);
    reg.OpenKey(shellFolders, false);
    st.CommonDesktopDir.clear();
    if (!(read = ReadFolder(setup, "Common Desktop", st.CommonDesktopDir))) return read;
    uint32_t platform = kPlatformWin32Nt;
    const Status asked = setup.os.system.PlatformId(platform);
    if (!asked) setup.log.Write("failed", {"the platform (", Describe(asked), "), taken for the NT family"});
    if (platform == kPlatformWin32Nt && !(read = ReadFolder(setup, "Common Programs", st.CommonProgramsDir)))
      return read;
  }
  RegistryKeyScope key(reg);
  reg.SetRoot(RegRoot::CurrentUser);
  reg.OpenKey(shellFolders, false);
  for (auto [name, field] : {std::pair<const char*, std::string*>{"Programs", &st.ProgramsDir},
                             {"Desktop", &st.DesktopDir}, {"Startup", &st.StartupDir}})
    if (!(read = ReadFolder(setup, name, *field))) return read;
  return read;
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

  st.CommonProgramsDir.clear();
  std::string programFiles;
  if (!ReadFolderValues(setup, programFiles)) {
    ShowErrorBox(setup, texts::kNoRegistryAccess);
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
