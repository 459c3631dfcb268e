// The module reader: lines, key lines, values, numbers, insertions.
#include <gtest/gtest.h>

#include <cstdint>

#include "lang/ModuleText.h"

namespace sylv {
namespace {

// One row of the key-line table: the module's bytes, the key looked up, whether its key line
// should be found and the value expected, with its lines joined by CR LF.
struct LineCase {
  const char* what;
  std::string bytes;
  const char* key;
  bool found;
  std::string value;  // whole value, "" when the entry has no value
};

// The rows pin the reader's rules: a key line starts with "[" in the first column and its
// bracketed text must equal the key, with only ASCII letters folded. LF alone also ends a line, a
// lone CR is dropped and Ctrl-Z ends the file. A first value line of blanks is kept, an empty one
// gives an empty value, and after it an empty, blank-only or control-only line ends the value.
TEST(ModuleText, LineAndKeyRules) {
  const LineCase cases[] = {
      {"plain", "title\r\n[LangVer]\r\n2700\r\n", "langver", true, "2700"},
      {"upper-case key line", "[LANGVER]\r\n1\r\n", "langver", true, "1"},
      {"key looked up in capitals", "[langver]\r\n1\r\n", "LangVer", true, "1"},
      {"text after the bracket", "[LangVer] the version\r\n1\r\n", "langver", true, "1"},
      {"blanks after the bracket", "[LangVer]  \t\r\n1\r\n", "langver", true, "1"},
      {"indented key line", " [LangVer]\r\n1\r\n", "langver", false, ""},
      {"blank inside brackets", "[ LangVer]\r\n1\r\n", "langver", false, ""},
      {"prefix of a longer key", "[LangVersion]\r\n1\r\n", "langver", false, ""},
      {"LF only", "[a]\n1\n2\n\n3\n", "a", true, "1\r\n2"},
      {"lone CR left out", "[a]\r\nx\ry\r\nz\r\r\n", "a", true, "xy\r\nz"},
      {"lone CR inside the key line", "[a\r]\r\nv\r\n", "a", true, "v"},
      {"Ctrl-Z ends the file", "[a]\r\nv\r\nw\x1A\r\nmore\r\n", "a", true, "v\r\nw"},
      {"nothing after Ctrl-Z is read", "[a]\r\nv\r\n\x1A[b]\r\nw\r\n", "b", false, ""},
      {"Ctrl-Z inside a value line", "[a]\r\nab\x1A" "cd\r\n", "a", true, "ab"},
      {"blank-only line ends the value", "[a]\r\na\r\n   \r\nb\r\n", "a", true, "a"},
      {"control-only line ends it", "[a]\r\na\r\n\t\x01 \r\nb\r\n", "a", true, "a"},
      {"end of file ends it", "[a]\r\na\r\nb", "a", true, "a\r\nb"},
      {"key on the last line", "x\r\n[a]", "a", true, ""},
      {"key on the last line with its line end", "x\r\n[a]\r\n", "a", true, ""},
      {"empty first value line", "[a]\r\n\r\nb\r\n", "a", true, ""},
      {"blanks kept", "[a]\r\n  v  \r\n w \r\n", "a", true, "  v  \r\n w "},
      {"first line of blanks is a value", "[a]\r\n   \r\nb\r\n", "a", true, "   \r\nb"},
      {"value line starting with [", "[a]\r\n[b]\r\nx\r\n", "a", true, "[b]\r\nx"},
      {"value line naming another key", "[a]\r\n[b]\r\nx\r\n", "b", true, "x"},
      {"first key line counts", "[a]\r\n1\r\n\r\n[A]\r\n2\r\n", "a", true, "1"},
      {"Cyrillic bytes compare exactly", "[ключ]\r\nv\r\n", "ключ", true, "v"},
      {"Cyrillic never folds", "[КЛЮЧ]\r\nv\r\n", "ключ", false, ""},
      {"Latin k is not Cyrillic к", "[ключ]\r\nv\r\n", "kлюч", false, ""},
      {"empty file", "", "a", false, ""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each lookup is checked three ways: the found flag, the whole value, and the first line both
    // as FirstValueLine returns it and as the head of the expected value.
    const ModuleValue v = FindModuleValue(c.bytes, c.key);
    EXPECT_EQ(v.keyFound, c.found);
    EXPECT_EQ(ValueText(v, false), c.value);
    EXPECT_EQ(FirstValueLine(c.bytes, c.key), v.first);
    if (!c.value.empty()) {
      // For "1\r\n2" the first line is "1"; with no CR LF, find gives npos and substr keeps the
      // whole value.
      EXPECT_EQ(v.first, c.value.substr(0, c.value.find("\r\n")));
    }
  }
}

TEST(ModuleText, ValueTextWithAndWithoutTheFirstLine) {
  const std::string bytes = "[a]\r\nA\r\nB\r\nC\r\n\r\n[one]\r\nA\r\n";
  const ModuleValue a = FindModuleValue(bytes, "a");
  EXPECT_EQ(a.first, "A");
  EXPECT_EQ(ValueText(a, false), "A\r\nB\r\nC");
  // Passing true leaves out the first value line and keeps the rest joined as before, and a
  // one-line value then gives an empty text.
  EXPECT_EQ(ValueText(a, true), "B\r\nC");
  EXPECT_EQ(ValueText(FindModuleValue(bytes, "one"), true), "");
  EXPECT_EQ(a.keyLine, 1u);
  EXPECT_EQ(FindModuleValue(bytes, "one").keyLine, 6u);
}

TEST(ModuleText, LineNumbersCountLineEndsOnly) {
  // CR LF and LF each end a line, the lone CR in "b\rc" is dropped so it reads "bc", and the
  // unended last line "d" still counts, so three lines are read.
  ModuleLineReader reader("a\r\nb\rc\nd");
  std::string line;
  std::vector<std::string> lines;
  while (reader.Next(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "bc", "d"}));
  EXPECT_EQ(reader.LineNumber(), 3u);
}

// Numbers are decimal, or hex after "$", "0x" or "0X", with an optional sign before the prefix.
// Spaces may lead but tabs and trailing blanks may not, and the result must fit in int32, so
// "-$80000000" passes while "$80000000" does not.
TEST(ModuleText, Numbers) {
  struct Case {
    const char* text;
    bool valid;
    int32_t value;
  };
  const Case cases[] = {
      {"2700", true, 2700},
      {"  2700", true, 2700},
      {"+5", true, 5},
      {"-5", true, -5},
      {"007", true, 7},
      {"$1F", true, 31},
      {"$ff", true, 255},
      {"0x407", true, 1031},
      {"0X407", true, 1031},
      {"-$10", true, -16},
      {"-0x10", true, -16},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"$7FFFFFFF", true, INT32_MAX},
      {"-$80000000", true, INT32_MIN},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"$80000000", false, 0},
      {"99999999999999999999", false, 0},
      {"2700 ", false, 0},
      {"2700\t", false, 0},
      {"\t2700", false, 0},
      {"27O0", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"+", false, 0},
      {"$", false, 0},
      {"0x", false, 0},
      {"- 5", false, 0},
      {"+-5", false, 0},
      {"12ab", false, 0},
      {"$12g", false, 0},
      {"1.0", false, 0},
      {"1e3", false, 0},
  };
  for (const Case& c : cases) {
    // Seeded so that each rejected text is seen to leave the output unchanged.
    int32_t value = 12345;
    EXPECT_EQ(ParseLangNumber(c.text, value), c.valid) << '"' << c.text << '"';
    EXPECT_EQ(value, c.valid ? c.value : 12345) << '"' << c.text << '"';
  }
}

