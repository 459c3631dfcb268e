// Whole runs of the real setup .exe as a user has them, driven from outside
// by SetupDriver. Each test is one scenario; CTest runs each in a fresh Wine
// prefix of its own (tests/win/EndToEndWinTests.cmake), some in more than one
// locale.
//
// Texts are compared as the screen shows them (UTF-8). Under Wine the Kazakh
// locale has the ANSI code page 65001 where Windows has 1251: the Russian
// module's texts and the built-in Russian texts that go through the ANSI
// functions as code page 1251 bytes then show garbled, and Wine's conversion
// of such invalid UTF-8 is not even stable (a text may lose its end and show
// what follows it in memory). There only what survives is checked (Shows):
// the text's ASCII characters in order at its start, and letters of another
// script where the text has them, so the English module is not what shows.
// The built-in Russian boxes go through the wide functions and show
// correctly in every locale.
#include <gtest/gtest.h>

#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <stdexcept>

#include "state/CommandLine.h"
#include "state/ExitCodes.h"
#include "state/InstallLists.h"
#include "state/Product.h"
#include "tests/win/SetupDriver.h"
#include "ui/win32/SylvSetupForm.h"

namespace sylv {
namespace {

using namespace wintest;

const std::string kVersion = "2.6.9a.119";
const std::string kWeb = kWebAddress;

std::string Format(std::string text, const std::string& insertion) {
  const size_t at = text.find("%1");
  if (at != std::string::npos) text.replace(at, 2, insertion);
  return text;
}

// What a run shows in one language: the module's texts and the setup's
// built-in ones, as UTF-8.
struct Language {
  const char* name;
  LCID lcid;
  UINT moduleCodePage;  // the code page the module's bytes are in
  bool russianUi;
  bool garbled;  // this system shows the module's bytes garbled
  const char* progName;
  const char* title;       // [PreLicence], first line
  const char* preLicence;  // [PreLicence], second line
  const char* licenceStart;
  const char* postLicence;
  const char* installOptions;
  const char* sylvFolder;
  const char* desktopShortcut;
  const char* runAfterInstall;
  const char* cancel;
  const char* next;
  const char* filesCaption;        // [FilesInstall] + "..."
  const char* preparationCaption;  // built in: no module is loaded yet
  const char* uninstall;
  const char* description;
  const char* report;  // [InstallDone]
  const char* startMenuName;
  const char* soundQuest;
  const char* olderFileVer;  // lines joined by CR LF

  std::string Report() const { return Format(report, std::string(progName) + " " + kVersion + "\r\n" + description); }
  std::string Publisher() const {
    return russianUi ? FromCodePage(kPublisherCyrillic, 1251) : std::string(kPublisherLatin);
  }
};

const Language kEnglish{
    "en", 1033, 1252, false, false, "Sylv", "Preparation for %1 setup", "Sylv End-User Licence Agreement:",
    "By installing this program you accept the terms of this Licence Agreement.",
    "I accept the terms of the Licence Agreement", "Installation Options", "Setup destination folder:",
    "create a shortcut to the program on my Desktop", "run the program after installation", "Cancel", "Next",
    "Files copying......", "Sylv 2.6.9a.119 files copying...", "Uninstall the program",
    "Nature sounds for your computer: forest, brook, birds", "The %1 is now installed.", "Sylv",
    "Sound Question",
    "%1 file installing is of older version than the same already installed.\r\n"
    "Do you really want to replace existing new file with an older file?"};

const Language kGerman{
    "de", 1031, 1252, false, false, "Sylv", "Vorbereitung der Installation von %1",
    u8"Endbenutzer-Lizenzvereinbarung für Sylv:",
    "Mit der Installation dieses Programms erkennen Sie die Bedingungen dieser Lizenzvereinbarung an.",
    "Ich akzeptiere die Bedingungen der Lizenzvereinbarung", "Installationsoptionen",
    "Zielordner der Installation:", u8"eine Verknüpfung zum Programm auf dem Desktop anlegen",
    "das Programm nach der Installation starten", "Abbrechen", "Weiter", "Dateien werden kopiert......",
    "Sylv 2.6.9a.119 files copying...", "Programm deinstallieren",
    u8"Naturklänge für Ihren Computer: Wald, Bach, Vögel", "%1 ist jetzt installiert.", "Sylv",
    "Berechtigte Frage",
    u8"Die zu installierende Datei %1 hat eine ältere Version als die bereits installierte.\r\n"
    u8"Möchten Sie die vorhandene neuere Datei wirklich durch die ältere ersetzen?"};

const Language kRussian{
    "ru", 1049, 1251, true, false, u8"Сильв", u8"Подготовка к установке программы %1",
    u8"Лицензионное соглашение с конечным пользователем на использование программного обеспечения \"Сильв\":",
    u8"Устанавливая эту программу, Вы принимаете условия настоящего Лицензионного соглашения.",
    u8"Я принимаю условия Лицензионного соглашения", u8"Настройки установки",
    u8"Папка, в которую будет установлена программа:",
    u8"поместить ярлык для запуска программы на \"Рабочий стол\"",
    u8"запустить программу по окончании её установки", u8"Отмена", u8"Далее", u8"Установка файлов...",
    u8"Установка файлов Сильв 2.6.9a.119", u8"Удаление программы",
    u8"Звуки природы для Вашего компьютера: лес, ручей, птицы", u8"На Ваш компьютер установлена программа \"%1\".",
    u8"Сильв", u8"Резонный вопрос",
    u8"Устанавливаемый файл %1 более старой версии, чем уже установленный.\r\n"
    u8"Вы действительно хотите заменить уже имеющийся файл на более старый?"};

// Kazakh users get the Russian module (it lists 1087) and the built-in
// Russian texts.
Language KazakhLanguage() {
  Language kazakh = kRussian;
  kazakh.name = "kk";
  kazakh.lcid = 1087;
  kazakh.garbled = true;
  return kazakh;
}
const Language kKazakh = KazakhLanguage();

const Language& UserLanguage() {
  const LCID lcid = ::GetUserDefaultLCID();
  for (const Language* language : {&kEnglish, &kGerman, &kRussian, &kKazakh})
    if (language->lcid == lcid) return *language;
  ADD_FAILURE() << "no expectations for the locale " << lcid;
  return kEnglish;
}

// ---------------------------------------------------------------- helpers

std::string AsciiPart(const std::string& utf8) {
  std::string ascii;
  for (char c : utf8)
    if (!(static_cast<unsigned char>(c) & 0x80)) ascii += c;
  return ascii;
}

// Whether `shown` is what this system shows for `text`, a text of the run in
// `language` (see the top of the file for the garbled case).
testing::AssertionResult Shows(const Language& language, const std::string& shown, const std::string& text) {
  if (!language.garbled) {
    const std::string expected = AsShown(text, language.moduleCodePage);
    if (shown == expected) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "shows \"" << shown << "\"\n   expected \"" << expected << "\"";
  }
  const std::string marks = AsciiPart(text), shownMarks = AsciiPart(shown);
  const bool otherScript = marks.size() == text.size() || shownMarks.size() < shown.size();
  if (shownMarks.rfind(marks, 0) == 0 && otherScript) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "shows \"" << shown << "\", garbled from \"" << text << "\"";
}

// The entries of `folder` whose names show `name`.
std::vector<std::string> EntriesShowing(const Language& language, const std::string& folder,
                                        const std::string& name) {
  std::vector<std::string> found;
  for (const std::string& entry : FolderEntries(folder))
    if (Shows(language, entry, name)) found.push_back(entry);
  return found;
}

std::string DefaultFolder() { return ShellFolder(CSIDL_PROGRAM_FILES) + "Sylv\\"; }

// The product's start-menu folders and desktop shortcuts there are.
std::vector<std::string> StartMenuFolders(const Language& language) {
  return EntriesShowing(language, ShellFolder(CSIDL_COMMON_PROGRAMS), language.startMenuName);
}
std::vector<std::string> DesktopLinks(const Language& language) {
  return EntriesShowing(language, ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY), std::string(language.progName) + ".lnk");
}

const PayloadFile& Catalogue(const std::string& entry) {
  const PayloadFile* file = FindPayloadFile(entry);
  if (!file) throw std::runtime_error("not in the catalogue: " + entry);
  return *file;
}

std::string Standin(const std::string& variant) { return ReadBytes(BuildPath("tests/win/" + variant + ".exe")); }

// What is in a folder after an installation of both lists: the 20 program
// files and the language folder; in that, the nine modules.
std::vector<std::string> InstalledNames(bool languageFolder) {
  std::vector<std::string> names;
  for (const PayloadFile& f : kPayloadCatalogue) {
    const std::string target = f.target;
    const bool inLanguage = target.rfind("language\\", 0) == 0;
    if (inLanguage == languageFolder) names.push_back(inLanguage ? target.substr(9) : target);
  }
  if (!languageFolder) names.push_back("language");
  std::sort(names.begin(), names.end());
  return names;
}

// An earlier installation in `folder`: the carried files, with `own` in
// place of some of them (entry -> the user's bytes).
void WriteEarlierInstallation(const std::string& folder, const SetupPayload& payload,
                              const std::map<std::string, std::string>& own = {}) {
  ASSERT_TRUE(MakeFolders(folder + "language\\"));
  for (const PayloadFile& f : kPayloadCatalogue) {
    const auto mine = own.find(f.entry);
    ASSERT_TRUE(WriteBytes(folder + f.target, mine != own.end() ? mine->second : payload.Bytes(f.entry)));
  }
}

// Every file of both lists in `dest` holds the carried bytes (or, for the
// entries in `own`, those bytes), and nothing else is there: no staging copy.
void ExpectFiles(const std::string& dest, const SetupPayload& payload,
                 const std::map<std::string, std::string>& own = {}) {
  for (const PayloadFile& f : kPayloadCatalogue) {
    const auto mine = own.find(f.entry);
    const std::string expected = mine != own.end() ? mine->second : payload.Bytes(f.entry);
    EXPECT_TRUE(ReadBytes(dest + f.target) == expected) << dest + f.target;
  }
  EXPECT_EQ(FolderEntries(dest), InstalledNames(false)) << dest;
  EXPECT_EQ(FolderEntries(dest + "language\\"), InstalledNames(true)) << dest;
}

// The entry's seven values (wintest::ExpectUninstallEntry), its texts as a
// user of `language` is shown them.
void ExpectUninstallEntry(const Language& language, const std::string& dest, const std::string& dayBefore,
                          size_t valueCount = 7) {
  wintest::ExpectUninstallEntry(dest, language.progName, language.Publisher(), dayBefore, valueCount,
                                [&language](const std::string& read, const std::string& expected) {
                                  return Shows(language, read, expected);
                                });
}

void ExpectLink(const Language& language, const std::string& file, const std::string& target,
                const std::string& folder) {
  SCOPED_TRACE(file);
  LinkInfo link;
  ASSERT_TRUE(ReadLink(file, link));
  EXPECT_EQ(link.path, target);
  EXPECT_EQ(link.workingFolder, folder);
  EXPECT_TRUE(Shows(language, link.description, language.description));
  EXPECT_EQ(link.arguments, "");
  EXPECT_EQ(link.iconPath, target);
  EXPECT_EQ(link.iconIndex, 0);
  // Set as SW_SHOW; a shortcut file keeps only normal, maximised and
  // minimised, and any other command reads back as normal.
  EXPECT_EQ(link.showCommand, SW_SHOWNORMAL);
}

// The start-menu folder with its two shortcuts and nothing else, and the
// desktop shortcut when it was asked for.
void ExpectShortcuts(const Language& language, const std::string& dest, bool desktop) {
  const std::vector<std::string> menus = StartMenuFolders(language);
  ASSERT_EQ(menus.size(), 1u);
  const std::string menu = ShellFolder(CSIDL_COMMON_PROGRAMS) + menus[0] + "\\";
  const std::vector<std::string> links = FolderEntries(menu);
  ASSERT_EQ(links.size(), 2u) << menu;
  const std::string program = std::string(language.progName) + ".lnk";
  const std::string uninstaller = std::string(language.uninstall) + ".lnk";
  const bool programFirst = Shows(language, links[0], program) && Shows(language, links[1], uninstaller);
  EXPECT_TRUE(programFirst || (Shows(language, links[1], program) && Shows(language, links[0], uninstaller)))
      << links[0] << ", " << links[1];
  ExpectLink(language, menu + links[programFirst ? 0 : 1], dest + "Sylv.exe", dest);
  ExpectLink(language, menu + links[programFirst ? 1 : 0], dest + "uninstall.exe", dest);
  const std::vector<std::string> onDesktop = DesktopLinks(language);
  ASSERT_EQ(onDesktop.size(), desktop ? 1u : 0u);
  if (desktop)
    ExpectLink(language, ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + onDesktop[0], dest + "Sylv.exe", dest);
}

// The thirteen values every run resets.
const char* const kReset[] = {"DeviceIndex", "AutoStart",  "AutoStartIndex", "BirdsActivity", "BirdsFlight",
                              "Crickets",    "BrookLevel", "BrookLevelN",    "BrookSound",    "BrookSoundN",
                              "FluteFreq",   "GuitarFreq", "LangFile"};

void SeedResetValues() {
  for (const char* name : kReset) {
    if (std::string(name) == "LangFile")
      SetText(HKEY_USERS, kDefaultSettings, name, "german.lng");
    else
      SetDword(HKEY_USERS, kDefaultSettings, name, 5);
  }
}

void ExpectResetDone() {
  std::map<std::string, RegValue> values;
  ASSERT_TRUE(ReadKeyValues(HKEY_USERS, kDefaultSettings, values));
  for (const char* name : kReset) EXPECT_EQ(values.count(name), 0u) << name;
}

// The progress bar's ranges in a run, from the install lists: the language
// list at the preparation, then the main list, with the language list again
// in front of it when the wizard ended on another folder than the proposed one.
std::vector<int> ListRanges(bool languagesAgain = false) {
  const int languages = static_cast<int>(ListSize(kLangFileList));
  const int main = static_cast<int>(ListSize(kMainFileList));
  return {languages, languagesAgain ? languages + main : main};
}

// Answers the boxes of a run after the wizard until the final report (left
// open, returned): each box goes to `answer`, which checks it and says which
// button to press.
using Answerer = std::function<int(const ShownBox&)>;
// The report of an installation in which files failed, as the setup shows it.
bool IsIncompleteReport(const ShownBox& box) {
  return box.text.find(" is incomplete.\r\n") != std::string::npos ||
         box.text.find(u8" не завершена.\r\n") != std::string::npos;
}

std::string IncompleteReport(bool russian, const std::vector<std::string>& failed) {
  std::string text = russian ? u8"Установка Сильв " + kVersion + u8" не завершена.\r\nНе удалось установить файлов: "
                             : "The installation of Sylv " + kVersion + " is incomplete.\r\nFiles that could not be installed: ";
  text += std::to_string(failed.size()) + "\r\n";
  for (size_t i = 0; i < failed.size() && i < 5; ++i) text += failed[i] + "\r\n";
  if (failed.size() > 5) text += "...\r\n";
  return text + (russian ? u8"\r\nПожалуйста, запустите установку ещё раз." : "\r\nPlease run the setup again.");
}

ShownBox RunToReport(SetupDriver& setup, const Answerer& answer, std::vector<ShownBox>* boxes = nullptr) {
  for (;;) {
    ShownBox box;
    if (!setup.WaitBox(box)) {
      ADD_FAILURE() << "no final report";
      return box;
    }
    if ((box.caption == "Sylv" && box.text.find(kVersion) != std::string::npos && !box.yesNo &&
         box.text.find(":\\") == std::string::npos) ||
        IsIncompleteReport(box))
      return box;
    if (boxes) boxes->push_back(box);
    setup.Answer(box, answer(box));
  }
}

int NoBoxExpected(const ShownBox& box) {
  ADD_FAILURE() << "unexpected box \"" << box.caption << "\": " << box.text;
  return IDOK;
}

// Ends the installed program started by the run (any instance).
void EndInstalledProgram() {
  for (HWND window : TopWindows("TSylvMainForm", 0)) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    win::UniqueHandle process(::OpenProcess(SYNCHRONIZE, FALSE, pid));
    ::PostMessageA(window, WM_CLOSE, 0, 0);
    if (process) ::WaitForSingleObject(process.get(), 10000);
  }
}

