// The payload catalogue, writing files with the version policy, and
// installing file lists, on the in-memory machine.
#include <gtest/gtest.h>

#include <algorithm>

#include "install/Destination.h"
#include "platform/SafePaths.h"
#include "install/FileVersions.h"
#include "install/InstallFile.h"
#include "install/InstallList.h"
#include "install/Payload.h"
#include "install/PlanExecutor.h"
#include "install/PayloadDigests.h"
#include "install/ProductLayout.h"
#include "lang/Language.h"
#include "state/InstallLists.h"
#include "state/Product.h"
#include "setup/SetupRun.h"
#include "tests/fakes/Fakes.h"
#include "tests/native/SystemTestSupport.h"

namespace sylv {
namespace {

using fakes::FakeFiles;
using fakes::FakeMachine;

// Ends with a backslash, so the paths below are made by plain concatenation, as in kDest +
// "sylv.3bs".
const std::string kDest = "C:\\Sylv\\";

// Executables on this machine are files beginning with "MZ"; the rest of
// their first line is their FileVersion text.
class ExeFiles : public FakeFiles {
 public:
  Status FileVersionText(const std::string& path, std::string& text) override {
    // The base lookup runs first, so its failures, such as a missing file, are returned unchanged.
    if (const Status read = FakeFiles::FileVersionText(path, text); !read) return read;
    const std::string data = Data(path);
    if (data.compare(0, 2, "MZ") == 0) text = data.substr(2, data.find('\n') - 2);
    return Status::Ok();
  }
  // Files that never show up, whatever is written.
  std::set<std::string> hidden;
  Status FileExists(const std::string& path) override {
    // Paths are compared lower-cased, so a hidden file stays unseen under any spelling of its
    // case, even after it is written.
    if (hidden.count(fakes::Lower(path))) return Status::Failed(kErrorFileNotFound);
    return FakeFiles::FileExists(path);
  }
};

// The tag must be no longer than size, since size - tag.size() is unsigned. Bank("syac", 9) gives
// "syac", then bytes 4 and 5 zeroed, byte 6 set to 9, and the rest 0x55. The version is cast to
// char, so 200 is stored as the single byte 200.
std::string Bank(const std::string& tag, int version, size_t size = 16) {
  std::string b = tag + std::string(size - tag.size(), '\x55');
  b[4] = 0;
  b[5] = 0;
  b[6] = static_cast<char>(version);
  return b;
}

// Every key is a bracketed line with its value on the next line, all with CRLF endings, as the
// module readers below expect.
std::string Module(const std::string& langVer, const std::string& langCode = "1033") {
  return "Sylv language module\r\n\r\n[LangVer]\r\n" + langVer + "\r\n\r\n[LangCode]\r\n" + langCode +
         "\r\n\r\n[ProgName]\r\nSylv\r\n\r\n[FilesInstall]\r\nFiles copying...\r\n";
}

std::string LangCodeOf(const std::string& resource) {
  // Matching is exact and case-sensitive. Any other name gives "0".
  const std::pair<const char*, const char*> codes[] = {
      {"POLISH", "1045"}, {"UKRAINIAN", "1058"}, {"ENGLISH", "1033"},    {"ITALIAN", "1040"},
      {"GERMAN", "1031"}, {"RUSSIAN", "1049"},   {"BELARUSSIAN", "1059"}, {"BULGARIAN", "1026"}};
  for (const auto& [name, code] : codes)
    if (resource == name) return code;
  return "0";
}

// A machine with the whole catalogue carried, as small stand-ins.
struct Rig {
  FakeMachine m;
  ExeFiles files;
  // Built from the machine's parts, but with the ExeFiles instance as its file system. Members are
  // initialized in declaration order, so m and files must stay declared before platform, and
  // platform before setup.
  Platform platform{m.registry, files, m.resources, m.boxes, m.shell, m.system, m.progress, m.wizard};
  sylv::Setup setup{platform};

