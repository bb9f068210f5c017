// The debugger-output stand-in: one process-wide log sink, stderr by default, capturable by tests.
#pragma once

#include <functional>
#include <string_view>

namespace platform
{
using LogSink = std::function<void(std::string_view line)>;

/// Writes one line (without its newline) to the active sink.
void LogLine(std::string_view line);

/// Replaces the sink; an empty function restores stderr. Returns the previous sink.
LogSink LogSetSink(LogSink sink);
} // namespace platform
