// The setup state, the common services and the run's own steps.
#include <gtest/gtest.h>

#include "state/Product.h"
#include "setup/SetupRun.h"
#include "tests/fakes/Fakes.h"

namespace sylv {
namespace {

using fakes::FakeMachine;

const std::string kSettings = "Software\\Orvel\\Sylv";
const std::string kDefaultSettings = ".DEFAULT\\Software\\Orvel\\Sylv";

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

TEST(OpenSettingsKey, FailureLeavesNoKeyOpenAndWritesRaise) {
  FakeMachine m;
  m.registry.Deny(RegRoot::Users, ".DEFAULT");
  auto& s = m.Start();
  s.st.ProductName = "Sylv";
  OpenSettingsKey(s);
  EXPECT_FALSE(m.registry.HasOpenKey());
  EXPECT_FALSE(m.registry.ValueExists("LangFile"));
  EXPECT_THROW(m.registry.WriteString("LangFile", "x"), RegistryError);
}

TEST(BilingualBoxes, EnglishPlainOrRussianWithLanguage) {
  FakeMachine m;
  auto& s = m.Start();
  s.st.ProgNameEn = "Sylv";
  s.st.LocalProgName = "Сильв";

  ShowErrorBox(s, "english", "русский");
  ShowWarningBox(s, "english", "русский");
  s.st.RussianUi = true;
  ShowErrorBox(s, "english", "русский");
  ShowWarningBox(s, "english", "русский");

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
  void SetUp() override { m.StandardMachine(); }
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
  AddLanguageModules();  // earlier modules; the setup carries nothing here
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
  ASSERT_EQ(deletes.size(), 13u);
  for (size_t i = 0; i < 13; ++i) EXPECT_EQ(deletes[i], kResetValues[i]);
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
  EXPECT_EQ(m.registry.Find(RegRoot::LocalMachine, std::string(kSystemKeyPath) + "Uninstall\\Sylv"),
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

}  // namespace
}  // namespace sylv
