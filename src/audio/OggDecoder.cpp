// Ogg Vorbis through libvorbisfile, reading the file stream past the container header.
#include "audio/OggDecoder.h"

#include "audio/VraxFile.h"
#include "audio/WavDecoder.h"
#include "core/files/Stream.h"
#include "platform/Log.h"
#include "platform/SharedLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>

// The calls the decoder makes, resolved from libvorbisfile when the first Ogg sound opens: a start that plays
// none neither maps nor relocates it (nor libvorbis and libogg behind it).
#define CORVESSA_VORBISFILE_CALLS(X)                                                                         \
    X(ov_open_callbacks)                                                                                     \
    X(ov_clear)                                                                                              \
    X(ov_pcm_total)                                                                                          \
    X(ov_streams)                                                                                            \
    X(ov_info)                                                                                               \
    X(ov_pcm_seek)                                                                                           \
    X(ov_read_float)

// Turns the Ogg part of a CStream into 16-bit PCM through library functions looked up at run time.
// Vorbis() fills one shared table of function pointers under a mutex, and Open keeps a pointer to
// it, so a successful Open has to come before any decoding. Open checks the container header,
// hands the library an SOggSource through which the callbacks read, seek and tell, and settles the
// output format. Read then continues from the last decoded frame or seeks first, and converts the
// floats as they arrive.
struct SVorbisCalls
{
// decltype takes the signature from the vorbisfile header without evaluating the name, so the
// pointers match the declarations and no link-time reference to the library arises.
#define CORVESSA_VORBISFILE_FIELD(name) decltype(&::name) name = nullptr;
    CORVESSA_VORBISFILE_CALLS(CORVESSA_VORBISFILE_FIELD)
#undef CORVESSA_VORBISFILE_FIELD
};

