// The machine's folders, the user's rights and an earlier installation.
#pragma once

#include "state/SetupState.h"

namespace sylv {

// Fills DestFolder, HasInstallRights and the folder fields. False only after
// its own error box.
bool ReadSystemFolders(Setup& setup);

}  // namespace sylv
