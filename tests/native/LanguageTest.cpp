// Choosing the language module and looking up its texts, on the fake machine.
#include <gtest/gtest.h>

#include <functional>

#include "lang/Language.h"
#include "setup/SetupRun.h"
#include "tests/fakes/Fakes.h"
#include "tests/native/SystemTestSupport.h"

namespace sylv {
namespace {

using fakes::FakeMachine;

const std::string kDest = "C:\\Sylv\\";
const std::string kLangDir = kDest + "language\\";

// A small module: header entries, then `extra` as it stands.
std::string Module(const std::string& version, const std::string& codes, const std::string& name,
                   const std::string& extra = std::string()) {
  return "Test module\r\n======\r\n[LangVer]\r\n" + version + "\r\n\r\nThe locales:\r\n[LangCode]\r\n" +
         codes + "\r\n\r\n[ProgName]\r\n" + name + "\r\n\r\n" + extra;
}

const std::string kEnglishCodes = "1033\r\n2057\r\n3081";

// Places a file with the given content in the fake language folder. Every module these tests
// create goes through this helper, so every module lives under kLangDir.
void Add(FakeMachine& m, const std::string& name, const std::string& bytes) {
  m.files.AddFile(kLangDir + name, bytes);
}

// The fake locale is set before the run starts because the loader picks its module from it.
// LocalProgName starts as the Cyrillic name, so a test that expects "Sylv" afterwards shows the
// loader replaced it. DestFolder fixes where the language folder is looked for.
sylv::Setup& Start(FakeMachine& m, uint32_t lcid) {
  m.system.lcid = lcid;
  sylv::Setup& s = m.Start();
  s.st.ProductName = "Sylv";
  s.st.ProgNameEn = "Sylv";
  s.st.LocalProgName = "Сильв";
  s.st.DestFolder = kDest;
  return s;
}

// English, German, Russian, Italian and the code list.
void StandardSet(FakeMachine& m) {
  // In this set italian.lng has the lower version "2601", while german and russian list several
  // codes each. That lets the cases separate a module's first code from the system code that
  // matched it.
  Add(m, "english.lng", Module("2700", kEnglishCodes, "Sylv"));
  Add(m, "german.lng", Module("2700", "1031\r\n2055\r\n3079", "Sylv-de"));
  Add(m, "russian.lng", Module("2700", "1049\r\n1087\r\n1092\r\n2073", "Сильв-ru"));
  Add(m, "italian.lng", Module("2601", "1040", "Sylv-it"));
  // The [LangVer] value of this file is not digits. FaultyModulesStopTheRun shows such a module
  // fails the whole load, so loading succeeding with this file present means a name containing '!'
  // is never scanned.
  Add(m, "!codes.lng", "English (United States) 1033 ENU\r\n[LangVer]\r\nnot a number\r\n");
}

std::string Current(const sylv::Setup& s) {
  // at() throws when CurrentModule is still -1 or outside the list. A test that reads the choice
  // without a successful load therefore fails loudly instead of indexing past the vector.
  return s.st.Lang.ModuleFiles.at(static_cast<size_t>(s.st.Lang.CurrentModule));
}

std::vector<std::string> BoxTexts(const FakeMachine& m) {
  // Collects the text of each box shown so far, in order. One comparison then checks both how many
  // boxes appeared and what they said.
  std::vector<std::string> texts;
  for (const BoxRequest& b : m.boxes.shown) texts.push_back(b.text);
  return texts;
}

// ---------------------------------------------------------------- loader

TEST(Lang, ChoiceByLocale) {
  // Each case gives the locale the fake reports, whether polish.lng exists, and the module,
  // ModuleLangId and ProgName expected after loading.
  struct Case {
    uint32_t lcid;
    bool polish;
    const char* module;
    int32_t languageId;
    const char* progName;
  };
  // ModuleLangId is the chosen module's first listed code, not the system code. For example, 3079
  // matches the second line of german.lng, yet the id is 1031; 1087 gives 1049 the same way. The
  // 1045 rows show a locale's own module is taken only when it exists.
  const Case cases[] = {
      {1031, false, "german.lng", 1031, "Sylv-de"},
      {3079, false, "german.lng", 1031, "Sylv-de"},
      {1087, false, "russian.lng", 1049, "Сильв-ru"},  // Kazakh, through the Russian list
      {2073, false, "russian.lng", 1049, "Сильв-ru"},
      {1049, false, "russian.lng", 1049, "Сильв-ru"},
      {1026, false, "russian.lng", 1049, "Сильв-ru"},  // Bulgarian without its module: the fallback
      {1036, false, "english.lng", 1033, "Sylv"},      // listed by no module
      {2057, false, "english.lng", 1033, "Sylv"},
      {1045, false, "english.lng", 1033, "Sylv"},      // no polish.lng
      {1045, true, "polish.lng", 1045, "Sylv-pl"},
      {1040, true, "italian.lng", 1040, "Sylv-it"},
  };
  // A fresh machine per case keeps read counts, boxes and files from leaking between cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lcid);
    FakeMachine m;
    StandardSet(m);
    // Its version "2511" is lower than the others, yet 1045 still selects it. So a lower version
    // does not stop a module from being chosen here.
    if (c.polish) Add(m, "polish.lng", Module("2511", "1045", "Sylv-pl"));
    sylv::Setup& s = Start(m, c.lcid);
    ASSERT_TRUE(LoadLanguageModules(s));
    EXPECT_EQ(Current(s), c.module);
    EXPECT_EQ(s.st.Lang.CurrentModulePath, kLangDir + c.module);
    EXPECT_EQ(s.st.Lang.ModuleLangId, c.languageId);
    EXPECT_EQ(s.st.LocalProgName, c.progName);
    EXPECT_TRUE(m.boxes.shown.empty());
    // "!codes.lng" is never a module, though its [LangVer] would be faulty.
    for (const std::string& name : s.st.Lang.ModuleFiles) EXPECT_EQ(name.find('!'), std::string::npos);
  }
}

TEST(Lang, StateBeforeAndAfterLoading) {
  FakeMachine m;
  StandardSet(m);
  sylv::Setup& s = Start(m, 1031);
  // Before loading, both indices are -1 and LangText returns "" without touching the file system.
  // An early lookup is therefore harmless.
  EXPECT_EQ(s.st.Lang.CurrentModule, -1);
  EXPECT_EQ(s.st.Lang.ModuleLangId, -1);
  EXPECT_FALSE(LanguageLoaded(s));
  EXPECT_EQ(LangText(s, "progname"), "");  // no module yet: nothing is read
  EXPECT_EQ(m.files.readCount, 0);
  ASSERT_TRUE(LoadLanguageModules(s));
  // Listing order of the fake: by name.
  EXPECT_EQ(s.st.Lang.ModuleFiles,
            (std::vector<std::string>{"english.lng", "german.lng", "italian.lng", "russian.lng"}));
  // One choice reads each module once, and the chosen one again at most.
  EXPECT_LE(m.files.readCount, 5);
  // Module bytes used while choosing are not kept once the choice is made.
  EXPECT_TRUE(s.st.Lang.ScanBytes.empty());  // nothing kept after the scan
  // These are indices into ModuleFiles as listed above. English sits at 0 and russian.lng at 3,
  // and german.lng at 1 matched the 1031 locale.
  EXPECT_EQ(s.st.Lang.EnglishModule, 0);
  EXPECT_EQ(s.st.Lang.RussianModule, 3);
  EXPECT_EQ(s.st.Lang.LocaleModule, 1);
  EXPECT_EQ(s.st.Lang.ModuleFolder, kLangDir);
}

TEST(Lang, MissingRequiredModules) {
  // Each case gives the locale, which fallback modules exist, whether loading succeeds, and the
  // single box text expected on failure.
  struct Case {
    uint32_t lcid;
    bool english, russian;
    bool loads;
    const char* text;
  };
  // english.lng is needed in every case. russian.lng is needed only in the 1049 cases, and there
  // the boxes are written in Russian. When both are missing, only the first check's box appears.
  const Case cases[] = {
      {1033, true, false, true, nullptr},
      {1031, true, false, true, nullptr},
      {1049, true, false, false,
       "Работа без файла russian.lng невозможна!\r\nПожалуйста, переустановите программу."},
      {1049, false, false, false,
       "Работа без файла russian.lng невозможна!\r\nПожалуйста, переустановите программу."},
      {1049, false, true, false,
       "Работа без файла english.lng невозможна!\r\nПожалуйста, переустановите программу."},
      {1033, false, true, false, "Can't work with no english.lng file!\r\nPlease reinstall the program."},
      {1033, false, false, false, "Can't work with no english.lng file!\r\nPlease reinstall the program."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lcid << " english " << c.english << " russian " << c.russian);
    FakeMachine m;
    if (c.english) Add(m, "english.lng", Module("2700", kEnglishCodes, "Sylv"));
    if (c.russian) Add(m, "russian.lng", Module("2700", "1049", "Сильв"));
    Add(m, "german.lng", Module("2700", "1031", "Sylv"));
    sylv::Setup& s = Start(m, c.lcid);
    EXPECT_EQ(LoadLanguageModules(s), c.loads);
    if (c.loads) {
      EXPECT_TRUE(m.boxes.shown.empty());
      continue;
    }
    ASSERT_EQ(m.boxes.shown.size(), 1u);
    EXPECT_EQ(m.boxes.shown[0].text, c.text);
    EXPECT_EQ(m.boxes.shown[0].flags, kErrorBoxFlags);
    // The caption follows the box language: the Cyrillic name under 1049, otherwise the English
    // one.
    EXPECT_EQ(m.boxes.shown[0].caption, c.lcid == 1049 ? "Сильв" : "Sylv");
    // The required modules are checked from the listing before any file is opened.
    EXPECT_EQ(m.files.readCount, 0);  // no module was read
  }
}

// A language folder that cannot be listed offers no module, as one without
// any: the missing-module box; its failure is logged with its code. One that
// is not there is no failure.
TEST(Lang, AFolderThatCannotBeListedIsLoggedAndOffersNoModule) {
  // false leaves the language folder absent altogether; true fills it but makes listing it fail.
  // Both end in the same missing-english box, and only the denied case writes a log line.
  for (const bool denied : {false, true}) {
    SCOPED_TRACE(denied ? "denied" : "not there");
    FakeMachine m;
    if (denied) {
      StandardSet(m);
      m.files.failLook.insert(kLangDir);
    }
    sylv::Setup& s = Start(m, 1033);
    fakes::FakeLogSink sink;
    // The sink is attached after Start, so it captures only what loading logs. Because the
    // comparison is exact, any extra line fails the test.
    s.log = RunLog(&sink);
    EXPECT_FALSE(LoadLanguageModules(s));
    EXPECT_EQ(BoxTexts(m),
              std::vector<std::string>{"Can't work with no english.lng file!\r\nPlease reinstall the program."});
    EXPECT_EQ(sink.lines, denied ? std::vector<std::string>{"failed: " + kLangDir + " (list folder: system error 5)"}
                                 : std::vector<std::string>{});
  }
}

// An english.lng or russian.lng too large to be read is there but faulty:
// the faulty-module box names it, whichever language the user reads, and
// nothing of it is read.
TEST(Lang, OversizedFallbackModuleIsFaultyNotMissing) {
  // Padding by the full limit plus the header makes the file larger than kMaxModuleBytes.
  const std::string big = Module("2700", "1049", "big", std::string(kMaxModuleBytes, 'x'));
  struct Case {
    uint32_t lcid;
    const char* oversized;
    const char* text;
  };
  const Case cases[] = {
      {1033, "english.lng", "english.lng file contains errors.\r\nPlease reinstall the program."},
      {1033, "Russian.LNG", "Russian.LNG file contains errors.\r\nPlease reinstall the program."},
      {1049, "russian.lng", "Файл russian.lng содержит ошибки!\r\nПожалуйста, переустановите программу."},
      {1049, "english.lng", "Файл english.lng содержит ошибки!\r\nПожалуйста, переустановите программу."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oversized);
    FakeMachine m;
    const bool english = std::string(c.oversized) == "english.lng";
    // The other fallback module is added in good shape, so the oversized file is the only fault.
    // The "Russian.LNG" row shows a case-insensitive match is also checked, and its box keeps the
    // name exactly as listed.
    Add(m, english ? "russian.lng" : "english.lng", Module("2700", english ? "1049" : kEnglishCodes, "Sylv"));
    Add(m, c.oversized, big);
    sylv::Setup& s = Start(m, c.lcid);
    EXPECT_FALSE(LoadLanguageModules(s));
    ASSERT_EQ(m.boxes.shown.size(), 1u);
    EXPECT_EQ(m.boxes.shown[0].text, c.text);
    EXPECT_EQ(m.boxes.shown[0].flags, kErrorBoxFlags);
    // The size check needs no read, so nothing is opened.
    EXPECT_EQ(m.files.readCount, 0);
  }
}

TEST(Lang, NamesAreRecognisedWithoutRegardToCaseAndBangExcludes) {
  FakeMachine m;
  Add(m, "english.lng", Module("2700", kEnglishCodes, "Sylv"));
  Add(m, "Russian.LNG", Module("2700", "1049", "Сильв-ru"));
  // This name holds '!' in the middle, not at the start, and is still left out. notes.txt is
  // skipped by its extension despite holding a [LangVer] section.
  Add(m, "my!module.lng", Module("2700", "1049", "bang"));
  Add(m, "notes.txt", "[LangVer]\r\nx\r\n");
  sylv::Setup& s = Start(m, 1049);
  ASSERT_TRUE(LoadLanguageModules(s));
  EXPECT_EQ(s.st.Lang.ModuleFiles, (std::vector<std::string>{"english.lng", "Russian.LNG"}));
  // The russian fallback is recognised through "Russian.LNG" even though its case differs.
  EXPECT_EQ(s.st.Lang.RussianModule, 1);
  EXPECT_EQ(Current(s), "Russian.LNG");
  EXPECT_EQ(s.st.LocalProgName, "Сильв-ru");
}

TEST(Lang, OnlyFilesByTheirLongNameAndOfAtMostOneMegabyteAreModules) {
  const std::string big = Module("2700", "1031", "Sylv-big", std::string(kMaxModuleBytes, 'x'));
  struct Case {
    // Each case gives a trace label, extra setup on top of english and russian, the expected
    // module list and the module chosen for 1031.
    const char* name;
    std::function<void(FakeMachine&)> arrange;
    std::vector<std::string> modules;
    const char* chosen;
  };
  const Case cases[] = {
      {"a folder named like a module", [](FakeMachine& m) { m.files.AddDir(kLangDir + "old.lng"); },
       {"english.lng", "russian.lng"}, "english.lng"},
      {"a staging copy matched through its short name",
       [](FakeMachine& m) {
         // The long name ends in ".lng0" and only the short name ends in ".LNG". Its code 1031
         // would win if it were listed, so the expected list shows matching uses the long name
         // alone.
         Add(m, "english.lng0", Module("2700", "1031", "stale"));
         m.files.Get(kLangDir + "english.lng0")->shortName = "ENGLIS~1.LNG";
       },
       {"english.lng", "russian.lng"}, "english.lng"},
      {"a module of more than 1 MB", [&](FakeMachine& m) { Add(m, "huge.lng", big); },
       {"english.lng", "russian.lng"}, "english.lng"},
      {"a module of exactly 1 MB",
       [](FakeMachine& m) {
         // The extra CRLF puts the space padding on its own line after the sections. The file then
         // weighs exactly kMaxModuleBytes, which is still accepted.
         std::string module = Module("2700", "1031", "Sylv-de", "\r\n");
         module.resize(kMaxModuleBytes, ' ');
         Add(m, "german.lng", module);
       },
       {"english.lng", "german.lng", "russian.lng"}, "german.lng"},
      {"upper-case extension", [](FakeMachine& m) { Add(m, "GERMAN.LNG", Module("2700", "1031", "Sylv-de")); },
       {"english.lng", "GERMAN.LNG", "russian.lng"}, "GERMAN.LNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMachine m;
    Add(m, "english.lng", Module("2700", kEnglishCodes, "Sylv"));
    Add(m, "russian.lng", Module("2700", "1049", "Сильв-ru"));
    c.arrange(m);
    // Every case runs under 1031, so the chosen module shows whether a German-listing file made it
    // into the list.
    sylv::Setup& s = Start(m, 1031);
    ASSERT_TRUE(LoadLanguageModules(s));
    EXPECT_TRUE(m.boxes.shown.empty());
    EXPECT_EQ(s.st.Lang.ModuleFiles, c.modules);
    EXPECT_EQ(Current(s), c.chosen);
  }
  // Never read whole: a file larger than the limit is not read at all.
  FakeMachine m;
  Add(m, "huge.lng", big);
  std::string data;
  // Reading straight through the fake with the limit fails and leaves the buffer untouched.
  EXPECT_FALSE(m.files.ReadFile(kLangDir + "huge.lng", data, kMaxModuleBytes));
  EXPECT_TRUE(data.empty());
}

TEST(Lang, LaterModuleInListingOrderWinsASharedLocale) {
  FakeMachine m;
  StandardSet(m);
  // "swiss.lng" lists after german.lng by name. Its low version "1" does not keep it from winning
  // 2055, and its id is 2055 because that is its only code.
  Add(m, "swiss.lng", Module("1", "2055", "Sylv-ch"));  // German (Switzerland), also in german.lng
  sylv::Setup& s = Start(m, 2055);
  ASSERT_TRUE(LoadLanguageModules(s));
  EXPECT_EQ(Current(s), "swiss.lng");
  EXPECT_EQ(s.st.Lang.ModuleLangId, 2055);
}

TEST(Lang, ModuleWithoutCodesTakesTheFallbackList) {
  FakeMachine m;
  StandardSet(m);
  // No [LangCode] section, so it is treated as listing the English codes. 2057 is among them, and
  // zulu.lng comes after english.lng, so it wins. Its id becomes 1033, the first English code.
  Add(m, "zulu.lng", "[LangVer]\r\n5\r\n\r\n[Next]\r\nOkay\r\n");
  sylv::Setup& s = Start(m, 2057);
  ASSERT_TRUE(LoadLanguageModules(s));
  EXPECT_EQ(Current(s), "zulu.lng");
  EXPECT_EQ(s.st.Lang.ModuleLangId, 1033);
  EXPECT_EQ(s.st.LocalProgName, "Sylv");
  // The key is looked up regardless of case: "next" finds [Next].
  EXPECT_EQ(LangText(s, "next"), "Okay");
}

TEST(Lang, FaultyModulesStopTheRun) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Version and code lines must be digits only. A letter O, a lowercase l, a trailing blank or
  // blanks alone each make the module faulty.
  const Case cases[] = {
      {"letter O in [LangVer]", Module("27O0", "1040", "x")},
      {"trailing blank in [LangVer]", Module("2700 ", "1040", "x")},
      {"blank-only [LangVer]", Module("   ", "1040", "x")},
      {"bad later [LangCode] line", Module("2700", "1040\r\n1O41", "x")},
      {"bad first [LangCode] line", Module("2700", "l040", "x")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t lcid : {1033u, 1049u}) {
      FakeMachine m;
      StandardSet(m);
      // Named to come first, a module no locale selects still fails loading under both languages,
      // with the box in the matching language.
      Add(m, "aaa.lng", c.bytes);  // listed first, and no locale would choose it
      sylv::Setup& s = Start(m, lcid);
      EXPECT_FALSE(LoadLanguageModules(s));
      ASSERT_EQ(m.boxes.shown.size(), 1u);
      EXPECT_EQ(m.boxes.shown[0].text,
                lcid == 1049 ? "Файл aaa.lng содержит ошибки!\r\nПожалуйста, переустановите программу."
                             : "aaa.lng file contains errors.\r\nPlease reinstall the program.");
    }
  }
}

TEST(Lang, UnreadableModuleIsReportedAndStopsTheRun) {
  FakeMachine m;
  StandardSet(m);
  m.files.Get(kLangDir + "italian.lng")->locked = true;
  sylv::Setup& s = Start(m, 1033);
  EXPECT_FALSE(LoadLanguageModules(s));
  const std::vector<std::string> texts = BoxTexts(m);
  // At least two boxes appear, and only the first and last are checked. First comes the read
  // failure, then the faulty-module box for the same file.
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts.front(), "Can't handle the language support file italian.lng");
  EXPECT_EQ(texts.back(), "italian.lng file contains errors.\r\nPlease reinstall the program.");
}

