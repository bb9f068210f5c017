// Windows, dialogs, message boxes, menu managers, videos and the game-wide services over the null scene.
#include "../../UIFixture.h"
#include "support/CaseNames.h"

#include "core/runtime/FourCC.h"
#include "ui/framework/controls/UIC_GestorMenus.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/windows/UIC_MessageBox.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <algorithm>
#include <fstream>
#include <map>

namespace
{
/// A parent control that keeps every message its children send.
class CRecorder final : public CUIC
{
public:
    explicit CRecorder(CProc* pParent) : CUIC(pParent) {}
    // Keeps a copy and passes nothing further up, so the messages stay in the order in which they
    // were sent.
    void OnChildMessage(sUIMsg& msg) override { m_Msgs.push_back(msg); }
    // Reading does not empty the record. Tests clear m_Msgs themselves before the step they want
    // to check.
    std::vector<uint32_t> Numbers() const
    {
        std::vector<uint32_t> numbers;
        for (const sUIMsg& msg : m_Msgs)
            numbers.push_back(msg.uMsg);
        return numbers;
    }
    std::vector<sUIMsg> m_Msgs;
};

/// Videos by name with their frame counts and rates.
class CFakeVideos final : public IUIVideoSource
{
public:
    // An unknown name gives false and leaves both outputs untouched; this is how a missing video
    // file is played out.
    bool Probe(const StrHandle& hFile, uint32_t& uFrames, float& fRate) override
    {
        const auto found = m_Videos.find(hFile.Text());
        if (found == m_Videos.end())
            return false;
        uFrames = found->second.first;
        fRate = found->second.second;
        return true;
    }
    // File name to frame count and frames per second.
    std::map<std::string, std::pair<uint32_t, float>> m_Videos;
};

// A complete background block with a space at its end, so that tests can append further keys.
const char* const kWindow400 = R"(.FONDO [ .FILE "win.png" .SX 400 .SY 300 ] )";

class WindowsFixture : public UIFixture
{
protected:
    // Fills in the pictures and the video that the blocks below name. Names such as missing.png
    // are left out on purpose: a control that needs one must fail to start.
    void SetUp() override
    {
        UIFixture::SetUp();
        m_Textures.m_Sizes["win.png"] = {400, 300};
        m_Textures.m_Sizes["small.png"] = {200, 100};
        m_Textures.m_Sizes["btn.png"] = {101, 32};
        m_Textures.m_Sizes["icon.png"] = {64, 64};
        m_Videos.m_Videos["intro.avi"] = {30, 10.0f};
        m_pScene->SetVideoSource(&m_Videos);
        // The tree frees it at shutdown like any proc.
        m_pRecorder = static_cast<CRecorder*>(CreateProcOf<CRecorder>(nullptr));
        ASSERT_NE(m_pRecorder, nullptr);
    }
    /// A control of the key under the recorder, started from the block.
    template <class T> T* Child(const char* key, const std::string& block, uint32_t uId = FourCC("CTRL"))
    {
        auto* pControl = dynamic_cast<T*>(CObjectFactory::Create(key, m_pRecorder));
        if (pControl == nullptr)
            return nullptr;
        pControl->m_uFliID = uId;
        pControl->SetReceiverControl(m_pRecorder);
        if (!pControl->Start(ParseSbText(block)))
            return nullptr;
        return pControl;
    }
    // One update stands for a tenth of a second in delays and fades. Videos go by m_iNow instead,
    // so stepping alone does not bring them nearer their end.
    void Step(uint32_t uSteps)
    {
        for (uint32_t i = 0; i < uSteps; ++i)
            m_pTree->UpdateAll();
    }
    // Asks the input service rather than the control, so it tells whether input really reaches the
    // control.
    bool Enabled(CUIC* pControl) { return m_Input.IsEnabled(&pControl->GetInputReceiver()); }

