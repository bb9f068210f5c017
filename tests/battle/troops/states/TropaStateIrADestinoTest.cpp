// The going-to-destination troop state over the scripted troop engine: legs, waypoints, re-aims, following,
// the final formation, arrival overlap, ranges, stamina, the column fallback and what the HUD hears.
#include "battle/troops/states/TropaStateIrADestino.h"

#include "../TroopFixture.h"
#include "battle/troops/soldier/UnidadStateIrADestino.h"
#include "core/runtime/GameTimer.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

namespace
{
// The action bit that running requires. Battalions made without it stay at a walk even when told
// to run.
constexpr uint32_t kCorrer = 0x10000;

// The engine here is scripted: updating the AI records route orders but does not carry the
// battalion anywhere. Tests move it by writing its position or by calling Arrive(), then step the
// AI so the state can react.
class TropaStateIrADestinoTest : public TroopFixture
{
protected:
    /// An infantry battalion in a line at (1000, 1000) facing +z, its ranges 1000 to 3000 and detection 2000.
    uint32_t Line(uint32_t acciones = 0x1F | kCorrer, uint32_t def = 1, uint32_t tipo = kInfanteria)
    {
        const uint32_t id = MakeTropa(def, tipo, 800,
                                      [acciones](TDescTropa& d)
                                      {
                                          d.m_uFlagsAccionesDisponibles = acciones;
                                          d.m_fRngDet = 2000.0f;
                                          // The stamina cost is given per second; the stamina test
                                          // divides it by the timer's rate to get the cost of one
                                          // step.
                                          d.m_fGastoResistPorSegundo = 5.0f;
                                      });
        Datos(id).m_FormacionAct.m_Tipo = kFormacionLinea1;
        Datos(id).m_uFlagsAccionesDisponibles = Datos(id).m_uFlagsAccionesDisponiblesOrig = acciones;
        Place(id, 1000.0f, 1000.0f);
        AI(id)->ChangeState(kTropaParada, nullptr, StrHandle(), true);
        // Cleared after the standing state is entered, so no automatic behaviour interferes with
        // the orders under test. A test that wants one sets its bit again afterwards.
        Datos(id).m_uFlagsAutomatismos = 0;
        // Drops whatever the setup sent to the HUD, so that the message counts in the tests start
        // from the order.
        ClearHud();
        return id;
    }
    /// The troop AI's move order to the point (no final formation).
    void MoveTo(uint32_t id, float x, float z, bool run = false, bool heading = false, float ang = 0.0f)
    {
        // The zeros after the run flag include the final formation and the distance at which it is
        // taken; the final formation test passes column and 300 in those places.
        AI(id)->StartMove({x, z}, kTropaIrADestino, heading, ang, run, 0.0f, 0, 0.0f, false, nullptr, 0);
    }
    TropaState_IrADestino* Going(uint32_t id) const
    {
        // Null once the battalion has left the state, for instance after it has arrived and gone
        // back to standing.
        return dynamic_cast<TropaState_IrADestino*>(AI(id)->GetState());
    }
    void Steps(uint32_t id, int n)
    {
        // Updates this battalion's AI alone. Neither the engine nor any other battalion advances,
        // so a test decides exactly when those change.
        for (int i = 0; i < n; ++i)
            AI(id)->Update();
    }
    /// The engine brings the battalion to the point of its last route order and stops.
    void Arrive(uint32_t id)
    {
        CFakeMotorTropa& motor = Motor(id);
        // Without a route order there is no point to take. A fatal assertion in a helper ends the
        // helper, not the test that called it.
        ASSERT_FALSE(motor.m_GoTos.empty());
        // Takes the position of the latest order and leaves the heading alone, which the neighbour
        // test relies on when it sets the heading beforehand.
        Datos(id).m_Pos = motor.m_GoTos.back();
        motor.SetState(game::MOTOR_FINALIZADO);
        motor.SetLastAction(game::ACCION_NINGUNA);
    }
    std::vector<TVector2> Targets(uint32_t id) const
    {
        std::vector<TVector2> out;
        for (const game::TPosMundo& p : Motor(id).m_GoTos)
            out.push_back(p.pos);
        return out;
    }
};

// Compares within 0.01 on each axis. Ground points are two-dimensional vectors, so the world's z
// is found in the member y.
MATCHER_P2(At, x, z, "")
{
    return std::fabs(arg.x - x) < 0.01f && std::fabs(arg.y - z) < 0.01f;
}

TEST_F(TropaStateIrADestinoTest, ANearDestinationFinishesAtOnceWithoutMoving)
{
    const uint32_t id = Line();
    // The point lies 50 away on each axis, about 71 in a straight line, which is close enough to
    // count as reached.
    MoveTo(id, 1050.0f, 1050.0f);
    ASSERT_NE(Going(id), nullptr);
    // The order puts the point in the list and tells the HUD before the first update finds that
    // there is nothing to walk.
    EXPECT_EQ(Datos(id).m_ListaDestinos.size(), 1u);
    ASSERT_EQ(Hud(kHudPuntoPuesto).size(), 1u);
    Steps(id, 1);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaParada);
    EXPECT_TRUE(Motor(id).m_GoTos.empty());
    EXPECT_EQ(Datos(id).m_Pos.pos.x, 1000.0f);
    EXPECT_FALSE(Hud(kHudPuntosVaciados).empty()) << "leaving empties the waypoint list";
}

