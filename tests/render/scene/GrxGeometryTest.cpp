// Geometry nodes on the null device with the renderer started: culling and queueing per subset, render-state
// buckets from materials and render flags, binding and drawing static and tweened meshes, refused indices.
#include "render/scene/GrxGeometry.h"

#include "RendererFixture.h"
#include "render/Renderer.h"
#include "render/device/GrxResources.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxCamera.h"

#include <bit>
#include <string>
#include <vector>

namespace
{
using platform::d3d9::ENullCall;
using platform::d3d9::NullControl;

constexpr uint32_t kGeometryFvf = 0x102; // position and one texture pair: 20 bytes, no normals
// Strides double as byte offsets later on: a key frame that starts at vertex 10 is expected at
// offset 10 * 20 = 200 in its stream.
constexpr uint32_t kGeometryStride = 20;

// Base fixture for the geometry tests. SetUp starts the renderer, makes one vertex and one index
// buffer and pushes a camera; nodes from MakeNode all share those two buffers. A test releases the
// nodes it made itself, and a node it has attached goes with the root it releases.
class GrxGeometryTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_TRUE(StartRenderer());
        // Thirty vertices cover the 12 that MakeNode's subsets use and also split into three key
        // frames of ten. The 12 indices are two subsets of two triangles, 6 indices each.
        m_pVertices = Device().CreateVertexBuffer(30, kGeometryStride, 0, kGeometryFvf, D3DPOOL_MANAGED);
        m_pIndices = Device().CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED);
        ASSERT_NE(m_pVertices, nullptr);
        ASSERT_NE(m_pIndices, nullptr);
        m_pCamera = new CGrxFreeCamera;
        m_pCamera->Push();
    }

    void TearDown() override
    {
        // The camera leaves the stack before the fixture drops its reference, so the stack is not
        // left pointing at a released camera. The base TearDown comes last because the buffers
        // must be released while the device still exists.
        ClearCameraStack();
        m_pCamera->Release();
        m_pVertices->Release();
        m_pIndices->Release();
        RendererTest::TearDown();
    }

    /// A node at z = 50 with two subsets: 0 uses a material (given flags, texture index 7 as its key), 1
    /// none.
    CGrxGeometry* MakeNode(uint32_t uMaterialFlags, CGrxGeometry* node = nullptr)
    {
        // Callers pass their own node to get the same mesh on a derived class; otherwise a plain
        // geometry node is made. Either way the returned reference is the caller's to release.
        if (node == nullptr)
            node = new CGrxGeometry;
        auto* mesh = new CGrxMesh;
        mesh->GetData()->SetVertexBuffer(m_pVertices);
        mesh->GetData()->SetIndexBuffer(m_pIndices);
        // Fields are first vertex, vertex count, first index, triangle count, material and bucket.
        // Subset 0 spans vertices 0-7 and indices 0-5, subset 1 vertices 8-11 and indices 6-11.
        // The closing -1 means no bucket yet; BuildStates replaces it.
        mesh->GetData()->vSubsets = {{0, 8, 0, 2, 0, -1}, {8, 4, 6, 2, -1, -1}};
        auto* materials = new CGrxMaterialSet;
        m_pMaterial = new CGrxMaterial;
        m_pMaterial->SetFlags(uMaterialFlags);
        materials->Add(m_pMaterial);
        // After this the set alone keeps the material alive, and m_pMaterial is a borrowed
        // pointer. It is valid as long as the node's material set holds the material.
        m_pMaterial->Release();
        mesh->SetMaterialSet(materials);
        materials->Release();
        node->SetMesh(mesh);
        mesh->Release();
        node->SetLocalSphere({{0.0f, 0.0f, 0.0f}, 1.0f});
        Place(node, 50.0f);
        return node;
    }

    // Sets the local matrix, so for an attached node z is measured from its parent and not from
    // the world origin.
    static void Place(CGrxNode* node, float z)
    {
        TMatrix4 place;
        MatrixTranslation(place, 0.0f, 0.0f, z);
        node->SetLocalMatrix(place);
    }

    static size_t QueuedItems()
    {
        // Sums over all buckets, because which bucket a subset lands in depends on its states and
        // the callers care only about the total.
        size_t count = 0;
        for (size_t i = 0; i < GetRenderQueue().BucketCount(); ++i)
            count += GetRenderQueue().GetBucket(static_cast<int32_t>(i))->vItems.size();
        return count;
    }

    /// The render state's value in the subset's bucket, or -1 when the block does not hold it.
    static int64_t BucketState(const CGrxGeometry& node, uint32_t subset, uint32_t state)
    {
        // Follows the subset to its bucket and on to that bucket's state block, so BuildStates
        // must have run first. Find matches an entry by its state and not by its value, which is
        // why a 0 can be passed in to look up a state that holds 1.
        const int32_t index = node.GetMesh()->GetData()->vSubsets[subset].iBucket;
        const CGrxStateBlock* block = GetRenderQueue().GetBucket(index)->bucket.m_pStateBlock;
        const int32_t found = block->Find(CGrxRenderStateEntry(state, 0));
        if (found < 0)
            return -1;
        // The result is 64 bits wide so that -1 for "not held" cannot be mistaken for a 32-bit
        // state value.
        return static_cast<const CGrxStateEntryBase&>(block->Entry(static_cast<size_t>(found))).Value();
    }

    CGrxVertexBuffer* m_pVertices = nullptr;
    CGrxIndexBuffer* m_pIndices = nullptr;
    // Refers to the material of the latest MakeNode call; a test with two nodes sees the second
    // one's here.
    CGrxMaterial* m_pMaterial = nullptr;
    CGrxFreeCamera* m_pCamera = nullptr;
};

