// Instanced batches on the null device with the renderer started: thirty-copy buffers, groups of thirty per
// draw, the constants of a draw, registration by name and texture, the geometry hand-off, and refused input.
#include "render/scene/GrxInstancing.h"

#include "RendererFixture.h"
#include "render/RendererService.h"
#include "render/device/GrxResources.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/GrxGeometry.h"
#include "support/CaseNames.h"
#include "support/LogCapture.h"

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
using platform::d3d9::ENullCall;
using platform::d3d9::NullControl;
using platform::d3d9::SNullCall;

// Five floats, 20 bytes, in the order of vertex format 0x102, so MakeMesh can copy an array of
// these straight into the buffer.
struct SSourceVertex
{
    float x, y, z, u, v;
};

// Fixture for the batches: a started renderer with its batch list, a pushed camera and five
// textures that serve only to tell materials apart. Tests build meshes and nodes with the helpers,
// register and add them, then compare what the null device recorded during Draw.
class GrxInstancingTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_TRUE(StartRenderer());
        ASSERT_NE(GetBatchList(), nullptr);
        m_pCamera = new CGrxFreeCamera;
        m_pCamera->SetPosition({1.0f, 2.0f, -30.0f});
        m_pCamera->Push();
        for (uint32_t& texture : m_aTextures)
        {
            texture = GetTextureCache().Create(2, 2, 1, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
            ASSERT_NE(texture, 0u);
        }
    }

    void TearDown() override
    {
        // The fixture owns every node from MakeNode. They go before the textures their materials
        // refer to.
        for (CGrxGeometry* node : m_vNodes)
            node->Release();
        for (const uint32_t texture : m_aTextures)
            GetTextureCache().Release(texture);
        ClearCameraStack();
        m_pCamera->Release();
        // The switch is global and one test turns it off, so it is set back for the tests that
        // follow.
        SetInstancingEnabled(true);
        RendererTest::TearDown();
    }

    /// A mesh of `vertices` (format 0x102 unless told otherwise) and 16-bit `indices`, cut into `subsets`;
    /// material j has the fixture's texture textures[j].
    CGrxMesh* MakeMesh(const std::vector<SSourceVertex>& vertices, const std::vector<uint32_t>& indices,
                       std::vector<sGrxSubset> subsets, const std::vector<uint32_t>& textures = {0},
                       uint32_t fvf = 0x102, uint32_t indexFormat = D3DFMT_INDEX16)
    {
        auto* mesh = new CGrxMesh;
        CGrxVertexBuffer* vb =
            Device().CreateVertexBuffer(static_cast<uint32_t>(vertices.size()), 20, 0, fvf, D3DPOOL_MANAGED);
        // The length relies on SSourceVertex being as large as the buffer's 20-byte stride.
        std::memcpy(vb->Lock(0, 0, 0), vertices.data(), vertices.size() * sizeof(SSourceVertex));
        vb->Unlock();
        CGrxIndexBuffer* ib = Device().CreateIndexBuffer(static_cast<uint32_t>(indices.size()), 0,
                                                         indexFormat, D3DPOOL_MANAGED);
        void* to = ib->Lock(0, 0, 0);
        for (size_t i = 0; i < indices.size(); ++i)
        {
            // The buffer's format decides the width of each element; writing the wrong width would
            // scramble the indices or run past the locked memory.
            if (indexFormat == D3DFMT_INDEX16)
                static_cast<uint16_t*>(to)[i] = static_cast<uint16_t>(indices[i]);
            else
                static_cast<uint32_t*>(to)[i] = indices[i];
        }
        ib->Unlock();
        mesh->GetData()->SetVertexBuffer(vb);
        mesh->GetData()->SetIndexBuffer(ib);
        // The mesh data keeps its own references, so the local ones are dropped. The mesh itself
        // is returned with a reference for the caller.
        vb->Release();
        ib->Release();
        mesh->GetData()->vSubsets = std::move(subsets);
        auto* materials = new CGrxMaterialSet;
        for (const uint32_t texture : textures)
        {
            auto* material = new CGrxMaterial;
            // The slot must exist before a texture can be put into slot 0.
            material->AddSlots(1);
            material->SetTexture(m_aTextures[texture], 0);
            materials->Add(material);
            material->Release();
        }
        mesh->SetMaterialSet(materials);
        materials->Release();
        return mesh;
    }

    /// Two quads: vertices 0-3 (subset 0, indices 0-5) and 4-7 (subset 1, indices 6-11).
    CGrxMesh* MakeTwoQuads(const std::vector<uint32_t>& textures = {0})
    {
        std::vector<SSourceVertex> vertices;
        // Every component follows from the vertex number, so a test can recompute what a copied
        // vertex must hold: vertex 5 is (5, 5.5, -5, 0.5, 1.0).
        for (uint32_t i = 0; i < 8; ++i)
            vertices.push_back({float(i), float(i) + 0.5f, -float(i), float(i) * 0.1f, float(i) * 0.2f});
        // Both subsets use material 0 even when more textures are passed; the extra ones only add
        // materials to the set.
        return MakeMesh(vertices, {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7},
                        {{0, 4, 0, 2, 0, -1}, {4, 4, 6, 2, 0, -1}}, textures);
    }

    /// A geometry node of the mesh (the node takes the reference), placed at x; kept by the fixture.
    CGrxGeometry* MakeNode(CGrxMesh* mesh, float x = 0.0f)
    {
        auto* node = new CGrxGeometry;
        node->SetMesh(mesh);
        // The caller's mesh reference ends here, which allows calls such as
        // MakeNode(MakeTwoQuads()) without a leak.
        mesh->Release();
        node->SetLocalSphere({{0.0f, 0.0f, 0.0f}, 1.0f});
        TMatrix4 place;
        MatrixTranslation(place, x, 0.0f, 0.0f);
        node->SetLocalMatrix(place);
        m_vNodes.push_back(node);
        return node;
    }

    static std::vector<SNullCall> Recorded(ENullCall kind)
    {
        std::vector<SNullCall> out;
        for (const SNullCall& call : NullControl().vCalls)
            if (call.kind == kind)
                out.push_back(call);
        return out;
    }

    static void Record()
    {
        // Starts from an empty record, so buffer creation and other setup before this point is not
        // mistaken for part of the draw.
        NullControl().vCalls.clear();
        NullControl().ClearCounts();
        NullControl().bRecord = true;
    }

    CGrxFreeCamera* m_pCamera = nullptr;
    std::vector<CGrxGeometry*> m_vNodes;
    uint32_t m_aTextures[5] = {};
};

