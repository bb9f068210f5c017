// The WAV decoder: formats, chunk orders and odd chunks, loops, reads, and files it must refuse.
#include "audio/WavDecoder.h"

#include "support/SoundFixtures.h"

#include <gtest/gtest.h>

namespace
{
// Builds small WAV files in memory and feeds them to the decoder through two tables, one of files
// it must open and one of files it must refuse. A readable case lists the format and loop points
// expected from its file, and the parameterized test compares them after opening. Builders are
// stored as functions, so the bytes are made inside the running test. A last test covers the
// limits of range reads.
struct SWavCase
{
    const char* pszName;
    std::function<Bytes()> build;
    uint32_t uFrames;
    uint32_t uBits;
    uint32_t uChannels;
    int32_t iLoopStart;
    int32_t iLoopEnd;
};

// GoogleTest prints parameters through this operator, so a failure names its case.
std::ostream& operator<<(std::ostream& out, const SWavCase& c)
{
    return out << c.pszName;
}

// Values wrap at 256: byte 37 would be 259 and is stored as 3.
Bytes Pcm8(uint32_t frames, uint32_t channels)
{
    Bytes out(size_t{frames} * channels);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint8_t>(i * 7);
    return out;
}

// Neighbouring frames differ by 3 and the channels of a frame by 1, so a shifted read doesn't
// match.
Bytes Ramp16(uint32_t frames, uint32_t channels)
{
    return Pcm16(frames, channels, [](uint32_t f, uint32_t c) { return static_cast<int16_t>(f * 3 + c); });
}

// The numbers after each builder are frames, bits, channels, loop start and loop end. Without a
// stored loop, the expected loop spans the whole sound, from 0 to the last frame.
const SWavCase kReadable[] = {
    {"Mono8",
     [] {
         return BuildRiffWave({FmtChunk(1, 22050, 8), DataChunk(Pcm8(100, 1))});
     },
     100, 8, 1, 0, 99},
    {"Stereo8",
     [] {
         return BuildRiffWave({FmtChunk(2, 22050, 8), DataChunk(Pcm8(50, 2))});
     },
     50, 8, 2, 0, 49},
    {"Mono16", [] { return SimpleWav16(Ramp16(300, 1), 1); }, 300, 16, 1, 0, 299},
    {"Stereo16", [] { return SimpleWav16(Ramp16(300, 2), 2); }, 300, 16, 2, 0, 299},
    {"SmplAfterData",
     [] {
         // The loop comes after the samples, so the search for chunks has to go on past the data
         // chunk.
         return BuildRiffWave({FmtChunk(2, 44100, 16), DataChunk(Ramp16(300, 2)), SmplChunk(1, 40, 200)});
     },
     300, 16, 2, 40, 200},
    {"SmplBeforeData",
     [] {
         return BuildRiffWave({FmtChunk(2, 44100, 16), SmplChunk(1, 40, 200), DataChunk(Ramp16(300, 2))});
     },
     300, 16, 2, 40, 200},
    {"SmplWithoutLoops",
     [] {
         // With a count of 0 no loop record is written, so 40 and 200 never reach the file.
         return BuildRiffWave({FmtChunk(2, 44100, 16), SmplChunk(0, 40, 200), DataChunk(Ramp16(300, 2))});
     },
     300, 16, 2, 0, 299},
    {"LoopPointsClampedToTheFrames",
     [] {
         // Both points lie beyond 300 frames and are pulled back to the last one, 299.
         return BuildRiffWave({FmtChunk(1, 44100, 16), DataChunk(Ramp16(300, 1)), SmplChunk(1, 5000, 9000)});
     },
     300, 16, 1, 299, 299},
    {"OddChunkBeforeFmt",
     []
     {
         // The 7-byte body is written without a padding byte, so the next chunk starts at an odd
         // offset.
         return BuildRiffWave(
             {SWavChunk{"LIST", Bytes(7, 'x')}, FmtChunk(1, 44100, 16), DataChunk(Ramp16(10, 1))});
     },
     10, 16, 1, 0, 9},
    {"LongFmtChunk",
     [] {
         // Two extra bytes make the body 18 bytes long instead of 16; 0xFFFF asks the builder to
         // work out the block alignment.
         return BuildRiffWave({FmtChunk(1, 44100, 16, 1, 0xFFFF, 2), DataChunk(Ramp16(10, 1))});
     },
     10, 16, 1, 0, 9},
    {"DataBeforeFmt",
     [] {
         // The frame count depends on the frame size, which is known only after the later fmt
         // chunk has been read.
         return BuildRiffWave({DataChunk(Ramp16(10, 2)), FmtChunk(2, 44100, 16)});
     },
     10, 16, 2, 0, 9},
    {"DataSizePastTheFile",
     []
     {
         SWavChunk data = DataChunk(Ramp16(10, 2));
         // Only 40 bytes follow the claimed million, and at 4 bytes a frame they give 10 frames.
         data.uClaimedSize = 1000000;
         return BuildRiffWave({FmtChunk(2, 44100, 16), data});
     },
     10, 16, 2, 0, 9},
    {"PartialFrameDropped",
     []
     {
         Bytes pcm = Ramp16(10, 2);
         // 41 bytes hold 10 whole frames of 4 bytes; the byte left over must not count as a frame.
         pcm.push_back(1);
         return BuildRiffWave({FmtChunk(2, 44100, 16), DataChunk(pcm)});
     },
     10, 16, 2, 0, 9},
    {"EmptyData",
     [] {
         // With no frames the loop end stays 0 rather than becoming -1.
         return BuildRiffWave({FmtChunk(2, 44100, 16), DataChunk({})});
     },
     0, 16, 2, 0, 0},
};

class WavReadableTest : public testing::TestWithParam<SWavCase>
{
};

TEST_P(WavReadableTest, ReportsItsFormatAndLoop)
{
    CRefPtr<CStream> stream = MemoryStreamOf(GetParam().build());
    CWavDecoder decoder;
    // The format is compared only after a successful open, so a failure here ends the test.
    ASSERT_TRUE(decoder.Open(stream.Get()));
    const SAudioFormat& format = decoder.GetFormat();
    EXPECT_EQ(format.uFrames, GetParam().uFrames);
    EXPECT_EQ(format.uBits, GetParam().uBits);
    EXPECT_EQ(format.uChannels, GetParam().uChannels);
    EXPECT_EQ(format.iLoopStart, GetParam().iLoopStart);
    EXPECT_EQ(format.iLoopEnd, GetParam().iLoopEnd);
    EXPECT_TRUE(format.bValid);
}

// The case name becomes part of the test name, so it must be unique in its table and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Wav, WavReadableTest, testing::ValuesIn(kReadable),
                         [](const testing::TestParamInfo<SWavCase>& param) { return param.param.pszName; });

