/*
 * Routes the trace through Win32TraceSink. InstallWin32Trace sets the program prefix and the trace
 * file from the environment before it installs the sink, so every line has both.
 */
#include "platform/win32/Win32Trace.h"

#include <windows.h>

#include "platform/Trace.h"
#include "platform/Text.h"
#include "platform/win32/Handles.h"

namespace sylv::win {

namespace {

// An empty name here means lines go only to the debugger.
char g_traceFile[MAX_PATH];
const char* g_program = "";

void Win32TraceSink(const std::string& text) {
  // For program "setup" and text "start", the line is "setup: start\r\n".
  const std::string line = Joined({g_program, ": ", text, "\r\n"});
  ::OutputDebugStringA(line.c_str());
  if (!g_traceFile[0]) return;
  // Opened for each line: failures are rare, and the file is whole whenever
  // the program stops.
  UniqueFile file(::CreateFileA(g_traceFile, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  DWORD done = 0;
  ::WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &done, nullptr);
}

}  // namespace

void InstallWin32Trace(const char* program, const char* variable) {
  g_program = program;
  const DWORD n = ::GetEnvironmentVariableA(variable, g_traceFile, sizeof g_traceFile);
  // A return of the buffer's size or more is the size needed, so an overlong name leaves no file
  // rather than a cut one.
  if (n == 0 || n >= sizeof g_traceFile) g_traceFile[0] = 0;
  SetTraceSink(&Win32TraceSink);
}

}  // namespace sylv::win
