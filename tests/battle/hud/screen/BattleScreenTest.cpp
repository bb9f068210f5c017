// The land-battle screen over the fake world and a game camera that looks down on the ground: the hover
// evaluation with its tie-breaks and cursors, the re-evaluation timer and the camera watch, the sliding
// cursor window, the named and UI message routing, the time bar, the control switches and sequences.
#include "../BattleScreenFixture.h"

// ---------------------------------------------------------------------------------------------------------
// Hover over the ground and over troops

struct SHoverCase
{
    const char* pszCase;
    uint32_t uFlags;  ///< of the selected troop; ~0u selects nothing
    uint32_t uClase;  ///< of the selected troop
    uint32_t uTipo;   ///< its type bits
    uint32_t uAccion; ///< 3 for a ranged attack
    int32_t iBajo;    ///< under the cursor: 0 nothing, 1 an own troop, 2 an enemy
    // Puts the selected troop in a square and makes it refuse the order there.
    bool bCuadroRechaza;
    // Written as a plain number, so the cases also hold the values of the state constants in
    // place.
    int32_t iState;
    const char* pszCursor;
};

class BattleScreenHoverTest : public BattleScreenTest, public ::testing::WithParamInterface<SHoverCase>
{
};

TEST_P(BattleScreenHoverTest, StateAndCursorFollowTheSelectionAndWhatLiesUnderTheMouse)
{
    const SHoverCase& c = GetParam();
    Open();
    // ~0u cannot be mistaken for a set of order flags in the table, where 0 is a real value: the
    // artillery cases use it.
    if (c.uFlags != ~0u)
    {
        SFakeTroop& sel = Selected(c.uFlags, c.uClase, c.uTipo);
        sel.view.uAccion = c.uAccion;
        sel.bCuadro = c.bCuadroRechaza;
        // Both fields are needed for a refusal. A troop in a square that accepts the order is not
        // turned down, so the case sets the two together.
        sel.bAceptaEnCuadro = !c.bCuadroRechaza;
    }
    // An own troop has player 1 and side 1, an enemy player 2 and side 0. Both stand in the same
    // place, so the side alone makes the difference between selecting and attacking.
    if (c.iBajo != 0)
        Troop(30, c.iBajo == 1 ? 1 : 2, c.iBajo == 1 ? 1 : 0).fRadioPick = 30.0f;
    Hover();
    EXPECT_EQ(State(), c.iState);
    EXPECT_EQ(Cursor(), std::string("cursor ") + c.pszCursor);
    EXPECT_FALSE(m_pScreen->GetAutoUpdate().bAutoUpdateActive) << "the evaluation turns auto update off";
}

// Some rows differ in one value. With flags 0xC0 an enemy gives state 8, and 9 if the square
// refuses. With flags 0x20000 an enemy gives 12 for type 1, but 16 for type 0x1001, because the
// artillery bit 0x1000 brings up the artillery cursor. Ready artillery gives 18 over the ground
// and over an enemy alike.
INSTANTIATE_TEST_SUITE_P(
    , BattleScreenHoverTest,
    ::testing::Values(
        SHoverCase{"NothingSelected", ~0u, 0, 1, 0, 0, false, 1, "CUR_MB_POS_MOV_NO_VALIDA"},
        SHoverCase{"MoveOrder", 0x20000, 0, 1, 0, 0, false, 0, "CUR_MB_POS_MOV_VALIDA"},
        SHoverCase{"NoMoveOrder", 0x200, 0, 1, 0, 0, false, 1, "CUR_MB_POS_MOV_NO_VALIDA"},
        SHoverCase{"LeaveBuilding", 0x1000, 0, 1, 0, 0, false, 15, "CUR_MB_DESOCUPACION_EDIFICIO"},
        SHoverCase{"ArtilleryReady", 0, 2, 0x1000, 3, 0, false, 18, "CUR_MB_ATAQUE_ARTILLERIA"},
        SHoverCase{"ArtilleryNotFiring", 0, 2, 0x1000, 0, 0, false, 16, "CUR_MB_ATAQUE_ARTILLERIA_X"},
        SHoverCase{"OwnTroop", 0x20000, 0, 1, 0, 1, false, 3, "CUR_MB_SELECT_TROPA_AMIGA"},
        SHoverCase{"EnemyRangedAndMelee", 0xC0, 0, 1, 0, 2, false, 8, "CUR_MB_ATAQUE_DIST_CAC"},
        SHoverCase{"EnemyRanged", 0x200, 0, 1, 0, 2, false, 4, "CUR_MB_ATAQUE_DIST"},
        SHoverCase{"EnemyMelee", 0x80, 0, 1, 0, 2, false, 6, "CUR_MB_ATAQUE_CAC"},
        SHoverCase{"EnemyNoAttack", 0x20000, 0, 1, 0, 2, false, 12, "CUR_MB_ATAQUE_NO_VALIDO"},
        SHoverCase{"EnemySquareRefuses", 0xC0, 0, 1, 0, 2, true, 9, "CUR_MB_ATAQUE_DIST_CAC_X"},
        SHoverCase{"EnemyArtilleryTypes", 0x20000, 0, 0x1001, 0, 2, false, 16, "CUR_MB_ATAQUE_ARTILLERIA_X"},
        SHoverCase{"EnemyArtilleryInRange", 0x200, 2, 0x1000, 3, 2, false, 18, "CUR_MB_ATAQUE_ARTILLERIA"}),
    SCaseNameFromPsz());

