// Graphic and text options over the real input service: the option messages of pointer and hot-key use,
// the mouse button, the picture or colour of each state, caption placement and the disabled look.
#include "../../PointerFixture.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_OpcionGrafica.h"
#include "ui/framework/controls/UIC_OpcionTexto.h"

#include <SDL.h>

#include <functional>

namespace
{
/// A graphic option over (100, 100)-(149, 119), one picture row per state.
std::string GraphicBlock(const std::string& extra)
{
    // The three states use one picture at rows 0, 20 and 40, matching the height of 20, so the row
    // tells which state is drawn. The extra keys come last and can therefore add to these but not
    // override them.
    return ".X 100 .Y 100 .SX 50 .SY 20 .NO_SELECT [ .FILE \"pic.png\" ] .SELECT [ .FILE \"pic.png\" .V 20 ] "
           ".CLICK [ .FILE \"pic.png\" .V 40 ] " +
           extra;
}
} // namespace

// Builds options and reads their sprites for the tests below. The using lines make the input calls
// public, because the lambdas in the message cases are not members and act on the fixture from
// outside.
class OptionFixture : public PointerFixture
{
public:
    using PointerFixture::Key;
    using PointerFixture::Move;
    using PointerFixture::Press;
    using PointerFixture::Release;

protected:
    CUIC_OpcionGrafica* AddGraphic(const std::string& extra)
    {
        auto* pOption = Add<CUIC_OpcionGrafica>("UIC_OPCIONGRAFICA", GraphicBlock(extra), "OPCI");
        // Parks the pointer off the option and drops the messages so far, so that the first move
        // onto it counts as entering. The result may be null, which callers check.
        Move(20, 20);
        Take();
        return pOption;
    }
    // Each state has its own bitmap, and a change of state switches which sprite is active, so a
    // test can check both the new picture and the old one.
    bool Shown(CUIC_OpcionGrafica* pOption, uint32_t uState)
    {
        return State(pOption->GetBitmap(uState)->GetSprite())->bActive;
    }
};

struct SOptionCase
{
    const char* pszCase;
    const char* pszExtra;
    // Runs after the option exists and the message list is empty; what it causes is compared in
    // full and in order with the expected numbers.
    std::function<void(OptionFixture&)> act;
    std::vector<uint32_t> expected;
};

class OptionMessages : public OptionFixture, public ::testing::WithParamInterface<SOptionCase>
{
};

// The option itself is not needed after the null check, since the lambda works through the pointer
// and the result is read from the messages.
TEST_P(OptionMessages, SendsTheOptionMessages)
{
    ASSERT_NE(AddGraphic(GetParam().pszExtra), nullptr);
    GetParam().act(*this);
    EXPECT_EQ(Numbers(), GetParam().expected);
}

// 32 comes when the pointer enters, 33 when it leaves, 35 on a press and 34 on a release inside.
// The .BOTON key picks the mouse button that clicks; without it the left one does.
INSTANTIATE_TEST_SUITE_P(Options, OptionMessages,
                         ::testing::Values(SOptionCase{"PressAndReleaseInside",
                                                       "",
                                                       [](OptionFixture& f)
                                                       {
                                                           f.Move(110, 110);
                                                           f.Press(kLeftButton, 110, 110);
                                                           f.Release(kLeftButton, 110, 110);
                                                       },
                                                       {32, 35, 34}},
                                           SOptionCase{"PressInsideReleaseOutside",
                                                       "",
                                                       [](OptionFixture& f)
                                                       {
                                                           f.Move(110, 110);
                                                           f.Press(kLeftButton, 110, 110);
                                                           // Leaving with the button held gives up the click:
                                                           // 33 comes and the release outside adds no 34.
                                                           f.Move(300, 300);
                                                           f.Release(kLeftButton, 300, 300);
                                                       },
                                                       {32, 35, 33}},
                                           SOptionCase{"RightButtonOptionIgnoresLeftClicks",
                                                       ".BOTON 2",
                                                       [](OptionFixture& f)
                                                       {
                                                           // Highlighting does not depend on the button, so 32
                                                           // still comes while the left press and release send
                                                           // nothing.
                                                           f.Move(110, 110);
                                                           f.Press(kLeftButton, 110, 110);
                                                           f.Release(kLeftButton, 110, 110);
                                                       },
                                                       {32}},
                                           SOptionCase{"RightButtonOptionTakesRightClicks",
                                                       ".BOTON 2",
                                                       [](OptionFixture& f)
                                                       {
                                                           f.Move(110, 110);
                                                           f.Press(kRightButton, 110, 110);
                                                           f.Release(kRightButton, 110, 110);
                                                       },
                                                       {32, 35, 34}},
                                           SOptionCase{"LeaveWithoutPress",
                                                       "",
                                                       [](OptionFixture& f)
                                                       {
                                                           f.Move(110, 110);
                                                           f.Move(300, 300);
                                                       },
                                                       {32, 33}}),
                         SCaseNameFromPsz());

