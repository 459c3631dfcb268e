// Installs the language and program lists from this program's own payload
// (the setup's payload, carried the same way) into an empty folder, with the
// real files, resources and progress window, and reports the time spent
// writing apart from the pauses between files, and the peak memory.
//
//   bench_install.exe C:\folder\          (the folder is created; it must not exist)
//   bench_install.exe --floor C:\folder\  the floor under it: a bare loop that
//                                         writes each resource straight from the
//                                         mapped image with one WriteFile
//   bench_install.exe --start C:\folder\  the start-up broken down: the setup's
//                                         own preparation into that folder, then
//                                         its wizard, each step's end timed from
//                                         the process's start
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "install/InstallList.h"
#include "install/Payload.h"
#include "setup/SetupRun.h"
#include "platform/win32/Win32Files.h"
#include "state/InstallLists.h"
#include "state/Product.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/Win32System.h"
#include "ui/win32/SylvSetupForm.h"
#include "ui/win32/ProgressWindow.h"

namespace {

double Now() {
  LARGE_INTEGER t, f;
  ::QueryPerformanceCounter(&t);
  ::QueryPerformanceFrequency(&f);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

// The system, with the pauses between files measured.
class TimedSystem : public sylv::win::Win32System {
 public:
  void Sleep(uint32_t milliseconds) override {
    const double start = Now();
    sylv::win::Win32System::Sleep(milliseconds);
    lastPauseEnd = Now();
    slept += lastPauseEnd - start;
    ++pauses;
  }
  double slept = 0;
  int pauses = 0;
  double lastPauseEnd = 0;
};

struct Written {
  std::string path;
  double start, end;
};

// A held folder whose file writes are timed: the setup writes every file
// through the folder it holds, never by its path.
class TimedFolder : public sylv::IFolder {
 public:
  TimedFolder(std::unique_ptr<sylv::IFolder> inner, double& spent, std::vector<Written>& written)
      : inner_(std::move(inner)), spent_(spent), written_(written) {}
  const std::string& Path() const override { return inner_->Path(); }
  sylv::Status OpenFolder(const std::string& name, bool create, std::unique_ptr<sylv::IFolder>& folder) override {
    const sylv::Status held = inner_->OpenFolder(name, create, folder);
    if (folder) folder = std::make_unique<TimedFolder>(std::move(folder), spent_, written_);
    return held;
  }
  sylv::Status List(std::vector<sylv::DirEntry>& entries) override { return inner_->List(entries); }
  sylv::Status Kind(const std::string& name, sylv::EntryKind& kind) override { return inner_->Kind(name, kind); }
  sylv::Status ReadFile(const std::string& name, std::string& data, size_t limit) override {
    return inner_->ReadFile(name, data, limit);
  }
  sylv::Status WriteNewFile(const std::string& name, const void* data, size_t size, bool flush) override {
    return Timed(name, [&] { return inner_->WriteNewFile(name, data, size, flush); });
  }
  sylv::Status MoveOver(const std::string& from, const std::string& to) override {
    return Timed(to, [&] { return inner_->MoveOver(from, to); });
  }
  sylv::Status OverwriteFile(const std::string& name, const void* data, size_t size) override {
    return Timed(name, [&] { return inner_->OverwriteFile(name, data, size); });
  }
  sylv::Status RemoveName(const std::string& name) override { return inner_->RemoveName(name); }
  sylv::Status RemoveFile(const std::string& name) override { return inner_->RemoveFile(name); }
  sylv::Status RemoveFolder(const std::string& name) override { return inner_->RemoveFolder(name); }

 private:
  template <class F>
  sylv::Status Timed(const std::string& name, F f) {
    const double start = Now();
    const sylv::Status done = f();
    const double end = Now();
    spent_ += end - start;
    std::string path = inner_->Path();
    sylv::EnsureTrailingBackslash(path);
    written_.push_back({path + name, start, end});
    return done;
  }
  std::unique_ptr<sylv::IFolder> inner_;
  double& spent_;
  std::vector<Written>& written_;
};

// Files and resources, with the time spent in copying resources into
// memory and in writing files measured.
class TimedFiles : public sylv::win::Win32Files {
 public:
  sylv::Status OpenFolder(const std::string& path, std::unique_ptr<sylv::IFolder>& folder) override {
    const sylv::Status held = sylv::win::Win32Files::OpenFolder(path, folder);
    if (folder) folder = std::make_unique<TimedFolder>(std::move(folder), spent, written);
    return held;
  }
  sylv::Status WriteFile(const std::string& path, const void* data, size_t size, bool flush) override {
    const double start = Now();
    const sylv::Status ok = sylv::win::Win32Files::WriteFile(path, data, size, flush);
    const double end = Now();
    spent += end - start;
    written.push_back({path, start, end});
    return ok;
  }
  sylv::Status ForceDirectories(const std::string& path) override {
    const sylv::Status ok = sylv::win::Win32Files::ForceDirectories(path);
    if (folderMade == 0) folderMade = Now();
    return ok;
  }
  sylv::Status CreateDir(const std::string& path) override {
    const sylv::Status ok = sylv::win::Win32Files::CreateDir(path);
    if (folderMade == 0) folderMade = Now();
    return ok;
  }
  sylv::Status ListDir(const std::string& pattern, std::vector<sylv::DirEntry>& entries) override {
    if (firstListing == 0) firstListing = Now();
    return sylv::win::Win32Files::ListDir(pattern, entries);
  }
  double spent = 0;
  std::vector<Written> written;
  double folderMade = 0;    // the destination folder made
  double firstListing = 0;  // the language scan began
};

class TimedResources : public sylv::win::Win32Resources {
 public:
  sylv::Status Find(const std::string& type, const std::string& name, sylv::ResourceBytes& bytes) override {
    const double start = Now();
    const sylv::Status ok = sylv::win::Win32Resources::Find(type, name, bytes);
    spent += Now() - start;
    return ok;
  }
  double spent = 0;
};

// The progress window, with the time its operations take measured.
class TimedProgress : public sylv::IProgress {
 public:
  void ShowProgress(const std::string& caption, const std::string& text) override {
    Time([&] { window.ShowProgress(caption, text); });
  }
  void SetProgressCaption(const std::string& caption) override {
    Time([&] { window.SetProgressCaption(caption); });
  }
  void SetProgressText(const std::string& text) override { Time([&] { window.SetProgressText(text); }); }
  // The first range waits for the window to be built: counted apart.
  void SetProgressRange(int limit) override {
    Time([&] { window.SetProgressRange(limit); });
    if (startup == 0) {
      startup = spent;
      up = Now();
    }
  }
  void SetProgressPosition(int position) override {
    Time([&] { window.SetProgressPosition(position); });
  }
  void HideProgress() override { Time([&] { window.HideProgress(); }); }
  sylv::win::ProgressWindow window;
  double spent = 0;
  double startup = 0;  // from the first show until the window stood
  double up = 0;       // when it stood

 private:
  template <class F>
  void Time(F f) {
    const double start = Now();
    f();
    spent += Now() - start;
  }
};

// Boxes counted, never shown: a benchmark run must not wait for anyone.
class CountedBoxes : public sylv::IMessageBoxes {
 public:
  int Show(const sylv::BoxRequest& box) override {
    ++count;
    std::printf("box: %s\n", box.text.c_str());
    return IDNO;
  }
  int count = 0;
};

// The real platform with the timed parts, boxes counted, and a setup state
// as at start-up.
struct TimedPlatform {
  sylv::win::Win32Registry registry;
  TimedFiles files;
  TimedResources resources;
  CountedBoxes boxes;
  sylv::win::Win32Shell shell;
  TimedSystem system;
  TimedProgress progress;
  sylv::win::SetupWizard wizard;
  sylv::Platform platform{registry, files, resources, boxes, shell, system, progress, wizard};
  sylv::Setup setup{platform};
  TimedPlatform() { sylv::InitSetupState(setup); }
};

// The floor: every payload file written straight from the mapped image, one
// CreateFile and one WriteFile each, nothing else.
int Floor(std::string dest) {
  sylv::EnsureTrailingBackslash(dest);
  if (!::CreateDirectoryA(dest.c_str(), nullptr) || !::CreateDirectoryA((dest + "language").c_str(), nullptr)) {
    std::fprintf(stderr, "bench_install: %s must not exist and must be creatable\n", dest.c_str());
    return 2;
  }
  const double start = Now();
  int written = 0;
  for (const sylv::PayloadFile& f : sylv::kPayloadCatalogue) {
    HRSRC found = ::FindResourceA(nullptr, f.resource, f.type);
    HGLOBAL loaded = found ? ::LoadResource(nullptr, found) : nullptr;
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    if (!bytes) continue;
    HANDLE file = ::CreateFileA((dest + f.target).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    DWORD done = 0;
    if (::WriteFile(file, bytes, ::SizeofResource(nullptr, found), &done, nullptr)) ++written;
    ::CloseHandle(file);
  }
  std::printf("floor_files=%d floor_ms=%.1f\n", written, Now() - start);
  return written == static_cast<int>(sylv::kPayloadFileCount) ? 0 : 1;
}

// The time of the process's start on the clock of Now().
double ProcessStart() {
  FILETIME created, exited, kernel, user, now;
  ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
  ::GetSystemTimePreciseAsFileTime(&now);
  const auto ticks = [](const FILETIME& t) {
    return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  return Now() - (ticks(now) - ticks(created)) / 10000.0;
}

// The start-up broken down: the setup's own preparation (PrepareSetup, with
// the destination given as /D= gives it) on the real registry, files, payload
// and progress window, then its wizard, shown as the setup shows it and
// closed as soon as it is on screen. Each line is the end of a step in ms
// from the process's start.
int Start(std::string dest) {
  const double processStart = ProcessStart();
  const double mainStart = Now();
  sylv::EnsureTrailingBackslash(dest);
  TimedPlatform timed;
  TimedFiles& files = timed.files;
  CountedBoxes& boxes = timed.boxes;
  TimedSystem& system = timed.system;
  TimedProgress& progress = timed.progress;
  sylv::Setup& setup = timed.setup;
  setup.st.ChosenFolder = dest;
  if (files.DirectoryExists(dest)) {
    std::fprintf(stderr, "bench_install: %s must not exist\n", dest.c_str());
    return 2;
  }
  if (!sylv::PrepareSetup(setup)) {
    std::fprintf(stderr, "bench_install: the preparation failed (exit code %d)\n", setup.st.Result);
    return 1;
  }
  const double prepared = Now();

  // The wizard as the setup shows it; a watch notes when its window exists
  // and when it is on screen, then closes it.
  std::atomic<double> created{0}, shown{0};
  std::thread watch([&] {
    const DWORD self = ::GetCurrentProcessId();
    for (const double limit = Now() + 30000; Now() < limit && shown == 0;) {
      for (HWND w = ::FindWindowExA(nullptr, nullptr, sylv::win::kSetupFormClass, nullptr); w;
           w = ::FindWindowExA(nullptr, w, sylv::win::kSetupFormClass, nullptr)) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(w, &owner);
        if (owner != self) continue;
        if (created == 0) created = Now();
        if (::IsWindowVisible(w)) {
          shown = Now();
          ::PostMessageA(w, WM_CLOSE, 0, 0);
        }
      }
      ::Sleep(1);
    }
  });
  timed.wizard.Run(setup);
  watch.join();

  const auto at = [&](double t) { return t > 0 ? t - processStart : -1.0; };
  std::printf("main=%.1f\n", at(mainStart));
  std::printf("registry_and_folders=%.1f\n", at(files.folderMade));
  std::printf("progress_window_up=%.1f\n", at(progress.up));
  size_t modules = 0;
  for (const Written& w : files.written) {
    if (w.path.find("\\language\\") == std::string::npos) continue;
    ++modules;
    std::printf("module_written_%zu=%.1f write_ms=%.1f %s\n", modules, at(w.end), w.end - w.start, w.path.c_str());
  }
  std::printf("last_pause_end=%.1f\n", at(system.lastPauseEnd));
  std::printf("settings_done=%.1f\n", at(files.firstListing));
  std::printf("modules_read=%.1f\n", at(prepared));
  std::printf("wizard_created=%.1f\n", at(created));
  std::printf("wizard_shown=%.1f\n", at(shown));
  std::printf("pauses=%d paused_ms=%.1f boxes=%d\n", system.pauses, system.slept, boxes.count);
  return modules == 9 && shown > 0 && boxes.count == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--floor") return Floor(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "--start") return Start(argv[2]);
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_install [--floor|--start] C:\\empty\\folder\\\n");
    return 2;
  }
  std::string dest = argv[1];
  sylv::EnsureTrailingBackslash(dest);

  TimedPlatform timed;
  TimedFiles& files = timed.files;
  TimedResources& resources = timed.resources;
  CountedBoxes& boxes = timed.boxes;
  TimedSystem& system = timed.system;
  TimedProgress& progress = timed.progress;
  sylv::Setup& setup = timed.setup;
  setup.st.ProgVersion = sylv::kProgVersion;
  setup.st.ProductName = sylv::kProductName;
  setup.st.ProgNameEn = sylv::kProductName;
  setup.st.LocalProgName = sylv::kRussianProgName;
  setup.st.DestFolder = dest;
  if (files.DirectoryExists(dest) || !files.ForceDirectories(dest)) {
    std::fprintf(stderr, "bench_install: %s must not exist and must be creatable\n", dest.c_str());
    return 2;
  }
  setup.st.InstallList = std::string(sylv::kLangFileList) + sylv::kMainFileList;

  const double start = Now();
  const bool done = sylv::InstallFileList(setup);
  const double total = Now() - start;

  uint64_t bytes = 0;
  int written = 0;
  for (const sylv::PayloadFile& f : sylv::kPayloadCatalogue) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (::GetFileAttributesExA((dest + f.target).c_str(), GetFileExInfoStandard, &data)) {
      bytes += (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
      ++written;
    }
  }
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);

  std::printf("result=%s files=%d bytes=%llu boxes=%d\n", done ? "done" : "failed", written,
              static_cast<unsigned long long>(bytes), boxes.count);
  std::printf("total_ms=%.1f paused_ms=%.1f pauses=%d writing_ms=%.1f\n", total, system.slept,
              system.pauses, total - system.slept - progress.startup);
  std::printf("load_ms=%.1f write_file_ms=%.1f window_startup_ms=%.1f progress_ms=%.1f\n",
              resources.spent, files.spent, progress.startup, progress.spent - progress.startup);
  std::printf("peak_working_set_kb=%lu peak_private_kb=%lu\n",
              static_cast<unsigned long>(memory.PeakWorkingSetSize / 1024),
              static_cast<unsigned long>(memory.PeakPagefileUsage / 1024));
  return done && written == static_cast<int>(sylv::kPayloadFileCount) && boxes.count == 0 ? 0 : 1;
}
