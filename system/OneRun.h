// The setup and the uninstaller run one at a time on a machine: each claims
// the one run before it touches anything. Both ask the installed program to
// quit when it runs.
#pragma once

#include "state/SetupState.h"

namespace sylv {

// Claims the one run for `self`. When another program of the product holds
// it: a box says which one (a setup where that is not known), that program's
// window is brought to the front unless the run is unattended, the result is
// kExitAlreadyRunning and the answer false. Whatever the claim passed over (a
// name taken by a program that is not ours) goes into the log.
bool ClaimOneRun(Setup& setup, RunProgram self);

// Whether the installed program runs (the instance mapping it holds exists).
bool InstalledProgramRunning(Setup& setup);

// Asks the running program to quit (the quit message to its main window),
// then waits kQuitWaitMs.
void AskProgramToQuit(Setup& setup);

}  // namespace sylv
