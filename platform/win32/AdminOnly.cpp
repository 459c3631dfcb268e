#include "platform/win32/AdminOnly.h"

#include <aclapi.h>
#include <sddl.h>

#include "platform/Text.h"

namespace sylv::win {

namespace {

// Full access for SYSTEM and the Administrators group, no one else; "P": the
// container's entries are not inherited. A folder passes both entries on to
// the files and folders made in it (OI, CI); a named object is owned by
// Administrators, so that a second program can tell it from one that
// somebody else made under the same name.
constexpr const wchar_t* kFolderSddl = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
constexpr const wchar_t* kObjectSddl = L"O:BAD:P(A;;GA;;;SY)(A;;GA;;;BA)";

}  // namespace

SddlSecurity::SddlSecurity(const wchar_t* sddl) {
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor_, nullptr))
    descriptor_ = nullptr;
  attributes_.nLength = sizeof attributes_;
  attributes_.lpSecurityDescriptor = descriptor_;
  attributes_.bInheritHandle = FALSE;
}

SddlSecurity::~SddlSecurity() {
  if (descriptor_) ::LocalFree(descriptor_);
}

AdminOnlySecurity::AdminOnlySecurity(For what) : SddlSecurity(what == For::Folder ? kFolderSddl : kObjectSddl) {}

ObjectOwner OwnerOf(HANDLE object, SE_OBJECT_TYPE type) {
  ObjectOwner owner;
  PSID sid = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(object, type, OWNER_SECURITY_INFORMATION, &sid, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
    return owner;
  owner.known = true;
  if (!sid || !::IsValidSid(sid)) {
    owner.name = "none";
  } else {
    owner.administrators =
        ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid) || ::IsWellKnownSid(sid, WinLocalSystemSid);
    char name[256] = {}, domain[256] = {};
    DWORD nameSize = sizeof name, domainSize = sizeof domain;
    SID_NAME_USE use;
    if (::LookupAccountSidA(nullptr, sid, name, &nameSize, domain, &domainSize, &use)) {
      owner.name = domain[0] ? Joined({domain, "\\", name}) : std::string(name);
    } else {
      char* text = nullptr;
      if (::ConvertSidToStringSidA(sid, &text)) {
        owner.name = text;
        ::LocalFree(text);
      }
    }
  }
  ::LocalFree(descriptor);
  return owner;
}

}  // namespace sylv::win
