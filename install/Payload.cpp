#include "install/Payload.h"

#include "state/SetupState.h"

namespace sylv {

const PayloadFile kPayloadCatalogue[kPayloadFileCount] = {SYLV_PAYLOAD_ROWS};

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
