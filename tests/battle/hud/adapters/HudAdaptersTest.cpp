// The battle HUD's seams over real battalions, the group manager and the scenario's map data: what the
// screen reads of a troop, the deployment's display switch, placement and overlap, the selection and group
// queries, the deployment zones and the navigation map's clamp, the objectives, areas, countdown and nation
// keys; and nothing attached without a battle.
#include "battle/hud/adapters/HudAdapters.h"
#include "battle/hud/adapters/HudBattlefieldAdapter.h"
#include "battle/hud/adapters/HudGroupsAdapter.h"
#include "battle/hud/adapters/HudTroopsAdapter.h"

#include "../../troops/TroopFixture.h"
#include "battle/ai/groups/GestorGruposBatalla.h"
#include "battle/map/BattleMapData.h"
#include "battle/mode/referee/CondicionesVictoria.h"
#include "battle/movement/engines/CMotorGrupo.h"
#include "core/math/Ray.h"
#include "support/FakeGroupPlacementServices.h"

#include <cstring>
#include <memory>
#include <vector>

namespace hud_adapters_test
{
// Checks the HUD's adapters against real troop data, a real group manager and real map data. The
// fixture wires the manager over the troop list and builds one adapter each for troops, groups and
// the battlefield, the last reading troops through the first. Tests then either change the data
// below and read it through an adapter, or act through an adapter and look at the data. Troop id 0
// stands for no troop throughout.
constexpr uint32_t kSel = ISelectionGroups::kGrupoSeleccion;

class HudAdaptersTest : public TroopFixture
{
protected:
    void SetUp() override
    {
        TroopFixture::SetUp();
        CGestorGruposBatalla::SServicios servicios;
        servicios.m_pTropas = m_pTropas.get();
        servicios.m_pUnidades = &m_Unidades;
        servicios.m_pNavMap = &m_Map;
        servicios.m_pModelo = &m_Modelo;
        servicios.m_pColocacion = &m_Colocacion;
        m_pGestor = std::make_unique<CGestorGruposBatalla>(nullptr, servicios);
        ASSERT_TRUE(m_pGestor->Init(1));
        // A callback that does nothing takes the place of the voices, so orders and selections in
        // these tests need no sound.
        m_pGestor->SetVoicePlayer([](const StrHandle&, CTropaBase&) {});
        m_pTropasHud = std::make_unique<CHudTroopsAdapter>(*m_pTropas, &m_Estado);
        m_pGrupos = std::make_unique<CHudGroupsAdapter>(*m_pGestor, m_pTropas.get(), &m_Map, &m_Modelo);
        // Built without any of its services. Tests fill its zones and objectives by hand instead
        // of loading a scenario.
        m_pMapa = std::make_unique<game::CBattleMapData>(nullptr, nullptr, nullptr);
        CHudBattlefieldAdapter::SServicios campo;
        campo.pMapa = m_pMapa.get();
        campo.pNavMap = &m_Map;
        campo.pSuelo = &m_Ground;
        // The battlefield adapter keeps a pointer to the troops adapter, so that one has to be
        // built first.
        campo.pTropas = m_pTropasHud.get();
        m_pCampo = std::make_unique<CHudBattlefieldAdapter>(campo);
    }
    // The adapters go before the manager they refer to. The group engine's deferred state belongs
    // to the class, not to an object, so it is cleared by hand once the manager is gone.
    void TearDown() override
    {
        m_pCampo.reset();
        m_pGrupos.reset();
        m_pGestor.reset();
        CMotorGrupo::ResetDeferred();
        TroopFixture::TearDown();
    }

    /// An infantry battalion with its troop AI at the point, heading north, of the player.
    uint32_t Batallon(float x, float z, uint32_t jugador = 1)
    {
        const uint32_t id = MakeTropa(1, kInfanteria, 2400, {}, jugador);
        Place(id, x, z, 0.0f);
        return id;
    }

