// Writing payload files on real files under Wine: the version policy with
// real version resources, staging copies, locked and read-only targets, and
// whole lists with the real progress window. The payload is this test's own
// (install_payload.rc): SYLV EXE (2.6.9.1), SYLV299 EXE (2.9.9.9), UNINSTALL
// EXE (no version data), SYAC 3BS (version 7), SYLV 3BS, ENGLISH LNG (2700)
// and CODES LNG.
#include <gtest/gtest.h>

#include "install/FileVersions.h"
#include "install/InstallFile.h"
#include "install/InstallList.h"
#include "install/Payload.h"
#include "lang/Language.h"
#include "platform/Trace.h"
#include "state/Product.h"
#include "tests/win/WinTestSupport.h"

#include <commctrl.h>
#include "ui/win32/ProgressWindow.h"

namespace sylv {
namespace {

using namespace wintest;

std::string ReadAll(const std::string& path) {
  win::Win32Files files;
  std::string data;
  files.ReadFile(path, data, SIZE_MAX);
  return data;
}

void WriteAll(const std::string& path, const std::string& data) {
  win::Win32Files files;
  ASSERT_TRUE(files.WriteFile(path, data.data(), data.size(), false)) << path;
}

bool Exists(const std::string& path) { return win::Win32Files().FileExists(path).ok(); }

// The maintainer's trace of one test.
std::vector<std::string> g_trace;
void CollectTrace(const std::string& line) { g_trace.push_back(line); }
struct TraceCapture {
  TraceCapture() : before(SetTraceSink(&CollectTrace)) { g_trace.clear(); }
  ~TraceCapture() { SetTraceSink(before); }
  TraceSink before;
};

HWND ChildOfClass(HWND parent, const std::string& cls) {
  for (HWND child : Children(parent))
    if (ClassOf(child) == cls) return child;
  return nullptr;
}

std::string Bank(const std::string& tag, int version) {
  std::string b = tag + std::string(60, 'x');
  b[6] = static_cast<char>(version);
  return b;
}

// Real files, resources and progress window; boxes recorded and answered.
struct Rig {
  win::Win32Registry registry;
  win::Win32Files files;
  win::Win32Resources resources;
  RecordedBoxes boxes;
  win::Win32Shell shell;
  win::Win32System system;
  win::ProgressWindow progress;
  NoWizard wizard;
  Platform platform{registry, files, resources, boxes, shell, system, progress, wizard};
  sylv::Setup setup{platform};
  std::string dest;

