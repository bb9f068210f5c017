// Panels and tab sets over the real input service: the first panel shown after start, a tab press moving
// the front priority and reporting 49, a press inside the panel, a nested tab set's 50, panels left out
// for a missing tab block or a failing control, and a panel moved.
#include "../KeyboardFixture.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/widgets/panels/UIC_Tabs.h"

#include <fstream>
#include <vector>

namespace
{
/// A tab button at (70 × index, -24) from the panel's background, reporting only.
std::string TabBlock(int iIndex)
{
    // With the background at (100, 100), index 1 puts its tab at (170, 76). Different indices keep
    // tabs 70 apart, so a press lands on the tab meant for it.
    return ".PESTANIA [ .TIPO \"UIC_BOTONTEXTO\" .PARAMS [ " +
           ButtonParams(70 * iIndex, -24, ".COMPORTAMIENTO \"MANUAL\"") + " ] ]";
}

/// A panel over (100, 100)-(400, 300) with the drawing priority.
std::string PanelEntry(const char* pszId, int iIndex, int iPriority, const std::string& extra)
{
    // The caller's extra text goes inside .PARAMS after the tab block, so it can carry .CONTROLES.
    // The closing space lets entries be joined one after another inside .PANELES.
    return std::string("[ .ID '") + pszId +
           "' .PARAMS [ .FILE \"look.png\" .X 100 .Y 100 .SX 300 .SY 200 .PRIORITY " +
           std::to_string(iPriority) + " " + TabBlock(iIndex) + " " + extra + " ] ] ";
}
} // namespace

// Writes the control files that the panels name, then builds tab sets that load them by file name.
// A test that needs another control file must write it before it adds the tab set that reads it.
class TabsFixture : public KeyboardFixture
{
protected:
    void SetUp() override
    {
        KeyboardFixture::SetUp();
        // These positions are screen positions as loaded: with the panel at (100, 100), 'TX_A'
        // still stands at x 10 until the panel is moved. 'BT_A' lies inside the panel so that it
        // can be pressed there.
        WriteFile("panel_a.sb",
                  "[ .TIPO \"UIC_BOTONTEXTO\" .ID 'BT_A' .PARAMS [ " + ButtonParams(110, 120) +
                      " ] ] [ .TIPO \"UIC_TEXT\" .ID 'TX_A' .PARAMS [ .TEXT \"A\" .X 10 .Y 20 ] ]");
        WriteFile("panel_c.sb", "[ .TIPO \"UIC_TEXT\" .ID 'TX_C' .PARAMS [ .TEXT \"C\" .X 150 .Y 150 ] ] "
                                "[ .TIPO \"UIC_BOTONTEXTO\" .ID 'BT_C' .PARAMS [ " +
                                    ButtonParams(150, 200) + " ] ]");
    }
    void WriteFile(const char* pszName, const std::string& text)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be read by the next one.
        std::ofstream(m_Dir.Path() / pszName) << text;
    }
    /// Three panels 'PAN1' to 'PAN3' of priorities 10, 20 and 15, the first and last with controls.
    CUIC_Tabs* AddTabs(const std::string& extraFirst = "")
    {
        // The highest priority belongs to the second panel, not the first, so bringing the first
        // to the front has to change priorities and the tests can see it.
        auto* pTabs = Add<CUIC_Tabs>(
            "UIC_TABS",
            ".PANELES [ " + PanelEntry("PAN1", 0, 10, ".CONTROLES \"panel_a.sb\" " + extraFirst) +
                PanelEntry("PAN2", 1, 20, "") + PanelEntry("PAN3", 2, 15, ".CONTROLES \"panel_c.sb\"") + "]",
            "TABS");
        // Whatever was sent while the set was built is dropped, so a test counts just the messages
        // its own presses cause.
        Forget();
        return pTabs;
    }
    // A panel counts as shown when its background is active. The tab button can't tell, because it
    // stays active on hidden panels too.
    static bool Shown(const CUIC_Panel* pPanel) { return pPanel->GetBackground()->IsActive(); }
    void ClickTab(int iIndex)
    {
        // Aims ten pixels inside the tab's corner: index 2 has its tab at (240, 76), so the press
        // goes to (250, 86).
        Move(110 + 70 * iIndex, 86);
        Click(kLeftButton, 110 + 70 * iIndex, 86);
        // Takes the pointer off the tab, so that the look read afterwards is pressed or released
        // and doesn't come from the pointer resting on it.
        Move(20, 20);
    }
};

