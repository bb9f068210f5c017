// The video stand-in: the sample video's frames, positioning, the four copy formats, clipped copies, sound
// tracks through a headless DirectSound device, and damaged or foreign files.
#include "platform/video/Bink.h"
#include "platform/dsound/DSound.h"
#include "platform/dsound/HeadlessOutput.h"
#include "platform/system/Headless.h"
#include "support/CaseNames.h"
#include "support/LogCapture.h"

#include "SampleDataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
using namespace platform;

// Plays the sample video through the video interface and checks what comes out: header fields,
// seeking, pixels in several copy formats, clipping, sound and behaviour on damaged data. The
// tests mostly read the file into memory in SetUp and open it from there, so a case can alter the
// bytes first. Pictures come from a fixed order of calls: choose a frame with BinkGoto, decode it
// with BinkDoFrame, then copy it out. Library choice, frame rate, sound track and sound device are
// set outside any one video, so they must be set before the open they are meant for.
std::string SampleVideoBytes()
{
    std::ifstream file(std::string(kSampleDataFolder) + "/video/INTRO.avi", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Lets unique_ptr close the video when a test leaves early on a failed assertion. unique_ptr does
// not call its deleter for null, so a failed open needs no special handling.
struct SBinkCloser
{
    void operator()(BINK* bink) const { BinkClose(bink); }
};
using UniqueBink = std::unique_ptr<BINK, SBinkCloser>;

UniqueBink OpenBytes(const std::string& bytes, uint32_t flags = BINK_OPEN_STANDARD)
{
    return UniqueBink(
        BinkOpenSource(std::make_unique<CMemoryVideoSource>(bytes.data(), bytes.size()), flags));
}

struct SRgb
{
    int r, g, b;
};

/// The pixel at (x, y) of a copied picture, whatever the copy format.
SRgb PixelAt(const std::vector<uint8_t>& buffer, uint32_t pitch, uint32_t format, uint32_t x, uint32_t y)
{
    // Rows are pitch bytes apart, which can be more than the picture's width needs.
    const uint8_t* p = buffer.data() + y * pitch;
    switch (format)
    {
    case BINKSURFACE24:
        // 24-bit pixels are stored blue first, so the bytes are read backwards to give red, green,
        // blue.
        p += x * 3;
        return {p[2], p[1], p[0]};
    case BINKSURFACE555:
    case BINKSURFACE565:
    {
        p += x * 2;
        // The low byte comes first. The fields are then widened to 0..255: 0x7C00 in the 555
        // layout has red 31, and 31 * 255 / 31 = 255. In 565 green has six bits, so it is divided
        // by 63.
        const int v = p[0] | (p[1] << 8);
        if (format == BINKSURFACE555)
            return {((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31};
        return {((v >> 11) & 31) * 255 / 31, ((v >> 5) & 63) * 255 / 63, (v & 31) * 255 / 31};
    }
    default:
        // 32-bit pixels are stored red first, the reverse of the 24-bit order; the fourth byte is
        // alpha and is not returned here.
        p += x * 4;
        return {p[0], p[1], p[2]};
    }
}

// With a tolerance of 48, a channel expected at 255 passes from 207 up and one expected at 0
// passes up to 48, which still tells the pure red, green and blue corners apart.
void ExpectNear(SRgb actual, SRgb expected)
{
    // The video is compressed with loss, and 16-bit formats drop low bits.
    EXPECT_NEAR(actual.r, expected.r, 48);
    EXPECT_NEAR(actual.g, expected.g, 48);
    EXPECT_NEAR(actual.b, expected.b, 48);
}

class BinkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_sBytes = SampleVideoBytes();
        // A fatal failure in SetUp makes gtest skip the test body, so a missing file is reported
        // once here and not as a string of failed opens.
        ASSERT_GT(m_sBytes.size(), 1000u) << "data/sample/video/INTRO.avi is missing";
    }
    // Runs after the locals of the test body are gone, so videos held there are closed before the
    // system is reset.
    void TearDown() override { ResetVideoSystem(); }

    std::string m_sBytes;
};

TEST_F(BinkTest, TheSampleVideoReportsItsSizeFramesAndRate)
{
    UniqueBink bink = OpenBytes(m_sBytes);
    ASSERT_NE(bink, nullptr);
    EXPECT_EQ(bink->Width, 160u);
    EXPECT_EQ(bink->Height, 120u);
    EXPECT_EQ(bink->Frames, 45u);
    EXPECT_EQ(bink->FrameNum, 1u);
    // The rate is a fraction, FrameRate over FrameRateDiv. Multiplying out accepts any divisor
    // that still means 15 frames a second.
    EXPECT_EQ(bink->FrameRate, 15u * bink->FrameRateDiv);

    // The rate is given before the open, and the open asks for it with BINK_OPEN_FRAME_RATE; the
    // file's own 15 is then replaced by 30/1.
    BinkSetFrameRate(30, 1);
    UniqueBink fixed = OpenBytes(m_sBytes, BINK_OPEN_STANDARD | BINK_OPEN_FRAME_RATE);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->FrameRate, 30u);
    EXPECT_EQ(fixed->FrameRateDiv, 1u);
}

TEST_F(BinkTest, OpensByGamePathOnDisk)
{
    // The file is video/INTRO.avi, so on a case-sensitive disk this open succeeds only if the
    // lookup ignores case in both the folder and the name.
    UniqueBink bink(
        BinkOpen((std::string(kSampleDataFolder) + "/VIDEO/intro.AVI").c_str(), BINK_OPEN_STANDARD));
    ASSERT_NE(bink, nullptr);
    EXPECT_EQ(bink->Frames, 45u);
    EXPECT_EQ(BinkOpen((std::string(kSampleDataFolder) + "/video/none.avi").c_str(), 0), nullptr);
}

TEST_F(BinkTest, TheFirstOpenLoadsTheInstalledDecoderLibraries)
{
    LogCapture log;
    UniqueBink bink(
        BinkOpen((std::string(kSampleDataFolder) + "/video/INTRO.avi").c_str(), BINK_OPEN_STANDARD));
    ASSERT_NE(bink, nullptr);
    EXPECT_EQ(BinkDoFrame(bink.get()), 0);
    EXPECT_TRUE(log.Lines().empty());
    // Linux lists the files mapped into the process here, which shows the real libraries were
    // loaded. The names are searched without a version suffix, so any installed version matches.
    std::ifstream file("/proc/self/maps");
    const std::string maps((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const char* library : {"libavutil.so", "libavcodec.so", "libavformat.so", "libswscale.so"})
        EXPECT_NE(maps.find(library), std::string::npos) << library;
}

struct SLoadFailureCase
{
    const char* name;
    const char* library;
    const char* file; ///< loaded in its place
    // Searched for as a part of the log line, so the rest of the wording may change.
    const char* logged;
};

class BinkLoadFailureTest : public BinkTest, public testing::WithParamInterface<SLoadFailureCase>
{
};

TEST_P(BinkLoadFailureTest, OpensFailWithOneLineNamingWhatIsMissingUntilTheLibrariesAreBack)
{
    const SLoadFailureCase& c = GetParam();
    // Must come before the open, since opening is what loads the libraries.
    ASSERT_TRUE(SetVideoLibraryFile(c.library, c.file));
    LogCapture log;
    EXPECT_EQ(BinkOpen((std::string(kSampleDataFolder) + "/video/INTRO.avi").c_str(), BINK_OPEN_STANDARD),
              nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(c.logged), std::string::npos) << log.Lines()[0];

    // Every later open says the same, through a source already opened too.
    log.Clear();
    EXPECT_EQ(OpenBytes(m_sBytes), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(c.logged), std::string::npos) << log.Lines()[0];

    // Brings the real library names back. The same bytes must then open and decode, which shows
    // that an earlier failure is not remembered.
    ResetVideoSystem();
    log.Clear();
    UniqueBink bink = OpenBytes(m_sBytes);
    ASSERT_NE(bink, nullptr);
    EXPECT_EQ(BinkDoFrame(bink.get()), 0);
    EXPECT_TRUE(log.Lines().empty());
}

// The cases replace a library late in the set, one at its start, and one with a real library that
// lacks the wanted calls. The last text stops at the prefix "sws_", so the case does not depend on
// which call is looked up first.
INSTANTIATE_TEST_SUITE_P(
    Libraries, BinkLoadFailureTest,
    testing::Values(SLoadFailureCase{"Missing", "avformat", "libcorvessa-absent.so.1",
                                     "cannot load libcorvessa-absent.so.1"},
                    SLoadFailureCase{"MissingFirst", "avutil", "libcorvessa-absent.so.2",
                                     "cannot load libcorvessa-absent.so.2"},
                    // A library that loads but is not the one asked for: the first call it lacks is named.
                    SLoadFailureCase{"WithoutTheCalls", "swscale", "libz.so.1", "libz.so.1 has no sws_"}),
    CaseName<SLoadFailureCase>);

struct SFrameCase
{
    const char* name;
    // Counted from 1, as BinkGoto and FrameNum count.
    uint32_t uFrame;
    uint32_t uFormat;
    SRgb corner; ///< the square in the top-left corner: red, green or blue by the second
};

class BinkFrameTest : public BinkTest, public testing::WithParamInterface<SFrameCase>
{
};

TEST_P(BinkFrameTest, AKnownFrameCopiesItsCornerColour)
{
    const SFrameCase& c = GetParam();
    UniqueBink bink = OpenBytes(m_sBytes);
    ASSERT_NE(bink, nullptr);
    BinkGoto(bink.get(), c.uFrame, BINKGOTOQUICK);
    ASSERT_EQ(BinkDoFrame(bink.get()), 0);
    const uint32_t bytes = c.uFormat == BINKSURFACE24 ? 3 : c.uFormat == BINKSURFACE32 ? 4 : 2;
    // Rows are 256 pixels long while the picture is 160 wide, which leaves room to its right that
    // the copy must not touch. For BINKSURFACE32 the pitch is 256 * 4 = 1024 bytes.
    const uint32_t pitch = 256 * bytes;
    std::vector<uint8_t> buffer(pitch * 128, 0);
    ASSERT_EQ(BinkCopyToBuffer(bink.get(), buffer.data(), static_cast<int32_t>(pitch), 128, 0, 0, c.uFormat),
              0);
    ExpectNear(PixelAt(buffer, pitch, c.uFormat, 8, 8), c.corner);
    if (c.uFormat == BINKSURFACE32)
    {
        // Alpha is the fourth byte of the pixel: 8 * 1024 + 8 * 4 + 3 = 8227.
        EXPECT_EQ(buffer[8 * pitch + 8 * 4 + 3], 0xFF) << "opaque";
    }
    EXPECT_EQ(PixelAt(buffer, pitch, c.uFormat, 200, 8).r, 0) << "nothing right of the picture";
}

// At 15 frames a second the corner is red for frames 1 to 15, green for 16 to 30 and blue for 31
// to 45. Frames 16, 30 and 31 sit at the edges of those seconds, so a seek that lands one frame
// off at 16 or 31, or one too far at 30, shows the wrong colour.
INSTANTIATE_TEST_SUITE_P(Frames, BinkFrameTest,
                         testing::Values(SFrameCase{"First32", 1, BINKSURFACE32, {255, 0, 0}},
                                         SFrameCase{"Sixteenth24", 16, BINKSURFACE24, {0, 255, 0}},
                                         SFrameCase{"Last565", 45, BINKSURFACE565, {0, 0, 255}},
                                         SFrameCase{"Thirtieth555", 30, BINKSURFACE555, {0, 255, 0}},
                                         SFrameCase{"ThirtyFirstOtherCode", 31, 7, {0, 0, 255}}),
                         CaseName<SFrameCase>);

TEST_F(BinkTest, GotoSeeksBothWaysAndNextFrameWrapsToTheFirst)
{
    UniqueBink bink = OpenBytes(m_sBytes);
    ASSERT_NE(bink, nullptr);
    std::vector<uint8_t> buffer(160 * 4 * 120);
    // Decodes whatever frame is current and returns a pixel of its corner. It does not move the
    // position, so the caller seeks first.
    const auto corner = [&]
    {
        EXPECT_EQ(BinkDoFrame(bink.get()), 0);
        EXPECT_EQ(BinkCopyToBuffer(bink.get(), buffer.data(), 160 * 4, 120, 0, 0, BINKSURFACE32), 0);
        return PixelAt(buffer, 160 * 4, BINKSURFACE32, 4, 4);
    };
    BinkGoto(bink.get(), 40, BINKGOTOQUICK);
    ExpectNear(corner(), {0, 0, 255});
    // Going back from 40 to 2 needs a real seek; decoding onwards from frame 40 would never reach
    // a red frame.
    BinkGoto(bink.get(), 2, BINKGOTOQUICK);
    ExpectNear(corner(), {255, 0, 0});
    BinkGoto(bink.get(), 1000, BINKGOTOQUICK);
    EXPECT_EQ(bink->FrameNum, 45u) << "clamped to the last frame";
    // Relies on the clamp above having left the video on frame 45, its last.
    BinkNextFrame(bink.get());
    EXPECT_EQ(bink->FrameNum, 1u);
    ExpectNear(corner(), {255, 0, 0});
    // Frame numbers start at 1, so 0 is clamped upwards.
    BinkGoto(bink.get(), 0, BINKGOTOQUICK);
    EXPECT_EQ(bink->FrameNum, 1u);
}

TEST_F(BinkTest, CopiesStayInsideASmallerBufferAtAnyOffset)
{
    UniqueBink bink = OpenBytes(m_sBytes);
    ASSERT_NE(bink, nullptr);
    ASSERT_EQ(BinkDoFrame(bink.get()), 0);
    // A 16 by 8 buffer of 4-byte pixels inside guard bytes.
    constexpr uint32_t kPitch = 16 * 4;
    // 64 guard bytes, 16 * 4 * 8 = 512 bytes of picture and 64 guard bytes again. The guards hold
    // 0xAB, so a write just before or after the buffer shows.
    std::vector<uint8_t> memory(64 + kPitch * 8 + 64, 0xAB);
    uint8_t* buffer = memory.data() + 64;
    std::memset(buffer, 0, kPitch * 8);
    // The 160 by 120 picture is placed at column 4, row 2, which leaves room for 12 by 6 pixels;
    // the rest has to be cut off.
    ASSERT_EQ(BinkCopyToBuffer(bink.get(), buffer, kPitch, 8, 4, 2, BINKSURFACE32), 0);
    EXPECT_TRUE(std::all_of(memory.begin(), memory.begin() + 64, [](uint8_t b) { return b == 0xAB; }));
    EXPECT_TRUE(std::all_of(memory.end() - 64, memory.end(), [](uint8_t b) { return b == 0xAB; }));
    // The alpha byte shows whether a pixel was written: the buffer was cleared to 0, and a copied
    // pixel has 0xFF there whatever its colour.
    EXPECT_EQ(buffer[1 * kPitch + 4 * 4 + 3], 0) << "above the offset row";
    EXPECT_EQ(buffer[2 * kPitch + 4 * 4 + 3], 0xFF);
    EXPECT_EQ(buffer[2 * kPitch + 3 * 4 + 3], 0) << "left of the offset column";
    // Sixteen pixels of four bytes fill the 64-byte pitch, so column 16 is the first one outside.
    // Row 8 below is likewise the first past the end. Both are refused with a non-zero answer.
    EXPECT_NE(BinkCopyToBuffer(bink.get(), buffer, kPitch, 8, 16, 0, BINKSURFACE32), 0) << "x past the pitch";
    EXPECT_NE(BinkCopyToBuffer(bink.get(), buffer, kPitch, 8, 0, 8, BINKSURFACE32), 0) << "y past the rows";
    EXPECT_NE(BinkCopyToBuffer(bink.get(), buffer, 0, 8, 0, 0, BINKSURFACE32), 0);
}

TEST_F(BinkTest, NothingIsCopiedBeforeTheFirstDecode)
{
    UniqueBink bink = OpenBytes(m_sBytes);
    ASSERT_NE(bink, nullptr);
    // Room for one row of four 32-bit pixels, so the buffer itself gives no reason to refuse.
    std::vector<uint8_t> buffer(16);
    EXPECT_NE(BinkCopyToBuffer(bink.get(), buffer.data(), 16, 1, 0, 0, BINKSURFACE32), 0);
}

class BinkSoundTest : public BinkTest
{
protected:
    void SetUp() override
    {
        BinkTest::SetUp();
        // Headless mode is switched on before the device is created, so that the mix goes to the
        // output the tests step and read by hand.
        SetHeadless(true);
        ASSERT_EQ(DirectSoundCreate8(nullptr, &m_pDs, nullptr), DS_OK);
        ASSERT_EQ(m_pDs->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
        BinkSetSoundSystem(&BinkOpenDirectSound, 0);
        // Videos opened later with BINK_OPEN_SOUND_TRACK use this list of one track. The device is
        // not registered here; tests that want sound do that themselves before Open.
        const uint32_t track = 0;
        BinkSetSoundTrack(1, &track);
    }
    void TearDown() override
    {
        // The video is closed while its sound device still exists; then the device is unregistered
        // and released. Releasing first would leave the video and the registration pointing at a
        // device this fixture has given up.
        m_bink.reset();
        SetVideoSoundDevice(nullptr);
        // TearDown also runs after a failed SetUp, when the device may never have been created.
        if (m_pDs != nullptr)
            m_pDs->Release();
        ResetHeadless();
        BinkTest::TearDown();
    }
    // On a second call the new video is opened before the assignment closes the old one, so both
    // exist for a moment.
    void Open() { m_bink = OpenBytes(m_sBytes, BINK_OPEN_STANDARD | BINK_OPEN_SOUND_TRACK); }

    IDirectSound8* m_pDs = nullptr;
    UniqueBink m_bink;
};

TEST_F(BinkSoundTest, WithoutARegisteredDeviceTheSoundIsDropped)
{
    Open();
    ASSERT_NE(m_bink, nullptr);
    int32_t volume = 0;
    EXPECT_FALSE(BinkGetTrackBufferVolume(m_bink.get(), 0, &volume));
    BinkSetSoundOnOff(m_bink.get(), 1);
    EXPECT_FALSE(BinkIsSoundPlaying(m_bink.get()));
    // Missing sound must not stop the picture: decoding still succeeds.
    EXPECT_EQ(BinkDoFrame(m_bink.get()), 0);
}

TEST_F(BinkSoundTest, TheTrackPlaysThroughTheRegisteredDeviceAtItsVolume)
{
    SetVideoSoundDevice(m_pDs);
    Open();
    ASSERT_NE(m_bink, nullptr);
    EXPECT_TRUE(BinkIsSoundPlaying(m_bink.get())) << "a video opens with its sound on";
    int32_t volume = 1;
    ASSERT_TRUE(BinkGetTrackBufferVolume(m_bink.get(), 0, &volume));
    // 65535 is full amplitude, which is no attenuation: 0 on DirectSound's scale of hundredths of
    // a decibel.
    BinkSetVolume(m_bink.get(), 0, 65535);
    ASSERT_TRUE(BinkGetTrackBufferVolume(m_bink.get(), 0, &volume));
    EXPECT_EQ(volume, 0);
    // 32767 / 65535 is about 0.5, and 20 * log10(0.5) = -6.02 dB, or -602 hundredths.
    BinkSetVolume(m_bink.get(), 0, 32767);
    ASSERT_TRUE(BinkGetTrackBufferVolume(m_bink.get(), 0, &volume));
    EXPECT_NEAR(volume, -602, 2) << "half the amplitude";
    // Silence has no finite decibel value, so zero maps to the bottom of the scale.
    BinkSetVolume(m_bink.get(), 0, 0);
    ASSERT_TRUE(BinkGetTrackBufferVolume(m_bink.get(), 0, &volume));
    EXPECT_EQ(volume, DSBVOLUME_MIN);

    BinkSetSoundOnOff(m_bink.get(), 1);
    EXPECT_TRUE(BinkIsSoundPlaying(m_bink.get()));
    BinkSetSoundOnOff(m_bink.get(), 0);
    EXPECT_FALSE(BinkIsSoundPlaying(m_bink.get()));
}

TEST_F(BinkSoundTest, DecodedFramesBringTheirSoundIntoTheMix)
{
    SetVideoSoundDevice(m_pDs);
    Open();
    ASSERT_NE(m_bink, nullptr);
    BinkSetVolume(m_bink.get(), 0, 65535);
    BinkSetSoundOnOff(m_bink.get(), 1);
    // Moves well into the video before decoding, so that there is sound to mix.
    BinkGoto(m_bink.get(), 15, BINKGOTOQUICK);
    ASSERT_EQ(BinkDoFrame(m_bink.get()), 0);
    CHeadlessOutput* output = GetHeadlessOutput();
    ASSERT_NE(output, nullptr);
    // The headless output mixes when it is stepped. Without this call there would be no samples,
    // and max_element would have nothing to point at.
    ASSERT_TRUE(output->Step(kMixRate / 4));
    const auto& samples = output->Samples();
    const int16_t loudest = *std::max_element(samples.begin(), samples.end());
    EXPECT_GT(loudest, 1000) << "the tone is heard";

    // Played sound is silenced, so a video that stops being updated falls quiet instead of repeating it.
    for (int step = 0; step < 12; ++step)
    {
        ASSERT_TRUE(output->Step(kMixRate / 4));
        SilencePlayedVideoSound();
    }
    // Drops the tone recorded so far; otherwise it would be found again in the check below.
    output->ClearSamples();
    ASSERT_TRUE(output->Step(kMixRate * 2));
    const auto& later = output->Samples();
    EXPECT_EQ(*std::max_element(later.begin(), later.end()), 0);
}

TEST_F(BinkSoundTest, AnUnknownTrackOrTheDeviceGoingAwayLeavesNoBuffer)
{
    SetVideoSoundDevice(m_pDs);
    // The sample has no track 3. The video must open all the same, without a buffer for that
    // track.
    const uint32_t track = 3;
    BinkSetSoundTrack(1, &track);
    Open();
    ASSERT_NE(m_bink, nullptr);
    int32_t volume = 0;
    EXPECT_FALSE(BinkGetTrackBufferVolume(m_bink.get(), 3, &volume));

    BinkSetSoundTrack(1, nullptr);
    const uint32_t first = 0;
    BinkSetSoundTrack(1, &first);
    Open();
    ASSERT_TRUE(BinkGetTrackBufferVolume(m_bink.get(), 0, &volume));
    // Taking the device away while the video is open removes its sound buffer at once, so the
    // volume query fails from here on.
    SetVideoSoundDevice(nullptr);
    EXPECT_FALSE(BinkGetTrackBufferVolume(m_bink.get(), 0, &volume));
    EXPECT_EQ(BinkDoFrame(m_bink.get()), 0) << "the video goes on silent";
}

struct SBadCase
{
    const char* name;
    // Takes its own copy of the bytes, so it may change them in place and leave the fixture's copy
    // whole. The lambdas in the table capture nothing, which lets them convert to this plain
    // pointer.
    std::string (*pfnDamage)(std::string bytes);
    bool bOpens;
};

// A missing tag gives the size of the data, not npos. Adding a field offset to npos would wrap
// round to a small number; added to the size it stays past the end, where Poke32 writes nothing.
size_t FindTag(const std::string& bytes, const char* tag, size_t from = 0)
{
    const size_t at = bytes.find(tag, from);
    return at == std::string::npos ? bytes.size() : at;
}

// Stores the value low byte first, the order AVI headers use: 100000 is 0x186A0 and becomes A0 86
// 01 00. A field that does not fit wholly inside the data is left alone.
void Poke32(std::string& bytes, size_t offset, uint32_t value)
{
    if (offset + 4 > bytes.size())
        return;
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

class BinkBadInputTest : public BinkTest, public testing::WithParamInterface<SBadCase>
{
};

TEST_P(BinkBadInputTest, FailsClearlyOrPlaysWhatIsThere)
{
    const SBadCase& c = GetParam();
    // Declared before the video, so the bytes outlive it.
    const std::string damaged = c.pfnDamage(m_sBytes);
    UniqueBink bink = OpenBytes(damaged);
    ASSERT_EQ(bink != nullptr, c.bOpens);
    if (!bink)
        return;
    EXPECT_LE(bink->Frames, 45u);
    EXPECT_LE(bink->Width, 4096u);
    // 64 by 64 pixels, smaller than the sample's picture, so clipping is exercised on damaged
    // frames too.
    std::vector<uint8_t> buffer(64 * 4 * 64);
    for (uint32_t frame = 1; frame <= bink->Frames; ++frame)
    {
        BinkGoto(bink.get(), frame, BINKGOTOQUICK);
        // The results are ignored on purpose: a damaged frame may fail to decode or copy. What
        // counts is that the loop gets through the reported frames without crashing.
        BinkDoFrame(bink.get());
        BinkCopyToBuffer(bink.get(), buffer.data(), 64 * 4, 64, 0, 0, BINKSURFACE32);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BinkBadInputTest,
    testing::Values(SBadCase{"Empty", [](std::string) { return std::string(); }, false},
                    SBadCase{"Text", [](std::string) { return std::string(2000, 'x'); }, false},
                    SBadCase{"HeaderOnly", [](std::string b) { return b.substr(0, 600); }, false},
                    SBadCase{"CutInHalf", [](std::string b) { return b.substr(0, b.size() / 2); }, true},
                    SBadCase{"CutInsideAFrame",
                             [](std::string b) { return b.substr(0, b.size() * 3 / 4 + 333); }, true},
                    SBadCase{"FrameCountsLie",
                             [](std::string b)
                             {
                                 // Eight bytes skip the chunk's tag and size. The total frame
                                 // count is 16 bytes into the main header, and the stream length
                                 // is 32 bytes after the start of the "vids" stream header. Both
                                 // claim 0x7FFFFFFF frames, yet the test accepts at most 45.
                                 Poke32(b, FindTag(b, "avih") + 8 + 16, 0x7FFFFFFF);
                                 Poke32(b, FindTag(b, "vids") + 32, 0x7FFFFFFF);
                                 return b;
                             },
                             true},
                    SBadCase{"HeaderWidthLies",
                             [](std::string b)
                             {
                                 // The search starts at "vids", so the format chunk found is the
                                 // video stream's. Its width field is 4 bytes in, after the
                                 // structure size.
                                 Poke32(b, FindTag(b, "strf", FindTag(b, "vids")) + 8 + 4, 100000);
                                 return b;
                             },
                             true},
                    SBadCase{"ScrambledMiddle",
                             [](std::string b)
                             {
                                 // A fixed formula, not random bytes, so the damage is the same on
                                 // every run.
                                 for (size_t i = b.size() / 3; i < b.size() / 3 + 4000 && i < b.size(); ++i)
                                     b[i] = static_cast<char>(b[i] * 31 + 7);
                                 return b;
                             },
                             true}),
    CaseName<SBadCase>);
} // namespace