TEST_F(TropaStateIrADestinoTest, AnOrderInSquareFailsBeforeAnythingHappens)
{
    const uint32_t id = Line();
    Datos(id).m_FormacionAct.m_Tipo = kFormacionCuadro;
    // The state is entered directly and without order data. It is marked as failed on entry, with
    // no update, so no waypoint is stored and none is announced.
    AI(id)->ChangeState(kTropaIrADestino, nullptr, StrHandle(), true);
    ASSERT_NE(Going(id), nullptr);
    EXPECT_EQ(Going(id)->GetFinished(), kTropaFinFallido);
    EXPECT_TRUE(Datos(id).m_ListaDestinos.empty());
    EXPECT_TRUE(Hud(kHudPuntoPuesto).empty());
}

TEST_F(TropaStateIrADestinoTest, ALegStartsTheEngineWithItsConfigurationAndTellsTheTutorial)
{
    const uint32_t id = Line();
    for (CUnidadBase* s : AI(id)->Soldiers())
        EXPECT_EQ(s->GetState()->GetAction(), kAccionParada);
    MoveTo(id, 1000.0f, 3000.0f);
    for (CUnidadBase* s : AI(id)->Soldiers())
    {
        const auto* ir = dynamic_cast<const UnidadState_IrADestino*>(s->GetState());
        ASSERT_NE(ir, nullptr);
        EXPECT_TRUE(ir->m_MovimientoTropa) << "the battalion's engine moves him";
        EXPECT_EQ(ir->m_Motivo, static_cast<int32_t>(kTropaIrADestino));
    }
    Steps(id, 1);
    // The order alone only sets up the state and the soldiers; the route request to the engine
    // comes with the first update.
    ASSERT_EQ(Motor(id).m_GoTos.size(), 1u);
    EXPECT_THAT(Motor(id).m_GoTos[0].pos, At(1000.0f, 3000.0f));
    const CConfigMotor& orden = Motor(id).GetOrderConfig();
    EXPECT_TRUE(orden.m_bValid);
    EXPECT_TRUE(orden.TestBit(game::CFG_REFORM_BEFORE_GO));
    EXPECT_TRUE(orden.m_HACER_CURVA_INICIAL) << "ahead of the battalion";
    EXPECT_FALSE(orden.TestBit(game::CFG_VELOCIDAD_BASE));
    EXPECT_EQ(orden.m_TIPO_ACCION, static_cast<int32_t>(kTropaIrADestino));
    ASSERT_EQ(m_Tutorial.GetQueue()->size(), 1u);
    EXPECT_EQ(m_Tutorial.GetQueue()->front().m_uMsg, 7u);
    EXPECT_EQ(MsgParamToFloat(m_Tutorial.GetQueue()->front().m_P3), 3000.0f);
    EXPECT_EQ(Hud(kHudTropaMovida).size(), 1u) << "moved on after each update";

    // The battalion has not moved from (1000, 1000) and faces +z, so this point lies behind it,
    // whereas the first one lay ahead. The new order replaces the leg in progress.
    MoveTo(id, 1000.0f, -2000.0f);
    Steps(id, 1);
    EXPECT_FALSE(Motor(id).GetOrderConfig().m_HACER_CURVA_INICIAL) << "behind: no initial curve";
    EXPECT_TRUE(Motor(id).GetOrderConfig().m_CALCULAR_NUEVA_POS);
}

