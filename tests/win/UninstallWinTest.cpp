// The uninstaller as a user has it: the real setup .exe installs with the
// defaults, then the uninstaller is started from the "UninstallString" and
// driven from outside. Each test is one scenario; CTest runs each in a fresh
// Wine prefix (tests/win/UninstallWinTests.cmake).
//
// The round trip compares a picture of the prefix (every file and folder
// under C:\, and every key and value below HKLM\Software,
// HKU\.DEFAULT\Software and HKCU\Software) taken before the installation with
// one taken after the removal. The uninstaller's copy in the temporary
// folder is deleted at the next start of Windows, which the test then
// brings about with Wine's own restart (wineboot -r).
#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>
#include <set>

#include "install/PayloadDigests.h"
#include "platform/SafePaths.h"
#include "state/ExitCodes.h"
#include "state/InstallLists.h"
#include "state/Product.h"
#include "tests/win/SetupDriver.h"

namespace sylv {
namespace {

using namespace wintest;

// ---------------------------------------------------------------- the picture

using Picture = std::set<std::string>;

void PictureFiles(const std::wstring& folder, Picture& picture) {
  WIN32_FIND_DATAW found;
  win::UniqueFind find(::FindFirstFileW((folder + L"*").c_str(), &found));
  if (!find) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      picture.insert("file " + Utf8(path) + "\\");
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) PictureFiles(path + L"\\", picture);
    } else {
      picture.insert("file " + Utf8(path));
    }
  } while (::FindNextFileW(find.get(), &found));
}

std::string Hex(const BYTE* data, DWORD size) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (DWORD i = 0; i < size; ++i) {
    text += digits[data[i] >> 4];
    text += digits[data[i] & 15];
  }
  return text;
}

void PictureKey(HKEY root, const std::string& rootName, const std::wstring& path, Picture& picture) {
  win::UniqueKey key;
  if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return;
  const std::string name = "reg " + rootName + "\\" + Utf8(path);
  picture.insert(name);
  std::vector<BYTE> data(1 << 16);
  for (DWORD i = 0;; ++i) {
    wchar_t valueName[16384];
    DWORD nameLength = 16384, type = 0, size = static_cast<DWORD>(data.size());
    const LONG r = ::RegEnumValueW(key.get(), i, valueName, &nameLength, nullptr, &type, data.data(), &size);
    if (r == ERROR_MORE_DATA) continue;  // larger than any value of ours
    if (r != ERROR_SUCCESS) break;       // the end, or a key Wine lists no values of (Perflib)
    picture.insert(name + " | " + Utf8(valueName) + " " + std::to_string(type) + " " + Hex(data.data(), size));
  }
  std::vector<std::wstring> subkeys;
  for (DWORD i = 0;; ++i) {
    wchar_t subkey[256];
    DWORD length = 256;
    if (::RegEnumKeyExW(key.get(), i, subkey, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subkeys.emplace_back(subkey);
  }
  for (const std::wstring& subkey : subkeys) PictureKey(root, rootName, path + L"\\" + subkey, picture);
}

Picture TakePicture() {
  Picture picture;
  PictureFiles(L"C:\\", picture);
  PictureKey(HKEY_LOCAL_MACHINE, "HKLM", L"Software", picture);
  PictureKey(HKEY_USERS, "HKU", L".DEFAULT\\Software", picture);
  PictureKey(HKEY_CURRENT_USER, "HKCU", L"Software", picture);
  return picture;
}

// What Wine itself changes while programs with windows run, whatever they do:
// its volatile store of system parameters (the mouse settings), created when
// the first window program of a session starts.
bool WinesOwn(const std::string& line) {
  return line.rfind("reg HKCU\\Software\\Wine\\Temporary System Parameters", 0) == 0;
}

std::vector<std::string> Minus(const Picture& a, const Picture& b) {
  std::vector<std::string> d;
  for (const std::string& line : a)
    if (!b.count(line) && !WinesOwn(line)) d.push_back(line);
  return d;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text;
}

// ---------------------------------------------------------------- driving

const std::string kQuestionEn = "Remove Sylv and all its settings from the computer?";
const std::string kDoneEn = "Sylv has been removed from the computer.";
const std::string kQuestionRu = u8"Удалить Сильв и все его настройки с компьютера?";
const std::string kDoneRu = u8"Сильв удалён с компьютера.";
const std::string kStayEn = "These could not be removed and stay:";

bool RussianUser() { return ::GetUserDefaultLCID() == 1049; }

std::string Dest() { return ShellFolder(CSIDL_PROGRAM_FILES) + "Sylv\\"; }

// Installs with the defaults, without starting the program.
void Install() {
  SetupDriver setup;
  ASSERT_TRUE(setup.Start(std::string(), false));
  ASSERT_NE(setup.WaitWizard(), nullptr);
  setup.AcceptAgreement();
  if (setup.Checked("RunCheckBox")) setup.Click("RunCheckBox");
  setup.PostClick("NextBitBtn");
  ShownBox report;
  ASSERT_TRUE(setup.WaitBox(report));
  setup.Answer(report, IDOK);
  ASSERT_TRUE(setup.WaitExit());
}

std::string UninstallString() {
  std::map<std::string, RegValue> values;
  if (!ReadKeyValues(HKEY_LOCAL_MACHINE, kUninstallEntry, values)) return std::string();
  return values["UninstallString"].text;
}

// The copies of the uninstaller running from the temporary folder.
std::vector<DWORD> FinisherProcesses() {
  std::vector<DWORD> found;
  win::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return found;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry))
    if (::lstrcmpiW(entry.szExeFile, L"sylv-uninstall.exe") == 0) found.push_back(entry.th32ProcessID);
  return found;
}

