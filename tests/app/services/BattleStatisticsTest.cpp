// The land and naval battle statistics: their records, their resets and the duration texts.
#include "app/plugins/Plugins.h"
#include "app/services/GestorEstadisticas.h"
#include "app/services/GestorEstadisticasNaval.h"

#include <gtest/gtest.h>

namespace
{
// Exercises the land and naval battle records: how ticks or hours, minutes and seconds become a
// duration text, what a reset clears, and how ships are tallied and winners derived. The
// string-handle table is opened before a test builds a record, because the records hold string
// handles, and it is closed after the plug-ins are put back. The logic rate is static so that a
// lambda without captures can hand it to the land record, and the duration test changes it between
// cases.
class BattleStatisticsTest : public ::testing::Test
{
protected:
    void SetUp() override { StrHandleTableInit(); }
    void TearDown() override
    {
        ResetPlugins();
        StrHandleTableShutdown();
    }

    static inline uint32_t s_uFps = 10;
};

TEST_F(BattleStatisticsTest, TheLandDurationFollowsTheLogicRate)
{
    svcGestorEstadisticas stats;
    ASSERT_TRUE(stats.Init());
    EXPECT_STREQ(stats.GetElapsedTimeText().Text(), "00:00:00") << "before any battle";
    Plugins().pfnLogicFps = [] { return s_uFps; };
    struct SCase
    {
        uint32_t uFps;
        int32_t iTicks;
        const char* szText;
    };
    // The text is ticks divided by rate, fraction dropped: 37239 / 10 = 3723 s, which is 1 h 2 min
    // 3 s, and 89 / 25 = 3 s. Hours run past 99 without wrapping, and negative ticks or a zero
    // rate give a zero duration.
    for (const SCase& test :
         {SCase{10, 36000, "01:00:00"}, SCase{10, 37239, "01:02:03"}, SCase{25, 89, "00:00:03"},
          SCase{10, 3600000, "100:00:00"}, SCase{10, -50, "00:00:00"}, SCase{0, 500, "00:00:00"}})
    {
        // The rate is set before the ticks, so whichever of the next calls builds the text sees
        // this case's rate.
        s_uFps = test.uFps;
        stats.SetElapsedTicks(test.iTicks);
        EXPECT_EQ(stats.m_iElapsedTicks, test.iTicks);
        EXPECT_STREQ(stats.GetElapsedTimeText().Text(), test.szText) << test.uFps << " " << test.iTicks;
    }
}

TEST_F(BattleStatisticsTest, ClearingTheLandFiguresResetsBothSides)
{
    svcGestorEstadisticas stats;
    EXPECT_FALSE(stats.IsInit());
    ASSERT_TRUE(stats.Init());
    EXPECT_EQ(stats.m_numBandos, 2u);
    stats.m_abVictoria[1] = true;
    stats.m_aiBanderasPerdidas[0] = 1;
    stats.m_aiBanderasObtenidas[1] = 1;
    stats.m_hAtacante = StrHandle("Francia");
    stats.SetElapsedTicks(100);
    // Only index 1 was set, so side one is index 1 of the victory flags, not index 0.
    EXPECT_TRUE(stats.SideOneWon());
    EXPECT_FALSE(stats.SideOneLost());
    stats.Clear();
    EXPECT_FALSE(stats.SideOneWon());
    EXPECT_EQ(stats.m_aiBanderasPerdidas[0], 0);
    EXPECT_EQ(stats.m_aiBanderasObtenidas[1], 0);
    EXPECT_FALSE(stats.m_hAtacante);
    // The stored duration becomes an empty handle, not a "00:00:00" text.
    EXPECT_FALSE(stats.m_hElapsedTime);
    stats.Release();
    EXPECT_FALSE(stats.IsInit());
}

TEST_F(BattleStatisticsTest, ShipsAreCountedByClass)
{
    TNaves naves;
    for (const uint32_t uClase : {0u, 1u, 1u, 2u, 5u, 3u})
    {
        naves.Count(uClase);
    }
    EXPECT_EQ(naves.m_uNavios, 1u);
    EXPECT_EQ(naves.m_uFragatas, 2u);
    EXPECT_EQ(naves.m_uCorbetas, 1u);
    EXPECT_EQ(naves.Total(), 4u) << "classes beyond 2 change nothing";
    TNaves copia;
    copia.Copy(naves);
    EXPECT_EQ(copia.Total(), 4u);
    naves.Clear();
    EXPECT_EQ(naves.Total(), 0u);
}

TEST_F(BattleStatisticsTest, TheNavalRecordTakesSideOneFirst)
{
    svcGestorEstadisticasNaval stats;
    EXPECT_STREQ(stats.m_hAtacante.Text(), "Atacante");
    EXPECT_STREQ(stats.m_hDefensor.Text(), "Defensor");
    EXPECT_FALSE(stats.GetElapsedTimeText()) << "no duration before any naval battle";
    TNaves uno;
    uno.Count(TNaves::CLASE_NAVIO);
    TNaves cero;
    cero.Count(TNaves::CLASE_CORBETA);
    cero.Count(TNaves::CLASE_CORBETA);
    // Side one is the first argument but is stored at index 1. The two sides differ in class and
    // number, so a swap would show.
    stats.SetTotals(uno, cero);
    // The arguments are reversed here, so index 1 now holds the two corvettes.
    stats.SetSunk(cero, uno);
    stats.SetCaptured(uno, uno);
    stats.SetFled(cero, cero);
    EXPECT_EQ(stats.m_aTotal[1].m_uNavios, 1u);
    EXPECT_EQ(stats.m_aTotal[0].m_uCorbetas, 2u);
    EXPECT_EQ(stats.m_aHundidos[1].Total(), 2u);
    EXPECT_EQ(stats.m_aCapturados[0].Total(), 1u);
    EXPECT_EQ(stats.m_aHuidos[0].Total(), 2u);
    stats.SetElapsedTime(0, 12, 5);
    EXPECT_STREQ(stats.GetElapsedTimeText().Text(), "00:12:05");

    stats.m_hAtacante = StrHandle("Gran Bretanya");
    stats.m_BandoGanador = svcGestorEstadisticasNaval::SIDE_1;
    EXPECT_FALSE(stats.WinnerIsNotSideOne());
    // Calling Init on a used record resets ships, winner and names.
    ASSERT_TRUE(stats.Init());
    EXPECT_EQ(stats.m_aTotal[1].Total(), 0u);
    EXPECT_EQ(stats.m_BandoGanador, 0u);
    EXPECT_TRUE(stats.WinnerIsNotSideOne());
    EXPECT_STREQ(stats.m_hAtacante.Text(), "Atacante");
    EXPECT_STREQ(stats.GetElapsedTimeText().Text(), "00:12:05") << "the duration is overwritten, not reset";
    stats.Release();
    EXPECT_FALSE(stats.m_hAtacante);
}

TEST_F(BattleStatisticsTest, TheWinnerComesFromTheFinalState)
{
    // The position is the final state: 1 and 4 give 1, 2 and 3 give 0, and 0, 5 and 6 give 3.
    const uint32_t expected[] = {3, 1, 0, 0, 1, 3, 3};
    for (uint32_t uState = 0; uState < 7; ++uState)
    {
        EXPECT_EQ(svcGestorEstadisticasNaval::WinnerFromFinalState(uState), expected[uState]) << uState;
    }
}
} // namespace
