/*
 * Helpers for tests under Wine. They map build, Windows and Unix paths; start Windows processes
 * and host shell scripts; and find, read and press windows. A Unix script ends by touching a
 * marker file, and MakeUnixLink looks for the link's name in its folder, because Wine neither
 * waits for a Unix program nor passes its exit code on; WaitFor polls for either. FolderSwapper
 * keeps the product path, scratch folder and pid file from Start for Stop. Window searches fill a
 * TopSearch or a vector through EnumWindows callbacks, and RecordedBoxes replays queued answers.
 */
#include "tests/win/WinTestSupport.h"

#include <aclapi.h>
#include <sddl.h>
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
  // Without SYLV_BUILD_DIR, "setup/x.exe" gives "Z:.\setup\x.exe", a path relative to the current
  // folder of drive Z.
  return UnixToWindows(std::string(build ? build : ".") + "/" + relative);
}

std::string ScratchFolder(const std::string& name) {
  const std::string folder = "C:\\sylvtest\\" + name;
  std::string from = folder;
  // pFrom is a list of names ended by an empty one, hence the two extra nulls. The delete clears
  // what an earlier run left, with prompts and error boxes silenced and its result ignored. The
  // parent is then created before the folder, because CreateDirectoryA makes one level only.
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
  // CreateProcessA may write into its command-line buffer, so it gets a modifiable copy. Only the
  // process handle is kept, and the thread handle is closed at once.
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
  // With no process, Wait reports an end at once, so Running is false and Kill does nothing on a
  // Process never started.
  return !process_ || ::WaitForSingleObject(process_.get(), milliseconds) == WAIT_OBJECT_0;
}

bool Process::Running() { return process_ && !Wait(0); }

DWORD Process::ExitCode() {
  DWORD code = 0;
  if (process_) ::GetExitCodeProcess(process_.get(), &code);
  return code;
}

// Terminates with exit code 99 and waits up to 5 s. The destructor calls this, so a process still
// running when its Process is destroyed is ended.
void Process::Kill() {
  if (Running()) {
    ::TerminateProcess(process_.get(), 99);
    Wait(5000);
  }
}

Process::~Process() { Kill(); }

// The test is tried before the time is checked, so a zero timeout still tries it. The unsigned
// subtraction stays right when GetTickCount wraps.
bool WaitFor(const std::function<bool()>& test, DWORD milliseconds) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    if (test()) return true;
    if (::GetTickCount() - start > milliseconds) return false;
    ::Sleep(20);
  }
}

std::string UnixPathOf(const std::string& windowsPath) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  // wine_get_unix_file_name is looked up at run time, so outside Wine this returns an empty string
  // instead of failing to load. The name it returns is on the process heap and is freed after the
  // copy. Paths are limited to MAX_PATH.
  const auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
  if (!toUnix) return std::string();
  wchar_t wide[MAX_PATH];
  ::MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH);
  char* unixPath = toUnix(wide);
  if (!unixPath) return std::string();
  std::string path = unixPath;
  ::HeapFree(::GetProcessHeap(), 0, unixPath);
  return path;
}

bool RunUnixScript(const std::string& folder, const std::string& name, const std::string& script, bool wait) {
  std::string base = folder;
  if (!base.empty() && base.back() != '\\') base += '\\';
  const std::string file = base + name + ".sh", marker = base + name + ".ended";
  ::DeleteFileA(marker.c_str());
  const std::string text = script + "\ntouch '" + UnixPathOf(marker) + "'\n";
  {
    win::UniqueFile out(::CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD done = 0;
    if (!out || !::WriteFile(out.get(), text.data(), static_cast<DWORD>(text.size()), &done, nullptr)) return false;
  }
  const std::string unixFile = UnixPathOf(file);
  if (unixFile.empty()) return false;
  Process sh;
  if (!sh.Start("Z:\\bin\\sh \"" + unixFile + "\"")) return false;
  if (!wait) return true;
  return WaitFor([&] { return ::GetFileAttributesA(marker.c_str()) != INVALID_FILE_ATTRIBUTES; }, 30000);
}

bool SetDacl(const std::string& path, const char* sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // The SDDL text becomes a descriptor that LocalFree releases; its DACL is applied with
  // PROTECTED, so nothing is inherited from the parent folder.
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor, nullptr))
    return false;
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  ::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
  const DWORD set = ::SetNamedSecurityInfoA(const_cast<char*>(path.c_str()), SE_FILE_OBJECT,
                                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                            nullptr, nullptr, dacl, nullptr);
  ::LocalFree(descriptor);
  return set == ERROR_SUCCESS;
}