TEST(Lang, StoredChoice) {
  struct Case {
    const char* stored;
    const char* module;
  };
  // A stored name that matches exactly overrides the 1031 choice. "English.lng" differs from
  // "english.lng" only in case and is ignored, like an unknown name, leaving the locale's
  // german.lng.
  const Case cases[] = {
      {"italian.lng", "italian.lng"},
      {"English.lng", "german.lng"},  // names compare exactly
      {"nothing.lng", "german.lng"},
      {"german.lng", "german.lng"},
  };
  const std::string key = ".DEFAULT\\Software\\Orvel\\Sylv";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    FakeMachine m;
    StandardSet(m);
    m.registry.PutString(RegRoot::Users, key, "LangFile", c.stored);
    sylv::Setup& s = Start(m, 1031);
    ASSERT_TRUE(LoadLanguageModules(s));
    EXPECT_EQ(Current(s), c.module);
    // The stored-choice key is closed again on every path, whether the value was used or not.
    EXPECT_FALSE(m.registry.HasOpenKey());
  }
  // A value of another type changes nothing and leaves no key open.
  FakeMachine m;
  StandardSet(m);
  // A DWORD under the same name is ignored. The 1040 locale then chooses italian.lng by itself.
  m.registry.PutDword(RegRoot::Users, key, "LangFile", 7);
  sylv::Setup& s = Start(m, 1040);
  ASSERT_TRUE(LoadLanguageModules(s));
  EXPECT_EQ(Current(s), "italian.lng");
  EXPECT_FALSE(m.registry.HasOpenKey());
}

