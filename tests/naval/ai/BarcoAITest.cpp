// The ship controller between two frigates: its start, the anchor, reload and ammunition manoeuvres with
// their reports, courses and the bell, leaving the map, damage by ammunition kind, capture and release,
// instincts, and orders dropped while paused or sent to a dead ship.
#include "naval/ai/BarcoStateMuerto.h"
#include "naval/ai/DatosAIBarco.h"
#include "naval/combat/CombateNaval.h"
#include "naval/combat/Impactos.h"
#include "naval/physics/MotorBarco.h"
#include "naval/ai/NavalDueloFixture.h"

#include <algorithm>

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
/// A tutorial script that runs.
class CTutorialEnMarcha final : public ITutorialSequence
{
public:
    // The tutorial test hangs this object on m_Tutorial. The same provocations that pass silently
    // while that pointer is null raise events once this answers true.
    bool IsSequencing() const override { return true; }
    void OnUIMessage(const sUIMsg& /*msg*/) override {}
    bool IsUIMessageBlocked(const sUIMsg& /*msg*/) const override { return false; }
};

constexpr float kPi = std::numbers::pi_v<float>;

// The fixture brings the two ships, the orders, the steps and the recorded notifications. A step
// is a tenth of a second of battle, so a manoeuvre of three seconds is followed over thirty steps.
class BarcoAITest : public NavalDueloFixture
{
protected:
    /// Delivers a hit on the ship at once, as the impacts service does when a shot arrives.
    void Golpe(uint32_t uBarco, int32_t iMunicion, float fDanyo)
    {
        TImpacto impacto;
        impacto.m_uIDBarcoImpactado = uBarco;
        impacto.m_TipoMunicion = iMunicion;
        impacto.m_fDanyo = fDanyo;
        // The ship hit is named by its id above, so this one point serves for hits on Alfa as well
        // as on Beta.
        impacto.m_v3PuntoImpacto = {27000.0f, 0.0f, 30000.0f};
        svcImpactos& impactos = m_pLogica->GetCombateNaval().GetImpactos();
        // Add leaves the hit with the service and Update delivers it within this call, so a test
        // can read the losses straight after Golpe. Running a step instead would also move the
        // clock and any manoeuvre under way.
        impactos.Add(impacto);
        impactos.Update();
    }
};
} // namespace

TEST_F(BarcoAITest, StartsIdleWithItsClockAtFiftySecondsAndObeysOrdersByTheShipsName)
{
    CBarcoAI& ai = AI(m_pA);
    EXPECT_EQ(ai.GetAccion(), CBarcoAI::kAccionIdle);
    // Ten ticks make a second, so the fifty seconds of the test's name are 500 ticks. The step
    // counts in the tests below rest on the same rate.
    EXPECT_EQ(ai.GetTickCount(), 500u);
    EXPECT_STREQ(ai.GetName().Text(), "Alfa");
    Orden(m_pA, CBarcoAI::kOrdenMunicion, MUNICION_FUEGO);
    EXPECT_EQ(m_pA->GetDatos().m_TipoMunicion, MUNICION_FUEGO);
    // Beta keeps its load, which shows that the order went to the ship named and not to both.
    EXPECT_EQ(m_pB->GetDatos().m_TipoMunicion, MUNICION_BOMBA);
}