    CFakeVideos m_Videos;
    CRecorder* m_pRecorder = nullptr;
};

// Parameters count from 1: the first value of the list goes to Param(1).
sUIMsg Msg(uint32_t uMsg, uint32_t uSender, std::initializer_list<int32_t> params = {})
{
    sUIMsg msg;
    msg.uMsg = uMsg;
    msg.uSender = uSender;
    uint32_t i = 1;
    for (const int32_t iParam : params)
        msg.Param(i++) = static_cast<uint32_t>(iParam);
    return msg;
}

TEST_F(WindowsFixture, AWindowIsCentredClampedAndMovesItsPartsTogether)
{
    auto* pWindow = Child<CUIC_Ventana>("UIC_VENTANA", kWindow400);
    ASSERT_NE(pWindow, nullptr);
    // Centred on a 1024 by 768 screen: (1024 - 400) / 2 = 312 and (768 - 300) / 2 = 234.
    EXPECT_EQ(pWindow->GetX(), 312);
    EXPECT_EQ(pWindow->GetY(), 234);

    auto* pSmall = Child<CUIC_Ventana>(
        "UIC_VENTANA",
        R"(.FONDO [ .FILE "small.png" .SX 200 .SY 100 ] .CAPTION [ .HEIGHT 20 .XMARGEN 4 .TITLE [ .TEXT "T" ] ])");
    ASSERT_NE(pSmall, nullptr);
    auto* pPlaced = Child<CUIC_Bitmap>("UIC_BITMAP", R"(.FILE "pic.png" .SX 10 .SY 10)");
    // The offset is relative to the window's corner. The refused second call must not change it:
    // further down the control is still 5 to the right of the window.
    ASSERT_TRUE(pSmall->AddCtrl(pPlaced, 5, 6));
    EXPECT_FALSE(pSmall->AddCtrl(pPlaced, 50, 60)) << "a control is placed once";
    const int32_t iZoneX = pSmall->GetCaption().pZCaption->GetX();
    const int32_t iTitleX = pSmall->GetCaption().pTitle->GetX();
    // The distance the window really travels once clamped, from its centred position to 824. The
    // caption's parts must move by this and not by the distance asked for.
    const int32_t iDX = 824 - pSmall->GetX();
    const int32_t iDY = 0 - pSmall->GetY();
    // Both coordinates are out of range: a window 200 wide fits up to x = 1024 - 200 = 824, and a
    // negative y becomes 0.
    pSmall->SetPosition(900, -20);
    EXPECT_EQ(pSmall->GetX(), 824);
    EXPECT_EQ(pSmall->GetY(), 0);
    EXPECT_EQ(pSmall->GetCaption().pZCaption->GetX(), iZoneX + iDX);
    EXPECT_EQ(pSmall->GetCaption().pTitle->GetX(), iTitleX + iDX);
    EXPECT_EQ(pPlaced->GetX(), 824 + 5);
    EXPECT_EQ(pPlaced->GetY(), 6);
    (void)iDY;

    // A layer can be raised but not lowered: 2 after 5 is ignored, and 7 is then taken. The placed
    // control follows the window's layer.
    pSmall->SetLayer(5);
    pSmall->SetLayer(2);
    EXPECT_EQ(pSmall->GetLayer(), 5);
    EXPECT_EQ(pPlaced->GetLayer(), 5);
    pSmall->SetLayer(7);
    EXPECT_EQ(pPlaced->GetLayer(), 7);
}

TEST_F(WindowsFixture, ADragMovesOnlyAMovableWindowAndIsPassedOn)
{
    for (const bool bMovable : {false, true})
    {
        const std::string block = std::string(kWindow400) + ".CAPTION [ .HEIGHT 20 .MOVIBLE " +
                                  (bMovable ? "TRUE" : "FALSE") + " ]";
        auto* pWindow = Child<CUIC_Ventana>("UIC_VENTANA", block);
        ASSERT_NE(pWindow, nullptr);
        // Clears what the start sent, so that the drag is the one message left to compare.
        m_pRecorder->m_Msgs.clear();
        // The drag goes from (320, 240) to (330, 250), so a movable window shifts by 10, from 312
        // to 322. A fixed one stays put, and both pass the message on.
        sUIMsg drag = Msg(MSG_MOUSE_L_DRAG, CUIC_Ventana::kCaptionZoneId, {320, 240, 330, 250});
        pWindow->OnChildMessage(drag);
        EXPECT_EQ(pWindow->GetX(), bMovable ? 322 : 312) << bMovable;
        EXPECT_EQ(m_pRecorder->Numbers(), std::vector<uint32_t>{MSG_MOUSE_L_DRAG});
    }
}

TEST_F(WindowsFixture, AModalWindowBlocksInputUntilDeactivated)
{
    // Starts inactive, so that the activation below is the first moment at which the zones may
    // take input.
    auto* pWindow = Child<CUIC_Ventana>("UIC_VENTANA", std::string(kWindow400) + ".MODAL TRUE .ACTIVO FALSE");
    ASSERT_NE(pWindow, nullptr);
    EXPECT_FALSE(Enabled(pWindow->GetModalZone(0)));
    m_pRecorder->m_Msgs.clear();
    pWindow->SetActive(true);
    EXPECT_EQ(m_pRecorder->Numbers(), std::vector<uint32_t>{MSG_DLG_MODAL_STARTED});
    EXPECT_TRUE(Enabled(pWindow->GetModalZone(0)));
    EXPECT_TRUE(Enabled(pWindow->GetModalZone(1)));
    // Sent as if from one of the window's own modal zones. The count stays at the one message of
    // the activation, so the click was swallowed.
    sUIMsg click = Msg(MSG_MOUSE_L_CLICK, CUIC_Ventana::kModalZoneId, {5, 5});
    pWindow->OnChildMessage(click);
    EXPECT_EQ(m_pRecorder->m_Msgs.size(), 1u) << "the modal zones' messages go nowhere";
    pWindow->SetActive(false);
    EXPECT_FALSE(Enabled(pWindow->GetModalZone(0)));
}

TEST_F(WindowsFixture, BadWindowBlocksMakeNoWindow)
{
    EXPECT_EQ(Child<CUIC_Ventana>("UIC_VENTANA", ".CENTER TRUE"), nullptr) << "no background";
    EXPECT_EQ(Child<CUIC_Ventana>("UIC_VENTANA", std::string(kWindow400) + ".CAPTION [ .MOVIBLE TRUE ]"),
              nullptr)
        << "a caption without height";
    EXPECT_EQ(Child<CUIC_Ventana>("UIC_VENTANA", R"(.FONDO [ .FILE "missing.png" ])"), nullptr);
    // Objects made before the failure must be released too. No update is run first, unlike in the
    // dialog and menu tests below, so the window has to release them at once.
    for (const SNullObjectState* pState : m_pScene->GetObjects())
        EXPECT_TRUE(pState->bReleased) << m_pScene->Describe(*pState);
}

// The buttons have no ids of their own: the one with ACEPTAR is found as 128 and the one with
// CANCELAR as 129.
const char* const kTwoButtons = R"(.FONDO [ .FILE "win.png" .SX 400 .SY 300 ] .FADE TRUE .FADE_TIME 0.5
    .BOTONES [ .LIST [
        [ .TIPO "UIC_BOTONTEXTO" .ACEPTAR TRUE .FONDO [ .SX 101 .SY 32 .SOLTADO [ .FILE "btn.png" ] .PULSADO [ .FILE "btn.png" ] ] ]
        [ .TIPO "UIC_BOTONTEXTO" .CANCELAR TRUE .FONDO [ .SX 101 .SY 32 .SOLTADO [ .FILE "btn.png" ] .PULSADO [ .FILE "btn.png" ] ] ] ]
      .CENTER [ .XSPACE 10 ] ])";

