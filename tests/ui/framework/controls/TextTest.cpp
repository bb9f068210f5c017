// The text control: its reader, the inline codes, the segments it draws and their layout.
#include "../../UIFixture.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_Text.h"

#include <string>
#include <vector>

using Text = CUIC_Text;
using TextParams = CUIC_Text::sUICTextInitParams;

namespace
{
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;

// Widens byte by byte, so one char becomes one UTF-16 unit. That holds for ASCII, which all the
// cases use; a multi-byte UTF-8 character would come out as several units.
std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}
} // namespace

struct SExpectedSegment
{
    // The text of the segment with its codes removed; it may be empty, as between two codes in a
    // row.
    std::string text;
    // The gap before the segment, counted in spaces and not in pixels.
    int32_t iSpaces;
    uint32_t uColour;
    // True while no colour code is in force. Kept apart from the colour because a code could name
    // the default colour and still mark the segment.
    bool bDefault;
};

struct SMarkupCase
{
    const char* pszCase;
    const char* pszText;
    std::vector<SExpectedSegment> segments;
};

class MarkupTest : public ::testing::TestWithParam<SMarkupCase>
{
};

TEST_P(MarkupTest, Segments)
{
    // White is the default colour here: the one segments start with and the one a bare \C goes
    // back to.
    const auto segments = Text::SplitMarkup(Wide(GetParam().pszText), kWhite);
    const auto& expected = GetParam().segments;
    // An ASSERT, because the loop indexes both lists by the expected size.
    ASSERT_EQ(segments.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(segments[i].text, Wide(expected[i].text)) << i;
        EXPECT_EQ(segments[i].iSpaces, expected[i].iSpaces) << i;
        EXPECT_EQ(segments[i].color, expected[i].uColour) << i;
        EXPECT_EQ(segments[i].bDefaultColor, expected[i].bDefault) << i;
    }
}

// A code closes the segment before it if there is one. In "ab\Cff0000\S2cd" the \C closes "ab" and
// the \S closes a red segment that is still empty, so three come out, whereas codes at the very
// start leave no empty segment. A colour cut short by a non-digit counts as zero with full alpha:
// "\Cfzq" takes the f, stops at z and shows "zq" in 0xFF000000. A text that ends inside a code
// adds no segment.
INSTANTIATE_TEST_SUITE_P(
    Texts, MarkupTest,
    ::testing::Values(
        SMarkupCase{"ColourRun",
                    "Hello \\Cff0000world\\C!",
                    {{"Hello ", 0, kWhite, true}, {"world", 0, kRed, false}, {"!", 0, kWhite, true}}},
        SMarkupCase{"Spaces", "ab\\S3cd", {{"ab", 0, kWhite, true}, {"cd", 3, kWhite, true}}},
        SMarkupCase{"NothingBeforeTheCodes", "\\Cff0000\\S2x", {{"x", 2, kRed, false}}},
        SMarkupCase{"EmptyColouredSegment",
                    "ab\\Cff0000\\S2cd",
                    {{"ab", 0, kWhite, true}, {"", 0, kRed, false}, {"cd", 2, kRed, false}}},
        SMarkupCase{"LowerCaseColour", "\\c00ff00go", {{"go", 0, 0xFF00FF00, false}}},
        SMarkupCase{"LowerCaseSpaces", "a\\s2b", {{"a", 0, kWhite, true}, {"b", 2, kWhite, true}}},
        SMarkupCase{"OtherBackslashIsShown", "a\\xb", {{"a\\xb", 0, kWhite, true}}},
        SMarkupCase{"TrailingBackslashDropped", "ab\\", {{"ab", 0, kWhite, true}}},
        SMarkupCase{"NonDigitEndsTheColourAsZero", "\\Cfzq", {{"zq", 0, 0xFF000000, false}}},
        SMarkupCase{"TextEndsInTheColour", "a\\C1", {{"a", 0, kWhite, true}}},
        SMarkupCase{"SpacesWithoutDigits", "a\\Sb", {{"a", 0, kWhite, true}, {"b", 0, kWhite, true}}},
        SMarkupCase{"SpacesAreClamped",
                    "a\\S99999999999999b",
                    {{"a", 0, kWhite, true}, {"b", kMaxTextSpaces, kWhite, true}}},
        SMarkupCase{"Empty", "", {}}),
    SCaseNameFromPsz());

