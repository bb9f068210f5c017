// The campaign engine's map scene over the scene manager: province shapes with their triangles, box and
// picking volume; figures whose volumes follow where each stands; moves, colours and the fog's viewers; a
// released object takes its volumes with it.
#include "../graphics/campaign/MapKindsFixture.h"
#include "campaign/world/provinces/MallaProvincia.h"
#include "campaign_screens/engine/CampaignEngine.h"
#include "core/math/PickList.h"
#include "graphics/campaign/GrxBarChart.h"
#include "graphics/campaign/GrxFogOfWar.h"
#include "graphics/campaign/GrxMapFigure.h"
#include "graphics/campaign/GrxProvinceShape.h"
#include "graphics/campaign/GrxTradeRoutes.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/Safeguards.h"

namespace
{
// Two provinces of cells of 10 units: ALFA the west square of four cells, BETA the two east columns.
constexpr const char* kMapa = "CELL 10\n"
                              "LEGEND\n"
                              "a ALFA\n"
                              "b BETA\n"
                              "MAP\n"
                              "aAbb\n"
                              "aabB\n";
// The same name is used to write the model and to load it, so both have to change together.
constexpr const char* kEdificio = "Mapa/Edificio.V3D";

// Gives each test an engine with a two-province map and one building model on disk. Objects made
// through Crear are remembered and released at the end, so a test need not clean up after itself.
class CampaignEngineMapaTest : public MapKindsTest
{
protected:
    // The map and model files are written before the registries open, so the tests can load from
    // the first line.
    void SetUp() override
    {
        MapKindsTest::SetUp();
        ASSERT_TRUE(WriteMap(kMapa, {Province("ALFA", "alfa"), Province("BETA", "beta")}));
        WriteMapModel(kEdificio, {Tejado()}, 4.0f);
        ASSERT_TRUE(m_Engine.InitObjectRegistries(16));
    }
    // Objects go first, while the registries that hold them and their volumes still exist, and the
    // base fixture goes last. A test may already have released some of these numbers, so releasing
    // an unknown one has to be harmless.
    void TearDown() override
    {
        for (uint32_t uObjeto : m_Objetos)
            m_Engine.LiberarObjetoMapa(uObjeto);
        m_Engine.ReleaseObjectRegistries();
        MapKindsTest::TearDown();
    }

    /// A building's mesh: a level square 20 units wide at height 1, around the model's origin.
    static SV3dGeometry Tejado()
    {
        // Starts from the fixture's ready mesh and overwrites its vertices, box and sphere. Its
        // triangles are kept, so the four new corners must follow the order which those indices
        // expect.
        SV3dGeometry node = MapMesh("Casa", "", 0.0f, 0.0f, 0.0f, 4.0f);
        // Each row is a position and a texture coordinate, five floats, and is copied as raw
        // bytes. The rows take 4 x 20 = 80 bytes, which the vertex buffer must already have room
        // for.
        const float aVertices[4][5] = {
            {-10.0f, 1.0f, -10.0f, 0.0f, 0.0f},
            {10.0f, 1.0f, -10.0f, 1.0f, 0.0f},
            {-10.0f, 1.0f, 10.0f, 0.0f, 1.0f},
            {10.0f, 1.0f, 10.0f, 1.0f, 1.0f},
        };
        std::memcpy(node.mesh.vertices.vBytes.data(), aVertices, sizeof(aVertices));
        // Lowest corner, then highest corner. The box has to agree with the vertices.
        const float aBox[6] = {-10.0f, 0.0f, -10.0f, 10.0f, 4.0f, 10.0f};
        std::memcpy(node.aBox, aBox, sizeof(aBox));
        // The box's farthest corner, (10, 4, 10), lies about 14.7 from the origin, so a radius of
        // 15 takes it in.
        node.aSphere[3] = 15.0f;
        return node;
    }

