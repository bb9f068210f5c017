// The bitmap control: its reader, the sprite it makes, forwarding, the stream form of its record.
#include "../../UIFixture.h"
#include "../../VectorStream.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_Bitmap.h"

#include <string>
#include <vector>

using Bitmap = CUIC_Bitmap;
using BitmapParams = CUIC_Bitmap::sUICBitmapInitParams;

// A block's transparency and alpha keys with the blend state and colour they must give the sprite.
struct SBlendCase
{
    const char* pszCase;
    const char* pszBlock;
    uint8_t uTransparency;
    bool bAlphaEnable;
    uint32_t uDestination; ///< blend destination factor
    // As ARGB. The transparency becomes the top byte, so 44 shows as 0x2C.
    uint32_t uColour;      ///< of the sprite
};

class BitmapBlendTest : public UIFixture, public ::testing::WithParamInterface<SBlendCase>
{
};

TEST_P(BitmapBlendTest, Sprite)
{
    const SBlendCase& c = GetParam();
    bool bStarted = false;
    Bitmap* pBitmap =
        Make<Bitmap>("UIC_BITMAP", std::string(R"(.FILE "pic.png" .SX 20 .SY 10 )") + c.pszBlock, &bStarted);
    ASSERT_TRUE(bStarted);
    EXPECT_EQ(pBitmap->GetParams().transparency, c.uTransparency);
    const SNullObjectState* pState = State(pBitmap->GetSprite());
    ASSERT_NE(pState, nullptr);
    EXPECT_EQ(pState->bAlphaEnable, c.bAlphaEnable);
    // The source factor is the same for the whole table; additive blending changes only the
    // destination factor.
    EXPECT_EQ(pState->uBlendSource, UI_BLEND_SRCALPHA);
    EXPECT_EQ(pState->uBlendDestination, c.uDestination);
    EXPECT_EQ(m_pScene->GetColourArgb(*pState), c.uColour);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, BitmapBlendTest,
    ::testing::Values(SBlendCase{"Opaque", "", 255, false, UI_BLEND_INVSRCALPHA, 0xFFFFFFFF},
                      SBlendCase{"Transparency300Is44", ".TRANSPARENCY 300", 44, true, UI_BLEND_INVSRCALPHA,
                                 0x2CFFFFFF},
                      SBlendCase{"HalfTransparentIgnoresAlpha", ".TRANSPARENCY 128 .ALPHA FALSE", 128, true,
                                 UI_BLEND_INVSRCALPHA, 0x80FFFFFF},
                      SBlendCase{"AdditiveWithoutAlphaHasNoEffect", ".ALPHA FALSE .ALPHA_ADITIVO TRUE", 255,
                                 false, UI_BLEND_INVSRCALPHA, 0xFFFFFFFF},
                      SBlendCase{"AdditiveWithAlpha", ".ALPHA TRUE .ALPHA_ADITIVO TRUE", 255, true,
                                 UI_BLEND_ONE, 0xFFFFFFFF},
                      SBlendCase{"AdditiveTransparent", ".TRANSPARENCY 64 .ALPHA_ADITIVO TRUE", 64, true,
                                 UI_BLEND_ONE, 0x40FFFFFF}),
    SCaseNameFromPsz());

using BitmapTest = UIFixture;

TEST_F(BitmapTest, OffsetAndCropping)
{
    Bitmap* pBitmap = Make<Bitmap>("UIC_BITMAP", R"(.FILE "pic.png" .X 5 .Y 6 .SX 40 .SY 30 .U 8 .V 4 .DX 10
                                                    .PRIORITY 260)");
    ASSERT_TRUE(pBitmap->IsInit());
    const SNullObjectState* pState = State(pBitmap->GetSprite());
    // The texture region starts at U and is as wide as the bitmap: 8 to 8 + 40 = 48.
    EXPECT_EQ(pState->uv.left, 8);
    EXPECT_EQ(pState->uv.right, 48);
    EXPECT_EQ(pState->uPriority, 4); // kept in 8 bits
    pBitmap->SetPosition(100, 50);
    // The .DX offset is added to each position set, so 100 becomes 110. There is no .DY here, so y
    // stays 50.
    EXPECT_EQ(pBitmap->GetX(), 110);
    EXPECT_EQ(pBitmap->GetY(), 50);
    // With true the region is cut to the new size from the same corner: right 8 + 50 = 58, bottom
    // 4 + 20 = 24.
    pBitmap->SetSize(50, 20, true);
    EXPECT_EQ(pState->uv.left, 8);
    EXPECT_EQ(pState->uv.top, 4);
    EXPECT_EQ(pState->uv.right, 58);
    EXPECT_EQ(pState->uv.bottom, 24);
    EXPECT_EQ(pBitmap->GetWidth(), 50);
    pBitmap->SetSize(60, 25, false); // stretched: the region stays
    EXPECT_EQ(pState->uv.right, 58);
    // The scroll moves the corner from (8, 4) to (10, 7) and measures the region afresh from the
    // current size of 60 by 25. The bottom is therefore 7 + 25 = 32, not the old 24 plus 3.
    pBitmap->ScrollTexture(2, 3);
    EXPECT_EQ(pState->uv.left, 10);
    EXPECT_EQ(pState->uv.bottom, 32);
    // The point asked for counts from the region's corner, so (10, 7) is added to it.
    EXPECT_EQ(pBitmap->GetTexelColour(1, 2), 0xFF000B09u); // texel (11, 9) of the texture
}

