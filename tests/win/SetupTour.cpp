// Walks the real setup .exe through a whole run with the defaults, as a
// newcomer would (agreement ticked, Next, Next), and saves a screenshot of
// everything it shows: the progress window while it prepares, both wizard
// pages, the progress window while it installs, the final report and the
// installed program. Then it closes the report and ends the program.
//
//   setup_tour.exe SHOTS_FOLDER [SETUP_EXE]
//
// Runs under Wine's X11 driver (tools/run-setup.sh). Prints what it saw;
// exits with 0 when the run went as a run with the defaults goes.
#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/win/Screenshot.h"
#include "tests/win/SetupDriver.h"

namespace {

using namespace sylv::wintest;

class Tour {
 public:
  explicit Tour(std::string folder) : folder_(std::move(folder)) {
    if (!folder_.empty() && folder_.back() != '\\') folder_ += '\\';
  }

  // A screenshot of `window` once the display has caught up with it.
  void Shot(HWND window, const char* name, DWORD settle = 500) {
    if (!window) {
      std::printf("not on screen: %s\n", name);
      ok = false;
      return;
    }
    ::Sleep(settle);
    const std::string file = folder_ + name + ".png";
    if (SaveWindowPng(window, file)) {
      std::printf("screenshot:  %s\n", file.c_str());
      ++shots;
    } else {
      std::printf("screenshot failed: %s\n", file.c_str());
      ok = false;
    }
  }

  bool ok = true;
  int shots = 0;

 private:
  std::string folder_;
};

HWND VisibleProgress(SetupDriver& setup, DWORD milliseconds) {
  return WaitForTopWindow("PlainWindow", setup.Id(), milliseconds);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: setup_tour SHOTS_FOLDER [SETUP_EXE]\n");
    return 2;
  }
  Tour tour(argv[1]);
  SetupDriver setup;
  if (!setup.Start(argc > 2 ? argv[2] : std::string())) {
    std::printf("the setup could not be started\n");
    return 1;
  }

  // Preparation writes the language modules with the progress window showing.
  tour.Shot(VisibleProgress(setup, 30000), "1-preparing", 300);

  HWND form = setup.WaitWizard();
  tour.Shot(form, "2-agreement", 800);
  if (!form) return 1;
  std::printf("wizard:      %s\n", ShownText(form).c_str());
  setup.Click("LicenceCheckBox");
  tour.Shot(form, "3-agreement-accepted", 300);
  setup.Click("NextBitBtn");
  std::printf("folder:      %s\n", setup.Text("PathLabeledEdit").c_str());
  std::printf("options:     desktop shortcut %s, run after installation %s\n",
              setup.Checked("DesktopIconCheckBox") ? "ticked" : "not ticked",
              setup.Checked("RunCheckBox") ? "ticked" : "not ticked");
  tour.Shot(form, "4-options");
  setup.PostClick("NextBitBtn");

  tour.Shot(VisibleProgress(setup, 30000), "5-installing", 400);

  // Boxes until the final report; a run with the defaults on a fresh system
  // has no other, but one would be shown and answered with its default.
  ShownBox box;
  int others = 0;
  while (setup.WaitBox(box)) {
    const bool report = !box.yesNo && box.text.find(":\\") == std::string::npos;
    tour.Shot(box.window, report ? "6-report" : ("6-box-" + std::to_string(++others)).c_str(), 400);
    std::printf("%s \"%s\": %s\n", report ? "report:     " : "box:        ", box.caption.c_str(),
                box.text.c_str());
    setup.Answer(box, box.yesNo ? IDYES : IDOK);
    if (report) break;
  }
  if (others) tour.ok = false;

  // The installed program, started because "run after installation" stayed ticked.
  HWND program = WaitForTopWindow("TSylvMainForm", 0, 20000);
  tour.Shot(program, "7-program");
  if (program) {
    ::PostMessageA(program, WM_CLOSE, 0, 0);
    std::printf("program:     started, and ended again\n");
  }
  const bool ended = setup.WaitExit(30000);
  std::printf("setup:       %s\n", ended ? "ended" : "still running");
  std::printf("screenshots: %d\n", tour.shots);
  return tour.ok && ended ? 0 : 1;
}
