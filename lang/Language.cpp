#include "lang/Language.h"

#include "lang/ModuleText.h"
#include "platform/Text.h"
#include "state/Product.h"

namespace sylv {

namespace {

// The fallback modules' file names: the product's (state/Product.h).
const char* const kRussianModuleName = kRussianModuleFile;
const char* const kEnglishModuleName = kEnglishModuleFile;

bool ValidIndex(const LangState& lang, int index) {
  return index >= 0 && static_cast<size_t>(index) < lang.ModuleFiles.size();
}

int FallbackIndex(const Setup& setup) {
  const LangState& lang = setup.st.Lang;
  return setup.st.RussianUi ? lang.RussianModule : lang.EnglishModule;
}

// Reads a module file whole, as it is on disk now, and finds the key in it.
// A read failure is reported naming `fileName`; the value then holds what was
// read before the failure. False on a read failure. While the folder is
// scanned, a module read whole is kept until the next module is read (a
// failed read is never kept: each lookup tries again and reports again).
// The current module (`current`) is opened again, and stays open, writing by
// others denied, until the next lookup (LangState::CurrentFile); the handle
// before is let go only once the new one is open, so that no moment is left
// in which another can replace or remove the module.
bool ReadModuleValue(Setup& setup, const std::string& path, const std::string& fileName,
                     const char* key, ModuleValue& value, bool current = false) {
  LangState& lang = setup.st.Lang;
  if (lang.Scanning && !lang.ScanPath.empty() && lang.ScanPath == path) {
    value = FindModuleValue(lang.ScanBytes, key);
    return true;
  }
  std::string bytes;
  bool ok;
  if (current) {
    std::unique_ptr<IOpenFile> held;
    ok = setup.os.files.ReadFileHeld(path, bytes, kMaxModuleBytes, held).ok();
    lang.CurrentFile = std::move(held);
  } else {
    ok = setup.os.files.ReadFile(path, bytes, kMaxModuleBytes).ok();
  }
  value = FindModuleValue(bytes, key);
  if (!ok) {
    ReportLanguageFileError(setup, fileName);
  } else if (lang.Scanning) {
    lang.ScanPath = path;
    lang.ScanBytes = std::move(bytes);
  }
  return ok;
}

// Marks the scan of the language folder for its lifetime; what the scan kept
// is dropped at its end, however it ends.
class ScanScope {
 public:
  explicit ScanScope(LangState& lang) : lang_(lang) { lang_.Scanning = true; }
  ~ScanScope() {
    lang_.Scanning = false;
    lang_.ScanPath.clear();
    lang_.ScanBytes.clear();
    lang_.ScanBytes.shrink_to_fit();
  }
  ScanScope(const ScanScope&) = delete;
  ScanScope& operator=(const ScanScope&) = delete;

