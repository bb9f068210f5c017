// Pack entry readers.
#include "core/files/PackEntryReader.h"

#include "core/files/PackFile.h"
#include "core/files/PackIndex.h"
#include "core/strings/Crc32.h"

#include <algorithm>
#include <cstring>

namespace
{
// Reads one zip entry, stored or deflated, from a pack file's descriptor. Open matches the local
// header with the index and keeps the data that came with it; Read, Seek and LoadWhole then work
// on the entry. A Read with no verdict yet first checks the whole entry against its CRC, and the
// verdict is kept in the reader and in an atomic the caller may share. Data is served through a
// window, the range of uncompressed offsets that m_pWindow holds. Deflated data decodes forwards
// only, so going back past the window means a Rewind.
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kLocalHeaderSize = 30;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kFlagEncrypted = 0x0001;
/// Deflate cannot expand a byte into more than this: a 258-byte match in two bits.
constexpr uint64_t kMaxDeflateRatio = 1032;
} // namespace

bool CPackEntryReader::ReadAt(uint64_t offset, void* buffer, uint32_t count) const
{
    if (!PackReadAt(m_iFd, offset, buffer, count))
        return false;
    PackXor(buffer, count, m_uXor);
    return true;
}

bool CPackEntryReader::Open(int fd, uint64_t fileSize, const SPackEntry& entry,
                            std::atomic<EPackVerdict>* verdict, uint8_t xorValue, bool* compressed)
{
    Close();
    m_pVerdict = verdict;
    m_uXor = xorValue;
    m_iFd = fd;
    m_uFileSize = fileSize;
    if (compressed)
        *compressed = entry.uMethod != kStored;
    if (fd < 0 || uint64_t{entry.uLocalOffset} + kLocalHeaderSize > m_uFileSize)
        return false;

    // The header, its name and extra field (as long as the central directory's, as a rule) and the first
    // window of data, in one read.
    const uint64_t wanted = uint64_t{kLocalHeaderSize} + entry.uNameExtraLength +
                            std::min<uint64_t>(entry.uCompressedSize, kWindowSize - kLocalHeaderSize);
    const auto first = static_cast<uint32_t>(
        std::min<uint64_t>({wanted, m_uFileSize - entry.uLocalOffset, uint64_t{kWindowSize}}));
    if (!ReadAt(entry.uLocalOffset, m_aInput, first))
        return false;
    const uint8_t* header = m_aInput;
    if (ReadLe32(header) != kLocalSignature)
        return false;

    const uint16_t flags = ReadLe16(header + 6);
    const uint16_t method = ReadLe16(header + 8);
    m_uCompressedSize = ReadLe32(header + 18);
    m_uSize = ReadLe32(header + 22);
    if (compressed)
        *compressed = method != kStored;
    const uint32_t headerBytes = kLocalHeaderSize + ReadLe16(header + 26) + ReadLe16(header + 28);
    m_uDataStart = uint64_t{entry.uLocalOffset} + headerBytes;

    // The index and the local header must tell the same story, and the data must be in the file.
    if ((flags & kFlagEncrypted) || method != entry.uMethod || m_uCompressedSize != entry.uCompressedSize ||
        m_uSize != entry.uSize || m_uDataStart + m_uCompressedSize > m_uFileSize)
        return false;
    // A stored entry must have equal sizes. A deflated one may not claim more than the ratio
    // permits: 99 compressed bytes allow 100 * 1032 = 103200.
    if (method == kStored
            ? m_uSize != m_uCompressedSize
            : method != kDeflated || m_uSize > (m_uCompressedSize + uint64_t{1}) * kMaxDeflateRatio)
        return false;
    m_iMethod = method;
    m_uExpectedCrc = entry.uCrc;
    // If 450 bytes were read and the header takes 50, up to 400 bytes of data are already here; a
    // longer header than expected can leave none.
    m_uPrefetched = first > headerBytes ? std::min(first - headerBytes, m_uCompressedSize) : 0;
    m_pWindow = m_aInput + headerBytes;
    m_uPosition = 0;
    m_uWindowStart = 0;
    m_uWindowEnd = method == kStored ? m_uPrefetched : 0;
    // Decoding is put off until the first Read or Seek, which lets LoadWhole start from the
    // prefetched bytes.
    m_bNeedRewind = method == kDeflated;
    // Set only after all checks, so a failed Open leaves a reader whose Read returns 0.
    m_bOpen = true;
    m_bAtEnd = false;
    return true;
}

