// One logic step of every soldier engine of 36 troops of 110 soldiers walking planned routes of 3 to 6
// points, beside a plain struct-of-arrays loop doing the same speed, position, heading and sector-containment
// arithmetic along the same routes. On a generated map of jittered cells with river cells to walk around.
#include "GoalReport.h"
#include "RiverCellsGrid.h"
#include "battle/movement/engines/CMotorUnidad.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/navigation/TerrainKinds.h"
#include "battle/movement/path/CPath.h"
#include "core/files/ByteStream.h"
#include "core/math/Angles.h"
#include "core/procs/LogicStepCounter.h"
#include "core/runtime/Random.h"
#include "support/FakeTroops.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace game;
using bench::RandomIn;

namespace
{
// With 36 troops of 110, each loop reports 3,960 items per iteration.
constexpr uint32_t kTroops = 36;
constexpr uint32_t kSoldiersPerTroop = 110;

// Entry i of engines, homes, targets and routes belongs to the same soldier. The engines keep
// pointers to map and troops, so those two are declared first and destroyed last.
struct SFixture
{
    CNavMap map;
    CFakeTroops troops;
    std::vector<std::unique_ptr<CMotorUnidad>> engines;
    std::vector<TPosMundo> homes;
    std::vector<TPosMundo> targets;
    std::vector<std::vector<TPosMundo>> routes; ///< each engine's first route, for the plain loop
    uint32_t tick = 1;
    size_t routePoints = 0;

    SFixture()
    {
        const std::vector<uint8_t> contents =
            WriteNavChunkContents(BuildNavGrid(bench::RiverCellsGrid(48, 11)), 160);
        auto* stream = new CByteStream(contents.data(), contents.size());
        map.BuildFromStream(stream, 160);
        stream->Release();
        RandomSetSeed(kRandomStartupSeed);
        SetLogicStepCounter(tick);
        uint32_t id = 1000;
        for (uint32_t t = 0; t < kTroops; ++t)
        {
            // Troop ids start at 1. Twelve of the 36 troops (t = 1, 4, ... 34) get class 1 and
            // 7.0, the others class 0 and 4.0.
            const uint32_t troopId = t + 1;
            svcDatosTropa& troop =
                troops.AddTropa(troopId, t % 3 == 1 ? 1 : 0, t % 3 == 1 ? 7.0f : 4.0f, 0.6f);
            troop.m_FormacionAct.m_Tipo = 1;
            const float cx = RandomIn(2000.0f, 12400.0f);
            const float cz = RandomIn(2000.0f, 12400.0f);
            // Soldier ids run on across troops, from 1000 to 4959, so no two soldiers share one.
            for (uint32_t s = 0; s < kSoldiersPerTroop; ++s, ++id)
            {
                // Ranks of 22, 8 apart in x and 10 apart in z, so 110 soldiers fill five ranks.
                // Soldier 25 is in column 3 of rank 1, at cx + 24, cz - 10.
                const TPosMundo home = map.Locate(
                    {cx + 8.0f * static_cast<float>(s % 22), cz - 10.0f * static_cast<float>(s / 22)},
                    MASK_INFANTRY_CAVALRY);
                troops.AddUnidad(id, troopId, home, RandomIn(0.0f, kTwoPi), 0.3f);
                auto engine = std::make_unique<CMotorUnidad>(&map, &troops);
                engine->Init(id, false);
                TPosMundo target{};
                // The first target whose route has 3 to 6 points is kept. After twelve misses the
                // last target stays, with the engine stopped.
                for (int attempt = 0; attempt < 12; ++attempt)
                {
                    target = map.Locate(
                        {home.pos.x + RandomIn(-2400.0f, 2400.0f), home.pos.y + RandomIn(-2400.0f, 2400.0f)},
                        MASK_INFANTRY_CAVALRY);
                    const size_t points =
                        engine->GoTo(target, 0.0f) ? engine->GetPath()->m_puntosRuta.size() : 0;
                    if (points >= 3 && points <= 6)
                        break;
                    engine->Stop();
                }
                homes.push_back(home);
                targets.push_back(target);
                routes.push_back(engine->GetPath()->m_puntosRuta);
                // Counted before the filler point below, so an empty route adds nothing to the
                // "points" average.
                routePoints += routes.back().size();
                // The plain loop reads front() and indexes the route, so it needs at least one
                // point.
                if (routes.back().empty())
                    routes.back().push_back(home);
                engines.push_back(std::move(engine));
            }
        }
    }
};

// Built on the first call, which both benchmarks make ahead of their timed loop, so the map and
// route planning are not measured.
SFixture& Fixture()
{
    static SFixture fixture;
    return fixture;
}

void BM_SoldierEngineStep(benchmark::State& state)
{
    SFixture& f = Fixture();
    uint64_t walked = 0;
    uint64_t turned = 0;
    for (auto _ : state)
    {
        // The tick lives in the fixture, so the step count keeps rising when the benchmark
        // function is run again.
        SetLogicStepCounter(++f.tick);
        for (auto& engine : f.engines)
            engine->Step();
        state.PauseTiming();
        // A soldier at the end of his route walks back.
        for (size_t i = 0; i < f.engines.size(); ++i)
        {
            const int32_t action = f.engines[i]->GetLastAction();
            // The conditional binds last: either of the two walking actions adds 1, any other
            // action adds 0.
            walked += action == ACCION_MISMO_SECTOR || action == ACCION_OTRO_SECTOR ? 1 : 0;
            turned += action == ACCION_GIRO ? 1 : 0;
            // The engine plans a fresh route back, while f.routes keeps the first one, so the
            // plain loop's input does not depend on how long this benchmark ran.
            if (f.engines[i]->GetState() != MOTOR_EJECUTANDO)
            {
                std::swap(f.homes[i], f.targets[i]);
                f.engines[i]->GoTo(f.targets[i], 0.0f);
            }
        }
        state.ResumeTiming();
    }
    // Soldier steps, not iterations, so "walking" and "turning" are fractions between 0 and 1.
    const auto steps = static_cast<double>(state.iterations()) * static_cast<double>(f.engines.size());
    state.counters["walking"] = static_cast<double>(walked) / steps;
    state.counters["turning"] = static_cast<double>(turned) / steps;
    state.counters["points"] = static_cast<double>(f.routePoints) / static_cast<double>(f.engines.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.engines.size()));
}