bool FolderSwapper::Start(const std::string& product, const std::string& other, const std::string& scratch) {
  product_ = UnixPathOf(product);
  scratch_ = scratch;
  pidFile_ = UnixPathOf(scratch + "\\swapper.pid");
  const std::string P = product_, O = UnixPathOf(other);
  // Both folders must have Unix paths, or no script is started.
  if (P.empty() || O.empty()) return false;
  ::DeleteFileA((scratch + "\\swapper.pid").c_str());
  // Each pass swaps the language folder and then the product folder for links into the other
  // product, holding each for about 10 ms before putting the real folder back. mv -T keeps a
  // rename from moving into an existing folder.
  const std::string swapper =
      "echo $$ > '" + pidFile_ + "'\n"
      "while :; do\n"
      "  mv -T '" + P + "/language' '" + P + "/language.real' 2>/dev/null && ln -s '" + O + "/language' '" + P + "/language'\n"
      "  sleep 0.01\n"
      "  [ -L '" + P + "/language' ] && rm -f '" + P + "/language' && mv -T '" + P + "/language.real' '" + P + "/language'\n"
      "  sleep 0.01\n"
      "  mv -T '" + P + "' '" + P + ".real' 2>/dev/null && ln -s '" + O + "' '" + P + "'\n"
      "  sleep 0.01\n"
      "  [ -L '" + P + "' ] && rm -f '" + P + "' && mv -T '" + P + ".real' '" + P + "'\n"
      "  sleep 0.01\n"
      "done";
  return RunUnixScript(scratch, "swapper", swapper, false) &&
         WaitFor([this] { return ::GetFileAttributesA((scratch_ + "\\swapper.pid").c_str()) != INVALID_FILE_ATTRIBUTES; },
                 10000);
}

bool FolderSwapper::Stop() {
  // The product folder first, then its language folder (found again once the
  // product folder is back).
  std::string restore = "kill $(cat '" + pidFile_ + "')\nsleep 0.2\n";
  // For each path, a link left in place is removed, and .real is moved back only when it exists
  // and the name is free. A swap killed halfway therefore ends with the real folders, and the
  // final "true" ends the script normally.
  for (const std::string& at : {product_, product_ + "/language"})
    restore += "[ -L '" + at + "' ] && rm -f '" + at + "'\n[ -d '" + at + ".real' ] && [ ! -e '" + at +
               "' ] && mv -T '" + at + ".real' '" + at + "'\n";
  return RunUnixScript(scratch_, "stop", restore + "true", true);
}

bool MakeUnixLink(const std::string& target, const std::string& link) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  const auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
  if (!toUnix) return false;  // not under Wine
  wchar_t wide[MAX_PATH];
  ::MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH);
  char* unixLink = toUnix(wide);
  if (!unixLink) return false;
  // -sfn replaces an existing link without following it into a folder. The target is passed
  // unchanged, so the host resolves it relative to the link's folder.
  const std::string arguments = "-sfn \"" + target + "\" \"" + unixLink + "\"";
  ::HeapFree(::GetProcessHeap(), 0, unixLink);
  Process ln;
  if (!ln.Start("Z:\\bin\\ln " + arguments) || !ln.Wait(10000)) return false;
  // Wine neither passes a Unix program's exit code on nor waits for its end:
  // the link's name is looked for in its folder (a link to nowhere has no
  // attributes of its own to ask for).
  const size_t slash = link.rfind('\\');
  // "C:\a\b.lnk" gives the folder "C:\a" and the name "b.lnk".
  const std::string folder = link.substr(0, slash), name = link.substr(slash + 1);
  return WaitFor(
      [&] {
        WIN32_FIND_DATAA found;
        win::UniqueFind find(::FindFirstFileA((folder + "\\*").c_str(), &found));
        if (!find) return false;
        do {
          // Names are compared case-insensitively, as Windows compares them.
          if (::lstrcmpiA(found.cFileName, name.c_str()) == 0) return true;
        } while (::FindNextFileA(find.get(), &found));
        return false;
      },
      10000);
}

namespace {
// Carries the class filter and the results through EnumWindows's LPARAM; a pid of 0 matches any
// process.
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
  // Room for the terminator is added to the length. The string is cut to what WM_GETTEXT copied,
  // so a failed read yields an empty string.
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

// Only a visible window counts: the first visible match in enumeration order is returned, or null
// on timeout.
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
  // Opened with query and synchronize rights, so the caller can both read the image path and wait
  // for the end. False when the process cannot be opened or its path cannot be read.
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
  // The box's message is the static control with id 0xFFFF; a box without it gets an empty text.
  HWND text = ::GetDlgItem(w, 0xFFFF);
  box.text = text ? WindowText(text) : std::string();
  return true;
}

// Posted rather than sent, so the caller does not block while the box's own loop handles the
// click. lParam carries the button's handle, as a real click would.
void PressButton(HWND box, int id) {
  ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(box, id)));
}

int RecordedBoxes::Show(const BoxRequest& box) {
  shown.push_back(box);
  // Queued answers are used first in, first out. Once none are left, a box whose low four flag
  // bits are 4 (MB_YESNO) gets IDYES, and any other box gets IDOK.
  if (!answers.empty()) {
    const int a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  return (box.flags & 0xF) == 0x4 ? IDYES : IDOK;
}

}  // namespace sylv::wintest