void CPackEntryReader::EndInflate()
{
    if (m_bInflateReady)
        inflateEnd(&m_zStream);
    m_bInflateReady = false;
}

void CPackEntryReader::Close()
{
    EndInflate();
    m_iFd = -1;
    m_bOpen = false;
    m_bAtEnd = true;
    m_eVerdict = EPackVerdict::Unchecked;
    m_pVerdict = nullptr;
    m_bNeedRewind = false;
    m_uPrefetched = 0;
    m_pWindow = nullptr;
    m_uWindowStart = m_uWindowEnd = 0;
}

// Starts decoding again from the first compressed byte and fills the first window. True means that
// the decoder was set up, even if that window came out empty.
bool CPackEntryReader::Rewind()
{
    m_bNeedRewind = false;
    m_uPosition = 0;
    m_uWindowStart = 0;
    m_uWindowEnd = 0;
    m_uPrefetched = 0; // the input buffer is reused from here on
    EndInflate();
    m_uReadOffset = m_uDataStart;
    m_uRemainingIn = m_uCompressedSize;
    m_uRemainingOut = m_uSize;
    // Clearing the struct selects zlib's own allocator and leaves avail_in at 0, which makes
    // InflateInto begin with a file read.
    m_zStream = z_stream{};
    // Negative window bits select raw deflate data with no zlib header, as zip stores it.
    if (inflateInit2(&m_zStream, -MAX_WBITS) != Z_OK)
        return false;
    m_bInflateReady = true;
    DecodeNextWindow();
    return true;
}

// Moves the window on to directly follow the last one, and the position with it. On failure or at
// the end the window is empty, with start and end equal, which Read takes as the end.
bool CPackEntryReader::DecodeNextWindow()
{
    m_uWindowStart = m_uWindowEnd;
    m_uPosition = m_uWindowEnd;
    m_pWindow = m_aOutput;
    if (!m_bInflateReady)
        return false;
    const uint32_t room = std::min(m_uRemainingOut, kWindowSize);
    InflateInto(m_aOutput, room, Z_SYNC_FLUSH);
    const uint32_t produced = room - m_zStream.avail_out;
    m_uRemainingOut -= produced;
    m_uWindowEnd = m_uWindowStart + produced;
    return produced > 0;
}

// Decodes until the room is full, the data ends or something fails. It returns no status: callers
// look at avail_out to see how much was produced. Input already waiting in m_zStream is used up
// before the file is read.
void CPackEntryReader::InflateInto(uint8_t* out, uint32_t room, int flush)
{
    m_zStream.next_out = out;
    m_zStream.avail_out = room;
    int result = Z_OK;
    while (result == Z_OK && m_zStream.avail_out > 0)
    {
        if (m_zStream.avail_in == 0 && m_uRemainingIn > 0)
        {
            const uint32_t piece = std::min(m_uRemainingIn, kWindowSize);
            if (!ReadAt(m_uReadOffset, m_aInput, piece))
                break;
            m_uReadOffset += piece;
            m_uRemainingIn -= piece;
            m_zStream.next_in = m_aInput;
            m_zStream.avail_in = piece;
        }
        // When the input has run out and no more output can be made, inflate returns Z_BUF_ERROR,
        // which ends the loop.
        result = inflate(&m_zStream, flush);
    }
}

bool CPackEntryReader::FillStoredWindow(uint32_t position)
{
    const uint32_t piece = std::min(kWindowSize, m_uSize - position);
    m_pWindow = m_aOutput;
    // Emptied before the read, because a failed read may have spoiled the buffer the old window
    // described.
    m_uWindowStart = m_uWindowEnd = position;
    if (piece == 0 || !ReadAt(m_uDataStart + position, m_aOutput, piece))
        return false;
    m_uWindowEnd = position + piece;
    return true;
}

