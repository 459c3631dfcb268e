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
  while (reader.Next(line)) last.swap(line);
  return last;
}

// ---- version texts

// Takes the next dot-separated component off `rest`; a missing or empty one
// counts as 0. False when the component is no number.
bool NextComponent(std::string& rest, bool last, int32_t& value) {
  std::string part;
  const size_t dot = last ? std::string::npos : rest.find('.');
  if (dot == std::string::npos) {
    part.swap(rest);
  } else {
    part = rest.substr(0, dot);
    rest.erase(0, dot + 1);
  }
  value = 0;
  return part.empty() || ParseLangNumber(part, value);
}

}  // namespace

std::string GetFileVersionText(Setup& setup, const std::string& path) {
  return setup.os.files.FileVersionText(path);
}

int32_t GetHeaderVersion(Setup& setup, const std::string& path, uint64_t offset, int width) {
  if (width < 1 || width > 2 || !setup.os.files.FileExists(path)) return 0;
  std::string bytes;
  if (!setup.os.files.ReadPart(path, offset, static_cast<size_t>(width), bytes) ||
      bytes.size() != static_cast<size_t>(width))
    return 0;
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return static_cast<int32_t>(value);
}

int32_t GetLanguageModuleVersion(Setup& setup, const std::string& path) {
  if (!setup.os.files.FileExists(path)) return 0;
  std::string data;
  int32_t version = 0;
  if (!setup.os.files.ReadFile(path, data) || !ParseLangNumber(LangVerLine(data), version)) {
    ReportLanguageFileError(setup, path);
    return 0;
  }
  return version;
}

bool IsOlderVersion(const std::string& carried, const std::string& installed) {
  std::string c = carried, e = installed;
  // Four components at most; the installed text is looked at first in each
  // round, and a component that is no number decides at once.
  for (int round = 0; round < 4; ++round) {
    const bool last = round == 3;
    int32_t ev, cv;
    if (!NextComponent(e, last, ev)) return false;
    if (!NextComponent(c, last, cv)) return true;
    if (ev != cv) return ev > cv;
  }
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
  box.flags = kQuestionBoxFlags;
  if (LanguageLoaded(setup)) {
    box.text = LangLinesFormat(setup, "olderfilever", {target}) + "\r\n" + carried + "<" + installed;
    box.caption = LangText(setup, "soundquest");
    box.withLanguage = true;
    box.languageId = static_cast<uint16_t>(setup.st.Lang.ModuleLangId & 0xFFFF);
  } else if (setup.st.RussianUi) {
    box.text = "Устанавливаемый файл " + target + "\r\n" +
               "более старой версии, чем уже установленный.\r\n\r\n" +
               "Действительно ли Вы хотите заменить уже имеющийся\r\n" + "файл версии " +
               installed + " на более старый версии " + carried + "?";
    box.caption = "Резонный вопрос";
    box.withLanguage = true;
    box.languageId = kRussianLanguageId;
    box.code = TextCode::Cp1251;
  } else {
    box.text = target + " file installing is of older version\r\n" +
               "than the same already installed.\r\n\r\n" +
               "Do you really want to replace existing\r\n" + "new file version " + installed +
               " with an older file version " + carried + "?";
    box.caption = "Sound question";
  }
  return box;
}

ReplacementDecision DecideReplacement(Setup& setup, const std::string& type,
                                      const std::string& staging, const std::string& target) {
  ReplacementDecision d;
  const VersionComparison v = CompareVersions(setup, type, staging, target);
  if (!v.older) return d;
  setup.os.progress.HideProgress();
  d.asked = true;
  const int answer = setup.os.boxes.Show(OlderVersionQuestion(setup, target, v.carried, v.installed));
  d.action = answer == kIdYes ? Replacement::Replace : Replacement::Keep;
  return d;
}

}  // namespace sylv
