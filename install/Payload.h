// The payload the setup carries: the catalogue of files, the install-list
// form, and how an entry of a list becomes a resource and a target path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "state/PayloadCatalogue.h"

namespace sylv {

// Where the version of an installed copy of a payload file is read from.
enum class VersionSource {
  None,         // never tested (the language code list)
  LangVer,      // the module's [LangVer] number
  FileVersion,  // the executable's "FileVersion" text
  VersionByte,  // the sound bank's byte at offset 6
};

struct PayloadFile {
  const char* entry;     // as written in the install lists
  const char* type;      // resource type
  const char* resource;  // resource name
  uint32_t bytes;        // size of the file as originally shipped (not a limit)
  const char* target;    // relative to DestFolder
  VersionSource source;
  const char* carried;   // the carried version as the question shows it; "" when none
};

// The catalogue, made from resources/payload/catalogue.txt.
inline constexpr size_t kPayloadFileCount = SYLV_PAYLOAD_FILE_COUNT;
extern const PayloadFile kPayloadCatalogue[kPayloadFileCount];

// The catalogue's row for a list entry; nullptr when there is none.
const PayloadFile* FindPayloadFile(const std::string& entry);

// The types whose existing files go through the version policy.
bool IsVersionedType(const std::string& type);

// Install lists: entries each ended by ";".
size_t CountEntries(const std::string& list);

// The file-name part of a path: what follows the last "\" or ":".
std::string FileNamePart(const std::string& path);
// The entry's file-name part without its last extension ("sylv.exe": "sylv").
std::string EntryResourceName(const std::string& entry);
// The entry's last extension without its dot, as written ("exe").
std::string EntryResourceType(const std::string& entry);
// The staging copy written beside an existing target.
std::string StagingPath(const std::string& target);

}  // namespace sylv
