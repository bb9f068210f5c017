// The ship motor: its physics file's keys and checks, the driving acceleration by point of sail, sails and
// their condition, the turning radius, curves that end on the objective (also at a steady speed), the plan
// and the step on which the next one takes over, the anchor, a ship carried astern, teleport, a stop or
// rebound after a collision, the hull's attitude on a tilted sea and the heel in a turn, and the same path
// bit for bit from the same orders.
#include "naval/physics/MotorBarco.h"
#include "naval/physics/FisicaBarco.h"
#include "naval/physics/FisicaNaval.h"
#include "naval/physics/GestorFisicaBarcos.h"
#include "naval/physics/ParamsFisicosBarco.h"

#include "support/FakeNavalPhysics.h"
#include "support/SbText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr float kPiMotor = std::numbers::pi_v<float>;

class MotorBarcoTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StrHandleTableInit()); }
    void TearDown() override { StrHandleTableShutdown(); }

    /// A motor with the record's built-in parameters (or these) and a 2 x 10 hull, teleported to the point.
    std::unique_ptr<CMotorBarco> Motor(const TVector2& posMundo = {0.0f, 0.0f}, float fAngulo = 0.0f,
                                       const SParamsFisicosBarco& params = SParamsFisicosBarco{})
    {
        auto p = std::make_unique<CMotorBarco>(&m_Mar, m_Gestor);
        for (const TVector2& v : {TVector2{-1, -5}, TVector2{-1, 5}, TVector2{1, 5}, TVector2{1, -5}})
            p->GetFisica()->AddPunto(v);
        p->SetParams(params);
        p->SetPosicion(posMundo, fAngulo);
        return p;
    }

    /// A motor with these parameters at the origin heading north, anchor up and all sail set, in a wind of
    /// that force from astern.
    std::unique_ptr<CMotorBarco> BajoVela(const SParamsFisicosBarco& params, float fViento)
    {
        SetViento(fViento, 0.0f);
        std::unique_ptr<CMotorBarco> p = Motor({0, 0}, 0.0f, params);
        p->SetAncla(false);
        p->SetVelas(1.0f);
        return p;
    }

    svcGestorFisicaBarcos m_Gestor;
    CFakeAlturaMar m_Mar;
};

/// The bits of a motor's sampled position and heading.
std::vector<uint32_t> BitsMotor(const CMotorBarco& m)
{
    std::vector<uint32_t> bits(3);
    const float f[3] = {m.GetPosicion().x, m.GetPosicion().y, m.GetAngulo()};
    std::memcpy(bits.data(), f, sizeof(f));
    return bits;
}
} // namespace

TEST_F(MotorBarcoTest, APhysicsFileGivesItsKeysAndZeroForMissingOnesButTheInitialRadius)
{
    SParamsFisicosBarco p;
    std::string sError;
    ASSERT_TRUE(LeerParamsFisicos(ParseSbText(R"(.MASA 50000.0 .MIN_VEL_GIRO 3.0 .COEF_HIDRODINAMICO 8000.0
        .FUERZA_CENTRIFUGA_MAX 20000.0 .EFICACIA_VELAS 24000.0 .VELOCIDAD_MINIMA 4.0 .LONGITUD 40.0 .ANCHURA 6.0
        .FLOTACION 120.0 .RADIO_GIRO_INICIAL 25.0)"),
                                  p, sError))
        << sError;
    EXPECT_FLOAT_EQ(p.m_Masa, 50000.0f);
    EXPECT_FLOAT_EQ(p.m_radio_giro_inicial, 25.0f);
    EXPECT_FLOAT_EQ(p.m_perturb_centro, 120.0f);
    SParamsFisicosBarco q;
    ASSERT_TRUE(LeerParamsFisicos(
        ParseSbText(".MASA 1.0 .COEF_HIDRODINAMICO 2.0 .FUERZA_CENTRIFUGA_MAX 3.0 .VELOCIDAD_MINIMA \"x\""),
        q, sError));
    EXPECT_FLOAT_EQ(q.m_vel_min_giro, 0.0f);
    EXPECT_FLOAT_EQ(q.m_vel_minima, 0.0f) << "a key without a number counts as missing";
    EXPECT_FLOAT_EQ(q.m_longitud, 0.0f);
    EXPECT_FLOAT_EQ(q.m_radio_giro_inicial, 30.0f);
    EXPECT_FLOAT_EQ(q.m_F_frenado_ancla, 120000.0f) << "no key sets it";
}

