// The video stand-in over FFmpeg (its calls resolved by FfmpegCalls): demuxing through our own byte sources,
// decoding frames in order, copying pictures in the game's pixel formats and streaming sound tracks into
// DirectSound buffers.
#include "platform/video/Bink.h"

#include "platform/Log.h"
#include "platform/dsound/DSound.h"
#include "platform/fs/HostFile.h"

#include "platform/video/FfmpegCalls.h"

// FFmpeg's headers declare C functions without C++ guards, so the linkage has to be given here.
extern "C"
{
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Safeguards.h"

namespace platform
{
struct SBinkTrack;

namespace
{
/// Larger pictures than any texture the game makes are refused as lying headers.
constexpr int kMaxDimension = 4096;
/// Frame rates outside (0, 1000] frames a second are refused.
constexpr double kMaxFrameRate = 1000.0;
constexpr int kIoBufferSize = 32 * 1024;

// Sound buffers: two seconds of the mixer's format, at most one second written ahead of the play cursor, and
// a quarter second of silence after the written sound, so that a stalled video falls silent.
constexpr uint32_t kSoundBytesPerSecond = kMixRate * kMixChannels * 2;
constexpr uint32_t kSoundBufferBytes = kSoundBytesPerSecond * 2;
// The cap is half the ring, which lets Write tell the two cases apart: a distance of up to one
// second is sound still to be played, a larger one means that the play cursor has passed the write
// position.
constexpr uint32_t kSoundMaxAhead = kSoundBytesPerSecond;
constexpr uint32_t kSoundSilenceAfter = kSoundBytesPerSecond / 4;
// 50 ms: where writing resumes after the play cursor has overtaken it.
constexpr uint32_t kSoundLead = kSoundBytesPerSecond / 20;

/// Silences, every few milliseconds, the sound that video buffers have played, so that a video that ends or
/// stops being updated falls quiet instead of repeating its buffer. Its own thread, not a worker of the
/// headless mixer's idle wait.
class CPlayedSoundKeeper
{
public:
    // The flag is set under the mutex so that Run cannot miss it between its check and its wait.
    // The join then lets a pass in progress finish while the track list and its lock still exist.
    ~CPlayedSoundKeeper()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bStop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    // Starts the thread with the first sound track and does nothing afterwards. m_thread itself
    // has no lock, so calls must not overlap.
    void EnsureRunning()
    {
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_bStop)
        {
            // Wakes after 20 ms or when told to stop; a spurious wake only brings the next pass
            // forward.
            m_wake.wait_for(lock, std::chrono::milliseconds(20));
            if (m_bStop)
                break;
            // Released during the pass, so that the destructor can set the flag meanwhile and this
            // mutex is never held together with soundLock.
            lock.unlock();
            SilencePlayedVideoSound();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bStop = false;
    std::thread m_thread;
};

// State shared by all videos. soundLock covers only vLiveTracks and the tracks' ring positions;
// the other fields have no lock, so the calls that use them must not run at the same time.
struct SSoundSystem
{
    bool bOpened = false;
    IDirectSound8* pExplicit = nullptr;   ///< given to BinkSetSoundSystem, not owned
    IDirectSound8* pRegistered = nullptr; ///< SetVideoSoundDevice's, one reference held
    // Stays in force until replaced, so later opens with BINK_OPEN_SOUND_TRACK use the same ids.
    std::vector<uint32_t> vTracks;
    uint32_t uFrameRate = 0;
    uint32_t uFrameRateDiv = 1;
    PFNVIDEOOPENER pfnOpener = nullptr;
    // Not owned; lets SetVideoSoundDevice find the videos whose buffers it has to drop.
    std::vector<BINK*> vOpen;
    std::mutex soundLock; ///< over the tracks' buffers, between the game's thread and the keeper
    // Not owned: a track enters once its buffer exists and leaves in its destructor, before the
    // buffer is released.
    std::vector<SBinkTrack*> vLiveTracks;
    CPlayedSoundKeeper keeper; ///< last: stopped before the rest goes
};

SSoundSystem& System()
{
    static SSoundSystem s;
    return s;
}

class CDiskVideoSource final : public IVideoSource
{
public:
    explicit CDiskVideoSource(UniqueFile file) : m_file(std::move(file)) {}
    int32_t Read(void* buffer, int32_t count) override
    {
        if (count <= 0)
            return 0;
        // A short read returns what there was; the end and an error both give 0.
        return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(count), m_file.get()));
    }
    bool Seek(uint64_t position) override
    {
        // fseek itself accepts positions past the end, so the size is checked first.
        return position <= Size() && std::fseek(m_file.get(), static_cast<long>(position), SEEK_SET) == 0;
    }
    uint64_t Size() override
    {
        // The size is found by going to the end and back, so the read position is the same
        // afterwards.
        const long here = std::ftell(m_file.get());
        if (here < 0 || std::fseek(m_file.get(), 0, SEEK_END) != 0)
            return 0;
        const long size = std::ftell(m_file.get());
        std::fseek(m_file.get(), here, SEEK_SET);
        return size < 0 ? 0 : static_cast<uint64_t>(size);
    }

private:
    UniqueFile m_file;
};

std::unique_ptr<IVideoSource> OpenFromDisk(const char* name)
{
    UniqueFile file = OpenFile(name, "rb");
    if (!file)
        return nullptr;
    return std::make_unique<CDiskVideoSource>(std::move(file));
}

// FFmpeg's free functions mostly take the address of a pointer in order to null it; in these
// deleters that is the local copy p.
struct SFormatCloser
{
    void operator()(AVFormatContext* p) const { Ff().avformat_close_input(&p); }
};
struct SCodecCloser
{
    void operator()(AVCodecContext* p) const { Ff().avcodec_free_context(&p); }
};
struct SFrameCloser
{
    void operator()(AVFrame* p) const { Ff().av_frame_free(&p); }
};
struct SPacketCloser
{
    void operator()(AVPacket* p) const { Ff().av_packet_free(&p); }
};
struct SIoCloser
{
    void operator()(AVIOContext* p) const
    {
        // FFmpeg may have replaced the buffer given at creation, so the one the context holds now
        // is freed. avio_context_free does not free it, hence the separate step and its place
        // before that call.
        Ff().av_freep(&p->buffer);
        Ff().avio_context_free(&p);
    }
};
struct SSwsCloser
{
    void operator()(SwsContext* p) const { Ff().sws_freeContext(p); }
};
struct SSwrCloser
{
    void operator()(SwrContext* p) const { Ff().swr_free(&p); }
};
using UniqueFormat = std::unique_ptr<AVFormatContext, SFormatCloser>;
using UniqueCodec = std::unique_ptr<AVCodecContext, SCodecCloser>;
using UniqueFrame = std::unique_ptr<AVFrame, SFrameCloser>;
using UniquePacket = std::unique_ptr<AVPacket, SPacketCloser>;
using UniqueIo = std::unique_ptr<AVIOContext, SIoCloser>;
using UniqueSws = std::unique_ptr<SwsContext, SSwsCloser>;
using UniqueSwr = std::unique_ptr<SwrContext, SSwrCloser>;

// Turns a linear volume into hundredths of a decibel: 20 * log10 gives decibels, so the factor is
// 2000. 65535 gives 0, and 32768, about half, gives -602. Zero and below are handled apart because
// log10(0) is minus infinity; values above 65535 count as full.
int32_t ToBufferVolume(int32_t volume)
{
    if (volume <= 0)
        return DSBVOLUME_MIN;
    const double fraction = std::min(volume, 65535) / 65535.0;
    return std::clamp(static_cast<int32_t>(std::lround(2000.0 * std::log10(fraction))), DSBVOLUME_MIN,
                      DSBVOLUME_MAX);
}
} // namespace

/// One sound track of an open video: its decoder, resampler and streaming buffer.
struct SBinkTrack
{
    uint32_t uId = 0;
    int iStream = -1;
    UniqueCodec codec;
    UniqueSwr resampler;
    // One reference is owned. Every track that reaches the decoder's vTracks has a buffer, which
    // is why the volume and playback calls use it without a check.
    IDirectSoundBuffer* pBuffer = nullptr;
    // Byte offset in the ring where the next sound goes; the silence written after the sound is
    // not counted.
    uint32_t uWrite = 0;
    uint32_t uSilencedTo = 0; ///< the keeper has silenced the played sound up to here
    int32_t iVolume = 65535;

    // A track without a buffer never entered the live list, so it has nothing to undo. Otherwise
    // it leaves the list under the lock before the release, so that the keeper cannot touch a
    // released buffer.
    ~SBinkTrack()
    {
        if (pBuffer == nullptr)
            return;
        std::lock_guard<std::mutex> lock(System().soundLock);
        auto& live = System().vLiveTracks;
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
        pBuffer->Release();
    }
    SBinkTrack() = default;
    SBinkTrack(const SBinkTrack&) = delete;
    SBinkTrack& operator=(const SBinkTrack&) = delete;

    void Write(const uint8_t* data, uint32_t bytes);
};

struct SBinkDecoder
{
    // The order of these members matters: they are destroyed in reverse, so the demuxer goes
    // before the io context it reads through, and that before the source behind it.
    std::unique_ptr<IVideoSource> source;
    // Mirrors the source's byte position, which IVideoSource cannot report; relative seeks need
    // it.
    uint64_t uPosition = 0;
    UniqueIo io;
    UniqueFormat format;
    int iVideoStream = -1;
    UniqueCodec video;
    UniquePacket packet;
    UniqueFrame picture; ///< the last decoded picture
    // Receives each decoded frame, picture or sound, and is empty again before the next decoder
    // uses it.
    UniqueFrame work;
    uint32_t uDecoded = 0; ///< frames the decoder gave since the last rewind
    bool bDemuxEnded = false;
    // The decoder has been told that no packets follow; this is done once per pass through the
    // file.
    bool bFlushed = false;
    UniqueSws scaler;
    // One av_image_alloc block, owned through element 0. The formats in use are packed, so only
    // the first plane holds pixels.
    uint8_t* aConverted[4] = {};
    int aConvertedPitch[4] = {};
    int iConvertedW = 0, iConvertedH = 0;
    // AV_PIX_FMT_NONE means that there is no usable block, whatever the size fields say.
    AVPixelFormat eConvertedFormat = AV_PIX_FMT_NONE;
    std::vector<std::unique_ptr<SBinkTrack>> vTracks;
    bool bSoundOn = false;
    bool bBroken = false; ///< a rewind failed: no more frames

    ~SBinkDecoder()
    {
        if (aConverted[0] != nullptr)
            Ff().av_freep(&aConverted[0]);
    }

    bool OpenDemuxer();
    bool Rewind();
    bool DecodeNext();
    void FeedSound(const AVPacket& packet);
    /// Opens the sound track with that id and its buffer on the device; a track that cannot be played is left
    /// out.
    void OpenSoundTrack(uint32_t uId, IDirectSound8* device);
    uint32_t CountVideoPackets();
};

namespace
{
// FFmpeg's read callback. It must not answer 0 for the end, so both the end and a failed read
// become AVERROR_EOF.
int ReadPacket(void* opaque, uint8_t* buffer, int size)
{
    auto* decoder = static_cast<SBinkDecoder*>(opaque);
    const int32_t read = decoder->source->Read(buffer, size);
    if (read <= 0)
        return AVERROR_EOF;
    decoder->uPosition += static_cast<uint64_t>(read);
    return read;
}

// FFmpeg's seek callback: answers the new position from the start, or -1 with uPosition unchanged.
// In a source of 1000 bytes, SEEK_END with -100 goes to 900, while SEEK_END with 1 is refused.
int64_t SeekSource(void* opaque, int64_t offset, int whence)
{
    auto* decoder = static_cast<SBinkDecoder*>(opaque);
    const uint64_t size = decoder->source->Size();
    // A question about the size, not a move; the position stays.
    if ((whence & AVSEEK_SIZE) != 0)
        return static_cast<int64_t>(size);
    int64_t base = 0;
    // AVSEEK_FORCE is a flag added to the origin, so it is masked out before the comparison.
    switch (whence & ~AVSEEK_FORCE)
    {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = static_cast<int64_t>(decoder->uPosition);
        break;
    case SEEK_END:
        base = static_cast<int64_t>(size);
        break;
    default:
        return -1;
    }
    // base is not negative, so the sum can overflow only upwards.
    if (offset > INT64_MAX - base)
        return -1;
    const int64_t target = base + offset;
    if (target < 0 || static_cast<uint64_t>(target) > size ||
        !decoder->source->Seek(static_cast<uint64_t>(target)))
        return -1;
    decoder->uPosition = static_cast<uint64_t>(target);
    return target;
}

// Null when no decoder exists for the stream or it will not open; a half-built context is freed on
// the way out.
UniqueCodec OpenCodec(const AVStream& stream)
{
    const AVCodec* codec = Ff().avcodec_find_decoder(stream.codecpar->codec_id);
    if (codec == nullptr)
        return nullptr;
    UniqueCodec context(Ff().avcodec_alloc_context3(codec));
    if (!context || Ff().avcodec_parameters_to_context(context.get(), stream.codecpar) < 0)
        return nullptr;
    // One thread, so the decoder starts no threads of its own.
    context->thread_count = 1;
    if (Ff().avcodec_open2(context.get(), codec, nullptr) < 0)
        return nullptr;
    return context;
}
} // namespace

// Starts a fresh demuxer at byte 0, for the first open as well as for each Rewind. It leaves the
// codecs alone; Rewind flushes those itself.
bool SBinkDecoder::OpenDemuxer()
{
    // The demuxer points at the io context, so it is closed first.
    format.reset();
    io.reset();
    if (!source->Seek(0))
        return false;
    uPosition = 0;
    auto* buffer = static_cast<uint8_t*>(Ff().av_malloc(kIoBufferSize));
    if (buffer == nullptr)
        return false;
    // The callbacks get this object's address, so the decoder must not move while the context
    // lives. The 0 makes the context read-only.
    AVIOContext* context =
        Ff().avio_alloc_context(buffer, kIoBufferSize, 0, this, &ReadPacket, nullptr, &SeekSource);
    if (context == nullptr)
    {
        // Without a context nothing owns the buffer yet; on success the context takes it over.
        Ff().av_free(buffer);
        return false;
    }
    io.reset(context);
    AVFormatContext* opened = Ff().avformat_alloc_context();
    if (opened == nullptr)
        return false;
    opened->pb = io.get();
    // Tells FFmpeg that the caller owns pb, so closing the demuxer leaves it for io to free.
    opened->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure avformat_open_input frees the context itself.
    if (Ff().avformat_open_input(&opened, nullptr, nullptr, nullptr) < 0)
        return false;
    format.reset(opened);
    if (Ff().avformat_find_stream_info(format.get(), nullptr) < 0)
        return false;
    bDemuxEnded = false;
    bFlushed = false;
    uDecoded = 0;
    return true;
}

bool SBinkDecoder::Rewind()
{
    // Reopening works for every container, seekable or not, and short game videos make it cheap.
    const int iStreams = format ? static_cast<int>(format->nb_streams) : 0;
    // The stream indexes kept for the picture and the sound tracks come from the first open, so a
    // different number of streams makes them meaningless and counts as failure.
    if (!OpenDemuxer() || static_cast<int>(format->nb_streams) != iStreams)
    {
        // Whatever was left half-open is not read again.
        bBroken = true;
        return false;
    }
    // Drops what the decoders remember of the old position. A decoder that has been drained also
    // takes no packets until it is flushed.
    Ff().avcodec_flush_buffers(video.get());
    for (auto& track : vTracks)
        Ff().avcodec_flush_buffers(track->codec.get());
    return true;
}

// Reads the whole file, taking each non-empty video packet as one frame. It leaves the demuxer at
// the end, so a Rewind must follow before anything is decoded.
uint32_t SBinkDecoder::CountVideoPackets()
{
    uint32_t uCount = 0;
    while (Ff().av_read_frame(format.get(), packet.get()) >= 0)
    {
        if (packet->stream_index == iVideoStream && packet->size > 0 && uCount < UINT32_MAX)
            ++uCount;
        Ff().av_packet_unref(packet.get());
    }
    return uCount;
}

// Asks the decoder for a picture and feeds it one more packet each time it has none, until one
// comes out. Sound packets met on the way go to the tracks, so sound advances with the pictures.
// False at the end of the video or on a decoder error; the previous picture then stays.
bool SBinkDecoder::DecodeNext()
{
    for (;;)
    {
        const int received = Ff().avcodec_receive_frame(video.get(), work.get());
        if (received >= 0)
        {
            // av_frame_move_ref overwrites its target without freeing it, so the old picture is
            // released first.
            Ff().av_frame_unref(picture.get());
            Ff().av_frame_move_ref(picture.get(), work.get());
            ++uDecoded;
            return true;
        }
        // EAGAIN means that the decoder wants more input; any other code is the end or an error.
        if (received != AVERROR(EAGAIN))
            return false;
        if (bDemuxEnded)
        {
            if (bFlushed)
                return false;
            // The null packet makes the decoder hand out pictures it still holds back, for example
            // for reordering; the loop then collects them one per call.
            bFlushed = true;
            if (Ff().avcodec_send_packet(video.get(), nullptr) < 0)
                return false;
            continue;
        }
        if (Ff().av_read_frame(format.get(), packet.get()) < 0)
        {
            bDemuxEnded = true;
            continue;
        }
        if (packet->stream_index == iVideoStream)
        {
            // A packet the decoder refuses is skipped: the next one may decode.
            Ff().avcodec_send_packet(video.get(), packet.get());
        }
        else
            FeedSound(*packet);
        Ff().av_packet_unref(packet.get());
    }
}

void SBinkDecoder::OpenSoundTrack(uint32_t uId, IDirectSound8* device)
{
    // A track id counts the file's sound streams in order.
    int iStream = -1;
    uint32_t uSeen = 0;
    // uSeen counts only sound streams, because && stops before the increment for others. With
    // streams video, sound, sound, id 1 finds uSeen 0 at index 1 and 1 at index 2, so it opens
    // stream 2.
    for (unsigned i = 0; i < format->nb_streams && iStream < 0; ++i)
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && uSeen++ == uId)
            iStream = static_cast<int>(i);
    if (iStream < 0)
        return;
    auto track = std::make_unique<SBinkTrack>();
    track->uId = uId;
    track->iStream = iStream;
    track->codec = OpenCodec(*format->streams[iStream]);
    if (!track->codec)
        return;
    // The output is fixed at two channels of 16 bits, 4 bytes a sample frame; kMixChannels has to
    // agree with it, and Write rounds to the same 4 bytes.
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* resampler = nullptr;
    if (Ff().swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, static_cast<int>(kMixRate),
                                 &track->codec->ch_layout, track->codec->sample_fmt,
                                 track->codec->sample_rate, 0, nullptr) < 0 ||
        Ff().swr_init(resampler) < 0)
    {
        Ff().swr_free(&resampler);
        return;
    }
    track->resampler.reset(resampler);
    WAVEFORMATEX wave{};
    wave.wFormatTag = WAVE_FORMAT_PCM;
    wave.nChannels = kMixChannels;
    wave.nSamplesPerSec = kMixRate;
    wave.wBitsPerSample = 16;
    wave.nBlockAlign = kMixChannels * 2;
    wave.nAvgBytesPerSec = kSoundBytesPerSecond;
    DSBUFFERDESC desc{};
    desc.dwSize = kDSBufferDescSize;
    desc.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_LOCSOFTWARE;
    desc.dwBufferBytes = kSoundBufferBytes;
    desc.lpwfxFormat = &wave;
    if (FAILED(device->CreateSoundBuffer(&desc, &track->pBuffer, nullptr)))
    {
        // Keeps the destructor from releasing a buffer that was never made.
        track->pBuffer = nullptr;
        return;
    }
    {
        // Listed only now that the buffer exists, since the keeper uses it without checking.
        std::lock_guard<std::mutex> lock(System().soundLock);
        System().vLiveTracks.push_back(track.get());
    }
    System().keeper.EnsureRunning();
    vTracks.push_back(std::move(track));
}

