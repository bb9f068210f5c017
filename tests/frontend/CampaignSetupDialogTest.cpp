// The campaign set-up page: what activation shows, each choice kept in the start-up data, the load dialog
// it opens, and the start reaching the menu as 'LOAD'.
#include "../ui/UIFixture.h"
#include "app/services/DatosArranque.h"
#include "campaign/state/EstadoJuego.h"
#include "frontend/menu/DlgCargaPartida.h"
#include "frontend/menu/DlgConfiguraCampana.h"
#include "frontend/menu/MenuControls.h"
#include "support/FourCCText.h"
#include "platform/fs/DocumentsFolder.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/UIWidgets.h"
#include "ui/widgets/keyboard/UIC_GestorCheckBox.h"

#include <filesystem>
#include <fstream>

namespace
{
// Drives the campaign set-up page without the menu around it. The fixture hangs the game state and
// the start-up data on a holder process, builds the page below it from a text block and gives the
// page a receiver that records what is passed up. A test writes the start-up data or hands the
// page a child message, then reads the controls, the data and the recorded senders. The creators
// have to be registered and the services added before Make runs, and stored choices reach the
// controls when the page is activated.
class CSetupHolder final : public CProc
{
public:
    using CProc::CProc;
};

// Stands in the menu's place: the page passes messages up to it, and each one leaves its sender id
// in m_Senders in order of arrival. A message the page consumes leaves no entry.
class CSetupReceiver final : public CUIC
{
public:
    using CUIC::CUIC;
    void OnChildMessage(sUIMsg& msg) override { m_Senders.push_back(msg.uSender); }
    std::vector<uint32_t> m_Senders;
};

// Gives one box of a checkbox group. X is fixed at 0, so the boxes of a group differ by iY alone;
// callers step it by 32 (0, 32, 64) to keep the 24-high pictures apart.
std::string Box(const char* pszId, const char* pszText, int32_t iY)
{
    return std::string("[ .ID '") + pszId + "' .PARAMS [ .TEXT \"" + pszText +
           "\" .COMPORTAMIENTO \"FIJO\" .FONDO [ .X 0 .Y " + std::to_string(iY) +
           " .SX 24 .SY 24 .SOLTADO [ .FILE \"pic.png\" ] .PULSADO [ .FILE \"pic.png\" ] ] ] ]";
}

// Gives a complete control entry, type included, in the row at Y 300. The COMPORTAMIENTO key goes
// in for UIC_CHECKBOX alone, so one builder serves both checkboxes and text buttons.
std::string Button(const char* pszTipo, const char* pszId, int32_t iX)
{
    return std::string("[ .TIPO \"") + pszTipo + "\" .ID '" + pszId + "' .PARAMS [ .TEXT \"x\" " +
           (std::string(pszTipo) == "UIC_CHECKBOX" ? ".COMPORTAMIENTO \"FIJO\" " : "") + ".FONDO [ .X " +
           std::to_string(iX) + " .Y 300 .SX 24 .SY 24 .SOLTADO [ .FILE \"pic.png\" ] .PULSADO [ .FILE "
           "\"pic.png\" ] ] ] ]";
}

class CampaignSetupTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        // Keeps the test out of the user's own documents folder by pointing the platform at a
        // temporary one.
        platform::SetDocumentsFolder(m_Docs.Path());
        // Written before any page is made, because the page already has its load dialog when Make
        // returns.
        std::filesystem::create_directories(m_Dir.Path() / "Game/UI/MainMenu");
        std::ofstream(m_Dir.Path() / "Game/UI/MainMenu/UIDefs_CargaPartida.sb")
            << R"(.FONDO [ .FILE "pic.png" .SX 600 .SY 400 ] .CONTROLES [
                [ .TIPO "UIC_LISTBOXTEXT" .ID 'LIST' .PARAMS [ .X 20 .Y 40 .SX 400 .SY 300 ] ]
                [ .TIPO "UIC_BOTONTEXTO" .ID 'OCPL' .PARAMS [ .TEXT "x" .FONDO [ .SX 24 .SY 24 .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] ] ] ]
                [ .TIPO "UIC_BOTONTEXTO" .ID 'OCPB' .PARAMS [ .TEXT "x" .FONDO [ .SX 24 .SY 24 .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] ] ] ]
                [ .TIPO "UIC_MESSAGEBOX" .ID 'MBCB' .PARAMS [ .FONDO [ .FILE "pic.png" .SX 400 .SY 200 ] .TEXT [ .CENTER [ .YTOPMARGEN 40 ] ] ] ] ])";
        // Make asks the factory for the page by name, and the block names its controls by type, so
        // both sets of creators must be in place first.
        RegisterUIWidgetCreators();
        RegisterMainMenuControls();
        m_pHolder = CreateProcOf<CSetupHolder>(nullptr);
        // The services are the fixture's own members passed by address, so a test can change them
        // directly and see what the page writes.
        m_pTree->AddServiceTo<CEstadoJuego>(m_pHolder, &m_Estado);
        m_pTree->AddServiceTo<svcDatosArranque>(m_pHolder, &m_Arranque);
        m_pReceiver = static_cast<CSetupReceiver*>(CreateProcOf<CSetupReceiver>(m_pHolder));
    }
    void TearDown() override
    {
        // The base fixture goes first, so the documents folder still points at m_Docs while it is
        // taken down.
        UIFixture::TearDown();
        platform::SetDocumentsFolder({});
    }
    // Returns null when the factory gives no such page or when Start refuses the block, so each
    // test asserts the pointer before using it. The id and the receiver are set before Start.
    CUIC_DlgConfiguraCampana* Make()
    {
        auto* pDialog =
            dynamic_cast<CUIC_DlgConfiguraCampana*>(CObjectFactory::Create("UIC_DLGCONFIGURACAMPANA", m_pHolder));
        if (pDialog == nullptr)
            return nullptr;
        pDialog->m_uFliID = FourCC("DLCC");
        pDialog->SetReceiverControl(m_pReceiver);
        const std::string block =
            R"(.FONDO [ .FILE "pic.png" .SX 800 .SY 400 ] .CONTROLES [
                [ .TIPO "UIC_GESTORCHECKBOX" .ID 'VICT' .PARAMS [ .X 40 .Y 90 .CHECKBOXES [ )" +
            Box("B_TV", "t", 0) + Box("B_SV", "p", 32) + R"( ] ] ]
                [ .TIPO "UIC_GESTORCHECKBOX" .ID 'DIFF' .PARAMS [ .X 440 .Y 90 .CHECKBOXES [ )" +
            Box("B_DE", "e", 0) + Box("B_DM", "m", 32) + Box("B_DH", "h", 64) + R"( ] ] ]
                [ .TIPO "UIC_WRAPTEXT" .ID 'WTIM' .PARAMS [ .X 40 .Y 160 .SX 320 .SY 80 ] ])" +
            Button("UIC_CHECKBOX", "B_TT", 10) + Button("UIC_CHECKBOX", "B_SA", 50) +
            Button("UIC_BOTONTEXTO", "B_CP", 90) + Button("UIC_BOTONTEXTO", "LCCO", 130) + " ]";
        return pDialog->Start(ParseSbText(block)) ? pDialog : nullptr;
    }
    // A missing control and a control of another type both come back as null.
    template <class T> static T* Control(const CUIC_Dialogo& dialog, const char* pszId)
    {
        return dynamic_cast<T*>(dialog.GetControl(FourCCOf(pszId)));
    }
    // Hands the message straight to the page as if the child pszSender had sent it. Parameter 1
    // names the box pressed inside a group and is 0 for a control that stands alone.
    static void Send(CUIC_Dialogo& dialog, uint32_t uMsg, const char* pszSender, const char* pszParam = nullptr)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = FourCCOf(pszSender);
        msg.Param(1) = pszParam != nullptr ? FourCCOf(pszParam) : 0;
        dialog.OnChildMessage(msg);
    }
    // A missing group also reads as unchecked, so a false result means something only beside a
    // true one for the same group.
    static bool Checked(const CUIC_Dialogo& dialog, const char* pszGroup, const char* pszBox)
    {
        const auto* pGroup = Control<CUIC_GestorCheckBox>(dialog, pszGroup);
        return pGroup != nullptr && pGroup->IsChecked(FourCCOf(pszBox));
    }

    TempDir m_Docs;
    CEstadoJuego m_Estado;
    svcDatosArranque m_Arranque;
    CProc* m_pHolder = nullptr;
    CSetupReceiver* m_pReceiver = nullptr;
};
} // namespace

