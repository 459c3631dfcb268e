#include "system/Registration.h"

#include <memory>

#include "install/InstallList.h"
#include "install/InstallPlan.h"
#include "install/PlanExecutor.h"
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
void RemoveForeignValues(Setup& setup, const std::string& entry, const PlanStep* first, const PlanStep* end) {
  IRegistry& reg = setup.SharedRegistry();
  std::vector<std::string> names;
  if (const Status listed = reg.ValueNames(names); !listed) {
    LogStep(setup, "", entry, listed);
    return;
  }
  for (const std::string& name : names) {
    bool own = false;
    for (const PlanStep* step = first; step != end; ++step)
      own = own || (step->kind == StepKind::WriteValue && EqualIgnoringAsciiCase(name, step->name));
    if (own) continue;
    if (const Status gone = reg.DeleteValue(name.c_str()))
      setup.log.Write("removed", {entry, " \"", name, "\" (not a value of the entry's)"});
    else
      LogStep(setup, "", Joined({entry, " \"", name, "\""}), gone);
  }
}

// Writes the uninstall entry from its steps [first, end), the guarded
// block: its seven values in their order, and no others. The first refused
// step ends the block silently (logged with its code); the entry is closed
// in any case.
Status WriteUninstallEntry(Setup& setup, const PlanStep* first, const PlanStep* end) {
  IRegistry& reg = setup.SharedRegistry();
  RegistryKeyScope key(reg);
  const std::string entry = "HKEY_LOCAL_MACHINE\\" + first->path;
  Status written = Status::Ok();
  for (const PlanStep* step = first; step != end && written; ++step) {
    if (step->kind == StepKind::OpenEntry) {
      reg.SetRoot(step->root);
      written = reg.OpenKey(step->path, true);
      if (written) RemoveForeignValues(setup, entry, first, end);
    } else {
      written = reg.WriteString(step->name.c_str(), step->text);
    }
  }
  // Without the entry the product is merely missing from the list.
  LogStep(setup, "registered", entry,
          written ? written : Status::Failed("the uninstall entry cannot be written", written.code()));
  return written;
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
    setup.log.Write("failed", {link, " (a link on the way)"});
    return;
  }
  if (const Status saved = setup.os.shell.CreateShortcut(target, link, std::string(), description, 0))
    setup.log.Write("shortcut", link);
  else
    setup.log.Write("failed", {link, " (the shortcut cannot be saved: ", Describe(saved), ")"});
}

}  // namespace

