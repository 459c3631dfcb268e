// Registration, shortcuts, autostart and launch.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "install/ProductLayout.h"
#include "lang/Language.h"
#include "state/InstallLists.h"
#include "state/Product.h"
#include "setup/SetupRun.h"
#include "system/Registration.h"
#include "system/SystemFolders.h"
#include "tests/fakes/Fakes.h"
#include "tests/native/SystemTestSupport.h"

namespace sylv {
namespace {

using fakes::FakeFiles;
using fakes::FakeMachine;

const std::string kUninstallEntry = std::string(kUninstallKeyPath) + kProductName;
const std::string kCommonPrograms = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\";
const std::string kUserPrograms =
    "C:\\Users\\me\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\";
const std::string kCommonDesktop = "C:\\Users\\Public\\Desktop\\";
const std::string kStartup = kUserPrograms + "Startup\\";
const std::string kDest = "C:\\Program Files\\Sylv\\";

// The autostart shortcut the plan names for the run's state.
std::string AutoStartShortcut(const sylv::Setup& s) { return MakeProductLayout(s.st, s.st.DestFolder).autostartShortcut; }

TEST(FormatInstallDate, YearThenTwoDigitMonthAndDay) {
  struct Case {
    LocalDate date;
    const char* text;
  };
  const Case cases[] = {{{2007, 3, 5}, "20070305"}, {{2026, 12, 12}, "20261212"},
                        {{999, 1, 31}, "9990131"}};
  for (const Case& c : cases) {
    FakeMachine m;
    m.system.today = c.date;
    EXPECT_EQ(FormatInstallDate(m.Start()), c.text);
  }
}

// A machine after the wizard: folders read, the language modules in place and
// one selected for the user's locale, the program list pending.
struct Rig {
  explicit Rig(bool standardMachine = true) {
    if (standardMachine) m.StandardMachine();
    systemtest::AddLanguageModules(m, kDest);
    systemtest::AddPayload(m);
  }

  sylv::Setup& Ready() {
    auto& s = m.Start();
    s.st.ProductName = "Sylv";
    s.st.ProgNameEn = "Sylv";
    s.st.LocalProgName = "Сильв";
    EXPECT_TRUE(ReadSystemFolders(s));
    s.st.DestFolder = kDest;
    EXPECT_TRUE(LoadLanguageModules(s));
    s.st.InstallList = kMainFileList;
    const bool russian = s.st.RussianUi;
    name = russian ? "Сильв" : "Sylv";
    uninstallName = russian ? "Удаление программы" : "Uninstall the program";
    description = russian ? systemtest::kRussianDescription : systemtest::kEnglishDescription;
    m.registry.log.clear();
    return s;
  }

  std::vector<std::string> UninstallWrites() const {
    std::vector<std::string> names;
    for (const std::string& line : m.registry.log)
      if (line.rfind("write ", 0) == 0) names.push_back(line.substr(6));
    return names;
  }

  FakeMachine m;
  std::string name, uninstallName, description;
};

// The entry holds exactly its seven values: whatever an earlier entry held
// under other names (another product's folder and icon among them) goes,
// and a value of ours in other letters is written over, not kept twice.
TEST(Install, UninstallEntryHoldsExactlySevenTextValuesInOrder) {
  Rig r;
  auto& m = r.m;
  m.registry.PutDword(RegRoot::LocalMachine, kUninstallEntry, "NoModify", 1);
  m.registry.PutString(RegRoot::LocalMachine, kUninstallEntry, "InstallLocation", "C:\\Other\\");
  m.registry.PutString(RegRoot::LocalMachine, kUninstallEntry, "displayname", "old");
  m.registry.PutString(RegRoot::LocalMachine, kUninstallEntry, "DisplayIcon", "C:\\Other\\other.exe,0");
  m.system.today = {2007, 3, 5};
  auto& s = r.Ready();
  EXPECT_TRUE(InstallProduct(s, true));

  const std::vector<std::string> order = {"DisplayName", "UninstallString", "InstallDate",
                                          "Publisher",   "URLInfoAbout",    "HelpLink",
                                          "URLUpdateInfo"};
  EXPECT_EQ(r.UninstallWrites(), order);
  auto* entry = m.registry.Find(RegRoot::LocalMachine, kUninstallEntry);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->values.size(), 7u);
  for (const char* foreign : {"NoModify", "InstallLocation", "DisplayIcon"})
    EXPECT_EQ(entry->Find(foreign), nullptr) << foreign;
  const std::string help = std::string(kWebAddress) + "/Sylv.htm";
  const std::pair<const char*, std::string> values[] = {
      {"DisplayName", r.name},       {"UninstallString", kDest + "uninstall.exe"},
      {"InstallDate", "20070305"}, {"Publisher", kPublisherLatin},
      {"URLInfoAbout", kWebAddress}, {"HelpLink", help},
      {"URLUpdateInfo", help}};
  for (const auto& [value, data] : values) {
    auto* v = entry->Find(value);
    ASSERT_NE(v, nullptr) << value;
    EXPECT_EQ(v->type, kRegSz) << value;
    EXPECT_EQ(v->data, data) << value;
  }
  // The product settings key is left open.
  EXPECT_EQ(m.registry.Root(), RegRoot::Users);
  EXPECT_EQ(m.registry.OpenPath(), ".default\\software\\orvel\\sylv");
}

TEST(Install, RussianPublisherAndTheChosenFolder) {
  Rig r;
  auto& m = r.m;
  m.system.lcid = 1049;
  auto& s = r.Ready();
  s.st.DestFolder = "D:\\Apps\\Sylv\\";
  InstallProduct(s, false);
  auto* entry = m.registry.Find(RegRoot::LocalMachine, kUninstallEntry);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Find("Publisher")->data, kPublisherCyrillic);
  EXPECT_EQ(entry->Find("UninstallString")->data, "D:\\Apps\\Sylv\\uninstall.exe");
}

