// Folders, rights, an earlier installation and the settings carry-over on
// Wine's real registry.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "system/SystemFolders.h"
#include "system/UserSettings.h"
#include "tests/win/WinTestSupport.h"

namespace sylv {
namespace {

using namespace wintest;

// The product's uninstall entry, as the programs name it.
const std::string kUninstallEntryPath = std::string(kUninstallKeyPath) + kProductName;
// Safe to keep as a pointer because kUninstallEntryPath is a namespace-scope string that lives
// until the program ends and is initialised just before this line.
const char* const kUninstallEntry = kUninstallEntryPath.c_str();

// The names ReadSystemFolders derives folders from; LocalProgName, being non-Latin, is what
// ShellFoldersOfTheRealRegistry expects as OldStartMenuFolders[2].
void FillIdentity(sylv::Setup& setup) {
  setup.st.ProductName = "Sylv";
  setup.st.ProgNameEn = "Sylv";
  setup.st.LocalProgName = "Сильв";
}

// Gives the trailing backslash the setup's own folders carry; on failure "?" equals no real
// folder, so the comparison fails.
std::string ShellFolder(int csidl) {
  char path[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return "?";
  return std::string(path) + "\\";
}

// The ASSERTs only return from this helper, not from the calling test, but the failure is still
// recorded; UniqueKey closes the key on every path.
void SetValue(HKEY root, const char* path, const char* name, DWORD type, const void* data, DWORD size) {
  win::UniqueKey key;
  ASSERT_EQ(::RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(::RegSetValueExA(key.get(), name, 0, type, static_cast<const BYTE*>(data), size),
            ERROR_SUCCESS);
}

// The size counts the terminating NUL, as RegSetValueExA expects for string types; `type` lets
// REG_EXPAND_SZ values share the helper.
void SetText(HKEY root, const char* path, const char* name, const std::string& text, DWORD type = REG_SZ) {
  SetValue(root, path, name, type, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

// Each block uses a fresh RealPlatform, so each run reads the registry anew: no entry gives
// Program Files plus "Sylv\", a text UninstallString gives its folder, and a DWORD one falls back
// to the default.
TEST(ReadSystemFolders, DestinationFromProgramFilesThenFromAnEarlierEntry) {
  const std::string programFiles = ShellFolder(CSIDL_PROGRAM_FILES);
  {
    RealPlatform real;
    FillIdentity(real.setup);
    ASSERT_TRUE(ReadSystemFolders(real.setup));
    EXPECT_TRUE(real.setup.st.HasInstallRights);
    EXPECT_EQ(real.setup.st.DestFolder, programFiles + "Sylv\\");
  }
  SetText(HKEY_LOCAL_MACHINE, kUninstallEntry, "UninstallString", "D:\\Apps\\Sylv\\uninstall.exe");
  {
    RealPlatform real;
    FillIdentity(real.setup);
    ASSERT_TRUE(ReadSystemFolders(real.setup));
    EXPECT_EQ(real.setup.st.DestFolder, "D:\\Apps\\Sylv\\");
  }
  const DWORD number = 7;
  // A value of the wrong type must be ignored, not shown as an error, and no key may be left open.
  SetValue(HKEY_LOCAL_MACHINE, kUninstallEntry, "UninstallString", REG_DWORD, &number, sizeof number);
  {
    RealPlatform real;
    FillIdentity(real.setup);
    ASSERT_TRUE(ReadSystemFolders(real.setup));
    EXPECT_EQ(real.setup.st.DestFolder, programFiles + "Sylv\\");
    EXPECT_TRUE(real.boxes.shown.empty());
    EXPECT_FALSE(real.registry.HasOpenKey());
  }
  ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, kUninstallEntry);
}

TEST(ReadSystemFolders, ShellFoldersOfTheRealRegistry) {
  RealPlatform real;
  auto& st = real.setup.st;
  FillIdentity(real.setup);
  ASSERT_TRUE(ReadSystemFolders(real.setup));
  EXPECT_EQ(st.CommonDesktopDir, ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY));
  EXPECT_EQ(st.CommonProgramsDir, ShellFolder(CSIDL_COMMON_PROGRAMS));
  EXPECT_EQ(st.ProgramsDir, ShellFolder(CSIDL_PROGRAMS));
  EXPECT_EQ(st.DesktopDir, ShellFolder(CSIDL_DESKTOPDIRECTORY));
  EXPECT_EQ(st.StartupDir, ShellFolder(CSIDL_STARTUP));
  EXPECT_EQ(st.StartMenuFolder, ShellFolder(CSIDL_COMMON_PROGRAMS) + "Sylv\\");
  EXPECT_EQ(st.OldStartMenuFolders[2], ShellFolder(CSIDL_COMMON_PROGRAMS) + "Сильв\\");
  EXPECT_TRUE(real.boxes.shown.empty());
}

struct ReadBack {
  bool found = false;
  DWORD type = 0;
  std::string data;
};

// Two calls: the first, with no buffer, gets the size, and the second reads into it; found stays
// false when the key, the value or either call is missing or fails.
ReadBack QueryValue(HKEY root, const char* path, const char* name) {
  ReadBack r;
  win::UniqueKey key;
  if (::RegOpenKeyExA(root, path, 0, KEY_READ, key.put()) != ERROR_SUCCESS) return r;
  DWORD size = 0;
  if (::RegQueryValueExA(key.get(), name, nullptr, &r.type, nullptr, &size) != ERROR_SUCCESS) return r;
  r.data.resize(size);
  // A zero-length value leaves data empty, where &r.data[0] must not be taken, so a null buffer is
  // passed instead.
  if (::RegQueryValueExA(key.get(), name, nullptr, &r.type,
                         reinterpret_cast<BYTE*>(r.data.empty() ? nullptr : &r.data[0]), &size) != ERROR_SUCCESS)
    return r;
  // Trims to the size the second call reports, in case the value shrank between the calls.
  r.data.resize(size);
  r.found = true;
  return r;
}

// With install rights, CopyUserSettings must copy HKCU's settings into .DEFAULT and close every
// key it opened.
TEST(CopyUserSettings, CarriesTheTypesOverOnTheRealRegistry) {
  const char own[] = "Software\\Orvel\\Sylv";
  SetText(HKEY_CURRENT_USER, own, "Scene", "Лес");
  SetText(HKEY_CURRENT_USER, own, "Folder", "%APPDATA%\\Sylv", REG_EXPAND_SZ);
  // Stored little-endian, this value arrives as the bytes F9 FF FF FF listed below.
  const DWORD level = 0xFFFFFFF9;
  SetValue(HKEY_CURRENT_USER, own, "BrookLevel", REG_DWORD, &level, sizeof level);
  const BYTE bytes[] = {1, 0, 255, 7};
  SetValue(HKEY_CURRENT_USER, own, "Curve", REG_BINARY, bytes, sizeof bytes);
  SetValue(HKEY_CURRENT_USER, own, "Empty", REG_BINARY, nullptr, 0);
  // sizeof includes the literal's own NUL, so the data is "a\0b\0\0", five bytes ending in the
  // double NUL REG_MULTI_SZ needs.
  const char lines[] = "a\0b\0";
  SetValue(HKEY_CURRENT_USER, own, "Lines", REG_MULTI_SZ, lines, sizeof lines);

  RealPlatform real;
  real.setup.st.ProductName = "Sylv";
  real.setup.st.HasInstallRights = true;
  EXPECT_TRUE(CopyUserSettings(real.setup));
  EXPECT_FALSE(real.registry.HasOpenKey());

  const char target[] = ".DEFAULT\\Software\\Orvel\\Sylv";
  struct Expected {
    const char* name;
    DWORD type;
    std::string data;
  };
  // REG_EXPAND_SZ arrives as REG_SZ with its text unexpanded, and the empty binary value is still
  // copied.
  const Expected expected[] = {
      {"Scene", REG_SZ, std::string("Лес", 3) + '\0'},
      {"Folder", REG_SZ, std::string("%APPDATA%\\Sylv") + '\0'},
      {"BrookLevel", REG_DWORD, std::string("\xF9\xFF\xFF\xFF", 4)},
      {"Curve", REG_BINARY, std::string("\x01\x00\xFF\x07", 4)},
      {"Empty", REG_BINARY, ""},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    const ReadBack r = QueryValue(HKEY_USERS, target, e.name);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.type, e.type);
    EXPECT_EQ(r.data, e.data);
  }
  // A REG_MULTI_SZ value is not carried over.
  EXPECT_FALSE(QueryValue(HKEY_USERS, target, "Lines").found);
}

}  // namespace
}  // namespace sylv