TEST_F(BitmapTest, InactiveBitmapHasAHiddenSpriteUntilActivated)
{
    Bitmap* pBitmap = Make<Bitmap>("UIC_BITMAP", R"(.FILE "pic.png" .ACTIVO FALSE)");
    // An inactive block still makes its sprite at the start; activating later only shows it.
    ASSERT_NE(pBitmap->GetSprite(), nullptr);
    // This points at the scene's own record, not at a copy, so the checks further down see what
    // the calls in between changed.
    const SNullObjectState* pState = State(pBitmap->GetSprite());
    EXPECT_FALSE(pState->bActive);
    pBitmap->SetActive(true);
    EXPECT_TRUE(pState->bActive);
    pBitmap->SetLayer(3);
    EXPECT_EQ(pState->iLayer, 3);
    EXPECT_EQ(pBitmap->GetLayer(), 3);
}

TEST_F(BitmapTest, FadesRunOnTheGameClock)
{
    Bitmap* pBitmap = Make<Bitmap>("UIC_BITMAP", R"(.FILE "pic.png")");
    const SNullObjectState* pState = State(pBitmap->GetSprite());
    m_iNow = 1000;
    pBitmap->FadeOut(2.0f);
    // 500 of the fade's 2000 ms have passed, so a quarter of the alpha is gone.
    m_iNow = 1500;
    EXPECT_NEAR(m_pScene->GetAlpha(*pState), 0.75f, 1e-4);
    // The fade ended at 3000. Later times hold its end value instead of running below 0.
    m_iNow = 4000;
    EXPECT_EQ(m_pScene->GetAlpha(*pState), 0.0f);
    // 51 of 255 is 0.2. The set value replaces what the finished fade left.
    pBitmap->SetAlpha(51);
    EXPECT_NEAR(m_pScene->GetAlpha(*pState), 0.2f, 1e-4);
    pBitmap->FadeIn(-1.0f); // nothing to wait for
    EXPECT_EQ(m_pScene->GetAlpha(*pState), 1.0f);
    // Starts at 4000 and lasts 1000 ms, so at 5000 the target is reached exactly, its alpha of
    // 0x80 included.
    pBitmap->FadeToColour(1.0f, 0x80FF0000);
    m_iNow = 5000;
    EXPECT_EQ(m_pScene->GetColourArgb(*pState), 0x80FF0000u);
}

TEST_F(BitmapTest, RestartingGivesTheFirstSpriteBackAndStopIsSafeTwice)
{
    Bitmap* pBitmap = Make<Bitmap>("UIC_BITMAP", R"(.FILE "pic.png")");
    // Kept only to look up the first sprite's record after the restart; the bitmap itself no
    // longer uses it.
    IGrxSprite2D* pFirst = pBitmap->GetSprite();
    BitmapParams params;
    params.hFileName = StrHandle("pic.png");
    params.iAncho = 12;
    // Init on a bitmap that already runs must release the old sprite before it keeps a new one.
    // The single live object counted below shows that none is left over.
    ASSERT_TRUE(pBitmap->Init(params));
    EXPECT_TRUE(State(pFirst)->bReleased);
    EXPECT_NE(pBitmap->GetSprite(), pFirst);
    EXPECT_EQ(m_pScene->GetLiveObjects().size(), 1u);
    pBitmap->Stop();
    // The second stop finds no sprite and must change nothing.
    pBitmap->Stop();
    EXPECT_TRUE(m_pScene->GetLiveObjects().empty());
    EXPECT_FALSE(pBitmap->IsInit());
    pBitmap->SetPosition(1, 2); // without a sprite: nothing
    EXPECT_EQ(pBitmap->GetX(), 0);
}

