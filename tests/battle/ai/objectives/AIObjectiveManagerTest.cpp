// The objective base and manager: taking troops from other objectives, extra troops joining, the troops'
// ranges, the five-stage cycle with the script's hooks, and the faults mended in the creation of objectives.
#include "ObjectiveFixture.h"

#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/aigroups/AIGroup.h"
#include "battle/ai/objectives/AIObjective.h"
#include "battle/map/BattleMapData.h"
#include "core/procs/LogicStepCounter.h"
#include "core/runtime/GameTimer.h"

#include <gtest/gtest.h>

namespace ai_objective_manager_test
{
using namespace game;

// Builds objectives from interests and troops, then checks who owns which troop and how far the
// manager's cycle has come. Tests either make an objective directly with ObjectiveWith or let the
// cycle make it, with Lua hooks choosing the troops and the winner. For the cycle, RunTo brings
// the manager to a stage and a further Run does that stage's work, so the pools can be inspected
// in between. Ownership shows in several linked places, the objective's group, its combat group,
// the troop's flags and the interest's pointer, which have to change together.
class AIObjectiveManagerTest : public ObjectiveFixture
{
protected:
    void SetUp() override
    {
        ObjectiveFixture::SetUp();
        // The identifiers are kept in creation order. The pool tests compare against m_T directly,
        // so they depend on that order.
        m_T = {Batallon(0, 0, 2000.0f, 2000.0f, true), Batallon(1, 0, 3000.0f, 2000.0f, true),
               Batallon(2, 0, 4000.0f, 2000.0f, true)};
        Start();
    }
    /// An objective built on a new map-objective interest holding the troops.
    CFakeAIObjective& ObjectiveWith(const std::vector<uint32_t>& troops, TVector2 pos = {})
    {
        // An x of 0 stands for no position given. The interest then goes to x = 15000 with y
        // growing by the objectives already held, so the third one gets y = 3000 and does not
        // share a place with the others.
        if (pos.x == 0.0f)
            pos = {15000.0f, 1000.0f + 1000.0f * static_cast<float>(m_Objectives.m_objectives.size())};
        CAI_Interes* interest = Interest(TI_OBJETIVO_MAPA, pos);
        for (uint32_t id : troops)
            interest->m_interestingResources.list.push_back(Res(id));
        CAI_Objective* objective = m_Objectives.CreateObjective(interest);
        EXPECT_NE(objective, nullptr);
        return static_cast<CFakeAIObjective&>(*objective);
    }
    // Keeps the order of the identifiers, so comparing the result with a group also checks the
    // order in which its troops joined.
    std::vector<SAI_Resource*> Resources(std::initializer_list<uint32_t> ids) const
    {
        std::vector<SAI_Resource*> out;
        for (uint32_t id : ids)
            out.push_back(Res(id));
        return out;
    }

