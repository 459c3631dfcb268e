// The carry-over of the user's own settings into the product settings key.
#include <gtest/gtest.h>

#include "setup/SetupRun.h"
#include "system/UserSettings.h"
#include "tests/fakes/Fakes.h"
#include "tests/native/SystemTestSupport.h"

namespace sylv {
namespace {

using fakes::FakeMachine;
using fakes::FakeRegistry;

const std::string kOwnKey = "Software\\Orvel\\Sylv";
const std::string kDefaultKey = ".DEFAULT\\Software\\Orvel\\Sylv";

sylv::Setup& StartCarryOver(FakeMachine& m) {
  auto& s = m.Start();
  s.st.ProductName = "Sylv";
  return s;
}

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
  m.registry.PutDword(RegRoot::CurrentUser, kOwnKey, "Volume", 0xFFFFFFF9u);  // -7
  put("Curve", kRegBinary, std::string("\x01\x00\xFF", 3));
  put("Empty", kRegBinary, "");
  put("Lines", kRegMultiSz, std::string("a\0b\0\0", 5));
  put("Marker", kRegNone, "x");
  put("Short", kRegDword, std::string("\x01\x02\x03", 3));  // unreadable: arrives as 0
  m.registry.PutDword(RegRoot::Users, kDefaultKey, "Volume", 1);
  m.registry.PutString(RegRoot::Users, kDefaultKey, "Keep", "k");
  auto& s = StartCarryOver(m);
  s.st.HasInstallRights = true;

  EXPECT_TRUE(CopyUserSettings(s));
  EXPECT_FALSE(m.registry.HasOpenKey());
  EXPECT_EQ(Writes(m.registry),
            (std::vector<std::string>{"Name", "Path", "Volume", "Curve", "Empty", "Short"}));

  struct Expected {
    const char* name;
    uint32_t type;
    std::string data;
  };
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
  std::vector<std::string> ValueNames() override { throw RegistryError("Failed to list the values"); }
};

TEST(CopyUserSettings, UnlistableValuesWriteNothing) {
  FakeMachine m;
  UnlistableRegistry reg;
  reg.PutString(RegRoot::CurrentUser, kOwnKey, "Volume", "7");
  Platform platform{reg, m.files, m.resources, m.boxes, m.shell, m.system, m.progress, m.wizard};
  sylv::Setup s(platform);
  InitSetupState(s);
  s.st.ProductName = "Sylv";
  EXPECT_FALSE(CopyUserSettings(s));
  EXPECT_EQ(reg.Find(RegRoot::Users, kDefaultKey), nullptr);
  EXPECT_FALSE(reg.HasOpenKey());
}

TEST(CopyUserSettings, RefusedTargetRaisesWithTheKeyClosed) {
  FakeMachine m;
  m.registry.PutString(RegRoot::CurrentUser, kOwnKey, "Volume", "7");
  m.registry.Deny(RegRoot::Users, ".DEFAULT");
  auto& s = StartCarryOver(m);
  EXPECT_THROW(CopyUserSettings(s), RegistryError);
  EXPECT_FALSE(m.registry.HasOpenKey());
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
    EXPECT_EQ(target->Find("Volume") != nullptr, !hasLangFile);
    // The reset follows the carry-over.
    EXPECT_EQ(target->Find("Crickets"), nullptr);
    EXPECT_EQ(target->Find("LangFile"), nullptr);
  }
}

}  // namespace
}  // namespace sylv
