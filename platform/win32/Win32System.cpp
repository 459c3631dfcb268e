/*
 * Answers the setup's questions about the system: locale, platform id, date, real version and
 * whether the process is elevated. It also probes and claims named single-instance objects and
 * finds windows to bring to the front. ClaimAdminName records the holder in guard_, and
 * ShowHolderWindow later uses that holder's process to pick its window. ReadSystemFolderPaths
 * lists the folders that must not be taken as a program's own.
 */
#include "platform/win32/Win32System.h"

#include <windows.h>
#include <shlobj.h>

#include <iterator>

#include "platform/Text.h"
#include "platform/win32/Handles.h"

namespace sylv::win {

uint32_t Win32System::UserDefaultLcid() { return ::GetUserDefaultLCID(); }

// GetVersionExA is deprecated, so its warning is silenced around the one call.
Status Win32System::PlatformId(uint32_t& id) {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!::GetVersionExA(&info)) return Status::Failed("read platform", ::GetLastError());
#pragma GCC diagnostic pop
  id = info.dwPlatformId;
  return Status::Ok();
}

LocalDate Win32System::Today() {
  SYSTEMTIME t{};
  ::GetLocalTime(&t);
  return LocalDate{t.wYear, t.wMonth, t.wDay};
}

// The text is "major.minor.build" with any service-pack text after a space, e.g. 6, 1, 7601 with
// "Service Pack 1" gives "6.1.7601 Service Pack 1".
Status Win32System::WindowsVersion(std::string& version) {
  // RtlGetVersion tells the version as it is; GetVersionEx answers what the
  // manifest's compatibility list allows it to.
  using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  const auto get = ntdll ? reinterpret_cast<RtlGetVersionFunction>(
                               reinterpret_cast<void*>(::GetProcAddress(ntdll, "read version")))
                         : nullptr;
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  // Cleared before the checks, so a failure leaves the version empty.
  version.clear();
  if (!get) return Status::Failed("read version", ERROR_PROC_NOT_FOUND);
  // Any nonzero status from the call becomes the error code.
  if (const LONG rc = get(&info)) return Status::Failed("read version", static_cast<uint32_t>(rc));
  std::string text = Joined({std::to_string(info.dwMajorVersion), ".", std::to_string(info.dwMinorVersion), ".",
                             std::to_string(info.dwBuildNumber)});
  std::string servicePack;
  // Characters outside ASCII become '?'.
  for (const wchar_t* c = info.szCSDVersion; *c; ++c) servicePack += *c < 128 ? static_cast<char>(*c) : '?';
  version = servicePack.empty() ? text : Joined({text, " ", servicePack});
  return Status::Ok();
}

Status Win32System::Elevated(bool& elevated) {
  // Stays false unless the token query succeeds; held closes the token on every return after it.
  elevated = false;
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
    return Status::Failed("open token", ::GetLastError());
  const UniqueHandle held(token);
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  if (!::GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size))
    return Status::Failed("read token", ::GetLastError());
  elevated = elevation.TokenIsElevated != 0;
  return Status::Ok();
}

void Win32System::Sleep(uint32_t milliseconds) { ::Sleep(milliseconds); }

Status Win32System::MappingExisted(const std::string& name, uint32_t size, bool& existed) {
  UniqueHandle mapping(::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size,
                                            name.c_str()));
  // Read at once, before another call can overwrite the error. ERROR_ALREADY_EXISTS with a handle
  // means another process holds the name. The handle closes on return, so this only probes the
  // name and holds nothing.
  const DWORD error = ::GetLastError();
  existed = error == ERROR_ALREADY_EXISTS;
  if (!mapping) return Status::Failed("create mapping", error);
  return Status::Ok();
}

Status Win32System::PostQuitToWindow(const std::string& className) {
  HWND window = ::FindWindowA(className.c_str(), nullptr);
  if (!window) return Status::Failed("find window", kErrorNotFound);
  // WM_QUIT is posted straight to the thread's queue, so the window's message loop ends without
  // the window handling a close first.
  if (!::PostMessageA(window, WM_QUIT, 0, 0)) return Status::Failed("post quit", ::GetLastError());
  return Status::Ok();
}

