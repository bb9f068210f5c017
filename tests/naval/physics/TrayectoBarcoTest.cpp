// Ship trajectories and filters: straight and arc intervals in closed form, the clock across intervals and
// past the plan's end, reset and translation, and the two attitude filters' sequences.
#include "naval/physics/TrayectoBarco.h"
#include "naval/physics/FiltrosBarco.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
// The heading and the arc fields keep their defaults. The tests rely on the default heading being
// north, (0, 1).
CIntervTrayecto RectaTrayecto(const TVector2& pos, float v, float a)
{
    CIntervTrayecto iv;
    iv.m_estado_ini.m_posicion = pos;
    iv.m_estado_ini.m_velocidad = v;
    iv.m_acel_tang = a;
    return iv;
}
} // namespace

TEST(TrayectoBarcoTest, AStraightIntervalRunsAlongItsHeadingUnderConstantAcceleration)
{
    CIntervTrayecto iv = RectaTrayecto({1.0f, 2.0f}, 3.0f, 0.5f);
    // A unit vector, so the 7 travelled split into 4.2 and 5.6 without being scaled.
    iv.m_estado_ini.m_direccion = {0.6f, 0.8f};
    CEstadoFisicoBarco e;
    iv.Evaluar(2.0f, e);
    // s = 2 (3 + 2 x 0.5 / 2) = 7.
    EXPECT_FLOAT_EQ(e.m_posicion.x, 1.0f + 0.6f * 7.0f);
    EXPECT_FLOAT_EQ(e.m_posicion.y, 2.0f + 0.8f * 7.0f);
    EXPECT_FLOAT_EQ(e.m_velocidad, 4.0f);
    EXPECT_FALSE(e.m_bCurva);
    EXPECT_TRUE(e.m_bHorario);
}

TEST(TrayectoBarcoTest, AnArcTurnsPositionAndHeadingClockwiseAboutItsCentre)
{
    const float R = 10.0f;
    CIntervTrayecto iv = RectaTrayecto({0.0f, 0.0f}, 2.0f, 0.0f);
    iv.m_bCurva = true;
    iv.m_bHorario = true;
    iv.m_radio_giro = R;
    // The centre lies 10 to the east of a ship heading north, which makes the turn clockwise. At 2
    // / 10 = 0.2 rad/s the quarter takes about 7.85 s, and the offset from the centre goes from
    // (-10, 0) to (0, 10).
    iv.m_centro_giro = {R, 0.0f};
    iv.m_veloc_ang_ini = 2.0f / R;
    CEstadoFisicoBarco e;
    // A quarter turn from north to east.
    iv.Evaluar((std::numbers::pi_v<float> / 2.0f) / iv.m_veloc_ang_ini, e);
    EXPECT_NEAR(e.m_posicion.x, R, 1e-4f);
    EXPECT_NEAR(e.m_posicion.y, R, 1e-4f);
    EXPECT_NEAR(e.m_direccion.x, 1.0f, 1e-5f);
    EXPECT_NEAR(e.m_direccion.y, 0.0f, 1e-5f);
    EXPECT_TRUE(e.m_bCurva);
    EXPECT_FLOAT_EQ(e.m_radio_giro, R);
    // Without angular speed or acceleration the arc holds still while the speed follows the acceleration.
    iv.m_veloc_ang_ini = 0.0f;
    // Speed becomes 2 + 1.5 x 2 = 5 while the ship stays at its start: on an arc the position
    // follows the angular fields, not the speed.
    iv.m_acel_tang = 1.5f;
    iv.Evaluar(2.0f, e);
    EXPECT_FLOAT_EQ(e.m_posicion.x, 0.0f);
    EXPECT_FLOAT_EQ(e.m_direccion.y, 1.0f);
    EXPECT_FLOAT_EQ(e.m_velocidad, 5.0f);
}