TEST_F(TabsFixture, AfterStartTheFirstPanelIsShownWithItsTabPressedSilently)
{
    CUIC_Tabs* pTabs = AddTabs();
    ASSERT_NE(pTabs, nullptr);
    ASSERT_EQ(pTabs->GetPanels().size(), 3u);
    EXPECT_EQ(pTabs->GetMaxPriority(), 20);
    EXPECT_EQ(pTabs->GetCurrentIndex(), 0u);
    const std::vector<bool> expectedShown{true, false, false};
    for (uint32_t i = 0; i < 3; ++i)
    {
        const CUIC_Panel* pPanel = pTabs->GetPanel(i);
        EXPECT_EQ(Shown(pPanel), expectedShown[i]) << i;
        EXPECT_EQ(Look(pPanel->GetTabButton()), expectedShown[i] ? kPressed : kReleased) << i;
        // The tabs of hidden panels must stay active, or there would be nothing to press to bring
        // those panels forward.
        EXPECT_TRUE(pPanel->GetTabButton()->IsActive()) << i;
    }
    // The first panel trades its 10 for the highest value, 20, with the panel that held it. The
    // priorities 10, 20, 15 become 20, 10, 15.
    EXPECT_EQ(pTabs->GetPanel(0)->GetPriority(), 20);
    EXPECT_EQ(pTabs->GetPanel(1)->GetPriority(), 10) << "the panels swapped priorities";
    EXPECT_TRUE(pTabs->GetPanel(0)->FindControl(FourCC("BT_A"))->IsActive());
    EXPECT_FALSE(pTabs->GetPanel(2)->FindControl(FourCC("TX_C"))->IsActive());
    // The selection made at start plays no sound, unlike a press on a tab.
    EXPECT_TRUE(m_Sound.Take().empty());
    // The tab button sits over the background's corner.
    EXPECT_EQ(pTabs->GetPanel(1)->GetTabButton()->GetX(), 170);
    EXPECT_EQ(pTabs->GetPanel(1)->GetTabButton()->GetY(), 76);
}

TEST_F(TabsFixture, PressingTheThirdTabBringsItToTheFrontAndReportsItsIndex)
{
    CUIC_Tabs* pTabs = AddTabs();
    ASSERT_NE(pTabs, nullptr);
    ClickTab(2);
    const std::vector<SReceived> selections = Only(MSG_GAME_TABPANEL_PANEL_SELECT);
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0].uSender, FourCC("TABS"));
    // The message carries the panel's index in its first parameter; the sender is the tab set's
    // own ID, not the panel's.
    EXPECT_EQ(selections[0].a[0], 2);
    EXPECT_EQ(pTabs->GetCurrentIndex(), 2u);
    CUIC_Panel* pThird = pTabs->GetPanel(2);
    EXPECT_TRUE(Shown(pThird));
    EXPECT_FALSE(Shown(pTabs->GetPanel(0)));
    EXPECT_EQ(Look(pThird->GetTabButton()), kPressed);
    EXPECT_EQ(Look(pTabs->GetPanel(0)->GetTabButton()), kReleased);
    EXPECT_FALSE(pTabs->GetPanel(0)->FindControl(FourCC("BT_A"))->IsActive());
    // Before the press the priorities are 20, 10, 15. The third panel trades with the one in
    // front, which gives 15, 10, 20, so the values are exchanged and none is lost.
    EXPECT_EQ(pThird->GetPriority(), 20);
    EXPECT_EQ(pTabs->GetPanel(0)->GetPriority(), 15);
    EXPECT_TRUE(pThird->FindControl(FourCC("TX_C"))->IsActive());
    auto* pButton = dynamic_cast<CUIC_BotonTexto*>(pThird->FindControl(FourCC("BT_C")));
    ASSERT_NE(pButton, nullptr);
    // The panel's 20 plus one. The controls have to follow when the panel's priority changes, or
    // they would be drawn at the level of their old place.
    EXPECT_EQ(pButton->GetPriority(), 21u) << "its controls draw one above";
    const std::vector<std::string> sounds = m_Sound.Take();
    // Counts the one sound instead of comparing the whole list, so other sounds caused by the
    // pointer don't matter.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "play CLICK"), 1);
}

