// The installed program's stored settings and their carry-over.
#pragma once

#include "setup/SetupState.h"

namespace sylv {

// Copies the current user's own settings into the product settings key.
// Registry failures pass to the caller as RegistryError.
bool CopyUserSettings(Setup& setup);

}  // namespace sylv
