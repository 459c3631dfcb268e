/*
 * Turns the argument text into ParsedCommandLine. Tokens are split on blanks, and quotes group
 * text and are dropped. Switch names match in any letter case, and only the first fault is kept
 * while the scan goes on. The setup accepts /S, /NODESKTOP, /LOG= and a final /D= that takes the
 * rest of the line; the uninstaller accepts only /S and /LOG=. UsageText and UninstallUsageText
 * put the fault's message, in English or Russian, above the list of switches.
 */
#include "setup/CommandLine.h"

#include "platform/Text.h"

namespace sylv {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// "/D=" at `at`, in any case.
bool FolderSwitchAt(std::string_view line, size_t at) {
  // The caller keeps at below the size, so the subtraction cannot wrap.
  return line.size() - at >= 3 && EqualIgnoringAsciiCase(line.substr(at, 3), "/d=");
}

class Parser {
 public:
  Parser(std::string_view line, bool uninstaller) : line_(line), uninstaller_(uninstaller) {}

  ParsedCommandLine Run() {
    size_t at = 0;
    for (;;) {
      while (at < line_.size() && IsBlank(line_[at])) ++at;
      if (at == line_.size()) break;
      // /D= is checked before the token is split, so the folder may hold blanks; it takes the rest
      // of the line and ends the scan.
      if (!uninstaller_ && FolderSwitchAt(line_, at)) {
        Folder(line_.substr(at));
        break;
      }
      const size_t start = at;
      std::string token;
      bool quoted = false;
      // Quotes toggle and are not kept: /LOG="a b.txt" gives the token /LOG=a b.txt.
      for (; at < line_.size() && (quoted || !IsBlank(line_[at])); ++at) {
        if (line_[at] == '"')
          quoted = !quoted;
        else
          token += line_[at];
      }
      // The text as written, quotes included, is what fault messages show.
      const std::string_view written = line_.substr(start, at - start);
      if (quoted) {
        Fault(SwitchError::OpenQuote, written);
        break;
      }
      Switch(token, written);
    }
    return result_;
  }

 private:
  void Fault(SwitchError error, std::string_view written) {
    // The first fault wins; later ones change nothing, though parsing goes on.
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

  // The split is at the first '=': "/Log=C:\a=b.txt" gives the name "/log" and the value
  // "C:\a=b.txt". hasValue tells "/LOG" from "/LOG=", and both end as NeedsValue.
  void Switch(const std::string& token, std::string_view written) {
    const size_t equals = token.find('=');
    const std::string name = LowerAscii(token.substr(0, equals));
    const bool hasValue = equals != std::string::npos;
    const std::string value = hasValue ? token.substr(equals + 1) : std::string();
    SetupSwitches& s = result_.switches;
    // The uninstaller rejects every other name, /NODESKTOP and /D included.
    if (uninstaller_ && name != "/s" && name != "/log") {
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
    } else if (name == "/d") {
      // Reaching here, /D was quoted or written without "=".
      Fault(hasValue ? SwitchError::QuotedFolder : SwitchError::NeedsValue, written);
    } else {
      Fault(SwitchError::Unknown, written);
    }
  }

  // "/D=" and the rest of the line.
  void Folder(std::string_view rest) {
    // rest starts with "/D="; trailing blanks are trimmed, so "/D=C:\Sylv  " gives "C:\Sylv". A
    // quote anywhere in the folder is a fault.
    std::string_view folder = rest.substr(3);
    while (!folder.empty() && IsBlank(folder.back())) folder.remove_suffix(1);
    if (folder.empty())
      Fault(SwitchError::NeedsValue, rest);
    else if (folder.find('"') != std::string_view::npos)
      Fault(SwitchError::QuotedFolder, rest);
    else
      result_.switches.folder = std::string(folder);
  }

  std::string_view line_;
  bool uninstaller_;
  ParsedCommandLine result_;
  // One flag per switch, so a repeat is reported as Twice.
  bool silentSeen_ = false, noDesktopSeen_ = false, logSeen_ = false;
};

}  // namespace

ParsedCommandLine ParseSetupCommandLine(std::string_view arguments) { return Parser(arguments, false).Run(); }

ParsedCommandLine ParseUninstallCommandLine(std::string_view arguments) { return Parser(arguments, true).Run(); }

namespace {

// None gives an empty text, and WithFault then returns the list alone. t is the switch as written.
std::string FaultText(const ParsedCommandLine& parsed, bool russian) {
  const std::string& t = parsed.token;
  std::string fault;
  switch (parsed.error) {
    case SwitchError::None: break;
    case SwitchError::Unknown:
      fault = russian ? "Неизвестный ключ: " + t : "Unknown switch: " + t;
      break;
    case SwitchError::Twice:
      fault = russian ? "Ключ указан дважды: " + t : "Switch given twice: " + t;
      break;
    case SwitchError::NeedsValue:
      fault = russian ? "Ключу нужно значение после \"=\": " + t : "Switch needs a value after \"=\": " + t;
      break;
    case SwitchError::TakesNoValue:
      fault = russian ? "Ключ не принимает значения: " + t : "Switch takes no value: " + t;
      break;
    case SwitchError::OpenQuote:
      fault = russian ? "Кавычка не закрыта: " + t : "Quote not closed: " + t;
      break;
    case SwitchError::QuotedFolder:
      fault = russian ? "/D= ставится последним, папка без кавычек: " + t
                      : "/D= goes last, the folder without quotes: " + t;
      break;
    case SwitchError::LogNotOpened:
      fault = russian ? "Не удаётся открыть файл журнала: " + t : "Can't open the log file: " + t;
      break;
  }
  return fault;
}

std::string WithFault(const ParsedCommandLine& parsed, bool russian, const std::string& list) {
  const std::string fault = FaultText(parsed, russian);
  // The fault comes first, then a blank line, then the list.
  return fault.empty() ? list : fault + "\r\n\r\n" + list;
}

}  // namespace

std::string UsageText(const ParsedCommandLine& parsed, bool russian) {
  return WithFault(
      parsed, russian,
      russian ? "Ключи (регистр букв не важен):\r\n"
                "/S - установка без вопросов, без мастера и окон; администратор принимает "
                "лицензионное соглашение за пользователей\r\n"
                "/NODESKTOP - без ярлыка на рабочем столе\r\n"
                "/LOG=файл - записать ход установки в файл\r\n"
                "/D=папка - установить в эту папку; последним в строке, без кавычек"
              : "Switches (letter case does not matter):\r\n"
                "/S - install without questions, without wizard or windows; the administrator "
                "accepts the licence agreement for the users\r\n"
                "/NODESKTOP - no shortcut on the desktop\r\n"
                "/LOG=file - write the course of the installation to the file\r\n"
                "/D=folder - install into this folder; last on the line, without quotes");
}

std::string UninstallUsageText(const ParsedCommandLine& parsed, bool russian) {
  return WithFault(parsed, russian,
                   russian ? "Ключи (регистр букв не важен):\r\n"
                             "/S - удаление без вопросов и окон\r\n"
                             "/LOG=файл - записать ход удаления в файл"
                           : "Switches (letter case does not matter):\r\n"
                             "/S - remove without questions or windows\r\n"
                             "/LOG=file - write the course of the removal to the file");
}

}  // namespace sylv
