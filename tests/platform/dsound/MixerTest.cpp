// The DirectSound stand-in's buffers and mixer, stepped headless.
#include "platform/dsound/DSound.h"
#include "platform/dsound/HeadlessOutput.h"
#include "platform/system/Headless.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <cstring>
#include <vector>

namespace
{
using namespace platform;

// Plays sound buffers without a device and checks the mixed samples exactly or within one unit.
// The fixture turns headless mode on, creates the DirectSound object and then fetches the headless
// output that the tests step by hand. A test fills buffers through the fixture, starts them and
// mixes a chosen number of frames, so time advances only as far as it asks. The output is
// interleaved stereo at 44,100 Hz. Created buffers are kept in a list and released before the
// DirectSound object, after which headless state is reset.
class MixerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetHeadless(true);
        ASSERT_EQ(DirectSoundCreate8(nullptr, &m_pDs, nullptr), DS_OK);
        ASSERT_EQ(m_pDs->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
        m_pOutput = GetHeadlessOutput();
        // A fatal failure in SetUp skips the test body, so the tests can use m_pDs and m_pOutput
        // without checking them.
        ASSERT_NE(m_pOutput, nullptr);
    }
    void TearDown() override
    {
        for (IDirectSoundBuffer* pBuffer : m_buffers)
            pBuffer->Release();
        // TearDown runs even after SetUp has failed, so the pointer may still be null here.
        if (m_pDs != nullptr)
            m_pDs->Release();
        ResetHeadless();
    }

    /// A buffer holding the given 16-bit samples (or 8-bit bytes).
    IDirectSoundBuffer* Buffer(const void* data, uint32_t bytes, uint16_t channels, uint16_t bits = 16,
                               uint32_t rate = 44100, DWORD extraFlags = 0)
    {
        // The derived fields must agree with the rest: 44,100 Hz, 2 channels and 16 bits give
        // 176,400 bytes per second and 4 bytes per frame.
        WAVEFORMATEX format{WAVE_FORMAT_PCM,
                            channels,
                            rate,
                            rate * channels * bits / 8,
                            static_cast<uint16_t>(channels * bits / 8),
                            bits,
                            0};
        // DirectSound ties SetVolume, SetPan and SetFrequency to these control flags, so every
        // buffer made here asks for all three.
        DSBUFFERDESC desc{kDSBufferDescSize,
                          DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY | extraFlags,
                          bytes,
                          0,
                          &format,
                          {}};
        IDirectSoundBuffer* pBuffer = nullptr;
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return without a value
        // and cannot be used in a function that returns a pointer.
        EXPECT_EQ(m_pDs->CreateSoundBuffer(&desc, &pBuffer, nullptr), DS_OK);
        void* p1 = nullptr;
        DWORD b1 = 0;
        // DSBLOCK_ENTIREBUFFER makes the zero offset and size irrelevant. b1 comes back as the
        // whole buffer's size, so data must hold at least that many bytes.
        EXPECT_EQ(pBuffer->Lock(0, 0, &p1, &b1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
        std::memcpy(p1, data, b1);
        pBuffer->Unlock(p1, b1, nullptr, 0);
        // The list takes over the reference and TearDown releases it, so a test must not release
        // the returned pointer itself.
        m_buffers.push_back(pBuffer);
        return pBuffer;
    }

    // Clears earlier output first, so index 0 is the first frame of this step, while the buffers
    // play on from where they were. Frame f is at 2 * f (left) and 2 * f + 1 (right).
    std::vector<int16_t> Mix(uint32_t frames)
    {
        m_pOutput->ClearSamples();
        EXPECT_TRUE(m_pOutput->Step(frames));
        return m_pOutput->Samples();
    }

    IDirectSound8* m_pDs = nullptr;
    CHeadlessOutput* m_pOutput = nullptr;
    std::vector<IDirectSoundBuffer*> m_buffers;
};

// The fixed seed gives the same sequence on every run, starting with -11300. The upper half of the
// state is used because the low bits of such a generator repeat after short periods.
std::vector<int16_t> Noise(size_t count)
{
    std::vector<int16_t> out(count);
    uint32_t state = 12345;
    for (int16_t& sample : out)
    {
        state = state * 1103515245u + 12345u;
        sample = static_cast<int16_t>(state >> 16);
    }
    return out;
}

TEST_F(MixerTest, OneVoiceAtFullVolumeCentredAndAtTheMixRateIsBitExact)
{
    const std::vector<int16_t> pcm = Noise(2 * 1000);
    IDirectSoundBuffer* pBuffer = Buffer(pcm.data(), 4000, 2);
    ASSERT_EQ(pBuffer->Play(0, 0, 0), DS_OK);
    // The buffer holds 4000 / 4 = 1000 frames, so the last 100 of the 1100 mixed must be silence,
    // from sample 2000 onwards.
    const std::vector<int16_t> mixed = Mix(1100);
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), mixed.begin()));
    EXPECT_TRUE(std::all_of(mixed.begin() + 2000, mixed.end(), [](int16_t s) { return s == 0; }));
    // Starts non-zero so that a GetStatus that writes nothing cannot pass; 0 means neither playing
    // nor looping.
    DWORD uStatus = 1;
    pBuffer->GetStatus(&uStatus);
    EXPECT_EQ(uStatus, 0u);
}

