// The search a charge's impact makes when two battalions meet: every soldier of either side within 300 units
// of one of the other, each once, gathered from the two battalions' soldiers, against a plain
// struct-of-arrays double loop with the same test. Two 200-soldier battalions in four ranks face each other
// 240 units apart.
#include "BattalionBattle.h"
#include "GoalReport.h"
#include "battle/troops/states/TropaStateMelee.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using SBattle = bench::SBattalionBattle;

constexpr uint32_t kFilas = 4;
constexpr float kSeparacion = 40.0f;
constexpr float kHueco = 240.0f;

struct SMeeting
{
    SBattle battle{[]
                   {
                       bench::SBattalionBattleOptions options;
                       options.folder = "corvessa_bench_melee_impact";
                       options.troopAI = true;
                       return options;
                   }()};
    CTropaAI* a = nullptr;
    CTropaAI* b = nullptr;
    std::vector<float> xa, za, xb, zb; ///< the same soldiers' places as plain arrays

    SMeeting()
    {
        a = battle.batallones.front()->m_svcDatosTropa.m_pTropaAI;
        b = battle.batallones[SBattle::kBatallonesPorBando]->m_svcDatosTropa.m_pTropaAI;
        Lay(*a, 50000.0f, false, xa, za);
        Lay(*b, 50000.0f + kHueco, true, xb, zb);
    }

    /// The battalion's soldiers in ranks of equal files, the front rank facing the other battalion.
    static void Lay(CTropaAI& ai, float front, bool behindIsPlus, std::vector<float>& x,
                    std::vector<float>& z)
    {
        const std::vector<CUnidadBase*> soldados = ai.Soldiers();
        const auto files = static_cast<uint32_t>((soldados.size() + kFilas - 1) / kFilas);
        for (size_t i = 0; i < soldados.size(); ++i)
        {
            const auto rank = static_cast<float>(i / files);
            const TVector2 p{50000.0f + static_cast<float>(i % files) * kSeparacion,
                             behindIsPlus ? front + rank * kSeparacion : front - rank * kSeparacion};
            soldados[i]->m_svcDatosUnidad.m_Pos.pos = p;
            x.push_back(p.x);
            z.push_back(p.y);
        }
    }
};

SMeeting& Meeting()
{
    static SMeeting meeting;
    return meeting;
}

void BM_ImpactSearch_States(benchmark::State& state)
{
    SMeeting& m = Meeting();
    std::vector<CUnidadBase*> propios;
    std::vector<CUnidadBase*> suyos;
    for (auto _ : state)
    {
        CollectMeetingSoldiers(m.a->Soldiers(), m.b->Soldiers(), propios, suyos);
        benchmark::DoNotOptimize(propios.data());
        benchmark::DoNotOptimize(suyos.data());
    }
    state.counters["met"] = static_cast<double>(propios.size() + suyos.size());
}

/// The same search over plain arrays of places.
void BM_ImpactSearch_Plain(benchmark::State& state)
{
    SMeeting& m = Meeting();
    const size_t na = m.xa.size();
    const size_t nb = m.xb.size();
    std::vector<uint32_t> propios;
    std::vector<uint32_t> suyos;
    std::vector<uint8_t> tomado(nb);
    for (auto _ : state)
    {
        propios.clear();
        suyos.clear();
        std::fill(tomado.begin(), tomado.end(), uint8_t{0});
        for (size_t i = 0; i < na; ++i)
        {
            bool encontrado = false;
            for (size_t j = 0; j < nb; ++j)
            {
                const float dx = m.xa[i] - m.xb[j];
                const float dz = m.za[i] - m.zb[j];
                if (dx * dx + dz * dz >= kMeleeDistanciaChoque2)
                    continue;
                encontrado = true;
                if (tomado[j] == 0)
                {
                    tomado[j] = 1;
                    suyos.push_back(static_cast<uint32_t>(j));
                }
            }
            if (encontrado)
                propios.push_back(static_cast<uint32_t>(i));
        }
        benchmark::DoNotOptimize(propios.data());
        benchmark::DoNotOptimize(suyos.data());
    }
    state.counters["met"] = static_cast<double>(propios.size() + suyos.size());
}

BENCHMARK(BM_ImpactSearch_States)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImpactSearch_Plain)->Unit(benchmark::kMicrosecond);

const bool g_bGoals = bench::AddRatioGoal("BM_ImpactSearch_States", "BM_ImpactSearch_Plain", 1.5);
} // namespace
