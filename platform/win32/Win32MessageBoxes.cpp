#include "platform/win32/Win32MessageBoxes.h"

#include <windows.h>

#include "platform/win32/Wide.h"

namespace sylv::win {

int Win32MessageBoxes::Show(const BoxRequest& box) {
  if (box.code == TextCode::Cp1251) {
    // Built-in Russian texts: the bytes are code page 1251 whatever the
    // system's ANSI code page, so they go to the wide functions.
    const Wide text(box.text, 1251);
    const Wide caption(box.caption, 1251);
    return box.withLanguage
               ? ::MessageBoxExW(nullptr, text.c_str(), caption.c_str(), box.flags, box.languageId)
               : ::MessageBoxW(nullptr, text.c_str(), caption.c_str(), box.flags);
  }
  return box.withLanguage
             ? ::MessageBoxExA(nullptr, box.text.c_str(), box.caption.c_str(), box.flags, box.languageId)
             : ::MessageBoxA(nullptr, box.text.c_str(), box.caption.c_str(), box.flags);
}

}  // namespace sylv::win