TEST(Lang, PreparationChoosesTheModuleAfterTheStoredChoiceWasReset) {
  FakeMachine m;
  m.StandardMachine();
  const std::string dir = "C:\\Program Files\\Sylv\\language\\";
  m.files.AddFile(dir + "english.lng", Module("2700", kEnglishCodes, "Sylv"));
  m.files.AddFile(dir + "german.lng", Module("2700", "1031", "Sylv-de"));
  m.files.AddFile(dir + "italian.lng", Module("2601", "1040", "Sylv-it"));
  // italian.lng is stored as the choice, yet after preparation german.lng, matching 1031, is
  // current.
  m.registry.PutString(RegRoot::Users, ".DEFAULT\\Software\\Orvel\\Sylv", "LangFile", "italian.lng");
  m.system.lcid = 1031;
  systemtest::AddPayload(m);
  systemtest::FailLanguageListWrites(m, "c:\\program files\\sylv\\language\\");
  sylv::Setup& s = m.Start();
  ASSERT_TRUE(PrepareSetup(s));
  EXPECT_EQ(Current(s), "german.lng");
  EXPECT_EQ(s.st.LocalProgName, "Sylv-de");
  EXPECT_EQ(s.st.Lang.ModuleLangId, 1031);

  FakeMachine bare;
  bare.StandardMachine();
  systemtest::AddPayload(bare);
  systemtest::FailLanguageListWrites(bare, "c:\\program files\\sylv\\language\\");
  sylv::Setup& b = bare.Start();
  // With no modules in the install folder, preparation fails, and the last box is the
  // missing-english one.
  EXPECT_FALSE(PrepareSetup(b));
  EXPECT_EQ(BoxTexts(bare).back(), "Can't work with no english.lng file!\r\nPlease reinstall the program.");
}

