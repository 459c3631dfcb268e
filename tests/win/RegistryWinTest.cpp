// The registry accessor against Wine's real registry.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win32/Win32Registry.h"

namespace sylv {
namespace {

using win::Win32Registry;

TEST(Win32Registry, ValuesRoundTripWithTheirTypes) {
  Win32Registry reg;
  reg.SetRoot(RegRoot::CurrentUser);
  ASSERT_TRUE(reg.OpenKey("Software\\SylvTest\\Values", true));
  reg.WriteString("Text", "Сильв");
  reg.WriteInteger("Number", -5);
  reg.WriteBinary("Bytes", {1, 2, 0, 3});
  reg.WriteBinary("Empty", {});

  EXPECT_EQ(reg.ReadString("Text"), "Сильв");
  EXPECT_EQ(reg.ReadInteger("Number"), -5);
  EXPECT_EQ(reg.ReadBinary("Bytes"), (std::vector<uint8_t>{1, 2, 0, 3}));
  EXPECT_TRUE(reg.ReadBinary("Empty").empty());

  uint32_t type = 0, size = 0;
  ASSERT_TRUE(reg.GetValueInfo("Bytes", type, size));
  EXPECT_EQ(type, kRegBinary);
  EXPECT_EQ(size, 4u);
  ASSERT_TRUE(reg.GetValueInfo("Text", type, size));
  EXPECT_EQ(type, kRegSz);
  EXPECT_FALSE(reg.GetValueInfo("Missing", type, size));

  std::vector<std::string> names = reg.ValueNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Bytes", "Empty", "Number", "Text"}));

  // Wrong types raise; a missing text reads empty.
  EXPECT_THROW(reg.ReadString("Number"), RegistryError);
  EXPECT_THROW(reg.ReadInteger("Text"), RegistryError);
  EXPECT_THROW(reg.ReadInteger("Missing"), RegistryError);
  EXPECT_EQ(reg.ReadString("Missing"), "");

  EXPECT_TRUE(reg.ValueExists("Number"));
  EXPECT_TRUE(reg.DeleteValue("Number"));
  EXPECT_FALSE(reg.ValueExists("Number"));
  EXPECT_FALSE(reg.DeleteValue("Number"));
}

TEST(Win32Registry, ExpandStringReadsAsTextUnexpanded) {
  HKEY key;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\SylvTest\\Expand", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char text[] = "%WINDIR%\\x";
  ::RegSetValueExA(key, "Path", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
  ::RegCloseKey(key);
  Win32Registry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\SylvTest\\Expand", false));
  EXPECT_EQ(reg.ReadString("Path"), "%WINDIR%\\x");
}

TEST(Win32Registry, OneOpenKeyAtATimeAndNoneAfterAFailedOpen) {
  Win32Registry reg;
  reg.SetRoot(RegRoot::CurrentUser);
  ASSERT_TRUE(reg.OpenKey("Software\\SylvTest\\A", true));
  reg.WriteString("In", "a");
  ASSERT_TRUE(reg.OpenKey("Software\\SylvTest\\B", true));
  EXPECT_FALSE(reg.ValueExists("In"));

  EXPECT_FALSE(reg.OpenKey("Software\\SylvTest\\Missing", false));
  EXPECT_FALSE(reg.HasOpenKey());
  EXPECT_FALSE(reg.ValueExists("In"));
  EXPECT_EQ(reg.ReadString("In"), "");
  EXPECT_FALSE(reg.DeleteValue("In"));
  EXPECT_TRUE(reg.ValueNames().empty());
  EXPECT_THROW(reg.WriteString("In", "x"), RegistryError);
  EXPECT_THROW(reg.WriteInteger("In", 1), RegistryError);
}

TEST(Win32Registry, RootsAreTheRealHives) {
  Win32Registry reg;
  reg.SetRoot(RegRoot::Users);
  ASSERT_TRUE(reg.OpenKey(".DEFAULT\\Software\\SylvTest", true));
  reg.WriteString("Where", "default profile");
  reg.CloseKey();
  HKEY key;
  ASSERT_EQ(::RegOpenKeyExA(HKEY_USERS, ".DEFAULT\\Software\\SylvTest", 0, KEY_READ, &key), ERROR_SUCCESS);
  ::RegCloseKey(key);

  reg.SetRoot(RegRoot::LocalMachine);
  EXPECT_TRUE(reg.KeyExists("Software\\Microsoft\\Windows\\CurrentVersion"));
  EXPECT_FALSE(reg.KeyExists("Software\\SylvTest\\Nothing"));
  ASSERT_TRUE(reg.OpenKey("Software\\Microsoft\\Windows\\CurrentVersion", false));
  EXPECT_FALSE(reg.ReadString("ProgramFilesDir").empty());
}

}  // namespace
}  // namespace sylv