TEST_F(WindowsFixture, DialogButtonsAreLaidOutInARowAndAReleaseClosesTheDialog)
{
    auto* pDialog = Child<CUIC_Dialogo>("UIC_DIALOGO", kTwoButtons, FourCC("DLG1"));
    ASSERT_NE(pDialog, nullptr);
    ASSERT_EQ(pDialog->GetButtons().size(), 2u);
    CUIC* pOk = pDialog->GetButton(128);
    CUIC* pCancel = pDialog->GetButton(129);
    ASSERT_NE(pOk, nullptr);
    ASSERT_NE(pCancel, nullptr);
    ASSERT_EQ(pOk->GetWidth(), 100);
    // 94 is half of what a row of 101 + 10 + 101 = 212 leaves of the window's 400. The second
    // button starts its width of 100 and the space of 10 further on, at 204.
    EXPECT_EQ(pOk->GetX() - pDialog->GetX(), 94);
    EXPECT_EQ(pCancel->GetX() - pDialog->GetX(), 204);

    pDialog->SetActive(true);
    m_pRecorder->m_Msgs.clear();
    sUIMsg release = Msg(MSG_GAME_BUTTON_RELEASE, 129);
    pDialog->OnChildMessage(release);
    // The close message replaces the release: it carries the dialog's id as sender and the
    // button's id as first parameter. The release itself is not passed on.
    ASSERT_EQ(m_pRecorder->m_Msgs.size(), 1u);
    const sUIMsg& close = m_pRecorder->m_Msgs[0];
    EXPECT_EQ(close.uMsg, MSG_GAME_CLOSE_DIALOGO);
    EXPECT_EQ(close.uSender, FourCC("DLG1"));
    EXPECT_EQ(close.Param(1), 129u);
    EXPECT_EQ(close.Param(2), 0u);
    EXPECT_EQ(close.Param(3), 0u);
    // The dialog counts as inactive at once, while its window and buttons stay active until the
    // fade is over. Code that waits for the picture to go can't rely on this flag.
    EXPECT_FALSE(pDialog->IsActive());
    // 10 steps a second times 0.5 s, then one more step.
    Step(5);
    EXPECT_TRUE(pOk->IsActive());
    Step(1);
    EXPECT_FALSE(pOk->IsActive());
    EXPECT_FALSE(pDialog->GetVentana()->IsActive());

    m_pRecorder->m_Msgs.clear();
    // No button of the dialog has the id 300, so the message goes up unchanged and closes nothing.
    sUIMsg other = Msg(MSG_GAME_BUTTON_RELEASE, 300);
    pDialog->OnChildMessage(other);
    ASSERT_EQ(m_pRecorder->m_Msgs.size(), 1u);
    EXPECT_EQ(m_pRecorder->m_Msgs[0].uMsg, MSG_GAME_BUTTON_RELEASE) << "an unknown button is passed on";
}

// The priorities of the live texts whose text is one of the given ones, in creation order.
std::vector<uint32_t> TextPriorities(const CNullScene2D& scene, std::initializer_list<std::string_view> texts)
{
    std::vector<uint32_t> out;
    for (const SNullObjectState* pState : scene.GetLiveObjects())
        if (pState->eKind == ENullObjectKind::Text &&
            std::find(texts.begin(), texts.end(), pState->text.hText.Text()) != texts.end())
            out.push_back(pState->uPriority);
    return out;
}

