// Language modules and payload for the system tests: the texts that names,
// descriptions and the report take, in English and Russian.
#pragma once

#include <string>

#include "install/Payload.h"
#include "install/PayloadDigests.h"
#include "tests/fakes/Fakes.h"

namespace sylv::systemtest {

inline constexpr const char* kEnglishDescription = "Nature sounds on your desktop\r\nforest, brook, birds";
inline constexpr const char* kRussianDescription = "Звуки природы на Вашем компьютере\r\nлес, ручей, птицы";

inline std::string Module(const std::string& code, const std::string& name,
                          const std::string& description, const std::string& uninstall,
                          const std::string& done) {
  return "Language module\r\n\r\n[LangVer]\r\n2700\r\n\r\n[LangCode]\r\n" + code +
         "\r\n\r\n[ProgName]\r\n" + name + "\r\n\r\n[ProgDescr0]\r\n" + description +
         "\r\n\r\n[Uninstall]\r\n" + uninstall + "\r\n\r\n[InstallDone]\r\n" + done + "\r\n";
}

inline std::string EnglishModule() {
  return Module("1033", "Sylv", kEnglishDescription, "Uninstall the program",
                "The %1 is now installed.");
}

inline std::string RussianModule() {
  return Module("1049", "Сильв", kRussianDescription, "Удаление программы",
                "На Ваш компьютер установлена программа \"%1\".");
}

// english.lng and russian.lng in `destFolder` + "language\".
inline void AddLanguageModules(fakes::FakeMachine& m, const std::string& destFolder) {
  m.files.AddFile(destFolder + "language\\english.lng", EnglishModule());
  m.files.AddFile(destFolder + "language\\russian.lng", RussianModule());
}

// The table of digests the build puts into the setup, made from the
// catalogue's resources as they are now (call again after changing one).
inline void AddDigestTable(fakes::FakeMachine& m) {
  std::string table;
  for (const PayloadFile& f : kPayloadCatalogue) {
    ResourceBytes bytes;
    if (m.resources.Find(f.type, f.resource, bytes).ok())
      table += std::string(f.resource) + " " + f.type + " " + HexDigest(Sha256(bytes.data, bytes.size)) + "\n";
  }
  m.resources.Add(kDigestResourceType, kDigestResourceName, table);
}

// An intact setup none of whose language files can be written into
// `languageFolder` (lower case): the modules already there stay.
inline void FailLanguageListWrites(fakes::FakeMachine& m, const std::string& languageFolder) {
  for (const PayloadFile& f : kPayloadCatalogue) {
    const std::string target = std::string(f.target);
    if (target.rfind("language\\", 0) != 0) continue;
    const std::string name = target.substr(9);
    std::string lower;
    for (char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    m.files.failWrite.insert(languageFolder + lower);
    m.files.failWrite.insert(languageFolder + lower + "0");
  }
}

// Every file of the catalogue as a small resource; the other language
// modules are valid ones of their own locales.
inline void AddPayload(fakes::FakeMachine& m) {
  const std::pair<const char*, const char*> codes[] = {
      {"POLISH", "1045"}, {"UKRAINIAN", "1058"}, {"ITALIAN", "1040"},
      {"GERMAN", "1031"}, {"BELARUSSIAN", "1059"}, {"BULGARIAN", "1026"}};
  for (const PayloadFile& f : kPayloadCatalogue) {
    const std::string resource = f.resource;
    std::string bytes = std::string("payload of ") + f.entry;
    if (resource == "ENGLISH") bytes = EnglishModule();
    if (resource == "RUSSIAN") bytes = RussianModule();
    for (const auto& [name, code] : codes)
      if (resource == name) bytes = Module(code, "Sylv", "Nature sounds", "Uninstall", "Done: %1");
    m.resources.Add(f.type, f.resource, bytes);
  }
  AddDigestTable(m);
}

}  // namespace sylv::systemtest
