// The administrator's log file: lines appended to the end of the file, each
// on the disk before the run goes on.
#pragma once

#include <string>

#include "platform/Platform.h"
#include "platform/win32/Handles.h"

namespace sylv::win {

class Win32LogFile : public ILogSink {
 public:
  // What an earlier log of ours begins with: given its first line without
  // the time in front, true when a run of ours wrote it.
  using OwnLogTest = bool (*)(const std::string& firstLine);

  // Opens the file for appending, creating it when missing; others may read
  // it meanwhile. The administrator's run writes only a file of its own
  // kind: a new file, or an existing plain file with one name whose first
  // line is a log's of ours (stamped with its time, `isOwnLog`), reached
  // through the path as given (no link or junction at it or on the way to
  // it, no stream of a file: "file:log") and not in the Windows folder.
  // False when it cannot be opened or is refused; nothing is then written,
  // and nothing is left behind.
  bool Open(const std::string& path, OwnLogTest isOwnLog);
  bool IsOpen() const { return static_cast<bool>(file_); }
  // Writes the line behind the local time (LogTimeText) and a blank.
  void Append(const std::string& line) override;

 private:
  UniqueFile file_;
};

}  // namespace sylv::win
