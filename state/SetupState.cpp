/*
 * Holds the operations shared by both programs on a run's state. Start-up reads the user's locale,
 * picks the built-in language and points the registry at the current user. The log header, the
 * registry key paths and the language folder are derived from that state. Built-in and module
 * boxes are built in the run's language and shown through the platform. Release closes any open
 * key and clears the texts. The key paths append ProductName, so they need FillProductIdentity to
 * have run first.
 */
#include "state/SetupState.h"

#include "platform/Text.h"
#include "platform/Trace.h"

namespace sylv {

// Only exact LCIDs count: 0x0419 gives Russian texts, while 0x0409, or a Russian sublanguage not
// listed, falls to default and gives English.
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
  // The accessor starts with no open key, at the current-user root, before anything else touches
  // the registry.
  setup.os.registry.CloseKey();
  setup.os.registry.SetRoot(RegRoot::CurrentUser);
}

void WriteLogHeader(Setup& setup, const char* program, const std::string& about) {
  // Without a log nothing is queried, so the version and elevation calls are skipped as well.
  if (!setup.log.Active()) return;
  const SetupState& st = setup.st;
  setup.log.Write(program, about);
  setup.log.Write("command line", st.CommandLine.empty() ? "(none)" : st.CommandLine);
  std::string version;
  const Status versionRead = setup.os.system.WindowsVersion(version);
  // A failed query still writes its line, with the reason, so the header keeps the same entries
  // either way.
  if (versionRead)
    setup.log.Write("windows", version);
  else
    setup.log.Write("windows", {"unknown (", Describe(versionRead), ")"});
  bool elevated = false;
  const Status tokenRead = setup.os.system.Elevated(elevated);
  if (tokenRead)
    setup.log.Write("elevated", elevated ? "yes" : "no");
  else
    setup.log.Write("elevated", {"unknown (", Describe(tokenRead), ")"});
  // The LCID goes out in decimal: 0x0419 is logged as 1049.
  setup.log.Write("locale", {std::to_string(st.UserLcid), ", built-in texts ", st.RussianUi ? "Russian" : "English"});
}

void ReleaseSetupState(Setup& setup) {
  setup.os.registry.CloseKey();
  SetupState& s = setup.st;
  // Only the texts listed here are emptied; flags, lists such as FailedFiles and Result keep their
  // values.
  for (std::string* text : {&s.ProgVersion, &s.ProductName, &s.ProgNameEn, &s.LocalProgName,
                            &s.DestFolder, &s.StartupDir, &s.CommonDesktopDir, &s.StartMenuFolder,
                            &s.UninstallKeyPath, &s.ProgramsDir, &s.CommonProgramsDir,
                            &s.DesktopDir, &s.InstallList, &s.InitialDestFolder, &s.LangFileList})
    text->clear();
  s.OldStartMenuFolders.clear();
  // Resetting the pointer closes the current module's file, so others may write it again.
  s.Lang.CurrentFile.reset();
}

// With install rights the settings go under HKEY_USERS, in the .DEFAULT profile; otherwise they go
// under the current user.
RegRoot SettingsRoot(const SetupState& st) { return st.HasInstallRights ? RegRoot::Users : RegRoot::CurrentUser; }

std::string OwnSettingsKeyPath(const SetupState& st) { return kMakerKeyPath + st.ProductName; }

std::string SettingsKeyPath(const SetupState& st) {
  const std::string key = OwnSettingsKeyPath(st);
  // For the product Sylv with rights this gives ".DEFAULT\Software\Orvel\Sylv"; without rights it
  // gives "Software\Orvel\Sylv".
  return st.HasInstallRights ? Joined({kDefaultUserPrefix, key}) : key;
}

std::string MakerKeyPath(const SetupState& st) {
  const std::string maker = RegistryKeyPath(kMakerKeyPath);
  return st.HasInstallRights ? Joined({kDefaultUserPrefix, maker}) : maker;
}

std::string UninstallEntryPath(const SetupState& st) { return kUninstallKeyPath + st.ProductName; }

// Expects the folder to end with a backslash: "C:\Sylv\" gives "C:\Sylv\language\".
std::string LanguageFolder(const std::string& productFolder) { return productFolder + "language\\"; }

Status OpenSettingsKey(Setup& setup) {
  IRegistry& reg = setup.SharedRegistry();
  // The root is set first because the path is relative to it, and the rights decide both.
  reg.SetRoot(SettingsRoot(setup.st));
  const Status opened = reg.OpenKey(SettingsKeyPath(setup.st), true);
  // The failure is returned rather than shown, so the caller decides whether a box follows.
  if (!opened)
    setup.log.Write("failed",
                    {SettingsKeyPath(setup.st), " (the settings key cannot be opened: ", Describe(opened), ")"});
  return opened;
}

BoxRequest BuiltinBox(const SetupState& st, const Bilingual& text, const Bilingual& caption, uint32_t flags) {
  BoxRequest box;
  box.flags = flags;
  // Only the Russian branch tags the box with a language and code page 1251; the English branch
  // leaves those fields at BoxRequest's defaults.
  if (st.RussianUi) {
    box.text = text.russian;
    box.caption = caption.russian;
    box.withLanguage = true;
    box.languageId = kRussianLanguageId;
    box.code = TextCode::Cp1251;
  } else {
    box.text = text.english;
    box.caption = caption.english;
  }
  return box;
}

BoxRequest BuiltinBox(const SetupState& st, const Bilingual& text, uint32_t flags) {
  return BuiltinBox(st, text, Bilingual{st.ProgNameEn, st.LocalProgName}, flags);
}

BoxRequest ModuleBox(const SetupState& st, const std::string& text, const std::string& caption, uint32_t flags) {
  BoxRequest box;
  box.text = text;
  box.caption = caption;
  box.flags = flags;
  box.withLanguage = true;
  // Only the low 16 bits of the module's language id are used, so the initial -1 would give
  // 0xFFFF.
  box.languageId = static_cast<uint16_t>(st.Lang.ModuleLangId & 0xFFFF);
  box.code = TextCode::Ansi;
  return box;
}

void ShowErrorBox(Setup& setup, const Bilingual& text) {
  // The answer is dropped, since these boxes offer only OK.
  setup.os.boxes.Show(BuiltinBox(setup.st, text, kErrorBoxFlags));
}

void ShowWarningBox(Setup& setup, const Bilingual& text) {
  setup.os.boxes.Show(BuiltinBox(setup.st, text, kWarningBoxFlags));
}

void ShowInformationBox(Setup& setup, const Bilingual& text) {
  setup.os.boxes.Show(BuiltinBox(setup.st, text, kInformationBoxFlags));
}

void ShowErrorBox(Setup& setup, const BuiltinText& text, std::initializer_list<std::string_view> insertions) {
  // Say makes a Bilingual pair from the text and insertions, so the language is picked afterwards,
  // in BuiltinBox.
  ShowErrorBox(setup, Say(text, insertions));
}

void ShowWarningBox(Setup& setup, const BuiltinText& text, std::initializer_list<std::string_view> insertions) {
  ShowWarningBox(setup, Say(text, insertions));
}

void ShowInformationBox(Setup& setup, const BuiltinText& text, std::initializer_list<std::string_view> insertions) {
  ShowInformationBox(setup, Say(text, insertions));
}

void ReportCantCreateFolder(Setup& setup, const std::string& folder, Status status) {
  // The trace is written before the box is shown, so it exists even while the box waits for the
  // user.
  TraceFailure("create folder", folder, status.code());
  ShowErrorBox(setup, texts::kCantCreateFolder, {folder});
}

}  // namespace sylv