// Decodes one packet for each track that plays its stream; ids listed twice make two tracks, and
// both get it. A packet the decoder refuses is skipped.
void SBinkDecoder::FeedSound(const AVPacket& input)
{
    for (auto& track : vTracks)
    {
        if (track->iStream != input.stream_index || track->pBuffer == nullptr)
            continue;
        if (Ff().avcodec_send_packet(track->codec.get(), &input) < 0)
            continue;
        while (Ff().avcodec_receive_frame(track->codec.get(), work.get()) >= 0)
        {
            // An upper bound that includes samples the resampler still holds from earlier calls;
            // swr_convert then says how many it really wrote. A bound of 1024 sample frames in
            // stereo needs 1024 * 2 * 2 = 4096 bytes.
            const int maxOut = Ff().swr_get_out_samples(track->resampler.get(), work->nb_samples);
            if (maxOut > 0)
            {
                std::vector<uint8_t> pcm(static_cast<size_t>(maxOut) * kMixChannels * 2);
                uint8_t* out[1] = {pcm.data()};
                const int converted =
                    Ff().swr_convert(track->resampler.get(), out, maxOut,
                                     const_cast<const uint8_t**>(work->extended_data), work->nb_samples);
                if (converted > 0)
                    track->Write(pcm.data(), static_cast<uint32_t>(converted) * kMixChannels * 2);
            }
            Ff().av_frame_unref(work.get());
        }
    }
}

