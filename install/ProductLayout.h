// The product as it lies on a machine: every file of the payload with its
// target under the product folder, the language folder, the start-menu
// folders, the shortcuts, the uninstall entry and the settings key. Made from
// the payload catalogue (resources/payload/catalogue.txt) and the product's
// identity; the setup lays the product down from it and the uninstaller
// plans the removal from it.
#pragma once

#include <string>
#include <vector>

#include "install/Payload.h"
#include "platform/SafePaths.h"
#include "state/Product.h"
#include "state/SetupState.h"

namespace sylv {

// The built-in names of the uninstaller's shortcut, for a module whose text
// cannot be a file name (the program's: kProductName, kRussianProgName).
inline constexpr const char* kUninstallShortcutEn = "Uninstall the program";
inline constexpr const char* kUninstallShortcutRu = "Удаление программы";

// What a file is to the product beyond its data.
enum class FileRole {
  Plain,
  MainProgram,  // the program whose presence tells that a folder holds the product
  Uninstaller,  // the uninstaller
};

// One file of an install list as it lies under the product folder.
struct LayoutFile {
  std::string entry;     // as written in the install list
  std::string resource;  // the payload resource's name and type (as the entry writes its extension)
  std::string type;
  std::string target;    // where it is written: the catalogue's target under the product folder
  VersionSource source = VersionSource::None;  // None too for an entry the catalogue lacks
  FileRole role = FileRole::Plain;
};

// A language module: it lies in the language folder, which the setup makes
// before the list's first file.
inline bool IsLanguageModule(const LayoutFile& file) { return file.type == "lng"; }

// Where the entry is written: language modules into DestFolder's
// "language\" folder (the code list as "!codes.lng"), other plain names into
// DestFolder, entries with a folder part unchanged.
std::string EntryTargetPath(const std::string& destFolder, const std::string& entry);

// The file of one list entry under `folder` (ending with "\"): the
// catalogue's row when it has one; an entry it lacks keeps the lists' own
// rule (EntryTargetPath). `productName` names the main program.
LayoutFile LayoutFileFor(const std::string& folder, const std::string& entry, const std::string& productName);

// The files of an install list, one for every entry ended by ";", in order.
std::vector<LayoutFile> LayoutFiles(const std::string& folder, const std::string& list,
                                    const std::string& productName);

// The install-list form of files: each entry followed by ";".
std::string InstallListOf(const std::vector<LayoutFile>& files);

// One text value of the uninstall entry.
struct EntryValue {
  const char* name;
  std::string text;
};

struct ProductLayout {
  // Torn down out of line: one teardown in the program, not one wherever a
  // layout is made.
  ProductLayout() = default;
  ProductLayout(const ProductLayout&) = default;
  ProductLayout(ProductLayout&&) = default;
  ProductLayout& operator=(const ProductLayout&) = default;
  ProductLayout& operator=(ProductLayout&&) = default;
  ~ProductLayout();

  std::string folder;                  // the product folder (DestFolder), ending with "\"
  std::vector<LayoutFile> files;       // LangFileList, then MainFileList
  std::string languageFolder;          // the language modules' folder
  std::string mainProgram;             // the program the shortcuts start
  std::string uninstaller;             // the uninstaller ("UninstallString", its shortcut)
  std::string startMenuFolder;         // the product's start-menu folder
  std::vector<std::string> oldStartMenuFolders;  // those of earlier installations
  std::string desktopFolder;           // where the setup puts the desktop shortcut (all users')
  std::vector<std::string> desktopFolders;  // where the program's desktop shortcut may be
  std::string autostartShortcut;       // the current user's Startup shortcut
  std::string uninstallEntry;          // the uninstall entry under HKEY_LOCAL_MACHINE
  RegRoot settingsRoot = RegRoot::CurrentUser;
  std::string settingsKey;             // the product settings key under settingsRoot
  // The setup's record of the folders it made on the way to the product
  // folder: the value kMadeFoldersValue in this key under HKEY_LOCAL_MACHINE
  // (the maker's key there, which only administrators can write; never the
  // uninstall entry). The uninstaller takes it as a hint only.
  std::string madeFoldersKey;
};

// The record's value name, and how it holds the folders: full paths ending
// with "\", from the highest to the product folder, each followed by "|"
// (a character no Windows path holds).
inline constexpr const char* kMadeFoldersValue = "MadeFolders";
std::string MadeFoldersText(const std::vector<std::string>& folders);
std::vector<std::string> ParseMadeFolders(const std::string& text);

// The layout of the product in `folder` (ending with "\") for the identity
// and the machine's folders in `st`. Folders `st` does not know stay empty.
ProductLayout MakeProductLayout(const SetupState& st, const std::string& folder);

// The product's start-menu folders as the machine's Programs folders in `st`
// (CommonProgramsDir, ProgramsDir) and the identity name them: the current
// one, all users', under the name of the run's language (the local name for
// Russian users, else the English one), and the three of earlier
// installations: the user's under both names, all users' under the other.
struct StartMenuFolderNames {
  std::string current;
  std::vector<std::string> earlier;
};
StartMenuFolderNames NameStartMenuFolders(const SetupState& st);

// The product folder proposed when no earlier installation names one: the
// product's name in the Program Files folder (`programFiles`, ending with "\").
inline std::string DefaultProductFolder(const SetupState& st, const std::string& programFiles) {
  return programFiles + st.ProductName;
}

// A language module's text that becomes a file name (a shortcut's): used only
// when it is a plain name (IsPlainName, at most kMaxShortcutName bytes), else
// `builtIn`.
inline constexpr size_t kMaxShortcutName = 80;
inline std::string ShortcutFileName(std::string text, const char* builtIn) {
  if (!IsPlainName(text, kMaxShortcutName)) text = builtIn;
  return text;
}

// The names of the product's start-menu shortcuts, without ".lnk": the
// current module's [ProgName] and [Uninstall] where they are plain names,
// else the built-in ones of the run's language.
struct ShortcutNames {
  std::string program;
  std::string uninstaller;
};
ShortcutNames ProductShortcutNames(Setup& setup);

// The built-in names of the product's shortcuts in both languages: the
// program's, then the uninstaller's.
inline constexpr const char* kBuiltinShortcutNames[] = {kProductName, kRussianProgName, kUninstallShortcutEn,
                                                        kUninstallShortcutRu};

// The names the program's desktop shortcut may bear: `programName` (the
// module's [ProgName] as the run took it) and the built-in ones.
std::vector<std::string> DesktopShortcutNames(const std::string& programName);

// The seven text values of the uninstall entry, in the order they are
// written: the program's name as the module gives it, the uninstaller, the
// day of installation (eight digits), the publisher in the run's script and
// the maker's web pages.
std::vector<EntryValue> UninstallEntryValues(const SetupState& st, const ProductLayout& layout,
                                             const std::string& programName, const std::string& installDate);

}  // namespace sylv
