// Material sets and slots refusing indices they do not hold, materials loading their textures through the
// texture cache, and the triangle-strip indices of grids.
#include "render/scene/GrxMesh.h"

#include "RenderFixture.h"
#include "platform/d3d9/D3DX9.h"
#include "render/TextureCache.h"
#include "render/device/GrxResources.h"
#include "support/ImageWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(GrxMaterialSetTest, IndicesOutsideTheSetOrTheSlotsGiveNothing)
{
    auto* set = new CGrxMaterialSet;
    auto* material = new CGrxMaterial;
    // Add returns the index of the new entry, 0 for the first, and -1 for a null material, which
    // adds nothing: index 1 still reads as null below.
    EXPECT_EQ(set->Add(material), 0);
    EXPECT_EQ(set->Add(nullptr), -1);
    EXPECT_EQ(set->GetMaterial(0), material);
    EXPECT_EQ(set->GetMaterial(-1), nullptr);
    EXPECT_EQ(set->GetMaterial(1), nullptr);
    EXPECT_EQ(material->GetSlotCount(), 1u);
    // A new material already has one slot, so slot 1 does not exist yet and reads as 0, the value
    // for no texture. Adding two slots then gives 1 + 2 = 3.
    EXPECT_EQ(material->GetTexture(1), 0u);
    material->AddSlots(2);
    EXPECT_EQ(material->GetSlotCount(), 3u);
    EXPECT_EQ(material->GetMaterialRecord().Diffuse.r, 1.0f);

    material->SetName("sail");
    material->SetFlags(kMaterialBlended);
    material->SetPreset(3);
    // The clone holds a material object of its own. Name, flags, preset and slot count were
    // changed first, so a clone holding a fresh material would fail.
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

class GrxMaterialTextureTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        ASSERT_TRUE(MakeDevice());
        m_dir.Write("art/Hull.png", EncodePng(TestImage::Filled(8, 8, 0xFF804020u), false));
        m_dir.Write("art/Sail.png", EncodePng(TestImage::Filled(4, 4, 0xFFFFFFFFu), false));
        GetTextureCache().AddFolder("art");
    }

    /// References the cache entry holds, or 0 once it is gone.
    static int32_t References(uint32_t index)
    {
        CGrxBaseTexture* texture = GetTextureCache().GetTexture(index);
        if (texture == nullptr)
            return 0;
        // Release returns the count that is left, so the pair reads it without changing it: with
        // one holder the count goes to 2 and Release returns 1.
        texture->AddRef();
        return texture->Release();
    }
};

TEST_F(GrxMaterialTextureTest, SlotsHoldTheOnlyReferenceOfTheTexturesTheyLoad)
{
    auto* material = new CGrxMaterial;
    material->AddSlots(1);
    const uint32_t hull = material->LoadTextureDefault("Hull.png", 0);
    ASSERT_NE(hull, 0u);
    EXPECT_EQ(material->GetTexture(0), hull);
    EXPECT_EQ(References(hull), 1);

    const uint32_t sail = material->LoadTexture("Sail.png", D3DX_DEFAULT, D3DX_DEFAULT, 1, D3DFMT_UNKNOWN,
                                                D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, nullptr, 1);
    ASSERT_NE(sail, 0u);
    EXPECT_EQ(material->GetTexture(1), sail);
    // Slot 1 still holds the sail, so this load replaces it: the hull goes from one holder to two,
    // the sail from one to none.
    EXPECT_EQ(material->LoadTextureDefault("Hull.png", 1), hull) << "the cache shares the file";
    EXPECT_EQ(References(hull), 2);
    EXPECT_EQ(References(sail), 0) << "the replaced texture was given back";

    // A file that cannot be found empties the slot; a slot the material lacks keeps nothing.
    EXPECT_EQ(material->LoadTextureDefault("Nowhere.png", 1), 0u);
    EXPECT_EQ(material->GetTexture(1), 0u);
    // The material has slots 0 and 1, so slot 5 is refused. The lookup that follows shows the
    // refused load leaves no cache entry behind.
    EXPECT_EQ(material->LoadTextureDefault("Sail.png", 5), 0u);
    EXPECT_EQ(GetTextureCache().FindIndex("art\\Sail.png"), 0u);

    material->Release();
    EXPECT_EQ(References(hull), 0);
}

struct SGridCase
{
    const char* name;
    uint32_t width;
    uint32_t height;
    std::vector<uint16_t> indices;
    // Degenerate triangles count too, so a strip of n indices has n - 2 triangles and an empty
    // strip has 0.
    uint32_t triangles;
};

class GrxGridStripTest : public ::testing::TestWithParam<SGridCase>
{
};

TEST_P(GrxGridStripTest, StripJoinsRowsWithRepeatedIndices)
{
    const SGridCase& c = GetParam();
    // The four spare entries hold a marker, so a write just past the end shows up, and the last
    // check has an element to read even when the expected strip is empty.
    std::vector<uint16_t> out(c.indices.size() + 4, 0xEEEE);
    const uint16_t* end = BuildGridStrip(out.data(), c.width, c.height);
    ASSERT_EQ(static_cast<size_t>(end - out.data()), c.indices.size());
    EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(c.indices.size())),
              c.indices);
    EXPECT_EQ(StripIndexCount(c.width, c.height), c.indices.size());
    EXPECT_EQ(StripTriangleCount(c.width, c.height), c.triangles);
    EXPECT_EQ(out[c.indices.size()], 0xEEEE) << "nothing written past the strip";
}

// Vertices are numbered row by row. In the 3 by 3 grid the bands 0 3 1 4 2 5 and 3 6 4 7 5 8 are
// joined by an extra 5 and 3, giving 14 indices and 12 triangles, 4 of them degenerate. A single
// row or column has no triangles, and 300 * 300 = 90000 vertices are more than a 16-bit index can
// address.
INSTANTIATE_TEST_SUITE_P(
    Cases, GrxGridStripTest,
    ::testing::Values(SGridCase{"TwoByTwo", 2, 2, {0, 2, 1, 3}, 2},
                      SGridCase{"ThreeByThree", 3, 3, {0, 3, 1, 4, 2, 5, 5, 3, 3, 6, 4, 7, 5, 8}, 12},
                      SGridCase{"OneRow", 4, 1, {}, 0}, SGridCase{"OneColumn", 1, 4, {}, 0},
                      SGridCase{"TooManyVerticesForShortIndices", 300, 300, {}, 0}),
    [](const ::testing::TestParamInfo<SGridCase>& gridCase) { return std::string(gridCase.param.name); });
} // namespace