// Appends sound to the ring and puts silence behind it. The lock covers the whole step, so the
// keeper cannot move on between reading the play cursor and writing.
void SBinkTrack::Write(const uint8_t* data, uint32_t bytes)
{
    std::lock_guard<std::mutex> lock(System().soundLock);
    DWORD uPlay = 0, uUnused = 0;
    if (FAILED(pBuffer->GetCurrentPosition(&uPlay, &uUnused)))
        return;
    // Adding the size first keeps the unsigned difference from wrapping below zero: with the play
    // cursor 100 bytes before the ring's end and uWrite at 100, the distance is 200.
    uint32_t uAhead = (uWrite + kSoundBufferBytes - uPlay) % kSoundBufferBytes;
    if (uAhead > kSoundMaxAhead)
    {
        // The play cursor overtook the written sound: continue just ahead of it.
        uWrite = (uPlay + kSoundLead) % kSoundBufferBytes;
        uAhead = kSoundLead;
    }
    // Sound beyond the one-second cap is dropped, and the rest is cut to whole 4-byte sample
    // frames. With the cap already reached bytes is 0 and only the silence is written.
    bytes = std::min(bytes, kSoundMaxAhead - uAhead) / 4 * 4;
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // Sound and silence together end at most 1.25 seconds ahead of the play cursor, so in a ring
    // of two seconds they do not run into it. A range that passes the ring's end comes back in two
    // pieces.
    if (FAILED(pBuffer->Lock(uWrite, bytes + kSoundSilenceAfter, &p1, &n1, &p2, &n2, 0)))
        return;
    // The locked ranges hold the sound, then the silence after it.
    uint32_t uDone = 0;
    for (auto [p, n] : {std::pair{static_cast<uint8_t*>(p1), n1}, std::pair{static_cast<uint8_t*>(p2), n2}})
    {
        if (p == nullptr)
            continue;
        // With 1000 bytes of sound and a first piece of 600, the first piece takes 600 and the
        // second the other 400, followed by zeros.
        const uint32_t uSound = uDone < bytes ? std::min<uint32_t>(n, bytes - uDone) : 0;
        std::memcpy(p, data + uDone, uSound);
        std::memset(p + uSound, 0, n - uSound);
        uDone += n;
    }
    pBuffer->Unlock(p1, n1, p2, n2);
    // Moves past the sound only, so that the next call overwrites the silence and the sound joins
    // without a gap.
    uWrite = (uWrite + bytes) % kSoundBufferBytes;
}

