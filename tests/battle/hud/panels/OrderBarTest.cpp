// The troop control bar and its troop orders panel: which buttons a refresh enables and shows for the
// selection of the fake world, the exclusive and two-state buttons, the tactics sets, the messages the bar
// relays to the screen and the blocks they refuse.
#include "../HudFixture.h"
#include "app/input/InputEvents.h"
#include "battle/hud/panels/UIC_BarraControlTropa.h"
#include "battle/hud/panels/UIC_PanelOrdenesCombate.h"
#include "battle/hud/windows/UIC_VentanaInfoCursorBatallaGrupos.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"

#include <string>
#include <vector>

namespace
{
/// The packed id of a four-character text.
uint32_t Code(const char* pszId)
{
    // The first character ends up in the highest byte, so BADI becomes 0x42414449. The cast to
    // unsigned char stops a character above 0x7F from being sign-extended over the bytes already
    // packed. Exactly four characters are read.
    uint32_t uCode = 0;
    for (int i = 0; i < 4; ++i)
        uCode = (uCode << 8) | static_cast<unsigned char>(pszId[i]);
    return uCode;
}

// Builds the definition of one button. The id also serves as its text, and pszExtra adds whatever
// parameters a special control type needs.
std::string Button(const char* pszId, const char* pszKey = "UIC_BOTONTEXTO", const char* pszExtra = "")
{
    return std::string("[ .TIPO \"") + pszKey + "\" .ID '" + pszId + "' .PARAMS [ .TEXT \"" + pszId +
           "\" .COMPORTAMIENTO \"FIJO\" " + pszExtra + " ] ] ";
}

// Builds the panel's whole block, or the block without the list named by skip. TROPAS and GRUPOS
// sit inside TACTICAS, so skipping TACTICAS removes all three, while skipping one of the inner
// lists leaves the other in place.
std::string Panel(const std::string& skip = "")
{
    std::string acciones = ".ACCIONES [ ";
    for (const char* pszId :
         {"BADI", "BACC", "BIRA", "DESA", "BPAR", "BMDF", "BMAG", "BTGW", "BTGR", "BHPO", "ANCA", "ZBCT"})
        acciones += Button(pszId);
    // REFU is a blinking button, which a later test casts to, and it needs pictures for its
    // released, pressed and blinking looks.
    acciones += Button("REFU", "UIC_BOTONINTERMITENTE",
                       ".FONDO [ .SX 20 .SY 20 .SOLTADO [ .FILE \"pic.png\" ] .PULSADO [ .FILE \"pic.png\" ] "
                       ".INTERMITENTE [ .FILE \"pic.png\" ] ]");
    acciones += "] ";
    std::string tropas = ".TROPAS [ ";
    for (const char* pszId : {"TAGR", "BFCO", "BFCD", "BFLT", "BFLD", "BFLS"})
        tropas += Button(pszId);
    tropas += "] ";
    std::string grupos = ".GRUPOS [ ";
    for (const char* pszId : {"TATR", "GIAC", "GCIA", "GACI", "GTGA", "GTGB", "GTGC"})
        grupos += Button(pszId);
    grupos += "] ";
    std::string tacticas = ".TACTICAS [ ";
    if (skip != "TROPAS")
        tacticas += tropas;
    if (skip != "GRUPOS")
        tacticas += grupos;
    tacticas += "] ";
    return (skip == "ACCIONES" ? "" : acciones) + (skip == "TACTICAS" ? "" : tacticas);
}

// Starts a bar with a complete panel, connected to the fake controller and shown. Tests fill group
// 10 of the fake world as the selection, call Refresh, and then read the buttons; messages that
// get past the bar end up in m_pRecorder.
class OrderBarTest : public HudFixture
{
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        m_pBar = MakeUnder<CUIC_BarraControlTropa>("UIC_BARRACONTROLTROPA", FourCC("BARC"),
                                                   ".PANEL_ORDENES_TROPA [ " + Panel() + " ]");
        // Checked before the panel is used; the tests reach every button through it.
        ASSERT_NE(m_pBar->GetPanel(), nullptr);
        m_pBar->SetUIGameBattleMain(&m_Controller);
        m_pBar->SetActive(true);
        m_pPanel = m_pBar->GetPanel();
        m_pPanel->Resume();
    }
    // Finds a button by its four-character id; an id that Panel() does not define fails the test
    // and is named in the message.
    CUIC_Boton* B(const char* pszId) const
    {
        CUIC_Boton* pButton = m_pPanel->FindButton(Code(pszId));
        EXPECT_NE(pButton, nullptr) << pszId;
        return pButton;
    }
    bool Enabled(const char* pszId) const { return !B(pszId)->IsSuspended(); }
    bool Shown(const char* pszId) const { return B(pszId)->IsActive(); }
    /// One troop of the flags, selected, and the orders refreshed.
    SFakeTroop& SelectOne(uint32_t uFlags, uint32_t uClase = 0)
    {
        // Ids count up from 1, and each call adds to group 10, so calling it twice gives a
        // selection of two troops. The buttons do not change until Refresh is called.
        SFakeTroop& troop = m_World.AddTroop(static_cast<uint32_t>(m_World.m_Troops.size()) + 1, 20, uClase);
        troop.uFlags = uFlags;
        m_World.m_Groups[10].push_back(troop.view.uIDTropa);
        return troop;
    }
    // Goes through the bar and not straight to the panel, so the bar's own condition of being
    // shown applies.
    void Refresh() { m_pBar->RefreshOrders(&m_World, false); }
    /// The left click that a button's zone reports.
    static void Click(CUIC_Boton* pButton)
    {
        // The message is handed straight to the button with the id of its zone as sender, so no
        // cursor position or input queue is involved.
        sUIMsg msg;
        msg.uMsg = MSG_MOUSE_L_CLICK;
        msg.uSender = pButton->m_uFliID;
        pButton->OnChildMessage(msg);
    }

