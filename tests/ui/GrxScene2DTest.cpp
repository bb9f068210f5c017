// The interface's 2-D scene over the graphic objects on the null device: sprites in their place and layer,
// texts measured and drawn with a loaded font, fonts the interface cannot use, and objects given back.
#include "ui/framework/GrxScene2D.h"

#include "graphics/scene/GrxFonts.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/GrxSprites.h"
#include "platform/fs/PathResolver.h"
#include "render/frame/GrxWorld.h"
#include "render/sprites/Sprites.h"
#include "render/text/FntFile.h"
#include "render/text/Font.h"

#include "RenderFixture.h"
#include "support/ImageWriter.h"

#include <fstream>

#include "platform/Safeguards.h"

namespace
{
// Checks the adapter that gives the interface its sprites and texts as objects of the graphics
// scene. The fixture writes two fonts and a two-colour picture to disk, then brings up the world,
// the fonts, the sprite kinds and the graphics scene before the 2-D scene that draws on them. Each
// test makes objects through the 2-D scene and then looks past it, into the world's layer lists
// and the graphic objects, to see what really arrived there. TearDown undoes the layers from the
// top down.
void WriteFile(const std::filesystem::path& path, const void* pData, size_t uSize)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(static_cast<const char*>(pData), static_cast<std::streamsize>(uSize));
}

/// Every printable character is 8 pixels wide in a 16-pixel line.
void WriteEightPixelFont(const std::filesystem::path& path)
{
    // One page carries the glyphs for codes 32 to 126, and each advances by 8, so a width in the
    // tests is simply characters times 8 times scale. The page image is a plain opaque white 64 by
    // 64 PNG, because the tests measure text and never look at glyph shapes.
    SFntFile file;
    file.uLineHeight = 16;
    file.uPageWidth = 64;
    file.uPageHeight = 64;
    file.vPages.resize(1);
    for (uint16_t c = 32; c < 127; ++c)
        file.vPages[0].vGlyphs.push_back({c, 0, 0, 7, 11, 1, 10, 8});
    const std::string png = EncodePng(TestImage::Filled(64, 64, 0xFFFFFFFFu), true);
    file.vPages[0].vImage.assign(png.begin(), png.end());
    file.vPages[0].bImagePresent = true;
    const std::vector<uint8_t> bytes = WriteFntFile(file);
    WriteFile(path, bytes.data(), bytes.size());
}

class GrxScene2DTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        ASSERT_TRUE(MakeDevice(false, 1024, 768));
        WriteEightPixelFont(m_dir.Path() / "FONTS" / "DEFAULT.FNT");
        WriteEightPixelFont(m_dir.Path() / "FONTS" / "MENU.FNT");
        // Left half blue-grey, right half red, so that a texel read shows where it looked.
        TestImage image = TestImage::Filled(16, 8, 0xFF336699u);
        // Columns 8 to 15 of each 16-pixel row turn red. The last texel, (15, 7), is index 7 * 16
        // + 15 = 127 and so red, while (0, 0) keeps the first colour.
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 8; x < 16; ++x)
                image.vPixels[y * 16 + x] = 0xFFCC0011u;
        const std::string png = EncodePng(image, true);
        WriteFile(m_dir.Path() / "pic.png", png.data(), png.size());
        // The fonts and the picture were only just written, so path lookups remembered from before
        // must be dropped or the loads below could miss them.
        platform::InvalidatePathCache();
        ASSERT_TRUE(CreateGrxWorld());
        ASSERT_TRUE(game::InitFonts());
        game::ResetKindCreators();
        game::RegisterSpriteKinds();
        ASSERT_TRUE(m_grx.Init());
        // The scene keeps pointers to the texture and font sources, which are declared before it
        // and therefore outlive it. Its clock stands still at 0.
        m_pScene = std::make_unique<CGrxScene2D>(&m_textures, &m_fonts, [] { return 0; });
    }
    void TearDown() override
    {
        // The 2-D scene goes first because its destruction gives kept objects back to the graphics
        // scene, which must still be running then.
        m_pScene.reset();
        m_grx.Shutdown();
        game::ResetKindCreators();
        DestroyGrxWorld();
        game::ShutdownFonts();
        RenderTest::TearDown();
    }
    static const CGrxRenderLayer& Layer(int32_t layer) { return *GetGrxWorld()->GetLayer(layer); }

    CPngHeaderTextureSource m_textures;
    CFixedFontSource m_fonts;
    game::CGrxScene m_grx;
    std::unique_ptr<CGrxScene2D> m_pScene;
};

