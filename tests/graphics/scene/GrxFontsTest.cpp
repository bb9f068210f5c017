// The font list: the default font at start-up (and its absence), shared names, releases, checked indices,
// and the printing functions' formatting, cutting and world-point projection.
#include "graphics/scene/GrxFonts.h"

#include "graphics/scene/GrxSprites.h"
#include "platform/fs/PathResolver.h"
#include "render/frame/GrxWorld.h"
#include "render/sprites/Sprites.h"

#include "RenderFixture.h"
#include "SampleDataFolder.h"
#include "render/scene/GrxCamera.h"
#include "render/text/FntFile.h"
#include "render/text/Font.h"
#include "render/video/GrxVideo.h"
#include "support/ImageWriter.h"

#include <fstream>
#include <iterator>

#include "platform/Safeguards.h"

namespace
{
// Exercises the font list, the printing functions and the text, sprite, billboard and movie
// objects on a 1024 by 768 device. The test font written here advances 8 per character, which
// makes every expected width easy to work out. The fixtures stack: GrxFontsTest provides two font
// files, GrxSpritesTest adds a picture, the layer world and started fonts, and GrxMovieSpriteTest
// adds a video. Results are read from the queued texts and from the lists of the world's layers.
// Each TearDown drops its own objects before calling its base, because they use fonts, layers and
// the device.
void WriteTestFont(const std::filesystem::path& path)
{
    SFntFile file;
    file.uLineHeight = 16;
    file.uPageWidth = 64;
    file.uPageHeight = 64;
    file.vPages.resize(1);
    // Glyphs exist for the characters 33 to 126; the space, 32, has none and therefore gives no
    // quad.
    for (uint16_t c = 33; c < 127; ++c)
        file.vPages[0].vGlyphs.push_back({c, 0, 0, 7, 11, 1, 10, 8});
    const std::string png = EncodePng(TestImage::Filled(64, 64, 0xFFFFFFFFu), true);
    file.vPages[0].vImage.assign(png.begin(), png.end());
    file.vPages[0].bImagePresent = true;
    const std::vector<uint8_t> bytes = WriteFntFile(file);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class GrxFontsTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        ASSERT_TRUE(MakeDevice(false, 1024, 768));
        // Both files must exist before a test calls InitFonts or LoadFont; a test of the missing
        // default removes the first one again.
        WriteTestFont(m_dir.Path() / "FONTS" / "DEFAULT.FNT");
        WriteTestFont(m_dir.Path() / "FONTS" / "OTHER.FNT");
    }
    void TearDown() override
    {
        // Fonts, queued texts and the camera stack are global, so they are emptied here before the
        // base takes the device down.
        game::ShutdownFonts();
        ClearQueuedTexts();
        ClearCameraStack();
        RenderTest::TearDown();
    }
};

TEST_F(GrxFontsTest, DefaultFontIsIndexZeroAndASecondLoadSharesItsEntry)
{
    ASSERT_TRUE(game::InitFonts());
    EXPECT_TRUE(game::AreFontsInitialised());
    ASSERT_NE(game::GetFontByIndex(0), nullptr);
    // The default font holds index 0, so the first font loaded after it gets 1.
    const int32_t other = game::LoadFont(StrHandle("FONTS/OTHER.FNT"));
    EXPECT_EQ(other, 1);
    // A repeated load adds a reference to the entry and returns the same index, which is why two
    // releases follow.
    EXPECT_EQ(game::LoadFont(StrHandle("FONTS/OTHER.FNT")), other);
    EXPECT_EQ(game::FindFontIndex(StrHandle("FONTS/OTHER.FNT")), other);
    EXPECT_EQ(game::GetFontCount(), 2u);

    EXPECT_NE(game::ReleaseFont(other), nullptr) << "two loads need two releases";
    EXPECT_EQ(game::ReleaseFont(other), nullptr);
    // After the last release the slot stays but is empty: its index gives null and its name is no
    // longer found.
    EXPECT_EQ(game::GetFontByIndex(other), nullptr);
    EXPECT_EQ(game::FindFontIndex(StrHandle("FONTS/OTHER.FNT")), -1);
    EXPECT_EQ(game::GetFontCount(), 2u) << "the entry keeps its place";
    // Slot 1 is not reused, so an index kept from before the release cannot come to mean a newly
    // loaded font.
    EXPECT_EQ(game::LoadFont(StrHandle("FONTS/OTHER.FNT")), 2) << "a fresh load appends";
}

