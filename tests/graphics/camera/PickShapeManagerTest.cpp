// Pick shapes on the ray picker: the owner a hit reports, placement by a matrix or a following node, and
// registering and unregistering.
#include "graphics/camera/PickShapeManager.h"

#include "core/math/PickList.h"
#include "graphics/camera/RayPicker.h"
#include "render/scene/GrxNode.h"

#include <gtest/gtest.h>

namespace
{
/// A vertical triangle in the plane x = 0 around the origin.
SPickShape Wall()
{
    // The triangle contains the origin, so a segment running along the x axis passes through its
    // inside and not along an edge.
    SPickShape shape;
    shape.vertices = {{0.0f, -10.0f, -10.0f}, {0.0f, -10.0f, 10.0f}, {0.0f, 10.0f, 0.0f}};
    shape.indices = {0, 1, 2, 0};
    return shape;
}

/// A segment along x through (x, 0, 0) from x - 50 to x + 50.
CRay Across(float x)
{
    // The second argument is the whole extent of the segment, not a unit direction.
    return CRay(TVector3{x - 50.0f, 0.0f, 0.0f}, TVector3{100.0f, 0.0f, 0.0f});
}

class PickShapeManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_picker.Init(8)); }

    // The picker is declared before the manager that points to it, so it is constructed first and
    // destroyed last.
    CRayPicker m_picker;
    CPickShapeManager m_shapes{&m_picker};
};

TEST_F(PickShapeManagerTest, AHitReportsTheOwnerAndThePlacementMovesTheShape)
{
    TMatrix4 placement;
    MatrixIdentity(placement);
    // Element 12 holds the x translation, so the wall stands at x = 300 and a segment through the
    // origin must miss it.
    placement.m[12] = 300.0f;
    PickRecord* record = m_shapes.Register(Wall(), nullptr, {1, 12, 3}, placement.m);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(m_picker.PickSegment(Across(0.0f), CRayPicker::kStopNever));
    ASSERT_TRUE(m_picker.PickSegment(Across(300.0f), CRayPicker::kStopNever));
    const SPickShapeOwner owner = CPickShapeManager::OwnerOf(*m_picker.GetNearestHit());
    EXPECT_EQ(owner.kind, 1u);
    EXPECT_EQ(owner.objectIndex, 12u);
    EXPECT_EQ(owner.module, 3u);
    // The distance is a fraction of the segment: it starts at 250 and is 100 long, so the wall at
    // 300 lies at 50 / 100 = 0.5.
    EXPECT_FLOAT_EQ(m_picker.GetNearestDistance(), 0.5f);

    EXPECT_TRUE(m_shapes.Unregister(record));
    EXPECT_FALSE(m_picker.PickSegment(Across(300.0f), CRayPicker::kStopNever));
    EXPECT_FALSE(m_shapes.Unregister(record)) << "twice";
}

TEST_F(PickShapeManagerTest, AShapeLinkedToANodeFollowsItsMatrix)
{
    auto* node = new CGrxNode;
    TMatrix4 matrix;
    MatrixIdentity(matrix);
    matrix.m[12] = -200.0f;
    node->SetLocalMatrix(matrix);
    ASSERT_NE(m_shapes.Register(Wall(), node, {1, 0, 0}), nullptr);
    node->Release(); // the shape keeps its own reference
    EXPECT_TRUE(m_picker.PickSegment(Across(-200.0f), CRayPicker::kStopNever));
    // The shape follows the node's current matrix, so moving the node needs no new registration
    // and leaves nothing at the old place.
    matrix.m[12] = 500.0f;
    node->SetLocalMatrix(matrix);
    EXPECT_FALSE(m_picker.PickSegment(Across(-200.0f), CRayPicker::kStopNever));
    EXPECT_TRUE(m_picker.PickSegment(Across(500.0f), CRayPicker::kStopNever));
}

TEST_F(PickShapeManagerTest, NothingIsRegisteredWithoutATriangleOrAnEnabledPicker)
{
    SPickShape shape = Wall();
    // Two indices cannot form a triangle, so Register returns null, as it does below for a picker
    // that has been reset and for no picker.
    shape.indices.resize(2);
    EXPECT_EQ(m_shapes.Register(shape, nullptr, {}), nullptr);
    m_picker.Reset();
    EXPECT_EQ(m_shapes.Register(Wall(), nullptr, {}), nullptr);
    CPickShapeManager none(nullptr);
    EXPECT_EQ(none.Register(Wall(), nullptr, {}), nullptr);
    std::unique_ptr<SPickShape> copy = CPickShapeManager::Copy(Wall());
    copy->vertices[0].x = 4.0f;
    EXPECT_EQ(copy->indices.size(), 4u);
    EXPECT_EQ(Wall().vertices[0].x, 0.0f);
}
} // namespace