// The folder the copy ran from: in the temporary folder, "sylv-" and 32
// hexadecimal digits that nobody could have known beforehand.
bool IsCopysFolder(const std::string& folder) {
  char temp[MAX_PATH + 1] = {};
  const std::string prefix = std::string(temp, ::GetTempPathA(MAX_PATH, temp)) + "sylv-";
  if (folder.size() != prefix.size() + 32 + 1 || folder.compare(0, prefix.size(), prefix) != 0 ||
      folder.back() != '\\')
    return false;
  for (size_t i = prefix.size(); i + 1 < folder.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(folder[i])) || std::isupper(static_cast<unsigned char>(folder[i])))
      return false;
  return true;
}

// The uninstaller started as the list of installed programs starts it.
// Driven as the setup is (ProgramDriver): its boxes, its end, its exit code.
class Uninstaller : public ProgramDriver {
 public:
  explicit Uninstaller(const std::string& command = UninstallString(), const std::string& folder = Dest()) {
    started_ = StartProgram(command, folder);
  }
  bool Started() const { return started_; }
  // Waits for its end and for its copy's.
  bool Ended() { return WaitExit(30000) && WaitFor([] { return FinisherProcesses().empty(); }, 30000); }

 private:
  bool started_ = false;
};

// Answers the question with `answer`; with Yes, answers the final box and
// gives its text.
std::string RunUninstaller(Uninstaller& uninstaller, int answer) {
  const ShownBox question = uninstaller.ExpectBox("Sylv", RussianUser() ? kQuestionRu : kQuestionEn, answer);
  EXPECT_TRUE(question.yesNo);
  if (answer != IDYES) return std::string();
  ShownBox done;
  if (!uninstaller.WaitBox(done)) {
    ADD_FAILURE() << "no final box";
    return std::string();
  }
  EXPECT_EQ(done.caption, "Sylv");
  uninstaller.Answer(done, IDOK);
  return done.text;
}

std::vector<std::wstring> PendingDeletions() {
  std::vector<std::wstring> files;
  win::UniqueKey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ,
                      key.put()) != ERROR_SUCCESS)
    return files;
  std::vector<wchar_t> data(1 << 16);
  DWORD type = 0, size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  if (::RegQueryValueExW(key.get(), L"PendingFileRenameOperations", nullptr, &type,
                         reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
    return files;
  // Pairs of texts: the file, then its new name (empty: delete).
  const size_t count = size / sizeof(wchar_t);
  std::vector<std::wstring> texts;
  for (size_t i = 0; i < count;) {
    std::wstring text(&data[i]);
    i += text.size() + 1;
    texts.push_back(text);
  }
  for (size_t i = 0; i + 1 < texts.size(); i += 2)
    if (texts[i + 1].empty() && !texts[i].empty()) files.push_back(texts[i]);
  return files;
}

// Windows' start, as Wine has it: pending deletions are carried out.
void RestartWindows() {
  Process wineboot;
  ASSERT_TRUE(wineboot.Start("wineboot.exe -r"));
  ASSERT_TRUE(wineboot.Wait(60000));
}

// ---------------------------------------------------------------- scenarios

// Install, remove, and nothing of the product is left.
TEST(Uninstall, RoundTripLeavesNothing) {
  ASSERT_TRUE(MakeFolders(kStartFolder));  // where the user keeps the setup
  const Picture before = TakePicture();
  Install();
  const std::string dest = Dest();
  ASSERT_TRUE(PathExists(dest + "Sylv.exe"));
  ASSERT_EQ(UninstallString(), dest + "uninstall.exe");
  ASSERT_FALSE(Minus(TakePicture(), before).empty());

  Uninstaller uninstaller;
  ASSERT_TRUE(uninstaller.Started());
  EXPECT_EQ(RunUninstaller(uninstaller, IDYES), RussianUser() ? kDoneRu : kDoneEn);
  ASSERT_TRUE(uninstaller.Ended());
  EXPECT_FALSE(PathExists(dest));

  // Left until Windows starts again: the copy in a folder of its own in the
  // temporary folder, which the system has been asked to delete then, the
  // file first.
  const Picture after = TakePicture();
  const std::vector<std::string> left = Minus(after, before);
  ASSERT_EQ(left.size(), 2u) << Lines(left);
  const std::string folder = left[0].substr(5), copy = left[1].substr(5);
  EXPECT_TRUE(IsCopysFolder(folder)) << folder;
  EXPECT_EQ(copy, folder + "sylv-uninstall.exe");
  EXPECT_TRUE(ReadBytes(copy) == ReadBytes(BuildPath("uninstall/uninstall.exe")));
  std::vector<std::string> pending;
  for (const std::wstring& file : PendingDeletions()) pending.push_back(Utf8(file));
  const std::string folderWithoutBackslash = folder.substr(0, folder.size() - 1);
  EXPECT_EQ(pending, (std::vector<std::string>{"\\??\\" + copy, "\\??\\" + folderWithoutBackslash}));
  EXPECT_EQ(Lines(Minus(before, after)), "");

  RestartWindows();
  const Picture restarted = TakePicture();
  EXPECT_EQ(Lines(Minus(restarted, before)), "");
  EXPECT_EQ(Lines(Minus(before, restarted)), "");
}

// Unattended both ways: /S installs, the uninstaller's /S removes without a
// question or a box (one would hold it up), exit codes 0, and after Windows'
// restart nothing of the product is left but the two logs; the removal's log
// names what it removed.
TEST(Uninstall, SilentRoundTripLeavesNothing) {
  ASSERT_TRUE(MakeFolders(kStartFolder));
  ASSERT_TRUE(MakeFolders("C:\\logs\\"));
  const Picture before = TakePicture();
  {
    SetupDriver setup;
    ASSERT_TRUE(setup.StartWithArguments("/S /LOG=C:\\logs\\setup.log"));
    ASSERT_TRUE(setup.WaitExit());
    ASSERT_EQ(setup.ExitCode(), 0u);
    EXPECT_TRUE(setup.WindowsSeen().empty());
  }
  const std::string dest = Dest();
  ASSERT_TRUE(PathExists(dest + "Sylv.exe"));
  const std::string log = "C:\\logs\\uninstall.log";
  Uninstaller uninstaller(UninstallString() + " /S /LOG=" + log);
  ASSERT_TRUE(uninstaller.Started());
  ASSERT_TRUE(uninstaller.Ended());
  EXPECT_EQ(uninstaller.ExitCode(), 0u);
  EXPECT_FALSE(PathExists(dest));

  // Its head as the setup's: every line with its time.
  std::vector<std::string> lines;
  std::string fault;
  EXPECT_TRUE(ReadLog(log, lines, fault)) << "a line without its time: " << fault;
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "uninstall: Sylv from " + dest + ", unattended (/S)");
  EXPECT_EQ(lines[1], "command line: /S /LOG=" + log);
  EXPECT_EQ(lines[2].rfind("windows: ", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3].rfind("elevated: ", 0), 0u) << lines[3];
  EXPECT_EQ(lines[4], "locale: 1033, built-in texts English");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "language module: " + dest + "language\\english.lng (language 1033)"),
            lines.end());
  EXPECT_EQ(lines.back(), "result: 0 (success)");
  const std::string text = ReadBytes(log);
  EXPECT_NE(text.find("removed: " + dest + "sylv.exe\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("removed: " + dest + "language\\!codes.lng\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("question:"), std::string::npos) << text;
  EXPECT_NE(text.find("result: 0 (success)\r\n"), std::string::npos) << text;

  RestartWindows();
  std::vector<std::string> left;
  for (const std::string& line : Minus(TakePicture(), before))
    if (line != "file C:\\logs\\setup.log" && line != "file C:\\logs\\uninstall.log") left.push_back(line);
  EXPECT_EQ(Lines(left), "");
  EXPECT_EQ(Lines(Minus(before, TakePicture())), "");
}

