// The main-menu proc's start steps on their own, without a game run.
#include "../ui/UIFixture.h"
#include "frontend/FrontEndMainProcs.h"

#include <fstream>

namespace
{
// Holds what the start tests share: the control interfaces and two small definition files in the
// fixture's directory. The tests name those files in the parameters they give Start, so a renamed
// file here must be renamed there too.
class MainMenuStart : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        ASSERT_NE(CreateControlInterfaces(nullptr), nullptr);
        // The .NAME must equal the .START_UI value the tests pass. The list of controls is empty,
        // so the screen asks for no control definitions.
        Write("defs.sb", R"([ .NAME "MENU_TEST" .PROC "UI_GENERICO" .PARAMS [ .CONTROLES [ ] ] ])");
        // One single bitmap style, so the style count shows whether the file was read: 0 if not, 1
        // if so.
        Write("styles.sb", R"(.BITMAP_PARAMS [ [ .KEY "A" .PARAMS [ .FILE "pic.png" ] ] ])");
    }
    void Write(const char* name, const char* text)
    {
        // The stream is a local, so its destructor flushes and closes the file before a Start can
        // read it.
        std::ofstream out(m_Dir.Path() / name);
        out << text;
    }
    CMainMenuMainProc* Make()
    {
        // The cast is unchecked. It holds because the proc type asked for is the same one it is
        // cast to.
        return static_cast<CMainMenuMainProc*>(CreateProcOf<CMainMenuMainProc>(nullptr));
    }
};

TEST_F(MainMenuStart, FailsWithoutItsInterfaceDefinitions)
{
    CMainMenuMainProc* pMenu = Make();
    EXPECT_FALSE(pMenu->Start(ParseSbText(R"(.START_UI "MENU_TEST")")));
    EXPECT_EQ(pMenu->GetScreen(), nullptr);
    // A fresh proc, so that this case does not begin from the state the first failed start left.
    // Here the key is given but names a file that the fixture does not write.
    EXPECT_FALSE(Make()->Start(ParseSbText(R"(.UI_DEFS "missing.sb" .START_UI "MENU_TEST")")));
}

TEST_F(MainMenuStart, LoadsStylesOnlyWithCursors)
{
    // The style table is not part of a proc and outlives each of them. Emptying it first makes the
    // later counts of 0 and 1 absolute.
    ClearUIStyles();
    CMainMenuMainProc* pMenu = Make();
    ASSERT_TRUE(
        pMenu->Start(ParseSbText(R"(.UI_DEFS "defs.sb" .START_UI "MENU_TEST" .UICPARAMS_FILE "styles.sb")")));
    EXPECT_NE(pMenu->GetScreen(), nullptr);
    EXPECT_EQ(pMenu->GetCurrentPage(), 0x4D5F5F31u) << "'M__1'";
    // The styles file is named and does exist, yet nothing was loaded from it, because the
    // parameters had no .CURSORES.
    EXPECT_EQ(GetUIStyleCount(UI_STYLE_BITMAP), 0u);
    pMenu->Stop();
    EXPECT_EQ(pMenu->GetScreen(), nullptr);

    // The same parameters plus .CURSORES. The fixture does not write none.sb and the start still
    // succeeds, so the key being there is enough for the styles to load.
    CMainMenuMainProc* pWithCursors = Make();
    ASSERT_TRUE(pWithCursors->Start(ParseSbText(
        R"(.CURSORES "none.sb" .UI_DEFS "defs.sb" .START_UI "MENU_TEST" .UICPARAMS_FILE "styles.sb")")));
    EXPECT_EQ(GetUIStyleCount(UI_STYLE_BITMAP), 1u);
}
} // namespace

#include "app/services/DatosArranque.h"
#include "campaign/state/EstadoJuego.h"
#include "support/NetGameFixture.h"
#include "support/SampleCampaign.h"

#include <memory>

