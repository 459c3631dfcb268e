// Screenshots from a test under Wine's X11 driver, saved as PNG files.
#pragma once

#include <windows.h>

#include <string>

namespace sylv::wintest {

// Saves what the screen shows in `area` as a PNG file at `path` (folders
// created as needed). False when nothing could be captured or written.
bool SaveScreenPng(const RECT& area, const std::string& path);

// The window with its frame, as the screen shows it.
bool SaveWindowPng(HWND window, const std::string& path);

}  // namespace sylv::wintest