// Goes on to the options page if the wizard is not there yet, sets the run
// option and finishes the wizard.
void FinishWizard(SetupDriver& setup, bool run) {
  if (!setup.Visible("AdvancedGroupBox")) setup.AcceptAgreement();
  if (setup.Checked("RunCheckBox") != run) setup.Click("RunCheckBox");
  EXPECT_EQ(setup.Checked("RunCheckBox"), run);
  EXPECT_TRUE(setup.Enabled("NextBitBtn"));
  setup.PostClick("NextBitBtn");
}

// Starts the setup, finishes its wizard with the defaults and the program to
// be started afterwards, and runs to the English report, left open.
void InstallToReport(SetupDriver& setup, ShownBox& report) {
  ASSERT_TRUE(setup.Start());
  ASSERT_NE(setup.WaitWizard(), nullptr);
  FinishWizard(setup, true);
  report = RunToReport(setup, NoBoxExpected);
  EXPECT_TRUE(Shows(kEnglish, report.text, kEnglish.Report()));
}

// ---------------------------------------------------------------- scenarios

// A first installation in the user's language: the wizard's texts, the
// progress window, the files, the entry, the shortcuts, the settings, the
// report and the installed program started afterwards.
TEST(EndToEnd, FreshInstall) {
  const Language& language = UserLanguage();
  SCOPED_TRACE(language.name);
  SetupPayload payload;
  ASSERT_TRUE(payload.Loaded());
  const std::string dest = DefaultFolder();
  const std::string day = Today();

  SetupDriver setup;
  ASSERT_TRUE(setup.Start());
  ASSERT_NE(setup.WaitWizard(), nullptr);

  // The agreement page.
  const std::string name = language.progName;
  EXPECT_TRUE(Shows(language, ShownText(setup.Form()), language.progName));
  EXPECT_TRUE(Shows(language, setup.Text("TitleLabel"), Format(language.title, name + " " + kVersion)));
  EXPECT_TRUE(Shows(language, setup.Text("PreLicenceLabel"), language.preLicence));
  const std::string memo = setup.Text("LicenceMemo");
  EXPECT_TRUE(Shows(language, memo.substr(0, memo.find("\r\n")), language.licenceStart));
  EXPECT_TRUE(Shows(language, setup.Text("LicenceCheckBox"), language.postLicence));
  EXPECT_TRUE(Shows(language, setup.Text("CancelBitBtn"), language.cancel));
  EXPECT_TRUE(Shows(language, setup.Text("NextBitBtn"), language.next));
  EXPECT_FALSE(setup.Checked("LicenceCheckBox"));
  EXPECT_FALSE(setup.Enabled("NextBitBtn"));
  EXPECT_FALSE(setup.Visible("AdvancedGroupBox"));

  // The options page, with the defaults.
  setup.AcceptAgreement();
  EXPECT_TRUE(setup.Visible("AdvancedGroupBox"));
  EXPECT_FALSE(setup.Visible("LicenceMemo"));
  EXPECT_TRUE(Shows(language, setup.Text("AdvancedGroupBox"), language.installOptions));
  EXPECT_TRUE(Shows(language, setup.Text("PathEditLabel"), language.sylvFolder));
  EXPECT_EQ(setup.Text("PathLabeledEdit"), dest);
  EXPECT_TRUE(Shows(language, setup.Text("DesktopIconCheckBox"), language.desktopShortcut));
  EXPECT_TRUE(Shows(language, setup.Text("RunCheckBox"), language.runAfterInstall));
  EXPECT_TRUE(setup.Checked("DesktopIconCheckBox"));
  EXPECT_TRUE(setup.Checked("RunCheckBox"));
  // Only what preparation writes is there yet.
  EXPECT_EQ(FolderEntries(dest), std::vector<std::string>{"language"});
  setup.PostClick("NextBitBtn");

  const ShownBox report = RunToReport(setup, NoBoxExpected);
  EXPECT_FALSE(setup.WizardOpen());
  EXPECT_EQ(report.caption, "Sylv");
  EXPECT_TRUE(Shows(language, report.text, language.Report()));
  // Everything is in place before the report, and the program waits for it.
  ExpectFiles(dest, payload);
  ExpectUninstallEntry(language, dest, day);
  ExpectShortcuts(language, dest, true);
  ExpectResetDone();
  EXPECT_TRUE(TopWindows("TSylvMainForm", 0).empty());

  const ProgressSeen progress = setup.Progress();
  ASSERT_EQ(progress.captions.size(), 2u);
  EXPECT_TRUE(Shows(language, progress.captions[0], language.preparationCaption));
  EXPECT_TRUE(Shows(language, progress.captions[1], language.filesCaption));
  EXPECT_EQ(progress.ranges, ListRanges());
  std::set<std::string> targets;
  for (const PayloadFile& f : kPayloadCatalogue) targets.insert(dest + f.target);
  for (const std::string& text : progress.texts) EXPECT_EQ(targets.count(text), 1u) << text;

  setup.Answer(report, IDOK);
  HWND program = WaitForTopWindow("TSylvMainForm", 0, 20000);
  ASSERT_NE(program, nullptr);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(program, &pid);
  win::UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  char image[MAX_PATH] = {};
  DWORD length = MAX_PATH;
  ASSERT_TRUE(process && ::QueryFullProcessImageNameA(process.get(), 0, image, &length));
  EXPECT_EQ(::lstrcmpiA(image, (dest + "sylv.exe").c_str()), 0) << image;
  ASSERT_TRUE(setup.WaitExit());
  EXPECT_EQ(setup.ExitCode(), 0u);
  EndInstalledProgram();
}