TEST(TrayectoBarcoTest, TheClockAdvancesAcrossIntervalsAndThePlanEndsInvalidAtItsExactEndState)
{
    CTrayectoBarco t;
    t.Avanzar(0.3f);
    EXPECT_FLOAT_EQ(t.GetTime(), 0.3f) << "an empty trajectory only moves its clock";
    CEstadoFisicoBarco inicio;
    inicio.m_posicion = {5.0f, 5.0f};
    inicio.m_velocidad = 1.0f;
    t.ResetTo(inicio);
    EXPECT_FLOAT_EQ(t.GetTime(), 0.0f);
    for (int i = 0; i < 2; ++i)
    {
        CIntervTrayecto& iv = t.AddIntervalo();
        // Each interval starts where the plan ends so far, which is the reset state for the first.
        // CerrarIntervalo then fixes its length and moves the plan's end, so the intervals join
        // without a jump.
        iv.m_estado_ini = t.GetEstadoFinal();
        iv.m_acel_tang = 1.0f;
        t.CerrarIntervalo(0.5f);
    }
    t.SetValida();
    EXPECT_FLOAT_EQ(t.GetIntervalo(1).m_offset_segs, 0.5f);
    EXPECT_FLOAT_EQ(t.GetIntervalo(1).m_fin_time_segs, 1.0f);
    // 1 + 0.5 + 0.5: each interval adds half a second at an acceleration of 1.
    EXPECT_FLOAT_EQ(t.GetEstadoFinal().m_velocidad, 2.0f);

    // 0.6 falls 0.1 into the second interval, which starts at speed 1.5, hence 1.6 below.
    t.Avanzar(0.6f);
    EXPECT_EQ(t.GetTramoActual(), 1);
    CEstadoFisicoBarco e;
    t.GetEstado(e);
    EXPECT_FLOAT_EQ(e.m_velocidad, 1.6f);
    // The clock reaches 1.0, the plan's end. From there the state is the stored end state, not an
    // extrapolation.
    t.Avanzar(0.4f);
    EXPECT_FALSE(t.IsValida());
    t.GetEstado(e);
    EXPECT_FLOAT_EQ(e.m_posicion.y, t.GetEstadoFinal().m_posicion.y);

    // Reset keeps the present state as the start; a translation of an invalid plan moves that state.
    t.Reset();
    EXPECT_EQ(t.GetNumIntervalos(), 0u);
    EXPECT_FLOAT_EQ(t.GetEstadoFinal().m_velocidad, 2.0f);
    t.Trasladar({1.0f, -1.0f});
    EXPECT_FLOAT_EQ(t.GetEstadoFinal().m_posicion.x, 6.0f);
}

TEST(TrayectoBarcoTest, TranslatingAValidPlanMovesEveryIntervalAndArcCentre)
{
    CTrayectoBarco t;
    CIntervTrayecto& iv = t.AddIntervalo();
    iv.m_bCurva = true;
    iv.m_centro_giro = {3.0f, 0.0f};
    t.CerrarIntervalo(0.5f);
    t.SetValida();
    // The centre has to move with the start, or the arc's radius would change.
    t.Trasladar({2.0f, 1.0f});
    EXPECT_FLOAT_EQ(t.GetIntervalo(0).m_estado_ini.m_posicion.x, 2.0f);
    EXPECT_FLOAT_EQ(t.GetIntervalo(0).m_centro_giro.x, 5.0f);
    EXPECT_FLOAT_EQ(t.GetIntervalo(0).m_centro_giro.y, 1.0f);
}

TEST(FiltrosBarcoTest, TheLowPassFilterApproachesAStepAsOneMinusThirteenFourteenthsToTheN)
{
    CFiltroPasoBajo filtro;
    float f = 0.0f;
    for (int n = 1; n <= 10; ++n)
    {
        // Each call closes one fourteenth of the gap to the input: 1/14 = 0.071 after the first,
        // about 0.523 after the tenth.
        f = filtro.Filtrar(1.0f);
        EXPECT_NEAR(f, 1.0f - std::pow(13.0f / 14.0f, static_cast<float>(n)), 1e-5f) << n;
    }
    EXPECT_GT(f, 0.5f);
}

TEST(FiltrosBarcoTest, TheInterpolatorSmoothstepsToItsTargetAndARetargetContinuesFromTheValue)
{
    CFiltroInterp interp;
    EXPECT_FLOAT_EQ(interp.Paso(), 0.0f) << "finished at start";
    interp.SetObjetivo(1.0f);
    EXPECT_FLOAT_EQ(interp.Paso(), 0.0f);
    // Paso returns the value and then advances t by 0.02, so the first call gives t = 0 and the
    // second t = 0.02. The 23 calls below bring t to 0.5 for the one after them.
    EXPECT_NEAR(interp.Paso(), 0.02f * 0.02f * (3.0f - 0.04f), 1e-6f);
    for (int i = 0; i < 23; ++i)
        interp.Paso();
    // At t = 0.5 the smoothstep is half-way.
    EXPECT_NEAR(interp.Paso(), 0.5f, 1e-4f);
    interp.SetObjetivo(0.0f);
    const float fDesde = interp.Paso();
    EXPECT_GT(fDesde, 0.5f) << "a change mid-way starts from where the value is";
    float fUltimo = fDesde;
    // Sixty calls are more than the fifty steps of 0.02 that a full run takes.
    for (int i = 0; i < 60; ++i)
        fUltimo = interp.Paso();
    EXPECT_FLOAT_EQ(fUltimo, 0.0f);
    EXPECT_TRUE(interp.IsTerminado());
}