// The pointer rests at (20, 20) throughout, so the zeros in the messages show that a key click
// does not carry the pointer's position. The key-down first highlights the option (32) and then
// presses it (35), as a mouse would.
TEST_F(OptionFixture, TheHotKeyClicksWithZeroPoint)
{
    ASSERT_NE(AddGraphic(".KEY [ .TECLA \"KEY_F1\" ]"), nullptr);
    Key(true, SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE);
    std::vector<SReceived> received = Take();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].uMsg, 32u);
    EXPECT_EQ(received[1].uMsg, 35u);
    for (const SReceived& msg : received)
    {
        EXPECT_EQ(msg.uSender, FourCC("OPCI"));
        EXPECT_EQ(msg.a[0], 0);
        EXPECT_EQ(msg.a[1], 0);
    }
    Key(false, SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE);
    received = Take();
    // Exactly one message: letting the key go sends 34 but no 33, so the option stays highlighted.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].uMsg, 34u);
    EXPECT_EQ(received[0].a[0], 0);
    // Already highlighted: the next key-down gives no second 32.
    Key(true, SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE);
    EXPECT_EQ(Numbers(), std::vector<uint32_t>{35});
}

TEST_F(OptionFixture, EachStateShowsItsPictureAndTheMessageCarriesThePointer)
{
    CUIC_OpcionGrafica* pOption = AddGraphic("");
    ASSERT_NE(pOption, nullptr);
    EXPECT_TRUE(Shown(pOption, CUIC_Opcion::STATE_NO_SELECT));
    // Inside the area of (100, 100) to (149, 119), with different x and y so that swapped
    // coordinates would show.
    Move(120, 105);
    EXPECT_TRUE(Shown(pOption, CUIC_Opcion::STATE_SELECT));
    EXPECT_FALSE(Shown(pOption, CUIC_Opcion::STATE_NO_SELECT));
    Press(kLeftButton, 120, 105);
    EXPECT_TRUE(Shown(pOption, CUIC_Opcion::STATE_CLICK));
    EXPECT_FALSE(Shown(pOption, CUIC_Opcion::STATE_SELECT));
    Release(kLeftButton, 120, 105);
    // The pointer is still over the option, so the release goes back to the highlighted picture
    // and not to the idle one.
    EXPECT_TRUE(Shown(pOption, CUIC_Opcion::STATE_SELECT));
    const std::vector<SReceived> received = Take();
    ASSERT_EQ(received.size(), 3u);
    // Index 2 is the release, after the 32 of entering and the 35 of the press.
    EXPECT_EQ(received[2].a[0], 120);
    EXPECT_EQ(received[2].a[1], 105);
    // The 20 comes from .V 20 in the block, so the highlighted state draws the second row of the
    // picture.
    EXPECT_EQ(State(pOption->GetBitmap(CUIC_Opcion::STATE_SELECT)->GetSprite())->uv.top, 20);
}

