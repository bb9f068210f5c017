// The ship movement service: loading the physics once and refusing files that cannot drive a ship, its
// world matrix, and the collision handler's damage, force floor and hold-off per pair and side.
#include "naval/physics/MovimientoBarco.h"
#include "naval/physics/FisicaNaval.h"
#include "naval/physics/GestorFisicaBarcos.h"
#include "naval/ships/DatosBarco.h"

#include "support/FakeNavalPhysics.h"
#include "support/LogCapture.h"
#include "support/SbText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Base physics text without a collision polygon, which the tests append where they need one; the
// refusal cases swap one key and value in it. The mass of 40000 also enters the scale that Chocar
// computes, so the two have to change together.
constexpr const char* kFisicaMovimiento = R"(.MASA 40000.0 .MIN_VEL_GIRO 4.0 .COEF_HIDRODINAMICO 10000.0
    .FUERZA_CENTRIFUGA_MAX 19000.0 .EFICACIA_VELAS 25000.0 .VELOCIDAD_MINIMA 4.5 .LONGITUD 10.0 .ANCHURA 2.0
    .FLOTACION 170.0 .RADIO_GIRO_INICIAL 30.0)";

/// A ship's movement service with its battle data and a fake controller.
struct SBarcoMovimiento
{
    // Builds a hull rectangle 10 long and twice fMedioAncho wide and loads it. Negative corners
    // are made by writing a minus before the number, so fMedioAncho has to be positive.
    SBarcoMovimiento(svcGestorFisicaBarcos& gestor, uint32_t uID, float fMedioAncho)
        : m_Mov(&m_Mar, &gestor, &m_Datos)
    {
        m_Datos.m_uIDBarco = uID;
        m_Datos.m_pBarcoAI = &m_AI;
        m_Datos.m_tBarcoCombate.m_fCasco = 100.0f;
        const std::string sPoligono = " .POLI_COLISION [ [ -" + std::to_string(fMedioAncho) + " -5.0 ] [ -" +
                                      std::to_string(fMedioAncho) + " 5.0 ] [ " +
                                      std::to_string(fMedioAncho) + " 5.0 ] [ " +
                                      std::to_string(fMedioAncho) + " -5.0 ] ]";
        EXPECT_TRUE(m_Mov.Cargar(ParseSbText(std::string(kFisicaMovimiento) + sPoligono)));
    }

    CFakeAlturaMar m_Mar;
    game::svcDatosBarco m_Datos;
    CFakeBarcoAI m_AI;
    // Declared last: it is built with pointers to the sea and the battle data, so these must exist
    // before it and outlive it.
    svcMovimientoBarco m_Mov;
};

class MovimientoBarcoTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StrHandleTableInit()); }
    void TearDown() override { StrHandleTableShutdown(); }

    /// Two ships, B's bow inside A's stern; the scale makes each collision's force the one given.
    void Chocar(float fFuerza)
    {
        // The raw force is 2 x 40000 = 80000 and the scale divides it: for 2.5 the scale becomes
        // 32000, and 80000 / 32000 gives 2.5 back.
        m_pA = std::make_unique<SBarcoMovimiento>(m_Gestor, 0x42000001u, 1.0f);
        m_pB = std::make_unique<SBarcoMovimiento>(m_Gestor, 0x42000002u, 0.8f);
        // Stern on, each force is twice the other's mass.
        SetFuerzaImpactoMaxima(2.0f * 40000.0f / fFuerza);
        m_pA->m_Mov.GetMotor()->SetPosicion({0.0f, 0.0f}, 0.0f);
        m_pB->m_Mov.GetMotor()->SetPosicion({0.0f, -950.0f}, 0.0f);
        // A has to update before B. The pass that finds the contact runs with B's update, so on
        // return only B's handler has seen it and A still has its side pending.
        m_pA->m_Mov.Update();
        m_pB->m_Mov.Update();
    }

    // Declared before the ships so that it is destroyed after them, as their bodies are registered
    // in it.
    svcGestorFisicaBarcos m_Gestor;
    std::unique_ptr<SBarcoMovimiento> m_pA;
    std::unique_ptr<SBarcoMovimiento> m_pB;
};
} // namespace

