// Move-only owners for Win32 handles: each closes its handle on every path.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <utility>

namespace sylv::win {

// Owns one handle of the kind Traits describes: Invalid is the empty value, Valid decides whether
// there is anything to close, and Close releases it. Moves hand ownership over and leave the
// source empty, so each handle is closed once.
template <class Traits>
class Unique {
 public:
  using Type = typename Traits::Type;
  Unique() noexcept : v_(Traits::Invalid()) {}
  // Takes ownership: the handle is closed when this object is reset or destroyed.
  explicit Unique(Type v) noexcept : v_(v) {}
  Unique(const Unique&) = delete;
  Unique& operator=(const Unique&) = delete;
  Unique(Unique&& o) noexcept : v_(o.release()) {}
  Unique& operator=(Unique&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  ~Unique() { reset(); }

  Type get() const noexcept { return v_; }
  explicit operator bool() const noexcept { return Traits::Valid(v_); }
  // Gives the handle up without closing it; the caller must then close it.
  Type release() noexcept { return std::exchange(v_, Traits::Invalid()); }
  void reset(Type v = Traits::Invalid()) noexcept {
    // v_ holds the new value before the old one is closed, and an old value that is not valid is
    // never passed to Close.
    Type old = std::exchange(v_, v);
    if (Traits::Valid(old)) Traits::Close(old);
  }
  // For APIs that hand a handle out through a pointer.
  Type* put() noexcept {
    // Closes whatever is held first, so an API writing through the pointer cannot overwrite a
    // handle that is still open.
    reset();
    return &v_;
  }

 private:
  Type v_;
};

// Both sentinels count as empty for file and general handles alike, so neither is ever closed. The
// two traits differ only in the value an empty object holds.
struct FileTraits {  // CreateFile: INVALID_HANDLE_VALUE on failure
  using Type = HANDLE;
  static Type Invalid() { return INVALID_HANDLE_VALUE; }
  static bool Valid(Type h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
  static void Close(Type h) { ::CloseHandle(h); }
};
struct HandleTraits {  // events, threads, processes, mappings: NULL on failure
  using Type = HANDLE;
  static Type Invalid() { return nullptr; }
  static bool Valid(Type h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Type h) { ::CloseHandle(h); }
};
struct RegKeyTraits {
  using Type = HKEY;
  static Type Invalid() { return nullptr; }
  static bool Valid(Type h) { return h != nullptr; }
  static void Close(Type h) { ::RegCloseKey(h); }
};
// Find handles are released with FindClose, not CloseHandle.
struct FindTraits {
  using Type = HANDLE;
  static Type Invalid() { return INVALID_HANDLE_VALUE; }
  static bool Valid(Type h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
  static void Close(Type h) { ::FindClose(h); }
};
struct GdiTraits {
  using Type = HGDIOBJ;
  static Type Invalid() { return nullptr; }
  static bool Valid(Type h) { return h != nullptr; }
  static void Close(Type h) { ::DeleteObject(h); }
};
struct IconTraits {
  using Type = HICON;
  static Type Invalid() { return nullptr; }
  static bool Valid(Type h) { return h != nullptr; }
  static void Close(Type h) { ::DestroyIcon(h); }
};
struct WindowTraits {
  using Type = HWND;
  static Type Invalid() { return nullptr; }
  static bool Valid(Type h) { return h != nullptr; }
  static void Close(Type h) { ::DestroyWindow(h); }
};

struct ArgvTraits {  // CommandLineToArgvW: one LocalAlloc block, NULL on failure
  using Type = LPWSTR*;
  static Type Invalid() { return nullptr; }
  static bool Valid(Type h) { return h != nullptr; }
  static void Close(Type h) { ::LocalFree(h); }
};

using UniqueFile = Unique<FileTraits>;
using UniqueArgv = Unique<ArgvTraits>;
using UniqueHandle = Unique<HandleTraits>;
using UniqueKey = Unique<RegKeyTraits>;
using UniqueFind = Unique<FindTraits>;
using UniqueGdi = Unique<GdiTraits>;
using UniqueIcon = Unique<IconTraits>;
using UniqueWindow = Unique<WindowTraits>;

// Initialises COM (single-threaded apartment) for the life of the object.
class ComApartment {
 public:
  // S_OK and S_FALSE both count as success and both need CoUninitialize. A failure, such as the
  // thread already being in another apartment, gets none.
  ComApartment() : ok_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (ok_) ::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

}  // namespace sylv::win
