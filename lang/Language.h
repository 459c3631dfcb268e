// Language modules: choosing the module for the user's locale and looking up
// its texts, with fallback and insertions.
#pragma once

#include <string>
#include <vector>

#include "state/SetupState.h"

namespace sylv {

// Finds the modules in DestFolder + "language\", checks them and selects the
// one for the user's locale. False after its own error box.
bool LoadLanguageModules(Setup& setup);
// Makes module `index` of ModuleFiles the current module and takes its program
// name and language id. False, after the faulty-module box, when the first
// [LangCode] line is no valid number.
bool SelectLanguageModule(Setup& setup, int index);

// True once a module has been selected.
inline bool LanguageLoaded(const Setup& setup) { return setup.st.Lang.CurrentModule >= 0; }

std::string LangText(Setup& setup, const std::string& key);
std::string LangLines(Setup& setup, const std::string& key, bool skipFirst = false);
std::string LangFormat(Setup& setup, const std::string& key, const std::vector<std::string>& args);
std::string LangLinesFormat(Setup& setup, const std::string& key,
                            const std::vector<std::string>& args, bool skipFirst = false);
std::string FallbackText(Setup& setup, const std::string& key);
std::string FallbackLines(Setup& setup, const std::string& key, bool skipFirst = false);
void ReportLanguageFileError(Setup& setup, const std::string& fileName);

}  // namespace sylv