  Rig() {
    InitSetupState(setup);
    setup.st.ProgVersion = kProgVersion;
    setup.st.ProductName = kProductName;
    setup.st.ProgNameEn = kProductName;
    setup.st.LocalProgName = kRussianProgName;
    setup.st.DestFolder = kDest;
    files.AddDir(kDest);
    // Every catalogue row is carried as a resource under its own type and name, with content
    // derived by Carried, so that installed files can be compared byte for byte.
    for (const PayloadFile& f : kPayloadCatalogue) m.resources.Add(f.type, f.resource, Carried(f));
  }
  static std::string Carried(const PayloadFile& f) {
    switch (f.source) {
      case VersionSource::FileVersion: return std::string("MZ") + f.carried + "\nbody of " + f.entry;
      case VersionSource::VersionByte: return Bank(EntryResourceName(f.entry), std::stoi(f.carried));
      case VersionSource::LangVer: return Module(f.carried, LangCodeOf(f.resource));
      case VersionSource::None: break;
    }
    // Rows without a version source are reached only through the None case, which breaks out of
    // the switch.
    return "English (United States) 1033 ENU\r\n";
  }
  InstallResult Install(const std::string& entry) {
    // Passes true for the final argument, so any existing target goes through the version rule and
    // may raise the question.
    return InstallFile(setup, EntryResourceName(entry), EntryResourceType(entry),
                       EntryTargetPath(kDest, entry), true);
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    // Texts of every box shown, in the order shown, questions and errors alike.
    for (const BoxRequest& b : m.boxes.shown) texts.push_back(b.text);
    return texts;
  }
};

// Makes the entry at `path` a link: a junction to a folder, or a file's
// symbolic link.
void MakeLink(FakeFiles& files, const std::string& path, bool folder = true) {
  if (folder)
    files.AddDir(path);
  else
    files.AddFile(path, "what the link leads to");
  // The node is made first as a folder or a file, and then marked as a link.
  files.Get(path)->link = true;
}

// ---------------------------------------------------------------- catalogue

TEST(Catalogue, ListsHoldExactlyTheCatalogueInOrderAndEveryRowDerivesFromItsEntry) {
  std::string joined;
  // Each entry is followed by ";", so the equality also shows that each list ends with ";" and
  // that the catalogue keeps the lists' order.
  for (const PayloadFile& f : kPayloadCatalogue) joined += std::string(f.entry) + ";";
  EXPECT_EQ(joined, std::string(kLangFileList) + kMainFileList);
  EXPECT_EQ(CountEntries(kLangFileList), 9u);
  EXPECT_EQ(CountEntries(kMainFileList), 20u);

  uint64_t bankBytes = 0;
  for (const PayloadFile& f : kPayloadCatalogue) {
    // The resource name is compared with case ignored, but the derived type must equal the row's
    // type lower-cased.
    EXPECT_EQ(fakes::Lower(EntryResourceName(f.entry)), fakes::Lower(f.resource)) << f.entry;
    EXPECT_EQ(EntryResourceType(f.entry), fakes::Lower(f.type)) << f.entry;
    EXPECT_EQ(EntryTargetPath(kDest, f.entry), kDest + f.target) << f.entry;
    // The lookup returns the catalogue row itself, not a copy.
    EXPECT_EQ(FindPayloadFile(f.entry), &f);
    if (f.source == VersionSource::VersionByte) bankBytes += f.bytes;
  }
  EXPECT_EQ(bankBytes, 43614115u);  // the sixteen banks, about 45 MB with the rest
  // An upper-case spelling of a carried entry is not found, so the lookup is case-sensitive.
  EXPECT_EQ(FindPayloadFile("SYLV.EXE"), nullptr);
}

TEST(Catalogue, EntryDerivations) {
  struct Case {
    std::string dest, entry, name, type, target;
  };
  const Case cases[] = {
      {kDest, "sylv.exe", "sylv", "exe", "C:\\Sylv\\sylv.exe"},
      {kDest, "sylv.3bs", "sylv", "3bs", "C:\\Sylv\\sylv.3bs"},
      {kDest, "codes.lng", "codes", "lng", "C:\\Sylv\\language\\!codes.lng"},
      {kDest, "english.lng", "english", "lng", "C:\\Sylv\\language\\english.lng"},
      // The "!" goes before "codes" in the file name, never into a folder.
      {"C:\\codes\\", "codes.lng", "codes", "lng", "C:\\codes\\language\\!codes.lng"},
      {"C:\\codes\\", "english.lng", "english", "lng", "C:\\codes\\language\\english.lng"},
      {"C:\\a!b\\", "russian.lng", "russian", "lng", "C:\\a!b\\language\\russian.lng"},
      {kDest, "old\\mycodes.lng", "mycodes", "lng", "C:\\Sylv\\language\\old\\my!codes.lng"},
      // Other entries with a folder part are used as they are.
      {kDest, "D:\\Other\\tool.exe", "tool", "exe", "D:\\Other\\tool.exe"},
      {kDest, "archive.tar.gz", "archive.tar", "gz", "C:\\Sylv\\archive.tar.gz"},
      {kDest, "README", "README", "", "C:\\Sylv\\README"},
      {kDest, "D:\\v1.2\\file", "file", "", "D:\\v1.2\\file"},
      {kDest, "C:x.pak", "x", "pak", "C:\\Sylv\\C:x.pak"},
      {kDest, "Upper.LNG", "Upper", "LNG", "C:\\Sylv\\Upper.LNG"},  // "lng" only as written
  };
  // Name and type split at the last dot of the file name: "archive.tar.gz" gives "archive.tar" and
  // "gz". A dot in a folder part, as in "D:\\v1.2\\file", does not count, so the type is empty.
  // "C:x.pak" has no backslash and is joined onto the destination.
  for (const Case& c : cases) {
    EXPECT_EQ(EntryResourceName(c.entry), c.name) << c.entry;
    EXPECT_EQ(EntryResourceType(c.entry), c.type) << c.entry;
    EXPECT_EQ(EntryTargetPath(c.dest, c.entry), c.target) << c.entry;
  }
  // The staging copy sits beside its target, its name followed by "0".
  EXPECT_EQ(StagingPath("C:\\Sylv\\sylv.exe"), "C:\\Sylv\\sylv.exe0");
  // Only entries ended by ";" are counted, so "a.exe;b.exe" counts one, and an empty list counts
  // none.
  EXPECT_EQ(CountEntries("a.exe;b.exe"), 1u);
  EXPECT_EQ(CountEntries(""), 0u);
}

// ---------------------------------------------------------------- destination

TEST(Destination, DotsResolvedFirstThenTheProductsNameAFullPathAndRoomForEveryFile) {
  // The longest path below the destination includes a staging copy's "0", since both the file and
  // its copy must fit.
  EXPECT_EQ(LongestPayloadPathBelow(), std::string("language\\belarussian.lng0").size());
  const size_t room = kMaxPathLength - LongestPayloadPathBelow();  // the longest folder, its "\" included
  // "C:\\" takes 3 characters and "\\Sylv\\" takes 6, so room - 9 x's make fits exactly room long.
  // One more x, as in the room - 8 case below, is over the limit.
  const std::string fits = "C:\\" + std::string(room - 9, 'x') + "\\Sylv\\";
  ASSERT_EQ(fits.size(), room);
  struct Case {
    std::string text;
    DestinationVerdict verdict;
    std::string folder;  // Accept only
  };
  // The "y\\..\\" case is accepted with fits as its folder, so dots are resolved before the length
  // is checked. The product's name is matched with case ignored and may sit inside a longer folder
  // name, as in "Sylv Data" and "Sylv..Sounds". A share path needs both a server and a share.
  const Case cases[] = {
      {"C:\\Program Files\\Sylv\\", DestinationVerdict::Accept, "C:\\Program Files\\Sylv\\"},
      {"C:\\Program Files\\Sylv", DestinationVerdict::Accept, "C:\\Program Files\\Sylv\\"},
      {"d:\\games\\SYLV\\", DestinationVerdict::Accept, "d:\\games\\SYLV\\"},
      {"C:\\Apps\\.\\Sylv\\x\\..\\", DestinationVerdict::Accept, "C:\\Apps\\Sylv\\"},
      {"C:\\Apps\\\\Sylv\\", DestinationVerdict::Accept, "C:\\Apps\\Sylv\\"},
      {"C:\\Program Files\\Sylv\\\\", DestinationVerdict::Accept, "C:\\Program Files\\Sylv\\"},
      {"C:\\Games\\Sylv..Sounds\\", DestinationVerdict::Accept, "C:\\Games\\Sylv..Sounds\\"},
      {"\\\\server\\share\\Sylv\\", DestinationVerdict::Accept, "\\\\server\\share\\Sylv\\"},
      {"C:\\Sylv Data\\Nature\\", DestinationVerdict::Accept, "C:\\Sylv Data\\Nature\\"},
      // The product's name must be in the folder that is really meant.
      {"C:\\Windows\\Sylv\\..\\", DestinationVerdict::NoProductWord, ""},
      {"C:\\Windows\\Sylv\\..", DestinationVerdict::NoProductWord, ""},
      {"C:\\Games\\", DestinationVerdict::NoProductWord, ""},
      {"Games\\", DestinationVerdict::NoProductWord, ""},
      // No full path, above the root, a bare root, names Windows would change.
      {"Sylv\\", DestinationVerdict::Bad, ""},
      {"\\Sylv\\", DestinationVerdict::Bad, ""},
      {"C:Sylv\\", DestinationVerdict::Bad, ""},
      {"C:\\..\\Sylv\\", DestinationVerdict::Bad, ""},
      {"\\\\server\\Sylv\\", DestinationVerdict::Bad, ""},
      {"C:\\Sylv.\\", DestinationVerdict::Bad, ""},
      {"C:\\Sylv?\\", DestinationVerdict::Bad, ""},
      {"C:\\Sylv\\CON\\", DestinationVerdict::Bad, ""},
      // Room for every file with its staging copy.
      {fits, DestinationVerdict::Accept, fits},
      {"C:\\" + std::string(room - 8, 'x') + "\\Sylv\\", DestinationVerdict::Bad, ""},
      {"C:\\" + std::string(room - 9, 'x') + "\\y\\..\\Sylv\\", DestinationVerdict::Accept, fits},
      {"C:\\" + std::string(1100, 'x') + "\\Sylv\\", DestinationVerdict::Bad, ""},
  };
  for (const Case& c : cases) {
    const DestinationCheck check = CheckDestination(c.text, "Sylv");
    EXPECT_EQ(check.verdict, c.verdict) << c.text;
    // Only an accepted text gets a folder; every other verdict leaves it empty.
    EXPECT_EQ(check.folder, c.folder) << c.text;
  }
}

// ---------------------------------------------------------------- versions

TEST(IsOlderVersion, LeadingNumbersFromTheLeftMissingOnesCountAsZero) {
  struct Case {
    const char* carried;
    const char* installed;
    bool older;
  };
  const Case cases[] = {
      {"2.6.9.1", "2.7.0.1", true},
      {"2.6.9.1", "2.6.9.1", false},
      {"2.6.9.1", "2.6.8.9", false},
      {"2.9.9.9", "2.10.0.0", true},  // numbers, not texts
      {"2.10.0.0", "2.9.9.9", false},
      {"2.6.9.1", "2.6.9.10", true},
      {"1.2", "1.2.0.1", true},  // missing components are 0
      {"1.2.0.1", "1.2", false},
      {"1.2", "1.2.0.0", false},
      {"1..3", "1.0.3", false},
      {"1..3", "1.0.4", true},
      {"", "2.7.0.1", true},  // a carried text without numbers is 0.0.0.0
      {"", "0.0.0.0", false},
      {"2.6.9.1", "", false},
      {"3", "2.9", false},
      // Anything after the leading numbers is ignored, on either side.
      {"2.6.9.1", "2.6.9.1 (build 7)", false},
      {"2.6.9.1", "2.6.9.2 (build 7)", true},
      {"2.6.9.1", "2.6.9.1.5", false},  // a fifth number is beyond the four compared
      {"2.6.9.1.5", "2.6.9.1", false},
      {"2.6.9.1", "2.6.9a.1", false},  // 2.6.9
      {"2.6.9a.1", "2.6.9.1", true},
      {"2.6.9a.1", "2.6.9b.1", false},
      {"2.6.9.1", "2.7.0.1-beta", true},
      {"2.6.9.1", "v2.7", false},  // no leading number: the installed version tells nothing
      {"2.6.9.1", "beta", false},
      {"2.6.9.1", "-2.7.0.1", false},
      {"-1.0.0.0", "0.0.0.1", true},
      {"2.6.9.1", "99999999999999999999.0", true},  // no overflow
      // Commas and blanks, as resource editors write version texts.
      {"2.6.9.1", "2, 7, 0, 1", true},
      {"2.6.9.1", "2,7,0,1", true},
      {"2.6.9.1", " 2 . 7 . 0 . 1 ", true},
      {"2.6.9.1", "2, 6, 9, 1", false},
      {"2.6.9.1", "2, 6, 8, 9", false},
      {"2, 6, 9, 1", "2.7.0.1", true},
      {"2.6.9.1", "2, 6, 10", true},
      {"2.6.9.1", "2 6 9 1", false},
      {"2.6.9.1", "2 7 0 1", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsOlderVersion(c.carried, c.installed), c.older)
        << "carried " << c.carried << " installed " << c.installed;
}

TEST(HeaderVersion, LittleEndianAtItsOffsetZeroWhenMissingOrShort) {
  Rig r;
  // Eight bytes, so a two-byte read at offset 7 would need a ninth.
  r.files.AddFile("C:\\v.bin", std::string("\x01\x02\x03\x04\x05\x06\xF1\x82", 8));
  EXPECT_EQ(GetHeaderVersion(r.setup, "C:\\v.bin", 6, 1), 0xF1);
  EXPECT_EQ(GetHeaderVersion(r.setup, "C:\\v.bin", 6, 2), 0x82F1);
  // Little-endian: byte 5 (0x06) is the low byte and byte 6 (0xF1) the high byte, giving 0xF106.
  EXPECT_EQ(GetHeaderVersion(r.setup, "C:\\v.bin", 5, 2), 0xF106);
  EXPECT_EQ(GetHeaderVersion(r.setup, "C:\\v.bin", 7, 2), 0);  // too short
  EXPECT_EQ(GetHeaderVersion(r.setup, "C:\\none.bin", 6, 1), 0);
  r.files.Get("C:\\v.bin")->locked = true;
  EXPECT_EQ(GetHeaderVersion(r.setup, "C:\\v.bin", 6, 1), 0);
  // A missing, short or locked file gives 0 without showing any box.
  EXPECT_TRUE(r.m.boxes.shown.empty());
}

TEST(LanguageModuleVersion, LangVerByTheModuleLineRules) {
  struct Case {
    std::string data;
    int32_t version;
    bool box;
  };
  // The value comes from the line after the "[LangVer]" key line, with case ignored. An indented
  // key line does not count as a key line, and then the last line is read instead. A leading blank
  // is allowed but a trailing one is not, "$" marks hexadecimal, and a lone CR is dropped. Any
  // value that cannot be read gives 0 and one error box.
  const Case cases[] = {
      {Module("2700"), 2700, false},
      {"[LANGVER] module version\n2601\n", 2601, false},
      {"x\r\n [LangVer]\r\n2511\r\nend", 0, true},  // indented: no key line, "end" counts
      {"\t[LangVer]\r\n7\r\n2511\r\n", 2511, false},  // no key line: the last line counts
      {"[LangVer]\r\n 2700\r\n", 2700, false},
      {"[LangVer]\r\n2700 \r\n", 0, true},  // trailing blank: no number
      {"[LangVer]\r\n$A8C\r\n", 0xA8C, false},
      {"[LangVer]\r\n\r\n2700\r\n", 0, true},  // empty value line
      {"[LangVer]", 0, true},                   // key on the last line
      {"[Lang Ver]\r\n2700\r\n[x]\r\ny\r\n", 0, true},
      {"[LangVer]\r\n27\r00\r\n", 2700, false},  // a lone CR is left out
      {"[LangVer]\r\n2700\x1A\r\n[LangVer]\r\n2800", 2700, false},
      {"abc\x1A[LangVer]\r\n2800\r\n", 0, true},  // Ctrl-Z ends the file
      {"", 0, true},
      {"[LangName]\r\n[LangVer]\r\n3000\r\n", 3000, false},  // a value line naming a key counts
  };
  for (const Case& c : cases) {
    // A fresh rig per case, so the box count checked below holds only this case's boxes.
    Rig r;
    r.files.AddFile("C:\\m.lng", c.data);
    EXPECT_EQ(GetLanguageModuleVersion(r.setup, "C:\\m.lng"), c.version) << c.data;
    ASSERT_EQ(r.m.boxes.shown.size(), c.box ? 1u : 0u) << c.data;
    if (c.box) {
      EXPECT_EQ(r.m.boxes.shown[0].text, "Can't handle the language support file C:\\m.lng");
      EXPECT_EQ(r.m.boxes.shown[0].flags, kErrorBoxFlags);
    }
  }
  Rig r;
  // A missing module gives 0 without a box; the assertion after the locked file shows that only
  // one box was shown in all.
  EXPECT_EQ(GetLanguageModuleVersion(r.setup, "C:\\none.lng"), 0);
  r.files.AddFile("C:\\locked.lng", Module("2700")).locked = true;
  r.setup.st.RussianUi = true;
  // A module that exists but cannot be read gives 0 and the error box, in Russian when the
  // interface is Russian.
  EXPECT_EQ(GetLanguageModuleVersion(r.setup, "C:\\locked.lng"), 0);
  ASSERT_EQ(r.m.boxes.shown.size(), 1u);
  EXPECT_EQ(r.m.boxes.shown[0].text, "Не удаётся работать с файлом языковой поддержки C:\\locked.lng");
}

// ---------------------------------------------------------------- the question

TEST(OlderVersionQuestion, BuiltInEnglishAndRussianTextsFlagsAndLanguage) {
  Rig r;
  const std::string target = "C:\\Sylv\\sylv.exe";
  // Arguments are the target, then the carried version, then the installed one. The text names the
  // installed version first and the carried one second.
  BoxRequest en = OlderVersionQuestion(r.setup, target, "2.6.9.1", "2.7.0.1");
  EXPECT_EQ(en.text,
            "C:\\Sylv\\sylv.exe file installing is of older version\r\n"
            "than the same already installed.\r\n\r\n"
            "Do you really want to replace existing\r\n"
            "new file version 2.7.0.1 with an older file version 2.6.9.1?");
  EXPECT_EQ(en.caption, "Sound question");
  EXPECT_EQ(en.flags, 0x00042024u);
  EXPECT_FALSE(en.withLanguage);
  EXPECT_EQ(en.code, TextCode::Ansi);

  // With no module loaded, the built-in Russian text is used, with its own language id and code
  // page.
  r.setup.st.RussianUi = true;
  BoxRequest ru = OlderVersionQuestion(r.setup, target, "7", "9");
  EXPECT_EQ(ru.text,
            "Устанавливаемый файл C:\\Sylv\\sylv.exe\r\n"
            "более старой версии, чем уже установленный.\r\n\r\n"
            "Действительно ли Вы хотите заменить уже имеющийся\r\n"
            "файл версии 9 на более старый версии 7?");
  EXPECT_EQ(ru.caption, "Резонный вопрос");
  EXPECT_EQ(ru.flags, 0x00042024u);
  EXPECT_TRUE(ru.withLanguage);
  EXPECT_EQ(ru.languageId, 0x0019);
  EXPECT_EQ(ru.code, TextCode::Cp1251);
}

TEST(OlderVersionQuestion, ModuleFormEndsWithCarriedLessThanInstalled) {
  Rig r;
  r.setup.st.RussianUi = true;  // the module's texts win over the built-in ones
  r.files.AddFile(kDest + "language\\english.lng",
                  "[LangVer]\r\n2700\r\n[LangCode]\r\n1033\r\n[SoundQuest]\r\nSound Question\r\n"
                  "[OlderFileVer]\r\n%1 file installing is of older version than the same already "
                  "installed.\r\nDo you really want to replace existing new file with an older "
                  "file?\r\n");
  // All three module indexes point at entry 0 of ModuleFiles, and the folder and path name the
  // file added above, so the question takes its texts from that module.
  LangState& lang = r.setup.st.Lang;
  lang.ModuleFiles = {"english.lng"};
  lang.EnglishModule = lang.LocaleModule = lang.CurrentModule = 0;
  lang.ModuleFolder = kDest + "language\\";
  lang.CurrentModulePath = lang.ModuleFolder + "english.lng";
  lang.ModuleLangId = 1033;

  const std::string target = kDest + "language\\german.lng";
  BoxRequest box = OlderVersionQuestion(r.setup, target, "2700", "2800");
  // The module's [OlderFileVer] text is used with %1 replaced by the target, followed by the
  // carried and installed versions joined by "<". The caption comes from [SoundQuest].
  EXPECT_EQ(box.text,
            "C:\\Sylv\\language\\german.lng file installing is of older version than the same "
            "already installed.\r\nDo you really want to replace existing new file with an older "
            "file?\r\n2700<2800");
  EXPECT_EQ(box.caption, "Sound Question");
  EXPECT_EQ(box.flags, 0x00042024u);
  EXPECT_TRUE(box.withLanguage);
  // The language id is the module's ModuleLangId and the code is Ansi, even though RussianUi is
  // set.
  EXPECT_EQ(box.languageId, 1033);
  EXPECT_EQ(box.code, TextCode::Ansi);
}

// ---------------------------------------------------------------- one file

// Each type's rule against an existing target: whether the question comes,
// with which versions, and what the answer leaves.
TEST(InstallFile, VersionRulePerType) {
  struct Case {
    std::string entry, installed;
    bool question;
    std::string versions;  // "installed/carried" as the question shows them
  };
  const Case cases[] = {
      {"sylv.exe", "MZ2.7.0.1\nnewer", true, "2.7.0.1/2.6.9.1"},
      {"sylv.exe", "MZ2.10.0.0\nnewer", true, "2.10.0.0/2.6.9.1"},
      {"sylv.exe", "MZ2.6.9.1\nsame", false, ""},
      {"sylv.exe", "MZ2.6.8.9\nolder", false, ""},
      {"sylv.exe", "MZ\nno version data", false, ""},
      {"sylv.exe", "not an executable", false, ""},
      // The carried file has no version data: an installed one with any counts as newer.
      {"uninstall.exe", "MZ1.0.0.0\nversioned", true, "1.0.0.0/"},
      {"uninstall.exe", "MZ\nunversioned", false, ""},
      {"syac.3bs", Bank("syac", 9), true, "9/7"},
      {"syac.3bs", Bank("syac", 7), false, ""},
      {"syac.3bs", Bank("syac", 3), false, ""},
      {"syac.3bs", "sya", false, ""},  // too short: 0
      {"synb.3bs", Bank("synb", 200), true, "200/23"},
      {"english.lng", Module("2800"), true, "2800/2700"},
      {"english.lng", Module("2700"), false, ""},
      {"english.lng", Module("2601"), false, ""},
      {"codes.lng", Module("9999"), false, ""},  // never tested
  };
  for (const Case& c : cases) {
    // Each case with a question runs once with Yes and once with No; a case without a question
    // runs only once, because of the break below.
    for (int answer : {kIdYes, kIdNo}) {
      Rig r;
      const std::string target = EntryTargetPath(kDest, c.entry);
      r.files.AddFile(target, c.installed);
      r.m.boxes.answers = {answer};
      // Uses the same Carried function as the rig's constructor, so the expected bytes are exactly
      // those the resource holds.
      const std::string carried = Rig::Carried(*FindPayloadFile(c.entry));
      const InstallResult result = r.Install(c.entry);
      const std::string what = c.entry + " over \"" + c.installed + "\"";

      std::vector<std::string> questions;
      // Only boxes with the question flags are counted, so error boxes, such as one for an
      // unreadable module, are not taken for questions.
      for (const BoxRequest& b : r.m.boxes.shown)
        if (b.flags == kQuestionBoxFlags) questions.push_back(b.text);
      ASSERT_EQ(questions.size(), c.question ? 1u : 0u) << what;
      // With no question the file is replaced; after a question, only Yes replaces it and No keeps
      // the installed file.
      const bool replaced = !c.question || answer == kIdYes;
      EXPECT_EQ(result, replaced ? InstallResult::Replaced : InstallResult::Kept) << what;
      EXPECT_EQ(r.files.Data(target), replaced ? carried : c.installed) << what;
      // Whatever the answer, no staging copy is left behind.
      EXPECT_FALSE(r.files.FileExists(StagingPath(target))) << what;
      if (c.question) {
        // versions is "installed/carried", split at the slash into the two numbers the question
        // names.
        const size_t slash = c.versions.find('/');
        EXPECT_TRUE(questions[0].find("new file version " + c.versions.substr(0, slash) +
                                      " with an older file version " + c.versions.substr(slash + 1) +
                                      "?") != std::string::npos)
            << questions[0];
        // Hidden for the question, shown again once the file is done.
        ASSERT_GE(r.m.progress.log.size(), 2u);
        EXPECT_EQ(r.m.progress.log[0], "hide");
        EXPECT_EQ(r.m.progress.log[1], "show |");
      } else {
        EXPECT_TRUE(r.m.progress.log.empty()) << what;
      }
      if (!c.question) break;
    }
  }
}

TEST(InstallFile, StagingCopyOnlyBesideAnExistingVersionedTarget) {
  Rig r;
  EXPECT_EQ(r.Install("sylv.exe"), InstallResult::Written);
  // Into an empty folder the file is written directly, after the destination folder is held.
  EXPECT_EQ(r.files.log, (std::vector<std::string>{"hold C:\\Sylv", "write C:\\Sylv\\sylv.exe"}));

  r.files.log.clear();
  // The second install meets an existing target of the same version, so it goes through the
  // staging copy without a question.
  EXPECT_EQ(r.Install("sylv.exe"), InstallResult::Replaced);
  // The staging copy reaches the disk before it is moved over the target.
  EXPECT_EQ(r.files.log, (std::vector<std::string>{"hold C:\\Sylv", "write C:\\Sylv\\sylv.exe0", "flush C:\\Sylv\\sylv.exe0",
                                                   "replace C:\\Sylv\\sylv.exe0>C:\\Sylv\\sylv.exe"}));

  // "sylv.exe" and "sylv.3bs" are two resources.
  EXPECT_EQ(r.Install("sylv.3bs"), InstallResult::Written);
  EXPECT_EQ(r.files.Data(kDest + "sylv.3bs"), Bank("sylv", 1));
  EXPECT_EQ(r.files.Data(kDest + "sylv.exe").substr(0, 9), "MZ2.6.9.1");

  // Another type is overwritten in place, without a staging copy.
  r.m.resources.Add("txt", "readme", "new text");
  r.files.AddFile(kDest + "readme.txt", "old text");
  r.files.log.clear();
  EXPECT_EQ(r.Install("readme.txt"), InstallResult::Written);
  EXPECT_EQ(r.files.log, (std::vector<std::string>{"hold C:\\Sylv", "write C:\\Sylv\\readme.txt"}));
  EXPECT_EQ(r.files.Data(kDest + "readme.txt"), "new text");

  // checkExisting false writes over a newer file without asking.
  r.files.AddFile(kDest + "sylv.exe", "MZ9.0.0.0\n");
  // With false, the existing target is neither compared nor asked about, and it is written in
  // place.
  EXPECT_EQ(InstallFile(r.setup, "sylv", "exe", kDest + "sylv.exe", false), InstallResult::Written);
  EXPECT_TRUE(r.m.boxes.shown.empty());

  // pak and cok: 16-bit numbers at 6 and at 5.
  r.m.resources.Add("pak", "data", std::string("\0\0\0\0\0\0\x01\x01", 8));
  r.m.resources.Add("cok", "data", std::string("\0\0\0\0\0\x01\x01", 7));
  r.files.AddFile(kDest + "data.pak", std::string("\0\0\0\0\0\0\x02\x01", 8));
  r.files.AddFile(kDest + "data.cok", std::string("\0\0\0\0\0\x00\x01", 7));
  r.m.boxes.answers = {kIdNo};
  // Traced: the installed pak holds 0x02 and 0x01 at offset 6, which is 258, and the carried one
  // holds 257. The carried version is older, so the question comes and No keeps the installed
  // file.
  EXPECT_EQ(r.Install("data.pak"), InstallResult::Kept);
  ASSERT_EQ(r.m.boxes.shown.size(), 1u);
  EXPECT_NE(r.m.boxes.shown[0].text.find("version 258 with an older file version 257?"),
            std::string::npos);
  EXPECT_EQ(r.Install("data.cok"), InstallResult::Replaced);  // 256 installed, 257 carried
  EXPECT_EQ(r.m.boxes.shown.size(), 1u);
}

TEST(InstallFile, ModuleWithoutLangVerShowsItsErrorAndIsReplaced) {
  Rig r;
  const std::string target = kDest + "language\\english.lng";
  r.files.AddFile(target, "[LangName]\r\nEnglish\r\n[ProgName]\r\nSylv\r\n");
  // The installed module has no [LangVer], so its version reads as 0 with the error box. The
  // carried 2700 is then not older, and the file is replaced without a question.
  EXPECT_EQ(r.Install("english.lng"), InstallResult::Replaced);
  EXPECT_EQ(r.BoxTexts(), std::vector<std::string>{"Can't handle the language support file " + target});
  EXPECT_EQ(r.files.Data(target), Module("2700"));
}

TEST(InstallFile, CodeListIsNeverRead) {
  Rig r;
  const std::string target = kDest + "language\\!codes.lng";
  r.files.AddFile(target, "garbage that is no module");
  const int reads = r.files.readCount;
  // The read count does not change, so the installed code list is never opened for a version, and
  // no box comes even for content that is no module.
  EXPECT_EQ(r.Install("codes.lng"), InstallResult::Replaced);
  EXPECT_EQ(r.files.readCount, reads);
  EXPECT_TRUE(r.m.boxes.shown.empty());
}

TEST(InstallFile, FailuresShowTheBoxAndNeverLoseTheInstalledFile) {
  const std::string target = kDest + "sylv.exe";
  const std::string staging = target + "0";
  const std::string old = "MZ2.6.0.0\nold";
  // A name the setup does not carry: nothing is written or replaced.
  {
    Rig r;
    r.files.AddFile(target, old);
    // An unknown resource fails before anything touches the disk: the file log stays empty and the
    // target is unchanged.
    EXPECT_EQ(InstallFile(r.setup, "sylvx", "exe", target, true), InstallResult::Failed);
    EXPECT_EQ(r.BoxTexts(), std::vector<std::string>{"Can't install " + target});
    EXPECT_EQ(r.m.boxes.shown[0].flags, kErrorBoxFlags);
    EXPECT_EQ(r.files.Data(target), old);
    EXPECT_TRUE(r.files.log.empty());
    EXPECT_EQ(InstallFile(r.setup, "nothing", "exe", kDest + "nothing.exe", true), InstallResult::Failed);
    EXPECT_FALSE(r.files.FileExists(kDest + "nothing.exe"));
  }
  // In use or read-only: the old file stays, the staging copy beside it.
  for (bool locked : {true, false}) {
    Rig r;
    r.setup.st.RussianUi = true;
    auto& node = r.files.AddFile(target, old);
    (locked ? node.locked : node.readOnly) = true;
    EXPECT_EQ(r.Install("sylv.exe"), InstallResult::Failed);
    EXPECT_EQ(r.BoxTexts(), std::vector<std::string>{"Не удается установить " + target});
    EXPECT_EQ(r.files.Data(target), old);
    EXPECT_EQ(r.files.Data(staging).substr(0, 9), "MZ2.6.9.1");
  }
  // A failed swap after the question leaves the window hidden.
  {
    Rig r;
    r.files.AddFile(target, "MZ3.0.0.0\nnewer").readOnly = true;
    EXPECT_EQ(r.Install("sylv.exe"), InstallResult::Failed);
    EXPECT_EQ(r.m.progress.log, std::vector<std::string>{"hide"});
    EXPECT_EQ(r.files.Data(target), "MZ3.0.0.0\nnewer");
  }
  // A missing folder; a staging copy that cannot be written is not left half-made.
  {
    Rig r;
    // The path has a folder part, so it is used as written, and that folder does not exist.
    EXPECT_EQ(InstallFile(r.setup, "sylv", "exe", "C:\\NoFolder\\sylv.exe", true), InstallResult::Failed);
    EXPECT_EQ(r.BoxTexts(), std::vector<std::string>{"Can't install C:\\NoFolder\\sylv.exe"});
    r.files.AddFile(target, old);
    r.files.failWrite.insert(fakes::Lower(staging));
    EXPECT_EQ(r.Install("sylv.exe"), InstallResult::Failed);
    // A staging copy whose write fails leaves no file behind, and the target keeps its old data.
    EXPECT_FALSE(r.files.FileExists(staging));
    EXPECT_EQ(r.files.Data(target), old);
    r.files.failWrite.insert(fakes::Lower(kDest + "sylv.3bs"));
    EXPECT_EQ(r.Install("sylv.3bs"), InstallResult::Failed);
    // A fresh write that fails leaves no partial file behind either.
    EXPECT_FALSE(r.files.FileExists(kDest + "sylv.3bs"));
  }
}

// The user sees one box whatever the cause; the maintainer's trace keeps the
// system's reason apart: in use, read-only, disk full, no folder, not carried.
TEST(InstallFile, FailuresKeepTheSystemsReasonForTheTrace) {
  const std::string target = kDest + "sylv.exe";
  const std::string staging = target + "0";
  struct Case {
    const char* what;
    // The lambdas capture target and staging by reference; they run inside the loop below, while
    // both locals are still alive.
    std::function<void(Rig&)> arrange;
    // Passed to Install, which derives the target. "C:\\NoFolder\\sylv.exe" has a folder part, so
    // it is used as written.
    std::string entryOrTarget;
    std::string trace;
  };
  const Case cases[] = {
      {"in use", [&](Rig& r) { r.files.AddFile(target, "MZ2.0.0.0\nold").locked = true; }, "sylv.exe",
       "replace " + target + ": error 32"},
      {"read-only", [&](Rig& r) { r.files.AddFile(target, "MZ2.0.0.0\nold").readOnly = true; },
       "sylv.exe", "replace " + target + ": error 5"},
      {"disk full", [&](Rig& r) { r.files.failWrite.insert(fakes::Lower(target)); }, "sylv.exe",
       "write " + target + ": error 112"},
      {"staging copy on a full disk",
       [&](Rig& r) {
         r.files.AddFile(target, "MZ2.0.0.0\nold");
         r.files.failWrite.insert(fakes::Lower(staging));
       },
       "sylv.exe", "write " + staging + ": error 112"},
      {"no folder", [](Rig&) {}, "C:\\NoFolder\\sylv.exe",
       "write C:\\NoFolder\\sylv.exe: error 3"},
      {"not carried", [](Rig&) {}, "nothing.exe", "find resource exe nothing: error 1814"},
      // Nothing is written through a link; a staging copy is never written
      // into a name that stays taken.
      {"a linked language folder", [](Rig& r) { MakeLink(r.files, kDest + "language"); }, "english.lng",
       "a link on the way C:\\Sylv\\language\\english.lng: error 681"},
      {"a linked product folder", [](Rig& r) { MakeLink(r.files, kDest); }, "sylv.exe",
       "a link on the way " + target + ": error 681"},
      {"a target that is a link", [&](Rig& r) { MakeLink(r.files, target, false); }, "sylv.exe",
       "a link on the way " + target + ": error 681"},
      {"a staging name that cannot be freed",
       [&](Rig& r) {
         r.files.AddFile(target, "MZ2.0.0.0\nold");
         r.files.AddFile(staging, "held").locked = true;
       },
       "sylv.exe", "write " + staging + ": error 80"},
  };
  for (const Case& c : cases) {
    Rig r;
    // A capture per case, so each case's trace holds exactly its own single line.
    fakes::TraceCapture trace;
    c.arrange(r);
    EXPECT_EQ(r.Install(c.entryOrTarget), InstallResult::Failed) << c.what;
    EXPECT_EQ(trace.Lines(), std::vector<std::string>{c.trace}) << c.what;
    ASSERT_EQ(r.m.boxes.shown.size(), 1u) << c.what;
    EXPECT_EQ(r.m.boxes.shown[0].text.rfind("Can't install ", 0), 0u) << c.what;
  }
  // A folder that cannot be made: the same box as ever, the reason traced.
  Rig r;
  fakes::TraceCapture trace;
  r.files.failCreate.insert(fakes::Lower(kDest + "language"));
  r.setup.st.InstallList = kLangFileList;
  EXPECT_FALSE(InstallFileList(r.setup));
  // The folder message ends in "\\." while the trace names the folder with its trailing backslash.
  EXPECT_EQ(r.BoxTexts(), std::vector<std::string>{"Can't create C:\\Sylv\\language\\."});
  EXPECT_EQ(trace.Lines(), std::vector<std::string>{"create folder C:\\Sylv\\language\\: error 5"});
}

// A staging name taken by a leftover, a link included, is freed first and
// the copy made as a new file: the leftover's entry is deleted, never
// written through.
TEST(InstallFile, StagingCopyIsANewFileAfterALeftoverIsDeleted) {
  for (bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link" : "a file");
    Rig r;
    const std::string target = kDest + "sylv.exe", staging = target + "0";
    r.files.AddFile(target, "MZ2.0.0.0\nold");
    if (link)
      MakeLink(r.files, staging, false);
    else
      r.files.AddFile(staging, "leftover");
    EXPECT_EQ(r.Install("sylv.exe"), InstallResult::Replaced);
    // The leftover is deleted before the copy is written, so the copy is a new file and the link
    // is never followed. The copy is flushed before the replace.
    EXPECT_EQ(r.files.log, (std::vector<std::string>{"hold C:\\Sylv", "delete " + staging, "write " + staging, "flush " + staging,
                                                     "replace " + staging + ">" + target}));
    EXPECT_FALSE(r.files.Get(target)->link);
    EXPECT_EQ(r.files.Data(target).substr(0, 9), "MZ2.6.9.1");
  }
}

// A staging copy that cannot be deleted is not passed over in silence: the
// leftover in use and the kept version's copy are each logged with the
// system's code.
TEST(InstallFile, AStagingCopyThatCannotBeDeletedIsLogged) {
  Rig r;
  fakes::FakeLogSink sink;
  const RunLog log(&sink);
  r.setup.log = log;
  const std::string target = kDest + "sylv.exe", staging = target + "0";
  r.files.AddFile(target, "MZ2.0.0.0\nold");
  r.files.AddFile(staging, "leftover").locked = true;
  EXPECT_EQ(r.Install("sylv.exe"), InstallResult::Failed);
  ASSERT_FALSE(sink.lines.empty());
  // The failed delete of the locked leftover is the first logged line, with the system's code. The
  // leftover keeps its data and the install fails.
  EXPECT_EQ(sink.lines[0], "failed: " + staging + " (delete file: system error 32)");
  EXPECT_EQ(r.files.Data(staging), "leftover");
}

// A file whose version text cannot be read has none, the failure logged;
// a missing file has none without a failure.
TEST(Versions, AVersionTextThatCannotBeReadIsLogged) {
  Rig r;
  fakes::FakeLogSink sink;
  const RunLog log(&sink);
  r.setup.log = log;
  const std::string target = kDest + "sylv.exe";
  r.files.AddFile(target, "MZ2.6.9.1\n");
  EXPECT_EQ(GetFileVersionText(r.setup, target), "2.6.9.1");
  // A missing file gives an empty text and logs nothing.
  EXPECT_EQ(GetFileVersionText(r.setup, kDest + "missing.exe"), "");
  EXPECT_TRUE(sink.lines.empty());
  r.files.failLook.insert(target);
  // A file that exists but cannot be opened also gives an empty text, and that failure is logged.
  EXPECT_EQ(GetFileVersionText(r.setup, target), "");
  EXPECT_EQ(sink.lines, std::vector<std::string>{"failed: " + target + " (open: system error 5)"});
}

// An installed bank that is there but cannot be read (in use) counts as
// version 0, so no older-file question is asked; the failed read is logged
// with its code.
TEST(InstallFile, AnInstalledVersionThatCannotBeReadIsLogged) {
  Rig r;
  fakes::FakeLogSink sink;
  const RunLog log(&sink);
  r.setup.log = log;
  const std::string target = kDest + "syac.3bs";
  r.files.AddFile(target, Bank("syac", 9)).locked = true;
  // The unread bank counts as version 0, so no question is asked. The locked target then makes the
  // write fail, which brings the install box.
  EXPECT_EQ(r.Install("syac.3bs"), InstallResult::Failed);
  EXPECT_NE(std::find(sink.lines.begin(), sink.lines.end(), "failed: " + target + " (system error 32)"),
            sink.lines.end());
  EXPECT_EQ(r.BoxTexts(), std::vector<std::string>{"Can't install " + target});
}

// Each module of a linked language folder fails on its own, as any failed
// file does; a linked product folder gets no language folder made in it.
TEST(InstallFileList, NothingIsWrittenThroughALinkedFolder) {
  for (const std::string& linked : {kDest + "language", kDest}) {
    SCOPED_TRACE(linked);
    Rig r;
    MakeLink(r.files, linked);
    r.setup.st.InstallList = kLangFileList;
    // The list call still returns true although every module fails, since each file fails on its
    // own.
    EXPECT_TRUE(InstallFileList(r.setup));
    // The product folder is held when it is no link; nothing is written.
    EXPECT_EQ(r.files.log, linked == kDest ? std::vector<std::string>{} : std::vector<std::string>{"hold C:\\Sylv"});
    ASSERT_EQ(r.setup.st.FailedFiles.size(), CountEntries(kLangFileList));
    const std::string first = std::string(kLangFileList).substr(0, std::string(kLangFileList).find(';'));
    // FailedFiles keeps the failed targets in list order, so the first is the list's first entry.
    EXPECT_EQ(r.setup.st.FailedFiles[0], EntryTargetPath(kDest, first));
    EXPECT_EQ(r.m.boxes.shown.size(), CountEntries(kLangFileList));
    EXPECT_EQ(r.m.boxes.shown[0].text, "Can't install " + r.setup.st.FailedFiles[0]);
  }
}

// ---------------------------------------------------------------- the executor

// What the executor handed each action: the paths of its steps, "|" between.
std::vector<std::string> g_calls;

// Joins the paths of the steps it is given with "|", so one call per group shows as one string. It
// holds the language folder through the product folder, so the test can check that every hold is
// let go. "entry" fails with a sharing violation; "stop" sets run.stop and fails with access
// denied; any other step succeeds.
Status Record(PlanRun& run, const PlanStep* first, const PlanStep* end) {
  std::string call;
  for (const PlanStep* step = first; step != end; ++step) call += (call.empty() ? "" : "|") + step->path;
  g_calls.push_back(call);
  IFolder* held = nullptr;
  run.folders.Hold(kDest + "language\\", held);  // through the product folder
  if (first->path == "entry") return Status::Failed("open key", kErrorSharingViolation);
  if (first->path == "stop") run.stop = true;
  return first->path == "stop" ? Status::Failed("make folder", kErrorAccessDenied) : Status::Ok();
}

// Only the step named "refused" may not act.
bool NotRefused(PlanRun&, const PlanStep& step) { return step.path != "refused"; }

// The one executor walks one part of a plan in order: a group's steps in one
// call of their kind's action (a group ends at the first step of another
// group), a kind without an action (the other program's) and a step that may
// not act passed over, every step's Status recorded; an action that stops the
// part ends it, and the folders held are let go at its end.
TEST(PlanExecutor, OnePartInOrderGroupsTogetherAndAStopEndsThePart) {
  Rig r;
  r.files.AddDir(kDest + "language");
  const auto step = [](StepKind kind, PlanPart part, StepGroup group, const std::string& path) {
    PlanStep s;
    s.kind = kind;
    s.part = part;
    s.group = group;
    s.path = path;
    return s;
  };
  using K = StepKind;
  using G = StepGroup;
  constexpr PlanPart kPrep = PlanPart::Preparation, kProduct = PlanPart::Product;
  // The steps are ordered so that each rule is met once. "desktop" has no group and splits the
  // start-menu shortcuts, so "menu 3" opens a new group. RemoveFile has no action, "refused" fails
  // mayAct, and "after the stop" comes after the stop.
  const std::vector<PlanStep> plan = {
      step(K::MakeFolder, kPrep, G::None, "another part"),
      step(K::OpenEntry, kProduct, G::Entry, "entry"),
      step(K::WriteValue, kProduct, G::Entry, "value 1"),
      step(K::WriteValue, kProduct, G::Entry, "value 2"),
      step(K::RemoveFile, kProduct, G::None, "no action"),
      step(K::CreateShortcut, kProduct, G::StartMenu, "menu 1"),
      step(K::CreateShortcut, kProduct, G::StartMenu, "menu 2"),
      step(K::CreateShortcut, kProduct, G::None, "desktop"),
      step(K::CreateShortcut, kProduct, G::StartMenu, "menu 3"),
      step(K::MakeFolder, kProduct, G::None, "refused"),
      step(K::MakeFolder, kProduct, G::None, "stop"),
      step(K::OpenSettingsKey, kProduct, G::None, "after the stop"),
  };
  StepActions actions;
  actions.mayAct = &NotRefused;
  // Actions are indexed by the step kind's value; RemoveFile and WriteValue get none. The
  // WriteValue steps are still carried out, inside the entry group's call.
  for (const K kind : {K::MakeFolder, K::OpenEntry, K::CreateShortcut, K::OpenSettingsKey})
    actions.act[static_cast<size_t>(kind)] = &Record;

  g_calls.clear();
  PlanRun run(r.setup, kDest);
  // False here, since steps failed and the part was stopped.
  EXPECT_FALSE(CarryOutPlan(run, plan, kProduct, actions));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"entry|value 1|value 2", "menu 1|menu 2", "desktop", "menu 3", "stop"}));
  // Every step's Status by its place: a group's steps have the group's.
  ASSERT_EQ(run.results.size(), plan.size());
  for (size_t i = 0; i < plan.size(); ++i) {
    // Index 0 is in the other part, and indexes 4, 9 and 11 are passed over, so all four are Ok.
    // Indexes 1 to 3 share the entry group's failure, and index 10 holds the stop's failure.
    const uint32_t code = i >= 1 && i <= 3 ? kErrorSharingViolation : i == 10 ? kErrorAccessDenied : 0;
    EXPECT_EQ(run.results[i].ok(), code == 0) << plan[i].path;
    EXPECT_EQ(run.results[i].code(), code) << plan[i].path;
  }
  // Both hold counts are back to 0 after the part, including the language folder's hold taken
  // inside Record.
  EXPECT_EQ(r.files.Get(kDest)->held, 0);
  EXPECT_EQ(r.files.Get(kDest + "language")->held, 0);

