// Whole logic steps of a battle in contact: 18 battalions of 100 soldiers a side, the two rows facing each
// other 600 units apart, every battalion ordered against the one in front of it, on the real troop and
// soldier engines with the troop AI, and the battle's elements proc (the battalions' parent, as in the land
// battle mode) running the combat manager's melee step. Soldiers are told of their death but do not fall, so
// every step sees the same fight. Reported as a share of the 100 ms logic step and per soldier.
#include "BattalionBattle.h"
#include "GoalReport.h"

#include "battle/mode/procs/ElementosBatallaBase.h"
#include "battle/troops/states/TropaState.h"

#include <benchmark/benchmark.h>

namespace
{
using SBattle = bench::SBattalionBattle;

constexpr uint32_t kPorBando = 18;
constexpr float kStepMicroseconds = 100000.0f;
constexpr int kWarmUpSteps = 150; ///< 15 s of battle: the rows have met

struct SContact
{
    CElementosBatallaBase* elements = nullptr;
    SBattle battle{[this]
                   {
                       bench::SBattalionBattleOptions options;
                       options.folder = "corvessa_bench_battle_step";
                       options.realEngines = true;
                       options.troopAI = true;
                       options.porBando = kPorBando;
                       options.batallones = 2 * kPorBando;
                       options.vida = 10000;
                       options.spacing = 1500.0f;
                       options.firstRowZ = 20000.0f;
                       options.secondRowZ = 20600.0f;
                       options.rowsFaceEachOther = true;
                       options.marchingFigures = true;
                       options.secondSideAttacks = true;
                       options.beforeTroops = [this](SBattle&, CProc* logic) -> CProc*
                       {
                           elements = new CElementosBatallaBase(logic);
                           return elements;
                       };
                       return options;
                   }()};

    SContact()
    {
        battle.modelo.m_bInvulnerability = true;
        for (uint32_t i = 0; i < kPorBando; ++i)
        {
            Attack(*battle.batallones[i], *battle.batallones[kPorBando + i]);
            Attack(*battle.batallones[kPorBando + i], *battle.batallones[i]);
        }
        for (int i = 0; i < kWarmUpSteps; ++i)
            battle.tree->UpdateAll();
    }

    static void Attack(CTropaBase& tropa, const CTropaBase& enemigo)
    {
        sMsg msg;
        msg.m_uMsg = kMsgAtacarTropa;
        msg.m_P1 = enemigo.m_svcDatosTropa.m_uIDTropa;
        if (tropa.m_svcDatosTropa.m_pTropaAI != nullptr)
            tropa.m_svcDatosTropa.m_pTropaAI->OnMessage(&msg);
    }

    /// Battalions whose AI is in that action.
    uint32_t InAction(uint32_t action) const
    {
        uint32_t n = 0;
        for (const CTropaBase* tropa : battle.batallones)
        {
            const CTropaAI* ai = tropa->m_svcDatosTropa.m_pTropaAI;
            n += ai != nullptr && ai->GetCurrentAction() == action ? 1u : 0u;
        }
        return n;
    }
};

SContact& Contact()
{
    static SContact contact;
    return contact;
}

void BM_BattleStep(benchmark::State& state)
{
    SContact& c = Contact();
    for (auto _ : state)
        c.battle.tree->UpdateAll();
    const auto steps = static_cast<double>(state.iterations());
    state.counters["share of 100 ms"] = benchmark::Counter(steps * static_cast<double>(kStepMicroseconds) * 1e-6,
                                                           benchmark::Counter::kIsRate |
                                                               benchmark::Counter::kInvert);
    state.counters["s a soldier"] = benchmark::Counter(steps * static_cast<double>(c.battle.soldiers),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["soldiers"] = static_cast<double>(c.battle.soldiers);
    state.counters["in melee"] = static_cast<double>(c.InAction(kTropaMelee));
    state.counters["firing"] = static_cast<double>(c.InAction(kTropaAtacandoADistancia));
    state.counters["moving"] = static_cast<double>(c.InAction(kTropaIrADestino));
}
BENCHMARK(BM_BattleStep)->Unit(benchmark::kMicrosecond);

// A step must take at most a twentieth of the logic step.
const bool kGoal = bench::AddTimeGoal("BM_BattleStep", 0.05 * kStepMicroseconds);
} // namespace