// No removes nothing and leaves no copy behind.
TEST(Uninstall, NoRemovesNothing) {
  Install();
  const Picture installed = TakePicture();
  Uninstaller uninstaller;
  ASSERT_TRUE(uninstaller.Started());
  RunUninstaller(uninstaller, IDNO);
  ASSERT_TRUE(uninstaller.Ended());
  const Picture after = TakePicture();
  EXPECT_EQ(Lines(Minus(after, installed)), "");
  EXPECT_EQ(Lines(Minus(installed, after)), "");
}

// A file of the user's own in the product folder stays, with the folder;
// the final box says so. The settings key goes with its subkeys.
TEST(Uninstall, UsersFileSurvivesWithItsFolder) {
  Install();
  const std::string dest = Dest();
  ASSERT_TRUE(WriteBytes(dest + "my notes.txt", "mine"));
  // Settings the program keeps in a key of its own below the settings key.
  SetText(HKEY_USERS, std::string(kDefaultSettings) + "\\Scenes\\Forest", "Last", "brook");
  Uninstaller uninstaller;
  EXPECT_EQ(RunUninstaller(uninstaller, IDYES), kDoneEn + "\r\n\r\n" + kStayEn + "\r\n" + dest);
  ASSERT_TRUE(uninstaller.Ended());
  EXPECT_EQ(FolderEntries(dest), std::vector<std::string>{"my notes.txt"});
  EXPECT_EQ(ReadBytes(dest + "my notes.txt"), "mine");
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry));
  EXPECT_FALSE(KeyExists(HKEY_USERS, kDefaultSettings));
  EXPECT_FALSE(PathExists(ShellFolder(CSIDL_COMMON_PROGRAMS) + "Sylv"));
  EXPECT_FALSE(PathExists(ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + "Sylv.lnk"));
}

// /S /D= into a folder whose parent is missing, as a deployment's batch file
// runs it, then the uninstaller with /S: the folder the setup made on the way
// goes with the product folder; one that was there before, with a user's
// file in it, stays as it was.
TEST(Uninstall, FoldersMadeOnTheWayGoAndOnesThatWereThereStay) {
  ASSERT_TRUE(MakeFolders(kStartFolder));
  const std::string made = ShellFolder(CSIDL_PROGRAM_FILES) + "Nature Sounds\\";
  const std::string dest = made + "Sylv\\";
  for (bool wasThere : {false, true}) {
    SCOPED_TRACE(wasThere ? "there before" : "made on the way");
    if (wasThere) {
      ASSERT_TRUE(MakeFolders(made));
      ASSERT_TRUE(WriteBytes(made + "readme.txt", "mine"));
    }
    const Picture before = TakePicture();
    {
      SetupDriver setup;
      ASSERT_TRUE(setup.StartWithArguments("/S /D=" + dest.substr(0, dest.size() - 1)));
      ASSERT_TRUE(setup.WaitExit());
      ASSERT_EQ(setup.ExitCode(), 0u);
    }
    ASSERT_TRUE(PathExists(dest + "Sylv.exe"));
    Uninstaller uninstaller(UninstallString() + " /S", dest);
    ASSERT_TRUE(uninstaller.Started());
    ASSERT_TRUE(uninstaller.Ended());
    EXPECT_EQ(uninstaller.ExitCode(), 0u);
    EXPECT_FALSE(PathExists(dest));
    EXPECT_EQ(PathExists(made), wasThere);
    RestartWindows();
    EXPECT_EQ(Lines(Minus(TakePicture(), before)), "");
    EXPECT_EQ(Lines(Minus(before, TakePicture())), "");
  }
  EXPECT_EQ(ReadBytes(made + "readme.txt"), "mine");
}