TEST_F(BarcoAITest, DroppingAndWeighingTheAnchorTakeTheCrewsTimeAndIgnoreTogglesMidway)
{
    game::svcDatosBarco& datos = m_pA->GetDatos();
    const CMotorBarco* pMotor = m_pA->GetMovimiento().GetMotor();
    Orden(m_pA, CBarcoAI::kOrdenAncla);
    EXPECT_EQ(datos.m_EstadoAncla, CBarcoAI::kAnclaFondeando);
    // The flag in the remembered movement order runs opposite to the anchor: it is false when
    // dropping begins and true when weighing begins, further down.
    EXPECT_FALSE(AI(m_pA).GetDatosAI().m_tLastMovOrder.m_bAncla);
    Pasos(10);
    Orden(m_pA, CBarcoAI::kOrdenAncla);
    EXPECT_EQ(datos.m_EstadoAncla, CBarcoAI::kAnclaFondeando);
    ASSERT_NE(m_pNotif->Ultimo(kA, CBarcoAI::kNotifManiobraAncla), nullptr);
    // Progress is the steps gone over the steps needed. Ten of thirty are done here, and the last
    // report was made before the second order was sent.
    EXPECT_NEAR(MsgParamToFloat(m_pNotif->Ultimo(kA, CBarcoAI::kNotifManiobraAncla)->m_P2), 10.0f / 30.0f, 1e-5f);
    // 10 + 19 = 29 steps leave one to go, and the next completes the thirty. Had the order given
    // midway restarted or reversed the manoeuvre, the anchor would not be down at that step.
    Pasos(19);
    EXPECT_EQ(datos.m_EstadoAncla, CBarcoAI::kAnclaFondeando);
    Pasos(1);
    EXPECT_EQ(datos.m_EstadoAncla, CBarcoAI::kAnclaFondeada);
    EXPECT_TRUE(pMotor->IsAnclado());
    ASSERT_NE(m_pNotif->Ultimo(kA, CBarcoAI::kNotifAncla), nullptr);
    // This notification comes when the manoeuvre ends and carries 1 for an anchor that is down, 0
    // for one that is up.
    EXPECT_EQ(m_pNotif->Ultimo(kA, CBarcoAI::kNotifAncla)->m_P2, 1u);

    Orden(m_pA, CBarcoAI::kOrdenAncla);
    EXPECT_EQ(datos.m_EstadoAncla, CBarcoAI::kAnclaLevando);
    EXPECT_TRUE(AI(m_pA).GetDatosAI().m_tLastMovOrder.m_bAncla);
    // Weighing takes the same thirty steps as dropping, and the motor is free again at the end of
    // them.
    Pasos(30);
    EXPECT_EQ(datos.m_EstadoAncla, CBarcoAI::kAnclaLibre);
    EXPECT_FALSE(pMotor->IsAnclado());
    EXPECT_EQ(m_pNotif->Ultimo(kA, CBarcoAI::kNotifAncla)->m_P2, 0u);
}

TEST_F(BarcoAITest, ManoeuvresThatTakeNoTimeAreCompleteAtOnce)
{
    game::svcDatosBarco& datos = m_pA->GetDatos();
    // All three durations are set to zero before any order is given. A progress worked out as time
    // gone over time needed would be 0/0 here, so the checks below ask for exactly 1.
    datos.m_tTripulacionCombate.m_fTiempoArrancar = 0.0f;
    datos.m_tTripulacionCombate.m_fCadenciaDistancia = 0.0f;
    datos.m_tTripulacionCombate.m_fCambioMunicion = 0.0f;
    Orden(m_pA, CBarcoAI::kOrdenAncla);
    Orden(m_pA, CBarcoAI::kOrdenDisparar, 0);
    Orden(m_pA, CBarcoAI::kOrdenMunicion, MUNICION_METRALLA);
    // Both progresses are read before any step has run: being complete does not depend on the
    // clock moving on.
    EXPECT_EQ(AI(m_pA).GetProgresoRecarga(0), 1.0f);
    EXPECT_EQ(AI(m_pA).GetProgresoMunicion(), 1.0f);
    Pasos(1);
    EXPECT_EQ(datos.m_EstadoAncla, CBarcoAI::kAnclaFondeada);
    // The whole set of initial actions is back after one step, so neither the shot nor the change
    // of ammunition still holds a battery.
    EXPECT_EQ(datos.m_FlagsAccionesDisponibles, game::svcDatosBarco::kAccionesIniciales);
}

