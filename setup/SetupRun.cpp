#include "setup/SetupRun.h"

#include "install/Destination.h"
#include "install/InstallList.h"
#include "install/InstallPlan.h"
#include "install/PayloadDigests.h"
#include "install/ProductLayout.h"
#include "lang/Language.h"
#include "platform/SafePaths.h"
#include "platform/Text.h"
#include "system/OneRun.h"
#include "state/InstallLists.h"
#include "state/Product.h"
#include "system/Registration.h"
#include "system/SystemFolders.h"
#include "system/UserSettings.h"

namespace sylv {

namespace {

constexpr uint32_t kReportBoxFlags = kMbOk | kMbIconInformation | kMbTaskModal | kMbTopmost;

// The destination of a run that has no wizard to ask, or that was given one
// on the command line, judged by the wizard's own rule before anything is
// written. A refused folder is reported, never replaced by a guess.
bool TakeDestination(Setup& setup) {
  SetupState& st = setup.st;
  const std::string text = st.ChosenFolder.empty() ? st.DestFolder : st.ChosenFolder;
  const DestinationCheck check = CheckDestination(text, st.ProductName);
  // A folder of the command line must lie on a drive of this machine: a
  // share is another machine's to trust.
  if (check.verdict == DestinationVerdict::Accept && !st.ChosenFolder.empty() && !IsLocalPath(check.folder)) {
    ShowErrorBox(setup, texts::kFolderNotLocal, {text});
    return false;
  }
  // A folder the uninstaller would refuse to act in is refused here too.
  const bool systemFolder =
      check.verdict == DestinationVerdict::Accept &&
      CheckProductFolder(check.folder, st, st.SystemFolders, st.WindowsFolder, ShellProgramsFolders(setup)) !=
          ProductFolderVerdict::Accept;
  if (check.verdict == DestinationVerdict::Accept && !systemFolder) {
    st.DestFolder = check.folder;
    return true;
  }
  if (check.verdict == DestinationVerdict::NoProductWord)
    ShowErrorBox(setup, texts::kFolderWithoutProductWord, {text, st.ProductName});
  else
    ShowErrorBox(setup, systemFolder ? texts::kFolderOfSystem : texts::kFolderNotFullPath, {text});
  return false;
}

// A folder that was there keeps its rights (the folders the setup makes get
// those of Program Files); when other users may write it, the log says so and
// the installation goes on.
void NoteFolderOpenToOthers(Setup& setup, const std::string& folder) {
  bool open = false;
  if (const Status read = setup.os.files.OthersMayWrite(folder, open); !read)
    setup.log.Failed("the rights of " + folder, read);
  else if (open)
    setup.log.Write("step", {"the folder ", folder,
                             " was there and other users may write it: its rights are left as they are"});
}

// Carries out one part of the run's installation plan for DestFolder: the
// preparation's, the destination folder before the language list is written
// into it (the proposed folder itself only, its parent must exist; a folder
// of the command line with its missing parents, as the wizard creates a
// chosen one) and its record, the language list, the settings carried over
// and reset; or the finishing one's, the autostart shortcut. False when the
// folder cannot be made.
bool CarryOutPart(Setup& setup, PlanPart part) {
  SetupState& st = setup.st;
  InstallRun run;
  if (part == PlanPart::Preparation) {
    run.madeFolders = FoldersToMake(setup.os.files, st.DestFolder, !st.ChosenFolder.empty());
    if (run.madeFolders.empty()) NoteFolderOpenToOthers(setup, st.DestFolder);
    run.preparedList = st.LangFileList;
  }
  const ProductLayout layout = MakeProductLayout(st, st.DestFolder);
  return CarryOutInstallation(setup, layout, PlanInstallation(st, layout, run), part, std::string());
}

// In an unattended run the administrator has accepted the agreement for the
// users; the options are the switches', and the program is never started.
void AcceptUnattended(Setup& setup) {
  SetupState& st = setup.st;
  st.WizardAccepted = true;
  st.DesktopIconChecked = !st.NoDesktop;
  st.RunChecked = false;
  setup.log.Write("step", "agreement accepted by the administrator (/S)");
}

// The wizard ended on another folder than the proposed one (the letters A-Z
// in another case are the same folder).
bool ChoseAnotherFolder(const SetupState& st) {
  return !EqualIgnoringAsciiCase(st.InitialDestFolder, st.DestFolder);
}

const char* YesNo(bool value) { return value ? "yes" : "no"; }

void ShowFinalReport(Setup& setup) {
  const std::string insertion =
      Joined({LangText(setup, "progname"), " ", setup.st.ProgVersion, "\r\n", LangText(setup, "progdescr0")});
  setup.os.boxes.Show(
      ModuleBox(setup.st, LangFormat(setup, "installdone", {insertion}), setup.st.ProgNameEn, kReportBoxFlags));
}

// Stops the run when the language modules it reads its texts from have gone
// since they were chosen: every lookup would then show its own error box and
// give an empty text. The built-in box says so instead, and the run ends as
// incomplete with the faulty-module code.
bool ModulesGone(Setup& setup) {
  if (LanguageModulesPresent(setup)) return false;
  SetupState& st = setup.st;
  const std::string& folder = st.Lang.ModuleFolder;
  ShowErrorBox(setup, texts::kModulesGone, {folder, st.ProgNameEn, st.LocalProgName, st.ProgVersion});
  st.Result = kExitFaultyLanguage;
  return true;
}

// The files of a list against the digests the build put into the setup,
// before the first of them is written: a damaged setup changes nothing of
// the product through that list.
bool PayloadIntact(Setup& setup, const std::string& list) {
  SetupState& st = setup.st;
  const std::string damaged =
      FirstDamagedFile(setup.os.resources, LayoutFiles(st.DestFolder, list, st.ProductName));
  if (damaged.empty()) return true;
  setup.log.Write("failed", {damaged, " (damaged in the setup file: its SHA-256 is not the one built)"});
  ShowErrorBox(setup, texts::kDamagedSetup, {damaged});
  st.Result = kExitDamagedSetup;
  return false;
}

}  // namespace

std::string IncompleteReportText(const SetupState& st, bool russian) {
  const size_t count = st.FailedFiles.size();
  std::string text = Say(texts::kIncompleteHead, russian,
                         {russian ? st.LocalProgName : st.ProgNameEn, st.ProgVersion, std::to_string(count)});
  for (size_t i = 0; i < count && i < kReportedFailedFiles; ++i) text += st.FailedFiles[i] + "\r\n";
  if (count > kReportedFailedFiles) text += "...\r\n";
  text += Say(texts::kIncompleteEnd, russian);
  return text;
}

std::string InstallListAfterWizard(const SetupState& st) {
  return ChoseAnotherFolder(st) ? st.LangFileList + kMainFileList : std::string(kMainFileList);
}

bool PrepareSetup(Setup& setup) {
  SetupState& st = setup.st;
  FillProductIdentity(st);

  if (!ReadSystemFolders(setup)) {
    st.Result = kExitSystemUnreadable;
    return false;
  }

  if (!st.HasInstallRights) {
    ShowErrorBox(setup, texts::kNoInstallRights);
    st.Result = kExitNoRights;
    return false;
  }

  if ((st.Silent || !st.ChosenFolder.empty()) && !TakeDestination(setup)) {
    st.Result = kExitFolderRefused;
    return false;
  }
  setup.log.Write("folder", st.DestFolder);
  if (!PayloadIntact(setup, st.LangFileList)) return false;

  if (InstalledProgramRunning(setup)) AskProgramToQuit(setup);

  st.InitialDestFolder = st.DestFolder;

  if (!CarryOutPart(setup, PlanPart::Preparation)) {
    st.Result = kExitFolderRefused;
    return false;
  }

  if (!LoadLanguageModules(setup)) {
    st.Result = kExitFaultyLanguage;
    return false;
  }
  setup.log.Write("language module",
                  {st.Lang.CurrentModulePath, " (language ", std::to_string(st.Lang.ModuleLangId), ")"});
  return true;
}

void FinishSetup(Setup& setup) {
  SetupState& st = setup.st;
  // A cancelled wizard closes the current module, which the lookups kept open.
  if (!st.WizardAccepted) {
    st.Lang.CurrentFile.reset();
    setup.log.Write("step", "the wizard was closed; nothing more is installed");
    st.Result = kExitCancelled;
    return;
  }
  setup.log.Write("options", {"folder ", st.DestFolder, ", desktop shortcut ", YesNo(st.DesktopIconChecked),
                              ", start the program ", YesNo(st.RunChecked && !st.Silent)});
  if (!PayloadIntact(setup, InstallListAfterWizard(st))) return;
  if (ModulesGone(setup)) return;
  setup.SharedRegistry().CloseKey();
  CarryOutPart(setup, PlanPart::Finishing);

  st.InstallList = InstallListAfterWizard(st);
  // Files that failed in the proposed folder during preparation belong to an
  // installation the user has left for another folder: only failures of the
  // installation made from here on count.
  if (ChoseAnotherFolder(st)) {
    st.FailedFiles.clear();
    NoteFolderOpenToOthers(setup, st.DestFolder);
  }

  setup.log.Write("step", "installing");
  InstallProduct(setup, st.DesktopIconChecked);
  if (!st.FailedFiles.empty()) {
    // Never "is now installed" for an installation that is not, and no start
    // of a program that may be missing or old.
    ShowErrorBox(setup, Bilingual{IncompleteReportText(st, false), IncompleteReportText(st, true)});
    st.Result = kExitIncomplete;
    return;
  }
  if (ModulesGone(setup)) return;
  ShowFinalReport(setup);
  // An unattended run never starts the program: no one is there to use it.
  if (st.RunChecked && !st.Silent) RunInstalledProgram(setup);
}

int RunSetup(Setup& setup) {
  SetupState& st = setup.st;
  FillProductIdentity(st);
  WriteLogHeader(setup, "setup", Joined({st.ProgNameEn, " ", st.ProgVersion, st.Silent ? ", unattended (/S)" : ""}));
  // One setup (or uninstaller) at a time: a second one says so, brings the
  // first one's window forward and ends before it touches anything.
  if (ClaimOneRun(setup, RunProgram::Setup) && PrepareSetup(setup)) {
    if (st.Silent)
      AcceptUnattended(setup);
    else
      setup.os.wizard.Run(setup);
    FinishSetup(setup);
  }
  setup.log.Write("result", {std::to_string(st.Result), " (", ExitCodeMeaning(st.Result), ")"});
  return st.Result;
}

int RefuseCommandLine(Setup& setup, const ParsedCommandLine& command) {
  FillProductIdentity(setup.st);
  if (!command.switches.silent)
    ShowWarningBox(setup, Bilingual{UsageText(command, false), UsageText(command, true)});
  setup.st.Result = kExitBadCommandLine;
  return kExitBadCommandLine;
}

int ShowHelp(Setup& setup) {
  FillProductIdentity(setup.st);
  ShowInformationBox(setup, Bilingual{HelpText(false), HelpText(true)});
  return kExitSuccess;
}

}  // namespace sylv
