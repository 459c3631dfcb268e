#include "system/UserSettings.h"

namespace sylv {

bool CopyUserSettings(Setup&) { return false; }

}  // namespace sylv
