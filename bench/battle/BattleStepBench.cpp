// Whole logic steps of a battle from deployment to melee, at three sizes: 18 battalions of 100 soldiers a
// side, 18 of 200 and 36 of 200. The two rows deploy in line 3,000 units apart, facing each other, on the
// real troop and soldier engines with the troop AI, under the battle's elements proc (the battalions' parent,
// as in the land battle mode) running the combat manager's melee step. Every battalion is ordered against the
// one in front of it: the rows march into range and fire, soldiers fall, and after kChargeStep the second row
// charges into melee. Each run plays the same battle from its deployment for kSteps steps; the case fails
// unless soldiers moved, fired, fought and fell. Reported as a share of the 100 ms logic step and per
// soldier.
#include "BattalionBattle.h"
#include "GoalReport.h"

#include "battle/mode/procs/ElementosBatallaBase.h"
#include "battle/troops/states/TropaState.h"
#include "battle/troops/states/TropaStateCarga.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using SBattle = bench::SBattalionBattle;

constexpr double kStepMicroseconds = 100000.0;
constexpr int kSteps = 400;         ///< 40 s of battle
constexpr int kChargeStep = 250;    ///< when the second row charges
constexpr float kMovedFar = 100.0f; ///< a soldier this far from where he deployed has moved
constexpr float kRowsApart = 3000.0f;

struct SContact
{
    uint32_t porBando;
    CElementosBatallaBase* elements = nullptr;
    SBattle battle;
    std::vector<TVector2> deployed; ///< each soldier's place after deployment, in the battle's order
    uint32_t fired = 0;             ///< battalions that were seen firing
    uint32_t fought = 0;            ///< battalions that were seen in melee
    std::vector<uint8_t> seenFiring;
    std::vector<uint8_t> seenInMelee;

    SContact(uint32_t porBando_, int32_t soldadosPorBatallon)
        : porBando(porBando_), battle{[this, soldadosPorBatallon]
                                      {
                                          bench::SBattalionBattleOptions options;
                                          options.folder = "corvessa_bench_battle_step";
                                          options.realEngines = true;
                                          options.troopAI = true;
                                          options.porBando = porBando;
                                          options.batallones = 2 * porBando;
                                          options.vida = 100 * soldadosPorBatallon;
                                          options.spacing = soldadosPorBatallon > 100 ? 2500.0f : 1500.0f;
                                          options.firstRowZ = 20000.0f;
                                          options.secondRowZ = 20000.0f + kRowsApart;
                                          options.rowsFaceEachOther = true;
                                          options.marchingFigures = true;
                                          options.secondSideAttacks = true;
                                          options.beforeTroops = [this](SBattle&, CProc* logic) -> CProc*
                                          {
                                              elements = new CElementosBatallaBase(logic);
                                              return elements;
                                          };
                                          return options;
                                      }()}
    {
        for (const CTropaBase* tropa : battle.batallones)
            for (const uint32_t id : tropa->m_svcDatosTropa.m_Unidades)
                deployed.push_back(battle.unidades.FindUnidad(id)->m_svcDatosUnidad.m_Pos.pos);
        seenFiring.assign(battle.batallones.size(), 0);
        seenInMelee.assign(battle.batallones.size(), 0);
        for (uint32_t i = 0; i < porBando; ++i)
        {
            Attack(*battle.batallones[i], *battle.batallones[porBando + i]);
            Attack(*battle.batallones[porBando + i], *battle.batallones[i]);
        }
    }

    static void Attack(CTropaBase& tropa, const CTropaBase& enemigo)
    {
        sMsg msg;
        msg.m_uMsg = kMsgAtacarTropa;
        msg.m_P1 = enemigo.m_svcDatosTropa.m_uIDTropa;
        if (tropa.m_svcDatosTropa.m_pTropaAI != nullptr)
            tropa.m_svcDatosTropa.m_pTropaAI->OnMessage(&msg);
    }

    void Charge()
    {
        for (uint32_t i = 0; i < porBando; ++i)
        {
            CTropaAI* ai = battle.batallones[porBando + i]->m_svcDatosTropa.m_pTropaAI;
            if (ai == nullptr || battle.batallones[porBando + i]->m_svcDatosTropa.m_UnidadesVivas <= 0)
                continue;
            TropaState_Carga::sDatosCarga carga;
            carga.m_EnemigoID = battle.batallones[i]->m_svcDatosTropa.m_uIDTropa;
            ai->ChangeState(kTropaCarga, &carga, StrHandle(), true);
        }
    }

