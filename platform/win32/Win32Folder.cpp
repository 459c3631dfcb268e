// Folders held open, and the files reached through them (IFolder).
//
// A folder is held with deleting by others denied, so that no Windows program
// can rename or replace it while the program works in it, and every name in
// it is opened relative to that handle (NtCreateFile with RootDirectory):
// whatever is done to the path meanwhile, the file reached is the one in the
// folder that was checked. A file to replace or delete is opened without
// following a reparse point and checked on its handle, for a reparse point
// and for a second name (a hard link shares the file with another folder),
// then deleted or renamed through that handle.
#include "platform/win32/Win32Files.h"

#include "platform/win32/FolderRights.h"

#include <windows.h>
#include <winternl.h>

#include <memory>
#include <utility>

#include "platform/SafePaths.h"
#include "platform/Text.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Wide.h"

namespace sylv::win {

namespace {

// The calls of ntdll the held folders need, looked up once. ntdll is mapped
// into every process: nothing is loaded, and the import table stays as it is.
struct NtCalls {
  using CreateFn = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK, PLARGE_INTEGER,
                                    ULONG, ULONG, ULONG, ULONG, PVOID, ULONG);
  using SetInfoFn = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, FILE_INFORMATION_CLASS);
  using ToDosFn = ULONG(NTAPI*)(NTSTATUS);
  CreateFn create = nullptr;
  SetInfoFn setInformation = nullptr;
  ToDosFn toDosError = nullptr;
  NtCalls() {
    HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    if (!ntdll) return;
    create = reinterpret_cast<CreateFn>(reinterpret_cast<void*>(::GetProcAddress(ntdll, "NtCreateFile")));
    setInformation =
        reinterpret_cast<SetInfoFn>(reinterpret_cast<void*>(::GetProcAddress(ntdll, "NtSetInformationFile")));
    toDosError = reinterpret_cast<ToDosFn>(reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlNtStatusToDosError")));
  }
  bool ready() const { return create && setInformation && toDosError; }
};

const NtCalls& Nt() {
  static const NtCalls calls;
  return calls;
}

constexpr NTSTATUS kStatusObjectNameCollision = static_cast<NTSTATUS>(0xC0000035);
constexpr NTSTATUS kStatusDeletePending = static_cast<NTSTATUS>(0xC0000056);

Status NtFailed(NTSTATUS status) {
  if (status == kStatusObjectNameCollision) return Status::Failed(ERROR_FILE_EXISTS);
  return Status::Failed(Nt().toDosError(status));
}

// Opens `name` relative to `folder`; `status` is the system's own answer.
UniqueFile OpenRelative(HANDLE folder, const std::string& name, ACCESS_MASK access, ULONG share,
                        ULONG disposition, ULONG options, NTSTATUS& status,
                        PSECURITY_DESCRIPTOR security = nullptr) {
  const Wide wide(name, CP_ACP);
  UNICODE_STRING text;
  text.Buffer = const_cast<PWSTR>(wide.c_str());
  text.Length = static_cast<USHORT>(wide.size() * sizeof(WCHAR));
  text.MaximumLength = text.Length;
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, folder, security);
  IO_STATUS_BLOCK io{};
  HANDLE opened = nullptr;
  status = Nt().create(&opened, access | SYNCHRONIZE, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL, share,
                       disposition, options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  return UniqueFile(NT_SUCCESS(status) ? opened : nullptr);
}

// What an open entry is, asked on its handle.
struct Facts {
  DWORD attributes = 0;
  DWORD links = 1;
};

Status FactsOf(HANDLE handle, Facts& facts) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  FILE_STANDARD_INFO standard{};
  if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) ||
      !::GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard))
    return Status::Failed(::GetLastError());
  facts.attributes = tag.FileAttributes;
  facts.links = standard.NumberOfLinks;
  return Status::Ok();
}

