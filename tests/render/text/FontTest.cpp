// Fonts: reading .FNT files (sound and broken), measuring and laying out texts, the queued 2-D texts and
// text meshes as the null device sees them.
#include "render/text/Font.h"
#include "RenderFixture.h"
#include "render/frame/DrawLists.h"
#include "render/frame/QuadBuffers.h"
#include "render/scene/GrxCamera.h"
#include "render/text/FntFile.h"
#include "support/ImageWriter.h"

#include <cstring>
#include <fstream>

#include "platform/Safeguards.h"

namespace
{
using platform::d3d9::ENullCall;
using platform::d3d9::NullControl;

// Checks fonts from file bytes to drawn quads. FontTestFile describes a small font, WriteFntFile
// turns it into bytes and FontTest loads those in SetUp, so the expected widths, positions and
// counts follow from its numbers. Queued texts are judged by the calls the null device records,
// and text meshes also by reading back their vertices. Text3DTest adds a current camera for texts
// placed in the world, while BrokenFontTest damages the written bytes and expects the reader to
// refuse them.
constexpr uint32_t kLineHeight = 16;

// The right and bottom edges are inclusive: 'B' with x0 = 8 covers columns 8 to 15, which the font
// turns into texture coordinates 8/64 to 16/64.
SFntGlyphEntry FontTestGlyph(uint16_t code, int32_t x0, int32_t advance)
{
    // 8 by 12 pixels, one pen pixel right of the pen, top 10 pixels above the line's bottom.
    return {code, x0, 0, x0 + 7, 11, 1, 10, advance};
}

// The image is 64 by 64 to agree with the page width and height that FontTestFile puts in the
// header.
std::vector<uint8_t> FontTestPng()
{
    const std::string png = EncodePng(TestImage::Filled(64, 64, 0xFFFFFFFFu), true);
    return {png.begin(), png.end()};
}

/// Three pages: 'A', 'B', 0xE9 on the first (0xE9 byte as narrow code), 'C' and a second 'A' on the second,
/// 'D' on the third.
SFntFile FontTestFile()
{
    SFntFile file;
    file.uLineHeight = kLineHeight;
    file.uPageWidth = 64;
    file.uPageHeight = 64;
    file.uValueA = 7;
    file.uValueB = 9;
    file.vPages.resize(3);
    file.vPages[0].vGlyphs = {FontTestGlyph('A', 0, 9), FontTestGlyph('B', 8, 10),
                              FontTestGlyph(0xE9, 16, 8)};
    // The second 'A' has the far larger advance 99, so a lookup that picked it instead of the
    // first would show up in the measured widths.
    file.vPages[1].vGlyphs = {FontTestGlyph('C', 0, 7), FontTestGlyph('A', 8, 99)};
    file.vPages[2].vGlyphs = {FontTestGlyph('D', 0, 6)};
    // 'D' alone departs from the common offsets 1 and 10. That makes it the source of the font's
    // largest offsets, 3 and 14, and puts its top 16 - 14 = 2 pixels below the line's top.
    file.vPages[2].vGlyphs[0].iXOffset = 3;
    file.vPages[2].vGlyphs[0].iYOffset = 14;
    for (SFntPage& page : file.vPages)
    {
        page.vImage = FontTestPng();
        page.bImagePresent = true;
    }
    return file;
}

/// Runs the overlay pass in a scene with the null backend recording its calls into NullControl().vCalls.
bool RecordQueuedTextsPass()
{
    NullControl().bRecord = true;
    // Cleared first, so that a test counting draws sees only those of this pass.
    NullControl().vCalls.clear();
    IGrxDevice* device = GetGrxDevice();
    const bool bScene = device != nullptr && device->BeginScene();
    if (bScene)
    {
        DrawQueuedTexts();
        device->EndScene();
    }
    // Switched off on the failing path too, or later tests would go on recording. The result is
    // false when there is no device or the scene does not begin.
    NullControl().bRecord = false;
    return bScene;
}

class FontTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // The device comes before the quad buffers and the font, whose page textures are created
        // while it loads.
        ASSERT_TRUE(MakeDevice(false, 1024, 768));
        ASSERT_TRUE(CreateScreenQuadBuffers());
        const std::vector<uint8_t> bytes = WriteFntFile(FontTestFile());
        m_pFont = CFont::LoadFromBytes("test.fnt", bytes.data(), bytes.size());
        ASSERT_NE(m_pFont, nullptr);
    }
    void TearDown() override
    {
        // Queued quads point at glyphs owned by the font, so the queue is emptied before the font
        // is released.
        ClearQueuedTexts();
        // GoogleTest runs TearDown even after a failed assertion in SetUp, so the font may still
        // be null here.
        if (m_pFont != nullptr)
            m_pFont->Release();
        ReleaseScreenQuadBuffers();
        // The scale is global and one test changes it; the next test must start from the default.
        ResetScreenScale();
        RenderTest::TearDown();
    }

    CFont* m_pFont = nullptr;
};

