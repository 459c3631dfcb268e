// The uninstaller's entry.
//
// A running program cannot delete its own file, so the removal ends in two
// steps. The uninstaller started by the user removes everything else and
// shows its final box; then it copies itself into a folder of its own in the
// temporary folder (SelfCopy.h) and starts that copy with "/finish", a handle
// of its own process and its own path. The copy waits until the uninstaller
// has ended, deletes its file and the product folder when nothing else is
// left in it (then the empty folders the setup made above it, up to the one
// the uninstaller names), and has the system delete the copy and its folder
// at the next start of Windows.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/DllSearch.h"
#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32LogFile.h"
#include "state/CommandLine.h"
#include "state/Product.h"
#include "system/OneRun.h"
#include "platform/Inert.h"
#include "platform/SafePaths.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Wide.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/Win32System.h"
#include "platform/win32/Win32MessageBoxes.h"
#include "uninstall/Uninstall.h"
#include "uninstall/win32/SelfCopy.h"
#include "uninstall/win32/UninstallerAdapters.h"
#include "uninstall/win32/Win32Removal.h"

namespace {

constexpr DWORD kParentWaitMs = 60000;  // for the uninstaller to end
constexpr int kDeleteTries = 50;        // 100 ms apart, while its file is still in use
constexpr LONGLONG kMaxUninstallerBytes = 16 << 20;

using sylv::win::FolderOfW;
using sylv::win::OwnPathW;
using sylv::win::WideText;

// The whole file at `path`, read as it is (others may read, write or
// delete it meanwhile); false when it cannot be read.
bool ReadWholeW(const wchar_t* path, std::string& data) {
  sylv::win::UniqueFile file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file && sylv::win::ReadWholeFile(file.get(), data, kMaxUninstallerBytes).ok();
}

enum class Deleted { Gone, Stays, NotOurs };

// Deletes the uninstaller's file `name` through its held folder, only while
// it holds this very program's bytes (`own`); tries again while it is still
// in use. The check and the delete reach the file through the folder held
// from before the first to after the last, so a product folder swapped for
// a link meanwhile leads to no one else's file.
Deleted DeleteUninstaller(sylv::IFolder& folder, const std::string& name, const std::string& own) {
  bool ours = false;
  for (int i = 0; i < kDeleteTries; ++i) {
    std::string bytes;
    sylv::Status done = folder.ReadFile(name, bytes, kMaxUninstallerBytes);
    if (done) {
      if (bytes != own) return Deleted::NotOurs;
      ours = true;
      done = folder.RemoveFile(name);
      if (done) return Deleted::Gone;
    }
    if (sylv::IsNotThere(done)) return ours ? Deleted::Gone : Deleted::NotOurs;
    if (done.code() != ERROR_SHARING_VIOLATION && done.code() != ERROR_ACCESS_DENIED) break;
    ::Sleep(100);
  }
  return ours ? Deleted::Stays : Deleted::NotOurs;
}

bool IsFullPathW(const wchar_t* p) {
  return (p[0] && p[1] == L':' && p[2] == L'\\') || (p[0] == L'\\' && p[1] == L'\\');
}

// The copy in the temporary folder: waits for the uninstaller to end, then
// deletes its file (only a file with this very program's bytes) and the
// product folder when that is empty, then the folders the setup made above
// it (`highest`, may be null) when they are empty; the copy goes at the next
// start.
int Finish(const wchar_t* handleText, const wchar_t* program, const wchar_t* highest) {
  const sylv::win::UniqueHandle parent(
      reinterpret_cast<HANDLE>(static_cast<uintptr_t>(::wcstoul(handleText, nullptr, 16))));
  if (parent) ::WaitForSingleObject(parent.get(), kParentWaitMs);
  const WideText self = OwnPathW();
  // The run is the copy's now: a setup started since the uninstaller ended
  // has the product folder, and nothing of it is touched.
  sylv::win::Win32System system;
  std::string own;
  if (sylv::ClaimRun(system, sylv::RunProgram::Uninstaller).claimed && IsFullPathW(program) &&
      ::lstrcmpiW(self.data(), program) != 0 && ReadWholeW(self.data(), own)) {
    sylv::win::UninstallerFiles files;
    const WideText folder = FolderOfW(program);
    const std::string path = sylv::win::Narrow(program, ::lstrlenW(program), CP_ACP);
    const std::string productFolder = sylv::FolderOf(path);
    std::unique_ptr<sylv::IFolder> held;
    Deleted deleted = Deleted::NotOurs;
    if (files.OpenFolder(productFolder, held))
      deleted = DeleteUninstaller(*held, path.substr(productFolder.size()), own);
    held.reset();
    if (deleted == Deleted::Gone) {
      // Only when nothing else is left in it (a link in its place goes as
      // the link, never what it leads to).
      if (::RemoveDirectoryW(folder.data()) && highest)
        sylv::uninstall::RemoveMadeFoldersUpTo(files, productFolder,
                                               sylv::win::Narrow(highest, ::lstrlenW(highest), CP_ACP));
    } else if (deleted == Deleted::Stays) {
      // Still held: the next start of Windows deletes it, where no one else
      // can change the folder; elsewhere it stays.
      sylv::win::RemoveAtRestart(program, folder.data());
    }
  }
  sylv::win::RemoveSelfCopyAtRestart();
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR arguments, int) {
  // Before anything can load a DLL: only from the system folder.
  sylv::win::RestrictDllSearch();
  {
    int argc = 0;
    const sylv::win::UniqueArgv argv(::CommandLineToArgvW(::GetCommandLineW(), &argc));
    if (argv && (argc == 4 || argc == 5) && ::lstrcmpW(argv.get()[1], L"/finish") == 0)
      return Finish(argv.get()[2], argv.get()[3], argc == 5 ? argv.get()[4] : nullptr);
  }

  sylv::ParsedCommandLine command = sylv::ParseUninstallCommandLine(arguments ? arguments : "");
  const bool silent = command.switches.silent;
  sylv::win::Win32LogFile logFile;
  if (command.ok() && !command.switches.help && !command.switches.log.empty() && !logFile.Open(command.switches.log, sylv::IsRunLogStart)) {
    command.error = sylv::SwitchError::LogNotOpened;
    command.token = command.switches.log;
  }
  const sylv::RunLog log(logFile.IsOpen() ? &logFile : nullptr);

  // Its own path, and out of the product folder, which is to go.
  char own[MAX_PATH + 1] = {};
  const DWORD n = ::GetModuleFileNameA(nullptr, own, MAX_PATH);
  sylv::uninstall::Whereabouts where;
  if (n > 0 && n < MAX_PATH) where.program.assign(own, n);
  where.folder = sylv::FolderOf(where.program);
  sylv::win::ReadSystemFolderPaths(where.systemFolders, where.windowsFolder);
  char temp[MAX_PATH + 1] = {};
  const DWORD t = ::GetTempPathA(MAX_PATH, temp);
  if (t > 0 && t <= MAX_PATH) ::SetCurrentDirectoryA(temp);

  sylv::win::ComApartment com;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);

