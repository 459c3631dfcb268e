/*
 * Claims the one run of the product's setup and uninstaller through an administrators' named
 * claim, and when another holds it, says which one in a box and brings its window forward. It also
 * checks whether the installed program is running by its instance mapping, and asks it to quit by
 * posting to its main window.
 */
#include "system/OneRun.h"

#include "state/Product.h"

namespace sylv {

bool InstalledProgramRunning(Setup& setup) {
  bool existed = false;
  // A failed probe is logged and leaves `existed` false, so the program counts as not running.
  const Status probed = setup.os.system.MappingExisted(kInstanceMappingName, kInstanceMappingSize, existed);
  if (!probed) setup.log.Failed(kInstanceMappingName, probed);
  return existed;
}

void AskProgramToQuit(Setup& setup) {
  const Status posted = setup.os.system.PostQuitToWindow(kMainWindowClass);
  // A missing window means there is nothing to quit, so it is not logged.
  if (!posted && !posted.Is(kErrorNotFound))
    setup.log.Failed(kMainWindowClass, posted);
  setup.os.system.Sleep(kQuitWaitMs);
  setup.log.Write("step", "the running program was asked to quit");
}

RunClaim ClaimRun(ISystem& system, RunProgram self) {
  const AdminClaim found = system.ClaimAdminName(kRunClaimName, static_cast<uint32_t>(self));
  RunClaim claim;
  claim.claimed = found.claimed;
  claim.note = found.note;
  // Only tags 1 or 2 name a holder; a tag of 7 leaves holderKnown false, and the setup's box is
  // shown.
  const bool known = found.holderTag == static_cast<uint32_t>(RunProgram::Setup) ||
                     found.holderTag == static_cast<uint32_t>(RunProgram::Uninstaller);
  if (!found.claimed && found.holderKnown && known) {
    claim.holderKnown = true;
    claim.holder = static_cast<RunProgram>(found.holderTag);
  }
  return claim;
}

void ShowOtherSetup(ISystem& system) {
  static const char* const kRunWindowClasses[] = {kWizardWindowClass, kProgressWindowClass};
  system.ShowHolderWindow(kRunWindowClasses, 2);
}

bool ClaimOneRun(Setup& setup, RunProgram self) {
  SetupState& st = setup.st;
  const RunClaim claim = ClaimRun(setup.os.system, self);
  if (!claim.note.empty()) setup.log.Write("step", {"one run at a time: ", claim.note});
  if (claim.claimed) return true;
  if (claim.holderKnown && claim.holder == RunProgram::Uninstaller)
    ShowWarningBox(setup, texts::kUninstallerAlreadyRunning, {st.ProgNameEn, st.LocalProgName});
  else
    ShowWarningBox(setup, texts::kSetupAlreadyRunning, {st.ProgNameEn, st.LocalProgName});
  // Unattended runs skip this step, but still show the warning above.
  if (!st.Silent) ShowOtherSetup(setup.os.system);
  st.Result = kExitAlreadyRunning;
  return false;
}

}  // namespace sylv