// Runs one parent and child pair through four renders: both visible, parent culled, culling off,
// and parent hidden. The queue is emptied between them because items stay in their buckets until
// they are cleared or drawn.
TEST_F(GrxGeometryTest, VisibleNodesQueueOneItemPerSubsetAndCulledOnesLetTheirChildrenTry)
{
    CGrxGeometry* parent = MakeNode(0);
    CGrxGeometry* child = MakeNode(0);
    m_pMaterial->SetTexture(0, 0);
    // Without this step the subsets have no bucket and Render would queue nothing, whatever the
    // culling says.
    parent->BuildStates();
    child->BuildStates();
    ASSERT_TRUE(child->AttachTo(parent, false, false));
    Place(child, 100.0f); // in the parent's space: world z 150

    parent->Render(true, true);
    // Two nodes with two subsets each give four items.
    EXPECT_EQ(QueuedItems(), 4u);
    const sGrxSubset& first = parent->GetMesh()->GetData()->vSubsets[0];
    const auto& items = GetRenderQueue().GetBucket(first.iBucket)->vItems;
    ASSERT_FALSE(items.empty());
    // The cast matters: an item stores the interface pointer, which can differ in address from the
    // node pointer under multiple inheritance. The front item also shows that the parent queues
    // ahead of its child, with the subset number as the parameter.
    EXPECT_EQ(items.front().pDrawable, static_cast<IGrxDrawable*>(parent));
    EXPECT_EQ(items.front().uParameter, 0u);
    EXPECT_EQ(parent->GetCullResult(), 0u);
    GetRenderQueue().ClearItems();

    // Behind the camera the parent queues nothing; its child, moved back in front, still does.
    Place(parent, -50.0f);
    Place(child, 100.0f);
    // The child's world z is now -50 + 100 = 50, in front of the camera, so its two subsets are
    // the only items expected. A culled parent therefore must not end the walk through its
    // children.
    parent->Render(true, true);
    EXPECT_EQ(parent->GetCullResult(), kFrustumOutside);
    EXPECT_EQ(QueuedItems(), 2u);
    GetRenderQueue().ClearItems();

    // Without culling nothing is classified and the stored result stays.
    parent->Render(true, false);
    EXPECT_EQ(parent->GetCullResult(), kFrustumOutside);
    EXPECT_EQ(QueuedItems(), 4u);
    GetRenderQueue().ClearItems();

    // Hiding is stronger than culling: the same call with culling off queued four items a moment
    // ago and now queues none, the child's included.
    parent->SetHidden(true);
    parent->Render(true, false);
    EXPECT_EQ(QueuedItems(), 0u) << "a hidden node hides its subtree";
    parent->Release();
}

// Covers three kinds of bad index: a bucket of -1, a material number past the set, and a subset
// number past the mesh.
TEST_F(GrxGeometryTest, SubsetsWithoutBucketsOrWithUnknownMaterialsAreHandledWithoutReadingPastArrays)
{
    CGrxGeometry* node = MakeNode(0);
    node->Render(false, true);
    EXPECT_EQ(QueuedItems(), 0u) << "states never built: no bucket";

    node->GetMesh()->GetData()->vSubsets[1].iMaterial = 5; // past the material set: default material
    node->BuildStates();
    // Cleared after the build so that only the calls made by Bind and the two DrawSubset calls are
    // counted.
    NullControl().ClearCounts();
    ASSERT_TRUE(Device().BeginScene());
    node->Bind();
    node->DrawSubset(1);
    node->DrawSubset(2); // no such subset
    // Only subset 1 exists, so it accounts for the single draw and the single material. Subset 2
    // must return before it touches the device.
    EXPECT_EQ(NullControl().Count(ENullCall::DrawIndexedPrimitive), 1u);
    EXPECT_EQ(NullControl().Count(ENullCall::SetMaterial), 1u);
    ASSERT_TRUE(Device().EndScene());
    node->Release();
}

