// View cones: band lengths and their total, which bands are laid where, the active list, texture references,
// and the pass drawing on the world's terrain without touching its decal table.
#include "graphics/scene/ViewCone.h"

#include "render/frame/GrxWorld.h"
#include "support/CaseNames.h"
#include "terrain/TerrainFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
using platform::d3d9::ENullCall;

struct SConeBandCase
{
    const char* name;
    float lengths[3];
    std::vector<SViewConeBand> drawn;
};

std::ostream& operator<<(std::ostream& out, const SConeBandCase& c)
{
    return out << c.name;
}

class ViewConeBandsTest : public ::testing::TestWithParam<SConeBandCase>
{
};

TEST_P(ViewConeBandsTest, LaysTheLongerBandsOneBehindTheOther)
{
    CViewCone cone;
    for (int n = 0; n < 3; ++n)
        cone.SetDistance(n, GetParam().lengths[n]);
    SViewConeBand bands[3];
    const int count = GetDrawnBands(cone, bands);
    // Stops here on a wrong count, since the loop below indexes drawn with k and a longer result
    // would read past its end.
    ASSERT_EQ(static_cast<size_t>(count), GetParam().drawn.size());
    for (int k = 0; k < count; ++k)
    {
        const SViewConeBand& want = GetParam().drawn[static_cast<size_t>(k)];
        EXPECT_EQ(bands[k].band, want.band);
        EXPECT_FLOAT_EQ(bands[k].start, want.start);
        EXPECT_FLOAT_EQ(bands[k].length, want.length);
        EXPECT_FLOAT_EQ(bands[k].v, want.v);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewConeBandsTest,
    ::testing::Values(
        SConeBandCase{"NoLengths", {0, 0, 0}, {}},
        SConeBandCase{"ShortMiddle", {100, 0.3f, 50}, {{0, 0, 100, 0.6633333f}, {2, 100.3f, 50, 0.01f}}},
        SConeBandCase{
            "HalfUnitIsSkipped", {0.5f, 10, 20}, {{1, 0.5f, 10, 0.3366667f}, {2, 10.5f, 20, 0.01f}}},
        SConeBandCase{"NegativeCountsAsNothing", {-40, 30, 0}, {{1, 0, 30, 0.3366667f}}},
        SConeBandCase{
            "AllThree", {1, 2, 3}, {{0, 0, 1, 0.6633333f}, {1, 1, 2, 0.3366667f}, {2, 3, 3, 0.01f}}}),
    CaseName<SConeBandCase>);

TEST(ViewConeTest, NegativeLengthsCountAsNothingAndTheTotalFollows)
{
    CViewCone cone;
    cone.SetDistance(0, 100.0f);
    cone.SetDistance(1, 40.0f);
    cone.SetDistance(2, 10.0f);
    EXPECT_FLOAT_EQ(cone.GetTotalDistance(), 150.0f);
    // The new value replaces the 40 and is stored as 0, so the total falls to 100 + 0 + 10 = 110
    // rather than 105.
    cone.SetDistance(1, -5.0f);
    EXPECT_FLOAT_EQ(cone.GetDistance(1), 0.0f);
    EXPECT_FLOAT_EQ(cone.GetTotalDistance(), 110.0f);
    cone.SetDistance(3, 500.0f);
    cone.SetDistance(-1, 500.0f);
    EXPECT_FLOAT_EQ(cone.GetTotalDistance(), 110.0f) << "no band outside 0 to 2";
}

TEST(ViewConeTest, ActiveConesAreListedInOrderAndLeaveWhenDeactivatedMovedOrDestroyed)
{
    // The list is shared by all cones, so the checks on its exact content need it to be empty when
    // the test starts.
    CViewCone first;
    first.SetActive(false);
    EXPECT_TRUE(GetActiveViewCones().empty()) << "deactivating an inactive cone changes nothing";
    first.SetActive(true);
    first.SetActive(true);
    {
        // The inner scope ends this cone's life while it is still active, so its destructor has to
        // take its pointer off the list.
        CViewCone second;
        second.SetActive(true);
        EXPECT_EQ(GetActiveViewCones(), (std::list<CViewCone*>{&first, &second}));
    }
    EXPECT_EQ(GetActiveViewCones(), (std::list<CViewCone*>{&first}));
    // The list holds addresses, so a move has to put the new object's address in place of the old
    // one. first is read afterwards on purpose, to see that it has become inactive.
    CViewCone moved(std::move(first));
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(moved.IsActive());
    EXPECT_EQ(GetActiveViewCones(), (std::list<CViewCone*>{&moved}));
    moved.SetActive(false);
    EXPECT_TRUE(GetActiveViewCones().empty());
}

class ViewConeDrawTest : public TerrainTest
{
protected:
    void SetUp() override
    {
        TerrainTest::SetUp();
        // A world that already exists is used as it is, and m_bOwnWorld records whether TearDown
        // may destroy it.
        if (GetGrxWorld() == nullptr)
        {
            ASSERT_TRUE(CreateGrxWorld());
            m_bOwnWorld = true;
        }
    }
    void TearDown() override
    {
        // Takes the test's terrain out before the base teardown, so a world that outlives the test
        // doesn't go on pointing at it.
        if (CGrxWorld* pWorld = GetGrxWorld())
            pWorld->SetTerrain(nullptr);
        if (m_bOwnWorld)
            DestroyGrxWorld();
        TerrainTest::TearDown();
    }

    /// A 16 x 16 sloped terrain of 10-unit cells in the world.
    void UseTerrain()
    {
        ASSERT_TRUE(MakeTerrain(16, 16, 10.0f, SlopedHeights(16, 16), 4));
        GetGrxWorld()->SetTerrain(m_pTerrain);
    }

    static uint32_t Draws()
    {
        // The counters add up over calls, so they are cleared to make the result the draws of this
        // one pass.
        platform::d3d9::NullControl().ClearCounts();
        DrawViewCones();
        return Calls(ENullCall::DrawIndexedPrimitive);
    }

    bool m_bOwnWorld = false;
};

TEST_F(ViewConeDrawTest, DrawsNothingWithoutTerrainOrActiveCone)
{
    CViewCone cone;
    cone.m_Pos = {40.0f, 0.0f, 40.0f};
    cone.m_Width = 30.0f;
    cone.SetDistance(0, 40.0f);
    cone.SetActive(true);
    EXPECT_EQ(Draws(), 0u) << "no terrain";
    UseTerrain();
    cone.SetActive(false);
    EXPECT_EQ(Draws(), 0u) << "no active cone";
    cone.SetActive(true);
    EXPECT_EQ(Draws(), 1u);
}

TEST_F(ViewConeDrawTest, BatchesByTextureAndLeavesTheDecalTableAsItWas)
{
    UseTerrain();
    const uint32_t uTexture = GetTextureCache().Create(4, 4, 1, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    ASSERT_NE(uTexture, 0u);
    CViewCone cones[3];
    for (int i = 0; i < 3; ++i)
    {
        cones[i].m_Pos = {30.0f + 30.0f * static_cast<float>(i), 0.0f, 20.0f};
        cones[i].m_Angle = 0.3f;
        cones[i].m_Width = 20.0f;
        cones[i].SetDistance(0, 30.0f);
        cones[i].SetDistance(1, 20.0f);
        cones[i].SetDistance(2, 20.0f);
        cones[i].SetActive(true);
    }
    cones[0].SetTexture(uTexture);
    cones[1].SetTexture(uTexture);
    // Gives up the test's own reference. The texture can then stay alive only through those taken
    // by SetTexture on cones 0 and 1.
    GetTextureCache().Release(uTexture);
    EXPECT_NE(GetTextureCache().GetTexture(uTexture), nullptr) << "the cones hold the texture";
    // Nine bands make two draws, since bands sharing a texture go into one batch. The pass is
    // repeated so that decals left behind by a frame would show in the count at the end.
    for (int frame = 0; frame < 50; ++frame)
        EXPECT_EQ(Draws(), 2u) << "two cones of one texture, then one without";
    EXPECT_EQ(m_pTerrain->GetDecalCount(), 0u);
}
} // namespace
} // namespace game
