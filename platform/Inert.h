// Inert parts of a platform: for programs that run the setup's logic without
// payload or shell (the module checker, the fuzz target, tests). Inert
// windows of a run: state/RunPlatform.h.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace sylv {

class NoResources : public IResources {
 public:
  bool Find(const std::string&, const std::string&, ResourceBytes&) override { return false; }
};

class NoShell : public IShell {
 public:
  bool CreateShortcut(const std::string&, const std::string&, const std::string&, const std::string&,
                      int) override {
    return false;
  }
  std::string ProgramsFolder(bool) override { return std::string(); }
  Status ShortcutTarget(const std::string&, std::string& target) override {
    target.clear();
    return Status::Failed(kErrorFileNotFound);
  }
  ProgramStart StartProgramAsUser(const std::string&, const std::string&, const std::string&) override {
    return ProgramStart::NotStarted;
  }
};

}  // namespace sylv