TEST_F(TropaStateIrADestinoTest, ThreeWaypointsAreWalkedInOrderAndTheLastFinishes)
{
    const uint32_t id = Line();
    MoveTo(id, 1000.0f, 3000.0f);
    // Waypoint orders are appended to the list instead of replacing the destination: one from the
    // move and two from here make three.
    Send(id, kMsgPuntoDeRuta, MsgParamFromFloat(3000.0f), MsgParamFromFloat(3000.0f));
    Send(id, kMsgPuntoDeRuta, MsgParamFromFloat(3000.0f), MsgParamFromFloat(1000.0f));
    EXPECT_EQ(Datos(id).m_ListaDestinos.size(), 3u);
    for (int leg = 0; leg < 3; ++leg)
    {
        Steps(id, 1);
        ASSERT_EQ(Motor(id).m_GoTos.size(), static_cast<size_t>(leg + 1));
        // Further steps without an arrival must not send another order or skip ahead; the state
        // waits for the engine.
        Steps(id, 3);
        EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaIrADestino) << "leg " << leg;
        // Arrival is scripted first and then one step lets the state see it. The next leg's order
        // has been sent by the end of the following step, which is why the count is checked as leg
        // + 1.
        Arrive(id);
        Steps(id, 1);
    }
    EXPECT_THAT(Targets(id),
                testing::ElementsAre(At(1000.0f, 3000.0f), At(3000.0f, 3000.0f), At(3000.0f, 1000.0f)));
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaParada);
    EXPECT_EQ(Hud(kHudPuntoQuitado).size(), 3u) << "each reached waypoint is taken off";
}

// The distance is measured from the point already ordered, not from the battalion.
struct SReaimCase
{
    const char* name;
    float distance;
    bool restarts;
};

class TropaStateReaimTest : public TropaStateIrADestinoTest, public testing::WithParamInterface<SReaimCase>
{
};

TEST_P(TropaStateReaimTest, AReaimNearTheOrderedPointKeepsTheRoute)
{
    const uint32_t id = Line();
    MoveTo(id, 1000.0f, 5000.0f);
    Steps(id, 2);
    ASSERT_EQ(Motor(id).m_GoTos.size(), 1u);
    // The new point is shifted along x alone, so the shift equals the distance to the ordered
    // point. The third parameter is the run flag.
    Send(id, kMsgMover, MsgParamFromFloat(1000.0f + GetParam().distance), MsgParamFromFloat(5000.0f), 1);
    EXPECT_EQ(Datos(id).m_bCorrer, !GetParam().restarts)
        << "near, the run flag is taken; far, only run mode runs";
    Steps(id, 1);
    // A kept route leaves the single order already given to the engine, while a restart adds a
    // second one.
    EXPECT_EQ(Motor(id).m_GoTos.size(), GetParam().restarts ? 2u : 1u);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaIrADestino);
}

// The limit is strict: 249 keeps the route and 250 already starts a new one.
INSTANTIATE_TEST_SUITE_P(Distances, TropaStateReaimTest,
                         testing::Values(SReaimCase{"within 250", 249.0f, false},
                                         SReaimCase{"at 250", 250.0f, true},
                                         SReaimCase{"far", 1200.0f, true}),
                         [](const testing::TestParamInfo<SReaimCase>& c)
                         { return CaseNameOf(c.param.name); });

