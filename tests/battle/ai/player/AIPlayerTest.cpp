// The computer battle player and its battle manager over the troop fixture's battalions: starting and its
// failures, the context around every entry, the six-stage cycle, fight-power totals and the release.
#include "../AIPlayerFixture.h"

#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/aigroups/AIGroup.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/manager/AIBattleManager.h"
#include "battle/ai/script/AIScriptCallbacks.h"
#include "battle/troops/aiqueries/BattleZones.h"
#include "core/files/ByteCursor.h"
#include "core/files/ByteStream.h"
#include "core/script/ScriptHost.h"
#include "platform/CrtRand.h"
#include "support/CaseNames.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace ai_player_test
{
using namespace game;

/// Counts the runs of the start script per side and leaves the hooks unset.
constexpr const char* kStartScript = R"(
runs = (runs or 0) + 1
kinds = MAP_ID .. MAP_NAME .. TI_OBJETIVO_MAPA .. TI_PUENTE .. TI_EJERCITO_ENEMIGO .. TI_ZONA_INTERESANTE ..
        TI_SAN_PETERSBURGO
)";

// Runs real players against a real script host and zone data. The start script is written by each
// test that needs one, because a player cannot start without it.
class AIPlayerTest : public AIPlayerFixture
{
protected:
    void SetUp() override
    {
        AIPlayerFixture::SetUp();
        // The base fixture leaves its own player's context current. It is cleared so that the null
        // checks in the tests speak for the players created here.
        game::ClearCurrentAIContext();
        ASSERT_TRUE(CScriptHost::Create());
        // Two AI sectors side by side over the whole map.
        CByteWriter out;
        // The zone data is written field by field in the order the reader expects, so a change to
        // that format has to be mirrored here.
        out.U32(0);
        out.U32(2);
        for (uint32_t id : {1u, 2u})
        {
            // Sector 1 covers x from -10000 to 0 and sector 2 from 0 to 10000, both with z from
            // -10000 to 10000. They share the edge at x = 0.
            const float x0 = id == 1 ? -10000.0f : 0.0f;
            out.U32(id);
            out.U32(1);
            out.U32(4);
            for (const auto& [x, z] : {std::pair{x0, -10000.0f}, std::pair{x0 + 10000.0f, -10000.0f},
                                       std::pair{x0 + 10000.0f, 10000.0f}, std::pair{x0, 10000.0f}})
            {
                out.Float(x);
                out.Float(z);
            }
            out.U32(1);
            // Each sector names the other one's id, so the link between them runs both ways.
            out.U32(id == 1 ? 2u : 1u);
        }
        auto* stream = new CByteStream(out.m_v.data(), out.m_v.size());
        ASSERT_TRUE(ReadZones(stream));
        stream->Release();
    }
    void TearDown() override
    {
        FreeZones();
        CScriptHost::Destroy();
        AIPlayerFixture::TearDown();
    }
    // Writing again replaces the previous script, which lets one test go from a broken script to a
    // working one.
    void WriteStart(const std::string& text)
    {
        m_Dir.Write("data/Game/LuaScripts/IA_Batalla/start.lua", text);
    }
    /// A computer player of the side under the logic proc; the tree frees it.
    CAI_Player* NewPlayer(bool attacker, bool init = true)
    {
        auto* player = new CAI_Player(m_pLogic);
        if (init)
        {
            // The attacker is side 1 with id 2, the defender side 0 with id 1. Pass init as false
            // when a test expects the start to fail or needs a player that has not started.
            EXPECT_TRUE(player->Init(attacker ? 1 : 0, attacker ? 2u : 1u, -1));
        }
        return player;
    }
    // Gives -1 for a global that is not set, so a script that never ran cannot be mistaken for a
    // count. A global whose text is not a number makes the conversion throw.
    double ScriptNumber(const char* global) const
    {
        const char* text = CScriptHost::Get()->GetGlobalString(global);
        return text != nullptr ? std::stod(text) : -1.0;
    }
};