  g_calls.clear();
  // A new run for the preparation part calls only that part's one step, and succeeds.
  PlanRun prep(r.setup, kDest);
  EXPECT_TRUE(CarryOutPlan(prep, plan, kPrep, actions));
  EXPECT_EQ(g_calls, std::vector<std::string>{"another part"});
}

// ---------------------------------------------------------------- lists

std::vector<std::string> ExpectedProgress(const std::string& caption, const std::string& list) {
  // Builds the progress log a list install leaves: the caption shown with "|", position 0, the
  // range, then each target's text followed by its position, and finally hide.
  std::vector<std::string> log = {"show " + caption + "|", "pos 0",
                                  "range " + std::to_string(CountEntries(list))};
  std::string rest = list;
  // Only entries ended by ";" are walked. For "a;b;" the loop adds text a and pos 1, then text b
  // and pos 2.
  for (int k = 1; rest.find(';') != std::string::npos; ++k) {
    log.push_back("text " + EntryTargetPath(kDest, rest.substr(0, rest.find(';'))));
    log.push_back("pos " + std::to_string(k));
    rest.erase(0, rest.find(';') + 1);
  }
  log.push_back("hide");
  return log;
}

TEST(InstallFileList, LanguageListCreatesTheFolderAndShowsEveryFile) {
  Rig r;
  r.setup.st.InstallList = kLangFileList;
  EXPECT_TRUE(InstallFileList(r.setup));
  EXPECT_EQ(r.m.progress.log, ExpectedProgress("Sylv 2.6.9a.119 files copying...", kLangFileList));
  EXPECT_TRUE(r.files.DirectoryExists(kDest + "language"));
  EXPECT_TRUE(r.files.FileExists(kDest + "language\\!codes.lng"));
  EXPECT_FALSE(r.files.FileExists(kDest + "language\\codes.lng"));
  EXPECT_EQ(r.files.ListNames(kDest + "language\\*").size(), 9u);
  // One pause of 128 for each of the nine files.
  EXPECT_EQ(r.m.system.sleeps, std::vector<uint32_t>(9, 128));
  EXPECT_TRUE(r.m.boxes.shown.empty());
  // A finished list is cleared, which is why the second call returns false and shows no progress.
  EXPECT_EQ(r.setup.st.InstallList, "");
  EXPECT_FALSE(r.m.progress.visible);

  r.m.progress.log.clear();
  EXPECT_FALSE(InstallFileList(r.setup));  // consumed
  EXPECT_TRUE(r.m.progress.log.empty());
}

