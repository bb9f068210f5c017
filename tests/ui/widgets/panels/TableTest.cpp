// The table and its cells: reading the block, hiding the rows that do not fit with the slider's range kept
// equal to them, scrolling by steps and drags, texts and alignment, activity, and cells placed in their box.
#include "../../SliderBlocks.h"
#include "../WidgetFixture.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_Slider.h"
#include "ui/widgets/panels/Celda.h"
#include "ui/widgets/panels/UIC_Tabla.h"

#include <string>
#include <vector>

namespace
{
using Table = CUIC_Tabla;

/// A parent control that keeps the numbers of the messages it hears.
class CTableOwner final : public CUIC
{
public:
    explicit CTableOwner(CProc* pParent) : CUIC(pParent) {}
    void OnChildMessage(sUIMsg& msg) override { m_Msgs.push_back(msg.uMsg); }
    std::vector<uint32_t> m_Msgs;
};

// The widths put the columns 0, 100 and 180 pixels from the table's left edge; the position tests
// count on these sums. The first column names no alignment and is expected to be set left.
const std::string kColumns = ".CELDAS [ [ .SX 100 .COLOR [ .R 10 .G 20 .B 30 ] ] [ .SX 80 .ALIGN \"CENTER\" "
                             ".SCALE 2.0 ] [ .SX 60 .ALIGN "
                             "\"RIGHT\" .FONT \"Fonts/Other.fnt\" ] ]";

/// At (10, 20), three rows of 20 pixels fit its 60; a slider beside it unless told otherwise.
std::string TableBlock(const std::string& extra = "", bool bSlider = true)
{
    // The extra keys stand in front because the first of two equal keys is the one read: ".HEIGHT
    // 20" passed as extra beats the ".HEIGHT 60" that follows it.
    return extra + " .X 10 .Y 20 .ROW_HEIGHT 20 .HEIGHT 60 " + kColumns +
           (bSlider ? " .SLIDER [ " + SliderBlock(false, 60) + " ]" : std::string());
}

class TableFixture : public WidgetFixture
{
protected:
    // The new owner is both the table's parent and the receiver of the messages it passes on. The
    // result is null when the table cannot be made or does not start, but m_pOwner is set in
    // either case, so a test can still kill the owner and what hangs from it.
    Table* MakeTable(const std::string& block)
    {
        m_pOwner = new CTableOwner(nullptr);
        auto* pTable = dynamic_cast<Table*>(CObjectFactory::Create("UIC_TABLA", m_pOwner));
        if (pTable == nullptr)
            return nullptr;
        pTable->SetReceiverControl(m_pOwner);
        if (!pTable->Start(ParseSbText(block)))
            return nullptr;
        pTable->SetActive(true);
        return pTable;
    }

    static std::vector<StrHandle> Texts(std::initializer_list<const char*> texts)
    {
        std::vector<StrHandle> handles;
        for (const char* psz : texts)
            handles.emplace_back(psz);
        return handles;
    }

    // A failed ASSERT in here leaves this helper and not the test that called it; the failure is
    // recorded and the caller carries on.
    static void AddRows(Table* pTable, int iCount)
    {
        for (int i = 0; i < iCount; ++i)
            ASSERT_TRUE(pTable->AddRow(Texts({"a", "bc", "def"})));
    }

    // Plays the slider's part by handing the table a message under the slider's id. The old and
    // new values matter for a drag; the steps leave them at 0.
    static void Slide(Table* pTable, uint32_t uMsg, uint32_t uOld = 0, uint32_t uNew = 0)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = Table::kSliderId;
        msg.Param(1) = uOld;
        msg.Param(2) = uNew;
        pTable->OnChildMessage(msg);
    }

    /// The rows shown, as their indices.
    static std::vector<size_t> ShownRows(const Table* pTable)
    {
        std::vector<size_t> shown;
        for (size_t i = 0; i < pTable->GetRows().size(); ++i)
            if (pTable->GetRows()[i].bVisible)
                shown.push_back(i);
        return shown;
    }

    // Reads what the null scene holds for the cell's text object. Neither the indices nor the
    // result of Find is checked, so the row, the column and the text object must exist.
    const SNullObjectState& CellState(const Table* pTable, size_t uRow, size_t uColumn) const
    {
        return *m_pScene->Find(pTable->GetRows()[uRow].listaCeldas[uColumn]->GetText());
    }