TEST_F(AIPlayerTest, InitBuildsEveryPartUnderItsOwnContextAndClearsItAfter)
{
    WriteStart(kStartScript);
    // The second argument is the side: this battalion belongs to the attacker created below, the
    // next one to its enemy.
    Batallon(0, 1, 1000.0f, 1000.0f);
    Batallon(0, 0, -5000.0f, 1000.0f);
    CAI_Player* player = NewPlayer(true);
    EXPECT_EQ(GetCurrentAIContext(), nullptr);
    EXPECT_TRUE(player->m_ok);
    EXPECT_TRUE(player->m_atacante);
    EXPECT_EQ(player->m_id, 2u);
    const SAI_Context& context = player->m_context;
    ASSERT_NE(player->m_battleManager, nullptr);
    // The context holds plain pointers to parts owned by the player and its battle manager, so
    // each must match the owner's current object.
    EXPECT_EQ(context.battleManager, player->m_battleManager.get());
    EXPECT_EQ(context.graph, player->m_graph.get());
    EXPECT_EQ(context.resourceManager, player->m_battleManager->m_resourceManager);
    EXPECT_EQ(context.scriptCallbacks, player->m_battleManager->m_scriptCallbacks);
    EXPECT_EQ(context.groupManager, &player->m_srvGestorGrupos);
    EXPECT_EQ(context.character, &player->m_character);
    EXPECT_EQ(context.troopManager, m_pTropas.get());
    EXPECT_EQ(context.navMap, &m_Map);
    EXPECT_EQ(player->m_battleManager->m_resourceManager->m_resources.size(), 1u);
    EXPECT_EQ(player->m_battleManager->m_resourceManager->m_enemyResources.size(), 1u);
    EXPECT_STREQ(player->m_battleManager->GetStageName(), "ST_BEGIN_AI_TICK");
    EXPECT_EQ(player->m_battleManager->m_currTick, 0u);
    EXPECT_EQ(ScriptNumber("runs"), 1.0);
    // Lua raises an error when nil is concatenated, so the script reaching its end already shows
    // that these globals were set before it ran. The comparison then checks their values.
    EXPECT_STREQ(CScriptHost::Get()->GetGlobalString("kinds"),
                 "12TI_OBJETIVO_MAPATI_PUENTETI_EJERCITO_ENEMIGOTI_ZONA_INTERESANTETI_SAN_PETERSBURGO");
    EXPECT_TRUE(player->m_character.m_ok);
    EXPECT_EQ(player->m_character.m_bando, 1);

    // The script runs again for the second side.
    CAI_Player* defender = NewPlayer(false);
    EXPECT_TRUE(defender->m_ok);
    // The counter goes from 1 to 2 instead of starting again at 1, so both players run their
    // script in the same Lua state and share its globals.
    EXPECT_EQ(ScriptNumber("runs"), 2.0);
    EXPECT_EQ(GetCurrentAIContext(), nullptr);
}

// The same player fails twice, first with no script file and then with one that does not parse,
// and starts on the third attempt. A failed start must therefore leave it in a state from which
// Init can be called again.
TEST_F(AIPlayerTest, AScriptThatCannotRunFailsInitAndReleasesEverything)
{
    Batallon(0, 1, 1000.0f, 1000.0f);
    CAI_Player* player = NewPlayer(true, false);
    EXPECT_FALSE(player->Init(1, 2, -1)) << "no start script";
    EXPECT_FALSE(player->m_ok);
    EXPECT_EQ(player->m_battleManager, nullptr);
    EXPECT_EQ(player->m_graph, nullptr);
    EXPECT_EQ(GetCurrentAIContext(), nullptr);

    // Capturing begins after the first failure, so the message found belongs to the script that
    // does not parse.
    LogCapture log;
    WriteStart("this is not lua");
    EXPECT_FALSE(player->Init(1, 2, -1));
    EXPECT_TRUE(log.Contains("ERROR EN SCRIPT: ")) << "the host reports the failing script";
    // The context must not keep pointers to parts released by the failed start.
    EXPECT_EQ(player->m_context.resourceManager, nullptr);
    EXPECT_EQ(player->m_context.scriptCallbacks, nullptr);
    player->Tick(); // does nothing
    EXPECT_EQ(GetCurrentAIContext(), nullptr);

    // The battalions were given back their own behaviour when the manager went.
    WriteStart(kStartScript);
    ASSERT_TRUE(player->Init(1, 2, -1));
    EXPECT_TRUE(player->m_ok);
}

