/*
 * Claims the one-run slot for the setup or the uninstaller. When another run holds it, this shows
 * a warning in both languages naming the program that is running, brings it forward unless the run
 * is silent, and sets the already-running exit code.
 */
#include "setup/OneRun.h"

namespace sylv {

bool ClaimOneRun(Setup& setup, RunProgram self) {
  SetupState& st = setup.st;
  const RunClaim claim = setup.os.system.ClaimRun(self);
  if (!claim.note.empty()) setup.log.Write("step", "one run at a time: " + claim.note);
  if (claim.claimed) return true;
  // When the holder is unknown, the box speaks of a setup.
  if (claim.holderKnown && claim.holder == RunProgram::Uninstaller)
    ShowWarningBox(setup, st.ProgNameEn + " uninstaller is already running.",
                   "Удаление " + st.LocalProgName + " уже выполняется.");
  else
    ShowWarningBox(setup, st.ProgNameEn + " setup is already running.",
                   "Установка " + st.LocalProgName + " уже выполняется.");
  if (!st.Silent) setup.os.system.ShowOtherSetup();
  st.Result = kExitAlreadyRunning;
  return false;
}

}  // namespace sylv
