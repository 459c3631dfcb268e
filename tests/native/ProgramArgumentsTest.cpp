// The arguments WinMain is handed: the command line after the program's name.
#include <gtest/gtest.h>

#include <string>

#include "platform/ProgramArguments.h"

namespace sylv {
namespace {

TEST(ProgramArguments, NameAndBlanksSkipped) {
  struct Case {
    const char* line;
    const char* arguments;
  };
  const Case cases[] = {
      {"setup.exe /S", "/S"},
      {"setup.exe", ""},
      {"", ""},
      {"setup.exe   ", ""},
      {"setup.exe \t /S /LOG=x.log", "/S /LOG=x.log"},
      {"setup.exe\t/S", "/S"},
      {"setup.exe\r\n/S", "/S"},  // control characters are blanks too
      {"setup.exe /D=C:\\My Sylv  ", "/D=C:\\My Sylv  "},  // the arguments' own blanks stay
      {"\"C:\\Program Files\\Sylv\\setup.exe\" /S", "/S"},
      {"\"C:\\Program Files\\Sylv\\setup.exe\"", ""},
      {"\"C:\\Program Files\\Sylv\\setup.exe\"/S", ""},     // the name runs on to a blank
      {"\"C:\\a b\\setup.exe\"x /S", "/S"},
      {"C:\\My\" \"Sylv\\setup.exe /S", "/S"},              // a quoted stretch inside the name
      {"C:\\My\"\"Sylv\\setup.exe /S", "/S"},
      {"\"C:\\My Sylv\\setup.exe /S", ""},                  // a quote left open: all of it is the name
      {"\"\" /S", "/S"},
      {"\"\"", ""},
      {" /S", "/S"},                                        // an empty name
      {"C:\\Загрузки\\setup.exe /D=C:\\Программы", "/D=C:\\Программы"},  // bytes above 0x7F are letters
      {"setup.exe Привет", "Привет"},
      {"setup.exe \xA0/S", "\xA0/S"},                       // 0xA0 (no-break space in 1251) is no blank
      {"a\x7F b", "b"},
      {"\"\xFF\xFF\" \"x\"", "\"x\""},
  };
  for (const Case& c : cases) {
    const std::string line = c.line;  // a copy of its own: the answer points into it
    const char* arguments = ArgumentsAfterProgramName(line.c_str());
    ASSERT_GE(arguments, line.c_str()) << line;
    ASSERT_LE(arguments, line.c_str() + line.size()) << line;
    EXPECT_STREQ(arguments, c.arguments) << line;
    EXPECT_EQ(arguments, line.c_str() + line.size() - std::string(c.arguments).size()) << line;
  }
}

TEST(ProgramArguments, NoLine) { EXPECT_EQ(ArgumentsAfterProgramName(nullptr), nullptr); }

}  // namespace
}  // namespace sylv
