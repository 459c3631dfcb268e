// The log of a run, for administrators: plain text, one line per step, per
// file and per message, written as the run goes.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace sylv {

// Writes lines "what: text" to a sink (which puts the time in front);
// without a sink it writes nothing. Line breaks inside a text become " / ",
// so that every entry stays one line.
class RunLog {
 public:
  RunLog() = default;
  explicit RunLog(ILogSink* sink) : sink_(sink) {}
  bool Active() const { return sink_ != nullptr; }
  void Write(const char* what, const std::string& text) const;
  void Write(const char* what, const char* text) const;
  // The text in parts, joined as they come (no string made at the call for
  // each part put to the next).
  void Write(const char* what, std::initializer_list<std::string_view> parts) const;
  // A step that failed, in the one shape of both programs' logs:
  // "failed: <what> (<operation>: system error <code>)".
  void Failed(const std::string& what, const Status& status) const;

 private:
  ILogSink* sink_ = nullptr;
};

// Whether the first line of a file (the time in front taken off) is one a
// run of ours begins its log with: "setup: Sylv ..." or "uninstall: Sylv
// ...". Only such a file is added to (besides a new one).
bool IsRunLogStart(const std::string& firstLine);

// The message boxes of a run that has a log: every box goes into the log with
// its answer. Without `shown` (an unattended run) no box appears and each gets
// the answer that changes nothing: No to a question, OK to the rest.
class LoggedBoxes : public IMessageBoxes {
 public:
  LoggedBoxes(IMessageBoxes* shown, const RunLog& log) : shown_(shown), log_(log) {}
  int Show(const BoxRequest& box) override;

 private:
  IMessageBoxes* shown_;
  const RunLog& log_;
};

}  // namespace sylv