TEST_F(TropaStateIrADestinoTest, AFollowedTargetIsReaimedEverySixtyStepsOnlyWhenItMoved)
{
    const uint32_t id = Line();
    const uint32_t objetivo = Line();
    Place(objetivo, 4000.0f, 4000.0f);
    AI(id)->StartMove({0.0f, 0.0f}, kTropaIrADestino, false, 0.0f, false, 0.0f, 0, 0.0f, false, nullptr, 0);
    // The troop AI's order names no target battalion; the melee and charge states do.
    sDatosIrADestino ir;
    ir.m_TropaTarget = Tropa(objetivo);
    ir.m_Accion = kTropaIrADestino;
    // Enters the state again with a target battalion in place of the order to the origin. The
    // first route then goes to (4000, 4000), the target's position, and not to a stored point.
    AI(id)->ChangeState(kTropaIrADestino, &ir, StrHandle(), true);
    Steps(id, 1);
    ASSERT_EQ(Motor(id).m_GoTos.size(), 1u);
    EXPECT_THAT(Motor(id).m_GoTos[0].pos, At(4000.0f, 4000.0f));
    // 130 steps cover two intervals of sixty, so the target has been looked at again and found in
    // the same place.
    Steps(id, 130);
    EXPECT_EQ(Motor(id).m_GoTos.size(), 1u) << "a target standing still is not re-aimed";
    Datos(objetivo).m_Pos.pos = {4500.0f, 4000.0f};
    // 131 steps have run, so 59 more lead to 190. That crosses the third interval at 180 but not
    // the fourth at 240, and exactly one new order is expected.
    Steps(id, 59);
    EXPECT_EQ(Motor(id).m_GoTos.size(), 2u);
    EXPECT_THAT(Motor(id).m_GoTos[1].pos, At(4500.0f, 4000.0f));
}

TEST_F(TropaStateIrADestinoTest, AFinalFormationAndHeadingAreTakenAtTheEnd)
{
    const uint32_t id = Line();
    AI(id)->StartMove({1000.0f, 3000.0f}, kTropaIrADestino, true, 1.5f, false, 0.0f, kFormacionColumna,
                      300.0f, false, nullptr, 0);
    Steps(id, 2);
    // Puts the battalion 250 short of the point, inside the 300 given with the order, so the
    // formation begins before the point itself is reached.
    Datos(id).m_Pos.pos = {1000.0f, 2750.0f};
    Steps(id, 1);
    EXPECT_EQ(Going(id)->m_SubCase, TropaState_IrADestino::kFormacionFinal)
        << "within the formation distance";
    // Switching to the final formation phase and asking the engine for the change take separate
    // steps.
    Steps(id, 1);
    EXPECT_EQ(Motor(id).m_FormationChanges, 1u);
    EXPECT_EQ(Motor(id).m_LastChange.m_Tipo, kFormacionColumna);
    EXPECT_EQ(Motor(id).m_LastChange.m_Causa, 0u) << "a heading was asked";
    EXPECT_FLOAT_EQ(Motor(id).m_LastChange.m_Orientacion, 1.5f);
    EXPECT_THAT(Motor(id).m_LastChange.m_Pos, At(1000.0f, 3000.0f));
    // The engine is stepped by hand before each AI update so that the change progresses. The loop
    // runs once more than the change needs, which leaves the state an update to see it completed
    // and finish.
    for (uint32_t i = 0; i <= CFakeMotorTropa::kStepsPerChange; ++i)
    {
        Motor(id).Step();
        Steps(id, 1);
    }
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaParada);
}

