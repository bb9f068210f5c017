// Speed goals of the benchmark programs: each compares a measured case with its peer or with a time limit,
// and the program prints the ratio after the run.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

namespace benchmark
{
class State;
} // namespace benchmark

namespace bench
{
/// Ends a case that cannot run on this machine (no display, say): the program prints one line with the
/// reason and goes on; unlike an error, a skipped case does not make the program fail.
void SkipCase(benchmark::State& state, const char* reason);
/// The case `measured` must take at most `maxRatio` times the time of `peer` (CPU time per iteration;
/// the median when repetitions are run).
bool AddRatioGoal(const std::string& measured, const std::string& peer, double maxRatio);
/// One ratio goal per kind and size: "<measured>/<kind>/<size>" against "<peer>/<kind>/<size>".
bool AddRatioGoals(const std::string& measured, const std::string& peer,
                   std::initializer_list<const char*> kinds, std::initializer_list<const char*> sizes,
                   double maxRatio);
/// Prints the ratio of `measured` to `peer` after the run as a tracked figure, with no goal to meet.
bool AddRatioReport(const std::string& measured, const std::string& peer);
/// As AddRatioGoal, on the wall-clock time per iteration: for cases whose work is done by other processes
/// (the cases set it with UseManualTime or UseRealTime).
bool AddWallRatioGoal(const std::string& measured, const std::string& peer, double maxRatio);
/// The case `measured` must take at most `maxMicroseconds` per iteration.
bool AddTimeGoal(const std::string& measured, double maxMicroseconds);
/// As AddTimeGoal, on the wall-clock time per iteration: for cases that set their own time (UseManualTime).
bool AddWallTimeGoal(const std::string& measured, double maxMicroseconds);
/// Tears down a fixture shared between cases once every case has run, before the program's statics are
/// destroyed (the services a fixture uses may be statics made after it); the last registered runs first.
void TearDownAtEnd(std::function<void()> tearDown);
} // namespace bench