TEST_F(FontTest, ReadsGlyphsPagesAndTheFirstRecordOfACode)
{
    // 3 + 2 + 1 records: the second 'A' is counted although FindGlyph returns the first.
    EXPECT_EQ(m_pFont->GetGlyphCount(), 6u);
    EXPECT_EQ(m_pFont->GetPageCount(), 3u);
    for (uint32_t p = 0; p < 3; ++p)
        EXPECT_NE(m_pFont->GetPageTexture(p), 0u) << "page " << p;
    // An average of glyph widths, which are 8 throughout, and not of advances, which would give
    // 139 / 6 = 23.
    EXPECT_EQ(m_pFont->GetAverageGlyphWidth(), 8u);
    EXPECT_EQ(m_pFont->GetLargestXOffset(), 3);
    EXPECT_EQ(m_pFont->GetLargestYOffset(), 14);
    EXPECT_FLOAT_EQ(m_pFont->GetLineHeight(), 16.0f);

    const SGrxGlyph* b = m_pFont->FindGlyph('B');
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->uPage, 0u);
    EXPECT_FLOAT_EQ(b->fULeft, 8.0f / 64.0f);
    EXPECT_FLOAT_EQ(b->fURight, 16.0f / 64.0f);
    EXPECT_FLOAT_EQ(b->fVBottom, 12.0f / 64.0f);
    EXPECT_FLOAT_EQ(b->fWidth, 8.0f);
    EXPECT_FLOAT_EQ(b->fHeight, 12.0f);
    EXPECT_FLOAT_EQ(m_pFont->FindGlyph('A')->fAdvance, 9.0f) << "the first record of a code wins";
    EXPECT_EQ(m_pFont->FindGlyph('Z'), nullptr);
}

TEST_F(FontTest, MeasuresAdvancesSkippingControlsAndUnknownCharacters)
{
    // Advances 9 and 10 add up to 19, doubled by the scale.
    EXPECT_FLOAT_EQ(m_pFont->GetTextWidth("AB", 2.0f), 38.0f);
    // Only 'A' and 'B' count: the newline, the tab and the unknown 'Z' add nothing, and the
    // newline does not start a new measurement.
    EXPECT_FLOAT_EQ(m_pFont->GetTextWidth("A\nB\tZ", 1.0f), 19.0f) << "lines measured end to end";
    EXPECT_FLOAT_EQ(m_pFont->GetTextWidth("\xE9", 1.0f), 8.0f) << "a byte above 127 is its own code";
    const StrHandle hNarrow("AC");
    EXPECT_FLOAT_EQ(m_pFont->GetTextWidth(hNarrow, 1.0f), 16.0f);
    // The wide text finds the same glyphs by their 16-bit codes: 9 + 8 + 6 = 23.
    EXPECT_FLOAT_EQ(m_pFont->GetTextWidthW(u"A\u00E9D", 1.0f), 23.0f);
    EXPECT_FLOAT_EQ(m_pFont->GetTextHeight(StrHandle("A\nB\nC"), 1.5f), 24.0f)
        << "one line, whatever the text";
}

