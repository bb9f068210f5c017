// CByteStream: a read-write stream over bytes it owns, growing as it is written; for building files in
// memory before they are saved whole, and for reading bytes already in memory.
#pragma once

#include "core/files/Stream.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

class CByteStream final : public CStream
{
public:
    CByteStream() = default;
    /// Starts at the first of a copy of the bytes.
    CByteStream(const void* pData, size_t size);

    int32_t Read(void* buffer, int32_t count) override;
    /// Writes at the position, growing the bytes; a write that would pass 2 GiB writes nothing.
    int32_t Write(const void* buffer, int32_t count) override;
    /// The position stays within 0 ... size.
    bool Seek(int32_t origin, int32_t offset) override;
    uint32_t Tell() override { return m_uPosition; }
    uint32_t Size() override { return static_cast<uint32_t>(m_Bytes.size()); }
    CMemoryBlock* GetBlock() override;

    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

    /// Write without a virtual call, for writers that know the stream's kind: appending at the end is
    /// inline.
    int32_t WriteDirect(const void* buffer, int32_t count)
    {
        if (count <= 0 || buffer == nullptr || m_uPosition != m_Bytes.size() ||
            m_Bytes.size() + static_cast<size_t>(count) > size_t{INT32_MAX})
            return Write(buffer, count);
        const auto* pBytes = static_cast<const uint8_t*>(buffer);
        m_Bytes.insert(m_Bytes.end(), pBytes, pBytes + count);
        m_uPosition = static_cast<uint32_t>(m_Bytes.size());
        return count;
    }

private:
    std::vector<uint8_t> m_Bytes;
    uint32_t m_uPosition = 0;
};
