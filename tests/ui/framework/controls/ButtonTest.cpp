// Buttons over the real input service: behaviours, sounds, hot keys, dragging, and a receiver that kills
// the button while it handles the button's message.
#include "../../PointerFixture.h"
#include "app/services/GestorVentanaTutorial.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"

#include <SDL.h>

#include <functional>

namespace
{
/// A caption button over (100, 100)-(139, 115): five letters of 8 by 16 pixels.
std::string ButtonBlock(const std::string& extra)
{
    return ".TEXT \"Jugar\" .X 100 .Y 100 .IDSELECTSOUND \"CLICK\" .IDHIGHLIGHTSOUND \"HOVER\" " + extra;
}
} // namespace

// The helpers are protected in the base. They are made public here because the actions in the case
// table are plain lambdas that drive the fixture from outside.
class ButtonFixture : public PointerFixture
{
public:
    using PointerFixture::Click;
    using PointerFixture::Key;
    using PointerFixture::Move;
    using PointerFixture::Press;
    using PointerFixture::Release;

protected:
    CUIC_BotonTexto* AddButton(const std::string& extra)
    {
        // Null when the button did not start; the steps after it still run, so callers must check
        // the result.
        auto* pButton = Add<CUIC_BotonTexto>("UIC_BOTONTEXTO", ButtonBlock(extra));
        // The pointer is parked away from the button and both logs are emptied, so a test begins
        // outside the button and sees only what it causes itself.
        Move(20, 20);
        Take();
        m_Sound.Take();
        return pButton;
    }
};

// One run of pointer or key actions with the messages, end state and sounds it must give. The
// extra keys choose the behaviour.
struct SBehaviourCase
{
    const char* pszCase;
    const char* pszExtraKeys;
    std::function<void(ButtonFixture&)> act;
    // The owner's messages in exact order: 21 on entering, 22 on leaving, 24 on pressing, 25 on a
    // release over the button and 26 on a release that does not complete a click. 1, 4 and 6 are
    // plain mouse messages passed on: move, left press and left release.
    std::vector<uint32_t> expected;
    bool bPressedAfter;
    bool bHoverAfter;
    std::vector<std::string> sounds;
};

class ButtonBehaviourTest : public ButtonFixture, public ::testing::WithParamInterface<SBehaviourCase>
{
};

TEST_P(ButtonBehaviourTest, MessagesStatesAndSounds)
{
    CUIC_BotonTexto* pButton = AddButton(GetParam().pszExtraKeys);
    ASSERT_NE(pButton, nullptr);
    // The actions go through the window procedure and the input service, so hit testing and hover
    // are tested along with the button.
    GetParam().act(*this);
    EXPECT_EQ(Numbers(), GetParam().expected);
    EXPECT_EQ(pButton->IsPressed(), GetParam().bPressedAfter);
    EXPECT_EQ(pButton->IsInArea(), GetParam().bHoverAfter);
    EXPECT_EQ(m_Sound.Take(), GetParam().sounds);
}