    CUIC_BarraControlTropa* m_pBar = nullptr;
    CUIC_PanelOrdenesCombateTropa* m_pPanel = nullptr;
};

// One bit of a troop's action flags and the buttons that it alone should enable.
struct SFlagCase
{
    uint32_t uBit;
    std::vector<const char*> enabled; ///< of the buttons below
    const char* pszCase;
};

class OrderFlagsTest : public OrderBarTest, public ::testing::WithParamInterface<SFlagCase>
{
};

TEST_P(OrderFlagsTest, EachFlagBitEnablesItsButtons)
{
    // With a single bit set, the loop checks that the expected buttons are on and also that the
    // bit enables none of the others.
    SelectOne(1u << GetParam().uBit);
    Refresh();
    for (const char* pszId : {"BADI", "BACC", "BPAR", "BIRA", "DESA", "BFCO", "BFCD", "BFLT"})
    {
        const bool bExpected = std::find_if(GetParam().enabled.begin(), GetParam().enabled.end(),
                                            [pszId](const char* p)
                                            { return std::string(p) == pszId; }) != GetParam().enabled.end();
        EXPECT_EQ(Enabled(pszId), bExpected) << pszId;
    }
    // These three do not depend on the bit: the two other line buttons stay off and the switch to
    // the group tactics stays on in every case.
    EXPECT_FALSE(Enabled("BFLD"));
    EXPECT_FALSE(Enabled("BFLS"));
    EXPECT_TRUE(Enabled("TAGR"));
}

// Bits 0 and 2 both lead to the line formation, and bit 5 enables none of the listed buttons.
INSTANTIATE_TEST_SUITE_P(Bits, OrderFlagsTest,
                         ::testing::Values(SFlagCase{0, {"BFLT"}, "Line0"}, SFlagCase{2, {"BFLT"}, "Line2"},
                                           SFlagCase{3, {"BFCO"}, "Column"}, SFlagCase{4, {"BFCD"}, "Square"},
                                           SFlagCase{6, {"BADI"}, "Ranged"}, SFlagCase{7, {"BACC"}, "Melee"},
                                           SFlagCase{12, {"DESA"}, "Desa"}, SFlagCase{13, {"BPAR"}, "Halt"},
                                           SFlagCase{17, {"BIRA"}, "GoTo"}, SFlagCase{5, {}, "Unmapped"}),
                         SCaseNameFromPsz());