TEST_F(CampaignSetupTest, ActivationShowsTheStoredSetUp)
{
    CUIC_DlgConfiguraCampana* pDialog = Make();
    ASSERT_NE(pDialog, nullptr);
    ASSERT_NE(pDialog->GetCargaPartida(), nullptr);
    EXPECT_EQ(pDialog->GetCargaPartida()->m_uFliIDCarga, FourCC("LCCO"));
    EXPECT_FALSE(pDialog->GetCargaPartida()->IsActive());
    m_Arranque.m_uFlagTutoriales = 4;
    // Victoria 2 ticks B_SV and the assistant flag ticks B_SA. Difficulty counts from 0 (B_DE) to
    // 2 (B_DH), so 3 lies past the last box.
    m_Arranque.m_SConfigCampana = {2, 3, false, true};
    m_Arranque.m_SGameLoading.hFile = StrHandle("viejo.sav");
    pDialog->SetActive(true);
    EXPECT_EQ(m_Arranque.m_uFlagTutoriales, 0u);
    EXPECT_FALSE(m_Arranque.m_SGameLoading.hFile) << "no save left over from an earlier visit";
    EXPECT_TRUE(Checked(*pDialog, "VICT", "B_SV"));
    EXPECT_FALSE(Checked(*pDialog, "VICT", "B_TV"));
    EXPECT_STREQ(Control<CUIC_WrapText>(*pDialog, "WTIM")->GetRawText().Text(),
                 "LTEXT_UI_MAINMENU_OBJETIVO_VICTORIAPUNTOS");
    for (const char* pszBox : {"B_DE", "B_DM", "B_DH"})
        EXPECT_FALSE(Checked(*pDialog, "DIFF", pszBox)) << "difficulty 3 shows none: " << pszBox;
    EXPECT_FALSE(Control<CUIC_CheckBox>(*pDialog, "B_TT")->IsChecked());
    EXPECT_TRUE(Control<CUIC_CheckBox>(*pDialog, "B_SA")->IsChecked());

    // The page is left and entered again because activation is what brings the stored set-up to
    // the controls.
    pDialog->SetActive(false);
    m_Arranque.m_SConfigCampana = {1, 0, true, true};
    pDialog->SetActive(true);
    EXPECT_TRUE(Checked(*pDialog, "VICT", "B_TV"));
    EXPECT_TRUE(Checked(*pDialog, "DIFF", "B_DE"));
    EXPECT_TRUE(Control<CUIC_CheckBox>(*pDialog, "B_TT")->IsChecked());
}

