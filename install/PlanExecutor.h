// The one executor of both plans: the setup's installation plan
// (install/InstallPlan.h) and the uninstaller's removal plan
// (uninstall/Uninstall.h) are carried out by CarryOutPlan, part by part. It
// walks the steps of one part in the plan's order, carries a group's steps
// out together, holds the folders the steps work in (HeldFolders) from the
// first step there to the end of the part, records each step's Status and
// logs it in one shape (LogStep). What a step does is the program's: each
// fills a table (StepActions) with the actions of the kinds its plan holds,
// so that neither program carries the other's code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "install/InstallPlan.h"
#include "state/SetupState.h"

namespace sylv {

// The folders a plan's steps work in, each held open (IFolder) from the first
// step that needs it until it is let go, deleting by others denied: a base
// folder (the product folder), every folder below it opened through the one
// above it, so that a folder swapped for a link meanwhile leads nowhere else,
// and any other folder (a start-menu, desktop or Startup folder) held by its
// path. A folder is held once, at the first step that asks for it; one that
// cannot be held (kErrorStoppedOnSymlink: a link on the way) answers the same
// failure to every later step until it is let go.
class HeldFolders {
 public:
  HeldFolders(IFiles& files, std::string base);
  ~HeldFolders();
  HeldFolders(const HeldFolders&) = delete;
  HeldFolders& operator=(const HeldFolders&) = delete;

  // The held folder `folder` (a full path; a final "\" allowed).
  Status Hold(const std::string& folder, IFolder*& held);
  // The held folder of the file `target` and the target's name in it.
  Status Find(const std::string& target, IFolder*& folder, std::string& name);
  // Lets go of `folder` and of every folder held below it, so that it can
  // be removed through the folder above it.
  void Release(const std::string& folder);
  void ReleaseAll() { held_.clear(); }

 private:
  struct Held {
    std::string path;  // ends with "\"
    Status status;
    std::unique_ptr<IFolder> folder;
  };
  IFiles& files_;
  std::string base_;  // ends with "\"
  std::vector<Held> held_;
};

// The one shape of a step's line in both programs' logs: "<done>: <what>"
// when it was done; "failed: <what> (<operation>: system error <code>)"
// when not (RunLog::Failed; Describe: "(system error <code>)" when no
// operation is named).
void LogStep(Setup& setup, const char* done, const std::string& what, const Status& status);

// The executor's state for one part of a plan; a program's actions get it as
// the run they act in (a program extends it with what its actions need).
struct PlanRun {
  PlanRun(Setup& setup, std::string productFolder);
  ~PlanRun();

  // Logs what a step did in the one shape (LogStep); what a failure leaves
  // stays, for the removal's final box.
  void Note(const char* done, const std::string& what, const Status& status);

  Setup& setup;
  HeldFolders folders;  // based on the product folder
  // Every step's Status, by its place in the plan (a group's steps: the
  // group's); Ok for a step that was not carried out.
  std::vector<Status> results;
  std::vector<std::string> stayed;  // what failed steps left where it was
  // Set by an action whose failure ends the part (the plan says which): the
  // executor carries out nothing more of it.
  bool stop = false;
};

// Carries out the steps [first, end) of one kind (a group, or one step) and
// answers their Status; every line is logged by the action.
using StepAction = Status (*)(PlanRun& run, const PlanStep* first, const PlanStep* end);

// A program's actions, by step kind; a kind without one is not carried out.
struct StepActions {
  // Whether the step may act at all (the removal's StepAllowed); none: every
  // step may.
  bool (*mayAct)(PlanRun& run, const PlanStep& step) = nullptr;
  StepAction act[kStepKinds] = {};
};

// Carries out the steps of `part` in `plan`, in order, each group's steps
// together, through the program's `actions`; the folders held are let go at
// the end. False when an action stopped the part.
bool CarryOutPlan(PlanRun& run, const std::vector<PlanStep>& plan, PlanPart part, const StepActions& actions);

}  // namespace sylv
