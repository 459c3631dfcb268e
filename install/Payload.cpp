/*
 * Finds catalogue rows by list entry, names the versioned resource types, and splits list entries
 * and paths into the file name, resource name and type.
 */
#include "install/Payload.h"


namespace sylv {

const PayloadFile kPayloadCatalogue[kPayloadFileCount] = {SYLV_PAYLOAD_ROWS};

// Linear search comparing whole entries with exact, case-sensitive equality; the first matching
// row wins.
const PayloadFile* FindPayloadFile(const std::string& entry) {
  for (const PayloadFile& file : kPayloadCatalogue)
    if (entry == file.entry) return &file;
  return nullptr;
}

bool IsVersionedType(const std::string& type) {
  return type == "exe" || type == "pak" || type == "3bs" || type == "lng" || type == "cok";
}

// Counts ";" only, so "a.exe;b.lng" gives 1 because the last entry has no ending ";".
size_t CountEntries(const std::string& list) {
  size_t n = 0;
  for (char c : list) n += c == ';';
  return n;
}

// "/" is not a separator here: "C:dir/a.exe" gives "dir/a.exe".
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

// Appends "0" to the whole path, so "sylv.exe" is staged as "sylv.exe0" in the same folder.
std::string StagingPath(const std::string& target) { return target + "0"; }

}  // namespace sylv
