// The setup wizard: the form TSetupForm with its two pages (the agreement;
// the destination folder and two options), built from the layout resource
// TSETUPFORM, and SetupWizard, which shows it as the main window.
#pragma once

#include <windows.h>

#include <map>
#include <set>
#include <string>

#include "platform/Platform.h"
#include "platform/win32/Handles.h"
#include "state/SetupState.h"
#include "ui/FormLayout.h"
#include "ui/win32/FormBuilder.h"
#include "ui/win32/FormControls.h"

namespace sylv::win {

inline constexpr const char* kSetupFormClass = kWizardWindowClass;
inline constexpr const char* kSetupFormResource = "TSETUPFORM";

// The components in the order the form declares them; their control ids are
// kFirstComponentId + index, except CancelBitBtn, which is IDCANCEL. (Names
// in place rather than pointers to them: a table of pointers costs the
// program a relocation each.)
inline constexpr char kComponentNames[][20] = {
    "TitleLabel",       "LicenceMemo",     "LicenceCheckBox",     "BottomPanel",
    "AdvancedGroupBox", "PathLabeledEdit", "PathBitBtn",          "DesktopIconCheckBox",
    "RunCheckBox",      "CancelBitBtn",    "NextBitBtn",          "BrandImage",
    "PreLicenceLabel"};
inline constexpr int kComponentCount = 13;
inline constexpr int kFirstComponentId = 100;
// The label above PathLabeledEdit.
inline constexpr int kPathEditLabelId = kFirstComponentId + kComponentCount;
// The control id of a component; 0 for an unknown name.
int ComponentId(const std::string& name);

class TSetupForm {
 public:
  explicit TSetupForm(Setup& setup);
  ~TSetupForm();
  TSetupForm(const TSetupForm&) = delete;
  TSetupForm& operator=(const TSetupForm&) = delete;

  // Creates the window and its components from TSETUPFORM and runs
  // FormCreate; false when the layout cannot be read or a window not made.
  bool Create();
  // Shows the form and runs FormShow.
  void Show();
  // Closes the form as the close button does.
  void Close();
  bool Closed() const { return !handle_; }
  HWND Handle() const { return handle_.get(); }

  // The components.
  HWND TitleLabel = nullptr;
  HWND LicenceMemo = nullptr;
  HWND LicenceCheckBox = nullptr;
  HWND BottomPanel = nullptr;
  HWND AdvancedGroupBox = nullptr;
  HWND PathLabeledEdit = nullptr;
  HWND PathBitBtn = nullptr;
  HWND DesktopIconCheckBox = nullptr;
  HWND RunCheckBox = nullptr;
  HWND CancelBitBtn = nullptr;
  HWND NextBitBtn = nullptr;
  HWND BrandImage = nullptr;
  HWND PreLicenceLabel = nullptr;
  HWND PathEditLabel = nullptr;  // the label of PathLabeledEdit

  // Event handlers.
  void FormCreate();
  void LicenceCheckBoxClick();
  void DesktopIconCheckBoxClick();
  void RunCheckBoxClick();
  void PathBitBtnClick();
  void NextBitBtnClick();
  void PathLabeledEditChange();
  void FormShow();
  void CancelBitBtnClick();

  // A text in the module's language in a warning box.
  void ShowLangWarning(const std::string& text);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Command(int id, int code, HWND control);

  HWND* Field(const std::string& name);  // nullptr for a name the form does not declare
  void SetHint(HWND control, const std::string& text);
  // The module's one-line text under `key` as the window's text.
  void SetLangText(HWND window, const char* key);
  void FitCheckBox(HWND checkBox);
  void SetDefaultButton(HWND button);
  void SetEnabled(HWND control, bool enabled);
  bool OnOptionsPage() const;

  Setup& setup_;
  FormLayout layout_;
  HINSTANCE instance_;
  FormBuilder builder_;  // before the window: its fonts and pictures outlive the controls
  UniqueWindow handle_;
  HWND tooltip_ = nullptr;  // owned by the form, destroyed with it
  HWND lastFocus_ = nullptr;
  std::string hint_;
  SIZE fixedSize_{0, 0};
};

// The wizard as the setup run sees it: shows TSetupForm as the main window
// and returns when it has closed.
class SetupWizard : public IWizard {
 public:
  void Run(Setup& setup) override;
};

}  // namespace sylv::win
