// The setup's command line and the run log's lines and boxes.
#include <gtest/gtest.h>

#include "state/CommandLine.h"
#include "state/ExitCodes.h"
#include "state/RunLog.h"
#include "tests/fakes/Fakes.h"

namespace sylv {
namespace {

TEST(SetupCommandLine, AcceptedLines) {
  struct Case {
    const char* line;
    bool silent, noDesktop;
    const char* folder;
    const char* log;
  };
  const Case cases[] = {
      {"", false, false, "", ""},
      {"   \t ", false, false, "", ""},
      {"/S", true, false, "", ""},
      {"/s /nodesktop", true, true, "", ""},
      {"/NoDesktop", false, true, "", ""},
      {"/LOG=C:\\logs\\sylv.log", false, false, "", "C:\\logs\\sylv.log"},
      {"/log=\"C:\\my logs\\sylv.log\" /S", true, false, "", "C:\\my logs\\sylv.log"},
      {"\"/LOG=C:\\my logs\\a.log\"", false, false, "", "C:\\my logs\\a.log"},
      {"\"/S\" \"/NODESKTOP\"", true, true, "", ""},
      // /D= without quotes takes the rest of the line, blanks inside it
      // included, up to a final /S.
      {"/S /D=C:\\Program Files\\Sylv", true, false, "C:\\Program Files\\Sylv", ""},
      {"/d=D:\\Apps\\My Sylv\\  ", false, false, "D:\\Apps\\My Sylv\\", ""},
      {"/LOG=a.log /NODESKTOP /S /D=E:\\Sylv", true, true, "E:\\Sylv", "a.log"},
      {"/D=C:\\Sylv /S", true, false, "C:\\Sylv", ""},
      {"/NODESKTOP /D=C:\\Program Files\\Sylv  /s  ", true, true, "C:\\Program Files\\Sylv", ""},
      {"/D=C:\\Apps\\Sylv\\\\", false, false, "C:\\Apps\\Sylv\\\\", ""},  // as it stands
      // As scripts build lines: PowerShell and Python's subprocess quote an
      // argument with a blank, doubling the backslashes before the closing
      // quote; a value may be quoted on its own.
      {"/S \"/D=C:\\Apps\\My Sylv\\\\\"", true, false, "C:\\Apps\\My Sylv\\", ""},
      {"\"/D=C:\\Apps\\My Sylv\"", false, false, "C:\\Apps\\My Sylv", ""},
      {"/NODESKTOP \"/LOG=C:\\my logs\\a.log\" \"/D=C:\\Apps\\My Sylv\\\\\"", false, true, "C:\\Apps\\My Sylv\\",
       "C:\\my logs\\a.log"},
      {"/D=\"C:\\Apps\\My Sylv\\\\\" /S", true, false, "C:\\Apps\\My Sylv\\", ""},
      {"/S /D=\"C:\\Program Files\\Sylv\"", true, false, "C:\\Program Files\\Sylv", ""},
      {"\"/D=C:\\My Sylv\" \"/S\"", true, false, "C:\\My Sylv", ""},
      {"\"/LOG=C:\\logs\\a \\\\\\\"b\\\".log\"", false, false, "", "C:\\logs\\a \\\"b\".log"},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine p = ParseSetupCommandLine(c.line);
    EXPECT_TRUE(p.ok()) << c.line << ": " << p.token;
    EXPECT_EQ(p.switches.silent, c.silent) << c.line;
    EXPECT_EQ(p.switches.noDesktop, c.noDesktop) << c.line;
    EXPECT_EQ(p.switches.folder, c.folder) << c.line;
    EXPECT_EQ(p.switches.log, c.log) << c.line;
  }
}

// A faulty line names its first fault; one that names /S anywhere is known
// silent, so that it is refused without a box.
TEST(SetupCommandLine, FaultyLinesNameTheFirstFaultAndStillKnowSilent) {
  struct Case {
    const char* line;
    SwitchError error;
    const char* token;
    bool silent;
  };
  const Case cases[] = {
      {"/X", SwitchError::Unknown, "/X", false},
      {"/S /silent", SwitchError::Unknown, "/silent", true},
      {"/verysilent /S", SwitchError::Unknown, "/verysilent", true},
      {"C:\\Sylv", SwitchError::Unknown, "C:\\Sylv", false},
      {"-S", SwitchError::Unknown, "-S", false},
      {"/S /s", SwitchError::Twice, "/s", true},
      {"/S /D=C:\\Sylv /S", SwitchError::Twice, "/S", true},
      {"/LOG=a /LOG=b", SwitchError::Twice, "/LOG=b", false},
      {"/NODESKTOP /nodesktop", SwitchError::Twice, "/nodesktop", false},
      {"/LOG", SwitchError::NeedsValue, "/LOG", false},
      {"/LOG= /S", SwitchError::NeedsValue, "/LOG=", true},
      {"/D", SwitchError::NeedsValue, "/D", false},
      {"/S /D=", SwitchError::NeedsValue, "/D=", true},
      {"/S /D=   ", SwitchError::NeedsValue, "/D=   ", true},
      {"/D= /S", SwitchError::NeedsValue, "/D= /S", true},
      {"\"/D=\"", SwitchError::NeedsValue, "\"/D=\"", false},
      {"/S=1", SwitchError::TakesNoValue, "/S=1", true},
      {"/NODESKTOP=yes", SwitchError::TakesNoValue, "/NODESKTOP=yes", false},
      {"/LOG=\"C:\\a b.log", SwitchError::OpenQuote, "/LOG=\"C:\\a b.log", false},
      {"/LOG=\"C:\\a b.log /S", SwitchError::OpenQuote, "/LOG=\"C:\\a b.log /S", true},
      // Windows PowerShell 5.1 leaves a folder's final backslash single: by
      // Windows' rules the quote is then a character and never closed.
      {"/S \"/D=C:\\Apps\\My Sylv\\\"", SwitchError::OpenQuote, "\"/D=C:\\Apps\\My Sylv\\\"", true},
      {"/D=\"C:\\a\"\"b\"", SwitchError::QuotedFolder, "/D=\"C:\\a\"\"b\"", false},
      // A backslash before a quote makes the quote a character.
      {"/D=C:\\\"Program Files\"\\Sylv", SwitchError::FolderNotLast, "/D=C:\\\"Program", false},
      // Only a final /S may follow the folder.
      {"/S /D=C:\\x /S Sylv", SwitchError::FolderNotLast, "/D=C:\\x /S Sylv", true},
      {"/D=C:\\Sylv /NODESKTOP", SwitchError::FolderNotLast, "/D=C:\\Sylv /NODESKTOP", false},
      {"/D=C:\\Sylv /S /NODESKTOP", SwitchError::FolderNotLast, "/D=C:\\Sylv /S /NODESKTOP", true},
      {"/D=C:\\Sylv /LOG=C:\\a.log /S", SwitchError::FolderNotLast, "/D=C:\\Sylv /LOG=C:\\a.log /S", true},
      {"\"/D=C:\\Sylv\" /NODESKTOP", SwitchError::FolderNotLast, "\"/D=C:\\Sylv\"", false},
      {"\"/D=C:\\My Sylv\" /S /NODESKTOP", SwitchError::FolderNotLast, "\"/D=C:\\My Sylv\"", true},
      {"\"/D=C:\\My Sylv\" \"/LOG=C:\\a b.log\"", SwitchError::FolderNotLast, "\"/D=C:\\My Sylv\"", false},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine p = ParseSetupCommandLine(c.line);
    EXPECT_FALSE(p.ok()) << c.line;
    EXPECT_EQ(p.error, c.error) << c.line;
    EXPECT_EQ(p.token, c.token) << c.line;
    EXPECT_EQ(p.switches.silent, c.silent) << c.line;
  }
}

TEST(SetupCommandLine, UsageNamesTheFaultAndEverySwitchInBothLanguages) {
  const ParsedCommandLine p = ParseSetupCommandLine("/Q");
  for (bool russian : {false, true}) {
    const std::string text = UsageText(p, russian);
    EXPECT_EQ(text.rfind(russian ? "Неизвестный ключ: /Q\r\n\r\n" : "Unknown switch: /Q\r\n\r\n", 0), 0u);
    for (const char* name : {"\r\n/S ", "\r\n/NODESKTOP ", "\r\n/LOG=", "\r\n/D="})
      EXPECT_NE(text.find(name), std::string::npos) << name;
  }
}

// /? asks for the box of switches and exit codes; an unattended line shows
// no box, so /? there is refused like any other faulty switch.
TEST(SetupCommandLine, HelpAloneOrBesideOtherSwitchesButNeverUnattended) {
  for (const char* line : {"/?", " /? ", "/? /NODESKTOP", "/LOG=a.log /?"}) {
    const ParsedCommandLine p = ParseSetupCommandLine(line);
    EXPECT_TRUE(p.ok()) << line;
    EXPECT_TRUE(p.switches.help) << line;
  }
  struct Case {
    const char* line;
    SwitchError error;
    const char* token;
  };
  const Case cases[] = {
      {"/? /S", SwitchError::Unknown, "/?"},
      {"/S /?", SwitchError::Unknown, "/?"},
      {"\"/?\" /s", SwitchError::Unknown, "/?"},
      {"/? /?", SwitchError::Twice, "/?"},
      {"/?=1", SwitchError::TakesNoValue, "/?=1"},
      {"/D=C:\\Sylv /?", SwitchError::FolderNotLast, "/D=C:\\Sylv /?"},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine p = ParseSetupCommandLine(c.line);
    EXPECT_EQ(p.error, c.error) << c.line;
    EXPECT_EQ(p.token, c.token) << c.line;
  }
  EXPECT_TRUE(ParseSetupCommandLine("/? /S").switches.silent);
  EXPECT_TRUE(ParseUninstallCommandLine("/?").switches.help);
  EXPECT_EQ(ParseUninstallCommandLine("/? /S").error, SwitchError::Unknown);
}

// The box of /? names every switch and every exit code the programs give, in
// both languages.
TEST(SetupCommandLine, HelpListsTheSwitchesAndEveryExitCode) {
  for (bool russian : {false, true}) {
    const std::string setup = HelpText(russian);
    const std::string uninstaller = UninstallHelpText(russian);
    for (const char* name : {"\r\n/S ", "\r\n/NODESKTOP ", "\r\n/LOG=", "\r\n/D=", "\r\n/? "})
      EXPECT_NE(setup.find(name), std::string::npos) << name;
    for (const char* name : {"\r\n/S ", "\r\n/LOG=", "\r\n/? "})
      EXPECT_NE(uninstaller.find(name), std::string::npos) << name;
    for (int code = 0; std::string(ExitCodeMeaning(code)) != "unknown"; ++code) {
      const std::string line = "\r\n" + std::to_string(code) + " - ";
      EXPECT_NE(setup.find(line), std::string::npos) << russian << " " << code;
      // The uninstaller has no language check (6) and carries nothing (9).
      if (code != kExitFaultyLanguage && code != kExitDamagedSetup) {
        EXPECT_NE(uninstaller.find(line), std::string::npos) << russian << " " << code;
      }
    }
  }
}

TEST(UninstallCommandLine, OnlySilentAndLog) {
  const ParsedCommandLine ok = ParseUninstallCommandLine("/s /LOG=\"C:\\my logs\\un.log\"");
  EXPECT_TRUE(ok.ok());
  EXPECT_TRUE(ok.switches.silent);
  EXPECT_EQ(ok.switches.log, "C:\\my logs\\un.log");
  for (const char* line : {"/S /NODESKTOP", "/S /D=C:\\Sylv", "/finish"}) {
    const ParsedCommandLine p = ParseUninstallCommandLine(line);
    EXPECT_EQ(p.error, SwitchError::Unknown) << line;
    EXPECT_EQ(p.switches.silent, std::string(line).rfind("/S", 0) == 0) << line;
  }
  const std::string usage = UninstallUsageText(ParseUninstallCommandLine("/X"), false);
  EXPECT_EQ(usage.rfind("Unknown switch: /X\r\n\r\n", 0), 0u);
  EXPECT_EQ(usage.find("/D="), std::string::npos);
}

TEST(RunLog, OneLinePerEntryAndNothingWithoutASink) {
  fakes::FakeLogSink sink;
  const RunLog log(&sink);
  log.Write("written", "C:\\Sylv\\sylv.exe");
  log.Write("message", "first\r\nsecond\nthird\r");
  // In parts: joined first, so a break split between two parts is one break.
  const std::string name = "sylv.exe\r";
  log.Write("kept", {"C:\\Sylv\\", name, "\n (", std::string(), "newer)"});
  ASSERT_EQ(sink.lines.size(), 3u);
  EXPECT_EQ(sink.lines[0], "written: C:\\Sylv\\sylv.exe");
  EXPECT_EQ(sink.lines[1], "message: first / second / third / ");
  EXPECT_EQ(sink.lines[2], "kept: C:\\Sylv\\sylv.exe /  (newer)");
  RunLog none;
  EXPECT_FALSE(none.Active());
  none.Write("written", "x");  // no sink, no crash
}

TEST(RunLog, TimeInFrontAndOwnLogsKnownByTheirFirstLine) {
  EXPECT_EQ(LogTimeText(LocalTime{2026, 3, 7, 9, 5, 2, 42}), "2026-03-07T09:05:02.042");
  EXPECT_EQ(LogTimeText(LocalTime{2026, 12, 31, 23, 59, 59, 999}), "2026-12-31T23:59:59.999");
  EXPECT_TRUE(StartsWithLogTime("2026-03-07T09:05:02.042 setup: Sylv 2.6.9a.119"));
  for (const char* line : {"", "2026-03-07T09:05:02.042", "2026-03-07 09:05:02.042 setup: Sylv",
                           "2026-03-07T09:05:02,042 setup: Sylv", "2026-3-07T09:05:02.042 setup: Sylv",
                           "setup: Sylv 2.6.9a.119"})
    EXPECT_FALSE(StartsWithLogTime(line)) << line;

  // Only a log of ours is added to: its first line names one of our programs
  // and the product.
  struct Case {
    const char* firstLine;
    bool ours;
  };
  const Case cases[] = {
      {"setup: Sylv 2.6.9a.119, unattended (/S)", true},
      {"setup: Sylv 2.6.9a.119", true},
      {"uninstall: Sylv from C:\\Program Files\\Sylv\\, unattended (/S)", true},
      {"setup: Sylvan 1.0", false},
      {"setup: Other 1.0", false},
      {"[settings]", false},
      {"", false},
      {"Setup: Sylv 2.6.9a.119", false},
      {" setup: Sylv 2.6.9a.119", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsRunLogStart(c.firstLine), c.ours) << c.firstLine;
}

TEST(LoggedBoxes, UnattendedShowsNothingAndAnswersTheSafeWay) {
  fakes::FakeLogSink sink;
  const RunLog log(&sink);
  LoggedBoxes silent(nullptr, log);
  BoxRequest question;
  question.text = "Replace?";
  question.flags = kMbYesNo | kMbIconQuestion | kMbTaskModal | kMbTopmost;
  BoxRequest report;
  report.text = "Installed.";
  report.flags = kMbOk | kMbIconInformation;
  EXPECT_EQ(silent.Show(question), kIdNo);
  EXPECT_EQ(silent.Show(report), kIdOk);
  ASSERT_EQ(sink.lines.size(), 2u);
  EXPECT_EQ(sink.lines[0], "question: Replace? [No, unattended]");
  EXPECT_EQ(sink.lines[1], "message: Installed. [OK, unattended]");

  // Shown: the user's answer goes through and into the log.
  fakes::FakeBoxes shown;
  shown.answers = {kIdYes};
  LoggedBoxes interactive(&shown, log);
  EXPECT_EQ(interactive.Show(question), kIdYes);
  ASSERT_EQ(shown.shown.size(), 1u);
  EXPECT_EQ(sink.lines.back(), "question: Replace? [Yes]");
}

}  // namespace
}  // namespace sylv
