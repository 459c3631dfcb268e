#include "system/Registration.h"

#include <memory>

#include "install/InstallList.h"
#include "install/InstallPlan.h"
#include "install/ProductLayout.h"
#include "lang/Language.h"
#include "lang/ModuleText.h"
#include "platform/SafePaths.h"
#include "platform/Text.h"
#include "state/Product.h"
#include "system/UserSettings.h"

namespace sylv {

namespace {

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Takes from the open uninstall entry every value that is not one of
// its steps' [first, end) (names compared as the registry compares them):
// an earlier entry's "InstallLocation" or "DisplayIcon" must not name
// another product beside ours. A value that cannot be removed is logged and
// stays.
void RemoveForeignValues(Setup& setup, const std::string& entry, const InstallStep* first,
                         const InstallStep* end) {
  IRegistry& reg = setup.SharedRegistry();
  std::vector<std::string> names;
  if (const Status listed = reg.ValueNames(names); !listed) {
    setup.log.Write("failed", entry + " (" + Describe(listed) + ")");
    return;
  }
  for (const std::string& name : names) {
    bool own = false;
    for (const InstallStep* step = first; step != end; ++step)
      own = own || (step->kind == InstallStepKind::WriteValue && EqualIgnoringAsciiCase(name, step->name));
    if (own) continue;
    if (const Status gone = reg.DeleteValue(name))
      setup.log.Write("removed", entry + " \"" + name + "\" (not a value of the entry's)");
    else
      setup.log.Write("failed", entry + " \"" + name + "\" (" + Describe(gone) + ")");
  }
}

// Writes the uninstall entry from its steps [first, end), the guarded
// block: its seven values in their order, and no others. The first refused
// step ends the block silently (logged with its code); the entry is closed
// in any case.
void WriteUninstallEntry(Setup& setup, const InstallStep* first, const InstallStep* end) {
  IRegistry& reg = setup.SharedRegistry();
  RegistryKeyScope key(reg);
  const std::string entry = "HKEY_LOCAL_MACHINE\\" + first->path;
  Status written = Status::Ok();
  for (const InstallStep* step = first; step != end && written; ++step) {
    if (step->kind == InstallStepKind::OpenEntry) {
      reg.SetRoot(step->root);
      written = reg.OpenKey(step->path, true);
      if (written) RemoveForeignValues(setup, entry, first, end);
    } else {
      written = reg.WriteString(step->name, step->text);
    }
  }
  if (written) {
    setup.log.Write("registered", entry);
  } else {
    // Without the entry the product is merely missing from the list.
    setup.log.Write("failed", entry + " (the uninstall entry cannot be written: system error " +
                                  std::to_string(written.code()) + ")");
  }
}

// The shortcut `link`; never in a folder that is not a full path. Nothing is
// written through a link: not into its folder (`held` while it is written)
// as a link, nor over a shortcut's name that is one.
void CreateShortcutAt(Setup& setup, const std::string& link, const std::string& target,
                      const std::string& description, IFolder* held) {
  const std::string folder = FolderOf(link);
  if (!IsFullFolderPath(folder)) return;
  // A link at the shortcut's own name, asked through the held folder, would
  // take the saved bytes elsewhere as well.
  EntryKind kind = EntryKind::None;
  if (PassesThroughLink(setup.os.files, folder, link) ||
      (held && held->Kind(link.substr(folder.size()), kind) && kind == EntryKind::Link)) {
    setup.log.Write("failed", link + " (a link on the way)");
    return;
  }
  if (const Status saved = setup.os.shell.CreateShortcut(target, link, std::string(), description, 0))
    setup.log.Write("shortcut", link);
  else
    setup.log.Write("failed", link + " (the shortcut cannot be saved: " + Describe(saved) + ")");
}

}  // namespace

std::vector<std::string> ShellProgramsFolders(Setup& setup) {
  std::vector<std::string> folders(2);
  for (const bool allUsers : {false, true}) {
    const Status named = setup.os.shell.ProgramsFolder(allUsers, folders[allUsers ? 1 : 0]);
    if (!named)
      setup.log.Write("failed", std::string(allUsers ? "all users'" : "the user's") +
                                    " Programs folder, nothing emptied below it (" + Describe(named) + ")");
  }
  return folders;
}

ProductShortcuts ProductShortcutRule(Setup& setup) {
  const SetupState& st = setup.st;
  ProductShortcuts rule;
  auto addName = [&rule](const std::string& name) {
    if (!IsPlainName(name, kMaxShortcutName)) return;
    for (const std::string& n : rule.names)
      if (EqualIgnoringAsciiCase(n, name)) return;
    rule.names.push_back(name);
  };
  const ShortcutNames current = ProductShortcutNames(setup);
  addName(current.program);
  addName(current.uninstaller);
  for (const char* name : kBuiltinShortcutNames) addName(name);
  std::vector<std::string> folders{st.DestFolder};
  if (IsFullFolderPath(st.InitialDestFolder) && !IsSameFolder(st.InitialDestFolder, st.DestFolder))
    folders.push_back(st.InitialDestFolder);
  for (const std::string& folder : folders) {
    if (!IsFullFolderPath(folder)) continue;
    const ProductLayout layout = MakeProductLayout(st, folder);
    rule.targets.push_back(layout.mainProgram);
    rule.targets.push_back(layout.uninstaller);
    // The names every module of the lists gives the shortcuts, as installed.
    for (const LayoutFile& file : layout.files) {
      std::string bytes;
      if (!IsLanguageModule(file)) continue;
      // A module that is there but cannot be read gives no names: its
      // shortcuts are then known by their targets only.
      if (const Status read = setup.os.files.ReadFile(file.target, bytes, kMaxModuleBytes); !read) {
        if (!IsNotThere(read)) setup.log.Write("failed", file.target + " (" + Describe(read) + ")");
        continue;
      }
      addName(FirstValueLine(bytes, "progname"));
      addName(FirstValueLine(bytes, "uninstall"));
    }
  }
  return rule;
}

bool IsProductShortcut(Setup& setup, const ProductShortcuts& rule, const std::string& link) {
  const std::string name = FileNamePart(link);
  for (const std::string& n : rule.names)
    if (EqualIgnoringAsciiCase(name, n + ".lnk")) return true;
  if (name.size() < 5 || !EqualIgnoringAsciiCase(name.substr(name.size() - 4), ".lnk")) return false;
  std::string target;
  // A shortcut whose target cannot be read is not known to be the product's.
  if (!setup.os.shell.ShortcutTarget(link, target)) return false;
  for (const std::string& t : rule.targets)
    if (EqualIgnoringAsciiCase(target, t)) return true;
  return false;
}

StartMenuCleanup ClearStartMenuFolder(Setup& setup, const std::string& folder,
                                      const std::vector<std::string>& roots, const std::string& destFolder,
                                      const ProductShortcuts& rule) {
  StartMenuCleanup result;
  IFiles& files = setup.os.files;
  if (!MayDeleteStartMenuFolder(folder, roots, destFolder) || !files.DirectoryExists(folder)) return result;
  result.touched = true;
  std::string base = folder;
  EnsureTrailingBackslash(base);
  // A folder that is a link: what it leads to is not the product's, and
  // nothing in it is touched.
  if (PassesThroughLink(files, folder, folder)) {
    result.failed.emplace_back(base, kErrorStoppedOnSymlink);
    return result;
  }
  // The folder is held from its listing to its last shortcut; each is
  // looked at and deleted through it.
  std::unique_ptr<IFolder> held;
  std::vector<DirEntry> entries;
  Status listed = files.OpenFolder(base, held);
  if (listed) listed = held->List(entries);
  if (!listed) {
    result.failed.emplace_back(base, listed.code());
    return result;
  }
  for (const DirEntry& entry : entries) {
    const std::string path = base + entry.name;
    EntryKind kind = EntryKind::None;
    if (entry.directory || !held->Kind(entry.name, kind) || kind != EntryKind::File ||
        !IsProductShortcut(setup, rule, path)) {
      result.others.push_back(path);
      continue;
    }
    if (const Status gone = held->RemoveFile(entry.name))
      setup.log.Write("removed", path);
    else
      result.failed.emplace_back(path, gone.code());
  }
  held.reset();
  if (result.others.empty() && result.failed.empty()) {
    // Let go, the folder is removed through the one above it.
    const std::string above = FolderOf(base.substr(0, base.size() - 1));
    std::unique_ptr<IFolder> parent;
    Status gone = files.OpenFolder(above, parent);
    if (gone) gone = parent->RemoveFolder(base.substr(above.size(), base.size() - above.size() - 1));
    if (gone) {
      result.removed = true;
      setup.log.Write("removed", base);
    } else {
      result.failed.emplace_back(base, gone.code());
    }
  }
  return result;
}

std::string FormatInstallDate(Setup& setup) {
  const LocalDate today = setup.os.system.Today();
  return std::to_string(today.year) + TwoDigits(today.month) + TwoDigits(today.day);
}

void RemoveAutoStartShortcut(Setup& setup, const std::string& link) {
  const std::string folder = FolderOf(link);
  if (!IsFullFolderPath(folder)) return;
  const std::string name = link.substr(folder.size());
  // The Startup folder is held from the look at the shortcut to its delete,
  // and the shortcut reached through it: a Startup folder swapped for a link
  // meanwhile leads nowhere else. A Startup folder that is a link is not
  // reached through at all: the shortcut may stay, as at any refusal.
  std::unique_ptr<IFolder> held;
  Status gone = setup.os.files.OpenFolder(folder, held);
  // A shortcut that is a link goes as itself, never what it leads to.
  if (gone) gone = held->RemoveName(name);
  if (gone) {
    setup.log.Write("removed", link);
  } else if (!gone.Is(kErrorFileNotFound) && !gone.Is(kErrorPathNotFound)) {
    // The one failure the Startup folder can give: the shortcut stays, and
    // would start the program at every sign-in. The user is told; the run
    // goes on.
    setup.log.Write("failed", link + " (delete file: system error " + std::to_string(gone.code()) + ")");
    ShowWarningBox(setup, Say(texts::kNoStartupAccess));
  }
}

std::vector<std::string> ReadMadeFolders(Setup& setup) {
  IRegistry& reg = setup.SharedRegistry();
  RegistryKeyScope key(reg);
  reg.SetRoot(RegRoot::LocalMachine);
  std::string text;
  if (!reg.OpenKey(MakeProductLayout(setup.st, "").madeFoldersKey, false) || !reg.ValueExists(kMadeFoldersValue) ||
      !reg.ReadString(kMadeFoldersValue, text))
    return {};
  return ParseMadeFolders(text);
}

void RecordMadeFolders(Setup& setup, const std::string& productFolder, const std::string& key,
                       const std::string& text) {
  if (text.empty()) {
    const std::vector<std::string> earlier = ReadMadeFolders(setup);
    if (earlier.empty() || IsSameFolder(earlier.back(), productFolder)) return;
  }
  IRegistry& reg = setup.SharedRegistry();
  RegistryKeyScope scope(reg);
  reg.SetRoot(RegRoot::LocalMachine);
  const std::string shown = "HKEY_LOCAL_MACHINE\\" + key + " \"" + kMadeFoldersValue + "\"";
  Status done = reg.OpenKey(key, !text.empty());
  if (done) done = text.empty() ? reg.DeleteValue(kMadeFoldersValue) : reg.WriteString(kMadeFoldersValue, text);
  if (done)
    setup.log.Write(text.empty() ? "removed" : "registered", shown);
  else
    setup.log.Write("failed", shown + " (" + Describe(done) + ")");
}

std::vector<std::string> FoldersToMake(IFiles& files, const std::string& folder, bool withParents) {
  std::vector<std::string> missing;
  // A product folder that is no full path is still tried, and refused by
  // the system.
  for (std::string at = folder; !files.DirectoryExists(at);) {
    EnsureTrailingBackslash(at);
    missing.insert(missing.begin(), at);
    at = FolderOf(at.substr(0, at.size() - 1));
    if (!withParents || !IsFullFolderPath(at)) break;
  }
  return missing;
}

Status MakeProductFolder(Setup& setup, const std::string& folder, bool withParents) {
  IFiles& files = setup.os.files;
  const std::vector<std::string> missing = FoldersToMake(files, folder, withParents);
  const Status made = withParents ? files.ForceDirectories(folder) : files.CreateDir(folder);
  if (made) RecordMadeFolders(setup, folder, MakeProductLayout(setup.st, "").madeFoldersKey, MadeFoldersText(missing));
  return made;
}

bool InstallProduct(Setup& setup, bool desktopIcon) {
  SetupState& st = setup.st;
  const std::string programName = LangText(setup, "progname");
  const std::string description = LangLines(setup, "progdescr0");
  const ProductLayout layout = MakeProductLayout(st, st.DestFolder);
  InstallRun run;
  run.list = st.InstallList;
  run.desktopShortcut = desktopIcon;
  // Module texts that name shortcut files must be plain names: a module
  // cannot choose where a shortcut is written.
  run.shortcutNames = ProductShortcutNames(setup);
  run.entryValues = UninstallEntryValues(st, layout, programName, FormatInstallDate(setup));
  return CarryOutInstallation(setup, layout, PlanInstallation(st, layout, run), InstallPart::Product, description);
}

bool CarryOutInstallation(Setup& setup, const ProductLayout& layout, const std::vector<InstallStep>& plan,
                          InstallPart part, const std::string& description) {
  SetupState& st = setup.st;
  IFiles& files = setup.os.files;
  // The earlier start-menu folders come from per-user registry values: only
  // a folder the shell's own start menu holds is emptied, and only of the
  // product's own shortcuts; whatever else it holds stays, and so does the
  // folder then. Rule and roots are taken at the first of them.
  std::vector<std::string> roots;
  ProductShortcuts rule;
  bool cleared = false;
  bool listDone = false;
  // The start-menu folder is held from its check to its last shortcut: no
  // Windows program can rename or replace it meanwhile. A folder that cannot
  // be held (a link, or none) is left to the path check of each shortcut,
  // which logs it.
  std::unique_ptr<IFolder> menu;
  bool menuTaken = false;
  // The steps are told apart by if, not switch: a switch's jump table lies
  // in the file's shared read-only data, which would keep this function
  // (and the whole file writing) in the uninstaller, which links this file.
  using K = InstallStepKind;
  const InstallStep* const end = plan.data() + plan.size();
  for (const InstallStep* step = plan.data(); step != end; ++step) {
    if (step->part != part) continue;
    // A group's steps are carried out together, from its first.
    const InstallStep* last = step + 1;
    while (step->group != InstallGroup::None && last != end && last->group == step->group) ++last;
    // The list is written after the folders it goes into; an empty one
    // stands before the shortcuts or the settings. The preparation's list
    // (the language modules) is written whatever it gives; the product's
    // is the installation, and keeps the program's bytes for its start.
    if (!listDone && (step->group == InstallGroup::FileList || step->kind == K::CreateShortcut ||
                      step->kind == K::OpenSettingsKey)) {
      listDone = true;
      if (step->group != InstallGroup::FileList) last = step;
      if (part == InstallPart::Preparation) {
        setup.log.Write("step", "language modules");
        st.InstallList = st.LangFileList;
        InstallFileList(setup, step, last);
      } else {
        if (!InstallFileList(setup, step, last)) return false;
        // A program that cannot be read back is never started (there is
        // nothing to compare).
        if (const Status read = files.ReadFile(layout.mainProgram, st.InstalledProgram, kMaxProgramBytes); !read) {
          st.InstalledProgram.clear();
          setup.log.Write("failed", layout.mainProgram + " (" + Describe(read) + ")");
        }
      }
      step = last - 1;
      continue;
    }
    if (step->group == InstallGroup::Entry) {
      WriteUninstallEntry(setup, step, last);
      step = last - 1;
    } else if (step->kind == K::ClearStartMenuFolder) {
      if (!cleared) {
        cleared = true;
        roots = ShellProgramsFolders(setup);
        rule = ProductShortcutRule(setup);
      }
      // What could not be deleted stays, logged.
      for (const auto& [path, code] : ClearStartMenuFolder(setup, step->path, roots, layout.folder, rule).failed)
        setup.log.Write("failed", path + " (" + Describe(Status::Failed(code)) + ")");
    } else if (step->kind == K::MakeFolder) {
      // The product's folders are there or fail its files; the preparation's
      // is the product folder, and the run stops without it, with those made
      // on the way taken away again.
      const Status made = files.CreateDir(step->path);
      if (!made && part == InstallPart::Preparation) {
        for (const InstallStep* back = step; back-- != plan.data();)
          if (back->part == part && back->kind == K::MakeFolder) files.RemoveEmptyDir(back->path);
        ReportCantCreateFolder(setup, st.DestFolder, made);
        return false;
      }
    } else if (part != InstallPart::Product) {
      // The preparation's record and settings, the finishing part's
      // autostart shortcut (a chain of its own, too short for a table).
      if (step->kind == K::RecordMadeFolders)
        RecordMadeFolders(setup, st.DestFolder, step->path, step->text);
      else if (step->kind == K::RemoveAutostart)
        RemoveAutoStartShortcut(setup, step->path);
      else if (step->kind == K::OpenSettingsKey)
        CarryOverAndResetSettings(setup);
    } else if (step->kind == K::CreateShortcut) {
      const bool ownFolder = step->group == InstallGroup::StartMenu;
      if (ownFolder && !menuTaken) {
        menuTaken = true;
        files.OpenFolder(layout.startMenuFolder, menu);
      }
      // The desktop folder is held for its one shortcut; one that cannot be
      // held (a link) is refused by the path check.
      std::unique_ptr<IFolder> desktop;
      if (!ownFolder) files.OpenFolder(FolderOf(step->path), desktop);
      CreateShortcutAt(setup, step->path, step->text, description, ownFolder ? menu.get() : desktop.get());
    } else if (step->kind == K::OpenSettingsKey) {
      menu.reset();
      // The one key the run leaves open: the settings key is opened (and
      // made when missing) for the installed program and stays the shared
      // accessor's open key until the program ends (ReleaseSetupState
      // closes it).
      OpenSettingsKey(setup);
    }
  }
  return true;
}

void RunInstalledProgram(Setup& setup) {
  const SetupState& st = setup.st;
  // Nothing is started unless the installation left a program to compare.
  if (st.InstalledProgram.empty()) return;
  if (const Status moved = setup.os.files.SetCurrentDir(st.DestFolder); !moved)
    setup.log.Write("failed", st.DestFolder + " (" + Describe(moved) + ")");
  const std::string program = MakeProductLayout(st, st.DestFolder).mainProgram;
  ProgramStart start = ProgramStart::NotStarted;
  const Status started = setup.os.shell.StartProgramAsUser(program, st.DestFolder, st.InstalledProgram, start);
  if (!started) setup.log.Write("not started", program + " (" + Describe(started) + ")");
  // Without a desktop shell to start it with the user's own rights, the
  // program is not started at all: the user is told where to find it.
  if (start == ProgramStart::NoDesktopShell)
    ShowInformationBox(setup, Say(texts::kStartFromShortcut, {st.ProgNameEn, st.LocalProgName}));
}

}  // namespace sylv
