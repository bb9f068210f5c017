// The list box and the text list box over the real input service: the window and when sliders show,
// following new lines, clicks and selection, removals, line sizes by scale and line colours.
#include "../../PointerFixture.h"
#include "../../SliderBlocks.h"
#include "support/CaseNames.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/windows/UIC_ListBoxText.h"

#include <string>

namespace
{
/// A 200 by 100 zone at (100, 100) with a vertical slider; extra keys go first (the first key counts).
std::string ListBlock(const std::string& extra = "")
{
    // The zone spans x 100 to 300 and y 100 to 200 on screen, so the clicks and wheel turns at x
    // 150 land inside it.
    return extra + " .X 100 .Y 100 .SX 200 .SY 100 .SLIDER_VERTICAL [ " + SliderBlock(false, 100) + " ]";
}

// Makes a bare line of a given size for tests that need heights but no text. The line is handed to
// AddItem and not freed by the tests.
iListBoxObj* Line(int32_t iHeight, int32_t iWidth = 10)
{
    iListBoxObj* pItem = new iListBoxObj;
    pItem->iAlto = iHeight;
    pItem->iAncho = iWidth;
    return pItem;
}

class ListBoxFixture : public PointerFixture
{
protected:
    CUIC_ListBox* AddList(const std::string& extra = "")
    {
        return Add<CUIC_ListBox>("UIC_LISTBOX", ListBlock(extra), "LIST");
    }
    // Moves the pointer to (10, 10), outside the zone, then drops what has been received so far,
    // so a test that reads the messages later sees those of its own input.
    CUIC_ListBoxText* AddTextList(const std::string& extra = "")
    {
        CUIC_ListBoxText* pList = Add<CUIC_ListBoxText>("UIC_LISTBOXTEXT", ListBlock(extra), "LIST");
        Move(10, 10);
        Take();
        return pList;
    }
    // Gives 0 when the line's control is not a text. The colours expected here have full alpha, so
    // 0 can't be mistaken for one of them. The line itself must exist, as GetItem's result is used
    // unchecked.
    static uint32_t ColourOf(const CUIC_ListBox& list, int32_t iLine)
    {
        const auto* pText = dynamic_cast<const CUIC_Text*>(list.GetItem(iLine)->pControl);
        return pText != nullptr ? pText->GetTextInfo().defaultColor : 0;
    }
};

using ListBoxTest = ListBoxFixture;

TEST_F(ListBoxTest, TheFifthTwentyPixelLineOfAHundredPixelZoneShowsTheSlider)
{
    CUIC_ListBox* pList = AddList();
    ASSERT_NE(pList, nullptr);
    // Of the 200 by 100 zone, 188 by 84 is left for lines. Four lines of 20 take 80 and fit in 84;
    // a fifth makes 100 and does not.
    EXPECT_EQ(pList->GetHeight(), 84);
    EXPECT_EQ(pList->GetWidth(), 188);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(pList->AddItem(Line(20), false), i);
    EXPECT_FALSE(pList->GetVerticalSlider().bMostrar);
    pList->AddItem(Line(20), false);
    EXPECT_TRUE(pList->GetVerticalSlider().bMostrar);
    EXPECT_TRUE(pList->GetVerticalSlider().pSlider->IsActive());
    // The shown slider takes 20 pixels of width: 188 - 20 = 168.
    EXPECT_EQ(pList->GetWidth(), 168);
    // This is the furthest first line, not the index of the last line: 5 lines less the 4 that fit
    // gives 1.
    EXPECT_EQ(pList->GetLastLine(), 1);

    // Back at four lines the slider must be both unmarked and inactive, and there is nothing left
    // to scroll.
    pList->RemoveItem(4, true, true);
    EXPECT_FALSE(pList->GetVerticalSlider().bMostrar);
    EXPECT_FALSE(pList->GetVerticalSlider().pSlider->IsActive());
    EXPECT_EQ(pList->GetLastLine(), 0);
}

TEST_F(ListBoxTest, FollowKeepsTheNewLineVisibleAndTheViewStaysPutWithout)
{
    CUIC_ListBox* pList = AddList();
    ASSERT_NE(pList, nullptr);
    for (int32_t i = 0; i < 10; ++i)
    {
        pList->AddItem(Line(20), true);
        // The window is half open: its start is shown and its end is one past the last shown line.
        // The check runs after each added line, so it covers both the unscrolled and the scrolled
        // list.
        EXPECT_GE(i, pList->GetWindowStart());
        EXPECT_LT(i, pList->GetWindowEnd());
    }
    // Ten lines with four in view put the first at 10 - 4 = 6, and the slider's value has to agree
    // with it.
    EXPECT_EQ(pList->GetFirstLine(), 6);
    EXPECT_EQ(pList->GetVerticalSlider().pSlider->GetValue(), 6);

    pList->ScrollToTop();
    pList->AddItem(Line(20), false);
    EXPECT_EQ(pList->GetFirstLine(), 0);
    EXPECT_EQ(pList->GetWindowStart(), 0);
    EXPECT_EQ(pList->GetWindowEnd(), 4);
    EXPECT_EQ(pList->GetLastLine(), 7);

    pList->ScrollToShow(9);
    EXPECT_EQ(pList->GetWindowEnd(), 10);
    EXPECT_EQ(pList->GetFirstLine(), pList->GetWindowStart());
}

TEST_F(ListBoxTest, TheWheelScrollsByOneLineAndIsPassedOn)
{
    CUIC_ListBoxText* pList = AddTextList();
    ASSERT_NE(pList, nullptr);
    // Six rows of 19 pixels take 114, more than the 84 in view, so there is something to scroll.
    for (const char* pszText : {"a", "b", "c", "d", "e", "f"})
        pList->AddText(StrHandle(pszText), false);
    Move(150, 150);
    Take();
    Wheel(-1);
    EXPECT_EQ(pList->GetFirstLine(), 1);
    // A line scrolled out of view is deactivated, not just moved, and the next one stays active.
    EXPECT_FALSE(pList->GetItem(0)->pControl->IsActive());
    EXPECT_TRUE(pList->GetItem(1)->pControl->IsActive());
    Wheel(1);
    EXPECT_EQ(pList->GetFirstLine(), 0);
    // The list acts on both wheel turns and its receiver still hears them.
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{MSG_MOUSE_WHEEL, MSG_MOUSE_WHEEL}));
}

