// One run of the setup: preparation, the wizard, installation.
#pragma once

#include <string>

#include "state/CommandLine.h"
#include "state/SetupState.h"
#include "system/UserSettings.h"

namespace sylv {

// The whole run after start-up: prepare, show the wizard (or, unattended,
// take the switches' choices), finish. Answers the exit code (ExitCodes.h).
int RunSetup(Setup& setup);
// A run whose command line is faulty: nothing is done; a box lists the
// switches unless /S was given. Answers kExitBadCommandLine.
int RefuseCommandLine(Setup& setup, const ParsedCommandLine& command);
// /?: a box lists the switches and the exit codes; nothing else is done.
// Answers kExitSuccess.
int ShowHelp(Setup& setup);

// Everything before the wizard; true when the wizard may be shown.
bool PrepareSetup(Setup& setup);
// Installs when the wizard was accepted.
void FinishSetup(Setup& setup);

// The report of an installation in which files failed, in English or in
// Russian: how many failed and the first kReportedFailedFiles of them.
inline constexpr size_t kReportedFailedFiles = 5;
std::string IncompleteReportText(const SetupState& st, bool russian);

// The list to install after the wizard: the program files, preceded by the
// language modules when the user chose another folder.
std::string InstallListAfterWizard(const SetupState& st);

}  // namespace sylv
