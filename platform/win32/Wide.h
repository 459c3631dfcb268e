// Text for the wide ("W") functions. A zero-terminated vector rather than
// std::wstring: the program needs only these few operations, and the library's
// wide string would add some 35 KB to the setup .exe.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace sylv::win {

// UTF-16 text converted to single-byte text by the given code page.
inline std::string Narrow(const wchar_t* text, size_t size, UINT codePage) {
  if (size == 0) return std::string();
  const int n = ::WideCharToMultiByte(codePage, 0, text, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) ::WideCharToMultiByte(codePage, 0, text, static_cast<int>(size), &bytes[0], n, nullptr, nullptr);
  return bytes;
}

class Wide {
 public:
  Wide() = default;
  // Single-byte text converted by the given code page (CP_ACP, 1251...).
  Wide(const std::string& text, UINT codePage) {
    if (text.empty()) return;
    const int n = ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    chars_.assign(static_cast<size_t>(n) + 1, L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), chars_.data(), n);
  }
  // The window's text.
  static Wide OfWindow(HWND window) {
    Wide text;
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0) return text;
    text.chars_.assign(static_cast<size_t>(length) + 1, L'\0');
    const int got = ::GetWindowTextW(window, text.chars_.data(), length + 1);
    text.chars_.resize(static_cast<size_t>(got > 0 ? got : 0) + 1);
    text.chars_.back() = L'\0';
    return text;
  }

  const wchar_t* c_str() const { return chars_.empty() ? L"" : chars_.data(); }
  size_t size() const { return chars_.empty() ? 0 : chars_.size() - 1; }
  bool empty() const { return size() == 0; }

 private:
  std::vector<wchar_t> chars_;  // zero-terminated when not empty
};

}  // namespace sylv::win
