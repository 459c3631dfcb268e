#include "install/InstallPlan.h"

#include "platform/Text.h"

namespace sylv {

namespace {

InstallStep MakeStep(InstallStepKind kind, InstallPart part, const std::string& path,
                 RegRoot root = RegRoot::LocalMachine) {
  InstallStep step;
  step.kind = kind;
  step.part = part;
  step.path = path;
  step.root = root;
  return step;
}

}  // namespace

void PlanFileList(std::vector<InstallStep>& plan, InstallPart part, const std::string& folder,
                  const std::string& list, const std::string& productName) {
  const size_t from = plan.size();
  bool languageFolder = false;
  for (const LayoutFile& file : LayoutFiles(folder, list, productName)) {
    if (IsLanguageModule(file) && !languageFolder) {
      languageFolder = true;
      plan.push_back(MakeStep(InstallStepKind::MakeFolder, part, LanguageFolder(folder)));
    }
    plan.push_back(MakeStep(InstallStepKind::WriteFile, part, file.target));
    plan.back().name = file.resource;
    plan.back().text = file.type;
  }
  for (size_t k = from; k < plan.size(); ++k) plan[k].group = InstallGroup::FileList;
}

std::vector<InstallStep> PlanInstallation(const SetupState& st, const ProductLayout& layout, const InstallRun& run) {
  std::vector<InstallStep> plan;
  auto add = [&plan](InstallStepKind kind, InstallPart part, const std::string& path,
                     RegRoot root = RegRoot::LocalMachine) -> InstallStep& {
    plan.push_back(MakeStep(kind, part, path, root));
    return plan.back();
  };
  using K = InstallStepKind;
  using P = InstallPart;

  // Before the wizard: the product folder with the folders missing above
  // it, their record, the language modules; the settings are reset in
  // the settings key.
  for (const std::string& folder : run.madeFolders) add(K::MakeFolder, P::Preparation, folder);
  if (!run.madeFolders.empty())
    add(K::RecordMadeFolders, P::Preparation, layout.madeFoldersKey).text = MadeFoldersText(run.madeFolders);
  PlanFileList(plan, P::Preparation, layout.folder, run.preparedList, st.ProductName);
  add(K::OpenSettingsKey, P::Preparation, layout.settingsKey, layout.settingsRoot);

  add(K::RemoveAutostart, P::Finishing, layout.autostartShortcut);

  // The registration: the entry and its values are the guarded block.
  add(K::OpenEntry, P::Product, layout.uninstallEntry).group = InstallGroup::Entry;
  for (const EntryValue& value : run.entryValues) {
    InstallStep& step = add(K::WriteValue, P::Product, layout.uninstallEntry);
    step.group = InstallGroup::Entry;
    step.name = value.name;
    step.text = value.text;
  }
  for (const std::string& folder : layout.oldStartMenuFolders) add(K::ClearStartMenuFolder, P::Product, folder);
  add(K::ClearStartMenuFolder, P::Product, layout.startMenuFolder);
  const bool startMenu = IsFullFolderPath(layout.startMenuFolder);
  if (startMenu) add(K::MakeFolder, P::Product, layout.startMenuFolder);
  add(K::MakeFolder, P::Product, layout.folder);
  PlanFileList(plan, P::Product, layout.folder, run.list, st.ProductName);
  const ShortcutNames& names = run.shortcutNames;
  auto shortcut = [&](const std::string& folder, const std::string& name, const std::string& target,
                      InstallGroup group) {
    InstallStep& step = add(K::CreateShortcut, P::Product, folder + name + ".lnk");
    step.text = target;
    step.group = group;
  };
  if (startMenu) shortcut(layout.startMenuFolder, names.program, layout.mainProgram, InstallGroup::StartMenu);
  if (run.desktopShortcut && IsFullFolderPath(layout.desktopFolder))
    shortcut(layout.desktopFolder, names.program, layout.mainProgram, InstallGroup::None);
  if (startMenu) shortcut(layout.startMenuFolder, names.uninstaller, layout.uninstaller, InstallGroup::StartMenu);
  add(K::OpenSettingsKey, P::Product, layout.settingsKey, layout.settingsRoot);
  return plan;
}

}  // namespace sylv
