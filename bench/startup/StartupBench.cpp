// What a player waits before the first frame: the game's launch-to-exit time, headless for one frame in the
// sample data, beside a program that only starts SDL and opens a hidden window. Each iteration starts a
// process and waits for it; the time is the wall clock's, as the processes' work is not this program's.
#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace
{
/// Runs a program in a folder with its output dropped and adds the processor time it used to `cpuSeconds`;
/// false unless it ended with exit code 0.
bool RunToExit(const char* pszProgram, const char* pszFolder, double& cpuSeconds)
{
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0)
    {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
        {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        if (chdir(pszFolder) != 0)
            _exit(127);
        setenv("CORVESSA_HEADLESS", "1", 1);
        setenv("CORVESSA_FRAMES", "1", 1);
        execl(pszProgram, pszProgram, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    cpuSeconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void TimeLaunches(benchmark::State& state, const char* pszProgram)
{
    double cpuSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        if (!RunToExit(pszProgram, CORVESSA_SAMPLE_DATA, cpuSeconds))
        {
            state.SkipWithError("the program did not end normally");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // On a busy machine the wall clock also counts waiting for a processor; this is the work itself.
    state.counters["process_cpu_ms"] =
        benchmark::Counter(cpuSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_GameLaunchToExit(benchmark::State& state)
{
    TimeLaunches(state, CORVESSA_GAME);
}
void BM_SdlLaunchToExit(benchmark::State& state)
{
    TimeLaunches(state, CORVESSA_SDL_PEER);
}
// Medians of five rounds of four launches each.
BENCHMARK(BM_GameLaunchToExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(5);
BENCHMARK(BM_SdlLaunchToExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(5);

const bool g_bGoals = bench::AddWallRatioGoal("BM_GameLaunchToExit", "BM_SdlLaunchToExit", 2.0);
} // namespace

#include "platform/Safeguards.h"
