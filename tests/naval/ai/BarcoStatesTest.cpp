// The ship states for sinking, boarding and flight, and the idle state's call for a plan, between two
// frigates with their real controllers.
#include "naval/ai/BarcoStateAbordaje.h"
#include "naval/ai/BarcoStateHuir.h"
#include "naval/ai/BarcoStateMuerto.h"
#include "naval/ai/DirectorFlota.h"
#include "naval/physics/MotorBarco.h"
#include "naval/ai/NavalDueloFixture.h"

#include <numbers>

namespace
{
constexpr float kMediaVuelta = std::numbers::pi_v<float>;

// Takes the director's place on the map and counts the requests for a plan instead of passing them
// on, so no planning follows from them.
class CDirectorContador final : public CDirectorFlota
{
public:
    using CDirectorFlota::CDirectorFlota;
    void RequestReplan() override { ++m_uPlanes; }
    uint32_t m_uPlanes = 0;
};

// The tests drive the states through real orders where they can, and enter a state directly where
// the order's own checks would stop it first.
class BarcoStatesTest : public NavalDueloFixture
{
protected:
    /// Beta alongside Alfa, within its boarding reach.
    void Abordables() { Colocar(m_pB, {29700.0f, 30000.0f}); }
    // Crew is what a boarding wears down, and the tests below follow the fight through this one
    // figure.
    static float Tripulacion(const CBarcoBase* pBarco) { return pBarco->GetDatos().m_tBarcoCombate.m_fTripulacion; }
};
} // namespace

TEST_F(BarcoStatesTest, ASunkShipListsSinksAndIsTakenOffOnceBelowTheFloor)
{
    // The hull is emptied by hand and then examined, which brings the ship to its dead state
    // without any hit.
    m_pB->GetDatos().m_tBarcoCombate.m_fCasco = 0.0f;
    AI(m_pB).ComprobarDanyos();
    auto* pMuerto = dynamic_cast<BarcoState_Muerto*>(AI(m_pB).GetState());
    ASSERT_NE(pMuerto, nullptr);
    EXPECT_EQ(pMuerto->GetSubCase(), BarcoState_Muerto::kHundiendo);
    // The state's own count starts below zero, unlike the controller's clock.
    EXPECT_EQ(pMuerto->GetTickCount(), -12);
    // The side to which the hull goes down may differ from run to run, so just its range of 1 to 4
    // is checked.
    EXPECT_GE(pMuerto->GetOrientacion(), 1);
    EXPECT_LE(pMuerto->GetOrientacion(), 4);
    EXPECT_FLOAT_EQ(pMuerto->GetVelHundimiento(), 3.2f);
    EXPECT_TRUE(m_pB->GetMovimiento().GetMotor()->IsAnclado());
    // The ship leaves detection as it begins to sink, long before the hull is under the floor.
    EXPECT_FALSE(m_pB->GetDatos().m_bBarcoDetectable);

    uint32_t uPasos = 0;
    float fAltura = 0.0f;
    // The bound of 200 steps ends the loop if the hull never gets there, and the checks after it
    // then fail instead of the test hanging.
    while (pMuerto->GetSubCase() == BarcoState_Muerto::kHundiendo && uPasos < 200)
    {
        // The height is read before the step, so after the loop it is the height the last step
        // started from, the one that made it change phase.
        fAltura = m_pB->GetMovimiento().GetAltura();
        Pasos(1);
        ++uPasos;
    }
    // The step that found the hull below the floor still sank it; the next one takes it off.
    EXPECT_LT(fAltura, BarcoState_Muerto::kAlturaFondo);
    EXPECT_EQ(pMuerto->GetSubCase(), BarcoState_Muerto::kRetirando);
    // The speed starts at 3.2 and gains 4 a step: after ten steps it is 43.2. The step that
    // changes the phase gains its 4 as well.
    EXPECT_EQ(pMuerto->GetVelHundimiento(), 3.2f + 4.0f * static_cast<float>(uPasos));
    Pasos(1);
    EXPECT_EQ(pMuerto->GetSubCase(), BarcoState_Muerto::kHecho);
    // The finished state stays in place. The dead ship does not go back to idle, and pMuerto is
    // still the current state.
    EXPECT_EQ(AI(m_pB).GetState(), pMuerto);
}

