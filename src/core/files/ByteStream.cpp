// CByteStream: reads, writes and seeks over owned bytes.
#include "core/files/ByteStream.h"

#include "core/files/MemoryBlock.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// Keeps a byte vector and one position that reading, writing and seeking share. Reads stop at the
// last byte, writes overwrite from the position and extend the vector when they pass its end, and
// seeks refuse a target outside it, so the position never exceeds the size. Sizes are capped at
// the largest int32_t, which lets counts be returned as signed 32-bit values.
constexpr uint64_t kMaxSize = std::numeric_limits<int32_t>::max();
} // namespace

CByteStream::CByteStream(const void* pData, size_t size)
{
    if (pData != nullptr && size <= kMaxSize)
    {
        const auto* pBytes = static_cast<const uint8_t*>(pData);
        m_Bytes.assign(pBytes, pBytes + size);
    }
}

int32_t CByteStream::Read(void* buffer, int32_t count)
{
    if (count <= 0 || buffer == nullptr || m_uPosition >= m_Bytes.size())
        return 0;
    const size_t uTaken = std::min<size_t>(static_cast<size_t>(count), m_Bytes.size() - m_uPosition);
    std::memcpy(buffer, m_Bytes.data() + m_uPosition, uTaken);
    m_uPosition += static_cast<uint32_t>(uTaken);
    return static_cast<int32_t>(uTaken);
}

int32_t CByteStream::Write(const void* buffer, int32_t count)
{
    if (count <= 0 || buffer == nullptr || uint64_t{m_uPosition} + static_cast<uint64_t>(count) > kMaxSize)
        return 0;
    // With the position at 6 in 10 bytes, writing 8 gives an end of 14: four bytes are replaced
    // and four are added.
    const size_t uEnd = m_uPosition + static_cast<size_t>(count);
    if (uEnd > m_Bytes.size())
        m_Bytes.resize(uEnd);
    std::memcpy(m_Bytes.data() + m_uPosition, buffer, static_cast<size_t>(count));
    m_uPosition = static_cast<uint32_t>(uEnd);
    return count;
}

bool CByteStream::Seek(int32_t origin, int32_t offset)
{
    int64_t base = 0;
    if (origin == STREAM_SEEK_CUR)
        base = m_uPosition;
    else if (origin == STREAM_SEEK_END)
        base = static_cast<int64_t>(m_Bytes.size());
    else if (origin != STREAM_SEEK_SET)
        return false;
    // The sum is made in 64 bits so that it cannot wrap. With 10 bytes, an offset of -4 from the
    // end gives 6; +1 gives 11, which is refused and leaves the position alone.
    const int64_t target = base + offset;
    if (target < 0 || target > static_cast<int64_t>(m_Bytes.size()))
        return false;
    m_uPosition = static_cast<uint32_t>(target);
    return true;
}

CMemoryBlock* CByteStream::GetBlock()
{
    auto* pBlock = new CMemoryBlock;
    // An empty stream gives an empty block, not null; null is kept for a failed allocation.
    if (!pBlock->Alloc(static_cast<uint32_t>(m_Bytes.size())) && !m_Bytes.empty())
    {
        pBlock->Release();
        return nullptr;
    }
    if (!m_Bytes.empty())
        std::memcpy(pBlock->GetData(), m_Bytes.data(), m_Bytes.size());
    return pBlock;
}

#include "platform/Safeguards.h"
