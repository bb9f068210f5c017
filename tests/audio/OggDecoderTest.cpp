// The Ogg container decoder: header checks, frame counts, seeks, loops and the float conversion.
#include "audio/OggDecoder.h"
#include "audio/VraxFile.h"

#include "support/LogCapture.h"
#include "support/SoundFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Encodes one sine wave as Ogg Vorbis, wraps it in container headers and opens the result with the
// decoder. Vrax lets the header claim any frame count, channel count or loops over the same audio,
// which gives both the valid files and those whose header disagrees with the stream. Further
// broken files come from overwriting or cutting the bytes of a valid one. The library file name is
// shared by the whole process, so the test that changes it restores it before it ends. The
// conversion from float samples is checked separately by a table.
constexpr uint32_t kFrames = 20000;

/// One encoding for the whole suite: the encoder is slow under the sanitizers.
const Bytes& StereoOgg()
{
    static const Bytes ogg = EncodeOggVorbis(SineWave(kFrames, 2, 44100, 440.0f, 0.5f), 2, 44100);
    return ogg;
}

// The frame and channel counts go into the header only. The audio behind it is the same 20000
// stereo frames whatever the caller claims.
Bytes Vrax(uint32_t frames, uint32_t channels, std::vector<SVraxLoop> loops = {})
{
    SVraxHeader header;
    header.uSampleRate = 44100;
    header.uFrames = frames;
    header.uChannels = channels;
    header.loops = std::move(loops);
    return BuildVraxFile(header, StereoOgg().data(), StereoOgg().size());
}

std::vector<int16_t> ReadAll(IAudioDecoder& decoder, int32_t start, int32_t count)
{
    // A negative count asks for the whole sound, so the buffer is sized from the format. Samples
    // are interleaved: 64 stereo frames need 128 values.
    const size_t uFrames = count < 0 ? decoder.GetFormat().uFrames : static_cast<size_t>(count);
    std::vector<int16_t> out(uFrames * decoder.GetFormat().uChannels);
    EXPECT_TRUE(decoder.Read(out.data(), start, count));
    return out;
}

TEST(OggDecoder, ReadsTheHeaderAndDecodesTheWholeStream)
{
    CRefPtr<CStream> stream = MemoryStreamOf(Vrax(kFrames, 2, {{1234, 999}}));
    std::unique_ptr<IAudioDecoder> decoder = OpenDecoderOnStream(stream.Get());
    ASSERT_NE(decoder, nullptr);
    const SAudioFormat& format = decoder->GetFormat();
    EXPECT_EQ(format.uFrames, kFrames);
    EXPECT_EQ(format.uBits, 16u);
    EXPECT_EQ(format.uChannels, 2u);
    EXPECT_EQ(format.uSampleRate, 44100u);
    // The start is taken from the loop record, but its second number, 999, does not become the
    // end: the loop runs to the last frame, 19999.
    EXPECT_EQ(format.iLoopStart, 1234);
    EXPECT_EQ(format.iLoopEnd, static_cast<int32_t>(kFrames) - 1);

    const std::vector<int16_t> pcm = ReadAll(*decoder, -1, -1);
    // A lossy copy of a 0.5 sine: both channels alike, peaks near 16384.
    int16_t iPeak = 0;
    for (size_t f = 0; f < kFrames; ++f)
    {
        // Both channels were encoded from the same sine, so any difference would mean that they
        // are mixed up or shifted.
        ASSERT_EQ(pcm[2 * f], pcm[2 * f + 1]) << "frame " << f;
        iPeak = std::max<int16_t>(iPeak, pcm[2 * f]);
    }
    // Half of full scale is about 16384. The margin allows for the lossy encoding, which does not
    // keep peaks exactly.
    EXPECT_NEAR(iPeak, 16384, 1200);
}

