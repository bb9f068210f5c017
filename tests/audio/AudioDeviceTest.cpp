// The audio device: commands run on its thread in posting order, samples are loaded once and shared.
#include "support/AudioDeviceFixture.h"

#include <set>

namespace
{
// Plays small generated wave files through the audio device and checks the mixed samples, the
// sound states and the cache figures. Calls on a sound are queued for the device's thread, so a
// test settles or steps the device before it reads a result. Stepping also appends the mixed
// frames to one growing buffer, with left and right interleaved. Sounds are handed back to the
// system that made them, while their samples may stay cached.
Bytes ConstantStereo(uint32_t frames, int16_t left, int16_t right)
{
    return SimpleWav16(Pcm16(frames, 2, [=](uint32_t, uint32_t c) { return c == 0 ? left : right; }), 2);
}

TEST_F(AudioDeviceTest, ASoundNeverStartedCountsAsPlaying)
{
    WriteSound("a.wav", ConstantStereo(100, 10, 10));
    ISound* pSound = Create("a.wav");
    ASSERT_NE(pSound, nullptr);
    Settle();
    // A sound that was only created reports itself as playing, and the statistics agree by
    // counting none as not playing.
    EXPECT_TRUE(pSound->IsPlaying());
    EXPECT_EQ(pSound->GetState(), SOUND_CREATED);
    EXPECT_EQ(Stats().uSounds, 1u);
    EXPECT_EQ(Stats().uSoundsNotPlaying, 0u);
    m_system.ReleaseSound(pSound);
}

TEST_F(AudioDeviceTest, AWholeSampleAtFullVolumePlaysBitExactAndEndsByItself)
{
    const Bytes pcm = IndexedStereoPcm(3000);
    WriteSound("a.wav", SimpleWav16(pcm, 2));
    ISound* pSound = Create("a.wav");
    pSound->Play(false, SOUND_START_BEGINNING);
    // The step runs 500 frames past the sample's 3000, so the silence after its end is checked as
    // well.
    Step(3500);
    const std::vector<int16_t>& mixed = Mixed();
    for (uint32_t f = 0; f < 3000; ++f)
        ASSERT_EQ(FrameIndexOf(mixed[2 * f], mixed[2 * f + 1]), f);
    for (uint32_t f = 3000; f < 3500; ++f)
        ASSERT_EQ(FrameIndexOf(mixed[2 * f], mixed[2 * f + 1]), 0u);
    EXPECT_FALSE(pSound->IsPlaying());
    EXPECT_EQ(pSound->GetState(), SOUND_STOPPED);
    m_system.ReleaseSound(pSound);
}

TEST_F(AudioDeviceTest, ReleaseRunsAfterEveryCommandPostedBeforeIt)
{
    WriteSound("a.wav", ConstantStereo(1000, 10, 10));
    ISound* pSound = Create("a.wav");
    pSound->Play(true, SOUND_START_BEGINNING);
    pSound->SetVolume(0.5f);
    // The release is queued behind the Play and the volume change, and the pointer must not be
    // used after this call.
    m_system.ReleaseSound(pSound);
    Settle();
    // The Play loaded the sample before the Release gave it back: cached, idle, and no sound left.
    const SAudioStats stats = Stats();
    EXPECT_EQ(stats.uSounds, 0u);
    // 1000 frames of two 16-bit channels take 1000 x 2 x 2 = 4000 bytes.
    EXPECT_EQ(stats.uSampleBytes, 4000u);
    EXPECT_EQ(stats.uSampleBytesInUse, 0u);
    Step(100);
    // The sound was looping, so silence here shows that the release really ended it.
    EXPECT_EQ(Mixed(), std::vector<int16_t>(200, 0));
}

TEST_F(AudioDeviceTest, AMissingFileFailsOnceAndIsNeverTriedAgain)
{
    ISound* pSound = Create("missing.wav");
    // Creating a sound succeeds even without its file; the failure shows only once the queued Play
    // has run.
    ASSERT_NE(pSound, nullptr);
    EXPECT_FALSE(pSound->HasFailed());
    pSound->Play(false, SOUND_START_BEGINNING);
    Settle();
    EXPECT_TRUE(pSound->HasFailed());

    // The file is now present and not silent, so the zero mix below proves that the second Play
    // did not try to load it again.
    WriteSound("missing.wav", ConstantStereo(100, 500, 500));
    pSound->Play(false, SOUND_START_BEGINNING);
    pSound->SetVolume(1.0f);
    Step(50);
    EXPECT_TRUE(pSound->HasFailed());
    EXPECT_EQ(Mixed(), std::vector<int16_t>(100, 0));
    EXPECT_EQ(Stats().uSampleBytes, 0u);
    m_system.ReleaseSound(pSound);
}

TEST_F(AudioDeviceTest, TwoSoundsOfOneFileShareOneLoadAndMixIndependently)
{
    WriteSound("a.wav", ConstantStereo(1000, 1000, 2000));
    ISound* pFirst = Create("a.wav");
    ISound* pSecond = Create("a.wav");
    pFirst->Play(true, SOUND_START_BEGINNING);
    pSecond->SetPan(1.0f);
    pSecond->Play(true, SOUND_START_BEGINNING);
    Step(10);
    // Two separate loads would count 8000 bytes.
    EXPECT_EQ(Stats().uSampleBytes, 4000u);
    EXPECT_EQ(Stats().uSampleBytesInUse, 4000u);
    // The second is panned hard right: only the first reaches the left.
    EXPECT_EQ(Mixed()[0], 1000);
    // The right channel sums both sounds: 2000 + 2000 = 4000.
    EXPECT_EQ(Mixed()[1], 4000);
    m_system.ReleaseSound(pFirst);
    Settle();
    // The sample stays in use until the last sound sharing it is released, and after that it
    // remains cached but idle.
    EXPECT_EQ(Stats().uSampleBytesInUse, 4000u);
    m_system.ReleaseSound(pSecond);
    Settle();
    EXPECT_EQ(Stats().uSampleBytes, 4000u);
    EXPECT_EQ(Stats().uSampleBytesInUse, 0u);
}

TEST_F(AudioDeviceTest, SettingsReachTheBufferInHundredthsOfADecibel)
{
    WriteSound("a.wav", ConstantStereo(1000, 1000, 1000));
    ISound* pSound = Create("a.wav");
    pSound->SetVolume(0.5f);
    pSound->SetPan(-1.0f);
    pSound->SetFrequency(0.5f);
    // No Play is needed: once the settings have been carried out, the buffer exists and holds
    // them.
    Settle();
    platform::IDirectSoundBuffer* pBuffer = pSound->GetBuffer();
    ASSERT_NE(pBuffer, nullptr);
    int32_t iVolume = 0;
    int32_t iPan = 0;
    uint32_t uFrequency = 0;
    pBuffer->GetVolume(&iVolume);
    pBuffer->GetPan(&iPan);
    pBuffer->GetFrequency(&uFrequency);
    // Half volume is 2000 x log10(0.5) = -602. A pan of -1 is the far left end of DirectSound's
    // range, and the frequency is a factor, 0.5 x 44100 = 22050.
    EXPECT_EQ(iVolume, -602);
    EXPECT_EQ(iPan, -10000);
    EXPECT_EQ(uFrequency, 22050u);
    m_system.ReleaseSound(pSound);
}

TEST_F(AudioDeviceTest, ARandomStartLandsOnMultiplesOfFourAcrossTheSample)
{
    WriteSound("long.wav", ConstantStereo(50000, 1, 1)); // 200,000 bytes
    ISound* pSound = Create("long.wav");
    std::set<uint32_t> positions;
    for (int i = 0; i < 20; ++i)
    {
        pSound->Play(false, SOUND_START_RANDOM);
        // Settling after each Play makes sure that the position read below belongs to this start
        // and not to the one before.
        Settle();
        platform::DWORD uPlay = 0;
        pSound->GetBuffer()->GetCurrentPosition(&uPlay, nullptr);
        // Four bytes are one stereo frame, so an aligned start cannot swap left and right or split
        // a sample.
        EXPECT_EQ(uPlay % 4, 0u);
        EXPECT_LT(uPlay, 200000u);
        positions.insert(uPlay);
    }
    // The command thread's generator starts at 41: 41 x 200,000 / 32767 = 250, down to 248.
    EXPECT_EQ(positions.count(248), 1u);
    // A few repeats are allowed among 20 starts, but the positions must reach both the first and
    // the last quarter.
    EXPECT_GT(positions.size(), 15u);
    EXPECT_LT(*positions.begin(), 50000u);
    EXPECT_GT(*positions.rbegin(), 150000u);
    m_system.ReleaseSound(pSound);
}

TEST_F(AudioDeviceTest, PreloadLeavesTheSampleIdleInTheCache)
{
    WriteSound("a.wav", ConstantStereo(250, 1, 1));
    m_system.PreloadSample("a.wav");
    const SAudioStats stats = Stats();
    // 250 frames x 4 bytes = 1000, and none of it is in use because no sound holds the sample.
    EXPECT_EQ(stats.uSampleBytes, 1000u);
    EXPECT_EQ(stats.uSampleBytesInUse, 0u);
}

TEST_F(AudioDeviceTest, StopKeepsOrRewindsThePosition)
{
    WriteSound("a.wav", SimpleWav16(IndexedStereoPcm(5000), 2));
    ISound* pSound = Create("a.wav");
    pSound->Play(false, SOUND_START_BEGINNING);
    Step(1000);
    pSound->Stop(true);
    Settle();
    EXPECT_EQ(pSound->GetState(), SOUND_PAUSED);
    EXPECT_FALSE(pSound->IsPlaying());
    pSound->Play(false, SOUND_START_CURRENT);
    Step(1);
    // The first 1000 frames fill indices 0 to 1999, so index 2000 begins the first frame after
    // resuming, which must be frame 1000 of the sample.
    EXPECT_EQ(FrameIndexOf(Mixed()[2000], Mixed()[2001]), 1000u);
    pSound->Stop(false);
    Settle();
    EXPECT_EQ(pSound->GetState(), SOUND_STOPPED);
    // Starting from 1 means that the zero below must have been written by the call.
    platform::DWORD uPlay = 1;
    pSound->GetBuffer()->GetCurrentPosition(&uPlay, nullptr);
    EXPECT_EQ(uPlay, 0u);
    m_system.ReleaseSound(pSound);
}

TEST(NullAudioDevice, OpensAndMakesNoSounds)
{
    CAudioSystem system;
    SAudioDeviceConfig config;
    config.uKind = kAudioDeviceNull;
    ASSERT_TRUE(system.Open(config));
    // The null device opens normally but gives no sound for either flag value, so callers must
    // accept a null pointer.
    EXPECT_EQ(system.CreateSound(SSoundDesc{"a.wav", false}), nullptr);
    EXPECT_EQ(system.CreateSound(SSoundDesc{"a.wav", true}), nullptr);
    SAudioStats stats;
    // The preset 7 shows that the figures are overwritten even when there is no sound to count.
    stats.uSounds = 7;
    system.GetStats(&stats);
    EXPECT_EQ(stats.uSounds, 0u);
    EXPECT_EQ(system.DeviceCount(kAudioDeviceNull), 0u);

    // A failed Open also leaves the system closed, although the earlier Open had succeeded.
    config.uKind = 2;
    EXPECT_FALSE(system.Open(config));
    EXPECT_FALSE(system.IsOpen());
}
} // namespace
