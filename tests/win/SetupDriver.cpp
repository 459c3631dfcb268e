/*
 * Helpers that drive the setup program from a test and check what it leaves behind. Texts pass
 * through UTF-16 between UTF-8 strings and code pages, and window texts are read with timed
 * messages so a hung program cannot stall a test. SetupDriver starts the setup from a fixed folder
 * and may run a watcher thread that polls its top-level windows, recording progress captions,
 * ranges and texts or window classes under mutex_ until StopWatching, which the destructor calls
 * before killing the process. The rest reads and writes registry values, shell links, files,
 * folders and logs and builds expected values for assertions.
 */
#include "tests/win/SetupDriver.h"

#include <cstdlib>

#include <commctrl.h>
#include <shlobj.h>
#include <wrl/client.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/win32/Handles.h"
#include "platform/win32/Wide.h"
#include "ui/win32/SylvSetupForm.h"

namespace sylv::wintest {

// ------------------------------------------------------------------ texts

namespace {

std::wstring Decode(const std::string& bytes, UINT codePage) {
  const win::Wide wide(bytes, codePage);
  return std::wstring(wide.c_str(), wide.size());
}

std::string Encode(const std::wstring& wide, UINT codePage) { return win::Narrow(wide.data(), wide.size(), codePage); }

// SMTO_ABORTIFHUNG makes a send fail at once to a thread the system counts as hung; SMTO_BLOCK
// keeps the calling thread from handling other messages while it waits.
constexpr UINT kTimeoutFlags = SMTO_ABORTIFHUNG | SMTO_BLOCK;

}  // namespace

std::string Utf8(const std::wstring& text) { return Encode(text, CP_UTF8); }
std::wstring Wide(const std::string& utf8) { return Decode(utf8, CP_UTF8); }
std::string FromCodePage(const std::string& bytes, UINT codePage) { return Utf8(Decode(bytes, codePage)); }
std::string ToCodePage(const std::string& utf8, UINT codePage) { return Encode(Wide(utf8), codePage); }

// The text as a module built for moduleCodePage shows it on a system with another ANSI code page:
// encoded in the module's code page, then read back as ANSI.
std::string AsShown(const std::string& utf8, UINT moduleCodePage) {
  return FromCodePage(ToCodePage(utf8, moduleCodePage), CP_ACP);
}

// Empty for a null window or a failed or timed-out message, so an empty result can also mean
// unreadable.
std::string ShownText(HWND window) {
  DWORD_PTR length = 0;
  if (!window || !::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, kTimeoutFlags, 5000, &length))
    return std::string();
  // Room to spare: the text may grow between the two messages.
  for (size_t room = static_cast<size_t>(length) + 256;; room *= 2) {
    std::wstring text(room, L'\0');
    DWORD_PTR got = 0;
    if (!::SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]),
                               kTimeoutFlags, 5000, &got))
      return std::string();
    // A reply that reaches the last slot may have been cut short, so the buffer doubles and the
    // text is read again; for a length of 10 the room is 266, and any count up to 264 is taken as
    // whole.
    if (got + 1 < room) {
      text.resize(got);
      return Utf8(text);
    }
  }
}

// ------------------------------------------------------------------ driving

std::string SetupExe() {
  // A non-empty SYLV_SETUP_EXE goes through UnixToWindows and replaces the built setup.
  const char* other = std::getenv("SYLV_SETUP_EXE");
  return other && *other ? UnixToWindows(other) : BuildPath("setup/sylvsetup.exe");
}

ProgramDriver::~ProgramDriver() { process_.Kill(); }

bool ProgramDriver::StartProgram(const std::string& commandLine, const std::string& folder) {
  return process_.Start(commandLine, folder);
}

// The watcher must be joined before the thread member is destroyed, since destroying a joinable
// std::thread ends the program.
SetupDriver::~SetupDriver() {
  StopWatching();
  process_.Kill();
}