// ---------------------------------------------------------------- lookups

class Lookup : public ::testing::Test {
 protected:
  void SetUp() override {
    // The english text adds a "Title" line before its first extra section. The [Empty] and
    // [Blanks] sections give fallback values, and [OnlyEnglish] exists only here.
    Add(m, "english.lng", Module("2700", kEnglishCodes, "Sylv",
                              "Title\r\n[PreLicence]\r\nPreparation for %1 setup\r\n"
                              "Sylv End-User Licence Agreement:\r\n\r\n"
                              "[Empty]\r\nfrom english\r\n\r\n"
                              "[Blanks]\r\nfrom english\r\n\r\n"
                              "[OnlyEnglish]\r\nE1\r\nE2\r\n"));
    // In german.lng, [Empty] opens with an empty line and [Blanks] with spaces. [Gap] has a
    // whitespace-only line mid-value, and [Format] carries %1 and %2 over two lines.
    Add(m, "german.lng", Module("2700", "1031", "Sylv-de",
                             "[Abc]\r\nA\r\nB\r\nC\r\n\r\n[One]\r\nA\r\n\r\n"
                             "[Empty]\r\n\r\nnot a value\r\n\r\n"
                             "[Blanks]\r\n   \r\n\r\n"
                             "[Gap]\r\nfirst\r\n  \t\r\nafter the gap\r\n\r\n"
                             "[Format]\r\n%1 and %2\r\n%2 again\r\n"));
    Add(m, "russian.lng", Module("2700", "1049", "Сильв", "[Empty]\r\nиз русского\r\n"));
  }
  // German (1031) is current by default. Boxes raised while loading are cleared so each test
  // checks only its own lookups.
  sylv::Setup& Loaded(uint32_t lcid = 1031) {
    sylv::Setup& s = Start(m, lcid);
    EXPECT_TRUE(LoadLanguageModules(s));
    m.boxes.shown.clear();
    return s;
  }
  FakeMachine m;
};

