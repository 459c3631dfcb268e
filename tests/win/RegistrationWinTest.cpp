// The uninstall entry, shortcuts, folder trees and the launch on Wine's real
// registry and shell, as a Russian user (ANSI code page 1251) sees them.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <cstdint>
#include <cstdio>

#include <shellapi.h>
#include <shlobj.h>
#include <wrl/client.h>

#include <cstdio>
#include <algorithm>
#include <map>

#include "lang/Language.h"
#include "platform/Text.h"
#include "state/InstallLists.h"
#include "state/Product.h"
#include "system/Registration.h"
#include "system/SystemFolders.h"
#include "tests/win/WinTestSupport.h"

namespace sylv {
namespace {

using namespace wintest;
using Microsoft::WRL::ComPtr;

// The product's uninstall entry, as the programs name it.
const std::string kUninstallEntryPath = std::string(kUninstallKeyPath) + kProductName;
const char* const kUninstallEntry = kUninstallEntryPath.c_str();

// Serves every payload resource with a few bytes of its own.
class StandInResources : public IResources {
 public:
  Status Find(const std::string& type, const std::string& name, ResourceBytes& bytes) override {
    std::string& text = served_[type + " " + name];
    text = "payload " + type + " " + name;
    bytes.data = text.data();
    bytes.size = text.size();
    return Status::Ok();
  }

 private:
  std::map<std::string, std::string> served_;  // the bytes stay where they were served
};

// The real registry, files, shell and system; stand-in payload; recorded
// boxes. COM is initialised as the program does.
struct Machine {
  win::ComApartment com;
  win::Win32Registry registry;
  win::Win32Files files;
  StandInResources resources;
  RecordedBoxes boxes;
  win::Win32Shell shell;
  win::Win32System system;
  NoProgress progress;
  NoWizard wizard;
  Platform platform{registry, files, resources, boxes, shell, system, progress, wizard};
  sylv::Setup setup{platform};

  Machine() {
    InitSetupState(setup);
    setup.st.ProductName = "Sylv";
    setup.st.ProgNameEn = "Sylv";
    setup.st.LocalProgName = "Сильв";
  }
};

bool DirectoryExists(const std::string& path) {
  const DWORD a = ::GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

void WriteFile(const std::string& path, const std::string& data) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
}

std::string Today() {
  SYSTEMTIME t{};
  ::GetLocalTime(&t);
  char text[16];
  std::snprintf(text, sizeof text, "%u%02u%02u", t.wYear, t.wMonth, t.wDay);
  return text;
}

struct LinkFields {
  std::string path, workingFolder, description, arguments, iconFile;
  int icon = -1;
  DWORD savedShowCommand = 0;
};

bool LoadLink(const std::wstring& linkFile, LinkFields& f) {
  ComPtr<IShellLinkA> link;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(link.GetAddressOf()))))
    return false;
  ComPtr<IPersistFile> file;
  if (FAILED(link.As(&file)) || FAILED(file->Load(linkFile.c_str(), STGM_READ))) return false;
  char text[INFOTIPSIZE] = {};
  link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
  f.path = text;
  text[0] = 0;
  link->GetWorkingDirectory(text, MAX_PATH);
  f.workingFolder = text;
  text[0] = 0;
  link->GetDescription(text, INFOTIPSIZE);
  f.description = text;
  text[0] = 0;
  link->GetArguments(text, INFOTIPSIZE);
  f.arguments = text;
  text[0] = 0;
  link->GetIconLocation(text, MAX_PATH, &f.icon);
  f.iconFile = text;
  // The show command as saved in the link's header (offset 0x3C): a loader
  // reads any value but 1, 3 and 7 back as SW_SHOWNORMAL.
  FILE* raw = ::_wfopen(linkFile.c_str(), L"rb");
  if (!raw) return false;
  const bool read = std::fseek(raw, 0x3C, SEEK_SET) == 0 &&
                    std::fread(&f.savedShowCommand, sizeof f.savedShowCommand, 1, raw) == 1;
  std::fclose(raw);
  return read;
}