    std::vector<uint32_t> m_T;
};

TEST_F(AIObjectiveManagerTest, AnObjectiveTakesATroopFromItsOwnerAndMakesItsGroupOnTheFirstTroop)
{
    CFakeAIObjective& a = ObjectiveWith({m_T[0]});
    EXPECT_EQ(a.m_id, 0);
    ASSERT_NE(a.m_group, nullptr);
    EXPECT_EQ(a.m_group->m_resources, Resources({m_T[0]}));
    EXPECT_EQ(a.m_interest->m_pObjective, &a);
    EXPECT_EQ(Res(m_T[0])->m_flg & SAI_Resource::kFree, 0u);
    // Taking a troop also sets this tick, to the current step plus 15 times the timer's rate.
    EXPECT_EQ(Res(m_T[0])->m_TickSoyLibre, GetLogicStepCounter() + 15 * GetGameTimer().GetRate());

    CFakeAIObjective& b = ObjectiveWith({m_T[1]});
    EXPECT_EQ(b.m_id, 1);
    // The troop is appended behind b's own one and leaves both a's group and a's combat group. A
    // troop thus stays with one objective at a time, and its m_pCombat follows the new owner.
    EXPECT_TRUE(b.AddResource(Res(m_T[0]), false));
    EXPECT_TRUE(b.AddResource(Res(m_T[0]), false)) << "held already: nothing changes";
    EXPECT_EQ(b.GetResources(), Resources({m_T[1], m_T[0]}));
    EXPECT_TRUE(a.GetResources().empty());
    EXPECT_EQ(a.m_combat->m_resources.size(), 0u);
    EXPECT_EQ(m_Objectives.FindObjectiveOf(Res(m_T[0])), &b);
    EXPECT_EQ(Res(m_T[0])->m_pCombat, b.m_combat.get());
}

// A failed init has to undo what creation had already linked: the interest's pointer, the troop's
// busy state and the group. Only the identifier is not given back, so the counter stands at 1 with
// no objective in the list.
TEST_F(AIObjectiveManagerTest, AnObjectiveWhoseInitFailsIsDiscardedAndItsTroopsAndInterestLetGo)
{
    CFakeAIObjective::s_bFailInit = true;
    CAI_Interes* interest = Interest(TI_OBJETIVO_MAPA, {9000.0f, 9000.0f});
    interest->m_interestingResources.list = Resources({m_T[0]});
    EXPECT_EQ(m_Objectives.CreateObjective(interest), nullptr);
    EXPECT_TRUE(m_Objectives.m_objectives.empty()) << "it would run without a combat group";
    EXPECT_EQ(interest->m_pObjective, nullptr);
    EXPECT_EQ(m_Objectives.m_nextValidId, 1) << "the id is spent all the same";
    EXPECT_NE(Res(m_T[0])->m_flg & SAI_Resource::kFree, 0u);
    EXPECT_TRUE(Manager().m_groups.empty());

    // The flag is static and outlives the failed objective. It must be cleared here so that the
    // next null comes from the unknown kind and not from another failed init.
    CFakeAIObjective::s_bFailInit = false;
    interest->m_choosenPossibleObjective = 7;
    EXPECT_EQ(m_Objectives.CreateObjective(interest), nullptr) << "no kind 7";
    // An unknown kind spends no identifier, unlike a failed init: the counter stays at 1.
    EXPECT_EQ(m_Objectives.m_nextValidId, 1);
}

TEST_F(AIObjectiveManagerTest, OnlyFinishedObjectivesOutOfCombatAreDestroyedAndTheRestRunInOrder)
{
    struct SCase
    {
        int32_t state;
        bool fighting;
        bool kept;
    };
    // States 1 and 3 count as finished here, 0 and 2 do not. The first row is finished but still
    // fighting, so it survives, while the fourth has the same state without a fight and goes.
    // Identifiers follow the row order from 0, which leaves 0, 2 and 4.
    const SCase cases[] = {
        {1, true, true}, {3, false, false}, {0, false, true}, {1, false, false}, {2, false, true}};
    // The interests are noted now because two of the objectives will be gone when their links are
    // checked.
    std::vector<CAI_Interes*> interests;
    for (const SCase& c : cases)
    {
        CFakeAIObjective& objective = ObjectiveWith({});
        objective.m_iState = c.state;
        objective.m_bFighting = c.fighting;
        interests.push_back(objective.m_interest);
    }
    RunTo(3);
    // Earlier stages may have asked the objectives already, so the counters restart here and the
    // values below belong to the next Run alone.
    for (size_t i = 0; i < m_Objectives.m_objectives.size(); ++i)
        Objective(i).m_iStateCalls = Objective(i).m_iCombatCalls = 0;
    m_Objectives.Run();
    ASSERT_EQ(m_Objectives.m_SCT_state.GetCurrentState(), 4u);
    std::vector<int32_t> kept;
    for (size_t i = 0; i < m_Objectives.m_objectives.size(); ++i)
    {
        kept.push_back(Objective(i).m_id);
        EXPECT_EQ(Objective(i).m_iStateCalls, 1);
        EXPECT_EQ(Objective(i).m_iCombatCalls, 1) << "asked whatever its state";
    }
    EXPECT_EQ(kept, (std::vector<int32_t>{0, 2, 4}));
    EXPECT_EQ(interests[1]->m_pObjective, nullptr);
    EXPECT_EQ(interests[3]->m_pObjective, nullptr);
    EXPECT_EQ(interests[0]->m_pObjective, &Objective(0));

    EXPECT_TRUE(m_Objectives.Run()) << "the run stage ends the cycle";
    EXPECT_EQ(CFakeAIObjective::s_Runs, kept);
}

// With nobody to evaluate the candidates or pick a winner, stage 2 empties both pools and moves on
// in one call, instead of staying on candidates that cannot be settled.
TEST_F(AIObjectiveManagerTest, WithoutHooksEveryCandidateIsDroppedAndNoObjectiveIsMade)
{
    Interest(TI_OBJETIVO_MAPA, {9000.0f, 9000.0f});
    Interest(TI_PUENTE, {12000.0f, 9000.0f});
    RunTo(2);
    EXPECT_EQ(m_Objectives.m_InteresesEvaluados.size(), 2u);
    EXPECT_EQ(m_Objectives.m_FreeResources, m_T);
    m_Objectives.Run();
    EXPECT_EQ(m_Objectives.m_SCT_state.GetCurrentState(), 3u) << "done in one call";
    EXPECT_TRUE(m_Objectives.m_objectives.empty());
    EXPECT_TRUE(m_Objectives.m_InteresesEvaluados.empty());
    EXPECT_TRUE(m_Objectives.m_FreeResources.empty());
}

// The two globals give the names of the functions to call. The evaluation takes the first free
// troop and answers false once none is left; Lua lists start at 1, so free[1] is the head of the
// pool. The pick is simply the first candidate.
constexpr const char* kTakeFirstFree = R"(
EVALUATE_NECESSARY_RESOURCES = "eval"
SELECT_WINNER_INTEREST = "pick"
function eval(interest, free, extra, busy, all)
  if free[1] == nil then return false end
  take(interest, free[1])
  return true
end
function pick(list) return list[1] end
)";