TEST_F(CampaignSetupTest, ChoicesAreKeptAndPassedOn)
{
    CUIC_DlgConfiguraCampana* pDialog = Make();
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetActive(true);
    // A group is the sender and its box the parameter. Difficulty is counted from 0, so the third
    // box stores 2; victory is counted from 1, so the second box also stores 2.
    Send(*pDialog, MSG_GAME_CHECKBOX_PUSHED, "DIFF", "B_DH");
    EXPECT_EQ(m_Arranque.m_SConfigCampana.Dif, 2u);
    EXPECT_TRUE(Checked(*pDialog, "DIFF", "B_DH"));
    Send(*pDialog, MSG_GAME_CHECKBOX_PUSHED, "VICT", "B_SV");
    EXPECT_EQ(m_Arranque.m_SConfigCampana.Victoria, 2u);
    EXPECT_STREQ(Control<CUIC_WrapText>(*pDialog, "WTIM")->GetRawText().Text(),
                 "LTEXT_UI_MAINMENU_OBJETIVO_VICTORIAPUNTOS");
    // The message carries no state for a lone checkbox, so the control is changed first and the
    // page is told afterwards.
    Control<CUIC_CheckBox>(*pDialog, "B_SA")->SetChecked(false);
    Send(*pDialog, MSG_GAME_CHECKBOX_PUSHED, "B_SA");
    EXPECT_FALSE(m_Arranque.m_SConfigCampana.bAyudaAsistente);
    EXPECT_EQ(m_pReceiver->m_Senders, (std::vector<uint32_t>{FourCC("DIFF"), FourCC("VICT"), FourCC("B_SA")}));
}

TEST_F(CampaignSetupTest, TheLoadButtonStaysInsideAndTheStartReachesTheMenuAsLoad)
{
    CUIC_DlgConfiguraCampana* pDialog = Make();
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetActive(true);
    m_Arranque.m_SConfigCampana.Victoria = 2;
    Send(*pDialog, MSG_GAME_BUTTON_RELEASE, "B_CP");
    EXPECT_TRUE(pDialog->GetCargaPartida()->IsActive());
    EXPECT_EQ(m_Estado.m_ModoJuego, 2u);
    EXPECT_TRUE(m_pReceiver->m_Senders.empty()) << "the load button is consumed";
    // Moved off 2 so that the 2 expected below must come from the start itself and not remain from
    // the load button.
    m_Estado.m_ModoJuego = 1;
    // LCCO is the id the page gave its load dialog as m_uFliIDCarga. The receiver sees LOAD as the
    // sender in its place.
    Send(*pDialog, MSG_GAME_BUTTON_RELEASE, "LCCO");
    EXPECT_EQ(m_pReceiver->m_Senders, (std::vector<uint32_t>{FourCC("LOAD")}));
    EXPECT_EQ(m_Estado.m_ModoJuego, 2u);
    pDialog->SetActive(false);
    EXPECT_FALSE(pDialog->GetCargaPartida()->IsActive()) << "the load dialog leaves with the page";
}
