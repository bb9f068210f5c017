// The floating-text viewer: alpha over a line's life, chaining, the line and height limits, wrapping,
// alignment, the centred stack and the player colours.
#include "../WidgetFixture.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/widgets/panels/UIC_VisorTextoEmergente.h"

#include <string>
#include <vector>

namespace
{
using Line = CUIC_VisorTextoEmergente::SText;

// Lines are added through Add() and read back through Texts() or GetLines(). Time moves by Step(),
// 100 ms each, which also ages the lines.
class FloatingTextTest : public WidgetFixture
{
protected:
    /// A viewer under a holder proc, so its lines have a parent too.
    CUIC_VisorTextoEmergente* MakeViewer(const std::string& block)
    {
        m_pHolder = new CUIC(nullptr);
        auto* pViewer = dynamic_cast<CUIC_VisorTextoEmergente*>(
            CObjectFactory::Create("UI_VISOR_TEXTO_EMERGENTE", m_pHolder));
        EXPECT_NE(pViewer, nullptr);
        EXPECT_TRUE(pViewer->Start(ParseSbText(block)));
        return pViewer;
    }
    // The fade-out comes before the fade-in here, as in the viewer's AddText(). Both are plain
    // numbers, so swapping them compiles without a word. The text is opaque white in the viewer's
    // default font.
    static bool Add(CUIC_VisorTextoEmergente& viewer, const char* text, uint32_t uLife, uint32_t uOut,
                    uint32_t uIn, bool bPush, bool bKeep)
    {
        return viewer.AddText(StrHandle(text), 0xFFFFFFFF, StrHandle(), 0.0f, uLife, uOut, uIn, bPush, bKeep);
    }
    // GetLines() runs from the oldest line to the newest, and so does this list.
    static std::vector<std::string> Texts(const CUIC_VisorTextoEmergente& viewer)
    {
        std::vector<std::string> texts;
        for (const Line& line : viewer.GetLines())
            texts.emplace_back(line.m_pText->GetTextInfo().hText.Text());
        return texts;
    }

