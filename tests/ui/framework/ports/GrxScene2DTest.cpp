// The interface's 2-D scene over the graphic objects on the null device: sprites in their place and layer,
// plain quads, the drawing order of priorities, videos decoding while drawn, texts measured and drawn with a
// loaded font and their shadows, fonts the interface cannot use, and objects given back.
#include "ui/framework/ports/GrxScene2D.h"

#include "graphics/scene/GrxFonts.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/GrxSprites.h"
#include "platform/Clock.h"
#include "platform/fs/PathResolver.h"
#include "render/frame/DrawLists.h"
#include "render/frame/GrxWorld.h"
#include "render/frame/QuadBuffers.h"
#include "render/sprites/Sprites.h"
#include "render/text/FntFile.h"
#include "render/text/Font.h"
#include "render/video/GrxVideo.h"

#include "RenderFixture.h"
#include "SampleDataFolder.h"
#include "support/ImageWriter.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/Safeguards.h"

namespace
{
void WriteFile(const std::filesystem::path& path, const void* pData, size_t uSize)
{
    // Makes the missing folders first, since opening a stream does not create them. The stream is
    // a temporary that closes at the end of its statement, so the file is complete on return.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(static_cast<const char*>(pData), static_cast<std::streamsize>(uSize));
}

/// Every printable character is 8 pixels wide in a 16-pixel line.
void WriteEightPixelFont(const std::filesystem::path& path)
{
    SFntFile file;
    file.uLineHeight = 16;
    file.uPageWidth = 64;
    file.uPageHeight = 64;
    file.vPages.resize(1);
    // Codes 32 to 126. All glyphs use the same spot of the page, which is plain white, so the
    // tests depend on the measures and not on the picture. The last value is the step to the next
    // character.
    for (uint16_t c = 32; c < 127; ++c)
        file.vPages[0].vGlyphs.push_back({c, 0, 0, 7, 11, 1, 10, 8});
    const std::string png = EncodePng(TestImage::Filled(64, 64, 0xFFFFFFFFu), true);
    file.vPages[0].vImage.assign(png.begin(), png.end());
    file.vPages[0].bImagePresent = true;
    const std::vector<uint8_t> bytes = WriteFntFile(file);
    WriteFile(path, bytes.data(), bytes.size());
}

// Sets up the null device, the files the tests load and the world with its scene manager, then
// puts the interface's scene on top. Tests act through the interface's objects and check the
// result in the world's layers, or in the graphic object behind them, which GetGrxObject answers.
class GrxScene2DTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        ASSERT_TRUE(MakeDevice(false, 1024, 768));
        // Both fonts are on disk before InitFonts runs. Index 0 is used by the shadow test without
        // loading anything; MENU.FNT is loaded by name.
        WriteEightPixelFont(m_dir.Path() / "FONTS" / "DEFAULT.FNT");
        WriteEightPixelFont(m_dir.Path() / "FONTS" / "MENU.FNT");
        // Left half blue-grey, right half red, so that a texel read shows where it looked.
        TestImage image = TestImage::Filled(16, 8, 0xFF336699u);
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 8; x < 16; ++x)
                image.vPixels[y * 16 + x] = 0xFFCC0011u;
        const std::string png = EncodePng(image, true);
        WriteFile(m_dir.Path() / "pic.png", png.data(), png.size());
        // A path looked up before these files were written could still be remembered as missing.
        platform::InvalidatePathCache();
        ASSERT_TRUE(CreateGrxWorld());
        ASSERT_TRUE(game::InitFonts());
        // Clears the kinds an earlier test may have left before registering the sprite kinds
        // afresh.
        game::ResetKindCreators();
        game::RegisterSpriteKinds();
        ASSERT_TRUE(m_grx.Init());
        // Made last, and held by pointer so that a test can destroy it early: it cannot create
        // objects until the scene manager has started.
        m_pScene = std::make_unique<CGrxScene2D>();
    }
    void TearDown() override
    {
        // The scene goes first, because the objects it still holds are given back to the scene
        // manager and the layers, which must be alive for that.
        m_pScene.reset();
        m_grx.Shutdown();
        game::ResetKindCreators();
        DestroyGrxWorld();
        game::ShutdownFonts();
        RenderTest::TearDown();
    }
    // The layer must exist, as the pointer is not checked.
    static const CGrxRenderLayer& Layer(int32_t layer) { return *GetGrxWorld()->GetLayer(layer); }

    game::CGrxScene m_grx;
    std::unique_ptr<CGrxScene2D> m_pScene;
};