TEST(Install, ShortcutsForProgramDesktopAndUninstaller) {
  Rig r;
  auto& m = r.m;
  auto& s = r.Ready();
  EXPECT_TRUE(InstallProduct(s, true));
  EXPECT_TRUE(s.st.InstallList.empty());
  ASSERT_EQ(m.shell.links.size(), 3u);
  const std::string startMenu = kCommonPrograms + "Sylv\\";
  const std::string program = kDest + "Sylv.exe";
  struct Expected {
    std::string path, target;
  };
  const Expected expected[] = {{startMenu + r.name + ".lnk", program},
                               {kCommonDesktop + r.name + ".lnk", program},
                               {startMenu + r.uninstallName + ".lnk", kDest + "uninstall.exe"}};
  for (size_t i = 0; i < 3; ++i) {
    const auto& link = m.shell.links[i];
    EXPECT_EQ(link.path, expected[i].path);
    EXPECT_EQ(link.target, expected[i].target);
    EXPECT_EQ(link.arguments, "");
    EXPECT_EQ(link.description, r.description);
    EXPECT_EQ(link.icon, 0);
  }
  EXPECT_TRUE(m.files.DirectoryExists(kDest));
}

TEST(Install, DesktopSwitchOffLeavesAnOldDesktopShortcut) {
  Rig r;
  auto& m = r.m;
  const std::string old = kCommonDesktop + "Sylv.lnk";
  m.files.AddFile(old, "old link");
  auto& s = r.Ready();
  EXPECT_TRUE(InstallProduct(s, false));
  EXPECT_EQ(m.shell.links.size(), 2u);
  for (const auto& link : m.shell.links) EXPECT_EQ(link.path.rfind(kCommonDesktop, 0), std::string::npos);
  EXPECT_EQ(m.files.Data(old), "old link");
}

// Earlier start-menu folders lose the product's own shortcuts (the module's
// names and the built-in ones, in either language) and go when nothing else
// is left; a file of the user's stays, and so does its folder.
TEST(Install, StartMenuFoldersOfEarlierInstallationsLoseOnlyTheProductsShortcuts) {
  for (bool russian : {false, true}) {
    SCOPED_TRACE(russian ? "Russian" : "English");
    Rig r;
    auto& m = r.m;
    m.system.lcid = russian ? 1049 : 1033;
    const std::string current = kCommonPrograms + (russian ? "Сильв" : "Sylv");
    const std::string other = kCommonPrograms + (russian ? "Sylv" : "Сильв");
    for (const std::string& folder : {kUserPrograms + "Sylv", kUserPrograms + "Сильв", other, current}) {
      m.files.AddFile(folder + "\\Sylv.lnk", "LINK C:\\Old\\Sylv.exe");
      m.files.AddFile(folder + "\\Сильв.lnk", "LINK C:\\Old\\Sylv.exe");
      m.files.AddFile(folder + "\\Uninstall the program.lnk", "LINK C:\\Old\\uninstall.exe");
      m.files.AddFile(folder + "\\Удаление программы.lnk", "LINK C:\\Old\\uninstall.exe");
    }
    // The user's own things in two of them.
    m.files.AddFile(kUserPrograms + "Сильв\\My mix.lnk", "LINK C:\\Users\\me\\mix.m3u");
    m.files.AddDir(other + "\\Extras");
    auto& s = r.Ready();
    EXPECT_TRUE(InstallProduct(s, false));
    EXPECT_FALSE(m.files.DirectoryExists(kUserPrograms + "Sylv"));
    EXPECT_EQ(m.files.ListNames(kUserPrograms + "Сильв\\*"), std::vector<std::string>{"My mix.lnk"});
    EXPECT_EQ(m.files.ListNames(other + "\\*"), std::vector<std::string>{"Extras"});
    // Only the two new shortcuts are in the product's folder.
    const std::vector<std::string> inFolder = m.files.ListNames(current + "\\*");
    EXPECT_EQ(inFolder.size(), 2u);
    EXPECT_EQ(m.shell.links.size(), 2u);
    for (const std::string& line : m.files.log) EXPECT_EQ(line.rfind("rmtree ", 0), std::string::npos) << line;
  }
}

