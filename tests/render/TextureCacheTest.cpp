// The texture cache: one load per found path in any letter case, shared indices, releases and missing files.
#include "RenderFixture.h"
#include "core/files/Packs.h"
#include "render/device/GrxResources.h"
#include "support/ImageWriter.h"
#include "support/LogCapture.h"
#include "support/PackWriter.h"

#include "platform/Safeguards.h"

namespace
{
using platform::d3d9::ENullCall;

// Runs the texture cache on the null device over a few small image files. A test loads by name,
// compares the indices it gets back, and counts references and CreateResource calls to see what
// was shared. The cache comes from a global accessor, so the tests balance their loads with
// releases. The folder is registered last in the setup, after the base fixture, the device and the
// files.
class TextureCacheTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        ASSERT_TRUE(MakeDevice());
        m_dir.Write("textures/Grass.png", EncodePng(TestImage::Filled(8, 8, 0xFF00FF00u), false));
        // Three levels of 16, 8 and 4 pixels; the chain test reads the last one back.
        m_dir.Write("textures/Mipped.dds", DxtFile(16, 16, 3));
        // Found by name but impossible to decode, which separates that failure from a missing
        // file.
        m_dir.Write("textures/Broken.png", "not an image");
        Cache().AddFolder("textures");
    }
    static CTextureCache& Cache() { return GetTextureCache(); }
    static int32_t References(uint32_t index)
    {
        // Release answers the count that is left, so taking a reference and giving it back reads
        // the count without changing it. The index must be live, because a null texture would be
        // dereferenced here.
        CGrxBaseTexture* texture = Cache().GetTexture(index);
        texture->AddRef();
        return texture->Release();
    }
};

TEST_F(TextureCacheTest, OneFileInAnyLetterCaseIsLoadedOnceAndShared)
{
    const uint32_t first = Cache().Load("Grass.png");
    const uint32_t second = Cache().Load("GRASS.PNG");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(second, first);
    EXPECT_EQ(References(first), 2);
    EXPECT_EQ(Calls(ENullCall::CreateResource), 1u) << "decoded once";
    EXPECT_EQ(Cache().FindIndex("textures\\grass.png"), first);

    // Two loads took two references: the first release leaves one, the second drops the texture
    // and its name.
    Cache().Release(first);
    Cache().Release(first);
    EXPECT_EQ(Cache().GetTexture(first), nullptr);
    EXPECT_EQ(Cache().FindIndex("textures\\Grass.png"), 0u);
    const uint32_t again = Cache().Load("grass.png");
    EXPECT_GT(again, first) << "indices are never reused";
    Cache().Release(again);
}

TEST_F(TextureCacheTest, TexturesInAMountedPackAreFoundInAnyLetterCase)
{
    PackWriter()
        .Add("textures/Packed.tga", EncodeTga(TestImage::Filled(4, 4, 0xFF112233u), false))
        .WriteTo(m_dir.Path() / "DATA.PAK");
    // The folder registered in SetUp also covers the pack, so the bare name leads to
    // textures/Packed.tga inside it.
    ASSERT_TRUE(MountPack("DATA.PAK"));
    const uint32_t index = Cache().Load("packed.TGA");
    ASSERT_NE(index, 0u);
    EXPECT_EQ(Cache().Load("PACKED.tga"), index);
    SGrxSurfaceDesc desc;
    ASSERT_TRUE(Cache().GetTexture(index)->GetLevelDesc(0, &desc));
    EXPECT_EQ(desc.uWidth, 4u);
    Cache().Release(index);
    Cache().Release(index);
}

TEST_F(TextureCacheTest, MissingFilesGiveIndexZeroAndOneLogLine)
{
    LogCapture log;
    EXPECT_EQ(Cache().Load("Nowhere.png"), 0u);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Nowhere.png"));
    EXPECT_EQ(Calls(ENullCall::CreateResource), 0u);
    EXPECT_EQ(Cache().Load("Broken.png"), 0u) << "found but not an image";
    EXPECT_EQ(Cache().GetTexture(0), nullptr);
    EXPECT_EQ(Cache().GetTexture(1000), nullptr);
}