EPackVerdict CPackEntryReader::Verdict()
{
    if (m_eVerdict == EPackVerdict::Unchecked && m_pVerdict)
        m_eVerdict = m_pVerdict->load(std::memory_order_relaxed);
    return m_eVerdict;
}

void CPackEntryReader::Record(EPackVerdict verdict)
{
    m_eVerdict = verdict;
    if (m_pVerdict)
        m_pVerdict->store(verdict, std::memory_order_relaxed);
}

bool CPackEntryReader::EnsureChecked()
{
    const EPackVerdict known = Verdict();
    if (known != EPackVerdict::Unchecked)
        return known == EPackVerdict::Sound;
    bool sound = false;
    if (m_iMethod == kStored)
        sound = CheckStored();
    else
    {
        // CheckDeflated runs to the end of the data, so the position is saved and sought again;
        // CheckStored leaves it alone.
        const uint32_t position = m_uPosition;
        sound = CheckDeflated();
        if (sound)
            Seek(position);
    }
    // A failed read is recorded as Damaged just as a wrong checksum is, and later readers given
    // the same atomic see that verdict.
    Record(sound ? EPackVerdict::Sound : EPackVerdict::Damaged);
    return sound;
}

bool CPackEntryReader::CheckStored()
{
    uint32_t crc = 0;
    uint32_t done = 0;
    if (m_uWindowStart == 0 && m_pWindow != m_aOutput)
    {
        // The bytes read with the header count; the rest goes through the output window.
        done = std::min(m_uWindowEnd, m_uSize);
        crc = Crc32Update(crc, m_pWindow, done);
    }
    uint32_t lastPiece = 0;
    while (done < m_uSize)
    {
        lastPiece = std::min(kWindowSize, m_uSize - done);
        if (!ReadAt(m_uDataStart + done, m_aOutput, lastPiece))
            return false;
        crc = Crc32Update(crc, m_aOutput, lastPiece);
        done += lastPiece;
    }
    if (m_pWindow == m_aOutput && lastPiece > 0)
    {
        // The check has overwritten the buffer behind the window, so the window must now describe
        // the last piece.
        m_uWindowStart = done - lastPiece;
        m_uWindowEnd = done;
    }
    return crc == m_uExpectedCrc;
}

bool CPackEntryReader::CheckDeflated()
{
    if (!Rewind())
        return false;
    uint32_t crc = Crc32Update(0, m_pWindow, m_uWindowEnd - m_uWindowStart);
    while (DecodeNextWindow())
        crc = Crc32Update(crc, m_pWindow, m_uWindowEnd - m_uWindowStart);
    // The decoder now stands at the end, so the next Read or Seek must start over.
    m_bNeedRewind = true;
    return m_uWindowEnd == m_uSize && crc == m_uExpectedCrc;
}

int32_t CPackEntryReader::Read(void* buffer, int32_t count)
{
    if (!m_bOpen || count <= 0 || !buffer || !EnsureChecked())
        return 0;
    if (m_bNeedRewind && !Rewind())
        return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    const auto wanted = static_cast<uint32_t>(count);
    uint32_t copied = 0;
    if (m_iMethod == kStored)
    {
        // Tells whether the position was at the end before this read. At 95 of 100, a read of 10
        // returns 5 and leaves it false, and the next read sets it; a deflated entry sets it in
        // the same short read.
        m_bAtEnd = m_uPosition == m_uSize;
        const uint32_t total = std::min(wanted, m_uSize - m_uPosition);
        while (copied < total)
        {
            if (m_uPosition >= m_uWindowStart && m_uPosition < m_uWindowEnd)
            {
                const uint32_t piece = std::min(m_uWindowEnd - m_uPosition, total - copied);
                std::memcpy(out + copied, m_pWindow + (m_uPosition - m_uWindowStart), piece);
                m_uPosition += piece;
                copied += piece;
            }
            else if (total - copied >= kWindowSize)
            {
                // Large reads go straight into the caller's buffer.
                if (!ReadAt(m_uDataStart + m_uPosition, out + copied, total - copied))
                    break;
                m_uPosition += total - copied;
                copied = total;
            }
            else if (!FillStoredWindow(m_uPosition))
                break;
        }
    }
    else
    {
        m_bAtEnd = false;
        while (copied < wanted)
        {
            if (m_uPosition >= m_uWindowEnd)
                DecodeNextWindow();
            const uint32_t available = m_uWindowEnd - m_uPosition;
            if (available == 0)
            {
                m_bAtEnd = true;
                break;
            }
            const uint32_t piece = std::min(available, wanted - copied);
            std::memcpy(out + copied, m_pWindow + (m_uPosition - m_uWindowStart), piece);
            m_uPosition += piece;
            copied += piece;
        }
    }
    return static_cast<int32_t>(copied);
}