TEST(InstallFileList, BothListsInOneRunAndTheRussianCaption) {
  Rig r;
  r.setup.st.RussianUi = true;
  const std::string list = std::string(kLangFileList) + kMainFileList;
  r.setup.st.InstallList = list;
  EXPECT_TRUE(InstallFileList(r.setup));
  EXPECT_EQ(r.m.progress.log, ExpectedProgress("Установка файлов Сильв 2.6.9a.119", list));
  for (const PayloadFile& f : kPayloadCatalogue)
    EXPECT_EQ(r.files.Data(kDest + f.target), Rig::Carried(f)) << f.entry;
  // The nine language files and the twenty program files, with no staging copies left.
  EXPECT_EQ(r.files.AllFiles().size(), 29u);
}

TEST(InstallFileList, ProgramListNeverLooksAtTheLanguageFolder) {
  Rig r;
  r.files.failCreate.insert(fakes::Lower(kDest + "language"));
  r.setup.st.InstallList = kMainFileList;
  EXPECT_TRUE(InstallFileList(r.setup));
  EXPECT_EQ(r.files.AllFiles().size(), 20u);
  EXPECT_TRUE(r.m.boxes.shown.empty());
  // No line of the file log starts with "mkdir", although creating the language folder would fail.
  for (const std::string& line : r.files.log) EXPECT_EQ(line.rfind("mkdir", 0), std::string::npos);
}

