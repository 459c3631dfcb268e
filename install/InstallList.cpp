#include "install/InstallList.h"

namespace sylv {

bool InstallFileList(Setup& setup) {
  if (setup.st.InstallList.find(';') == std::string::npos) return false;
  setup.st.InstallList.clear();
  return true;
}

}  // namespace sylv