int32_t CMemoryVideoSource::Read(void* buffer, int32_t count)
{
    // The count is checked before the cast below, where a negative one would turn into a huge
    // unsigned number.
    if (count <= 0 || m_uPosition >= m_uSize)
        return 0;
    const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(count), m_uSize - m_uPosition);
    std::memcpy(buffer, m_pData + m_uPosition, n);
    m_uPosition += n;
    return static_cast<int32_t>(n);
}

bool CMemoryVideoSource::Seek(uint64_t position)
{
    // The position just past the last byte is allowed; reading there gives 0.
    if (position > m_uSize)
        return false;
    m_uPosition = position;
    return true;
}

int32_t BinkOpenDirectSound(uintptr_t param)
{
    // No reference is taken, so the caller keeps the device alive while videos use it. A param of
    // 0 stores null, and videos then fall back on the registered device.
    System().pExplicit = reinterpret_cast<IDirectSound8*>(param);
    return 1;
}

int32_t BinkSetSoundSystem(BINKSNDSYSOPEN open, uintptr_t param)
{
    if (open == nullptr)
        return 0;
    // The opener stores the device itself; only its yes or no is kept here, and without a yes
    // videos open silent.
    System().bOpened = open(param) != 0;
    return System().bOpened ? 1 : 0;
}