TEST_F(BarcoAITest, AReloadClearsItsBatterysFireBitAndReportsProgressUntilDone)
{
    game::svcDatosBarco& datos = m_pA->GetDatos();
    Orden(m_pA, CBarcoAI::kOrdenDisparar, 0);
    // The shot is stamped with the controller's own clock at the moment of the order, and the
    // reload is counted from there.
    EXPECT_EQ(datos.m_TickUltimoDisparo[0], AI(m_pA).GetTickCount());
    Pasos(1);
    // The mask 0x600 covers the fire bits of the two batteries: 0x200 for battery 0 and 0x400 for
    // battery 1. With battery 0 reloading, 0x400 alone is left.
    EXPECT_EQ(datos.m_FlagsAccionesDisponibles & 0x600u, 0x400u);
    const sMsg* pRecarga = m_pNotif->Ultimo(kA, CBarcoAI::kNotifRecarga);
    ASSERT_NE(pRecarga, nullptr);
    // The report names the battery in its second parameter and the progress in its third. One step
    // of the twenty gives 1/20 = 0.05.
    EXPECT_EQ(pRecarga->m_P2, 0u);
    EXPECT_NEAR(MsgParamToFloat(pRecarga->m_P3), 1.0f / 20.0f, 1e-6f);
    // 1 + 19 = 20 steps finish the reload. The final report says exactly 1, and the fire bit
    // returns in that same step.
    Pasos(19);
    EXPECT_EQ(MsgParamToFloat(m_pNotif->Ultimo(kA, CBarcoAI::kNotifRecarga)->m_P3), 1.0f);
    EXPECT_EQ(datos.m_FlagsAccionesDisponibles & 0x600u, 0x600u);

    // No battery 2: nothing fires, nothing reloads.
    const uint32_t uAntes = datos.m_TickUltimoDisparo[1];
    // The batteries are numbered 0 and 1, so 2 is the first number out of range. Battery 1's tick
    // is compared to see that the order was not turned into a shot from the last battery.
    Orden(m_pA, CBarcoAI::kOrdenDisparar, 2);
    EXPECT_EQ(datos.m_TickUltimoDisparo[1], uAntes);
}

TEST_F(BarcoAITest, AnAmmunitionChangeHoldsBothBatteriesAndIgnoresTheLoadedOrAnUnknownKind)
{
    game::svcDatosBarco& datos = m_pA->GetDatos();
    // One step moves the clock on first, so that a tick stamped by an order wrongly taken would
    // differ from one left from the start.
    Pasos(1);
    const uint32_t uAntes = datos.m_TickCambioMunicion;
    // 0 is the kind already loaded, 3 the first number past the known kinds, and 0xFFFFFFFF is
    // what -1 becomes as an unsigned parameter.
    for (const uint32_t uMunicion : {0u, 3u, 0xFFFFFFFFu})
    {
        Orden(m_pA, CBarcoAI::kOrdenMunicion, uMunicion);
        EXPECT_EQ(datos.m_TipoMunicion, MUNICION_BOMBA) << uMunicion;
        EXPECT_EQ(datos.m_TickCambioMunicion, uAntes) << uMunicion;
    }
    Orden(m_pA, CBarcoAI::kOrdenMunicion, MUNICION_METRALLA);
    Pasos(1);
    // Unlike a reload, which clears one fire bit, a change of ammunition clears both until it is
    // complete.
    EXPECT_EQ(datos.m_FlagsAccionesDisponibles & 0x600u, 0u);
    EXPECT_NEAR(MsgParamToFloat(m_pNotif->Ultimo(kA, CBarcoAI::kNotifCambioMunicion)->m_P2), 0.1f, 1e-6f);
    // 1 + 9 = 10 steps, one second, complete the change. The last report is exactly 1 and both
    // batteries may fire again.
    Pasos(9);
    EXPECT_EQ(MsgParamToFloat(m_pNotif->Ultimo(kA, CBarcoAI::kNotifCambioMunicion)->m_P2), 1.0f);
    EXPECT_EQ(datos.m_FlagsAccionesDisponibles & 0x600u, 0x600u);
}

TEST_F(BarcoAITest, ASteerOrderSetsSailsAndHeadingOrChoosesTheSpeedByTheTurn)
{
    const CMotorBarco* pMotor = m_pA->GetMovimiento().GetMotor();
    // A speed given with the heading is taken as it stands for the sails, and no automatic choice
    // is made.
    OrdenF(m_pA, CBarcoAI::kOrdenRumbo, 1.0f, 0.6f);
    EXPECT_FLOAT_EQ(pMotor->GetVelas(), 0.6f);
    EXPECT_NEAR(AI(m_pA).GetRumboOrdenado(), 1.0f, 1e-5f);
    const game::TMovOrder& orden = AI(m_pA).GetDatosAI().m_tLastMovOrder;
    EXPECT_FALSE(orden.m_bAncla);
    EXPECT_FLOAT_EQ(orden.m_fAngulo, 1.0f);

    // A quarter turn from the present heading at automatic speed: 0.5 + (1 - 1/2) x 0.5.
    OrdenF(m_pB, CBarcoAI::kOrdenRumbo, kPi / 2.0f, -1.0f);
    // The negative speed asks for the automatic one. By the same rule a course straight ahead
    // would get 0.5 + 1 x 0.5 = 1, and a half turn 0.5.
    EXPECT_NEAR(m_pB->GetMovimiento().GetMotor()->GetVelas(), 0.75f, 1e-5f);

    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    // One value that is not finite refuses the whole order. In the second pair the heading of 2.0
    // is good, yet it is not taken either: sails and heading stay at the 0.6 and 1.0 set above.
    for (const auto& [fRumbo, fVel] : {std::pair{fNaN, 0.5f}, std::pair{2.0f, fInf}, std::pair{fInf, 0.5f}})
    {
        OrdenF(m_pA, CBarcoAI::kOrdenRumbo, fRumbo, fVel);
        EXPECT_FLOAT_EQ(pMotor->GetVelas(), 0.6f);
        EXPECT_NEAR(AI(m_pA).GetRumboOrdenado(), 1.0f, 1e-5f);
    }
}

