#include "state/CommandLine.h"

#include <vector>

#include "platform/Text.h"
#include "state/BuiltinTexts.h"

namespace sylv {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// "/D=" at the start of `text`, in any case.
bool IsFolderSwitch(std::string_view text) {
  return text.size() >= 3 && EqualIgnoringAsciiCase(text.substr(0, 3), "/d=");
}

// The words of a text, split at blanks and quotes.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (IsBlank(text[at]) || text[at] == '"')) ++at;
    const size_t start = at;
    while (at < text.size() && !IsBlank(text[at]) && text[at] != '"') ++at;
    if (at > start) words.push_back(text.substr(start, at - start));
  }
  return words;
}

bool IsSilentWord(std::string_view word) { return EqualIgnoringAsciiCase(word, "/s"); }

// One argument of a command line from `at`, read as Windows' own
// CommandLineToArgvW reads it, as scripts (PowerShell, Python's subprocess,
// Wine) quote them: blanks outside quotes end it, a quote begins or ends a
// quoted part, 2n backslashes before a quote stand for n backslashes and the
// quote keeps its meaning, 2n+1 for n backslashes and a quote as a character;
// backslashes before anything else stand for themselves; inside quotes two
// quotes are one quote character.
struct Argument {
  std::string text;
  size_t end = 0;          // where the argument ends on the line
  bool openQuote = false;  // the line ended inside quotes
};

Argument ReadArgument(std::string_view line, size_t at) {
  Argument arg;
  bool quoted = false;
  while (at < line.size() && (quoted || !IsBlank(line[at]))) {
    if (line[at] == '\\') {
      size_t count = 0;
      for (; at < line.size() && line[at] == '\\'; ++at) ++count;
      const bool beforeQuote = at < line.size() && line[at] == '"';
      arg.text.append(beforeQuote ? count / 2 : count, '\\');
      if (beforeQuote && count % 2) {
        arg.text += '"';
        ++at;
      }
    } else if (line[at] == '"') {
      if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
        arg.text += '"';
        at += 2;
      } else {
        quoted = !quoted;
        ++at;
      }
    } else {
      arg.text += line[at++];
    }
  }
  arg.end = at;
  arg.openQuote = quoted;
  return arg;
}

class Parser {
 public:
  Parser(std::string_view line, bool uninstaller) : line_(line), uninstaller_(uninstaller) {}

  ParsedCommandLine Run() {
    size_t at = 0;
    for (;;) {
      while (at < line_.size() && IsBlank(line_[at])) ++at;
      if (at == line_.size()) break;
      const std::string_view rest = line_.substr(at);
      // /D= without quotes anywhere after it: the rest of the line as it
      // stands, blanks included.
      if (!uninstaller_ && IsFolderSwitch(rest) && rest.find('"') == std::string_view::npos) {
        PlainFolder(rest);
        break;
      }
      const Argument arg = ReadArgument(line_, at);
      const std::string_view written = line_.substr(at, arg.end - at);
      at = arg.end;
      if (arg.openQuote) {
        Fault(SwitchError::OpenQuote, written);
        break;
      }
      if (!uninstaller_ && IsFolderSwitch(arg.text)) {
        QuotedFolder(arg.text.substr(3), written, line_.substr(at));
        break;
      }
      Switch(arg.text, written);
    }
    // /? shows a box: an unattended run, which shows none, is refused.
    if (result_.ok() && result_.switches.help && result_.switches.silent) Fault(SwitchError::Unknown, "/?");
    // A faulty line that names /S anywhere is refused without a box: an
    // unattended deployment must never hang on one.
    if (!result_.ok())
      for (std::string_view word : Words(line_))
        if (IsSilentWord(word)) result_.switches.silent = true;
    return result_;
  }

 private:
  void Fault(SwitchError error, std::string_view written) {
    if (result_.ok()) {
      result_.error = error;
      result_.token = std::string(written);
    }
  }

  // Marks a switch as seen; false (a fault) when it was seen before.
  bool Once(bool& seen, std::string_view written) {
    if (seen) {
      Fault(SwitchError::Twice, written);
      return false;
    }
    seen = true;
    return true;
  }

  void Switch(const std::string& token, std::string_view written) {
    const size_t equals = token.find('=');
    const std::string name = LowerAscii(token.substr(0, equals));
    const bool hasValue = equals != std::string::npos;
    const std::string value = hasValue ? token.substr(equals + 1) : std::string();
    SetupSwitches& s = result_.switches;
    if (uninstaller_ && name != "/s" && name != "/log" && name != "/?") {
      Fault(SwitchError::Unknown, written);
    } else if (name == "/s") {
      // Known silent even where the switch is faulty: no box is shown then.
      if (hasValue) {
        s.silent = true;
        Fault(SwitchError::TakesNoValue, written);
      } else if (Once(silentSeen_, written)) {
        s.silent = true;
      }
    } else if (name == "/nodesktop") {
      if (hasValue)
        Fault(SwitchError::TakesNoValue, written);
      else if (Once(noDesktopSeen_, written))
        s.noDesktop = true;
    } else if (name == "/log") {
      if (!hasValue || value.empty())
        Fault(SwitchError::NeedsValue, written);
      else if (Once(logSeen_, written))
        s.log = value;
    } else if (name == "/?") {
      if (hasValue)
        Fault(SwitchError::TakesNoValue, written);
      else if (Once(helpSeen_, written))
        s.help = true;
    } else if (name == "/d") {
      Fault(SwitchError::NeedsValue, written);  // /D without "="
    } else {
      Fault(SwitchError::Unknown, written);
    }
  }

