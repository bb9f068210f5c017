// Building sound files in memory for the tests.
#include "support/SoundFixtures.h"

#include "core/files/MemoryBlock.h"
#include "core/files/MemoryStream.h"
#include <algorithm>

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>

namespace
{
// Assembles WAV and Ogg Vorbis files as byte vectors, along with the test signals to put in them.
// Numbers are written lowest byte first, as RIFF needs: 44,100 in four bytes becomes 44 AC 00 00.
// The chunk helpers only describe chunks, and the RIFF builder writes them in the order given
// without checking them, so tests can make malformed files. A finished file can then be wrapped in
// a memory stream for a decoder.
void Put(Bytes& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// libogg keeps a page's header and body in separate buffers that later calls may reuse, so both
// are copied at once.
void AppendPage(Bytes& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
} // namespace

Bytes BuildRiffWave(const std::vector<SWavChunk>& chunks)
{
    // The four zero bytes hold the place of the RIFF size, filled in once the chunks are written.
    Bytes out{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const SWavChunk& chunk : chunks)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(chunk.sTag[static_cast<size_t>(i)]));
        // UINT32_MAX stands for the real body size; another value is written as it is, even if it
        // is false.
        Put(out,
            chunk.uClaimedSize == UINT32_MAX ? static_cast<uint32_t>(chunk.body.size()) : chunk.uClaimedSize,
            4);
        // No padding byte follows an odd body, so the next tag starts right after it.
        out.insert(out.end(), chunk.body.begin(), chunk.body.end());
    }
    // The size leaves out the tag and the size field itself, 8 bytes, and counts the bytes
    // present, not the claimed ones.
    const uint32_t uRiff = static_cast<uint32_t>(out.size() - 8);
    std::memcpy(out.data() + 4, &uRiff, 4);
    return out;
}

SWavChunk FmtChunk(uint16_t channels, uint32_t sampleRate, uint16_t bits, uint16_t formatTag,
                   uint16_t blockAlign, size_t extra)
{
    SWavChunk chunk{"fmt ", {}};
    // 0xFFFF means the alignment is derived: 2 channels of 16 bits give 4 bytes a frame, and so
    // 176,400 bytes a second at 44,100 Hz.
    const uint16_t uAlign = blockAlign == 0xFFFF ? static_cast<uint16_t>(channels * bits / 8) : blockAlign;
    Put(chunk.body, formatTag, 2);
    Put(chunk.body, channels, 2);
    Put(chunk.body, sampleRate, 4);
    Put(chunk.body, sampleRate * uAlign, 4);
    Put(chunk.body, uAlign, 2);
    Put(chunk.body, bits, 2);
    chunk.body.resize(chunk.body.size() + extra, 0);
    return chunk;
}

SWavChunk DataChunk(Bytes pcm)
{
    return SWavChunk{"data", std::move(pcm)};
}

SWavChunk SmplChunk(uint32_t loops, uint32_t start, uint32_t end)
{
    // The 28 zero bytes are fields the tests don't set. The loop count and one more field complete
    // the 36-byte header, and each loop adds 24 bytes, so one loop makes 60.
    SWavChunk chunk{"smpl", Bytes(28, 0)};
    chunk.body.reserve(36 + 24 * size_t{loops});
    Put(chunk.body, loops, 4);
    Put(chunk.body, 0, 4);
    // The records differ only in their number; they share the same start and end.
    for (uint32_t i = 0; i < loops; ++i)
    {
        Put(chunk.body, i, 4);
        Put(chunk.body, 0, 4);
        Put(chunk.body, start, 4);
        Put(chunk.body, end, 4);
        Put(chunk.body, 0, 4);
        Put(chunk.body, 0, 4);
    }
    return chunk;
}

Bytes Pcm16(uint32_t frames, uint32_t channels, const std::function<int16_t(uint32_t, uint32_t)>& sample)
{
    Bytes out;
    out.reserve(size_t{frames} * channels * 2);
    for (uint32_t f = 0; f < frames; ++f)
    {
        for (uint32_t c = 0; c < channels; ++c)
            Put(out, static_cast<uint16_t>(sample(f, c)), 2);
    }
    return out;
}