TEST_F(OrderBarTest, OrderGroupsGateActionsAndFormations)
{
    // Bits 0 to 17 are all set, so a button found disabled below was held back by its order group
    // and not by the troop's flags.
    SelectOne(0x3FFFF);
    m_pBar->EnableFormationsOnly();
    // EnableFormationsOnly only records the choice, so a refresh is needed before the buttons are
    // read; the AndRefresh calls further down take the world and update them at once.
    Refresh();
    EXPECT_FALSE(Enabled("BADI"));
    EXPECT_TRUE(Enabled("BFCO"));
    m_pBar->DisableAllOrdersAndRefresh(&m_World);
    EXPECT_FALSE(Enabled("BFCO"));
    EXPECT_FALSE(Enabled("BIRA"));
    EXPECT_FALSE(m_pPanel->GetTactGrpEnabled());
    m_pBar->EnableAllOrdersAndRefresh(&m_World);
    EXPECT_TRUE(Enabled("BIRA"));
    EXPECT_TRUE(Enabled("BFCO"));
    m_pBar->EnableTacticsOnly();
    EXPECT_TRUE(m_pPanel->GetTactGrpEnabled());
    EXPECT_FALSE(m_pPanel->GetFormacionesEnabled());
    EXPECT_FALSE(m_pPanel->GetAccionesOrdenes());
    m_pBar->EnableFormationsAndActions();
    EXPECT_FALSE(m_pPanel->GetTactGrpEnabled());
    EXPECT_TRUE(m_pPanel->GetAccionesOrdenes());
}

TEST(ActionFlagsTest, SeveralTroopsLoseTheBitsOfTheGroupMask)
{
    const uint32_t one[] = {0xFFFFFFFFu};
    EXPECT_EQ(CombineActionFlags(one, 1, false), 0xFFFFFFFFu) << "one troop keeps every bit";
    // Bit 6 is in both words. Bits 5 and 15 are only in the first and bit 20 only in the second.
    const uint32_t two[] = {0x8020u | 0x40u, 0x100000u | 0x40u};
    EXPECT_EQ(CombineActionFlags(two, 2, false), 0x40u) << "bits 5, 15 and 20 of one troop are dropped";
    const uint32_t both[] = {0x20040u, 0x20080u};
    EXPECT_EQ(CombineActionFlags(both, 2, false), 0x200C0u) << "any other bit of one troop counts";
    // With the last argument true only the bits common to both troops remain: 0x20040 and 0x20080
    // share just bit 17.
    EXPECT_EQ(CombineActionFlags(both, 2, true), 0x20000u);
    EXPECT_EQ(CombineActionFlags(nullptr, 0, false), 0u);
}

TEST_F(OrderBarTest, MeleeInPhaseThreeKeepsHaltAndFormationsOff)
{
    // Bits 0 to 4 would allow the formations and bit 17 the go-to. Action 5 in phase 3 takes the
    // formations away again but leaves the go-to.
    SFakeTroop& troop = SelectOne(0x2001F);
    troop.view.uAccion = 5;
    troop.uFaseMelee = 3;
    Refresh();
    EXPECT_FALSE(Enabled("BPAR"));
    EXPECT_FALSE(Enabled("BFCO"));
    EXPECT_TRUE(Enabled("BIRA"));
}

