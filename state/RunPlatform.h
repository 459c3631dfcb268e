// The platform of one run: the system's interfaces (platform/Platform.h) and
// the windows the run shows besides message boxes -- the progress window and
// the wizard, which are the run's own and report through its state.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace sylv {

struct Setup;

// The progress window that accompanies file writing.
class IProgress {
 public:
  virtual ~IProgress() = default;
  virtual void ShowProgress(const std::string& caption, const std::string& text) = 0;
  virtual void SetProgressCaption(const std::string& caption) = 0;
  virtual void SetProgressText(const std::string& text) = 0;
  virtual void SetProgressRange(int limit) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void HideProgress() = 0;
};

// The wizard: shown as the main window; returns when it has closed, having
// reported through the setup state.
class IWizard {
 public:
  virtual ~IWizard() = default;
  virtual void Run(Setup& setup) = 0;
};

// For runs without windows (the uninstaller, an unattended setup, the module
// checker, tests).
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

// The platform of one run.
struct Platform {
  IRegistry& registry;
  IFiles& files;
  IResources& resources;
  IMessageBoxes& boxes;
  IShell& shell;
  ISystem& system;
  IProgress& progress;
  IWizard& wizard;
};

}  // namespace sylv
