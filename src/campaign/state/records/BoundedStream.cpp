// CBoundedStream: reads and seeks clamped to the end of a chunk.
#include "campaign/state/records/BoundedStream.h"

// Wraps a counted stream so that readers see it end at a chosen position, while the current
// position stays the inner stream's own. The constructor takes the reference that the destructor
// gives back, and a null inner stream behaves as an empty one.
CBoundedStream::CBoundedStream(CStream* pInner, uint32_t uEnd) : m_pInner(pInner), m_uEnd(0)
{
    if (m_pInner != nullptr)
    {
        m_pInner->AddRef();
        const uint32_t uSize = m_pInner->Size();
        m_uEnd = uEnd < uSize ? uEnd : uSize;
    }
}

CBoundedStream::~CBoundedStream()
{
    if (m_pInner != nullptr)
        m_pInner->Release();
}

uint32_t CBoundedStream::Tell()
{
    return m_pInner != nullptr ? m_pInner->Tell() : 0;
}

int32_t CBoundedStream::Read(void* buffer, int32_t count)
{
    const uint32_t uPos = Tell();
    if (m_pInner == nullptr || count <= 0 || uPos >= m_uEnd)
        return 0;
    const uint32_t uLeft = m_uEnd - uPos;
    // With the end at 100 and the position at 90, a request for 16 bytes is cut to 10.
    const int32_t iNow = static_cast<uint32_t>(count) < uLeft ? count : static_cast<int32_t>(uLeft);
    return m_pInner->Read(buffer, iNow);
}

bool CBoundedStream::Seek(int32_t origin, int32_t offset)
{
    if (m_pInner == nullptr)
        return false;
    // Summed in 64 bits, so that position plus offset cannot wrap before the range check.
    int64_t iTarget = offset;
    if (origin == STREAM_SEEK_CUR)
        iTarget += Tell();
    else if (origin == STREAM_SEEK_END)
        iTarget += m_uEnd;
    else if (origin != STREAM_SEEK_SET)
        return false;
    if (iTarget < 0 || iTarget > m_uEnd)
        return false;
    return m_pInner->Seek(STREAM_SEEK_SET, static_cast<int32_t>(iTarget));
}

#include "platform/Safeguards.h"
