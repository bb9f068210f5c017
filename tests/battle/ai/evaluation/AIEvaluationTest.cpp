// The battle AI's evaluation factors over resources of a current AI context.
#include "battle/ai/evaluation/AIEvaluation.h"

#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/troops/battalion/TropaBase.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class AIEvaluationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The divisor outlives a single evaluation, so a value fixed by an earlier test would
        // change the results here.
        game::ResetTargetValueDivisor();
        m_Context.resourceManager = &m_Resources;
        game::SetCurrentAIContext(&m_Context);
    }
    void TearDown() override
    {
        // The current context points at a member of this fixture and must be dropped before the
        // fixture is destroyed.
        game::ClearCurrentAIContext();
        game::ResetTargetValueDivisor();
    }
    /// A resource of a battalion of that class at the point.
    game::SAI_Resource& Resource(bool bEnemy, uint32_t clase, float x, float z)
    {
        // Battalions and resources are held by pointer, so the references handed out stay valid
        // when these vectors grow. The local reference to the vector slot itself is good only
        // until the next call.
        auto& troops = m_Troops.emplace_back(std::make_unique<CTropaBase>(nullptr));
        troops->m_svcDatosTropa.m_ClaseTropa = clase;
        // The id is the count after adding, so ids run 1, 2, 3 across both sides and none is 0.
        troops->m_svcDatosTropa.m_uIDTropa = static_cast<uint32_t>(m_Troops.size());
        auto& list = bEnemy ? m_Resources.m_enemyResources : m_Resources.m_resources;
        auto& r = list.emplace_back(std::make_unique<game::SAI_Resource>());
        r->m_idTropa = troops->m_svcDatosTropa.m_uIDTropa;
        r->m_ptrTropa = troops.get();
        r->m_pos = {x, z};
        return *r;
    }

    // Declared first, so it is built before the battalions and resources and destroyed after them.
    SStringTableScope m_Strings;
    std::vector<std::unique_ptr<CTropaBase>> m_Troops;
    game::CAI_ResourceManager m_Resources;
    game::SAI_Context m_Context;
};
} // namespace

TEST_F(AIEvaluationTest, RangeFactorIsOneUpToAFifthOfTheRangeAndFallsToZeroAtOneAndAQuarter)
{
    game::SAI_Resource& self = Resource(false, 0, 0.0f, 0.0f);
    game::SAI_Resource& target = Resource(true, 0, 0.0f, 0.0f);
    // The range that counts is the target's own, not that of the evaluating battalion.
    target.m_ptrTropa->m_svcDatosTropa.m_fRngDet = 1000.0f;
    struct SCase
    {
        float d;
        float factor;
    };
    // Between 200 and 1250 the factor falls in a straight line: at 725 it is (1250 - 725) / 1050 =
    // 0.5. The cases at 200 and 1250 pin both ends.
    for (const SCase& c : {SCase{100.0f, 1.0f}, SCase{200.0f, 1.0f}, SCase{725.0f, 0.5f},
                           SCase{1250.0f, 0.0f}, SCase{1300.0f, 0.0f}})
    {
        target.m_pos = {0.0f, c.d};
        EXPECT_FLOAT_EQ(game::AIFactorRange(self, target), c.factor) << "at " << c.d;
    }
}

TEST_F(AIEvaluationTest, ArtilleryTargetsAlwaysGetFullDamageFactor)
{
    game::SAI_Resource& self = Resource(false, 0, 0.0f, 0.0f);
    game::SAI_Resource& guns = Resource(true, CTropaBase::kClaseArtilleria, 100.0f, 0.0f);
    EXPECT_FLOAT_EQ(game::AIFactorDamage(self, guns, 2), 1.0f);
    EXPECT_FLOAT_EQ(game::AIFactorDamage(self, guns, 0), 1.0f);
    // Same place and same empty battalion as the guns apart from the class, so the class alone
    // explains the full factor above.
    game::SAI_Resource& line = Resource(true, 0, 100.0f, 0.0f);
    EXPECT_FLOAT_EQ(game::AIFactorDamage(self, line, 2), 0.0f) << "no combat model, no soldiers: no damage";
}