// One row of expectations for subset 0's bucket. A value of -1 in a state column means that the
// state block must not hold the state at all, which differs from holding it as 0.
struct SStateCase
{
    const char* name;
    uint32_t uMaterialFlags;
    uint32_t uRenderFlags;
    bool bForceBlended;
    int64_t alphaTest;
    int64_t alphaBlend;
    int64_t cullMode;
    int64_t zWrite;
    int64_t zEnable;
    int64_t zFunc;
    // A property of the whole node and not of subset 0, so the second subset can make it true by
    // itself.
    bool bDepthSorted;
};

class GrxGeometryStateTest : public GrxGeometryTest, public ::testing::WithParamInterface<SStateCase>
{
};

TEST_P(GrxGeometryStateTest, BucketStatesFollowTheMaterialAndTheRenderFlags)
{
    const SStateCase& c = GetParam();
    CGrxGeometry* node = MakeNode(c.uMaterialFlags);
    // Flags and forced blending are set before BuildStates, since the build reads them when it
    // chooses the buckets.
    node->SetRenderFlags(c.uRenderFlags);
    node->SetForceBlended(c.bForceBlended);
    node->BuildStates();
    EXPECT_EQ(BucketState(*node, 0, D3DRS_ALPHATESTENABLE), c.alphaTest);
    EXPECT_EQ(BucketState(*node, 0, D3DRS_ALPHABLENDENABLE), c.alphaBlend);
    // The blend factors are checked only where blending is on. In Direct3D 9 they are source alpha
    // (5) and inverse source alpha (6), the usual transparency blend.
    if (c.alphaBlend == 1)
    {
        EXPECT_EQ(BucketState(*node, 0, D3DRS_SRCBLEND), 5);
        EXPECT_EQ(BucketState(*node, 0, D3DRS_DESTBLEND), 6);
    }
    // Comparison 7 is greater-or-equal in Direct3D 9, so with a reference of 1 only pixels with an
    // alpha of 0 are dropped.
    if (c.alphaTest == 1)
    {
        EXPECT_EQ(BucketState(*node, 0, D3DRS_ALPHAFUNC), 7);
        EXPECT_EQ(BucketState(*node, 0, D3DRS_ALPHAREF), 1);
    }
    EXPECT_EQ(BucketState(*node, 0, D3DRS_CULLMODE), c.cullMode);
    EXPECT_EQ(BucketState(*node, 0, D3DRS_ZWRITEENABLE), c.zWrite);
    EXPECT_EQ(BucketState(*node, 0, D3DRS_ZENABLE), c.zEnable);
    EXPECT_EQ(BucketState(*node, 0, D3DRS_ZFUNC), c.zFunc);
    EXPECT_EQ(node->IsDepthSorted(), c.bDepthSorted);
    // Drawing a blended material as tested writes the tested flag into the material object itself,
    // so other users of that material see it too. The blended flag stays set beside it.
    if ((c.uRenderFlags & kRenderBlendedAsTested) != 0)
    {
        EXPECT_EQ(m_pMaterial->GetFlags(), c.uMaterialFlags | kMaterialAlphaTested)
            << "the shared material changes";
    }
    node->Release();
}

// The numbers after the force-blended flag are alpha test, alpha blend, cull mode, depth write,
// depth enable and depth function. A blended material gets both test and blend and sorts its node,
// but one that is already tested is not blended. Each depth flag alone changes only its own state;
// both together also turn depth testing off. Cull mode 1 is no culling and depth function 8 is
// always.
INSTANTIATE_TEST_SUITE_P(
    Cases, GrxGeometryStateTest,
    ::testing::Values(SStateCase{"Plain", 0, 0, false, -1, -1, -1, -1, -1, -1, false},
                      SStateCase{"Blended", kMaterialBlended, 0, false, 1, 1, -1, -1, -1, -1, true},
                      SStateCase{"BlendedDrawnAsTested", kMaterialBlended, kRenderBlendedAsTested, false, 1,
                                 -1, -1, -1, -1, -1, false},
                      SStateCase{"TestedAndBlended", kMaterialAlphaTested | kMaterialBlended, 0, false, 1, -1,
                                 -1, -1, -1, -1, false},
                      // The tested subset stays tested; the node sorts by depth for its second subset, which
                      // has no material.
                      SStateCase{"ForceBlendedOverTested", kMaterialAlphaTested, 0, true, 1, -1, -1, -1, -1,
                                 -1, true},
                      SStateCase{"ForceBlended", 0, 0, true, 1, 1, -1, -1, -1, -1, true},
                      SStateCase{"TwoSided", kMaterialTwoSided, 0, false, -1, -1, 1, -1, -1, -1, false},
                      SStateCase{"NoDepthWrite", 0, kRenderNoDepthWrite, false, -1, -1, -1, 0, -1, -1, false},
                      SStateCase{"DepthAlways", 0, kRenderDepthAlways, false, -1, -1, -1, -1, -1, 8, false},
                      SStateCase{"DepthOff", 0, kRenderNoDepthWrite | kRenderDepthAlways, false, -1, -1, -1,
                                 0, 0, 8, false}),
    [](const ::testing::TestParamInfo<SStateCase>& stateCase) { return std::string(stateCase.param.name); });