TEST(InstallFileList, LanguageFolderNotCreatableLeavesTheListAsItWas) {
  Rig r;
  r.files.failCreate.insert(fakes::Lower(kDest + "language"));
  const std::string list = std::string(kLangFileList) + kMainFileList;
  r.setup.st.InstallList = list;
  EXPECT_FALSE(InstallFileList(r.setup));
  EXPECT_EQ(r.BoxTexts(), std::vector<std::string>{"Can't create C:\\Sylv\\language\\."});
  EXPECT_EQ(r.m.progress.log.back(), "hide");
  EXPECT_FALSE(r.m.progress.visible);
  // When the language folder cannot be made, the list stays as it was and nothing is written.
  EXPECT_EQ(r.setup.st.InstallList, list);
  EXPECT_TRUE(r.files.AllFiles().empty());

  r.setup.st.RussianUi = true;
  EXPECT_FALSE(InstallFileList(r.setup));
  EXPECT_EQ(r.BoxTexts().back(), "Не удаётся создать папку C:\\Sylv\\language\\.");
}

TEST(InstallFileList, EntriesAfterTheLastSemicolonStayAndPathsAreUsedAsWritten) {
  Rig r;
  r.files.AddDir("D:\\Other");
  r.m.resources.Add("exe", "tool", "MZ\ntool");
  r.setup.st.InstallList = "D:\\Other\\tool.exe;soundon.exe";
  EXPECT_TRUE(InstallFileList(r.setup));
  EXPECT_EQ(r.files.Data("D:\\Other\\tool.exe"), "MZ\ntool");
  EXPECT_FALSE(r.files.FileExists(kDest + "soundon.exe"));
  // The text after the last ";" is not installed and is left in the list, so the range counts one
  // entry and the next call returns false.
  EXPECT_EQ(r.setup.st.InstallList, "soundon.exe");
  EXPECT_EQ(r.m.progress.log[2], "range 1");
  EXPECT_FALSE(InstallFileList(r.setup));
}

