// A byte stream over a growable vector, read and written like a file.
#pragma once

#include "core/files/Stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// Reads and writes share one position. The vector grows only through Write, never through Seek.
class CVectorStream final : public CStream
{
public:
    CVectorStream() = default;
    explicit CVectorStream(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}

    int32_t Read(void* buffer, int32_t count) override
    {
        // At the end of the data, or for a count of zero or less, nothing is copied and the
        // position stays.
        if (count <= 0 || m_uPosition >= m_Bytes.size())
            return 0;
        // A read may come up short: with 10 bytes and the position at 8, asking for 5 copies 2 and
        // returns 2.
        const size_t uCount = std::min(static_cast<size_t>(count), m_Bytes.size() - m_uPosition);
        std::memcpy(buffer, m_Bytes.data() + m_uPosition, uCount);
        m_uPosition += uCount;
        return static_cast<int32_t>(uCount);
    }
    int32_t Write(const void* buffer, int32_t count) override
    {
        if (count <= 0)
            return 0;
        const auto* pBytes = static_cast<const uint8_t*>(buffer);
        // Grows only as far as the write reaches past the end. With 10 bytes, 4 written at
        // position 2 overwrite in place, while 4 written at position 8 make 12.
        m_Bytes.resize(std::max(m_Bytes.size(), m_uPosition + count));
        std::memcpy(m_Bytes.data() + m_uPosition, pBytes, static_cast<size_t>(count));
        m_uPosition += static_cast<size_t>(count);
        return count;
    }
    bool Seek(int32_t origin, int32_t offset) override
    {
        // Any origin other than the start and the current position counts from the end.
        const int64_t base = origin == STREAM_SEEK_SET   ? 0
                             : origin == STREAM_SEEK_CUR ? static_cast<int64_t>(m_uPosition)
                                                         : static_cast<int64_t>(m_Bytes.size());
        const int64_t target = base + offset;
        // The position just behind the last byte is allowed. Anything further is refused and
        // leaves the position as it was.
        if (target < 0 || target > static_cast<int64_t>(m_Bytes.size()))
            return false;
        m_uPosition = static_cast<size_t>(target);
        return true;
    }
    uint32_t Tell() override { return static_cast<uint32_t>(m_uPosition); }
    uint32_t Size() override { return static_cast<uint32_t>(m_Bytes.size()); }
    CMemoryBlock* GetBlock() override { return nullptr; }

    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_uPosition = 0;
};
