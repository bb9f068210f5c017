// A ship's firing cones: cannons read per side and deck, segments fanning from stern to bow, opening and
// aiming, destroyed cannons and guns lost to a hit, and the outline and colours handed to the model.
#include "naval/combat/AnalizarCono.h"
#include "naval/combat/CombateNaval.h"
#include "naval/combat/ConoDisparo.h"
#include "naval/ships/DatosBarco.h"

#include "support/FakeNavalCombat.h"
#include "support/SbText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
float Grados(float f)
{
    return f * std::numbers::pi_v<float> / 180.0f;
}

class ConoDisparoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StrHandleTableInit());
        ASSERT_TRUE(m_Combate.LeerReglas(ParseSbText(R"(.REGLAS_COMBATE_NAVAL [ .COLOR_CONO_AMIGO [ 1.0 0.0 0.0 1.0 ]
            .COLOR_CONO_AMIGO_RESALTADO [ 0.0 1.0 0.0 0.5 ] .COLOR_CONO_ENEMIGO [ 0.0 0.0 1.0 0.8 ]
            .MIN_DANYO_POR_ESTADO_CASCO 0.0 ])")));
        TTipoBarco& tipo = m_Combate.m_TTiposDeBarcos[0];
        tipo.m_fCasco = 1000.0f;
        tipo.m_iNumCanyones = 20;
        tipo.m_fMaxAngulo = 40.0f;
        tipo.m_fMinAngulo = 10.0f;
        tipo.m_fModificadorRango = 0.6f;
        tipo.m_tRangos.m_fDistancia = {1000.0f, 3000.0f, 6000.0f};
        m_Datos.m_TipoBarco = 0;
        m_Datos.m_tBarcoCombate = tipo;
        m_Datos.m_pBarcoAI = &m_AI;
        // Port: three guns on deck 1 from stern to bow, one on deck 2 further aft; starboard: one gun.
        m_Modelo.Bateria(0, 1, {{-50.0f, 10.0f, -100.0f}, {-50.0f, 10.0f, 0.0f}, {-50.0f, 10.0f, 100.0f}});
        m_Modelo.Bateria(0, 2, {{-40.0f, 30.0f, -100.0f}});
        m_Modelo.Bateria(1, 1, {{50.0f, 10.0f, 20.0f}});
        m_Conos.SetModelo(&m_Modelo);
    }
    void TearDown() override { StrHandleTableShutdown(); }

    svcCombateNaval m_Combate;
    game::svcDatosBarco m_Datos;
    CFakeControlBarco m_AI;
    CFakeModeloCanyones m_Modelo;
    svcConoDisparo m_Conos{&m_Datos, &m_Combate};
};
} // namespace

TEST_F(ConoDisparoTest, CannonsAreReadBySideAndDeckAndFanFromSternToBowAtTheLongRange)
{
    ASSERT_TRUE(m_Conos.Init());
    EXPECT_TRUE(m_Conos.Init());
    ASSERT_EQ(m_Conos.GetNumCanyones(0), 4u);
    ASSERT_EQ(m_Conos.GetNumCanyones(1), 1u);
    EXPECT_EQ(m_Conos.GetNumCanyones(), 4u);
    EXPECT_EQ(m_Conos.GetCanyon(3, 0).m_uCubierta, 2u);
    struct SCaso
    {
        uint32_t i, uLado;
        float fGrados; ///< turn towards the bow
        float fAngulo; ///< distance from the middle of the battery
    };
    // Port fires to negative x. A battery whose guns share one z fires straight abeam.
    for (const SCaso& c : {SCaso{0, 0, -40.0f, 1.0f}, SCaso{1, 0, 0.0f, 0.0f}, SCaso{2, 0, 40.0f, 1.0f},
                           SCaso{3, 0, -40.0f, 1.0f}, SCaso{0, 1, 0.0f, 0.0f}})
    {
        const TCanyon canyon = m_Conos.GetCanyon(c.i, c.uLado);
        const float s = c.uLado == 0 ? -1.0f : 1.0f;
        EXPECT_TRUE(canyon.m_bActivo);
        EXPECT_NEAR(canyon.m_Segmento[1].x, s * 6000.0f * std::cos(Grados(c.fGrados)), 0.05f) << c.i << " " << c.uLado;
        EXPECT_NEAR(canyon.m_Segmento[1].z, 6000.0f * std::sin(Grados(c.fGrados)), 0.05f) << c.i << " " << c.uLado;
        EXPECT_FLOAT_EQ(canyon.m_Segmento[1].y, 0.0f);
        EXPECT_NEAR(canyon.m_fAngulo, c.fAngulo, 1e-6f);
    }
    EXPECT_EQ(m_Conos.GetCanyon(9, 0).m_Segmento[1].x, 0.0f); // past the list: a default cannon
    EXPECT_FALSE(m_Conos.EsActivo(9, 0));
    EXPECT_NE(m_Conos.GetSalva(), nullptr);
    EXPECT_NE(m_Conos.GetAnalisis(), nullptr);
}

