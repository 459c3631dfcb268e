/*
 * Works out where every part of the product lies, using the setup state and the payload catalogue.
 * An install list is a string of entries, each ending in ";". LayoutFiles turns each entry into a
 * LayoutFile through LayoutFileFor, and InstallListOf turns them back into the same entries.
 * MakeProductLayout gathers the files, folders, shortcuts and registry paths in one place. The
 * record of made folders is written and read as "|"-terminated paths. Start-menu folder names,
 * shortcut names and the uninstall entry's publisher depend on whether the run's interface is
 * Russian.
 */
#include "install/ProductLayout.h"

#include "lang/Language.h"
#include "platform/SafePaths.h"
#include "platform/Text.h"
#include "state/InstallLists.h"
#include "state/Product.h"

namespace sylv {

std::string EntryTargetPath(const std::string& destFolder, const std::string& entry) {
  if (EntryResourceType(entry) == "lng") {
    std::string path = LanguageFolder(destFolder) + entry;
    // The code list is kept apart from the modules by a "!" in its file name;
    // only the name is looked at, never the folders above it.
    const size_t nameStart = path.size() - FileNamePart(path).size();
    const size_t codes = path.find("codes", nameStart);
    if (codes != std::string::npos) path.insert(codes, "!");
    return path;
  }
  // An entry holding a backslash is taken as a full path and is not joined to destFolder.
  if (entry.find('\\') == std::string::npos) return destFolder + entry;
  return entry;
}

LayoutFile LayoutFileFor(const std::string& folder, const std::string& entry, const std::string& productName) {
  LayoutFile file;
  file.entry = entry;
  file.resource = EntryResourceName(entry);
  file.type = EntryResourceType(entry);
  // The role comes from the catalogue target's file name, ignoring ASCII case. An entry without a
  // catalogue row stays Plain, with source None.
  if (const PayloadFile* row = FindPayloadFile(entry)) {
    file.target = folder + row->target;
    file.source = row->source;
    const std::string name = FileNamePart(row->target);
    if (EqualIgnoringAsciiCase(name, productName + ".exe"))
      file.role = FileRole::MainProgram;
    else if (EqualIgnoringAsciiCase(name, kUninstallerFile))
      file.role = FileRole::Uninstaller;
  } else {
    file.target = EntryTargetPath(folder, entry);
  }
  return file;
}

std::vector<LayoutFile> LayoutFiles(const std::string& folder, const std::string& list,
                                    const std::string& productName) {
  std::vector<LayoutFile> files;
  // Only entries followed by ";" are taken: "a.dll;b.lng" gives one file, and ";;" gives an empty
  // entry.
  for (size_t from = 0, end; (end = list.find(';', from)) != std::string::npos; from = end + 1)
    files.push_back(LayoutFileFor(folder, list.substr(from, end - from), productName));
  return files;
}

std::string InstallListOf(const std::vector<LayoutFile>& files) {
  std::string list;
  for (const LayoutFile& file : files) list += file.entry + ";";
  return list;
}

ProductLayout MakeProductLayout(const SetupState& st, const std::string& folder) {
  ProductLayout layout;
  layout.folder = folder;
  // LangFileList must end with ";", or its last entry joins with the first main entry.
  layout.files = LayoutFiles(folder, st.LangFileList + kMainFileList, st.ProductName);
  layout.languageFolder = LanguageFolder(folder);
  // The same folder, name and ".exe" that LayoutFileFor tests to mark the MainProgram role.
  layout.mainProgram = Joined({folder, st.ProductName, ".exe"});
  layout.uninstaller = folder + kUninstallerFile;
  layout.startMenuFolder = st.StartMenuFolder;
  layout.oldStartMenuFolders = st.OldStartMenuFolders;
  layout.desktopFolder = st.CommonDesktopDir;
  // The all-users desktop comes first, then the user's own.
  layout.desktopFolders = {st.CommonDesktopDir, st.DesktopDir};
  layout.autostartShortcut = Joined({st.StartupDir, st.ProductName, ".lnk"});
  layout.uninstallEntry = UninstallEntryPath(st);
  layout.settingsRoot = SettingsRoot(st);
  layout.settingsKey = SettingsKeyPath(st);
  layout.madeFoldersKey = OwnSettingsKeyPath(st);
  return layout;
}

ProductLayout::~ProductLayout() = default;

std::string MadeFoldersText(const std::vector<std::string>& folders) {
  std::string text;
  // The folder is taken by copy, so adding the backslash leaves the caller's list unchanged.
  for (std::string folder : folders) {
    EnsureTrailingBackslash(folder);
    text += folder + "|";
  }
  return text;
}

std::vector<std::string> ParseMadeFolders(const std::string& text) {
  std::vector<std::string> folders;
  for (size_t from = 0, end; (end = text.find('|', from)) != std::string::npos; from = end + 1)
    if (end > from) folders.push_back(text.substr(from, end - from));
  return folders;
}

StartMenuFolderNames NameStartMenuFolders(const SetupState& st) {
  // The current folder uses the run's language name; the other name appears only among the earlier
  // all-users folders.
  const std::string& name = st.RussianUi ? st.LocalProgName : st.ProgNameEn;
  const std::string& otherName = st.RussianUi ? st.ProgNameEn : st.LocalProgName;
  return {Joined({st.CommonProgramsDir, name, "\\"}),
          {Joined({st.ProgramsDir, st.ProgNameEn, "\\"}), Joined({st.ProgramsDir, st.LocalProgName, "\\"}),
           Joined({st.CommonProgramsDir, otherName, "\\"})}};
}

ShortcutNames ProductShortcutNames(Setup& setup) {
  const bool russian = setup.st.RussianUi;
  ShortcutNames names;
  // The module's text is used only when it is a plain name; otherwise the built-in name of the
  // run's language is used.
  names.program = ShortcutFileName(LangText(setup, "progname"), russian ? kRussianProgName : kProductName);
  names.uninstaller = ShortcutFileName(LangText(setup, "uninstall"), russian ? kUninstallShortcutRu : kUninstallShortcutEn);
  return names;
}

std::vector<std::string> DesktopShortcutNames(const std::string& programName) {
  return {programName, kProductName, kRussianProgName};
}

std::vector<EntryValue> UninstallEntryValues(const SetupState& st, const ProductLayout& layout,
                                             const std::string& programName, const std::string& installDate) {
  const std::string helpLink = Joined({kWebAddress, "/", st.ProductName, ".htm"});
  // The values are written in this order; HelpLink and URLUpdateInfo both get the product page.
  return {{"DisplayName", programName},
          {"UninstallString", layout.uninstaller},
          {"InstallDate", installDate},
          {"Publisher", st.RussianUi ? kPublisherCyrillic : kPublisherLatin},
          {"URLInfoAbout", kWebAddress},
          {"HelpLink", helpLink},
          {"URLUpdateInfo", helpLink}};
}

}  // namespace sylv
