// The setup state, the common services and the run's own steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <set>

#include "state/InstallLists.h"
#include "state/Product.h"
#include "setup/SetupRun.h"
#include "system/OneRun.h"
#include "tests/fakes/Fakes.h"
#include "tests/native/SystemTestSupport.h"
#include "ui/WizardRules.h"

namespace sylv {
namespace {

using fakes::FakeMachine;

const std::string kSettings = std::string(kMakerKeyPath) + kProductName;
const std::string kDefaultSettings = kDefaultUserPrefix + kSettings;
const std::string kUninstallEntry = std::string(kUninstallKeyPath) + kProductName;

TEST(RussianUiLocale, ExactlyTheSevenCyrillicLocales) {
  struct Case {
    uint32_t lcid;
    bool russian;
  };
  const Case cases[] = {
      {0x0402, true},  {0x0419, true},  {0x0422, true},  {0x0423, true},  {0x043F, true},
      {0x0444, true},  {0x0819, true},  {0x0818, false}, {0x0409, false}, {0x0407, false},
      {0x0418, false}, {0x0443, false}, {0x0C1A, false}, {0x0000, false}, {0x1419, false},
  };
  for (const Case& c : cases) {
    FakeMachine m;
    m.system.lcid = c.lcid;
    auto& s = m.Start();
    EXPECT_EQ(s.st.UserLcid, c.lcid);
    EXPECT_EQ(s.st.RussianUi, c.russian) << std::hex << c.lcid;
  }
}

TEST(OpenSettingsKey, DefaultUserProfileWithRightsOwnKeyWithout) {
  FakeMachine m;
  m.registry.PutString(RegRoot::CurrentUser, kSettings, "Crickets", "1");
  auto& s = m.Start();
  s.st.ProductName = "Sylv";

  s.st.HasInstallRights = true;
  OpenSettingsKey(s);
  EXPECT_EQ(m.registry.Root(), RegRoot::Users);
  EXPECT_EQ(m.registry.OpenPath(), fakes::Lower(kDefaultSettings));
  EXPECT_NE(m.registry.Find(RegRoot::Users, kDefaultSettings), nullptr);

  s.st.HasInstallRights = false;
  OpenSettingsKey(s);
  EXPECT_EQ(m.registry.Root(), RegRoot::CurrentUser);
  EXPECT_EQ(m.registry.OpenPath(), fakes::Lower(kSettings));
}

TEST(OpenSettingsKey, FailureLeavesNoKeyOpenAndWritesFail) {
  FakeMachine m;
  m.registry.Deny(RegRoot::Users, ".DEFAULT");
  auto& s = m.Start();
  s.st.ProductName = "Sylv";
  EXPECT_EQ(OpenSettingsKey(s).code(), kErrorAccessDenied);
  EXPECT_FALSE(m.registry.HasOpenKey());
  EXPECT_FALSE(m.registry.ValueExists("LangFile"));
  const Status written = m.registry.WriteString("LangFile", "x");
  EXPECT_FALSE(written);
  EXPECT_STREQ(written.operation(), "write value");
  EXPECT_TRUE(m.boxes.shown.empty());
}

TEST(BilingualBoxes, EnglishPlainOrRussianWithLanguage) {
  FakeMachine m;
  auto& s = m.Start();
  s.st.ProgNameEn = "Sylv";
  s.st.LocalProgName = "Сильв";

  ShowErrorBox(s, Bilingual{"english", "русский"});
  ShowWarningBox(s, Bilingual{"english", "русский"});
  s.st.RussianUi = true;
  ShowErrorBox(s, Bilingual{"english", "русский"});
  ShowWarningBox(s, Bilingual{"english", "русский"});

  ASSERT_EQ(m.boxes.shown.size(), 4u);
  const BoxRequest& e = m.boxes.shown[0];
  EXPECT_EQ(e.text, "english");
  EXPECT_EQ(e.caption, "Sylv");
  EXPECT_EQ(e.flags, 0x00200010u);
  EXPECT_FALSE(e.withLanguage);
  EXPECT_EQ(e.code, TextCode::Ansi);
  EXPECT_EQ(m.boxes.shown[1].flags, 0x00042030u);

  const BoxRequest& r = m.boxes.shown[2];
  EXPECT_EQ(r.text, "русский");
  EXPECT_EQ(r.caption, "Сильв");
  EXPECT_EQ(r.flags, 0x00200010u);
  EXPECT_TRUE(r.withLanguage);
  EXPECT_EQ(r.languageId, 0x0019);
  EXPECT_EQ(r.code, TextCode::Cp1251);
  EXPECT_EQ(m.boxes.shown[3].flags, 0x00042030u);
}

TEST(InstalledProgramRunning, ProbesTheMappingByNameAndSize) {
  FakeMachine m;
  auto& s = m.Start();
  EXPECT_FALSE(InstalledProgramRunning(s));
  m.system.mappingExists = true;
  EXPECT_TRUE(InstalledProgramRunning(s));
  EXPECT_EQ(m.system.log.back(), "probe sylv_memfile 64");
}

// The product's own lists as its definition writes them, spelled out here
// rather than taken from the tables they are generated from, so that a
// changed table shows.
const char* const kLiteralLangFileList =
    "codes.lng;polish.lng;ukrainian.lng;english.lng;italian.lng;german.lng;russian.lng;belarussian.lng;"
    "bulgarian.lng;";
const char* const kLiteralMainFileList =
    "uninstall.exe;soundon.exe;sysrvc.exe;sylv.exe;syac.3bs;sycu.3bs;syda.3bs;sydb.3bs;sydc.3bs;sydf.3bs;"
    "syef.3bs;syes.3bs;syfw.3bs;symd.3bs;symn.3bs;syna.3bs;synb.3bs;synw.3bs;sylv.3bs;syrs.3bs;";
const std::vector<std::string> kLiteralResetValues = {
    "DeviceIndex", "AutoStart",   "AutoStartIndex", "BirdsActivity", "BirdsFlight", "Crickets", "BrookLevel",
    "BrookLevelN", "BrookSound", "BrookSoundN",    "FluteFreq",     "GuitarFreq",  "LangFile"};

TEST(ProductLists, AsTheProductDefinesThem) {
  EXPECT_STREQ(kLangFileList, kLiteralLangFileList);
  EXPECT_STREQ(kMainFileList, kLiteralMainFileList);
  EXPECT_EQ(std::vector<std::string>(std::begin(kResetValues), std::end(kResetValues)), kLiteralResetValues);
}

TEST(InstallListAfterWizard, LanguageListOnlyForAnotherFolder) {
  SetupState st;
  st.LangFileList = kLangFileList;
  st.InitialDestFolder = "C:\\Program Files\\Sylv\\";
  st.DestFolder = st.InitialDestFolder;
  EXPECT_EQ(InstallListAfterWizard(st), kMainFileList);
  st.DestFolder = "c:\\PROGRAM FILES\\sylv\\";
  EXPECT_EQ(InstallListAfterWizard(st), kMainFileList);
  st.DestFolder = "D:\\Sylv\\";
  EXPECT_EQ(InstallListAfterWizard(st), std::string(kLangFileList) + kMainFileList);
  // Only A-Z fold: Cyrillic letters in other case are another folder.
  st.InitialDestFolder = "C:\\Сильв\\";
  st.DestFolder = "C:\\сильв\\";
  EXPECT_EQ(InstallListAfterWizard(st), std::string(kLangFileList) + kMainFileList);
}

// ---------------------------------------------------------------- preparation

class Prepare : public ::testing::Test {
 protected:
  // The setup carries its whole payload and the digests of it.
  void SetUp() override {
    m.StandardMachine();
    systemtest::AddPayload(m);
  }
  // The two modules the language choice needs, already in the language folder.
  void AddLanguageModules() {
    const std::string dir = "C:\\Program Files\\Sylv\\language\\";
    m.files.AddFile(dir + "english.lng", "[LangVer]\r\n1\r\n[LangCode]\r\n1033\r\n");
    m.files.AddFile(dir + "russian.lng", "[LangVer]\r\n1\r\n[LangCode]\r\n1049\r\n");
  }
  FakeMachine m;
};

TEST_F(Prepare, WithoutRightsShowsOnlyTheRefusal) {
  m.registry.Deny(RegRoot::LocalMachine, "Software");
  m.registry.PutString(RegRoot::Users, kDefaultSettings, "Crickets", "1");
  m.system.lcid = 1049;
  auto& s = m.Start();
  EXPECT_FALSE(PrepareSetup(s));
  ASSERT_EQ(m.boxes.shown.size(), 1u);
  EXPECT_EQ(m.boxes.shown[0].text, "У Вас нет права устанавливать программы!");
  EXPECT_EQ(m.boxes.shown[0].caption, "Сильв");
  EXPECT_FALSE(m.files.DirectoryExists("C:\\Program Files\\Sylv"));
  EXPECT_TRUE(m.progress.log.empty());
  m.registry.SetRoot(RegRoot::Users);
  m.registry.OpenKey(kDefaultSettings, false);
  EXPECT_TRUE(m.registry.ValueExists("Crickets"));
}

TEST_F(Prepare, UncreatableFolderEndsTheRunWithTheExactBox) {
  m.files.failCreate.insert("c:\\program files\\sylv");
  auto& s = m.Start();
  EXPECT_FALSE(PrepareSetup(s));
  ASSERT_EQ(m.boxes.shown.size(), 1u);
  EXPECT_EQ(m.boxes.shown[0].text, "Can't create C:\\Program Files\\Sylv\\.");
  EXPECT_EQ(m.boxes.shown[0].caption, "Sylv");
  EXPECT_EQ(m.boxes.shown[0].flags, 0x00200010u);

  FakeMachine ru;
  ru.StandardMachine();
  systemtest::AddPayload(ru);
  ru.files.failCreate.insert("c:\\program files\\sylv");
  ru.system.lcid = 2073;
  auto& rs = ru.Start();
  EXPECT_FALSE(PrepareSetup(rs));
  ASSERT_EQ(ru.boxes.shown.size(), 1u);
  EXPECT_EQ(ru.boxes.shown[0].text, "Не удаётся создать папку C:\\Program Files\\Sylv\\.");
}

TEST_F(Prepare, RunningProgramIsAskedToQuitThenTheRunWaits) {
  m.system.mappingExists = true;
  m.system.windowExists = true;
  auto& s = m.Start();
  PrepareSetup(s);
  ASSERT_GE(m.system.log.size(), 3u);
  EXPECT_EQ(m.system.log[0], "probe sylv_memfile 64");
  EXPECT_EQ(m.system.log[1], "quit TSylvMainForm");
  EXPECT_EQ(m.system.log[2], "sleep 512");
  // Nothing was written before the program was asked to quit.
  EXPECT_TRUE(m.files.log.empty() || m.files.log[0].rfind("mkdir", 0) == 0);
}

// The program does not quit: after the 512 ms the preparation goes on as ever.
TEST_F(Prepare, GoesOnAfterTheWaitWhenTheProgramDoesNotQuit) {
  AddLanguageModules();
  m.system.mappingExists = true;
  m.system.windowExists = true;
  auto& s = m.Start();
  ASSERT_TRUE(PrepareSetup(s));
  ASSERT_GE(m.system.log.size(), 3u);
  EXPECT_EQ(m.system.log[2], "sleep 512");
  ASSERT_FALSE(m.progress.log.empty());  // the language list followed
  EXPECT_EQ(m.progress.log[0].rfind("show ", 0), 0u);
  EXPECT_TRUE(m.files.DirectoryExists("C:\\Program Files\\Sylv\\language"));
  EXPECT_GE(s.st.Lang.CurrentModule, 0);
  EXPECT_EQ(s.st.Lang.ModuleFiles[s.st.Lang.CurrentModule], "english.lng");
}

// The carry-over fails (every write refused): swallowed, and the reset and
// the module choice still run.
TEST_F(Prepare, FailingCarryOverStillResetsAndChoosesTheModule) {
  AddLanguageModules();
  m.registry.PutString(RegRoot::CurrentUser, kSettings, "Volume", "7");
  m.registry.PutString(RegRoot::Users, kDefaultSettings, "Crickets", "1");
  m.registry.refuseWrites = true;
  auto& s = m.Start();
  ASSERT_TRUE(PrepareSetup(s));
  std::vector<std::string> deletes;
  for (const std::string& line : m.registry.log)
    if (line.rfind("delete ", 0) == 0) deletes.push_back(line.substr(7));
  EXPECT_EQ(deletes, std::vector<std::string>{"Crickets"});  // the only one of the 13 there
  auto* key = m.registry.Find(RegRoot::Users, kDefaultSettings);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->Find("Volume"), nullptr);   // not carried
  EXPECT_EQ(key->Find("Crickets"), nullptr);  // reset
  EXPECT_FALSE(m.registry.HasOpenKey());
  EXPECT_GE(s.st.Lang.CurrentModule, 0);
  for (const BoxRequest& box : m.boxes.shown) EXPECT_EQ(box.text.rfind("Can't install ", 0), 0u) << box.text;
}

// Every file of the language list fails: the boxes, then the module choice
// on what the folder holds.
TEST_F(Prepare, FailedLanguageListStillReachesTheModuleChoice) {
  AddLanguageModules();  // earlier modules; none of the list can be written
  systemtest::FailLanguageListWrites(m, "c:\\program files\\sylv\\language\\");
  auto& s = m.Start();
  ASSERT_TRUE(PrepareSetup(s));
  EXPECT_EQ(m.boxes.shown.size(), 9u);  // one "Can't install" a file
  EXPECT_EQ(s.st.Lang.ModuleFiles.size(), 2u);
  EXPECT_GE(s.st.Lang.CurrentModule, 0);
  EXPECT_EQ(m.progress.log.back(), "hide");
}

TEST_F(Prepare, MappingWithoutWindowStillWaits) {
  m.system.mappingExists = true;
  auto& s = m.Start();
  PrepareSetup(s);
  EXPECT_EQ(m.system.log[0], "probe sylv_memfile 64");
  EXPECT_EQ(m.system.log[1], "sleep 512");
}

TEST_F(Prepare, ResetDeletesTheThirteenValuesAndNoOther) {
  for (const char* name : kResetValues)
    m.registry.PutString(RegRoot::Users, kDefaultSettings, name, "v");
  m.registry.PutString(RegRoot::Users, kDefaultSettings, "Volume", "7");
  m.registry.PutString(RegRoot::Users, kDefaultSettings, "WindowLeft", "12");
  auto& s = m.Start();
  PrepareSetup(s);
  auto* key = m.registry.Find(RegRoot::Users, kDefaultSettings);
  ASSERT_NE(key, nullptr);
  ASSERT_EQ(key->values.size(), 2u);
  EXPECT_EQ(key->values[0].name, "Volume");
  EXPECT_EQ(key->values[1].name, "WindowLeft");
  std::vector<std::string> deletes;
  for (const std::string& line : m.registry.log)
    if (line.rfind("delete ", 0) == 0) deletes.push_back(line.substr(7));
  EXPECT_EQ(deletes, kLiteralResetValues);
  EXPECT_FALSE(m.registry.HasOpenKey());
}

TEST_F(Prepare, FillsTheProductIdentityAndKeepsTheProposedFolder) {
  AddLanguageModules();
  auto& s = m.Start();
  ASSERT_TRUE(PrepareSetup(s));
  EXPECT_EQ(s.st.ProgVersion, "2.6.9a.119");
  EXPECT_EQ(s.st.ProductName, "Sylv");
  EXPECT_EQ(s.st.ProgNameEn, "Sylv");
  EXPECT_EQ(s.st.DestFolder, "C:\\Program Files\\Sylv\\");
  EXPECT_EQ(s.st.InitialDestFolder, s.st.DestFolder);
}

TEST_F(Prepare, CreatesTheDestinationFolderBeforeWritingIntoIt) {
  auto& s = m.Start();
  PrepareSetup(s);
  ASSERT_FALSE(m.files.log.empty());
  EXPECT_EQ(m.files.log[0], "mkdir C:\\Program Files\\Sylv");
  EXPECT_TRUE(m.files.DirectoryExists("C:\\Program Files\\Sylv"));
}

TEST_F(Prepare, CancelledWizardInstallsNothingFurther) {
  AddLanguageModules();
  auto& s = m.Start();
  m.wizard.script = [](sylv::Setup& setup) { setup.st.WizardAccepted = false; };
  RunSetup(s);
  EXPECT_EQ(m.wizard.runs, 1);
  EXPECT_TRUE(m.shell.links.empty());
  EXPECT_EQ(m.registry.Find(RegRoot::LocalMachine, kUninstallEntry),
            nullptr);
}

TEST_F(Prepare, FailedPreparationNeverShowsTheWizard) {
  m.files.failCreate.insert("c:\\program files\\sylv");
  auto& s = m.Start();
  RunSetup(s);
  EXPECT_EQ(m.wizard.runs, 0);
}

TEST_F(Prepare, SecondSetupSaysSoBringsTheFirstForwardAndTouchesNothing) {
  for (uint32_t lcid : {1033u, 1049u}) {
    FakeMachine other;
    other.StandardMachine();
    other.system.otherSetupRunning = true;
    other.system.lcid = lcid;
    auto& s = other.Start();
    RunSetup(s);
    ASSERT_EQ(other.boxes.shown.size(), 1u);
    EXPECT_EQ(other.boxes.shown[0].text, lcid == 1049 ? "Установка Сильв уже выполняется."
                                                      : "Sylv setup is already running.");
    EXPECT_EQ(other.boxes.shown[0].flags, kWarningBoxFlags);
    EXPECT_EQ(other.system.log, (std::vector<std::string>{"claim", "show other setup"}));
    EXPECT_EQ(other.wizard.runs, 0);
    EXPECT_TRUE(other.files.log.empty());
    EXPECT_TRUE(other.progress.log.empty());
    EXPECT_TRUE(other.registry.log.empty());
  }
  // The first setup claims the run before anything else.
  AddLanguageModules();
  auto& s = m.Start();
  RunSetup(s);
  ASSERT_FALSE(m.system.log.empty());
  EXPECT_EQ(m.system.log[0], "claim");
  EXPECT_EQ(m.wizard.runs, 1);
}

TEST(IncompleteReport, CountAndTheFirstFilesInBothLanguages) {
  SetupState st;
  st.ProgVersion = "2.6.9a.119";
  st.ProgNameEn = "Sylv";
  st.LocalProgName = "Сильв";
  for (int i = 1; i <= 7; ++i) st.FailedFiles.push_back("C:\\Sylv\\f" + std::to_string(i));
  EXPECT_EQ(IncompleteReportText(st, false),
            "The installation of Sylv 2.6.9a.119 is incomplete.\r\nFiles that could not be installed: 7\r\n"
            "C:\\Sylv\\f1\r\nC:\\Sylv\\f2\r\nC:\\Sylv\\f3\r\nC:\\Sylv\\f4\r\nC:\\Sylv\\f5\r\n...\r\n"
            "\r\nPlease run the setup again.");
  st.FailedFiles.resize(1);
  EXPECT_EQ(IncompleteReportText(st, true),
            "Установка Сильв 2.6.9a.119 не завершена.\r\nНе удалось установить файлов: 1\r\n"
            "C:\\Sylv\\f1\r\n\r\nПожалуйста, запустите установку ещё раз.");
}

// ---------------------------------------------------------------- unattended runs and exit codes

// A whole run on the standard machine with the payload, as the entry makes
// it: with /S the boxes only go into the log, and there is no wizard.
struct Rig {
  Rig() {
    m.StandardMachine();
    systemtest::AddPayload(m);
  }
  Setup& Start(bool silent) {
    boxes = std::make_unique<LoggedBoxes>(silent ? nullptr : &m.boxes, log);
    platform = std::make_unique<Platform>(Platform{m.registry, m.files, m.resources, *boxes, m.shell,
                                                   m.system, m.progress, m.wizard});
    setup = std::make_unique<Setup>(*platform);
    setup->log = log;
    InitSetupState(*setup);
    setup->st.Silent = silent;
    return *setup;
  }
  bool Logged(const std::string& line) const {
    return std::find(sink.lines.begin(), sink.lines.end(), line) != sink.lines.end();
  }
  std::vector<std::string> LinesStartingWith(const std::string& what) const {
    std::vector<std::string> lines;
    for (const std::string& line : sink.lines)
      if (line.rfind(what, 0) == 0) lines.push_back(line.substr(what.size()));
    return lines;
  }
  bool WroteAnything() const {
    for (const std::string& line : m.registry.log)
      if (line.rfind("write", 0) == 0 || line.rfind("delete", 0) == 0) return true;
    return !m.files.log.empty();
  }