TEST_F(MotorBarcoTest, APhysicsFileThatWouldDivideByZeroOrHoldsNonFiniteValuesFails)
{
    const std::string kBase = ".MASA 1.0 .COEF_HIDRODINAMICO 2.0 .FUERZA_CENTRIFUGA_MAX 3.0 ";
    for (const std::string& sTexto :
         {std::string(".COEF_HIDRODINAMICO 2.0 .FUERZA_CENTRIFUGA_MAX 3.0"),
          std::string(".MASA 0.0 .COEF_HIDRODINAMICO 2.0 .FUERZA_CENTRIFUGA_MAX 3.0"),
          std::string(".MASA 1.0 .COEF_HIDRODINAMICO -1.0 .FUERZA_CENTRIFUGA_MAX 3.0"),
          std::string(".MASA 1.0 .COEF_HIDRODINAMICO 2.0 .FUERZA_CENTRIFUGA_MAX 0.0"),
          kBase + ".FLOTACION $7F800000"})
    {
        SParamsFisicosBarco p;
        std::string sError;
        EXPECT_FALSE(LeerParamsFisicos(ParseSbText(sTexto), p, sError)) << sTexto;
        EXPECT_FALSE(sError.empty()) << sTexto;
        EXPECT_FLOAT_EQ(p.m_Masa, 40000.0f) << "the record is left as it was";
    }
}

TEST_F(MotorBarcoTest, TheHullPolygonTakesPairsOfNumbersAndRefusesMoreThanSixtyFourVertices)
{
    std::vector<TVector2> poligono;
    std::string sError;
    ASSERT_TRUE(LeerPoligonoFisico(
        ParseSbText(R"(.POLI_COLISION [ [ -4.0 -30.0 ] [ 1.0 ] [ "a" 2.0 ] [ 0.0 30.0 ] [ 4.0 -30.0 ] ])"),
        poligono, sError));
    ASSERT_EQ(poligono.size(), 3u);
    EXPECT_FLOAT_EQ(poligono[1].y, 30.0f);
    std::string sGrande = ".POLI_COLISION [ ";
    for (int i = 0; i < 65; ++i)
        sGrande += "[ " + std::to_string(i) + ".0 1.0 ] ";
    EXPECT_FALSE(LeerPoligonoFisico(ParseSbText(sGrande + "]"), poligono, sError));
    EXPECT_EQ(poligono.size(), 3u);
    EXPECT_FALSE(LeerPoligonoFisico(ParseSbText(".POLI_COLISION [ [ $7FC00000 1.0 ] ]"), poligono, sError));
}

TEST_F(MotorBarcoTest, TopSpeedAndTheSpeedTheWindSustains)
{
    const std::unique_ptr<CMotorBarco> m = Motor();
    EXPECT_FLOAT_EQ(m->GetParams().m_vel_maxima, 30.0f);
    EXPECT_FLOAT_EQ(
        m->GetFisica() != nullptr ? static_cast<CFisicaBarco*>(m->GetFisica())->GetVelMax() : 0.0f, 30.0f);
    SetViento(20.0f, 0.0f);
    EXPECT_FLOAT_EQ(m->GetVelocidadMaxViento(), 30.0f);
    EXPECT_FLOAT_EQ(CMotorBarco::GetMinVelasAuto(), 0.5f);
}