TEST_F(BarcoStatesTest, BoardingStrikesAlternatelyAtEachCrewsCadenceTheStarterFirst)
{
    Abordables();
    // One battery is set to fire by itself, so that the check below can see the boarding switch it
    // off.
    AI(m_pA).GetDatosAI().m_bAutofire = {true, false};
    // Within reach the order starts the fight at once, without a step, and puts Beta into its own
    // boarding state as the defender.
    Orden(m_pA, CBarcoAI::kOrdenAbordar, kB);
    auto* pAtaque = dynamic_cast<BarcoState_Abordaje*>(AI(m_pA).GetState());
    auto* pDefensa = dynamic_cast<BarcoState_Abordaje*>(AI(m_pB).GetState());
    ASSERT_NE(pAtaque, nullptr);
    ASSERT_NE(pDefensa, nullptr);
    EXPECT_TRUE(pAtaque->GetAtaque().m_bAtacante);
    EXPECT_FALSE(pDefensa->GetAtaque().m_bAtacante);
    EXPECT_EQ(pDefensa->GetAtaque().m_IdBarcoEnemigo, kA);
    for (const CBarcoBase* pBarco : {m_pA, m_pB})
    {
        EXPECT_TRUE(AI(pBarco).GetDatosAI().m_bEnAbordaje);
        EXPECT_EQ(pBarco->GetDatos().m_FlagsAccionesDisponibles, 0u);
        EXPECT_EQ(pBarco->GetDatos().m_EstadoAncla, CBarcoAI::kAnclaFondeando);
    }
    EXPECT_EQ(AI(m_pA).GetDatosAI().m_bAutofire, (std::array<bool, 2>{false, false}));
    // The target is forgotten as soon as the boarding begins: from then on the states themselves
    // hold the enemy's id.
    EXPECT_EQ(AI(m_pA).GetDatosAI().m_uIdBarcoAbordar, 0u);

    // 0.1 x 300 crew a strike; the defender waits a whole second of cadence.
    Pasos(1);
    // Alfa's first strike comes in the first step: 300 - 30 = 270. Beta has not struck yet.
    EXPECT_EQ(Tripulacion(m_pB), 270.0f);
    EXPECT_EQ(Tripulacion(m_pA), 300.0f);
    Pasos(10);
    EXPECT_EQ(Tripulacion(m_pA), 300.0f);
    // In the twelfth step Alfa, created first, strikes again before Beta strikes back with 240 men.
    Pasos(1);
    // 270 - 30 = 240 for Beta, which then strikes with a tenth of those 240 men: 300 - 24 = 276.
    // Had Beta struck first, with 270 men, Alfa would have 273.
    EXPECT_EQ(Tripulacion(m_pB), 240.0f);
    EXPECT_EQ(Tripulacion(m_pA), 276.0f);
}

TEST_F(BarcoStatesTest, TheSideAtItsLeastCrewIsCapturedAndBothFightsEnd)
{
    Abordables();
    // A full strike of 30 would leave 80, so this crew reaches the least number, 100, in the first
    // step.
    m_pB->GetDatos().m_tBarcoCombate.m_fTripulacion = 110.0f;
    AI(m_pA).GetDatosAI().m_tParamsInstintos.m_bActivos = true;
    Orden(m_pA, CBarcoAI::kOrdenAbordar, kB);
    // The instincts are off during the fight, since they would steer the ship away from the enemy
    // beside it. Their earlier setting comes back when the fight ends.
    EXPECT_FALSE(AI(m_pA).GetDatosAI().m_tParamsInstintos.m_bActivos);
    Pasos(1);
    // Never below the least crew; the beaten ship strikes its colours and flees.
    EXPECT_EQ(Tripulacion(m_pB), 100.0f);
    EXPECT_TRUE(m_pB->GetDatos().m_bCapturado);
    EXPECT_EQ(AI(m_pB).GetAccion(), CBarcoAI::kAccionHuida);
    EXPECT_FALSE(AI(m_pB).GetDatosAI().m_bEnAbordaje);
    // The beaten ship is out of the fight in the step that beats it, while the winner is checked
    // two steps later.
    Pasos(2);
    EXPECT_EQ(AI(m_pA).GetAccion(), CBarcoAI::kAccionIdle);
    EXPECT_FALSE(AI(m_pA).GetDatosAI().m_bEnAbordaje);
    EXPECT_TRUE(AI(m_pA).GetDatosAI().m_tParamsInstintos.m_bActivos);
    EXPECT_EQ(m_pA->GetDatos().m_FlagsAccionesDisponibles, game::svcDatosBarco::kAccionesIniciales);
}