INSTANTIATE_TEST_SUITE_P(Behaviours, ButtonBehaviourTest,
                         ::testing::Values(SBehaviourCase{"SimplePressLeaveRelease",
                                                          "",
                                                          [](ButtonFixture& f)
                                                          {
                                                              // The move gives 21 and 1, the press 24, the move
                                                              // away 22. The release still reaches the button
                                                              // although the pointer has left it, and counts as
                                                              // 26.
                                                              f.Move(110, 105);
                                                              f.Press(kLeftButton, 110, 105);
                                                              f.Move(300, 300);
                                                              f.Release(kLeftButton, 300, 300);
                                                          },
                                                          {21, 1, 24, 22, 26},
                                                          false,
                                                          false,
                                                          {"play HOVER", "play CLICK"}},
                                           // The release selects again without the hover sound.
                                           SBehaviourCase{"SimplePressRelease",
                                                          "",
                                                          [](ButtonFixture& f)
                                                          {
                                                              f.Move(110, 105);
                                                              f.Click(kLeftButton, 110, 105);
                                                          },
                                                          {21, 1, 24, 25},
                                                          false,
                                                          true,
                                                          {"play HOVER", "play CLICK"}},
                                           SBehaviourCase{"FijoFirstClickPresses",
                                                          ".COMPORTAMIENTO \"FIJO\"",
                                                          [](ButtonFixture& f)
                                                          {
                                                              // In this behaviour a click toggles: the button is
                                                              // still pressed after the release. The plain move
                                                              // message is not passed on here.
                                                              f.Move(110, 105);
                                                              f.Click(kLeftButton, 110, 105);
                                                          },
                                                          {21, 24, 25},
                                                          true,
                                                          true,
                                                          {"play HOVER", "play CLICK"}},
                                           SBehaviourCase{"FijoSecondClickReleasesWithTheClickSound",
                                                          ".COMPORTAMIENTO \"FIJO\"",
                                                          [](ButtonFixture& f)
                                                          {
                                                              // The second click sends the same 24 and 25 as the
                                                              // first, so the owner cannot tell the new state from
                                                              // the numbers; only IsPressed differs.
                                                              f.Move(110, 105);
                                                              f.Click(kLeftButton, 110, 105);
                                                              f.Click(kLeftButton, 110, 105);
                                                          },
                                                          {21, 24, 25, 24, 25},
                                                          false,
                                                          true,
                                                          {"play HOVER", "play CLICK", "play CLICK"}},
                                           SBehaviourCase{"ManualOnlyReports",
                                                          ".COMPORTAMIENTO \"MANUAL\"",
                                                          [](ButtonFixture& f)
                                                          {
                                                              // The owner gets the messages, but the button
                                                              // neither changes its own state nor plays a sound.
                                                              // That is left to whoever handles them.
                                                              f.Move(110, 105);
                                                              f.Click(kLeftButton, 110, 105);
                                                              f.Move(300, 300);
                                                          },
                                                          {21, 24, 25, 22},
                                                          false,
                                                          false,
                                                          {}},
                                           SBehaviourCase{"RightButtonClicks",
                                                          ".BOTON 2",
                                                          [](ButtonFixture& f)
                                                          {
                                                              // With the right button chosen, the left click only
                                                              // passes through as 4 and 6. It neither presses nor
                                                              // plays a sound; the right click then gives 24 and
                                                              // 25.
                                                              f.Move(110, 105);
                                                              f.Click(kLeftButton, 110, 105);
                                                              f.Click(kRightButton, 110, 105);
                                                          },
                                                          {21, 1, 4, 6, 24, 25},
                                                          false,
                                                          true,
                                                          {"play HOVER", "play CLICK"}},
                                           SBehaviourCase{"HotKeyActsAsAClick",
                                                          ".KEY [ .TECLA \"KEY_F1\" ]",
                                                          [](ButtonFixture& f)
                                                          {
                                                              // The pointer stays parked at (20, 20), so there is
                                                              // no 21 and no hover sound, and the button is not
                                                              // hovered afterwards.
                                                              f.Key(true, SDL_SCANCODE_F1, SDLK_F1,
                                                                    KMOD_NONE);
                                                              f.Key(false, SDL_SCANCODE_F1, SDLK_F1,
                                                                    KMOD_NONE);
                                                          },
                                                          {24, 25},
                                                          false,
                                                          false,
                                                          {"play CLICK"}}),
                         SCaseNameFromPsz());

TEST_F(ButtonFixture, TheHotKeyClicksAtTheButtonsOwnPosition)
{
    ASSERT_NE(AddButton(".KEY [ .TECLA \"KEY_F1\" ]"), nullptr);
    // Only the key goes down, so just the press message is due. Its first two parameters are the
    // button's corner (100, 100), not the pointer's (20, 20).
    Key(true, SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE);
    const std::vector<SReceived> received = Take();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].uMsg, 24u);
    EXPECT_EQ(received[0].uSender, FourCC("BOTN"));
    EXPECT_EQ(received[0].a[0], 100);
    EXPECT_EQ(received[0].a[1], 100);
}

// A press outside every drag receiver makes a drag whose release goes nowhere (the input service's rule),
// so the release of a button entered after such a press is given to its zone directly.
TEST_F(ButtonFixture, AReleaseReachingAnUnpressedButtonIsAReleaseOutside)
{
    CUIC_BotonTexto* pButton = AddButton("");
    ASSERT_NE(pButton, nullptr);
    Press(kLeftButton, 300, 300);
    Move(110, 105);
    SUIInputEvent release;
    release.uType = MSG_MOUSE_L_RELEASE;
    // The point is packed in one word, y in the upper 16 bits and x in the lower: (110, 105).
    release.aWords[0] = (105u << 16) | 110u;
    EXPECT_TRUE(pButton->GetZone()->GetInputReceiver().OnInputEvent(release));
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{21, 1, 26}));
    EXPECT_TRUE(pButton->IsInArea());
    // Ends the press begun at (300, 300), so the input service is not left with a button held
    // down.
    Release(kLeftButton, 110, 105);
}

