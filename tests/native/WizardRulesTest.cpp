// The wizard's folder rule on the fakes: which destination Next accepts, what
// it makes, and which warning a refusal shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/Fakes.h"
#include "ui/WizardRules.h"

namespace sylv {
namespace {

using fakes::FakeMachine;

TEST(WizardRules, WhichFolderNextAccepts) {
  struct Case {
    std::string typed;
    FolderVerdict verdict;
    std::string dest;  // DestFolder afterwards
    bool made;         // the folder exists afterwards
  };
  const Case cases[] = {
      {"C:\\Program Files\\Sylv", FolderVerdict::Accepted, "C:\\Program Files\\Sylv\\", true},
      {"C:\\Program Files\\Sylv\\", FolderVerdict::Accepted, "C:\\Program Files\\Sylv\\", true},
      {"C:\\Games\\Nature\\SYLV\\", FolderVerdict::Accepted, "C:\\Games\\Nature\\SYLV\\", true},  // parents made
      {"C:\\Existing\\sylvan", FolderVerdict::Accepted, "C:\\Existing\\sylvan\\", true},
      {"\\\\server\\share\\Sylv", FolderVerdict::Accepted, "\\\\server\\share\\Sylv\\", true},
      {"C:\\Program Files\\Nature\\", FolderVerdict::NoProductWord, "C:\\Program Files\\Nature\\", false},
      {"C:\\Program Files\\Сильв\\", FolderVerdict::NoProductWord, "C:\\Program Files\\Сильв\\", false},
      {"", FolderVerdict::NoProductWord, "", false},
      {"Sylv", FolderVerdict::BadFolder, "Sylv\\", false},            // no drive: relative
      {"\\Sylv\\", FolderVerdict::BadFolder, "\\Sylv\\", false},      // current drive's root
      {"C:Sylv", FolderVerdict::BadFolder, "C:Sylv\\", false},        // drive-relative
      // Doubled backslashes collapse, dots inside a name are the name's own.
      {"C:\\a\\\\Sylv", FolderVerdict::Accepted, "C:\\a\\Sylv\\", true},
      {"C:\\Program Files\\Sylv\\\\", FolderVerdict::Accepted, "C:\\Program Files\\Sylv\\", true},
      {"C:\\Games\\Sylv..Sounds\\", FolderVerdict::Accepted, "C:\\Games\\Sylv..Sounds\\", true},
      // Names Windows would change or that name a device: nothing is made.
      {"C:\\Games\\Sylv.\\", FolderVerdict::BadFolder, "C:\\Games\\Sylv.\\", false},
      {"C:\\Games\\Sylv \\", FolderVerdict::BadFolder, "C:\\Games\\Sylv \\", false},
      {"C:\\Sylv\\CON", FolderVerdict::BadFolder, "C:\\Sylv\\CON\\", false},
      {"C:\\Locked\\Sylv", FolderVerdict::BadFolder, "C:\\Locked\\Sylv\\", false},  // cannot be made
      // Parents made on the way to a folder that cannot be made are taken away again.
      {"C:\\Games\\Deep\\Sylv", FolderVerdict::BadFolder, "C:\\Games\\Deep\\Sylv\\", false},
      // "." and ".." are resolved first; the resolved folder is what is kept.
      {"C:\\Games\\.\\Sylv\\x\\..", FolderVerdict::Accepted, "C:\\Games\\Sylv\\", true},
      {"C:\\Windows\\Sylv\\..\\", FolderVerdict::NoProductWord, "C:\\Windows\\Sylv\\..\\", false},
      {"C:\\..\\Sylv", FolderVerdict::BadFolder, "C:\\..\\Sylv\\", false},
      // No room for the payload's longest path with its staging copy.
      {"C:\\" + std::string(230, 'x') + "\\Sylv", FolderVerdict::BadFolder,
       "C:\\" + std::string(230, 'x') + "\\Sylv\\", false},
  };
  for (const Case& c : cases) {
    FakeMachine m;
    m.files.AddDir("C:\\Program Files");
    m.files.AddDir("C:\\Existing\\sylvan");
    m.files.AddDir("\\\\server\\share");
    m.files.AddDir("C:\\Locked");
    m.files.failCreate.insert(fakes::Lower("C:\\Locked\\Sylv"));
    m.files.failCreate.insert(fakes::Lower("C:\\Games\\Deep\\Sylv"));
    sylv::Setup& s = m.Start();
    s.st.ProductName = "Sylv";
    EXPECT_EQ(AcceptDestFolder(s, c.typed), c.verdict) << c.typed;
    EXPECT_EQ(s.st.DestFolder, c.dest) << c.typed;
    EXPECT_EQ(m.files.DirectoryExists(c.dest).ok(), c.made) << c.typed;
    EXPECT_FALSE(s.st.WizardAccepted);  // the form's to set, when it closes
    if (c.verdict != FolderVerdict::Accepted) {
      EXPECT_FALSE(m.files.DirectoryExists("C:\\Sylv")) << c.typed;  // no parent made either
      EXPECT_FALSE(m.files.DirectoryExists("C:\\Games")) << c.typed;
    }
  }
}

TEST(WizardRules, WarningOfEachRefusal) {
  EXPECT_STREQ(WarningKey(FolderVerdict::NoProductWord), "pathdemand");
  EXPECT_STREQ(WarningKey(FolderVerdict::BadFolder), "badfolder");
  EXPECT_EQ(DestFolderFromEdit("C:\\Sylv"), "C:\\Sylv\\");
  EXPECT_EQ(DestFolderFromEdit(""), "");
}

}  // namespace
}  // namespace sylv