TEST_F(FontTest, LaysOutLinesAndSortsQuadsByTexture)
{
    CGrxTextRun run;
    // 'D' comes first in the text but lies on the last page, so the order of the quads shows the
    // sorting. The pen starts half a pixel left of and above the given point.
    m_pFont->LayoutText(run, 100, 50, "D\nAB", 2.0f);
    ASSERT_EQ(run.vQuads.size(), 3u);
    // Page 0 ('A', 'B') before page 2 ('D'), each in the order of the text.
    EXPECT_EQ(run.vQuads[0].pGlyph, m_pFont->FindGlyph('A'));
    EXPECT_EQ(run.vQuads[1].pGlyph, m_pFont->FindGlyph('B'));
    EXPECT_EQ(run.vQuads[2].pGlyph, m_pFont->FindGlyph('D'));
    EXPECT_LT(run.vQuads[0].uTexture, run.vQuads[2].uTexture);
    EXPECT_EQ(run.vQuads[2].uTexture, m_pFont->GetPageTexture(2));
    // 'D' on the first line: pen (99.5, 49.5), x offset 3, 16 - 14 below the line's top.
    EXPECT_FLOAT_EQ(run.vQuads[2].fX, 99.5f + 6.0f);
    EXPECT_FLOAT_EQ(run.vQuads[2].fY, 49.5f + 4.0f);
    // 'A' and 'B' on the second line, one line advance (32) lower.
    EXPECT_FLOAT_EQ(run.vQuads[0].fX, 99.5f + 2.0f);
    // 'A' has its top 10 above the line's bottom, so it lies (16 - 10) * 2 = 12 below the top of
    // the second line.
    EXPECT_FLOAT_EQ(run.vQuads[0].fY, 49.5f + 32.0f + 12.0f);
    // 'B' follows the advance of 'A', 9 * 2 = 18, and adds its own x offset of 1 * 2.
    EXPECT_FLOAT_EQ(run.vQuads[1].fX, 99.5f + 18.0f + 2.0f);
    // The size is that of the widest line and of both line heights, 2 * 32, each less the half
    // pixel by which the pen was moved.
    EXPECT_FLOAT_EQ(run.fWidth, 38.0f - 0.5f);
    EXPECT_FLOAT_EQ(run.fHeight, 64.0f - 0.5f);
    EXPECT_EQ(run.uValueA, 7u);
    EXPECT_EQ(run.uValueB, 9u);
    EXPECT_EQ(run.uAverageGlyphWidth, 8u);

    // The same run is used again: a layout replaces the earlier quads, leaving 2 and not 5.
    m_pFont->LayoutText(run, 0, 0, "A\nC", 1.0f);
    ASSERT_EQ(run.vQuads.size(), 2u);
    EXPECT_FLOAT_EQ(run.fWidth, 9.0f - 0.5f) << "the wider of the two lines";
    EXPECT_FLOAT_EQ(run.fHeight, 32.0f - 0.5f);

    m_pFont->LayoutTextW(run, 0, 0, u"Z\x01\u00E9", 1.0f);
    ASSERT_EQ(run.vQuads.size(), 1u) << "characters without glyphs and controls leave no quad";
    EXPECT_FLOAT_EQ(run.fWidth, 8.0f - 0.5f);
}

