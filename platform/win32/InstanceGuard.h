// A name only administrators can hold, for as long as the program runs: the
// claim of one run at a time on a machine (system/OneRun.h names it).
//
// The claim is first made in a private namespace whose boundary holds the
// Administrators group, made with the same rights as the claim: only a token
// with that group enabled can create it, so no standard user can take the
// name before us there. Where the system has no private namespace (Wine), the
// claim is made by name as follows.
//
// The claim is a named mutex that only Administrators and SYSTEM may open,
// owned by Administrators, held until the program ends; beside it a small
// named mapping says which program holds it, and its process. Anyone may
// create an object under that name first, though (a standard user of the same
// machine, with any security): an object found under the name counts as a
// run of ours only when its owner is Administrators or SYSTEM. Any other is
// passed over: the claim is made again in the session's own namespace, and
// where that name is taken by others too, the run goes on without the claim,
// which the claim's note tells the log. So nobody but an administrator can
// stop a setup from running.
#pragma once

#include <windows.h>

#include <string>

#include "platform/Platform.h"
#include "platform/win32/Handles.h"

namespace sylv::win {

// The name of the mapping beside a claim that says who holds it: the claim's
// name and this.
inline constexpr const char* kHolderSuffix = "Holder";

// A private namespace within the Administrators' boundary, made or opened;
// closed when it goes.
class PrivateNamespace {
 public:
  PrivateNamespace() = default;
  ~PrivateNamespace();
  PrivateNamespace(const PrivateNamespace&) = delete;
  PrivateNamespace& operator=(const PrivateNamespace&) = delete;
  // Makes the namespace `name` (its alias prefix as well), else opens it when
  // it exists; false where the system has none, or it could not be had.
  bool Open(const std::string& name);
  bool IsOpen() const { return handle_ != nullptr; }

 private:
  HANDLE handle_ = nullptr;
};

class InstanceGuard {
 public:
  InstanceGuard() = default;
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;

  // Claims `name` (without its namespace, "Global\") and publishes `tag`
  // beside it; a claim once made is kept until the object ends (a second
  // call answers claimed again).
  AdminClaim Claim(const std::string& name, uint32_t tag);
  // The process that holds the run, as the last refused claim found it; 0
  // when it is not known.
  DWORD HolderProcess() const { return holderProcess_; }
  // Whether the claim was tried in the private namespace (the system has one).
  bool InPrivateNamespace() const { return namespace_.IsOpen(); }

 private:
  enum class Place { Claimed, HeldByOurs, Foreign, Unavailable };
  Place TryPlace(const std::string& name, uint32_t tag, AdminClaim& claim);
  void PublishHolder(const std::string& name, uint32_t tag);
  void ReadHolder(const std::string& name, AdminClaim& claim);

  PrivateNamespace namespace_;  // outlives the objects made in it
  UniqueHandle run_;     // the claim
  UniqueHandle holder_;  // the mapping that says who holds it
  DWORD holderProcess_ = 0;
};

}  // namespace sylv::win
