// Drives the real setup .exe (and, through ProgramDriver, the uninstaller)
// from outside, as a user does: starts it, finds its windows by class, reads
// their texts, ticks, clicks, types and answers its message boxes by button
// id; and reads back what a run left behind (files, registry values,
// shortcuts).
//
// Texts are compared as UTF-8. What a window shows is read through the wide
// functions, so the comparison sees the characters on the screen whatever the
// system's ANSI code page is.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "install/Payload.h"
#include "state/Product.h"
#include "tests/win/WinTestSupport.h"

namespace sylv::wintest {

// ------------------------------------------------------------------ texts

std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& utf8);
// Bytes of a code page as UTF-8, and back.
std::string FromCodePage(const std::string& bytes, UINT codePage);
std::string ToCodePage(const std::string& utf8, UINT codePage);
// A language module's text (`utf8`; the module is written in
// `moduleCodePage`) as the setup shows it: the module's bytes go through the
// ANSI functions, which read them in the system's ANSI code page. Where that
// code page is the module's, this is the text itself.
std::string AsShown(const std::string& utf8, UINT moduleCodePage);
// The text of a window, read through the wide functions (UTF-8).
std::string ShownText(HWND window);

// ------------------------------------------------------------------ driving

// The setup .exe under test: the build's, or the one SYLV_SETUP_EXE names
// (a Unix path), such as a signed release.
std::string SetupExe();

// A message box as seen from outside.
struct ShownBox {
  HWND window = nullptr;
  std::string caption;  // UTF-8
  std::string text;     // UTF-8, the static text with id 65535
  bool yesNo = false;   // it has the buttons Yes and No
};

// What a watcher saw of the progress window while the setup ran: each
// caption, bar range (the upper limit) and text line, in the order they
// first appeared; consecutive repeats are recorded once.
struct ProgressSeen {
  std::vector<std::string> captions;
  std::vector<int> ranges;
  std::vector<std::string> texts;
};

// The folder the setup is started from (its current directory).
inline constexpr const char* kStartFolder = "C:\\Downloads\\";

// One of our programs (the setup, the uninstaller) started from outside: its
// start, the wait for its end and its exit code, and its message boxes, read
// the one way that holds under QEMU.
class ProgramDriver {
 public:
  ProgramDriver() = default;
  // Ends a program still running (a failed test).
  virtual ~ProgramDriver();
  ProgramDriver(const ProgramDriver&) = delete;
  ProgramDriver& operator=(const ProgramDriver&) = delete;

  // Starts `commandLine` with `folder` as its working folder.
  bool StartProgram(const std::string& commandLine, const std::string& folder);
  DWORD Id() const { return process_.Id(); }
  bool Running() { return process_.Running(); }
  bool WaitExit(DWORD milliseconds = 60000) { return process_.Wait(milliseconds); }
  DWORD ExitCode() { return process_.ExitCode(); }

  // The program's next message box on screen.
  bool WaitBox(ShownBox& box, DWORD milliseconds = 60000);
  // Presses a button of the box by its id and waits until the box is gone.
  void Answer(const ShownBox& box, int id);
  // The next box must show `caption` and `text` (UTF-8); it is answered
  // with `answer` whatever it shows (a mismatch is a test failure that
  // names both boxes), and given back as it was seen.
  ShownBox ExpectBox(const std::string& caption, const std::string& text, int answer,
                     DWORD milliseconds = 60000);

 protected:
  Process process_;
};

class SetupDriver : public ProgramDriver {
 public:
  SetupDriver() = default;
  // Ends a setup still running (a failed test) and the watcher.
  ~SetupDriver() override;

  // Starts SetupExe() (or `exe`) and, unless told not to,
  // watches its progress window.
  bool Start(const std::string& exe = std::string(), bool watchProgress = true);
  // Starts SetupExe() with `arguments` after its name, and
  // notes until it ends every top-level window of the setup's own classes
  // (the wizard, the progress window, message boxes) that it makes.
  bool StartWithArguments(const std::string& arguments, const std::string& exe = std::string());
  // The classes of those windows, in the order they were first seen.
  std::vector<std::string> WindowsSeen();

