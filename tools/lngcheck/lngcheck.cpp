// lngcheck: checks language modules the way the setup reads them.
//
//   lngcheck check [--entries N] [--setup-keys] FILE...
//   lngcheck missing FILE
//   lngcheck text FILE KEY [ARG...]
//   lngcheck lines FILE KEY [--skip-first] [ARG...]
//   lngcheck select FOLDER LCID [--russian-ui]
//
// Exit status: 0 fine, 1 a module is faulty or fails a check (or cannot be
// read), 2 bad usage, 3 (text, lines) the key has no value in that file.
// Module texts are printed as the bytes of the file.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "lang/Language.h"
#include "lang/ModuleText.h"
#include "platform/Inert.h"
#include "state/Product.h"
#include "state/SetupState.h"

namespace sylv {
namespace {

// These are the exit statuses returned by the command functions and passed out of main; kNoValue
// comes only from Value.
constexpr int kOk = 0;
constexpr int kFaulty = 1;
constexpr int kUsage = 2;
constexpr int kNoValue = 3;

const char* const kUsageText =
    "usage:\n"
    "  lngcheck check [--entries N] [--setup-keys] FILE...\n"
    "      validate modules as the setup's loader does ([LangVer] and every [LangCode]\n"
    "      line a valid number) and print each module's entry count;\n"
    "      --entries N: fail unless a module has exactly N entries;\n"
    "      --setup-keys: fail when a key the setup reads is missing or empty\n"
    "  lngcheck missing FILE\n"
    "      list the keys the setup reads that FILE lacks (they would fall back)\n"
    "  lngcheck text FILE KEY [ARG...]\n"
    "      print KEY's first value line, with insertions, as LangText/LangFormat do\n"
    "  lngcheck lines FILE KEY [--skip-first] [ARG...]\n"
    "      print KEY's whole value, with insertions, as LangLines/LangLinesFormat do\n"
    "  lngcheck select FOLDER LCID [--russian-ui]\n"
    "      say which module of FOLDER the setup chooses for locale LCID\n"
    "exit status: 0 fine, 1 faulty module or failed check, 2 bad usage,\n"
    "             3 the key has no value (text, lines)\n";

// Writes the problem and the whole usage text to stderr and returns kUsage, so each caller can
// simply return the result.
int Usage(const std::string& problem) {
  std::cerr << "lngcheck: " << problem << "\n" << kUsageText;
  return kUsage;
}

// The file is opened in binary mode, so CR and Ctrl-Z bytes reach the checks unchanged. If opening
// fails, error gets strerror(errno); a bad stream after reading gives "read error". bytes is
// assigned only on success, and an empty file succeeds with empty bytes.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  std::ostringstream data;
  data << in.rdbuf();
  if (in.bad()) {
    error = "read error";
    return false;
  }
  bytes = data.str();
  return true;
}

// Removes one pair of brackets only when both ends are brackets: "[LangVer]" becomes "LangVer",
// "[]" becomes empty, and "[x" or "]" stay as given.
std::string StripBrackets(std::string key) {
  if (key.size() >= 2 && key.front() == '[' && key.back() == ']') key = key.substr(1, key.size() - 2);
  return key;
}

// Folds only ASCII A-Z; every other byte, code-page letters included, is kept, so the result does
// not depend on the C locale.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// ---------------------------------------------------------------- check

class ModuleCheck {
 public:
  // bytes_ is a reference, so the caller's string must outlive the check; Check keeps it alive for
  // the whole loop iteration.
  ModuleCheck(const std::string& file, const std::string& bytes) : file_(file), bytes_(bytes) {}

  // The loader's checks: [LangVer] and every [LangCode] line a valid number.
  void Numbers() {
    const ModuleValue version = FindModuleValue(bytes_, "langver");
    if (Present("LangVer", version)) Number("LangVer", version.first, version.keyLine + 1);
    const ModuleValue codes = FindModuleValue(bytes_, "langcode");
    if (Present("LangCode", codes)) {
      Number("LangCode", codes.first, codes.keyLine + 1);
      for (size_t i = 0; i < codes.more.size(); ++i)
        Number("LangCode", codes.more[i], codes.keyLine + 2 + i);
    }
  }

