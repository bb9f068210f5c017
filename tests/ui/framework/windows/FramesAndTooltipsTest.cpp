// Tiled frames and tooltips: layout by mode, sizes, delay in logic steps, placement on the screen.
#include "../../PointerFixture.h"
#include "app/options/TooltipSwitch.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_ImagenTileable.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"

namespace
{
// The trailing space lets callers join several pictures and further keys into one block.
std::string Image(const char* key, int w, int h)
{
    return std::string(".") + key + " [ .FILE \"pic.png\" .SX " + std::to_string(w) + " .SY " +
           std::to_string(h) + " ] ";
}

/// Nine pictures: 16 by 16 corners, sides and centre 32 by 32.
std::string FullFrame(const std::string& extra)
{
    // The caller's keys go last. Both the columns and the rows add up to 16 + 32 + 16 = 64, which
    // is the width a frame takes by default but not the height.
    return Image("IMG_ESQUINA_SUP_IZQ", 16, 16) + Image("IMG_LATERAL_SUP", 32, 16) +
           Image("IMG_ESQUINA_SUP_DCHA", 16, 16) + Image("IMG_LATERAL_IZQ", 16, 32) +
           Image("IMG_CENTRAL", 32, 32) + Image("IMG_LATERAL_DCHA", 16, 32) +
           Image("IMG_ESQUINA_INF_IZQ", 16, 16) + Image("IMG_LATERAL_INF", 32, 16) +
           Image("IMG_ESQUINA_INF_DCHA", 16, 16) + extra;
}

// The three widths all differ, so a picture put in the wrong place shows in the boxes. Together
// they give 10 + 30 + 12 = 52.
std::string SideFrame(const std::string& extra)
{
    return ".MODO_TILEADO \"LATERAL\" " + Image("IMG_LATERAL_IZQ", 10, 20) + Image("IMG_CENTRAL", 30, 20) +
           Image("IMG_LATERAL_DCHA", 12, 20) + extra;
}

struct SBox
{
    int32_t x, y, w, h;
    bool operator==(const SBox&) const = default;
};

// GoogleTest finds this by argument type and uses it to print a box in a failed comparison, in
// place of its raw bytes.
void PrintTo(const SBox& box, std::ostream* pOut)
{
    *pOut << "(" << box.x << ", " << box.y << ") " << box.w << " x " << box.h;
}

// A missing picture gives a box that no laid out picture has, so the comparison fails with a
// readable message and the test does not crash.
SBox Box(const CUIC_Bitmap* pImage)
{
    return pImage == nullptr ? SBox{-1, -1, -1, -1}
                             : SBox{pImage->GetX(), pImage->GetY(), pImage->GetWidth(), pImage->GetHeight()};
}
} // namespace

using FrameTest = UIFixture;

TEST_F(FrameTest, AFullFrameStretchesItsMiddleColumnAndRow)
{
    auto* pFrame =
        Make<CUIC_ImagenTileable>("UIC_IMAGENTILEABLE", FullFrame(".X 10 .Y 20 .ANCHO 200 .ALTO 100"));
    ASSERT_NE(pFrame, nullptr);
    ASSERT_TRUE(pFrame->IsInit());
    using I = CUIC_ImagenTileable;
    // Corners keep their own size and the middle takes what is left. Across, 200 - 16 - 16 = 168,
    // starting at 10 + 16 = 26, and the right column starts at 10 + 200 - 16 = 194. Down, 100 - 16
    // - 16 = 68, starting at 36, and the bottom row starts at 104.
    EXPECT_EQ(Box(pFrame->GetImage(I::IMG_TOP_LEFT)), (SBox{10, 20, 16, 16}));
    EXPECT_EQ(Box(pFrame->GetImage(I::IMG_TOP)), (SBox{26, 20, 168, 16}));
    EXPECT_EQ(Box(pFrame->GetImage(I::IMG_TOP_RIGHT)), (SBox{194, 20, 16, 16}));
    EXPECT_EQ(Box(pFrame->GetImage(I::IMG_LEFT)), (SBox{10, 36, 16, 68}));
    EXPECT_EQ(Box(pFrame->GetImage(I::IMG_CENTRE)), (SBox{26, 36, 168, 68}));
    EXPECT_EQ(Box(pFrame->GetImage(I::IMG_RIGHT)), (SBox{194, 36, 16, 68}));
    EXPECT_EQ(Box(pFrame->GetImage(I::IMG_BOTTOM_LEFT)), (SBox{10, 104, 16, 16}));
    EXPECT_EQ(Box(pFrame->GetImage(I::IMG_BOTTOM)), (SBox{26, 104, 168, 16}));
    EXPECT_EQ(Box(pFrame->GetImage(I::IMG_BOTTOM_RIGHT)), (SBox{194, 104, 16, 16}));
    // The pictures wait for the frame's activation.
    EXPECT_FALSE(State(pFrame->GetImage(I::IMG_CENTRE)->GetSprite())->bActive);
    pFrame->SetActive(true);
    EXPECT_TRUE(State(pFrame->GetImage(I::IMG_CENTRE)->GetSprite())->bActive);
}

