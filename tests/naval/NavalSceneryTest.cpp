// The naval scenery on the null device: the list by name, the tutorial's own sea and wind, the faults that
// fail a load, the wind's draws, the light's default, the starting slots fanning out and filling, and the
// sea queries.
#include "naval/scenery/MapaNaval.h"

#include "RendererFixture.h"
#include "app/services/DatosArranque.h"
#include "core/procs/SystemRegistry.h"
#include "core/runtime/Random.h"
#include "graphics/environment/OceanSurface.h"
#include "support/FakeEstadoJuego.h"
#include "support/LogCapture.h"
#include "support/RecordingProc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{
// Where the fixture writes the list of sceneries, and the name Cargar passes on to be read.
constexpr const char* kLista = "Game/GameModes/NavalBattleMode/Escenarios.sb";
/// A small sea the null device makes quickly.
constexpr const char* kOceano =
    ".OCEAN_PARAMS [ .GRID_SIZE 16 .TEX_BUMP_SIZE 16 .WIND_DIR 0.25 "
    ".UTIL_SIZE [ 8000.0 8000.0 ] .TILE_SIZE [ 2 2 ] .MESH_SCALE [ 4000.0 128.0 4000.0 ] ]";

// Fixture that starts the renderer on the null device, on which a scenery's sea is made, and a
// proc tree with the campaign state and start-up data. Cargar writes a scenery text, loads it into
// a new svcMapaNaval and keeps that in m_pMapa. Each call therefore begins with empty starting
// slots, and a reference returned by an earlier call is no longer valid.
class NavalSceneryTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_TRUE(StartRenderer());
        ASSERT_TRUE(SystemRegistryInit());
        m_pTree = CProcTree::Init();
        ASSERT_NE(m_pTree, nullptr);
        new CRecordingProc(nullptr, "logica");
        m_pTree->AddService<svcEstadoJuego>(&m_Estado);
        m_pTree->AddService<svcDatosArranque>(&m_Arranque);
        // One entry for each outcome of a load: a file the test supplies, a path that climbs out
        // of the data tree, a file with an unclosed bracket, one without a sea, and one whose sea
        // has a grid of size 0.
        m_dir.Write(kLista, R"([ .NAME "ABIERTO" .MAPA "mar/abierto.sb" ]
                               [ .NAME "FUERA" .MAPA "../fuera.sb" ]
                               [ .NAME "ROTO" .MAPA "mar/roto.sb" ]
                               [ .NAME "SIN_MAR" .MAPA "mar/sin_mar.sb" ]
                               [ .NAME "MAR_MALO" .MAPA "mar/mar_malo.sb" ])");
        m_dir.Write("mar/roto.sb", ".TOTAL_SIZE [ 1.0 ");
        m_dir.Write("mar/sin_mar.sb", ".WORK_SIZE [ 500.0 300.0 ]");
        m_dir.Write("mar/mar_malo.sb", ".OCEAN_PARAMS [ .GRID_SIZE 0 ]");
        // Its 7000 x 7000 work area and wind direction of 0.25 differ from what the tests ask for,
        // which shows which file was really loaded.
        m_dir.Write("Game/GameModes/NavalBattleMode/Sceneries/Tutorial/Tutorial.sb",
                    std::string(".WORK_SIZE [ 7000.0 7000.0 ] ") + kOceano);
    }
    void TearDown() override
    {
        // The map was given the tree, so it goes first; the renderer is stopped last.
        m_pMapa.reset();
        m_pTree->Shutdown();
        delete m_pTree;
        SystemRegistryShutdown();
        SBFileCacheClear();
        RendererTest::TearDown();
    }

    /// The scenery "ABIERTO" of that text, loaded; its result in bResult.
    svcMapaNaval& Cargar(const std::string& sTexto, bool* pResult = nullptr,
                         const char* pszNombre = "ABIERTO")
    {
        // The text always goes to the file of "ABIERTO"; with another name, the load reads what
        // SetUp wrote for that entry.
        m_dir.Write("mar/abierto.sb", sTexto);
        // Without this, a second call in the same test could be served the previous text from the
        // cache.
        SBFileCacheClear();
        m_pMapa = std::make_unique<svcMapaNaval>(m_pTree);
        const bool bResult = m_pMapa->Cargar(StrHandle(kLista), StrHandle(pszNombre));
        if (pResult != nullptr)
            *pResult = bResult;
        return *m_pMapa;
    }

    CProcTree* m_pTree = nullptr;
    CFakeEstadoJuego m_Estado;
    svcDatosArranque m_Arranque;
    std::unique_ptr<svcMapaNaval> m_pMapa;
};

