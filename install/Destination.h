// The rule for a destination folder: what a folder must be before the payload
// may be written into it, whether the user typed it or an earlier
// installation's entry proposes it.
#pragma once

#include <cstddef>
#include <string>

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

}  // namespace sylv