    bool SliderShown(const Table* pTable) const { return pTable->GetSlider()->IsActive(); }

    CTableOwner* m_pOwner = nullptr;
};

struct SStartCase
{
    const char* pszCase;
    std::string block;
    bool bStarts;
};

class TableStartTest : public TableFixture, public ::testing::WithParamInterface<SStartCase>
{
};

TEST_P(TableStartTest, RequiredKeys)
{
    const SStartCase& c = GetParam();
    // Counted before the table is made, so objects the fixture may already hold do not matter.
    // Blocks that start go through the same check: killing the owner must take the table, its
    // slider and their scene objects along.
    const size_t uBefore = m_pScene->GetLiveObjects().size();
    EXPECT_EQ(MakeTable(c.block) != nullptr, c.bStarts);
    // A failed start leaves no slider behind once the tree has freed what was killed.
    m_pOwner->Kill();
    m_pTree->UpdateAll();
    EXPECT_EQ(m_pScene->GetLiveObjects().size(), uBefore);
}

// The height has to hold at least one row: 20 against a row height of 20 starts, 19 does not.
// UnreadableSlider passes false so that its own incomplete slider is the only one in the block;
// its other keys are valid, so the slider alone makes the start fail.
INSTANTIATE_TEST_SUITE_P(
    Blocks, TableStartTest,
    ::testing::Values(SStartCase{"Complete", TableBlock(), true},
                      SStartCase{"WithoutSlider", TableBlock("", false), true},
                      SStartCase{"HeightEqualToRowHeight", ".ROW_HEIGHT 20 .HEIGHT 20 " + kColumns, true},
                      SStartCase{"NoColumns", ".ROW_HEIGHT 20 .HEIGHT 60", false},
                      SStartCase{"EmptyColumns", ".ROW_HEIGHT 20 .HEIGHT 60 .CELDAS [ ]", false},
                      SStartCase{"NoRowHeight", ".HEIGHT 60 " + kColumns, false},
                      SStartCase{"HeightBelowRowHeight", ".ROW_HEIGHT 20 .HEIGHT 19 " + kColumns, false},
                      SStartCase{"UnreadableSlider", TableBlock(".SLIDER [ .X 4 ]", false), false}),
    SCaseNameFromPsz());

using TableTest = TableFixture;

// Three rows of 20 fill the height of 60 exactly and hide nothing, so the slider stays off
// although the table is active. The fourth row makes the hidden count 1, and the slider's maximum
// must follow it.
TEST_F(TableTest, OneRowMoreThanFitsShowsTheSliderWithThatRange)
{
    Table* pTable = MakeTable(TableBlock());
    ASSERT_NE(pTable, nullptr);
    EXPECT_FALSE(SliderShown(pTable));
    AddRows(pTable, 3);
    EXPECT_EQ(pTable->GetHiddenCount(), 0u);
    EXPECT_FALSE(SliderShown(pTable));
    AddRows(pTable, 1);
    EXPECT_EQ(ShownRows(pTable), (std::vector<size_t>{0, 1, 2}));
    EXPECT_EQ(pTable->GetHiddenCount(), 1u);
    EXPECT_EQ(pTable->GetSlider()->GetMaximum(), 1);
    EXPECT_TRUE(SliderShown(pTable));
    EXPECT_FALSE(CellState(pTable, 3, 0).bActive);
    // The slider stands beside the table at its offset, as high as the table.
    EXPECT_EQ(pTable->GetSlider()->GetX(), 110);
    // Taking away the table's own position (10, 20) leaves the slider an offset of 100 in both
    // directions.
    EXPECT_EQ(pTable->GetSlider()->GetY(), 120);
    EXPECT_EQ(pTable->GetSlider()->GetHeight(), 60);
}

// The hidden count is kept without a slider too: two rows in the height of one leave one hidden.
TEST_F(TableTest, AHeightOfOneRowShowsOneRow)
{
    Table* pTable = MakeTable(TableBlock(".HEIGHT 20", false));
    ASSERT_NE(pTable, nullptr);
    AddRows(pTable, 2);
    EXPECT_EQ(ShownRows(pTable), std::vector<size_t>{0});
    EXPECT_EQ(pTable->GetHiddenCount(), 1u);
}