// Insertions chain: argument n replaces each %n in the text the earlier ones left, so "%1 %2" with
// "a%2" and "b" becomes "a%2 %2", then "ab b". The chain stops at the first marker absent from the
// text, so "%2 only" keeps its %2 and "%1 %3" stops at "a %3".
TEST(ModuleText, InsertionChain) {
  struct Case {
    const char* value;
    std::vector<std::string> args;
    const char* result;
  };
  const Case cases[] = {
      {"%2 and %1", {"x", "y"}, "y and x"},
      {"%2 only", {"x", "y"}, "%2 only"},
      {"%1 and %1", {"x"}, "x and x"},
      {"%1 %2", {"a%2", "b"}, "ab b"},
      {"%1 %3", {"a", "b", "c"}, "a %3"},
      {"%1%2%3%4", {"1", "2", "3", "4", "5"}, "1234"},
      {"%1 %2", {"%1"}, "%1 %2"},
      {"%1 and %2", {"x"}, "x and %2"},
      {"%1", {}, "%1"},
      {"100%", {"x"}, "100%"},
      {"no markers", {"x"}, "no markers"},
      {"%1", {""}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplyInsertions(c.value, c.args), c.result) << c.value;
}

TEST(ModuleText, EntryCount) {
  const std::string bytes =
      "A module\r\n"
      "[ not an entry ]\r\n"
      "[]\r\n"
      "[LangVer]\r\n"
      "2700\r\n"
      "\r\n"
      "[Quoted]\r\n"
      "[looks like a key but is a value]\r\n"
      "[Last]";
  // Three entries: "[ not an entry ]" has a blank inside the brackets, "[]" does not count, and
  // the bracketed line after [Quoted] is that entry's first value line; "[Last]" counts though
  // nothing follows it.
  EXPECT_EQ(CountModuleEntries(bytes), 3u);
  EXPECT_TRUE(IsEntryKeyLine("[x] tail"));
  EXPECT_FALSE(IsEntryKeyLine(" [x]"));
  EXPECT_FALSE(IsEntryKeyLine("[x"));
}

}  // namespace
}  // namespace sylv