// Stage 2 settles one winner a call and holds the runner while a candidate remains. The second
// evaluation therefore sees the pool without the first winner's troop and cannot take it again.
TEST_F(AIObjectiveManagerTest, EachWinnerIsTakenAfterTheLastWinnersTroopsLeftThePools)
{
    CAI_Interes* first = Interest(TI_OBJETIVO_MAPA, {9000.0f, 9000.0f});
    CAI_Interes* second = Interest(TI_PUENTE, {12000.0f, 9000.0f});
    second->m_bFitsExtraTroops = true;
    Script(kTakeFirstFree);
    RunTo(2);
    EXPECT_FALSE(first->m_bRatificado);

    m_Objectives.Run();
    ASSERT_EQ(m_Objectives.m_objectives.size(), 1u);
    EXPECT_EQ(Objective(0).m_interest, first);
    EXPECT_EQ(Objective(0).GetResources(), Resources({m_T[0]}));
    EXPECT_TRUE(first->m_bRatificado);
    // Removal moves the last troop into the gap: {T0, T1, T2} without T0 becomes {T2, T1}. The
    // pool does not keep its order, which is why the second winner gets T2 and not T1.
    EXPECT_EQ(m_Objectives.m_FreeResources, (std::vector<uint32_t>{m_T[2], m_T[1]}))
        << "the winner's troop gave its place to the last one";
    EXPECT_EQ(m_Objectives.m_InteresesEvaluados, std::vector<CAI_Interes*>{second});
    EXPECT_EQ(m_Objectives.m_SCT_state.GetCurrentState(), 2u);

    m_Objectives.Run();
    ASSERT_EQ(m_Objectives.m_objectives.size(), 2u);
    EXPECT_EQ(Objective(1).m_interest, second);
    EXPECT_EQ(Objective(1).GetResources(), Resources({m_T[2]}));
    EXPECT_EQ(Objective(1).GetKind(), OBJ_PASO_ESTRECHO);
    EXPECT_FALSE(Objective(1).m_bMayStealResources) << "fits extra troops";
    EXPECT_TRUE(Objective(0).m_bMayStealResources);
    // Two calls gave two winners, and with no candidate left the stage is finished.
    EXPECT_EQ(m_Objectives.m_iPasada, 2);
    EXPECT_EQ(m_Objectives.m_SCT_state.GetCurrentState(), 3u);
}

