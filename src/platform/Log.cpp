// The log sink: stderr unless a test or the program installs another.
#include "platform/Log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace platform
{
namespace
{
std::mutex g_logMutex;
LogSink g_logSink;
} // namespace

void LogLine(std::string_view line)
{
    std::lock_guard lock(g_logMutex);
    if (g_logSink)
    {
        g_logSink(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

void LogNotBuilt(std::string_view what)
{
    std::string line = "skipped: ";
    line.append(what);
    line += " not built";
    LogLine(line);
}

LogSink LogSetSink(LogSink sink)
{
    std::lock_guard lock(g_logMutex);
    return std::exchange(g_logSink, std::move(sink));
}
} // namespace platform

#include "platform/Safeguards.h"