TEST_F(GrxFontsTest, BadIndicesHaveNoFontAndAMissingFileGivesTheDefault)
{
    ASSERT_TRUE(game::InitFonts());
    CFont* pDefault = game::GetFontByIndex(0);
    EXPECT_EQ(game::ReleaseFont(-1), nullptr);
    EXPECT_EQ(game::ReleaseFont(7), nullptr);
    EXPECT_EQ(game::GetFontByIndex(0), pDefault) << "a bad release changes nothing";
    EXPECT_EQ(game::GetFontByIndex(-1), nullptr);
    EXPECT_EQ(game::GetFontByIndex(1), nullptr);
    // A file that cannot be read gives the default's index in place of an error, and no entry is
    // made under its name.
    EXPECT_EQ(game::LoadFont(StrHandle("FONTS/NONE.FNT")), 0);
    EXPECT_EQ(game::FindFontIndex(StrHandle("FONTS/NONE.FNT")), -1);
    EXPECT_EQ(game::GetFontCount(), 1u);
}

TEST_F(GrxFontsTest, MissingDefaultFontFailsStartUpAndIndexZeroDrawsNothing)
{
    std::filesystem::remove(m_dir.Path() / "FONTS" / "DEFAULT.FNT");
    EXPECT_FALSE(game::InitFonts());
    EXPECT_FALSE(game::AreFontsInitialised());
    EXPECT_EQ(game::GetFontByIndex(0), nullptr);
    EXPECT_EQ(game::LoadFont(StrHandle("FONTS/OTHER.FNT")), 1) << "index 0 stays the missing default";
    // With no font at index 0 the text is dropped before it reaches the queue.
    game::DebugText(10, 10, u"%d", 5);
    EXPECT_TRUE(GetQueuedTexts().empty());
    game::ShutdownFonts();
    EXPECT_EQ(game::GetFontCount(), 0u);
}

TEST_F(GrxFontsTest, PrintFormatsTheTemplateAndCutsLongTexts)
{
    ASSERT_TRUE(game::InitFonts());
    game::PrintText(0, 5, 6, 0xFF00FF00u, 1.0f, 0, u"%d men %s", 12, "left");
    ASSERT_EQ(GetQueuedTexts().size(), 1u);
    // The result has 11 characters, two of them spaces, which leaves 9 quads.
    EXPECT_EQ(GetQueuedTexts()[0].run.vQuads.size(), 9u) << "\"12 men left\" less its spaces";
    EXPECT_EQ(GetQueuedTexts()[0].uColour, 0xFF00FF00u);

    const std::u16string data(3000, u'x');
    // The 3000 characters do not fit the print buffer, so the text is cut to exactly its length.
    EXPECT_EQ(game::FormatPrintText(u"%s", std::array<CFmtArg, 1>{CFmtArg(data)}).size(),
              game::kPrintBufferLength);
    // The argument holds format marks of its own; they must come out as they are, since the
    // inserted text is not scanned again.
    EXPECT_EQ(game::FormatPrintText(u"%s", std::array<CFmtArg, 1>{CFmtArg(u"%d%s")}), u"%d%s")
        << "a text from data is never a format";
}

