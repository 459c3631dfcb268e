// The shell's folder picker.
#pragma once

#include <cstdint>
#include <string>

namespace sylv::win {

// The picker's flags: file-system folders only, new dialog style, with the
// edit box, shareable, and without the new-folder button as asked.
uint32_t BrowseFlags(bool editBox, bool shareable, bool newFolderButton);

// Shows the folder picker with `title`, starting at `path` when that folder
// exists. True when the user chose a folder; `path` is then its path (without
// a trailing backslash, except for a drive). False, with `path` unchanged,
// when the user cancelled or the picker could not start.
bool BrowseForFolder(const std::string& title, std::string& path, bool editBox, bool shareable,
                     bool newFolderButton);

}  // namespace sylv::win
