// CRC-32 with a table built at static initialisation, and a carry-less multiply path for long runs.
#include "core/strings/Crc32.h"

#include <zlib.h>

#include <algorithm>
#include <array>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CORVESSA_CRC_FOLDING 1
#endif

namespace
{
constexpr std::array<uint32_t, 256> MakeCrc32Table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n)
    {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrc32Table = MakeCrc32Table();

#ifdef CORVESSA_CRC_FOLDING
#define CORVESSA_FOLD_TARGET __attribute__((target("pclmul,sse4.1")))

CORVESSA_FOLD_TARGET inline __m128i Load16(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

/// One 128-bit lane carried 128 or 512 bits further (by the constants k) and merged with the next bytes.
CORVESSA_FOLD_TARGET inline __m128i Fold(__m128i x, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)),
                         next);
}

/// Folds 64-byte blocks with carry-less multiplies, then reduces to 32 bits (Barrett). Takes and gives
/// the CRC register without the final inversion; `size` is a multiple of 16, at least 64.
CORVESSA_FOLD_TARGET uint32_t FoldCrc32(uint32_t crc, const uint8_t* data, size_t size)
{
    // x^(4*128+64) mod P, x^(4*128) mod P; then the same for one block of 128; x^64 mod P; P and mu.
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);

    __m128i x1 = _mm_xor_si128(Load16(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = Load16(data + 16);
    __m128i x3 = Load16(data + 32);
    __m128i x4 = Load16(data + 48);
    data += 64;
    size -= 64;
    for (; size >= 64; data += 64, size -= 64)
    {
        x1 = Fold(x1, k1k2, Load16(data));
        x2 = Fold(x2, k1k2, Load16(data + 16));
        x3 = Fold(x3, k1k2, Load16(data + 32));
        x4 = Fold(x4, k1k2, Load16(data + 48));
    }
    x1 = Fold(x1, k3k4, x2);
    x1 = Fold(x1, k3k4, x3);
    x1 = Fold(x1, k3k4, x4);
    for (; size >= 16; data += 16, size -= 16)
        x1 = Fold(x1, k3k4, Load16(data));

    // 128 bits to 64, then Barrett reduction to 32.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    x2 = _mm_clmulepi64_si128(x1, k3k4, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5, 0x00), x2);
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), poly, 0x10);
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x2, low32), poly, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

bool CanFold()
{
    static const bool s_bCanFold = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return s_bCanFold;
}
#endif
} // namespace

void BuildCrc32Table(uint32_t* table)
{
    for (size_t i = 0; i < kCrc32Table.size(); ++i)
        table[i] = kCrc32Table[i];
}

const uint32_t* GetCrc32Table()
{
    return kCrc32Table.data();
}

// Long runs fold 16 bytes per multiply where the processor can; zlib's routine computes the same CRC
// several bytes at a time for the rest.
uint32_t Crc32Update(uint32_t crc, const void* data, size_t size)
{
    const auto* bytes = static_cast<const Bytef*>(data);
#ifdef CORVESSA_CRC_FOLDING
    if (size >= 64 && CanFold())
    {
        const size_t folded = size & ~size_t{15};
        crc = ~FoldCrc32(~crc, bytes, folded);
        bytes += folded;
        size -= folded;
    }
#endif
    while (size > 0)
    {
        const auto piece = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
        crc = static_cast<uint32_t>(crc32(crc, bytes, piece));
        bytes += piece;
        size -= piece;
    }
    return crc;
}

#include "platform/Safeguards.h"
