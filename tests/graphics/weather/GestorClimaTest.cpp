// The weather cycle: the draw of the next entry, the half-second ticks and the hold, rain after rain, the end
// of a rain, sand, the video switch, drawing, and the rain sound's three states.
#include "GestorClimaFixture.h"
#include "render/scene/GrxCamera.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
using GestorClimaTest = ClimaTest;

struct SPickCase
{
    const char* pszName;
    float r;
    int32_t iEntry;
};

void PrintTo(const SPickCase& c, std::ostream* os)
{
    *os << c.pszName;
}

class WeatherPickTest : public ClimaTest, public ::testing::WithParamInterface<SPickCase>
{
};

TEST_P(WeatherPickTest, TheRunningSumOfProbabilitiesPicksTheNextEntry)
{
    ASSERT_TRUE(Load(".VERSION 2 .CLIMA [ [ .TYPE \"RAIN\" .PROB 0.3 ] [ .TYPE \"SAND\" .PROB 0.2 ] ]"));
    EXPECT_EQ(m_gestor.PickEntry(GetParam().r), GetParam().iEntry);
}

// Entry 1 owns the draws below 0.3 and entry 2 those from 0.3 up to 0.3 + 0.2 = 0.5. The upper
// edge belongs to the next entry, so 0.3 picks 2, and from 0.5 on no entry is reached and clear
// weather, index 0, remains.
INSTANTIATE_TEST_SUITE_P(Draws, WeatherPickTest,
                         ::testing::Values(SPickCase{"Zero", 0.0f, 1}, SPickCase{"BelowRain", 0.2999f, 1},
                                           SPickCase{"RainEdge", 0.3f, 2}, SPickCase{"BelowSand", 0.4999f, 2},
                                           SPickCase{"SandEdge", 0.5f, 0}, SPickCase{"One", 1.0f, 0}),
                         SCaseNameFromPrint());

TEST_F(GestorClimaTest, AFileMayHoldAnyNumberOfEntries)
{
    std::string text = ".VERSION 2 .INICIAL 100 .CLIMA [";
    for (int i = 0; i < 100; ++i)
        text += i % 2 == 0 ? " [ .TYPE \"RAIN\" .PROB 0.005 ]" : " [ .TYPE \"SAND\" .PROB 0.005 ]";
    ASSERT_TRUE(Load(text + " ]"));
    ASSERT_EQ(m_gestor.GetEntryCount(), 101u);
    EXPECT_EQ(m_gestor.PickEntry(0.0001f), 1);
    // After 99 entries the sum is 0.495 and after 100 it is 0.5. The draw sits midway in the last
    // share, where small rounding in the long sum can't move it to a neighbour.
    EXPECT_EQ(m_gestor.PickEntry(0.4975f), 100);
    EXPECT_EQ(m_gestor.PickEntry(0.6f), 0) << "half the draw is left to clear weather";
    Ticks(1);
    EXPECT_EQ(m_gestor.GetCurrent(), 100);
    EXPECT_EQ(Calls().front(), "sand params 1");
}

TEST_F(GestorClimaTest, AHoldOfOnePointTwoSecondsEndsAtTheFourthHoldingTick)
{
    ASSERT_TRUE(Load(".VERSION 2 .CLIMA [ [ .TYPE \"DESPEJADO\" .DURAC 1.2 ] ]"));
    // The hold is set to 1200 on tick 3 and loses 500 a tick. The phase still reads hold at -300
    // on tick 6 and changes on tick 7 at -800, so the hold lasts four ticks, 2 seconds, for the
    // 1.2 asked.
    const int32_t aPhases[] = {kFaseAppear, kFaseEnterHold, kFaseHold,      kFaseHold,  kFaseHold,
                               kFaseHold,   kFaseLeave,     kFaseDisappear, kFaseSwitch};
    const float aRemaining[] = {0.0f, 0.0f, 1200.0f, 700.0f, 200.0f, -300.0f, -800.0f};
    for (size_t i = 0; i < std::size(aPhases); ++i)
    {
        Ticks(1);
        EXPECT_EQ(m_gestor.GetPhase(), aPhases[i]) << "after tick " << i + 1;
        // A zero in the table marks a tick whose remaining time isn't checked; ticks 8 and 9 have
        // no value at all.
        if (i < std::size(aRemaining) && aRemaining[i] != 0.0f)
        {
            EXPECT_FLOAT_EQ(m_gestor.GetRemaining(), aRemaining[i]) << "after tick " << i + 1;
        }
    }
}

