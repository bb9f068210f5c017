// One second of 32 voices mixed (half of them resampled) beside a loop that only sums the same PCM, and
// the Ogg container decoder beside libvorbisfile's own ov_read on one file.
#include "audio/OggDecoder.h"
#include "audio/VraxFile.h"
#include "platform/dsound/Mixer.h"
#include "support/SoundFixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kVoices = 32;
constexpr uint32_t kFrames = 44100;

// Builds one second of stereo 16-bit noise from a linear congruential generator. The seed alone
// decides the samples, so both mixing cases, which pass i + 1, work on the same 32 sounds.
std::shared_ptr<platform::SPcmData> NoisePcm(uint32_t seed)
{
    auto pcm = std::make_shared<platform::SPcmData>();
    // A frame is 2 channels of 2 bytes, hence the 4 bytes a frame and 44100 * 4 bytes a second;
    // the buffer size below relies on the same 4.
    pcm->format = {platform::WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
    pcm->uFrames = kFrames;
    pcm->bytes.resize(size_t{kFrames} * 4);
    uint32_t state = seed;
    for (size_t i = 0; i < pcm->bytes.size(); i += 2)
    {
        state = state * 1103515245u + 12345u;
        // The shifted state lies in 0 to 65535, so a sample lies in 0 to 1638. One voice is quiet,
        // but 32 of them can add up to 52416, beyond the 16-bit range.
        const int16_t sample = static_cast<int16_t>((state >> 16) / 40);
        std::memcpy(&pcm->bytes[i], &sample, 2);
    }
    return pcm;
}

void BM_MixThirtyTwoVoices(benchmark::State& state)
{
    platform::CMixer mixer;
    std::vector<platform::SMixVoice> voices(kVoices);
    for (uint32_t i = 0; i < kVoices; ++i)
    {
        voices[i].pcm = NoisePcm(i + 1);
        // Even voices keep the output rate and odd ones need resampling, from 23047 Hz for voice 1
        // to 52957 Hz for voice 31, so rates both below and above 44100 are covered.
        voices[i].uFrequency = i % 2 == 0 ? 44100 : 22050 + i * 997;
        voices[i].iVolume = -300;
        voices[i].iPan = static_cast<int32_t>(i) * 300 - 4800;
        platform::CMixer::UpdateGains(voices[i]);
        platform::CMixer::StartVoice(voices[i], true);
        // The mixer is given the address of a vector element, so the vector has its full size from
        // the start and must not grow afterwards.
        mixer.AddVoice(&voices[i]);
    }
    std::vector<int16_t> out(size_t{kFrames} * 2);
    for (auto _ : state)
    {
        mixer.Mix(out.data(), kFrames, false);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_MixThirtyTwoVoices)->Unit(benchmark::kMillisecond);

void BM_SumThirtyTwoVoicesPlainLoop(benchmark::State& state)
{
    std::vector<std::shared_ptr<platform::SPcmData>> pcms;
    for (uint32_t i = 0; i < kVoices; ++i)
        pcms.push_back(NoisePcm(i + 1));
    std::vector<int32_t> acc(size_t{kFrames} * 2);
    std::vector<int16_t> out(size_t{kFrames} * 2);
    for (auto _ : state)
    {
        // The sums start from zero in each iteration; otherwise those of earlier iterations would
        // pile up and in the end overflow.
        std::fill(acc.begin(), acc.end(), 0);
        for (const auto& pcm : pcms)
        {
            const auto* pSamples = reinterpret_cast<const int16_t*>(pcm->bytes.data());
            for (size_t i = 0; i < acc.size(); ++i)
                acc[i] += pSamples[i];
        }
        // Summing in 32 bits and clamping once at the end keeps a sum such as 52416 from wrapping
        // to a negative sample; it becomes 32767.
        for (size_t i = 0; i < acc.size(); ++i)
            out[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_SumThirtyTwoVoicesPlainLoop)->Unit(benchmark::kMillisecond);

constexpr uint32_t kOggFrames = 44100 * 5;

// Encodes five seconds of a 440 Hz tone on the first call and returns the same bytes afterwards,
// so both decoders read identical data.
const Bytes& OggFile()
{
    static const Bytes ogg = EncodeOggVorbis(SineWave(kOggFrames, 2, 44100, 440.0f, 0.5f), 2, 44100);
    return ogg;
}

void BM_DecodeOurs(benchmark::State& state)
{
    SVraxHeader header{44100, kOggFrames, 2, 0, {}};
    const Bytes file = BuildVraxFile(header, OggFile().data(), OggFile().size());
    std::vector<int16_t> out(size_t{kOggFrames} * 2);
    for (auto _ : state)
    {
        // The stream and the decoder are made anew in each iteration, so the time includes opening
        // the file, as it does in the ov_read case.
        CRefPtr<CStream> stream = MemoryStreamOf(file);
        COggDecoder decoder;
        decoder.Open(stream.Get());
        decoder.Read(out.data(), -1, -1);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kOggFrames);
}
BENCHMARK(BM_DecodeOurs)->Unit(benchmark::kMillisecond);

// A read position in bytes owned elsewhere; ReadMemory keeps uAt from passing their end.
struct SMemory
{
    const Bytes* pBytes;
    size_t uAt;
};

// Follows the contract of fread: it returns whole items, not bytes, and 0 at the end of the data.
// With 10 bytes left, a request for 4096 items of 1 byte copies 10 and returns 10. The size must
// not be zero.
size_t ReadMemory(void* buffer, size_t size, size_t count, void* source)
{
    auto* pMemory = static_cast<SMemory*>(source);
    const size_t uBytes = std::min(size * count, pMemory->pBytes->size() - pMemory->uAt);
    std::memcpy(buffer, pMemory->pBytes->data() + pMemory->uAt, uBytes);
    pMemory->uAt += uBytes;
    return uBytes / size;
}

void BM_DecodeOvRead(benchmark::State& state)
{
    std::vector<char> out(size_t{kOggFrames} * 4);
    for (auto _ : state)
    {
        SMemory memory{&OggFile(), 0};
        OggVorbis_File file;
        // Without a seek callback libvorbisfile treats the source as a forward-only stream, and
        // without a close callback it leaves the memory to this function.
        const ov_callbacks callbacks{ReadMemory, nullptr, nullptr, nullptr};
        ov_open_callbacks(&memory, &file, nullptr, 0, callbacks);
        size_t uAt = 0;
        int iLink = 0;
        while (uAt < out.size())
        {
            // ov_read may return less than was asked for, so the loop advances by what it got. The
            // arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples.
            const long lGot =
                ov_read(&file, out.data() + uAt, static_cast<int>(std::min<size_t>(4096, out.size() - uAt)),
                        0, 2, 1, &iLink);
            // Zero means the end of the stream and a negative value an error; both end the loop.
            if (lGot <= 0)
                break;
            uAt += static_cast<size_t>(lGot);
        }
        ov_clear(&file);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kOggFrames);
}
BENCHMARK(BM_DecodeOvRead)->Unit(benchmark::kMillisecond);
} // namespace

#include "platform/Safeguards.h"
