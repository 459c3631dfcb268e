// Stand-in for the installed program: a small window of class
// "TSylvMainForm" that holds the single-instance mapping "sylv_memfile" and
// ends cleanly when it receives the quit message.
#include <windows.h>

#include "platform/win32/DllSearch.h"

namespace {

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The text is centered on one line; the transparent mode keeps the class's button-face
    // background behind it.
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(window, &paint);
      RECT area;
      ::GetClientRect(window, &area);
      ::SetBkMode(dc, TRANSPARENT);
      ::DrawTextA(dc, "Sylv: forest, brook and birds", -1, &area,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      ::EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  sylv::win::RestrictDllSearch();
  // A 64-byte named mapping marks the running instance. With ERROR_ALREADY_EXISTS another instance
  // holds it, and this one leaves with 0 before making any window.
  HANDLE mapping = ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64,
                                        "sylv_memfile");
  if (mapping && ::GetLastError() == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(mapping);
    return 0;  // already running
  }
  WNDCLASSA cls{};
  cls.lpfnWndProc = MainProc;
  cls.hInstance = instance;
  cls.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  cls.lpszClassName = "TSylvMainForm";
  ::RegisterClassA(&cls);
  HWND window = ::CreateWindowExA(0, "TSylvMainForm", "Sylv", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 360, 160, nullptr, nullptr, instance, nullptr);
  if (window) ::ShowWindow(window, show);
  MSG msg;
  // The loop ends at WM_QUIT (0), including a quit posted from outside, or at an error (-1).
  while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  // A quit posted from outside leaves the window alive, so it is destroyed here. The mapping
  // closes last, so the name stays held until the window is gone.
  if (window && ::IsWindow(window)) ::DestroyWindow(window);
  if (mapping) ::CloseHandle(mapping);
  return static_cast<int>(msg.wParam);
}