// The installed program is running: it is asked to quit and its file goes.
TEST(Uninstall, RunningProgramIsAskedToQuit) {
  Install();
  const std::string dest = Dest();
  Process program;
  ASSERT_TRUE(program.Start("\"" + dest + "sylv.exe\"", dest));
  ASSERT_NE(WaitForTopWindow("TSylvMainForm", program.Id(), 20000), nullptr);
  Uninstaller uninstaller;
  EXPECT_EQ(RunUninstaller(uninstaller, IDYES), kDoneEn);
  ASSERT_TRUE(program.Wait(20000));
  EXPECT_EQ(program.ExitCode(), 0u);  // the quit message, not a kill
  ASSERT_TRUE(uninstaller.Ended());
  EXPECT_FALSE(PathExists(dest));
}

// A file in use stays and is named; everything else goes.
TEST(Uninstall, LockedFileStaysAndIsNamed) {
  Install();
  const std::string dest = Dest();
  const std::string bank = dest + "syac.3bs";
  win::UniqueFile held(::CreateFileW(Wide(bank).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(held);
  Uninstaller uninstaller;
  EXPECT_EQ(RunUninstaller(uninstaller, IDYES), kDoneEn + "\r\n\r\n" + kStayEn + "\r\n" + bank + "\r\n" + dest);
  ASSERT_TRUE(uninstaller.Ended());
  EXPECT_EQ(FolderEntries(dest), std::vector<std::string>{"syac.3bs"});
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry));
}