void BinkSetSoundTrack(uint32_t count, const uint32_t* trackIds)
{
    if (trackIds == nullptr)
        count = 0;
    System().vTracks.assign(trackIds, trackIds + count);
}

void BinkSetFrameRate(uint32_t frameRate, uint32_t frameRateDiv)
{
    // Stored as given; a 0 is recognised when a video is opened.
    System().uFrameRate = frameRate;
    System().uFrameRateDiv = frameRateDiv;
}

void SetVideoOpener(PFNVIDEOOPENER opener)
{
    System().pfnOpener = opener;
}

HBINK BinkOpen(const char* name, uint32_t flags)
{
    if (name == nullptr)
        return nullptr;
    PFNVIDEOOPENER opener = System().pfnOpener != nullptr ? System().pfnOpener : &OpenFromDisk;
    std::unique_ptr<IVideoSource> source = opener(name);
    if (!source)
    {
        LogLine(std::string("video: cannot open ") + name);
        return nullptr;
    }
    // Without the libraries the loader's line says why; no second line.
    if (!LoadFfmpeg())
        return nullptr;
    HBINK bink = BinkOpenSource(std::move(source), flags);
    if (bink == nullptr)
        LogLine(std::string("video: not a video it can play: ") + name);
    return bink;
}

// Builds the decoder, checks size and rate, counts the frames, rewinds, and only then adds sound
// and lists the video. Each failure returns before that last part, so the unique_ptr frees
// everything and no shared state has to be undone.
HBINK BinkOpenSource(std::unique_ptr<IVideoSource> source, uint32_t flags)
{
    if (!source)
        return nullptr;
    if (!LoadFfmpeg())
        return nullptr;

    auto decoder = std::make_unique<SBinkDecoder>();
    decoder->source = std::move(source);
    decoder->packet.reset(Ff().av_packet_alloc());
    decoder->picture.reset(Ff().av_frame_alloc());
    decoder->work.reset(Ff().av_frame_alloc());
    if (!decoder->packet || !decoder->picture || !decoder->work || !decoder->OpenDemuxer())
        return nullptr;

    const int iVideo =
        Ff().av_find_best_stream(decoder->format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (iVideo < 0)
        return nullptr;
    decoder->iVideoStream = iVideo;
    // Refers into the demuxer that Rewind closes further down, so size and rate are copied out and
    // the stream is not used after that.
    const AVStream& stream = *decoder->format->streams[iVideo];
    const int iWidth = stream.codecpar->width;
    const int iHeight = stream.codecpar->height;
    if (iWidth <= 0 || iHeight <= 0 || iWidth > kMaxDimension || iHeight > kMaxDimension)
        return nullptr;
    // The average rate comes first; where the container leaves it unset, FFmpeg's guess at the
    // base rate stands in.
    AVRational rate = stream.avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = stream.r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0 || av_q2d(rate) > kMaxFrameRate)
        return nullptr;
    decoder->video = OpenCodec(stream);
    if (!decoder->video)
        return nullptr;

    // The header's frame count may lie; the packets are counted instead.
    const uint32_t uFrames = decoder->CountVideoPackets();
    // Counting has used up the file, so the demuxer has to start again before the first picture.
    if (uFrames == 0 || !decoder->Rewind())
        return nullptr;

    auto bink = std::make_unique<BINK>();
    bink->Width = static_cast<uint32_t>(iWidth);
    bink->Height = static_cast<uint32_t>(iHeight);
    bink->Frames = uFrames;
    bink->FrameNum = 1;
    // Kept as a fraction so that nothing is rounded: 29.97 frames a second arrive as 30000 over
    // 1001.
    bink->FrameRate = static_cast<uint32_t>(rate.num);
    bink->FrameRateDiv = static_cast<uint32_t>(rate.den);
    if ((flags & BINK_OPEN_FRAME_RATE) != 0 && System().uFrameRate != 0 && System().uFrameRateDiv != 0)
    {
        bink->FrameRate = System().uFrameRate;
        bink->FrameRateDiv = System().uFrameRateDiv;
    }

    SSoundSystem& system = System();
    // The device given to the opener wins over the registered one.
    IDirectSound8* device = system.pExplicit != nullptr ? system.pExplicit : system.pRegistered;
    if (system.bOpened && device != nullptr && (flags & BINK_OPEN_SOUND_TRACK) != 0)
        for (uint32_t uId : system.vTracks)
            decoder->OpenSoundTrack(uId, device);

    // From here the BINK owns the decoder through a plain pointer, and BinkClose must delete both.
    bink->pDecoder = decoder.release();
    system.vOpen.push_back(bink.get());
    // A video opens playing, its sound on.
    BinkSetSoundOnOff(bink.get(), 1);
    return bink.release();
}

