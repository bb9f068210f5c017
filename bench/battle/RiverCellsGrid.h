// The generated ground of the engine benchmarks: square jittered cells of 300 units, about one cell in eleven
// a deep river that routes bend around; and the uniform draws that place their troops.
#pragma once

#include "BattleWriter.h"
#include "battle/movement/navigation/TerrainKinds.h"
#include "core/runtime/Random.h"

#include <cstdint>

namespace bench
{
inline SNavGridDesc RiverCellsGrid(uint32_t side, uint32_t seed)
{
    SNavGridDesc grid;
    grid.columns = side;
    grid.rows = side;
    grid.cell = 300.0f;
    grid.jitter = 0.2f;
    grid.seed = seed;
    grid.cells.resize(size_t{grid.columns} * grid.rows);
    for (uint32_t row = 0; row < grid.rows; ++row)
        for (uint32_t column = 0; column < grid.columns; ++column)
            grid.cells[row * grid.columns + column].terrain =
                (column * 7 + row * 3) % 11 == 0 ? game::TT_RIO_PROFUNDO : game::TT_ZONA_VERDE;
    return grid;
}

/// A draw from [low, high] in steps of 1/10,000 of the span, from the game's seeded generator.
inline float RandomIn(float low, float high)
{
    return low + (high - low) * static_cast<float>(RandomRange(0, 10000)) / 10000.0f;
}
} // namespace bench