TEST_F(ConoDisparoTest, OpeningNarrowsAnglesAndRangeByFractionAndBias)
{
    ASSERT_TRUE(m_Conos.Init());
    struct SCaso
    {
        float k, fBias;
        float fProa, fRango;
    };
    for (const SCaso& c : {SCaso{0.0f, 1.0f, 10.0f, 3600.0f}, SCaso{1.0f, 1.0f, 40.0f, 6000.0f},
                           SCaso{0.5f, 0.3f, 13.0f, 3840.0f}, // k = 0.5 + 0.6 - 1
                           SCaso{0.5f, 2.0f, 25.0f, 4800.0f}, SCaso{0.2f, 0.0f, 10.0f, 3600.0f},
                           SCaso{1.5f, 1.0f, 40.0f, 6000.0f}})
    {
        m_Conos.SetAperturaAmbos(c.k, c.fBias);
        for (uint32_t uLado = 0; uLado < 2; ++uLado)
        {
            EXPECT_NEAR(m_Conos.GetConf(uLado).m_fAnguloProa, c.fProa, 1e-4f) << c.k << " " << c.fBias;
            EXPECT_NEAR(m_Conos.GetConf(uLado).m_fAnguloPopa, -c.fProa, 1e-4f);
            EXPECT_NEAR(m_Conos.GetConf(uLado).m_fDistanciaDisparo, c.fRango, 0.01f) << c.k << " " << c.fBias;
        }
        const TCanyon proa = m_Conos.GetCanyon(2, 0);
        EXPECT_NEAR(proa.m_Segmento[1].z, c.fRango * std::sin(Grados(c.fProa)), 0.05f);
    }
    // The copies keep the widest cones.
    EXPECT_NEAR(m_Conos.GetCanyon(2, 0, true).m_Segmento[1].z, 6000.0f * std::sin(Grados(40.0f)), 0.05f);
}

TEST_F(ConoDisparoTest, AimingOpensTheConesAsWideAsTheAnalysisFoundTheShip)
{
    ASSERT_TRUE(m_Conos.Init());
    CAnalizarCono& analisis = *m_Conos.GetAnalisis();
    analisis.m_tBarcosATiro.m_vLista[0] = {{7, 1, 0.5f, 0.5f, 0.25f}, {8, 2, 0.9f, 0.5f, 0.75f}};
    analisis.m_tBarcosATiro.m_vLista[1] = {{7, 1, 0.5f, 0.5f, 0.5f}};
    m_Conos.ApuntarA(7, 1.0f);
    EXPECT_NEAR(m_Conos.GetConf(0).m_fAnguloProa, 25.0f, 1e-4f);
    m_Conos.ApuntarA(9, 1.0f); // not in the cones: narrowest
    EXPECT_NEAR(m_Conos.GetConf(1).m_fAnguloProa, 10.0f, 1e-4f);
    m_Conos.ApuntarAMaximo(1.0f);
    EXPECT_NEAR(m_Conos.GetConf(1).m_fAnguloProa, 32.5f, 1e-4f);
}

