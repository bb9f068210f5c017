// The benchmark programs' main: runs the cases, then prints every goal with its ratio; a case that failed
// or a goal whose cases did not run makes the program fail.
#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
/// What SkipCase puts before its reason, to tell a skipped case from a failed one.
constexpr std::string_view kSkipMark = "skipped: ";

struct SGoal
{
    std::string m_measured;
    std::string m_peer;   ///< empty for a time goal
    double m_limit;       ///< a ratio, or microseconds for a time goal; negative: a ratio reported only
    bool m_bWall = false; ///< compares wall-clock times
};

std::vector<SGoal>& Goals()
{
    static std::vector<SGoal> goals;
    return goals;
}

std::vector<std::function<void()>>& TearDowns()
{
    static std::vector<std::function<void()>> tearDowns;
    return tearDowns;
}

/// Prints as the console reporter does and keeps the CPU and wall-clock times per iteration of each case, in
/// seconds: the median of repetitions when there is one, else the last run.
class CGoalReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& reports) override
    {
        std::vector<Run> shown;
        for (const Run& run : reports)
        {
            // The function and its arguments name a case; settings such as a minimum time do not.
            const std::string name = run.run_name.args.empty()
                                         ? run.run_name.function_name
                                         : run.run_name.function_name + "/" + run.run_name.args;
            if (run.error_occurred && run.error_message.rfind(kSkipMark, 0) == 0)
            {
                std::printf("%s %s\n", name.c_str(), run.error_message.c_str());
                continue;
            }
            shown.push_back(run);
            if (run.error_occurred)
            {
                m_failed[name] = run.error_message;
                continue;
            }
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            const STimes times{run.GetAdjustedCPUTime() / unit, run.GetAdjustedRealTime() / unit};
            if (run.run_type == Run::RT_Aggregate)
            {
                if (run.aggregate_name == "median")
                    m_medians[name] = times;
            }
            else
            {
                m_lastRuns[name] = times;
            }
        }
        if (!shown.empty())
            ConsoleReporter::ReportRuns(shown);
    }

    bool Failed() const { return !m_failed.empty(); }

    /// The case's CPU (or wall-clock) time in seconds, or a negative value when it did not run.
    double TimeOf(const std::string& name, bool bWall = false) const
    {
        if (const auto it = m_medians.find(name); it != m_medians.end())
            return bWall ? it->second.wall : it->second.cpu;
        if (const auto it = m_lastRuns.find(name); it != m_lastRuns.end())
            return bWall ? it->second.wall : it->second.cpu;
        return -1.0;
    }

    bool FailedCase(const std::string& name) const { return m_failed.count(name) != 0; }

private:
    struct STimes
    {
        double cpu;
        double wall;
    };
    std::map<std::string, STimes> m_medians;
    std::map<std::string, STimes> m_lastRuns;
    std::map<std::string, std::string> m_failed;
};
} // namespace

namespace bench
{
void SkipCase(benchmark::State& state, const char* reason)
{
    state.SkipWithError((std::string(kSkipMark) + reason).c_str());
}

bool AddRatioGoal(const std::string& measured, const std::string& peer, double maxRatio)
{
    Goals().push_back(SGoal{measured, peer, maxRatio});
    return true;
}

bool AddRatioGoals(const std::string& measured, const std::string& peer,
                   std::initializer_list<const char*> kinds, std::initializer_list<const char*> sizes,
                   double maxRatio)
{
    for (const char* kind : kinds)
    {
        for (const char* size : sizes)
        {
            const std::string suffix = std::string("/") + kind + "/" + size;
            AddRatioGoal(measured + suffix, peer + suffix, maxRatio);
        }
    }
    return true;
}

bool AddWallRatioGoal(const std::string& measured, const std::string& peer, double maxRatio)
{
    Goals().push_back(SGoal{measured, peer, maxRatio, true});
    return true;
}

bool AddRatioReport(const std::string& measured, const std::string& peer)
{
    Goals().push_back(SGoal{measured, peer, -1.0});
    return true;
}

bool AddTimeGoal(const std::string& measured, double maxMicroseconds)
{
    Goals().push_back(SGoal{measured, std::string(), maxMicroseconds});
    return true;
}

bool AddWallTimeGoal(const std::string& measured, double maxMicroseconds)
{
    Goals().push_back(SGoal{measured, std::string(), maxMicroseconds, true});
    return true;
}

void TearDownAtEnd(std::function<void()> tearDown)
{
    TearDowns().push_back(std::move(tearDown));
}
} // namespace bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CGoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (auto it = TearDowns().rbegin(); it != TearDowns().rend(); ++it)
        (*it)();
    TearDowns().clear();

    bool bOk = !reporter.Failed();
    if (!Goals().empty())
        std::printf("\nGoals (CPU time; median of repetitions where run):\n");
    for (const SGoal& goal : Goals())
    {
        const double measured = reporter.TimeOf(goal.m_measured, goal.m_bWall);
        if (goal.m_peer.empty())
        {
            if (measured < 0.0)
            {
                std::printf("  %-58s not measured\n", goal.m_measured.c_str());
                bOk = bOk && !reporter.FailedCase(goal.m_measured);
                continue;
            }
            const double us = measured * 1e6;
            std::printf("  %-58s %9.3f us   goal <= %.2f us  %s%s\n", goal.m_measured.c_str(), us,
                        goal.m_limit, us <= goal.m_limit ? "met" : "MISSED",
                        goal.m_bWall ? " (wall time)" : "");
            continue;
        }
        const double peer = reporter.TimeOf(goal.m_peer, goal.m_bWall);
        if (measured < 0.0 || peer <= 0.0)
        {
            std::printf("  %-58s not measured beside %s\n", goal.m_measured.c_str(), goal.m_peer.c_str());
            bOk = bOk && !reporter.FailedCase(goal.m_measured) && !reporter.FailedCase(goal.m_peer);
            continue;
        }
        const double ratio = measured / peer;
        if (goal.m_limit < 0.0)
        {
            std::printf("  %-58s %6.2fx %-36s (tracked, no goal)\n", goal.m_measured.c_str(), ratio,
                        goal.m_peer.c_str());
            continue;
        }
        std::printf("  %-58s %6.2fx %-36s goal <= %.2fx  %s%s\n", goal.m_measured.c_str(), ratio,
                    goal.m_peer.c_str(), goal.m_limit, ratio <= goal.m_limit ? "met" : "MISSED",
                    goal.m_bWall ? " (wall time)" : "");
    }
    if (reporter.Failed())
        std::printf("\nSome cases failed; their figures are not valid.\n");
    return bOk ? 0 : 1;
}