TEST_F(BattleScreenTest, TheSecondAttackKeySwapsRangedAndMeleeOrder)
{
    Open();
    Selected(0xC0);
    Troop(30, 2, 0).fRadioPick = 30.0f;
    Hover();
    ASSERT_EQ(State(), S::kDistCac);
    // Message 17 is the key going down and 18 the key coming up. The state changes with the
    // message itself, without waiting for the mouse to move, so the player sees the order he would
    // give at once.
    sUIMsg down = UIMsg("K_CA", 17);
    m_pScreen->HandleUIEvent(down);
    EXPECT_EQ(State(), S::kCacDist);
    EXPECT_EQ(Cursor(), "cursor CUR_MB_ATAQUE_CAC_DIST");
    Hover();
    EXPECT_EQ(State(), S::kCacDist) << "the key held decides a new evaluation too";
    sUIMsg up = UIMsg("K_CA", 18);
    m_pScreen->HandleUIEvent(up);
    EXPECT_EQ(State(), S::kDistCac);
}

TEST_F(BattleScreenTest, ATroopEntryWinsOverASoldierAnywhereInThePickListAndMessage16ComesInPairs)
{
    Open();
    Troop(5, 2, 0).fRadioPick = 30.0f;                     // the troop itself, listed first
    Troop(6, 2, 0, 900.0f, 900.0f).soldados = {{0, 0, 0}}; // one of its soldiers, listed last
    // Troop 6 stands at (900, 900), away from the cursor, and is met through its soldier at the
    // origin. Its larger radius does not help it against the direct hit on troop 5.
    World().Find(6)->fRadioPick = 40.0f;
    Hover();
    EXPECT_EQ(m_pScreen->GetTroopUnderCursor(), 5u);
    EXPECT_EQ(m_pScreen->GetInteractState().tipoObjetivo, S::kObjetivoTropa);
    // Without a pick radius troop 5 drops out of the list, and the soldier's entry is what
    // remains.
    World().Find(5)->fRadioPick = 0.0f;
    Hover();
    EXPECT_EQ(m_pScreen->GetTroopUnderCursor(), 6u) << "a soldier stands for its troop";
    World().Find(6)->soldados.clear();
    Hover();
    EXPECT_EQ(m_pScreen->GetTroopUnderCursor(), 0u);
    const std::string kJugador = S::kNombreJugadorHumano;
    // The player is told of each troop as the mouse enters it, with 1, and as it leaves, with 0.
    // On the change from 5 to 6 the leave comes before the enter, so the receiver has at most one
    // troop marked at a time.
    EXPECT_EQ(m_Log, (std::vector<std::string>{kJugador + " 16 5 1 0 0 0", kJugador + " 16 5 0 0 0 0",
                                               kJugador + " 16 6 1 0 0 0", kJugador + " 16 6 0 0 0 0"}));
    EXPECT_FALSE(m_Player->m_Messages.back().m_Sender) << "no sender name";
}

// Distance limits of one gun, and the state expected when the target is 1000 units away.
struct SRangeCase
{
    const char* pszCase;
    float fMin, fMax;
    int32_t iState;
};

class BattleScreenRangeTest : public BattleScreenTest, public ::testing::WithParamInterface<SRangeCase>
{
};

TEST_P(BattleScreenRangeTest, ArtilleryFireAtTheGroundChecksEveryGunsRange)
{
    Open();
    SFakeTroop& gun = Selected(0, 2, 0x1000);
    gun.view.uAccion = 3;
    gun.view.pos[0] = 0.0f;
    // The point under the centre of the screen is the origin, so the distance is just the gun's z.
    gun.view.pos[2] = -1000.0f; // 1000 units from the point under the cursor
    gun.fAlcanceMin = GetParam().fMin;
    gun.fAlcanceMax = GetParam().fMax;
    Hover();
    EXPECT_EQ(State(), GetParam().iState);
    // The state carries the pixel it was evaluated for, and does so for refused fire too.
    EXPECT_EQ(m_pScreen->GetInteractState().movParams.x, kCentroX);
}

// With the target at 1000 units, limits of 100 to 2000 allow the shot and give 18. A maximum of
// 900 leaves it too far away, 17, and a minimum of 1100 too close, 16. Too far and too close are
// kept as separate states.
INSTANTIATE_TEST_SUITE_P(, BattleScreenRangeTest,
                         ::testing::Values(SRangeCase{"InRange", 100.0f, 2000.0f, 18},
                                           SRangeCase{"TooFar", 100.0f, 900.0f, 17},
                                           SRangeCase{"TooClose", 1100.0f, 2000.0f, 16}),
                         SCaseNameFromPsz());

TEST_F(BattleScreenTest, GroundThatNoSelectedTroopMayEnterIsNoValidMove)
{
    Open();
    Selected(0x20000);
    World().m_Sectors = {{-1.0e6f, -1.0e6f, 1.0e6f, 1.0e6f, {true, 0x400}}};
    World().m_Sectors[0].sector.uFlags = 0x400; // passable for guns only
    // Off the navigation map: the terrain point and its sector decide.
    World().m_Sectors[0].fMaxZ = -10.0f;
    // The two sectors meet at z = -10. The point under the cursor has z of about 0, so it falls
    // into the second one, and the first cannot influence the result.
    World().m_Sectors.push_back({-1.0e6f, -10.0f, 1.0e6f, 1.0e6f, {true, 0x20000}});
    Hover();
    EXPECT_EQ(State(), S::kMovValido) << "the navigation map is met: its sector is active";
    // Switching off the sector under the cursor is enough to refuse the move; the troop, its order
    // flags and the ground point stay as they were.
    World().m_Sectors.back().sector.bActivo = false;
    Hover();
    EXPECT_EQ(State(), S::kMovNoValido);
}

// ---------------------------------------------------------------------------------------------------------
// Buildings

struct SBuildingCase
{
    // The building is hit this far behind the ground along the pick ray. A positive distance means
    // that the ground is nearer.
    const char* pszCase;
    float fMasLejos; ///< than the ground point
    int32_t iState;
};

class BattleScreenBuildingTest : public BattleScreenTest, public ::testing::WithParamInterface<SBuildingCase>
{
};

