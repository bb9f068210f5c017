// Grid viewers over the real input service, with recording grid objects: layout and scrolling by rows,
// keys and cells, insertion rules, drag and drop, the wheel, and the icon objects.
#include "../../PointerFixture.h"
#include "../../SliderBlocks.h"
#include "support/CaseNames.h"
#include "support/FakeEstadoJuego.h"
#include "ui/framework/windows/IconVisorMatrizObj.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"

#include <memory>

namespace
{
/// A grid object of 40 by 40 that records what the viewer does to it.
class CTestObj final : public iObjVisorMatriz
{
public:
    void SetPosition(int32_t iX, int32_t iY) override
    {
        m_iX = iX;
        m_iY = iY;
    }
    void SetPriority(uint8_t uPriority) override { m_uPriority = uPriority; }
    // Width and height match the "OBJ_WIDTH" and "OBJ_HEIGHT" of GridBlock, so the expected
    // positions hold only while both stay at 40.
    uint32_t GetWidth() const override { return 40; }
    uint32_t GetHeight() const override { return 40; }
    void SetVisible(bool bVisible) override { m_bVisible = bVisible; }
    // This points into the object itself, so it is valid only as long as the object lives.
    StrHandle* GetToolTip() override { return &m_hTip; }
    void OnEndDrag(int32_t, int32_t) override { ++m_iDrops; }
    bool CanDrag() override { return m_bCanDrag; }
    void SetLayer(int32_t iLayer) override { m_iLayer = iLayer; }

    int32_t m_iX = 0;
    int32_t m_iY = 0;
    uint8_t m_uPriority = 0;
    bool m_bVisible = false;
    int32_t m_iLayer = 0;
    int32_t m_iDrops = 0;
    bool m_bCanDrag = true;
    StrHandle m_hTip;
};

/// Cells of 40 by 40 with gaps of 10 from (100, 100): cell (r, c) starts at (100 + 50c, 100 + 50r) and its
/// object, centred, 5 pixels further.
std::string GridBlock(uint32_t uRows, uint32_t uColumns, const std::string& extra)
{
    // Cells repeat every 40 + 10 = 50 pixels, and half the gap gives the 5 pixel inset. Object 5
    // in four columns is in the second row and column, so it stands at 100 + 50 + 5 = 155 both
    // ways.
    return extra + " .MATRIZ [ .FILAS " + std::to_string(uRows) + " .COLUMNAS " + std::to_string(uColumns) +
           " ] .DRAW_PARAMS [ .X 100 .Y 100 .OBJ_WIDTH 40 .OBJ_HEIGHT 40 .CELL_XSPACE 10 .CELL_YSPACE 10 ]";
}

std::string WithSlider()
{
    return ".SLIDER [ " + SliderBlock(false, 140) + " ]";
}
} // namespace

class GridFixture : public PointerFixture
{
protected:
    // Gives null when the block is refused, so tests check the result before using it.
    CUIC_VisorMatrizCtrls* AddGrid(uint32_t uRows, uint32_t uColumns, const std::string& extra,
                                   uint32_t uObjects)
    {
        auto* pGrid =
            Add<CUIC_VisorMatrizCtrls>("UIC_VISORMATRIZCTRLS", GridBlock(uRows, uColumns, extra), "GRID");
        if (pGrid == nullptr)
            return nullptr;
        for (uint32_t i = 0; i < uObjects; ++i)
            AddObject(pGrid);
        // Messages recorded while the grid was being filled are dropped, so a test sees only what
        // it causes itself.
        Take();
        return pGrid;
    }
    uint32_t AddObject(CUIC_VisorMatrizCtrls* pGrid)
    {
        m_Objects.push_back(std::make_unique<CTestObj>());
        // The result is the key the viewer gave the object, which is not its index in m_Objects.
        return pGrid->AddObj(m_Objects.back().get());
    }
    /// The objects shown, by their index in m_Objects.
    std::vector<size_t> Visible() const
    {
        std::vector<size_t> shown;
        for (size_t i = 0; i < m_Objects.size(); ++i)
            if (m_Objects[i]->m_bVisible)
                shown.push_back(i);
        return shown;
    }
    // The viewer receives plain pointers and the fixture owns the objects. Each one is allocated
    // separately, so its address stays the same when the vector grows.
    std::vector<std::unique_ptr<CTestObj>> m_Objects;
};

