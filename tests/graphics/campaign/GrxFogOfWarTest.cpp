// The fog of war: its definition file and plane, the clearing rule painted into its texture, repaints only
// after a viewer's concealment changed, and the fog files it cannot use.
#include "graphics/campaign/GrxFogOfWar.h"

#include "CampaignMapFixture.h"
#include "graphics/campaign/GrxProvinceShape.h"
#include "render/TextureCache.h"
#include "render/device/GrxResources.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// 16 by 16 units under a 16 by 16 fog texture, so that texel (row, column) stands at x = column and
// z = 15 - row. ALFA's reference cell is at (2, 14), BETA's at (14, 2).
constexpr const char* kFogMap = "CELL 4\n"
                                "LEGEND\n"
                                "a ALFA\n"
                                "b BETA\n"
                                "MAP\n"
                                "Aaaa\n"
                                "aaab\n"
                                "bbbb\n"
                                "bbbB\n";
constexpr const char* kFogRule = "D1 2.0\n.D2 6.0\n.SAT 2.0\n";

class FogOfWarTest : public CampaignMapTest
{
protected:
    void SetUp() override
    {
        CampaignMapTest::SetUp();
        ASSERT_TRUE(WriteMap(kFogMap, {Province("ALFA", "alfa"), Province("BETA", "beta")}));
        m_pFog = dynamic_cast<CGrxFogOfWar*>(m_scene.CreateObject(kGrxFogOfWar));
        ASSERT_NE(m_pFog, nullptr);
        for (const char* pszName : {"alfa", "beta"})
        {
            auto* pShape = dynamic_cast<CGrxProvinceShape*>(m_scene.CreateObject(kGrxProvinceShape));
            ASSERT_NE(pShape, nullptr);
            ASSERT_TRUE(pShape->Load(pszName, kShapes, kSecond));
            m_vShapes.push_back(pShape);
        }
        LookDownAt(8.0f, 8.0f, 40.0f);
    }

    /// The fog file over the map's fog model with these further lines.
    void WriteFogFile(const std::string& extra)
    {
        WriteText(kFogDefinitionFile, std::string(".MODEL \"") + kMapFogModel + "\"\n." + extra);
    }

    void LoadWithViewers()
    {
        ASSERT_TRUE(m_pFog->LoadDefinition(StrHandle(kFogDefinitionFile)));
        for (CGrxProvinceShape* pShape : m_vShapes)
            m_pFog->AddViewer(pShape);
    }

    /// The alpha of the texel at (row, column) of the fog texture.
    uint32_t Alpha(uint32_t uRow, uint32_t uColumn) const
    {
        CGrxBaseTexture* pTexture = GetTextureCache().GetTexture(m_pFog->GetFogTexture());
        D3DLOCKED_RECT locked{};
        if (pTexture == nullptr || !pTexture->LockRect(0, nullptr, &locked, 0))
            return 0xFFFFFFFFu;
        uint32_t uTexel = 0;
        std::memcpy(&uTexel, static_cast<const uint8_t*>(locked.pBits) + uRow * locked.Pitch + uColumn * 4,
                    4);
        pTexture->UnlockRect(0);
        return uTexel >> 24;
    }

    CGrxFogOfWar* m_pFog = nullptr;
    std::vector<CGrxProvinceShape*> m_vShapes;
};

TEST_F(FogOfWarTest, IsAnAnimatedModelWithThePlaneItsModelHolds)
{
    EXPECT_EQ(m_pFog->GetType(), kGrxAnimatedModel);
    WriteFogFile(kFogRule);
    LoadWithViewers();
    EXPECT_TRUE(m_pFog->IsLoaded());
    EXPECT_EQ(m_pFog->GetTextureWidth(), 16u);
    EXPECT_EQ(m_pFog->GetTextureHeight(), 16u);
    EXPECT_FLOAT_EQ(m_pFog->GetRule().fMinX, 0.0f);
    EXPECT_FLOAT_EQ(m_pFog->GetRule().fWidth, 16.0f);
    EXPECT_FLOAT_EQ(m_pFog->GetRule().fMinZ, 0.0f);
    EXPECT_FLOAT_EQ(m_pFog->GetRule().fDepth, 16.0f);
    EXPECT_EQ(m_pFog->GetViewers().size(), 2u);
    EXPECT_FALSE(m_pFog->IsPainted());
    EXPECT_EQ(Frame(), 1u);
    EXPECT_TRUE(m_pFog->IsPainted());
}