// The hook claims all three troops, including the one the objective already holds. The held troop
// must not be added twice, so the groups end with three entries, and the unchanged identifier
// counter shows that the existing objective was reused.
TEST_F(AIObjectiveManagerTest, AWinnerWithAnObjectiveGetsOnlyTheTroopsItLacks)
{
    CFakeAIObjective& held = ObjectiveWith({m_T[0]});
    Script(R"(
EVALUATE_NECESSARY_RESOURCES = "eval"
SELECT_WINNER_INTEREST = "pick"
function eval(interest, free, extra, busy, all)
  for _, r in ipairs(busy) do take(interest, r) end
  for _, r in ipairs(free) do take(interest, r) end
  return true
end
function pick(list) return list[1] end
)");
    RunTo(2);
    EXPECT_EQ(m_Objectives.m_BusyResources, std::vector<uint32_t>{m_T[0]});
    m_Objectives.Run();
    ASSERT_EQ(m_Objectives.m_objectives.size(), 1u);
    EXPECT_EQ(held.GetResources(), Resources({m_T[0], m_T[1], m_T[2]}));
    EXPECT_EQ(held.m_combat->m_resources.size(), 3u);
    EXPECT_EQ(m_Objectives.m_nextValidId, 1);
}

// The script keeps a troop in a Lua global and hands that back as the winner. Since it is not one
// of the interests offered, the stage ends as it does without hooks: nothing is created and both
// pools are emptied.
TEST_F(AIObjectiveManagerTest, AWinnerThatIsNoCandidateCountsAsNone)
{
    Interest(TI_OBJETIVO_MAPA, {9000.0f, 9000.0f});
    Script(R"(
EVALUATE_NECESSARY_RESOURCES = "eval"
SELECT_WINNER_INTEREST = "pick"
function eval(interest, free, extra, busy, all)
  troop = free[1]
  take(interest, troop)
  return true
end
function pick(list) return troop end
)");
    RunTo(2);
    m_Objectives.Run();
    EXPECT_TRUE(m_Objectives.m_objectives.empty());
    EXPECT_TRUE(m_Objectives.m_InteresesEvaluados.empty());
    EXPECT_TRUE(m_Objectives.m_FreeResources.empty());
    EXPECT_EQ(m_Objectives.m_SCT_state.GetCurrentState(), 3u);
}

TEST_F(AIObjectiveManagerTest, TheFilterHookNarrowsTheCandidatesAndThePoolsStartAfresh)
{
    CAI_Interes* first = Interest(TI_OBJETIVO_MAPA, {9000.0f, 9000.0f});
    CAI_Interes* second = Interest(TI_OBJETIVO_MAPA, {12000.0f, 9000.0f});
    Script(std::string(kTakeFirstFree) + R"(
FILTER_INTERESTS = "filter"
function filter(list) return {list[2]} end
)");
    // Puts an unknown identifier and a duplicate in the pool beforehand. Were the pool only added
    // to, these would still be there after RunTo(2).
    m_Objectives.m_FreeResources = {999u, m_T[0], m_T[0]};
    RunTo(2);
    EXPECT_EQ(m_Objectives.m_FreeResources, m_T) << "stale identifiers are not kept";
    m_Objectives.Run();
    ASSERT_EQ(m_Objectives.m_objectives.size(), 1u);
    // The pick takes the head of the list, so the second interest can win only if the filter
    // removed the first.
    EXPECT_EQ(Objective(0).m_interest, second);
    EXPECT_EQ(first->m_pObjective, nullptr);
}

TEST_F(AIObjectiveManagerTest, TheFilterHookRunsOnlyAtTheEasiestDifficulty)
{
    // A stub of the battle settings that reports difficulty 1; the filter script is the same as in
    // the test before.
    struct SSettings final : IBattleSettings
    {
        bool IsBattleFlagSet() const override { return false; }
        uint32_t GetBattleSetting() const override { return 0; }
        uint32_t GetDifficulty() const override { return difficulty; }
        uint32_t difficulty = 1;
    } settings;
    CBattleMapData battle(nullptr, &settings, nullptr);
    Context().battleData = &battle;
    CAI_Interes* first = Interest(TI_OBJETIVO_MAPA, {9000.0f, 9000.0f});
    Interest(TI_OBJETIVO_MAPA, {12000.0f, 9000.0f});
    Script(std::string(kTakeFirstFree) + R"(
FILTER_INTERESTS = "filter"
function filter(list) return {list[2]} end
)");
    RunTo(2);
    m_Objectives.Run();
    // The context points at a local object, so the pointer is cleared before the ASSERT below,
    // which leaves the test at once on failure and would skip a later reset.
    Context().battleData = nullptr;
    ASSERT_FALSE(m_Objectives.m_objectives.empty());
    EXPECT_EQ(Objective(0).m_interest, first) << "not filtered at difficulty 1";
}