TEST_F(TextureCacheTest, MemoryAndEmptyTexturesAreNeverShared)
{
    const std::string png = EncodePng(TestImage::Filled(2, 2, 0xFF000000u), false);
    // Same bytes and same arguments twice: with no path to share under, the second load must get
    // its own index.
    const uint32_t a =
        Cache().LoadFromMemory(png.data(), static_cast<uint32_t>(png.size()), 0xFFFFFFFFu, 0xFFFFFFFFu,
                               0xFFFFFFFFu, 0, D3DPOOL_MANAGED, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr);
    const uint32_t b =
        Cache().LoadFromMemory(png.data(), static_cast<uint32_t>(png.size()), 0xFFFFFFFFu, 0xFFFFFFFFu,
                               0xFFFFFFFFu, 0, D3DPOOL_MANAGED, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr);
    const uint32_t named = Cache().Load("Grass.png");
    const uint32_t empty = Cache().Create(4, 4, 1, D3DFMT_A8R8G8B8, 7);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, a);
    EXPECT_EQ(empty, 0u) << "pool 7 does not exist";
    // Grass.png is still loaded, so its name must lead to the same index after the unnamed texture
    // goes.
    Cache().Release(a);
    EXPECT_EQ(Cache().FindIndex("textures\\Grass.png"), named) << "an unnamed texture takes no name with it";
    Cache().Release(b);
    Cache().Release(named);
}

TEST_F(TextureCacheTest, ADdsChainKeepsOneSurfacePerLevel)
{
    const uint32_t index = Cache().Load("mipped.dds");
    ASSERT_NE(index, 0u);
    CGrxBaseTexture* texture = Cache().GetTexture(index);
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    EXPECT_NE(texture->GetLevelSurface(0), texture->GetLevelSurface(1));
    EXPECT_NE(texture->GetLevelSurface(1), texture->GetLevelSurface(2));
    SGrxSurfaceDesc desc;
    ASSERT_TRUE(texture->GetLevelDesc(2, &desc));
    // Level 2 halves the width twice: 16, 8, 4.
    EXPECT_EQ(desc.uWidth, 4u);
    EXPECT_EQ(desc.uFormat, static_cast<uint32_t>(D3DFMT_DXT1));
    EXPECT_EQ(texture->GetName(), "textures\\mipped.dds");
    Cache().Release(index);
}

TEST_F(TextureCacheTest, CubeMapsAreLoadedByTheirPathAndNeverShared)
{
    m_dir.Write("sky/Sky.dds", DxtFile(8, 8, 2, 6));
    const uint32_t cube = Cache().LoadCube("sky\\sky.dds");
    ASSERT_NE(cube, 0u);
    const uint32_t second = Cache().LoadCube("sky\\sky.dds");
    EXPECT_NE(second, cube);
    CGrxBaseTexture* texture = Cache().GetTexture(cube);
    // The file holds two levels, yet a cube reports one and gives out no level surface or lock.
    // The description of level 1 can still be read: 8 halved to 4.
    EXPECT_EQ(texture->GetLevelCount(), 1u);
    EXPECT_EQ(texture->GetLevelSurface(0), nullptr);
    D3DLOCKED_RECT locked;
    EXPECT_FALSE(texture->LockRect(0, nullptr, &locked, 0));
    SGrxSurfaceDesc desc;
    ASSERT_TRUE(texture->GetLevelDesc(1, &desc));
    EXPECT_EQ(desc.uWidth, 4u);
    EXPECT_EQ(Cache().LoadCube("Mipped.dds"), 0u) << "not looked up in the folders";
    EXPECT_EQ(Cache().LoadCube("textures\\Mipped.dds"), 0u) << "a single face is no cube";
    Cache().Release(cube);
    Cache().Release(second);
}

TEST_F(TextureCacheTest, ReleaseAllDropsOneReferenceOfEachAndReportsWhetherAnyLived)
{
    const uint32_t shared = Cache().Load("Grass.png");
    Cache().Load("Grass.png");
    const uint32_t single = Cache().Load("Mipped.dds");
    // Grass.png has two references and Mipped.dds one. Taking one from each removes Mipped.dds and
    // leaves Grass.png with one, so the answer is false because something lived on.
    EXPECT_FALSE(Cache().ReleaseAll());
    EXPECT_EQ(Cache().GetTexture(single), nullptr);
    ASSERT_NE(Cache().GetTexture(shared), nullptr) << "still referenced elsewhere";
    EXPECT_EQ(Cache().Load("Grass.png"), 0u) << "the folders were emptied";
    Cache().Release(shared);
    EXPECT_TRUE(Cache().ReleaseAll());
    // An emptied cache counts one entry, not zero.
    EXPECT_EQ(Cache().GetEntryCount(), 1u);
}
} // namespace