TEST(InstallFileList, FailedFilesAreNotWaitedForAndNoWaitIsEndless) {
  Rig r;
  r.setup.st.InstallList = "nothing.exe;uninstall.exe;soundon.exe;";
  r.files.hidden.insert(fakes::Lower(kDest + "soundon.exe"));  // written, never seen
  EXPECT_TRUE(InstallFileList(r.setup));
  // Only the file that is not carried fails with a box, and the list still returns true.
  EXPECT_EQ(r.BoxTexts(), std::vector<std::string>{"Can't install C:\\Sylv\\nothing.exe"});
  EXPECT_FALSE(r.files.FakeFiles::FileExists(kDest + "nothing.exe"));
  EXPECT_TRUE(r.files.FileExists(kDest + "uninstall.exe"));
  // One pause for uninstall.exe, the bounded wait for soundon.exe, none for the failure.
  EXPECT_EQ(r.m.system.sleeps.size(), 1u + kMaxFilePauses);
  EXPECT_LE(kMaxFilePauses * kFilePauseMs, 6000u);
  EXPECT_EQ(r.setup.st.InstallList, "");
  EXPECT_EQ(r.m.progress.log.back(), "hide");
}

TEST(InstallFileList, KeptAndFailedReplacementsGoOnWithTheNextFile) {
  Rig r;
  r.files.AddFile(kDest + "sylv.exe", "MZ2.7.0.1\nnewer");
  r.files.AddFile(kDest + "syac.3bs", Bank("syac", 7)).locked = true;
  r.m.boxes.answers = {kIdNo};
  r.setup.st.InstallList = "sylv.exe;syac.3bs;syrs.3bs;";
  EXPECT_TRUE(InstallFileList(r.setup));
  EXPECT_EQ(r.files.Data(kDest + "sylv.exe"), "MZ2.7.0.1\nnewer");
  EXPECT_FALSE(r.files.FileExists(kDest + "sylv.exe0"));
  // The locked bank's swap fails, so its staging copy stays. The kept sylv.exe leaves none.
  EXPECT_TRUE(r.files.FileExists(kDest + "syac.3bs0"));
  EXPECT_TRUE(r.files.FileExists(kDest + "syrs.3bs"));
  ASSERT_EQ(r.m.boxes.shown.size(), 2u);
  EXPECT_EQ(r.m.boxes.shown[1].text, "Can't install C:\\Sylv\\syac.3bs");
  const std::vector<std::string> expected = {
      "show Sylv 2.6.9a.119 files copying...|", "pos 0", "range 3", "text C:\\Sylv\\sylv.exe",
      "hide", "show |", "pos 1", "text C:\\Sylv\\syac.3bs", "pos 2", "text C:\\Sylv\\syrs.3bs",
      "pos 3", "hide"};
  // The question hides the window, and it is shown again with an empty caption before the next
  // position. Failed and kept files still advance the position.
  EXPECT_EQ(r.m.progress.log, expected);
}

