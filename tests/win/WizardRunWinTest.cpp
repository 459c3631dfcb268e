// The real setup .exe shows the wizard after its preparation and goes on
// according to how the wizard was left.
#include <windows.h>
#include <gtest/gtest.h>

#include "state/ExitCodes.h"
#include "tests/win/WizardFixture.h"
#include "ui/win32/SylvSetupForm.h"

namespace sylv {
namespace {

using namespace wintest;

HWND Item(HWND form, const char* name) {
  for (HWND child : Children(form))
    if (::GetDlgCtrlID(child) == win::ComponentId(name)) return child;
  return nullptr;
}

// The folder that preparation proposes, with the language modules in place.
std::string ProposedFolder() {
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

TEST(WizardRun, AcceptedWizardLeadsToTheFinalReport) {
  ProposedFolder();
  Process setup;
  ASSERT_TRUE(setup.Start("\"" + BuildPath("setup/sylvsetup.exe") + "\""));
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
  EXPECT_EQ(report.text.rfind("The Sylv 2.6.9a.119\r\n", 0), 0u) << report.text;
  EXPECT_FALSE(::IsWindow(form));
  PressButton(report.window, IDOK);
  ASSERT_TRUE(setup.Wait(20000));
  EXPECT_EQ(setup.ExitCode(), 0u);
}

TEST(WizardRun, CancelledWizardEndsTheProgramWithoutAWord) {
  ProposedFolder();
  Process setup;
  ASSERT_TRUE(setup.Start("\"" + BuildPath("setup/sylvsetup.exe") + "\""));
  HWND form = WaitForTopWindow(win::kSetupFormClass, setup.Id(), 20000);
  ASSERT_NE(form, nullptr);
  ::PostMessageA(Item(form, "CancelBitBtn"), BM_CLICK, 0, 0);
  ASSERT_TRUE(setup.Wait(20000));
  EXPECT_EQ(setup.ExitCode(), static_cast<DWORD>(kExitCancelled));
  EXPECT_TRUE(TopWindows("#32770", setup.Id()).empty());
}

}  // namespace
}  // namespace sylv
