// The battle screen's 3-D feedback and its smaller duties over the fake world: waypoint markers from the
// named messages and after selection changes, the occupation candidate and its flip key, the countdown text,
// the orientation arrow and the formation previews (faked seam), the click burst and script circles in the
// scene, and the ground line strip under them.
#include "../HudWorld.h"
#include "battle/hud/screen/UIGameBattleMain.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/GrxScene.h"
#include "render/debug/DebugDraw.h"
#include "render/debug/TerrainLine.h"
#include "support/CaseNames.h"
#include "support/FakeHudMarkers.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/UIWidgets.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using S = CUIGameBattleMain;

// The control starts with ACTIVO FALSE, so a test that finds it active knows that the screen's
// Update switched it on.
std::string CountdownControl()
{
    return "[ .TIPO \"UIC_WRAPTEXT\" .ID 'TIVI' .PARAMS [ .ACTIVO FALSE .X 0 .Y 0 .SX 180 .SY 20 ] ]";
}
} // namespace

class BattleMarkersTest : public HudFixture
{
protected:
    // The kinds are registered and the scene is started before a test calls Open, because the
    // screen puts its marker models into that scene.
    void SetUp() override
    {
        HudFixture::SetUp();
        RegisterUIWidgetCreators();
        ASSERT_TRUE(m_Scene.LoadDefs());
        // The holder points at the fixture's own fake world, so troops and movements that a test
        // adds later are seen by a screen that is already open.
        m_pScene = new CFakeBattleWorldHolder(nullptr, &m_Scene.world);
        m_Scene.Offer(*m_pScene);
        m_pScene->Offer<IHudMarkers>(&m_Marcadores);
        // The creators are reset before registering and again in TearDown, so each test starts
        // from the same set of kinds.
        game::ResetKindCreators();
        game::RegisterBaseKinds();
        game::RegisterEffectKind();
        ASSERT_TRUE(m_Grx.Init());
        // Drawn lines can be read back with GetDebugWorldLines only while recording is on.
        SetDebugRecording(true);
        World().Select({});
        World().m_uJugadores[0] = 1; // the local player attacks: side 1
    }
    // The screen goes first: Kill marks it and UpdateAll lets the tree finish the removal while
    // the scene is still running. Shutting the scene down earlier would take it away from under
    // the screen's markers. The null check covers a test that opened no screen or closed it
    // itself.
    void TearDown() override
    {
        if (m_pScreen != nullptr)
            m_pScreen->Kill();
        m_pTree->UpdateAll();
        m_Grx.Shutdown();
        game::ResetKindCreators();
        ClearDebug();
        HudFixture::TearDown();
    }

    CFakeBattleWorld& World() { return m_Scene.world; }
    // Builds the screen through the object factory, as a child of the scene holder, and opens it
    // with the given control blocks pasted into its CONTROLES list. An empty string gives a screen
    // without controls. The local player is set to 1, the player that Troop gives to side 1.
    S& Open(const std::string& controls = "")
    {
        m_pScreen = dynamic_cast<S*>(CObjectFactory::Create("UI_GAME_BATTLE_MAIN", m_pScene));
        EXPECT_NE(m_pScreen, nullptr);
        EXPECT_TRUE(m_pScreen->Open(StrHandle("UI_MODELO_BATALLA"), nullptr, 1,
                                    ParseSbText(".CONTROLES [ " + controls + " ] .UI_DATA [ ]")));
        m_pScreen->SetLocalPlayer(1);
        return *m_pScreen;
    }
    // Side 1 belongs to player 1 and every other side value to player 2, so passing 0 makes an
    // enemy. The returned reference lets a test go on to set waypoints, formation or position.
    SFakeTroop& Troop(uint32_t uID, uint32_t uBando, uint32_t uUnidades = 20, uint32_t uClase = 0)
    {
        SFakeTroop& troop = m_Scene.Troop(uID, uUnidades, 2000, 1);
        troop.uIDJugador = uBando == 1 ? 1 : 2;
        troop.view.uBando = uBando;
        troop.view.uClase = uClase;
        return troop;
    }
    // The message is addressed to the screen by name, so Open must come first. Tests check the
    // outcome on the next line, which relies on the message being handled before SendMsg returns.
    void Send(uint32_t uMsg, MsgParam p1 = 0, MsgParam p2 = 0)
    {
        sMsg msg;
        msg.m_uMsg = uMsg;
        msg.m_P1 = p1;
        msg.m_P2 = p2;
        SendMsg(StrHandle("UIGameBattleMain"), &msg);
    }
    void Waypoint(uint32_t uIDTropa, float fX, float fZ)
    {
        // The position travels as a pointer to this local array, which is gone once Send returns;
        // the receiver has to copy the two floats while handling the message.
        const float xz[2] = {fX, fZ};
        Send(9, uIDTropa, MsgParamFromPtr(xz));
    }
    /// (troop, x) of every waypoint marker in list order.
    std::vector<std::pair<uint32_t, float>> Markers() const
    {
        std::vector<std::pair<uint32_t, float>> out;
        for (const S::sRallyPointInfo& punto : m_pScreen->GetRallyPoints())
            out.emplace_back(punto.idTropa, punto.pos.x);
        return out;
    }
    size_t SceneObjects() const { return m_Grx.GetDrawables().size(); }

