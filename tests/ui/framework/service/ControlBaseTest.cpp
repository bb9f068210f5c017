// The control base: base keys, the first start, activation, input registration, messages and focus keys.
#include "../../UIFixture.h"
#include "support/CaseNames.h"

#include <string>
#include <vector>

namespace
{
/// A control that records what its children send it.
class CParentControl final : public CUIC
{
public:
    explicit CParentControl(CProc* pParent) : CUIC(pParent) {}
    void OnChildMessage(sUIMsg& msg) override { m_Received.push_back(msg.uMsg); }
    std::vector<uint32_t> m_Received;
};

/// An owner that records what its screen passes on.
class COwner final : public IUIOwner
{
public:
    void OnUIMessage(sUIMsg& msg) override { m_Received.push_back(msg.uMsg); }
    std::vector<uint32_t> m_Received;
};

// The control has no parent and no receiver, so a test must set a receiver before its messages can
// arrive anywhere.
CUIC* NewControl()
{
    return new CUIC(nullptr);
}
} // namespace

// One block of text with the flags expected after reading it. All four flags start from the same
// value, so a row can show whether a missing key keeps that value or replaces it.
struct SBaseKeysCase
{
    const char* pszCase;
    const char* pszBlock;
    bool bBefore; ///< every flag of the record before reading
    bool bActive, bEnabled, bFadeIn, bFadeOut;
};

// Reading the keys needs the string handle table but no scene, input or process tree, so the full
// UI fixture is left out.
class BaseKeysTest : public ::testing::TestWithParam<SBaseKeysCase>
{
protected:
    void SetUp() override { StrHandleTableInit(); }
    void TearDown() override { StrHandleTableShutdown(); }
};

TEST_P(BaseKeysTest, Read)
{
    const SBaseKeysCase& c = GetParam();
    CUIC::sUICInitParams params;
    params.bIsActive = params.bIsEnabled = params.bWantFadeIn = params.bWantFadeOut = c.bBefore;
    EXPECT_TRUE(ReadBaseParams(ParseSbText(c.pszBlock), params));
    EXPECT_EQ(params.bIsActive, c.bActive);
    EXPECT_EQ(params.bIsEnabled, c.bEnabled);
    EXPECT_EQ(params.bWantFadeIn, c.bFadeIn);
    EXPECT_EQ(params.bWantFadeOut, c.bFadeOut);
}

// The rows fix these rules: FADE sets both fades and overrides FADE_IN; a fade without any key
// becomes true even if it was false before; without ACTIVO or DISABLED the earlier value stays;
// DISABLED is stored inverted. For example, ".ACTIVO 0 .DISABLED 0" on flags that were true gives
// inactive but enabled.
INSTANTIATE_TEST_SUITE_P(
    Blocks, BaseKeysTest,
    ::testing::Values(
        SBaseKeysCase{"FadeBeatsFadeIn", R"(.FADE FALSE .FADE_IN TRUE)", true, true, true, false, false},
        SBaseKeysCase{"NoFadeKeyGivesTrue", R"(.X 1)", false, false, false, true, true},
        SBaseKeysCase{"SeparateFades", R"(.FADE_IN FALSE)", true, true, true, false, true},
        SBaseKeysCase{"DisabledTrue", R"(.DISABLED TRUE)", true, true, false, true, true},
        SBaseKeysCase{"NoDisabledKeepsCurrent", R"(.ACTIVO 1)", false, true, false, true, true},
        SBaseKeysCase{"LowerCaseTrueIgnored", R"(.ACTIVO "true")", false, false, false, true, true},
        SBaseKeysCase{"ActivoFalse", R"(.ACTIVO FALSE)", true, false, true, true, true},
        SBaseKeysCase{"NumberZeroIsFalse", R"(.ACTIVO 0 .DISABLED 0)", true, false, true, true, true}),
    SCaseNameFromPsz());

using ControlBaseTest = UIFixture;

TEST_F(ControlBaseTest, FirstStartWinsAndInitChangesNothing)
{
    CUIC* pControl = NewControl();
    EXPECT_TRUE(pControl->Start(ParseSbText(R"(.ACTIVO FALSE .FADE FALSE)")));
    // A repeated start reports success but ignores its keys, so callers cannot tell from the
    // result whether the keys were applied.
    EXPECT_TRUE(pControl->Start(ParseSbText(R"(.ACTIVO TRUE .FADE TRUE)")));
    EXPECT_FALSE(pControl->IsActive());
    EXPECT_FALSE(pControl->GetWantFadeIn());
    CUIC::sUICInitParams params;
    EXPECT_TRUE(pControl->Init(params));
    EXPECT_FALSE(pControl->IsActive());
    // Stopping clears the started flag; the next start applies its keys again, and a second stop is harmless.
    pControl->Stop();
    pControl->Stop();
    EXPECT_TRUE(pControl->Start(ParseSbText(R"(.ACTIVO TRUE)")));
    EXPECT_TRUE(pControl->IsActive());
}

