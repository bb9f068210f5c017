// The sample data's sequence scripts, each run through its manager from start to end as its screen would
// run it: the battle tutorial's camera sweep, narration, circle and start of the battle, the campaign's
// first army and the naval tutorial's first orders.
#include "SampleDataFolder.h"
#include "ScriptManagerFixture.h"
#include "core/files/FileSystem.h"
#include "ui/widgets/scripting/UI_LUABattleSequencer.h"
#include "ui/widgets/scripting/UI_LUAGestionManager.h"
#include "ui/widgets/scripting/UI_LUANavalManager.h"

// Plays whole tutorial scripts against the fakes. StartTutorialSequence makes the script give its
// opening orders, which land in the logs and receivers; the test then plays the player by sending
// messages to "LUAManagerTutorial". A message that does not match what the script waits for leaves
// the sequence running, and the matching one ends it. Receivers and definitions have to be in
// place before the sequence starts, because orders go out during that call.
class SampleSequenceScriptsTest : public ScriptManagerFixture
{
protected:
    void SetUp() override
    {
        ScriptManagerFixture::SetUp();
        AddSearchPath(kSampleDataFolder);
    }
    // Builds a message of kind 1, the generic event, whose code sits in m_P1 and whose arguments
    // follow it.
    static sMsg Generic(MsgParam code, MsgParam p2 = 0, MsgParam p3 = 0)
    {
        sMsg msg;
        msg.m_uMsg = 1;
        msg.m_P1 = code;
        msg.m_P2 = p2;
        msg.m_P3 = p3;
        return msg;
    }
    static void Tell(const sMsg& msg) { SendMsg(StrHandle("LUAManagerTutorial"), &msg); }
};

TEST_F(SampleSequenceScriptsTest, TheBattleTutorialSweepsShowsTheGoalAndStartsTheBattleThere)
{
    // Troop 7 is the one the later move messages name in m_P1.
    SFakeTroop& infantry = m_World.AddTroop(7, 30);
    infantry.view.uBando = 1;
    infantry.view.uTipo = 1;
    m_Puntos.Add("COLINA", 30000.0f, 200.0f, 25000.0f);
    auto* pSequencer = Make<CUI_LUABattleSequencer>("UI_GAME_BATTLE_SEQUENCER");
    pSequencer->SetScreen(&m_Screen);
    ASSERT_TRUE(pSequencer->InitLua("Game/LuaScripts/Secuencias/SecuenciaTutorialBatalla.lua"));
    // The order of these two calls matters: the checks below reach the receivers by index, 0 for
    // the screen and 1 for the player.
    Receive("UIGameBattleMain");
    Receive("AIJugadorBatallaLocalHumano");

    pSequencer->StartTutorialSequence();
    EXPECT_EQ(m_Log, (std::vector<std::string>{"hide side 1", "hide side 0", "hide controls", "hide minimap",
                                               "hide players-bar"}));
    ASSERT_TRUE(m_pCamera->IsNodeFlagSet()) << "the sweep plays at the hill";
    ASSERT_TRUE(pSequencer->IsTimerSet());
    m_Log.clear();
    // The circle appears only after some steps of the sequence. The limit of 100 turns a sequence
    // that never draws it into a failed assertion instead of an endless loop.
    for (int i = 0; i < 100 && m_Screen.m_Circles.empty(); ++i)
        Step();
    ASSERT_EQ(m_Screen.m_Circles.size(), 1u);
    EXPECT_EQ(m_Screen.m_Circles[0].fX, 12000.0f) << "on the 24,000-wide field";
    EXPECT_FALSE(pSequencer->IsUIMessageBlocked(sUIMsg{})) << "the player orders, pauses and leaves meanwhile";
    EXPECT_EQ(m_Receivers[0]->m_P1Texts[0], "LTEXT_TUTORIAL_BATALLA_INTRO");
    EXPECT_EQ(m_Receivers[1]->m_Messages.size(), 2u) << "deselect, then select the line infantry";

    // Arriving elsewhere changes nothing; inside the circle the battle begins.
    sMsg moved;
    // Kind 6 carries the troop in m_P1 and its position as packed floats in m_P2 and m_P3. Only x
    // changes between the two sends: 5000 is 7000 short of the circle's centre at 12000 and has no
    // effect, while 11000 is 1000 short and ends the sequence.
    moved.m_uMsg = 6;
    moved.m_P1 = 7;
    moved.m_P2 = MsgParamFromFloat(5000.0f);
    moved.m_P3 = MsgParamFromFloat(15000.0f);
    SendMsg(StrHandle("LUAManagerTutorial"), &moved);
    EXPECT_TRUE(pSequencer->IsSequencing());
    moved.m_P2 = MsgParamFromFloat(11000.0f);
    // Emptied so that the last line checked below can come only from this second move.
    m_Log.clear();
    SendMsg(StrHandle("LUAManagerTutorial"), &moved);
    EXPECT_FALSE(pSequencer->IsSequencing());
    EXPECT_TRUE(m_Screen.m_Circles.empty());
    ASSERT_FALSE(m_Log.empty());
    EXPECT_EQ(m_Log.back(), "UIGameBattleMain 35 0 0 0 0 0");
    EXPECT_EQ(pSequencer->GetEventCount(), 0u);
}

TEST_F(SampleSequenceScriptsTest, TheCampaignTutorialRaisesAnArmyAndEndsWhenItIsDragged)
{
    LoadCampaignDefs();
    auto* pManager = Make<CUI_LUAGestionManager>("UI_GAME_GESTION_LUA_MANAGER");
    ASSERT_TRUE(pManager->InitLua("Game/LuaScripts/Secuencias/SecuenciaTutorialGestion.lua"));
    pManager->StartTutorialSequence();
    // The selection uses the id that creating the army returned, 500, which is also the piece the
    // script then waits for.
    EXPECT_EQ(m_Mapa.m_Log,
              (std::vector<std::string>{"select-province 71", "army 9 71 INFANTERIA_LINEA CABALLERIA_LIGERA",
                                        "select 2 500", "clear-contents"}));
    EXPECT_EQ(m_Tutorial.m_pLuaManagerTutorial, pManager);
    // Same code and kind but piece 501, so the sequence goes on; dragging 500 ends it.
    Tell(Generic(4, 501, 2));
    EXPECT_TRUE(pManager->IsSequencing());
    Tell(Generic(4, 500, 2));
    EXPECT_FALSE(pManager->IsSequencing());
}

TEST_F(SampleSequenceScriptsTest, TheNavalTutorialGivesItsOrdersAndEndsAtThePlayersOwn)
{
    auto* pManager = Make<CUI_LUANavalManager>("UI_GAME_NAVAL_LUA_MANAGER");
    ASSERT_TRUE(pManager->InitLua("Game/LuaScripts/Secuencias/SecuenciaTutorialNaval.lua"));
    const CRecordingReceiver& player = Receive("AIJugadorNavalHumano");
    pManager->StartTutorialSequence();
    std::vector<uint32_t> numbers;
    for (const sMsg& msg : player.m_Messages)
        numbers.push_back(msg.m_uMsg);
    // In the script's order: computer control, ship selection, camera follow, move. Only the
    // numbers are compared here, not the parameters.
    EXPECT_EQ(numbers, (std::vector<uint32_t>{26, 25, 29, 27}));
    Tell(Generic(2));
    EXPECT_TRUE(pManager->IsSequencing());
    Tell(Generic(1));
    EXPECT_FALSE(pManager->IsSequencing());
}
