// The height grid's line of sight: the marching samples, the two-triangle ground and the grid's edges.
#include "render/terrain/GrxTerrain.h"

#include <gtest/gtest.h>

namespace
{
/// A grid whose columns listed in `high` stand at `highValue`, the rest at 0.
CGrxHeightGrid* MakeGrid(uint32_t width, uint32_t depth, std::initializer_list<uint32_t> high,
                         float highValue)
{
    auto* grid = new CGrxHeightGrid;
    EXPECT_TRUE(grid->Resize(width, depth));
    float* heights = grid->GetHeightsForWriting();
    for (uint32_t j = 0; j < depth; ++j)
        for (uint32_t column : high)
            heights[j * width + column] = highValue;
    return grid;
}

struct SGridRelease
{
    void operator()(CGrxHeightGrid* grid) const { grid->Release(); }
};
using GridPtr = std::unique_ptr<CGrxHeightGrid, SGridRelease>;
} // namespace

TEST(LineOfSight, WallAcrossTheLineBlocksAtItsFirstSampleAndTouchingDoesNot)
{
    GridPtr grid(MakeGrid(8, 4, {3, 4}, 20.0f));
    TVector3 hit{};
    // Samples at x = 1.5 (ground 0) and 2.5 (ground exactly 10) pass; x = 3.5 is under the wall.
    EXPECT_FALSE(grid->LineOfSight({0.5f, 10.0f, 0.5f}, {4.5f, 10.0f, 0.5f}, &hit));
    EXPECT_FLOAT_EQ(hit.x, 3.5f);
    EXPECT_FLOAT_EQ(hit.y, 10.0f);
    EXPECT_FLOAT_EQ(hit.z, 0.5f);
    // Stopping at 2.5 never reaches the wall.
    EXPECT_TRUE(grid->LineOfSight({0.5f, 10.0f, 0.5f}, {2.5f, 10.0f, 0.5f}, &hit));
    EXPECT_FLOAT_EQ(hit.x, 2.5f);
}

TEST(LineOfSight, VerticalSegmentsAndLinesAtGroundHeightAreVisible)
{
    GridPtr grid(MakeGrid(8, 4, {3, 4}, 20.0f));
    TVector3 hit{};
    EXPECT_TRUE(grid->LineOfSight({3.5f, -100.0f, 1.0f}, {3.5f, 100.0f, 1.0f}, &hit)) << "same x and z";
    EXPECT_FLOAT_EQ(hit.y, 100.0f);
    EXPECT_TRUE(grid->LineOfSight({3.2f, 20.0f, 0.5f}, {3.9f, 20.0f, 2.5f}, nullptr)) << "on the plateau";
    EXPECT_TRUE(grid->LineOfSight({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 3.0f}, nullptr)) << "on the flat ground";
}

TEST(LineOfSight, AnEndBelowTheGroundIsTheHitPoint)
{
    GridPtr grid(MakeGrid(8, 4, {}, 0.0f));
    TVector3 hit{};
    EXPECT_FALSE(grid->LineOfSight({0.5f, 5.0f, 0.5f}, {2.25f, -1.0f, 0.5f}, &hit));
    EXPECT_FLOAT_EQ(hit.x, 2.25f);
    EXPECT_FLOAT_EQ(hit.y, -1.0f);
}

TEST(LineOfSight, PointsOnAndPastTheFarEdgeReadTheEdgeSamples)
{
    // A 2 x 2 grid: every sample the march takes past column 1 or row 1 clamps to them.
    GridPtr grid(MakeGrid(2, 2, {1}, 50.0f));
    TVector3 hit{};
    EXPECT_FALSE(grid->LineOfSight({0.0f, 10.0f, 0.0f}, {6.0f, 10.0f, 6.0f}, &hit));
    EXPECT_FLOAT_EQ(hit.x, 1.0f);
    EXPECT_TRUE(grid->LineOfSight({0.0f, 60.0f, 0.0f}, {6.0f, 60.0f, 6.0f}, nullptr));
    GridPtr empty(new CGrxHeightGrid);
    EXPECT_TRUE(empty->LineOfSight({0.0f, 0.0f, 0.0f}, {5.0f, -10.0f, 5.0f}, nullptr)) << "no samples";
}