TEST_F(GrxScene2DTest, SpriteIsAQuadAtItsPlaceInItsLayerUntilGivenBack)
{
    IGrxSprite2D* pSprite = m_pScene->CreateSprite();
    ASSERT_NE(pSprite, nullptr);
    // A missing file makes the init fail but leaves the object usable: the same sprite is
    // initialised again on the next line, in another layer.
    EXPECT_FALSE(pSprite->InitFromFile(StrHandle("none.png"), 0, 0, 16, 8, 2));
    ASSERT_TRUE(pSprite->InitFromFile(StrHandle("pic.png"), 100, 50, 16, 8, 4));
    EXPECT_TRUE(pSprite->IsActive());
    ASSERT_EQ(Layer(4).m_lSprites.size(), 1u);
    auto* pGrx = dynamic_cast<game::CGrxSprite*>(m_pScene->GetGrxObject(pSprite));
    ASSERT_NE(pGrx, nullptr);
    EXPECT_EQ(Layer(4).m_lSprites.front(), pGrx->GetQuad());
    const SGrxSpriteVertex* pVertices = pGrx->GetQuad()->GetVertices();
    // The starting extremes lie far outside the screen, so the first vertex replaces them all. The
    // right edge should come out at 100 + 16 = 116, and the half-pixel tolerance accepts vertices
    // shifted by up to half a pixel.
    float xMin = 1e9f, yMin = 1e9f, xMax = -1e9f;
    for (int i = 0; i < 4; ++i)
    {
        xMin = std::min(xMin, pVertices[i].fX);
        yMin = std::min(yMin, pVertices[i].fY);
        xMax = std::max(xMax, pVertices[i].fX);
    }
    EXPECT_NEAR(xMin, 100.0f, 0.5f);
    EXPECT_NEAR(yMin, 50.0f, 0.5f);
    EXPECT_NEAR(xMax, 116.0f, 0.5f);
    EXPECT_EQ(pSprite->GetTexelColour(0, 0), 0xFF336699u);
    EXPECT_EQ(pSprite->GetTexelColour(15, 7), 0xFFCC0011u);

    pSprite->SetPosition(300, 200);
    EXPECT_EQ(pSprite->GetX(), 300);
    EXPECT_EQ(pSprite->GetTexelColour(15, 7), 0xFFCC0011u)
        << "texels are read from the region, wherever it is";
    pSprite->SetLayer(7);
    EXPECT_TRUE(Layer(4).m_lSprites.empty());
    EXPECT_EQ(Layer(7).m_lSprites.size(), 1u);
    // An inactive sprite leaves its layer's list but is not released, so the same object can be
    // switched on again.
    pSprite->SetActive(false);
    EXPECT_TRUE(Layer(7).m_lSprites.empty());
    pSprite->SetActive(true);
    pSprite->SetColour(0x80102030u);
    // The new colour is looked for on the graphic object only after the scene has had an update.
    m_grx.Update({0.0f, 16.0f, 16});
    EXPECT_EQ(pGrx->GetPackedColour(), 0x80102030u);

    // Releasing must clear all three places that know the sprite: the 2-D scene's live count, the
    // layer's list and the graphics scene's drawables.
    m_pScene->ReleaseObject(pSprite);
    EXPECT_EQ(m_pScene->GetLiveCount(), 0u);
    EXPECT_TRUE(Layer(7).m_lSprites.empty());
    EXPECT_TRUE(m_grx.GetDrawables().empty());
}