TEST_F(GrxScene2DTest, SpriteIsAQuadAtItsPlaceInItsLayerUntilGivenBack)
{
    IGrxSprite2D* pSprite = m_pScene->CreateSprite();
    ASSERT_NE(pSprite, nullptr);
    // A failed load leaves the object usable: the next line loads another picture into the same
    // sprite.
    EXPECT_FALSE(pSprite->InitFromFile(StrHandle("none.png"), 0, 0, 16, 8, 2));
    ASSERT_TRUE(pSprite->InitFromFile(StrHandle("pic.png"), 100, 50, 16, 8, 4));
    EXPECT_TRUE(pSprite->IsActive());
    ASSERT_EQ(Layer(4).m_lSprites.size(), 1u);
    auto* pGrx = dynamic_cast<game::CGrxSprite*>(m_pScene->GetGrxObject(pSprite));
    ASSERT_NE(pGrx, nullptr);
    EXPECT_EQ(Layer(4).m_lSprites.front(), pGrx->GetQuad());
    const SGrxSpriteVertex* pVertices = pGrx->GetQuad()->GetVertices();
    // Takes the extremes of the four corners, so the test does not depend on their order. The
    // tolerance of 0.5 admits the half pixel by which quads are shifted.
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
    // The sprite has to leave its old layer's list as it enters the new one, or it would be drawn
    // twice.
    pSprite->SetLayer(7);
    EXPECT_TRUE(Layer(4).m_lSprites.empty());
    EXPECT_EQ(Layer(7).m_lSprites.size(), 1u);
    // Hiding takes the quad out of the layer at once, without an update in between; showing it
    // puts it back.
    pSprite->SetActive(false);
    EXPECT_TRUE(Layer(7).m_lSprites.empty());
    pSprite->SetActive(true);
    pSprite->SetColour(0x80102030u);
    // The colour is checked after an update of the scene manager, which brings it to the graphic
    // object.
    m_grx.Update({0.0f, 16.0f, 16});
    EXPECT_EQ(pGrx->GetPackedColour(), 0x80102030u);

    // One release has to clear three places: the scene's count, the layer's list and the scene
    // manager's drawables.
    m_pScene->ReleaseObject(pSprite);
    EXPECT_EQ(m_pScene->GetLiveCount(), 0u);
    EXPECT_TRUE(Layer(7).m_lSprites.empty());
    EXPECT_TRUE(m_grx.GetDrawables().empty());
}

TEST_F(GrxScene2DTest, TextIsMeasuredAndDrawnWithTheInterfaceFont)
{
    const int32_t iFont = m_pScene->LoadFont(StrHandle("FONTS/MENU.FNT"));
    // Above 0, because index 0 is the default font; a loaded font must get an index of its own.
    ASSERT_GT(iFont, 0);
    EXPECT_EQ(m_pScene->LoadFont(StrHandle("FONTS/NONE.FNT")), -1) << "never the default font in its place";
    // Five characters at 8 pixels give 40, and scale 2 doubles that to 80.
    EXPECT_FLOAT_EQ(m_pScene->GetTextWidth(iFont, u"Jugar", 1.0f), 40.0f);
    EXPECT_FLOAT_EQ(m_pScene->MeasureWidth(iFont, u"Jugar", 2.0f), 80.0f);
    EXPECT_FLOAT_EQ(m_pScene->GetTextHeight(iFont, u"Jugar", 1.0f), 16.0f);
    // An index that names no loaded font measures as 0 instead of failing, whether negative or too
    // high.
    EXPECT_EQ(m_pScene->GetTextWidth(-1, u"Jugar", 1.0f), 0.0f);
    EXPECT_EQ(m_pScene->GetTextWidth(9, u"Jugar", 1.0f), 0.0f);

    IGrxText2D* pText = m_pScene->CreateText();
    ASSERT_NE(pText, nullptr);
    SGrxTextParams params;
    params.iFont = iFont;
    params.iX = 20;
    params.iY = 30;
    params.hText = StrHandle(std::u16string_view(u"Salir"));
    params.uColour = 0x80302010u;
    ASSERT_TRUE(pText->Init(params, 3));
    EXPECT_EQ(Layer(3).m_lTextMeshes.size(), 1u);
    EXPECT_FLOAT_EQ(pText->GetWidth(), 40.0f);
    m_grx.Update({0.0f, 16.0f, 16});
    auto* pGrx = dynamic_cast<game::CGrxText*>(m_pScene->GetGrxObject(pText));
    ASSERT_NE(pGrx, nullptr);
    EXPECT_EQ(pGrx->GetPackedColour(), 0x80302010u) << "alpha and colour bytes both reach the mesh";

    params.fScale = 2.0f;
    // Reinit is given no layer, so the text has to keep the one from Init. The count of 1 below
    // also shows that the old mesh was taken out of it.
    ASSERT_TRUE(pText->Reinit(params));
    EXPECT_FLOAT_EQ(pText->GetWidth(), 80.0f);
    EXPECT_EQ(Layer(3).m_lTextMeshes.size(), 1u) << "rebuilt in its own layer";
    // An unknown font makes Reinit fail, and the text can still be released normally afterwards.
    params.iFont = 9;
    EXPECT_FALSE(pText->Reinit(params));

    m_pScene->ReleaseObject(pText);
    EXPECT_TRUE(Layer(3).m_lTextMeshes.empty());
    // The text was released first, so this gives back the last reference and the font goes. The -1
    // that LoadFont answers on failure is accepted here too, so callers need not test for it.
    m_pScene->ReleaseFont(iFont);
    m_pScene->ReleaseFont(-1);
    EXPECT_EQ(game::GetFontByIndex(iFont), nullptr) << "the text gave back its reference and so did the load";
}