// With watchProgress, Watch runs on a second thread that reads this driver's members, so it stops
// only through StopWatching or the destructor.
bool SetupDriver::Start(const std::string& exe, bool watchProgress) {
  const std::string path = exe.empty() ? SetupExe() : exe;
  // Started from a folder of the prefix, as from a user's downloads.
  MakeFolders(kStartFolder);
  // The path is quoted so spaces in it stay within one argument.
  if (!process_.Start("\"" + path + "\"", kStartFolder)) return false;
  if (watchProgress) watcher_ = std::thread([this] { Watch(); });
  return true;
}

bool SetupDriver::StartWithArguments(const std::string& arguments, const std::string& exe) {
  MakeFolders(kStartFolder);
  if (!process_.Start("\"" + (exe.empty() ? SetupExe() : exe) + "\" " + arguments, kStartFolder)) return false;
  // Unlike Start, the window watcher always runs here.
  watcher_ = std::thread([this] { WatchForWindows(); });
  return true;
}

void SetupDriver::WatchForWindows() {
  // Until the watch is stopped, and once more after the setup has ended.
  for (bool last = false; !last;) {
    // last is decided before the scan, so one full pass still runs after the stop or the process's
    // end and catches windows shown just before.
    last = stop_ || !process_.Running();
    // Each class name is recorded once, in the order it was first seen among the process's top
    // windows.
    for (const char* className : {win::kSetupFormClass, "PlainWindow", "#32770"}) {
      if (TopWindows(className, Id()).empty()) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      if (std::find(windowsSeen_.begin(), windowsSeen_.end(), className) == windowsSeen_.end())
        windowsSeen_.push_back(className);
    }
    if (!last) ::Sleep(5);
  }
}

// A copy taken under the lock, so callers never read the list while the watcher appends.
std::vector<std::string> SetupDriver::WindowsSeen() {
  std::lock_guard<std::mutex> lock(mutex_);
  return windowsSeen_;
}

void SetupDriver::StopWatching() {
  stop_ = true;
  if (watcher_.joinable()) watcher_.join();
}

// Item, Key and PressCloseButton all work on form_, which stays null until this finds the form.
HWND SetupDriver::WaitWizard(DWORD milliseconds) {
  form_ = WaitForTopWindow(win::kSetupFormClass, Id(), milliseconds);
  return form_;
}

HWND SetupDriver::Item(const std::string& name) const {
  // Only "PathEditLabel" has its own id; other names go through win::ComponentId, and an id of 0
  // or no form gives a null window.
  const int id = name == "PathEditLabel" ? win::kPathEditLabelId : win::ComponentId(name);
  if (!form_ || id == 0) return nullptr;
  for (HWND child : Children(form_))
    if (::GetDlgCtrlID(child) == id) return child;
  return nullptr;
}

std::string SetupDriver::Text(const std::string& name) const { return ShownText(Item(name)); }

bool SetupDriver::Checked(const std::string& name) const {
  return ::SendMessageA(Item(name), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool SetupDriver::Enabled(const std::string& name) const { return ::IsWindowEnabled(Item(name)) != FALSE; }

bool SetupDriver::Visible(const std::string& name) const { return ::IsWindowVisible(Item(name)) != FALSE; }

void SetupDriver::Click(const std::string& name) const { ::SendMessageA(Item(name), BM_CLICK, 0, 0); }

// Posting returns without waiting for the click to be handled, so the caller is not held while the
// handler runs a modal loop.
void SetupDriver::PostClick(const std::string& name) const { ::PostMessageA(Item(name), BM_CLICK, 0, 0); }

// Selects everything, posts a backspace to erase it, then one WM_CHAR per byte, so the edit sees
// typing rather than a set text; posted messages arrive in order after the sent selection. True
// once the shown text matches within 10 s.
bool SetupDriver::TypePath(const std::string& text) const {
  HWND edit = Item("PathLabeledEdit");
  ::SendMessageA(edit, EM_SETSEL, 0, -1);
  ::PostMessageA(edit, WM_CHAR, VK_BACK, 1);
  for (char c : text) ::PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
  return WaitFor([&] { return ShownText(edit) == text; }, 10000);
}

// The key goes to whichever control of the form's thread has the focus, or to the form itself.
void SetupDriver::Key(UINT vk) const {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  ::GetGUIThreadInfo(::GetWindowThreadProcessId(form_, nullptr), &info);
  HWND target = info.hwndFocus ? info.hwndFocus : form_;
  // The lParam carries a repeat count of 1 and the scan code from bit 16; the key-up also sets
  // bits 30 and 31, the previous state and the transition.
  const LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC)) << 16;
  ::PostMessageA(target, WM_KEYDOWN, vk, 1 | scan);
  ::PostMessageA(target, WM_KEYUP, vk, 1 | scan | (1u << 30) | (1u << 31));
}

