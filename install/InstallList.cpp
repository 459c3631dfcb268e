#include "install/InstallList.h"

#include "install/InstallFile.h"
#include "install/Payload.h"
#include "install/ProductLayout.h"
#include "lang/Language.h"
#include "platform/SafePaths.h"

namespace sylv {

namespace {

std::string ListCaption(Setup& setup) {
  const SetupState& st = setup.st;
  if (LanguageLoaded(setup)) return LangText(setup, "filesinstall") + "...";
  if (st.RussianUi) return Joined({"Установка файлов ", st.LocalProgName, " ", st.ProgVersion});
  return Joined({st.ProgNameEn, " ", st.ProgVersion, " files copying..."});
}

// The pause after a file: the target is looked for after each pause, for a
// few seconds at most. A file that was reported as failed is not waited for.
void WaitForTarget(Setup& setup, const std::string& target, InstallResult result) {
  if (result == InstallResult::Failed) return;
  for (int pause = 0; pause < kMaxFilePauses; ++pause) {
    setup.os.system.Sleep(kFilePauseMs);
    if (setup.os.files.FileExists(target)) return;
  }
}

}  // namespace

bool InstallFileList(Setup& setup) {
  const SetupState& st = setup.st;
  std::vector<PlanStep> plan;
  PlanFileList(plan, PlanPart::Product, st.DestFolder, st.InstallList, st.ProductName);
  HeldFolders folders(setup.os.files, st.DestFolder);
  return InstallFileList(setup, folders, plan.data(), plan.data() + plan.size());
}

bool InstallFileList(Setup& setup, HeldFolders& held, const PlanStep* first, const PlanStep* end) {
  SetupState& st = setup.st;
  IProgress& progress = setup.os.progress;
  size_t n = 0;
  for (const PlanStep* step = first; step != end; ++step) n += step->kind == StepKind::WriteFile;
  if (n == 0) return false;

  progress.ShowProgress(ListCaption(setup), std::string());
  progress.SetProgressPosition(0);
  progress.SetProgressRange(static_cast<int>(n));

  // The folders the list is written into (its language folder) are made
  // before its first file. In a product folder that is a link nothing is
  // made: each file then fails on its own.
  std::string languageFolder;
  for (const PlanStep* step = first; step != end; ++step) {
    if (step->kind != StepKind::MakeFolder) continue;
    const std::string& folder = step->path;
    languageFolder = folder;
    if (setup.os.files.DirectoryExists(folder) || PassesThroughLink(setup.os.files, st.DestFolder, folder)) continue;
    const Status made = setup.os.files.CreateDir(folder);
    if (made) continue;
    ReportCantCreateFolder(setup, folder, made);
    progress.HideProgress();
    // None of the list's files is installed.
    LogStep(setup, "", folder, Status::Failed(made.code()));
    for (const PlanStep* file = first; file != end; ++file) {
      if (file->kind != StepKind::WriteFile) continue;
      st.FailedFiles.push_back(file->path);
      setup.log.Write("failed", {file->path, " (its folder cannot be created)"});
    }
    return false;
  }

  // The product folder, and the language folder through it, are held from
  // before the first file to after the last: every file is reached through
  // them. A folder that cannot be held fails each of its files on its own.
  IFolder* folder = nullptr;
  held.Hold(st.DestFolder, folder);
  if (!languageFolder.empty()) held.Hold(languageFolder, folder);

  int k = 0;
  for (const PlanStep* step = first; step != end; ++step) {
    if (step->kind != StepKind::WriteFile) continue;
    const std::string& target = step->path;
    progress.SetProgressText(target);
    const InstallResult result = InstallFile(setup, held, step->name, step->text, target, true);
    if (result == InstallResult::Failed) st.FailedFiles.push_back(target);
    progress.SetProgressPosition(++k);
    WaitForTarget(setup, target, result);
    st.InstallList.erase(0, st.InstallList.find(';') + 1);
  }

  progress.HideProgress();
  return true;
}

}  // namespace sylv
