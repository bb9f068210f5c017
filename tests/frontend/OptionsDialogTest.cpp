// The options dialog over its own registry and a recording renderer and sound manager: the entries it
// builds, what activation shows, slider steps and resets, accept with the registry and the restart box,
// cancel.
#include "../app/options/OptionsFixture.h"
#include "../ui/SliderBlocks.h"
#include "../ui/UIFixture.h"
#include "app/input/DeviceLinks.h"
#include "app/options/OpcionesJuego.h"
#include "frontend/menu/DlgOpciones.h"
#include "frontend/menu/MenuControls.h"
#include "platform/registry/Registry.h"
#include "support/FourCCText.h"
#include "support/StringTableScope.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/controls/UIC_Slider.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/windows/UIC_MessageBox.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <algorithm>
#include <fstream>
#include <memory>

namespace
{
class COptionsHolder final : public CProc
{
public:
    using CProc::CProc;
};

// Keeps the kind of each message along with its sender, because the tests must tell a dialog
// closing from a button being released.
class COptionsReceiver final : public CUIC
{
public:
    using CUIC::CUIC;
    void OnChildMessage(sUIMsg& msg) override { m_Msgs.push_back({msg.uMsg, msg.uSender}); }
    std::vector<std::pair<uint32_t, uint32_t>> m_Msgs;
};

// Builds the dialog's text with twelve sliders, eight check boxes, seven texts and seven buttons.
// The texts start as "-", so a text the dialog never wrote can be recognised.
std::string OptionsControls()
{
    std::string block;
    for (const char* pszSlider :
         {"SRES", "SCOL", "SCAN", "SNPA", "SFGR", "SVOG", "SVOE", "SVOM", "SVOV", "SSCR", "SCAM", "SFIC"})
        block += std::string("[ .TIPO \"UIC_SLIDER\" .ID '") + pszSlider + "' .PARAMS [ " +
                 SliderBlock(true, 200) + " ] ]";
    for (const char* pszCheck : {"BSOM", "BMET", "BIAN", "BABL", "BVSY", "BASI", "BAUT", "BASE"})
        block += std::string("[ .TIPO \"UIC_CHECKBOX\" .ID '") + pszCheck +
                 "' .PARAMS [ .TEXT \"x\" .COMPORTAMIENTO \"FIJO\" .FONDO [ .SX 24 .SY 24 .SOLTADO [ .FILE "
                 "\"pic.png\" ] .PULSADO [ .FILE \"pic.png\" ] ] ] ]";
    for (const char* pszText : {"TRES", "TCOL", "TSOM", "TCAN", "TFGR", "TSCR", "TVSY"})
        block += std::string("[ .TIPO \"UIC_TEXT\" .ID '") + pszText + "' .PARAMS [ .TEXT \"-\" ] ]";
    for (const char* pszButton : {"BRVI", "BRSO", "BRJU", "SBHK", "SBHX", "BMIG", "VDFO"})
        block += std::string("[ .TIPO \"UIC_BOTONTEXTO\" .ID '") + pszButton +
                 "' .PARAMS [ .TEXT \"x\" .FONDO [ .SX 24 .SY 24 .SOLTADO [ .FILE \"pic.png\" ] .PULSADO [ "
                 ".FILE \"pic.png\" ] ] ] ]";
    return ".FONDO [ .FILE \"pic.png\" .SX 900 .SY 700 ] .CONTROLES [ " + block + " ]";
}

// Gives each test its own registry folder, fake devices and message box service. Make starts a
// dialog without activating it, which leaves a test free to change the stored options in between.
class OptionsDialogTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        // The registry is moved to a temporary folder before the options service starts, so
        // neither its reading nor a later accept touches the user's real settings.
        platform::RegistrySetHiveFolders(m_Registry.Path().string(), "");
        // The last two flags are the depths of 16 and 32 bits: 800 by 600 offers only 16, while
        // 1024 by 768 offers both.
        m_Renderer.m_modes = {{800, 600, true, false}, {1024, 768, true, true}};
        m_Renderer.m_uFilters = 0x7; // no anisotropic filtering
        SInputOptionsLinks links;
        links.pVideoRenderer = &m_Renderer;
        links.pVideoGraphics = &m_Graphics;
        links.pSoundGroups = &m_Sound;
        // The fakes are linked in before the options service is created, so from its Init onwards
        // it finds them instead of real devices.
        Plugins().inputLinks = links;
        m_pOpciones = std::make_unique<svcOpcionesJuego>();
        ASSERT_TRUE(m_pOpciones->Init());
        {
            // The stream closes at the end of this block, so the text is on disk before the box
            // service reads the file.
            std::ofstream out(m_Dir.Path() / "mb.sb");
            out << R"(.MB_NORMAL [ .FONDO [ .FILE "pic.png" .SX 400 .SY 200 ] .TEXT [ .CENTER [ .YTOPMARGEN 40 ] ]
                .MB_BUTTONS [ .FONDO [ .SX 101 .SY 32 .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] ] ] ])";
        }
        m_pBox = std::make_unique<svcCommonMB>();
        ASSERT_TRUE(m_pBox->Init(StrHandle("mb.sb")));
        RegisterMainMenuControls();
        m_pHolder = CreateProcOf<COptionsHolder>(nullptr);
        m_pTree->AddServiceTo<svcOpcionesJuego>(m_pHolder, m_pOpciones.get());
        m_pTree->AddServiceTo<svcCommonMB>(m_pHolder, m_pBox.get());
        m_pReceiver = static_cast<COptionsReceiver*>(CreateProcOf<COptionsReceiver>(m_pHolder));
        // Drops whatever the fakes recorded during the set-up, so a test finds only calls it
        // caused.
        m_Calls.clear();
    }
    // The base fixture goes first, while the two services its processes point to still exist. The
    // links are cleared afterwards because they hold addresses of members of this fixture.
    void TearDown() override
    {
        UIFixture::TearDown();
        m_pBox.reset();
        m_pOpciones.reset();
        Plugins().inputLinks = SInputOptionsLinks();
        platform::RegistryReset();
    }
    // Returns null both when the factory gives another type and when the start fails, so one
    // assertion in the test covers both. The id matters: the dialog sends it with its closing
    // message, and it decides which buttons are shown.
    CUIC_DlgOpciones* Make(uint32_t uId = FourCC("OPCS"))
    {
        auto* pDialog = dynamic_cast<CUIC_DlgOpciones*>(CObjectFactory::Create("UIC_DLGOPCIONES", m_pHolder));
        if (pDialog == nullptr)
            return nullptr;
        pDialog->m_uFliID = uId;
        pDialog->SetReceiverControl(m_pReceiver);
        return pDialog->Start(ParseSbText(OptionsControls())) ? pDialog : nullptr;
    }
    static void Send(CUIC_DlgOpciones& dialog, uint32_t uMsg, const char* pszSender)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = FourCCOf(pszSender);
        dialog.OnChildMessage(msg);
    }
    template <class T> static T* Control(const CUIC_DlgOpciones& dialog, const char* pszId)
    {
        return dynamic_cast<T*>(dialog.GetControl(FourCCOf(pszId)));
    }
    // Gives an empty string when the control is missing and also when it has no text, so an
    // expected text fails cleanly in either case.
    static std::string Text(const CUIC_DlgOpciones& dialog, const char* pszId)
    {
        const auto* pText = Control<CUIC_Text>(dialog, pszId);
        return pText != nullptr && pText->GetTextInfo().hText ? pText->GetTextInfo().hText.Text() : "";
    }
    // Looks through everything received since the list was last cleared. It says nothing about
    // order or number.
    bool Received(uint32_t uMsg, const char* pszSender) const
    {
        for (const auto& [uGot, uSender] : m_pReceiver->m_Msgs)
            if (uGot == uMsg && uSender == FourCCOf(pszSender))
                return true;
        return false;
    }
    // The service may still hold a box that is no longer active; that counts as no box.
    const CUIC* OpenBox() const
    {
        const CUIC_MessageBox* pBox = m_pBox->GetOpenBox();
        return pBox != nullptr && pBox->IsActive() ? pBox : nullptr;
    }

    TempDir m_Registry;
    // Must stay above the three fakes: members are initialised in the order of declaration, and
    // each fake is constructed with this log.
    Calls m_Calls;
    CFakeVideoRenderer m_Renderer{m_Calls};
    CFakeVideoGraphics m_Graphics{m_Calls};
    CFakeSoundGroups m_Sound{m_Calls};
    std::unique_ptr<svcOpcionesJuego> m_pOpciones;
    std::unique_ptr<svcCommonMB> m_pBox;
    CProc* m_pHolder = nullptr;
    COptionsReceiver* m_pReceiver = nullptr;
};
} // namespace

