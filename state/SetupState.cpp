#include "state/SetupState.h"

#include "platform/Trace.h"

namespace sylv {

bool IsRussianUiLocale(uint32_t lcid) {
  switch (lcid) {
    case 0x0402:  // Bulgarian
    case 0x0419:  // Russian
    case 0x0422:  // Ukrainian
    case 0x0423:  // Belarusian
    case 0x043F:  // Kazakh
    case 0x0444:  // Tatar
    case 0x0819:  // Russian (Moldova)
      return true;
    default:
      return false;
  }
}

void InitSetupState(Setup& setup) {
  setup.st.UserLcid = setup.os.system.UserDefaultLcid();
  setup.st.RussianUi = IsRussianUiLocale(setup.st.UserLcid);
  setup.os.registry.CloseKey();
  setup.os.registry.SetRoot(RegRoot::CurrentUser);
}

void ReleaseSetupState(Setup& setup) {
  setup.os.registry.CloseKey();
  SetupState& s = setup.st;
  for (std::string* text : {&s.ProgVersion, &s.ProductName, &s.ProgNameEn, &s.LocalProgName,
                            &s.DestFolder, &s.StartupDir, &s.CommonDesktopDir, &s.StartMenuFolder,
                            &s.UninstallKeyPath, &s.ProgramsDir, &s.CommonProgramsDir,
                            &s.DesktopDir, &s.InstallList, &s.InitialDestFolder, &s.LangFileList})
    text->clear();
  s.OldStartMenuFolders.clear();
}

void OpenSettingsKey(Setup& setup) {
  IRegistry& reg = setup.SharedRegistry();
  const std::string key = std::string(kMakerKeyPath) + setup.st.ProductName;
  if (setup.st.HasInstallRights) {
    reg.SetRoot(RegRoot::Users);
    reg.OpenKey(std::string(kDefaultUserPrefix) + key, true);
  } else {
    reg.SetRoot(RegRoot::CurrentUser);
    reg.OpenKey(key, true);
  }
}

namespace {

void ShowBilingualBox(Setup& setup, const std::string& english, const std::string& russian,
                      uint32_t flags) {
  BoxRequest box;
  box.flags = flags;
  if (setup.st.RussianUi) {
    box.text = russian;
    box.caption = setup.st.LocalProgName;
    box.withLanguage = true;
    box.languageId = kRussianLanguageId;
    box.code = TextCode::Cp1251;
  } else {
    box.text = english;
    box.caption = setup.st.ProgNameEn;
  }
  setup.os.boxes.Show(box);
}

}  // namespace

void ShowErrorBox(Setup& setup, const std::string& english, const std::string& russian) {
  ShowBilingualBox(setup, english, russian, kErrorBoxFlags);
}

void ShowWarningBox(Setup& setup, const std::string& english, const std::string& russian) {
  ShowBilingualBox(setup, english, russian, kWarningBoxFlags);
}

void ShowInformationBox(Setup& setup, const std::string& english, const std::string& russian) {
  ShowBilingualBox(setup, english, russian, kInformationBoxFlags);
}

void ReportCantCreateFolder(Setup& setup, const std::string& folder, Status status) {
  TraceFailure("create folder", folder, status.code());
  ShowErrorBox(setup, "Can't create " + folder + ".", "Не удаётся создать папку " + folder + ".");
}

}  // namespace sylv