struct SFrameSizeCase
{
    const char* pszCase;
    std::string block;
    int32_t iWidth;
    int32_t iHeight;
};

class FrameSizeTest : public UIFixture, public ::testing::WithParamInterface<SFrameSizeCase>
{
};

TEST_P(FrameSizeTest, SizeWithoutAnchoOrAlto)
{
    auto* pFrame = Make<CUIC_ImagenTileable>("UIC_IMAGENTILEABLE", GetParam().block);
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(pFrame->GetWidth(), GetParam().iWidth);
    EXPECT_EQ(pFrame->GetHeight(), GetParam().iHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FrameSizeTest,
    ::testing::Values(
        // Without "ALTO" a full frame sums the heights of its top row, not of its left column.
        SFrameSizeCase{"FullSumsTheTopRow", FullFrame(""), 64, 48},
        SFrameSizeCase{"SideSumsItsThreeWidths", SideFrame(""), 52, 20},
        SFrameSizeCase{"CentreAlone", ".MODO_TILEADO \"CENTRAL\" " + Image("IMG_CENTRAL", 30, 20), 30, 20}),
    SCaseNameFromPsz());

TEST_F(FrameTest, ASideFrameNarrowerThanItsEndsHasACentreOfNoWidth)
{
    auto* pFrame = Make<CUIC_ImagenTileable>("UIC_IMAGENTILEABLE", SideFrame(".ANCHO 15 .ALTO 40"));
    ASSERT_NE(pFrame, nullptr);
    using I = CUIC_ImagenTileable;
    // The ends need 10 + 12 = 22 of the 15 pixels, so the centre would get -7 and is held at 0.
    // The right end then follows the left one directly and reaches past the frame's width.
    EXPECT_EQ(Box(pFrame->GetImage(I::IMG_CENTRE)), (SBox{10, 0, 0, 40}));
    EXPECT_EQ(Box(pFrame->GetImage(I::IMG_RIGHT)), (SBox{10, 0, 12, 40}));
    pFrame->SetSize(100, 10);
    // A new size lays the pictures out again, with the right end back against the edge: 100 - 12 =
    // 88. The earlier squeeze leaves no trace.
    EXPECT_EQ(Box(pFrame->GetImage(I::IMG_RIGHT)), (SBox{88, 0, 12, 10}));
}

TEST_F(FrameTest, OnlyACentreAloneFrameTurns)
{
    auto* pFull = Make<CUIC_ImagenTileable>("UIC_IMAGENTILEABLE", FullFrame(""));
    auto* pCentre = Make<CUIC_ImagenTileable>("UIC_IMAGENTILEABLE",
                                              ".MODO_TILEADO \"CENTRAL\" " + Image("IMG_CENTRAL", 30, 20));
    ASSERT_NE(pFull, nullptr);
    ASSERT_NE(pCentre, nullptr);
    for (CUIC_ImagenTileable* pFrame : {pFull, pCentre})
    {
        pFrame->SetRotation(1.5f);
        pFrame->SetRotationCentre(0.25f, 0.75f);
    }
    // The full frame takes the same calls without effect: its centre picture keeps a rotation of
    // 0.
    const SNullObjectState* pFullCentre =
        State(pFull->GetImage(CUIC_ImagenTileable::IMG_CENTRE)->GetSprite());
    EXPECT_EQ(pFullCentre->fRotation, 0.0f);
    const SNullObjectState* pTurned = State(pCentre->GetImage(CUIC_ImagenTileable::IMG_CENTRE)->GetSprite());
    EXPECT_EQ(pTurned->fRotation, 1.5f);
    EXPECT_EQ(pTurned->afRotationCentre[0], 0.25f);
    EXPECT_EQ(pTurned->afRotationCentre[1], 0.75f);
}

TEST_F(FrameTest, BadBlocksFailAndLeaveNoPicture)
{
    // In order: an unknown mode, a side frame without its two ends, and a picture that cannot be
    // made.
    for (const std::string& block :
         {FullFrame(".MODO_TILEADO \"OTRO\""),
          std::string(".MODO_TILEADO \"LATERAL\" ") + Image("IMG_CENTRAL", 3, 3),
          // A picture whose texture does not exist: the frame would have a hole.
          std::string(".MODO_TILEADO \"CENTRAL\" .IMG_CENTRAL [ .FILE \"falta.png\" .SX 4 .SY 4 ]")})
    {
        bool bStarted = true;
        // A control that fails to start is still handed back, so a pointer that is not null proves
        // nothing about success. Only the flag tells.
        ASSERT_NE(Make<CUIC_ImagenTileable>("UIC_IMAGENTILEABLE", block, &bStarted), nullptr);
        EXPECT_FALSE(bStarted) << block;
    }
    m_pTree->UpdateAll();
    // Pictures made before the failure was found must not outlive it. The first block has all nine
    // of its pictures in order and fails on its mode alone.
    EXPECT_TRUE(m_pScene->GetLiveObjects().empty());
}

// Tooltips are tested in two ways here: through a zone that hears the pointer and logic steps, and
// made directly where only placement or reading matters.
class TooltipTest : public PointerFixture
{
protected:
    /// A zone over (100, 100)-(300, 200) with a tooltip.
    CUIC_ZonaSensible* AddZoneWithTip(const std::string& tip)
    {
        auto* pZone = Add<CUIC_ZonaSensible>(
            "UIC_ZONASENSIBLE", ".RECT [ 100 100 300 200 ] .TOOL_TIP [ .TEXT \"Ayuda\" " + tip + " ]",
            "ZONA");
        // The pointer starts outside the zone, so a test's first move into it is a real entry.
        Move(20, 20);
        return pZone;
    }
    // The first text segment stands for the whole tooltip, so the tooltip must have text.
    static bool Shown(const CUIC_ToolTip* pTip) { return pTip->GetSegments()[0].pGrxText->IsActive(); }
};

TEST_F(TooltipTest, ShowsInTheFourthUpdateAfterTheLastMove)
{
    CUIC_ZonaSensible* pZone = AddZoneWithTip("");
    ASSERT_NE(pZone, nullptr);
    CUIC_ToolTip* pTip = pZone->GetToolTip();
    ASSERT_NE(pTip, nullptr);
    EXPECT_EQ(pTip->GetDelaySteps(), 3u) << "300 ms at 10 steps a second";
    Move(150, 150);
    Step(2);
    Move(160, 150);
    // Two steps before the second move and three after it make five, which would be enough if the
    // delay ran on from the first entry. Counted from the last move, the fourth step is still to
    // come.
    Step(3);
    EXPECT_FALSE(Shown(pTip)) << "each move restarts the delay";
    Step(1);
    EXPECT_TRUE(Shown(pTip));
    // Once shown it follows the pointer; leaving hides it at once.
    Move(170, 150);
    EXPECT_TRUE(Shown(pTip));
    // x = 400 is past the zone's right edge at 300. The wait ends as well, so later steps have
    // nothing left to show.
    Move(400, 150);
    EXPECT_FALSE(Shown(pTip));
    EXPECT_FALSE(pTip->IsPending());
}

TEST_F(TooltipTest, WithTheSwitchOffItStaysPending)
{
    // With no delay to wait for, only the switch can hold the tooltip back.
    CUIC_ZonaSensible* pZone = AddZoneWithTip(".SHOW_TIME 0");
    ASSERT_NE(pZone, nullptr);
    SetTooltipsEnabled(false);
    Move(150, 150);
    Step(5);
    EXPECT_FALSE(Shown(pZone->GetToolTip()));
    EXPECT_TRUE(pZone->GetToolTip()->IsPending());
    SetTooltipsEnabled(true);
    // The tooltip was still pending, so one step shows it without a new pointer move.
    Step(1);
    EXPECT_TRUE(Shown(pZone->GetToolTip()));
}

TEST_F(TooltipTest, KeptInsideTheScreenByItsBackground)
{
    // A background of one 100 by 20 picture; the text is centred in it.
    CUIC_ZonaSensible* pZone = Add<CUIC_ZonaSensible>(
        "UIC_ZONASENSIBLE",
        ".RECT [ 900 700 1023 767 ] .TOOL_TIP [ .TEXT \"Ayuda\" .X 10 .Y 10 .SHOW_TIME 0 "
        ".IMAGEN_FONDO [ .MODO_TILEADO \"CENTRAL\" .IMG_CENTRAL [ .FILE \"pic.png\" .SX 100 .SY 20 ] "
        ".ANCHO 100 .ALTO 20 ] ]",
        "ZONA");
    ASSERT_NE(pZone, nullptr);
    CUIC_ToolTip* pTip = pZone->GetToolTip();
    pZone->GetToolTip()->GetBackground();
    Move(1000, 740);
    Step(1);
    ASSERT_TRUE(Shown(pTip));
    const int32_t iWidth = pTip->GetBackground()->GetWidth();
    const int32_t iHeight = pTip->GetBackground()->GetHeight();
    // The pointer plus the offset gives (1010, 750), where a 100 by 20 background would run off
    // both edges. It is pulled back to leave 4 pixels: 1024 - 100 - 4 = 920 and 768 - 20 - 4 =
    // 744.
    EXPECT_EQ(pTip->GetX(), 1024 - iWidth - 4);
    EXPECT_EQ(pTip->GetY(), 768 - iHeight - 4);
    pTip->SetLayer(3);
    // A tooltip stays on its own fixed layer whatever layer it is asked to take.
    EXPECT_EQ(State(pTip->GetSegments()[0].pGrxText)->iLayer, CUIC_ToolTip::kLayer);
}

TEST_F(TooltipTest, PlacedAtNineHundredTwentyByAHundredWideBackground)
{
    auto* pTip =
        Make<CUIC_ToolTip>("UIC_TOOLTIP", ".TEXT \"Ayuda\" .X 10 .Y 0 .SHOW_TIME 0 .IMAGEN_FONDO [ "
                                          ".MODO_TILEADO \"CENTRAL\" .IMG_CENTRAL [ .FILE \"pic.png\" ] ]");
    ASSERT_NE(pTip, nullptr);
    ASSERT_TRUE(pTip->IsInit());
    // The size is set after the tooltip is made, so placement has to use the background's size at
    // that moment. From x = 1010 it would end at 1110, so x becomes 920; y has room and stays at
    // 300.
    pTip->GetBackground()->SetSize(100, 30);
    pTip->SetPosition(1000, 300);
    EXPECT_EQ(pTip->GetX(), 920);
    EXPECT_EQ(pTip->GetY(), 300);
}

TEST_F(TooltipTest, WithoutABackgroundTheTextIsPlacedAlone)
{
    // The background's picture cannot be made, so the tooltip has none.
    auto* pTip =
        Make<CUIC_ToolTip>("UIC_TOOLTIP", ".TEXT \"Ayuda\" .X 10 .Y 5 .IMAGEN_FONDO [ "
                                          ".MODO_TILEADO \"CENTRAL\" .IMG_CENTRAL [ .FILE \"falta.png\" ] ]");
    ASSERT_NE(pTip, nullptr);
    ASSERT_TRUE(pTip->IsInit());
    // A background whose texture is absent is dropped and the tooltip still starts. A background
    // with an unknown mode is treated differently and fails the whole tooltip, as the bad blocks
    // below show.
    EXPECT_EQ(pTip->GetBackground(), nullptr);
    // Five letters of 8 pixels: kept inside the screen by the text's own width.
    pTip->SetPosition(1000, 300);
    // Placed at 1000 + 10, the 40 pixels of text would end at 1050, so x is pulled back to 980.
    // The y offset is simply added: 300 + 5 = 305.
    EXPECT_EQ(pTip->GetX(), 1024 - 40 - 4);
    EXPECT_EQ(pTip->GetY(), 305);
}

TEST_F(TooltipTest, BadBlocksFail)
{
    for (const char* pszBlock :
         {".TEXT \"a\" .STYLE \"NO_EXISTE\"", ".TEXT \"a\" .IMAGEN_FONDO [ .MODO_TILEADO \"X\" ]"})
    {
        bool bStarted = true;
        ASSERT_NE(Make<CUIC_ToolTip>("UIC_TOOLTIP", pszBlock, &bStarted), nullptr);
        EXPECT_FALSE(bStarted) << pszBlock;
    }
}

TEST_F(TooltipTest, AStyleGivesWhatTheBlockLeavesOutButNotTheScale)
{
    m_Dir.Write("estilos.sb",
                R"(.TOOLTIP_PARAMS [ [ .KEY "AYUDA" .PARAMS [ .TEXT "x" .SCALE 2.0 .SHOW_TIME 1000
        .COLOR [ .R 10 .G 20 .B 30 ] ] ] ])");
    // The styles must be loaded before the block is read, because the reader looks the name up at
    // that moment.
    ASSERT_TRUE(LoadUIStyles(StrHandle("estilos.sb"), true));
    CUIC_ToolTip::sUICToolTipInitParams params;
    ASSERT_TRUE(ReadToolTipParams(ParseSbText(".STYLE \"AYUDA\" .TEXT \"Ayuda\""), params));
    // The style asks for 2.0, but the scale does not come from it.
    EXPECT_FLOAT_EQ(params.fScale, 1.0f);
    // The colour does come from the style: 10, 20 and 30 are 0A, 14 and 1E, with full opacity as
    // the style names none.
    EXPECT_EQ(params.color, 0xFF0A141Eu);
    EXPECT_EQ(params.uTimeToShowText, 300u) << "\"SHOW_TIME\" is the block's own";
}