TEST_F(GrxFontsTest, TextAtAWorldPointBehindTheCameraDrawsNothing)
{
    ASSERT_TRUE(game::InitFonts());
    game::PrintTextAtWorld(0, {0.0f, 0.0f, 100.0f}, 0xFFFFFFFFu, 1.0f, 0, u"A");
    EXPECT_TRUE(GetQueuedTexts().empty()) << "no camera";

    auto* pCamera = new CGrxFreeCamera;
    pCamera->SetPosition({0.0f, 0.0f, 0.0f});
    // With all angles zero the camera looks along positive z, so z 100 is in front of it and z
    // -100 is behind.
    pCamera->SetAngles({0.0f, 0.0f, 0.0f});
    pCamera->Push();
    // The stack keeps the camera alive after this release, and ClearCameraStack in TearDown lets
    // it go.
    pCamera->Release();
    game::PrintTextAtWorld(0, {0.0f, 0.0f, -100.0f}, 0xFFFFFFFFu, 1.0f, 0, u"A");
    // Half a unit ahead is in front of the camera but nearer than its near plane.
    game::PrintTextAtWorld(0, {0.0f, 0.0f, 0.5f}, 0xFFFFFFFFu, 1.0f, 0, u"A");
    EXPECT_TRUE(GetQueuedTexts().empty()) << "behind the camera and before its near plane";
    game::PrintTextAtWorld(0, {0.0f, 0.0f, 100.0f}, 0xFFFFFFFFu, 1.0f, 0, u"A");
    ASSERT_EQ(GetQueuedTexts().size(), 1u);
    ASSERT_EQ(GetQueuedTexts()[0].run.vQuads.size(), 1u);

    // An empty text queues nothing, although the point itself is in view.
    game::PrintTextInWorld(0, {0.0f, 0.0f, 100.0f}, 0xFFFFFFFFu, 1.0f, 0, u"");
    EXPECT_TRUE(GetQueuedTexts3D().empty());
    // Texts standing in the world have a queue of their own, apart from the screen texts that
    // PrintTextAtWorld fills.
    game::PrintTextInWorld(0, {0.0f, 0.0f, 100.0f}, 0xFFFFFFFFu, 1.0f, 0, u"B%d", 1);
    EXPECT_EQ(GetQueuedTexts3D().size(), 1u);
}
// Adds the layer world, a two-coloured picture of 16 by 8 and started fonts. The text and the
// sprite are plain pointers so that TearDown can delete them before it destroys the world whose
// layers list them.
class GrxSpritesTest : public GrxFontsTest
{
protected:
    void SetUp() override
    {
        GrxFontsTest::SetUp();
        // The right half of the picture is another colour, so that a texel read shows where it looked.
        TestImage image = TestImage::Filled(16, 8, 0xFF336699u);
        // Columns 8 to 15 take the second colour; the last pixel written, (15, 7), has index 7 *
        // 16 + 15 = 127.
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 8; x < 16; ++x)
                image.vPixels[y * 16 + x] = 0xFFCC0011u;
        const std::string png = EncodePng(image, true);
        std::ofstream(m_dir.Path() / "pic.png", std::ios::binary)
            .write(png.data(), static_cast<std::streamsize>(png.size()));
        platform::InvalidatePathCache();
        ASSERT_TRUE(CreateGrxWorld());
        ASSERT_TRUE(game::InitFonts());
    }
    void TearDown() override
    {
        delete m_pText;
        delete m_pSprite;
        DestroyGrxWorld();
        GrxFontsTest::TearDown();
    }
    // Hidden and released objects are taken out of their layer's list, so the length of the list
    // tells what is shown.
    static size_t TextsIn(int32_t layer) { return GetGrxWorld()->GetLayer(layer)->m_lTextMeshes.size(); }
    static size_t SpritesIn(int32_t layer) { return GetGrxWorld()->GetLayer(layer)->m_lSprites.size(); }

    // Both objects are made with the fixture, before SetUp has a device; their drawing parts come
    // with Create or LoadFromFile.
    game::CGrxText* m_pText = new game::CGrxText;
    game::CGrxSprite* m_pSprite = new game::CGrxSprite;
};

