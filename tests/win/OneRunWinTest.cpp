// The one-run claim on Wine's real objects: what another process holds under
// the claim's names, and what a claim of ours then answers. Only a claim made
// by a program of the product (an object owned by Administrators) refuses a
// run; whatever anybody else put there first is passed over and named.
#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include <functional>

#include "platform/win32/InstanceGuard.h"
#include "system/OneRun.h"
#include "tests/win/WinTestSupport.h"

namespace sylv {
namespace {

using namespace wintest;

// Another process that holds a name (tests/win/RunHolder.cpp).
class Holder {
 public:
  // Starts run_holder.exe with `arguments` and waits until `ready` holds.
  Holder(const std::string& arguments, const std::function<bool()>& ready) {
    started_ = process_.Start("\"" + BuildPath("tests/win/run_holder.exe") + "\" " + arguments) &&
               WaitFor([&] { return ready() || !process_.Running(); }, 20000) && process_.Running();
  }
  bool Started() const { return started_; }
  DWORD Id() const { return process_.Id(); }
  void End() { process_.Kill(); }

 private:
  Process process_;
  bool started_ = false;
};

// True when a kernel object of that name exists, whatever it lets us do.
bool NameTaken(const std::string& name) {
  win::UniqueHandle mutex(::OpenMutexA(SYNCHRONIZE, FALSE, name.c_str()));
  if (mutex || ::GetLastError() == ERROR_ACCESS_DENIED || ::GetLastError() == ERROR_INVALID_HANDLE) return true;
  win::UniqueHandle event(::OpenEventA(SYNCHRONIZE, FALSE, name.c_str()));
  return event || ::GetLastError() == ERROR_ACCESS_DENIED;
}

bool ClaimPublished() {
  win::UniqueHandle mapping(::OpenFileMappingA(FILE_MAP_READ, FALSE, "Global\\SylvSetupRunHolder"));
  return static_cast<bool>(mapping);
}

const std::string kGlobal = "Global\\SylvSetupRun";

// A claim of the one run as the programs make it, through `guard`.
RunClaim Claim(win::InstanceGuard& guard, RunProgram self) {
  const AdminClaim found = guard.Claim(kRunClaimName, static_cast<uint32_t>(self));
  RunClaim claim;
  claim.claimed = found.claimed;
  claim.holderKnown = found.holderKnown;
  claim.holder = static_cast<RunProgram>(found.holderTag);
  claim.note = found.note;
  return claim;
}

// Objects that programs of any user may leave under the claim's name before
// a setup starts: none of them stops it, and the log is told what was passed
// over and whose it is.
TEST(OneRun, NamesTakenByOthersAreNeverTheClaim) {
  struct Case {
    const char* what;
    std::string arguments;  // for run_holder.exe
    const char* noteHas;    // in the claim's note
  };
  const Case cases[] = {
      {"a mutex with the system's default security", "mutex " + kGlobal + " -", "passed over"},
      {"a mutex that anyone may open (no DACL), owned by its user", "mutex " + kGlobal + " O:%USER%D:NO_ACCESS_CONTROL",
       "passed over"},
      {"a mutex that keeps everyone out, owned by its user", "mutex " + kGlobal + " O:%USER%D:P", "passed over"},
      {"an event of the same name", "event " + kGlobal + " -", "passed over"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Holder squatter(c.arguments, [] { return NameTaken(kGlobal); });
    ASSERT_TRUE(squatter.Started());
    win::InstanceGuard first;
    const RunClaim claim = Claim(first, RunProgram::Setup);
    EXPECT_TRUE(claim.claimed);
    EXPECT_NE(claim.note.find(kGlobal + " is held by a program of "), std::string::npos) << claim.note;
    EXPECT_NE(claim.note.find(c.noteHas), std::string::npos) << claim.note;
    // The claim still keeps a second run out, in the session's own namespace.
    win::InstanceGuard second;
    const RunClaim again = Claim(second, RunProgram::Uninstaller);
    EXPECT_FALSE(again.claimed) << again.note;
    EXPECT_TRUE(again.holderKnown);
    EXPECT_EQ(again.holder, RunProgram::Setup);
    EXPECT_EQ(second.HolderProcess(), ::GetCurrentProcessId());
    squatter.End();
  }
}

// The owner a program of another user gives its object is named in the note.
TEST(OneRun, TheNoteNamesTheOwnerOfWhatWasPassedOver) {
  Holder squatter("mutex " + kGlobal + " O:%USER%D:NO_ACCESS_CONTROL", [] { return NameTaken(kGlobal); });
  ASSERT_TRUE(squatter.Started());
  char user[256] = {};
  DWORD size = sizeof user;
  ASSERT_TRUE(::GetUserNameA(user, &size));
  win::InstanceGuard guard;
  const RunClaim claim = Claim(guard, RunProgram::Setup);
  EXPECT_TRUE(claim.claimed);
  EXPECT_NE(claim.note.find(std::string("\\") + user + ", not an administrator's"), std::string::npos) << claim.note;
}

// Both names taken by others: the run goes on without a claim, and says so.
TEST(OneRun, BothNamesTakenTheRunGoesOnWithoutAClaim) {
  Holder global("mutex " + kGlobal + " -", [] { return NameTaken(kGlobal); });
  Holder session("mutex SylvSetupRun -", [] { return NameTaken("SylvSetupRun"); });
  ASSERT_TRUE(global.Started());
  ASSERT_TRUE(session.Started());
  win::InstanceGuard guard;
  const RunClaim claim = Claim(guard, RunProgram::Setup);
  EXPECT_TRUE(claim.claimed);
  EXPECT_NE(claim.note.find("the run goes on without the claim"), std::string::npos) << claim.note;
}

// Both old names taken by others: where the system has the private namespace,
// the claim is made there and a second run is still refused. Wine 8 has none
// (CreateBoundaryDescriptorW answers nothing): there the claim falls back to
// the names, which the tests above show, and this one says so and is skipped.
TEST(OneRun, BothNamesTakenStillKeepASecondRunOutInThePrivateNamespace) {
  Holder global("mutex " + kGlobal + " O:%USER%D:NO_ACCESS_CONTROL", [] { return NameTaken(kGlobal); });
  Holder session("mutex SylvSetupRun O:%USER%D:NO_ACCESS_CONTROL", [] { return NameTaken("SylvSetupRun"); });
  ASSERT_TRUE(global.Started());
  ASSERT_TRUE(session.Started());
  win::InstanceGuard first;
  const RunClaim claim = Claim(first, RunProgram::Setup);
  EXPECT_TRUE(claim.claimed);
  if (!first.InPrivateNamespace()) {
    EXPECT_NE(claim.note.find("the run goes on without the claim"), std::string::npos) << claim.note;
    GTEST_SKIP() << "no private namespace on this system: the claim fell back to the names";
  }
  EXPECT_EQ(claim.note, "");
  win::InstanceGuard second;
  const RunClaim again = Claim(second, RunProgram::Uninstaller);
  EXPECT_FALSE(again.claimed) << again.note;
  EXPECT_TRUE(again.holderKnown);
  EXPECT_EQ(again.holder, RunProgram::Setup);
  EXPECT_EQ(second.HolderProcess(), ::GetCurrentProcessId());
}

// A claim of the product's own in another process refuses the run and says
// which program holds it, and which process; once that process has ended, a
// run claims again.
TEST(OneRun, AClaimOfAnotherProgramOfOursRefusesAndIsNamed) {
  for (const char* program : {"setup", "uninstaller"}) {
    SCOPED_TRACE(program);
    Holder other(std::string("claim ") + program, ClaimPublished);
    ASSERT_TRUE(other.Started());
    win::InstanceGuard guard;
    const RunClaim claim = Claim(guard, RunProgram::Setup);
    EXPECT_FALSE(claim.claimed);
    EXPECT_TRUE(claim.holderKnown);
    EXPECT_EQ(claim.holder, std::string(program) == "setup" ? RunProgram::Setup : RunProgram::Uninstaller);
    EXPECT_EQ(guard.HolderProcess(), other.Id());
    EXPECT_EQ(claim.note, "");
    other.End();
    EXPECT_TRUE([] { win::InstanceGuard fresh; return Claim(fresh, RunProgram::Setup).claimed; }());
  }
}

// What the claim makes: only Administrators and SYSTEM may open it, and it is
// theirs.
TEST(OneRun, TheClaimIsOwnedByAdministratorsAndOpenToThemAlone) {
  win::InstanceGuard guard;
  ASSERT_TRUE(Claim(guard, RunProgram::Setup).claimed);
  win::UniqueHandle mutex(::OpenMutexA(READ_CONTROL, FALSE, kGlobal.c_str()));
  ASSERT_TRUE(mutex);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_EQ(::GetSecurityInfo(mutex.get(), SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, nullptr, nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  char* text = nullptr;
  ASSERT_TRUE(::ConvertSecurityDescriptorToStringSecurityDescriptorA(
      descriptor, SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &text, nullptr));
  EXPECT_STREQ(text, "O:BAD:P(A;;GA;;;SY)(A;;GA;;;BA)");
  ::LocalFree(text);
  ::LocalFree(descriptor);
}

}  // namespace
}  // namespace sylv