TEST_F(ButtonFixture, ManualTurnsKeysIntoEnterAndClick)
{
    CUIC_BotonTexto* pButton = AddButton(".COMPORTAMIENTO \"MANUAL\"");
    ASSERT_NE(pButton, nullptr);
    // The keys are handed over as messages from a child with a foreign sender, without the input
    // service. The owner gets only enter, press and release, never the key messages themselves.
    sUIMsg key;
    key.uMsg = MSG_KEY_DOWN;
    key.uSender = FourCC("OTRO");
    pButton->OnChildMessage(key);
    key.uMsg = MSG_KEY_UP;
    pButton->OnChildMessage(key);
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{21, 24, 25}));
}

TEST_F(ButtonFixture, ADraggableButtonFollowsThePointerAndGoesBackOnRelease)
{
    CUIC_BotonTexto* pButton = AddButton(".CANUSEDRAG TRUE");
    ASSERT_NE(pButton, nullptr);
    Move(110, 105);
    // The press takes hold 10 pixels right of and 5 below the button's corner, and the drag keeps
    // that distance. The pointer at (120, 125) puts the corner at (110, 120), and at (125, 125) it
    // is at (115, 120).
    Press(kLeftButton, 110, 105);
    Move(120, 125);
    Move(125, 125);
    std::vector<SReceived> drags;
    // Other messages may arrive between the drags, so only the drag messages are picked out.
    for (const SReceived& received : Take())
        if (received.uMsg == MSG_GAME_BUTTON_DRAG)
            drags.push_back(received);
    ASSERT_EQ(drags.size(), 2u);
    EXPECT_EQ(drags[0].a[0], 110);
    EXPECT_EQ(drags[0].a[1], 120);
    EXPECT_EQ(drags[1].a[0], 115);
    EXPECT_EQ(drags[1].a[1], 120);
    EXPECT_TRUE(pButton->IsDragging());
    EXPECT_EQ(pButton->GetX(), 100) << "the button's own place does not move while dragged";
    Release(kLeftButton, 125, 125);
    EXPECT_FALSE(pButton->IsDragging());
    // The zone is what moves during a drag, so it is the zone that must be back in place after the
    // release.
    EXPECT_EQ(pButton->GetZone()->GetX(), 100);
    EXPECT_EQ(pButton->GetZone()->GetY(), 100);
}

TEST_F(ButtonFixture, WithoutCanUseDragTheZoneStays)
{
    CUIC_BotonTexto* pButton = AddButton("");
    ASSERT_NE(pButton, nullptr);
    // The same press and move as for a dragged button, but without the key the zone must not
    // follow.
    Press(kLeftButton, 110, 105);
    Move(120, 110);
    EXPECT_EQ(pButton->GetZone()->GetX(), 100);
    EXPECT_FALSE(pButton->IsDragging());
}

TEST_F(ButtonFixture, AReceiverMayKillTheButtonWhileHandlingItsMessage)
{
    // Every message the button can send after a state change; each kills it at once.
    for (const uint32_t uKillOn : {21u, 22u, 24u, 25u, 26u})
    {
        CUIC_BotonTexto* pButton = AddButton("");
        ASSERT_NE(pButton, nullptr);
        m_Owner.m_OnMessage = [this, uKillOn](sUIMsg& msg)
        {
            // The button is looked up anew by its id and not held by pointer, because further
            // messages may come after it was killed.
            if (msg.uMsg == uKillOn)
                if (CUIC* pControl = m_pScreen->GetControl(FourCC("BOTN")))
                    m_pTree->KillProc(pControl);
        };
        // The first pass gives 21, 24, 22 and 26, the second is needed for 25, a release over the
        // button. After the kill the remaining steps run where the button was and must find
        // nothing.
        Move(110, 105);
        Press(kLeftButton, 110, 105);
        Move(300, 300);
        Release(kLeftButton, 300, 300);
        Move(110, 105);
        Click(kLeftButton, 110, 105);
        EXPECT_EQ(m_pScreen->GetControl(FourCC("BOTN")), nullptr) << uKillOn;
        // The handler is removed and the pointer parked before the next round. Add updates the
        // hover, so a pointer left at (110, 105) would enter the new button at once.
        m_Owner.m_OnMessage = nullptr;
        Move(20, 20);
        Take();
    }
}

