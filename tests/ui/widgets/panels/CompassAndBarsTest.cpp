// The compass, the discrete progress bar and the technology icon: the needle's pivot and angle, segments
// counted, laid out in the three directions and kept in range, and icons cut from their sheet's cells.
#include "../WidgetFixture.h"
#include "support/CaseNames.h"
#include "ui/widgets/panels/UIC_BarraProgresoDiscreta.h"
#include "ui/widgets/panels/UIC_BitmapTecnologias.h"
#include "ui/widgets/panels/UIC_Brujula.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using Compass = CUIC_Brujula;
using Bar = CUIC_BarraProgresoDiscreta;
using Icon = CUIC_BitmapTecnologias;

// The pivot is given in pixels of the needle picture: (8, 32) in a 16 by 64 picture is the centre,
// (0.5, 0.5) as a fraction.
const char* const kNeedle =
    ".AGUJA [ .IMAGEN [ .FILE \"pic.png\" .X 24 .Y 0 .SX 16 .SY 64 ] .PIVOTE [ .X 8 .Y 32 ] ]";

using CompassTest = WidgetFixture;

TEST_F(CompassTest, NeedleTurnsAboutItsCentreAndKeepsItsAngleThroughALoad)
{
    auto* pCompass = Make<Compass>(
        "UIC_BRUJULA", std::string(".X 500 .Y 400 .FONDO [ .FILE \"pic.png\" .SX 64 .SY 64 ] ") + kNeedle);
    ASSERT_NE(pCompass, nullptr);
    ASSERT_TRUE(pCompass->IsInit());
    const SNullObjectState* pNeedle = State(pCompass->GetNeedle()->GetSprite());
    EXPECT_FLOAT_EQ(pNeedle->afRotationCentre[0], 0.5f);
    EXPECT_FLOAT_EQ(pNeedle->afRotationCentre[1], 0.5f);
    // The needle's own .X counts from the compass: 500 + 24.
    EXPECT_EQ(pNeedle->iX, 524);
    EXPECT_EQ(State(pCompass->GetBackground()->GetSprite())->iX, 500);
    pCompass->SetAngle(1.25f);
    EXPECT_FLOAT_EQ(pNeedle->fRotation, 1.25f);
    // A load rebuilds the needle's sprite without its turn; restoring gives both back.
    pCompass->GetNeedle()->GetSprite()->SetRotationCentre(0.0f, 0.0f);
    pCompass->GetNeedle()->GetSprite()->SetRotation(0.0f);
    // Hook has to put back both the pivot and the last angle, which the compass therefore keeps
    // itself rather than reading them from the sprite.
    pCompass->Hook();
    EXPECT_FLOAT_EQ(pNeedle->fRotation, 1.25f);
    EXPECT_FLOAT_EQ(pNeedle->afRotationCentre[0], 0.5f);
    // The parts take the identifiers that follow the compass's own: background plus one, needle
    // plus two.
    EXPECT_EQ(pCompass->GetBackground()->m_uFliID, pCompass->m_uFliID + 1);
    EXPECT_EQ(pCompass->GetNeedle()->m_uFliID, pCompass->m_uFliID + 2);
}

TEST_F(CompassTest, WithoutBackgroundItStillMovesActivatesAndTakesPriorities)
{
    auto* pCompass = Make<Compass>("UIC_BRUJULA", std::string(".X 500 .Y 400 ") + kNeedle);
    ASSERT_NE(pCompass, nullptr);
    ASSERT_TRUE(pCompass->IsInit());
    EXPECT_EQ(pCompass->GetBackground(), nullptr);
    // The position is absolute, so repeating the call changes nothing: the needle stands at 510 +
    // 24 = 534 both times.
    pCompass->SetPosition(510, 420);
    pCompass->SetPosition(510, 420);
    const SNullObjectState* pNeedle = State(pCompass->GetNeedle()->GetSprite());
    EXPECT_EQ(pNeedle->iX, 534);
    EXPECT_EQ(pNeedle->iY, 420);
    pCompass->SetPriority(255);
    // 0 is what 255 plus one gives in eight bits; the value is not clamped.
    EXPECT_EQ(pNeedle->uPriority, 0);
    pCompass->SetActive(false);
    EXPECT_FALSE(pNeedle->bActive);
    pCompass->SetLayer(3);
    EXPECT_EQ(pNeedle->iLayer, 3);
}