TEST_F(TropaStateIrADestinoTest, ArrivingOnANeighbourStepsAsideOnceFacingTheSameWay)
{
    const uint32_t id = Line();
    // This automatism bit has to be set after Line(), which clears them all.
    Datos(id).m_uFlagsAutomatismos = 0x1000;
    CTestTropaAI::s_Campo.m_bFreeSpot = true;
    // The search for a free place is scripted to answer with a point 400 to the side of the
    // destination.
    CTestTropaAI::s_Campo.m_FreeSpot = {1400.0f, 3000.0f};
    MoveTo(id, 1000.0f, 3000.0f);
    Steps(id, 2);
    // Set before arrival to a value that the order did not ask for, so finding 0.25 as the final
    // orientation proves it came from the battalion's own heading.
    Datos(id).m_Ang = 0.25f;
    Arrive(id);
    Steps(id, 1);
    EXPECT_EQ(CTestTropaAI::s_Campo.m_FreeSearches, 1u);
    TropaState_IrADestino* ir = Going(id);
    ASSERT_NE(ir, nullptr);
    EXPECT_THAT(ir->m_PuntoDestino.pos, At(1400.0f, 3000.0f));
    EXPECT_TRUE(ir->m_OrientarAlFinal);
    EXPECT_FLOAT_EQ(ir->m_OrientacionFinal, 0.25f);
    EXPECT_EQ(Hud(kHudPuntosVaciados).size(), 1u);
    // Finding the free place only changes the destination; the route to it is requested at the
    // next step.
    Steps(id, 1);
    EXPECT_THAT(Targets(id).back(), At(1400.0f, 3000.0f));
}

TEST_F(TropaStateIrADestinoTest, RangesAreLoweredWhileMarchingAndRestoredOnLeaving)
{
    const uint32_t id = Line(0x1F | kCorrer | 0x40);
    const game::svcDatosTropa& datos = Datos(id);
    // Copied before the march, since the current range is changed by the state and has to be
    // compared with the original afterwards.
    const float deteccion = datos.m_fRngDetOrig;
    MoveTo(id, 1000.0f, 5000.0f);
    Steps(id, 1);
    // Detection drops by 200 and the firing ranges by 150: with the fixture's values 2000 becomes
    // 1800, 1000 becomes 850 and 3000 becomes 2850.
    EXPECT_FLOAT_EQ(datos.m_fRngDet, deteccion - 200.0f);
    EXPECT_FLOAT_EQ(datos.m_fRngDis1, datos.m_fRngDis1Orig - 150.0f);
    EXPECT_FLOAT_EQ(datos.m_fRngDis3, datos.m_fRngDis3Orig - 150.0f);
    // Stopping leaves the state before any arrival, so the ranges must be put back on leaving and
    // not just at the end of a route.
    Send(id, kMsgParar);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaParada);
    EXPECT_FLOAT_EQ(datos.m_fRngDet, deteccion);
    EXPECT_FLOAT_EQ(datos.m_fRngDis1, datos.m_fRngDis1Orig);
    EXPECT_GE(Motor(id).m_Stops, 1u) << "standing stops the engine";
}

TEST_F(TropaStateIrADestinoTest, RunningSpendsStaminaEveryStepThroughTheHandler)
{
    CTestTropaAI::s_Campo.m_bRecordTire = true;
    const uint32_t id = Line();
    MoveTo(id, 1000.0f, 5000.0f, true);
    EXPECT_TRUE(Datos(id).m_bCorrer);
    EXPECT_TRUE(Motor(id).GetOrderConfig().m_CORRIENDO);
    // Four steps give three charges of stamina: the first step starts the leg and spends nothing.
    Steps(id, 4);
    // The cost per second divided by the steps per second. At a rate of 20, for example, 5 would
    // give 0.25 for each step.
    const float porPaso = 5.0f / static_cast<float>(GetGameTimer().GetRate());
    EXPECT_THAT(CTestTropaAI::s_Campo.m_Tires, testing::ElementsAre(porPaso, porPaso, porPaso));
    AI(id)->SetRunning(false);
    Steps(id, 2);
    EXPECT_EQ(CTestTropaAI::s_Campo.m_Tires.size(), 3u) << "walking spends nothing";
}

struct SRunCase
{
    const char* name;
    uint32_t acciones;
    float resistencia;
    bool corre;
};

class TropaStateRunningTest : public TropaStateIrADestinoTest, public testing::WithParamInterface<SRunCase>
{
};