TEST_F(GrxInstancingTest, EachSubsetIsCopiedThirtyTimesWithItsCopyNumberAndShiftedIndices)
{
    CGrxGeometry* node = MakeNode(MakeTwoQuads());
    CGrxInstancedMesh mesh(node->GetMesh());
    ASSERT_EQ(mesh.GetSubsetCount(), 2u);
    for (uint32_t j = 0; j < 2; ++j)
    {
        const SGrxInstancedSubset& subset = mesh.GetSubset(j);
        ASSERT_NE(subset.pVertexBuffer, nullptr);
        ASSERT_NE(subset.pIndexBuffer, nullptr);
        // Thirty copies of 4 vertices and 2 triangles make 120 and 60.
        EXPECT_EQ(subset.uTotalVertices, 120u);
        EXPECT_EQ(subset.uTotalTriangles, 60u);
        EXPECT_EQ(subset.uVerticesPerCopy, 4u);
        EXPECT_EQ(subset.uTrianglesPerCopy, 2u);
        EXPECT_EQ(subset.pVertexBuffer->GetFVF(), kInstancedVertexFvf);
        EXPECT_EQ(subset.pVertexBuffer->GetVertexSize(), kInstancedVertexSize);

        const auto* v = static_cast<const float*>(subset.pVertexBuffer->Lock(D3DLOCK_READONLY, 0, 0));
        ASSERT_NE(v, nullptr);
        // The first, second and last copies are sampled, which is enough to catch a wrong step
        // between copies or a run that stops early.
        for (uint32_t k : {0u, 1u, 29u})
            for (uint32_t i = 0; i < 4; ++i)
            {
                // An instanced vertex is six floats: position, copy number, then the texture pair.
                // Vertex 3 of copy 29 starts at float (29 * 4 + 3) * 6 = 714.
                const float* got = v + (k * 4 + i) * 6;
                // The matching source vertex; for the second subset these are vertices 4 to 7.
                const float src = float(j * 4 + i);
                EXPECT_EQ(got[0], src);
                EXPECT_EQ(got[1], src + 0.5f);
                EXPECT_EQ(got[2], -src);
                EXPECT_EQ(got[3], float(k)) << "copy number";
                EXPECT_EQ(got[4], src * 0.1f);
                EXPECT_EQ(got[5], src * 0.2f);
            }
        subset.pVertexBuffer->Unlock();

        // Indices are taken relative to the subset's first vertex, so the second quad maps onto its copies
        // too.
        const auto* idx = static_cast<const uint16_t*>(subset.pIndexBuffer->Lock(D3DLOCK_READONLY, 0, 0));
        ASSERT_NE(idx, nullptr);
        // Subset 1's source indices 4, 5, 6, 6, 5, 7 less its first vertex 4 give this same
        // pattern. Each copy then adds 4 per copy number, so the last index of copy 29 is 3 + 116
        // = 119, the last vertex.
        const uint16_t pattern[6] = {0, 1, 2, 2, 1, 3};
        for (uint32_t k : {0u, 1u, 29u})
            for (uint32_t i = 0; i < 6; ++i)
                EXPECT_EQ(idx[k * 6 + i], pattern[i] + k * 4) << "copy " << k << " index " << i;
        subset.pIndexBuffer->Unlock();
    }
}

