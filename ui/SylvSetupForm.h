// The setup wizard.
#pragma once

#include "setup/Platform.h"

namespace sylv::win {

class SetupWizard : public IWizard {
 public:
  void Run(Setup& setup) override;
};

}  // namespace sylv::win
