// Text buttons, hot keys, check boxes and blinking buttons.
#include "../../PointerFixture.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"

#include "support/LogCapture.h"

#include <SDL.h>

namespace
{
/// A background of single pictures, 40 by 21, with the four looks.
const char* const kBackground =
    ".FONDO [ .X 80 .Y 40 .SX 40 .SY 21 .SOLTADO [ .FILE \"btn.png\" ] "
    ".PULSADO [ .FILE \"btn.png\" .U 40 ] .SELECCIONADO [ .FILE \"btn.png\" .V 21 ] ] ";
} // namespace

using TextButtonTest = PointerFixture;

// With no background the zone is measured from the text: five characters of 8 by 16 give 40 by 16.
// The right and bottom edges are the last pixels inside, hence 139 and 65.
TEST_F(TextButtonTest, WithoutFondoTheZoneIsTheCaption)
{
    auto* pButton = Add<CUIC_BotonTexto>("UIC_BOTONTEXTO", ".TEXT \"Jugar\" .X 100 .Y 50");
    ASSERT_NE(pButton, nullptr);
    EXPECT_EQ(pButton->GetZoneRect().left, 100);
    EXPECT_EQ(pButton->GetZoneRect().top, 50);
    EXPECT_EQ(pButton->GetZoneRect().right, 139);
    EXPECT_EQ(pButton->GetZoneRect().bottom, 65);
}

// The centre is turned into a corner with whole numbers: 100 - 40 / 2 = 80 and 50 - 21 / 2 = 40.
// The odd height loses its half pixel, and the inclusive edges end at 119 and 60.
TEST_F(TextButtonTest, CentredOnPxPyByItsBackground)
{
    auto* pButton = Add<CUIC_BotonTexto>("UIC_BOTONTEXTO", std::string(kBackground) + ".PX 100 .PY 50");
    ASSERT_NE(pButton, nullptr);
    const SUIRect zone = pButton->GetZoneRect();
    EXPECT_EQ((std::vector<int32_t>{zone.left, zone.top, zone.right, zone.bottom}),
              (std::vector<int32_t>{80, 40, 119, 60}));
    EXPECT_EQ(pButton->GetBackground(CUIC_BotonTexto::LOOK_SOLTADO)->GetX(), 80);
}

TEST_F(TextButtonTest, EachStateShowsItsLook)
{
    auto* pButton =
        Add<CUIC_BotonTexto>("UIC_BOTONTEXTO", std::string(kBackground) +
                                                   ".TEXT \"Ok\" .DX 4 .DY 2 .SOLTADO [ .COLOR [ .R 255 ] ] "
                                                   ".PULSADO [ .COLOR [ .R 0 .G 0 .B 0 ] ]");
    ASSERT_NE(pButton, nullptr);
    // All looks keep their sprites and differ only in the active flag, so the centre image of a
    // look tells whether that look is showing.
    const auto shown = [this, pButton](uint32_t uLook)
    {
        return State(pButton->GetBackground(uLook)->GetImage(CUIC_ImagenTileable::IMG_CENTRE)->GetSprite())
            ->bActive;
    };
    // Fetches the state anew at each call, so a later call sees where the caption has moved to.
    const auto caption = [this, pButton] { return State(pButton->GetCaption()->GetSegments()[0].pGrxText); };
    EXPECT_TRUE(shown(CUIC_BotonTexto::LOOK_SOLTADO));
    EXPECT_FALSE(shown(CUIC_BotonTexto::LOOK_PULSADO));
    const int32_t iX = caption()->iX;
    const int32_t iY = caption()->iY;
    // The background's 80 plus .DX 4.
    EXPECT_EQ(iX, 84);
    Move(90, 45);
    EXPECT_TRUE(shown(CUIC_BotonTexto::LOOK_SELECCIONADO));
    EXPECT_FALSE(shown(CUIC_BotonTexto::LOOK_SOLTADO));
    Press(kLeftButton, 90, 45);
    EXPECT_TRUE(shown(CUIC_BotonTexto::LOOK_PULSADO));
    EXPECT_FALSE(shown(CUIC_BotonTexto::LOOK_SELECCIONADO));
    EXPECT_EQ(caption()->iX, iX + 2) << "pressed, the caption moves by (2, 2)";
    EXPECT_EQ(caption()->iY, iY + 2);
    Release(kLeftButton, 90, 45);
    EXPECT_EQ(caption()->iX, iX);
    // The pointer has not left the button, so the release goes back to the hover look and not to
    // the idle one.
    EXPECT_TRUE(shown(CUIC_BotonTexto::LOOK_SELECCIONADO));
    pButton->Enable(false);
    Click(kLeftButton, 90, 45);
    EXPECT_FALSE(pButton->IsPressed()) << "a disabled button takes no input";
}

