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
  // The list's files as the product's layout places them.
  const std::vector<LayoutFile> files = LayoutFiles(st.DestFolder, st.InstallList, st.ProductName);
  const size_t n = files.size();
  if (n == 0) return false;

  progress.ShowProgress(ListCaption(setup), std::string());
  progress.SetProgressPosition(0);
  progress.SetProgressRange(static_cast<int>(n));

  const std::string folder = LanguageFolder(st.DestFolder);
  bool needsLanguageFolder = false;
  for (const LayoutFile& file : files) needsLanguageFolder = needsLanguageFolder || IsLanguageModule(file);
  if (needsLanguageFolder) {
    // In a product folder that is a link nothing is made: each file then
    // fails on its own.
    if (!setup.os.files.DirectoryExists(folder) && !PassesThroughLink(setup.os.files, st.DestFolder, folder)) {
      const Status made = setup.os.files.CreateDir(folder);
      if (!made) {
        ReportCantCreateFolder(setup, folder, made);
        progress.HideProgress();
        // None of the list's files is installed.
        setup.log.Write("failed", folder + " (system error " + std::to_string(made.code()) + ")");
        for (const LayoutFile& file : files) {
          st.FailedFiles.push_back(file.target);
          setup.log.Write("failed", file.target + " (its folder cannot be created)");
        }
        return false;
      }
    }
  }

  // The product folder, and the language folder through it, are held from
  // before the first file to after the last: every file is reached through
  // them. A folder that cannot be held fails each of its files on its own.
  TargetFolders held(setup.os.files, st.DestFolder);
  held.Hold(std::string());
  if (needsLanguageFolder) held.Hold(folder.substr(st.DestFolder.size(), folder.size() - st.DestFolder.size() - 1));

  for (size_t k = 1; k <= n; ++k) {
    const LayoutFile& file = files[k - 1];
    progress.SetProgressText(file.target);
    const InstallResult result = InstallFile(setup, held, file.resource, file.type, file.target, true);
    if (result == InstallResult::Failed) st.FailedFiles.push_back(file.target);
    progress.SetProgressPosition(static_cast<int>(k));
    WaitForTarget(setup, file.target, result);
    st.InstallList.erase(0, st.InstallList.find(';') + 1);
  }

  progress.HideProgress();
  return true;
}

}  // namespace sylv