TEST_F(GrxSpritesTest, TextColourBytesAreBlueGreenRedInMemoryOrder)
{
    // Red comes from bits 16 to 23 (0x30), green from the next lower byte (0x20) and blue from the
    // lowest (0x10).
    ASSERT_TRUE(m_pText->Create(0, 10, 20, StrHandle("AB"), 0x00302010u, 1.0f, 3));
    EXPECT_TRUE(m_pText->IsVisible());
    EXPECT_EQ(TextsIn(3), 1u);
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    m_pText->GetColourController().GetColour(r, g, b, a);
    EXPECT_FLOAT_EQ(r, 0x30 / 255.0f);
    EXPECT_FLOAT_EQ(g, 0x20 / 255.0f);
    EXPECT_FLOAT_EQ(b, 0x10 / 255.0f);
    m_pText->Update();
    // The zero top byte of the given colour is not taken as alpha: the text comes out opaque.
    EXPECT_EQ(m_pText->GetPackedColour(), 0xFF302010u);
    // Two characters of 8 at scale 1 make 16.
    EXPECT_FLOAT_EQ(m_pText->GetTextWidth(), 16.0f);
}

TEST_F(GrxSpritesTest, TextKeepsAFontReferenceAndMovesBetweenLayers)
{
    const int32_t other = game::LoadFont(StrHandle("FONTS/OTHER.FNT"));
    ASSERT_TRUE(m_pText->Create(other, 0, 0, StrHandle(std::u16string_view(u"wide")), 0, 1.0f, 1));
    // This gives back the reference of LoadFont; the one that Create took for the text is still
    // there.
    EXPECT_NE(game::ReleaseFont(other), nullptr) << "the text holds the font";
    m_pText->SetLayer(2);
    EXPECT_EQ(TextsIn(1), 0u);
    EXPECT_EQ(TextsIn(2), 1u);
    // Moving must not enter the text in its layer a second time.
    m_pText->MoveTo(50, 60);
    EXPECT_EQ(TextsIn(2), 1u);
    m_pText->ReleaseResources();
    EXPECT_EQ(TextsIn(2), 0u);
    EXPECT_EQ(game::GetFontByIndex(other), nullptr) << "its reference went with it";
    // The list has two slots at this point, so index 7 lies past its end.
    EXPECT_FALSE(m_pText->Create(7, 0, 0, StrHandle("A"), 0, 1.0f, 1)) << "no font at that index";
}

TEST_F(GrxSpritesTest, ReconfigureRebuildsOnlyWhatChangedAndKeepsVisibility)
{
    const StrHandle hText("AB");
    ASSERT_TRUE(m_pText->Create(0, 10, 20, hText, 0x00FFFFFFu, 1.0f, 3));
    m_pText->Update();
    // The address of the mesh is the witness: as long as it stays the same, the mesh was not built
    // anew.
    const CGrxTextMesh* pMesh = GetGrxWorld()->GetLayer(3)->m_lTextMeshes.front();
    ASSERT_TRUE(m_pText->Reconfigure(0, 10, 20, hText, 0x00FFFFFFu, 1.0f, 3));
    EXPECT_EQ(GetGrxWorld()->GetLayer(3)->m_lTextMeshes.front(), pMesh) << "nothing changed, nothing rebuilt";
    ASSERT_TRUE(m_pText->Reconfigure(0, 10, 20, hText, 0x000000FFu, 1.0f, 3));
    EXPECT_EQ(GetGrxWorld()->GetLayer(3)->m_lTextMeshes.front(), pMesh) << "a colour is applied, not rebuilt";
    m_pText->Update();
    EXPECT_EQ(m_pText->GetPackedColour(), 0xFF0000FFu);

    m_pText->SetVisible(false);
    // Text and scale both change, which forces a rebuild while the text is hidden.
    ASSERT_TRUE(m_pText->Reconfigure(0, 10, 20, StrHandle("ABC"), 0x000000FFu, 2.0f, 3));
    EXPECT_FALSE(m_pText->IsVisible()) << "a rebuilt hidden text stays hidden";
    EXPECT_EQ(TextsIn(3), 0u);
    // Three characters of 8 at scale 2 make 48; MeasureText uses the same scale and gives 16 for
    // one.
    EXPECT_FLOAT_EQ(m_pText->GetTextWidth(), 48.0f);
    EXPECT_FLOAT_EQ(m_pText->MeasureText(StrHandle("A")), 16.0f);
}