// libvorbisfile is loaded with the first Ogg sound: without it the sound does not open, with one line naming
// what is missing at each try, and the installed library serves the next open once it is back.
TEST(OggDecoder, WithoutItsLibraryASoundFailsNamingItAndOpensOnceItIsBack)
{
    // The first file cannot be loaded at all. The second loads but lacks the function the decoder
    // needs, so the two ways to fail are told apart by their log lines.
    const struct
    {
        const char* file;
        const char* line;
    } cases[] = {
        {"libcorvessa-no-such-vorbisfile.so.3", "audio: cannot load libcorvessa-no-such-vorbisfile.so.3"},
        {"libz.so.1", "audio: libz.so.1 has no ov_open_callbacks"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        SetOggLibraryFile(c.file);
        // The second attempt shows that a failure is neither remembered silently nor logged twice.
        // Each attempt has its own capture, so exactly one line is expected every time.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            LogCapture log;
            COggDecoder decoder;
            CRefPtr<CStream> stream = MemoryStreamOf(Vrax(kFrames, 2));
            EXPECT_FALSE(decoder.Open(stream.Get()));
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_TRUE(log.Contains(c.line)) << log.Lines()[0];
        }
    }
    // Null selects the installed library again. Later tests that open Ogg sounds depend on this.
    SetOggLibraryFile(nullptr);
    COggDecoder decoder;
    CRefPtr<CStream> stream = MemoryStreamOf(Vrax(kFrames, 2));
    ASSERT_TRUE(decoder.Open(stream.Get()));
    EXPECT_EQ(decoder.GetFormat().uFrames, kFrames);
    EXPECT_EQ(ReadAll(decoder, 0, 64).size(), 128u);
}

TEST(OggDecoder, AReadAtAnotherPositionSeeksToTheSameSamples)
{
    CRefPtr<CStream> stream = MemoryStreamOf(Vrax(kFrames, 2));
    std::unique_ptr<IAudioDecoder> decoder = OpenDecoderOnStream(stream.Get());
    ASSERT_NE(decoder, nullptr);
    const std::vector<int16_t> all = ReadAll(*decoder, -1, -1);
    // Jumps back from the end of the stream to frame 15000, and the next read goes further back to
    // 100. The samples must equal those of the straight read; in the interleaved buffer, frame
    // 15000 begins at index 30000.
    const std::vector<int16_t> later = ReadAll(*decoder, 15000, 3000);
    const std::vector<int16_t> earlier = ReadAll(*decoder, 100, 500);
    EXPECT_TRUE(std::equal(later.begin(), later.end(), all.begin() + 2 * 15000));
    EXPECT_TRUE(std::equal(earlier.begin(), earlier.end(), all.begin() + 2 * 100));
}

TEST(OggDecoder, AFrameCountAboveTheStreamIsCutToIt)
{
    // The header claims 60000 frames over a stream of 20000. The smaller, real count must win, or
    // reads would run past the audio.
    CRefPtr<CStream> stream = MemoryStreamOf(Vrax(kFrames * 3, 2));
    std::unique_ptr<IAudioDecoder> decoder = OpenDecoderOnStream(stream.Get());
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->GetFormat().uFrames, kFrames);
}

TEST(OggDecoder, NoLoopRecordLoopsFromTheFirstFrame)
{
    CRefPtr<CStream> stream = MemoryStreamOf(Vrax(kFrames, 2));
    std::unique_ptr<IAudioDecoder> decoder = OpenDecoderOnStream(stream.Get());
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->GetFormat().iLoopStart, 0);
}

// Holds a function instead of the bytes, so the slow encoding happens when a case runs and not
// while the table is initialised at program start.
struct SBadVrax
{
    const char* pszName;
    std::function<Bytes()> build;
};

std::ostream& operator<<(std::ostream& out, const SBadVrax& c)
{
    return out << c.pszName;
}

