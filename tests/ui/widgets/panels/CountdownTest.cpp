// The countdown: its texts, when it ends, and restarting it.
#include "../WidgetFixture.h"
#include "support/CaseNames.h"
#include "ui/widgets/panels/UIC_ControlTiempo.h"

#include <string>
#include <vector>

namespace
{
// Checks the countdown control at two levels. The format cases call its static text function
// directly, with no widget tree. The others build a control under an owner that records message
// ids, then move the fixture's clock in steps of 0.1 s and compare the shown text, the seconds
// left and whether the control is still in the tree. Activating a control starts its count, so
// each timed test does that before stepping.
struct SFormatCase
{
    const char* pszCase;
    uint32_t uSeconds;
    const char* text;
};

class CountdownFormatTest : public ::testing::TestWithParam<SFormatCase>
{
};

TEST_P(CountdownFormatTest, WritesTheFieldsItNeeds)
{
    EXPECT_EQ(CUIC_ControlTiempo::FormatRemaining(GetParam().uSeconds), GetParam().text);
}

// Hours are written without padding, the other fields with two digits: 3661 = 3600 + 60 + 1 gives
// "1:01:01". A whole hour drops its seconds, so 3600 is "1:00" while 60 is "01:00"; the leading
// zero tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Seconds, CountdownFormatTest,
    ::testing::Values(SFormatCase{"minute_and_second", 61, "01:01"}, SFormatCase{"one_minute", 60, "01:00"},
                      SFormatCase{"under_a_minute", 59, "59"}, SFormatCase{"few_seconds", 5, "05"},
                      SFormatCase{"all_fields", 3661, "1:01:01"},
                      SFormatCase{"hour_and_second", 3601, "1:00:01"}, SFormatCase{"one_hour", 3600, "1:00"},
                      SFormatCase{"nothing_left", 0, ""}),
    SCaseNameFromPsz());

/// A parent control that keeps the numbers of the messages it hears.
class CCountdownOwner final : public CUIC
{
public:
    explicit CCountdownOwner(CProc* pParent) : CUIC(pParent) {}
    void OnChildMessage(sUIMsg& msg) override { m_Msgs.push_back(msg.uMsg); }
    std::vector<uint32_t> m_Msgs;
};

class CountdownTest : public WidgetFixture
{
protected:
    // Starts the control but does not activate it. Each call replaces m_pOwner and m_bStarted, so
    // they describe the latest control.
    CUIC_ControlTiempo* MakeCountdown(const std::string& block)
    {
        m_pOwner = new CCountdownOwner(nullptr);
        auto* pCount =
            dynamic_cast<CUIC_ControlTiempo*>(CObjectFactory::Create("UIC_CONTROLTIEMPO", m_pOwner));
        EXPECT_NE(pCount, nullptr);
        pCount->SetReceiverControl(m_pOwner);
        m_bStarted = pCount->Start(ParseSbText(block));
        return pCount;
    }
    static std::string Shown(const CUIC_ControlTiempo& count)
    {
        return count.GetTextInfo().hText ? count.GetTextInfo().hText.Text() : "";
    }

    CCountdownOwner* m_pOwner = nullptr;
    bool m_bStarted = false;
};

TEST_F(CountdownTest, ReadsItsBlock)
{
    CUIC_ControlTiempo* pCount = MakeCountdown(".CONTROL [ .TEXT \"x\" ]");
    EXPECT_TRUE(m_bStarted);
    // Without .TIEMPO the duration is 60 seconds.
    EXPECT_EQ(pCount->m_uTiempo, 60u);
    MakeCountdown(".TIEMPO 10");
    EXPECT_FALSE(m_bStarted) << "without the text's block";
}

TEST_F(CountdownTest, CountsWholeSecondsAndEndsPastTheDuration)
{
    CUIC_ControlTiempo* pCount = MakeCountdown(".TIEMPO 10 .CONTROL [ .TEXT \"\" .X 5 ]");
    ASSERT_TRUE(m_bStarted);
    const bool bActive = pCount->IsActive();
    pCount->SetActive(true);
    EXPECT_EQ(pCount->IsActive(), bActive) << "activation only restarts the count";
    Step(); // 0.1 s
    EXPECT_EQ(Shown(*pCount), "10");
    Step(9); // 1.0 s
    EXPECT_EQ(Shown(*pCount), "09");
    EXPECT_EQ(pCount->m_uRestante, 9u);
    Step(99); // 10.9 s
    // 109 steps make 10 whole seconds: nothing is left, but the end needs more than 10.
    EXPECT_EQ(pCount->m_uRestante, 0u);
    EXPECT_TRUE(m_pOwner->m_Msgs.empty());
    Step(); // 11.0 s: more than 10 whole seconds
    EXPECT_EQ(m_pOwner->m_Msgs, std::vector<uint32_t>{MSG_GAME_FIN_DESPLIEGUE_INICIAL_TROPAS});
    // The pointer serves only as a search key here, as the control may already be freed.
    EXPECT_EQ(m_pTree->FindNode(pCount), nullptr) << "it has ended";
}

TEST_F(CountdownTest, ActivatingAgainRestartsFromTheFullDuration)
{
    CUIC_ControlTiempo* pCount = MakeCountdown(".TIEMPO 90 .CONTROL [ .TEXT \"\" ]");
    pCount->SetActive(true);
    Step(305);
    // 305 steps are 30 whole seconds, and 90 - 30 = 60.
    EXPECT_EQ(Shown(*pCount), "01:00");
    pCount->SetActive(false);
    Step(10);
    // 31.5 s have passed, so 90 - 31 = 59.
    EXPECT_EQ(Shown(*pCount), "59") << "deactivating does not stop the count";
    pCount->SetActive(true);
    Step();
    EXPECT_EQ(Shown(*pCount), "01:30");
}

TEST_F(CountdownTest, AClockBeforeTheStartCountsNothing)
{
    CUIC_ControlTiempo* pCount = MakeCountdown(".TIEMPO 30 .CONTROL [ .TEXT \"\" ]");
    pCount->SetActive(true);
    // The clock is set and the tree updated by hand, because Step() would move time forward. A
    // negative time taken as unsigned would be huge and end the count at once.
    m_Clock.Set(m_Clock.NowMs() - 5000);
    m_pTree->UpdateAll();
    EXPECT_NE(m_pTree->FindNode(pCount), nullptr);
    EXPECT_EQ(Shown(*pCount), "30");
    EXPECT_TRUE(m_pOwner->m_Msgs.empty());
}

TEST_F(CountdownTest, NoDurationEndsWithoutAMessage)
{
    CUIC_ControlTiempo* pCount = MakeCountdown(".TIEMPO 0 .CONTROL [ .TEXT \"\" ]");
    pCount->SetActive(true);
    // The end needs more than 0 whole seconds, so 0.9 s is too early and 1.0 s ends it.
    Step(9);
    EXPECT_NE(m_pTree->FindNode(pCount), nullptr);
    Step();
    EXPECT_EQ(m_pTree->FindNode(pCount), nullptr) << "it has ended";
    EXPECT_TRUE(m_pOwner->m_Msgs.empty());
}
} // namespace
