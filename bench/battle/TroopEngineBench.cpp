// One logic step of 36 marching troops of 110 soldiers: every troop engine (route following, formation laid
// by the formation generator, soldiers sent to their slots) and every soldier engine, on a generated map of
// about 5,000 jittered sectors with river cells that bend the routes. Reports the step's share of the
// 100 ms logic step, the planner searches and expanded nodes per step and the share of the step they take.
#include "GoalReport.h"
#include "RiverCellsGrid.h"
#include "battle/movement/engines/CMotorTropa.h"
#include "battle/movement/engines/CMotorUnidad.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/navigation/TerrainKinds.h"
#include "battle/movement/path/CPath.h"
#include "battle/troops/data/DatosBatalla.h"
#include "battle/troops/formations/GestorFormaciones.h"
#include "core/files/ByteStream.h"
#include "core/math/Angles.h"
#include "core/procs/LogicStepCounter.h"
#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/runtime/Random.h"
#include "core/strings/StrHandle.h"
#include "support/FakeTroops.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace game;
using bench::RandomIn;

namespace
{
constexpr uint32_t kTroops = 36;
constexpr uint32_t kSoldiersPerTroop = 110;
// Both the share_of_step counter and the time goal are derived from this value, so they cannot
// drift apart.
constexpr double kLogicStepMicroseconds = 100000.0;

// Owns its troop engine but only borrows the soldier engines, which SFixture::soldiers owns. Those
// are held by unique_ptr, so the pointers stay valid while that vector grows.
struct STroop
{
    std::unique_ptr<CMotorTropa> engine;
    std::vector<CMotorUnidad*> soldiers;
    TPosMundo home;
    TPosMundo target;
};

// Engines keep pointers to map and troops, which are therefore declared before them and outlive
// them. The tree also receives the addresses of map and battle, so the fixture must not be copied
// or moved.
struct SFixture
{
    CNavMap map;
    svcDatosBatalla battle;
    CFakeTroops troops;
    CProcTree* tree = nullptr;
    CGestorFormaciones* generator = nullptr;
    std::vector<std::unique_ptr<CMotorUnidad>> soldiers;
    std::vector<STroop> marching;
    uint32_t tick = 1;

    SFixture()
    {
        StrHandleTableInit();
        SystemRegistryInit();
        tree = CProcTree::Init();
        auto* owner = new CProc(nullptr);
        const std::vector<uint8_t> contents =
            WriteNavChunkContents(BuildNavGrid(bench::RiverCellsGrid(71, 5)), 160);
        auto* stream = new CByteStream(contents.data(), contents.size());
        map.BuildFromStream(stream, 160);
        stream->Release();
        // The map is filled from the stream before it is offered as a service.
        tree->AddService(&map);
        tree->AddService(&battle);
        generator = new CGestorFormaciones(owner);
        RandomSetSeed(kRandomStartupSeed);
        SetLogicStepCounter(tick);
        uint32_t id = 1000;
        // The id is passed by reference and advanced inside AddTroop, so soldiers of successive
        // troops continue the numbering from 1000.
        for (uint32_t t = 0; t < kTroops; ++t)
            AddTroop(t + 1, id);
    }

    // Fills the troop's record first, then creates the soldiers and their engines, and only then
    // the troop engine, which is given the finished list of unit ids. It ends by ordering the
    // first march.
    void AddTroop(uint32_t troopId, uint32_t& id)
    {
        svcDatosTropa& troop = troops.AddTropa(troopId, TroopClass(troopId), 4.0f, 0.6f);
        const TPosMundo home =
            map.Locate({RandomIn(2500.0f, 18800.0f), RandomIn(2500.0f, 18800.0f)}, MASK_INFANTRY_CAVALRY);
        troop.m_Pos = home;
        troop.m_Ang = RandomIn(0.0f, kTwoPi);
        // The formation spacing below repeats these two numbers; change them together.
        troop.m_SepNormal = troop.m_SepExpandida = {20.0f, 25.0f};
        troop.m_FormacionAct.m_Tipo = kFormacionLinea2;
        troop.m_FormacionAct.m_SeparacionX = 20.0f;
        troop.m_FormacionAct.m_SeparacionZ = 25.0f;
        troop.m_pGestorForm = generator;
        STroop entry;
        for (uint32_t s = 0; s < kSoldiersPerTroop; ++s, ++id)
        {
            // Soldier s is given slot index s, and all of them are created at the troop's home
            // with its heading.
            troops.AddUnidad(id, troopId, home, troop.m_Ang, 0.5f).m_RefUbicIndex = static_cast<int32_t>(s);
            troop.m_Unidades.push_back(id);
            auto soldier = std::make_unique<CMotorUnidad>(&map, &troops);
            soldier->Init(id, false);
            // The soldier's engine is registered with the troops object before the troop engine is
            // created and given its units.
            troops.SetMotorUnidad(id, soldier.get());
            // The raw pointer has to be taken before the move on the next line, which leaves the
            // local one null.
            entry.soldiers.push_back(soldier.get());
            soldiers.push_back(std::move(soldier));
        }
        troop.m_UnidadesVivas = static_cast<int32_t>(kSoldiersPerTroop);
        entry.engine = std::make_unique<CMotorTropa>(&map, &troops);
        entry.engine->Init(troopId, false);
        entry.engine->AddUnits(troop.m_Unidades);
        entry.engine->PlaceAt(home, troop.m_Ang, true);
        CConfigMotor arc;
        // Even troop ids ask for the initial curve, odd ones do not. The bit is set for both, so
        // the false of the odd troops is marked in the configuration too.
        arc.m_HACER_CURVA_INICIAL = troopId % 2 == 0;
        arc.SetBit(CFG_HACER_CURVA_INICIAL);
        entry.engine->SetConfig(arc, true);
        entry.home = home;
        entry.target = home;
        // A target whose route bends at least once.
        for (int attempt = 0; attempt < 12; ++attempt)
        {
            entry.target = map.Locate(
                {home.pos.x + RandomIn(-3000.0f, 3000.0f), home.pos.y + RandomIn(-3000.0f, 3000.0f)},
                MASK_INFANTRY_CAVALRY);
            if (entry.engine->GoTo(entry.target, 0.0f) && entry.engine->GetPath()->m_puntosRuta.size() >= 3)
                break;
        }
        marching.push_back(std::move(entry));
    }