TEST_F(GrxScene2DTest, ATextShadowIsDrawnUnderEveryGlyphInItsColourAndFollowsTheTextAlpha)
{
    IGrxText2D* pText = m_pScene->CreateText();
    ASSERT_NE(pText, nullptr);
    SGrxTextParams params{.iFont = 0,
                          .iX = 20,
                          .iY = 30,
                          .hText = StrHandle("Ok"),
                          .uColour = 0x80FFE080u,
                          .bShadow = true,
                          .uShadowColour = 0x80102030u,
                          .iShadowDist = 10};
    ASSERT_TRUE(pText->Init(params, 3));
    m_grx.Update({0.0f, 16.0f, 16});
    auto* pGrx = dynamic_cast<game::CGrxText*>(m_pScene->GetGrxObject(pText));
    ASSERT_NE(pGrx, nullptr);
    CGrxTextMesh* pMesh = pGrx->GetMesh();
    ASSERT_NE(pMesh, nullptr);
    ASSERT_TRUE(pMesh->HasShadow());
    ASSERT_EQ(pMesh->GetRanges().size(), 1u);
    // Two glyphs with two quads each, at four vertices a quad.
    ASSERT_EQ(pMesh->GetRanges()[0].uVertexCount, 16u) << "a shadow quad before each of the two glyphs";
    // Room for the first glyph's two quads: vertices 0 to 3 are the shadow and 4 to 7 the glyph
    // itself. The shadow comes first so that the glyph is drawn over it.
    SGrxSpriteVertex aVertices[8];
    const void* pBits = pMesh->GetVertexBuffer()->Lock(0, 0, 0);
    ASSERT_NE(pBits, nullptr);
    // Copied out because the pointer is good only until the unlock.
    std::memcpy(aVertices, pBits, sizeof aVertices);
    pMesh->GetVertexBuffer()->Unlock();
    // With a distance of 10 the shadow moves by 10 and grows by 1 on each side. Its left edge is
    // therefore 10 - 1 = 9 from the glyph's, and its lower edge, checked next, 10 + 1 = 11.
    EXPECT_FLOAT_EQ(aVertices[0].fX - aVertices[4].fX, 9.0f) << "moved by the distance, widened by a tenth";
    EXPECT_FLOAT_EQ(aVertices[2].fY - aVertices[6].fY, 11.0f);
    EXPECT_EQ(aVertices[4].uColour, 0x80FFE080u);
    // 0x80 is 128, and 128 x 128 / 255 is about 64, or 0x40. The colour bytes stay as they were
    // given.
    EXPECT_EQ(aVertices[0].uColour, 0x40102030u) << "the shadow takes the text's alpha times its own";

    params.bShadow = false;
    ASSERT_TRUE(pText->Reinit(params));
    // The mesh is fetched again, as the rebuild may have replaced the one held in pMesh; the
    // graphic object itself stays the same.
    ASSERT_NE(pGrx->GetMesh(), nullptr);
    EXPECT_FALSE(pGrx->GetMesh()->HasShadow()) << "a changed shadow rebuilds the text";
    EXPECT_EQ(Layer(3).m_lTextMeshes.size(), 1u);
    m_pScene->ReleaseObject(pText);
}

