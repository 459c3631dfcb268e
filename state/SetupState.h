// The setup state: the one record of values the parts of a run share, and the
// common services around it (settings key, built-in bilingual boxes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/Text.h"
#include "state/ExitCodes.h"
#include "state/RunLog.h"

namespace sylv {

// Constant texts of the common services.
inline constexpr const char* kSystemKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\";
inline constexpr const char* kMakerKeyPath = "Software\\Orvel\\";
inline constexpr const char* kDefaultUserPrefix = ".DEFAULT\\";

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

// Makes the product's settings key the open key of the shared registry,
// creating it when missing; failures are silent.
void OpenSettingsKey(Setup& setup);

// The built-in bilingual boxes: the Russian text when RussianUi, else the
// English one.
void ShowErrorBox(Setup& setup, const std::string& english, const std::string& russian);
void ShowWarningBox(Setup& setup, const std::string& english, const std::string& russian);
void ShowInformationBox(Setup& setup, const std::string& english, const std::string& russian);

// The built-in box for a folder that could not be created ("Can't create
// C:\x\.").
// The system's reason goes to the maintainer's trace only.
void ReportCantCreateFolder(Setup& setup, const std::string& folder, Status status);

}  // namespace sylv
