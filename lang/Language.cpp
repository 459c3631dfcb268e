#include "lang/Language.h"

namespace sylv {

bool LoadLanguageModules(Setup& setup) {
  setup.st.Lang.CurrentModule = 0;
  return true;
}
void SelectLanguageModule(Setup&, int) {}
std::string LangText(Setup&, const std::string&) { return std::string(); }
std::string LangLines(Setup&, const std::string&, bool) { return std::string(); }
std::string LangFormat(Setup&, const std::string&, const std::vector<std::string>&) { return std::string(); }
std::string LangLinesFormat(Setup&, const std::string&, const std::vector<std::string>&, bool) {
  return std::string();
}
std::string FallbackText(Setup&, const std::string&) { return std::string(); }
std::string FallbackLines(Setup&, const std::string&, bool) { return std::string(); }
void ReportLanguageFileError(Setup&, const std::string&) {}
void CloseCurrentModule(Setup&) {}

}  // namespace sylv
