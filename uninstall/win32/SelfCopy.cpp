#include "uninstall/win32/SelfCopy.h"

#include <ntsecapi.h>

#include <cstdint>

#include "platform/win32/AdminOnly.h"
#include "platform/win32/FolderRights.h"

namespace sylv::win {

namespace {

constexpr const wchar_t* kFolderPrefix = L"sylv-";
constexpr size_t kRandomBytes = 16;  // 32 hexadecimal digits
constexpr int kFolderTries = 8;      // names already taken, each by chance or by design
constexpr DWORD kMaxOwnSize = 16u << 20;

WideText Copy(const wchar_t* text) { return WideText(text, text + ::lstrlenW(text) + 1); }

void Append(WideText& text, const wchar_t* more) {
  text.pop_back();
  text.insert(text.end(), more, more + ::lstrlenW(more) + 1);
}

// This program's own bytes.
bool ReadOwnFile(const wchar_t* path, std::string& bytes) {
  UniqueFile file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (!file || !::GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 || size.QuadPart > kMaxOwnSize)
    return false;
  bytes.resize(static_cast<size_t>(size.QuadPart));
  DWORD got = 0;
  return ::ReadFile(file.get(), &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size();
}

bool IsHexDigit(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f'); }

}  // namespace

bool RemoveAtRestart(const wchar_t* file, const wchar_t* folder) {
  // The copy keeps no log: rights that cannot be read count as open.
  bool only = false;
  if (!OnlyAdministratorsCanChange(folder, only) || !only) return false;
  const bool queued = ::MoveFileExW(file, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
  ::MoveFileExW(folder, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  return queued;
}

WideText OwnPathW() {
  WideText path(32768, L'\0');
  const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(n < path.size() ? n + 1 : 1);
  path.back() = L'\0';
  return path;
}

WideText FolderOfW(const wchar_t* path) {
  WideText folder = Copy(path);
  size_t end = folder.size() - 1;
  while (end > 0 && folder[end] != L'\\') --end;
  folder[end] = L'\0';
  folder.resize(end + 1);
  return folder;
}

WideText MakePrivateFolder(const wchar_t* parent) {
  AdminOnlySecurity security(AdminOnlySecurity::For::Folder);
  if (!security.Attributes()) return WideText();
  for (int attempt = 0; attempt < kFolderTries; ++attempt) {
    unsigned char random[kRandomBytes];
    if (!::RtlGenRandom(random, sizeof random)) return WideText();
    wchar_t name[2 * kRandomBytes + 1];
    for (size_t i = 0; i < kRandomBytes; ++i) {
      name[2 * i] = L"0123456789abcdef"[random[i] >> 4];
      name[2 * i + 1] = L"0123456789abcdef"[random[i] & 15];
    }
    name[2 * kRandomBytes] = L'\0';
    WideText folder = Copy(parent);
    Append(folder, kFolderPrefix);
    Append(folder, name);
    // Never a folder that is there already: whoever made it may change it.
    if (::CreateDirectoryW(folder.data(), security.Attributes())) {
      Append(folder, L"\\");
      return folder;
    }
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return WideText();
  }
  return WideText();
}

bool IsPrivateFolderName(const wchar_t* folder) {
  size_t end = static_cast<size_t>(::lstrlenW(folder));
  if (end > 0 && folder[end - 1] == L'\\') --end;
  size_t start = end;
  while (start > 0 && folder[start - 1] != L'\\') --start;
  const size_t prefix = static_cast<size_t>(::lstrlenW(kFolderPrefix));
  if (end - start != prefix + 2 * kRandomBytes || ::wcsncmp(folder + start, kFolderPrefix, prefix) != 0)
    return false;
  for (size_t i = start + prefix; i < end; ++i)
    if (!IsHexDigit(folder[i])) return false;
  return true;
}

UniqueFile WriteNewFileHeld(const wchar_t* path, const std::string& bytes) {
  {
    UniqueFile file(::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return UniqueFile();
    DWORD written = 0;
    if (!::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size() || !::FlushFileBuffers(file.get())) {
      file.reset();
      ::DeleteFileW(path);
      return UniqueFile();
    }
  }
  // Opened again for reading only, as the system's loader must open it to
  // start it; from here nobody may write, rename or delete it while the
  // handle is open, and it is the file checked.
  UniqueFile held(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
  std::string check(bytes.size(), '\0');
  DWORD got = 0;
  LARGE_INTEGER size{};
  if (!held || !::GetFileSizeEx(held.get(), &size) || static_cast<uint64_t>(size.QuadPart) != bytes.size() ||
      (!bytes.empty() &&
       (!::ReadFile(held.get(), &check[0], static_cast<DWORD>(check.size()), &got, nullptr) ||
        got != check.size())) ||
      check != bytes) {
    held.reset();
    ::DeleteFileW(path);
    return UniqueFile();
  }
  return held;
}

UniqueFile HoldFolder(const wchar_t* folder) {
  // Opened as the folder itself (a link there is not followed), sharing
  // reading and writing but not deletion: while the handle is open, no one
  // can rename or delete the folder, and so the path to what it holds stays.
  // (Listing is asked for: an open for attributes alone takes no part in
  // the sharing rules.)
  UniqueFile held(::CreateFileW(folder, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!held || !::GetFileInformationByHandle(held.get(), &info) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return UniqueFile();
  return held;
}

WideText StartPrivateCopy(const wchar_t* parent, const std::string& bytes, const wchar_t* arguments,
                          UniqueHandle& process) {
  process.reset();
  WideText folder = MakePrivateFolder(parent);
  if (folder.empty()) return folder;
  WideText copy = folder;
  Append(copy, kSelfCopyName);
  {
    // The folder first, then the file: from the check of the bytes until the
    // process runs, the path started is the path checked.
    const UniqueFile heldFolder = HoldFolder(folder.data());
    UniqueFile heldFile = heldFolder ? WriteNewFileHeld(copy.data(), bytes) : UniqueFile();
    if (heldFile) {
      WideText command = Copy(L"\"");
      Append(command, copy.data());
      Append(command, L"\" ");
      Append(command, arguments);
      STARTUPINFOW startup{};
      startup.cb = sizeof startup;
      PROCESS_INFORMATION started{};
      if (::CreateProcessW(copy.data(), &command[0], nullptr, nullptr, TRUE, 0, nullptr, folder.data(), &startup,
                           &started)) {
        const UniqueHandle thread(started.hThread);
        process.reset(started.hProcess);
        return folder;
      }
    }
  }
  const DWORD error = ::GetLastError();
  ::DeleteFileW(copy.data());
  ::RemoveDirectoryW(folder.data());
  ::SetLastError(error);
  return WideText();
}

void StartFinisher(const WideText& highest) {
  const WideText self = OwnPathW();
  std::string bytes;
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD t = ::GetTempPathW(MAX_PATH, temp);
  bool started = false;
  HANDLE own = nullptr;
  if (self.size() > 1 && ReadOwnFile(self.data(), bytes) && t > 0 && t < MAX_PATH &&
      ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentProcess(), ::GetCurrentProcess(), &own, SYNCHRONIZE,
                        TRUE, 0)) {
    const UniqueHandle ownHandle(own);
    wchar_t handleText[32];
    ::wsprintfW(handleText, L"/finish %lx \"", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(own)));
    WideText arguments = Copy(handleText);
    Append(arguments, self.data());
    Append(arguments, L"\"");
    if (highest.size() > 1) {
      Append(arguments, L" \"");
      Append(arguments, highest.data());
      Append(arguments, L"\"");
    }
    UniqueHandle process;
    started = !StartPrivateCopy(temp, bytes, arguments.data(), process).empty();
  }
  // No copy could run: the system removes the file, and the folder when it
  // is empty by then, at the next start of Windows.
  if (!started) RemoveAtRestart(self.data(), FolderOfW(self.data()).data());
}

void RemoveSelfCopyAtRestart() {
  const WideText self = OwnPathW();
  const WideText folder = FolderOfW(self.data());
  const wchar_t* name = self.data() + folder.size();
  if (folder.size() <= 1 || !IsPrivateFolderName(folder.data()) || ::lstrcmpiW(name, kSelfCopyName) != 0) return;
  RemoveAtRestart(self.data(), folder.data());
}

}  // namespace sylv::win