void BinkClose(HBINK bink)
{
    if (bink == nullptr)
        return;
    auto& open = System().vOpen;
    // Taken off the list before anything is freed, so that SetVideoSoundDevice never meets a
    // closed video.
    open.erase(std::remove(open.begin(), open.end(), bink), open.end());
    BinkSetSoundOnOff(bink, 0);
    delete bink->pDecoder;
    delete bink;
}

// Brings the decoder to FrameNum, where uDecoded says how far it has come. At 5 with FrameNum 8 it
// decodes three more frames; with FrameNum 2 it rewinds and decodes two. Asking again for the same
// frame costs nothing.
int32_t BinkDoFrame(HBINK bink)
{
    if (bink == nullptr || bink->pDecoder == nullptr)
        return 1;
    SBinkDecoder& decoder = *bink->pDecoder;
    if (decoder.bBroken)
        return 1;
    const uint32_t uTarget = bink->FrameNum;
    if (decoder.uDecoded == uTarget)
        return 0;
    if (decoder.uDecoded > uTarget && !decoder.Rewind())
        return 1;
    // Frames in between are decoded too, since later ones may build on them; their sound also goes
    // to the tracks.
    while (decoder.uDecoded < uTarget)
        if (!decoder.DecodeNext())
            return 1;
    return 0;
}