    // A refused kind gives 0, which is handed back but not remembered, so TearDown is left with
    // real objects.
    uint32_t Crear(uint32_t uTipo)
    {
        const uint32_t uObjeto = m_Engine.CrearObjetoMapa(uTipo);
        if (uObjeto != 0)
            m_Objetos.push_back(uObjeto);
        return uObjeto;
    }
    uint32_t Provincia(const char* pszNombre)
    {
        // 22 is the kind that loads a province by its shape's name. A failed load is reported with
        // EXPECT because ASSERT cannot be used in a function that returns a value.
        const uint32_t uObjeto = Crear(22);
        EXPECT_TRUE(m_Engine.CargarObjetoMapa(uObjeto, StrHandle(pszNombre), StrHandle(kShapes),
                                              StrHandle(kSecond), 0));
        return uObjeto;
    }
    /// The user values of the volume nearest under a ray straight down at (x, z); {0, 0} for none.
    std::pair<uint32_t, uint32_t> PickAbajo(float x, float z)
    {
        // The engine hands out its picker as const, while PickRay is not a const call.
        CRayPicker& picker = const_cast<CRayPicker&>(m_Engine.GetRayPicker());
        // The ray starts at height 100 and points down, so it meets what stands below that height
        // at (x, z).
        if (!picker.PickRay(CRay({x, 100.0f, z}, {0.0f, -1.0f, 0.0f}), CRayPicker::kStopNever))
            return {0, 0};
        // Where several volumes lie under the ray, the one nearest to its start answers.
        const SPickHit* pHit = picker.GetNearestHit();
        return {pHit->m_pRecord->m_auUser[0], pHit->m_pRecord->m_auUser[1]};
    }