TEST_F(GrxScene2DTest, APlainQuadIsWhiteUntilColouredAndItsTextureGoesAtShutdown)
{
    IGrxSprite2D* pFirst = m_pScene->CreateSprite();
    IGrxSprite2D* pSecond = m_pScene->CreateSprite();
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    ASSERT_TRUE(pFirst->InitPlain(10, 20, 64, 32, 5));
    ASSERT_TRUE(pSecond->InitPlain(100, 20, 8, 8, 5));
    EXPECT_EQ(Layer(5).m_lSprites.size(), 2u);
    const uint32_t uPlain = game::GetPlainTexture();
    // Checked first, because two quads without a texture would also agree with each other.
    ASSERT_NE(uPlain, 0u);
    auto* pGrx = dynamic_cast<game::CGrxSprite*>(m_pScene->GetGrxObject(pFirst));
    ASSERT_NE(pGrx, nullptr);
    EXPECT_EQ(pGrx->GetQuad()->GetTexture(), uPlain) << "one plain texture for every plain quad";
    EXPECT_EQ(dynamic_cast<game::CGrxSprite*>(m_pScene->GetGrxObject(pSecond))->GetQuad()->GetTexture(),
              uPlain);
    EXPECT_EQ(pFirst->GetTexelColour(63, 31), 0xFFFFFFFFu);
    EXPECT_EQ(pFirst->GetWidth(), 64);
    pFirst->SetColour(0xC0204060u);
    m_grx.Update({0.0f, 16.0f, 16});
    // The texture is plain white, so multiplying by it leaves the vertex colour as it is.
    EXPECT_EQ(pGrx->GetQuad()->GetVertices()[2].uColour, 0xC0204060u) << "the quad shows its colour alone";

    m_pScene->ReleaseObject(pFirst);
    m_pScene->ReleaseObject(pSecond);
    // Both quads are released before this, so no sprite still uses the texture when the scene
    // manager drops it.
    m_grx.Shutdown();
    EXPECT_EQ(GetTextureCache().GetTexture(uPlain), nullptr) << "given back with the scene manager";
    // The same interface scene goes on working after the restart, and TearDown finds a started
    // scene manager to shut down.
    ASSERT_TRUE(m_grx.Init());
    IGrxSprite2D* pAgain = m_pScene->CreateSprite();
    ASSERT_NE(pAgain, nullptr);
    EXPECT_TRUE(pAgain->InitPlain(0, 0, 4, 4, 1)) << "made again after a restart";
    m_pScene->ReleaseObject(pAgain);
}

TEST_F(GrxScene2DTest, NothingIsMadeWithoutTheSceneManagerAndTheSceneGivesBackWhatItHolds)
{
    IGrxSprite2D* pKept = m_pScene->CreateSprite();
    ASSERT_NE(pKept, nullptr);
    ASSERT_TRUE(pKept->InitFromFile(StrHandle("pic.png"), 0, 0, 16, 8, 1));
    IGrxVideo2D* pVideo = m_pScene->CreateVideo();
    ASSERT_NE(pVideo, nullptr);
    EXPECT_FALSE(pVideo->OpenVideo(StrHandle("video/none.avi"), 0, 0, 16, 8, 0, 0, 1));
    EXPECT_FALSE(pVideo->IsLastFrameReached());
    // Counts the objects created and not yet released, so the video that failed to open is one of
    // them.
    EXPECT_EQ(m_pScene->GetLiveCount(), 2u);
    // Neither object was released by the test; the scene's destructor has to do it.
    m_pScene.reset();
    EXPECT_TRUE(Layer(1).m_lSprites.empty()) << "the scene gives back what the interface kept";
    EXPECT_TRUE(m_grx.GetDrawables().empty());
    // TearDown shuts the scene manager down once more, so a second shutdown has to be harmless.
    m_grx.Shutdown();
    CGrxScene2D scene;
    EXPECT_EQ(scene.CreateSprite(), nullptr);
    EXPECT_EQ(scene.CreateText(), nullptr);
    EXPECT_EQ(scene.CreateVideo(), nullptr);
}

