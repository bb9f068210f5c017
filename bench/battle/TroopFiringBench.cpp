// A full battle in which every soldier fires: 2 sides x 20 battalions x 200 musketeers in their firing
// state (aim, fire, reload, each with his own offset in the volley), one logic step of the process tree,
// beside the plain struct-of-arrays loop of a battle standing still.
#include "BattalionBattle.h"
#include "GoalReport.h"
#include "battle/troops/soldier/UnidadStateDisparar.h"

#include <benchmark/benchmark.h>

namespace
{
using SBattle = bench::SBattalionBattle;

SBattle& Battle()
{
    static SBattle* battle = []
    {
        bench::SBattalionBattleOptions options;
        options.folder = "corvessa_bench_firing";
        options.realEngines = true;
        auto* b = new SBattle(options);
        SDispararParams disparar;
        for (CTropaBase* tropa : b->batallones)
        {
            tropa->m_svcDatosTropa.m_uTieRec = 20;
            uint32_t n = 0;
            for (const uint32_t id : tropa->m_svcDatosTropa.m_Unidades)
            {
                // Front and rear ranks: standing and kneeling in turn.
                disparar.m_Modo =
                    n++ % 2 == 0 ? UnidadState_Disparar::kModoDePie : UnidadState_Disparar::kModoRodilla;
                b->unidades.FindUnidad(id)->ChangeState(kAccionDisparar, &disparar, StrHandle(), true);
            }
        }
        return b;
    }();
    return *battle;
}

void BM_FiringStep_Tree(benchmark::State& state)
{
    SBattle& b = Battle();
    for (auto _ : state)
        b.tree->UpdateAll();
    state.counters["soldiers"] = static_cast<double>(b.soldiers);
}

void BM_FiringStep_StandingPlain(benchmark::State& state)
{
    bench::StandingPlainLoop(state, Battle());
}

BENCHMARK(BM_FiringStep_Tree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiringStep_StandingPlain)->Unit(benchmark::kMicrosecond);

// Tracked, not judged: a soldier's step through his proc, engine, state and model against a plain loop.
const bool g_bGoals = bench::AddRatioReport("BM_FiringStep_Tree", "BM_FiringStep_StandingPlain");
} // namespace
