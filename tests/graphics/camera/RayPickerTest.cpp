// The ray picker: pick meshes copied from models, nodes following their models, segment and ray limits, stop
// modes, filters, edge-on triangles and the life of the nodes' references.
#include "graphics/camera/RayPicker.h"

#include "RenderFixture.h"
#include "core/math/PickMesh.h"
#include "platform/d3d9/D3D9Types.h"
#include "render/device/GrxResources.h"
#include "render/scene/GrxGeometry.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
/// Exact: these are copies and sums of whole numbers.
::testing::AssertionResult SamePoint(const TVector3& a, const TVector3& b)
{
    if (a.x == b.x && a.y == b.y && a.z == b.z)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

/// A horizontal triangle at height y around the vertical axis.
std::vector<TVector3> Floor(float y)
{
    // At z = 0 the triangle spans x from -5 to 5, so rays at (0, 0), (1, 1) or a local (1, 2) pass
    // well inside it and no test depends on an edge or corner.
    return {{-10.0f, y, -10.0f}, {10.0f, y, -10.0f}, {0.0f, y, 10.0f}};
}

// Indices 0, 1, 2 and so on, so every three vertices in a row form one triangle. The cast to 16
// bits would wrap for more than 65536 vertices.
std::vector<uint16_t> Sequence(size_t count)
{
    std::vector<uint16_t> indices(count);
    for (size_t i = 0; i < count; ++i)
        indices[i] = static_cast<uint16_t>(i);
    return indices;
}

// What MakeGeometry turns into a mesh. The defaults describe a mesh that can be picked; the bad
// mesh cases each change one part.
struct SMeshParts
{
    std::vector<TVector3> vertices;
    std::vector<uint16_t> indices;
    uint32_t uFvf = D3DFVF_XYZ;
    uint32_t uIndexFormat = D3DFMT_INDEX16;
    bool bVertexBuffer = true;
    bool bIndexBuffer = true;
};

class RayPickerTest : public RenderTest
{
protected:
    // The device has to exist before a test calls MakeGeometry, which takes it from GetGrxDevice.
    // Init enables the member picker, since registering a node with a picker that is not enabled
    // returns null.
    void SetUp() override
    {
        RenderTest::SetUp();
        ASSERT_TRUE(MakeDevice());
        ASSERT_TRUE(m_picker.Init(8));
    }

    // Gives back the references the fixture owns while the base fixture still has its device. Only
    // roots are listed in m_vModels; geometry handed to AddChild is not released separately by the
    // tests.
    void TearDown() override
    {
        for (CGrxNode* pModel : m_vModels)
            pModel->Release();
        RenderTest::TearDown();
    }

    /// A geometry node whose mesh holds the given buffers; positions lead each vertex.
    static CGrxGeometry* MakeGeometry(const SMeshParts& mesh)
    {
        IDirect3DDevice9* pDevice = GetGrxDevice()->GetD3DDevice();
        auto* pMesh = new CGrxMesh;
        if (mesh.bVertexBuffer)
        {
            // A plain position takes 12 bytes. The other formats get a stride of 20, so the buffer
            // can be filled by the same loop with 8 bytes left untouched after each position.
            const uint32_t uStride = mesh.uFvf == D3DFVF_XYZ ? 12u : 20u;
            const auto uCount = static_cast<uint32_t>(mesh.vertices.size());
            CGrxVertexBuffer* pBuffer =
                CGrxVertexBuffer::Create(pDevice, uCount, uStride, 0, mesh.uFvf, D3DPOOL_MANAGED);
            auto* pBytes = static_cast<uint8_t*>(pBuffer->Lock(0, 0, uCount));
            for (uint32_t i = 0; i < uCount; ++i)
                std::memcpy(pBytes + i * uStride, &mesh.vertices[i], 12);
            pBuffer->Unlock();
            pMesh->GetData()->SetVertexBuffer(pBuffer);
            // Drops the reference that came from Create. From here on the buffer lives through the
            // mesh data, as the index buffer below does, and the mesh in turn lives through the
            // geometry.
            pBuffer->Release();
        }
        if (mesh.bIndexBuffer)
        {
            const auto uCount = static_cast<uint32_t>(mesh.indices.size());
            CGrxIndexBuffer* pBuffer =
                CGrxIndexBuffer::Create(pDevice, uCount, 0, mesh.uIndexFormat, D3DPOOL_MANAGED);
            void* pData = pBuffer->Lock(0, 0, uCount);
            if (mesh.uIndexFormat == D3DFMT_INDEX16)
            {
                std::memcpy(pData, mesh.indices.data(), 2 * mesh.indices.size());
            }
            else
            {
                // The parts hold 16-bit indices, so a 32-bit buffer needs them widened first: {0,
                // 1, 2} then fills 12 bytes instead of 6.
                std::vector<uint32_t> wide(mesh.indices.begin(), mesh.indices.end());
                std::memcpy(pData, wide.data(), 4 * wide.size());
            }
            pBuffer->Unlock();
            pMesh->GetData()->SetIndexBuffer(pBuffer);
            pBuffer->Release();
        }
        auto* pGeometry = new CGrxGeometry;
        pGeometry->SetMesh(pMesh);
        pMesh->Release();
        return pGeometry;
    }

    /// A model root at `position` holding one mesh of the triangles (three vertices each), bounded by them;
    /// released by the fixture.
    CGrxNode* MakeModel(const std::vector<TVector3>& vertices, const TVector3& position = {})
    {
        auto* pRoot = new CGrxNode;
        pRoot->AddChild(MakeGeometry({vertices, Sequence(vertices.size())}), false, false);
        // The bounds come from the untransformed vertices and so are in the root's local space;
        // the position enters only through the local matrix set by Place.
        const CAABB box = CAABB::FromPoints(vertices);
        pRoot->SetLocalBox({box.m_vMin, box.m_vMax});
        pRoot->SetLocalSphere(box.BoundingSphere());
        Place(pRoot, position);
        // From here the fixture owns the creator's reference, so a test must not release the
        // returned root itself.
        m_vModels.push_back(pRoot);
        return pRoot;
    }

    // Sets a fresh translation as the whole local matrix, so a second call moves the node to the
    // new position and does not add to the old one.
    static void Place(CGrxNode* pNode, const TVector3& position)
    {
        TMatrix4 placement;
        MatrixTranslation(placement, position.x, position.y, position.z);
        pNode->SetLocalMatrix(placement);
    }

    /// Straight down from (x, top, z) by `length`.
    static CRay Down(float x, float top, float z, float length)
    {
        // The direction is not normalised, so t counts in units of `length`: from a top of 10, a
        // floor at 0 lies at t = 10 for length 1 and at t = 1 for length 10.
        return CRay({x, top, z}, {0.0f, -length, 0.0f});
    }

    // Reads the count from what Release returns. The AddRef before it keeps the node alive and
    // leaves the count as it was.
    static int32_t References(CGrxNode* pNode)
    {
        pNode->AddRef();
        return pNode->Release();
    }

    CRayPicker m_picker;
    std::vector<CGrxNode*> m_vModels;
};

TEST_F(RayPickerTest, BuildPickMeshPlacesTheFirstMeshInTheRootsSpace)
{
    // root -> dummy (a quarter turn about y, then 5 along x) -> geometry (moved by (0, 2, 3)); a second
    // geometry after the dummy.
    auto* pRoot = new CGrxNode;
    m_vModels.push_back(pRoot);
    // A large offset that must not show up in the pick mesh: if it were applied, the first vertex
    // would come out at x = 98 instead of -2.
    Place(pRoot, {100.0f, 0.0f, 0.0f});
    auto* pDummy = new CGrxNode;
    // With row vectors this gives x' = z + 5, y' = y and z' = -x, so (-10, 2, -7) becomes (-2, 2,
    // 10).
    pDummy->SetLocalMatrix({{0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 5, 0, 0, 1}});
    CGrxGeometry* pFirst = MakeGeometry({Floor(0.0f), {0, 1, 2}});
    Place(pFirst, {0.0f, 2.0f, 3.0f});
    ASSERT_TRUE(pDummy->AddChild(pFirst, false, false));
    ASSERT_TRUE(pRoot->AddChild(pDummy, false, false));
    // Added after the dummy, this is child 1 of the root. Its height of 50 tells it apart from the
    // first mesh, whose vertices end up at y = 2.
    ASSERT_TRUE(pRoot->AddChild(MakeGeometry({Floor(50.0f), {0, 1, 2}}), false, false));

    // The first argument sets the space the vertices are given in, the second where the search for
    // a mesh begins. The caller owns the returned mesh and releases it.
    PickMesh* pMesh = BuildPickMesh(pRoot, pRoot);
    ASSERT_NE(pMesh, nullptr);
    // Three vertices mean that only one mesh was copied; both geometries together would give six.
    ASSERT_EQ(pMesh->GetVertices().size(), 3u);
    // (-10, 0, -10) moved to (-10, 2, -7), turned to (-7, 2, 10), moved to (-2, 2, 10).
    EXPECT_TRUE(SamePoint(pMesh->GetVertices()[0], TVector3{-2.0f, 2.0f, 10.0f}))
        << "the root's own placement stays out";
    EXPECT_EQ(pMesh->GetIndices(), (std::vector<uint16_t>{0, 1, 2}));
    pMesh->Release();

    // The search may start below the root; the mesh node as root is not moved at all.
    pMesh = BuildPickMesh(pRoot, pRoot->GetChild(1));
    ASSERT_NE(pMesh, nullptr);
    EXPECT_TRUE(SamePoint(pMesh->GetVertices()[0], TVector3{-10.0f, 50.0f, -10.0f}));
    pMesh->Release();
    // Here the geometry is its own root, so its placement by (0, 2, 3) stays out as well; with it
    // the vertex would be (-10, 2, -7).
    pMesh = BuildPickMesh(pFirst, pFirst);
    ASSERT_NE(pMesh, nullptr);
    EXPECT_TRUE(SamePoint(pMesh->GetVertices()[0], TVector3{-10.0f, 0.0f, -10.0f}));
    pMesh->Release();
}

// One mesh with a single defect that must keep BuildPickMesh from giving a result.
struct SBadMeshCase
{
    std::string name;
    SMeshParts mesh;
};

// GoogleTest finds this by argument lookup and prints the case's name in failures, instead of the
// raw bytes of the struct.
void PrintTo(const SBadMeshCase& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one RenderTest already has.
class RayPickerBadMeshTest : public RayPickerTest, public ::testing::WithParamInterface<SBadMeshCase>
{
};

TEST_P(RayPickerBadMeshTest, GivesNoPickMesh)
{
    auto* pRoot = new CGrxNode;
    m_vModels.push_back(pRoot);
    pRoot->AddChild(MakeGeometry(GetParam().mesh), false, false);
    EXPECT_EQ(BuildPickMesh(pRoot, pRoot), nullptr);
}

// All cases use the three vertices of one floor, so valid indices run from 0 to 2. {0, 1, 3}
// points one past the end, and {0, 1, 2, 0} leaves one index over after the first triangle.
SMeshParts Parts(uint32_t uFvf, uint32_t uIndexFormat, bool bVertices, bool bIndices,
                 std::vector<uint16_t> indices = {0, 1, 2})
{
    // The values are matched to SMeshParts by position. The two formats share a type and so do the
    // two flags, so swapping either pair, here or in the struct, would still compile.
    return {Floor(0.0f), std::move(indices), uFvf, uIndexFormat, bVertices, bIndices};
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, RayPickerBadMeshTest,
    ::testing::Values(
        SBadMeshCase{"NoVertexBuffer", Parts(D3DFVF_XYZ, D3DFMT_INDEX16, false, true)},
        SBadMeshCase{"NoIndexBuffer", Parts(D3DFVF_XYZ, D3DFMT_INDEX16, true, false)},
        SBadMeshCase{"WideIndices", Parts(D3DFVF_XYZ, D3DFMT_INDEX32, true, true)},
        SBadMeshCase{"NoPositions", Parts(D3DFVF_TEX1, D3DFMT_INDEX16, true, true)},
        SBadMeshCase{"ScreenPositions", Parts(D3DFVF_XYZRHW, D3DFMT_INDEX16, true, true)},
        SBadMeshCase{"IndexPastTheVertices", Parts(D3DFVF_XYZ, D3DFMT_INDEX16, true, true, {0, 1, 3})},
        SBadMeshCase{"PartTriangle", Parts(D3DFVF_XYZ, D3DFMT_INDEX16, true, true, {0, 1, 2, 0})}),
    CaseName<SBadMeshCase>);

TEST_F(RayPickerTest, NodesWithoutAMeshOrAModel)
{
    auto* pEmpty = new CGrxNode;
    m_vModels.push_back(pEmpty);
    // A tree without geometry, a null start node and a null model each give null and not a crash.
    EXPECT_EQ(BuildPickMesh(pEmpty, pEmpty), nullptr);
    EXPECT_EQ(BuildPickMesh(pEmpty, nullptr), nullptr);
    EXPECT_EQ(m_picker.RegisterPickableNode(nullptr, 0, 0, 0), nullptr);

    // A model without a mesh is registered but never hit.
    pEmpty->SetLocalBox({{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}});
    // The ray below passes straight through these bounds, entering the box at t = 9, so the miss
    // comes from the missing mesh and not from the model lying out of the way.
    pEmpty->SetLocalSphere({{0.0f, 0.0f, 0.0f}, 2.0f});
    PickRecord* pNode = m_picker.RegisterPickableNode(pEmpty, 1, 2, 3);
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(pNode->m_pMesh, nullptr);
    EXPECT_FALSE(m_picker.PickRay(Down(0.0f, 10.0f, 0.0f, 1.0f), CRayPicker::kStopNever));
    EXPECT_FALSE(m_picker.TestMesh(Down(0.0f, 10.0f, 0.0f, 1.0f), pNode, 100.0f));
}

TEST_F(RayPickerTest, APickWithoutNodesFindsNothing)
{
    EXPECT_FALSE(m_picker.PickRay(Down(0.0f, 10.0f, 0.0f, 1.0f), CRayPicker::kStopNever));
    // The state of a pick without hits: index -1, a null hit and kNoDistance. Callers can test any
    // one of the three.
    EXPECT_EQ(m_picker.GetNearestIndex(), -1);
    EXPECT_EQ(m_picker.GetNearestHit(), nullptr);
    EXPECT_EQ(m_picker.GetNearestDistance(), CRayPicker::kNoDistance);
}

TEST_F(RayPickerTest, ASegmentEndingBeforeTheTriangleMissesWhereTheRayHits)
{
    m_picker.RegisterPickableNode(MakeModel(Floor(0.0f)), 0, 0, 0);
    // The triangle lies at t = 10.2 / 10 = 1.02.
    const CRay ray = Down(1.0f, 10.2f, 1.0f, 10.0f);
    // A segment takes hits only up to t = 1, its end included, while a ray has no far end. The
    // same CRay can therefore miss in one call and hit in the other.
    EXPECT_FALSE(m_picker.PickSegment(ray, CRayPicker::kStopNever));
    EXPECT_TRUE(m_picker.GetHits().empty());
    EXPECT_EQ(m_picker.GetNearestIndex(), -1);

    ASSERT_TRUE(m_picker.PickRay(ray, CRayPicker::kStopNever));
    ASSERT_EQ(m_picker.GetHits().size(), 1u);
    EXPECT_FLOAT_EQ(m_picker.GetNearestDistance(), 1.02f);
    EXPECT_EQ(m_picker.GetNearestIndex(), 0);

    // A segment that reaches the triangle exactly at its end hits it.
    EXPECT_TRUE(m_picker.PickSegment(Down(1.0f, 10.0f, 1.0f, 10.0f), CRayPicker::kStopNever));
}

// The expected outcome of one stop mode over the same two nodes.
struct SStopCase
{
    std::string name;
    int32_t iStopMode;
    size_t uHits;     ///< over both nodes
    int32_t iNearest; ///< index of the nearest hit
    float fNearest;
};

void PrintTo(const SStopCase& c, std::ostream* os)
{
    *os << c.name;
}

class RayPickerStopTest : public RayPickerTest, public ::testing::WithParamInterface<SStopCase>
{
};

// Going down from y = 10 with length 1, the four floors at heights 0, 2, 5 and 7 lie at t = 10, 8,
// 5 and 3. Stopping per node keeps the first triangle found in index order, not the nearest one: t
// = 10 and 5, though 8 and 3 are nearer. Stopping at the first node leaves only t = 10, though the
// second node is nearer.
TEST_P(RayPickerStopTest, RecordsAsMuchAsTheStopModeAllows)
{
    // Each node holds a lower triangle before a higher one; the second node stands above the first.
    std::vector<TVector3> twoFloors = Floor(0.0f);
    const std::vector<TVector3> upper = Floor(2.0f);
    // Sequence numbers the joined list, so vertices 0 to 2 are the triangle at height 0 and
    // vertices 3 to 5 the one at height 2. The lower, farther triangle is thus tested first.
    twoFloors.insert(twoFloors.end(), upper.begin(), upper.end());
    PickRecord* pLow = m_picker.RegisterPickableNode(MakeModel(twoFloors), 0, 0, 0);
    PickRecord* pHigh = m_picker.RegisterPickableNode(MakeModel(twoFloors, {0.0f, 5.0f, 0.0f}), 0, 0, 0);

    ASSERT_EQ(m_picker.PickRay(Down(0.0f, 10.0f, 0.0f, 1.0f), GetParam().iStopMode), GetParam().uHits > 0);
    EXPECT_EQ(m_picker.GetStopMode(), GetParam().iStopMode);
    const std::vector<SPickHit>& hits = m_picker.GetHits();
    // This has to be an ASSERT, and each case needs at least one hit, because hits[0] is read
    // below without a further check.
    ASSERT_EQ(hits.size(), GetParam().uHits);
    EXPECT_EQ(m_picker.GetNearestIndex(), GetParam().iNearest);
    EXPECT_FLOAT_EQ(m_picker.GetNearestDistance(), GetParam().fNearest);
    // Nodes are tested in registration order, triangles in index order.
    EXPECT_EQ(hits[0].m_pRecord, pLow);
    EXPECT_FLOAT_EQ(hits[0].m_fT, 10.0f);
    if (hits.size() == 4)
    {
        EXPECT_EQ(hits[1].m_pRecord, pLow);
        EXPECT_EQ(hits[2].m_pRecord, pHigh);
        EXPECT_FLOAT_EQ(hits[3].m_fT, 3.0f);
    }
    if (hits.size() == 2)
    {
        EXPECT_EQ(hits[1].m_pRecord, pHigh);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, RayPickerStopTest,
                         ::testing::Values(SStopCase{"EveryHit", CRayPicker::kStopNever, 4, 3, 3.0f},
                                           SStopCase{"OnePerNode", CRayPicker::kStopPerNode, 2, 1, 5.0f},
                                           SStopCase{"FirstNode", CRayPicker::kStopFirstNode, 1, 0, 10.0f}),
                         CaseName<SStopCase>);

// The tilted ray does meet the wall, at t = 0.5 in the point (0, 0, 0) inside the triangle. Only
// the tiny determinant rejects it, so this pins down the threshold and not just the exactly
// parallel case.
TEST_F(RayPickerTest, TrianglesSeenEdgeOnAreNeverHit)
{
    // A wall in the plane x = 0, and a ray running down inside that plane through it.
    const std::vector<TVector3> wall = {{0.0f, -5.0f, -5.0f}, {0.0f, -5.0f, 5.0f}, {0.0f, 5.0f, 0.0f}};
    m_picker.RegisterPickableNode(MakeModel(wall), 0, 0, 0);
    EXPECT_FALSE(m_picker.PickRay(Down(0.0f, 10.0f, 0.0f, 1.0f), CRayPicker::kStopNever));
    // Tilted so that it crosses the wall at height 0, with a determinant of 0.00005.
    EXPECT_FALSE(
        m_picker.PickRay(CRay({-2.5e-7f, 10.0f, 0.0f}, {5e-7f, -20.0f, 0.0f}), CRayPicker::kStopNever));
    // Crossing the wall it is hit, from either side.
    EXPECT_TRUE(m_picker.PickRay(CRay({-10.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}), CRayPicker::kStopNever));
    // The two crossing rays have determinants of 100 and -100, so the threshold has to look at the
    // magnitude; checking the sign would cull one side.
    EXPECT_TRUE(m_picker.PickRay(CRay({10.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}), CRayPicker::kStopNever));
}

TEST_F(RayPickerTest, NodesFollowTheirModelsAndHitsKeepTheMeshCorners)
{
    CGrxNode* pModel = MakeModel(Floor(0.0f));
    PickRecord* pNode = m_picker.RegisterPickableNode(pModel, 7, 8, 9);
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(pNode->m_auUser[2], 9u);

    // The model moves after it was registered, and nothing tells the picker. The picks below work
    // only if the node's current placement is used at the time of the pick.
    Place(pModel, {100.0f, 20.0f, 0.0f});
    EXPECT_FALSE(m_picker.PickSegment(Down(0.0f, 50.0f, 0.0f, 100.0f), CRayPicker::kStopNever))
        << "left behind";
    // In the model's space this ray runs down at x = 1, z = 2, inside the triangle. It drops 30 of
    // its 100 units to reach height 20, hence t = 0.3.
    ASSERT_TRUE(m_picker.PickSegment(Down(101.0f, 50.0f, 2.0f, 100.0f), CRayPicker::kStopNever));
    const SPickHit* pHit = m_picker.GetNearestHit();
    ASSERT_NE(pHit, nullptr);
    EXPECT_EQ(pHit->m_pRecord, pNode);
    EXPECT_FLOAT_EQ(pHit->m_fT, 0.3f);
    EXPECT_TRUE(SamePoint(pHit->m_vCorners[1], TVector3{10.0f, 0.0f, -10.0f})) << "in the mesh's own space";
    // The corners are local, but this point is in world space: (101, 50 - 0.3 * 100, 2) = (101,
    // 20, 2).
    const TVector3 point = PickHitWorldPoint(*pHit);
    EXPECT_FLOAT_EQ(point.x, 101.0f);
    EXPECT_FLOAT_EQ(point.y, 20.0f);
    EXPECT_FLOAT_EQ(point.z, 2.0f);
    EXPECT_TRUE(SamePoint(m_picker.GetRay().m_vOrigin, TVector3{101.0f, 50.0f, 2.0f}));
}

TEST_F(RayPickerTest, FiltersAndInactiveNodesAreSkipped)
{
    // The higher floor is nearer, at t = 6 against 10, so finding pLow below shows that the filter
    // took the other node out before it could count as a hit.
    PickRecord* pLow = m_picker.RegisterPickableNode(MakeModel(Floor(0.0f)), 1, 0, 0);
    PickRecord* pHigh = m_picker.RegisterPickableNode(MakeModel(Floor(4.0f)), 2, 0, 0);
    const CRay ray = Down(0.0f, 10.0f, 0.0f, 1.0f);

    ASSERT_TRUE(m_picker.PickRay(ray, CRayPicker::kStopNever,
                                 [](const PickRecord& node) { return node.m_auUser[0] == 1; }));
    ASSERT_EQ(m_picker.GetHits().size(), 1u);
    EXPECT_EQ(m_picker.GetHits()[0].m_pRecord, pLow);

    // Clearing the flag takes the node out of picks while it stays registered. The higher node is
    // then the only one left, until the last filter turns that down too.
    pLow->m_bEnabled = 0;
    ASSERT_TRUE(m_picker.PickRay(ray, CRayPicker::kStopNever));
    ASSERT_EQ(m_picker.GetHits().size(), 1u);
    EXPECT_EQ(m_picker.GetHits()[0].m_pRecord, pHigh);
    EXPECT_FALSE(m_picker.PickRay(ray, CRayPicker::kStopNever, [](const PickRecord&) { return false; }));
}

TEST_F(RayPickerTest, AResetPickerIsDisabledUntilInitAgain)
{
    CRayPicker idle;
    // A size of 0 is refused and leaves the picker disabled, in which state it neither registers
    // nodes nor picks.
    EXPECT_FALSE(idle.Init(0));
    EXPECT_FALSE(idle.IsEnabled());
    EXPECT_EQ(idle.RegisterPickableNode(MakeModel(Floor(0.0f)), 0, 0, 0), nullptr);
    EXPECT_FALSE(idle.PickRay(Down(0.0f, 10.0f, 0.0f, 1.0f), CRayPicker::kStopNever));

    m_picker.RegisterPickableNode(MakeModel(Floor(0.0f)), 0, 0, 0);
    // Picking with a mode other than kStopNever makes the check after Reset meaningful: the mode
    // has to go back, not merely stay as it was.
    ASSERT_TRUE(m_picker.PickRay(Down(0.0f, 10.0f, 0.0f, 1.0f), CRayPicker::kStopPerNode));
    m_picker.Reset();
    EXPECT_FALSE(m_picker.IsEnabled());
    EXPECT_EQ(m_picker.GetStopMode(), CRayPicker::kStopNever);
    EXPECT_TRUE(m_picker.GetHits().empty());
    EXPECT_EQ(m_picker.GetNearestIndex(), -1);
    EXPECT_EQ(m_picker.GetNodeCount(), 1u) << "nodes outlive a reset";
    EXPECT_FALSE(m_picker.PickRay(Down(0.0f, 10.0f, 0.0f, 1.0f), CRayPicker::kStopNever));
    // Registration is refused while disabled, but the node from before the reset is still in the
    // list for the next Init.
    EXPECT_EQ(m_picker.RegisterPickableNode(MakeModel(Floor(0.0f)), 0, 0, 0), nullptr);

    // Enabled again, it picks the node it kept.
    ASSERT_TRUE(m_picker.Init(8));
    EXPECT_TRUE(m_picker.PickRay(Down(0.0f, 10.0f, 0.0f, 1.0f), CRayPicker::kStopNever));
}

TEST_F(RayPickerTest, NodesHoldTheirModelUntilRemovedOrThePickerEnds)
{
    CGrxNode* pModel = MakeModel(Floor(0.0f));
    // The count before any registration is the baseline, so the checks below do not depend on how
    // many references the model starts with.
    const int32_t iBefore = References(pModel);
    {
        CRayPicker picker;
        ASSERT_TRUE(picker.Init(1));
        PickRecord* pFirst = picker.RegisterPickableNode(pModel, 0, 0, 0);
        // Registering the same model again makes a second record with a reference of its own, not
        // a shared one. It also exceeds the size of 1 given to Init.
        picker.RegisterPickableNode(pModel, 0, 0, 0);
        EXPECT_EQ(References(pModel), iBefore + 2);
        EXPECT_EQ(picker.GetNodeCount(), 2u) << "the list grows past its first block";

        ASSERT_TRUE(picker.PickRay(Down(0.0f, 10.0f, 0.0f, 1.0f), CRayPicker::kStopNever));
        EXPECT_TRUE(picker.UnregisterPickableNode(pFirst));
        EXPECT_TRUE(picker.GetHits().empty()) << "hits may point at the removed node";
        EXPECT_EQ(picker.GetNearestIndex(), -1);
        // The record is no longer in the list, so the second call reports false and drops no
        // further reference: the count stays at one above the baseline.
        EXPECT_FALSE(picker.UnregisterPickableNode(pFirst));
        EXPECT_EQ(References(pModel), iBefore + 1);
    }
    // The inner block has ended, so the picker's destructor has given back the reference of the
    // record that was still registered.
    EXPECT_EQ(References(pModel), iBefore);
}
} // namespace