    SHudWorld m_Scene;
    CFakeBattleWorldHolder* m_pScene = nullptr;
    CFakeHudMarkers m_Marcadores;
    game::CGrxScene m_Grx;
    // Null until Open runs. A test that kills the screen itself must set it back to null, or
    // TearDown would kill it a second time.
    S* m_pScreen = nullptr;
};

TEST_F(BattleMarkersTest, WaypointMessagesAddRemoveByIndexAndClearPerTroop)
{
    Troop(21, 1);
    Troop(22, 1);
    Troop(29, 0); // the enemy's
    S& screen = Open();
    // Counted after Open, so the later differences hold only marker objects and not what the
    // screen made for itself.
    const size_t uAntes = SceneObjects();
    Waypoint(21, 100.0f, 10.0f);
    Waypoint(22, 200.0f, 20.0f);
    Waypoint(21, 300.0f, 30.0f);
    Waypoint(21, 400.0f, 40.0f);
    Waypoint(29, 500.0f, 50.0f);
    Send(9, 21, 0); // no position
    using M = std::vector<std::pair<uint32_t, float>>;
    // Markers of different troops share one list in order of arrival. The enemy's waypoint and the
    // one with a null position leave no entry.
    ASSERT_EQ(Markers(), (M{{21, 100.0f}, {22, 200.0f}, {21, 300.0f}, {21, 400.0f}}));
    EXPECT_EQ(SceneObjects(), uAntes + 4) << "one model icon per marker";
    for (const S::sRallyPointInfo& punto : screen.GetRallyPoints())
    {
        ASSERT_NE(punto.pObjeto, nullptr);
        EXPECT_EQ(punto.pObjeto->GetType(), game::kGrxAnimatedModel);
        EXPECT_EQ(punto.pObjeto->GetName(), StrHandle(S::kModeloWaypoint));
    }

    // The index counts from 0 within the troop's own markers, not within the shared list. Troop 21
    // has x 100, 300 and 400, so index 1 is 300; entry 1 of the whole list would be troop 22's
    // marker.
    Send(8, 21, 1); // the troop's second: x 300
    EXPECT_EQ(Markers(), (M{{21, 100.0f}, {22, 200.0f}, {21, 400.0f}}));
    // Troop 21 now has two markers, so index 2 is out of range for it, although the shared list
    // still has three entries.
    Send(8, 21, 2); // beyond its markers
    Send(8, 29, 0); // a troop without markers
    EXPECT_EQ(Markers(), (M{{21, 100.0f}, {22, 200.0f}, {21, 400.0f}}));
    Send(10, 21);
    EXPECT_EQ(Markers(), (M{{22, 200.0f}}));
    EXPECT_EQ(SceneObjects(), uAntes + 1) << "removed markers give their objects back";
}