// STATE_NONE is the slot of the disabled picture. Suspending swaps it in for the idle one and
// resuming swaps it back, whereas SetActive(false) hides the pictures of all four states, the
// disabled one included.
TEST_F(OptionFixture, ASuspendedGraphicOptionShowsItsDisabledPicture)
{
    CUIC_OpcionGrafica* pOption = AddGraphic(".DESHABILITADO [ .FILE \"pic.png\" .V 60 ]");
    ASSERT_NE(pOption, nullptr);
    pOption->Suspend();
    EXPECT_TRUE(Shown(pOption, CUIC_Opcion::STATE_NONE));
    EXPECT_FALSE(Shown(pOption, CUIC_Opcion::STATE_NO_SELECT));
    pOption->Resume();
    EXPECT_FALSE(Shown(pOption, CUIC_Opcion::STATE_NONE));
    EXPECT_TRUE(Shown(pOption, CUIC_Opcion::STATE_NO_SELECT));
    pOption->SetActive(false);
    for (uint32_t u : {0u, 1u, 2u, 3u})
        EXPECT_FALSE(Shown(pOption, u));
    // An inactive option reports false here.
    EXPECT_FALSE(pOption->SetSelect(false));
}

// A block fails as a whole: a hot key with an unknown name is enough to refuse an option whose
// pictures are all fine. The last check makes sure that parts built before the failure do not stay
// in the scene.
TEST_F(OptionFixture, BadBlocksMakeNoOption)
{
    EXPECT_EQ(AddGraphic(".KEY [ .TECLA \"NO_SUCH_KEY\" ]"), nullptr);
    EXPECT_EQ(Add<CUIC_OpcionGrafica>("UIC_OPCIONGRAFICA", ".SX 10 .SY 10 .NO_SELECT [ .FILE \"none.png\" ]"),
              nullptr);
    EXPECT_EQ(Add<CUIC_OpcionTexto>("UIC_OPCIONTEXTO", ".TEXT \"A\" .FONT \"\""), nullptr);
    EXPECT_EQ(m_pScene->GetLiveObjects().size(), 0u);
}

struct SCaptionCase
{
    const char* pszCase;
    const char* pszBlock;
    // Expected left edge of the caption in screen pixels, not relative to the background; iY is
    // the top edge.
    int32_t iX;
    int32_t iY;
};

class CaptionPlacement : public OptionFixture, public ::testing::WithParamInterface<SCaptionCase>
{
};

// The caption "Abc" is 24 by 16 pixels in the fixture's font.
TEST_P(CaptionPlacement, PlacesTheCaption)
{
    auto* pOption =
        Add<CUIC_OpcionTexto>("UIC_OPCIONTEXTO", std::string(".TEXT \"Abc\" ") + GetParam().pszBlock);
    ASSERT_NE(pOption, nullptr);
    // The caption is drawn in segments, and the first one holds the start of the text, so its
    // position is that of the caption.
    const SNullObjectState* pCaption = State(pOption->GetCaption()->GetSegments()[0].pGrxText);
    EXPECT_EQ(pCaption->iX, GetParam().iX);
    EXPECT_EQ(pCaption->iY, GetParam().iY);
}

// Without .DX and .DY the caption is centred on its background: 100 + (100 - 24) / 2 = 138 and 50
// + (40 - 16) / 2 = 62. With them it sits at that offset from the corner: 110 and 53. Without a
// background, .PX and .PY give the middle point and replace .X and .Y: 200 - 12 = 188 and 100 - 8
// = 92. A .PX of 0 turns this off for both axes, so the .PY of 100 has no effect and the caption
// stays at (20, 30).
INSTANTIATE_TEST_SUITE_P(
    Options, CaptionPlacement,
    ::testing::Values(
        SCaptionCase{"FondoWithoutDxCentres",
                     ".FONDO [ .X 100 .Y 50 .SX 100 .SY 40 .NO_SELECT [ .FILE \"pic.png\" ] .SELECT [ .FILE "
                     "\"pic.png\" ] .CLICK [ .FILE \"pic.png\" ] ]",
                     138, 62},
        SCaptionCase{
            "FondoWithDxAndDy",
            ".FONDO [ .X 100 .Y 50 .SX 100 .SY 40 .DX 10 .DY 3 .NO_SELECT [ .FILE \"pic.png\" ] .SELECT [ "
            ".FILE \"pic.png\" ] .CLICK [ .FILE \"pic.png\" ] ]",
            110, 53},
        SCaptionCase{"PxZeroIsNotCentred", ".X 20 .Y 30 .PX 0 .PY 100", 20, 30},
        SCaptionCase{"PxAndPyCentre", ".X 20 .Y 30 .PX 200 .PY 100", 188, 92}),
    SCaseNameFromPsz());

