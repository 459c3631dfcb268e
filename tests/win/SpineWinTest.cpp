// The run's platform services on Wine: the settings key, the single-instance
// probe and the quit request, and the real setup .exe's preparation.
#include <gtest/gtest.h>

#include "install/win32/Win32Files.h"
#include "setup/SetupRun.h"
#include "system/win32/Win32Registry.h"
#include "system/win32/Win32System.h"
#include "tests/win/WinTestSupport.h"

namespace sylv {
namespace {

using namespace wintest;

TEST(Probe, SeesTheRunningProgramWhichQuitsOnRequest) {
  win::Win32System system;
  EXPECT_FALSE(system.MappingExisted("sylv_memfile", 64));

  Process program;
  ASSERT_TRUE(program.Start("\"" + BuildPath("resources/standins/sylv.exe") + "\""));
  ASSERT_NE(WaitForTopWindow("TSylvMainForm", program.Id(), 10000), nullptr);
  EXPECT_TRUE(system.MappingExisted("sylv_memfile", 64));

  EXPECT_TRUE(system.PostQuitToWindow("TSylvMainForm"));
  EXPECT_TRUE(program.Wait(5000));
  EXPECT_EQ(program.ExitCode(), 0u);
  EXPECT_FALSE(system.MappingExisted("sylv_memfile", 64));
  EXPECT_FALSE(system.PostQuitToWindow("TSylvMainForm"));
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

}  // namespace
}  // namespace sylv