  void SetupKeys() {
    for (const char* key : kSetupKeys) {
      const ModuleValue value = FindModuleValue(bytes_, key);
      if (!value.keyFound)
        Fault(0, std::string("setup key [") + key + "] is missing");
      else if (!value.HasValue())
        Fault(value.keyLine + 1, std::string("setup key [") + key + "] has an empty first value line");
    }
  }

  // expected is -1 when --entries was not given, which skips the comparison; the count is returned
  // either way for the summary line.
  size_t Entries(long expected) {
    const size_t count = CountModuleEntries(bytes_);
    if (expected >= 0 && count != static_cast<size_t>(expected))
      Fault(0, std::to_string(count) + " entries, expected " + std::to_string(expected));
    return count;
  }

  // Notes that do not fail the check: keys named twice, text after Ctrl-Z.
  void Warnings() {
    // Walks the lines as the module reader splits them and records, for each lowercased key name,
    // the line where it first appears.
    ModuleLineReader reader(bytes_);
    std::map<std::string, size_t> seen;
    std::string line;
    while (reader.Next(line)) {
      if (!IsEntryKeyLine(line)) continue;
      const size_t keyLine = reader.LineNumber();
      // Takes the name from after the first character up to the first ']' and lowercases it, so
      // keys that differ only in case count as one.
      const std::string key = Lower(line.substr(1, line.find(']') - 1));
      // On a duplicate, emplace keeps the stored line, so the warning always cites the first
      // occurrence.
      auto [it, fresh] = seen.emplace(key, keyLine);
      if (!fresh)
        Warn(keyLine, "[" + key + "] again (first at line " + std::to_string(it->second) +
                          "); the setup reads only the first");
      // Consumes the line after a key line, so that line is never itself taken as a key, even when
      // it is bracketed.
      reader.Next(line);
    }
    const size_t stop = bytes_.find('\x1A');
    if (stop != std::string::npos && stop + 1 < bytes_.size())
      Warn(static_cast<size_t>(std::count(bytes_.begin(), bytes_.begin() + stop, '\n')) + 1,
           "Ctrl-Z ends the module here; " + std::to_string(bytes_.size() - stop - 1) +
               " bytes after it are never read");
  }

  // Becomes true after the first Fault; warnings never count toward it.
  bool Faulty() const { return faults_ > 0; }

 private:
  // Reports the fault and returns false, so the caller does not parse a number that is absent or
  // empty.
  bool Present(const char* key, const ModuleValue& value) {
    if (!value.keyFound) {
      Fault(0, std::string("no [") + key + "] entry");
      return false;
    }
    if (!value.HasValue()) {
      Fault(value.keyLine + 1, std::string("[") + key + "] has an empty first value line");
      return false;
    }
    return true;
  }
  // The parsed value is thrown away; only whether ParseLangNumber accepts the text matters.
  void Number(const char* key, const std::string& text, size_t line) {
    int32_t value = 0;
    if (!ParseLangNumber(text, value))
      Fault(line, std::string("[") + key + "] line \"" + text + "\" is not a valid number");
  }
  std::string Where(size_t line) const {
    return line ? file_ + ":" + std::to_string(line) + ": " : file_ + ": ";
  }
  void Fault(size_t line, const std::string& message) {
    ++faults_;
    std::cerr << Where(line) << "error: " << message << "\n";
  }
  void Warn(size_t line, const std::string& message) {
    std::cerr << Where(line) << "warning: " << message << "\n";
  }

  std::string file_;
  const std::string& bytes_;
  int faults_ = 0;
};

// All options are read first and may sit anywhere among the files. Each file is then checked on
// its own: an unreadable or faulty one sets kFaulty, but the remaining files are still checked.
int Check(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  long entries = -1;
  bool setupKeys = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--entries") {
      if (i + 1 >= args.size()) return Usage("--entries needs a number");
      char* end = nullptr;
      // The explicit empty check is needed because strtol returns 0 for "". A non-zero *end
      // rejects trailing text, so "12x" fails, and negative counts are refused.
      entries = std::strtol(args[i + 1].c_str(), &end, 10);
      if (args[i + 1].empty() || *end || entries < 0) return Usage("bad entry count: " + args[i + 1]);
      ++i;
    } else if (args[i] == "--setup-keys") {
      setupKeys = true;
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      // A lone "-" does not reach this branch and is taken as a file name.
      return Usage("unknown option " + args[i]);
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.empty()) return Usage("check needs at least one FILE");

