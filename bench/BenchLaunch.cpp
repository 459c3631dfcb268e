// Starts programs under Wine and measures them from outside (bench/run-bench.sh):
//
//   bench_launch.exe startup WINDOW_EXE SETUP_EXE RUNS
//     the time from CreateProcess until the main window is on screen: the
//     minimal window program (bench_window.exe) against the setup's wizard,
//     taken in turns; before each setup run its folder is removed, so that
//     every run is a first installation.
//   bench_launch.exe memory WINDOW_EXE SETUP_EXE
//     a whole run of the setup with the defaults (the program not started
//     afterwards): the setup process's peak memory, read while its final
//     report is open, and the minimal window program's for comparison.
//
// Prints key=value lines.
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/win/SetupDriver.h"

namespace {

using namespace sylv::wintest;

double Now() {
  LARGE_INTEGER t, f;
  ::QueryPerformanceCounter(&t);
  ::QueryPerformanceFrequency(&f);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

// Polls every millisecond until `process` shows a visible top-level window
// of that class; the time since `start`, or -1.
double OnScreen(DWORD process, const char* className, double start) {
  while (Now() - start < 60000) {
    for (HWND w : TopWindows(className, process))
      if (::IsWindowVisible(w)) return Now() - start;
    ::Sleep(1);
  }
  return -1;
}

void RemoveTree(const std::string& folder) {
  std::string from = folder;
  from.append(2, '\0');
  SHFILEOPSTRUCTA op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
  ::SHFileOperationA(&op);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

int Startup(const std::string& windowExe, const std::string& setupExe, int runs) {
  const std::string dest = ShellFolder(CSIDL_PROGRAM_FILES) + "Sylv";
  std::vector<double> window, setup;
  for (int run = 0; run <= runs; ++run) {  // run 0 warms up and is not counted
    {
      Process p;
      const double start = Now();
      if (!p.Start("\"" + windowExe + "\"")) return 1;
      const double ms = OnScreen(p.Id(), "SylvBenchWindow", start);
      for (HWND w : TopWindows("SylvBenchWindow", p.Id())) ::PostMessageA(w, WM_CLOSE, 0, 0);
      p.Wait(10000);
      if (ms < 0) return 1;
      if (run) window.push_back(ms);
    }
    {
      RemoveTree(dest);
      SetupDriver s;
      const double start = Now();
      if (!s.Start(setupExe, false)) return 1;
      const double ms = OnScreen(s.Id(), "TSetupForm", start);
      if (ms < 0) return 1;
      s.WaitWizard(1000);
      s.PostClick("CancelBitBtn");
      s.WaitExit(20000);
      if (run) setup.push_back(ms);
    }
    if (run) std::printf("run %d: window_ms=%.0f setup_ms=%.0f\n", run, window.back(), setup.back());
  }
  std::printf("window_median_ms=%.0f setup_median_ms=%.0f\n", Median(window), Median(setup));
  return 0;
}

bool PeakMemory(DWORD process, SIZE_T& workingSet, SIZE_T& privateBytes) {
  sylv::win::UniqueHandle handle(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process));
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!handle || !::GetProcessMemoryInfo(handle.get(), &counters, sizeof counters)) return false;
  workingSet = counters.PeakWorkingSetSize;
  privateBytes = counters.PeakPagefileUsage;
  return true;
}

int Memory(const std::string& windowExe, const std::string& setupExe) {
  SIZE_T windowSet = 0, windowPrivate = 0, setupSet = 0, setupPrivate = 0;
  {
    Process p;
    if (!p.Start("\"" + windowExe + "\"") || OnScreen(p.Id(), "SylvBenchWindow", Now()) < 0) return 1;
    const bool read = PeakMemory(p.Id(), windowSet, windowPrivate);
    for (HWND w : TopWindows("SylvBenchWindow", p.Id())) ::PostMessageA(w, WM_CLOSE, 0, 0);
    p.Wait(10000);
    if (!read) return 1;
  }
  RemoveTree(ShellFolder(CSIDL_PROGRAM_FILES) + "Sylv");
  SetupDriver s;
  if (!s.Start(setupExe, false) || !s.WaitWizard()) return 1;
  const double start = Now();
  s.AcceptAgreement();
  s.Click("RunCheckBox");
  s.PostClick("NextBitBtn");
  ShownBox report;
  if (!s.WaitBox(report)) return 1;
  const double installMs = Now() - start;
  const bool read = PeakMemory(s.Id(), setupSet, setupPrivate);
  s.Answer(report, IDOK);
  s.WaitExit(20000);
  if (!read) return 1;
  std::printf("install_run_ms=%.0f\n", installMs);
  std::printf("setup_peak_working_set_kb=%lu setup_peak_private_kb=%lu\n",
              static_cast<unsigned long>(setupSet / 1024), static_cast<unsigned long>(setupPrivate / 1024));
  std::printf("window_peak_working_set_kb=%lu window_peak_private_kb=%lu\n",
              static_cast<unsigned long>(windowSet / 1024), static_cast<unsigned long>(windowPrivate / 1024));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "startup" && argc == 5) return Startup(argv[2], argv[3], std::max(1, std::atoi(argv[4])));
  if (mode == "memory" && argc == 4) return Memory(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: bench_launch startup WINDOW_EXE SETUP_EXE RUNS\n"
               "       bench_launch memory WINDOW_EXE SETUP_EXE\n");
  return 2;
}
