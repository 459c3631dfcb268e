// The payload's digests: the build puts every payload resource's SHA-256 into
// the setup as a resource of its own (type SHA256, name PAYLOAD), one line
// "NAME TYPE <64 hex digits>" per resource; the payload resources stay the
// bytes they were. Before the first file of a list is written, the list's
// resources are compared with that table, so that a setup damaged on its way
// (a cut download, a flipped bit) installs nothing of a damaged list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "install/ProductLayout.h"
#include "platform/Platform.h"

namespace sylv {

inline constexpr const char* kDigestResourceType = "SHA256";
inline constexpr const char* kDigestResourceName = "PAYLOAD";

using Sha256Digest = std::array<uint8_t, 32>;
Sha256Digest Sha256(const void* data, size_t size);
// The digest as 64 lower-case hexadecimal digits.
std::string HexDigest(const Sha256Digest& digest);

// Compares the resource of each file of a list with the table; answers the
// entry of the first whose resource is missing, has no line in the table or
// another digest, or "" when all match. A setup without a table counts as
// damaged in every file.
std::string FirstDamagedFile(IResources& resources, const std::vector<LayoutFile>& files);

}  // namespace sylv