TEST(InstallFileList, TheRunInstallsTheLanguageListFirstAndEverythingAfterTheWizard) {
  FakeMachine m;
  m.StandardMachine();
  for (const PayloadFile& f : kPayloadCatalogue) m.resources.Add(f.type, f.resource, Rig::Carried(f));
  systemtest::AddDigestTable(m);
  auto& s = m.Start();
  // Runs inside RunSetup in place of the wizard. Setting WizardAccepted lets the program list
  // follow.
  m.wizard.script = [&](sylv::Setup& setup) {
    // Before the wizard: only the language list, and a module loaded from it.
    EXPECT_EQ(m.files.AllFiles().size(), 9u);
    EXPECT_TRUE(LanguageLoaded(setup));
    setup.st.WizardAccepted = true;
  };
  RunSetup(s);
  ASSERT_EQ(m.wizard.runs, 1);
  const std::string dest = "C:\\Program Files\\Sylv\\";
  for (const PayloadFile& f : kPayloadCatalogue)
    EXPECT_EQ(m.files.Data(dest + f.target), Rig::Carried(f)) << f.entry;
  std::vector<std::string> shows;
  for (const std::string& line : m.progress.log)
    if (line.rfind("show", 0) == 0 || line.rfind("range", 0) == 0) shows.push_back(line);
  // Two shows, one for each list: nine files before the wizard and twenty after it.
  EXPECT_EQ(shows, (std::vector<std::string>{"show Sylv 2.6.9a.119 files copying...|", "range 9",
                                             "show Files copying......|", "range 20"}));
  EXPECT_FALSE(m.progress.visible);
}

