// Runs the real wizard window on a thread of its own, with language modules
// written for the test, so that a test can drive it like a user.
#pragma once

#include <windows.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "tests/win/WinTestSupport.h"

namespace sylv::wintest {

// The texts of a test language module, key -> value (lines joined by CR LF).
using ModuleTexts = std::map<std::string, std::string>;
const ModuleTexts& EnglishTexts();
const ModuleTexts& GermanTexts();   // code page 1252 bytes
const ModuleTexts& RussianTexts();  // code page 1251 bytes
// Writes english.lng, german.lng and russian.lng into `folder` + "language\".
void WriteLanguageModules(const std::string& folder);

class WizardSession {
 public:
  // A setup state as preparation leaves it: the product identity,
  // DestFolder = `destFolder` (created, holding the modules), modules loaded.
  explicit WizardSession(const std::string& destFolder);
  ~WizardSession();
  WizardSession(const WizardSession&) = delete;
  WizardSession& operator=(const WizardSession&) = delete;

  // Runs the wizard on its own thread; false when its window did not appear.
  bool Start();
  // Waits until the wizard has returned.
  bool WaitClosed(DWORD milliseconds = 10000);
  bool Running() const { return !finished_; }

  HWND form() const { return form_; }
  // A component by its name ("NextBitBtn"); the label of the path edit is "PathEditLabel".
  HWND Item(const std::string& name) const;
  // The control that has the keyboard focus in the wizard's thread.
  HWND Focus() const;
  // BM_CLICK, synchronously (the handler has run when it returns).
  void Click(const std::string& name) const;
  bool Checked(const std::string& name) const;
  // Types `text` into an edit as keystrokes, replacing what it held.
  bool Type(const std::string& name, const std::string& text) const;
  // A key pressed in the focused control, as the message loop receives it.
  void Key(UINT vk) const;

  RealPlatform real;
  sylv::Setup& setup = real.setup;

 private:
  std::thread thread_;
  std::atomic<bool> finished_{false};
  HWND form_ = nullptr;
  DWORD threadId_ = 0;
};

}  // namespace sylv::wintest
