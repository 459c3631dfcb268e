// The setup program's entry.
#include <windows.h>
#include <commctrl.h>

#include "platform/win32/DllSearch.h"
#include "platform/Inert.h"
#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32LogFile.h"
#include "setup/SetupRun.h"
#include "state/Product.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32MessageBoxes.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/Win32System.h"
#include "platform/win32/Win32Trace.h"
#include "setup/SetupRun.h"
#include "ui/win32/ProgressWindow.h"
#include "ui/win32/SylvSetupForm.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR arguments, int) {
  // Before anything can load a DLL: only from the system folder.
  sylv::win::RestrictDllSearch();
  sylv::win::InstallWin32Trace(sylv::kSetupTraceName, sylv::kTraceVariable);
  // This object lives until WinMain returns, so it spans every call below.
  sylv::win::ComApartment com;
  // Registers the common-control window classes before any window is made.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);

  sylv::ParsedCommandLine command = sylv::ParseSetupCommandLine(arguments ? arguments : "");
  const sylv::SetupSwitches& switches = command.switches;
  sylv::win::Win32LogFile logFile;
  // The log opens only for a well-formed line without /?. A log file that cannot be opened makes
  // the line faulty, so RefuseCommandLine names that file as the token.
  if (command.ok() && !switches.help && !switches.log.empty() && !logFile.Open(switches.log, sylv::IsRunLogStart)) {
    command.error = sylv::SwitchError::LogNotOpened;
    command.token = switches.log;
  }
  const sylv::RunLog log(logFile.IsOpen() ? &logFile : nullptr);

  // Unattended: the boxes go into the log only, and no window is made.
  sylv::win::Win32MessageBoxes shownBoxes;
  sylv::LoggedBoxes boxes(switches.silent ? nullptr : &shownBoxes, log);
  sylv::win::ProgressWindow progressWindow;
  sylv::NoProgress noProgress;
  sylv::IProgress& progress = switches.silent ? static_cast<sylv::IProgress&>(noProgress) : progressWindow;

  sylv::win::Win32Registry registry;
  sylv::win::Win32Files files;
  sylv::win::Win32Resources resources;
  sylv::win::Win32Shell shell;
  sylv::win::Win32System system;
  sylv::win::SetupWizard wizard;
  sylv::Platform platform{registry, files, resources, boxes, shell, system, progress, wizard};

  sylv::Setup setup(platform);
  setup.log = log;
  sylv::InitSetupState(setup);
  setup.st.Silent = switches.silent;
  setup.st.NoDesktop = switches.noDesktop;
  setup.st.ChosenFolder = switches.folder;
  // TakeDestination checks a chosen folder against these system and Windows folders.
  sylv::win::ReadSystemFolderPaths(setup.st.SystemFolders, setup.st.WindowsFolder);
  setup.st.CommandLine = arguments ? arguments : "";
  // A faulty line takes precedence over /?, and /? over the run. The parser already refuses /?
  // together with /S, and on any fault it marks the run silent when /S appears anywhere, so no box
  // is shown unattended.
  const int code = !command.ok()          ? sylv::RefuseCommandLine(setup, command)
                   : command.switches.help ? sylv::ShowHelp(setup)
                                           : sylv::RunSetup(setup);
  // The state is released after each of the three paths, before the exit code is returned.
  sylv::ReleaseSetupState(setup);
  return code;
}