  sylv::win::UninstallerRegistry registry;
  sylv::win::UninstallerFiles files;
  sylv::NoResources resources;
  // /S: no box appears; every box goes into the log only.
  sylv::win::Win32MessageBoxes shownBoxes;
  sylv::LoggedBoxes loggedBoxes(silent ? nullptr : &shownBoxes, log);
  sylv::uninstall::MutableBoxes boxes(loggedBoxes);
  sylv::win::UninstallerShell shell;
  sylv::win::Win32System system;
  sylv::NoProgress progress;
  sylv::NoWizard wizard;
  sylv::Platform platform{registry, files, resources, boxes, shell, system, progress, wizard};
  sylv::win::Win32Removal removal;

  sylv::Setup setup(platform);
  setup.log = log;
  sylv::InitSetupState(setup);
  setup.st.Silent = silent;
  setup.st.CommandLine = arguments ? arguments : "";
  if (!command.ok()) {
    setup.st.ProgNameEn = sylv::kProductName;
    setup.st.LocalProgName = sylv::kRussianProgName;
    if (!silent)
      sylv::ShowWarningBox(setup, sylv::Bilingual{sylv::UninstallUsageText(command, false),
                                                  sylv::UninstallUsageText(command, true)});
    sylv::ReleaseSetupState(setup);
    return sylv::kExitBadCommandLine;
  }
  if (command.switches.help) {
    setup.st.ProgNameEn = sylv::kProductName;
    setup.st.LocalProgName = sylv::kRussianProgName;
    sylv::ShowInformationBox(setup,
                             sylv::Bilingual{sylv::UninstallHelpText(false), sylv::UninstallHelpText(true)});
    sylv::ReleaseSetupState(setup);
    return sylv::kExitSuccess;
  }
  std::vector<std::string> madeLeft;
  const auto outcome = sylv::uninstall::RunUninstall(setup, removal, boxes, where, &madeLeft);
  const int code = setup.st.Result;
  const bool removeItself =
      outcome == sylv::uninstall::Outcome::Removed && sylv::uninstall::MayRemoveItself(setup, where);
  sylv::ReleaseSetupState(setup);
  if (removeItself) {
    WideText highest(1, L'\0');
    if (!madeLeft.empty()) {
      // Without its final "\", which the command line would read as a quote.
      std::string top = madeLeft.back();
      while (!top.empty() && top.back() == '\\') top.pop_back();
      const sylv::win::Wide wide(top, CP_ACP);
      highest.assign(wide.c_str(), wide.c_str() + wide.size() + 1);
    }
    sylv::win::StartFinisher(highest);
  }
  return code;
}
