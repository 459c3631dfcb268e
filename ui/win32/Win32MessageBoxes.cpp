#include "ui/win32/Win32MessageBoxes.h"

#include <windows.h>

namespace sylv::win {

std::wstring FromCp1251(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int n = ::MultiByteToWideChar(1251, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(n, L'\0');
  ::MultiByteToWideChar(1251, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
  return wide;
}

int Win32MessageBoxes::Show(const BoxRequest& box) {
  if (box.code == TextCode::Cp1251) {
    // Built-in Russian texts: the bytes are code page 1251 whatever the
    // system's ANSI code page, so they go to the wide functions.
    const std::wstring text = FromCp1251(box.text);
    const std::wstring caption = FromCp1251(box.caption);
    return box.withLanguage
               ? ::MessageBoxExW(nullptr, text.c_str(), caption.c_str(), box.flags, box.languageId)
               : ::MessageBoxW(nullptr, text.c_str(), caption.c_str(), box.flags);
  }
  return box.withLanguage
             ? ::MessageBoxExA(nullptr, box.text.c_str(), box.caption.c_str(), box.flags, box.languageId)
             : ::MessageBoxA(nullptr, box.text.c_str(), box.caption.c_str(), box.flags);
}

}  // namespace sylv::win
