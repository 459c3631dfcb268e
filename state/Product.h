// The product's identity and the constant install lists.
#pragma once

#include "state/PayloadCatalogue.h"

namespace sylv {

inline constexpr const char* kProgVersion = "2.6.9a.119";
inline constexpr const char* kProductName = "Sylv";
inline constexpr const char* kRussianProgName = "Сильв";

// Publisher and web site, for the uninstall entry.
inline constexpr const char* kPublisherLatin = "Orvel Software";
inline constexpr const char* kPublisherCyrillic = "Орвел Софт";
inline constexpr const char* kWebAddress = "https://www.orvel.example";

// The install lists, from the payload catalogue (resources/payload/catalogue.txt).
inline constexpr const char* kLangFileList = SYLV_LANG_FILE_LIST;
inline constexpr const char* kMainFileList = SYLV_MAIN_FILE_LIST;

// The installed program, as the setup sees it.
inline constexpr const char* kInstanceMappingName = "sylv_memfile";
inline constexpr unsigned kInstanceMappingSize = 64;
inline constexpr const char* kMainWindowClass = "TSylvMainForm";
inline constexpr unsigned kQuitWaitMs = 512;

}  // namespace sylv
