#include "ui/WizardRules.h"

#include "platform/Text.h"

namespace sylv {

std::string DestFolderFromEdit(const std::string& typed) {
  std::string folder = typed;
  EnsureTrailingBackslash(folder);
  return folder;
}

FolderVerdict AcceptDestFolder(Setup& setup, const std::string& typed) {
  SetupState& st = setup.st;
  st.DestFolder = DestFolderFromEdit(typed);
  if (!ContainsIgnoringAsciiCase(st.DestFolder, st.ProductName)) return FolderVerdict::NoProductWord;
  if (IsFullFolderPath(st.DestFolder) &&
      (setup.os.files.DirectoryExists(st.DestFolder) || setup.os.files.ForceDirectories(st.DestFolder)))
    return FolderVerdict::Accepted;
  return FolderVerdict::BadFolder;
}

const char* WarningKey(FolderVerdict verdict) {
  switch (verdict) {
    case FolderVerdict::NoProductWord: return "pathdemand";
    case FolderVerdict::BadFolder: return "badfolder";
    case FolderVerdict::Accepted: break;
  }
  return "";
}

}  // namespace sylv
