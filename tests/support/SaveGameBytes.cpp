// Empty save games of any version, and joining and splitting their chunks.
#include "support/SaveGameBytes.h"

#include "support/SaveBytes.h"

namespace
{
// The slack of one millionth accepts a version a rounding step below the gate; the plain
// comparisons further down do not.
bool AtLeast(float fVersion, float fGate)
{
    const float fDiferencia = fVersion - fGate;
    return fDiferencia > 0.000001f || (fDiferencia >= -0.000001f && fDiferencia <= 0.000001f);
}

// The inverse of CSaveBytes::U32; p must have four readable bytes. Widening before the shift keeps
// a high top byte out of the sign bit of an int.
uint32_t Palabra(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
} // namespace

// The chunks come in file order, which is not the order of their numbers: 30, 29 and 32 stand
// before 15. Their contents carry no header; UnirChunks adds it.
std::vector<SChunkBytes> ChunksPartidaVacia(float fVersion)
{
    std::vector<SChunkBytes> chunks;
    auto add = [&chunks](uint32_t uId, const CSaveBytes& b) { chunks.push_back({uId, b.Bytes()}); };
    // With zero words the chunk is still present, only empty, unlike a chunk whose gate skips the
    // call.
    auto cero = [&add](uint32_t uId, uint32_t uPalabras)
    {
        CSaveBytes b;
        for (uint32_t i = 0; i < uPalabras; ++i)
            b.U32(0);
        add(uId, b);
    };
    CSaveBytes cabecera;
    cabecera.F32(fVersion);
    if (fVersion >= 4.2f)
        cabecera.U32(17).U32(3).U32(2010).U32(12).U32(5).U32(9).U32(0).U32(7).U32(1);
    add(0, cabecera);
    for (uint32_t uId : {1u, 2u, 3u, 4u, 5u, 6u})
        cero(uId, 1);
    // Chunk 7 and chunk 28 exclude each other: both compare plainly with 1.9, so a version gets
    // one or the other.
    if (fVersion < 1.9f)
        cero(7, 1);
    cero(8, 1);
    cero(9, AtLeast(fVersion, 3.5f) ? 1 : 0);
    cero(10, 0);
    cero(11, 1);
    cero(12, AtLeast(fVersion, 2.3f) ? 1 : 0);
    if (AtLeast(fVersion, 2.2f))
        cero(13, 1);
    if (AtLeast(fVersion, 4.0f))
        cero(30, 2);
    if (static_cast<double>(fVersion) >= 3.2)
        cero(29, 1);
    if (AtLeast(fVersion, 5.2f))
        cero(32, 2);
    for (uint32_t uId : {15u, 16u, 17u, 18u, 19u, 20u, 21u, 22u})
        cero(uId, 1);
    cero(23, 16 * 10);
    CSaveBytes turno;
    turno.U32(7).U8(1).U8(0);
    // The chunk grows from 6 bytes to 22 here.
    if (AtLeast(fVersion, 2.1f))
        turno.U32(0).I32(-1).I32(-1).U32(0);
    add(24, turno);
    if (AtLeast(fVersion, 1.2f))
        cero(27, 2);
    if (fVersion >= 1.9f)
        cero(28, 1);
    if (AtLeast(fVersion, 4.6f))
        cero(31, 1);
    cero(25, 1);
    CSaveBytes palabras;
    palabras.U32(0).U32(0).U32(1).U32(486);
    add(26, palabras);
    return chunks;
}

std::vector<uint8_t> UnirChunks(const std::vector<SChunkBytes>& chunks)
{
    CSaveBytes b;
    // The size covers the 8 header bytes too, so 4 bytes of contents are stored as 12. It is
    // computed on joining, so contents may be resized beforehand.
    for (const SChunkBytes& chunk : chunks)
        b.U32(chunk.uId).U32(static_cast<uint32_t>(chunk.contenido.size() + 8)).Raw(chunk.contenido);
    return b.Bytes();
}

// Gives the first match, or null. The pointer goes stale once the vector reallocates.
SChunkBytes* BuscarChunk(std::vector<SChunkBytes>& chunks, uint32_t uId)
{
    for (SChunkBytes& chunk : chunks)
        if (chunk.uId == uId)
            return &chunk;
    return nullptr;
}

std::vector<SChunkBytes> SepararChunks(const std::vector<uint8_t>& bytes)
{
    std::vector<SChunkBytes> chunks;
    size_t uPos = 0;
    while (bytes.size() - uPos >= 8)
    {
        const uint32_t uTamano = Palabra(&bytes[uPos + 4]);
        // A size below 8 could stall the loop and one past the end would read outside the buffer.
        // Either ends the split, keeping the chunks found so far and dropping the rest without
        // notice.
        if (uTamano < 8 || uTamano > bytes.size() - uPos)
            break;
        chunks.push_back({Palabra(&bytes[uPos]), std::vector<uint8_t>(bytes.begin() + static_cast<long>(uPos) + 8,
                                                                     bytes.begin() + static_cast<long>(uPos + uTamano))});
        uPos += uTamano;
    }
    return chunks;
}
