// The dial: values from clicks and drags, the knob's place at the ends, one message per change, and bars
// without length or maximum.
#include "../WidgetFixture.h"
#include "support/CaseNames.h"
#include "ui/widgets/panels/UIC_Dial.h"

#include <string>
#include <vector>

namespace
{
using Dial = CUIC_Dial;

/// A parent control that keeps the messages it hears.
class CDialOwner final : public CUIC
{
public:
    explicit CDialOwner(CProc* pParent) : CUIC(pParent) {}
    void OnChildMessage(sUIMsg& msg) override { m_Msgs.push_back(msg); }
    std::vector<sUIMsg> m_Msgs;
};

/// A bar of 200 by 10 at (100, 300) and a knob 20 wide and 30 high.
std::string DialBlock(uint32_t uMax = 100, int32_t iLength = 200)
{
    // The knob's background is given as 21 by 31 for a knob of 20 by 30. The positions expected
    // below rest on its half sizes, 10 and 15.
    return ".X 100 .Y 300 .PRIORITY 4 .SUPERIOR [ .FILE \"pic.png\" ] .SX " + std::to_string(iLength) +
           " .SY 10 .MAX_VALUE " + std::to_string(uMax) +
           " .BOTON [ .TEXT \"\" .FONDO [ .X 0 .Y 0 .SX 21 .SY 31 .SOLTADO [ .FILE \"pic.png\" ] .PULSADO [ "
           ".FILE "
           "\"pic.png\" ] ] ]";
}

class DialFixture : public WidgetFixture
{
protected:
    // Returns null when the control cannot be made or started, so tests check the result first.
    // Each call brings a new owner with an empty message list.
    Dial* MakeDial(const std::string& block)
    {
        m_pOwner = new CDialOwner(nullptr);
        auto* pDial = dynamic_cast<Dial*>(CObjectFactory::Create("UIC_DIAL", m_pOwner));
        if (pDial == nullptr)
            return nullptr;
        pDial->m_uFliID = 0x4449414C; // 'DIAL'
        pDial->SetReceiverControl(m_pOwner);
        if (!pDial->Start(ParseSbText(block)))
            return nullptr;
        pDial->SetActive(true);
        return pDial;
    }

    // Plays the part of the dial's zone. iX is the pointer's screen position, and 305 is the
    // middle of the bar's height.
    static void Click(Dial* pDial, int32_t iX)
    {
        sUIMsg msg;
        msg.uMsg = MSG_MOUSE_L_CLICK;
        msg.uSender = Dial::kZoneId;
        msg.Param(1) = static_cast<uint32_t>(iX);
        msg.Param(2) = 305;
        pDial->OnChildMessage(msg);
    }

    // Plays the part of the knob. Unlike a click, the position is the knob's left edge, so the
    // dial has to add half the knob's width to find the value.
    static void Drag(Dial* pDial, int32_t iKnobX)
    {
        sUIMsg msg;
        msg.uMsg = MSG_GAME_BUTTON_DRAG;
        msg.uSender = Dial::kButtonId;
        msg.Param(1) = static_cast<uint32_t>(iKnobX);
        msg.Param(2) = 290;
        pDial->OnChildMessage(msg);
    }

