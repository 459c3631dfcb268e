#include "platform/win32/Win32System.h"

#include <windows.h>

#include "platform/win32/Handles.h"

namespace sylv::win {

uint32_t Win32System::UserDefaultLcid() { return ::GetUserDefaultLCID(); }

uint32_t Win32System::PlatformId() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!::GetVersionExA(&info)) return VER_PLATFORM_WIN32_NT;
#pragma GCC diagnostic pop
  return info.dwPlatformId;
}

LocalDate Win32System::Today() {
  SYSTEMTIME t{};
  ::GetLocalTime(&t);
  return LocalDate{t.wYear, t.wMonth, t.wDay};
}

void Win32System::Sleep(uint32_t milliseconds) { ::Sleep(milliseconds); }

bool Win32System::MappingExisted(const std::string& name, uint32_t size) {
  UniqueHandle mapping(::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size,
                                            name.c_str()));
  return ::GetLastError() == ERROR_ALREADY_EXISTS;
}

bool Win32System::PostQuitToWindow(const std::string& className) {
  HWND window = ::FindWindowA(className.c_str(), nullptr);
  if (!window) return false;
  ::PostMessageA(window, WM_QUIT, 0, 0);
  return true;
}

}  // namespace sylv::win
