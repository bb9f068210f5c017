// Pack entry readers.
#include "core/files/PackEntryReader.h"

#include "core/files/PackFile.h"
#include "core/files/PackIndex.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kLocalHeaderSize = 30;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kFlagEncrypted = 0x0001;
/// Deflate cannot expand a byte into more than this: a 258-byte match in two bits.
constexpr uint64_t kMaxDeflateRatio = 1032;
} // namespace

bool CPackEntryReader::Open(const std::filesystem::path& archive, uint64_t fileSize, const SPackEntry& entry,
                            uint8_t xorValue, bool* compressed)
{
    Close();
    m_uXor = xorValue;
    if (compressed)
        *compressed = entry.uMethod != kStored;
    if (archive.empty())
        return false;
    m_file.reset(std::fopen(archive.c_str(), "rb"));
    // A buffer of our choosing spares the C library the file status query it makes to size its own.
    if (!m_file || std::setvbuf(m_file.get(), m_aStdio, _IOFBF, sizeof(m_aStdio)) != 0)
        return false;
    m_uFileSize = fileSize;

    uint8_t header[kLocalHeaderSize];
    if (uint64_t{entry.uLocalOffset} + kLocalHeaderSize > m_uFileSize ||
        std::fseek(m_file.get(), static_cast<long>(entry.uLocalOffset), SEEK_SET) != 0 ||
        std::fread(header, 1, sizeof(header), m_file.get()) != sizeof(header))
        return false;
    PackXor(header, sizeof(header), m_uXor);
    if (ReadLe32(header) != kLocalSignature)
        return false;

    const uint16_t flags = ReadLe16(header + 6);
    const uint16_t method = ReadLe16(header + 8);
    m_uCompressedSize = ReadLe32(header + 18);
    m_uSize = ReadLe32(header + 22);
    if (compressed)
        *compressed = method != kStored;
    m_uDataStart =
        uint64_t{entry.uLocalOffset} + kLocalHeaderSize + ReadLe16(header + 26) + ReadLe16(header + 28);

    // The index and the local header must tell the same story, and the data must be in the file.
    if ((flags & kFlagEncrypted) || method != entry.uMethod || m_uCompressedSize != entry.uCompressedSize ||
        m_uSize != entry.uSize || m_uDataStart + m_uCompressedSize > m_uFileSize)
        return false;
    if (method == kStored
            ? m_uSize != m_uCompressedSize
            : method != kDeflated || m_uSize > (m_uCompressedSize + uint64_t{1}) * kMaxDeflateRatio)
        return false;
    m_iMethod = method;
    if (!Rewind())
        return false;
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
    m_file.reset();
    m_bOpen = false;
    m_bAtEnd = true;
}

bool CPackEntryReader::Rewind()
{
    m_uPosition = 0;
    m_uWindowStart = 0;
    m_uWindowEnd = 0;
    EndInflate();
    m_uReadOffset = m_uDataStart;
    m_uRemainingIn = m_uCompressedSize;
    m_uRemainingOut = m_uSize;
    if (m_iMethod != kDeflated)
        return true;
    m_zStream = z_stream{};
    if (inflateInit2(&m_zStream, -MAX_WBITS) != Z_OK)
        return false;
    m_bInflateReady = true;
    DecodeNextWindow();
    return true;
}

bool CPackEntryReader::DecodeNextWindow()
{
    m_uWindowStart = m_uWindowEnd;
    m_uPosition = m_uWindowEnd;
    if (!m_bInflateReady)
        return false;
    const uint32_t room = std::min(m_uRemainingOut, kWindowSize);
    m_zStream.next_out = m_aOutput;
    m_zStream.avail_out = room;
    int result = Z_OK;
    while (result == Z_OK && m_zStream.avail_out > 0)
    {
        if (m_zStream.avail_in == 0 && m_uRemainingIn > 0)
        {
            const uint32_t piece = std::min(m_uRemainingIn, kWindowSize);
            if (std::fseek(m_file.get(), static_cast<long>(m_uReadOffset), SEEK_SET) != 0 ||
                std::fread(m_aInput, 1, piece, m_file.get()) != piece)
                break;
            PackXor(m_aInput, piece, m_uXor);
            m_uReadOffset += piece;
            m_uRemainingIn -= piece;
            m_zStream.next_in = m_aInput;
            m_zStream.avail_in = piece;
        }
        result = inflate(&m_zStream, Z_SYNC_FLUSH);
    }
    const uint32_t produced = room - m_zStream.avail_out;
    m_uRemainingOut -= produced;
    m_uWindowEnd = m_uWindowStart + produced;
    return produced > 0;
}

int32_t CPackEntryReader::Read(void* buffer, int32_t count)
{
    if (!m_bOpen || count <= 0 || !buffer)
        return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    const auto wanted = static_cast<uint32_t>(count);
    if (m_iMethod == kStored)
    {
        m_bAtEnd = m_uPosition == m_uSize;
        const uint32_t piece = std::min(wanted, m_uSize - m_uPosition);
        if (piece == 0 ||
            std::fseek(m_file.get(), static_cast<long>(m_uDataStart + m_uPosition), SEEK_SET) != 0)
            return 0;
        const auto got = static_cast<uint32_t>(std::fread(out, 1, piece, m_file.get()));
        PackXor(out, got, m_uXor);
        m_uPosition += got;
        return static_cast<int32_t>(got);
    }

    m_bAtEnd = false;
    uint32_t copied = 0;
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
        std::memcpy(out + copied, m_aOutput + (m_uPosition - m_uWindowStart), piece);
        m_uPosition += piece;
        copied += piece;
    }
    return static_cast<int32_t>(copied);
}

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
    if (target < m_uWindowStart && !Rewind())
        return;
    while (target >= m_uWindowEnd)
    {
        if (!DecodeNextWindow())
        {
            m_uPosition = m_uWindowStart;
            return;
        }
    }
    m_uPosition = target;
}

#include "platform/Safeguards.h"