TEST(OptionEntries, RangesPairsAndYesNo)
{
    SStringTableScope strings;
    CUIC_DlgOpciones::sOpcion opcion;
    // A range is held as two entries, its ends, rather than one entry per value.
    opcion.InitRange(0, 9);
    EXPECT_TRUE(opcion.IsRange());
    EXPECT_EQ(opcion.RangeMaximum(), 9);
    std::swap(opcion.vEntradas[0], opcion.vEntradas[1]);
    EXPECT_TRUE(opcion.IsRange()) << "either order";
    EXPECT_EQ(opcion.RangeMinimum(), 0);
    opcion.InitPair();
    EXPECT_FALSE(opcion.IsRange());
    // FindValue answers with a position in the entries, not with a value. Here both are 1; a value
    // that is not listed gives -1.
    EXPECT_EQ(opcion.FindValue(1), 1);
    opcion.InitYesNo(u"no", u"yes");
    EXPECT_EQ(opcion.vEntradas[1].wsTexto, u"yes");
    EXPECT_EQ(opcion.FindValue(7), -1);
}

TEST_F(OptionsDialogTest, ActivationShowsTheStoredOptions)
{
    CUIC_DlgOpciones* pDialog = Make();
    ASSERT_NE(pDialog, nullptr);
    // The filter mask 0x7 set in the fixture leaves three entries, with 2 as the value of the
    // last.
    const auto& filtro = pDialog->GetVideo().opciones[CUIC_DlgOpciones::VIDEO_FILTRO];
    ASSERT_EQ(filtro.vEntradas.size(), 3u) << "the renderer has no anisotropic filtering";
    EXPECT_EQ(filtro.vEntradas.back().iValor, 2);
    // Changed after the dialog has started but before it is activated, so the controls can only
    // show these values if activation reads the options again.
    m_pOpciones->GetOpcionesAudio().m_uMusica = 5;
    m_pOpciones->GetOpcionesVideo().m_Sombras = false;
    pDialog->SetActive(true);

    auto* pMusica = Control<CUIC_Slider>(*pDialog, "SVOM");
    ASSERT_NE(pMusica, nullptr);
    EXPECT_EQ(pMusica->GetMaximum(), 9);
    EXPECT_EQ(pMusica->GetValue(), 5);
    auto* pRes = Control<CUIC_Slider>(*pDialog, "SRES");
    ASSERT_NE(pRes, nullptr);
    EXPECT_EQ(pRes->GetMaximum(), 1) << "two resolutions";
    // Positions count from 0, so 1 is the second mode of the renderer, 1024 by 768.
    EXPECT_EQ(pRes->GetValue(), 1);
    EXPECT_EQ(Text(*pDialog, "TRES"), "1024X768");
    EXPECT_EQ(Text(*pDialog, "TCOL"), "32") << "the running depth";
    EXPECT_EQ(Text(*pDialog, "TFGR"), "LTEXT_UI_OPCIONES_TRILINEAL");
    EXPECT_EQ(Text(*pDialog, "TSCR"), "LTEXT_UI_OPCIONES_MUY_ALTA");
    auto* pSombras = Control<CUIC_CheckBox>(*pDialog, "BSOM");
    ASSERT_NE(pSombras, nullptr);
    EXPECT_FALSE(pSombras->IsChecked());
    EXPECT_EQ(Text(*pDialog, "TSOM"), "LTEXT_UI_NO");
    EXPECT_TRUE(Control<CUIC>(*pDialog, "VDFO")->IsActive());
    EXPECT_FALSE(Control<CUIC>(*pDialog, "BMIG")->IsActive()) << "hidden in the dialog 'OPCS'";
}

