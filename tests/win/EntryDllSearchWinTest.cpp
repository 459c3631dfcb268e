// Every shipped program restricts the DLL search to the system folder as the
// first thing its WinMain does: started from a folder that holds a planted
// DLL, the program is asked, once it waits for the user (or, the
// uninstaller's copy, for the uninstaller to end), to load that DLL by its
// plain name, as a DLL of Windows loading another one would. A thread of the
// test's own in the program's process calls LoadLibraryW there: only a
// program whose search still includes its own folder loads it (and the DLL
// leaves its mark, C:\planted-planted.dll.txt).
//
// The two helpers that end at once (soundon.exe, sysrvc.exe) cannot be
// caught waiting; shipped_imports_static checks that they, with every other
// shipped program, carry the call.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <functional>

#include "tests/win/SetupDriver.h"

namespace sylv {
namespace {

using namespace wintest;

const char* const kMark = "C:\\planted-planted.dll.txt";

// Whether the process `id` has the module `name` mapped.
bool HasModule(DWORD id, const wchar_t* name) {
  win::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, id));
  if (!snapshot || snapshot.get() == INVALID_HANDLE_VALUE) return false;
  MODULEENTRY32W module{};
  module.dwSize = sizeof module;
  for (BOOL more = ::Module32FirstW(snapshot.get(), &module); more; more = ::Module32NextW(snapshot.get(), &module))
    if (::lstrcmpiW(module.szModule, name) == 0) return true;
  return false;
}

// Loads "planted.dll" by its plain name in the process `id`, from a thread
// of the test's making there; the module handle (truncated to 32 bits) the
// load answered, 0 when nothing was loaded.
DWORD LoadPlantedIn(DWORD id) {
  win::UniqueHandle process(::OpenProcess(PROCESS_ALL_ACCESS, FALSE, id));
  if (!process) {
    ADD_FAILURE() << "cannot open process " << id;
    return 0;
  }
  // LoadLibraryW at the same offset in the program's kernel32 as in ours.
  HMODULE ours = ::GetModuleHandleA("kernel32.dll");
  const auto* load = reinterpret_cast<const BYTE*>(::GetProcAddress(ours, "LoadLibraryW"));
  const BYTE* theirs = nullptr;
  win::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, id));
  MODULEENTRY32W module{};
  module.dwSize = sizeof module;
  for (BOOL more = ::Module32FirstW(snapshot.get(), &module); more; more = ::Module32NextW(snapshot.get(), &module))
    if (::lstrcmpiW(module.szModule, L"kernel32.dll") == 0) theirs = module.modBaseAddr;
  if (!theirs) {
    ADD_FAILURE() << "no kernel32 in process " << id;
    return 0;
  }
  const auto start = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<uintptr_t>(theirs + (load - reinterpret_cast<const BYTE*>(ours))));
  static const wchar_t name[] = L"planted.dll";
  void* remote = ::VirtualAllocEx(process.get(), nullptr, sizeof name, MEM_COMMIT, PAGE_READWRITE);
  if (!remote || !::WriteProcessMemory(process.get(), remote, name, sizeof name, nullptr)) {
    ADD_FAILURE() << "cannot write into process " << id;
    return 0;
  }
  win::UniqueHandle thread(::CreateRemoteThread(process.get(), nullptr, 0, start, remote, 0, nullptr));
  if (!thread || ::WaitForSingleObject(thread.get(), 20000) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "no thread in process " << id;
    return 0;
  }
  DWORD loaded = 0;
  ::GetExitCodeThread(thread.get(), &loaded);
  return loaded;
}

// The program and planted.dll in a folder of their own, as a download folder
// would hold them.
std::string PlantBeside(const std::string& program, const std::string& name) {
  const std::string folder = ScratchFolder("planted-" + name);
  EXPECT_TRUE(WriteBytes(folder + name, ReadBytes(BuildPath(program))));
  EXPECT_TRUE(WriteBytes(folder + "planted.dll", ReadBytes(BuildPath("tests/win/planted.dll"))));
  return folder;
}

struct Entry {
  const char* what;
  const char* program;  // in the build folder
  const char* name;     // its file name beside the DLL
  const char* arguments;
  // Until the program waits.
  std::function<bool(DWORD)> waiting;
};

bool HasWindow(const char* windowClass, DWORD id) { return !TopWindows(windowClass, id).empty(); }

TEST(EntryDllSearch, NoShippedProgramLoadsADllFromItsOwnFolder) {
  const Entry entries[] = {
      {"the setup, at its wizard", "setup/sylvsetup.exe", "sylvsetup.exe", "",
       [](DWORD id) { return HasWindow("TSetupForm", id); }},
      {"the uninstaller, at its refusal (no program beside it)", "uninstall/uninstall.exe", "uninstall.exe", "",
       [](DWORD id) { return HasWindow("#32770", id); }},
      {"the main program (stand-in), at its window", "resources/standins/sylv.exe", "sylv.exe", "",
       [](DWORD id) { return HasWindow("TSylvMainForm", id); }},
  };
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.what);
    ::DeleteFileA(kMark);
    const std::string folder = PlantBeside(entry.program, entry.name);
    Process program;
    ASSERT_TRUE(program.Start("\"" + folder + entry.name + "\"" + entry.arguments, folder));
    const DWORD id = program.Id();
    ASSERT_TRUE(WaitFor([&] { return entry.waiting(id); }, 60000))
        << (program.Running() ? "running" : "ended " + std::to_string(program.ExitCode()));
    EXPECT_EQ(LoadPlantedIn(id), 0u);
    EXPECT_FALSE(PathExists(kMark));
    program.Kill();
  }
}

// The uninstaller's copy, while it waits for the uninstaller to end: started
// as the uninstaller starts it, with a handle of a process that goes on.
TEST(EntryDllSearch, TheUninstallersCopyLoadsNoDllFromItsFolder) {
  ::DeleteFileA(kMark);
  const std::string folder = PlantBeside("uninstall/uninstall.exe", "sylv-uninstall.exe");
  HANDLE own = nullptr;
  ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentProcess(), ::GetCurrentProcess(), &own, SYNCHRONIZE,
                                TRUE, 0));
  win::UniqueHandle ownHandle(own);
  char command[MAX_PATH + 128];
  ::wsprintfA(command, "\"%ssylv-uninstall.exe\" /finish %lx \"C:\\nothing\\uninstall.exe\"", folder.c_str(),
              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(own)));
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(::CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &startup, &info));
  win::UniqueHandle process(info.hProcess), thread(info.hThread);
  // It waits for this process (up to a minute): time enough. It shows no
  // window to wait for, so its start is awaited as far as it can be seen
  // (the loader has mapped its imports), then a little longer for its
  // WinMain to begin; under QEMU a start takes seconds.
  ASSERT_TRUE(WaitFor([&] { return HasModule(info.dwProcessId, L"shell32.dll"); }, 60000));
  ::Sleep(3000);
  DWORD code = 0;
  ::GetExitCodeProcess(process.get(), &code);
  ASSERT_EQ(::WaitForSingleObject(process.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << code;
  EXPECT_EQ(LoadPlantedIn(info.dwProcessId), 0u);
  EXPECT_FALSE(PathExists(kMark));
  ::TerminateProcess(process.get(), 99);
  ::WaitForSingleObject(process.get(), 5000);
}

}  // namespace
}  // namespace sylv
