// The built-in language follows the locale Wine takes from LC_ALL.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/win32/Win32Files.h"
#include "state/SetupState.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/Win32System.h"
#include "tests/win/WinTestSupport.h"

namespace sylv {
namespace {

TEST(StartUp, TakesTheUsersLocale) {
  const uint32_t expected = static_cast<uint32_t>(std::atoi(std::getenv("SYLV_EXPECT_LCID")));
  wintest::RealPlatform real;
  auto& setup = real.setup;
  EXPECT_EQ(setup.st.UserLcid, expected);
  EXPECT_EQ(setup.st.RussianUi, IsRussianUiLocale(expected));
}

}  // namespace
}  // namespace sylv
