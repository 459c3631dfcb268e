// The outcome of a platform operation: a success, a failure with its code
// and operation, and the two kinds of no.
#include <gtest/gtest.h>

#include "platform/Status.h"

namespace sylv {
namespace {

TEST(Status, SuccessAndFailuresStayApart) {
  const Status ok = Status::Ok();
  EXPECT_TRUE(ok.ok());
  EXPECT_TRUE(static_cast<bool>(ok));
  EXPECT_FALSE(ok.Is(0));
  EXPECT_STREQ(ok.operation(), "");

  // A failure whose code is 0, or whose operation is not named, is still one.
  for (const Status& failed : {Status::Failed(0), Status::Failed(nullptr, 0), Status::Failed("", 0)}) {
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(static_cast<bool>(failed));
    EXPECT_TRUE(failed.Is(0));
    EXPECT_EQ(Describe(failed), "system error 0");
  }
  const Status named = Status::Failed("open key", kErrorAccessDenied);
  EXPECT_FALSE(named.ok());
  EXPECT_TRUE(named.Is(kErrorAccessDenied));
  EXPECT_FALSE(named.Is(kErrorFileNotFound));
  EXPECT_EQ(named.code(), kErrorAccessDenied);
  EXPECT_EQ(Describe(named), "open key: system error 5");
}

TEST(Status, NotThereIsOnlyTheMissingEntryOrFolder) {
  EXPECT_TRUE(IsNotThere(Status::Failed(kErrorFileNotFound)));
  EXPECT_TRUE(IsNotThere(Status::Failed("get attributes", kErrorPathNotFound)));
  for (const Status& other : {Status::Ok(), Status::Failed(kErrorAccessDenied), Status::Failed(kErrorDirectory),
                              Status::Failed(kErrorNotAReparsePoint), Status::Failed(0)})
    EXPECT_FALSE(IsNotThere(other)) << Describe(other);
}

}  // namespace
}  // namespace sylv