// The two nodes have separate meshes and material objects with equal content, so a shared bucket
// shows that buckets are matched by description and not by object.
TEST_F(GrxGeometryTest, ClampFlagsSetTheStagesSamplersAndEqualDescriptionsShareABucket)
{
    CGrxGeometry* a = MakeNode(0);
    CGrxGeometry* b = MakeNode(0);
    a->SetRenderFlags(kRenderClampStage1);
    b->SetRenderFlags(kRenderClampStage1);
    a->BuildStates();
    b->BuildStates();
    const int32_t bucket = a->GetMesh()->GetData()->vSubsets[0].iBucket;
    EXPECT_EQ(b->GetMesh()->GetData()->vSubsets[0].iBucket, bucket);
    const CGrxStateBlock* block = GetRenderQueue().GetBucket(bucket)->bucket.m_pStateBlock;
    // Only the presence of the entries is checked, as Find does not compare the 0 passed as value.
    // Both address directions must be held for stage 1, and stage 0 must stay untouched.
    EXPECT_GE(block->Find(CGrxSamplerStateEntry(1, D3DSAMP_ADDRESSU, 0)), 0);
    EXPECT_GE(block->Find(CGrxSamplerStateEntry(1, D3DSAMP_ADDRESSV, 0)), 0);
    EXPECT_LT(block->Find(CGrxSamplerStateEntry(0, D3DSAMP_ADDRESSU, 0)), 0);
    a->Release();
    b->Release();
}

TEST_F(GrxGeometryTest, QueuedSubsetsAreBoundAndDrawnWithTheTintAsTextureFactor)
{
    CGrxGeometry* node = MakeNode(0);
    node->BuildStates();
    node->SetTint({1.0f, 0.0f, 0.0f, 0.5f});
    // The packing order is alpha, red, green, blue. An alpha of 0.5 * 255 = 127.5 is cut to 127,
    // or 0x7F, and a red of 1 becomes 0xFF.
    EXPECT_EQ(node->GetPackedTint(), 0x7FFF0000u);
    node->Render(true, true);
    // Cleared after Render has queued the items, so the count covers only what the queue's Draw
    // sends to the device: one call for each subset.
    NullControl().ClearCounts();
    ASSERT_TRUE(Device().BeginScene());
    GetRenderQueue().Draw(3);
    ASSERT_TRUE(Device().EndScene());
    EXPECT_EQ(NullControl().Count(ENullCall::DrawIndexedPrimitive), 2u);
    EXPECT_EQ(Device().GetRenderState(D3DRS_TEXTUREFACTOR), 0x7FFF0000u);
    TMatrix4 world{};
    ASSERT_TRUE(Device().GetTransform(D3DTS_WORLD, &world));
    // Element 14 is the z translation of the row-vector matrix, here the 50 that MakeNode placed
    // the node at.
    EXPECT_FLOAT_EQ(world.m[14], 50.0f);
    node->Release();
}

// Adds a probe for key frames. It records one Bind and reads from the stream calls where in the
// vertex buffer the two frames begin.
class GrxTweenGeometryTest : public GrxGeometryTest
{
protected:
    /// Offsets bound to streams 1 and 2 by the node's Bind.
    std::pair<uint32_t, uint32_t> BoundFrameOffsets(CGrxTweenGeometry& node)
    {
        NullControl().bRecord = true;
        NullControl().vCalls.clear();
        node.Bind();
        NullControl().bRecord = false;
        // Starts at a value no frame here can have, so a stream that was not bound is told apart
        // from one bound at offset 0. In a recorded stream call, a is the stream and b the byte
        // offset.
        std::pair<uint32_t, uint32_t> offsets{~0u, ~0u};
        for (const auto& call : NullControl().vCalls)
        {
            if (call.kind == ENullCall::SetStreamSource && call.a == 1)
                offsets.first = call.b;
            if (call.kind == ENullCall::SetStreamSource && call.a == 2)
                offsets.second = call.b;
        }
        return offsets;
    }
};