// Ticks a paused player, resumes it and records the stages of two full cycles.
TEST_F(AIPlayerTest, APausedPlayerRunsNoAIAndAResumedOneCyclesEveryFifteenSteps)
{
    WriteStart(kStartScript);
    const uint32_t own = Batallon(0, 1, 1000.0f, 1000.0f);
    Batallon(0, 0, -5000.0f, 1000.0f);
    CAI_Player* player = NewPlayer(true);
    player->SetStopped(true);
    // These ticks must leave the stage untouched too: the record taken after resuming has to begin
    // at ST_BEGIN_AI_TICK.
    for (int i = 0; i < 5; ++i)
        player->Tick();
    EXPECT_EQ(player->m_battleManager->m_currTick, 0u);
    EXPECT_EQ(GetCurrentAIContext(), nullptr);

    // Init has already cleared these flags, so they are set again here. The zero read after
    // resuming is then the work of ResumeAI.
    Datos(own).m_uFlagsAutomatismos = 0x7;
    player->ResumeAI();
    EXPECT_EQ(Datos(own).m_uFlagsAutomatismos, 0u) << "own battalions stop acting on their own";
    CAI_BattleManager& manager = *player->m_battleManager;
    std::vector<std::string> stages;
    for (int step = 0; step < 30; ++step)
    {
        // The name is taken before the tick, so each entry is the stage in which that step starts.
        // Thirty entries make two cycles of fifteen.
        stages.push_back(manager.GetStageName());
        player->Tick();
        EXPECT_EQ(GetCurrentAIContext(), nullptr);
    }
    EXPECT_EQ(manager.m_currTick, 2u);
    EXPECT_STREQ(manager.GetStageName(), "ST_BEGIN_AI_TICK");
    // The stages last 1, 1, 3, 4, 5 and 1 steps, which adds up to 15. Changing how long a stage
    // lasts changes this list and the step counts in the tests that rely on it.
    const std::vector<std::string> cycle = {
        "ST_BEGIN_AI_TICK",      "ST_EVENT_DISPATHING",   "ST_GESTIONA_RECURSOS",  "ST_GESTIONA_RECURSOS",
        "ST_GESTIONA_RECURSOS",  "ST_GESTIONA_INTERESES", "ST_GESTIONA_INTERESES", "ST_GESTIONA_INTERESES",
        "ST_GESTIONA_INTERESES", "ST_GESTIONA_OBJETIVOS", "ST_GESTIONA_OBJETIVOS", "ST_GESTIONA_OBJETIVOS",
        "ST_GESTIONA_OBJETIVOS", "ST_GESTIONA_OBJETIVOS", "ST_END_AI_TICK"};
    EXPECT_EQ(std::vector<std::string>(stages.begin(), stages.begin() + 15), cycle);
    EXPECT_EQ(std::vector<std::string>(stages.begin() + 15, stages.end()), cycle);
}

