// The driver of the Windows tests (SetupDriver) itself, where Wine's timing
// can fool it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/win/SetupDriver.h"

namespace sylv {
namespace {

using namespace wintest;

// A box whose thread Wine counts as hung for a while after the box appears
// (no message asked for in 5 s): the driver still reads its caption and text
// rather than taking it for an empty box.
TEST(Driver, ReadsTheBoxOfAThreadThatAskedForNoMessageForLong) {
  SetupDriver program;
  ASSERT_TRUE(program.Start(BuildPath("tests/win/busy_box.exe"), false));
  ShownBox box;
  ASSERT_TRUE(program.WaitBox(box));
  EXPECT_EQ(box.caption, "Busy box");
  EXPECT_EQ(box.text, "Shown after a long time without messages.");
  program.Answer(box, IDOK);
  ASSERT_TRUE(program.WaitExit(20000));
}

// ExpectBox, the whole-run tests' one check of a box, for any program of
// ours: a box as expected is answered without a failure; another box is
// answered all the same, and the failure names both boxes.
TEST(Driver, ExpectBoxAnswersAndNamesBothBoxesOnAMismatch) {
  const std::string shown = "Shown after a long time without messages.";
  for (const bool same : {true, false}) {
    SCOPED_TRACE(same ? "the box expected" : "another box");
    ProgramDriver program;
    ASSERT_TRUE(program.StartProgram("\"" + BuildPath("tests/win/busy_box.exe") + "\"", std::string()));
    if (same)
      EXPECT_EQ(program.ExpectBox("Busy box", shown, IDOK).text, shown);
    else
      EXPECT_NONFATAL_FAILURE(program.ExpectBox("Busy box", "Another text.", IDOK),
                              "expected \"Busy box\": Another text.\n  shown    \"Busy box\": " + shown);
    ASSERT_TRUE(program.WaitExit(20000));
    EXPECT_EQ(program.ExitCode(), 0u);
  }
}

}  // namespace
}  // namespace sylv
