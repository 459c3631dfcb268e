// The uninstaller's removals on the real system.
#pragma once

#include "uninstall/Uninstall.h"

namespace sylv::win {

class Win32Removal : public uninstall::IRemoval {
 public:
  Status DeleteKeyTree(RegRoot root, const std::string& path) override;
  Status DeleteKeyIfEmpty(RegRoot root, const std::string& path) override;
  Status OnlyAdministratorsCanChange(const std::string& folder, bool& only) override;
  Status DeletableOnceEnded(const std::string& file) override;
};

}  // namespace sylv::win