    CFakeGroupPlacementServices m_Colocacion;
    std::unique_ptr<CGestorGruposBatalla> m_pGestor;
    std::unique_ptr<CHudTroopsAdapter> m_pTropasHud;
    std::unique_ptr<CHudGroupsAdapter> m_pGrupos;
    std::unique_ptr<game::CBattleMapData> m_pMapa;
    std::unique_ptr<CHudBattlefieldAdapter> m_pCampo;
};

TEST_F(HudAdaptersTest, TroopViewReadsTheBattalionAndItsPlayer)
{
    const uint32_t a = Batallon(5000.0f, 6000.0f, 1);
    const uint32_t b = Batallon(9000.0f, 6000.0f, 2);
    // The walk follows the order of creation and ends with 0.
    EXPECT_EQ(m_pTropasHud->GetFirstTropaId(), a);
    EXPECT_EQ(m_pTropasHud->GetNextTropaId(a), b);
    EXPECT_EQ(m_pTropasHud->GetNextTropaId(b), 0u);

    STroopView view;
    ASSERT_TRUE(m_pTropasHud->GetTropa(a, view));
    const game::svcDatosTropa& datos = Datos(a);
    EXPECT_EQ(view.uIDTropa, a);
    EXPECT_EQ(view.uClase, datos.m_ClaseTropa);
    EXPECT_EQ(view.uBando, datos.m_TipoBando);
    EXPECT_EQ(view.uUnidades, static_cast<uint32_t>(datos.m_UnidadesVivas));
    // Without this the comparison above would also pass with both counts at zero.
    EXPECT_GT(view.uUnidades, 0u);
    EXPECT_FLOAT_EQ(view.pos[0], datos.m_Pos.pos.x);
    // The troop data keeps ground positions as two coordinates, so its y is the view's z, pos[2].
    EXPECT_FLOAT_EQ(view.pos[2], datos.m_Pos.pos.y);
    EXPECT_EQ(m_pTropasHud->GetIDJugador(a), 1u);
    EXPECT_EQ(m_pTropasHud->GetIDJugador(b), 2u);
    EXPECT_EQ(m_pTropasHud->GetIDBatallon(a), datos.m_uIDBatallon);

    // An unknown troop leaves the view alone and answers nothing.
    STroopView vacia;
    // A value no default would give, so that a failed call which still wrote to the view would
    // show.
    vacia.uUnidades = 77;
    EXPECT_FALSE(m_pTropasHud->GetTropa(999, vacia));
    EXPECT_EQ(vacia.uUnidades, 77u);
    EXPECT_EQ(m_pTropasHud->GetIDJugador(999), 0u);
    float fAncho = -1.0f;
    float fFondo = -1.0f;
    // The -1 put in beforehand plays the same part: a failed call must not write the width.
    EXPECT_FALSE(m_pTropasHud->GetFormationSize(999, fAncho, fFondo));
    EXPECT_EQ(fAncho, -1.0f);
    EXPECT_FALSE(m_pTropasHud->TroopPlacementOverlaps(0.0f, 0.0f, 0.0f, 999, {}));
}

TEST_F(HudAdaptersTest, DeploymentDisplayGoesAndComesBackForEveryTroop)
{
    const uint32_t a = Batallon(5000.0f, 6000.0f);
    const uint32_t b = Batallon(9000.0f, 6000.0f, 2);
    // The two troops belong to different players, which shows that the switch is not limited to
    // the local one. View cones go off during deployment and must come back after it.
    m_pTropasHud->SetAllTroopsDeploying(true);
    for (uint32_t id : {a, b})
    {
        EXPECT_TRUE(Datos(id).m_bModoDespliegue);
        EXPECT_FALSE(Datos(id).m_ViewCone.IsActive());
    }
    m_pTropasHud->SetAllTroopsDeploying(false);
    for (uint32_t id : {a, b})
    {
        EXPECT_FALSE(Datos(id).m_bModoDespliegue);
        EXPECT_TRUE(Datos(id).m_ViewCone.IsActive());
    }
}

TEST_F(HudAdaptersTest, PlacementMovesTheTroopAndReadsItsFormation)
{
    const uint32_t a = Batallon(5000.0f, 6000.0f);
    Batallon(9000.0f, 6000.0f); // another troop, away from where a goes
    float fAncho = 0.0f;
    float fFondo = 0.0f;
    ASSERT_TRUE(m_pTropasHud->GetFormationSize(a, fAncho, fFondo));
    const CFormacion& f = Datos(a).m_FormacionAct;
    // The size runs between the outermost soldiers, so n files have n - 1 gaps: 4 files 100 apart
    // are 300 wide, and a single file has width 0.
    EXPECT_FLOAT_EQ(fAncho, static_cast<float>(f.m_Columnas - 1) * f.m_SeparacionX);
    EXPECT_FLOAT_EQ(fFondo, static_cast<float>(f.m_Filas - 1) * f.m_SeparacionZ);
    // Only the sum is tested, because a formation of one file or one rank rightly has a zero on
    // one side.
    EXPECT_GT(fAncho + fFondo, 0.0f);
    EXPECT_FLOAT_EQ(m_pTropasHud->GetFormationDepth(a), AI(a)->FormationDepth());

    // Far from every other troop it overlaps none.
    EXPECT_FALSE(m_pTropasHud->TroopPlacementOverlaps(5000.0f, 12000.0f, 0.0f, a, {a}));

    // Goes to the very spot just found free. The placement may settle the troop up to one unit
    // away, hence the tolerance below.
    m_pTropasHud->PlaceAt(a, 5000.0f, 12000.0f, 0.0f);
    STroopView view;
    ASSERT_TRUE(m_pTropasHud->GetTropa(a, view));
    EXPECT_NEAR(view.pos[0], 5000.0f, 1.0f);
    EXPECT_NEAR(view.pos[2], 12000.0f, 1.0f);

    // Tested both ways, so the result does not depend on the state the troop was made in.
    m_pTropasHud->SetPlaced(a, false);
    EXPECT_FALSE(Datos(a).m_bColocada);
    m_pTropasHud->SetPlaced(a, true);
    EXPECT_TRUE(Datos(a).m_bColocada);
}

TEST_F(HudAdaptersTest, SelectionAndBoxGoThroughTheGroupManager)
{
    const uint32_t a = Batallon(5000.0f, 6000.0f);
    const uint32_t b = Batallon(9000.0f, 6000.0f);
    // The second argument is the mode: 0 adds, 1 leaves this troop as the only one, 2 takes it
    // out. The selection here goes from {a, b} to {b} and then to empty.
    m_pGrupos->SelectTroop(a, 0);
    m_pGrupos->SelectTroop(b, 0);
    m_pGrupos->SelectTroop(a, 0); // already in: not twice
    EXPECT_EQ(m_pGrupos->GetNumTropas(kSel), 2u);
    // Positions follow the order of selection from 0, so b is at 1. Reading past the end, or from
    // an unknown group as with 99 below, gives 0 and does not fail.
    EXPECT_EQ(m_pGrupos->GetTropaEnGrupo(kSel, 1), b);
    EXPECT_EQ(m_pGrupos->GetTropaEnGrupo(kSel, 2), 0u);
    EXPECT_TRUE(m_pGrupos->HasSeveralTroops(kSel));
    // Starts at an impossible position, so a search that succeeds without writing it would be
    // noticed.
    int32_t iPos = -5;
    EXPECT_TRUE(m_pGrupos->FindTroopInGroup(b, kSel, &iPos));
    EXPECT_EQ(iPos, 1);
    m_pGrupos->SelectTroop(b, 1);
    EXPECT_EQ(m_pGrupos->GetNumTropas(kSel), 1u);
    EXPECT_EQ(m_pGrupos->GetTropaEnGrupo(kSel, 0), b);
    m_pGrupos->SelectTroop(b, 2);
    EXPECT_EQ(m_pGrupos->GetNumTropas(kSel), 0u);
    EXPECT_EQ(m_pGrupos->GetTropaEnGrupo(99, 0), 0u);

    // The flags combine as the orders panel expects them, from the troops' own sets.
    Datos(a).m_uFlagsAccionesDisponibles = 0x3;
    // The sets 0x3 and 0x6 share only 0x2, while together they make 0x7, so combining by common
    // flags or by any flag gives different answers.
    Datos(b).m_uFlagsAccionesDisponibles = 0x6;
    m_pGrupos->SelectTroop(a, 0);
    m_pGrupos->SelectTroop(b, 0);
    const uint32_t flags[2] = {0x3, 0x6};
    // The expected value comes from CombineActionFlags itself. This checks that the adapter passes
    // on each troop's set and the mode, not the combining rule.
    EXPECT_EQ(m_pGrupos->GetActionFlags(kSel, true, true), CombineActionFlags(flags, 2, true));
    EXPECT_EQ(m_pGrupos->GetActionFlags(kSel, true, false), CombineActionFlags(flags, 2, false));

    // The box is kept as dragged.
    SHudRect box;
    EXPECT_FALSE(m_pGrupos->GetBox(box));
    // The drag runs up and to the left, so left (300) ends up greater than right (100) and top
    // greater than bottom. The corners are not put in order, and whoever reads the box must do it.
    // Ending the drag does not discard it.
    m_pGrupos->BeginBox(300, 200);
    m_pGrupos->SetBoxCorner(100, 50);
    m_pGrupos->EndBox();
    ASSERT_TRUE(m_pGrupos->GetBox(box));
    EXPECT_EQ(box.left, 300);
    EXPECT_EQ(box.top, 200);
    EXPECT_EQ(box.right, 100);
    EXPECT_EQ(box.bottom, 50);
}

TEST_F(HudAdaptersTest, PreviewMoverGivesOneTargetPerTroopAndItsMask)
{
    const uint32_t a = Batallon(5000.0f, 6000.0f);
    const uint32_t b = Batallon(9000.0f, 6000.0f);
    // The mover is built from the ids alone, without selecting or ordering anything, so a preview
    // leaves the manager as it was.
    std::unique_ptr<IHudGroupMover> pMover = m_pGrupos->CreateGroupMover({a, b}, nullptr);
    ASSERT_NE(pMover, nullptr);
    EXPECT_EQ(pMover->GetAvailableOrderMask(), CMotorGrupo::kMascaraInfCab);
    // From their centre (7000, 6000) the point straight north is heading 0.
    EXPECT_NEAR(pMover->GetHeadingTo(7000.0f, 9000.0f), 0.0f, 1e-5f);
    std::vector<SHudMoveTarget> targets;
    pMover->BuildTargets(7000.0f, 12000.0f, 0.0f, targets);
    // One target for each troop, not one for the group.
    EXPECT_EQ(targets.size(), 2u);
    pMover->SetPosition(100.0f, 200.0f);
    EXPECT_FLOAT_EQ(pMover->GetPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(pMover->GetPosition().z, 200.0f);
    // No movement of the manager holds them.
    EXPECT_EQ(m_pGrupos->FindGroupMovementOf(a), nullptr);
    EXPECT_EQ(m_pGrupos->FindGroupMovementExact({a, b}), nullptr);
}

TEST_F(HudAdaptersTest, DeploymentZonesAreTheSidesKindTwoOutlinesOfThreePointsOrMore)
{
    // Outlines zigzag so that every point is distinct: four points give (0, 0), (100, 50), (200,
    // 0) and (300, 50).
    auto zona = [](uint32_t kind, uint32_t side, size_t puntos)
    {
        game::SZone z;
        z.kind = kind;
        z.second = side;
        for (size_t i = 0; i < puntos; ++i)
            z.polygon.push_back({static_cast<float>(i) * 100.0f, static_cast<float>(i % 2) * 50.0f});
        return z;
    };
    // For side 1 only the first passes: the second is the other side's, the third is of kind 1 and
    // the fourth has just two points. For side 0 the second passes with exactly three, the
    // smallest outline allowed.
    m_pMapa->m_Zones = {zona(2, 1, 4), zona(2, 0, 3), zona(1, 1, 5), zona(2, 1, 2)};
    std::vector<std::vector<SHudPunto>> zonas;
    m_pCampo->GetDeploymentZones(1, zonas);
    ASSERT_EQ(zonas.size(), 1u);
    ASSERT_EQ(zonas[0].size(), 4u);
    EXPECT_FLOAT_EQ(zonas[0][3].x, 300.0f);
    EXPECT_FLOAT_EQ(zonas[0][3].z, 50.0f);
    // The vector still holds side 1's zone here, so a size of 1 also proves that the call replaces
    // the list and does not add to it.
    m_pCampo->GetDeploymentZones(0, zonas);
    EXPECT_EQ(zonas.size(), 1u);
}

TEST_F(HudAdaptersTest, ObjectivesAreasCountdownAndNationComeFromTheBattlesServices)
{
    // A victory area of kind 1, the attackers' objectives (hold it, or annihilate), the defenders' one.
    game::SZone vado;
    vado.kind = 1;
    vado.name = StrHandle("Vado");
    vado.polygon = {{0.0f, 0.0f}, {400.0f, 0.0f}, {400.0f, 200.0f}, {0.0f, 200.0f}};
    m_pMapa->m_Zones = {vado};
    game::sSubCondicion zona(game::svcCondicionesVictoria::kProteccionZona);
    // Five bytes are the four letters and the terminator. The text must match the zone's name,
    // since that is how the condition finds its area.
    std::memcpy(zona.m_Parametros, "Vado", 5);
    m_pMapa->m_Objetivos1 = {{zona}, {game::sSubCondicion(game::svcCondicionesVictoria::kAniquilacion)}};
    m_pMapa->m_Objetivos0 = {{game::sSubCondicion(game::svcCondicionesVictoria::kAniquilacion)}};
    m_pMapa->m_VictoryTime = 1.5f;
    // Made after the map's zones and objectives are filled in, so that Start finds them.
    game::svcCondicionesVictoria condiciones(m_pMapa.get(), nullptr);
    ASSERT_TRUE(condiciones.Start());
    m_Estado.m_Jugadores[1].uIdxIDDef = 50;
    // A second adapter with just the map, the conditions and the state. The services left out must
    // give plain negative answers, as the reinforcement check at the end shows.
    CHudBattlefieldAdapter::SServicios servicios;
    servicios.pMapa = m_pMapa.get();
    servicios.pCondiciones = &condiciones;
    servicios.pEstado = &m_Estado;
    const CHudBattlefieldAdapter campo(servicios);

    std::vector<IHudBattlefield::SAreaEscenario> lista;
    campo.GetAreasEscenario(true, lista);
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0].uTipo, IHudBattlefield::kTipoAreaObjetivo);
    EXPECT_EQ(lista[0].hNombre, StrHandle("Vado"));
    EXPECT_EQ(lista[1].uTipo, 1u);
    EXPECT_EQ(lista[1].hNombre, StrHandle()) << "only a zone names an area";
    // True lists the attackers' objectives and false the defenders'. The same list is used again
    // and must shrink from two entries to one.
    campo.GetAreasEscenario(false, lista);
    EXPECT_EQ(lista.size(), 1u);