  FakeMachine m;
  fakes::FakeLogSink sink;
  RunLog log{&sink};
  std::unique_ptr<LoggedBoxes> boxes;
  std::unique_ptr<Platform> platform;
  std::unique_ptr<Setup> setup;
};

class WholeRun : public ::testing::Test, public Rig {};

TEST_F(WholeRun, UnattendedInstallsIntoTheGivenFolderWithoutWizardBoxOrProgramStart) {
  m.system.windowsVersion = "6.1.7601 Service Pack 1";
  m.system.elevated = "no";
  auto& s = Start(true);
  s.st.ChosenFolder = "C:\\Apps\\My Sylv";
  s.st.CommandLine = "/S /D=C:\\Apps\\My Sylv";
  EXPECT_EQ(RunSetup(s), kExitSuccess);
  EXPECT_EQ(m.wizard.runs, 0);
  EXPECT_TRUE(m.boxes.shown.empty());
  EXPECT_TRUE(m.shell.opened.empty());

  const std::string dest = "C:\\Apps\\My Sylv\\";
  std::vector<std::string> expected;
  const std::string lists = std::string(kLiteralLangFileList) + kLiteralMainFileList;
  for (size_t from = 0, end; (end = lists.find(';', from)) != std::string::npos; from = end + 1) {
    const std::string target = EntryTargetPath(dest, lists.substr(from, end - from));
    expected.push_back(target);
    EXPECT_FALSE(m.files.Data(target).empty()) << target;
  }
  ASSERT_EQ(expected.size(), 29u);
  // Nothing in the proposed folder: the given one was used from the start.
  EXPECT_FALSE(m.files.DirectoryExists("C:\\Program Files\\Sylv"));
  // Every file once, in list order: the language list was not written twice.
  EXPECT_EQ(LinesStartingWith("written: "), expected);

  const auto* entry = m.registry.Find(RegRoot::LocalMachine, kUninstallEntry);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(const_cast<fakes::FakeRegistry::Key*>(entry)->Find("UninstallString")->data, dest + "uninstall.exe");
  ASSERT_EQ(m.shell.links.size(), 3u);  // start menu: program and uninstaller; desktop
  EXPECT_EQ(LinesStartingWith("shortcut: ").size(), 3u);

  // The head: what support asks first, before anything of the run.
  const std::vector<std::string> head(sink.lines.begin(), sink.lines.begin() + 5);
  EXPECT_EQ(head, (std::vector<std::string>{"setup: Sylv 2.6.9a.119, unattended (/S)",
                                            "command line: /S /D=C:\\Apps\\My Sylv", "windows: 6.1.7601 Service Pack 1",
                                            "elevated: no", "locale: 1033, built-in texts English"}));
  EXPECT_TRUE(IsRunLogStart(sink.lines.front()));
  EXPECT_TRUE(Logged("folder: " + dest));
  EXPECT_TRUE(Logged("step: agreement accepted by the administrator (/S)"));
  EXPECT_TRUE(Logged("language module: " + dest + "language\\english.lng (language 1033)"));
  EXPECT_EQ(LinesStartingWith("message: ").size(), 1u);  // the report, logged only
  EXPECT_EQ(sink.lines.back(), "result: 0 (success)");
}

// A folder that was there keeps its rights: when other users may write it,
// the log says so and the installation goes on. A folder the setup makes
// (its rights those of Program Files) is not named.
TEST_F(WholeRun, ExistingFolderOpenToOthersIsLoggedAndTheInstallationGoesOn) {
  const std::string line = "step: the folder C:\\Games\\Sylv\\ was there and other users may write it: "
                           "its rights are left as they are";
  for (const bool existed : {true, false}) {
    SCOPED_TRACE(existed);
    Rig r;
    if (existed) r.m.files.AddDir("C:\\Games\\Sylv");
    r.m.files.openToOthers.insert("C:\\Games\\Sylv");
    auto& s = r.Start(true);
    s.st.ChosenFolder = "C:\\Games\\Sylv";
    EXPECT_EQ(RunSetup(s), kExitSuccess);
    EXPECT_EQ(r.Logged(line), existed);
    EXPECT_FALSE(r.m.files.Data("C:\\Games\\Sylv\\Sylv.exe").empty());
  }
}

// A refused uninstall entry costs only the entry; the log keeps the system's
// reason for it.
TEST_F(WholeRun, RefusedUninstallEntryIsLoggedWithTheSystemsCode) {
  m.registry.Deny(RegRoot::LocalMachine, kUninstallEntry);
  auto& s = Start(true);
  EXPECT_EQ(RunSetup(s), kExitSuccess);
  EXPECT_EQ(m.registry.Find(RegRoot::LocalMachine, kUninstallEntry), nullptr);
  EXPECT_TRUE(Logged("failed: HKEY_LOCAL_MACHINE\\" + kUninstallEntry +
                     " (the uninstall entry cannot be written: system error 5)"));
}

// What a run passes over is not dropped: each such failure reaches the log
// with its operation and the system's code, and the run ends as before.
TEST_F(WholeRun, FailuresPassedOverAreLoggedWithTheirOperationAndCode) {
  m.registry.Deny(RegRoot::Users, ".DEFAULT");
  m.shell.commonPrograms.clear();
  m.registry.PutString(RegRoot::LocalMachine, kUninstallEntry, "InstallLocation", "C:\\Other\\");
  auto& s = Start(true);
  EXPECT_EQ(RunSetup(s), kExitSuccess);
  EXPECT_TRUE(Logged("failed: .DEFAULT\\Software\\Orvel\\Sylv (the settings key cannot be opened: open key: "
                     "system error 5)"));
  EXPECT_TRUE(Logged("failed: all users' Programs folder, nothing emptied below it (programs folder: system error 3)"));
  EXPECT_TRUE(Logged("removed: HKEY_LOCAL_MACHINE\\" + kUninstallEntry +
                     " \"InstallLocation\" (not a value of the entry's)"));
  EXPECT_TRUE(Logged("registered: HKEY_LOCAL_MACHINE\\" + kUninstallEntry));
}

TEST_F(WholeRun, UnattendedKeepsANewerInstalledFileAndHonoursNoDesktop) {
  const std::string dest = "C:\\Program Files\\Sylv\\";
  std::string newer(16, 'x');
  newer[6] = 127;  // the carried banks say 'd' (100) there
  m.files.AddFile(dest + "syac.3bs", newer);
  auto& s = Start(true);
  s.st.NoDesktop = true;
  EXPECT_EQ(RunSetup(s), kExitSuccess);
  EXPECT_EQ(m.files.Data(dest + "syac.3bs"), newer);
  EXPECT_EQ(m.files.Get(dest + "syac.3bs0"), nullptr);
  EXPECT_TRUE(Logged("kept: " + dest + "syac.3bs (the installed version 127 is newer than the carried 100)"));
  EXPECT_EQ(LinesStartingWith("question: ").size(), 1u);
  EXPECT_TRUE(m.boxes.shown.empty());
  EXPECT_EQ(m.shell.links.size(), 2u);  // no desktop shortcut
  for (const auto& link : m.shell.links) EXPECT_EQ(link.path.find("Desktop"), std::string::npos);
}

TEST(UnattendedRun, RefusedFolderStopsBeforeAnythingIsWritten) {
  for (const char* folder : {"C:\\Apps\\Nature", "Apps\\Sylv", "C:\\..\\..\\Sylv", "C:\\Program Files\\Sylv\\bad|name",
                             "\\\\server\\share\\Sylv", "C:\\Sylv\\CON", "C:\\Sylv.\\Sounds"}) {
    for (bool silent : {true, false}) {
      Rig r;
      auto& s = r.Start(silent);
      s.st.ChosenFolder = folder;
      EXPECT_EQ(RunSetup(s), kExitFolderRefused) << folder;
      EXPECT_FALSE(r.WroteAnything()) << folder;
      EXPECT_EQ(r.m.wizard.runs, 0);
      EXPECT_EQ(r.m.boxes.shown.size(), silent ? 0u : 1u) << folder;
      EXPECT_EQ(r.LinesStartingWith("message: The folder " + std::string(folder) + " is refused").size(), 1u)
          << folder;
      EXPECT_EQ(r.sink.lines.back(), "result: 7 (folder refused)");
    }
  }
}

TEST_F(WholeRun, FolderOfTheCommandLineIsProposedToTheWizard) {
  auto& s = Start(false);
  s.st.ChosenFolder = "C:\\Games\\Nature\\Sylv";
  std::string shown;
  m.wizard.script = [&shown](sylv::Setup& setup) {
    shown = setup.st.DestFolder;
    setup.st.WizardAccepted = true;
  };
  EXPECT_EQ(RunSetup(s), kExitSuccess);
  EXPECT_EQ(shown, "C:\\Games\\Nature\\Sylv\\");
  EXPECT_FALSE(m.files.DirectoryExists("C:\\Program Files\\Sylv"));
  EXPECT_EQ(LinesStartingWith("written: ").size(), std::size(kPayloadCatalogue));
}

// An installation into a folder the wizard accepts but whose last name is
// not the product's is found again by the next run, interactive or not: the
// wizard proposes it and an unattended run installs there, not into a
// second copy under Program Files.
TEST_F(WholeRun, EarlierInstallationInAFolderOfAnyNameIsFoundAgain) {
  const std::string chosen = "C:\\Sylv\\Nature\\";
  m.files.AddFile("C:\\Program Files\\Sylv\\language\\english.lng", "left by preparation");
  auto& first = Start(false);
  m.wizard.script = [](sylv::Setup& setup) {
    setup.st.WizardAccepted = AcceptDestFolder(setup, "C:\\Sylv\\Nature") == FolderVerdict::Accepted;
  };
  ASSERT_EQ(RunSetup(first), kExitSuccess);
  const std::string entry = kUninstallEntry;
  auto* key = m.registry.Find(RegRoot::LocalMachine, entry);
  ASSERT_NE(key, nullptr);
  ASSERT_EQ(key->Find("UninstallString")->data, chosen + "uninstall.exe");

  std::string proposed;
  m.wizard.script = [&proposed](sylv::Setup& setup) { proposed = setup.st.DestFolder; };
  EXPECT_EQ(RunSetup(Start(false)), kExitCancelled);
  EXPECT_EQ(proposed, chosen);

  sink.lines.clear();
  EXPECT_EQ(RunSetup(Start(true)), kExitSuccess);
  EXPECT_TRUE(Logged("folder: " + chosen));
  EXPECT_EQ(LinesStartingWith("written: " + chosen).size() + LinesStartingWith("replaced: " + chosen).size(),
            std::size(kPayloadCatalogue));
  EXPECT_FALSE(m.files.FileExists("C:\\Program Files\\Sylv\\sylv.exe"));
  EXPECT_EQ(key->Find("UninstallString")->data, chosen + "uninstall.exe");
}

// A module that fails in the proposed folder during preparation counts only
// when the installation is made there; in another folder all 29 files are
// written and the installation is complete.
TEST(WholeRunFailures, OnlyTheInstallationFinallyMadeCounts) {
  struct Case {
    const char* typed;
    int code;
    bool reportShown, programStarted;
  };
  const Case cases[] = {
      {"C:\\Games\\Sylv", kExitSuccess, true, true},
      {"c:\\program files\\SYLV\\", kExitIncomplete, false, false},  // the same folder
  };
  for (const Case& c : cases) {
    Rig r;
    r.m.files.failWrite.insert("c:\\program files\\sylv\\language\\german.lng");
    auto& s = r.Start(false);
    r.m.wizard.script = [&c](sylv::Setup& setup) {
      setup.st.WizardAccepted = AcceptDestFolder(setup, c.typed) == FolderVerdict::Accepted;
      setup.st.RunChecked = true;
    };
    EXPECT_EQ(RunSetup(s), c.code) << c.typed;
    ASSERT_FALSE(r.m.boxes.shown.empty());
    EXPECT_EQ(r.m.boxes.shown.front().text, "Can't install C:\\Program Files\\Sylv\\language\\german.lng");
    const BoxRequest& last = r.m.boxes.shown.back();
    EXPECT_EQ(last.text.find("incomplete") == std::string::npos, c.reportShown) << c.typed << ": " << last.text;
    EXPECT_EQ(!r.m.shell.opened.empty(), c.programStarted) << c.typed;
  }
}

// The language modules removed while the setup runs (by hand, or by a
// removal that did not wait for it): the run does not go on with empty texts
// and an error box for each lookup, nor report success. Removed before the
// installation, nothing is installed; removed during it, the files are
// there but the report says the installation is incomplete. Exit code 6.
TEST(FinishSetup, LanguageModulesRemovedWhileTheSetupRunsAreReportedHonestly) {
  const std::string dest = "C:\\Program Files\\Sylv\\";
  const std::string language = dest + "language\\";
  const std::vector<std::string> allModules = {"!codes.lng", "polish.lng", "ukrainian.lng", "english.lng",
                                               "italian.lng", "german.lng", "russian.lng", "belarussian.lng",
                                               "bulgarian.lng"};
  struct Case {
    const char* what;
    uint32_t lcid;
    std::vector<std::string> removed;
    bool duringInstallation;  // else while the wizard is open
  };
  const Case cases[] = {
      // The current module (German; Ukrainian for the Russian user) is held
      // open by the lookups and stays: the fallback module is gone.
      {"all modules, during the wizard", 1031, allModules, false},
      {"all modules, during the wizard, Russian user", 1058, allModules, false},
      {"the fallback module only", 1031, {"english.lng"}, false},
      {"all modules, during the installation", 1031, allModules, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r;
    r.m.system.lcid = c.lcid;
    auto remove = [&r, &c, &language] {
      for (const std::string& name : c.removed) r.m.files.RemoveFile(language + name);
    };
    r.m.wizard.script = [&](sylv::Setup& setup) {
      setup.st.WizardAccepted = true;
      setup.st.RunChecked = true;
      if (!c.duringInstallation) remove();
    };
    // During the installation: after the fifth program file.
    int written = 0;
    r.m.system.onSleep = [&](uint32_t) {
      if (c.duringInstallation && r.m.wizard.runs > 0 && ++written == 5) remove();
    };
    auto& s = r.Start(false);
    EXPECT_EQ(RunSetup(s), kExitFaultyLanguage);
    const std::string english = "The language files in " + language +
                                " were removed while the setup was running.\r\nThe installation of Sylv "
                                "2.6.9a.119 is incomplete. Please run the setup again.";
    // The program's name as the current (Ukrainian) module gives it.
    const std::string russian = "Файлы языковой поддержки в " + language +
                                " были удалены во время установки.\r\nУстановка Sylv 2.6.9a.119 не завершена. "
                                "Пожалуйста, запустите установку ещё раз.";
    // That box alone: no "Can't handle the language support file", no report.
    ASSERT_EQ(r.m.boxes.shown.size(), 1u) << r.m.boxes.shown[0].text;
    EXPECT_EQ(r.m.boxes.shown[0].text, c.lcid == 1058 ? russian : english);
    EXPECT_EQ(r.m.boxes.shown[0].flags, kErrorBoxFlags);
    EXPECT_TRUE(r.m.shell.opened.empty());
    EXPECT_EQ(r.sink.lines.back(), "result: 6 (faulty language module)");
    const auto* entry = r.m.registry.Find(RegRoot::LocalMachine, kUninstallEntry);
    if (c.duringInstallation) {
      EXPECT_NE(entry, nullptr);
      EXPECT_FALSE(r.m.files.Data(dest + "syrs.3bs").empty());
    } else {
      EXPECT_EQ(entry, nullptr);
      EXPECT_TRUE(r.m.shell.links.empty());
      EXPECT_FALSE(r.m.files.FileExists(dest + "sylv.exe"));
    }
  }
  // The current module alone cannot be removed while the lookups hold it: the
  // run goes on with its texts and ends well. A cancelled wizard lets it go.
  for (const bool accepted : {true, false}) {
    Rig r;
    r.m.system.lcid = 1031;
    r.m.wizard.script = [&](sylv::Setup& setup) {
      setup.st.WizardAccepted = accepted;
      EXPECT_EQ(r.m.files.RemoveFile(language + "german.lng").code(), kErrorSharingViolation);
    };
    auto& s = r.Start(false);
    EXPECT_EQ(RunSetup(s), accepted ? kExitSuccess : kExitCancelled);
    EXPECT_TRUE(r.m.files.FileExists(language + "german.lng"));
    if (!accepted) {
      EXPECT_EQ(r.m.files.Get(language + "german.lng")->held, 0);
    }
  }
}

TEST(UnattendedRun, ExitCodes) {
  struct Case {
    const char* what;
    std::function<void(FakeMachine&)> arrange;
    std::function<void(sylv::Setup&)> wizard;
    int code;
  };
  const auto accept = [](sylv::Setup& setup) { setup.st.WizardAccepted = true; };
  const Case cases[] = {
      {"success", [](FakeMachine&) {}, accept, kExitSuccess},
      {"wizard closed", [](FakeMachine&) {}, [](sylv::Setup&) {}, kExitCancelled},
      {"no rights", [](FakeMachine& m) { m.registry.Deny(RegRoot::LocalMachine, "Software"); }, accept,
       kExitNoRights},
      {"files failed",
       [](FakeMachine& m) { m.files.failWrite.insert("c:\\program files\\sylv\\syac.3bs"); }, accept,
       kExitIncomplete},
      {"other setup", [](FakeMachine& m) { m.system.otherSetupRunning = true; }, accept, kExitAlreadyRunning},
      {"faulty module",
       [](FakeMachine& m) {
         m.files.AddFile("C:\\Program Files\\Sylv\\language\\french.lng", "[LangVer]\r\n27O0\r\n[LangCode]\r\n1036\r\n");
       },
       accept, kExitFaultyLanguage},
      {"uncreatable folder", [](FakeMachine& m) { m.files.failCreate.insert("c:\\program files\\sylv"); },
       accept, kExitFolderRefused},
      {"system folders unreadable",
       [](FakeMachine& m) {
         m.registry.PutDword(RegRoot::CurrentUser, kShellFoldersKeyPath,
                             "Desktop", 1);
       },
       accept, kExitSystemUnreadable},
  };
  for (const Case& c : cases) {
    Rig r;
    c.arrange(r.m);
    r.m.wizard.script = c.wizard;
    auto& s = r.Start(false);
    EXPECT_EQ(RunSetup(s), c.code) << c.what;
    EXPECT_EQ(r.sink.lines.back(), "result: " + std::to_string(c.code) + " (" + ExitCodeMeaning(c.code) + ")")
        << c.what;
  }
}

TEST(UnattendedRun, BadCommandLineDoesNothingAndListsTheSwitchesUnlessSilent) {
  for (const char* line : {"/X", "/S /X"}) {
    Rig r;
    const ParsedCommandLine command = ParseSetupCommandLine(line);
    auto& s = r.Start(command.switches.silent);
    EXPECT_EQ(RefuseCommandLine(s, command), kExitBadCommandLine);
    EXPECT_FALSE(r.WroteAnything());
    EXPECT_TRUE(r.m.system.log.empty());  // not even the claim of the one setup run
    if (command.switches.silent) {
      EXPECT_TRUE(r.m.boxes.shown.empty()) << line;
    } else {
      ASSERT_EQ(r.m.boxes.shown.size(), 1u);
      EXPECT_EQ(r.m.boxes.shown[0].text, UsageText(command, false));
      EXPECT_EQ(r.m.boxes.shown[0].flags, kWarningBoxFlags);
    }
  }
}

TEST(UnattendedRun, HelpShowsSwitchesAndExitCodesInTheRunsLanguageAndDoesNothingElse) {
  for (uint32_t lcid : {1033u, 1049u}) {
    Rig r;
    r.m.system.lcid = lcid;
    auto& s = r.Start(false);
    EXPECT_EQ(ShowHelp(s), kExitSuccess);
    EXPECT_FALSE(r.WroteAnything());
    EXPECT_TRUE(r.m.system.log.empty());
    ASSERT_EQ(r.m.boxes.shown.size(), 1u);
    EXPECT_EQ(r.m.boxes.shown[0].text, HelpText(lcid == 1049));
    EXPECT_EQ(r.m.boxes.shown[0].flags, kInformationBoxFlags);
  }
}

// Files and their bytes, keys and values of the fake machine.
std::set<std::string> MachinePicture(FakeMachine& m) {
  std::set<std::string> all;
  for (const std::string& p : m.files.AllPaths()) all.insert("file " + p + " " + m.files.Data(p));
  for (const std::string& line : m.registry.Dump()) all.insert("reg " + line);
  return all;
}

// A setup damaged on its way: one byte changed in a language module, a bank
// or the uninstaller. The list that holds it changes nothing: a damaged
// module stops preparation before anything is made, a damaged program file
// stops the run after the wizard before anything is registered, made or
// replaced. The box (none under /S) names the file, the log too; exit 9.
TEST(DamagedSetup, TheListThatHoldsADamagedFileChangesNothing) {
  struct Case {
    const char* type;
    const char* resource;
    const char* entry;
    bool languageList;
  };
  const Case cases[] = {{"LNG", "GERMAN", "german.lng", true},
                        {"3BS", "SYAC", "syac.3bs", false},
                        {"EXE", "UNINSTALL", "uninstall.exe", false}};
  const std::string dest = "C:\\Program Files\\Sylv\\";
  for (const Case& c : cases) {
    for (bool silent : {false, true}) {
      SCOPED_TRACE(std::string(c.entry) + (silent ? " /S" : ""));
      Rig r;
      // An earlier installation whose files must stay as they are.
      r.m.files.AddDir(dest);
      r.m.files.AddFile(dest + "syac.3bs", "earlier bank");
      r.m.files.AddFile(dest + "uninstall.exe", "earlier uninstaller");
      ResourceBytes bytes;
      ASSERT_TRUE(r.m.resources.Find(c.type, c.resource, bytes));
      std::string damaged(static_cast<const char*>(bytes.data), bytes.size);
      damaged[damaged.size() / 2] ^= 0x10;
      r.m.resources.Add(c.type, c.resource, damaged);
      r.m.wizard.script = [](sylv::Setup& s) { s.st.WizardAccepted = true; };
      const auto before = MachinePicture(r.m);
      auto& s = r.Start(silent);
      EXPECT_EQ(RunSetup(s), kExitDamagedSetup);
      EXPECT_TRUE(r.Logged(std::string("failed: ") + c.entry +
                           " (damaged in the setup file: its SHA-256 is not the one built)"));
      EXPECT_EQ(r.sink.lines.back(), "result: 9 (damaged setup file)");
      const std::string text = Say(texts::kDamagedSetup, false, {c.entry});
      if (silent) {
        EXPECT_TRUE(r.m.boxes.shown.empty());
      } else {
        ASSERT_EQ(r.m.boxes.shown.size(), 1u);
        EXPECT_EQ(r.m.boxes.shown[0].text, text);
        EXPECT_EQ(r.m.boxes.shown[0].flags, kErrorBoxFlags);
      }
      EXPECT_EQ(r.m.wizard.runs, c.languageList || silent ? 0 : 1);
      if (c.languageList) {
        EXPECT_EQ(MachinePicture(r.m), before);
        continue;
      }
      // Preparation wrote the language list and reset the settings; the
      // program files' list changed nothing.
      EXPECT_EQ(r.m.registry.Find(RegRoot::LocalMachine, kUninstallEntry), nullptr);
      EXPECT_TRUE(r.m.shell.links.empty());
      EXPECT_EQ(r.m.files.Data(dest + "syac.3bs"), "earlier bank");
      EXPECT_EQ(r.m.files.Data(dest + "uninstall.exe"), "earlier uninstaller");
      EXPECT_FALSE(r.m.files.FileExists(dest + "sylv.exe"));
      EXPECT_TRUE(r.m.shell.opened.empty());
    }
  }
}

TEST_F(WholeRun, FailedFilesAreLoggedWithTheSystemsCode) {
  const std::string dest = "C:\\Program Files\\Sylv\\";
  m.files.failWrite.insert("c:\\program files\\sylv\\sycu.3bs");
  m.files.AddFile(dest + "sylv.exe", "old").locked = true;
  auto& s = Start(true);
  EXPECT_EQ(RunSetup(s), kExitIncomplete);
  EXPECT_TRUE(Logged("failed: " + dest + "sycu.3bs (write: system error 112)"));
  EXPECT_TRUE(Logged("failed: " + dest + "sylv.exe (replace: system error 32)"));
  EXPECT_TRUE(m.shell.opened.empty());
  EXPECT_EQ(sink.lines.back(), "result: 4 (incomplete)");
}

}  // namespace
}  // namespace sylv
