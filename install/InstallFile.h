// Writing one payload resource out as a file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "state/SetupState.h"

namespace sylv {

enum class InstallResult {
  Written,   // the target did not exist (or is not versioned) and was written
  Replaced,  // an existing target was replaced by the carried file
  Kept,      // an existing, newer target was kept at the user's word
  Failed,    // reported to the user; the target is as it was
};

// The folders a list's files are written through: a base folder (the
// product folder) and its subfolders (the language folder), each opened
// through the one above it and held until this is gone, so that a folder
// swapped for a link meanwhile leads nowhere else. Each is held once, at
// the first Hold or Find that needs it; one that cannot be held answers the
// same failure for every file in it.
class TargetFolders {
 public:
  TargetFolders(IFiles& files, std::string base);
  // Holds the subfolder `name` of the base folder ("" for the base itself).
  Status Hold(const std::string& name);
  // The held folder of `target` (the base folder or one of its subfolders;
  // a target outside the base, its own folder held by its path) and the
  // target's name in it.
  Status Find(const std::string& target, IFolder*& folder, std::string& name);

 private:
  struct Held {
    std::string name;
    Status status;
    std::unique_ptr<IFolder> folder;
  };
  Held& Get(const std::string& name);
  IFiles& files_;
  std::string base_;  // ends with "\"
  std::vector<Held> held_;
};

// Writes the resource (type, name) to `target` through its held folder.
InstallResult InstallFile(Setup& setup, TargetFolders& folders, const std::string& resourceName,
                          const std::string& resourceType, const std::string& target, bool checkExisting);

// Writes the resource (type, name) to `target`. An existing target of a
// versioned type is replaced only through the version policy, by moving a
// staging copy over it in one step. Failures show the "Can't install" box.
// The target's folder is held for this file alone.
InstallResult InstallFile(Setup& setup, const std::string& resourceName,
                          const std::string& resourceType, const std::string& target,
                          bool checkExisting);

}  // namespace sylv
