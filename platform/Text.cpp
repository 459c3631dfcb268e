/*
 * ASCII-only case folding and comparison, string joining, trimming of trailing backslashes, and a
 * fixed-width log timestamp with its matching test. Case work touches only 'A'-'Z', so bytes of
 * any code page pass through unchanged. LogTimeText writes the layout "YYYY-MM-DDTHH:MM:SS.mmm",
 * and StartsWithLogTime expects that layout followed by a space.
 */
#include "platform/Text.h"

#include "platform/Platform.h"

namespace sylv {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string text) {
  for (char& c : text) c = LowerAscii(c);
  return text;
}

std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// An empty word matches any text, even an empty one. The size check only ends early, since the
// loop bound never underflows.
bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view word) {
  if (word.size() > text.size()) return false;
  for (size_t i = 0; i + word.size() <= text.size(); ++i)
    if (EqualIgnoringAsciiCase(text.substr(i, word.size()), word)) return true;
  return false;
}

void EnsureTrailingBackslash(std::string& folder) {
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
}

std::string FolderWithoutBackslash(const std::string& folder) {
  if (!folder.empty() && folder.back() == '\\') return folder.substr(0, folder.size() - 1);
  return folder;
}

std::string RegistryKeyPath(const std::string& path) {
  std::string p = path;
  while (!p.empty() && p.back() == '\\') p.pop_back();
  return p;
}

// Stops at one character: "\" stays "\" and "C:\x\\" becomes "C:\x", while RegistryKeyPath turns
// "\" into an empty string.
std::string FileSystemPath(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '\\') p.pop_back();
  return p;
}

}  // namespace sylv

namespace sylv {

namespace {

// Writes the last `digits` decimal digits of value, zero-padded, from right to left: (7, 2) gives
// "07" and (2024, 2) gives "24". `digits` must be at most 8, the buffer's size.
void AppendDigits(std::string& out, int value, int digits) {
  char buffer[8];
  for (int i = digits - 1; i >= 0; --i) {
    buffer[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(buffer, static_cast<size_t>(digits));
}

}  // namespace

std::string LogTimeText(const LocalTime& t) {
  std::string text;
  text.reserve(kLogTimeLength);
  AppendDigits(text, t.year, 4);
  text += '-';
  AppendDigits(text, t.month, 2);
  text += '-';
  AppendDigits(text, t.day, 2);
  text += 'T';
  AppendDigits(text, t.hour, 2);
  text += ':';
  AppendDigits(text, t.minute, 2);
  text += ':';
  AppendDigits(text, t.second, 2);
  text += '.';
  AppendDigits(text, t.millisecond, 3);
  return text;
}

bool StartsWithLogTime(const std::string& line) {
  static const char kModel[] = "0000-00-00T00:00:00.000 ";
  if (line.size() < sizeof kModel - 1) return false;
  // Each '0' in the model accepts any digit, and every other character must match exactly. The
  // size check above keeps line[i] in range for all 24 checked characters.
  for (size_t i = 0; i + 1 < sizeof kModel; ++i) {
    const bool digit = line[i] >= '0' && line[i] <= '9';
    if (kModel[i] == '0' ? !digit : line[i] != kModel[i]) return false;
  }
  return true;
}

}  // namespace sylv
