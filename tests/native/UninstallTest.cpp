// The uninstaller on the fakes: a whole installation by the setup's own run,
// then the uninstaller, with the layouts a user's machine may have.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "install/InstallPlan.h"
#include "install/Payload.h"
#include "install/ProductLayout.h"
#include "lang/Language.h"
#include "platform/SafePaths.h"
#include "state/InstallLists.h"
#include "state/Product.h"
#include "setup/SetupRun.h"
#include "system/Registration.h"
#include "system/SystemFolders.h"
#include "tests/native/SystemTestSupport.h"
#include "ui/WizardRules.h"
#include "uninstall/Uninstall.h"

namespace {

using namespace sylv;
using fakes::FakeMachine;
namespace un = sylv::uninstall;

const std::string kDest = "C:\\Program Files\\Sylv\\";
const std::string kProgram = kDest + "uninstall.exe";
const std::string kCommonPrograms = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\";
const std::string kPrograms = "C:\\Users\\me\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\";
const std::string kCommonDesktop = "C:\\Users\\Public\\Desktop\\";
const std::string kDesktop = "C:\\Users\\me\\Desktop\\";
const std::string kStartup = kPrograms + "Startup\\";
const std::string kEntry = std::string(kUninstallKeyPath) + kProductName;
const std::string kSettings = std::string(kDefaultUserPrefix) + kMakerKeyPath + kProductName;

const std::string kEnglishTexts =
    "\r\n[UninstWarn]\r\nRemove %1 and all its settings from the computer?\r\n\r\n"
    "[UninstDone]\r\n%1 has been removed from the computer.\r\n";
const std::string kRussianTexts =
    "\r\n[UninstWarn]\r\nУдалить %1 и все его настройки с компьютера?\r\n\r\n"
    "[UninstDone]\r\n%1 удалён с компьютера.\r\n";

class FakeRemoval : public un::IRemoval {
 public:
  explicit FakeRemoval(FakeMachine& m) : m_(m) {}
  Status DeleteKeyTree(RegRoot root, const std::string& path) override {
    if (denyDelete) return Status::Failed(kErrorAccessDenied);
    m_.registry.EraseKey(root, path, false);
    return m_.registry.Find(root, path) == nullptr ? Status::Ok() : Status::Failed(kErrorAccessDenied);
  }
  Status DeleteKeyIfEmpty(RegRoot root, const std::string& path) override {
    if (!m_.registry.Find(root, path)) return Status::Failed(kErrorFileNotFound);
    return m_.registry.EraseKey(root, path, true) ? Status::Ok() : Status::Failed(kErrorKeyHasChildren);
  }
  Status OnlyAdministratorsCanChange(const std::string& folder, bool& only) override {
    only = false;
    if (rightsUnreadable) return Status::Failed("read rights", kErrorAccessDenied);
    bool open = false;
    m_.files.OthersMayWrite(folder, open);
    only = !open;
    return Status::Ok();
  }
  // A file in use (locked) is held by another program.
  Status DeletableOnceEnded(const std::string& file) override {
    const auto* node = m_.files.Get(file);
    return node && node->locked ? Status::Failed(kErrorSharingViolation) : Status::Ok();
  }
  // No folder's rights can be read.
  bool rightsUnreadable = false;

  bool denyDelete = false;

 private:
  FakeMachine& m_;
};

// Makes the entry at `path` a link (a junction when it is a folder).
void MakeLink(FakeMachine& m, const std::string& path) {
  ASSERT_NE(m.files.Get(path), nullptr) << path;
  m.files.Get(path)->link = true;
}

// Files, folders, keys and values of the fake machine.
std::set<std::string> Picture(FakeMachine& m) {
  std::set<std::string> all;
  for (const std::string& p : m.files.AllPaths()) all.insert("file " + fakes::Lower(p));
  for (const std::string& line : m.registry.Dump()) all.insert("reg " + line);
  return all;
}

std::vector<std::string> Difference(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::vector<std::string> d;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(d));
  return d;
}

struct Rig {
  FakeMachine m;
  FakeRemoval removal{m};
  un::MutableBoxes boxes{m.boxes};
  Platform platform{m.registry, m.files, m.resources, boxes, m.shell, m.system, m.progress, m.wizard};
  std::unique_ptr<Setup> setup;
  un::Whereabouts where = Where(kProgram);

  explicit Rig(uint32_t lcid = 1033) {
    m.system.lcid = lcid;
    m.StandardMachine();
    m.files.AddDir("C:\\Windows\\system32");
    m.files.AddDir("C:\\Users\\me\\AppData\\Local\\Temp");
    // Keys every Windows has.
    m.registry.At(RegRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    m.registry.At(RegRoot::Users, ".DEFAULT\\Software");
  }

  static un::Whereabouts Where(const std::string& program) {
    un::Whereabouts w;
    w.program = program;
    w.folder = FolderOf(program);
    w.windowsFolder = "C:\\Windows";
    w.systemFolders = {"C:\\Windows\\system32", "C:\\Users\\me\\AppData\\Local\\Temp\\", "C:\\Users\\me",
                       "C:\\Program Files", "C:\\Users\\Public"};
    return w;
  }

  // An installation as the setup's own run leaves it, with a desktop
  // shortcut; the modules carry the uninstaller's texts.
  // `chosen`: an unattended run into that folder (/S /D=), else the wizard's.
  void Install(const std::string& chosen = "", fakes::FakeLogSink* sink = nullptr) {
    systemtest::AddPayload(m);
    m.resources.Add("LNG", "ENGLISH", systemtest::EnglishModule() + kEnglishTexts);
    m.resources.Add("LNG", "RUSSIAN", systemtest::RussianModule() + kRussianTexts);
    systemtest::AddDigestTable(m);
    m.wizard.script = [this](Setup& s) {
      s.st.WizardAccepted = wizardFolder.empty() || AcceptDestFolder(s, wizardFolder) == FolderVerdict::Accepted;
      s.st.DesktopIconChecked = true;
    };
    Setup s(m.platform);
    if (sink) s.log = RunLog(sink);
    InitSetupState(s);
    if (!chosen.empty()) {
      s.st.Silent = true;
      s.st.ChosenFolder = chosen;
    }
    RunSetup(s);
    ReleaseSetupState(s);
    m.boxes.shown.clear();
  }

  un::Outcome Run(const std::function<void(Setup&)>& prepare = nullptr) {
    setup = std::make_unique<Setup>(platform);
    InitSetupState(*setup);
    if (prepare) prepare(*setup);
    madeLeft.clear();
    const un::Outcome outcome = un::RunUninstall(*setup, removal, boxes, where, &madeLeft);
    ReleaseSetupState(*setup);
    return outcome;
  }
  std::vector<std::string> madeLeft;  // the folders handed to the uninstaller's copy
  std::string wizardFolder;           // typed into the wizard; empty: the proposed one
};

// ---------------------------------------------------------------- round trip

struct RoundTripCase {
  const char* name;
  uint32_t lcid;
  const char* question;
  const char* done;
  uint16_t languageId;
  const char* startMenu;  // the folder the setup made
};

class UninstallRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(UninstallRoundTrip, LeavesOnlyItsOwnFileForItsCopyToRemove) {
  const RoundTripCase& c = GetParam();
  Rig r(c.lcid);
  const auto before = Picture(r.m);
  r.Install();
  ASSERT_TRUE(r.m.files.DirectoryExists(kCommonPrograms + c.startMenu));
  ASSERT_TRUE(r.m.files.FileExists(kCommonDesktop + c.startMenu + ".lnk"));
  ASSERT_NE(r.m.registry.Find(RegRoot::LocalMachine, kEntry), nullptr);

  EXPECT_EQ(r.Run(), un::Outcome::Removed);

  // All that is left is the uninstaller's own file in its folder.
  const auto after = Picture(r.m);
  EXPECT_EQ(Difference(after, before),
            (std::vector<std::string>{"file " + fakes::Lower(kDest), "file " + fakes::Lower(kProgram)}));
  EXPECT_TRUE(Difference(before, after).empty());

