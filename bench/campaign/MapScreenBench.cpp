// The campaign map's statistics on a map of 400 land provinces laid out 20 by 20 and shared among six
// owners: each bar button applied to the whole map beside a plain loop that reads each owner's figures
// once, takes the maxima over the land provinces and writes every province's percentages.
#include "campaign_screens/MundoEstadisticasFalso.h"
#include "core/runtime/FourCC.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace estadisticas_falsas;

constexpr uint32_t kLado = 20;
constexpr uint32_t kDuenos = 6;
constexpr uint32_t kJugador = 1;
constexpr uint32_t kBotones[] = {FourCC("BEAR"), FourCC("BEPR"), FourCC("BEGI"), FourCC("BEQR"),
                                 FourCC("BENC"), FourCC("BEVD"), FourCC("BEPC"), FourCC("BEPM"),
                                 FourCC("BEMI"), FourCC("BEDC"), FourCC("BEND")};

/// Owners hold bands of rows; figures vary by province and owner so that no maximum is trivial.
CMundoFalso& Mapa()
{
    static CMundoFalso mundo = []
    {
        CMundoFalso m;
        for (uint32_t f = 0; f < kLado; ++f)
            for (uint32_t c = 0; c < kLado; ++c)
            {
                SProvincia p;
                p.uPropietario = 1 + f * kDuenos / kLado;
                p.bCapital = c == 0 && f % (kLado / kDuenos) == 0;
                for (uint32_t i = 0; i < 4; ++i)
                    p.afProduccion[i] = static_cast<float>((f * 7 + c * 13 + i * 5) % 50);
                m.Provincia(1 + f * kLado + c, p);
            }
        for (uint32_t j = 1; j <= kDuenos; ++j)
        {
            SJugadorFalso jug;
            for (uint32_t i = 0; i < 4; ++i)
                jug.afRiquezas[i] = static_cast<float>(100 * j + 10 * i);
            jug.fPuntuacion = static_cast<float>(j * 3);
            jug.uQuests = j % 3;
            jug.sNivel = "NIVEL";
            for (uint32_t i = 0; i < 3; ++i)
            {
                jug.afTecnologias[i] = static_cast<float>(j + i);
                jug.afTotalesNivel[i] = 10.0f;
            }
            m.m_Jugadores[j] = jug;
            m.m_Hostilidad[j] = static_cast<float>(j * 15);
        }
        m.m_uCapital = 1;
        m.m_uQuestsTotal = 3;
        return m;
    }();
    return mundo;
}

void BM_SelectEstadistica(benchmark::State& state)
{
    CMundoFalso& mundo = Mapa();
    const std::vector<uint32_t> amistad{1, 2, 3, 4, 5}, permisos{1, 2}, proteccion{1, 2}, sistemas{1, 2, 3};
    const SColoresEstadisticas colores{amistad, permisos, proteccion, sistemas};
    uint32_t uActual = 0, uUltima = 0, uParpadeo = 0;
    const uint32_t uBoton = kBotones[state.range(0)];
    for (auto _ : state)
    {
        estadisticas_mapa::Seleccionar(mundo, SEstadoEstadisticas{uActual, uUltima, uParpadeo}, colores, kJugador,
                                       uBoton);
        benchmark::DoNotOptimize(uActual);
    }
    state.SetLabel(FourCCToString(uBoton));
}
BENCHMARK(BM_SelectEstadistica)->DenseRange(0, std::size(kBotones) - 1)->Unit(benchmark::kMicrosecond);

/// The peer: each owner's four figures read once, their maxima over the land provinces, and every
/// province's four bars written.
void BM_PeerBarrasPorDueno(benchmark::State& state)
{
    CMundoFalso& mundo = Mapa();
    for (auto _ : state)
    {
        std::vector<uint32_t> tierra;
        mundo.GetProvinciasTierra(tierra);
        std::map<uint32_t, std::array<float, 4>> figuras;
        float afMax[4] = {};
        for (const uint32_t u : tierra)
        {
            const uint32_t uDueno = mundo.GetPropietario(u);
            auto [it, bNuevo] = figuras.try_emplace(uDueno);
            if (bNuevo)
                mundo.GetRiquezas(uDueno, it->second.data());
            for (int i = 0; i < 4; ++i)
                afMax[i] = std::max(afMax[i], it->second[static_cast<size_t>(i)]);
        }
        std::vector<uint32_t> ambito;
        mundo.GetProvinciasEnAmbito(kJugador, 0, ambito);
        for (const uint32_t u : ambito)
        {
            CGestorBarraComparativas* pBarras = mundo.GetBarras(u);
            const auto& f = figuras[mundo.GetPropietario(u)];
            pBarras->SetNumBarras(4);
            for (uint32_t i = 0; i < 4; ++i)
                pBarras->SetValor(i, afMax[i] > 0.0f ? f[i] * 100.0f / afMax[i] : 0.0f);
            pBarras->SetVisible(true);
        }
        benchmark::DoNotOptimize(afMax);
    }
}
BENCHMARK(BM_PeerBarrasPorDueno)->Unit(benchmark::kMicrosecond);

const bool g_bGoals = []
{
    bool bOk = true;
    for (size_t i = 0; i < std::size(kBotones); ++i)
        bOk = bench::AddRatioGoal("BM_SelectEstadistica/" + std::to_string(i), "BM_PeerBarrasPorDueno", 2.0) && bOk;
    return bOk;
}();
} // namespace
