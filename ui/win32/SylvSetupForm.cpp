/*
 * Builds the setup wizard window from a layout text kept as a resource, and ties its controls to
 * handlers that read and write the setup state. Create loads and parses the layout, registers the
 * class once, sizes the frame so the client area matches the layout, and has the builder make each
 * component. Each component's handle is stored in its named field through Field, so the field
 * table must stay in kComponentNames order. WindowProc binds the object to the window from
 * WM_NCCREATE to WM_NCDESTROY, and OnMessage routes WM_COMMAND through Command to the click
 * handlers. Run pumps messages until the window is gone.
 */
#include "ui/win32/SylvSetupForm.h"

#include <commctrl.h>

#include <cstring>

#include "lang/Language.h"
#include "platform/Text.h"
#include "state/SetupState.h"
#include "ui/WizardRules.h"
#include "ui/win32/BrowseForFolder.h"

namespace sylv::win {

namespace {

// Pixels added to a caption's measured width in FitCheckBox: a caption 100 wide gives a check box
// 124 wide.
constexpr int kCheckBoxExtra = 24;

// The buffer holds the length plus one for the terminator, and the result is cut to the count
// actually copied, so a failed read yields an empty string rather than trailing zeros.
std::string AnsiText(HWND window) {
  const int length = ::GetWindowTextLengthA(window);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int got = ::GetWindowTextA(window, &text[0], length + 1);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

// Copies the layout text out of the module's RCDATA resource; false when the resource is absent or
// cannot be loaded or locked. The copy is taken by the resource's size, so the text need not end
// in a zero.
bool LoadLayoutText(HINSTANCE instance, std::string& text) {
  HRSRC found = ::FindResourceA(instance, kSetupFormResource, MAKEINTRESOURCEA(10));  // RT_RCDATA
  if (!found) return false;
  HGLOBAL loaded = ::LoadResource(instance, found);
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data) return false;
  text.assign(static_cast<const char*>(data), ::SizeofResource(instance, found));
  return true;
}

// Passing the RECT as two POINTs maps both corners from screen coordinates into the parent's
// client coordinates.
RECT RectInParent(HWND window) {
  RECT rect;
  ::GetWindowRect(window, &rect);
  ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// True when any bit of `style` is set.
bool HasStyle(HWND window, DWORD style) {
  return (static_cast<DWORD>(::GetWindowLongA(window, GWL_STYLE)) & style) != 0;
}

}  // namespace

// A name's index in kComponentNames gives its id: "PathBitBtn" at index 6 gets 106. CancelBitBtn
// gets IDCANCEL instead, so Escape, handled by IsDialogMessage, reaches the same branch in
// Command.
int ComponentId(const std::string& name) {
  for (int i = 0; i < kComponentCount; ++i)
    if (name == kComponentNames[i]) return name == "CancelBitBtn" ? IDCANCEL : kFirstComponentId + i;
  return 0;
}

// builder_ is built from instance_, which works because instance_ is declared before builder_ in
// the class.
TSetupForm::TSetupForm(Setup& setup)
    : setup_(setup), instance_(::GetModuleHandleA(nullptr)), builder_(instance_) {}

TSetupForm::~TSetupForm() {
  // The window goes first: its controls use the builder's fonts and pictures.
  handle_.reset();
}

// The array must list the fields in exactly the order of kComponentNames, since the same index
// selects both.
HWND* TSetupForm::Field(const std::string& name) {
  HWND* fields[] = {&TitleLabel,      &LicenceMemo, &LicenceCheckBox,     &BottomPanel, &AdvancedGroupBox,
                    &PathLabeledEdit, &PathBitBtn,  &DesktopIconCheckBox, &RunCheckBox, &CancelBitBtn,
                    &NextBitBtn,      &BrandImage,  &PreLicenceLabel};
  for (int i = 0; i < kComponentCount; ++i)
    if (name == kComponentNames[i]) return fields[i];
  return nullptr;
}

bool TSetupForm::Create() {
  std::string text, error;
  // A failure in either step is reported to the debugger output with the parser's message and ends
  // creation.
  if (!LoadLayoutText(instance_, text) || !ParseFormLayout(text, layout_, error)) {
    ::OutputDebugStringA(("TSETUPFORM: " + error).c_str());
    return false;
  }
  RegisterFormControlClasses(instance_);

  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  // A second Create finds the class already registered and reuses it.
  if (!::GetClassInfoExA(instance_, kSetupFormClass, &wc)) {
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance_;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    // The system-colour-plus-one value is the convention for a class background brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kSetupFormClass;
    if (!::RegisterClassExA(&wc)) return false;
  }

  builder_.MakeFonts(layout_);

  // The window: its client area as designed, centred on the screen.
  DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  if (layout_.form.Get("border") == "sizeable") style |= WS_THICKFRAME;
  DWORD exStyle = WS_EX_CONTROLPARENT;
  if (layout_.form.Has("topmost")) exStyle |= WS_EX_TOPMOST;
  int clientWidth = 0, clientHeight = 0;
  layout_.form.GetPair("client", clientWidth, clientHeight);
  // AdjustWindowRectEx grows the designed client rectangle by caption and borders for these
  // styles; the resulting outer size is then centred on the primary screen.
  RECT frame{0, 0, clientWidth, clientHeight};
  ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  const int left = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  // `this` travels as the creation parameter; WindowProc stores it and sets handle_ during
  // WM_NCCREATE, so Handle() is valid as soon as this call returns.
  if (!::CreateWindowExA(exStyle, kSetupFormClass, "", style, left, top, width, height, nullptr, nullptr,
                         instance_, this))
    return false;
  // With autosize, WM_GETMINMAXINFO pins both tracking limits to this outer size.
  if (layout_.form.Has("autosize")) fixedSize_ = SIZE{width, height};

  builder_.SetIcons(layout_, Handle());

  // The callback runs per built component, storing its window in the matching field; the path
  // edit's label arrives as `label` and is kept in PathEditLabel.
  const bool built = builder_.Build(layout_, "form", Handle(), ComponentId, kPathEditLabelId,
                                    [this](const LayoutComponent& c, HWND window, HWND label) {
                                      if (HWND* field = Field(c.name)) *field = window;
                                      if (label) PathEditLabel = label;
                                    });
  if (!built) return false;
  // FormCreate uses the fields, so it runs only after every component has been built.
  FormCreate();
  return true;
}

// ---------------------------------------------------------------- handlers

void TSetupForm::FormCreate() {
  SetupState& st = setup_.st;
  // Only NextBitBtnClick sets this, once the folder has been accepted.
  st.WizardAccepted = false;
  // /NODESKTOP on the command line: the desktop option starts unticked.
  if (st.NoDesktop) ::SendMessageA(DesktopIconCheckBox, BM_SETCHECK, BST_UNCHECKED, 0);
  // Reading the boxes once copies their starting state into the setup state, so it holds even when
  // the user never clicks them.
  DesktopIconCheckBoxClick();
  RunCheckBoxClick();

  // The form's caption is also the program's title: the form is the
  // program's only window on the task bar.
  SetLangText(Handle(), "progname");

  const std::string description = LangLinesFormat(setup_, "progdescr0", {st.ProgVersion});
  const std::string title = Joined({LangText(setup_, "progname"), " ", st.ProgVersion});
  ::SetWindowTextA(TitleLabel, LangFormat(setup_, "prelicence", {title, description}).c_str());
  ::SetWindowTextA(PreLicenceLabel, LangLines(setup_, "prelicence", true).c_str());
  ::SetWindowTextA(LicenceMemo, LangLines(setup_, "licencetext").c_str());

  SetLangText(LicenceCheckBox, "postlicence");
  FitCheckBox(LicenceCheckBox);

  SetLangText(AdvancedGroupBox, "installoptions");

  SetLangText(PathEditLabel, "sylvfolder");
  // The label is widened or narrowed to its text at the layout's font; its height stays.
  RECT label = RectInParent(PathEditLabel);
  ::SetWindowPos(PathEditLabel, nullptr, 0, 0, TextWidth(builder_.FontFor(LayoutProps()), WideText(PathEditLabel)),
                 label.bottom - label.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetHint(PathLabeledEdit, LangLines(setup_, "pathdemand"));
  ::SetWindowTextA(PathLabeledEdit, st.DestFolder.c_str());  // runs PathLabeledEditChange

  SetLangText(DesktopIconCheckBox, "desktopshortcut");
  FitCheckBox(DesktopIconCheckBox);
  SetLangText(RunCheckBox, "runafterinstall");
  FitCheckBox(RunCheckBox);

  SetLangText(CancelBitBtn, "cancel");
  SetLangText(NextBitBtn, "next");

  // Show and the first activation put the focus on the agreement text.
  lastFocus_ = LicenceMemo;
}

void TSetupForm::SetLangText(HWND window, const char* key) {
  ::SetWindowTextA(window, LangText(setup_, key).c_str());
}

void TSetupForm::FormShow() {
  // Looks the form up by class; the first matching top-level window is brought forward.
  if (HWND form = ::FindWindowA(kSetupFormClass, nullptr)) ::SetForegroundWindow(form);
}

// Next and every option follow the agreement box; SetEnabled also greys the path edit's label with
// the edit.
void TSetupForm::LicenceCheckBoxClick() {
  const bool agreed = ::SendMessageA(LicenceCheckBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
  for (HWND control : {NextBitBtn, AdvancedGroupBox, DesktopIconCheckBox, RunCheckBox, PathLabeledEdit, PathBitBtn})
    SetEnabled(control, agreed);
}

void TSetupForm::DesktopIconCheckBoxClick() {
  setup_.st.DesktopIconChecked = ::SendMessageA(DesktopIconCheckBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TSetupForm::RunCheckBoxClick() {
  setup_.st.RunChecked = ::SendMessageA(RunCheckBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Runs on every change of the edit, including those made by SetWindowTextA, so DestFolder always
// follows the edit.
void TSetupForm::PathLabeledEditChange() { setup_.st.DestFolder = DestFolderFromEdit(AnsiText(PathLabeledEdit)); }

// The form is hidden while the folder dialog is up, then shown and brought forward whether or not
// a folder was chosen.
void TSetupForm::PathBitBtnClick() {
  SetupState& st = setup_.st;
  ::ShowWindow(Handle(), SW_HIDE);
  std::string folder = st.DestFolder;
  if (BrowseForFolder(LangLines(setup_, "sylvfolder"), folder, false, false, true)) {
    st.DestFolder = folder;
    // Setting the edit's text afterwards runs PathLabeledEditChange again on the new folder.
    EnsureTrailingBackslash(st.DestFolder);
    ::SetWindowTextA(PathLabeledEdit, st.DestFolder.c_str());
  }
  ::ShowWindow(Handle(), SW_SHOW);
  ::SetForegroundWindow(Handle());
}

// The page is read from the options group's visibility; no separate page state is kept.
bool TSetupForm::OnOptionsPage() const { return HasStyle(AdvancedGroupBox, WS_VISIBLE); }

void TSetupForm::NextBitBtnClick() {
  SetupState& st = setup_.st;
  // On the first page Next only switches pages; the folder is checked on the second press.
  if (!OnOptionsPage()) {
    // The options page: the title takes the place of both labels, the
    // options cover the agreement.
    const RECT title = RectInParent(TitleLabel);
    // The title grows by the height of the hidden label: 40 and 60 tall give a title 100 tall.
    const RECT below = RectInParent(PreLicenceLabel);
    ::ShowWindow(PreLicenceLabel, SW_HIDE);
    ::SetWindowPos(TitleLabel, nullptr, 0, 0, title.right - title.left,
                   (title.bottom - title.top) + (below.bottom - below.top), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(LicenceMemo, SW_HIDE);
    ::ShowWindow(LicenceCheckBox, SW_HIDE);
    ::ShowWindow(AdvancedGroupBox, SW_SHOW);
    return;
  }

  // The folder is judged from the edit's current text; any other verdict shows the warning for
  // that verdict and leaves the form open.
  const FolderVerdict verdict = AcceptDestFolder(setup_, AnsiText(PathLabeledEdit));
  if (verdict == FolderVerdict::Accepted) {
    st.WizardAccepted = true;
    Close();
    return;
  }
  ShowLangWarning(LangLines(setup_, WarningKey(verdict)));
}

void TSetupForm::CancelBitBtnClick() { Close(); }

void TSetupForm::ShowLangWarning(const std::string& text) {
  setup_.os.boxes.Show(ModuleBox(setup_.st, text, setup_.st.LocalProgName, kWarningBoxFlags));
}

// ---------------------------------------------------------------- helpers

void TSetupForm::Show() {
  ::ShowWindow(Handle(), SW_SHOWNORMAL);
  ::UpdateWindow(Handle());
  FormShow();
  if (lastFocus_) ::SetFocus(lastFocus_);
}

void TSetupForm::Close() {
  // Posting lets the current handler finish before the window and its controls are destroyed;
  // nothing happens once handle_ is empty.
  if (handle_) ::PostMessageA(Handle(), WM_CLOSE, 0, 0);
}

void TSetupForm::FitCheckBox(HWND checkBox) {
  const RECT rect = RectInParent(checkBox);
  const int width = TextWidth(builder_.FontFor(LayoutProps()), WideText(checkBox)) + kCheckBoxExtra;
  ::SetWindowPos(checkBox, nullptr, 0, 0, width, rect.bottom - rect.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// One tooltip window serves the form, made on first use. Deleting the tool before adding it lets a
// later call for the same control replace its text.
void TSetupForm::SetHint(HWND control, const std::string& text) {
  hint_ = text;
  if (!tooltip_) {
    tooltip_ = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                                 instance_, nullptr);
    // Without a tooltip the hint is skipped, though hint_ already holds the text.
    if (!tooltip_) return;
    ::SendMessageA(tooltip_, TTM_SETMAXTIPWIDTH, 0, 400);
  }
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.hinst = instance_;
  tool.lpszText = &hint_[0];
  ::SendMessageA(tooltip_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  ::SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void TSetupForm::SetEnabled(HWND control, bool enabled) {
  ::EnableWindow(control, enabled);
  if (control == PathLabeledEdit) ::EnableWindow(PathEditLabel, enabled);
}

// At most one of the three buttons carries the default style at a time; TRUE asks each to redraw.
void TSetupForm::SetDefaultButton(HWND button) {
  for (HWND b : {CancelBitBtn, NextBitBtn, PathBitBtn})
    ::SendMessageA(b, BM_SETSTYLE, b == button ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TSetupForm::Command(int id, int code, HWND control) {
  // IDCANCEL is checked before the control, since Escape through IsDialogMessage sends it with no
  // control handle.
  if (id == IDCANCEL && code == BN_CLICKED) {
    CancelBitBtnClick();
    return;
  }
  if (!control) return;
  if (control == CancelBitBtn || control == NextBitBtn || control == PathBitBtn) {
    // The focused push button is the default button; elsewhere Cancel is.
    if (code == BN_SETFOCUS) SetDefaultButton(control);
    if (code == BN_KILLFOCUS) SetDefaultButton(CancelBitBtn);
  }
  if (code == BN_CLICKED) {
    if (control == NextBitBtn) NextBitBtnClick();
    else if (control == PathBitBtn) PathBitBtnClick();
    else if (control == LicenceCheckBox) LicenceCheckBoxClick();
    else if (control == DesktopIconCheckBox) DesktopIconCheckBoxClick();
    else if (control == RunCheckBox) RunCheckBoxClick();
  }
  // The edit's change notification, including the one caused by SetWindowTextA in FormCreate.
  if (control == PathLabeledEdit && code == EN_CHANGE) PathLabeledEditChange();
}

LRESULT CALLBACK TSetupForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages before WM_NCCREATE find no object in the user data and go to DefWindowProcA.
  if (message == WM_NCCREATE) {
    auto* form = static_cast<TSetupForm*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    form->handle_ = UniqueWindow(window);
  }
  auto* form = reinterpret_cast<TSetupForm*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!form) return ::DefWindowProcA(window, message, wParam, lParam);
  // The window's last message: handle_ is released rather than reset because the window is already
  // being destroyed, and its emptying makes Closed true, ending Run's loop.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    form->handle_.release();
    return ::DefWindowProcA(window, message, wParam, lParam);
  }
  return form->OnMessage(message, wParam, lParam);
}

LRESULT TSetupForm::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = Handle();
  switch (message) {
    case WM_COMMAND:
      Command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      const FormBuilder::Glyph* glyph = builder_.GlyphOf(header->hwndFrom);
      // Only controls for which the builder keeps a glyph are drawn as picture buttons.
      if (header->code == static_cast<UINT>(NM_CUSTOMDRAW) && glyph)
        return DrawPictureButton(*reinterpret_cast<const NMCUSTOMDRAW*>(lParam), glyph->list, glyph->right);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lParam) == LicenceMemo) {
        // The read-only agreement text keeps the look of a text field.
        HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
      }
      break;
    case WM_SETCURSOR: {
      HWND over = reinterpret_cast<HWND>(wParam);
      // The hand appears only over enabled controls the builder marked, and only in their client
      // area.
      if (LOWORD(lParam) == HTCLIENT && builder_.HandCursor(over) && ::IsWindowEnabled(over)) {
        ::SetCursor(::LoadCursorA(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    }
    case WM_SETFONT:
      return 0;  // the form's font is the layout's, set at creation
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(builder_.FontFor(LayoutProps()));
    case DM_GETDEFID:
      // The dialog manager is always told that Cancel is the default, matching SetDefaultButton's
      // choice when no push button has focus.
      return MAKELRESULT(IDCANCEL, DC_HASDEFID);
    case WM_NEXTDLGCTL: {
      // Sent by the agreement text for Tab, as a multi-line edit does.
      HWND next = lParam ? reinterpret_cast<HWND>(wParam)
                         : ::GetNextDlgTabItem(window, ::GetFocus(), wParam != 0);
      if (next) {
        if (::SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) ::SendMessageA(next, EM_SETSEL, 0, -1);
        ::SetFocus(next);
      }
      return 0;
    }
    case WM_ACTIVATE:
      // Deactivation remembers the focused child; activation restores it only while it is still
      // visible and enabled.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus && ::IsChild(window, focus)) lastFocus_ = focus;
      } else if (lastFocus_ && ::IsWindowVisible(lastFocus_) && ::IsWindowEnabled(lastFocus_)) {
        ::SetFocus(lastFocus_);
      }
      return 0;
    case WM_GETMINMAXINFO:
      if (fixedSize_.cx) {
        // Sized to its contents: the border cannot make it larger or smaller.
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize = POINT{fixedSize_.cx, fixedSize_.cy};
        limits->ptMaxTrackSize = POINT{fixedSize_.cx, fixedSize_.cy};
        return 0;
      }
      break;
    case WM_SIZE:
      // Bottom-aligned components span the client width at their layout height along the bottom
      // edge: a 400x300 client and a 50-tall panel give a panel at y 250, 400 wide.
      for (const auto& c : layout_.components)
        if (HWND* field = Field(c.name); field && *field && c.props.Get("align") == "bottom")
          ::MoveWindow(*field, 0, HIWORD(lParam) - c.height, LOWORD(lParam), c.height, TRUE);
      return 0;
    case WM_CLOSE:
      ::DestroyWindow(window);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

// ---------------------------------------------------------------- the wizard

void SetupWizard::Run(Setup& setup) {
  // Reset before Create, so a failed Create or a close without accepting leaves it false.
  setup.st.WizardAccepted = false;
  TSetupForm SetupForm(setup);
  if (!SetupForm.Create()) return;
  SetupForm.Show();
  MSG message;
  while (!SetupForm.Closed()) {
    // A quit request ends the wizard as cancelled.
    if (::GetMessageA(&message, nullptr, 0, 0) <= 0) break;
    // IsDialogMessageA gives Tab, Enter and Escape their dialog handling on the form.
    if (!::IsDialogMessageA(SetupForm.Handle(), &message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
    }
  }
}

}  // namespace sylv::win