// No shadow is asked for in either block; the reader derives it from the brightness of the
// caption's colour. A colour without an alpha comes out opaque, as the 0xFF in front shows. Each
// block gets fresh parameters, so the shadow of the first cannot leak into the second.
TEST_F(TextButtonTest, ALightCaptionGetsAShadowAndADarkOneDoesNot)
{
    CUIC_BotonTexto::sUICBotonTextoInitParams params;
    ASSERT_TRUE(ReadBotonTextoParams(ParseSbText(".SOLTADO [ .COLOR [ .R 255 .G 255 .B 255 ] ]"), params));
    EXPECT_TRUE(params.bShadow);
    CUIC_BotonTexto::sUICBotonTextoInitParams dark;
    ASSERT_TRUE(ReadBotonTextoParams(ParseSbText(".SOLTADO [ .COLOR [ .R 0 .G 0 .B 0 ] ]"), dark));
    EXPECT_FALSE(dark.bShadow);
    EXPECT_EQ(dark.colours[CUIC_BotonTexto::LOOK_SOLTADO], 0xFF000000u);
}

// A background grows when the text plus a margin of 8 is wider than it, and it does not shrink.
// "Ok" needs 2 * 8 + 8 = 24 and leaves the 40 alone; the longer text has 17 characters and needs
// 144. All looks must grow together, or the button would change size on hover or press.
TEST_F(TextButtonTest, AWiderCaptionWidensEveryBackground)
{
    auto* pButton = Add<CUIC_BotonTexto>("UIC_BOTONTEXTO", std::string(kBackground) + ".TEXT \"Ok\"");
    ASSERT_NE(pButton, nullptr);
    pButton->SetCaption(StrHandle("Ok"));
    EXPECT_EQ(pButton->GetBackground(CUIC_BotonTexto::LOOK_SOLTADO)->GetWidth(), 40)
        << "a narrower text: nothing";
    EXPECT_EQ(pButton->GetZoneRect().right, 119);
    pButton->SetCaption(StrHandle("Una partida nueva"));
    const int32_t iWidth = 17 * 8 + 8;
    for (uint32_t uLook :
         {CUIC_BotonTexto::LOOK_SOLTADO, CUIC_BotonTexto::LOOK_PULSADO, CUIC_BotonTexto::LOOK_SELECCIONADO})
        EXPECT_EQ(pButton->GetBackground(uLook)->GetWidth(), iWidth) << uLook;
    // After widening, the right edge is the left edge plus the full width, whereas the untouched
    // zone above ends at 80 + 39 = 119.
    EXPECT_EQ(pButton->GetZoneRect().right - pButton->GetZoneRect().left, iWidth);
}

// Text, scale and sound come through from the style, but its .ACTIVO FALSE does not, so a style
// cannot switch off the buttons that use it. Activation is left to the button's own block.
TEST_F(TextButtonTest, AStyleCarriesNoActivation)
{
    m_Dir.Write("estilos.sb", R"(.BTNTEXTO_PARAMS [ [ .KEY "GRANDE" .PARAMS [ .ACTIVO FALSE .TEXT "Estilo"
        .SCALE 2.0 .IDSELECTSOUND "CLICK" ] ] ])");
    ASSERT_TRUE(LoadUIStyles(StrHandle("estilos.sb"), true));
    CUIC_BotonTexto::sUICBotonTextoInitParams params;
    ASSERT_TRUE(ReadBotonTextoParams(ParseSbText(".STYLE \"GRANDE\" .X 5"), params));
    EXPECT_TRUE(params.bIsActive);
    EXPECT_EQ(std::string(params.hText.Text()), "Estilo");
    EXPECT_FLOAT_EQ(params.fScale, 2.0f);
    EXPECT_EQ(std::string(params.hIDClickSound.Text()), "CLICK");
}

