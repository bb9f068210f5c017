// The attack-troops objective over battalions: the route planning's throttle and the sectors the enemy sees,
// the march after the attack line, and the fight started afresh after ten seconds of nothing fought.
#include "battle/ai/objectives/AIObjectiveAttackTroops.h"

#include "../AIPlayerFixture.h"
#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/aigroups/AIGroup.h"
#include "battle/ai/interests/AIInteres.h"
#include "core/procs/LogicStepCounter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace attack_troops_objective_test
{
using namespace game;

constexpr int32_t kEnemyGroup = 4;

class AttackTroopsObjectiveTest : public AIPlayerFixture
{
protected:
    void SetUp() override
    {
        AIPlayerFixture::SetUp();
        // Batallon takes class, side, x and z. The battalions are placed before Manager().Init(),
        // and their resources are looked up by id afterwards. The enemy stands about 18000 units
        // away, so the first Run of the objective finds nothing in reach.
        m_Own = {Batallon(0, 0, 2000.0f, 2000.0f), Batallon(2, 0, 2600.0f, 2000.0f), Batallon(1, 0, 3200.0f, 2000.0f)};
        m_Enemy = Batallon(0, 1, 15000.0f, 15000.0f);
        ASSERT_TRUE(Manager().Init());
        auto& group = *Manager().m_enemyGroups.emplace_back(std::make_unique<CAI_EnemyGroup>());
        group.Init(kEnemyGroup);
        group.AddResource(Manager().FindEnemyResource(m_Enemy));
        for (const uint32_t id : m_Own)
            m_Troops.push_back(Manager().FindOwnResource(id));
    }
    void TearDown() override
    {
        // The step counter is global and outlives the fixture, so it goes back to zero for the
        // tests that follow.
        SetLogicStepCounter(0);
        AIPlayerFixture::TearDown();
    }

    std::vector<uint32_t> m_Own;
    uint32_t m_Enemy = 0;
    std::vector<SAI_Resource*> m_Troops;
};

// Ten logic steps make a second, so five seconds are 50 steps: after the plan at step 100, step
// 149 is refused with 49 elapsed and step 150 is accepted.
TEST_F(AttackTroopsObjectiveTest, ARouteIsPlannedAgainOnlyAfterTheGivenSeconds)
{
    CAI_Objective_AttackTroops objective;
    objective.m_group = Manager().CreateGroup(m_Troops);
    ASSERT_NE(objective.m_group, nullptr);
    SetLogicStepCounter(100);
    EXPECT_TRUE(objective.RecalcPath(5.0f));
    EXPECT_EQ(objective.m_uLastCalcPathTics, 100u);
    SetLogicStepCounter(149);
    EXPECT_FALSE(objective.RecalcPath(5.0f));
    SetLogicStepCounter(150);
    EXPECT_TRUE(objective.RecalcPath(5.0f));
    // The counter has not moved since the plan at step 150, so a positive limit would refuse these
    // calls; zero and negative limits skip the throttle.
    EXPECT_TRUE(objective.RecalcPath(0.0f)); // no limit
    EXPECT_TRUE(objective.RecalcPath(-3.0f));
    EXPECT_FALSE(objective.m_currentPath.m_puntosRuta.empty());
    objective.m_group = nullptr;
}

// A sector counts as seen when the enemy's detection circle reaches the sector's circle: the limit
// is 3000 plus the sector radius, tried 10 units inside and 10 units outside.
TEST_F(AttackTroopsObjectiveTest, SectorsTheEnemyCanSeeCostAHundredMillion)
{
    CAI_Objective_AttackTroops objective;
    objective.m_group = Manager().CreateGroup(m_Troops);
    SAI_Resource& enemy = *Manager().FindEnemyResource(m_Enemy);
    Datos(m_Enemy).m_fRngDet = 3000.0f;
    const TSector& sector = m_Map.GetSectors()[0];
    float x = 0.0f, z = 0.0f, radius = 0.0f;
    sector.GetCentreAndRadius(x, z, radius);
    for (const auto& [away, seen] : {std::pair{3000.0f + radius - 10.0f, true}, std::pair{3000.0f + radius + 10.0f, false}})
    {
        enemy.m_pos = {x + away, z};
        // The limit is zero because the step counter stays put between the passes. The second pass
        // expects 0, which also proves that the costs are rebuilt with each plan and the first
        // pass leaves nothing behind.
        EXPECT_TRUE(objective.RecalcPath(0.0f));
        ASSERT_FALSE(objective.m_vXtraSectorData.empty());
        EXPECT_FLOAT_EQ(objective.m_vXtraSectorData[sector.id], seen ? 100000000.0f : 0.0f) << away;
    }
    objective.m_group = nullptr;
}

TEST_F(AttackTroopsObjectiveTest, InitLooksTheEnemyUpAndTheApproachLinesUpAndPlansTheRoute)
{
    CAI_Interes interest;
    interest.Init(2, TI_ENEMIGOS_EN_ZONA);
    interest.m_data.m_idElement = kEnemyGroup;
    interest.m_interestingResources.list = m_Troops;
    CAI_Objective_AttackTroops objective;
    // Finding 40 again in m_uLastCalcPathTics after the first Run proves that the route was
    // planned in that Run.
    SetLogicStepCounter(40);
    ASSERT_TRUE(objective.Init(0, &interest));
    EXPECT_EQ(objective.Enemy(), Manager().FindEnemyGroup(kEnemyGroup));
    EXPECT_TRUE(objective.MatchesInterest(&interest));
    EXPECT_EQ(objective.GetState(), 0);
    EXPECT_EQ(objective.m_SCT_state.GetCurrentState(), CAI_Objective_AttackTroops::ST_IDLE);
    EXPECT_EQ(objective.m_SCT_state.GetDiagnosticName(), std::string("UNKNOWN"));

    objective.Run(); // nothing in reach: approach
    EXPECT_EQ(objective.m_SCT_state.GetCurrentState(), CAI_Objective_AttackTroops::ST_ACERCANDOSE);
    ASSERT_NE(objective.m_group, nullptr);
    ASSERT_NE(objective.m_group->Movement(), nullptr);
    EXPECT_TRUE(objective.m_group->Movement()->HasLayout());
    EXPECT_EQ(objective.m_uLastCalcPathTics, 40u);
    EXPECT_FALSE(objective.m_currentPath.m_puntosRuta.empty());

    objective.Run(); // marches on the enemy
    const TPosMundo enemy = objective.EnemyPosition();
    EXPECT_LE(std::hypot(objective.m_group->m_commandParam.dest.pos.x - enemy.pos.x,
                         objective.m_group->m_commandParam.dest.pos.y - enemy.pos.y),
              1000.0f);
    EXPECT_FALSE(objective.m_bHurry);

    // With the enemy group gone the objective has no target left, and GetState turns from 0 to
    // failed without another Run.
    Manager().m_enemyGroups.clear();
    EXPECT_EQ(objective.GetState(), CAI_Objective::kStateFailed);
}

// The limit must be passed, not just met: a fight begun at step 100 is 100 steps old at step 200
// and goes on, but 111 steps old at step 211 and is started afresh.
TEST_F(AttackTroopsObjectiveTest, TenSecondsWithoutAFightPassThroughIdleAndStartAgain)
{
    // Declared before the objective so that it outlives the combat, which keeps its address in
    // m_detectedEnemy.
    SAI_Resource seen;
    CAI_Objective_AttackTroops objective;
    objective.m_combat = std::make_unique<CAI_Combat>();
    objective.m_combat->Init();
    objective.m_combat->m_detectedEnemy = {&seen};
    objective.m_SCT_state.ForceState(CAI_Objective_AttackTroops::ST_ATACANDO);
    SetLogicStepCounter(100);
    objective.m_combat->StartFight();

    SetLogicStepCounter(200); // exactly ten seconds: the fight goes on
    objective.StateAttack(false);
    EXPECT_EQ(objective.m_SCT_state.GetCurrentState(), CAI_Objective_AttackTroops::ST_ATACANDO);
    EXPECT_EQ(objective.m_combat->TicksSinceLastFight(), 100u);

    SetLogicStepCounter(211);
    objective.StateAttack(false);
    EXPECT_EQ(objective.m_SCT_state.GetCurrentState(), CAI_Objective_AttackTroops::ST_IDLE);
    // Idle is the state machine's state; the combat itself is fighting again, and zero elapsed
    // steps show that its start was stamped at step 211.
    EXPECT_EQ(objective.m_combat->m_state, CAI_Combat::kFighting);
    EXPECT_EQ(objective.m_combat->TicksSinceLastFight(), 0u);

    objective.m_combat->m_detectedEnemy.clear(); // nothing left: idle and halted
    // The restart left the machine in idle, so the attack state is forced again. The machine ends
    // in idle as before; the combat's own state tells a halt from a restart.
    objective.m_SCT_state.ForceState(CAI_Objective_AttackTroops::ST_ATACANDO);
    objective.StateAttack(false);
    EXPECT_EQ(objective.m_SCT_state.GetCurrentState(), CAI_Objective_AttackTroops::ST_IDLE);
    EXPECT_EQ(objective.m_combat->m_state, CAI_Combat::kIdle);
}
} // namespace attack_troops_objective_test