TEST_F(WindowsFixture, ADialogsTextsAreDrawnWithItsPicturesAndUnderAWindowAboveIt)
{
    auto* pFree = Child<CUIC_Text>("UIC_TEXT", R"(.TEXT "free")");
    ASSERT_NE(pFree, nullptr);
    // The background has priority 150. The title gets the same and the controls one more, 151,
    // even the label that asks for 20 in its own block. A text outside a dialog keeps the default
    // of 255.
    auto* pDialog = Child<CUIC_Dialogo>(
        "UIC_DIALOGO", R"(.FONDO [ .FILE "win.png" .SX 400 .SY 300 .PRIORITY 150 ]
        .CAPTION [ .HEIGHT 20 .TITLE [ .TEXT "title" ] ]
        .CONTROLES [ [ .TIPO "UIC_TEXT" .ID 'TEXT' .PARAMS [ .TEXT "label" .PRIORITY 20 ] ]
                     [ .TIPO "UIC_WRAPTEXT" .ID 'WRAP' .PARAMS [ .MSG "first" .SX 200 .SY 60 ] ] ])");
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(TextPriorities(*m_pScene, {"free"}), (std::vector<uint32_t>{255})) << "over every sprite";
    EXPECT_EQ(TextPriorities(*m_pScene, {"title"}), (std::vector<uint32_t>{150})) << "on its background";
    EXPECT_EQ(TextPriorities(*m_pScene, {"label", "first"}), (std::vector<uint32_t>{151, 151}))
        << "with the window's other controls";
    auto* pWrap = dynamic_cast<CUIC_WrapText*>(pDialog->GetControl(FourCC("WRAP")));
    auto* pLabel = dynamic_cast<CUIC_Text*>(pDialog->GetControl(FourCC("TEXT")));
    ASSERT_NE(pWrap, nullptr);
    ASSERT_NE(pLabel, nullptr);
    // Setting a text must not bring back the default priority, or the new text would be drawn over
    // windows above this dialog.
    pWrap->SetText(StrHandle("second"));
    pLabel->SetText(StrHandle("other"));
    EXPECT_EQ(TextPriorities(*m_pScene, {"other", "second"}), (std::vector<uint32_t>{151, 151}))
        << "texts set later keep it";
}

TEST_F(WindowsFixture, ADelayedFadeInStartsOnTheEleventhUpdate)
{
    auto* pDialog = Child<CUIC_Dialogo>(
        "UIC_DIALOGO", std::string(kWindow400) + ".FADE_IN TRUE .FADE_IN_DELAY 1.0 .FADE_IN_TIME 0.5",
        FourCC("DLG2"));
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetActive(true);
    // The fade is read from the scene's record of the background sprite, where it shows up as soon
    // as it starts.
    const auto* pBack =
        State(static_cast<CUIC_Bitmap*>(pDialog->GetVentana()->GetInfoFondo().pFondo)->GetSprite());
    ASSERT_NE(pBack, nullptr);
    // A delay of 1.0 s is ten updates. During these no fade is set; the next update starts one of
    // 0.5 s, seen as 500 ms.
    Step(10);
    EXPECT_EQ(pBack->uFadeMs, 0u);
    Step(1);
    EXPECT_EQ(pBack->uFadeMs, 500u);
}

TEST_F(WindowsFixture, ADialogWhosePartFailsKillsWhatItBuilt)
{
    // The first control can be built and the second can't, so there is something to clean up when
    // the dialog gives up.
    const std::string block = std::string(kWindow400) +
                              R"(.CONTROLES [ [ .TIPO "UIC_BITMAP" .ID 1 .PARAMS [ .FILE "pic.png" ] ]
                                              [ .TIPO "UIC_BITMAP" .ID 2 .PARAMS [ .FILE "missing.png" ] ] ])";
    EXPECT_EQ(Child<CUIC_Dialogo>("UIC_DIALOGO", block), nullptr);
    // Killed controls are freed by the tree's walk, so one update has to pass before their objects
    // count as released.
    Step(1);
    for (const SNullObjectState* pState : m_pScene->GetObjects())
        EXPECT_TRUE(pState->bReleased) << m_pScene->Describe(*pState);
}

// Leaves out the block for custom buttons, which is kept apart below so that boxes can be tested
// with and without it.
const char* const kBox = R"(.FONDO [ .FILE "win.png" .SX 400 .SY 300 ]
    .TEXT [ .CENTER [ .YTOPMARGEN 110 ] ] .ICON_CENTER_X 300 .ICON_CENTER_Y 80 )";
const char* const kBoxButtons =
    R"(.MB_BUTTONS [ .FONDO [ .SX 101 .SY 32 .SOLTADO [ .FILE "btn.png" ] .PULSADO [ .FILE "btn.png" ] ] ])";

struct SFlagsCase
{
    const char* pszCase;
    uint32_t uFlags;
    // Ids of the standard buttons in the order they are made, without the custom one that the test
    // adds itself.
    std::vector<uint32_t> ids;
};

class MessageBoxFlags : public WindowsFixture, public ::testing::WithParamInterface<SFlagsCase>
{
};