namespace
{
// Adds nothing to CProc. It is a parent to hang services on, so that a menu proc made under it can
// find them.
class CChoiceHolder final : public CProc
{
public:
    using CProc::CProc;
};

/// The menu proc on the tutorials page, over the sample's player definitions.
class MainMenuEmpireChoice : public MainMenuStart
{
protected:
    // The order matters: the base fixture makes the tree and writes defs.sb, then the services go
    // on the holder, and the menu proc is made under it last, when all it may look up is in place.
    void SetUp() override
    {
        MainMenuStart::SetUp();
        m_pCampaign = std::make_unique<CSampleCampaign>();
        CProc* pHolder = CreateProcOf<CChoiceHolder>(nullptr);
        m_pTree->AddServiceTo<svcDatosArranque>(pHolder, &m_Arranque);
        // The definitions stay owned by m_pCampaign. The tree gets a plain pointer to them, and
        // the cast is needed because the getter returns them const.
        m_pTree->AddServiceTo<svcDefJugadores>(
            pHolder, const_cast<svcDefJugadores*>(&m_pCampaign->m_Defs.GetDefJugadores()));
        m_pMenu = static_cast<CMainMenuMainProc*>(CreateProcOf<CMainMenuMainProc>(pHolder));
        ASSERT_TRUE(m_pMenu->Start(ParseSbText(R"(.UI_DEFS "defs.sb" .START_UI "MENU_TEST")")));
        // Param(1) carries the page to open. The choices sent later by Choose are answered on this
        // page, so it has to be set after Start and before them.
        sUIMsg page;
        page.uMsg = MSG_GESTOR_MENUS_NEW_MENU;
        page.Param(1) = FourCC("MPTU");
        m_pMenu->OnUIMessage(page);
    }
    void TearDown() override
    {
        // The base goes first, while the definitions its procs point at still exist. Resetting the
        // campaign before it would leave those procs with dangling pointers.
        MainMenuStart::TearDown();
        m_pCampaign.reset();
    }
    // Plays the dialog's button release with the country's index in Param(1). It calls the proc
    // directly, so the tests can check the result at once without running a frame.
    void Choose(uint32_t uPais)
    {
        sUIMsg choice;
        choice.uMsg = MSG_GAME_BUTTON_RELEASE;
        choice.uSender = FourCC("MSIX");
        choice.Param(1) = uPais;
        m_pMenu->OnUIMessage(choice);
    }
    uint32_t Idx(const char* pszKey, int32_t iContext) const { return m_pCampaign->Idx(pszKey, iContext); }