// A stored entry only moves the position, and ignores a target past the end. A deflated one
// decodes forwards to the window holding the target, starting over when that lies before the
// current window.
void CPackEntryReader::Seek(uint32_t target)
{
    if (!m_bOpen)
        return;
    if (m_iMethod == kStored)
    {
        if (target <= m_uSize)
            m_uPosition = target;
        return;
    }
    if ((m_bNeedRewind || target < m_uWindowStart) && !Rewind())
        return;
    while (target >= m_uWindowEnd)
    {
        if (!DecodeNextWindow())
        {
            // The data ran out, so the position stops at the end: in 100 bytes a target of 100 or
            // 150 gives 100.
            m_uPosition = m_uWindowStart;
            return;
        }
    }
    m_uPosition = target;
}

bool CPackEntryReader::LoadWhole(uint8_t* out)
{
    const EPackVerdict known = Verdict();
    if (!m_bOpen || known == EPackVerdict::Damaged || (m_uSize > 0 && !out))
        return false;
    bool loaded = false;
    if (m_iMethod == kStored)
    {
        const uint32_t ready = m_uWindowStart == 0 ? std::min(m_uWindowEnd, m_uSize) : 0;
        std::memcpy(out, m_pWindow, ready);
        loaded = ready == m_uSize || ReadAt(m_uDataStart + ready, out + ready, m_uSize - ready);
    }
    else
    {
        // One pass straight into the caller's memory: the input comes in windows, the output never
        // touches our own buffers.
        EndInflate();
        // The decoder is used up and closed below, so a later Read has to rewind. Set before the
        // init so that it holds on failure too.
        m_bNeedRewind = true;
        m_zStream = z_stream{};
        if (inflateInit2(&m_zStream, -MAX_WBITS) != Z_OK)
            return false;
        m_bInflateReady = true;
        // The prefetched bytes are usable only while the window still points into the input
        // buffer. With 400 of 1000 compressed bytes there, reading goes on at data offset 400 with
        // 600 left.
        const bool prefetched = m_uPrefetched > 0 && m_pWindow != m_aOutput;
        const uint32_t ready = prefetched ? m_uPrefetched : 0;
        m_uReadOffset = m_uDataStart + ready;
        m_uRemainingIn = m_uCompressedSize - ready;
        m_zStream.next_in = prefetched ? const_cast<uint8_t*>(m_pWindow) : m_aInput;
        m_zStream.avail_in = ready;
        InflateInto(out, m_uSize, Z_NO_FLUSH);
        loaded = m_zStream.avail_out == 0 && m_zStream.total_out == m_uSize;
        EndInflate();
        // InflateInto may have refilled the input buffer, so those bytes can no longer be relied
        // on.
        m_uPrefetched = 0;
    }
    m_uPosition = 0;
    if (known == EPackVerdict::Sound)
        return loaded;
    const bool sound = loaded && Crc32(out, m_uSize) == m_uExpectedCrc;
    Record(sound ? EPackVerdict::Sound : EPackVerdict::Damaged);
    return sound;
}

#include "platform/Safeguards.h"