TEST_F(MixerTest, ALoopingVoiceWrapsWithoutAGap)
{
    const std::vector<int16_t> pcm = Noise(2 * 100);
    IDirectSoundBuffer* pBuffer = Buffer(pcm.data(), 400, 2);
    // Positions are in bytes: frame 40 at 4 bytes per frame.
    pBuffer->SetCurrentPosition(40 * 4);
    pBuffer->Play(0, 0, DSBPLAY_LOOPING);
    const std::vector<int16_t> mixed = Mix(250);
    // Source frames run from 40 to 289 before the modulo, so the loop point is crossed twice, at
    // output frames 60 and 160.
    for (size_t f = 0; f < 250; ++f)
    {
        ASSERT_EQ(mixed[2 * f], pcm[2 * ((40 + f) % 100)]) << "frame " << f;
        ASSERT_EQ(mixed[2 * f + 1], pcm[2 * ((40 + f) % 100) + 1]) << "frame " << f;
    }
}

struct SGainCase
{
    const char* pszName;
    // Hundredths of a decibel, so the gain is 10^(v / 2000): -602 gives about 0.5.
    int32_t iVolume;
    // Also hundredths of a decibel: a positive value attenuates the left side, a negative one the
    // right.
    int32_t iPan;
    int16_t iLeft; ///< of a constant 10,000
    int16_t iRight;
};

std::ostream& operator<<(std::ostream& out, const SGainCase& c)
{
    return out << c.pszName;
}

class MixerGainTest : public MixerTest, public testing::WithParamInterface<SGainCase>
{
};

TEST_P(MixerGainTest, FollowsTheVolumeAndPanLaw)
{
    const std::vector<int16_t> pcm(2 * 100, 10000);
    IDirectSoundBuffer* pBuffer = Buffer(pcm.data(), 400, 2);
    ASSERT_EQ(pBuffer->SetVolume(GetParam().iVolume), DS_OK);
    ASSERT_EQ(pBuffer->SetPan(GetParam().iPan), DS_OK);
    pBuffer->Play(0, 0, DSBPLAY_LOOPING);
    const std::vector<int16_t> mixed = Mix(10);
    // The tolerance of 1 absorbs rounding: -602 is not exactly half, and 10,000 comes out near
    // 5000.35.
    EXPECT_NEAR(mixed[0], GetParam().iLeft, 1);
    EXPECT_NEAR(mixed[1], GetParam().iRight, 1);
}

// Volume and pan add in decibels before becoming a gain. In the last case the left side gets -602
// (5000) and the right -1204, a quarter (2500).
INSTANTIATE_TEST_SUITE_P(Mixer, MixerGainTest,
                         testing::Values(SGainCase{"Full", 0, 0, 10000, 10000},
                                         SGainCase{"Minus602IsHalf", -602, 0, 5000, 5000},
                                         SGainCase{"Silent", -10000, 0, 0, 0},
                                         SGainCase{"PanRightSilencesTheLeft", 0, 10000, 0, 10000},
                                         SGainCase{"PanLeftSilencesTheRight", 0, -10000, 10000, 0},
                                         SGainCase{"PanHalfRight", 0, 602, 5000, 10000},
                                         SGainCase{"VolumeAndPanAdd", -602, -602, 5000, 2500}),
                         [](const testing::TestParamInfo<SGainCase>& param) { return param.param.pszName; });

