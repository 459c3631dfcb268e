// The exit codes of the setup and the uninstaller. Deployment tools and
// administrators' scripts read them: a number, once given a meaning, keeps it.
// The README's section for administrators lists them; keep both in step.
#pragma once

namespace sylv {

enum ExitCode : int {
  kExitSuccess = 0,          // installed (removed) completely
  kExitCancelled = 1,        // the user closed the wizard or answered No
  kExitNoRights = 2,         // the user may not install for all users
  kExitBadCommandLine = 3,   // an unknown or malformed switch; the log file cannot be created
  kExitIncomplete = 4,       // files could not be written (or removed); the log names them
  kExitAlreadyRunning = 5,   // another setup (uninstaller) runs already
  kExitFaultyLanguage = 6,   // a language module is missing or faulty
  kExitFolderRefused = 7,    // the folder is refused by the folder rules or cannot be created
  kExitSystemUnreadable = 8, // the system's folders cannot be read from the registry
  kExitDamagedSetup = 9      // a file the setup carries does not match its digest: the setup file is damaged
};

// A few words for the log: "success", "cancelled", ... (the words in place,
// indexed by the code: a table of pointers to them, what a switch becomes,
// costs the program a relocation each).
inline const char* ExitCodeMeaning(int code) {
  static constexpr char kMeanings[][26] = {
      "success",                  // kExitSuccess
      "cancelled",                // kExitCancelled
      "no installation rights",   // kExitNoRights
      "bad command line",         // kExitBadCommandLine
      "incomplete",               // kExitIncomplete
      "another setup is running", // kExitAlreadyRunning
      "faulty language module",   // kExitFaultyLanguage
      "folder refused",           // kExitFolderRefused
      "system folders unreadable",// kExitSystemUnreadable
      "damaged setup file",       // kExitDamagedSetup
  };
  static_assert(sizeof kMeanings / sizeof kMeanings[0] == kExitDamagedSetup + 1, "a meaning for every code");
  return code >= kExitSuccess && code <= kExitDamagedSetup ? kMeanings[code] : "unknown";
}

}  // namespace sylv
