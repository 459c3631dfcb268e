#include "install/FileVersions.h"

#include "install/Payload.h"
#include "lang/Language.h"
#include "lang/ModuleText.h"

namespace sylv {

namespace {

// The line that holds the module's version, read by the module reader's
// rules: the first value line of [LangVer], or the last line of the file when
// the key is missing.
std::string LangVerLine(const std::string& data) {
  const ModuleValue value = FindModuleValue(data, "langver");
  if (value.keyFound) return value.first;
  ModuleLineReader reader(data);
  std::string line, last;
  while (reader.Next(line)) last = std::move(line);
  return last;
}

// ---- version texts

// The leading numbers of a version text, at most four, a missing one counting
// as 0: components are separated by ".", "," or blanks (resource editors
// write "2, 7, 0, 1"), an empty one ("1..3") is 0, and reading stops at the
// first character that is none of these ("2.6.9.1 (build 7)" is 2.6.9.1,
// "2.6.9a.119" is 2.6.9). False when the text holds no number at all.
bool LeadingNumbers(const std::string& text, int64_t (&numbers)[4]) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  size_t at = 0;
  bool any = false;
  for (int64_t& n : numbers) n = 0;
  for (int64_t& n : numbers) {
    while (at < text.size() && blank(text[at])) ++at;
    for (; at < text.size() && digit(text[at]); ++at) {
      if (n < 1000000000000) n = n * 10 + (text[at] - '0');  // no version number comes near
      any = true;
    }
    const size_t before = at;
    while (at < text.size() && blank(text[at])) ++at;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
      ++at;
    } else if (!(at > before && at < text.size() && digit(text[at]))) {
      break;
    }
  }
  return any;
}

}  // namespace

std::string GetFileVersionText(Setup& setup, const std::string& path) {
  // A file that is there but cannot be read has no version text, logged.
  std::string text;
  if (const Status read = setup.os.files.FileVersionText(path, text); !read && !IsNotThere(read))
    setup.log.Failed(path, read);
  return text;
}

int32_t GetHeaderVersion(Setup& setup, const std::string& path, uint64_t offset, int width) {
  if (width < 1 || width > 2 || !setup.os.files.FileExists(path)) return 0;
  std::string bytes;
  // A file that is there but cannot be read counts as version 0, logged.
  if (const Status read = setup.os.files.ReadPart(path, offset, static_cast<size_t>(width), bytes); !read) {
    setup.log.Failed(path, read);
    return 0;
  }
  if (bytes.size() != static_cast<size_t>(width)) return 0;
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return static_cast<int32_t>(value);
}

int32_t GetLanguageModuleVersion(Setup& setup, const std::string& path) {
  if (!setup.os.files.FileExists(path)) return 0;
  std::string data;
  int32_t version = 0;
  if (!setup.os.files.ReadFile(path, data, kMaxModuleBytes) ||
      !ParseLangNumber(LangVerLine(data), version)) {
    ReportLanguageFileError(setup, path);
    return 0;
  }
  return version;
}

bool IsOlderVersion(const std::string& carried, const std::string& installed) {
  // An installed version without any number tells nothing: the carried file
  // counts as not older. A carried one without numbers counts as 0.0.0.0.
  int64_t e[4], c[4];
  if (!LeadingNumbers(installed, e)) return false;
  LeadingNumbers(carried, c);
  for (int i = 0; i < 4; ++i)
    if (e[i] != c[i]) return e[i] > c[i];
  return false;
}

VersionComparison CompareVersions(Setup& setup, const std::string& type, const std::string& staging,
                                  const std::string& target) {
  VersionComparison v;
  if (type == "exe") {
    v.carried = GetFileVersionText(setup, staging);
    v.installed = GetFileVersionText(setup, target);
    v.older = !v.installed.empty() && v.carried != v.installed && IsOlderVersion(v.carried, v.installed);
    return v;
  }
  int32_t c = 0, e = 0;
  if (type == "pak") {
    c = GetHeaderVersion(setup, staging, 6, 2);
    e = GetHeaderVersion(setup, target, 6, 2);
  } else if (type == "3bs") {
    c = GetHeaderVersion(setup, staging, 6, 1);
    e = GetHeaderVersion(setup, target, 6, 1);
  } else if (type == "cok") {
    c = GetHeaderVersion(setup, staging, 5, 2);
    e = GetHeaderVersion(setup, target, 5, 2);
  } else if (type == "lng") {
    // The language code list ("!codes.lng") is never version-tested.
    if (FileNamePart(target).find('!') != std::string::npos) return v;
    c = GetLanguageModuleVersion(setup, staging);
    e = GetLanguageModuleVersion(setup, target);
  } else {
    return v;
  }
  v.carried = std::to_string(c);
  v.installed = std::to_string(e);
  v.older = e > c;
  return v;
}

BoxRequest OlderVersionQuestion(Setup& setup, const std::string& target, const std::string& carried,
                                const std::string& installed) {
  BoxRequest box;
  if (LanguageLoaded(setup))
    box = ModuleBox(setup.st,
                    Joined({LangLinesFormat(setup, "olderfilever", {target}), "\r\n", carried, "<", installed}),
                    LangText(setup, "soundquest"), kQuestionBoxFlags);
  else
    box = BuiltinBox(setup.st, Say(texts::kOlderFileQuestion, {target, installed, carried}),
                     Say(texts::kOlderFileCaption), kQuestionBoxFlags);
  return box;
}

ReplacementDecision DecideReplacement(Setup& setup, const std::string& type,
                                      const std::string& staging, const std::string& target) {
  ReplacementDecision d;
  const VersionComparison v = CompareVersions(setup, type, staging, target);
  d.carried = v.carried;
  d.installed = v.installed;
  if (!v.older) return d;
  setup.os.progress.HideProgress();
  d.asked = true;
  const int answer = setup.os.boxes.Show(OlderVersionQuestion(setup, target, v.carried, v.installed));
  d.action = answer == kIdYes ? Replacement::Replace : Replacement::Keep;
  return d;
}

}  // namespace sylv
