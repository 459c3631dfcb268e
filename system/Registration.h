// Registration, shortcuts, autostart and launch.
#pragma once

#include <string>

#include "setup/SetupState.h"

namespace sylv {

void RemoveAutoStartShortcut(Setup& setup);
// Registers the product, installs InstallList and creates the shortcuts.
// False only when the file list could not be installed.
bool InstallProduct(Setup& setup, bool desktopIcon);
void RunInstalledProgram(Setup& setup);

std::string StripTrailingBackslash(const std::string& path);
std::string FormatInstallDate(Setup& setup);

}  // namespace sylv
