// The fleet and army purchase screens of the main menu over the sample campaign: prices, slots, the six-ship
// cap, selling, the two passes of a quick battle, the countdown, and the Down arrow swapping the sides.
#include "../ui/UIFixture.h"
#include "MainMenuInterface.h"
#include "app/input/InputManager.h"
#include "app/services/DatosArranque.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "frontend/menu/MenuControls.h"
#include "frontend/menu/UIMainMenu.h"
#include "support/SampleCampaign.h"
#include "ui/framework/controls/UIC_GestorMenus.h"
#include "ui/framework/controls/UIC_Text.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace
{
// An empty proc that carries the services: SetUp registers them on it and then hands it to
// MakeMainMenuInterface, where the menu looks for them.
class CPurchaseHolder final : public CProc
{
public:
    using CProc::CProc;
};

// The menu wants an owner by reference. This one drops what it hears, because the tests judge the
// menu by its controls, its slots and the start data.
class CPurchaseOwner final : public IUIOwner
{
public:
    void OnUIMessage(sUIMsg&) override {}
};

std::string Text(const std::string& id)
{
    return "[ .TIPO \"UIC_TEXT\" .ID '" + id + "' .PARAMS [ .TEXT \" \" ] ] ";
}

// Ids run from 01 with two digits: Numbered("BA", 3) yields BA01, BA02 and BA03. A two-letter
// prefix and n up to 99 keep each id at four characters.
std::string Numbered(const char* pszPrefix, int n)
{
    std::string out;
    for (int i = 1; i <= n; ++i)
    {
        char id[8];
        std::snprintf(id, sizeof(id), "%s%02d", pszPrefix, i);
        out += Text(id);
    }
    return out;
}

/// A purchase page of n classes and slots: anchors 40 units apart, everything else plain texts.
std::string PurchasePage(const char* pszPage, int n)
{
    std::string controls = Numbered("BA", n) + Numbered("WP", n) + Numbered("BB", n) + Numbered("NT", n);
    for (int i = 1; i <= n; ++i)
    {
        char id[8];
        std::snprintf(id, sizeof(id), "P_%02d", i);
        // Anchor i gets X = 100 + 40 * i, so P_01 stands at 140 and P_02 at 180. The fleet test
        // expects that second figure for the icon of slot 2.
        controls += "[ .TIPO \"UIC_BITMAP\" .ID '" + std::string(id) + "' .PARAMS [ .FILE \"pic.png\" .X " +
                    std::to_string(100 + 40 * i) + " .Y 500 .SX 32 .SY 32 ] ] ";
    }
    for (const char* pszId : {"OCOM", "O_CC", "O_CX", "W_DS", "W_PC", "W_PD", "W_PV", "W_PS", "W_PN", "W_PF",
                              "W_CS", "W_MT", "MBOX", "TLOA"})
        controls += Text(pszId);
    controls += "[ .TIPO \"UIC_BITMAP\" .ID 'LOAD' .PARAMS [ .FILE \"pic.png\" ] ] ";
    return std::string("[ .ID '") + pszPage + "' .CONTROLES [ " + controls + " ] ] ";
}

// Builds a whole main menu over the sample campaign and leaves it on page M_25. A test enters a
// purchase page through a link, plays the buttons by sending messages, then reads the controls,
// the slots and m_Arranque, where an accepted order ends up.
class PurchaseScreensTest : public UIFixture
{
protected:
    // The order matters: the control types are registered before the menu text names them, and the
    // services hang on the holder before the menu is made. A failed ASSERT here keeps the test
    // body from running, so the tests use m_pMenu without checking it.
    void SetUp() override
    {
        UIFixture::SetUp();
        m_Textures.m_Sizes["pic.png"] = {400, 300};
        m_pCampaign = std::make_unique<CSampleCampaign>();
        RegisterMainMenuControls();
        ASSERT_NE(CreateControlInterfaces(nullptr), nullptr);
        // Among the French ships the corvette and the frigate get an icon style and NAVIO gets
        // none, which is why the fleet test counts two icons for three classes.
        ASSERT_TRUE(LoadStyleTable(ParseSbText(R"(
            [ .KEY "FRANCIA_CORBETA_IMG_NORMAL" .PARAMS [ .FILE "pic.png" .SX 48 .SY 48 ] ]
            [ .KEY "FRANCIA_FRAGATA_IMG_NORMAL" .PARAMS [ .FILE "pic.png" .SX 48 .SY 48 ] ]
            [ .KEY "FRANCIA_MILICIA_IMG_NORMAL" .PARAMS [ .FILE "pic.png" .SX 48 .SY 48 ] ]
            [ .KEY "FRANCIA_PANEL_IMG_NORMAL" .PARAMS [ .FILE "pic.png" .SX 48 .SY 48 ] ])"),
                                   UI_STYLE_BITMAP));
        CCampaignDefs& defs = m_pCampaign->m_Defs;
        m_pHolder = CreateProcOf<CPurchaseHolder>(nullptr);
        m_pTree->AddServiceTo<svcDatosArranque>(m_pHolder, &m_Arranque);
        m_pTree->AddServiceTo<svcDefJugadores>(m_pHolder, &defs.GetDefJugadores());
        m_pTree->AddServiceTo<svcDefTropas>(m_pHolder, const_cast<svcDefTropas*>(&defs.GetDefTropas()));
        m_pTree->AddServiceTo<svcDefBarcos>(m_pHolder, const_cast<svcDefBarcos*>(&defs.GetDefBarcos()));
        m_pTree->AddServiceTo<svcIdxDefsConverter>(
            m_pHolder, const_cast<svcIdxDefsConverter*>(&defs.GetIdxDefsConverter()));
        const uint32_t uFrancia = m_pCampaign->Idx("JUG_FRANCIA", DEFCTX_JUGADORES);
        const uint32_t uPrusia = m_pCampaign->Idx("JUG_PRUSIA", DEFCTX_JUGADORES);
        svcDatosArranque::SPartidaRapida& rapida = m_Arranque.m_SPartidaRapida;
        // At sea the computer plays Prussia, whose page offers corvettes alone, so the second pass
        // shows another price list than the first. On land both sides are France, and one militia
        // index serves for both passes.
        rapida.localNavy.uIdxJugador = uFrancia;
        rapida.CPUNavy.uIdxJugador = uPrusia;
        rapida.localArmy.uIdxJugador = uFrancia;
        rapida.CPUArmy.uIdxJugador = uFrancia;
        // The tests enter the first pass from M_25; accepting it brings up M__2, from which they
        // enter the second. The army page has 16 classes so that BA16 exists for a kind France
        // does not field.
        const std::string menu =
            R"([ .NAME "MENU" .PROC "UI_MAIN_MENU" .PARAMS [ .CONTROLES [
                [ .TIPO "UIC_GESTORMENUS" .ID 'GMEN' .PARAMS [ .MENUS [
                    [ .ID 'M_25' .CONTROLES [ [ .TIPO "UIC_BITMAP" .ID 'BNAV' .PARAMS [ .FILE "pic.png" ] ]
                                              [ .TIPO "UIC_BITMAP" .ID 'BARM' .PARAMS [ .FILE "pic.png" ] ] ]
                      .ENLACES [ [ .CONTROL_ID 'BNAV' .MENU_ID 'M_CA' ] [ .CONTROL_ID 'BARM' .MENU_ID 'M_CE' ] ] ]
                    [ .ID 'M__2' .CONTROLES [ [ .TIPO "UIC_BITMAP" .ID 'BNA2' .PARAMS [ .FILE "pic.png" ] ]
                                              [ .TIPO "UIC_BITMAP" .ID 'BAR2' .PARAMS [ .FILE "pic.png" ] ] ]
                      .ENLACES [ [ .CONTROL_ID 'BNA2' .MENU_ID 'M_CA' ] [ .CONTROL_ID 'BAR2' .MENU_ID 'M_CE' ] ] ] )" +
            PurchasePage("M_CA", 3) + PurchasePage("M_CE", 16) + "] ] ] ] ] ]";
        m_pMenu = MakeMainMenuInterface(m_Dir.Path(), menu, m_Owner, m_pHolder);
        ASSERT_NE(m_pMenu, nullptr);
        ASSERT_NE(m_pMenu->GetGestorMenus(), nullptr);
        m_pMenu->GetGestorMenus()->ChangeMenu(FourCC("M_25"));
    }
    void TearDown() override
    {
        // The tree goes first, because its procs still point at services inside m_pCampaign and
        // m_Arranque. After KillAll neither m_pHolder nor m_pMenu may be used.
        m_pTree->KillAll();
        UIFixture::TearDown();
        m_pCampaign.reset();
    }
    /// The menu hears a message of the page on show, as its controls send it.
    void Send(uint32_t uMsg, uint32_t uSender)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = uSender;
        m_pMenu->OnUIMessage(msg);
    }
    // Hands the release to the menu manager and not to the main menu as Send does, because the
    // manager follows the .ENLACES of its pages: BNAV on M_25 leads to M_CA.
    void LinkThroughMenus(uint32_t uControl)
    {
        sUIMsg msg;
        msg.uMsg = MSG_GAME_BUTTON_RELEASE;
        msg.uSender = uControl;
        m_pMenu->GetGestorMenus()->OnChildMessage(msg);
    }
    void Down(uint32_t uControl) { Send(MSG_GAME_BUTTON_DOWN, uControl); }
    std::string TextOf(const char* pszId) const
    {
        const auto* pText = dynamic_cast<const CUIC_Text*>(m_pMenu->GetPageControl(FourCC4(pszId)));
        return pText != nullptr ? std::string(pText->GetTextInfo().hText.Text()) : std::string("<none>");
    }
    bool Shown(const char* pszId) const
    {
        const CUIC* pControl = m_pMenu->GetPageControl(FourCC4(pszId));
        return pControl != nullptr && pControl->IsActive();
    }
    // Packs an id known only as a pointer, first character in the highest byte: "BA01" becomes
    // 0x42413031. It has to agree with FourCC, which names the same controls elsewhere. Four
    // characters are read without looking for the end, so a shorter id must not be passed.
    static uint32_t FourCC4(const char* pszId)
    {
        uint32_t uCode = 0;
        for (int i = 0; i < 4; ++i)
            uCode = (uCode << 8) | static_cast<unsigned char>(pszId[i]);
        return uCode;
    }
    uint32_t Barco(const char* pszKind, const char* pszPais) const
    {
        return m_pCampaign->m_Defs.GetDefBarcos().GetIdxDefPais(StrHandle(pszKind),
                                                                m_pCampaign->Idx(pszPais, DEFCTX_PAISES));
    }
    const CUIConfigurarArmada& Armada() const { return m_pMenu->GetConfigurarArmada(); }
    const CUIConfigurarEjercito& Ejercito() const { return m_pMenu->GetConfigurarEjercito(); }

    std::unique_ptr<CSampleCampaign> m_pCampaign;
    svcDatosArranque m_Arranque;
    CPurchaseOwner m_Owner;
    CProc* m_pHolder = nullptr;
    CUIMainMenu* m_pMenu = nullptr;
};

// The cap counts ships and not slots: 4 corvettes and 2 frigates make six, and one more frigate is
// refused although the third slot is still empty.
TEST_F(PurchaseScreensTest, FleetPageShowsTheCountrysPricesAndCapsTheFleetAtSixShips)
{
    LinkThroughMenus(FourCC("BNAV"));
    ASSERT_EQ(m_pMenu->GetMenuActual(), FourCC("M_CA"));
    EXPECT_EQ(TextOf("WP01"), "250");
    EXPECT_EQ(TextOf("WP02"), "400");
    EXPECT_EQ(TextOf("WP03"), "650");
    EXPECT_EQ(TextOf("W_CS"), "   30000");
    EXPECT_FALSE(Shown("MBOX"));
    EXPECT_FALSE(Shown("LOAD"));
    // One hidden icon per class that has a style.
    EXPECT_EQ(Armada().GetIconos().size(), 2u);

    Down(FourCC("BA01"));
    EXPECT_EQ(Armada().GetSeleccion(), Barco("CORBETA", "FRANCIA"));
    EXPECT_EQ(
        TextOf("W_PC"),
        std::to_string(m_pCampaign->m_Defs.GetDefBarcos().GetDef(Barco("CORBETA", "FRANCIA"))->uPorcDisparo));
    for (int i = 0; i < 4; ++i)
        Down(FourCC("OCOM"));
    Down(FourCC("BA02"));
    Down(FourCC("OCOM"));
    Down(FourCC("OCOM"));
    EXPECT_FALSE(Shown("MBOX"));
    // The seventh ship is refused with the notice; credits untouched.
    Down(FourCC("OCOM"));
    EXPECT_TRUE(Shown("MBOX"));
    EXPECT_EQ(TextOf("MBOX"), "LTEXT_UI_MAINMENU_LIMITE_BARCOS");
    // The six ships cost 1000 + 800, which leaves 28200; had the refused frigate been charged, it
    // would be 27800.
    EXPECT_EQ(Armada().GetCreditos(), 30000u - 4 * 250 - 2 * 400);
    const auto& slots = Armada().GetSlots();
    EXPECT_EQ(slots[0].uIdx, Barco("CORBETA", "FRANCIA"));
    EXPECT_EQ(slots[0].uUnidades, 4u);
    EXPECT_EQ(slots[1].uIdx, Barco("FRAGATA", "FRANCIA"));
    EXPECT_EQ(slots[1].uUnidades, 2u);
    EXPECT_EQ(TextOf("NT01"), "4");
    EXPECT_TRUE(Shown("NT02"));
    EXPECT_FALSE(Shown("NT03"));
    // The icon of a filled slot stands at its anchor.
    for (const auto& icono : Armada().GetIconos())
        if (icono.uIdx == Barco("FRAGATA", "FRANCIA"))
        {
            EXPECT_TRUE(icono.pBitmap->IsActive());
            EXPECT_EQ(icono.pBitmap->GetX(), 180);
        }

    // Pressing the chosen class again clears the choice: buying then does nothing.
    Down(FourCC("BB01"));
    // The sale just above brings the fleet down to five, so the cap cannot be what stops the
    // purchase below. It also cleared the choice, so the first press selects the frigate and the
    // second drops it.
    Down(FourCC("BA02"));
    Down(FourCC("BA02"));
    EXPECT_EQ(Armada().GetSeleccion(), 0u);
    EXPECT_EQ(TextOf("W_PC"), " ");
    Down(FourCC("OCOM"));
    EXPECT_EQ(slots[1].uUnidades, 2u);
}

TEST_F(PurchaseScreensTest, SlotButtonsSellOneShipEachAndTheLastEmptiesTheSlot)
{
    LinkThroughMenus(FourCC("BNAV"));
    // Two ships at 650 leave 28700. Each sale gives back the full price, so the credits go to
    // 29350 and then to 30000, and the first sale also clears the class chosen for buying.
    Down(FourCC("BA03"));
    Down(FourCC("OCOM"));
    Down(FourCC("OCOM"));
    Down(FourCC("BB01"));
    EXPECT_EQ(Armada().GetSeleccion(), 0u);
    EXPECT_EQ(Armada().GetSlots()[0].uUnidades, 1u);
    EXPECT_EQ(Armada().GetCreditos(), 30000u - 650);
    Down(FourCC("BB01"));
    EXPECT_EQ(Armada().GetSlots()[0].uIdx, 0u);
    EXPECT_EQ(Armada().GetCreditos(), 30000u);
    EXPECT_FALSE(Shown("NT01"));
    // Pressing an empty slot sells nothing.
    Down(FourCC("BB02"));
    EXPECT_EQ(Armada().GetCreditos(), 30000u);
}

TEST_F(PurchaseScreensTest, QuickNavalBattleTakesTwoPassesAndLaunchesTwentyUpdatesAfterTheSecond)
{
    svcDatosArranque::SPartidaRapida& rapida = m_Arranque.m_SPartidaRapida;
    rapida.bSeleccionLocal = true; // a fresh visit from the set-up page starts with the player's own fleet
    LinkThroughMenus(FourCC("BNAV"));
    // Entering the page uses the flag up: it goes in true and comes out false.
    EXPECT_FALSE(rapida.bSeleccionLocal);
    EXPECT_EQ(TextOf("W_MT"), "LTEXT_UI_TITLE_CONFIG_NAVY");
    Down(FourCC("BA01"));
    Down(FourCC("OCOM"));
    Down(FourCC("BA03"));
    Down(FourCC("OCOM"));
    Send(MSG_GAME_BUTTON_RELEASE, FourCC("O_CC"));
    EXPECT_EQ(m_pMenu->GetMenuActual(), FourCC("M__2"));
    // The flag is true again, as it was before the first visit, yet the next visit, made from
    // M__2, is the computer's.
    EXPECT_TRUE(rapida.bSeleccionLocal);
    EXPECT_EQ(rapida.localNavy.flotas,
              (std::vector<uint32_t>{Barco("CORBETA", "FRANCIA"), Barco("NAVIO", "FRANCIA")}));

    // The computer's pass: Prussia has corvettes only.
    LinkThroughMenus(FourCC("BNA2"));
    EXPECT_EQ(TextOf("W_MT"), "LTEXT_UI_TITLE_CONFIG_NAVY_CPU");
    EXPECT_EQ(TextOf("WP01"), "250");
    EXPECT_EQ(TextOf("WP02"), " ");
    Down(FourCC("BA02"));
    EXPECT_EQ(Armada().GetSeleccion(), 0u);
    // With nothing chosen this buys nothing, so the fleet is still empty when accepted: the notice
    // comes up and no countdown starts.
    Down(FourCC("OCOM"));
    Send(MSG_GAME_BUTTON_RELEASE, FourCC("O_CC"));
    EXPECT_TRUE(Shown("MBOX"));
    EXPECT_EQ(TextOf("MBOX"), "LTEXT_UI_MAINMENU_NO_BARCOS");
    EXPECT_EQ(Armada().GetTicksLoading(), 0u);

    Down(FourCC("BA01"));
    Down(FourCC("OCOM"));
    Send(MSG_GAME_BUTTON_RELEASE, FourCC("O_CC"));
    EXPECT_EQ(rapida.CPUNavy.flotas, std::vector<uint32_t>{Barco("CORBETA", "PRUSIA")});
    EXPECT_TRUE(Shown("LOAD"));
    EXPECT_EQ(Armada().GetSlots()[0].uUnidades, 0u);
    // The countdown starts at 20 and each Update takes one off: 19 leave 1, and one more brings it
    // to 0. The sides are already settled before that last update.
    for (int i = 0; i < 19; ++i)
        m_pMenu->Update();
    EXPECT_EQ(Armada().GetTicksLoading(), 1u);
    EXPECT_TRUE(rapida.localNavy.bAtacante);
    EXPECT_FALSE(rapida.CPUNavy.bAtacante);
    m_pMenu->Update();
    EXPECT_EQ(Armada().GetTicksLoading(), 0u);
}

TEST_F(PurchaseScreensTest, ArmyPageBuysOnlyTheCountrysKindsAndTheDownArrowSwapsTheSides)
{
    const uint32_t uMilicia = m_pCampaign->Tropa("MILICIA", "FRANCIA");
    svcDatosArranque::SPartidaRapida& rapida = m_Arranque.m_SPartidaRapida;
    ASSERT_TRUE(GetInputManager().InputInit());
    // The second round reuses the menu of the first, so it also checks that the page starts
    // afresh: the credits are 30000 again although militia were bought before.
    for (const bool bDownHeld : {false, true})
    {
        m_pMenu->GetGestorMenus()->ChangeMenu(FourCC("M_25"));
        LinkThroughMenus(FourCC("BARM"));
        ASSERT_EQ(m_pMenu->GetMenuActual(), FourCC("M_CE"));
        EXPECT_EQ(TextOf("WP01"), "50");
        // A kind the country does not field shows a blank price and cannot be chosen.
        EXPECT_EQ(TextOf("WP16"), " ");
        Down(FourCC("BA16"));
        EXPECT_EQ(Ejercito().GetSeleccion(), 0u);
        Down(FourCC("OCOM"));
        EXPECT_EQ(Ejercito().GetCreditos(), 30000u);

        // Accepting an empty first pass still moves on; the check comes with the second.
        Down(FourCC("BA01"));
        Down(FourCC("OCOM"));
        Down(FourCC("OCOM"));
        Down(FourCC("O_CX"));
        // Pressing O_CX neither dropped the choice nor sold anything: the militia is still
        // selected, and both battalions reach the order below.
        EXPECT_EQ(Ejercito().GetSeleccion(), uMilicia);
        Down(FourCC("O_CC"));
        EXPECT_EQ(m_pMenu->GetMenuActual(), FourCC("M__2"));
        EXPECT_EQ(rapida.localArmy.batallones, (std::vector<uint32_t>{uMilicia, uMilicia}));
        LinkThroughMenus(FourCC("BAR2"));
        EXPECT_EQ(TextOf("W_MT"), "LTEXT_UI_TITLE_CONFIG_ARMY_CPU");
        Down(FourCC("O_CC"));
        EXPECT_EQ(TextOf("MBOX"), "LTEXT_UI_MAINMENU_NO_TROPAS");
        Down(FourCC("BA01"));
        Down(FourCC("OCOM"));
        // The key has to be down before O_CC is pressed, since the sides are settled at that
        // moment: they are checked below before any Update, with the key already up.
        if (bDownHeld)
            GetInputManager().InputOnKeyDown(CUIConfigurarEjercito::kTeclaAbajo);
        Down(FourCC("O_CC"));
        GetInputManager().InputOnKeyUp(CUIConfigurarEjercito::kTeclaAbajo);
        EXPECT_EQ(Ejercito().GetTicksLoading(), 20u);
        EXPECT_EQ(rapida.CPUArmy.batallones, std::vector<uint32_t>{uMilicia});
        // Without the arrow the player attacks and the computer defends; with it held the two
        // flags change places.
        EXPECT_EQ(rapida.localArmy.bAtacante, !bDownHeld);
        EXPECT_EQ(rapida.CPUArmy.bAtacante, bDownHeld);
        for (int i = 0; i < 20; ++i)
            m_pMenu->Update();
        EXPECT_EQ(Ejercito().GetTicksLoading(), 0u);
    }
    GetInputManager().InputShutdown();
}
} // namespace