TEST_F(BarcoStatesTest, AnInvalidBoardingIsRefusedAndChangesNothing)
{
    Abordables();
    // Beta becomes a ship of Alfa's own side. It is within reach, so its side is the reason for
    // refusing it.
    m_pB->GetDatos().m_TipoBando = m_pA->GetDatos().m_TipoBando;
    game::svcDatosAIBarco& ai = AI(m_pA).GetDatosAI();
    ai.m_tParamsInstintos.m_bActivos = true;
    for (const uint32_t uEnemigo : {kB, 0u, 0x42000009u})
    {
        const BarcoState_Abordaje::TDatosAbordaje datos{uEnemigo, true};
        // The state is entered directly and not through an order, so the refusal seen here is the
        // state's own.
        AI(m_pA).ChangeState(CBarcoAI::kAccionAbordaje, TParamsEstado(datos), StrHandle(), true);
        EXPECT_EQ(AI(m_pA).GetState()->GetFinished(), IBarcoState::kRechazado) << uEnemigo;
        EXPECT_EQ(AI(m_pB).GetAccion(), CBarcoAI::kAccionIdle) << uEnemigo;
        EXPECT_FALSE(ai.m_bEnAbordaje) << uEnemigo;
        Pasos(1);
        // The refused state is still the current one after the change, and the next step returns
        // the ship to idle.
        EXPECT_EQ(AI(m_pA).GetAccion(), CBarcoAI::kAccionIdle) << uEnemigo;
        // A fight that begins switches the instincts off and clears the actions. A refused one
        // must have touched neither.
        EXPECT_TRUE(ai.m_tParamsInstintos.m_bActivos) << uEnemigo;
        EXPECT_EQ(m_pA->GetDatos().m_FlagsAccionesDisponibles, game::svcDatosBarco::kAccionesIniciales) << uEnemigo;
    }
}

TEST_F(BarcoStatesTest, AFleeingShipSailsAwayFromTheCentreAndAbsorbsARepeatedOrder)
{
    // Alfa is 10000 east of the centre of the sea, so the way out is due east, a quarter turn from
    // north.
    Colocar(m_pA, {40000.0f, 30000.0f});
    Orden(m_pA, CBarcoAI::kOrdenHuir);
    IBarcoState* pHuida = AI(m_pA).GetState();
    ASSERT_NE(dynamic_cast<BarcoState_Huir*>(pHuida), nullptr);
    EXPECT_EQ(m_pA->GetDatos().m_FlagsAccionesDisponibles, 0u);
    const game::TparamsInstintos& params = AI(m_pA).GetDatosAI().m_tParamsInstintos;
    EXPECT_TRUE(params.m_bActivos);
    // The map's edge is ignored so that the instincts do not turn back a ship that is meant to
    // leave by it.
    EXPECT_TRUE(params.m_bIgnorarMapa);
    // Beta is moved far away, otherwise the instinct to keep off an enemy could steer in place of
    // the flight.
    Colocar(m_pB, {10000.0f, 10000.0f});
    Pasos(1);
    EXPECT_NEAR(AI(m_pA).GetRumboOrdenado(), kMediaVuelta / 2.0f, 1e-4f);
    Orden(m_pA, CBarcoAI::kOrdenHuir);
    // The same state object is still there, so the repeated order did not start the flight again.
    EXPECT_EQ(AI(m_pA).GetState(), pHuida);

    // Put north of the centre, it turns north.
    Colocar(m_pA, {30000.0f, 45000.0f});
    Pasos(1);
    EXPECT_NEAR(AI(m_pA).GetRumboOrdenado(), 0.0f, 1e-4f);
    // Leaving the state gives the instincts back.
    Orden(m_pA, CBarcoAI::kOrdenProteger, kB);
    EXPECT_FALSE(AI(m_pA).GetDatosAI().m_tParamsInstintos.m_bIgnorarMapa);
}

TEST_F(BarcoStatesTest, IdleAsksForAPlanOnlyOnASideTheDirectorPlansFor)
{
    auto& director = *new CDirectorContador(m_pLogica);
    m_pLogica->GetMapaNaval().SetDirector(&director);
    const int32_t iBando = m_pA->GetDatos().m_TipoBando;
    // No side has been set yet, so entering idle must not ask for anything.
    AI(m_pA).ChangeState(CBarcoAI::kAccionIdle);
    EXPECT_EQ(director.m_uPlanes, 0u);
    director.SetActive(iBando, true);
    // Setting the side may itself ask for a plan. The count is cleared so that what follows comes
    // from the idle state alone.
    director.m_uPlanes = 0;
    AI(m_pA).ChangeState(CBarcoAI::kAccionIdle);
    EXPECT_EQ(director.m_uPlanes, 1u);
    AI(m_pB).ChangeState(CBarcoAI::kAccionIdle);
    EXPECT_EQ(director.m_uPlanes, 1u);
    // The map is left without this director before the battle is taken down.
    m_pLogica->GetMapaNaval().SetDirector(nullptr);
}
