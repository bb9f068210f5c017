// The wrapped-text control: its lines are the layout's at its width, with their alignment, font and scale;
// a resize lays the text out again from the top; it scrolls but reports nothing.
#include "../../PointerFixture.h"
#include "../../SliderBlocks.h"
#include "support/CaseNames.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <string>
#include <vector>

namespace
{
// It holds no codes, so it is a single paragraph and every break in the shown lines comes from
// wrapping.
constexpr const char* kLongText = "one two three four five six seven eight nine ten eleven twelve thirteen "
                                  "fourteen fifteen sixteen seventeen eighteen nineteen twenty";

/// A zone at (100, 100), SX wide (12 pixels of margin), 100 high, with a vertical slider.
std::string WrapBlock(int32_t iSX, const std::string& extra)
{
    // The extra keys come first and the geometry after them. The text gets the width less the
    // margin: 132 leaves 120, 252 leaves 240 and 92 leaves 80, the widths the tests hand to
    // Expected.
    return extra + " .X 100 .Y 100 .SX " + std::to_string(iSX) + " .SY 100 .SLIDER_VERTICAL [ " +
           SliderBlock(false, 100) + " ]";
}

struct SShownLine
{
    std::string text;
    int32_t iAlign = 0;
    int32_t iHeight = 0;
    // Lets whole vectors of lines be compared in one check.
    bool operator==(const SShownLine&) const = default;
};

class WrapTextFixture : public PointerFixture
{
protected:
    // Adds the control and puts the pointer at (10, 10), outside its zone, so that tests start
    // with nothing under the pointer. The result can be null, which callers check first.
    CUIC_WrapText* AddWrap(int32_t iSX, const std::string& extra)
    {
        CUIC_WrapText* pText = Add<CUIC_WrapText>("UIC_WRAPTEXT", WrapBlock(iSX, extra), "WRAP");
        Move(10, 10);
        Take();
        return pText;
    }
    static std::vector<SShownLine> Shown(const CUIC_WrapText& control)
    {
        std::vector<SShownLine> lines;
        for (int32_t i = 0; i < control.GetLineCount(); ++i)
        {
            // The cast is unchecked: it relies on each item of this control being an iListBoxText.
            const auto* pLine = static_cast<const iListBoxText*>(control.GetItem(i));
            lines.push_back({pLine->hText.Text(), pLine->iAlineacion, pLine->iAlto});
        }
        return lines;
    }
    /// The lines the layout engine gives at the width, as the control would show them (19-pixel rows).
    std::vector<SShownLine> Expected(const char* pszText, int32_t iWidth, int32_t iAlign)
    {
        // The default font of the text controls, since the blocks built here name no font. Layout
        // and control must measure with the same one or the lines would differ.
        const StrHandle hFont = CUIC_Text::sUICTextInitParams().hFont;
        CWrapTextLayout layout;
        layout.Configure(m_pScene.get(), m_pScene->LoadFont(hFont), hFont, 1.0f, iAlign);
        layout.SetWidth(iWidth);
        // The text passes through a string handle and back to wide characters, because the control
        // is also given its text as a handle.
        layout.SetText(StrHandleGetWString(StrHandle(pszText).Id()));
        std::vector<SShownLine> lines;
        for (const CWrapTextLayout::SLine& line : layout.GetLines())
            lines.push_back({StrHandle(std::u16string_view(line.text)).Text(), line.iAlign, 19});
        return lines;
    }
};

struct SAlignCase
{
    const char* pszCase;
    const char* pszKeys;
    // -1 stands for justified; the others are the alignment numbers the layout puts on its lines.
    int32_t iAlign; ///< the control's
    bool bJustified;
};

class WrapTextAlignTest : public WrapTextFixture, public ::testing::WithParamInterface<SAlignCase>
{
};

// Compares the control with a separate layout run at 120 pixels, so the expected lines are not
// written out. The long text overflows the zone, which is why the control uses it, and it starts
// at the top.
TEST_P(WrapTextAlignTest, ShowsTheLayoutsLinesAtItsWidth)
{
    const SAlignCase& c = GetParam();
    CUIC_WrapText* pText = AddWrap(132, std::string(c.pszKeys) + " .MSG \"" + kLongText + "\"");
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->GetAlign(), c.iAlign);
    EXPECT_EQ(pText->IsJustified(), c.bJustified);
    // The slider appears only once the lines overflow; the text was wrapped at the width without it.
    EXPECT_EQ(Shown(*pText), Expected(kLongText, 120, c.iAlign));
    EXPECT_TRUE(pText->UsesZone());
    EXPECT_EQ(pText->GetFirstLine(), 0);
}

