// Installing a file list with progress.
#pragma once

#include <cstdint>

#include "install/InstallPlan.h"
#include "install/PlanExecutor.h"
#include "state/SetupState.h"

namespace sylv {

// The pause after each file before its target is looked for, and how many
// such pauses a file may take before the list goes on without it.
inline constexpr uint32_t kFilePauseMs = 128;
inline constexpr int kMaxFilePauses = 40;

// Installs every entry of InstallList, consuming it, while the progress
// window shows the files; each goes where the product's layout puts it
// (LayoutFileFor: the catalogue's target under DestFolder). False when the list has no entry or the language
// folder it needs cannot be created; failures of single files are reported
// and do not change the result. Every target that was not installed is added
// to FailedFiles.
bool InstallFileList(Setup& setup);

// The same for the steps [first, end) of an install plan, one list of
// InstallList (PlanFileList): its folders are made before its first file,
// and each written file takes its entry off InstallList. The product folder
// (DestFolder) and its language folder are held in `folders` from before the
// first file to after the last.
bool InstallFileList(Setup& setup, HeldFolders& folders, const PlanStep* first, const PlanStep* end);

}  // namespace sylv
