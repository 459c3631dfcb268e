// Where the programs the project ships load DLLs from: Windows' own system
// folder, never the folder a program was started from. A setup is started
// from a download folder, where anyone may have left a DLL named like one the
// program needs; an elevated setup would run its code as administrator.
//
// So the programs import statically only DLLs that Windows always maps from
// its own copies (the known DLLs, and the common controls, which the manifest
// binds to the side-by-side copy), load every other DLL through
// LoadSystemLibrary, and call RestrictDllSearch first thing in WinMain, which
// also covers the DLLs that Windows' own DLLs load later.
//
// Header-only, so that the small carried programs can use it without the
// setup's libraries.
#pragma once

#include <windows.h>

#include <cstring>

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

namespace sylv::win {

// Limits the DLL search of the whole process to the system folder
// (SetDefaultDllDirectories). Looked up at run time: a system without it
// (Windows 7 without its 2011 update) still starts the program, with at least
// the current folder taken out of the search.
inline void RestrictDllSearch() {
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
  FARPROC proc = kernel ? ::GetProcAddress(kernel, "SetDefaultDllDirectories") : nullptr;
  if (proc &&
      reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void (*)()>(proc))(
          LOAD_LIBRARY_SEARCH_SYSTEM32))
    return;
  ::SetDllDirectoryA("");
}

// Loads a DLL of Windows by name from the system folder only; NULL when it
// cannot be loaded from there.
inline HMODULE LoadSystemLibrary(const char* name) {
  HMODULE module = ::LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module || ::GetLastError() != ERROR_INVALID_PARAMETER) return module;
  // A system that does not know the flag: the DLL's full path in the system
  // folder.
  char path[MAX_PATH];
  const UINT length = ::GetSystemDirectoryA(path, MAX_PATH);
  const size_t nameLength = std::strlen(name);
  if (length == 0 || length + 1 + nameLength >= MAX_PATH) return nullptr;
  path[length] = '\\';
  std::memcpy(path + length + 1, name, nameLength + 1);
  return ::LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// A system DLL held for as long as the object lives.
class SystemLibrary {
 public:
  explicit SystemLibrary(const char* name) : module_(LoadSystemLibrary(name)) {}
  ~SystemLibrary() {
    if (module_) ::FreeLibrary(module_);
  }
  SystemLibrary(const SystemLibrary&) = delete;
  SystemLibrary& operator=(const SystemLibrary&) = delete;
  explicit operator bool() const { return module_ != nullptr; }
  // The function `name` as type F; nullptr when the DLL or the function is missing.
  template <class F>
  F Function(const char* name) const {
    FARPROC proc = module_ ? ::GetProcAddress(module_, name) : nullptr;
    return proc ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(proc)) : nullptr;
  }

 private:
  HMODULE module_;
};

}  // namespace sylv::win
