// The shell's audio service: the device it opens, the lines it logs, the sound manager it starts and stops.
#include "audio/AudioService.h"
#include "audio/AudioSystem.h"
#include "audio/SoundManager.h"

#include "platform/system/Headless.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Drives the audio service and checks it through the lines it logs and through the global audio
// system and sound manager it controls. SetUp switches headless mode on and resets the device list
// before each test, so a device can open without sound hardware. TearDown closes the device first
// and only then gives up the headless setting it was opened under. The log capture lives as long
// as the fixture, so a test that opens several devices in turn finds the lines of every opening in
// it.
class AudioServiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        platform::SetHeadless(true);
        ResetAudioDeviceList();
    }
    void TearDown() override
    {
        m_service.CloseDevice();
        platform::ResetHeadless();
    }

    CAudioService m_service;
    LogCapture m_log;
};

TEST_F(AudioServiceTest, EnumeratesThePrimaryDriverAndTheHeadlessOutput)
{
    m_service.EnumerateDevices();
    ASSERT_EQ(AudioDeviceCount(), 2u);
    EXPECT_EQ(GetAudioDeviceInfo(0)->sDescription, "Primary Sound Driver");
    EXPECT_EQ(GetAudioDeviceInfo(0)->guid, platform::GUID{});
    EXPECT_EQ(GetAudioDeviceInfo(1)->sModule, "headless");
    // Two devices are listed, so index 2 is the first one past the end and gives null.
    EXPECT_EQ(GetAudioDeviceInfo(2), nullptr);
}

TEST_F(AudioServiceTest, OpensTheDeviceTheRequestNamesAndSaysWhich)
{
    SSoundDeviceRequest request;
    ASSERT_TRUE(m_service.OpenDevice(request));
    EXPECT_TRUE(m_log.Contains("sound device: DirectSound, default output"));
    EXPECT_NE(GetAudioSystem().CreateSound(SSoundDesc{"a.wav", false}), nullptr);

    // The second open comes without a CloseDevice in between. The same sound description that gave
    // a sound above gives null once the silent device is in place.
    request.uKind = kSoundDeviceNull;
    ASSERT_TRUE(m_service.OpenDevice(request));
    EXPECT_TRUE(m_log.Contains("sound device: silent, as AUDIO/ENABLED asks"));
    EXPECT_EQ(GetAudioSystem().CreateSound(SSoundDesc{"a.wav", false}), nullptr);
}

TEST_F(AudioServiceTest, AnOutputSdlCannotOpenSaysWhyAndTheSilentDeviceTakesOver)
{
    // An audio driver SDL does not have fails the same way on every machine.
    platform::SetHeadless(false);
    setenv("SDL_AUDIODRIVER", "corvessa-no-such-driver", 1);
    SSoundDeviceRequest request;
    // This is a non-fatal check: an early return here would leave the environment variable set for
    // later tests in the process.
    EXPECT_FALSE(m_service.OpenDevice(request));
    // The service does not fall back by itself; the caller asks again with the silent kind. The
    // logged reason then differs from the AUDIO/ENABLED line, because an open has failed before.
    request.uKind = kSoundDeviceNull;
    EXPECT_TRUE(m_service.OpenDevice(request));
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(m_log.Contains("sound output: SDL audio cannot start: "));
    EXPECT_TRUE(m_log.Contains("corvessa-no-such-driver"));
    EXPECT_TRUE(m_log.Contains("sound device: DirectSound did not open"));
    EXPECT_TRUE(m_log.Contains("sound device: silent, because the output did not open"));
}

TEST_F(AudioServiceTest, StartsTheSoundManagerOnTheOpenDeviceAndStopsIt)
{
    // The handle table is set up before the manager starts and is taken down only after it has
    // stopped.
    StrHandleTableInit();
    SSoundDeviceRequest request;
    request.uKind = kSoundDeviceNull;
    ASSERT_TRUE(m_service.OpenDevice(request));
    // The run's one sound manager keeps group volumes between starts; earlier tests may have changed it.
    GetSoundManager().SetGroupVolume(SOUND_GROUP_EFFECT, 100);
    // The 2 comes back as the language of the banks, and 0.5 as a master volume of 50 out of 100.
    EXPECT_TRUE(m_service.StartSoundManager(2, false, true, 0.5f, false));
    EXPECT_TRUE(m_log.Contains("sound manager: started"));
    EXPECT_TRUE(GetSoundManager().IsInitialised());
    EXPECT_EQ(GetSoundManager().GetBanks()->GetLanguage(), 2);
    EXPECT_FALSE(GetSoundManager().IsGroupEnabled(SOUND_GROUP_MUSIC));
    EXPECT_EQ(GetSoundManager().GetGroupVolume(SOUND_GROUP_MASTER), 50u);
    EXPECT_EQ(GetVideoSoundVolume(), 50);
    m_service.TickSoundManager();
    m_service.ShutdownSoundManager();
    EXPECT_FALSE(GetSoundManager().IsInitialised());
    StrHandleTableShutdown();
}

} // namespace
