// Animation controllers on elapsed-time updates: frame rate and speed, loops, once-only ends, fades into a
// queued request, replacement, listener messages and refused requests.
#include "render/scene/AnimController.h"

#include "core/messaging/ReceptorMsg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// An animation with only a name and a frame count, enough for a controller that does timing alone.
// Its fixed 30 frames a second make 100 ms equal to 3 frames, the conversion behind the numbers in
// these tests.
class CCountedFrames final : public IGrxAnimation
{
public:
    // The name is turned into a string handle here, so the string table must be running before one
    // is built.
    CCountedFrames(uint32_t frames, const char* name) : m_uFrames(frames) { SetNameWord(StrHandle(name)); }
    uint32_t GetFrameCount() const override { return m_uFrames; }
    uint32_t GetListCount() const override { return 1; }
    float GetFps() const override { return 30.0f; }
    void SetFps(float) override {}

private:
    uint32_t m_uFrames;
};

// A message as the tests compare it: its number and its two name operands as text. The second name
// is filled for a replacement and empty for a start, loop or end.
struct SAnimMessageSeen
{
    uint32_t uMsg;
    std::string first;
    std::string second;

    // Lets whole vectors of messages be compared, so a test checks order and count in one
    // expectation.
    bool operator==(const SAnimMessageSeen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failed comparison prints raw bytes.
void PrintTo(const SAnimMessageSeen& seen, std::ostream* os)
{
    *os << seen.uMsg << "(" << seen.first << "," << seen.second << ")";
}

// Stands at the receiving end and keeps every message in order of arrival, until TakeMessages
// empties the list.
class CAnimListener final : public CReceptorMsg
{
public:
    void OnMessage(const sMsg* pMsg) override
    {
        // A word of 0 means no name and becomes an empty string without a look-up in the string
        // table.
        const auto text = [](MsgParam word)
        { return word != 0 ? std::string(StrHandleGetText(static_cast<StrHandleId>(word))) : std::string(); };
        seen.push_back({pMsg->m_uMsg, text(pMsg->m_P1), text(pMsg->m_P2)});
    }
    std::vector<SAnimMessageSeen> seen;
};

class AnimControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table comes first because the listener's and the animations' names are handles into
        // it. The registry must exist before the listener can register.
        StrHandleTableInit();
        ASSERT_TRUE(CreateMsgRegistry());
        m_pListener = new CAnimListener;
        ASSERT_TRUE(m_pListener->Register(StrHandle("animation listener")));
        m_pWalk = new CCountedFrames(21, "walk");
        m_pRun = new CCountedFrames(10, "run");
        m_pController = CAnimController::Create();
        // The controller knows its listener by name handle only, so messages reach it through the
        // registry and not through a pointer.
        m_pController->SetListener(StrHandle("animation listener"));
    }

    // Undoes SetUp from the users down: the controller before the animations it plays, the
    // listener while its registry still exists, and the string table last.
    void TearDown() override
    {
        m_pController->Release();
        m_pWalk->Release();
        m_pRun->Release();
        delete m_pListener;
        DestroyMsgRegistry();
        StrHandleTableShutdown();
    }

    // Returns the messages and leaves the list empty, so each call sees only what arrived since
    // the one before.
    std::vector<SAnimMessageSeen> TakeMessages() { return std::exchange(m_pListener->seen, {}); }

    CAnimListener* m_pListener = nullptr;
    IGrxAnimation* m_pWalk = nullptr; // frames 0..20
    IGrxAnimation* m_pRun = nullptr;  // frames 0..9
    CAnimController* m_pController = nullptr;
};