    CUIC* m_pHolder = nullptr;
};

struct SAlphaCase
{
    const char* pszCase;
    uint32_t uLived;
    uint8_t uAlpha;
};

class FloatingTextAlphaTest : public ::testing::TestWithParam<SAlphaCase>
{
};

TEST_P(FloatingTextAlphaTest, FadesInHoldsAndFadesOut)
{
    // LineAlpha() is static and needs only the line's times, so the line is filled by hand without
    // a viewer or a text control.
    Line line;
    line.m_uTotalLife = 3000;
    line.m_uFadeInTime = 500;
    line.m_uFadeOutTime = 1000;
    line.m_bVisible = true;
    line.m_uLife = GetParam().uLived;
    EXPECT_EQ(CUIC_VisorTextoEmergente::LineAlpha(line), GetParam().uAlpha);
}

// During the fade-in alpha is the share of its time: 100 / 500 of 255 is 51. During the fade-out
// it is the share still left: 100 / 1000 of 255 is 25.5, rounded to 26. Past the end no fade
// applies, so the result is 255 rather than a value from a negative time.
INSTANTIATE_TEST_SUITE_P(Lives, FloatingTextAlphaTest,
                         ::testing::Values(SAlphaCase{"born", 0, 0}, SAlphaCase{"first_step", 100, 51},
                                           SAlphaCase{"faded_in", 500, 255}, SAlphaCase{"holding", 1900, 255},
                                           SAlphaCase{"fading_out", 2900, 26},
                                           SAlphaCase{"past_end", 3100, 255}),
                         SCaseNameFromPsz());

TEST(FloatingTextAlpha, HiddenLineAndZeroFadeOut)
{
    Line line;
    line.m_uTotalLife = 3000;
    line.m_uLife = 1000;
    // A new line is hidden by default, and that wins over its age: at 1000 of 3000 ms it would
    // otherwise be opaque.
    EXPECT_EQ(CUIC_VisorTextoEmergente::LineAlpha(line), 0);
    // A wrapped piece whose share of the life rounded to 0 has no fade-out left to divide by.
    Line piece;
    piece.m_bVisible = true;
    EXPECT_EQ(CUIC_VisorTextoEmergente::LineAlpha(piece), 255);
}

TEST_F(FloatingTextTest, ReadsItsBlockWithDefaults)
{
    auto* pViewer = MakeViewer(R"(.X 10 .Y 20 .MAX_WIDTH 300 .JUG_FRANCIA [ .COLOR [ .R 1 .G 2 ] ]
        .DEFAULT_COLOR [ .G 0 ] .HALIGN "RIGHT" .VALIGN "MIDDLE")");
    EXPECT_EQ(pViewer->m_x, 10);
    EXPECT_EQ(pViewer->m_y, 20);
    EXPECT_EQ(pViewer->m_nMaxLines, 5);
    EXPECT_EQ(pViewer->m_nMaxHeight, 0);
    EXPECT_EQ(pViewer->m_nMaxWidth, 300);
    EXPECT_EQ(pViewer->m_halign, CUIC_VisorTextoEmergente::ALIGN_RIGHT);
    EXPECT_EQ(pViewer->m_valign, CUIC_VisorTextoEmergente::ALIGN_CENTER);
    EXPECT_STREQ(pViewer->m_DefFont.Text(), "Fonts\\Default.fnt");
    // A channel left out of a colour block counts as 255. Here only green is given, as 0, so red
    // and blue stay full. In the same way .R 1 .G 2 becomes 0xFF0102FF.
    EXPECT_EQ(pViewer->m_DefCol, 0xFFFF00FFu);
    EXPECT_EQ(pViewer->m_colorFrancia, 0xFF0102FFu);
    EXPECT_EQ(pViewer->m_colorInglaterra, 0xFFFF4040u);
    EXPECT_EQ(pViewer->m_colorNeutro, 0xFF808080u);

    auto* pHeight = MakeViewer(".MAX_HEIGHT 40 .MAX_LINES 3");
    EXPECT_EQ(pHeight->m_nMaxHeight, 40);
    // A height limit replaces the line limit: .MAX_LINES 3 is in the block and is still read as 0.
    EXPECT_EQ(pHeight->m_nMaxLines, 0);
    EXPECT_EQ(pHeight->m_halign, CUIC_VisorTextoEmergente::ALIGN_LEFT);
    EXPECT_EQ(pHeight->m_valign, CUIC_VisorTextoEmergente::ALIGN_TOP);
}

TEST_F(FloatingTextTest, LineLivesItsLifeAndGoesInTheStepItEnds)
{
    auto* pViewer = MakeViewer(".X 100 .Y 50");
    ASSERT_TRUE(Add(*pViewer, "hello", 3000, 1000, 500, true, false));
    // Kept for the search at the end, where the control is gone and the pointer is compared but
    // not followed.
    const CUIC_Text* pText = pViewer->GetLines()[0].m_pText;
    const SNullObjectState* pState = State(pText->GetSegments()[0].pGrxText);
    ASSERT_NE(pState, nullptr);
    EXPECT_EQ(pState->iX, 100);
    EXPECT_EQ(pState->iY, 50);
    // 29 steps are 2900 ms, the last moment at which the line still exists. The next step reaches
    // 3000 and has to remove the line and its text control together.
    Step(29);
    ASSERT_EQ(pViewer->GetLines().size(), 1u);
    EXPECT_EQ(pViewer->GetLines()[0].m_uLife, 2900u);
    Step();
    EXPECT_TRUE(pViewer->GetLines().empty());
    EXPECT_EQ(m_pTree->FindNode(pText), nullptr);
}

TEST_F(FloatingTextTest, FadesLongerThanTheLifeAreClamped)
{
    auto* pViewer = MakeViewer(".X 0");
    ASSERT_TRUE(Add(*pViewer, "x", 3000, 1500, 4000, true, false));
    // The fade-in is cut to the life first, then the fade-out gets what is left: 3000 - 3000 = 0.
    EXPECT_EQ(pViewer->GetLines()[0].m_uFadeInTime, 3000u);
    EXPECT_EQ(pViewer->GetLines()[0].m_uFadeOutTime, 0u);
    // Defaults: life 6000, fade-out 1500, no fade-in.
    ASSERT_TRUE(Add(*pViewer, "y", 0, 0, 0, true, false));
    EXPECT_EQ(pViewer->GetLines()[1].m_uTotalLife, 6000u);
    EXPECT_EQ(pViewer->GetLines()[1].m_uFadeOutTime, 1500u);
}

TEST_F(FloatingTextTest, ChainedLinesWaitForTheOneBefore)
{
    auto* pViewer = MakeViewer(".X 0");
    ASSERT_TRUE(Add(*pViewer, "first", 6000, 1500, 0, false, false));
    ASSERT_TRUE(Add(*pViewer, "second", 6000, 1500, 0, false, false));
    // The first line ends at 6000 ms. The second has the first one's time added to its own 6000,
    // so it ends at 12000, which is step 120.
    Step(60);
    EXPECT_EQ(Texts(*pViewer), std::vector<std::string>{"second"});
    Step(59);
    EXPECT_EQ(pViewer->GetLines().size(), 1u);
    Step();
    EXPECT_TRUE(pViewer->GetLines().empty());
}

TEST_F(FloatingTextTest, LineLimitPushesTheOldestOut)
{
    auto* pViewer = MakeViewer(".MAX_LINES 2");
    ASSERT_TRUE(pViewer->AddTextDefault(StrHandle("one")));
    ASSERT_TRUE(pViewer->AddTextDefault(StrHandle("two")));
    // Taken before the third line arrives, since the entry leaves the list in that call.
    const CUIC_Text* pOldest = pViewer->GetLines()[0].m_pText;
    ASSERT_TRUE(pViewer->AddTextDefault(StrHandle("three")));
    EXPECT_EQ(Texts(*pViewer), (std::vector<std::string>{"two", "three"}));
    // The control is marked dead at once and leaves the tree later, so it can still be asked here.
    EXPECT_TRUE(pOldest->IsDead());
}

TEST_F(FloatingTextTest, HeightLimitPushesOrHoldsBack)
{
    // 16-pixel lines in a 40-pixel stack: two fit.
    auto* pViewer = MakeViewer(".MAX_HEIGHT 40");
    ASSERT_TRUE(Add(*pViewer, "a", 6000, 1500, 0, true, false));
    ASSERT_TRUE(Add(*pViewer, "b", 6000, 1500, 0, true, false));
    ASSERT_TRUE(Add(*pViewer, "c", 6000, 1500, 0, true, false));
    // Three lines need 48 pixels, more than 40, so the oldest had to go.
    EXPECT_EQ(Texts(*pViewer), (std::vector<std::string>{"b", "c"}));
    // A line that does not push waits unseen and does not age.
    ASSERT_TRUE(Add(*pViewer, "d", 6000, 1500, 0, false, true));
    // The waiting line is in the list but hidden. Its life stays 0 while the line before it ages
    // by 500 ms, so it loses no showing time by waiting.
    EXPECT_FALSE(pViewer->GetLines()[2].m_bVisible);
    Step(5);
    EXPECT_EQ(pViewer->GetLines()[2].m_uLife, 0u);
    EXPECT_EQ(pViewer->GetLines()[1].m_uLife, 500u);
}

// How a wrapped text shares out its life. bPush and bKeep are the arguments given to AddText(),
// the rest is what the two pieces must end up with.
struct SWrapCase
{
    const char* pszCase;
    bool bPush;
    bool bKeep;
    uint32_t uFirstLife;
    uint32_t uSecondLife;
    bool bSecondVisible;
};

class FloatingTextWrapTest : public FloatingTextTest, public ::testing::WithParamInterface<SWrapCase>
{
};

TEST_P(FloatingTextWrapTest, WideTextBecomesPieces)
{
    const SWrapCase& c = GetParam();
    // 8-pixel characters, 80 pixels: ten characters a line.
    auto* pViewer = MakeViewer(".MAX_WIDTH 80 .MAX_LINES 5");
    ASSERT_TRUE(Add(*pViewer, "  aaaa bbbb cccc dddd", 6300, 100, 0, c.bPush, c.bKeep));
    // The leading spaces and the space at the break are dropped. "aaaa bbbb" has 9 characters, and
    // adding "cccc" would make 14, over the limit of 10.
    ASSERT_EQ(Texts(*pViewer), (std::vector<std::string>{"aaaa bbbb", "cccc dddd"}));
    EXPECT_EQ(pViewer->GetLines()[0].m_uTotalLife, c.uFirstLife);
    EXPECT_EQ(pViewer->GetLines()[1].m_uTotalLife, c.uSecondLife);
    EXPECT_EQ(pViewer->GetLines()[1].m_bVisible, c.bSecondVisible);
}

// Split by characters, a piece gets its share of the whole text, spaces included: 9 of 21
// characters, and 6300 * 9 / 21 = 2700. Kept together, both pieces have the full 6300 and end at
// once. Chained, the second also waits out the first, so its life is 2700 + 2700 = 5400.
INSTANTIATE_TEST_SUITE_P(Lives, FloatingTextWrapTest,
                         ::testing::Values(SWrapCase{"split_by_characters", true, false, 2700, 2700, true},
                                           SWrapCase{"kept_together", true, true, 6300, 6300, true},
                                           SWrapCase{"chained_pieces", false, false, 2700, 2700 + 2700,
                                                     true}),
                         SCaseNameFromPsz());

// 40 pixels hold five characters and the first word has eight, so there is no place to break. The
// text stays whole, "ij" included, which also keeps the wrapping from looping on a word that
// cannot fit.
TEST_F(FloatingTextTest, FirstWordTooWideKeepsTheWholeRest)
{
    auto* pViewer = MakeViewer(".MAX_WIDTH 40");
    ASSERT_TRUE(Add(*pViewer, "abcdefgh ij", 6000, 100, 0, true, true));
    EXPECT_EQ(Texts(*pViewer), std::vector<std::string>{"abcdefgh ij"});
}

// `block` sets the alignment, and iX and iY are the top left corner expected for the newest line.
struct SAlignCase
{
    const char* pszCase;
    const char* block;
    int32_t iX;
    int32_t iY;
};

class FloatingTextAlignTest : public FloatingTextTest, public ::testing::WithParamInterface<SAlignCase>
{
};

TEST_P(FloatingTextAlignTest, NewestLineSitsAtTheAnchor)
{
    // "abcd" is 32 by 16; the older line "ef" lies 16 pixels further from the anchor.
    auto* pViewer = MakeViewer(std::string(".X 500 .Y 300 ") + GetParam().block);
    ASSERT_TRUE(Add(*pViewer, "ef", 6000, 100, 0, true, false));
    ASSERT_TRUE(Add(*pViewer, "abcd", 6000, 100, 0, true, false));
    std::vector<CUIC_VisorTextoEmergente::SLineState> states;
    // Besides placing the text controls, Layout() fills the given list with the state of each line
    // it places.
    pViewer->Layout(&states);
    ASSERT_EQ(states.size(), 2u);
    // The states run from the newest line to the oldest, the reverse of GetLines(), where the same
    // line is at index 1.
    EXPECT_STREQ(states[0].m_text.Text(), "abcd");
    EXPECT_EQ(states[0].m_x, GetParam().iX);
    EXPECT_EQ(states[0].m_y, GetParam().iY);
    EXPECT_EQ(states[0].m_dwColor, 0xFFFFFFFFu);
    const CUIC_Text* pNewest = pViewer->GetLines()[1].m_pText;
    EXPECT_EQ(pNewest->GetX(), GetParam().iX);
    EXPECT_EQ(pNewest->GetY(), GetParam().iY);
}

// With the anchor at (500, 300) and a text of 32 by 16, right alignment gives 500 - 32 = 468,
// centring 500 - 16 = 484 and bottom alignment 300 - 16 = 284. A horizontal word that is neither
// LEFT nor RIGHT counts as centred.
INSTANTIATE_TEST_SUITE_P(Anchors, FloatingTextAlignTest,
                         ::testing::Values(SAlignCase{"left_top", R"(.HALIGN "LEFT" .VALIGN "TOP")", 500,
                                                      300},
                                           SAlignCase{"right_top", R"(.HALIGN "RIGHT")", 468, 300},
                                           SAlignCase{"centre_top", R"(.HALIGN "CENTER")", 484, 300},
                                           SAlignCase{"any_text_centres", R"(.HALIGN "MIDDLE")", 484, 300},
                                           SAlignCase{"left_bottom", R"(.VALIGN "BOTTOM")", 500, 284},
                                           // The top reference took 300 with the first line; two lines
                                           // counted put the newest at 300 + 2.
                                           SAlignCase{"left_centred", R"(.VALIGN "CENTER")", 500, 302}),
                         SCaseNameFromPsz());

TEST_F(FloatingTextTest, CentredStackCreepsOnePixelEveryThirdStep)
{
    auto* pViewer = MakeViewer(R"(.X 0 .Y 300 .VALIGN "CENTER" .MAX_HEIGHT 200)");
    ASSERT_TRUE(Add(*pViewer, "a", 6000, 100, 0, true, false));
    // With one line the stack is 16 high and starts at 300 - 8 = 292. The first line takes its
    // place at once, without creeping.
    EXPECT_EQ(pViewer->m_CurVCenter, 292);
    ASSERT_TRUE(Add(*pViewer, "b", 6000, 100, 0, true, false));
    // Two lines are 32 high, so the goal is 300 - 16 = 284. The current position stays behind and
    // follows one pixel at a time, so the visible lines do not jump.
    EXPECT_EQ(pViewer->m_DesVCenter, 284);
    EXPECT_EQ(pViewer->m_CurVCenter, 292);
    Step(2);
    EXPECT_EQ(pViewer->m_CurVCenter, 292);
    Step();
    EXPECT_EQ(pViewer->m_CurVCenter, 291);
    Step(3);
    // Six steps have moved it two pixels, from 292 to 290.
    EXPECT_EQ(pViewer->m_CurVCenter, 290);
    pViewer->ClearLines();
    Step();
    // An empty stack loses its position in the next step, so a later stack does not start from the
    // old one.
    EXPECT_EQ(pViewer->m_CurVCenter, -1);
}

TEST_F(FloatingTextTest, PlayerColours)
{
    auto* pViewer = MakeViewer(".JUG_INGLATERRA [ .COLOR [ .R 10 .G 20 .B 30 ] ]");
    // The block's key and the player's key differ: the colour read from JUG_INGLATERRA belongs to
    // the player JUG_GRAN_BRETANYA. Asking for JUG_INGLATERRA itself finds no player and gives the
    // neutral colour. The values 10, 20 and 30 are 0A, 14 and 1E in hexadecimal.
    EXPECT_EQ(pViewer->PlayerColour(StrHandle("JUG_GRAN_BRETANYA")), 0xFF0A141Eu);
    EXPECT_EQ(pViewer->PlayerColour(StrHandle("JUG_INGLATERRA")), pViewer->m_colorNeutro);
    // Not set in this block, so it is the built-in colour.
    EXPECT_EQ(pViewer->PlayerColour(StrHandle("JUG_RUSIA")), 0xFF40FF40u);
    ASSERT_TRUE(pViewer->AddTextForPlayer(StrHandle("hurrah"), StrHandle("JUG_GRAN_BRETANYA")));
    const Line& line = pViewer->GetLines()[0];
    // The mask leaves alpha out and compares red, green and blue.
    EXPECT_EQ(line.m_pText->GetTextInfo().defaultColor & 0xFFFFFF, 0x0A141Eu);
    EXPECT_TRUE(line.m_bPushOldText);
    EXPECT_FALSE(line.m_bKeepTogether);
}

TEST_F(FloatingTextTest, SequenceCaptionsMapOntoTheLines)
{
    auto* pViewer = MakeViewer(".X 0");
    // Called through the interface, whose AddText() takes the fade-in before the fade-out, the
    // opposite of the viewer's own order. The distinct times 300 and 700 would show a mix-up. The
    // last two arguments are push and keep together.
    IVisorTextoEmergente& captions = *pViewer;
    const StrHandle hFont("Fonts/Other.fnt");
    captions.AddText(StrHandle("caption"), 0xFF112233, &hFont, 4000, 300, 700, 0, 1);
    ASSERT_EQ(pViewer->GetLines().size(), 1u);
    const Line& line = pViewer->GetLines()[0];
    EXPECT_EQ(line.m_uTotalLife, 4000u);
    EXPECT_EQ(line.m_uFadeInTime, 300u);
    EXPECT_EQ(line.m_uFadeOutTime, 700u);
    EXPECT_FALSE(line.m_bPushOldText);
    EXPECT_TRUE(line.m_bKeepTogether);
    EXPECT_STREQ(line.m_pText->GetTextInfo().hFontName.Text(), "Fonts/Other.fnt");
    captions.ClearLines();
    EXPECT_TRUE(pViewer->GetLines().empty());
}

TEST_F(FloatingTextTest, LinesWithoutAFontAreRefusedOrRemoved)
{
    auto* pViewer = MakeViewer(".X 0");
    // No text control can be made: no line.
    CObjectFactory::RegisterCreator("UIC_TEXT", [](CProc*) -> CProc* { return nullptr; });
    EXPECT_FALSE(pViewer->AddTextDefault(StrHandle("x")));
    EXPECT_TRUE(pViewer->GetLines().empty());
    // The creators are shared by whatever uses the factory, so the real one must be put back. The
    // checks above are EXPECTs, which do not leave the test, so this line runs even when they
    // fail.
    CObjectFactory::RegisterCreator("UIC_TEXT", &CreateProcOf<CUIC_Text>);
    ASSERT_TRUE(pViewer->AddTextDefault(StrHandle("y")));
    // A line whose font went (its control stopped) is dropped by the next pass.
    pViewer->GetLines()[0].m_pText->Stop();
    // The list still holds the line until this pass finds that its font is gone.
    Step();
    EXPECT_TRUE(pViewer->GetLines().empty());
}

TEST_F(FloatingTextTest, StoppedViewerTakesItsLinesAlong)
{
    auto* pViewer = MakeViewer(".X 0");
    ASSERT_TRUE(pViewer->AddTextDefault(StrHandle("a")));
    const CUIC_Text* pText = pViewer->GetLines()[0].m_pText;
    pViewer->Kill();
    Step(2);
    // Killing the viewer must take the line's control out of the tree as well. The pointer is
    // again just a search key.
    EXPECT_EQ(m_pTree->FindNode(pText), nullptr);
    // The holder, the only proc left, takes nothing more down with it.
    m_pHolder->Kill();
    Step();
}

TEST_F(FloatingTextTest, ActivityGoesToTheLinesOnly)
{
    auto* pViewer = MakeViewer(".X 0");
    ASSERT_TRUE(pViewer->AddTextDefault(StrHandle("a")));
    // Compared with its earlier state rather than a fixed value: the call must leave the viewer's
    // own activity as it was and pass the new one to the text controls.
    const bool bViewerActive = pViewer->IsActive();
    pViewer->SetActive(false);
    EXPECT_FALSE(pViewer->GetLines()[0].m_pText->IsActive());
    EXPECT_EQ(pViewer->IsActive(), bViewerActive);
}
} // namespace