// The released and pressed pictures are required, so the first block is refused. The disabled and
// hover pictures are optional, and a flag for each records whether the block had one.
TEST_F(TextButtonTest, GraphicStylesNeedTheReleasedAndPressedPictures)
{
    sUICBotonGraficoInitParams params;
    EXPECT_FALSE(ReadBotonGraficoParams(ParseSbText(".SOLTADO [ .FILE \"a.png\" ]"), params));
    EXPECT_TRUE(ReadBotonGraficoParams(
        ParseSbText(
            ".SOLTADO [ .FILE \"a.png\" ] .PULSADO [ .FILE \"b.png\" ] .DESHABILITADO [ .FILE \"c.png\" ]"),
        params));
    EXPECT_TRUE(params.bUseDisable);
    EXPECT_FALSE(params.bUseSelect);
}

TEST_F(TextButtonTest, AMissingPictureLeavesTheButtonOutWithNothingDrawn)
{
    EXPECT_EQ(
        Add<CUIC_BotonTexto>("UIC_BOTONGRAFICO", ".FONDO [ .SX 4 .SY 4 .SOLTADO [ .FILE \"btn.png\" ] ]"),
        nullptr)
        << "no pressed picture";
    // Runs an update of the whole tree after the failure, to show that nothing of the refused
    // button turns up in the scene later.
    m_pTree->UpdateAll();
    EXPECT_TRUE(m_pScene->GetLiveObjects().empty());
}

class HotKeyTest : public PointerFixture
{
protected:
    // Asks for key events in every block, and drops the messages sent during creation. Null means
    // that the block made no hot key.
    CUIC_Tecla* AddKey(const char* pszKeys)
    {
        auto* pKey = Add<CUIC_Tecla>("UIC_TECLA", std::string(pszKeys) + " .EVENTOS [ \"KEYS\" ]", "TECL");
        Take();
        return pKey;
    }
};

// The modifiers held must be exactly those of the hot key, so an extra Ctrl spoils F1. A release
// counts only after an accepted press, which is why the first pair sends nothing at all. The
// second pair sends 17 and 18, and the repeat in between is swallowed.
TEST_F(HotKeyTest, ModifiersMustMatchOnPress)
{
    ASSERT_NE(AddKey(".TECLA \"KEY_F1\""), nullptr);
    Key(true, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL);
    Key(true, SDL_SCANCODE_F1, SDLK_F1, KMOD_LCTRL);
    Key(false, SDL_SCANCODE_F1, SDLK_F1, KMOD_LCTRL);
    EXPECT_TRUE(Numbers().empty()) << "Ctrl+F1 is not F1, and its release was never pressed";
    Key(false, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_NONE);
    Key(true, SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE);
    // The last argument marks this as the automatic repeat of a key still held down.
    Key(true, SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, true);
    Key(false, SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE);
    const std::vector<SReceived> received = Take();
    ASSERT_EQ(received.size(), 2u) << "a held key gives one key-down";
    EXPECT_EQ(received[0].uMsg, 17u);
    EXPECT_EQ(received[0].a[0], 112);
    EXPECT_EQ(received[1].uMsg, 18u);
}

TEST_F(HotKeyTest, ExtraModifiersFromMkeysAndNoKeyUpAfterASuspend)
{
    CUIC_Tecla* pKey = AddKey(".TECLA \"KEY_F2\" .MKEYS [ \"L_CTRL\" ]");
    ASSERT_NE(pKey, nullptr);
    // Left Ctrl is the bit 4, the same value that a zone reports with a click.
    EXPECT_EQ(pKey->GetModifiers(), 4u);
    Key(true, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL);
    Key(true, SDL_SCANCODE_F2, SDLK_F2, KMOD_LCTRL);
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{17}));
    // Suspending forgets that the key is down. The release after Resume therefore has no press to
    // belong to, and no 18 is sent.
    pKey->Suspend();
    pKey->Resume();
    Key(false, SDL_SCANCODE_F2, SDLK_F2, KMOD_LCTRL);
    EXPECT_TRUE(Numbers().empty());
}

TEST_F(HotKeyTest, ANameThatIsNoKeyFails)
{
    EXPECT_EQ(AddKey(".TECLA \"NO_ES_TECLA\""), nullptr);
}

