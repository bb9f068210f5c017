// CByteViewStream: reads and seeks over borrowed bytes.
#include "core/files/ByteViewStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

// Reads and seeks over a pointer and a length that belong to the caller. A rejected range gets
// size 0, and since Read tests the position against the size before it touches the pointer, a null
// pointer is never read.
CByteViewStream::CByteViewStream(const void* pData, size_t size)
    : m_pData(static_cast<const uint8_t*>(pData)),
      m_uSize(pData != nullptr && size <= static_cast<size_t>(std::numeric_limits<int32_t>::max())
                  ? static_cast<uint32_t>(size)
                  : 0)
{
}

int32_t CByteViewStream::Read(void* buffer, int32_t count)
{
    if (count <= 0 || buffer == nullptr || m_uPosition >= m_uSize)
        return 0;
    const uint32_t uTaken = std::min(static_cast<uint32_t>(count), m_uSize - m_uPosition);
    std::memcpy(buffer, m_pData + m_uPosition, uTaken);
    m_uPosition += uTaken;
    return static_cast<int32_t>(uTaken);
}

bool CByteViewStream::Seek(int32_t origin, int32_t offset)
{
    int64_t base = 0;
    if (origin == STREAM_SEEK_CUR)
        base = m_uPosition;
    else if (origin == STREAM_SEEK_END)
        base = m_uSize;
    else if (origin != STREAM_SEEK_SET)
        return false;
    const int64_t target = base + offset;
    // The end itself is a valid target: with 10 bytes, 10 is accepted and the next Read returns 0,
    // while 11 fails.
    if (target < 0 || target > int64_t{m_uSize})
        return false;
    m_uPosition = static_cast<uint32_t>(target);
    return true;
}

#include "platform/Safeguards.h"
