// Playing a decoder as a stream: the last frame is never delivered, the end is silence or a loop.
#include "audio/WavDecoder.h"

#include "core/files/FileSystem.h"
#include "support/SoundFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
// Builds WAV files in memory, streams them through a decoder and checks which frames come out.
// Every frame of the test signal carries its own index, which StreamIndices reads back, so a gap,
// a repeat or a wrong loop point shows up as a wrong number. Successive Stream calls on one
// decoder continue where the last one stopped, unless the final argument asks for a rewind. The
// last test goes through the mounted search path instead and also measures durations.
std::unique_ptr<IAudioDecoder> DecoderOf(const Bytes& wav)
{
    CRefPtr<CStream> stream = MemoryStreamOf(wav);
    return OpenDecoderOnStream(stream.Get());
}

/// Streams `frames` frames and returns their indices (IndexedStereoPcm); silence reads as index 0.
std::vector<uint32_t> StreamIndices(IAudioDecoder& decoder, uint32_t frames, bool loop, bool* pEnded)
{
    // The buffer starts with a non-zero pattern, so samples the decoder fails to write cannot pass
    // for silence.
    std::vector<int16_t> pcm(size_t{frames} * 2, 0x5555);
    *pEnded = decoder.Stream(frames, pcm.data(), loop, false);
    std::vector<uint32_t> out;
    for (uint32_t f = 0; f < frames; ++f)
        out.push_back(FrameIndexOf(pcm[2 * f], pcm[2 * f + 1]));
    return out;
}

TEST(DecoderStream, WithoutLoopDeliversAllButTheLastFrameThenSilence)
{
    std::unique_ptr<IAudioDecoder> decoder = DecoderOf(SimpleWav16(IndexedStereoPcm(100), 2));
    ASSERT_NE(decoder, nullptr);
    // Starts as the opposite of the expected result, so the check only passes if the call really
    // writes the flag.
    bool bEnded = true;
    std::vector<uint32_t> first = StreamIndices(*decoder, 60, false, &bEnded);
    EXPECT_FALSE(bEnded);
    // Of 100 frames, 0 to 98 are delivered. The first call took 0 to 59, so this one gets the 39
    // frames 60 to 98 and then 21 frames of silence.
    std::vector<uint32_t> second = StreamIndices(*decoder, 60, false, &bEnded);
    EXPECT_TRUE(bEnded);
    for (uint32_t f = 0; f < 60; ++f)
        EXPECT_EQ(first[f], f);
    for (uint32_t f = 0; f < 39; ++f)
        EXPECT_EQ(second[f], 60 + f);
    for (uint32_t f = 39; f < 60; ++f)
        EXPECT_EQ(second[f], 0u) << f;
}

struct SLoopCase
{
    const char* pszName;
    uint32_t uFrames;
    int64_t iLoopStart; ///< -1: no "smpl" chunk
    uint32_t uRestart;  ///< where the loop comes back to
};

std::ostream& operator<<(std::ostream& out, const SLoopCase& c)
{
    return out << c.pszName;
}

class DecoderLoopTest : public testing::TestWithParam<SLoopCase>
{
};

TEST_P(DecoderLoopTest, ContinuesFromTheLoopStartWithoutAGap)
{
    const SLoopCase& c = GetParam();
    std::vector<SWavChunk> chunks = {FmtChunk(2, 44100, 16), DataChunk(IndexedStereoPcm(c.uFrames))};
    // A negative loop start leaves the chunk out altogether, which is a different case from a
    // chunk whose loop starts at 0.
    if (c.iLoopStart >= 0)
        chunks.push_back(SmplChunk(1, static_cast<uint32_t>(c.iLoopStart), c.uFrames - 1));
    std::unique_ptr<IAudioDecoder> decoder = DecoderOf(BuildRiffWave(chunks));
    ASSERT_NE(decoder, nullptr);
    bool bEnded = false;
    // Ten frames more than the file holds force the stream past its end. With 200 frames and a
    // restart at 150, output frames 0 to 198 are followed by 150 to 160.
    const uint32_t uAsk = c.uFrames + 10;
    const std::vector<uint32_t> frames = StreamIndices(*decoder, uAsk, true, &bEnded);
    // The flag is set for a looping stream too: it tells that the end was reached, not that the
    // sound has stopped.
    EXPECT_TRUE(bEnded);
    for (uint32_t f = 0; f + 1 < c.uFrames; ++f)
        ASSERT_EQ(frames[f], f);
    for (uint32_t f = c.uFrames - 1, expected = c.uRestart; f < uAsk; ++f)
    {
        EXPECT_EQ(frames[f], expected) << "frame " << f;
        // The last frame is left out of the loop as well, so the expected index wraps on reaching
        // uFrames - 1 and that index never appears.
        if (++expected == c.uFrames - 1)
            expected = c.uRestart;
    }
}

