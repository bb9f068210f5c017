// The victory conditions: sub-conditions, areas, the sudden-death countdown and the strength comparisons.
#include "battle/mode/referee/CondicionesVictoria.h"
#include "battle/mode/players/GestorGruposBase.h"
#include "support/FakeTroops.h"
#include "support/MessageRecorder.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
using game::sSubCondicion;
using game::svcCondicionesVictoria;

// Runs the victory service against a hand-built map and fake troops, with no engine behind it. The
// fixture fills both, starts the service and records what it sends to the HUD. Tests then change
// soldiers, positions, objectives or the service's public counters between calls to Update, which
// advances one step at a time. Troops and objectives are read live, so an edit shows at the next
// query, while area holders and the current leader change only through Update. Side 1 is the
// attacker and side 0 the defender.
sSubCondicion Percent(uint32_t kind, uint32_t percent)
{
    sSubCondicion sub(kind);
    std::memcpy(sub.m_Parametros, &percent, sizeof(percent));
    return sub;
}

// The buffer is zeroed first because only the letters are copied, without their terminator. The
// name must be shorter than m_Parametros for a closing zero to remain.
sSubCondicion Zone(const char* name)
{
    sSubCondicion sub(svcCondicionesVictoria::kProteccionZona);
    std::memset(sub.m_Parametros, 0, sizeof(sub.m_Parametros));
    std::memcpy(sub.m_Parametros, name, std::strlen(name));
    return sub;
}

class CondicionesVictoriaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateMsgRegistry());
        ASSERT_TRUE(m_Hud.Listen(CMessageRecorder::kHud));
    }
    // The recorder is replaced while the registry still exists, the reverse of the order in SetUp,
    // where the registry must be there before Listen.
    void TearDown() override
    {
        m_Hud = CMessageRecorder();
        DestroyMsgRegistry();
    }

    /// A troop of the side and class with that many living soldiers out of its full strength, centred there.
    game::svcDatosTropa& AddTroop(uint32_t side, uint32_t living, uint32_t full, uint32_t clase = 0,
                                  TVector2 center = {})
    {
        // Tests keep the returned reference while they add more troops, so the fake's storage must
        // not move those it already holds.
        game::svcDatosTropa& troop = m_Troops.AddTropa(m_uNextId++, clase);
        troop.m_TipoBando = side;
        troop.m_uIDBatallon = 1000 + troop.m_uIDTropa;
        // Full strength is held as life, 100 points a soldier: 40 living out of 100 gives 10000
        // here and 40 entries in m_Unidades. Killing soldiers in a test means shrinking m_Unidades
        // and leaving this total alone.
        troop.m_VidaTotal = static_cast<int32_t>(full) * 100;
        troop.m_Unidades.assign(living, 1);
        troop.m_Center = center;
        return troop;
    }
    // The corners run round the square from (x, z), with size as the length of a side. Kind 1 is
    // the one the service treats as an area that can be held.
    void AddSquareZone(const char* name, float x, float z, float size, uint32_t kind = 1)
    {
        game::SZone zone;
        zone.kind = kind;
        zone.name = StrHandle(name);
        zone.polygon = {{x, z}, {x + size, z}, {x + size, z + size}, {x, z + size}};
        m_Map.m_Zones.push_back(zone);
    }
    std::vector<uint32_t> HudNumbers() const { return m_Hud.NumbersTo(CMessageRecorder::kHud); }
    /// Starts the service with the battle and the countdown running.
    void StartBattle()
    {
        m_Victory.Start();
        m_Victory.m_bBattleStarted = true;
        m_Victory.m_bTimerEnabled = true;
    }

    // Declaration order matters: the string table outlives the zone names in the map, and the map
    // and troops outlive the service that points to them.
    SStringTableScope m_Strings;
    CFakeTroops m_Troops;
    game::CBattleMapData m_Map{nullptr, nullptr, nullptr};
    svcCondicionesVictoria m_Victory{&m_Map, &m_Troops};
    CMessageRecorder m_Hud;
    uint32_t m_uNextId = 1;
};