    std::unique_ptr<CSampleCampaign> m_pCampaign;
    svcDatosArranque m_Arranque;
    CMainMenuMainProc* m_pMenu = nullptr;
};

TEST_F(MainMenuEmpireChoice, TheSamplesPowersHaveEqualPlayerAndCountryIndexes)
{
    // The dialogs send a player's index where the proc reads a country's: the sample keeps them equal.
    for (const char* pszPais : {"FRANCIA", "AUSTRIA", "PRUSIA", "RUSIA", "GRAN_BRETANYA"})
    {
        // For "FRANCIA" this looks up "JUG_FRANCIA" among the players and, on the next line,
        // "FRANCIA" among the countries. They are two separate index spaces.
        const uint32_t uJugador = Idx((std::string("JUG_") + pszPais).c_str(), DEFCTX_JUGADORES);
        EXPECT_EQ(uJugador, Idx(pszPais, DEFCTX_PAISES)) << pszPais;
        const sDefJugador* pJugador = m_pCampaign->m_Defs.GetDefJugadores().GetDef(uJugador);
        ASSERT_NE(pJugador, nullptr);
        EXPECT_EQ(pJugador->uIdxIDPaisGobernado, Idx(pszPais, DEFCTX_PAISES)) << pszPais;
    }
}

TEST_F(MainMenuEmpireChoice, TheChosenCountrysPlayerTakesTheSideBeingChosen)
{
    svcDatosArranque::SPartidaRapida& pr = m_Arranque.m_SPartidaRapida;
    Choose(Idx("FRANCIA", DEFCTX_PAISES));
    // One choice sets the army and the navy alike, and both hold a player's index, while the
    // empire below holds the country's.
    EXPECT_EQ(pr.localArmy.uIdxJugador, Idx("JUG_FRANCIA", DEFCTX_JUGADORES));
    EXPECT_EQ(pr.localNavy.uIdxJugador, Idx("JUG_FRANCIA", DEFCTX_JUGADORES));
    EXPECT_EQ(m_Arranque.un.m_SCreaSingle.uLocalPlayerEmpire, Idx("FRANCIA", DEFCTX_PAISES));
    // Else a new campaign would make no player the local human's.
    EXPECT_EQ(m_Arranque.m_uAccion, svcDatosArranque::ACTION_NEW_SINGLE);

    // Choosing the opponent: the computer's side, and the campaign's empire stays.
    pr.bSeleccionLocal = true;
    // With bSeleccionLocal true the choice goes to the CPU pair, and with false to the local pair.
    // Read the flag by this effect rather than by its name.
    Choose(Idx("AUSTRIA", DEFCTX_PAISES));
    EXPECT_EQ(pr.CPUArmy.uIdxJugador, Idx("JUG_AUSTRIA", DEFCTX_JUGADORES));
    EXPECT_EQ(pr.CPUNavy.uIdxJugador, Idx("JUG_AUSTRIA", DEFCTX_JUGADORES));
    EXPECT_EQ(pr.localArmy.uIdxJugador, Idx("JUG_FRANCIA", DEFCTX_JUGADORES));
    EXPECT_EQ(m_Arranque.un.m_SCreaSingle.uLocalPlayerEmpire, Idx("FRANCIA", DEFCTX_PAISES));

    // A country that nobody governs changes no side but is still the campaign's empire.
    pr.bSeleccionLocal = false;
    // No player governs index 9999, so the sides keep their earlier player. The empire is stored
    // without that lookup and becomes 9999.
    Choose(9999);
    EXPECT_EQ(pr.localArmy.uIdxJugador, Idx("JUG_FRANCIA", DEFCTX_JUGADORES));
    EXPECT_EQ(m_Arranque.un.m_SCreaSingle.uLocalPlayerEmpire, 9999u);
}

TEST_F(MainMenuEmpireChoice, AStartClearsWhatTheLastCampaignOrBattleLeftInTheCampaignState)
{
    // A battle's players: the campaign chosen next is built on an empty state.
    CEstadoJuego estado(m_pCampaign->Servicios(nullptr, &m_Arranque));
    // Puts one player in the state, so that the count of 0 after the start proves a clearing and
    // not a state that was empty all along.
    ASSERT_NE(estado.AddJugador(Idx("JUG_RUSIA", DEFCTX_JUGADORES), StrHandle("JUGADOR_LOCAL_HUMANO")), 0u);
    // A second holder, because the menu made in SetUp has already started and has no campaign
    // state above it.
    CProc* pHolder = CreateProcOf<CChoiceHolder>(nullptr);
    m_pTree->AddServiceTo<CEstadoJuego>(pHolder, &estado);
    auto* pMenu = static_cast<CMainMenuMainProc*>(CreateProcOf<CMainMenuMainProc>(pHolder));
    ASSERT_TRUE(pMenu->Start(ParseSbText(R"(.UI_DEFS "defs.sb" .START_UI "MENU_TEST")")));
    EXPECT_EQ(estado.GetNumJugadores(), 0u);
    // The tree holds a pointer to estado, which is a local of this test. The holder and the menu
    // under it must be gone before the test returns, which is earlier than TearDown.
    pHolder->Kill();
    m_pTree->UpdateAll();
}

TEST_F(MainMenuEmpireChoice, InANetworkGameTheChoiceIsTheNetworkBattlesOwnSide)
{
    CNetGameFixture session(1);
    ASSERT_TRUE(session.IsReady());
    svcDatosArranque::SPartidaRapida& pr = m_Arranque.m_SPartidaRapida;
    // In a local game this flag would send the choice to the CPU side. Setting it shows that the
    // network case is decided first, since the CPU army is checked to be unchanged below.
    pr.bSeleccionLocal = true;
    const uint32_t uLocal = pr.localArmy.uIdxJugador;
    const uint32_t uCpu = pr.CPUArmy.uIdxJugador;
    // The choice is made between MakeCurrent and ClearCurrent so that the proc finds a network
    // game while it handles the message, and later code does not.
    session.MakeCurrent(0);
    Choose(Idx("PRUSIA", DEFCTX_PAISES));
    session.ClearCurrent();
    EXPECT_EQ(m_Arranque.m_SPartidaRed.ejercitoPropio.uIdxJugador, Idx("JUG_PRUSIA", DEFCTX_JUGADORES));
    EXPECT_EQ(m_Arranque.m_SPartidaRed.flotaPropia.uIdxJugador, Idx("JUG_PRUSIA", DEFCTX_JUGADORES));
    EXPECT_EQ(pr.localArmy.uIdxJugador, uLocal) << "the quick battle's sides stay as they were";
    // Unlike the local choice, which sets ACTION_NEW_SINGLE, this one asks for no new campaign.
    EXPECT_EQ(m_Arranque.m_uAccion, svcDatosArranque::ACTION_NONE);
    EXPECT_EQ(pr.CPUArmy.uIdxJugador, uCpu);
}
} // namespace