void SetupDriver::PressCloseButton() const { ::PostMessageA(form_, WM_SYSCOMMAND, SC_CLOSE, 0); }

// Click sends, so the box is ticked before Next is pressed.
void SetupDriver::AcceptAgreement() const {
  Click("LicenceCheckBox");
  Click("NextBitBtn");
}

bool ProgramDriver::WaitBox(ShownBox& box, DWORD milliseconds) {
  // Reset first, so a false return leaves every field empty.
  box = ShownBox();
  HWND window = WaitForTopWindow("#32770", Id(), milliseconds);
  if (!window) return false;
  box.window = window;
  // A thread that has not asked for a message for 5 s counts as hung, and
  // the reads below give up on it at once: the setup's main thread is such a
  // one right after a long installation, until its box's loop runs (seen
  // under QEMU). Every box of the setup has a text, so read until there is one.
  WaitFor([&] {
    box.text = ShownText(::GetDlgItem(window, 0xFFFF));
    // The wait also ends once the box is gone, so a box closed early does not cost the whole time.
    return !box.text.empty() || !::IsWindow(window);
  }, milliseconds);
  box.caption = ShownText(window);
  // True only when both a Yes and a No button exist.
  box.yesNo = ::GetDlgItem(window, IDYES) && ::GetDlgItem(window, IDNO);
  return true;
}

void ProgramDriver::Answer(const ShownBox& box, int id) {
  PressButton(box.window, id);
  // Waiting for the box to close keeps the next WaitBox from finding this same box again.
  WaitFor([&] { return !::IsWindow(box.window); }, 20000);
}

ShownBox ProgramDriver::ExpectBox(const std::string& caption, const std::string& text, int answer,
                                  DWORD milliseconds) {
  ShownBox box;
  if (!WaitBox(box, milliseconds)) {
    ADD_FAILURE() << "no box within " << milliseconds << " ms; expected \"" << caption << "\": " << text;
    return box;
  }
  // A mismatch is recorded but the box is still answered, so the setup and the test go on; with no
  // box at all, nothing is pressed and box comes back empty.
  if (box.caption != caption || box.text != text)
    ADD_FAILURE() << "another box than expected\n  expected \"" << caption << "\": " << text << "\n  shown    \""
                  << box.caption << "\": " << box.text;
  Answer(box, answer);
  return box;
}

bool SetupDriver::ProgressVisible() {
  for (HWND w : TopWindows("PlainWindow", Id()))
    if (::IsWindowVisible(w)) return true;
  return false;
}

ProgressSeen SetupDriver::Progress() {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_;
}

