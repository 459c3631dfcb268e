// The uninstaller's copy in the temporary folder, on Wine's real file system:
// its folder's name and rights, a file made new and held against others
// until it has been started.
#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include <atomic>
#include <set>
#include <thread>

#include "tests/win/SetupDriver.h"
#include "uninstall/win32/SelfCopy.h"

namespace sylv {
namespace {

using namespace wintest;

std::wstring WideOf(const std::string& text) {
  std::wstring wide;
  for (char c : text) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return wide;
}

std::string Narrow(const wchar_t* text) {
  std::string narrow;
  for (; *text; ++text) narrow += static_cast<char>(*text);
  return narrow;
}

// The trustees that an allowing entry of the folder's DACL names, as SDDL
// gives them ("SY", "BA", "WD", or a SID); its owner as "owner".
std::set<std::string> AllowedTrustees(const std::string& folder) {
  std::set<std::string> trustees;
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoA(folder.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              &owner, nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    trustees.insert("unreadable");
    return trustees;
  }
  if (!dacl) trustees.insert("everyone (no DACL)");
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    ACE_HEADER* header = nullptr;
    if (!::GetAce(dacl, i, reinterpret_cast<void**>(&header)) || header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    PSID sid = &reinterpret_cast<ACCESS_ALLOWED_ACE*>(header)->SidStart;
    if (owner && ::EqualSid(sid, owner) && !::IsWellKnownSid(sid, WinBuiltinAdministratorsSid)) {
      trustees.insert("owner");
    } else if (::IsWellKnownSid(sid, WinLocalSystemSid)) {
      trustees.insert("SY");
    } else if (::IsWellKnownSid(sid, WinBuiltinAdministratorsSid)) {
      trustees.insert("BA");
    } else {
      char* text = nullptr;
      ::ConvertSidToStringSidA(sid, &text);
      trustees.insert(text ? text : "?");
      if (text) ::LocalFree(text);
    }
  }
  ::LocalFree(descriptor);
  return trustees;
}

// Folders made for the copy: new each time, of a name nobody can predict,
// open to Administrators and SYSTEM (and, as Wine reports it, the owner that
// made it) and to nobody else. A folder made the ordinary way in the same
// place lets everyone in, which is what the copy must not have.
TEST(SelfCopy, FolderIsNewUnpredictableAndForAdministratorsOnly) {
  const std::string parent = ScratchFolder("temp");
  const win::WideText a = win::MakePrivateFolder(WideOf(parent).c_str());
  const win::WideText b = win::MakePrivateFolder(WideOf(parent).c_str());
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  const std::string first = Narrow(a.data()), second = Narrow(b.data());
  EXPECT_NE(first, second);
  for (const std::string& folder : {first, second}) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(folder.substr(0, parent.size() + 5), parent + "sylv-");
    EXPECT_EQ(folder.size(), parent.size() + 5 + 32 + 1);
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_TRUE(win::IsPrivateFolderName(WideOf(folder).c_str()));
    EXPECT_TRUE(IsFolder(folder));
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{});
    const std::set<std::string> trustees = AllowedTrustees(folder);
    for (const std::string& trustee : trustees)
      EXPECT_TRUE(trustee == "SY" || trustee == "BA" || trustee == "owner") << trustee;
    EXPECT_GE(trustees.count("BA") + trustees.count("owner"), 1u);
  }
  ASSERT_TRUE(::CreateDirectoryA((parent + "ordinary").c_str(), nullptr));
  EXPECT_EQ(AllowedTrustees(parent + "ordinary").count("S-1-1-0"), 1u);  // everyone
}

