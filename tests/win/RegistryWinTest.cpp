// The registry accessor against Wine's real registry.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win32/Win32Registry.h"

namespace sylv {
namespace {

using win::Win32Registry;

// The value's text, or "" when it cannot be read.
std::string Text(Win32Registry& reg, const std::string& name) {
  std::string value;
  reg.ReadString(name.c_str(), value);
  return value;
}

// Reads a binary value and returns it, or an empty vector when the read fails; a failed read also
// marks the current test failed, naming the value, but lets it go on.
std::vector<uint8_t> Bytes(Win32Registry& reg, const std::string& name) {
  std::vector<uint8_t> value;
  EXPECT_TRUE(reg.ReadBinary(name.c_str(), value)) << name;
  return value;
}

// Lists the names of the values under the open key; the test sorts them before comparing, so their
// order does not matter.
std::vector<std::string> Names(Win32Registry& reg) {
  std::vector<std::string> names;
  reg.ValueNames(names);
  return names;
}

// Each write goes under HKEY_CURRENT_USER and is read back with the same type; a binary value of
// no bytes reads back empty.
TEST(Win32Registry, ValuesRoundTripWithTheirTypes) {
  Win32Registry reg;
  reg.SetRoot(RegRoot::CurrentUser);
  ASSERT_TRUE(reg.OpenKey("Software\\SylvTest\\Values", true));
  EXPECT_TRUE(reg.WriteString("Text", "Сильв"));
  EXPECT_TRUE(reg.WriteInteger("Number", -5));
  EXPECT_TRUE(reg.WriteBinary("Bytes", {1, 2, 0, 3}));
  EXPECT_TRUE(reg.WriteBinary("Empty", {}));

  EXPECT_EQ(Text(reg, "Text"), "Сильв");
  int32_t number = 0;
  EXPECT_TRUE(reg.ReadInteger("Number", number));
  EXPECT_EQ(number, -5);
  EXPECT_EQ(Bytes(reg, "Bytes"), (std::vector<uint8_t>{1, 2, 0, 3}));
  EXPECT_TRUE(Bytes(reg, "Empty").empty());

  // The four bytes {1, 2, 0, 3} report a size of 4, so the zero in the middle does not cut the
  // data short.
  uint32_t type = 0, size = 0;
  ASSERT_TRUE(reg.GetValueInfo("Bytes", type, size));
  EXPECT_EQ(type, kRegBinary);
  EXPECT_EQ(size, 4u);
  ASSERT_TRUE(reg.GetValueInfo("Text", type, size));
  EXPECT_EQ(type, kRegSz);
  EXPECT_EQ(reg.GetValueInfo("Missing", type, size).code(), kErrorFileNotFound);

  std::vector<std::string> names = Names(reg);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Bytes", "Empty", "Number", "Text"}));

  // Wrong types fail with their own code and read nothing; a missing value
  // is not found and reads empty.
  std::string text = "x";
  // The text starts as "x" so the check shows that a failed read clears its output rather than
  // leaving it as it was.
  EXPECT_EQ(reg.ReadString("Number", text).code(), kErrorUnsupportedType);
  EXPECT_EQ(text, "");
  EXPECT_EQ(reg.ReadInteger("Text", number).code(), kErrorUnsupportedType);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(reg.ReadInteger("Missing", number).code(), kErrorFileNotFound);
  const Status missing = reg.ReadString("Missing", text);
  EXPECT_EQ(missing.code(), kErrorFileNotFound);
  EXPECT_STREQ(missing.operation(), "read value");
  EXPECT_EQ(text, "");

  // The Status results convert to true on success; once the value is deleted, both checking for it
  // and deleting it again report file-not-found.
  EXPECT_TRUE(reg.ValueExists("Number"));
  EXPECT_TRUE(reg.DeleteValue("Number"));
  EXPECT_EQ(reg.ValueExists("Number").code(), kErrorFileNotFound);
  EXPECT_EQ(reg.DeleteValue("Number").code(), kErrorFileNotFound);
}

// The value is written through the raw API as REG_EXPAND_SZ, and sizeof text counts the
// terminating zero.
TEST(Win32Registry, ExpandStringReadsAsTextUnexpanded) {
  HKEY key;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\SylvTest\\Expand", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char text[] = "%WINDIR%\\x";
  ::RegSetValueExA(key, "Path", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
  ::RegCloseKey(key);
  Win32Registry reg;
  // No SetRoot here: a new accessor finds the key created under HKEY_CURRENT_USER, so the
  // "%WINDIR%" in the value must come back as stored.
  ASSERT_TRUE(reg.OpenKey("Software\\SylvTest\\Expand", false));
  EXPECT_EQ(Text(reg, "Path"), "%WINDIR%\\x");
}

TEST(Win32Registry, OneOpenKeyAtATimeAndNoneAfterAFailedOpen) {
  Win32Registry reg;
  reg.SetRoot(RegRoot::CurrentUser);
  ASSERT_TRUE(reg.OpenKey("Software\\SylvTest\\A", true));
  EXPECT_TRUE(reg.WriteString("In", "a"));
  // Opening B replaces A as the open key, so the value written to A is not seen.
  ASSERT_TRUE(reg.OpenKey("Software\\SylvTest\\B", true));
  EXPECT_FALSE(reg.ValueExists("In"));

  // After a failed open no key stays open, not even B, so every read, delete and listing below
  // finds nothing.
  const Status opened = reg.OpenKey("Software\\SylvTest\\Missing", false);
  EXPECT_EQ(opened.code(), kErrorFileNotFound);
  EXPECT_STREQ(opened.operation(), "open key");
  EXPECT_FALSE(reg.HasOpenKey());
  EXPECT_FALSE(reg.ValueExists("In"));
  EXPECT_EQ(Text(reg, "In"), "");
  EXPECT_FALSE(reg.DeleteValue("In"));
  EXPECT_TRUE(Names(reg).empty());
  // Without a key a write fails with the reason the key could not be opened.
  EXPECT_EQ(reg.WriteString("In", "x").code(), kErrorFileNotFound);
  EXPECT_EQ(reg.WriteInteger("In", 1).code(), kErrorFileNotFound);
}

TEST(Win32Registry, RootsAreTheRealHives) {
  Win32Registry reg;
  // The Users root is checked against the raw HKEY_USERS hive: the key written here must open
  // through the plain API.
  reg.SetRoot(RegRoot::Users);
  ASSERT_TRUE(reg.OpenKey(".DEFAULT\\Software\\SylvTest", true));
  EXPECT_TRUE(reg.WriteString("Where", "default profile"));
  reg.CloseKey();
  HKEY key;
  ASSERT_EQ(::RegOpenKeyExA(HKEY_USERS, ".DEFAULT\\Software\\SylvTest", 0, KEY_READ, &key), ERROR_SUCCESS);
  ::RegCloseKey(key);

  reg.SetRoot(RegRoot::LocalMachine);
  EXPECT_TRUE(reg.KeyExists("Software\\Microsoft\\Windows\\CurrentVersion"));
  EXPECT_EQ(reg.KeyExists("Software\\SylvTest\\Nothing").code(), kErrorFileNotFound);
  // A system key that already exists opens without creating it; its ProgramFilesDir value shows
  // reads come from the real hive.
  ASSERT_TRUE(reg.OpenKey("Software\\Microsoft\\Windows\\CurrentVersion", false));
  EXPECT_FALSE(Text(reg, "ProgramFilesDir").empty());
}

}  // namespace
}  // namespace sylv
