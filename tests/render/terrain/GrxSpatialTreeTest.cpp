// The spatial tree: culling a large terrain into visible cells against a brute-force test of every leaf,
// drawing them, object sets drawn once per frame however many leaves list them, bounds and picking.
#include "render/terrain/GrxSpatialTree.h"

#include "TerrainFixture.h"
#include "render/frame/GrxWorld.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/GrxSceneHelpers.h"
#include "render/scene/SceneRendering.h"

#include <set>

namespace
{
using platform::d3d9::ENullCall;

// A node that draws nothing and counts instead: Render adds one to m_iRenders and keeps the cull
// flag it was given. The geometry flag is set here because the element test expects three elements
// from three such nodes under a plain root that sets no flag.
class CCountingNode final : public CGrxNode
{
public:
    explicit CCountingNode(const SGrxLocalBox& box)
    {
        AddFlags(kGrxNodeGeometry);
        SetLocalBox(box);
    }
    void Render(bool, bool bCull) override
    {
        ++m_iRenders;
        m_bLastCull = bCull;
    }
    int m_iRenders = 0;
    bool m_bLastCull = false;
};

// Fill runs in the constructor, so children have to hang under the root before the set is made;
// nothing here refills it later. The root is held as a plain pointer, and GetBounds reads through
// it, so the root must stay alive for as long as the tree may ask for bounds.
class CCountingSet final : public CGrxObjectSet
{
public:
    explicit CCountingSet(CGrxNode* pRoot) : m_pRoot(pRoot) { Fill(pRoot); }
    const COBB* GetBounds() override { return m_pRoot->GetWorldBox(); }
    void Prepare() override { ++m_iPrepares; }
    CGrxNode* m_pRoot;
    int m_iPrepares = 0;
};

class SpatialTreeTest : public TerrainTest
{
protected:
    // The camera stack is emptied before the camera's own reference goes, so the stack is not left
    // with a camera that was just released. Tests that never call Look leave the pointer null.
    void TearDown() override
    {
        ClearCameraStack();
        if (m_pCamera != nullptr)
            m_pCamera->Release();
        TerrainTest::TearDown();
    }

    // Call this once per test: m_pCamera holds a single camera, and TearDown releases only the one
    // stored last. A yaw of 0 looks along +z, and the far plane at 800 bounds what culling can
    // keep.
    void Look(const TVector3& position, float yaw)
    {
        m_pCamera = new CGrxFreeCamera;
        m_pCamera->SetViewport({0, 0, 1024, 768, 0.0f, 1.0f});
        m_pCamera->SetFar(800.0f);
        m_pCamera->SetPosition(position);
        m_pCamera->SetAngles({0.0f, yaw, 0.0f});
        m_pCamera->Push();
    }

    // Depth first; a node without children counts as a leaf, even when it lists nothing. Results
    // are appended, so the caller passes an empty vector.
    static void Leaves(CGrxSpatialNode* node, std::vector<CGrxSpatialNode*>& out)
    {
        if (node->m_vChildren.empty())
            out.push_back(node);
        for (auto& child : node->m_vChildren)
            Leaves(child.get(), out);
    }

    /// Two leaves side by side: x 0 ... 10 and 10 ... 20, z 0 ... 10, y 0 ... 1.
    static std::unique_ptr<CGrxSpatialNode> TwoLeaves()
    {
        auto root = std::make_unique<CGrxSpatialNode>();
        root->m_box = {{0.0f, 0.0f, 0.0f}, {20.0f, 1.0f, 10.0f}};
        for (int i = 0; i < 2; ++i)
        {
            auto leaf = std::make_unique<CGrxSpatialNode>();
            leaf->m_box = {{10.0f * static_cast<float>(i), 0.0f, 0.0f},
                           {10.0f * static_cast<float>(i + 1), 1.0f, 10.0f}};
            root->m_vChildren.push_back(std::move(leaf));
        }
        return root;
    }