TEST_F(ControlBaseTest, DisabledControlIsSuspendedWhenActivatedAndItsInputStaysOff)
{
    CUIC* pControl = NewControl();
    ASSERT_TRUE(pControl->Start(ParseSbText(R"(.DISABLED TRUE .ACTIVO TRUE)")));
    // Being disabled does not suspend the control at its start; that happens when it is activated.
    EXPECT_FALSE(pControl->IsSuspended());
    pControl->SetActive(true);
    EXPECT_TRUE(pControl->IsSuspended());
    // The mask must not be zero, or the control would not register at all and the check of the
    // switched-off input would have nothing to look at.
    pControl->m_uFlagsEventosInterface = 0x10;
    pControl->RegisterInputEvents();
    EXPECT_TRUE(pControl->GetInputReceiver().IsRegistered());
    EXPECT_FALSE(m_Input.IsEnabled(&pControl->GetInputReceiver()));
}

TEST_F(ControlBaseTest, ReRegistrationKeepsTheAreaAndTakesTheNewMask)
{
    CUIC* pControl = NewControl();
    ASSERT_TRUE(pControl->Start(ParseSbText(R"(.ACTIVO FALSE)")));
    // An empty mask means there is nothing to listen to, so no registration is made.
    pControl->m_uFlagsEventosInterface = 0;
    pControl->RegisterInputEvents();
    EXPECT_FALSE(pControl->GetInputReceiver().IsRegistered());

    pControl->m_uFlagsEventosInterface = 0x10;
    pControl->RegisterInputEvents();
    CInputReceiver* pReceiver = &pControl->GetInputReceiver();
    ASSERT_EQ(m_Input.m_Registered.count(pReceiver), 1u);
    EXPECT_FALSE(m_Input.IsEnabled(pReceiver)); // inactive
    // The input service was given an area meanwhile (as a zone does).
    m_Input.m_Registered[pReceiver].bHasArea = true;
    m_Input.m_Registered[pReceiver].area = {10, 20, 110, 70};

    pControl->SetActive(true);
    pControl->m_uFlagsEventosInterface = 0x30;
    pControl->RegisterInputEvents();
    // Looked up after the second registration, so it shows the entry as that call left it. It must
    // not be used after the control is deleted, because the entry goes with it.
    const CFakeInput::SRegistration& entry = m_Input.m_Registered[pReceiver];
    EXPECT_EQ(entry.uMask, 0x30u);
    ASSERT_TRUE(entry.bHasArea);
    EXPECT_EQ(entry.area.right, 110);
    EXPECT_TRUE(entry.bEnabled);
    // Only the calls with masks 0x10 and 0x30 count; the one with the empty mask never reached the
    // input service.
    EXPECT_EQ(m_Input.m_uRegistrations, 2u);

    // From here on the receiver's pointer serves only as a key for the lookup and must not be
    // followed.
    delete pControl; // destruction unregisters
    EXPECT_EQ(m_Input.m_Registered.count(pReceiver), 0u);
}

TEST_F(ControlBaseTest, MessagesGoToTheParentControlOrTheScreenNeverBoth)
{
    auto* pParent = new CParentControl(nullptr);
    CUIC* pChild = NewControl();
    sUIMsg msg;
    msg.uMsg = 25;
    pChild->SendMessage(msg); // no receiver: nothing
    pChild->SetReceiverControl(pParent);
    pChild->SendMessage(msg);
    EXPECT_EQ(pParent->m_Received, std::vector<uint32_t>({25}));

    COwner owner;
    auto* pScreen = dynamic_cast<CUI*>(CObjectFactory::Create("UI_GENERICO", nullptr));
    ASSERT_NE(pScreen, nullptr);
    ASSERT_TRUE(pScreen->Open(StrHandle("S"), &owner, 7, CSBNode()));
    // Setting a screen takes the place of the parent control: message 6 reaches the owner through
    // the screen, while the parent still holds only message 25.
    pChild->SetReceiverScreen(pScreen);
    msg.uMsg = 6;
    pChild->SendMessage(msg);
    EXPECT_EQ(owner.m_Received, std::vector<uint32_t>({6}));
    EXPECT_EQ(pParent->m_Received.size(), 1u);

    // Once the screen is marked dead, only the plain delivery still reaches it (and it forgot its owner).
    pScreen->Kill();
    msg.uMsg = 4;
    pChild->SendMessageIfAlive(msg);
    pChild->SendMessage(msg);
    EXPECT_EQ(owner.m_Received, std::vector<uint32_t>({6}));
}