TEST_F(Lookup, ValueLines) {
  sylv::Setup& s = Loaded();
  EXPECT_EQ(LangText(s, "abc"), "A");
  EXPECT_EQ(LangText(s, "ABC"), "A");
  // The value lines run until the blank line and are joined with CRLF. true drops the first line,
  // so a one-line value like [One] gives "".
  EXPECT_EQ(LangLines(s, "abc", false), "A\r\nB\r\nC");
  EXPECT_EQ(LangLines(s, "abc", true), "B\r\nC");
  EXPECT_EQ(LangLines(s, "one", true), "");
  // "  \t" counts as blank and ends the value, so "after the gap" is never returned.
  EXPECT_EQ(LangLines(s, "gap", false), "first");
  EXPECT_TRUE(m.boxes.shown.empty());
}

TEST_F(Lookup, FallbackOnlyForAnEmptyFirstLine) {
  sylv::Setup& s = Loaded();
  // An empty first line sends the whole lookup to english.lng, so "not a value" is never returned.
  // A first line of spaces is kept as it is.
  EXPECT_EQ(LangText(s, "empty"), "from english");
  EXPECT_EQ(LangLines(s, "empty", false), "from english");
  EXPECT_EQ(LangText(s, "blanks"), "   ");
  EXPECT_EQ(LangLines(s, "blanks", false), "   ");
  EXPECT_EQ(LangLines(s, "onlyenglish", false), "E1\r\nE2");
  // After dropping "Preparation for %1 setup", the next line is returned, and the blank line stops
  // the value. LangFormat fills %1 from the first argument, and the second argument goes unused
  // here.
  EXPECT_EQ(LangLines(s, "prelicence", true), "Sylv End-User Licence Agreement:");
  EXPECT_EQ(LangFormat(s, "prelicence", {"Sylv 2.6", "desc"}), "Preparation for Sylv 2.6 setup");
  EXPECT_EQ(LangText(s, "nowhere"), "");
  EXPECT_EQ(LangLines(s, "nowhere", true), "");
  // FallbackText reads only english.lng, where [Abc] does not exist, so german's value is never
  // consulted.
  EXPECT_EQ(FallbackText(s, "abc"), "");
  EXPECT_EQ(FallbackLines(s, "onlyenglish", true), "E2");
  EXPECT_TRUE(m.boxes.shown.empty());
}

