/*
 * Keeps the program's one sink in a plain global with no locking; TraceFailure builds its line
 * only when a sink is installed.
 */
#include "platform/Trace.h"

#include "platform/Text.h"

namespace sylv {

namespace {
TraceSink g_sink = nullptr;
}  // namespace

TraceSink SetTraceSink(TraceSink sink) {
  const TraceSink before = g_sink;
  g_sink = sink;
  return before;
}

void TraceFailure(const char* what, const std::string& subject, uint32_t code) {
  if (!g_sink) return;
  g_sink(Joined({what, " ", subject, ": error ", std::to_string(code)}));
}

}  // namespace sylv
