// Little-endian values of the terrain's binary blocks, read from a stream with every read checked.
#pragma once

#include "core/files/Stream.h"

#include <cstdint>
#include <cstring>

inline bool ReadBlockU32(CStream* pStream, uint32_t* pValue)
{
    uint8_t bytes[4];
    if (pStream->Read(bytes, 4) != 4)
        return false;
    *pValue = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
              (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

inline bool ReadBlockFloats(CStream* pStream, float* pValues, uint32_t uCount)
{
    for (uint32_t i = 0; i < uCount; ++i)
    {
        uint32_t bits = 0;
        if (!ReadBlockU32(pStream, &bits))
            return false;
        std::memcpy(&pValues[i], &bits, 4);
    }
    return true;
}

/// True when the stream still holds `bytes` bytes past its position.
inline bool BlockHolds(CStream* pStream, uint64_t bytes)
{
    const uint32_t size = pStream->Size(), at = pStream->Tell();
    return at <= size && bytes <= size - at;
}
