#include "platform/win32/Win32System.h"

#include <windows.h>

#include "platform/win32/Handles.h"

namespace sylv::win {

uint32_t Win32System::UserDefaultLcid() { return ::GetUserDefaultLCID(); }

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
  version.clear();
  if (!get) return Status::Failed("read version", ERROR_PROC_NOT_FOUND);
  if (const LONG rc = get(&info)) return Status::Failed("read version", static_cast<uint32_t>(rc));
  std::string text = std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion) + "." +
                     std::to_string(info.dwBuildNumber);
  std::string servicePack;
  for (const wchar_t* c = info.szCSDVersion; *c; ++c) servicePack += *c < 128 ? static_cast<char>(*c) : '?';
  version = servicePack.empty() ? text : text + " " + servicePack;
  return Status::Ok();
}

Status Win32System::Elevated(bool& elevated) {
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
  const DWORD error = ::GetLastError();
  existed = error == ERROR_ALREADY_EXISTS;
  if (!mapping) return Status::Failed("create mapping", error);
  return Status::Ok();
}

Status Win32System::PostQuitToWindow(const std::string& className) {
  HWND window = ::FindWindowA(className.c_str(), nullptr);
  if (!window) return Status::Failed("find window", kErrorNotFound);
  if (!::PostMessageA(window, WM_QUIT, 0, 0)) return Status::Failed("post quit", ::GetLastError());
  return Status::Ok();
}

namespace {

// A message box's window class.
constexpr const char* kMessageBoxClass = "#32770";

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
  if (process == 0) {
    HWND window = ::FindWindowA(windowClass, nullptr);
    return window && ::IsWindowVisible(window) ? window : nullptr;
  }
  WindowSearch search{process, windowClass, nullptr};
  ::EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

AdminClaim Win32System::ClaimAdminName(const std::string& name, uint32_t tag) { return guard_.Claim(name, tag); }

void Win32System::ShowHolderWindow(const char* const* windowClasses, size_t count) {
  std::vector<const char*> classes(windowClasses, windowClasses + count);
  // A box only of the holder's own process: anybody's box is no sign of it.
  if (guard_.HolderProcess() != 0) classes.push_back(kMessageBoxClass);
  for (const char* windowClass : classes) {
    HWND window = RunWindow(guard_.HolderProcess(), windowClass);
    if (!window) continue;
    if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
    ::SetForegroundWindow(window);
    return;
  }
}

}  // namespace sylv::win