TEST_F(OrderBarTest, AnAllArtillerySelectionShowsTheModesDisabled)
{
    // Class 2 is artillery. The flags allow everything, so what is disabled below follows from the
    // class alone.
    SelectOne(0xFFFFF, 2);
    SelectOne(0xFFFFF, 2);
    Refresh();
    // Of each two-state pair one button stays visible but disabled, so its place on the panel is
    // not left empty.
    EXPECT_TRUE(Shown("BMDF"));
    EXPECT_FALSE(Enabled("BMDF"));
    EXPECT_FALSE(Shown("BMAG"));
    EXPECT_TRUE(Shown("BTGW"));
    EXPECT_FALSE(Enabled("BTGW"));
    EXPECT_FALSE(Shown("BTGR"));
    EXPECT_FALSE(Enabled("BFLT")) << "no line for guns";
}

TEST_F(OrderBarTest, TwoStateButtonsFollowTheTroopsModes)
{
    // Each pair shares one place: BMAG gives way to BMDF when the troop turns defensive, and BTGW
    // to BTGR when it runs.
    SFakeTroop& troop = SelectOne(0xFFFFF);
    Refresh();
    EXPECT_TRUE(Shown("BMAG") && Enabled("BMAG"));
    EXPECT_FALSE(Shown("BMDF"));
    EXPECT_TRUE(Shown("BTGW") && Enabled("BTGW"));
    troop.bModoDefensivo = true;
    troop.bModoCorrer = true;
    Refresh();
    EXPECT_TRUE(Shown("BMDF") && Enabled("BMDF"));
    EXPECT_FALSE(Shown("BMAG"));
    EXPECT_TRUE(Shown("BTGR") && Enabled("BTGR"));
    EXPECT_FALSE(Shown("BTGW"));
    // With nobody selected there is no mode to read, so the button shown last stays and is only
    // disabled.
    m_World.m_Groups[10].clear();
    Refresh();
    EXPECT_TRUE(Shown("BMDF"));
    EXPECT_FALSE(Enabled("BMDF")) << "an empty selection";
}

TEST_F(OrderBarTest, ReleasingOneOfAPairHandsOverToTheOtherAndTellsTheScreen)
{
    SelectOne(0xFFFFF);
    Refresh();
    CUIC_Boton* pAgresivo = B("BMAG");
    Click(pAgresivo);
    EXPECT_TRUE(m_pRecorder->m_Msgs.empty()) << "the pair's button-down stays in the panel";
    sUIMsg release;
    // The release is built by hand and given to the panel as if the button had sent it. The panel
    // swaps the pair first and then passes the message up through the bar.
    release.uMsg = MSG_GAME_BUTTON_RELEASE;
    release.uSender = FourCC("BMAG");
    m_pPanel->OnChildMessage(release);
    EXPECT_FALSE(Shown("BMAG"));
    EXPECT_TRUE(Shown("BMDF") && Enabled("BMDF"));
    // The new button appears under the same cursor, so it has to count as pointed at without
    // waiting for another mouse enter.
    EXPECT_TRUE(B("BMDF")->IsInArea());
    ASSERT_EQ(m_pRecorder->m_Msgs.size(), 1u);
    EXPECT_EQ(m_pRecorder->m_Msgs[0].uMsg, static_cast<uint32_t>(MSG_GAME_BUTTON_RELEASE));
    // The bar signs the message with its own id and moves the button's id to parameter 1, so the
    // screen can tell which button it was.
    EXPECT_EQ(m_pRecorder->m_Msgs[0].uSender, FourCC("BARC"));
    EXPECT_EQ(m_pRecorder->m_Msgs[0].Param(1), FourCC("BMAG"));
    EXPECT_EQ(m_pRecorder->m_Msgs[0].Param(2), 1u) << "still pressed, as the panel reports it";
}

