// libFuzzer target for the module reader, and for the loader and lookups on
// modules made of the input. Built by tools/fuzz-lang.sh with clang.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "lang/Language.h"
#include "lang/ModuleText.h"
#include "platform/Inert.h"

namespace {

// __builtin_trap stops the run so the fuzzer keeps the input as a crash, and it does this whether
// or not NDEBUG is defined.
void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// An independent reading of the number rules, on strtoll.
bool ReferenceNumber(const std::string& text, int32_t& value) {
  // Empty input, or input made only of spaces, fails here, just as ParseLangNumber fails when it
  // finds no digits.
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  std::string sign;
  if (text[i] == '+' || text[i] == '-') sign = text[i++];
  int base = 10;
  // When `i` equals the size, compare looks at an empty tail. A text that ends right after its
  // sign therefore reaches the digit check and fails there.
  if (text.compare(i, 1, "$") == 0) {
    base = 16;
    i += 1;
  } else if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
    base = 16;
    i += 2;
  }
  const std::string digits = text.substr(i);
  if (digits.empty()) return false;
  // Every byte is checked first, so strtoll can neither skip white space nor stop early on a stray
  // byte. isxdigit accepts both letter cases, as DigitValue does.
  for (char c : digits)
    if (!(base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
      return false;
  errno = 0;
  // The sign goes back in front of the bare digits. Example: "-0x80000000" gives -2147483648 and
  // is accepted; "0x80000000" exceeds INT32_MAX and is refused.
  const long long n = std::strtoll((sign + digits).c_str(), nullptr, base);
  if (errno == ERANGE || n < INT32_MIN || n > INT32_MAX) return false;
  value = static_cast<int32_t>(n);
  return true;
}

void CheckReader(const std::string& bytes) {
  sylv::ModuleLineReader reader(bytes);
  std::string line;
  size_t lines = 0;
  const size_t stop = bytes.find('\x1A');
  const std::string readable = bytes.substr(0, stop);
  std::vector<std::string> all;
  while (reader.Next(line)) {
    ++lines;
    // No line may hold a CR, because lone CRs are dropped as well.
    Require(line.find('\n') == std::string::npos && line.find('\r') == std::string::npos);
    Require(line.find('\x1A') == std::string::npos);
    Require(reader.LineNumber() == lines);
    all.push_back(line);
    int32_t mine = 0, theirs = 0;
    const bool ok = sylv::ParseLangNumber(line, mine);
    // Each line serves as a differential test: both readers must reach the same verdict, and the
    // same value on success.
    Require(ok == ReferenceNumber(line, theirs));
    Require(!ok || mine == theirs);
  }
  size_t breaks = 0;
  for (char c : readable) breaks += c == '\n';
  // The line count is the number of LFs before the first Ctrl-Z, plus one for a last line that has
  // no LF. Example: "a\nb" gives 1 + 1 = 2; "a\n" gives 1.
  Require(lines == breaks + (readable.empty() || readable.back() == '\n' ? 0 : 1));
  Require(sylv::CountModuleEntries(bytes) <= lines);

  // Besides three fixed keys, up to three names taken from the input's entry key lines are added,
  // so that lookups often find something.
  std::vector<std::string> keys = {"langver", "langcode", "a"};
  for (const std::string& l : all)
    if (sylv::IsEntryKeyLine(l) && keys.size() < 6) keys.push_back(l.substr(1, l.find(']') - 1));
  for (const std::string& key : keys) {
    const sylv::ModuleValue v = sylv::FindModuleValue(bytes, key);
    // Both lookups take the first key line that names the key, so they must agree on its first
    // value line.
    Require(v.first == sylv::FirstValueLine(bytes, key));
    Require(v.keyFound || (v.first.empty() && v.more.empty()));
    // keyLine is 1-based and indexes `all`; at() throws on a bad index, which also stops the run.
    if (v.keyFound) Require(sylv::LineNamesKey(all.at(v.keyLine - 1), key));
    for (const std::string& m : v.more) Require(!sylv::IsBlankLine(m));
    const std::string whole = sylv::ValueText(v, false);
    const std::string rest = sylv::ValueText(v, true);
    // The whole value begins with its first line. When that line is empty, HasValue is false,
    // `whole` is empty, and an empty prefix matches.
    Require(whole.compare(0, v.first.size(), v.first) == 0);
    // The text without its first line must be a suffix of the whole text.
    Require(whole.size() >= rest.size() && whole.compare(whole.size() - rest.size(), rest.size(), rest) == 0);
    // The arguments themselves hold markers. Only the case without "%1" is checked: there
    // ApplyInsertions stops at step 1 and the value must come back unchanged.
    const std::vector<std::string> args = {key, "%1", "%2x"};
    const std::string inserted = sylv::ApplyInsertions(whole, args);
    if (whole.find("%1") == std::string::npos) Require(inserted == whole);
  }
}

// ---------------------------------------------------------------- loader

class Files : public sylv::IFiles {
 public:
  // `names` and `contents` run in parallel: index i pairs a module name with its bytes.
  std::vector<std::string> names;
  std::vector<std::string> contents;
  // Counts the ReadFile calls, including those made through ReadFileHeld.
  int reads = 0;
  sylv::Status OpenFolder(const std::string&, std::unique_ptr<sylv::IFolder>&) override {
    return sylv::Status::Failed(sylv::kErrorAccessDenied);
  }
  sylv::Status FileExists(const std::string&) override { return sylv::Status::Failed(sylv::kErrorFileNotFound); }
  // Every folder counts as existing and no file does.
  sylv::Status DirectoryExists(const std::string&) override { return sylv::Status::Ok(); }
  sylv::Status IsLink(const std::string&) override { return sylv::Status::Failed(sylv::kErrorNotAReparsePoint); }
  sylv::Status CreateDir(const std::string&) override { return sylv::Status::Failed(sylv::kErrorAccessDenied); }
  sylv::Status ForceDirectories(const std::string&) override { return sylv::Status::Failed(sylv::kErrorAccessDenied); }
  sylv::Status ListDir(const std::string&, std::vector<sylv::DirEntry>& entries) override {
    entries.clear();
    // The pattern is ignored, so every stored module is listed, "x!.lng" included.
    for (size_t i = 0; i < names.size(); ++i) entries.push_back({names[i], false, contents[i].size()});
    return sylv::Status::Ok();
  }
  sylv::Status ReadFile(const std::string& path, std::string& data, size_t limit) override {
    ++reads;
    for (size_t i = 0; i < names.size(); ++i)
      if (path == "C:\\S\\language\\" + names[i]) {
        // Files above the limit are refused with kErrorFileTooLarge, as the interface describes.
        if (contents[i].size() > limit) return sylv::Status::Failed(sylv::kErrorFileTooLarge);
        data = contents[i];
        return sylv::Status::Ok();
      }
    return sylv::Status::Failed(sylv::kErrorFileNotFound);
  }
  sylv::Status ReadFileHeld(const std::string& path, std::string& data, size_t limit,
                            std::unique_ptr<sylv::IOpenFile>& held) override {
    // Nothing is held; only the read is carried out.
    held.reset();
    return ReadFile(path, data, limit);
  }
  sylv::Status ReadPart(const std::string&, uint64_t, size_t, std::string&) override {
    return sylv::Status::Failed(sylv::kErrorAccessDenied);
  }
  sylv::Status WriteFile(const std::string&, const void*, size_t, bool) override { return sylv::Status::Failed(sylv::kErrorAccessDenied); }
  sylv::Status WriteNewFile(const std::string&, const void*, size_t, bool) override { return sylv::Status::Failed(sylv::kErrorAccessDenied); }
  sylv::Status RemoveFile(const std::string&) override { return sylv::Status::Failed(sylv::kErrorAccessDenied); }
  sylv::Status RemoveEmptyDir(const std::string&) override { return sylv::Status::Failed(sylv::kErrorAccessDenied); }
  sylv::Status MoveFileOver(const std::string&, const std::string&) override { return sylv::Status::Failed(sylv::kErrorAccessDenied); }
  sylv::Status SetCurrentDir(const std::string&) override { return sylv::Status::Failed(sylv::kErrorAccessDenied); }
  sylv::Status FileVersionText(const std::string&, std::string& text) override {
    text.clear();
    return sylv::Status::Ok();
  }
};

class Registry : public sylv::IRegistry {
 public:
  void SetRoot(sylv::RegRoot) override {}
  sylv::RegRoot Root() const override { return sylv::RegRoot::Users; }
  sylv::Status OpenKey(const std::string&, bool) override { return sylv::Status::Ok(); }
  void CloseKey() override {}
  bool HasOpenKey() const override { return true; }
  sylv::Status KeyExists(const std::string&) override { return sylv::Status::Ok(); }
  // "LangFile" exists only when the input stored a name; ReadString then answers `stored` for any
  // value name.
  sylv::Status ValueExists(const char* name) override {
    return std::string_view(name) == "LangFile" && !stored.empty() ? sylv::Status::Ok()
                                                                  : sylv::Status::Failed(sylv::kErrorFileNotFound);
  }
  sylv::Status GetValueInfo(const char*, uint32_t&, uint32_t&) override {
    return sylv::Status::Failed(sylv::kErrorFileNotFound);
  }
  sylv::Status ReadString(const char*, std::string& value) override {
    value = stored;
    return sylv::Status::Ok();
  }
  sylv::Status ReadInteger(const char*, int32_t& value) override {
    value = 0;
    return sylv::Status::Ok();
  }
  sylv::Status ReadBinary(const char*, std::vector<uint8_t>& value) override {
    value.clear();
    return sylv::Status::Ok();
  }
  sylv::Status WriteString(const char*, const std::string&) override { return sylv::Status::Ok(); }
  sylv::Status WriteInteger(const char*, int32_t) override { return sylv::Status::Ok(); }
  sylv::Status WriteBinary(const char*, const std::vector<uint8_t>&) override { return sylv::Status::Ok(); }
  sylv::Status ValueNames(std::vector<std::string>& names) override {
    names.clear();
    return sylv::Status::Ok();
  }
  sylv::Status DeleteValue(const char*) override { return sylv::Status::Ok(); }
  std::string stored;
};

class Boxes : public sylv::IMessageBoxes {
 public:
  // Counts every box shown and answers kIdOk.
  int Show(const sylv::BoxRequest&) override { return ++shown, 1; }
  int shown = 0;
};
class System : public sylv::ISystem {
 public:
  uint32_t lcid = 1033;
  uint32_t UserDefaultLcid() override { return lcid; }
  sylv::Status PlatformId(uint32_t& id) override {
    id = 2;
    return sylv::Status::Ok();
  }
  sylv::LocalDate Today() override { return {}; }
  sylv::Status WindowsVersion(std::string& version) override {
    version = "unknown";
    return sylv::Status::Ok();
  }
  sylv::Status Elevated(bool& elevated) override {
    elevated = false;
    return sylv::Status::Ok();
  }
  void Sleep(uint32_t) override {}
  sylv::Status MappingExisted(const std::string&, uint32_t, bool& existed) override {
    existed = false;
    return sylv::Status::Ok();
  }
  sylv::Status PostQuitToWindow(const std::string&) override { return sylv::Status::Failed(sylv::kErrorNotFound); }
  sylv::AdminClaim ClaimAdminName(const std::string&, uint32_t) override { return {}; }
  void ShowHolderWindow(const char* const*, size_t) override {}
};

// The input's first bytes pick the locale; the rest, split at 0x00, is
// english.lng, russian.lng, then further modules.
void CheckLoader(const std::string& data) {
  // At least one byte must follow the locale byte.
  if (data.size() < 2) return;
  Files files;
  Registry registry;
  Boxes boxes;
  sylv::NoResources resources;
  sylv::NoShell shell;
  System system;
  sylv::NoProgress progress;
  sylv::NoWizard wizard;
  const uint32_t lcids[] = {1033, 1049, 1031, 1087, 1036, 2057, 1045, 1059};
  // The low bits pick one of eight locales; the high bit, used below, independently decides the
  // stored registry value.
  system.lcid = lcids[static_cast<unsigned char>(data[0]) % 8];
  // One name differs from "russian.lng" only in case, and one holds a "!".
  const char* const names[] = {"english.lng", "russian.lng", "german.lng", "Russian.LNG", "x!.lng"};
  size_t from = 1;
  // Each 0x00 byte ends a module. `from <= data.size()` allows an empty module after a trailing
  // 0x00. Example: "\x00A\0B" gives english.lng "A" and russian.lng "B".
  for (size_t i = 0; i < 5 && from <= data.size(); ++i) {
    size_t end = data.find('\0', from);
    if (end == std::string::npos) end = data.size();
    files.names.push_back(names[i]);
    files.contents.push_back(data.substr(from, end - from));
    from = end + 1;
  }
  // The high bit stores "german.lng" as the registry's LangFile value.
  if (data[0] & 0x80) registry.stored = "german.lng";

  sylv::Platform platform{registry, files, resources, boxes, shell, system, progress, wizard};
  sylv::Setup setup(platform);
  sylv::InitSetupState(setup);
  setup.st.DestFolder = "C:\\S\\";
  const bool loaded = sylv::LoadLanguageModules(setup);
  const sylv::LangState& lang = setup.st.Lang;
  // A load that fails must have shown at least one box; a load that succeeds must have shown none.
  if (!loaded) {
    Require(boxes.shown > 0);
    return;
  }
  Require(boxes.shown == 0);
  // CurrentModule must be a valid index into ModuleFiles.
  Require(lang.CurrentModule >= 0 && static_cast<size_t>(lang.CurrentModule) < lang.ModuleFiles.size());
  // No file name with a "!" may be among the loaded modules.
  for (const std::string& name : lang.ModuleFiles) Require(name.find('!') == std::string::npos);
  int32_t id = 0;
  // The current module's langcode text must parse as a number equal to ModuleLangId.
  Require(sylv::ParseLangNumber(sylv::LangText(setup, "langcode"), id) && id == lang.ModuleLangId);
  const int before = files.reads;
  for (const char* key : {"progname", "prelicence", "a", "langver"}) {
    const std::string text = sylv::LangText(setup, key);
    const std::string lines = sylv::LangLines(setup, key, false);
    // The text LangLines returns must begin with the text LangText returns for the same key.
    Require(lines.compare(0, text.size(), text) == 0);
    // The result is not used: this only runs the formatting path with an argument that itself
    // holds a marker.
    sylv::LangLinesFormat(setup, key, {"x", "%2"}, true);
  }
  // The lookups above must have read module files again after loading.
  Require(files.reads > before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckReader(bytes);
  // Both checks run on every input; CheckLoader reads the same bytes as modules.
  CheckLoader(bytes);
  return 0;
}
