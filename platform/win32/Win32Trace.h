#pragma once

namespace sylv::win {

// Sends the maintainer's trace (platform/Trace.h) to OutputDebugStringA and,
// when the environment variable `variable` names a file, appends each line to
// it; each line begins with `program` and ": " (both texts live as long as
// the program).
void InstallWin32Trace(const char* program, const char* variable);

}  // namespace sylv::win