TEST_F(GridFixture, ThirteenObjectsInThreeByFourScrollOneRow)
{
    CUIC_VisorMatrizCtrls* pGrid = AddGrid(3, 4, WithSlider(), 13);
    ASSERT_NE(pGrid, nullptr);
    ASSERT_NE(pGrid->GetSlider(), nullptr);
    EXPECT_TRUE(pGrid->GetSlider()->IsActive());
    // Thirteen objects in four columns need 4 rows and 3 are shown, so 1 row is left to scroll.
    EXPECT_EQ(pGrid->GetSlider()->GetMaximum(), 1);
    EXPECT_EQ(Visible(), (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(m_Objects[5]->m_iX, 155);
    EXPECT_EQ(m_Objects[5]->m_iY, 155);
    Move(160, 160);
    Take();
    Wheel(-1);
    // The first shown is an object index, not a row number: one row down is 4 objects.
    EXPECT_EQ(pGrid->GetFirstShown(), 4u);
    // Nine objects remain from index 4 on, so the last row shown holds object 12 alone.
    EXPECT_EQ(Visible(), (std::vector<size_t>{4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(m_Objects[4]->m_iY, 105);
    EXPECT_EQ(pGrid->GetSlider()->GetValue(), 1);
    // The cell under the pointer changed object: it was left, then the new one entered.
    const std::vector<uint32_t> numbers = Numbers();
    // The pointer is over the second row and column, which showed object 5 and now shows object 4
    // + 5 = 9.
    EXPECT_EQ(numbers, (std::vector<uint32_t>{59, 58}));
    // Already at the last row, so a further turn of the wheel changes nothing.
    Wheel(-1);
    EXPECT_EQ(pGrid->GetFirstShown(), 4u);
    Wheel(1);
    EXPECT_EQ(pGrid->GetFirstShown(), 0u);
}

TEST_F(GridFixture, RemovingTheOnlyObjectOfTheSecondRowGoesBackToTheFirst)
{
    CUIC_VisorMatrizCtrls* pGrid = AddGrid(1, 4, WithSlider(), 5);
    ASSERT_NE(pGrid, nullptr);
    Move(160, 120);
    Wheel(-1);
    ASSERT_EQ(pGrid->GetFirstShown(), 4u);
    // The result is the number of objects left, here 4 of 5.
    EXPECT_EQ(pGrid->RemoveObj(pGrid->GetObjKey(m_Objects[4].get()), true), 4);
    // The four objects left fit in the single row. Staying at index 4 would show an empty grid, so
    // the view goes back and the slider is switched off.
    EXPECT_EQ(pGrid->GetFirstShown(), 0u);
    EXPECT_EQ(Visible(), (std::vector<size_t>{0, 1, 2, 3}));
    EXPECT_FALSE(pGrid->GetSlider()->IsActive());
}

TEST_F(GridFixture, KeysCellsAndAbsentKeys)
{
    CUIC_VisorMatrizCtrls* pGrid = AddGrid(3, 4, "", 7);
    ASSERT_NE(pGrid, nullptr);
    const uint32_t uKey = pGrid->GetObjKey(m_Objects[5].get());
    // The 9s are marks: no cell of this 3 by 4 grid has that row or column, so it shows whether
    // the call wrote to them.
    uint32_t uRow = 9;
    uint32_t uColumn = 9;
    ASSERT_TRUE(pGrid->GetObjCell(uKey, &uRow, &uColumn));
    // Cells count from 1. Index 5 in four columns is 5 / 4 = 1 and 5 % 4 = 1, so row 2 and column
    // 2.
    EXPECT_EQ(uRow, 2u);
    EXPECT_EQ(uColumn, 2u);
    uRow = 9;
    EXPECT_FALSE(pGrid->GetObjCell(999, &uRow, &uColumn));
    // An absent key leaves the caller's variables as they were.
    EXPECT_EQ(uRow, 9u);
    EXPECT_EQ(pGrid->GetKeyAt(155, 155), uKey);
    // This is the object's far corner, 155 + 40, and it still belongs to the cell. The next point,
    // (99, 99), is one pixel before the grid starts.
    EXPECT_EQ(pGrid->GetKeyAt(195, 195), uKey);
    EXPECT_EQ(pGrid->GetKeyAt(99, 99), 0u);
    EXPECT_EQ(pGrid->FindObj(uKey), m_Objects[5].get());
    // Key 0 means no object: it is the answer for an empty point and for a null pointer, and
    // looking it up finds nothing.
    EXPECT_EQ(pGrid->FindObj(0), nullptr);
    // Removing a key that is not there is harmless and returns the unchanged count.
    EXPECT_EQ(pGrid->RemoveObj(999, true), 7);
    EXPECT_EQ(pGrid->RemoveObj(0, true), 7);
    EXPECT_EQ(pGrid->GetObjKey(nullptr), 0u);
    pGrid->Clear();
    EXPECT_EQ(pGrid->GetCount(), 0u);
    EXPECT_TRUE(Visible().empty());
    // Clearing starts the keys again at 1, so a key kept from before may later name a different
    // object.
    EXPECT_EQ(AddObject(pGrid), 1u);
}

// Rows and columns are given counting from 1, while the expected index counts from 0.
struct SInsertCase
{
    const char* pszCase;
    uint32_t uExisting;
    uint32_t uRow;
    uint32_t uColumn;
    uint32_t uExpectedIndex;
};

class GridInsert : public GridFixture, public ::testing::WithParamInterface<SInsertCase>
{
};

TEST_P(GridInsert, PutsTheObjectAtItsIndex)
{
    CUIC_VisorMatrizCtrls* pGrid = AddGrid(3, 4, "", GetParam().uExisting);
    ASSERT_NE(pGrid, nullptr);
    CTestObj inserted;
    const uint32_t uKey = pGrid->InsertObj(&inserted, GetParam().uRow, GetParam().uColumn);
    uint32_t uRow = 0;
    uint32_t uColumn = 0;
    ASSERT_TRUE(pGrid->GetObjCell(uKey, &uRow, &uColumn));
    // This turns the cell back into an index: row 2, column 3 gives 1 * 4 + 2 = 6.
    EXPECT_EQ((uRow - 1) * 4 + (uColumn - 1), GetParam().uExpectedIndex);
    // The object is a local of this test, so it has to leave the viewer before it goes out of
    // scope.
    pGrid->RemoveObj(uKey, true);
}

// A cell among the entries takes the object at its own index. With 5 entries, row 2, column 3
// means index 6, which is past the end, so the object goes to index 5 with no hole left. Row 0 is
// no cell and appends too; it is not taken as the first row.
INSTANTIATE_TEST_SUITE_P(Grid, GridInsert,
                         ::testing::Values(SInsertCase{"InsideTheEntries", 8, 2, 3, 6},
                                           SInsertCase{"PastTheEntriesAppends", 5, 2, 3, 5},
                                           SInsertCase{"FirstCell", 5, 1, 1, 0},
                                           SInsertCase{"RowZeroAppends", 5, 0, 1, 5}),
                         SCaseNameFromPsz());

TEST_F(GridFixture, AHotSpotDragReportsTheDropCornerAndGoesBack)
{
    CUIC_VisorMatrizCtrls* pGrid = AddGrid(3, 4, ".DRAG_ACTIVE TRUE", 2);
    ASSERT_NE(pGrid, nullptr);
    // The first object's corner is (105, 105): 10 left of and 8 above the press point.
    Move(115, 113);
    Press(kLeftButton, 115, 113);
    Move(200, 150);
    Move(300, 200);
    // The grip of 10 and 8 pixels is kept while dragging: 300 - 10 = 290 and 200 - 8 = 192.
    EXPECT_EQ(m_Objects[0]->m_iX, 290);
    EXPECT_EQ(m_Objects[0]->m_iY, 192);
    EXPECT_TRUE(pGrid->GetDragInfo().bDragActive);
    Release(kLeftButton, 300, 200);
    std::vector<SReceived> received = Take();
    ASSERT_FALSE(received.empty());
    // The drop is the last message. It carries the key first and the object's corner in a[3] and
    // a[4], not the pointer's position.
    const SReceived& drop = received.back();
    EXPECT_EQ(drop.uMsg, 65u);
    EXPECT_EQ(drop.uSender, FourCC("GRID"));
    EXPECT_EQ(drop.a[0], static_cast<int32_t>(pGrid->GetObjKey(m_Objects[0].get())));
    EXPECT_EQ(drop.a[3], 290);
    EXPECT_EQ(drop.a[4], 192);
    // The viewer reports the drop but does not move the object to a new cell: it returns to where
    // it was, with priority 0.
    EXPECT_EQ(m_Objects[0]->m_iX, 105);
    EXPECT_EQ(m_Objects[0]->m_iY, 105);
    EXPECT_FALSE(pGrid->GetDragInfo().bDragActive);
    EXPECT_EQ(m_Objects[0]->m_uPriority, 0);
}

TEST_F(GridFixture, AnObjectThatCannotBeDraggedStays)
{
    CUIC_VisorMatrizCtrls* pGrid = AddGrid(3, 4, ".DRAG_ACTIVE TRUE", 1);
    ASSERT_NE(pGrid, nullptr);
    // The viewer allows dragging here, so the object's own refusal is what decides.
    m_Objects[0]->m_bCanDrag = false;
    Move(115, 113);
    Press(kLeftButton, 115, 113);
    Move(300, 200);
    EXPECT_EQ(m_Objects[0]->m_iX, 105);
    EXPECT_FALSE(pGrid->GetDragInfo().bDragActive);
    Release(kLeftButton, 300, 200);
    for (uint32_t uNumber : Numbers())
        EXPECT_NE(uNumber, 64u);
}

TEST_F(GridFixture, CellMessagesNameTheKeyAndCell)
{
    CUIC_VisorMatrizCtrls* pGrid = AddGrid(3, 4, "", 6);
    ASSERT_NE(pGrid, nullptr);
    Move(160, 160);
    Press(kLeftButton, 160, 160);
    Release(kLeftButton, 160, 160);
    const std::vector<SReceived> received = Take();
    std::vector<uint32_t> numbers;
    for (const SReceived& msg : received)
        numbers.push_back(msg.uMsg);
    // The cell's zone stands in front of the viewer's and hears the pointer first.
    EXPECT_EQ(numbers, (std::vector<uint32_t>{58, 56, 60, 61}));
    const uint32_t uKey = pGrid->GetObjKey(m_Objects[5].get());
    // The key comes first, then the row and column counted from 1. The third message also has the
    // pointer's x in a[3].
    EXPECT_EQ(received[0].a[0], static_cast<int32_t>(uKey));
    EXPECT_EQ(received[0].a[1], 2);
    EXPECT_EQ(received[0].a[2], 2);
    EXPECT_EQ(received[2].a[3], 160);
}

TEST_F(GridFixture, AWheelWithoutScrollingIsPassedOn)
{
    CUIC_VisorMatrizCtrls* pGrid = AddGrid(3, 4, WithSlider(), 5);
    ASSERT_NE(pGrid, nullptr);
    // Five objects fit in the twelve cells, so there is nothing to scroll and the slider is off.
    EXPECT_FALSE(pGrid->GetSlider()->IsActive());
    Move(160, 160);
    Take();
    Wheel(-1);
    const std::vector<SReceived> received = Take();
    ASSERT_EQ(received.size(), 1u);
    // The wheel goes on under the grid's own name, with its direction kept in a[2].
    EXPECT_EQ(received[0].uMsg, 16u);
    EXPECT_EQ(received[0].uSender, FourCC("GRID"));
    EXPECT_EQ(received[0].a[2], -1);
}

TEST_F(GridFixture, BadBlocksMakeNoViewer)
{
    // Each block breaks one need: a row or column count that is zero, huge or negative, a missing
    // "MATRIZ" or "DRAW_PARAMS", an object height that is missing or negative, or a slider that
    // cannot be made. The huge grid would have 10,000,000,000 cells, more than 32 bits can count.
    for (const char* pszBlock :
         {".MATRIZ [ .FILAS 0 ] .DRAW_PARAMS [ .OBJ_WIDTH 4 .OBJ_HEIGHT 4 ]",
          ".MATRIZ [ .FILAS 100000 .COLUMNAS 100000 ] .DRAW_PARAMS [ .OBJ_WIDTH 4 .OBJ_HEIGHT 4 ]",
          ".MATRIZ [ .COLUMNAS -3 ] .DRAW_PARAMS [ .OBJ_WIDTH 4 .OBJ_HEIGHT 4 ]",
          ".DRAW_PARAMS [ .OBJ_WIDTH 4 .OBJ_HEIGHT 4 ]", ".MATRIZ [ .FILAS 2 ] .DRAW_PARAMS [ .OBJ_WIDTH 4 ]",
          ".MATRIZ [ .FILAS 2 ]", ".MATRIZ [ .FILAS 2 ] .DRAW_PARAMS [ .OBJ_WIDTH 4 .OBJ_HEIGHT -4 ]",
          ".MATRIZ [ .FILAS 2 ] .DRAW_PARAMS [ .OBJ_WIDTH 4 .OBJ_HEIGHT 4 ] .SLIDER [ .X 1 ]"})
        EXPECT_EQ(Add<CUIC_VisorMatrizCtrls>("UIC_VISORMATRIZCTRLS", pszBlock), nullptr) << pszBlock;
    // A refused viewer must leave nothing behind in the scene.
    EXPECT_TRUE(m_pScene->GetLiveObjects().empty());
}

class IconFixture : public PointerFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the textures and styles below are added to what it
        // prepares.
        PointerFixture::SetUp();
        m_Textures.m_Sizes["icons.png"] = {128, 128};
        // Each style has its own width, so a measured width tells which picture it came from. The
        // "V" offsets keep the pictures in separate rows of the 128 pixel texture: the last ends
        // at 96 + 16 = 112.
        ASSERT_TRUE(LoadStyleTable(ParseSbText(R"(
            [ .KEY "NORMAL" .PARAMS [ .FILE "icons.png" .SX 32 .SY 24 ] ]
            [ .KEY "SELECT" .PARAMS [ .FILE "icons.png" .SX 36 .SY 24 .V 32 ] ]
            [ .KEY "EMPTY" .PARAMS [ .FILE "icons.png" .SX 20 .SY 20 .V 64 ] ]
            [ .KEY "SMALL" .PARAMS [ .FILE "icons.png" .SX 16 .SY 16 .V 96 ] ])"),
                                   UI_STYLE_BITMAP));
        m_pOwner = Add<CUIC_Bitmap>("UIC_BITMAP", ".FILE \"icons.png\" .SX 1 .SY 1", "OWNR");
        ASSERT_NE(m_pOwner, nullptr);
    }
    bool ImageShown(const CIconVisorMatrizObj& icon, uint32_t uState)
    {
        // A state without a picture counts as not shown, so tests may ask about any state.
        return icon.GetImage(uState) != nullptr && State(icon.GetImage(uState)->GetSprite())->bActive;
    }
    CUIC_Bitmap* m_pOwner = nullptr;
};

TEST_F(IconFixture, AStateWithoutItsPictureKeepsTheShownOne)
{
    CIconVisorMatrizObj icon;
    const StrHandle hNormal("NORMAL");
    const StrHandle hNone("");
    const StrHandle hEmpty("EMPTY");
    const StrHandle hTip("TIP");
    ASSERT_TRUE(icon.InitWithState(m_pOwner, &hNormal, &hNone, &hNone, &hEmpty, &hTip, 0));
    EXPECT_EQ(icon.GetImage(CIconVisorMatrizObj::STATE_PULSADA), nullptr);
    ASSERT_NE(icon.GetImage(CIconVisorMatrizObj::STATE_VACIO), nullptr);
    icon.SetVisible(true);
    EXPECT_TRUE(ImageShown(icon, 0));
    // The state number changes although the picture does not, so GetState does not tell which
    // picture is on the screen.
    icon.SetState(1);
    EXPECT_EQ(icon.GetState(), 1u);
    EXPECT_TRUE(ImageShown(icon, 0));
    icon.SetState(3);
    EXPECT_FALSE(ImageShown(icon, 0));
    EXPECT_TRUE(ImageShown(icon, 3));
    icon.SetState(4);
    EXPECT_FALSE(ImageShown(icon, 3));
    // The width is that of the normal picture, 32, and not the 20 of the empty one shown before.
    EXPECT_EQ(icon.GetWidth(), 32u);
    EXPECT_EQ(icon.GetMaxWidth(), 32u);
    EXPECT_STREQ(icon.GetToolTip()->Text(), "TIP");
    icon.Release(true);
    EXPECT_FALSE(icon.IsInit());
}

TEST_F(IconFixture, AnIconWithoutItsNormalStyleFails)
{
    CIconVisorMatrizObj icon;
    const StrHandle hMissing("MISSING");
    const StrHandle hSelect("SELECT");
    EXPECT_FALSE(icon.InitWithState(m_pOwner, &hMissing, &hSelect, nullptr, nullptr, nullptr, 0));
    // The normal picture is required. The failure covers the whole icon: picture 1 has a width of
    // 0 although its style exists.
    EXPECT_FALSE(icon.IsInit());
    EXPECT_EQ(icon.GetImageWidth(1), 0u);
}

TEST_F(IconFixture, MultiIconPartsLayoutIdsAndDrag)
{
    CFakeEstadoJuego estado;
    // Ship 7 holds two ids, one for each secondary part; ship 8 is never set up.
    estado.m_Ships[7].setEjercitos = {70, 71};
    CMultiIconVisorMatrizObj multi(&estado);
    const CIconVisorMatrizObj::sIconRecord primary{StrHandle("NORMAL"), StrHandle("SELECT"), {}, {}, {}, 0};
    const CIconVisorMatrizObj::sIconRecord secondary{StrHandle("SMALL"), {}, {}, StrHandle("EMPTY"), {}, 3};
    ASSERT_TRUE(multi.InitParts(m_pOwner, primary, &secondary, &secondary));
    // The two secondaries stand one above the other, so their width and the gap of 8 count once:
    // 32 + 8 + 16 = 56.
    EXPECT_EQ(multi.GetWidth(), 32u + 8u + 16u);
    multi.SetPosition(100, 100);
    int32_t iX = 0;
    int32_t iY = 0;
    multi.GetSecondary(2)->GetBaseImagePos(iX, iY);
    // The second part lies right of the primary at 100 + 32 + 8 = 140, and below the first part by
    // its height of 16 and a gap of 8, so y = 124.
    EXPECT_EQ(iX, 140);
    EXPECT_EQ(iY, 100 + 16 + 8);
    const uint32_t uPrimaryId = multi.GetPartIdAt(110, 110);
    const uint32_t uSecondId = multi.GetPartIdAt(141, 101);
    EXPECT_NE(uPrimaryId, 0u);
    EXPECT_NE(uSecondId, 0u);
    EXPECT_NE(uPrimaryId, uSecondId);
    EXPECT_EQ(multi.GetPartIdAt(500, 500), 0u);
    // This is the primary's far corner, 100 + 32 and 100 + 24, and it counts as inside.
    EXPECT_TRUE(multi.IsPrimaryAt(132, 124));
    EXPECT_EQ(multi.GetPartGameId(7, multi.GetPrimary()), 7u);
    // The primary stands for the ship itself, while the second part gives the ship's second id. A
    // ship that holds nothing gives 0.
    EXPECT_EQ(multi.GetPartGameId(7, multi.GetSecondary(2)), 71u);
    EXPECT_EQ(multi.GetPartGameId(8, multi.GetSecondary(1)), 0u);
    // The secondaries show their empty picture: a press on one leaves a focus that cannot be dragged.
    multi.OnLClick(141, 101);
    EXPECT_EQ(multi.GetFocus(), multi.GetSecondary(1));
    EXPECT_FALSE(multi.CanDrag());
    // Ending a drag undoes the effect of that press. A press outside all the parts then blocks
    // dragging again.
    multi.OnEndDrag(0, 0);
    EXPECT_TRUE(multi.CanDrag());
    multi.OnLClick(600, 600);
    EXPECT_FALSE(multi.CanDrag());
    multi.Release(true);
}

TEST_F(IconFixture, AMultiIconWithoutSecondariesIsAsWideAsItsPrimary)
{
    // No game state is needed here, because with no secondary in focus the id passed in comes
    // straight back.
    CMultiIconVisorMatrizObj multi(nullptr);
    const CIconVisorMatrizObj::sIconRecord primary{StrHandle("NORMAL"), {}, {}, {}, {}, 0};
    ASSERT_TRUE(multi.InitParts(m_pOwner, primary, nullptr, nullptr));
    // Without secondaries the gap is not added either.
    EXPECT_EQ(multi.GetWidth(), 32u);
    EXPECT_EQ(multi.GetFocusGameId(5), 5u);
    const CIconVisorMatrizObj::sIconRecord noBack{StrHandle("SMALL"), {}, {}, StrHandle("MISSING"), {}, 0};
    EXPECT_FALSE(multi.InitParts(m_pOwner, primary, &noBack, nullptr));
    // The first InitParts succeeded, yet a failed second one leaves no primary: failure also drops
    // the parts that were there before.
    EXPECT_EQ(multi.GetPrimary(), nullptr);
}