TEST_F(Lookup, RussianReadersFallBackToTheRussianModule) {
  Add(m, "belarussian.lng", Module("2601", "1059", "Сильв-be", "[Empty]\r\n\r\n"));
  sylv::Setup& ru = Loaded(1059);
  // 1059 is listed only by belarussian.lng. Its [Empty] first line is empty, and the fallback used
  // is russian.lng rather than english.lng.
  EXPECT_EQ(Current(ru), "belarussian.lng");
  EXPECT_EQ(LangText(ru, "empty"), "из русского");
}

TEST_F(Lookup, Insertions) {
  sylv::Setup& s = Loaded();
  EXPECT_EQ(LangFormat(s, "format", {"x", "y"}), "x and y");
  EXPECT_EQ(LangLinesFormat(s, "format", {"x", "y"}, false), "x and y\r\ny again");
  // Without its first line the value has no "%1", so "%2" stays.
  EXPECT_EQ(LangLinesFormat(s, "format", {"x", "y"}, true), "%2 again");
  // Each "%n" is replaced across all lines, and a placeholder with no argument stays. With one
  // argument, both "%2" remain: "x and %2\r\n%2 again".
  EXPECT_EQ(LangLinesFormat(s, "format", {"x"}, false), "x and %2\r\n%2 again");
}