TEST_F(NavalSceneryTest, TheListGivesTheSceneryByNameAndItsFaultsFailTheLoad)
{
    struct SCaso
    {
        const char* pszNombre;
        bool bResult;
        const char* pszLog;
    };
    for (const SCaso& caso :
         {SCaso{"ABIERTO", true, ""}, SCaso{"OTRO", false, "the list has no scenery \"OTRO\""},
          SCaso{"FUERA", false, "leaves the data tree"},
          SCaso{"ROTO", false, "\"mar/roto.sb\" could not be read"},
          SCaso{"MAR_MALO", false, "could not be made"}, SCaso{"SIN_MAR", true, ""}})
    {
        LogCapture log;
        // Starts as the opposite of what is expected, so a result that was never written fails the
        // check.
        bool bResult = !caso.bResult;
        svcMapaNaval& mapa = Cargar(".WORK_SIZE [ 900.0 800.0 ]", &bResult, caso.pszNombre);
        EXPECT_EQ(bResult, caso.bResult) << caso.pszNombre;
        EXPECT_EQ(mapa.IsLoaded(), caso.bResult) << caso.pszNombre;
        if (*caso.pszLog != '\0')
            EXPECT_TRUE(log.Contains(caso.pszLog)) << caso.pszNombre;
    }
    svcMapaNaval& mapa = Cargar(".WORK_SIZE [ 900.0 800.0 ]");
    // The path is the folder part of the entry's .MAPA value: "mar/abierto.sb" gives "mar/".
    EXPECT_STREQ(mapa.GetEscenarioCargado().Text(), "ABIERTO");
    EXPECT_STREQ(mapa.GetPath().Text(), "mar/");
    EXPECT_EQ(mapa.GetWorkSize().x, 900.0f);
    EXPECT_EQ(mapa.GetWorkSize().y, 800.0f);
}

TEST_F(NavalSceneryTest, TheTutorialSailsItsOwnSeaUnderItsOwnWindWithoutDrawing)
{
    // The flag is looked at during the load, so it has to be set before Cargar.
    m_Arranque.m_uFlagTutoriales = svcMapaNaval::kFlagTutorial;
    RandomSetSeed(4242);
    bool bResult = false;
    svcMapaNaval& mapa = Cargar(".WORK_SIZE [ 900.0 800.0 ]", &bResult);
    ASSERT_TRUE(bResult);
    // The 900 x 800 scenery that was asked for is passed over in favour of the tutorial's file.
    EXPECT_EQ(mapa.GetWorkSize().x, 7000.0f);
    ASSERT_NE(mapa.GetOceano(), nullptr);
    EXPECT_FLOAT_EQ(mapa.GetDirViento(), 0.25f);
    EXPECT_FLOAT_EQ(mapa.GetFuerzaViento(), svcMapaNaval::kFuerzaVientoTutorial);
    // An unchanged seed proves that the load drew no random number, so the wind was not drawn.
    EXPECT_EQ(RandomGetSeed(), 4242u);
}

TEST_F(NavalSceneryTest, OutsideTheTutorialTheWindIsDrawnDirectionFirst)
{
    RandomSetSeed(77);
    // Repeats the load's draws by hand from the same seed: the size of the angle, its sign, then
    // the strength from 6 upwards. Drawing in another order would give other values.
    float fDireccion = RandomFloat() * std::numbers::pi_v<float>;
    if (RandomRange(1, 2) == 1)
        fDireccion = -fDireccion;
    const float fFuerza = 6.0f + RandomFloat() * 6.0f;
    const uint32_t uDespues = RandomGetSeed();
    RandomSetSeed(77);
    bool bResult = false;
    svcMapaNaval& mapa = Cargar(kOceano, &bResult);
    ASSERT_TRUE(bResult);
    // The drawn direction wins over the .WIND_DIR of 0.25 in the sea's own parameters.
    EXPECT_FLOAT_EQ(mapa.GetDirViento(), fDireccion);
    EXPECT_FLOAT_EQ(mapa.GetFuerzaViento(), fFuerza);
    // Equal seeds afterwards mean that the load made these three draws and no more.
    EXPECT_EQ(RandomGetSeed(), uDespues);
    EXPECT_EQ(mapa.GetOceano()->GetParams().fWindSpeed, fFuerza);
}

