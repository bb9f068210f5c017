// Terrain decals: identifiers, fades step by step, ageing, the per-type limit and clearing.
#include "battle/mode/scenario/DecalsTerreno.h"

#include "graphics/environment/GroundSource.h"
#include "render/terrain/GrxTerrain.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <vector>

namespace game
{
namespace
{
// Lays decals through the service on a real terrain owned by a small ground source, which can also
// pretend to have none. Each Update counts as 100 ms, so fades and lifetimes are checked by
// counting steps. The tests compare the service's own records, its counts per type and the
// terrain's decal count, which have to agree once decals are removed or cleared.
class CTerrainOnly final : public IGroundSource
{
public:
    CTerrainOnly() : m_pTerrain(CGrxTerrain::Create()) {}
    ~CTerrainOnly() { m_pTerrain->Release(); }
    CGrxTerrain* GetTerrain() const override { return m_bShown ? m_pTerrain : nullptr; }
    float GetGroundHeightAt(float, float) const override { return 0.0f; }

    CGrxTerrain* m_pTerrain;
    bool m_bShown = true;
};

class DecalsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_decals.Init()); }

    // Adds a decal of 100 by 100 units and returns its identifier, or 0 on failure. By default it
    // is opaque, does not fade in and has a limit too high to be reached.
    uint32_t Add(uint32_t type = 0, float life = 0.0f, uint32_t max = 0xFFFFFFFFu, float fadeIn = 0.0f,
                 uint32_t colour = 0xFF336699u)
    {
        svcDecalsTerreno::SDecalData desc;
        desc.m_type = type;
        desc.m_data.m_fLife = life;
        desc.m_data.m_uMaxDecals = max;
        // An expired decal then vanishes in the step that ends its life, with no fade to wait for.
        desc.m_data.m_fDieFadeOutTime = 0.0f;
        desc.m_size[0] = desc.m_size[1] = 100.0f;
        desc.m_color = colour;
        return m_decals.AddDecal(desc, fadeIn);
    }
    // Reads the alpha from the top byte of the mesh's colour. 999 stands for a decal that no
    // longer exists, as a real alpha ends at 255.
    uint32_t Alpha(uint32_t id) const
    {
        const auto* pDecal = m_decals.FindDecal(id);
        return pDecal != nullptr ? pDecal->m_dwID->uColour >> 24 : 999u;
    }

    CTerrainOnly m_ground;
    svcDecalsTerreno m_decals{&m_ground, nullptr, 10};
};

TEST_F(DecalsTest, IdentifiersStartAtOneAndFailuresGiveZero)
{
    EXPECT_EQ(Add(), 1u) << "0 is the failure value";
    EXPECT_EQ(Add(), 2u);
    EXPECT_EQ(Add(3), 0u) << "no type 3";
    m_ground.m_bShown = false;
    EXPECT_EQ(Add(), 0u) << "no terrain to lay it on";
    // The two failed additions have left neither a record nor a mesh behind.
    EXPECT_EQ(m_decals.GetDecalCount(0), 2u);
    EXPECT_EQ(m_ground.m_pTerrain->GetDecalCount(), 2u);
}

struct SFadeCase
{
    const char* name;
    float seconds;
    std::vector<uint32_t> alphas; ///< after each step
};

class DecalFadeTest : public DecalsTest, public ::testing::WithParamInterface<SFadeCase>
{
};

// The first step draws the fade at time 0 and each later one 100 ms further on. Over 200 ms the
// second step gives 255 * 100 / 200 = 127, over 150 ms it gives 170, and the next reaches 255.
// Half a millisecond leaves no whole millisecond to wait, so that fade ends on its first step.
TEST_P(DecalFadeTest, AFadeInRunsUntilItsWholeTimeHasPassedAndEndsOnItsTarget)
{
    const uint32_t id = Add(0, 0.0f, 0xFFFFFFFFu, 0.0f, 0x00FFFFFFu);
    m_decals.FadeIn(id, GetParam().seconds);
    for (uint32_t alpha : GetParam().alphas)
    {
        m_decals.Update();
        EXPECT_EQ(Alpha(id), alpha);
    }
    EXPECT_EQ(m_decals.FindDecal(id)->m_nFade, 0);
    EXPECT_EQ(m_decals.FindDecal(id)->m_color >> 24, 255u) << "the description follows the mesh";
}

INSTANTIATE_TEST_SUITE_P(Fades, DecalFadeTest,
                         ::testing::Values(SFadeCase{"TwoTenths", 0.2f, {0, 127, 255, 255}},
                                           SFadeCase{"FifteenHundredths", 0.15f, {0, 170, 255}},
                                           SFadeCase{"UnderAMillisecond", 0.0005f, {255}}),
                         CaseName<SFadeCase>);