TEST_F(AnimControllerTest, FramesAdvanceWithRateSpeedAndElapsedTime)
{
    ASSERT_TRUE(m_pController->Play(m_pWalk, 0, kAnimLastFrame, 0, 1));
    // kAnimLastFrame stands for the animation's own last index: 21 frames end at 20.
    EXPECT_EQ(m_pController->GetEndFrame(), 20u);
    m_pController->SetRateAndSpeed(30.0f, 0.5f);
    // 30 frames a second at half speed is 15, so 1000 ms moves 15 frames.
    m_pController->Update(1000);
    EXPECT_NEAR(m_pController->GetFrame(), 15.0f, 1e-3f);
    m_pController->SetPaused(true);
    m_pController->Update(1000);
    EXPECT_NEAR(m_pController->GetFrame(), 15.0f, 1e-3f);
    m_pController->SetPaused(false);
    // Changes the speed and keeps the rate of 30. The next 100 ms add 3 frames, from 15 to 18,
    // which also shows that the paused second was not made up later.
    m_pController->SetSpeed(1.0f);
    m_pController->Update(100);
    const SAnimFramePair pair = m_pController->GetFramePair();
    EXPECT_EQ(pair.pFrom, m_pWalk);
    EXPECT_EQ(pair.uFromFrame, 18u);
    EXPECT_EQ(pair.pTo, m_pWalk);
    EXPECT_EQ(pair.uToFrame, 19u);
    EXPECT_NEAR(pair.fBlend, 0.0f, 1e-3f);
}

TEST_F(AnimControllerTest, ALoopStartedMidwayWrapsToFrameZero)
{
    // Starting at 10 applies to the first pass only. From the first wrap on, the loop covers 0 to
    // 20: 22 becomes 2, and the start frame reads 0.
    ASSERT_TRUE(m_pController->Play(m_pWalk, 10, 20, 0, kAnimLoopForever));
    m_pController->Update(400); // 10 + 12 = 22: two past the end
    EXPECT_NEAR(m_pController->GetFrame(), 2.0f, 1e-3f);
    EXPECT_EQ(m_pController->GetStartFrame(), 0u);
    m_pController->Update(700); // 2 + 21 = 23
    EXPECT_NEAR(m_pController->GetFrame(), 3.0f, 1e-3f);
    // 600 frames are 30 passes of 20, so taking off a single length would leave the frame far
    // outside.
    m_pController->Update(20000); // many passes at once still land inside the segment
    EXPECT_GE(m_pController->GetFrame(), 0.0f);
    EXPECT_LT(m_pController->GetFrame(), 20.0f);
    const std::vector<SAnimMessageSeen> seen = TakeMessages();
    // A minimum only, as the number of loop messages sent by the long update is left open.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], (SAnimMessageSeen{kAnimStarted, "walk", ""}));
    EXPECT_EQ(seen[1], (SAnimMessageSeen{kAnimLooped, "walk", ""}));
    EXPECT_EQ(seen[2], (SAnimMessageSeen{kAnimLooped, "walk", ""}));
    EXPECT_FALSE(m_pController->IsFinished());
}