TEST_P(TropaStateRunningTest, RunningNeedsTheActionAndStamina)
{
    const uint32_t id = Line(GetParam().acciones);
    Datos(id).m_Resistencia = GetParam().resistencia;
    AI(id)->SetRunning(true);
    EXPECT_EQ(Datos(id).m_bCorrer, GetParam().corre);
    // The user's order keeps its own run flag, and a refusal must show there too, so both have to
    // agree.
    EXPECT_EQ(Datos(id).m_OrdenUsuario.m_Correr, GetParam().corre);
}

// The first row meets both conditions and each of the others takes one away, so neither stamina
// nor the action is enough alone.
INSTANTIATE_TEST_SUITE_P(Cases, TropaStateRunningTest,
                         testing::Values(SRunCase{"runs", 0x1F | kCorrer, 50.0f, true},
                                         SRunCase{"no stamina", 0x1F | kCorrer, 0.0f, false},
                                         SRunCase{"no run action", 0x1F, 50.0f, false}),
                         [](const testing::TestParamInfo<SRunCase>& c) { return CaseNameOf(c.param.name); });

TEST_F(TropaStateIrADestinoTest, ALineFallsBackToColumnWhereItIsNotAllowedAndReturns)
{
    const uint32_t id = Line();
    game::svcDatosTropa& datos = Datos(id);
    MoveTo(id, 1000.0f, 5000.0f);
    Steps(id, 1);
    // The ground it reaches forbids the line.
    const uint32_t suelo = datos.m_Pos.sec->terrain;
    // The battalion does not move. The rule for the terrain under it is changed instead, which has
    // the same effect as marching onto ground that forbids the line.
    CTestTropaAI::s_Campo.m_Terreno[suelo].m_AccionesNoDisponibles[0] = kFormacionLinea1;
    // The terrain rule is read when the modifiers are recomputed, so this has to come before the
    // step that should react to it.
    AI(id)->RecomputeCombatModifiers();
    Steps(id, 1);
    EXPECT_EQ(datos.m_FormacionAct.m_Tipo, kFormacionColumna);
    // Remembers the formation to go back to. It stays set while the column is a stopgap and
    // returns to 0 once the line is formed again.
    EXPECT_EQ(datos.m_EsperandoParaFormar, kFormacionLinea1);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaIrADestino) << "no re-forming state";
    Steps(id, 2);
    EXPECT_EQ(datos.m_FormacionAct.m_Tipo, kFormacionColumna) << "kept while the line is not allowed";
    CTestTropaAI::s_Campo.m_Terreno.clear();
    AI(id)->RecomputeCombatModifiers();
    Steps(id, 1);
    // Asks for some kind of line and not for kFormacionLinea1 itself.
    EXPECT_TRUE(datos.m_FormacionAct.IsLineKind());
    EXPECT_EQ(datos.m_EsperandoParaFormar, 0u);
}

TEST_F(TropaStateIrADestinoTest, AFailedFirstLegFailsAndAFailureOnTheWayEnds)
{
    const uint32_t id = Line();
    Motor(id).m_GoToAnswer = game::MOTOR_FALLIDO;
    MoveTo(id, 1000.0f, 5000.0f);
    // Updates the state directly and not through the AI, so the finished state is still in place
    // when its result is read.
    Going(id)->Update();
    EXPECT_EQ(Going(id)->GetFinished(), kTropaFinFallido);

    Motor(id).m_GoToAnswer = game::MOTOR_EJECUTANDO;
    MoveTo(id, 1000.0f, 5000.0f);
    Going(id)->Update();
    EXPECT_EQ(Going(id)->GetFinished(), kTropaFinEnCurso);
    // The same engine failure now comes after the leg was accepted. The result is then done and
    // not failed: failure is kept for a first leg that could not start.
    Motor(id).SetState(game::MOTOR_FALLIDO);
    Going(id)->Update();
    EXPECT_EQ(Going(id)->GetFinished(), kTropaFinHecho);
}
} // namespace