TEST_F(GestorClimaTest, TheCycleStepsOncePerHalfSecondAndAtMostOncePerFrame)
{
    ASSERT_TRUE(Load(".VERSION 2 .CLIMA [ [ .TYPE \"DESPEJADO\" .DURAC 10.0 ] ]"));
    m_gestor.Update(499.0f);
    EXPECT_EQ(m_gestor.GetPhase(), kFaseSwitch);
    m_gestor.Update(1.0f);
    EXPECT_EQ(m_gestor.GetPhase(), kFaseAppear);
    // 1700 covers three ticks but makes one step, and 1700 mod 500 = 200 is carried over. With the
    // 299 below that comes to 499, still short, and the last 1 ms completes the tick.
    m_gestor.Update(1700.0f);
    EXPECT_EQ(m_gestor.GetPhase(), kFaseEnterHold) << "a long frame makes one step";
    m_gestor.Update(299.0f);
    EXPECT_EQ(m_gestor.GetPhase(), kFaseEnterHold) << "the remainder of 200 ms was kept";
    m_gestor.Update(1.0f);
    EXPECT_EQ(m_gestor.GetPhase(), kFaseHold);
    // The registry drives it while it is loaded and enabled.
    GetUpdateRegistry()->Update(500.0f);
    EXPECT_FLOAT_EQ(m_gestor.GetRemaining(), 9500.0f);
}

TEST_F(GestorClimaTest, RainAfterRainKeepsTheRendererAndFadesStraightToTheNewDensity)
{
    ASSERT_TRUE(Load(".VERSION 2 .INICIAL 1 .CLIMA [ [ .TYPE \"RAIN\" .PROB 1.0 .DURAC 0.5 .DENS 0.6 ] ]"));
    // With a hold of 500 ms the ticks run appear, enter hold, hold, hold, leave, disappear,
    // switch, and the eighth is the appear of the second rain.
    Ticks(8);
    EXPECT_EQ(m_gestor.GetCurrent(), 1);
    EXPECT_EQ(m_gestor.GetPhase(), kFaseAppear);
    // No disable stands between the two rains: the renderer stays on, gets one fade 0 and then the
    // parameters again.
    const std::vector<std::string> expected = {"params 0.6", "enable", "fade 0", "params 0.6", "enable"};
    EXPECT_EQ(Calls(), expected);
}

TEST_F(GestorClimaTest, RainEndsAfterItsFadeAndItsLastVisibleDrop)
{
    ASSERT_TRUE(Load(".VERSION 2 .INICIAL 1 .CLIMA [ [ .TYPE \"RAIN\" .PROB 0.0 .DURAC 0.5 .DENS 0.6 ] ]"));
    Ticks(5);
    ASSERT_EQ(m_gestor.GetPhase(), kFaseLeave);
    // Set before tick 6, which sends the fade: FadeTo copies m_bFadesAtOnce into m_bFaded, so from
    // then on the recorder reports an unfinished fade.
    Rain()->m_bFadesAtOnce = false;
    Rain()->m_bDrops = true;
    Ticks(1);
    EXPECT_EQ(m_gestor.GetNext(), 0);
    EXPECT_EQ(Calls().back(), "fade 0");
    Ticks(3);
    EXPECT_EQ(m_gestor.GetPhase(), kFaseDisappear) << "waits for the fade";
    Rain()->m_bFaded = true;
    Ticks(3);
    EXPECT_EQ(m_gestor.GetPhase(), kFaseDisappear) << "waits for the last drop";
    EXPECT_TRUE(Rain()->IsEnabled());
    Rain()->m_bDrops = false;
    Ticks(1);
    EXPECT_EQ(m_gestor.GetPhase(), kFaseSwitch);
    EXPECT_FALSE(Rain()->IsEnabled());
    Ticks(1);
    EXPECT_EQ(m_gestor.GetCurrent(), 0) << "clear weather follows";
}