TEST_P(BattleScreenBuildingTest, ABuildingBehindTheGroundWinsWithin50Units)
{
    Open();
    Selected(0x200);
    SFakeHudBuilding granja;
    // The side that owns the building is 0, the enemy's, and module 0 has a garrison of 9. That
    // makes it a target for the ranged attack of the selected troop.
    granja.edificio = {2, 0, true, 0, 0};
    granja.modulos = {{0, 2, 9, false}, {0, 2, 0, true}};
    World().m_Buildings.push_back(granja);
    BuildingAt(kDistSuelo + GetParam().fMasLejos, 0, 0);
    Hover();
    EXPECT_EQ(State(), GetParam().iState);
    if (GetParam().iState == S::kAtaqueDist)
    {
        EXPECT_EQ(m_pScreen->GetInteractState().tipoObjetivo, S::kObjetivoEdificio);
        EXPECT_EQ(m_pScreen->GetHighlight().iEdificio, 0);
        // The ray goes down at 45 degrees, so 40 units beyond the ground lie 40 * 0.7071 = 28.28
        // units below it. The stored point is the hit on the building and not the ground point.
        EXPECT_NEAR(m_pScreen->GetInteractState().edificioParams.puntoIntersecY, -28.28f, 0.1f);
    }
    else
        EXPECT_EQ(m_pScreen->GetHighlight().iEdificio, -1);
}

// 40 and 60 lie on either side of the limit. Beyond it the ground decides, and a troop without a
// move order gets state 1.
INSTANTIATE_TEST_SUITE_P(, BattleScreenBuildingTest,
                         ::testing::Values(SBuildingCase{"FortyFarther", 40.0f, 4},
                                           SBuildingCase{"SixtyFarther", 60.0f, 1}),
                         SCaseNameFromPsz());

TEST_F(BattleScreenTest, BuildingModulesGiveOccupyGarrisonAndAttackStates)
{
    // Each row describes a building, its module 1 and the orders of the selected troop. A full
    // module and one held by the enemy both give 14, a free one 13. A garrison of the player's own
    // side gives 3, the state of an own troop. Buildings of type 1 and 10 do not count as targets,
    // so the ground behind them gives the move state 0.
    const struct
    {
        const char* pszCase;
        uint32_t uTipo, uFlags;
        bool bPropietario;
        uint32_t uBandoDueno, uTipoModulo, uPlazas, uGuarnicion, uOrdenes;
        int32_t iState;
    } kCases[] = {
        {"full module", 2, 8, false, 0, 2, 0, 0, 0x800, 14},
        {"enemy empty", 2, 8, true, 0, 0, 2, 0, 0x800, 14},
        {"own free occupiable", 2, 8, false, 0, 0, 2, 0, 0x800, 13},
        {"own garrisoned", 2, 8, true, 1, 0, 2, 20, 0x20000, 3},
        {"enemy garrisoned melee", 2, 0, true, 0, 0, 2, 9, 0x400, 6},
        {"enemy garrisoned both", 2, 0, true, 0, 0, 2, 9, 0x600, 8},
        {"type 1 moves", 1, 0, false, 0, 0, 2, 0, 0x20000, 0},
        {"type 10 moves", 10, 0, false, 0, 0, 2, 0, 0x20000, 0},
    };
    Open();
    // The hit stays the same for the rows below: building 0, module 1, 10 units in front of the
    // ground. What changes is the data behind those indices.
    BuildingAt(kDistSuelo - 10.0f, 0, 1);
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszCase);
        Selected(c.uOrdenes);
        // The list is emptied so that the building of this row gets index 0, the one the pick
        // names.
        World().m_Buildings.clear();
        SFakeHudBuilding edificio;
        edificio.edificio = {c.uTipo, c.uFlags, c.bPropietario, c.uBandoDueno, 0};
        // Module 0 stays blank, so a wrong index would show. The last field marks the module as
        // free and is derived from the garrison, so that the two cannot contradict each other.
        edificio.modulos = {{}, {c.uTipoModulo, c.uPlazas, c.uGuarnicion, c.uGuarnicion == 0}};
        World().m_Buildings.push_back(edificio);
        Hover();
        EXPECT_EQ(State(), c.iState);
        // Selected makes troop 20 anew in each row, with other orders, so the old one has to go
        // first.
        World().Remove(20);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Re-evaluation timer, camera watch and the cursor window

struct SWaitCase
{
    const char* pszCase;
    const char* pszUIData;
    // The wait in steps of the screen: 500.0 in the UI data becomes 5, so a step stands for 100 of
    // its units.
    uint32_t uMaxWaitTicks;
};

class BattleScreenWaitTest : public BattleScreenTest, public ::testing::WithParamInterface<SWaitCase>
{
};

TEST_P(BattleScreenWaitTest, TheStateIsReEvaluatedAfterTheWaitAtLeast)
{
    Open("", GetParam().pszUIData);
    EXPECT_EQ(m_pScreen->GetAutoUpdate().uMaxWaitTicks, GetParam().uMaxWaitTicks);
    Selected(0x20000);
    sUIMsg move = UIMsg("BXGA", 1, kCentroX, kCentroY);
    m_pScreen->HandleUIEvent(move);
    // A wait of 0 still needs one step, because the evaluation is done in Update and not when the
    // mouse message arrives.
    const uint32_t uPasos = std::max(1u, GetParam().uMaxWaitTicks);
    // With a wait of 5 this runs four steps, after which the move cursor must not be there yet.
    // The fifth step below brings it. With a wait of 0 the loop does not run.
    for (uint32_t i = 1; i < uPasos; ++i)
        m_pScreen->Update();
    EXPECT_TRUE(m_CursorMusic.m_Calls.empty() || Cursor() != "cursor CUR_MB_POS_MOV_VALIDA");
    m_pScreen->Update();
    EXPECT_EQ(Cursor(), "cursor CUR_MB_POS_MOV_VALIDA") << "after " << uPasos << " steps";
}