// Ten steps make 1.0 s, still short of 1.05; the eleventh makes 1.1 s and removes the decal from
// the service and the terrain.
TEST_F(DecalsTest, ALifeOfOnePointZeroFiveSecondsExpiresOnTheEleventhStep)
{
    const uint32_t id = Add(1, 1.05f, 1000);
    for (int step = 1; step <= 10; ++step)
        m_decals.Update();
    EXPECT_NE(m_decals.FindDecal(id), nullptr);
    m_decals.Update();
    EXPECT_EQ(m_decals.FindDecal(id), nullptr);
    EXPECT_EQ(m_decals.GetDecalCount(1), 0u);
    EXPECT_EQ(m_ground.m_pTerrain->GetDecalCount(), 0u);
}

// Type 0 holds 100 decals. The next update marks the oldest for a 5000 ms fade and at once stops
// counting it, though its record lives on until the fade is over.
TEST_F(DecalsTest, TheHundredAndFirstDecalOfTypeZeroFadesTheOldestOut)
{
    std::vector<uint32_t> ids;
    for (int i = 0; i < 101; ++i)
    {
        svcDecalsTerreno::SDecalData desc;
        desc.m_size[0] = desc.m_size[1] = 10.0f;
        ids.push_back(m_decals.AddDecal(desc, 0.0f));
    }
    m_decals.Update();
    EXPECT_EQ(m_decals.GetDecalCount(0), 100u) << "the dying one is not counted";
    EXPECT_EQ(m_decals.FindDecal(ids[0])->m_bDestroyAfterFadeOut, 1u);
    EXPECT_EQ(m_decals.FindDecal(ids[0])->m_dwFadeTotal, 5000u);
    EXPECT_EQ(m_decals.FindDecal(ids[1])->m_bDestroyAfterFadeOut, 0u);
    // 5 s are 50 steps after the one that started the fade, and the decal goes with the step after
    // those.
    for (int step = 0; step < 50; ++step)
        m_decals.Update();
    EXPECT_NE(m_decals.FindDecal(ids[0]), nullptr) << "fading over 5 s";
    EXPECT_LT(Alpha(ids[0]), 255u);
    m_decals.Update();
    EXPECT_EQ(m_decals.FindDecal(ids[0]), nullptr);
    EXPECT_EQ(m_decals.GetLiveDecals(), 100u);
    EXPECT_EQ(m_decals.GetDecalCount(0), 100u) << "only one decal leaves per step and type";
}

TEST_F(DecalsTest, RemovalsAtOnceOrFadedAndFadesOfUnknownDecals)
{
    const uint32_t a = Add(), b = Add(2);
    m_decals.RemoveDecal(a, 0.0f);
    EXPECT_EQ(m_decals.FindDecal(a), nullptr);
    // Neither a decal already removed nor an identifier never given out may disturb the others.
    m_decals.RemoveDecal(a, 1.0f);
    m_decals.FadeIn(77, 1.0f);
    m_decals.RemoveDecal(b, 0.1f);
    // The count falls when the removal begins, not when the fade ends.
    EXPECT_EQ(m_decals.GetDecalCount(2), 0u);
    m_decals.RemoveDecal(b, 0.1f);
    EXPECT_EQ(m_decals.GetDecalCount(2), 0u) << "a second removal does not count it out again";
    m_decals.Update();
    m_decals.Update();
    EXPECT_EQ(m_decals.FindDecal(b), nullptr);
    EXPECT_EQ(m_ground.m_pTerrain->GetDecalCount(), 0u);
}

// Without a terrain the update can't advance a fade, so the decal keeps its direction, -1 for
// fading out.
TEST_F(DecalsTest, ClearRemovesEveryDecalAndADecalWhoseTerrainWentLeavesTheFades)
{
    const uint32_t a = Add();
    Add(1);
    m_decals.FadeOut(a, 1.0f, false);
    m_ground.m_bShown = false;
    m_decals.Update();
    EXPECT_EQ(m_decals.FindDecal(a)->m_nFade, -1) << "left as it was";
    // The terrain is back before Clear, so that the meshes can be taken off it as well as the
    // records dropped.
    m_ground.m_bShown = true;
    m_decals.Clear();
    EXPECT_EQ(m_decals.GetLiveDecals(), 0u);
    EXPECT_EQ(m_ground.m_pTerrain->GetDecalCount(), 0u);
    EXPECT_EQ(m_decals.GetDecalCount(0) + m_decals.GetDecalCount(1), 0u);
}
} // namespace
} // namespace game
