#include "install/InstallFile.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "install/FileVersions.h"
#include "install/Payload.h"
#include "platform/SafePaths.h"
#include "platform/Text.h"
#include "platform/Trace.h"

namespace sylv {

namespace {

// The user sees the "Can't install" box; the maintainer's trace names the
// step and the system's error code.
InstallResult Fail(Setup& setup, const std::string& target, const char* step, const std::string& path,
                   Status status) {
  TraceFailure(step, path, status.code());
  LogStep(setup, "", target, Status::Failed(step, status.code()));
  ShowErrorBox(setup, texts::kCantInstall, {target});
  return InstallResult::Failed;
}

// A copy that could not be removed is logged with the system's code; what
// became of the step is the caller's to report. A name already free is no
// failure.
void RemoveLogged(Setup& setup, IFolder& folder, const std::string& name, const std::string& path) {
  if (const Status gone = folder.RemoveName(name); !gone && gone.code() != kErrorFileNotFound)
    LogStep(setup, "", path, Status::Failed("delete file", gone.code()));
}

// The folder the setup owns around a target: the product folder for its
// files and its language folder's, the target's own folder for a file of a
// folder of its own.
std::string OwnedFolder(const std::string& destFolder, const std::string& target) {
  if (IsBelowFolder(target, destFolder)) return destFolder;
  return FolderOf(target);
}

}  // namespace

InstallResult InstallFile(Setup& setup, HeldFolders& folders, const std::string& resourceName,
                          const std::string& resourceType, const std::string& target, bool checkExisting) {
  // Written straight from where the resource lies: no copy in between.
  ResourceBytes data;
  // A name the setup does not carry is a failed file: nothing is written.
  if (const Status found = setup.os.resources.Find(resourceType, resourceName, data); !found)
    return Fail(setup, target, "find resource", Joined({resourceType, " ", resourceName}), found);

  // Nothing is written through a link: a linked product or language folder
  // leads to another program's files, and so does a target that is a link.
  // Every name is reached through the held folder, never by its path again.
  IFolder* folder = nullptr;
  std::string name;
  if (const Status held = folders.Find(target, folder, name); !held) {
    if (held.code() == kErrorStoppedOnSymlink) return Fail(setup, target, "a link on the way", target, held);
    // A folder that is not there answers as a write through it would.
    return Fail(setup, target, "write", target,
                held.code() == kErrorFileNotFound ? Status::Failed(kErrorPathNotFound) : held);
  }
  EntryKind kind = EntryKind::None;
  if (const Status asked = folder->Kind(name, kind); !asked) return Fail(setup, target, "write", target, asked);
  if (kind == EntryKind::Link)
    return Fail(setup, target, "a link on the way", target, Status::Failed(kErrorStoppedOnSymlink));

  const bool exists = kind != EntryKind::None;
  if (!checkExisting || !exists || !IsVersionedType(resourceType)) {
    // A new file only where none was; an existing one is written in place
    // through a handle checked to be its own (no link, one name).
    const Status written = exists ? folder->OverwriteFile(name, data.data, data.size)
                                  : folder->WriteNewFile(name, data.data, data.size, false);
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
  const std::string stagingName = FileNamePart(staging);
  RemoveLogged(setup, *folder, stagingName, staging);
  const Status staged = folder->WriteNewFile(stagingName, data.data, data.size, true);
  if (!staged) return Fail(setup, target, "write", staging, staged);

  // The versions are read by path: they only steer the question.
  const ReplacementDecision decision = DecideReplacement(setup, resourceType, staging, target);
  InstallResult result;
  if (decision.action == Replacement::Keep) {
    RemoveLogged(setup, *folder, stagingName, staging);
    setup.log.Write("kept", {target, " (the installed version ", decision.installed, " is newer than the carried ",
                             decision.carried, ")"});
    result = InstallResult::Kept;
  } else if (const Status moved = folder->MoveOver(stagingName, name)) {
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

InstallResult InstallFile(Setup& setup, const std::string& resourceName,
                          const std::string& resourceType, const std::string& target,
                          bool checkExisting) {
  HeldFolders folders(setup.os.files, OwnedFolder(setup.st.DestFolder, target));
  return InstallFile(setup, folders, resourceName, resourceType, target, checkExisting);
}

}  // namespace sylv
