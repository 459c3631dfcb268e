#include "system/Registration.h"

#include "install/InstallList.h"

namespace sylv {

void RemoveAutoStartShortcut(Setup&) {}

bool InstallProduct(Setup& setup, bool) { return InstallFileList(setup); }

void RunInstalledProgram(Setup&) {}

std::string StripTrailingBackslash(const std::string& path) {
  if (!path.empty() && path.back() == '\\') return path.substr(0, path.size() - 1);
  return path;
}

std::string FormatInstallDate(Setup&) { return std::string(); }

}  // namespace sylv
