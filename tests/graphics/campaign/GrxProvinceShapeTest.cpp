// Province shapes: the province's mesh found in both models (or not), its reference points, own materials,
// layer modes, colour and the fog listener told of concealment changes.
#include "graphics/campaign/GrxProvinceShape.h"

#include "CampaignMapFixture.h"
#include "render/scene/GrxGeometry.h"
#include "render/scene/GrxModel.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Two provinces of four cells of 10 units; ALFA's reference cell is at (15, 15), BETA's at (35, 5).
constexpr const char* kShapeMap = "CELL 10\n"
                                  "LEGEND\n"
                                  "a ALFA\n"
                                  "b BETA\n"
                                  "MAP\n"
                                  "aAbb\n"
                                  "aabB\n";
// This second map lists ALFA alone, so the model written with it under kOnlyAlfa gives a second
// model in which BETA has no mesh.
constexpr const char* kAlfaOnlyMap = "CELL 10\nLEGEND\na ALFA\nMAP\naA\n";
constexpr const char* kOnlyAlfa = "Mapa/Solo.v3d";

// Gives null for a null node, a node that is not geometry, a missing mesh or a missing material
// set. The geometry flag is tested before the static_cast, because the cast itself checks nothing
// and a marker node would otherwise be read as a mesh.
CGrxMaterial* FirstMaterial(CGrxNode* pNode)
{
    if (pNode == nullptr || !pNode->HasFlags(kGrxNodeGeometry))
        return nullptr;
    CGrxMesh* pMesh = static_cast<CGrxGeometry*>(pNode)->GetMesh();
    return pMesh != nullptr && pMesh->GetMaterialSet() != nullptr ? pMesh->GetMaterialSet()->GetMaterial(0)
                                                                  : nullptr;
}

// Counts notifications instead of acting on them, so a test can tell one call from two.
class CountingListener final : public IFogListener
{
public:
    void Invalidate() override { ++m_iCalls; }
    int m_iCalls = 0;
};

// Each test starts from a shape created by the scene but not yet loaded. Two sets of map files are
// on disk: the two-province map with its usual pair of models, and the ALFA map whose second model
// lacks BETA. The camera looks at (20, 10), the middle of the 40 by 20 unit map.
class ProvinceShapeTest : public CampaignMapTest
{
protected:
    void SetUp() override
    {
        CampaignMapTest::SetUp();
        ASSERT_TRUE(WriteMap(kShapeMap, {Province("ALFA", "alfa"), Province("BETA", "beta")}));
        ASSERT_TRUE(WriteMap(kAlfaOnlyMap, {{"ALFA", "alfa", "Mapa/Otra.v3d", kOnlyAlfa, {}, {}}}));
        // CreateObject is asked by kind, so the cast also checks that the kind number gives this
        // class; the assertion after it stops the test before a null shape is used.
        m_pShape = dynamic_cast<CGrxProvinceShape*>(m_scene.CreateObject(kGrxProvinceShape));
        ASSERT_NE(m_pShape, nullptr);
        LookDownAt(20.0f, 10.0f, 100.0f);
    }

    CGrxProvinceShape* m_pShape = nullptr;
};

TEST_F(ProvinceShapeTest, StartsBlackAndTransparentAndAnswersItsKind)
{
    EXPECT_EQ(m_pShape->GetType(), kGrxProvinceShape);
    // The four channels start at 1 so that a getter which wrote nothing would give a sum of 4 and
    // fail.
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    m_pShape->GetColourController().GetColour(r, g, b, a);
    EXPECT_EQ(r + g + b + a, 0.0f);
    EXPECT_EQ(m_pShape->GetNode(), nullptr);
    EXPECT_FALSE(m_pShape->IsViewerHidden());
}

