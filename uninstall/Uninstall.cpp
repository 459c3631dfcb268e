#include "uninstall/Uninstall.h"

#include <memory>
#include <utility>

#include "install/Destination.h"
#include "install/Payload.h"
#include "install/ProductLayout.h"
#include "platform/SafePaths.h"
#include "platform/Text.h"
#include "lang/Language.h"
#include "state/Product.h"
#include "system/OneRun.h"
#include "system/Registration.h"
#include "system/SystemFolders.h"

namespace sylv::uninstall {

namespace {

constexpr uint32_t kQuestionFlags = kMbYesNo | kMbIconQuestion | kMbTaskModal | kMbTopmost;
constexpr uint32_t kDoneFlags = kMbOk | kMbIconInformation | kMbTaskModal | kMbTopmost;
constexpr uint32_t kDoneWithRestFlags = kMbOk | kMbIconWarning | kMbTaskModal | kMbTopmost;

std::string WithBackslash(std::string path) {
  EnsureTrailingBackslash(path);
  return path;
}

// Names in a folder other than "." and ".."; none when it cannot be listed
// (asked only of a folder whose removal failed, a failure logged already).
std::vector<std::string> FolderContents(IFiles& files, const std::string& folder) {
  std::vector<std::string> names;
  std::vector<DirEntry> entries;
  files.ListDir(WithBackslash(folder) + "*", entries);
  for (const DirEntry& entry : entries)
    if (entry.name != "." && entry.name != "..") names.push_back(entry.name);
  return names;
}

// Whether the uninstall entry names this very uninstaller: its
// "UninstallString" read as the setup reads it (quotes and arguments taken
// off, "." and ".." resolved). A value that is missing or not text names
// nothing.
bool EntryNamesThisUninstaller(Setup& setup, const std::string& keyPath, const std::string& program) {
  IRegistry& reg = setup.SharedRegistry();
  RegistryKeyScope key(reg);
  reg.SetRoot(RegRoot::LocalMachine);
  if (!reg.OpenKey(keyPath, false) || !reg.ValueExists("UninstallString")) return false;
  std::string command, named;
  if (const Status read = reg.ReadString("UninstallString", command); !read) {
    setup.log.Write("kept", {"HKEY_LOCAL_MACHINE\\", keyPath, " (\"UninstallString\": ", Describe(read), ")"});
    return false;
  }
  return UninstallStringProgram(command, named) && IsSameFolder(named, program);
}

std::string RootName(RegRoot root) {
  switch (root) {
    case RegRoot::LocalMachine: return "HKEY_LOCAL_MACHINE\\";
    case RegRoot::Users: return "HKEY_USERS\\";
    case RegRoot::CurrentUser: break;
  }
  return "HKEY_CURRENT_USER\\";
}

// Texts of the run, taken before anything is removed: the modules that hold
// them are among the files to remove.
struct Texts {
  bool fromModule = false;
  std::string programName;
  std::string question;
  std::string done;
};

std::string Builtin(const Setup& setup, const BuiltinText& text) { return Say(text, setup.st.RussianUi); }

// Takes away a key the run made (or emptied), when nothing is left in it;
// a key that holds something, or is gone already, is no failure; any other
// refusal is logged.
void RemoveKeyIfEmpty(Setup& setup, IRemoval& removal, RegRoot root, const std::string& path) {
  const Status gone = removal.DeleteKeyIfEmpty(root, path);
  if (!gone && !gone.Is(kErrorKeyHasChildren) && !gone.Is(kErrorFileNotFound))
    setup.log.Failed(RootName(root) + path, gone);
}

// Loads the modules of the uninstaller's folder without their boxes. The
// loader opens (and so creates) the settings key to look for a stored
// choice: a key that was not there before is taken away again.
bool LoadModulesQuietly(Setup& setup, IRemoval& removal, MutableBoxes& boxes) {
  SetupState& st = setup.st;
  IRegistry& reg = setup.SharedRegistry();
  const RegRoot root = SettingsRoot(st);
  reg.SetRoot(root);
  const bool hadMaker = reg.KeyExists(MakerKeyPath(st)).ok();
  const bool hadSettings = reg.KeyExists(SettingsKeyPath(st)).ok();

  boxes.muted = true;
  const bool loaded = LoadLanguageModules(setup);
  boxes.muted = false;
  reg.CloseKey();

  if (!hadSettings) RemoveKeyIfEmpty(setup, removal, root, SettingsKeyPath(st));
  if (!hadMaker) RemoveKeyIfEmpty(setup, removal, root, MakerKeyPath(st));
  if (!loaded) {
    st.Lang = LangState{};
    st.LocalProgName = kRussianProgName;
  }
  return loaded;
}

Texts TakeTexts(Setup& setup, bool loaded) {
  Texts t;
  const std::string builtinName = setup.st.RussianUi ? kRussianProgName : kProductName;
  if (loaded) {
    t.programName = LangText(setup, "progname");
    if (t.programName.empty()) t.programName = setup.st.ProgNameEn;
    t.question = LangFormat(setup, "uninstwarn", {t.programName});
    t.done = LangFormat(setup, "uninstdone", {t.programName});
    t.fromModule = !t.question.empty() && !t.done.empty();
  }
  if (!t.fromModule) {
    t.programName = builtinName;
    t.question = Builtin(setup, texts::kRemoveQuestion);
    t.done = Builtin(setup, texts::kRemoved);
  }
  return t;
}

BoxRequest TextBox(Setup& setup, const Texts& texts, const std::string& text, uint32_t flags) {
  if (texts.fromModule) return ModuleBox(setup.st, text, setup.st.ProgNameEn, flags);
  return BuiltinBox(setup.st, Bilingual{text, text}, Bilingual{setup.st.ProgNameEn, kRussianProgName}, flags);
}

void ShowRefusal(Setup& setup, Refusal refusal, const Whereabouts& where) {
  const std::string& f = where.folder;
  const BuiltinText* text = nullptr;
  switch (refusal) {
    case Refusal::None:
      return;
    case Refusal::NotFullPath: text = &texts::kFolderUnknown; break;
    case Refusal::Gone:
      // No module can be there: the built-in form of the module's text.
      ShowErrorBox(setup, texts::kFolderGone, {f});
      return;
    case Refusal::DriveRoot: text = &texts::kInDriveRoot; break;
    case Refusal::SystemFolder: text = &texts::kInSystemFolder; break;
    case Refusal::NoProgram: text = &texts::kNoProgramInFolder; break;
  }
  if (!text) return;
  Bilingual shown = Say(*text, {f, kProductName});
  const Bilingual nothing = Say(texts::kNothingRemoved);
  shown.english += nothing.english;
  shown.russian += nothing.russian;
  ShowErrorBox(setup, shown);
}

}  // namespace

Refusal CheckWhereabouts(Setup& setup, const Whereabouts& where) {
  const SetupState& st = setup.st;
  if (!IsFullPath(where.program) || !IsSameFolder(FolderOf(where.program), where.folder) ||
      HasDotNames(where.folder))
    return Refusal::NotFullPath;
  if (const auto verdict = CheckProductFolder(where.folder, st, where.systemFolders, where.windowsFolder,
                                                ShellProgramsFolders(setup));
      verdict != ProductFolderVerdict::Accept)
    return verdict == ProductFolderVerdict::DriveRoot ? Refusal::DriveRoot : Refusal::SystemFolder;
  IFiles& files = setup.os.files;
  if (const Status there = files.DirectoryExists(where.folder); !there) {
    // A folder that could not be looked at is refused as gone, logged.
    if (!IsNotThere(there)) setup.log.Failed(where.folder, there);
    return Refusal::Gone;
  }
  const ProductLayout layout = MakeProductLayout(st, where.folder);
  if (files.FileExists(layout.mainProgram)) return Refusal::None;
  // Without the main program the folder is ours only as a removal cut short
  // after it leaves it: nothing of the product but the uninstaller itself
  // (and what is never removed, a user's files). A folder that holds any
  // other file of the product's names is none of ours.
  for (const LayoutFile& file : layout.files) {
    if (file.entry.empty()) continue;
    if ((!IsSameFolder(file.target, where.program) && files.FileExists(file.target)) ||
        files.FileExists(StagingPath(file.target)))
      return Refusal::NoProgram;
  }
  return Refusal::None;
}

std::vector<PlanStep> PlanRemoval(const SetupState& st, const Whereabouts& where,
                                  const std::vector<std::string>& programNames) {
  std::vector<PlanStep> plan;
  auto add = [&plan](StepKind kind, const std::string& path, RegRoot root = RegRoot::LocalMachine) {
    for (const PlanStep& s : plan)
      if (s.kind == kind && s.root == root && EqualIgnoringAsciiCase(s.path, path)) return;
    PlanStep& step = plan.emplace_back();
    step.kind = kind;
    step.part = PlanPart::Removal;
    step.root = root;
    step.path = path;
  };

  const ProductLayout layout = MakeProductLayout(st, where.folder);
  // The main program is what tells a later run that this folder holds the
  // product: it goes last, after everything else, so that a removal cut
  // short can be run again and finish.
  std::string mainProgram = layout.mainProgram;
  for (const LayoutFile& file : layout.files) {
    if (file.entry.empty()) continue;
    if (file.role == FileRole::MainProgram)
      mainProgram = file.target;  // as the layout names it
    else if (!IsSameFolder(file.target, where.program))
      add(StepKind::RemoveFile, file.target);
    add(StepKind::RemoveFile, StagingPath(file.target));
  }
  add(StepKind::RemoveFolder, layout.languageFolder);

  add(StepKind::ClearStartMenuFolder, layout.startMenuFolder);
  for (const std::string& folder : layout.oldStartMenuFolders) add(StepKind::ClearStartMenuFolder, folder);

  for (const std::string& desktop : layout.desktopFolders)
    for (const std::string& name : programNames)
      if (!name.empty()) add(StepKind::RemoveShortcut, Joined({desktop, name, ".lnk"}));
  add(StepKind::RemoveShortcut, layout.autostartShortcut);

  add(StepKind::RemoveEntry, layout.uninstallEntry);
  add(StepKind::RemoveSettingsKey, layout.settingsKey, layout.settingsRoot);
  add(StepKind::RemoveFile, mainProgram);
  add(StepKind::RemoveFolder, where.folder);
  // The folders the setup made above the product folder, deepest first; a
  // record made for another product folder belongs to the installation there
  // and stays.
  if (where.madeFolders.empty() || !IsSameFolder(where.madeFolders.back(), where.folder)) return plan;
  std::vector<std::string> above;
  for (const std::string& folder : where.madeFolders) {
    if (!IsBelowFolder(where.folder, folder)) continue;
    // Deepest first: a longer path before a shorter one.
    const std::string path = WithBackslash(folder);
    auto at = above.begin();
    while (at != above.end() && at->size() >= path.size()) ++at;
    above.insert(at, path);
  }
  for (const std::string& folder : above) add(StepKind::RemoveMadeFolder, folder);
  add(StepKind::RemoveMadeFoldersRecord, layout.madeFoldersKey);
  return plan;
}

bool StepAllowed(const SetupState& st, const Whereabouts& where, const PlanStep& step) {
  switch (step.kind) {
    case StepKind::RemoveFile:
      return IsInsideFolder(step.path, where.folder) && !IsSameFolder(step.path, where.folder);
    case StepKind::RemoveFolder:
      return IsInsideFolder(step.path, where.folder);
    case StepKind::ClearStartMenuFolder:
      // The setup's rule: below the Programs folders the shell reports, never
      // one of them, never the product folder or a folder that holds it.
      return MayDeleteStartMenuFolder(step.path, where.programsFolders, where.folder);
    case StepKind::RemoveShortcut: {
      if (step.path.size() < 5 || !EqualIgnoringAsciiCase(step.path.substr(step.path.size() - 4), ".lnk"))
        return false;
      const std::string parent = FolderOf(step.path);
      for (const std::string* folder : {&st.CommonDesktopDir, &st.DesktopDir, &st.StartupDir})
        if (IsFullFolderPath(*folder) && IsInsideFolder(step.path, *folder) && IsSameFolder(parent, *folder))
          return true;
      return false;
    }
    case StepKind::RemoveEntry:
      return step.root == RegRoot::LocalMachine &&
             EqualIgnoringAsciiCase(step.path, UninstallEntryPath(st));
    case StepKind::RemoveSettingsKey:
      return step.root == SettingsRoot(st) && EqualIgnoringAsciiCase(step.path, SettingsKeyPath(st));
    case StepKind::RemoveMadeFolder:
      // Only a folder that holds the product folder, and never one the
      // product folder itself could not be (a drive root, a folder of the
      // system or one that holds one).
      return IsFullFolderPath(step.path) && !HasDotNames(step.path) && IsBelowFolder(where.folder, step.path) &&
             CheckProductFolder(step.path, st, where.systemFolders, where.windowsFolder, where.programsFolders) ==
                 ProductFolderVerdict::Accept;
    case StepKind::RemoveMadeFoldersRecord:
      return step.root == RegRoot::LocalMachine &&
             EqualIgnoringAsciiCase(step.path, MakeProductLayout(st, where.folder).madeFoldersKey);
    default:
      break;  // the setup's kinds: no step of the removal
  }
  return false;
}

namespace {

// The end of a run: its exit code noted and logged.
Outcome Finish(Setup& setup, Outcome outcome, int code) {
  setup.st.Result = code;
  setup.log.Write("result", {std::to_string(code), " (", ExitCodeMeaning(code), ")"});
  return outcome;
}

}  // namespace

namespace {

// The name of `path` in its folder.
std::string NameIn(const std::string& path) {
  std::string trimmed = path;
  while (!trimmed.empty() && trimmed.back() == '\\') trimmed.pop_back();
  return trimmed.substr(FolderOf(trimmed).size());
}

// The removal's run of its plan: the executor's folders are based on the
// product folder (its subfolders reached through it; the folders of the
// shortcuts held by their paths), each held from its first step there to
// its last. A file is reached through the folder that holds it, never by
// its path again.
struct RemovalRun : PlanRun {
  RemovalRun(Setup& s, IRemoval& r, const Whereabouts& w, const ProductShortcuts& rule, bool f)
      : PlanRun(s, w.folder), removal(r), where(w), startMenuRule(rule), finishing(f) {}
  IRemoval& removal;
  const Whereabouts& where;
  const ProductShortcuts& startMenuRule;
  bool finishing;
};

RemovalRun& Of(PlanRun& run) { return static_cast<RemovalRun&>(run); }

bool MayAct(PlanRun& run, const PlanStep& step) {
  if (Of(run).finishing && (step.kind == StepKind::RemoveSettingsKey || step.kind == StepKind::ClearStartMenuFolder))
    return false;
  return StepAllowed(run.setup.st, Of(run).where, step);
}

// Removes the file `path` through its held folder; a shortcut only when it
// points into the product folder.
Status RemoveThrough(PlanRun& run, const std::string& path, bool shortcut) {
  const char* operation = shortcut ? "delete shortcut" : "delete file";
  IFolder* folder = nullptr;
  const Status hold = run.folders.Hold(FolderOf(path), folder);
  if (!hold) {
    // A folder that is not there holds nothing; one that cannot be held
    // (a link on the way) keeps what the path shows.
    if (hold.code() == kErrorFileNotFound || hold.code() == kErrorPathNotFound || !run.setup.os.files.FileExists(path))
      return Status::Ok();
    const Status failed = Status::Failed(operation, hold.code());
    run.Note("removed", path, failed);
    return failed;
  }
  EntryKind kind = EntryKind::None;
  Status gone = folder->Kind(NameIn(path), kind);
  if (gone && (kind == EntryKind::None || kind == EntryKind::Folder)) return Status::Ok();
  if (gone && kind == EntryKind::Link) gone = Status::Failed(kErrorStoppedOnSymlink);
  std::string target;
  if (gone && shortcut &&
      (!run.setup.os.shell.ShortcutTarget(path, target) || !IsInsideFolder(target, Of(run).where.folder)))
    return Status::Ok();
  if (gone) gone = folder->RemoveFile(NameIn(path));
  gone = gone ? gone : Status::Failed(operation, gone.code());
  run.Note("removed", path, gone);
  return gone;
}

Status RemoveFileStep(PlanRun& run, const PlanStep* step, const PlanStep*) {
  return RemoveThrough(run, step->path, false);
}

Status RemoveShortcutStep(PlanRun& run, const PlanStep* step, const PlanStep*) {
  return RemoveThrough(run, step->path, true);
}

// A folder, let go, then removed through the folder above it.
Status RemoveFolderStep(PlanRun& run, const PlanStep* step, const PlanStep*) {
  const Whereabouts& where = Of(run).where;
  run.folders.Release(step->path);
  const std::string shown = WithBackslash(step->path);
  const std::string above = FolderOf(shown.substr(0, shown.size() - 1));
  IFolder* parent = nullptr;
  Status gone = run.folders.Hold(above, parent);
  EntryKind kind = EntryKind::None;
  if (gone) gone = parent->Kind(NameIn(step->path), kind);
  if (gone && (kind == EntryKind::None || kind == EntryKind::File)) return Status::Ok();
  if (gone && kind == EntryKind::Link) gone = Status::Failed(kErrorStoppedOnSymlink);
  if (gone) gone = parent->RemoveFolder(NameIn(step->path));
  if (gone) {
    LogStep(run.setup, "removed", step->path, gone);
    return gone;
  }
  // The uninstaller's own file goes when it has ended.
  const std::vector<std::string> rest = FolderContents(run.setup.os.files, step->path);
  const std::string ownName = where.program.substr(where.folder.size());
  if (IsSameFolder(step->path, where.folder) && rest.size() == 1 && EqualIgnoringAsciiCase(rest[0], ownName))
    return Status::Ok();
  gone = Status::Failed("remove folder", gone.code());
  run.Note("removed", shown, gone);
  return gone;
}

Status ClearMenuFolderStep(PlanRun& run, const PlanStep* step, const PlanStep*) {
  const RemovalRun& in = Of(run);
  const StartMenuCleanup done = ClearStartMenuFolder(run.setup, run.folders, step->path, in.where.programsFolders,
                                                     in.where.folder, in.startMenuRule);
  return NoteStartMenuCleanup(run, done, true);
}

Status RemoveEntryStep(PlanRun& run, const PlanStep* step, const PlanStep*) {
  if (!EntryNamesThisUninstaller(run.setup, step->path, Of(run).where.program)) return Status::Ok();
  Status gone = Of(run).removal.DeleteKeyTree(step->root, step->path);
  if (gone)
    LogStep(run.setup, "removed", step->path, gone);
  else
    run.Note("removed", RootName(step->root) + step->path, gone = Status::Failed("delete key", gone.code()));
  return gone;
}

Status RemoveRecordStep(PlanRun& run, const PlanStep* step, const PlanStep*) {
  Setup& setup = run.setup;
  IRegistry& reg = setup.SharedRegistry();
  RegistryKeyScope key(reg);
  reg.SetRoot(RegRoot::LocalMachine);
  if (!reg.OpenKey(step->path, false)) return Status::Ok();
  Status gone = reg.DeleteValue(kMadeFoldersValue);
  reg.CloseKey();
  if (!gone) {
    run.Note("removed", RootName(step->root) + step->path, gone = Status::Failed("delete value", gone.code()));
    return gone;
  }
  RemoveKeyIfEmpty(setup, Of(run).removal, RegRoot::LocalMachine, step->path);
  RemoveKeyIfEmpty(setup, Of(run).removal, RegRoot::LocalMachine, RegistryKeyPath(kMakerKeyPath));
  return gone;
}

Status RemoveSettingsStep(PlanRun& run, const PlanStep* step, const PlanStep*) {
  Setup& setup = run.setup;
  IRegistry& reg = setup.SharedRegistry();
  IRemoval& removal = Of(run).removal;
  reg.CloseKey();
  reg.SetRoot(step->root);
  Status gone = Status::Ok();
  if (reg.KeyExists(step->path)) {
    gone = removal.DeleteKeyTree(step->root, step->path);
    if (!gone) {
      run.Note("removed", RootName(step->root) + step->path, gone = Status::Failed("delete key", gone.code()));
      return gone;
    }
    LogStep(setup, "removed", step->path, gone);
  }
  RemoveKeyIfEmpty(setup, removal, step->root, MakerKeyPath(setup.st));
  return gone;
}

// The removal's actions, one for each kind its plan holds. The folders the
// setup made above the product folder have none: they hold the product
// folder, which holds this uninstaller until it has ended, and its copy
// removes them then (RemoveMadeFoldersUpTo).
constexpr StepActions RemovalActions() {
  StepActions a;
  a.mayAct = &MayAct;
  a.act[static_cast<size_t>(StepKind::RemoveFile)] = &RemoveFileStep;
  a.act[static_cast<size_t>(StepKind::RemoveFolder)] = &RemoveFolderStep;
  a.act[static_cast<size_t>(StepKind::ClearStartMenuFolder)] = &ClearMenuFolderStep;
  a.act[static_cast<size_t>(StepKind::RemoveShortcut)] = &RemoveShortcutStep;
  a.act[static_cast<size_t>(StepKind::RemoveEntry)] = &RemoveEntryStep;
  a.act[static_cast<size_t>(StepKind::RemoveSettingsKey)] = &RemoveSettingsStep;
  a.act[static_cast<size_t>(StepKind::RemoveMadeFoldersRecord)] = &RemoveRecordStep;
  return a;
}
constexpr StepActions kRemovalActions = RemovalActions();

}  // namespace

std::vector<std::string> CarryOutRemoval(Setup& setup, IRemoval& removal, const Whereabouts& where,
                                         const std::vector<PlanStep>& plan, const ProductShortcuts& startMenuRule,
                                         bool finishing) {
  RemovalRun run(setup, removal, where, startMenuRule, finishing);
  CarryOutPlan(run, plan, PlanPart::Removal, kRemovalActions);
  // The final box names only what is really still there.
  IFiles& files = setup.os.files;
  std::vector<std::string> left;
  for (const std::string& what : run.stayed) {
    const bool key = what.rfind("HKEY_", 0) == 0;
    if (key || files.FileExists(what) || files.DirectoryExists(what)) left.push_back(what);
  }
  return left;
}

void RemoveMadeFoldersUpTo(IFiles& files, const std::string& productFolder, const std::string& highest) {
  if (!IsFullFolderPath(highest) || IsDriveRoot(highest) || HasDotNames(highest) || HasDotNames(productFolder) ||
      !IsBelowFolder(productFolder, highest))
    return;
  std::string at = WithBackslash(productFolder);
  for (;;) {
    at = FolderOf(at.substr(0, at.size() - 1));
    if (!IsInsideFolder(at, highest)) return;
    const std::string above = FolderOf(at.substr(0, at.size() - 1));
    std::unique_ptr<IFolder> held;
    if (!files.OpenFolder(above, held) || !held->RemoveFolder(NameIn(at))) return;
  }
}

bool MayRemoveItself(Setup& setup, const Whereabouts& where) {
  // The product's own identity, whatever the run's state holds by now.
  SetupState product;
  FillProductIdentity(product);
  return !setup.os.files.FileExists(MakeProductLayout(product, where.folder).mainProgram);
}

Outcome RunUninstall(Setup& setup, IRemoval& removal, MutableBoxes& boxes, const Whereabouts& where,
                     std::vector<std::string>* madeLeft) {
  SetupState& st = setup.st;
  FillProductIdentity(st);
  WriteLogHeader(setup, "uninstall",
                 Joined({st.ProgNameEn, " from ", where.folder, st.Silent ? ", unattended (/S)" : ""}));
  if (!ClaimOneRun(setup, RunProgram::Uninstaller)) return Finish(setup, Outcome::Refused, kExitAlreadyRunning);
  if (!ReadSystemFolders(setup)) return Finish(setup, Outcome::Refused, kExitSystemUnreadable);
  st.DestFolder = where.folder;
  if (!st.HasInstallRights) {
    ShowErrorBox(setup, texts::kNoRemoveRights);
    return Finish(setup, Outcome::Refused, kExitNoRights);
  }
  const Refusal refusal = CheckWhereabouts(setup, where);
  if (refusal != Refusal::None) {
    ShowRefusal(setup, refusal, where);
    return Finish(setup, Outcome::Refused, kExitFolderRefused);
  }

  const bool loaded = LoadModulesQuietly(setup, removal, boxes);
  const Texts texts = TakeTexts(setup, loaded);
  if (texts.fromModule)
    setup.log.Write("language module",
                    {st.Lang.CurrentModulePath, " (language ", std::to_string(st.Lang.ModuleLangId), ")"});
  else
    setup.log.Write("language module", "none, built-in texts");
  // /S: the administrator has asked for the removal; no one is asked again.
  if (st.Silent)
    setup.log.Write("step", "removal asked for by the administrator (/S)");
  else if (setup.os.boxes.Show(TextBox(setup, texts, texts.question, kQuestionFlags)) != kIdYes)
    return Finish(setup, Outcome::Declined, kExitCancelled);

  if (InstalledProgramRunning(setup)) AskProgramToQuit(setup);

  // The shortcuts' names are taken while the modules are still there.
  const std::vector<std::string> names = DesktopShortcutNames(texts.programName);
  const ProductShortcuts startMenuRule = ProductShortcutRule(setup);
  // The lookups are done: the current module, which they kept open, goes
  // with the other files.
  st.Lang.CurrentFile.reset();
  Whereabouts here = where;
  here.programsFolders = ShellProgramsFolders(setup);
  here.madeFolders = ReadMadeFolders(setup);
  // A run that finds the main program gone finishes a removal cut short: the
  // steps before the main program were done then. Of the rest only what names
  // this folder is taken (its files and folders, shortcuts that point into it,
  // an entry that names this uninstaller); the start-menu shortcuts, known by
  // their names, and the settings key are no folder's, and a copied
  // uninstaller must not take them from an installation elsewhere.
  const bool finishing = MayRemoveItself(setup, where);
  if (finishing) setup.log.Write("step", "the main program is gone: the removal of a run cut short is finished");
  const std::vector<PlanStep> plan = PlanRemoval(st, here, names);
  std::vector<std::string> stayed = CarryOutRemoval(setup, removal, here, plan, startMenuRule, finishing);
  if (madeLeft)
    for (const PlanStep& step : plan)
      if (step.kind == StepKind::RemoveMadeFolder && StepAllowed(st, here, step) &&
          setup.os.files.DirectoryExists(step.path))
        madeLeft->push_back(step.path);

  // Its own file is deleted by its copy once it has ended, or, while someone
  // still holds it, by the system at the next start. That deletion follows
  // the path as it is by then: in a folder that others can rename or fill
  // with links it could delete another's file, so there a file held by
  // another program stays, and the final box names it with its folder.
  bool itselfStays = false;
  bool onlyAdministrators = true;
  if (MayRemoveItself(setup, where)) {
    if (const Status read = removal.OnlyAdministratorsCanChange(where.folder, onlyAdministrators); !read)
      setup.log.Failed(where.folder, read);
  }
  if (!onlyAdministrators) {
    if (const Status held = removal.DeletableOnceEnded(where.program); !held) {
      itselfStays = true;
      setup.log.Write("failed", {where.program, " (delete file: system error ", std::to_string(held.code()),
                                 "; the folder is open to other users, so it is not left to the restart)"});
      stayed.push_back(where.program);
      stayed.push_back(WithBackslash(where.folder));
    }
  }

  std::string text = texts.done;
  if (!stayed.empty()) {
    text += "\r\n\r\n" + Builtin(setup, texts::kStayedHead);
    for (const std::string& path : stayed) text += "\r\n" + path;
  }
  setup.os.boxes.Show(TextBox(setup, texts, text, stayed.empty() ? kDoneFlags : kDoneWithRestFlags));
  return Finish(setup, itselfStays ? Outcome::RemovedButItself : Outcome::Removed,
                stayed.empty() ? kExitSuccess : kExitIncomplete);
}

}  // namespace sylv::uninstall