  int result = kOk;
  for (const std::string& file : files) {
    std::string bytes, error;
    if (!ReadWholeFile(file, bytes, error)) {
      std::cerr << file << ": error: cannot read: " << error << "\n";
      result = kFaulty;
      continue;
    }
    ModuleCheck check(file, bytes);
    // The checks run in this order, so all errors and warnings go to stderr before the summary
    // line is printed on stdout.
    check.Numbers();
    if (setupKeys) check.SetupKeys();
    const size_t count = check.Entries(entries);
    check.Warnings();
    std::cout << file << ": " << count << " entries" << (check.Faulty() ? ", FAULTY" : ", ok") << "\n";
    if (check.Faulty()) result = kFaulty;
  }
  return result;
}

// ---------------------------------------------------------------- missing, text, lines

int Missing(const std::vector<std::string>& args) {
  // Prints each setup key whose first value line is missing or empty, since either case falls
  // back. The status is kOk even when keys are listed.
  if (args.size() != 1) return Usage("missing takes one FILE");
  std::string bytes, error;
  if (!ReadWholeFile(args[0], bytes, error)) {
    std::cerr << args[0] << ": error: cannot read: " << error << "\n";
    return kFaulty;
  }
  for (const char* key : kSetupKeys)
    if (!FindModuleValue(bytes, key).HasValue()) std::cout << key << "\n";
  return kOk;
}

// Shared by text and lines; lines prints the whole value through ValueText, while text prints only
// the first line.
int Value(const std::vector<std::string>& args, bool lines) {
  if (args.size() < 2) return Usage(std::string(lines ? "lines" : "text") + " needs FILE and KEY");
  const std::string& file = args[0];
  // KEY may be written as "[Key]" or "Key".
  const std::string key = StripBrackets(args[1]);
  bool skipFirst = false;
  bool options = true;
  std::vector<std::string> insertions;
  for (size_t i = 2; i < args.size(); ++i) {
    // --skip-first is recognised only for lines and only before the first "--". Everything after
    // "--" is an insertion, so "lines F K -- --skip-first" passes "--skip-first" as the first ARG.
    // A second "--" also becomes an insertion.
    if (options && lines && args[i] == "--skip-first") {
      skipFirst = true;
    } else if (options && args[i] == "--") {
      options = false;
    } else {
      insertions.push_back(args[i]);
    }
  }
  std::string bytes, error;
  if (!ReadWholeFile(file, bytes, error)) {
    std::cerr << file << ": error: cannot read: " << error << "\n";
    return kFaulty;
  }
  const ModuleValue value = FindModuleValue(bytes, key);
  // HasValue is false both for a missing key and for an empty first line; keyFound only picks the
  // message, and both cases exit with kNoValue.
  if (!value.HasValue()) {
    std::cerr << file << ": [" << key << "] "
              << (value.keyFound ? "has an empty first value line" : "is not in this module")
              << "; the setup would take it from the fallback module\n";
    return kNoValue;
  }
  const std::string text = lines ? ValueText(value, skipFirst) : value.first;
  std::cout << ApplyInsertions(text, insertions) << "\n";
  return kOk;
}

// ---------------------------------------------------------------- select

// The language folder as the loader sees it: "L:\language\" is FOLDER.
const std::string kDestFolder = "L:\\";
// FolderFiles serves only paths that start with this prefix and maps them into FOLDER; every other
// path is reported as not found.
const std::string kLangFolder = kDestFolder + "language\\";

// Matches case-insensitively on the last four characters, so "RU.LNG" matches and a name that is
// exactly ".lng" matches too.
bool MatchesLngPattern(const std::string& name) {
  return name.size() >= 4 && Lower(name.substr(name.size() - 4)) == ".lng";
}