TEST_F(GrxInstancingTest, ThirtyTwoBitSourceIndicesAreReadInTheirOwnWidth)
{
    // The order 0, 2, 1 exposes a wrong width: read as 16-bit values on a little-endian machine,
    // the first three would be 0, 0, 2. The copied indices are 16-bit whatever the source was.
    CGrxGeometry* node = MakeNode(MakeMesh({{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}}, {0, 2, 1},
                                           {{0, 3, 0, 1, 0, -1}}, {0}, 0x102, D3DFMT_INDEX32));
    CGrxInstancedMesh mesh(node->GetMesh());
    const SGrxInstancedSubset& subset = mesh.GetSubset(0);
    ASSERT_NE(subset.pIndexBuffer, nullptr);
    const auto* idx = static_cast<const uint16_t*>(subset.pIndexBuffer->Lock(D3DLOCK_READONLY, 0, 0));
    EXPECT_EQ(idx[0], 0);
    EXPECT_EQ(idx[1], 2);
    EXPECT_EQ(idx[2], 1);
    EXPECT_EQ(idx[3 * 29 + 1], 2 + 29 * 3);
    subset.pIndexBuffer->Unlock();
}

struct SGroupCase
{
    const char* name;
    uint32_t uNodes;
    // One entry for each group of copies, and each entry stands for a draw of both subsets. An
    // empty list means no draw at all.
    std::vector<uint32_t> vCopiesPerDraw; ///< for each subset
};

// GoogleTest prints a case through this function, and the suite's name generator builds the test
// names from the same text.
void PrintTo(const SGroupCase& c, std::ostream* out)
{
    *out << c.name;
}

class GrxInstancingGroups : public GrxInstancingTest, public ::testing::WithParamInterface<SGroupCase>
{
};