TEST_F(GrxTweenGeometryTest, TheKeyFrameFormDrawsThroughItsEntrysDeclarationWithoutAShader)
{
    // The key-frame form's mesh holds texture coordinates only; positions come from the key frame.
    CGrxVertexBuffer* pCoordinates = Device().CreateVertexBuffer(30, 8, 0, D3DFVF_TEX1, D3DPOOL_MANAGED);
    ASSERT_NE(pCoordinates, nullptr);
    auto* tween = new CGrxTweenGeometry;
    MakeNode(0, tween);
    // Cloned before the coordinate buffer is set, and the clone has its own mesh, so the swap
    // below leaves the source node's vertices alone.
    CGrxTweenGeometry* node = tween->CloneAsFrameGeometry(false);
    node->GetMesh()->GetData()->SetVertexBuffer(pCoordinates);
    pCoordinates->Release();
    node->BuildStates();
    const SGrxShaderEntry* pEntry = GetShaderEntry(node->GetShaderKind());
    ASSERT_NE(pEntry, nullptr);
    // Has to be asserted before the comparison below; otherwise two null declarations would count
    // as a match.
    ASSERT_NE(pEntry->pDeclaration, nullptr);
    const int32_t iBucket = node->GetMesh()->GetData()->vSubsets[0].iBucket;
    ASSERT_GE(iBucket, 0);
    const CGrxRenderBucket& bucket = GetRenderQueue().GetBucket(iBucket)->bucket;
    // No shader but a declaration: the vertex data is spread over two streams, which a vertex
    // format code cannot describe.
    EXPECT_EQ(bucket.m_pShader, nullptr);
    EXPECT_EQ(bucket.m_pDeclaration, pEntry->pDeclaration);
    node->Release();
    tween->Release();
}

// Goes through the sources a tween can take its two frames from: no controller, a controller
// between two key frames, and a frame list that the animation does not have.
TEST_F(GrxTweenGeometryTest, KeyFramesComeFromTheControllersPairOrTheStaticFrame)
{
    auto* node = new CGrxTweenGeometry;
    MakeNode(0, node);
    node->SetStaticFrameBuffer(m_pVertices);
    EXPECT_TRUE(node->HasFlags(kGrxNodeGeometry | kGrxNodeAnimated));

    // No controller: the static frame twice.
    EXPECT_EQ(BoundFrameOffsets(*node), std::make_pair(0u, 0u));

    auto* frames = new CGrxFrameList;
    // Frames start at vertices 0, 10 and 20 of one buffer, ten vertices each. The refused fourth
    // would need vertex 25 + 10 = 35 of 30, and the list keeps its three frames.
    for (const uint32_t first : {0u, 10u, 20u})
        ASSERT_TRUE(frames->Add(m_pVertices, first, 10));
    EXPECT_FALSE(frames->Add(m_pVertices, 25, 10)) << "past the buffer's end";
    auto* animation = new CGrxVertexAnimation;
    animation->AddList(frames);
    CAnimController* controller = CAnimController::Create();
    node->SetController(controller);
    ASSERT_TRUE(controller->Play(animation, 0, kAnimLastFrame, 0, kAnimLoopForever));
    controller->Update(50); // frame 1.5
    EXPECT_EQ(BoundFrameOffsets(*node), std::make_pair(10u * kGeometryStride, 20u * kGeometryStride));

    // A frame-list index the animation does not have shows the static frame.
    node->SetFrameListIndex(3);
    EXPECT_EQ(BoundFrameOffsets(*node), std::make_pair(0u, 0u));

    // A clone shares the static frame and the list index, not the controller.
    auto* copy = static_cast<CGrxTweenGeometry*>(node->Clone(false));
    // The index 3 set just before is what the clone carries over, although the animation has only
    // list 0.
    EXPECT_EQ(copy->GetFrameListIndex(), 3u);
    EXPECT_EQ(copy->GetController(), nullptr);
    EXPECT_EQ(copy->GetMesh()->GetData()->vSubsets.size(), 2u);
    // The clone has a mesh of its own with the same two subsets, so changing one node's buckets or
    // buffers does not reach the other.
    EXPECT_NE(copy->GetMesh(), node->GetMesh());
    copy->Release();
    node->Release();
    // Neither SetController nor Play took over the test's references, so both objects are given up
    // here, after the node that used them.
    controller->Release();
    animation->Release();
}
} // namespace

