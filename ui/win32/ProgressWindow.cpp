#include "ui/win32/ProgressWindow.h"

namespace sylv::win {

void ProgressWindow::ShowProgress(const std::string&, const std::string&) {}
void ProgressWindow::SetProgressCaption(const std::string&) {}
void ProgressWindow::SetProgressText(const std::string&) {}
void ProgressWindow::SetProgressRange(int) {}
void ProgressWindow::SetProgressPosition(int) {}
void ProgressWindow::HideProgress() {}

}  // namespace sylv::win
