// The shell link object (IShellLinkA), for the programs that write and read
// shortcuts. Its class id is named here, in one place, so that the programs
// need no GUID library.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <wrl/client.h>

namespace sylv::win {

inline constexpr CLSID kShellLinkClass = {0x00021401, 0x0000, 0x0000,
                                          {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// A new shell link object; null when COM cannot make one (no apartment, say).
inline Microsoft::WRL::ComPtr<IShellLinkA> NewShellLink() {
  Microsoft::WRL::ComPtr<IShellLinkA> link;
  if (FAILED(::CoCreateInstance(kShellLinkClass, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IShellLinkA),
                                reinterpret_cast<void**>(link.GetAddressOf()))))
    link.Reset();
  return link;
}

}  // namespace sylv::win