TEST_F(CompassTest, ANeedleWithoutSizeTurnsAboutItsCorner)
{
    auto* pCompass = Make<Compass>(
        "UIC_BRUJULA", ".AGUJA [ .IMAGEN [ .FILE \"pic.png\" .SX 0 .SY 0 ] .PIVOTE [ .X 8 .Y 32 ] ]");
    ASSERT_NE(pCompass, nullptr);
    ASSERT_TRUE(pCompass->IsInit());
    // With a size of zero the pivot in pixels cannot be turned into a fraction, so it falls back
    // to the corner.
    EXPECT_EQ(pCompass->GetPivot()[0], 0.0f);
    EXPECT_EQ(pCompass->GetPivot()[1], 0.0f);
}

struct SCompassFailure
{
    const char* pszCase;
    const char* pszBlock;
};

class CompassFailureTest : public WidgetFixture, public ::testing::WithParamInterface<SCompassFailure>
{
};

TEST_P(CompassFailureTest, FailsAndLeavesNoPicture)
{
    // Starts as true so that the false checked below must come from the failed start.
    bool bStarted = true;
    auto* pCompass = Make<Compass>("UIC_BRUJULA", GetParam().pszBlock, &bStarted);
    ASSERT_NE(pCompass, nullptr);
    EXPECT_FALSE(bStarted);
    pCompass->Kill();
    // The scene is inspected only after a tree step has followed Kill.
    m_pTree->UpdateAll();
    // Covers the background too: in some cases it is valid and only the needle fails, and it must
    // not outlive the compass.
    EXPECT_TRUE(m_pScene->GetLiveObjects().empty());
}

// ROTO-style blocks without a .FILE and an unknown file name both count as failures, for the
// needle and for the optional background once it is named.
INSTANTIATE_TEST_SUITE_P(
    Blocks, CompassFailureTest,
    ::testing::Values(SCompassFailure{"NoNeedle", ".FONDO [ .FILE \"pic.png\" ]"},
                      SCompassFailure{"NoNeedlePicture", ".AGUJA [ .PIVOTE [ .X 1 ] ]"},
                      SCompassFailure{"UnknownNeedleFile",
                                      ".FONDO [ .FILE \"pic.png\" ] .AGUJA [ .IMAGEN [ .FILE \"x.png\" ] ]"},
                      SCompassFailure{"UnreadableBackground",
                                      ".FONDO [ .SX 3 ] .AGUJA [ .IMAGEN [ .FILE \"pic.png\" ] ]"}),
    SCaseNameFromPsz());

/// Segments of 10 by 20 two pixels apart at (100, 200); a header 16 wide when asked.
std::string BarBlock(const std::string& extra)
{
    // A segment is 10 wide with a gap of 2, so neighbours stand 12 pixels apart across and 22
    // apart upwards.
    return extra + " .X 100 .Y 200 .INTERSPACE_X 2 .PRIORITY 3 .FRAME [ .FILE \"pic.png\" .SX 10 .SY 20 ]";
}
// Six pixels wider than a plain segment, which makes its effect on the layout visible.
const char* const kHeader = ".HDR_FRAME [ .FILE \"pic.png\" .U 50 .SX 16 .SY 20 ]";

/// Where the segments stand, newest first.
std::vector<std::pair<int32_t, int32_t>> Placed(const Bar* pBar)
{
    std::vector<std::pair<int32_t, int32_t>> placed;
    for (const CUIC_Bitmap* pSegment : pBar->GetSegments())
        placed.emplace_back(pSegment->GetX(), pSegment->GetY());
    return placed;
}

// The extra text is added to the common bar block and selects the direction or the header.
struct SLayoutCase
{
    const char* pszCase;
    std::string extra;
    std::vector<std::pair<int32_t, int32_t>> expected; ///< three of ten lit
};

class DiscreteBarLayoutTest : public WidgetFixture, public ::testing::WithParamInterface<SLayoutCase>
{
};

TEST_P(DiscreteBarLayoutTest, ThreeOfTen)
{
    const SLayoutCase& c = GetParam();
    Bar* pBar = Make<Bar>("UIC_BARRAPROGRESODISCRETA", BarBlock(c.extra));
    ASSERT_NE(pBar, nullptr);
    ASSERT_TRUE(pBar->IsInit());
    // The bar starts full, with ten segments when the block gives no maximum.
    EXPECT_EQ(pBar->GetCount(), 10u);
    pBar->SetValue(3);
    EXPECT_EQ(Placed(pBar), c.expected);
}

