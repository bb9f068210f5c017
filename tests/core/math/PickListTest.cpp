// Pick meshes, mesh pick lists with their records and attachments, and bounding-volume picking.
#include "core/math/PickList.h"
#include "core/math/BoundsPickList.h"
#include "core/math/PickMesh.h"

#include "MathExpect.h"

#include <vector>

namespace
{
/// A counted object that reports its count instead of destroying itself.
class CFakeAttachment final : public IPickAttachment
{
public:
    uint32_t AddRef() override { return ++m_uRefs; }
    uint32_t Release() override { return --m_uRefs; }
    uint32_t m_uRefs = 1;
};

/// Two unit triangles in the planes z = 0 and z = 1, over x and y in [0, 1].
PickMesh* MakeTwoLayerMesh()
{
    return PickMesh::Create({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
                            {3, 4, 5, 0, 1, 2});
}

class CFakeNode final : public IPickNode
{
public:
    Sphere GetPickSphere() const override { return {{1, 2, 3}, 4}; }
    CAABB GetPickBox() const override { return {{-1, -1, -1}, {1, 1, 1}}; }
    TMatrix4 GetPickWorldMatrix() const override
    {
        TMatrix4 m;
        MatrixTranslation(m, 10.0f, 0.0f, 0.0f);
        return m;
    }
    PickMesh* FindPickMesh() override
    {
        if (m_pMesh != nullptr)
            m_pMesh->AddRef();
        return m_pMesh;
    }
    PickMesh* m_pMesh = nullptr;
};

/// Counts the mesh's references through a probe reference.
uint32_t RefsOf(PickMesh* pMesh)
{
    pMesh->AddRef();
    return pMesh->Release();
}

class PickListFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_list.Init(4, 0));
        m_node.m_pMesh = MakeTwoLayerMesh();
        ASSERT_NE(m_node.m_pMesh, nullptr);
    }
    void TearDown() override { m_node.m_pMesh->Release(); }

    // Declared first so that they outlive the list, which gives back their references when it goes.
    CFakeAttachment m_a;
    CFakeAttachment m_other;
    PickList m_list;
    CFakeNode m_node;
};
} // namespace

TEST(PickMesh, RejectsBrokenMeshData)
{
    EXPECT_EQ(PickMesh::Create({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 3}), nullptr);
    EXPECT_EQ(PickMesh::Create({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1}), nullptr);
    PickMesh* pEmpty = PickMesh::Create({}, {});
    ASSERT_NE(pEmpty, nullptr);
    EXPECT_EQ(pEmpty->GetIndexCount(), 0u);
    EXPECT_EQ(pEmpty->Release(), 0u);
}

TEST(PickMesh, SegmentHitsTheNearestTriangle)
{
    PickMesh* pMesh = MakeTwoLayerMesh();
    ASSERT_NE(pMesh, nullptr);
    TVector3 point{};
    int32_t triangle = 7;

    // Downwards from above: the triangle at z = 1 (listed first) comes before the one at z = 0.
    ASSERT_TRUE(pMesh->IntersectSegment({0.2f, 0.2f, 3}, {0.2f, 0.2f, -1}, point, triangle));
    EXPECT_EQ(triangle, 0);
    EXPECT_VEC3_NEAR(point, 0.2f, 0.2f, 1.0f);
    // Upwards from below: the one at z = 0, listed second.
    ASSERT_TRUE(pMesh->IntersectSegment({0.2f, 0.2f, -1}, {0.2f, 0.2f, 3}, point, triangle));
    EXPECT_EQ(triangle, 1);
    EXPECT_VEC3_NEAR(point, 0.2f, 0.2f, 0.0f);
    // Starting on a triangle counts (t = 0); ending on one does not (t = 1).
    ASSERT_TRUE(pMesh->IntersectSegment({0.2f, 0.2f, 0}, {0.2f, 0.2f, 0.5f}, point, triangle));
    EXPECT_EQ(triangle, 1);
    point = {9, 9, 9};
    EXPECT_FALSE(pMesh->IntersectSegment({0.2f, 0.2f, 0.5f}, {0.2f, 0.2f, 1}, point, triangle));
    EXPECT_EQ(triangle, -1);
    EXPECT_VEC3_NEAR(point, 9.0f, 9.0f, 9.0f);
    // Beside both triangles.
    EXPECT_FALSE(pMesh->IntersectSegment({0.8f, 0.8f, 3}, {0.8f, 0.8f, -1}, point, triangle));
    EXPECT_EQ(pMesh->Release(), 0u);
}