// An earlier installation elsewhere, with a newer program and newer banks:
// its folder is proposed, each newer file is asked about in the module's
// language, No keeps and Yes replaces, no staging copy is left; the
// start-menu folders of earlier installations lose the product's shortcuts
// in any language (a German installation's), go when nothing else is left,
// and the autostart shortcut goes.
TEST(EndToEnd, ReinstallOverAnEarlierInstallation) {
  const Language& language = UserLanguage();
  SetupPayload payload;
  ASSERT_TRUE(payload.Loaded());
  const std::string earlier = "C:\\Apps\\Sylv\\";
  std::string syac = payload.Bytes("syac.3bs"), synb = payload.Bytes("synb.3bs");
  syac[6] = 9;   // carried 7
  synb[6] = 24;  // carried 23
  const std::map<std::string, std::string> own{
      {"sylv.exe", Standin("test_sylv_2701")}, {"syac.3bs", syac}, {"synb.3bs", synb}};
  WriteEarlierInstallation(earlier, payload, own);
  SetText(HKEY_LOCAL_MACHINE, kUninstallEntry, "UninstallString", earlier + "uninstall.exe");
  SetText(HKEY_LOCAL_MACHINE, kUninstallEntry, "DisplayName", "Sylv 2.7");
  SetDword(HKEY_LOCAL_MACHINE, kUninstallEntry, "EstimatedSize", 43000);
  // Values an earlier entry held that name another product: not ours, gone.
  SetText(HKEY_LOCAL_MACHINE, kUninstallEntry, "InstallLocation", "C:\\Other\\");
  SetText(HKEY_LOCAL_MACHINE, kUninstallEntry, "DisplayIcon", "C:\\Other\\other.exe,0");
  // Start-menu folders of earlier installations: the current one, the
  // user's own and, for Russian users, the all-users one under the Latin
  // name (a system in another code page cannot name the Cyrillic one).
  const std::string commonPrograms = ShellFolder(CSIDL_COMMON_PROGRAMS);
  const std::string programs = ShellFolder(CSIDL_PROGRAMS);
  std::vector<std::string> oldFolders{programs + "Sylv\\"};
  if (language.russianUi) {
    oldFolders.push_back(programs + u8"Сильв\\");
    oldFolders.push_back(commonPrograms + "Sylv\\");
  }
  const std::string current = commonPrograms + language.startMenuName + "\\";
  for (const std::string& folder : oldFolders) ASSERT_FALSE(folder == current);
  oldFolders.push_back(current);
  for (const std::string& folder : oldFolders) {
    ASSERT_TRUE(MakeFolders(folder));
    // The shortcuts an earlier installation made: the product's own names.
    ASSERT_TRUE(WriteBytes(folder + language.progName + ".lnk", "old"));
    ASSERT_TRUE(WriteBytes(folder + language.uninstall + ".lnk", "old"));
  }
  // A German installation's shortcuts in every one of them (its own
  // uninstaller name, and one the user renamed, known by its target), and
  // a file of the user's in the current folder, which stays.
  for (const std::string& folder : oldFolders) {
    ASSERT_TRUE(WriteLink(folder + "Programm deinstallieren.lnk", earlier + "uninstall.exe"));
    ASSERT_TRUE(WriteLink(folder + "Naturklang.lnk", earlier + "Sylv.exe"));
  }
  ASSERT_TRUE(WriteBytes(current + "Notizen.txt", "mine"));
  const std::string autostart = ShellFolder(CSIDL_STARTUP) + "Sylv.lnk";
  ASSERT_TRUE(MakeFolders(ShellFolder(CSIDL_STARTUP)));
  ASSERT_TRUE(WriteBytes(autostart, "link"));
  const std::string day = Today();

  SetupDriver setup;
  ASSERT_TRUE(setup.Start());
  ASSERT_NE(setup.WaitWizard(), nullptr);
  setup.AcceptAgreement();
  EXPECT_EQ(setup.Text("PathLabeledEdit"), earlier);
  FinishWizard(setup, false);

  // The question for each newer file, in the list's order, with the window hidden.
  const auto question = [&](const std::string& file, const std::string& versions) {
    return Format(language.olderFileVer, earlier + file) + "\r\n" + versions;
  };
  const std::vector<std::pair<std::string, int>> asked{{question("sylv.exe", "2.6.9.1<2.7.0.1"), IDNO},
                                                       {question("syac.3bs", "7<9"), IDYES},
                                                       {question("synb.3bs", "23<24"), IDNO}};
  size_t next = 0;
  const ShownBox report = RunToReport(setup, [&](const ShownBox& box) {
    EXPECT_TRUE(Shows(language, box.caption, language.soundQuest));
    EXPECT_TRUE(box.yesNo);
    EXPECT_FALSE(setup.ProgressVisible());
    if (next >= asked.size() || !Shows(language, box.text, asked[next].first)) {
      ADD_FAILURE() << "unexpected box: " << box.text;
      return IDNO;
    }
    return asked[next++].second;
  });
  EXPECT_EQ(next, asked.size());
  EXPECT_TRUE(Shows(language, report.text, language.Report()));
  setup.Answer(report, IDOK);
  ASSERT_TRUE(setup.WaitExit());

  // No kept the user's newer files, Yes replaced; nothing staged is left.
  ExpectFiles(earlier, payload, {{"sylv.exe", own.at("sylv.exe")}, {"synb.3bs", synb}});
  EXPECT_FALSE(PathExists(DefaultFolder()));
  // Exactly the seven values: the earlier entry's others are gone.
  ExpectUninstallEntry(language, earlier, day, 7);
  std::map<std::string, RegValue> values;
  ReadKeyValues(HKEY_LOCAL_MACHINE, kUninstallEntry, values);
  for (const char* foreign : {"EstimatedSize", "InstallLocation", "DisplayIcon"})
    EXPECT_EQ(values.count(foreign), 0u) << foreign;
  EXPECT_EQ(ReadBytes(current + "Notizen.txt"), "mine");
  ASSERT_TRUE(::DeleteFileW(Wide(current + "Notizen.txt").c_str()));
  ExpectShortcuts(language, earlier, true);
  for (const std::string& folder : oldFolders) EXPECT_EQ(PathExists(folder), folder == current) << folder;
  EXPECT_FALSE(PathExists(autostart));
  EXPECT_EQ(setup.Progress().ranges, ListRanges());
  EXPECT_TRUE(TopWindows("TSylvMainForm", 0).empty());
}

// The installed program is running when the setup starts: it is asked to
// quit and has ended before the first file is written.
TEST(EndToEnd, RunningProgramQuitsBeforeAnythingIsWritten) {
  const Language& language = kEnglish;
  SetupPayload payload;
  ASSERT_TRUE(payload.Loaded());
  const std::string dest = DefaultFolder();
  WriteEarlierInstallation(dest, payload, {{"sylv.exe", Standin("test_sylv_2689")}});
  Process program;
  ASSERT_TRUE(program.Start("\"" + dest + "sylv.exe\"", dest));
  ASSERT_NE(WaitForTopWindow("TSylvMainForm", program.Id(), 20000), nullptr);
  const std::string day = Today();

  SetupDriver setup;
  ASSERT_TRUE(setup.Start());
  ASSERT_TRUE(program.Wait(20000));
  EXPECT_EQ(program.ExitCode(), 0u);  // the quit message, not a kill
  ASSERT_NE(setup.WaitWizard(), nullptr);

  // The program's end came before the language list's first file was written.
  FILETIME created, exited, kernel, user;
  win::UniqueHandle handle(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, program.Id()));
  WIN32_FILE_ATTRIBUTE_DATA codes{};
  ASSERT_TRUE(::GetFileAttributesExA((dest + "language\\!codes.lng").c_str(), GetFileExInfoStandard, &codes));
  ASSERT_TRUE(handle && ::GetProcessTimes(handle.get(), &created, &exited, &kernel, &user));
  EXPECT_GT(::CompareFileTime(&exited, &created), 0);
  EXPECT_LE(::CompareFileTime(&exited, &codes.ftLastWriteTime), 0);

  FinishWizard(setup, false);
  const ShownBox report = RunToReport(setup, NoBoxExpected);
  EXPECT_TRUE(Shows(language, report.text, language.Report()));
  setup.Answer(report, IDOK);
  ASSERT_TRUE(setup.WaitExit());
  ExpectFiles(dest, payload);  // the program file too: it was no longer in use
  ExpectUninstallEntry(language, dest, day);
}