TEST_F(BattleMarkersTest, ASelectionChangeShowsTheWaypointsOfOneTroopOrOfOneExactGroupMovement)
{
    Troop(21, 1).waypoints = {{10.0f, 0.0f}, {20.0f, 0.0f}};
    Troop(22, 1).waypoints = {{30.0f, 0.0f}};
    Troop(23, 1).waypoints = {{40.0f, 0.0f}};
    Troop(29, 0).waypoints = {{50.0f, 0.0f}};
    // The movement has waypoints of its own, with x values unlike those of its troops, so the
    // expected rows show which list was used.
    World().AddGroupMove({22, 23}).m_Waypoints = {{60.0f, 0.0f}, {70.0f, 0.0f}, {80.0f, 0.0f}};
    S& screen = Open();
    using M = std::vector<std::pair<uint32_t, float>>;
    struct SRow
    {
        std::vector<uint32_t> seleccion;
        M marcas;
    };
    // The rows run in turn on one screen, so a row that expects nothing after a filled one also
    // proves that the old markers were cleared. The pair is selected as 23, 22 while the movement
    // holds 22, 23: order does not matter. Markers of a movement carry troop id 0.
    const SRow rows[] = {
        {{21}, {{21, 10.0f}, {21, 20.0f}}},               // one troop: its own list
        {{22}, {}},                                       // one troop of a group movement
        {{29}, {}},                                       // the enemy's
        {{23, 22}, {{0, 60.0f}, {0, 70.0f}, {0, 80.0f}}}, // exactly the group movement
        {{21, 22}, {}},                                   // two troops that are no group movement
        {{22, 23, 21}, {}},                               // more than the group movement
        {{}, {}},
    };
    for (const SRow& row : rows)
    {
        // Select only changes the world; message 18 is what makes the screen rebuild its markers.
        World().Select(row.seleccion);
        Send(18);
        EXPECT_EQ(Markers(), row.marcas) << ::testing::PrintToString(row.seleccion);
    }
    // A group movement's troop queues its waypoints through the movement, not through message 9.
    World().Select({});
    Send(18);
    // Troop 22 is the player's own and would get a marker if it stood alone, as in the previous
    // test. Here its membership in the movement stops it.
    Waypoint(22, 1.0f, 1.0f);
    EXPECT_TRUE(screen.GetRallyPoints().empty());
}

TEST_F(BattleMarkersTest, TheOccupationCandidateShowsOnceAndTheKeyFlipsItsFacing)
{
    Troop(21, 1);
    World().Select({21});
    S& screen = Open();
    // The fake picks side (troop + building) % 2: troop 21 is nearer building 4's second side.
    screen.ShowOccupationCandidate(4, 1);
    // The same candidate again must send no second order; the log at the end has a single show
    // before the key is pressed.
    screen.ShowOccupationCandidate(4, 1);
    EXPECT_EQ(screen.GetOccupationSide(), 1u);
    sUIMsg tecla;
    tecla.uSender = FourCC("K_CA");
    // Message 17 is the key going down and 18 the key coming up.
    tecla.uMsg = 17;
    screen.FlipOccupationSide(tecla);
    EXPECT_EQ(screen.GetOccupationSide(), 0u) << "held: the other facing";
    tecla.uMsg = 18;
    screen.FlipOccupationSide(tecla);
    EXPECT_EQ(screen.GetOccupationSide(), 1u) << "released: the computed facing again";
    // Moving to another building hides the old marker before showing the new one. The fake's side
    // here is (21 + 3) % 2 = 0.
    screen.ShowOccupationCandidate(3, 0);
    screen.HideOccupationCandidate();
    screen.HideOccupationCandidate();
    tecla.uMsg = 17;
    screen.FlipOccupationSide(tecla); // nothing is offered now
    EXPECT_EQ(screen.GetOccupationBuilding(), UINT32_MAX);
    // The log gives the building, the second argument and, for a show, the facing. Facing runs 1,
    // 0, 1 through plain shows, with no hide between. The second hide and the last key press add
    // nothing.
    EXPECT_EQ(World().m_Orders,
              (std::vector<std::string>{"marker-show 4 1 1", "marker-show 4 1 0", "marker-show 4 1 1",
                                        "marker-hide 4 1", "marker-show 3 0 0", "marker-hide 3 0"}));
}

