// Folders and named objects that only Administrators and SYSTEM may change.
//
// The setup and the uninstaller run with administrators' rights; what they
// create for their own use (the uninstaller's copy and its folder, the claim
// of the one run) must not be open to the other users of the machine, and
// what they find under a name of theirs is trusted only when its owner is an
// administrator: anyone may create a named object first.
#pragma once

#include <windows.h>
#include <accctrl.h>

#include <string>

namespace sylv::win {

// A security descriptor made from its SDDL text, for the create functions;
// freed when the object goes.
class SddlSecurity {
 public:
  explicit SddlSecurity(const wchar_t* sddl);
  ~SddlSecurity();
  SddlSecurity(const SddlSecurity&) = delete;
  SddlSecurity& operator=(const SddlSecurity&) = delete;
  // nullptr when the descriptor could not be made.
  SECURITY_ATTRIBUTES* Attributes() { return descriptor_ ? &attributes_ : nullptr; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_{};
};

// A security descriptor that gives Administrators and SYSTEM full access and
// nobody else any access, protected from what the container would pass on.
// For a folder, what is made in it inherits the same; a named object is owned
// by Administrators.
class AdminOnlySecurity : public SddlSecurity {
 public:
  enum class For { Folder, NamedObject };
  explicit AdminOnlySecurity(For what);
};

// The owner of an object: a handle opened with READ_CONTROL, of a kernel
// object or a file.
struct ObjectOwner {
  bool known = false;           // the owner could be read
  bool administrators = false;  // the Administrators group or SYSTEM
  std::string name;             // "DOMAIN\name", else the SID as text; "none" when it has none
};
ObjectOwner OwnerOf(HANDLE object, SE_OBJECT_TYPE type);

}  // namespace sylv::win
