#include "system/OneRun.h"

namespace sylv {

bool InstalledProgramRunning(Setup& setup) {
  return setup.os.system.MappingExisted(kInstanceMappingName, kInstanceMappingSize);
}

bool ClaimOneRun(Setup& setup, RunProgram self) {
  SetupState& st = setup.st;
  const RunClaim claim = setup.os.system.ClaimRun(self);
  if (!claim.note.empty()) setup.log.Write("step", "one run at a time: " + claim.note);
  if (claim.claimed) return true;
  if (claim.holderKnown && claim.holder == RunProgram::Uninstaller)
    ShowWarningBox(setup, Say(texts::kUninstallerAlreadyRunning, {st.ProgNameEn, st.LocalProgName}));
  else
    ShowWarningBox(setup, Say(texts::kSetupAlreadyRunning, {st.ProgNameEn, st.LocalProgName}));
  if (!st.Silent) setup.os.system.ShowOtherSetup();
  st.Result = kExitAlreadyRunning;
  return false;
}

}  // namespace sylv
