// The held folder on Wine's real file system: what it reaches after its
// path has been swapped for a link by a Linux process (which knows nothing of
// Windows' sharing rules), the links and second names it refuses to act
// through, and the hold against Windows programs that would rename it.
#include <gtest/gtest.h>

#include "tests/win/WinTestSupport.h"

namespace sylv {
namespace {

using namespace wintest;

std::string Content(const std::string& path) {
  std::string data;
  win::Win32Files files;
  files.ReadFile(path, data, 1 << 20);
  return data;
}

void Put(const std::string& path, const std::string& data) {
  win::Win32Files files;
  ASSERT_TRUE(files.WriteFile(path, data.data(), data.size(), false)) << path;
}

bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A product folder with its language folder, and another product's beside it.
struct TwoProducts {
  std::string root, prod, other;
  explicit TwoProducts(const std::string& name)
      : root(ScratchFolder(name)), prod(root + "prod\\"), other(root + "other\\") {
    for (const std::string& folder : {prod, prod + "language", other, other + "language"})
      ::CreateDirectoryA(folder.c_str(), nullptr);
    Put(prod + "language\\english.lng", "ours");
    Put(other + "language\\english.lng", "theirs");
    Put(other + "language\\russian.lng", "theirs");
  }
  std::string Unix(const std::string& path) const { return UnixPathOf(path); }
};

TEST(HeldFolder, ReachesTheFolderItCheckedAfterALinuxProcessSwapsItForALink) {
  TwoProducts t("held_swap");
  win::Win32Files files;
  std::unique_ptr<IFolder> prod, language;
  ASSERT_TRUE(files.OpenFolder(t.prod, prod));
  ASSERT_TRUE(prod->OpenFolder("language", false, language));
  EXPECT_EQ(language->Path(), t.prod + "language");

  // The held language folder renamed away by Linux and a link to the other
  // product's put in its place.
  ASSERT_TRUE(RunUnixScript(t.root, "swap",
                            "mv '" + t.Unix(t.prod + "language") + "' '" + t.Unix(t.prod + "away") + "'\nln -s '" +
                                t.Unix(t.other + "language") + "' '" + t.Unix(t.prod + "language") + "'",
                            true));
  ASSERT_EQ(Content(t.prod + "language\\english.lng"), "theirs");  // the path leads elsewhere now

  std::string data;
  ASSERT_TRUE(language->ReadFile("english.lng", data, 100));
  EXPECT_EQ(data, "ours");
  EntryKind kind = EntryKind::None;
  ASSERT_TRUE(language->Kind("russian.lng", kind));
  EXPECT_EQ(kind, EntryKind::None);  // the other product's file is not seen

  ASSERT_TRUE(language->WriteNewFile("german.lng", "new", 3, true));
  EXPECT_EQ(Content(t.prod + "away\\german.lng"), "new");
  EXPECT_FALSE(Exists(t.other + "language\\german.lng"));
  // A rename goes by the held folder on Windows; Wine renames by the path's
  // text and refuses: either way nothing lands in the other folder.
  const Status moved = language->MoveOver("german.lng", "english.lng");
  EXPECT_EQ(Content(t.prod + "away\\english.lng"), moved ? "new" : "ours") << moved.code();
  EXPECT_EQ(Content(t.other + "language\\english.lng"), "theirs");

  // Wine deletes nothing through a name that leads elsewhere now; the answer
  // says so, and the other product's file stays.
  const Status removed = language->RemoveFile("english.lng");
  EXPECT_EQ(Content(t.other + "language\\english.lng"), "theirs");
  EXPECT_EQ(removed.ok(), !Exists(t.prod + "away\\english.lng")) << removed.code();

  std::vector<DirEntry> entries;
  ASSERT_TRUE(language->List(entries));
  for (const DirEntry& entry : entries) EXPECT_NE(entry.name, "russian.lng");
}

TEST(HeldFolder, RefusesLinksAndFilesOfTwoNames) {
  TwoProducts t("held_links");
  Put(t.prod + "shared.exe", "ours");
  Put(t.prod + "plain.exe", "old");  // replaced below: no handle of the check may stay open
  Put(t.other + "target.exe", "theirs");
  ASSERT_TRUE(RunUnixScript(t.root, "links",
                            "ln '" + t.Unix(t.prod + "shared.exe") + "' '" + t.Unix(t.other + "shared.exe") + "'\n" +
                                "ln -s '" + t.Unix(t.other + "target.exe") + "' '" + t.Unix(t.prod + "linked.exe") +
                                "'\n" + "ln -s '" + t.Unix(t.other + "language") + "' '" + t.Unix(t.prod + "lang2") +
                                "'\n" + "ln -s '" + t.Unix(t.other) + "' '" + t.Unix(t.root + "linkedprod") + "'",
                            true));
  win::Win32Files files;
  std::unique_ptr<IFolder> prod, sub;
  EXPECT_EQ(files.OpenFolder(t.root + "linkedprod", prod).code(), kErrorStoppedOnSymlink);
  ASSERT_TRUE(files.OpenFolder(t.prod, prod));
  EXPECT_EQ(prod->OpenFolder("lang2", false, sub).code(), kErrorStoppedOnSymlink);
  EXPECT_FALSE(sub);

  EntryKind kind = EntryKind::None;
  ASSERT_TRUE(prod->Kind("shared.exe", kind));
  EXPECT_EQ(kind, EntryKind::Link);
  EXPECT_EQ(prod->RemoveFile("shared.exe").code(), kErrorStoppedOnSymlink);
  ASSERT_TRUE(prod->WriteNewFile("shared.exe0", "new", 3, true));
  ASSERT_TRUE(prod->WriteNewFile("plain.exe0", "new", 3, true));
  ASSERT_TRUE(prod->MoveOver("plain.exe0", "plain.exe"));
  EXPECT_EQ(Content(t.prod + "plain.exe"), "new");
  EXPECT_EQ(prod->MoveOver("shared.exe0", "shared.exe").code(), kErrorStoppedOnSymlink);
  EXPECT_EQ(Content(t.other + "shared.exe"), "ours");

  // A symbolic link to a file: never written through, and whatever its
  // removal does, what it leads to stays.
  EXPECT_EQ(prod->WriteNewFile("linked.exe", "x", 1, false).code(), kErrorFileExists);
  prod->RemoveFile("linked.exe");
  EXPECT_EQ(Content(t.other + "target.exe"), "theirs");

  // Names that are no single name of the folder.
  for (const char* name : {"..", ".", "..\\other\\target.exe", "a/b", "c:x", ""})
    EXPECT_EQ(prod->RemoveFile(name).code(), kErrorInvalidName) << name;
  EXPECT_EQ(Content(t.other + "target.exe"), "theirs");
}

TEST(HeldFolder, NoWindowsProgramRenamesOrDeletesItWhileItIsHeld) {
  TwoProducts t("held_hold");
  win::Win32Files files;
  std::unique_ptr<IFolder> prod, language;
  ASSERT_TRUE(files.OpenFolder(t.prod, prod));
  ASSERT_TRUE(prod->OpenFolder("language", false, language));
  EXPECT_FALSE(::MoveFileExA((t.prod + "language").c_str(), (t.prod + "moved").c_str(), 0));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

  Process move;
  ASSERT_TRUE(move.Start("cmd.exe /c move \"" + t.root + "prod\" \"" + t.root + "moved\""));
  ASSERT_TRUE(move.Wait(60000));
  EXPECT_TRUE(Exists(t.prod + "language\\english.lng"));
  EXPECT_FALSE(Exists(t.root + "moved"));

  // Files in it are others' to read and write meanwhile.
  Put(t.prod + "language\\english.lng", "rewritten");
  // Let go, the folder is removed through its parent once empty.
  language.reset();
  EXPECT_EQ(prod->RemoveFolder("language").code(), kErrorDirNotEmpty);
  ASSERT_TRUE(::DeleteFileA((t.prod + "language\\english.lng").c_str()));
  const Status gone = prod->RemoveFolder("language");
  EXPECT_TRUE(gone) << gone.code();

  EXPECT_FALSE(Exists(t.prod + "language"));
  // Made when missing, with the product's rules.
  ASSERT_TRUE(prod->OpenFolder("language", true, language));
  EXPECT_TRUE(Exists(t.prod + "language"));
}

}  // namespace
}  // namespace sylv