// A negative time is treated like an absent one and gives 0. Converted to an unsigned count it
// would otherwise become a huge wait.
INSTANTIATE_TEST_SUITE_P(, BattleScreenWaitTest,
                         ::testing::Values(SWaitCase{"HalfSecond", ".AUTO_INTERACT_UPDATE_TIME 500.0", 5},
                                           SWaitCase{"Absent", "", 0},
                                           SWaitCase{"Negative", ".AUTO_INTERACT_UPDATE_TIME -200.0", 0}),
                         SCaseNameFromPsz());

TEST_F(BattleScreenTest, AMovingCameraRestartsTheWaitOnlyOverTheBattlefield)
{
    Open("", ".AUTO_INTERACT_UPDATE_TIME 500.0");
    Hover();
    // Lets the wait run out, so that the camera is the one thing that can start it again.
    for (int i = 0; i < 5; ++i)
        m_pScreen->Update();
    ASSERT_FALSE(m_pScreen->GetAutoUpdate().bAutoUpdateActive);
    PlaceCamera({10.0f, 1000.0f, -1000.0f});
    // The same step notices that the camera has moved and already counts towards the wait, hence
    // the counter of 1.
    m_pScreen->Update();
    EXPECT_TRUE(m_pScreen->GetAutoUpdate().bAutoUpdateActive);
    EXPECT_EQ(m_pScreen->GetAutoUpdate().uWaitTicksCounter, 1u);
    // Again lets the wait finish, so that the flag is off before the second camera move.
    for (int i = 0; i < 5; ++i)
        m_pScreen->Update();
    // Puts the screen in the state it has over its controls. The camera then moves again, but
    // there is no battlefield under the mouse to evaluate.
    m_pScreen->ResetCursor();
    PlaceCamera({20.0f, 1000.0f, -1000.0f});
    m_pScreen->Update();
    EXPECT_FALSE(m_pScreen->GetAutoUpdate().bAutoUpdateActive) << "over the controls";
}

TEST_F(BattleScreenTest, TheTroopWindowSlidesOut12PixelsAStepThenCloses)
{
    Open(WindowControl());
    Troop(30, 2, 0).fRadioPick = 30.0f;
    Hover();
    auto* pVentana = dynamic_cast<CUIC_VentanaInfoCursorBatallaTropa*>(m_pScreen->GetControl(FourCC("VICT")));
    ASSERT_NE(pVentana, nullptr);
    EXPECT_TRUE(pVentana->IsActive());
    EXPECT_EQ(pVentana->GetIDTropa(), 30u);
    EXPECT_EQ(m_pScreen->GetActVentanaInfoCursor(), S::kVentanaTropa);
    // 800 is the position of the fully open window; it is reached at once, while closing takes
    // several steps.
    EXPECT_EQ(m_pScreen->GetSlidePos(), 800);
    World().Find(30)->fRadioPick = 0.0f;
    Hover();
    // The hover marks the window as no longer wanted but does not move it. The first movement
    // comes with the next Update.
    EXPECT_EQ(m_pScreen->GetSlidePos(), 800);
    EXPECT_TRUE(m_pScreen->IsSliding()) << "off the troop the window is no longer wanted";
    std::vector<int32_t> positions;
    // The limit of 40 ends the loop if the window never arrived.
    while (m_pScreen->IsSliding() && positions.size() < 40)
    {
        m_pScreen->Update();
        positions.push_back(m_pScreen->GetSlidePos());
    }
    // From 800 to 1024 there are 224 pixels, which at 12 a step take 19 steps. The eighteenth ends
    // at 800 + 18 * 12 = 1016; the last would reach 1028 and is cut to 1024. The window is closed
    // and its troop forgotten at that point, not before.
    ASSERT_EQ(positions.size(), 19u);
    EXPECT_EQ(positions[0], 812);
    EXPECT_EQ(positions[17], 1016);
    EXPECT_EQ(positions.back(), 1024);
    EXPECT_FALSE(pVentana->IsActive());
    EXPECT_EQ(pVentana->GetIDTropa(), 0u);
    EXPECT_EQ(m_pScreen->GetActVentanaInfoCursor(), S::kVentanaNinguna);
}

// ---------------------------------------------------------------------------------------------------------
// Named messages

struct SNamedCase
{
    // One named message sent to the screen, and the text the recording receiver should write down
    // for it: the message number followed by five parameters.
    const char* pszCase;
    uint32_t uMsg;
    MsgParam p1, p2;
    const char* pszExpected; ///< what the human player receives, "" for nothing
};

class BattleScreenNamedTest : public BattleScreenTest, public ::testing::WithParamInterface<SNamedCase>
{
};

TEST_P(BattleScreenNamedTest, RelaysReachTheHumanPlayerWithoutASenderName)
{
    Open();
    Send(GetParam().uMsg, GetParam().p1, GetParam().p2);
    const std::string expected = GetParam().pszExpected;
    // For messages that are not relayed an empty log is the whole result; there is no entry to
    // look at.
    if (expected.empty())
        EXPECT_TRUE(m_Log.empty());
    else
    {
        ASSERT_EQ(m_Log.size(), 1u);
        EXPECT_EQ(m_Log[0], std::string(S::kNombreJugadorHumano) + " " + expected);
        EXPECT_FALSE(m_Player->m_Messages[0].m_Sender);
    }
}