struct STextReaderCase
{
    const char* pszCase;
    const char* pszBlock;
    int32_t iAlign;
    uint32_t uColour;
    bool bShadow;
    const char* pszText;
};

class TextReaderTest : public ::testing::TestWithParam<STextReaderCase>
{
protected:
    // The parameters hold string handles, so the table has to exist before the test body makes
    // them. The body's locals are gone again by the time TearDown closes it.
    void SetUp() override { StrHandleTableInit(); }
    void TearDown() override { StrHandleTableShutdown(); }
};

TEST_P(TextReaderTest, Record)
{
    const STextReaderCase& c = GetParam();
    TextParams params;
    ASSERT_TRUE(ReadTextParams(ParseSbText(c.pszBlock), params));
    EXPECT_EQ(params.align, c.iAlign);
    EXPECT_EQ(params.color, c.uColour);
    EXPECT_EQ(params.bShadow, c.bShadow);
    EXPECT_STREQ(params.hText.Text(), c.pszText);
    // No block names a font, so this is the reader's default in all the cases.
    EXPECT_STREQ(params.hFont.Text(), "Fonts/Default.fnt");
}

// Without a .SHADOW key the colour decides: grey 200 (0xC8) gets a shadow, grey 60 (0x3C) does
// not. Channels left out of .COLOR count as 255, so .R 60 alone gives 0xFF3CFFFF. Alignment words
// are matched by case, and an unknown one falls back to 0, left.
INSTANTIATE_TEST_SUITE_P(
    Blocks, TextReaderTest,
    ::testing::Values(
        STextReaderCase{"NoColourNoShadowIsWhiteWithShadow", R"(.TEXT "K")", 0, kWhite, true, "K"},
        STextReaderCase{"LightGreyGetsAShadow", R"(.COLOR [ .R 200 .G 200 .B 200 ])", 0, 0xFFC8C8C8, true,
                        ""},
        STextReaderCase{"DarkGreyGetsNone", R"(.COLOR [ .R 60 .G 60 .B 60 ])", 0, 0xFF3C3C3C, false, ""},
        STextReaderCase{"ShadowKeyWins", R"(.COLOR [ .R 60 ] .SHADOW TRUE)", 0, 0xFF3CFFFF, true, ""},
        STextReaderCase{"LowerCaseCenterIsLeft", R"(.ALIGN "center")", 0, kWhite, true, ""},
        STextReaderCase{"Center", R"(.ALIGN "CENTER")", 1, kWhite, true, ""},
        STextReaderCase{"Right", R"(.ALIGN "RIGHT")", 2, kWhite, true, ""}),
    SCaseNameFromPsz());

// Parameters built in code start with one space, unlike a block without .TEXT, which reads as an
// empty text. The inner braces end the handles' life before the table is shut down.
TEST(TextRecord, BuiltInCodeShowsASpace)
{
    StrHandleTableInit();
    {
        const TextParams params;
        EXPECT_STREQ(params.hText.Text(), " ");
        EXPECT_EQ(params.shadowColor, 0x80000000u);
    }
    StrHandleTableShutdown();
}

class TextTest : public UIFixture
{
protected:
    Text* Start(const std::string& block)
    {
        bool bStarted = false;
        Text* pText = Make<Text>("UIC_TEXT", block, &bStarted);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. The block is printed to tell which start failed.
        EXPECT_TRUE(bStarted) << block;
        return pText;
    }
    static std::vector<int32_t> Xs(const Text* pText)
    {
        std::vector<int32_t> xs;
        for (const auto& segment : pText->GetSegments())
            xs.push_back(segment.x);
        return xs;
    }
};

