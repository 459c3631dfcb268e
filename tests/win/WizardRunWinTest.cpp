// The real setup .exe shows the wizard after its preparation and goes on
// according to how the wizard was left.
#include <windows.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include "state/ExitCodes.h"
#include "tests/win/WizardFixture.h"
#include "ui/win32/SylvSetupForm.h"

namespace sylv {
namespace {

using namespace wintest;

// Finds a component of the form by comparing each child's dialog id with the id win::ComponentId
// gives for the name. It returns nullptr when no child carries that id.
HWND Item(HWND form, const char* name) {
  for (HWND child : Children(form))
    if (::GetDlgCtrlID(child) == win::ComponentId(name)) return child;
  return nullptr;
}

// The folder that preparation proposes, with the language modules in place.
std::string ProposedFolder() {
  // The folder is ProgramFilesDir from the registry plus "\Sylv\", for example "C:\Program Files"
  // becomes "C:\Program Files\Sylv\". It is created with its parents before the modules are
  // written below it, so the setup .exe finds them in the folder it proposes.
  char programs[MAX_PATH] = {};
  DWORD size = sizeof programs;
  ::RegGetValueA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                 RRF_RT_REG_SZ, nullptr, programs, &size);
  const std::string folder = std::string(programs) + "\\Sylv\\";
  win::Win32Files files;
  files.ForceDirectories(folder);
  WriteLanguageModules(folder);
  return folder;
}

// Drives the setup .exe in another process through messages to its windows: tick the agreement, go
// to the options page, untick the run option, then Next. The last Next is posted, not sent, so
// this thread goes on to wait for the report box instead of waiting for the click to be handled.
TEST(WizardRun, AcceptedWizardLeadsToTheFinalReport) {
  ProposedFolder();
  Process setup;
  ASSERT_TRUE(setup.Start("\"" + BuildPath("setup/sylvsetup.exe") + "\""));
  // The wizard is found by its window class among the top windows of the started process, waiting
  // up to 20 seconds.
  HWND form = WaitForTopWindow(win::kSetupFormClass, setup.Id(), 20000);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(WindowText(form), "Sylv");
  EXPECT_EQ(WindowText(Item(form, "TitleLabel")), "Preparation for Sylv 2.6.9a.119 setup");

  ::SendMessageA(Item(form, "LicenceCheckBox"), BM_CLICK, 0, 0);
  ::SendMessageA(Item(form, "NextBitBtn"), BM_CLICK, 0, 0);
  ::SendMessageA(Item(form, "RunCheckBox"), BM_CLICK, 0, 0);  // nothing to start afterwards
  ::PostMessageA(Item(form, "NextBitBtn"), BM_CLICK, 0, 0);

  Box report;
  ASSERT_TRUE(WaitForBox(setup.Id(), 20000, report));
  EXPECT_EQ(report.caption, "Sylv");
  // rfind with position 0 only matches at the start, so this checks that the report's first line
  // is the product line.
  EXPECT_EQ(report.text.rfind("The Sylv 2.6.9a.119\r\n", 0), 0u) << report.text;
  // The wizard window is already destroyed when the report shows.
  EXPECT_FALSE(::IsWindow(form));
  PressButton(report.window, IDOK);
  ASSERT_TRUE(setup.Wait(20000));
  // Pressing OK on the report lets the program end with exit code 0.
  EXPECT_EQ(setup.ExitCode(), 0u);
}

// /NODESKTOP without /S: the wizard starts with the desktop option unticked,
// the user may still tick it, and left unticked no desktop shortcut is made.
TEST(WizardRun, NoDesktopSwitchStartsWithTheDesktopOptionUnticked) {
  ProposedFolder();
  char desktopFolder[MAX_PATH] = {};
  ASSERT_EQ(::SHGetFolderPathA(nullptr, CSIDL_COMMON_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, desktopFolder),
            S_OK);
  const std::string desktopLink = std::string(desktopFolder) + "\\Sylv.lnk";
  ::DeleteFileA(desktopLink.c_str());  // an earlier test's
  Process setup;
  // The switch is passed after the quoted program path.
  ASSERT_TRUE(setup.Start("\"" + BuildPath("setup/sylvsetup.exe") + "\" /NODESKTOP"));
  HWND form = WaitForTopWindow(win::kSetupFormClass, setup.Id(), 20000);
  ASSERT_NE(form, nullptr);
  ::SendMessageA(Item(form, "LicenceCheckBox"), BM_CLICK, 0, 0);
  ::SendMessageA(Item(form, "NextBitBtn"), BM_CLICK, 0, 0);
  HWND desktop = Item(form, "DesktopIconCheckBox");
  // The switch only sets the starting tick. The checkbox stays enabled and the run option keeps
  // its default tick.
  EXPECT_EQ(::SendMessageA(desktop, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_TRUE(::IsWindowEnabled(desktop));
  EXPECT_EQ(::SendMessageA(Item(form, "RunCheckBox"), BM_GETCHECK, 0, 0), BST_CHECKED);
  ::SendMessageA(desktop, BM_CLICK, 0, 0);  // the user's to change
  EXPECT_EQ(::SendMessageA(desktop, BM_GETCHECK, 0, 0), BST_CHECKED);
  ::SendMessageA(desktop, BM_CLICK, 0, 0);
  ::SendMessageA(Item(form, "RunCheckBox"), BM_CLICK, 0, 0);
  ::PostMessageA(Item(form, "NextBitBtn"), BM_CLICK, 0, 0);

  Box report;
  // The wait is longer here than for the window because the report comes only after the
  // installation.
  ASSERT_TRUE(WaitForBox(setup.Id(), 60000, report));
  PressButton(report.window, IDOK);
  ASSERT_TRUE(setup.Wait(20000));
  EXPECT_EQ(setup.ExitCode(), 0u);
  // The desktop link was deleted before the run, so its absence shows that this run made none.
  EXPECT_EQ(::GetFileAttributesA(desktopLink.c_str()), INVALID_FILE_ATTRIBUTES);
  char folder[MAX_PATH] = {};
  ASSERT_EQ(::SHGetFolderPathA(nullptr, CSIDL_COMMON_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, folder), S_OK);
  // The program group's shortcut is still made, so only the desktop link followed the unticked
  // option.
  EXPECT_NE(::GetFileAttributesA((std::string(folder) + "\\Sylv\\Sylv.lnk").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Cancelling on the first page ends the process with kExitCancelled.
TEST(WizardRun, CancelledWizardEndsTheProgramWithoutAWord) {
  ProposedFolder();
  Process setup;
  ASSERT_TRUE(setup.Start("\"" + BuildPath("setup/sylvsetup.exe") + "\""));
  HWND form = WaitForTopWindow(win::kSetupFormClass, setup.Id(), 20000);
  ASSERT_NE(form, nullptr);
  ::PostMessageA(Item(form, "CancelBitBtn"), BM_CLICK, 0, 0);
  ASSERT_TRUE(setup.Wait(20000));
  EXPECT_EQ(setup.ExitCode(), static_cast<DWORD>(kExitCancelled));
  // "#32770" is the standard dialog box class. No message box may be left open by the process,
  // which is what "without a word" means here.
  EXPECT_TRUE(TopWindows("#32770", setup.Id()).empty());
}

}  // namespace
}  // namespace sylv