TEST_F(BitmapTest, PlainQuadNeedsNoTexture)
{
    // Made through the factory and not with Make, because Make starts a control from block text
    // and this test hands over a filled record instead.
    auto* pBitmap = dynamic_cast<Bitmap*>(CObjectFactory::Create("UIC_BITMAP", nullptr));
    BitmapParams params;
    params.bSinGrafico = true;
    params.iAncho = 30;
    params.iAlto = 40;
    // The top byte is 0, yet the quad is not invisible: the sprite's colour comes out with an
    // alpha of 0xFF.
    params.m_color = 0x00102030;
    ASSERT_TRUE(pBitmap->Init(params));
    const SNullObjectState* pState = State(pBitmap->GetSprite());
    EXPECT_FALSE(pState->hTexture);
    EXPECT_EQ(m_pScene->GetColourArgb(*pState), 0xFF102030u);
    // With no texture to look into, the texel is 0, not the quad's colour.
    EXPECT_EQ(pBitmap->GetTexelColour(0, 0), 0u);
}

struct SBadBitmapCase
{
    const char* pszCase;
    const char* pszBlock;
};

class BadBitmapTest : public UIFixture, public ::testing::WithParamInterface<SBadBitmapCase>
{
};

TEST_P(BadBitmapTest, IsLeftOutWithNothingKept)
{
    // Starts as true, so the check below passes only if the failed start really wrote false.
    bool bStarted = true;
    Bitmap* pBitmap = Make<Bitmap>("UIC_BITMAP", GetParam().pszBlock, &bStarted);
    EXPECT_FALSE(bStarted);
    EXPECT_FALSE(pBitmap->IsInit());
    EXPECT_EQ(pBitmap->GetSprite(), nullptr);
    EXPECT_TRUE(m_pScene->GetLiveObjects().empty());
}

// The last two blocks name a texture that exists, so it is the size alone that gets them refused.
INSTANTIATE_TEST_SUITE_P(Blocks, BadBitmapTest,
                         ::testing::Values(SBadBitmapCase{"NoFile", R"(.X 3)"},
                                           SBadBitmapCase{"MissingTexture", R"(.FILE "missing.png")"},
                                           SBadBitmapCase{"NegativeSize", R"(.FILE "pic.png" .SX -4)"},
                                           SBadBitmapCase{"AbsurdSize", R"(.FILE "pic.png" .SY 100000)"}),
                         SCaseNameFromPsz());

// Reads blocks without a control, so only the handle table is needed and the test sets it up
// itself.
TEST(BitmapReader, DefaultsAreFixedNotTheRecordsValues)
{
    StrHandleTableInit();
    {
        // The inner scope ends the record, and the handles in it, before the table is shut down.
        BitmapParams params;
        // Odd values put in beforehand: a key missing from the block must reset its field to the
        // fixed default and not let these stand.
        params.iXPos = 9;
        params.iDXPos = 9;
        params.bAlpha = true;
        params.m_color = 0x11223344;
        EXPECT_FALSE(ReadBitmapParams(ParseSbText(R"(.ACTIVO FALSE)"), params));
        EXPECT_FALSE(params.bIsActive); // the base keys read before "FILE" stay
        ASSERT_TRUE(ReadBitmapParams(ParseSbText(R"(.FILE "a.png")"), params));
        EXPECT_EQ(params.iXPos, 0);
        EXPECT_EQ(params.iDXPos, 0);
        EXPECT_FALSE(params.bAlpha);
        EXPECT_EQ(params.m_color, 0x11223344u); // not read from blocks
    }
    StrHandleTableShutdown();
}

// The stream form needs string handles only, so these tests do without the process tree and the
// scene.
class BitmapStreamTest : public ::testing::Test
{
protected:
    void SetUp() override { StrHandleTableInit(); }
    void TearDown() override { StrHandleTableShutdown(); }

    static BitmapParams Sample(bool bWide)
    {
        BitmapParams params;
        params.hFileName =
            bWide ? StrHandle(std::u16string_view(u"ui/\u00e1rbol.png")) : StrHandle("ui/pic.png");
        params.iXPos = -5;
        // Too large for 16 bits, and the value before it is negative, so a field stored too narrow
        // or without its sign would show in the round trip.
        params.iYPos = 70000;
        params.iAncho = 33;
        params.iAlto = 44;
        params.iUPos = 1;
        params.iVPos = 2;
        params.bAlpha = false;
        params.bAditivo = true;
        params.transparency = 200;
        params.priority = 7;
        params.m_color = 0x80102030;
        params.iDXPos = -1;
        params.iDYPos = 12;
        return params;
    }
    static std::vector<uint8_t> Bytes(const BitmapParams& params)
    {
        // Streams are given back with Release, not deleted, and the bytes are copied out before
        // that.
        auto* pStream = new CVectorStream();
        EXPECT_TRUE(params.Write(pStream));
        std::vector<uint8_t> bytes = pStream->Bytes();
        pStream->Release();
        return bytes;
    }
    static bool ReadFrom(const std::vector<uint8_t>& bytes, BitmapParams& params)
    {
        auto* pStream = new CVectorStream(bytes);
        const bool bRead = params.Read(pStream);
        pStream->Release();
        return bRead;
    }
};

