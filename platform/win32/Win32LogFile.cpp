#include "platform/win32/Win32LogFile.h"

#include <windows.h>

namespace sylv::win {

bool Win32LogFile::Open(const std::string& path) {
  // Others may read the log while the run writes it, not write to it; the
  // lines of this run follow those of earlier runs.
  file_.reset(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file_ && !::SetFilePointerEx(file_.get(), LARGE_INTEGER{}, nullptr, FILE_END)) file_.reset();
  return IsOpen();
}

void Win32LogFile::Append(const std::string& line) {
  if (!file_) return;
  const std::string bytes = line + "\r\n";
  DWORD done = 0;
  ::WriteFile(file_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
  ::FlushFileBuffers(file_.get());
}

}  // namespace sylv::win
