// Another process for the tests of the one-run claim: it holds a name until
// it is ended.
//
//   run_holder.exe claim setup|uninstaller     the claim, as the product's programs make it
//   run_holder.exe mutex|event NAME SDDL|-      any program's object under NAME, with that
//                                               security ("-": the default; "%USER%" in
//                                               SDDL stands for the process's own user)
//
// It prints "held" once it holds the name (or "refused") and then waits to be
// ended; it ends by itself after two minutes.
#include <windows.h>
#include <sddl.h>

#include <cstdio>
#include <string>

#include "platform/win32/Win32System.h"
#include "system/OneRun.h"

namespace {

std::string UserSid() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return std::string();
  BYTE buffer[512];
  DWORD size = 0;
  std::string text;
  if (::GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size)) {
    char* sid = nullptr;
    if (::ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid)) {
      text = sid;
      ::LocalFree(sid);
    }
  }
  ::CloseHandle(token);
  return text;
}

int Hold(bool held) {
  std::printf(held ? "held\n" : "refused\n");
  std::fflush(stdout);
  ::Sleep(120000);
  return held ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "claim" && argc == 3) {
    sylv::win::Win32System system;
    const auto self = std::string(argv[2]) == "uninstaller" ? sylv::RunProgram::Uninstaller : sylv::RunProgram::Setup;
    return Hold(sylv::ClaimRun(system, self).claimed);
  }
  if ((mode == "mutex" || mode == "event") && argc == 4) {
    std::string sddl = argv[3];
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    if (sddl != "-") {
      const size_t user = sddl.find("%USER%");
      if (user != std::string::npos) sddl.replace(user, 6, UserSid());
      if (!::ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1,
                                                                  &attributes.lpSecurityDescriptor, nullptr))
        return 2;
    }
    HANDLE object = mode == "mutex" ? ::CreateMutexA(&attributes, FALSE, argv[2])
                                    : ::CreateEventA(&attributes, TRUE, FALSE, argv[2]);
    return Hold(object != nullptr && ::GetLastError() != ERROR_ALREADY_EXISTS);
  }
  std::fprintf(stderr, "usage: run_holder.exe claim setup|uninstaller | mutex|event NAME SDDL|-\n");
  return 2;
}