TEST_P(MessageBoxFlags, GiveTheStandardButtons)
{
    auto* pBox = Child<CUIC_MessageBox>("UIC_MESSAGEBOX", std::string(kBox) + kBoxButtons);
    ASSERT_NE(pBox, nullptr);
    // One custom text is given with each set of flags. Its button gets the id 256 and comes after
    // the standard ones, even when there are none.
    pBox->Show(StrHandle("T"), StrHandle("B"), GetParam().uFlags, {StrHandle("X")},
               CUIC_Bitmap::sUICBitmapInitParams());
    std::vector<uint32_t> ids;
    for (const CUIC* pButton : pBox->GetButtons())
        ids.push_back(pButton->m_uFliID);
    std::vector<uint32_t> expected = GetParam().ids;
    expected.push_back(256);
    EXPECT_EQ(ids, expected);
    EXPECT_TRUE(pBox->IsActive());

    // A custom button reports itself as added, with its index.
    m_pRecorder->m_Msgs.clear();
    sUIMsg release = Msg(MSG_GAME_BUTTON_RELEASE, 256);
    pBox->OnChildMessage(release);
    ASSERT_EQ(m_pRecorder->m_Msgs.size(), 1u);
    EXPECT_EQ(m_pRecorder->m_Msgs[0].uMsg, MSG_GAME_CLOSE_DIALOGO);
    EXPECT_EQ(m_pRecorder->m_Msgs[0].Param(1), 256u);
    // The second parameter tells a custom button from a standard one, for which the dialog test
    // sees 0. The third is its index among the custom texts, 0 for the first.
    EXPECT_EQ(m_pRecorder->m_Msgs[0].Param(2), 1u);
    EXPECT_EQ(m_pRecorder->m_Msgs[0].Param(3), 0u);
    EXPECT_FALSE(pBox->IsActive());
}

// Flags 2 and 3 give the same pair of buttons. With 12 the cancel button 129 comes last, so the
// order does not follow the ids.
INSTANTIATE_TEST_SUITE_P(Flags, MessageBoxFlags,
                         ::testing::Values(SFlagsCase{"OkCancel2", 2, {128, 129}},
                                           SFlagsCase{"OkCancel3", 3, {128, 129}},
                                           SFlagsCase{"YesNoCancel12", 12, {130, 131, 129}},
                                           SFlagsCase{"None0", 0, {}}),
                         SCaseNameFromPsz());

TEST_F(WindowsFixture, AMessageBoxWithoutButtonBlockTakesNoCustomTexts)
{
    auto* pBox = Child<CUIC_MessageBox>("UIC_MESSAGEBOX", kBox);
    ASSERT_NE(pBox, nullptr);
    // The custom text is dropped without failing the box, and the standard button 128 for flag 1
    // is still made.
    pBox->Show(StrHandle("T"), StrHandle("B"), 1, {StrHandle("X")}, CUIC_Bitmap::sUICBitmapInitParams());
    ASSERT_EQ(pBox->GetButtons().size(), 1u);
    EXPECT_EQ(pBox->GetButtons()[0]->m_uFliID, 128u);
    // The text block is required: a background alone makes no message box.
    EXPECT_EQ(Child<CUIC_MessageBox>("UIC_MESSAGEBOX", kWindow400), nullptr) << "no TEXT block";
}

TEST_F(WindowsFixture, AMessageBoxStyleGivesTheWholeDefinition)
{
    ASSERT_TRUE(
        LoadStyleTable(ParseSbText(std::string(R"([ .KEY "MB" .PARAMS [ )") + kBox + kBoxButtons + " ] ]"),
                       UI_STYLE_MESSAGEBOX));
    // The box's own block has just the style's name and a fade. Size, custom buttons and text
    // margin must all come from the style.
    auto* pBox = Child<CUIC_MessageBox>("UIC_MESSAGEBOX", R"(.STYLE "MB" .FADE TRUE)");
    ASSERT_NE(pBox, nullptr);
    EXPECT_EQ(pBox->GetWidth(), 400);
    EXPECT_TRUE(pBox->GetInfoBtns().bCanUse);
    EXPECT_EQ(pBox->GetInfoText().iYTopMargen, 110);
    // An unknown style leaves the box without a definition, so it fails to start.
    EXPECT_EQ(Child<CUIC_MessageBox>("UIC_MESSAGEBOX", R"(.STYLE "NONE")"), nullptr);
    ClearUIStyles();
}

TEST_F(WindowsFixture, TheIconIsCentredAndPushesTheBodyDown)
{
    auto* pBox = Child<CUIC_MessageBox>("UIC_MESSAGEBOX", kBox);
    ASSERT_NE(pBox, nullptr);
    // With the window at the origin, screen positions equal positions inside the box.
    pBox->SetPosition(0, 0);
    CUIC_Bitmap::sUICBitmapInitParams icon;
    icon.hFileName = StrHandle("icon.png");
    icon.iAncho = 64;
    icon.iAlto = 64;
    pBox->Show(StrHandle("T"), StrHandle("B"), CUIC_MessageBox::MB_ICON, {}, icon);
    ASSERT_NE(pBox->GetIcon(), nullptr);
    // The block gives the icon's centre, (300, 80). Half of 64 is taken off each: 300 - 32 = 268
    // and 80 - 32 = 48.
    EXPECT_EQ(pBox->GetIcon()->GetX(), 268);
    EXPECT_EQ(pBox->GetIcon()->GetY(), 48);
    // The icon's lower edge is at 48 + 64 = 112, below the text's own top margin of 110, so the
    // body moves to 113, just under the icon.
    EXPECT_EQ(pBox->GetInfoText().pWrapText->GetY(), 113);
}

