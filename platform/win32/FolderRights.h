// The rights of the folders the setup makes, and who else may change a
// folder that is there.
//
// A folder made below a drive's root inherits the root's rights: every
// signed-in user may add files and folders to it. The setup's folders get
// what a new folder in Program Files gets instead, when they are made (never
// afterwards: a folder that is there keeps its rights).
#pragma once

#include <windows.h>

#include <string>

#include "platform/Status.h"
#include "platform/win32/AdminOnly.h"

namespace sylv::win {

// Full control for Administrators and SYSTEM, read and execute for Users,
// each passed on to what is made inside; protected from what the parent
// would pass on.
class ProductFolderSecurity : public SddlSecurity {
 public:
  ProductFolderSecurity();
};

// Whether the signed-in users may add, delete or rename in the folder, or
// change its rights: an entry of its DACL that allows any of that to Users,
// Authenticated Users, Everyone or Interactive, or no DACL at all. For the
// setup's log about a folder that was there; rights that cannot be read
// answer the system's code (and `mayWrite` false).
Status OthersMayWrite(const std::string& folder, bool& mayWrite);

// Whether no one but the administrators can change what `folder` (a full
// path) names: no entry of its DACL lets another than Administrators,
// SYSTEM, TrustedInstaller or the user this program runs as (an
// administrator) add, delete or rename in it or change its rights, its owner
// is one of them, and no folder above it up to the drive's root lets another
// delete or rename what it holds or change its rights; rights that cannot be
// read count as open (`only` false) and the answer is the system's code.
// Only a path of that kind is left to the system's deletion at the next
// start of Windows, which follows the path as it then is.
Status OnlyAdministratorsCanChange(const std::string& folder, bool& only);
Status OnlyAdministratorsCanChange(const wchar_t* folder, bool& only);

// The judgement of both on one security descriptor (owner and DACL): of the
// folder itself, or (`above`) of a folder on the way to it.
bool LetsOthersChange(PSECURITY_DESCRIPTOR descriptor, bool above);

}  // namespace sylv::win
