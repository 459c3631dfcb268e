// Writing one payload resource out as a file.
#pragma once

#include <string>

#include "install/PlanExecutor.h"
#include "state/SetupState.h"

namespace sylv {

enum class InstallResult {
  Written,   // the target did not exist (or is not versioned) and was written
  Replaced,  // an existing target was replaced by the carried file
  Kept,      // an existing, newer target was kept at the user's word
  Failed,    // reported to the user; the target is as it was
};

// Writes the resource (type, name) to `target` through its held folder.
InstallResult InstallFile(Setup& setup, HeldFolders& folders, const std::string& resourceName,
                          const std::string& resourceType, const std::string& target, bool checkExisting);

// Writes the resource (type, name) to `target`. An existing target of a
// versioned type is replaced only through the version policy, by moving a
// staging copy over it in one step. Failures show the "Can't install" box.
// The target's folder is held for this file alone.
InstallResult InstallFile(Setup& setup, const std::string& resourceName,
                          const std::string& resourceType, const std::string& target,
                          bool checkExisting);

}  // namespace sylv