    // Ids 1, 5, 9 ... 33 are class 1: nine troops of the 36.
    static uint32_t TroopClass(uint32_t troopId) { return troopId % 4 == 1 ? 1 : 0; }

    // Stores the mean of the soldiers' positions in the troop's record. It divides by the number
    // of soldiers, so the troop must not be empty.
    void Centre(STroop& entry)
    {
        TVector2 sum{0.0f, 0.0f};
        for (const CMotorUnidad* soldier : entry.soldiers)
            sum = sum + soldier->GetPhysicalState().posWorld.pos;
        entry.engine->GetTropa()->m_Center = sum * (1.0f / static_cast<float>(entry.soldiers.size()));
    }

    /// One logic step: each troop's centre, its engine, then its soldiers' engines, whose go-to states let
    /// the start delay pass at once.
    void Step()
    {
        // Advanced once for the whole step, so all troops and soldiers see the same count.
        SetLogicStepCounter(++tick);
        for (STroop& entry : marching)
        {
            // The centre comes from where the soldiers ended the previous step, since they move
            // only after their troop's engine has run.
            Centre(entry);
            entry.engine->Step();
            for (CMotorUnidad* soldier : entry.soldiers)
            {
                // Only this pause reason is lifted; a soldier paused for another one stays paused.
                // Resuming before Step lets him use the current step.
                if (soldier->GetState() == MOTOR_PAUSADO &&
                    soldier->GetPauseData().laRazon == CMotorUnidad::PAUSA_EMPANAR)
                    soldier->Resume();
                soldier->Step();
            }
        }
    }
};

SFixture& Fixture()
{
    static SFixture fixture;
    return fixture;
}

void BM_TroopEngineStep(benchmark::State& state)
{
    SFixture& f = Fixture();
    // The planner is handed the address of this local, so it must be detached again before the
    // function returns.
    SPlanPathStats stats;
    uint64_t stepNanoseconds = 0;
    uint64_t orders = 0;
    SetPlanPathStats(&stats);
    for (auto _ : state)
    {
        // The step is also timed by hand because the counters below need its duration, without the
        // re-ordering of troops that follows.
        const auto start = std::chrono::steady_clock::now();
        f.Step();
        stepNanoseconds += static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                .count());
        // The planner statistics are detached as well as the clock paused, so searches made for
        // the marches back do not enter planner_calls, planner_nodes or planner_share.
        state.PauseTiming();
        // A troop at the end of its route marches back; its new order is not part of the step.
        SetPlanPathStats(nullptr);
        for (STroop& entry : f.marching)
            if (entry.engine->GetState() != MOTOR_EJECUTANDO)
            {
                // After the swap the old home is the target, so the troop goes to and fro for as
                // long as the benchmark runs.
                std::swap(entry.home, entry.target);
                entry.engine->GoTo(entry.target, 0.0f);
                ++orders;
            }
        SetPlanPathStats(&stats);
        state.ResumeTiming();
    }
    SetPlanPathStats(nullptr);
    const auto steps = static_cast<double>(state.iterations());
    // Total nanoseconds to microseconds per step: 500,000,000 ns over 100 steps is 5,000 µs, a
    // share_of_step of 0.05.
    const double stepMicroseconds = static_cast<double>(stepNanoseconds) / 1000.0 / steps;
    state.counters["share_of_step"] = stepMicroseconds / kLogicStepMicroseconds;
    state.counters["planner_calls"] = static_cast<double>(stats.searches) / steps;
    state.counters["planner_nodes"] = static_cast<double>(stats.nodes) / steps;
    // Both figures are totals in nanoseconds over the same steps, so no division by steps is
    // needed; the check avoids dividing by zero.
    state.counters["planner_share"] =
        stepNanoseconds != 0 ? static_cast<double>(stats.nanoseconds) / static_cast<double>(stepNanoseconds)
                             : 0.0;
    // Average orders per step, not a total: 18 marches back in 100 steps give 0.18.
    state.counters["new_orders"] = static_cast<double>(orders) / steps;
}

// Reported in microseconds, the unit of the goal below, which comes to 10,000.
BENCHMARK(BM_TroopEngineStep)->Unit(benchmark::kMicrosecond);

/// At most a tenth of the 100 ms logic step.
const bool g_bGoals = bench::AddTimeGoal("BM_TroopEngineStep", kLogicStepMicroseconds * 0.10);
} // namespace