    /// Notes which battalions fire or fight this step.
    void Observe()
    {
        for (size_t i = 0; i < battle.batallones.size(); ++i)
        {
            const CTropaAI* ai = battle.batallones[i]->m_svcDatosTropa.m_pTropaAI;
            const uint32_t action = ai != nullptr ? ai->GetCurrentAction() : 0;
            seenFiring[i] |= action == kTropaAtacandoADistancia ? 1 : 0;
            seenInMelee[i] |= action == kTropaMelee ? 1 : 0;
        }
    }

    uint32_t Moved() const
    {
        uint32_t n = 0;
        size_t k = 0;
        for (const CTropaBase* tropa : battle.batallones)
            for (const uint32_t id : tropa->m_svcDatosTropa.m_Unidades)
            {
                const CUnidadBase* soldado = battle.unidades.FindUnidad(id);
                if (soldado != nullptr && k < deployed.size())
                {
                    const TVector2 d = soldado->m_svcDatosUnidad.m_Pos.pos - deployed[k];
                    n += d.x * d.x + d.y * d.y > kMovedFar * kMovedFar ? 1u : 0u;
                }
                ++k;
            }
        return n;
    }

    uint32_t Fallen() const
    {
        int64_t alive = 0;
        for (const CTropaBase* tropa : battle.batallones)
            alive += std::max(tropa->m_svcDatosTropa.m_UnidadesVivas, 0);
        return battle.soldiers - static_cast<uint32_t>(std::min<int64_t>(alive, battle.soldiers));
    }

    static uint32_t Count(const std::vector<uint8_t>& flags)
    {
        uint32_t n = 0;
        for (const uint8_t f : flags)
            n += f;
        return n;
    }
};

void Release();

/// One battle at a time: each owns the process-wide registries while it lives.
std::unique_ptr<SContact>& Current()
{
    static std::unique_ptr<SContact> s_pContact;
    static const bool s_bTearDown = []
    {
        bench::TearDownAtEnd([] { Release(); });
        return true;
    }();
    (void)s_bTearDown;
    return s_pContact;
}

void Release()
{
    std::unique_ptr<SContact>& contact = Current();
    if (contact == nullptr)
        return;
    bench::TearDownBattalionBattle(contact->battle);
    contact.reset();
}

void BM_BattleStep(benchmark::State& state)
{
    const auto porBando = static_cast<uint32_t>(state.range(0));
    const auto soldados = static_cast<int32_t>(state.range(1));
    for (auto _ : state)
    {
        // Each run plays the battle from its deployment: building it is not timed.
        state.PauseTiming();
        Release();
        Current() = std::make_unique<SContact>(porBando, soldados);
        SContact& c = *Current();
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
        {
            if (step == kChargeStep)
                c.Charge();
            c.battle.tree->UpdateAll();
            c.Observe();
        }
    }
    SContact& c = *Current();
    const double steps = static_cast<double>(state.iterations()) * kSteps;
    const uint32_t moved = c.Moved();
    const uint32_t fired = SContact::Count(c.seenFiring);
    const uint32_t fought = SContact::Count(c.seenInMelee);
    const uint32_t fallen = c.Fallen();
    state.counters["share of 100 ms"] = benchmark::Counter(
        steps * kStepMicroseconds * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["s a soldier"] =
        benchmark::Counter(steps * static_cast<double>(c.battle.soldiers),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["soldiers"] = static_cast<double>(c.battle.soldiers);
    state.counters["moved"] = moved;
    state.counters["battalions fired"] = fired;
    state.counters["battalions fought"] = fought;
    state.counters["fell"] = fallen;
    if (moved == 0 || fired == 0 || fought == 0 || fallen == 0)
        state.SkipWithError(("not a battle: " + std::to_string(moved) + " soldiers moved, " +
                             std::to_string(fired) + " battalions fired, " + std::to_string(fought) +
                             " fought, " + std::to_string(fallen) + " soldiers fell")
                                .c_str());
}
BENCHMARK(BM_BattleStep)
    ->Args({18, 100})
    ->Args({18, 200})
    ->Args({36, 200})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A run is kSteps steps: at most 5% of the logic step for 7,200 soldiers and 10% for 14,400, and a soldier at
// the largest size at most 1.5 times as costly as at the smallest (4 times the soldiers: 6 times the time).
constexpr double kRunMicroseconds = kStepMicroseconds * kSteps;
const bool kGoals = bench::AddTimeGoal("BM_BattleStep/18/200", 0.05 * kRunMicroseconds) &&
                    bench::AddTimeGoal("BM_BattleStep/36/200", 0.10 * kRunMicroseconds) &&
                    bench::AddRatioGoal("BM_BattleStep/36/200", "BM_BattleStep/18/100", 1.5 * 4.0);
} // namespace