TEST_F(TabsFixture, PressingAButtonInsideTheShownPanelReselectsIt)
{
    CUIC_Tabs* pTabs = AddTabs();
    ASSERT_NE(pTabs, nullptr);
    // Ten and five pixels inside 'BT_A', which was loaded at (110, 120).
    Move(120, 125);
    Click(kLeftButton, 120, 125);
    const std::vector<SReceived> selections = Only(MSG_GAME_TABPANEL_PANEL_SELECT);
    ASSERT_EQ(selections.size(), 1u);
    // The panel was already current, yet the press is reported once with its index, so a receiver
    // must accept a selection that changes nothing.
    EXPECT_EQ(selections[0].a[0], 0);
    EXPECT_TRUE(Shown(pTabs->GetPanel(0)));
    EXPECT_TRUE(pTabs->GetPanel(0)->FindControl(FourCC("BT_A"))->IsActive());
}

TEST_F(TabsFixture, ANestedTabSetReportsAsASubPanelSelection)
{
    // Indices 3 and 4 put the inner tabs at x 310 and 380, clear of the outer tab at x 100, so a
    // press at one can't hit the other set.
    WriteFile("nested.sb", "[ .TIPO \"UIC_TABS\" .ID 'INNR' .PARAMS [ .PANELES [ " +
                               PanelEntry("SUB1", 3, 30, "") + PanelEntry("SUB2", 4, 30, "") + "] ] ]");
    CUIC_Tabs* pTabs = Add<CUIC_Tabs>(
        "UIC_TABS", ".PANELES [ " + PanelEntry("PAN1", 0, 10, ".CONTROLES \"nested.sb\"") + "]", "TABS");
    ASSERT_NE(pTabs, nullptr);
    auto* pInner = dynamic_cast<CUIC_Tabs*>(pTabs->GetPanel(0)->FindControl(FourCC("INNR")));
    ASSERT_NE(pInner, nullptr);
    ASSERT_EQ(pInner->GetPanels().size(), 2u);
    Forget();
    // Presses at (390, 86), on the tab of 'SUB2'.
    ClickTab(4);
    const std::vector<SReceived> received = Take();
    std::vector<uint32_t> numbers;
    // Both kinds are gathered, so a panel selection sent by mistake beside the sub-panel one would
    // make the comparison fail.
    for (const SReceived& one : received)
        if (one.uMsg == MSG_GAME_TABPANEL_PANEL_SELECT || one.uMsg == MSG_GAME_TABPANEL_SUBPANEL_SELECT)
            numbers.push_back(one.uMsg);
    EXPECT_EQ(numbers, std::vector<uint32_t>{MSG_GAME_TABPANEL_SUBPANEL_SELECT});
    EXPECT_EQ(pInner->GetCurrentIndex(), 1u);
    EXPECT_EQ(pTabs->GetCurrentIndex(), 0u);
}

// The entry is a string object because some cases build it with PanelEntry; the name stays a
// literal for the case namer.
struct SLeftOutCase
{
    const char* pszCase;
    std::string entry;
};

class TabsLeftOutTest : public TabsFixture, public ::testing::WithParamInterface<SLeftOutCase>
{
};

TEST_P(TabsLeftOutTest, APanelThatCannotBeSetUpIsLeftOutWithNothingBehind)
{
    // Two controls that start come before the one that fails, so there is something already built
    // that has to be removed with the panel.
    WriteFile("failing.sb", "[ .TIPO \"UIC_TEXT\" .ID 'TX_1' .PARAMS [ .TEXT \"1\" ] ] "
                            "[ .TIPO \"UIC_TEXT\" .ID 'TX_2' .PARAMS [ .TEXT \"2\" ] ] "
                            "[ .TIPO \"UIC_CHECKBOX\" .ID 'CB_3' .PARAMS [ .TEXT \"3\" ] ]");
    // What a set of the good panel alone leaves in the scene.
    const size_t uBefore = m_pScene->GetLiveObjects().size();
    CUIC_Tabs* pAlone =
        Add<CUIC_Tabs>("UIC_TABS", ".PANELES [ " + PanelEntry("PAN2", 1, 20, "") + "]", "ALON");
    ASSERT_NE(pAlone, nullptr);
    const size_t uAlone = m_pScene->GetLiveObjects().size() - uBefore;
    // Killed objects leave on the tree's update. The count must return to the start value, or the
    // two measurements would not begin from the same scene.
    pAlone->Kill();
    m_pTree->UpdateAll();
    ASSERT_EQ(m_pScene->GetLiveObjects().size(), uBefore);
    // The bad entry comes first, so the good panel must move up to index 0 and still be the one
    // selected at start.
    CUIC_Tabs* pTabs = Add<CUIC_Tabs>(
        "UIC_TABS", ".PANELES [ " + GetParam().entry + PanelEntry("PAN2", 1, 20, "") + "]", "TABS");
    ASSERT_NE(pTabs, nullptr);
    m_pTree->UpdateAll();
    ASSERT_EQ(pTabs->GetPanels().size(), 1u);
    EXPECT_EQ(pTabs->GetPanel(0)->m_uFliID, FourCC("PAN2"));
    EXPECT_TRUE(Shown(pTabs->GetPanel(0)));
    // Counts the tab set's child procs as well as the scene objects, since a proc left behind
    // might own nothing in the scene.
    uint32_t uPanels = 0;
    for (const SProcNode* pChild = m_pTree->FindNode(pTabs)->FirstChild(); pChild != nullptr;
         pChild = pChild->NextSibling())
        ++uPanels;
    EXPECT_EQ(uPanels, 1u);
    EXPECT_EQ(m_pScene->GetLiveObjects().size() - uBefore, uAlone);
}

