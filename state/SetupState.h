// The setup state: the one record of values the parts of a run share, and the
// common services around it (settings key, built-in bilingual boxes).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "state/RunPlatform.h"
#include "platform/Text.h"
#include "state/BuiltinTexts.h"
#include "state/ExitCodes.h"
#include "state/Product.h"
#include "state/RunLog.h"

namespace sylv {

inline constexpr uint32_t kErrorBoxFlags = kMbOk | kMbIconError | kMbServiceNotification;  // 0x00200010
inline constexpr uint32_t kWarningBoxFlags = kMbOk | kMbIconWarning | kMbTaskModal | kMbTopmost;  // 0x00042030
inline constexpr uint32_t kInformationBoxFlags = kMbOk | kMbIconInformation | kMbTaskModal | kMbTopmost;  // 0x00042040
inline constexpr uint16_t kRussianLanguageId = 0x0019;

// State of the language subsystem.
struct LangState {
  std::vector<std::string> ModuleFiles;  // file names in listing order
  int RussianModule = -1;
  int EnglishModule = -1;
  int LocaleModule = -1;
  int CurrentModule = -1;
  std::string CurrentModulePath;  // fixed when the module is selected
  std::string ModuleFolder;       // the language folder the modules were loaded from
  int32_t ModuleLangId = -1;
  // While LoadLanguageModules scans the folder, the last module read whole,
  // so that one choice reads each module once; empty at every other time.
  bool Scanning = false;
  std::string ScanPath;
  std::string ScanBytes;
  // The current module's file as the last lookup opened it: kept open, writing
  // by others denied, until the next lookup opens it again or the run lets it
  // go (a cancelled wizard, the uninstaller's removal, the run's end).
  std::unique_ptr<IOpenFile> CurrentFile;
};

struct SetupState {
  // Product identity.
  std::string ProgVersion;
  std::string ProductName;
  std::string ProgNameEn;
  std::string LocalProgName;

  std::string DestFolder;
  uint32_t UserLcid = 0;
  bool RussianUi = false;
  bool HasInstallRights = true;

  // Machine folders.
  std::string StartupDir;
  std::string CommonDesktopDir;
  std::string StartMenuFolder;
  std::string UninstallKeyPath;
  std::string ProgramsDir;
  std::string CommonProgramsDir;
  std::string DesktopDir;
  std::vector<std::string> OldStartMenuFolders;

  // Wizard results.
  bool WizardAccepted = false;
  bool DesktopIconChecked = false;
  bool RunChecked = false;

  std::string InstallList;

  // Targets of this run's lists that could not be installed, in list order.
  std::vector<std::string> FailedFiles;
  // The installed program's bytes as the installation left them: the program
  // is started only while its file still holds them.
  std::string InstalledProgram;

  // The command line's switches.
  bool Silent = false;       // unattended: no wizard, no window, no box
  bool NoDesktop = false;    // no desktop shortcut
  std::string ChosenFolder;  // the destination given on the command line; empty: none
  // The folders of the system (the Windows and system folders, the shell's
  // folders, the temporary folder) as the entry found them, and the Windows
  // folder: the product folder rule (CheckProductFolder) refuses them.
  std::vector<std::string> SystemFolders;
  std::string WindowsFolder;
  std::string CommandLine;   // the command line as received (after the program's name), for the log

  // The run's exit code (ExitCodes.h), set where the run ends.
  int Result = kExitSuccess;

  // Private to the run.
  std::string InitialDestFolder;
  std::string LangFileList;

  LangState Lang;
};

// One run: its state and the platform it runs on. `SharedRegistry` is the
// platform's registry accessor.
struct Setup {
  explicit Setup(const Platform& platform) : os(platform) {}
  SetupState st;
  Platform os;
  RunLog log;  // the administrator's log; writes nothing unless one was asked for
  IRegistry& SharedRegistry() { return os.registry; }
};

// The seven locales whose users read the built-in Russian texts.
bool IsRussianUiLocale(uint32_t lcid);

// Start-up: the user's locale, the built-in language, the registry accessor
// at its initial root.
void InitSetupState(Setup& setup);
// End of the program: closes a key still open and clears the texts.
void ReleaseSetupState(Setup& setup);

// The head of a run's log, written first: the line "`program`: `about`"
// (its version or folder, unattended or not; see IsRunLogStart), then the command line as received, the
// Windows version, whether the run is elevated and the user's locale with
// the built-in language.
void WriteLogHeader(Setup& setup, const char* program, const std::string& about);

// The product's identity (version, names, the language list), the same in
// the setup and the uninstaller.
void FillProductIdentity(SetupState& st);

// The settings key: its root and path (HKEY_USERS\.DEFAULT\... for a user
// with installation rights, else the user's own), and the maker's key above it.
RegRoot SettingsRoot(const SetupState& st);
std::string SettingsKeyPath(const SetupState& st);
// The settings key in the current user's own branch (HKEY_CURRENT_USER).
std::string OwnSettingsKeyPath(const SetupState& st);
std::string MakerKeyPath(const SetupState& st);
// The product's uninstall entry under HKEY_LOCAL_MACHINE.
std::string UninstallEntryPath(const SetupState& st);
// The language modules' folder under a product folder (ending with "\"):
// where the setup writes them, the loader finds them and the uninstaller
// removes them (the product layout's languageFolder).
std::string LanguageFolder(const std::string& productFolder);

// Makes the product's settings key the open key of the shared registry,
// creating it when missing. A failure shows nothing: it is logged, and the
// accessor is left without an open key.
Status OpenSettingsKey(Setup& setup);

// The boxes in the run's language, built here for both programs.
//
// A built-in text (state/BuiltinTexts.h): the Russian text (code page 1251,
// shown as Russian) when RussianUi, else the English one; the caption is the
// product's name in that language unless one is given.
BoxRequest BuiltinBox(const SetupState& st, const Bilingual& text, uint32_t flags);
BoxRequest BuiltinBox(const SetupState& st, const Bilingual& text, const Bilingual& caption, uint32_t flags);
// A text of the chosen language module, shown in the module's language.
BoxRequest ModuleBox(const SetupState& st, const std::string& text, const std::string& caption, uint32_t flags);

// The built-in boxes of the three kinds, shown.
void ShowErrorBox(Setup& setup, const Bilingual& text);
void ShowWarningBox(Setup& setup, const Bilingual& text);
void ShowInformationBox(Setup& setup, const Bilingual& text);
// The same for a built-in text with its insertions (Say), put together here.
void ShowErrorBox(Setup& setup, const BuiltinText& text, std::initializer_list<std::string_view> insertions = {});
void ShowWarningBox(Setup& setup, const BuiltinText& text, std::initializer_list<std::string_view> insertions = {});
void ShowInformationBox(Setup& setup, const BuiltinText& text,
                        std::initializer_list<std::string_view> insertions = {});

// The built-in box for a folder that could not be created ("Can't create
// C:\x\.").
// The system's reason goes to the maintainer's trace only.
void ReportCantCreateFolder(Setup& setup, const std::string& folder, Status status);

}  // namespace sylv
