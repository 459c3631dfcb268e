#include "install/InstallFile.h"

#include <cstdint>
#include <vector>

#include "install/FileVersions.h"
#include "install/Payload.h"

namespace sylv {

namespace {

InstallResult Fail(Setup& setup, const std::string& target) {
  ShowErrorBox(setup, "Can't install " + target, "Не удается установить " + target);
  return InstallResult::Failed;
}

// Writes the whole buffer; a file this call created and could not finish is
// removed again, so no truncated copy is left behind. A staging copy is
// flushed to the disk before it is moved over its target, so that a power cut
// after the move cannot leave an empty or partial file in the target's place.
bool WriteWhole(IFiles& files, const std::string& path, const std::vector<uint8_t>& data,
                bool existed, bool flush) {
  if (files.WriteFile(path, data.data(), data.size(), flush)) return true;
  if (!existed) files.RemoveFile(path);
  return false;
}

}  // namespace

InstallResult InstallFile(Setup& setup, const std::string& resourceName,
                          const std::string& resourceType, const std::string& target,
                          bool checkExisting) {
  IFiles& files = setup.os.files;
  std::vector<uint8_t> data;
  // A name the setup does not carry is a failed file: nothing is written.
  if (!setup.os.resources.Load(resourceType, resourceName, data)) return Fail(setup, target);

  const bool exists = files.FileExists(target);
  if (!checkExisting || !exists || !IsVersionedType(resourceType)) {
    if (!WriteWhole(files, target, data, exists, false)) return Fail(setup, target);
    return InstallResult::Written;
  }

  const std::string staging = StagingPath(target);
  if (!WriteWhole(files, staging, data, files.FileExists(staging), true)) return Fail(setup, target);
  data.clear();
  data.shrink_to_fit();

  const ReplacementDecision decision = DecideReplacement(setup, resourceType, staging, target);
  InstallResult result;
  if (decision.action == Replacement::Keep) {
    files.RemoveFile(staging);
    result = InstallResult::Kept;
  } else if (files.MoveFileOver(staging, target)) {
    result = InstallResult::Replaced;
  } else {
    // The target is in use or read-only: it stays as it was, and so does the
    // staging copy beside it; the window stays hidden after a question.
    return Fail(setup, target);
  }
  if (decision.asked) setup.os.progress.ShowProgress(std::string(), std::string());
  return result;
}

}  // namespace sylv
