// The setup program's entry.
#include <windows.h>
#include <commctrl.h>

#include "platform/win32/Handles.h"
#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32MessageBoxes.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/Win32System.h"
#include "platform/win32/Win32Trace.h"
#include "setup/SetupRun.h"
#include "ui/win32/ProgressWindow.h"
#include "ui/win32/SylvSetupForm.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  sylv::win::InstallWin32Trace();
  sylv::win::ComApartment com;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);

  sylv::win::Win32Registry registry;
  sylv::win::Win32Files files;
  sylv::win::Win32Resources resources;
  sylv::win::Win32MessageBoxes boxes;
  sylv::win::Win32Shell shell;
  sylv::win::Win32System system;
  sylv::win::ProgressWindow progress;
  sylv::win::SetupWizard wizard;
  sylv::Platform platform{registry, files, resources, boxes, shell, system, progress, wizard};

  sylv::Setup setup(platform);
  sylv::InitSetupState(setup);
  sylv::RunSetup(setup);
  sylv::ReleaseSetupState(setup);
  return 0;
}
