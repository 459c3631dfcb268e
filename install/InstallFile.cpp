#include "install/InstallFile.h"

#include <cstdint>
#include <vector>

#include "install/FileVersions.h"
#include "install/Payload.h"

namespace sylv {

namespace {

// The system's error code as the log gives it.
std::string SystemError(uint32_t code) { return "system error " + std::to_string(code); }

InstallResult Fail(Setup& setup, const std::string& target, const std::string& why) {
  setup.log.Write("failed", target + " (" + why + ")");
  ShowErrorBox(setup, "Can't install " + target, "Не удается установить " + target);
  return InstallResult::Failed;
}

// Writes the whole buffer; a file this call created and could not finish is
// removed again, so no truncated copy is left behind. A staging copy is
// flushed to the disk before it is moved over its target, so that a power cut
// after the move cannot leave an empty or partial file in the target's place.
// `error` gets the system's code of a failed write.
bool WriteWhole(IFiles& files, const std::string& path, const std::vector<uint8_t>& data,
                bool existed, bool flush, uint32_t& error) {
  if (files.WriteFile(path, data.data(), data.size(), flush)) return true;
  error = files.LastError();
  if (!existed) files.RemoveFile(path);
  return false;
}

}  // namespace

InstallResult InstallFile(Setup& setup, const std::string& resourceName,
                          const std::string& resourceType, const std::string& target,
                          bool checkExisting) {
  IFiles& files = setup.os.files;
  std::vector<uint8_t> data;
  uint32_t error = 0;
  // A name the setup does not carry is a failed file: nothing is written.
  if (!setup.os.resources.Load(resourceType, resourceName, data))
    return Fail(setup, target, "not carried by this setup");

  const bool exists = files.FileExists(target);
  if (!checkExisting || !exists || !IsVersionedType(resourceType)) {
    if (!WriteWhole(files, target, data, exists, false, error)) return Fail(setup, target, SystemError(error));
    setup.log.Write("written", target);
    return InstallResult::Written;
  }

  const std::string staging = StagingPath(target);
  if (!WriteWhole(files, staging, data, files.FileExists(staging), true, error))
    return Fail(setup, target, SystemError(error));
  data.clear();
  data.shrink_to_fit();

  const ReplacementDecision decision = DecideReplacement(setup, resourceType, staging, target);
  InstallResult result;
  if (decision.action == Replacement::Keep) {
    files.RemoveFile(staging);
    setup.log.Write("kept", target + " (the installed version " + decision.installed +
                                " is newer than the carried " + decision.carried + ")");
    result = InstallResult::Kept;
  } else if (files.MoveFileOver(staging, target)) {
    setup.log.Write("replaced", target);
    result = InstallResult::Replaced;
  } else {
    // The target is in use or read-only: it stays as it was, and so does the
    // staging copy beside it; the window stays hidden after a question.
    return Fail(setup, target, SystemError(files.LastError()));
  }
  if (decision.asked) setup.os.progress.ShowProgress(std::string(), std::string());
  return result;
}

}  // namespace sylv
