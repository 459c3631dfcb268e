// The setup .exe as built: every file of the catalogue carried under its type
// and name, and the preparation of a real run writing the language list.
#include <gtest/gtest.h>

#include "install/FileVersions.h"
#include "install/Payload.h"
#include "tests/win/WinTestSupport.h"

namespace sylv {
namespace {

using namespace wintest;

// Path of the built setup program; both tests read its resources.
const std::string kSetupExe = BuildPath("setup/sylvsetup.exe");

// The setup .exe's resources, read without running it.
class SetupResources {
 public:
  // Loaded as a data file, so its resources can be found and read while none of its code runs.
  SetupResources() : module_(::LoadLibraryExA(kSetupExe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
  ~SetupResources() {
    if (module_) ::FreeLibrary(module_);
  }
  // Not copyable, so each object frees its module handle once, in the destructor.
  SetupResources(const SetupResources&) = delete;
  SetupResources& operator=(const SetupResources&) = delete;
  bool Loaded() const { return module_ != nullptr; }
  // The resource's bytes in the given language (0: any); false when missing.
  bool Get(const std::string& type, const std::string& name, WORD language, std::string& bytes) {
    // FindResourceExA takes type before name, plus a language. FindResourceA takes name before
    // type and no language; a language of 0 selects that lookup.
    HRSRC found = language ? ::FindResourceExA(module_, type.c_str(), name.c_str(), language)
                           : ::FindResourceA(module_, name.c_str(), type.c_str());
    if (!found) return false;
    HGLOBAL loaded = ::LoadResource(module_, found);
    const char* data = loaded ? static_cast<const char*>(::LockResource(loaded)) : nullptr;
    if (!data) return false;
    // Copies the resource's bytes, sized by SizeofResource, into the caller's string.
    bytes.assign(data, ::SizeofResource(module_, found));
    return true;
  }

 private:
  HMODULE module_;
};

std::string ReadAll(const std::string& path) {
  std::string data;
  win::Win32Files().ReadFile(path, data, SIZE_MAX);
  return data;
}

TEST(Payload, EveryCatalogueFileIsCarriedAsTheCatalogueSays) {
  SetupResources setup;
  ASSERT_TRUE(setup.Loaded());
  RealPlatform real;
  const std::string scratch = ScratchFolder("payload");
  uint64_t bankBytes = 0;
  // Each entry must be carried under the Russian default language. It must also be found, with the
  // same bytes, by the type and name the setup derives from the entry name.
  for (const PayloadFile& f : kPayloadCatalogue) {
    SCOPED_TRACE(f.entry);
    std::string bytes;
    ASSERT_TRUE(setup.Get(f.type, f.resource, MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT), bytes));
    // Found the way the setup looks it up: any case, no language.
    std::string same;
    ASSERT_TRUE(setup.Get(EntryResourceType(f.entry), EntryResourceName(f.entry), 0, same));
    EXPECT_EQ(same, bytes);

    const std::string file = scratch + f.entry;
    // Written out so the version readers below work on a real file.
    ASSERT_TRUE(real.files.WriteFile(file, bytes.data(), bytes.size(), false));
    switch (f.source) {
      case VersionSource::VersionByte:
        // A bank entry: its size is the catalogue's, its first four bytes are its resource name,
        // and its size is added to bankBytes.
        EXPECT_EQ(bytes.size(), f.bytes);
        EXPECT_EQ(bytes.substr(0, 4), EntryResourceName(f.entry));
        EXPECT_EQ(GetHeaderVersion(real.setup, file, 6, 1), std::stoi(f.carried));
        bankBytes += bytes.size();
        break;
      case VersionSource::FileVersion:
        // The uninstaller is built in uninstall/, the other programs are stand-ins.
        EXPECT_EQ(bytes, ReadAll(BuildPath(std::string(f.entry) == "uninstall.exe"
                                               ? std::string("uninstall/uninstall.exe")
                                               : "resources/standins/" + std::string(f.entry))));
        EXPECT_EQ(GetFileVersionText(real.setup, file), f.carried);
        break;
      case VersionSource::LangVer:
        // A language module: the version read from the written file must equal the catalogue's
        // carried number.
        EXPECT_EQ(GetLanguageModuleVersion(real.setup, file), std::stoi(f.carried));
        break;
      case VersionSource::None:
        EXPECT_FALSE(bytes.empty());
        break;
    }
  }
  EXPECT_TRUE(real.boxes.shown.empty());
  // The sum of the sizes of every VersionByte entry.
  EXPECT_EQ(bankBytes, 43614115u);
  std::string program, bank;
  // The program and the bank share the name SYLV under the types EXE and 3BS, and must be
  // different resources.
  ASSERT_TRUE(setup.Get("EXE", "SYLV", 0, program));
  ASSERT_TRUE(setup.Get("3BS", "SYLV", 0, bank));
  EXPECT_NE(program, bank);
}

TEST(Payload, PreparationWritesTheLanguageListWithTheWindowShowing) {
  SetupResources resources;
  ASSERT_TRUE(resources.Loaded());
  const std::string lang = "C:\\Program Files\\Sylv\\language\\";
  Process setup;
  // Starts the real setup, then waits up to 20000 ms for its top-level PlainWindow.
  ASSERT_TRUE(setup.Start("\"" + kSetupExe + "\""));
  EXPECT_NE(WaitForTopWindow("PlainWindow", setup.Id(), 20000), nullptr);
  // The rest of the run (the wizard) is not this test's business.
  EXPECT_TRUE(WaitFor([&] { return win::Win32Files().FileExists(lang + "bulgarian.lng").ok(); }, 20000));
  // Waits up to 5000 ms for the process to end or its window to close or hide. The outcome is not
  // checked, and the process is killed either way.
  WaitFor([&] { return !setup.Running() || TopWindows("PlainWindow", setup.Id()).empty() ||
                       !::IsWindowVisible(TopWindows("PlainWindow", setup.Id())[0]); },
          5000);
  setup.Kill();

  std::vector<DirEntry> entries;
  EXPECT_TRUE(win::Win32Files().ListDir(lang + "*", entries));
  EXPECT_EQ(entries.size(), 2u + 9u);  // ".", ".." and nine files
  // Each language module in the catalogue must be installed at its target under Program Files with
  // exactly the carried bytes.
  for (const PayloadFile& f : kPayloadCatalogue) {
    if (std::string(f.type) != "LNG") continue;
    SCOPED_TRACE(f.entry);
    std::string carried;
    ASSERT_TRUE(resources.Get(f.type, f.resource, 0, carried));
    EXPECT_EQ(ReadAll("C:\\Program Files\\Sylv\\" + std::string(f.target)), carried);
  }
  // The list is written as "!codes.lng", and no file named "codes.lng" appears beside it.
  EXPECT_TRUE(win::Win32Files().FileExists(lang + "!codes.lng"));
  EXPECT_FALSE(win::Win32Files().FileExists(lang + "codes.lng"));
}

}  // namespace
}  // namespace sylv