namespace
{
/// The library of the headers: vorbisfile has kept major version 3 since its first release.
constexpr const char* kInstalledVorbisFile = "libvorbisfile.so.3";

// One state shared by all decoders. bTried and bLoaded are separate so that a failed attempt is
// remembered as well as a successful one.
struct SVorbisLoader
{
    std::mutex mutex;
    std::string sFile; ///< a replacement set by tests, or empty
    bool bTried = false;
    bool bLoaded = false;
    std::string sFailure;
    SVorbisCalls calls;
};

SVorbisLoader& VorbisLoader()
{
    // A function-local static is built on first use, and only once even with several threads, so
    // no order of static initialisers matters.
    static SVorbisLoader s;
    return s;
}

bool ResolveVorbis(const char* pszFile, SVorbisCalls& calls, std::string& sFailure)
{
    // Kept loaded once opened: decoders still open use its calls.
    void* handle = platform::OpenSharedLibrary(pszFile, sFailure);
    bool bOk = handle != nullptr;
// Each expansion runs only while bOk holds: a null handle is never searched, and sFailure keeps
// the text of the first call that was not found.
#define CORVESSA_VORBISFILE_RESOLVE(name)                                                                    \
    if (bOk)                                                                                                 \
    {                                                                                                        \
        void* address = platform::FindSharedSymbol(handle, pszFile, #name, sFailure);                        \
        calls.name = reinterpret_cast<decltype(calls.name)>(address);                                        \
        bOk = address != nullptr;                                                                            \
    }
    CORVESSA_VORBISFILE_CALLS(CORVESSA_VORBISFILE_RESOLVE)
#undef CORVESSA_VORBISFILE_RESOLVE
    return bOk;
}

/// The resolved calls, loading them on the first use; null after a failure, with one line saying what is
/// missing at each use, until the library's file changes.
const SVorbisCalls* Vorbis()
{
    SVorbisLoader& loader = VorbisLoader();
    std::lock_guard<std::mutex> lock(loader.mutex);
    if (!loader.bTried)
    {
        // Set before the attempt, so a missing library is not searched for again at each open;
        // only SetOggLibraryFile clears it.
        loader.bTried = true;
        // Filled locally and copied only on full success, so a half-resolved table never reaches
        // loader.calls.
        SVorbisCalls calls;
        loader.sFailure.clear();
        loader.bLoaded = ResolveVorbis(loader.sFile.empty() ? kInstalledVorbisFile : loader.sFile.c_str(),
                                       calls, loader.sFailure);
        if (loader.bLoaded)
            loader.calls = calls;
    }
    if (!loader.bLoaded)
    {
        platform::LogLine("audio: " + loader.sFailure);
        return nullptr;
    }
    return &loader.calls;
}

// Upper limit of frames asked for in one ov_read_float call; the library may return fewer, which
// is why Read loops.
constexpr long kReadFrames = 1024;
/// Holes in a damaged stream are skipped; this many in a row end the read.
constexpr int kMaxHoles = 64;

// What the library hands back to the callbacks. uBase and uSize are both positions in the whole
// file: uSize is the file's end, not the length of the Ogg part. The stream pointer is not counted
// here; the decoder's m_stream keeps the stream alive.
struct SOggSource
{
    CStream* pStream;
    uint32_t uBase;
    uint32_t uSize;
};

size_t ReadCallback(void* buffer, size_t size, size_t count, void* source)
{
    auto* pSource = static_cast<SOggSource*>(source);
    // Keeps the division in the return statement away from zero.
    if (size == 0)
        return 0;
    const size_t uWanted = std::min<size_t>(size * count, std::numeric_limits<int32_t>::max());
    const int32_t iRead = pSource->pStream->Read(buffer, static_cast<int32_t>(uWanted));
    // The result counts items, not bytes, as fread does; an error and the end of the stream both
    // give 0.
    return iRead > 0 ? static_cast<size_t>(iRead) / size : 0;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence)
{
    auto* pSource = static_cast<SOggSource*>(source);
    int64_t iTarget;
    switch (whence)
    {
    case SEEK_SET:
        // The library counts from the start of the Ogg data. With no loop records uBase is 24, so
        // its offset 100 is file position 124.
        iTarget = int64_t{pSource->uBase} + offset;
        break;
    case SEEK_CUR:
        iTarget = int64_t{pSource->pStream->Tell()} + offset;
        break;
    case SEEK_END:
        iTarget = int64_t{pSource->uSize} + offset;
        break;
    default:
        return -1;
    }
    // Keeps the library out of the container header. The end itself is allowed because vorbisfile
    // seeks there to learn the length. Open limits uSize to the int32_t range, so the cast below
    // cannot cut the target.
    if (iTarget < pSource->uBase || iTarget > pSource->uSize)
        return -1;
    return pSource->pStream->Seek(STREAM_SEEK_SET, static_cast<int32_t>(iTarget)) ? 0 : -1;
}

long TellCallback(void* source)
{
    auto* pSource = static_cast<SOggSource*>(source);
    // The inverse of the SEEK_SET case: with uBase 24, file position 124 is reported as 100.
    return static_cast<long>(pSource->pStream->Tell()) - static_cast<long>(pSource->uBase);
}
} // namespace

int16_t Pcm16FromFloat(float sample)
{
    const float fScaled = sample * 32767.0f;
    // The negated comparison is also true for NaN, which therefore becomes -32768 and never
    // reaches lrintf.
    if (!(fScaled > -32768.0f))
        return -32768;
    if (fScaled >= 32767.0f)
        return 32767;
    // In the default rounding mode halves go to the even neighbour: 0.5 scales to 16383.5 and
    // gives 16384.
    return static_cast<int16_t>(std::lrintf(fScaled));
}

void SetOggLibraryFile(const char* file)
{
    SVorbisLoader& loader = VorbisLoader();
    std::lock_guard<std::mutex> lock(loader.mutex);
    const std::string sFile = file != nullptr ? file : "";
    // Only a changed name asks for a new attempt; setting the same one again keeps the loaded
    // table or the remembered failure.
    if (sFile != loader.sFile)
    {
        loader.sFile = sFile;
        loader.bTried = false;
    }
}

COggDecoder::COggDecoder() = default;

COggDecoder::~COggDecoder()
{
    Close();
}

void COggDecoder::Close()
{
    // m_file is set only after ov_open_callbacks succeeded, so ov_clear never sees an unopened
    // structure and m_pCalls is not null here.
    if (m_file)
    {
        // ov_clear wipes the structure, the source pointer with it.
        auto* pSource = static_cast<SOggSource*>(m_file->datasource);
        m_pCalls->ov_clear(m_file.get());
        delete pSource;
        m_file.reset();
    }
    // Dropped after ov_clear, since the library can reach the stream through the source until
    // then.
    m_stream.Reset();
}

bool COggDecoder::Open(CStream* stream)
{
    // A decoder can be opened again; if this open fails, m_file stays empty and Read returns
    // false.
    Close();
    if (stream == nullptr || !stream->Seek(STREAM_SEEK_SET, 0))
        return false;
    const uint32_t uSize = stream->Size();
    // Stream positions are passed to Seek as int32_t, so a larger file could not be addressed.
    if (uSize > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
        return false;
    uint8_t header[kVraxHeaderSize];
    if (stream->Read(header, kVraxHeaderSize) != static_cast<int32_t>(kVraxHeaderSize))
        return false;
    SVraxHeader info;
    // The sum is done in 64 bits, so a huge loop count cannot wrap round to a small offset and
    // pass the size check.
    if (!ParseVraxHeader(header, info) || info.iLoopCount < 0 ||
        uint64_t{kVraxHeaderSize} + uint64_t{static_cast<uint32_t>(info.iLoopCount)} * kVraxLoopRecordSize >
            uSize)
        return false;
    int32_t iLoopStart = 0;
    if (info.iLoopCount > 0)
    {
        // Only the first record is used, and of it the first four bytes, little-endian: 10 27 00
        // 00 gives frame 10000. The top byte is made unsigned before the shift because a value of
        // 0x80 or more would not fit a signed int.
        uint8_t record[kVraxLoopRecordSize];
        if (stream->Read(record, kVraxLoopRecordSize) != static_cast<int32_t>(kVraxLoopRecordSize))
            return false;
        iLoopStart = static_cast<int32_t>(record[0] | record[1] << 8 | record[2] << 16 |
                                          static_cast<uint32_t>(record[3]) << 24);
    }
    // Skips all loop records, including those not read. The seek below matters because
    // ov_open_callbacks starts at the stream's current position.
    const uint32_t uBase = kVraxHeaderSize + static_cast<uint32_t>(info.iLoopCount) * kVraxLoopRecordSize;
    if (info.uChannels == 0 || !stream->Seek(STREAM_SEEK_SET, static_cast<int32_t>(uBase)))
        return false;

    // Asked for only after the header checks, so a file that fails them does not cause the library
    // to be loaded.
    const SVorbisCalls* pCalls = Vorbis();
    if (pCalls == nullptr)
        return false;
    m_pCalls = pCalls;
    auto file = std::make_unique<OggVorbis_File>();
    auto* pSource = new SOggSource{stream, uBase, uSize};
    // The close callback is null because the stream's lifetime belongs to its reference count, not
    // to the library.
    const ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
    // After a failed open the source is still ours to delete; the local file structure frees
    // itself and no stream reference has been taken yet.
    if (m_pCalls->ov_open_callbacks(pSource, file.get(), nullptr, 0, callbacks) != 0)
    {
        delete pSource;
        return false;
    }
    m_file = std::move(file);
    // This reference is the one m_stream gives back in Close; the caller keeps its own.
    stream->AddRef();
    m_stream = CRefPtr<CStream>::Adopt(stream);

    // Every link must match the header's channels: the samples are laid out by them.
    const ogg_int64_t iTotal = m_pCalls->ov_pcm_total(m_file.get(), -1);
    const long lLinks = m_pCalls->ov_streams(m_file.get());
    bool bGood = iTotal >= 0 && lLinks >= 1;
    for (long i = 0; bGood && i < lLinks; ++i)
    {
        const vorbis_info* pInfo = m_pCalls->ov_info(m_file.get(), static_cast<int>(i));
        bGood = pInfo != nullptr && pInfo->channels == static_cast<int>(info.uChannels);
    }
    if (!bGood)
    {
        Close();
        return false;
    }

    SAudioFormat format;
    // A frame count above what the stream holds is cut to it.
    format.uFrames = static_cast<uint32_t>(std::min<ogg_int64_t>(info.uFrames, iTotal));
    format.uBits = 16;
    format.uChannels = info.uChannels;
    format.uSampleRate = info.uSampleRate;
    format.iLoopStart = iLoopStart;
    // The loop end is the last frame itself, not one past it. If the header says 48000 frames and
    // the stream holds 47000, uFrames is 47000 and the loop end 46999.
    format.iLoopEnd = static_cast<int32_t>(format.uFrames) - 1;
    format.bValid = true;
    // The upper limit exists because a wave format stores its block size in 16 bits.
    if (format.uSampleRate == 0 || format.BlockAlign() > 0xFFFF)
    {
        Close();
        return false;
    }
    m_format = format;
    m_uBase = uBase;
    m_uSize = uSize;
    // A freshly opened file stands at frame 0, so a first read from the start needs no seek.
    m_uDecodePosition = 0;
    m_uStreamPosition = 0;
    return true;
}

bool COggDecoder::Read(void* destination, int32_t start, int32_t count)
{
    if (!m_file || !ResolveReadRange(m_format.uFrames, start, count))
        return false;
    if (static_cast<uint64_t>(start) != m_uDecodePosition)
    {
        if (m_pCalls->ov_pcm_seek(m_file.get(), start) != 0)
        {
            // No start from 0 upwards can equal this value, so the next read has to seek again.
            m_uDecodePosition = std::numeric_limits<uint64_t>::max();
            return false;
        }
        m_uDecodePosition = static_cast<uint32_t>(start);
    }
    auto* pOut = static_cast<int16_t*>(destination);
    const uint32_t uChannels = m_format.uChannels;
    uint32_t uLeft = static_cast<uint32_t>(count);
    int iHoles = 0;
    while (uLeft > 0)
    {
        float** ppPcm = nullptr;
        int iLink = 0;
        const long lGot = m_pCalls->ov_read_float(
            m_file.get(), &ppPcm, static_cast<int>(std::min<uint32_t>(uLeft, kReadFrames)), &iLink);
        // A hole writes no output and leaves uLeft as it was. OV_HOLE is negative, so the 65th in
        // a row falls through to the failure below.
        if (lGot == OV_HOLE && ++iHoles <= kMaxHoles)
            continue;
        if (lGot <= 0)
        {
            // The decoding position is no longer known; the next read seeks.
            m_uDecodePosition = std::numeric_limits<uint64_t>::max();
            return false;
        }
        iHoles = 0;
        const uint32_t uGot = static_cast<uint32_t>(std::min<long>(lGot, uLeft));
        // The library gives one array per channel, while the output is interleaved: left 0, right
        // 0, left 1, right 1 for stereo. Open's check of every link guarantees that ppPcm has
        // uChannels arrays.
        for (uint32_t f = 0; f < uGot; ++f)
            for (uint32_t c = 0; c < uChannels; ++c)
                *pOut++ = Pcm16FromFloat(ppPcm[c][f]);
        uLeft -= uGot;
        m_uDecodePosition += uGot;
    }
    return true;
}

#include "platform/Safeguards.h"