    CGrxFreeCamera* m_pCamera = nullptr;
};

TEST_F(SpatialTreeTest, ALargeTerrainCullsToTheLeavesInView)
{
    // 128 x 128 cells of 10 in leaves of 4 x 4: 1,024 leaves.
    std::vector<float> heights(129 * 129);
    // Whole heights from 0 to 9 in a scrambled order (0, 7, 4, 1, ...), which gives the leaves'
    // boxes some thickness.
    for (size_t k = 0; k < heights.size(); ++k)
        heights[k] = static_cast<float>(k * 7 % 10);
    ASSERT_TRUE(MakeTerrain(129, 129, 10.0f, heights, 4));
    // The ground spans 1,280 units each way, so this stands at the middle in x, near the front
    // edge in z and well above the highest point, 9.
    Look({640.0f, 60.0f, 100.0f}, 0.3f);
    m_pTerrain->Prepare();
    const auto& pairs = m_pTerrain->GetVisibleCells().GetPairs();
    std::set<uint32_t> listed;
    // insert reports false in its second member when the subset is already in the set, which is
    // how a double listing shows up.
    for (const auto& pair : pairs)
        EXPECT_TRUE(listed.insert(pair.uSubset).second) << "subset " << pair.uSubset << " listed twice";
    std::vector<CGrxSpatialNode*> leaves;
    Leaves(m_pTerrain->GetTree(), leaves);
    ASSERT_EQ(leaves.size(), 1024u);
    const Frustum& frustum = *m_pCamera->GetFrustum();
    size_t inside = 0;
    for (CGrxSpatialNode* leaf : leaves)
    {
        // 0 means wholly inside and must be listed; kFrustumOutside must not be. Any other value
        // is a leaf that straddles a plane, and the test leaves both outcomes open for it.
        const uint32_t where = frustum.ClassifyAABB(leaf->m_box);
        const bool isListed = listed.count(leaf->m_vSubsets[0]) != 0;
        if (where == 0)
        {
            ++inside;
            EXPECT_TRUE(isListed) << "a leaf in view is missing";
        }
        if (where == kFrustumOutside)
        {
            EXPECT_FALSE(isListed) << "a leaf out of view is listed";
        }
    }
    // These bounds keep the loop above from passing on nothing: some leaves must be wholly in
    // view, and fewer than half of the 1,024 may be listed.
    EXPECT_GT(inside, 10u);
    EXPECT_LT(listed.size(), 512u);

    Device().BeginScene();
    platform::d3d9::NullControl().ClearCounts();
    m_pTerrain->DrawCells();
    EXPECT_EQ(Calls(ENullCall::DrawIndexedPrimitive), pairs.size());
    Device().EndScene();

    m_pTerrain->SetShown(false);
    // Prepare has to empty the list left from the shown terrain, not just skip filling it.
    m_pTerrain->Prepare();
    EXPECT_TRUE(m_pTerrain->GetVisibleCells().GetPairs().empty());
}

TEST_F(SpatialTreeTest, TheWorldCullsAndDrawsItsTerrainOnceSceneRenderingStarts)
{
    ASSERT_TRUE(MakeTerrain(33, 33, 10.0f, std::vector<float>(33 * 33, 0.0f), 4));
    Look({160.0f, 50.0f, -100.0f}, 0.0f);
    // The world is global, so one that already exists is borrowed and left standing; only a world
    // made here is destroyed at the end.
    const bool ownWorld = GetGrxWorld() == nullptr;
    ASSERT_TRUE(!ownWorld || CreateGrxWorld());
    CGrxWorld* world = GetGrxWorld();
    world->SetTerrain(m_pTerrain);
    StartSceneRendering();
    world->Prepare();
    const size_t visible = m_pTerrain->GetVisibleCells().GetPairs().size();
    // Without this the draw count below could match as 0 against 0.
    EXPECT_GT(visible, 0u);
    Device().BeginScene();
    platform::d3d9::NullControl().ClearCounts();
    world->DrawOpaque();
    EXPECT_EQ(Calls(ENullCall::DrawIndexedPrimitive), visible);
    Device().EndScene();
    StopSceneRendering();
    // The world must let go of the terrain before the fixture tears it down, since a borrowed
    // world lives on after this test.
    world->SetTerrain(nullptr);
    if (ownWorld)
        DestroyGrxWorld();
}

TEST_F(SpatialTreeTest, ATreeBehindTheCameraSubmitsNothing)
{
    ASSERT_TRUE(MakeTerrain(33, 33, 10.0f, SlopedHeights(33, 33), 4));
    // The terrain ends at z = 320; the camera stands at 400 and looks further along +z.
    Look({160.0f, 50.0f, 400.0f}, 0.0f);
    m_pTerrain->Prepare();
    EXPECT_TRUE(m_pTerrain->GetVisibleCells().GetPairs().empty());
}

TEST_F(SpatialTreeTest, AnElementListedByTwoLeavesIsDrawnOncePerFrame)
{
    std::unique_ptr<CGrxSpatialNode> root = TwoLeaves();
    auto* model = new CGrxNode;
    // Spans x = 8 to 12, across the border at 10, so both leaves list it. Its heights of 5 to 9
    // lie above the leaves' 0 to 1, yet it is still listed: x and z decide, not y.
    auto* across = new CCountingNode({{8.0f, 5.0f, 2.0f}, {12.0f, 9.0f, 4.0f}});
    auto* left = new CCountingNode({{2.0f, 6.0f, 2.0f}, {3.0f, 7.0f, 3.0f}});
    auto* away = new CCountingNode({{50.0f, 0.0f, 50.0f}, {51.0f, 1.0f, 51.0f}});
    for (CGrxNode* node :
         {static_cast<CGrxNode*>(across), static_cast<CGrxNode*>(left), static_cast<CGrxNode*>(away)})
        ASSERT_TRUE(model->AddChild(node, false, false));
    model->SetLocalBox({{0.0f, 0.0f, 0.0f}, {60.0f, 10.0f, 60.0f}});
    CCountingSet set(model);
    ASSERT_EQ(set.GetElementCount(), 3u);

    root->InsertObjectSet(&set);
    EXPECT_EQ(root->m_vChildren[0]->m_vObjects[0].vIndices, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(root->m_vChildren[1]->m_vObjects[0].vIndices, (std::vector<uint32_t>{0}));

    // Two submits without ResetFrame count as one frame: the element shared by both leaves, and
    // the set's Prepare, still run once.
    root->SubmitAll(nullptr, true);
    root->SubmitAll(nullptr, true);
    EXPECT_EQ(across->m_iRenders, 1);
    EXPECT_EQ(left->m_iRenders, 1);
    EXPECT_EQ(away->m_iRenders, 0);
    EXPECT_EQ(set.m_iPrepares, 1);
    EXPECT_TRUE(across->m_bLastCull);
    set.ResetFrame();
    root->SubmitAll(nullptr, false);
    EXPECT_EQ(across->m_iRenders, 2);
    EXPECT_EQ(set.m_iPrepares, 2);

    // Heights 5 ... 9 of the listed elements give the left leaf 0 ... 9; the root takes the union.
    const CAABB& box = root->RecomputeBounds();
    EXPECT_EQ(root->m_vChildren[0]->m_box.m_vMin.y, 0.0f);
    EXPECT_NEAR(root->m_vChildren[0]->m_box.m_vMax.y, 9.0f, 1e-5f);
    EXPECT_NEAR(box.m_vMax.y, 9.0f, 1e-5f);

    // Built on the same model but never inserted, so removal has to match the set itself and not
    // the nodes it lists.
    CCountingSet never(model);
    root->RemoveObjectSet(&never);
    EXPECT_EQ(root->m_vChildren[1]->m_vObjects.size(), 1u);
    root->RemoveObjectSet(&set);
    EXPECT_TRUE(root->m_vChildren[0]->m_vObjects.empty());
    EXPECT_TRUE(root->m_vChildren[1]->m_vObjects.empty());
    model->Release();
}

TEST_F(SpatialTreeTest, SubsetsAreAddedOnceAndOnlyToLeaves)
{
    std::unique_ptr<CGrxSpatialNode> root = TwoLeaves();
    // A node with children ignores the subset; a leaf takes it once, however often it is added.
    root->AddSubset(4);
    EXPECT_TRUE(root->m_vSubsets.empty());
    root->m_vChildren[0]->AddSubset(4);
    root->m_vChildren[0]->AddSubset(4);
    EXPECT_EQ(root->m_vChildren[0]->m_vSubsets, (std::vector<uint32_t>{4}));
}

TEST_F(SpatialTreeTest, PickingFindsTheGroundUnderARayAndAddsToEarlierHits)
{
    ASSERT_TRUE(MakeTerrain(17, 17, 10.0f, SlopedHeights(17, 17), 4));
    CGrxMeshPicker picker;
    const CRay down({42.5f, 1000.0f, 77.5f}, {0.0f, -1.0f, 0.0f});
    // The last argument tells Pick to drop earlier hits; false adds to them.
    ASSERT_TRUE(picker.Pick(m_pTerrain->GetTree(), m_pTerrain->GetMesh(), down, true));
    TVector3 point{};
    picker.GetNearest().PointAt(&point);
    EXPECT_NEAR(point.y, m_pTerrain->GetHeight(42.5f, 77.5f), 1e-3f);
    const size_t first = picker.GetHits().size();

    const CRay away({42.5f, 1000.0f, 77.5f}, {0.0f, 1.0f, 0.0f});
    // The upward ray misses and also clears the list, so the next two picks start from nothing:
    // the first ray again, then another, which must give more hits than the first ray alone.
    EXPECT_FALSE(picker.Pick(m_pTerrain->GetTree(), m_pTerrain->GetMesh(), away, true));
    ASSERT_TRUE(picker.Pick(m_pTerrain->GetTree(), m_pTerrain->GetMesh(), down, false));
    const CRay other({12.5f, 1000.0f, 12.5f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(picker.Pick(m_pTerrain->GetTree(), m_pTerrain->GetMesh(), other, false));
    EXPECT_GT(picker.GetHits().size(), first);
    // Both rays start at y = 1000. The ground is at about 98 under the first and about 15 under
    // the second, so the first hit is nearer although it was not picked last.
    picker.GetNearest().PointAt(&point);
    EXPECT_NEAR(point.x, 42.5f, 1e-3f) << "the higher ground stays the nearest to the rays' start";
}
} // namespace