TEST_F(FontTest, QueuedTextsDrawOneCallPerTextureWithTheShadowFirst)
{
    m_pFont->DrawText(10, 10, "", 0xFFFFFFFFu, 1.0f, true);
    EXPECT_TRUE(GetQueuedTexts().empty()) << "an empty text queues nothing";
    m_pFont->DrawText(10, 10, "AB", 0xFF00FF00u, 1.0f, true);
    m_pFont->DrawText(10, 40, "BD", 0xFF0000FFu, 1.0f, false);
    ASSERT_EQ(GetQueuedTexts().size(), 2u);

    // Read before the pass so that the same states can be compared after it.
    const uint32_t uZEnable = Device().GetRenderState(D3DRS_ZENABLE);
    const uint32_t uColorOp = Device().GetTextureStageState(0, D3DTSS_COLOROP);
    ASSERT_TRUE(RecordQueuedTextsPass());

    // 'A', 'B' (shadowed: 8 vertices each) and 'B' share page 0; 'D' is page 2: two draws.
    std::vector<platform::d3d9::SNullCall> draws;
    for (const auto& call : NullControl().vCalls)
        if (call.kind == ENullCall::DrawIndexedPrimitive)
            draws.push_back(call);
    ASSERT_EQ(draws.size(), 2u);
    // Field c holds the number of triangles. A quad has 4 vertices and 2 triangles, so the count
    // is half the vertices: 20 / 2 = 10. The shadow doubles the quads of the first text only.
    EXPECT_EQ(draws[0].c, (8u + 8u + 4u) / 2u);
    EXPECT_EQ(draws[1].c, 4u / 2u);
    EXPECT_EQ(Device().GetRenderState(D3DRS_ZENABLE), uZEnable) << "states restored";
    EXPECT_EQ(Device().GetTextureStageState(0, D3DTSS_COLOROP), uColorOp);
    EXPECT_EQ(Device().GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);

    ClearQueuedTexts();
    EXPECT_TRUE(GetQueuedTexts().empty());
}

// Mirrors the vertices in the buffers byte for byte, 28 bytes without padding, because they are
// filled by memcpy. A change to the vertex format must be made here too.
struct SMeshVertex
{
    float fX, fY, fZ, fRhw;
    uint32_t uColour;
    float fU, fV;
};

// Copies the vertices out so that the buffer is unlocked again before a test looks at them. The
// mesh must have a vertex buffer, which one without visible glyphs has not.
std::vector<SMeshVertex> ReadMesh(const CGrxTextMesh& mesh)
{
    CGrxVertexBuffer* pBuffer = mesh.GetVertexBuffer();
    const uint32_t n = pBuffer->GetVertexCount();
    std::vector<SMeshVertex> out(n);
    const void* p = pBuffer->Lock(0, 0, n);
    std::memcpy(out.data(), p, n * sizeof(SMeshVertex));
    pBuffer->Unlock();
    return out;
}

