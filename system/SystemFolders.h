// The machine's folders, the user's rights and an earlier installation.
#pragma once

#include "state/SetupState.h"

namespace sylv {

// Fills DestFolder, HasInstallRights and the folder fields. False only after
// its own error box.
bool ReadSystemFolders(Setup& setup);

// The folder of an earlier installation from its "UninstallString", read as
// Windows writes such values (quotes and arguments taken off), "." and ".."
// resolved: proposed when it passes the wizard's folder rule
// (CheckDestination) as if the user had typed it; empty otherwise, and the
// default folder stays. The entry lies under HKEY_LOCAL_MACHINE, which only
// administrators write.
std::string FolderOfUninstaller(const std::string& command, const std::string& productName);

}  // namespace sylv