TEST_F(BattleMarkersTest, ADraggedFacingRefreshesTheOneTroopPreviewEveryThirdStepAndASquareAsKind8)
{
    SFakeTroop& tropa = Troop(21, 1, 25);
    // The troop holds formation 16, yet both layouts below are requested as kind 8.
    tropa.uFormacion = 16;
    tropa.fEspaciado = 3.0f;
    World().Select({21});
    S& screen = Open();
    screen.PreviewFormation({100.0f, 0.0f, 100.0f}, 0.5f, true, false);
    EXPECT_EQ(World().m_uBuildFormationCalls, 0u) << "no current marker";
    // ActivePreview creates the current marker when there is none; PreviewFormation by itself does
    // not, as the call above shows.
    IHudPreviewMarker* pPreview = screen.ActivePreview();
    ASSERT_NE(pPreview, nullptr);
    // Seven steps with a rebuild on every third give 7 / 3 = 2 layouts, with one step left over.
    for (int i = 0; i < 7; ++i)
        screen.PreviewFormation({100.0f, 0.0f, 100.0f + static_cast<float>(i)}, 0.5f, true, false);
    EXPECT_EQ(World().m_uBuildFormationCalls, 2u) << "steps 3 and 6";
    EXPECT_EQ(World().m_FormationKinds, (std::vector<uint32_t>{8, 8}));
    const CFakeHudPreview& preview = *m_Marcadores.Preview(0);
    EXPECT_EQ(preview.counts[0], 25u);
    EXPECT_EQ(preview.counts[1] + preview.counts[2], 0u);
    // The first rebuild adds 25 slots and the second moves those same 25. A second round of adding
    // would leave 50.
    ASSERT_EQ(preview.slots.size(), 25u) << "added once";
    EXPECT_EQ(preview.uSets, 25u) << "then moved";
    // The point was passed with y 0, so the height comes from the world's ground and not from the
    // caller.
    EXPECT_FLOAT_EQ(preview.slots[0].pos.y, 10.0f) << "over the ground";
    EXPECT_FLOAT_EQ(preview.slots[0].fHeading, 0.5f);
    // The last argument was false in all these calls, so no path was planned; message 29 below
    // does plan one.
    EXPECT_EQ(World().m_uPathsPlanned, 0u);

    // Message 29 previews at the captured start point along the path: its end and its heading.
    tropa.view.pos[0] = 0.0f;
    tropa.view.pos[2] = 0.0f;
    // Fading drops the current marker, so message 29 has to make a new one, which the fake holds
    // as preview 1.
    screen.FadeCurrentPreview();
    Send(29);
    EXPECT_EQ(World().m_uPathsPlanned, 1u);
    ASSERT_NE(m_Marcadores.Preview(1), nullptr);
    EXPECT_EQ(m_Marcadores.Preview(1)->iState, IHudPreviewMarker::kActiva);
    EXPECT_EQ(m_Marcadores.Preview(1)->slots.size(), 25u);
}

TEST_F(BattleMarkersTest, AGroupPreviewCountsSoldiersByClassAndLaysTroopsOutInSelectionOrder)
{
    Troop(21, 1, 12, 0);
    Troop(22, 1, 6, 1);
    Troop(23, 1, 4, 2);
    Troop(24, 1, 8, 0);
    World().Select({23, 21, 22, 24});
    S& screen = Open();
    screen.ActivePreview();
    // With the third argument false one call is enough to lay out the slots; there is no wait for
    // a third step.
    screen.PreviewFormation({500.0f, 0.0f, 500.0f}, 0.0f, false, false);
    const CFakeHudPreview& preview = *m_Marcadores.Preview(0);
    // Troops 21 and 24 share class 0, so their 12 and 8 soldiers add up to 20.
    EXPECT_EQ(preview.counts[0], 20u);
    EXPECT_EQ(preview.counts[1], 6u);
    EXPECT_EQ(preview.counts[2], 4u);
    std::vector<uint32_t> clases;
    // Neighbouring slots of equal class are folded into one entry, which leaves the order of the
    // troops. Selection 23, 21, 22, 24 has classes 2, 0, 1, 0; the second 0 shows that slots are
    // not sorted by class.
    for (const CFakeHudPreview::SSlot& slot : preview.slots)
        if (clases.empty() || clases.back() != slot.uClase)
            clases.push_back(slot.uClase);
    EXPECT_EQ(clases, (std::vector<uint32_t>{2, 0, 1, 0}));
    EXPECT_EQ(preview.slots.size(), 30u);
    EXPECT_EQ(World().m_uMoversCreated, 1u) << "a temporary mover without a path";

    // With the path, the selection's own group movement computes the layout; no temporary one is made.
    World().AddGroupMove({21, 22, 23, 24});
    screen.PreviewFormation({500.0f, 0.0f, 500.0f}, 0.0f, false, true);
    EXPECT_EQ(World().m_uMoversCreated, 1u);
    EXPECT_EQ(World().m_GroupMoves.back()->m_uBuildTargetsCalls, 1u);
    EXPECT_EQ(preview.uSets, 30u) << "the marker's slots are moved";
    // Without a path it starts a temporary mover as a copy of that movement.
    screen.PreviewFormation({500.0f, 0.0f, 500.0f}, 0.0f, false, false);
    EXPECT_EQ(World().m_uMoversCreated, 2u);
}