// A link, or a file that shares its data with another name.
bool LeadsAway(const Facts& facts) {
  return (facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
         (!(facts.attributes & FILE_ATTRIBUTE_DIRECTORY) && facts.links > 1);
}

// Whether the entry opened in `folder` is the one of that name there. Wine
// opens what a Unix link leads to and marks neither handle: the final path
// of the handle then names the link's target. Where the system cannot tell,
// the handle's own facts stand.
bool NamedAsAsked(HANDLE folder, HANDLE entry, const std::string& name) {
  std::string expected = FinalPath(folder);
  const std::string reached = FinalPath(entry);
  if (expected.empty() || reached.empty()) return true;
  EnsureTrailingBackslash(expected);
  return EqualIgnoringAsciiCase(reached, expected + name);
}

Status MarkForDeletion(HANDLE handle) {
  FILE_DISPOSITION_INFO disposition{TRUE};
  if (::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition))
    return Status::Ok();
  return Status::Failed(::GetLastError());
}

constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A held folder: others may read and write in it, never delete or rename it.
constexpr ULONG kShareHeld = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr ACCESS_MASK kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;

class Win32Folder final : public IFolder {
 public:
  // `final` is where the folder lay when it was held (the final path of the
  // first folder held by path, and below it each name opened through it).
  Win32Folder(UniqueFile handle, std::string path, std::string final)
      : handle_(std::move(handle)), path_(std::move(path)), final_(std::move(final)) {}
  const std::string& Path() const override { return path_; }

  Status OpenFolder(const std::string& name, bool create, std::unique_ptr<IFolder>& folder) override {
    folder.reset();
    if (!IsPlainName(name, kMaxPathLength)) return Status::Failed(ERROR_INVALID_NAME);
    NTSTATUS status = 0;
    // A folder made here gets the rights every folder the program makes gets.
    std::unique_ptr<ProductFolderSecurity> security;
    PSECURITY_DESCRIPTOR rights = nullptr;
    if (create) {
      security = std::make_unique<ProductFolderSecurity>();
      if (SECURITY_ATTRIBUTES* made = security->Attributes()) rights = made->lpSecurityDescriptor;
    }
    UniqueFile sub = OpenRelative(handle_.get(), name, kFolderAccess, kShareHeld, create ? FILE_OPEN_IF : FILE_OPEN,
                                  FILE_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT, status, rights);
    if (!sub) return NtFailed(status);
    Facts facts;
    if (const Status asked = FactsOf(sub.get(), facts); !asked) return asked;
    if ((facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) || !NamedAsAsked(handle_.get(), sub.get(), name))
      return Status::Failed(kErrorStoppedOnSymlink);
    std::string path = path_;
    EnsureTrailingBackslash(path);
    folder = std::make_unique<Win32Folder>(std::move(sub), path + name,
                                           final_.empty() ? final_ : Joined({final_, "\\", name}));
    return Status::Ok();
  }

