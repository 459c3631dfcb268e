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

}  // namespace
}  // namespace sylv