void BinkNextFrame(HBINK bink)
{
    if (bink == nullptr || bink->Frames == 0)
        return;
    // Only the number changes here; the next BinkDoFrame does the decoding, and the step from the
    // last frame to 1 makes it rewind.
    bink->FrameNum = bink->FrameNum >= bink->Frames ? 1 : bink->FrameNum + 1;
}

void BinkGoto(HBINK bink, uint32_t frame, int32_t)
{
    if (bink == nullptr || bink->Frames == 0)
        return;
    // Of 100 frames, 0 gives 1 and 250 gives 100. The check above also keeps the upper bound from
    // falling below the lower one, which std::clamp does not allow.
    bink->FrameNum = std::clamp<uint32_t>(frame, 1, bink->Frames);
}

int32_t BinkCopyToBuffer(HBINK bink, void* dest, int32_t pitch, uint32_t destHeight, uint32_t x, uint32_t y,
                         uint32_t flags)
{
    if (bink == nullptr || bink->pDecoder == nullptr || dest == nullptr || pitch <= 0)
        return 1;
    SBinkDecoder& decoder = *bink->pDecoder;
    const AVFrame& picture = *decoder.picture;
    // Nothing has been decoded yet.
    if (picture.data[0] == nullptr || picture.width <= 0 || picture.height <= 0)
        return 1;

    // Holds for BINKSURFACE32 and for format values not listed below.
    AVPixelFormat eFormat = AV_PIX_FMT_RGBA;
    uint32_t uBytes = 4;
    switch (flags & BINKSURFACEMASK)
    {
    case BINKSURFACE24:
        eFormat = AV_PIX_FMT_BGR24;
        uBytes = 3;
        break;
    case BINKSURFACE555:
        eFormat = AV_PIX_FMT_RGB555LE;
        uBytes = 2;
        break;
    case BINKSURFACE565:
        eFormat = AV_PIX_FMT_RGB565LE;
        uBytes = 2;
        break;
    default:
        break;
    }

    // The decoder may give another size than the header said: copy what both agree on and the buffer holds.
    const int iW = std::min(picture.width, static_cast<int>(bink->Width));
    const int iH = std::min(picture.height, static_cast<int>(bink->Height));
    // Whole pixels in a row: a pitch of 1000 at 3 bytes gives 333, and the odd byte is left alone.
    // At x = 300 at most 33 columns are then copied.
    const uint64_t uColumns = static_cast<uint64_t>(pitch) / uBytes;
    // Past this check the subtractions below cannot go under zero.
    if (x >= uColumns || y >= destHeight)
        return 1;
    const auto uCopyW = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(iW), uColumns - x));
    const uint32_t uCopyH = std::min<uint32_t>(static_cast<uint32_t>(iH), destHeight - y);

    // Converted into our own padded picture first: the converter may write past the width it is given.
    if (decoder.eConvertedFormat != eFormat || decoder.iConvertedW != picture.width ||
        decoder.iConvertedH != picture.height)
    {
        if (decoder.aConverted[0] != nullptr)
            Ff().av_freep(&decoder.aConverted[0]);
        // Marks the block as gone before the new one is made, so that after a failed allocation
        // the next call tries again instead of using it.
        decoder.eConvertedFormat = AV_PIX_FMT_NONE;
        if (Ff().av_image_alloc(decoder.aConverted, decoder.aConvertedPitch, picture.width, picture.height,
                                eFormat, 64) < 0)
            return 1;
        decoder.eConvertedFormat = eFormat;
        decoder.iConvertedW = picture.width;
        decoder.iConvertedH = picture.height;
    }
    // sws_getCachedContext takes the old context over, returning it when the settings match and
    // freeing it otherwise. That is why the pointer is released to it and the result stored even
    // when null. Source and target sizes are equal, so only the pixel format changes.
    SwsContext* scaler = Ff().sws_getCachedContext(
        decoder.scaler.release(), picture.width, picture.height, static_cast<AVPixelFormat>(picture.format),
        picture.width, picture.height, eFormat, SWS_POINT, nullptr, nullptr, nullptr);
    decoder.scaler.reset(scaler);
    if (scaler == nullptr)
        return 1;
    if (Ff().sws_scale(scaler, picture.data, picture.linesize, 0, picture.height, decoder.aConverted,
                       decoder.aConvertedPitch) != picture.height)
        return 1;

    auto* out =
        static_cast<uint8_t*>(dest) + static_cast<size_t>(y) * static_cast<size_t>(pitch) + x * uBytes;
    // Row by row, because our rows are padded for the 64-byte alignment and the target has a pitch
    // of its own.
    for (uint32_t row = 0; row < uCopyH; ++row)
    {
        std::memcpy(out + static_cast<size_t>(row) * static_cast<size_t>(pitch),
                    decoder.aConverted[0] +
                        static_cast<size_t>(row) * static_cast<size_t>(decoder.aConvertedPitch[0]),
                    static_cast<size_t>(uCopyW) * uBytes);
    }
    return 0;
}