TEST_F(GrxSpritesTest, SpriteShowsInItsLayerAndSetLayerOnAHiddenSpriteDoesNotShowIt)
{
    EXPECT_FALSE(m_pSprite->LoadFromFile(StrHandle("none.png"), 0, 0, 16, 8, 0));
    EXPECT_FALSE(m_pSprite->IsVisible());
    ASSERT_TRUE(m_pSprite->LoadFromFile(StrHandle("pic.png"), 100, 50, 16, 8, 4));
    EXPECT_EQ(SpritesIn(4), 1u);
    m_pSprite->SetVisible(false);
    // On a hidden sprite this only notes the layer; SetVisible below then enters the sprite in
    // layer 5 and not in layer 4.
    m_pSprite->SetLayer(5);
    EXPECT_FALSE(m_pSprite->IsVisible());
    EXPECT_EQ(SpritesIn(4) + SpritesIn(5), 0u);
    m_pSprite->SetVisible(true);
    EXPECT_EQ(SpritesIn(5), 1u);

    m_pSprite->SetSourceRect(4.0f, 2.0f, 12.0f, 8.0f);
    const SGrxSpriteVertex* pVertices = m_pSprite->GetQuad()->GetVertices();
    float uMin = 1.0f, uMax = 0.0f, vMax = 0.0f;
    // The smallest and largest values over the four corners are taken, so the test does not depend
    // on their order.
    for (int i = 0; i < 4; ++i)
    {
        uMin = std::min(uMin, pVertices[i].fU);
        uMax = std::max(uMax, pVertices[i].fU);
        vMax = std::max(vMax, pVertices[i].fV);
    }
    // Texels 4 to 12 of 16 give 0.25 to 0.75 across, and the lower edge at 8 of 8 gives 1.
    EXPECT_FLOAT_EQ(uMin, 0.25f) << "texels over the 16 x 8 picture";
    EXPECT_FLOAT_EQ(uMax, 0.75f);
    EXPECT_FLOAT_EQ(vMax, 1.0f);

    // The source rectangle shows texels 4 to 12: the sprite's left edge is texel 4, its right edge texel 11.
    EXPECT_EQ(m_pSprite->GetTexelAt(100, 50), 0xFF336699u);
    // The 8 texels shown are spread over 16 pixels, so pixel 15 falls at 4 + 15 / 2 = 11.5, in
    // texel 11 of the right half.
    EXPECT_EQ(m_pSprite->GetTexelAt(115, 57), 0xFFCC0011u);

    m_pSprite->SetColourARGB(0x80102030u);
    // Update carries the colour over to the quad and chooses its pass: an alpha of 0x80 is below
    // 255 and needs blending.
    m_pSprite->Update();
    EXPECT_EQ(m_pSprite->GetPackedColour(), 0x80102030u);
    EXPECT_TRUE(m_pSprite->IsBlended());
    EXPECT_TRUE(m_pSprite->GetQuad()->m_bSecondKind) << "drawn in the blending pass";
    m_pSprite->SetColourARGB(0xFF102030u);
    m_pSprite->Update();
    EXPECT_FALSE(m_pSprite->GetQuad()->m_bSecondKind) << "opaque again";
    m_pSprite->SetForceBlend(true);
    // The loop ends on the opaque colour, whose alpha alone would have switched blending off as it
    // did above.
    for (uint32_t colour : {0x80102030u, 0xFF102030u})
    {
        m_pSprite->SetColourARGB(colour);
        m_pSprite->Update();
    }
    EXPECT_TRUE(m_pSprite->GetQuad()->m_bSecondKind) << "force blend keeps an opaque sprite blended";
    m_pSprite->ReleaseResources();
    EXPECT_EQ(SpritesIn(5), 0u);
}