TEST_F(BarcoAITest, TheBellRingsByTheHeadingChange)
{
    struct SCaso
    {
        float fDiferencia;
        const char* pszCampana;
    };
    // Both limits belong to the lower band: a change of 0.3 is silent and one of 2.8 still rings
    // as an ordinary turn. The sign chooses between bells 1 and 2, while beyond 2.8, close to a
    // half turn, both signs ring bell 3.
    for (const SCaso& caso : {SCaso{0.3f, nullptr}, SCaso{-0.3f, nullptr}, SCaso{0.0f, nullptr},
                              SCaso{0.31f, "S_CAMPANA_2"}, SCaso{-0.31f, "S_CAMPANA_1"}, SCaso{2.8f, "S_CAMPANA_2"},
                              SCaso{2.81f, "S_CAMPANA_3"}, SCaso{-2.81f, "S_CAMPANA_3"}})
    {
        const char* pszCampana = CBarcoAI::Campana(caso.fDiferencia);
        if (caso.pszCampana == nullptr)
            EXPECT_EQ(pszCampana, nullptr) << caso.fDiferencia;
        else
            EXPECT_STREQ(pszCampana, caso.pszCampana) << caso.fDiferencia;
    }
}

TEST_F(BarcoAITest, AShipOutsideTheMapLeavesTheBattleAfterTheAllowedTimeUnlessItComesBack)
{
    // The sea begins at x = 0, so -100 is just outside its western edge and the 100 used below is
    // just inside.
    Colocar(m_pA, {-100.0f, 30000.0f});
    Pasos(1);
    EXPECT_TRUE(AI(m_pA).GetDatosAI().m_bFueraMapa);
    // The report carries the time allowed: 2000 stands for two seconds, or twenty steps. Coming
    // back is reported with the same notification and a 0.
    EXPECT_EQ(m_pNotif->Ultimo(kA, CBarcoAI::kNotifFueraMapa)->m_P2, 2000u);
    Pasos(10);
    Colocar(m_pA, {100.0f, 30000.0f});
    Pasos(1);
    EXPECT_FALSE(AI(m_pA).GetDatosAI().m_bFueraMapa);
    EXPECT_EQ(m_pNotif->Ultimo(kA, CBarcoAI::kNotifFueraMapa)->m_P2, 0u);

    Colocar(m_pA, {-100.0f, 30000.0f});
    // The first step notices the exit and the next twenty use up the time, so the ship is still
    // there after 21 and leaves in the 22nd. The eleven steps spent outside before are not
    // counted: a return starts the time anew.
    Pasos(21);
    EXPECT_EQ(AI(m_pA).GetAccion(), CBarcoAI::kAccionIdle);
    Pasos(1);
    EXPECT_EQ(AI(m_pA).GetAccion(), CBarcoAI::kAccionMuerto);
    // IsHuido tells this end from a sinking, since both finish in the same dead state.
    EXPECT_TRUE(AI(m_pA).IsHuido());
    // Gone without sinking: its points are kept.
    EXPECT_EQ(m_pA->GetDatos().m_tBarcoCombate.m_fCasco, 700.0f);
    EXPECT_FALSE(m_pA->GetDatos().m_bHundido);
}