TEST_F(MovimientoBarcoTest, ThePhysicsLoadsOnceIntoAnAnchoredMotorWithItsHull)
{
    SBarcoMovimiento barco(m_Gestor, 0x42000001u, 1.0f);
    CMotorBarco* pMotor = barco.m_Mov.GetMotor();
    ASSERT_NE(pMotor, nullptr);
    EXPECT_TRUE(pMotor->IsAnclado());
    EXPECT_FLOAT_EQ(pMotor->GetParams().m_longitud, 10.0f);
    EXPECT_EQ(pMotor->GetFisica()->GetUserID(), 0x42000001);
    EXPECT_EQ(m_Gestor.GetNumCuerpos(), 1u);
    EXPECT_EQ(m_Gestor.GetCuerpo(0)->GetPuntos().size(), 4u);
    // A mass of zero fails a first load, so success here shows that the second text is not
    // applied.
    EXPECT_TRUE(barco.m_Mov.Cargar(ParseSbText(".MASA 0.0")));
    EXPECT_EQ(barco.m_Mov.GetMotor(), pMotor) << "later loads do nothing";
    barco.m_Mov.Liberar();
    EXPECT_EQ(m_Gestor.GetNumCuerpos(), 0u) << "the body goes with the motor";
}

TEST_F(MovimientoBarcoTest, PhysicsThatCannotDriveAShipFailTheLoadWithALineAndNoMotor)
{
    // Swaps one key and value of the base text. sDe must occur in it exactly, otherwise find
    // returns npos and replace throws.
    auto cambiar = [](const std::string& sDe, const std::string& sA)
    {
        std::string s = kFisicaMovimiento;
        return s.replace(s.find(sDe), sDe.size(), sA);
    };
    for (const std::string& sTexto :
         {std::string(".OTRA 1.0"), cambiar(".MASA 40000.0", ".MASA 0.0"),
          cambiar(".COEF_HIDRODINAMICO 10000.0", ".COEF_HIDRODINAMICO 0.0"),
          std::string(kFisicaMovimiento) + " .POLI_COLISION [ [ $7F800000 0.0 ] ]"})
    {
        CFakeAlturaMar mar;
        game::svcDatosBarco datos;
        svcMovimientoBarco mov(&mar, &m_Gestor, &datos);
        LogCapture log;
        EXPECT_FALSE(mov.Cargar(ParseSbText(sTexto))) << sTexto;
        EXPECT_TRUE(log.Contains("ship physics")) << sTexto;
        EXPECT_EQ(mov.GetMotor(), nullptr);
        mov.Update();
    }
    svcMovimientoBarco sinGestor(nullptr, nullptr, nullptr);
    EXPECT_FALSE(sinGestor.Cargar(ParseSbText(kFisicaMovimiento)));
    EXPECT_EQ(m_Gestor.GetNumCuerpos(), 0u);
}

TEST_F(MovimientoBarcoTest, TheWorldMatrixTurnsByTheHeadingAtTheLastPosition)
{
    SBarcoMovimiento barco(m_Gestor, 1u, 1.0f);
    barco.m_Mov.GetMotor()->SetPosicion({300.0f, 700.0f}, 1.0f);
    barco.m_Mov.Update();
    TMatrix4 m;
    barco.m_Mov.GetMatriz(m);
    TMatrix4 esperada;
    // The angle is read back from the motor rather than taken as 1.0, so the check does not depend
    // on how the motor stores a heading.
    MatrixRotationY(esperada, barco.m_Mov.GetMotor()->GetAngulo());
    // The motor's plane (x, y) becomes world x and z, with the height left at 0; the flotation of
    // 170 is reported by GetAltura instead.
    MatrixSetTranslation(esperada, {300.0f, 0.0f, 700.0f});
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i], esperada.m[i], 1e-3f) << i;
    EXPECT_FLOAT_EQ(barco.m_Mov.GetAltura(), 170.0f);
}