TEST_F(MotorBarcoTest, TheDrivingAccelerationFollowsThePointOfSailTheSailsAndTheirCondition)
{
    struct SCaso
    {
        const char* pszNombre;
        TVector2 dir;
        float fVelas;
        float fEstado;
        float fVelocidad;
        bool bAncla;
        float fEsperada;
    };
    // Wind 6 from the south (blowing north), sail efficiency 25000, mass 40000: 3.75 running before it.
    SetViento(6.0f, 0.0f);
    const float kCorrer = 6.0f * 25000.0f / 40000.0f;
    for (const SCaso& c : {
             SCaso{"running", {0, 1}, 1.0f, 1.0f, 0.0f, false, kCorrer},
             SCaso{"abeam", {1, 0}, 1.0f, 1.0f, 0.0f, false, kCorrer * 1.25f * 0.44444445f},
             SCaso{"head-on", {0, -1}, 1.0f, 1.0f, 0.0f, false, kCorrer * 0.25f * 0.44444445f},
             SCaso{"half sail", {0, 1}, 0.5f, 1.0f, 0.0f, false, kCorrer * 0.5f},
             SCaso{"drag", {0, 1}, 0.0f, 1.0f, 2.0f, false, -2.0f * 10000.0f / 40000.0f},
             SCaso{"torn sails",
                   {0, 1},
                   1.0f,
                   0.5f,
                   1.0f,
                   false,
                   (kCorrer * 0.5f) - 10000.0f / 0.52f / 40000.0f},
             SCaso{"anchor", {0, 1}, 0.0f, 1.0f, 0.0f, true, -3.0f},
         })
    {
        const std::unique_ptr<CMotorBarco> m = Motor();
        m->SetAncla(c.bAncla);
        m->SetVelas(c.fVelas);
        m->SetEstadoVelas(c.fEstado);
        EXPECT_NEAR(m->AceleracionMotriz(c.dir, c.fVelocidad), c.fEsperada, 1e-5f) << c.pszNombre;
    }
}

TEST_F(MotorBarcoTest, TheTurningRadiusGrowsFromTheInitialOneToTheCentrifugalLimit)
{
    const std::unique_ptr<CMotorBarco> m = Motor();
    // m_eff 40000 with intact sails; centrifugal radius at 4: 40000 x 16 / 19000.
    const float fCentrifugo4 = 40000.0f * 16.0f / 19000.0f;
    EXPECT_FLOAT_EQ(m->RadioGiro(0.0f), 30.0f);
    EXPECT_FLOAT_EQ(m->RadioGiro(2.0f), 30.0f + 2.0f * (fCentrifugo4 - 30.0f) / 4.0f);
    EXPECT_FLOAT_EQ(m->RadioGiro(8.0f), 40000.0f * 64.0f / 19000.0f);
    // Without a threshold speed a ship astern takes the centrifugal radius, not a division by zero.
    SParamsFisicosBarco sinUmbral;
    sinUmbral.m_vel_min_giro = 0.0f;
    const std::unique_ptr<CMotorBarco> n = Motor({0, 0}, 0.0f, sinUmbral);
    EXPECT_FLOAT_EQ(n->RadioGiro(-1.0f), 40000.0f / 19000.0f);
}

TEST_F(MotorBarcoTest, ACurveEndsWhereTheHeadingReachesTheObjectiveThenRunsStraight)
{
    SetViento(6.0f, 0.0f);
    const std::unique_ptr<CMotorBarco> m = Motor();
    m->SetAncla(false);
    m->SetVelas(1.0f);
    // From rest the angular speed is 0 and the acceleration 3.75 / 30: the heading 0.005 rad to starboard
    // is reached at t = sqrt(2 x 0.005 / 0.125), the positive one of the two roots.
    const float fObjetivo = 0.005f;
    m->SetDirObjetivo(fObjetivo);
    m->Update();
    const CTrayectoBarco& t = m->GetTrayecto();
    ASSERT_EQ(t.GetNumIntervalos(), 10u);
    const CIntervTrayecto& giro = t.GetIntervalo(0);
    EXPECT_TRUE(giro.m_bCurva);
    EXPECT_TRUE(giro.m_bHorario);
    EXPECT_FLOAT_EQ(giro.m_radio_giro, 30.0f);
    EXPECT_NEAR(giro.m_fin_time_segs, std::sqrt(2.0f * fObjetivo / 0.125f), 1e-4f);
    CEstadoFisicoBarco fin;
    giro.Evaluar(giro.m_fin_time_segs, fin);
    EXPECT_NEAR(std::atan2(fin.m_direccion.x, fin.m_direccion.y), fObjetivo, 1e-5f);
    EXPECT_FALSE(t.GetIntervalo(1).m_bCurva);
    EXPECT_EQ(m->GetEstadoVelocidad(), CMotorBarco::VEL_BAJO_MINIMO);
}