TEST_F(GestorClimaTest, SandFadesOutAndStaysEnabled)
{
    ASSERT_TRUE(Load(".VERSION 2 .INICIAL 1 .CLIMA [ [ .TYPE \"SAND\" .PROB 0.0 .DURAC 0.5 .DENS 0.4 ] ]"));
    // Seven ticks run from appear to switch: the sand's disappear phase lasts one tick and sends
    // no disable, unlike the rain's, which waits.
    Ticks(7);
    const std::vector<std::string> expected = {"sand params 0.4", "sand enable", "sand fade 0"};
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(m_gestor.GetPhase(), kFaseSwitch);
    EXPECT_TRUE(m_sound.m_calls.empty()) << "sand plays no sound";
}

TEST_F(GestorClimaTest, SwitchedOffTheCycleFreezesAndNothingIsDrawn)
{
    ASSERT_TRUE(Load(".VERSION 2 .INICIAL 1 .CLIMA [ [ .TYPE \"RAIN\" ] [ .TYPE \"SAND\" ] ]"));
    Ticks(2);
    m_gestor.Draw();
    EXPECT_EQ(Calls().back(), "draw sand");
    EXPECT_EQ(Calls()[Calls().size() - 2], "draw rain");
    const int32_t iPhase = m_gestor.GetPhase();

    m_gestor.SetEnabled(false);
    EXPECT_FALSE(m_gestor.IsRegistered());
    Calls().clear();
    // The manager has left the registry, but Ticks calls Update directly, so this also checks that
    // Update itself does nothing while switched off.
    Ticks(10);
    m_gestor.Draw();
    EXPECT_EQ(m_gestor.GetPhase(), iPhase);
    EXPECT_TRUE(Calls().empty());

    m_gestor.SetEnabled(true);
    EXPECT_TRUE(m_gestor.IsRegistered());
    GetUpdateRegistry()->Update(500.0f);
    EXPECT_EQ(m_gestor.GetPhase(), kFaseHold) << "the same phase went on";
}

TEST_F(GestorClimaTest, TheVideoSwitchReachesTheGameManager)
{
    RegisterSceneManager(Plugins());
    // This goes through the plug-in link to the game-wide manager from GetGestorClima, not to
    // m_gestor. The test ends with it switched on, so later tests find it enabled.
    Plugins().inputLinks.pVideoGraphics->SetWeatherEnabled(false);
    EXPECT_FALSE(GetGestorClima().IsEnabled());
    Plugins().inputLinks.pVideoGraphics->SetWeatherEnabled(true);
    EXPECT_TRUE(GetGestorClima().IsEnabled());
}

TEST_F(GestorClimaTest, TheNavalWindGoesToTheRain)
{
    // No tick is run: the rain renderer exists as soon as Init returns, and the full comparison
    // shows that Init itself sends it nothing.
    ASSERT_TRUE(Load(".VERSION 2 .CLIMA [ [ .TYPE \"RAIN\" ] ]"));
    m_gestor.SetRainWind(1.5f);
    m_gestor.SetRainWindSpeed(20.0f);
    const std::vector<std::string> expected = {"wind dir 1.5", "wind speed 20"};
    EXPECT_EQ(Calls(), expected);
}