TEST_F(MixerTest, DuplicatesShareTheDataButNotCursorVolumeOrFrequency)
{
    std::vector<int16_t> pcm(2 * 1000);
    // Both channels of a frame hold the frame's index, so a mixed value tells which source frame
    // was read.
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(i / 2);
    IDirectSoundBuffer* pOriginal = Buffer(pcm.data(), 4000, 2);
    IDirectSoundBuffer* pCopy = nullptr;
    ASSERT_EQ(m_pDs->DuplicateSoundBuffer(pOriginal, &pCopy), DS_OK);
    // The duplicate did not come from the fixture's helper, so it has to be added by hand to be
    // released.
    m_buffers.push_back(pCopy);
    pOriginal->SetCurrentPosition(400);
    // Opposite full pans silence one side of each voice, which lets a single mix show the two
    // voices separately.
    pOriginal->SetPan(10000);
    pCopy->SetPan(-10000);
    pCopy->SetFrequency(22050);
    pOriginal->Play(0, 0, 0);
    pCopy->Play(0, 0, 0);
    const std::vector<int16_t> mixed = Mix(4);
    // Right: the original from frame 100. Left: the copy from 0 at half speed, interpolated.
    EXPECT_EQ((std::vector<int16_t>{mixed[1], mixed[3], mixed[5], mixed[7]}),
              (std::vector<int16_t>{100, 101, 102, 103}));
    // The copy reads at 0, 0.5, 1 and 1.5; the halves fall between neighbouring values and round
    // down, giving 0, 0, 1, 1.
    EXPECT_EQ((std::vector<int16_t>{mixed[0], mixed[2], mixed[4], mixed[6]}),
              (std::vector<int16_t>{0, 0, 1, 1}));
    DWORD uPosition = 0;
    pCopy->GetCurrentPosition(&uPosition, nullptr);
    // Four output frames at half speed consume two source frames, 8 bytes; the original moves four
    // frames, from 400 to 416.
    EXPECT_EQ(uPosition, 8u);
    pOriginal->GetCurrentPosition(&uPosition, nullptr);
    EXPECT_EQ(uPosition, 416u);
}

TEST_F(MixerTest, ResamplesByTheBufferFrequency)
{
    const std::vector<int16_t> pcm(100, 1000);
    IDirectSoundBuffer* pBuffer = Buffer(pcm.data(), 200, 1, 16, 22050);
    pBuffer->Play(0, 0, 0);
    const std::vector<int16_t> mixed = Mix(250);
    // 100 mono frames at 22,050 Hz last 200 output frames, on both sides.
    EXPECT_EQ(mixed[2 * 199], 1000);
    // Output frame 199 lies at source position 99.5, which has no following frame. Reading 1000
    // and not 500 shows that the last frame is held rather than blended with silence.
    EXPECT_EQ(mixed[2 * 199 + 1], 1000);
    EXPECT_EQ(mixed[2 * 200], 0);
}

TEST_F(MixerTest, EightBitSamplesAreUnsignedAroundTheirMidpoint)
{
    const uint8_t pcm[4] = {128, 255, 0, 192};
    IDirectSoundBuffer* pBuffer = Buffer(pcm, 4, 1, 8);
    pBuffer->Play(0, 0, 0);
    const std::vector<int16_t> mixed = Mix(4);
    // Each byte becomes (value - 128) * 256, so 255 gives 32512 and 192 gives 16384.
    EXPECT_EQ((std::vector<int16_t>{mixed[0], mixed[2], mixed[4], mixed[6]}),
              (std::vector<int16_t>{0, 127 * 256, -128 * 256, 64 * 256}));
}

struct SSquareCase
{
    const char* name;
    uint32_t uRate;
    uint16_t uBits;
    uint16_t uChannels;
};

std::ostream& operator<<(std::ostream& out, const SSquareCase& c)
{
    return out << c.name;
}

class MixerSquareWaveTest : public MixerTest, public testing::WithParamInterface<SSquareCase>
{
};

