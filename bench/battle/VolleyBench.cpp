// A volley step at full scale: 36 battalions of 200 soldiers each fire at a battalion of the other side and
// kill five of its soldiers, through the troop AI (victim search nearest a random shooter, KillSoldier, the
// soldier's dying state with its bookkeeping), beside a plain struct-of-arrays search of the same victims.
// Both sides take the same number of victims an iteration, so the ratio is the ratio per victim.
#include "BattalionBattle.h"
#include "GoalReport.h"

#include "battle/troops/manager/Funeraria.h"
#include "battle/troops/soldier/UnidadState.h"

#include <benchmark/benchmark.h>

#include <limits>
#include <vector>

namespace
{
using SBattle = bench::SBattalionBattle;

constexpr uint32_t kColumnas = 18;        ///< battalions a side that fire
constexpr int32_t kVidaPorAndanada = 500; ///< five soldiers
constexpr uint32_t kVictimasPorAndanada = 5;

SBattle& Battle()
{
    static SBattle battle{[]
                          {
                              bench::SBattalionBattleOptions options;
                              options.folder = "corvessa_bench_volley";
                              options.troopAI = true;
                              return options;
                          }()};
    return battle;
}

/// The pairs that fire at each other, and what a step changes, kept to put it back between iterations.
struct SVolley
{
    struct SBatallon
    {
        CTropaBase* tropa = nullptr;
        CTropaBase* objetivo = nullptr;
        std::vector<uint32_t> unidades;
        std::vector<int32_t> plazas;
        CFormacion formacion;
    };

    std::vector<SBatallon> batallones;
    svcFuneraria funeraria{&Battle().unidades};
    uint32_t victimas = 0;

    SVolley()
    {
        SBattle& b = Battle();
        funeraria.Init(svcFuneraria::kMaxMuertosBatalla);
        for (uint32_t i = 0; i < 2 * kColumnas; ++i)
        {
            const uint32_t columna = i % kColumnas;
            const bool primera = i < kColumnas;
            SBatallon s;
            s.tropa = b.batallones[primera ? columna : SBattle::kBatallonesPorBando + columna];
            s.objetivo = b.batallones[primera ? SBattle::kBatallonesPorBando + columna : columna];
            game::svcDatosTropa& datos = s.tropa->m_svcDatosTropa;
            datos.m_UnidadesVivas = static_cast<int32_t>(datos.m_Unidades.size());
            s.unidades = datos.m_Unidades;
            for (const uint32_t id : s.unidades)
                s.plazas.push_back(b.unidades.FindUnidad(id)->m_svcDatosUnidad.m_RefUbicIndex);
            s.formacion.Assign(datos.m_FormacionAct);
            batallones.push_back(std::move(s));
        }
    }

    /// Every soldier alive and in his place again, every battalion whole, no bodies.
    void Reset()
    {
        SBattle& b = Battle();
        for (SBatallon& s : batallones)
        {
            game::svcDatosTropa& datos = s.tropa->m_svcDatosTropa;
            datos.m_Unidades = s.unidades;
            datos.m_VidaActual = SBattle::kVida;
            datos.m_UnidadesVivas = static_cast<int32_t>(s.unidades.size());
            datos.m_FormacionAct.Assign(s.formacion);
            for (size_t i = 0; i < s.unidades.size(); ++i)
            {
                CUnidadBase* unidad = b.unidades.FindUnidad(s.unidades[i]);
                if (unidad->GetState() == nullptr || unidad->GetState()->GetAction() != kAccionParada)
                    unidad->ChangeState(kAccionParada, nullptr, StrHandle(), false);
                unidad->m_svcDatosUnidad.m_RefUbicIndex = s.plazas[i];
            }
            if (s.tropa->m_motor != nullptr)
                s.tropa->m_motor->AddUnits(s.unidades);
        }
        funeraria.Stop();
        funeraria.Init(svcFuneraria::kMaxMuertosBatalla);
    }
};

SVolley& Volley()
{
    static SVolley volley;
    return volley;
}

void BM_VolleyStep_TroopAI(benchmark::State& state)
{
    SVolley& v = Volley();
    uint32_t victimas = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        v.Reset();
        state.ResumeTiming();
        for (const SVolley::SBatallon& s : v.batallones)
            s.objetivo->m_svcDatosTropa.m_pTropaAI->TakeFire(kVidaPorAndanada,
                                                             s.tropa->m_svcDatosTropa.m_uIDTropa);
        victimas = 0;
        for (const SVolley::SBatallon& s : v.batallones)
            victimas += static_cast<uint32_t>(s.unidades.size() - s.tropa->m_svcDatosTropa.m_Unidades.size());
    }
    state.counters["victims"] = static_cast<double>(victimas);
}

/// The same victims on arrays: per victim, a random shooter of the firing battalion and the nearest living
/// soldier of the target, the last one on ties, marked dead.
void BM_VolleyStep_Plain(benchmark::State& state)
{
    SBattle& b = Battle();
    SVolley& v = Volley();
    const size_t n = v.batallones.size();
    const size_t porBatallon = v.batallones[0].unidades.size();
    std::vector<float> x(n * porBatallon), z(n * porBatallon);
    std::vector<uint8_t> vivo(n * porBatallon);
    std::vector<size_t> objetivo(n);
    for (size_t t = 0; t < n; ++t)
    {
        for (size_t i = 0; i < porBatallon; ++i)
        {
            const game::svcDatosUnidad& d =
                b.unidades.FindUnidad(v.batallones[t].unidades[i])->m_svcDatosUnidad;
            x[t * porBatallon + i] = d.m_Pos.pos.x;
            z[t * porBatallon + i] = d.m_Pos.pos.y;
        }
        for (size_t o = 0; o < n; ++o)
            if (v.batallones[o].tropa == v.batallones[t].objetivo)
                objetivo[t] = o;
    }
    uint32_t victimas = 0;
    for (auto _ : state)
    {
        std::fill(vivo.begin(), vivo.end(), uint8_t{1});
        victimas = 0;
        for (size_t t = 0; t < n; ++t)
        {
            const size_t o = objetivo[t] * porBatallon;
            for (uint32_t k = 0; k < kVictimasPorAndanada; ++k)
            {
                const size_t tirador =
                    t * porBatallon + static_cast<size_t>(RandomRange(0, static_cast<int>(porBatallon) - 1));
                size_t mejor = std::numeric_limits<size_t>::max();
                float mejorD2 = std::numeric_limits<float>::max();
                for (size_t i = o; i < o + porBatallon; ++i)
                {
                    if (vivo[i] == 0)
                        continue;
                    const float dx = x[i] - x[tirador];
                    const float dz = z[i] - z[tirador];
                    const float d2 = dx * dx + dz * dz;
                    if (d2 <= mejorD2)
                    {
                        mejorD2 = d2;
                        mejor = i;
                    }
                }
                if (mejor != std::numeric_limits<size_t>::max())
                {
                    vivo[mejor] = 0;
                    ++victimas;
                }
            }
        }
        benchmark::DoNotOptimize(vivo.data());
    }
    state.counters["victims"] = static_cast<double>(victimas);
}

BENCHMARK(BM_VolleyStep_TroopAI)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VolleyStep_Plain)->Unit(benchmark::kMicrosecond);

// Tracked, not judged: the volley goes through the troop AI and each dying soldier, a flag loop through none.
const bool g_bGoals = bench::AddRatioReport("BM_VolleyStep_TroopAI", "BM_VolleyStep_Plain");
} // namespace