// An unknown alignment name ends up like a missing one: -1 and justified.
INSTANTIATE_TEST_SUITE_P(Aligns, WrapTextAlignTest,
                         ::testing::Values(SAlignCase{"AbsentIsJustified", "", -1, true},
                                           SAlignCase{"Center", ".ALIGN \"CENTER\"", 1, false},
                                           SAlignCase{"Right", ".ALIGN \"RIGHT\"", 2, false},
                                           SAlignCase{"UnknownIsJustified", ".ALIGN \"MIDDLE\"", -1, true}),
                         SCaseNameFromPsz());

using WrapTextTest = WrapTextFixture;

TEST_F(WrapTextTest, AResizeLaysTheTextOutAgainFromTheTop)
{
    CUIC_WrapText* pText = AddWrap(132, std::string(".MSG \"") + kLongText + "\"");
    ASSERT_NE(pText, nullptr);
    pText->ScrollToBottom();
    ASSERT_GT(pText->GetFirstLine(), 0);
    pText->SetSize(252, 100);
    EXPECT_EQ(Shown(*pText), Expected(kLongText, 240, -1));
    EXPECT_EQ(pText->GetFirstLine(), 0);
    // Going wider and then narrower shows that each layout starts from the raw text: spaces added
    // to justify at 240 pixels must not turn up at 80.
    pText->SetSize(92, 100);
    EXPECT_EQ(Shown(*pText), Expected(kLongText, 80, -1));
    EXPECT_STREQ(pText->GetRawText().Text(), kLongText);
}

// Without a message the control has no lines and no use for its zone. The three set later are 19,
// 38 and 19 pixels high, 76 in all, so they fit in 100 and the zone stays unused.
TEST_F(WrapTextTest, EachLineTakesItsParagraphsScaleAndTheCallersColour)
{
    CUIC_WrapText* pText = AddWrap(132, "");
    ASSERT_NE(pText, nullptr);
    EXPECT_FALSE(pText->UsesZone());
    EXPECT_EQ(pText->GetLineCount(), 0);
    pText->SetText(StrHandle("small\\N\\K2.0big\\Nback"), 1, 0xFF00FF00u);
    // Scale 2 doubles the 19-pixel row to 38 for its own paragraph only, while the caller's
    // alignment 1 holds for all three.
    const std::vector<SShownLine> expected = {{"small", 1, 19}, {"big", 1, 38}, {"back", 1, 19}};
    EXPECT_EQ(Shown(*pText), expected);
    for (int32_t i = 0; i < pText->GetLineCount(); ++i)
        EXPECT_EQ(static_cast<const iListBoxText*>(pText->GetItem(i))->NormalColor, 0xFF00FF00u);
    EXPECT_FALSE(pText->UsesZone());

    pText->SetText(StrHandle(""));
    EXPECT_EQ(pText->GetLineCount(), 1);
}

TEST_F(WrapTextTest, ScrollsByTheWheelAndReportsNothing)
{
    CUIC_WrapText* pText = AddWrap(92, std::string(".MSG \"") + kLongText + "\"");
    ASSERT_NE(pText, nullptr);
    // The pointer has to be inside the zone before the wheel turns. One step of -1 moves the view
    // down by one line.
    Move(150, 150);
    Wheel(-1);
    EXPECT_EQ(pText->GetFirstLine(), 1);
    // A click near the top of the zone, where text is shown, selects nothing and sends no message,
    // unlike a click in a list whose rows can be chosen.
    Click(kLeftButton, 150, 110);
    EXPECT_EQ(pText->GetSelected(), -1);
    EXPECT_TRUE(Numbers().empty());
}
} // namespace