TEST_F(FogOfWarTest, PaintsTheClearingRuleWithRowZeroAtTheMaximumZ)
{
    WriteFogFile(kFogRule);
    LoadWithViewers();
    m_vShapes[1]->SetHidden(true);
    Frame();
    // ALFA's point at (2, 14): one unit away clears 1 of SAT 2, four units away half of one.
    EXPECT_EQ(Alpha(1, 3), 127u);
    EXPECT_EQ(Alpha(1, 2), 127u);
    EXPECT_EQ(Alpha(5, 2), 191u);
    EXPECT_EQ(Alpha(13, 14), 255u); // BETA hidden
    EXPECT_EQ(Alpha(15, 15), 255u);
    m_vShapes[1]->SetHidden(false);
    Frame();
    EXPECT_EQ(Alpha(13, 14), 127u);
    EXPECT_EQ(Alpha(1, 3), 127u);
}

TEST_F(FogOfWarTest, RepaintsOnlyAfterAConcealmentChangedAndHidesAllUnderEveryViewerHidden)
{
    WriteFogFile(kFogRule);
    LoadWithViewers();
    Frame();
    Frame();
    EXPECT_EQ(m_pFog->GetPaintCount(), 1u);
    m_vShapes[0]->SetHidden(false);
    Frame();
    EXPECT_EQ(m_pFog->GetPaintCount(), 1u);
    for (CGrxProvinceShape* pShape : m_vShapes)
        pShape->SetHidden(true);
    Frame();
    EXPECT_EQ(m_pFog->GetPaintCount(), 2u);
    for (uint32_t row = 0; row < 16; ++row)
        for (uint32_t column = 0; column < 16; ++column)
            ASSERT_EQ(Alpha(row, column), 255u) << row << "," << column;
}

TEST_F(FogOfWarTest, ReleasedFirstItLeavesItsViewersWithoutAListener)
{
    WriteFogFile(kFogRule);
    LoadWithViewers();
    Frame();
    m_scene.ReleaseObject(m_pFog);
    m_pFog = nullptr;
    m_vShapes[0]->SetHidden(true); // must not reach the released fog
    EXPECT_TRUE(m_vShapes[0]->IsViewerHidden());
}

TEST_F(FogOfWarTest, SecondDistanceNotAboveTheFirstLeavesOnlyTheFullClearing)
{
    WriteFogFile("D1 3.0\n.D2 1.0\n.SAT 2.0\n");
    LoadWithViewers();
    m_vShapes[1]->SetHidden(true);
    Frame();
    EXPECT_EQ(Alpha(1, 4), 127u); // 2 units away: within D1
    EXPECT_EQ(Alpha(1, 6), 255u); // 4 units away: beyond D1, nothing
}

struct SBadFogCase
{
    const char* name;
    const char* pszFile; ///< null: no file at all
    float fD1;
    float fD2;
    float fSat;
};

std::ostream& operator<<(std::ostream& out, const SBadFogCase& c)
{
    return out << c.name;
}

class FogOfWarBadFileTest : public FogOfWarTest, public ::testing::WithParamInterface<SBadFogCase>
{
};

TEST_P(FogOfWarBadFileTest, LeavesTheFogUnloadedAndDrawsNothing)
{
    const SBadFogCase& c = GetParam();
    if (c.pszFile != nullptr)
        WriteText(kFogDefinitionFile, c.pszFile);
    else
        Remove(kFogDefinitionFile);
    EXPECT_FALSE(m_pFog->LoadDefinition(StrHandle(kFogDefinitionFile)));
    for (CGrxProvinceShape* pShape : m_vShapes)
        m_pFog->AddViewer(pShape);
    EXPECT_FALSE(m_pFog->IsLoaded());
    EXPECT_FLOAT_EQ(m_pFog->GetRule().fD1, c.fD1);
    EXPECT_FLOAT_EQ(m_pFog->GetRule().fD2, c.fD2);
    EXPECT_FLOAT_EQ(m_pFog->GetRule().fSat, c.fSat);
    EXPECT_FLOAT_EQ(m_pFog->GetRule().fWidth, 10000.0f);
    // Only the two shapes draw.
    for (CGrxProvinceShape* pShape : m_vShapes)
        pShape->SetAlpha(1.0f);
    EXPECT_EQ(Frame(), 2u);
    EXPECT_EQ(m_pFog->GetPaintCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FogOfWarBadFileTest,
    ::testing::Values(SBadFogCase{"NoFile", nullptr, 2.0f, 6.0f, 2.0f},
                      SBadFogCase{"NoModel", ".D1 5.0\n.SAT 3.0\n", 5.0f, 6.0f, 3.0f},
                      SBadFogCase{"ModelMissing", ".MODEL \"Mapa/NoExiste.v3d\"\n", 2.0f, 6.0f, 2.0f},
                      // The shapes model's meshes are static and have one texture stage: no fog plane.
                      SBadFogCase{"ModelWithoutPlane", ".MODEL \"Mapa/Formas.v3d\"\n.D2 8.0\n", 2.0f, 8.0f,
                                  2.0f}),
    CaseName<SBadFogCase>);
} // namespace
} // namespace game
