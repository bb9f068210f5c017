// Diplomacy over a campaign of forty players: a computer player's what-if (enter the virtual state, declare
// war on a player with three protection partners whom it made peace with this turn, leave it), and a
// hostility change propagated to every third player beside a plain change of one cell.
#include "CampanaBench.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
constexpr uint32_t kJugadores = 40;

/// The campaign with its what-if pair: a great power and the minor country it declares on, whose three
/// partners are minor countries too, and a recent armistice between the two.
struct SDiplomacia
{
    SDiplomacia() : campana(kJugadores)
    {
        const auto& ids = campana.IDs();
        if (!campana.Ok() || ids.size() < 10)
        {
            std::fprintf(stderr, "DiplomacyBench: the campaign could not be built\n");
            return;
        }
        uDeclarante = ids[0];
        uObjetivo = ids[6];
        for (const uint32_t uSocio : {ids[7], ids[8], ids[9]})
            campana.Proteccion(uObjetivo, uSocio);
        campana.Armisticio(uDeclarante, uObjetivo);
        bOk = campana.Ok();
    }

    CCampanaBench campana;
    uint32_t uDeclarante = 0;
    uint32_t uObjetivo = 0;
    bool bOk = false;
};

SDiplomacia& Diplomacia()
{
    static SDiplomacia* s_pDiplomacia = new SDiplomacia(); // kept for the program's life
    return *s_pDiplomacia;
}

void BM_DiplomaciaWhatIf(benchmark::State& state)
{
    SDiplomacia& d = Diplomacia();
    if (!d.bOk)
    {
        state.SkipWithError("the campaign could not be built");
        return;
    }
    svcGestorDiplomacia& dip = d.campana.Diplomacia();
    for (auto _ : state)
    {
        dip.PushEstadoVirtual();
        dip.DeclararGuerra(d.uDeclarante, d.uObjetivo, true, true, false, false);
        benchmark::DoNotOptimize(d.campana.Relaciones().IsEnGuerra(d.uDeclarante, d.uObjetivo));
        dip.PopEstadoVirtual();
    }
    // The virtual state must have been undone, or every pass measured a no-op.
    if (d.campana.Relaciones().IsEnGuerra(d.uDeclarante, d.uObjetivo))
        state.SkipWithError("the what-if left a war behind");
}
BENCHMARK(BM_DiplomaciaWhatIf);

/// One hostility change and its opposite, so the cells stay where they started; propagated to third
/// players (mode 3) or to the one cell alone (mode 0).
void HostilidadIdaYVuelta(benchmark::State& state, uint32_t uModo)
{
    SDiplomacia& d = Diplomacia();
    if (!d.bOk)
    {
        state.SkipWithError("the campaign could not be built");
        return;
    }
    const auto& ids = d.campana.IDs();
    svcGestorRelaciones& rel = d.campana.Relaciones();
    for (auto _ : state)
    {
        rel.CambiarHostilidad(ids[1], ids[2], 10.0f, uModo);
        rel.CambiarHostilidad(ids[1], ids[2], -10.0f, uModo);
    }
    d.campana.OlvidarRegistro();
}

void BM_HostilidadPropagada(benchmark::State& state) { HostilidadIdaYVuelta(state, 3); }
BENCHMARK(BM_HostilidadPropagada);

void BM_HostilidadCelda(benchmark::State& state) { HostilidadIdaYVuelta(state, 0); }
BENCHMARK(BM_HostilidadCelda);

const bool g_bGoals = bench::AddTimeGoal("BM_DiplomaciaWhatIf", 1000.0) &&
                      bench::AddRatioReport("BM_HostilidadPropagada", "BM_HostilidadCelda");
} // namespace