    CCampaignEngine m_Engine;
    std::vector<uint32_t> m_Objetos;
};

TEST_F(CampaignEngineMapaTest, MakesOnlyTheMapKindsAndNumbersThemFromOne)
{
    // Kinds 2 and 28 are refused with 0, while 0 and 25 in the lines below are accepted.
    EXPECT_EQ(Crear(2), 0u) << "a sprite is no map object";
    EXPECT_EQ(Crear(28), 0u);
    const uint32_t uPrimero = Crear(0);
    EXPECT_NE(uPrimero, 0u);
    // Numbers are given out one after another, and the lines below find the building as uPrimero +
    // 1.
    EXPECT_EQ(Crear(25), uPrimero + 1);
    ASSERT_NE(m_Engine.GetObjetoMapa(uPrimero + 1), nullptr);
    EXPECT_EQ(m_Engine.GetObjetoMapa(uPrimero + 1)->GetType(), game::kGrxMapBuilding);
    EXPECT_EQ(m_Engine.GetObjetoMapa(0), nullptr);
    // Object 0 and unknown objects answer as absent.
    EXPECT_FALSE(m_Engine.CargarObjetoMapa(0, StrHandle(kEdificio), StrHandle(), StrHandle(), 0));
    EXPECT_FALSE(m_Engine.CargarObjetoMapa(999, StrHandle(kEdificio), StrHandle(), StrHandle(), 0));
    // Setting a place on an unknown object is dropped, and asking for it afterwards gives zero and
    // not the 1 just passed in.
    m_Engine.SetPosicionObjeto(999, {1.0f, 2.0f, 3.0f});
    EXPECT_FLOAT_EQ(m_Engine.GetPosicionObjeto(999).x, 0.0f);
}

TEST_F(CampaignEngineMapaTest, AProvinceGivesItsTrianglesBoxAndAPickableVolumeOfItsOwnShape)
{
    // In the map text ALFA fills the first two columns, x from 0 to 20 with cells of 10, and BETA
    // the next two, x from 20 to 40.
    const uint32_t uAlfa = Provincia("alfa");
    const uint32_t uBeta = Provincia("beta");
    game::CGrxModelObject* pAlfa = m_Engine.GetObjetoMapa(uAlfa);
    ASSERT_NE(pAlfa, nullptr);
    EXPECT_TRUE(pAlfa->IsVisible());
    // The object itself is created and stays registered; it is the load that fails, because no
    // shape is called gamma.
    EXPECT_FALSE(m_Engine.CargarObjetoMapa(Crear(22), StrHandle("gamma"), StrHandle(kShapes), StrHandle(kSecond), 0))
        << "no such shape";

    SMallaProvincia malla;
    ASSERT_TRUE(m_Engine.GetMallaProvincia(uAlfa, malla));
    EXPECT_EQ(malla.sNombre, "alfa");
    // Three indices make a triangle, and a square needs at least two of them, hence 6. The exact
    // number is left open, since it depends on how the shape is cut.
    EXPECT_EQ(malla.vIndices.size() % 3, 0u);
    EXPECT_GE(malla.vIndices.size(), 6u);
    EXPECT_FLOAT_EQ(malla.vOrigen.x, 0.0f);
    EXPECT_FLOAT_EQ(malla.vOrigen.y, 0.0f);
    // Two cells of 10 units each way.
    EXPECT_FLOAT_EQ(malla.vTamano.x, 20.0f);
    EXPECT_FLOAT_EQ(malla.vTamano.y, 20.0f);
    SMallaProvincia beta;
    ASSERT_TRUE(m_Engine.GetMallaProvincia(uBeta, beta));
    // BETA starts where ALFA ends, so the origin is the province's own place on the map and not
    // zero for each shape.
    EXPECT_FLOAT_EQ(beta.vOrigen.x, 20.0f);
    const uint32_t uEdificio = Crear(25);
    EXPECT_FALSE(m_Engine.GetMallaProvincia(uEdificio, malla)) << "only a province has one";

    // Volumes are numbered from 1 on their own, apart from the objects. The other two arguments
    // are the user values that a pick gives back, here 0 and the province's number.
    EXPECT_EQ(m_Engine.RegistrarVolumen(uAlfa, 0, 501), 1u);
    const uint32_t uVolBeta = m_Engine.RegistrarVolumen(uBeta, 0, 502);
    // x = 5 falls in the first column, ALFA, and x = 35 in the fourth, BETA. The answers differ,
    // so each volume has the shape of its own province.
    EXPECT_EQ(PickAbajo(5.0f, 15.0f), std::make_pair(0u, 501u));
    EXPECT_EQ(PickAbajo(35.0f, 5.0f), std::make_pair(0u, 502u));
    // A volume that is switched off stays registered but lets the ray through. Nothing else lies
    // under x = 35, so the pick comes back empty.
    m_Engine.SetVolumenSeleccionable(uVolBeta, false);
    EXPECT_EQ(PickAbajo(35.0f, 5.0f), std::make_pair(0u, 0u));
    m_Engine.SetVolumenSeleccionable(uVolBeta, true);

    // Releasing the object gives its volume back.
    m_Engine.LiberarObjetoMapa(uBeta);
    EXPECT_EQ(m_Engine.GetVolumen(uVolBeta), nullptr);
    EXPECT_EQ(m_Engine.GetObjetoMapa(uBeta), nullptr);
    // ALFA's node is the one left: the picker has let go of the released province and not just
    // stopped answering for it.
    EXPECT_EQ(m_Engine.GetRayPicker().GetNodeCount(), 1u);
    EXPECT_EQ(PickAbajo(35.0f, 5.0f), std::make_pair(0u, 0u));
}

TEST_F(CampaignEngineMapaTest, FiguresOfOneModelArePickedWhereEachStands)
{
    const uint32_t uA = Crear(25);
    const uint32_t uB = Crear(25);
    // Both figures load the same model file, so a volume tied to the model and not to the object
    // would put them in one place.
    ASSERT_TRUE(m_Engine.CargarObjetoMapa(uA, StrHandle(kEdificio), StrHandle(), StrHandle(), 2));
    ASSERT_TRUE(m_Engine.CargarObjetoMapa(uB, StrHandle(kEdificio), StrHandle(), StrHandle(), 2));
    m_Engine.SetPosicionObjeto(uA, {100.0f, 0.0f, 50.0f});
    m_Engine.SetPosicionObjeto(uB, {-60.0f, 0.0f, 10.0f});
    EXPECT_FLOAT_EQ(m_Engine.GetPosicionObjeto(uA).x, 100.0f);
    // The user values differ between the two figures, so a pick tells which of them was hit.
    m_Engine.RegistrarVolumen(uA, 8, 7);
    m_Engine.RegistrarVolumen(uB, 4, 9);
    // The roof is 20 units wide, so uA covers x from 90 to 110 and z from 40 to 60, and uB covers
    // x from -70 to -50 and z from 0 to 20. The point (0, 0) lies under neither.
    EXPECT_EQ(PickAbajo(100.0f, 50.0f), std::make_pair(8u, 7u));
    EXPECT_EQ(PickAbajo(-60.0f, 10.0f), std::make_pair(4u, 9u));
    EXPECT_EQ(PickAbajo(0.0f, 0.0f), std::make_pair(0u, 0u)) << "the shared model's own place picks nothing";
    // The volume registered before the move follows the figure without being registered again: the
    // new place answers and the old one is empty.
    m_Engine.SetPosicionObjeto(uA, {300.0f, 0.0f, 300.0f});
    EXPECT_EQ(PickAbajo(300.0f, 300.0f), std::make_pair(8u, 7u));
    EXPECT_EQ(PickAbajo(100.0f, 50.0f), std::make_pair(0u, 0u));
}

TEST_F(CampaignEngineMapaTest, AFigureGlidesForTheTimeAskedOrStandsAtOnceAndWearsItsOwnersColour)
{
    const uint32_t uFigura = Crear(24);
    ASSERT_TRUE(m_Engine.CargarObjetoMapa(uFigura, StrHandle(kEdificio), StrHandle(), StrHandle(), 0));
    auto* pFigura = dynamic_cast<game::CGrxMapFigure*>(m_Engine.GetObjetoMapa(uFigura));
    ASSERT_NE(pFigura, nullptr);
    // While the figure is still gliding its position already reads as the destination, 50. Code
    // that needs to know whether it has arrived must ask IsGliding.
    m_Engine.MoverObjeto(uFigura, {50.0f, 0.0f, 20.0f}, 2.0f);
    EXPECT_TRUE(pFigura->IsGliding());
    EXPECT_FLOAT_EQ(m_Engine.GetDuracionMovimientoObjeto(uFigura), 2.0f);
    EXPECT_FLOAT_EQ(pFigura->GetPosition().x, 50.0f);
    // A time of 0 ends the glide under way and puts the figure at its new place at once, marked as
    // teleported.
    m_Engine.MoverObjeto(uFigura, {70.0f, 0.0f, 20.0f}, 0.0f);
    EXPECT_FALSE(pFigura->IsGliding());
    EXPECT_FLOAT_EQ(m_Engine.GetDuracionMovimientoObjeto(uFigura), 0.0f);
    EXPECT_TRUE(pFigura->IsPositionTeleported());

    // The colour is packed with full alpha on top, then red, green and blue. 1.0 becomes FF, and
    // 0.5, which is 127.5 of 255, becomes 80.
    m_Engine.SetColorObjeto(uFigura, 1.0f, 0.5f, 0.0f, 1);
    EXPECT_EQ(pFigura->GetOwnerColour(), 0xFFFF8000u);
    m_Engine.SetResaltadoObjeto(uFigura, true);
    EXPECT_TRUE(pFigura->IsHighlighted());
    // With a fade time of 0 the figure is hidden by the time the call returns.
    m_Engine.SetVisibleObjeto(uFigura, false, 0.0f);
    EXPECT_FALSE(pFigura->IsVisible());
    // A fade in starts transparent and shows the figure at once.
    m_Engine.SetVisibleObjeto(uFigura, true, 0.5f);
    EXPECT_TRUE(pFigura->IsVisible());
}

TEST_F(CampaignEngineMapaTest, ProvincesJoinTheFogAndHidingOneTellsIt)
{
    const uint32_t uNiebla = Crear(26);
    ASSERT_TRUE(m_Engine.CargarObjetoMapa(uNiebla, StrHandle(game::kFogDefinitionFile), StrHandle(), StrHandle(), 0));
    const uint32_t uAlfa = Provincia("alfa");
    // The province is attached by object number and becomes a viewer of the fog. The building
    // attached next must not, so the list holds one entry and not two.
    m_Engine.AdjuntarANiebla(uNiebla, uAlfa);
    m_Engine.AdjuntarANiebla(uNiebla, Crear(25)); // not a province: ignored
    auto* pNiebla = dynamic_cast<game::CGrxFogOfWar*>(m_Engine.GetObjetoMapa(uNiebla));
    ASSERT_NE(pNiebla, nullptr);
    ASSERT_EQ(pNiebla->GetViewers().size(), 1u);
    // The province is hidden through the engine alone; the test never speaks to the fog, which
    // must learn of it by itself.
    m_Engine.SetVisibleObjeto(uAlfa, false, 0.0f);
    EXPECT_TRUE(pNiebla->GetViewers()[0]->IsViewerHidden());

    // A shape released before its fog stays for the fog to read until the fog goes (ASan would see a read
    // of a freed shape otherwise).
    m_Engine.LiberarObjetoMapa(uAlfa);
    // The number stops answering at once, even though the shape behind it is kept alive for the
    // fog.
    EXPECT_EQ(m_Engine.GetObjetoMapa(uAlfa), nullptr);
    // Draws a frame while the fog still holds the released shape. The second frame, after the fog
    // has gone as well, checks that nothing goes on using either of them.
    Frame();
    m_Engine.LiberarObjetoMapa(uNiebla);
    Frame();
}

TEST_F(CampaignEngineMapaTest, AComparisonChartLoadsItsVariantsAndTakesItsBarsSettings)
{
    // Variants 1 and 2 of the base model; the nine colour textures.
    for (uint32_t n = 1; n <= 2; ++n)
    {
        // Variant n is the base with bars 1 to n, so Barra1 has one bar and Barra2 has two. Each
        // bar is placed at its own x.
        std::vector<SV3dChunk> barras = {MapMesh("Base")};
        for (uint32_t k = 1; k <= n; ++k)
            barras.emplace_back(MapMesh("BarraEstado" + std::to_string(k), "", static_cast<float>(k), 0.0f, 0.0f, 2.0f));
        WriteMapModel("Barras\\Barra" + std::to_string(n) + ".V3D", barras);
    }
    StrHandle texturas[9];
    for (uint32_t i = 0; i < 9; ++i)
    {
        const std::string sTextura = "Barras/Color" + std::to_string(i + 1) + ".tga";
        // A different colour for each file keeps the nine textures apart.
        WriteTexture(sTextura, 0xFF000000u + i);
        texturas[i] = StrHandle(sTextura.c_str());
    }
    const uint32_t uSinModelo = Crear(27);
    ASSERT_NE(uSinModelo, 0u);
    EXPECT_FALSE(m_Engine.CargarBarras(uSinModelo, StrHandle("Nada\\Barra.V3D"), texturas, 9)) << "no variant";
    EXPECT_FALSE(m_Engine.CargarBarras(Crear(0), StrHandle("Barras\\Barra.V3D"), texturas, 9)) << "not a chart";

    const uint32_t uBarras = Crear(27);
    // The name passed has no number. The loader finds Barra1 and Barra2 from it, which is why a
    // file called Barra.V3D is never written.
    ASSERT_TRUE(m_Engine.CargarBarras(uBarras, StrHandle("Barras\\Barra.V3D"), texturas, 9));
    auto* pGrx = dynamic_cast<game::CGrxBarChart*>(m_Engine.GetObjetoMapa(uBarras));
    ASSERT_NE(pGrx, nullptr);
    ASSERT_EQ(pGrx->GetBars().size(), 2u);
    // Index 8 is the last of the nine, so the whole list was loaded.
    EXPECT_NE(pGrx->GetColourTexture(8), 0u);
    m_Engine.SetNumBarras(uBarras, 2);
    // The variant is an index from 0, so two bars are variant 1.
    EXPECT_EQ(pGrx->GetCurrentVariant(), 1);
    // Numbers without a variant: none, one more than were loaded, and the largest value, which
    // would be -1 if it were read as signed.
    for (const uint32_t uNum : {0u, 3u, 0xFFFFFFFFu})
    {
        m_Engine.SetNumBarras(uBarras, uNum);
        EXPECT_EQ(pGrx->GetCurrentVariant(), 1) << uNum << " bars leave the number as it was";
    }
    // The value is capped: 450 is stored as 300.
    m_Engine.SetValorBarra(uBarras, 1, 450.0f);
    EXPECT_FLOAT_EQ(pGrx->GetBars()[1].value, 300.0f);
    m_Engine.SetTextoBarra(uBarras, 0, "12");
    EXPECT_EQ(pGrx->LabelText(0), u"12");
    m_Engine.SetTextoBarra(uBarras, 0, nullptr);
    // Bar 0 was never given a value in this test, so 100 is what it starts with.
    EXPECT_EQ(pGrx->LabelText(0), u"100%") << "no text: the value";
    // A bar the chart lacks, and a chart that is not one, change nothing.
    m_Engine.SetValorBarra(uBarras, 7, 10.0f);
    // Neither this call nor the one before has anything to act on: the chart has two bars, and 999
    // is no object. They have to return without touching memory that is not theirs.
    m_Engine.SetValorBarra(999, 0, 10.0f);
    m_Engine.SetColorBarra(uBarras, 0, 4);
    m_Engine.RefrescarBarras();
}

TEST_F(CampaignEngineMapaTest, TheTradeRoutesAreOneDrawingWhoseSegmentsArePaintedAndPickedByTheirEnds)
{
    // A segment is named after its two ends with a hyphen between them. The picking model holds
    // one of the two on purpose, to make the other fall back to its drawn mesh.
    WriteMapModel("Rutas/Rutas.V3D", {MapMesh("PARIS-VIENA"), MapMesh("LONDRES-BREST")});
    WriteMapModel("Rutas/RutasVol.V3D", {MapMesh("PARIS-VIENA")});
    StrHandle texturas[9];
    for (uint32_t i = 0; i < 9; ++i)
    {
        const std::string sTextura = "Rutas/Estado" + std::to_string(i) + ".tga";
        WriteTexture(sTextura, 0xFF000000u + i);
        texturas[i] = StrHandle(sTextura.c_str());
    }
    const uint32_t uRutas = Crear(29);
    ASSERT_NE(uRutas, 0u);
    // The routes take a number from the same call as the other objects but are no model object, so
    // they are reached through GetRutasMapa.
    EXPECT_EQ(m_Engine.GetObjetoMapa(uRutas), nullptr) << "no model object";
    game::CGrxTradeRoutes* pGrx = m_Engine.GetRutasMapa(uRutas);
    ASSERT_NE(pGrx, nullptr);
    // The drawing starts hidden, which gives the SetVisibleObjeto call near the end something to
    // change.
    EXPECT_FALSE(pGrx->IsVisible());
    // A failed load leaves the object usable: the next call loads the right files into the same
    // one.
    EXPECT_FALSE(m_Engine.CargarRutas(uRutas, StrHandle("Rutas/NoHay.V3D"), StrHandle(), texturas, 9));
    ASSERT_TRUE(m_Engine.CargarRutas(uRutas, StrHandle("Rutas/Rutas.V3D"), StrHandle("Rutas/RutasVol.V3D"),
                                     texturas, 9));

    // A segment is found in either order; its volume carries the kind and both ends' indexes.
    const uint32_t uParis = m_Engine.RegistrarTramoRuta(uRutas, StrHandle("VIENA"), StrHandle("PARIS"), 9, 3, 4);
    ASSERT_NE(uParis, 0u);
    const PickRecord* pRegistro = m_Engine.GetVolumen(uParis);
    ASSERT_NE(pRegistro, nullptr);
    EXPECT_EQ(pRegistro->m_auUser[0], 9u);
    EXPECT_EQ(pRegistro->m_auUser[1], 3u);
    EXPECT_EQ(pRegistro->m_auUser[2], 4u);
    EXPECT_NE(m_Engine.RegistrarTramoRuta(uRutas, StrHandle("LONDRES"), StrHandle("BREST"), 9, 5, 6), 0u)
        << "without a pick segment the drawn one is picked";
    // Both towns exist, but no segment joins them, so 0 comes back and no volume is made. The next
    // line gets the same answer from an object that is not a route drawing.
    EXPECT_EQ(m_Engine.RegistrarTramoRuta(uRutas, StrHandle("PARIS"), StrHandle("BREST"), 9, 3, 6), 0u);
    EXPECT_EQ(m_Engine.RegistrarTramoRuta(Crear(0), StrHandle("PARIS"), StrHandle("VIENA"), 9, 3, 4), 0u);
    m_Engine.SetVolumenSeleccionable(uParis, false);
    // Read through the pointer taken earlier: switching a volume off changes its record in place
    // and does not remove it.
    EXPECT_EQ(pRegistro->m_bEnabled, 0u);

    // State and visibility are set for one segment. It stays hidden by its own flag even after the
    // whole drawing is shown below.
    m_Engine.SetEstadoTramoRuta(uRutas, StrHandle("PARIS"), StrHandle("VIENA"), 5, false);
    const game::CGrxTradeRoutes::SRoute* pTramo = pGrx->FindRoute("PARIS", "VIENA");
    ASSERT_NE(pTramo, nullptr);
    EXPECT_EQ(pTramo->uState, 5u);
    EXPECT_FALSE(pTramo->bShown);
    m_Engine.SetVisibleObjeto(uRutas, true, 0.0f);
    EXPECT_TRUE(pGrx->IsVisible());

    // Releasing the drawing takes its volumes.
    m_Engine.LiberarObjetoMapa(uRutas);
    EXPECT_EQ(m_Engine.GetRutasMapa(uRutas), nullptr);
    // Asked again by number, because the record behind pRegistro goes with the drawing and must
    // not be read after the release.
    EXPECT_EQ(m_Engine.GetVolumen(uParis), nullptr);
}
} // namespace
