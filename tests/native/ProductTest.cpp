// The product's one home of names, keys and built-in texts.
#include <gtest/gtest.h>

#include "state/BuiltinTexts.h"
#include "state/SetupState.h"

namespace sylv {
namespace {

TEST(BuiltinTexts, InsertionsGoInOnceInEitherLanguage) {
  // The English template puts %2 first and uses %1 twice, so each marker is filled, not each
  // insertion once.
  constexpr BuiltinText kTwo{"%2 before %1, %1 again", "%1 и %2"};
  const struct {
    std::initializer_list<std::string_view> args;
    const char* english;
    const char* russian;
  } cases[] = {
      {{"A", "B"}, "B before A, A again", "A и B"},
      // An insertion is never read again for markers: a path may hold "%1".
      {{"C:\\%1\\", "%2"}, "%2 before C:\\%1\\, C:\\%1\\ again", "C:\\%1\\ и %2"},
      // A missing insertion leaves nothing behind.
      {{"A"}, " before A, A again", "A и "},
  };
  for (const auto& c : cases) {
    // Given only insertions, Say returns both languages at once.
    const Bilingual both = Say(kTwo, c.args);
    EXPECT_EQ(both.english, c.english);
    EXPECT_EQ(both.russian, c.russian);
    // Given true, Say returns the same Russian text that the pair holds.
    EXPECT_EQ(Say(kTwo, true, c.args), c.russian);
  }
  // A "%" that marks nothing stays.
  EXPECT_EQ(Say(BuiltinText{"100% %0 %", "x"}, false, {"A"}), "100% %0 %");
}

TEST(BuiltinTexts, TheTableKeepsTheProgramsTexts) {
  // The texts users see, byte for byte (Russian: code page 1251).
  EXPECT_EQ(Say(texts::kCantInstall, false, {"C:\\Sylv\\sylv.exe"}), "Can't install C:\\Sylv\\sylv.exe");
  EXPECT_EQ(Say(texts::kCantInstall, true, {"C:\\x"}), "Не удается установить C:\\x");
  // The two Russian texts spell the same word differently, and each is kept as it stands.
  EXPECT_EQ(Say(texts::kCantCreateFolder, true, {"C:\\x"}), "Не удаётся создать папку C:\\x.");
  // The name comes in both languages: the English text uses the first insertion and the Russian
  // text the second.
  EXPECT_EQ(Say(texts::kSetupAlreadyRunning, false, {"Sylv", "Сильв"}), "Sylv setup is already running.");
  EXPECT_EQ(Say(texts::kSetupAlreadyRunning, true, {"Sylv", "Сильв"}), "Установка Сильв уже выполняется.");
  // The English text uses the folder, the English name and the version, skipping the third
  // insertion, and breaks its lines with CR LF.
  EXPECT_EQ(Say(texts::kModulesGone, false, {"C:\\S\\language\\", "Sylv", "Сильв", "2.6.9a.119"}),
            "The language files in C:\\S\\language\\ were removed while the setup was running.\r\n"
            "The installation of Sylv 2.6.9a.119 is incomplete. Please run the setup again.");
  EXPECT_EQ(Say(texts::kOlderFileQuestion, false, {"C:\\S\\a.3bs", "2700", "2601"}),
            "C:\\S\\a.3bs file installing is of older version\r\nthan the same already installed.\r\n\r\n"
            "Do you really want to replace existing\r\nnew file version 2700 with an older file version 2601?");
}

// HasInstallRights picks where settings go: with rights, the .DEFAULT branch under RegRoot::Users,
// whose maker key is that path without the product; without rights, the same relative path under
// the current user.
TEST(ProductKeys, SettingsAndUninstallKeysFollowTheRights) {
  SetupState st;
  FillProductIdentity(st);
  EXPECT_EQ(st.ProductName, "Sylv");
  EXPECT_EQ(st.LocalProgName, "Сильв");
  EXPECT_EQ(UninstallEntryPath(st), "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sylv");
  EXPECT_EQ(OwnSettingsKeyPath(st), "Software\\Orvel\\Sylv");

  st.HasInstallRights = true;
  EXPECT_EQ(SettingsRoot(st), RegRoot::Users);
  EXPECT_EQ(SettingsKeyPath(st), ".DEFAULT\\Software\\Orvel\\Sylv");
  EXPECT_EQ(MakerKeyPath(st), ".DEFAULT\\Software\\Orvel");
  st.HasInstallRights = false;
  EXPECT_EQ(SettingsRoot(st), RegRoot::CurrentUser);
  EXPECT_EQ(SettingsKeyPath(st), "Software\\Orvel\\Sylv");
  EXPECT_EQ(MakerKeyPath(st), "Software\\Orvel");
}

// BuiltinBox picks the English or Russian text by RussianUi and titles the box with ProgNameEn
// unless a caption pair is given; only the Russian box carries a language, kRussianLanguageId, and
// code page 1251.
TEST(RunLanguageBoxes, BuiltinInTheUsersLanguageModuleInTheModules) {
  SetupState st;
  st.ProgNameEn = "Sylv";
  st.LocalProgName = "Сильв";
  // Only the low word, 0x0407, is the module's language for ModuleBox.
  st.Lang.ModuleLangId = 0x10407;
  const Bilingual text{"english", "русский"};

  BoxRequest box = BuiltinBox(st, text, 0x30);
  EXPECT_EQ(box.text, "english");
  EXPECT_EQ(box.caption, "Sylv");
  EXPECT_FALSE(box.withLanguage);
  EXPECT_EQ(box.code, TextCode::Ansi);

  st.RussianUi = true;
  box = BuiltinBox(st, text, Bilingual{"Question", "Вопрос"}, 0x24);
  EXPECT_EQ(box.text, "русский");
  EXPECT_EQ(box.caption, "Вопрос");
  EXPECT_EQ(box.flags, 0x24u);
  EXPECT_TRUE(box.withLanguage);
  EXPECT_EQ(box.languageId, kRussianLanguageId);
  EXPECT_EQ(box.code, TextCode::Cp1251);

  // A module's text: the module's language (low word of its id), its bytes
  // as they are, whatever the user's locale.
  box = ModuleBox(st, "Text", "Caption", 0x40);
  EXPECT_EQ(box.text, "Text");
  EXPECT_EQ(box.caption, "Caption");
  EXPECT_TRUE(box.withLanguage);
  EXPECT_EQ(box.languageId, 0x0407);
  // ModuleBox keeps Ansi and the module's language even though RussianUi is set.
  EXPECT_EQ(box.code, TextCode::Ansi);
}

}  // namespace
}  // namespace sylv
