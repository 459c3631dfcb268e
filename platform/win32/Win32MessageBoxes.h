/*
 * Shows a message box for a BoxRequest through the Windows API.
 */
#pragma once

#include <string>

#include "platform/Platform.h"

namespace sylv::win {

class Win32MessageBoxes : public IMessageBoxes {
 public:
  int Show(const BoxRequest& box) override;
};

}  // namespace sylv::win
