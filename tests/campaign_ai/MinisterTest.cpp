// The minister base: definitions, the once-per-turn check, the pause, queued actions and the state lookup.
#include "campaign_ai/Minister.h"

#include "support/FakeAIPresident.h"

#include <gtest/gtest.h>

namespace
{
// Drives a fake economic minister against a fake president on the shared campaign stage, setting
// the stage's turn number by hand and then asking the minister for a new turn, an update or its
// answer to an order. LoadDefs comes before anything else a test wants from the minister, since it
// ties it to the president whose player id it reports and whose action list it fills. The last
// case leaves the fixture out, so no stage object is built for it.
class MinisterTest : public CAIGestionStage
{
protected:
    // Member objects are already built when this body runs, so the string table comes up after
    // them; the test bodies, which create the handles, run later still.
    MinisterTest() { StrHandleTableInit(); }
    ~MinisterTest() override { StrHandleTableShutdown(); }

    CFakeAIPresident m_President;
    CFakeAIMinister m_Ministro{MINISTER_ECONOMIC};
};
} // namespace

TEST_F(MinisterTest, LoadDefsNeedsAPresidentAndResetsTheTurnAndThePause)
{
    EXPECT_FALSE(m_Ministro.LoadDefs(nullptr, StrHandle("eco.sb")));
    EXPECT_FALSE(m_Ministro.IsInitialised());
    EXPECT_EQ(m_Ministro.GetPresident(), nullptr);
    EXPECT_EQ(m_Ministro.GetIDJugador(), 0u);

    m_President.m_uIDJugador = 6;
    ASSERT_TRUE(m_Ministro.LoadDefs(&m_President, StrHandle("eco.sb")));
    EXPECT_TRUE(m_Ministro.IsInitialised());
    EXPECT_EQ(m_Ministro.GetIDJugador(), 6u);
    EXPECT_STREQ(StrHandleGetText(m_Ministro.GetConfiguration().Id()), "eco.sb");

    // Turn 3 is used up before the reload, so the later CheckNewTurn in the same turn 3 can only
    // succeed if LoadDefs reset the remembered turn.
    m_Estado.m_uActTurn = 3;
    m_Ministro.SetPause(true);
    EXPECT_TRUE(m_Ministro.CheckNewTurn());
    ASSERT_TRUE(m_Ministro.LoadDefs(&m_President, StrHandle("otro.sb")));
    EXPECT_STREQ(StrHandleGetText(m_Ministro.GetConfiguration().Id()), "otro.sb");
    EXPECT_FALSE(m_Ministro.IsPaused());
    EXPECT_TRUE(m_Ministro.CheckNewTurn()); // the turn went back to 0

    // Shutdown drops the president but keeps the configuration name of the last load.
    m_Ministro.Shutdown();
    EXPECT_FALSE(m_Ministro.IsInitialised());
    EXPECT_EQ(m_Ministro.GetPresident(), nullptr);
    EXPECT_STREQ(StrHandleGetText(m_Ministro.GetConfiguration().Id()), "otro.sb");
}

TEST_F(MinisterTest, NewTurnOncePerCampaignTurn)
{
    ASSERT_TRUE(m_Ministro.LoadDefs(&m_President, StrHandle("eco.sb")));
    EXPECT_FALSE(m_Ministro.CheckNewTurn()); // turn 0 is no turn to plan
    m_Estado.m_uActTurn = 1;
    EXPECT_TRUE(m_Ministro.CheckNewTurn());
    EXPECT_FALSE(m_Ministro.CheckNewTurn());
    m_Estado.m_uActTurn = 2;
    EXPECT_TRUE(m_Ministro.CheckNewTurn());
}

TEST_F(MinisterTest, PauseStopsPlanningButNoQuery)
{
    ASSERT_TRUE(m_Ministro.LoadDefs(&m_President, StrHandle("eco.sb")));
    m_Estado.m_uActTurn = 1;
    m_Ministro.SetPause(true);
    m_Ministro.Update();
    EXPECT_EQ(m_Ministro.m_uPlanes, 0u);

    m_Ministro.m_uStatus = 1;
    m_Ministro.m_Coste.iDinero = 40;
    uint32_t uStatus = 0;
    sRiquezas coste;
    const TAIGestionOrder orden(TO_FORMAR_BATALLON, 3, MINISTER_ECONOMIC, 0.0f, 0.0f, false, false);
    m_Ministro.EvaluateOrder(uStatus, orden);
    m_Ministro.GetOrderCost(coste, orden);
    EXPECT_EQ(uStatus, 1u);
    EXPECT_EQ(coste.iDinero, 40);

    // The paused Update did not use up turn 1. Once the pause is lifted the first Update plans and
    // the second finds the turn already handled, which gives 1 plan and not 2.
    m_Ministro.SetPause(false);
    m_Ministro.Update();
    m_Ministro.Update();
    EXPECT_EQ(m_Ministro.m_uPlanes, 1u);
}

TEST_F(MinisterTest, ActionsReachThePresidentAndOrdersAreKeptUntilCleared)
{
    ASSERT_TRUE(m_Ministro.LoadDefs(&m_President, StrHandle("eco.sb")));
    TAIGestionAction accion(TA_FORMAR_BATALLON, 1, MINISTER_ECONOMIC);
    accion.construye = {70, 3};
    m_Ministro.QueueAction(accion);
    ASSERT_EQ(m_President.m_Acciones.size(), 1u);
    EXPECT_EQ(m_President.m_Acciones[0].construye.uIDDonde, 70u);

    m_Ministro.AddPresidentOrder(TAIGestionOrder(TO_NULL, 0, MINISTER_ECONOMIC, 0.0f, 0.0f, false, false));
    EXPECT_EQ(m_Ministro.GetPresidentOrders().size(), 1u);
    m_Ministro.ClearOrders();
    EXPECT_TRUE(m_Ministro.GetPresidentOrders().empty());
    // An accepted order has status 0 and a refused one 4, so the status must not be read as a
    // boolean success.
    EXPECT_EQ(CAIGestion_Minister::MakeStatus(true), 0u);
    EXPECT_EQ(CAIGestion_Minister::MakeStatus(false), 4u);
    EXPECT_EQ(m_Ministro.GetQuestPreference(5), 0.0f);
}

TEST(MinisterNoTreeTest, WithoutAGameStateNoTurnStarts)
{
    CFakeAIMinister ministro(MINISTER_MILITAR);
    CFakeAIPresident president;
    ASSERT_TRUE(ministro.LoadDefs(&president, StrHandle()));
    // The minister is loaded and has its president, so the refusal comes from the absent game
    // state.
    EXPECT_FALSE(ministro.CheckNewTurn());
}