TEST_F(BarcoAITest, HitsStrikeHullCrewOrSailsByAmmunitionAndReportMinusTheAmount)
{
    // The reference follows the ship's live data, so each hit shows in it without another look-up.
    TTipoBarco& b = m_pB->GetDatos().m_tBarcoCombate;
    Golpe(kB, MUNICION_METRALLA, 50.0f);
    // Grapeshot takes crew: 300 - 50 = 250.
    EXPECT_EQ(b.m_fTripulacion, 250.0f);
    const sMsg* p4 = m_pNotif->Ultimo(kB, CBarcoAI::kNotifDanyo);
    ASSERT_NE(p4, nullptr);
    EXPECT_EQ(p4->m_P2, CBarcoAI::kDanyoTripulacion);
    EXPECT_EQ(MsgParamToFloat(p4->m_P3), -50.0f);

    Golpe(kB, MUNICION_BOMBA, 100.0f);
    // Bombs take hull: 700 - 100 = 600.
    EXPECT_EQ(b.m_fCasco, 600.0f);
    EXPECT_EQ(m_pNotif->Ultimo(kB, CBarcoAI::kNotifDanyo)->m_P2, CBarcoAI::kDanyoCasco);

    // Anchored, fire strikes sails by half.
    m_pB->GetDatos().m_EstadoAncla = CBarcoAI::kAnclaFondeada;
    // The anchored state was written straight into the data, which spares the thirty steps of an
    // order. The hit is halved to 50, so 400 - 50 = 350, and the report gives the 50 taken rather
    // than the 100 fired.
    Golpe(kB, MUNICION_FUEGO, 100.0f);
    EXPECT_EQ(b.m_fVelamen, 350.0f);
    EXPECT_EQ(MsgParamToFloat(m_pNotif->Ultimo(kB, CBarcoAI::kNotifDanyo)->m_P3), -50.0f);
    // The motor learns of the loss at once, as the share of the sails still standing: 350/400 =
    // 0.875.
    EXPECT_FLOAT_EQ(m_pB->GetMovimiento().GetMotor()->GetEstadoVelas(), 350.0f / 400.0f);

    // An unknown kind changes nothing and reports nothing.
    const size_t uAntes = m_pNotif->m_Msgs.size();
    Golpe(kB, 7, 100.0f);
    EXPECT_EQ(m_pNotif->m_Msgs.size(), uAntes);
    EXPECT_EQ(AI(m_pB).GetAccion(), CBarcoAI::kAccionIdle);
}

TEST_F(BarcoAITest, LosingTheSailsDismastsAndLosingTheCrewLeavesTheShipAdrift)
{
    game::svcDatosBarco& datos = m_pB->GetDatos();
    // The hit exceeds the 400 the sails have left. They stop at zero, and the report gives the 400
    // really lost.
    Golpe(kB, MUNICION_FUEGO, 1000.0f);
    EXPECT_EQ(MsgParamToFloat(m_pNotif->Ultimo(kB, CBarcoAI::kNotifDanyo)->m_P3), -400.0f);
    EXPECT_TRUE(datos.m_bDesarbolado);
    EXPECT_EQ(datos.m_FlagsAccionesDisponibles & CBarcoAI::kBitDesarbolable, 0u);
    EXPECT_EQ(m_pNotif->Ultimo(kB, CBarcoAI::kNotifDesarbolado)->m_P2, 1u);
    // A dismasted ship begins to drop its anchor without an order and its sails go to zero.
    EXPECT_EQ(datos.m_EstadoAncla, CBarcoAI::kAnclaFondeando);
    EXPECT_EQ(m_pB->GetMovimiento().GetMotor()->GetVelas(), 0.0f);
    // Already without sails, fire does nothing more.
    const size_t uAntes = m_pNotif->m_Msgs.size();
    Golpe(kB, MUNICION_FUEGO, 10.0f);
    EXPECT_EQ(m_pNotif->m_Msgs.size(), uAntes);

    Golpe(kB, MUNICION_METRALLA, 1000.0f);
    EXPECT_EQ(datos.m_tBarcoCombate.m_fTripulacion, 0.0f);
    // Crew is taken no further than zero. With none left no action remains available, but the ship
    // is adrift and not dead, so its state is still the idle one.
    EXPECT_TRUE(datos.m_bDeriva);
    EXPECT_EQ(datos.m_FlagsAccionesDisponibles, 0u);
    EXPECT_EQ(m_pNotif->Ultimo(kB, CBarcoAI::kNotifDeriva)->m_P2, 1u);
    EXPECT_EQ(AI(m_pB).GetAccion(), CBarcoAI::kAccionIdle);
}