TEST_F(ButtonFixture, BadBlocksLeaveTheButtonOut)
{
    // In turn: a key name that does not exist, a tool tip style that does not exist and an unknown
    // tiling mode inside the background. Each must stop the whole button, not just its own part.
    EXPECT_EQ(Add<CUIC_BotonTexto>("UIC_BOTONTEXTO", ButtonBlock(".KEY [ .TECLA \"NO_ES_TECLA\" ]")),
              nullptr);
    EXPECT_EQ(Add<CUIC_BotonTexto>("UIC_BOTONTEXTO", ButtonBlock(".TOOL_TIP [ .STYLE \"NO_EXISTE\" ]")),
              nullptr);
    EXPECT_EQ(Add<CUIC_BotonTexto>("UIC_BOTONTEXTO", ButtonBlock(".FONDO [ .SX 10 .SY 10 .TILEABLE TRUE "
                                                                 ".SOLTADO [ .MODO_TILEADO \"OTRO\" ] ]")),
              nullptr);
    // Add returns null for a dead control as well, so the screen's own list is checked too, after
    // an update of the tree.
    m_pTree->UpdateAll();
    EXPECT_EQ(m_pScreen->GetControls().GetFirst(), nullptr);
}

namespace
{
// A sequence that is always running, writes down the messages it is shown and blocks just the left
// press. The record and the block are separate calls, so a test can tell which of them a control
// uses.
class CBlockingSequence final : public ITutorialSequence
{
public:
    bool IsSequencing() const override { return true; }
    void OnUIMessage(const sUIMsg& msg) override { m_Seen.push_back(msg.uMsg); }
    bool IsUIMessageBlocked(const sUIMsg& msg) const override { return msg.uMsg == MSG_MOUSE_L_CLICK; }
    std::vector<uint32_t> m_Seen;
};
} // namespace

/// A button of the key built below a holder that carries a tutorial service with a running sequence.
class TutorialButtonTest : public ButtonFixture
{
protected:
    template <class T> T* MakeUnderTutorial(const char* key, const std::string& extra)
    {
        m_Service.m_pLuaManagerTutorial = &m_Sequence;
        auto* pHolder = new CUIC(nullptr);
        m_pTree->AddService(&m_Service);
        auto* pButton = dynamic_cast<T*>(CObjectFactory::Create(key, pHolder));
        if (pButton == nullptr)
            return nullptr;
        // The button is not added through the screen, so its receiver and its id are set by hand,
        // and before Start. The owner then gets its messages as usual.
        pButton->SetReceiverScreen(m_pScreen);
        pButton->m_uFliID = FourCC("TUTO");
        if (!pButton->Start(ParseSbText(ButtonBlock(extra))))
            return nullptr;
        pButton->SetActive(true);
        m_pInputAdapter->UpdateHover();
        Take();
        return pButton;
    }

    // Members of the fixture, since the tree is given only their addresses: they have to last
    // until TearDown has shut the tree down.
    svcGestorVentanaTutorial m_Service;
    CBlockingSequence m_Sequence;
};

TEST_F(TutorialButtonTest, ARunningSequenceSeesAndMayBlockTheMessages)
{
    ASSERT_NE(MakeUnderTutorial<CUIC_BotonTexto>("UIC_BOTONTEXTO", ""), nullptr);
    Move(110, 105);
    Click(kLeftButton, 110, 105);
    // The sequence sees the raw mouse messages: enter, move, left press and left release, the
    // blocked press included. The owner gets no 24, and the release then meets an unpressed button
    // and becomes 26.
    EXPECT_EQ(m_Sequence.m_Seen, (std::vector<uint32_t>{2, 1, 4, 6}));
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{21, 1, 26})) << "the blocked click never pressed the button";
}

TEST_F(TutorialButtonTest, ACheckBoxOnlyAsksWhetherAMessageIsBlocked)
{
    auto* pBox = MakeUnderTutorial<CUIC_CheckBox>("UIC_CHECKBOX", ".COMPORTAMIENTO \"FIJO\"");
    ASSERT_NE(pBox, nullptr);
    Move(110, 105);
    Click(kLeftButton, 110, 105);
    EXPECT_FALSE(pBox->IsChecked()) << "the click was blocked";
    // Unlike the caption button, the check box never shows the sequence its messages. It only asks
    // about blocking, so the record stays empty although the click was stopped.
    EXPECT_TRUE(m_Sequence.m_Seen.empty());
}