TEST_P(GrxInstancingGroups, CopiesAreDrawnThirtyToACallPerSubset)
{
    CGrxGeometry* model = MakeNode(MakeTwoQuads());
    const StrHandle name("tree");
    GetBatchList()->RegisterInstancedGeometry(model, name);
    // The queue takes one entry for each call, so a single node can fill several groups.
    for (uint32_t i = 0; i < GetParam().uNodes; ++i)
        GetBatchList()->AddInstance(model); // the same node twice is drawn twice
    ASSERT_TRUE(Device().BeginScene());
    Record();
    GetBatchList()->Draw();
    Device().EndScene();

    std::vector<SNullCall> expected;
    // The group is the outer loop: a full group is drawn for both subsets before the next begins.
    // Thirty-one copies give draws of 60, 60, 2 and 2 triangles.
    for (const uint32_t copies : GetParam().vCopiesPerDraw)
        for (int subset = 0; subset < 2; ++subset)
            expected.push_back({ENullCall::DrawIndexedPrimitive, D3DPT_TRIANGLELIST, 0, copies * 2});
    EXPECT_EQ(Recorded(ENullCall::DrawIndexedPrimitive), expected);
    EXPECT_EQ(Recorded(ENullCall::SetTexture).size(), GetParam().uNodes > 0 ? 1u : 0u)
        << "the one texture batch sets its texture in a frame with copies";
}

INSTANTIATE_TEST_SUITE_P(Batches, GrxInstancingGroups,
                         ::testing::Values(SGroupCase{"no copy", 0, {}}, SGroupCase{"one copy", 1, {1}},
                                           SGroupCase{"exactly thirty", 30, {30}},
                                           SGroupCase{"thirty one", 31, {30, 1}},
                                           SGroupCase{"sixty one", 61, {30, 30, 1}}),
                         SCaseNameFromPrint());

// Reads the constants left on the null device after one draw of two different nodes that share a
// batch.
TEST_F(GrxInstancingTest, ADrawSetsTheShaderTheCameraAndEachCopysRows)
{
    CGrxGeometry* a = MakeNode(MakeTwoQuads(), 5.0f);
    CGrxGeometry* b = MakeNode(MakeTwoQuads(), -7.0f);
    TMatrix4 turned;
    // A pure translation has an identity rotation part, which looks the same when transposed. The
    // turn makes swapped rows and columns show up.
    MatrixRotationY(turned, 0.5f);
    turned.m[12] = -7.0f;
    turned.m[13] = 3.0f;
    b->SetLocalMatrix(turned);
    const StrHandle name("rock");
    GetBatchList()->RegisterInstancedGeometry(a, name);
    GetBatchList()->RegisterInstancedGeometry(b, name);
    GetBatchList()->AddInstance(a);
    GetBatchList()->AddInstance(b);
    ASSERT_TRUE(Device().BeginScene());
    Record();
    GetBatchList()->Draw();
    Device().EndScene();

    const float(*c)[4] = NullControl().afVertexConstants;
    EXPECT_EQ(std::vector<float>(c[0], c[0] + 4), (std::vector<float>{0.0f, 0.0f, 3.0f, 1.0f}));
    const TMatrix4& vp = *m_pCamera->GetViewProjection();
    // The registers hold the matrix's columns, so the shader can form each output component with
    // one dot product.
    for (uint32_t col = 0; col < 4; ++col)
        for (uint32_t row = 0; row < 4; ++row)
            EXPECT_EQ(c[1 + col][row], vp.m[row * 4 + col]) << "c" << 1 + col << " holds column " << col;
    const CGrxGeometry* nodes[2] = {a, b};
    // Each copy takes three registers from c5 on: the first node c5-c7, the second c8-c10. The
    // matrix's fourth column is left out because it is 0, 0, 0, 1 for a placement.
    for (uint32_t i = 0; i < 2; ++i)
    {
        const TMatrix4& world = *const_cast<CGrxGeometry*>(nodes[i])->GetWorldMatrix();
        for (uint32_t r = 0; r < 3; ++r)
            for (uint32_t k = 0; k < 4; ++k)
                EXPECT_EQ(c[5 + 3 * i + r][k], world.m[k * 4 + r]) << "copy " << i << " row " << r;
    }
    const std::vector<SNullCall> constants = Recorded(ENullCall::SetShaderConstant);
    ASSERT_EQ(constants.size(), 3u);
    // The third upload holds the copies: it starts at register 5 and covers 2 * 3 = 6 registers,
    // so only the used entries are sent and not all thirty.
    EXPECT_EQ(constants[2], (SNullCall{ENullCall::SetShaderConstant, 5, 6, 0}))
        << "two copies, three rows each";
    EXPECT_EQ(Calls(ENullCall::SetVertexShader), 2u) << "the instancing shader, then none";
    EXPECT_EQ(Calls(ENullCall::SetVertexDeclaration), 1u);
    EXPECT_EQ(Recorded(ENullCall::SetFVF), (std::vector<SNullCall>{{ENullCall::SetFVF, 0, 0, 0}}));
    EXPECT_EQ(Device().GetRenderState(D3DRS_ZWRITEENABLE), 1u) << "the batch states were popped";
}

