#include "platform/win32/Win32Files.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <utility>


#include "platform/Text.h"
#include "platform/win32/DllSearch.h"
#include "platform/win32/FolderRights.h"
#include "platform/win32/Handles.h"

namespace sylv::win {

namespace {

// Ok when the entry's attributes have `wanted` among `mask`; else the
// system's code, or `other` for an entry of another kind.
Status HasAttributes(const std::string& path, DWORD mask, DWORD wanted, uint32_t other) {
  const DWORD attr = ::GetFileAttributesA(path.c_str());
  if (attr == INVALID_FILE_ATTRIBUTES) return Status::Failed("get attributes", ::GetLastError());
  return (attr & mask) == wanted ? Status::Ok() : Status::Failed("get attributes", other);
}

}  // namespace

Status Win32Files::FileExists(const std::string& path) {
  return HasAttributes(path, FILE_ATTRIBUTE_DIRECTORY, 0, kErrorDirectoryNotSupported);
}

Status Win32Files::DirectoryExists(const std::string& path) {
  return HasAttributes(FileSystemPath(path), FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY, kErrorDirectory);
}

std::string FinalPath(void* handle) {
  char buffer[MAX_PATH * 2];
  const DWORD n = ::GetFinalPathNameByHandleA(handle, buffer, sizeof buffer, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n == 0 || n >= sizeof buffer) return std::string();
  const std::string path(buffer, n);
  if (path.rfind("\\\\?\\UNC\\", 0) == 0) return "\\\\" + path.substr(8);
  if (path.rfind("\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

namespace {

Status LastError(const char* operation = nullptr) { return Status::Failed(operation, ::GetLastError()); }

UniqueFile OpenForAttributes(const std::string& path) {
  return UniqueFile(::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// Whether a file its folder lists, which the system does not mark as a
// reparse point, still leads elsewhere: Wine shows a symbolic link to a file
// as that file. The file opened through the entry then lies in another
// folder, or bears another name, than the entry: both sides are resolved by
// the system alike, so a substituted drive or a linked folder above counts
// for neither.
bool LeadsElsewhere(const std::string& path) {
  const std::string entry = FileSystemPath(path);
  const size_t slash = entry.find_last_of('\\');
  if (slash == std::string::npos) return false;
  WIN32_FIND_DATAA found;
  if (!UniqueFind(::FindFirstFileA(entry.c_str(), &found))) return false;
  const UniqueFile file = OpenForAttributes(entry);
  const UniqueFile folder = OpenForAttributes(entry.substr(0, slash + 1));
  if (!file || !folder) return false;
  const std::string reached = FinalPath(file.get());
  std::string expected = FinalPath(folder.get());
  if (reached.empty() || expected.empty()) return false;
  EnsureTrailingBackslash(expected);
  return !EqualIgnoringAsciiCase(reached, expected + found.cFileName);
}

// The attributes of the entry itself: a reparse point is not followed here.
DWORD OwnAttributes(const std::string& path) { return ::GetFileAttributesA(FileSystemPath(path).c_str()); }

}  // namespace

Status Win32Files::IsLink(const std::string& path) {
  const DWORD attr = OwnAttributes(path);
  if (attr == INVALID_FILE_ATTRIBUTES) return Status::Failed("get attributes", ::GetLastError());
  if ((attr & FILE_ATTRIBUTE_REPARSE_POINT) || (!(attr & FILE_ATTRIBUTE_DIRECTORY) && LeadsElsewhere(path)))
    return Status::Ok();
  return Status::Failed("get attributes", kErrorNotAReparsePoint);
}

namespace {

// Writes all bytes to a file opened with `disposition`, exclusively.
Status WriteOpened(const std::string& path, DWORD disposition, const void* data, size_t size, bool flush,
                   bool& opened) {
  UniqueFile file(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  opened = static_cast<bool>(file);
  if (!file) return LastError();
  DWORD done = 0;
  if (size && !::WriteFile(file.get(), data, static_cast<DWORD>(size), &done, nullptr))
    return LastError();
  if (done != size) return Status::Failed(ERROR_HANDLE_DISK_FULL);
  if (flush && !::FlushFileBuffers(file.get())) return LastError();
  if (!::CloseHandle(file.release())) return LastError();
  return Status::Ok();
}

}  // namespace

Status Win32Files::CreateDir(const std::string& path) {
  // Made with the rights of a folder in Program Files, not with those its
  // parent would pass on (a drive's root lets every user write).
  ProductFolderSecurity security;
  if (!security.Attributes()) return LastError();
  if (::CreateDirectoryA(FileSystemPath(path).c_str(), security.Attributes())) return Status::Ok();
  return LastError();
}

Status Win32Files::OthersMayWrite(const std::string& folder, bool& mayWrite) {
  return win::OthersMayWrite(folder, mayWrite);
}

Status Win32Files::ForceDirectories(const std::string& path) {
  const std::string dir = FileSystemPath(path);
  if (dir.empty()) return Status::Failed(kErrorPathNotFound);
  // The missing folders, deepest first ("C:" is a drive, not a folder to
  // create); made from the top down. When one cannot be made, those made on
  // the way are taken away again: a refused folder leaves nothing behind.
  std::vector<std::string> missing;
  for (std::string at = dir; !at.empty() && !(at.size() == 2 && at[1] == ':') && !DirectoryExists(at);) {
    missing.push_back(at);
    const size_t slash = at.find_last_of('\\');
    at = slash == std::string::npos || slash == 0 ? std::string() : at.substr(0, slash);
  }
  for (size_t i = missing.size(); i-- > 0;) {
    const Status made = CreateDir(missing[i]);
    if (made) continue;
    for (size_t above = i + 1; above < missing.size(); ++above) ::RemoveDirectoryA(missing[above].c_str());
    return made;
  }
  return Status::Ok();
}

Status Win32Files::ListDir(const std::string& pattern, std::vector<DirEntry>& entries) {
  entries.clear();
  WIN32_FIND_DATAA found;
  UniqueFind find(::FindFirstFileA(pattern.c_str(), &found));
  if (!find) {
    const DWORD code = ::GetLastError();
    return code == ERROR_FILE_NOT_FOUND ? Status::Ok() : Status::Failed("list folder", code);
  }
  do {
    const bool directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const uint64_t size = directory ? 0 : (uint64_t{found.nFileSizeHigh} << 32 | found.nFileSizeLow);
    entries.push_back({found.cFileName, directory, size});
  } while (::FindNextFileA(find.get(), &found));
  if (const DWORD code = ::GetLastError(); code != ERROR_NO_MORE_FILES) {
    entries.clear();
    return Status::Failed("list folder", code);
  }
  return Status::Ok();
}

namespace {

// A file kept open: its handle closes with it.
class OpenFile : public IOpenFile {
 public:
  explicit OpenFile(UniqueFile file) : file_(std::move(file)) {}

 private:
  UniqueFile file_;
};

// Reads the whole of an open file of at most `limit` bytes from its start.
Status ReadWhole(HANDLE file, std::string& data, size_t limit) {
  data.clear();
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file, &size)) return Status::Failed(::GetLastError());
  if (size.QuadPart > 0x7FFFFFFF || static_cast<uint64_t>(size.QuadPart) > limit)
    return Status::Failed(ERROR_FILE_TOO_LARGE);
  data.resize(static_cast<size_t>(size.QuadPart));
  DWORD done = 0;
  if (!data.empty() && !::ReadFile(file, &data[0], static_cast<DWORD>(data.size()), &done, nullptr)) {
    const DWORD code = ::GetLastError();
    data.resize(done);
    return Status::Failed(code);
  }
  if (done != data.size()) {
    data.resize(done);
    return Status::Failed(ERROR_HANDLE_EOF);
  }
  return Status::Ok();
}

}  // namespace

Status ReadWholeFile(void* file, std::string& data, size_t limit) { return ReadWhole(file, data, limit); }

Status Win32Files::ReadFile(const std::string& path, std::string& data, size_t limit) {
  data.clear();
  UniqueFile file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return LastError("open file");
  const Status read = ReadWhole(file.get(), data, limit);
  if (!read) data.clear();
  return read;
}

Status Win32Files::ReadFileHeld(const std::string& path, std::string& data, size_t limit,
                                std::unique_ptr<IOpenFile>& held) {
  held.reset();
  data.clear();
  UniqueFile file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return Status::Failed(::GetLastError());
  const Status read = ReadWhole(file.get(), data, limit);
  if (read) held = std::make_unique<OpenFile>(std::move(file));
  return read;
}

Status Win32Files::ReadPart(const std::string& path, uint64_t offset, size_t count, std::string& data) {
  data.clear();
  UniqueFile file(::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return LastError("open file");
  LARGE_INTEGER pos;
  pos.QuadPart = static_cast<LONGLONG>(offset);
  if (!::SetFilePointerEx(file.get(), pos, nullptr, FILE_BEGIN)) return LastError("read file");
  data.resize(count);
  DWORD done = 0;
  if (count && !::ReadFile(file.get(), &data[0], static_cast<DWORD>(count), &done, nullptr)) {
    const Status failed = LastError("read file");
    data.clear();
    return failed;
  }
  data.resize(done);
  return Status::Ok();
}

Status Win32Files::WriteFile(const std::string& path, const void* data, size_t size, bool flush) {
  bool opened = false;
  return WriteOpened(path, CREATE_ALWAYS, data, size, flush, opened);
}

Status Win32Files::WriteNewFile(const std::string& path, const void* data, size_t size, bool flush) {
  // CREATE_NEW opens nothing that exists, a link (even one to nowhere)
  // included: only a file made here is ever written.
  bool opened = false;
  const Status written = WriteOpened(path, CREATE_NEW, data, size, flush, opened);
  if (!written && opened) ::DeleteFileA(path.c_str());
  return written;
}

Status Win32Files::RemoveFile(const std::string& path) {
  // DeleteFile deletes a link the system marks as a reparse point as the link
  // itself. A link it does not mark (Wine's to a file) it would delete as
  // what the link leads to: such a link stays.
  const DWORD attr = OwnAttributes(path);
  if (attr != INVALID_FILE_ATTRIBUTES && !(attr & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) &&
      LeadsElsewhere(path))
    return Status::Failed(kErrorStoppedOnSymlink);
  if (::DeleteFileA(path.c_str())) return Status::Ok();
  return LastError();
}

Status Win32Files::RemoveEmptyDir(const std::string& path) {
  if (::RemoveDirectoryA(FileSystemPath(path).c_str())) return Status::Ok();
  return LastError();
}

Status Win32Files::MoveFileOver(const std::string& from, const std::string& to) {
  // A read-only target is never replaced, as Windows refuses it; Wine would
  // rename over it, so the test is made here for both.
  const DWORD attr = ::GetFileAttributesA(to.c_str());
  if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_READONLY))
    return Status::Failed(ERROR_ACCESS_DENIED);
  if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return Status::Ok();
  return LastError();
}

Status Win32Files::SetCurrentDir(const std::string& path) {
  if (::SetCurrentDirectoryA(path.c_str())) return Status::Ok();
  return LastError("set current folder");
}

Status Win32Files::FileVersionText(const std::string& path, std::string& text) {
  text.clear();
  // version.dll is no known DLL: it is loaded from the system folder here,
  // never imported (a copy beside the setup would be loaded first).
  using SizeFn = DWORD(WINAPI*)(LPCSTR, LPDWORD);
  using InfoFn = BOOL(WINAPI*)(LPCSTR, DWORD, DWORD, LPVOID);
  using QueryFn = BOOL(WINAPI*)(LPCVOID, LPCSTR, LPVOID*, PUINT);
  static const SystemLibrary versionDll("version.dll");
  const auto GetFileVersionInfoSizeA = versionDll.Function<SizeFn>("GetFileVersionInfoSizeA");
  const auto GetFileVersionInfoA = versionDll.Function<InfoFn>("GetFileVersionInfoA");
  const auto VerQueryValueA = versionDll.Function<QueryFn>("VerQueryValueA");
  if (!GetFileVersionInfoSizeA || !GetFileVersionInfoA || !VerQueryValueA)
    return Status::Failed("load version.dll", 0);

  // A file that cannot be read is a failure; one that can is then only
  // asked whether it is an executable with version data.
  if (!UniqueFile(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)))
    return LastError("open");
  SHFILEINFOA info{};
  if (::SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, SHGFI_EXETYPE) == 0) return Status::Ok();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return Status::Ok();
  std::vector<char> buffer(size);
  if (!GetFileVersionInfoA(path.c_str(), 0, size, buffer.data())) return LastError("read version");
  void* value = nullptr;
  UINT len = 0;
  if (!VerQueryValueA(buffer.data(), "\\VarFileInfo\\Translation", &value, &len) || len < 4) return Status::Ok();
  DWORD translation;
  memcpy(&translation, value, 4);
  // "\StringFileInfo\" + language and code page as 8 hex digits + "\FileVersion".
  const DWORD languageAndCodePage = (translation & 0xFFFF) << 16 | translation >> 16;
  std::string query = "\\StringFileInfo\\";
  for (int shift = 28; shift >= 0; shift -= 4) query += "0123456789abcdef"[(languageAndCodePage >> shift) & 0xF];
  query += "\\FileVersion";
  if (VerQueryValueA(buffer.data(), query.c_str(), &value, &len) && value) text = static_cast<const char*>(value);
  return Status::Ok();
}

Status Win32Resources::Find(const std::string& type, const std::string& name, ResourceBytes& bytes) {
  HRSRC found = ::FindResourceA(nullptr, name.c_str(), type.c_str());
  if (!found) return LastError("find resource");
  HGLOBAL loaded = ::LoadResource(nullptr, found);
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data) return LastError("load resource");
  bytes.data = data;
  bytes.size = ::SizeofResource(nullptr, found);
  return Status::Ok();
}

}  // namespace sylv::win