TEST_F(PickListFixture, InitOnceAndAddNeedsANode)
{
    EXPECT_FALSE(m_list.Init(8, 8));
    EXPECT_EQ(m_list.AddFromNode(nullptr, 1, 2, 3), nullptr);

    PickList inactive;
    EXPECT_EQ(inactive.AddFromNode(&m_node, 1, 2, 3), nullptr);
    EXPECT_FALSE(inactive.Init(0, 5));
    EXPECT_FALSE(inactive.IsActive());
}

TEST_F(PickListFixture, AddFromNodeTakesPlacementAndMesh)
{
    PickRecord* pRecord = m_list.AddFromNode(&m_node, 11, 22, 33);
    ASSERT_NE(pRecord, nullptr);
    EXPECT_EQ(pRecord->m_pMesh, m_node.m_pMesh);
    EXPECT_EQ(RefsOf(m_node.m_pMesh), 2u);
    EXPECT_EQ(pRecord->m_auUser[1], 22u);
    EXPECT_EQ(pRecord->m_bEnabled, 1u);
    EXPECT_EQ(pRecord->m_pAttachmentA, nullptr);
    EXPECT_EQ(pRecord->m_sphere.radius, 4.0f);
    EXPECT_EQ(pRecord->m_mWorld.m[12], 10.0f);
    EXPECT_EQ(pRecord->m_mInverseWorld.m[12], -10.0f);
    EXPECT_VEC3_NEAR(pRecord->m_worldSphere.centre, 11.0f, 2.0f, 3.0f);
    EXPECT_EQ(pRecord->m_worldSphere.radius, 4.0f);
    EXPECT_VEC3_NEAR(pRecord->m_worldBox.m_vCentre, 10.0f, 0.0f, 0.0f);
    EXPECT_EQ(m_list.GetFirst(), pRecord);
    EXPECT_EQ(m_list.GetNext(pRecord), nullptr);

    // A scaled and turned placement: the world box follows it, the inverse undoes it.
    TMatrix4 world;
    MatrixRotationY(world, 0.7f);
    MatrixPostScale(world, 2.0f);
    MatrixSetTranslation(world, {1, 2, 3});
    pRecord->SetWorldMatrix(world);
    TMatrix4 product;
    MatrixMultiply(product, world, pRecord->m_mInverseWorld);
    EXPECT_TRUE(MatricesNear(product, Identity4(), 1e-5f));
    EXPECT_VEC3_NEAR(pRecord->m_worldBox.m_vCentre, 1.0f, 2.0f, 3.0f);
    EXPECT_NEAR(Length(pRecord->m_worldBox.m_vAxis[0]), 2.0f, 1e-5f);

    // A singular placement leaves an identity inverse rather than infinities.
    TMatrix4 flat;
    MatrixScaling(flat, 1.0f, 0.0f, 1.0f);
    pRecord->SetWorldMatrix(flat);
    EXPECT_TRUE(MatricesNear(pRecord->m_mInverseWorld, Identity4(), 0.0f));
}

TEST_F(PickListFixture, AttachmentsReplaceEachOther)
{
    PickRecord* pRecord = m_list.AddFromNode(&m_node, 0, 0, 0);
    ASSERT_NE(pRecord, nullptr);
    CFakeAttachment& a = m_a;
    CFakeAttachment& other = m_other;
    int b = 0;

    pRecord->SetAttachmentA(&a);
    EXPECT_EQ(a.m_uRefs, 2u);
    pRecord->SetAttachmentA(&a); // the same again: no second reference
    EXPECT_EQ(a.m_uRefs, 2u);
    pRecord->SetAttachmentA(&other);
    EXPECT_EQ(a.m_uRefs, 1u);
    EXPECT_EQ(other.m_uRefs, 2u);

    pRecord->SetAttachmentB(&b); // clears A
    EXPECT_EQ(other.m_uRefs, 1u);
    EXPECT_EQ(pRecord->m_pAttachmentA, nullptr);
    EXPECT_EQ(pRecord->m_pAttachmentB, &b);

    pRecord->SetAttachmentA(&a); // clears B
    EXPECT_EQ(pRecord->m_pAttachmentB, nullptr);
    EXPECT_EQ(a.m_uRefs, 2u);
    pRecord->SetAttachmentA(nullptr);
    EXPECT_EQ(a.m_uRefs, 1u);
}

