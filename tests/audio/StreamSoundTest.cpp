// Streamed sounds on the headless device: no gap at the start, the end is played out, loops are seamless.
#include "audio/StreamSound.h"
#include "audio/VraxFile.h"

#include "support/AudioDeviceFixture.h"

namespace
{
// Streams indexed PCM and one Vorbis file through the headless device, steps the mix by exact
// frame counts and inspects what came out. Each frame of the PCM sources carries its own number,
// so a gap, a repeat or a jump shows up as a wrong index. kHalf is the distance between two buffer
// notifications, which is why the stop times below are multiples of it.
constexpr uint32_t kHalf = CStreamSound::kHalfFrames;

// Samples are interleaved, so frame f sits at 2f and 2f + 1. Silence also decodes to index 0,
// which the tests use to check for it.
uint32_t MixedIndex(const std::vector<int16_t>& mixed, size_t frame)
{
    return FrameIndexOf(mixed[2 * frame], mixed[2 * frame + 1]);
}

TEST_F(AudioDeviceTest, AStreamWithoutLoopPlaysAllButItsLastFrameThenStopsThreeNotificationsLater)
{
    WriteSound("music.wav", SimpleWav16(IndexedStereoPcm(100000), 2));
    ISound* pSound = Create("music.wav", true);
    ASSERT_NE(pSound, nullptr);
    pSound->Play(false, SOUND_START_BEGINNING);

    // The refill that reaches the end runs at the notification of frame 66,150; three notifications later
    // (88,200, 110,250, 132,300) the sound stops.
    Step(6 * kHalf - 1);
    EXPECT_TRUE(pSound->IsPlaying());
    // This one frame completes 132,300, the notification at which the stop takes effect.
    Step(1);
    EXPECT_FALSE(pSound->IsPlaying());
    EXPECT_EQ(pSound->GetState(), SOUND_STOPPED);

    const std::vector<int16_t>& mixed = Mixed();
    // The end point 99,999 is exclusive, so the last index heard is 99,998.
    for (uint32_t f = 0; f < 99999; ++f)
        ASSERT_EQ(MixedIndex(mixed, f), f) << "frame " << f;
    for (uint32_t f = 99999; f < 6 * kHalf; ++f)
        ASSERT_EQ(MixedIndex(mixed, f), 0u) << "frame " << f;
    m_system.ReleaseSound(pSound);
    // The count is read only once the threads have finished what was posted.
    Settle();
    EXPECT_EQ(Stats().uSounds, 0u);
}

TEST_F(AudioDeviceTest, ALoopingStreamGoesBackToItsSmplLoopWithoutAGap)
{
    WriteSound("loop.wav", BuildRiffWave({FmtChunk(2, 44100, 16), SmplChunk(1, 1000, 99999),
                                          DataChunk(IndexedStereoPcm(100000))}));
    ISound* pSound = Create("loop.wav", true);
    pSound->Play(true, SOUND_START_BEGINNING);
    // Mixes 1,001 frames past the loop end, so indices 1000 to 2000 must follow 99,998 directly.
    Step(101000);
    EXPECT_TRUE(pSound->IsPlaying());
    const std::vector<int16_t>& mixed = Mixed();
    for (uint32_t f = 0; f < 99999; ++f)
        ASSERT_EQ(MixedIndex(mixed, f), f) << "frame " << f;
    for (uint32_t f = 99999; f < 101000; ++f)
        ASSERT_EQ(MixedIndex(mixed, f), 1000 + (f - 99999)) << "frame " << f;
    m_system.ReleaseSound(pSound);
}

TEST_F(AudioDeviceTest, AStreamedOggFilePlaysAndEnds)
{
    const uint32_t uFrames = 30000;
    const Bytes ogg = EncodeOggVorbis(SineWave(uFrames, 2, 44100, 330.0f, 0.5f), 2, 44100);
    SVraxHeader header;
    header.uSampleRate = 44100;
    header.uFrames = uFrames;
    header.uChannels = 2;
    WriteSound("music.ogg", BuildVraxFile(header, ogg.data(), ogg.size()));
    // 30,000 frames at 44,100 Hz last 680.27 ms, cut to whole milliseconds.
    EXPECT_EQ(SoundDurationMs("music.ogg"), 680u);

    ISound* pSound = Create("music.ogg", true);
    pSound->Play(false, SOUND_START_BEGINNING);
    // Play's own refill reaches the end; three notifications later (22,050, 44,100, 66,150) it stops.
    Step(3 * kHalf - 1);
    EXPECT_TRUE(pSound->IsPlaying());
    Step(1);
    EXPECT_FALSE(pSound->IsPlaying());
    int16_t iPeak = 0;
    for (uint32_t f = 0; f < uFrames; ++f)
        iPeak = std::max(iPeak, Mixed()[2 * f]);
    // Vorbis is lossy, so only the level is checked: an amplitude of 0.5 peaks near 16,383.
    EXPECT_GT(iPeak, 15000);
    for (size_t f = uFrames; f < Mixed().size() / 2; ++f)
        ASSERT_EQ(Mixed()[2 * f], 0) << "frame " << f;
    m_system.ReleaseSound(pSound);
}

TEST_F(AudioDeviceTest, APausedStreamResumesWhereItStopped)
{
    WriteSound("music.wav", SimpleWav16(IndexedStereoPcm(100000), 2));
    ISound* pSound = Create("music.wav", true);
    pSound->Play(false, SOUND_START_BEGINNING);
    Step(30000);
    pSound->Stop(true);
    Step(500);
    // The 500 silent frames delay the rest, so mixed frame 30,500 must hold source frame 30,000.
    pSound->Play(false, SOUND_START_CURRENT);
    Step(20000);
    const std::vector<int16_t>& mixed = Mixed();
    for (uint32_t f = 30000; f < 30500; ++f)
        ASSERT_EQ(MixedIndex(mixed, f), 0u);
    for (uint32_t f = 30500; f < 50500; ++f)
        ASSERT_EQ(MixedIndex(mixed, f), f - 500) << "frame " << f;
    m_system.ReleaseSound(pSound);
}

TEST_F(AudioDeviceTest, AStreamOfAFileNoDecoderReadsNeverPlays)
{
    m_dir.Write("notes.txt", "just text\n");
    ISound* pSound = Create("notes.txt", true);
    // An unreadable file still yields a sound object; the failure shows later as a missing buffer
    // and silence.
    ASSERT_NE(pSound, nullptr);
    pSound->Play(true, SOUND_START_BEGINNING);
    Step(100);
    EXPECT_EQ(pSound->GetBuffer(), nullptr);
    EXPECT_EQ(Mixed(), std::vector<int16_t>(200, 0));
    m_system.ReleaseSound(pSound);
}
} // namespace
