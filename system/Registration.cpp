#include "system/Registration.h"

#include <exception>

#include "install/InstallList.h"
#include "lang/Language.h"
#include "platform/Text.h"
#include "state/Product.h"

namespace sylv {

namespace {

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Writes the uninstall entry. A refused open or write ends the registration
// silently; the entry is closed in any case.
void WriteUninstallEntry(Setup& setup, const std::string& programName) {
  SetupState& st = setup.st;
  IRegistry& reg = setup.SharedRegistry();
  const std::string helpLink = std::string(kWebAddress) + "/" + st.ProductName + ".htm";
  RegistryKeyScope key(reg);
  try {
    reg.SetRoot(RegRoot::LocalMachine);
    reg.OpenKey(st.UninstallKeyPath + st.ProductName, true);
    reg.WriteString("DisplayName", programName);
    reg.WriteString("UninstallString", st.DestFolder + "uninstall.exe");
    reg.WriteString("InstallDate", FormatInstallDate(setup));
    reg.WriteString("Publisher", st.RussianUi ? kPublisherCyrillic : kPublisherLatin);
    reg.WriteString("URLInfoAbout", kWebAddress);
    reg.WriteString("HelpLink", helpLink);
    reg.WriteString("URLUpdateInfo", helpLink);
  } catch (const RegistryError&) {
    // Without the entry the product is merely missing from the list.
  }
}

// A shortcut in `folder`; never in a folder that is not a full path.
void CreateShortcutIn(Setup& setup, const std::string& folder, const std::string& name,
                      const std::string& target, const std::string& description) {
  if (!IsFullFolderPath(folder)) return;
  setup.os.shell.CreateShortcut(target, folder + name + ".lnk", std::string(), description, 0);
}

}  // namespace

std::string FormatInstallDate(Setup& setup) {
  const LocalDate today = setup.os.system.Today();
  return std::to_string(today.year) + TwoDigits(today.month) + TwoDigits(today.day);
}

bool DeleteFolderTree(Setup& setup, const std::string& folder) {
  if (!IsFullFolderPath(folder) || !setup.os.files.DirectoryExists(folder)) return false;
  return setup.os.shell.DeleteFolderTree(FolderWithoutBackslash(folder));
}

void RemoveAutoStartShortcut(Setup& setup) {
  try {
    const SetupState& st = setup.st;
    if (!IsFullFolderPath(st.StartupDir)) return;
    const std::string link = st.StartupDir + st.ProductName + ".lnk";
    if (setup.os.files.FileExists(link)) setup.os.files.RemoveFile(link);
  } catch (const std::exception&) {
    ShowWarningBox(setup, "Can't handle Startup System!", "Нет доступа к системе автозапуска!");
  }
}

bool InstallProduct(Setup& setup, bool desktopIcon) {
  SetupState& st = setup.st;
  const std::string programName = LangText(setup, "progname");
  const std::string description = LangLines(setup, "progdescr0");

  WriteUninstallEntry(setup, programName);

  for (const std::string& folder : st.OldStartMenuFolders) DeleteFolderTree(setup, folder);
  DeleteFolderTree(setup, st.StartMenuFolder);
  if (IsFullFolderPath(st.StartMenuFolder)) setup.os.files.CreateDir(st.StartMenuFolder);
  setup.os.files.CreateDir(st.DestFolder);

  if (!InstallFileList(setup)) return false;

  const std::string program = st.DestFolder + st.ProductName + ".exe";
  const std::string uninstaller = st.DestFolder + "uninstall.exe";
  CreateShortcutIn(setup, st.StartMenuFolder, programName, program, description);
  if (desktopIcon) CreateShortcutIn(setup, st.CommonDesktopDir, programName, program, description);
  CreateShortcutIn(setup, st.StartMenuFolder, LangText(setup, "uninstall"), uninstaller,
                   description);

  // The one key the run leaves open: the settings key is opened (and made
  // when missing) for the installed program and stays the shared accessor's
  // open key until the program ends (ReleaseSetupState closes it).
  OpenSettingsKey(setup);
  return true;
}

void RunInstalledProgram(Setup& setup) {
  const SetupState& st = setup.st;
  setup.os.files.SetCurrentDir(st.DestFolder);
  setup.os.shell.OpenFile(st.DestFolder + st.ProductName + ".exe", st.DestFolder);
}

}  // namespace sylv