TEST_F(CondicionesVictoriaTest, SubConditionsFollowTheirKinds)
{
    AddTroop(1, 40, 100);
    AddTroop(0, 30, 100);
    m_Victory.Start();
    // Side 1 killed 70 of 100 of side 0; side 0 killed 60 of side 1.
    EXPECT_TRUE(m_Victory.EvaluateSubCondition(Percent(1, 70), 1));
    EXPECT_FALSE(m_Victory.EvaluateSubCondition(Percent(1, 71), 1));
    EXPECT_TRUE(m_Victory.EvaluateSubCondition(Percent(1, 60), 0));
    // Kind 5 looks at the side's own survivors: 40 of 100 are left, so asking for 40 per cent
    // holds and 41 does not. Both percentage kinds accept the exact value.
    EXPECT_TRUE(m_Victory.EvaluateSubCondition(Percent(5, 40), 1));
    EXPECT_FALSE(m_Victory.EvaluateSubCondition(Percent(5, 41), 1));
    EXPECT_TRUE(m_Victory.EvaluateSubCondition(sSubCondicion(3), 0));
    EXPECT_TRUE(m_Victory.EvaluateSubCondition(sSubCondicion(4), 1));
    EXPECT_FALSE(m_Victory.EvaluateSubCondition(sSubCondicion(6), 1));
    EXPECT_FALSE(m_Victory.EvaluateSubCondition(Zone("Puente"), 1)) << "no area of that name";
    EXPECT_EQ(m_Victory.GetWeightedStrength(1), 40);
    EXPECT_EQ(m_Victory.GetFullStrength(0), 100);
}

TEST_F(CondicionesVictoriaTest, ASideWithoutStrengthIsAnnihilatedAndKeepsNothing)
{
    AddTroop(1, 10, 10);
    m_Victory.Start();
    EXPECT_TRUE(m_Victory.EvaluateSubCondition(Percent(1, 100), 1)) << "kind 1 over an empty enemy";
    // Even 0 per cent fails here: with no full strength there is no share to compare, so an empty
    // side is refused instead of passing as 0 of 0.
    EXPECT_FALSE(m_Victory.EvaluateSubCondition(Percent(5, 0), 0)) << "kind 5 for an empty side";
    EXPECT_FALSE(m_Victory.KeepsTroops(Percent(5, 0), 0));
    EXPECT_FALSE(m_Victory.IsOverwhelming(0)) << "no strength of its own";
    EXPECT_FALSE(m_Victory.IsAlmostOverwhelming(0));
}

TEST_F(CondicionesVictoriaTest, AnAreaChangesHandsOnlyWhenUncontested)
{
    AddSquareZone("Colina", 0.0f, 0.0f, 100.0f);
    AddSquareZone("Linea", 500.0f, 0.0f, 100.0f);
    AddSquareZone("Camino", 900.0f, 0.0f, 100.0f, 2); // not an area
    game::svcDatosTropa& attacker = AddTroop(1, 10, 10, 0, {50.0f, 50.0f});
    AddTroop(0, 10, 10, 0, {550.0f, 50.0f});
    AddTroop(1, 10, 10, 0, {560.0f, 50.0f});
    StartBattle();
    // A zero here makes the next Update look at the areas at once instead of waiting out the
    // interval.
    m_Victory.m_uStepAreaCheck = 0;
    m_Victory.Update();
    ASSERT_EQ(m_Victory.GetAreaStates().size(), 2u);
    EXPECT_EQ(m_Victory.GetAreaStates()[0].m_Bando, 1u);
    EXPECT_EQ(m_Victory.GetAreaStates()[0].m_uIDBatallon, attacker.m_uIDBatallon);
    EXPECT_EQ(m_Victory.GetAreaStates()[1].m_Bando, svcCondicionesVictoria::kNadie) << "contested";
    const std::vector<sMsg> taken = m_Hud.To(CMessageRecorder::kHud);
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(taken[0].m_uMsg, 22u);
    EXPECT_EQ(taken[0].m_P1, 0u);
    EXPECT_EQ(taken[0].m_P2, 3u);
    const std::vector<uint32_t> numbers = HudNumbers();
    // Only the first area sends message 22; the contested one changes no holder and so announces
    // nothing.
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 22u), 1);
    // The zone check waits three seconds before looking again; the holder stays when the troop leaves.
    attacker.m_Center = {5000.0f, 5000.0f};
    m_Victory.Update();
    EXPECT_EQ(m_Victory.CountAreasHeld(1), 1);
}