TEST_F(NavalSceneryTest, WithoutASeaTheWindIsStillAndTheSeaIsFlat)
{
    svcMapaNaval& mapa = Cargar(".WORK_SIZE [ 900.0 800.0 ]");
    EXPECT_EQ(mapa.GetOceano(), nullptr);
    EXPECT_EQ(mapa.GetDirViento(), 0.0f);
    EXPECT_EQ(mapa.GetFuerzaViento(), 0.0f);
    EXPECT_EQ(mapa.AlturaMar({10.0f, 20.0f}), 0.0f);
    // The height of 55 must be overwritten with 0 and not merely left alone. Without a sea the 0.6
    // float offset is not added either.
    TVector3 punto{100.0f, 55.0f, 200.0f};
    mapa.AlturaMar3D(punto);
    EXPECT_EQ(punto.y, 0.0f);
    EXPECT_EQ(mapa.CrearEstela(2, 42, nullptr), nullptr);
}

TEST_F(NavalSceneryTest, AFloatingPointSitsOnTheWavesInWorldUnits)
{
    svcMapaNaval& mapa = Cargar(kOceano);
    ASSERT_NE(mapa.GetOceano(), nullptr);
    mapa.GetOceano()->Update(500.0f);
    for (const TVector2 p : {TVector2{1234.0f, 567.0f}, TVector2{5000.0f, 7000.0f}})
    {
        TVector3 punto{p.x, 0.0f, p.y};
        mapa.AlturaMar3D(punto);
        // The point is in world units, 100 to each unit of the sea: (1234, 567) is sampled at
        // (12.34, 5.67). AlturaMar3D adds 0.6 to the wave and scales back, so a wave of 0.5 would
        // give 110. AlturaMar takes and returns sea units, without the 0.6.
        const float fAltura = mapa.GetOceano()->GetHeight(p.x * 0.01f, p.y * 0.01f);
        EXPECT_FLOAT_EQ(punto.y, (fAltura + 0.6f) * 100.0f);
        EXPECT_FLOAT_EQ(mapa.AlturaMar({p.x * 0.01f, p.y * 0.01f}), fAltura);
    }
}

TEST_F(NavalSceneryTest, ALightWithoutAWholeDirectionShinesStraightDown)
{
    struct SCaso
    {
        const char* pszTexto;
        std::array<float, 3> direccion;
    };
    // Two components are not padded with a zero: the whole direction is dropped for the default.
    // Three are kept as written, without being normalised.
    for (const SCaso& caso :
         {SCaso{"", {0.0f, -1.0f, 0.0f}}, SCaso{".LIGHT_DIR [ 0.5 -0.5 ]", {0.0f, -1.0f, 0.0f}},
          SCaso{".LIGHT_DIR [ 0.5 -0.5 0.25 ]", {0.5f, -0.5f, 0.25f}}})
        EXPECT_EQ(Cargar(caso.pszTexto).GetLuzDireccion(), caso.direccion) << caso.pszTexto;
}

TEST_F(NavalSceneryTest, TheWorkAreaIsInclusiveOnEveryEdge)
{
    // The area runs from the origin to .WORK_SIZE; points on the limits are inside, and 0.01
    // beyond any of them is outside.
    svcMapaNaval& mapa = Cargar(".WORK_SIZE [ 900.0 800.0 ]");
    struct SCaso
    {
        TVector2 punto;
        bool bDentro;
    };
    for (const SCaso& caso :
         {SCaso{{0.0f, 0.0f}, true}, SCaso{{900.0f, 800.0f}, true}, SCaso{{0.0f, 800.0f}, true},
          SCaso{{450.0f, 400.0f}, true}, SCaso{{-0.01f, 400.0f}, false}, SCaso{{900.01f, 400.0f}, false},
          SCaso{{450.0f, -0.01f}, false}, SCaso{{450.0f, 800.01f}, false}})
        EXPECT_EQ(mapa.DentroDelMapa(caso.punto), caso.bDentro) << caso.punto.x << " " << caso.punto.y;
}