TEST_F(MotorBarcoTest, ARadiusBelowHalfAUnitIsRaisedToIt)
{
    SParamsFisicosBarco p;
    p.m_radio_giro_inicial = 0.1f;
    SetViento(6.0f, 0.0f);
    const std::unique_ptr<CMotorBarco> m = Motor({0, 0}, 0.0f, p);
    m->SetAncla(false);
    m->SetVelas(1.0f);
    m->SetDirObjetivo(kPiMotor / 2.0f);
    m->Update();
    EXPECT_FLOAT_EQ(m->GetTrayecto().GetIntervalo(0).m_radio_giro, 0.5f);
}

TEST_F(MotorBarcoTest, WithNoWindAndSailSetAShipAtRestGathersWayAtHalfAUnit)
{
    SetViento(0.0f, 0.0f);
    const std::unique_ptr<CMotorBarco> m = Motor();
    m->SetAncla(false);
    m->SetVelas(1.0f);
    m->Update();
    for (size_t i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(m->GetTrayecto().GetIntervalo(i).m_acel_tang, 0.5f) << i;
    // Furled, it stays at rest.
    const std::unique_ptr<CMotorBarco> n = Motor();
    n->SetAncla(false);
    for (int i = 0; i < 20; ++i)
        n->Update();
    EXPECT_EQ(n->GetVelocidad(), 0.0f);
}

TEST_F(MotorBarcoTest, AShipCarriedAsternRecoversAtHalfAUnitUntilItComesToRest)
{
    // A light hull with heavy drag, coasting with sails furled: its first plan's interval, not cut at the
    // minimum speed without sail, carries it past rest and astern.
    SParamsFisicosBarco p;
    p.m_Masa = 4000.0f;
    const std::unique_ptr<CMotorBarco> m = BajoVela(p, 6.0f);
    for (int i = 0; i < 100; ++i)
        m->Update();
    ASSERT_GT(m->GetVelocidad(), m->VelocidadMinima());
    m->SetVelas(0.0f);
    int iPasos = 0;
    // Through the braking interval, whose end the steps need not sample.
    auto frenando = [&m]
    {
        const CTrayectoBarco& t = m->GetTrayecto();
        return t.GetIntervalo(static_cast<size_t>(t.GetTramoActual())).m_acel_tang < 0.0f;
    };
    while ((m->GetVelocidad() >= 0.0f || frenando()) && iPasos++ < 20)
        m->Update();
    ASSERT_LT(m->GetVelocidad(), -1.0f) << "carried astern";
    const float fAngulo = m->GetAngulo();
    float fAnterior = m->GetVelocidad();
    int iPlanes = 0;
    for (iPasos = 0; fAnterior < 0.0f && iPasos < 200; ++iPasos)
    {
        const float fReloj = m->GetTrayecto().GetTime();
        m->Update();
        if (m->GetTrayecto().GetTime() < fReloj)
            ++iPlanes;
        const float v = m->GetVelocidad();
        if (v < 0.0f)
        {
            // Every step, also the one on which a plan runs out and the next one takes over.
            EXPECT_NEAR(v - fAnterior, 0.05f, 1e-4f) << "0.5 a second, ten steps a second, step " << iPasos;
            const CTrayectoBarco& t = m->GetTrayecto();
            EXPECT_EQ(t.GetIntervalo(static_cast<size_t>(t.GetTramoActual())).m_acel_tang,
                      CMotorBarco::kAceleracionArranque);
            // The speed state is the plan's end's: astern unless the plan reaches rest.
            if (t.GetEstadoFinal().m_velocidad < 0.0f)
                EXPECT_EQ(m->GetEstadoVelocidad(), CMotorBarco::VEL_MARCHA_ATRAS);
            else
                EXPECT_EQ(m->GetEstadoVelocidad(), CMotorBarco::VEL_BAJO_MINIMO);
        }
        EXPECT_EQ(m->GetAngulo(), fAngulo) << "straight while astern";
        fAnterior = v;
    }
    EXPECT_GE(iPlanes, 1) << "the recovery outlasts a plan";
    const CTrayectoBarco& t = m->GetTrayecto();
    for (size_t i = 0; i < t.GetNumIntervalos(); ++i)
        if (t.GetIntervalo(i).m_estado_ini.m_velocidad < 0.0f)
        {
            EXPECT_FLOAT_EQ(t.GetIntervalo(i).m_acel_tang, CMotorBarco::kAceleracionArranque) << i;
            EXPECT_FALSE(t.GetIntervalo(i).m_bCurva) << i;
        }
    // The interval that reaches rest ends there, and with no sail and no way the ship holds still.
    for (int i = 0; i < 60; ++i)
        m->Update();
    EXPECT_EQ(m->GetVelocidad(), 0.0f);
}

TEST_F(MotorBarcoTest, AShipUnderWayGoesOnEveryStepWhenItsPlanRunsOutAndWhenTheAnchorRestartsIt)
{
    // Before the wind at its steady speed of 15 (1.5 physics units, 150 world units a step), on a straight
    // course: each plan runs 50 steps.
    SetViento(6.0f, 0.0f);
    const std::unique_ptr<CMotorBarco> m = BajoVela(SParamsFisicosBarco{}, 6.0f);
    for (int i = 0; i < 600; ++i)
        m->Update();
    ASSERT_NEAR(m->GetVelocidad(), 15.0f, 0.05f);
    int iPlanes = 0;
    for (int i = 0; i < 120; ++i)
    {
        const float fY = m->GetPosicion().y;
        const float fReloj = m->GetTrayecto().GetTime();
        m->Update();
        const bool bNuevoPlan = m->GetTrayecto().GetTime() < fReloj;
        iPlanes += bNuevoPlan ? 1 : 0;
        EXPECT_NEAR(m->GetPosicion().y - fY, 150.0f, 1.0f)
            << "step " << i << (bNuevoPlan ? ", a new plan" : "");
    }
    EXPECT_GE(iPlanes, 2);

    // Dropping the anchor restarts the plan from where the ship is; the next step already brakes from there.
    m->SetAncla(true);
    const float fY = m->GetPosicion().y;
    m->Update();
    EXPECT_GT(m->GetPosicion().y - fY, 100.0f);
    EXPECT_LT(m->GetVelocidad(), 15.0f);
}

TEST_F(MotorBarcoTest, AtASteadySpeedACurveEndsAfterTheAngleOverTheAngularSpeed)
{
    // No wind and no drag: once the ship has gathered way past the minimum speed it keeps its speed, so a
    // turn has no angular acceleration and ends at phi / omega.
    SParamsFisicosBarco p;
    p.m_coef_hidro = 0.0f;
    const std::unique_ptr<CMotorBarco> m = BajoVela(p, 0.0f);
    for (int i = 0; i < 120 && m->GetEstadoVelocidad() != CMotorBarco::VEL_NORMAL; ++i)
        m->Update();
    ASSERT_EQ(m->GetEstadoVelocidad(), CMotorBarco::VEL_NORMAL);
    const float fObjetivo = m->GetAngulo() + 0.03f;
    m->SetDirObjetivo(fObjetivo);
    m->Update();
    const CIntervTrayecto& giro = m->GetTrayecto().GetIntervalo(0);
    ASSERT_TRUE(giro.m_bCurva);
    EXPECT_EQ(giro.m_acel_ang, 0.0f);
    const float v = giro.m_estado_ini.m_velocidad;
    const float fCross = giro.m_estado_ini.m_direccion.x * std::cos(fObjetivo) -
                         giro.m_estado_ini.m_direccion.y * std::sin(fObjetivo);
    const float fEsperado = -std::asin(fCross) / (v / giro.m_radio_giro);
    EXPECT_LT(fEsperado, 0.5f) << "within the horizon";
    const float fDuracion = giro.m_fin_time_segs - giro.m_offset_segs;
    EXPECT_NEAR(fDuracion, fEsperado, 1e-5f);
    CEstadoFisicoBarco fin;
    giro.Evaluar(fDuracion, fin);
    EXPECT_NEAR(std::atan2(fin.m_direccion.x, fin.m_direccion.y), fObjetivo, 1e-5f);
    EXPECT_FLOAT_EQ(fin.m_velocidad, v);
    EXPECT_FALSE(m->GetTrayecto().GetIntervalo(1).m_bCurva);
}

TEST_F(MotorBarcoTest, UnderSailTheShipReachesTheWindsSpeedAndTheAnchorBrakesItToRest)
{
    SetViento(6.0f, 0.0f);
    const std::unique_ptr<CMotorBarco> m = Motor();
    m->SetAncla(false);
    m->SetVelas(1.0f);
    for (int i = 0; i < 600; ++i)
        m->Update();
    EXPECT_NEAR(m->GetVelocidad(), m->GetVelocidadMaxViento(), 0.05f);
    EXPECT_EQ(m->GetEstadoVelocidad(), CMotorBarco::VEL_NORMAL);
    EXPECT_GT(m->GetPosicion().y, 10000.0f) << "sailed north, in world units";
    EXPECT_NEAR(m->GetFraccionVelocidad(), 15.0f / 30.0f, 0.01f);

    // Dropped with the sails furled (with full sails before the wind, the anchor only holds it to 3).
    m->SetAncla(true);
    m->SetVelas(0.0f);
    EXPECT_TRUE(m->IsAnclado());
    float fAnterior = m->GetVelocidad();
    for (int i = 0; i < 100; ++i)
    {
        m->Update();
        EXPECT_LE(m->GetVelocidad(), fAnterior + 1e-6f) << i;
        fAnterior = m->GetVelocidad();
    }
    EXPECT_NEAR(m->GetVelocidad(), 0.0f, 1e-4f);
    const TVector2 quieto = m->GetPosicion();
    for (int i = 0; i < 60; ++i)
        m->Update();
    EXPECT_NEAR(m->GetPosicion().y, quieto.y, 0.01f) << "at anchor it holds still";
}

TEST_F(MotorBarcoTest, ATeleportPlacesTheShipAtRestWithSailsFurled)
{
    const std::unique_ptr<CMotorBarco> m = Motor({1000.0f, 2000.0f}, kPiMotor / 2.0f);
    m->SetVelas(1.0f);
    m->SetPosicion({3000.0f, 500.0f}, kPiMotor / 2.0f);
    EXPECT_EQ(m->GetVelas(), 0.0f);
    m->Update();
    EXPECT_FLOAT_EQ(m->GetPosicion().x, 3000.0f);
    EXPECT_FLOAT_EQ(m->GetPosicion().y, 500.0f);
    EXPECT_FLOAT_EQ(m->GetAngulo(), kPiMotor / 2.0f);
    EXPECT_EQ(m->GetVelocidad(), 0.0f);
    EXPECT_NEAR(m->GetDirObjetivo().x, 1.0f, 1e-6f);
}

TEST_F(MotorBarcoTest, AfterACollisionTheRammedShipStopsAndTheRammerTurnsToItsRebound)
{
    SetViento(6.0f, 0.0f);
    // B, heavier and behind, runs into A's stern.
    SParamsFisicosBarco pesado;
    pesado.m_Masa = 120000.0f;
    const std::unique_ptr<CMotorBarco> a = Motor({0.0f, 0.0f});
    const std::unique_ptr<CMotorBarco> b = Motor({0.0f, -950.0f}, 0.0f, pesado);
    // B is narrower, so that its sides cross A's stern inside it.
    b->GetFisica()->ClearPuntos();
    for (const TVector2& v : {TVector2{-0.8f, -5}, TVector2{-0.8f, 5}, TVector2{0.8f, 5}, TVector2{0.8f, -5}})
        b->GetFisica()->AddPunto(v);
    for (CMotorBarco* m : {a.get(), b.get()})
    {
        m->SetAncla(false);
        m->SetVelas(1.0f);
        m->Update();
    }
    ASSERT_EQ(a->GetFisica()->GetNumColisiones(), 1u);
    ASSERT_EQ(b->GetFisica()->GetNumColisiones(), 1u);
    a->Update();
    b->Update();
    EXPECT_EQ(a->GetVelas(), 0.0f) << "stopped, sails furled";
    EXPECT_EQ(a->GetVelocidad(), 0.0f);
    EXPECT_GT(a->GetPosicion().y, 0.0f) << "moved out of the contact by its correction";
    EXPECT_GT(b->GetVelas(), 0.0f);
    EXPECT_NEAR(b->GetDirObjetivo().y, -1.0f, 1e-5f) << "the rebound, as a unit heading";
}

TEST_F(MotorBarcoTest, TheHullPitchesHeavesAndRollsWithTheSeaAndHeelsInATurn)
{
    // The sea rises 0.01 a unit to the north: the bow of a northbound hull of 60 stands 0.6 above its stern.
    m_Mar.m_fBase = 1.0f;
    m_Mar.m_fPendienteY = 0.01f;
    const std::unique_ptr<CMotorBarco> m = Motor();
    m->Update();
    const float fSeno = 0.6f / std::sqrt(60.0f * 60.0f + 0.36f);
    EXPECT_NEAR(m->GetCabeceo(), -std::asin(fSeno / 14.0f), 1e-6f);
    EXPECT_NEAR(m->GetAlabeo(), 0.0f, 1e-6f);
    // Heave: the mean of bow (1.3) and stern (0.7) heights, in world units, plus the floating height.
    EXPECT_NEAR(m->GetAltura(), 100.0f + 170.0f, 1e-3f);

    // A hull of no size on a flat sea has no slope to take: no tilt, never NaN.
    m_Mar = CFakeAlturaMar{};
    SParamsFisicosBarco plano;
    plano.m_longitud = 0.0f;
    plano.m_anchura = 0.0f;
    const std::unique_ptr<CMotorBarco> n = Motor({5000.0f, 0.0f}, 0.0f, plano);
    n->Update();
    EXPECT_EQ(n->GetCabeceo(), 0.0f);
    EXPECT_EQ(n->GetAlabeo(), 0.0f);

    // Turning to starboard heels the hull over 50 steps towards 0.12 rad.
    SetViento(6.0f, 0.0f);
    const std::unique_ptr<CMotorBarco> g = Motor({-5000.0f, 0.0f});
    g->SetAncla(false);
    g->SetVelas(1.0f);
    g->SetDirObjetivo(kPiMotor / 2.0f);
    g->Update();
    EXPECT_EQ(g->GetEstadoGiro(), CMotorBarco::GIRO_HORARIO);
    float fAlabeo = g->GetAlabeo();
    for (int i = 0; i < 20; ++i)
    {
        g->Update();
        EXPECT_GE(g->GetAlabeo(), fAlabeo) << i;
        fAlabeo = g->GetAlabeo();
    }
    EXPECT_GT(fAlabeo, 0.0f);
    EXPECT_GT(g->GetRadioGiroActual(), 0.0f);
}

TEST_F(MotorBarcoTest, TheSameOrdersGiveTheSamePathBitForBitSideBySideAndOnASecondRun)
{
    auto correr = [this](std::vector<std::vector<uint32_t>>& a, std::vector<std::vector<uint32_t>>& b)
    {
        SetViento(7.5f, 0.7f);
        m_Mar.m_fPendienteX = 0.003f;
        const std::unique_ptr<CMotorBarco> m1 = Motor({1000.0f, 1000.0f}, 0.3f);
        const std::unique_ptr<CMotorBarco> m2 = Motor({1000.0f, 1000.0f}, 0.3f);
        // Far apart in the manager's eyes: the second hull is empty, so they never touch.
        m2->GetFisica()->ClearPuntos();
        for (int paso = 0; paso < 300; ++paso)
        {
            for (CMotorBarco* m : {m1.get(), m2.get()})
            {
                if (paso == 1)
                {
                    m->SetAncla(false);
                    m->SetVelas(0.8f);
                }
                if (paso % 70 == 5)
                    m->SetDirObjetivo(static_cast<float>(paso) * 0.05f);
                if (paso == 200)
                    m->SetEstadoVelas(0.4f);
                m->Update();
            }
            a.push_back(BitsMotor(*m1));
            b.push_back(BitsMotor(*m2));
        }
    };
    std::vector<std::vector<uint32_t>> a1, b1, a2, b2;
    correr(a1, b1);
    EXPECT_EQ(a1, b1);
    correr(a2, b2);
    EXPECT_EQ(a1, a2);
    EXPECT_NE(a1.front(), a1.back()) << "the ships did sail";
}