void AddLanguageModules(const std::string& destFolder) {
  const std::string dir = destFolder + "language\\";
  ASSERT_TRUE(::CreateDirectoryA(dir.c_str(), nullptr));
  WriteFile(dir + "english.lng",
            "[LangVer]\r\n2700\r\n\r\n[LangCode]\r\n1033\r\n\r\n[ProgName]\r\nSylv\r\n\r\n"
            "[ProgDescr0]\r\nNature sounds\r\n\r\n[Uninstall]\r\nUninstall the program\r\n");
  WriteFile(dir + "russian.lng",
            "[LangVer]\r\n2700\r\n\r\n[LangCode]\r\n1049\r\n\r\n[ProgName]\r\nСильв\r\n\r\n"
            "[ProgDescr0]\r\nЗвуки природы\r\nлес, ручей, птицы\r\n\r\n"
            "[Uninstall]\r\nУдаление программы\r\n");
}

TEST(Registration, InstallProductRegistersAndLinks) {
  Machine m;
  auto& st = m.setup.st;
  ASSERT_TRUE(st.RussianUi);
  ASSERT_TRUE(ReadSystemFolders(m.setup));
  // Start-menu folders of earlier installations, with something in them.
  for (const std::string& folder : {st.ProgramsDir + "Sylv\\", st.CommonProgramsDir + "Sylv\\"}) {
    ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr)) << folder;
    WriteFile(folder + "Sylv.lnk", "old");
    WriteFile(folder + "Uninstall the program.lnk", "old");
  }
  st.DestFolder = ScratchFolder("Сильв");
  AddLanguageModules(st.DestFolder);
  ASSERT_TRUE(LoadLanguageModules(m.setup));
  st.InstallList = kMainFileList;
  ASSERT_TRUE(InstallProduct(m.setup, true));

  win::UniqueKey key;
  ASSERT_EQ(::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallEntry, 0, KEY_READ, key.put()), ERROR_SUCCESS);
  DWORD count = 0;
  ASSERT_EQ(::RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                               nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(count, 7u);
  const std::string help = std::string(kWebAddress) + "/Sylv.htm";
  const std::pair<const char*, std::string> expected[] = {
      {"DisplayName", "Сильв"},
      {"UninstallString", "C:\\sylvtest\\Сильв\\uninstall.exe"},
      {"InstallDate", Today()},
      {"Publisher", kPublisherCyrillic},
      {"URLInfoAbout", kWebAddress},
      {"HelpLink", help},
      {"URLUpdateInfo", help}};
  for (const auto& [name, text] : expected) {
    SCOPED_TRACE(name);
    char data[512] = {};
    DWORD type = 0, size = sizeof data;
    ASSERT_EQ(::RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::string(data), text);
  }

  // The old folders are gone; the product's folder bears the Russian name.
  EXPECT_FALSE(DirectoryExists(st.ProgramsDir + "Sylv"));
  EXPECT_FALSE(DirectoryExists(st.CommonProgramsDir + "Sylv"));
  EXPECT_EQ(st.StartMenuFolder, st.CommonProgramsDir + "Сильв\\");

  // The shortcuts, read back by their UTF-16 names.
  const std::wstring startMenu = L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Сильв\\";
  const std::string program = st.DestFolder + "Sylv.exe";
  const std::pair<std::wstring, std::string> links[] = {
      {startMenu + L"Сильв.lnk", program},
      {L"C:\\users\\Public\\Desktop\\Сильв.lnk", program},
      {startMenu + L"Удаление программы.lnk", st.DestFolder + "uninstall.exe"}};
  ASSERT_EQ(st.CommonDesktopDir, "C:\\users\\Public\\Desktop\\");
  for (const auto& [file, target] : links) {
    SCOPED_TRACE(target);
    LinkFields f;
    ASSERT_TRUE(LoadLink(file, f));
    EXPECT_EQ(f.path, target);
    EXPECT_EQ(f.workingFolder, st.DestFolder);
    EXPECT_EQ(f.description, "Звуки природы\r\nлес, ручей, птицы");
    EXPECT_EQ(f.arguments, "");
    EXPECT_EQ(f.iconFile, target);
    EXPECT_EQ(f.icon, 0);
    EXPECT_EQ(f.savedShowCommand, static_cast<DWORD>(SW_SHOW));
  }
  EXPECT_TRUE(m.boxes.shown.empty());
}

