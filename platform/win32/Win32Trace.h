#pragma once

namespace sylv::win {

// Sends the maintainer's trace (platform/Trace.h) to OutputDebugStringA and,
// when SYLV_TRACE names a file, appends each line to it.
void InstallWin32Trace();

}  // namespace sylv::win