void SetupDriver::Watch() {
  // note appends a value only when it differs from the last one, so the list keeps each change in
  // order: A, A, B, A is noted as A, B, A.
  const auto note = [](std::vector<std::string>& list, const std::string& value) {
    if (list.empty() || list.back() != value) list.push_back(value);
  };
  while (!stop_) {
    for (HWND window : TopWindows("PlainWindow", Id())) {
      if (!::IsWindowVisible(window)) continue;
      const std::string caption = ShownText(window);
      HWND bar = ::FindWindowExA(window, nullptr, PROGRESS_CLASSA, nullptr);
      DWORD_PTR range = 0;
      // A failed or timed-out range query leaves range at 0, which is skipped below.
      if (bar) ::SendMessageTimeoutA(bar, PBM_GETRANGE, FALSE, 0, kTimeoutFlags, 2000, &range);
      HWND line = ::FindWindowExA(window, nullptr, "Static", nullptr);
      const std::string text = ShownText(line);
      // The windows are read before the lock is taken, so the slow sends never hold up a Progress
      // caller.
      std::lock_guard<std::mutex> lock(mutex_);
      note(seen_.captions, caption);
      // 100 is a new bar's own range, before the setup sets its own.
      if (range != 0 && range != 100 && (seen_.ranges.empty() || seen_.ranges.back() != static_cast<int>(range)))
        seen_.ranges.push_back(static_cast<int>(range));
      if (!text.empty()) note(seen_.texts, text);
    }
    ::Sleep(5);
  }
}

// ------------------------------------------------------------------ results

bool ReadKeyValues(HKEY root, const std::string& path, std::map<std::string, RegValue>& values) {
  values.clear();
  win::UniqueKey key;
  if (::RegOpenKeyExW(root, Wide(path).c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return false;
  // The first call asks only for the name, type and size; the second fills data of that size. Any
  // failure, including a name over 255 characters, ends the enumeration.
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD nameLength = 256, type = 0, size = 0;
    if (::RegEnumValueW(key.get(), index, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
      break;
    RegValue value;
    value.type = type;
    value.data.resize(size);
    // The first call overwrote nameLength with the name's length, so the buffer size is set again.
    nameLength = 256;
    ::RegEnumValueW(key.get(), index, name, &nameLength, nullptr, &type,
                    size ? reinterpret_cast<BYTE*>(&value.data[0]) : nullptr, &size);
    value.data.resize(size);
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
      // Strings are UTF-16; trailing NULs are dropped so the text compares equal to a plain
      // string.
      std::wstring text(reinterpret_cast<const wchar_t*>(value.data.data()), value.data.size() / 2);
      while (!text.empty() && text.back() == L'\0') text.pop_back();
      value.text = Utf8(text);
    }
    // The key's unnamed default value lands under an empty name.
    values[Utf8(std::wstring(name, nameLength))] = value;
  }
  return true;
}

bool KeyExists(HKEY root, const std::string& path) {
  win::UniqueKey key;
  return ::RegOpenKeyExW(root, Wide(path).c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

// Missing keys on the path are created; when that fails, nothing is written and nothing reported.
void SetValue(HKEY root, const std::string& path, const std::string& name, DWORD type, const std::string& data) {
  win::UniqueKey key;
  if (::RegCreateKeyExW(root, Wide(path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr) !=
      ERROR_SUCCESS)
    return;
  ::RegSetValueExW(key.get(), Wide(name).c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size()));
}

void SetText(HKEY root, const std::string& path, const std::string& name, const std::string& text) {
  const std::wstring wide = Wide(text);
  // The data includes the terminating NUL: "ab" is stored as 6 bytes.
  SetValue(root, path, name, REG_SZ,
           std::string(reinterpret_cast<const char*>(wide.c_str()), (wide.size() + 1) * sizeof(wchar_t)));
}

void SetDword(HKEY root, const std::string& path, const std::string& name, DWORD value) {
  // The DWORD is stored in the machine's byte order.
  SetValue(root, path, name, REG_DWORD, std::string(reinterpret_cast<const char*>(&value), sizeof value));
}

bool ReadLink(const std::string& file, LinkInfo& link) {
  using Microsoft::WRL::ComPtr;
  win::ComApartment com;
  ComPtr<IShellLinkA> shellLink;
  ComPtr<IPersistFile> persist;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(shellLink.GetAddressOf()))) ||
      FAILED(shellLink.As(&persist)) || FAILED(persist->Load(Wide(file).c_str(), STGM_READ)))
    return false;
  // One buffer serves every getter; it is cleared between reads so a getter that fails leaves an
  // empty field instead of the one read before.
  char text[INFOTIPSIZE] = {};
  const auto shown = [&] { return FromCodePage(text, CP_ACP); };
  // SLGP_RAWPATH returns the target as stored, with environment variables left unexpanded.
  shellLink->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
  link.path = shown();
  text[0] = 0;
  shellLink->GetWorkingDirectory(text, MAX_PATH);
  link.workingFolder = shown();
  text[0] = 0;
  shellLink->GetDescription(text, INFOTIPSIZE);
  link.description = shown();
  text[0] = 0;
  shellLink->GetArguments(text, INFOTIPSIZE);
  link.arguments = shown();
  text[0] = 0;
  shellLink->GetIconLocation(text, MAX_PATH, &link.iconIndex);
  link.iconPath = shown();
  shellLink->GetShowCmd(&link.showCommand);
  return true;
}

bool WriteLink(const std::string& file, const std::string& target) {
  using Microsoft::WRL::ComPtr;
  win::ComApartment com;
  ComPtr<IShellLinkA> shellLink;
  ComPtr<IPersistFile> persist;
  // Only the target is set; every other field keeps the shell link's default.
  return SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                      reinterpret_cast<void**>(shellLink.GetAddressOf()))) &&
         SUCCEEDED(shellLink->SetPath(target.c_str())) && SUCCEEDED(shellLink.As(&persist)) &&
         SUCCEEDED(persist->Save(Wide(file).c_str(), TRUE));
}