TEST_F(OrderBarTest, GoToReleasesTheOtherCommandsWithoutAMessage)
{
    // Sets bits 6, 7, 8, 12, 13 and 17, which among others enable the melee, DESA and go-to
    // buttons used here.
    SelectOne(0x231C0);
    Refresh();
    Click(B("BACC"));
    // Press puts the button down directly, without the click that would make the panel release the
    // others, so two commands are down at the same time.
    B("DESA")->Press(false);
    ASSERT_TRUE(m_pBar->IsButtonPressed(FourCC("BACC")));
    Click(B("BIRA"));
    EXPECT_TRUE(B("BIRA")->IsPressed());
    EXPECT_FALSE(B("BACC")->IsPressed());
    EXPECT_FALSE(B("DESA")->IsPressed());
    EXPECT_TRUE(m_pRecorder->m_Msgs.empty());
    EXPECT_EQ(m_pBar->GetGoToMode(), 3u);
    EXPECT_EQ(m_pBar->GetAttackMode(), 0u);
    m_pBar->RefreshOrders(&m_World, false);
    EXPECT_FALSE(B("BIRA")->IsPressed()) << "a refresh releases the commands";
}

TEST_F(OrderBarTest, AttackModePrefersMeleeAndCountsOnlyEnabledButtons)
{
    // Bits 6 and 7 enable the ranged and the melee attack, reported as modes 1 and 2.
    SelectOne(0xC0);
    Refresh();
    B("BADI")->Press(false);
    EXPECT_EQ(m_pBar->GetAttackMode(), 1u);
    B("BACC")->Press(false);
    EXPECT_EQ(m_pBar->GetAttackMode(), 2u) << "both down";
    // BACC is still down but no longer enabled, so the answer falls back to the ranged attack.
    B("BACC")->Suspend();
    EXPECT_EQ(m_pBar->GetAttackMode(), 1u) << "a disabled action button is not pressed";
}

TEST_F(OrderBarTest, TacticsSetsSwitchWithoutTellingTheScreen)
{
    // Two troops are selected because the arrangement buttons of the group set need more than one.
    SelectOne(0xFFFFF);
    SelectOne(0xFFFFF);
    Refresh();
    EXPECT_FALSE(Enabled("GIAC")) << "troop tactics shown";
    sUIMsg release;
    release.uMsg = MSG_GAME_BUTTON_RELEASE;
    // TAGR switches to the group tactics and TATR switches back. Only one of the two is visible at
    // a time, and both releases end in the panel.
    release.uSender = FourCC("TAGR");
    m_pPanel->OnChildMessage(release);
    EXPECT_EQ(m_pPanel->GetTacticaSeleccionada(), 1);
    EXPECT_FALSE(Shown("TAGR"));
    EXPECT_TRUE(Shown("TATR"));
    // The mode pairs belong to the troop set, so both halves of each are hidden while the group
    // set is shown.
    for (const char* pszId : {"BMDF", "BMAG", "BTGW", "BTGR"})
        EXPECT_FALSE(Shown(pszId)) << pszId;
    EXPECT_TRUE(Enabled("GIAC") && Enabled("GTGC")) << "two troops may be arranged";
    EXPECT_FALSE(Enabled("BFCO"));
    release.uSender = FourCC("TATR");
    m_pPanel->OnChildMessage(release);
    EXPECT_EQ(m_pPanel->GetTacticaSeleccionada(), 0);
    EXPECT_TRUE(Shown("TAGR"));
    EXPECT_FALSE(Enabled("GIAC"));
    EXPECT_TRUE(Shown("BMAG"));
    EXPECT_TRUE(m_pRecorder->m_Msgs.empty());
}

TEST_F(OrderBarTest, ARefreshWhileTheBarIsHiddenOnlyHidesTheHoldButton)
{
    SelectOne(0xFFFFF);
    // Shown by hand, so that the check below proves the refresh hid it.
    B("BHPO")->SetActive(true);
    m_Controller.m_bBarraVisible = false;
    // Called on the panel itself, because the question here is what the panel does when the
    // controller says the bar is not visible; the bar's own check follows further down.
    m_pPanel->RefreshOrders(&m_World);
    EXPECT_FALSE(Enabled("BADI"));
    EXPECT_FALSE(Shown("BHPO"));
    m_Controller.m_bBarraVisible = true;
    m_pBar->SetActive(false);
    Refresh();
    EXPECT_FALSE(Enabled("BADI")) << "the bar refreshes only while shown";
    m_pBar->SetActive(true);
    Refresh();
    EXPECT_TRUE(Enabled("BADI"));
}

