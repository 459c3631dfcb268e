// The rules for paths and names that come from outside the program.
#include <gtest/gtest.h>

#include "platform/SafePaths.h"
#include "tests/fakes/Fakes.h"

namespace sylv {
namespace {

// IsPlainName accepts one name as Windows would keep it. Device words count only as whole names:
// "CONSOLE", "COM10", "Con1", "LPT" and "nul-sounds" pass, while the refused list below holds the
// bare device names in any case and with any extension.
TEST(IsPlainName, OnlyOneFileNameAsItStands) {
  for (const char* yes : {"Sylv", "Сильв", "Uninstall the program", "Sylv 2.6", "a.b", "x", "CONSOLE",
                          "COM10", "Con1", "LPT", "nul-sounds"})
    EXPECT_TRUE(IsPlainName(yes)) << yes;
  // Refused are the empty name, "." and "..", any name holding "..", separators of either kind, a
  // colon, the reserved characters, control characters and a final dot or space. "AUX .x" shows
  // that a space before the extension still leaves a device name.
  for (const char* no : {"", "..\\StartUp\\Sylv", "..", ".", "a..b", "a\\b", "a/b", "C:x", "a:b",
                         "a<b", "a>b", "a\"b", "a|b", "a?b", "a*b", "tab\there", "line\r\n", "end.",
                         "end ", "\x7f", "CON", "con", "nul.txt", "COM1", "lpt9.log", "AUX .x", "PRN",
                         "CONOUT$"})
    EXPECT_FALSE(IsPlainName(no)) << no;
  // The default limit is 64 characters: 64 pass and 65 fail. The second argument raises the limit,
  // so the same 65 pass under a limit of 65.
  EXPECT_TRUE(IsPlainName(std::string(64, 'a')));
  EXPECT_FALSE(IsPlainName(std::string(65, 'a')));
  EXPECT_TRUE(IsPlainName(std::string(65, 'a'), 65));
}

// The one parse every rule reads: the root, and the names below it as spelt.
TEST(SplitPath, ARootOfADriveOrShareAndTheNamesBelowIt) {
  using Root = PathParts::Root;
  // rootText is the root as spelt, with no separator. separator says whether a backslash follows
  // the root. names is everything after that one backslash, kept as spelt.
  struct Case {
    const char* path;
    Root root;
    const char* rootText;
    bool separator;
    const char* names;
  };
  // "C:\\\\x" leaves its second backslash in names, which is an empty first name. A lone server,
  // an empty server name, "C:Sylv" and plain relative paths all get Root::None, with the whole
  // path in names. "\\\\?\\C:" parses as a share root here.
  const Case cases[] = {
      {"C:\\Program Files\\Sylv\\", Root::Drive, "C:", true, "Program Files\\Sylv\\"},
      {"c:\\x", Root::Drive, "c:", true, "x"},
      {"C:\\", Root::Drive, "C:", true, ""},
      {"C:", Root::Drive, "C:", false, ""},
      {"C:\\\\x", Root::Drive, "C:", true, "\\x"},  // an empty name first
      {"\\\\server\\share\\Sylv\\x", Root::Share, "\\\\server\\share", true, "Sylv\\x"},
      {"\\\\server\\share", Root::Share, "\\\\server\\share", false, ""},
      {"\\\\server\\share\\", Root::Share, "\\\\server\\share", true, ""},
      {"\\\\?\\C:\\Sylv", Root::Share, "\\\\?\\C:", true, "Sylv"},  // names the rules refuse
      {"\\\\server", Root::None, "", false, "\\\\server"},
      {"\\\\server\\", Root::None, "", false, "\\\\server\\"},
      {"\\\\\\share", Root::None, "", false, "\\\\\\share"},
      {"C:Sylv", Root::None, "", false, "C:Sylv"},
      {"Sylv\\x", Root::None, "", false, "Sylv\\x"},
      {"", Root::None, "", false, ""},
  };
  // Each field is checked on its own, with the path in the message, so a failing case shows which
  // part of the parse differs.
  for (const Case& c : cases) {
    const PathParts parts = SplitPath(c.path);
    EXPECT_EQ(parts.root, c.root) << c.path;
    EXPECT_EQ(parts.rootText, c.rootText) << c.path;
    EXPECT_EQ(parts.rootSeparator, c.separator) << c.path;
    EXPECT_EQ(parts.names, c.names) << c.path;
  }
  // For a share the server and the share are also given apart, without their backslashes:
  // "\\\\srv\\data\\x" gives "srv" and "data".
  const PathParts share = SplitPath("\\\\srv\\data\\x");
  EXPECT_EQ(share.server, "srv");
  EXPECT_EQ(share.share, "data");
}

TEST(NormaliseFullPath, ResolvesDotsWithinItsRoot) {
  // A null out means NormaliseFullPath must return false.
  struct Case {
    const char* in;
    const char* out;  // nullptr: refused
  };
  // The result keeps a final backslash only where the input had one, with one exception: a bare
  // share gets a backslash added. ".." may not climb above the drive root or the share:
  // "C:\\Sylv\\..\\..\\" is refused. Device prefixes, relative and forward-slash paths, and names
  // Windows would alter or read as devices are also refused.
  const Case cases[] = {
      {"C:\\Program Files\\Sylv\\", "C:\\Program Files\\Sylv\\"},
      {"C:\\Program Files\\Sylv", "C:\\Program Files\\Sylv"},
      {"C:\\Windows\\Sylv\\..\\", "C:\\Windows\\"},
      {"C:\\Windows\\Sylv\\..", "C:\\Windows"},
      {"C:\\a\\.\\b\\..\\c\\", "C:\\a\\c\\"},
      // Doubled backslashes collapse; only "." and ".." themselves are resolved.
      {"C:\\a\\\\b\\", "C:\\a\\b\\"},
      {"C:\\a\\\\", "C:\\a\\"},
      {"C:\\Program Files\\Sylv\\\\", "C:\\Program Files\\Sylv\\"},
      {"C:\\\\Sylv", "C:\\Sylv"},
      {"C:\\Games\\Sylv..Sounds\\", "C:\\Games\\Sylv..Sounds\\"},
      {"C:\\Games\\..Sylv\\", "C:\\Games\\..Sylv\\"},
      {"C:\\Games\\.Sylv\\", "C:\\Games\\.Sylv\\"},
      {"c:\\Sylv\\.\\", "c:\\Sylv\\"},
      {"C:\\", "C:\\"},
      {"C:\\Sylv\\..\\..\\", nullptr},  // above the drive's root
      {"C:\\..\\Sylv", nullptr},
      {"\\\\server\\share\\Sylv\\..\\Apps\\Sylv\\", "\\\\server\\share\\Apps\\Sylv\\"},
      {"\\\\server\\share\\..\\", nullptr},
      {"\\\\server\\share", "\\\\server\\share\\"},
      {"\\\\?\\C:\\Sylv\\", nullptr},  // device paths
      {"\\\\.\\C:\\Sylv\\", nullptr},
      {"\\\\server", nullptr},
      {"Sylv\\", nullptr},  // relative
      {"\\Sylv\\", nullptr},
      {"C:Sylv\\", nullptr},
      {"C:/Sylv/", nullptr},
      {"", nullptr},
      {"C:\\Sylv \\", nullptr},  // names Windows would change
      {"C:\\Sylv.\\", nullptr},
      {"C:\\...\\Sylv\\", nullptr},
      {"C:\\a:b\\", nullptr},
      {"C:\\a*\\", nullptr},
      {"C:\\Sylv\\CON\\", nullptr},  // device names
      {"C:\\Sylv\\nul.txt", nullptr},
      {"C:\\COM1\\Sylv\\", nullptr},
  };
  // The output starts as "untouched", so the check below also proves that a refused path leaves
  // the caller's string as it was.
  for (const Case& c : cases) {
    std::string out = "untouched";
    const bool ok = NormaliseFullPath(c.in, out);
    EXPECT_EQ(ok, c.out != nullptr) << c.in;
    EXPECT_EQ(out, c.out ? c.out : "untouched") << c.in;
  }
  // IsLocalPath is true for a drive path and false for a share.
  EXPECT_TRUE(IsLocalPath("C:\\Sylv"));
  EXPECT_FALSE(IsLocalPath("\\\\server\\share\\Sylv"));
}

TEST(IsBelowFolder, StrictlyBelowWithoutRegardToCase) {
  struct Case {
    const char* path;
    const char* folder;
    bool below;
  };
  // The match is by whole names, ignoring case. "ProgramsX" is not below "Programs", and the
  // folder itself is not below itself, with or without its final backslash. An empty folder has
  // nothing below it.
  const Case cases[] = {
      {"C:\\Start\\Programs\\Sylv\\", "C:\\Start\\Programs\\", true},
      {"C:\\Start\\Programs\\Sylv", "c:\\start\\programs", true},
      {"C:\\Start\\Programs\\a\\b\\", "C:\\Start\\Programs\\", true},
      {"C:\\Start\\Programs\\", "C:\\Start\\Programs\\", false},  // the folder itself
      {"C:\\Start\\Programs", "C:\\Start\\Programs\\", false},
      {"C:\\Start\\ProgramsX\\Sylv\\", "C:\\Start\\Programs\\", false},
      {"C:\\Start\\", "C:\\Start\\Programs\\", false},
      {"C:\\Sylv\\", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsBelowFolder(c.path, c.folder), c.below) << c.path << " in " << c.folder;
}

TEST(IsSameFolder, TheSameRootAndNamesWithoutRegardToCaseOrAFinalBackslash) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // "C:\\" and "C:" are the same folder. "C:\\Sylv\\\\" differs from "C:\\Sylv" because the
  // doubled backslash parses as an empty name. A share and a drive are never the same folder.
  const Case cases[] = {
      {"C:\\Program Files\\Sylv\\", "c:\\program files\\SYLV", true},
      {"C:\\", "C:", true},
      {"\\\\server\\share\\x\\", "\\\\SERVER\\share\\X", true},
      {"C:\\Program Files\\Sylv\\", "C:\\Program Files\\", false},
      {"C:\\Sylv", "D:\\Sylv", false},
      {"C:\\Sylv\\\\", "C:\\Sylv", false},  // an empty name is a name
      {"\\\\server\\share\\Sylv", "C:\\Sylv", false},
  };
  // Each pair is asked in both orders, so the comparison is shown to be symmetric.
  for (const Case& c : cases) {
    EXPECT_EQ(IsSameFolder(c.a, c.b), c.same) << c.a << " and " << c.b;
    EXPECT_EQ(IsSameFolder(c.b, c.a), c.same) << c.b << " and " << c.a;
  }
}

// The rules both programs apply before they remove anything, each one table.
TEST(WhereAPathLies, FullPathsDotNamesAndFolders) {
  // A full path needs a drive root followed by a backslash, or a share root. A bare share such as
  // "\\\\server\\share" counts even without a final backslash. An empty name inside the path, as
  // in "C:\\Sylv\\\\x", makes the path not full.
  const std::pair<const char*, bool> full[] = {
      {"C:\\", true}, {"C:\\Sylv", true}, {"c:\\Program Files\\Sylv\\", true}, {"\\\\server\\share", true},
      {"\\\\server\\share\\Sylv\\", true}, {"C:", false}, {"C:Sylv", false}, {"Sylv\\", false}, {"\\Sylv", false},
      {"C:\\Sylv\\\\x", false}, {"\\\\server", false}, {"\\\\server\\", false}, {"\\\\\\share", false}, {"", false},
  };
  for (const auto& [path, yes] : full) EXPECT_EQ(IsFullPath(path), yes) << path;
  // Only a name that is exactly "." or ".." counts. Dots inside a name, such as "Sylv.." or
  // ".Sylv", do not.
  const std::pair<const char*, bool> dots[] = {
      {"C:\\Sylv\\..\\Windows", true}, {"C:\\.\\Sylv", true}, {"..", true}, {"C:\\Sylv\\.", true},
      {"C:\\Sylv..\\x", false}, {"C:\\.Sylv\\", false}, {"C:\\Sylv\\", false},
  };
  for (const auto& [path, yes] : dots) EXPECT_EQ(HasDotNames(path), yes) << path;
  // FolderOf keeps everything up to and including the last backslash. A path with no backslash
  // gives the empty string.
  const std::pair<const char*, const char*> folders[] = {
      {"C:\\Program Files\\Sylv\\uninstall.exe", "C:\\Program Files\\Sylv\\"},
      {"C:\\Sylv\\", "C:\\Sylv\\"}, {"C:\\x", "C:\\"}, {"uninstall.exe", ""},
  };
  for (const auto& [path, folder] : folders) EXPECT_EQ(FolderOf(path), folder) << path;
  // A drive or share root counts with or without its final backslash. A server with no share, or
  // any name below a root, does not.
  const std::pair<const char*, bool> roots[] = {
      {"C:\\", true}, {"C:", true}, {"d:\\", true}, {"\\\\server\\share\\", true}, {"\\\\server\\share", true},
      {"C:\\Sylv", false}, {"C:\\Sylv\\", false}, {"\\\\server\\share\\Sylv", false}, {"\\\\server\\", false},
      {"", false},
  };
  for (const auto& [folder, yes] : roots) EXPECT_EQ(IsDriveRoot(folder), yes) << folder;
}

TEST(WhereAPathLies, InsideAFolderMeansItselfOrBelowWithoutRegardToCaseOrAFinalBackslash) {
  struct Case {
    const char* path;
    const char* folder;
    bool inside;
  };
  // Inside means the folder itself or anything below it, ignoring case and a final backslash.
  // "Sylvia" is not inside "Sylv". A dot name on either side, a relative path or an empty folder
  // always gives false.
  const Case cases[] = {
      {"C:\\Sylv", "C:\\Sylv", true},  // the folder itself
      {"C:\\Sylv\\", "C:\\sylv", true},
      {"C:\\SYLV", "c:\\sylv\\", true},
      {"C:\\Sylv\\language\\english.lng", "C:\\Sylv\\", true},
      {"C:\\Sylv\\x", "C:\\", true},
      {"\\\\server\\share\\Sylv\\x", "\\\\server\\share\\Sylv", true},
      {"C:\\Sylvia\\x", "C:\\Sylv", false},
      {"C:\\Sylv", "C:\\Sylv\\x", false},
      {"C:\\Sylv\\..\\Windows", "C:\\Sylv", false},  // dot names are never inside
      {"C:\\Sylv\\x", "C:\\Sylv\\.", false},
      {"Sylv\\x", "Sylv", false},  // relative
      {"C:\\Sylv\\x", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsInsideFolder(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}

TEST(MayDeleteStartMenuFolder, OnlyBelowTheShellsStartMenuAndNeverTheProductFolder) {
  const std::string user = "C:\\Users\\me\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\";
  const std::string common = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\";
  // The rule gets the shell's two start-menu roots, the user's and the common one, plus the
  // product folder, which must never be lost.
  const std::vector<std::string> roots = {user, common};
  const std::string dest = "C:\\Program Files\\Sylv\\";
  struct Case {
    std::string folder;
    std::vector<std::string> roots;
    bool may;
  };
  // A folder may go only when it is strictly below one root, at any depth, has no dot names, and
  // neither is nor holds the product folder, compared without case. A root itself, a folder
  // outside every root, empty roots and relative or empty folders are all refused.
  const Case cases[] = {
      {user + "Sylv\\", roots, true},
      {common + "Сильв\\", roots, true},
      {common + "Sylv", roots, true},
      {common + "Games\\Sylv\\", roots, true},
      {common, roots, false},  // a root itself
      {user, roots, false},
      {common + "Sylv\\..\\", roots, false},
      {common + "..\\Sylv\\", roots, false},
      {"C:\\Program Files\\Sylv\\", roots, false},  // what a user's "Programs" value may name
      {"C:\\Users\\Public\\Documents\\Sylv\\", roots, false},
      {"C:\\Program Files\\Sylv\\", {"C:\\Program Files\\"}, false},  // the product folder itself
      {"C:\\Program Files\\", {"C:\\"}, false},                         // holds the product folder
      {"c:\\program files\\SYLV", {"C:\\Program Files\\"}, false},
      {"C:\\Program Files\\Other\\", {"C:\\Program Files\\"}, true},
      {common + "Sylv\\", {"", ""}, false},  // the shell names no start menu
      {"Sylv\\", roots, false},               // relative
      {"", roots, false},
  };
  // Each case passes its own roots, so the product-folder cases can make Program Files, or the
  // drive, the start menu.
  for (const Case& c : cases) EXPECT_EQ(MayDeleteStartMenuFolder(c.folder, c.roots, dest), c.may) << c.folder;
  // A product folder that cannot be resolved cannot be ruled out either.
  EXPECT_FALSE(MayDeleteStartMenuFolder(common + "Sylv\\", roots, "Sylv\\"));
}

// The product folder C:\Sylv with its language folder; each case makes one
// entry a link (a junction, or a file's symbolic link) and asks about one path.
TEST(PassesThroughLink, AnyLinkFromTheBaseDownToThePath) {
  // pathMayBeLink lets the last entry of the path be a link itself, as when that entry is the one
  // to be deleted. Links on the way to it still count.
  struct Case {
    const char* what;
    const char* link;  // the entry that is a link; nullptr: none
    const char* base;
    const char* path;
    bool pathMayBeLink;
    bool passes;
  };
  // Only entries from the base down to the path are judged; links beside the way, below the path
  // or above the base do not count. A path that cannot be shown to lie under the base counts as
  // passing through a link: outside it, beside it by name, above it, leaving it by "..", relative,
  // or under an empty base. A ".." that stays inside is resolved first.
  const Case cases[] = {
      {"no link", nullptr, "C:\\Sylv\\", "C:\\Sylv\\language\\english.lng", false, false},
      {"a path not yet there", nullptr, "C:\\Sylv\\", "C:\\Sylv\\new\\sub\\x.lng", false, false},
      {"the base itself", "C:\\Sylv", "C:\\Sylv\\", "C:\\Sylv\\sylv.exe", false, true},
      {"the base itself, asked as a folder", "C:\\Sylv", "C:\\Sylv\\", "C:\\Sylv\\", false, true},
      {"the base itself, even for deleting", "C:\\Sylv", "C:\\Sylv", "C:\\Sylv", true, true},
      {"a folder between", "C:\\Sylv\\language", "C:\\Sylv\\", "C:\\Sylv\\language\\english.lng", false,
       true},
      {"a folder between, in other letters", "C:\\Sylv\\language", "c:\\SYLV",
       "C:\\sylv\\LANGUAGE\\english.lng", false, true},
      {"a folder between, path with a final backslash", "C:\\Sylv\\language", "C:\\Sylv\\",
       "C:\\Sylv\\language\\x\\", false, true},
      {"a folder between, for deleting", "C:\\Sylv\\language", "C:\\Sylv\\",
       "C:\\Sylv\\language\\english.lng", true, true},
      {"the path itself", "C:\\Sylv\\sylv.exe0", "C:\\Sylv\\", "C:\\Sylv\\sylv.exe0", false, true},
      {"the path itself, for deleting it", "C:\\Sylv\\sylv.exe0", "C:\\Sylv\\", "C:\\Sylv\\sylv.exe0",
       true, false},
      {"the folder itself, for deleting it", "C:\\Sylv\\language", "C:\\Sylv\\", "C:\\Sylv\\language\\",
       true, false},
      {"a link beside the way", "C:\\Sylv\\sounds", "C:\\Sylv\\", "C:\\Sylv\\language\\english.lng",
       false, false},
      {"a link below the path", "C:\\Sylv\\language\\old", "C:\\Sylv\\", "C:\\Sylv\\language", false,
       false},
      // Above the base the machine's own links (a profile's folders, say) are not ours to judge.
      {"a link above the base", "C:\\Users", "C:\\Users\\me\\Programs\\Sylv\\",
       "C:\\Users\\me\\Programs\\Sylv\\Sylv.lnk", false, false},
      {"a start-menu folder itself", "C:\\Users\\me\\Programs\\Sylv", "C:\\Users\\me\\Programs\\Sylv\\",
       "C:\\Users\\me\\Programs\\Sylv\\", false, true},
      // What cannot be vouched for counts as passing through one.
      {"a path outside the base", nullptr, "C:\\Sylv\\", "C:\\Other\\english.lng", false, true},
      {"a path beside the base by its name", nullptr, "C:\\Sylv\\", "C:\\Sylv2\\x", false, true},
      {"a path above the base", nullptr, "C:\\Sylv\\language\\", "C:\\Sylv\\sylv.exe", false, true},
      {"a path leaving the base by \"..\"", nullptr, "C:\\Sylv\\", "C:\\Sylv\\..\\Other\\x", false, true},
      {"\"..\" that stays inside", nullptr, "C:\\Sylv\\", "C:\\Sylv\\language\\..\\sylv.exe", false,
       false},
      {"a relative path", nullptr, "C:\\Sylv\\", "Sylv\\sylv.exe", false, true},
      // A start menu redirected to a share is asked the same way.
      {"a share", nullptr, "\\\\server\\share\\Sylv\\", "\\\\server\\share\\Sylv\\x.lnk", false, false},
      {"a link on a share", "\\\\server\\share\\Sylv", "\\\\server\\share\\Sylv\\",
       "\\\\server\\share\\Sylv\\x.lnk", false, true},
      {"an empty base", nullptr, "", "C:\\Sylv\\x", false, true},
  };
  // Each case builds a fresh tree, so exactly the one entry the case names is a link.
  for (const Case& c : cases) {
    fakes::FakeFiles files;
    files.AddFile("C:\\Sylv\\language\\english.lng", "module");
    files.AddFile("C:\\Sylv\\sylv.exe0", "staged");
    files.AddDir("C:\\Sylv\\sounds");
    files.AddDir("C:\\Sylv\\language\\old");
    files.AddDir("C:\\Users\\me\\Programs\\Sylv");
    files.AddDir("\\\\server\\share\\Sylv");
    // The ASSERT fails the case when the named entry is missing from the tree, rather than marking
    // nothing and letting the case pass.
    if (c.link) {
      ASSERT_NE(files.Get(c.link), nullptr) << c.what;
      files.Get(c.link)->link = true;
    }
    EXPECT_EQ(PassesThroughLink(files, c.base, c.path, c.pathMayBeLink), c.passes) << c.what;
  }
}

TEST(CommandProgramPath, QuotesAndArgumentsAsWindowsWritesThem) {
  // A quoted path ends at its closing quote. An unquoted one ends after a name ending in ".exe",
  // so spaces before that stay part of the path, while "a.exer" does not end it. Without ".exe"
  // the whole text is kept. Surrounding spaces are trimmed and letter case is kept. An unclosed
  // quote, empty quotes or blank text give "".
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Apps\\Sylv\\uninstall.exe", "C:\\Apps\\Sylv\\uninstall.exe"},
      {"\"C:\\Program Files\\Sylv\\uninstall.exe\"", "C:\\Program Files\\Sylv\\uninstall.exe"},
      {"\"C:\\Program Files\\Sylv\\uninstall.exe\" /S", "C:\\Program Files\\Sylv\\uninstall.exe"},
      {"C:\\Program Files\\Sylv\\uninstall.exe /S /x", "C:\\Program Files\\Sylv\\uninstall.exe"},
      {"  C:\\Program Files\\Sylv\\UNINSTALL.EXE  ", "C:\\Program Files\\Sylv\\UNINSTALL.EXE"},
      {"C:\\a.exer\\Sylv\\uninstall.exe", "C:\\a.exer\\Sylv\\uninstall.exe"},
      {"C:\\Sylv\\uninstall", "C:\\Sylv\\uninstall"},
      {"\"C:\\Sylv\\uninstall.exe", ""},  // unclosed quote
      {"\"\"", ""},
      {"   ", ""},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CommandProgramPath(in), out) << in;
}

// What both programs take for the uninstaller an entry names.
TEST(UninstallStringProgram, AFullPathOfAFileDotsResolved) {
  // The program is taken as CommandProgramPath gives it, and its dots are then resolved. A folder
  // (a final backslash), a relative name, a ".." above the root or an empty string is refused.
  const std::pair<const char*, const char*> cases[] = {
      {"\"C:\\Program Files\\Sylv\\uninstall.exe\" /S", "C:\\Program Files\\Sylv\\uninstall.exe"},
      {"C:\\Program Files\\Sylv\\uninstall.exe", "C:\\Program Files\\Sylv\\uninstall.exe"},
      {"C:\\Apps\\..\\Sylv\\uninstall.exe /S", "C:\\Sylv\\uninstall.exe"},
      {"\"C:\\Sylv\\\"", nullptr},  // a folder
      {"uninstall.exe", nullptr},
      {"C:\\..\\uninstall.exe", nullptr},
      {"", nullptr},
  };
  for (const auto& [in, out] : cases) {
    // The output starts as "untouched", so the check below shows that a refused entry leaves it
    // unchanged.
    std::string program = "untouched";
    EXPECT_EQ(UninstallStringProgram(in, program), out != nullptr) << in;
    EXPECT_EQ(program, out ? out : "untouched") << in;
  }
}

}  // namespace
}  // namespace sylv