namespace
{
// The node's release takes the source mesh with it, so the copy must hold its own references to
// the buffers. The three draws are one for subset 0, none for the missing subset 2 and two from
// DrawAll.
TEST_F(GrxGeometryTest, AMeshCloneStillDrawsAfterItsSourceIsGone)
{
    CGrxGeometry* node = MakeNode(0);
    CGrxMesh* copy = node->GetMesh()->Clone();
    node->Release();
    NullControl().ClearCounts();
    ASSERT_TRUE(Device().BeginScene());
    EXPECT_TRUE(copy->DrawSubset(0));
    EXPECT_FALSE(copy->DrawSubset(2));
    copy->DrawAll();
    ASSERT_TRUE(Device().EndScene());
    EXPECT_EQ(NullControl().Count(ENullCall::DrawIndexedPrimitive), 3u);
    copy->Release();
}

// Two nodes, root and child, receive changes through the subtree functions, whose last argument
// says whether children are included.
TEST_F(GrxGeometryTest, SubtreeTintAlphaAndMaterialCopiesReachEveryGeometryNode)
{
    CGrxGeometry* root = MakeNode(0);
    CGrxGeometry* child = MakeNode(0);
    ASSERT_TRUE(child->AttachTo(root, false, false));
    // The child's material, since the child was made last.
    CGrxMaterial* shared = m_pMaterial;
    shared->AddRef(); // the node's set gives it up when it takes its copy

    // The alpha goes first so that the tint after it can show that it replaces only the colour:
    // 0.5 packs to 0x7F, and green gives 0x7F00FF00.
    SetSubtreeAlpha(root, 0.5f, false, false, true);
    SetSubtreeTint(root, 0.0f, 1.0f, 0.0f, true);
    EXPECT_EQ(child->GetPackedTint(), 0x7F00FF00u) << "the tint keeps its alpha";
    SetSubtreeTint(root, 1.0f, 1.0f, 1.0f, false);
    EXPECT_EQ(root->GetPackedTint(), 0x7FFFFFFFu);
    EXPECT_EQ(child->GetPackedTint(), 0x7F00FF00u) << "not recursive";

    // No BuildStates call appears in this test, so the bucket read below exists because this call
    // built the states. Subset 1 has no material, so its blending comes from the forced blending
    // alone.
    SetSubtreeAlpha(root, 0.25f, true, true, true);
    EXPECT_TRUE(child->IsDepthSorted());
    EXPECT_EQ(BucketState(*child, 1, D3DRS_ALPHABLENDENABLE), 1);

    CloneSubtreeMaterials(root, true);
    CGrxMaterial* own = child->GetMesh()->GetMaterialSet()->GetMaterial(0);
    EXPECT_NE(own, shared);
    // Written to the copy, then checked on the original: its flags must still be 0, or the two
    // would share one object.
    own->SetFlags(kMaterialTwoSided);
    EXPECT_EQ(shared->GetFlags(), 0u);
    shared->Release();
    root->Release();
}
} // namespace