TEST_F(ProvinceShapeTest, LoadTakesTheMeshOfBothModelsWithItsReferencePointsAndOwnMaterials)
{
    ASSERT_TRUE(m_pShape->Load("alfa", kShapes, kSecond));
    ASSERT_NE(m_pShape->GetNode(), nullptr);
    ASSERT_NE(m_pShape->GetSecondNode(), nullptr);
    EXPECT_EQ(m_pShape->GetNode()->GetName(), "alfa");
    EXPECT_EQ(m_pShape->GetSecondNode()->GetName(), "alfa");
    // Both nodes are called "alfa", so the names alone would not show that they come from two
    // different models.
    EXPECT_NE(m_pShape->GetShapesModel(), m_pShape->GetSecondModel());
    EXPECT_STREQ(m_pShape->GetName().Text(), kShapes);
    EXPECT_TRUE(m_pShape->IsVisible());
    const std::vector<TVector3>& points = m_pShape->GetViewerPoints();
    ASSERT_EQ(points.size(), 1u);
    // The reference cell's map position (15, 15) becomes x and z; y is height and stays at 0.
    EXPECT_FLOAT_EQ(points[0].x, 15.0f);
    EXPECT_FLOAT_EQ(points[0].y, 0.0f);
    EXPECT_FLOAT_EQ(points[0].z, 15.0f);

    // The node's materials are its own copies, flagged and drawn with the loaded layer mode; its
    // neighbour's in the same model are untouched.
    CGrxMaterial* pOwn = FirstMaterial(m_pShape->GetNode());
    // The neighbour is looked up in the same shapes model, since a change to a shared material
    // would show there first.
    CGrxMaterial* pNeighbour = FirstMaterial(m_pShape->GetShapesModel()->FindByName("beta", true));
    ASSERT_NE(pOwn, nullptr);
    ASSERT_NE(pNeighbour, nullptr);
    EXPECT_NE(pOwn, pNeighbour);
    EXPECT_EQ(pOwn->GetPreset(), CGrxProvinceShape::kLoadedLayerMode);
    // The flag is tested on both materials: set on the shape's own copy and clear on the
    // neighbour's, which proves that the copy was made before the flag was written.
    EXPECT_EQ(pOwn->GetFlags() & 0x40u, 0x40u);
    EXPECT_EQ(pNeighbour->GetFlags() & 0x40u, 0u);
    EXPECT_EQ(m_pShape->GetLayerMode(), CGrxProvinceShape::kLoadedLayerMode);
    EXPECT_TRUE(m_pShape->GetNode()->HasFlags(kGrxNodeMarker));

    m_scene.ReleaseObject(m_pShape);
    m_pShape = nullptr;
}

