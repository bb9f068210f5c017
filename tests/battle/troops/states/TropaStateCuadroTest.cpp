// The square and charge states over the fake engines: the square formed through re-forming, formed again or
// ended as soldiers fall, moved whole on a go-to, dissolved into column by other orders, firing at enemies
// that come within range and bracing against charges reported closer than 3000; the charge handing over to a
// melee at the charge.
#include "battle/troops/states/TropaStateCuadro.h"

#include "../TroopFixture.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/soldier/UnidadState.h"
#include "battle/troops/states/TropaStateCarga.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr uint32_t kAccionesCuadro = 0x1F | 0x40; // every formation and ranged fire

// The tests share one pattern: form a square with Square(), keep the pointer that Cuadro()
// returns, send messages or alter the troop data, then step. An unchanged pointer means that the
// same state object is still running, which a check of the action number alone could not tell
// apart from a square formed afresh.
class TropaStateCuadroTest : public TroopFixture
{
protected:
    /// An infantry battalion of that many soldiers standing in column at (4000, 4000), then ordered into
    /// square (message 4) and stepped until the square stands.
    uint32_t Square(int32_t soldados = 30)
    {
        // The third argument grows by 100 for each soldier wanted, so 30 soldiers ask for 3000 and
        // the count remembered by the square comes out as 30.
        const uint32_t id = MakeTropa(1, kInfanteria, soldados * 100,
                                      [](TDescTropa& d) { d.m_uFlagsAccionesDisponibles = kAccionesCuadro; });
        game::svcDatosTropa& datos = Datos(id);
        // Both the current and the original action masks get the square and ranged fire, so the
        // two agree before the order. One test later clears the square from the current mask
        // alone.
        datos.m_uFlagsAccionesDisponibles = datos.m_uFlagsAccionesDisponiblesOrig = kAccionesCuadro;
        Place(id, 4000.0f, 4000.0f);
        datos.m_EstadoFormacion = kFormacionColumna;
        AI(id)->ChangeState(kTropaParada, nullptr, StrHandle(), true);
        Send(id, kMsgFormarCuadro);
        // The battalion passes through another state before the square exists, so Cuadro() can be
        // null here and has to be tested before m_SubCase is read. The limit of 20 steps keeps a
        // square that never stands from hanging the run; the callers' own assertions then report
        // it.
        for (int i = 0; i < 20 && (Cuadro(id) == nullptr || Cuadro(id)->m_SubCase < 3); ++i)
            Steps(1);
        return id;
    }
    TropaState_Cuadro* Cuadro(uint32_t id) const
    {
        // Gives null whenever the battalion is in some other state. That is how the tests notice
        // that a square has ended, so the result needs a check before use.
        return dynamic_cast<TropaState_Cuadro*>(AI(id)->GetState());
    }
    void Steps(int n)
    {
        // Updates the whole tree each time, so other battalions made by the test are stepped as
        // well, not just the one under test.
        for (int i = 0; i < n; ++i)
            m_pTree->UpdateAll();
    }
    /// Message 41 from the charger at that distance.
    void ChargeAt(uint32_t id, uint32_t charger, float distance)
    {
        // The distance travels as a plain float inside the parameter. The enemy-in-range message
        // differs: it carries a pointer to a squared distance.
        Send(id, kMsgCargaAcercandose, charger, MsgParamFromFloat(distance));
    }
};

TEST_F(TropaStateCuadroTest, MessageFourFormsTheSquareThroughReformingAndStandsTheSoldiers)
{
    const uint32_t id = Square();
    TropaState_Cuadro* cuadro = Cuadro(id);
    ASSERT_NE(cuadro, nullptr);
    // Square() stops at the first sub-case of 3 or more, so this also pins that the standing phase
    // is where the loop ends.
    EXPECT_EQ(cuadro->m_SubCase, TropaState_Cuadro::kFaseEnPie);
    EXPECT_EQ(cuadro->m_NumUnidadesAlCrearCuadro, 30);
    // A standing square runs no sub-state; one appears while it fires.
    EXPECT_EQ(cuadro->m_SubState, nullptr);
    EXPECT_EQ(Motor(id).m_LastChange.m_Tipo, kFormacionCuadro);
    EXPECT_EQ(Motor(id).m_LastChange.m_Causa, 4u);
    EXPECT_EQ(Datos(id).m_FormacionAct.m_Tipo, kFormacionCuadro);
    EXPECT_EQ(Datos(id).m_EstadoFormacion, kFormacionCuadro);
    for (CUnidadBase* soldado : AI(id)->Soldiers())
        EXPECT_EQ(soldado->GetState()->GetAction(), kAccionParada);

    // Already in square, no halt, no turning: consumed and nothing changes.
    for (const uint32_t msg : {kMsgFormarCuadro, kMsgParar, kMsgEncarar})
    {
        Send(id, msg, MsgParamFromFloat(1.0f));
        Steps(1);
        // Pointer equality is the real check here: a square that had left and formed again would
        // show the same formation type but a different state object.
        ASSERT_EQ(Cuadro(id), cuadro) << msg;
        EXPECT_EQ(Datos(id).m_FormacionAct.m_Tipo, kFormacionCuadro);
    }
    // Leaving gives up the square's formation state.
    AI(id)->ChangeState(kTropaParada, nullptr, StrHandle(), true);
    // Square() set this field to column by hand and forming changed it to square. Zero therefore
    // shows that leaving clears it rather than putting the earlier column back.
    EXPECT_EQ(Datos(id).m_EstadoFormacion, 0u);
}