  ASSERT_EQ(r.m.boxes.shown.size(), 2u);
  const BoxRequest& question = r.m.boxes.shown[0];
  EXPECT_EQ(question.text, c.question);
  EXPECT_EQ(question.flags, 0x00042024u);
  EXPECT_TRUE(question.withLanguage);
  EXPECT_EQ(question.languageId, c.languageId);
  EXPECT_EQ(question.code, TextCode::Ansi);
  const BoxRequest& done = r.m.boxes.shown[1];
  EXPECT_EQ(done.text, c.done);
  EXPECT_EQ(done.flags, 0x00042040u);
  EXPECT_EQ(done.languageId, c.languageId);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, UninstallRoundTrip,
    ::testing::Values(
        RoundTripCase{"English", 1033, "Remove Sylv and all its settings from the computer?",
                      "Sylv has been removed from the computer.", 1033, "Sylv"},
        RoundTripCase{"Russian", 1049, "Удалить Сильв и все его настройки с компьютера?",
                      "Сильв удалён с компьютера.", 1049, "Сильв"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Uninstall, NoRemovesNothingAndCreatesNoKey) {
  Rig r;
  r.Install();
  r.m.registry.EraseKey(RegRoot::Users, ".DEFAULT\\Software\\Orvel", false);
  const auto installed = Picture(r.m);
  r.m.boxes.answers = {kIdNo};
  EXPECT_EQ(r.Run(), un::Outcome::Declined);
  EXPECT_EQ(Picture(r.m), installed);
  EXPECT_EQ(r.m.boxes.shown.size(), 1u);
}

// /S: no question and no box; every step in the log, and the exit code.
// One silent removal on the rig, its log kept.
struct SilentRun {
  explicit SilentRun(Rig& r)
      : log(&sink), logged(nullptr, log), boxes(logged),
        platform{r.m.registry, r.m.files, r.m.resources, boxes, r.m.shell, r.m.system, r.m.progress, r.m.wizard},
        s(platform) {
    s.log = log;
    InitSetupState(s);
    s.st.Silent = true;
    outcome = un::RunUninstall(s, r.removal, boxes, r.where);
  }
  fakes::FakeLogSink sink;
  const RunLog log;
  LoggedBoxes logged;
  un::MutableBoxes boxes;
  Platform platform;
  sylv::Setup s;
  un::Outcome outcome = un::Outcome::Refused;
};

TEST(Uninstall, SilentRemovesWithoutAskingAndLogsEachStep) {
  for (bool locked : {false, true}) {
    Rig r;
    r.Install();
    if (locked) r.m.files.Get(kDest + "syac.3bs")->locked = true;
    SilentRun run(r);
    fakes::FakeLogSink& sink = run.sink;
    sylv::Setup& s = run.s;
    EXPECT_EQ(run.outcome, un::Outcome::Removed);
    EXPECT_EQ(s.st.Result, locked ? kExitIncomplete : kExitSuccess);
    EXPECT_TRUE(r.m.boxes.shown.empty());
    EXPECT_FALSE(r.m.files.FileExists(kDest + "sylv.exe"));
    const auto has = [&sink](const std::string& line) {
      return std::find(sink.lines.begin(), sink.lines.end(), line) != sink.lines.end();
    };
    EXPECT_TRUE(has("step: removal asked for by the administrator (/S)"));
    EXPECT_TRUE(has("removed: " + kDest + "sylv.exe"));
    EXPECT_TRUE(has("removed: " + kDest + "language\\english.lng"));
    EXPECT_EQ(has("failed: " + kDest + "syac.3bs (delete file: system error 32)"), locked);
    for (const std::string& line : sink.lines) EXPECT_NE(line.rfind("question:", 0), 0u) << line;
    EXPECT_EQ(sink.lines.back(), locked ? "result: 4 (incomplete)" : "result: 0 (success)");
  }
}

// A step that fails is logged in one shape by either program, the one
// executor's (LogStep): "failed: <path> (<operation>: system error <code>)";
// a product shortcut in a start-menu folder that is in use gives the same
// line whether the setup or the uninstaller clears the folder.
TEST(Uninstall, AFailedStepIsLoggedInOneShapeByEitherProgram) {
  struct Case {
    const char* name;
    bool setup;  // the setup's run, else the uninstaller's after an installation
    std::string inUse;
    std::string line;
  };
  const std::string menu = kCommonPrograms + "Sylv\\", earlierMenu = kPrograms + "Sylv\\";
  const Case cases[] = {
      {"setup: an earlier start-menu folder's shortcut", true, earlierMenu + "Sylv.lnk",
       "failed: " + earlierMenu + "Sylv.lnk (delete shortcut: system error 32)"},
      {"uninstaller: its start-menu folder's shortcut", false, menu + "Sylv.lnk",
       "failed: " + menu + "Sylv.lnk (delete shortcut: system error 32)"},
      {"setup: the autostart shortcut", true, kStartup + "Sylv.lnk",
       "failed: " + kStartup + "Sylv.lnk (delete file: system error 32)"},
      {"uninstaller: a bank", false, kDest + "syac.3bs", "failed: " + kDest + "syac.3bs (delete file: system error 32)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    fakes::FakeLogSink sink;
    std::vector<std::string> lines;
    if (c.setup) {
      r.m.files.AddFile(c.inUse, "LINK " + kDest + "Sylv.exe").locked = true;
      r.Install("", &sink);
      lines = sink.lines;
    } else {
      r.Install();
      r.m.files.Get(c.inUse)->locked = true;
      SilentRun run(r);
      lines = run.sink.lines;
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << ::testing::PrintToString(lines);
    EXPECT_TRUE(r.m.files.FileExists(c.inUse));
  }
}

// Every file of the product folders is deleted through the folder the run
// holds: its hold comes before its first deletion, and the folder goes only
// once the run has let go of it.
TEST(Uninstall, FilesGoThroughTheFoldersTheRunHolds) {
  Rig r;
  r.Install();
  r.m.files.log.clear();
  SilentRun run(r);
  EXPECT_EQ(run.s.st.Result, kExitSuccess);
  std::vector<std::string> held;
  int deleted = 0;
  for (const std::string& line : r.m.files.log) {
    if (line.rfind("hold ", 0) == 0) held.push_back(fakes::Lower(line.substr(5)) + "\\");
    if (line.rfind("delete ", 0) != 0 || line.find(kDest) != 7) continue;
    ++deleted;
    const std::string folder = fakes::Lower(FolderOf(line.substr(7)));
    EXPECT_NE(std::find(held.begin(), held.end(), folder), held.end()) << line;
  }
  EXPECT_GT(deleted, 20);
  EXPECT_FALSE(r.m.files.DirectoryExists(kDest + "language"));
}

// A start-menu folder that is a link is not emptied (that would empty what it
// leads to): it stays, is named and logged, and the run ends as incomplete.
TEST(Uninstall, AStartMenuFolderThatIsALinkStaysWithWhatItLeadsTo) {
  for (const std::string& folder : {kPrograms + "Sylv", kCommonPrograms + "Sylv"}) {
    SCOPED_TRACE(folder);
    Rig r;
    r.Install();
    r.m.files.AddFile(folder + "\\another product.lnk", "not ours");
    r.m.files.AddFile(folder + "\\Sylv.lnk", "LINK " + kDest + "Sylv.exe");
    MakeLink(r.m, folder);
    SilentRun run(r);
    fakes::FakeLogSink& sink = run.sink;
    sylv::Setup& s = run.s;
    EXPECT_EQ(run.outcome, un::Outcome::Removed);
    EXPECT_EQ(s.st.Result, kExitIncomplete);
    EXPECT_TRUE(r.m.files.FileExists(folder + "\\another product.lnk"));
    // Nothing in it is touched, not even a shortcut of the product's name.
    EXPECT_TRUE(r.m.files.FileExists(folder + "\\Sylv.lnk"));
    EXPECT_NE(std::find(sink.lines.begin(), sink.lines.end(),
                        "failed: " + folder + "\\ (remove folder: system error 681)"),
              sink.lines.end());
    EXPECT_FALSE(r.m.files.FileExists(kDest + "sylv.exe"));
  }
}

TEST(Uninstall, ARunningProgramIsAskedToQuitAfterTheQuestionAndBeforeAnythingGoes) {
  Rig r;
  r.Install();
  r.m.system.mappingExists = true;
  r.m.system.windowExists = true;
  bool programThereWhileWaiting = false;
  size_t boxesWhileWaiting = 0;
  r.m.system.onSleep = [&](uint32_t) {
    programThereWhileWaiting = r.m.files.FileExists(kDest + "sylv.exe").ok();
    boxesWhileWaiting = r.m.boxes.shown.size();
  };
  r.m.system.log.clear();
  EXPECT_EQ(r.Run(), un::Outcome::Removed);
  EXPECT_EQ(r.m.system.log,
            (std::vector<std::string>{"claim", "probe sylv_memfile 64", "quit TSylvMainForm", "sleep 512"}));
  EXPECT_TRUE(programThereWhileWaiting);
  EXPECT_EQ(boxesWhileWaiting, 1u);  // the question
  EXPECT_FALSE(r.m.files.FileExists(kDest + "sylv.exe"));
}

// ---------------------------------------------------------------- the layout table

// One row of the product's layout: where it lies, the step the uninstaller
// plans for it, whether the setup leaves it there, and whether the removal
// takes it away (the uninstaller's own file and its folder go only when it
// has ended, by its copy).
struct LayoutRow {
  std::string path;
  StepKind kind;
  RegRoot root;
  bool madeBySetup;
  bool removed;
};

struct LayoutTableCase {
  const char* name;
  uint32_t lcid;
  std::string startMenu;  // the start-menu folder's name
  std::string desktop;    // the desktop shortcut's name
};

void PrintTo(const LayoutTableCase& c, std::ostream* os) { *os << c.name; }

// The rows as a user's machine has them, written out: the catalogue's files
// with their targets, the folders, the shortcuts, the keys.
std::vector<LayoutRow> ExpectedLayout(const LayoutTableCase& c) {
  using K = StepKind;
  const auto file = [](const std::string& target, bool removed = true) {
    return LayoutRow{kDest + target, K::RemoveFile, RegRoot::LocalMachine, true, removed};
  };
  std::vector<LayoutRow> rows;
  for (const char* target :
       {"language\\!codes.lng", "language\\polish.lng", "language\\ukrainian.lng", "language\\english.lng",
        "language\\italian.lng", "language\\german.lng", "language\\russian.lng", "language\\belarussian.lng",
        "language\\bulgarian.lng"})
    rows.push_back(file(target));
  rows.push_back(file("uninstall.exe", false));
  for (const char* target : {"soundon.exe", "sysrvc.exe", "sylv.exe", "syac.3bs", "sycu.3bs", "syda.3bs",
                             "sydb.3bs", "sydc.3bs", "sydf.3bs", "syef.3bs", "syes.3bs", "syfw.3bs",
                             "symd.3bs", "symn.3bs", "syna.3bs", "synb.3bs", "synw.3bs", "sylv.3bs",
                             "syrs.3bs"})
    rows.push_back(file(target));
  rows.push_back({kDest + "language\\", K::RemoveFolder, RegRoot::LocalMachine, true, true});
  rows.push_back({kCommonPrograms + c.startMenu + "\\", K::ClearStartMenuFolder, RegRoot::LocalMachine, true, true});
  rows.push_back({kCommonDesktop + c.desktop + ".lnk", K::RemoveShortcut, RegRoot::LocalMachine, true, true});
  // The setup only ever takes the autostart shortcut away.
  rows.push_back({kStartup + "Sylv.lnk", K::RemoveShortcut, RegRoot::LocalMachine, false, true});
  rows.push_back({kEntry, K::RemoveEntry, RegRoot::LocalMachine, true, true});
  rows.push_back({kSettings, K::RemoveSettingsKey, RegRoot::Users, true, true});
  rows.push_back({kDest, K::RemoveFolder, RegRoot::LocalMachine, true, false});
  return rows;
}

bool Exists(FakeMachine& m, const LayoutRow& row) {
  switch (row.kind) {
    case StepKind::RemoveEntry:
    case StepKind::RemoveSettingsKey:
      return m.registry.Find(row.root, row.path) != nullptr;
    case StepKind::RemoveFolder:
    case StepKind::ClearStartMenuFolder:
      return m.files.DirectoryExists(row.path).ok();
    default:
      return m.files.FileExists(row.path).ok();
  }
}

class LayoutTable : public ::testing::TestWithParam<LayoutTableCase> {};

// The setup lays the product down and the uninstaller plans and carries out
// its removal from the one layout: every row is where the setup put it, the
// plan has a step of the row's kind for it, and the removal takes it away.
TEST_P(LayoutTable, TheSetupAndTheUninstallerAgreeOnEveryRow) {
  const LayoutTableCase& c = GetParam();
  const std::vector<LayoutRow> rows = ExpectedLayout(c);
  Rig r(c.lcid);
  r.Install();

  std::vector<PlanStep> plan;
  ProductLayout layout;
  {
    sylv::Setup s(r.platform);
    InitSetupState(s);
    FillProductIdentity(s.st);
    ASSERT_TRUE(ReadSystemFolders(s));
    layout = MakeProductLayout(s.st, kDest);
    un::Whereabouts where = r.where;
    where.programsFolders = ShellProgramsFolders(s);
    plan = un::PlanRemoval(s.st, where, {c.desktop, kProductName, kRussianProgName});
    for (const PlanStep& step : plan) EXPECT_TRUE(un::StepAllowed(s.st, where, step)) << step.path;
    ReleaseSetupState(s);
  }

  // The layout's files are the table's, in the lists' order and form.
  std::vector<std::string> targets;
  for (const LayoutFile& f : layout.files) targets.push_back(f.target);
  std::vector<std::string> expectedTargets;
  for (const LayoutRow& row : rows)
    if (row.kind == StepKind::RemoveFile) expectedTargets.push_back(row.path);
  EXPECT_EQ(targets, expectedTargets);
  EXPECT_EQ(InstallListOf(layout.files), std::string(kLangFileList) + kMainFileList);
  EXPECT_EQ(layout.mainProgram, kDest + "Sylv.exe");
  EXPECT_EQ(layout.uninstaller, kProgram);

  const auto planned = [&plan](const LayoutRow& row) {
    for (const PlanStep& step : plan)
      if (step.kind == row.kind && step.root == row.root && EqualIgnoringAsciiCase(step.path, row.path)) return true;
    return false;
  };
  for (const LayoutRow& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(Exists(r.m, row), row.madeBySetup);
    // The uninstaller's own file is no step: it goes when the run has ended.
    EXPECT_EQ(planned(row), row.path != kProgram);
    if (row.kind == StepKind::RemoveFile) {
      EXPECT_FALSE(r.m.files.FileExists(row.path + "0"));
      EXPECT_TRUE(planned({row.path + "0", row.kind, row.root, false, true})) << "its staging copy";
    }
  }
  // The main program is the last file, then the product folder.
  ASSERT_GE(plan.size(), 2u);
  EXPECT_EQ(plan[plan.size() - 2].path, kDest + "sylv.exe");
  EXPECT_EQ(plan.back().path, kDest);

  r.m.files.AddFile(kStartup + "Sylv.lnk", "LINK " + kDest + "Sylv.exe");
  EXPECT_EQ(r.Run(), un::Outcome::Removed);
  EXPECT_EQ(r.setup->st.Result, kExitSuccess);
  for (const LayoutRow& row : rows) EXPECT_EQ(Exists(r.m, row), !row.removed) << row.path;
}

// A row of the machine as both plans name it: a file, a folder, a shortcut
// or a registry key. A shortcut in the product's start-menu folder is that
// folder's row: the removal takes the folder with the product's shortcuts.
// The installation's steps, by the rows they lay down:
std::string RowLaidDown(const PlanStep& step) {
  std::string folder = step.path;
  EnsureTrailingBackslash(folder);
  switch (step.kind) {
    case StepKind::WriteFile: return "file " + fakes::Lower(step.path);
    case StepKind::MakeFolder: return "folder " + fakes::Lower(folder);
    case StepKind::CreateShortcut:
      if (step.group == StepGroup::StartMenu) return "folder " + fakes::Lower(FolderOf(step.path));
      return "shortcut " + fakes::Lower(step.path);
    case StepKind::OpenEntry:
    case StepKind::WriteValue: return "entry " + fakes::Lower(step.path);
    case StepKind::OpenSettingsKey:
      return "settings " + std::to_string(static_cast<int>(step.root)) + " " + fakes::Lower(step.path);
    case StepKind::RecordMadeFolders: return "record " + fakes::Lower(step.path);
    default: break;  // a list's first step heads its files; the others take away, they lay nothing down
  }
  return std::string();
}

// The removal's steps, by the rows they take away:
std::string RowTakenAway(const PlanStep& step) {
  std::string folder = step.path;
  EnsureTrailingBackslash(folder);
  switch (step.kind) {
    case StepKind::RemoveFile: return "file " + fakes::Lower(step.path);
    case StepKind::RemoveFolder:
    case StepKind::ClearStartMenuFolder:
    case StepKind::RemoveMadeFolder: return "folder " + fakes::Lower(folder);
    case StepKind::RemoveShortcut: return "shortcut " + fakes::Lower(step.path);
    case StepKind::RemoveEntry: return "entry " + fakes::Lower(step.path);
    case StepKind::RemoveSettingsKey:
      return "settings " + std::to_string(static_cast<int>(step.root)) + " " + fakes::Lower(step.path);
    case StepKind::RemoveMadeFoldersRecord: return "record " + fakes::Lower(step.path);
    default: break;
  }
  return std::string();
}

// The installation plan of a default installation (the proposed folder, made
// by the run; the desktop shortcut) against the removal plan: every row the
// installation lays down is one the removal takes away, and the removal takes
// away nothing else but the rows that may be there from elsewhere, each named
// below with why. The installation's rows are what the setup's own run left.
TEST_P(LayoutTable, TheRemovalTakesAwayEveryRowTheInstallationLaysDownAndNoOther) {
  const LayoutTableCase& c = GetParam();
  Rig r(c.lcid);
  const std::set<std::string> before = Picture(r.m);
  r.Install();
  std::vector<std::string> laidDown = Difference(Picture(r.m), before);

  std::vector<PlanStep> install;
  std::vector<PlanStep> removal;
  ProductLayout layout;
  {
    sylv::Setup s(r.platform);
    InitSetupState(s);
    FillProductIdentity(s.st);
    ASSERT_TRUE(ReadSystemFolders(s));
    ASSERT_EQ(s.st.DestFolder, kDest);
    ASSERT_TRUE(LoadLanguageModules(s));
    const std::string programName = LangText(s, "progname");
    layout = MakeProductLayout(s.st, kDest);
    InstallRun run;
    run.madeFolders = {kDest};
    run.preparedList = s.st.LangFileList;
    run.list = kMainFileList;
    run.desktopShortcut = true;
    run.shortcutNames = ProductShortcutNames(s);
    run.entryValues = UninstallEntryValues(s.st, layout, programName, "20261213");
    install = PlanInstallation(s.st, layout, run);
    un::Whereabouts where = r.where;
    where.programsFolders = ShellProgramsFolders(s);
    where.madeFolders = ReadMadeFolders(s);
    removal = un::PlanRemoval(s.st, where, DesktopShortcutNames(programName));
    ReleaseSetupState(s);
  }

  std::set<std::string> installRows, removalRows;
  std::map<std::string, std::string> mayBeThere;  // row: why the removal looks for it
  for (const PlanStep& step : install) {
    const std::string row = RowLaidDown(step);
    if (!row.empty()) installRows.insert(row);
    if (step.kind == StepKind::WriteFile)
      mayBeThere["file " + fakes::Lower(StagingPath(step.path))] = "a staging copy a replacement cut short left";
    if (step.kind == StepKind::ClearStartMenuFolder && !IsSameFolder(step.path, layout.startMenuFolder))
      mayBeThere["folder " + fakes::Lower(step.path)] = "an earlier installation's start-menu folder";
    if (step.kind == StepKind::RemoveAutostart)
      mayBeThere["shortcut " + fakes::Lower(step.path)] = "the program's own autostart shortcut";
  }
  for (const std::string& desktop : layout.desktopFolders)
    for (const std::string& name : DesktopShortcutNames(c.desktop))
      if (desktop != layout.desktopFolder || name != c.desktop)
        mayBeThere["shortcut " + fakes::Lower(desktop + name + ".lnk")] = "a desktop shortcut of another name or folder";
  for (const PlanStep& step : removal) {
    EXPECT_EQ(step.part, PlanPart::Removal) << step.path;
    removalRows.insert(RowTakenAway(step));
  }

  // The uninstaller's own file is no step of the removal: its copy deletes
  // it once it has ended.
  const std::vector<std::string> notTaken = Difference(installRows, removalRows);
  EXPECT_EQ(notTaken, std::vector<std::string>{"file " + fakes::Lower(kProgram)});
  std::vector<std::string> unexpected;
  for (const std::string& row : Difference(removalRows, installRows))
    if (!mayBeThere.erase(row)) unexpected.push_back(row);
  EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
  // Every "may be there" row is one the removal really looks for.
  for (const auto& [row, why] : mayBeThere) ADD_FAILURE() << row << " (" << why << ") is not in the removal plan";

  // The plan is what the run did: each file, folder and shortcut it names is
  // on the machine, and nothing else was made there (keys are not counted:
  // the maker's keys above them come with them).
  std::vector<std::string> madePaths;
  for (const std::string& line : laidDown)
    if (line.rfind("file ", 0) == 0) madePaths.push_back(line.substr(5));
  std::set<std::string> plannedPaths;
  for (const PlanStep& step : install) {
    const std::string row = RowLaidDown(step);
    if (row.rfind("file ", 0) == 0 || row.rfind("folder ", 0) == 0 || row.rfind("shortcut ", 0) == 0)
      plannedPaths.insert(step.kind == StepKind::MakeFolder ? row.substr(7) : fakes::Lower(step.path));
  }
  EXPECT_EQ(madePaths, std::vector<std::string>(plannedPaths.begin(), plannedPaths.end()));
  for (const PlanStep& step : install) {
    const bool key = step.kind == StepKind::OpenEntry || step.kind == StepKind::OpenSettingsKey ||
                     step.kind == StepKind::RecordMadeFolders;
    if (key) {
      EXPECT_NE(r.m.registry.Find(step.root, step.path), nullptr) << step.path;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Users, LayoutTable,
                         ::testing::Values(LayoutTableCase{"English", 1033, "Sylv", "Sylv"},
                                           LayoutTableCase{"Russian", 1049, "Сильв", "Сильв"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- layouts

struct LayoutCase {
  const char* name;
  std::function<void(FakeMachine&)> arrange;
  std::vector<std::string> survivors;  // files and folders that must still be there
  std::vector<std::string> named;      // what the final box lists as left behind
  std::vector<std::pair<RegRoot, std::string>> keysLeft;
  std::vector<std::pair<RegRoot, std::string>> keysGone;
};

const std::string kUserFile = kDest + "my notes.txt";

// The files an installation leaves in the product folder, in the order the
// uninstaller takes them (its own file aside).
std::vector<std::string> InstalledFiles(bool modulesOnly) {
  std::vector<std::string> files;
  for (const PayloadFile& f : kPayloadCatalogue)
    if ((!modulesOnly || EntryResourceType(f.entry) == "lng") && kDest + f.target != kProgram)
      files.push_back(kDest + f.target);
  return files;
}

// The same in the order the uninstaller takes them: the main program last.
std::vector<std::string> InRemovalOrder(std::vector<std::string> files) {
  const std::string main = kDest + "sylv.exe";
  const auto at = std::find(files.begin(), files.end(), main);
  if (at != files.end()) {
    files.erase(at);
    files.push_back(main);
  }
  return files;
}

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<LayoutCase> Layouts() {
  using K = std::pair<RegRoot, std::string>;
  const K entry{RegRoot::LocalMachine, kEntry};
  const K settings{RegRoot::Users, kSettings};
  const K maker{RegRoot::Users, ".DEFAULT\\Software\\Orvel"};
  return {
      {"UserFileKeepsItsFolder", [](FakeMachine& m) { m.files.AddFile(kUserFile, "mine"); },
       {kUserFile, kDest}, {kDest}, {}, {entry, settings, maker}},
      {"UserModuleKeepsTheLanguageFolder",
       [](FakeMachine& m) { m.files.AddFile(kDest + "language\\french.lng", "mine"); },
       {kDest + "language\\french.lng"}, {kDest + "language\\", kDest}, {}, {entry}},
      {"FileInUseStaysAndIsNamed", [](FakeMachine& m) { m.files.Get(kDest + "sylv.exe")->locked = true; },
       {kDest + "sylv.exe"}, {kDest + "sylv.exe", kDest}, {}, {entry, settings}},
      {"StagingCopiesGo",
       [](FakeMachine& m) {
         m.files.AddFile(kDest + "sylv.exe0", "staged");
         m.files.AddFile(kDest + "language\\!codes.lng0", "staged");
         m.files.AddFile(kDest + "uninstall.exe0", "staged");
       },
       {}, {}, {}, {entry}},
      // Nothing is deleted through a link: what stays behind one is named.
      {"LinkedLanguageFolderStaysWithWhatItLeadsTo", [](FakeMachine& m) { MakeLink(m, kDest + "language"); },
       InstalledFiles(true), Joined(InstalledFiles(true), {kDest + "language\\", kDest}), {}, {entry}},
      {"LinkedProductFolderStaysWhole", [](FakeMachine& m) { MakeLink(m, kDest); }, InstalledFiles(false),
       Joined(InRemovalOrder(Joined(InstalledFiles(false), {kDest + "language\\"})), {kDest}), {}, {entry}},
      // A link at a file's name is no file to delete: it stays with the
      // folder, named, and what it leads to is never reached.
      {"StagingNameThatIsALinkStays",
       [](FakeMachine& m) {
         m.files.AddFile(kDest + "sylv.exe0", "a link to another file");
         MakeLink(m, kDest + "sylv.exe0");
       },
       {kDest + "sylv.exe0", kDest}, {kDest + "sylv.exe0", kDest}, {}, {entry}},
      {"ShortcutsElsewhereStay",
       [](FakeMachine& m) {
         m.files.AddFile(kCommonDesktop + "Sylv.lnk", "LINK D:\\Other\\Sylv\\Sylv.exe");
         m.files.AddFile(kStartup + "Sylv.lnk", "LINK D:\\Other\\Sylv\\Sylv.exe");
         m.files.AddFile(kDesktop + "Sylv.lnk", "not a link");
       },
       {kCommonDesktop + "Sylv.lnk", kStartup + "Sylv.lnk", kDesktop + "Sylv.lnk"}, {}, {}, {entry}},
      {"ShortcutsIntoTheFolderGo",
       [](FakeMachine& m) {
         m.files.AddFile(kStartup + "Sylv.lnk", "LINK " + kDest + "Sylv.exe");
         m.files.AddFile(kDesktop + "Сильв.lnk", "LINK " + kDest + "sylv.exe");
         m.files.AddFile(kDesktop + "Sylvia.lnk", "LINK " + kDest + "sylv.exe");  // not one of its names
       },
       {kDesktop + "Sylvia.lnk"}, {}, {}, {entry}},
      {"EarlierStartMenuFoldersGo",
       [](FakeMachine& m) {
         m.files.AddFile(kPrograms + "Сильв\\Сильв.lnk", "LINK C:\\Old\\sylv.exe");
         m.files.AddFile(kPrograms + "Sylv\\Sylv.lnk", "LINK C:\\Old\\sylv.exe");
         m.files.AddFile(kCommonPrograms + "Сильв\\Сильв.lnk", "LINK C:\\Old\\sylv.exe");
         m.files.AddFile(kCommonPrograms + "Sylvia\\Sylvia.lnk", "LINK C:\\Old\\sylv.exe");
         // Another module's name, and a renamed shortcut to the product's uninstaller.
         m.files.AddFile(kPrograms + "Sylv\\Uninstall.lnk", "LINK C:\\Old\\uninstall.exe");
         m.files.AddFile(kCommonPrograms + "Сильв\\Away.lnk", "LINK " + kDest + "UNINSTALL.exe");
       },
       {kCommonPrograms + "Sylvia\\Sylvia.lnk"}, {}, {}, {entry}},
      {"EntryOfAnotherFolderStays",
       [](FakeMachine& m) {
         m.registry.PutString(RegRoot::LocalMachine, kEntry, "UninstallString", "D:\\Apps\\Sylv\\uninstall.exe");
       },
       {}, {}, {entry}, {settings}},
      {"EntryInOtherLettersAndQuotesGoes",
       [](FakeMachine& m) {
         m.registry.PutString(RegRoot::LocalMachine, kEntry, "UninstallString",
                              "\"c:\\PROGRAM FILES\\sylv\\Uninstall.exe\"");
       },
       {}, {}, {}, {entry}},
      {"EntryWithQuotesAndArgumentsGoes",
       [](FakeMachine& m) {
         m.registry.PutString(RegRoot::LocalMachine, kEntry, "UninstallString", "\"" + kProgram + "\" /S");
       },
       {}, {}, {}, {entry, settings}},
      {"EntryWithDotNamesIsReadAsTheSetupReadsIt",
       [](FakeMachine& m) {
         m.registry.PutString(RegRoot::LocalMachine, kEntry, "UninstallString",
                              "C:\\Apps\\..\\Program Files\\Sylv\\uninstall.exe /S");
       },
       {}, {}, {}, {entry}},
      // The user's "Programs" values name the product folder's parent: the
      // product folder is no start-menu folder, the user's folder in it stays,
      // and the final box names only the product folder, which really stays.
      {"ProgramsValueNamingTheProductFoldersParent",
       [](FakeMachine& m) {
         const std::string shellFolders = std::string(kSystemKeyPath) + "Explorer\\Shell Folders";
         const std::string userShellFolders = std::string(kSystemKeyPath) + "Explorer\\User Shell Folders";
         m.registry.PutString(RegRoot::CurrentUser, shellFolders, "Programs", "C:\\Program Files");
         m.registry.PutString(RegRoot::CurrentUser, userShellFolders, "Programs", "C:\\Program Files");
         m.files.AddFile(kDest + "My recordings\\brook.wav", "mine");
       },
       {kDest + "My recordings\\brook.wav", kDest + "My recordings\\", kDest}, {kDest}, {}, {entry, settings}},
      // A start-menu folder keeps what is not the product's; only that is named.
      {"StartMenuFolderKeepsTheUsersFiles",
       [](FakeMachine& m) {
         m.files.AddFile(kCommonPrograms + "Sylv\\Read me.txt", "mine");
         m.files.AddFile(kPrograms + "Sylv\\Sylv.lnk", "LINK C:\\Old\\sylv.exe");
         m.files.AddFile(kPrograms + "Sylv\\Forest.lnk", "LINK C:\\Users\\me\\forest.m3u");
       },
       {kCommonPrograms + "Sylv\\Read me.txt", kPrograms + "Sylv\\Forest.lnk"},
       {kCommonPrograms + "Sylv\\Read me.txt", kPrograms + "Sylv\\Forest.lnk"}, {}, {entry}},
      {"EntryNotTextStays",
       [](FakeMachine& m) {
         m.registry.Put(RegRoot::LocalMachine, kEntry, "UninstallString", kRegBinary, kProgram);
       },
       {}, {}, {entry}, {settings}},
      {"MakerKeyWithAnotherProductStays",
       [](FakeMachine& m) {
         m.registry.PutString(RegRoot::Users, ".DEFAULT\\Software\\Orvel\\Thicket", "Volume", "3");
       },
       {}, {}, {{RegRoot::Users, ".DEFAULT\\Software\\Orvel\\Thicket"}}, {settings}},
  };
}

class UninstallLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(UninstallLayout, RemovesWhatIsItsOwnAndNamesWhatStayed) {
  const LayoutCase& c = GetParam();
  Rig r;
  r.Install();
  c.arrange(r.m);
  EXPECT_EQ(r.Run(), un::Outcome::Removed);

  for (const std::string& path : c.survivors)
    EXPECT_TRUE(r.m.files.FileExists(path) || r.m.files.DirectoryExists(path)) << path;
  // Everything of the installation not named as a survivor is gone.
  for (const PayloadFile& f : kPayloadCatalogue) {
    const std::string path = kDest + f.target;
    const bool survives = std::find(c.survivors.begin(), c.survivors.end(), path) != c.survivors.end();
    if (!survives && path != kProgram) {
      EXPECT_FALSE(r.m.files.FileExists(path)) << path;
    }
  }
  for (const std::string& f : r.m.files.AllFiles())
    if (std::find(c.survivors.begin(), c.survivors.end(), f) == c.survivors.end()) {
      EXPECT_EQ(f.size() > 1 && f.back() == '0' && f.find(kDest) == 0, false) << "staging copy left: " << f;
    }
  // The product's own shortcuts are gone from its start-menu folder; the
  // folder with them unless something else is left in it.
  EXPECT_FALSE(r.m.files.FileExists(kCommonPrograms + "Sylv\\Sylv.lnk"));
  EXPECT_FALSE(r.m.files.FileExists(kCommonPrograms + "Sylv\\Uninstall the program.lnk"));
  if (r.m.files.ListNames(kCommonPrograms + "Sylv\\*").empty()) {
    EXPECT_FALSE(r.m.files.DirectoryExists(kCommonPrograms + "Sylv"));
  }
  EXPECT_FALSE(r.m.files.FileExists(kCommonDesktop + "Sylv.lnk") &&
               r.m.files.Data(kCommonDesktop + "Sylv.lnk").find(kDest) != std::string::npos);

  ASSERT_EQ(r.m.boxes.shown.size(), 2u);
  const BoxRequest& done = r.m.boxes.shown[1];
  if (c.named.empty()) {
    EXPECT_EQ(done.text, "Sylv has been removed from the computer.");
    EXPECT_EQ(done.flags, 0x00042040u);
  } else {
    std::string expected = "Sylv has been removed from the computer.\r\n\r\nThese could not be removed and stay:";
    for (const std::string& path : c.named) expected += "\r\n" + path;
    EXPECT_EQ(done.text, expected);
    EXPECT_EQ(done.flags, 0x00042030u);
  }
  for (const auto& [root, path] : c.keysLeft) EXPECT_NE(r.m.registry.Find(root, path), nullptr) << path;
  for (const auto& [root, path] : c.keysGone) EXPECT_EQ(r.m.registry.Find(root, path), nullptr) << path;
}

INSTANTIATE_TEST_SUITE_P(Layouts, UninstallLayout, ::testing::ValuesIn(Layouts()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- refusals

struct RefusalCase {
  const char* name;
  const char* program;      // where the uninstaller stands
  bool withMainProgram;     // a sylv.exe beside it
  un::Refusal refusal;
  const char* text;         // a part of the box's text
};

class UninstallRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(UninstallRefusal, ABoxSaysWhyAndNothingIsRemoved) {
  const RefusalCase& c = GetParam();
  Rig r;
  r.Install();
  const std::string folder = FolderOf(c.program);
  if (IsInsideFolder(c.program, "C:\\") && !folder.empty() && c.refusal != un::Refusal::Gone) {
    r.m.files.AddFile(c.program, "uninstaller");
    if (c.withMainProgram) r.m.files.AddFile(folder + "Sylv.exe", "program");
    // Without it, a file of the product's names makes the folder no
    // removal cut short.
    if (c.refusal == un::Refusal::NoProgram) r.m.files.AddFile(folder + "syac.3bs", "bank");
  }
  r.m.files.AddFile(kStartup + "Sylv.lnk", "LINK " + folder + "Sylv.exe");
  r.where = Rig::Where(c.program);
  const auto installed = Picture(r.m);

  {
    sylv::Setup s(r.platform);
    InitSetupState(s);
    s.st.ProductName = s.st.ProgNameEn = kProductName;
    s.st.LocalProgName = kRussianProgName;
    ASSERT_TRUE(ReadSystemFolders(s));
    EXPECT_EQ(un::CheckWhereabouts(s, r.where), c.refusal);
  }

  EXPECT_EQ(r.Run(), un::Outcome::Refused);
  EXPECT_EQ(Picture(r.m), installed);
  ASSERT_EQ(r.m.boxes.shown.size(), 1u);
  EXPECT_NE(r.m.boxes.shown[0].text.find(c.text), std::string::npos) << r.m.boxes.shown[0].text;
  EXPECT_EQ(r.m.boxes.shown[0].flags, 0x00200010u);
}

INSTANTIATE_TEST_SUITE_P(
    Places, UninstallRefusal,
    ::testing::Values(
        RefusalCase{"DriveRoot", "C:\\uninstall.exe", true, un::Refusal::DriveRoot, "root folder of a drive, C:\\."},
        RefusalCase{"ShareRoot", "\\\\server\\share\\uninstall.exe", true, un::Refusal::DriveRoot, "root folder"},
        RefusalCase{"WindowsFolder", "C:\\Windows\\uninstall.exe", true, un::Refusal::SystemFolder,
                    "a folder of the system, C:\\Windows\\."},
        RefusalCase{"BelowWindows", "C:\\Windows\\Sylv\\uninstall.exe", true, un::Refusal::SystemFolder, "system"},
        RefusalCase{"SystemFolder", "C:\\Windows\\System32\\uninstall.exe", true, un::Refusal::SystemFolder,
                    "system"},
        RefusalCase{"ProgramFiles", "C:\\Program Files\\uninstall.exe", true, un::Refusal::SystemFolder, "system"},
        RefusalCase{"AboveAProfile", "C:\\Users\\uninstall.exe", true, un::Refusal::SystemFolder, "system"},
        RefusalCase{"Desktop", "C:\\Users\\me\\Desktop\\uninstall.exe", true, un::Refusal::SystemFolder, "system"},
        RefusalCase{"StartMenu", "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\uninstall.exe", true,
                    un::Refusal::SystemFolder, "system"},
        RefusalCase{"NoMainProgram", "C:\\Apps\\Sylv\\uninstall.exe", false, un::Refusal::NoProgram,
                    "The folder C:\\Apps\\Sylv\\ does not hold Sylv (Sylv.exe)."},
        RefusalCase{"FolderGone", "C:\\Apps\\Gone\\uninstall.exe", false, un::Refusal::Gone,
                    "The program's folder C:\\Apps\\Gone\\ was not found."},
        RefusalCase{"Relative", "Sylv\\uninstall.exe", true, un::Refusal::NotFullPath, "cannot tell"},
        RefusalCase{"DotNames", "C:\\Apps\\..\\Program Files\\Sylv\\uninstall.exe", true,
                    un::Refusal::NotFullPath, "cannot tell"}),
    [](const auto& info) { return std::string(info.param.name); });

// A product folder that cannot be looked at is refused as gone (nothing
// else is known of it), with the failure logged; one that is not there is
// no failure.
TEST(CheckWhereabouts, AFolderThatCannotBeLookedAtIsLoggedWithItsCode) {
  const std::string folder = "C:\\Apps\\Sylv\\";
  for (const bool denied : {false, true}) {
    SCOPED_TRACE(denied ? "denied" : "not there");
    Rig r;
    if (denied) {
      r.m.files.AddFile(folder + "uninstall.exe", "uninstaller");
      r.m.files.AddFile(folder + "Sylv.exe", "program");
      r.m.files.failLook.insert(folder);
    }
    sylv::Setup s(r.platform);
    InitSetupState(s);
    FillProductIdentity(s.st);
    ASSERT_TRUE(ReadSystemFolders(s));
    fakes::FakeLogSink sink;
    s.log = RunLog(&sink);
    EXPECT_EQ(un::CheckWhereabouts(s, Rig::Where(folder + "uninstall.exe")), un::Refusal::Gone);
    EXPECT_EQ(sink.lines, denied ? std::vector<std::string>{"failed: " + folder + " (system error 5)"}
                                 : std::vector<std::string>{});
  }
}

// One folder rule for both programs: the setup (the wizard's Next and an
// unattended /D=) refuses exactly the folders the uninstaller would refuse to
// act in, so that nothing is installed where it cannot be removed.
TEST(FolderRule, TheSetupRefusesWhatTheUninstallerWouldRefuse) {
  const std::string userPrograms = "C:\\Users\\me\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\";
  const std::string commonPrograms = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\";
  const std::pair<std::string, bool> cases[] = {
      {"C:\\Windows\\Sylv\\", true},
      {"c:\\windows\\system32\\Sylv\\", true},
      {userPrograms + "Sylv\\", true},
      {commonPrograms + "Nature\\Sylv\\", true},
      {"C:\\Program Files\\Sylv\\", false},
      {"C:\\Games\\Sylv\\", false},
      {"C:\\Users\\me\\Desktop\\Sylv\\", false},
      {"C:\\Sylv\\", false},
  };
  for (const auto& [folder, refused] : cases) {
    SCOPED_TRACE(folder);
    // The uninstaller standing in the folder beside the main program.
    {
      Rig r;
      r.m.files.AddFile(folder + "uninstall.exe", "uninstaller");
      r.m.files.AddFile(folder + "Sylv.exe", "program");
      sylv::Setup s(r.platform);
      InitSetupState(s);
      FillProductIdentity(s.st);
      ASSERT_TRUE(ReadSystemFolders(s));
      EXPECT_EQ(un::CheckWhereabouts(s, Rig::Where(folder + "uninstall.exe")),
                refused ? un::Refusal::SystemFolder : un::Refusal::None);
    }
    // The setup on the same machine's folders.
    for (bool silent : {false, true}) {
      Rig r;
      sylv::Setup s(r.platform);
      InitSetupState(s);
      const un::Whereabouts machine = Rig::Where(kProgram);
      s.st.SystemFolders = machine.systemFolders;
      s.st.WindowsFolder = machine.windowsFolder;
      if (!silent) {
        FillProductIdentity(s.st);
        ASSERT_TRUE(ReadSystemFolders(s));
        EXPECT_EQ(AcceptDestFolder(s, folder), refused ? FolderVerdict::BadFolder : FolderVerdict::Accepted);
        continue;
      }
      s.st.Silent = true;
      s.st.ChosenFolder = folder;
      RunSetup(s);
      const bool refusedBox = !r.m.boxes.shown.empty() &&
                              r.m.boxes.shown[0].text.find("is a folder of the system") != std::string::npos;
      EXPECT_EQ(s.st.Result == kExitFolderRefused && refusedBox, refused);
      if (refused) {
        EXPECT_FALSE(r.m.files.DirectoryExists(folder));
      }
    }
  }
}

TEST(Uninstall, AUserWithoutRightsIsRefusedAndNothingIsRemoved) {
  Rig r;
  r.Install();
  r.m.registry.Deny(RegRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion");
  const auto installed = Picture(r.m);
  EXPECT_EQ(r.Run(), un::Outcome::Refused);
  EXPECT_EQ(Picture(r.m), installed);
  ASSERT_EQ(r.m.boxes.shown.size(), 1u);
  EXPECT_EQ(r.m.boxes.shown[0].text, "You have no right to remove applications!");
}

// ---------------------------------------------------------------- texts

TEST(Uninstall, WithoutModulesTheBuiltInRussianTextsAskAndNoLoaderBoxShows) {
  Rig r(1049);
  r.Install();
  r.m.files.RemoveFile(kDest + "language\\russian.lng");
  r.m.files.RemoveFile(kDest + "language\\english.lng");
  r.m.boxes.answers = {kIdNo};
  EXPECT_EQ(r.Run(), un::Outcome::Declined);
  ASSERT_EQ(r.m.boxes.shown.size(), 1u);
  const BoxRequest& box = r.m.boxes.shown[0];
  EXPECT_EQ(box.text, "Удалить Сильв и все его настройки с компьютера?");
  EXPECT_EQ(box.caption, "Сильв");
  EXPECT_EQ(box.code, TextCode::Cp1251);
  EXPECT_EQ(box.languageId, 0x0019);
}

TEST(Uninstall, ModulesWithoutItsTextsFallBackToTheBuiltInOnes) {
  Rig r;
  r.Install();
  r.m.files.AddFile(kDest + "language\\english.lng", systemtest::EnglishModule());
  r.m.files.AddFile(kDest + "language\\russian.lng", systemtest::RussianModule());
  EXPECT_EQ(r.Run(), un::Outcome::Removed);
  ASSERT_EQ(r.m.boxes.shown.size(), 2u);
  EXPECT_EQ(r.m.boxes.shown[0].text, "Remove Sylv and all its settings from the computer?");
  EXPECT_EQ(r.m.boxes.shown[1].text, "Sylv has been removed from the computer.");
  EXPECT_FALSE(r.m.files.DirectoryExists(kDest + "language"));
}

// ---------------------------------------------------------------- where steps may act

struct StepCase {
  StepKind kind;
  std::string path;
  RegRoot root;
  bool allowed;
};

TEST(UninstallPlan, EveryStepActsOnlyWhereItsKindMay) {
  SetupState st;
  st.ProductName = st.ProgNameEn = "Sylv";
  st.LocalProgName = "Сильв";
  st.ProgramsDir = kPrograms;
  st.CommonProgramsDir = kCommonPrograms;
  st.DesktopDir = kDesktop;
  st.CommonDesktopDir = kCommonDesktop;
  st.StartupDir = kStartup;
  un::Whereabouts where = Rig::Where(kProgram);
  where.programsFolders = {kPrograms, kCommonPrograms};
  const RegRoot lm = RegRoot::LocalMachine;
  const StepCase cases[] = {
      {StepKind::RemoveFile, kDest + "sylv.exe", lm, true},
      {StepKind::RemoveFile, kDest + "language\\!codes.lng0", lm, true},
      {StepKind::RemoveFile, kDest + "..\\sylv.exe", lm, false},
      {StepKind::RemoveFile, "C:\\Program Files\\Sylvia\\sylv.exe", lm, false},
      {StepKind::RemoveFile, "sylv.exe", lm, false},
      {StepKind::RemoveFile, kDest, lm, false},
      {StepKind::RemoveFolder, kDest, lm, true},
      {StepKind::RemoveFolder, kDest + "language\\", lm, true},
      {StepKind::RemoveFolder, "C:\\Program Files\\", lm, false},
      {StepKind::ClearStartMenuFolder, kCommonPrograms + "Sylv\\", lm, true},
      {StepKind::ClearStartMenuFolder, kPrograms + "Сильв\\", lm, true},
      {StepKind::ClearStartMenuFolder, kCommonPrograms + "Sylv\\More\\", lm, true},  // below, as for the setup
      {StepKind::ClearStartMenuFolder, kCommonPrograms, lm, false},
      // What a user's "Programs" value may name: never the product folder, one
      // that holds it, or a folder outside the shell's start menu.
      {StepKind::ClearStartMenuFolder, kDest, lm, false},
      {StepKind::ClearStartMenuFolder, "C:\\Program Files\\", lm, false},
      {StepKind::ClearStartMenuFolder, "C:\\Users\\Public\\Documents\\Sylv\\", lm, false},
      {StepKind::ClearStartMenuFolder, "Sylv\\", lm, false},
      {StepKind::RemoveShortcut, kDesktop + "Sylv.lnk", lm, true},
      {StepKind::RemoveShortcut, kStartup + "Sylv.lnk", lm, true},
      {StepKind::RemoveShortcut, kDesktop + "Sylv.exe", lm, false},
      {StepKind::RemoveShortcut, kDesktop + "Games\\Sylv.lnk", lm, false},
      {StepKind::RemoveShortcut, "Sylv.lnk", lm, false},
      {StepKind::RemoveEntry, kEntry, lm, true},
      {StepKind::RemoveEntry, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", lm, false},
      {StepKind::RemoveSettingsKey, kSettings, RegRoot::Users, true},
      {StepKind::RemoveSettingsKey, "Software\\Orvel\\Sylv", RegRoot::CurrentUser, false},
      // A folder the setup's record names: only one above the product folder
      // that the product folder itself could be.
      {StepKind::RemoveMadeFolder, kDest, lm, false},
      {StepKind::RemoveMadeFolder, "C:\\Program Files\\", lm, false},
      {StepKind::RemoveMadeFolder, "C:\\", lm, false},
      {StepKind::RemoveMadeFolder, "C:\\Program Files\\Other\\", lm, false},
      {StepKind::RemoveMadeFoldersRecord, "Software\\Orvel\\Sylv", lm, true},
      {StepKind::RemoveMadeFoldersRecord, "Software\\Orvel\\Sylv", RegRoot::CurrentUser, false},
  };
  for (const StepCase& c : cases) {
    PlanStep step;
    step.kind = c.kind;
    step.part = PlanPart::Removal;
    step.path = c.path;
    step.root = c.root;
    EXPECT_EQ(un::StepAllowed(st, where, step), c.allowed) << c.path;
  }

  // Shell folders that could not be read: no start-menu or shortcut step is
  // left that would act relative to the current folder.
  SetupState bare;
  bare.ProductName = bare.ProgNameEn = st.ProductName;
  bare.LocalProgName = st.LocalProgName;
  bare.StartMenuFolder = "Sylv\\";
  bare.OldStartMenuFolders = {"Sylv\\", "Сильв\\", "Сильв\\"};
  for (const PlanStep& step : un::PlanRemoval(bare, where, {"Sylv", "Сильв"})) {
    if (step.kind == StepKind::ClearStartMenuFolder || step.kind == StepKind::RemoveShortcut) {
      EXPECT_FALSE(un::StepAllowed(bare, where, step)) << step.path;
    }
  }
}

TEST(UninstallPlan, TheOwnFileIsNoStepButItsStagingCopyIs) {
  SetupState st;
  st.ProductName = "Sylv";
  st.LangFileList = kLangFileList;
  const auto plan = un::PlanRemoval(st, Rig::Where(kProgram), {"Sylv"});
  size_t files = 0;
  for (const PlanStep& s : plan) {
    if (s.kind != StepKind::RemoveFile) continue;
    ++files;
    EXPECT_NE(s.path, kProgram);
  }
  EXPECT_EQ(files, 2u * kPayloadFileCount - 1);
}

// A main program that could not be removed keeps the uninstaller beside it
// (its own file is not handed to its copy to delete), and the next run
// finishes the job.
TEST(UninstallPlan, TheUninstallerStaysWhileTheMainProgramDoes) {
  Rig r;
  r.Install();
  r.m.files.Get(kDest + "sylv.exe")->locked = true;
  EXPECT_EQ(r.Run(), un::Outcome::Removed);
  EXPECT_EQ(r.setup->st.Result, kExitIncomplete);
  EXPECT_FALSE(un::MayRemoveItself(*r.setup, r.where));
  r.m.files.Get(kDest + "sylv.exe")->locked = false;
  EXPECT_EQ(r.Run(), un::Outcome::Removed);
  EXPECT_EQ(r.setup->st.Result, kExitSuccess);
  EXPECT_TRUE(un::MayRemoveItself(*r.setup, r.where));
}

// The uninstaller's own file goes through its copy once it has ended, and
// while another program holds it, at the next start of Windows, which follows
// the path as it is then: only in a folder no one else can change. In one
// that others may write, a held file stays, named with its folder in the
// final box and the log, and the run ends with "incomplete". Rights that
// cannot be read count as open, their failure logged.
TEST(UninstallPlan, ItsOwnFileIsLeftToTheRestartOnlyWhereNoOneElseCanChangeTheFolder) {
  struct Case {
    bool openToOthers;
    bool unreadable;
    bool held;
    un::Outcome outcome;
    int code;
  };
  const Case cases[] = {
      {false, false, false, un::Outcome::Removed, kExitSuccess},
      {false, false, true, un::Outcome::Removed, kExitSuccess},
      {true, false, false, un::Outcome::Removed, kExitSuccess},
      {true, false, true, un::Outcome::RemovedButItself, kExitIncomplete},
      {false, true, false, un::Outcome::Removed, kExitSuccess},
      {false, true, true, un::Outcome::RemovedButItself, kExitIncomplete},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.openToOthers ? "open" : c.unreadable ? "unreadable" : "administrators only") +
                 (c.held ? ", held" : ""));
    Rig r;
    r.Install();
    if (c.openToOthers) r.m.files.openToOthers.insert(kDest);
    r.removal.rightsUnreadable = c.unreadable;
    r.m.files.Get(kProgram)->locked = c.held;
    fakes::FakeLogSink sink;
    EXPECT_EQ(r.Run([&](sylv::Setup& s) { s.log = RunLog(&sink); }), c.outcome);
    EXPECT_EQ(r.setup->st.Result, c.code);
    const bool stays = c.outcome == un::Outcome::RemovedButItself;
    ASSERT_EQ(r.m.boxes.shown.size(), 2u);  // the question, the final box
    const std::string text = r.m.boxes.shown.back().text + "\r\n";
    EXPECT_EQ(text.find("\r\n" + kProgram + "\r\n") != std::string::npos, stays) << text;
    EXPECT_EQ(text.find("\r\n" + kDest + "\r\n") != std::string::npos, stays) << text;
    const bool logged = std::any_of(sink.lines.begin(), sink.lines.end(), [](const std::string& line) {
      return line.rfind("failed: " + kProgram + " (delete file: system error 32", 0) == 0;
    });
    EXPECT_EQ(logged, stays);
    const bool rightsLogged =
        std::find(sink.lines.begin(), sink.lines.end(), "failed: " + kDest + " (read rights: system error 5)") !=
        sink.lines.end();
    EXPECT_EQ(rightsLogged, c.unreadable);
  }
}

// A removal cut short after any of its steps (the program killed, the
// machine switched off) can be run again and finishes: the main program, by
// which a later run knows the folder, goes last of all.
TEST(UninstallPlan, ARemovalCutShortAfterAnyStepFinishesWhenRunAgain) {
  size_t steps = 0;
  for (size_t cut = 0;; ++cut) {
    SCOPED_TRACE(cut);
    Rig r;
    const auto before = Picture(r.m);
    r.Install();
    std::vector<PlanStep> plan;
    {
      sylv::Setup s(r.platform);
      InitSetupState(s);
      s.st.ProductName = s.st.ProgNameEn = kProductName;
      s.st.LocalProgName = kRussianProgName;
      s.st.LangFileList = kLangFileList;
      ASSERT_TRUE(ReadSystemFolders(s));
      un::Whereabouts where = r.where;
      where.programsFolders = ShellProgramsFolders(s);
      plan = un::PlanRemoval(s.st, where, {"Sylv", "Сильв"});
      steps = plan.size();
      // The main program is the last file; only the product folder follows.
      ASSERT_GE(plan.size(), 2u);
      EXPECT_EQ(plan[plan.size() - 2].kind, StepKind::RemoveFile);
      EXPECT_EQ(plan[plan.size() - 2].path, kDest + "sylv.exe");
      EXPECT_EQ(plan.back().kind, StepKind::RemoveFolder);
      plan.resize(std::min(cut, plan.size()));
      un::CarryOutRemoval(s, r.removal, where, plan, ProductShortcutRule(s));
      ReleaseSetupState(s);
    }
    r.m.boxes.shown.clear();
    // Cut after the main program went, there was nothing left to do but the
    // uninstaller's own file and the folder: the run finishes that too.
    EXPECT_EQ(r.Run(), un::Outcome::Removed);
    EXPECT_EQ(r.setup->st.Result, kExitSuccess);
    EXPECT_TRUE(un::MayRemoveItself(*r.setup, r.where));
    EXPECT_EQ(Difference(Picture(r.m), before),
              (std::vector<std::string>{"file " + fakes::Lower(kDest), "file " + fakes::Lower(kProgram)}));
    if (cut > steps) break;
  }
  EXPECT_GT(steps, 40u);
}

// Without the main program a folder is finished only when nothing else of the
// product is in it: a copied uninstaller among look-alike files (a module, a
// bank, a staging copy) removes nothing; beside a user's file it takes only
// what names it, and never the settings key, which is no folder's.
TEST(UninstallPlan, WithoutTheMainProgramOnlyAFolderWithNothingElseOfTheProductIsFinished) {
  struct Case {
    const char* name;
    std::vector<std::string> files;  // beside the uninstaller
    int code;
  };
  const Case cases[] = {
      {"alone", {}, kExitSuccess},
      {"a user's file", {"notes.txt"}, kExitIncomplete},
      {"a module", {"language\\english.lng"}, kExitFolderRefused},
      {"a bank", {"notes.txt", "syac.3bs"}, kExitFolderRefused},
      {"the main program's staging copy", {"Sylv.exe0"}, kExitFolderRefused},
      {"a helper", {"soundon.exe"}, kExitFolderRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.Install();
    const std::string folder = "C:\\Tools\\Sylv\\";
    r.m.files.AddFile(folder + "uninstall.exe", "MZ");
    for (const std::string& f : c.files) r.m.files.AddFile(folder + f, "x");
    r.where = Rig::Where(folder + "uninstall.exe");
    const auto before = Picture(r.m);
    EXPECT_EQ(r.Run(), c.code == kExitFolderRefused ? un::Outcome::Refused : un::Outcome::Removed);
    EXPECT_EQ(r.setup->st.Result, c.code);
    // Nothing is taken: the installation elsewhere keeps its entry (it names
    // another uninstaller), its shortcuts (they point elsewhere) and its
    // settings key; the uninstaller and its folder go once it has ended.
    EXPECT_EQ(Difference(before, Picture(r.m)), std::vector<std::string>{});
  }
}

// ---------------------------------------------------------------- folders made on the way

// The uninstaller's copy once the uninstaller has ended: its file and the
// product folder go, then the folders handed over.
void FinishAsTheCopy(Rig& r, const std::string& folder) {
  std::unique_ptr<IFolder> held;
  ASSERT_TRUE(r.m.files.OpenFolder(folder, held));
  ASSERT_TRUE(held->RemoveFile("uninstall.exe"));
  held.reset();
  ASSERT_TRUE(r.m.files.OpenFolder(FolderOf(folder.substr(0, folder.size() - 1)), held));
  ASSERT_TRUE(held->RemoveFolder(FileNamePart(folder.substr(0, folder.size() - 1))));
  held.reset();
  if (!r.madeLeft.empty()) un::RemoveMadeFoldersUpTo(r.m.files, folder, r.madeLeft.back());
}

const std::string kMadeRoot = "C:\\Program Files\\Nature Sounds\\";

// /S /D= into a folder whose parents are missing, then the uninstaller and its
// copy: nothing the setup made is left, the record neither, and a folder on
// the way that was there before stays, empty or not.
TEST(MadeFolders, ARoundTripLeavesNoFolderTheSetupMadeAndKeepsOneItDidNot) {
  struct Case {
    const char* name;
    std::string folder;
    std::vector<std::string> before;  // folders there before, "...\" ; files otherwise
  };
  const Case cases[] = {
      {"one level made on the way", kMadeRoot + "Sylv\\", {}},
      {"two levels made on the way", kMadeRoot + "Forest\\Sylv\\", {}},
      {"a folder that was there, empty", kMadeRoot + "Sylv\\", {kMadeRoot}},
      {"a folder that was there with a user's file", kMadeRoot + "Forest\\Sylv\\", {kMadeRoot + "readme.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    for (const std::string& p : c.before) {
      if (p.back() == '\\')
        r.m.files.AddDir(p);
      else
        r.m.files.AddFile(p, "mine");
    }
    const auto before = Picture(r.m);
    r.Install(c.folder.substr(0, c.folder.size() - 1));
    ASSERT_TRUE(r.m.files.FileExists(c.folder + "sylv.exe"));
    r.where = Rig::Where(c.folder + "uninstall.exe");
    EXPECT_EQ(r.Run(), un::Outcome::Removed);
    FinishAsTheCopy(r, c.folder);
    EXPECT_EQ(Difference(Picture(r.m), before), std::vector<std::string>{});
    EXPECT_EQ(Difference(before, Picture(r.m)), std::vector<std::string>{});
  }
}

// A record planted or changed after the installation: nothing is removed that
// is not an empty folder above the product folder, and none that is a drive
// root or a folder of the system.
TEST(MadeFolders, ARecordNamesNothingElseForRemoval) {
  const std::string dest = kMadeRoot + "Sylv\\";
  struct Case {
    const char* name;
    std::string record;
    std::string plant;                 // a folder ("\") or file made after the installation
    std::vector<std::string> stays;   // folders still there after the copy
    bool recordStays;
  };
  const Case cases[] = {
      {"a folder that is no ancestor", "C:\\Other\\|" + dest + "|", "C:\\Other\\", {"C:\\Other\\", kMadeRoot}, false},
      {"the drive root", "C:\\|" + kMadeRoot + "|" + dest + "|", "", {"C:\\"}, false},
      {"a folder of the system", "C:\\Program Files\\|" + kMadeRoot + "|" + dest + "|", "C:\\Program Files\\x.txt",
       {"C:\\Program Files\\"}, false},
      {"an ancestor that is not empty", "", kMadeRoot + "notes.txt", {kMadeRoot}, false},
      {"a record of another product folder", kMadeRoot + "|" + kMadeRoot + "Other\\|", "", {kMadeRoot}, true},
      {"dot names", kMadeRoot + "..\\|" + kMadeRoot + "|" + dest + "|", "", {"C:\\Program Files\\"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.Install(dest.substr(0, dest.size() - 1));
    if (!c.record.empty())
      r.m.registry.PutString(RegRoot::LocalMachine, "Software\\Orvel\\Sylv", "MadeFolders", c.record);
    const bool plantsFile = !c.plant.empty() && c.plant.back() != '\\';
    if (plantsFile)
      r.m.files.AddFile(c.plant, "mine");
    else if (!c.plant.empty())
      r.m.files.AddDir(c.plant);
    r.where = Rig::Where(dest + "uninstall.exe");
    EXPECT_EQ(r.Run(), un::Outcome::Removed);
    FinishAsTheCopy(r, dest);
    for (const std::string& folder : c.stays) EXPECT_TRUE(r.m.files.DirectoryExists(folder)) << folder;
    if (plantsFile) {
      EXPECT_TRUE(r.m.files.FileExists(c.plant));
    }
    EXPECT_EQ(r.m.registry.Find(RegRoot::LocalMachine, "Software\\Orvel\\Sylv") != nullptr, c.recordStays);
  }
}

// A second installation into the same folder keeps the record of the first;
// one into a folder that was there takes away a record of another folder.
TEST(MadeFolders, AReinstallKeepsTheRecordOfItsFolder) {
  const std::string dest = kMadeRoot + "Sylv";
  Rig r;
  r.Install(dest);
  const auto value = [&r]() {
    std::string text;
    IRegistry& reg = r.m.registry;
    reg.SetRoot(RegRoot::LocalMachine);
    if (reg.OpenKey("Software\\Orvel\\Sylv", false)) reg.ReadString("MadeFolders", text);
    reg.CloseKey();
    return text;
  };
  const std::string first = kMadeRoot + "|" + dest + "\\|";
  EXPECT_EQ(value(), first);
  r.Install(dest);
  EXPECT_EQ(value(), first);
  r.m.files.AddDir("C:\\Apps\\Sylv");
  r.Install("C:\\Apps\\Sylv");
  EXPECT_EQ(value(), "");
  // A folder typed into the wizard is made there, and recorded the same way.
  r.wizardFolder = "C:\\Apps\\Woods\\Sylv";
  r.Install();
  ASSERT_TRUE(r.m.files.FileExists("C:\\Apps\\Woods\\Sylv\\sylv.exe"));
  EXPECT_EQ(value(), "C:\\Apps\\Woods\\|C:\\Apps\\Woods\\Sylv\\|");
}

}  // namespace
