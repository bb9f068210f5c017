// Memory streams.
#include "core/files/MemoryStream.h"

#include "core/files/MemoryBlock.h"

#include <algorithm>
#include <cstring>

// Serves reads from a shared block that the stream holds by reference count, taken in the
// constructor and given back in the destructor. The size is asked of the block at each use, and a
// null block behaves as size 0.
CMemoryStream::CMemoryStream(CMemoryBlock* block) : m_pBlock(block)
{
    if (m_pBlock)
        m_pBlock->AddRef();
}

CMemoryStream::~CMemoryStream()
{
    if (m_pBlock)
        m_pBlock->Release();
}

uint32_t CMemoryStream::Size()
{
    return m_pBlock ? m_pBlock->GetSize() : 0;
}

int32_t CMemoryStream::Read(void* buffer, int32_t count)
{
    if (count <= 0 || !buffer || !m_pBlock)
        return 0;
    // Held at 0 or above in case the block has become smaller than the position.
    const int64_t left = std::max<int64_t>(static_cast<int64_t>(Size()) - m_iPosition, 0);
    const auto copied = static_cast<int32_t>(std::min<int64_t>(count, left));
    if (copied > 0)
        std::memcpy(buffer, m_pBlock->GetData() + m_iPosition, static_cast<size_t>(copied));
    m_iPosition += copied;
    return copied;
}

bool CMemoryStream::Seek(int32_t origin, int32_t offset)
{
    int64_t target = 0;
    switch (origin)
    {
    case STREAM_SEEK_SET:
        target = offset;
        break;
    case STREAM_SEEK_CUR:
        target = m_iPosition + offset;
        break;
    case STREAM_SEEK_END:
        target = static_cast<int64_t>(Size()) + offset;
        break;
    default:
        return false;
    }
    // With 10 bytes, a target of 15 stops at 10 and one of -3 at 0.
    m_iPosition = std::clamp<int64_t>(target, 0, Size());
    return true;
}

CMemoryBlock* CMemoryStream::GetBlock()
{
    // The added reference is the caller's to release.
    if (m_pBlock)
        m_pBlock->AddRef();
    return m_pBlock;
}

bool CMemoryStream::AtEnd()
{
    return m_iPosition >= static_cast<int64_t>(Size());
}

#include "platform/Safeguards.h"
