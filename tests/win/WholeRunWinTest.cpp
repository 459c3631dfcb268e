// A whole run on Wine's real registry, files and shell, with the payload of
// the setup .exe as built and the wizard's part scripted: a Russian user who
// keeps the proposed folder and asks for the desktop shortcut and the start.
#include <gtest/gtest.h>

#include <shlobj.h>
#include <wrl/client.h>

#include "install/Payload.h"
#include "lang/Language.h"
#include "state/Product.h"
#include "setup/SetupRun.h"
#include "tests/win/WinTestSupport.h"

namespace sylv {
namespace {

using namespace wintest;
using Microsoft::WRL::ComPtr;

// The resources of the setup .exe, read as data.
class SetupExeResources : public IResources {
 public:
  // Loads the built setup .exe as a data file only, so its resources can be read without running
  // it. When the load fails, module_ stays null; Loaded reports this, and the test asserts on it
  // before any Find.
  SetupExeResources()
      : module_(::LoadLibraryExA(BuildPath("setup/sylvsetup.exe").c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE)) {}
  ~SetupExeResources() override {
    if (module_) ::FreeLibrary(module_);
  }
  // Copying is deleted so that two objects never free the same module handle.
  SetupExeResources(const SetupExeResources&) = delete;
  SetupExeResources& operator=(const SetupExeResources&) = delete;
  bool Loaded() const { return module_ != nullptr; }
  // Each step runs only when the one before it succeeded, so a missing resource ends in a single
  // Failed status with GetLastError. The bytes handed back point into the loaded module and stay
  // usable only while this object lives.
  Status Find(const std::string& type, const std::string& name, ResourceBytes& bytes) override {
    HRSRC found = ::FindResourceA(module_, name.c_str(), type.c_str());
    HGLOBAL loaded = found ? ::LoadResource(module_, found) : nullptr;
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    if (!data) return Status::Failed("find resource", ::GetLastError());
    bytes.data = data;
    bytes.size = ::SizeofResource(module_, found);
    return Status::Ok();
  }