/// The same with the sprite passes installed, so that the world's layers are drawn on the null device.
class GrxScene2DDrawTest : public GrxScene2DTest
{
protected:
    void SetUp() override
    {
        GrxScene2DTest::SetUp();
        ASSERT_TRUE(CreateScreenQuadBuffers());
        SetScreenScale(1024, 768);
        RegisterSpriteDrawing();
        std::ifstream file(std::string(kSampleDataFolder) + "/video/INTRO.avi", std::ios::binary);
        // Read as raw bytes into a string. The braces keep the line from being parsed as a
        // function declaration.
        const std::string video{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        WriteFile(m_dir.Path() / "video" / "INTRO.avi", video.data(), video.size());
        // The base SetUp has already looked up paths, so the cache is cleared again for the video
        // written since.
        platform::InvalidatePathCache();
        ResetGrxVideoSystem();
    }
    void TearDown() override
    {
        ResetGrxVideoSystem();
        // Takes the sprite passes out of the frame again, so that they do not run in later tests.
        FrameHooks() = SGrxFrameHooks{};
        ClearCurrentDrawLists();
        ReleaseScreenQuadBuffers();
        ResetScreenScale();
        GrxScene2DTest::TearDown();
    }
    /// Draws the world's blended pass and answers the left edge of each draw's first quad, in drawing order.
    std::vector<float> DrawnLeftEdges()
    {
        GetGrxWorld()->Prepare();
        // Earlier calls are dropped and recording is on just for the blended pass, so the list
        // holds this pass alone.
        platform::d3d9::NullControl().vCalls.clear();
        platform::d3d9::NullControl().bRecord = true;
        EXPECT_TRUE(Device().BeginScene());
        GetGrxWorld()->DrawBlended();
        Device().EndScene();
        platform::d3d9::NullControl().bRecord = false;
        std::vector<float> edges;
        for (const platform::d3d9::SNullCall& call : platform::d3d9::NullControl().vCalls)
        {
            if (call.kind != platform::d3d9::ENullCall::DrawIndexedPrimitive)
                continue;
            SGrxSpriteVertex vertex{};
            // Here call.b is the index a draw starts at. A quad has 6 indices and 4 vertices, so
            // index 12 is the third quad, whose first vertex is 12 / 6 x 4 = 8.
            const uint32_t uFirst = call.b / 6 * 4;
            CGrxVertexBuffer* pBuffer = GetScreenQuadVertices();
            // The buffer keeps a cursor for where the next quads go. It is put back after the
            // read, so that looking at the vertices does not change later draws.
            const uint32_t uCursor = pBuffer->GetCursor();
            const auto* pBits = static_cast<const SGrxSpriteVertex*>(pBuffer->Lock(0, 0, uFirst + 1));
            // If the lock fails the vertex stays zero and the edge comes out as 0.5, which matches
            // none of the expected positions.
            if (pBits != nullptr)
                vertex = pBits[uFirst];
            pBuffer->Unlock();
            pBuffer->SetCursor(uCursor);
            // Undoes the half-pixel shift of the quads: a sprite at 100 has its vertex at 99.5.
            edges.push_back(vertex.fX + 0.5f);
        }
        return edges;
    }
    // Answers null if the object is not a movie sprite, has no quad yet or its quad has no video.
    static CGrxVideo* VideoOf(CGrxScene2D& scene, const IGrxObject2D* pObject)
    {
        auto* pMovie = dynamic_cast<game::CGrxMovieSprite*>(scene.GetGrxObject(pObject));
        return pMovie != nullptr && pMovie->GetQuad() != nullptr ? pMovie->GetQuad()->GetVideo() : nullptr;
    }

    // Declared before the scoped clock that refers to it, so it is built earlier and destroyed
    // later. Video time moves only when a test advances it.
    platform::FakeClock m_clock{500};
    platform::ScopedClock m_scoped{m_clock};
};

TEST_F(GrxScene2DDrawTest, AHigherPriorityIsDrawnLaterInsideItsLayerWhateverItsTexture)
{
    IGrxSprite2D* pPicture = m_pScene->CreateSprite();
    IGrxSprite2D* pPlain = m_pScene->CreateSprite();
    ASSERT_TRUE(pPicture->InitFromFile(StrHandle("pic.png"), 100, 10, 16, 8, 3));
    ASSERT_TRUE(pPlain->InitPlain(300, 10, 16, 8, 3));
    // Which texture has the lower handle depends on the order they were made in, so the test asks
    // instead of assuming it.
    const bool bPictureFirst =
        dynamic_cast<game::CGrxSprite*>(m_pScene->GetGrxObject(pPicture))->GetQuad()->GetTexture() <
        game::GetPlainTexture();
    EXPECT_EQ(DrawnLeftEdges(),
              (bPictureFirst ? std::vector<float>{100.0f, 300.0f} : std::vector<float>{300.0f, 100.0f}))
        << "equal priorities go by texture";

    // Whichever texture comes first, the raised sprite is drawn over the other, also after a reload.
    IGrxSprite2D* pRaised = bPictureFirst ? pPicture : pPlain;
    pRaised->SetPriority(7);
    EXPECT_EQ(pRaised->GetPriority(), 7);
    const float fRaised = bPictureFirst ? 100.0f : 300.0f;
    const float fOther = bPictureFirst ? 300.0f : 100.0f;
    EXPECT_EQ(DrawnLeftEdges(), (std::vector<float>{fOther, fRaised}));
    // A second Init on the same sprite stands for the reload; the priority is not set again.
    if (bPictureFirst)
        ASSERT_TRUE(pRaised->InitFromFile(StrHandle("pic.png"), 100, 10, 16, 8, 3));
    else
        ASSERT_TRUE(pRaised->InitPlain(300, 10, 16, 8, 3));
    EXPECT_EQ(DrawnLeftEdges(), (std::vector<float>{fOther, fRaised})) << "the priority outlives a reload";

    pRaised->SetPosition(500, 40);
    EXPECT_EQ(pRaised->GetX(), 500);
    EXPECT_EQ(DrawnLeftEdges(), (std::vector<float>{fOther, 500.0f})) << "the quad moved with the sprite";
    EXPECT_EQ(pPicture->GetTexelColour(15, 7), 0xFFCC0011u)
        << "texels are read from the region, wherever it is";
    m_pScene->ReleaseObject(pPicture);
    m_pScene->ReleaseObject(pPlain);
}

TEST_F(GrxScene2DDrawTest, AVideoWaitsHiddenAtItsStartThenDecodesWhileDrawnUntilItsLastFrame)
{
    IGrxVideo2D* pVideo = m_pScene->CreateVideo();
    ASSERT_NE(pVideo, nullptr);
    ASSERT_TRUE(pVideo->OpenVideo(StrHandle("video/INTRO.avi"), 10, 20, 160, 120, UI_VIDEO_NO_SOUND, 0, 2));
    ASSERT_NE(dynamic_cast<game::CGrxMovieSprite*>(m_pScene->GetGrxObject(pVideo)), nullptr);
    CGrxVideo* pDecoder = VideoOf(*m_pScene, pVideo);
    ASSERT_NE(pDecoder, nullptr);
    // Unlike a sprite, which is active as soon as it is loaded, an opened video stays hidden and
    // stopped until told otherwise.
    EXPECT_FALSE(pVideo->IsActive());
    EXPECT_TRUE(Layer(2).m_lSprites.empty());
    EXPECT_FALSE(pDecoder->IsPlaying());
    EXPECT_EQ(pVideo->GetWidth(), 160);

    pVideo->SetActive(true);
    pVideo->SetSound(false, 0.0f);
    pVideo->SetPlaying(true);
    // Drawing is what makes the video decode: this first pass brings it to frame 1.
    EXPECT_EQ(DrawnLeftEdges(), std::vector<float>{10.0f});
    EXPECT_EQ(pDecoder->GetCurrentFrame(), 1u);
    m_clock.Advance(2500);
    EXPECT_EQ(pDecoder->GetCurrentFrame(), 1u) << "decoded only while drawn";
    // Playing is already on, and asking again must not restart it. A restart would leave the next
    // draw near the start, not at frame 38, which is 37 frames on after 2.5 seconds.
    pVideo->SetPlaying(true);
    // Called for the drawing alone; the edges are not needed.
    DrawnLeftEdges();
    EXPECT_EQ(pDecoder->GetCurrentFrame(), 38u) << "playing again changed nothing";
    EXPECT_FALSE(pVideo->IsLastFrameReached());
    // At 3.5 seconds in all, the clip is past its end, and the next draw decodes its last frame.
    m_clock.Advance(1000);
    DrawnLeftEdges();
    EXPECT_TRUE(pVideo->IsLastFrameReached());

    pVideo->SetPlaying(false);
    EXPECT_EQ(pDecoder->GetCurrentFrame(), 0u) << "stopped and back at the start";
    EXPECT_FALSE(pVideo->IsLastFrameReached());
    // Works on a stopped video too, since playing was switched off just before.
    pVideo->SkipToEnd();
    EXPECT_TRUE(pVideo->IsLastFrameReached()) << "at once, before the next draw";
    m_pScene->ReleaseObject(pVideo);
    EXPECT_TRUE(Layer(2).m_lSprites.empty());
    EXPECT_EQ(m_pScene->GetLiveCount(), 0u);
}
} // namespace