// Message 0 reaches the player as 15, with the troop and a 3 added. Message 22 passes both its
// parameters on. The relays 23, 28 and 35 drop theirs, so the 4 and 5 sent here must come out as
// 0. The last four are not passed on; 14 and 16 are numbers the screen itself sends to the player
// on other occasions.
INSTANTIATE_TEST_SUITE_P(, BattleScreenNamedTest,
                         ::testing::Values(SNamedCase{"TroopLeaves", 0, 7, 0, "15 7 3 0 0 0"},
                                           SNamedCase{"Relay22", 22, 4, 5, "22 4 5 0 0 0"},
                                           SNamedCase{"Relay23", 23, 4, 5, "23 0 0 0 0 0"},
                                           SNamedCase{"Relay28", 28, 4, 5, "28 0 0 0 0 0"},
                                           SNamedCase{"Relay35", 35, 4, 0, "35 0 0 0 0 0"},
                                           SNamedCase{"Relay36", 36, 0, 0, "36 0 0 0 0 0"},
                                           SNamedCase{"Nothing14", 14, 7, 1, ""},
                                           SNamedCase{"Nothing16", 16, 7, 1, ""},
                                           SNamedCase{"Nothing30", 30, 7, 1, ""},
                                           SNamedCase{"Nothing37", 37, 7, 1, ""}),
                         SCaseNameFromPsz());

TEST_F(BattleScreenTest, FloatingAndNarratedTextsTakeTheirTimesFromTheMessage)
{
    Open("[ .TIPO \"UI_VISOR_TEXTO_EMERGENTE\" .ID 'VTEM' .PARAMS [ .X 10 .Y 10 ] ] "
         "[ .TIPO \"UI_VISOR_TEXTO_EMERGENTE\" .ID 'VTNA' .PARAMS [ .X 10 .Y 300 ] ]");
    auto* pVtem = dynamic_cast<CUIC_VisorTextoEmergente*>(m_pScreen->GetControl(FourCC("VTEM")));
    auto* pVtna = dynamic_cast<CUIC_VisorTextoEmergente*>(m_pScreen->GetControl(FourCC("VTNA")));
    ASSERT_NE(pVtem, nullptr);
    ASSERT_NE(pVtna, nullptr);
    const StrHandle hTexto("Volley!");
    // The last parameter packs two times. The upper half, 5, is in seconds and becomes a life of
    // 5000; the lower half, 3, is taken over unchanged as the fade-out time.
    Send(32, hTexto.Id(), 0, 0xFFFF0000u, 0, (5u << 16) | 3u); // no font: the default one
    ASSERT_EQ(pVtem->GetLines().size(), 1u);
    EXPECT_EQ(pVtem->GetLines()[0].m_uTotalLife, 5000u);
    EXPECT_EQ(pVtem->GetLines()[0].m_uFadeOutTime, 3u);
    EXPECT_EQ(pVtem->GetLines()[0].m_uFadeInTime, 0u);
    EXPECT_TRUE(pVtem->GetLines()[0].m_bPushOldText);
    EXPECT_FALSE(pVtem->GetLines()[0].m_bKeepTogether);
    // Narrated text goes to the other viewer and has fixed fades of 1500 each way, whatever the
    // message says.
    Send(33, hTexto.Id(), 0xFFFFFFFFu, 0, 0, 4);
    ASSERT_EQ(pVtna->GetLines().size(), 1u);
    EXPECT_EQ(pVtna->GetLines()[0].m_uFadeInTime, 1500u);
    EXPECT_EQ(pVtna->GetLines()[0].m_uFadeOutTime, 1500u);
    // Clears the narrated text alone. The floating line in the other viewer must still be there.
    Send(34);
    EXPECT_TRUE(pVtna->GetLines().empty());
    EXPECT_EQ(pVtem->GetLines().size(), 1u);
}

TEST_F(BattleScreenTest, DeploymentTimeOverEndsOnlyALimitedDeployment)
{
    Open();
    // Message 21 says that the time is over. A deployment without limit has no such time and must
    // go on, so the expected answer equals bInfinito in both rounds.
    for (const bool bInfinito : {true, false})
    {
        m_pScreen->SetDeploying(true, bInfinito);
        Send(21);
        EXPECT_EQ(m_pScreen->IsDeploying(), bInfinito);
    }
}

TEST_F(BattleScreenTest, NamedMessagesReachTheScreenOnlyOnceItIsOpen)
{
    // Made through the factory but not opened, so it has not registered for named messages yet.
    // The receiver is in place, which means an empty log can only come from the screen not
    // relaying.
    auto* pScreen = dynamic_cast<S*>(CObjectFactory::Create("UI_GAME_BATTLE_MAIN", m_pScene));
    m_Player = std::make_unique<CRecordingReceiver>(S::kNombreJugadorHumano, &m_Log);
    Send(23);
    EXPECT_TRUE(m_Log.empty());
    EXPECT_FALSE(pScreen->IsRegistered());
    // The screen was made by hand here and is not the fixture's m_pScreen, so the test ends it
    // itself.
    pScreen->Kill();
}

TEST_F(BattleScreenTest, TutorialBattlesLetTheSequencerFilterNamedMessagesWhileItRuns)
{
    // The script host, the tutorial flag and the script file all have to be there before Open,
    // because the screen starts the tutorial sequence from its first step without being asked.
    ASSERT_TRUE(CScriptHost::Create());
    m_Datos.m_uFlagTutoriales = 1;
    m_Dir.Write(S::kScriptTutorial, "function inicia_secuencia() end");
    Open();
    m_pScreen->Update();
    CUI_LUABattleSequencer* pSec = m_pScreen->GetSequencer();
    ASSERT_NE(pSec, nullptr);
    ASSERT_TRUE(pSec->IsSequencing()) << "the tutorial sequence runs from the first step";
    pSec->SetFiltraTodos(true);
    Send(23);
    EXPECT_TRUE(m_Log.empty()) << "filtered";
    // Message 0 still gets through with the filter on, so the player hears of lost troops during a
    // tutorial. The log has a single entry, which shows that message 23 was dropped and not put
    // off.
    Send(0, 7);
    EXPECT_EQ(m_Log, std::vector<std::string>{std::string(S::kNombreJugadorHumano) + " 15 7 3 0 0 0"})
        << "below 11 nothing is filtered";
    pSec->SetFiltraTodos(false);
    Send(23);
    EXPECT_EQ(m_Log.back(), std::string(S::kNombreJugadorHumano) + " 23 0 0 0 0 0");
}