    std::vector<IHudBattlefield::SAreaState> areas;
    campo.GetAreasVictoria(areas);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].m_Nombre, StrHandle("Vado"));
    EXPECT_EQ(areas[0].m_Bando, IHudBattlefield::kBandoNinguno);
    // The area's position is the middle of its outline: 400 by 200 from the origin gives (200,
    // 100).
    EXPECT_FLOAT_EQ(areas[0].m_pos[0], 200.0f);
    EXPECT_FLOAT_EQ(areas[0].m_pos[1], 100.0f);

    // No countdown until a side leads; then the limit, the steps gone and the leading side.
    IHudBattlefield::SCuentaAtras cuenta;
    EXPECT_FALSE(campo.GetCuentaAtras(cuenta));
    // No battle runs here, so the leading side and the timer are set by hand. The elapsed steps
    // are written after StartTimer so that starting cannot overwrite them.
    condiciones.m_bTimerEnabled = true;
    condiciones.m_GanadorActual = 1;
    condiciones.StartTimer();
    condiciones.m_uTicsElapsed = 40;
    ASSERT_TRUE(campo.GetCuentaAtras(cuenta));
    EXPECT_TRUE(cuenta.bLimite);
    EXPECT_EQ(cuenta.uLimite, condiciones.m_uTicsTotal);
    EXPECT_GT(cuenta.uLimite, 0u);
    EXPECT_EQ(cuenta.uTranscurrido, 40u);
    // The countdown counts for the leading side alone.
    EXPECT_TRUE(campo.CuentaAtrasParaBando(1));
    EXPECT_FALSE(campo.CuentaAtrasParaBando(0));

    EXPECT_EQ(campo.GetClaveNacionJugador(1), StrHandle("FRANCIA"));
    // An unknown player gives an empty key.
    EXPECT_EQ(campo.GetClaveNacionJugador(99), StrHandle());
    EXPECT_FALSE(campo.HasReinforcementsFor(1)) << "no reinforcement service";
}