 private:
  LangState& lang_;
};

bool ReadCurrentValue(Setup& setup, const char* key, ModuleValue& value) {
  const LangState& lang = setup.st.Lang;
  return ReadModuleValue(setup, lang.CurrentModulePath, lang.ModuleFiles[lang.CurrentModule], key,
                         value, true);
}

void ReadFallbackValue(Setup& setup, const char* key, ModuleValue& value) {
  const LangState& lang = setup.st.Lang;
  const int index = FallbackIndex(setup);
  if (!ValidIndex(lang, index)) return;
  const std::string& name = lang.ModuleFiles[index];
  ReadModuleValue(setup, lang.ModuleFolder + name, name, key, value);
}

void ShowFaultyModuleBox(Setup& setup, const std::string& fileName) {
  ShowErrorBox(setup, texts::kFaultyModule, {fileName});
}

void ShowMissingModuleBox(Setup& setup, const std::string& fileName) {
  ShowErrorBox(setup, texts::kMissingModule, {fileName});
}

// Converts every line of a [LangCode] value; notes the module when one of
// them is the user's locale. False when a line is no valid number.
bool MatchLocale(Setup& setup, const std::string& codes, int index) {
  if (codes.empty()) return true;
  size_t from = 0;
  for (;;) {
    const size_t end = codes.find("\r\n", from);
    int32_t code = 0;
    if (!ParseLangNumber(std::string_view(codes).substr(from, end - from), code)) return false;
    if (static_cast<uint32_t>(code) == setup.st.UserLcid) setup.st.Lang.LocaleModule = index;
    if (end == std::string::npos) return true;
    from = end + 2;
  }
}

// The module named by the stored "LangFile" choice, or -1.
int StoredChoice(Setup& setup) {
  IRegistry& registry = setup.SharedRegistry();
  const LangState& lang = setup.st.Lang;
  RegistryKeyScope key(registry);
  int chosen = -1;
  if (!OpenSettingsKey(setup) || !registry.ValueExists("LangFile")) return chosen;
  std::string stored;
  // A stored choice that is not text chooses nothing.
  const Status read = registry.ReadString("LangFile", stored);
  if (!read) {
    setup.log.Write("failed", {"\"LangFile\" of the settings key (", Describe(read), ")"});
    return chosen;
  }
  if (stored != lang.ModuleFiles[lang.CurrentModule]) {
    for (size_t i = 0; i < lang.ModuleFiles.size() && chosen < 0; ++i)
      if (lang.ModuleFiles[i] == stored) chosen = static_cast<int>(i);
  }
  return chosen;
}

}  // namespace

bool IsModuleFileEntry(const DirEntry& entry) {
  const std::string& name = entry.name;
  return !entry.directory && entry.size <= kMaxModuleBytes && name.size() > 4 &&
         LowerAscii(name.substr(name.size() - 4)) == ".lng";
}

bool LoadLanguageModules(Setup& setup) {
  LangState& lang = setup.st.Lang;
  lang.ModuleFiles.clear();
  lang.RussianModule = lang.EnglishModule = lang.LocaleModule = lang.CurrentModule = -1;
  lang.CurrentModulePath.clear();
  lang.ModuleFolder = LanguageFolder(setup.st.DestFolder);
  const ScanScope scan(lang);

  // A fallback module too large to be read is there but cannot serve: it is
  // reported as faulty, not as missing.
  std::string oversized;
  // A language folder that cannot be read offers no module, as one that is
  // not there; its failure is logged.
  std::vector<DirEntry> entries;
  if (const Status listed = setup.os.files.ListDir(lang.ModuleFolder + "*.lng", entries);
      !listed && !IsNotThere(listed))
    setup.log.Failed(lang.ModuleFolder, listed);
  for (const DirEntry& entry : entries) {
    if (!IsModuleFileEntry(entry)) {
      const std::string lower = LowerAscii(entry.name);
      if (!entry.directory && entry.size > kMaxModuleBytes && oversized.empty() &&
          (lower == kRussianModuleName || lower == kEnglishModuleName))
        oversized = entry.name;
      continue;
    }
    const std::string& name = entry.name;
    if (name.find('!') != std::string::npos) continue;
    lang.ModuleFiles.push_back(name);
    const int index = static_cast<int>(lang.ModuleFiles.size()) - 1;
    const std::string lower = LowerAscii(name);
    if (lower == kRussianModuleName)
      lang.RussianModule = index;
    else if (lower == kEnglishModuleName)
      lang.EnglishModule = index;
  }

  if (!oversized.empty()) {
    ShowFaultyModuleBox(setup, oversized);
    return false;
  }
  if (setup.st.RussianUi && lang.RussianModule < 0) {
    ShowMissingModuleBox(setup, kRussianModuleName);
    return false;
  }
  if (lang.EnglishModule < 0) {
    ShowMissingModuleBox(setup, kEnglishModuleName);
    return false;
  }

  for (int i = 0; ValidIndex(lang, i); ++i) {
    if (!SelectLanguageModule(setup, i)) return false;
    int32_t version = 0;
    if (!ParseLangNumber(LangText(setup, "langver"), version) ||
        !MatchLocale(setup, LangLines(setup, "langcode", false), i)) {
      ShowFaultyModuleBox(setup, lang.ModuleFiles[i]);
      return false;
    }
  }

  const int byLocale = lang.LocaleModule >= 0 ? lang.LocaleModule : FallbackIndex(setup);
  if (!SelectLanguageModule(setup, byLocale)) return false;

  const int stored = StoredChoice(setup);
  if (stored >= 0 && !SelectLanguageModule(setup, stored)) return false;
  return true;
}

bool SelectLanguageModule(Setup& setup, int index) {
  LangState& lang = setup.st.Lang;
  if (!ValidIndex(lang, index)) return false;
  lang.CurrentModule = index;
  lang.CurrentModulePath = lang.ModuleFolder + lang.ModuleFiles[index];
  setup.st.LocalProgName = LangText(setup, "progname");
  int32_t languageId = 0;
  if (!ParseLangNumber(LangText(setup, "langcode"), languageId)) {
    ShowFaultyModuleBox(setup, lang.ModuleFiles[index]);
    return false;
  }
  lang.ModuleLangId = languageId;
  return true;
}

bool LanguageModulesPresent(Setup& setup) {
  const LangState& lang = setup.st.Lang;
  if (!LanguageLoaded(setup) || !ValidIndex(lang, lang.CurrentModule)) return false;
  std::string bytes;
  if (!setup.os.files.ReadFile(lang.CurrentModulePath, bytes, kMaxModuleBytes)) return false;
  const int fallback = FallbackIndex(setup);
  return !ValidIndex(lang, fallback) ||
         setup.os.files.ReadFile(lang.ModuleFolder + lang.ModuleFiles[fallback], bytes, kMaxModuleBytes).ok();
}

std::string LangText(Setup& setup, const char* key) {
  if (!LanguageLoaded(setup) || !ValidIndex(setup.st.Lang, setup.st.Lang.CurrentModule))
    return std::string();
  ModuleValue value;
  if (ReadCurrentValue(setup, key, value) && !value.HasValue()) return FallbackText(setup, key);
  return value.first;
}

std::string LangLines(Setup& setup, const char* key, bool skipFirst) {
  if (!LanguageLoaded(setup) || !ValidIndex(setup.st.Lang, setup.st.Lang.CurrentModule))
    return std::string();
  ModuleValue value;
  if (ReadCurrentValue(setup, key, value) && !value.HasValue())
    return FallbackLines(setup, key, skipFirst);
  return ValueText(value, skipFirst);
}

std::string LangFormat(Setup& setup, const char* key, const std::vector<std::string>& args) {
  return ApplyInsertions(LangText(setup, key), args);
}

std::string LangLinesFormat(Setup& setup, const char* key,
                            const std::vector<std::string>& args, bool skipFirst) {
  return ApplyInsertions(LangLines(setup, key, skipFirst), args);
}

std::string FallbackText(Setup& setup, const char* key) {
  ModuleValue value;
  ReadFallbackValue(setup, key, value);
  return value.first;
}

std::string FallbackLines(Setup& setup, const char* key, bool skipFirst) {
  ModuleValue value;
  ReadFallbackValue(setup, key, value);
  return ValueText(value, skipFirst);
}

void ReportLanguageFileError(Setup& setup, const std::string& fileName) {
  ShowErrorBox(setup, texts::kModuleNotHandled, {fileName});
}

}  // namespace sylv