// One row gives the number of living soldiers left out of thirty and what a single step makes of
// the square.
struct SBajasCase
{
    const char* name;
    int32_t quedan;
    int32_t accion; ///< the action after one step
    bool nuevo;     ///< a new square state took over
};

class TropaStateCuadroBajasTest : public TropaStateCuadroTest,
                                  public ::testing::WithParamInterface<SBajasCase>
{
};

TEST_P(TropaStateCuadroBajasTest, TheSquareFormedWithThirtyIsFormedAgainAtNineteenAndEndsBelowTwelve)
{
    const SBajasCase& caso = GetParam();
    const uint32_t id = Square(30);
    const TropaState_Cuadro* antes = Cuadro(id);
    ASSERT_NE(antes, nullptr);
    // Losses are simulated through the living count alone; no soldier object is removed. The
    // square has to react to this number at its next update.
    Datos(id).m_UnidadesVivas = caso.quedan;
    Steps(1);
    EXPECT_EQ(AI(id)->GetCurrentAction(), static_cast<uint32_t>(caso.accion));
    if (caso.accion != kTropaCuadro)
        return;
    ASSERT_NE(Cuadro(id), nullptr);
    // The action is the same for a square that held and for one that was replaced, so the two are
    // told apart by comparing state objects.
    EXPECT_EQ(Cuadro(id) != antes, caso.nuevo);
    if (caso.nuevo)
    {
        // The new square records the reduced strength as its own starting count: with 19 left it
        // stores 19, not the 30 of the square before it.
        EXPECT_EQ(Cuadro(id)->m_NumUnidadesAlCrearCuadro, caso.quedan);
        Steps(1);
        EXPECT_EQ(Cuadro(id)->m_SubCase, TropaState_Cuadro::kFaseFormando) << "the square forms again";
    }
}

// The rows sit on both sides of each limit: 20 holds and 19 forms again, 12 still forms again and
// 11 ends. For the last row the flag for a new square is not read, because the test returns as
// soon as the action is not the square.
INSTANTIATE_TEST_SUITE_P(Soldados, TropaStateCuadroBajasTest,
                         ::testing::Values(SBajasCase{"twenty_hold", 20, kTropaCuadro, false},
                                           SBajasCase{"nineteen_form_again", 19, kTropaCuadro, true},
                                           SBajasCase{"twelve_form_again", 12, kTropaCuadro, true},
                                           SBajasCase{"eleven_end", 11, kTropaParada, false}),
                         CaseName<SBajasCase>);

TEST_F(TropaStateCuadroTest, ElevenSoldiersCannotHoldASquareAndNoSquareWithoutItsAction)
{
    // 1100 gives eleven soldiers, one fewer than the smallest square that the loss cases accept.
    const uint32_t pocos = MakeTropa(1, kInfanteria, 1100);
    // The state is entered directly instead of through the forming order. Entry itself succeeds,
    // and it is the first update that turns the battalion back to standing.
    AI(pocos)->ChangeState(kTropaCuadro, nullptr, StrHandle(), true);
    ASSERT_NE(Cuadro(pocos), nullptr);
    Steps(1);
    EXPECT_EQ(AI(pocos)->GetCurrentAction(), kTropaParada);

    const uint32_t id = Square();
    // Formation types double as bits of the action mask, so clearing this bit takes the right to
    // the square away from one that already stands. The next step ends it although no soldier was
    // lost.
    Datos(id).m_uFlagsAccionesDisponibles &= ~kFormacionCuadro;
    Steps(1);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaParada);
}

