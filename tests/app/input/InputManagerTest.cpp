// The input service driven through the headless main window: delivery order, areas and masks, clicks,
// double clicks, drags, hover, keys, characters, the wheel, resets and registration changes during delivery.
#include "InputFixture.h"

#include "app/MainWindow.h"

#include <SDL.h>

using namespace platform;

namespace
{
/// A 512 by 384 client area: one client pixel is two virtual units.
class InputTest : public InputFixture
{
protected:
    void SetUp() override
    {
        InputFixture::SetUp();
        StartWindow(512, 384, false);
    }
};

// In virtual units, so it covers client pixels 0 to 100 across and 0 to 50 down.
constexpr SInputArea kTopLeft{0, 0, 200, 100};
constexpr SInputArea kFarAway{600, 600, 700, 700};

struct TConsumeCase
{
    const char* name;
    bool bNewerConsumes;
    Journal expected;
};

class DeliveryOrder : public InputTest, public ::testing::WithParamInterface<TConsumeCase>
{
};

// Client pixel 50,25 is virtual 100,50, inside the area both receivers share. The later
// registration is asked first, and its answer alone decides whether the older one hears of the
// click.
TEST_P(DeliveryOrder, NewestRegistrationFirstUntilOneConsumes)
{
    AddReceiver("older", MOUSE_CLICKS, &kTopLeft);
    AddReceiver("newer", MOUSE_CLICKS, &kTopLeft, GetParam().bNewerConsumes);
    Press(kButtonLeft, 50, 25);
    EXPECT_EQ(Take(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Input, DeliveryOrder,
    ::testing::Values(TConsumeCase{"Consumed", true, {"newer L_CLICK 100,50 0"}},
                      TConsumeCase{"PassedOn", false, {"newer L_CLICK 100,50 0", "older L_CLICK 100,50 0"}}),
    CaseName<TConsumeCase>);

// Of five receivers two qualify for the first click: one is excluded by area, one by mask and one
// by being disabled. The journal shows "anywhere" before "inside" because it was registered later.
TEST_F(InputTest, AreasMasksAndTheEnabledFlagChooseTheReceivers)
{
    AddReceiver("inside", MOUSE_L_CLICK, &kTopLeft);
    AddReceiver("outside", MOUSE_L_CLICK, &kFarAway);
    AddReceiver("anywhere", MOUSE_L_CLICK, nullptr);
    AddReceiver("right", MOUSE_R_CLICK, nullptr);
    CRecordingReceiver& disabled = AddReceiver("disabled", MOUSE_L_CLICK, nullptr);
    ASSERT_TRUE(Input().InputSetReceiverEnabled(&disabled, false));
    EXPECT_FALSE(Input().InputIsReceiverEnabled(&disabled));

    // The area's edges are inside: the click lands on its bottom-right corner.
    Press(kButtonLeft, 100, 50);
    EXPECT_EQ(Take(), (Journal{"anywhere L_CLICK 200,100 0", "inside L_CLICK 200,100 0"}));
    Press(kButtonLeft, 101, 50); // left down again: the state is reset, nothing delivered
    // The reset has already made the buttons idle, so this release delivers nothing, and the press
    // after it counts as an ordinary first click.
    Release(kButtonLeft, 101, 50);
    Press(kButtonLeft, 101, 50);
    // Pixel 101 is virtual 202, just past the right edge at 200, so "inside" drops out.
    EXPECT_EQ(Take(), (Journal{"anywhere L_CLICK 202,100 0"}));
}

// A modifier key counts in its own key-down: right Ctrl alone gives 8, and left Alt adds 1 to make
// 9. Both mouse events then carry that 9. "keys" has an area far from the mouse, which does not
// matter for keyboard events.
TEST_F(InputTest, ClicksCarryTheModifiersHeld)
{
    AddReceiver("keys", KEY_DOWN, &kFarAway);
    AddReceiver("mouse", MOUSE_R_CLICK | MOUSE_R_RELEASE, nullptr);
    Key(true, SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL);
    Key(true, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_RCTRL | KMOD_LALT);
    Press(kButtonRight, 10, 20);
    Release(kButtonRight, 12, 20);
    EXPECT_EQ(Take(), (Journal{"keys KEY_DOWN 163 8", "keys KEY_DOWN 164 9", "mouse R_CLICK 20,40 9",
                               "mouse R_RELEASE 24,40 9"}));
}

struct TButtonCase
{
    const char* name;
    int button;
    // The mask bits of the buttons lie four apart, so shifting a left-button mask by 4 gives the
    // middle button's and by 8 the right one's.
    uint32_t uShift; ///< of the button's mask bits above the left button's
    std::string prefix;
};

class DoubleClicks : public InputTest, public ::testing::WithParamInterface<TButtonCase>
{
};

// The two receivers differ in the double-click bit alone. On the second down "double" gets
// DBLCLICK while "plain" gets another CLICK, so a receiver that knows nothing of double clicks
// loses no press. The second release reaches "plain" only.
TEST_P(DoubleClicks, ReachDoubleClickReceiversAsSuchAndOthersAsASecondClick)
{
    const TButtonCase& c = GetParam();
    AddReceiver("plain", (MOUSE_L_CLICK | MOUSE_L_RELEASE) << c.uShift, nullptr);
    AddReceiver("double", (MOUSE_L_CLICK | MOUSE_L_RELEASE | MOUSE_L_DBLCLICK) << c.uShift, nullptr);
    DoubleClick(c.button, 30, 40);
    const std::string click = c.prefix + "_CLICK 60,80 0";
    const std::string release = c.prefix + "_RELEASE 60,80 0";
    EXPECT_EQ(Take(),
              (Journal{"double " + click, "plain " + click, "double " + release, "plain " + release,
                       "double " + c.prefix + "_DBLCLICK 60,80 0", "plain " + click, "plain " + release}));
    // The withheld release must not leave the button looking held.
    EXPECT_EQ(Input().GetButtonState(), CInputManager::kButtonsIdle);
}

INSTANTIATE_TEST_SUITE_P(Input, DoubleClicks,
                         ::testing::Values(TButtonCase{"Left", kButtonLeft, 0, "L"},
                                           TButtonCase{"Middle", kButtonMiddle, 4, "M"},
                                           TButtonCase{"Right", kButtonRight, 8, "R"}),
                         CaseName<TButtonCase>);

// The press at pixel 75,60 is virtual 150,120. Moving to 76,60 gives 152,120, a distance of 2,0,
// so the origin goes from 100,100 to 102,100; moving to 90,70 gives 180,140 and the origin
// 130,120. The release reports 150,120, where the drag began, and goes to the drag's receiver
// alone, although "other" also takes releases.
TEST_F(InputTest, TheFirstMoveWithAButtonDownDragsUntilTheReleaseAtThePressPosition)
{
    const SInputArea handle{100, 100, 300, 300};
    AddReceiver("target", MOUSE_L_DRAG | MOUSE_L_RELEASE, &handle);
    AddReceiver("other", MOUSE_L_CLICK | MOUSE_L_RELEASE, nullptr);
    Press(kButtonLeft, 75, 60);
    Move(76, 60);
    // The capture is taken when the drag starts, so moves outside the window still arrive; the
    // state word carries a flag for it.
    EXPECT_EQ(GetCapture(), GetMainWindow());
    EXPECT_EQ(Input().GetButtonState(), CInputManager::kCaptureHeld | 0x118);
    Move(90, 70);
    Release(kButtonLeft, 90, 70);
    // The dragged origin is the area's corner moved by the distance dragged.
    EXPECT_EQ(Take(), (Journal{"other L_CLICK 150,120 0", "target L_DRAG 150,120 152,120 102,100 0",
                               "target L_DRAG 150,120 180,140 130,120 0", "target L_RELEASE 150,120 0"}));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Input().GetButtonState(), CInputManager::kButtonsIdle);
}

// The receiver of a drag is chosen by MOUSE_L_DRAG whichever button is down. The newer receiver
// asks for right drags and is still passed over, and it misses the release too, because that
// belongs to the drag. With no area to move, the dragged origin is simply the current position.
TEST_F(InputTest, EveryButtonDragsTheFirstReceiverThatTakesLeftDrags)
{
    AddReceiver("left-drags", MOUSE_L_DRAG | MOUSE_R_RELEASE, nullptr);
    AddReceiver("right-drags-only", MOUSE_R_DRAG | MOUSE_R_RELEASE, nullptr);
    Press(kButtonRight, 10, 10);
    // Outside the window on the left and far beyond: positions stay signed and stop at the 16-bit edge.
    Move(-100, -50);
    // Doubling gives -40000, below what 16 signed bits hold, so the journal shows -32768; y is an
    // ordinary 10.
    Move(-20000, 5);
    Release(kButtonRight, -20000, 5);
    EXPECT_EQ(Take(),
              (Journal{"left-drags R_DRAG 20,20 -200,-100 -200,-100 0",
                       "left-drags R_DRAG 20,20 -32768,10 -32768,10 0", "left-drags R_RELEASE 20,20 0"}));
}

TEST_F(InputTest, ALostCaptureEndsTheDragAndAResetDragIsEndedByTheNextDrag)
{
    AddReceiver("target", MOUSE_L_DRAG | MOUSE_L_RELEASE, nullptr);
    Press(kButtonLeft, 10, 10);
    Move(20, 10);
    Take();
    ReleaseCapture(); // another window took the mouse
    // A drag ended by a lost capture reports the last position, 40,20, unlike a normal release,
    // which reports the press position, here 20,20.
    EXPECT_EQ(Take(), (Journal{"target L_RELEASE 40,20 0"}));
    // The drag is already over, so the real button-up that follows must not produce a second
    // release.
    Release(kButtonLeft, 20, 10);
    EXPECT_EQ(Take(), Journal{});
    EXPECT_EQ(Input().GetButtonState(), CInputManager::kButtonsIdle);

    Press(kButtonLeft, 10, 10);
    Move(20, 10);
    Press(kButtonLeft, 20, 10); // a lost button-up: the reset keeps the drag receiver
    EXPECT_EQ(Input().GetButtonState(), CInputManager::kButtonsIdle);
    EXPECT_EQ(GetCapture(), nullptr);
    Take();
    // The old drag still has its receiver, and this press does not end it. The first move of the
    // new drag does: it sends the overdue release, at 0,0 because the reset cleared the positions,
    // and then the new drag's first event.
    Press(kButtonLeft, 30, 10);
    Move(31, 10);
    EXPECT_EQ(Take(), (Journal{"target L_RELEASE 0,0 0", "target L_DRAG 60,20 62,20 62,20 0"}));
}

// Hover needs an area, so "no-area" stays silent throughout. On entering, a receiver gets ENTER
// and then MOVE before the next receiver is served. On the way out the LEAVE of "panel" comes
// before the MOVE of the newer "sticky".
TEST_F(InputTest, HoverEntersMovesAndLeavesByAreaAndMask)
{
    AddReceiver("panel", MOUSE_MOVE | MOUSE_ENTER_LEAVE, &kTopLeft);
    AddReceiver("sticky", MOUSE_MOVE | MOUSE_ENTER, &kTopLeft);
    AddReceiver("no-area", MOUSE_MOVE | MOUSE_ENTER_LEAVE, nullptr);
    Move(25, 25);
    EXPECT_EQ(Take(),
              (Journal{"sticky ENTER 50,50", "sticky MOVE 50,50", "panel ENTER 50,50", "panel MOVE 50,50"}));
    // Without MOUSE_LEAVE a receiver stays inside once entered.
    Move(150, 150);
    EXPECT_EQ(Take(), (Journal{"panel LEAVE 300,300", "sticky MOVE 300,300"}));

    CRecordingReceiver& moved = AddReceiver("moved", MOUSE_MOVE | MOUSE_ENTER, &kTopLeft, true);
    const SInputArea underMouse{250, 250, 350, 350};
    ASSERT_TRUE(Input().InputSetReceiverArea(&moved, &underMouse));
    // Delivers hover without a mouse event, for areas that move under a resting mouse. "moved"
    // consumes both events: its ENTER does not cost it its own MOVE, but "sticky", which still
    // counts as inside, gets nothing.
    Input().InputUpdateHover();
    // A consumed move ends the pass.
    EXPECT_EQ(Take(), (Journal{"moved ENTER 300,300", "moved MOVE 300,300"}));
}

// The repeat of A and the release of B, which was never pressed, leave no trace. The two typed
// bytes are UTF-8 for one character, code 233, and its parameter is 0 even with Shift held.
// Shift's own release carries 0, since the modifier is gone by then.
TEST_F(InputTest, KeysIgnoreAreasRepeatsAndReleasesOfUnseenPresses)
{
    AddReceiver("keys", KEYBOARD, &kFarAway);
    Key(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);
    Key(true, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT);
    Key(true, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, true);
    Key(false, SDL_SCANCODE_B, SDLK_b, KMOD_LSHIFT);
    Type("\xc3\xa9");
    EXPECT_EQ(Take(), (Journal{"keys KEY_DOWN 160 16", "keys KEY_DOWN 65 16", "keys CHAR 233 0"}));
    Key(false, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0);
    Key(false, SDL_SCANCODE_A, SDLK_a, 0);
    EXPECT_EQ(Take(), (Journal{"keys KEY_UP 160 0", "keys KEY_UP 65 0"}));
    EXPECT_EQ(Input().GetHeldKeyCount(), 0u);
}

// The releases made up at focus loss carry 4, the modifier state of the presses, although the
// modifiers read zero afterwards. Without these releases a receiver would go on believing the keys
// are down.
TEST_F(InputTest, LosingTheFocusReleasesHeldKeysWithTheirPressModifiers)
{
    AddReceiver("keys", KEYS, nullptr);
    Key(true, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL);
    Key(true, SDL_SCANCODE_S, SDLK_s, KMOD_LCTRL);
    Take();
    Focus(false);
    EXPECT_EQ(Take(), (Journal{"keys KEY_UP 83 4", "keys KEY_UP 162 4"}));
    EXPECT_EQ(Input().GetModifiers(), 0u);
    Focus(true);
    Key(true, SDL_SCANCODE_S, SDLK_s, 0);
    Key(false, SDL_SCANCODE_LCTRL, SDLK_LCTRL, 0); // its press went with the focus
    EXPECT_EQ(Take(), (Journal{"keys KEY_DOWN 83 0"}));
    // A press seen twice (its release was lost) is held once and released once.
    Key(true, SDL_SCANCODE_S, SDLK_s, 0);
    // The second press was not marked as a repeat, so it is delivered again, but the list of held
    // keys does not grow.
    EXPECT_EQ(Input().GetHeldKeyCount(), 1u);
    Focus(false);
    EXPECT_EQ(Take(), (Journal{"keys KEY_DOWN 83 0", "keys KEY_UP 83 0"}));
}

// The reset releases the held key Q, so its receiver sees a matching KEY_UP. The mouse button gets
// no such release: neither the second press nor the button-up after it reaches the receiver.
TEST_F(InputTest, ASecondButtonDownWithoutAnUpResetsEverythingAndDeliversNothing)
{
    AddReceiver("all", ALL_EVENTS, nullptr);
    Key(true, SDL_SCANCODE_Q, SDLK_q, 0);
    Press(kButtonLeft, 10, 10);
    Take();
    Press(kButtonLeft, 100, 100);
    EXPECT_EQ(Take(), (Journal{"all KEY_UP 81 0"}));
    EXPECT_EQ(Input().GetButtonState(), CInputManager::kButtonsIdle);
    Release(kButtonLeft, 100, 100);
    EXPECT_EQ(Take(), Journal{});
}

// A wheel event is injected without a position, so the move before it decides who gets the
// notches: pixel 50,25 is virtual 100,50, inside "near". The move itself is not journalled because
// neither mask asks for it.
TEST_F(InputTest, TheWheelGoesByPositionWithSignedNotches)
{
    AddReceiver("far", MOUSE_WHEEL, &kFarAway);
    AddReceiver("near", MOUSE_WHEEL, &kTopLeft);
    Move(50, 25);
    Wheel(-2);
    EXPECT_EQ(Take(), (Journal{"near WHEEL 100,50 -2"}));
}

TEST_F(InputTest, RegisteringTwiceKeepsTheFirstRegistration)
{
    CRecordingReceiver& receiver = AddReceiver("once", MOUSE_L_CLICK, &kTopLeft);
    // Registering again succeeds but changes neither mask nor area: the right edge stays 200, not
    // 700, and left clicks still arrive.
    EXPECT_TRUE(Input().InputRegisterReceiver(&receiver, MOUSE_R_CLICK, &kFarAway));
    SInputArea area{};
    ASSERT_TRUE(Input().InputGetReceiverArea(&receiver, &area));
    EXPECT_EQ(area.iRight, kTopLeft.iRight);
    Press(kButtonLeft, 10, 10);
    EXPECT_EQ(Take(), (Journal{"once L_CLICK 20,20 0"}));
    EXPECT_TRUE(Input().InputUnregisterReceiver(&receiver));
    EXPECT_FALSE(Input().InputUnregisterReceiver(&receiver));
    EXPECT_FALSE(Input().InputGetReceiverArea(&receiver, &area));
}

// The newest receiver runs first and changes the list in the middle of a delivery. "removed" is
// skipped at once although its turn had not come, so a receiver may be destroyed after it is
// unregistered. "late" waits for the next character, where it comes first as the newest.
TEST_F(InputTest, RegistrationsChangedDuringDeliveryTakePartFromTheNextEvent)
{
    CRecordingReceiver& oldest = AddReceiver("oldest", CHAR, nullptr);
    CRecordingReceiver& removed = AddReceiver("removed", CHAR, nullptr);
    CRecordingReceiver& changer = AddReceiver("changer", CHAR, nullptr);
    CRecordingReceiver late(m_journal, "late");
    changer.m_onEvent = [&](uint32_t)
    {
        Input().InputUnregisterReceiver(&changer);
        Input().InputUnregisterReceiver(&removed);
        Input().InputRegisterReceiver(&late, CHAR, nullptr);
    };
    Type("a");
    EXPECT_EQ(Take(), (Journal{"changer CHAR 97 0", "oldest CHAR 97 0"}));
    Type("b");
    EXPECT_EQ(Take(), (Journal{"late CHAR 98 0", "oldest CHAR 98 0"}));
    EXPECT_TRUE(Input().InputIsReceiverRegistered(&oldest));
    // "late" is a local that the fixture does not own, so it must be unregistered before it goes
    // out of scope; the service is shut down only later, in TearDown.
    Input().InputUnregisterReceiver(&late);
}

TEST_F(InputTest, NothingWorksWhileTheServiceIsDown)
{
    CRecordingReceiver& receiver = AddReceiver("early", ALL_EVENTS, nullptr);
    Input().InputShutdown();
    EXPECT_FALSE(Input().InputIsInitialised());
    EXPECT_FALSE(Input().InputRegisterReceiver(&receiver, ALL_EVENTS, nullptr));
    POINT mouse{};
    EXPECT_FALSE(Input().GetMousePosition(&mouse));
    // The window is still there and these events are pumped as usual; it is the stopped service
    // that delivers nothing.
    Press(kButtonLeft, 10, 10);
    Key(true, SDL_SCANCODE_A, SDLK_a, 0);
    EXPECT_EQ(Take(), Journal{});
    // A second start begins afresh.
    ASSERT_TRUE(Input().InputInit());
    // Shutting down forgets the registrations, so a receiver has to register again after a restart
    // even though the object is still alive.
    EXPECT_FALSE(Input().InputIsReceiverRegistered(&receiver));
    EXPECT_EQ(Input().GetButtonState(), CInputManager::kButtonsIdle);
}

TEST(InputEvents, MaskNamesAndEventBitsAgree)
{
    uint32_t uAllBits = 0;
    for (uint32_t uEvent = MSG_MOUSE_MOVE; uEvent <= MSG_CHAR; ++uEvent)
    {
        const uint32_t uBit = InputEventMaskBit(uEvent);
        // A power of two shares no bit with the number below it: 0x40 and 0x3F give 0. Zero passes
        // as well, so the comparison with ALL_EVENTS after the loop is what catches an event left
        // without its bit.
        EXPECT_EQ(uBit & (uBit - 1), 0u) << uEvent; // one bit each
        EXPECT_EQ(uAllBits & uBit, 0u) << uEvent;   // none shared
        uAllBits |= uBit;
    }
    EXPECT_EQ(uAllBits, static_cast<uint32_t>(ALL_EVENTS));
    // Mask bits do not follow event numbers: double click is event 5 with bit 6, release is event
    // 6 with bit 5. A mask must therefore come from InputEventMaskBit and not from shifting by the
    // event number.
    EXPECT_EQ(InputEventMaskBit(MSG_MOUSE_L_DBLCLICK), 0x40u);
    EXPECT_EQ(InputEventMaskBit(MSG_MOUSE_L_RELEASE), 0x20u);
    // One past CHAR, the last event, which is 19: no bit, so no mask can select it.
    EXPECT_EQ(InputEventMaskBit(20), 0u);
    for (const SInputMaskName& entry : kInputMaskNames)
    {
        uint32_t uValue = 0;
        EXPECT_TRUE(InputMaskFromName(entry.pszName, &uValue)) << entry.pszName;
        EXPECT_EQ(uValue, entry.uValue) << entry.pszName;
        // A named mask may combine several events but must not hold a bit that belongs to none.
        EXPECT_EQ(uValue & ~uAllBits, 0u) << entry.pszName;
    }
    EXPECT_FALSE(InputMaskFromName("mouse", nullptr));
    EXPECT_EQ(static_cast<uint32_t>(MOUSE_LEFT_BUTTON | MOUSE_MIDDLE_BUTTON | MOUSE_RIGHT_BUTTON |
                                    MOUSE_WHEEL | MOUSE_MOVE | MOUSE_ENTER_LEAVE),
              static_cast<uint32_t>(MOUSE));
}
} // namespace