// ---------------------------------------------------------------------------------------------------------
// UI messages

TEST_F(BattleScreenTest, BattlefieldRightClicksPassOnlyWhereAMoveOrArtilleryFireMayStart)
{
    Open();
    Hover();
    // With nothing selected no move is possible, so the click stays with the screen.
    ASSERT_EQ(State(), S::kMovNoValido);
    sUIMsg click = UIMsg("BXGA", 12, kCentroX, kCentroY);
    m_pScreen->OnUIMessage(click);
    EXPECT_TRUE(m_Owner.m_Msgs.empty());
    Selected(0x20000);
    Hover();
    // The same message is sent again; the state from the new hover is what lets it pass this time.
    m_pScreen->OnUIMessage(click);
    ASSERT_EQ(m_Owner.m_Msgs.size(), 1u);
    EXPECT_EQ(m_Owner.m_Msgs[0].uMsg, 12u);
}

TEST_F(BattleScreenTest, MiddleClickAndOrientationKeyCarryThePickRayAndKeyXThePoint)
{
    Open();
    Hover();
    sUIMsg middle = UIMsg("BXGA", 8, kCentroX, kCentroY);
    m_pScreen->OnUIMessage(middle);
    sUIMsg kori = UIMsg("KORI", 17, kCentroX, kCentroY);
    m_pScreen->OnUIMessage(kori);
    // This message has no pixel of its own, so its point has to come from the last hover. That is
    // why the test hovers before sending anything.
    sUIMsg keyx = UIMsg("KEYX", 17);
    m_pScreen->OnUIMessage(keyx);
    ASSERT_EQ(m_Owner.m_Msgs.size(), 3u);
    // The first two records have the same layout, a ray with its origin at byte 8 and its
    // direction at byte 20. The third has a ground point at bytes 16, 20 and 24 instead.
    for (size_t i = 0; i < 2; ++i)
    {
        const sUIMsg& msg = m_Owner.m_Msgs[i];
        const TVector3 dir{FloatAt(msg, 20), FloatAt(msg, 24), FloatAt(msg, 28)};
        EXPECT_NEAR(FloatAt(msg, 8), 0.0f, 0.01f);
        EXPECT_NEAR(dir.x, 0.0f, 0.01f);
        EXPECT_NEAR(dir.y + dir.z, 0.0f, 0.01f * std::fabs(dir.z)) << "looking down 45 degrees";
    }
    EXPECT_NEAR(FloatAt(m_Owner.m_Msgs[2], 16), 0.0f, 0.01f);
    EXPECT_NEAR(FloatAt(m_Owner.m_Msgs[2], 20), 0.0f, 0.01f);
    EXPECT_NEAR(FloatAt(m_Owner.m_Msgs[2], 24), 0.0f, 0.01f);
    EXPECT_EQ(m_Owner.m_Msgs[2].uSender, FourCC("KEYX"));
}

TEST_F(BattleScreenTest, MinimapRightClicksAreConsumedWhileDeploying)
{
    Open();
    sUIMsg msg = UIMsg("MMAP", 99);
    m_pScreen->SetDeploying(true, false);
    // The message is dropped without trace while deploying; the identical one sent afterwards goes
    // to the owner.
    m_pScreen->OnUIMessage(msg);
    EXPECT_TRUE(m_Owner.m_Msgs.empty());
    m_pScreen->SetDeploying(false, false);
    m_pScreen->OnUIMessage(msg);
    EXPECT_EQ(m_Owner.m_Msgs.size(), 1u);
}

TEST_F(BattleScreenTest, EnteringAControlResetsTheCursorAndStopsTheWait)
{
    Open();
    Selected(0x20000);
    Hover();
    sUIMsg enter = UIMsg("BARC", 2);
    m_Owner.OnUIMessage(enter);
    EXPECT_EQ(Cursor(), "cursor CUR_DEFAULT");
    EXPECT_TRUE(m_pScreen->IsInControlZone());
    // Asks for an evaluation directly, past the message handling, to show that the check for the
    // control zone is made in the evaluation itself.
    m_pScreen->EvaluateHover(kCentroX, kCentroY);
    EXPECT_EQ(Cursor(), "cursor CUR_DEFAULT") << "no evaluation over the controls";
}

// ---------------------------------------------------------------------------------------------------------
// The time bar, the control switches and sequences

TEST_F(BattleScreenTest, TheTimeBarTakesTheNationColourOfTheSideWhoseCountdownRuns)
{
    Open("[ .TIPO \"UIC_BARRAPORCENTAJE\" .ID 'BTIM' .PARAMS [ .SUPERIOR [ .FILE \"pic.png\" ] .SX 200 .SY "
         "10 ] ]");
    auto* pBar = dynamic_cast<CUIC_BarraPorcentaje*>(m_pScreen->GetControl(FourCC("BTIM")));
    ASSERT_NE(pBar, nullptr);
    // Without a countdown the bar shows 0 of 100, so its maximum is not left at 0.
    m_pScreen->Update();
    EXPECT_EQ(pBar->GetMaxValue(), 100u);
    EXPECT_EQ(pBar->GetValue(), 0u);
    World().m_bCuentaAtras = true;
    // The limit is 300 and 120 have passed, so the bar shows what is left, 300 - 120 = 180.
    World().m_CuentaAtras = {true, 300, 120};
    World().m_Naciones = {{1, "JUG_FRANCIA"}, {2, "JUG_RUSIA"}};
    const struct
    {
        uint32_t uBando;
        uint32_t uColor;
    } kCases[] = {{1, 0xFF002EFFu}, {0, 0xFF07A600u}};
    // The colour follows from the side, then that side's player and his nation: side 1 is player
    // 1, France, and side 0 is player 2, Russia.
    for (const auto& c : kCases)
    {
        World().m_uBandoCuentaAtras = c.uBando;
        m_pScreen->Update();
        EXPECT_EQ(pBar->GetColour(), c.uColor) << c.uBando;
        EXPECT_EQ(pBar->GetMaxValue(), 300u);
        EXPECT_EQ(pBar->GetValue(), 180u);
    }
    // The count has gone beyond the limit. In unsigned numbers 100 - 120 would wrap to a huge
    // value; the bar has to stay at 100. Side 0 is still set from the loop, so its renamed nation
    // is the one looked up, and an unknown name gives grey.
    World().m_CuentaAtras = {true, 100, 120};
    World().m_Naciones[2] = "JUG_OTRO";
    m_pScreen->Update();
    EXPECT_EQ(pBar->GetColour(), 0xFF7F7F7Fu);
    EXPECT_EQ(pBar->GetMaxValue(), 100u) << "a count past the limit";
    EXPECT_EQ(pBar->GetValue(), 100u);
}

