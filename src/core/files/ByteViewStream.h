// CByteViewStream: a read-only stream over bytes someone else holds, for handing a part of a file already in
// memory to a reader that takes a stream, without copying it.
#pragma once

#include "core/files/Stream.h"

#include <cstddef>
#include <cstdint>

class CByteViewStream final : public CStream
{
public:
    /// The bytes must outlive the stream; more than 2 GiB (or null data) reads as empty.
    CByteViewStream(const void* pData, size_t size);

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void*, int32_t) override { return 0; }
    /// The position stays within 0 ... size.
    bool Seek(int32_t origin, int32_t offset) override;
    uint32_t Tell() override { return m_uPosition; }
    uint32_t Size() override { return m_uSize; }
    /// A copy of the bytes in a new block.
    CMemoryBlock* GetBlock() override { return ReadWholeBlock(); }

    // Non-virtual access for readers that know the stream's kind; the position never passes the size.

    /// The bytes from the position on.
    const uint8_t* Cursor() const { return m_pData + m_uPosition; }
    uint32_t Remaining() const { return m_uSize - m_uPosition; }
    /// Moves on by at most Remaining() bytes.
    void Advance(uint32_t uCount) { m_uPosition += uCount; }

private:
    const uint8_t* m_pData;
    uint32_t m_uSize;
    uint32_t m_uPosition = 0;
};
