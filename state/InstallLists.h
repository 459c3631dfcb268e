// The constant install lists, from the payload catalogue
// (resources/payload/catalogue.txt).
#pragma once

#include "state/PayloadCatalogue.h"

namespace sylv {

inline constexpr const char* kLangFileList = SYLV_LANG_FILE_LIST;
inline constexpr const char* kMainFileList = SYLV_MAIN_FILE_LIST;

}  // namespace sylv
