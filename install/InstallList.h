// Installing a file list with progress.
#pragma once

#include "setup/SetupState.h"

namespace sylv {

// Installs every entry of InstallList, consuming it.
bool InstallFileList(Setup& setup);

}  // namespace sylv
