#include "platform/win32/FolderRights.h"

#include <aclapi.h>
#include <sddl.h>

#include "platform/Text.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Wide.h"

namespace sylv::win {

namespace {

// Administrators and SYSTEM full control, Users read and execute; OI CI: the
// same for every file and folder made inside.
constexpr const wchar_t* kProgramFilesSddl = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

// What changes a folder: files or folders added, what it holds deleted or
// renamed, the folder itself deleted or renamed, its rights or owner changed.
constexpr DWORD kChangeRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | DELETE | WRITE_DAC |
                                WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
// What, on a folder above, lets another rename or delete what it holds or
// change the folder's rights (adding a folder of another name is harmless).
constexpr DWORD kChangeBelowRights = FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_ALL;

// The user this program runs as.
class OwnUser {
 public:
  OwnUser() {
    UniqueHandle token;
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw)) return;
    token.reset(raw);
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0 || size > sizeof buffer_) return;
    if (::GetTokenInformation(token.get(), TokenUser, buffer_, sizeof buffer_, &size))
      sid_ = reinterpret_cast<TOKEN_USER*>(buffer_)->User.Sid;
  }
  PSID sid() const { return sid_; }

 private:
  alignas(8) unsigned char buffer_[256] = {};
  PSID sid_ = nullptr;
};

bool IsTrusted(PSID sid, const OwnUser& self) {
  if (!sid || !::IsValidSid(sid)) return false;
  if (::IsWellKnownSid(sid, WinBuiltinAdministratorsSid) || ::IsWellKnownSid(sid, WinLocalSystemSid) ||
      ::IsWellKnownSid(sid, WinCreatorOwnerSid))  // stands for nobody on the folder itself
    return true;
  if (self.sid() && ::EqualSid(sid, self.sid())) return true;
  // NT SERVICE\TrustedInstaller: S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464.
  static const struct {
    BYTE revision, count;
    SID_IDENTIFIER_AUTHORITY authority;
    DWORD rids[6];
  } kTrustedInstaller{SID_REVISION, 6, {SECURITY_NT_AUTHORITY},
                      {SECURITY_SERVICE_ID_BASE_RID, 956008885u, 3418522649u, 1831038044u, 1853292631u, 2271478464u}};
  return ::EqualSid(sid, const_cast<void*>(static_cast<const void*>(&kTrustedInstaller))) != FALSE;
}

// Whether someone not trusted holds any of `rights` by the owner and DACL.
bool OthersHold(PSID owner, PACL dacl, DWORD rights, const OwnUser& self) {
  if (!dacl || !IsTrusted(owner, self)) return true;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    ACE_HEADER* header = nullptr;
    if (!::GetAce(dacl, i, reinterpret_cast<void**>(&header))) return true;
    if (header->AceFlags & INHERIT_ONLY_ACE) continue;  // for what is made inside only
    if (header->AceType == ACCESS_DENIED_ACE_TYPE) continue;  // grants nothing
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) return true;  // not ours to judge
    auto* ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
    if ((ace->Mask & rights) != 0 && !IsTrusted(&ace->SidStart, self)) return true;
  }
  return false;
}

// The same for a folder by its path; rights that cannot be read count as
// open to others, and the answer is the system's code.
Status OthersHold(const wchar_t* folder, DWORD rights, const OwnUser& self, bool& others) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  others = true;
  if (const DWORD rc = ::GetNamedSecurityInfoW(folder, SE_FILE_OBJECT,
                                               OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                                               nullptr, &dacl, nullptr, &descriptor);
      rc != ERROR_SUCCESS)
    return Status::Failed("read rights", rc);
  others = OthersHold(owner, dacl, rights, self);
  ::LocalFree(descriptor);
  return Status::Ok();
}

}  // namespace

ProductFolderSecurity::ProductFolderSecurity() : SddlSecurity(kProgramFilesSddl) {}

Status OthersMayWrite(const std::string& folder, bool& mayWrite) {
  mayWrite = false;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (const DWORD rc = ::GetNamedSecurityInfoA(FileSystemPath(folder).c_str(), SE_FILE_OBJECT,
                                               DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr, &descriptor);
      rc != ERROR_SUCCESS)
    return Status::Failed("read rights", rc);
  bool others = !dacl;
  for (DWORD i = 0; !others && i < dacl->AceCount; ++i) {
    ACE_HEADER* header = nullptr;
    if (!::GetAce(dacl, i, reinterpret_cast<void**>(&header)) || header->AceType != ACCESS_ALLOWED_ACE_TYPE ||
        (header->AceFlags & INHERIT_ONLY_ACE))
      continue;
    auto* ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
    PSID sid = &ace->SidStart;
    others = (ace->Mask & kChangeRights) &&
             (::IsWellKnownSid(sid, WinBuiltinUsersSid) || ::IsWellKnownSid(sid, WinAuthenticatedUserSid) ||
              ::IsWellKnownSid(sid, WinWorldSid) || ::IsWellKnownSid(sid, WinInteractiveSid));
  }
  ::LocalFree(descriptor);
  mayWrite = others;
  return Status::Ok();
}

Status OnlyAdministratorsCanChange(const wchar_t* folder, bool& only) {
  only = false;
  wchar_t at[MAX_PATH + 1];
  size_t end = static_cast<size_t>(::lstrlenW(folder));
  while (end > 3 && folder[end - 1] == L'\\') --end;
  // A local drive's folder below its root only.
  if (end < 4 || end > MAX_PATH || folder[1] != L':' || folder[2] != L'\\') return Status::Ok();
  ::lstrcpynW(at, folder, static_cast<int>(end) + 1);
  const OwnUser self;
  bool others = true;
  if (const Status read = OthersHold(at, kChangeRights, self, others); !read || others) return read;
  // Each folder above, up to the root ("C:\"), which itself cannot be renamed.
  for (;;) {
    while (end > 3 && at[end - 1] != L'\\') --end;  // the start of the last name
    const bool root = end <= 3;
    if (root)
      at[3] = L'\0';  // "C:\"
    else
      at[--end] = L'\0';  // the folder above, without its "\"
    if (const Status read = OthersHold(at, root ? kChangeBelowRights & ~DELETE : kChangeBelowRights, self, others);
        !read || others)
      return read;
    if (root) {
      only = true;
      return Status::Ok();
    }
  }
}

bool LetsOthersChange(PSECURITY_DESCRIPTOR descriptor, bool above) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  BOOL present = FALSE, defaulted = FALSE;
  if (!::GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) ||
      !::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted))
    return true;
  const OwnUser self;
  return OthersHold(owner, present ? dacl : nullptr, above ? kChangeBelowRights : kChangeRights, self);
}

Status OnlyAdministratorsCanChange(const std::string& folder, bool& only) {
  return OnlyAdministratorsCanChange(Wide(folder, CP_ACP).c_str(), only);
}

}  // namespace sylv::win