TEST_F(GrxInstancingTest, ANameIsOneBatchAndOnlyTexturesItLacksAreAdded)
{
    CGrxGeometry* first = MakeNode(MakeTwoQuads({1}));
    CGrxGeometry* second = MakeNode(MakeTwoQuads({1, 2, 2}));
    CGrxGeometry* third = MakeNode(MakeTwoQuads({3}));
    CGrxGeometry* other = MakeNode(MakeTwoQuads({4}));
    const StrHandle tree("tree");
    CGrxBatchList& list = *GetBatchList();
    EXPECT_EQ(list.RegisterInstancedGeometry(first, tree), first);
    // A handle made afresh from the same text must find the same batch, so names are matched by
    // content.
    list.RegisterInstancedGeometry(second, StrHandle("tree"));
    list.RegisterInstancedGeometry(third, tree); // one material, no more than the batch has: nothing added
    list.RegisterInstancedGeometry(other, StrHandle("bush"));

    ASSERT_EQ(list.GetBatchCount(), 2u);
    std::vector<uint32_t> textures;
    for (const SGrxTextureBatch& batch : list.GetBatch(0).vTextureBatches)
        textures.push_back(batch.uTexture);
    // The second node brings textures 1, 2 and 2. The first is already there; both 2s are added
    // because neither is compared with the other.
    EXPECT_EQ(textures, (std::vector<uint32_t>{m_aTextures[1], m_aTextures[2], m_aTextures[2]}))
        << "each new material compared with the old ones only";
    EXPECT_EQ(list.GetBatch(1).vTextureBatches.size(), 1u);
    // The slot is the batch's index in the list, even for a node whose own texture was not added.
    EXPECT_EQ(third->GetInstanceSlot(), 0);
    EXPECT_EQ(other->GetInstanceSlot(), 1);
    EXPECT_TRUE(other->IsInstancingOn());

    // A node that is not geometry is handed back unchanged and makes no batch.
    CGrxDummyNode* dummy = new CGrxDummyNode;
    EXPECT_EQ(list.RegisterInstancedGeometry(dummy, tree), dummy);
    EXPECT_EQ(list.GetBatchCount(), 2u);
    dummy->Release();
}

