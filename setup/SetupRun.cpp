#include "setup/SetupRun.h"

#include "install/InstallList.h"
#include "lang/Language.h"
#include "platform/Text.h"
#include "state/Product.h"
#include "system/Registration.h"
#include "system/SystemFolders.h"
#include "system/UserSettings.h"

namespace sylv {

const char* const kResetValues[13] = {
    "DeviceIndex", "AutoStart",  "AutoStartIndex", "BirdsActivity", "BirdsFlight",
    "Crickets",    "BrookLevel", "BrookLevelN",    "BrookSound",    "BrookSoundN",
    "FluteFreq",   "GuitarFreq", "LangFile"};

namespace {

constexpr uint32_t kReportBoxFlags = kMbOk | kMbIconInformation | kMbTaskModal | kMbTopmost;

void FillProductIdentity(SetupState& st) {
  st.ProgVersion = kProgVersion;
  st.ProductName = kProductName;
  st.ProgNameEn = kProductName;
  st.LocalProgName = kRussianProgName;
  st.LangFileList = kLangFileList;
}

void CarryOverSettings(Setup& setup) {
  IRegistry& reg = setup.SharedRegistry();
  try {
    bool hasLangFile = false;
    {
      RegistryKeyScope key(reg);
      OpenSettingsKey(setup);
      hasLangFile = reg.ValueExists("LangFile");
    }
    if (!hasLangFile) CopyUserSettings(setup);
  } catch (const RegistryError&) {
    // Swallowed: the carry-over is a courtesy; the reset and the module choice follow.
  }
}

void ResetSettings(Setup& setup) {
  IRegistry& reg = setup.SharedRegistry();
  RegistryKeyScope key(reg);
  OpenSettingsKey(setup);
  for (const char* name : kResetValues) reg.DeleteValue(name);
}

void ShowFinalReport(Setup& setup) {
  const std::string insertion = LangText(setup, "progname") + " " + setup.st.ProgVersion +
                                "\r\n" + LangText(setup, "progdescr0");
  BoxRequest box;
  box.text = LangFormat(setup, "installdone", {insertion});
  box.caption = setup.st.ProgNameEn;
  box.flags = kReportBoxFlags;
  box.withLanguage = true;
  box.languageId = static_cast<uint16_t>(setup.st.Lang.ModuleLangId & 0xFFFF);
  setup.os.boxes.Show(box);
}

}  // namespace

std::string InstallListAfterWizard(const SetupState& st) {
  if (EqualIgnoringAsciiCase(st.InitialDestFolder, st.DestFolder)) return kMainFileList;
  return st.LangFileList + kMainFileList;
}

bool InstalledProgramRunning(Setup& setup) {
  return setup.os.system.MappingExisted(kInstanceMappingName, kInstanceMappingSize);
}

bool PrepareSetup(Setup& setup) {
  SetupState& st = setup.st;
  FillProductIdentity(st);

  if (!ReadSystemFolders(setup)) return false;

  if (!st.HasInstallRights) {
    ShowErrorBox(setup, "You have no right to install applications!",
                 "У Вас нет права устанавливать программы!");
    return false;
  }

  if (InstalledProgramRunning(setup)) {
    setup.os.system.PostQuitToWindow(kMainWindowClass);
    setup.os.system.Sleep(kQuitWaitMs);
  }

  st.InitialDestFolder = st.DestFolder;

  if (!setup.os.files.DirectoryExists(st.DestFolder)) {
    const Status made = setup.os.files.CreateDir(st.DestFolder);
    if (!made) {
      ReportCantCreateFolder(setup, st.DestFolder, made);
      return false;
    }
  }

  st.InstallList = st.LangFileList;
  InstallFileList(setup);

  CarryOverSettings(setup);
  ResetSettings(setup);

  return LoadLanguageModules(setup);
}

void FinishSetup(Setup& setup) {
  SetupState& st = setup.st;
  // Every lookup reads its module whole and keeps nothing open: a cancelled
  // wizard leaves nothing to release.
  if (!st.WizardAccepted) return;
  setup.SharedRegistry().CloseKey();
  RemoveAutoStartShortcut(setup);

  st.InstallList = InstallListAfterWizard(st);

  InstallProduct(setup, st.DesktopIconChecked);
  ShowFinalReport(setup);
  if (st.RunChecked) RunInstalledProgram(setup);
}

void RunSetup(Setup& setup) {
  if (PrepareSetup(setup)) {
    setup.os.wizard.Run(setup);
    FinishSetup(setup);
  }
}

}  // namespace sylv
