/*
 * Applies the module text rules to the raw bytes of a module. ModuleLineReader cuts the bytes at
 * the first Ctrl-Z and then hands out one line per call. FindModuleValue, FirstValueLine and
 * CountModuleEntries each start their own reader at the top of the bytes and test every line with
 * LineNamesKey or IsEntryKeyLine. No state is kept between calls, so each lookup scans the bytes
 * again. ValueText and ApplyInsertions shape a value once it is found, and ParseLangNumber reads a
 * number from one line.
 */
#include "lang/ModuleText.h"

#include <limits>

#include "platform/Text.h"

namespace sylv {

namespace {

constexpr char kCtrlZ = '\x1A';

// The unsigned cast matters where char is signed: without it, bytes 0x80 and above would be
// negative and would count as blank.
bool IsBlankByte(char c) { return static_cast<unsigned char>(c) <= 0x20; }


// Gives -1 for any byte that is not a digit; the letters a-f and A-F count only when `hex` is set.
int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

ModuleLineReader::ModuleLineReader(std::string_view bytes) : bytes_(bytes) {
  // Cutting here, at construction, lets Next treat Ctrl-Z like the end of the bytes.
  const size_t end = bytes_.find(kCtrlZ);
  if (end != std::string_view::npos) bytes_ = bytes_.substr(0, end);
}

bool ModuleLineReader::Next(std::string& line) {
  if (pos_ >= bytes_.size()) return false;
  size_t end = bytes_.find('\n', pos_);
  // The next line starts after the LF. Without an LF the reader jumps to the end, so the following
  // call returns false. Example: for "a\r\nb" the first call sees end 2 and next 3 and returns
  // "a"; the second call returns "b".
  const size_t next = end == std::string_view::npos ? bytes_.size() : end + 1;
  if (end == std::string_view::npos) end = bytes_.size();
  line.clear();
  // Every CR in the line is dropped, not only the one before the LF.
  for (size_t i = pos_; i < end; ++i)
    if (bytes_[i] != '\r') line += bytes_[i];
  pos_ = next;
  ++lineNumber_;
  return true;
}

bool IsBlankLine(std::string_view line) {
  for (char c : line)
    if (!IsBlankByte(c)) return false;
  return true;
}

bool LineNamesKey(std::string_view line, std::string_view key) {
  // Only the untrimmed first byte decides whether this is a key line; a line that begins with a
  // blank is never a key line.
  if (line.empty() || line[0] != '[') return false;
  size_t begin = 0, end = line.size();
  while (begin < end && IsBlankByte(line[begin])) ++begin;
  while (end > begin && IsBlankByte(line[end - 1])) --end;
  const std::string_view trimmed = line.substr(begin, end - begin);
  // There must be room for both brackets. Only a prefix is compared, so "[LangVer] x" still names
  // "langver".
  if (trimmed.size() < key.size() + 2 || trimmed[0] != '[') return false;
  for (size_t i = 0; i < key.size(); ++i)
    if (LowerAscii(trimmed[1 + i]) != LowerAscii(key[i])) return false;
  return trimmed[1 + key.size()] == ']';
}

bool IsEntryKeyLine(std::string_view line) {
  if (line.size() < 3 || line[0] != '[') return false;
  size_t i = 1;
  while (i < line.size() && line[i] != ']' && !IsBlankByte(line[i])) ++i;
  // The test `i > 1` rejects "[]". A blank stops the scan, so "[ x ]" fails.
  return i > 1 && i < line.size() && line[i] == ']';
}

ModuleValue FindModuleValue(std::string_view bytes, std::string_view key) {
  ModuleValue value;
  ModuleLineReader reader(bytes);
  std::string line;
  while (reader.Next(line)) {
    if (!LineNamesKey(line, key)) continue;
    value.keyFound = true;
    value.keyLine = reader.LineNumber();
    // A key on the last line gives keyFound true, a keyLine, and an empty first value line.
    if (!reader.Next(value.first)) return value;
    while (reader.Next(line) && !IsBlankLine(line)) value.more.push_back(line);
    return value;
  }
  return value;
}

std::string FirstValueLine(std::string_view bytes, std::string_view key) {
  ModuleLineReader reader(bytes);
  std::string line;
  while (reader.Next(line)) {
    if (!LineNamesKey(line, key)) continue;
    std::string first;
    reader.Next(first);
    return first;
  }
  return std::string();
}

std::string ValueText(const ModuleValue& value, bool skipFirst) {
  if (!value.HasValue()) return std::string();
  std::string text;
  if (!skipFirst) text = value.first + "\r\n";
  for (const std::string& line : value.more) text += line + "\r\n";
  if (!text.empty()) text.resize(text.size() - 2);
  return text;
}

bool ParseLangNumber(std::string_view text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == text.size()) return false;  // no digits
  // The limit is 2147483648 for a negative number and 2147483647 otherwise. Checking it after
  // every digit keeps the int64 magnitude small, so long runs of digits cannot overflow it.
  const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                 : std::numeric_limits<int32_t>::max();
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], hex);
    if (digit < 0) return false;
    magnitude = magnitude * (hex ? 16 : 10) + digit;
    if (magnitude > limit) return false;
  }
  // Example: "-$80000000" reaches magnitude 2147483648 and is negated to INT32_MIN.
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

std::string ApplyInsertions(const std::string& value, const std::vector<std::string>& args) {
  std::string text = value;
  for (size_t n = 1; n <= 4; ++n) {
    const char marker[] = {'%', static_cast<char>('0' + n), '\0'};
    // When "%1" is absent the loop stops, so a "%2" in the value is left untouched.
    if (text.find(marker) == std::string::npos) break;
    if (n > args.size()) break;  // no argument: the markers stay
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, from)) {
      out.append(text, from, at - from);
      out += args[n - 1];
      // The search goes on in `text`, not in `out`. Example: args {"%2","y"} turn "%1" into "%2"
      // at step 1, and step 2 then turns it into "y".
      from = at + sizeof marker - 1;
    }
    out.append(text, from, std::string::npos);
    text = std::move(out);
  }
  return text;
}

size_t CountModuleEntries(std::string_view bytes) {
  ModuleLineReader reader(bytes);
  std::string line;
  size_t count = 0;
  while (reader.Next(line)) {
    if (!IsEntryKeyLine(line)) continue;
    ++count;
    // Skipping the value line means "[a]\n[b]" counts as a single entry.
    reader.Next(line);  // its first value line
  }
  return count;
}

}  // namespace sylv
