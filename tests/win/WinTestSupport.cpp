#include "tests/win/WinTestSupport.h"

#include <shellapi.h>

#include <cstdlib>

namespace sylv::wintest {

std::string UnixToWindows(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string BuildPath(const std::string& relative) {
  const char* build = std::getenv("SYLV_BUILD_DIR");
  return UnixToWindows(std::string(build ? build : ".") + "/" + relative);
}

std::string ScratchFolder(const std::string& name) {
  const std::string folder = "C:\\sylvtest\\" + name;
  std::string from = folder;
  from.append(2, '\0');
  SHFILEOPSTRUCTA op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
  ::SHFileOperationA(&op);
  ::CreateDirectoryA("C:\\sylvtest", nullptr);
  ::CreateDirectoryA(folder.c_str(), nullptr);
  return folder + "\\";
}

bool Process::Start(const std::string& commandLine, const std::string& directory) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string line = commandLine;
  if (!::CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                        directory.empty() ? nullptr : directory.c_str(), &si, &pi))
    return false;
  ::CloseHandle(pi.hThread);
  process_.reset(pi.hProcess);
  id_ = pi.dwProcessId;
  return true;
}

bool Process::Wait(DWORD milliseconds) {
  return !process_ || ::WaitForSingleObject(process_.get(), milliseconds) == WAIT_OBJECT_0;
}

bool Process::Running() { return process_ && !Wait(0); }

DWORD Process::ExitCode() {
  DWORD code = 0;
  if (process_) ::GetExitCodeProcess(process_.get(), &code);
  return code;
}

void Process::Kill() {
  if (Running()) {
    ::TerminateProcess(process_.get(), 99);
    Wait(5000);
  }
}

Process::~Process() { Kill(); }

bool WaitFor(const std::function<bool()>& test, DWORD milliseconds) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    if (test()) return true;
    if (::GetTickCount() - start > milliseconds) return false;
    ::Sleep(20);
  }
}

namespace {
struct TopSearch {
  std::string cls;
  DWORD pid;
  std::vector<HWND> found;
};
BOOL CALLBACK CollectTop(HWND window, LPARAM param) {
  auto* s = reinterpret_cast<TopSearch*>(param);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  if ((s->pid == 0 || pid == s->pid) && ClassOf(window) == s->cls) s->found.push_back(window);
  return TRUE;
}
BOOL CALLBACK CollectChild(HWND window, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  return TRUE;
}
}  // namespace

std::string ClassOf(HWND window) {
  char name[256] = {};
  ::GetClassNameA(window, name, sizeof name);
  return name;
}

std::string WindowText(HWND window) {
  const int n = static_cast<int>(::SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
  std::string text(n + 1, '\0');
  const int got = static_cast<int>(::SendMessageA(window, WM_GETTEXT, n + 1, reinterpret_cast<LPARAM>(&text[0])));
  text.resize(got > 0 ? got : 0);
  return text;
}

std::vector<HWND> TopWindows(const std::string& className, DWORD processId) {
  TopSearch s{className, processId, {}};
  ::EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND WaitForTopWindow(const std::string& className, DWORD processId, DWORD milliseconds) {
  HWND found = nullptr;
  WaitFor([&] {
    for (HWND w : TopWindows(className, processId))
      if (::IsWindowVisible(w)) {
        found = w;
        return true;
      }
    return false;
  }, milliseconds);
  return found;
}

bool WaitForWindowOwner(const std::string& className, DWORD milliseconds, WindowOwner& owner) {
  owner.window = WaitForTopWindow(className, 0, milliseconds);
  if (!owner.window) return false;
  DWORD pid = 0;
  ::GetWindowThreadProcessId(owner.window, &pid);
  owner.process.reset(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid));
  if (!owner.process) return false;
  char image[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  if (!::QueryFullProcessImageNameA(owner.process.get(), 0, image, &size)) return false;
  owner.image = image;
  return true;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> all;
  ::EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&all));
  return all;
}

bool WaitForBox(DWORD processId, DWORD milliseconds, Box& box) {
  HWND w = WaitForTopWindow("#32770", processId, milliseconds);
  if (!w) return false;
  box.window = w;
  box.caption = WindowText(w);
  HWND text = ::GetDlgItem(w, 0xFFFF);
  box.text = text ? WindowText(text) : std::string();
  return true;
}

void PressButton(HWND box, int id) {
  ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(box, id)));
}

int RecordedBoxes::Show(const BoxRequest& box) {
  shown.push_back(box);
  if (!answers.empty()) {
    const int a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  return (box.flags & 0xF) == 0x4 ? IDYES : IDOK;
}

}  // namespace sylv::wintest