struct SBadWav
{
    const char* pszName;
    std::function<Bytes()> build;
};

std::ostream& operator<<(std::ostream& out, const SBadWav& c)
{
    return out << c.pszName;
}

const SBadWav kUnreadableWav[] = {
    {"NoFmt", [] { return BuildRiffWave({DataChunk(Ramp16(10, 1))}); }},
    {"NoData", [] { return BuildRiffWave({FmtChunk(1, 44100, 16)}); }},
    {"NotPcm",
     [] {
         return BuildRiffWave({FmtChunk(1, 44100, 16, 3), DataChunk(Ramp16(10, 1))});
     }},
    {"ShortFmt",
     []
     {
         SWavChunk fmt = FmtChunk(1, 44100, 16);
         // Fourteen bytes cut off the bit depth, the last field of the basic format.
         fmt.body.resize(14);
         return BuildRiffWave({fmt, DataChunk(Ramp16(10, 1))});
     }},
    {"NoChannels",
     [] {
         return BuildRiffWave({FmtChunk(0, 44100, 16), DataChunk(Ramp16(10, 1))});
     }},
    {"Bits24",
     [] {
         // Three values per frame give 60 bytes, a whole number of 3-byte frames, so the depth is
         // the reason to refuse, not the data size.
         return BuildRiffWave({FmtChunk(1, 44100, 24), DataChunk(Ramp16(10, 3))});
     }},
    {"Bits4",
     [] {
         // Four bits in one channel make the computed block alignment 0.
         return BuildRiffWave({FmtChunk(1, 44100, 4), DataChunk(Ramp16(10, 1))});
     }},
    {"ZeroRate",
     [] {
         return BuildRiffWave({FmtChunk(1, 0, 16), DataChunk(Ramp16(10, 1))});
     }},
    {"NotRiff", [] { return Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}; }},
    {"ShortHeader",
     [] {
         return Bytes{'R', 'I', 'F', 'F'};
     }},
    {"TextFile",
     []
     {
         const std::string text = "This is a text file, not a sound.\n";
         return Bytes(text.begin(), text.end());
     }},
    {"FmtPastTheFile",
     []
     {
         SWavChunk fmt = FmtChunk(1, 44100, 16);
         fmt.body.resize(8);
         // The chunk is last and promises 16 bytes, but the file ends after 8 of them.
         fmt.uClaimedSize = 16;
         return BuildRiffWave({DataChunk(Ramp16(10, 1)), fmt});
     }},
};

class WavUnreadableTest : public testing::TestWithParam<SBadWav>
{
};

TEST_P(WavUnreadableTest, IsRefused)
{
    CRefPtr<CStream> stream = MemoryStreamOf(GetParam().build());
    CWavDecoder decoder;
    EXPECT_FALSE(decoder.Open(stream.Get()));
    // The same stream is offered again to the general opener, so no other decoder may accept the
    // file either.
    EXPECT_EQ(OpenDecoderOnStream(stream.Get()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Wav, WavUnreadableTest, testing::ValuesIn(kUnreadableWav),
                         [](const testing::TestParamInfo<SBadWav>& param) { return param.param.pszName; });

TEST(WavDecoder, ReadsExactlyTheRangeAskedAndRefusesRangesOutside)
{
    const Bytes pcm = Ramp16(300, 2);
    CRefPtr<CStream> stream = MemoryStreamOf(SimpleWav16(pcm, 2));
    CWavDecoder decoder;
    ASSERT_TRUE(decoder.Open(stream.Get()));

    Bytes all(pcm.size());
    // A start and count of -1 ask for the whole sound.
    ASSERT_TRUE(decoder.Read(all.data(), -1, -1));
    EXPECT_EQ(all, pcm);

    Bytes part(10 * 4);
    // Frames 290 to 299 end exactly at the last frame; starting at 291 below would need frame 300.
    ASSERT_TRUE(decoder.Read(part.data(), 290, 10));
    EXPECT_TRUE(std::equal(part.begin(), part.end(), pcm.end() - 40));

    EXPECT_FALSE(decoder.Read(part.data(), 291, 10));
    EXPECT_FALSE(decoder.Read(part.data(), 300, 1));
    // The sum of start and count doesn't fit in 32 signed bits, so a range check that lets it wrap
    // could wrongly pass.
    EXPECT_FALSE(decoder.Read(part.data(), 2147483647, 2147483647));
    EXPECT_FALSE(decoder.Read(part.data(), -2, 1));
}
} // namespace