TEST_F(OrderBarTest, ReinforcementsWaitForTheControllerAfterAResume)
{
    m_pBar->SetReinforcementsAvailable(true);
    EXPECT_TRUE(Enabled("REFU"));
    auto* pRefuerzos = dynamic_cast<CUIC_BotonIntermitente*>(B("REFU"));
    ASSERT_NE(pRefuerzos, nullptr);
    EXPECT_TRUE(pRefuerzos->IsBlinking());
    // Resuming enables the panel's buttons again, as ZBCT shows, but REFU has to stay disabled
    // until the availability is announced anew.
    m_pBar->Suspend();
    m_pBar->Resume();
    EXPECT_FALSE(Enabled("REFU"));
    EXPECT_TRUE(Enabled("ZBCT"));
    m_pBar->SetReinforcementsAvailable(false);
    EXPECT_FALSE(pRefuerzos->IsBlinking());
}

TEST_F(OrderBarTest, TheArtilleryButtonMirrorsTheGuns)
{
    // The flags are zero, so the button is enabled by the troop being artillery and not by an
    // action bit.
    SFakeTroop& guns = SelectOne(0, 2);
    Refresh();
    EXPECT_TRUE(Enabled("ANCA"));
    EXPECT_FALSE(B("ANCA")->IsPressed());
    // The pressed look follows the guns' current action and is read again at each refresh; no
    // click is involved.
    guns.view.uAccion = 3;
    Refresh();
    EXPECT_TRUE(B("ANCA")->IsPressed());
    m_World.m_Groups[10].clear();
    SelectOne(0);
    Refresh();
    EXPECT_FALSE(Enabled("ANCA")) << "no guns selected";
}

TEST_F(OrderBarTest, ArrangementButtonsPreviewInTheGroupsWindow)
{
    // The panel finds this window through the controller, so it is registered there under its own
    // id before the message is sent.
    auto* pVentana = MakeUnder<CUIC_VentanaInfoCursorBatallaGrupos>(
        "UIC_VENTANAINFOCURSORBATALLAGRUPOS", FourCC("VICG"),
        ".FONDO [ .FILE \"pic.png\" .SX 60 .SY 40 ] .TITULO [ ] .INFOGRUPOS [ .BITMAP_FORM_IAC [ .PARAMS [ "
        ".FILE "
        "\"pic.png\" ] ] .BITMAP_FORM_CIA [ .PARAMS [ .FILE \"pic.png\" ] ] ]");
    m_Controller.m_Controls[FourCC("VICG")] = pVentana;
    sUIMsg msg;
    msg.uMsg = MSG_GAME_BUTTON_SELECT;
    msg.uSender = FourCC("GCIA");
    m_pPanel->OnChildMessage(msg);
    // The controller was asked exactly once to hide, with true, before the groups window took
    // over.
    EXPECT_EQ(m_Controller.m_Hides, std::vector<bool>{true});
    EXPECT_TRUE(pVentana->IsActive());
    // GCIA selects the second picture; the first, which belongs to the other arrangement, has to
    // stay hidden.
    EXPECT_FALSE(pVentana->GetBitmapsFormacion()[0]->IsActive());
    EXPECT_TRUE(pVentana->GetBitmapsFormacion()[1]->IsActive());
    ASSERT_EQ(m_pRecorder->m_Msgs.size(), 1u) << "the select goes on to the screen";
    EXPECT_EQ(m_pRecorder->m_Msgs[0].uSender, FourCC("GCIA"));
    msg.uMsg = MSG_GAME_BUTTON_NO_SELECT;
    m_pPanel->OnChildMessage(msg);
    EXPECT_FALSE(pVentana->IsActive());
    EXPECT_EQ(m_pRecorder->m_Msgs.size(), 1u) << "the bar drops a no-select";
}

