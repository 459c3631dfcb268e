#include "install/InstallFile.h"

#include <cstdint>
#include <vector>

#include "install/FileVersions.h"
#include "install/Payload.h"
#include "platform/Trace.h"

namespace sylv {

namespace {

// The user sees the "Can't install" box; the maintainer's trace names the
// step and the system's error code.
InstallResult Fail(Setup& setup, const std::string& target, const char* step, const std::string& path,
                   Status status) {
  TraceFailure(step, path, status.code());
  setup.log.Write("failed", target + " (" + step + ": system error " + std::to_string(status.code()) + ")");
  ShowErrorBox(setup, Say(texts::kCantInstall, {target}));
  return InstallResult::Failed;
}

// Writes the whole buffer; a file this call created and could not finish is
// removed again, so no truncated copy is left behind. A staging copy is
// flushed to the disk before it is moved over its target, so that a power cut
// after the move cannot leave an empty or partial file in the target's place.
Status WriteWhole(IFiles& files, const std::string& path, const ResourceBytes& data, bool existed,
                  bool flush) {
  const Status written = files.WriteFile(path, data.data, data.size, flush);
  if (!written && !existed) files.RemoveFile(path);
  return written;
}

}  // namespace

InstallResult InstallFile(Setup& setup, const std::string& resourceName,
                          const std::string& resourceType, const std::string& target,
                          bool checkExisting) {
  IFiles& files = setup.os.files;
  // Written straight from where the resource lies: no copy in between.
  ResourceBytes data;
  // A name the setup does not carry is a failed file: nothing is written.
  if (!setup.os.resources.Find(resourceType, resourceName, data))
    return Fail(setup, target, "find resource", resourceType + " " + resourceName,
                Status::Failed(kErrorResourceNotFound));

  const bool exists = files.FileExists(target);
  if (!checkExisting || !exists || !IsVersionedType(resourceType)) {
    const Status written = WriteWhole(files, target, data, exists, false);
    if (!written) return Fail(setup, target, "write", target, written);
    setup.log.Write("written", target);
    return InstallResult::Written;
  }

  const std::string staging = StagingPath(target);
  const Status staged = WriteWhole(files, staging, data, files.FileExists(staging), true);
  if (!staged) return Fail(setup, target, "write", staging, staged);

  const ReplacementDecision decision = DecideReplacement(setup, resourceType, staging, target);
  InstallResult result;
  if (decision.action == Replacement::Keep) {
    files.RemoveFile(staging);
    setup.log.Write("kept", target + " (the installed version " + decision.installed +
                                " is newer than the carried " + decision.carried + ")");
    result = InstallResult::Kept;
  } else if (const Status moved = files.MoveFileOver(staging, target)) {
    setup.log.Write("replaced", target);
    result = InstallResult::Replaced;
  } else {
    // The target is in use or read-only: it stays as it was, and so does the
    // staging copy beside it; the window stays hidden after a question.
    return Fail(setup, target, "replace", target, moved);
  }
  if (decision.asked) setup.os.progress.ShowProgress(std::string(), std::string());
  return result;
}

}  // namespace sylv
