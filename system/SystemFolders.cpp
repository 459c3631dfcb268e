#include "system/SystemFolders.h"

namespace sylv {

bool ReadSystemFolders(Setup& setup) {
  SetupState& st = setup.st;
  IRegistry& reg = setup.SharedRegistry();
  reg.SetRoot(RegRoot::LocalMachine);
  std::string programFiles;
  if (reg.OpenKey(kSystemKeyPath, false) && reg.ValueExists("ProgramFilesDir"))
    programFiles = reg.ReadString("ProgramFilesDir");
  reg.CloseKey();
  EnsureTrailingBackslash(programFiles);
  st.HasInstallRights = !programFiles.empty();
  st.DestFolder = programFiles + st.ProductName;
  EnsureTrailingBackslash(st.DestFolder);
  return true;
}

}  // namespace sylv