// A cycle is normally 15 steps. Here the sixteen agents take steps 2 to 17, so the last stage is
// entered at step 15 and holds until step 17.
TEST_F(AIPlayerTest, TheCycleEndsOnlyOnceEveryAgentHasRun)
{
    WriteStart(kStartScript);
    // Sixteen battalions take one agent per step from the cycle's second step: the last stage waits two
    // steps.
    for (int i = 0; i < 16; ++i)
        Batallon(0, 1, -9000.0f + 1000.0f * static_cast<float>(i), 5000.0f);
    CAI_Player* player = NewPlayer(true);
    player->ResumeAI();
    CAI_BattleManager& manager = *player->m_battleManager;
    int steps = 0;
    // The manager already stands at stage 0 before the first tick, so the condition is tested
    // after ticking. The limit of 100 turns a cycle that never ends into a failed check instead of
    // a hang.
    do
    {
        player->Tick();
        ++steps;
    } while (manager.SCT_state.GetCurrentState() != 0 && steps < 100);
    EXPECT_EQ(steps, 17);
    EXPECT_EQ(manager.m_currTick, 1u);
}

// Ticks two players in turn so that a context left over from one would show up in the lists of the
// other.
TEST_F(AIPlayerTest, TwoPlayersEachSeeOnlyTheirOwnSide)
{
    WriteStart(kStartScript);
    const uint32_t a = Batallon(0, 1, 1000.0f, 1000.0f);
    const uint32_t d = Batallon(1, 0, -5000.0f, 1000.0f);
    CAI_Player* attacker = NewPlayer(true);
    CAI_Player* defender = NewPlayer(false);
    attacker->ResumeAI();
    defender->ResumeAI();
    // Twenty steps are more than one cycle of fifteen, so both players have been through all their
    // stages at least once.
    for (int i = 0; i < 20; ++i)
    {
        attacker->Tick();
        defender->Tick();
    }
    const CAI_ResourceManager& ra = *attacker->m_battleManager->m_resourceManager;
    const CAI_ResourceManager& rd = *defender->m_battleManager->m_resourceManager;
    ASSERT_EQ(ra.m_resources.size(), 1u);
    ASSERT_EQ(rd.m_resources.size(), 1u);
    EXPECT_EQ(ra.m_resources[0]->m_idTropa, a);
    EXPECT_EQ(rd.m_resources[0]->m_idTropa, d);
    EXPECT_EQ(ra.m_enemyResources[0]->m_idTropa, d);
    // The totals are indexed relative to the player, not by side number: what one player keeps at
    // 0 the other keeps at 1.
    EXPECT_EQ(attacker->m_fFP[0], defender->m_fFP[1]);
    EXPECT_EQ(attacker->m_fFP[1], defender->m_fFP[0]);
}

// FLT_MAX stands for a total that is not known yet, and a total of 0 must not replace it in the
// initial and last values.
TEST_F(AIPlayerTest, TotalsStayUnknownWhileASideHasNoFightPower)
{
    WriteStart(kStartScript);
    Batallon(0, 1, 1000.0f, 1000.0f);
    CAI_Player* player = NewPlayer(true);
    // The fixture's combat model gives its battalions no fight power.
    player->UpdateFightPower();
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(player->m_fFP[i], 0.0f);
        EXPECT_EQ(player->m_fInitialFP[i], FLT_MAX);
        EXPECT_EQ(player->m_fLastFP[i], FLT_MAX) << "not updated while the total is unknown";
    }
    // No fight power at all on the other side: the character's balance is even, not 0 / 0.
    EXPECT_FALSE(std::isnan(player->m_character.m_fdata[0]));
    EXPECT_FALSE(std::isnan(player->m_character.m_fdata[1]));
}

TEST_F(AIPlayerTest, WithoutPendingReinforcementsTheCheckStops)
{
    WriteStart(kStartScript);
    Batallon(0, 1, 1000.0f, 1000.0f);
    CAI_Player* player = NewPlayer(true);
    player->ResumeAI();
    // The flag is raised by hand with an empty list of reinforcements, and one tick is enough to
    // lower it.
    player->m_bCheck4Reinforcements = true;
    player->Tick();
    EXPECT_FALSE(player->m_bCheck4Reinforcements);
    EXPECT_TRUE(player->m_vReinforcements.empty());
}