TEST_F(GrxSpritesTest, WorldSpriteIsABillboardAtItsPointInItsLayer)
{
    game::CGrxWorldSprite sprite;
    EXPECT_FALSE(sprite.LoadFromFile(StrHandle("none.png"), {1.0f, 2.0f, 3.0f}, 16, 8, 2));
    EXPECT_FALSE(sprite.IsVisible());
    EXPECT_EQ(sprite.GetQuad(), nullptr);

    // Set before the load on purpose, to show that LoadFromFile does not keep it.
    sprite.SetColourARGB(0x80102030u);
    ASSERT_TRUE(sprite.LoadFromFile(StrHandle("pic.png"), {1.0f, 2.0f, 3.0f}, 16, 8, 2));
    EXPECT_EQ(sprite.GetPackedColour(), 0xFFFFFFFFu) << "loading resets the colour to opaque white";
    CGrxRenderLayer* pLayer = GetGrxWorld()->GetLayer(2);
    ASSERT_EQ(pLayer->m_lBillboards.size(), 1u);
    // This pointer is read to the end of the test, so hiding, showing and changing the layer must
    // keep the same quad.
    CGrxBillboard* pQuad = pLayer->m_lBillboards.front();
    EXPECT_EQ(pQuad, sprite.GetQuad());
    EXPECT_EQ(pQuad->m_position.z, 3.0f);
    EXPECT_EQ(pQuad->m_size.x, 16.0f);
    EXPECT_EQ(pQuad->m_size.y, 8.0f);

    sprite.SetVisible(false);
    sprite.SetLayer(3);
    EXPECT_TRUE(pLayer->m_lBillboards.empty());
    EXPECT_TRUE(GetGrxWorld()->GetLayer(3)->m_lBillboards.empty()) << "a hidden sprite stays hidden";
    sprite.SetVisible(true);
    EXPECT_EQ(GetGrxWorld()->GetLayer(3)->m_lBillboards.size(), 1u);

    sprite.SetSourceRect(8.0f, 0.0f, 16.0f, 8.0f);
    // The rectangle starts at texel 8 of 16, so the left edge is 0.5 and the right edge 1.
    EXPECT_EQ(pQuad->m_aUV[0], 0.5f);
    EXPECT_EQ(pQuad->m_aUV[2], 1.0f);
    sprite.SetColourARGB(0x80102030u);
    sprite.Update();
    EXPECT_EQ(pQuad->m_uColour, 0x80102030u);
    EXPECT_TRUE(pQuad->m_bBlended);
    // Full alpha makes the sprite opaque again, so the quad leaves blending at the next Update.
    sprite.SetAlphaByte(255);
    sprite.Update();
    EXPECT_FALSE(pQuad->m_bBlended);
    sprite.SetForceBlend(true);
    sprite.SetAlphaByte(255);
    sprite.Update();
    EXPECT_TRUE(pQuad->m_bBlended) << "force blend keeps an opaque sprite blended";

    sprite.ReleaseResources();
    EXPECT_TRUE(GetGrxWorld()->GetLayer(3)->m_lBillboards.empty());
    EXPECT_FALSE(sprite.IsLoaded());
}

