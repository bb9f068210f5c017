// Bounded little-endian reading of chunked files held in memory, and the matching writer.
#include "core/files/ByteCursor.h"

#include <algorithm>
#include <cstring>

#include "platform/Safeguards.h"

namespace
{
constexpr size_t kStringMax = 256;
}

bool CByteCursor::Bytes(void* pOut, size_t uCount)
{
    // The position never passes the end, so this subtraction cannot wrap, whereas adding a huge
    // count to the position could.
    if (uCount > m_uEnd - m_uPos)
        return false;
    // A cursor over null data has a null pointer, which memcpy must not get even for zero bytes.
    if (uCount > 0)
        std::memcpy(pOut, m_pData + m_uPos, uCount);
    m_uPos += uCount;
    return true;
}

bool CByteCursor::Skip(size_t uCount)
{
    if (uCount > m_uEnd - m_uPos)
        return false;
    m_uPos += uCount;
    return true;
}

bool CByteCursor::U32(uint32_t& u)
{
    uint8_t b[4];
    if (!Bytes(b, 4))
        return false;
    // Built from single bytes, so the host's byte order does not matter: 78 56 34 12 reads as
    // 0x12345678.
    u = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
        static_cast<uint32_t>(b[3]) << 24;
    return true;
}

bool CByteCursor::Float(float& f)
{
    uint32_t u = 0;
    if (!U32(u))
        return false;
    std::memcpy(&f, &u, 4);
    return true;
}

bool CByteCursor::Floats(float* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (!Float(p[i]))
            return false;
    return true;
}

bool CByteCursor::String(std::string& out)
{
    uint8_t b[2];
    if (!Bytes(b, 2))
        return false;
    const size_t uLength = static_cast<size_t>(b[0]) | static_cast<size_t>(b[1]) << 8;
    if (uLength == 0 || uLength > kStringMax || uLength > m_uEnd - m_uPos)
        return false;
    const auto* pText = reinterpret_cast<const char*>(m_pData + m_uPos);
    // The text may stop before its stored length, yet the position moves by the full length:
    // length 6 holding "ab" and four zeros yields "ab" and advances 6.
    const void* pZero = std::memchr(pText, 0, uLength);
    if (pZero == nullptr)
        return false;
    out.assign(pText, static_cast<const char*>(pZero));
    m_uPos += uLength;
    return true;
}

bool CByteCursor::BeginChunk(uint32_t& uId, size_t& uSavedEnd)
{
    const size_t uStart = m_uPos;
    uint32_t uSize = 0;
    // The size counts from the chunk's start and includes the 8 bytes of identifier and size. A
    // chunk at 100 with size 20 ends at 120 and has 12 bytes of content.
    if (!U32(uId) || !U32(uSize) || uSize < 8 || uSize > m_uEnd - uStart)
    {
        m_uPos = uStart;
        return false;
    }
    uSavedEnd = m_uEnd;
    m_uEnd = uStart + uSize;
    return true;
}

void CByteCursor::EndChunk(size_t uSavedEnd)
{
    // Unread content is passed over, so a reader may ignore trailing fields. Nested chunks must be
    // closed innermost first, each with its own saved end.
    m_uPos = m_uEnd;
    m_uEnd = uSavedEnd;
}

void CByteWriter::Bytes(const void* p, size_t uCount)
{
    const auto* pBytes = static_cast<const uint8_t*>(p);
    m_v.insert(m_v.end(), pBytes, pBytes + uCount);
}

void CByteWriter::U32(uint32_t u)
{
    for (int i = 0; i < 4; ++i)
        m_v.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void CByteWriter::Float(float f)
{
    uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    U32(u);
}

void CByteWriter::Floats(const float* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        Float(p[i]);
}

void CByteWriter::String(const std::string& text)
{
    // The stored length includes the terminator: 300 characters are cut to 255 and stored as 256,
    // and an empty text is stored as 1.
    const size_t uLength = std::min(text.size(), kStringMax - 1) + 1;
    m_v.push_back(static_cast<uint8_t>(uLength));
    m_v.push_back(static_cast<uint8_t>(uLength >> 8));
    m_v.insert(m_v.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(uLength - 1));
    m_v.push_back(0);
}

size_t CByteWriter::BeginChunk(uint32_t uId)
{
    const size_t uStart = m_v.size();
    U32(uId);
    // Holds the place of the size until EndChunk knows it.
    U32(0);
    return uStart;
}

void CByteWriter::EndChunk(size_t uStart)
{
    // The start is an offset and not a pointer, so it stays valid when the vector reallocates. The
    // size covers the header too, as BeginChunk of the reader expects.
    const auto uSize = static_cast<uint32_t>(m_v.size() - uStart);
    for (int i = 0; i < 4; ++i)
        m_v[uStart + 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(uSize >> (8 * i));
}
