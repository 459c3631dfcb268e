// The programs' view of the operating system.
//
// Everything the setup and the uninstaller need from Windows goes through
// these small interfaces (the windows of a run are the run's own:
// state/RunPlatform.h):
// the Win32 adapters (platform/win32) implement them for
// the real program, and the in-memory fakes under tests/fakes serve the native
// tests. Texts are single-byte strings: the program's own texts in code page
// 1251, module texts as the bytes of their file, paths in the system's ANSI
// code page. Nothing here includes <windows.h>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Status.h"

namespace sylv {

// ---------------------------------------------------------------- registry

enum class RegRoot { CurrentUser, LocalMachine, Users };

// Registry value types, numbered as Windows numbers them.
enum RegTypeCode : uint32_t {
  kRegNone = 0,
  kRegSz = 1,
  kRegExpandSz = 2,
  kRegBinary = 3,
  kRegDword = 4,
  kRegMultiSz = 7,
};

// The registry accessor: a root key and at most one open key, every key opened
// with full access. Paths are relative to the root and have no leading "\".
// Every operation answers a Status with the system's code; besides the
// system's own answers: kErrorFileNotFound for a key or value that is not
// there, kErrorUnsupportedType for a value of another type than the read
// asks for, kErrorInvalidHandle for a value operation without an open key.
class IRegistry {
 public:
  virtual ~IRegistry() = default;
  virtual void SetRoot(RegRoot root) = 0;
  virtual RegRoot Root() const = 0;
  // Opens `path` from the root, closing the key that was open before. With
  // `create` a missing key is created. A failure leaves no key open.
  virtual Status OpenKey(const std::string& path, bool create) = 0;
  virtual void CloseKey() = 0;
  virtual bool HasOpenKey() const = 0;
  // Ok when `path` exists under the root (the open key is unaffected).
  virtual Status KeyExists(const std::string& path) = 0;
  // Value operations act on the open key.
  // Ok when the value exists.
  virtual Status ValueExists(const char* name) = 0;
  // Type (kReg*) and data size in bytes.
  virtual Status GetValueInfo(const char* name, uint32_t& type, uint32_t& size) = 0;
  // REG_SZ or REG_EXPAND_SZ, up to its first zero. On failure `value` is empty.
  virtual Status ReadString(const char* name, std::string& value) = 0;
  // REG_DWORD only. On failure `value` is 0.
  virtual Status ReadInteger(const char* name, int32_t& value) = 0;
  // REG_BINARY only. On failure `value` is empty.
  virtual Status ReadBinary(const char* name, std::vector<uint8_t>& value) = 0;
  virtual Status WriteString(const char* name, const std::string& value) = 0;
  virtual Status WriteInteger(const char* name, int32_t value) = 0;
  virtual Status WriteBinary(const char* name, const std::vector<uint8_t>& value) = 0;
  // Names of the open key's values in the registry's enumeration order; on
  // failure `names` is empty.
  virtual Status ValueNames(std::vector<std::string>& names) = 0;
  virtual Status DeleteValue(const char* name) = 0;
};

// Closes the accessor's open key when the scope ends, however it ends. Every
// user of the shared accessor opens its key inside one of these.
class RegistryKeyScope {
 public:
  explicit RegistryKeyScope(IRegistry& registry) : registry_(registry) {}
  ~RegistryKeyScope() { registry_.CloseKey(); }
  RegistryKeyScope(const RegistryKeyScope&) = delete;
  RegistryKeyScope& operator=(const RegistryKeyScope&) = delete;