namespace
{
// One animated class and what its Bind must send to the device. The lists are compared with their
// order.
struct SFormCase
{
    const char* name;
    // A function and not a node, because the parameter values are made before any fixture has
    // started the renderer that nodes need.
    CGrxTweenGeometry* (*make)();
    uint32_t uShaderKind;
    std::vector<uint32_t> streams;        ///< streams bound, in order
    std::vector<uint32_t> constantStarts; ///< first registers of the constants uploaded, in order
    bool bWorldTransform;
};

class GrxAnimatedFormTest : public GrxTweenGeometryTest, public ::testing::WithParamInterface<SFormCase>
{
};

TEST_P(GrxAnimatedFormTest, EachAnimatedFormFeedsThePipelineItsOwnWay)
{
    const SFormCase& c = GetParam();
    CGrxTweenGeometry* node = c.make();
    MakeNode(0, node);
    node->SetStaticFrameBuffer(m_pVertices);
    EXPECT_EQ(node->GetShaderKind(), c.uShaderKind);
    // Direct3D 9 takes fog distances as the bit pattern of a float in a 32-bit state. They are set
    // before recording starts, so they do not appear among Bind's calls.
    Device().SetRenderState(D3DRS_FOGSTART, std::bit_cast<uint32_t>(100.0f));
    Device().SetRenderState(D3DRS_FOGEND,
                            std::bit_cast<uint32_t>(100.0f)); // no fog range: no division by zero

    NullControl().bRecord = true;
    NullControl().vCalls.clear();
    node->Bind();
    NullControl().bRecord = false;
    std::vector<uint32_t> streams;
    std::vector<uint32_t> starts;
    // The world matrix goes through SetTransform only for the form without a shader; the shader
    // forms upload constants instead.
    bool bWorld = false;
    for (const auto& call : NullControl().vCalls)
    {
        if (call.kind == ENullCall::SetStreamSource)
            streams.push_back(call.a);
        if (call.kind == ENullCall::SetShaderConstant)
            starts.push_back(call.a);
        if (call.kind == ENullCall::SetTransform && call.a == D3DTS_WORLD)
            bWorld = true;
    }
    EXPECT_EQ(streams, c.streams);
    EXPECT_EQ(starts, c.constantStarts);
    EXPECT_EQ(bWorld, c.bWorldTransform);
    EXPECT_EQ(Device().GetRenderState(D3DRS_TEXTUREFACTOR), node->GetPackedTint());

    CGrxNode* copy = node->Clone(false);
    EXPECT_EQ(static_cast<CGrxTweenGeometry*>(copy)->GetShaderKind(), c.uShaderKind)
        << "a clone keeps its class";
    copy->Release();
    // A unit's far variant: whatever the form it is made from, it shows whole key frames without a shader.
    node->BuildStates();
    // The test does not call BuildStates on this copy, so valid buckets below mean that the
    // cloning chose them itself.
    CGrxTweenGeometry* frames = node->CloneAsFrameGeometry(false);
    EXPECT_EQ(frames->GetShaderKind(), 9u);
    for (uint32_t j = 0; j < 2; ++j)
    {
        const int32_t iBucket = frames->GetMesh()->GetData()->vSubsets[j].iBucket;
        ASSERT_GE(iBucket, 0) << "the copy chooses its own buckets";
        // A source that is already kind 9 is skipped, since equal descriptions share a bucket and
        // the numbers may match.
        if (c.uShaderKind != 9u)
            EXPECT_NE(iBucket, node->GetMesh()->GetData()->vSubsets[j].iBucket) << "not the tween's bucket";
        EXPECT_EQ(GetRenderQueue().GetBucket(iBucket)->bucket.m_pShader, nullptr)
            << "the copy draws without the source's tween shader";
    }
    frames->Release();
    node->Release();
}

// The tweens bind the mesh and two frames, the one-frame form the mesh and a single frame. Fog
// adds uploads at registers 6, 7 and 8. The spelled-out return types are needed: a lambda
// returning a derived pointer does not convert to a function pointer that returns the base
// pointer.
INSTANTIATE_TEST_SUITE_P(
    Cases, GrxAnimatedFormTest,
    ::testing::Values(
        SFormCase{"Tweened", [] { return new CGrxTweenGeometry; }, 1, {0, 1, 2}, {0, 5}, false},
        SFormCase{"TweenedWithFog",
                  []() -> CGrxTweenGeometry* { return new CGrxTweenFogGeometry; },
                  7,
                  {0, 1, 2},
                  {0, 5, 6, 7, 8},
                  false},
        SFormCase{
            "OneFrame", []() -> CGrxTweenGeometry* { return new CGrxFrameGeometry; }, 9, {0, 1}, {}, true}),
    [](const ::testing::TestParamInfo<SFormCase>& formCase) { return std::string(formCase.param.name); });
} // namespace

namespace
{
TEST_F(GrxGeometryTest, WaterKeepsItsWaveConstantsTimeAndPlacementForTheShader)
{
    // The registry has to exist before the node is made, because the node joins it without a call
    // from the test.
    ASSERT_TRUE(UpdateRegistryCreate());
    auto* water = new CGrxWaterGeometry;
    MakeNode(0, water);
    EXPECT_TRUE(water->HasFlags(kGrxNodeGeometry | kGrxNodeWater));
    EXPECT_EQ(water->GetShaderKind(), Device().GetCaps()->MaxSimultaneousTextures >= 3 ? 3u : 4u);
    EXPECT_FLOAT_EQ(water->GetRegister(9)[1], 0.5625f);
    // Equal to -1/7!, the x^7 coefficient of the sine series.
    EXPECT_FLOAT_EQ(water->GetRegister(12)[2], -1.0f / 5040.0f);

    // The direction (3, 4) has length 5 and is stored as (0.6, 0.8). The fourth argument is stored
    // as its reciprocal, 1/8 = 0.125, and the third and fifth unchanged.
    water->SetWave1(3.0f, 4.0f, 12.0f, 8.0f, 0.25f);
    water->SetSurfaceA(2.0f);
    EXPECT_FLOAT_EQ(water->GetRegister(10)[0], 0.6f);
    EXPECT_FLOAT_EQ(water->GetRegister(10)[1], 0.8f);
    EXPECT_FLOAT_EQ(water->GetRegister(10)[2], 12.0f);
    EXPECT_FLOAT_EQ(water->GetRegister(11)[2], 0.25f);
    EXPECT_FLOAT_EQ(water->GetRegister(13)[0], 0.125f);
    EXPECT_FLOAT_EQ(water->GetRegister(9)[1], 4.0f);
    water->SetWave2(0.0f, 0.0f, 1.0f, 0.0f, 1.0f); // no direction, no R source: zeros, not NaN
    // NaN compares unequal to everything, so these checks fail for a division by zero as well as
    // for a wrong number.
    EXPECT_EQ(water->GetRegister(11)[0], 0.0f);
    EXPECT_EQ(water->GetRegister(13)[1], 0.0f);

    // The registry counts in milliseconds and the node's time in seconds: 1500 gives 1.5.
    GetUpdateRegistry()->Update(1500.0f);
    EXPECT_FLOAT_EQ(water->GetWaterTime(), 1.5f);

    m_pCamera->SetPosition({1.0f, 2.0f, 3.0f});
    NullControl().bRecord = true;
    NullControl().vCalls.clear();
    water->Bind();
    NullControl().bRecord = false;
    // Bind makes exactly one recorded call, an upload of 15 registers from c0. The values are read
    // back from the node's own copy: the placement in c3 and the camera's y of 2 in c8.
    ASSERT_EQ(NullControl().vCalls.size(), 1u);
    EXPECT_EQ(NullControl().vCalls[0], (platform::d3d9::SNullCall{ENullCall::SetShaderConstant, 0, 15, 0}));
    EXPECT_FLOAT_EQ(water->GetRegister(3)[3], 50.0f) << "c3.w: the world's z translation";
    EXPECT_FLOAT_EQ(water->GetRegister(8)[1], 2.0f);

    water->UseIceShading();
    EXPECT_EQ(water->GetShaderKind(), 5u);
    EXPECT_EQ(m_pMaterial->GetPreset(), 14u);
    water->Release();
    EXPECT_EQ(GetUpdateRegistry()->IsUpdating(), false);
    GetUpdateRegistry()->Update(10.0f); // the dead node left the registry
    UpdateRegistryDestroy();
}
} // namespace

