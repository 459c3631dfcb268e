#include "install/InstallFile.h"

#include <cstdint>
#include <vector>

#include "install/FileVersions.h"
#include "install/Payload.h"
#include "platform/SafePaths.h"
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
// removed again, so no truncated copy is left behind.
// A copy that could not be removed is logged with the system's code; what
// became of the step is the caller's to report.
void RemoveLogged(Setup& setup, const std::string& path) {
  if (const Status gone = setup.os.files.RemoveFile(path); !gone)
    setup.log.Write("failed", path + " (delete file: system error " + std::to_string(gone.code()) + ")");
}

Status WriteWhole(Setup& setup, const std::string& path, const ResourceBytes& data, bool existed) {
  const Status written = setup.os.files.WriteFile(path, data.data, data.size, false);
  if (!written && !existed) RemoveLogged(setup, path);
  return written;
}

// The folder the setup owns around a target: the product folder for its
// files and its language folder's, the target's own folder for a file of a
// folder of its own.
std::string OwnedFolder(const std::string& destFolder, const std::string& target) {
  if (IsBelowFolder(target, destFolder)) return destFolder;
  return target.substr(0, target.rfind('\\') + 1);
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

  // Nothing is written through a link: a linked product or language folder
  // leads to another program's files, and so does a target that is a link.
  if (PassesThroughLink(files, OwnedFolder(setup.st.DestFolder, target), target))
    return Fail(setup, target, "a link on the way", target, Status::Failed(kErrorStoppedOnSymlink));

  const bool exists = files.FileExists(target);
  if (!checkExisting || !exists || !IsVersionedType(resourceType)) {
    const Status written = WriteWhole(setup, target, data, exists);
    if (!written) return Fail(setup, target, "write", target, written);
    setup.log.Write("written", target);
    return InstallResult::Written;
  }

  // The staging copy is a new file of its own: a leftover of an earlier run
  // (or a link planted at its name, deleted as the link it is) goes first,
  // and the copy is never written into anything that exists. It reaches the
  // disk before it is moved over its target, so that a power cut after the
  // move cannot leave an empty or partial file in the target's place.
  const std::string staging = StagingPath(target);
  if (files.FileExists(staging) || files.IsLink(staging)) RemoveLogged(setup, staging);
  const Status staged = files.WriteNewFile(staging, data.data, data.size, true);
  if (!staged) return Fail(setup, target, "write", staging, staged);

  const ReplacementDecision decision = DecideReplacement(setup, resourceType, staging, target);
  InstallResult result;
  if (decision.action == Replacement::Keep) {
    RemoveLogged(setup, staging);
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