std::vector<std::string> ShellProgramsFolders(Setup& setup) {
  std::vector<std::string> folders(2);
  for (const bool allUsers : {false, true}) {
    const Status named = setup.os.shell.ProgramsFolder(allUsers, folders[allUsers ? 1 : 0]);
    if (!named)
      setup.log.Write("failed", {allUsers ? "all users'" : "the user's", " Programs folder, nothing emptied below it (",
                                 Describe(named), ")"});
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
        if (!IsNotThere(read)) LogStep(setup, "", file.target, read);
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

StartMenuCleanup ClearStartMenuFolder(Setup& setup, HeldFolders& folders, const std::string& folder,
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
  IFolder* held = nullptr;
  std::vector<DirEntry> entries;
  Status listed = folders.Hold(base, held);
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
  folders.Release(base);
  if (result.others.empty() && result.failed.empty()) {
    // Let go, the folder is removed through the one above it.
    const std::string above = FolderOf(base.substr(0, base.size() - 1));
    IFolder* parent = nullptr;
    Status gone = folders.Hold(above, parent);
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
  return Joined({std::to_string(today.year), TwoDigits(today.month), TwoDigits(today.day)});
}

void RemoveAutoStartShortcut(Setup& setup, const std::string& link, HeldFolders* folders) {
  const std::string folder = FolderOf(link);
  if (!IsFullFolderPath(folder)) return;
  const std::string name = link.substr(folder.size());
  // The Startup folder is held from the look at the shortcut to its delete,
  // and the shortcut reached through it: a Startup folder swapped for a link
  // meanwhile leads nowhere else. A Startup folder that is a link is not
  // reached through at all: the shortcut may stay, as at any refusal.
  HeldFolders own(setup.os.files, folder);
  IFolder* held = nullptr;
  Status gone = (folders ? *folders : own).Hold(folder, held);
  // A shortcut that is a link goes as itself, never what it leads to.
  if (gone) gone = held->RemoveName(name);
  if (IsNotThere(gone)) return;
  LogStep(setup, "removed", link, gone ? gone : Status::Failed("delete file", gone.code()));
  // The one failure the Startup folder can give: the shortcut stays, and
  // would start the program at every sign-in. The user is told; the run
  // goes on.
  if (!gone) ShowWarningBox(setup, texts::kNoStartupAccess);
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
  const std::string shown = Joined({"HKEY_LOCAL_MACHINE\\", key, " \"", kMadeFoldersValue, "\""});
  Status done = reg.OpenKey(key, !text.empty());
  if (done) done = text.empty() ? reg.DeleteValue(kMadeFoldersValue) : reg.WriteString(kMadeFoldersValue, text);
  LogStep(setup, text.empty() ? "removed" : "registered", shown, done);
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
  return CarryOutInstallation(setup, layout, PlanInstallation(st, layout, run), PlanPart::Product, description);
}

namespace {

// The setup's run of one part of its plan: what its actions need beyond the
// executor's own.
struct InstallPlanRun : PlanRun {
  InstallPlanRun(Setup& s, const ProductLayout& l, const std::string& d)
      : PlanRun(s, l.folder), layout(l), description(d) {}
  const ProductLayout& layout;
  const std::string& description;
  // The earlier start-menu folders' rule and roots, taken at the first of
  // them.
  bool ruleTaken = false;
  std::vector<std::string> roots;
  ProductShortcuts rule;
};

InstallPlanRun& Of(PlanRun& run) { return static_cast<InstallPlanRun&>(run); }

// The product's folders are there or fail its files (a folder that is there
// already is no failure). The preparation's are the product folder and those
// missing above it (StepGroup::MadeFolders), made one by one: the run stops
// without them, with those made on the way taken away again.
Status MakeFolders(PlanRun& run, const PlanStep* first, const PlanStep* end) {
  IFiles& files = run.setup.os.files;
  Status result = Status::Ok();
  for (const PlanStep* step = first; step != end; ++step) {
    const Status made = files.CreateDir(step->path);
    if (step->group != StepGroup::MadeFolders) {
      if (!made && !made.Is(kErrorAlreadyExists)) result = made;
      continue;
    }
    if (made) continue;
    for (const PlanStep* back = step; back-- != first;) files.RemoveEmptyDir(back->path);
    ReportCantCreateFolder(run.setup, run.setup.st.DestFolder, made);
    run.stop = true;
    return made;
  }
  return result;
}

Status RecordFolders(PlanRun& run, const PlanStep* first, const PlanStep*) {
  RecordMadeFolders(run.setup, run.setup.st.DestFolder, first->path, first->text);
  return Status::Ok();
}

// One install list. The preparation's (the language modules) is written
// whatever it gives; the product's is the installation, and keeps the
// program's bytes for its start: the run stops without it.
Status WriteList(PlanRun& run, const PlanStep* first, const PlanStep* end) {
  Setup& setup = run.setup;
  SetupState& st = setup.st;
  if (first->part == PlanPart::Preparation) {
    setup.log.Write("step", "language modules");
    st.InstallList = st.LangFileList;
    InstallFileList(setup, run.folders, first, end);
    return Status::Ok();
  }
  if (!InstallFileList(setup, run.folders, first, end)) {
    run.stop = true;
    return Status::Failed("install list", 0);
  }
  // A program that cannot be read back is never started (there is nothing
  // to compare).
  const std::string& program = Of(run).layout.mainProgram;
  const Status read = setup.os.files.ReadFile(program, st.InstalledProgram, kMaxProgramBytes);
  if (!read) {
    st.InstalledProgram.clear();
    LogStep(setup, "", program, read);
  }
  return read;
}

Status WriteEntry(PlanRun& run, const PlanStep* first, const PlanStep* end) {
  return WriteUninstallEntry(run.setup, first, end);
}

// The earlier start-menu folders come from per-user registry values: only a
// folder the shell's own start menu holds is emptied, and only of the
// product's own shortcuts; whatever else it holds stays, and so does the
// folder then, logged.
Status ClearMenuFolder(PlanRun& run, const PlanStep* first, const PlanStep*) {
  InstallPlanRun& in = Of(run);
  if (!in.ruleTaken) {
    in.ruleTaken = true;
    in.roots = ShellProgramsFolders(run.setup);
    in.rule = ProductShortcutRule(run.setup);
  }
  return NoteStartMenuCleanup(
      run, ClearStartMenuFolder(run.setup, run.folders, first->path, in.roots, in.layout.folder, in.rule), false);
}

// A shortcut is saved while its folder is held (the product's start-menu
// folder from its first shortcut to the end of the part, the desktop); a
// folder that cannot be held (a link, or none) is left to the path check of
// each shortcut, which logs it.
Status SaveShortcuts(PlanRun& run, const PlanStep* first, const PlanStep* end) {
  for (const PlanStep* step = first; step != end; ++step) {
    IFolder* held = nullptr;
    run.folders.Hold(FolderOf(step->path), held);
    CreateShortcutAt(run.setup, step->path, step->text, Of(run).description, held);
  }
  return Status::Ok();
}

Status RemoveAutostart(PlanRun& run, const PlanStep* first, const PlanStep*) {
  RemoveAutoStartShortcut(run.setup, first->path, &run.folders);
  return Status::Ok();
}

// The preparation's settings are carried over and reset; the product's key
// is the one the run leaves open: it is opened (and made when missing) for
// the installed program and stays the shared accessor's open key until the
// program ends (ReleaseSetupState closes it).
Status SettingsKey(PlanRun& run, const PlanStep* first, const PlanStep*) {
  if (first->part == PlanPart::Preparation) {
    CarryOverAndResetSettings(run.setup);
  } else {
    run.folders.ReleaseAll();
    OpenSettingsKey(run.setup);
  }
  return Status::Ok();
}

// The setup's actions, one for each kind its plan holds; the executor calls
// them through this table only, so that none of them (and none of the file
// writing) is kept in the uninstaller, which links this file.
constexpr StepActions SetupActions() {
  StepActions a;
  a.act[static_cast<size_t>(StepKind::MakeFolder)] = &MakeFolders;
  a.act[static_cast<size_t>(StepKind::RecordMadeFolders)] = &RecordFolders;
  a.act[static_cast<size_t>(StepKind::FileList)] = &WriteList;
  a.act[static_cast<size_t>(StepKind::OpenEntry)] = &WriteEntry;
  a.act[static_cast<size_t>(StepKind::CreateShortcut)] = &SaveShortcuts;
  a.act[static_cast<size_t>(StepKind::OpenSettingsKey)] = &SettingsKey;
  a.act[static_cast<size_t>(StepKind::RemoveAutostart)] = &RemoveAutostart;
  a.act[static_cast<size_t>(StepKind::ClearStartMenuFolder)] = &ClearMenuFolder;
  return a;
}
constexpr StepActions kSetupActions = SetupActions();

}  // namespace

Status NoteStartMenuCleanup(PlanRun& run, const StartMenuCleanup& done, bool othersStay) {
  Status first = Status::Ok();
  for (const auto& [path, code] : done.failed) {
    const Status failed = Status::Failed(path.back() == '\\' ? "remove folder" : "delete shortcut", code);
    if (first) first = failed;
    run.Note("removed", path, failed);
  }
  if (othersStay)
    for (const std::string& other : done.others) {
      run.stayed.push_back(other);
      run.setup.log.Write("kept", {other, " (not the product's)"});
    }
  return first;
}

bool CarryOutInstallation(Setup& setup, const ProductLayout& layout, const std::vector<PlanStep>& plan,
                          PlanPart part, const std::string& description) {
  InstallPlanRun run(setup, layout, description);
  return CarryOutPlan(run, plan, part, kSetupActions);
}

void RunInstalledProgram(Setup& setup) {
  const SetupState& st = setup.st;
  // Nothing is started unless the installation left a program to compare.
  if (st.InstalledProgram.empty()) return;
  if (const Status moved = setup.os.files.SetCurrentDir(st.DestFolder); !moved)
    LogStep(setup, "", st.DestFolder, moved);
  const std::string program = MakeProductLayout(st, st.DestFolder).mainProgram;
  ProgramStart start = ProgramStart::NotStarted;
  const Status started = setup.os.shell.StartProgramAsUser(program, st.DestFolder, st.InstalledProgram, start);
  if (!started) setup.log.Write("not started", {program, " (", Describe(started), ")"});
  // Without a desktop shell to start it with the user's own rights, the
  // program is not started at all: the user is told where to find it.
  if (start == ProgramStart::NoDesktopShell)
    ShowInformationBox(setup, texts::kStartFromShortcut, {st.ProgNameEn, st.LocalProgName});
}

}  // namespace sylv
