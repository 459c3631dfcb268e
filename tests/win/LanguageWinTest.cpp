// The language loader and lookups on the real file system and registry, on a
// German system (LC_ALL=de_DE.UTF-8).
#include <gtest/gtest.h>

#include "lang/Language.h"
#include "platform/win32/Handles.h"
#include "tests/win/WinTestSupport.h"

namespace sylv {
namespace {

using namespace wintest;

std::string Module(const std::string& version, const std::string& codes, const std::string& name,
                   const std::string& extra = std::string()) {
  return "Test module\r\n[LangVer]\r\n" + version + "\r\n\r\n[LangCode]\r\n" + codes +
         "\r\n\r\n[ProgName]\r\n" + name + "\r\n\r\n" + extra;
}

class LanguageOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    dest = ScratchFolder("language");
    ASSERT_TRUE(real.files.CreateDir(dest + "language"));
    Write("english.lng", Module("2700", "1033\r\n2057", "Sylv", "[Next]\r\nNext\r\n\r\n[Only]\r\nenglish only\r\n"));
    // "\xDC" is U in code page 1252, as a German module holds it.
    Write("German.LNG", Module("2700", "1031\r\n2055\r\n3079", "Sylv-de", "[Next]\r\nWeiter \xDC\r\n"));
    Write("russian.lng", Module("2700", "1049\r\n1087", "\xD1\xE8\xEB\xFC\xE2"));
    Write("italian.lng", Module("2601", "1040", "Sylv-it"));
    Write("!codes.lng", "German 1031 DEU\r\n[LangVer]\r\nnone\r\n");
    real.setup.st.ProductName = "Sylv";
    real.setup.st.ProgNameEn = "Sylv";
    real.setup.st.DestFolder = dest;
  }
  void Write(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(real.files.WriteFile(dest + "language\\" + name, bytes.data(), bytes.size(), false));
  }
  RealPlatform real;
  std::string dest;
};

TEST_F(LanguageOnDisk, GermanSystemGetsTheGermanModule) {
  auto& s = real.setup;
  ASSERT_EQ(s.st.UserLcid, 1031u);
  ASSERT_TRUE(LoadLanguageModules(s));
  EXPECT_TRUE(real.boxes.shown.empty());
  ASSERT_EQ(s.st.Lang.ModuleFiles.size(), 4u);  // not "!codes.lng"
  EXPECT_EQ(s.st.Lang.ModuleFiles[static_cast<size_t>(s.st.Lang.CurrentModule)], "German.LNG");
  EXPECT_EQ(s.st.Lang.ModuleLangId, 1031);
  EXPECT_EQ(s.st.LocalProgName, "Sylv-de");
  EXPECT_EQ(LangText(s, "next"), "Weiter \xDC");
  EXPECT_EQ(LangText(s, "only"), "english only");  // from the fallback module

  // The current module is held from one lookup to the next, writing by
  // others denied: what the last lookup read stays what is there.
  const std::string los = Module("2700", "1031", "Sylv-de", "[Next]\r\nLos\r\n");
  const std::string path = dest + "language\\German.LNG";
  EXPECT_FALSE(real.files.WriteFile(path, los.data(), los.size(), false));
  EXPECT_EQ(LangText(s, "next"), "Weiter \xDC");
  // Once let go, every lookup reads the file as it is now.
  s.st.Lang.CurrentFile.reset();
  Write("German.LNG", los);
  EXPECT_EQ(LangText(s, "next"), "Los");
}

TEST_F(LanguageOnDisk, ModuleInUseIsReported) {
  auto& s = real.setup;
  ASSERT_TRUE(LoadLanguageModules(s));
  s.st.Lang.CurrentFile.reset();  // not held: another program takes it
  const std::string path = dest + "language\\German.LNG";
  win::UniqueFile locked(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(locked);
  EXPECT_EQ(LangText(s, "next"), "");
  ASSERT_EQ(real.boxes.shown.size(), 1u);
  EXPECT_EQ(real.boxes.shown[0].text, "Can't handle the language support file German.LNG");
  locked.reset();
  EXPECT_EQ(LangText(s, "next"), "Weiter \xDC");
}

TEST_F(LanguageOnDisk, StoredChoiceFromTheSettingsKey) {
  auto& s = real.setup;
  OpenSettingsKey(s);
  real.registry.WriteString("LangFile", "italian.lng");
  real.registry.CloseKey();
  ASSERT_TRUE(LoadLanguageModules(s));
  EXPECT_EQ(s.st.Lang.ModuleFiles[static_cast<size_t>(s.st.Lang.CurrentModule)], "italian.lng");
  EXPECT_EQ(s.st.Lang.ModuleLangId, 1040);
  EXPECT_FALSE(real.registry.HasOpenKey());
}

}  // namespace
}  // namespace sylv