// Two pages linked to each other: control 11 leads on to page 2, and control 22 has the target 0,
// which stands for going back.
const char* const kMenus = R"(.MENUS [
    [ .ID 1 .CONTROLES [ [ .TIPO "UIC_BITMAP" .ID 11 .PARAMS [ .FILE "pic.png" ] ] ] .ENLACES [ [ .CONTROL_ID 11 .MENU_ID 2 ] ] ]
    [ .ID 2 .CONTROLES [ [ .TIPO "UIC_BITMAP" .ID 22 .PARAMS [ .FILE "pic.png" ] ] ] .ENLACES [ [ .CONTROL_ID 22 .MENU_ID 0 ] ] ] ])";

TEST_F(WindowsFixture, MenuManagerLinksGoForwardAndBack)
{
    auto* pMenus = Child<CUIC_GestorMenus>("UIC_GESTORMENUS", kMenus, FourCC("GMEN"));
    ASSERT_NE(pMenus, nullptr);
    CUIC* pFirst = pMenus->GetControl(1, 11);
    CUIC* pSecond = pMenus->GetControl(2, 22);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    // The first page is shown from the start without a call to ChangeMenu.
    EXPECT_TRUE(pFirst->IsActive());
    EXPECT_FALSE(pSecond->IsActive());
    sUIMsg release = Msg(MSG_GAME_BUTTON_RELEASE, 11);
    pMenus->OnChildMessage(release);
    EXPECT_EQ(pMenus->GetCurrentMenu(), 2u);
    // Going forward pushes the page being left, which is how a link to 0 later finds its way back.
    EXPECT_EQ(pMenus->GetStack(), std::vector<uint32_t>{1});
    // The release is passed on before the page changes, then come the exit and the new-menu
    // message. A receiver hears the click before either of them.
    EXPECT_EQ(m_pRecorder->Numbers(),
              (std::vector<uint32_t>{MSG_GAME_BUTTON_RELEASE, MSG_GESTOR_MENUS_EXIT_MENU,
                                     MSG_GESTOR_MENUS_NEW_MENU}));
    EXPECT_EQ(m_pRecorder->m_Msgs[1].Param(1), 2u) << "97 names the page entered";
    // The second parameter is the page being left.
    EXPECT_EQ(m_pRecorder->m_Msgs[1].Param(2), 1u);
    EXPECT_EQ(m_pRecorder->m_Msgs[2].Param(3), 1u);
    sUIMsg back = Msg(MSG_GAME_BUTTON_RELEASE, 22);
    pMenus->OnChildMessage(back);
    EXPECT_EQ(pMenus->GetCurrentMenu(), 1u);
    EXPECT_TRUE(pMenus->GetStack().empty()) << "going back pushes nothing";
    EXPECT_TRUE(pFirst->IsActive());

    // Back with an empty stack goes to menu 0: nothing is shown.
    m_pRecorder->m_Msgs.clear();
    // Both messages are sent even though no page follows, with 0 as the page entered.
    pMenus->ChangeMenu(0);
    EXPECT_EQ(pMenus->GetCurrentMenu(), 0u);
    EXPECT_FALSE(pFirst->IsActive());
    ASSERT_EQ(m_pRecorder->m_Msgs.size(), 2u);
    EXPECT_EQ(m_pRecorder->m_Msgs[0].Param(1), 0u);
    EXPECT_EQ(m_pRecorder->m_Msgs[1].Param(1), 0u);

    m_pRecorder->m_Msgs.clear();
    pMenus->SetActive(false);
    // The call is dropped, not kept for later: the current page stays 0 and nothing is sent.
    pMenus->ChangeMenu(2);
    EXPECT_TRUE(m_pRecorder->m_Msgs.empty()) << "nothing while inactive";
    EXPECT_EQ(pMenus->GetCurrentMenu(), 0u);
}

TEST_F(WindowsFixture, AMenuWhoseControlFailsKillsItsControls)
{
    const char* const kBad =
        R"(.MENUS [ [ .ID 1 .CONTROLES [ [ .TIPO "UIC_BITMAP" .ID 11 .PARAMS [ .FILE "pic.png" ] ]
                                                  [ .TIPO "UIC_BITMAP" .ID 12 .PARAMS [ .FILE "missing.png" ] ] ] ] ])";
    EXPECT_EQ(Child<CUIC_GestorMenus>("UIC_GESTORMENUS", kBad), nullptr);
    // As with dialogs, the control built before the failing one is killed at once but freed by the
    // next update.
    Step(1);
    for (const SNullObjectState* pState : m_pScene->GetObjects())
        EXPECT_TRUE(pState->bReleased) << m_pScene->Describe(*pState);
}