TEST_F(BarcoAITest, ADyingShipReportsItsLossesInOrderAndThenObeysNothing)
{
    // Crew is brought down to 200 beforehand, so the list below can show that the final loss is
    // what was left and not a frigate's full 300.
    Golpe(kB, MUNICION_METRALLA, 100.0f);
    m_pNotif->m_Msgs.clear();
    Golpe(kB, MUNICION_BOMBA, 800.0f);
    EXPECT_EQ(AI(m_pB).GetAccion(), CBarcoAI::kAccionMuerto);
    // The number 4 is the damage report, which comes three times. Numeros gives the order in which
    // the messages were sent, so a change in the order of the losses shows here.
    EXPECT_EQ(m_pNotif->Numeros(kB), (std::vector<uint32_t>{4, 3, 4, 4, 0}));
    std::vector<uint32_t> tipos;
    std::vector<float> cantidades;
    for (const sMsg& m : m_pNotif->m_Msgs)
        if (m.m_uMsg == CBarcoAI::kNotifDanyo)
        {
            tipos.push_back(static_cast<uint32_t>(m.m_P2));
            cantidades.push_back(MsgParamToFloat(m.m_P3));
        }
    EXPECT_EQ(tipos, (std::vector<uint32_t>{0, 2, 1}));
    // The hull's report gives the whole hit, 800, though 700 points were left. The sails and crew
    // that go down with the ship are reported as what they still had, 400 and 200.
    EXPECT_EQ(cantidades, (std::vector<float>{-800.0f, -400.0f, -200.0f}));
    const game::svcDatosBarco& datos = m_pB->GetDatos();
    EXPECT_TRUE(datos.m_bHundido);
    EXPECT_EQ(datos.m_FlagsAccionesDisponibles, 0u);

    // Flight and steering are both tried, and a step is run after them, so an order that was
    // merely put off would show as well.
    Orden(m_pB, CBarcoAI::kOrdenHuir);
    OrdenF(m_pB, CBarcoAI::kOrdenRumbo, 1.0f, 1.0f);
    Pasos(1);
    EXPECT_EQ(AI(m_pB).GetAccion(), CBarcoAI::kAccionMuerto);
    EXPECT_EQ(m_pB->GetMovimiento().GetMotor()->GetVelas(), 0.0f);
}

TEST_F(BarcoAITest, ACapturedShipFleesAndASecondChangeFreesItWhereItIs)
{
    // The call only posts the change, and the step that follows carries it out. The checks must
    // therefore come after Pasos.
    AI(m_pB).SetPostCapturado();
    Pasos(1);
    EXPECT_TRUE(m_pB->GetDatos().m_bCapturado);
    EXPECT_EQ(AI(m_pB).GetAccion(), CBarcoAI::kAccionHuida);
    EXPECT_EQ(AI(m_pB).GetBandoEfectivo(true), 1 - m_pB->GetDatos().m_TipoBando);
    EXPECT_EQ(m_pNotif->Ultimo(kB, CBarcoAI::kNotifCapturado)->m_P2, 1u);
    m_pNotif->m_Msgs.clear();
    // The same call on a captured ship works the other way and frees it. The flight begun by the
    // capture goes on.
    AI(m_pB).SetPostCapturado();
    Pasos(1);
    EXPECT_FALSE(m_pB->GetDatos().m_bCapturado);
    EXPECT_EQ(AI(m_pB).GetAccion(), CBarcoAI::kAccionHuida);
    const std::vector<uint32_t> numeros = m_pNotif->Numeros(kB);
    const auto it14 = std::find(numeros.begin(), numeros.end(), CBarcoAI::kNotifCapturado);
    ASSERT_NE(it14, numeros.end());
    // The capture message must not be the last in the list, or reading the one after it would go
    // past the end. The release has to follow it directly.
    ASSERT_NE(it14 + 1, numeros.end());
    EXPECT_EQ(*(it14 + 1), CBarcoAI::kNotifLiberado);
}

TEST_F(BarcoAITest, OrdersArriveNotWhileTheBattleIsPaused)
{
    // The assertion stops the test if the battle does not pause, since the checks below would then
    // say nothing about the pause.
    ASSERT_TRUE(m_pLogica->GetPause().SetPaused(true));
    Orden(m_pA, CBarcoAI::kOrdenMunicion, MUNICION_FUEGO);
    Orden(m_pA, CBarcoAI::kOrdenAncla);
    EXPECT_EQ(m_pA->GetDatos().m_TipoMunicion, MUNICION_BOMBA);
    EXPECT_EQ(m_pA->GetDatos().m_EstadoAncla, CBarcoAI::kAnclaLibre);
    ASSERT_TRUE(m_pLogica->GetPause().SetPaused(false));
    // The very order that was ignored now works, so it was the pause that held it back and not the
    // order itself.
    Orden(m_pA, CBarcoAI::kOrdenMunicion, MUNICION_FUEGO);
    EXPECT_EQ(m_pA->GetDatos().m_TipoMunicion, MUNICION_FUEGO);
}