// Empty on failure, otherwise always ending in a backslash.
std::string ShellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return std::string();
  std::string folder = Utf8(path);
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}

// Sorted so lists compare with ==; . and .. are left out, and a folder that cannot be listed gives
// an empty list.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::string pattern = folder;
  if (!pattern.empty() && pattern.back() != '\\') pattern += '\\';
  WIN32_FIND_DATAW found;
  win::UniqueFind find(::FindFirstFileW(Wide(pattern + "*").c_str(), &found));
  if (!find) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(Utf8(name));
  } while (::FindNextFileW(find.get(), &found));
  std::sort(names.begin(), names.end());
  return names;
}

bool PathExists(const std::string& path) { return ::GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const std::string& path) {
  const DWORD attr = ::GetFileAttributesW(Wide(path).c_str());
  return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadBytes(const std::string& path) {
  std::string data;
  // Others may read and write meanwhile, so files the setup still holds open can be read; any
  // failure gives an empty string.
  win::UniqueFile file(::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return data;
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file.get(), &size)) return data;
  data.resize(static_cast<size_t>(size.QuadPart));
  DWORD done = 0;
  if (!data.empty() && !::ReadFile(file.get(), &data[0], static_cast<DWORD>(data.size()), &done, nullptr)) done = 0;
  data.resize(done);
  return data;
}

// Lines are split on CRLF and each must start with a log time no earlier than the one before; it
// is kept without the time and the one separator after it. The first line breaking this goes to
// fault and stops the read; a missing or empty file is an empty log.
bool ReadLog(const std::string& path, std::vector<std::string>& lines, std::string& fault) {
  lines.clear();
  const std::string text = ReadBytes(path);
  std::string previous;
  for (size_t from = 0; from < text.size();) {
    size_t end = text.find("\r\n", from);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(from, end - from);
    from = end + 2;
    // ISO 8601 times of one day and year compare as text.
    if (!StartsWithLogTime(line) || line.compare(0, kLogTimeLength, previous) < 0) {
      fault = line;
      return false;
    }
    previous = line.substr(0, kLogTimeLength);
    lines.push_back(line.substr(kLogTimeLength + 1));
  }
  return true;
}