TEST_F(BitmapStreamTest, RoundTripsByteForByteNarrowAndWide)
{
    for (const bool bWide : {false, true})
    {
        // The narrow name has 10 letters and the wide one 12 of two bytes each. That makes 1 + 2 +
        // 11 + 40 = 54 bytes for the narrow record and 1 + 2 + 26 + 40 = 69 for the wide one.
        const std::vector<uint8_t> bytes = Bytes(Sample(bWide));
        // Flag, length, name and terminator, then 6 x 4, 4 x 1, 4 and 2 x 4 bytes.
        const size_t uName = bWide ? (12 + 1) * 2 : 10 + 1;
        ASSERT_EQ(bytes.size(), 1 + 2 + uName + 24 + 4 + 4 + 8);
        EXPECT_EQ(bytes[0], bWide ? 1 : 0);
        BitmapParams back;
        // Set to the opposite of what an active record holds, so that a Read which touched it
        // would be noticed.
        back.bIsActive = false;
        ASSERT_TRUE(ReadFrom(bytes, back));
        // Writing the record again and comparing bytes covers all the stored fields at once,
        // without naming them.
        EXPECT_EQ(Bytes(back), bytes);
        EXPECT_EQ(StrHandleIsWide(back.hFileName.Id()), bWide);
        EXPECT_EQ(back.iYPos, 70000);
        EXPECT_EQ(back.m_color, 0x80102030u);
        EXPECT_FALSE(back.bIsActive); // base flags are not part of the form
    }
    BitmapParams params;
    EXPECT_FALSE(params.Write(nullptr));
    EXPECT_FALSE(params.Read(nullptr));
}

struct SBadStreamCase
{
    const char* pszCase;
    /// Changes the good bytes of a narrow record.
    void (*pfnSpoil)(std::vector<uint8_t>& bytes);
};

// Each case damages the bytes of one good narrow record. The read must then fail as a whole and
// never leave a half-filled record.
class BadBitmapStreamTest : public BitmapStreamTest, public ::testing::WithParamInterface<SBadStreamCase>
{
};

TEST_P(BadBitmapStreamTest, FailsAndLeavesTheRecordAsItWas)
{
    std::vector<uint8_t> bytes = Bytes(Sample(false));
    GetParam().pfnSpoil(bytes);
    BitmapParams record;
    // Values that differ from those of the sample, so that even one field taken over from the
    // damaged bytes changes the written form.
    record.hFileName = StrHandle("keep.png");
    record.iAncho = 77;
    const std::vector<uint8_t> before = Bytes(record);
    EXPECT_FALSE(ReadFrom(bytes, record));
    EXPECT_EQ(Bytes(record), before);
}

// The narrow record is 54 bytes long: flag at 0, length at 1 and 2, name from 3 to 12, terminator
// at 13, numbers from 14. Cut to 6 bytes it keeps 3 letters of the name; cut to 20 it keeps 6
// bytes of the numbers.
INSTANTIATE_TEST_SUITE_P(
    Streams, BadBitmapStreamTest,
    ::testing::Values(SBadStreamCase{"Empty", [](std::vector<uint8_t>& b) { b.clear(); }},
                      SBadStreamCase{"CutInTheName", [](std::vector<uint8_t>& b) { b.resize(6); }},
                      SBadStreamCase{"CutInTheNumbers", [](std::vector<uint8_t>& b) { b.resize(20); }},
                      SBadStreamCase{"LastByteMissing", [](std::vector<uint8_t>& b) { b.pop_back(); }},
                      SBadStreamCase{"NameLengthZero",
                                     [](std::vector<uint8_t>& b)
                                     {
                                         b[1] = 0;
                                         b[2] = 0;
                                     }},
                      SBadStreamCase{"NameLengthOver256",
                                     [](std::vector<uint8_t>& b)
                                     {
                                         // Both length bytes set to 1 make 257 whichever byte
                                         // comes first, one more than the limit in the case's
                                         // name.
                                         b[1] = 1;
                                         b[2] = 1;
                                     }},
                      SBadStreamCase{"NoTerminator", [](std::vector<uint8_t>& b) { b[1 + 2 + 10] = 'x'; }},
                      SBadStreamCase{"WideFlagNeitherZeroNorOne", [](std::vector<uint8_t>& b) { b[0] = 2; }}),
    SCaseNameFromPsz());