TEST_F(BarcoAITest, InstinctsKeepOffAnEnemyAndThenRestoreTheLastOrder)
{
    // This course is given while the instincts are still off, so there is an earlier order for
    // them to override.
    OrdenF(m_pA, CBarcoAI::kOrdenRumbo, 0.5f, 0.4f);
    game::svcDatosAIBarco& ai = AI(m_pA).GetDatosAI();
    ai.m_tParamsInstintos.m_bActivos = true;
    // Beta lies 3000 to the west: Alfa turns east.
    Pasos(1);
    EXPECT_EQ(ai.m_eInstintoActivo, CBarcoAI::kInstintoEnemigo);
    // Headings run from north towards east, so a quarter turn is due east, straight away from
    // Beta.
    EXPECT_NEAR(AI(m_pA).GetRumboOrdenado(), kPi / 2.0f, 1e-3f);
    // An order meanwhile is only remembered.
    OrdenF(m_pA, CBarcoAI::kOrdenRumbo, 0.7f, 0.4f);
    EXPECT_NEAR(AI(m_pA).GetRumboOrdenado(), kPi / 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(ai.m_tLastMovOrder.m_fAngulo, 0.7f);

    // With the enemy gone the last order is sailed again.
    Colocar(m_pB, {10000.0f, 30000.0f});
    Pasos(1);
    EXPECT_EQ(ai.m_eInstintoActivo, CBarcoAI::kInstintoNinguno);
    // What comes back is 0.7, the order given while the instinct was steering, and not the 0.5
    // from before it.
    EXPECT_NEAR(AI(m_pA).GetRumboOrdenado(), 0.7f, 1e-3f);

    // The one ship the instincts ignore is not kept off.
    ai.m_tParamsInstintos.m_bIgnorarIDBarco = kB;
    Colocar(m_pB, {27000.0f, 30000.0f});
    Pasos(1);
    EXPECT_EQ(ai.m_eInstintoActivo, CBarcoAI::kInstintoNinguno);
    EXPECT_NEAR(AI(m_pA).GetRumboOrdenado(), 0.7f, 1e-3f);

    // Nor is a ship out of the battle (gone from the map or going down), however close it sails.
    ai.m_tParamsInstintos.m_bIgnorarIDBarco = 0;
    AI(m_pB).ChangeState(CBarcoAI::kAccionMuerto, TParamsEstado(BarcoState_Muerto::TDatosMuerte{false}), StrHandle(),
                         true);
    Pasos(1);
    EXPECT_EQ(ai.m_eInstintoActivo, CBarcoAI::kInstintoNinguno);
    EXPECT_NEAR(AI(m_pA).GetRumboOrdenado(), 0.7f, 1e-3f);
}

TEST(BarcoAIVelas, TheSailAnimationUnderWayFollowsTheShownSpeed)
{
    struct SCaso
    {
        uint32_t uVelocidad;
        uint32_t uMaxima;
        float fRitmo;
    };
    // 3 x speed / top speed, never below 0.1 (a ship lying still, or a wind that drives nothing).
    for (const SCaso& c : {SCaso{5, 10, 1.5f}, SCaso{10, 10, 3.0f}, SCaso{0, 10, 0.1f}, SCaso{1, 40, 0.1f},
                           SCaso{2, 40, 0.15f}, SCaso{3, 0, 0.1f}})
        EXPECT_FLOAT_EQ(CBarcoAI::VelocidadAnimacionVelas(c.uVelocidad, c.uMaxima), c.fRitmo)
            << c.uVelocidad << " of " << c.uMaxima;
}

TEST_F(BarcoAITest, ABoardOrderOnAShipOutOfReachOrOnNoShipLeavesNoTarget)
{
    // Four targets that cannot be boarded: Beta 3000 away, an id without a ship, no id at all, and
    // the ship itself.
    for (const uint32_t uObjetivo : {kB, 0x42000009u, 0u, kA})
    {
        Orden(m_pA, CBarcoAI::kOrdenAbordar, uObjetivo);
        EXPECT_EQ(AI(m_pA).GetDatosAI().m_uIdBarcoAbordar, 0u) << uObjetivo;
        EXPECT_EQ(AI(m_pA).GetAccion(), CBarcoAI::kAccionIdle) << uObjetivo;
    }
    // A capture order keeps its target and boards once alongside.
    Orden(m_pA, CBarcoAI::kOrdenCapturar, kB);
    // Beta is as far off as in the loop above. A capture order accepts the distance that a
    // boarding order refuses, because the ship may still close in.
    EXPECT_EQ(AI(m_pA).GetDatosAI().m_uIdBarcoAbordar, kB);
    // A capture order for an id without a ship does not leave the previous target standing but
    // clears it.
    Orden(m_pA, CBarcoAI::kOrdenCapturar, 0x42000009u);
    EXPECT_EQ(AI(m_pA).GetDatosAI().m_uIdBarcoAbordar, 0u);
    Orden(m_pA, CBarcoAI::kOrdenCapturar, kB);
    // Beta is put 400 from Alfa, and the next step turns the pursuit into a boarding for both
    // ships.
    Colocar(m_pB, {29600.0f, 30000.0f});
    Pasos(1);
    EXPECT_EQ(AI(m_pA).GetAccion(), CBarcoAI::kAccionAbordaje);
    EXPECT_EQ(AI(m_pB).GetAccion(), CBarcoAI::kAccionAbordaje);
}

TEST_F(BarcoAITest, PlacingLoadingDismastingAndCaptureRaiseTutorialEventsOnlyWhileATutorialRuns)
{
    std::vector<sMsg> eventos;
    class CEscucha final : public CReceptorMsg
    {
    public:
        explicit CEscucha(std::vector<sMsg>& v) : m_v(v) { Register(StrHandle(CBarcoAI::kTutorial)); }
        ~CEscucha() override { Unregister(); }
        void OnMessage(const sMsg* pMsg) override { m_v.push_back(*pMsg); }
        // The events are kept by reference in a vector declared before the listener, so it
        // outlives the listener and can be read at the end.
        std::vector<sMsg>& m_v;
    } escucha(eventos);
    // One run of everything that may raise an event: a placing, a loading report, a bare
    // dismasting notification, a real dismasting and a capture. Their order here is the order
    // expected of the events 1 to 4.
    const auto Provocar = [&]
    {
        Colocar(m_pA, {30000.0f, 30000.0f});
        AI(m_pA).Notificar(CBarcoAI::kNotifCambioMunicion, MsgParamFromFloat(0.5f));
        AI(m_pA).Notificar(CBarcoAI::kNotifDesarbolado, 0);
        Golpe(kA, MUNICION_FUEGO, 1000.0f);
        AI(m_pA).SetPostCapturado();
        Pasos(1);
    };
    Provocar();
    EXPECT_TRUE(eventos.empty());
    CTutorialEnMarcha tutorial;
    m_Tutorial.m_pLuaManagerTutorial = &tutorial;
    // The first run took Alfa's sails, and fire does nothing to a ship without them. Masts and
    // some sail are given back so that the second run can dismast it again.
    m_pA->GetDatos().m_bDesarbolado = false;
    m_pA->GetDatos().m_tBarcoCombate.m_fVelamen = 100.0f;
    Provocar();
    // The tutorial is a local object, so the pointer is cleared before the test ends and nothing
    // is left pointing at it.
    m_Tutorial.m_pLuaManagerTutorial = nullptr;
    std::vector<MsgParam> v;
    for (const sMsg& m : eventos)
    {
        EXPECT_EQ(m.m_uMsg, 1u);
        v.push_back(m.m_P1);
    }
    // The dismasting notification with the masts still standing raises nothing.
    EXPECT_EQ(v, (std::vector<MsgParam>{1, 2, 3, 4}));
}

TEST_F(BarcoAITest, TheNormalisedDistanceIsTakenOverTheLongRange)
{
    // The ratio is one of squares, which needs no root: half the long range gives 0.25 and not
    // 0.5.
    EXPECT_FLOAT_EQ(m_pA->GetConos().GetDistanciaNormalizada2(kB), 3000.0f * 3000.0f / (6000.0f * 6000.0f));
    // An id without a ship gives 0, the same as no distance at all, so the value alone does not
    // tell the two apart.
    EXPECT_EQ(m_pA->GetConos().GetDistanciaNormalizada2(0x42000009u), 0.0f);
}