// Times are in steps, ten to a second. The fields put elapsed before limit, while the world's
// record takes limit before elapsed, so the test swaps them.
struct SCountdownCase
{
    const char* name;
    uint32_t uTranscurrido;
    uint32_t uLimite;
    const char* pszTexto;
};

class BattleCountdownTest : public BattleMarkersTest, public ::testing::WithParamInterface<SCountdownCase>
{
};

TEST_P(BattleCountdownTest, TheRemainingStepsShowAsMinutesAndSeconds)
{
    const SCountdownCase& c = GetParam();
    World().m_bCuentaAtras = true;
    World().m_CuentaAtras = {true, c.uLimite, c.uTranscurrido};
    S& screen = Open(CountdownControl());
    screen.Update();
    auto* pTexto = dynamic_cast<CUIC_WrapText*>(screen.GetControl(FourCC("TIVI")));
    ASSERT_NE(pTexto, nullptr);
    EXPECT_EQ(std::string(pTexto->GetRawText().Text()), c.pszTexto);
    EXPECT_TRUE(pTexto->IsActive());
}

// The first case leaves 7640 - 100 = 7540 steps, or 754 seconds: 12 minutes 34. A part of a second
// is dropped, so 59 steps show 5 seconds. With 900 elapsed of 300 the unsigned difference must
// stop at zero instead of wrapping.
INSTANTIATE_TEST_SUITE_P(Times, BattleCountdownTest,
                         ::testing::Values(SCountdownCase{"s754", 100, 7640, "12:34"},
                                           SCountdownCase{"s65", 0, 650, "01:05"},
                                           SCountdownCase{"s5", 0, 50, "00:05"},
                                           SCountdownCase{"partOfASecond", 0, 59, "00:05"},
                                           SCountdownCase{"elapsedPastTheLimit", 900, 300, "00:00"}),
                         CaseName<SCountdownCase>);

TEST_F(BattleMarkersTest, TheCountdownTextFollowsTheCountdownAndTheControlBar)
{
    S& screen = Open(CountdownControl());
    CUIC* pTexto = screen.GetControl(FourCC("TIVI"));
    ASSERT_NE(pTexto, nullptr);
    // Switched on by hand because the control starts inactive; otherwise the check for no
    // countdown would pass without Update doing anything.
    pTexto->SetActive(true);
    screen.Update();
    EXPECT_FALSE(pTexto->IsActive()) << "no countdown";
    World().m_bCuentaAtras = true;
    World().m_CuentaAtras = {true, 600, 0};
    screen.Update();
    EXPECT_TRUE(pTexto->IsActive());
    // The countdown is still running here, so the hidden bar alone is what turns the text off.
    screen.ShowBattleControls(false);
    screen.Update();
    EXPECT_FALSE(pTexto->IsActive()) << "hidden with the troop control bar";
}

