#include "platform/win32/Win32LogFile.h"

#include <windows.h>

#include "platform/SafePaths.h"
#include "platform/Text.h"
#include "platform/win32/Win32Files.h"

namespace sylv::win {

namespace {

// An existing folder's path with its long names; the path itself when the
// system cannot give them.
std::string LongPath(const std::string& path) {
  char buffer[MAX_PATH * 2];
  const DWORD n = ::GetLongPathNameA(path.c_str(), buffer, sizeof buffer);
  return n == 0 || n >= sizeof buffer ? path : std::string(buffer, n);
}

bool InWindowsFolder(const std::string& path) {
  char windows[MAX_PATH + 1] = {};
  const UINT n = ::GetSystemWindowsDirectoryA(windows, MAX_PATH);
  if (n == 0 || n > MAX_PATH) return true;  // unknown: nothing is safe to write
  const std::string folder = LongPath(std::string(windows, n));
  return IsSameFolder(path, folder) || IsBelowFolder(path, folder);
}

// The folder opened through its path names itself: no link on the way to it.
bool ReachedDirectly(const std::string& folder) {
  UniqueFile handle(::CreateFileA(folder.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return handle && IsSameFolder(FinalPath(handle.get()), folder);
}

// A plain file on a disk, with this one name, reached through `path` itself
// (no link, no junction on the way), not in the Windows folder.
bool IsOwnPlainFile(HANDLE file, const std::string& path) {
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info)) return false;
  if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))
    return false;
  const std::string reached = FinalPath(file);
  return info.nNumberOfLinks == 1 && IsSameFolder(reached, path) && !InWindowsFolder(reached);
}

// The first line of the file, read from its start (at most 512 bytes).
std::string FirstLine(HANDLE file) {
  char buffer[512];
  DWORD got = 0;
  if (!::SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN) ||
      !::ReadFile(file, buffer, sizeof buffer, &got, nullptr))
    return std::string();
  const std::string head(buffer, got);
  return head.substr(0, head.find_first_of("\r\n"));
}

}  // namespace

bool Win32LogFile::Open(const std::string& path, OwnLogTest isOwnLog) {
  file_.reset();
  char full[MAX_PATH + 1] = {};
  char* name = nullptr;
  const DWORD n = ::GetFullPathNameA(path.c_str(), MAX_PATH, full, &name);
  if (n == 0 || n >= MAX_PATH || !name || name == full) return false;  // no file name: a folder
  // A colon anywhere but after the drive letter names a stream of a file
  // ("other.cfg:log"), never a file of its own.
  if (std::string_view(full, n).find(':', 2) != std::string_view::npos) return false;
  const std::string folder = LongPath(std::string(full, name));
  const std::string target = folder + name;
  if (InWindowsFolder(target)) return false;

  // Others may read the log while the run writes it, not write to it; the
  // lines of this run follow those of earlier runs. A link at the path is
  // opened as itself (and then refused), never followed.
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
  const DWORD access = GENERIC_READ | GENERIC_WRITE;
  UniqueFile file(::CreateFileA(target.c_str(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING, flags, nullptr));
  bool created = false;
  if (!file && ::GetLastError() == ERROR_FILE_NOT_FOUND && ReachedDirectly(folder)) {
    // A new file, never over one that appeared meanwhile.
    file.reset(::CreateFileA(target.c_str(), access, FILE_SHARE_READ, nullptr, CREATE_NEW, flags, nullptr));
    created = static_cast<bool>(file);
  }
  if (!file) return false;
  if (!IsOwnPlainFile(file.get(), target)) {
    file.reset();
    if (created) ::DeleteFileA(target.c_str());  // made here, reached through a link planted meanwhile
    return false;
  }
  // An existing file is written to only when it is a log of ours: another
  // program's file of that name is never added to.
  if (!created) {
    const std::string first = FirstLine(file.get());
    if (!StartsWithLogTime(first) || !isOwnLog(first.substr(kLogTimeLength + 1))) return false;
  }
  if (!::SetFilePointerEx(file.get(), LARGE_INTEGER{}, nullptr, FILE_END)) return false;
  file_ = std::move(file);
  return true;
}

void Win32LogFile::Append(const std::string& line) {
  if (!file_) return;
  SYSTEMTIME t{};
  ::GetLocalTime(&t);
  const LocalTime now{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
  const std::string bytes = Joined({LogTimeText(now), " ", line, "\r\n"});
  DWORD done = 0;
  ::WriteFile(file_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
  ::FlushFileBuffers(file_.get());
}

}  // namespace sylv::win