TEST_F(GrxScene2DTest, TextIsMeasuredAndDrawnWithTheInterfaceFont)
{
    const int32_t iFont = m_pScene->LoadFont(StrHandle("FONTS/MENU.FNT"));
    ASSERT_GT(iFont, 0);
    EXPECT_EQ(m_pScene->LoadFont(StrHandle("FONTS/NONE.FNT")), -1) << "never the default font in its place";
    // Five characters of 8 pixels make 40 at scale 1 and 80 at scale 2.
    EXPECT_FLOAT_EQ(m_pScene->GetTextWidth(iFont, u"Jugar", 1.0f), 40.0f);
    EXPECT_FLOAT_EQ(m_pScene->MeasureWidth(iFont, u"Jugar", 2.0f), 80.0f);
    EXPECT_FLOAT_EQ(m_pScene->GetTextHeight(iFont, u"Jugar", 1.0f), 16.0f);
    // Both the -1 of a failed load and an index that was never loaded measure as zero width
    // instead of failing.
    EXPECT_EQ(m_pScene->GetTextWidth(-1, u"Jugar", 1.0f), 0.0f);
    EXPECT_EQ(m_pScene->GetTextWidth(9, u"Jugar", 1.0f), 0.0f);

    IGrxText2D* pText = m_pScene->CreateText();
    ASSERT_NE(pText, nullptr);
    SGrxTextParams params;
    params.iFont = iFont;
    params.iX = 20;
    params.iY = 30;
    params.hText = StrHandle(std::u16string_view(u"Salir"));
    // All four bytes differ, so a swapped or dropped channel would show in the comparison below.
    params.uColour = 0x80302010u;
    ASSERT_TRUE(pText->Init(params, 3));
    EXPECT_EQ(Layer(3).m_lTextMeshes.size(), 1u);
    EXPECT_FLOAT_EQ(pText->GetWidth(), 40.0f);
    m_grx.Update({0.0f, 16.0f, 16});
    auto* pGrx = dynamic_cast<game::CGrxText*>(m_pScene->GetGrxObject(pText));
    ASSERT_NE(pGrx, nullptr);
    EXPECT_EQ(pGrx->GetPackedColour(), 0x80302010u) << "alpha and colour bytes both reach the mesh";

    params.fScale = 2.0f;
    ASSERT_TRUE(pText->Reinit(params));
    EXPECT_FLOAT_EQ(pText->GetWidth(), 80.0f);
    EXPECT_EQ(Layer(3).m_lTextMeshes.size(), 1u) << "rebuilt in its own layer";
    // An unknown font makes the rebuild fail, and the text must still release properly afterwards.
    params.iFont = 9;
    EXPECT_FALSE(pText->Reinit(params));

    m_pScene->ReleaseObject(pText);
    EXPECT_TRUE(Layer(3).m_lTextMeshes.empty());
    m_pScene->ReleaseFont(iFont);
    // Giving back the -1 of a failed load must leave the real fonts' references alone.
    m_pScene->ReleaseFont(-1);
    EXPECT_EQ(game::GetFontByIndex(iFont), nullptr) << "the text gave back its reference and so did the load";
}

// Videos have no graphic object behind them; they live in a separate scene that counts and frees
// them by itself.
TEST_F(GrxScene2DTest, VideosStayInTheNullSceneAndNothingIsMadeWithoutTheSceneManager)
{
    IGrxVideo2D* pVideo = m_pScene->CreateVideo();
    ASSERT_NE(pVideo, nullptr);
    EXPECT_EQ(m_pScene->GetGrxObject(pVideo), nullptr);
    EXPECT_EQ(m_pScene->GetVideoScene().GetLiveObjects().size(), 1u);
    m_pScene->ReleaseObject(pVideo);
    EXPECT_TRUE(m_pScene->GetVideoScene().GetLiveObjects().empty());

    IGrxSprite2D* pKept = m_pScene->CreateSprite();
    ASSERT_NE(pKept, nullptr);
    ASSERT_TRUE(pKept->InitFromFile(StrHandle("pic.png"), 0, 0, 16, 8, 1));
    // The sprite is deliberately still live here, so the scene's own destruction has to take it
    // out of layer 1.
    m_pScene.reset();
    EXPECT_TRUE(Layer(1).m_lSprites.empty()) << "the scene gives back what the interface kept";
    // TearDown will reset the scene pointer and call Shutdown again, so both must bear being
    // repeated.
    m_grx.Shutdown();
    CGrxScene2D scene(&m_textures, &m_fonts, [] { return 0; });
    EXPECT_EQ(scene.CreateSprite(), nullptr);
    EXPECT_EQ(scene.CreateText(), nullptr);
}
} // namespace
