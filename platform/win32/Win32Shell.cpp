/*
 * Makes and reads shell shortcuts, finds the Start menu's Programs folder, and starts a program as
 * the logged-on user. Shortcuts go through an IShellLinkA object and the IPersistFile of that same
 * object, which saves or loads the .lnk file. StartProgramAsUser first holds the program file open
 * and checks that its bytes equal the expected ones. Only then does it hand the file to
 * OpenThroughDesktopShell, which reaches the desktop Explorer's automation object and asks it to
 * run the program.
 */
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <wrl/client.h>
#include <exdisp.h>
#include <servprov.h>
#include <shldisp.h>
#include <shobjidl.h>

#include "platform/SafePaths.h"
#include "platform/win32/Handles.h"
#include "platform/win32/ShellLink.h"
#include "platform/win32/Wide.h"
#include "platform/win32/Win32System.h"

namespace sylv::win {

// The working folder is the target's folder as FolderOf gives it, and the icon is taken from the
// target itself at iconIndex.
Status Win32Shell::CreateShortcut(const std::string& target, const std::string& linkPath,
                                  const std::string& arguments, const std::string& description,
                                  int iconIndex) {
  using Microsoft::WRL::ComPtr;
  ComPtr<IShellLinkA> link = NewShellLink();
  if (!link) return Status::Failed("create shell link", ERROR_NOT_SUPPORTED);
  ComPtr<IPersistFile> file;
  // Saving goes through the link's IPersistFile, so without it no file could be written.
  HRESULT hr = link.As(&file);
  if (FAILED(hr)) return Status::Failed("create shell link", static_cast<uint32_t>(hr));
  const std::string folder = FolderOf(target);
  // The chain stops at the first setter that fails, so hr carries that setter's code into the
  // status.
  if (FAILED(hr = link->SetPath(target.c_str())) || FAILED(hr = link->SetWorkingDirectory(folder.c_str())) ||
      FAILED(hr = link->SetDescription(description.c_str())) ||
      FAILED(hr = link->SetArguments(arguments.c_str())) || FAILED(hr = link->SetShowCmd(SW_SHOW)) ||
      FAILED(hr = link->SetIconLocation(target.c_str(), iconIndex)))
    return Status::Failed("fill shell link", static_cast<uint32_t>(hr));
  // The link path is converted with the ANSI code page, the same one the IShellLinkA strings use.
  hr = file->Save(Wide(linkPath, CP_ACP).c_str(), TRUE);
  return SUCCEEDED(hr) ? Status::Ok() : Status::Failed("save shell link", static_cast<uint32_t>(hr));
}

Status Win32Shell::ShortcutTarget(const std::string& link, std::string& target) {
  using Microsoft::WRL::ComPtr;
  // Cleared first, so every failing return leaves target empty.
  target.clear();
  ComPtr<IShellLinkA> shellLink = NewShellLink();
  if (!shellLink) return Status::Failed("create shell link", ERROR_NOT_SUPPORTED);
  ComPtr<IPersistFile> file;
  HRESULT hr = shellLink.As(&file);
  // Load runs only when the interface query succeeded; a failure of either step is reported as
  // "load shell link".
  if (SUCCEEDED(hr)) hr = file->Load(Wide(link, CP_ACP).c_str(), STGM_READ);
  if (FAILED(hr)) return Status::Failed("load shell link", static_cast<uint32_t>(hr));
  char path[MAX_PATH * 2] = {};
  // The path as stored: no search for a moved target, no expansion.
  hr = shellLink->GetPath(path, sizeof path, nullptr, SLGP_RAWPATH);
  if (FAILED(hr)) return Status::Failed("read link target", static_cast<uint32_t>(hr));
  target = path;
  // A link that stores no path counts as a failure (ERROR_FILE_NOT_FOUND), so success always gives
  // a non-empty target.
  return target.empty() ? Status::Failed("read link target", ERROR_FILE_NOT_FOUND) : Status::Ok();
}

// allUsers picks the common Programs folder over the current user's. The answer always ends in a
// backslash, e.g. "...\Start Menu\Programs" becomes "...\Start Menu\Programs\".
Status Win32Shell::ProgramsFolder(bool allUsers, std::string& folder) {
  folder.clear();
  char path[MAX_PATH] = {};
  const HRESULT hr = ::SHGetFolderPathA(nullptr, allUsers ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS, nullptr,
                                        SHGFP_TYPE_CURRENT, path);
  if (FAILED(hr)) return Status::Failed("programs folder", static_cast<uint32_t>(hr));
  // A success with an empty path is still a failure; this also keeps folder.back() below from
  // being called on an empty string.
  if (!path[0]) return Status::Failed("programs folder", ERROR_PATH_NOT_FOUND);
  folder = path;
  if (folder.back() != '\\') folder += '\\';
  return Status::Ok();
}

namespace {

using Microsoft::WRL::ComPtr;

// The service id of the shell's top-level browser, named here as well.
constexpr GUID kTopLevelBrowserService = {0x4C96BE40, 0x915C, 0x11CF, {0x99, 0xD3, 0x00, 0xAA, 0x00, 0x4A, 0xE8, 0x37}};

// A BSTR for the call into the shell, freed with the object.
class Bstr {
 public:
  // Copies are deleted, so each BSTR is freed exactly once, by its own object.
  explicit Bstr(const std::string& text) : value_(::SysAllocString(Wide(text, CP_ACP).c_str())) {}
  explicit Bstr(const wchar_t* text) : value_(::SysAllocString(text)) {}
  ~Bstr() { ::SysFreeString(value_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return value_; }

 private:
  BSTR value_;
};

// The VARIANT only borrows the BSTR, so it must not be cleared and must not outlive the Bstr that
// owns the text.
VARIANT TextVariant(BSTR text) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = text;
  return v;
}

// Asks the desktop's shell, the Explorer of the user logged on, to open the
// program: the desktop window's shell view gives the shell's own automation
// object, whose ShellExecute runs in Explorer's process and so with the
// user's own token, not the setup's elevated one. NoDesktopShell when there
// is no such desktop shell (another shell, or none).
Status OpenThroughDesktopShell(const std::string& program, const std::string& directory, ProgramStart& start) {
  // Every failure before ShellExecute leaves NoDesktopShell; only a failing ShellExecute turns it
  // into NotStarted.
  start = ProgramStart::NoDesktopShell;
  ComPtr<IShellWindows> windows;
  // As a local server, the ShellWindows object lives in the shell's process, not in this one.
  HRESULT hr = ::CoCreateInstance(__uuidof(ShellWindows), nullptr, CLSCTX_LOCAL_SERVER, __uuidof(IShellWindows),
                                  reinterpret_cast<void**>(windows.GetAddressOf()));
  if (FAILED(hr)) return Status::Failed("find desktop shell", static_cast<uint32_t>(hr));
  VARIANT empty;
  ::VariantInit(&empty);
  long desktopWindow = 0;
  ComPtr<IDispatch> desktop;
  hr = windows->FindWindowSW(&empty, &empty, SWC_DESKTOP, &desktopWindow, SWFO_NEEDDISPATCH,
                             desktop.GetAddressOf());
  // Anything but S_OK counts as no desktop, including a success code that found no window. An S_OK
  // without a dispatch object is reported as kErrorNotFound.
  if (hr != S_OK || !desktop)
    return Status::Failed("find desktop shell", hr != S_OK ? static_cast<uint32_t>(hr) : kErrorNotFound);
  ComPtr<IServiceProvider> services;
  ComPtr<IShellBrowser> browser;
  ComPtr<IShellView> view;
  ComPtr<IDispatch> background;
  ComPtr<IShellFolderViewDual> folderView;
  ComPtr<IDispatch> application;
  ComPtr<IShellDispatch2> shell;
  // The path runs desktop dispatch, service provider, top-level browser, active view, the view's
  // background as IShellFolderViewDual, its Application, and IShellDispatch2. A step that succeeds
  // but yields no view or application ends with kErrorNotFound.
  if (FAILED(hr = desktop.As(&services)) ||
      FAILED(hr = services->QueryService(kTopLevelBrowserService, __uuidof(IShellBrowser),
                                         reinterpret_cast<void**>(browser.GetAddressOf()))) ||
      FAILED(hr = browser->QueryActiveShellView(view.GetAddressOf())) || !view ||
      FAILED(hr = view->GetItemObject(SVGIO_BACKGROUND, __uuidof(IDispatch),
                                      reinterpret_cast<void**>(background.GetAddressOf()))) ||
      FAILED(hr = background.As(&folderView)) ||
      FAILED(hr = folderView->get_Application(application.GetAddressOf())) || !application ||
      FAILED(hr = application.As(&shell)))
    return Status::Failed("find desktop shell", FAILED(hr) ? static_cast<uint32_t>(hr) : kErrorNotFound);
  // The Bstrs live until the function returns, so they outlast the VARIANTs that borrow them.
  const Bstr file(program), folder(directory), verb(L"open"), none(L"");
  VARIANT arguments = TextVariant(none.get());
  VARIANT workingFolder = TextVariant(folder.get());
  VARIANT operation = TextVariant(verb.get());
  VARIANT show;
  ::VariantInit(&show);
  show.vt = VT_I4;
  show.lVal = SW_SHOWNORMAL;
  hr = shell->ShellExecute(file.get(), arguments, workingFolder, operation, show);
  if (FAILED(hr)) {
    start = ProgramStart::NotStarted;
    return Status::Failed("open program", static_cast<uint32_t>(hr));
  }
  // Started means Explorer accepted the request.
  start = ProgramStart::Started;
  return Status::Ok();
}

}  // namespace

// Checks the file before it is started. A size mismatch fails with ERROR_INVALID_DATA before any
// read: an expected text of 1000 bytes against a 1001-byte file fails at once.
Status Win32Shell::StartProgramAsUser(const std::string& program, const std::string& directory,
                                      const std::string& expected, ProgramStart& start) {
  start = ProgramStart::NotStarted;
  // Held open against writing, renaming and deletion from the comparison
  // until the program has been started: the file started is the file
  // compared.
  UniqueFile file(::CreateFileA(program.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return Status::Failed("open program file", ::GetLastError());
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file.get(), &size)) return Status::Failed("read program file", ::GetLastError());
  if (static_cast<uint64_t>(size.QuadPart) != expected.size())
    return Status::Failed("compare program file", ERROR_INVALID_DATA);
  std::string bytes(expected.size(), '\0');
  DWORD done = 0;
  // One read takes the whole file. An empty expected text skips the read, and a short read counts
  // as a mismatch.
  if (!bytes.empty() && !::ReadFile(file.get(), &bytes[0], static_cast<DWORD>(bytes.size()), &done, nullptr))
    return Status::Failed("read program file", ::GetLastError());
  if (done != bytes.size() || bytes != expected) return Status::Failed("compare program file", ERROR_INVALID_DATA);
  // Never by the setup itself, which would start it with the administrator's
  // rights from a folder the user may write to.
  return OpenThroughDesktopShell(program, directory, start);
}

}  // namespace sylv::win
