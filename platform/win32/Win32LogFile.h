// The administrator's log file: lines appended to the end of the file, each
// on the disk before the run goes on.
#pragma once

#include <string>

#include "platform/Platform.h"
#include "platform/win32/Handles.h"

namespace sylv::win {

class Win32LogFile : public ILogSink {
 public:
  // Opens the file for appending, creating it when missing; others may read
  // it meanwhile. False when it cannot be opened.
  bool Open(const std::string& path);
  bool IsOpen() const { return static_cast<bool>(file_); }
  void Append(const std::string& line) override;

 private:
  UniqueFile file_;
};

}  // namespace sylv::win