// NTFS lists a folder in the order of the names with their letters in capitals.
bool NtfsOrder(const std::string& a, const std::string& b) {
  // Compares the names uppercased in ASCII. "a.lng" comes before "B.lng" because "A.LNG" <
  // "B.LNG", whereas plain byte order puts "B.lng" first ('B' is 0x42, 'a' is 0x61).
  auto upper = [](std::string s) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
  };
  return upper(a) < upper(b);
}

// The file side of the platform used by select. Only reads under kLangFolder and the one "*.lng"
// listing do anything; writes, removals, folder opens and directory queries all fail, so the
// loader cannot change FOLDER.
class FolderFiles : public IFiles {
 public:
  explicit FolderFiles(std::string folder) : folder_(std::move(folder)) {}
  Status FileExists(const std::string& path) override {
    std::string bytes;
    // Reads the whole file with no size limit; any failed read, including a path outside
    // kLangFolder, counts as the file not existing.
    return ReadFile(path, bytes, SIZE_MAX);
  }
  Status OpenFolder(const std::string&, std::unique_ptr<IFolder>& folder) override {
    folder.reset();
    return Status::Failed(kErrorAccessDenied);
  }
  Status DirectoryExists(const std::string&) override { return Status::Failed(kErrorFileNotFound); }
  Status IsLink(const std::string&) override { return Status::Failed(kErrorNotAReparsePoint); }
  Status CreateDir(const std::string&) override { return Status::Failed(kErrorAccessDenied); }
  Status ForceDirectories(const std::string&) override { return Status::Failed(kErrorAccessDenied); }
  Status ListDir(const std::string& pattern, std::vector<DirEntry>& entries) override {
    entries.clear();
    // Any pattern except exactly kLangFolder + "*.lng" gets an empty list with an Ok status.
    if (pattern != kLangFolder + "*.lng") return Status::Ok();
    DIR* dir = ::opendir(folder_.c_str());
    // ENOENT is reported as path not found; every other opendir error is reported as access
    // denied.
    if (!dir) return Status::Failed("list folder", errno == ENOENT ? kErrorPathNotFound : kErrorAccessDenied);
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (!MatchesLngPattern(name)) continue;
      struct stat info {};
      // Names that stat rejects are skipped. A directory whose name ends in .lng is still listed,
      // with the directory flag set and size 0.
      if (::stat((folder_ + "/" + name).c_str(), &info) != 0) continue;
      entries.push_back({name, S_ISDIR(info.st_mode), S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size)});
    }
    ::closedir(dir);
    // Sorted with NtfsOrder, so the loader sees the entries in the listing order its comment
    // describes, not readdir's order.
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return NtfsOrder(a.name, b.name); });
    return Status::Ok();
  }
  Status ReadFile(const std::string& path, std::string& data, size_t limit) override {
    data.clear();
    // The prefix comparison is case-sensitive. The rest of the path is appended to FOLDER after
    // '/', so "L:\language\ru.lng" becomes "FOLDER/ru.lng".
    if (path.compare(0, kLangFolder.size(), kLangFolder) != 0) return Status::Failed(kErrorPathNotFound);
    const std::string file = folder_ + "/" + path.substr(kLangFolder.size());
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return Status::Failed(kErrorFileNotFound);
    // The size is compared with limit before any byte is read, and a larger file fails with
    // kErrorFileTooLarge.
    if (static_cast<uint64_t>(info.st_size) > limit) return Status::Failed(kErrorFileTooLarge);
    std::string error;
    return ReadWholeFile(file, data, error) ? Status::Ok() : Status::Failed(kErrorAccessDenied);
  }
  // Nothing else writes here while the checker reads: nothing is held.
  Status ReadFileHeld(const std::string& path, std::string& data, size_t limit,
                      std::unique_ptr<IOpenFile>& held) override {
    // No open handle is returned; held stays empty.
    held.reset();
    return ReadFile(path, data, limit);
  }
  Status ReadPart(const std::string&, uint64_t, size_t, std::string&) override { return Status::Failed(kErrorAccessDenied); }
  Status WriteFile(const std::string&, const void*, size_t, bool) override { return Status::Failed(kErrorAccessDenied); }
  Status WriteNewFile(const std::string&, const void*, size_t, bool) override { return Status::Failed(kErrorAccessDenied); }
  Status RemoveFile(const std::string&) override { return Status::Failed(kErrorAccessDenied); }
  Status RemoveEmptyDir(const std::string&) override { return Status::Failed(kErrorAccessDenied); }
  Status MoveFileOver(const std::string&, const std::string&) override { return Status::Failed(kErrorAccessDenied); }
  Status SetCurrentDir(const std::string&) override { return Status::Failed(kErrorAccessDenied); }
  Status FileVersionText(const std::string&, std::string& text) override {
    // Reports an empty version text with an Ok status.
    text.clear();
    return Status::Ok();
  }

 private:
  std::string folder_;
};