// A sound plays whenever it is activated, even if it was active already: once when it is added and
// again by the explicit call. Deactivating and suspending differ, as only the latter cuts the
// sound off.
TEST_F(HotKeyTest, SoundsPlayOnActivationAndStopOnSuspend)
{
    auto* pSound = Add<CUIC_Sound>("UIC_SOUND", ".IDSOUND \"CLICK\"", "SOND");
    ASSERT_NE(pSound, nullptr);
    pSound->SetActive(true);
    EXPECT_EQ(m_Sound.Take(), (std::vector<std::string>{"play CLICK", "play CLICK"})) << "activated twice";
    // This is the instance of the second play. The third one gets the next number, which is why
    // the stop below is expected for this one plus 1.
    const uint32_t uInstance = pSound->GetInstance();
    pSound->SetActive(false);
    EXPECT_TRUE(m_Sound.IsPlaying(uInstance)) << "deactivating lets it finish";
    pSound->SetActive(true);
    pSound->Suspend();
    EXPECT_EQ(m_Sound.Take(),
              (std::vector<std::string>{"play CLICK", "stop " + std::to_string(uInstance + 1)}));
    // The second play was never stopped, so it ends by time alone once the fixture's clock has
    // moved on.
    m_iNow += 1000;
    EXPECT_FALSE(m_Sound.IsPlaying(uInstance));
}

class CheckBoxTest : public PointerFixture
{
protected:
    // Each box has a click sound and F3 as its hot key, so both ways of toggling can be tried on
    // it. The pointer is parked off the box, and messages and sounds so far are dropped, which
    // leaves both records empty for the test.
    CUIC_CheckBox* AddBox(const std::string& extra)
    {
        auto* pBox = Add<CUIC_CheckBox>("UIC_CHECKBOX",
                                        ".TEXT \"Caja\" .X 100 .Y 100 .IDSELECTSOUND \"CLICK\" " +
                                            std::string(".KEY [ .TECLA \"KEY_F3\" ] ") + extra,
                                        "CAJA");
        Move(20, 20);
        Take();
        m_Sound.Take();
        return pBox;
    }
};

TEST_F(CheckBoxTest, OnlyAFijoButtonIsACheckBox)
{
    EXPECT_EQ(AddBox(""), nullptr);
    EXPECT_EQ(AddBox(".COMPORTAMIENTO \"SIMPLE\""), nullptr);
    EXPECT_NE(AddBox(".COMPORTAMIENTO \"FIJO\""), nullptr);
    // The .FONDO block is left open on purpose, so that each case can add another picture to it
    // before closing it.
    const std::string back = ".COMPORTAMIENTO \"FIJO\" .FONDO [ .X 100 .Y 100 .SX 20 .SY 20 "
                             ".SOLTADO [ .FILE \"btn.png\" ] .PULSADO [ .FILE \"btn.png\" ] ";
    EXPECT_NE(AddBox(back + "]"), nullptr) << "a box may have a picture behind it";
    // A hover colour on a box with a picture asks for a hover picture too; without one the box fails, and
    // the log names it so that the definition can be mended.
    const LogCapture log;
    EXPECT_EQ(AddBox(back + "] .SELECCIONADO [ .COLOR [ .R 255 ] ]"), nullptr);
    EXPECT_TRUE(log.Contains("interface: control 'CAJA' (UIC_CHECKBOX) did not start"));
    EXPECT_NE(AddBox(back + ".SELECCIONADO [ .FILE \"btn.png\" ] ] .SELECCIONADO [ .COLOR [ .R 255 ] ]"), nullptr);
}

TEST_F(CheckBoxTest, ClicksToggleAndReport)
{
    CUIC_CheckBox* pBox = AddBox(".COMPORTAMIENTO \"FIJO\"");
    ASSERT_NE(pBox, nullptr);
    Move(110, 105);
    Click(kLeftButton, 110, 105);
    EXPECT_TRUE(pBox->IsChecked());
    Click(kLeftButton, 110, 105);
    EXPECT_FALSE(pBox->IsChecked());
    std::vector<SReceived> pushed;
    // A click sends other messages as well, so only those of the toggle are kept and counted.
    for (const SReceived& received : Take())
        if (received.uMsg == MSG_GAME_CHECKBOX_PUSHED)
            pushed.push_back(received);
    ASSERT_EQ(pushed.size(), 2u);
    EXPECT_EQ(pushed[1].uSender, FourCC("CAJA"));
    EXPECT_EQ(pushed[1].a[0], 110);
    // Checking and unchecking by the pointer both play the sound.
    EXPECT_EQ(m_Sound.Take(), (std::vector<std::string>{"play CLICK", "play CLICK"}));
}

