// Registration, shortcuts, autostart and launch.
#pragma once

#include <string>
#include <vector>

#include "state/SetupState.h"

namespace sylv {

// Removes the product's shortcut from the current user's Startup folder.
void RemoveAutoStartShortcut(Setup& setup);
// Registers the product, removes the start-menu folders of earlier
// installations, installs InstallList and creates the shortcuts. False only
// when the file list could not be installed.
bool InstallProduct(Setup& setup, bool desktopIcon);
// Starts the installed program from DestFolder with the rights of the user
// logged on at the desktop, and only while its file is still the one the
// installation left (InstalledProgram). Without a desktop shell nothing is
// started, and a box says the program can be started from its shortcut.
void RunInstalledProgram(Setup& setup);

// The largest program file whose bytes the run keeps to check it before the
// start.
inline constexpr size_t kMaxProgramBytes = 64 * 1024 * 1024;

// A language module's text that becomes a file name (a shortcut's): used only
// when it is a plain name (IsPlainName, at most kMaxShortcutName bytes), else
// `builtIn`.
inline constexpr size_t kMaxShortcutName = 80;
std::string ShortcutFileName(const std::string& text, const std::string& builtIn);

// True when `folder` may be deleted as a start-menu folder of an earlier
// installation: "." and ".." resolved, it lies strictly below one of the
// start menu's Programs folders as the shell reports them (`roots`, empty
// ones ignored), and it neither is nor contains `destFolder`.
bool MayDeleteStartMenuFolder(const std::string& folder, const std::vector<std::string>& roots,
                              const std::string& destFolder);

// Deletes a folder and everything in it for good. Only an existing folder
// given by its full path, and not itself a link, is touched; true when the
// shell reported success.
bool DeleteFolderTree(Setup& setup, const std::string& folder);

// Today's local date as eight digits: year, month, day.
std::string FormatInstallDate(Setup& setup);

}  // namespace sylv