/// The same arithmetic on plain arrays: speed with its cap, position along the segment, heading turned
/// toward the segment's heading, the sector's containment test, and the next point at a segment's end.
struct SPlainSoldiers
{
    std::vector<float> x, z, heading, speed, accel, top, turn, dirX, dirZ, destX, destZ, destHeading,
        dirAngular;
    // Borrowed from the route points' positions; nothing here owns a sector.
    std::vector<TSector*> sector;
    std::vector<TSector*> destSector;
    std::vector<uint32_t> next;
    std::vector<int32_t> sense;
    const std::vector<std::vector<TPosMundo>>* routes = nullptr;

    // Starts the segment from where the soldier stands to point next[i]; position, heading and
    // next must be set beforehand. Heading is atan2(x, z), so 0 looks along +z: an offset of (3,
    // 4) gives direction (0.6, 0.8) and heading 0.64. A zero-length segment gets direction (0, 0)
    // instead of a division by zero. The turning side is chosen once here and kept for the whole
    // segment.
    void Aim(size_t i)
    {
        const TPosMundo& point = (*routes)[i][next[i]];
        destX[i] = point.pos.x;
        destZ[i] = point.pos.y;
        destSector[i] = point.sec;
        const float dx = destX[i] - x[i];
        const float dz = destZ[i] - z[i];
        const float length = std::sqrt(dx * dx + dz * dz);
        dirX[i] = length > 0.0f ? dx / length : 0.0f;
        dirZ[i] = length > 0.0f ? dz / length : 0.0f;
        destHeading[i] = std::atan2(dirX[i], dirZ[i]);
        dirAngular[i] = HeadingDifference(heading[i], destHeading[i]) >= 0.0f ? 1.0f : -1.0f;
    }