TEST_F(AIPlayerTest, StopReleasesTheAIAndTheBattalionsGetTheirOwnBehaviourBack)
{
    WriteStart(kStartScript);
    const uint32_t own = Batallon(0, 1, 1000.0f, 1000.0f);
    CAI_Player* player = NewPlayer(true);
    // Init alone takes the battalion over, before ResumeAI is called. The non-zero flags after
    // Stop therefore come from the release.
    EXPECT_EQ(Datos(own).m_uFlagsAutomatismos, 0u);
    player->Stop();
    EXPECT_FALSE(player->m_ok);
    EXPECT_EQ(player->m_battleManager, nullptr);
    EXPECT_EQ(player->m_graph, nullptr);
    EXPECT_NE(Datos(own).m_uFlagsAutomatismos, 0u);
    EXPECT_EQ(GetCurrentAIContext(), nullptr);
    // With the battle manager gone, a tick must return without touching it.
    player->Tick();
    player->Stop(); // a second stop finds nothing to release
}

// SetDeployPoint needs no started player, so Init is left out and the side is set by hand. The
// refused call leaves the point at 0, and the call for the matching side stores both coordinates.
TEST_F(AIPlayerTest, TheDeploymentPointIsKeptOnlyForItsOwnSide)
{
    CAI_Player* player = NewPlayer(true, false);
    player->m_atacante = true;
    player->SetDeployPoint(100.0f, 200.0f, false);
    EXPECT_EQ(player->m_deployPoint.x, 0.0f);
    player->SetDeployPoint(100.0f, 200.0f, true);
    EXPECT_EQ(player->m_deployPoint.x, 100.0f);
    EXPECT_EQ(player->m_deployPoint.y, 200.0f);
}
// The character, on the fixture's own player made current.
class AICharacterTest : public AIPlayerFixture
{
protected:
    void SetUp() override
    {
        AIPlayerFixture::SetUp();
        // The character reads its resources and interests through the current context, so both
        // managers must be attached before it is initialised or updated.
        Context().resourceManager = &Manager();
        Context().interestManager = &m_Interests;
        Context().player->m_atacante = true;
        auto& k = m_pPlayer->m_srvDatosAIBatalla.CHARACTER_COEFS;
        // With all three weights at 1, the expected values in the tests are plain sums of the
        // drawn base, the power term and the objective term.
        k.KBASE = 1.0f;
        k.KPOWER = 1.0f;
        k.KOBJECTIVES = 1.0f;
    }
    void TearDown() override
    {
        // Detached before the release so that the context never points to an emptied manager while
        // the base fixture tears down.
        Context().interestManager = nullptr;
        m_Interests.Release();
        AIPlayerFixture::TearDown();
    }
    // Puts the interest straight into the manager's list, bypassing its creation checks. The
    // object is held by pointer, so the returned reference stays valid when the list grows.
    CAI_Interes& AddInterest(int32_t kind, TVector2 pos, int32_t element = -1)
    {
        auto& interest = *m_Interests.m_interests.emplace_back(std::make_unique<CAI_Interes>());
        interest.m_type = kind;
        interest.m_pos = pos;
        interest.m_data.m_idElement = element;
        return interest;
    }
    CAI_InterestManager m_Interests;
};

// One row of the draw table: the side and the two hints, then the range of each value. Suffix 0 is
// the aggressiveness and suffix 1 the attachment to objectives.
struct SDrawCase
{
    const char* name;
    int32_t bando;
    bool attack;
    bool protect;
    float low0, high0, low1, high1;
};

class AICharacterDrawTest : public ::testing::TestWithParam<SDrawCase>
{
};

