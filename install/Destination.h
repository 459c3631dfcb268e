// The rule for a destination folder: what a folder must be before the payload
// may be written into it, whether the user typed it or an earlier
// installation's entry proposes it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "state/SetupState.h"

namespace sylv {

// The longest path the payload writes below a destination folder, relative to
// it, the staging copy's extra "0" included ("language\belarussian.lng0").
size_t LongestPayloadPathBelow();

enum class DestinationVerdict {
  Accept,         // `folder` holds the folder to use
  NoProductWord,  // the path does not name the product
  Bad,            // no full path, climbs above its root, or too long for the payload
};

struct DestinationCheck {
  DestinationVerdict verdict = DestinationVerdict::Bad;
  std::string folder;  // normalised, with its final "\" (Accept only)
};

// Checks a folder text: "." and ".." are resolved first (NormaliseFullPath),
// then the product's name must appear in it (ContainsIgnoringAsciiCase), then it must
// be a full path below a drive or share whose every payload file, staging
// copies included, fits kMaxPathLength. A text that cannot be resolved is
// judged on the product's name as typed first, so that a text without it
// always asks for it.
DestinationCheck CheckDestination(const std::string& text, const std::string& productName);

// Where a product folder may not be, as both programs judge it: the setup
// before it writes there, the uninstaller before it removes anything.
enum class ProductFolderVerdict {
  Accept,
  DriveRoot,     // the root of a drive or share
  SystemFolder,  // a folder of the system or one that holds one, or inside the
                 // Windows folder or a start menu's Programs folder
};

// The one folder rule of both programs. `folder` is a full path without "."
// or ".." names. The machine's folders: `systemFolders` (the Windows and
// system folders, the shell's folders, the temporary folder, as the entry
// found them), `windowsFolder`, the start menu's Programs folders as the
// shell reports them (`programsFolders`, ShellProgramsFolders), and the
// shell folders of ReadSystemFolders in `st` (the Programs, desktop and
// Startup folders). A folder of the system is never the product folder nor
// lies inside it. Nothing in the Windows folder or in a Programs folder the
// shell reports (it holds the start-menu folders both programs empty and
// remove) is one; a per-user registry value does not widen that. Folders
// that are not known (empty) do not count.
ProductFolderVerdict CheckProductFolder(const std::string& folder, const SetupState& st,
                                        const std::vector<std::string>& systemFolders,
                                        const std::string& windowsFolder,
                                        const std::vector<std::string>& programsFolders);

}  // namespace sylv