// Adds a copy of the sample video to the temporary folder and resets the global video system
// before and after each test, so that no video carries over.
class GrxMovieSpriteTest : public GrxSpritesTest
{
protected:
    void SetUp() override
    {
        GrxSpritesTest::SetUp();
        // Read as binary, because text mode could change bytes of the video on Windows.
        std::ifstream file(std::string(kSampleDataFolder) + "/video/INTRO.avi", std::ios::binary);
        m_dir.Write("video/INTRO.avi",
                    std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
        platform::InvalidatePathCache();
        ResetGrxVideoSystem();
    }
    void TearDown() override
    {
        // The sprite may still hold a video, so it is deleted before the video system is reset.
        delete m_pMovie;
        m_pMovie = nullptr;
        ResetGrxVideoSystem();
        GrxSpritesTest::TearDown();
    }
    game::CGrxMovieSprite* m_pMovie = new game::CGrxMovieSprite;
};

TEST_F(GrxMovieSpriteTest, AVideoThatDoesNotOpenLeavesTheSpriteEmptyAndHidden)
{
    EXPECT_FALSE(m_pMovie->LoadFromFile(StrHandle("video/missing.avi"), 0, 0, 160, 90, 1, kGrxVideoNoSound));
    EXPECT_FALSE(m_pMovie->IsVisible());
    EXPECT_FALSE(m_pMovie->IsLoaded());
    EXPECT_EQ(SpritesIn(1), 0u);
    // Playing and skipping without a video behind the sprite must simply do nothing.
    m_pMovie->PlayVideo(true);
    m_pMovie->SkipVideo();
    EXPECT_EQ(m_pMovie->GetType(), game::kGrxMovieSprite);
}

TEST_F(GrxMovieSpriteTest, AVideoShowsInAPowerOfTwoTextureAndKeepsTheSpritesColour)
{
    // Set before the load, as in the billboard test, but here the colour has to survive it.
    m_pMovie->SetColourARGB(0x80102030u);
    ASSERT_TRUE(m_pMovie->LoadFromFile(StrHandle("video/INTRO.avi"), 10, 20, 160, 90, 1, kGrxVideoNoSound));
    EXPECT_TRUE(m_pMovie->IsVisible());
    EXPECT_EQ(SpritesIn(1), 1u);
    m_pMovie->Update();
    EXPECT_EQ(m_pMovie->GetPackedColour(), 0x80102030u) << "a video sprite is not made white";
    EXPECT_EQ(m_pMovie->GetQuad()->GetVertices()[0].uColour, 0x80102030u);
    SGrxSurfaceDesc desc{};
    ASSERT_TRUE(GetTextureCache().GetTexture(m_pMovie->GetQuad()->GetTexture())->GetLevelDesc(0, &desc));
    // The next powers of two above 160 and 90 are 256 and 128.
    EXPECT_EQ(desc.uWidth, 256u);
    EXPECT_EQ(desc.uHeight, 128u);

    CGrxVideo* pVideo = m_pMovie->GetQuad()->GetVideo();
    ASSERT_NE(pVideo, nullptr);
    EXPECT_TRUE(pVideo->IsPlaying());
    // PlayVideo(false) stops the running video but keeps it, so the same object can be started
    // again below.
    m_pMovie->PlayVideo(false);
    EXPECT_FALSE(pVideo->IsPlaying());
    m_pMovie->PlayVideo(true);
    EXPECT_TRUE(pVideo->IsPlaying());

    // Loading again replaces the video; releasing takes the quad out of its layer.
    ASSERT_TRUE(m_pMovie->LoadFromFile(StrHandle("video/INTRO.avi"), 0, 0, 160, 90, 2, kGrxVideoNoSound));
    // The second load asks for layer 2, so the first quad must have left layer 1.
    EXPECT_EQ(SpritesIn(1), 0u);
    EXPECT_EQ(SpritesIn(2), 1u);
    m_pMovie->ReleaseResources();
    EXPECT_EQ(SpritesIn(2), 0u);
}

} // namespace