TEST_F(ConoDisparoTest, TheNearestActiveCannonWithinTheRadiusIsDestroyedStarboardFirstOnATie)
{
    // Starboard cannon 0 and port cannon 0 mirrored about the keel: the same distance from a point on it.
    m_Modelo.m_Marcas.clear();
    m_Modelo.Bateria(0, 1, {{-50.0f, 0.0f, 0.0f}, {-50.0f, 0.0f, 300.0f}});
    m_Modelo.Bateria(1, 1, {{50.0f, 0.0f, 0.0f}, {50.0f, 0.0f, 300.0f}});
    ASSERT_TRUE(m_Conos.Init());
    EXPECT_FALSE(m_Conos.DestruirCanyonCercano({0.0f, 0.0f, 0.0f}, 50.0f)); // strictly within
    EXPECT_TRUE(m_Conos.DestruirCanyonCercano({0.0f, 0.0f, 0.0f}, 51.0f));
    EXPECT_FALSE(m_Conos.EsActivo(0, 1));
    EXPECT_TRUE(m_Conos.EsActivo(0, 0));
    EXPECT_TRUE(m_Conos.DestruirCanyonCercano({0.0f, 0.0f, 0.0f}, 51.0f));
    EXPECT_FALSE(m_Conos.EsActivo(0, 0));
    EXPECT_FALSE(m_Conos.DestruirCanyonCercano({0.0f, 0.0f, 0.0f}, 51.0f)); // only destroyed ones left near
    EXPECT_TRUE(m_Conos.GetCanyon(0, 0, true).m_bActivo);                 // the copies keep them
}

TEST_F(ConoDisparoTest, AHitCostsGunsByHowFarTheGunsOutlastTheHullOnlyWhereCannonsStandNearIt)
{
    // 20 of 20 guns at hull factor 0.62 would lose 7; only the five cannons stand within 500 units.
    m_Datos.m_tBarcoCombate.m_fCasco = 620.0f;
    m_Datos.m_tBarcoCombate.m_iNumCanyones = 20;
    ASSERT_TRUE(m_Conos.Init());
    m_Combate.PerderCanyones(m_Datos, m_Conos, {-50.0f, 10.0f, 0.0f});
    EXPECT_EQ(m_Datos.m_tBarcoCombate.m_iNumCanyones, 15);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_FALSE(m_Conos.EsActivo(i, 0)) << i;
    EXPECT_FALSE(m_Conos.EsActivo(0, 1));
    // Guns that do not outlast the hull are kept; a ship with none left loses none.
    for (const int32_t iCanyones : {12, 0})
    {
        m_Datos.m_tBarcoCombate.m_iNumCanyones = iCanyones;
        m_Combate.PerderCanyones(m_Datos, m_Conos, {-50.0f, 10.0f, 0.0f});
        EXPECT_EQ(m_Datos.m_tBarcoCombate.m_iNumCanyones, iCanyones);
    }
}

TEST_F(ConoDisparoTest, TheOutlineStartsAtTheAftmostEndAndItsFarColourFadesAsTheConeWidens)
{
    ASSERT_TRUE(m_Conos.Init());
    m_AI.m_abResaltado[1] = true;
    m_Conos.Update();
    ASSERT_EQ(m_Modelo.m_uDibujos, 1u);
    // One point per main-deck gun of the side: the aftmost end of any deck, then the later guns' own ends.
    ASSERT_EQ(m_Modelo.m_Puntos[0].size(), 3u);
    const auto fin = [this](uint32_t i) {
        const TCanyon c = m_Conos.GetCanyon(i, 0);
        return c.m_Segmento[0] + c.m_Segmento[1];
    };
    EXPECT_FLOAT_EQ(m_Modelo.m_Puntos[0][0].z, fin(0).z);
    EXPECT_FLOAT_EQ(m_Modelo.m_Puntos[0][1].z, fin(1).z);
    EXPECT_FLOAT_EQ(m_Modelo.m_Puntos[0][2].z, fin(2).z);
    ASSERT_EQ(m_Modelo.m_Puntos[1].size(), 1u);
    // Friendly red; starboard highlighted green at half alpha; at the widest the far colours keep 0.1 of
    // their side's alpha.
    EXPECT_EQ(m_Modelo.m_Colores[0], 0xFFFF0000u);
    EXPECT_EQ(m_Modelo.m_Colores[1], 0x7F00FF00u);
    EXPECT_EQ(m_Modelo.m_Colores[2], 0x19FF0000u); // 0.1 x 255, truncated
    EXPECT_EQ(m_Modelo.m_Colores[3], 0x0CFF0000u); // 0.1 x 127
    m_Datos.m_bIsPlayer = false;
    m_Conos.SetAperturaAmbos(0.0f, 1.0f);
    m_Conos.Update();
    EXPECT_EQ(m_Modelo.m_Colores[0], 0xCC0000FFu);
    EXPECT_EQ(m_Modelo.m_Colores[2], 0xCC0000FFu); // narrowest: the full alpha
    // A type whose angles are equal counts as fully open.
    m_Datos.m_tBarcoCombate.m_fMinAngulo = 40.0f;
    m_Conos.Update();
    EXPECT_EQ(m_Modelo.m_Colores[2], 0x140000FFu); // 0.1 x 204
}