// A registry with no settings key: the stored choice finds nothing.
class NoRegistry : public IRegistry {
 public:
  // The root is only stored and reported back. Every key and value call fails with
  // kErrorInvalidHandle, and the reads clear their outputs first, so callers see empty values.
  void SetRoot(RegRoot root) override { root_ = root; }
  RegRoot Root() const override { return root_; }
  Status OpenKey(const std::string&, bool) override { return NoKey(); }
  void CloseKey() override {}
  bool HasOpenKey() const override { return false; }
  // Unlike the other calls, this one reports the key as not found.
  Status KeyExists(const std::string&) override { return Status::Failed(kErrorFileNotFound); }
  Status ValueExists(const char*) override { return NoKey(); }
  Status GetValueInfo(const char*, uint32_t&, uint32_t&) override { return NoKey(); }
  Status ReadString(const char*, std::string& value) override {
    value.clear();
    return NoKey();
  }
  Status ReadInteger(const char*, int32_t& value) override {
    value = 0;
    return NoKey();
  }
  Status ReadBinary(const char*, std::vector<uint8_t>& value) override {
    value.clear();
    return NoKey();
  }
  Status WriteString(const char*, const std::string&) override { return NoKey(); }
  Status WriteInteger(const char*, int32_t) override { return NoKey(); }
  Status WriteBinary(const char*, const std::vector<uint8_t>&) override { return NoKey(); }
  Status ValueNames(std::vector<std::string>& names) override {
    names.clear();
    return NoKey();
  }
  Status DeleteValue(const char*) override { return NoKey(); }

 private:
  static Status NoKey() { return Status::Failed(kErrorInvalidHandle); }
  RegRoot root_ = RegRoot::CurrentUser;
};

std::string Cp1251ToUtf8(const std::string& text) {
  // One CP1251 byte becomes at most three UTF-8 bytes, so size * 3 + 1 holds the result of a
  // single iconv call; 10 input bytes get a 31-byte buffer. If the converter cannot be opened or
  // the conversion fails, the original bytes come back unchanged.
  iconv_t cd = ::iconv_open("UTF-8", "CP1251");
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out(text.size() * 3 + 1, '\0');
  // iconv takes a non-const char** for its input; the input bytes are only read.
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* to = &out[0];
  size_t outLeft = out.size();
  const size_t done = ::iconv(cd, &in, &inLeft, &to, &outLeft);
  ::iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return text;
  // outLeft is the unused tail of the buffer, so trimming it leaves exactly the converted bytes.
  out.resize(out.size() - outLeft);
  return out;
}

// The setup's message boxes, printed: built-in Russian texts turned into
// UTF-8, everything else as its bytes.
class PrintedBoxes : public IMessageBoxes {
 public:
  // Each "\r\n" becomes "\n  ", so a multi-line box prints with its later lines indented. The
  // search resumes at the replaced spot, which holds no "\r\n". Every box is counted and answered
  // with kIdOk.
  int Show(const BoxRequest& box) override {
    std::string text = box.code == TextCode::Cp1251 ? Cp1251ToUtf8(box.text) : box.text;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
      text.replace(at, 2, "\n  ");
    std::cerr << "lngcheck: the setup shows: " << text << "\n";
    ++shown;
    return kIdOk;
  }
  // Select treats any shown box as a failure, even when loading succeeds.
  int shown = 0;
};

