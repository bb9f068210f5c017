// The log's guard against forbidden lines: the test environment forbids "not built", and a line holding the
// forbidden text must end the program with a failure even when a sink would have swallowed it.
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr int kLogged = 3;

void LogThrough(bool bSink, const char* pszForbidden, const char* pszLine)
{
    if (pszForbidden != nullptr)
        setenv("CORVESSA_LOG_FORBIDDEN", pszForbidden, 1);
    else
        unsetenv("CORVESSA_LOG_FORBIDDEN");
    if (bSink)
        platform::LogSetSink([](std::string_view) {});
    platform::LogLine(pszLine);
    std::_Exit(kLogged);
}
} // namespace

TEST(LogForbiddenLineTest, EndsTheProgramOnlyForALineHoldingTheText)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct SCase
    {
        bool bSink;
        const char* pszForbidden;
        const char* pszLine;
        bool bEnds;
    };
    const std::vector<SCase> cases = {
        {false, "not built", "skipped: the renderer not built", true},
        {true, "not built", "skipped: the renderer not built", true},
        {false, "not built", "start-up: no renderer registered", false},
        {false, "", "skipped: the renderer not built", false},
        {false, nullptr, "skipped: the renderer not built", false},
    };
    for (const SCase& c : cases)
    {
        const std::string sCase = std::string(c.pszLine) + (c.bSink ? " (sink)" : "") +
                                  " forbidding " + (c.pszForbidden != nullptr ? c.pszForbidden : "nothing");
        if (c.bEnds)
            EXPECT_EXIT(LogThrough(c.bSink, c.pszForbidden, c.pszLine), ::testing::ExitedWithCode(70),
                        "forbidden log line")
                << sCase;
        else
            EXPECT_EXIT(LogThrough(c.bSink, c.pszForbidden, c.pszLine), ::testing::ExitedWithCode(kLogged), "")
                << sCase;
    }
}
