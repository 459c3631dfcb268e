// The wizard's own rules, free of windows: which destination folder the
// options page accepts, and why it refuses one.
#pragma once

#include <string>

#include "state/SetupState.h"

namespace sylv {

enum class FolderVerdict {
  Accepted,       // the folder exists or has just been made
  NoProductWord,  // the path does not name the product: the "pathdemand" warning
  BadFolder,      // not a full path, or it cannot be made: the "badfolder" warning
};

// The destination as typed in the path edit: the text with one final "\".
std::string DestFolderFromEdit(const std::string& typed);

// Next on the options page: takes the typed text as DestFolder, then checks
// that it names the product (A-Z without case) and is a full path, and makes
// the folder with its missing parents when it is not there yet. Only a full
// path names a folder of its own: a relative one would put the program
// wherever the setup happened to be started from.
FolderVerdict AcceptDestFolder(Setup& setup, const std::string& typed);

// The module key of the warning a refusal shows ("pathdemand", "badfolder").
const char* WarningKey(FolderVerdict verdict);

}  // namespace sylv
