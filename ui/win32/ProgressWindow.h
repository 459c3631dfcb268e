// The progress window: a plain window with a text line and a bar, on a thread
// of its own.
#pragma once

#include "setup/Platform.h"

namespace sylv::win {

class ProgressWindow : public IProgress {
 public:
  void ShowProgress(const std::string& caption, const std::string& text) override;
  void SetProgressCaption(const std::string& caption) override;
  void SetProgressText(const std::string& text) override;
  void SetProgressRange(int limit) override;
  void SetProgressPosition(int position) override;
  void HideProgress() override;
};

}  // namespace sylv::win