// The user types another folder: the language list is installed again, into
// the new folder, before the program files. A folder typed without a drive
// is refused first: it would land in whatever folder the setup was started
// from.
TEST(EndToEnd, OtherFolderGetsTheLanguageListAgain) {
  const Language& language = kEnglish;
  SetupPayload payload;
  ASSERT_TRUE(payload.Loaded());
  const std::string proposed = DefaultFolder();
  const std::string chosen = "C:\\Games\\Nature\\Sylv\\";
  const std::string day = Today();

  SetupDriver setup;
  ASSERT_TRUE(setup.Start());
  ASSERT_NE(setup.WaitWizard(), nullptr);
  setup.AcceptAgreement();
  ASSERT_TRUE(setup.TypePath("Nature\\Sylv"));
  setup.PostClick("NextBitBtn");
  setup.ExpectBox("Sylv", "Can't create folder with such a name!", IDOK);
  EXPECT_TRUE(setup.WizardOpen());
  EXPECT_EQ(FolderEntries(kStartFolder), std::vector<std::string>{});
  ASSERT_TRUE(setup.TypePath(chosen.substr(0, chosen.size() - 1)));  // typed without the last "\"
  setup.Click("DesktopIconCheckBox");
  FinishWizard(setup, false);
  const ShownBox report = RunToReport(setup, NoBoxExpected);
  setup.Answer(report, IDOK);
  ASSERT_TRUE(setup.WaitExit());

  ExpectFiles(chosen, payload);
  EXPECT_EQ(setup.Progress().ranges, ListRanges(true));
  // The proposed folder keeps what preparation wrote, and only that.
  EXPECT_EQ(FolderEntries(proposed), std::vector<std::string>{"language"});
  EXPECT_EQ(FolderEntries(proposed + "language\\"), InstalledNames(true));
  ExpectUninstallEntry(language, chosen, day);
  ExpectShortcuts(language, chosen, false);
}

// The same folder in other letter case: the language list is not installed
// again (a file changed after preparation stays as it is).
TEST(EndToEnd, FolderInOtherCaseGetsNoLanguageListAgain) {
  const Language& language = kEnglish;
  SetupPayload payload;
  ASSERT_TRUE(payload.Loaded());
  const std::string proposed = DefaultFolder();
  std::string upper = proposed;
  for (char& c : upper) c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
  ASSERT_NE(upper, proposed);
  const std::string day = Today();

  SetupDriver setup;
  ASSERT_TRUE(setup.Start());
  ASSERT_NE(setup.WaitWizard(), nullptr);
  const std::string codes = proposed + "language\\!codes.lng";
  ASSERT_TRUE(WriteBytes(codes, "changed after preparation"));
  setup.AcceptAgreement();
  ASSERT_TRUE(setup.TypePath(upper));
  FinishWizard(setup, false);
  const ShownBox report = RunToReport(setup, NoBoxExpected);
  setup.Answer(report, IDOK);
  ASSERT_TRUE(setup.WaitExit());

  EXPECT_EQ(setup.Progress().ranges, ListRanges());
  EXPECT_EQ(ReadBytes(codes), "changed after preparation");
  ExpectFiles(proposed, payload, {{"codes.lng", "changed after preparation"}});
  ExpectUninstallEntry(language, upper, day);
}

