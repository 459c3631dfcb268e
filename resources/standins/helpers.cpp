// Stand-ins for the installed program's three helper executables, one source
// built three times (SYLV_HELPER_UNINSTALL, SYLV_HELPER_SOUNDON,
// SYLV_HELPER_SYSRVC). They carry no version data.
#include <windows.h>
#include <shellapi.h>

#include "platform/win32/DllSearch.h"

namespace {

// The folder this program was started from, with its trailing "\".
[[maybe_unused]] void OwnFolder(char* folder, DWORD size) {
  DWORD n = ::GetModuleFileNameA(nullptr, folder, size);
  while (n > 0 && folder[n - 1] != '\\') --n;
  folder[n] = 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  sylv::win::RestrictDllSearch();
#if defined(SYLV_HELPER_UNINSTALL)
  // Says what the real uninstaller does; this stand-in removes nothing.
  char folder[MAX_PATH + 1];
  OwnFolder(folder, MAX_PATH);
  char text[MAX_PATH + 256];
  ::wsprintfA(text,
              "The Sylv uninstaller removes the program's files from\r\n%s\r\n"
              "with its shortcuts and its entry in the list of installed programs.\r\n\r\n"
              "This build is a stand-in: nothing has been removed.",
              folder);
  ::MessageBoxA(nullptr, text, "Sylv", MB_OK | MB_ICONINFORMATION);
  return 0;
#elif defined(SYLV_HELPER_SOUNDON)
  // Brings the running program to the front, or starts it from this folder.
  if (HWND window = ::FindWindowA("TSylvMainForm", nullptr)) {
    ::ShowWindow(window, SW_RESTORE);
    ::SetForegroundWindow(window);
    return 0;
  }
  char folder[MAX_PATH + 1];
  OwnFolder(folder, MAX_PATH);
  ::ShellExecuteA(nullptr, "open", "sylv.exe", nullptr, folder, SW_SHOWNORMAL);
  return 0;
#elif defined(SYLV_HELPER_SYSRVC)
  // The service helper has no work to do in this build.
  return 0;
#else
#error "define which helper to build"
#endif
}