TEST_F(WindowsFixture, AVideoRestartsWhenReactivatedAndEndsOncePerActivation)
{
    auto* pVideo = Child<CUIC_Video>("UIC_VIDEO", R"(.FILE "intro.avi" .SX 320 .SY 240)", FourCC("VINT"));
    ASSERT_NE(pVideo, nullptr);
    pVideo->SetActive(true);
    // The clock is in milliseconds. The last of 30 frames is reached after 29 intervals of 100 ms,
    // so 2800 is one frame short.
    m_iNow = 2800;
    Step(1);
    EXPECT_TRUE(m_pRecorder->m_Msgs.empty()) << "29 frames at 10 a second take 2.9 s";
    m_iNow = 2900;
    // Three updates at the end time still give a single end message.
    Step(3);
    EXPECT_EQ(m_pRecorder->Numbers(), std::vector<uint32_t>{MSG_VIDEO_END});
    // Reactivating at 2900 starts the video over from that moment, so the next end comes at 2900 +
    // 2900 = 5800, and it is reported again.
    pVideo->SetActive(false);
    pVideo->SetActive(true);
    Step(1);
    EXPECT_EQ(m_pRecorder->m_Msgs.size(), 1u) << "rewound to the first frame";
    m_iNow = 5800;
    Step(1);
    EXPECT_EQ(m_pRecorder->m_Msgs.size(), 2u);

    auto* pScaled = Child<CUIC_Video>("UIC_VIDEO", R"(.FILE "intro.avi" .SX 320 .SY 240 .SCALETOX 640)");
    ASSERT_NE(pScaled, nullptr);
    EXPECT_EQ(pScaled->GetWidth(), 640);
    // Only a target width is given, and the height then reads 0: it is neither the block's 240 nor
    // scaled along to 480.
    EXPECT_EQ(pScaled->GetHeight(), 0);
    EXPECT_EQ(Child<CUIC_Video>("UIC_VIDEO", R"(.FILE "missing.avi")"), nullptr);
    EXPECT_EQ(Child<CUIC_Video>("UIC_VIDEO", ".X 3"), nullptr) << "no FILE";
}

// No options service is added to the tree here. The background must then play normally, as if the
// scroll animations were on, and not skip to its end.
TEST_F(WindowsFixture, AVideoBackgroundPlaysWithoutTheOptionsService)
{
    auto* pWindow =
        Child<CUIC_Ventana>("UIC_VENTANA", R"(.FONDO_VIDEO [ .FILE "intro.avi" .SX 200 .SY 100 ])");
    ASSERT_NE(pWindow, nullptr);
    auto* pVideo = static_cast<CUIC_Video*>(pWindow->GetInfoFondo().pFondo);
    const SNullObjectState* pState = State(pVideo->GetVideo());
    ASSERT_NE(pState, nullptr);
    EXPECT_TRUE(pState->bPlaying);
    EXPECT_FALSE(pState->bSkipped);
}

class ServicesFixture : public WindowsFixture
{
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        // Only the normal box has custom buttons, and there is no MB_GRANDE, so that asking for
        // that size fails.
        WriteFile("mb.sb",
                  std::string(".MB_NORMAL [ ") + kBox + kBoxButtons + " ] .MB_GIGANTE [ " + kBox + " ]");
        // Besides a picture and a video mark there is one whose file is missing, and a single
        // window shape, so that opening another shape fails.
        WriteFile("vt.sb", R"(.MARCA [ .PARAMS [ .FILE "pic.png" .SX 20 .SY 10 ] ]
            .VIDEO [ .PARAMS [ .FILE "intro.avi" .SX 20 .SY 10 ] ] .NADA [ .PARAMS [ .FILE "missing.png" ] ]
            .VT_NORMAL [ .FONDO [ .FILE "win.png" ] ])");
        ASSERT_TRUE(m_Box.Init(StrHandle("mb.sb")));
    }
    // The stream is closed on return, so the text is fully written before a service loads the
    // file.
    void WriteFile(const char* name, const std::string& text)
    {
        std::ofstream out(m_Dir.Path() / name);
        out << text;
    }
    svcCommonMB m_Box;
};

TEST_F(ServicesFixture, ASecondBoxClosesTheFirst)
{
    ASSERT_TRUE(m_Box.ShowMessageBoxSmall(m_pRecorder, 1, StrHandle("T"), StrHandle("B"), 0, 4, {},
                                          CUIC_Bitmap::sUICBitmapInitParams()));
    CUIC_MessageBox* pFirst = m_Box.GetOpenBox();
    ASSERT_NE(pFirst, nullptr);
    EXPECT_TRUE(pFirst->IsActive());
    ASSERT_TRUE(m_Box.ShowMessageBoxSmall(m_pRecorder, 2, StrHandle("T"), StrHandle("B"), 0, 4, {},
                                          CUIC_Bitmap::sUICBitmapInitParams()));
    EXPECT_NE(m_Box.GetOpenBox(), pFirst);
    // The first box is killed but not yet freed, as no update has run, so it can still be asked.
    EXPECT_TRUE(pFirst->IsDead());
    // A call that fails closes the open box all the same, so after a false result no box is left
    // open.
    EXPECT_FALSE(m_Box.ShowMessageBoxSmall(m_pRecorder, 3, StrHandle("T"), StrHandle("B"), 2, 4, {},
                                           CUIC_Bitmap::sUICBitmapInitParams()));
    EXPECT_EQ(m_Box.GetOpenBox(), nullptr) << "the open box was closed first";
    EXPECT_FALSE(m_Box.ShowMessageBoxSmall(m_pRecorder, 4, StrHandle("T"), StrHandle("B"), 1, 4, {},
                                           CUIC_Bitmap::sUICBitmapInitParams()))
        << "the file has no MB_GRANDE";
    // Init succeeds even for a file that does not exist. The definitions loaded before are gone,
    // though, so the size that worked above now fails.
    ASSERT_TRUE(m_Box.Init(StrHandle("missing.sb")));
    EXPECT_FALSE(m_Box.ShowMessageBoxSmall(m_pRecorder, 5, StrHandle("T"), StrHandle("B"), 0, 4, {},
                                           CUIC_Bitmap::sUICBitmapInitParams()));
}