TEST_F(GrxInstancingTest, RegisteredGeometryGoesToItsBatchInsteadOfTheRenderQueue)
{
    CGrxGeometry* node = MakeNode(MakeTwoQuads(), 0.0f);
    // The states are built first, so the node could use the render queue. Finding that queue empty
    // then proves the diversion and not a missing bucket.
    node->BuildStates();
    auto queued = []
    {
        size_t count = 0;
        for (size_t i = 0; i < GetRenderQueue().BucketCount(); ++i)
            count += GetRenderQueue().GetBucket(static_cast<int32_t>(i))->vItems.size();
        return count;
    };
    GetBatchList()->RegisterInstancedGeometry(node, StrHandle("tree"));
    node->Render(false, true);
    EXPECT_EQ(queued(), 0u);
    // The batch holds the node once, though it has two subsets; the split into subsets happens at
    // drawing.
    EXPECT_EQ(GetBatchList()->GetBatch(0).vTextureBatches[0].vNodes.size(), 1u);
    EXPECT_FALSE(GetBatchList()->IsEmpty());

    // The frame's end empties the batches, drawn or not.
    GetRendererService()->FlushDrawLists();
    EXPECT_TRUE(GetBatchList()->IsEmpty());
    EXPECT_TRUE(GetBatchList()->GetBatch(0).vTextureBatches[0].vNodes.empty());

    node->SetInstancingAllowed(false);
    node->Render(false, true);
    EXPECT_EQ(queued(), 2u) << "not allowed: one item per subset";
    GetRenderQueue().ClearItems();
    // The node's own permission is restored first, so the global switch is the only thing that can
    // send it back to the queue.
    node->SetInstancingAllowed(true);
    SetInstancingEnabled(false);
    node->Render(false, true);
    EXPECT_EQ(queued(), 2u) << "switched off globally";
    GetRenderQueue().ClearItems();
    EXPECT_TRUE(GetBatchList()->IsEmpty());

    // A clone inherits the slot and the instancing flag and so joins the same batch without being
    // registered.
    CGrxNode* copy = node->Clone(false);
    EXPECT_TRUE(static_cast<CGrxGeometry*>(copy)->IsInstancingOn());
    EXPECT_EQ(static_cast<CGrxGeometry*>(copy)->GetInstanceSlot(), 0);
    copy->Release();
}

TEST_F(GrxInstancingTest, AnEmptyFrameDrawsNothingAndAnEmptyTextureBatchOnlySetsItsTexture)
{
    // Two materials with different textures give the batch two texture batches.
    CGrxGeometry* first = MakeNode(MakeTwoQuads({1, 2}));
    GetBatchList()->RegisterInstancedGeometry(first, StrHandle("tree"));
    GetBatchList()->AddInstance(first);
    GetBatchList()->EndFrame();
    ASSERT_TRUE(Device().BeginScene());
    Record();
    GetBatchList()->Draw();
    EXPECT_TRUE(NullControl().vCalls.empty()) << "no state pushed, nothing drawn";

    // The datum picks the texture batch, so this node goes into the second and leaves the first
    // empty.
    first->SetInstanceDatum(1);
    GetBatchList()->AddInstance(first);
    GetBatchList()->Draw();
    Device().EndScene();
    EXPECT_EQ(Recorded(ENullCall::SetTexture).size(), 2u) << "both texture batches set their textures";
    EXPECT_EQ(Recorded(ENullCall::DrawIndexedPrimitive).size(), 2u) << "only the second draws, per subset";
}

// A mesh with one subset that cannot be turned into thirty copies. The vertex count has a default
// so that only the case about size needs to name it.
struct SRefusedCase
{
    const char* name;
    std::vector<sGrxSubset> vSubsets;
    std::vector<uint32_t> vIndices;
    uint32_t uFvf;
    uint32_t uVertices = 8;
};