// The result is kept apart from the two node expectations because Load can return false and still
// leave the shape with a usable node from the first model.
struct SLoadCase
{
    const char* name;
    const char* pszNode;
    const char* pszSecond;
    bool bResult;
    bool bNode;
    bool bSecondNode;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case name rather
// than the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const SLoadCase& c)
{
    return out << c.name;
}

class ProvinceShapeLoadTest : public ProvinceShapeTest, public ::testing::WithParamInterface<SLoadCase>
{
};

// Load succeeds when both models hold the node. When just the shapes model does, it returns false
// but keeps that node, its reference point and its drawing; "beta" with the ALFA-only second model
// is such a case. When the shapes model has no mesh of that name, there is nothing to draw and
// there are no points.
TEST_P(ProvinceShapeLoadTest, FindsWhatEachModelHoldsAndDrawsTheShapeItFound)
{
    const SLoadCase& c = GetParam();
    EXPECT_EQ(m_pShape->Load(c.pszNode, kShapes, c.pszSecond), c.bResult);
    EXPECT_EQ(m_pShape->GetNode() != nullptr, c.bNode);
    EXPECT_EQ(m_pShape->GetSecondNode() != nullptr, c.bSecondNode);
    // Visibility does not depend on what was found: even the "gamma" case reports a visible shape,
    // though its frame draws nothing.
    EXPECT_TRUE(m_pShape->IsVisible());
    EXPECT_EQ(m_pShape->GetViewerPoints().size(), c.bNode ? 1u : 0u);
    // A new shape has zero alpha, so it is made opaque before its draw is counted.
    m_pShape->SetAlpha(1.0f);
    EXPECT_EQ(Frame(), c.bNode ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProvinceShapeLoadTest,
    ::testing::Values(SLoadCase{"Exact", "alfa", CampaignMapTest::kSecond, true, true, true},
                      // A pattern in the shapes model, the exact name in the second.
                      SLoadCase{"PatternIgnoringCase", "AL?A", CampaignMapTest::kSecond, false, true, false},
                      SLoadCase{"OnlyInShapes", "beta", kOnlyAlfa, false, true, false},
                      SLoadCase{"SecondModelMissing", "alfa", "Mapa/NoExiste.v3d", false, true, false},
                      SLoadCase{"Nowhere", "gamma", CampaignMapTest::kSecond, false, false, false},
                      // The first node of the name is a marker, so no mesh is taken.
                      SLoadCase{"MarkerNotMesh", "alfa_ref1", CampaignMapTest::kSecond, false, false, false}),
    CaseName<SLoadCase>);

TEST_F(ProvinceShapeTest, ColourBytesReachTheNodeAtOnceKeepingItsAlpha)
{
    ASSERT_TRUE(m_pShape->Load("beta", kShapes, kSecond));
    m_pShape->SetAlpha(1.0f);
    // The bytes run alpha, red, green, blue: 0x33, 0x66 and 0x99 become 0.2, 0.4 and 0.6. The top
    // byte, 0x10, must be dropped, or the alpha set just before would fall from 1 to about 0.06.
    m_pShape->SetColourBytes(0x10336699u);
    // One frame is enough for the whole colour to arrive; a gradual blend would leave the tint
    // short of these values.
    Frame();
    const auto* pNode = static_cast<const CGrxGeometry*>(m_pShape->GetNode());
    EXPECT_FLOAT_EQ(pNode->GetTint().r, 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(pNode->GetTint().g, 0x66 / 255.0f);
    EXPECT_FLOAT_EQ(pNode->GetTint().b, 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(pNode->GetTint().a, 1.0f);
}

TEST_F(ProvinceShapeTest, LayerModeChangesOnlyWhenItDiffers)
{
    ASSERT_TRUE(m_pShape->Load("alfa", kShapes, kSecond));
    CGrxMaterial* pMaterial = FirstMaterial(m_pShape->GetNode());
    ASSERT_NE(pMaterial, nullptr);
    m_pShape->SetLayerMode(7);
    EXPECT_EQ(pMaterial->GetPreset(), 7u);
    // Writing 3 behind the shape's back makes a repeated write visible. The second SetLayerMode(7)
    // must leave the 3 in place, so the shape compares with the mode it remembers and not with the
    // material's current preset.
    pMaterial->SetPreset(3);
    m_pShape->SetLayerMode(7);
    EXPECT_EQ(pMaterial->GetPreset(), 3u);
    // A mode that differs from the remembered 7 is written through again, replacing the 3.
    m_pShape->SetLayerMode(CGrxProvinceShape::kLoadedLayerMode);
    EXPECT_EQ(pMaterial->GetPreset(), CGrxProvinceShape::kLoadedLayerMode);
}

TEST_F(ProvinceShapeTest, HidingTellsTheListenerOnlyOfChanges)
{
    CountingListener listener;
    m_pShape->SetFogListener(&listener);
    // A new shape is not hidden, so this call changes nothing and must stay silent.
    m_pShape->SetHidden(false);
    EXPECT_EQ(listener.m_iCalls, 0);
    m_pShape->SetHidden(true);
    // The repeated call is the point here: two requests to hide make one change and one
    // notification.
    m_pShape->SetHidden(true);
    EXPECT_EQ(listener.m_iCalls, 1);
    EXPECT_TRUE(m_pShape->IsViewerHidden());
    m_pShape->SetHidden(false);
    EXPECT_EQ(listener.m_iCalls, 2);
}
} // namespace
} // namespace game