struct SClickCase
{
    const char* pszCase;
    bool bCanSelect;
    bool bDouble;
    int32_t iY; ///< below the zone's top
    uint32_t uMsg;
    // Expected first parameter of the message, the line's index.
    int32_t iLine;
    // Expected second parameter, the line's key, or -1 when the click hit no line.
    int32_t iKey;
    // Expected selection after the click, -1 for none.
    int32_t iSelected;
};

class ListBoxClickTest : public ListBoxFixture, public ::testing::WithParamInterface<SClickCase>
{
};

TEST_P(ListBoxClickTest, ReportsTheLineAndItsKey)
{
    const SClickCase& c = GetParam();
    CUIC_ListBoxText* pList = AddTextList(c.bCanSelect ? "" : ".CAN_SELECT FALSE");
    ASSERT_NE(pList, nullptr);
    // 16-pixel text plus 3: rows of 19 pixels.
    for (const char* pszText : {"a", "b", "c"})
        pList->AddText(StrHandle(pszText), false);
    ASSERT_EQ(pList->GetItem(0)->iAlto, 19);
    if (c.bDouble)
        DoubleClick(kLeftButton, 150, 100 + c.iY);
    else
        Click(kLeftButton, 150, 100 + c.iY);
    // The last message of the gesture is the one checked; others may come before it and are not
    // looked at.
    const std::vector<SReceived> received = Take();
    ASSERT_FALSE(received.empty());
    const SReceived& first = received.back();
    EXPECT_EQ(first.uMsg, c.uMsg);
    EXPECT_EQ(first.a[0], c.iLine);
    EXPECT_EQ(first.a[1], c.iKey);
    EXPECT_EQ(pList->GetSelected(), c.iSelected);
    // The selected line is yellow and the rest white. With a selection of -1 no index matches, so
    // all three must be white.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(ColourOf(*pList, i), i == c.iSelected ? 0xFFFFFF00u : 0xFFFFFFFFu) << "line " << i;
}

