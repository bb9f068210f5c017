// Video textures: opening through the data tree and packs, frames due on a fake clock, looping, stalls, skip
// to end, rewinding, copies into texture surfaces of each format, and the sound volume.
#include "render/video/GrxVideo.h"
#include "RenderFixture.h"
#include "app/SoundHooks.h"
#include "core/files/Packs.h"
#include "platform/Clock.h"
#include "platform/dsound/DSound.h"
#include "platform/system/Headless.h"
#include "platform/video/Bink.h"
#include "render/device/GrxResources.h"
#include "support/CaseNames.h"
#include "support/PackWriter.h"

#include "SampleDataFolder.h"

#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
using platform::FakeClock;
using platform::ScopedClock;

// Plays a sample video while the test controls the time. IntroBytes reads the sample, giving an
// empty string if it cannot be opened, and SetUp writes it into the test's folder for CGrxVideo to
// open. A test advances the fake clock, calls Update and checks the frame shown, which at 15
// frames a second is 1 plus the whole frames elapsed. Pictures are judged by one pixel that Corner
// reads back from the surface Update filled. GrxVideoSoundTest adds a sound device and compares
// buffer volumes.
std::string IntroBytes()
{
    std::ifstream file(std::string(kSampleDataFolder) + "/video/INTRO.avi", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct SColour
{
    int r, g, b;
};

class GrxVideoTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        ASSERT_TRUE(MakeDevice());
        m_dir.Write("video/INTRO.avi", IntroBytes());
        // Reset before and after each test, so that no state of the video system passes from one
        // to the next.
        ResetGrxVideoSystem();
    }
    void TearDown() override
    {
        ResetGrxVideoSystem();
        RenderTest::TearDown();
    }

    /// A texture of the cache and its first surface; the cache's reference is released by TearDown.
    CGrxSurface* Surface(uint32_t width, uint32_t height, uint32_t format)
    {
        // The handle is kept in m_uTexture for TearDownTexture, so a test holds one texture at a
        // time.
        m_uTexture = GetTextureCache().Create(width, height, 1, format, 1);
        CGrxBaseTexture* texture = GetTextureCache().GetTexture(m_uTexture);
        return texture != nullptr ? texture->GetLevelSurface(0) : nullptr;
    }

    /// The corner pixel at (8, 8) of the surface.
    static SColour Corner(CGrxSurface* surface)
    {
        SGrxSurfaceDesc desc{};
        surface->GetDesc(&desc);
        D3DLOCKED_RECT locked{};
        EXPECT_TRUE(surface->LockRect(nullptr, &locked, 0));
        // Rows are Pitch bytes apart, which may be more than the width needs. The surface must be
        // at least 9 by 9 pixels.
        const auto* row = static_cast<const uint8_t*>(locked.pBits) + 8 * locked.Pitch;
        SColour c{};
        switch (desc.uFormat)
        {
        case D3DFMT_R8G8B8:
            // Three bytes a pixel with blue first, so pixel 8 has blue at byte 24 and red at 26.
            c = {row[8 * 3 + 2], row[8 * 3 + 1], row[8 * 3]};
            break;
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        {
            // Two bytes a pixel, low byte first, so pixel 8 starts at byte 16.
            const int v = row[16] | (row[17] << 8);
            // Each channel is stretched to 0 to 255 so that one set of expected colours serves
            // every format: in 5-6-5, 0x07E0 has green 63, which becomes 255.
            c = desc.uFormat == D3DFMT_R5G6B5
                    ? SColour{((v >> 11) & 31) * 255 / 31, ((v >> 5) & 63) * 255 / 63, (v & 31) * 255 / 31}
                    : SColour{((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31};
            break;
        }
        default:
            // Four bytes a pixel, so pixel 8 starts at byte 32, read as red, green, blue.
            c = {row[32], row[33], row[34]};
            break;
        }
        surface->UnlockRect();
        return c;
    }
    static void ExpectColour(SColour actual, SColour expected)
    {
        // The tolerance leaves room for decoding and for 5- and 6-bit rounding, yet keeps pure
        // red, green and blue well apart.
        EXPECT_NEAR(actual.r, expected.r, 48);
        EXPECT_NEAR(actual.g, expected.g, 48);
        EXPECT_NEAR(actual.b, expected.b, 48);
    }

    void TearDownTexture()
    {
        if (m_uTexture != 0)
            GetTextureCache().Release(m_uTexture);
        // Zero means no texture, so a second call does nothing and a loop can create a new one.
        m_uTexture = 0;
    }

    // Declared before m_scoped, which refers to it: members are built in this order and destroyed
    // in reverse, so the clock outlives its use.
    FakeClock m_clock{1000};
    ScopedClock m_scoped{m_clock};
    uint32_t m_uTexture = 0;
};

constexpr SColour kRed{255, 0, 0};
constexpr SColour kGreen{0, 255, 0};
constexpr SColour kBlue{0, 0, 255};

TEST_F(GrxVideoTest, OpensFromTheDataTreeOrAPackAndReportsItsSize)
{
    CGrxVideo video;
    // -1 answers both for a video that is not open and for an index other than 0 and 1.
    EXPECT_EQ(video.GetDimension(0), -1);
    // The case and the slash differ from the name written in SetUp; opening must find the file all
    // the same.
    ASSERT_TRUE(video.Open("Video\\intro.avi", kGrxVideoNoSound, 0));
    EXPECT_TRUE(video.IsPlaying());
    EXPECT_EQ(video.GetDimension(0), 120);
    EXPECT_EQ(video.GetDimension(1), 160);
    EXPECT_EQ(video.GetDimension(2), -1);
    EXPECT_EQ(video.GetFrameCount(), 45u);
    EXPECT_NEAR(video.GetFrameTime(), 1000.0f / 15.0f, 0.01f);

    // This name exists only inside the pack, so opening it proves the pack was searched.
    PackWriter().Add("movies/PACKED.AVI", IntroBytes(), false).WriteTo(m_dir.Path() / "VIDEO.PAK");
    ASSERT_TRUE(MountPack("VIDEO.PAK"));
    CGrxVideo packed;
    ASSERT_TRUE(packed.Open("movies/packed.avi", kGrxVideoNoSound, 0));
    EXPECT_EQ(packed.GetFrameCount(), 45u);
}

TEST_F(GrxVideoTest, AMissingOrForeignFileOrMissingDecoderLeavesTheVideoClosed)
{
    m_dir.Write("video/NOTES.avi", "these are not pictures");
    // The last name is a good video, but the decoder's libraries cannot be loaded (TearDown restores them).
    for (const char* name : {"video/none.avi", "video/NOTES.avi", "Video\\intro.avi"})
    {
        const bool bDecoderMissing = std::string_view(name) == "Video\\intro.avi";
        // A null file name is passed for the first two videos, so only the last one lacks its
        // decoder.
        ASSERT_TRUE(
            platform::SetVideoLibraryFile("avcodec", bDecoderMissing ? "libcorvessa-absent.so.1" : nullptr));
        CGrxVideo video;
        EXPECT_FALSE(video.Open(name, 0, 0)) << name;
        EXPECT_FALSE(video.IsOpened());
        EXPECT_EQ(video.GetDimension(1), -1);
        // Calls on a closed video must do no harm and leave the frame at 0.
        video.SetVolume(50);
        video.Play(true);
        video.Update(nullptr);
        EXPECT_EQ(video.GetCurrentFrame(), 0u);
    }
}

// A rate of 0 goes with the video's own speed, and the steps add up, since the clock is not reset
// between them.
struct SVideoTimelineCase
{
    const char* name;
    uint8_t uFlags;
    uint32_t uRate;
    std::vector<std::pair<uint32_t, uint32_t>> steps; ///< milliseconds to advance, frame shown afterwards
};

class GrxVideoTimelineTest : public GrxVideoTest, public testing::WithParamInterface<SVideoTimelineCase>
{
};

TEST_P(GrxVideoTimelineTest, ShowsTheFrameDueAtEachUpdate)
{
    const SVideoTimelineCase& c = GetParam();
    CGrxVideo video;
    // Sound is left out in each case, so only the clock decides the frame.
    ASSERT_TRUE(video.Open("video/INTRO.avi", c.uFlags | kGrxVideoNoSound, c.uRate));
    video.Update(nullptr);
    EXPECT_EQ(video.GetCurrentFrame(), 1u) << "the first frame shows at once";
    for (const auto& [ms, frame] : c.steps)
    {
        m_clock.Advance(ms);
        video.Update(nullptr);
        EXPECT_EQ(video.GetCurrentFrame(), frame) << "after " << ms << " ms more";
    }
}

// At 15 frames a second, 66 ms is 0.99 frames and still shows frame 1, while 67 ms is 1.005 and
// shows frame 2. Without looping, the 150 frames due after 10 seconds stop at 45. With it, 3,027
// ms is 45.4 frames and wraps to frame 1, and 1,500 frames are 33 loops of 45 and 15 more, hence
// frame 16.
INSTANTIATE_TEST_SUITE_P(
    Timelines, GrxVideoTimelineTest,
    testing::Values(SVideoTimelineCase{"AtItsOwnRate", 0, 0, {{66, 1}, {1, 2}, {200, 5}, {0, 5}}},
                    SVideoTimelineCase{"AtAGivenRate", kGrxVideoFixedRate, 30, {{34, 2}, {100, 5}}},
                    SVideoTimelineCase{"AStallEndsOnTheLastFrame", 0, 0, {{10000, 45}, {500, 45}}},
                    SVideoTimelineCase{
                        "LoopingWrapsToTheFirstFrame", kGrxVideoLoop, 0, {{2960, 45}, {67, 1}, {67, 2}}},
                    // 1,500 frames fall due: whole loops are dropped and 15 frames remain.
                    SVideoTimelineCase{"LoopingAfterALongHide", kGrxVideoLoop, 0, {{100010, 16}}}),
    CaseName<SVideoTimelineCase>);

TEST_F(GrxVideoTest, SkipToEndRunsOutEveryFrameInOneUpdateAndKeepsTheLast)
{
    for (uint8_t flags : {uint8_t{0}, kGrxVideoLoop})
    {
        CGrxSurface* surface = Surface(256, 128, D3DFMT_A8B8G8R8);
        ASSERT_NE(surface, nullptr);
        CGrxVideo video;
        ASSERT_TRUE(video.Open("video/INTRO.avi", flags | kGrxVideoNoSound, 0));
        video.Update(surface);
        ExpectColour(Corner(surface), kRed);
        video.SetSkipToEnd();
        // The clock has not moved since the last update, so the skip alone brings frame 45.
        video.Update(surface);
        EXPECT_EQ(video.GetCurrentFrame(), 45u);
        ExpectColour(Corner(surface), kBlue);
        // Another 15 frames would be due by now, but after a skip even a looping video stays on
        // its last frame.
        m_clock.Advance(1000);
        video.Update(surface);
        EXPECT_EQ(video.GetCurrentFrame(), 45u) << "flags " << int{flags};
        TearDownTexture();
    }
}

TEST_F(GrxVideoTest, StoppingRewindsAndPlayingRestartsTheClock)
{
    CGrxSurface* surface = Surface(256, 128, D3DFMT_A8B8G8R8);
    CGrxVideo video;
    ASSERT_TRUE(video.Open("video/INTRO.avi", kGrxVideoNoSound, 0));
    video.Update(surface);
    m_clock.Advance(1500);
    video.Update(surface);
    // 1.5 seconds are 22.5 frames, so 22 whole ones have passed and frame 23 shows.
    EXPECT_EQ(video.GetCurrentFrame(), 23u);
    ExpectColour(Corner(surface), kGreen);

    video.Play(false);
    EXPECT_FALSE(video.IsPlaying());
    EXPECT_EQ(video.GetCurrentFrame(), 0u);
    m_clock.Advance(5000);
    // Had the 5 seconds counted, the video would be on frame 45 instead of its first.
    video.Play(true);
    video.Update(surface);
    EXPECT_EQ(video.GetCurrentFrame(), 1u) << "time spent stopped does not count";
    ExpectColour(Corner(surface), kRed);
    TearDownTexture();
}

struct SFormatCase
{
    const char* name;
    uint32_t uFormat;
    uint32_t uWidth, uHeight;
};

class GrxVideoFormatTest : public GrxVideoTest, public testing::WithParamInterface<SFormatCase>
{
};

TEST_P(GrxVideoFormatTest, FramesAreCopiedInTheSurfaceFormat)
{
    const SFormatCase& c = GetParam();
    CGrxSurface* surface = Surface(c.uWidth, c.uHeight, c.uFormat);
    ASSERT_NE(surface, nullptr);
    CGrxVideo video;
    ASSERT_TRUE(video.Open("video/INTRO.avi", kGrxVideoNoSound, 0));
    // Time runs from opening, not from the first update: 1.1 seconds are 16.5 frames, so the very
    // first update already shows frame 17.
    m_clock.Advance(1100);
    video.Update(surface);
    EXPECT_EQ(video.GetCurrentFrame(), 17u);
    ExpectColour(Corner(surface), kGreen);
    TearDownTexture();
}

// The last case is smaller than the video, so the copy has to stay within the surface, while pixel
// (8, 8) still exists for Corner.
INSTANTIATE_TEST_SUITE_P(Formats, GrxVideoFormatTest,
                         testing::Values(SFormatCase{"A8B8G8R8", D3DFMT_A8B8G8R8, 256, 128},
                                         SFormatCase{"A8R8G8B8AsTheOtherCode", D3DFMT_A8R8G8B8, 256, 128},
                                         SFormatCase{"R5G6B5", D3DFMT_R5G6B5, 256, 128},
                                         SFormatCase{"X1R5G5B5", D3DFMT_X1R5G5B5, 256, 128},
                                         SFormatCase{"SmallerThanTheVideo", D3DFMT_A8B8G8R8, 64, 16}),
                         CaseName<SFormatCase>);

TEST_F(GrxVideoTest, CopyFormatsFollowTheSurfaceFormat)
{
    EXPECT_EQ(VideoCopyFormat(D3DFMT_R8G8B8), platform::BINKSURFACE24);
    EXPECT_EQ(VideoCopyFormat(D3DFMT_R5G6B5), platform::BINKSURFACE565);
    EXPECT_EQ(VideoCopyFormat(D3DFMT_X1R5G5B5), platform::BINKSURFACE555);
    // Both 32-bit formats share one copy format.
    EXPECT_EQ(VideoCopyFormat(D3DFMT_A8B8G8R8), platform::BINKSURFACE32);
    EXPECT_EQ(VideoCopyFormat(D3DFMT_A8R8G8B8), platform::BINKSURFACE32);
}

class GrxVideoSoundTest : public GrxVideoTest
{
protected:
    void SetUp() override
    {
        GrxVideoTest::SetUp();
        platform::SetHeadless(true);
        ASSERT_EQ(platform::DirectSoundCreate8(nullptr, &m_pDs, nullptr), platform::DS_OK);
        ASSERT_EQ(m_pDs->SetCooperativeLevel(nullptr, platform::DSSCL_PRIORITY), platform::DS_OK);
        platform::SetVideoSoundDevice(m_pDs);
    }
    void TearDown() override
    {
        // The video code lets go of the device before it is released.
        platform::SetVideoSoundDevice(nullptr);
        m_pDs->Release();
        platform::ResetHeadless();
        // The volume is global, so it goes back to full for the tests that follow.
        SetVideoSoundVolume(100);
        GrxVideoTest::TearDown();
    }
    // DirectSound volumes run from -10000 to 0, so 1 can stand for a video without a sound buffer.
    static int32_t BufferVolume(const CGrxVideo& video)
    {
        int32_t volume = 1;
        return platform::BinkGetTrackBufferVolume(video.GetHandle(), 0, &volume) ? volume : 1;
    }

    platform::IDirectSound8* m_pDs = nullptr;
};

TEST_F(GrxVideoSoundTest, TheVideoVolumeIsAppliedAtOpenAndPlay)
{
    SetVideoSoundVolume(50);
    CGrxVideo video;
    ASSERT_TRUE(video.Open("video/INTRO.avi", 0, 0));
    // Volumes are in hundredths of a decibel: half is 2000 * log10(0.5), about -602.
    EXPECT_NEAR(BufferVolume(video), -602, 2);
    SetVideoSoundVolume(100);
    EXPECT_NEAR(BufferVolume(video), -602, 2) << "not followed continuously";
    // Playing reads the global volume again, and full volume is 0, no attenuation.
    video.Play(true);
    EXPECT_EQ(BufferVolume(video), 0);
    EXPECT_TRUE(platform::BinkIsSoundPlaying(video.GetHandle()));
    // Zero has no logarithm, so silence is the lowest volume. Unlike the global setting, this one
    // takes effect at once.
    video.SetVolume(0);
    EXPECT_EQ(BufferVolume(video), platform::DSBVOLUME_MIN);
    video.Play(false);
    EXPECT_FALSE(platform::BinkIsSoundPlaying(video.GetHandle()));
}

TEST_F(GrxVideoSoundTest, ANoSoundVideoOpensNoTrack)
{
    CGrxVideo video;
    ASSERT_TRUE(video.Open("video/INTRO.avi", kGrxVideoNoSound, 0));
    EXPECT_EQ(BufferVolume(video), 1) << "no sound buffer";
    // Starting the video must not start a sound when it was opened without one.
    video.Play(true);
    EXPECT_FALSE(platform::BinkIsSoundPlaying(video.GetHandle()));
}
} // namespace
