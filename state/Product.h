// The product's identity and the constant install lists.
#pragma once

namespace sylv {

inline constexpr const char* kProgVersion = "2.6.9a.119";
inline constexpr const char* kProductName = "Sylv";
inline constexpr const char* kRussianProgName = "Сильв";

// Publisher and web site, for the uninstall entry.
inline constexpr const char* kPublisherLatin = "Orvel Software";
inline constexpr const char* kPublisherCyrillic = "Орвел Софт";
inline constexpr const char* kWebAddress = "https://www.orvel.example";

inline constexpr const char* kLangFileList =
    "codes.lng;polish.lng;ukrainian.lng;english.lng;italian.lng;german.lng;russian.lng;"
    "belarussian.lng;bulgarian.lng;";

inline constexpr const char* kMainFileList =
    "uninstall.exe;soundon.exe;sysrvc.exe;sylv.exe;syac.3bs;sycu.3bs;syda.3bs;sydb.3bs;sydc.3bs;"
    "sydf.3bs;syef.3bs;syes.3bs;syfw.3bs;symd.3bs;symn.3bs;syna.3bs;synb.3bs;synw.3bs;sylv.3bs;"
    "syrs.3bs;";

// The installed program, as the setup sees it.
inline constexpr const char* kInstanceMappingName = "sylv_memfile";
inline constexpr unsigned kInstanceMappingSize = 64;
inline constexpr const char* kMainWindowClass = "TSylvMainForm";
inline constexpr unsigned kQuitWaitMs = 512;

}  // namespace sylv
