// A full battle standing still: 2 sides x 20 battalions x 200 soldiers, one logic step of the process tree
// (each battalion's centre, engine step and banner; each soldier's engine step, standing state, ground height
// and model push), beside a plain struct-of-arrays loop doing the same arithmetic on the same numbers. And
// one battalion's 200 soldiers given the nearest free slots of its formation by the troop AI, beside a plain
// nearest-free-slot loop over arrays.
#include "BattalionBattle.h"
#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

using SBattle = bench::SBattalionBattle;

SBattle& Battle()
{
    static SBattle battle{[]
                          {
                              bench::SBattalionBattleOptions options;
                              options.realEngines = true;
                              return options;
                          }()};
    return battle;
}

void BM_StandingStep_Tree(benchmark::State& state)
{
    SBattle& b = Battle();
    for (auto _ : state)
        b.tree->UpdateAll();
    state.counters["soldiers"] = static_cast<double>(b.soldiers);
}

/// The same step on plain arrays.
void BM_StandingStep_Plain(benchmark::State& state)
{
    bench::StandingPlainLoop(state, Battle());
}

/// The first battalion, its soldiers scattered over its formation in a fixed way, with a troop AI on its
/// record.
struct SSlots
{
    CTropaBase* tropa = nullptr;
    CTropaAI* ai = nullptr;

    SSlots()
    {
        SBattle& b = Battle();
        tropa = b.tropas->FindTropa(b.tropas->GetFirstTropaId());
        game::svcDatosTropa& datos = tropa->m_svcDatosTropa;
        datos.m_UnidadesVivas = static_cast<int32_t>(datos.m_Unidades.size());
        const std::vector<sFormUbic>& slots = datos.m_FormacionAct.m_Ubics;
        for (size_t i = 0; i < datos.m_Unidades.size(); ++i)
        {
            // Soldier i stands near slot (i * 37) mod n: far from his own.
            const sFormUbic& lejos = slots[(i * 37) % datos.m_Unidades.size()];
            b.unidades.FindUnidad(datos.m_Unidades[i])->m_svcDatosUnidad.m_Pos.pos = {lejos.m_Pos.x + 3.0f,
                                                                                      lejos.m_Pos.y - 5.0f};
        }
        ai = new CTropaAI(datos);
    }
};

SSlots& Slots()
{
    static SSlots slots;
    return slots;
}

void BM_AssignSlotsNearest_AI(benchmark::State& state)
{
    SSlots& s = Slots();
    for (auto _ : state)
        s.ai->AssignSlots(s.tropa->m_svcDatosTropa.m_FormacionAct, 2);
    state.counters["soldiers"] = static_cast<double>(s.tropa->m_svcDatosTropa.m_Unidades.size());
}

/// The same assignment on arrays: each soldier in order takes the nearest free slot, the first on ties.
void BM_AssignSlotsNearest_Plain(benchmark::State& state)
{
    SSlots& s = Slots();
    const game::svcDatosTropa& datos = s.tropa->m_svcDatosTropa;
    const size_t n = datos.m_Unidades.size();
    std::vector<float> x(n), z(n), slotX(n), slotZ(n);
    std::vector<int32_t> slot(n);
    std::vector<uint8_t> libre(n);
    for (size_t i = 0; i < n; ++i)
    {
        const game::svcDatosUnidad& d = Battle().unidades.FindUnidad(datos.m_Unidades[i])->m_svcDatosUnidad;
        x[i] = d.m_Pos.pos.x;
        z[i] = d.m_Pos.pos.y;
        slotX[i] = datos.m_FormacionAct.m_Ubics[i].m_Pos.x;
        slotZ[i] = datos.m_FormacionAct.m_Ubics[i].m_Pos.y;
    }
    for (auto _ : state)
    {
        std::fill(libre.begin(), libre.end(), uint8_t{1});
        for (size_t i = 0; i < n; ++i)
        {
            int32_t mejor = -1;
            float mejorD2 = 0.0f;
            for (size_t j = 0; j < n; ++j)
            {
                if (libre[j] == 0)
                    continue;
                const float dx = slotX[j] - x[i];
                const float dz = slotZ[j] - z[i];
                const float d2 = dx * dx + dz * dz;
                if (mejor < 0 || d2 < mejorD2)
                {
                    mejor = static_cast<int32_t>(j);
                    mejorD2 = d2;
                }
            }
            libre[static_cast<size_t>(mejor)] = 0;
            slot[i] = mejor;
        }
        benchmark::DoNotOptimize(slot.data());
    }
}

BENCHMARK(BM_StandingStep_Tree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StandingStep_Plain)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_AssignSlotsNearest_AI)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AssignSlotsNearest_Plain)->Unit(benchmark::kMicrosecond);

// The tree's step against plain arrays is tracked, not judged: each soldier is a proc with his engine, state
// and model, which a plain loop does not approach.
const bool g_bGoals = bench::AddRatioReport("BM_StandingStep_Tree", "BM_StandingStep_Plain") &&
                      bench::AddRatioGoal("BM_AssignSlotsNearest_AI", "BM_AssignSlotsNearest_Plain", 1.5);
} // namespace
