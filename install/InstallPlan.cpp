#include "install/InstallPlan.h"

#include "platform/Text.h"

namespace sylv {

namespace {

// A new step at the end of `plan`.
PlanStep& Add(std::vector<PlanStep>& plan, StepKind kind, PlanPart part, const std::string& path,
              StepGroup group = StepGroup::None, RegRoot root = RegRoot::LocalMachine) {
  PlanStep& step = plan.emplace_back();
  step.kind = kind;
  step.part = part;
  step.group = group;
  step.root = root;
  step.path = path;
  return step;
}

}  // namespace

InstallRun::InstallRun() = default;
InstallRun::~InstallRun() = default;

void PlanFileList(std::vector<PlanStep>& plan, PlanPart part, const std::string& folder,
                  const std::string& list, const std::string& productName) {
  constexpr StepGroup kList = StepGroup::FileList;
  Add(plan, StepKind::FileList, part, folder, kList);
  bool languageFolder = false;
  for (const LayoutFile& file : LayoutFiles(folder, list, productName)) {
    if (IsLanguageModule(file) && !languageFolder) {
      languageFolder = true;
      Add(plan, StepKind::MakeFolder, part, LanguageFolder(folder), kList);
    }
    PlanStep& step = Add(plan, StepKind::WriteFile, part, file.target, kList);
    step.name = file.resource;
    step.text = file.type;
  }
}

std::vector<PlanStep> PlanInstallation(const SetupState& st, const ProductLayout& layout, const InstallRun& run) {
  std::vector<PlanStep> plan;
  using K = StepKind;
  using G = StepGroup;
  constexpr PlanPart kPrepare = PlanPart::Preparation;
  constexpr PlanPart kProduct = PlanPart::Product;

  // Before the wizard: the product folder with the folders missing above
  // it, their record, the language modules; the settings are reset in the
  // settings key.
  for (const std::string& folder : run.madeFolders) Add(plan, K::MakeFolder, kPrepare, folder, G::MadeFolders);
  Add(plan, K::RecordMadeFolders, kPrepare, layout.madeFoldersKey).text = MadeFoldersText(run.madeFolders);
  PlanFileList(plan, kPrepare, layout.folder, run.preparedList, st.ProductName);
  Add(plan, K::OpenSettingsKey, kPrepare, layout.settingsKey, G::None, layout.settingsRoot);

  Add(plan, K::RemoveAutostart, PlanPart::Finishing, layout.autostartShortcut);

  // The registration: the entry and its values are the guarded block.
  Add(plan, K::OpenEntry, kProduct, layout.uninstallEntry, G::Entry);
  for (const EntryValue& value : run.entryValues) {
    PlanStep& step = Add(plan, K::WriteValue, kProduct, layout.uninstallEntry, G::Entry);
    step.name = value.name;
    step.text = value.text;
  }
  for (const std::string& folder : layout.oldStartMenuFolders) Add(plan, K::ClearStartMenuFolder, kProduct, folder);
  Add(plan, K::ClearStartMenuFolder, kProduct, layout.startMenuFolder);
  const bool startMenu = IsFullFolderPath(layout.startMenuFolder);
  if (startMenu) Add(plan, K::MakeFolder, kProduct, layout.startMenuFolder);
  Add(plan, K::MakeFolder, kProduct, layout.folder);
  PlanFileList(plan, kProduct, layout.folder, run.list, st.ProductName);
  // The shortcuts: the program's in the start menu, on the desktop when
  // chosen, the uninstaller's in the start menu; none in a folder that is
  // no full path.
  const std::string& program = run.shortcutNames.program;
  if (startMenu)
    Add(plan, K::CreateShortcut, kProduct, Joined({layout.startMenuFolder, program, ".lnk"}), G::StartMenu).text =
        layout.mainProgram;
  if (run.desktopShortcut && IsFullFolderPath(layout.desktopFolder))
    Add(plan, K::CreateShortcut, kProduct, Joined({layout.desktopFolder, program, ".lnk"})).text = layout.mainProgram;
  if (startMenu)
    Add(plan, K::CreateShortcut, kProduct, Joined({layout.startMenuFolder, run.shortcutNames.uninstaller, ".lnk"}),
        G::StartMenu)
        .text = layout.uninstaller;
  Add(plan, K::OpenSettingsKey, kProduct, layout.settingsKey, G::None, layout.settingsRoot);
  return plan;
}

}  // namespace sylv
