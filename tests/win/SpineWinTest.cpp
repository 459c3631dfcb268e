// The run's platform services on Wine: the settings key, the single-instance
// probe and the quit request, and the real setup .exe's preparation.
#include <gtest/gtest.h>

#include "platform/win32/DllSearch.h"
#include "platform/win32/Win32Files.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/win32/Win32Files.h"
#include "setup/SetupRun.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/Win32System.h"
#include "tests/win/WinTestSupport.h"
#include "tests/win/WindowsDlls.h"

namespace sylv {
namespace {

using namespace wintest;

// Whether the mapping existed; the probe itself must succeed.
bool Existed(win::Win32System& system) {
  bool existed = true;
  EXPECT_TRUE(system.MappingExisted("sylv_memfile", 64, existed));
  return existed;
}

TEST(Probe, SeesTheRunningProgramWhichQuitsOnRequest) {
  win::Win32System system;
  EXPECT_FALSE(Existed(system));

  Process program;
  ASSERT_TRUE(program.Start("\"" + BuildPath("resources/standins/sylv.exe") + "\""));
  ASSERT_NE(WaitForTopWindow("TSylvMainForm", program.Id(), 10000), nullptr);
  EXPECT_TRUE(Existed(system));

  EXPECT_TRUE(system.PostQuitToWindow("TSylvMainForm"));
  EXPECT_TRUE(program.Wait(5000));
  EXPECT_EQ(program.ExitCode(), 0u);
  EXPECT_FALSE(Existed(system));
  EXPECT_EQ(system.PostQuitToWindow("TSylvMainForm").code(), kErrorNotFound);
}

TEST(SettingsKey, DefaultProfileWithRightsAndOwnKeyWithout) {
  RealPlatform real;
  auto& setup = real.setup;
  auto& registry = real.registry;
  setup.st.ProductName = "Sylv";

  OpenSettingsKey(setup);
  registry.WriteString("Probe", "default");
  setup.st.HasInstallRights = false;
  OpenSettingsKey(setup);
  registry.WriteString("Probe", "own");
  registry.CloseKey();

  auto read = [](HKEY root, const char* path) {
    char buffer[64] = {};
    DWORD size = sizeof buffer;
    HKEY key;
    if (::RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::string("-");
    ::RegQueryValueExA(key, "Probe", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    ::RegCloseKey(key);
    return std::string(buffer);
  };
  EXPECT_EQ(read(HKEY_USERS, ".DEFAULT\\Software\\Orvel\\Sylv"), "default");
  EXPECT_EQ(read(HKEY_CURRENT_USER, "Software\\Orvel\\Sylv"), "own");
}

// The .exe asks for administrator rights and the version 6 common controls,
// carries its own version, and needs no DLL beyond Windows' own.
TEST(SetupExe, ManifestVersionAndImports) {
  const std::string exe = BuildPath("setup/sylvsetup.exe");
  HMODULE module = ::LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  ASSERT_NE(found, nullptr);
  const std::string manifest(static_cast<const char*>(::LockResource(::LoadResource(module, found))),
                             ::SizeofResource(module, found));
  ::FreeLibrary(module);
  EXPECT_NE(manifest.find("level=\"requireAdministrator\""), std::string::npos);
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
            std::string::npos);

  DWORD ignored = 0;
  std::vector<char> version(::GetFileVersionInfoSizeA(exe.c_str(), &ignored));
  ASSERT_FALSE(version.empty());
  ASSERT_TRUE(::GetFileVersionInfoA(exe.c_str(), 0, static_cast<DWORD>(version.size()), version.data()));
  auto text = [&](const char* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::string query = std::string("\\StringFileInfo\\040904e4\\") + name;
    return ::VerQueryValueA(version.data(), query.c_str(), &value, &length) && value
               ? std::string(static_cast<const char*>(value))
               : std::string();
  };
  EXPECT_EQ(text("ProductName"), "Sylv");
  EXPECT_EQ(text("ProductVersion"), "2.6.9a.119");
  EXPECT_EQ(text("FileVersion"), "2.6.9a.119");

  // Imports: only system DLLs (no C++ runtime DLL beside the .exe).
  HMODULE image = ::LoadLibraryExA(exe.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_NE(image, nullptr);
  auto* base = reinterpret_cast<const BYTE*>(image);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  // The headers of this build's own kind: PE32 in the 32-bit build, PE32+ in the 64-bit one.
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
#ifdef _WIN64
  EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
#else
  EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
#endif
  EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  std::vector<std::string> dlls;
  for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
    std::string name(reinterpret_cast<const char*>(base + d->Name));
    for (char& ch : name) ch = static_cast<char>(::tolower(static_cast<unsigned char>(ch)));
    dlls.push_back(name);
  }
  ::FreeLibrary(image);
  // The DLLs of windows-dlls.txt only (the side-by-side common controls
  // among them: the setup's manifest binds them): no DLL that would first be
  // looked for beside the setup.
  std::vector<std::string> system;
  for (const wintest::AllowedDll& dll : wintest::kWindowsDlls) system.push_back(dll.name);
  ASSERT_FALSE(dlls.empty());
  for (const std::string& dll : dlls)
    EXPECT_NE(std::find(system.begin(), system.end(), dll), system.end()) << dll;
}

// A DLL beside the program is never what the program's own loading of a
// system DLL finds: LoadSystemLibrary looks in the system folder only, and
// once RestrictDllSearch has run, no plain load finds it either.
TEST(DllSearch, ADllBesideTheProgramIsNotLoaded) {
  const std::string mark = "C:\\planted-planted.dll.txt";
  ::DeleteFileA(mark.c_str());
  EXPECT_EQ(win::LoadSystemLibrary("planted.dll"), nullptr);
  EXPECT_FALSE(win::Win32Files().FileExists(mark));
  HMODULE version = win::LoadSystemLibrary("version.dll");
  ASSERT_NE(version, nullptr);
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(version, path, MAX_PATH);
  char system[MAX_PATH] = {};
  ::GetSystemDirectoryA(system, MAX_PATH);
  EXPECT_EQ(::_strnicmp(path, system, ::lstrlenA(system)), 0) << path;

  win::RestrictDllSearch();
  EXPECT_EQ(::LoadLibraryA("planted.dll"), nullptr);
  EXPECT_FALSE(win::Win32Files().FileExists(mark));
}

}  // namespace
}  // namespace sylv