// Six rows with three shown leave three hidden, so the first row can go from 0 to 3. The step up
// at 0 and the fourth step down are both ignored.
TEST_F(TableTest, StepsStopAtBothEnds)
{
    Table* pTable = MakeTable(TableBlock());
    ASSERT_NE(pTable, nullptr);
    AddRows(pTable, 6);
    Slide(pTable, MSG_GAME_SLIDER_UP);
    EXPECT_EQ(pTable->GetFirstRow(), 0u);
    for (int i = 0; i < 4; ++i)
        Slide(pTable, MSG_GAME_SLIDER_DOWN);
    EXPECT_EQ(pTable->GetFirstRow(), 3u);
    EXPECT_EQ(ShownRows(pTable), (std::vector<size_t>{3, 4, 5}));
    // Row 3 now stands at the table's top, 20, and its 16 pixels of text are centred in 20, which
    // adds 2.
    EXPECT_EQ(CellState(pTable, 3, 0).text.iY, 20 + 2);
    // The count covers all rows that do not fit, above or below the shown ones, so scrolling
    // leaves it at 3.
    EXPECT_EQ(pTable->GetHiddenCount(), 3u);
    // Slider steps are used up by the table and not passed on to the receiver.
    EXPECT_TRUE(m_pOwner->m_Msgs.empty());
}

struct SDragCase
{
    const char* pszCase;
    uint32_t uStart; ///< first row before the drag
    int32_t iOld;
    int32_t iNew;
    uint32_t uFirst;
};

class TableDragTest : public TableFixture, public ::testing::WithParamInterface<SDragCase>
{
};