TEST_F(TextTest, SpacesOpenGapsOfSpaceWidths)
{
    Text* pText = Start(R"(.TEXT "ab\S3cd" .X 10 .Y 20)");
    EXPECT_EQ(Xs(pText), std::vector<int32_t>({10, 50})); // 16 pixels of "ab", then 3 x 8
    // The codes come back as real spaces. The seven characters at 8 pixels also give the width of
    // 56: 16 for "ab", 24 for the gap and 16 for "cd".
    EXPECT_STREQ(pText->GetTextInfo().hText.Text(), "ab   cd");
    EXPECT_EQ(pText->GetWidth(), 56);
    EXPECT_EQ(pText->GetHeight(), 16);
    // The move shifts all segments alike, so the distance of 40 pixels between them stays.
    pText->SetPosition(100, 5);
    EXPECT_EQ(Xs(pText), std::vector<int32_t>({100, 140}));
    EXPECT_EQ(State(pText->GetSegments()[1].pGrxText)->iY, 5);
}

TEST_F(TextTest, CentredTextIgnoresPositionsAndKeepsItsCentre)
{
    Text* pText = Start(R"(.TEXT "Hello" .X 300 .Y 100 .DX 5 .ALIGN "CENTER")");
    const SNullObjectState* pState = State(pText->GetSegments()[0].pGrxText);
    // 40 by 16 pixels around (300, 100), moved by the offset.
    EXPECT_EQ(pState->iX, 285);
    // Half the height of 16 above the centre: 100 - 8.
    EXPECT_EQ(pState->iY, 92);
    // A centred text takes its place from its centre, so this call must leave it where it is.
    pText->SetPosition(500, 20);
    EXPECT_EQ(pState->iX, 285);
    EXPECT_EQ(pState->iY, 92);
    // "Hi" is 16 pixels wide, so it starts at 300 - 8 + 5 = 297. The state is looked up again
    // because a new text may bring new segment objects.
    pText->SetText(StrHandle("Hi"));
    EXPECT_EQ(State(pText->GetSegments()[0].pGrxText)->iX, 297);
}

TEST_F(TextTest, RightAlignedTextKeepsItsTopRightCorner)
{
    Text* pText = Start(R"(.TEXT "abc" .X 400 .Y 50 .ALIGN "RIGHT")");
    // The given X is the right edge: 400 - 3 x 8 = 376, and with six characters 400 - 48 = 352.
    EXPECT_EQ(Xs(pText), std::vector<int32_t>({376}));
    pText->SetText(StrHandle("abcdef"));
    EXPECT_EQ(Xs(pText), std::vector<int32_t>({352}));
    EXPECT_EQ(State(pText->GetSegments()[0].pGrxText)->iY, 50);
    EXPECT_STREQ(pText->GetTextInfo().hText.Text(), "abcdef");
}

TEST_F(TextTest, SettingTheTextShownChangesNothing)
{
    Text* pText = Start(R"(.TEXT "abc")");
    // Drops the calls made by the start, so that whatever is logged afterwards comes from SetText.
    m_pScene->ClearLog();
    pText->SetText(StrHandle("abc"));
    EXPECT_TRUE(m_pScene->GetLog().empty());
    EXPECT_EQ(m_pScene->GetLiveObjects().size(), 1u);
    // The colour code splits this text in two, and each segment has its own object in the scene.
    pText->SetText(StrHandle("x\\Cff0000y"));
    EXPECT_EQ(m_pScene->GetLiveObjects().size(), 2u);
}

TEST_F(TextTest, ColourChangeCanSpareMarkedSegments)
{
    Text* pText = Start(R"(.TEXT "Hello \Cff0000world")");
    // With true, segments coloured by a code keep their colour; with false, as below, they are
    // overwritten too.
    pText->SetColour(0xFF00FF00, true);
    const auto& segments = pText->GetSegments();
    EXPECT_EQ(m_pScene->GetColourArgb(*State(segments[0].pGrxText)), 0xFF00FF00u);
    EXPECT_EQ(m_pScene->GetColourArgb(*State(segments[1].pGrxText)), kRed);
    pText->SetColour(0xFF0000FF, false);
    EXPECT_EQ(m_pScene->GetColourArgb(*State(segments[1].pGrxText)), 0xFF0000FFu);
}