void BinkSetVolume(HBINK bink, uint32_t trackId, int32_t volume)
{
    if (bink == nullptr || bink->pDecoder == nullptr)
        return;
    // Tracks opened twice with the same id are all set.
    for (auto& track : bink->pDecoder->vTracks)
    {
        if (track->uId == trackId)
        {
            track->iVolume = volume;
            track->pBuffer->SetVolume(ToBufferVolume(volume));
        }
    }
}

void BinkSetSoundOnOff(HBINK bink, int32_t on)
{
    if (bink == nullptr || bink->pDecoder == nullptr)
        return;
    SBinkDecoder& decoder = *bink->pDecoder;
    decoder.bSoundOn = on != 0;
    // Playback loops because the buffer is a ring that Write keeps refilling; without looping it
    // would stop after two seconds.
    for (auto& track : decoder.vTracks)
        if (decoder.bSoundOn)
            track->pBuffer->Play(0, 0, DSBPLAY_LOOPING);
        else
            track->pBuffer->Stop();
}

bool BinkGetTrackBufferVolume(HBINK bink, uint32_t trackId, int32_t* volume)
{
    if (bink == nullptr || bink->pDecoder == nullptr || volume == nullptr)
        return false;
    for (auto& track : bink->pDecoder->vTracks)
        if (track->uId == trackId)
            return SUCCEEDED(track->pBuffer->GetVolume(volume));
    return false;
}

bool BinkIsSoundPlaying(HBINK bink)
{
    if (bink == nullptr || bink->pDecoder == nullptr)
        return false;
    for (auto& track : bink->pDecoder->vTracks)
    {
        DWORD status = 0;
        if (SUCCEEDED(track->pBuffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING) != 0)
            return true;
    }
    return false;
}

// Zeroes the stretch of each ring between the last pass and the play cursor. The keeper's thread
// and direct callers may both run it; soundLock keeps them apart from each other and from Write.
void SilencePlayedVideoSound()
{
    std::lock_guard<std::mutex> lock(System().soundLock);
    for (SBinkTrack* track : System().vLiveTracks)
    {
        DWORD uPlay = 0, uUnused = 0;
        // A cursor that has not moved leaves nothing to clear. A full lap looks the same, so
        // passes must come less than two seconds apart.
        if (FAILED(track->pBuffer->GetCurrentPosition(&uPlay, &uUnused)) || uPlay == track->uSilencedTo)
            continue;
        // Going from 100 bytes before the ring's end to offset 50 gives 150 bytes, which Lock
        // returns as pieces of 100 and 50.
        const uint32_t uPlayed = (uPlay + kSoundBufferBytes - track->uSilencedTo) % kSoundBufferBytes;
        void* p1 = nullptr;
        void* p2 = nullptr;
        DWORD n1 = 0, n2 = 0;
        if (SUCCEEDED(track->pBuffer->Lock(track->uSilencedTo, uPlayed, &p1, &n1, &p2, &n2, 0)))
        {
            if (p1 != nullptr)
                std::memset(p1, 0, n1);
            if (p2 != nullptr)
                std::memset(p2, 0, n2);
            track->pBuffer->Unlock(p1, n1, p2, n2);
        }
        track->uSilencedTo = uPlay;
    }
}

void SetVideoSoundDevice(IDirectSound8* device)
{
    SSoundSystem& system = System();
    // The same device again changes no reference count and leaves the videos' tracks alone.
    if (system.pRegistered == device)
        return;
    // Buffers of the device going away are dropped first: those videos go on without sound.
    for (BINK* bink : system.vOpen)
        if (bink->pDecoder != nullptr && system.pRegistered != nullptr && system.pExplicit == nullptr)
            bink->pDecoder->vTracks.clear();
    // The new reference is taken before the old one is given up; by now the old device's video
    // buffers have been released where videos were using it.
    if (device != nullptr)
        device->AddRef();
    if (system.pRegistered != nullptr)
        system.pRegistered->Release();
    system.pRegistered = device;
}

void ResetVideoSystem()
{
    // The registered device and the videos already open are left as they are.
    SSoundSystem& system = System();
    system.bOpened = false;
    system.pExplicit = nullptr;
    system.vTracks.clear();
    system.uFrameRate = 0;
    system.uFrameRateDiv = 1;
    system.pfnOpener = nullptr;
    RestoreInstalledFfmpeg();
}
} // namespace platform