// With six rows the first row may lie between 0 and 3. PastTheEnd drags to 40 and must stop at 3.
// BeforeTheStart has the first row at 1 and a change of 0 - 5 = -5, which would lead to -4, and
// must stop at 0. Wherever the drag ends, three rows stay shown.
TEST_P(TableDragTest, FirstRowStaysWithinTheHiddenCount)
{
    const SDragCase& c = GetParam();
    Table* pTable = MakeTable(TableBlock());
    ASSERT_NE(pTable, nullptr);
    AddRows(pTable, 6);
    for (uint32_t i = 0; i < c.uStart; ++i)
        Slide(pTable, MSG_GAME_SLIDER_DOWN);
    Slide(pTable, MSG_GAME_SLIDER_DRAG, static_cast<uint32_t>(c.iOld), static_cast<uint32_t>(c.iNew));
    EXPECT_EQ(pTable->GetFirstRow(), c.uFirst);
    EXPECT_EQ(ShownRows(pTable).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Drags, TableDragTest,
                         ::testing::Values(SDragCase{"Down", 0, 0, 2, 2}, SDragCase{"Up", 3, 3, 1, 1},
                                           SDragCase{"PastTheEnd", 1, 1, 40, 3},
                                           SDragCase{"BeforeTheStart", 1, 5, 0, 0}),
                         SCaseNameFromPsz());

// The columns decide how many cells a row has, not the texts given. One text still makes three
// cells, the other two holding a space, and a fourth text is dropped. The second row is added with
// a height of its own, 35, in place of the block's 20.
TEST_F(TableTest, MissingTextsAreSpacesAndExtrasAreIgnored)
{
    Table* pTable = MakeTable(TableBlock());
    ASSERT_NE(pTable, nullptr);
    ASSERT_TRUE(pTable->AddRow(Texts({"one"})));
    ASSERT_TRUE(pTable->AddRow(35, Texts({"a", "b", "c", "d"})));
    ASSERT_EQ(pTable->GetRows()[0].listaCeldas.size(), 3u);
    EXPECT_EQ(StrHandleGetWString(CellState(pTable, 0, 1).text.hText.Id()), u" ");
    EXPECT_EQ(StrHandleGetWString(CellState(pTable, 0, 2).text.hText.Id()), u" ");
    EXPECT_EQ(pTable->GetRows()[1].listaCeldas.size(), 3u);
    EXPECT_EQ(pTable->GetRows()[1].uSY, 35u);
    // Every cell has the column's colour and scale and an opaque black shadow two pixels away.
    const SGrxTextParams& first = CellState(pTable, 0, 0).text;
    // The column's 10, 20, 30 are 0A, 14, 1E in hexadecimal, behind a full alpha of FF.
    EXPECT_EQ(first.uColour, 0xFF0A141Eu);
    EXPECT_TRUE(first.bShadow);
    EXPECT_EQ(first.uShadowColour, 0xFF000000u);
    EXPECT_EQ(first.iShadowDist, 2);
    EXPECT_FLOAT_EQ(CellState(pTable, 0, 1).text.fScale, 2.0f);
}

TEST_F(TableTest, AlignmentHoldsAfterAMove)
{
    Table* pTable = MakeTable(TableBlock());
    ASSERT_NE(pTable, nullptr);
    ASSERT_TRUE(pTable->AddRow(Texts({"abc", "abc", "abc"})));
    // Works out the expected places from the table's corner alone, so the same sums can be checked
    // before and after the move.
    const auto expectAt = [&](int32_t iLeft, int32_t iTop)
    {
        EXPECT_EQ(CellState(pTable, 0, 0).text.iX, iLeft + 2);
        // Centred: 24 pixels at scale 1 become 48 at the column's scale 2.
        EXPECT_EQ(CellState(pTable, 0, 1).text.iX, iLeft + 100 + 40 - 24);
        // The third column starts at 180 and is 60 wide; its 24 pixels of text end 2 short of the
        // right edge, the same margin as on the left.
        EXPECT_EQ(CellState(pTable, 0, 2).text.iX, iLeft + 180 + 60 - 24 - 2);
        // Sixteen pixels of text in a row of twenty; the doubled scale overflows it by twelve.
        EXPECT_EQ(CellState(pTable, 0, 0).text.iY, iTop + 2);
        // Half of the twelve extra pixels stick out above the row: (20 - 32) / 2 = -6.
        EXPECT_EQ(CellState(pTable, 0, 1).text.iY, iTop - 6);
    };
    expectAt(10, 20);
    const int32_t iSliderX = pTable->GetSlider()->GetX();
    // The table goes 40 to the right, from 10 to 50, and the slider has to go with it by the same
    // amount.
    pTable->SetPosition(50, 70);
    expectAt(50, 70);
    EXPECT_EQ(pTable->GetSlider()->GetX(), iSliderX + 40);
}

// Activating the table again must not simply switch on all its cells: of four rows the last does
// not fit and has to stay off, while the slider comes back because one row is hidden.
TEST_F(TableTest, ActivityFollowsTheShownRowsAndTheScroll)
{
    Table* pTable = MakeTable(TableBlock());
    ASSERT_NE(pTable, nullptr);
    AddRows(pTable, 4);
    pTable->SetActive(false);
    for (size_t r = 0; r < 4; ++r)
        EXPECT_FALSE(CellState(pTable, r, 0).bActive);
    EXPECT_FALSE(SliderShown(pTable));
    pTable->SetActive(true);
    EXPECT_TRUE(CellState(pTable, 2, 2).bActive);
    EXPECT_FALSE(CellState(pTable, 3, 2).bActive);
    EXPECT_TRUE(SliderShown(pTable));
    // Cleared, refilled with rows that fit and scrolled to the top: no slider.
    Slide(pTable, MSG_GAME_SLIDER_DOWN);
    pTable->Clear();
    EXPECT_FALSE(SliderShown(pTable));
    AddRows(pTable, 2);
    // The step down before Clear had moved the first row to 1. The new rows must be laid out from
    // row 0 again, or the first of them would be missing.
    pTable->ScrollToTop();
    EXPECT_EQ(pTable->GetFirstRow(), 0u);
    EXPECT_EQ(ShownRows(pTable), (std::vector<size_t>{0, 1}));
    EXPECT_FALSE(SliderShown(pTable));
    EXPECT_FALSE(pTable->IsScrolling());
}

TEST_F(TableTest, OtherMessagesGoToTheReceiverAndLayersReachTheCells)
{
    Table* pTable = MakeTable(TableBlock());
    ASSERT_NE(pTable, nullptr);
    AddRows(pTable, 1);
    sUIMsg msg;
    msg.uMsg = MSG_GAME_BUTTON_DOWN;
    pTable->OnChildMessage(msg);
    EXPECT_EQ(m_pOwner->m_Msgs, std::vector<uint32_t>{MSG_GAME_BUTTON_DOWN});
    // The layer reaches the cells that exist and is also remembered: the row added afterwards has
    // to get layer 6 as well.
    pTable->SetLayer(6);
    EXPECT_EQ(CellState(pTable, 0, 1).iLayer, 6);
    AddRows(pTable, 1);
    EXPECT_EQ(CellState(pTable, 1, 1).iLayer, 6);
}

// Start accepts the second column's font; it fails later, when AddRow makes the cell. By then the
// first cell of the row may already have its text object, so the unchanged object count shows that
// a half-made row is given back.
TEST_F(TableTest, ARowWhoseCellFailsIsNotAdded)
{
    Table* pTable = MakeTable(".ROW_HEIGHT 20 .HEIGHT 60 .CELDAS [ [ .SX 10 ] [ .SX 10 .FONT \"\" ] ]");
    ASSERT_NE(pTable, nullptr);
    const size_t uBefore = m_pScene->GetLiveObjects().size();
    EXPECT_FALSE(pTable->AddRow(Texts({"a", "b"})));
    EXPECT_TRUE(pTable->GetRows().empty());
    EXPECT_EQ(m_pScene->GetLiveObjects().size(), uBefore);
}

// A box of iWidth by iHeight at (10, 50) and where the text's corner must come out in it.
struct SCellCase
{
    const char* pszCase;
    uint32_t uAlign;
    int32_t iWidth;
    int32_t iHeight;
    int32_t iTextX;
    int32_t iTextY;
};

class CellPlacementTest : public WidgetFixture, public ::testing::WithParamInterface<SCellCase>
{
};

// The cell is drawn in a scene of its own, whose font has characters 20.5 wide, to bring out the
// rounding. The other ports stay as they were, and the saved set goes back once the cell is gone,
// since the local scene ends with the test.
TEST_P(CellPlacementTest, TextInItsBox)
{
    const SCellCase& c = GetParam();
    // Two characters of 20.5 pixels: a text 41 wide and 16 high.
    CFixedFontSource fonts(20.5f, 16.0f);
    CNullScene2D scene(&m_Textures, &fonts, [] { return 0; });
    SUIPorts ports = GetUIPorts();
    const SUIPorts saved = ports;
    ports.pScene = &scene;
    SetUIPorts(ports);
    {
        CCelda cell;
        ASSERT_TRUE(cell.Init(StrHandle("Fonts/Default.fnt"), c.iWidth, c.iHeight, 10, 50, StrHandle("ab"),
                              0xFFFFFFFF, 1.0f, 3, c.uAlign, false, 0, 0));
        EXPECT_EQ(cell.GetInfo().iTextX, c.iTextX);
        EXPECT_EQ(cell.GetInfo().iTextY, c.iTextY);
        // The box goes from (10, 50) to (20, 60), so the text must shift by 10 both ways and keep
        // its place within the box.
        cell.SetPosition(20, 60);
        EXPECT_EQ(scene.Find(cell.GetText())->text.iX, c.iTextX + 10);
        EXPECT_EQ(scene.Find(cell.GetText())->text.iY, c.iTextY + 10);
        cell.Release();
        // Release has to give back both the text object and the reference to the font, even though
        // the cell itself still exists.
        EXPECT_EQ(scene.GetLiveObjects().size(), 0u);
        EXPECT_EQ(scene.GetFontRefs(0), 0u);
    }
    SetUIPorts(saved);
}

// Centre: 100 - 41 leaves 59, half of it is 29.5, and 10 + 29.5 is cut to 39. Left and right keep
// a margin of 2, while an unknown alignment leaves the text at the box's edge, 10. The height is
// centred in all cases: 50 + (20 - 16) / 2 = 52, and in the low cell 50 + (10 - 16) / 2 = 47,
// above the box.
INSTANTIATE_TEST_SUITE_P(Alignments, CellPlacementTest,
                         ::testing::Values(SCellCase{"Left", 0, 100, 20, 12, 52},
                                           SCellCase{"Centre", 1, 100, 20, 39, 52},
                                           SCellCase{"Right", 2, 100, 20, 10 + 100 - 41 - 2, 52},
                                           SCellCase{"OtherIsUnadjusted", 7, 100, 20, 10, 52},
                                           SCellCase{"TextHigherThanTheCell", 0, 100, 10, 12, 47}),
                         SCaseNameFromPsz());

// After a failed Init the cell has no text object, and SetVisible, SetLayer and Release must still
// be callable on it without one.
TEST_F(WidgetFixture, CellWithoutAFontFailsAndHoldsNothing)
{
    CCelda cell;
    EXPECT_FALSE(cell.Init(StrHandle(""), 10, 10, 0, 0, StrHandle("x"), 0, 1.0f, 0, 0, false, 0, 0));
    EXPECT_FALSE(cell.IsValid());
    EXPECT_EQ(cell.GetText(), nullptr);
    cell.SetVisible(true);
    cell.SetLayer(2);
    cell.Release();
}
} // namespace
