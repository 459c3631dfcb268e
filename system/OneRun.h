// The setup and the uninstaller run one at a time on a machine: each claims
// the one run before it touches anything. Both ask the installed program to
// quit when it runs.
#pragma once

#include <cstdint>
#include <string>

#include "state/SetupState.h"

namespace sylv {

// The programs of the product that run one at a time.
enum class RunProgram : uint32_t { Setup = 1, Uninstaller = 2 };

// The name of the one run's claim (ISystem::ClaimAdminName).
inline constexpr const char* kRunClaimName = "SylvSetupRun";

// The answer to a claim of the one run.
struct RunClaim {
  bool claimed = true;
  // When not claimed: the program that holds the run, where that is known.
  bool holderKnown = false;
  RunProgram holder = RunProgram::Setup;
  // For the log: what the claim passed over (a name held by a program that is
  // not ours, with its owner), else empty.
  std::string note;
};

// Claims the one run of the product's programs on the machine for `self`,
// held until the program ends. Only a program with administrators' rights
// can hold it. A holder that published no program of ours counts as one not
// known.
RunClaim ClaimRun(ISystem& system, RunProgram self);

// Brings the window of the program that holds the run to the front: its
// wizard, its progress window, else a message box of its own.
void ShowOtherSetup(ISystem& system);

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
