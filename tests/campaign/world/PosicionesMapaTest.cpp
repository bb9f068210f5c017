// The map placement grid: the usable cells of shapes, the choice of spots, the placed-figure list and the
// cache file with its checks.
#include "campaign/world/map/PosicionesMapa.h"

#include "core/files/ByteCursor.h"
#include "core/files/FileSystem.h"
#include "platform/CrtRand.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace
{
constexpr const char* kCache = "Mapa/PosicionesMapa.gp";

/// Two triangles over a rectangle of the ground.
void AddRectangulo(SMallaProvincia& m, float x0, float z0, float x1, float z1)
{
    const auto base = static_cast<uint16_t>(m.vVertices.size());
    m.vVertices.insert(m.vVertices.end(), {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}});
    m.vIndices.insert(m.vIndices.end(), {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                         base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
}

/// A box of 10 x 10 cells of 70, the shape reaching one unit past it so that no corner sits on an edge.
SMallaProvincia Cuadrado(const char* pszNombre = "cuadrado")
{
    SMallaProvincia m;
    m.sNombre = pszNombre;
    m.vOrigen = {0.0f, 0.0f};
    m.vTamano = {700.0f, 700.0f};
    AddRectangulo(m, -1.0f, -1.0f, 701.0f, 701.0f);
    return m;
}

/// The lower half of the box and the lower-left quarter above it.
SMallaProvincia FormaL()
{
    SMallaProvincia m;
    m.sNombre = "ele";
    m.vTamano = {700.0f, 700.0f};
    AddRectangulo(m, -1.0f, -1.0f, 701.0f, 351.0f);
    AddRectangulo(m, -1.0f, 349.0f, 351.0f, 701.0f);
    return m;
}

/// One cell of 70 at (1000, 2000).
SMallaProvincia UnaCelda()
{
    SMallaProvincia m;
    m.sNombre = "celda";
    m.vOrigen = {1000.0f, 2000.0f};
    m.vTamano = {70.0f, 70.0f};
    AddRectangulo(m, 999.0f, 1999.0f, 1071.0f, 2071.0f);
    return m;
}

std::vector<bool> Celdas(const svcPosicionesMapa& p, int32_t iFila)
{
    return p.GetRejilla(iFila)->vCeldas;
}

class PosicionesMapaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_Dir.Path() / "Mapa");
        AddSearchPath(m_Dir.Path().string());
    }
    void TearDown() override { UnmountAll(); }

    std::filesystem::path Cache() const { return m_Dir.Path() / kCache; }
    std::vector<uint8_t> LeeCache() const
    {
        std::ifstream f(Cache(), std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    void EscribeCache(const std::vector<uint8_t>& bytes) const
    {
        std::ofstream f(Cache(), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    /// A cache of the square and the L made by a first run.
    void CreaCache() const
    {
        svcPosicionesMapa p;
        ASSERT_TRUE(p.Init(kCache, 70.0f, 70.0f));
        p.Registrar(Cuadrado(), 1);
        p.Registrar(FormaL(), 2);
        p.Terminar();
        ASSERT_TRUE(std::filesystem::exists(Cache()));
    }

    TempDir m_Dir;
    int m_Figuras[8] = {};
};

TEST_F(PosicionesMapaTest, UsableCellsFollowTheShape)
{
    svcPosicionesMapa p;
    ASSERT_TRUE(p.Init(kCache, 70.0f, 70.0f));
    const int32_t iCuadrado = p.Registrar(Cuadrado(), 11);
    const int32_t iL = p.Registrar(FormaL(), 12);
    EXPECT_EQ(iCuadrado, 0);
    EXPECT_EQ(iL, 1);

    const svcPosicionesMapa::SRejilla& cuadrado = *p.GetRejilla(iCuadrado);
    EXPECT_EQ(cuadrado.uColumnas, 10u);
    EXPECT_EQ(cuadrado.uFilas, 10u);
    EXPECT_EQ(cuadrado.vUtilizables.size(), 100u);

    // The L: every cell of the lower five rows, the left five cells of the upper rows; the cell across the
    // inner corner has one corner outside both parts.
    const svcPosicionesMapa::SRejilla& ele = *p.GetRejilla(iL);
    EXPECT_EQ(ele.vUtilizables.size(), 75u);
    EXPECT_TRUE(ele.EsUtilizable(9, 4));
    EXPECT_TRUE(ele.EsUtilizable(4, 9));
    EXPECT_FALSE(ele.EsUtilizable(5, 5));
    EXPECT_FALSE(ele.EsUtilizable(9, 9));
    EXPECT_TRUE(std::is_sorted(ele.vUtilizables.begin(), ele.vUtilizables.end()));

    // A cell is usable only when all four corners are inside: a shape one unit short of the box's right edge
    // loses the last column.
    SMallaProvincia corto = Cuadrado("corto");
    corto.vVertices = {};
    corto.vIndices = {};
    AddRectangulo(corto, -1.0f, -1.0f, 699.0f, 701.0f);
    EXPECT_EQ(p.GetRejilla(p.Registrar(corto, 13))->vUtilizables.size(), 90u);
}

TEST_F(PosicionesMapaTest, DegenerateModelsGiveNoUsableCell)
{
    svcPosicionesMapa p;
    ASSERT_TRUE(p.Init(kCache, 70.0f, 70.0f));
    SMallaProvincia sinTriangulos = Cuadrado("sin");
    sinTriangulos.vIndices.clear();
    SMallaProvincia plana = Cuadrado("plana");
    plana.vVertices = {{0, 0}, {350, 350}, {700, 700}};
    plana.vIndices = {0, 1, 2};
    SMallaProvincia vacia = Cuadrado("vacia");
    vacia.vTamano = {0.0f, 0.0f};
    // A triangle naming a vertex the model lacks is passed over.
    SMallaProvincia indicesMalos = Cuadrado("indices");
    indicesMalos.vIndices = {0, 1, 9, 0, 2, 3};
    SMallaProvincia mitad = Cuadrado("mitad");
    mitad.vIndices = {0, 2, 3};
    for (const SMallaProvincia* pMalla : {&sinTriangulos, &plana, &vacia})
    {
        const int32_t iFila = p.Registrar(*pMalla, 5);
        EXPECT_TRUE(p.GetRejilla(iFila)->vUtilizables.empty()) << pMalla->sNombre;
        EXPECT_EQ(p.ElegirPosicion(iFila, nullptr, &m_Figuras[0]).x, 0.0f);
    }
    const int32_t iFila = p.Registrar(indicesMalos, 6);
    EXPECT_FALSE(p.GetRejilla(iFila)->vUtilizables.empty());
    EXPECT_EQ(Celdas(p, iFila), Celdas(p, p.Registrar(mitad, 7)));
    EXPECT_EQ(p.ElegirPosicion(42, nullptr, &m_Figuras[0]).x, 0.0f) << "a row that names no grid";
}

TEST_F(PosicionesMapaTest, ASecondRegistrationOnlyTakesTheNewProvince)
{
    svcPosicionesMapa p;
    ASSERT_TRUE(p.Init(kCache, 70.0f, 70.0f));
    EXPECT_EQ(p.Registrar(Cuadrado(), 1), 0);
    EXPECT_EQ(p.Registrar(UnaCelda(), 2), 1);
    SMallaProvincia otraForma = FormaL();
    otraForma.sNombre = "cuadrado";
    EXPECT_EQ(p.Registrar(otraForma, 3), 0);
    EXPECT_EQ(p.GetNumRejillas(), 2u);
    EXPECT_EQ(p.GetRejilla(0)->uValor, 3u);
    EXPECT_EQ(p.GetRejilla(0)->vUtilizables.size(), 100u);
}

TEST_F(PosicionesMapaTest, PlacementStartsAtTheAnchorAndKeepsFiguresApart)
{
    svcPosicionesMapa p;
    ASSERT_TRUE(p.Init(kCache, 70.0f, 70.0f));
    const int32_t iFila = p.Registrar(Cuadrado(), 7);
    const TVector2 vPreferido = {200.0f, 300.0f};

    // Alone in the province, a figure stands on the usable corner nearest the point.
    const TVector2 a = p.ElegirPosicion(iFila, &vPreferido, &m_Figuras[0]);
    EXPECT_EQ(a.x, 210.0f);
    EXPECT_EQ(a.y, 280.0f);
    p.ColocarFigura(&m_Figuras[0], 7, a, 65.0f);

    // The next one near the same point keeps clear of it; the figures of another province do not count.
    p.ColocarFigura(&m_Figuras[5], 8, {210.0f, 350.0f}, 65.0f);
    const TVector2 b = p.ElegirPosicion(iFila, &vPreferido, &m_Figuras[1]);
    const float fD2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    EXPECT_GT(fD2, 70.0f * 70.0f);
    EXPECT_LT(fD2, 4.0f * 70.0f * 70.0f) << "still near the point";

    // A figure already placed is not kept apart from itself: alone, it may return to its own spot.
    p.QuitarFigura(&m_Figuras[5]);
    p.QuitarFigura(&m_Figuras[0]);
    p.ColocarFigura(&m_Figuras[1], 7, a, 65.0f);
    const TVector2 c = p.ElegirPosicion(iFila, &vPreferido, &m_Figuras[1]);
    EXPECT_EQ(c.x, a.x);
    EXPECT_EQ(c.y, a.y);
}

TEST_F(PosicionesMapaTest, TheLastAttemptAlwaysPlaces)
{
    svcPosicionesMapa p;
    ASSERT_TRUE(p.Init(kCache, 70.0f, 70.0f));
    const int32_t iCelda = p.Registrar(UnaCelda(), 3);
    const TVector2 vLejos = {0.0f, 0.0f};
    for (int i = 0; i < 6; ++i)
    {
        for (const TVector2* pPreferido : {static_cast<const TVector2*>(nullptr), &vLejos})
        {
            const TVector2 v = p.ElegirPosicion(iCelda, pPreferido, &m_Figuras[i]);
            EXPECT_EQ(v.x, 1000.0f);
            EXPECT_EQ(v.y, 2000.0f);
        }
        p.ColocarFigura(&m_Figuras[i], 3, {1000.0f, 2000.0f}, 130.0f);
    }

    // A crowded square still hands out usable corners, without a preferred point too.
    const int32_t iCuadrado = p.Registrar(Cuadrado(), 4);
    std::vector<int> figuras(40);
    for (int& f : figuras)
    {
        const TVector2 v = p.ElegirPosicion(iCuadrado, nullptr, &f);
        EXPECT_TRUE(v.x >= 0.0f && v.x < 700.0f && v.y >= 0.0f && v.y < 700.0f);
        EXPECT_EQ(std::fmod(v.x, 70.0f), 0.0f);
        p.ColocarFigura(&f, 4, v, 120.0f);
    }
    std::vector<svcPosicionesMapa::SColocacion> enCuadrado;
    p.GetFigurasDeProvincia(iCuadrado, enCuadrado);
    EXPECT_EQ(enCuadrado.size(), 40u);
}

TEST_F(PosicionesMapaTest, PlacementDrawsFromItsOwnGenerator)
{
    auto coloca = [this](svcPosicionesMapa& p)
    {
        const int32_t iFila = p.Registrar(Cuadrado(), 1);
        std::vector<TVector2> v;
        for (int i = 0; i < 5; ++i)
        {
            v.push_back(p.ElegirPosicion(iFila, nullptr, &m_Figuras[i]));
            p.ColocarFigura(&m_Figuras[i], 1, v.back(), 65.0f);
        }
        return v;
    };
    platform::CrtSrand(77);
    const int iEsperado = platform::CrtRand();
    platform::CrtSrand(77);

    svcPosicionesMapa p;
    ASSERT_TRUE(p.Init(kCache, 70.0f, 70.0f));
    const std::vector<TVector2> primera = coloca(p);
    EXPECT_EQ(platform::CrtRand(), iEsperado) << "the game's generator is untouched";

    // A new start seeds the grid's generator again: the same figures land on the same spots.
    p.Terminar();
    for (int& f : m_Figuras)
        p.QuitarFigura(&f);
    ASSERT_TRUE(p.Init(kCache, 70.0f, 70.0f));
    const std::vector<TVector2> segunda = coloca(p);
    ASSERT_EQ(primera.size(), segunda.size());
    for (size_t i = 0; i < primera.size(); ++i)
        EXPECT_TRUE(primera[i].x == segunda[i].x && primera[i].y == segunda[i].y) << i;
}

TEST_F(PosicionesMapaTest, PlacedFigureEntries)
{
    svcPosicionesMapa p;
    ASSERT_TRUE(p.Init(kCache, 70.0f, 70.0f));
    const int32_t iFila = p.Registrar(Cuadrado(), 9);
    p.ColocarFigura(&m_Figuras[0], 9, {10.0f, 20.0f}, 65.0f);
    p.ColocarFigura(&m_Figuras[0], 4, {30.0f, 40.0f}, 80.0f); // placed already: kept as it was
    p.MoverFigura(&m_Figuras[1], 9, {1.0f, 1.0f}, 1.0f);      // not placed: nothing
    EXPECT_FALSE(p.EstaColocado(&m_Figuras[1]));
    std::vector<svcPosicionesMapa::SColocacion> v(3);
    p.GetFigurasDeProvincia(iFila, v);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].fX, 10.0f);
    EXPECT_EQ(v[0].fRadio, 65.0f);

    p.MoverFigura(&m_Figuras[0], 4, {30.0f, 40.0f}, 80.0f);
    p.GetFigurasDeProvincia(iFila, v);
    EXPECT_TRUE(v.empty()) << "moved to another province";
    p.QuitarFigura(&m_Figuras[0]);
    EXPECT_FALSE(p.EstaColocado(&m_Figuras[0]));
}

TEST_F(PosicionesMapaTest, TheCacheRoundTripsAndItsCellSizesWin)
{
    CreaCache();
    svcPosicionesMapa p;
    ASSERT_TRUE(p.Init(kCache, 50.0f, 40.0f));
    EXPECT_EQ(p.GetAnchoCelda(), 70.0f);
    EXPECT_EQ(p.GetFondoCelda(), 70.0f);
    ASSERT_EQ(p.GetNumRejillas(), 2u);
    EXPECT_EQ(p.GetRejilla(1)->sNombre, "ele");
    EXPECT_EQ(p.GetRejilla(1)->vUtilizables.size(), 75u);
    EXPECT_EQ(p.GetRejilla(1)->vTamano.y, 700.0f);
    EXPECT_EQ(p.GetRejilla(1)->vTamanoInv.x, 1.0f / 700.0f);

    svcPosicionesMapa calculado;
    ASSERT_TRUE(calculado.Init("Mapa/otro.gp", 70.0f, 70.0f));
    calculado.Registrar(Cuadrado(), 1);
    calculado.Registrar(FormaL(), 2);
    EXPECT_EQ(Celdas(p, 0), Celdas(calculado, 0));
    EXPECT_EQ(Celdas(p, 1), Celdas(calculado, 1));

    // A cached model is found by name: its registration computes nothing and takes the province.
    EXPECT_EQ(p.Registrar(FormaL(), 44), 1);
    EXPECT_EQ(p.GetRejilla(1)->uValor, 44u);

    // The cache read at start is not written again while it holds every grid; a grid computed since is
    // added to it.
    std::filesystem::remove(Cache());
    p.Terminar();
    EXPECT_FALSE(std::filesystem::exists(Cache()));
    CreaCache();
    svcPosicionesMapa q;
    ASSERT_TRUE(q.Init(kCache, 70.0f, 70.0f));
    q.Registrar(UnaCelda(), 3);
    q.Terminar();
    ASSERT_TRUE(q.Init(kCache, 70.0f, 70.0f));
    ASSERT_EQ(q.GetNumRejillas(), 3u);
    EXPECT_EQ(q.GetRejilla(2)->sNombre, "celda");
}

// A cache made from other shapes of the same names (an older map, or another data folder's map): each grid
// whose box no longer matches its model is computed again in its own row, and the cache is written again.
TEST_F(PosicionesMapaTest, AStaleCachedGridIsComputedAgainAndWritten)
{
    SMallaProvincia desplazado;
    desplazado.sNombre = "cuadrado";
    desplazado.vOrigen = {140.0f, 70.0f};
    desplazado.vTamano = {700.0f, 700.0f};
    AddRectangulo(desplazado, 139.0f, 69.0f, 841.0f, 771.0f);
    SMallaProvincia ancho;
    ancho.sNombre = "cuadrado";
    ancho.vTamano = {1400.0f, 700.0f};
    AddRectangulo(ancho, -1.0f, -1.0f, 351.0f, 701.0f);
    SMallaProvincia alto = FormaL();
    alto.sNombre = "cuadrado";
    alto.vTamano = {700.0f, 690.0f};
    const struct
    {
        const char* pszCaso;
        SMallaProvincia malla;
    } kCasos[] = {
        {"moved", desplazado}, {"wider, partly filled", ancho}, {"same cells, a shorter box", alto}};
    for (const auto& caso : kCasos)
    {
        CreaCache();
        svcPosicionesMapa calculado;
        ASSERT_TRUE(calculado.Init("Mapa/otro.gp", 70.0f, 70.0f));
        calculado.Registrar(caso.malla, 1);
        {
            svcPosicionesMapa p;
            ASSERT_TRUE(p.Init(kCache, 70.0f, 70.0f));
            EXPECT_EQ(p.Registrar(FormaL(), 2), 1) << caso.pszCaso;
            EXPECT_EQ(p.Registrar(caso.malla, 7), 0) << caso.pszCaso;
            ASSERT_EQ(p.GetNumRejillas(), 2u);
            EXPECT_EQ(p.GetRejilla(0)->uValor, 7u);
            EXPECT_EQ(p.GetRejilla(0)->vOrigen.x, caso.malla.vOrigen.x) << caso.pszCaso;
            EXPECT_EQ(p.GetRejilla(0)->vTamanoInv.y, 1.0f / caso.malla.vTamano.y) << caso.pszCaso;
            EXPECT_EQ(Celdas(p, 0), Celdas(calculado, 0)) << caso.pszCaso;
            EXPECT_EQ(p.GetRejilla(0)->vUtilizables.size(), calculado.GetRejilla(0)->vUtilizables.size());
            const TVector2 v = p.ElegirPosicion(0, nullptr, &m_Figuras[0]);
            EXPECT_GE(v.x, caso.malla.vOrigen.x) << caso.pszCaso;
        }
        svcPosicionesMapa leido;
        ASSERT_TRUE(leido.Init(kCache, 70.0f, 70.0f));
        ASSERT_EQ(leido.GetNumRejillas(), 2u);
        EXPECT_EQ(Celdas(leido, 0), Celdas(calculado, 0)) << caso.pszCaso << ": the cache written again";
        EXPECT_EQ(leido.GetRejilla(0)->vTamano.x, caso.malla.vTamano.x);
        std::filesystem::remove(Cache());
        leido.Registrar(caso.malla, 7);
        leido.Terminar();
        EXPECT_FALSE(std::filesystem::exists(Cache())) << caso.pszCaso << ": a grid that matches is trusted";
    }
}

TEST_F(PosicionesMapaTest, ADamagedCacheIsIgnoredAndWrittenAgain)
{
    CreaCache();
    const std::vector<uint8_t> buena = LeeCache();
    // Offsets: magic 0, version 4, cell sizes 8 and 12, count 16; the first grid's name "cuadrado"
    // (length 9, terminator at 30) at 20, its index 31, origin 35, size 43, columns 51, rows 55, cells from 59.
    auto escribe32 = [](std::vector<uint8_t>& b, size_t uPos, uint32_t u) { std::memcpy(&b[uPos], &u, 4); };
    auto escribeF = [](std::vector<uint8_t>& b, size_t uPos, float f) { std::memcpy(&b[uPos], &f, 4); };
    const struct
    {
        const char* pszCaso;
        std::function<void(std::vector<uint8_t>&)> danar;
    } kCasos[] = {
        {"a wrong magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"a version other than 100", [&](std::vector<uint8_t>& b) { escribe32(b, 4, 101); }},
        {"bad cell sizes", [&](std::vector<uint8_t>& b) { escribeF(b, 8, 0.0f); }},
        {"bad cell sizes", [&](std::vector<uint8_t>& b) { escribeF(b, 12, -70.0f); }},
        {"bad cell sizes", [&](std::vector<uint8_t>& b) { escribeF(b, 8, std::nanf("")); }},
        {"bad cell sizes", [&](std::vector<uint8_t>& b) { escribeF(b, 12, INFINITY); }},
        {"more grids than bytes", [&](std::vector<uint8_t>& b) { escribe32(b, 16, 0xFFFFFFFFu); }},
        {"a bad name", [](std::vector<uint8_t>& b) { b[21] = 1; }},
        {"a bad name", [](std::vector<uint8_t>& b) { b[30] = 'x'; }},
        {"too many columns", [&](std::vector<uint8_t>& b) { escribe32(b, 51, 65536); }},
        {"more cells than bytes", [&](std::vector<uint8_t>& b) { escribe32(b, 55, 65535); }},
        {"a cell other than 0 or 1", [](std::vector<uint8_t>& b) { b[60] = 2; }},
        {"more grids than bytes", [](std::vector<uint8_t>& b) { b.resize(40); }},
        {"a short grid",
         [&](std::vector<uint8_t>& b)
         {
             escribe32(b, 16, 1);
             b.resize(51);
         }},
        {"more cells than bytes", [](std::vector<uint8_t>& b) { b.pop_back(); }},
    };
    for (const auto& caso : kCasos)
    {
        std::vector<uint8_t> bytes = buena;
        caso.danar(bytes);
        EscribeCache(bytes);
        LogCapture log;
        {
            svcPosicionesMapa p;
            EXPECT_TRUE(p.Init(kCache, 70.0f, 70.0f)) << caso.pszCaso;
            EXPECT_EQ(p.GetNumRejillas(), 0u) << caso.pszCaso;
            EXPECT_EQ(p.GetAnchoCelda(), 70.0f);
            ASSERT_EQ(log.Lines().size(), 1u) << caso.pszCaso;
            EXPECT_TRUE(log.Contains(caso.pszCaso)) << log.Lines()[0];
            p.Registrar(Cuadrado(), 1);
            p.Registrar(FormaL(), 2);
        }
        EXPECT_EQ(LeeCache(), buena) << caso.pszCaso << ": computed again and written at the end";
    }
}

TEST_F(PosicionesMapaTest, AFailedCacheWriteLogsOneLine)
{
    LogCapture log;
    {
        svcPosicionesMapa p;
        ASSERT_TRUE(p.Init("SinCarpeta/PosicionesMapa.gp", 70.0f, 70.0f));
        p.Registrar(Cuadrado(), 1);
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("could not be written"));
    EXPECT_FALSE(std::filesystem::exists(m_Dir.Path() / "SinCarpeta"));
}
} // namespace