// Cancel on either page, Escape and the close button end the run: what
// preparation did stays (the folder with the language modules, the reset
// settings), nothing else is installed.
TEST(EndToEnd, ClosedWizardInstallsNothing) {
  const Language& language = kEnglish;
  const std::string dest = DefaultFolder();
  struct Way {
    const char* name;
    bool optionsPage;
    std::function<void(SetupDriver&)> close;
  };
  const Way ways[] = {
      {"Cancel on the agreement page", false, [](SetupDriver& s) { s.PostClick("CancelBitBtn"); }},
      {"Cancel on the options page", true, [](SetupDriver& s) { s.PostClick("CancelBitBtn"); }},
      {"Escape in the agreement text", false, [](SetupDriver& s) { s.Key(VK_ESCAPE); }},
      {"the close button on the options page", true, [](SetupDriver& s) { s.PressCloseButton(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    SeedResetValues();
    SetupDriver setup;
    ASSERT_TRUE(setup.Start());
    ASSERT_NE(setup.WaitWizard(), nullptr);
    if (way.optionsPage) setup.AcceptAgreement();
    way.close(setup);
    ASSERT_TRUE(setup.WaitExit(20000));  // no box holds it up
    EXPECT_EQ(setup.ExitCode(), static_cast<DWORD>(kExitCancelled));
    EXPECT_EQ(FolderEntries(dest), std::vector<std::string>{"language"});
    EXPECT_EQ(FolderEntries(dest + "language\\"), InstalledNames(true));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry));
    EXPECT_TRUE(StartMenuFolders(language).empty());
    EXPECT_TRUE(DesktopLinks(language).empty());
    ExpectResetDone();
  }
}

// The user's own settings reach the default profile's key before the reset,
// text, expandable text (as text), numbers and binary values; other types
// stay behind. Once the key has a "LangFile", nothing is carried again.
TEST(EndToEnd, UserSettingsAreCarriedIntoTheDefaultProfile) {
  const std::string expand = "%USERPROFILE%\\Sounds";
  const std::string binary("\x01\x00\xff\x7f", 4);
  const std::string multi("a\0\0\0b\0\0\0\0\0", 10);
  SetText(HKEY_CURRENT_USER, kUserSettings, "Skin", "Forest");
  SetValue(HKEY_CURRENT_USER, kUserSettings, "SoundFolder", REG_EXPAND_SZ,
           std::string(reinterpret_cast<const char*>(Wide(expand).c_str()), (expand.size() + 1) * 2));
  SetDword(HKEY_CURRENT_USER, kUserSettings, "Volume", 7);
  SetValue(HKEY_CURRENT_USER, kUserSettings, "Window", REG_BINARY, binary);
  SetValue(HKEY_CURRENT_USER, kUserSettings, "Empty", REG_BINARY, std::string());
  SetValue(HKEY_CURRENT_USER, kUserSettings, "Recent", REG_MULTI_SZ, multi);
  SetDword(HKEY_CURRENT_USER, kUserSettings, "BrookLevel", 3);
  SetText(HKEY_CURRENT_USER, kUserSettings, "LangFile", "german.lng");
  SetText(HKEY_USERS, kDefaultSettings, "Theme", "Dark");
  std::map<std::string, RegValue> own;
  ASSERT_TRUE(ReadKeyValues(HKEY_CURRENT_USER, kUserSettings, own));

  const auto run = [] {
    SetupDriver setup;
    ASSERT_TRUE(setup.Start());
    ASSERT_NE(setup.WaitWizard(), nullptr);
    // The stored language choice was reset before the modules were loaded.
    EXPECT_EQ(setup.Text("NextBitBtn"), "Next");
    setup.PostClick("CancelBitBtn");
    ASSERT_TRUE(setup.WaitExit(20000));
  };
  run();
  std::map<std::string, RegValue> values;
  ASSERT_TRUE(ReadKeyValues(HKEY_USERS, kDefaultSettings, values));
  EXPECT_EQ(values.size(), 6u);
  EXPECT_EQ(values["Skin"].type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(values["Skin"].text, "Forest");
  EXPECT_EQ(values["SoundFolder"].type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(values["SoundFolder"].text, expand);
  EXPECT_EQ(values["Volume"].type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(values["Volume"].data, std::string("\x07\x00\x00\x00", 4));
  EXPECT_EQ(values["Window"].type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(values["Window"].data, binary);
  EXPECT_EQ(values["Empty"].type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(values["Empty"].data, "");
  EXPECT_EQ(values["Theme"].text, "Dark");
  EXPECT_EQ(values.count("Recent"), 0u);
  ExpectResetDone();
  std::map<std::string, RegValue> after;
  ASSERT_TRUE(ReadKeyValues(HKEY_CURRENT_USER, kUserSettings, after));
  EXPECT_EQ(after.size(), own.size());  // the user's own key is left as it was

  // The installed program stored its language: the next run carries nothing.
  SetText(HKEY_USERS, kDefaultSettings, "LangFile", "english.lng");
  SetDword(HKEY_CURRENT_USER, kUserSettings, "Volume", 9);
  run();
  ASSERT_TRUE(ReadKeyValues(HKEY_USERS, kDefaultSettings, values));
  EXPECT_EQ(values["Volume"].data, std::string("\x07\x00\x00\x00", 4));
  ExpectResetDone();
}

// The user starts the installed program while the wizard is open: its file
// cannot be replaced. The Russian built-in box says so, the old file and the
// staging copy stay, and the run goes on to the report.
TEST(EndToEnd, LockedProgramFileIsKept) {
  const Language& language = UserLanguage();
  SetupPayload payload;
  ASSERT_TRUE(payload.Loaded());
  const std::string dest = DefaultFolder();
  const std::string older = Standin("test_sylv_2689");
  WriteEarlierInstallation(dest, payload, {{"sylv.exe", older}});

  SetupDriver setup;
  ASSERT_TRUE(setup.Start());
  ASSERT_NE(setup.WaitWizard(), nullptr);
  Process program;
  ASSERT_TRUE(program.Start("\"" + dest + "sylv.exe\"", dest));
  ASSERT_NE(WaitForTopWindow("TSylvMainForm", program.Id(), 20000), nullptr);
  FinishWizard(setup, false);

  std::vector<ShownBox> boxes;
  const ShownBox report = RunToReport(setup, [](const ShownBox&) { return IDOK; }, &boxes);
  ASSERT_EQ(boxes.size(), 1u);
  const std::string target = dest + "sylv.exe";
  EXPECT_EQ(boxes[0].caption, language.russianUi ? u8"Сильв" : "Sylv");
  EXPECT_EQ(boxes[0].text, (language.russianUi ? u8"Не удается установить " : "Can't install ") + target);
  // Not "is now installed": the installation is incomplete, and says which file failed.
  EXPECT_EQ(report.text, IncompleteReport(language.russianUi, {target}));
  setup.Answer(report, IDOK);
  ASSERT_TRUE(setup.WaitExit());

  EXPECT_TRUE(program.Running());
  EXPECT_TRUE(ReadBytes(target) == older);
  EXPECT_TRUE(ReadBytes(target + "0") == payload.Bytes("sylv.exe"));
  ::DeleteFileA((target + "0").c_str());
  ExpectFiles(dest, payload, {{"sylv.exe", older}});
  ExpectShortcuts(language, dest, true);
  ::PostMessageA(WaitForTopWindow("TSylvMainForm", program.Id(), 1000), WM_CLOSE, 0, 0);
  EXPECT_TRUE(program.Wait(10000));
}

// A read-only installed bank cannot be replaced: the box, the old file and
// the staging copy stay, the run goes on.
TEST(EndToEnd, ReadOnlyTargetIsKept) {
  const Language& language = kEnglish;
  SetupPayload payload;
  ASSERT_TRUE(payload.Loaded());
  const std::string dest = DefaultFolder();
  const std::string older = Bank("syac", 2, 4096);
  WriteEarlierInstallation(dest, payload, {{"syac.3bs", older}});
  const std::string target = dest + "syac.3bs";
  ASSERT_TRUE(::SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));

  SetupDriver setup;
  ASSERT_TRUE(setup.Start());
  ASSERT_NE(setup.WaitWizard(), nullptr);
  FinishWizard(setup, true);
  std::vector<ShownBox> boxes;
  const ShownBox report = RunToReport(setup, [](const ShownBox&) { return IDOK; }, &boxes);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Sylv");
  EXPECT_EQ(boxes[0].text, "Can't install " + target);
  EXPECT_EQ(report.caption, "Sylv");
  EXPECT_EQ(report.text, IncompleteReport(language.russianUi, {target}));
  setup.Answer(report, IDOK);
  ASSERT_TRUE(setup.WaitExit());
  // An incomplete installation starts nothing, though the run was ticked.
  EXPECT_EQ(WaitForTopWindow("TSylvMainForm", 0, 3000), nullptr);

  EXPECT_EQ(::GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_READONLY, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(ReadBytes(target + "0") == payload.Bytes("syac.3bs"));
  ::DeleteFileA((target + "0").c_str());
  ExpectFiles(dest, payload, {{"syac.3bs", older}});
  ExpectShortcuts(language, dest, true);
}

// The destination is on a small volume that fills up during the run (drive
// D:, set up by tests/win/with-volume.sh). Each file that does not fit gets
// its box and the run goes on; a new file that did not fit is not left
// behind cut short, and the user's earlier files stay whole.
TEST(EndToEnd, FullVolumeKeepsTheUsersFiles) {
  const char* drive = std::getenv("SYLV_VOLUME_DRIVE");
  ASSERT_TRUE(drive) << "run through tests/win/with-volume.sh";
  const std::string dest = std::string(drive) + "\\Sylv\\";
  SetupPayload payload;
  ASSERT_TRUE(payload.Loaded());
  // An earlier installation there: the program, the language modules and a
  // big bank of the user's (the same version, so it would be replaced).
  const std::string symn = Bank("symn", 0, payload.Bytes("symn.3bs").size());
  ASSERT_TRUE(MakeFolders(dest + "language\\"));
  std::map<std::string, std::string> before;
  for (const std::string entry : {"sylv.exe", "symn.3bs", "english.lng", "russian.lng"}) {
    before[entry] = entry == "symn.3bs" ? symn : payload.Bytes(entry);
    ASSERT_TRUE(WriteBytes(dest + Catalogue(entry).target, before[entry]));
  }
  SetText(HKEY_LOCAL_MACHINE, kUninstallEntry, "UninstallString", dest + "uninstall.exe");

  SetupDriver setup;
  ASSERT_TRUE(setup.Start());
  ASSERT_NE(setup.WaitWizard(), nullptr);
  setup.AcceptAgreement();
  EXPECT_EQ(setup.Text("PathLabeledEdit"), dest);
  FinishWizard(setup, false);
  std::vector<ShownBox> boxes;
  const ShownBox report = RunToReport(setup, [](const ShownBox&) { return IDOK; }, &boxes);
  std::vector<std::string> failedInOrder;
  for (const ShownBox& box : boxes) failedInOrder.push_back(box.text.substr(std::string("Can't install ").size()));
  EXPECT_EQ(report.text, IncompleteReport(false, failedInOrder));
  setup.Answer(report, IDOK);
  ASSERT_TRUE(setup.WaitExit());

  std::set<std::string> failed;
  for (const ShownBox& box : boxes) {
    EXPECT_EQ(box.caption, "Sylv");
    EXPECT_EQ(box.text.rfind("Can't install " + dest, 0), 0u) << box.text;
    failed.insert(box.text.substr(std::string("Can't install ").size()));
  }
  EXPECT_EQ(failed.size(), boxes.size());  // one box a file
  std::printf("%u files did not fit\n", static_cast<unsigned>(failed.size()));
  EXPECT_EQ(failed.count(dest + "symn.3bs"), 1u);
  for (const PayloadFile& f : kPayloadCatalogue) {
    const std::string target = dest + f.target;
    SCOPED_TRACE(target);
    const auto own = before.find(f.entry);
    if (!failed.count(target)) {
      EXPECT_TRUE(ReadBytes(target) == payload.Bytes(f.entry));
    } else if (own != before.end()) {
      EXPECT_TRUE(ReadBytes(target) == own->second);  // whole, as it was
    } else {
      EXPECT_FALSE(PathExists(target));  // nothing cut short
    }
  }
  for (const std::string& folder : {dest, dest + "language\\"})
    for (const std::string& name : FolderEntries(folder)) EXPECT_NE(name.back(), '0') << folder + name;
  std::map<std::string, RegValue> values;
  ASSERT_TRUE(ReadKeyValues(HKEY_LOCAL_MACHINE, kUninstallEntry, values));
  EXPECT_EQ(values["UninstallString"].text, dest + "uninstall.exe");
}

// Damaged language modules. A shipped module cut short: its box while the
// language list is written, then it is replaced and the run goes on. A
// module of the user's own with a faulty number: the run ends before the
// wizard, with the box naming it, and the file stays.
TEST(EndToEnd, DamagedLanguageModules) {
  const Language& language = UserLanguage();
  SetupPayload payload;
  ASSERT_TRUE(payload.Loaded());
  const std::string dest = DefaultFolder();
  const std::string german = dest + "language\\german.lng";
  ASSERT_TRUE(MakeFolders(dest + "language\\"));
  ASSERT_TRUE(WriteBytes(german, payload.Bytes("german.lng").substr(0, 200)));
  {
    SetupDriver setup;
    ASSERT_TRUE(setup.Start());
    setup.ExpectBox(language.russianUi ? u8"Сильв" : "Sylv",
                    (language.russianUi ? u8"Не удаётся работать с файлом языковой поддержки "
                                        : "Can't handle the language support file ") +
                        german,
                    IDOK);
    ASSERT_NE(setup.WaitWizard(), nullptr);
    EXPECT_TRUE(Shows(language, setup.Text("NextBitBtn"), language.next));
    EXPECT_TRUE(ReadBytes(german) == payload.Bytes("german.lng"));
    setup.PostClick("CancelBitBtn");
    ASSERT_TRUE(setup.WaitExit(20000));
  }

  const std::string french = "Module in French\r\n\r\n[LangVer]\r\n27O0\r\n\r\n[LangCode]\r\n1036\r\n";
  ASSERT_TRUE(WriteBytes(dest + "language\\french.lng", french));
  SetupDriver setup;
  ASSERT_TRUE(setup.Start());
  ShownBox box;
  ASSERT_TRUE(setup.WaitBox(box));
  EXPECT_EQ(box.text, language.russianUi
                          ? u8"Файл french.lng содержит ошибки!\r\nПожалуйста, переустановите программу."
                          : "french.lng file contains errors.\r\nPlease reinstall the program.");
  EXPECT_TRUE(TopWindows(win::kSetupFormClass, setup.Id()).empty());
  setup.Answer(box, IDOK);
  ASSERT_TRUE(setup.WaitExit(20000));
  EXPECT_EQ(setup.ExitCode(), static_cast<DWORD>(kExitFaultyLanguage));
  EXPECT_EQ(ReadBytes(dest + "language\\french.lng"), french);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry));
}

// An uninstall entry whose "UninstallString" is not text: the entry is
// ignored without a word, the default folder is proposed, the earlier folder
// is left alone, and the entry is written anew.
TEST(EndToEnd, UninstallStringOfAWrongType) {
  const Language& language = kEnglish;
  SetupPayload payload;
  ASSERT_TRUE(payload.Loaded());
  const std::string earlier = "C:\\Apps\\Sylv\\";
  WriteEarlierInstallation(earlier, payload, {{"sylv.exe", Standin("test_sylv_2701")}});
  SetValue(HKEY_LOCAL_MACHINE, kUninstallEntry, "UninstallString", REG_BINARY, earlier + "uninstall.exe");
  const std::string dest = DefaultFolder();
  const std::string day = Today();

  SetupDriver setup;
  ASSERT_TRUE(setup.Start());
  ASSERT_NE(setup.WaitWizard(), nullptr);
  setup.AcceptAgreement();
  EXPECT_EQ(setup.Text("PathLabeledEdit"), dest);
  FinishWizard(setup, false);
  const ShownBox report = RunToReport(setup, NoBoxExpected);
  setup.Answer(report, IDOK);
  ASSERT_TRUE(setup.WaitExit());

  ExpectFiles(dest, payload);
  ExpectFiles(earlier, payload, {{"sylv.exe", Standin("test_sylv_2701")}});
  ExpectUninstallEntry(language, dest, day);
}

// A second setup started while one runs: it says so in a box, brings the
// first one's wizard forward and ends, having touched nothing; the first
// goes on.
TEST(EndToEnd, SecondSetupSaysSoAndBringsTheFirstForward) {
  SetupDriver first;
  ASSERT_TRUE(first.Start());
  ASSERT_NE(first.WaitWizard(), nullptr);
  SetupDriver second;
  ASSERT_TRUE(second.Start(std::string(), false));
  ShownBox box;
  ASSERT_TRUE(second.WaitBox(box, 20000));
  EXPECT_EQ(box.caption, "Sylv");
  EXPECT_EQ(box.text, "Sylv setup is already running.");
  EXPECT_TRUE(TopWindows(win::kSetupFormClass, second.Id()).empty());
  second.Answer(box, IDOK);
  ASSERT_TRUE(second.WaitExit(20000));
  EXPECT_EQ(second.ExitCode(), static_cast<DWORD>(kExitAlreadyRunning));
  // The first one's thread takes the foreground when it handles the
  // activation the second one sent it: a moment after the second ended.
  WaitFor([&] { return ::GetForegroundWindow() == first.Form(); }, 5000);
  EXPECT_EQ(::GetForegroundWindow(), first.Form());
  // The first one still runs its wizard as before.
  EXPECT_TRUE(first.WizardOpen());
  first.PostClick("CancelBitBtn");
  ASSERT_TRUE(first.WaitExit(20000));
  // Once it has ended, a setup runs again.
  SetupDriver third;
  ASSERT_TRUE(third.Start());
  ASSERT_NE(third.WaitWizard(), nullptr);
  third.PostClick("CancelBitBtn");
  ASSERT_TRUE(third.WaitExit(20000));
}

// The installed program replaced by another file while the report is open:
// after OK nothing is started, for only the file the installation left may
// be started.
TEST(EndToEnd, ProgramReplacedBeforeTheStartIsNotStarted) {
  const std::string dest = DefaultFolder();
  SetupDriver setup;
  ShownBox report;
  ASSERT_NO_FATAL_FAILURE(InstallToReport(setup, report));
  const std::string other = Standin("test_sylv_2701");
  ASSERT_TRUE(::DeleteFileA((dest + "sylv.exe").c_str()));
  ASSERT_TRUE(WriteBytes(dest + "sylv.exe", other));
  setup.Answer(report, IDOK);
  ASSERT_TRUE(setup.WaitExit());
  EXPECT_EQ(WaitForTopWindow("TSylvMainForm", 0, 3000), nullptr);
  EXPECT_TRUE(ReadBytes(dest + "sylv.exe") == other);
}

// ---------------------------------------------------------------- unattended runs

// The lines of a run's log.
// The log's lines, each of which has its time.
std::vector<std::string> LogLines(const std::string& path) {
  std::vector<std::string> lines;
  std::string fault;
  EXPECT_TRUE(ReadLog(path, lines, fault)) << "a line without its time: " << fault;
  return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Nothing of the product on the machine: no folder, entry, shortcut or
// settings key.
void ExpectNothingInstalled(const Language& language, const std::string& folder) {
  EXPECT_FALSE(PathExists(folder)) << folder;
  EXPECT_FALSE(PathExists(DefaultFolder()));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry));
  EXPECT_TRUE(StartMenuFolders(language).empty());
  EXPECT_TRUE(DesktopLinks(language).empty());
}

// The desktop's shell (Explorer) ended while the report is open: the setup,
// which runs with the administrator's rights, does not start the program
// itself; a box says the installation is complete and where to start it.
TEST(EndToEnd, WithoutADesktopShellTheProgramIsNotStarted) {
  SetupDriver setup;
  ShownBox report;
  ASSERT_NO_FATAL_FAILURE(InstallToReport(setup, report));
  // The user ends their own Explorer.
  DWORD explorer = 0;
  {
    win::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry))
      if (::lstrcmpiW(entry.szExeFile, L"explorer.exe") == 0) explorer = entry.th32ProcessID;
  }
  ASSERT_NE(explorer, 0u);
  win::UniqueHandle shell(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, explorer));
  ASSERT_TRUE(shell && ::TerminateProcess(shell.get(), 1));
  ASSERT_EQ(::WaitForSingleObject(shell.get(), 10000), static_cast<DWORD>(WAIT_OBJECT_0));

  setup.Answer(report, IDOK);
  setup.ExpectBox("Sylv", "The installation of Sylv is complete.\r\nPlease start the program from its shortcut.", IDOK);
  ASSERT_TRUE(setup.WaitExit());
  EXPECT_EQ(setup.ExitCode(), 0u);
  EXPECT_EQ(WaitForTopWindow("TSylvMainForm", 0, 3000), nullptr);
}