TEST(Registration, ShortcutReplacesAnOldOneAndNeedsItsFolder) {
  Machine m;
  const std::string dest = ScratchFolder("dest");
  const std::string links = ScratchFolder("links");
  WriteFile(dest + "Sylv.exe", "program");
  ASSERT_TRUE(m.shell.CreateShortcut(dest + "Sylv.exe", links + "Sylv.lnk", "", "old", 0));
  ASSERT_TRUE(m.shell.CreateShortcut(dest + "Sylv.exe", links + "Sylv.lnk", "", "new", 0));
  LinkFields f;
  ASSERT_TRUE(LoadLink(L"C:\\sylvtest\\links\\Sylv.lnk", f));
  EXPECT_EQ(f.description, "new");
  EXPECT_FALSE(m.shell.CreateShortcut(dest + "Sylv.exe", links + "missing\\Sylv.lnk", "", "", 0));
  EXPECT_TRUE(m.boxes.shown.empty());
}

// The autostart shortcut is deleted through its held Startup folder on the
// real file system: the other shortcut stays; a shortcut or a Startup folder
// that is not there is no failure (no box).
TEST(Registration, AutoStartShortcutGoesThroughItsHeldFolder) {
  Machine m;
  const std::string startup = ScratchFolder("startup");
  WriteFile(startup + "Sylv.lnk", "autostart");
  WriteFile(startup + "Other.lnk", "other");
  RemoveAutoStartShortcut(m.setup, startup + "Sylv.lnk");
  EXPECT_EQ(::GetFileAttributesA((startup + "Sylv.lnk").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(::GetFileAttributesA((startup + "Other.lnk").c_str()), INVALID_FILE_ATTRIBUTES);
  RemoveAutoStartShortcut(m.setup, startup + "Sylv.lnk");
  RemoveAutoStartShortcut(m.setup, startup + "missing\\Sylv.lnk");
  EXPECT_TRUE(m.boxes.shown.empty());
}

// A start-menu folder of the product in the shell's own Programs folder loses
// the product's shortcuts only: a file and a folder of the user's stay, with
// the folder; once nothing else is in it, it goes. A folder that holds
// anything is never removed.
TEST(Registration, StartMenuFolderLosesOnlyTheProductsShortcuts) {
  Machine m;
  const std::vector<std::string> roots = ShellProgramsFolders(m.setup);
  ASSERT_FALSE(roots[0].empty());
  const std::string folder = roots[0] + "Сильв\\";
  const std::string dest = ScratchFolder("dest");
  WriteFile(dest + "Sylv.exe", "program");
  ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA((folder + "Mine").c_str(), nullptr));
  WriteFile(folder + "notes.txt", "the user's");
  ASSERT_TRUE(m.shell.CreateShortcut(dest + "Sylv.exe", folder + "Сильв.lnk", "", "", 0));
  ASSERT_TRUE(m.shell.CreateShortcut(dest + "Sylv.exe", folder + "Uninstall the program.lnk", "", "", 0));
  // Known by its target alone: the product's uninstaller, and another program.
  ASSERT_TRUE(m.shell.CreateShortcut(dest + "uninstall.exe", folder + "Entfernen.lnk", "", "", 0));
  ASSERT_TRUE(m.shell.CreateShortcut("C:\\windows\\notepad.exe", folder + "Notes.lnk", "", "", 0));
  m.setup.st.DestFolder = dest;
  const ProductShortcuts names = ProductShortcutRule(m.setup);
  HeldFolders folders(m.files, dest);

  StartMenuCleanup done = ClearStartMenuFolder(m.setup, folders, folder, roots, dest, names);
  EXPECT_TRUE(done.touched);
  EXPECT_FALSE(done.removed);
  EXPECT_TRUE(done.failed.empty());
  std::sort(done.others.begin(), done.others.end());
  EXPECT_EQ(done.others, (std::vector<std::string>{folder + "Mine", folder + "Notes.lnk", folder + "notes.txt"}));
  EXPECT_EQ(::GetFileAttributesA((folder + "Entfernen.lnk").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(::GetFileAttributesA((folder + "Сильв.lnk").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(::GetFileAttributesA((folder + "Uninstall the program.lnk").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(DirectoryExists(folder + "Mine"));
  EXPECT_NE(::GetFileAttributesA((folder + "notes.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  // The adapter itself never takes a folder that holds anything.
  const Status kept = m.files.RemoveEmptyDir(folder);
  EXPECT_FALSE(kept.ok());
  EXPECT_EQ(kept.code(), static_cast<uint32_t>(ERROR_DIR_NOT_EMPTY));
  EXPECT_TRUE(DirectoryExists(folder));

  ASSERT_TRUE(::RemoveDirectoryA((folder + "Mine").c_str()));
  ASSERT_TRUE(::DeleteFileA((folder + "notes.txt").c_str()));
  ASSERT_TRUE(::DeleteFileA((folder + "Notes.lnk").c_str()));
  ASSERT_TRUE(m.shell.CreateShortcut(dest + "Sylv.exe", folder + "Sylv.lnk", "", "", 0));
  done = ClearStartMenuFolder(m.setup, folders, folder, roots, dest, names);
  EXPECT_TRUE(done.removed);
  EXPECT_FALSE(DirectoryExists(folder));

  // Not below the shell's Programs folders: never touched.
  WriteFile(dest + "Sylv.lnk", "not ours to delete");
  EXPECT_FALSE(ClearStartMenuFolder(m.setup, folders, dest, {"C:\\sylvtest\\"}, dest, names).touched);
  EXPECT_FALSE(ClearStartMenuFolder(m.setup, folders, dest, roots, "C:\\Program Files\\Sylv\\", names).touched);
  EXPECT_NE(::GetFileAttributesA((dest + "Sylv.lnk").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Registration, RunInstalledProgramStartsTheInstalledCopy) {
  Machine m;
  const std::string dest = ScratchFolder("run");
  ASSERT_TRUE(::CopyFileA(BuildPath("resources/standins/sylv.exe").c_str(), (dest + "sylv.exe").c_str(), FALSE));
  m.setup.st.DestFolder = dest;
  // Another file in its place: nothing is started.
  m.setup.st.InstalledProgram = "MZ the bytes the installation left";
  RunInstalledProgram(m.setup);
  WindowOwner none;
  EXPECT_FALSE(WaitForWindowOwner("TSylvMainForm", 2000, none));

  ASSERT_TRUE(m.setup.os.files.ReadFile(dest + "sylv.exe", m.setup.st.InstalledProgram, SIZE_MAX));
  RunInstalledProgram(m.setup);

  WindowOwner program;
  ASSERT_TRUE(WaitForWindowOwner("TSylvMainForm", 15000, program));
  {
    // Which way it was started, for the log: by the desktop's shell (its
    // parent is Explorer) or, without one, by this process itself.
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    win::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    DWORD parent = 0;
    for (BOOL more = ::Process32First(snapshot.get(), &entry); more; more = ::Process32Next(snapshot.get(), &entry))
      if (entry.th32ProcessID == ::GetProcessId(program.process.get())) parent = entry.th32ParentProcessID;
    std::string parentImage;
    for (BOOL more = ::Process32First(snapshot.get(), &entry); more; more = ::Process32Next(snapshot.get(), &entry))
      if (entry.th32ProcessID == parent) parentImage = entry.szExeFile;
    std::printf("started by %s (%s)\n", parent == ::GetCurrentProcessId() ? "this process" : "another process",
                parentImage.c_str());
    // Under Wine too the desktop's shell (explorer.exe) starts it.
    EXPECT_NE(parent, ::GetCurrentProcessId());
  }
  EXPECT_EQ(::lstrcmpiA(program.image.c_str(), (dest + "sylv.exe").c_str()), 0) << program.image;
  char current[MAX_PATH] = {};
  ::GetCurrentDirectoryA(MAX_PATH, current);
  EXPECT_EQ(::lstrcmpiA(FolderWithoutBackslash(current).c_str(), FolderWithoutBackslash(dest).c_str()), 0);

  // End the program we started.
  EXPECT_TRUE(m.system.PostQuitToWindow("TSylvMainForm"));
  EXPECT_EQ(::WaitForSingleObject(program.process.get(), 10000), WAIT_OBJECT_0);
}

}  // namespace
}  // namespace sylv