// Vertical starts one segment height above the bar, 200 - 20 = 180, and climbs by 22. Reversed
// starts where the tenth segment of a full bar would stand, 100 + 9 * 12 = 208. With a header the
// full bar is 6 pixels longer, so it starts at 214, and the header, being the tip, stands at 202 -
// 2 - 16 = 184.
INSTANTIATE_TEST_SUITE_P(
    Types, DiscreteBarLayoutTest,
    ::testing::Values(SLayoutCase{"Horizontal", "", {{100, 200}, {112, 200}, {124, 200}}},
                      SLayoutCase{"Vertical", ".TIPO \"VERTICAL\"", {{100, 180}, {100, 158}, {100, 136}}},
                      SLayoutCase{"ReversedAtTheRightEnd",
                                  ".TIPO \"HORIZONTAL_INVERSA\"",
                                  {{208, 200}, {196, 200}, {184, 200}}},
                      SLayoutCase{"HorizontalWithHeader", kHeader, {{100, 200}, {112, 200}, {124, 200}}},
                      SLayoutCase{"ReversedWithHeader",
                                  std::string(".TIPO \"HORIZONTAL_INVERSA\" ") + kHeader,
                                  {{214, 200}, {202, 200}, {184, 200}}}),
    SCaseNameFromPsz());

using DiscreteBarTest = WidgetFixture;

TEST_F(DiscreteBarTest, HeaderStaysTheTip)
{
    Bar* pBar = Make<Bar>("UIC_BARRAPROGRESODISCRETA", BarBlock(kHeader));
    ASSERT_NE(pBar, nullptr);
    // The header is the last segment and is kept by pointer, to show that later counts reuse the
    // same object.
    const CUIC_Bitmap* pHeader = pBar->GetSegments().back();
    EXPECT_EQ(pHeader->GetWidth(), 16);
    pBar->SetValue(1);
    ASSERT_EQ(pBar->GetCount(), 1u);
    // Shrinking removes plain segments first, and the header goes on as the only one.
    EXPECT_EQ(pBar->GetSegments()[0], pHeader);
    pBar->SetValue(3);
    EXPECT_EQ(pBar->GetSegments().back(), pHeader);
    // Growing inserts plain segments ahead of the header, which moves on to 100 + 2 * 12 = 124.
    EXPECT_EQ(pBar->GetSegments()[0]->GetWidth(), 10);
    EXPECT_EQ(pHeader->GetX(), 124);
    // One above the bar's priority of 3.
    EXPECT_EQ(State(pHeader->GetSprite())->uPriority, 4);
}

TEST_F(DiscreteBarTest, CountStaysInRangeAndTheSameCountChangesNothing)
{
    Bar* pBar =
        Make<Bar>("UIC_BARRAPROGRESODISCRETA",
                  BarBlock(".MIN_VALUE 2 .MAX_VALUE 5 .FONDO [ .FILE \"pic.png\" .X 7 .SX 80 .SY 20 ]"));
    ASSERT_NE(pBar, nullptr);
    EXPECT_EQ(pBar->GetCount(), 5u);
    // The background's own .X 7 gives way to the bar's position.
    EXPECT_EQ(pBar->GetBackground()->GetX(), 100);
    EXPECT_EQ(State(pBar->GetBackground()->GetSprite())->uPriority, 3);
    pBar->SetValue(0);
    EXPECT_EQ(pBar->GetCount(), 2u);
    pBar->SetValue(9);
    EXPECT_EQ(pBar->GetCount(), 5u);
    // A segment moved by hand stays where it is when the count does not change.
    pBar->GetSegments()[0]->SetPosition(1, 1);
    pBar->SetValue(5);
    EXPECT_EQ(pBar->GetSegments()[0]->GetX(), 1);
    pBar->SetPosition(300, 50);
    // Moving the bar lays out all segments again, the one moved by hand included; the fifth stands
    // at 300 + 4 * 12.
    EXPECT_EQ(Placed(pBar)[4], (std::pair<int32_t, int32_t>{348, 50}));
    EXPECT_EQ(pBar->GetBackground()->GetX(), 300);
    pBar->Clear();
    // Clear goes below the minimum of 2, which binds only SetValue.
    EXPECT_EQ(pBar->GetCount(), 0u);
}

TEST_F(DiscreteBarTest, MaximumZeroHasNoSegments)
{
    // The minimum of 3 is above the maximum of 0, and the maximum wins. The reversed type is used
    // because its first position depends on the maximum.
    Bar* pBar = Make<Bar>("UIC_BARRAPROGRESODISCRETA",
                          BarBlock(".MAX_VALUE 0 .MIN_VALUE 3 .TIPO \"HORIZONTAL_INVERSA\""));
    ASSERT_NE(pBar, nullptr);
    ASSERT_TRUE(pBar->IsInit());
    EXPECT_EQ(pBar->GetCount(), 0u);
    pBar->SetValue(4);
    EXPECT_EQ(pBar->GetCount(), 0u);
}