TEST_F(Lookup, EveryLookupReadsTheFileAsItIsNow) {
  sylv::Setup& s = Loaded();
  const int before = m.files.readCount;
  EXPECT_EQ(LangText(s, "abc"), "A");
  // Nothing is cached: one lookup costs one read.
  EXPECT_EQ(m.files.readCount, before + 1);
  m.files.Get(kLangDir + "german.lng")->data = "[Abc]\r\nchanged\r\n";
  EXPECT_EQ(LangText(s, "abc"), "changed");
  EXPECT_EQ(LangText(s, "empty"), "from english");  // the current module, then the fallback
  // That is one read, plus one for "changed", plus two for "empty" (german then english), for four
  // in all.
  EXPECT_EQ(m.files.readCount, before + 4);
}

TEST_F(Lookup, ModulesStayWhereTheyWereLoadedFrom) {
  sylv::Setup& s = Loaded();
  // Lookups keep using the folder recorded at load time, so moving DestFolder afterwards changes
  // nothing.
  s.st.DestFolder = "D:\\Elsewhere\\Sylv\\";
  EXPECT_EQ(LangText(s, "abc"), "A");
  EXPECT_EQ(LangText(s, "empty"), "from english");
  EXPECT_TRUE(m.boxes.shown.empty());
}