TEST_F(HudAdaptersTest, LocateClampsIntoTheMapAndTestsTheMask)
{
    TVector3 punto{};
    // A point far outside is not refused but pulled to 30 units inside the nearest edges, here the
    // smallest x and the largest z.
    EXPECT_TRUE(m_pCampo->Locate(-1.0e6f, 1.0e6f, 0xFFFFF, punto));
    EXPECT_FLOAT_EQ(punto.x, m_Map.GetMinX() + 30.0f);
    EXPECT_FLOAT_EQ(punto.z, m_Map.GetMaxZ() - 30.0f);
    // The point is well inside the map, so only the empty mask can make this fail.
    EXPECT_FALSE(m_pCampo->Locate(1000.0f, 1000.0f, 0, punto));

    IHudBattlefield::SSectorHud sector;
    EXPECT_TRUE(m_pCampo->FindSectorAt(1000.0f, 1000.0f, sector));
    // Unlike Locate, the sector search does not clamp: a point beyond the edge has no sector.
    EXPECT_FALSE(m_pCampo->FindSectorAt(m_Map.GetMaxX() + 1000.0f, 0.0f, sector));

    // A ray looking down from above the flat ground meets it under its origin.
    const CRay ray({1000.0f, 500.0f, 2000.0f}, {0.0f, -1.0f, 0.0f});
    EXPECT_TRUE(m_pCampo->CastTerrainRay(ray, punto));
    EXPECT_NEAR(punto.x, 1000.0f, 0.01f);
    EXPECT_NEAR(punto.y, 0.0f, 0.01f);
    EXPECT_NEAR(punto.z, 2000.0f, 0.01f);
    // The same origin looking up. The ground lies behind this ray, and a crossing at a negative
    // distance must not count as a hit.
    const CRay arriba({1000.0f, 500.0f, 2000.0f}, {0.0f, 1.0f, 0.0f});
    EXPECT_FALSE(m_pCampo->CastTerrainRay(arriba, punto));
}