TEST_F(AnimControllerTest, AOnceOnlyAnimationEndsOnItsLastFrameAndThenStops)
{
    ASSERT_TRUE(m_pController->PlayWhole(m_pRun));
    // 30 frames are asked of an animation that ends at 9. It is held at 8.99, so the pair is still
    // 8 and 9 and frame 9 shows almost fully.
    m_pController->Update(1000);
    EXPECT_TRUE(m_pController->IsFinished());
    EXPECT_NEAR(m_pController->GetFrame(), 9.0f - 0.01f, 1e-4f);
    const SAnimFramePair pair = m_pController->GetFramePair();
    EXPECT_EQ(pair.uFromFrame, 8u);
    EXPECT_EQ(pair.uToFrame, 9u);
    EXPECT_EQ(TakeMessages(),
              (std::vector<SAnimMessageSeen>{{kAnimStarted, "run", ""}, {kAnimEnded, "run", ""}}));
    // Once finished, neither the frame nor the messages change: the end is reported a single time.
    m_pController->Update(1000);
    EXPECT_NEAR(m_pController->GetFrame(), 9.0f - 0.01f, 1e-4f);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(AnimControllerTest, AnImmediateSwitchReportsTheReplacement)
{
    ASSERT_TRUE(m_pController->Play(m_pWalk, 0, 20, 0, kAnimLoopForever));
    // With a transition of 0 ms the switch happens inside Play, so the new start frame 2 is
    // visible before any update.
    ASSERT_TRUE(m_pController->Play(m_pRun, 2, 5, 0, 1));
    EXPECT_EQ(m_pController->GetAnimation(), m_pRun);
    EXPECT_EQ(m_pController->GetFrame(), 2.0f);
    // The replacement names old and new and comes before the start of the new animation.
    EXPECT_EQ(TakeMessages(),
              (std::vector<SAnimMessageSeen>{
                  {kAnimStarted, "walk", ""}, {kAnimReplaced, "walk", "run"}, {kAnimStarted, "run", ""}}));
}

TEST_F(AnimControllerTest, ATransitionFinishesTheFrameThenBlendsIntoTheNewStartOverItsTime)
{
    ASSERT_TRUE(m_pController->Play(m_pWalk, 0, 20, 0, kAnimLoopForever));
    m_pController->Update(110); // 3.3
    // A transition time only queues the request. The fade waits until the walk, now at 3.3,
    // reaches frame 4.
    ASSERT_TRUE(m_pController->Play(m_pRun, 5, 9, 200, 1));
    EXPECT_EQ(m_pController->GetAnimation(), m_pWalk) << "the old animation finishes its frame";
    m_pController->Update(20); // 3.9: still walking
    EXPECT_EQ(m_pController->GetFramePair().pTo, m_pWalk);
    m_pController->Update(10); // 4.2 -> fade: 4 + 0.1 frames / 0.03 per ms / 200 ms
    SAnimFramePair pair = m_pController->GetFramePair();
    EXPECT_EQ(pair.pFrom, m_pWalk);
    EXPECT_EQ(pair.uFromFrame, 4u);
    EXPECT_EQ(pair.pTo, m_pRun);
    EXPECT_EQ(pair.uToFrame, 5u);
    const float start = pair.fBlend;
    // The walk gets to 4.2, which is 0.2 frames past the whole frame. At 0.03 frames per
    // millisecond that is 6.7 ms already spent, so the blend begins at about 0.033 of the 200 ms.
    EXPECT_NEAR(start, (0.2f / 0.03f) / 200.0f, 1e-3f);
    m_pController->Update(100);
    pair = m_pController->GetFramePair();
    EXPECT_NEAR(pair.fBlend, start + 0.5f, 1e-3f);
    // The fade ends after 200 ms in all; the time left over plays the new animation from its start.
    const auto remaining = static_cast<uint32_t>((1.0f - pair.fBlend) * 200.0f + 0.5f);
    // About 93 ms of the fade remain. The extra 10 ms go to the new animation, 0.3 frames on from
    // its start at 5, and the tolerance covers the rounding to whole milliseconds.
    m_pController->Update(remaining + 10);
    EXPECT_EQ(m_pController->GetAnimation(), m_pRun);
    EXPECT_NEAR(m_pController->GetFrame(), 5.0f + 0.3f, 0.05f);
    EXPECT_EQ(m_pController->GetFramePair().pTo, m_pRun);
}

TEST_F(AnimControllerTest, ANewRequestDuringAFadeRestartsItOrQueuesBehindIt)
{
    IGrxAnimation* idle = new CCountedFrames(4, "idle");
    // Both passes use the same controller. The immediate walk request at the top replaces idle,
    // which the first pass left playing.
    for (const bool bLate : {false, true})
    {
        ASSERT_TRUE(m_pController->Play(m_pWalk, 0, 20, 0, kAnimLoopForever));
        ASSERT_TRUE(m_pController->Play(m_pRun, 5, 9, 100, 1));
        m_pController->Update(34); // walk reaches frame 1: the fade into run begins
        // The fade began with about 0.7 ms spent, so it now stands near 0.31 or 0.71 of its 100
        // ms, on either side of half-way.
        m_pController->Update(bLate ? 70 : 30);
        ASSERT_EQ(m_pController->GetFramePair().pTo, m_pRun);
        ASSERT_TRUE(m_pController->Play(idle, 1, 3, 100, 1));
        const SAnimFramePair pair = m_pController->GetFramePair();
        if (bLate)
        {
            // Past half-way: run jumps to its start and idle fades in from there.
            EXPECT_EQ(pair.pFrom, m_pRun);
            EXPECT_EQ(pair.uFromFrame, 5u);
        }
        else
        {
            // Before half-way the walk stays the source, run is dropped, and the fade starts again
            // from 0 towards idle.
            EXPECT_EQ(pair.pFrom, m_pWalk);
            EXPECT_EQ(pair.fBlend, 0.0f);
        }
        EXPECT_EQ(pair.pTo, idle);
        EXPECT_EQ(pair.uToFrame, 1u);
        // 150 ms outlasts the 100 ms fade in both cases, so idle has become the current animation.
        m_pController->Update(150);
        EXPECT_EQ(m_pController->GetAnimation(), idle);
    }
    idle->Release();
}

// A request the controller must turn down. bEmpty chooses an animation without frames, where no
// start or end can be valid; the other cases use run, whose frames are 0 to 9.
struct SRefusedPlay
{
    const char* name;
    bool bEmpty;
    uint32_t start;
    uint32_t end;
};

class AnimControllerRefusalTest : public AnimControllerTest,
                                  public ::testing::WithParamInterface<SRefusedPlay>
{
};

TEST_P(AnimControllerRefusalTest, RequestsOutsideTheFramesChangeNothing)
{
    ASSERT_TRUE(m_pController->Play(m_pRun, 0, 9, 0, kAnimLoopForever));
    m_pController->Update(100);
    // Drops the message from the valid start, so the empty check at the end concerns the refused
    // requests alone.
    TakeMessages();
    IGrxAnimation* empty = new CCountedFrames(0, "empty");
    // An end of 10 is one past the last index, and 6 to 5 runs backwards. For a start of 12 the
    // end resolves to 9, so the start is again behind it.
    EXPECT_FALSE(
        m_pController->Play(GetParam().bEmpty ? empty : m_pRun, GetParam().start, GetParam().end, 0, 1));
    EXPECT_FALSE(m_pController->Play(nullptr, 0, 0, 0, 1));
    EXPECT_EQ(m_pController->GetAnimation(), m_pRun);
    // Still the 3 frames of the first 100 ms: a refusal neither restarts nor moves what is
    // playing.
    EXPECT_NEAR(m_pController->GetFrame(), 3.0f, 1e-3f);
    EXPECT_TRUE(TakeMessages().empty());
    empty->Release();
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimControllerRefusalTest,
                         ::testing::Values(SRefusedPlay{"EmptyAnimation", true, 0, kAnimLastFrame},
                                           SRefusedPlay{"EndPastTheLastFrame", false, 0, 10},
                                           SRefusedPlay{"StartAfterEnd", false, 6, 5},
                                           SRefusedPlay{"StartPastTheLastFrame", false, 12, kAnimLastFrame}),
                         [](const ::testing::TestParamInfo<SRefusedPlay>& refused)
                         { return std::string(refused.param.name); });

TEST_F(AnimControllerTest, AOneFrameLoopHoldsItsFrame)
{
    // A zero-length segment cannot wrap by its length; the update must still return.
    ASSERT_TRUE(m_pController->Play(m_pRun, 0, 0, 0, kAnimLoopForever));
    m_pController->Update(1000);
    const SAnimFramePair pair = m_pController->GetFramePair();
    EXPECT_EQ(pair.uFromFrame, 0u);
    // 30 frames' worth of time has passed, yet the second frame of the pair must still lie within
    // the animation.
    EXPECT_LE(pair.uToFrame, 9u);
    EXPECT_FALSE(m_pController->IsFinished());
}
} // namespace