void PrintTo(const SRefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

class GrxInstancingRefused : public GrxInstancingTest, public ::testing::WithParamInterface<SRefusedCase>
{
};

TEST_P(GrxInstancingRefused, ASubsetThatDoesNotFitGetsNoBuffersAndDrawsNothing)
{
    LogCapture log;
    std::vector<SSourceVertex> vertices(GetParam().uVertices, SSourceVertex{0, 0, 0, 0, 0});
    CGrxGeometry* node =
        MakeNode(MakeMesh(vertices, GetParam().vIndices, GetParam().vSubsets, {0}, GetParam().uFvf));
    // Registration still creates the batch and its subset entry; the subset is just left without
    // buffers, which drawing has to tolerate.
    GetBatchList()->RegisterInstancedGeometry(node, StrHandle("bad"));
    const CGrxInstancedMesh& mesh = *GetBatchList()->GetBatch(0).pMesh;
    ASSERT_EQ(mesh.GetSubsetCount(), 1u);
    EXPECT_EQ(mesh.GetSubset(0).pVertexBuffer, nullptr);
    EXPECT_EQ(mesh.GetSubset(0).uTotalVertices, 0u);
    GetBatchList()->AddInstance(node);
    ASSERT_TRUE(Device().BeginScene());
    Record();
    GetBatchList()->Draw();
    Device().EndScene();
    EXPECT_EQ(Calls(ENullCall::DrawIndexedPrimitive), 0u);
    // The queue must be emptied even if nothing could be drawn, or the leftover transforms would
    // join the next group.
    EXPECT_EQ(mesh.GetQueue().GetCount(), 0u) << "the copies were still flushed";
}

// Each row breaks one limit. Vertices 6 + 4 = 10 pass the 8 in the buffer, and 3 + 6 = 9 indices
// pass the 6 given. Index 3 lies below the subset's vertices 4-7. Thirty copies of 2200 vertices
// are 66000, more than a 16-bit index can address.
INSTANTIATE_TEST_SUITE_P(
    Meshes, GrxInstancingRefused,
    ::testing::Values(
        SRefusedCase{"another vertex format", {{0, 4, 0, 2, 0, -1}}, {0, 1, 2, 2, 1, 3}, 0x112},
        SRefusedCase{"vertices past the buffer", {{6, 4, 0, 2, 0, -1}}, {6, 7, 8, 8, 7, 9}, 0x102},
        SRefusedCase{"indices past the buffer", {{0, 4, 3, 2, 0, -1}}, {0, 1, 2, 2, 1, 3}, 0x102},
        SRefusedCase{"an index outside the subset", {{4, 4, 0, 2, 0, -1}}, {4, 5, 6, 6, 5, 3}, 0x102},
        SRefusedCase{"no triangles", {{0, 4, 0, 0, 0, -1}}, {0, 1, 2}, 0x102},
        SRefusedCase{
            "too many vertices for thirty copies", {{0, 2200, 0, 1, 0, -1}}, {0, 1, 2}, 0x102, 2200}),
    SCaseNameFromPrint());

TEST_F(GrxInstancingTest, SlotsAndDatumsThatNameNoBatchAreIgnored)
{
    CGrxGeometry* node = MakeNode(MakeTwoQuads());
    // Switched on by hand so that only the slot of -1 can be the reason for the refusal.
    node->SetInstancingOn(true);
    GetBatchList()->AddInstance(node); // never registered: slot -1
    EXPECT_TRUE(GetBatchList()->IsEmpty());
    GetBatchList()->RegisterInstancedGeometry(node, StrHandle("tree"));
    // The mesh has one material and so one texture batch, number 0; a datum of 1 is just past it.
    node->SetInstanceDatum(1);
    GetBatchList()->AddInstance(node);
    // The datum is made valid again before the slot is spoiled, so each call has a single wrong
    // number.
    node->SetInstanceDatum(0);
    node->SetInstanceSlot(3);
    GetBatchList()->AddInstance(node);
    EXPECT_TRUE(GetBatchList()->IsEmpty());
}

TEST_F(GrxInstancingTest, TheListIsMadeOnceAndGoesWithTheRenderer)
{
    // The renderer's start in SetUp has already made the list, so a second creation is refused and
    // the existing list stays.
    EXPECT_FALSE(CreateBatchList());
    ShutdownRenderer();
    EXPECT_EQ(GetBatchList(), nullptr);
    EXPECT_FALSE(IsInstancingEnabled());
}
} // namespace
