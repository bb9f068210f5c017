// Cannonballs over a battle: 12 balls in flight at once over 36 battalions of 200 soldiers (six shells and
// six bouncing shots, fired from one row of battalions at the other 3000 units away), one logic step of every
// ball: its flight, the soldiers it passes or lands among, the buildings test, its bounces and its wind-down,
// each ball launched again once it ends. Reported as a share of the 100 ms logic step. A second run counts
// every battalion's soldiers as moved before each ball, so that no ball reuses the bounds of the soldiers.
#include "BattalionBattle.h"
#include "GoalReport.h"

#include "battle/mode/scenario/BalaCanon.h"
#include "battle/mode/scenario/EntornoBala.h"
#include "battle/troops/data/DatosBatalla.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using SBattle = bench::SBattalionBattle;

constexpr uint32_t kBalas = 12;
constexpr float kStepMicroseconds = 100000.0f;

SBattle& Battle()
{
    static SBattle battle{[]
                          {
                              bench::SBattalionBattleOptions options;
                              options.folder = "corvessa_bench_cannonball";
                              options.troopAI = true;
                              options.firstRowZ = 20000.0f;
                              options.secondRowZ = 23000.0f;
                              options.batallones = 36;
                              return options;
                          }()};
    return battle;
}

/// The balls and their launches: a ball that ends is launched again with the same record.
struct SBalas
{
    svcDatosBatalla datos;
    std::vector<CBalaCanon*> balas;
    std::vector<SLanzamientoBala> lanzamientos;

    SBalas()
    {
        SBattle& b = Battle();
        // Soldiers are told of their death but do not fall: the battle stays the same from step to step.
        b.modelo.m_bInvulnerability = true;
        for (CTropaBase* tropa : b.batallones)
            tropa->m_svcDatosTropa.m_bIgnorarAtaques = true;
        b.tree->AddService(&datos);
        CObjectFactory::RegisterCreator("BALA_CANION", &CreateProcOf<CBalaCanon>);
        const game::CEntornoBala entorno(b.tree);
        const size_t lado = SBattle::kBatallonesPorBando;
        for (uint32_t i = 0; i < kBalas; ++i)
        {
            CTropaBase* canon = b.batallones[i];
            const CTropaBase* blanco = b.batallones[lado + (i % (b.batallones.size() - lado))];
            const bool rasa = i % 2 == 1;
            canon->m_svcDatosTropa.m_TipoTropa = rasa ? 0x2000u : 0x1000u;
            const TVector2 desde = canon->m_svcDatosTropa.m_Pos.pos;
            const TVector2 hacia = blanco->m_svcDatosTropa.m_Pos.pos;
            const TVector3 boca{desde.x, 150.0f, desde.y};
            const TVector3 vel =
                ComputeLaunchVelocity(entorno, boca, {hacia.x, 0.0f, hacia.y}, rasa ? 15.0f : 25.0f, rasa);
            SLanzamientoBala l;
            l.m_Pos[0] = boca.x;
            l.m_Pos[1] = boca.y;
            l.m_Pos[2] = boca.z;
            l.m_Vel[0] = vel.x;
            l.m_Vel[1] = vel.y;
            l.m_Vel[2] = vel.z;
            l.m_OwnerID = canon->m_svcDatosTropa.m_uIDTropa;
            l.m_SplashRadius = 100.0f;
            l.m_Damage = 300;
            l.m_TipoTrayectoria = rasa ? 1 : 0;
            l.m_MaxRebotes = rasa ? datos.m_DatosTrayectoriaArt.m_NumRebotes : 0;
            l.m_factorReduccionImpacto = rasa ? datos.m_DatosTrayectoriaArt.m_ReboteAbsorcionSuelo : 1.0f;
            l.m_TicsTrayectoria = rasa ? 15.0f : 25.0f;
            auto* bala = dynamic_cast<CBalaCanon*>(CObjectFactory::Create("BALA_CANION", canon));
            if (bala == nullptr)
                continue;
            // Launched a step apart each, so that flights, impacts and wind-downs mix.
            bala->Init(l);
            for (uint32_t k = 0; k < i; ++k)
                bala->Update();
            balas.push_back(bala);
            lanzamientos.push_back(l);
        }
    }
};

SBalas& Balas()
{
    static SBalas balas;
    return balas;
}

/// One logic step of every ball; with `moving`, every battalion's soldiers count as moved before each ball.
/// The flights begun.
uint64_t StepBalls(SBalas& s, bool moving)
{
    uint64_t vuelos = 0;
    for (size_t i = 0; i < s.balas.size(); ++i)
    {
        if (moving)
            for (CTropaBase* tropa : Battle().batallones)
                ++tropa->m_svcDatosTropa.m_uCambiosPosUnidades;
        CBalaCanon* bala = s.balas[i];
        // A finished ball is only marked dead: nothing walks the tree here, so it is launched again.
        if (bala->GetState() == CBalaCanon::kEstadoTerminada)
        {
            bala->Init(s.lanzamientos[i]);
            ++vuelos;
        }
        bala->Update();
    }
    return vuelos;
}

void ReportShare(benchmark::State& state)
{
    state.counters["share of 100 ms"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(kStepMicroseconds) * 1e-6,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CannonballStep(benchmark::State& state)
{
    SBalas& s = Balas();
    uint64_t vuelos = 0;
    for (auto _ : state)
        vuelos += StepBalls(s, false);
    ReportShare(state);
    state.counters["balls"] = static_cast<double>(s.balas.size());
    state.counters["battalions"] = static_cast<double>(Battle().batallones.size());
    state.counters["steps a flight"] =
        vuelos != 0 ? static_cast<double>(state.iterations() * s.balas.size()) / static_cast<double>(vuelos)
                    : 0.0;
}
BENCHMARK(BM_CannonballStep)->Unit(benchmark::kMicrosecond);

// The same step when every battalion's soldiers move between any two balls: no ball can keep what another
// learnt of where the soldiers stand, the worst case for a walk in which everybody marches.
void BM_CannonballStepAllMoving(benchmark::State& state)
{
    SBalas& s = Balas();
    for (auto _ : state)
        StepBalls(s, true);
    ReportShare(state);
}
BENCHMARK(BM_CannonballStepAllMoving)->Unit(benchmark::kMicrosecond);

// A step is 100 ms: twelve balls in flight take at most 1 per cent of it.
const bool g_bGoals = bench::AddTimeGoal("BM_CannonballStep", 0.01 * kStepMicroseconds);
} // namespace
