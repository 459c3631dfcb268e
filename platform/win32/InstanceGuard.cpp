#include "platform/win32/InstanceGuard.h"

#include <aclapi.h>

#include "platform/win32/AdminOnly.h"
#include "platform/Text.h"
#include "platform/win32/Wide.h"

namespace sylv::win {

namespace {

// What the holder's mapping holds.
struct HolderRecord {
  DWORD process;
  DWORD tag;  // what the holder's caller published
};

// The namespaces tried in turn after the private one: the machine's, then the
// session's own.
constexpr const char* kPlaces[] = {"Global\\", ""};

// The private namespace's functions, from kernel32 at run time: a system
// that lacks one (Wine) then has no private namespace, and the program still
// loads there.
using CreateBoundaryFn = HANDLE(WINAPI*)(LPCWSTR, ULONG);
using AddSidFn = BOOL(WINAPI*)(HANDLE*, PSID);
using DeleteBoundaryFn = VOID(WINAPI*)(HANDLE);
using CreateNamespaceFn = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LPVOID, LPCWSTR);
using OpenNamespaceFn = HANDLE(WINAPI*)(LPVOID, LPCWSTR);

template <typename Fn>
Fn Kernel32(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), name)));
}

// A boundary descriptor, deleted when it goes.
class Boundary {
 public:
  explicit Boundary(const wchar_t* name) {
    create_ = Kernel32<CreateBoundaryFn>("CreateBoundaryDescriptorW");
    delete_ = Kernel32<DeleteBoundaryFn>("DeleteBoundaryDescriptor");
    if (create_ && delete_) handle_ = create_(name, 0);
  }
  ~Boundary() {
    if (handle_) delete_(handle_);
  }
  Boundary(const Boundary&) = delete;
  Boundary& operator=(const Boundary&) = delete;
  // Adds the Administrators group: only a token with that group enabled may
  // create a namespace within the boundary. Never asked of a boundary that
  // was not made (Wine's AddSIDToBoundaryDescriptor ends the process).
  bool AddAdministrators() {
    auto add = Kernel32<AddSidFn>("AddSIDToBoundaryDescriptor");
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof sid;
    return handle_ && add && ::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size) &&
           add(&handle_, sid);
  }
  HANDLE get() const { return handle_; }

 private:
  CreateBoundaryFn create_ = nullptr;
  DeleteBoundaryFn delete_ = nullptr;
  HANDLE handle_ = nullptr;
};

}  // namespace

PrivateNamespace::~PrivateNamespace() {
  using CloseFn = BOOLEAN(WINAPI*)(HANDLE, ULONG);
  if (!handle_) return;
  if (auto close = Kernel32<CloseFn>("ClosePrivateNamespace")) close(handle_, 0);
}

bool PrivateNamespace::Open(const std::string& name) {
  if (handle_) return true;
  auto create = Kernel32<CreateNamespaceFn>("CreatePrivateNamespaceW");
  auto open = Kernel32<OpenNamespaceFn>("OpenPrivateNamespaceW");
  if (!create || !open) return false;
  const Wide wide(name, CP_ACP);
  Boundary boundary(wide.c_str());
  if (!boundary.get() || !boundary.AddAdministrators()) return false;
  AdminOnlySecurity security(AdminOnlySecurity::For::NamedObject);
  handle_ = create(security.Attributes(), boundary.get(), wide.c_str());
  if (!handle_ && ::GetLastError() == ERROR_ALREADY_EXISTS) handle_ = open(boundary.get(), wide.c_str());
  return handle_ != nullptr;
}

AdminClaim InstanceGuard::Claim(const std::string& name, uint32_t tag) {
  AdminClaim claim;
  if (run_) return claim;
  holderProcess_ = 0;
  // First a namespace that only administrators can create: nobody else can
  // take the name in it before us. What it holds is still checked for its
  // owner as below.
  if (namespace_.Open(name)) {
    switch (TryPlace(Joined({name, "\\", name}), tag, claim)) {
      case Place::Claimed:
        return claim;
      case Place::HeldByOurs:
        claim.claimed = false;
        return claim;
      case Place::Foreign:
      case Place::Unavailable:
        break;
    }
  }
  bool tried = false;
  for (const char* prefix : kPlaces) {
    switch (TryPlace(prefix + name, tag, claim)) {
      case Place::Claimed:
        return claim;
      case Place::HeldByOurs:
        claim.claimed = false;
        return claim;
      case Place::Foreign:
        tried = true;
        break;
      case Place::Unavailable:
        break;
    }
  }
  // No name could be claimed: the run is not refused for that.
  if (tried) claim.note += "; the run goes on without the claim";
  return claim;
}

