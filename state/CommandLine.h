// The setup's command line: the switches administrators give it.
//
//   /S            unattended: no wizard, no progress window, no message box
//   /NODESKTOP    no desktop shortcut
//   /?            a box that lists the switches and the exit codes; nothing
//                 else is done (with /S on the line it is a faulty line)
//   /LOG=<file>   a log of the run
//   /D=<folder>   the destination folder; last on the line, only a /S may
//                 follow it. Without quotes it is taken as it stands up to
//                 the end of the line or a final " /S" (blanks included);
//                 quoted whole ("/D=C:\My Sylv\\") or its value quoted
//                 (/D="C:\My Sylv"), it is read as one argument.
//
// Arguments are read as Windows' CommandLineToArgvW reads them (quotes, and
// backslashes before a quote), so lines built by scripts arrive as meant.
// Switch names are matched without regard to case. An empty command line is
// the interactive run as ever. A faulty line that names /S anywhere counts as
// unattended: it is refused without a box.
#pragma once

#include <string>
#include <string_view>

namespace sylv {

struct SetupSwitches {
  bool silent = false;
  bool noDesktop = false;
  std::string folder;  // empty: the proposed folder
  std::string log;     // empty: no log
  bool help = false;   // /?: the list of switches and exit codes only
};

enum class SwitchError {
  None,
  Unknown,       // not a switch of the setup
  Twice,         // the same switch given twice
  NeedsValue,    // /LOG or /D without "=" and a value
  TakesNoValue,  // /S or /NODESKTOP with "="
  OpenQuote,     // a quote that is not closed
  QuotedFolder,  // a quote character left inside the folder of /D=
  LogNotOpened,  // the file of /LOG= cannot be opened or is refused (found by the caller)
  FolderNotLast, // something other than a final /S after /D=
};

struct ParsedCommandLine {
  SwitchError error = SwitchError::None;  // the first fault on the line
  std::string token;                      // the switch at fault, as written
  SetupSwitches switches;  // `silent` is set whenever /S is on the line, also on a faulty one
  bool ok() const { return error == SwitchError::None; }
};

// `arguments`: the command line after the program's name.
ParsedCommandLine ParseSetupCommandLine(std::string_view arguments);

// The text of the box that lists the switches, in English or Russian (code
// page 1251), with what was wrong in front of it.
std::string UsageText(const ParsedCommandLine& parsed, bool russian);

// The text of the box of /?: the switches and the exit codes.
std::string HelpText(bool russian);

// The uninstaller's command line: /S (remove without asking, no box),
// /LOG=<file> and /?; every other switch is unknown to it.
ParsedCommandLine ParseUninstallCommandLine(std::string_view arguments);
std::string UninstallUsageText(const ParsedCommandLine& parsed, bool russian);
std::string UninstallHelpText(bool russian);

}  // namespace sylv