TEST_F(OptionsDialogTest, AStoredValueOutsideTheListLeavesTheSliderAndReadsNothingPastIt)
{
    // The three filter entries end at the value 2, so a stored 3 matches none of them.
    m_pOpciones->GetOpcionesVideo().m_FiltroGrafico = 3;
    CUIC_DlgOpciones* pDialog = Make();
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetActive(true);
    EXPECT_EQ(Text(*pDialog, "TFGR"), "-") << "no entry has the value: the text stays";
    auto* pFiltro = Control<CUIC_Slider>(*pDialog, "SFGR");
    ASSERT_NE(pFiltro, nullptr);
    // The slider is widened by hand, since otherwise it could not stand at 3 at all. Reading
    // position 3 must leave the option as it was, while position 1 takes the value of the second
    // entry.
    pFiltro->SetRange(0, 9);
    pFiltro->SetValue(3);
    CUIC_DlgOpciones::sOpcion& opcion = pDialog->GetVideo().opciones[CUIC_DlgOpciones::VIDEO_FILTRO];
    pDialog->ReadSliderOption(pFiltro, opcion);
    EXPECT_EQ(opcion.iActual, 3) << "position 3 is past the three entries";
    pFiltro->SetValue(1);
    pDialog->ReadSliderOption(pFiltro, opcion);
    EXPECT_EQ(opcion.iActual, 1);
}

