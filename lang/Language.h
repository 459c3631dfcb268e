// Language modules: choosing the module for the user's locale and looking up
// its texts, with fallback and insertions.
#pragma once

#include <string>
#include <vector>

#include "state/SetupState.h"

namespace sylv {

// The largest language module the setup lists or reads: the shipped ones are
// 13 to 23 KB; anything larger is skipped, never read whole.
inline constexpr size_t kMaxModuleBytes = 1024 * 1024;

// True for a folder entry that is a language module: a file, not a folder,
// whose long name ends in ".lng" (A-Z without case; a pattern also matches a
// short name, so "english.lng0" is no module), of at most kMaxModuleBytes.
bool IsModuleFileEntry(const DirEntry& entry);

// Finds the modules in DestFolder + "language\", checks them and selects the
// one for the user's locale. False after its own error box.
bool LoadLanguageModules(Setup& setup);
// Makes module `index` of ModuleFiles the current module and takes its program
// name and language id. False, after the faulty-module box, when the first
// [LangCode] line is no valid number.
bool SelectLanguageModule(Setup& setup, int index);

// True once a module has been selected.
inline bool LanguageLoaded(const Setup& setup) { return setup.st.Lang.CurrentModule >= 0; }

// True while the modules the lookups read, the current one and its fallback,
// can still be read from their folder. Lookups read them anew each time, so a
// module removed since the choice (another program's removal while the
// wizard was open) would make every text empty, each lookup with its own box.
// Shows nothing.
bool LanguageModulesPresent(Setup& setup);

std::string LangText(Setup& setup, const char* key);
std::string LangLines(Setup& setup, const char* key, bool skipFirst = false);
std::string LangFormat(Setup& setup, const char* key, const std::vector<std::string>& args);
std::string LangLinesFormat(Setup& setup, const char* key,
                            const std::vector<std::string>& args, bool skipFirst = false);
std::string FallbackText(Setup& setup, const char* key);
std::string FallbackLines(Setup& setup, const char* key, bool skipFirst = false);
void ReportLanguageFileError(Setup& setup, const std::string& fileName);

}  // namespace sylv
