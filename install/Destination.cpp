/*
 * Judges destination folders before anything is written there. CheckDestination resolves typed
 * text, requires the product's name, then rejects roots and paths too long for the payload's
 * staging copies, measured by LongestPayloadPathBelow. CheckProductFolder rejects drive roots and
 * folders that hold or lie inside system, Windows or Programs folders.
 */
#include "install/Destination.h"

#include "install/Payload.h"
#include "platform/SafePaths.h"
#include "platform/Text.h"

namespace sylv {

// Measures each catalogue target as its staging path; an empty catalogue gives 0.
size_t LongestPayloadPathBelow() {
  size_t longest = 0;
  for (const PayloadFile& file : kPayloadCatalogue) {
    const size_t length = StagingPath(file.target).size();
    if (length > longest) longest = length;
  }
  return longest;
}

DestinationCheck CheckDestination(const std::string& text, const std::string& productName) {
  DestinationCheck check;
  std::string folder;
  // Unresolvable text is still judged on the product's name as typed, so a text without it asks
  // for the name rather than reporting Bad.
  if (!NormaliseFullPath(text, folder)) {
    check.verdict = ContainsIgnoringAsciiCase(text, productName) ? DestinationVerdict::Bad
                                                                 : DestinationVerdict::NoProductWord;
    return check;
  }
  if (folder.back() != '\\') folder += '\\';
  if (!ContainsIgnoringAsciiCase(folder, productName)) {
    check.verdict = DestinationVerdict::NoProductWord;
    return check;
  }
  // A bare drive or share root is no folder of the product's own.
  std::string root;
  // Resolving the parent fails only above a root, so a failure marks the folder as a drive or
  // share root.
  const bool isRoot = NormaliseFullPath(folder + "..", root) == false;
  // The folder already ends in "\", so its length plus the longest relative staging path is the
  // longest full path the payload writes.
  if (isRoot || folder.size() + LongestPayloadPathBelow() > kMaxPathLength) {
    check.verdict = DestinationVerdict::Bad;
    return check;
  }
  check.verdict = DestinationVerdict::Accept;
  check.folder = folder;
  return check;
}

ProductFolderVerdict CheckProductFolder(const std::string& folder, const SetupState& st,
                                        const std::vector<std::string>& systemFolders,
                                        const std::string& windowsFolder,
                                        const std::vector<std::string>& programsFolders) {
  if (IsDriveRoot(folder)) return ProductFolderVerdict::DriveRoot;
  // A folder of the system, or one that holds it (the product folder never
  // holds a folder of the system)...
  const std::string* const shellFolders[] = {&st.ProgramsDir, &st.CommonProgramsDir, &st.DesktopDir,
                                             &st.CommonDesktopDir, &st.StartupDir};
  bool refused = false;
  // A system folder inside the candidate (the candidate holds it) refuses it.
  for (const std::string& f : systemFolders) refused = refused || IsInsideFolder(f, folder);
  for (const std::string* f : shellFolders) refused = refused || IsInsideFolder(*f, folder);
  // ... or inside the Windows folder or a Programs folder.
  refused = refused || IsInsideFolder(folder, windowsFolder);
  for (const std::string& f : programsFolders) refused = refused || IsInsideFolder(folder, f);
  return refused ? ProductFolderVerdict::SystemFolder : ProductFolderVerdict::Accept;
}

}  // namespace sylv
