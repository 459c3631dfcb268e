#include "platform/ProgramArguments.h"

namespace sylv {

namespace {
// Compared as unsigned bytes: a letter of code page 1251 is no blank.
bool IsBlankOrEnd(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

const char* ArgumentsAfterProgramName(const char* commandLine) {
  const char* p = commandLine;
  if (!p) return p;
  bool quoted = false;
  for (; *p && (quoted || !IsBlankOrEnd(*p)); ++p)
    if (*p == '"') quoted = !quoted;
  while (*p && IsBlankOrEnd(*p)) ++p;
  return p;
}

}  // namespace sylv
