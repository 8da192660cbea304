#pragma once

#include <string_view>

namespace base {

// Plain console output, one line per call; no levels, nothing written to files.
void logLine(std::string_view text);
// Whether the debug setting is on (settings "debugLog" or QUILLMAX_DEBUG_LOG).
bool debugLogging();
void setDebugLogging(bool on);
// Writes the line only when debug logging is on.
void debugLine(std::string_view text);

}  // namespace base
