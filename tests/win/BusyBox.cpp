// A program whose main thread asks for no message for 6 s and then shows a
// message box that stays busy for 2 s more once it is on screen: to Wine such
// a thread counts as hung (no message asked for in 5 s) until the box's loop
// runs, as the setup's main thread is after a long installation under QEMU.
//
//   busy_box.exe      shows "Busy box" / "Shown after a long time without messages."
#include <windows.h>

namespace {

LRESULT CALLBACK AfterShown(int code, WPARAM wParam, LPARAM lParam) {
  static bool slept = false;
  const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && message->message == WM_SHOWWINDOW && message->wParam && !slept) {
    slept = true;
    ::Sleep(2000);
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  MSG message;
  ::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, from now on
  ::Sleep(6000);
  HHOOK hook = ::SetWindowsHookExA(WH_CALLWNDPROCRET, AfterShown, nullptr, ::GetCurrentThreadId());
  ::MessageBoxA(nullptr, "Shown after a long time without messages.", "Busy box", MB_OK);
  if (hook) ::UnhookWindowsHookEx(hook);
  return 0;
}
