// Processor time of the game waiting for its player: the main menu, the campaign map of the first turn (its
// boxes answered) and the tutorial's land battle, each for 10 seconds of wall time in a window (Mesa's
// software renderer under xvfb-run), through the game's own frame loop paced at the display's refresh, beside
// the same loop drawing as fast as it can. Each case runs menurun in a process of its own, whose script
// reaches the screen and ends with "loop 10"; menurun reports the processor time of the loop (every thread
// of the process, the software renderer's among them), its frames and its logic steps. The case's time is
// the processor time per second of wall time, so the goal of 1.2 s is 1.2 cores: a machine loaded by other
// work slows the frames down, but it hardly adds processor time to each. With the shortest settings (CI's
// single run of every program) only the paced main menu runs, for a second. The runs play on an X server of
// their own (tests/support/own-display), away from the other windows of the display.
#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
constexpr int kLoopSeconds = 10;
constexpr int kSmokeLoopSeconds = 1;

/// Run with the shortest settings (--benchmark_min_time=0), as CI runs every program once.
bool SmokeRun()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string sArgument;
    while (std::getline(in, sArgument, '\0'))
        if (sArgument == "--benchmark_min_time=0")
            return true;
    return false;
}

struct SLoop
{
    double fWall = 0.0;
    double fCpu = 0.0;
    unsigned uFrames = 0;
    unsigned uSteps = 0;
};

/// menurun on the script in the sample data, in a window, with a fresh options registry; the loop's line.
bool RunScript(const std::string& sScript, int iSeconds, bool bUncapped, SLoop& loop, std::string& sError)
{
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("corvessa_idle_bench_" + std::to_string(getpid()));
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(config);
    // The script, then the loop.
    const std::filesystem::path script = config / "script.txt";
    {
        std::ifstream in(sScript, std::ios::binary);
        std::ofstream out(script, std::ios::binary);
        out << in.rdbuf() << "0 loop " << iSeconds << (bUncapped ? " uncapped" : "") << "\n";
        if (!in || !out)
        {
            sError = "the script " + sScript + " could not be copied";
            return false;
        }
    }
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0)
    {
        dup2(fds[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDERR_FILENO);
        close(fds[0]);
        if (chdir(CORVESSA_SAMPLE_DATA) != 0)
            _exit(127);
        unsetenv("CORVESSA_HEADLESS");
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        execl(CORVESSA_OWN_DISPLAY, CORVESSA_OWN_DISPLAY, CORVESSA_MENURUN, script.c_str(), "--window",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string sOut;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof(buffer))) > 0)
        sOut.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int iStatus = 0;
    waitpid(pid, &iStatus, 0);
    std::filesystem::remove_all(config);
    const size_t uLine = sOut.rfind("loop ");
    if (!WIFEXITED(iStatus) || WEXITSTATUS(iStatus) != 0 || uLine == std::string::npos ||
        std::sscanf(sOut.c_str() + uLine, "loop %lf s: cpu %lf s, %u frames, %u steps", &loop.fWall,
                    &loop.fCpu, &loop.uFrames, &loop.uSteps) != 4 ||
        loop.fWall <= 0.0)
    {
        sError = "menurun did not run the loop: " + sOut.substr(sOut.size() > 400 ? sOut.size() - 400 : 0);
        return false;
    }
    return true;
}

void BM_IdleScreen(benchmark::State& state, const char* pszScript, bool bUncapped)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        bench::SkipCase(state, "no display (run under xvfb-run for this case)");
        return;
    }
    const bool bSmoke = SmokeRun();
    if (bSmoke && (bUncapped || std::string(pszScript) != "idle_menu.txt"))
    {
        bench::SkipCase(state, "the shortest settings run the paced main menu only");
        return;
    }
    SLoop loop;
    for (auto _ : state)
    {
        std::string sError;
        if (!RunScript(std::string(CORVESSA_BENCH_SCRIPTS) + "/" + pszScript,
                       bSmoke ? kSmokeLoopSeconds : kLoopSeconds, bUncapped, loop, sError))
        {
            state.SkipWithError(sError.c_str());
            break;
        }
        state.SetIterationTime(loop.fCpu / loop.fWall);
    }
    state.counters["cores"] = loop.fCpu / loop.fWall;
    state.counters["fps"] = static_cast<double>(loop.uFrames) / loop.fWall;
    state.counters["steps_per_s"] = static_cast<double>(loop.uSteps) / loop.fWall;
}

BENCHMARK_CAPTURE(BM_IdleScreen, menu_paced, "idle_menu.txt", false)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_IdleScreen, menu_uncapped, "idle_menu.txt", true)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_IdleScreen, map_paced, "idle_map.txt", false)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_IdleScreen, map_uncapped, "idle_map.txt", true)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_IdleScreen, battle_paced, "idle_battle.txt", false)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_IdleScreen, battle_uncapped, "idle_battle.txt", true)->UseManualTime()->Iterations(1);

// At most 1.2 processor seconds per second: 1.2 cores.
const bool g_bGoals = bench::AddWallTimeGoal("BM_IdleScreen/menu_paced", 1.2e6) &&
                      bench::AddWallTimeGoal("BM_IdleScreen/map_paced", 1.2e6);
} // namespace
