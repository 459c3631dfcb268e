// What an installation lays down on a machine, step by step, made from the
// product's layout: the folders, every file of the lists with its target, the
// uninstall entry's values, the shortcuts, the settings key and the record of
// the folders made on the way. The setup carries out every step from the
// plan, part by part, through the one executor (CarryOutPlan, with the
// setup's actions: CarryOutInstallation); the uninstaller's plan
// (uninstall/Uninstall.h) takes the same rows away through the same executor.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "install/ProductLayout.h"

namespace sylv {

// What a step does. The installation plan (PlanInstallation) lays the
// product down and the removal plan (uninstall/Uninstall.h, PlanRemoval)
// takes it away; both are carried out by the one executor (CarryOutPlan,
// install/PlanExecutor.h), each program with the actions of the kinds its
// plan holds.
enum class StepKind : unsigned char {
  // Laying down (the setup).
  MakeFolder,            // path: a folder, one level, made when missing
  RecordMadeFolders,     // root, path: the record's key (kMadeFoldersValue); text: the folders as recorded, empty when none was made
  FileList,              // path: the product folder; the first step of a list's group (StepGroup::FileList)
  WriteFile,             // path: the target; name, text: the resource (InstallFile, through the held folder)
  OpenEntry,             // root, path: the uninstall entry, made when missing, other values taken out
  WriteValue,            // root, path: the uninstall entry; name, text: one of its values
  CreateShortcut,        // path: the link file; text: its target
  OpenSettingsKey,       // root, path: the settings key, made when missing, left open
  // Taking away before laying down (the setup).
  RemoveAutostart,       // path: the autostart shortcut, deleted through its held folder when there
  // Taking away, in both plans.
  ClearStartMenuFolder,  // path: the product's shortcuts in it go, then the folder when empty
  // Taking away (the uninstaller): each only where StepAllowed lets it act.
  RemoveFile,            // path: a file of the install lists or its staging copy
  RemoveFolder,          // path: the language folder, the product folder: only when empty
  RemoveShortcut,        // path: removed only when it points into the product folder
  RemoveEntry,           // root, path: the uninstall entry, only when its "UninstallString" names this uninstaller
  RemoveSettingsKey,     // root, path: the product settings key, then the maker's key when empty
  RemoveMadeFolder,      // path: a folder the setup made above the product folder: its copy's, when empty
  RemoveMadeFoldersRecord,  // root, path: the setup's record of them, then its key and the maker's when empty
};
inline constexpr size_t kStepKinds = static_cast<size_t>(StepKind::RemoveMadeFoldersRecord) + 1;

// Which part of a run carries a step out: the executor walks one part at a
// time (the setup's PrepareSetup, FinishSetup and InstallProduct; the
// uninstaller's removal), and the file lists are written through the same
// list steps (InstallFileList).
enum class PlanPart : unsigned char {
  Preparation,  // before the wizard: the product folder, its record, the language list, the settings reset
  Finishing,    // after it, before the registration: the autostart shortcut
  Product,      // InstallProduct: registration, start menu, the install list, shortcuts, settings key
  Removal,      // the uninstaller's: everything of the product, the main program last
};

// Steps carried out together.
enum class StepGroup : unsigned char {
  None,
  // The folders made on the way to the product folder before the wizard:
  // when one cannot be made, those made before it are taken away again and
  // the run stops.
  MadeFolders,
  // The guarded block, the uninstall entry: the first of its steps that
  // fails ends the block without a box (logged with its code); the steps
  // after the block go on.
  Entry,
  // One install list, its folder and its files, written under the progress
  // window (InstallFileList): a folder it cannot make fails every file of
  // it. The list of InstallProduct stands after the folders it is written
  // into; an empty one is a failed list.
  FileList,
  // The shortcuts in the product's start-menu folder: saved while the
  // folder is held, from the first of them to the last, and never through
  // a link.
  StartMenu,
};

// One step of either plan.
struct PlanStep {
  StepKind kind = StepKind::MakeFolder;
  PlanPart part = PlanPart::Product;
  StepGroup group = StepGroup::None;
  RegRoot root = RegRoot::LocalMachine;
  std::string path;  // file, folder or link; registry key path under `root`
  std::string name;  // WriteValue: the value's name; WriteFile: the payload resource's name
  // WriteValue: the value's text; WriteFile: the resource's type;
  // CreateShortcut: the target; RecordMadeFolders: the record's text
  std::string text;
};

// What a run brings to its plan beyond the layout.
struct InstallRun {
  // Made and torn down out of line, as ProductLayout.
  InstallRun();
  ~InstallRun();

  // The folders the run makes on the way to the product folder, the highest
  // first and the product folder last; empty when the product folder was
  // there (the record step then keeps an earlier record only when it names
  // this folder).
  std::vector<std::string> madeFolders;
  std::string preparedList;  // the list written before the wizard (LangFileList)
  std::string list;          // the list written after it (InstallList)
  bool desktopShortcut = false;
  ShortcutNames shortcutNames;
  std::vector<EntryValue> entryValues;  // UninstallEntryValues
};

// The steps of a file list written into `folder`, one group: its first
// step, the language folder made before the first language module, then each
// entry's file, in the list's order.
void PlanFileList(std::vector<PlanStep>& plan, PlanPart part, const std::string& folder,
                  const std::string& list, const std::string& productName);

// Every step of an installation into layout.folder, in the order the run
// takes them.
std::vector<PlanStep> PlanInstallation(const SetupState& st, const ProductLayout& layout, const InstallRun& run);

}  // namespace sylv