// A shortcut is the product's in any language: by the names of every module
// in the product's language folder (a German installation's "Programm
// deinstallieren" for an English reinstallation), and by its target, the
// program or the uninstaller in this product folder or in the one the
// installation was found in. Anything else stays, and with it the folder.
TEST(Install, StartMenuFoldersLoseTheProductsShortcutsInAnyLanguage) {
  Rig r;
  auto& m = r.m;
  const std::string found = "D:\\Apps\\Sylv\\";
  m.files.AddFile(kDest + "language\\german.lng",
                  systemtest::Module("1031", "Sylv", "Naturklang", "Programm deinstallieren", "Fertig: %1"));
  const std::string current = kCommonPrograms + "Sylv\\";
  const std::string earlier = kUserPrograms + "Sylv\\";
  m.files.AddFile(current + "Sylv.lnk", "LINK " + kDest + "Sylv.exe");
  m.files.AddFile(current + "Programm deinstallieren.lnk", "LINK " + kDest + "uninstall.exe");
  m.files.AddFile(current + "Read me.txt", "the user's");
  m.files.AddFile(earlier + "PROGRAMM DEINSTALLIEREN.lnk", "LINK C:\\Old\\uninstall.exe");
  m.files.AddFile(earlier + "Naturklang.lnk", "LINK " + kDest + "sylv.exe");       // renamed, ours
  m.files.AddFile(earlier + "Alte Klaenge.lnk", "LINK " + found + "uninstall.exe");  // the earlier folder's
  m.files.AddFile(kUserPrograms + "Сильв\\Other.lnk", "LINK D:\\Other\\Sylv.exe");
  m.files.AddFile(kUserPrograms + "Сильв\\Broken.lnk", "no link");
  auto& s = r.Ready();
  s.st.InitialDestFolder = found;
  s.st.LangFileList = kLangFileList;
  EXPECT_TRUE(InstallProduct(s, false));
  EXPECT_FALSE(m.files.DirectoryExists(earlier));
  EXPECT_EQ(m.files.ListNames(current + "*"),
            (std::vector<std::string>{"Read me.txt", "Sylv.lnk", "Uninstall the program.lnk"}));
  EXPECT_EQ(m.files.Data(current + "Read me.txt"), "the user's");
  EXPECT_EQ(m.files.ListNames(kUserPrograms + "Сильв\\*"), (std::vector<std::string>{"Broken.lnk", "Other.lnk"}));
}

// A start-menu folder that is a link is neither emptied nor written into.
TEST(Install, StartMenuFoldersThatAreLinksAreLeftAlone) {
  Rig r;
  auto& m = r.m;
  const std::string current = kCommonPrograms + "Sylv";
  for (const std::string& folder : {kUserPrograms + "Sylv", kUserPrograms + "Сильв", current}) {
    m.files.AddFile(folder + "\\another product.lnk", "not ours");
    if (folder != kUserPrograms + "Сильв") m.files.Get(folder)->link = true;
  }
  auto& s = r.Ready();
  EXPECT_TRUE(InstallProduct(s, true));
  // Not the product's shortcut: it stays in the folder that is no link, too.
  EXPECT_TRUE(m.files.FileExists(kUserPrograms + "Сильв\\another product.lnk"));
  EXPECT_TRUE(m.files.FileExists(kUserPrograms + "Sylv\\another product.lnk"));
  EXPECT_TRUE(m.files.FileExists(current + "\\another product.lnk"));
  // Only the desktop shortcut is made.
  ASSERT_EQ(m.shell.links.size(), 1u);
  EXPECT_EQ(m.shell.links[0].path, kCommonDesktop + r.name + ".lnk");
  EXPECT_EQ(m.files.ListNames(current + "\\*"), std::vector<std::string>{"another product.lnk"});
}

