// The troop AI's formation side: slot assignment in its three modes, available formations, the modifiers of
// terrain, formation and height, the vision and view cones, the front row and the initial deployment.
#include "battle/troops/ai/TropaAI.h"

#include "../TroopFixture.h"
#include "core/math/Angles.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

namespace
{
// Slot numbers live in each soldier's own data as m_RefUbicIndex, so these tests write them there,
// run the AI and read them back. MakeTropa's life figure sets the head count at one soldier per
// 100 life: 400 gives four soldiers and 1200 gives twelve.
class TropaAIFormacionTest : public TroopFixture
{
protected:
    /// Sets the soldiers' slot indices in list order.
    void SetSlots(uint32_t id, const std::vector<int32_t>& slots)
    {
        // The list must not be longer than m_Unidades, since nothing checks the index. Soldiers
        // past its end keep the slot they had.
        for (size_t i = 0; i < slots.size(); ++i)
            Soldado(Datos(id).m_Unidades[i])->m_svcDatosUnidad.m_RefUbicIndex = slots[i];
    }
    std::vector<int32_t> Slots(uint32_t id) const
    {
        // The result follows the soldier list, not the slot order: entry 2 is the slot held by the
        // third soldier. An unassigned soldier shows up as -1.
        std::vector<int32_t> out;
        for (const uint32_t u : Datos(id).m_Unidades)
            out.push_back(Soldado(u)->m_svcDatosUnidad.m_RefUbicIndex);
        return out;
    }
    /// A grid of columns x rows slots 100 apart along x, then z.
    static CFormacion Grid(uint32_t columns, uint32_t rows, bool firstRowFront)
    {
        // Slot i stands in column i % columns and row i / columns. With three columns, slot 5 lies
        // at (200, 100), and slots 1, 4 and 7 form one file. The columns argument must not be 0.
        CFormacion f;
        f.m_Columnas = columns;
        f.m_Filas = rows;
        f.m_FirstFilaFront = firstRowFront;
        f.m_Ubics.resize(columns * rows);
        for (uint32_t i = 0; i < columns * rows; ++i)
            f.m_Ubics[i].m_Pos = {100.0f * static_cast<float>(i % columns),
                                  100.0f * static_cast<float>(i / columns)};
        return f;
    }
    // Puts the first soldiers on the line z = 0, where the slots of a one-row Grid also lie, so
    // the distance to a slot is just the difference in x.
    void PutSoldiers(uint32_t id, const std::vector<float>& xs)
    {
        for (size_t i = 0; i < xs.size(); ++i)
            Soldado(Datos(id).m_Unidades[i])->m_svcDatosUnidad.m_Pos.pos = {xs[i], 0.0f};
    }
};

// One run of assign mode 0: the slots before, whether the formation asks to be reformed, and the
// slots expected afterwards, both lists in soldier order.
struct SMode0Case
{
    const char* name;
    std::vector<int32_t> before;
    bool needsReform;
    std::vector<int32_t> after;
};

class TropaAIMode0Test : public TropaAIFormacionTest, public ::testing::WithParamInterface<SMode0Case>
{
};

TEST_P(TropaAIMode0Test, KeepsValidSlotsOrRenumbersAll)
{
    // Four soldiers for the four slots of the 2 x 2 grid, so the valid indices are 0 to 3.
    const uint32_t id = MakeTropa(1, kInfanteria, 400);
    const SMode0Case& c = GetParam();
    SetSlots(id, c.before);
    CFormacion f = Grid(2, 2, true);
    f.m_NecesitaReformar = c.needsReform;
    // Mode 0 repairs nothing piecemeal. One bad index or a pending reform discards the whole
    // assignment and numbers the soldiers 0, 1, 2, 3 in list order, while a valid order is kept
    // even when reversed.
    AI(id)->AssignSlots(f, 0);
    EXPECT_EQ(Slots(id), c.after);
}

// The two renumbering cases with bad slots differ from the valid one in the second soldier alone:
// -1 lies below the range and 4 just past the last slot. The reform case starts from valid slots,
// so the flag by itself is what renumbers them.
INSTANTIATE_TEST_SUITE_P(
    Cases, TropaAIMode0Test,
    ::testing::Values(SMode0Case{"valid_kept", {3, 2, 1, 0}, false, {3, 2, 1, 0}},
                      SMode0Case{"missing_renumbers", {3, -1, 1, 0}, false, {0, 1, 2, 3}},
                      SMode0Case{"out_of_range_renumbers", {3, 4, 1, 0}, false, {0, 1, 2, 3}},
                      SMode0Case{"reform_renumbers", {3, 2, 1, 0}, true, {0, 1, 2, 3}}),
    CaseName<SMode0Case>);

TEST_F(TropaAIFormacionTest, ClosingRanksPullsTheNextSoldierOfTheFileForward)
{
    const uint32_t id = MakeTropa(1, kInfanteria, 700);
    // Slots 1 and 4 are empty, both in the middle file 1, 4, 7. The only soldier left in that file
    // stands in 7 and goes straight to the front slot 1, not to 4. The other files are full or
    // already closed up and stay as they are.
    SetSlots(id, {0, 2, 3, 5, 6, 7, 8});
    AI(id)->AssignSlots(Grid(3, 3, true), 1);
    EXPECT_EQ(Slots(id), (std::vector<int32_t>{0, 2, 3, 5, 6, 1, 8}));

    // With the last row in front the files close towards it and the slots are then counted from the front.
    SetSlots(id, {0, 1, 2, 3, 5, 6, 8});
    // Here the front is the row 6, 7, 8 and the middle file has only the soldier in slot 1, who
    // moves to 7. Each slot s then becomes 8 - s, so {0, 7, 2, 3, 5, 6, 8} turns into {8, 1, 6, 5,
    // 3, 2, 0}.
    AI(id)->AssignSlots(Grid(3, 3, false), 1);
    EXPECT_EQ(Slots(id), (std::vector<int32_t>{8, 1, 6, 5, 3, 2, 0}));
}

TEST_F(TropaAIFormacionTest, NearestAssignmentTakesTheClosestFreeSlotFirstOnTies)
{
    const uint32_t id = MakeTropa(1, kInfanteria, 400);
    game::svcDatosTropa& datos = Datos(id);
    const CFormacion fila = Grid(6, 1, true);
    // Four living soldiers are offered slots 0 to 3, at x = 0, 100, 200 and 300, and choose in
    // list order. The one at 510 gets slot 3, the one at 50 is equally far from 0 and 1 and takes
    // 0, the one at 210 takes 2, and the last gets slot 1 although he stands exactly on slot 0.
    PutSoldiers(id, {510.0f, 50.0f, 210.0f, 0.0f});
    AI(id)->AssignSlots(fila, 2);
    EXPECT_EQ(Slots(id), (std::vector<int32_t>{3, 0, 2, 1}));

    // The last row in front offers the slots n - u .. n - 1.
    datos.m_UnidadesVivas = 3;
    // In that range n is the 4 soldiers listed, not the 6 slots of the grid, and u the 3 living,
    // so slots 1 to 3 are offered. The soldiers at 510, 50 and 210 take 3, 1 and 2. The fourth is
    // beyond the living count and keeps his earlier slot 1, which is now held twice.
    AI(id)->AssignSlots(Grid(6, 1, false), 2);
    EXPECT_EQ(Slots(id), (std::vector<int32_t>{3, 1, 2, 1}));

    // More living soldiers than the list holds: nothing changes.
    SetSlots(id, {5, 5, 5, 5});
    datos.m_UnidadesVivas = 5;
    AI(id)->AssignSlots(fila, 2);
    EXPECT_EQ(Slots(id), (std::vector<int32_t>{5, 5, 5, 5}));
}

TEST_F(TropaAIFormacionTest, TheSquareNeedsTwelveSoldiersAndASmallBattalionLosesItForGood)
{
    // Eleven soldiers, one short of the square. Asking for availability also changes state: it
    // strikes the square from both the current and the original actions and tells the HUD.
    const uint32_t pequena = MakeTropa(1, kInfanteria, 1100);
    EXPECT_FALSE(AI(pequena)->IsFormationAvailable(kFormacionCuadro, false));
    EXPECT_EQ(Datos(pequena).m_uFlagsAccionesDisponibles & kFormacionCuadro, 0u);
    EXPECT_EQ(Datos(pequena).m_uFlagsAccionesDisponiblesOrig & kFormacionCuadro, 0u);
    EXPECT_EQ(Hud(kHudTropaOrdenes).front().m_P1, pequena);
    // The head count is now high enough, but the answer stays no because the square has already
    // gone from the action flags.
    Datos(pequena).m_UnidadesVivas = 20;
    EXPECT_FALSE(AI(pequena)->IsFormationAvailable(kFormacionCuadro, false));

    const uint32_t grande = MakeTropa(1, kInfanteria, 1200);
    EXPECT_TRUE(AI(grande)->IsFormationAvailable(kFormacionCuadro, false));
    // BestLineKind prefers the highest line kind still available: Linea3 first, then Linea2 once
    // Linea3 is gone, and 0 when only the column is left. A query for 7 goes the same way, passing
    // while line kinds remain and failing with the column alone.
    EXPECT_EQ(AI(grande)->BestLineKind(false), kFormacionLinea3);
    Datos(grande).m_uFlagsAccionesDisponibles = kFormacionLinea1 | kFormacionLinea2 | kFormacionColumna;
    EXPECT_EQ(AI(grande)->BestLineKind(false), kFormacionLinea2);
    EXPECT_TRUE(AI(grande)->IsFormationAvailable(7, false));
    Datos(grande).m_uFlagsAccionesDisponibles = kFormacionColumna;
    EXPECT_EQ(AI(grande)->BestLineKind(false), 0u);
    EXPECT_FALSE(AI(grande)->IsFormationAvailable(7, false));
}

TEST_F(TropaAIFormacionTest, TerrainFormationAndHeightSetResistanceSpeedRangesAndActions)
{
    const uint32_t id = MakeTropa(1, kInfanteria, 800, [](TDescTropa& d) { d.m_uResDis = 10; });
    Place(id, 1000.0f, 1000.0f);
    game::svcDatosTropa& datos = Datos(id);
    // The terrain entry and the formation row each give a share of the result. Resistance is 10 +
    // 5 = 15, and speed is 0.2 from the terrain plus 30 percent from the formation, 0.5 in all.
    CTropaAI::STerrenoModif terreno;
    terreno.m_Vel[0] = 0.2f;
    terreno.m_AccionesNoDisponibles[0] = kFormacionLinea2;
    terreno.m_ResDis = 5;
    STestBattlefield& campo = CTestTropaAI::s_Campo;
    campo.m_Terreno[datos.m_Pos.sec->terrain] = terreno;
    campo.m_bGroundRange = true;
    campo.m_Lowest = 0.0f;
    campo.m_Highest = 1000.0f;
    // A quarter of the way between the lowest and highest ground. The longest range grows from
    // 3000 to 4875, a factor of 1.625, and the three firing ranges stay at one, two and three
    // times 1625.
    m_Ground.m_Height = 250.0f;
    m_Modelo.m_Row.m_Vel = 30;
    datos.m_bHeightValid = false;
    // Clears the notices of the set-up, so that the count further down covers the two recomputes
    // alone.
    ClearHud();

    AI(id)->RecomputeModifiers();
    EXPECT_EQ(datos.m_uResDis, 15u);
    EXPECT_FLOAT_EQ(datos.m_fModifVel, 0.5f);
    EXPECT_TRUE(datos.m_bUsandoModifFormVel);
    EXPECT_FLOAT_EQ(datos.m_fRngDet, datos.m_fRngDetOrig + 1250.0f);
    EXPECT_FLOAT_EQ(datos.m_fRngDis1, 1625.0f);
    EXPECT_FLOAT_EQ(datos.m_fRngDis2, 3250.0f);
    EXPECT_FLOAT_EQ(datos.m_fRngDis3, 4875.0f);
    EXPECT_EQ(datos.m_uFlagsAccionesDisponibles & kFormacionLinea2, 0u);
    // The second pass finds Linea2 already withdrawn and sends no further notice: the HUD hears of
    // a change in the actions, not of each recompute.
    AI(id)->RecomputeModifiers();
    EXPECT_EQ(Hud(kHudTropaOrdenes).size(), 1u);

    // A flat battlefield gives no height bonus; slowing ground takes a quarter; the speed stops at -0.9.
    campo.m_Highest = 0.0f;
    // On this ground -0.25 stands in place of the terrain's 0.2, and the formation's 0.30 is
    // added: 0.05. Were the 0.2 still counted, the result would be 0.25.
    campo.m_bSpecialGround = true;
    AI(id)->RecomputeModifiers();
    EXPECT_FLOAT_EQ(datos.m_fRngDis3, 3000.0f);
    EXPECT_NEAR(datos.m_fModifVel, 0.05f, 1e-6f);
    // The formation alone now asks for -2.0, far below the floor of -0.9, and the flag for its
    // speed modifier drops.
    m_Modelo.m_Row.m_Vel = -200;
    AI(id)->RecomputeModifiers();
    EXPECT_FLOAT_EQ(datos.m_fModifVel, -0.9f);
    EXPECT_FALSE(datos.m_bUsandoModifFormVel);
}

TEST_F(TropaAIFormacionTest, TheVisionConeOpensFortyDegreesEachSideAndTheViewConeTakesTheSideColours)
{
    const uint32_t id = MakeTropa(1, kInfanteria, 800);
    Place(id, 1000.0f, 1000.0f, 0.0f);
    game::svcDatosTropa& datos = Datos(id);
    datos.m_AngCabeza = 0.0f;
    AI(id)->UpdateVisionCone();
    const game::TConoVision& cono = datos.m_ConoVision;
    const float w = AI(id)->FormationWidth();
    ASSERT_GT(w, 0.0f);
    // Stops the test here if the cone has another shape, since corners 0 and 2 are read by index
    // below.
    ASSERT_EQ(cono.vertex.size(), 4u);
    // Both lengths are kept squared: 3000 * 3000 = 9000000, and the shorter one is 7 percent of
    // that.
    EXPECT_FLOAT_EQ(cono.sqLengthDet, 9000000.0f);
    EXPECT_FLOAT_EQ(cono.sqLengthDetTotal, 630000.0f);
    EXPECT_NEAR(cono.vertex[0].x, 1000.0f - w / 2, 0.01f);
    EXPECT_NEAR(cono.vertex[0].y, 1000.0f, 0.01f);
    // Angle 0 looks along +z. Corner 0 is the left end of the row, and corner 2 the far right one,
    // 3000 ahead and shifted outwards by half the width plus tan(40 degrees) * 3000, about 2517.
    EXPECT_NEAR(cono.vertex[2].x, 1000.0f + w / 2 + std::tan(40.0f * kPi / 180.0f) * 3000.0f, 0.5f);
    EXPECT_NEAR(cono.vertex[2].y, 4000.0f, 0.01f);

    datos.m_TipoBando = 1;
    AI(id)->SetupViewCone(datos.m_FormacionAct);
    EXPECT_EQ(datos.m_ViewCone.m_Color[0], 0x235A0000u);
    EXPECT_EQ(datos.m_ViewCone.m_Color[2], 0x19FF0000u);
    EXPECT_FLOAT_EQ(datos.m_ViewCone.GetDistance(1), 1000.0f);
    EXPECT_FLOAT_EQ(datos.m_ViewCone.m_Width,
                    static_cast<float>(datos.m_FormacionAct.m_Columnas) * datos.m_FormacionAct.m_SeparacionX);
    datos.m_TipoBando = 0;
    // A formation without slots still gets a view cone, with a fallback width of 100.
    // SetupViewCone measures the formation it is handed, which need not be the battalion's current
    // one.
    CFormacion vacia;
    AI(id)->SetupViewCone(vacia);
    EXPECT_EQ(datos.m_ViewCone.m_Color[1], 0x1E00B400u);
    EXPECT_FLOAT_EQ(datos.m_ViewCone.m_Width, 100.0f);
}

// One direction in radians, tried on a battalion facing angle 0, with the row that leads at the
// start and whether the other row must take over.
struct SFrontCase
{
    const char* name;
    bool firstFront;
    float direction;
    bool changes;
};

class TropaAIFrontTest : public TropaAIFormacionTest, public ::testing::WithParamInterface<SFrontCase>
{
};

TEST_P(TropaAIFrontTest, TheFrontRowTurnsBeyondAQuarterTurn)
{
    const uint32_t id = MakeTropa(1, kInfanteria, 400);
    game::svcDatosTropa& datos = Datos(id);
    const SFrontCase& c = GetParam();
    datos.m_Ang = 0.0f;
    datos.m_FormacionAct.m_FirstFilaFront = c.firstFront;
    // With true as its second argument ChooseFrontRow only answers and leaves the front row alone.
    // It has to run before ClassifyOrientation, which flips m_FirstFilaFront when the front
    // changes and so would alter the answer.
    EXPECT_EQ(AI(id)->ChooseFrontRow(c.direction, true), c.changes);
    EXPECT_EQ(datos.m_FormacionAct.m_FirstFilaFront, c.firstFront);
    EXPECT_EQ(AI(id)->ClassifyOrientation(c.direction),
              c.changes ? CTropaAI::kGiroCambiaFrente : CTropaAI::kGiroMismoFrente);
    // The inequality works as a flip: true stays true when nothing changes and becomes false when
    // the front does.
    EXPECT_EQ(datos.m_FormacionAct.m_FirstFilaFront, c.firstFront != c.changes);
}

// The limit is a quarter turn, about 1.57, either way from the leading row. A direction of 4.5 is
// the same as -1.78 and so lies behind. With the last row in front the answers swap: going to kPi
// needs no change and going to 0.2 does.
INSTANTIATE_TEST_SUITE_P(Directions, TropaAIFrontTest,
                         ::testing::Values(SFrontCase{"ahead", true, 1.0f, false},
                                           SFrontCase{"behind", true, kPi, true},
                                           SFrontCase{"left_behind", true, 4.5f, true},
                                           SFrontCase{"rear_front_behind", false, kPi, false},
                                           SFrontCase{"rear_front_ahead", false, 0.2f, true}),
                         CaseName<SFrontCase>);

TEST_F(TropaAIFormacionTest, TheAssignModeFollowsTheTurnAndTheKind)
{
    const uint32_t id = MakeTropa(1, kInfanteria, 400);
    Place(id, 1000.0f, 1000.0f, 0.0f);
    CTropaAI& ai = *AI(id);
    // The target lies along -z while the battalion faces +z, so the direction is behind it.
    EXPECT_EQ(ai.ClassifyDirection({0.0f, 0.0f}, {0.0f, -100.0f}), CTropaAI::kGiroCambiaFrente);
    // A copy, so that changing the kind below leaves the battalion's own formation as it was. Mode
    // 0, which can keep the slots, needs both the same front and the same kind; a change in either
    // gives mode 2, the nearest slots.
    CFormacion misma = Datos(id).m_FormacionAct;
    EXPECT_EQ(ai.ChooseAssignMode(misma, CTropaAI::kGiroMismoFrente), 0);
    EXPECT_EQ(ai.ChooseAssignMode(misma, CTropaAI::kGiroCambiaFrente), 2);
    misma.m_Tipo = kFormacionLinea1;
    EXPECT_EQ(ai.ChooseAssignMode(misma, CTropaAI::kGiroMismoFrente), 2);
}

TEST_F(TropaAIFormacionTest, InitialDeploymentLaysTheKindOutAtTheInitialLocation)
{
    const uint32_t id = MakeTropa(1, kInfanteria, 600);
    game::svcDatosTropa& datos = Datos(id);
    // The initial location is a 3D point and the battalion's position a 2D one, so x stays x and z
    // becomes y. The height is dropped.
    datos.m_LocInicial.pos = {3000.0f, 0.0f, 4000.0f};
    // The angle is an integer in which a full turn is 2^32, so 1 << 30 is a quarter turn, kHalfPi.
    datos.m_LocInicial.ang = 1 << 30;
    // Set so that the deployment has something to clear. Were it left on, the next mode 0
    // assignment would renumber the soldiers again.
    datos.m_FormacionAct.m_NecesitaReformar = true;
    AI(id)->InitialDeploy(kFormacionLinea1);
    EXPECT_EQ(datos.m_Pos.pos.x, 3000.0f);
    EXPECT_EQ(datos.m_Pos.pos.y, 4000.0f);
    EXPECT_FLOAT_EQ(datos.m_Ang, kHalfPi);
    EXPECT_EQ(datos.m_EstadoFormacion, kFormacionLinea1);
    EXPECT_EQ(datos.m_FormacionAct.m_Tipo, kFormacionLinea1);
    EXPECT_FALSE(datos.m_FormacionAct.m_NecesitaReformar);
    EXPECT_EQ(Slots(id), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(TropaAIFormacionTest, AFormationChangeAtOnceLaysTheKindOutAndAssignsTheNearestSlots)
{
    const uint32_t id = MakeTropa(1, kInfanteria, 600);
    Place(id, 1000.0f, 1000.0f, 0.0f);
    AI(id)->ChangeFormationHere(kFormacionLinea1, 4, false);
    game::svcDatosTropa& datos = Datos(id);
    EXPECT_EQ(datos.m_FormacionAct.m_Tipo, kFormacionLinea1);
    EXPECT_EQ(datos.m_EstadoFormacion, kFormacionLinea1);
    EXPECT_TRUE(AI(id)->AllSlotsValid());
    std::vector<int32_t> slots = Slots(id);
    // Which soldier gets which slot depends on where each one stands. Once sorted, the list shows
    // what must hold in any case: slots 0 to 5 are each taken exactly once.
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}
} // namespace
