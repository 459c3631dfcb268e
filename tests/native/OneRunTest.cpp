// One run of the product's programs at a time: the setup and the uninstaller
// both claim it before they touch anything, and a refused one says which
// program holds it.
#include <gtest/gtest.h>

#include <memory>

#include "setup/SetupRun.h"
#include "tests/fakes/Fakes.h"
#include "uninstall/Uninstall.h"

namespace sylv {
namespace {

using fakes::FakeMachine;

// Removal steps must never be reached by a refused run.
class NoRemoval : public uninstall::IRemoval {
 public:
  Status DeleteKeyTree(RegRoot, const std::string&) override {
    Touched();
    return Status::Failed(kErrorAccessDenied);
  }
  Status DeleteKeyIfEmpty(RegRoot, const std::string&) override {
    Touched();
    return Status::Failed(kErrorAccessDenied);
  }
  Status OnlyAdministratorsCanChange(const std::string&, bool& only) override {
    only = true;
    return Status::Ok();
  }
  Status DeletableOnceEnded(const std::string&) override { return Status::Ok(); }

 private:
  static bool Touched() {
    ADD_FAILURE() << "a refused run removed something";
    return false;
  }
};

struct OneRunRig {
  FakeMachine m;
  fakes::FakeLogSink sink;
  RunLog log{&sink};
  std::unique_ptr<LoggedBoxes> logged;
  std::unique_ptr<uninstall::MutableBoxes> boxes;
  std::unique_ptr<Platform> platform;
  std::unique_ptr<Setup> setup;

  OneRunRig(uint32_t lcid, bool silent) {
    m.StandardMachine();
    m.system.lcid = lcid;
    logged = std::make_unique<LoggedBoxes>(silent ? nullptr : &m.boxes, log);
    boxes = std::make_unique<uninstall::MutableBoxes>(*logged);
    platform = std::make_unique<Platform>(
        Platform{m.registry, m.files, m.resources, *boxes, m.shell, m.system, m.progress, m.wizard});
    setup = std::make_unique<Setup>(*platform);
    setup->log = log;
    InitSetupState(*setup);
    setup->st.Silent = silent;
  }
  int RunTheSetup() { return RunSetup(*setup); }
  int RunTheUninstaller() {
    NoRemoval removal;
    uninstall::Whereabouts where;
    where.program = "C:\\Program Files\\Sylv\\uninstall.exe";
    where.folder = "C:\\Program Files\\Sylv\\";
    uninstall::RunUninstall(*setup, removal, *boxes, where);
    return setup->st.Result;
  }
};

TEST(OneRun, ARefusedRunSaysWhichProgramHoldsItAndTouchesNothing) {
  struct Case {
    RunProgram self;
    RunProgram holder;
    bool holderKnown;
    uint32_t lcid;
    const char* text;
  };
  const Case cases[] = {
      {RunProgram::Setup, RunProgram::Setup, true, 1033, "Sylv setup is already running."},
      {RunProgram::Setup, RunProgram::Uninstaller, true, 1033, "Sylv uninstaller is already running."},
      {RunProgram::Setup, RunProgram::Uninstaller, true, 1049, "Удаление Сильв уже выполняется."},
      {RunProgram::Setup, RunProgram::Uninstaller, false, 1033, "Sylv setup is already running."},
      {RunProgram::Uninstaller, RunProgram::Setup, true, 1033, "Sylv setup is already running."},
      {RunProgram::Uninstaller, RunProgram::Setup, true, 1049, "Установка Сильв уже выполняется."},
      {RunProgram::Uninstaller, RunProgram::Uninstaller, true, 1033, "Sylv uninstaller is already running."},
      {RunProgram::Uninstaller, RunProgram::Setup, false, 1049, "Установка Сильв уже выполняется."},
      // A holder that published something else than a program of ours.
      {RunProgram::Uninstaller, static_cast<RunProgram>(7), true, 1033, "Sylv setup is already running."},
  };
  for (const Case& c : cases) {
    for (bool silent : {false, true}) {
      SCOPED_TRACE(std::string(c.text) + (silent ? ", /S" : "") +
                   (c.self == RunProgram::Setup ? ", the setup" : ", the uninstaller"));
      OneRunRig r(c.lcid, silent);
      r.m.system.otherSetupRunning = true;
      r.m.system.holder = c.holder;
      r.m.system.holderKnown = c.holderKnown;
      EXPECT_EQ(c.self == RunProgram::Setup ? r.RunTheSetup() : r.RunTheUninstaller(), kExitAlreadyRunning);
      EXPECT_EQ(r.m.system.claimedBy, std::vector<RunProgram>{c.self});
      EXPECT_EQ(r.m.system.claimedNames, std::vector<std::string>{"SylvSetupRun"});
      if (!silent) {
        EXPECT_EQ(r.m.system.shownClasses, (std::vector<std::string>{"TSetupForm", "PlainWindow"}));
      }
      // The box (only logged when unattended), and the holder brought forward
      // unless the run is unattended.
      ASSERT_EQ(r.m.boxes.shown.size(), silent ? 0u : 1u);
      if (!silent) {
        EXPECT_EQ(r.m.boxes.shown[0].text, c.text);
        EXPECT_EQ(r.m.boxes.shown[0].flags, kWarningBoxFlags);
      }
      const std::vector<std::string> shown = {"claim", "show other setup"};
      EXPECT_EQ(r.m.system.log, silent ? std::vector<std::string>(1, "claim") : shown);
      EXPECT_EQ(r.sink.lines.back(), "result: 5 (another setup is running)");
      // Nothing read or written but the machine's folders, no window.
      EXPECT_TRUE(r.m.files.log.empty());
      EXPECT_TRUE(r.m.progress.log.empty());
      EXPECT_EQ(r.m.wizard.runs, 0);
      for (const std::string& line : r.m.registry.log) EXPECT_NE(line.rfind("write", 0), 0u) << line;
    }
  }
}

// Whatever a claim passed over (a name others hold) goes into the log, and
// the run goes on.
TEST(OneRun, WhatTheClaimPassedOverIsLogged) {
  for (RunProgram self : {RunProgram::Setup, RunProgram::Uninstaller}) {
    OneRunRig r(1033, true);
    r.m.system.claimNote = "Global\\SylvSetupRun is held by a program of PC\\guest, not an administrator's: passed over";
    if (self == RunProgram::Setup)
      r.RunTheSetup();
    else
      r.RunTheUninstaller();
    EXPECT_NE(r.setup->st.Result, kExitAlreadyRunning);
    // Right after the log's head (five lines).
    ASSERT_GE(r.sink.lines.size(), 6u);
    EXPECT_EQ(r.sink.lines[5], "step: one run at a time: " + r.m.system.claimNote);
  }
}

}  // namespace
}  // namespace sylv