TEST_F(FontTest, TextMeshKeepsOneRangePerPageAndRecoloursItsShadow)
{
    // Twice the device's width of 1024 and its own height, so x is scaled by 2 and y by 1.
    SetScreenScale(2048, 768);
    // The text names the pages in reverse order, so ranges in page order prove the sorting. Each
    // glyph takes 8 vertices, 4 for the shadow followed by 4 for the glyph itself.
    CGrxTextMesh* pMesh =
        m_pFont->CreateTextMesh(0, 0, "DCA", 0xFF112233u, 1.0f, true, 0x80FF0000u, kShadowOffsetQuarterLine);
    ASSERT_NE(pMesh, nullptr);
    ASSERT_EQ(pMesh->GetRanges().size(), 3u);
    for (uint32_t r = 0; r < 3; ++r)
    {
        EXPECT_EQ(pMesh->GetRanges()[r].uFirstVertex, 8u * r);
        EXPECT_EQ(pMesh->GetRanges()[r].uVertexCount, 8u);
        EXPECT_EQ(pMesh->GetRanges()[r].uTexture, m_pFont->GetPageTexture(r));
    }
    std::vector<SMeshVertex> v = ReadMesh(*pMesh);
    // 'A' (page 0, first range) after 'D' and 'C': pen -0.5 + 13, x offset 1. Its shadow is moved by 0.9 and
    // 1.1 times a quarter line (4).
    EXPECT_EQ(v[0].uColour, 0x80FF0000u);
    EXPECT_EQ(v[4].uColour, 0xFF112233u);
    EXPECT_FLOAT_EQ(v[4].fX, 13.5f * 2.0f) << "x doubled by the screen scale";
    // The left edge of the shadow moves by 0.9 * 4 = 3.6 and the right edge by 1.1 * 4 = 4.4, so
    // the shadow is slightly wider than its glyph.
    EXPECT_FLOAT_EQ(v[0].fX, (13.5f + 3.6f) * 2.0f);
    EXPECT_FLOAT_EQ(v[1].fX, (13.5f + 8.0f + 4.4f) * 2.0f);
    EXPECT_FLOAT_EQ(v[2].fY, v[6].fY + 4.4f);

    pMesh->SetColour(0x80445566u);
    v = ReadMesh(*pMesh);
    // The shadow keeps its own red and only its alpha follows the new colour: 128 * 128 / 255 =
    // 64, which is 0x40.
    EXPECT_EQ(v[3].uColour, 0x40FF0000u) << "alpha 0x80 x 0x80 / 255";
    EXPECT_EQ(v[7].uColour, 0x80445566u);
    // The third range starts at vertex 16, and its vertices 4 to 7 belong to the glyph, so 16 + 5
    // shows that later ranges are recoloured too.
    EXPECT_EQ(v[16 + 5].uColour, 0x80445566u);

    NullControl().bRecord = true;
    NullControl().vCalls.clear();
    ASSERT_TRUE(Device().BeginScene());
    pMesh->Draw();
    Device().EndScene();
    NullControl().bRecord = false;
    std::vector<uint32_t> firstIndices;
    for (const auto& call : NullControl().vCalls)
        if (call.kind == ENullCall::DrawIndexedPrimitive)
            firstIndices.push_back(call.b);
    // Field b is the first index. Two quads use 8 vertices but 12 indices, so the ranges start 12
    // apart.
    EXPECT_EQ(firstIndices, (std::vector<uint32_t>{0u, 12u, 24u})) << "each range from its own first vertex";
    pMesh->Release();

    // A text without any known glyph still gives a mesh, but one without a buffer, and setting its
    // colour must cope with that.
    CGrxTextMesh* pEmpty = m_pFont->CreateTextMesh(0, 0, "ZZ", 0xFFFFFFFFu, 1.0f, false, 0, 0);
    ASSERT_NE(pEmpty, nullptr);
    EXPECT_EQ(pEmpty->GetVertexBuffer(), nullptr);
    pEmpty->SetColour(0xFF000000u);
    pEmpty->Release();
}

