// The campaign map screen on a map of 400 land provinces laid out 20 by 20. The statistics, shared among six
// owners: each bar button applied to the whole map beside a plain loop that reads each owner's figures
// once, takes the maxima over the land provinces and writes every province's percentages. The hover's pick,
// with an army and a building on each province: the map's pick at each point of a mouse path beside the
// bare ray picks it makes.
#include "campaign_screens/CajaPick.h"
#include "campaign_screens/MundoEstadisticasFalso.h"
#include "campaign_screens/map/PickMapa.h"
#include "campaign_screens/map/UIGameGestMapa.h"
#include "core/math/PickList.h"
#include "core/math/Ray.h"
#include "core/runtime/FourCC.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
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

/// Each province a flat tile of 1000 by 1000 with an army and a building standing on it.
struct SMapaPick
{
    static constexpr float kCelda = 1000.0f;
    SMapaPick()
    {
        picker.Init(3 * kLado * kLado);
        for (uint32_t f = 0; f < kLado; ++f)
            for (uint32_t c = 0; c < kLado; ++c)
            {
                const float x = static_cast<float>(c) * kCelda, z = static_cast<float>(f) * kCelda;
                const uint32_t uID = 1 + f * kLado + c;
                Caja({x, -1.0f, z}, {x + kCelda, 0.0f, z + kCelda}, CUIGameGestMapa::PICK_PROVINCIA_TIERRA, uID);
                Caja({x + 200.0f, 0.0f, z + 200.0f}, {x + 320.0f, 40.0f, z + 320.0f}, CUIGameGestMapa::PICK_EJERCITO,
                     uID);
                Caja({x + 600.0f, 0.0f, z + 600.0f}, {x + 760.0f, 60.0f, z + 760.0f},
                     CUIGameGestMapa::PICK_EDIFICIO_MILITAR, 1000 + uID);
            }
        // The mouse crosses the map diagonally, looked at from above and behind.
        for (uint32_t i = 0; i < 200; ++i)
        {
            const float t = static_cast<float>(i) / 200.0f * kCelda * kLado;
            const TVector3 origen{t, 3000.0f, t - 2000.0f};
            rayos.emplace_back(origen, TVector3{0.0f, -3000.0f, 2000.0f} * 3.0f);
        }
    }
    ~SMapaPick()
    {
        while (PickRecord* p = picker.GetFirstNode())
            picker.UnregisterPickableNode(p);
    }
    void Caja(const TVector3& vMin, const TVector3& vMax, uint32_t uTipo, uint32_t uID)
    {
        cajas.push_back(std::make_unique<CCajaPick>(vMin, vMax));
        picker.RegisterPickSource(cajas.back().get(), cajas.back().get(), uTipo, uID, 0);
    }
    CRayPicker picker;
    std::vector<std::unique_ptr<CCajaPick>> cajas;
    std::vector<CRay> rayos;
};

SMapaPick& MapaPick()
{
    static SMapaPick mapa;
    return mapa;
}

/// The hover's pick: the nearest object that is not a province at each point of the path.
void BM_PickHover(benchmark::State& state)
{
    SMapaPick& mapa = MapaPick();
    uint32_t uEncontrados = 0;
    for (auto _ : state)
        for (const CRay& rayo : mapa.rayos)
            uEncontrados += pick_mapa::Pick(mapa.picker, rayo, &CUIGameGestMapa::FiltroNoProvincia).Hay() ? 1 : 0;
    benchmark::DoNotOptimize(uEncontrados);
    state.SetLabel(std::to_string(uEncontrados / std::max<uint64_t>(1, state.iterations())) + " hits per path");
}
BENCHMARK(BM_PickHover)->Unit(benchmark::kMicrosecond);

/// The peer: the bare ray picks with the same filter and the nearest hit read.
void BM_PeerPickRay(benchmark::State& state)
{
    SMapaPick& mapa = MapaPick();
    uint32_t uEncontrados = 0;
    for (auto _ : state)
        for (const CRay& rayo : mapa.rayos)
            if (mapa.picker.PickRay(rayo, CRayPicker::kStopPerNode, &CUIGameGestMapa::FiltroNoProvincia) &&
                mapa.picker.GetNearestHit() != nullptr)
                ++uEncontrados;
    benchmark::DoNotOptimize(uEncontrados);
}
BENCHMARK(BM_PeerPickRay)->Unit(benchmark::kMicrosecond);

const bool g_bGoals = []
{
    bool bOk = bench::AddRatioGoal("BM_PickHover", "BM_PeerPickRay", 1.5);
    for (size_t i = 0; i < std::size(kBotones); ++i)
        bOk = bench::AddRatioGoal("BM_SelectEstadistica/" + std::to_string(i), "BM_PeerBarrasPorDueno", 2.0) && bOk;
    return bOk;
}();
} // namespace