TEST_F(NavalSceneryTest, ShipsFanOutFromTheirSlotAndFillItBeforeTheNext)
{
    // Side 1's first slot takes three frigates alternately either side of its first place; the next frigate
    // starts the slot after it, which lines ships up backwards. The running index is the side's, not the
    // slot's: the ship of the line goes to the forward slot two places on. Side 0 has no slot for corvettes.
    svcMapaNaval& mapa = Cargar(R"(.TOTAL_SIZE [ 10000.0 20000.0 ] .INITIAL_POS_SHIPS [
        .ATACANTE [
            [ .POS [ 100.0 200.0 ] .ANGLE 90 .FRAGATAS TRUE .MAX 3 ]
            [ .POS [ 0.0 0.0 ] .SPACING [ 0.0 1000.0 ] .GROW 2 .ANGLE 180 .FRAGATAS TRUE .MAX 5 ]
            [ .POS [ -100.0 0.0 ] .SPACING [ 500.0 0.0 ] .GROW 1 .NAVIOS TRUE .MAX 2 ]
        ]
        .DEFENSOR [ [ .POS [ 0.0 0.0 ] .NAVIOS TRUE .FRAGATAS TRUE .MAX 9 ] ] ])");
    struct SCaso
    {
        uint32_t uBando;
        uint32_t uClase;
        TVector2 pos;
        float fGrados;
    };
    // Slots are placed from the centre of .TOTAL_SIZE, here (5000, 10000), so .POS (100, 200)
    // gives (5100, 10200). With no .SPACING the next two stand 3000 to either side, at 8100 and
    // 2100. The ship of the line starts from 4900 and, with the side's index at 2, moves 2 x 500
    // to 5900.
    for (const SCaso& caso :
         {SCaso{1, 1, {5100.0f, 10200.0f}, 90.0f}, SCaso{1, 1, {8100.0f, 10200.0f}, 90.0f},
          SCaso{1, 1, {2100.0f, 10200.0f}, 90.0f}, SCaso{1, 1, {5000.0f, 10000.0f}, 180.0f},
          SCaso{1, 1, {5000.0f, 9000.0f}, 180.0f}, SCaso{1, 0, {5900.0f, 10000.0f}, 0.0f},
          SCaso{0, 2, {-1.0f, -2.0f}, -3.0f}})
    {
        // Values no slot would give: the corvette finds no slot, so position and angle must come
        // back untouched.
        TVector2 pos{-1.0f, -2.0f};
        float fAngulo = -3.0f * std::numbers::pi_v<float> / 180.0f;
        mapa.GetPosicionInicial(caso.uBando, caso.uClase, pos, fAngulo);
        EXPECT_FLOAT_EQ(pos.x, caso.pos.x) << caso.uBando << " " << caso.uClase;
        EXPECT_FLOAT_EQ(pos.y, caso.pos.y) << caso.uBando << " " << caso.uClase;
        EXPECT_FLOAT_EQ(fAngulo, caso.fGrados * std::numbers::pi_v<float> / 180.0f);
    }
    EXPECT_EQ(mapa.GetPosiciones(1)[0].m_uOccupied, 3u);
    EXPECT_EQ(mapa.GetPosiciones(1)[1].m_uOccupied, 2u);
}

TEST_F(NavalSceneryTest, TheSpreadsMoveEachShipWithinTheirRange)
{
    // The slot sits at the centre, (1000, 1000), and its zero spacing stacks all the ships there,
    // so any distance from it is the random spread alone. The .MAX of 40 just holds the ships
    // asked for.
    svcMapaNaval& mapa =
        Cargar(R"(.TOTAL_SIZE [ 2000.0 2000.0 ] .INITIAL_POS_SHIPS [ .RUIDO_POS 50.0 .RUIDO_ANG 10
        .DEFENSOR [ [ .SPACING [ 0.0 0.0 ] .FRAGATAS TRUE .MAX 40 ] ] ])");
    EXPECT_FLOAT_EQ(mapa.GetRandIniAngle(), 10.0f * std::numbers::pi_v<float> / 180.0f);
    RandomSetSeed(9);
    // The two limits start the wrong way round, beyond any possible angle, so the first ship
    // replaces both.
    float fMenor = 1.0f;
    float fMayor = -1.0f;
    for (int i = 0; i < 40; ++i)
    {
        TVector2 pos{};
        float fAngulo = 0.0f;
        mapa.GetPosicionInicial(0, 1, pos, fAngulo);
        EXPECT_LE(std::fabs(pos.x - 1000.0f), 50.0f);
        EXPECT_LE(std::fabs(pos.y - 1000.0f), 50.0f);
        // .RUIDO_ANG is in degrees and becomes radians: 10 degrees is 0.174533, and the limit is
        // rounded up a little from that.
        EXPECT_LE(std::fabs(fAngulo), 0.17454f);
        fMenor = std::min(fMenor, fAngulo);
        fMayor = std::max(fMayor, fAngulo);
    }
    // Both sides of the heading are reached.
    EXPECT_LT(fMenor, -0.05f);
    EXPECT_GT(fMayor, 0.05f);
}
} // namespace