    CDialOwner* m_pOwner = nullptr;
};

struct SClickCase
{
    const char* pszCase;
    int32_t iX;
    uint32_t uValue;
    int32_t iKnobX;
};

class DialClickTest : public DialFixture, public ::testing::WithParamInterface<SClickCase>
{
};

TEST_P(DialClickTest, ValueAndKnob)
{
    const SClickCase& c = GetParam();
    Dial* pDial = MakeDial(DialBlock());
    ASSERT_NE(pDial, nullptr);
    Click(pDial, c.iX);
    // The value is the share of the bar left of the pointer: at x = 200 it is (200 - 100) / 200 of
    // 100, or 50. The knob is centred there, with its left edge at 190.
    EXPECT_EQ(pDial->GetValue(), c.uValue);
    EXPECT_EQ(pDial->GetButton()->GetX(), c.iKnobX);
    // Centred on the bar: 300 + 5 - 15.
    EXPECT_EQ(pDial->GetButton()->GetY(), 290);
    ASSERT_EQ(m_pOwner->m_Msgs.size(), 1u);
    EXPECT_EQ(m_pOwner->m_Msgs[0].uMsg, Dial::MSG_GAME_DIAL_VALUE_CHANGED);
    EXPECT_EQ(m_pOwner->m_Msgs[0].uSender, pDial->m_uFliID);
    // The message carries the pointer's x as it came, not the value and not held to the bar: a
    // click at 60 reports 60 although the value is 0.
    EXPECT_EQ(m_pOwner->m_Msgs[0].Param(1), static_cast<uint32_t>(c.iX));
}

// The knob stays inside the bar, so its left edge runs from 100 to 300 - 20 = 280. Centring alone
// would give 90 at the start and 290 at the end.
INSTANTIATE_TEST_SUITE_P(Clicks, DialClickTest,
                         ::testing::Values(SClickCase{"LeftOfTheBarIsZero", 60, 0, 100},
                                           SClickCase{"StartIsZeroWithTheKnobAtTheLeftEnd", 100, 0, 100},
                                           SClickCase{"Middle", 200, 50, 190},
                                           SClickCase{"EndIsTheMaximumWithTheKnobAtTheRightEnd", 300, 100,
                                                      280},
                                           SClickCase{"BeyondTheEndIsTheMaximum", 900, 100, 280}),
                         SCaseNameFromPsz());

using DialTest = DialFixture;

TEST_F(DialTest, EachDragMessageSendsOneChange)
{
    Dial* pDial = MakeDial(DialBlock());
    ASSERT_NE(pDial, nullptr);
    // The knob's left edge at 140 puts its centre at 150: a quarter of the bar.
    Drag(pDial, 140);
    EXPECT_EQ(pDial->GetValue(), 25u);
    Drag(pDial, 240);
    // The centre is at 250, and 150 of 200 is three quarters.
    EXPECT_EQ(pDial->GetValue(), 75u);
    EXPECT_EQ(m_pOwner->m_Msgs.size(), 2u);
    // Other messages are dropped.
    sUIMsg other;
    other.uMsg = MSG_MOUSE_MOVE;
    pDial->OnChildMessage(other);
    EXPECT_EQ(m_pOwner->m_Msgs.size(), 2u);
    // Values set by code are held between 0 and the maximum too, but send no message: the count
    // below is still 2.
    pDial->SetValue(-4);
    EXPECT_EQ(pDial->GetValue(), 0u);
    pDial->SetValue(1000);
    EXPECT_EQ(pDial->GetValue(), 100u);
    EXPECT_EQ(m_pOwner->m_Msgs.size(), 2u);
}

struct SDegenerateCase
{
    const char* pszCase;
    uint32_t uMax;
    int32_t iLength;
};

class DialDegenerateTest : public DialFixture, public ::testing::WithParamInterface<SDegenerateCase>
{
};

TEST_P(DialDegenerateTest, ValueStaysZero)
{
    const SDegenerateCase& c = GetParam();
    Dial* pDial = MakeDial(DialBlock(c.uMax, c.iLength));
    ASSERT_NE(pDial, nullptr);
    // 250 would be three quarters of the normal bar. With no maximum or no length there is nothing
    // to divide by, so the value stays 0 and the knob rests at the left end.
    Click(pDial, 250);
    EXPECT_EQ(pDial->GetValue(), 0u);
    Drag(pDial, 250);
    EXPECT_EQ(pDial->GetValue(), 0u);
    EXPECT_EQ(pDial->GetButton()->GetX(), 100);
}

INSTANTIATE_TEST_SUITE_P(Bars, DialDegenerateTest,
                         ::testing::Values(SDegenerateCase{"MaximumZero", 0, 200},
                                           SDegenerateCase{"LengthZero", 100, 0}),
                         SCaseNameFromPsz());

TEST_F(DialTest, PartsFollowPositionPriorityAndActivity)
{
    Dial* pDial = MakeDial(DialBlock());
    ASSERT_NE(pDial, nullptr);
    EXPECT_EQ(pDial->GetZone()->GetRect().left, 100);
    EXPECT_EQ(pDial->GetZone()->GetRect().right, 300);
    EXPECT_EQ(pDial->GetZone()->GetRect().bottom, 310);
    // The bar lies one above the dial's priority of 4 and the knob one above the bar, so the knob
    // is drawn over it.
    EXPECT_EQ(State(pDial->GetBar()->GetBar()->GetSprite())->uPriority, 5);
    EXPECT_EQ(pDial->GetButton()->GetPriority(), 6);
    // At the maximum, the move has to keep the knob at the right end: 400 + 200 - 20 = 580, and
    // 500 + 5 - 15 = 490 for its height.
    pDial->SetValue(100);
    pDial->SetPosition(400, 500);
    EXPECT_EQ(pDial->GetX(), 400);
    EXPECT_EQ(pDial->GetZone()->GetRect().left, 400);
    EXPECT_EQ(pDial->GetButton()->GetX(), 580);
    EXPECT_EQ(pDial->GetButton()->GetY(), 490);
    // The knob's priority is 254 + 2 = 256, which wraps to 0 in eight bits.
    pDial->SetPriority(254);
    EXPECT_EQ(pDial->GetButton()->GetPriority(), 0);
    pDial->SetActive(false);
    EXPECT_FALSE(State(pDial->GetBar()->GetBar()->GetSprite())->bActive);
}

TEST_F(DialTest, WithoutAKnobItFailsAndKillsItsParts)
{
    EXPECT_EQ(MakeDial(".X 1 .SUPERIOR [ .FILE \"pic.png\" ] .SX 20 .SY 5"), nullptr);
    EXPECT_EQ(MakeDial(".X 1 .SUPERIOR [ .FILE \"none.png\" ] .SX 20 .SY 5 .BOTON [ .TEXT \"\" ]"), nullptr);
    // Killed parts leave the scene when the tree is updated, so the check has to come after this
    // pass.
    m_pTree->UpdateAll();
    EXPECT_TRUE(m_pScene->GetLiveObjects().empty());
}
} // namespace