InstanceGuard::Place InstanceGuard::TryPlace(const std::string& name, uint32_t tag, AdminClaim& claim) {
  AdminOnlySecurity security(AdminOnlySecurity::For::NamedObject);
  ::SetLastError(ERROR_SUCCESS);
  UniqueHandle mutex(::CreateMutexA(security.Attributes(), FALSE, name.c_str()));
  DWORD error = ::GetLastError();
  if (!mutex && error == ERROR_INVALID_OWNER) {
    // A token that may not name Administrators as owner: the object is then
    // owned as the system decides (an elevated administrator's, or SYSTEM's).
    mutex.reset(::CreateMutexA(nullptr, FALSE, name.c_str()));
    error = ::GetLastError();
  }
  ObjectOwner owner;
  if (mutex) {
    if (error != ERROR_ALREADY_EXISTS) {
      run_ = std::move(mutex);
      PublishHolder(name, tag);
      return Place::Claimed;
    }
    owner = OwnerOf(mutex.get(), SE_KERNEL_OBJECT);
    if (owner.administrators) {
      ReadHolder(name, claim);
      return Place::HeldByOurs;
    }
  } else if (error == ERROR_ACCESS_DENIED) {
    // The object under the name keeps even administrators out: not ours.
    // Its owner, where it lets that be read.
    UniqueHandle other(::OpenMutexA(READ_CONTROL, FALSE, name.c_str()));
    if (other) owner = OwnerOf(other.get(), SE_KERNEL_OBJECT);
  } else if (error != ERROR_INVALID_HANDLE) {  // that one: an object of another kind has the name
    return Place::Unavailable;
  }
  if (!claim.note.empty()) claim.note += "; ";
  const std::string_view holder = owner.known ? std::string_view(owner.name) : "an unknown owner";
  claim.note += Joined({name, " is held by a program of ", holder, ", not an administrator's: passed over"});
  return Place::Foreign;
}

void InstanceGuard::PublishHolder(const std::string& claimName, uint32_t tag) {
  const std::string name = claimName + kHolderSuffix;
  AdminOnlySecurity security(AdminOnlySecurity::For::NamedObject);
  ::SetLastError(ERROR_SUCCESS);
  UniqueHandle mapping(
      ::CreateFileMappingA(INVALID_HANDLE_VALUE, security.Attributes(), PAGE_READWRITE, 0, sizeof(HolderRecord),
                           name.c_str()));
  // One that existed already is somebody else's: nothing is written into it.
  if (!mapping || ::GetLastError() == ERROR_ALREADY_EXISTS) return;
  void* view = ::MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, sizeof(HolderRecord));
  if (!view) return;
  const HolderRecord record{::GetCurrentProcessId(), tag};
  ::CopyMemory(view, &record, sizeof record);
  ::UnmapViewOfFile(view);
  holder_ = std::move(mapping);
}

void InstanceGuard::ReadHolder(const std::string& claimName, AdminClaim& claim) {
  const std::string name = claimName + kHolderSuffix;
  UniqueHandle mapping(::OpenFileMappingA(FILE_MAP_READ | READ_CONTROL, FALSE, name.c_str()));
  if (!mapping || !OwnerOf(mapping.get(), SE_KERNEL_OBJECT).administrators) return;
  const void* view = ::MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, sizeof(HolderRecord));
  if (!view) return;
  HolderRecord record;
  ::CopyMemory(&record, view, sizeof record);
  ::UnmapViewOfFile(view);
  if (record.process == 0) return;
  claim.holderKnown = true;
  claim.holderTag = record.tag;
  holderProcess_ = record.process;
}

}  // namespace sylv::win