namespace {

// A message box's window class.
constexpr const char* kMessageBoxClass = "#32770";

// Input is the process and class; found stays null until a window matches.
struct WindowSearch {
  DWORD process;
  const char* windowClass;
  HWND found;
};

BOOL CALLBACK FindProcessWindow(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  char name[32] = {};
  if (process != search->process || !::IsWindowVisible(window) ||
      !::GetClassNameA(window, name, sizeof name) || ::lstrcmpA(name, search->windowClass) != 0)
    return TRUE;
  search->found = window;
  return FALSE;
}

// The holder's visible window of that class: of its process where that is
// known, else of any process.
HWND RunWindow(DWORD process, const char* windowClass) {
  // Without a process, FindWindowA's first window of the class counts only if it is visible.
  if (process == 0) {
    HWND window = ::FindWindowA(windowClass, nullptr);
    return window && ::IsWindowVisible(window) ? window : nullptr;
  }
  WindowSearch search{process, windowClass, nullptr};
  ::EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

// The guard's holder process is what ShowHolderWindow searches by.
AdminClaim Win32System::ClaimAdminName(const std::string& name, uint32_t tag) { return guard_.Claim(name, tag); }

void Win32System::ShowHolderWindow(const char* const* windowClasses, size_t count) {
  // After them, a box only of the holder's own process: anybody's box is no
  // sign of it.
  const size_t last = guard_.HolderProcess() != 0 ? count + 1 : count;
  for (size_t i = 0; i < last; ++i) {
    HWND window = RunWindow(guard_.HolderProcess(), i < count ? windowClasses[i] : kMessageBoxClass);
    // The first window found wins: it is restored if minimized and brought forward, so at most one
    // window is touched.
    if (!window) continue;
    if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
    ::SetForegroundWindow(window);
    return;
  }
}

void ReadSystemFolderPaths(std::vector<std::string>& folders, std::string& windowsFolder) {
  static const int kShellFolders[] = {
      CSIDL_PROGRAM_FILES,     CSIDL_PROGRAM_FILESX86,    CSIDL_PROGRAM_FILES_COMMON,
      CSIDL_PROGRAM_FILES_COMMONX86, CSIDL_PROFILE,       CSIDL_PERSONAL,
      CSIDL_DESKTOPDIRECTORY,  CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_PROGRAMS,
      CSIDL_COMMON_PROGRAMS,   CSIDL_STARTMENU,           CSIDL_COMMON_STARTMENU,
      CSIDL_STARTUP,           CSIDL_COMMON_STARTUP,      CSIDL_APPDATA,
      CSIDL_LOCAL_APPDATA,     CSIDL_COMMON_APPDATA,      CSIDL_COMMON_DOCUMENTS,
      CSIDL_MYMUSIC,           CSIDL_MYPICTURES,          CSIDL_MYVIDEO,
      CSIDL_FAVORITES,         CSIDL_TEMPLATES,           CSIDL_FONTS,
      CSIDL_WINDOWS,           CSIDL_SYSTEM,              CSIDL_SYSTEMX86};
  folders.clear();
  windowsFolder.clear();
  char buffer[MAX_PATH + 1];
  // The temporary folder, the folder that holds the users' profiles, then the
  // shell's folders (the system folders and the Windows folder among them).
  for (int i = -2; i < static_cast<int>(std::size(kShellFolders)); ++i) {
    // Reset so that a failing shell call leaves n at 0.
    buffer[0] = 0;
    DWORD n = 0;
    if (i == -2)
      n = ::GetTempPathA(MAX_PATH, buffer);
    else if (i == -1)
      n = ::GetEnvironmentVariableA("PUBLIC", buffer, MAX_PATH);
    else if (SUCCEEDED(::SHGetFolderPathA(nullptr, kShellFolders[i], nullptr, SHGFP_TYPE_CURRENT, buffer)))
      n = static_cast<DWORD>(::lstrlenA(buffer));
    // Empty answers are skipped, and so are answers of MAX_PATH or more, which these calls return
    // when the buffer is too small.
    if (n == 0 || n >= MAX_PATH) continue;
    folders.push_back(std::string(buffer, n));
    // windowsFolder stays empty when the call for the Windows folder failed.
    if (i >= 0 && kShellFolders[i] == CSIDL_WINDOWS) windowsFolder = folders.back();
  }
}

}  // namespace sylv::win