TEST_F(CondicionesVictoriaTest, ZoneObjectiveComparesNamesWithoutCase)
{
    AddSquareZone("Colina", 0.0f, 0.0f, 100.0f);
    AddTroop(1, 10, 10, 0, {50.0f, 50.0f});
    // A living defender outside the square leaves the area uncontested and keeps the attacker from
    // winning merely for lack of enemies.
    AddTroop(0, 10, 10, 0, {900.0f, 50.0f});
    // The outer list holds objectives and each inner list the sub-conditions of one objective.
    m_Map.m_Objetivos1 = {{Zone("COLINA")}};
    StartBattle();
    EXPECT_FALSE(m_Victory.IsWinning(1));
    m_Victory.m_uStepAreaCheck = 0;
    m_Victory.Update();
    EXPECT_TRUE(m_Victory.IsWinning(1));
    EXPECT_FALSE(m_Victory.IsWinning(0));
}

// Both objectives hold from the start. With no leader yet, the first Update picks side 1; the
// second finds the defender winning too and hands it the lead; the third changes nothing. Each
// change sends one message, 23 for side 1 and 24 for side 0.
TEST_F(CondicionesVictoriaTest, BothSidesWinningHandsTheSuddenDeathToTheDefender)
{
    AddTroop(1, 10, 10);
    AddTroop(0, 10, 10);
    m_Map.m_Objetivos1 = {{sSubCondicion(3)}};
    m_Map.m_Objetivos0 = {{sSubCondicion(4)}};
    // Map time is in minutes and the service runs ten steps a second: 2.5 * 60 * 10 = 1500 steps.
    m_Map.m_VictoryTime = 2.5f;
    StartBattle();
    m_Victory.Update();
    EXPECT_EQ(m_Victory.m_GanadorActual, 1u);
    EXPECT_EQ(m_Victory.m_uTicsTotal, 1500u);
    EXPECT_EQ(m_Victory.m_uStepAreaCheck, 0u) << "a change of leader asks for an area check";
    m_Victory.Update();
    EXPECT_EQ(m_Victory.m_GanadorActual, 0u);
    m_Victory.Update();
    EXPECT_EQ(m_Victory.m_GanadorActual, 0u) << "the defender keeps it while both win";
    const std::vector<uint32_t> expected{23u, 24u};
    EXPECT_EQ(HudNumbers(), expected);
}

TEST_F(CondicionesVictoriaTest, LosingTheObjectiveEndsTheSuddenDeath)
{
    game::svcDatosTropa& defender = AddTroop(0, 10, 10);
    AddTroop(1, 10, 10);
    m_Map.m_Objetivos1 = {{Percent(1, 50)}};
    m_Map.m_VictoryTime = 1.0f;
    StartBattle();
    // Four of ten left means 60 per cent killed, above the 50 asked for.
    defender.m_Unidades.assign(4, 1);
    for (int i = 0; i < 5; ++i)
        m_Victory.Update();
    EXPECT_EQ(m_Victory.m_GanadorActual, 1u);
    // The Update that names the leader does not count, so five calls give four steps.
    EXPECT_EQ(m_Victory.m_uTicsElapsed, 4u);
    EXPECT_TRUE(m_Victory.m_bTimerCounting);
    // With six left only 40 per cent are killed and the objective lapses. The lead is dropped, the
    // count returns to zero and message 25 goes out, so a later lead starts from the beginning.
    defender.m_Unidades.assign(6, 1);
    m_Victory.Update();
    EXPECT_EQ(m_Victory.m_GanadorActual, svcCondicionesVictoria::kNadie);
    EXPECT_FALSE(m_Victory.m_bTimerCounting);
    EXPECT_EQ(m_Victory.m_uTicsElapsed, 0u);
    const std::vector<uint32_t> expected{23u, 25u};
    EXPECT_EQ(HudNumbers(), expected);
}