TEST_F(BattleScreenTest, ControlsAreSuspendedAndResumedByTheirBits)
{
    Open("[ .TIPO \"UIC_BITMAP\" .ID 'STRO' .PARAMS [ .FILE \"pic.png\" ] ] "
         "[ .TIPO \"UIC_BITMAP\" .ID 'MMAP' .PARAMS [ .FILE \"pic.png\" ] ]");
    // 15 is the four lowest bits set: every group of controls is on at the start.
    EXPECT_EQ(m_pScreen->GetCtrlsEnabled(), 15u);
    CUIC* pSel = m_pScreen->GetControl(FourCC("STRO"));
    CUIC* pMapa = m_pScreen->GetControl(FourCC("MMAP"));
    m_pScreen->DisableControls(true);
    EXPECT_TRUE(pSel->IsSuspended());
    EXPECT_TRUE(pMapa->IsSuspended());
    EXPECT_EQ(m_pScreen->GetCtrlsEnabled(), 0u);
    // Bit 2 brings back the minimap and leaves the troop bar asleep, so the bits are treated one
    // by one.
    m_pScreen->EnableControls(2);
    EXPECT_TRUE(pSel->IsSuspended());
    EXPECT_FALSE(pMapa->IsSuspended());
    EXPECT_EQ(m_pScreen->GetCtrlsEnabled(), 2u);
}

namespace
{
/// A troop bar that writes down what the screen asks of it.
class CSelectorAnotado final : public CUIC, public ITroopSelector
{
public:
    explicit CSelectorAnotado(CProc* pParent) : CUIC(pParent) {}
    bool Start(const CSBNode& params) override { return CUIC::Start(params); }
    void Fill(uint32_t u) override { Nota("fill", u); }
    // The comma expression writes the entry first and then reports success.
    bool AlternarSeleccion(uint32_t u) override { return Nota("toggle", u), true; }
    uint32_t SeleccionarUna(uint32_t u) override { return Nota("only", u), u; }
    void Deseleccionar(uint32_t u) override { Nota("unselect", u); }
    void DeseleccionarTodas() override { m_Log.push_back("none"); }
    void Remove(uint32_t u) override { Nota("remove", u); }
    void SetActividadTropa(uint32_t u, uint32_t a) override { Nota("activity", u, std::to_string(a)); }
    void SetBajasTropa(uint32_t u, uint32_t b) override { Nota("casualties", u, std::to_string(b)); }
    void SetValorBarraTropa(uint32_t u, float f) override { Nota("value", u, std::to_string(f)); }
    void RefreshTropas() override { m_Log.push_back("refresh"); }
    // Claims to know any troop, so that the screen has no reason to leave out a call on account of
    // a troop the bar does not list.
    bool HasTropa(uint32_t) const override { return true; }
    bool IsSeleccionada(uint32_t) const override { return false; }
    // Hands over the entries and empties the log in one go, so each check sees just the calls made
    // since the one before.
    std::vector<std::string> Tomar() { return std::exchange(m_Log, {}); }

private:
    void Nota(const char* psz, uint32_t u, const std::string& extra = "")
    {
        // The format the checks compare with: the word, the troop and, where given, the extra
        // value, with blanks between them.
        m_Log.push_back(std::string(psz) + " " + std::to_string(u) + (extra.empty() ? "" : " " + extra));
    }
    std::vector<std::string> m_Log;
};
} // namespace

TEST_F(BattleScreenTest, TheTroopBarListsThePlayerFollowsTheSelectionAndEachTroop)
{
    // The class and the hook must be registered before Open, which builds the controls and fills
    // the bar. The hook turns the plain control into the selector interface for the screen.
    CObjectFactory::RegisterCreator("UIC_SELECTORTROPAS", &CreateProcOf<CSelectorAnotado>);
    Plugins().pfnTroopSelector = [](CUIC* p) -> ITroopSelector*
    { return dynamic_cast<CSelectorAnotado*>(p); };
    Open("[ .TIPO \"UIC_SELECTORTROPAS\" .ID 'STRO' .PARAMS [ ] ]");
    auto* pBarra = dynamic_cast<CSelectorAnotado*>(m_pScreen->GetControl(FourCC("STRO")));
    ASSERT_NE(pBarra, nullptr);
    ASSERT_EQ(m_pScreen->GetTroopSelector(), pBarra);
    // Filled once on opening, with the number of the local player.
    EXPECT_EQ(pBarra->Tomar(), std::vector<std::string>{"fill 1"});
    EXPECT_TRUE(pBarra->IsActive());

    // The selection group's troops, marked again in their order.
    World().Select({4, 2});
    m_pScreen->RefreshSelection();
    // The bar is cleared first, because toggling a troop that was still marked would unmark it.
    EXPECT_EQ(pBarra->Tomar(), (std::vector<std::string>{"none", "toggle 4", "toggle 2"}));
    m_pScreen->UnselectAll();
    EXPECT_EQ(pBarra->Tomar(), std::vector<std::string>{"none"});

    World().Select({});
    Send(0, 4);
    // A troop that leaves is taken off the bar, and the selection is then marked afresh; as it is
    // empty, just the clearing is left.
    EXPECT_EQ(pBarra->Tomar(), (std::vector<std::string>{"remove 4", "none"}));
    Send(5, 2, 3);
    // The float travels as its bit pattern in an integer parameter, so the screen has to turn it
    // back in the same way. A plain conversion would make 0 of 0.5.
    Send(6, 2, MsgParamFromFloat(0.5f));
    Send(6, 2, MsgParamFromFloat(0.0f));
    Send(1, 2);
    EXPECT_EQ(pBarra->Tomar(), (std::vector<std::string>{"activity 2 3", "value 2 0.500000",
                                                         "value 2 0.000000", "activity 2 2", "refresh"}));
    // The hook outlives the screen, so it is taken back for the tests that follow.
    Plugins().pfnTroopSelector = nullptr;
}

