// The log sink: stderr unless a test or the program installs another.
#include "platform/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace platform
{
namespace
{
std::mutex g_logMutex;
LogSink g_logSink;

/// CORVESSA_LOG_FORBIDDEN names a text that no line may hold (the test environment sets it): such a line
/// ends the process with a failure, whichever sink would have taken it, so that a run whose output a test
/// script swallows still fails.
void FailOnForbiddenLine(std::string_view line)
{
    const char* const pszForbidden = std::getenv("CORVESSA_LOG_FORBIDDEN");
    if (pszForbidden == nullptr || *pszForbidden == '\0' || line.find(pszForbidden) == std::string_view::npos)
        return;
    std::fprintf(stderr, "forbidden log line (CORVESSA_LOG_FORBIDDEN \"%s\"): %.*s\n", pszForbidden,
                 static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
    std::_Exit(70);
}
} // namespace

void LogLine(std::string_view line)
{
    std::lock_guard lock(g_logMutex);
    FailOnForbiddenLine(line);
    if (g_logSink)
    {
        g_logSink(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

LogSink LogSetSink(LogSink sink)
{
    std::lock_guard lock(g_logMutex);
    return std::exchange(g_logSink, std::move(sink));
}
} // namespace platform

#include "platform/Safeguards.h"