INSTANTIATE_TEST_SUITE_P(Clicks, ListBoxClickTest,
                         ::testing::Values(SClickCase{"SecondLineSelects", true, false, 25,
                                                      CUIC_ListBox::MSG_GAME_LISTBOX_LINE_SELECT, 1, 1, 1},
                                           SClickCase{"BelowTheLastLineGivesItWithoutKey", true, false, 80,
                                                      CUIC_ListBox::MSG_GAME_LISTBOX_LINE_SELECT, 2, -1, 2},
                                           SClickCase{"NoSelectionReportsAPlainClick", false, false, 25,
                                                      MSG_MOUSE_L_CLICK, 1, 1, -1},
                                           SClickCase{"DoubleClickSelectsNothingNew", false, true, 5,
                                                      CUIC_ListBox::MSG_GAME_LISTBOX_LINE_DBCLICK, 0, 0, -1}),
                         SCaseNameFromPsz());

TEST_F(ListBoxTest, RemovingTheOnlyOverWideLineHidesTheHorizontalSlider)
{
    CUIC_ListBoxText* pList = AddTextList(".SLIDER_HORIZONTAL [ " + SliderBlock(true, 200) + " ]");
    ASSERT_NE(pList, nullptr);
    pList->AddText(StrHandle("short"), false);
    EXPECT_FALSE(pList->GetHorizontalSlider().bMostrar);
    // Characters are 8 pixels wide, so these 43 give a line of 347 pixels against a width of 188,
    // while "short" needs 43.
    const int32_t iKey = pList->AddText(StrHandle("a line far wider than the list box can show"), false);
    EXPECT_TRUE(pList->GetHorizontalSlider().bMostrar);
    // The horizontal slider takes 20 pixels of height, 84 - 20 = 64, and removing the wide line
    // gives them back.
    EXPECT_EQ(pList->GetHeight(), 64);
    pList->RemoveItemByKey(iKey, true, true);
    EXPECT_FALSE(pList->GetHorizontalSlider().bMostrar);
    EXPECT_EQ(pList->GetHeight(), 84);
    EXPECT_EQ(pList->GetLineCount(), 1);
}

// A killed line is freed only when the tree's walk reaches it, which it does not below a suspended
// panel: each way of removing a line must hide it at once, or it stays drawn beside its replacement.
TEST_F(ListBoxTest, ARemovedLineIsHiddenAtOnceEvenBelowASuspendedParent)
{
    CUIC_ListBoxText* pList = AddTextList();
    ASSERT_NE(pList, nullptr);
    pList->Suspend();
    for (const char* pszWay : {"RemoveItem", "RemoveAll", "ListBoxRemoveAll"})
    {
        const int32_t iKey = pList->AddText(StrHandle("old"), false);
        // Taken before the removal, since the list can't give it afterwards. It can still be read
        // below because no update runs in this test to free the killed control.
        CUIC* pOld = pList->GetItem(pList->GetLineCount() - 1)->pControl;
        ASSERT_NE(pOld, nullptr);
        // Without this the final check would also pass for a line that had not been shown at all.
        ASSERT_TRUE(pOld->IsActive()) << pszWay;
        if (std::string(pszWay) == "RemoveItem")
            pList->RemoveItemByKey(iKey, false, true);
        else if (std::string(pszWay) == "RemoveAll")
            pList->RemoveAll();
        else
            pList->CUIC_ListBox::RemoveAll(); // the lines a text list box's own removal has not taken
        EXPECT_FALSE(pOld->IsActive()) << pszWay;
    }
}

