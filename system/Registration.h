// Registration, shortcuts, autostart and launch.
#pragma once

#include <string>

#include "state/SetupState.h"

namespace sylv {

// Removes the product's shortcut from the current user's Startup folder.
void RemoveAutoStartShortcut(Setup& setup);
// Registers the product, removes the start-menu folders of earlier
// installations, installs InstallList and creates the shortcuts. False only
// when the file list could not be installed.
bool InstallProduct(Setup& setup, bool desktopIcon);
// Starts the installed program from DestFolder.
void RunInstalledProgram(Setup& setup);

// Deletes a folder and everything in it for good. Only an existing folder
// given by its full path is touched; true when the shell reported success.
bool DeleteFolderTree(Setup& setup, const std::string& folder);

// Today's local date as eight digits: year, month, day.
std::string FormatInstallDate(Setup& setup);

}  // namespace sylv
