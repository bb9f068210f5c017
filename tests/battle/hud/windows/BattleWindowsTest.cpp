// The battle's start, result and message windows and the objectives window.
#include "../HudFixture.h"
#include "battle/hud/windows/UIC_VentanaObjetivosBatalla.h"
#include "battle/hud/windows/UIC_VentanasBatalla.h"
#include "support/CaseNames.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <fstream>
#include <string>

namespace
{
// Makes each window from a short text block, calls it directly and reads back its text, its active
// state and the messages it sends up to the recorder. The start, result and message boxes share
// this block for their background and text area, and a test adds the extra nodes its window needs.
// Button releases are built by hand and given to OnChildMessage, so no real button takes part. The
// fixture writes the description file before a test body runs, because the start window is given
// that file by name.
const char* const kBattleBox =
    R"(.FONDO [ .FILE "pic.png" .SX 400 .SY 200 ] .TEXT [ .CENTER [ .YTOPMARGEN 40 ] ] )";

class BattleWindowsFixture : public HudFixture
{
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        // FLANDES has a node and ARTOIS has none, so a test can tell a province's own text from
        // the DEFAULT one. The stream is a temporary, closed at the end of this statement, so the
        // file is complete before a window can read it.
        std::ofstream(m_Dir.Path() / "conflictos.sb")
            << ".FLANDES [ .TITLE \"Flanders\" .TEXT \"Low country\" ] .DEFAULT [ .TITLE \"Battle\" .TEXT "
               "\"A field\" ]";
    }
    static std::string Text(const CUIC_MessageBox* pBox)
    {
        return pBox->GetInfoText().pWrapText->GetRawText().Text();
    }
    // The sender field carries the ID of the button let go, which is what the windows decide on.
    // The other fields keep the defaults of sUIMsg.
    static sUIMsg Release(uint32_t uButton)
    {
        sUIMsg msg;
        msg.uMsg = MSG_GAME_BUTTON_RELEASE;
        msg.uSender = uButton;
        return msg;
    }
};

TEST_F(BattleWindowsFixture, StartWindowShowsOneDescriptionPerBattle)
{
    auto* pWindow = MakeUnder<CUIC_VentanaInicioBatalla>("UIC_VENTANAINICIOBATALLA", FourCC("VINI"),
                                                         std::string(kBattleBox) +
                                                             ".INFO_CONFLICTOS_FILE \"conflictos.sb\"");
    pWindow->SetActive(true);
    // Activation is refused, not postponed: the window opens only once a province has given it a
    // description.
    EXPECT_FALSE(pWindow->IsActive()) << "nothing to show yet";
    pWindow->ShowForProvince(StrHandle("ARTOIS"));
    EXPECT_TRUE(pWindow->IsActive());
    EXPECT_EQ(Text(pWindow), "A field") << "a province without its own node";
    // FLANDES has its own text, "Low country", so still reading "A field" shows that the first
    // description is kept and not that the lookup fell back again.
    pWindow->ShowForProvince(StrHandle("FLANDES"));
    EXPECT_EQ(Text(pWindow), "A field") << "the second call changes nothing";

    // Starts as true so that the false checked below can only have been written while the window
    // was being made. The plain box has no INFO_CONFLICTOS_FILE.
    bool bStarted = true;
    MakeUnder<CUIC_VentanaInicioBatalla>("UIC_VENTANAINICIOBATALLA", FourCC("VINI"), kBattleBox, &bStarted);
    EXPECT_FALSE(bStarted) << "no description file";
}

// One row of the result table: the code and the on-time flag passed to ShowResult, and the text
// the box must then hold.
struct SResultCase
{
    const char* pszCase;
    uint32_t uResultado;
    bool bEnTiempo;
    const char* pszText;
};

class BattleResultTest : public BattleWindowsFixture, public ::testing::WithParamInterface<SResultCase>
{
};

TEST_P(BattleResultTest, ShowsTheResultsText)
{
    auto* pWindow = MakeUnder<CUIC_VentanaResultadoBatalla>(
        "UIC_VENTANARESULTADOBATALLA", FourCC("VRES"),
        std::string(kBattleBox) + ".INFO_RESULT [ .VICTORY [ .TEXT \"Won\" ] .DEFEAT [ .TEXT \"Lost\" ] "
                                  ".RETREAT [ .TEXT \"Withdrew\" ] ]");
    // The three block texts differ, so a wrong choice shows. With the on-time flag set the block
    // is passed over for a fixed text key: code 3 gives "Withdrew" without the flag and the defeat
    // key with it.
    pWindow->ShowResult(GetParam().uResultado, StrHandle("Result"), GetParam().bEnTiempo);
    EXPECT_EQ(Text(pWindow), GetParam().pszText);
    EXPECT_TRUE(pWindow->IsActive());
}

