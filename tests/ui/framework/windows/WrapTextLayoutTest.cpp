// Coded texts laid out as word-wrapped lines: paragraphs and their codes, wrapping, justification, colour
// runs across lines, and texts and scales that must neither hang nor overflow.
#include "../../UIFixture.h"
#include "support/CaseNames.h"
#include "ui/framework/windows/WrapTextLayout.h"

#include <optional>
#include <string>
#include <vector>

namespace
{
using WrapLayout = CWrapTextLayout;

// Copies each char into one char16_t with no decoding, so it is right for ASCII only, which is all
// the tables in these tests hold.
std::u16string WrapWide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// The reverse of WrapWide: each char16_t is cut down to one char, which loses nothing as long as
// the text is ASCII.
std::string WrapNarrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

/// A line as "<align>|text|font|scale".
std::string DescribeWrapLine(const WrapLayout::SLine& line)
{
    // The handle is tested before Text() is asked for. The pointer stays usable below because the
    // line, and so its handle, outlives this call.
    const char* pszFont = line.hFont ? line.hFont.Text() : "";
    // The scale is printed as a whole number of tenths so that no float formatting enters the
    // comparison: 1.5 gives 15 and 1.0 gives 10.
    return std::to_string(line.iAlign) + "|" + WrapNarrow(line.text) + "|" + pszFont + "|" +
           std::to_string(static_cast<int>(line.fScale * 10.0f));
}

/// Every glyph is 8 pixels wide (16 at scale 2): a control of width W holds W / 8 characters.
class WrapLayoutFixture : public UIFixture
{
protected:
    // Returns a layout with font, scale, alignment and width set but no text yet. Tests call
    // SetText on it afterwards, since wrapping needs all four. The layout works with the fixture's
    // scene, so it must not be used after the fixture is gone.
    WrapLayout MakeLayout(int32_t iWidth, int32_t iAlign, float fScale = 1.0f)
    {
        const StrHandle hFont("Fonts/Default.fnt");
        WrapLayout layout;
        // The font goes in twice, as the loaded font and as its name. The name is what comes back
        // in a line's hFont, and the code tests compare it.
        layout.Configure(m_pScene.get(), m_pScene->LoadFont(hFont), hFont, fScale, iAlign);
        layout.SetWidth(iWidth);
        return layout;
    }
    // Keeps only the text of each line, trailing and added spaces included, so a difference of one
    // space fails a comparison.
    static std::vector<std::string> Texts(const WrapLayout& layout)
    {
        std::vector<std::string> texts;
        for (const WrapLayout::SLine& line : layout.GetLines())
            texts.push_back(WrapNarrow(line.text));
        return texts;
    }
};

struct SWrapCase
{
    const char* pszCase;
    // Coded text: a doubled backslash in the literal is the single backslash that starts a code.
    const char* pszText;
    int32_t iWidth;
    int32_t iAlign; ///< of the control
    std::vector<std::string> lines;
};

class WrapTextGoldenTest : public WrapLayoutFixture, public ::testing::WithParamInterface<SWrapCase>
{
};

// SetText gets the text alone here, so the control's alignment from the table applies: -1
// justifies and 0 leaves the lines as wrapped.
TEST_P(WrapTextGoldenTest, Lines)
{
    const SWrapCase& c = GetParam();
    WrapLayout layout = MakeLayout(c.iWidth, c.iAlign);
    layout.SetText(WrapWide(c.pszText));
    EXPECT_EQ(Texts(layout), c.lines);
}

// At width 80 a line holds 10 characters, and a word's trailing space counts: "three " plus "four
// " is 11, so they part. A word too wide for a line still breaks first, which leaves the empty
// line. Justifying adds one space at a time, gap after gap, until the width is reached: "one two "
// grows from 8 to 10 characters. "a b c " needs four spaces at width 80, and they go to gap one,
// two, one and one again. Colour codes take no width, and a run still open at a break is reopened
// on the next line as \c.
INSTANTIATE_TEST_SUITE_P(
    Paragraphs, WrapTextGoldenTest,
    ::testing::Values(
        SWrapCase{"ExactlyAsWideStaysOneUnjustifiedLine", "abcde fghi", 80, -1, {"abcde fghi"}},
        SWrapCase{
            "OverWideFirstWordStartsWithAnEmptyLine", "abcdefghijkl mn", 80, -1, {"", "abcdefghijkl ", "mn"}},
        SWrapCase{"OverWideSingleWord", "abcdefghijkl", 80, -1, {"", "abcdefghijkl"}},
        SWrapCase{"LinesKeepTheirTrailingSpaceAndTheLastIsNotStretched",
                  "one two three four five",
                  80,
                  0,
                  {"one two ", "three ", "four five"}},
        SWrapCase{"JustifiedLinesReachTheWidth",
                  "one two three four five",
                  80,
                  -1,
                  {"one   two ", "three ", "four five"}},
        SWrapCase{"OneWidening", "a b c defghijk", 56, -1, {"a  b c ", "defghijk"}},
        SWrapCase{"SecondWideningTakesTheSecondGap", "a b c defghijk", 64, -1, {"a  b  c ", "defghijk"}},
        SWrapCase{"ThirdWideningReturnsToTheFirstGap", "a b c defghijk", 72, -1, {"a   b  c ", "defghijk"}},
        SWrapCase{"FourthWideningFindsTheSameGapAgain", "a b c defghijk", 80, -1, {"a    b  c ", "defghijk"}},
        SWrapCase{"AOneWordLineIsNeverStretched", "abcdefg hijklmn", 80, -1, {"abcdefg ", "hijklmn"}},
        SWrapCase{"ColourRunIsReopenedOnEveryLineItSpans",
                  "ab \\C00FF00cd efgh ijkl mnop rstu\\C vw",
                  80,
                  0,
                  {"ab \\C00FF00cd ", "\\c00FF00efgh ijkl ", "\\c00FF00mnop rstu\\C ", "vw"}}),
    SCaseNameFromPsz());

struct SCodeCase
{
    const char* pszCase;
    const char* pszText;
    std::vector<std::string> lines; ///< "<align>|text|font|scale x 10"
};

class TextCodesLayoutTest : public WrapLayoutFixture, public ::testing::WithParamInterface<SCodeCase>
{
};

// Width 800 holds 100 characters at scale 1 and 50 at scale 2, so no case here wraps and each line
// is one whole paragraph. Alignment 0 keeps justification out of the way.
TEST_P(TextCodesLayoutTest, Lines)
{
    const SCodeCase& c = GetParam();
    WrapLayout layout = MakeLayout(800, 0);
    layout.SetText(WrapWide(c.pszText));
    std::vector<std::string> lines;
    for (const WrapLayout::SLine& line : layout.GetLines())
        lines.push_back(DescribeWrapLine(line));
    EXPECT_EQ(lines, c.lines);
}

// Font and scale codes count only right after a break and end with their paragraph; elsewhere just
// their backslash is lost. A font name runs to the $ or to the end of the text. \K takes the
// signs, digits and dots that follow, then swallows a backslash if one comes next, so in
// "\K2\Fbig.fnt$cd" the F and the rest are plain text. If what it took is no number, as in "-" or
// "..", it is still consumed and the scale stays 1. Alignment lasts across paragraphs until
// changed, and covers text already collected in its own paragraph.
INSTANTIATE_TEST_SUITE_P(
    Codes, TextCodesLayoutTest,
    ::testing::Values(
        SCodeCase{"EmptyTextIsOneEmptyLine", "", {"0||Fonts/Default.fnt|10"}},
        SCodeCase{
            "FinalBreakAddsAnEmptyLine", "ab\\N", {"0|ab|Fonts/Default.fnt|10", "0||Fonts/Default.fnt|10"}},
        SCodeCase{
            "TwoBreaksAreOne", "ab\\N\\ncd", {"0|ab|Fonts/Default.fnt|10", "0|cd|Fonts/Default.fnt|10"}},
        SCodeCase{"FontAndScaleLastOneParagraph",
                  "ab\\N\\Fbig.fnt$\\K1.5cd\\Nef",
                  {"0|ab|Fonts/Default.fnt|10", "0|cd|big.fnt|15", "0|ef|Fonts/Default.fnt|10"}},
        SCodeCase{"ScaleBeforeFontSwallowsItsBackslash",
                  "ab\\N\\K2\\Fbig.fnt$cd",
                  {"0|ab|Fonts/Default.fnt|10", "0|Fbig.fnt$cd|Fonts/Default.fnt|20"}},
        SCodeCase{"FontAndScaleOnlyAfterABreak", "a\\Fb\\kc", {"0|aFbkc|Fonts/Default.fnt|10"}},
        SCodeCase{
            "AlignmentOfTheParagraphBeingCollected",
            "\\ACTitle\\N\\ALBody\\Nmore",
            {"1|Title|Fonts/Default.fnt|10", "0|Body|Fonts/Default.fnt|10", "0|more|Fonts/Default.fnt|10"}},
        SCodeCase{"AlignmentSetAtTheEndOfAParagraphCounts",
                  "Title\\AR\\Nbody",
                  {"2|Title|Fonts/Default.fnt|10", "2|body|Fonts/Default.fnt|10"}},
        SCodeCase{"OtherAlignmentLetterIsTheControls", "\\ACa\\Ax", {"0|a|Fonts/Default.fnt|10"}},
        SCodeCase{"SpaceCode", "a\\sb\\N\\Sc", {"0|a b|Fonts/Default.fnt|10", "0|c|Fonts/Default.fnt|10"}},
        SCodeCase{"ColourAndUnknownPairsPassThrough",
                  "\\CFF0000r\\C \\Q\\\\",
                  {"0|\\CFF0000r\\C \\Q\\\\|Fonts/Default.fnt|10"}},
        SCodeCase{"FinalBackslashDropped", "ab\\", {"0|ab|Fonts/Default.fnt|10"}},
        SCodeCase{"AlignmentCutOff", "ab\\A", {"0|ab|Fonts/Default.fnt|10"}},
        SCodeCase{"FontNameCutOffTakesTheRest", "ab\\N\\Fname", {"0|ab|Fonts/Default.fnt|10", "0||name|10"}},
        SCodeCase{"ScaleCutOff", "ab\\N\\K1.5", {"0|ab|Fonts/Default.fnt|10", "0||Fonts/Default.fnt|15"}},
        SCodeCase{"BackslashCutOffAfterABreak",
                  "ab\\N\\",
                  {"0|ab|Fonts/Default.fnt|10", "0||Fonts/Default.fnt|10"}},
        SCodeCase{
            "ScaleOfAMinusIsNoNumber", "a\\N\\K-x", {"0|a|Fonts/Default.fnt|10", "0|x|Fonts/Default.fnt|10"}},
        SCodeCase{"ScaleOfTwoDotsIsNoNumber",
                  "a\\N\\K..x",
                  {"0|a|Fonts/Default.fnt|10", "0|x|Fonts/Default.fnt|10"}},
        SCodeCase{"ScaleStopsAtALetter",
                  "a\\N\\K1e999",
                  {"0|a|Fonts/Default.fnt|10", "0|e999|Fonts/Default.fnt|10"}},
        SCodeCase{"ScaleBeyondAFloatIsNoNumber",
                  "a\\N\\K9999999999999999999999999999999999999999999x",
                  {"0|a|Fonts/Default.fnt|10", "0|x|Fonts/Default.fnt|10"}},
        SCodeCase{
            "ScaleWithAPlusSign", "a\\N\\K+2x", {"0|a|Fonts/Default.fnt|10", "0|x|Fonts/Default.fnt|20"}}),
    SCaseNameFromPsz());

using WrapTextLayoutTest = WrapLayoutFixture;

// An alignment passed to SetText overrides the control's for that call only. With 1 in place of -1
// the line "one two " keeps its single space, and the next plain SetText is justified again.
TEST_F(WrapTextLayoutTest, CallersAlignmentAndColour)
{
    WrapLayout layout = MakeLayout(80, -1);
    layout.SetText(u"one two three four five", 1, 0xFF00FF00u);
    EXPECT_FALSE(layout.IsJustified());
    EXPECT_EQ(Texts(layout), (std::vector<std::string>{"one two ", "three ", "four five"}));
    for (const WrapLayout::SLine& line : layout.GetLines())
    {
        EXPECT_EQ(line.iAlign, 1);
        // The colour travels beside the text as an optional value, not as a code inside it. The
        // call below passes none and gets nullopt.
        EXPECT_EQ(line.colour, std::optional<uint32_t>(0xFF00FF00u));
    }
    layout.SetText(u"ab");
    EXPECT_TRUE(layout.IsJustified());
    EXPECT_EQ(layout.GetLines()[0].colour, std::nullopt);
}

// The first text ends in a paragraph at scale 2. The last argument, false, keeps that scale for
// the next text instead of going back to the control's 1.
TEST_F(WrapTextLayoutTest, WithoutResetTheLastScaleStays)
{
    WrapLayout layout = MakeLayout(800, 0);
    layout.SetText(u"a\\N\\K2b");
    layout.SetText(u"c", -1, std::nullopt, false);
    ASSERT_EQ(layout.GetLines().size(), 1u);
    EXPECT_EQ(layout.GetLines()[0].fScale, 2.0f);
}

// The same text is set twice on purpose: lines kept from width 80 would show up here. Its 23
// characters take 184 pixels, so at 200 they fit on one line.
TEST_F(WrapTextLayoutTest, ANewWidthLaysTheTextOutAgain)
{
    WrapLayout layout = MakeLayout(80, 0);
    layout.SetText(u"one two three four five");
    layout.SetWidth(200);
    layout.SetText(u"one two three four five");
    EXPECT_EQ(Texts(layout), std::vector<std::string>{"one two three four five"});
}

// Six characters take 48 pixels at scale 1 and fit in 80, but 96 at scale 2. The second paragraph
// is therefore an over-wide word and gets the empty line before it.
TEST_F(WrapTextLayoutTest, LinesAreMeasuredAtTheirParagraphsScale)
{
    WrapLayout layout = MakeLayout(80, 0);
    layout.SetText(u"abcdef\\N\\K2abcdef");
    EXPECT_EQ(Texts(layout), (std::vector<std::string>{"abcdef", "", "abcdef"}));
}

// With such scales a space adds next to nothing, nothing, or a negative width, so a loop that
// widens gaps until the width is reached could run forever. The test only asks that lines come
// back; a failure would mostly show as a hang.
TEST_F(WrapTextLayoutTest, ScalesOfZeroOrBelowEndWithoutStretching)
{
    for (const float fScale : {0.0f, -1.0f, 0.001f})
    {
        WrapLayout layout = MakeLayout(80, -1, fScale);
        layout.SetText(u"a b c d e f g h i j k l m n o p q r s t u v w x y z");
        EXPECT_FALSE(layout.GetLines().empty()) << fScale;
    }
}

TEST_F(WrapTextLayoutTest, LongLinesAreWhole)
{
    // No fixed buffer: words far longer than any line stay whole, each on its own line.
    WrapLayout layout = MakeLayout(8000, -1);
    // At width 8000 a line holds 1000 characters, so each word is three times too wide. The first
    // one leaves an empty line before it, hence 4 lines for 3 words.
    const std::u16string word(3000, u'w');
    layout.SetText(word + u" " + word + u" " + word);
    EXPECT_EQ(layout.GetLines().size(), 4u);
    EXPECT_EQ(layout.GetLines().back().text, word);
    layout.SetText(std::u16string(2000, u'x') + u" " + std::u16string(5000, u'y'));
    std::u16string joined;
    for (const WrapLayout::SLine& line : layout.GetLines())
        joined += line.text;
    // 2000 + 1 + 5000: the space between the words is kept at the end of its line, the empty line
    // adds nothing, and one-word lines gain no spaces.
    EXPECT_EQ(joined.size(), 7001u);
}

/// A font whose space has no glyph: widening a gap adds nothing.
class CNoSpaceFont final : public IUIFontSource
{
public:
    // Any non-empty name opens, with no file behind it, so LoadFont can be used with the usual
    // font name.
    bool Open(const StrHandle& hFile) override { return hFile && *hFile.Text() != 0; }
    float GetAdvance(const StrHandle&, char16_t c) override { return c == u' ' ? 0.0f : 8.0f; }
    float GetLineHeight(const StrHandle&) override { return 16.0f; }
};

// Width 40 holds five letters. "ab cd " measures 32 pixels and "ef" would make it 48, so the line
// breaks there. One space is added to the gap, the width stays 32, and justifying stops with that
// space in place: "ab  cd ".
TEST_F(WrapTextLayoutTest, JustifyingWithSpacesWithoutWidthEnds)
{
    CNoSpaceFont font;
    // A scene of its own replaces the fixture's so that this font does the measuring. Font, scene
    // and layout are declared in this order so that each outlives the one that uses it.
    CNullScene2D scene(&m_Textures, &font, [] { return 0; });
    const StrHandle hFont("Fonts/Default.fnt");
    WrapLayout layout;
    layout.Configure(&scene, scene.LoadFont(hFont), hFont, 1.0f, -1);
    layout.SetWidth(40);
    layout.SetText(u"ab cd ef gh");
    EXPECT_EQ(Texts(layout), (std::vector<std::string>{"ab  cd ", "ef gh"}));
}
} // namespace