  Status List(std::vector<DirEntry>& entries) override {
    entries.clear();
    alignas(8) char buffer[16384];
    for (FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;; kind = FileIdBothDirectoryInfo) {
      if (!::GetFileInformationByHandleEx(handle_.get(), kind, buffer, sizeof buffer)) {
        const DWORD code = ::GetLastError();
        return code == ERROR_NO_MORE_FILES ? Status::Ok() : Status::Failed(code);
      }
      for (const char* at = buffer;;) {
        const auto* info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
        const std::string name = Narrow(info->FileName, info->FileNameLength / sizeof(WCHAR), CP_ACP);
        if (name != "." && name != "..") {
          const bool directory = (info->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
          entries.push_back({name, directory, directory ? 0 : static_cast<uint64_t>(info->EndOfFile.QuadPart)});
        }
        if (!info->NextEntryOffset) break;
        at += info->NextEntryOffset;
      }
    }
  }

  Status Kind(const std::string& name, EntryKind& kind) override {
    kind = EntryKind::None;
    UniqueFile entry;
    Facts facts;
    const Status opened = OpenChecked(name, FILE_READ_ATTRIBUTES, kShareAll, 0, entry, facts);
    if (opened.code() == ERROR_FILE_NOT_FOUND) return Status::Ok();
    if (opened.code() == kErrorStoppedOnSymlink) kind = EntryKind::Link;
    if (!opened) return kind == EntryKind::Link ? Status::Ok() : opened;
    kind = (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::File;
    return Status::Ok();
  }

  Status ReadFile(const std::string& name, std::string& data, size_t limit) override {
    data.clear();
    if (!IsPlainName(name, kMaxPathLength)) return Status::Failed(ERROR_INVALID_NAME);
    NTSTATUS status = 0;
    UniqueFile file = OpenRelative(handle_.get(), name, GENERIC_READ, FILE_SHARE_READ, FILE_OPEN,
                                   FILE_NON_DIRECTORY_FILE, status);
    if (!file) return NtFailed(status);
    return ReadWholeFile(file.get(), data, limit);
  }

  Status WriteNewFile(const std::string& name, const void* data, size_t size, bool flush) override {
    if (!IsPlainName(name, kMaxPathLength)) return Status::Failed(ERROR_INVALID_NAME);
    // FILE_CREATE opens nothing that exists, a link (even one to nowhere)
    // included: only a file made here is ever written.
    NTSTATUS status = 0;
    UniqueFile file = OpenRelative(handle_.get(), name, GENERIC_WRITE | DELETE, 0, FILE_CREATE,
                                   FILE_NON_DIRECTORY_FILE, status);
    if (!file) return NtFailed(status);
    DWORD done = 0;
    Status written = Status::Ok();
    if (size && !::WriteFile(file.get(), data, static_cast<DWORD>(size), &done, nullptr))
      written = Status::Failed(::GetLastError());
    else if (done != size)
      written = Status::Failed(ERROR_HANDLE_DISK_FULL);
    else if (flush && !::FlushFileBuffers(file.get()))
      written = Status::Failed(::GetLastError());
    if (!written) MarkForDeletion(file.get());  // the file made here goes again
    return written;
  }

  Status MoveOver(const std::string& from, const std::string& to) override {
    if (!IsPlainName(to, kMaxPathLength)) return Status::Failed(ERROR_INVALID_NAME);
    // The target as it is: a link or a file of two names is not replaced; a
    // read-only one neither, as Windows refuses it (Wine would rename over
    // it).
    UniqueFile entry;
    Facts facts;
    const Status target = OpenChecked(to, FILE_READ_ATTRIBUTES, kShareAll, 0, entry, facts);
    if (target && (facts.attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
      return Status::Failed(ERROR_ACCESS_DENIED);
    if (!target && target.code() != ERROR_FILE_NOT_FOUND) return target;
    // Let go before the rename: Wine refuses to rename over a file that is
    // open anywhere (its own handle included).
    entry.reset();
    UniqueFile source;
    if (const Status opened = OpenChecked(from, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ,
                                          FILE_NON_DIRECTORY_FILE, source, facts);
        !opened)
      return opened;
    // The new name, relative to the held folder as well.
    const Wide wide(to, CP_ACP);
    const size_t bytes = wide.size() * sizeof(WCHAR);
    std::vector<char> buffer(sizeof(FILE_RENAME_INFORMATION) + bytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = handle_.get();
    rename->FileNameLength = static_cast<ULONG>(bytes);
    memcpy(rename->FileName, wide.c_str(), bytes);
    // The held folder still lies where it was held. Windows renames
    // relative to the folder's handle; Wine by the folder's path text, which
    // a Linux process may have made a link to another folder meanwhile.
    if (!final_.empty() && !EqualIgnoringAsciiCase(FinalPath(handle_.get()), final_))
      return Status::Failed(kErrorStoppedOnSymlink);
    IO_STATUS_BLOCK io{};
    const NTSTATUS renamed = Nt().setInformation(source.get(), &io, rename, static_cast<ULONG>(buffer.size()),
                                                 FileRenameInformation);
    return NT_SUCCESS(renamed) ? Status::Ok() : NtFailed(renamed);
  }

  Status OverwriteFile(const std::string& name, const void* data, size_t size) override {
    // Opened as it is, checked on its handle before a byte is written: a
    // link or a file of two names is left as it was.
    UniqueFile file;
    Facts facts;
    if (const Status opened =
            OpenChecked(name, GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, FILE_NON_DIRECTORY_FILE, file, facts);
        !opened)
      return opened;
    DWORD done = 0;
    if (size && !::WriteFile(file.get(), data, static_cast<DWORD>(size), &done, nullptr))
      return Status::Failed(::GetLastError());
    if (done != size) return Status::Failed(ERROR_HANDLE_DISK_FULL);
    if (!::SetEndOfFile(file.get())) return Status::Failed(::GetLastError());
    return Status::Ok();
  }

  Status RemoveName(const std::string& name) override {
    if (!IsPlainName(name, kMaxPathLength)) return Status::Failed(ERROR_INVALID_NAME);
    NTSTATUS status = 0;
    UniqueFile entry = OpenRelative(handle_.get(), name, DELETE | FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN,
                                    FILE_OPEN_REPARSE_POINT, status);
    if (!entry) return NtFailed(status);
    Facts facts;
    if (const Status asked = FactsOf(entry.get(), facts); !asked) return asked;
    // A reparse point opened as itself goes as itself; a folder is no
    // file's; a handle that names another entry (Wine) stays.
    const bool reparse = (facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!reparse && (facts.attributes & FILE_ATTRIBUTE_DIRECTORY)) return Status::Failed(ERROR_ACCESS_DENIED);
    if (!reparse && !NamedAsAsked(handle_.get(), entry.get(), name)) return Status::Failed(kErrorStoppedOnSymlink);
    return MarkForDeletion(entry.get());
  }

  Status RemoveFile(const std::string& name) override { return Remove(name, FILE_NON_DIRECTORY_FILE); }
  Status RemoveFolder(const std::string& name) override { return Remove(name, FILE_DIRECTORY_FILE); }

 private:
  // Opens `name` without following a reparse point and asks its handle
  // what it is: a link, a file of two names, or (Wine) an entry whose
  // handle names another file is refused (kErrorStoppedOnSymlink).
  Status OpenChecked(const std::string& name, ACCESS_MASK access, ULONG share, ULONG options, UniqueFile& entry,
                     Facts& facts) {
    if (!IsPlainName(name, kMaxPathLength)) return Status::Failed(ERROR_INVALID_NAME);
    NTSTATUS status = 0;
    entry = OpenRelative(handle_.get(), name, access, share, FILE_OPEN, options | FILE_OPEN_REPARSE_POINT, status);
    if (!entry) return NtFailed(status);
    if (const Status asked = FactsOf(entry.get(), facts); !asked) return asked;
    if (LeadsAway(facts) || !NamedAsAsked(handle_.get(), entry.get(), name))
      return Status::Failed(kErrorStoppedOnSymlink);
    return Status::Ok();
  }

  // Deletes `name` through the handle that was checked; Ok only when the
  // name is gone afterwards (or goes when the last other handle closes).
  Status Remove(const std::string& name, ULONG kind) {
    {
      UniqueFile entry;
      Facts facts;
      if (const Status opened = OpenChecked(name, DELETE | FILE_READ_ATTRIBUTES, kShareAll, kind, entry, facts);
          !opened)
        return opened;
      if (const Status marked = MarkForDeletion(entry.get()); !marked) return marked;
    }
    // Whether the name is really gone: a system may take the request and
    // still keep the file (Wine does, when the path now leads elsewhere).
    NTSTATUS status = 0;
    UniqueFile still = OpenRelative(handle_.get(), name, FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN,
                                    FILE_OPEN_REPARSE_POINT, status);
    if (still) return Status::Failed(ERROR_ACCESS_DENIED);
    return Status::Ok();
  }

  UniqueFile handle_;
  std::string path_;
  std::string final_;
};

}  // namespace

Status Win32Files::OpenFolder(const std::string& path, std::unique_ptr<IFolder>& folder) {
  folder.reset();
  if (!Nt().ready()) return Status::Failed(ERROR_PROC_NOT_FOUND);
  const std::string own = FileSystemPath(path);
  UniqueFile handle(::CreateFileW(Wide(own, CP_ACP).c_str(), kFolderAccess, kShareHeld, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle) return Status::Failed(::GetLastError());
  Facts facts;
  if (const Status asked = FactsOf(handle.get(), facts); !asked) return asked;
  // The entry's own attributes as well: Wine opens the folder a Unix link
  // leads to and marks only the entry.
  const DWORD own_attributes = ::GetFileAttributesW(Wide(own, CP_ACP).c_str());
  if ((facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
      (own_attributes != INVALID_FILE_ATTRIBUTES && (own_attributes & FILE_ATTRIBUTE_REPARSE_POINT)))
    return Status::Failed(kErrorStoppedOnSymlink);
  if (!(facts.attributes & FILE_ATTRIBUTE_DIRECTORY)) return Status::Failed(ERROR_DIRECTORY);
  std::string final = FinalPath(handle.get());
  folder = std::make_unique<Win32Folder>(std::move(handle), own, std::move(final));
  return Status::Ok();
}

}  // namespace sylv::win
