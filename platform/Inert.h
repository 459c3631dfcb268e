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
  Status Find(const std::string&, const std::string&, ResourceBytes&) override {
    return Status::Failed("find resource", kErrorResourceNotFound);
  }
};

class NoShell : public IShell {
 public:
  Status CreateShortcut(const std::string&, const std::string&, const std::string&, const std::string&,
                        int) override {
    return Status::Failed("create shell link", kErrorNotFound);
  }
  Status ProgramsFolder(bool, std::string& folder) override {
    folder.clear();
    return Status::Failed("programs folder", kErrorNotFound);
  }
  Status ShortcutTarget(const std::string&, std::string& target) override {
    target.clear();
    return Status::Failed(kErrorFileNotFound);
  }
  Status StartProgramAsUser(const std::string&, const std::string&, const std::string&,
                            ProgramStart& start) override {
    start = ProgramStart::NotStarted;
    return Status::Failed("open program", kErrorNotFound);
  }
};

}  // namespace sylv