TEST_F(TropaStateCuadroTest, AGoToMovesTheSquareWholeWithoutLeavingIt)
{
    const uint32_t id = Square();
    TropaState_Cuadro* cuadro = Cuadro(id);
    ASSERT_NE(cuadro, nullptr);
    // The parameters are the two ground coordinates, then 1, then the heading of 1.5 that is
    // expected in m_Ang below.
    Send(id, kMsgIrA, MsgParamFromFloat(9000.0f), MsgParamFromFloat(7000.0f), 1, MsgParamFromFloat(1.5f));
    ASSERT_EQ(Cuadro(id), cuadro);
    EXPECT_EQ(cuadro->m_SubCase, TropaState_Cuadro::kFaseEnPie);
    const game::svcDatosTropa& datos = Datos(id);
    // No step has run since the message, so the position, the heading and the soldiers must have
    // been changed while the message was handled. The second ground coordinate is kept in pos.y.
    EXPECT_NEAR(datos.m_Pos.pos.x, 9000.0f, 1.0f);
    EXPECT_NEAR(datos.m_Pos.pos.y, 7000.0f, 1.0f);
    EXPECT_FLOAT_EQ(datos.m_Ang, 1.5f);
    EXPECT_EQ(datos.m_FormacionAct.m_Tipo, kFormacionCuadro);
    for (CUnidadBase* soldado : AI(id)->Soldiers())
        EXPECT_LT(SquaredDistance(soldado->m_svcDatosUnidad.m_Pos.pos, datos.m_Pos.pos), 1000.0f * 1000.0f);
    Steps(3);
    EXPECT_EQ(Cuadro(id), cuadro);

    // A point that names no place moves nothing.
    Send(id, kMsgIrA, MsgParamFromFloat(std::nanf("")), MsgParamFromFloat(7000.0f));
    EXPECT_NEAR(Datos(id).m_Pos.pos.x, 9000.0f, 1.0f);
}

// One row pairs an order with the action that the battalion has one step after the square is
// dissolved.
struct SDisolverCase
{
    const char* name;
    uint32_t msg;
    int32_t accion; ///< the action once the order is carried out
};

class TropaStateCuadroDisolverTest : public TropaStateCuadroTest,
                                     public ::testing::WithParamInterface<SDisolverCase>
{
};

TEST_P(TropaStateCuadroDisolverTest, FormationAndMoveOrdersDissolveTheSquareIntoColumnFirst)
{
    const SDisolverCase& caso = GetParam();
    const uint32_t id = Square();
    Send(id, caso.msg, MsgParamFromFloat(6000.0f), MsgParamFromFloat(9000.0f));
    // Read before any step: the change to column belongs to handling the order, while the action
    // that follows is checked after an update.
    EXPECT_EQ(Datos(id).m_FormacionAct.m_Tipo, kFormacionColumna);
    EXPECT_EQ(Datos(id).m_EstadoFormacion, kFormacionColumna);
    Steps(1);
    EXPECT_EQ(AI(id)->GetCurrentAction(), static_cast<uint32_t>(caso.accion));
}

INSTANTIATE_TEST_SUITE_P(Ordenes, TropaStateCuadroDisolverTest,
                         ::testing::Values(SDisolverCase{"move", kMsgMover, kTropaIrADestino},
                                           SDisolverCase{"move_and_face", kMsgMoverYEncarar,
                                                         kTropaIrADestino},
                                           SDisolverCase{"waypoint", kMsgPuntoDeRuta, kTropaIrADestino},
                                           // Only states take these: the square stands down in column.
                                           SDisolverCase{"states_only_6", 6, kTropaParada},
                                           SDisolverCase{"attack_point", kMsgAtacarPunto, kTropaParada}),
                         CaseName<SDisolverCase>);

// Bracing and firing are separate outcomes of the same report, and both can be false, as they are
// at 3500.
struct SCargaCase
{
    const char* name;
    float distancia;
    bool prepara; ///< the square braces
    bool dispara; ///< the charger is reported as an enemy to fire at
};

class TropaStateCuadroCargaTest : public TropaStateCuadroTest,
                                  public ::testing::WithParamInterface<SCargaCase>
{
};