TEST(InstallFileList, PreparationInstallsTheLanguageList) {
  FakeMachine m;
  m.StandardMachine();
  for (const PayloadFile& f : kPayloadCatalogue) m.resources.Add(f.type, f.resource, Rig::Carried(f));
  systemtest::AddDigestTable(m);
  auto& s = m.Start();
  PrepareSetup(s);
  const std::string lang = "C:\\Program Files\\Sylv\\language\\";
  EXPECT_TRUE(m.files.FileExists(lang + "!codes.lng"));
  EXPECT_TRUE(m.files.FileExists(lang + "bulgarian.lng"));
  // Preparation installs only the language list, so no program file is written yet.
  EXPECT_FALSE(m.files.FileExists("C:\\Program Files\\Sylv\\sylv.exe"));
  ASSERT_FALSE(m.progress.log.empty());
  EXPECT_EQ(m.progress.log[0], "show Sylv 2.6.9a.119 files copying...|");
  EXPECT_EQ(m.progress.log[2], "range 9");
}

}  // namespace
}  // namespace sylv

namespace sylv {
namespace {

TEST(PayloadDigests, Sha256AsTheStandardVectorsSay) {
  struct Case {
    std::string message;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      // Lengths at the padding's edges: 55 bytes fit one last block, 56 need two.
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HexDigest(Sha256(c.message.data(), c.message.size())), c.digest) << c.message.size();
}

TEST(PayloadDigests, TheFirstFileOfAListThatIsNotAsBuiltIsNamed) {
  fakes::FakeMachine m;
  for (const PayloadFile& f : kPayloadCatalogue) m.resources.Add(f.type, f.resource, std::string("bytes of ") + f.entry);
  const auto list = LayoutFiles("C:\\Sylv\\", kMainFileList, kProductName);
  // Without a digest table the first file of the list is named, since no file can be matched.
  EXPECT_EQ(FirstDamagedFile(m.resources, list), "uninstall.exe");  // no table: nothing is trusted
  systemtest::AddDigestTable(m);
  EXPECT_EQ(FirstDamagedFile(m.resources, list), "");
  EXPECT_EQ(FirstDamagedFile(m.resources, LayoutFiles("C:\\Sylv\\", kLangFileList, kProductName)), "");
  m.resources.Add("3BS", "SYDA", "bytes of syda.3bs, changed");
  m.resources.Add("3BS", "SYNW", "bytes of synw.3bs, changed");
  // Two banks are changed, and the one that comes first in the program list is named. The language
  // list is unaffected.
  EXPECT_EQ(FirstDamagedFile(m.resources, list), "syda.3bs");
  EXPECT_EQ(FirstDamagedFile(m.resources, LayoutFiles("C:\\Sylv\\", kLangFileList, kProductName)), "");
}

}  // namespace
}  // namespace sylv