// Stores the word with its low byte first: 0x10000000 becomes 00 00 00 10. The caller must pass an
// offset with four bytes left behind it.
void SetWord(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Nearly every row takes a valid file and spoils one thing, so a refusal can be traced to that
// thing. The exception is the bare Ogg stream, which has no header to spoil.
const SBadVrax kUnreadable[] = {
    {"NoChannels", [] { return Vrax(kFrames, 0); }},
    {"ChannelsUnlikeTheStream", [] { return Vrax(kFrames, 1); }},
    {"NegativeLoopCount",
     []
     {
         Bytes bytes = Vrax(kFrames, 2);
         // The word at offset 20 is the loop count; with all bits set it reads as -1 when taken as
         // signed.
         SetWord(bytes, 20, 0xFFFFFFFF);
         return bytes;
     }},
    {"LoopRecordsPastTheFile",
     []
     {
         Bytes bytes = Vrax(kFrames, 2);
         // Claims 268435456 loop records, far more than the file could hold, so the count must be
         // checked against the file size before it is used.
         SetWord(bytes, 20, 0x10000000);
         return bytes;
     }},
    {"WrongTag",
     []
     {
         Bytes bytes = Vrax(kFrames, 2);
         bytes[4] = 'X';
         return bytes;
     }},
    {"PlainOggWithoutHeader", [] { return StereoOgg(); }},
    {"TruncatedHeaders",
     []
     {
         Bytes bytes = Vrax(kFrames, 2);
         // Keeps the whole header and 60 bytes of the Ogg stream, so the header passes and the
         // failure comes from the audio behind it.
         bytes.resize(kVraxHeaderSize + 60);
         return bytes;
     }},
    {"ZeroRate",
     []
     {
         Bytes bytes = Vrax(kFrames, 2);
         SetWord(bytes, 8, 0);
         return bytes;
     }},
};

class VraxUnreadableTest : public testing::TestWithParam<SBadVrax>
{
};

TEST_P(VraxUnreadableTest, IsRefused)
{
    CRefPtr<CStream> stream = MemoryStreamOf(GetParam().build());
    // Uses the Ogg decoder directly, so the refusal is its own and not the result of choosing a
    // decoder by format.
    COggDecoder decoder;
    EXPECT_FALSE(decoder.Open(stream.Get()));
}

INSTANTIATE_TEST_SUITE_P(Vrax, VraxUnreadableTest, testing::ValuesIn(kUnreadable),
                         [](const testing::TestParamInfo<SBadVrax>& param) { return param.param.pszName; });

struct SFloatCase
{
    const char* pszName;
    float fSample;
    int16_t iExpected;
};

std::ostream& operator<<(std::ostream& out, const SFloatCase& c)
{
    return out << c.pszName;
}

class FloatToPcmTest : public testing::TestWithParam<SFloatCase>
{
};

TEST_P(FloatToPcmTest, ScalesRoundsAndLimits)
{
    EXPECT_EQ(Pcm16FromFloat(GetParam().fSample), GetParam().iExpected);
}

// The scale is 32767, so -1 gives -32767, and -32768 is reached only by limiting, as with -1.5.
// Rounding is to nearest: 0.5 gives 16383.5 and becomes 16384, while -0.0001 gives -3.28 and
// becomes -3.
INSTANTIATE_TEST_SUITE_P(Ogg, FloatToPcmTest,
                         testing::Values(SFloatCase{"PlusOne", 1.0f, 32767},
                                         SFloatCase{"MinusOne", -1.0f, -32767},
                                         SFloatCase{"PlusOneAndAHalf", 1.5f, 32767},
                                         SFloatCase{"MinusOneAndAHalf", -1.5f, -32768},
                                         SFloatCase{"Zero", 0.0f, 0}, SFloatCase{"Half", 0.5f, 16384},
                                         SFloatCase{"SmallNegative", -0.0001f, -3}),
                         [](const testing::TestParamInfo<SFloatCase>& param) { return param.param.pszName; });
} // namespace
