#include "install/Payload.h"

namespace sylv {

namespace {
constexpr VersionSource kLang = VersionSource::LangVer;
constexpr VersionSource kExe = VersionSource::FileVersion;
constexpr VersionSource kBank = VersionSource::VersionByte;
}  // namespace

const PayloadFile kPayloadCatalogue[kPayloadFileCount] = {
    {"codes.lng", "LNG", "CODES", 4767, "language\\!codes.lng", VersionSource::None, ""},
    {"polish.lng", "LNG", "POLISH", 12903, "language\\polish.lng", kLang, "2511"},
    {"ukrainian.lng", "LNG", "UKRAINIAN", 19615, "language\\ukrainian.lng", kLang, "2601"},
    {"english.lng", "LNG", "ENGLISH", 20148, "language\\english.lng", kLang, "2700"},
    {"italian.lng", "LNG", "ITALIAN", 18739, "language\\italian.lng", kLang, "2601"},
    {"german.lng", "LNG", "GERMAN", 22962, "language\\german.lng", kLang, "2700"},
    {"russian.lng", "LNG", "RUSSIAN", 21408, "language\\russian.lng", kLang, "2700"},
    {"belarussian.lng", "LNG", "BELARUSSIAN", 19416, "language\\belarussian.lng", kLang, "2601"},
    {"bulgarian.lng", "LNG", "BULGARIAN", 20334, "language\\bulgarian.lng", kLang, "2601"},
    {"uninstall.exe", "EXE", "UNINSTALL", 45568, "uninstall.exe", kExe, ""},
    {"soundon.exe", "EXE", "SOUNDON", 20992, "soundon.exe", kExe, ""},
    {"sysrvc.exe", "EXE", "SYSRVC", 12288, "sysrvc.exe", kExe, ""},
    {"sylv.exe", "EXE", "SYLV", 494592, "sylv.exe", kExe, "2.6.9.1"},
    {"syac.3bs", "3BS", "SYAC", 1968574, "syac.3bs", kBank, "7"},
    {"sycu.3bs", "3BS", "SYCU", 955382, "sycu.3bs", kBank, "0"},
    {"syda.3bs", "3BS", "SYDA", 458767, "syda.3bs", kBank, "0"},
    {"sydb.3bs", "3BS", "SYDB", 4338603, "sydb.3bs", kBank, "7"},
    {"sydc.3bs", "3BS", "SYDC", 457070, "sydc.3bs", kBank, "0"},
    {"sydf.3bs", "3BS", "SYDF", 534764, "sydf.3bs", kBank, "0"},
    {"syef.3bs", "3BS", "SYEF", 453874, "syef.3bs", kBank, "0"},
    {"syes.3bs", "3BS", "SYES", 406060, "syes.3bs", kBank, "0"},
    {"syfw.3bs", "3BS", "SYFW", 2146760, "syfw.3bs", kBank, "0"},
    {"symd.3bs", "3BS", "SYMD", 4012810, "symd.3bs", kBank, "0"},
    {"symn.3bs", "3BS", "SYMN", 15314687, "symn.3bs", kBank, "0"},
    {"syna.3bs", "3BS", "SYNA", 4073393, "syna.3bs", kBank, "0"},
    {"synb.3bs", "3BS", "SYNB", 2979109, "synb.3bs", kBank, "23"},
    {"synw.3bs", "3BS", "SYNW", 1125599, "synw.3bs", kBank, "0"},
    {"sylv.3bs", "3BS", "SYLV", 1708203, "sylv.3bs", kBank, "1"},
    {"syrs.3bs", "3BS", "SYRS", 2680460, "syrs.3bs", kBank, "4"},
};

const PayloadFile* FindPayloadFile(const std::string& entry) {
  for (const PayloadFile& file : kPayloadCatalogue)
    if (entry == file.entry) return &file;
  return nullptr;
}

bool IsVersionedType(const std::string& type) {
  return type == "exe" || type == "pak" || type == "3bs" || type == "lng" || type == "cok";
}

size_t CountEntries(const std::string& list) {
  size_t n = 0;
  for (char c : list) n += c == ';';
  return n;
}

std::string FileNamePart(const std::string& path) {
  const size_t cut = path.find_last_of("\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string EntryResourceName(const std::string& entry) {
  const std::string name = FileNamePart(entry);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string EntryResourceType(const std::string& entry) {
  const std::string name = FileNamePart(entry);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string LanguageFolder(const std::string& destFolder) { return destFolder + "language\\"; }

std::string EntryTargetPath(const std::string& destFolder, const std::string& entry) {
  if (EntryResourceType(entry) == "lng") {
    std::string path = LanguageFolder(destFolder) + entry;
    // The code list is kept apart from the modules by a "!" in its file name;
    // only the name is looked at, never the folders above it.
    const size_t nameStart = path.size() - FileNamePart(path).size();
    const size_t codes = path.find("codes", nameStart);
    if (codes != std::string::npos) path.insert(codes, "!");
    return path;
  }
  if (entry.find('\\') == std::string::npos) return destFolder + entry;
  return entry;
}

std::string StagingPath(const std::string& target) { return target + "0"; }

}  // namespace sylv