// The language modules removed while the wizard is open (by hand, or by a
// removal that did not wait): after Next one box says so and that the
// installation is incomplete, nothing is installed, and the exit code is 6;
// not an error box for each text and an empty report with 0. A German user:
// the current module, which the setup holds open, cannot be removed; the
// others, the fallback module among them, go.
TEST(EndToEnd, LanguageModulesRemovedDuringTheWizard) {
  const std::string dest = DefaultFolder();
  SetupDriver setup;
  ASSERT_TRUE(setup.Start());
  ASSERT_NE(setup.WaitWizard(), nullptr);
  setup.AcceptAgreement();
  for (const std::string& name : FolderEntries(dest + "language\\")) {
    const BOOL deleted = ::DeleteFileA((dest + "language\\" + name).c_str());
    if (name == "german.lng") {
      EXPECT_FALSE(deleted);
      EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    } else {
      ASSERT_TRUE(deleted) << name;
    }
  }
  setup.PostClick("NextBitBtn");
  setup.ExpectBox("Sylv",
                  "The language files in " + dest + "language\\ were removed while the setup was running.\r\n"
                  "The installation of Sylv " + kVersion + " is incomplete. Please run the setup again.",
                  IDOK);
  ASSERT_TRUE(setup.WaitExit());
  EXPECT_EQ(setup.ExitCode(), static_cast<DWORD>(kExitFaultyLanguage));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry));
  EXPECT_TRUE(StartMenuFolders(kEnglish).empty());
  EXPECT_FALSE(PathExists(dest + "sylv.exe"));
}

// The current module replaced between the wizard and the report, by another
// file or by a folder of its name, over and over while the setup installs:
// the setup holds it from one lookup to the next, so neither gets in. The
// report is the module's, not an empty box, nor "removed" with 6; the run
// ends with 0. A German user.
TEST(EndToEnd, TheCurrentModuleReplacedBeforeTheReport) {
  const std::string dest = DefaultFolder();
  const std::string module = dest + "language\\german.lng";
  const std::string other = "C:\\other.lng";
  SetupDriver setup;
  ASSERT_TRUE(setup.Start());
  ASSERT_NE(setup.WaitWizard(), nullptr);
  const std::string before = ReadBytes(module);
  ASSERT_FALSE(before.empty());
  FinishWizard(setup, false);
  ShownBox report;
  int tries = 0;
  for (; !setup.WaitBox(report, 100) && tries < 600; ++tries) {
    ASSERT_TRUE(WriteBytes(other, "[LangVer]\r\n2700\r\n"));
    EXPECT_FALSE(::MoveFileExA(other.c_str(), module.c_str(), MOVEFILE_REPLACE_EXISTING)) << "replaced";
    const bool away = ::MoveFileA(module.c_str(), "C:\\moved.lng") || ::DeleteFileA(module.c_str());
    if (away) {
      ADD_FAILURE() << "moved away";
      ::CreateDirectoryA(module.c_str(), nullptr);
    }
  }
  EXPECT_GT(tries, 0);
  EXPECT_EQ(report.caption, "Sylv");
  EXPECT_TRUE(Shows(kGerman, report.text, kGerman.Report())) << report.text;
  EXPECT_EQ(report.text.find("removed"), std::string::npos) << report.text;
  setup.Answer(report, IDOK);
  ASSERT_TRUE(setup.WaitExit());
  EXPECT_EQ(setup.ExitCode(), static_cast<DWORD>(kExitSuccess));
  EXPECT_EQ(ReadBytes(module), before);
}

// A program of anyone's that made the one-run claim's name first, as any user
// can (here with no DACL at all): the setup runs as ever, the interactive one
// and the unattended one, and the log names what it passed over.
TEST(EndToEnd, ANameTakenByAnotherProgramStopsNoSetup) {
  Process squatter;
  ASSERT_TRUE(squatter.Start("\"" + BuildPath("tests/win/run_holder.exe") +
                             "\" mutex Global\\SylvSetupRun O:%USER%D:NO_ACCESS_CONTROL"));
  ASSERT_TRUE(WaitFor(
      [] { return static_cast<bool>(win::UniqueHandle(::OpenMutexA(SYNCHRONIZE, FALSE, "Global\\SylvSetupRun"))); },
      20000));
  {
    SetupDriver setup;
    ASSERT_TRUE(setup.Start(std::string(), false));
    ASSERT_NE(setup.WaitWizard(), nullptr);
    setup.PostClick("CancelBitBtn");
    ASSERT_TRUE(setup.WaitExit());
  }
  const std::string log = "C:\\sylv.log";
  SetupDriver setup;
  ASSERT_TRUE(setup.StartWithArguments("/S /LOG=" + log));
  ASSERT_TRUE(setup.WaitExit());
  EXPECT_EQ(setup.ExitCode(), static_cast<DWORD>(kExitSuccess));
  const std::vector<std::string> lines = LogLines(log);
  ASSERT_GE(lines.size(), 6u);  // after the log's head
  EXPECT_EQ(lines[5].rfind("step: one run at a time: Global\\SylvSetupRun is held by a program of ", 0), 0u)
      << lines[5];
  EXPECT_NE(lines[5].find(", not an administrator's: passed over"), std::string::npos) << lines[5];
  EXPECT_EQ(lines.back(), "result: 0 (success)");
  EXPECT_TRUE(PathExists(DefaultFolder() + "sylv.exe"));
}

