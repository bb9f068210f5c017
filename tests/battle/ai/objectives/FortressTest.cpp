// The fortress assault over battalions: which escorts flank, the bombardment orders of the guns, and the
// march back to the assault point when the guns are lost.
#include "battle/ai/objectives/AIObjectiveFortress.h"

#include "../AIPlayerFixture.h"
#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/subgroups/AISubGroupAttackTroops.h"
#include "battle/map/Construccion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fortress_test
{
using namespace game;

constexpr uint32_t kMayFire = 0x40;

class FortressTest : public AIPlayerFixture
{
protected:
    void TearDown() override
    {
        ResetAttackTroops2Shared();
        AIPlayerFixture::TearDown();
    }

    /// Own battalions in a row: 'g' a gun, 'f' foot that fires, 'i' foot escort, 'c' horse escort.
    std::vector<SAI_Resource*> Troops(const std::string& kinds, bool record = false)
    {
        std::vector<uint32_t> ids;
        float x = 2000.0f;
        for (const char kind : kinds)
        {
            const uint32_t clase = kind == 'g' ? 2 : kind == 'c' ? 1 : 0;
            const uint32_t id = Batallon(clase, 0, x, 2000.0f, record);
            if (kind == 'f')
                Datos(id).m_uFlagsAccionesDisponibles |= kMayFire;
            ids.push_back(id);
            x += 700.0f;
        }
        EXPECT_TRUE(Manager().Init());
        std::vector<SAI_Resource*> out;
        for (const uint32_t id : ids)
            out.push_back(Manager().FindOwnResource(id));
        return out;
    }
};

TEST_F(FortressTest, HorseAndTheFirstFootEscortsFormTheFlank)
{
    // Five escorts of which one horse: k = 3 - 1 = 2, the horse and the first two foot; the other escorts
    // come back behind the troops that may not escort, in reverse order.
    const std::vector<SAI_Resource*> t = Troops("fiiciig");
    std::vector<SAI_Resource*> main = t;
    std::vector<SAI_Resource*> flank;
    CAI_Objective_SanPetersburgo::SplitEscorts(main, flank);
    EXPECT_EQ(flank, (std::vector<SAI_Resource*>{t[1], t[2], t[3]}));
    EXPECT_EQ(main, (std::vector<SAI_Resource*>{t[0], t[6], t[5], t[4]}));
}

TEST_F(FortressTest, TwoEscortsMakeNoFlankAndTooManyHorseTakeEveryEscort)
{
    const std::vector<SAI_Resource*> t = Troops("gfiigccci");
    // Two escorts only.
    std::vector<SAI_Resource*> main{t[0], t[1], t[2], t[3]};
    std::vector<SAI_Resource*> flank;
    CAI_Objective_SanPetersburgo::SplitEscorts(main, flank);
    EXPECT_TRUE(flank.empty());
    EXPECT_EQ(main, (std::vector<SAI_Resource*>{t[0], t[1], t[3], t[2]}));
    // Four escorts of which three horse: k = 2 - 3 never reaches 0.
    main = {t[4], t[5], t[6], t[7], t[8]};
    flank.clear();
    CAI_Objective_SanPetersburgo::SplitEscorts(main, flank);
    EXPECT_EQ(flank, (std::vector<SAI_Resource*>{t[5], t[6], t[7], t[8]}));
    EXPECT_EQ(main, (std::vector<SAI_Resource*>{t[4]}));
}

TEST_F(FortressTest, GunsInReachFireAndGunsOutOfReachCloseIn)
{
    const uint32_t near = Batallon(2, 0, 2000.0f, 2000.0f, true);
    const uint32_t far = Batallon(2, 0, 9000.0f, 2000.0f, true);
    ASSERT_TRUE(Manager().Init());
    TModulo module;
    module.m_CenterX = 4500.0f; // 2500 from the first gun, 4500 from the second; their reach is 3000
    module.m_CenterZ = 2000.0f;
    CAI_Objective_SanPetersburgo objective;
    objective.m_pTargetModule = &module;
    auto& battery = *objective.m_subGroups.emplace_back(std::make_unique<CAI_SubGroup_AttackTroops>());
    battery.Init({Manager().FindOwnResource(near), Manager().FindOwnResource(far)},
                 CAI_Objective_SanPetersburgo::kArtilleryGroupId);
    objective.Bombard();
    EXPECT_EQ(NumbersTo(near), std::vector<uint32_t>{29}); // in reach and not firing: open fire
    const std::vector<sMsg> closing = To(far);
    ASSERT_EQ(closing.size(), 1u);
    EXPECT_EQ(closing[0].m_uMsg, 12u); // to its reach on the line from the target towards it
    EXPECT_FLOAT_EQ(MsgParamToFloat(closing[0].m_P1), 7500.0f);
    EXPECT_FLOAT_EQ(MsgParamToFloat(closing[0].m_P2), 2000.0f);

    // Nothing while the battery fights.
    battery.m_pCombat->StartFight();
    objective.Bombard();
    EXPECT_EQ(NumbersTo(near).size(), 1u);
    EXPECT_EQ(NumbersTo(far).size(), 1u);
}

TEST_F(FortressTest, LosingTheGunsSendsBothSubGroupsToTheAssaultPoint)
{
    const std::vector<SAI_Resource*> troops = Troops("gfiii");
    CAI_Interes interest;
    interest.Init(1, TI_SAN_PETERSBURGO);
    interest.m_data.m_idElement = 5;
    interest.m_interestingResources.list = troops;
    CAI_Objective_SanPetersburgo objective;
    ASSERT_TRUE(objective.Init(0, &interest));
    EXPECT_EQ(objective.m_iEnemy, 5);
    ASSERT_EQ(objective.m_subGroups.size(), 2u);
    EXPECT_TRUE(objective.m_bHasArtillery);
    EXPECT_EQ(objective.GetState(), 0);

    objective.Run(); // line-up
    objective.Run(); // march: the guns to the artillery point, the flank to the assault point
    EXPECT_EQ(objective.m_phase, CAI_Objective_SanPetersburgo::kMarch);
    EXPECT_EQ(objective.m_subGroups[0]->m_interestingPoint.m_type, SInterestingPoint::IPT_FRONTAL_FLANK);
    EXPECT_FLOAT_EQ(objective.m_subGroups[0]->m_interestingPoint.m_Point.x, 17500.0f);
    EXPECT_EQ(objective.m_subGroups[1]->m_interestingPoint.m_type, SInterestingPoint::IPT_RIGHT_FLANK);
    EXPECT_FLOAT_EQ(objective.m_subGroups[1]->m_interestingPoint.m_Point.y, 65000.0f);

    objective.m_subGroups[0]->m_bObjectiveReached = true;
    objective.Run();
    EXPECT_EQ(objective.m_phase, CAI_Objective_SanPetersburgo::kBombard);
    objective.Run(); // the guns form their own sub-group
    ASSERT_EQ(objective.m_subGroups.size(), 3u);
    EXPECT_TRUE(objective.m_bArtillerySplit);
    EXPECT_EQ(objective.m_subGroups[2]->m_uId, CAI_Objective_SanPetersburgo::kArtilleryGroupId);
    EXPECT_FALSE(objective.m_subGroups[0]->HasResource(troops[0]));

    objective.m_subGroups[2]->RemoveResource(troops[0]); // the battery is lost
    objective.Run();
    EXPECT_EQ(objective.m_phase, CAI_Objective_SanPetersburgo::kMarch);
    EXPECT_FALSE(objective.m_bHasArtillery);
    objective.Run();
    ASSERT_EQ(objective.m_subGroups.size(), 2u);
    for (const auto& subGroup : objective.m_subGroups)
    {
        EXPECT_EQ(subGroup->m_interestingPoint.m_type, SInterestingPoint::IPT_RIGHT_FLANK);
        EXPECT_FLOAT_EQ(subGroup->m_interestingPoint.m_Point.x, 35000.0f);
        EXPECT_FLOAT_EQ(subGroup->m_interestingPoint.m_fFinalAng, 15469.8603515625f);
    }
}
} // namespace fortress_test