TEST_F(DiscreteBarTest, SegmentsFollowActivityAndLayer)
{
    Bar* pBar = Make<Bar>("UIC_BARRAPROGRESODISCRETA", BarBlock(".MAX_VALUE 4"));
    ASSERT_NE(pBar, nullptr);
    pBar->SetLayer(6);
    pBar->SetActive(false);
    // Dropping to two and growing back to four makes new segments while the bar is hidden; they
    // must take its activity and layer, not a fresh picture's defaults.
    pBar->SetValue(2);
    pBar->SetValue(4);
    for (const CUIC_Bitmap* pSegment : pBar->GetSegments())
    {
        EXPECT_FALSE(State(pSegment->GetSprite())->bActive);
        EXPECT_EQ(State(pSegment->GetSprite())->iLayer, 6);
    }
    pBar->SetActive(true);
    EXPECT_TRUE(State(pBar->GetSegments()[3]->GetSprite())->bActive);
}

TEST_F(DiscreteBarTest, AFrameIsRequired)
{
    bool bStarted = true;
    Make<Bar>("UIC_BARRAPROGRESODISCRETA", ".X 3 .FONDO [ .FILE \"pic.png\" ]", &bStarted);
    EXPECT_FALSE(bStarted);
    // The header is optional, but one that is named without a .FILE makes the whole bar fail.
    Make<Bar>("UIC_BARRAPROGRESODISCRETA", BarBlock(".HDR_FRAME [ .SX 4 ]"), &bStarted);
    EXPECT_FALSE(bStarted);
}

// iU and iV are the expected left and top of the cell in the sheet, in pixels.
struct SIconCase
{
    const char* pszCase;
    const char* pszCoordinates;
    int32_t iU;
    int32_t iV;
};

class TechnologyIconTest : public WidgetFixture, public ::testing::WithParamInterface<SIconCase>
{
};

TEST_P(TechnologyIconTest, CellFromTheBlock)
{
    const SIconCase& c = GetParam();
    // The .U and .V of 500 are there to be overridden: the cell decides the source corner even
    // when no coordinates are given.
    Icon* pIcon = Make<Icon>("UIC_BITMAPTECNOLOGIAS",
                             std::string(".FILE \"pic.png\" .X 10 .Y 20 .SX 60 .SY 30 .U 500 .V 500 ") +
                                 c.pszCoordinates);
    ASSERT_NE(pIcon, nullptr);
    ASSERT_TRUE(pIcon->IsInit());
    const SNullObjectState* pState = State(pIcon->GetSprite());
    EXPECT_EQ(pState->uv.left, c.iU);
    EXPECT_EQ(pState->uv.top, c.iV);
    // The block's size is kept for the drawn icon and does not alter the spacing of the cells.
    EXPECT_EQ(pState->iWidth, 60);
    EXPECT_EQ(pState->iX, 10);
}

// Cells start at 1 and repeat every 86 pixels across and 35 down, so column 3, row 2 is at 1 + 3 *
// 86 = 259 and 1 + 2 * 35 = 71.
INSTANTIATE_TEST_SUITE_P(Cells, TechnologyIconTest,
                         ::testing::Values(SIconCase{"FirstCell", ".COORDX 0 .COORDY 0", 1, 1},
                                           SIconCase{"ColumnThreeRowTwo", ".COORDX 3 .COORDY 2", 259, 71},
                                           SIconCase{"NoCoordinatesIsTheFirstCell", "", 1, 1}),
                         SCaseNameFromPsz());

TEST_F(WidgetFixture, TechnologyIconFromARecordIsHiddenUntilShown)
{
    auto* pIcon = dynamic_cast<Icon*>(CObjectFactory::Create("UIC_BITMAPTECNOLOGIAS", nullptr));
    ASSERT_NE(pIcon, nullptr);
    Icon::sUICBitmapTecnologiasInitParams record;
    record.hFileName = StrHandle("pic.png");
    record.iXPos = 40;
    record.iYPos = 50;
    record.iAncho = 200;
    record.iCoordenadaX = 3;
    record.iCoordenadaY = 2;
    record.priority = 9;
    // This route fills a record and calls Init instead of parsing a block, and it leaves the icon
    // hidden until SetActive.
    ASSERT_TRUE(pIcon->Init(record));
    const SNullObjectState* pState = State(pIcon->GetSprite());
    EXPECT_FALSE(pState->bActive);
    // The record asks for a width of 200, yet the icon comes out at the cell's size of 85 by 34.
    EXPECT_EQ(pState->iWidth, 85);
    EXPECT_EQ(pState->iHeight, 34);
    EXPECT_EQ(pState->uv.left, 259);
    EXPECT_EQ(pState->uv.top, 71);
    EXPECT_EQ(pState->uPriority, 9);
    pIcon->SetActive(true);
    EXPECT_TRUE(pState->bActive);
}
} // namespace
