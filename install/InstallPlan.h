// What an installation lays down on a machine, step by step, made from the
// product's layout: the folders, every file of the lists with its target, the
// uninstall entry's values, the shortcuts, the settings key and the record of
// the folders made on the way. The setup carries out every step from the
// plan, part by part (CarryOutInstallation, the file lists through
// InstallFileList); the uninstaller's plan (uninstall/Uninstall.h) takes the
// same rows away.
#pragma once

#include <string>
#include <vector>

#include "install/ProductLayout.h"

namespace sylv {

enum class InstallStepKind : unsigned char {
  MakeFolder,            // path: a folder, one level, made when missing
  RecordMadeFolders,     // root, path: the record's key (kMadeFoldersValue); text: the folders as recorded, empty when none was made
  WriteFile,             // path: the target; name, text: the resource (InstallFile, through the held folder)
  RemoveAutostart,       // path: the autostart shortcut, deleted through its held folder when there
  OpenEntry,             // root, path: the uninstall entry, made when missing, other values taken out
  WriteValue,            // root, path: the uninstall entry; name, text: one of its values
  ClearStartMenuFolder,  // path: the product's shortcuts in it go, then the folder when empty
  CreateShortcut,        // path: the link file; text: its target
  OpenSettingsKey,       // root, path: the settings key, made when missing, left open
};

// Which part of the run carries a step out: each part walks its own steps
// (PrepareSetup, FinishSetup, InstallProduct), and the file lists are written
// through the same list steps (InstallFileList).
enum class InstallPart : unsigned char {
  Preparation,  // before the wizard: the product folder, its record, the language list, the settings reset
  Finishing,    // after it, before the registration: the autostart shortcut
  Product,      // InstallProduct: registration, start menu, the install list, shortcuts, settings key
};

// Steps carried out together.
enum class InstallGroup : unsigned char {
  None,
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

struct InstallStep {
  InstallStepKind kind = InstallStepKind::MakeFolder;
  InstallPart part = InstallPart::Product;
  InstallGroup group = InstallGroup::None;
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

// The steps of a file list written into `folder`: the language folder made
// before the first language module, then each entry's file, in the list's
// order.
void PlanFileList(std::vector<InstallStep>& plan, InstallPart part, const std::string& folder,
                  const std::string& list, const std::string& productName);

// Every step of an installation into layout.folder, in the order the run
// takes them.
std::vector<InstallStep> PlanInstallation(const SetupState& st, const ProductLayout& layout, const InstallRun& run);

}  // namespace sylv
