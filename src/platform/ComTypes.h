// The COM-shaped types that the sound and network stand-ins share: results and GUIDs (the 128-bit
// identifiers of devices, network applications and sessions).
#pragma once

#include <cstdint>

namespace platform
{
using DWORD = uint32_t;
using HRESULT = int32_t;

constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}

struct GUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
using REFIID = const GUID&;

constexpr bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
    {
        if (a.Data4[i] != b.Data4[i])
            return false;
    }
    return true;
}
} // namespace platform