// Seeds the generator, notes its first four numbers, seeds it again and lets the character use the
// same four. The test thus fixes the order and number of draws as well as the ranges.
TEST_P(AICharacterDrawTest, BoundsFollowTheSideAndHintsAndTheSecondDrawPicksTheFormation)
{
    const SDrawCase& c = GetParam();
    platform::CrtSrand(77);
    const int r0 = platform::CrtRand();
    // This number must be consumed to keep the sequence in step, though none of the results
    // checked below uses it.
    platform::CrtRand();
    const int r1 = platform::CrtRand();
    const int f1 = platform::CrtRand();
    platform::CrtSrand(77);
    SAI_Character character;
    character.SetBando(c.bando);
    character.SetAttack(c.attack);
    character.SetProtect(c.protect);
    character.Randomise();
    // The draw maps 0 to the lower bound and 32767 to the upper one, both included. For an
    // attacker, 0 gives 0.5 and 32767 gives 1.0.
    EXPECT_FLOAT_EQ(character.m_fdata[0], c.low0 + static_cast<float>(r0) * (c.high0 - c.low0) / 32767.0f);
    EXPECT_FLOAT_EQ(character.m_fdata[1], c.low1 + static_cast<float>(r1) * (c.high1 - c.low1) / 32767.0f);
    EXPECT_EQ(character.m_fOriginalData[1], character.m_fdata[1]);
    // Integer arithmetic gives a formation from 0 to 4. The highest draw, 32767, gives 163835 /
    // 32768 = 4, so 5 is never reached.
    EXPECT_EQ(character.m_formation, f1 * 5 / 32768);
    EXPECT_FALSE(character.m_ok) << "drawing alone does not start the character";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AICharacterDrawTest,
    ::testing::Values(SDrawCase{"Attacker", 1, false, false, 0.5f, 1.0f, 0.1f, 0.5f},
                      SDrawCase{"DefenderTold2Attack", 0, true, false, 0.5f, 1.0f, 0.1f, 0.5f},
                      SDrawCase{"Defender", 0, false, false, 0.1f, 0.5f, 0.5f, 1.0f},
                      SDrawCase{"ProtectingAttacker", 1, false, true, 0.1f, 1.0f, 0.1f, 1.0f},
                      SDrawCase{"NoSide", 3, false, false, 0.1f, 1.0f, 0.1f, 1.0f}),
    CaseName<SDrawCase>);

// The aggressiveness adds the power balance m and 1 - o, while the attachment adds 1 - m and o.
// Here o is the share of objectives fulfilled when the character starts.
TEST_F(AICharacterTest, WithoutFightPowerOrVictoryGroupsTheBalanceIsEvenAndNothingIsFulfilled)
{
    SAI_Character& character = m_pPlayer->m_character;
    character.SetBando(1);
    character.Init();
    ASSERT_TRUE(character.m_ok);
    // m = 0.5 without fight power, o = 0 without groups.
    EXPECT_FLOAT_EQ(character.m_fdata[0], character.m_fOriginalData[0] + 0.5f + 1.0f);
    // The sum is not clamped to the drawn range: an attachment drawn as 0.5 becomes 1.0 here and
    // goes on growing with the update below.
    EXPECT_FLOAT_EQ(character.m_fdata[1], character.m_fOriginalData[1] + 0.5f + 0.0f);

    // Each step the aggressiveness starts again from the draw; the attachment builds on its last value, and
    // the objective term enters the other way round.
    const float before = character.m_fdata[1];
    // Own power 3 against 1 gives m = 3 / (3 + 1) = 0.75, so the aggressiveness gains 0.75 and the
    // attachment the remaining 0.25.
    m_pPlayer->m_fFP[0] = 3.0f;
    m_pPlayer->m_fFP[1] = 1.0f;
    character.Update();
    EXPECT_FLOAT_EQ(character.m_fLastData[1], before);
    EXPECT_FLOAT_EQ(character.m_fdata[0], character.m_fOriginalData[0] + 0.75f + 0.0f);
    EXPECT_FLOAT_EQ(character.m_fdata[1], before + 0.25f + 1.0f);
}

