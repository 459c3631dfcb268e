#include "system/OneRun.h"

namespace sylv {

bool InstalledProgramRunning(Setup& setup) {
  bool existed = false;
  const Status probed = setup.os.system.MappingExisted(kInstanceMappingName, kInstanceMappingSize, existed);
  if (!probed) setup.log.Write("failed", std::string(kInstanceMappingName) + " (" + Describe(probed) + ")");
  return existed;
}

void AskProgramToQuit(Setup& setup) {
  const Status posted = setup.os.system.PostQuitToWindow(kMainWindowClass);
  if (!posted && !posted.Is(kErrorNotFound))
    setup.log.Write("failed", std::string(kMainWindowClass) + " (" + Describe(posted) + ")");
  setup.os.system.Sleep(kQuitWaitMs);
  setup.log.Write("step", "the running program was asked to quit");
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
