// The shared rules of text and paths.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/SafePaths.h"
#include "platform/Text.h"

namespace sylv {
namespace {

// The case rules touch only the bytes 'A' to 'Z' and 'a' to 'z'; every other byte is copied and
// compared as it is.
TEST(AsciiCase, OnlyLettersAToZHaveACase) {
  // Cyrillic bytes of code page 1251 (and every byte above 0x7F) stand for themselves.
  EXPECT_EQ(LowerAscii("C:\\Program FILES\\Сильв@[]"), "c:\\program files\\Сильв@[]");
  EXPECT_TRUE(EqualIgnoringAsciiCase("C:\\SYLV\\", "c:\\sylv\\"));
  EXPECT_FALSE(EqualIgnoringAsciiCase("C:\\Сильв", "C:\\сильв"));  // not an ASCII letter
  EXPECT_FALSE(EqualIgnoringAsciiCase("C:\\Sylv", "C:\\Sylv\\"));
  // '@' (0x40) and '`' (0x60) differ by the same 0x20 as a case pair, but they are not letters, so
  // they must not match.
  EXPECT_FALSE(EqualIgnoringAsciiCase("@", "`"));  // the bytes beside 'A' and 'a'
  EXPECT_TRUE(ContainsIgnoringAsciiCase("MS Sans Serif", "sans"));
  // An empty needle is found in any text.
  EXPECT_TRUE(ContainsIgnoringAsciiCase("x", ""));
  EXPECT_FALSE(ContainsIgnoringAsciiCase("San", "sans"));
}

TEST(Joined, PartsInOrderEmptyOnesAndAllBytesKept) {
  const std::string folder = "C:\\Program Files\\Сильв\\";
  EXPECT_EQ(Joined({folder, "", "sylv", std::string(".exe")}), "C:\\Program Files\\Сильв\\sylv.exe");
  // The view has length 3 with a NUL inside, so Joined must copy by length and not stop at the
  // zero byte.
  EXPECT_EQ(Joined({std::string_view("a\0b", 3), "c"}), std::string("a\0bc", 4));
  EXPECT_EQ(Joined({}), "");
}

// Each way of taking backslashes off keeps its own meaning.
TEST(Backslashes, EachRuleItsOwnMeaning) {
  struct Case {
    std::string in, folder, key, fileSystem;
  };
  // In "C:\\Sylv\\\\", the folder form drops one trailing backslash, while the key and file-system
  // forms drop them all. A lone "\\" stays as it is for the file system.
  const Case cases[] = {
      {"C:\\Sylv\\", "C:\\Sylv", "C:\\Sylv", "C:\\Sylv"},
      {"C:\\Sylv", "C:\\Sylv", "C:\\Sylv", "C:\\Sylv"},
      {"C:\\Sylv\\\\", "C:\\Sylv\\", "C:\\Sylv", "C:\\Sylv"},
      {"\\", "", "", "\\"},
      {"\\\\", "\\", "", "\\"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderWithoutBackslash(c.in), c.folder) << c.in;
    EXPECT_EQ(RegistryKeyPath(c.in), c.key) << c.in;
    EXPECT_EQ(FileSystemPath(c.in), c.fileSystem) << c.in;
  }
}

TEST(Backslashes, EnsureTrailingBackslashAppendsOnlyWhereMissing) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:", "C:\\"}, {"C:\\Sylv\\", "C:\\Sylv\\"}, {"", ""}, {"C:\\Sylv", "C:\\Sylv\\"}};
  // `in` is a copy made on each pass, so EnsureTrailingBackslash changes it without touching the
  // table.
  for (auto [in, out] : cases) {
    EnsureTrailingBackslash(in);
    EXPECT_EQ(in, out);
  }
}

TEST(IsFullFolderPath, OnlyNamedFoldersBelowADriveOrShare) {
  for (const char* yes : {"C:\\Sylv\\", "C:\\Sylv", "d:\\a\\b\\", "\\\\server\\share\\Sylv\\"})
    EXPECT_TRUE(IsFullFolderPath(yes)) << yes;
  // Refused: drive or share roots, relative or drive-relative paths, and paths with an empty
  // component such as "\\\\" in the middle.
  for (const char* no : {"", "Sylv\\", "Сильв\\", "\\Sylv\\", "C:Sylv\\", "C:\\", "C:\\\\",
                         "C:\\Programs\\\\", "C:\\a\\\\b\\", "\\\\server\\share\\", "\\\\server\\"})
    EXPECT_FALSE(IsFullFolderPath(no)) << no;
}

}  // namespace
}  // namespace sylv
