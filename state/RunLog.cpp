/*
 * Implements the run log and the logged message boxes. Every entry is flattened to one line before
 * it reaches the sink. Each box's answer is recorded, together with whether a user gave it or the
 * unattended default was taken.
 */
#include "state/RunLog.h"

#include "platform/Text.h"
#include "state/Product.h"

namespace sylv {

namespace {

std::string OneLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // A CR LF pair counts as one break, so "a\r\nb" becomes "a / b" and not "a /  / b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      line += " / ";
    } else {
      line += c;
    }
  }
  return line;
}

// Indexed by the answer; the names in place rather than pointers to them (a
// table of pointers, what a switch becomes, costs a relocation each).
const char* AnswerName(int answer) {
  static_assert(kIdOk == 1 && kIdCancel == 2 && kIdYes == 6 && kIdNo == 7, "the answers' numbers");
  static constexpr char kNames[][7] = {"none", "OK", "Cancel", "none", "none", "none", "Yes", "No"};
  // Answers outside 0..7, and the unused slots 0, 3, 4 and 5, all read as "none".
  return answer >= 0 && answer <= kIdNo ? kNames[answer] : kNames[0];
}

}  // namespace

bool IsRunLogStart(const std::string& firstLine) {
  for (const char* program : {"setup: ", "uninstall: "}) {
    // The trailing blank means a first line such as "setup: Sylvan" does not match; only the
    // product name followed by a space does.
    const std::string start = Joined({program, kProductName, " "});
    if (firstLine.compare(0, start.size(), start) == 0) return true;
  }
  return false;
}

void RunLog::Write(const char* what, const std::string& text) const {
  // Without a sink the text is never flattened or joined, so an inactive log costs only the test.
  if (sink_) sink_->Append(Joined({what, ": ", OneLine(text)}));
}

void RunLog::Write(const char* what, const char* text) const {
  if (sink_) Write(what, std::string(text));
}

void RunLog::Write(const char* what, std::initializer_list<std::string_view> parts) const {
  if (sink_) Write(what, Joined(parts));
}

void RunLog::Failed(const std::string& what, const Status& status) const {
  Write("failed", {what, " (", Describe(status), ")"});
}

int LoggedBoxes::Show(const BoxRequest& box) {
  // Only the low four bits, the button set, decide whether a box is a question, so icon and
  // modality bits do not matter. A Yes/No/Cancel box counts as a message.
  const bool question = (box.flags & 0xF) == kMbYesNo;
  int answer;
  if (shown_) {
    answer = shown_->Show(box);
  } else {
    answer = question ? kIdNo : kIdOk;
  }
  // For example, an unattended question logs "question: <text> [No, unattended]", and a shown one
  // logs "[Yes]".
  log_.Write(question ? "question" : "message", {box.text, " [", AnswerName(answer), shown_ ? "]" : ", unattended]"});
  return answer;
}

}  // namespace sylv