  explicit Rig(const std::string& name) {
    InitSetupState(setup);
    setup.st.ProgVersion = kProgVersion;
    setup.st.ProductName = kProductName;
    setup.st.ProgNameEn = kProductName;
    setup.st.LocalProgName = kRussianProgName;
    dest = ScratchFolder(name);
    setup.st.DestFolder = dest;
  }
  InstallResult Install(const std::string& name, const std::string& type, const std::string& file) {
    return InstallFile(setup, name, type, dest + file, true);
  }
  std::vector<BoxRequest> Questions() const {
    std::vector<BoxRequest> q;
    for (const BoxRequest& b : boxes.shown)
      if (b.flags == kQuestionBoxFlags) q.push_back(b);
    return q;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const BoxRequest& b : boxes.shown) t.push_back(b.text);
    return t;
  }
};

const std::string kCarriedSylv = BuildPath("resources/standins/sylv.exe");
std::string Variant(const std::string& version) { return BuildPath("tests/win/test_sylv_" + version + ".exe"); }

TEST(Versions, RealVersionResourcesAreReadAlsoFromTheStagingName) {
  Rig r("versions");
  EXPECT_EQ(GetFileVersionText(r.setup, kCarriedSylv), "2.6.9.1");
  EXPECT_EQ(GetFileVersionText(r.setup, Variant("21000")), "2.10.0.0");
  EXPECT_EQ(GetFileVersionText(r.setup, BuildPath("resources/standins/uninstall.exe")), "");
  // The carried version is read from the staging copy, whose name ends "exe0".
  ASSERT_TRUE(::CopyFileA(kCarriedSylv.c_str(), (r.dest + "sylv.exe0").c_str(), FALSE));
  EXPECT_EQ(GetFileVersionText(r.setup, r.dest + "sylv.exe0"), "2.6.9.1");
  WriteAll(r.dest + "text.exe", "MZ but nothing more");
  EXPECT_EQ(GetFileVersionText(r.setup, r.dest + "text.exe"), "");
  EXPECT_EQ(GetFileVersionText(r.setup, r.dest + "missing.exe"), "");

  WriteAll(r.dest + "b.3bs", Bank("syac", 9));
  EXPECT_EQ(GetHeaderVersion(r.setup, r.dest + "b.3bs", 6, 1), 9);
  EXPECT_EQ(GetHeaderVersion(r.setup, r.dest + "b.3bs", 5, 2), 0x0978);
  WriteAll(r.dest + "short.3bs", "syac");
  EXPECT_EQ(GetHeaderVersion(r.setup, r.dest + "short.3bs", 6, 1), 0);
  EXPECT_TRUE(r.boxes.shown.empty());
}

TEST(InstallFile, ExecutableVersionRulesOnRealFiles) {
  struct Case {
    std::string installed;  // file copied to sylv.exe
    std::string resource;   // carried resource
    bool question;
    std::string installedText, carriedText;
  };
  const Case cases[] = {
      {Variant("2701"), "SYLV", true, "2.7.0.1", "2.6.9.1"},
      {Variant("21000"), "SYLV299", true, "2.10.0.0", "2.9.9.9"},
      // Commas and blanks compare by their numbers.
      {Variant("2701c"), "SYLV", true, "2, 7, 0, 1", "2.6.9.1"},
      {Variant("2691c"), "SYLV", false, "", ""},
      {kCarriedSylv, "SYLV", false, "", ""},
      {Variant("2689"), "SYLV", false, "", ""},
      {BuildPath("resources/standins/uninstall.exe"), "SYLV", false, "", ""},
  };
  for (const Case& c : cases) {
    for (int answer : {IDNO, IDYES}) {
      Rig r("exe");
      const std::string target = r.dest + "sylv.exe";
      ASSERT_TRUE(::CopyFileA(c.installed.c_str(), target.c_str(), FALSE));
      const std::string before = ReadAll(target);
      std::vector<uint8_t> carried;
      ASSERT_TRUE(r.resources.Load("exe", c.resource, carried));
      r.boxes.answers = {answer};

      const InstallResult result = r.Install(c.resource, "exe", "sylv.exe");
      const auto questions = r.Questions();
      ASSERT_EQ(questions.size(), c.question ? 1u : 0u) << c.installed;
      EXPECT_EQ(r.boxes.shown.size(), questions.size());
      const bool replaced = !c.question || answer == IDYES;
      EXPECT_EQ(result, replaced ? InstallResult::Replaced : InstallResult::Kept);
      EXPECT_TRUE(ReadAll(target) == (replaced ? std::string(carried.begin(), carried.end()) : before));
      EXPECT_FALSE(Exists(target + "0"));
      if (c.question) {
        EXPECT_EQ(questions[0].text, target + " file installing is of older version\r\n" +
                                         "than the same already installed.\r\n\r\n" +
                                         "Do you really want to replace existing\r\n" +
                                         "new file version " + c.installedText +
                                         " with an older file version " + c.carriedText + "?");
        EXPECT_EQ(questions[0].caption, "Sound question");
      }
      if (!c.question) break;
    }
  }
}

TEST(InstallFile, BankAndModuleRulesOnRealFiles) {
  Rig r("data");
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(r.resources.Load("3bs", "syac", bytes));
  const std::string carriedBank(bytes.begin(), bytes.end());
  ASSERT_TRUE(r.resources.Load("lng", "english", bytes));
  const std::string carriedModule(bytes.begin(), bytes.end());
  ASSERT_TRUE(::CreateDirectoryA((r.dest + "language").c_str(), nullptr));

  // A bank with version byte 9 over the carried 7: asked, kept on No.
  WriteAll(r.dest + "syac.3bs", Bank("syac", 9));
  r.boxes.answers = {IDNO};
  EXPECT_EQ(r.Install("SYAC", "3bs", "syac.3bs"), InstallResult::Kept);
  ASSERT_EQ(r.Questions().size(), 1u);
  EXPECT_NE(r.Questions()[0].text.find("new file version 9 with an older file version 7?"),
            std::string::npos);
  EXPECT_EQ(ReadAll(r.dest + "syac.3bs"), Bank("syac", 9));
  EXPECT_FALSE(Exists(r.dest + "syac.3bs0"));
  // Older banks are replaced without a question.
  WriteAll(r.dest + "syac.3bs", Bank("syac", 3));
  EXPECT_EQ(r.Install("SYAC", "3bs", "syac.3bs"), InstallResult::Replaced);
  EXPECT_TRUE(ReadAll(r.dest + "syac.3bs") == carriedBank);

  // A module with [LangVer] 2800 over the carried 2700, asked in the loaded
  // module's language: its text ends with "2700<2800".
  const std::string loaded = r.dest + "language\\english.lng";
  WriteAll(loaded,
           "[LangVer]\r\n2700\r\n[LangCode]\r\n1033\r\n[SoundQuest]\r\nSound Question\r\n"
           "[OlderFileVer]\r\n%1 file installing is of older version than the same already "
           "installed.\r\nDo you really want to replace existing new file with an older file?\r\n");
  const std::string german = r.dest + "language\\german.lng";
  WriteAll(german, "[LangVer]\r\n2800\r\n[LangCode]\r\n1031\r\n");
  LangState& lang = r.setup.st.Lang;
  lang.ModuleFiles = {"english.lng"};
  lang.EnglishModule = lang.LocaleModule = lang.CurrentModule = 0;
  lang.ModuleFolder = r.dest + "language\\";
  lang.CurrentModulePath = loaded;
  lang.ModuleLangId = 1033;
  r.boxes.shown.clear();
  r.boxes.answers = {IDNO};
  EXPECT_EQ(r.Install("ENGLISH", "lng", "language\\german.lng"), InstallResult::Kept);
  ASSERT_EQ(r.boxes.shown.size(), 1u);
  const BoxRequest q = r.boxes.shown[0];
  EXPECT_EQ(q.text, german +
                        " file installing is of older version than the same already installed.\r\n"
                        "Do you really want to replace existing new file with an older file?\r\n"
                        "2700<2800");
  EXPECT_EQ(q.caption, "Sound Question");
  EXPECT_EQ(q.flags, 0x00042024u);
  EXPECT_TRUE(q.withLanguage);
  EXPECT_EQ(q.languageId, 1033);
  EXPECT_EQ(ReadAll(german), "[LangVer]\r\n2800\r\n[LangCode]\r\n1031\r\n");
  lang = LangState();

  // A module without [LangVer]: its error box, then replaced without a question.
  const std::string module = loaded;
  WriteAll(module, "[LangName]\r\nEnglish\r\n");
  r.boxes.shown.clear();
  EXPECT_EQ(r.Install("ENGLISH", "lng", "language\\english.lng"), InstallResult::Replaced);
  EXPECT_EQ(r.Texts(), std::vector<std::string>{"Can't handle the language support file " + module});
  EXPECT_EQ(ReadAll(module), carriedModule);

  // The code list is replaced without any test.
  WriteAll(r.dest + "language\\!codes.lng", "[LangVer]\r\n9999\r\n");
  r.boxes.shown.clear();
  EXPECT_EQ(r.Install("CODES", "lng", "language\\!codes.lng"), InstallResult::Replaced);
  EXPECT_TRUE(r.boxes.shown.empty());
}

TEST(InstallFile, RunningProgramAndReadOnlyTargetKeepTheirFiles) {
  Rig r("locked");
  const std::string target = r.dest + "sylv.exe";
  ASSERT_TRUE(::CopyFileA(Variant("2689").c_str(), target.c_str(), FALSE));
  const std::string before = ReadAll(target);
  Process program;
  ASSERT_TRUE(program.Start("\"" + target + "\"", r.dest));
  ASSERT_NE(WaitForTopWindow("TSylvMainForm", program.Id(), 10000), nullptr);

  r.setup.st.InstallList = "sylv.exe;uninstall.exe;";
  EXPECT_TRUE(InstallFileList(r.setup));
  EXPECT_EQ(r.Texts(), std::vector<std::string>{"Can't install " + target});
  EXPECT_TRUE(ReadAll(target) == before);
  EXPECT_TRUE(Exists(target + "0"));
  EXPECT_EQ(GetFileVersionText(r.setup, target + "0"), "2.6.9.1");
  EXPECT_TRUE(Exists(r.dest + "uninstall.exe"));  // the list went on
  ::PostMessageA(WaitForTopWindow("TSylvMainForm", program.Id(), 1000), WM_QUIT, 0, 0);
  EXPECT_TRUE(program.Wait(5000));

  // A read-only target (an older bank, to be replaced without a question).
  const std::string bank = r.dest + "syac.3bs";
  WriteAll(bank, Bank("syac", 2));
  ASSERT_TRUE(::SetFileAttributesA(bank.c_str(), FILE_ATTRIBUTE_READONLY));
  r.boxes.shown.clear();
  r.setup.st.RussianUi = true;
  TraceCapture trace;
  EXPECT_EQ(r.Install("SYAC", "3bs", "syac.3bs"), InstallResult::Failed);
  EXPECT_EQ(g_trace, std::vector<std::string>{"replace " + bank + ": error 5"});
  EXPECT_EQ(r.Texts(), std::vector<std::string>{"Не удается установить " + bank});
  ASSERT_EQ(r.boxes.shown.size(), 1u);
  EXPECT_EQ(r.boxes.shown[0].code, TextCode::Cp1251);
  EXPECT_TRUE(ReadAll(bank) == Bank("syac", 2));
  EXPECT_TRUE(Exists(bank + "0"));
  ::SetFileAttributesA(bank.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(InstallFile, MissingFolderOrResourceWritesNothing) {
  Rig r("missing");
  const std::string target = r.dest + "nofolder\\sylv.exe";
  TraceCapture trace;
  EXPECT_EQ(InstallFile(r.setup, "SYLV", "exe", target, true), InstallResult::Failed);
  EXPECT_EQ(g_trace, std::vector<std::string>{"write " + target + ": error 3"});  // path not found
  EXPECT_EQ(r.Texts(), std::vector<std::string>{"Can't install " + target});
  EXPECT_FALSE(win::Win32Files().DirectoryExists(r.dest + "nofolder"));

  WriteAll(r.dest + "soundon.exe", "installed");
  r.boxes.shown.clear();
  EXPECT_EQ(r.Install("SOUNDON", "exe", "soundon.exe"), InstallResult::Failed);  // not carried here
  EXPECT_EQ(r.Texts(), std::vector<std::string>{"Can't install " + r.dest + "soundon.exe"});
  EXPECT_EQ(ReadAll(r.dest + "soundon.exe"), "installed");
  EXPECT_FALSE(Exists(r.dest + "soundon.exe0"));
}

// The files adapter's questions answer Ok for yes and tell which no: no
// entry (IsNotThere), an entry of another kind (each question's own code),
// or a look that failed (a name Windows refuses); its reads and folder
// operations answer the system's code.
TEST(Win32Files, AnswersTellNotThereFromAnotherKindAndFromCouldNotLook) {
  const std::string dir = ScratchFolder("questions");
  WriteAll(dir + "file.txt", "0123456789");
  win::Win32Files files;
  struct Case {
    const char* what;
    Status answer;
    uint32_t code;  // 0: Ok; kErrorFileNotFound: not there (either code)
  };
  const Case cases[] = {
      {"a file is a file", files.FileExists(dir + "file.txt"), 0},
      {"a folder is no file", files.FileExists(dir), kErrorDirectoryNotSupported},
      {"no file", files.FileExists(dir + "missing.txt"), kErrorFileNotFound},
      {"no file, no folder above", files.FileExists(dir + "missing\\file.txt"), kErrorFileNotFound},
      {"a folder is a folder", files.DirectoryExists(dir), 0},
      {"a file is no folder", files.DirectoryExists(dir + "file.txt"), kErrorDirectory},
      {"no folder", files.DirectoryExists(dir + "missing\\"), kErrorFileNotFound},
      {"a file is no link", files.IsLink(dir + "file.txt"), kErrorNotAReparsePoint},
      {"a folder is no link", files.IsLink(dir), kErrorNotAReparsePoint},
      {"no link", files.IsLink(dir + "missing"), kErrorFileNotFound},
  };
  for (const Case& c : cases) {
    if (c.code == 0)
      EXPECT_TRUE(c.answer.ok()) << c.what << ": " << Describe(c.answer);
    else if (c.code == kErrorFileNotFound)
      EXPECT_TRUE(IsNotThere(c.answer)) << c.what << ": " << Describe(c.answer);
    else
      EXPECT_TRUE(c.answer.Is(c.code)) << c.what << ": " << Describe(c.answer);
  }
  // A name Windows refuses: the look itself fails, which is no "not there".
  const Status refused = files.FileExists(dir + "bad|name");
  EXPECT_FALSE(refused.ok());
  EXPECT_FALSE(IsNotThere(refused)) << Describe(refused);

  std::string data = "stale";
  EXPECT_TRUE(files.ReadFile(dir + "file.txt", data, 10));
  EXPECT_EQ(data, "0123456789");
  EXPECT_TRUE(files.ReadFile(dir + "file.txt", data, 9).Is(kErrorFileTooLarge));
  EXPECT_EQ(data, "");
  EXPECT_TRUE(IsNotThere(files.ReadFile(dir + "missing.txt", data, 10)));
  EXPECT_TRUE(files.ReadPart(dir + "file.txt", 2, 3, data));
  EXPECT_EQ(data, "234");
  EXPECT_TRUE(IsNotThere(files.ReadPart(dir + "missing.txt", 0, 1, data)));
  EXPECT_EQ(data, "");
  EXPECT_FALSE(files.ForceDirectories(dir + "file.txt\\below\\deeper").ok());
  EXPECT_TRUE(IsNotThere(files.SetCurrentDir(dir + "missing\\")));

  // A listing with no match is an empty one; a folder that is not there is
  // no empty folder.
  std::vector<DirEntry> entries{{"stale", false, 0}};
  EXPECT_TRUE(files.ListDir(dir + "*.none", entries));
  EXPECT_TRUE(entries.empty());
  EXPECT_TRUE(files.ListDir(dir + "*.txt", entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "file.txt");
  EXPECT_TRUE(IsNotThere(files.ListDir(dir + "missing\\*", entries)));
  EXPECT_TRUE(entries.empty());
  // A file without version data has an empty version text; a missing one
  // cannot be read.
  std::string text = "stale";
  EXPECT_TRUE(files.FileVersionText(dir + "file.txt", text));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(IsNotThere(files.FileVersionText(dir + "missing.exe", text)));
  ResourceBytes bytes;
  const Status none = win::Win32Resources().Find("NOSUCHTYPE", "NOSUCHNAME", bytes);
  EXPECT_FALSE(none.ok());
  EXPECT_FALSE(IsNotThere(none)) << Describe(none);
}

// A language folder that is a link (Wine's stand-in: a Unix symbolic link,
// which it shows as a reparse point) to another product's language folder:
// nothing is written there, each module fails as any failed file does.
TEST(InstallFileList, NothingIsWrittenThroughALinkedLanguageFolder) {
  Rig r("linked");
  const std::string other = ScratchFolder("linked-other");
  WriteAll(other + "english.lng", "another product's module");
  ASSERT_TRUE(MakeUnixLink("../linked-other", r.dest + "language"));
  win::Win32Files files;
  ASSERT_TRUE(files.IsLink(r.dest + "language")) << "Wine shows no reparse point here";
  EXPECT_TRUE(files.IsLink(r.dest + "language\\"));
  EXPECT_TRUE(files.DirectoryExists(r.dest + "language"));
  EXPECT_FALSE(files.IsLink(other));
  EXPECT_FALSE(files.IsLink(r.dest + "language\\english.lng"));  // reached through one, no link itself
  EXPECT_FALSE(files.IsLink(r.dest + "missing"));

  TraceCapture trace;
  r.setup.st.InstallList = "english.lng;codes.lng;uninstall.exe;";
  EXPECT_TRUE(InstallFileList(r.setup));
  EXPECT_EQ(ReadAll(other + "english.lng"), "another product's module");
  EXPECT_FALSE(Exists(other + "!codes.lng"));
  const std::vector<std::string> failed = {r.dest + "language\\english.lng", r.dest + "language\\!codes.lng"};
  EXPECT_EQ(r.setup.st.FailedFiles, failed);
  EXPECT_EQ(r.Texts(), (std::vector<std::string>{"Can't install " + failed[0], "Can't install " + failed[1]}));
  EXPECT_EQ(g_trace[0], "a link on the way " + failed[0] + ": error 681");
  EXPECT_TRUE(Exists(r.dest + "uninstall.exe"));  // beside the link all goes on
}

// A staging name planted as a link, to another program's file or to
// nowhere: the other file is untouched and nothing is made where the link
// leads; a new file is never written into a name that is taken, link or not.
// (Windows deletes such a link as itself and the file is replaced. Wine
// marks no link to a file as a reparse point and its DeleteFile would delete
// what the link leads to: the link, known by the other file it opens, stays,
// as does one to nowhere, and the file fails with the installed one kept.)
TEST(InstallFile, AStagingNameThatIsALinkLeadsNowhereElse) {
  for (const bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "a link to nowhere" : "a link to another program's file");
    Rig r("staged");
    const std::string other = ScratchFolder("staged-other");
    WriteAll(other + "victim.exe", "another program");
    const std::string target = r.dest + "sylv.exe";
    ASSERT_TRUE(::CopyFileA(Variant("2689").c_str(), target.c_str(), FALSE));
    const std::string installed = ReadAll(target);
    if (dangling) {
      // Made while it leads somewhere: Wine lists no link to nowhere.
      WriteAll(other + "nowhere.exe", "gone");
      ASSERT_TRUE(MakeUnixLink("../staged-other/nowhere.exe", target + "0"));
      ASSERT_TRUE(::DeleteFileA((other + "nowhere.exe").c_str()));
    } else {
      ASSERT_TRUE(MakeUnixLink("../staged-other/victim.exe", target + "0"));
      EXPECT_TRUE(win::Win32Files().IsLink(target + "0"));
    }
    win::Win32Files files;
    const std::string payload = "payload";
    EXPECT_EQ(files.WriteNewFile(target + "0", payload.data(), payload.size(), false).code(), kErrorFileExists);
    EXPECT_EQ(ReadAll(other + "victim.exe"), "another program");

    const InstallResult result = r.Install("SYLV", "exe", "sylv.exe");
    EXPECT_EQ(ReadAll(other + "victim.exe"), "another program");
    EXPECT_FALSE(Exists(other + "nowhere.exe"));
    EXPECT_FALSE(files.IsLink(target));
    if (result == InstallResult::Replaced) {
      EXPECT_TRUE(ReadAll(target) == ReadAll(kCarriedSylv));
      EXPECT_FALSE(Exists(target + "0"));
    } else {
      EXPECT_EQ(result, InstallResult::Failed);
      EXPECT_TRUE(ReadAll(target) == installed);
      EXPECT_EQ(r.Texts(), std::vector<std::string>{"Can't install " + target});
    }
  }
}

TEST(InstallFileList, LanguageListWithTheRealWindowEndsHidden) {
  Rig r("list");
  r.setup.st.InstallList = "codes.lng;english.lng;sylv.3bs;uninstall.exe;sylv.exe";
  EXPECT_TRUE(InstallFileList(r.setup));
  EXPECT_TRUE(r.boxes.shown.empty());
  EXPECT_TRUE(Exists(r.dest + "language\\!codes.lng"));
  EXPECT_TRUE(Exists(r.dest + "language\\english.lng"));
  EXPECT_TRUE(Exists(r.dest + "sylv.3bs"));
  EXPECT_TRUE(Exists(r.dest + "uninstall.exe"));
  EXPECT_FALSE(Exists(r.dest + "sylv.exe"));  // no ";" after it
  EXPECT_EQ(r.setup.st.InstallList, "sylv.exe");
  HWND window = r.progress.Window();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(::IsWindowVisible(window));
  EXPECT_EQ(WindowText(window), "Sylv 2.6.9a.119 files copying...");
  EXPECT_EQ(::SendMessageA(ChildOfClass(window, "msctls_progress32"), PBM_GETPOS, 0, 0), 4);
}

TEST(InstallFileList, LanguageFolderThatCannotBeCreated) {
  Rig r("nolang");
  WriteAll(r.dest + "language", "a file where the folder should be");
  const std::string list = "english.lng;uninstall.exe;";
  r.setup.st.InstallList = list;
  EXPECT_FALSE(InstallFileList(r.setup));
  EXPECT_EQ(r.Texts(), std::vector<std::string>{"Can't create " + r.dest + "language\\."});
  EXPECT_EQ(r.setup.st.InstallList, list);
  EXPECT_FALSE(Exists(r.dest + "uninstall.exe"));
  ASSERT_NE(r.progress.Window(), nullptr);
  EXPECT_FALSE(::IsWindowVisible(r.progress.Window()));
}

}  // namespace
}  // namespace sylv
