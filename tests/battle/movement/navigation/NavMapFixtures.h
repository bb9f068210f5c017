// Small navigation maps for the tests: grids drawn as rows of characters, chunks built through the reader.
#pragma once

#include "BattleWriter.h"
#include "battle/movement/navigation/CNavMap.h"

#include <initializer_list>
#include <string_view>

namespace game
{
/// Reaches the map's stamp, so that a test need not take four billion stamps.
struct CNavMapTestAccess
{
    static void SetStamp(CNavMap& map, uint32_t stamp) { map.stamp = stamp; }
};
} // namespace game

/// A grid of cells of 1000 units from the origin, the first row the northmost. '.' green, '~' deep river,
/// '=' shallow river, '#' blocked obstacle, 'W' walkable wall with occlusion 1, 'h' raised ground (0x100).
SNavGridDesc GridFromRows(std::initializer_list<std::string_view> rowsNorthFirst, float cell = 1000.0f);

/// Writes the chunk at the version and builds the map from it.
bool BuildFromDesc(game::CNavMap& map, const SNavChunkDesc& desc, uint32_t version);
bool BuildFromBytes(game::CNavMap& map, const std::vector<uint8_t>& contents, uint32_t version);
/// The grid built at its version; fails the test when the build does.
void BuildGrid(game::CNavMap& map, const SNavGridDesc& grid);

/// The sector of a grid cell (sector ids are row·columns + column).
game::TSector* CellSector(const game::CNavMap& map, const SNavGridDesc& grid, uint32_t column, uint32_t row);
/// A located position at (x, z), in whatever sector holds it.
game::TPosMundo At(const game::CNavMap& map, float x, float z);
