// Small navigation maps for the tests.
#include "NavMapFixtures.h"

#include "core/files/ByteStream.h"

#include <gtest/gtest.h>

using namespace game;

// Turns a drawn map or a chunk description into a built CNavMap. A grid goes through BuildNavGrid
// to a chunk description, WriteNavChunkContents turns that into bytes, and the map reads them from
// a stream, so tests go through the reader. Rows are drawn north first but stored south first,
// which gives sector ids that start at the south-west cell.
SNavGridDesc GridFromRows(std::initializer_list<std::string_view> rowsNorthFirst, float cell)
{
    SNavGridDesc grid;
    grid.cell = cell;
    grid.rows = static_cast<uint32_t>(rowsNorthFirst.size());
    // The first row alone sets the width, so there must be at least one row and the others must be
    // as long; otherwise cells would not hold rows times columns entries.
    grid.columns = static_cast<uint32_t>(rowsNorthFirst.begin()->size());
    for (auto row = std::rbegin(rowsNorthFirst); row != std::rend(rowsNorthFirst); ++row)
        for (char symbol : *row)
        {
            SNavGridKind kind;
            switch (symbol)
            {
            case '~':
                kind.terrain = TT_RIO_PROFUNDO;
                break;
            case '=':
                kind.terrain = TT_RIO_POCO_PROFUNDO;
                break;
            case '#':
                kind.terrain = TT_OBSTACULO;
                kind.walkable = false;
                break;
            case 'W':
                kind.terrain = TT_OBSTACULO;
                kind.occlusion = 1;
                break;
            case 'h':
                kind.terrain = TT_TERRENO_ELEVADO;
                break;
            default:
                kind.terrain = TT_ZONA_VERDE;
                break;
            }
            grid.cells.push_back(kind);
        }
    return grid;
}

bool BuildFromBytes(CNavMap& map, const std::vector<uint8_t>& contents, uint32_t version)
{
    auto* stream = new CByteStream(contents.data(), contents.size());
    const bool built = map.BuildFromStream(stream, version);
    stream->Release();
    return built;
}

bool BuildFromDesc(CNavMap& map, const SNavChunkDesc& desc, uint32_t version)
{
    return BuildFromBytes(map, WriteNavChunkContents(desc, version), version);
}

void BuildGrid(CNavMap& map, const SNavGridDesc& grid)
{
    // ASSERT_TRUE needs a void function and on failure returns from this one only; the calling
    // test goes on.
    ASSERT_TRUE(BuildFromDesc(map, BuildNavGrid(grid), grid.version));
}

TSector* CellSector(const CNavMap& map, const SNavGridDesc& grid, uint32_t column, uint32_t row)
{
    return map.GetSector(row * grid.columns + column);
}

TPosMundo At(const CNavMap& map, float x, float z)
{
    TPosMundo position{{x, z}, nullptr};
    map.LocateSector(position);
    return position;
}