// A loop start of 49 in a 50-frame file is the frame that is never delivered, so the loop would
// have no frames in it. That start and one past the end both fall back to frame 0.
INSTANTIATE_TEST_SUITE_P(Stream, DecoderLoopTest,
                         testing::Values(SLoopCase{"SmplLoop", 200, 150, 150},
                                         SLoopCase{"NoSmplLoopsFromZero", 50, -1, 0},
                                         SLoopCase{"LoopStartOnTheLastFrameLoopsFromZero", 50, 49, 0},
                                         SLoopCase{"LoopStartPastTheEndLoopsFromZero", 50, 70, 0}),
                         [](const testing::TestParamInfo<SLoopCase>& param) { return param.param.pszName; });

TEST(DecoderStream, AFileOfZeroOrOneFrameIsSilenceThatHasEnded)
{
    // With the last frame held back, neither length has a frame to deliver, and asking for a loop
    // must not make the decoder search for one. The single frame holds 1000, so it would show if
    // it were played.
    for (uint32_t uFrames : {0u, 1u})
    {
        std::unique_ptr<IAudioDecoder> decoder =
            DecoderOf(SimpleWav16(Pcm16(uFrames, 2, [](uint32_t, uint32_t) { return int16_t{1000}; }), 2));
        ASSERT_NE(decoder, nullptr);
        std::vector<int16_t> pcm(200, 7);
        EXPECT_TRUE(decoder->Stream(100, pcm.data(), true, false)) << uFrames << " frames";
        EXPECT_EQ(pcm, std::vector<int16_t>(200, 0)) << uFrames << " frames";
    }
}

TEST(DecoderStream, RewindStartsAgainFromTheFirstFrame)
{
    std::unique_ptr<IAudioDecoder> decoder = DecoderOf(SimpleWav16(IndexedStereoPcm(100), 2));
    ASSERT_NE(decoder, nullptr);
    bool bEnded = false;
    StreamIndices(*decoder, 30, false, &bEnded);
    std::vector<int16_t> pcm(20);
    decoder->Stream(10, pcm.data(), false, true);
    // Checks the second frame because index 0 is also what silence reads as.
    EXPECT_EQ(FrameIndexOf(pcm[2], pcm[3]), 1u);
}

TEST(OpenDecoder, FindsFilesThroughTheFileSystemAndMeasuresThem)
{
    TempDir dir;
    // 22050 frames at 22050 Hz last exactly 1000 ms.
    const Bytes wav = SimpleWav16(IndexedStereoPcm(22050), 2, 22050);
    dir.Write("Sonidos/half.wav", std::string(wav.begin(), wav.end()));
    dir.Write("Sonidos/notes.txt", "not a sound\n");
    // Drops search paths mounted earlier, so that only the temporary directory is searched.
    UnmountAll();
    AddSearchPath(dir.Path().string());
    // The name differs from the written file in case and in its slash, and must still be found.
    EXPECT_NE(OpenDecoder("sonidos\\HALF.WAV"), nullptr);
    EXPECT_EQ(SoundDurationMs("Sonidos/half.wav"), 1000u);
    EXPECT_EQ(OpenDecoder("Sonidos/notes.txt"), nullptr);
    EXPECT_EQ(SoundDurationMs("Sonidos/notes.txt"), 0u);
    EXPECT_EQ(SoundDurationMs("Sonidos/missing.wav"), 0u);
    UnmountAll();
}
} // namespace