TEST_P(TropaStateCuadroCargaTest, OnlyAChargeReportedCloserThanThreeThousandMakesTheSquareBrace)
{
    const SCargaCase& caso = GetParam();
    const uint32_t id = Square();
    const uint32_t jinetes = MakeTropa(9, kCaballeria, 1000, {}, 2);
    // The cavalry really stands at the reported distance, so the message and the positions on the
    // map agree in every row.
    Place(jinetes, 4000.0f, 4000.0f + caso.distancia);
    TropaState_Cuadro* cuadro = Cuadro(id);
    ASSERT_NE(cuadro, nullptr);
    ChargeAt(id, jinetes, caso.distancia);
    EXPECT_TRUE(cuadro->m_RecibiendoCarga) << "every report is taken";
    EXPECT_EQ(cuadro->m_PrepararseParaCarga, caso.prepara);
    EXPECT_EQ(cuadro->m_EnemigoEnRangoDisparo, caso.dispara);
    // The charger's id is kept when the square braces or fires. At 3500 the report is still noted
    // in m_RecibiendoCarga, but the id stays 0.
    EXPECT_EQ(cuadro->m_EnemigoID, caso.prepara || caso.dispara ? jinetes : 0u);
    Steps(1);
    EXPECT_EQ(Cuadro(id), cuadro);
    EXPECT_EQ(cuadro->IsBracing(), caso.prepara);
    EXPECT_EQ(cuadro->IsFiring(), caso.dispara);
}

// The bracing limit is strict: 2999 braces, while 3000 does not and falls to ranged fire instead.
// At 3500 the charger is too far for either.
INSTANTIATE_TEST_SUITE_P(Distancias, TropaStateCuadroCargaTest,
                         ::testing::Values(SCargaCase{"close", 2999.0f, true, false},
                                           SCargaCase{"at_3000_in_range", 3000.0f, false, true},
                                           SCargaCase{"beyond_range", 3500.0f, false, false}),
                         CaseName<SCargaCase>);

TEST_F(TropaStateCuadroTest, TheSquareBracesWhileTheChargeIsReportedAndStandsAgainAfter)
{
    const uint32_t id = Square();
    TropaState_Cuadro* cuadro = Cuadro(id);
    ASSERT_NE(cuadro, nullptr);
    // This id belongs to no battalion, so bracing follows from the report itself and needs no
    // charger that can be looked up.
    ChargeAt(id, 0x54000999u, 1000.0f);
    Steps(1);
    EXPECT_EQ(cuadro->m_SubCase, TropaState_Cuadro::kFasePrepararCarga);
    for (int i = 0; i < 5; ++i)
    {
        // The report is repeated before each step because the square braces for as long as reports
        // keep coming. One step without a report is enough to end it, as the check after the loop
        // shows.
        ChargeAt(id, 0x54000999u, 800.0f);
        Steps(1);
        EXPECT_EQ(cuadro->m_SubCase, TropaState_Cuadro::kFaseAguantandoCarga) << i;
    }
    // The charge is no longer reported: the square stands its soldiers again.
    Steps(1);
    EXPECT_EQ(cuadro->m_SubCase, TropaState_Cuadro::kFaseParar);
    EXPECT_FALSE(cuadro->m_PrepararseParaCarga);
    Steps(1);
    // Standing down takes two steps: the first enters the stopping phase and the second reaches
    // the standing phase, with the soldiers halted.
    EXPECT_EQ(cuadro->m_SubCase, TropaState_Cuadro::kFaseEnPie);
    for (CUnidadBase* soldado : AI(id)->Soldiers())
        EXPECT_EQ(soldado->GetState()->GetAction(), kAccionParada);
}