TEST_F(BattleScreenTest, TheDefaultSequenceStateHidesBothSidesAndTheBattleControls)
{
    Open(WindowControl());
    // One troop from each side, so that hiding and showing can be checked for the two sides apart.
    Troop(30, 2, 0);
    Troop(31, 1, 1);
    m_pScreen->DefaultSequenceState();
    for (const SFakeTroop& troop : World().m_Troops)
        EXPECT_FALSE(troop.bVisible) << troop.view.uIDTropa;
    EXPECT_FALSE(m_pScreen->AreTroopsShown(0));
    EXPECT_FALSE(m_pScreen->AreTroopsShown(1));
    EXPECT_FALSE(m_pScreen->IsBarraCtrlTropaVisible());
    m_pScreen->ShowEnemyTroops(true);
    EXPECT_TRUE(World().Find(30)->bVisible);
    EXPECT_FALSE(World().Find(31)->bVisible) << "the local player's side stays hidden";
    // With the bar hidden no cursor window opens.
    World().Find(30)->fRadioPick = 30.0f;
    // The enemy is visible again and under the cursor, which would open the troop window if the
    // bar were shown.
    Hover();
    EXPECT_EQ(m_pScreen->GetActVentanaInfoCursor(), S::kVentanaNinguna);
}

TEST_F(BattleScreenTest, APendingSequenceStartsWheneverTheSequencerIsIdleUntilStopped)
{
    ASSERT_TRUE(CScriptHost::Create());
    m_Dir.Write("seq.lua", "function inicia_secuencia() end");
    Open();
    // Starting only notes the sequence; the script begins with the next Update.
    ASSERT_TRUE(m_pScreen->StartSequence("seq.lua", false));
    EXPECT_TRUE(m_pScreen->IsSequencePending());
    CUI_LUABattleSequencer* pSec = m_pScreen->GetSequencer();
    ASSERT_NE(pSec, nullptr);
    EXPECT_FALSE(pSec->IsSequencing());
    m_pScreen->Update();
    EXPECT_TRUE(pSec->IsSequencing());
    // Ending the run does not withdraw the request, which stays pending and starts the script
    // again at the next step.
    pSec->EndSequence();
    ASSERT_FALSE(pSec->IsSequencing());
    m_pScreen->Update();
    EXPECT_TRUE(pSec->IsSequencing()) << "started again";
    // This is what withdraws the request. The Update after it must find nothing to start.
    m_pScreen->StopSequence(true);
    EXPECT_FALSE(pSec->IsSequencing());
    m_pScreen->Update();
    EXPECT_FALSE(pSec->IsSequencing());
    EXPECT_FALSE(m_pScreen->IsSequence());
}

TEST_F(BattleScreenTest, AnIntroScriptThatIsNotThereLeavesNoIntroRunning)
{
    ASSERT_TRUE(CScriptHost::Create());
    IHudJugadorLocal& hud = Open();
    // A failed start must leave no trace in the intro flag, and the second half shows that the
    // same call works once the file exists.
    EXPECT_FALSE(hud.RunIntroScript("missing.lua"));
    EXPECT_FALSE(hud.IsIntroRunning()) << "the player's input would be dropped while waiting for it";
    m_Dir.Write("intro.lua", "function inicia_secuencia() end");
    EXPECT_TRUE(hud.RunIntroScript("intro.lua"));
    EXPECT_TRUE(hud.IsIntroRunning());
}

TEST_F(BattleScreenTest, TheScreenAnswersTheLocalHumanPlayer)
{
    // Uses the screen through the interface the local player has of it, so the answers are checked
    // from that side.
    IHudJugadorLocal& hud = Open();
    EXPECT_FALSE(hud.IsDeploying());
    hud.BeginDeployment();
    EXPECT_TRUE(hud.IsDeploying());
    hud.EndDeployment();
    EXPECT_FALSE(hud.IsDeploying());
    EXPECT_FALSE(hud.IsIntroRunning());
    EXPECT_FALSE(hud.IsScriptPlayerActive());
    // The circle is added on the screen and read back through the interface; its last value, 30,
    // is the radius.
    m_pScreen->AddCircle3D(4, 10.0f, 20.0f, 30.0f);
    const std::vector<IHudJugadorLocal::SCirculoTutorial> circles = hud.GetTutorialCircles();
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].fRadio, 30.0f);
    // Without its buttons the screen answers off and changes nothing.
    EXPECT_FALSE(hud.IsArtilleryFireOn());
    // The screen was opened without any extra controls, so each of these calls looks for something
    // that is not there and has to return quietly.
    hud.ShowPauseIndicator(true);
    hud.EnableOrderButtons(false);
    hud.ActivateDeployButton();
    hud.EnableStartButton();
    hud.ClosePopups();
}