 private:
  HMODULE module_;
};

// Stands in for the wizard's pages. It accepts the wizard and checks the desktop-shortcut and run
// options, and leaves every other choice, such as the proposed folder, as InitSetupState set it.
class AcceptingWizard : public IWizard {
 public:
  void Run(sylv::Setup& setup) override {
    setup.st.WizardAccepted = true;
    setup.st.DesktopIconChecked = true;
    setup.st.RunChecked = true;
  }
};

// Creates the key when it is absent, so the user's settings can be planted before the run. A
// failed ASSERT here returns only from this void helper, not from the test.
void SetDword(HKEY root, const char* path, const char* name, DWORD value) {
  win::UniqueKey key;
  ASSERT_EQ(::RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExA(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// True only when the key opens and the named value exists; neither its type nor its data is read.
bool HasValue(HKEY root, const char* path, const char* name) {
  win::UniqueKey key;
  return ::RegOpenKeyExA(root, path, 0, KEY_READ, key.put()) == ERROR_SUCCESS &&
         ::RegQueryValueExA(key.get(), name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

struct Link {
  std::string path, workingFolder, description;
};

// Reads a .lnk through the shell's link object, which needs the COM apartment the test opens
// first. SLGP_RAWPATH gives the target as stored, with no environment strings expanded. One
// buffer, sized for the longest description, is reused for all three reads.
bool LoadLink(const std::wstring& file, Link& link) {
  ComPtr<IShellLinkA> shellLink;
  ComPtr<IPersistFile> persist;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(shellLink.GetAddressOf()))) ||
      FAILED(shellLink.As(&persist)) || FAILED(persist->Load(file.c_str(), STGM_READ)))
    return false;
  char text[INFOTIPSIZE] = {};
  shellLink->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
  link.path = text;
  shellLink->GetWorkingDirectory(text, MAX_PATH);
  link.workingFolder = text;
  shellLink->GetDescription(text, INFOTIPSIZE);
  link.description = text;
  return true;
}

TEST(WholeRun, LeavesEntryFilesShortcutsAndSettingsAndStartsTheProgram) {
  win::ComApartment com;
  win::Win32Registry registry;
  win::Win32Files files;
  SetupExeResources resources;
  ASSERT_TRUE(resources.Loaded());
  RecordedBoxes boxes;
  win::Win32Shell shell;
  win::Win32System system;
  NoProgress progress;
  AcceptingWizard wizard;
  // The real registry, files, shell and system are used, with recorded boxes, no progress and the
  // scripted wizard. Resources come from the built .exe rather than from the test's own module.
  Platform platform{registry, files, resources, boxes, shell, system, progress, wizard};
  sylv::Setup setup(platform);
  InitSetupState(setup);
  // Every name checked below is the Russian one, so the state must have chosen Russian before the
  // run.
  ASSERT_TRUE(setup.st.RussianUi);

  // The user's own settings, and an autostart shortcut of an earlier installation.
  SetDword(HKEY_CURRENT_USER, "Software\\Orvel\\Sylv", "Volume", 7);
  // AutoStart is planted next to Volume so that the run can be seen to carry Volume over and drop
  // AutoStart.
  SetDword(HKEY_CURRENT_USER, "Software\\Orvel\\Sylv", "AutoStart", 1);
  char startup[MAX_PATH] = {};
  ASSERT_TRUE(SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_STARTUP, nullptr, 0, startup)));
  const std::string autostart = std::string(startup) + "\\Sylv.lnk";
  // Four bytes are enough, because the run is expected to remove this file whatever it holds.
  ASSERT_TRUE(files.WriteFile(autostart, "link", 4, false));

  RunSetup(setup);
  const std::string dest = "C:\\Program Files\\Sylv\\";
  // The wizard kept the proposed folder, so this is the default destination.
  EXPECT_EQ(setup.st.DestFolder, dest);

  // The files.
  for (const PayloadFile& f : kPayloadCatalogue) EXPECT_TRUE(Exists(dest + f.target)) << f.entry;

  // The uninstall entry.
  win::UniqueKey entry;
  ASSERT_EQ(::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sylv",
                            0, KEY_READ, entry.put()),
            ERROR_SUCCESS);
  DWORD count = 0;
  ::RegQueryInfoKeyA(entry.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr,
                     nullptr, nullptr, nullptr);
  // Exactly seven values are expected, so an extra or a missing value fails here, not only the two
  // read below.
  EXPECT_EQ(count, 7u);
  char text[512] = {};
  DWORD size = sizeof text;
  ::RegQueryValueExA(entry.get(), "DisplayName", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
  EXPECT_EQ(std::string(text), "Сильв");
  size = sizeof text;
  ::RegQueryValueExA(entry.get(), "UninstallString", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
  EXPECT_EQ(std::string(text), dest + "uninstall.exe");

  // The shortcuts, with the module's names and description.
  const std::string description = LangLines(setup, "progdescr0");
  // An empty description would let the link checks below pass against links that also lack one.
  EXPECT_FALSE(description.empty());
  const std::wstring startMenu = L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Сильв\\";
  const std::pair<std::wstring, std::string> links[] = {
      {startMenu + L"Сильв.lnk", dest + "Sylv.exe"},
      {startMenu + L"Удаление программы.lnk", dest + "uninstall.exe"},
      {L"C:\\users\\Public\\Desktop\\Сильв.lnk", dest + "Sylv.exe"}};
  // SCOPED_TRACE names the target in any failure; the ASSERT stops the test at the first link that
  // cannot be read.
  for (const auto& [file, target] : links) {
    SCOPED_TRACE(target);
    Link link;
    ASSERT_TRUE(LoadLink(file, link));
    EXPECT_EQ(link.path, target);
    EXPECT_EQ(link.workingFolder, dest);
    EXPECT_EQ(link.description, description);
  }
  EXPECT_FALSE(Exists(autostart));

  // The settings: carried over into the default profile, then reset.
  EXPECT_TRUE(HasValue(HKEY_USERS, ".DEFAULT\\Software\\Orvel\\Sylv", "Volume"));
  EXPECT_FALSE(HasValue(HKEY_USERS, ".DEFAULT\\Software\\Orvel\\Sylv", "AutoStart"));

  // Only the final report was shown, in the module's language.
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].flags, 0x00042040u);
  // 1049 is the LangCode that the Russian texts of the wizard fixture carry.
  EXPECT_EQ(boxes.shown[0].languageId, 1049);
  EXPECT_NE(boxes.shown[0].text.find("Сильв 2.6.9a.119"), std::string::npos) << boxes.shown[0].text;

  // The installed program was started from its folder; end it.
  WindowOwner program;
  // The run starts the program itself, so it is found by its main window's class in any process.
  // The image is compared case-insensitively, since the links name Sylv.exe.
  ASSERT_TRUE(WaitForWindowOwner("TSylvMainForm", 15000, program));
  EXPECT_EQ(::lstrcmpiA(program.image.c_str(), (dest + "sylv.exe").c_str()), 0) << program.image;
  EXPECT_TRUE(system.PostQuitToWindow("TSylvMainForm"));
  // The program must end within 10 s of the quit message, so it does not outlive the test; the
  // setup state is released only after that.
  EXPECT_EQ(::WaitForSingleObject(program.process.get(), 10000), WAIT_OBJECT_0);
  ReleaseSetupState(setup);
}

}  // namespace
}  // namespace sylv