TEST_F(PickListFixture, CopiesAndReleasesBalanceTheReferences)
{
    CFakeAttachment& a = m_a;
    PickRecord* pRecord = m_list.AddFromNode(&m_node, 5, 6, 7);
    ASSERT_NE(pRecord, nullptr);
    pRecord->SetAttachmentA(&a);
    pRecord->m_bEnabled = 0;

    PickRecord* pCopy = m_list.AddCopy(pRecord);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_NE(pCopy, pRecord);
    EXPECT_EQ(pCopy->m_auUser[2], 7u);
    EXPECT_EQ(pCopy->m_bEnabled, 0u);
    EXPECT_VEC3_NEAR(pCopy->m_worldSphere.centre, 11.0f, 2.0f, 3.0f);
    EXPECT_EQ(RefsOf(m_node.m_pMesh), 3u);
    EXPECT_EQ(a.m_uRefs, 3u);
    EXPECT_EQ(m_list.GetCount(), 2u);
    EXPECT_EQ(m_list.AddCopy(nullptr), nullptr);

    // Releasing a record that holds attachment A gives back one reference of it, and of the mesh.
    EXPECT_TRUE(m_list.Release(pRecord));
    EXPECT_EQ(a.m_uRefs, 2u);
    EXPECT_EQ(RefsOf(m_node.m_pMesh), 2u);
    // Twice, or a record of no list: refused, nothing given back again.
    EXPECT_FALSE(m_list.Release(pRecord));
    PickRecord stranger{};
    EXPECT_FALSE(m_list.Release(&stranger));
    EXPECT_FALSE(m_list.Release(nullptr));
    EXPECT_EQ(a.m_uRefs, 2u);

    // A reused record starts clean.
    PickRecord* pReused = m_list.AddFromNode(&m_node, 0, 0, 0);
    ASSERT_NE(pReused, nullptr);
    EXPECT_EQ(pReused->m_pAttachmentA, nullptr);
    EXPECT_EQ(pReused->m_bEnabled, 1u);
    EXPECT_EQ(m_list.GetFirst(), pCopy);
    EXPECT_EQ(m_list.GetNext(pCopy), pReused);
}

TEST_F(PickListFixture, DestroyingTheListGivesBackWhatRecordsHold)
{
    CFakeAttachment a;
    {
        PickList list;
        ASSERT_TRUE(list.Init(1, 1));
        for (int i = 0; i < 5; ++i) // past the first block
        {
            PickRecord* pRecord = list.AddFromNode(&m_node, 0, 0, 0);
            ASSERT_NE(pRecord, nullptr);
            pRecord->SetAttachmentA(&a);
        }
        EXPECT_EQ(a.m_uRefs, 6u);
        EXPECT_EQ(RefsOf(m_node.m_pMesh), 6u);
    }
    EXPECT_EQ(a.m_uRefs, 1u);
    EXPECT_EQ(RefsOf(m_node.m_pMesh), 1u);
}

TEST(SPickHit, WorldPointFromBarycentricCoordinates)
{
    PickRecord record{};
    MatrixTranslation(record.m_mWorld, 0.0f, 0.0f, 5.0f);
    const SPickHit hit{&record, 2.0f, 0.25f, 0.5f, {{0, 0, 0}, {4, 0, 0}, {0, 8, 0}}};
    EXPECT_VEC3_NEAR(PickHitWorldPoint(hit), 1.0f, 4.0f, 5.0f);
    const SPickHit loose{nullptr, 2.0f, 0.25f, 0.5f, {{0, 0, 0}, {4, 0, 0}, {0, 8, 0}}};
    EXPECT_VEC3_NEAR(PickHitWorldPoint(loose), 1.0f, 4.0f, 0.0f);
}

namespace
{
class CCountingOwner final : public IPickBoundsOwner
{
public:
    void UpdatePickSphere() override { ++m_iSphereUpdates; }
    void UpdatePickBox() override { ++m_iBoxUpdates; }
    int m_iSphereUpdates = 0;
    int m_iBoxUpdates = 0;
};

COBB BoxAt(float x, float y, float z, float half)
{
    return COBB::FromAABB({{x - half, y - half, z - half}, {x + half, y + half, z + half}});
}

/// Rays along +x from the origin.
const CRay kAlongX({0, 0, 0}, {5, 0, 0});
} // namespace