// Reports the LCID from the command line as the user's default locale and a fixed platform id of
// 2. The other queries fail or return empty or default values.
class LocaleSystem : public ISystem {
 public:
  explicit LocaleSystem(uint32_t lcid) : lcid_(lcid) {}
  uint32_t UserDefaultLcid() override { return lcid_; }
  Status PlatformId(uint32_t& id) override {
    id = 2;
    return Status::Ok();
  }
  LocalDate Today() override { return {}; }
  Status WindowsVersion(std::string& version) override {
    version.clear();
    return Status::Failed(kErrorNotFound);
  }
  Status Elevated(bool& elevated) override {
    elevated = false;
    return Status::Failed(kErrorNotFound);
  }
  void Sleep(uint32_t) override {}
  Status MappingExisted(const std::string&, uint32_t, bool& existed) override {
    existed = false;
    return Status::Ok();
  }
  Status PostQuitToWindow(const std::string&) override { return Status::Failed(kErrorNotFound); }
  AdminClaim ClaimAdminName(const std::string&, uint32_t) override { return {}; }
  void ShowHolderWindow(const char* const*, size_t) override {}

 private:
  uint32_t lcid_;
};

// Only --russian-ui is an option. An argument of '-' followed by a digit stays positional, so a
// negative LCID reaches ParseLangNumber.
int Select(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  bool russianUi = false;
  for (const std::string& arg : args) {
    if (arg == "--russian-ui")
      russianUi = true;
    else if (arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9'))
      return Usage("unknown option " + arg);
    else
      positional.push_back(arg);
  }
  if (positional.size() != 2) return Usage("select needs FOLDER and LCID");
  const std::string folder = positional[0];
  int32_t lcid = 0;
  if (!ParseLangNumber(positional[1], lcid)) return Usage("bad locale identifier: " + positional[1]);
  // Opening FOLDER once here reports a missing or unreadable folder with its system error before
  // the setup is built.
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    std::cerr << folder << ": error: cannot open the folder: " << std::strerror(errno) << "\n";
    return kFaulty;
  }
  ::closedir(dir);

  NoRegistry registry;
  FolderFiles files(folder);
  NoResources resources;
  PrintedBoxes boxes;
  NoShell shell;
  LocaleSystem system(static_cast<uint32_t>(lcid));
  NoProgress progress;
  NoWizard wizard;
  Platform platform{registry, files, resources, boxes, shell, system, progress, wizard};
  Setup setup(platform);
  InitSetupState(setup);
  if (russianUi) setup.st.RussianUi = true;
  setup.st.ProductName = kProductName;
  setup.st.ProgNameEn = kProductName;
  setup.st.LocalProgName = kRussianProgName;
  // DestFolder is kDestFolder, so the loader's language folder is kLangFolder, the prefix
  // FolderFiles maps onto FOLDER.
  setup.st.DestFolder = kDestFolder;

  // A false result means the setup would stop; any boxes it showed before that have already been
  // printed.
  if (!LoadLanguageModules(setup)) {
    std::cerr << "lngcheck: the setup would stop here\n";
    return kFaulty;
  }
  const LangState& lang = setup.st.Lang;
  // CurrentModule indexes ModuleFiles. A negative LocaleModule means no module's [LangCode] list
  // named the locale, so the fallback module was chosen.
  std::cout << lang.ModuleFiles[static_cast<size_t>(lang.CurrentModule)] << "\n";
  std::cout << "language id " << lang.ModuleLangId << ", ";
  if (lang.LocaleModule >= 0)
    std::cout << "chosen by its [LangCode] list\n";
  else
    std::cout << "no module lists " << lcid << ": the fallback module\n";
  return boxes.shown ? kFaulty : kOk;
}

// argv[1] is the command and the remaining arguments go to it. The help forms print the usage to
// stdout with status 0, unlike Usage, which writes to stderr and returns 2.
int Run(int argc, char** argv) {
  if (argc < 2) return Usage("no command");
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kUsageText;
    return kOk;
  }
  if (command == "check") return Check(args);
  if (command == "missing") return Missing(args);
  if (command == "text") return Value(args, false);
  if (command == "lines") return Value(args, true);
  if (command == "select") return Select(args);
  return Usage("unknown command " + command);
}

}  // namespace
}  // namespace sylv

int main(int argc, char** argv) { return sylv::Run(argc, argv); }
