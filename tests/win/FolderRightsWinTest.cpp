// The rights of the folders the setup makes, and the judgement of who else
// may change a folder, on Wine's file system (which stores the rights it is
// given and reports them, but does not enforce them).
#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include "platform/win32/FolderRights.h"
#include "platform/win32/Win32Files.h"
#include "tests/win/SetupDriver.h"

namespace sylv {
namespace {

using namespace wintest;

// The DACL of a file or folder as SDDL ("D:P(A;OICI;FA;;;SY)..."), its
// owner left out.
std::string DaclText(const std::string& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS)
    return "unreadable";
  char* text = nullptr;
  std::string dacl = "?";
  if (::ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                             &text, nullptr)) {
    dacl = text;
    ::LocalFree(text);
  }
  ::LocalFree(descriptor);
  return dacl;
}

constexpr const char* kProgramFiles = "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

// The security descriptor a folder the setup makes is created with: that of a
// new folder in Program Files (owner aside, the system's default).
TEST(FolderRights, FoldersAreMadeWithTheRightsOfProgramFiles) {
  win::ProductFolderSecurity security;
  ASSERT_NE(security.Attributes(), nullptr);
  char* text = nullptr;
  ASSERT_TRUE(::ConvertSecurityDescriptorToStringSecurityDescriptorA(
      security.Attributes()->lpSecurityDescriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr));
  EXPECT_STREQ(text, kProgramFiles);
  ::LocalFree(text);
}

// Wine keeps no security descriptor of a file: it turns the DACL into the
// Unix mode and reports the rights from the mode (the owner, SYSTEM, and
// Everyone for the others' bits). What it shows: a folder made on the way to
// the product folder lets no one else in, where one made the ordinary way
// lets Everyone read; a folder that was there keeps its rights; a folder
// opened to Everyone is judged open to others.
TEST(FolderRights, FoldersMadeLetNoOneElseInAndExistingOnesKeepTheirRights) {
  const std::string root = ScratchFolder("made");
  const std::string open = root + "Open";
  ASSERT_TRUE(::CreateDirectoryA(open.c_str(), nullptr));
  ASSERT_TRUE(SetDacl(open, "D:P(A;OICI;FA;;;WD)"));
  const std::string before = DaclText(open);
  ASSERT_NE(before.find(";;;WD)"), std::string::npos) << before;

  win::Win32Files files;
  // Whether others may write, asked of a folder whose rights can be read.
  auto othersMayWrite = [&files](const std::string& folder) {
    bool mayWrite = true;
    const Status read = files.OthersMayWrite(folder, mayWrite);
    EXPECT_TRUE(read) << folder << ": " << Describe(read);
    return mayWrite;
  };
  // Whether the path is the administrators' alone, asked the same way.
  auto onlyAdministrators = [](const std::string& folder) {
    bool only = true;
    const Status read = win::OnlyAdministratorsCanChange(folder, only);
    EXPECT_TRUE(read) << folder << ": " << Describe(read);
    return only;
  };
  const std::string product = open + "\\Nature Sounds\\Sylv";
  ASSERT_TRUE(files.ForceDirectories(product));
  ASSERT_TRUE(files.CreateDir(product + "\\language"));
  EXPECT_FALSE(files.CreateDir(open));  // there already
  EXPECT_EQ(DaclText(open), before);
  EXPECT_TRUE(othersMayWrite(open));

  ASSERT_TRUE(::CreateDirectoryA((root + "Ordinary").c_str(), nullptr));
  EXPECT_NE(DaclText(root + "Ordinary").find(";;;WD)"), std::string::npos);
  for (const std::string& folder : {open + "\\Nature Sounds", product, product + "\\language"}) {
    SCOPED_TRACE(folder);
    const std::string dacl = DaclText(folder);
    EXPECT_EQ(dacl.find(";;;WD)"), std::string::npos) << dacl;
    EXPECT_FALSE(othersMayWrite(folder));
  }
  // Below a folder open to others no path is the administrators' alone.
  EXPECT_FALSE(onlyAdministrators(product));
  const std::string closed = root + "Closed\\Sylv";
  ASSERT_TRUE(files.ForceDirectories(closed + "\\language"));
  EXPECT_TRUE(onlyAdministrators(closed + "\\language"));
  ASSERT_TRUE(SetDacl(closed, "D:P(A;OICI;FA;;;WD)"));
  EXPECT_TRUE(othersMayWrite(closed));
  // A folder that is not there has no rights to read: the answer says so.
  bool mayWrite = true;
  EXPECT_TRUE(IsNotThere(files.OthersMayWrite(root + "Missing", mayWrite)));
  EXPECT_FALSE(mayWrite);
  bool only = true;
  EXPECT_TRUE(IsNotThere(win::OnlyAdministratorsCanChange(root + "Missing\\Sylv", only)));
  EXPECT_FALSE(only);
  EXPECT_FALSE(onlyAdministrators(closed));
  EXPECT_FALSE(onlyAdministrators(closed + "\\language"));
}

// Who else may change a folder, judged from its owner and DACL: of the folder
// itself (add, delete, rename in it, change its rights) and of a folder above
// it (delete or rename what it holds, change its rights; adding is harmless).
TEST(FolderRights, WhoElseMayChangeAFolderOrAFolderAboveIt) {
  struct Case {
    const char* sddl;
    bool itself;  // LetsOthersChange of the folder itself
    bool above;   // ... of a folder above
  };
  const Case cases[] = {
      {"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)", false, false},  // Program Files
      {"O:SYD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICIIO;FA;;;CO)", false, false},
      {"O:BAD:(A;OICI;FA;;;BA)(A;OICI;0x1301bf;;;AU)", true, true},  // modify for the signed-in
      {"O:BAD:(A;OICI;FA;;;BA)(A;;FA;;;IU)", true, true},            // interactive users
      {"O:BAD:(A;OICI;FA;;;BA)(A;;GW;;;WD)", true, false},           // write: adds files only
      {"O:BAD:(A;OICI;FA;;;BA)(A;;0x4;;;BU)", true, false},          // a folder added
      {"O:BAD:(A;OICI;FA;;;BA)(A;;0x40;;;BU)", true, true},          // what it holds deleted
      {"O:BAD:(A;OICI;FA;;;BA)(A;;WD;;;BU)", true, true},            // its rights changed
      {"O:BAD:(A;OICI;FA;;;BA)(A;;SD;;;BU)", true, true},            // itself deleted
      {"O:BAD:(A;OICI;FA;;;BA)(A;OICIIO;FA;;;BU)", false, false},    // for what is made inside only
      {"O:BAD:(A;OICI;FA;;;BA)(D;OICI;FA;;;WD)", false, false},      // a denial grants nothing
      {"O:BUD:(A;OICI;FA;;;BA)", true, true},                        // the owner may change its rights
      {"O:BAD:", false, false},                                      // an empty DACL: no one
      {"O:BA", true, true},                                          // no DACL: everyone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sddl);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorA(c.sddl, SDDL_REVISION_1, &descriptor, nullptr));
    EXPECT_EQ(win::LetsOthersChange(descriptor, false), c.itself);
    EXPECT_EQ(win::LetsOthersChange(descriptor, true), c.above);
    ::LocalFree(descriptor);
  }
}

}  // namespace
}  // namespace sylv
