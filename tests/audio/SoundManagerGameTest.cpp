// The sound manager inside a headless game run: started with the game, advanced once per logic step.
#include "app/FrameLoop.h"
#include "app/GameMain.h"
#include "app/SoundHooks.h"
#include "app/SubsystemServices.h"
#include "app/input/DeviceLinks.h"
#include "app/plugins/Plugins.h"
#include "audio/AudioService.h"
#include "audio/AudioSystem.h"
#include "audio/MusicChannel.h"
#include "audio/SoundManager.h"
#include "core/procs/LogicStepCounter.h"
#include "core/procs/ObjectFactory.h"
#include "platform/Clock.h"
#include "platform/registry/Registry.h"
#include "platform/system/Headless.h"
#include "platform/threads/Threads.h"
#include "support/LogCapture.h"
#include "support/RecordingProc.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
// Runs a whole game without a window, from a temporary data folder and on a clock the test moves
// by hand, to check how the sound manager is tied to it. SetUp writes the configuration, texts and
// banks and registers the audio services before a run starts, and TearDown undoes the global
// state. The test sets a group volume through the options link, starts a cross-fade and uses the
// fade's position to count the manager's ticks, then ends the run and expects the manager to have
// stopped.
class SoundManagerGameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        platform::SetHeadless(true);
        ResetAudioDeviceList();
        // Points the registry at the temporary folder, so that the run neither depends on the
        // machine's own settings nor changes them.
        platform::RegistrySetHiveFolders((m_dir.Path() / "registry").string(), "");
        // Game.sb names this process to start, so its creator must be registered before the run
        // begins. A recording process takes its place.
        CObjectFactory::RegisterCreator("NAVAL_MODEL_LOGIC_BASE_PROC",
                                        [](CProc* pParent) -> CProc*
                                        { return new CRecordingProc(pParent, "A"); });
        m_dir.Write("game/config.sb", R"(.GAME [ .LANGUAGE 1 .LOGIC_FPS 10 .START_FILE "Game.sb" ]
                                        .AUDIO [ .ENABLED TRUE .VOLUME 100 ])");
        m_dir.Write("game/Game.sb",
                    R"(.GAME_APP [ .START_PROCS [ [ .NAME "NAVAL_MODEL_LOGIC_BASE_PROC" ] ] ])");
        m_dir.Write("game/texto/DefText.sb", "[ .FILE \"Common.sb\" ]");
        m_dir.Write("game/texto/English/Common.sb", ".ENTRADAS [ [ .LTEXT_OK \"OK\" ] ]");
        m_dir.Write("game/sonido/bancos.sb", R"(.FILES [ [ .PATH "sonido/musica.sb" ] ])");
        m_dir.Write("game/sonido/musica.sb", R"(.AUDIO [
            [ .IDNAME "MENU" .PATH "sonido/menu.wav" .TYPE "MUSIC" .LOOP TRUE ]
            [ .IDNAME "MAPA" .PATH "sonido/mapa.wav" .TYPE "MUSIC" .LOOP TRUE ] ])");
        RegisterAudioServices(Plugins());
    }

    void TearDown() override
    {
        ResetPlugins();
        CObjectFactory::ClearCreators();
        platform::RegistryReset();
        platform::ResetHeadless();
    }

    TempDir m_dir;
    // The clock is a member so that it outlives the run, which keeps a pointer to it through the
    // options.
    platform::FakeClock m_clock{50000};
    LogCapture m_log;
};

TEST_F(SoundManagerGameTest, EveryLogicStepTicksTheSoundManagerOnce)
{
    SGameRunOptions options;
    options.sDataFolder = (m_dir.Path() / "game").string();
    options.pClock = &m_clock;
    CGameRun run(options);
    ASSERT_TRUE(run.Start(0, nullptr));
    EXPECT_TRUE(m_log.Contains("sound manager: started"));
    ISoundManagerHooks* pHooks = GetSoundManagerHooks();
    ASSERT_NE(pHooks, nullptr);
    // The audio options reach the manager's groups through their link.
    ASSERT_EQ(GetInputOptionsLinks().pSoundGroups, pHooks);
    GetInputOptionsLinks().pSoundGroups->SetGroupVolume(SOUND_GROUP_EFFECT, 30);
    EXPECT_EQ(pHooks->GetGroupVolume(SOUND_GROUP_EFFECT), 30u);
    // The master volume is 100 in the configuration, so an effect volume of 30 reaches the video
    // unchanged.
    EXPECT_EQ(GetVideoSoundVolume(), 30);
    pHooks->LoadBankList(StrHandle("sonido/bancos.sb"));
    ASSERT_NE(pHooks->PlayMusic(StrHandle("MENU"), false), 0u);
    // The second piece is started with true, which begins the cross-fade measured below.
    ASSERT_NE(pHooks->PlayMusic(StrHandle("MAPA"), true), 0u);

    // A cross-fade moves one step per logic step, so its position counts the ticks.
    const uint32_t uFirstStep = GetLogicStepCounter();
    // The frames differ in length on purpose: some cover several logic steps of 100 ms and one
    // covers less than a single step, so a tick per frame would not match the count.
    for (const uint32_t uMs : {100u, 250u, 30u, 420u})
    {
        // The device's command thread reads the clock too (the sample cache's ages); the fake clock is a
        // plain number, so it moves only while that thread waits.
        ASSERT_TRUE(platform::WaitForWorkersIdle(10000));
        m_clock.Advance(uMs);
        RunFrame();
    }
    const uint32_t uSteps = GetLogicStepCounter() - uFirstStep;
    EXPECT_GT(uSteps, 1u);
    // Each step moves the fade by 0.01. After 8 steps it stands at 0.08, and two ticks per step
    // would have brought it to 0.16.
    EXPECT_NEAR(GetSoundManager().GetMusic()->GetFade(), static_cast<float>(uSteps) / 100.0f, 1e-6f);
    EXPECT_EQ(run.End(), 0);
    EXPECT_FALSE(GetSoundManager().IsInitialised()) << "shutdown stops the sound manager";
}
} // namespace