TEST_F(CondicionesVictoriaTest, TheCountdownDecidesOnlyWhenItHasALength)
{
    AddTroop(1, 10, 10);
    AddTroop(0, 10, 10);
    m_Map.m_Objetivos1 = {{sSubCondicion(3)}};
    m_Map.m_VictoryTime = 0.0f;
    StartBattle();
    for (int i = 0; i < 50; ++i)
        m_Victory.Update();
    EXPECT_EQ(m_Victory.m_GanadorActual, 1u);
    EXPECT_FALSE(m_Victory.IsTimeUp());
    EXPECT_FALSE(m_Victory.HasWon(1)) << "a countdown of 0 steps never runs out";
    EXPECT_FALSE(m_Victory.IsCountdownPastFirstPart());

    m_Map.m_VictoryTime = 0.1f; // six seconds
    // StartTimer reads the map's time again, which is why changing m_VictoryTime alone is not
    // enough. Side 1 already leads, so each following Update counts: 9 of 60 is exactly 15 per
    // cent, and the tenth step passes it.
    m_Victory.StartTimer();
    EXPECT_EQ(m_Victory.m_uTicsTotal, 60u);
    for (int i = 0; i < 9; ++i)
        m_Victory.Update();
    EXPECT_FALSE(m_Victory.IsCountdownPastFirstPart()) << "exactly 15 per cent gone";
    m_Victory.Update();
    EXPECT_TRUE(m_Victory.IsCountdownPastFirstPart());
    for (int i = 0; i < 100; ++i)
        m_Victory.Update();
    EXPECT_EQ(m_Victory.m_uTicsElapsed, 60u) << "the count stops at the total";
    EXPECT_TRUE(m_Victory.HasWon(1));
    EXPECT_FALSE(m_Victory.HasWon(0));
}

// A negative time becomes zero steps. 1e30 minutes does not fit in 32 bits, and converting such a
// float to an unsigned integer is undefined in C++, so the value must be limited first; the test
// fixes no particular limit.
TEST_F(CondicionesVictoriaTest, AMapTimeOutOfRangeGivesNoOverflow)
{
    m_Map.m_VictoryTime = -3.0f;
    m_Victory.StartTimer();
    EXPECT_EQ(m_Victory.m_uTicsTotal, 0u);
    m_Map.m_VictoryTime = 1e30f;
    m_Victory.StartTimer();
    EXPECT_GT(m_Victory.m_uTicsTotal, 0u);
}

TEST_F(CondicionesVictoriaTest, NoLivingEnemyWinsWithoutObjectives)
{
    game::svcDatosTropa& defender = AddTroop(0, 5, 10);
    AddTroop(1, 10, 10);
    // No Update follows: HasWon counts living troops when asked, so emptying the defender decides
    // the battle without any countdown.
    m_Victory.Start();
    EXPECT_FALSE(m_Victory.HasWon(1));
    defender.m_Unidades.clear();
    EXPECT_TRUE(m_Victory.HasWon(1));
    EXPECT_EQ(m_Victory.CountLivingTroops(0), 0);
}