// Neighbours a full scale apart are the worst case of the interpolation; the right channel runs in
// opposite phase so that both signs of the step meet on every frame.
TEST_P(MixerSquareWaveTest, InterpolatesFullScaleStepsWithoutOverflow)
{
    const SSquareCase& c = GetParam();
    constexpr uint32_t kFrames = 64;
    std::vector<int32_t> samples; // as the mixer reads them: signed, 16-bit scale
    std::vector<uint8_t> bytes;
    for (uint32_t f = 0; f < kFrames; ++f)
    {
        for (uint16_t ch = 0; ch < c.uChannels; ++ch)
        {
            // The wave is two frames high and two low; comparing with ch == 1 inverts the right
            // channel, so frame 0 is high on the left and low on the right.
            const bool bHigh = ((f / 2) % 2 == 0) != (ch == 1);
            if (c.uBits == 16)
            {
                const int16_t value = bHigh ? int16_t{32767} : int16_t{-32768};
                samples.push_back(value);
                // 16-bit PCM is little-endian: -32768 (0x8000) is stored as 00 80.
                bytes.push_back(static_cast<uint8_t>(value & 0xFF));
                bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
            }
            else
            {
                bytes.push_back(bHigh ? 255 : 0);
                samples.push_back(bHigh ? 127 * 256 : -128 * 256);
            }
        }
    }
    Buffer(bytes.data(), static_cast<uint32_t>(bytes.size()), c.uChannels, c.uBits, c.uRate)->Play(0, 0, 0);

    // The reference: the position in 32.32 steps, a 16-bit fraction, the product in 64 bits.
    const uint64_t uStep = (uint64_t{c.uRate} << 32) / 44100;
    std::vector<int16_t> expected;
    // The high 32 bits of uPos are the source frame, the low 32 the fraction. At 22,050 Hz the
    // step is exactly one half, so 64 source frames give 128 output frames.
    for (uint64_t uPos = 0; (uPos >> 32) < kFrames; uPos += uStep)
    {
        const uint32_t uIndex = static_cast<uint32_t>(uPos >> 32);
        // The last frame is its own neighbour, which keeps the index in range and holds the final
        // value.
        const uint32_t uNext = std::min(uIndex + 1, kFrames - 1);
        const int64_t iFrac = static_cast<int64_t>((uPos >> 16) & 0xFFFF);
        for (uint16_t ch = 0; ch < 2; ++ch)
        {
            // A mono source feeds both output sides from its single channel.
            const uint16_t uSource = c.uChannels == 2 ? ch : 0;
            const int64_t i0 = samples[size_t{uIndex} * c.uChannels + uSource];
            const int64_t i1 = samples[size_t{uNext} * c.uChannels + uSource];
            // The product can reach 65535 * 65535, beyond a signed 32-bit integer. Floor matters
            // for falling steps: from 32767 to -32768 at one half it is -32767.5, rounded to
            // -32768, so the result is -1; truncation would give 0.
            const int64_t iValue = i0 + static_cast<int64_t>(std::floor(double((i1 - i0) * iFrac) / 65536.0));
            expected.push_back(static_cast<int16_t>(std::clamp<int64_t>(iValue, -32768, 32767)));
        }
    }
    const std::vector<int16_t> mixed = Mix(static_cast<uint32_t>(expected.size() / 2));
    ASSERT_EQ(mixed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(mixed[i], expected[i]) << "frame " << i / 2 << (i % 2 == 0 ? " left" : " right");
}

// 48,000 Hz is the one rate above the mix rate, so its position advances by more than one source
// frame per output frame; the others interpolate at smaller steps.
INSTANTIATE_TEST_SUITE_P(Mixer, MixerSquareWaveTest,
                         testing::Values(SSquareCase{"Rate22050Bits16Mono", 22050, 16, 1},
                                         SSquareCase{"Rate22050Bits16Stereo", 22050, 16, 2},
                                         SSquareCase{"Rate48000Bits16Stereo", 48000, 16, 2},
                                         SSquareCase{"Rate11025Bits8Mono", 11025, 8, 1},
                                         SSquareCase{"Rate32000Bits8Stereo", 32000, 8, 2},
                                         SSquareCase{"Rate30000Bits16Mono", 30000, 16, 1}),
                         CaseName<SSquareCase>);

TEST_F(MixerTest, SumsAreLimitedToSixteenBits)
{
    const std::vector<int16_t> loud(2 * 10, 30000);
    Buffer(loud.data(), 40, 2)->Play(0, 0, DSBPLAY_LOOPING);
    Buffer(loud.data(), 40, 2)->Play(0, 0, DSBPLAY_LOOPING);
    // The sum of 60,000 must stop at the upper limit; wrapping to 16 bits would give -5536.
    EXPECT_EQ(Mix(1)[0], 32767);
}

TEST_F(MixerTest, LockRangesWrapPastTheEnd)
{
    const std::vector<int16_t> pcm(2 * 100, 0);
    IDirectSoundBuffer* pBuffer = Buffer(pcm.data(), 400, 2);
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD b1 = 0;
    DWORD b2 = 0;
    // Bytes 300 to 399 form the first range and the remaining 100 start again at the buffer's
    // beginning, so p1 lies 300 bytes above p2.
    ASSERT_EQ(pBuffer->Lock(300, 200, &p1, &b1, &p2, &b2, 0), DS_OK);
    EXPECT_EQ(b1, 100u);
    EXPECT_EQ(b2, 100u);
    EXPECT_EQ(static_cast<uint8_t*>(p1) - static_cast<uint8_t*>(p2), 300);
    EXPECT_EQ(pBuffer->Unlock(p1, b1, p2, b2), DS_OK);
    // 401 bytes is one more than the buffer holds, and offset 400 is one past its last byte; both
    // are refused rather than wrapped.
    EXPECT_EQ(pBuffer->Lock(0, 401, &p1, &b1, &p2, &b2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(pBuffer->Lock(400, 4, &p1, &b1, &p2, &b2, 0), DSERR_INVALIDPARAM);
}

TEST_F(MixerTest, NotificationsFireAtTheirOffsetsAndAtOnceWhereThePlayStarts)
{
    const std::vector<int16_t> pcm(2 * 1000, 0);
    IDirectSoundBuffer* pBuffer = Buffer(pcm.data(), 4000, 2, 16, 44100, DSBCAPS_CTRLPOSITIONNOTIFY);
    IDirectSoundNotify* pNotify = nullptr;
    ASSERT_EQ(pBuffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&pNotify)), DS_OK);
    CEvent half;
    CEvent start;
    // Offsets are in bytes, so 2000 is frame 500. They are listed out of order, and the events
    // must still fire at their own places.
    const DSBPOSITIONNOTIFY positions[2] = {{2000, &half}, {0, &start}};
    ASSERT_EQ(pNotify->SetNotificationPositions(2, positions), DS_OK);
    // The positions stay in force after the interface is released, as the events below show.
    pNotify->Release();

    pBuffer->Play(0, 0, DSBPLAY_LOOPING);
    // A zero timeout only polls. A successful wait also uses up the signal, which the later
    // WAIT_TIMEOUT on start relies on.
    EXPECT_EQ(WaitForSingleEvent(start, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleEvent(half, 0), WAIT_TIMEOUT);
    // 499 frames end at byte 1996, just short of the offset; the next single frame reaches 2000.
    Mix(499);
    EXPECT_EQ(WaitForSingleEvent(half, 0), WAIT_TIMEOUT);
    Mix(1);
    EXPECT_EQ(WaitForSingleEvent(half, 0), WAIT_OBJECT_0);
    // The cursor stops at frame 999; one more frame wraps it to offset 0 and fires the start event
    // again.
    Mix(499);
    EXPECT_EQ(WaitForSingleEvent(start, 0), WAIT_TIMEOUT);
    Mix(1);
    EXPECT_EQ(WaitForSingleEvent(start, 0), WAIT_OBJECT_0);
    // A step stops right after a notification, so a stepped caller can serve it in time.
    m_pOutput->ClearSamples();
    pBuffer->Stop();
    pBuffer->SetCurrentPosition(0);
    pBuffer->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_EQ(WaitForSingleEvent(start, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(m_pOutput->Step(2000));
    // The 2000 frames make two laps and pass both offsets repeatedly, yet the full count is mixed.
    // It excludes the frames mixed before ClearSamples.
    EXPECT_EQ(m_pOutput->FramesMixed(), 2000u);
}

TEST_F(MixerTest, RefusesWhatDirectSoundRefuses)
{
    const int16_t pcm[4] = {};
    IDirectSoundBuffer* pBuffer = Buffer(pcm, 8, 2);
    // These three values lie one step outside the accepted ranges: volume ends at 0, pan at
    // -10000, and frequency starts at 100.
    EXPECT_EQ(pBuffer->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(pBuffer->SetPan(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(pBuffer->SetFrequency(99), DSERR_INVALIDPARAM);
    void* pNotify = nullptr;
    // The buffer was created without DSBCAPS_CTRLPOSITIONNOTIFY, so it does not offer the
    // notification interface.
    EXPECT_EQ(pBuffer->QueryInterface(IID_IDirectSoundNotify, &pNotify), DSERR_NOINTERFACE);

    // The sizes are consistent, 6 channels of 2 bytes making 12 per frame, so the channel count is
    // the reason for the refusal.
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 6, 44100, 44100 * 12, 12, 16, 0};
    DSBUFFERDESC desc{kDSBufferDescSize, 0, 1200, 0, &format, {}};
    IDirectSoundBuffer* pBad = nullptr;
    EXPECT_EQ(m_pDs->CreateSoundBuffer(&desc, &pBad, nullptr), DSERR_BADFORMAT);
    EXPECT_EQ(pBad, nullptr);
    DSCAPS caps{};
    EXPECT_EQ(m_pDs->GetCaps(&caps), DSERR_INVALIDPARAM);
    // The caller must state the structure's size before the call; the zero left by the initialiser
    // is refused above.
    caps.dwSize = kDSCapsSize;
    EXPECT_EQ(m_pDs->GetCaps(&caps), DS_OK);
}
} // namespace
