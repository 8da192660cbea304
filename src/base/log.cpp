/*
 * Writes lines to stderr under a mutex, so lines from concurrent callers do not interleave. An
 * atomic flag gates the debug lines.
 */
#include "base/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace base {

namespace {
std::atomic<bool> g_debug{false};
std::mutex g_out;
}  // namespace

void logLine(std::string_view text) {
  std::lock_guard lock(g_out);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
}

bool debugLogging() { return g_debug.load(); }
void setDebugLogging(bool on) { g_debug.store(on); }

void debugLine(std::string_view text) {
  if (debugLogging()) logLine(text);
}

}  // namespace base
