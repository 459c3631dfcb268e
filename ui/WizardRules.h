// The wizard's own rules, free of windows: which destination folder the
// options page accepts, and why it refuses one.
#pragma once

#include <string>

#include "state/SetupState.h"

namespace sylv {

enum class FolderVerdict {
  Accepted,       // the folder exists or has just been made
  NoProductWord,  // the path does not name the product: the "pathdemand" warning
  BadFolder,      // not a full path, above its root, too long, or it cannot be made: the "badfolder" warning
};

// The destination as typed in the path edit: the text with one final "\".
std::string DestFolderFromEdit(const std::string& typed);

// Next on the options page: takes the typed text as DestFolder, resolves "."
// and "..", then checks that it names the product (A-Z without case), is a
// full path and leaves room for the payload's longest path with its staging
// copy (CheckDestination), and makes the folder with its missing parents when
// it is not there yet. Only a full path names a folder of its own: a relative
// one would put the program wherever the setup happened to be started from.
// DestFolder holds the resolved folder once accepted.
FolderVerdict AcceptDestFolder(Setup& setup, const std::string& typed);

// The module key of the warning a refusal shows ("pathdemand", "badfolder").
const char* WarningKey(FolderVerdict verdict);

}  // namespace sylv
