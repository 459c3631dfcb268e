/*
 * Copies the product's constants into the run's state; the English name fills both ProductName and
 * ProgNameEn.
 */
#include "state/InstallLists.h"
#include "state/Product.h"
#include "state/SetupState.h"

namespace sylv {

void FillProductIdentity(SetupState& st) {
  st.ProgVersion = kProgVersion;
  st.ProductName = kProductName;
  st.ProgNameEn = kProductName;
  st.LocalProgName = kRussianProgName;
  st.LangFileList = kLangFileList;
}

}  // namespace sylv