// An extra troop is not in the group while it marches. Each RunCommon drops it if it no longer
// exists, sends it off if it is not marching yet, or takes it in once it is near enough.
TEST_F(AIObjectiveManagerTest, ExtraTroopsMarchToTheInterestAndJoinWithin4000)
{
    CFakeAIObjective& objective = ObjectiveWith({m_T[0]}, {15000.0f, 15000.0f});
    objective.m_resourcesExtra = {999u, m_T[1]};
    SAI_Resource& extra = *Res(m_T[1]);

    objective.RunCommon();
    EXPECT_EQ(objective.m_resourcesExtra, std::vector<uint32_t>{m_T[1]}) << "a vanished troop is forgotten";
    const std::vector<sMsg> sent = To(m_T[1]);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_uMsg, 12u);
    // The target travels as floats packed into the message parameters, x in the first and y in the
    // second.
    EXPECT_FLOAT_EQ(MsgParamToFloat(sent[0].m_P1), 15000.0f);
    EXPECT_FLOAT_EQ(MsgParamToFloat(sent[0].m_P2), 15000.0f);
    EXPECT_EQ(sent[0].m_P3, 1u);

    AI(m_T[1])->ChangeState(2, nullptr, StrHandle(), false);
    // This is 15000 - 10500 = 4500 from the interest, still outside 4000. The later position is
    // 3500 away and lets the troop join.
    extra.m_pos = {15000.0f, 10500.0f};
    objective.RunCommon();
    EXPECT_EQ(To(m_T[1]).size(), 1u) << "already marching: not sent again";
    EXPECT_EQ(objective.m_resourcesExtra.size(), 1u);

    extra.m_pos = {15000.0f, 11500.0f};
    objective.RunCommon();
    EXPECT_TRUE(objective.m_resourcesExtra.empty());
    EXPECT_EQ(objective.GetResources(), Resources({m_T[0], m_T[1]}));
    EXPECT_EQ(extra.m_flg & SAI_Resource::kExtra, 0u);
}

TEST_F(AIObjectiveManagerTest, TheMaxTroopRangeIsTheLargestChosenRangeUpToTheCap)
{
    CFakeAIObjective& objective = ObjectiveWith({m_T[0], m_T[1]});
    // The columns are m_fRngDet and then the three m_fRngDis values. The first troop leads in the
    // first column and the second troop in the others, so reading just one troop would fail some
    // case.
    const float ranges[2][4] = {{900.0f, 100.0f, 200.0f, 300.0f}, {700.0f, 150.0f, 250.0f, 350.0f}};
    for (size_t i = 0; i < 2; ++i)
    {
        svcDatosTropa& datos = Datos(m_T[i]);
        datos.m_fRngDet = ranges[i][0];
        datos.m_fRngDis1 = ranges[i][1];
        datos.m_fRngDis2 = ranges[i][2];
        datos.m_fRngDis3 = ranges[i][3];
    }
    struct SCase
    {
        float cap;
        int32_t which;
        float expected;
    };
    // The second value picks the column: 0 is m_fRngDet, 1 and 3 are m_fRngDis1 and m_fRngDis3.
    // Column 3 gives max(300, 350) = 350, cut to 320 by a cap of 320. A choice of 7 matches no
    // column and yields the cap itself.
    const SCase cases[] = {{5000.0f, 0, 900.0f}, {800.0f, 0, 800.0f},   {5000.0f, 1, 150.0f},
                           {5000.0f, 3, 350.0f}, {5000.0f, 7, 5000.0f}, {320.0f, 3, 320.0f}};
    for (const SCase& c : cases)
        EXPECT_FLOAT_EQ(objective.GetMaxTroopRange(c.cap, c.which), c.expected) << c.cap << " " << c.which;
    // Without troops no group is made, and the answer is then 0 rather than the cap.
    CFakeAIObjective& empty = ObjectiveWith({});
    EXPECT_FLOAT_EQ(empty.GetMaxTroopRange(5000.0f, 0), 0.0f) << "no group";
}
} // namespace ai_objective_manager_test