TEST_F(MovimientoBarcoTest, ACollisionCostsTenHullUpToForceOneAndProportionallyMoreAbove)
{
    struct SCaso
    {
        float fFuerza;
        float fDanyo;
    };
    // 0.29 lies under the force floor and costs nothing, 0.5 and 1.0 both cost the flat 10, and
    // 2.5 costs 10 x 2.5 = 25.
    for (const SCaso& c : {SCaso{0.29f, 0.0f}, SCaso{0.5f, 10.0f}, SCaso{1.0f, 10.0f}, SCaso{2.5f, 25.0f}})
    {
        Chocar(c.fFuerza);
        // B was placed last: its handler sees the pass of this step, A's waits for the next update.
        EXPECT_NEAR(m_pB->m_Datos.m_tBarcoCombate.m_fCasco, 100.0f - c.fDanyo, 1e-4f) << c.fFuerza;
        EXPECT_FLOAT_EQ(m_pA->m_Datos.m_tBarcoCombate.m_fCasco, 100.0f) << c.fFuerza;
        ASSERT_EQ(m_pB->m_AI.m_Danyos.size(), c.fDanyo > 0.0f ? 1u : 0u) << c.fFuerza;
        if (c.fDanyo > 0.0f)
        {
            EXPECT_EQ(m_pB->m_AI.m_Danyos[0].uTipo, CBarcoAI::kDanyoCasco);
            EXPECT_NEAR(m_pB->m_AI.m_Danyos[0].fCantidad, c.fDanyo, 1e-4f);
            EXPECT_EQ(m_pB->m_AI.m_uComprobaciones, 1u);
        }
        // A's side of the same collision: its own damage at its next update, before the next pass.
        m_pA->m_Mov.Update();
        EXPECT_NEAR(m_pA->m_Datos.m_tBarcoCombate.m_fCasco, 100.0f - c.fDanyo, 1e-4f) << c.fFuerza;
        // Both ships go before the next case: make_unique builds the new ship before the old one
        // is released, so two bodies with the same ID would otherwise share the manager.
        m_pA.reset();
        m_pB.reset();
    }
}

TEST_F(MovimientoBarcoTest, GrindingShipsLoseHullOncePerPairAndSideEveryFortySteps)
{
    Chocar(1.0f);
    ASSERT_FLOAT_EQ(m_pB->m_Datos.m_tBarcoCombate.m_fCasco, 90.0f);
    ASSERT_EQ(m_pB->m_Mov.GetLogColisiones().size(), 1u);
    EXPECT_EQ(m_pB->m_Mov.GetLogColisiones()[0].m_uIdBarco, 0x42000001u);
    EXPECT_EQ(m_pB->m_Mov.GetLogColisiones()[0].m_uWaitTick, 40u);
    // B alone updating again reads the same collision until the manager's next pass.
    for (const uint32_t uTick : {1u, 39u, 40u})
    {
        // Steps 1 and 39 are before the wait step of 40 and cost nothing; step 40 reaches it,
        // takes 10 more and moves the wait to 40 + 40 = 80.
        m_pB->m_AI.m_uTick = uTick;
        m_pB->m_Mov.Update();
    }
    EXPECT_FLOAT_EQ(m_pB->m_Datos.m_tBarcoCombate.m_fCasco, 80.0f) << "hit again at step 40 only";
    EXPECT_EQ(m_pB->m_Mov.GetLogColisiones()[0].m_uWaitTick, 80u);
    // A has not updated since the contact was found, so B's two hits must have left no entry here.
    EXPECT_TRUE(m_pA->m_Mov.GetLogColisiones().empty()) << "each side keeps its own hold-off";
}
