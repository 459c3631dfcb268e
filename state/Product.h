// The product's identity: its names, its maker, its registry keys, the
// installed program as the programs see it. One home for both programs, the
// tools and the tests (the install lists: state/InstallLists.h).
#pragma once

namespace sylv {

inline constexpr const char* kProgVersion = "2.6.9a.119";
inline constexpr const char* kProductName = "Sylv";
inline constexpr const char* kRussianProgName = "Сильв";

// Publisher and web site, for the uninstall entry.
inline constexpr const char* kPublisherLatin = "Orvel Software";
inline constexpr const char* kPublisherCyrillic = "Орвел Софт";
inline constexpr const char* kWebAddress = "https://www.orvel.example";

// The registry keys of the product and of the system, relative to their root
// (no leading "\\").
inline constexpr const char* kSystemKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\";
// The shell's folders of a user (HKCU) and of all users (HKLM).
inline constexpr const char* kShellFoldersKeyPath =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// Where the uninstall entries are (HKLM); the product's entry is this and the
// product's name.
inline constexpr const char* kUninstallKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// The maker's key; the settings key is this and the product's name, under
// HKEY_USERS behind kDefaultUserPrefix (installing for every user) or under
// HKEY_CURRENT_USER.
inline constexpr const char* kMakerKeyPath = "Software\\Orvel\\";
inline constexpr const char* kDefaultUserPrefix = ".DEFAULT\\";

// The uninstaller's file name in the product folder (the payload's
// uninstall.exe; the uninstall entry's "UninstallString" names it).
inline constexpr const char* kUninstallerFile = "uninstall.exe";

// The language modules the lookups fall back on, in the language folder
// (install/ProductLayout.h), written in lower case.
inline constexpr const char* kEnglishModuleFile = "english.lng";
inline constexpr const char* kRussianModuleFile = "russian.lng";

// The installed program, as the setup sees it.
inline constexpr const char* kInstanceMappingName = "sylv_memfile";
inline constexpr unsigned kInstanceMappingSize = 64;
inline constexpr const char* kMainWindowClass = "TSylvMainForm";
inline constexpr unsigned kQuitWaitMs = 512;

// The maintainer's trace (platform/Trace.h): the setup's lines begin with its
// name, and the environment variable names the file they are appended to.
inline constexpr const char* kSetupTraceName = "sylvsetup";
inline constexpr const char* kTraceVariable = "SYLV_TRACE";

// The windows of a run by which a second setup or uninstaller brings the one
// that holds the run to the front, in that order: the wizard, the progress
// window (after them, a message box of the holder's).
inline constexpr const char* kWizardWindowClass = "TSetupForm";
inline constexpr const char* kProgressWindowClass = "PlainWindow";

}  // namespace sylv