TEST_F(BattleMarkersTest, ScriptCirclesKeepOneRecordPerIdAndAreDrawnOnTheGroundEachStep)
{
    S& screen = Open();
    screen.AddCircle3D(4, 100.0f, 200.0f, 50.0f);
    // The first record for an id wins. If this call replaced it, lines would appear around 900,
    // 900 and fail both distance checks below.
    screen.AddCircle3D(4, 900.0f, 900.0f, 10.0f);
    screen.AddCircle3D(5, -300.0f, 0.0f, 80.0f);
    screen.RemoveCircle3D(6);
    EXPECT_EQ(screen.GetCircleCount(), 2u);
    ClearDebug();
    screen.Update();
    const std::vector<SDebugWorldLine>& lines = GetDebugWorldLines();
    ASSERT_FALSE(lines.empty());
    for (const SDebugWorldLine& line : lines)
    {
        // Each line must start close to one of the two circles. Straight pieces between points of
        // a circle run slightly inside it, so the band reaches further below the radius than above
        // it.
        const bool bPrimero = std::hypot(line.a.x - 100.0f, line.a.z - 200.0f) < 50.5f &&
                              std::hypot(line.a.x - 100.0f, line.a.z - 200.0f) > 49.0f;
        const bool bSegundo = std::hypot(line.a.x + 300.0f, line.a.z) < 80.5f &&
                              std::hypot(line.a.x + 300.0f, line.a.z) > 78.0f;
        EXPECT_TRUE(bPrimero || bSegundo) << line.a.x << ", " << line.a.z;
    }
    screen.RemoveCircle3D(4);
    screen.RemoveCircle3D(5);
    // The recorder keeps earlier lines until it is cleared, so without this the previous step's
    // circles would still be counted.
    ClearDebug();
    screen.Update();
    EXPECT_TRUE(GetDebugWorldLines().empty());
}

TEST_F(BattleMarkersTest, TheArrowIsMadeHiddenAndPreviewsFadeAndGoBackOneAStep)
{
    S& screen = Open();
    ASSERT_NE(m_Marcadores.arrow, nullptr);
    EXPECT_EQ(m_Marcadores.arrowModel, S::kModeloFlecha);
    EXPECT_FALSE(m_Marcadores.arrow->bShown);
    screen.SetArrow({10.0f, 20.0f, 30.0f}, 1.5f);
    screen.ShowArrow(true, false);
    EXPECT_TRUE(m_Marcadores.arrow->bShown);
    EXPECT_FLOAT_EQ(m_Marcadores.arrow->pos.y, 20.0f);
    EXPECT_FLOAT_EQ(m_Marcadores.arrow->fHeading, 1.5f);

    IHudPreviewMarker* pPrimera = screen.ActivePreview();
    ASSERT_NE(pPrimera, nullptr);
    EXPECT_EQ(pPrimera->GetState(), IHudPreviewMarker::kActiva);
    EXPECT_EQ(screen.ActivePreview(), pPrimera) << "still the current one";
    screen.FadeCurrentPreview();
    EXPECT_EQ(pPrimera->GetState(), IHudPreviewMarker::kDesvaneciendo);
    EXPECT_EQ(screen.GetCurrentPreview(), nullptr);
    IHudPreviewMarker* pSegunda = screen.ActivePreview();
    // The second argument also fades the current preview, while the first one hides the arrow.
    screen.ShowArrow(false, true);
    EXPECT_FALSE(m_Marcadores.arrow->bShown);
    EXPECT_EQ(pSegunda->GetState(), IHudPreviewMarker::kDesvaneciendo);
    EXPECT_EQ(screen.GetCurrentPreview(), pSegunda) << "fading, still current until given back";

    // Both fades end: one goes back per step, and the current one with it leaves none current.
    m_Marcadores.Preview(0)->iState = IHudPreviewMarker::kTerminada;
    m_Marcadores.Preview(1)->iState = IHudPreviewMarker::kTerminada;
    screen.Update();
    EXPECT_EQ(screen.GetPreviewCount(), 1u);
    EXPECT_EQ(screen.GetCurrentPreview(), pSegunda);
    screen.Update();
    EXPECT_EQ(screen.GetPreviewCount(), 0u);
    EXPECT_EQ(screen.GetCurrentPreview(), nullptr);
    EXPECT_EQ(m_Marcadores.uReleased, 2u);

    // A fresh preview is left active on purpose, so closing the screen has to give back a marker
    // still in use.
    screen.ActivePreview();
    m_pScreen->Kill();
    m_pTree->UpdateAll();
    // Stops TearDown from killing the screen again.
    m_pScreen = nullptr;
    EXPECT_EQ(m_Marcadores.arrow, nullptr) << "the arrow goes back with the screen";
    EXPECT_TRUE(m_Marcadores.previews.empty());
}