bool WriteBytes(const std::string& path, const std::string& data) {
  // CREATE_ALWAYS replaces any file there, and nobody else may open it while it is written; empty
  // data leaves an empty file.
  win::UniqueFile file(::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD done = 0;
  return file && (data.empty() || (::WriteFile(file.get(), data.data(), static_cast<DWORD>(data.size()), &done,
                                               nullptr) &&
                                   done == data.size()));
}

bool MakeFolders(const std::string& folder) {
  std::string path = folder;
  while (!path.empty() && path.back() == '\\') path.pop_back();
  if (path.empty() || IsFolder(path)) return true;
  const size_t slash = path.find_last_of('\\');
  if (slash != std::string::npos && slash > 2 && !MakeFolders(path.substr(0, slash))) return false;
  return ::CreateDirectoryW(Wide(path).c_str(), nullptr) != FALSE;
}

std::string Today() {
  SYSTEMTIME t{};
  ::GetLocalTime(&t);
  char text[16];
  ::wsprintfA(text, "%04u%02u%02u", t.wYear, t.wMonth, t.wDay);
  return text;
}

// Loaded as a data file only, so its resources can be read without running any of its code.
SetupPayload::SetupPayload(const std::string& exe)
    : module_(::LoadLibraryExA((exe.empty() ? SetupExe() : exe).c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE)) {}

SetupPayload::~SetupPayload() {
  if (module_) ::FreeLibrary(module_);
}

std::string SetupPayload::Bytes(const std::string& entry) const {
  HRSRC found = ::FindResourceA(module_, EntryResourceName(entry).c_str(), EntryResourceType(entry).c_str());
  HGLOBAL loaded = found ? ::LoadResource(module_, found) : nullptr;
  const char* bytes = loaded ? static_cast<const char*>(::LockResource(loaded)) : nullptr;
  // The bytes are copied out of the loaded image; a missing or unloadable resource gives an empty
  // string.
  return bytes ? std::string(bytes, ::SizeofResource(module_, found)) : std::string();
}

std::string Bank(const std::string& name, unsigned char version, size_t size) {
  std::string bank(size, '\0');
  // Filler that varies with name and position; name must not be empty, since its size is the
  // divisor.
  for (size_t i = 0; i < size; ++i) bank[i] = static_cast<char>((i * 131 + name[i % name.size()]) & 0xFF);
  bank.replace(0, name.size(), name);
  // Byte 6 is set after the name, so it lands inside a name longer than six characters.
  bank[6] = static_cast<char>(version);
  return bank;
}

void ExpectUninstallEntry(const std::string& dest, const std::string& displayName, const std::string& publisher,
                          const std::string& dayBefore, size_t valueCount,
                          const std::function<bool(const std::string&, const std::string&)>& same) {
  std::map<std::string, RegValue> values;
  // Checks the value count, the six text values and the install date; same, when given, replaces
  // exact comparison of the texts.
  ASSERT_TRUE(ReadKeyValues(HKEY_LOCAL_MACHINE, kUninstallEntry, values)) << kUninstallEntry;
  EXPECT_EQ(values.size(), valueCount);
  const std::string web = kWebAddress;
  const std::string help = web + "/Sylv.htm";
  const std::map<std::string, std::string> texts{
      {"DisplayName", displayName}, {"UninstallString", dest + "uninstall.exe"},
      {"Publisher", publisher},     {"URLInfoAbout", web},
      {"HelpLink", help},           {"URLUpdateInfo", help}};
  for (const auto& [name, text] : texts) {
    // A missing value is inserted empty by operator[], so it fails as a type mismatch.
    EXPECT_EQ(values[name].type, static_cast<DWORD>(REG_SZ)) << name;
    if (same)
      EXPECT_TRUE(same(values[name].text, text)) << name << ": \"" << values[name].text << "\", expected \"" << text
                                                 << "\"";
    else
      EXPECT_EQ(values[name].text, text) << name;
  }
  EXPECT_EQ(values["InstallDate"].type, static_cast<DWORD>(REG_SZ));
  const std::string date = values["InstallDate"].text;
  // Either day passes, so a run across midnight still matches.
  EXPECT_TRUE(date == dayBefore || date == Today()) << "InstallDate " << date;
}

// Counts semicolons, which equals the entries only when each ends with one: "a;b;" gives 2, "a;b"
// gives 1.
size_t ListSize(const std::string& list) { return static_cast<size_t>(std::count(list.begin(), list.end(), ';')); }

}  // namespace sylv::wintest