struct SScaleCase
{
    const char* pszCase;
    const char* pszScale;
    int32_t iHeight;
};

class ListBoxScaleTest : public ListBoxFixture, public ::testing::WithParamInterface<SScaleCase>
{
};

// The spacing of 3 scales with the text: at 2.0 the line is 2 * (16 + 3) = 38, not 35. At 1.5 the
// result is 28.5, cut to 28.
TEST_P(ListBoxScaleTest, ALineIsItsTextPlusThreeTimesTheScale)
{
    CUIC_ListBoxText* pList = AddTextList(std::string(".TEXT [ .SCALE ") + GetParam().pszScale + " ]");
    ASSERT_NE(pList, nullptr);
    pList->AddText(StrHandle("x"), false);
    EXPECT_EQ(pList->GetItem(0)->iAlto, GetParam().iHeight);
}

// The fixture's font is 16 pixels high at scale 1.
INSTANTIATE_TEST_SUITE_P(Scales, ListBoxScaleTest,
                         ::testing::Values(SScaleCase{"One", "1.0", 19}, SScaleCase{"Two", "2.0", 38},
                                           SScaleCase{"OneAndAHalfTruncated", "1.5", 28}),
                         SCaseNameFromPsz());

TEST_F(ListBoxTest, LineColoursSurviveSelectionAndDefaultShadowFollowsBrightness)
{
    CUIC_ListBoxText* pList = AddTextList(".TEXT [ .COLOR [ .R 255 .G 0 .B 0 ] ]");
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->GetNormalColour(), 0xFFFF0000u);
    EXPECT_TRUE(pList->HasShadow());
    pList->AddText(StrHandle("plain"), false);
    pList->AddText(StrHandle("green"), false, 0xFF00FF00u);
    // Going back and forth would lose a line's own colour if deselecting it gave it the list's
    // normal one, or if the selection colour were stored as its own.
    for (int32_t i : {1, 0, 1})
        pList->Select(i);
    pList->Select(0);
    EXPECT_EQ(ColourOf(*pList, 0), 0xFFFFFF00u);
    // The second line returns to the green it was added with; the first, added without a colour,
    // returns to the list's red.
    EXPECT_EQ(ColourOf(*pList, 1), 0xFF00FF00u);
    pList->Select(1);
    EXPECT_EQ(ColourOf(*pList, 0), 0xFFFF0000u);

    CUIC_ListBoxText* pDark = AddTextList(".TEXT [ .COLOR [ .R 50 .G 50 .B 50 ] ]");
    ASSERT_NE(pDark, nullptr);
    EXPECT_FALSE(pDark->HasShadow());
}

TEST_F(ListBoxTest, SetLineTextOutsideTheLinesChangesNothing)
{
    CUIC_ListBoxText* pList = AddTextList();
    ASSERT_NE(pList, nullptr);
    pList->AddText(StrHandle("one"), false);
    // With one line in the list, -1 and 1 are the nearest indexes on either side of the valid
    // range.
    for (int32_t iIndex : {-1, 1})
        pList->SetLineText(StrHandle("changed"), iIndex);
    pList->SetLineText(StrHandle("a longer one"), 0);
    const iListBoxObj* pLine = pList->GetItem(0);
    EXPECT_STREQ(static_cast<const iListBoxText*>(pLine)->hText.Text(), "a longer one");
    // The width is measured again for the new text: 12 characters of 8 pixels plus 3 make 99.
    EXPECT_EQ(pLine->iAncho, 12 * 8 + 3);
    EXPECT_EQ(pList->GetLineCount(), 1);
}

// The slider block has an X and nothing else. A slider that can't be built fails the whole list
// instead of leaving it without one.
TEST_F(ListBoxTest, ABadSliderBlockMakesNoList)
{
    EXPECT_EQ(Add<CUIC_ListBox>("UIC_LISTBOX", ".X 0 .Y 0 .SX 50 .SY 50 .SLIDER_VERTICAL [ .X 0 ]", "LIST"),
              nullptr);
}
} // namespace
