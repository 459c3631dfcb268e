#include "uninstall/Uninstall.h"

#include "install/Payload.h"
#include "platform/SafePaths.h"
#include "platform/Text.h"
#include "lang/Language.h"
#include "state/InstallLists.h"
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

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A full path: "X:\..." or "\\server\share...", no empty name inside.
bool IsFullPath(const std::string& path) {
  if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == ':' && path[2] == '\\')
    return path.find("\\\\", 2) == std::string::npos;
  if (path.size() > 2 && path[0] == '\\' && path[1] == '\\') {
    const size_t share = path.find('\\', 2);
    return share != std::string::npos && share > 2 && path.find("\\\\", 2) == std::string::npos;
  }
  return false;
}

// True when one of the names of `path` is "." or ".." (a path that could
// lead out of the folder it seems to lie in).
bool HasDotNames(const std::string& path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(start, end - start);
    if (name == "." || name == "..") return true;
    start = end + 1;
  }
  return false;
}

std::vector<std::string> ListEntries(const std::string& list) {
  std::vector<std::string> entries;
  size_t start = 0;
  for (size_t end = list.find(';'); end != std::string::npos; end = list.find(';', start)) {
    if (end > start) entries.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

// Names in a folder other than "." and "..".
std::vector<std::string> FolderContents(IFiles& files, const std::string& folder) {
  std::vector<std::string> names;
  for (const DirEntry& entry : files.ListDir(WithBackslash(folder) + "*"))
    if (entry.name != "." && entry.name != "..") names.push_back(entry.name);
  return names;
}

std::string Unquoted(const std::string& text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    return text.substr(1, text.size() - 2);
  return text;
}

// Whether the uninstall entry names this very uninstaller. A value that is
// missing or not text names nothing.
bool EntryNamesThisUninstaller(Setup& setup, const std::string& keyPath, const std::string& program) {
  IRegistry& reg = setup.SharedRegistry();
  bool ours = false;
  try {
    reg.SetRoot(RegRoot::LocalMachine);
    if (reg.OpenKey(keyPath, false) && reg.ValueExists("UninstallString"))
      ours = SamePath(Unquoted(reg.ReadString("UninstallString")), program);
  } catch (const RegistryError&) {
    ours = false;
  }
  reg.CloseKey();
  return ours;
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

// Loads the modules of the uninstaller's folder without their boxes. The
// loader opens (and so creates) the settings key to look for a stored
// choice: a key that was not there before is taken away again.
bool LoadModulesQuietly(Setup& setup, IRemoval& removal, MutableBoxes& boxes) {
  SetupState& st = setup.st;
  IRegistry& reg = setup.SharedRegistry();
  const RegRoot root = SettingsRoot(st);
  reg.SetRoot(root);
  const bool hadMaker = reg.KeyExists(MakerKeyPath(st));
  const bool hadSettings = reg.KeyExists(SettingsKeyPath(st));

  boxes.muted = true;
  const bool loaded = LoadLanguageModules(setup);
  boxes.muted = false;
  reg.CloseKey();

  if (!hadSettings) removal.DeleteKeyIfEmpty(root, SettingsKeyPath(st));
  if (!hadMaker) removal.DeleteKeyIfEmpty(root, MakerKeyPath(st));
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
      ShowErrorBox(setup, Say(texts::kFolderGone, {f}));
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

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool SamePath(const std::string& a, const std::string& b) { return EqualIgnoringAsciiCase(a, b); }

bool IsInside(const std::string& path, const std::string& folder) {
  if (!IsFullPath(path) || !IsFullPath(folder) || HasDotNames(path) || HasDotNames(folder)) return false;
  const std::string f = WithBackslash(folder);
  const std::string p = WithBackslash(path);
  return p.size() >= f.size() && SamePath(p.substr(0, f.size()), f);
}

bool IsDriveRoot(const std::string& folder) {
  const std::string f = WithBackslash(folder);
  if (f.size() == 3 && IsDriveLetter(f[0]) && f[1] == ':') return true;
  if (f.size() > 2 && f[0] == '\\' && f[1] == '\\') {
    const size_t share = f.find('\\', 2);
    return share != std::string::npos && f.find('\\', share + 1) == f.size() - 1;
  }
  return false;
}

Refusal CheckWhereabouts(Setup& setup, const Whereabouts& where) {
  const SetupState& st = setup.st;
  if (!IsFullPath(where.program) || !SamePath(FolderOf(where.program), where.folder) ||
      HasDotNames(where.folder))
    return Refusal::NotFullPath;
  if (IsDriveRoot(where.folder)) return Refusal::DriveRoot;

  std::vector<std::string> system = where.systemFolders;
  for (const std::string* f : {&st.ProgramsDir, &st.CommonProgramsDir, &st.DesktopDir,
                               &st.CommonDesktopDir, &st.StartupDir})
    system.push_back(*f);
  for (const std::string& folder : system) {
    if (!IsFullPath(folder)) continue;
    // The folder itself, or one that holds it (the product folder never
    // holds a folder of the system).
    if (IsInside(folder, where.folder)) return Refusal::SystemFolder;
  }
  if (IsFullPath(where.windowsFolder) && IsInside(where.folder, where.windowsFolder))
    return Refusal::SystemFolder;
  if (!setup.os.files.DirectoryExists(where.folder)) return Refusal::Gone;
  if (!setup.os.files.FileExists(where.folder + st.ProductName + ".exe")) return Refusal::NoProgram;
  return Refusal::None;
}

std::vector<Step> PlanRemoval(const SetupState& st, const Whereabouts& where,
                              const std::vector<std::string>& programNames) {
  std::vector<Step> plan;
  auto add = [&plan](StepKind kind, const std::string& path, RegRoot root = RegRoot::LocalMachine) {
    for (const Step& s : plan)
      if (s.kind == kind && s.root == root && SamePath(s.path, path)) return;
    plan.push_back(Step{kind, path, root});
  };

  for (const std::string& entry : ListEntries(st.LangFileList + kMainFileList)) {
    const std::string target = EntryTargetPath(where.folder, entry);
    if (!SamePath(target, where.program)) add(StepKind::File, target);
    add(StepKind::File, StagingPath(target));
  }
  add(StepKind::Folder, LanguageFolder(where.folder));
  add(StepKind::Folder, where.folder);

  add(StepKind::StartMenuFolder, st.StartMenuFolder);
  for (const std::string& folder : st.OldStartMenuFolders) add(StepKind::StartMenuFolder, folder);

  for (const std::string* desktop : {&st.CommonDesktopDir, &st.DesktopDir})
    for (const std::string& name : programNames)
      if (!name.empty()) add(StepKind::Shortcut, *desktop + name + ".lnk");
  add(StepKind::Shortcut, st.StartupDir + st.ProductName + ".lnk");

  add(StepKind::UninstallEntry, UninstallEntryPath(st));
  add(StepKind::SettingsKey, SettingsKeyPath(st), SettingsRoot(st));
  return plan;
}

bool StepAllowed(const SetupState& st, const Whereabouts& where, const Step& step) {
  switch (step.kind) {
    case StepKind::File:
      return IsInside(step.path, where.folder) && !SamePath(WithBackslash(step.path), where.folder);
    case StepKind::Folder:
      return IsInside(step.path, where.folder);
    case StepKind::StartMenuFolder: {
      // A folder right below the user's or the all-users' Programs folder.
      if (!IsFullFolderPath(step.path)) return false;
      const std::string parent = FolderOf(FileSystemPath(step.path));
      for (const std::string* programs : {&st.ProgramsDir, &st.CommonProgramsDir})
        if (IsFullFolderPath(*programs) && IsInside(step.path, *programs) &&
            SamePath(parent, WithBackslash(*programs)))
          return true;
      return false;
    }
    case StepKind::Shortcut: {
      if (step.path.size() < 5 || !SamePath(step.path.substr(step.path.size() - 4), ".lnk")) return false;
      const std::string parent = FolderOf(step.path);
      for (const std::string* folder : {&st.CommonDesktopDir, &st.DesktopDir, &st.StartupDir})
        if (IsFullFolderPath(*folder) && IsInside(step.path, *folder) && SamePath(parent, WithBackslash(*folder)))
          return true;
      return false;
    }
    case StepKind::UninstallEntry:
      return step.root == RegRoot::LocalMachine &&
             SamePath(step.path, UninstallEntryPath(st));
    case StepKind::SettingsKey:
      return step.root == SettingsRoot(st) && SamePath(step.path, SettingsKeyPath(st));
  }
  return false;
}

namespace {

// A step whose way passes through a link stays, with the system's code for
// it: nothing a link leads to is deleted. `pathMayBeLink` for a file, which
// goes as the link it is.
bool StaysBehindLink(IFiles& files, const std::string& base, const Step& step, bool pathMayBeLink,
                     std::vector<std::string>& stayed, uint32_t& error) {
  if (!PassesThroughLink(files, base, step.path, pathMayBeLink)) return false;
  stayed.push_back(step.kind == StepKind::Folder ? WithBackslash(step.path) : step.path);
  error = kErrorStoppedOnSymlink;
  return true;
}

// The end of a run: its exit code noted and logged.
Outcome Finish(Setup& setup, Outcome outcome, int code) {
  setup.st.Result = code;
  setup.log.Write("result", std::to_string(code) + " (" + ExitCodeMeaning(code) + ")");
  return outcome;
}

}  // namespace

std::vector<std::string> CarryOut(Setup& setup, IRemoval& removal, const Whereabouts& where,
                                  const std::vector<Step>& plan) {
  IFiles& files = setup.os.files;
  IRegistry& reg = setup.SharedRegistry();
  const std::string ownName = where.program.substr(where.folder.size());
  std::vector<std::string> stayed;
  for (const Step& step : plan) {
    if (!StepAllowed(setup.st, where, step)) continue;
    const size_t stayedBefore = stayed.size();
    bool removed = false;
    uint32_t error = 0;
    switch (step.kind) {
      case StepKind::File:
        if (!files.FileExists(step.path)) break;
        if (StaysBehindLink(files, where.folder, step, true, stayed, error)) break;
        if (const Status gone = files.RemoveFile(step.path)) {
          removed = true;
        } else {
          error = gone.code();
          stayed.push_back(step.path);
        }
        break;
      case StepKind::Folder: {
        if (!files.DirectoryExists(step.path)) break;
        if (StaysBehindLink(files, where.folder, step, false, stayed, error)) break;
        if ((removed = removal.RemoveEmptyFolder(step.path))) break;
        // The uninstaller's own file goes when it has ended.
        const std::vector<std::string> rest = FolderContents(files, step.path);
        const bool onlySelf = SamePath(WithBackslash(step.path), where.folder) && rest.size() == 1 &&
                              SamePath(rest[0], ownName);
        if (!onlySelf) stayed.push_back(WithBackslash(step.path));
        break;
      }
      case StepKind::StartMenuFolder:
        if (!files.DirectoryExists(step.path)) break;
        if (StaysBehindLink(files, step.path, step, false, stayed, error)) break;
        DeleteFolderTree(setup, step.path);
        if (files.DirectoryExists(step.path))
          stayed.push_back(step.path);
        else
          removed = true;
        break;
      case StepKind::Shortcut: {
        std::string target;
        if (!files.FileExists(step.path) || !removal.ShortcutTarget(step.path, target) ||
            !IsInside(target, where.folder))
          break;
        if (!(removed = files.RemoveFile(step.path).ok())) stayed.push_back(step.path);
        break;
      }
      case StepKind::UninstallEntry:
        if (!EntryNamesThisUninstaller(setup, step.path, where.program)) break;
        if (!(removed = removal.DeleteKeyTree(step.root, step.path)))
          stayed.push_back(RootName(step.root) + step.path);
        break;
      case StepKind::SettingsKey: {
        reg.CloseKey();
        reg.SetRoot(step.root);
        const bool existed = reg.KeyExists(step.path);
        if (existed && !removal.DeleteKeyTree(step.root, step.path)) {
          stayed.push_back(RootName(step.root) + step.path);
        } else {
          removed = existed;
          removal.DeleteKeyIfEmpty(step.root, MakerKeyPath(setup.st));
        }
        break;
      }
    }
    if (stayed.size() > stayedBefore)
      setup.log.Write("failed", stayed.back() + (error ? " (system error " + std::to_string(error) + ")" : " (stays)"));
    else if (removed)
      setup.log.Write("removed", step.path);
  }
  return stayed;
}

Outcome RunUninstall(Setup& setup, IRemoval& removal, MutableBoxes& boxes, const Whereabouts& where) {
  SetupState& st = setup.st;
  FillProductIdentity(st);
  setup.log.Write("uninstall", st.ProgNameEn + " from " + where.folder + (st.Silent ? ", unattended (/S)" : ""));
  if (!ClaimOneRun(setup, RunProgram::Uninstaller)) return Finish(setup, Outcome::Refused, kExitAlreadyRunning);
  if (!ReadSystemFolders(setup)) return Finish(setup, Outcome::Refused, kExitSystemUnreadable);
  st.DestFolder = where.folder;
  if (!st.HasInstallRights) {
    ShowErrorBox(setup, Say(texts::kNoRemoveRights));
    return Finish(setup, Outcome::Refused, kExitNoRights);
  }
  const Refusal refusal = CheckWhereabouts(setup, where);
  if (refusal != Refusal::None) {
    ShowRefusal(setup, refusal, where);
    return Finish(setup, Outcome::Refused, kExitFolderRefused);
  }

  const bool loaded = LoadModulesQuietly(setup, removal, boxes);
  const Texts texts = TakeTexts(setup, loaded);
  // /S: the administrator has asked for the removal; no one is asked again.
  if (st.Silent)
    setup.log.Write("step", "removal asked for by the administrator (/S)");
  else if (setup.os.boxes.Show(TextBox(setup, texts, texts.question, kQuestionFlags)) != kIdYes)
    return Finish(setup, Outcome::Declined, kExitCancelled);

  if (InstalledProgramRunning(setup)) {
    setup.os.system.PostQuitToWindow(kMainWindowClass);
    setup.os.system.Sleep(kQuitWaitMs);
    setup.log.Write("step", "the running program was asked to quit");
  }

  std::vector<std::string> names{texts.programName, kProductName, kRussianProgName};
  const std::vector<std::string> stayed = CarryOut(setup, removal, where, PlanRemoval(st, where, names));

  std::string text = texts.done;
  if (!stayed.empty()) {
    text += "\r\n\r\n" + Builtin(setup, texts::kStayedHead);
    for (const std::string& path : stayed) text += "\r\n" + path;
  }
  setup.os.boxes.Show(TextBox(setup, texts, text, stayed.empty() ? kDoneFlags : kDoneWithRestFlags));
  return Finish(setup, Outcome::Removed, stayed.empty() ? kExitSuccess : kExitIncomplete);
}

}  // namespace sylv::uninstall