  // The folder of /D=, the last switch on the line but for one /S after it.
  void Folder(std::string_view folder, std::string_view written) {
    if (folder.empty())
      Fault(SwitchError::NeedsValue, written);
    else if (folder.find('"') != std::string_view::npos)
      Fault(SwitchError::QuotedFolder, written);
    else
      result_.switches.folder = std::string(folder);
  }

  // A /S after the folder; false when something else follows it.
  bool SilentAfterFolder(std::string_view after) {
    size_t at = 0;
    while (at < after.size() && IsBlank(after[at])) ++at;
    if (at == after.size()) return true;
    const Argument arg = ReadArgument(after, at);
    for (size_t end = arg.end; end < after.size(); ++end)
      if (!IsBlank(after[end])) return false;
    if (arg.openQuote || !IsSilentWord(arg.text)) return false;
    if (Once(silentSeen_, after.substr(at, arg.end - at))) result_.switches.silent = true;
    return true;
  }

  // "/D=" and the rest of the line, without quotes: the folder runs to the
  // end of the line, or to a final " /S". A switch anywhere before that is
  // no folder name (no name holds "/").
  void PlainFolder(std::string_view rest) {
    std::string_view folder = rest.substr(3);
    while (!folder.empty() && IsBlank(folder.back())) folder.remove_suffix(1);
    const size_t lastBlank = folder.find_last_of(" \t\r\n");
    if (lastBlank != std::string_view::npos && IsSilentWord(folder.substr(lastBlank + 1))) {
      SilentAfterFolder(folder.substr(lastBlank + 1));
      folder = folder.substr(0, lastBlank);
      while (!folder.empty() && IsBlank(folder.back())) folder.remove_suffix(1);
    }
    for (std::string_view word : Words(folder)) {
      if (word.front() == '/' && word.data() != folder.data()) {
        Fault(SwitchError::FolderNotLast, rest);
        return;
      }
    }
    Folder(folder, rest);
  }

  // "/D=" quoted whole or its value quoted: read as one argument; only a /S
  // may follow it.
  void QuotedFolder(const std::string& folder, std::string_view written, std::string_view after) {
    if (!SilentAfterFolder(after)) {
      Fault(SwitchError::FolderNotLast, written);
      return;
    }
    Folder(folder, written);
  }

  std::string_view line_;
  bool uninstaller_;
  ParsedCommandLine result_;
  bool silentSeen_ = false, noDesktopSeen_ = false, logSeen_ = false, helpSeen_ = false;
};

}  // namespace

ParsedCommandLine ParseSetupCommandLine(std::string_view arguments) { return Parser(arguments, false).Run(); }

ParsedCommandLine ParseUninstallCommandLine(std::string_view arguments) { return Parser(arguments, true).Run(); }

namespace {

std::string FaultText(const ParsedCommandLine& parsed, bool russian) {
  const BuiltinText* text = nullptr;
  switch (parsed.error) {
    case SwitchError::None: return std::string();
    case SwitchError::Unknown: text = &texts::kUnknownSwitch; break;
    case SwitchError::Twice: text = &texts::kSwitchTwice; break;
    case SwitchError::NeedsValue: text = &texts::kSwitchNeedsValue; break;
    case SwitchError::TakesNoValue: text = &texts::kSwitchTakesNoValue; break;
    case SwitchError::OpenQuote: text = &texts::kOpenQuote; break;
    case SwitchError::QuotedFolder: text = &texts::kQuotedFolder; break;
    case SwitchError::FolderNotLast: text = &texts::kFolderNotLast; break;
    case SwitchError::LogNotOpened: text = &texts::kLogNotOpened; break;
  }
  return text ? Say(*text, russian, {parsed.token}) : std::string();
}

std::string WithFault(const ParsedCommandLine& parsed, bool russian, const std::string& list) {
  const std::string fault = FaultText(parsed, russian);
  return fault.empty() ? list : Joined({fault, "\r\n\r\n", list});
}

}  // namespace

std::string UsageText(const ParsedCommandLine& parsed, bool russian) {
  return WithFault(parsed, russian, Say(texts::kSetupSwitches, russian));
}

std::string UninstallUsageText(const ParsedCommandLine& parsed, bool russian) {
  return WithFault(parsed, russian, Say(texts::kUninstallSwitches, russian));
}

std::string HelpText(bool russian) {
  return Joined({Say(texts::kSetupSwitches, russian), "\r\n\r\n", Say(texts::kSetupExitCodes, russian)});
}

std::string UninstallHelpText(bool russian) {
  return Joined({Say(texts::kUninstallSwitches, russian), "\r\n\r\n", Say(texts::kUninstallExitCodes, russian)});
}

}  // namespace sylv
