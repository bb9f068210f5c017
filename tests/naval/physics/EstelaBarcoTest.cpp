// A ship's wake: it waits for its emitters and position, renews its sectors one after another with one longer
// gap a cycle, spreads and fades them, lays inactive sectors while the ship is stopped, and hands the ribbon
// from the newest sector back.
#include "naval/physics/EstelaBarco.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr TVector3 kEmisorIzq{-50.0f, 0.0f, -100.0f};
constexpr TVector3 kEmisorDer{50.0f, 0.0f, -100.0f};

class EstelaBarcoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MatrixTranslation(m_Mundo, 1000.0f, 0.0f, 2000.0f);
        m_Estela.SetEmisor(0, kEmisorIzq);
        m_Estela.SetEmisor(1, kEmisorDer);
        m_Estela.SetMatriz(m_Mundo);
        m_Estela.SetVelocidad(0.5f);
        m_Estela.SetWidth(0.8f);
    }

    /// The steps, counted from 0, at which some sector was renewed, and which.
    std::vector<std::pair<uint32_t, uint32_t>> Renovaciones(uint32_t uPasos)
    {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (uint32_t k = 0; k < uPasos; ++k)
        {
            const auto antes = m_Estela.GetSectores();
            const uint32_t uTick = m_Estela.GetTickCount();
            m_Estela.Update();
            for (uint32_t i = 0; i < svcEstelaBarco::kSectores; ++i)
                if (m_Estela.GetSectores()[i].m_uTimeToDie != antes[i].m_uTimeToDie && uTick > 0)
                    out.emplace_back(uTick, i);
        }
        return out;
    }

    TMatrix4 m_Mundo{};
    svcEstelaBarco m_Estela;
};
} // namespace

TEST_F(EstelaBarcoTest, NothingIsLaidUntilBothEmittersAndAPositionAreGiven)
{
    svcEstelaBarco estela;
    estela.SetEmisor(0, kEmisorIzq);
    TMatrix4 identidad;
    MatrixIdentity(identidad);
    estela.SetMatriz(m_Mundo);
    estela.Update(); // emitter 1 still at the origin
    estela.SetEmisor(1, kEmisorDer);
    estela.SetMatriz(identidad);
    estela.Update(); // no position yet
    EXPECT_FALSE(estela.IsIniciada());
    EXPECT_EQ(estela.GetTickCount(), 0u);
    EXPECT_FALSE(estela.IsVisible());
    estela.SetMatriz(m_Mundo);
    estela.Update();
    EXPECT_TRUE(estela.IsIniciada());
    EXPECT_EQ(estela.GetTickCount(), 1u);
}

TEST_F(EstelaBarcoTest, SectorsAreRenewedEveryFortiethOfTheirLifeWithOneLongerGapACycle)
{
    const auto renovaciones = Renovaciones(500);
    ASSERT_GE(renovaciones.size(), 42u);
    // Sector 39 first at step 6, then downwards every 6 steps to sector 0 at step 240; sector 39 again after
    // its full life at 256, a gap of 16.
    for (uint32_t k = 0; k < 40; ++k)
    {
        EXPECT_EQ(renovaciones[k].first, 6u * (k + 1)) << k;
        EXPECT_EQ(renovaciones[k].second, 39u - k) << k;
    }
    EXPECT_EQ(renovaciones[40], std::make_pair(256u, 39u));
    EXPECT_EQ(renovaciones[41], std::make_pair(262u, 38u));
}

TEST_F(EstelaBarcoTest, AYoungSectorSpreadsByItsWidthThenDriftsSlowlyWhileItFades)
{
    Renovaciones(7); // sector 39 renewed at step 6
    const TSectorEstela& s = m_Estela.GetSectores()[39];
    ASSERT_TRUE(s.m_bActive);
    EXPECT_EQ(m_Estela.GetPrimeraEstela(), 39u);
    EXPECT_FLOAT_EQ(s.m_fSpeed, 0.5f);
    // Laid at the emitter in the world, then moved by the full young spread: (-40, 0, -20) x 1 x 0.8.
    EXPECT_FLOAT_EQ(s.m_v3Pos[0].x, 1000.0f - 50.0f - 32.0f);
    EXPECT_FLOAT_EQ(s.m_v3Pos[0].z, 2000.0f - 100.0f - 16.0f);
    EXPECT_FLOAT_EQ(s.m_v3Pos[1].x, 1000.0f + 50.0f + 32.0f);
    EXPECT_FLOAT_EQ(s.m_fAlpha, 1.0f);
    Renovaciones(30); // past the first tenth of its life
    const float x = m_Estela.GetSectores()[39].m_v3Pos[1].x;
    Renovaciones(1);
    EXPECT_NEAR(m_Estela.GetSectores()[39].m_v3Pos[1].x - x, 2.0f, 1e-3f); // 40 x 0.05
    EXPECT_NEAR(m_Estela.GetSectores()[39].m_fAlpha, (250.0f - 31.0f) / 250.0f, 1e-6f);
    EXPECT_TRUE(m_Estela.IsVisible());
}

TEST_F(EstelaBarcoTest, AStoppedShipLaysInactiveSectorsAndItsRibbonFadesOut)
{
    m_Estela.SetVelocidad(0.05f);
    m_Estela.SetVelocidad(1.5f); // ignored
    Renovaciones(300);
    for (const TSectorEstela& s : m_Estela.GetSectores())
    {
        EXPECT_FALSE(s.m_bActive);
        EXPECT_EQ(s.m_fAlpha, 0.0f);
        EXPECT_FLOAT_EQ(s.m_fSpeed, 0.05f);
    }
    EXPECT_FALSE(m_Estela.IsVisible());
    // Under way again, but the dead ship's wake stays stopped.
    m_Estela.SetVelocidad(1.0f);
    m_Estela.SetParado(true);
    Renovaciones(10);
    for (const TSectorEstela& s : m_Estela.GetSectores())
        EXPECT_FALSE(s.m_bActive);
}

TEST_F(EstelaBarcoTest, TheRibbonRunsFromTheNewestSectorToTheOlderOnes)
{
    Renovaciones(20); // sectors 39, 38 and 37 renewed; 37 the newest
    ASSERT_EQ(m_Estela.GetPrimeraEstela(), 37u);
    const auto& pares = m_Estela.GetPares();
    for (uint32_t k = 0; k < 3; ++k)
    {
        const TSectorEstela& s = m_Estela.GetSectores()[37 + k];
        EXPECT_EQ(pares[2 * k].x, s.m_v3Pos[0].x) << k;
        EXPECT_EQ(pares[2 * k + 1].z, s.m_v3Pos[1].z) << k;
        EXPECT_FLOAT_EQ(m_Estela.GetTex()[k], static_cast<float>(38 + k) * 0.025f);
        EXPECT_EQ(m_Estela.GetAlfas()[k], s.m_fAlpha);
    }
    EXPECT_GT(m_Estela.GetAlfas()[0], m_Estela.GetAlfas()[2]); // the newest is the most opaque
    EXPECT_EQ(m_Estela.GetAlfas()[3], 0.0f);                  // sector 0 never renewed yet
}
