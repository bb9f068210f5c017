// A whole save game of an empty campaign as a file of any format version lays it out, chunk by chunk, so
// that tests can load older layouts and craft damaged or hostile files by changing single chunks.
#pragma once

#include <cstdint>
#include <vector>

struct SChunkBytes
{
    uint32_t uId = 0;
    std::vector<uint8_t> contenido;
};

/// The chunks, in file order, that a file of the version holds for a campaign with no records: the header
/// first, the chunks of that version with counts of 0, and the state words last.
std::vector<SChunkBytes> ChunksPartidaVacia(float fVersion);
/// The chunks joined into a file, each with its identifier and its size.
std::vector<uint8_t> UnirChunks(const std::vector<SChunkBytes>& chunks);
/// The chunk with that identifier; null when the file has none.
SChunkBytes* BuscarChunk(std::vector<SChunkBytes>& chunks, uint32_t uId);
/// The file's top-level chunks split apart; stops at the first header that does not fit.
std::vector<SChunkBytes> SepararChunks(const std::vector<uint8_t>& bytes);
