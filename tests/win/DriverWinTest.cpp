// The driver of the Windows tests (SetupDriver) itself, where Wine's timing
// can fool it.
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

}  // namespace
}  // namespace sylv
