// The uninstaller: where it stands, what it may remove, and one run of it.
//
// The uninstaller lives in the product folder. It removes what the setup put
// on the machine: the files of both install lists (and their staging copies)
// in its folder and in "language\", those folders when they are empty, the
// start-menu folders' shortcuts of the product (then the folders when they are
// empty), the desktop and autostart shortcuts that point into its folder, the
// uninstall entry when it names this very uninstaller, and the product
// settings key. Nothing else: every path is checked against the folders it
// may lie in (the rules of platform/SafePaths.h, the setup's own) before
// anything is done to it. The main program goes last of all but the
// uninstaller itself, so that an interrupted removal can be run again.
#pragma once

#include <string>
#include <vector>

#include "state/SetupState.h"
#include "system/Registration.h"

namespace sylv::uninstall {

// What the uninstaller needs of the system beyond the setup's platform.
class IRemoval {
 public:
  virtual ~IRemoval() = default;
  // Deletes a key with all its values and subkeys; a failure carries the
  // system's code.
  virtual Status DeleteKeyTree(RegRoot root, const std::string& path) = 0;
  // Deletes a key only when it holds neither values nor subkeys; one that
  // holds any stays (kErrorKeyHasChildren), a missing one answers
  // kErrorFileNotFound.
  virtual Status DeleteKeyIfEmpty(RegRoot root, const std::string& path) = 0;
  // Whether no one but the administrators can change the folder, or rename
  // or delete a folder on the way to it: only a file there may be left to the
  // system's deletion at the next start of Windows, which follows the path as
  // it is by then. Rights that cannot be read leave `only` false and answer
  // the system's code.
  virtual Status OnlyAdministratorsCanChange(const std::string& folder, bool& only) = 0;
  // Ok when no other program holds the file so that it cannot be deleted
  // once this program has ended (its own running image aside); else the
  // system's code (a sharing violation).
  virtual Status DeletableOnceEnded(const std::string& file) = 0;
};

// Message boxes that can be muted: the language loader's boxes are not shown
// while the uninstaller tries the modules (it has texts of its own to fall
// back on).
class MutableBoxes : public IMessageBoxes {
 public:
  explicit MutableBoxes(IMessageBoxes& real) : real_(real) {}
  int Show(const BoxRequest& box) override { return muted ? 0 : real_.Show(box); }
  bool muted = false;

 private:
  IMessageBoxes& real_;
};

// Where the uninstaller stands.
struct Whereabouts {
  std::string program;  // this uninstaller's own file, full path
  std::string folder;   // its folder, ending with "\"
  // Folders of the system that are never a product folder nor lie inside
  // one: the Windows and system folders, the shell's folders, the temporary
  // folder (each with or without a trailing "\").
  std::vector<std::string> systemFolders;
  // The Windows folder: nothing in it or below it is a product folder.
  std::string windowsFolder;
  // The start menu's Programs folders as the shell reports them
  // (ShellProgramsFolders): start-menu folders are emptied only below them.
  std::vector<std::string> programsFolders;
  // The folders the setup recorded as made on the way to the product folder
  // (ReadMadeFolders): a hint, each checked before anything is done to it.
  std::vector<std::string> madeFolders;
};

enum class Refusal {
  None,
  NotFullPath,   // the uninstaller's own path is no full path
  Gone,          // its folder cannot be found
  DriveRoot,     // it stands in the root of a drive
  SystemFolder,  // in the Windows or a system or shell folder, or above one
  NoProgram,     // the folder holds files of the product but not the main program
};

// Whether the uninstaller may act in its folder. Needs the machine's folders
// (ReadSystemFolders) in `setup`. A folder without the main program passes
// only when no other file of the product is in it (a removal cut short after
// the main program went, which the run then finishes).
Refusal CheckWhereabouts(Setup& setup, const Whereabouts& where);

// Everything the uninstaller would remove, in order; the main program last
// (the uninstaller's own file is no step: it goes when it has ended). Needs
// the machine's folders and the product identity in `setup.st`.
// `programNames` are the names the program's desktop shortcuts may bear (the
// module's and the built-in ones).
// Its steps are of the removal's kinds (StepKind::RemoveFile to
// RemoveMadeFoldersRecord, and ClearStartMenuFolder), of PlanPart::Removal.
std::vector<PlanStep> PlanRemoval(const SetupState& st, const Whereabouts& where,
                                  const std::vector<std::string>& programNames);

// Whether a step's path lies where its kind may act; a step of another kind
// never may.
bool StepAllowed(const SetupState& st, const Whereabouts& where, const PlanStep& step);

// Carries out the allowed steps through the one executor (CarryOutPlan) with
// the removal's actions; answers what is still there at the end (files in
// use, folders that hold other files, entries that could not be removed),
// each failure logged with the system's code. The uninstaller's own file and
// the folder only it still holds are not counted: they go when it has ended.
// `startMenuRule`: the shortcuts a start-menu folder may lose
// (ProductShortcutRule). `finishing`: a removal cut short after the main
// program went is finished; the start-menu folders and the settings key are
// no folder's, and are passed over.
std::vector<std::string> CarryOutRemoval(Setup& setup, IRemoval& removal, const Whereabouts& where,
                                         const std::vector<PlanStep>& plan, const ProductShortcuts& startMenuRule,
                                         bool finishing = false);

// Whether the uninstaller's own file may go when it has ended: only once the
// main program is gone. While the folder still holds it (in use, say), the
// uninstaller stays beside it, so that the removal can be run again.
bool MayRemoveItself(Setup& setup, const Whereabouts& where);

// What the uninstaller's copy does once the uninstaller's file and the
// product folder `productFolder` are gone: removes the folders above it up to
// `highest` (one RunUninstall handed over), deepest first, each only when it
// is empty, through the folder above it held; the first that stays ends it.
// Nothing when `highest` is no folder above the product folder or is a drive
// root.
void RemoveMadeFoldersUpTo(IFiles& files, const std::string& productFolder, const std::string& highest);

enum class Outcome {
  Refused,   // a box said why; nothing was removed
  Declined,  // the user answered No; nothing was removed
  Removed,   // the steps were carried out and the final box shown
  // The same, but the uninstaller's own file stays, as the final box says:
  // another program holds it, and the restart cannot be trusted with it.
  RemovedButItself,
};

// One run: identity, machine folders, checks, the question, the running
// program, the removal and the final box. `boxes` must be the platform's
// message boxes of `setup`.
// `madeLeft`, when given, receives the folders the setup made above the
// product folder that are still there (deepest first, each allowed as a
// MadeFolder step): the uninstaller's own file keeps them from being empty
// until it has ended, and the copy that deletes it removes them then.
Outcome RunUninstall(Setup& setup, IRemoval& removal, MutableBoxes& boxes, const Whereabouts& where,
                     std::vector<std::string>* madeLeft = nullptr);

}  // namespace sylv::uninstall