TEST(SelfCopy, OnlyTheFoldersItMakesHaveTheirName) {
  struct Case {
    const wchar_t* folder;
    bool ours;
  };
  const Case cases[] = {
      {L"C:\\windows\\temp\\sylv-0123456789abcdef0123456789abcdef", true},
      {L"C:\\windows\\temp\\sylv-0123456789abcdef0123456789abcdef\\", true},
      {L"sylv-ffffffffffffffffffffffffffffffff", true},
      {L"C:\\windows\\temp\\sylv-0123456789ABCDEF0123456789abcdef", false},  // capitals: not ours
      {L"C:\\windows\\temp\\sylv-0123456789abcdef0123456789abcde", false},   // 31 digits
      {L"C:\\windows\\temp\\sylv-0123456789abcdef0123456789abcdef0", false},
      {L"C:\\windows\\temp\\sylv-0123456789abcdef0123456789abcdeg", false},
      {L"C:\\windows\\temp\\sylw-0123456789abcdef0123456789abcdef", false},
      {L"C:\\Program Files\\Sylv", false},
      {L"C:\\Program Files\\Sylv\\", false},
      {L"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(win::IsPrivateFolderName(c.folder), c.ours) << Narrow(c.folder);
}

// The copy's file: never written over a file that is there (whoever made it
// would keep their rights on it), and from the check of its bytes until it is
// started, nobody may write, rename or delete it; the system still starts it.
TEST(SelfCopy, FileIsMadeNewAndHeldUntilStarted) {
  const std::string folder = ScratchFolder("copy");
  const std::string program = ReadBytes(BuildPath("resources/standins/sysrvc.exe"));
  ASSERT_FALSE(program.empty());

  const std::string planted = folder + "planted.exe";
  ASSERT_TRUE(WriteBytes(planted, "MZ someone else's"));
  EXPECT_FALSE(win::WriteNewFileHeld(WideOf(planted).c_str(), program));
  EXPECT_EQ(ReadBytes(planted), "MZ someone else's");

  const std::string copy = folder + "sylv-uninstall.exe";
  {
    win::UniqueFile held = win::WriteNewFileHeld(WideOf(copy).c_str(), program);
    ASSERT_TRUE(held);
    EXPECT_TRUE(ReadBytes(copy) == program);
    win::UniqueFile writer(::CreateFileA(copy.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE |
                                                                        FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_FALSE(writer);
    EXPECT_FALSE(::DeleteFileA(copy.c_str()));
    EXPECT_FALSE(::MoveFileA(copy.c_str(), (folder + "moved.exe").c_str()));
    Process started;
    ASSERT_TRUE(started.Start("\"" + copy + "\""));
    ASSERT_TRUE(started.Wait(20000));
    EXPECT_EQ(started.ExitCode(), 0u);
  }
  EXPECT_TRUE(::DeleteFileA(copy.c_str()));
}

// A helper races the start: it renames every copy's folder it finds and puts
// a folder of the same name in its place, holding a file of its own under the
// copy's name. The folder is held from before the copy is written until the
// process runs, so no rename succeeds meanwhile and what runs is the copy.
TEST(SelfCopy, TheCopyIsStartedFromTheFolderItWasCheckedIn) {
  const std::string parent = ScratchFolder("race");
  const std::string program = ReadBytes(BuildPath("resources/standins/sysrvc.exe"));
  ASSERT_FALSE(program.empty());
  std::atomic<bool> racing{true};
  std::atomic<int> moved{0};
  std::thread racer([&] {
    for (int n = 0; racing; ++n) {
      WIN32_FIND_DATAA found;
      const win::UniqueFind find(::FindFirstFileA((parent + "sylv-*").c_str(), &found));
      if (!find) continue;
      const std::string folder = parent + found.cFileName;
      // Once the copy is written: between its check and its start.
      if (::GetFileAttributesA((folder + "\\sylv-uninstall.exe").c_str()) == INVALID_FILE_ATTRIBUTES) continue;
      if (!::MoveFileExA(folder.c_str(), (parent + "moved-" + std::to_string(n)).c_str(), 0)) continue;
      ++moved;
      ::CreateDirectoryA(folder.c_str(), nullptr);
      WriteBytes(folder + "\\sylv-uninstall.exe", "MZ someone else's");
    }
  });
  int started = 0;
  for (int round = 0; round < 20; ++round) {
    win::UniqueHandle process;
    const win::WideText folder = win::StartPrivateCopy(WideOf(parent).c_str(), program, L"", process);
    // A rename between the check and the start leaves the helper's file to
    // start, which is none: nothing would have been started.
    if (folder.empty()) ADD_FAILURE() << "not started: system error " << ::GetLastError();
    if (!folder.empty()) {
      ++started;
      EXPECT_EQ(::WaitForSingleObject(process.get(), 20000), WAIT_OBJECT_0);
      DWORD code = 1;
      EXPECT_TRUE(::GetExitCodeProcess(process.get(), &code));
      EXPECT_EQ(code, 0u);
    }
  }
  racing = false;
  racer.join();
  EXPECT_EQ(started, 20);
  EXPECT_GT(moved, 0);  // the helper did race: each folder once the copy had run
}

}  // namespace
}  // namespace sylv