TEST_F(ConoDisparoTest, TheOutlineClosesOnTheForemostEndWhenTheDisplayDeckFallsShortOfIt)
{
    // Deck 2 shows the outline; deck 1 reaches further forward than its last gun.
    m_Modelo.m_iPrincipal = 2;
    m_Modelo.m_Marcas.push_back({0, 2, 2, {-40.0f, 30.0f, 50.0f}});
    ASSERT_TRUE(m_Conos.Init());
    m_Conos.Update();
    const auto fin = [this](uint32_t i) {
        const TCanyon c = m_Conos.GetCanyon(i, 0);
        return c.m_Segmento[0] + c.m_Segmento[1];
    };
    // Port's cannons in order: deck 1's three, then deck 2's two.
    ASSERT_EQ(m_Modelo.m_Puntos[0].size(), 3u);
    EXPECT_FLOAT_EQ(m_Modelo.m_Puntos[0][0].z, fin(0).z);
    EXPECT_FLOAT_EQ(m_Modelo.m_Puntos[0][1].z, fin(4).z);
    EXPECT_FLOAT_EQ(m_Modelo.m_Puntos[0][2].z, fin(2).z);
    EXPECT_FLOAT_EQ(m_Modelo.m_Puntos[0][2].y, fin(2).y);
    // Starboard's single gun is its own foremost end: nothing is added.
    EXPECT_EQ(m_Modelo.m_Puntos[1].size(), 0u);
}

TEST_F(ConoDisparoTest, TheFleetAIReadsActiveCannonsAndTheOpeningOfEachBattery)
{
    ASSERT_TRUE(m_Conos.Init());
    EXPECT_EQ(m_Conos.GetNumCanyonesActivos(0), 4u);
    ASSERT_TRUE(m_Conos.DestruirCanyonCercano({-50.0f, 10.0f, 0.0f}, 10.0f));
    EXPECT_EQ(m_Conos.GetNumCanyonesActivos(0), 3u);
    EXPECT_EQ(m_Conos.GetNumCanyones(0), 4u);
    EXPECT_EQ(m_Conos.GetNumCanyonesActivos(2), 0u);
    m_Conos.SetApertura(0.25f, 1);
    EXPECT_NEAR(m_Conos.GetApertura(1), 0.25f, 1e-5f);
    EXPECT_NEAR(m_Conos.GetApertura(0), 1.0f, 1e-5f);
    // A type whose cones cannot open reads as closed, not as a division by zero.
    m_Datos.m_tBarcoCombate.m_fMaxAngulo = m_Datos.m_tBarcoCombate.m_fMinAngulo;
    EXPECT_EQ(m_Conos.GetApertura(0), 0.0f);
    float f1 = -1.0f;
    float f0 = -1.0f;
    m_Conos.SumarPorBando(0, f1, f0);
    EXPECT_EQ(f1, 0.0f);
    EXPECT_EQ(f0, 0.0f);
}