TEST_F(CondicionesVictoriaTest, ASideThatCanNoLongerWinIsAnnouncedOnce)
{
    game::svcDatosTropa& attacker = AddTroop(1, 10, 10);
    AddTroop(0, 10, 10);
    // The attacker needs both sub-conditions together, so failing to keep half its troops is
    // enough to rule the objective out.
    m_Map.m_Objetivos1 = {{sSubCondicion(3), Percent(5, 50)}};
    m_Map.m_Objetivos0 = {{Percent(1, 100)}};
    StartBattle();
    // With the countdown off no leader messages are sent, which leaves the announcement alone in
    // the HUD list.
    m_Victory.m_bTimerEnabled = false;
    EXPECT_TRUE(m_Victory.CanStillWin(1));
    EXPECT_TRUE(m_Victory.CanStillWin(0)) << "a lone annihilation objective";
    // Four of ten is 40 per cent, below the 50 to be kept. Two area checks are then forced to show
    // that the second does not repeat message 27.
    attacker.m_Unidades.assign(4, 1);
    m_Victory.m_uStepAreaCheck = 0;
    m_Victory.Update();
    m_Victory.m_uStepAreaCheck = 0;
    m_Victory.Update();
    EXPECT_FALSE(m_Victory.m_bPosibilidadAtacante);
    EXPECT_TRUE(m_Victory.m_bPosibilidadDefensor);
    const std::vector<uint32_t> expected{27u};
    EXPECT_EQ(HudNumbers(), expected);
    EXPECT_FALSE(m_Victory.CanStillWin(3));
}

// Strength is weighted by class: a class 0 soldier counts 1 and a class 1 soldier 2, so 50 of the
// latter weigh 100. The enemy's 30 is a ratio of 0.30 and passes; adding 8 makes 0.38, which only
// the milder test accepts.
TEST_F(CondicionesVictoriaTest, OverwhelmingIgnoresAreasOnlyForAnnihilationObjectives)
{
    AddSquareZone("Colina", 0.0f, 0.0f, 100.0f);
    AddTroop(0, 30, 30, 0, {50.0f, 50.0f}); // weighted 30
    AddTroop(1, 50, 50, 1, {900.0f, 0.0f}); // weighted 100
    StartBattle();
    m_Victory.m_uStepAreaCheck = 0;
    m_Victory.Update();
    ASSERT_EQ(m_Victory.CountAreasHeld(0), 1);
    m_Map.m_Objetivos1 = {{Percent(1, 100)}};
    EXPECT_TRUE(m_Victory.ObjectivesAreAnnihilationOnly());
    EXPECT_TRUE(m_Victory.IsOverwhelming(1)) << "0.3 of its strength; the area does not count";
    m_Map.m_Objetivos1 = {{Zone("Colina")}};
    EXPECT_FALSE(m_Victory.IsOverwhelming(1)) << "the enemy holds an area";
    // Having no objectives counts as annihilation only, so the area held by the enemy stops
    // mattering again.
    m_Map.m_Objetivos1.clear();
    EXPECT_TRUE(m_Victory.ObjectivesAreAnnihilationOnly());
    AddTroop(0, 8, 8); // weighted 38 of 100
    EXPECT_FALSE(m_Victory.IsOverwhelming(1));
    EXPECT_TRUE(m_Victory.IsAlmostOverwhelming(1));
}

TEST_F(CondicionesVictoriaTest, NothingAdvancesWhilePaused)
{
    CBattlePause pause;
    // The fixture's service has no pause object, so this test builds its own and repeats the steps
    // of StartBattle on it.
    svcCondicionesVictoria victory(&m_Map, &m_Troops, &pause);
    AddTroop(1, 10, 10);
    victory.Start();
    victory.m_bBattleStarted = true;
    victory.m_bTimerEnabled = true;
    ASSERT_TRUE(pause.SetPaused(true));
    victory.Update();
    EXPECT_EQ(victory.m_uBattleTicsElapsed, 0u);
    EXPECT_EQ(victory.m_GanadorActual, svcCondicionesVictoria::kNadie);
    ASSERT_TRUE(pause.SetPaused(false));
    victory.Update();
    EXPECT_EQ(victory.m_uBattleTicsElapsed, 1u);
    EXPECT_EQ(victory.m_GanadorActual, 1u) << "no living defender";
}
} // namespace