// The first two cases fail on the tab block, the last two on the controls file with a good tab
// already described.
INSTANTIATE_TEST_SUITE_P(
    LeftOut, TabsLeftOutTest,
    ::testing::Values(
        SLeftOutCase{"ATabWithoutParams", "[ .ID 'PAN1' .PARAMS [ .FILE \"look.png\" .SX 10 .SY 10 .PESTANIA "
                                          "[ .TIPO \"UIC_BOTONTEXTO\" ] ] ] "},
        SLeftOutCase{"ATabThatIsNoButton", "[ .ID 'PAN1' .PARAMS [ .FILE \"look.png\" .SX 10 .SY 10 "
                                           ".PESTANIA [ .TIPO \"UIC_TEXT\" .PARAMS [ .TEXT \"x\" ] ] ] ] "},
        SLeftOutCase{"AFailingThirdControl", PanelEntry("PAN1", 0, 10, ".CONTROLES \"failing.sb\"")},
        SLeftOutCase{"AMissingControlsFile", PanelEntry("PAN1", 0, 10, ".CONTROLES \"missing.sb\"")}),
    SCaseNameFromPsz());

TEST_F(TabsFixture, MovingAPanelPlacesItsControlsFromTheirLoadedPositions)
{
    CUIC_Tabs* pTabs = AddTabs();
    ASSERT_NE(pTabs, nullptr);
    CUIC_Panel* pPanel = pTabs->GetPanel(0);
    CUIC* pText = pPanel->FindControl(FourCC("TX_A"));
    ASSERT_EQ(pText->GetX(), 10);
    // A control goes to the panel's position plus its loaded one: (100 + 10, 50 + 20) gives (110,
    // 70). Adding the panel's change of (0, -50) instead would give (10, -30).
    pPanel->SetPosition(100, 50);
    EXPECT_EQ(pText->GetX(), 110);
    EXPECT_EQ(pText->GetY(), 70);
    EXPECT_EQ(pPanel->GetX(), 100);
    EXPECT_EQ(pPanel->GetY(), 50);
    // The tab goes to the panel's position itself, without the -24 it had above the background.
    EXPECT_EQ(pPanel->GetTabButton()->GetX(), 100);
    EXPECT_EQ(pPanel->GetTabButton()->GetY(), 50);
}

TEST_F(TabsFixture, ReactivationKeepsOnlyTheSelectedPanelShown)
{
    CUIC_Tabs* pTabs = AddTabs();
    ASSERT_NE(pTabs, nullptr);
    pTabs->SelectPanel(1, false);
    // Switching the whole set off and on must not activate every panel; just the selected one and
    // its controls may come back.
    pTabs->SetActive(false);
    pTabs->SetActive(true);
    EXPECT_FALSE(Shown(pTabs->GetPanel(0)));
    EXPECT_TRUE(Shown(pTabs->GetPanel(1)));
    EXPECT_FALSE(Shown(pTabs->GetPanel(2)));
    EXPECT_EQ(Look(pTabs->GetPanel(1)->GetTabButton()), kPressed);
    EXPECT_FALSE(pTabs->GetPanel(0)->FindControl(FourCC("BT_A"))->IsActive());
    // With no panel selected, all three are hidden.
    pTabs->SelectPanel(CUIC_Tabs::kNoPanel, false);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(Shown(pTabs->GetPanel(i))) << i;
}
