// Registration, shortcuts, autostart and launch.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "install/InstallPlan.h"
#include "install/PlanExecutor.h"
#include "install/ProductLayout.h"
#include "state/SetupState.h"

namespace sylv {

// Removes the product's shortcut `link` (the layout's autostart shortcut)
// from the current user's Startup folder, through the folder held (in
// `folders`, the executor's, when given).
void RemoveAutoStartShortcut(Setup& setup, const std::string& link, HeldFolders* folders = nullptr);
// Registers the product, removes the start-menu folders of earlier
// installations, installs InstallList and creates the shortcuts. False only
// when the file list could not be installed.
bool InstallProduct(Setup& setup, bool desktopIcon);
// Carries out the steps of one part of the installation `plan` for `layout`
// (PlanPart: the preparation's, the finishing one's, the product's) through
// the one executor (CarryOutPlan) with the setup's actions; `description` is
// the shortcuts' (the product's part only). False when the product's list
// could not be installed, or when the preparation's folder could not be made
// (after its box).
bool CarryOutInstallation(Setup& setup, const ProductLayout& layout, const std::vector<PlanStep>& plan,
                          PlanPart part, const std::string& description);
// The setup's record of the folders it made on the way to the product folder
// (ProductLayout's madeFoldersKey `key`, kMadeFoldersValue). `text`: those
// made by this run as MadeFoldersText writes them, the highest first and
// `productFolder` last; empty when the product folder was there. A record
// that names `productFolder` is kept when this run made nothing; otherwise it
// becomes what this run made (none: no record). Failures are logged; the
// installation goes on.
void RecordMadeFolders(Setup& setup, const std::string& productFolder, const std::string& key,
                       const std::string& text);
// The folders a run makes for the product folder `folder`, the highest first
// and `folder` (ending with "\") last: the folder itself when it is missing
// and, `withParents`, the missing ones above it (none that is there); none
// when the folder is there.
std::vector<std::string> FoldersToMake(IFiles& files, const std::string& folder, bool withParents);
// Makes the product folder `folder` (ending with "\"), with its missing
// parents when `withParents` (a folder the user or the command line chose),
// and records the folders made (RecordMadeFolders). The system's code of a
// failure (0 where ForceDirectories gives none).
Status MakeProductFolder(Setup& setup, const std::string& folder, bool withParents);
// The folders the record names, as written; none when there is none. A hint
// only: the uninstaller checks each before it acts on it.
std::vector<std::string> ReadMadeFolders(Setup& setup);
// Starts the installed program from DestFolder with the rights of the user
// logged on at the desktop, and only while its file is still the one the
// installation left (InstalledProgram). Without a desktop shell nothing is
// started, and a box says the program can be started from its shortcut.
void RunInstalledProgram(Setup& setup);

// The largest program file whose bytes the run keeps to check it before the
// start.
inline constexpr size_t kMaxProgramBytes = 64 * 1024 * 1024;

// The start menu's Programs folders as the shell reports them, the current
// user's and all users' (empty where the shell names none): the only folders
// below which a start-menu folder of the product is ever emptied
// (MayDeleteStartMenuFolder).
std::vector<std::string> ShellProgramsFolders(Setup& setup);

// What tells the product's shortcuts in a start-menu folder, whatever
// language made them: a shortcut is the product's when its name (without
// ".lnk") is the program's or the uninstaller's name in any shipped module
// (as the modules in the product's language folder name them, when they are
// plain names), in the current module or in the built-in English and Russian
// texts; or when it points to the product's program or uninstaller in a
// folder the product was installed to.
struct ProductShortcuts {
  std::vector<std::string> names;
  std::vector<std::string> targets;  // full paths of the program and the uninstaller
};

// The rule for the product laid down in `layout.folder` and, for the setup,
// the folder of the installation found on the machine (InitialDestFolder).
// Reads the modules: taken while they are still there.
ProductShortcuts ProductShortcutRule(Setup& setup);
bool IsProductShortcut(Setup& setup, const ProductShortcuts& rule, const std::string& link);

// What became of a start-menu folder.
struct StartMenuCleanup {
  bool touched = false;  // the folder was there and the rule allowed it
  bool removed = false;  // it is gone
  // What stayed in it: shortcuts that could not be deleted (with the
  // system's code) and every entry that is not one of the product's.
  std::vector<std::pair<std::string, uint32_t>> failed;
  std::vector<std::string> others;
};

// Empties a start-menu folder of the product: only when
// MayDeleteStartMenuFolder allows it (`roots` from ShellProgramsFolders, the
// product folder `destFolder`), only the product's shortcuts (`rule`) are
// deleted, then the folder when nothing else is left. Never a whole tree:
// anything else in it stays, and so does the folder. The folder, and the
// one above it that it is removed through, are held in `folders` (the
// executor's).
StartMenuCleanup ClearStartMenuFolder(Setup& setup, HeldFolders& folders, const std::string& folder,
                                      const std::vector<std::string>& roots, const std::string& destFolder,
                                      const ProductShortcuts& rule);

// Logs what a start-menu clean-up left, in the one shape of both programs:
// each shortcut or folder that could not be deleted, with its code, stays
// (PlanRun::Note); with `othersStay` (the removal) so does every entry that
// is not the product's, logged as kept. The first failure's Status.
Status NoteStartMenuCleanup(PlanRun& run, const StartMenuCleanup& done, bool othersStay);

// Today's local date as eight digits: year, month, day.
std::string FormatInstallDate(Setup& setup);

}  // namespace sylv