// One message given to a control in a certain focus state, with the class HandleFocusKeys must
// return and the message the parent must receive.
struct SFocusCase
{
    const char* pszCase;
    bool bInManager;
    bool bHasFocus;
    uint32_t uMsg;
    uint32_t uSender;
    int32_t iClass;
    uint32_t uSent; ///< 0: nothing sent
};

// Takes only the parameter interface, because UIFixture already brings the googletest base class
// and TestWithParam would add a second one.
class FocusKeysTest : public UIFixture, public ::testing::WithParamInterface<SFocusCase>
{
};

TEST_P(FocusKeysTest, ClassifyAndSend)
{
    const SFocusCase& c = GetParam();
    auto* pParent = new CParentControl(nullptr);
    CUIC* pControl = NewControl();
    pControl->m_uFliID = FourCC("EDIT");
    pControl->SetReceiverControl(pParent);
    CUIC* apKeys[3] = {NewControl(), NewControl(), NewControl()};
    // The keys are recognised by comparing these identifiers with the sender of the message, so
    // they must match the senders in the table of cases.
    apKeys[0]->m_uFliID = FourCC("NEXT");
    apKeys[1]->m_uFliID = FourCC("PREV");
    apKeys[2]->m_uFliID = FourCC("STAT");
    CFocusKeys& keys = pControl->GetFocusKeys();
    keys.SetKeyNext(apKeys[0]);
    keys.SetKeyPrev(apKeys[1]);
    keys.SetKeyChangeState(apKeys[2]);
    keys.SetInGestorFocus(c.bInManager);
    keys.SetHaveFocus(c.bHasFocus);
    sUIMsg msg;
    msg.uMsg = c.uMsg;
    msg.uSender = c.uSender;
    EXPECT_EQ(pControl->HandleFocusKeys(msg), c.iClass);
    // The class and the message are checked separately: a message that is no focus key must return
    // 0 and also leave the parent untouched.
    if (c.uSent == 0)
        EXPECT_TRUE(pParent->m_Received.empty());
    else
        EXPECT_EQ(pParent->m_Received, std::vector<uint32_t>({c.uSent}));
}

// The first row and ClickWithoutFocus differ only in the manager flag, which shows that a control
// outside the manager ignores the click. The sent numbers do not follow the classes: class 3 sends
// 47 and class 4 sends 46.
INSTANTIATE_TEST_SUITE_P(
    Messages, FocusKeysTest,
    ::testing::Values(SFocusCase{"OutsideManager", false, false, 4, 0, 0, 0},
                      SFocusCase{"NextKeyUp", true, true, 18, FourCC("NEXT"), 1, 44},
                      SFocusCase{"PreviousKeyUp", true, true, 18, FourCC("PREV"), 2, 45},
                      SFocusCase{"ChangeStateKeyUp", true, true, 18, FourCC("STAT"), 3, 47},
                      SFocusCase{"OtherKeyUp", true, true, 18, FourCC("OTRO"), 0, 0},
                      SFocusCase{"KeyDownIsNoFocusKey", true, true, 17, FourCC("NEXT"), 0, 0},
                      SFocusCase{"ClickWithoutFocus", true, false, 4, 0, 4, 46},
                      SFocusCase{"ClickWithFocus", true, true, 4, 0, 0, 0}),
    SCaseNameFromPsz());

// The last two arguments are a width and a height, not a corner. The box at 50, 5 with size 80 by
// 10 reaches 130 and 15, so it moves the top to 5 and the right side to 130, while the bottom
// stays at 100. The first box ends at 50, 50 and lies inside, so it changes nothing.
TEST(GrowRect, ExtendsOnlyTheSidesTheBoxCrosses)
{
    SUIRect rect{10, 10, 100, 100};
    CUIC::GrowRect(rect, 20, 20, 30, 30);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.right, 100);
    CUIC::GrowRect(rect, 50, 5, 80, 10);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 5);
    EXPECT_EQ(rect.right, 130);
    EXPECT_EQ(rect.bottom, 100);
}