// A frame number is split over the two channels, the low 16 bits left and the high 16 bits right.
// Frame 70,000 is stored as 4464 and 1, so numbers beyond 65,535 stay distinct.
Bytes IndexedStereoPcm(uint32_t frames)
{
    return Pcm16(frames, 2,
                 [](uint32_t f, uint32_t c)
                 { return static_cast<int16_t>(static_cast<uint16_t>(c == 0 ? f & 0xFFFF : f >> 16)); });
}

uint32_t FrameIndexOf(int16_t left, int16_t right)
{
    // Going through uint16_t prevents sign extension: frame 40,000 has a left sample of -25,536,
    // which would otherwise fill the upper half with ones.
    return uint32_t{static_cast<uint16_t>(left)} | uint32_t{static_cast<uint16_t>(right)} << 16;
}

Bytes SimpleWav16(const Bytes& pcm, uint16_t channels, uint32_t rate)
{
    return BuildRiffWave({FmtChunk(channels, rate, 16), DataChunk(pcm)});
}

std::vector<float> SineWave(uint32_t frames, uint32_t channels, uint32_t rate, float hz, float amplitude)
{
    std::vector<float> out(size_t{frames} * channels);
    for (uint32_t f = 0; f < frames; ++f)
    {
        const float fValue =
            amplitude * std::sin(6.2831853f * hz * static_cast<float>(f) / static_cast<float>(rate));
        // The channels carry the same value, so checking one of them is enough.
        for (uint32_t c = 0; c < channels; ++c)
            out[size_t{f} * channels + c] = fValue;
    }
    return out;
}

Bytes EncodeOggVorbis(const std::vector<float>& interleaved, uint32_t channels, uint32_t rate)
{
    vorbis_info info;
    vorbis_info_init(&info);
    Bytes out;
    // If the encoder refuses the settings, the result is empty.
    if (vorbis_encode_init_vbr(&info, static_cast<long>(channels), static_cast<long>(rate), 0.4f) != 0)
    {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number keeps the stream's identity the same from run to run.
    ogg_stream_init(&stream, 0x5EED);

    ogg_packet header;
    ogg_packet headerComment;
    ogg_packet headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the headers out onto pages of their own, because Vorbis audio has to begin
    // on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    const size_t uFrames = interleaved.size() / channels;
    size_t uAt = 0;
    bool bEnd = false;
    while (!bEnd)
    {
        const size_t uChunk = std::min<size_t>(1024, uFrames - uAt);
        // Writing 0 frames tells the encoder that the input is over. For 30,000 frames that
        // follows 29 chunks of 1024 and one of 304; the last packet then carries the end mark that
        // stops the outer loop.
        if (uChunk == 0)
            vorbis_analysis_wrote(&dsp, 0);
        else
        {
            float** ppBuffer = vorbis_analysis_buffer(&dsp, static_cast<int>(uChunk));
            for (size_t f = 0; f < uChunk; ++f)
            {
                for (uint32_t c = 0; c < channels; ++c)
                    ppBuffer[c][f] = interleaved[(uAt + f) * channels + c];
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(uChunk));
            uAt += uChunk;
        }
        // One chunk may complete no block or several, so the blocks, packets and pages that are
        // ready are drained before more input is given.
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    AppendPage(out, page);
                    if (ogg_page_eos(&page))
                        bEnd = true;
                }
            }
        }
    }
    // The block and the encoder state go before the info they were set up from.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

CRefPtr<CStream> MemoryStreamOf(const Bytes& bytes)
{
    auto* pBlock = new CMemoryBlock();
    pBlock->Alloc(static_cast<uint32_t>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(pBlock->GetData(), bytes.data(), bytes.size());
    CRefPtr<CStream> stream = CRefPtr<CStream>::Adopt(new CMemoryStream(pBlock));
    // Gives up the local reference once the stream has the block, so the block doesn't outlive its
    // stream.
    pBlock->Release();
    return stream;
}

#include "platform/Safeguards.h"