TEST_F(GestorClimaTest, SoundOffKeepsTheRainSilent)
{
    ASSERT_TRUE(Load(".VERSION 2 .INICIAL 1 .CLIMA [ [ .TYPE \"RAIN\" .SOUND \"OFF\" .DENS 1.0 ] ]"));
    Ticks(1);
    Rain()->m_fRatio = 1.0f;
    Ticks(6);
    EXPECT_EQ(m_gestor.GetPhase(), kFaseHold);
    EXPECT_TRUE(m_sound.m_calls.empty());
}

// Each ratio is given to one StepSound call, in order. calls is the whole sound log afterwards and
// iState the last state, with 0 silent, 1 fading and 2 full.
struct SSoundCase
{
    const char* pszName;
    const char* pszSound;
    std::vector<float> ratios;
    std::vector<std::string> calls;
    int32_t iState;
};

void PrintTo(const SSoundCase& c, std::ostream* os)
{
    *os << c.pszName;
}

// The expected volume between the thresholds rises linearly from 0 at a ratio of 0.03 to 1 at
// 0.70, as 0.67 is the distance between them: 0.5 gives 0.47 / 0.67, about 0.7015. Num formats it
// as the recorder does, so both sides round alike.
std::string Fading(float ratio)
{
    return CRecordingSound::Num((ratio - 0.03f) / 0.67f);
}

class RainSoundTest : public ClimaTest, public ::testing::WithParamInterface<SSoundCase>
{
};

TEST_P(RainSoundTest, TheVolumeFollowsTheDensity)
{
    const SSoundCase& c = GetParam();
    ASSERT_TRUE(Load(std::string(".VERSION 2 .INICIAL 1 .CLIMA [ [ .TYPE \"RAIN\" .SOUND \"") + c.pszSound +
                     "\" ] ]"));
    // Brings the rain in. The recorder's ratio is still 0 here, so this tick logs no sound and the
    // calls come from the loop alone.
    Ticks(1);
    for (float ratio : c.ratios)
    {
        Rain()->m_fRatio = ratio;
        RainHandler()->StepSound();
    }
    EXPECT_EQ(m_sound.m_calls, c.calls);
    EXPECT_EQ(RainHandler()->GetSoundState(), c.iState);
}

// 0.03 itself is silent and 0.7 itself still fading; full needs more than that. In the full state
// no volume is sent again, so 0.9 then 0.75 logs one play. NADA gets voice 0, which leaves the
// state silent, so the next step tries to play it again.
INSTANTIATE_TEST_SUITE_P(
    States, RainSoundTest,
    ::testing::Values(
        SSoundCase{"SilentStaysAtTheThreshold", "S_LLUVIA", {0.0f, 0.03f}, {}, 0},
        SSoundCase{"SilentToFull", "S_LLUVIA", {0.71f}, {"play S_LLUVIA 1 -> 1"}, 2},
        SSoundCase{"SilentToFading", "S_LLUVIA", {0.5f}, {"play S_LLUVIA " + Fading(0.5f) + " -> 1"}, 1},
        SSoundCase{"FadingUpAndDownAndOut",
                   "S_LLUVIA",
                   {0.5f, 0.6f, 0.8f, 0.7f, 0.03f},
                   {"play S_LLUVIA " + Fading(0.5f) + " -> 1", "volume 1 " + Fading(0.6f), "volume 1 1",
                    "volume 1 " + Fading(0.7f), "stop 1"},
                   0},
        SSoundCase{"FullStaysFull", "S_LLUVIA", {0.9f, 0.75f}, {"play S_LLUVIA 1 -> 1"}, 2},
        SSoundCase{"FullToSilent", "S_LLUVIA", {0.9f, 0.01f}, {"play S_LLUVIA 1 -> 1", "stop 1"}, 0},
        SSoundCase{
            "UndefinedSoundRetries", "NADA", {0.9f, 0.9f}, {"play NADA 1 -> 0", "play NADA 1 -> 0"}, 0}),
    SCaseNameFromPrint());