// A link planted at a shortcut's own name in the product's start-menu
// folder (asked through the folder held for the shortcuts) is not saved
// through; the other shortcuts are made.
TEST(Install, AShortcutNameThatIsALinkIsNotSavedThrough) {
  Rig r;
  auto& m = r.m;
  const std::string startMenu = kCommonPrograms + "Sylv\\";
  m.files.AddDir(startMenu);
  auto& s = r.Ready();
  m.files.AddFile(startMenu + r.uninstallName + ".lnk", "another's file").link = true;
  EXPECT_TRUE(InstallProduct(s, true));
  ASSERT_EQ(m.shell.links.size(), 2u);
  EXPECT_EQ(m.shell.links[0].path, startMenu + r.name + ".lnk");
  EXPECT_EQ(m.shell.links[1].path, kCommonDesktop + r.name + ".lnk");
  EXPECT_EQ(m.files.Data(startMenu + r.uninstallName + ".lnk"), "another's file");
}

TEST(Install, PlantedProgramsValueDeletesNothingOutsideTheStartMenu) {
  // The user's own "Shell Folders" value points the start menu at Program
  // Files: the earlier "start-menu folder" would be the destination itself.
  Rig r;
  auto& m = r.m;
  const std::string shellFolders = kShellFoldersKeyPath;
  m.registry.PutString(RegRoot::CurrentUser, shellFolders, "Programs", "C:\\Program Files");
  m.files.AddFile(kDest + "mine.txt", "the user's own file");
  m.files.AddFile(kDest + "language\\german.lng", "a module");
  auto& s = r.Ready();
  ASSERT_EQ(s.st.OldStartMenuFolders[0], kDest);
  EXPECT_TRUE(InstallProduct(s, false));
  EXPECT_EQ(m.files.Data(kDest + "mine.txt"), "the user's own file");
  EXPECT_TRUE(m.files.FileExists(kDest + "language\\german.lng"));
  EXPECT_TRUE(m.files.FileExists(kDest + "sylv.exe"));
}

