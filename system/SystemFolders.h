// The machine's folders, the user's rights and an earlier installation.
#pragma once

#include "state/SetupState.h"

namespace sylv {

// Fills DestFolder, HasInstallRights and the folder fields. False only after
// its own error box.
bool ReadSystemFolders(Setup& setup);

// The folder of an earlier installation from its "UninstallString", read as
// Windows writes such values (quotes and arguments taken off): only a full
// local path, "." and ".." resolved, whose folder passes the destination rule
// and whose last folder name holds the product's name; empty otherwise, and
// the default folder stays.
std::string FolderOfUninstaller(const std::string& command, const std::string& productName);

}  // namespace sylv
