// The progress window for real under Wine: found by its class and read from
// the test's own thread while the window lives on its thread.
#include <gtest/gtest.h>

#include "tests/win/WinTestSupport.h"

#include <commctrl.h>
#include "ui/win32/ProgressWindow.h"

namespace sylv {
namespace {

using namespace wintest;

HWND ChildOfClass(HWND parent, const std::string& cls) {
  for (HWND child : Children(parent))
    if (ClassOf(child) == cls) return child;
  return nullptr;
}

// A child's rectangle in its parent's client coordinates.
RECT ChildRect(HWND child) {
  RECT rc;
  ::GetWindowRect(child, &rc);
  ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

void ExpectRect(const RECT& rc, int left, int top, int width, int height) {
  EXPECT_EQ(rc.left, left);
  EXPECT_EQ(rc.top, top);
  EXPECT_EQ(rc.right - rc.left, width);
  EXPECT_EQ(rc.bottom - rc.top, height);
}

DWORD WINAPI PingWindow(void* window) {
  DWORD_PTR result = 0;
  return ::SendMessageTimeoutA(static_cast<HWND>(window), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 3000,
                               &result) != 0;
}

TEST(ProgressWindow, BuiltOnItsOwnThreadAndShownAgainAfterHiding) {
  win::ProgressWindow progress;
  progress.SetProgressRange(5);  // no window yet: returns at once
  progress.SetProgressText("lost");
  EXPECT_EQ(::FindWindowA("PlainWindow", nullptr), nullptr);

  const std::string caption = "Sylv 2.6.9a.119 files copying...";
  progress.ShowProgress(caption, "");
  progress.SetProgressPosition(0);
  progress.SetProgressRange(9);  // returns once the bar has the range
  HWND w = ::FindWindowA("PlainWindow", nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w, progress.Window());

  DWORD pid = 0;
  const DWORD tid = ::GetWindowThreadProcessId(w, &pid);
  EXPECT_EQ(pid, ::GetCurrentProcessId());
  EXPECT_NE(tid, ::GetCurrentThreadId());

  WNDCLASSEXA cls{};
  cls.cbSize = sizeof cls;
  ASSERT_TRUE(::GetClassInfoExA(::GetModuleHandleA(nullptr), "PlainWindow", &cls));
  EXPECT_EQ(cls.style, 0x0203u);
  EXPECT_EQ(cls.cbClsExtra, 4);
  EXPECT_EQ(cls.cbWndExtra, static_cast<int>(sizeof(void*)));  // 4 in the 32-bit program
  EXPECT_EQ(cls.hIcon, nullptr);
  EXPECT_EQ(cls.hCursor, ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));
  EXPECT_EQ(cls.hbrBackground, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
  EXPECT_EQ(cls.lpszMenuName, nullptr);

  const DWORD style = static_cast<DWORD>(::GetWindowLongA(w, GWL_STYLE));
  EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));  // the system adds the title bar
  EXPECT_EQ(style & (WS_CHILD | WS_POPUP | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX), 0u);
  EXPECT_TRUE(style & WS_VISIBLE);
  const DWORD ex = static_cast<DWORD>(::GetWindowLongA(w, GWL_EXSTYLE));
  EXPECT_EQ(ex & 0x00020009u, 0x00020009u);
  EXPECT_EQ(::GetParent(w), nullptr);
  EXPECT_EQ(::GetWindow(w, GW_OWNER), nullptr);
  EXPECT_EQ(::GetMenu(w), nullptr);
  RECT rc;
  ::GetWindowRect(w, &rc);
  const int left = (::GetSystemMetrics(SM_CXSCREEN) - 408) / 2;
  const int top = (::GetSystemMetrics(SM_CYSCREEN) - 76) / 2;
  ExpectRect(rc, left, top, 408, 76);
  EXPECT_EQ(WindowText(w), caption);

  ASSERT_EQ(Children(w).size(), 2u);
  HWND text = ChildOfClass(w, "Static");
  HWND bar = ChildOfClass(w, "msctls_progress32");
  ASSERT_NE(text, nullptr);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(static_cast<DWORD>(::GetWindowLongA(text, GWL_STYLE)), 0x50000000u);
  EXPECT_EQ(static_cast<DWORD>(::GetWindowLongA(bar, GWL_STYLE)) & 0xFFFF0000u, 0x50040000u);
  EXPECT_EQ(::GetDlgCtrlID(text), 0);
  EXPECT_EQ(::GetDlgCtrlID(bar), 0);
  ExpectRect(ChildRect(text), 2, 2, 399, 20);
  ExpectRect(ChildRect(bar), 2, 24, 400, 20);
  EXPECT_EQ(WindowText(text), "");
  EXPECT_EQ(::SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 9);
  EXPECT_EQ(::SendMessageA(bar, PBM_GETRANGE, TRUE, 0), 0);
  EXPECT_EQ(::SendMessageA(bar, PBM_GETPOS, 0, 0), 0);