// A copy of the setup with one byte changed in a language module, as a cut
// download or a bad mirror leaves it: /S refuses it before anything is
// made (no folder, entry, shortcut or settings), exit code 9, the module
// named in the log. The intact setup installs as ever (the other scenarios).
TEST(EndToEnd, DamagedSetupChangesNothing) {
  SetupPayload payload;
  ASSERT_TRUE(payload.Loaded());
  const std::string module = payload.Bytes("german.lng");
  ASSERT_FALSE(module.empty());
  std::string exe = ReadBytes(SetupExe());
  const size_t at = exe.find(module);
  ASSERT_NE(at, std::string::npos);
  exe[at + module.size() / 2] ^= 0x10;
  ASSERT_TRUE(MakeFolders(kStartFolder));
  const std::string copy = std::string(kStartFolder) + "sylvsetup-damaged.exe";
  ASSERT_TRUE(WriteBytes(copy, exe));

  const std::string log = "C:\\damaged.log";
  SetupDriver setup;
  ASSERT_TRUE(setup.StartWithArguments("/S /LOG=" + log, copy));
  ASSERT_TRUE(setup.WaitExit());
  EXPECT_EQ(setup.ExitCode(), static_cast<DWORD>(kExitDamagedSetup));
  EXPECT_TRUE(setup.WindowsSeen().empty()) << setup.WindowsSeen()[0];
  ExpectNothingInstalled(kEnglish, DefaultFolder());
  const std::vector<std::string> lines = LogLines(log);
  EXPECT_TRUE(HasLine(lines, "failed: german.lng (damaged in the setup file: its SHA-256 is not the one built)"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "result: 9 (damaged setup file)");
}

// /?: a box lists the switches and the exit codes, and the setup ends with 0
// having done nothing; beside /S it is a faulty line: 3, and no window.
TEST(EndToEnd, HelpListsSwitchesAndExitCodes) {
  {
    SetupDriver setup;
    ASSERT_TRUE(setup.StartWithArguments("/?"));
    const ShownBox box = setup.ExpectBox("Sylv", HelpText(false), IDOK);
    EXPECT_NE(box.text.find("\r\n3 - bad command line"), std::string::npos) << box.text;
    ASSERT_TRUE(setup.WaitExit());
    EXPECT_EQ(setup.ExitCode(), static_cast<DWORD>(kExitSuccess));
  }
  {
    SetupDriver setup;
    ASSERT_TRUE(setup.StartWithArguments("/? /S"));
    ASSERT_TRUE(setup.WaitExit());
    EXPECT_EQ(setup.ExitCode(), static_cast<DWORD>(kExitBadCommandLine));
    EXPECT_TRUE(setup.WindowsSeen().empty()) << setup.WindowsSeen()[0];
  }
  EXPECT_FALSE(PathExists(DefaultFolder()));
}

// /S into a folder given with /D= (blanks in it, no quotes) and a quoted log
// file: no window of the setup's classes ever appears, exit code 0; files,
// entry, shortcuts and the reset as in the interactive run; the log names
// every file; the program is not started.
TEST(EndToEnd, SilentInstallIntoAGivenFolder) {
  const Language& language = kEnglish;
  SetupPayload payload;
  ASSERT_TRUE(payload.Loaded());
  const std::string dest = "C:\\Apps\\My Sylv\\";
  const std::string log = "C:\\setup logs\\sylv.log";
  ASSERT_TRUE(MakeFolders("C:\\setup logs\\"));
  SeedResetValues();
  const std::string day = Today();

  SetupDriver setup;
  ASSERT_TRUE(setup.StartWithArguments("/s /Log=\"" + log + "\" /D=C:\\Apps\\My Sylv"));
  ASSERT_TRUE(setup.WaitExit());
  EXPECT_EQ(setup.ExitCode(), static_cast<DWORD>(kExitSuccess));
  EXPECT_TRUE(setup.WindowsSeen().empty()) << setup.WindowsSeen()[0];

  ExpectFiles(dest, payload);
  EXPECT_FALSE(PathExists(DefaultFolder()));
  ExpectUninstallEntry(language, dest, day);
  ExpectShortcuts(language, dest, true);
  ExpectResetDone();
  ::Sleep(1000);
  EXPECT_TRUE(TopWindows("TSylvMainForm", 0).empty());

  // The head support reads first: version, the line as received, Windows,
  // elevation, locale; every line with its time.
  const std::vector<std::string> lines = LogLines(log);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "setup: Sylv 2.6.9a.119, unattended (/S)");
  EXPECT_EQ(lines[1], "command line: /s /Log=\"" + log + "\" /D=C:\\Apps\\My Sylv");
  EXPECT_EQ(lines[2].rfind("windows: ", 0), 0u) << lines[2];
  EXPECT_NE(lines[2], "windows: unknown");
  EXPECT_EQ(lines[3], "elevated: yes");
  EXPECT_EQ(lines[4], "locale: 1033, built-in texts English");
  EXPECT_TRUE(HasLine(lines, "folder: " + dest));
  EXPECT_TRUE(HasLine(lines, "step: agreement accepted by the administrator (/S)"));
  EXPECT_TRUE(HasLine(lines, "language module: " + dest + "language\\english.lng (language 1033)"));
  for (const PayloadFile& f : kPayloadCatalogue) EXPECT_TRUE(HasLine(lines, "written: " + dest + f.target)) << f.target;
  EXPECT_EQ(lines.back(), "result: 0 (success)");
}

// /S over an earlier installation with a newer program and a newer bank,
// /NODESKTOP: the earlier folder is taken, the newer files are kept (the
// question's safe answer) and the log says so; no desktop shortcut.
TEST(EndToEnd, SilentInstallKeepsNewerFiles) {
  const Language& language = kEnglish;
  SetupPayload payload;
  ASSERT_TRUE(payload.Loaded());
  const std::string earlier = "C:\\Apps\\Sylv\\";
  std::string syac = payload.Bytes("syac.3bs");
  syac[6] = 9;  // carried 7
  const std::map<std::string, std::string> own{{"sylv.exe", Standin("test_sylv_2701")}, {"syac.3bs", syac}};
  WriteEarlierInstallation(earlier, payload, own);
  SetText(HKEY_LOCAL_MACHINE, kUninstallEntry, "UninstallString", earlier + "uninstall.exe");
  const std::string log = "C:\\sylv.log";

  SetupDriver setup;
  ASSERT_TRUE(setup.StartWithArguments("/S /NODESKTOP /LOG=" + log));
  ASSERT_TRUE(setup.WaitExit());
  EXPECT_EQ(setup.ExitCode(), static_cast<DWORD>(kExitSuccess));
  EXPECT_TRUE(setup.WindowsSeen().empty()) << setup.WindowsSeen()[0];

  ExpectFiles(earlier, payload, own);
  EXPECT_FALSE(PathExists(DefaultFolder()));
  ExpectShortcuts(language, earlier, false);
  const std::vector<std::string> lines = LogLines(log);
  EXPECT_TRUE(HasLine(lines, "kept: " + earlier +
                                 "sylv.exe (the installed version 2.7.0.1 is newer than the carried 2.6.9.1)"));
  EXPECT_TRUE(HasLine(lines, "kept: " + earlier + "syac.3bs (the installed version 9 is newer than the carried 7)"));
  EXPECT_TRUE(HasLine(lines, "replaced: " + earlier + "sycu.3bs"));
  EXPECT_EQ(lines.back(), "result: 0 (success)");
}

// A Linux process (which knows nothing of Windows' sharing rules) swaps the
// language folder and the product folder for links to another product's
// folders, again and again, while /S installs over an earlier installation
// that lacks every other file of the main list: every file of the other product stays as it
// was and no name is added there, and every file the log names as written
// or replaced holds the carried bytes in the product folder.
TEST(EndToEnd, FoldersSwappedForLinksDuringTheInstallLeadNowhere) {
  SetupPayload payload;
  ASSERT_TRUE(payload.Loaded());
  const std::string dest = "C:\\Apps\\Sylv\\", product = dest.substr(0, dest.size() - 1);
  const std::string other = "C:\\Other\\Sylv\\";
  WriteEarlierInstallation(dest, payload);
  // The modules stay, so that the run goes on to the main list whenever the
  // modules are read from the real language folder.
  bool drop = false;
  for (const PayloadFile& f : kPayloadCatalogue)
    if (std::string(f.target).rfind("language\\", 0) != 0 && (drop = !drop)) {
      ASSERT_TRUE(::DeleteFileA((dest + f.target).c_str())) << f.target;
    }
  // The other product: a file of its own at every name of this one; its
  // modules are modules (one line longer), so that modules read through a
  // swapped folder let the run go on to the main list.
  std::map<std::string, std::string> theirs;
  ASSERT_TRUE(MakeFolders(other + "language\\"));
  for (const PayloadFile& f : kPayloadCatalogue) {
    const bool module = std::string(f.target).rfind("language\\", 0) == 0;
    theirs[other + f.target] = module ? payload.Bytes(f.entry) + "\r\n" : "the other product's " + std::string(f.target);
    ASSERT_TRUE(WriteBytes(other + f.target, theirs[other + f.target]));
  }
  ASSERT_TRUE(MakeFolders("C:\\logs\\"));

  SetupDriver setup;
  ASSERT_TRUE(setup.StartWithArguments("/S /NODESKTOP /LOG=C:\\logs\\setup.log /D=" + product));
  FolderSwapper swapper;
  ASSERT_TRUE(swapper.Start(product, other.substr(0, other.size() - 1), "C:\\logs"));
  const bool ended = setup.WaitExit();
  EXPECT_TRUE(swapper.Stop());
  ASSERT_TRUE(ended);

  for (const auto& [path, bytes] : theirs) EXPECT_TRUE(ReadBytes(path) == bytes) << "changed: " << path;
  EXPECT_EQ(FolderEntries(other).size() + FolderEntries(other + "language\\").size(), theirs.size() + 1);

  // Every file the log names as installed is the carried one, in place.
  const std::vector<std::string> lines = LogLines("C:\\logs\\setup.log");
  int installed = 0, failed = 0;
  for (const PayloadFile& f : kPayloadCatalogue) {
    const std::string target = dest + f.target;
    if (HasLine(lines, "written: " + target) || HasLine(lines, "replaced: " + target)) {
      ++installed;
      EXPECT_TRUE(ReadBytes(target) == payload.Bytes(f.entry)) << "logged as installed: " << target;
    }
  }
  for (const std::string& line : lines) failed += line.rfind("failed: ", 0) == 0;
  std::cout << "install under swaps: " << installed << " installed, " << failed << " failed, exit "
            << setup.ExitCode() << "\n";
}

