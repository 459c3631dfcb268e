// Screenshots of both wizard pages in the language of the test's locale, for
// a person to look at: build/win/screenshots/wizard/NAME-agreement.png and
// NAME-options.png. Runs on a virtual X display.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/win/Screenshot.h"
#include "tests/win/WizardFixture.h"

namespace sylv {
namespace {

using namespace wintest;

TEST(WizardShots, BothPagesInTheLocalesLanguage) {
  const char* env = std::getenv("SYLV_SHOT_NAME");
  ASSERT_TRUE(env);
  const std::string name = env;
  const std::string program = name == "ru" ? "Сильв" : "Sylv";
  WizardSession wizard(ScratchFolder("shots") + "Sylv\\");
  EXPECT_EQ(wizard.setup.st.LocalProgName, program);  // the module of the locale was chosen
  ASSERT_TRUE(wizard.Start());
  const std::string folder = BuildPath("screenshots/wizard/");

  ::Sleep(700);  // let the X server show the painted window
  EXPECT_TRUE(SaveWindowPng(wizard.form(), folder + name + "-agreement.png"));
  wizard.Click("LicenceCheckBox");
  wizard.Click("NextBitBtn");
  ::Sleep(700);
  EXPECT_TRUE(SaveWindowPng(wizard.form(), folder + name + "-options.png"));
  wizard.Click("CancelBitBtn");
  EXPECT_TRUE(wizard.WaitClosed());
}

}  // namespace
}  // namespace sylv