TEST_F(ServicesFixture, TheTutorialWindowOpensItsShapeAndTheNextOpenEndsIt)
{
    CVentanaTutorialService tutorial;
    ASSERT_TRUE(tutorial.Init(StrHandle("vt.sb")));
    EXPECT_TRUE(tutorial.OpenWindow(m_pRecorder, FourCC("ABCD"), 0, 10, 10, StrHandle("T"), StrHandle("B"),
                                    StrHandle("S"), true));
    const CUIC* pWindow = tutorial.GetOpenWindow();
    ASSERT_NE(pWindow, nullptr);
    EXPECT_EQ(pWindow->m_uFliID, FourCC("ABCD"));
    // The file has no window for shape 3. The call fails, but the window opened before is ended
    // first, even though the id is the same.
    EXPECT_FALSE(tutorial.OpenWindow(m_pRecorder, FourCC("ABCD"), 3, 10, 10, StrHandle("T"), StrHandle("B"),
                                     StrHandle("S"), true));
    EXPECT_EQ(tutorial.GetOpenWindow(), nullptr);
    EXPECT_TRUE(pWindow->IsDead()) << "the window opened before";
    // Marks are looked up by name in the same file as the windows, and Reset clears them.
    tutorial.AddMarker(StrHandle("MARCA"), 4, 1, 2, 1.0f);
    EXPECT_EQ(tutorial.GetMarks().GetMarks().size(), 1u);
    tutorial.Reset();
    EXPECT_TRUE(tutorial.GetMarks().GetMarks().empty());
}

TEST_F(ServicesFixture, AFadingMarkGoesAtTheFirstUpdateAfterItsFade)
{
    CGestorMarcasGraficas marks(nullptr);
    // Static, so that the lambda below can read it without a capture.
    static int32_t s_iNow = 0;
    marks.SetClock([] { return s_iNow; });
    CSBNode defs;
    ASSERT_TRUE(defs.LoadFile(StrHandle("vt.sb")));
    ASSERT_TRUE(marks.Add(defs.GetChild("MARCA"), 7, 10, 20, 1.0f));
    // An id may be used by several marks; removing it takes them all, as the two with id 7 show.
    ASSERT_TRUE(marks.Add(defs.GetChild("MARCA"), 7, 30, 20, 2.0f));
    ASSERT_TRUE(marks.Add(defs.GetChild("MARCA"), 8, 30, 20, 1.0f));
    ASSERT_TRUE(marks.Add(defs.GetChild("VIDEO"), 9, 0, 0, 1.0f));
    EXPECT_EQ(State(marks.GetMarks().back().pObject)->eKind, ENullObjectKind::Video) << "a video file";
    EXPECT_EQ(State(marks.GetMarks().front().pObject)->eKind, ENullObjectKind::Sprite) << "a picture";
    // A mark whose picture is missing is refused and leaves the list as it was.
    EXPECT_FALSE(marks.Add(defs.GetChild("NADA"), 10, 0, 0, 1.0f));
    marks.Remove(9, 0.0f);
    // Mark 9 is gone at once, so the last one is now the picture with id 8. The 20 is its SX: the
    // video parameters are filled in for a picture as well.
    EXPECT_EQ(marks.GetMarks().back().paramVideo.iAncho, 20);
    marks.Remove(8, 0.0f);
    EXPECT_EQ(marks.GetMarks().size(), 2u);
    // With a fade time the marks leave the main list at once and wait in the fading list, their
    // objects fading for 1500 ms. Those removed with 0 are not kept there.
    marks.Remove(7, 1.5f);
    EXPECT_TRUE(marks.GetMarks().empty()) << "both marks of the id";
    ASSERT_EQ(marks.GetFadingMarks().size(), 2u);
    EXPECT_EQ(State(marks.GetFadingMarks().front().pObject)->uFadeMs, 1500u);
    // The clock stood at 0 when the fade began, so 1499 is the last millisecond at which the marks
    // are kept and 1500 the first at which an update drops them.
    s_iNow = 1499;
    marks.Update(false);
    EXPECT_EQ(marks.GetFadingMarks().size(), 2u);
    s_iNow = 1500;
    marks.Update(false);
    EXPECT_TRUE(marks.GetFadingMarks().empty());
    for (const SNullObjectState* pState : m_pScene->GetObjects())
        EXPECT_TRUE(pState->bReleased) << m_pScene->Describe(*pState);
}
} // namespace
