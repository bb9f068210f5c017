// The 64-bit FNV-1a hash the battle probes fingerprint a battlefield with, word by word.
#pragma once

#include <bit>
#include <cstdint>

class CFnv64
{
public:
    void Add(uint32_t uWord)
    {
        for (int i = 0; i < 4; ++i, uWord >>= 8)
            m_uHash = (m_uHash ^ (uWord & 0xFFu)) * 0x100000001B3ull;
    }
    /// A float by its bits, so that two runs that differ in the last bit differ here.
    void Add(float fValue) { Add(std::bit_cast<uint32_t>(fValue)); }
    uint64_t Get() const { return m_uHash; }

private:
    uint64_t m_uHash = 0xCBF29CE484222325ull;
};
