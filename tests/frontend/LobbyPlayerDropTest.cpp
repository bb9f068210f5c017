// The player-drop watcher of the menu on three peers of one loopback game: a player who leaves is named once
// on each other machine (its name, given before it joins, is read on the menu road's test); the host's
// departure, which ends the session, names nobody.
#include "frontend/lobby/LobbyPlayerDrop.h"
#include "support/LogCapture.h"
#include "support/NetGameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace
{
class LobbyPlayerDropTest : public ::testing::Test
{
protected:
    static constexpr uint32_t kPeers = 3;

    void SetUp() override
    {
        m_pGame = std::make_unique<CNetGameFixture>(kPeers, 0, false);
        ASSERT_TRUE(m_pGame->IsReady());
        Frames();
    }
    void TearDown() override { m_pGame->ClearCurrent(); }
    /// Frames on every peer, each watcher updated on its own.
    void Frames()
    {
        for (int f = 0; f < 4; ++f)
        {
            m_pGame->BeginFrame();
            for (uint32_t i = 0; i < kPeers; ++i)
            {
                m_pGame->MakeCurrent(i);
                m_Drops[i].Update(&m_pGame->GetPeer(i));
            }
        }
    }
    static long Count(const LogCapture& log, std::string_view text)
    {
        return std::count_if(log.Lines().begin(), log.Lines().end(),
                             [text](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    std::unique_ptr<CNetGameFixture> m_pGame;
    std::array<CLobbyPlayerDrop, kPeers> m_Drops; ///< after the game: they go first

};
} // namespace

TEST_F(LobbyPlayerDropTest, ALeavingPlayerIsNamedOnEachOtherMachineButTheLeavingHostIsNot)
{
    const LogCapture log;
    m_pGame->GetPeer(2).Close();
    Frames();
    Frames();
    EXPECT_EQ(Count(log, "player 3 ("), 2) << "once on the host and once on Bea's machine";
    EXPECT_EQ(Count(log, "left the game"), 2);
    m_pGame->GetPeer(0).Close();
    Frames();
    EXPECT_EQ(Count(log, "left the game"), 2) << "the host's departure is a lost connection";
}
