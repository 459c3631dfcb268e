// One run of the setup: preparation, the wizard, installation.
#pragma once

#include <string>

#include "state/SetupState.h"

namespace sylv {

// The values of the product settings key that every run deletes, in order.
extern const char* const kResetValues[13];

// The whole run after start-up: prepare, show the wizard, finish.
void RunSetup(Setup& setup);

// Everything before the wizard; true when the wizard may be shown.
bool PrepareSetup(Setup& setup);
// True when a copy of the installed program is running.
bool InstalledProgramRunning(Setup& setup);
// Installs when the wizard was accepted.
void FinishSetup(Setup& setup);

// The list to install after the wizard: the program files, preceded by the
// language modules when the user chose another folder.
std::string InstallListAfterWizard(const SetupState& st);

}  // namespace sylv
