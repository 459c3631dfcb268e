// The progress window: a plain window with a text line and a bar, on a thread
// of its own so that it keeps painting while the main thread writes files.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "state/Product.h"
#include "state/RunPlatform.h"
#include "platform/win32/Handles.h"

namespace sylv::progress {

// A lock of the process's own (a critical section), held by Guard for a
// scope: the two threads' queue needs no more, and std::mutex would bring
// the threads library into the .exe.
class Lock {
 public:
  Lock() { ::InitializeCriticalSection(&section_); }
  ~Lock() { ::DeleteCriticalSection(&section_); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

  class Guard {
   public:
    explicit Guard(Lock& lock) : lock_(lock) { ::EnterCriticalSection(&lock_.section_); }
    ~Guard() { ::LeaveCriticalSection(&lock_.section_); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    Lock& lock_;
  };

 private:
  CRITICAL_SECTION section_;
};

inline constexpr int kWindowWidth = 408;
inline constexpr int kWindowHeight = 76;
inline constexpr const char* kWindowClass = kProgressWindowClass;
inline constexpr UINT kClassStyle = CS_VREDRAW | CS_HREDRAW | CS_NOCLOSE;  // 0x0203
inline constexpr DWORD kWindowExStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST | WS_EX_STATICEDGE;  // 0x00020009
inline constexpr DWORD kWindowStyle = WS_DLGFRAME;                                     // 0x00400000
inline constexpr DWORD kTextStyle = WS_CHILD | WS_VISIBLE;                             // 0x50000000
inline constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE | WS_THICKFRAME;              // 0x50040000
// How long the main thread waits for the progress thread to build its window.
inline constexpr DWORD kWindowWaitMs = 10000;

// The progress thread and its window. The thread holds a reference to its
// object, so the object lives as long as either the thread or its owner.
class TSetupForm : public std::enable_shared_from_this<TSetupForm> {
 public:
  TSetupForm(const std::string& caption, const std::string& text);
  TSetupForm(const TSetupForm&) = delete;
  TSetupForm& operator=(const TSetupForm&) = delete;

  // Starts the thread; false when it could not be started.
  bool Start();
  // Waits (bounded) until the thread has built its window or given up; true
  // when the window exists.
  bool WaitForWindow();
  // Started, and the window neither built nor given up yet.
  bool Starting() const;
  // Closes the window, which ends the thread; waits for the end (bounded).
  void Close();

  HWND Window() const { return window_.load(); }
  HWND TextLine() const { return text_.load(); }
  HWND Bar() const { return bar_.load(); }
  int Left() const { return left_; }
  int Top() const { return top_; }
  std::string PendingCaption();
  void SetPendingCaption(const std::string& caption);

  // Text line and bar updates go to the window's thread without waiting for
  // it: each is queued here, and a message posted when the queue was empty;
  // the window applies what is queued in order, so updates reach the screen
  // in the order they were made. Drain applies what
  // is still queued, and returns once it is on screen: every operation that
  // waits for the window drains first, so nothing queued before it can land
  // after it.
  void QueueText(const std::string& text);
  void QueuePosition(int position);
  void Drain();

 private:
  static DWORD WINAPI ThreadMain(void* param);
  static LRESULT CALLBACK ProgressWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The thread's body: class, window, message loop.
  void Execute();
  void CreateChildren(HWND window);
  struct Update {
    bool text;  // else the bar's position
    std::string line;
    int position;
  };
  void Queue(Update update);
  // On the window's thread: applies the queued updates in order, those
  // queued meanwhile too, until none is left.
  void ApplyQueued();

  Lock pendingLock_;
  std::string pendingCaption_;
  std::string pendingText_;
  std::vector<Update> updates_;  // guarded by pendingLock_
  std::atomic<HWND> window_{nullptr};  // once shown
  std::atomic<HWND> frame_{nullptr};   // from WM_CREATE on
  std::atomic<HWND> text_{nullptr};
  std::atomic<HWND> bar_{nullptr};
  int left_ = 0;  // written by the thread before it signals `ready_`
  int top_ = 0;
  win::UniqueHandle ready_;  // set once the window exists or the thread gave up
  win::UniqueHandle thread_;
};

}  // namespace sylv::progress

namespace sylv::win {

class ProgressWindow : public IProgress {
 public:
  ProgressWindow() = default;
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;
  ~ProgressWindow() override;

  void ShowProgress(const std::string& caption, const std::string& text) override;
  void SetProgressCaption(const std::string& caption) override;
  void SetProgressText(const std::string& text) override;
  void SetProgressRange(int limit) override;
  void SetProgressPosition(int position) override;
  void HideProgress() override;

  // The window, once it exists (for tests).
  HWND Window() const;

 private:
  // The form whose window exists, after waiting for one that is being built.
  progress::TSetupForm* Ready();
  std::shared_ptr<progress::TSetupForm> form_;
};

}  // namespace sylv::win