TEST(Install, ModuleTextsThatAreNoPlainNamesNameNoShortcut) {
  struct Case {
    const char* progName;
    const char* uninstall;
    const char* linkName;
    const char* uninstallLink;
  };
  const Case cases[] = {
      {"..\\StartUp\\Sylv", "..\\..\\..\\..\\..\\..\\..\\windows\\system32\\Tasks\\x", "Sylv",
       "Uninstall the program"},
      {"C:\\Windows\\Sylv", "a/b", "Sylv", "Uninstall the program"},
      {"Sylv:stream", "x\ty", "Sylv", "Uninstall the program"},
      {"Sylv Nature", "Remove Sylv", "Sylv Nature", "Remove Sylv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progName);
    Rig r;
    auto& m = r.m;
    m.files.AddFile(kDest + "language\\english.lng",
                    systemtest::Module("1033", c.progName, systemtest::kEnglishDescription, c.uninstall,
                                       "The %1 is now installed."));
    auto& s = r.Ready();
    EXPECT_TRUE(InstallProduct(s, true));
    ASSERT_EQ(m.shell.links.size(), 3u);
    EXPECT_EQ(m.shell.links[0].path, kCommonPrograms + "Sylv\\" + c.linkName + ".lnk");
    EXPECT_EQ(m.shell.links[1].path, kCommonDesktop + c.linkName + ".lnk");
    EXPECT_EQ(m.shell.links[2].path, kCommonPrograms + "Sylv\\" + c.uninstallLink + ".lnk");
    // The entry still shows the module's name: it names no file.
    EXPECT_EQ(m.registry.Find(RegRoot::LocalMachine, kUninstallEntry)->Find("DisplayName")->data, c.progName);
  }
  EXPECT_EQ(ShortcutFileName("..\\x", "Сильв"), "Сильв");
  EXPECT_EQ(ShortcutFileName(std::string(kMaxShortcutName + 1, 'a'), "Sylv"), "Sylv");
}

TEST(Install, MissingOldFoldersAreLeftAlone) {
  Rig r;
  auto& m = r.m;
  auto& s = r.Ready();
  InstallProduct(s, false);
  for (const std::string& line : m.files.log) EXPECT_EQ(line.rfind("rmdir ", 0), std::string::npos) << line;
  EXPECT_TRUE(m.files.DirectoryExists(kCommonPrograms + "Sylv"));
}

TEST(Install, EmptyBaseFoldersAreNeverTouched) {
  // A machine whose shell folders have no values: every start-menu and
  // desktop path would be relative to the current directory.
  Rig r(false);
  auto& m = r.m;
  m.registry.PutString(RegRoot::LocalMachine, kSystemKeyPath, "ProgramFilesDir", "C:\\Program Files");
  m.files.AddDir("C:\\Program Files");
  m.files.AddFile("Sylv\\mine.txt", "the user's own file");
  m.files.AddFile("Сильв\\mine.txt", "the user's own file");
  m.files.AddFile("Sylv.lnk", "the user's own link");
  auto& s = r.Ready();
  EXPECT_EQ(s.st.StartMenuFolder, "Sylv\\");
  RemoveAutoStartShortcut(s, AutoStartShortcut(s));
  EXPECT_TRUE(InstallProduct(s, true));
  EXPECT_TRUE(m.shell.links.empty());
  EXPECT_TRUE(m.files.FileExists("Sylv\\mine.txt"));
  EXPECT_TRUE(m.files.FileExists("Сильв\\mine.txt"));
  EXPECT_TRUE(m.files.FileExists("Sylv.lnk"));
  for (const std::string& line : m.files.log)
    EXPECT_TRUE(line.rfind("mkdir ", 0) != 0 || line == "mkdir C:\\Program Files\\Sylv") << line;
  // The product itself is still installed and registered.
  EXPECT_TRUE(s.st.InstallList.empty());
  EXPECT_NE(m.registry.Find(RegRoot::LocalMachine, kUninstallEntry), nullptr);
  EXPECT_TRUE(m.boxes.shown.empty());
}

TEST(Install, FailedFileListLeavesTheEntryAndAnEmptyStartMenuFolder) {
  Rig r;
  auto& m = r.m;
  const std::string startMenu = kCommonPrograms + "Sylv";
  m.files.AddFile(startMenu + "\\Sylv.lnk", "old");
  m.files.AddFile(kUserPrograms + "Сильв\\Sylv.lnk", "old");
  auto& s = r.Ready();
  s.st.InstallList.clear();  // nothing the installer can take: it answers false
  EXPECT_FALSE(InstallProduct(s, true));
  EXPECT_EQ(r.UninstallWrites().size(), 7u);
  EXPECT_TRUE(m.files.DirectoryExists(startMenu));
  EXPECT_TRUE(m.files.ListNames(startMenu + "\\*").empty());
  EXPECT_FALSE(m.files.DirectoryExists(kUserPrograms + "Сильв"));
  EXPECT_TRUE(m.shell.links.empty());
}

// The uninstall entry is the guarded block: its first refused step (the
// entry's key, or the first value) ends it without a box, logged with its
// code; the start menu, the files, the shortcuts and the settings key follow.
TEST(Install, RefusedUninstallEntryStillInstallsTheProduct) {
  for (const bool keyRefused : {true, false}) {
    SCOPED_TRACE(keyRefused ? "the key refused" : "its first value refused");
    Rig r;
    auto& m = r.m;
    const std::string earlier = kUserPrograms + "Sylv\\";
    m.files.AddFile(earlier + "Sylv.lnk", "LINK C:\\Old\\Sylv.exe");
    if (keyRefused) m.registry.Deny(RegRoot::LocalMachine, kUninstallEntry);
    auto& s = r.Ready();
    fakes::FakeLogSink sink;
    const RunLog log(&sink);
    s.log = log;
    m.registry.refuseWrites = !keyRefused;
    EXPECT_TRUE(InstallProduct(s, true));
    EXPECT_TRUE(r.UninstallWrites().empty());
    EXPECT_EQ(m.registry.Find(RegRoot::LocalMachine, kUninstallEntry) != nullptr, !keyRefused);
    ASSERT_FALSE(sink.lines.empty());
    EXPECT_EQ(sink.lines[0], "failed: HKEY_LOCAL_MACHINE\\" + kUninstallEntry +
                                 " (the uninstall entry cannot be written: system error 5)");
    EXPECT_FALSE(m.files.DirectoryExists(earlier));
    EXPECT_TRUE(s.st.InstallList.empty());
    EXPECT_EQ(m.shell.links.size(), 3u);
    EXPECT_TRUE(m.boxes.shown.empty());
    EXPECT_EQ(m.registry.OpenPath(), ".default\\software\\orvel\\sylv");
  }
}

TEST(Install, AutoStartShortcutIsRemovedAndItsAbsenceIsSilent) {
  Rig r;
  auto& m = r.m;
  m.files.AddFile(kStartup + "Sylv.lnk", "autostart");
  m.files.AddFile(kStartup + "Other.lnk", "other");
  auto& s = r.Ready();
  RemoveAutoStartShortcut(s, AutoStartShortcut(s));
  EXPECT_FALSE(m.files.FileExists(kStartup + "Sylv.lnk"));
  EXPECT_TRUE(m.files.FileExists(kStartup + "Other.lnk"));
  m.files.log.clear();
  RemoveAutoStartShortcut(s, AutoStartShortcut(s));
  for (const std::string& line : m.files.log) EXPECT_EQ(line.rfind("hold ", 0), 0u) << line;
  EXPECT_TRUE(m.boxes.shown.empty());
}

// The Startup and the desktop folder are reached only as the folders held:
// one that is a link (a user's folder swapped for a link to another) is not
// reached through. The autostart shortcut then stays, with the warning of any
// refused delete; the desktop shortcut is not saved, logged without a box;
// the start menu's shortcuts follow. An autostart shortcut that is itself a
// link goes as itself.
TEST(Install, StartupAndDesktopFoldersThatAreLinksAreNotReachedThrough) {
  for (const bool linkedFolders : {true, false}) {
    SCOPED_TRACE(linkedFolders ? "the folders are links" : "the shortcut is a link");
    Rig r;
    auto& m = r.m;
    m.files.AddFile(kStartup + "Sylv.lnk", "another's file").link = !linkedFolders;
    m.files.Get(kStartup)->link = linkedFolders;
    m.files.Get(kCommonDesktop)->link = linkedFolders;
    auto& s = r.Ready();
    fakes::FakeLogSink sink;
    const RunLog log(&sink);
    s.log = log;
    RemoveAutoStartShortcut(s, AutoStartShortcut(s));
    EXPECT_TRUE(InstallProduct(s, true));
    EXPECT_EQ(m.files.FileExists(kStartup + "Sylv.lnk").ok(), linkedFolders);
    std::vector<std::string> desktop;
    for (const auto& link : m.shell.links)
      if (link.path.rfind(kCommonDesktop, 0) == 0) desktop.push_back(link.path);
    EXPECT_EQ(desktop.size(), linkedFolders ? 0u : 1u);
    EXPECT_EQ(m.shell.links.size() - desktop.size(), 2u);
    const auto logged = [&sink](const std::string& line) {
      return std::find(sink.lines.begin(), sink.lines.end(), line) != sink.lines.end();
    };
    EXPECT_EQ(logged("failed: " + kStartup + "Sylv.lnk (delete file: system error " +
                     std::to_string(kErrorStoppedOnSymlink) + ")"),
              linkedFolders);
    EXPECT_EQ(logged("removed: " + kStartup + "Sylv.lnk"), !linkedFolders);
    EXPECT_EQ(logged("failed: " + kCommonDesktop + "Sylv.lnk (a link on the way)"), linkedFolders);
    EXPECT_EQ(m.boxes.shown.size(), linkedFolders ? 1u : 0u);
  }
}

// The autostart shortcut cannot be deleted (in use, read-only): the warning,
// and the shortcut stays.
TEST(RemoveAutoStartShortcut, FailedDeletionShowsTheWarning) {
  for (uint32_t lcid : {1033u, 1049u}) {
    FakeMachine m;
    m.files.AddFile(kStartup + "Sylv.lnk", "autostart").readOnly = true;
    m.system.lcid = lcid;
    sylv::Setup s(m.platform);
    InitSetupState(s);
    s.st.ProductName = "Sylv";
    s.st.StartupDir = kStartup;
    RemoveAutoStartShortcut(s, AutoStartShortcut(s));
    EXPECT_TRUE(m.files.FileExists(kStartup + "Sylv.lnk"));
    ASSERT_EQ(m.boxes.shown.size(), 1u);
    EXPECT_EQ(m.boxes.shown[0].text, lcid == 1049 ? "Нет доступа к системе автозапуска!"
                                                  : "Can't handle Startup System!");
    EXPECT_EQ(m.boxes.shown[0].flags, kWarningBoxFlags);
  }
}

// Only the file the installation left is started, and only by the desktop's
// shell; without one nothing is started, and a box in the run's language
// says where the program is.
TEST(Install, RunInstalledProgramStartsOnlyTheFileTheInstallationLeft) {
  const std::string noShellEn = "The installation of Sylv is complete.\r\nPlease start the program from its shortcut.";
  const std::string noShellRu =
      "Установка Сильв завершена.\r\nПожалуйста, запустите программу с помощью её ярлыка.";
  struct Case {
    const char* name;
    std::function<void(FakeMachine&, sylv::Setup&)> arrange;
    bool started;
    uint32_t lcid = 1033;
    const std::string* box = nullptr;  // the one box shown, if any
  };
  const Case cases[] = {
      {"the file as installed", [](FakeMachine&, sylv::Setup&) {}, true},
      {"replaced after the installation",
       [](FakeMachine& m, sylv::Setup&) { m.files.AddFile(kDest + "Sylv.exe", "MZ someone else's"); }, false},
      {"deleted after the installation",
       [](FakeMachine& m, sylv::Setup&) { m.files.RemoveFile(kDest + "Sylv.exe"); }, false},
      {"nothing recorded at the installation",
       [](FakeMachine&, sylv::Setup& s) { s.st.InstalledProgram.clear(); }, false},
      {"no desktop shell", [](FakeMachine& m, sylv::Setup&) { m.shell.desktopShell = false; }, false, 1033,
       &noShellEn},
      {"no desktop shell, Russian user", [](FakeMachine& m, sylv::Setup&) { m.shell.desktopShell = false; }, false,
       1049, &noShellRu},
      {"no desktop shell and another file",
       [](FakeMachine& m, sylv::Setup&) {
         m.shell.desktopShell = false;
         m.files.AddFile(kDest + "Sylv.exe", "MZ someone else's");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    auto& m = r.m;
    m.system.lcid = c.lcid;
    auto& s = r.Ready();
    m.files.AddFile(kDest + "Sylv.exe", "MZ ours");
    s.st.InstalledProgram = "MZ ours";
    c.arrange(m, s);
    RunInstalledProgram(s);
    if (c.started) {
      ASSERT_EQ(m.shell.opened.size(), 1u);
      EXPECT_EQ(m.shell.opened[0].first, kDest + "Sylv.exe");
      EXPECT_EQ(m.shell.opened[0].second, kDest);
      EXPECT_EQ(m.files.currentDir, kDest);
    } else {
      EXPECT_TRUE(m.shell.opened.empty());
    }
    if (c.box) {
      ASSERT_EQ(m.boxes.shown.size(), 1u);
      EXPECT_EQ(m.boxes.shown[0].text, *c.box);
      EXPECT_EQ(m.boxes.shown[0].flags, kInformationBoxFlags);
    } else {
      EXPECT_TRUE(m.boxes.shown.empty());
    }
  }
}

// What the installation could not do on its way is logged with its code
// and the run goes on: a product shortcut in an earlier start-menu folder
// that cannot be deleted, a module there that cannot be read for its
// shortcut names (a module that is not there is no failure), the program
// that cannot be read back (it is then never started), the product folder
// that cannot be made the current folder.
TEST(Install, FailuresOnTheWayAreLoggedWithTheirCodes) {
  Rig r;
  auto& m = r.m;
  fakes::FakeLogSink sink;
  const std::string earlier = kUserPrograms + "Sylv\\";
  m.files.AddFile(earlier + "Sylv.lnk", "LINK C:\\Old\\Sylv.exe").locked = true;
  auto& s = r.Ready();
  m.files.AddFile(kDest + "language\\german.lng", "in use").locked = true;
  s.log = RunLog(&sink);
  s.st.LangFileList = kLangFileList;
  const std::string program = MakeProductLayout(s.st, kDest).mainProgram;
  m.system.onSleep = [&](uint32_t) {
    if (FakeFiles::Node* n = m.files.Get(program)) n->locked = true;
  };
  EXPECT_TRUE(InstallProduct(s, false));
  auto logged = [&](const std::string& line) {
    return std::find(sink.lines.begin(), sink.lines.end(), line) != sink.lines.end();
  };
  EXPECT_TRUE(logged("failed: " + earlier + "Sylv.lnk (delete shortcut: system error 32)"));
  EXPECT_TRUE(logged("failed: " + kDest + "language\\german.lng (system error 32)"));
  EXPECT_TRUE(logged("failed: " + program + " (system error 32)"));
  for (const std::string& line : sink.lines) EXPECT_EQ(line.find("russian.lng ("), std::string::npos) << line;
  EXPECT_TRUE(s.st.InstalledProgram.empty());
  EXPECT_TRUE(m.files.FileExists(earlier + "Sylv.lnk"));

  m.files.Get(program)->locked = false;
  s.st.InstalledProgram = m.files.Data(program);
  m.files.failLook.insert(kDest);
  RunInstalledProgram(s);
  EXPECT_TRUE(logged("failed: " + kDest + " (system error 5)"));
  EXPECT_EQ(m.shell.opened.size(), 1u);  // started all the same, in its own folder
}

TEST(Install, WholeRunRegistersInstallsLinksReportsAndStarts) {
  FakeMachine m;
  m.StandardMachine();
  systemtest::AddPayload(m);
  m.files.AddFile(kStartup + "Sylv.lnk", "autostart");
  m.registry.PutString(RegRoot::CurrentUser, "Software\\Orvel\\Sylv", "Volume", "7");
  m.registry.PutString(RegRoot::CurrentUser, "Software\\Orvel\\Sylv", "AutoStart", "1");
  m.wizard.script = [](sylv::Setup& setup) {
    setup.st.WizardAccepted = true;
    setup.st.DesktopIconChecked = true;
    setup.st.RunChecked = true;
  };
  auto& s = m.Start();
  RunSetup(s);

  EXPECT_FALSE(m.files.FileExists(kStartup + "Sylv.lnk"));
  auto* entry = m.registry.Find(RegRoot::LocalMachine, kUninstallEntry);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->values.size(), 7u);
  EXPECT_EQ(entry->Find("DisplayName")->data, "Sylv");
  for (const PayloadFile& f : kPayloadCatalogue)
    EXPECT_TRUE(m.files.FileExists(kDest + f.target)) << f.entry;
  auto* settings = m.registry.Find(RegRoot::Users, ".DEFAULT\\Software\\Orvel\\Sylv");
  ASSERT_NE(settings, nullptr);
  EXPECT_NE(settings->Find("Volume"), nullptr);
  EXPECT_EQ(settings->Find("AutoStart"), nullptr);

  const std::string startMenu = kCommonPrograms + "Sylv\\";
  ASSERT_EQ(m.shell.links.size(), 3u);
  EXPECT_EQ(m.shell.links[0].path, startMenu + "Sylv.lnk");
  EXPECT_EQ(m.shell.links[1].path, kCommonDesktop + "Sylv.lnk");
  EXPECT_EQ(m.shell.links[2].path, startMenu + "Uninstall the program.lnk");
  EXPECT_EQ(m.shell.links[0].description, systemtest::kEnglishDescription);

  ASSERT_EQ(m.boxes.shown.size(), 1u);
  EXPECT_EQ(m.boxes.shown[0].text,
            "The Sylv 2.6.9a.119\r\nNature sounds on your desktop is now installed.");
  EXPECT_EQ(m.boxes.shown[0].flags, 0x00042040u);
  ASSERT_EQ(m.shell.opened.size(), 1u);
  EXPECT_EQ(m.shell.opened[0].first, kDest + "Sylv.exe");
}

TEST(Install, FailedFilesMakeAnIncompleteReportAndNothingIsStarted) {
  for (uint32_t lcid : {1033u, 1049u}) {
    SCOPED_TRACE(lcid);
    FakeMachine m;
    m.StandardMachine();
    m.system.lcid = lcid;
    systemtest::AddPayload(m);
    m.files.failWrite.insert(fakes::Lower(kDest + "sydb.3bs"));
    m.files.failWrite.insert(fakes::Lower(kDest + "symn.3bs"));
    m.wizard.script = [](sylv::Setup& setup) {
      setup.st.WizardAccepted = true;
      setup.st.RunChecked = true;
    };
    auto& s = m.Start();
    RunSetup(s);
    EXPECT_EQ(s.st.FailedFiles, (std::vector<std::string>{kDest + "sydb.3bs", kDest + "symn.3bs"}));
    ASSERT_EQ(m.boxes.shown.size(), 3u);  // two "Can't install", then the report
    const BoxRequest& report = m.boxes.shown[2];
    EXPECT_EQ(report.flags, kErrorBoxFlags);
    EXPECT_EQ(report.text, IncompleteReportText(s.st, lcid == 1049));
    EXPECT_NE(report.text.find("2\r\n" + kDest + "sydb.3bs\r\n" + kDest + "symn.3bs\r\n"), std::string::npos);
    for (const BoxRequest& box : m.boxes.shown) EXPECT_EQ(box.text.find("is now installed"), std::string::npos);
    EXPECT_TRUE(m.shell.opened.empty());
    EXPECT_TRUE(m.shell.refused.empty());  // not even tried
  }
}

}  // namespace
}  // namespace sylv