// A message, whether it reaches the screen, and whether it then carries the bar's id as sender
// instead of the button's.
struct SRelayCase
{
    uint32_t uMsg;
    bool bRelayed;
    bool bOwnId;
    const char* pszCase;
};

class BarRelayTest : public OrderBarTest, public ::testing::WithParamInterface<SRelayCase>
{
};

TEST_P(BarRelayTest, RelaysTheButtonMessagesTheControllerNeeds)
{
    sUIMsg msg;
    msg.uMsg = GetParam().uMsg;
    msg.uSender = FourCC("BADI");
    // Recognisable values, to tell a parameter passed on from one rewritten. Under the bar's own
    // id they become the button's id and 1; otherwise 11 and 0x301 arrive unchanged.
    msg.Param(1) = 11;
    msg.Param(2) = 0x301;
    m_pBar->OnChildMessage(msg);
    ASSERT_EQ(m_pRecorder->m_Msgs.size(), GetParam().bRelayed ? 1u : 0u);
    if (!GetParam().bRelayed)
        return;
    const sUIMsg& out = m_pRecorder->m_Msgs[0];
    EXPECT_EQ(out.uMsg, GetParam().uMsg);
    if (GetParam().bOwnId)
    {
        EXPECT_EQ(out.uSender, FourCC("BARC"));
        EXPECT_EQ(out.Param(1), FourCC("BADI"));
        EXPECT_EQ(out.Param(2), 1u);
    }
    else
    {
        EXPECT_EQ(out.uSender, FourCC("BADI"));
        EXPECT_EQ(out.Param(1), 11u);
        EXPECT_EQ(out.Param(2), 0x301u);
    }
}

// Presses and releases are signed by the bar, enter and select pass through as they are, and the
// two messages that end a hover are dropped.
INSTANTIATE_TEST_SUITE_P(Messages, BarRelayTest,
                         ::testing::Values(SRelayCase{MSG_GAME_BUTTON_DOWN, true, true, "Down"},
                                           SRelayCase{MSG_GAME_BUTTON_RELEASE, true, true, "Release"},
                                           SRelayCase{MSG_MOUSE_ENTER, true, false, "Enter"},
                                           SRelayCase{MSG_GAME_BUTTON_SELECT, true, false, "Select"},
                                           SRelayCase{MSG_MOUSE_LEAVE, false, false, "Leave"},
                                           SRelayCase{MSG_GAME_BUTTON_NO_SELECT, false, false, "NoSelect"}),
                         SCaseNameFromPsz());

// Built on HudFixture and not on OrderBarTest, whose SetUp requires a bar that started with its
// panel.
class OrderBarRefusedTest : public HudFixture, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(OrderBarRefusedTest, ABarWhosePanelLacksAListFailsAndKeepsNoPanel)
{
    // Begins as true, so the false expected below must have been written by the failed start.
    bool bStarted = true;
    auto* pBar = MakeUnder<CUIC_BarraControlTropa>("UIC_BARRACONTROLTROPA", FourCC("BARC"),
                                                   std::string(GetParam()) == "PANEL"
                                                       ? std::string(".OTRO [ ]")
                                                       : ".PANEL_ORDENES_TROPA [ " + Panel(GetParam()) + " ]",
                                                   &bStarted);
    EXPECT_FALSE(bStarted);
    EXPECT_EQ(pBar->GetPanel(), nullptr);
    EXPECT_EQ(pBar->GetAttackMode(), 0u);
    EXPECT_FALSE(pBar->IsButtonPressed(FourCC("BADI")));
    // Without a panel the bar still has to accept calls from outside; this one passes if it
    // returns.
    pBar->EnableAllOrdersAndRefresh(&m_World);
}

// PANEL leaves out the whole block, and the other names leave out one list each. Losing either
// inner tactics list has to fail the bar just as losing a whole section does.
INSTANTIATE_TEST_SUITE_P(Lists, OrderBarRefusedTest,
                         ::testing::Values("PANEL", "ACCIONES", "TACTICAS", "TROPAS", "GRUPOS"));
} // namespace
