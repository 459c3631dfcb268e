#include "install/InstallList.h"

#include "install/InstallFile.h"
#include "install/Payload.h"
#include "lang/Language.h"
#include "platform/SafePaths.h"

namespace sylv {

namespace {

std::string ListCaption(Setup& setup) {
  const SetupState& st = setup.st;
  if (LanguageLoaded(setup)) return LangText(setup, "filesinstall") + "...";
  if (st.RussianUi) return "Установка файлов " + st.LocalProgName + " " + st.ProgVersion;
  return st.ProgNameEn + " " + st.ProgVersion + " files copying...";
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
  SetupState& st = setup.st;
  IProgress& progress = setup.os.progress;
  const size_t n = CountEntries(st.InstallList);
  if (n == 0) return false;

  progress.ShowProgress(ListCaption(setup), std::string());
  progress.SetProgressPosition(0);
  progress.SetProgressRange(static_cast<int>(n));

  if (st.InstallList.find(".lng;") != std::string::npos) {
    const std::string folder = LanguageFolder(st.DestFolder);
    // In a product folder that is a link nothing is made: each file then
    // fails on its own.
    if (!setup.os.files.DirectoryExists(folder) && !PassesThroughLink(setup.os.files, st.DestFolder, folder)) {
      const Status made = setup.os.files.CreateDir(folder);
      if (!made) {
        ReportCantCreateFolder(setup, folder, made);
        progress.HideProgress();
        // None of the list's files is installed.
        setup.log.Write("failed", folder + " (system error " + std::to_string(made.code()) + ")");
        for (size_t from = 0, end; (end = st.InstallList.find(';', from)) != std::string::npos; from = end + 1) {
          st.FailedFiles.push_back(EntryTargetPath(st.DestFolder, st.InstallList.substr(from, end - from)));
          setup.log.Write("failed", st.FailedFiles.back() + " (its folder cannot be created)");
        }
        return false;
      }
    }
  }

  for (size_t k = 1; k <= n; ++k) {
    const size_t end = st.InstallList.find(';');
    const std::string entry = st.InstallList.substr(0, end);
    const std::string target = EntryTargetPath(st.DestFolder, entry);
    progress.SetProgressText(target);
    const InstallResult result =
        InstallFile(setup, EntryResourceName(entry), EntryResourceType(entry), target, true);
    if (result == InstallResult::Failed) st.FailedFiles.push_back(target);
    progress.SetProgressPosition(static_cast<int>(k));
    WaitForTarget(setup, target, result);
    st.InstallList.erase(0, end + 1);
  }

  progress.HideProgress();
  return true;
}

}  // namespace sylv