TEST_F(OptionsDialogTest, StepsStopAtTheEndsAndTheResetReturnsToTheOpeningValues)
{
    // One volume in the middle and one at each end of the range from 0 to 9, so the steps below
    // meet both limits.
    m_pOpciones->GetOpcionesAudio().m_uMusica = 5;
    m_pOpciones->GetOpcionesAudio().m_uMaster = 0;
    m_pOpciones->GetOpcionesAudio().m_uAcks = 9;
    CUIC_DlgOpciones* pDialog = Make();
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetActive(true);
    const auto& audio = pDialog->GetAudio().opciones;
    // On these sliders UP lowers the value and DOWN raises it. The master volume is already 0 and
    // the next one already 9, so neither moves, while two steps DOWN take the music from 5 to 7.
    Send(*pDialog, MSG_GAME_SLIDER_UP, "SVOG");
    EXPECT_EQ(audio[CUIC_DlgOpciones::AUDIO_MASTER].iActual, 0);
    Send(*pDialog, MSG_GAME_SLIDER_DOWN, "SVOV");
    EXPECT_EQ(audio[CUIC_DlgOpciones::AUDIO_ACKS].iActual, 9);
    Send(*pDialog, MSG_GAME_SLIDER_DOWN, "SVOM");
    Send(*pDialog, MSG_GAME_SLIDER_DOWN, "SVOM");
    EXPECT_EQ(Control<CUIC_Slider>(*pDialog, "SVOM")->GetValue(), 7);
    // A drag reads every control back; a list slider's position gives its entry's value.
    Control<CUIC_Slider>(*pDialog, "SSCR")->SetValue(1);
    Send(*pDialog, MSG_GAME_SLIDER_DRAG, "SSCR");
    EXPECT_EQ(pDialog->GetJuego().opciones[CUIC_DlgOpciones::JUEGO_SCROLL].iActual, 1);
    EXPECT_EQ(Text(*pDialog, "TSCR"), "LTEXT_UI_OPCIONES_BAJA");

    // Brings the sound options back to what they were when the dialog opened, so the music returns
    // from 7 to 5. The scroll option keeps the 1 it was dragged to.
    Send(*pDialog, MSG_GAME_BUTTON_RELEASE, "BRSO");
    EXPECT_EQ(Control<CUIC_Slider>(*pDialog, "SVOM")->GetValue(), 5);
    EXPECT_EQ(pDialog->GetJuego().opciones[CUIC_DlgOpciones::JUEGO_SCROLL].iActual, 1) << "only sound resets";
    // Moves the music away from 5 once more, so that the cancel has an unsaved change to throw
    // away.
    Send(*pDialog, MSG_GAME_SLIDER_DOWN, "SVOM");
    Send(*pDialog, MSG_GAME_BUTTON_RELEASE, "SBHX");
    EXPECT_TRUE(Received(MSG_GAME_CLOSE_DIALOGO, "OPCS"));
    EXPECT_TRUE(Received(MSG_GAME_BUTTON_RELEASE, "SBHX"));
    EXPECT_EQ(m_pOpciones->GetOpcionesAudio().m_uMusica, 5u) << "cancel saves nothing";
}