    // Walks the route back and forth: with four points the indices go 1, 2, 3, 2, 1, 0, 1. On a
    // one-point route both directions fall outside, and the clamp holds the index at 0.
    void NextPoint(size_t i)
    {
        const auto count = static_cast<int32_t>((*routes)[i].size());
        int32_t following = static_cast<int32_t>(next[i]) + sense[i];
        if (following < 0 || following >= count)
        {
            sense[i] = -sense[i];
            following = static_cast<int32_t>(next[i]) + sense[i];
        }
        next[i] = static_cast<uint32_t>(std::clamp(following, 0, count - 1));
        Aim(i);
    }

    void Step()
    {
        for (size_t i = 0; i < x.size(); ++i)
        {
            // From rest, 0.6 a step reaches the cap of 6.0 in about ten steps; speed is not reset
            // at route points.
            speed[i] = std::min(speed[i] + accel[i], top[i]);
            const float nx = x[i] + dirX[i] * speed[i];
            const float nz = z[i] + dirZ[i] * speed[i];
            float h = heading[i] + dirAngular[i] * turn[i];
            // A negative product means the turn went past the target heading, so it snaps to it.
            // With 0.1 left and a turn of 0.3 the difference becomes -0.2. Once aligned, each
            // further step overshoots and snaps back, which keeps the heading steady.
            if (HeadingDifference(h, destHeading[i]) * dirAngular[i] < 0.0f)
                h = destHeading[i];
            heading[i] = h;
            // On leaving his sector the soldier is put straight into the destination point's
            // sector; sectors between the two are not looked up.
            if (!sector[i]->Contains({nx, nz}))
                sector[i] = destSector[i];
            x[i] = nx;
            z[i] = nz;
            const float rx = destX[i] - nx;
            const float rz = destZ[i] - nz;
            // The point is reached when it lies behind the soldier or less than 1 unit away. The
            // first test is needed because a step of 6 can jump over that circle: with 2 left he
            // lands 4 beyond, and the dot product is -4.
            if (rx * dirX[i] + rz * dirZ[i] < 0.0f || rx * rx + rz * rz < 1.0f)
                NextPoint(i);
        }
    }
};

void BM_PlainSoldierLoop(benchmark::State& state)
{
    SFixture& f = Fixture();
    SPlainSoldiers plain;
    plain.routes = &f.routes;
    const size_t count = f.routes.size();
    for (auto* column :
         {&plain.x, &plain.z, &plain.heading, &plain.speed, &plain.accel, &plain.top, &plain.turn,
          &plain.dirX, &plain.dirZ, &plain.destX, &plain.destZ, &plain.destHeading, &plain.dirAngular})
        column->assign(count, 0.0f);
    plain.sector.assign(count, nullptr);
    plain.destSector.assign(count, nullptr);
    // Soldiers start on point 0 and head for point 1; the check below sets 0 for one-point routes,
    // where index 1 would be out of range.
    plain.next.assign(count, 1);
    plain.sense.assign(count, 1);
    for (size_t i = 0; i < count; ++i)
    {
        const TPosMundo& start = f.routes[i].front();
        plain.x[i] = start.pos.x;
        plain.z[i] = start.pos.y;
        plain.sector[i] = start.sec;
        // Every soldier gets the same acceleration, top speed and turn, whatever his troop's
        // class.
        plain.accel[i] = 0.6f;
        plain.top[i] = 6.0f;
        plain.turn[i] = 0.3f;
        if (f.routes[i].size() < 2)
            plain.next[i] = 0;
        // Comes last because it reads the position, next index and routes pointer set above.
        plain.Aim(i);
    }
    for (auto _ : state)
    {
        plain.Step();
        benchmark::DoNotOptimize(plain.x.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}

BENCHMARK(BM_SoldierEngineStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSoldierLoop)->Unit(benchmark::kMicrosecond);

// Initialising this constant is what makes the call run at program start. The strings must match
// the names of the benchmark functions registered above.
const bool g_bGoals = bench::AddRatioGoal("BM_SoldierEngineStep", "BM_PlainSoldierLoop", 3.0);
} // namespace
