// The machine's folders, the user's rights and an earlier installation.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "setup/SetupRun.h"
#include "system/SystemFolders.h"
#include "tests/fakes/Fakes.h"

namespace sylv {
namespace {

using fakes::FakeMachine;

const std::string kShellFolders = kShellFoldersKeyPath;
// The uninstall key path with the product name appended is the machine key whose "UninstallString"
// value ReadSystemFolders reads to propose an earlier installation's folder.
const std::string kUninstallEntry = std::string(kUninstallKeyPath) + kProductName;
// The common and user Programs folders the standard fake machine reports; both end in a backslash,
// so folder names are appended to them directly.
const std::string kCommonPrograms = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\";
const std::string kUserPrograms =
    "C:\\Users\\me\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\";

// Uses erase-remove to drop every value with this name from the key, so the code under test finds
// no value at all rather than an empty one.
void RemoveValue(FakeMachine& m, RegRoot root, const std::string& key, const std::string& name) {
  auto& values = m.registry.At(root, key).values;
  values.erase(std::remove_if(values.begin(), values.end(),
                              [&](const auto& v) { return v.name == name; }),
               values.end());
}

// Sets the product name, the English name and the local name. ReadSystemFolders builds the Start
// Menu folders from the last two, as the language test below shows.
sylv::Setup& StartWithIdentity(FakeMachine& m) {
  auto& s = m.Start();
  s.st.ProductName = "Sylv";
  s.st.ProgNameEn = "Sylv";
  s.st.LocalProgName = "Сильв";
  return s;
}

// "UninstallString" values and the folder each proposes ("" keeps the
// default folder). One table for the rule; ReadSystemFolders below shows it
// in a run.
TEST(FolderOfUninstaller, TheFolderOfTheProgramWhenItPassesTheWizardsFolderRule) {
  // 1100 characters in one folder name makes the whole path too long for the payload's files, so
  // the last case expects no folder.
  const std::string longFolder = "C:\\" + std::string(1100, 'x') + "\\Sylv\\";
  // Each pair is an "UninstallString" value and the folder it should yield. A quoted value may
  // carry arguments after its closing quote. ".." is resolved before the folder rule is checked,
  // which is why "C:\Windows\Sylv\..\" is still refused as another product's folder.
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\Apps\\Sylv\\uninstall.exe", "C:\\Apps\\Sylv\\"},
      {"D:\\Apps\\Sylv\\uninstall.exe", "D:\\Apps\\Sylv\\"},
      {"C:\\Program Files\\Sylv\\uninstall.exe", "C:\\Program Files\\Sylv\\"},
      {"\"C:\\Program Files\\Sylv\\uninstall.exe\"", "C:\\Program Files\\Sylv\\"},
      {"\"C:\\Program Files\\Sylv\\uninstall.exe\" /S", "C:\\Program Files\\Sylv\\"},
      {"C:\\Program Files\\Sylv\\uninstall.exe /S", "C:\\Program Files\\Sylv\\"},
      {"C:\\Apps\\Nature\\..\\Sylv\\uninstall.exe", "C:\\Apps\\Sylv\\"},
      {"C:\\Apps\\SYLV\\UNINSTALL.EXE", "C:\\Apps\\SYLV\\"},
      // A folder the wizard accepts whose last name is not the product's.
      {"C:\\Sylv\\Nature\\uninstall.exe", "C:\\Sylv\\Nature\\"},
      {"\"C:\\Games\\Sylv Data\\Sounds\\uninstall.exe\" /S", "C:\\Games\\Sylv Data\\Sounds\\"},
      {"\\\\server\\share\\Sylv\\uninstall.exe", "\\\\server\\share\\Sylv\\"},
      // Another product's folder.
      {"C:\\Program Files\\Other\\uninstall.exe", ""},
      {"C:\\Windows\\uninstall.exe", ""},
      {"C:\\Windows\\Sylv\\..\\uninstall.exe", ""},
      {"C:\\uninstall.exe", ""},
      // No full path.
      {"uninstall.exe", ""},
      {"Sylv\\uninstall.exe", ""},
      {"\\Sylv\\uninstall.exe", ""},
      {"C:Sylv\\uninstall.exe", ""},
      {"\\\\server\\share\\uninstall.exe", ""},
      {"\\\\?\\C:\\Sylv\\uninstall.exe", ""},
      {"C:\\..\\Sylv\\uninstall.exe", ""},
      // No file after the folder, or no closed quote.
      {"C:\\Program Files\\Sylv\\", ""},
      {"C:\\Program Files\\", ""},
      {"\"C:\\Program Files\\Sylv\\uninstall.exe", ""},
      {"", ""},
      // Too long for the payload's files.
      {longFolder + "uninstall.exe", ""},
  };
  // Streaming the value names the failing input, since the loop otherwise reports only the
  // expected and actual folders.
  for (const auto& [value, folder] : cases) EXPECT_EQ(FolderOfUninstaller(value, "Sylv"), folder) << value;
}

// One machine arrangement and the three folders it changes. Every other field is checked against
// the same value in every case.
struct FolderCase {
  const char* name;
  std::function<void(FakeMachine&)> arrange;
  std::string destFolder;
  std::string commonDesktop;
  std::string commonPrograms;
};

TEST(ReadSystemFolders, ProposesTheFolderAndFindsTheShellFolders) {
  const std::string dflt = "C:\\Program Files\\Sylv\\";
  const std::string commonDesktop = "C:\\Users\\Public\\Desktop\\";
  // Returns an arrange step that writes "UninstallString" with the given registry type. It
  // captures by value because the step is run after this call has returned.
  const auto uninstallString = [](uint32_t type, const std::string& data) {
    return [=](FakeMachine& m) {
      m.registry.Put(RegRoot::LocalMachine, kUninstallEntry, "UninstallString", type, data);
    };
  };
  const FolderCase cases[] = {
      {"standard machine", [](FakeMachine&) {}, dflt, commonDesktop, kCommonPrograms},
      {"earlier installation", uninstallString(kRegSz, "D:\\Apps\\Sylv\\uninstall.exe"),
       "D:\\Apps\\Sylv\\", commonDesktop, kCommonPrograms},
      {"earlier entry with an empty command", uninstallString(kRegSz, ""), dflt, commonDesktop,
       kCommonPrograms},
      {"earlier entry without a folder", uninstallString(kRegSz, "uninstall.exe"), dflt,
       commonDesktop, kCommonPrograms},
      {"earlier entry of a numeric type", uninstallString(kRegDword, std::string(4, '\1')), dflt,
       commonDesktop, kCommonPrograms},
      {"earlier entry ending in a backslash", uninstallString(kRegSz, "D:\\Sylv\\"), dflt,
       commonDesktop, kCommonPrograms},
      {"program files with its backslash",
       [](FakeMachine& m) {
         // The expected "E:\Apps\Sylv\" shows that a trailing backslash in ProgramFilesDir is not
         // doubled when the product name is added.
         m.registry.PutString(RegRoot::LocalMachine, kSystemKeyPath, "ProgramFilesDir", "E:\\Apps\\");
       },
       "E:\\Apps\\Sylv\\", commonDesktop, kCommonPrograms},
      {"no Common Desktop",
       [](FakeMachine& m) { RemoveValue(m, RegRoot::LocalMachine, kShellFolders, "Common Desktop"); },
       dflt, "C:\\Users\\me\\Desktop\\", kCommonPrograms},
      {"no Common Programs",
       [](FakeMachine& m) { RemoveValue(m, RegRoot::LocalMachine, kShellFolders, "Common Programs"); },
       dflt, commonDesktop, kUserPrograms},
      {"Windows 95 family never reads Common Programs",
       [](FakeMachine& m) {
         // With platform id 1, a DWORD "Common Programs" would fail the read, as the registry-box
         // test shows. Here it is never read, and the user's Programs folder is used as the common
         // one.
         m.system.platformId = 1;
         m.registry.PutDword(RegRoot::LocalMachine, kShellFolders, "Common Programs", 5);
       },
       dflt, commonDesktop, kUserPrograms},
  };
  // Each case gets a fresh machine. Arrange runs after StandardMachine so it can override or
  // remove its values, and before Start so the run sees them.
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMachine m;
    m.StandardMachine();
    c.arrange(m);
    auto& s = StartWithIdentity(m);
    EXPECT_TRUE(ReadSystemFolders(s));
    EXPECT_TRUE(m.boxes.shown.empty());
    EXPECT_TRUE(s.st.HasInstallRights);
    EXPECT_EQ(s.st.DestFolder, c.destFolder);
    EXPECT_EQ(s.st.CommonDesktopDir, c.commonDesktop);
    EXPECT_EQ(s.st.CommonProgramsDir, c.commonPrograms);
    EXPECT_EQ(s.st.ProgramsDir, kUserPrograms);
    EXPECT_EQ(s.st.DesktopDir, "C:\\Users\\me\\Desktop\\");
    EXPECT_EQ(s.st.StartupDir, kUserPrograms + "Startup\\");
    EXPECT_EQ(s.st.UninstallKeyPath, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");
    // Every key the read opened must be closed again, on success as well as on failure.
    EXPECT_FALSE(m.registry.HasOpenKey());
  }
}

// The current Start Menu folder uses the name of the built-in language. The old folders are the
// other three combinations of user or common Programs with the English or the local name.
TEST(ReadSystemFolders, StartMenuNameFollowsTheBuiltInLanguage) {
  FakeMachine en;
  en.StandardMachine();
  auto& e = StartWithIdentity(en);
  ASSERT_TRUE(ReadSystemFolders(e));
  EXPECT_EQ(e.st.StartMenuFolder, kCommonPrograms + "Sylv\\");
  EXPECT_EQ(e.st.OldStartMenuFolders,
            (std::vector<std::string>{kUserPrograms + "Sylv\\", kUserPrograms + "Сильв\\",
                                      kCommonPrograms + "Сильв\\"}));

  FakeMachine ru;
  ru.StandardMachine();
  // 1049 selects the Russian texts, as the message box test below confirms.
  ru.system.lcid = 1049;
  auto& r = StartWithIdentity(ru);
  ASSERT_TRUE(ReadSystemFolders(r));
  EXPECT_EQ(r.st.StartMenuFolder, kCommonPrograms + "Сильв\\");
  EXPECT_EQ(r.st.OldStartMenuFolders,
            (std::vector<std::string>{kUserPrograms + "Sylv\\", kUserPrograms + "Сильв\\",
                                      kCommonPrograms + "Sylv\\"}));
}

// A non-text shell folder value fails the whole read with one box in the run's language. The
// folders stay empty, so nothing is proposed from a partial read.
TEST(ReadSystemFolders, NonTextShellFolderShowsTheRegistryBox) {
  for (uint32_t lcid : {1033u, 1049u}) {
    FakeMachine m;
    m.StandardMachine();
    m.system.lcid = lcid;
    m.registry.PutDword(RegRoot::LocalMachine, kShellFolders, "Common Programs", 5);
    auto& s = StartWithIdentity(m);
    EXPECT_FALSE(ReadSystemFolders(s));
    ASSERT_EQ(m.boxes.shown.size(), 1u);
    EXPECT_EQ(m.boxes.shown[0].text, lcid == 1049 ? "Нет доступа к системному реестру"
                                                  : "No access to system registry");
    EXPECT_EQ(m.boxes.shown[0].flags, kErrorBoxFlags);
    EXPECT_FALSE(m.registry.HasOpenKey());
    EXPECT_TRUE(s.st.StartMenuFolder.empty());
    EXPECT_TRUE(s.st.DestFolder.empty());
  }
}

// A refused machine "Software" key is not an error: the read succeeds without rights or a box, and
// the Start Menu falls back to the user's Programs.
TEST(ReadSystemFolders, RefusedMachineKeyMeansNoRightsAndTheRunRefuses) {
  FakeMachine m;
  m.StandardMachine();
  m.registry.Deny(RegRoot::LocalMachine, "Software");
  auto& s = StartWithIdentity(m);
  EXPECT_TRUE(ReadSystemFolders(s));
  EXPECT_FALSE(s.st.HasInstallRights);
  EXPECT_TRUE(m.boxes.shown.empty());
  // The user's own folders are still found.
  EXPECT_EQ(s.st.StartMenuFolder, kUserPrograms + "Sylv\\");

  // A second machine is needed because PrepareSetup runs the whole preparation from a plain Start,
  // without the identity set above, and refuses with the rights message.
  FakeMachine run;
  run.StandardMachine();
  run.registry.Deny(RegRoot::LocalMachine, "Software");
  auto& rs = run.Start();
  EXPECT_FALSE(PrepareSetup(rs));
  ASSERT_EQ(run.boxes.shown.size(), 1u);
  EXPECT_EQ(run.boxes.shown[0].text, "You have no right to install applications!");
}

}  // namespace
}  // namespace sylv