 private:
  IRegistry& registry_;
};

// ---------------------------------------------------------------- files

// An entry of a folder listing.
struct DirEntry {
  std::string name;  // the long name, no folder
  bool directory = false;
  uint64_t size = 0;  // bytes; 0 for a folder
};

// A file kept open by the program until the object goes (its handle's
// owner); nothing can be done through it.
class IOpenFile {
 public:
  virtual ~IOpenFile() = default;
};

// What a name in a folder is, asked without following a link.
enum class EntryKind { None, File, Folder, Link };

// A folder held open from its check to its last step there: no one can
// rename, replace or delete it meanwhile (it is held with deleting by others
// denied), and every file is reached through it, never through its path
// again, so that a folder swapped for a link above or beside it leads
// nowhere else. Names are single names in it: no "\", "/", ":", never "." or
// "..". Every operation answers the system's code on failure.
class IFolder {
 public:
  virtual ~IFolder() = default;
  // The path it was opened by (for the log).
  virtual const std::string& Path() const = 0;
  // Holds the subfolder `name`; with `create` it is made when missing (as
  // the product makes its folders). A subfolder that is a link is refused
  // (kErrorStoppedOnSymlink).
  virtual Status OpenFolder(const std::string& name, bool create, std::unique_ptr<IFolder>& folder) = 0;
  // Its entries other than "." and "..", in listing order.
  virtual Status List(std::vector<DirEntry>& entries) = 0;
  // What `name` is: a link (a reparse point, or a file with more than one
  // name, which another folder may share) is told as Link; kind None when
  // there is no such entry (still Ok).
  virtual Status Kind(const std::string& name, EntryKind& kind) = 0;
  // Whole file, opened for reading with writing by others denied; a file of
  // more than `limit` bytes is not read.
  virtual Status ReadFile(const std::string& name, std::string& data, size_t limit) = 0;
  // Creates `name` as a new file only (kErrorFileExists when any entry has
  // the name, a link included) and writes all bytes; with `flush` they reach
  // the disk before it returns. A file it made and could not fill is removed.
  virtual Status WriteNewFile(const std::string& name, const void* data, size_t size, bool flush) = 0;
  // Moves the file `from` over the file `to`, both in this folder, in one
  // operation. A read-only target, a link or a file of more than one name
  // is not replaced.
  virtual Status MoveOver(const std::string& from, const std::string& to) = 0;
  // Writes all bytes over the existing file `name` in place (its length
  // becomes `size`). A link or a file of more than one name is not written
  // (kErrorStoppedOnSymlink): the bytes would land in another's file.
  virtual Status OverwriteFile(const std::string& name, const void* data, size_t size) = 0;
  // Frees `name` of a file or a link: a link goes as itself, never what it
  // leads to; a file of more than one name loses this name only. Where the
  // system opens what a link leads to, the entry stays (kErrorStoppedOnSymlink).
  virtual Status RemoveName(const std::string& name) = 0;
  // Deletes the file `name`: a link or a file of more than one name stays
  // (kErrorStoppedOnSymlink); deleted through the handle that was checked.
  // Ok only when the name is gone afterwards.
  virtual Status RemoveFile(const std::string& name) = 0;
  // Removes the subfolder `name` when it is empty and no link; a folder held
  // by this program (an IFolder) must be let go first.
  virtual Status RemoveFolder(const std::string& name) = 0;
};

class IFiles {
 public:
  virtual ~IFiles() = default;
  // Holds the existing folder `path` (a full path; a trailing "\" allowed).
  // A folder that is itself a link is refused (kErrorStoppedOnSymlink).
  virtual Status OpenFolder(const std::string& path, std::unique_ptr<IFolder>& folder) = 0;
  // The questions answer Ok for yes. No is a failure too, with a code that
  // says which no: kErrorFileNotFound or kErrorPathNotFound when there is no
  // entry (IsNotThere), or the code each question names below for an entry
  // of another kind; any other code is the system's answer when it could not
  // look (denied, a bad name...).
  // A file, not a folder; a folder answers kErrorDirectoryNotSupported.
  virtual Status FileExists(const std::string& path) = 0;
  // A folder (trailing "\" allowed); a file answers kErrorDirectory.
  virtual Status DirectoryExists(const std::string& path) = 0;
  // Whether the entry at `path` is itself a link (a junction, a symbolic
  // link, a mount point: whatever the file system marks as a reparse point,
  // and a file entry that opens a file of another name or folder, as Wine
  // shows its links to files), asked without following it; an entry that is
  // none answers kErrorNotAReparsePoint. A trailing "\" is allowed.
  virtual Status IsLink(const std::string& path) = 0;
  // The operations that change the disk answer the system's error code on
  // failure (platform/Status.h).
  virtual Status CreateDir(const std::string& path) = 0;         // one level
  virtual Status ForceDirectories(const std::string& path) = 0;  // with missing parents
  // A folder made by CreateDir or ForceDirectories gets the rights of a new
  // folder in Program Files (full control for Administrators and SYSTEM, read
  // and execute for Users), never its parent's; a folder that is there keeps
  // its own. `mayWrite`: whether users other than administrators may add,
  // delete or rename in an existing folder, or change its rights; false
  // when its rights cannot be read, which the answer's code then tells.
  virtual Status OthersMayWrite(const std::string& folder, bool& mayWrite) {
    (void)folder;
    mayWrite = false;
    return Status::Ok();
  }
  // The entries matching a pattern such as "C:\x\language\*.lng", every
  // attribute included, in listing order. A pattern matches long and short
  // (8.3) names alike, as Windows matches them: callers test the long name.
  // Nothing matching is Ok with no entries; a folder that is not there
  // answers IsNotThere, one that cannot be read its system code (`entries`
  // then empty).
  virtual Status ListDir(const std::string& pattern, std::vector<DirEntry>& entries) = 0;
  // Whole file, opened for reading with writing by others denied. A file of
  // more than `limit` bytes is not read: kErrorFileTooLarge, `data` empty.
  virtual Status ReadFile(const std::string& path, std::string& data, size_t limit) = 0;
  // The same, and the file stays open in `held`, writing (and deleting) by
  // others denied, until `held` goes; `held` is emptied first, so that its
  // earlier file is closed before this one is opened. On failure nothing is
  // held.
  virtual Status ReadFileHeld(const std::string& path, std::string& data, size_t limit,
                              std::unique_ptr<IOpenFile>& held) = 0;
  // Up to `count` bytes from `offset`, opened exclusively; a failure when the
  // file cannot be opened, positioned or read (`data` empty).
  virtual Status ReadPart(const std::string& path, uint64_t offset, size_t count, std::string& data) = 0;
  // Creates or truncates the file, opened exclusively, and writes all bytes.
  // With `flush` the bytes reach the disk before the call returns
  // (FlushFileBuffers), as a copy about to be moved over another file needs.
  virtual Status WriteFile(const std::string& path, const void* data, size_t size, bool flush) = 0;
  // The same for a file that must be new: fails when any entry has the name
  // (kErrorFileExists for a file or a link, which is never followed), so
  // that only the file made here is written. A file it made and could not
  // fill is removed again.
  virtual Status WriteNewFile(const std::string& path, const void* data, size_t size, bool flush) = 0;
  // A link is deleted as the link itself, never what it leads to; a link
  // the system cannot delete as itself stays (kErrorStoppedOnSymlink).
  virtual Status RemoveFile(const std::string& path) = 0;
  // Removes a folder only when it is empty (trailing "\" allowed); a folder
  // that holds anything stays, with the system's code.
  virtual Status RemoveEmptyDir(const std::string& path) = 0;
  // Moves `from` over `to` in one operation: afterwards `to` is either the old
  // or the new file.
  virtual Status MoveFileOver(const std::string& from, const std::string& to) = 0;
  virtual Status SetCurrentDir(const std::string& path) = 0;
  // The "FileVersion" text of an executable's first translation; empty (and
  // Ok) when the file is no executable image or has no version data. A file
  // that cannot be read answers the system's code, `text` empty.
  virtual Status FileVersionText(const std::string& path, std::string& text) = 0;
};

// ---------------------------------------------------------------- resources

// A resource's bytes where they lie: in the running module's mapped image,
// valid as long as the program runs (a fake's as long as the fake holds them).
struct ResourceBytes {
  const void* data = nullptr;
  size_t size = 0;
};

class IResources {
 public:
  virtual ~IResources() = default;
  // Finds the resource (type, name) of the running module, both matched
  // without regard to case, without copying it. One that is not there
  // answers kErrorResourceNotFound (1813 when there is no resource of the
  // type at all), one that cannot be loaded the system's code.
  virtual Status Find(const std::string& type, const std::string& name, ResourceBytes& bytes) = 0;
  // A copy of the resource's bytes; false when there is none.
  bool Load(const std::string& type, const std::string& name, std::vector<uint8_t>& data) {
    ResourceBytes bytes;
    data.clear();
    if (!Find(type, name, bytes)) return false;
    const auto* first = static_cast<const uint8_t*>(bytes.data);
    data.assign(first, first + bytes.size);
    return true;
  }
};

// ---------------------------------------------------------------- message boxes

enum BoxFlags : uint32_t {
  kMbOk = 0x0,
  kMbYesNo = 0x4,
  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
  kMbDefButton1 = 0x0,
  kMbTaskModal = 0x2000,
  kMbTopmost = 0x40000,
  kMbServiceNotification = 0x00200000,
};

enum BoxAnswer : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// How the bytes of a box's texts are to be read.
enum class TextCode {
  Ansi,    // the system's ANSI code page (module texts, paths, English texts)
  Cp1251,  // the program's built-in Russian texts
};

struct BoxRequest {
  std::string text;
  std::string caption;
  uint32_t flags = 0;
  bool withLanguage = false;  // the language-aware box (MessageBoxEx)
  uint16_t languageId = 0;
  TextCode code = TextCode::Ansi;
};

class IMessageBoxes {
 public:
  virtual ~IMessageBoxes() = default;
  // Shows the box without an owner window and waits for it to close; answers
  // the button pressed (kId*), or 0 when the box could not be shown.
  virtual int Show(const BoxRequest& box) = 0;
};

// ---------------------------------------------------------------- log

// The local time to the millisecond.
struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// "2026-12-13T17:05:09.042": ISO 8601, the local time of the machine.
std::string LogTimeText(const LocalTime& time);
// Whether `line` starts with such a time and a blank.
bool StartsWithLogTime(const std::string& line);
inline constexpr size_t kLogTimeLength = 23;

// Where the lines of a run's log go (an administrator's log file). Each line
// is complete and has reached its file when Append returns, so that a run that
// dies leaves the lines up to its end. No line breaks inside a line. The
// file's line begins with the local time of the call (LogTimeText) and a
// blank; a test's sink may keep the lines as given.
class ILogSink {
 public:
  virtual ~ILogSink() = default;
  virtual void Append(const std::string& line) = 0;
};

// ---------------------------------------------------------------- shell

// What came of a request to start the installed program.
enum class ProgramStart {
  Started,
  NoDesktopShell,  // the file is the one expected, but no desktop shell is there to start it
  NotStarted,      // another file, or the shell could not start it
};

class IShell {
 public:
  virtual ~IShell() = default;
  // A shell link at `linkPath` to `target`; Ok when the link file was saved,
  // else the failing call's code (an HRESULT).
  virtual Status CreateShortcut(const std::string& target, const std::string& linkPath,
                              const std::string& arguments, const std::string& description,
                              int iconIndex) = 0;
  // The start menu's Programs folder as the shell itself reports it (not as
  // a registry value says), the current user's or all users'; with its final
  // "\". When the shell names none, `folder` is empty and the answer a failure.
  virtual Status ProgramsFolder(bool allUsers, std::string& folder) = 0;
  // The path a shell link points to, as stored in it (no search for a moved
  // target, no expansion); a link that cannot be read answers the system's
  // code and leaves `target` empty.
  virtual Status ShortcutTarget(const std::string& link, std::string& target) = 0;
  // Starts `program` (a full path) with the rights of the user logged on at
  // the desktop, not the setup's own, `directory` as working folder; and only
  // while the file holds exactly `expected` (it is held against writing and
  // deletion from the comparison until it has been started). Only the
  // desktop's shell starts it: without one (another shell, or none) nothing
  // is started, for a program started by the setup itself would run with its
  // rights. `start` tells which of the three came of it; the answer is Ok
  // only when the program was started, else it carries the code of the step
  // that stopped it.
  virtual Status StartProgramAsUser(const std::string& program, const std::string& directory,
                                    const std::string& expected, ProgramStart& start) = 0;
};

// ---------------------------------------------------------------- system

struct LocalDate {
  int year = 0, month = 0, day = 0;
};

// What a claim of a name that only administrators can hold found.
struct AdminClaim {
  // This program holds the name now; true as well when no object could be
  // had under it (the note says so).
  bool claimed = true;
  // When not claimed: what the holder published beside its claim, where it
  // could be read.
  bool holderKnown = false;
  uint32_t holderTag = 0;
  // For the log: what the claim passed over or fell back on, else empty.
  std::string note;
};

// The locale, the date and the pause cannot fail on Windows and answer their
// value; every other operation answers a Status.
class ISystem {
 public:
  virtual ~ISystem() = default;
  virtual uint32_t UserDefaultLcid() = 0;
  // 2 for the Windows NT family; on failure `id` stays as it was.
  virtual Status PlatformId(uint32_t& id) = 0;
  virtual LocalDate Today() = 0;
  // For the log: the version of Windows ("10.0.19045", with the service
  // pack where there is one); empty on failure.
  virtual Status WindowsVersion(std::string& version) = 0;
  // For the log: whether the process runs elevated (its token has the
  // administrators' full rights).
  virtual Status Elevated(bool& elevated) = 0;
  virtual void Sleep(uint32_t milliseconds) = 0;
  // Creates the named paging-file mapping of `size` bytes, closes it at once
  // and tells whether it existed already (false on failure).
  virtual Status MappingExisted(const std::string& name, uint32_t size, bool& existed) = 0;
  // Posts WM_QUIT to the top-level window of that class; kErrorNotFound
  // when there is none.
  virtual Status PostQuitToWindow(const std::string& className) = 0;
  // Claims `name` for this program until it ends, as an object that only a
  // program with administrators' rights can hold, and publishes `tag` and its
  // process beside it for a later claim of the same name to read. A name
  // others have taken first is passed over (and named in the note), never
  // taken for a holder's claim.
  virtual AdminClaim ClaimAdminName(const std::string& name, uint32_t tag) = 0;
  // Brings to the front the visible window of the first of the `count`
  // classes in `windowClasses` that the holder of the last refused claim
  // shows (of any process when its process is not known); after them, a
  // message box of the holder's own.
  virtual void ShowHolderWindow(const char* const* windowClasses, size_t count) = 0;
};

}  // namespace sylv