TEST_F(AICharacterTest, InfluencePointsSpreadTheObjectivesAndGiveNothingForAZeroTotal)
{
    auto& tuning = m_pPlayer->m_srvDatosAIBatalla;
    // These two radii are copied unchanged into the x and y of the point's radius, as checked
    // below.
    tuning.INFLUENCE_RADIUS.MAX_INFLUENCE_RADIUS = 100.0f;
    tuning.INFLUENCE_RADIUS.ZERO_INFLUENCE_RADIUS = 300.0f;
    // The share is divided among the map objectives: with the two added later, each gets 0.6 / 2 =
    // 0.3.
    tuning.INFLUENCE_DISTRIBUTION.OBJETIVOS_MAPA = 0.6f;
    tuning.INFLUENCE_DISTRIBUTION.EJERCITOS_ENEMIGOS = 0.5f;
    auto& enemy = *Manager().m_enemyGroups.emplace_back(std::make_unique<CAI_EnemyGroup>());
    enemy.m_id = 4;
    auto& own = *Manager().m_groups.emplace_back(std::make_unique<CAI_Group>());
    own.m_center = {1000.0f, 0.0f};
    // The element 4 ties this interest to the enemy group with the same id, whose fight power then
    // sets the intensity.
    AddInterest(TI_EJERCITO_ENEMIGO, {3000.0f, 0.0f}, 4);

    SAI_Character& character = m_pPlayer->m_character;
    // Init and its random draw are not run in this test, so the two values are set by hand.
    character.m_fdata[0] = 0.25f;
    character.m_fdata[1] = 0.5f;
    character.RebuildInfluencePoints();
    ASSERT_EQ(character.m_InfluencePoints.size(), 1u);
    // This reference points into the list that the next rebuild refills, so it must not be read
    // after that. The later checks index the list again.
    const SAI_InfluencePoint& army = character.m_InfluencePoints[0];
    EXPECT_EQ(army.intensity, 0.0f) << "no fight power on either side";
    EXPECT_FLOAT_EQ(army.center.x, 1500.0f);
    EXPECT_FLOAT_EQ(army.radius.x, 100.0f);
    EXPECT_FLOAT_EQ(army.radius.y, 300.0f);

    // Without map objectives the enemy's share is not scaled.
    enemy.m_fightPower.m_distance = 2.0f;
    // Setting one component does not change the total by itself; it has to be recomputed before
    // the points are rebuilt.
    enemy.m_fightPower.UpdateGlobal();
    own.m_fightPower.m_distance = 4.0f;
    own.m_fightPower.UpdateGlobal();
    character.RebuildInfluencePoints();
    // The expression comes to 1. Once map objectives exist, the same army is scaled by its share
    // of 0.5, which gives the 0.5 checked below.
    EXPECT_FLOAT_EQ(character.m_InfluencePoints[0].intensity, 2.0f / 2.0f / 4.0f * 4.0f);
    AddInterest(TI_OBJETIVO_MAPA, {0.0f, 5000.0f});
    AddInterest(TI_OBJETIVO_MAPA, {0.0f, 9000.0f});
    character.RebuildInfluencePoints();
    // One army and two objectives make three points, so a rebuild replaces the earlier list
    // instead of adding to it. The points follow the order in which the interests were added.
    ASSERT_EQ(character.m_InfluencePoints.size(), 3u);
    EXPECT_FLOAT_EQ(character.m_InfluencePoints[0].intensity, 0.5f);
    EXPECT_FLOAT_EQ(character.m_InfluencePoints[1].intensity, 0.3f);
    EXPECT_FLOAT_EQ(character.m_InfluencePoints[2].center.y, 9000.0f);
}
} // namespace ai_player_test