// SetChecked sends no message in either direction, but only checking is silent: unchecking plays
// the click. With m_bPlaySoundSoltandose off, unchecking is silent too, so the two toggles, on and
// off again, leave no sound.
TEST_F(CheckBoxTest, SetCheckedIsSilentAndSendsNothing)
{
    CUIC_CheckBox* pBox = AddBox(".COMPORTAMIENTO \"FIJO\"");
    ASSERT_NE(pBox, nullptr);
    pBox->SetChecked(true);
    EXPECT_TRUE(pBox->IsChecked());
    EXPECT_TRUE(m_Sound.Take().empty());
    pBox->SetChecked(false);
    EXPECT_EQ(m_Sound.Take(), (std::vector<std::string>{"play CLICK"}));
    pBox->m_bPlaySoundSoltandose = false;
    pBox->Toggle();
    pBox->Toggle();
    EXPECT_TRUE(m_Sound.Take().empty());
    EXPECT_TRUE(Take().empty());
}

// The pointer stays at (20, 20), yet the message carries 100, the box's own X. A receiver cannot
// take this parameter as the pointer's position.
TEST_F(CheckBoxTest, ItsHotKeyTogglesLikeAClick)
{
    CUIC_CheckBox* pBox = AddBox(".COMPORTAMIENTO \"FIJO\"");
    ASSERT_NE(pBox, nullptr);
    Key(true, SDL_SCANCODE_F3, SDLK_F3, KMOD_NONE);
    Key(false, SDL_SCANCODE_F3, SDLK_F3, KMOD_NONE);
    EXPECT_TRUE(pBox->IsChecked());
    const std::vector<SReceived> received = Take();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received[0].uMsg, 95u);
    EXPECT_EQ(received[0].a[0], 100) << "a key click is at the box's own place";
}

// Suspending clears the mark and Resume does not bring it back, so whoever suspends a box must
// remember its state if it matters.
TEST_F(CheckBoxTest, SuspendingUnchecks)
{
    CUIC_CheckBox* pBox = AddBox(".COMPORTAMIENTO \"FIJO\"");
    ASSERT_NE(pBox, nullptr);
    pBox->SetChecked(true);
    pBox->Suspend();
    pBox->Resume();
    EXPECT_FALSE(pBox->IsChecked());
}

class BlinkingTest : public PointerFixture
{
protected:
    /// A button over (100, 100)-(139, 119); the first keys go inside "FONDO", the others after it.
    CUIC_BotonIntermitente* AddBlinking(const std::string& inFondo, const std::string& after)
    {
        return Add<CUIC_BotonIntermitente>("UIC_BOTONINTERMITENTE",
                                           ".FONDO [ .X 100 .Y 100 .SX 40 .SY 20 .SOLTADO [ .FILE "
                                           "\"btn.png\" ] .PULSADO [ .FILE \"btn.png\" ] " +
                                               inFondo + " ] " + after,
                                           "PARP");
    }
};

TEST_F(BlinkingTest, SwitchesEveryThirdStepAndFreezesUnderThePointer)
{
    // The timer of 250 runs out at every third step of the fixture, so the six steps read dark,
    // dark, lit, lit, lit, dark.
    CUIC_BotonIntermitente* pButton = AddBlinking(".INTERMITENTE [ .V 20 ]", ".BLINK_TIMER 250.0");
    ASSERT_NE(pButton, nullptr);
    pButton->SetBlinking(true);
    std::vector<bool> lit;
    for (int i = 0; i < 6; ++i)
    {
        Step(1);
        lit.push_back(pButton->IsLit());
    }
    EXPECT_EQ(lit, (std::vector<bool>{false, false, true, true, true, false}));
    Move(110, 105);
    Step(6);
    EXPECT_FALSE(pButton->IsLit()) << "hover freezes it";
    Move(300, 300);
    // Once the pointer has left, counting goes on and three steps light the button.
    Step(3);
    EXPECT_TRUE(pButton->IsLit());
    // The button is active already, but activating it again still starts the blinking over from
    // dark.
    pButton->SetActive(true);
    EXPECT_FALSE(pButton->IsLit()) << "activation restarts it dark";
}

// Without .INTERMITENTE there is no lit picture to switch to, so the button is refused, although
// its released and pressed pictures are there.
TEST_F(BlinkingTest, ASinglePictureButtonNeedsTheBlinkingBlock)
{
    EXPECT_EQ(AddBlinking("", ""), nullptr);
}