TEST_F(FontTest, TextMeshesDrawInTheBlendedPassOfTheDrawLists)
{
    RegisterTextDrawing();
    auto* pLists = new CGrxDrawLists;
    pLists->MakeCurrent();
    CGrxTextMesh* pMesh = m_pFont->CreateTextMesh(0, 0, "ABD", 0xFFFFFFFFu, 1.0f, false, 0, 0);
    ASSERT_TRUE(SubmitTextMesh(pMesh));
    const uint32_t uColorOp = Device().GetTextureStageState(0, D3DTSS_COLOROP);
    // Counts from loading and setup are dropped, so the figure below belongs to the blended pass
    // alone.
    NullControl().ClearCounts();
    ASSERT_TRUE(Device().BeginScene());
    pLists->DrawBlended();
    Device().EndScene();
    EXPECT_EQ(Calls(ENullCall::DrawIndexedPrimitive), 2u) << "pages 0 and 2";
    EXPECT_EQ(Device().GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(Device().GetTextureStageState(0, D3DTSS_COLOROP), uColorOp);
    // The hooks and the current lists are global. Both are reset before the lists are deleted, so
    // nothing global still points at them.
    FrameHooks() = SGrxFrameHooks{};
    ClearCurrentDrawLists();
    delete pLists;
    // Released after the lists it was submitted to are gone.
    pMesh->Release();
}

TEST_F(FontTest, LoadsThroughTheFileSystemAndFailsForAMissingFile)
{
    const std::vector<uint8_t> bytes = WriteFntFile(FontTestFile());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the font is loaded from it.
    std::ofstream(m_dir.Path() / "small.fnt", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    CFont* pFont = CFont::Load("small.fnt");
    ASSERT_NE(pFont, nullptr);
    EXPECT_EQ(pFont->GetName(), "small.fnt");
    pFont->Release();
    EXPECT_EQ(CFont::Load("missing.fnt"), nullptr);
}

TEST_F(FontTest, APageThatCannotBeReadLeavesItAndTheLaterPagesWithoutTexture)
{
    SFntFile file = FontTestFile();
    // The page's glyphs stay valid and only its image is unreadable. The font therefore still
    // loads, but page 2 gets no texture either, although its own image is good.
    file.vPages[1].vImage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    std::vector<uint8_t> bytes = WriteFntFile(file);
    CFont* pFont = CFont::LoadFromBytes("bad-page.fnt", bytes.data(), bytes.size());
    ASSERT_NE(pFont, nullptr);
    EXPECT_NE(pFont->GetPageTexture(0), 0u);
    EXPECT_EQ(pFont->GetPageTexture(1), 0u);
    EXPECT_EQ(pFont->GetPageTexture(2), 0u);
    pFont->Release();

    // Cut inside the last page's image: the first two keep theirs.
    bytes = WriteFntFile(FontTestFile());
    bytes.resize(bytes.size() - 10);
    pFont = CFont::LoadFromBytes("cut.fnt", bytes.data(), bytes.size());
    ASSERT_NE(pFont, nullptr);
    EXPECT_NE(pFont->GetPageTexture(1), 0u);
    EXPECT_EQ(pFont->GetPageTexture(2), 0u);
    pFont->Release();
}

/// A free camera at the origin looking along +z (near 1, far 1000) on the 1024x768 device, made current.
class Text3DTest : public FontTest
{
protected:
    void SetUp() override
    {
        // The base comes first because applying the camera needs the device made there.
        FontTest::SetUp();
        // Made before the device, so it is given the screen's viewport here.
        m_camera.SetViewport({0, 0, 1024, 768, 0.0f, 1.0f});
        m_camera.Apply();
        ASSERT_EQ(GetCurrentCamera(), &m_camera);
    }
    void TearDown() override
    {
        // The camera is a member of the fixture and the stack points at it, so the stack is
        // emptied before the fixture is destroyed.
        ClearCameraStack();
        FontTest::TearDown();
    }

    CGrxFreeCamera m_camera;
};

TEST_F(Text3DTest, QueuesTextsCentredOnTheirAnchorsProjectionInFrontOfTheCamera)
{
    m_pFont->DrawText3D({0.0f, 0.0f, 5.0f}, "", 0xFFFFFFFFu, 1.0f, false);
    EXPECT_TRUE(GetQueuedTexts3D().empty()) << "an empty text queues nothing";
    m_pFont->DrawText3D({0.0f, 0.0f, 10.0f}, "AB", 0xFF00FF00u, 1.0f, true);   // centre of the view
    m_pFont->DrawText3D({0.0f, 0.0f, -10.0f}, "A", 0xFFFFFFFFu, 1.0f, false);  // behind the camera
    m_pFont->DrawText3D({0.0f, 0.0f, 0.5f}, "A", 0xFFFFFFFFu, 1.0f, false);    // nearer than the near plane
    m_pFont->DrawText3D({100.0f, 0.0f, 10.0f}, "C", 0xFFFFFFFFu, 1.0f, false); // far right of the view
    // Queuing does not look at the camera, so even the texts behind it are kept; they are dropped
    // when the queue is projected.
    ASSERT_EQ(GetQueuedTexts3D().size(), 4u);
    EXPECT_TRUE(GetQueuedTexts().empty()) << "3-D texts have a queue of their own";
    EXPECT_FLOAT_EQ(GetQueuedTexts3D()[0].vPosition.z, 10.0f);
    // The pen starts at -0.5 and 'A' has an x offset of 1, giving 0.5.
    EXPECT_FLOAT_EQ(GetQueuedTexts3D()[0].run.vQuads[0].fX, 0.5f) << "laid out at (0, 0)";

    const std::vector<CGrxTextBatch> projected = ProjectQueuedTexts3D();
    ASSERT_EQ(projected.size(), 2u) << "the two anchors behind the near plane are left out";
    // "AB" is 18.5 wide and 15.5 high; its anchor projects to (512, 384).
    const CGrxTextBatch& centre = projected[0];
    ASSERT_EQ(centre.run.vQuads.size(), 2u);
    // Half the text's width is taken off to centre it: 0.5 + 512 - 9.25 = 503.25. Vertically 5.5
    // is the top of 'A', 16 - 10, less the half pixel.
    EXPECT_FLOAT_EQ(centre.run.vQuads[0].fX, 0.5f + 512.0f - 9.25f);
    EXPECT_FLOAT_EQ(centre.run.vQuads[0].fY, 5.5f + 384.0f - 7.75f);
    EXPECT_FLOAT_EQ(centre.run.vQuads[1].fDepth, 10.0f) << "every quad takes the view depth";
    EXPECT_EQ(centre.uColour, 0xFF00FF00u);
    EXPECT_TRUE(centre.bShadow);
    // An anchor outside the view projects outside the viewport, so nothing of it reaches the screen.
    EXPECT_GT(projected[1].run.vQuads[0].fX, 1024.0f);

    ClearCameraStack();
    EXPECT_TRUE(ProjectQueuedTexts3D().empty()) << "no current camera, nothing to project";
    ClearQueuedTexts();
    EXPECT_TRUE(GetQueuedTexts3D().empty()) << "the queue empties every frame";
}

TEST_F(Text3DTest, DrawsWithDepthTestAfterTheTwoDimensionalTexts)
{
    m_pFont->DrawText(10, 10, "A", 0xFFFFFFFFu, 1.0f, false);
    m_pFont->DrawText3D({0.0f, 0.0f, 10.0f}, "D", 0xFFFFFFFFu, 1.0f, false);
    m_pFont->DrawText3D({0.0f, 0.0f, 2000.0f}, "D", 0xFFFFFFFFu, 1.0f, false); // beyond the far plane
    // Set before the pass so that there is an enabled depth test to keep and to restore.
    Device().SetRenderState(D3DRS_ZENABLE, 1u);

    ASSERT_TRUE(RecordQueuedTextsPass());

    std::vector<platform::d3d9::SNullCall> draws;
    bool bZOffWhenDrawing3D = false;
    // Follows the depth state through the recorded calls. It starts as false because the test was
    // enabled before recording began.
    bool bZOff = false;
    for (const auto& call : NullControl().vCalls)
    {
        if (call.kind == ENullCall::SetRenderState && call.a == D3DRS_ZENABLE)
            bZOff = call.b == 0u;
        if (call.kind == ENullCall::DrawIndexedPrimitive)
        {
            // The first draw is the 2-D text, so only draws after it tell about the 3-D texts.
            if (!draws.empty())
                bZOffWhenDrawing3D = bZOff;
            draws.push_back(call);
        }
    }
    ASSERT_EQ(draws.size(), 2u) << "the 2-D text, then both 3-D texts sharing page 2";
    // The text beyond the far plane is still submitted; its depth value leaves the clipping to the
    // device.
    EXPECT_EQ(draws[1].c, 4u) << "two quads";
    EXPECT_FALSE(bZOffWhenDrawing3D) << "3-D texts keep the depth test";
    EXPECT_EQ(Device().GetRenderState(D3DRS_ZENABLE), 1u) << "states restored";

    // The 3-D quads' vertices: z from the view depth between near 1 and far 1000, reciprocal w 1 / depth.
    const uint32_t uFirst = draws[1].b / 6u * 4u;
    CGrxVertexBuffer* pBuffer = GetScreenQuadVertices();
    std::vector<SMeshVertex> v(8);
    const void* p = pBuffer->Lock(0, 0, 0);
    ASSERT_NE(p, nullptr);
    std::memcpy(v.data(), static_cast<const SMeshVertex*>(p) + uFirst, 8 * sizeof(SMeshVertex));
    pBuffer->Unlock();
    // Far / (far - near). With it z is 0 at depth 1 and 1 at depth 1000; depth 10 gives about
    // 0.901 and depth 2000 about 1.0005.
    const float fDepthScale = 1000.0f / 999.0f;
    EXPECT_FLOAT_EQ(v[0].fZ, (10.0f * fDepthScale - fDepthScale) / 10.0f);
    EXPECT_FLOAT_EQ(v[0].fRhw, 0.1f);
    EXPECT_GT(v[4].fZ, 1.0f) << "beyond the far plane: outside the depth range, clipped";
    EXPECT_FLOAT_EQ(v[4].fRhw, 1.0f / 2000.0f);
}

// One way to damage a good file. The breaker is a plain function pointer, so the lambdas in the
// table cannot capture anything.
struct SBrokenFont
{
    const char* pszName;
    void (*pfnBreak)(std::vector<uint8_t>& bytes);
    const char* pszWhy;
};

// Overwrites four bytes, lowest first: 7 at offset 24 becomes 07 00 00 00. The bytes from at to at
// + 3 must already exist.
void PutU32At(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Derives from TestWithParam alone, so these cases run without the device that FontTest makes.
class BrokenFontTest : public ::testing::TestWithParam<SBrokenFont>
{
};

// Offsets: total glyphs at 24, page width 28, page count 40, first range's count at 57.
const SBrokenFont kBrokenFonts[] = {
    {"HeaderCutShort", [](std::vector<uint8_t>& b) { b.resize(52); }, "header cut short"},
    {"PageWidthZero", [](std::vector<uint8_t>& b) { PutU32At(b, 28, 0); }, "page size of 0"},
    {"HeaderTotalBelowRanges", [](std::vector<uint8_t>& b) { PutU32At(b, 24, 5); },
     "glyph range 2 exceeds the header's glyph count"},
    {"HeaderTotalAboveRanges", [](std::vector<uint8_t>& b) { PutU32At(b, 24, 7); },
     "glyph ranges hold 6 glyphs, the header says 7"},
    {"HugeGlyphTotal", [](std::vector<uint8_t>& b) { PutU32At(b, 24, 0xFFFFFFFFu); },
     "more glyphs than the file holds"},
    {"HugePageCount", [](std::vector<uint8_t>& b) { PutU32At(b, 40, 0x7FFFFFFFu); },
     "more pages than the file holds"},
    {"GlyphTableCutShort", [](std::vector<uint8_t>& b) { b.resize(53 + 3 * 8 + 6 * 30 - 1); },
     "glyph range 2 cut short"},
};

TEST_P(BrokenFontTest, IsRefusedWithItsReason)
{
    // Each case starts from the whole file: a 53-byte header, three ranges of 8 bytes and six
    // glyphs of 30, 257 bytes before the images. Cut to 256, the last glyph, in range 2, is
    // incomplete. The ranges hold 3, 2 and 1 glyphs, so a total of 5 is used up before range 2,
    // while 7 leaves one over.
    std::vector<uint8_t> bytes = WriteFntFile(FontTestFile());
    GetParam().pfnBreak(bytes);
    SFntFile file;
    std::string why;
    EXPECT_FALSE(ReadFntFile(bytes.data(), bytes.size(), file, &why));
    EXPECT_EQ(why, GetParam().pszWhy);
    // The font loader must refuse the same bytes, not only the reader beneath it.
    EXPECT_EQ(CFont::LoadFromBytes("broken.fnt", bytes.data(), bytes.size()), nullptr);
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Fonts, BrokenFontTest, ::testing::ValuesIn(kBrokenFonts),
                         [](const auto& param) { return std::string(param.param.pszName); });
} // namespace
