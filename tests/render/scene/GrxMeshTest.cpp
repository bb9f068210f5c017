// Material sets and slots refusing indices they do not hold, and the triangle-strip indices of grids.
#include "render/scene/GrxMesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(GrxMaterialSetTest, IndicesOutsideTheSetOrTheSlotsGiveNothing)
{
    auto* set = new CGrxMaterialSet;
    auto* material = new CGrxMaterial;
    EXPECT_EQ(set->Add(material), 0);
    EXPECT_EQ(set->Add(nullptr), -1);
    EXPECT_EQ(set->GetMaterial(0), material);
    EXPECT_EQ(set->GetMaterial(-1), nullptr);
    EXPECT_EQ(set->GetMaterial(1), nullptr);
    EXPECT_EQ(material->GetSlotCount(), 1u);
    EXPECT_EQ(material->GetTexture(1), 0u);
    material->AddSlots(2);
    EXPECT_EQ(material->GetSlotCount(), 3u);
    EXPECT_EQ(material->GetMaterialRecord().Diffuse.r, 1.0f);

    material->SetName("sail");
    material->SetFlags(kMaterialBlended);
    material->SetPreset(3);
    CGrxMaterialSet* copy = set->Clone();
    ASSERT_NE(copy->GetMaterial(0), nullptr);
    EXPECT_NE(copy->GetMaterial(0), material);
    EXPECT_EQ(copy->GetMaterial(0)->GetName(), "sail");
    EXPECT_EQ(copy->GetMaterial(0)->GetFlags(), kMaterialBlended);
    EXPECT_EQ(copy->GetMaterial(0)->GetPreset(), 3u);
    EXPECT_EQ(copy->GetMaterial(0)->GetSlotCount(), 3u);
    copy->Release();
    material->Release();
    set->Release();
}

struct SGridCase
{
    const char* name;
    uint32_t width;
    uint32_t height;
    std::vector<uint16_t> indices;
    uint32_t triangles;
};

class GrxGridStripTest : public ::testing::TestWithParam<SGridCase>
{
};

TEST_P(GrxGridStripTest, StripJoinsRowsWithRepeatedIndices)
{
    const SGridCase& c = GetParam();
    std::vector<uint16_t> out(c.indices.size() + 4, 0xEEEE);
    const uint16_t* end = BuildGridStrip(out.data(), c.width, c.height);
    ASSERT_EQ(static_cast<size_t>(end - out.data()), c.indices.size());
    EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(c.indices.size())),
              c.indices);
    EXPECT_EQ(StripIndexCount(c.width, c.height), c.indices.size());
    EXPECT_EQ(StripTriangleCount(c.width, c.height), c.triangles);
    EXPECT_EQ(out[c.indices.size()], 0xEEEE) << "nothing written past the strip";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GrxGridStripTest,
    ::testing::Values(SGridCase{"TwoByTwo", 2, 2, {0, 2, 1, 3}, 2},
                      SGridCase{"ThreeByThree", 3, 3, {0, 3, 1, 4, 2, 5, 5, 3, 3, 6, 4, 7, 5, 8}, 12},
                      SGridCase{"OneRow", 4, 1, {}, 0}, SGridCase{"OneColumn", 1, 4, {}, 0},
                      SGridCase{"TooManyVerticesForShortIndices", 300, 300, {}, 0}),
    [](const ::testing::TestParamInfo<SGridCase>& gridCase) { return std::string(gridCase.param.name); });
} // namespace
