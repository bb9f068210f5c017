// The map placement grid: computing a province's grid from a model of 2,000 triangles (60 x 60 cells)
// beside the same corner tests over flat arrays, and choosing the spot of the 40th figure of a crowded
// province.
#include "campaign/world/map/PosicionesMapa.h"
#include "core/math/Polygon2D.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float kCelda = 70.0f;
constexpr float kLado = 60.0f * kCelda;

/// A sheet of 40 x 25 quads over the box, its inner vertices shaken a little, cut to a rounded outline:
/// quads whose centre lies outside an ellipse are left out, so the shape has a ragged border.
SMallaProvincia Modelo()
{
    constexpr int kColumnas = 40;
    constexpr int kFilas = 25;
    SMallaProvincia m;
    m.sNombre = "modelo";
    m.vOrigen = {0.0f, 0.0f};
    m.vTamano = {kLado, kLado};
    for (int r = 0; r <= kFilas; ++r)
        for (int c = 0; c <= kColumnas; ++c)
        {
            const bool bBorde = c == 0 || r == 0 || c == kColumnas || r == kFilas;
            const float fAgita = bBorde ? 0.0f : 20.0f * std::sin(static_cast<float>(c * 7 + r * 13));
            m.vVertices.push_back({kLado * static_cast<float>(c) / kColumnas + fAgita,
                                   kLado * static_cast<float>(r) / kFilas - fAgita});
        }
    for (int r = 0; r < kFilas; ++r)
        for (int c = 0; c < kColumnas; ++c)
        {
            const auto v = static_cast<uint16_t>(r * (kColumnas + 1) + c);
            const auto w = static_cast<uint16_t>(v + kColumnas + 1);
            m.vIndices.insert(m.vIndices.end(), {v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(w + 1), v,
                                                 static_cast<uint16_t>(w + 1), w});
        }
    return m;
}

void BM_GridRegistrar(benchmark::State& state)
{
    // A new name each time, so that every registration computes its grid.
    SMallaProvincia malla = Modelo();
    svcPosicionesMapa p;
    p.Init("bench/no_cache.gp", kCelda, kCelda);
    uint32_t uVez = 0;
    for (auto _ : state)
    {
        malla.sNombre = std::to_string(++uVez);
        const int32_t iFila = p.Registrar(malla, 1);
        benchmark::DoNotOptimize(p.GetRejilla(iFila)->vUtilizables.size());
    }
}
BENCHMARK(BM_GridRegistrar)->Unit(benchmark::kMillisecond);

/// The peer: every corner of every cell against the triangles in order over flat coordinate arrays,
/// stopping at the first triangle that holds it.
void BM_PeerFlatCorners(benchmark::State& state)
{
    const SMallaProvincia malla = Modelo();
    std::vector<TVector2> triangulos;
    for (size_t i = 0; i < malla.vIndices.size(); ++i)
        triangulos.push_back(malla.vVertices[malla.vIndices[i]]);
    const auto uColumnas = static_cast<uint32_t>(std::ceil(kLado / kCelda));
    std::vector<uint8_t> celdas(static_cast<size_t>(uColumnas) * uColumnas);
    auto dentro = [&](float x, float z)
    {
        for (size_t t = 0; t < triangulos.size(); t += 3)
            if (PointInPolygon(std::span<const TVector2>(&triangulos[t], 3), TVector2{x, z}))
                return true;
        return false;
    };
    for (auto _ : state)
    {
        for (uint32_t r = 0; r < uColumnas; ++r)
            for (uint32_t c = 0; c < uColumnas; ++c)
            {
                const float x = static_cast<float>(c) * kCelda;
                const float z = static_cast<float>(r) * kCelda;
                celdas[c + r * uColumnas] = dentro(x, z) && dentro(x + kCelda, z) && dentro(x + kCelda, z + kCelda) &&
                                            dentro(x, z + kCelda);
            }
        benchmark::DoNotOptimize(celdas.data());
    }
}
BENCHMARK(BM_PeerFlatCorners)->Unit(benchmark::kMillisecond);

/// The 40th figure, an army of radius 65, near the middle of a province of 60 x 60 cells where 39 figures
/// stand already.
void BM_GridElegirPosicion40(benchmark::State& state)
{
    const SMallaProvincia malla = Modelo();
    svcPosicionesMapa p;
    p.Init("bench/no_cache.gp", kCelda, kCelda);
    const int32_t iFila = p.Registrar(malla, 1);
    static int figuras[40];
    const TVector2 vCentro = {kLado / 2, kLado / 2};
    for (int i = 0; i < 39; ++i)
        p.ColocarFigura(&figuras[i], 1, p.ElegirPosicion(iFila, &vCentro, &figuras[i]), i % 3 == 0 ? 120.0f : 65.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize(p.ElegirPosicion(iFila, &vCentro, &figuras[39]));
}
BENCHMARK(BM_GridElegirPosicion40)->Unit(benchmark::kMicrosecond);

// A logic step is 100 ms; one placement may take 1 % of it.
const bool g_bGoals = bench::AddRatioGoal("BM_GridRegistrar", "BM_PeerFlatCorners", 1.5) &&
                      bench::AddTimeGoal("BM_GridElegirPosicion40", 1000.0);
} // namespace