TEST_F(TropaStateCuadroTest, AnEnemyInRangeIsFiredAtByARangedSubStateAndAChargeInterruptsIt)
{
    UseFakeState<kTropaAtacandoADistancia>();
    const uint32_t id = Square();
    const uint32_t enemigo = MakeTropa(1, kInfanteria, 1000, {}, 2);
    Place(enemigo, 4000.0f, 6000.0f);
    TropaState_Cuadro* cuadro = Cuadro(id);
    ASSERT_NE(cuadro, nullptr);
    float lejos = 3100.0f * 3100.0f;
    // The parameter points at the squared distance, so the variable has to live through the call.
    // The enemy was placed 2000 away while this report says 3100, which shows that the square goes
    // by the number in the message.
    Send(id, kMsgEnemigoEnRango, enemigo, MsgParamFromPtr(&lejos));
    EXPECT_FALSE(cuadro->m_EnemigoEnRangoDisparo) << "beyond the third range";
    float cerca = 2000.0f * 2000.0f;
    Send(id, kMsgEnemigoEnRango, enemigo, MsgParamFromPtr(&cerca));
    EXPECT_TRUE(cuadro->m_EnemigoEnRangoDisparo);
    Steps(2);
    EXPECT_EQ(cuadro->m_SubCase, TropaState_Cuadro::kFaseDisparando);
    ASSERT_NE(cuadro->m_SubState, nullptr);
    EXPECT_EQ(cuadro->m_SubState->GetAction(), kTropaAtacandoADistancia);
    // The attack runs inside the square as a sub-state, so the battalion's own action remains the
    // square while it fires.
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaCuadro);

    // 1500 is under the bracing limit of 3000, so the report takes precedence over the attack in
    // progress: one step drops the sub-state and starts the preparation.
    ChargeAt(id, enemigo, 1500.0f);
    Steps(1);
    EXPECT_EQ(cuadro->m_SubState, nullptr);
    EXPECT_EQ(cuadro->m_SubCase, TropaState_Cuadro::kFasePrepararCarga);

    // A ranged attack that ends stands the square again.
    const uint32_t otro = Square();
    TropaState_Cuadro* segundo = Cuadro(otro);
    // The second square is told to attack by an order instead of an enemy-in-range report, and it
    // reaches the same kind of sub-state.
    Send(otro, kMsgAtacarTropa, enemigo, 1);
    Steps(2);
    ASSERT_NE(segundo->m_SubState, nullptr);
    segundo->m_SubState->SetFinished(kTropaFinHecho);
    Steps(1);
    EXPECT_EQ(segundo->m_SubCase, TropaState_Cuadro::kFaseParar);
    EXPECT_EQ(segundo->m_SubState, nullptr);
}

TEST_F(TropaStateCuadroTest, TheChargeStateHandsOverToAMeleeAtTheChargeOrEndsOnADeadEnemy)
{
    UseFakeState<kTropaMelee>();
    const uint32_t id = MakeTropa(9, kCaballeria, 1000);
    // Adds the running bit to the original mask; the charge is expected to set m_bCorrer as soon
    // as it is entered.
    Datos(id).m_uFlagsAccionesDisponiblesOrig |= 0x10000;
    const uint32_t enemigo = MakeTropa(1, kInfanteria, 1000, {}, 2);
    TropaState_Carga::sDatosCarga carga;
    carga.m_EnemigoID = enemigo;
    AI(id)->ChangeState(kTropaCarga, &carga, StrHandle(), true);
    ASSERT_EQ(AI(id)->GetCurrentAction(), kTropaCarga);
    EXPECT_EQ(Datos(id).m_EnemigoID, enemigo);
    EXPECT_TRUE(Datos(id).m_bCorrer);
    // Attack reports are taken while it lasts.
    for (const uint32_t msg : {kMsgAtacadoPor, kMsgEnemigoEnRango})
        EXPECT_TRUE(AI(id)->GetState()->HandleMessage(sMsg::Make(msg, enemigo)));
    // The state is asked directly, so the return value shows whether it took the message. A move
    // order is refused by the charge state itself.
    EXPECT_FALSE(AI(id)->GetState()->HandleMessage(sMsg::Make(kMsgMover)));

    AI(id)->Update();
    ASSERT_EQ(AI(id)->GetCurrentAction(), kTropaMelee);
    ASSERT_NE(CFakeTropaState::s_Last, nullptr);
    ASSERT_TRUE(CFakeTropaState::s_Last->m_bMelee);
    EXPECT_EQ(CFakeTropaState::s_Last->m_Melee.m_EnemigoID, enemigo);
    EXPECT_TRUE(CFakeTropaState::s_Last->m_Melee.m_bCarga);
    EXPECT_FALSE(CFakeTropaState::s_Last->m_Melee.m_bFuera);
    // The charge is aimed at a battalion, so the melee data carries -1 where a building's index
    // would go.
    EXPECT_EQ(CFakeTropaState::s_Last->m_Melee.m_idEdificio, -1);

    // A dead enemy, or one that is not there, leaves nothing to charge.
    Datos(enemigo).m_VidaActual = 0;
    // The two targets differ in kind: the first battalion still exists with no life left, the
    // second id finds none. Either way one update must end in standing with the enemy id reset.
    for (const uint32_t objetivo : {enemigo, 0x54000999u})
    {
        carga.m_EnemigoID = objetivo;
        AI(id)->ChangeState(kTropaCarga, &carga, StrHandle(), true);
        AI(id)->Update();
        EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaParada);
        EXPECT_EQ(Datos(id).m_EnemigoID, kNingunId);
    }
}
} // namespace