INSTANTIATE_TEST_SUITE_P(
    Results, BattleResultTest,
    ::testing::Values(SResultCase{"Victory", 1, false, "Won"},
                      SResultCase{"VictoryOnTime", 1, true, "LTEXT_UI_BATALLA_RESULTVENT_VICTORY_TIME_TEXT"},
                      SResultCase{"Defeat", 2, false, "Lost"}, SResultCase{"Retreat", 3, false, "Withdrew"},
                      SResultCase{"RetreatOnTimeReadsAsDefeat", 3, true,
                                  "LTEXT_UI_BATALLA_RESULTVENT_DEFEAT_TIME_TEXT"}),
    SCaseNameFromPsz());

TEST_F(BattleWindowsFixture, ResultWindowOpensOnlyWithAResultAndClosesOnlyWithAccept)
{
    auto* pWindow =
        MakeUnder<CUIC_VentanaResultadoBatalla>("UIC_VENTANARESULTADOBATALLA", FourCC("VRES"), kBattleBox);
    pWindow->SetActive(true);
    EXPECT_FALSE(pWindow->IsActive());
    pWindow->ShowResult(1, StrHandle("Result"), false);
    // The order matters: 129 comes first, while the result is still up. If 128 came first it would
    // close the window, and dropping 129 afterwards would prove little.
    for (const uint32_t uButton : {129u, 128u})
    {
        sUIMsg release = Release(uButton);
        pWindow->OnChildMessage(release);
    }
    // Fatal on purpose, since the lines below index the first message and need it to exist.
    ASSERT_EQ(m_pRecorder->m_Msgs.size(), 1u) << "129 is dropped";
    EXPECT_EQ(m_pRecorder->m_Msgs[0].uMsg, static_cast<uint32_t>(MSG_GAME_CLOSE_DIALOGO));
    EXPECT_EQ(m_pRecorder->m_Msgs[0].uSender, FourCC("VRES"));
    EXPECT_EQ(m_pRecorder->m_Msgs[0].Param(1), 128u);
    EXPECT_FALSE(pWindow->IsActive());
    // Result 0 takes the place of the earlier victory, so the window is back to having nothing to
    // show and refuses to open.
    pWindow->ShowResult(0, StrHandle(), false);
    pWindow->SetActive(true);
    EXPECT_FALSE(pWindow->IsActive());
}

TEST_F(BattleWindowsFixture, MessageBoxNeedsATextAndClosesWithEitherButton)
{
    auto* pBox = MakeUnder<CUIC_MessageBoxBatalla>("UIC_MESSAGEBOXBATALLA", FourCC("MBBA"), kBattleBox);
    pBox->SetActive(true);
    EXPECT_FALSE(pBox->IsActive()) << "no text yet";
    for (const uint32_t uButton : {128u, 129u, 130u})
    {
        // Shown again on each pass because the button of the pass before has closed the box. The
        // recorder is cleared as well, so the count of one belongs to this button alone.
        pBox->Show(StrHandle("Retreat?"), StrHandle("Notice"));
        EXPECT_TRUE(pBox->IsActive());
        m_pRecorder->m_Msgs.clear();
        sUIMsg release = Release(uButton);
        pBox->OnChildMessage(release);
        if (uButton == 130u)
        {
            EXPECT_TRUE(m_pRecorder->m_Msgs.empty()) << "another button's release is dropped";
            continue;
        }
        ASSERT_EQ(m_pRecorder->m_Msgs.size(), 1u);
        EXPECT_EQ(m_pRecorder->m_Msgs[0].Param(1), uButton);
        EXPECT_FALSE(pBox->IsActive());
    }
    // The last pass left the recorder empty, so the single message found below is this one. It
    // comes from 128, which closes the box on release, and so shows that the kind of message is
    // checked as well as the sender.
    sUIMsg other;
    other.uMsg = MSG_GAME_BUTTON_DOWN;
    other.uSender = 128;
    pBox->OnChildMessage(other);
    ASSERT_EQ(m_pRecorder->m_Msgs.size(), 1u);
    EXPECT_EQ(m_pRecorder->m_Msgs[0].uMsg, static_cast<uint32_t>(MSG_GAME_BUTTON_DOWN))
        << "passed on unchanged";
}

TEST_F(BattleWindowsFixture, ObjectivesWindowWithoutADefenderTextTakesOnlyTheAttackers)
{
    // The block has only the 'VOOA' control, so the attacker's text is found and the defender's
    // pointer stays null.
    auto* pWindow = MakeUnder<CUIC_VentanaObjetivosBatalla>(
        "UIC_VENTANAOBJETIVOSBATALLA", FourCC("MBVO"),
        R"(.FONDO [ .FILE "pic.png" .SX 400 .SY 300 ] .CONTROLES [ [ .TIPO "UIC_WRAPTEXT" .ID 'VOOA' .PARAMS [ .X 10 .Y 40 .SX 380 .SY 100 ] ] ])");
    ASSERT_NE(pWindow->GetTextAta(), nullptr);
    EXPECT_EQ(pWindow->GetTextDef(), nullptr);
    pWindow->SetAttackerText(StrHandle("Take the hill"));
    // Must do nothing when there is no defender control, and in particular must not overwrite the
    // attacker's text, which is read back next.
    pWindow->SetDefenderText(StrHandle("Hold the hill"));
    EXPECT_STREQ(pWindow->GetTextAta()->GetRawText().Text(), "Take the hill");
}
} // namespace
