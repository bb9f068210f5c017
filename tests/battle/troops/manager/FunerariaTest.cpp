// The funeral service: the body limit, the timings of a removal, one removal a step, bodies forgotten on
// request, soldiers freed before their turn, and its publication.
#include "battle/troops/manager/Funeraria.h"

#include "../TroopFixture.h"
#include "core/runtime/GameTimer.h"

#include <gtest/gtest.h>

namespace
{
// Drives svcFuneraria by hand with the soldiers of a battalion from TroopFixture. Tests hand
// bodies to AddDead or ForgetDead, advance Update one step at a time and watch m_Muertos,
// m_ListaDeCondenados and the soldiers themselves.
class FunerariaTest : public TroopFixture
{
protected:
    void SetUp() override
    {
        TroopFixture::SetUp();
        // A strength of 500 gives five soldiers. If either assert fails, the test body does not
        // run: the expected counts of 21 and 11 steps hold only at a rate of 10.
        m_Soldados = Datos(MakeTropa(1, kInfanteria, 500)).m_Unidades;
        ASSERT_EQ(m_Soldados.size(), 5u);
        ASSERT_EQ(GetGameTimer().GetRate(), 10u);
    }

    bool Removed(size_t i) const { return Soldado(m_Soldados[i])->IsDead(); }
    /// Steps until the soldier is removed, at most the limit.
    int StepsUntilRemoved(svcFuneraria& funeraria, size_t i, int limit = 100)
    {
        // The check follows the Update, so a soldier gone after the first step answers 1. Running
        // out of steps answers -1, which matches no expected count.
        for (int n = 1; n <= limit; ++n)
        {
            funeraria.Update();
            if (Removed(i))
                return n;
        }
        return -1;
    }

    std::vector<uint32_t> m_Soldados;
};

TEST_F(FunerariaTest, The401stBodyMakesTheOldestFadeAndLeaveTwoSecondsLater)
{
    svcFuneraria funeraria(m_pLogic);
    ASSERT_TRUE(funeraria.Init(svcFuneraria::kMaxMuertosBatalla));
    funeraria.AddDead(m_Soldados[0], false, -1);
    // With soldier 0 these 399 make exactly 400 bodies, so none is condemned yet. The next AddDead
    // pushes out the oldest and the size stays at 400.
    for (uint32_t i = 1; i < 400; ++i)
        funeraria.AddDead(0x55100000u + i, false, -1);
    EXPECT_TRUE(funeraria.m_ListaDeCondenados.empty());
    funeraria.AddDead(m_Soldados[1], false, -1);
    ASSERT_EQ(funeraria.m_Muertos.size(), 400u);
    EXPECT_EQ(funeraria.m_Muertos.front().m_IDUnidad, 0x55100001u);
    EXPECT_EQ(funeraria.m_Muertos.back().m_IDUnidad, m_Soldados[1]);
    EXPECT_EQ(StepsUntilRemoved(funeraria, 0), 21); // 20 steps counted down, then the removal
    EXPECT_FALSE(Removed(1));
}

TEST_F(FunerariaTest, AtOnceRemovesOnTheEleventhStepAndOneSoldierGoesAStep)
{
    svcFuneraria funeraria(m_pLogic);
    funeraria.Init(400);
    funeraria.AddDead(m_Soldados[0], true, -1);
    funeraria.AddDead(m_Soldados[1], true, -1);
    EXPECT_TRUE(funeraria.m_Muertos.empty());
    EXPECT_EQ(StepsUntilRemoved(funeraria, 0), 11);
    EXPECT_FALSE(Removed(1));
    // Both countdowns of 10 ran together, so the second soldier is already at 0 and only waits his
    // turn: he goes on step 12.
    EXPECT_EQ(funeraria.m_ListaDeCondenados.front().m_TicksPermanencia, 0u);
    funeraria.Update();
    EXPECT_TRUE(Removed(1));
    EXPECT_TRUE(funeraria.m_ListaDeCondenados.empty());
}

TEST_F(FunerariaTest, ForgettingABodyRemovesItAndAnUnknownOneChangesNothing)
{
    svcFuneraria funeraria(m_pLogic);
    funeraria.Init(400);
    funeraria.AddDead(m_Soldados[2], false, 7);
    funeraria.AddDead(m_Soldados[3], false, 7);
    funeraria.ForgetDead(0x55999999u);
    EXPECT_EQ(funeraria.m_Muertos.size(), 2u);
    EXPECT_TRUE(funeraria.m_ListaDeCondenados.empty());
    funeraria.ForgetDead(m_Soldados[2]);
    ASSERT_EQ(funeraria.m_Muertos.size(), 1u);
    EXPECT_EQ(funeraria.m_Muertos[0].m_IDUnidad, m_Soldados[3]);
    // A forgotten body waits the same 20 steps as one pushed out by the limit.
    EXPECT_EQ(StepsUntilRemoved(funeraria, 2), 21);
}

TEST_F(FunerariaTest, ASoldierFreedBeforeHisTurnIsDropped)
{
    svcFuneraria funeraria(m_pLogic);
    funeraria.Init(400);
    funeraria.AddDead(m_Soldados[0], true, -1);
    funeraria.AddDead(m_Soldados[1], true, -1);
    m_Unidades.RemoveUnit(m_Soldados[0]);
    // The freed soldier's entry still uses up step 11, so the second one leaves on step 12.
    EXPECT_EQ(StepsUntilRemoved(funeraria, 1), 12);
}

TEST_F(FunerariaTest, TheServiceIsPublishedBetweenInitAndStopAndKeepsItsFirstLimit)
{
    EXPECT_EQ(svcFuneraria::GetCurrent(), nullptr);
    {
        svcFuneraria funeraria(m_pLogic);
        EXPECT_EQ(funeraria.m_MaxMuertos, 0u);
        EXPECT_TRUE(funeraria.Init(400));
        // A repeated Init succeeds but changes nothing; a new limit is taken only after Stop.
        EXPECT_TRUE(funeraria.Init(3));
        EXPECT_EQ(funeraria.m_MaxMuertos, 400u);
        EXPECT_EQ(svcFuneraria::GetCurrent(), &funeraria);
        funeraria.AddDead(m_Soldados[0], false, -1);
        funeraria.AddDead(m_Soldados[1], true, -1);
        funeraria.Stop();
        EXPECT_EQ(svcFuneraria::GetCurrent(), nullptr);
        EXPECT_TRUE(funeraria.m_Muertos.empty());
        EXPECT_TRUE(funeraria.m_ListaDeCondenados.empty());
        // No Stop follows this Init, so the check after the block also covers destruction of a
        // running service.
        EXPECT_TRUE(funeraria.Init(5));
        EXPECT_EQ(funeraria.m_MaxMuertos, 5u);
    }
    EXPECT_EQ(svcFuneraria::GetCurrent(), nullptr);
}
} // namespace
