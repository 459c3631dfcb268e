// A maintainer's trace of failures. Nothing here reaches the user: a program
// sends each line to the debugger (OutputDebugString) and, when the
// environment variable it names (state/Product.h) names a file, appends it
// there (platform/win32/Win32Trace). Without a sink, lines go nowhere.
#pragma once

#include <cstdint>
#include <string>

namespace sylv {

using TraceSink = void (*)(const std::string& line);

// Installs the sink for the whole program (nullptr: none); answers the one before.
TraceSink SetTraceSink(TraceSink sink);

// "what subject: error CODE", e.g. "write C:\Apps\app.exe: error 32".
void TraceFailure(const char* what, const std::string& subject, uint32_t code);

}  // namespace sylv