// The language folder made a link (Wine's stand-in for a junction: a Unix
// symbolic link) to another product's language folder, here the modules of
// this very installation moved away. The setup run again writes nothing
// there and reports the modules as failed; the uninstaller deletes nothing
// there and names what stays. Both say so in their logs.
TEST(Uninstall, LinkedLanguageFolderIsNotFollowed) {
  ASSERT_TRUE(MakeFolders("C:\\logs\\"));
  {
    SetupDriver setup;
    ASSERT_TRUE(setup.StartWithArguments("/S"));
    ASSERT_TRUE(setup.WaitExit());
    ASSERT_EQ(setup.ExitCode(), 0u);
  }
  const std::string dest = Dest();
  const std::string other = "C:\\Other\\language\\";
  ASSERT_TRUE(MakeFolders("C:\\Other\\"));
  ASSERT_TRUE(::MoveFileA((dest + "language").c_str(), other.substr(0, other.size() - 1).c_str()));
  const std::vector<std::string> modules = FolderEntries(other);
  ASSERT_EQ(modules.size(), ListSize(kLangFileList));
  // The other product's English module: valid, of the same version, not the
  // bytes the setup carries (which it would write over it).
  {
    const std::string english = other + "english.lng";
    const std::string text = ReadBytes(english) + "[OtherProduct]\r\nanother product's text\r\n\r\n";
    ASSERT_TRUE(win::Win32Files().WriteFile(english, text.data(), text.size(), false));
  }
  std::vector<std::string> contents;
  for (const std::string& name : modules) contents.push_back(ReadBytes(other + name));
  ASSERT_TRUE(MakeUnixLink("../../Other/language", dest + "language"));
  ASSERT_TRUE(win::Win32Files().IsLink(dest + "language"));
  const auto untouched = [&] {
    EXPECT_EQ(FolderEntries(other), modules);
    for (size_t i = 0; i < modules.size(); ++i) EXPECT_TRUE(ReadBytes(other + modules[i]) == contents[i]) << modules[i];
  };

  {
    SetupDriver setup;
    ASSERT_TRUE(setup.StartWithArguments("/S /LOG=C:\\logs\\setup.log"));
    ASSERT_TRUE(setup.WaitExit());
    EXPECT_EQ(setup.ExitCode(), 4u);  // incomplete: the modules could not be installed
  }
  untouched();
  const std::string setupLog = ReadBytes("C:\\logs\\setup.log");
  EXPECT_NE(setupLog.find("failed: " + dest + "language\\english.lng (a link on the way: system error 681)\r\n"),
            std::string::npos)
      << setupLog;

  Uninstaller uninstaller(UninstallString() + " /S /LOG=C:\\logs\\uninstall.log");
  ASSERT_TRUE(uninstaller.Started());
  ASSERT_TRUE(uninstaller.Ended());
  EXPECT_EQ(uninstaller.ExitCode(), 4u);  // incomplete: what lies behind the link stays
  untouched();
  EXPECT_TRUE(win::Win32Files().IsLink(dest + "language"));
  EXPECT_FALSE(PathExists(dest + "sylv.exe"));
  const std::string log = ReadBytes("C:\\logs\\uninstall.log");
  EXPECT_NE(log.find("failed: " + dest + "language\\english.lng (delete file: system error 681)\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("failed: " + dest + "language\\ (remove folder: system error 681)\r\n"), std::string::npos) << log;
}

// A Linux process (which knows nothing of Windows' sharing rules) swaps the
// language folder and the product folder for links to another product's
// folders, again and again, while the removal runs: every file of the other
// product stays as it was, and whatever the log says was removed is gone.
TEST(Uninstall, FoldersSwappedForLinksDuringTheRemovalLeadNowhere) {
  ASSERT_TRUE(MakeFolders("C:\\logs\\"));
  {
    SetupDriver setup;
    ASSERT_TRUE(setup.StartWithArguments("/S"));
    ASSERT_TRUE(setup.WaitExit());
    ASSERT_EQ(setup.ExitCode(), 0u);
  }
  const std::string dest = Dest(), product = dest.substr(0, dest.size() - 1);
  const std::string other = "C:\\Other\\Sylv\\";
  // The other product: a copy of every file of this one.
  std::map<std::string, std::string> theirs;
  for (const std::string& sub : {std::string(), std::string("language\\")}) {
    ASSERT_TRUE(MakeFolders(other + sub));
    for (const std::string& name : FolderEntries(dest + sub)) {
      if (name == "language") continue;
      ASSERT_TRUE(::CopyFileA((dest + sub + name).c_str(), (other + sub + name).c_str(), FALSE)) << name;
      theirs[other + sub + name] = ReadBytes(other + sub + name);
    }
  }
  ASSERT_EQ(theirs.size(), kPayloadFileCount);

  Uninstaller uninstaller(UninstallString() + " /S /LOG=C:\\logs\\uninstall.log");
  ASSERT_TRUE(uninstaller.Started());
  FolderSwapper swapper;
  ASSERT_TRUE(swapper.Start(product, other.substr(0, other.size() - 1), "C:\\logs"));
  const bool ended = uninstaller.Ended();
  EXPECT_TRUE(swapper.Stop());
  ASSERT_TRUE(ended);

  for (const auto& [path, bytes] : theirs) EXPECT_TRUE(ReadBytes(path) == bytes) << "changed: " << path;
  EXPECT_EQ(FolderEntries(other).size() + FolderEntries(other + "language\\").size(), theirs.size() + 1);

  // Every removal the log names is real.
  const std::string log = ReadBytes("C:\\logs\\uninstall.log");
  int removed = 0, failed = 0;
  for (size_t at = 0; (at = log.find("removed: ", at)) != std::string::npos; ++at) {
    const size_t end = log.find("\r\n", at);
    const std::string path = log.substr(at + 9, end - at - 9);
    ++removed;
    if (path.rfind(dest, 0) == 0 || IsSameFolder(path, dest)) {
      EXPECT_FALSE(PathExists(path)) << "logged as removed: " << path;
    }
  }
  for (size_t at = 0; (at = log.find("failed: ", at)) != std::string::npos; ++at) {
    ++failed;
    std::cout << log.substr(at, log.find("\r\n", at) - at) << "\n";
  }
  std::cout << "removal under swaps: " << removed << " removed, " << failed << " failed, exit "
            << uninstaller.ExitCode() << "\n";
}

// An entry that names another uninstaller (a newer installation elsewhere)
// stays; the files here go.
TEST(Uninstall, ForeignEntryStays) {
  const std::string day = Today();
  Install();
  const std::string dest = Dest();
  const std::string elsewhere = "D:\\Apps\\Sylv\\uninstall.exe";
  SetText(HKEY_LOCAL_MACHINE, kUninstallEntry, "UninstallString", elsewhere);
  Uninstaller uninstaller(dest + "uninstall.exe");
  EXPECT_EQ(RunUninstaller(uninstaller, IDYES), kDoneEn);
  ASSERT_TRUE(uninstaller.Ended());
  EXPECT_FALSE(PathExists(dest));
  // The entry as it was, naming the other uninstaller.
  ExpectUninstallEntry(FolderOf(elsewhere), "Sylv", kPublisherLatin, day);
}

// The user's "Programs" values name the product folder's parent: the
// product folder then lies inside a Programs folder, which the one folder
// rule refuses for both programs (the setup would not install there). The
// uninstaller says so and removes nothing: the user's folder, the product's
// files and its entry stay.
TEST(Uninstall, ProgramsValueNamingTheProductFoldersParentIsRefused) {
  Install();
  const std::string dest = Dest();
  const std::string parent = dest.substr(0, dest.size() - std::string("Sylv\\").size());
  const std::string explorer = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";
  SetText(HKEY_CURRENT_USER, explorer + "Shell Folders", "Programs", parent);
  SetText(HKEY_CURRENT_USER, explorer + "User Shell Folders", "Programs", parent);
  ASSERT_TRUE(MakeFolders(dest + "My recordings\\"));
  ASSERT_TRUE(WriteBytes(dest + "My recordings\\brook.wav", "mine"));
  const Picture before = TakePicture();
  Uninstaller uninstaller(dest + "uninstall.exe");
  ASSERT_TRUE(uninstaller.Started());
  uninstaller.ExpectBox("Sylv", "The uninstaller is in a folder of the system, " + dest + ".\r\nNothing has been removed.",
                        IDOK);
  ASSERT_TRUE(uninstaller.Ended());
  const Picture after = TakePicture();
  EXPECT_EQ(Lines(Minus(after, before)), "");
  EXPECT_EQ(Lines(Minus(before, after)), "");
  EXPECT_EQ(ReadBytes(dest + "My recordings\\brook.wav"), "mine");
}

// An "UninstallString" as Windows writes such values, in quotes and with
// arguments, names this uninstaller: its entry goes with the rest.
TEST(Uninstall, QuotedEntryWithArgumentsIsItsOwn) {
  Install();
  const std::string dest = Dest();
  SetText(HKEY_LOCAL_MACHINE, kUninstallEntry, "UninstallString", "\"" + dest + "uninstall.exe\" /S");
  Uninstaller uninstaller("\"" + dest + "uninstall.exe\"");
  ASSERT_TRUE(uninstaller.Started());
  EXPECT_EQ(RunUninstaller(uninstaller, IDYES), kDoneEn);
  ASSERT_TRUE(uninstaller.Ended());
  EXPECT_EQ(uninstaller.ExitCode(), 0u);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry));
  EXPECT_FALSE(PathExists(dest));
}