  // The wizard: its window once it is on screen.
  HWND WaitWizard(DWORD milliseconds = 60000);
  HWND Form() const { return form_; }
  bool WizardOpen() const { return form_ && ::IsWindow(form_); }
  // A component by its name ("NextBitBtn"); "PathEditLabel" is the path's label.
  HWND Item(const std::string& name) const;
  std::string Text(const std::string& name) const;
  bool Checked(const std::string& name) const;
  bool Enabled(const std::string& name) const;
  bool Visible(const std::string& name) const;
  // A click the setup has handled when this returns (ticks, page change).
  void Click(const std::string& name) const;
  // A click that may open a box or close the wizard: posted, not waited for.
  void PostClick(const std::string& name) const;
  // Replaces the path field's text by typing `text` (ASCII), key by key.
  bool TypePath(const std::string& text) const;
  // A key pressed in the control that has the focus.
  void Key(UINT vk) const;
  // The title bar's close button.
  void PressCloseButton() const;
  // Ticks the agreement and goes on to the options page.
  void AcceptAgreement() const;

  // Whether the progress window is on screen now.
  bool ProgressVisible();
  ProgressSeen Progress();

 private:
  void Watch();
  void WatchForWindows();
  void StopWatching();

  HWND form_ = nullptr;
  std::thread watcher_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  ProgressSeen seen_;
  std::vector<std::string> windowsSeen_;
};

// ------------------------------------------------------------------ results

// A registry value: its type, its data, and for text values the text (UTF-8).
struct RegValue {
  DWORD type = REG_NONE;
  std::string data;
  std::string text;
};
// The values of a key by name; false when the key does not exist.
bool ReadKeyValues(HKEY root, const std::string& path, std::map<std::string, RegValue>& values);
bool KeyExists(HKEY root, const std::string& path);
void SetValue(HKEY root, const std::string& path, const std::string& name, DWORD type, const std::string& data);
void SetText(HKEY root, const std::string& path, const std::string& name, const std::string& text);
void SetDword(HKEY root, const std::string& path, const std::string& name, DWORD value);

// The product's keys, as the programs name them (state/Product.h).
inline const std::string kUninstallEntry = std::string(kUninstallKeyPath) + kProductName;
inline const std::string kUserSettings = std::string(kMakerKeyPath) + kProductName;
inline const std::string kDefaultSettings = kDefaultUserPrefix + kUserSettings;

// The uninstall entry as the setup writes it for the product folder `dest`:
// `valueCount` values (its seven, unless others are expected to stay), each
// of the seven a REG_SZ, "DisplayName" and "Publisher" these texts (UTF-8),
// "UninstallString" the folder's uninstaller, the web addresses the
// product's, "InstallDate" today's date or `dayBefore` (a run begun before
// midnight). `same` compares a text read with the one expected; without it
// they must be equal.
void ExpectUninstallEntry(const std::string& dest, const std::string& displayName, const std::string& publisher,
                          const std::string& dayBefore, size_t valueCount = 7,
                          const std::function<bool(const std::string&, const std::string&)>& same = nullptr);

// The number of files of an install list (kLangFileList, kMainFileList).
size_t ListSize(const std::string& list);

// A shortcut read back with IShellLinkA and IPersistFile::Load; its texts as
// UTF-8 (read in the system's ANSI code page).
struct LinkInfo {
  std::string path, workingFolder, description, arguments, iconPath;
  int iconIndex = -1;
  int showCommand = 0;
};
bool ReadLink(const std::string& file, LinkInfo& link);
// Saves a shortcut to `target` (ASCII paths) at `file` (UTF-8), as another
// installation would have made it.
bool WriteLink(const std::string& file, const std::string& target);

// A shell folder (CSIDL_...) with its trailing backslash, UTF-8.
std::string ShellFolder(int csidl);
// The names in a folder (without "." and ".."), sorted; UTF-8 paths.
std::vector<std::string> FolderEntries(const std::string& folder);
bool PathExists(const std::string& path);
bool IsFolder(const std::string& path);
std::string ReadBytes(const std::string& path);
// The lines of a run's log with the time in front of each taken off; false
// (and the line at fault in `fault`) when a line has no time or an earlier
// one than the line before it.
bool ReadLog(const std::string& path, std::vector<std::string>& lines, std::string& fault);
bool WriteBytes(const std::string& path, const std::string& data);
bool MakeFolders(const std::string& folder);
// Today's date as the uninstall entry writes it (20070305).
std::string Today();

// The payload the setup .exe carries, read from its resources as data.
class SetupPayload {
 public:
  explicit SetupPayload(const std::string& exe = std::string());
  ~SetupPayload();
  SetupPayload(const SetupPayload&) = delete;
  SetupPayload& operator=(const SetupPayload&) = delete;
  bool Loaded() const { return module_ != nullptr; }
  // The carried bytes of a list entry ("sylv.exe"); empty when not carried.
  std::string Bytes(const std::string& entry) const;

 private:
  HMODULE module_;
};

// A sound bank as the payload makes them, of another version (the byte at
// offset 6), `size` bytes long.
std::string Bank(const std::string& name, unsigned char version, size_t size);

}  // namespace sylv::wintest