TEST_F(TextTest, InactiveTextAndLayersReachEverySegment)
{
    Text* pText = Start(R"(.TEXT "a\S1b" .ACTIVO FALSE)");
    for (const auto& segment : pText->GetSegments())
        EXPECT_FALSE(State(segment.pGrxText)->bActive);
    pText->SetActive(true);
    pText->SetLayer(4);
    pText->SetAlpha(0);
    for (const auto& segment : pText->GetSegments())
    {
        EXPECT_TRUE(State(segment.pGrxText)->bActive);
        EXPECT_EQ(State(segment.pGrxText)->iLayer, 4);
        EXPECT_EQ(m_pScene->GetAlpha(*State(segment.pGrxText)), 0.0f);
    }
}

TEST_F(TextTest, StopGivesEverythingBackAndIsSafeTwice)
{
    Text* pText = Start(R"(.TEXT "a\S1b")");
    const int32_t iFont = pText->GetTextInfo().iFont;
    EXPECT_EQ(m_pScene->GetFontRefs(iFont), 1u);
    // A second start gives back what the first built.
    TextParams params;
    params.hText = StrHandle("zz");
    ASSERT_TRUE(pText->Init(params));
    EXPECT_EQ(m_pScene->GetLiveObjects().size(), 1u);
    EXPECT_EQ(m_pScene->GetFontRefs(iFont), 1u);
    pText->Stop();
    // The second stop must not release the font again; the count ends at exactly 0.
    pText->Stop();
    EXPECT_TRUE(m_pScene->GetLiveObjects().empty());
    EXPECT_EQ(m_pScene->GetFontRefs(iFont), 0u);
}

TEST_F(TextTest, AFontThatCannotBeUsedLeavesTheControlOut)
{
    // Starts as true, so that the false below has to come from Make. The control is still returned
    // after a failed start and can be asked for its state.
    bool bStarted = true;
    Text* pText = Make<Text>("UIC_TEXT", R"(.TEXT "a" .FONT "")", &bStarted);
    EXPECT_FALSE(bStarted);
    EXPECT_FALSE(pText->IsInit());
    EXPECT_TRUE(m_pScene->GetLiveObjects().empty());
}

TEST_F(TextTest, AreasAndOffsetsAtTheLimitsOfAnIntStayInRange)
{
    // The centre of an area that reaches the largest int is found without overflowing, and positions
    // beyond the range are held at its ends.
    Text* pText = Start(R"(.TEXT "Hello" .CENTER_AREA [ .X1 0 .Y1 0 .X2 40 .Y2 2147483647 ])");
    pText->SetPosition(0, 0); // as its screen places it
    const SNullObjectState* pState = State(pText->GetSegments()[0].pGrxText);
    EXPECT_EQ(pState->iX, 0);
    EXPECT_EQ(pState->iY, 1073741816); // (2^31 - 16) / 2
    // The area is 2^32 - 1 wide, more than an int holds. Its centre comes out as 0, less half of
    // the 40 by 16 text. The smallest int is written as a subtraction because 2147483648 does not
    // fit an int literal.
    pText->SetCenterArea(-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647);
    EXPECT_EQ(pState->iX, -20);
    EXPECT_EQ(pState->iY, -8);
    pText->SetDiffPos(2147483647, -2147483647 - 1);
    // Without the offset the text would stand at (130, -258). Adding the largest and the smallest
    // int passes both ends of the range, so both coordinates are clamped.
    pText->SetCenterArea(100, -300, 200, -200);
    EXPECT_EQ(pState->iX, 2147483647);
    EXPECT_EQ(pState->iY, -2147483647 - 1);

    Text* pRight = Start(R"(.TEXT "abc" .X -2147483648 .Y 2147483647 .ALIGN "RIGHT")");
    // The right edge is already the smallest int, so taking off the 24 pixels of "abc" has to stop
    // there instead of wrapping round to a large positive X.
    EXPECT_EQ(State(pRight->GetSegments()[0].pGrxText)->iX, -2147483647 - 1);
}
