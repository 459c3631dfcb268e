#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <wrl/client.h>

#include "platform/win32/Wide.h"
#include "platform/win32/Win32System.h"

namespace sylv::win {

namespace {

// The shell link object; named here so that the program needs no GUID library.
constexpr CLSID kShellLinkClass = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

}  // namespace

bool Win32Shell::CreateShortcut(const std::string& target, const std::string& linkPath,
                                const std::string& arguments, const std::string& description,
                                int iconIndex) {
  using Microsoft::WRL::ComPtr;
  ComPtr<IShellLinkA> link;
  if (FAILED(::CoCreateInstance(kShellLinkClass, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IShellLinkA),
                                reinterpret_cast<void**>(link.GetAddressOf()))))
    return false;
  ComPtr<IPersistFile> file;
  if (FAILED(link.As(&file))) return false;
  const std::string folder = target.substr(0, target.rfind('\\') + 1);
  if (FAILED(link->SetPath(target.c_str())) || FAILED(link->SetWorkingDirectory(folder.c_str())) ||
      FAILED(link->SetDescription(description.c_str())) ||
      FAILED(link->SetArguments(arguments.c_str())) || FAILED(link->SetShowCmd(SW_SHOW)) ||
      FAILED(link->SetIconLocation(target.c_str(), iconIndex)))
    return false;
  return SUCCEEDED(file->Save(Wide(linkPath, CP_ACP).c_str(), TRUE));
}

bool Win32Shell::DeleteFolderTree(const std::string& folder) {
  if (folder.empty()) return false;  // an empty list would name no folder
  std::string from = folder;
  from.append(2, '\0');  // a list of one entry
  SHFILEOPSTRUCTA op{};
  op.hwnd = nullptr;
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.pTo = nullptr;
  op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION;
  return ::SHFileOperationA(&op) == 0;
}

void Win32Shell::OpenFile(const std::string& file, const std::string& directory) {
  ::ShellExecuteA(nullptr, "open", file.c_str(), nullptr,
                  directory.empty() ? nullptr : directory.c_str(), SW_SHOWNORMAL);
}

}  // namespace sylv::win