TEST_F(OptionsDialogTest, AnotherResolutionKeepsTheColourDepthItOffers)
{
    CUIC_DlgOpciones* pDialog = Make();
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetActive(true);
    // The slider is placed at its lower end first, so the UP message cannot move it further and
    // only makes the dialog take in the new resolution. The same is done below at the upper end
    // with DOWN.
    Control<CUIC_Slider>(*pDialog, "SRES")->SetValue(0);
    Send(*pDialog, MSG_GAME_SLIDER_UP, "SRES");
    EXPECT_EQ(Text(*pDialog, "TCOL"), "16") << "800 by 600 offers 16 bits alone: the last depth";
    EXPECT_EQ(Text(*pDialog, "TRES"), "800X600");
    Control<CUIC_Slider>(*pDialog, "SRES")->SetValue(1);
    Send(*pDialog, MSG_GAME_SLIDER_DOWN, "SRES");
    // This mode also offers 32 bits, the depth shown at the start, but the depth last in force
    // wins over it.
    EXPECT_EQ(Text(*pDialog, "TCOL"), "16") << "the 16 bits chosen before are offered here too";
}

TEST_F(OptionsDialogTest, AcceptStoresAppliesAndAsksForARestartWhenNeeded)
{
    CUIC_DlgOpciones* pDialog = Make();
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetActive(true);
    // Once accepted, this box switches off all four sound groups together, while the volumes keep
    // their own values.
    Control<CUIC_CheckBox>(*pDialog, "BASI")->SetChecked(true);
    Send(*pDialog, MSG_GAME_CHECKBOX_PUSHED, "BASI");
    Send(*pDialog, MSG_GAME_SLIDER_UP, "SVOE");
    // Cleared just before the accept, so the calls found below were made by it and not by the
    // steps before.
    m_Calls.clear();
    Send(*pDialog, MSG_GAME_BUTTON_RELEASE, "SBHK");
    const CDatosOpcionesAudio& audio = m_pOpciones->GetOpcionesAudio();
    EXPECT_FALSE(audio.m_bMaster || audio.m_bMusica || audio.m_bEfectos || audio.m_bAcks);
    EXPECT_EQ(audio.m_uEfectos, 8u);
    // The effects went from 9 to 8, and 8 of 9 is 88.9 per cent, which is cut to 88.
    EXPECT_NE(std::find(m_Calls.begin(), m_Calls.end(), "group 4 88%"), m_Calls.end()) << "applied at once";
    EXPECT_NE(std::find(m_Calls.begin(), m_Calls.end(), "group 0 off"), m_Calls.end());
    // A fresh object reads the registry again, which shows that the values were written there and
    // not only changed in memory.
    CDatosOpcionesAudio stored;
    stored.ReadRegistry("");
    EXPECT_EQ(stored.m_uEfectos, 8u);
    EXPECT_FALSE(stored.m_bMusica);
    EXPECT_EQ(OpenBox(), nullptr) << "no change waits for a restart";
    EXPECT_TRUE(Received(MSG_GAME_BUTTON_RELEASE, "SBHK"));

    // The animation quality asks for a restart of the model; the resolution for a restart of the game.
    m_pReceiver->m_Msgs.clear();
    // The same dialog is opened a second time. The receiver was emptied first, so a release of
    // 'SBHK' seen from here on cannot be the one from the first accept.
    pDialog->SetActive(true);
    Control<CUIC_Slider>(*pDialog, "SCAN")->SetValue(1);
    Send(*pDialog, MSG_GAME_SLIDER_DRAG, "SCAN");
    Send(*pDialog, MSG_GAME_BUTTON_RELEASE, "SBHK");
    // Asserted because the lines below go through the box without another check.
    ASSERT_NE(OpenBox(), nullptr);
    EXPECT_EQ(m_pBox->GetOpenBox()->m_uFliID, FourCC("MBOK"));
    const CUIC_WrapText* pBody = m_pBox->GetOpenBox()->GetInfoText().pWrapText;
    ASSERT_NE(pBody, nullptr);
    EXPECT_STREQ(pBody->GetRawText().Text(), "LTEXT_UI_REINICIO_MODELO_POR_CAMBIOS");
    EXPECT_TRUE(Received(MSG_GAME_CLOSE_DIALOGO, "OPCS"));
    EXPECT_FALSE(Received(MSG_GAME_BUTTON_RELEASE, "SBHK")) << "held back while the box is read";
    // Plays the box reporting that it was closed. Only then does the dialog pass on the release it
    // held back, which is what lets its owner leave the page.
    Send(*pDialog, MSG_GAME_CLOSE_DIALOGO, "MBOK");
    EXPECT_TRUE(Received(MSG_GAME_BUTTON_RELEASE, "SBHK")) << "closing the box leaves the page";
}