TEST_F(BattleMarkersTest, AClickLeavesAFiveSecondParticleEffectAtThePoint)
{
    S& screen = Open();
    const size_t uAntes = SceneObjects();
    screen.PlayClickEffect({120.0f, 4.0f, -60.0f});
    ASSERT_EQ(SceneObjects(), uAntes + 1);
    // The count grew by exactly one, and the newest drawable is taken from the end of the list.
    const auto* pEfecto = dynamic_cast<const game::CGrxParticles*>(m_Grx.GetDrawables().back());
    ASSERT_NE(pEfecto, nullptr);
    EXPECT_EQ(pEfecto->GetDuration(), 5000u);
    EXPECT_TRUE(pEfecto->IsVisible());
}

// Uses no fixture, so it has to switch recording on and empty the recorder itself.
TEST(TerrainLineStrip, FollowsTheGroundInShortPiecesAndCutsLongSegmentsStraight)
{
    SetDebugRecording(true);
    ClearDebug();
    // Height changes with both x and z, so a piece that kept a wrong height at either end would
    // show. The points' own y values, 99 and 0, must have no effect.
    const auto height = [](const void*, float fX, float fZ) { return fX * 0.5f + fZ; };
    const TVector3 puntos[] = {
        {0.0f, 99.0f, 0.0f}, {100.0f, 99.0f, 0.0f}, {100.0f, 0.0f, 1000.0f}, {100.0f, 0.0f, 1000.0f}};
    const STerrainLineStyle estilo;
    DrawTerrainLineStrip(puntos, 4, 0x12345678u, estilo, height, nullptr);
    const std::vector<SDebugWorldLine>& lines = GetDebugWorldLines();
    // 100 units in pieces of 12.5: 8; 1000 units past the 400 limit: 1; a repeated point: none.
    ASSERT_EQ(lines.size(), 9u);
    for (const SDebugWorldLine& line : lines)
    {
        // Both ends lie 7.5 above the ground, and the style's alpha replaces the 0x12 of the given
        // colour while the other three bytes stay.
        EXPECT_FLOAT_EQ(line.a.y, line.a.x * 0.5f + line.a.z + 7.5f);
        EXPECT_FLOAT_EQ(line.b.y, line.b.x * 0.5f + line.b.z + 7.5f);
        EXPECT_EQ(line.uColour, 0xFA345678u) << "alpha 250";
    }
    EXPECT_FLOAT_EQ(lines[7].b.x, 100.0f);
    EXPECT_FLOAT_EQ(lines[8].b.z, 1000.0f);
    // Two triangles for each of two sides make 4 per piece, and 9 x 4 = 36.
    EXPECT_EQ(GetDebugWorldTriangles().size(), 36u) << "a two-sided band under each piece";
    EXPECT_EQ(GetDebugWorldTriangles().front().uColour, 0x64345678u) << "alpha 100";

    // A 300-unit segment is cut in at most 20 pieces.
    ClearDebug();
    // At 12.5 units a piece this would need 24, so the cap applies and the pieces grow to 15
    // units.
    const TVector3 largo[] = {{0.0f, 0.0f, 0.0f}, {300.0f, 0.0f, 0.0f}};
    DrawTerrainLineStrip(largo, 2, 0xFFFFFFFFu, estilo, height, nullptr);
    EXPECT_EQ(GetDebugWorldLines().size(), 20u);
    ClearDebug();
    // A single point has no segment, and without a height function nothing is drawn.
    DrawTerrainLineStrip(largo, 1, 0xFFFFFFFFu, estilo, height, nullptr);
    DrawTerrainLineStrip(largo, 2, 0xFFFFFFFFu, estilo, nullptr, nullptr);
    EXPECT_TRUE(GetDebugWorldLines().empty());
    ClearDebug();
}