TEST(BoundsPickList, InitOnceAndInactiveLists)
{
    BoundsPickList list;
    Sphere sphere{{5, 0, 0}, 1};
    EXPECT_EQ(list.Add(&sphere, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_FALSE(list.Pick(kAlongX));
    EXPECT_FALSE(list.Init(0));
    EXPECT_TRUE(list.Init(2));
    EXPECT_TRUE(list.Init(2));
    ASSERT_NE(list.Add(&sphere, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_TRUE(list.Pick(kAlongX));

    list.Clear();
    EXPECT_FALSE(list.IsActive());
    EXPECT_FALSE(list.Pick(kAlongX));
    EXPECT_EQ(list.GetNearest(), nullptr);
}

TEST(BoundsPickList, BoxThenSphereDecide)
{
    BoundsPickList list;
    ASSERT_TRUE(list.Init(2));
    CCountingOwner owner;
    Sphere missedSphere{{5, 3, 0}, 1};
    COBB hitBox = BoxAt(5, 0, 0, 4);
    Sphere hitSphere{{8, 0, 0}, 1};
    COBB missedBox = BoxAt(8, 3, 0, 1);

    // Box hit, sphere missed: no hit. Box missed: the sphere is not even consulted.
    SBoundsPickNode* pBoxHitSphereMissed = list.Add(&missedSphere, &hitBox, &owner, 1, 0);
    SBoundsPickNode* pBoxMissed = list.Add(&hitSphere, &missedBox, &owner, 2, 0);
    SBoundsPickNode* pNeither = list.Add(nullptr, nullptr, &owner, 3, 0);
    ASSERT_NE(pNeither, nullptr);
    EXPECT_FALSE(list.Pick(kAlongX));
    EXPECT_EQ(owner.m_iBoxUpdates, 2);
    EXPECT_EQ(owner.m_iSphereUpdates, 1);
    EXPECT_TRUE(list.GetHits().empty());

    // Box only, and sphere only without an owner.
    COBB aheadBox = BoxAt(20, 0, 0, 1);
    Sphere nearSphere{{12, 0, 0}, 1};
    SBoundsPickNode* pBoxOnly = list.Add(nullptr, &aheadBox, nullptr, 4, 0);
    SBoundsPickNode* pSphereOnly = list.Add(&nearSphere, nullptr, nullptr, 5, 0);
    ASSERT_TRUE(list.Pick(kAlongX));
    ASSERT_EQ(list.GetHits().size(), 2u);
    EXPECT_EQ(list.GetHits()[0], pBoxOnly);
    EXPECT_EQ(list.GetNearest(), pSphereOnly);
    EXPECT_VEC3_NEAR(list.GetRay().m_vDirection, 1.0f, 0.0f, 0.0f);

    EXPECT_TRUE(list.Remove(pSphereOnly));
    EXPECT_EQ(list.GetNearest(), nullptr);
    EXPECT_EQ(list.GetHits().size(), 1u);
    EXPECT_FALSE(list.Remove(pSphereOnly));
    ASSERT_TRUE(list.Pick(kAlongX));
    EXPECT_EQ(list.GetNearest(), pBoxOnly);
    EXPECT_NE(pBoxHitSphereMissed, pBoxMissed);
}

TEST(BoundsPickList, EqualProjectionsGoToTheLaterNode)
{
    BoundsPickList list;
    ASSERT_TRUE(list.Init(4));
    // Both centres project to 10 along the ray, one off to the side.
    Sphere first{{10, 0, 0}, 2};
    Sphere second{{10, 1, 0}, 2};
    Sphere behind{{-0.5f, 0, 0}, 1}; // holds the origin, projects to -0.5
    list.Add(&first, nullptr, nullptr, 1, 0);
    SBoundsPickNode* pSecond = list.Add(&second, nullptr, nullptr, 2, 0);
    ASSERT_TRUE(list.Pick(kAlongX));
    EXPECT_EQ(list.GetNearest(), pSecond);

    SBoundsPickNode* pBehind = list.Add(&behind, nullptr, nullptr, 3, 0);
    ASSERT_TRUE(list.Pick(kAlongX));
    EXPECT_EQ(list.GetNearest(), pBehind);
    EXPECT_EQ(list.GetHits().size(), 3u);
}
