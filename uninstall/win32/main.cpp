// The uninstaller's entry.
//
// A running program cannot delete its own file, so the removal ends in two
// steps. The uninstaller started by the user removes everything else and
// shows its final box; then it copies itself into the temporary folder and
// starts that copy with "/finish", a handle of its own process and its own
// path. The copy waits until the uninstaller has ended, deletes its file and
// the product folder when nothing else is left in it, and has the system
// delete the copy itself at the next start of Windows.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/Win32Files.h"
#include "platform/Inert.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/Win32System.h"
#include "platform/win32/Win32MessageBoxes.h"
#include "uninstall/Uninstall.h"
#include "uninstall/win32/Win32Removal.h"

namespace {

constexpr DWORD kParentWaitMs = 60000;  // for the uninstaller to end
constexpr int kDeleteTries = 50;        // 100 ms apart, while its file is still in use

// Wide texts are kept in zero-terminated vectors: the library's wide string
// would add some 35 KB to the program.
using WideText = std::vector<wchar_t>;

WideText Copy(const wchar_t* text) { return WideText(text, text + ::lstrlenW(text) + 1); }

void Append(WideText& text, const wchar_t* more) {
  text.pop_back();
  text.insert(text.end(), more, more + ::lstrlenW(more) + 1);
}

// The folder of a full path, without its trailing "\".
WideText FolderOfW(const wchar_t* path) {
  WideText folder = Copy(path);
  size_t end = folder.size() - 1;
  while (end > 0 && folder[end] != L'\\') --end;
  folder[end] = L'\0';
  folder.resize(end + 1);
  return folder;
}

WideText OwnPathW() {
  WideText path(32768, L'\0');
  const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(n < path.size() ? n + 1 : 1);
  path.back() = L'\0';
  return path;
}

std::string WindowsFolder() {
  char buffer[MAX_PATH + 1] = {};
  const UINT n = ::GetWindowsDirectoryA(buffer, MAX_PATH);
  return n > 0 && n <= MAX_PATH ? std::string(buffer, n) : std::string();
}

// The folders of the system that the uninstaller never takes for its own.
std::vector<std::string> SystemFolders() {
  std::vector<std::string> folders;
  char buffer[MAX_PATH + 1] = {};
  UINT n = ::GetSystemDirectoryA(buffer, MAX_PATH);
  if (n > 0 && n <= MAX_PATH) folders.emplace_back(buffer, n);
  n = ::GetSystemWow64DirectoryA(buffer, MAX_PATH);
  if (n > 0 && n <= MAX_PATH) folders.emplace_back(buffer, n);
  DWORD t = ::GetTempPathA(MAX_PATH, buffer);
  if (t > 0 && t <= MAX_PATH) folders.emplace_back(buffer, t);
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
  for (int id : kShellFolders) {
    buffer[0] = 0;
    if (SUCCEEDED(::SHGetFolderPathA(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, buffer)) && buffer[0])
      folders.emplace_back(buffer);
  }
  // The folder that holds the users' profiles.
  n = ::GetEnvironmentVariableA("PUBLIC", buffer, MAX_PATH);
  if (n > 0 && n < MAX_PATH) folders.emplace_back(buffer, n);
  return folders;
}

// True when both files hold the same bytes.
bool SameBytes(const wchar_t* a, const wchar_t* b) {
  auto read = [](const wchar_t* path, std::string& data) {
    sylv::win::UniqueFile file(::CreateFileW(path, GENERIC_READ,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart > (16 << 20)) return false;
    data.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    return data.empty() ||
           (::ReadFile(file.get(), &data[0], static_cast<DWORD>(data.size()), &got, nullptr) && got == data.size());
  };
  std::string x, y;
  return read(a, x) && read(b, y) && x == y;
}

bool IsFullPathW(const wchar_t* p) {
  return (p[0] && p[1] == L':' && p[2] == L'\\') || (p[0] == L'\\' && p[1] == L'\\');
}

// The copy in the temporary folder: waits for the uninstaller to end, then
// deletes its file (only a file with this very program's bytes) and the
// product folder when that is empty; the copy goes at the next start.
int Finish(const wchar_t* handleText, const wchar_t* program) {
  HANDLE parent = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(::wcstoul(handleText, nullptr, 16)));
  if (parent) {
    ::WaitForSingleObject(parent, kParentWaitMs);
    ::CloseHandle(parent);
  }
  const WideText self = OwnPathW();
  if (IsFullPathW(program) && ::lstrcmpiW(self.data(), program) != 0 && SameBytes(self.data(), program)) {
    for (int i = 0; i < kDeleteTries && !::DeleteFileW(program); ++i) {
      if (::GetFileAttributesW(program) == INVALID_FILE_ATTRIBUTES) break;
      ::Sleep(100);
    }
    const WideText folder = FolderOfW(program);
    if (::GetFileAttributesW(program) == INVALID_FILE_ATTRIBUTES) {
      ::RemoveDirectoryW(folder.data());  // only when nothing else is left in it
    } else {
      ::MoveFileExW(program, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
      ::MoveFileExW(folder.data(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    }
  }
  ::MoveFileExW(self.data(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  return 0;
}

// Starts the copy that removes this program's file once it has ended.
void StartFinisher() {
  const WideText self = OwnPathW();
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD t = ::GetTempPathW(MAX_PATH, temp);
  wchar_t copy[MAX_PATH + 64] = {};
  bool started = false;
  if (t > 0 && t < MAX_PATH) {
    ::wsprintfW(copy, L"%ssylv-uninstall-%lu.exe", temp, ::GetCurrentProcessId());
    HANDLE own = nullptr;
    if (::CopyFileW(self.data(), copy, FALSE) &&
        ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentProcess(), ::GetCurrentProcess(), &own, SYNCHRONIZE,
                          TRUE, 0)) {
      sylv::win::UniqueHandle ownHandle(own);
      WideText command = Copy(L"\"");
      Append(command, copy);
      wchar_t handleText[32];
      ::wsprintfW(handleText, L"\" /finish %lx \"", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(own)));
      Append(command, handleText);
      Append(command, self.data());
      Append(command, L"\"");
      STARTUPINFOW startup{};
      startup.cb = sizeof startup;
      PROCESS_INFORMATION process{};
      if (::CreateProcessW(copy, &command[0], nullptr, nullptr, TRUE, 0, nullptr, temp, &startup, &process)) {
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
        started = true;
      }
    }
    if (!started) ::DeleteFileW(copy);
  }
  if (!started) {
    // No copy could run: the system removes the file and the folder, when it
    // is empty by then, at the next start of Windows.
    ::MoveFileExW(self.data(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    ::MoveFileExW(FolderOfW(self.data()).data(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int argc = 0;
  LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (argv && argc == 4 && ::lstrcmpW(argv[1], L"/finish") == 0) {
    const int code = Finish(argv[2], argv[3]);
    ::LocalFree(argv);
    return code;
  }
  if (argv) ::LocalFree(argv);

  // Its own path, and out of the product folder, which is to go.
  char own[MAX_PATH + 1] = {};
  const DWORD n = ::GetModuleFileNameA(nullptr, own, MAX_PATH);
  sylv::uninstall::Whereabouts where;
  if (n > 0 && n < MAX_PATH) where.program.assign(own, n);
  where.folder = sylv::uninstall::FolderOf(where.program);
  where.systemFolders = SystemFolders();
  where.windowsFolder = WindowsFolder();
  char temp[MAX_PATH + 1] = {};
  const DWORD t = ::GetTempPathA(MAX_PATH, temp);
  if (t > 0 && t <= MAX_PATH) ::SetCurrentDirectoryA(temp);

  sylv::win::ComApartment com;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);

  sylv::win::Win32Registry registry;
  sylv::win::Win32Files files;
  sylv::NoResources resources;
  sylv::win::Win32MessageBoxes realBoxes;
  sylv::uninstall::MutableBoxes boxes(realBoxes);
  sylv::win::Win32Shell shell;
  sylv::win::Win32System system;
  sylv::NoProgress progress;
  sylv::NoWizard wizard;
  sylv::Platform platform{registry, files, resources, boxes, shell, system, progress, wizard};
  sylv::win::Win32Removal removal;

  sylv::Setup setup(platform);
  sylv::InitSetupState(setup);
  const auto outcome = sylv::uninstall::RunUninstall(setup, removal, boxes, where);
  sylv::ReleaseSetupState(setup);
  if (outcome == sylv::uninstall::Outcome::Removed) StartFinisher();
  return 0;
}
