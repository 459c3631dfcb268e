// Support for the tests that run under Wine: paths of the build, processes
// of our own, and a small driver that finds windows, reads and clicks them.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/Win32Files.h"
#include "state/SetupState.h"
#include "platform/Inert.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/Win32System.h"

namespace sylv::wintest {

// The Windows path of a file in the build folder ("setup/sylvsetup.exe").
std::string BuildPath(const std::string& relative);
// A Unix path as seen from Wine (Z:).
std::string UnixToWindows(const std::string& unixPath);
// A scratch folder of this test's own, created empty: C:\sylvtest\NAME\.
std::string ScratchFolder(const std::string& name);
// A symbolic link at `link` (a Windows path) to `target` (relative to the
// link's folder, with "/"), made by the host's own ln in the prefix's Unix
// folder: Wine shows it to Windows programs as a reparse point, the stand-in
// for a junction or a symbolic link, which Wine cannot make itself. False
// when it could not be made.
bool MakeUnixLink(const std::string& target, const std::string& link);
// The Unix path of a Windows path of the prefix; empty when not under Wine.
std::string UnixPathOf(const std::string& windowsPath);
// Runs `script` with the host's /bin/sh, as a Linux process that knows
// nothing of Windows' sharing rules. Wine neither waits for a Unix program
// nor passes its exit code on: with `wait` the call returns once the script
// has ended (it touches a marker of its own last); false when it did not
// end within 30 s. The script is kept as `folder`\NAME.sh.
bool RunUnixScript(const std::string& folder, const std::string& name, const std::string& script, bool wait);

// Gives `path` the DACL of `sddl` (protected from the parent's), as its owner
// may. Wine turns it into the Unix mode: Everyone's rights become the others'
// bits.
bool SetDacl(const std::string& path, const char* sddl);

// A Linux process that swaps the product folder's "language" folder, then the
// product folder itself, for symbolic links to another product's folders, again
// and again, as another user who may write the product folder could (it knows
// nothing of Windows' sharing rules). `product` and `other` are Windows paths
// without a final "\"; the scripts and the process id are kept in `scratch`.
// Stop ends it by its process id, wherever it is in its loop, and puts the
// folders back.
class FolderSwapper {
 public:
  bool Start(const std::string& product, const std::string& other, const std::string& scratch);
  bool Stop();

 private:
  std::string product_, scratch_, pidFile_;
};

class Process {
 public:
  Process() = default;
  // Starts `commandLine` with `directory` as working folder (empty: ours).
  bool Start(const std::string& commandLine, const std::string& directory = std::string());
  // Waits for the end; false on timeout.
  bool Wait(DWORD milliseconds);
  bool Running();
  DWORD ExitCode();
  void Kill();
  DWORD Id() const { return id_; }
  ~Process();

 private:
  win::UniqueHandle process_;
  DWORD id_ = 0;
};

// Polls `test` every 20 ms until it holds or `milliseconds` pass.
bool WaitFor(const std::function<bool()>& test, DWORD milliseconds);

// Top-level windows of a process (0: any process) with that class name.
std::vector<HWND> TopWindows(const std::string& className, DWORD processId = 0);
HWND WaitForTopWindow(const std::string& className, DWORD processId, DWORD milliseconds);

// The process owning the first visible top-level window of a class (any process).
struct WindowOwner {
  HWND window = nullptr;
  win::UniqueHandle process;  // may be waited for
  std::string image;          // the full path of its executable
};
bool WaitForWindowOwner(const std::string& className, DWORD milliseconds, WindowOwner& owner);

// A message box (class "#32770") of that process.
struct Box {
  HWND window = nullptr;
  std::string caption;
  std::string text;  // the static text with id 65535
};
bool WaitForBox(DWORD processId, DWORD milliseconds, Box& box);
// Presses a box button by its id (IDOK, IDYES, IDNO...).
void PressButton(HWND box, int id);

std::string WindowText(HWND window);
// Child windows (all descendants) of a window.
std::vector<HWND> Children(HWND parent);
std::string ClassOf(HWND window);

// Boxes recorded instead of shown; answers from `answers`, else OK / Yes.
class RecordedBoxes : public IMessageBoxes {
 public:
  int Show(const BoxRequest& box) override;
  std::vector<BoxRequest> shown;
  std::vector<int> answers;
};

// The real registry, files, resources, shell and system, with recorded boxes
// and no windows; `setup` is initialised as at start-up.
struct RealPlatform {
  win::Win32Registry registry;
  win::Win32Files files;
  win::Win32Resources resources;
  RecordedBoxes boxes;
  win::Win32Shell shell;
  win::Win32System system;
  NoProgress progress;
  NoWizard wizard;
  Platform platform{registry, files, resources, boxes, shell, system, progress, wizard};
  sylv::Setup setup{platform};
  RealPlatform() { InitSetupState(setup); }
};

}  // namespace sylv::wintest
