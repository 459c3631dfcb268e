// Reading the text of a language module (".lng").
//
// One reader for every consumer: the lookups, the loader, the version policy's
// [LangVer] reader and the maintainers' checker. It works on the bytes of a
// module file and never converts them: texts come back as the bytes of their
// file.
//
// The rules:
// - A line ends at LF or CR LF. A CR that is not followed by LF does not end
//   the line and is left out of its text. The last line needs no line end.
// - The byte 0x1A (Ctrl-Z) ends the file.
// - A key line is a line whose first byte is "[". It names key K when the line,
//   with the bytes up to and including 0x20 trimmed from both ends and with the
//   ASCII letters A-Z lowered, begins with "[" + K + "]". Only A-Z fold; every
//   other byte must be identical.
// - The line after a key line is the first value line, taken as it stands (even
//   when it begins with "["). The lines after it continue the value up to the
//   first line that is empty or holds only bytes up to 0x20, or the end.
// - An entry whose first value line is empty has no value.
// - When several key lines name a key, the first in the file counts; every line
//   is a candidate, value lines of other entries included.
//
// Everything here is plain ASCII so that the reader also builds with clang for
// the fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sylv {

// Walks the lines of a module's bytes. The bytes must outlive the reader.
class ModuleLineReader {
 public:
  explicit ModuleLineReader(std::string_view bytes);
  // The next line without its line end and without lone CRs; false at the end
  // of the bytes or at Ctrl-Z.
  bool Next(std::string& line);
  // 1-based number of the line Next returned last (0 before the first).
  size_t LineNumber() const { return lineNumber_; }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
  size_t lineNumber_ = 0;
};

// Empty, or only bytes up to and including 0x20: such a line ends a value.
bool IsBlankLine(std::string_view line);

// The line is a key line that names `key` (the key without brackets; A-Z in
// it fold too).
bool LineNamesKey(std::string_view line, std::string_view key);

// A line in the shape of an entry's key line: "[", one or more bytes above 0x20
// other than "]", then "]". Used to count entries; a line like "[ x ]" can
// never be looked up and is not counted.
bool IsEntryKeyLine(std::string_view line);

// A key's entry as found in a module.
struct ModuleValue {
  bool keyFound = false;   // a key line names the key
  size_t keyLine = 0;      // its 1-based line number (0 when not found)
  std::string first;       // the first value line ("" when none)
  std::vector<std::string> more;  // the value's further lines
  // The entry has a value: the first value line is not empty.
  bool HasValue() const { return !first.empty(); }
};

// Finds the first key line naming `key` and reads its value.
ModuleValue FindModuleValue(std::string_view bytes, std::string_view key);

// The first value line of `key` ("" when the key is absent, on the last line,
// or its first value line is empty). The version policy reads [LangVer] by a
// rule of its own (install/FileVersions: the last line stands in for a
// missing key).
std::string FirstValueLine(std::string_view bytes, std::string_view key);

// The whole value, lines joined by CR LF, no line break at the end; with
// `skipFirst` without its first line. "" when the entry has no value.
std::string ValueText(const ModuleValue& value, bool skipFirst);

// A module number ([LangVer], each [LangCode] line, [LangCharSet]): optional
// leading spaces (not tabs), an optional "+" or "-", then decimal digits, or
// hexadecimal digits after "$" or "0x" ("0X"), and nothing after the last
// digit. The signed value must fit in 32 bits. `value` is set only on success.
bool ParseLangNumber(std::string_view text, int32_t& value);

// Puts the insertion arguments in: for n = 1 to 4, stop when the value has no
// "%n" (so "%2" is replaced only if "%1" was there), else replace every "%n",
// left to right, by argument n; inserted text is searched again by the later
// steps only. Markers without an argument stay as they are.
std::string ApplyInsertions(const std::string& value, const std::vector<std::string>& args);

// The number of entries: entry key lines (IsEntryKeyLine), the line after each
// being its first value line, which is never counted itself.
size_t CountModuleEntries(std::string_view bytes);

// The keys the setup program reads from a module, in lower case.
inline constexpr const char* kSetupKeys[] = {
    "progname",        "progdescr0",   "prelicence",   "licencetext",  "postlicence",
    "installoptions",  "sylvfolder",   "pathdemand",   "badfolder",    "desktopshortcut",
    "runafterinstall", "cancel",       "next",         "soundquest",   "olderfilever",
    "filesinstall",    "uninstall",    "installdone",  "langver",      "langcode"};
inline constexpr size_t kSetupKeyCount = sizeof(kSetupKeys) / sizeof(kSetupKeys[0]);

}  // namespace sylv
