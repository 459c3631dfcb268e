#include "ui/win32/ProgressWindow.h"

#include <commctrl.h>

namespace sylv::progress {

namespace {

// Halves rounded down, also for a screen narrower than the window.
int HalfDown(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

// Waits for any of `handles` for at most `milliseconds`, handling the
// messages other threads send to this one meanwhile, so that a window of this
// thread can never hold the other thread up.
void WaitHandlingSentMessages(HANDLE* handles, DWORD count, DWORD milliseconds) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    const DWORD spent = ::GetTickCount() - start;
    if (spent >= milliseconds) return;
    const DWORD r = ::MsgWaitForMultipleObjects(count, handles, FALSE, milliseconds - spent, QS_SENDMESSAGE);
    if (r != WAIT_OBJECT_0 + count) return;
    MSG msg;
    ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace

TSetupForm::TSetupForm(const std::string& caption, const std::string& text)
    : pendingCaption_(caption), pendingText_(text) {}

bool TSetupForm::Start() {
  ready_.reset(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
  if (!ready_) return false;
  // The thread's own reference, released by the thread when it ends.
  auto self = std::make_unique<std::shared_ptr<TSetupForm>>(shared_from_this());
  DWORD id = 0;
  thread_.reset(::CreateThread(nullptr, 0, ThreadMain, self.get(), 0, &id));
  if (!thread_) return false;
  self.release();
  return true;
}

DWORD WINAPI TSetupForm::ThreadMain(void* param) {
  std::unique_ptr<std::shared_ptr<TSetupForm>> self(static_cast<std::shared_ptr<TSetupForm>*>(param));
  (*self)->Execute();
  return 0;
}

bool TSetupForm::Starting() const {
  return thread_ && ready_ && ::WaitForSingleObject(ready_.get(), 0) == WAIT_TIMEOUT;
}

bool TSetupForm::WaitForWindow() {
  if (!thread_) return false;
  HANDLE handles[2] = {ready_.get(), thread_.get()};
  if (Starting()) WaitHandlingSentMessages(handles, 2, kWindowWaitMs);
  return Window() != nullptr;
}

void TSetupForm::Close() {
  if (!thread_) return;
  WaitForWindow();
  if (HWND window = Window()) ::PostMessageA(window, WM_CLOSE, 0, 0);
  HANDLE handles[1] = {thread_.get()};
  WaitHandlingSentMessages(handles, 1, kWindowWaitMs);
}

std::string TSetupForm::PendingCaption() {
  Lock::Guard lock(pendingLock_);
  return pendingCaption_;
}

void TSetupForm::SetPendingCaption(const std::string& caption) {
  Lock::Guard lock(pendingLock_);
  pendingCaption_ = caption;
}

namespace {
// The window's own messages: apply the queued updates (posted; sent by Drain).
constexpr UINT kApplyUpdate = WM_APP + 1;
constexpr UINT kDrainUpdates = WM_APP + 2;
}  // namespace

void TSetupForm::Queue(Update update) {
  if (!TextLine()) return;
  // The window exists from its WM_CREATE, also while it is being made.
  HWND window = frame_.load();
  bool first = false;
  {
    Lock::Guard lock(pendingLock_);
    updates_.push_back(std::move(update));
    first = updates_.size() == 1;
  }
  // One message for a run of updates: the window applies all that are queued
  // when it comes, so a message is owed only when the queue was empty.
  if (first && !::PostMessageA(window, kApplyUpdate, 0, 0)) {
    Lock::Guard lock(pendingLock_);
    updates_.clear();  // the window is gone
  }
}

void TSetupForm::QueueText(const std::string& text) { Queue(Update{true, text, 0}); }

void TSetupForm::QueuePosition(int position) { Queue(Update{false, std::string(), position}); }

void TSetupForm::Drain() {
  if (HWND window = Window()) ::SendMessageA(window, kDrainUpdates, 0, 0);
}

void TSetupForm::ApplyQueued() {
  // What is queued is taken at once and applied outside the lock; an update
  // queued meanwhile finds the queue empty and posts a message of its own,
  // which then finds nothing left.
  std::vector<Update> batch;
  for (;;) {
    {
      Lock::Guard lock(pendingLock_);
      if (updates_.empty()) return;
      batch.swap(updates_);
    }
    for (const Update& update : batch) {
      if (update.text) {
        if (HWND line = TextLine()) ::SetWindowTextA(line, update.line.c_str());
      } else if (HWND bar = Bar()) {
        ::SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(update.position), 0);
      }
    }
    batch.clear();
  }
}

void TSetupForm::Execute() {
  left_ = HalfDown(::GetSystemMetrics(SM_CXSCREEN) - kWindowWidth);
  top_ = HalfDown(::GetSystemMetrics(SM_CYSCREEN) - kWindowHeight);

  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
  ::InitCommonControlsEx(&controls);

  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  WNDCLASSEXA cls{};
  cls.cbSize = sizeof cls;
  cls.style = kClassStyle;
  cls.lpfnWndProc = ProgressWndProc;
  cls.cbClsExtra = 4;
  // The window's TSetupForm: 4 extra bytes in the 32-bit program, a pointer's
  // worth wherever pointers are wider.
  cls.cbWndExtra = sizeof(LONG_PTR);
  cls.hInstance = instance;
  cls.hIcon = ::LoadIconA(instance, MAKEINTRESOURCEA(0));  // no icon
  cls.hIconSm = ::LoadIconA(instance, MAKEINTRESOURCEA(0));
  cls.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  cls.hbrBackground = static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
  cls.lpszClassName = kWindowClass;
  // A thread started after an earlier one ended finds the class registered.
  if (!::RegisterClassExA(&cls) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    ::SetEvent(ready_.get());
    return;
  }

  const std::string caption = PendingCaption();
  HWND window = ::CreateWindowExA(kWindowExStyle, kWindowClass, caption.c_str(), kWindowStyle, left_,
                                  top_, kWindowWidth, kWindowHeight, nullptr, nullptr, instance, this);
  if (!window) {
    ::SetEvent(ready_.get());
    return;
  }
  // Shown before the main thread hears of it, so that a hide request that
  // follows at once is not undone.
  ::ShowWindow(window, SW_SHOWNORMAL);
  window_ = window;
  ::SetEvent(ready_.get());

  MSG msg;
  while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

void TSetupForm::CreateChildren(HWND window) {
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  std::string text;
  {
    Lock::Guard lock(pendingLock_);
    text = pendingText_;
  }
  text_ = ::CreateWindowExA(0, "STATIC", text.c_str(), kTextStyle, 2, 2, 399, 20, window, nullptr,
                            instance, nullptr);
  bar_ = ::CreateWindowExA(0, PROGRESS_CLASSA, "", kBarStyle, 2, 24, 400, 20, window, nullptr,
                           instance, nullptr);
}

LRESULT CALLBACK TSetupForm::ProgressWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      auto* form = static_cast<TSetupForm*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
      ::SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(form));
      form->frame_ = window;
      form->CreateChildren(window);
      return 0;
    }
    case kApplyUpdate:
    case kDrainUpdates:
      if (auto* form = reinterpret_cast<TSetupForm*>(::GetWindowLongPtrA(window, 0))) form->ApplyQueued();
      return 0;
    case WM_DESTROY: {
      if (auto* form = reinterpret_cast<TSetupForm*>(::GetWindowLongPtrA(window, 0))) {
        form->text_ = nullptr;
        form->bar_ = nullptr;
        form->window_ = nullptr;
        form->frame_ = nullptr;
      }
      ::PostQuitMessage(0);
      return 0;
    }
    default:
      return ::DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace sylv::progress

namespace sylv::win {

using progress::TSetupForm;

ProgressWindow::~ProgressWindow() {
  if (form_) form_->Close();
}

HWND ProgressWindow::Window() const { return form_ ? form_->Window() : nullptr; }

TSetupForm* ProgressWindow::Ready() {
  if (!form_ || !form_->WaitForWindow()) return nullptr;
  // What was queued before lands before what follows.
  form_->Drain();
  return form_.get();
}

void ProgressWindow::ShowProgress(const std::string& caption, const std::string& text) {
  if (TSetupForm* form = Ready()) {
    SetProgressCaption(caption);
    SetProgressText(text);
    form->Drain();  // the window shows again with its new texts
    ::SetWindowPos(form->Window(), HWND_TOPMOST, form->Left(), form->Top(), progress::kWindowWidth,
                   progress::kWindowHeight, SWP_SHOWWINDOW);
    return;
  }
  // First use, or the last thread could not build its window: a new thread.
  if (form_) form_->Close();
  // Not make_shared: its control block asks for type information.
  form_ = std::shared_ptr<TSetupForm>(new TSetupForm(caption, text));
  if (!form_->Start()) form_.reset();
}

void ProgressWindow::SetProgressCaption(const std::string& caption) {
  if (TSetupForm* form = Ready())
    ::SetWindowTextA(form->Window(), caption.c_str());
  else if (form_)
    form_->SetPendingCaption(caption);
}

void ProgressWindow::SetProgressText(const std::string& text) {
  if (form_) form_->QueueText(text);
}

void ProgressWindow::SetProgressRange(int limit) {
  // The bar exists once the thread has built the window; the range is set
  // until the bar reports it back, a few times at most.
  if (!Ready()) return;
  for (int attempt = 0; attempt < 8; ++attempt) {
    HWND bar = form_->Bar();
    if (!bar) return;
    ::SendMessageA(bar, PBM_SETRANGE32, 0, limit);
    if (static_cast<int>(::SendMessageA(bar, PBM_GETRANGE, FALSE, 0)) == limit) return;
  }
}

void ProgressWindow::SetProgressPosition(int position) {
  if (form_ && form_->Bar()) form_->QueuePosition(position);
}

void ProgressWindow::HideProgress() {
  if (TSetupForm* form = Ready())
    ::SetWindowPos(form->Window(), HWND_TOPMOST, form->Left(), form->Top(), progress::kWindowWidth,
                   progress::kWindowHeight, SWP_HIDEWINDOW);
}

}  // namespace sylv::win
