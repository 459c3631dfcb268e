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

bool Win32Shell::CreateShortcut(const std::string& target, const std::string& linkPath,
                                const std::string& arguments, const std::string& description,
                                int iconIndex) {
  using Microsoft::WRL::ComPtr;
  ComPtr<IShellLinkA> link = NewShellLink();
  if (!link) return false;
  ComPtr<IPersistFile> file;
  if (FAILED(link.As(&file))) return false;
  const std::string folder = FolderOf(target);
  if (FAILED(link->SetPath(target.c_str())) || FAILED(link->SetWorkingDirectory(folder.c_str())) ||
      FAILED(link->SetDescription(description.c_str())) ||
      FAILED(link->SetArguments(arguments.c_str())) || FAILED(link->SetShowCmd(SW_SHOW)) ||
      FAILED(link->SetIconLocation(target.c_str(), iconIndex)))
    return false;
  return SUCCEEDED(file->Save(Wide(linkPath, CP_ACP).c_str(), TRUE));
}

Status Win32Shell::ShortcutTarget(const std::string& link, std::string& target) {
  using Microsoft::WRL::ComPtr;
  target.clear();
  ComPtr<IShellLinkA> shellLink = NewShellLink();
  if (!shellLink) return Status::Failed(ERROR_NOT_SUPPORTED);
  ComPtr<IPersistFile> file;
  HRESULT hr = shellLink.As(&file);
  if (SUCCEEDED(hr)) hr = file->Load(Wide(link, CP_ACP).c_str(), STGM_READ);
  if (FAILED(hr)) return Status::Failed(static_cast<uint32_t>(hr));
  char path[MAX_PATH * 2] = {};
  // The path as stored: no search for a moved target, no expansion.
  hr = shellLink->GetPath(path, sizeof path, nullptr, SLGP_RAWPATH);
  if (FAILED(hr)) return Status::Failed(static_cast<uint32_t>(hr));
  target = path;
  return target.empty() ? Status::Failed(ERROR_FILE_NOT_FOUND) : Status::Ok();
}

std::string Win32Shell::ProgramsFolder(bool allUsers) {
  char path[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathA(nullptr, allUsers ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS, nullptr,
                                SHGFP_TYPE_CURRENT, path)) ||
      !path[0])
    return std::string();
  std::string folder = path;
  if (folder.back() != '\\') folder += '\\';
  return folder;
}

namespace {

using Microsoft::WRL::ComPtr;

// The service id of the shell's top-level browser, named here as well.
constexpr GUID kTopLevelBrowserService = {0x4C96BE40, 0x915C, 0x11CF, {0x99, 0xD3, 0x00, 0xAA, 0x00, 0x4A, 0xE8, 0x37}};

// A BSTR for the call into the shell, freed with the object.
class Bstr {
 public:
  explicit Bstr(const std::string& text) : value_(::SysAllocString(Wide(text, CP_ACP).c_str())) {}
  ~Bstr() { ::SysFreeString(value_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return value_; }

 private:
  BSTR value_;
};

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
ProgramStart OpenThroughDesktopShell(const std::string& program, const std::string& directory) {
  ComPtr<IShellWindows> windows;
  if (FAILED(::CoCreateInstance(__uuidof(ShellWindows), nullptr, CLSCTX_LOCAL_SERVER, __uuidof(IShellWindows),
                                reinterpret_cast<void**>(windows.GetAddressOf()))))
    return ProgramStart::NoDesktopShell;
  VARIANT empty;
  ::VariantInit(&empty);
  long desktopWindow = 0;
  ComPtr<IDispatch> desktop;
  if (windows->FindWindowSW(&empty, &empty, SWC_DESKTOP, &desktopWindow, SWFO_NEEDDISPATCH,
                            desktop.GetAddressOf()) != S_OK ||
      !desktop)
    return ProgramStart::NoDesktopShell;
  ComPtr<IServiceProvider> services;
  ComPtr<IShellBrowser> browser;
  ComPtr<IShellView> view;
  ComPtr<IDispatch> background;
  ComPtr<IShellFolderViewDual> folderView;
  ComPtr<IDispatch> application;
  ComPtr<IShellDispatch2> shell;
  if (FAILED(desktop.As(&services)) ||
      FAILED(services->QueryService(kTopLevelBrowserService, __uuidof(IShellBrowser),
                                    reinterpret_cast<void**>(browser.GetAddressOf()))) ||
      FAILED(browser->QueryActiveShellView(view.GetAddressOf())) || !view ||
      FAILED(view->GetItemObject(SVGIO_BACKGROUND, __uuidof(IDispatch),
                                 reinterpret_cast<void**>(background.GetAddressOf()))) ||
      FAILED(background.As(&folderView)) || FAILED(folderView->get_Application(application.GetAddressOf())) ||
      !application || FAILED(application.As(&shell)))
    return ProgramStart::NoDesktopShell;
  const Bstr file(program), folder(directory), verb("open"), none("");
  VARIANT arguments = TextVariant(none.get());
  VARIANT workingFolder = TextVariant(folder.get());
  VARIANT operation = TextVariant(verb.get());
  VARIANT show;
  ::VariantInit(&show);
  show.vt = VT_I4;
  show.lVal = SW_SHOWNORMAL;
  return SUCCEEDED(shell->ShellExecute(file.get(), arguments, workingFolder, operation, show))
             ? ProgramStart::Started
             : ProgramStart::NotStarted;
}

}  // namespace

ProgramStart Win32Shell::StartProgramAsUser(const std::string& program, const std::string& directory,
                                            const std::string& expected) {
  // Held open against writing, renaming and deletion from the comparison
  // until the program has been started: the file started is the file
  // compared.
  UniqueFile file(::CreateFileA(program.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return ProgramStart::NotStarted;
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file.get(), &size) || static_cast<uint64_t>(size.QuadPart) != expected.size())
    return ProgramStart::NotStarted;
  std::string bytes(expected.size(), '\0');
  DWORD done = 0;
  if (!bytes.empty() &&
      (!::ReadFile(file.get(), &bytes[0], static_cast<DWORD>(bytes.size()), &done, nullptr) ||
       done != bytes.size()))
    return ProgramStart::NotStarted;
  if (bytes != expected) return ProgramStart::NotStarted;
  // Never by the setup itself, which would start it with the administrator's
  // rights from a folder the user may write to.
  return OpenThroughDesktopShell(program, directory);
}

}  // namespace sylv::win
