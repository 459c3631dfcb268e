// The carry-over of the user's own settings into the product settings key.
#include <gtest/gtest.h>

#include <algorithm>

#include "setup/SetupRun.h"
#include "state/RunLog.h"
#include "system/UserSettings.h"
#include "tests/fakes/Fakes.h"
#include "tests/native/SystemTestSupport.h"

namespace sylv {
namespace {

using fakes::FakeMachine;
using fakes::FakeRegistry;

// kOwnKey is the product's settings path under the maker's key, read here under CurrentUser.
// kDefaultKey is the same path behind kDefaultUserPrefix, read under Users, and is where the
// carried values land.
const std::string kOwnKey = std::string(kMakerKeyPath) + kProductName;
const std::string kDefaultKey = kDefaultUserPrefix + kOwnKey;

// The tests that call CopyUserSettings directly start through this, with ProductName set to
// "Sylv". UnlistableValuesWriteNothing builds its Setup by hand instead and sets the same name.
sylv::Setup& StartCarryOver(FakeMachine& m) {
  auto& s = m.Start();
  s.st.ProductName = "Sylv";
  return s;
}

// Keeps only the log lines that begin with "write " and cuts that 6-character prefix, so "write
// Name" gives "Name". The result lists the written value names in the order they were written.
std::vector<std::string> Writes(const FakeRegistry& reg) {
  std::vector<std::string> names;
  for (const std::string& line : reg.log)
    if (line.rfind("write ", 0) == 0) names.push_back(line.substr(6));
  return names;
}

TEST(CopyUserSettings, CopiesTextNumbersAndBytesAndDropsOtherTypes) {
  FakeMachine m;
  auto put = [&](const char* name, uint32_t type, const std::string& data) {
    m.registry.Put(RegRoot::CurrentUser, kOwnKey, name, type, data);
  };
  put("Name", kRegSz, "Лес у ручья");
  put("Path", kRegExpandSz, "%APPDATA%\\Sylv");
  // 0xFFFFFFF9 is -7 in two's complement. It comes back as the little-endian bytes F9 FF FF FF.
  m.registry.PutDword(RegRoot::CurrentUser, kOwnKey, "Volume", 0xFFFFFFF9u);  // -7
  put("Curve", kRegBinary, std::string("\x01\x00\xFF", 3));
  put("Empty", kRegBinary, "");
  put("Lines", kRegMultiSz, std::string("a\0b\0\0", 5));
  put("Marker", kRegNone, "x");
  // A DWORD of only 3 bytes is still written, as four zero bytes (see "Short" below). "Lines"
  // (multi-string) and "Marker" (none) are not written at all.
  put("Short", kRegDword, std::string("\x01\x02\x03", 3));  // unreadable: arrives as 0
  m.registry.PutDword(RegRoot::Users, kDefaultKey, "Volume", 1);
  m.registry.PutString(RegRoot::Users, kDefaultKey, "Keep", "k");
  auto& s = StartCarryOver(m);
  s.st.HasInstallRights = true;

  EXPECT_TRUE(CopyUserSettings(s));
  // The fake tracks open keys. None may stay open after the copy, whether it succeeded or not.
  EXPECT_FALSE(m.registry.HasOpenKey());
  EXPECT_EQ(Writes(m.registry),
            (std::vector<std::string>{"Name", "Path", "Volume", "Curve", "Empty", "Short"}));

  struct Expected {
    const char* name;
    uint32_t type;
    std::string data;
  };
  // Values already in the target keep their place. "Volume" is overwritten where it stood and
  // "Keep" stays. New values follow in source order, and the expandable "Path" arrives as plain
  // REG_SZ with its text unexpanded.
  const Expected expected[] = {
      {"Volume", kRegDword, std::string("\xF9\xFF\xFF\xFF", 4)},
      {"Keep", kRegSz, "k"},
      {"Name", kRegSz, "Лес у ручья"},
      {"Path", kRegSz, "%APPDATA%\\Sylv"},
      {"Curve", kRegBinary, std::string("\x01\x00\xFF", 3)},
      {"Empty", kRegBinary, ""},
      {"Short", kRegDword, std::string(4, '\0')},
  };
  auto* target = m.registry.Find(RegRoot::Users, kDefaultKey);
  ASSERT_NE(target, nullptr);
  ASSERT_EQ(target->values.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(target->values[i].name, expected[i].name);
    EXPECT_EQ(target->values[i].type, expected[i].type);
    EXPECT_EQ(target->values[i].data, expected[i].data);
  }
}

// A key the user filled beyond what settings need: values above 64 KB and
// those beyond the first 1,000 stay behind, each named in the log.
TEST(CopyUserSettings, LargeValuesAndValuesBeyondTheFirstThousandStayBehind) {
  FakeMachine m;
  // 64 * 1024 = 65536 bytes is exactly the limit, so "Fits" is carried and "Huge" (65537 bytes) is
  // not.
  m.registry.Put(RegRoot::CurrentUser, kOwnKey, "Fits", kRegBinary, std::string(64 * 1024, '\x01'));
  m.registry.Put(RegRoot::CurrentUser, kOwnKey, "Huge", kRegBinary, std::string(64 * 1024 + 1, '\x02'));
  // 70000 characters are counted as 70001 bytes, the terminating null included, as the expected
  // log line shows.
  m.registry.Put(RegRoot::CurrentUser, kOwnKey, "Long text", kRegSz, std::string(70000, 'a'));
  // Adds v3 to v1004, 1002 values, after three others, for 1005 in all. The first thousand are
  // "Fits", "Huge", "Long text" and v3 to v999. The two skipped for size still count toward the
  // limit, so 998 arrive: "Fits" and 997 numbers.
  for (int i = 3; i < 1005; ++i) m.registry.PutDword(RegRoot::CurrentUser, kOwnKey, "v" + std::to_string(i), i);
  fakes::FakeLogSink sink;
  auto& s = StartCarryOver(m);
  s.log = RunLog(&sink);
  EXPECT_TRUE(CopyUserSettings(s));

  auto* target = m.registry.Find(RegRoot::Users, kDefaultKey);
  ASSERT_NE(target, nullptr);
  ASSERT_NE(target->Find("Fits"), nullptr);
  EXPECT_EQ(target->Find("Fits")->data.size(), 64u * 1024);
  EXPECT_EQ(target->Find("Huge"), nullptr);
  EXPECT_EQ(target->Find("Long text"), nullptr);
  EXPECT_NE(target->Find("v999"), nullptr);
  EXPECT_EQ(target->Find("v1000"), nullptr);
  EXPECT_EQ(target->values.size(), 1u + 997u);  // "Fits", v3 ... v999
  // The count-limit skips are logged before the size skips.
  std::vector<std::string> expected = {
      "skipped: the user's setting \"v1000\" (beyond the first 1000 values)",
      "skipped: the user's setting \"v1001\" (beyond the first 1000 values)",
      "skipped: the user's setting \"v1002\" (beyond the first 1000 values)",
      "skipped: the user's setting \"v1003\" (beyond the first 1000 values)",
      "skipped: the user's setting \"v1004\" (beyond the first 1000 values)",
      "skipped: the user's setting \"Huge\" (65537 bytes, more than 65536)",
      "skipped: the user's setting \"Long text\" (70001 bytes, more than 65536)",
  };
  EXPECT_EQ(sink.lines, expected);
}

// The log says the settings were carried over only when they were.
TEST(CopyUserSettings, LoggedOnlyWhenCarried) {
  struct Case {
    const char* what;
    bool ownKey, langFile, logged;
  };
  const Case cases[] = {
      {"the user's own key", true, false, true},
      {"no key of the user's", false, false, false},
      {"LangFile in the settings key", true, true, false},
  };
  for (const Case& c : cases) {
    FakeMachine m;
    // StandardMachine and AddPayload give PrepareSetup what it needs to succeed, so the carry-over
    // runs as one of its steps.
    m.StandardMachine();
    systemtest::AddPayload(m);
    if (c.ownKey) m.registry.PutString(RegRoot::CurrentUser, kOwnKey, "Volume", "7");
    if (c.langFile) m.registry.PutString(RegRoot::Users, kDefaultKey, "LangFile", "german.lng");
    fakes::FakeLogSink sink;
    auto& s = m.Start();
    s.log = RunLog(&sink);
    // The step line must appear exactly once when carried, and not at all otherwise.
    ASSERT_TRUE(PrepareSetup(s));
    EXPECT_EQ(std::count(sink.lines.begin(), sink.lines.end(), "step: the user's settings carried over"),
              c.logged ? 1 : 0)
        << c.what;
  }
}

// Without the user's own key the copy returns false and does not even create the target key.
TEST(CopyUserSettings, NoOwnKeyCopiesNothing) {
  FakeMachine m;
  auto& s = StartCarryOver(m);
  EXPECT_FALSE(CopyUserSettings(s));
  EXPECT_EQ(m.registry.Find(RegRoot::Users, kDefaultKey), nullptr);
  EXPECT_FALSE(m.registry.HasOpenKey());
}

// Value names that cannot be listed.
class UnlistableRegistry : public FakeRegistry {
 public:
  // Fails as if access were denied, after clearing names so no stale names can be read.
  Status ValueNames(std::vector<std::string>& names) override {
    names.clear();
    return Status::Failed("list values", kErrorAccessDenied);
  }
};

TEST(CopyUserSettings, UnlistableValuesWriteNothing) {
  FakeMachine m;
  UnlistableRegistry reg;
  reg.PutString(RegRoot::CurrentUser, kOwnKey, "Volume", "7");
  // This is the fake machine's platform, but with the unlistable registry in place of m.registry.
  Platform platform{reg, m.files, m.resources, m.boxes, m.shell, m.system, m.progress, m.wizard};
  sylv::Setup s(platform);
  // m.Start() is not used here, so the state is initialised by hand.
  InitSetupState(s);
  s.st.ProductName = "Sylv";
  EXPECT_FALSE(CopyUserSettings(s));
  EXPECT_EQ(reg.Find(RegRoot::Users, kDefaultKey), nullptr);
  EXPECT_FALSE(reg.HasOpenKey());
}

TEST(CopyUserSettings, RefusedTargetFailsWithTheKeyClosed) {
  FakeMachine m;
  m.registry.PutString(RegRoot::CurrentUser, kOwnKey, "Volume", "7");
  // Refusing Users\.DEFAULT means the target key cannot be opened or made. The copy must then fail
  // and still leave no key open.
  m.registry.Deny(RegRoot::Users, ".DEFAULT");
  auto& s = StartCarryOver(m);
  EXPECT_FALSE(CopyUserSettings(s));
  EXPECT_FALSE(m.registry.HasOpenKey());
  EXPECT_EQ(m.registry.Find(RegRoot::Users, kDefaultKey), nullptr);
}

TEST(CopyUserSettings, PreparationCarriesOverOnlyWithoutLangFile) {
  for (bool hasLangFile : {false, true}) {
    SCOPED_TRACE(hasLangFile ? "LangFile present" : "no LangFile");
    FakeMachine m;
    m.StandardMachine();
    systemtest::AddPayload(m);
    m.registry.PutString(RegRoot::CurrentUser, kOwnKey, "Volume", "7");
    m.registry.PutString(RegRoot::CurrentUser, kOwnKey, "Crickets", "1");
    if (hasLangFile) m.registry.PutString(RegRoot::Users, kDefaultKey, "LangFile", "german.lng");
    auto& s = m.Start();
    ASSERT_TRUE(PrepareSetup(s));
    auto* target = m.registry.Find(RegRoot::Users, kDefaultKey);
    ASSERT_NE(target, nullptr);
    // "Volume" arrives only when the target had no "LangFile". "Crickets" is carried too but is
    // one of the reset values, so it is gone afterwards either way, and so is "LangFile".
    EXPECT_EQ(target->Find("Volume") != nullptr, !hasLangFile);
    // The reset follows the carry-over.
    EXPECT_EQ(target->Find("Crickets"), nullptr);
    EXPECT_EQ(target->Find("LangFile"), nullptr);
  }
}

}  // namespace
}  // namespace sylv
