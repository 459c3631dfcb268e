#pragma once

#include <string>

#include "setup/Platform.h"

namespace sylv::win {

class Win32MessageBoxes : public IMessageBoxes {
 public:
  int Show(const BoxRequest& box) override;
};

// Text of the program's own code page 1251 as UTF-16, for the wide functions.
std::wstring FromCp1251(const std::string& text);

}  // namespace sylv::win