namespace
{
// Compatibility is asked of a plain root node, so the answer has to come from the tween below it.
// The mesh uses the fixture's 30 vertices, and the node's frame list index decides which list is
// measured against them.
TEST_F(GrxTweenGeometryTest, AVertexAnimationFitsOnlyMeshesWithItsVertexCount)
{
    CGrxNode* root = new CGrxNode;
    auto* node = new CGrxTweenGeometry;
    MakeNode(0, node);
    ASSERT_TRUE(node->AttachTo(root, false, false));
    auto* fitting = new CGrxFrameList;
    ASSERT_TRUE(fitting->Add(m_pVertices, 0, 0)); // all 30 vertices
    auto* partial = new CGrxFrameList;
    ASSERT_TRUE(partial->Add(m_pVertices, 0, 10));
    auto* animation = new CGrxVertexAnimation;
    animation->AddList(fitting);
    animation->AddList(partial);

    EXPECT_TRUE(animation->IsCompatible(root));
    node->SetFrameListIndex(1);
    EXPECT_FALSE(animation->IsCompatible(root)) << "fewer vertices than the mesh";
    node->SetFrameListIndex(2);
    EXPECT_FALSE(animation->IsCompatible(root)) << "no such frame list";
    animation->Release();
    root->Release();
}

TEST_F(GrxGeometryTest, VerticesConvertToAnotherFormatWithMissingPartsZeroed)
{
    float* source = static_cast<float*>(m_pVertices->Lock(0, 0, 0));
    ASSERT_NE(source, nullptr);
    // Five floats a vertex, numbered from 1, so every component is recognisable: vertex 1 holds 6
    // to 10.
    for (uint32_t i = 0; i < 30 * 5; ++i)
        source[i] = static_cast<float>(i + 1);
    m_pVertices->Unlock();

    SGrxMeshData data;
    EXPECT_FALSE(data.ConvertVertexFormat(0x112)) << "no buffer";
    data.SetVertexBuffer(m_pVertices);
    // Asking for the format the buffer already has succeeds and keeps the same buffer.
    EXPECT_TRUE(data.ConvertVertexFormat(kGeometryFvf));
    EXPECT_EQ(data.pVertexBuffer, m_pVertices);
    ASSERT_TRUE(data.ConvertVertexFormat(0x112)); // position, normal, one texture pair: 32 bytes
    ASSERT_NE(data.pVertexBuffer, m_pVertices);
    EXPECT_EQ(data.pVertexBuffer->GetVertexSize(), 32u);
    EXPECT_EQ(data.pVertexBuffer->GetVertexCount(), 30u);
    const float* converted = static_cast<const float*>(data.pVertexBuffer->Lock(D3DLOCK_READONLY, 1, 1));
    ASSERT_NE(converted, nullptr);
    // Copied out before Unlock, after which the pointer may no longer be read. Eight floats are
    // one 32-byte vertex.
    const std::vector<float> second(converted, converted + 8);
    data.pVertexBuffer->Unlock();
    // Vertex 1 keeps its position 6, 7, 8 and texture pair 9, 10, with three zeros between them
    // for the normal the source lacks.
    EXPECT_EQ(second, (std::vector<float>{6, 7, 8, 0, 0, 0, 9, 10}));
    data.SetVertexBuffer(nullptr);
}
} // namespace
