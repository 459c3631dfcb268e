// The setup wizard's window under Wine, driven like a user would: its layout
// against the designed table, its texts, the agreement and options pages,
// the folder checks, and every way of closing it.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include "install/Destination.h"
#include "platform/SafePaths.h"

#include <algorithm>
#include <functional>

#include "tests/win/WizardFixture.h"
#include "ui/win32/SylvSetupForm.h"
#include "ui/win32/BrowseForFolder.h"

namespace sylv {
namespace {

using namespace wintest;

// For example, Dest("layout") is ScratchFolder("layout") + "Sylv\", a folder whose last part is
// the product name.
std::string Dest(const std::string& scratch) { return ScratchFolder(scratch) + "Sylv\\"; }

// GetWindowRect gives screen coordinates. Mapping its two corner points into the parent's client
// area makes the result comparable with the left and top columns of kLayout.
RECT InParent(HWND window) {
  RECT rect;
  ::GetWindowRect(window, &rect);
  ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Every bit of `style` must be set. HasStyle(form, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME) is
// false when any one of them is missing.
bool HasStyle(HWND window, DWORD style) { return (::GetWindowLongA(window, GWL_STYLE) & style) == style; }

// Reads the font the window answers to WM_GETFONT. The LOGFONTA starts zeroed, so fields that
// GetObjectA does not fill compare as zero.
LOGFONTA FontOf(HWND window) {
  LOGFONTA face{};
  ::GetObjectA(reinterpret_cast<HFONT>(::SendMessageA(window, WM_GETFONT, 0, 0)), sizeof face, &face);
  return face;
}

// Measures the window's caption in pixels, in the font of `fontOwner`, on a screen DC. The text is
// read as UTF-16 so that non-Latin captions measure correctly. The buffer has room for the
// terminator and is then trimmed to `length`. The previous font is selected back before the DC is
// released.
int CaptionWidth(HWND window, HWND fontOwner) {
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(length + 1, L'\0');
  ::GetWindowTextW(window, &text[0], length + 1);
  text.resize(length);
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(fontOwner, WM_GETFONT, 0, 0)));
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.c_str(), length, &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  return size.cx;
}

// ---------------------------------------------------------------- layout

struct Row {
  const char* name;
  const char* windowClass;
  const char* parent;
  // With width -1 the expected width is derived. A checkbox whose caption measures 100 pixels in
  // the form's font must be 124 pixels wide.
  int left, top, width, height;  // width -1: caption width + 24
  // `tab` is the row's place among the tab stops of the same parent, counted from 0.
  int tab;                       // -1: no tab stop
  bool enabled, visible, checked;
  // A nullptr font skips every font check for the row.
  const char* font;  // "", "bold", "italic"; nullptr: shows no text
};

// The designed layout of the form.
const Row kLayout[] = {
    {"TitleLabel", "SylvLabel", "form", 64, 0, 489, 17, -1, true, true, false, "bold"},
    {"LicenceMemo", "Edit", "form", 8, 64, 537, 148, 0, true, true, false, "italic"},
    {"LicenceCheckBox", "Button", "form", 8, 232, -1, 17, 1, true, true, false, ""},
    {"BottomPanel", "SylvPanel", "form", 0, 265, 553, 41, 2, true, true, false, ""},
    {"AdvancedGroupBox", "SylvGroupBox", "form", 0, 64, 553, 201, 3, false, false, false, ""},
    {"PathLabeledEdit", "Edit", "AdvancedGroupBox", 8, 136, 481, 24, 2, false, true, false, ""},
    {"PathBitBtn", "Button", "AdvancedGroupBox", 496, 136, 49, 24, 3, false, true, false, ""},
    {"DesktopIconCheckBox", "Button", "AdvancedGroupBox", 8, 32, -1, 17, 0, false, true, true, ""},
    {"RunCheckBox", "Button", "AdvancedGroupBox", 8, 64, -1, 17, 1, false, true, true, ""},
    {"CancelBitBtn", "Button", "BottomPanel", 8, 8, 113, 25, 0, true, true, false, ""},
    {"NextBitBtn", "Button", "BottomPanel", 432, 8, 113, 25, 1, false, true, false, ""},
    {"BrandImage", "SylvImage", "form", 0, 0, 64, 64, -1, true, true, false, nullptr},
    {"PreLicenceLabel", "SylvLabel", "form", 64, 24, 489, 41, -1, true, true, false, ""},
};

// Checks the form's own style, size, position, icon and font, then each row of kLayout, then the
// tab order per parent, and last the path label, the first focus and the default button.
TEST(WizardLayout, ChildWindowsFollowTheDesignedTable) {
  WizardSession wizard(Dest("layout"));
  ASSERT_TRUE(wizard.Start());
  HWND form = wizard.form();

  EXPECT_EQ(ClassOf(form), "TSetupForm");
  EXPECT_TRUE(HasStyle(form, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME));
  EXPECT_FALSE(HasStyle(form, WS_MINIMIZEBOX));
  EXPECT_FALSE(HasStyle(form, WS_MAXIMIZEBOX));
  EXPECT_TRUE(::GetWindowLongA(form, GWL_EXSTYLE) & WS_EX_TOPMOST);
  RECT client;
  ::GetClientRect(form, &client);
  // 553 is the width of BottomPanel, and 306 is its top of 265 plus its height of 41.
  EXPECT_EQ(client.right, 553);
  EXPECT_EQ(client.bottom, 306);
  RECT outer;
  ::GetWindowRect(form, &outer);
  // The integer halving of both rectangles allows an error of one pixel.
  EXPECT_NEAR((outer.left + outer.right) / 2, ::GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((outer.top + outer.bottom) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2, 1);
  EXPECT_NE(::SendMessageA(form, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_STREQ(FontOf(form).lfFaceName, "Arial");

  // Keyed by parent name; each entry pairs the row's tab index with its name. It is filled in the
  // loop and checked after it.
  std::map<std::string, std::vector<std::pair<int, std::string>>> tabs;
  for (const Row& row : kLayout) {
    SCOPED_TRACE(row.name);
    HWND item = wizard.Item(row.name);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(ClassOf(item), row.windowClass);
    // "form" names the form itself. Any other parent is looked up as a component.
    HWND parent = std::string(row.parent) == "form" ? form : wizard.Item(row.parent);
    EXPECT_EQ(::GetParent(item), parent);
    const RECT r = InParent(item);
    EXPECT_EQ(r.left, row.left);
    EXPECT_EQ(r.top, row.top);
    // CaptionWidth is measured with the form's font, the same font the checkboxes are expected to
    // carry.
    EXPECT_EQ(r.right - r.left, row.width < 0 ? CaptionWidth(item, form) + 24 : row.width);
    EXPECT_EQ(r.bottom - r.top, row.height);
    EXPECT_EQ(::IsWindowEnabled(item) != FALSE, row.enabled);
    EXPECT_EQ(HasStyle(item, WS_VISIBLE), row.visible);
    // Only auto-sized Button rows are checkboxes, so only those are checked for their tick. Cancel
    // and Next have fixed widths and skip this.
    if (std::string(row.windowClass) == "Button" && row.width < 0) {
      EXPECT_EQ(wizard.Checked(row.name), row.checked);
    }
    // A row with tab -1 must lack WS_TABSTOP, and any other row must have it.
    EXPECT_EQ(HasStyle(item, WS_TABSTOP), row.tab >= 0);
    if (row.tab >= 0) tabs[row.parent].push_back({row.tab, row.name});

    if (!row.font) continue;
    const LOGFONTA face = FontOf(item);
    EXPECT_STREQ(face.lfFaceName, "Arial");
    // A negative height asks for a 13-pixel character height. Every text-showing row uses the
    // Russian character set.
    EXPECT_EQ(face.lfHeight, -13);
    EXPECT_EQ(face.lfCharSet, RUSSIAN_CHARSET);
    // "bold" means a weight of at least FW_BOLD. Rows without "bold" must be lighter, and likewise
    // only "italic" rows may be italic.
    EXPECT_EQ(face.lfWeight >= FW_BOLD, std::string(row.font) == "bold");
    EXPECT_EQ(face.lfItalic != 0, std::string(row.font) == "italic");
  }

  // Tab order: the order of the tab stops among each parent's children.
  for (auto& [parentName, expected] : tabs) {
    SCOPED_TRACE(parentName);
    // Sorting by tab index gives the expected order. It is compared with the z-order of the
    // parent's children carrying WS_TABSTOP, since GW_HWNDNEXT walks that order.
    std::sort(expected.begin(), expected.end());
    HWND parent = parentName == "form" ? form : wizard.Item(parentName);
    std::vector<int> order;
    for (HWND w = ::GetWindow(parent, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
      if (HasStyle(w, WS_TABSTOP)) order.push_back(::GetDlgCtrlID(w));
    // Comparing the counts also catches a tab stop that has no row in the table, such as the path
    // label.
    ASSERT_EQ(order.size(), expected.size());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], win::ComponentId(expected[i].second));
  }

  // The label above the path edit: 3 pixels above it, 16 high, as wide as its text.
  HWND label = wizard.Item("PathEditLabel");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(::GetParent(label), wizard.Item("AdvancedGroupBox"));
  const RECT l = InParent(label);
  EXPECT_EQ(l.left, 8);
  EXPECT_EQ(l.bottom - l.top, 16);
  // The edit's top is 136, so a 16-high label ends at 133 and starts at 117.
  EXPECT_EQ(l.bottom, 136 - 3);
  // Unlike the checkboxes, the label gets no 24 pixels of extra width.
  EXPECT_EQ(l.right - l.left, CaptionWidth(label, form));
  EXPECT_FALSE(::IsWindowEnabled(label));

  // The focus starts in the agreement text (once the window is shown);
  // Cancel is the default button.
  EXPECT_TRUE(WaitFor([&] { return wizard.Focus() == wizard.Item("LicenceMemo"); }, 5000));
  // WM_GETDLGCODE tells whether a button is the default push button.
  EXPECT_EQ(::SendMessageA(wizard.Item("CancelBitBtn"), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON,
            DLGC_DEFPUSHBUTTON);
  // The agreement text can only be read, spans several lines and has a vertical scroll bar.
  EXPECT_TRUE(HasStyle(wizard.Item("LicenceMemo"), ES_READONLY | ES_MULTILINE | WS_VSCROLL));
}

// ---------------------------------------------------------------- texts

TEST(WizardTexts, ComeFromTheLanguageModule) {
  // Every visible text must match the English module or the product identity set up by
  // WizardSession.
  const std::string dest = Dest("texts");
  WizardSession wizard(dest);
  ASSERT_TRUE(wizard.Start());
  const ModuleTexts& en = EnglishTexts();

  EXPECT_EQ(WindowText(wizard.form()), "Sylv");
  EXPECT_EQ(WindowText(wizard.Item("TitleLabel")), "Preparation for Sylv 2.6.9a.119 setup");
  EXPECT_EQ(WindowText(wizard.Item("PreLicenceLabel")), "Sylv End-User Licence Agreement:");
  EXPECT_EQ(WindowText(wizard.Item("LicenceMemo")), en.at("LicenceText"));
  EXPECT_EQ(WindowText(wizard.Item("LicenceCheckBox")), en.at("PostLicence"));
  EXPECT_EQ(WindowText(wizard.Item("AdvancedGroupBox")), en.at("InstallOptions"));
  EXPECT_EQ(WindowText(wizard.Item("PathEditLabel")), en.at("SylvFolder"));
  // The edit shows DestFolder as given, trailing backslash included.
  EXPECT_EQ(WindowText(wizard.Item("PathLabeledEdit")), dest);
  EXPECT_EQ(WindowText(wizard.Item("PathBitBtn")), "...");
  EXPECT_EQ(WindowText(wizard.Item("DesktopIconCheckBox")), en.at("DesktopShortcut"));
  EXPECT_EQ(WindowText(wizard.Item("RunCheckBox")), en.at("RunAfterInstall"));
  EXPECT_EQ(WindowText(wizard.Item("CancelBitBtn")), "Cancel");
  EXPECT_EQ(WindowText(wizard.Item("NextBitBtn")), "Next");

  // The path edit's hint is the "pathdemand" text, shown as a tooltip.
  std::vector<HWND> tips = TopWindows(TOOLTIPS_CLASSA, ::GetCurrentProcessId());
  // The process must own exactly one tooltip window. The tool is looked up by the form as owner
  // and the edit's handle as its id.
  ASSERT_EQ(tips.size(), 1u);
  // TTM_GETTEXTA copies the hint into this zeroed buffer.
  char hint[512] = {};
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = wizard.form();
  tool.uId = reinterpret_cast<UINT_PTR>(wizard.Item("PathLabeledEdit"));
  tool.lpszText = hint;
  ::SendMessageA(tips[0], TTM_GETTEXTA, sizeof hint, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(std::string(hint), en.at("PathDemand"));

  // Both options start as their checkboxes: ticked.
  EXPECT_TRUE(wizard.setup.st.DesktopIconChecked);
  EXPECT_TRUE(wizard.setup.st.RunChecked);
  EXPECT_FALSE(wizard.setup.st.WizardAccepted);
}

// ---------------------------------------------------------------- pages

TEST(WizardPages, AgreementUnlocksNextAndTheOptionsPageReplacesIt) {
  // The agreement checkbox switches the options controls and Next on and off. Next then hides the
  // agreement page and shows the options page.
  WizardSession wizard(Dest("pages"));
  ASSERT_TRUE(wizard.Start());
  const char* options[] = {"NextBitBtn", "AdvancedGroupBox", "DesktopIconCheckBox", "RunCheckBox",
                           "PathLabeledEdit", "PathBitBtn", "PathEditLabel"};
  // Checks that every options control, and Next, has the expected enabled state.
  auto enabled = [&](bool expected) {
    for (const char* name : options) {
      SCOPED_TRACE(name);
      EXPECT_EQ(::IsWindowEnabled(wizard.Item(name)) != FALSE, expected);
    }
  };
  enabled(false);
  wizard.Click("LicenceCheckBox");
  enabled(true);
  // While on the agreement page the group box is enabled but still hidden.
  EXPECT_FALSE(HasStyle(wizard.Item("AdvancedGroupBox"), WS_VISIBLE));
  wizard.Click("LicenceCheckBox");
  enabled(false);
  wizard.Click("LicenceCheckBox");

  wizard.Click("NextBitBtn");
  EXPECT_TRUE(wizard.Running());
  const RECT title = InParent(wizard.Item("TitleLabel"));
  EXPECT_EQ(title.top, 0);
  // The title grows by 41, the height of the hidden PreLicenceLabel, so it fills the space down to
  // the old top of the agreement text at 64 minus the gap.
  EXPECT_EQ(title.bottom - title.top, 17 + 41);
  EXPECT_FALSE(::IsWindowVisible(wizard.Item("PreLicenceLabel")));
  EXPECT_FALSE(::IsWindowVisible(wizard.Item("LicenceMemo")));
  EXPECT_FALSE(::IsWindowVisible(wizard.Item("LicenceCheckBox")));
  for (const char* name : {"AdvancedGroupBox", "PathLabeledEdit", "PathBitBtn", "DesktopIconCheckBox", "RunCheckBox",
                           "PathEditLabel", "BrandImage", "TitleLabel", "CancelBitBtn", "NextBitBtn"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(::IsWindowVisible(wizard.Item(name)));
  }
  // Reaching the options page does not yet accept the wizard.
  EXPECT_FALSE(wizard.setup.st.WizardAccepted);
}

// ---------------------------------------------------------------- the folder

// Ticks the agreement and goes to the options page.
void ToOptions(WizardSession& wizard) {
  wizard.Click("LicenceCheckBox");
  wizard.Click("NextBitBtn");
}

// Typing a path without its trailing backslash sets DestFolder at once with the backslash added.
// Nothing is created until Next, which makes the whole chain of folders.
TEST(WizardFolder, TypedPathGetsItsBackslashAndAFolderDeepDownIsCreated) {
  const std::string scratch = ScratchFolder("deep");
  WizardSession wizard(scratch + "Sylv\\");
  ASSERT_TRUE(wizard.Start());
  ToOptions(wizard);

  const std::string typed = scratch + "Programs\\sylv\\Nature\\Sounds";
  ASSERT_TRUE(wizard.Type("PathLabeledEdit", typed));
  EXPECT_EQ(wizard.setup.st.DestFolder, typed + "\\");
  EXPECT_EQ(WindowText(wizard.Item("PathLabeledEdit")), typed);  // the edit keeps what was typed
  // Typing alone creates no folder.
  EXPECT_FALSE(wizard.real.files.DirectoryExists(scratch + "Programs"));

  wizard.Click("NextBitBtn");
  ASSERT_TRUE(wizard.WaitClosed());
  EXPECT_TRUE(wizard.setup.st.WizardAccepted);
  EXPECT_EQ(wizard.setup.st.DestFolder, typed + "\\");
  // Next created every level from Programs down to Sounds.
  EXPECT_TRUE(wizard.real.files.DirectoryExists(typed));
  // No warning box was shown.
  EXPECT_TRUE(wizard.real.boxes.shown.empty());
}

// Dots in a typed path are resolved before the folder is checked and created. A path exactly as
// long as the limit allows is accepted.
TEST(WizardFolder, DotsAreResolvedAndTheLongestFolderThatFitsIsTaken) {
  const std::string scratch = ScratchFolder("dots");
  // The longest folder whose every payload file, staging copy included, fits.
  const std::string longest =
      scratch + std::string(kMaxPathLength - LongestPayloadPathBelow() - scratch.size() - 6, 'x') + "\\Sylv\\";
  // With, for example, a limit of 100, a longest payload path of 30 and a scratch of 20
  // characters, there are 44 x's. The folder is then 20 + 44 + 6 = 70 long, and 70 + 30 = 100
  // exactly.
  ASSERT_EQ(longest.size() + LongestPayloadPathBelow(), kMaxPathLength);
  // The first case resolves "." and "x\.." to Apps\Sylv\. The second is accepted unchanged.
  for (const auto& [typed, folder] : std::vector<std::pair<std::string, std::string>>{
           {scratch + "Apps\\.\\Sylv\\x\\..", scratch + "Apps\\Sylv\\"},
           {longest, longest}}) {
    SCOPED_TRACE(typed);
    WizardSession wizard(scratch + "Sylv\\");
    ASSERT_TRUE(wizard.Start());
    ToOptions(wizard);
    ASSERT_TRUE(wizard.Type("PathLabeledEdit", typed));
    wizard.Click("NextBitBtn");
    ASSERT_TRUE(wizard.WaitClosed());
    EXPECT_TRUE(wizard.setup.st.WizardAccepted);
    EXPECT_EQ(wizard.setup.st.DestFolder, folder);
    EXPECT_TRUE(wizard.real.files.DirectoryExists(folder));
    // "x" is never created, because the dots are resolved before any folder is made.
    EXPECT_FALSE(wizard.real.files.DirectoryExists(scratch + "Apps\\Sylv\\x"));
    EXPECT_TRUE(wizard.real.boxes.shown.empty());
  }
}

// Each refused path shows exactly one warning box with the module's text and keeps the wizard on
// the options page. A path whose last folder is not the product name gets PathDemand; one that
// cannot be made or is too long gets BadFolder.
TEST(WizardFolder, RefusedFoldersWarnAndKeepTheOptionsPage) {
  const std::string scratch = ScratchFolder("refused");
  const std::string blocker = scratch + "blocker";
  win::Win32Files files;
  ASSERT_TRUE(files.WriteFile(blocker, "x", 1, false));
  // In the last case "\Sylv" has no trailing backslash, so its x count is one more than in the
  // accepted longest folder. With the example numbers of 100, 30 and 20, the 45 x's give 70
  // characters, 71 with the added backslash, and 101 with the payload.
  struct Case {
    std::string path, key;
  } cases[] = {
      {"C:\\Programs\\Nature", "PathDemand"},
      {"", "PathDemand"},
      {blocker + "\\Sylv", "BadFolder"},
      // "." and ".." are resolved first: the folder meant has no product name.
      {"C:\\Windows\\Sylv\\..\\", "PathDemand"},
      {"C:\\Nature\\Sylv\\..\\Other", "PathDemand"},
      {"C:\\..\\Sylv", "BadFolder"},
      // Too long for the payload's longest path with its staging copy.
      {scratch + std::string(kMaxPathLength, 'x') + "\\Sylv", "BadFolder"},
      {scratch + std::string(kMaxPathLength - LongestPayloadPathBelow() - scratch.size() - 5, 'x') + "\\Sylv",
       "BadFolder"},
  };
  // One wizard serves every case, since a refused folder keeps the options page open.
  WizardSession wizard(scratch + "Sylv\\");
  ASSERT_TRUE(wizard.Start());
  ToOptions(wizard);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Boxes are cleared before each case, so the count checks only this case's warning.
    wizard.real.boxes.shown.clear();
    ASSERT_TRUE(wizard.Type("PathLabeledEdit", c.path));
    wizard.Click("NextBitBtn");
    ASSERT_EQ(wizard.real.boxes.shown.size(), 1u);
    const BoxRequest& box = wizard.real.boxes.shown[0];
    EXPECT_EQ(box.text, EnglishTexts().at(c.key));
    EXPECT_EQ(box.caption, "Sylv");  // the module's program name
    EXPECT_EQ(box.flags, 0x00042030u);
    EXPECT_TRUE(box.withLanguage);
    EXPECT_EQ(box.languageId, 1033);
    EXPECT_EQ(box.code, TextCode::Ansi);
    EXPECT_TRUE(wizard.Running());
    EXPECT_TRUE(::IsWindowVisible(wizard.Item("AdvancedGroupBox")));
    EXPECT_FALSE(wizard.setup.st.WizardAccepted);
  }
  // The refused "C:\Programs\Nature" left no folder behind.
  EXPECT_FALSE(files.DirectoryExists("C:\\Programs"));
}

// Each checkbox click changes the state field at once, and Next keeps the last values.
TEST(WizardOptions, SwitchesReachTheSetupState) {
  WizardSession wizard(Dest("options"));
  ASSERT_TRUE(wizard.Start());
  ToOptions(wizard);
  wizard.Click("DesktopIconCheckBox");
  EXPECT_FALSE(wizard.setup.st.DesktopIconChecked);
  EXPECT_TRUE(wizard.setup.st.RunChecked);
  wizard.Click("RunCheckBox");
  wizard.Click("DesktopIconCheckBox");
  wizard.Click("NextBitBtn");
  ASSERT_TRUE(wizard.WaitClosed());
  EXPECT_TRUE(wizard.setup.st.WizardAccepted);
  EXPECT_TRUE(wizard.setup.st.DesktopIconChecked);
  EXPECT_FALSE(wizard.setup.st.RunChecked);
}

// ---------------------------------------------------------------- closing

// Enter pressed with the focus on a control that does not use Enter itself.
std::function<void(WizardSession&)> EnterOn(const char* name) {
  // WM_NEXTDLGCTL with lParam TRUE treats wParam as the control to focus. It is posted so that the
  // wizard's own thread moves the focus, and Key waits until the focus has arrived because Key
  // goes to the focused control.
  return [name](WizardSession& w) {
    HWND control = w.Item(name);
    ::PostMessageA(w.form(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    ASSERT_TRUE(WaitFor([&] { return w.Focus() == control; }, 5000));
    w.Key(VK_RETURN);
  };
}

// Each way of closing gets a fresh wizard in the same scratch folder, and none may set
// WizardAccepted.
TEST(WizardClosing, EveryOtherWayOutLeavesTheWizardNotAccepted) {
  struct Case {
    const char* way;
    bool options;  // on the options page
    std::function<void(WizardSession&)> act;
  } cases[] = {
      {"Cancel button", false, [](WizardSession& w) { w.Click("CancelBitBtn"); }},
      {"Cancel button on the options page", true, [](WizardSession& w) { w.Click("CancelBitBtn"); }},
      {"Escape in the agreement text", false, [](WizardSession& w) { w.Key(VK_ESCAPE); }},
      {"Escape in the path edit", true,
       [](WizardSession& w) { ::PostMessageA(w.Item("PathLabeledEdit"), WM_KEYDOWN, VK_ESCAPE, 1); }},
      {"close button", false,
       [](WizardSession& w) { ::PostMessageA(w.form(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"Alt+F4", true,
       [](WizardSession& w) {
         ::PostMessageA(w.Focus() ? w.Focus() : w.form(), WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));
       }},
      // Cancel is the default button: Enter on a control that does not use it presses it.
      {"Enter in the path edit", true, EnterOn("PathLabeledEdit")},
      {"Enter on the desktop checkbox", true, EnterOn("DesktopIconCheckBox")},
      {"Enter on the run checkbox", true, EnterOn("RunCheckBox")},
      {"Enter on the agreement checkbox", false,
       [](WizardSession& w) {
         // Tab moves the focus from the agreement text to its checkbox, and Enter there presses
         // the default Cancel button.
         w.Key(VK_TAB);  // from the agreement text to its checkbox
         ASSERT_TRUE(WaitFor([&] { return w.Focus() == w.Item("LicenceCheckBox"); }, 5000));
         w.Key(VK_RETURN);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    WizardSession wizard(Dest("closing"));
    ASSERT_TRUE(wizard.Start());
    if (c.options) ToOptions(wizard);
    c.act(wizard);
    // WaitClosed returns true only once the wizard's thread has returned.
    ASSERT_TRUE(wizard.WaitClosed());
    EXPECT_FALSE(wizard.setup.st.WizardAccepted);
    // The window is destroyed, not just hidden.
    EXPECT_FALSE(::IsWindow(wizard.form()));
  }
}

TEST(WizardClosing, EnterInTheAgreementTextDoesNotClose) {
  WizardSession wizard(Dest("enter"));
  ASSERT_TRUE(wizard.Start());
  // Start() answers once the window exists; the focus comes when it is shown.
  ASSERT_TRUE(WaitFor([&] { return wizard.Focus() == wizard.Item("LicenceMemo"); }, 5000));
  wizard.Key(VK_RETURN);
  wizard.Key(VK_TAB);  // handled after Enter: the form is still there
  ASSERT_TRUE(WaitFor([&] { return wizard.Focus() == wizard.Item("LicenceCheckBox"); }, 5000));
  // The Tab sent after Enter was handled, so Enter in the text left the wizard running.
  EXPECT_TRUE(wizard.Running());
}

// ---------------------------------------------------------------- the picker

TEST(WizardPicker, FlagsOfTheFolderPicker) {
  EXPECT_EQ(win::BrowseFlags(false, false, true), 0x0041u);
  EXPECT_EQ(win::BrowseFlags(true, true, false), 0x8251u);  // BIF_SHAREABLE is 0x8000
}

// A typed folder that does not exist: the picker opens with none of the
// user's folders selected (not the typed one, not its existing parent), so
// OK gives the picker's own start; Cancel leaves the edit and DestFolder as
// they were. Nothing is made on the way.
TEST(WizardPicker, OpensOnNoFolderForATypedFolderThatDoesNotExist) {
  // The picker's button is posted because a synchronous Click would not return until the modal
  // picker closed, so the test could not answer it. The picker is found as a box of this process.
  const std::string scratch = ScratchFolder("picker-start");
  const std::string typed = scratch + "Sylv Missing\\Deeper";
  win::Win32Files files;
  WizardSession wizard(scratch + "Sylv\\");
  ASSERT_TRUE(wizard.Start());
  ToOptions(wizard);
  ASSERT_TRUE(wizard.Type("PathLabeledEdit", typed));
  for (int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer);
    ::PostMessageA(wizard.Item("PathBitBtn"), BM_CLICK, 0, 0);
    Box picker;
    ASSERT_TRUE(WaitForBox(::GetCurrentProcessId(), 10000, picker));
    PressButton(picker.window, answer);
    // The wizard shows again once the picker is answered.
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(wizard.form()) != FALSE; }, 10000));
    const std::string shown = WindowText(wizard.Item("PathLabeledEdit"));
    if (answer == IDCANCEL) {
      EXPECT_EQ(shown, typed);
      EXPECT_EQ(wizard.setup.st.DestFolder, typed + "\\");
    } else {
      // OK gives a folder outside the scratch folder, so the typed folder and its existing parent
      // were not preselected.
      EXPECT_FALSE(IsSameFolder(shown, scratch) || IsBelowFolder(shown, scratch)) << shown;
      EXPECT_EQ(wizard.setup.st.DestFolder, shown);
    }
  }
  // Neither the typed folder nor any part of it was created.
  EXPECT_FALSE(files.DirectoryExists(scratch + "Sylv Missing"));
  EXPECT_TRUE(wizard.Running());
}

// An existing typed folder is where the picker starts, and the wizard is hidden while it is open.
// Cancel changes nothing, and OK takes the start folder with its trailing backslash.
TEST(WizardPicker, OpensAtTheTypedFolderAndHidesTheWizardMeanwhile) {
  const std::string scratch = ScratchFolder("picker");
  const std::string other = scratch + "Sylv Other";
  win::Win32Files files;
  ASSERT_TRUE(files.ForceDirectories(other));
  WizardSession wizard(scratch + "Sylv\\");
  ASSERT_TRUE(wizard.Start());
  ToOptions(wizard);
  ASSERT_TRUE(wizard.Type("PathLabeledEdit", other));

  for (int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer);
    ::PostMessageA(wizard.Item("PathBitBtn"), BM_CLICK, 0, 0);
    Box picker;
    ASSERT_TRUE(WaitForBox(::GetCurrentProcessId(), 10000, picker));
    // The wizard is hidden while the picker is open.
    EXPECT_FALSE(::IsWindowVisible(wizard.form()));
    PressButton(picker.window, answer);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(wizard.form()) != FALSE; }, 10000));
    if (answer == IDCANCEL) {
      // Cancel leaves the edit and DestFolder as they were.
      EXPECT_EQ(WindowText(wizard.Item("PathLabeledEdit")), other);
      EXPECT_EQ(wizard.setup.st.DestFolder, other + "\\");
    }
  }
  // OK took the folder the picker started at.
  EXPECT_EQ(WindowText(wizard.Item("PathLabeledEdit")), other + "\\");
  EXPECT_EQ(wizard.setup.st.DestFolder, other + "\\");
  EXPECT_TRUE(wizard.Running());
}

}  // namespace
}  // namespace sylv