TEST_F(HudAdaptersTest, ATroopIsPickedOverItsSoldiersBlockNotRoundItsHead)
{
    // A column four files wide and ten ranks deep heading east, its head at its position and its soldiers'
    // mean point half its depth behind, as a marching column stands.
    const uint32_t id = Batallon(5000.0f, 6000.0f);
    game::svcDatosTropa& datos = Datos(id);
    datos.m_Pos.pos = {5000.0f, 6000.0f};
    datos.m_Ang = 1.5707964f;
    CFormacion& f = datos.m_FormacionAct;
    f.m_Columnas = 4;
    f.m_Filas = 10;
    f.m_SeparacionX = 100.0f;
    f.m_SeparacionZ = 150.0f;
    // Ten ranks 150 apart are 1350 deep, so the middle is 675 behind the head, at x 4325. The
    // block therefore covers x from 3650 to 5000 and z from 5850 to 6150.
    datos.m_Center = {5000.0f - 675.0f, 6000.0f};

    struct SCase
    {
        const char* pszWhere;
        TVector3 origen;
        TVector3 punto; // on the ground
        bool bPicked;
    };
    // Off to one side and high up, so most rays cross the block at a slant and not straight down.
    const TVector3 camara{3000.0f, 2500.0f, 4000.0f};
    // The tail at x 3700 is 1300 from the head yet inside the block, so a circle round the head
    // wide enough to catch it would also take the points 500 ahead and beside, which must miss.
    // The point at x 5040 lies 40 in front of the first rank and still counts, while x 3500, 150
    // behind the last, does not.
    for (const SCase& c : {
             SCase{"its tail, from above", {3700.0f, 3000.0f, 6000.0f}, {3700.0f, 0.0f, 6000.0f}, true},
             SCase{"its middle, seen from the side", camara, {4700.0f, 0.0f, 6050.0f}, true},
             SCase{"its head's rank", camara, {5040.0f, 0.0f, 5900.0f}, true},
             SCase{"the ground 500 ahead of its head", camara, {5500.0f, 0.0f, 6000.0f}, false},
             SCase{"the ground 500 beside its head", camara, {5000.0f, 0.0f, 6500.0f}, false},
             SCase{"the ground behind its tail", camara, {3500.0f, 0.0f, 6000.0f}, false},
         })
    {
        std::vector<IHudBattlefield::SEntradaPick> entradas;
        // The direction is the whole difference between the two points, so it is not of unit
        // length.
        m_pCampo->PickTroops(CRay(c.origen, c.punto - c.origen), entradas);
        // Has to stop the test on a wrong count, because the first entry is read below.
        ASSERT_EQ(entradas.size(), c.bPicked ? 1u : 0u) << c.pszWhere;
        if (!c.bPicked)
            continue;
        EXPECT_EQ(entradas[0].uIDTropa, id);
        EXPECT_FALSE(entradas[0].bSoldado);
        // The entry carries the soldiers' mean point, not the spot the ray hit, so every picked
        // case gives the same position.
        EXPECT_NEAR(entradas[0].pos.x, datos.m_Center.x, 0.01f) << c.pszWhere;
        EXPECT_NEAR(entradas[0].pos.z, datos.m_Center.y, 0.01f) << c.pszWhere;
    }
}

TEST_F(HudAdaptersTest, NothingIsAttachedWithoutABattle)
{
    // The fixture's tree has troops but no scenario: the screen keeps whatever seams its tests give it.
    const CHudAdapters adaptadores;
    EXPECT_FALSE(adaptadores.HasTroops());
    EXPECT_FALSE(adaptadores.HasGroups());
    EXPECT_FALSE(adaptadores.HasBattlefield());
    // Building the adapters must not put a troops seam in the tree either, even though the tree
    // has troops.
    EXPECT_EQ(m_pTree->FindService<IHudTroops>(), nullptr);
}
} // namespace hud_adapters_test