// Colours are compared as alpha, red, green, blue, and a channel left out of the block counts as
// 255: .R 10 gives FF0AFFFF, .G 20 gives FFFF14FF and .B 30 gives FFFFFF1E.
TEST_F(OptionFixture, TextOptionColoursFollowTheStateAndTheDisabledLook)
{
    const std::string block = ".TEXT \"Abc\" .X 100 .Y 100 .NO_SELECT [ .COLOR [ .R 10 ] ] "
                              ".SELECT [ .COLOR [ .G 20 ] ] .CLICK [ .COLOR [ .B 30 ] ]";
    auto* pPlain = Add<CUIC_OpcionTexto>("UIC_OPCIONTEXTO", block, "PLAI");
    // Placed at x 300, away from the pointer moves below, so this option stays idle until it is
    // suspended.
    auto* pDisabled = Add<CUIC_OpcionTexto>("UIC_OPCIONTEXTO",
                                            ".TEXT \"Abc\" .X 300 .Y 100 .NO_SELECT [ .COLOR [ .R 10 ] ] "
                                            ".DESHABILITADO [ .COLOR [ .R 1 .G 2 .B 3 ] ]",
                                            "DISA");
    ASSERT_NE(pPlain, nullptr);
    ASSERT_NE(pDisabled, nullptr);
    // Reads the sprite anew at each call, so the same lambda follows the colour through the
    // changes of state.
    const auto colour = [this](CUIC_OpcionTexto* pOption)
    { return State(pOption->GetCaption()->GetSegments()[0].pGrxText)->text.uColour; };
    EXPECT_EQ(colour(pPlain), 0xFF0AFFFFu);
    // The block gives no size, so the zone takes the caption's: 24 pixels from 100, with 123 as
    // the last one inside.
    EXPECT_EQ(pPlain->GetZone()->GetRect().right, 123);
    Move(105, 105);
    EXPECT_EQ(colour(pPlain), 0xFFFF14FFu);
    Press(kLeftButton, 105, 105);
    EXPECT_EQ(colour(pPlain), 0xFFFFFF1Eu);
    pPlain->Suspend();
    pDisabled->Suspend();
    // With no .DESHABILITADO colour the suspended option falls back to its idle colour, even
    // though it was pressed a moment ago.
    EXPECT_EQ(colour(pPlain), 0xFF0AFFFFu);
    EXPECT_EQ(colour(pDisabled), 0xFF010203u);
    pDisabled->Resume();
    EXPECT_EQ(colour(pDisabled), 0xFF0AFFFFu);
}

// Like the edit box record, these need the string table, so the braces end the record's life
// before the shutdown. The graphic records are temporaries that are gone after their own line.
TEST(OptionRecords, FreshTextOptionRecordHasItsDefaults)
{
    StrHandleTableInit();
    {
        const CUIC_OpcionTexto::sUICOpcionTextoInitParams record;
        EXPECT_STREQ(record.hFont.Text(), "Fonts/Default.fnt");
        EXPECT_STREQ(record.hText.Text(), " ");
        EXPECT_EQ(record.fScale, 1.0f);
        EXPECT_EQ(record.GetKind(), 14u);
        EXPECT_TRUE(record.bDBClickAsRelease);
        // 255 is the top of the range, so a fresh graphic option is fully opaque.
        EXPECT_EQ(CUIC_OpcionGrafica::sUICOpcionGraficaInitParams().transparency, 255);
        EXPECT_EQ(CUIC_OpcionGrafica::sUICOpcionGraficaInitParams().GetKind(), 13u);
    }
    StrHandleTableShutdown();
}
