// Bounded little-endian reading of chunked files held in memory, and the matching writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// Reads within [data, data + size) and never past the innermost open chunk; every read that would cross
/// the end fails and leaves the position where it was.
class CByteCursor
{
public:
    CByteCursor(const uint8_t* pData, size_t uSize) : m_pData(pData), m_uEnd(pData != nullptr ? uSize : 0) {}

    bool Bytes(void* pOut, size_t uCount);
    bool Skip(size_t uCount);
    bool U8(uint8_t& u) { return Bytes(&u, 1); }
    bool U32(uint32_t& u);
    bool Float(float& f);
    bool Floats(float* p, size_t n);
    /// A 16-bit length (terminator included, 1 to 256) and the bytes, up to the first zero, which must exist.
    bool String(std::string& out);
    /// Opens a chunk inside the current bounds: its identifier, and the bounds become the chunk's. False for
    /// a size under 8 or a chunk reaching past the current end.
    bool BeginChunk(uint32_t& uId, size_t& uSavedEnd);
    /// Skips what is left of the chunk and restores the outer bounds.
    void EndChunk(size_t uSavedEnd);
    /// Bytes left before the innermost end.
    size_t Left() const { return m_uEnd - m_uPos; }
    size_t Position() const { return m_uPos; }
    /// The bytes from the position to the innermost end (Left() of them).
    const uint8_t* Current() const { return m_pData + m_uPos; }

private:
    const uint8_t* m_pData;
    size_t m_uEnd;
    size_t m_uPos = 0;
};

/// Appends little-endian values; chunk sizes are filled in when a chunk ends.
class CByteWriter
{
public:
    void Bytes(const void* p, size_t uCount);
    void Zeros(size_t uCount) { m_v.insert(m_v.end(), uCount, 0); }
    void U8(uint8_t u) { m_v.push_back(u); }
    void U32(uint32_t u);
    void Float(float f);
    void Floats(const float* p, size_t n);
    /// Texts longer than 255 characters are cut so that readers take them back.
    void String(const std::string& text);
    /// Returns where the chunk starts, for EndChunk.
    size_t BeginChunk(uint32_t uId);
    void EndChunk(size_t uStart);

    std::vector<uint8_t> m_v;
};
