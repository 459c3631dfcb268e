/*
 * Turns the folder typed in the wizard into a checked, existing product folder and maps the
 * outcome to a module key for the warning. AcceptDestFolder stores the typed folder, resolves it
 * through CheckDestination, applies the product-folder rules, and then uses or creates the folder.
 */
#include "ui/WizardRules.h"

#include "install/Destination.h"
#include "platform/Text.h"
#include "system/Registration.h"

namespace sylv {

std::string DestFolderFromEdit(const std::string& typed) {
  std::string folder = typed;
  EnsureTrailingBackslash(folder);
  return folder;
}

FolderVerdict AcceptDestFolder(Setup& setup, const std::string& typed) {
  SetupState& st = setup.st;
  // DestFolder takes the typed text plus a trailing backslash, even when a later check rejects it.
  st.DestFolder = DestFolderFromEdit(typed);
  // "." and ".." are resolved before the rules, so that the folder judged is
  // the folder written to.
  const DestinationCheck check = CheckDestination(st.DestFolder, st.ProductName);
  if (check.verdict == DestinationVerdict::NoProductWord) return FolderVerdict::NoProductWord;
  if (check.verdict != DestinationVerdict::Accept ||
      CheckProductFolder(check.folder, st, st.SystemFolders, st.WindowsFolder, ShellProgramsFolders(setup)) !=
          ProductFolderVerdict::Accept)
    return FolderVerdict::BadFolder;
  st.DestFolder = check.folder;
  // An existing folder is accepted as is; otherwise MakeProductFolder must succeed.
  if (setup.os.files.DirectoryExists(st.DestFolder) || MakeProductFolder(setup, st.DestFolder, true))
    return FolderVerdict::Accepted;
  return FolderVerdict::BadFolder;
}

const char* WarningKey(FolderVerdict verdict) {
  switch (verdict) {
    case FolderVerdict::NoProductWord: return "pathdemand";
    case FolderVerdict::BadFolder: return "badfolder";
    case FolderVerdict::Accepted: break;
  }
  // Accepted has no warning and gets an empty key.
  return "";
}

}  // namespace sylv
