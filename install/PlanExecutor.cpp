/*
 * Carries out one part of a plan and keeps open the folders its steps work in. HeldFolders caches
 * every folder it opens together with the Status of opening it, so a failed open is answered again
 * from the cache rather than retried. Folders below the base are opened one level at a time
 * through their parent. CarryOutPlan walks the part's steps, gathers a group, passes it to the
 * action for its kind and stores one Status for every step of the group. It lets go of all held
 * folders when it ends, whether it stopped or not.
 */
#include "install/PlanExecutor.h"

#include <utility>

#include "platform/SafePaths.h"

namespace sylv {

HeldFolders::HeldFolders(IFiles& files, std::string base) : files_(files), base_(std::move(base)) {
  EnsureTrailingBackslash(base_);
}

HeldFolders::~HeldFolders() = default;

Status HeldFolders::Hold(const std::string& folder, IFolder*& held) {
  held = nullptr;
  std::string wanted = folder;
  EnsureTrailingBackslash(wanted);
  for (Held& h : held_)
    if (IsSameFolder(h.path, wanted)) {
      held = h.folder.get();
      return h.status;
    }
  // The entry is stored even when opening fails, so later steps asking for this folder get the
  // same failure.
  Held made{wanted, Status::Ok(), nullptr};
  // The recursion climbs towards the base: for base "C:\P\", "C:\P\a\b\" holds "C:\P\a\" first,
  // which holds "C:\P\" by path; then "b" is opened inside its parent.
  if (IsInsideFolder(wanted, base_) && !IsSameFolder(wanted, base_)) {
    // Below the base folder: opened through the folder above it.
    const std::string above = FolderOf(wanted.substr(0, wanted.size() - 1));
    IFolder* parent = nullptr;
    made.status = Hold(above, parent);
    if (made.status)
      made.status = parent->OpenFolder(wanted.substr(above.size(), wanted.size() - above.size() - 1), false,
                                       made.folder);
  } else {
    made.status = files_.OpenFolder(wanted, made.folder);
  }
  // The pointer stays valid after push_back reallocates held_, because the unique_ptr moves and
  // the IFolder it owns stays where it is.
  held = made.folder.get();
  held_.push_back(std::move(made));
  return held_.back().status;
}

Status HeldFolders::Find(const std::string& target, IFolder*& folder, std::string& name) {
  folder = nullptr;
  const size_t end = target.rfind('\\');
  // "C:\P\x.dll" gives folder "C:\P\" and name "x.dll"; a target with no backslash, or one ending
  // in a backslash, names no file.
  if (end == std::string::npos || end + 1 == target.size()) return Status::Failed(kErrorInvalidName);
  name = target.substr(end + 1);
  return Hold(target.substr(0, end + 1), folder);
}

void HeldFolders::Release(const std::string& folder) {
  std::string let = folder;
  EnsureTrailingBackslash(let);
  for (auto it = held_.begin(); it != held_.end();)
    it = IsInsideFolder(it->path, let) ? held_.erase(it) : std::next(it);
}

void LogStep(Setup& setup, const char* done, const std::string& what, const Status& status) {
  if (status)
    setup.log.Write(done, what);
  else
    setup.log.Failed(what, status);
}

PlanRun::PlanRun(Setup& s, std::string productFolder) : setup(s), folders(s.os.files, std::move(productFolder)) {}

PlanRun::~PlanRun() = default;

void PlanRun::Note(const char* done, const std::string& what, const Status& status) {
  LogStep(setup, done, what, status);
  // Only failed steps are remembered.
  if (!status) stayed.push_back(what);
}

bool CarryOutPlan(PlanRun& run, const std::vector<PlanStep>& plan, PlanPart part, const StepActions& actions) {
  const PlanStep* const end = plan.data() + plan.size();
  // Sized to the whole plan, so steps of other parts keep Ok.
  run.results.assign(plan.size(), Status::Ok());
  for (const PlanStep* step = plan.data(); step != end; ++step) {
    if (step->part != part) continue;
    // A group's steps are carried out together, from its first.
    const PlanStep* last = step + 1;
    // A step whose group is None stands alone. If steps 3 to 5 share a group, the action gets [3,
    // 6) and all three get its Status.
    while (step->group != StepGroup::None && last != end && last->part == part && last->group == step->group)
      ++last;
    const StepAction act = actions.act[static_cast<size_t>(step->kind)];
    // With no action, or with mayAct refusing, the whole group is skipped and its results stay Ok.
    if (act && (!actions.mayAct || actions.mayAct(run, *step))) {
      const Status done = act(run, step, last);
      for (const PlanStep* each = step; each != last; ++each) run.results[each - plan.data()] = done;
      if (run.stop) break;
    }
    // After the loop's ++, the next step is the first one past the group.
    step = last - 1;
  }
  run.folders.ReleaseAll();
  return !run.stop;
}

}  // namespace sylv
