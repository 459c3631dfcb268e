// Inert parts of a platform: for programs that run the setup's logic without
// windows, payload or shell (the module checker, the fuzz target, tests).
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
  ProgramStart StartProgramAsUser(const std::string&, const std::string&, const std::string&) override {
    return ProgramStart::NotStarted;
  }
};

class NoProgress : public IProgress {
 public:
  void ShowProgress(const std::string&, const std::string&) override {}
  void SetProgressCaption(const std::string&) override {}
  void SetProgressText(const std::string&) override {}
  void SetProgressRange(int) override {}
  void SetProgressPosition(int) override {}
  void HideProgress() override {}
};

class NoWizard : public IWizard {
 public:
  void Run(Setup&) override {}
};

}  // namespace sylv
