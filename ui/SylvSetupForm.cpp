/*
 * Run shows nothing and marks the wizard as not accepted.
 */
#include "ui/SylvSetupForm.h"

#include "setup/SetupState.h"

namespace sylv::win {

void SetupWizard::Run(Setup& setup) { setup.st.WizardAccepted = false; }

}  // namespace sylv::win