// The main program goes last: a removal that could not take it (held open,
// as when a run is cut short before its end) leaves a folder the next run
// still knows as the product's, and that run finishes the job. A file of the
// user's in the start-menu folder stays there and is named.
TEST(Uninstall, ARemovalThatStoppedShortFinishesWhenRunAgain) {
  Install();
  const std::string dest = Dest();
  const std::string startMenu = ShellFolder(CSIDL_COMMON_PROGRAMS) + "Sylv\\";
  ASSERT_TRUE(WriteBytes(startMenu + "Read me.txt", "mine"));
  {
    win::UniqueFile held(::CreateFileW(Wide(dest + "sylv.exe").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);
    Uninstaller first(dest + "uninstall.exe");
    ASSERT_TRUE(first.Started());
    EXPECT_EQ(RunUninstaller(first, IDYES), kDoneEn + "\r\n\r\n" + kStayEn + "\r\n" + startMenu + "Read me.txt\r\n" +
                                                dest + "sylv.exe\r\n" + dest);
    ASSERT_TRUE(first.Ended());
    EXPECT_EQ(first.ExitCode(), static_cast<DWORD>(kExitIncomplete));
  }
  // Everything else went before it.
  std::vector<std::string> left = FolderEntries(dest);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"sylv.exe", "uninstall.exe"}));
  EXPECT_EQ(FolderEntries(startMenu), std::vector<std::string>{"Read me.txt"});

  Uninstaller again(dest + "uninstall.exe");
  ASSERT_TRUE(again.Started());
  EXPECT_EQ(RunUninstaller(again, IDYES), kDoneEn + "\r\n\r\n" + kStayEn + "\r\n" + startMenu + "Read me.txt");
  ASSERT_TRUE(again.Ended());
  EXPECT_FALSE(PathExists(dest));
  EXPECT_EQ(ReadBytes(startMenu + "Read me.txt"), "mine");
}

// Installs unattended, with the defaults.
void InstallSilently() {
  SetupDriver setup;
  ASSERT_TRUE(setup.StartWithArguments("/S"));
  ASSERT_TRUE(setup.WaitExit());
  ASSERT_EQ(setup.ExitCode(), 0u);
}

// A removal cut short after the main program went leaves the uninstaller
// alone in its folder: the next run removes it with the folder and ends with
// 0. A copy of it among files of the product's names removes nothing.
TEST(Uninstall, ARemovalCutShortAfterTheMainProgramIsFinished) {
  InstallSilently();
  const std::string dest = Dest();
  const std::string other = "C:\\Lookalike\\";
  ASSERT_TRUE(MakeFolders(other + "language\\"));
  ASSERT_TRUE(::CopyFileA((dest + "uninstall.exe").c_str(), (other + "uninstall.exe").c_str(), TRUE));
  ASSERT_TRUE(WriteBytes(other + "language\\english.lng", "mine"));
  ASSERT_TRUE(WriteBytes(other + "syac.3bs", "mine"));
  {
    Uninstaller copied("\"" + other + "uninstall.exe\" /S", other);
    ASSERT_TRUE(copied.Started());
    ASSERT_TRUE(copied.Ended());
    EXPECT_EQ(copied.ExitCode(), static_cast<DWORD>(kExitFolderRefused));
  }
  EXPECT_EQ(ReadBytes(other + "syac.3bs"), "mine");
  EXPECT_EQ(ReadBytes(other + "language\\english.lng"), "mine");
  EXPECT_TRUE(PathExists(other + "uninstall.exe"));
  EXPECT_TRUE(PathExists(dest + "Sylv.exe"));

  // Cut short after the main program: all but the uninstaller gone.
  for (const std::string& name : FolderEntries(dest + "language\\"))
    ASSERT_TRUE(::DeleteFileA((dest + "language\\" + name).c_str())) << name;
  ASSERT_TRUE(::RemoveDirectoryA((dest + "language").c_str()));
  for (const std::string& name : FolderEntries(dest)) {
    if (name == "uninstall.exe") continue;
    ASSERT_TRUE(::DeleteFileA((dest + name).c_str())) << name;
  }
  Uninstaller again(UninstallString() + " /S");
  ASSERT_TRUE(again.Started());
  ASSERT_TRUE(again.Ended());
  EXPECT_EQ(again.ExitCode(), 0u);
  EXPECT_FALSE(PathExists(dest));
  EXPECT_EQ(UninstallString(), "");  // the entry named it
}