TEST_F(AIEvaluationTest, TargetValueDivisorIsFixedAtTheFirstEvaluationWithEnemies)
{
    game::SAI_Resource& self = Resource(false, 0, 0.0f, 0.0f);
    self.m_fightPower.m_global = 2.0f;
    // Three entries with a global power of 2 make the value 6 that the ratios below divide. Using
    // self as the entry saves building enemies, which would add to the enemy list.
    self.m_enemiesInRange = {&self, &self, &self};
    EXPECT_FLOAT_EQ(game::AIFactorTargetValue(self), 0.0f) << "no enemy resource: no value, nothing fixed";
    for (int i = 0; i < 5; ++i)
        Resource(true, 0, 0.0f, 0.0f);
    // Five enemies at 1.5 each fix the divisor at 7.5, so the factor is 0.8.
    EXPECT_FLOAT_EQ(game::AIFactorTargetValue(self), 6.0f / 7.5f);
    // A divisor worked out again for one enemy would be 1.5 and give the capped 1, so an unchanged
    // 0.8 shows that the first one is kept.
    m_Resources.m_enemyResources.resize(1);
    EXPECT_FLOAT_EQ(game::AIFactorTargetValue(self), 6.0f / 7.5f) << "kept for the rest of the run";
    game::ResetTargetValueDivisor();
    // 6 / 1.5 = 4 before the cap.
    EXPECT_FLOAT_EQ(game::AIFactorTargetValue(self), 1.0f) << "1.5 per enemy, capped at 1";
    EXPECT_FLOAT_EQ(game::GetTargetValueDivisor(), 1.5f);
}

TEST_F(AIEvaluationTest, EngagementStrengthAndNearestRecord)
{
    game::SAI_Resource& self = Resource(false, 0, 0.0f, 0.0f);
    game::SAI_Resource& target = Resource(true, 0, 500.0f, 0.0f);
    game::svcDatosTropa& datos = target.m_ptrTropa->m_svcDatosTropa;
    struct SCase
    {
        uint32_t enemy;
        uint32_t edificio;
        float factor;
    };
    // In turn: no enemy and no building, fighting self, fighting another from a building, and
    // fighting another in the open. 0xFFFFFFFF stands for none in both fields.
    for (const SCase& c : {SCase{0xFFFFFFFFu, 0xFFFFFFFFu, 0.0f}, SCase{self.m_idTropa, 0xFFFFFFFFu, 0.4f},
                           SCase{77u, 3u, 0.25f}, SCase{77u, 0xFFFFFFFFu, 1.0f}})
    {
        datos.m_EnemigoID = c.enemy;
        datos.m_idEdificio = c.edificio;
        EXPECT_FLOAT_EQ(game::AIFactorEngagement(self, target), c.factor) << c.enemy << " " << c.edificio;
    }
    datos.m_VidaActual = 2000;
    EXPECT_FLOAT_EQ(game::AIFactorStrength(target), 0.5f);
    // More life than the full-strength mark must not lift the factor above 1.
    datos.m_VidaActual = 9000;
    EXPECT_FLOAT_EQ(game::AIFactorStrength(target), 1.0f);

    // Mirrors the target, so both lie 500 from the origin and list order has to decide. From -400
    // the distances are 900 and 100.
    game::SAI_Resource& tie = Resource(true, 0, -500.0f, 0.0f);
    EXPECT_EQ(game::FindNearestRecord({0.0f, 0.0f}, {&target, &tie}), &target) << "the first of equals";
    EXPECT_EQ(game::FindNearestRecord({-400.0f, 0.0f}, {&target, &tie}), &tie);
    EXPECT_EQ(game::FindNearestRecord({0.0f, 0.0f}, {}), nullptr);
}

TEST_F(AIEvaluationTest, SupportAndCrowdingReadTheResourcesActionsAndGlobalPower)
{
    game::SAI_Resource& self = Resource(false, 0, 0.0f, 0.0f);
    game::SAI_Resource& target = Resource(true, 0, 5000.0f, 0.0f);
    game::CAI_Combat combat;
    game::CAI_Combat* group = &combat;
    self.m_pCombat = group;
    game::SAI_Resource& shooter = Resource(false, 0, 500.0f, 0.0f);
    shooter.m_pCombat = group;
    // The shooter has living units, shares self's combat group and has the target as its enemy, so
    // its power counts as support.
    shooter.m_ptrTropa->m_svcDatosTropa.m_UnidadesVivas = 10;
    shooter.m_ptrTropa->m_svcDatosTropa.m_EnemigoID = target.m_idTropa;
    shooter.m_fightPower.m_melee = 1.0f;
    shooter.m_fightPower.m_distance = 2.0f;
    // The factor is a quarter of the power used: 1 gives 0.25 here, and the distance power of 2
    // gives 0.5 below.
    EXPECT_FLOAT_EQ(game::AIFactorSupport(self, target), 0.25f) << "no fire action: its melee power";
    shooter.m_actions = game::kAIFlagApoyoDistancia;
    EXPECT_FLOAT_EQ(game::AIFactorSupport(self, target), 0.5f) << "may fire: its distance power";

    // The shooter stands 500 from self, inside that radius, while the target is 5000 away.
    target.m_ptrTropa->m_svcDatosTropa.m_fRngDet = 1000.0f; // no distance power: radius 700
    self.m_fightPower.m_global = 3.0f;
    EXPECT_FLOAT_EQ(game::AIFactorCrowding(self, target), 0.3f) << "one own battalion within 700";
}