TEST_F(GestorClimaTest, ShutdownStopsTheLoopingRainSound)
{
    ASSERT_TRUE(Load(".VERSION 2 .INICIAL 1 .CLIMA [ [ .TYPE \"RAIN\" ] ]"));
    Ticks(1);
    Rain()->m_fRatio = 1.0f;
    Ticks(1);
    ASSERT_EQ(RainHandler()->GetSoundState(), CEstadoLluvia::kSoundFull);
    m_gestor.Shutdown();
    EXPECT_EQ(m_sound.m_calls.back(), "stop 1");
}
/// The game's own renderers under the cycle, with a camera looking along +z.
class GestorClimaRenderersTest : public ClimaTest
{
protected:
    void SetUp() override
    {
        ClimaTest::SetUp();
        // Null factories select the game's renderers. This has to follow the base SetUp, which
        // installs the recorders, and come before Load, which creates the renderers.
        CGestorClima::SetRendererFactories(nullptr, nullptr);
        m_pCamera = new CGrxFreeCamera;
        m_pCamera->SetPosition({0.0f, 50.0f, 0.0f});
        m_pCamera->Apply();
        m_pCamera->Push();
    }
    void TearDown() override
    {
        // Shuts the manager down before the camera goes; the base TearDown repeats the call. The
        // stack is cleared before the test's own reference to the camera is released.
        m_gestor.Shutdown();
        ClearCameraStack();
        m_pCamera->Release();
        ClimaTest::TearDown();
    }

    /// Frames of 100 ms through the update registry, as the game runs them.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            GetUpdateRegistry()->Update(100.0f);
    }

    CGrxFreeCamera* m_pCamera = nullptr;
};

TEST_F(GestorClimaRenderersTest, RainFadesInWithItsSoundThenOutUntilTheLastDropIsGone)
{
    ASSERT_TRUE(
        Load(R"(.VERSION 2 .INICIAL 1 .CLIMA [ [ .TYPE "RAIN" .PROB 0.0 .DURAC 1.0 .INTERP 2.0 .DENS 1.0
        .UP 100.0 .DOWN 0.0 .NEAR 10.0 .FAR 200.0 .FALL [ .SPEED 400.0 ] .SIZE [ .WH [ 0.1 2.0 ] ] ] ])"));
    IRainRenderer* pRain = m_gestor.GetRainRenderer();
    ASSERT_NE(pRain, nullptr);
    Frames(5);
    EXPECT_TRUE(pRain->IsEnabled());
    EXPECT_EQ(m_gestor.GetPhase(), kFaseAppear) << "the density is still fading in";
    Frames(25);
    EXPECT_FLOAT_EQ(pRain->GetDensityRatio(), 1.0f);
    EXPECT_GE(m_gestor.GetPhase(), kFaseEnterHold);
    EXPECT_EQ(RainHandler()->GetSoundState(), CEstadoLluvia::kSoundFull);
    ASSERT_FALSE(m_sound.m_calls.empty());
    EXPECT_EQ(m_sound.m_calls.front().rfind("play S_LLUVIA", 0), 0u);

    // The hold ends, the density fades to nothing and the renderer goes once no drop is left to see.
    for (int i = 0; i < 200 && pRain->IsEnabled(); ++i)
    {
        // The loop runs at most 200 frames, 20 seconds, so a rain that doesn't end fails the check
        // below instead of hanging the test.
        Frames(1);
        ASSERT_TRUE(GetGrxDevice()->BeginScene());
        m_gestor.Draw();
        GetGrxDevice()->EndScene();
    }
    EXPECT_FALSE(pRain->IsEnabled());
    EXPECT_FLOAT_EQ(pRain->GetDensityRatio(), 0.0f);
    EXPECT_EQ(RainHandler()->GetSoundState(), CEstadoLluvia::kSoundSilent);
    EXPECT_EQ(m_sound.m_calls.back(), "stop 1");
}
} // namespace
} // namespace game