  // Text and position are posted to the window's thread: they arrive, in order.
  progress.SetProgressText("C:\\Program Files\\Sylv\\sylv.exe");
  progress.SetProgressPosition(4);
  EXPECT_TRUE(WaitFor([&] { return ::SendMessageA(bar, PBM_GETPOS, 0, 0) == 4; }, 5000));
  EXPECT_EQ(WindowText(text), "C:\\Program Files\\Sylv\\sylv.exe");
  // A burst shares messages; the last of it is what stays on screen.
  for (int k = 1; k <= 40; ++k) {
    progress.SetProgressText("file " + std::to_string(k));
    progress.SetProgressPosition(k % 9);
  }
  progress.SetProgressPosition(4);
  progress.SetProgressText("the last");
  EXPECT_TRUE(WaitFor([&] { return WindowText(text) == "the last"; }, 5000));
  EXPECT_EQ(::SendMessageA(bar, PBM_GETPOS, 0, 0), 4);

  // The window answers while this thread is busy.
  win::UniqueHandle ping(::CreateThread(nullptr, 0, PingWindow, w, 0, nullptr));
  ASSERT_TRUE(ping);
  ::Sleep(300);
  ASSERT_EQ(::WaitForSingleObject(ping.get(), 5000), WAIT_OBJECT_0);
  DWORD answered = 0;
  ::GetExitCodeThread(ping.get(), &answered);
  EXPECT_EQ(answered, 1u);

  progress.HideProgress();
  EXPECT_FALSE(::IsWindowVisible(w));
  ::GetWindowRect(w, &rc);
  ExpectRect(rc, left, top, 408, 76);

  // Shown again as it was: the same window, empty caption and text, the bar
  // where it stood, on top.
  progress.ShowProgress("", "");
  EXPECT_EQ(progress.Window(), w);
  EXPECT_TRUE(::IsWindowVisible(w));
  EXPECT_EQ(WindowText(w), "");
  EXPECT_EQ(WindowText(text), "");
  EXPECT_EQ(::SendMessageA(bar, PBM_GETPOS, 0, 0), 4);
  EXPECT_EQ(::SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 9);
  EXPECT_TRUE(::GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
  ::GetWindowRect(w, &rc);
  ExpectRect(rc, left, top, 408, 76);

  // A later list: its caption, its range.
  progress.ShowProgress("Second list", "");
  progress.SetProgressPosition(0);
  progress.SetProgressRange(20);
  EXPECT_EQ(WindowText(w), "Second list");
  EXPECT_EQ(::SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 20);
  EXPECT_EQ(::SendMessageA(bar, PBM_GETPOS, 0, 0), 0);
}

TEST(ProgressWindow, HideRightAfterTheFirstShowIsNotUndone) {
  win::ProgressWindow progress;
  progress.ShowProgress("Caption", "");
  progress.HideProgress();
  HWND w = progress.Window();
  ASSERT_NE(w, nullptr);
  ::Sleep(200);
  EXPECT_FALSE(::IsWindowVisible(w));
}

// A class of the same name whose windows refuse to be made: the progress
// thread's window is never built.
LRESULT CALLBACK RefuseCreation(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) return FALSE;
  return ::DefWindowProcA(window, message, wParam, lParam);
}

TEST(ProgressWindow, WindowThatCannotBeMadeIsGivenUpAndALaterShowStartsAfresh) {
  WNDCLASSEXA cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = RefuseCreation;
  cls.hInstance = ::GetModuleHandleA(nullptr);
  cls.lpszClassName = "PlainWindow";
  // The class of the windows made before is still registered: ours replaces it.
  ::UnregisterClassA("PlainWindow", cls.hInstance);
  ASSERT_TRUE(::RegisterClassExA(&cls));
  {
    win::ProgressWindow progress;
    // Every operation returns (each waits for the thread at most once, and
    // the thread signals that it gave up); none finds a window.
    progress.ShowProgress("first", "text");
    progress.SetProgressPosition(0);
    progress.SetProgressRange(5);
    progress.SetProgressCaption("caption");
    progress.SetProgressText("text");
    progress.HideProgress();
    EXPECT_EQ(progress.Window(), nullptr);
    EXPECT_EQ(::FindWindowA("PlainWindow", nullptr), nullptr);

    // The class is ours again: the next show builds a new window.
    ASSERT_TRUE(::UnregisterClassA("PlainWindow", ::GetModuleHandleA(nullptr)));
    progress.ShowProgress("again", "");
    progress.SetProgressRange(3);
    ASSERT_NE(progress.Window(), nullptr);
    EXPECT_EQ(WindowText(progress.Window()), "again");
  }
  EXPECT_EQ(::FindWindowA("PlainWindow", nullptr), nullptr);
}

TEST(ProgressWindow, EndsWithItsOwnerAndCanBeBuiltAgain) {
  {
    win::ProgressWindow progress;
    progress.ShowProgress("first", "");
    progress.SetProgressRange(1);
    ASSERT_NE(::FindWindowA("PlainWindow", nullptr), nullptr);
  }
  EXPECT_EQ(::FindWindowA("PlainWindow", nullptr), nullptr);

  win::ProgressWindow again;  // the class is registered already
  again.ShowProgress("again", "");
  again.SetProgressRange(3);
  ASSERT_NE(again.Window(), nullptr);
  EXPECT_TRUE(::IsWindowVisible(again.Window()));
  EXPECT_EQ(WindowText(again.Window()), "again");
}

}  // namespace
}  // namespace sylv