// A second name of another product's file planted at the uninstaller
// shortcut's name in the product's start-menu folder: the shortcut is not
// saved through it (the path shows no link there; the held folder's look at
// the name shows the second name), and the other shortcut is made.
TEST(EndToEnd, AShortcutNameOfTwoNamesIsNotSavedThrough) {
  const std::string menu = ShellFolder(CSIDL_COMMON_PROGRAMS) + "Sylv\\";
  const std::string shortcut = menu + "Uninstall the program.lnk";
  ASSERT_TRUE(MakeFolders(menu));
  ASSERT_TRUE(MakeFolders("C:\\Other\\"));
  ASSERT_TRUE(WriteBytes("C:\\Other\\theirs.lnk", "the other product's file"));
  ASSERT_TRUE(RunUnixScript("C:\\Other", "hardlink",
                            "ln '" + UnixPathOf("C:\\Other\\theirs.lnk") + "' '" + UnixPathOf(menu.substr(0, menu.size() - 1)) +
                                "/Uninstall the program.lnk'",
                            true));
  SetupDriver setup;
  ASSERT_TRUE(setup.StartWithArguments("/S /LOG=C:\\sylv.log"));
  ASSERT_TRUE(setup.WaitExit());
  EXPECT_EQ(ReadBytes("C:\\Other\\theirs.lnk"), "the other product's file");
  const std::vector<std::string> lines = LogLines("C:\\sylv.log");
  EXPECT_TRUE(HasLine(lines, "failed: " + shortcut + " (a link on the way)"));
  EXPECT_TRUE(PathExists(menu + "Sylv.lnk"));
  std::cout << "exit " << setup.ExitCode() << "\n";
}

// A folder the folder rule refuses, given to /S: exit code 7 and nothing
// written but the log. A bad switch: exit code 3, nothing written, no log;
// without /S a box lists the switches.
TEST(EndToEnd, SilentRefusedFolderAndBadSwitch) {
  const Language& language = kEnglish;
  SeedResetValues();
  const std::string log = "C:\\sylv.log";
  {
    SetupDriver setup;
    ASSERT_TRUE(setup.StartWithArguments("/S /LOG=" + log + " /D=C:\\Apps\\Nature Sounds"));
    ASSERT_TRUE(setup.WaitExit());
    EXPECT_EQ(setup.ExitCode(), static_cast<DWORD>(kExitFolderRefused));
    EXPECT_TRUE(setup.WindowsSeen().empty()) << setup.WindowsSeen()[0];
    ExpectNothingInstalled(language, "C:\\Apps\\Nature Sounds\\");
    const std::vector<std::string> lines = LogLines(log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "result: 7 (folder refused)");
  }
  ASSERT_TRUE(::DeleteFileA(log.c_str()));
  // A folder the uninstaller would refuse to act in: the Windows folder's.
  {
    SetupDriver setup;
    ASSERT_TRUE(setup.StartWithArguments("/S /LOG=" + log + " /D=C:\\windows\\Sylv"));
    ASSERT_TRUE(setup.WaitExit());
    EXPECT_EQ(setup.ExitCode(), static_cast<DWORD>(kExitFolderRefused));
    EXPECT_TRUE(setup.WindowsSeen().empty()) << setup.WindowsSeen()[0];
    EXPECT_FALSE(PathExists("C:\\windows\\Sylv"));
    const std::vector<std::string> lines = LogLines(log);
    ASSERT_FALSE(lines.empty());
    bool said = false;
    for (const std::string& line : lines) said = said || line.find("is a folder of the system") != std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_EQ(lines.back(), "result: 7 (folder refused)");
  }
  ASSERT_TRUE(::DeleteFileA(log.c_str()));
  {
    SetupDriver setup;
    ASSERT_TRUE(setup.StartWithArguments("/S /LOG=" + log + " /SILENT"));
    ASSERT_TRUE(setup.WaitExit());
    EXPECT_EQ(setup.ExitCode(), static_cast<DWORD>(kExitBadCommandLine));
    EXPECT_TRUE(setup.WindowsSeen().empty()) << setup.WindowsSeen()[0];
  }
  {
    SetupDriver setup;
    ASSERT_TRUE(setup.StartWithArguments("/NODESKTOP /Q"));
    ShownBox box;
    ASSERT_TRUE(setup.WaitBox(box));
    EXPECT_EQ(box.caption, "Sylv");
    EXPECT_EQ(box.text.rfind("Unknown switch: /Q\r\n\r\nSwitches", 0), 0u) << box.text;
    for (const char* name : {"\r\n/S ", "\r\n/NODESKTOP ", "\r\n/LOG=", "\r\n/D="})
      EXPECT_NE(box.text.find(name), std::string::npos) << name;
    setup.Answer(box, IDOK);
    ASSERT_TRUE(setup.WaitExit(20000));
    EXPECT_EQ(setup.ExitCode(), static_cast<DWORD>(kExitBadCommandLine));
    // The watch that saw no window in the runs above sees this box.
    EXPECT_EQ(setup.WindowsSeen(), std::vector<std::string>{"#32770"});
  }
  EXPECT_FALSE(PathExists(log));
  ExpectNothingInstalled(language, DefaultFolder());
  // The stored settings were not even reset.
  std::map<std::string, RegValue> values;
  ASSERT_TRUE(ReadKeyValues(HKEY_USERS, kDefaultSettings, values));
  EXPECT_EQ(values.size(), std::size(kReset));
}

// An installation into a folder whose last name is not the product's, chosen
// in the wizard, is found again: the next interactive run proposes it, and
// an unattended run installs there rather than into a second copy under
// Program Files.
TEST(EndToEnd, EarlierFolderOfAnyNameIsFoundAgain) {
  const Language& language = kEnglish;
  SetupPayload payload;
  ASSERT_TRUE(payload.Loaded());
  const std::string chosen = "C:\\Sylv\\Nature\\";
  const std::string day = Today();
  {
    SetupDriver setup;
    ASSERT_TRUE(setup.Start());
    ASSERT_NE(setup.WaitWizard(), nullptr);
    setup.AcceptAgreement();
    ASSERT_TRUE(setup.TypePath("C:\\Sylv\\Nature"));
    FinishWizard(setup, false);
    setup.Answer(RunToReport(setup, NoBoxExpected), IDOK);
    ASSERT_TRUE(setup.WaitExit());
    ASSERT_EQ(setup.ExitCode(), static_cast<DWORD>(kExitSuccess));
  }
  ExpectUninstallEntry(language, chosen, day);
  {
    SetupDriver setup;
    ASSERT_TRUE(setup.Start());
    ASSERT_NE(setup.WaitWizard(), nullptr);
    setup.AcceptAgreement();
    EXPECT_EQ(setup.Text("PathLabeledEdit"), chosen);
    setup.PostClick("CancelBitBtn");
    ASSERT_TRUE(setup.WaitExit());
    EXPECT_EQ(setup.ExitCode(), static_cast<DWORD>(kExitCancelled));
  }
  const std::string log = "C:\\again.log";
  SetupDriver setup;
  ASSERT_TRUE(setup.StartWithArguments("/S /LOG=" + log));
  ASSERT_TRUE(setup.WaitExit());
  EXPECT_EQ(setup.ExitCode(), static_cast<DWORD>(kExitSuccess));
  EXPECT_TRUE(setup.WindowsSeen().empty());
  EXPECT_TRUE(HasLine(LogLines(log), "folder: " + chosen));
  ExpectFiles(chosen, payload);
  ExpectUninstallEntry(language, chosen, day);
  // The default folder holds only what the first run's preparation wrote.
  EXPECT_EQ(FolderEntries(DefaultFolder()), std::vector<std::string>{"language"});
}

// Unattended lines as scripts and administrators write them: the folder
// quoted as PowerShell and Python's subprocess quote it, /S after it; refused
// lines and folders stop before anything is made and show no window; a log
// may not be a file of the Windows folder, for the setup or the uninstaller.
TEST(EndToEnd, UnattendedLinesAsScriptsWriteThem) {
  const Language& language = kEnglish;
  SetupPayload payload;
  ASSERT_TRUE(payload.Loaded());
  char windows[MAX_PATH] = {};
  ::GetSystemWindowsDirectoryA(windows, MAX_PATH);
  const std::string winIni = std::string(windows) + "\\win.ini";
  const std::string winIniBytes = ReadBytes(winIni);
  const struct {
    const char* line;
    int code;
  } refused[] = {
      {"/D=C:\\Sylv\\CON /S", kExitFolderRefused},
      {"/D=\\\\server\\share\\Sylv /S", kExitFolderRefused},
      {"/D=C:\\Sylv /NODESKTOP /S", kExitBadCommandLine},
      {"/S \"/D=C:\\Sylv Apps\\Sylv\\\" /NODESKTOP", kExitBadCommandLine},
      {"/S /LOG=C:\\Windows\\win.ini", kExitBadCommandLine},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.line);
    SetupDriver setup;
    ASSERT_TRUE(setup.StartWithArguments(r.line));
    ASSERT_TRUE(setup.WaitExit());
    EXPECT_EQ(setup.ExitCode(), static_cast<DWORD>(r.code));
    EXPECT_TRUE(setup.WindowsSeen().empty()) << setup.WindowsSeen()[0];
    EXPECT_FALSE(PathExists("C:\\Sylv"));
    EXPECT_FALSE(PathExists("C:\\Sylv Apps"));
    ExpectNothingInstalled(language, DefaultFolder());
  }
  {
    Process uninstaller;
    ASSERT_TRUE(uninstaller.Start("\"" + BuildPath("uninstall/uninstall.exe") + "\" /S /LOG=" + winIni));
    ASSERT_TRUE(uninstaller.Wait(20000));
    EXPECT_EQ(uninstaller.ExitCode(), static_cast<DWORD>(kExitBadCommandLine));
  }
  EXPECT_EQ(ReadBytes(winIni), winIniBytes);

  const std::string dest = "C:\\Apps\\My Sylv\\";
  SetupDriver setup;
  ASSERT_TRUE(setup.StartWithArguments("\"/D=C:\\Apps\\My Sylv\\\\\" /S"));
  ASSERT_TRUE(setup.WaitExit());
  EXPECT_EQ(setup.ExitCode(), static_cast<DWORD>(kExitSuccess));
  EXPECT_TRUE(setup.WindowsSeen().empty());
  ExpectFiles(dest, payload);
  ExpectUninstallEntry(language, dest, Today());
}

}  // namespace
}  // namespace sylv