TEST_F(Lookup, ReadFailuresAreReportedWithoutFallback) {
  sylv::Setup& s = Loaded();
  m.files.Get(kLangDir + "german.lng")->locked = true;
  // A locked current module gives "" with no fallback read. Each failing lookup raises its own
  // box, which makes two.
  EXPECT_EQ(LangText(s, "empty"), "");
  EXPECT_EQ(LangLines(s, "abc", false), "");
  EXPECT_EQ(BoxTexts(m), (std::vector<std::string>(2, "Can't handle the language support file german.lng")));
  EXPECT_EQ(m.boxes.shown[0].flags, kErrorBoxFlags);

  m.boxes.shown.clear();
  m.files.Get(kLangDir + "german.lng")->locked = false;
  m.files.Get(kLangDir + "english.lng")->locked = true;
  // The german first line is empty, so english.lng is read and fails with one box. "abc" is
  // answered by german alone and never reaches the locked fallback.
  EXPECT_EQ(LangLines(s, "empty", false), "");
  EXPECT_EQ(LangText(s, "abc"), "A");
  EXPECT_EQ(BoxTexts(m), (std::vector<std::string>{"Can't handle the language support file english.lng"}));

  m.boxes.shown.clear();
  // These settings make the fallback russian.lng, and its read-failure box is worded in Russian.
  s.st.RussianUi = true;
  s.st.LocalProgName = "Сильв";
  m.files.Get(kLangDir + "russian.lng")->locked = true;
  EXPECT_EQ(FallbackText(s, "empty"), "");
  ASSERT_EQ(m.boxes.shown.size(), 1u);
  EXPECT_EQ(m.boxes.shown[0].text, "Не удаётся работать с файлом языковой поддержки russian.lng");
}

// The current module stays open from one lookup to the next, writing and
// deleting by others denied; the fallback module is closed after each
// lookup. Once the run lets it go, a module removed is reported by the next
// lookup.
TEST_F(Lookup, CurrentModuleIsHeldFromOneLookupToTheNext) {
  sylv::Setup& s = Loaded();
  const std::string german = kLangDir + "german.lng";
  EXPECT_EQ(LangText(s, "abc"), "A");
  EXPECT_EQ(m.files.Get(german)->held, 1);
  EXPECT_EQ(m.files.RemoveFile(german).code(), kErrorSharingViolation);
  EXPECT_EQ(m.files.WriteFile(german, "x", 1, false).code(), kErrorSharingViolation);
  EXPECT_EQ(FallbackText(s, "onlyenglish"), "E1");
  EXPECT_EQ(m.files.Get(kLangDir + "english.lng")->held, 0);
  EXPECT_EQ(LangText(s, "abc"), "A");
  EXPECT_EQ(m.files.Get(german)->held, 1);  // opened again, not twice
  EXPECT_EQ(m.files.Get(german)->heldAtLastOpen, 1);  // and never let go in between
  EXPECT_TRUE(BoxTexts(m).empty());

  // Dropping CurrentFile releases the hold. The file can then be removed, and the next lookup
  // reports it gone with a box and returns "".
  s.st.Lang.CurrentFile.reset();
  EXPECT_EQ(m.files.Get(german)->held, 0);
  ASSERT_TRUE(m.files.RemoveFile(german));
  EXPECT_EQ(LangText(s, "next"), "");
  EXPECT_EQ(BoxTexts(m), (std::vector<std::string>{"Can't handle the language support file german.lng"}));
}

}  // namespace
}  // namespace sylv