// In a product folder that others may write, an uninstaller that another
// program holds is not left to the deletion at the next start (which follows
// the path as it is then): it stays, the log says so, and the run ends with
// 4. Let go, the next run removes it.
TEST(Uninstall, AHeldUninstallerInAFolderOpenToOthersStays) {
  InstallSilently();
  const std::string dest = Dest();
  ASSERT_TRUE(SetDacl(FolderWithoutBackslash(dest), "D:P(A;OICI;FA;;;WD)"));
  ASSERT_TRUE(MakeFolders("C:\\logs\\"));
  const std::string log = "C:\\logs\\uninstall.log";
  {
    const win::UniqueFile held(::CreateFileA((dest + "uninstall.exe").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);
    Uninstaller first(UninstallString() + " /S /LOG=" + log);
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(first.Ended());
    EXPECT_EQ(first.ExitCode(), static_cast<DWORD>(kExitIncomplete));
  }
  EXPECT_EQ(FolderEntries(dest), std::vector<std::string>{"uninstall.exe"});
  for (const std::wstring& pending : PendingDeletions())
    EXPECT_EQ(pending.find(L"Sylv"), std::wstring::npos);
  const std::string text = ReadBytes(log);
  EXPECT_NE(text.find("failed: " + dest + "uninstall.exe (delete file: system error 32; the folder is open to "
                                          "other users, so it is not left to the restart)\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("result: 4 (incomplete)"), std::string::npos) << text;

  Uninstaller again("\"" + dest + "uninstall.exe\" /S");
  ASSERT_TRUE(again.Started());
  ASSERT_TRUE(again.Ended());
  EXPECT_EQ(again.ExitCode(), 0u);
  EXPECT_FALSE(PathExists(dest));
}

// The setup and the uninstaller run one at a time: while a setup shows its
// wizard, the uninstaller says so and ends with 5, and an unattended removal
// (which once removed the modules under the setup's feet) ends with 5 having
// removed nothing; while the uninstaller asks its question, a setup says the
// uninstaller is running.
TEST(Uninstall, SetupAndUninstallerRunOneAtATime) {
  Install();
  const std::string dest = Dest();
  const Picture installed = TakePicture();
  {
    SetupDriver setup;
    ASSERT_TRUE(setup.Start(std::string(), false));
    ASSERT_NE(setup.WaitWizard(), nullptr);
    Uninstaller asked;
    ASSERT_TRUE(asked.Started());
    asked.ExpectBox("Sylv", "Sylv setup is already running.", IDOK);
    ASSERT_TRUE(asked.Ended());
    EXPECT_EQ(asked.ExitCode(), static_cast<DWORD>(kExitAlreadyRunning));

    const std::string log = "C:\\removal.log";
    Uninstaller silent(UninstallString() + " /S /LOG=" + log);
    ASSERT_TRUE(silent.Started());
    ASSERT_TRUE(silent.Ended());
    EXPECT_EQ(silent.ExitCode(), static_cast<DWORD>(kExitAlreadyRunning));
    const std::string text = ReadBytes(log);
    EXPECT_NE(text.find("message: Sylv setup is already running. [OK, unattended]\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("result: 5 (another setup is running)\r\n"), std::string::npos) << text;
    ASSERT_TRUE(::DeleteFileA(log.c_str()));
    EXPECT_TRUE(setup.WizardOpen());
    setup.PostClick("CancelBitBtn");
    ASSERT_TRUE(setup.WaitExit());
  }
  EXPECT_EQ(Lines(Minus(installed, TakePicture())), "");

  Uninstaller uninstaller;
  ShownBox question;
  ASSERT_TRUE(uninstaller.WaitBox(question));
  EXPECT_EQ(question.text, kQuestionEn);
  SetupDriver setup;
  ASSERT_TRUE(setup.Start(std::string(), false));
  setup.ExpectBox("Sylv", "Sylv uninstaller is already running.", IDOK);
  ASSERT_TRUE(setup.WaitExit());
  EXPECT_EQ(setup.ExitCode(), static_cast<DWORD>(kExitAlreadyRunning));
  uninstaller.Answer(question, IDNO);
  ASSERT_TRUE(uninstaller.Ended());
  EXPECT_TRUE(PathExists(dest + "Sylv.exe"));
}

// Copied to a drive's root or into the Windows folder, with a main program
// beside it, the uninstaller refuses and removes nothing.
TEST(Uninstall, CopiesInTheDriveRootAndTheWindowsFolderRefuse) {
  Install();
  const std::string dest = Dest();
  const std::string uninstaller = ReadBytes(dest + "uninstall.exe");
  const std::string program = ReadBytes(dest + "sylv.exe");
  ASSERT_FALSE(uninstaller.empty());
  struct Place {
    std::string folder, text;
  };
  const Place places[] = {
      {"C:\\", "The uninstaller is in the root folder of a drive, C:\\.\r\nNothing has been removed."},
      {ShellFolder(CSIDL_WINDOWS),
       "The uninstaller is in a folder of the system, " + ShellFolder(CSIDL_WINDOWS) + ".\r\nNothing has been removed."},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.folder);
    ASSERT_TRUE(WriteBytes(place.folder + "uninstall.exe", uninstaller));
    ASSERT_TRUE(WriteBytes(place.folder + "Sylv.exe", program));
    const Picture before = TakePicture();
    Uninstaller copy("\"" + place.folder + "uninstall.exe\"", place.folder);
    ASSERT_TRUE(copy.Started());
    copy.ExpectBox("Sylv", place.text, IDOK);
    ASSERT_TRUE(copy.Ended());
    const Picture after = TakePicture();
    EXPECT_EQ(Lines(Minus(after, before)), "");
    EXPECT_EQ(Lines(Minus(before, after)), "");
    ::DeleteFileW(Wide(place.folder + "uninstall.exe").c_str());
    ::DeleteFileW(Wide(place.folder + "Sylv.exe").c_str());
  }
}


// ---------------------------------------------------------------- a release's check

// The files the build put into the setup, by list entry ("sylv.exe"), as
// Windows paths: read from the build's resource script, one line a file:
//   NAME "TYPE" MOVEABLE PURE "/unix/path"
std::map<std::string, std::string> PayloadSources() {
  std::map<std::string, std::string> sources;
  const std::string script = ReadBytes(BuildPath("resources/payload/payload.rc"));
  size_t at = 0;
  while (at < script.size()) {
    size_t end = script.find('\n', at);
    if (end == std::string::npos) end = script.size();
    const std::string line = script.substr(at, end - at);
    at = end + 1;
    const size_t name = line.find(" \""), type = line.find('"', name + 2);
    const size_t path = line.find('"', type + 1), pathEnd = line.rfind('"');
    if (name == std::string::npos || type == std::string::npos || path == std::string::npos || pathEnd <= path)
      continue;
    // The table of the payload's digests is carried beside it, not installed.
    if (line.substr(0, name) == kDigestResourceName &&
        line.substr(name + 2, type - name - 2) == kDigestResourceType)
      continue;
    std::string entry = line.substr(0, name) + "." + line.substr(name + 2, type - name - 2);
    std::transform(entry.begin(), entry.end(), entry.begin(), 
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    sources[entry] = UnixToWindows(line.substr(path + 1, pathEnd - path - 1));
  }
  return sources;
}

// Every file under `folder` (UTF-8 paths relative to it), sorted.
std::vector<std::string> FilesBelow(const std::string& folder) {
  Picture picture;
  PictureFiles(Wide(folder), picture);
  std::vector<std::string> files;
  for (const std::string& line : picture)
    if (line.back() != '\\') files.push_back(line.substr(5 + folder.size()));
  return files;
}

void ExpectShortcut(const std::string& file, const std::string& target, const std::string& folder) {
  LinkInfo link;
  ASSERT_TRUE(ReadLink(file, link)) << file;
  EXPECT_EQ(link.path, target) << file;
  EXPECT_EQ(link.workingFolder, folder) << file;
}

// What a release is checked by before it is published: tools/release.sh
// runs this scenario on the setup it is about to publish (SYLV_SETUP_EXE),
// with the build it came from (SYLV_BUILD_DIR). An unattended installation
// into a folder with blanks; each of the files byte for byte the file the
// build put in, so that a setup changed after the build fails here, though
// it would install what it carries; the uninstall entry and the shortcuts
// read back; an unattended removal, and after Windows' restart nothing is
// left of either.
TEST(Uninstall, ReleaseInstallsAndRemovesUnattended) {
  ASSERT_TRUE(MakeFolders(kStartFolder));
  const Picture before = TakePicture();
  const std::string dest = ShellFolder(CSIDL_PROGRAM_FILES) + "Sylv Nature Sounds\\";
  const std::string day = Today();
  {
    SetupDriver setup;
    ASSERT_TRUE(setup.StartWithArguments("/S /D=" + dest.substr(0, dest.size() - 1)));
    ASSERT_TRUE(setup.WaitExit(300000));
    ASSERT_EQ(setup.ExitCode(), 0u) << "the setup exited " << setup.ExitCode() << " ("
                                    << ExitCodeMeaning(static_cast<int>(setup.ExitCode())) << ")";
    EXPECT_TRUE(setup.WindowsSeen().empty());
  }

  const std::map<std::string, std::string> sources = PayloadSources();
  ASSERT_EQ(sources.size(), kPayloadFileCount);
  std::vector<std::string> expectedFiles;
  for (const PayloadFile& f : kPayloadCatalogue) {
    const auto source = sources.find(f.entry);
    ASSERT_NE(source, sources.end()) << f.entry;
    EXPECT_TRUE(ReadBytes(dest + f.target) == ReadBytes(source->second))
        << dest + f.target << " is not the file the build put in, " << source->second;
    expectedFiles.push_back(f.target);
  }
  std::sort(expectedFiles.begin(), expectedFiles.end());
  EXPECT_EQ(FilesBelow(dest), expectedFiles);

  ExpectUninstallEntry(dest, "Sylv", kPublisherLatin, day);

  const std::string menu = ShellFolder(CSIDL_COMMON_PROGRAMS) + "Sylv\\";
  EXPECT_EQ(FolderEntries(menu), (std::vector<std::string>{"Sylv.lnk", "Uninstall the program.lnk"}));
  ExpectShortcut(menu + "Sylv.lnk", dest + "Sylv.exe", dest);
  ExpectShortcut(menu + "Uninstall the program.lnk", dest + "uninstall.exe", dest);
  ExpectShortcut(ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + "Sylv.lnk", dest + "Sylv.exe", dest);

  Uninstaller uninstaller(UninstallString() + " /S", dest);
  ASSERT_TRUE(uninstaller.Started());
  ASSERT_TRUE(uninstaller.Ended());
  EXPECT_EQ(uninstaller.ExitCode(), 0u);
  EXPECT_FALSE(PathExists(dest));
  RestartWindows();
  const Picture after = TakePicture();
  EXPECT_EQ(Lines(Minus(after, before)), "");
  EXPECT_EQ(Lines(Minus(before, after)), "");
}

}  // namespace
}  // namespace sylv
