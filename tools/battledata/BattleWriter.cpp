// The navigation chunk writer, the grid builder, the scenario file around them and the recipe reader.
#include "BattleWriter.h"

#include "battle/movement/navigation/TerrainKinds.h"
#include "core/files/ByteCursor.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

// Writes the contents without the chunk header. The count overrides change only the number
// written: 9 points with an override of 1000 give the count 1000 followed by 9 points, which makes
// a deliberately inconsistent chunk for a reader to handle.
std::vector<uint8_t> WriteNavChunkContents(const SNavChunkDesc& desc, uint32_t version)
{
    CByteWriter out;
    out.U32(desc.pointCountOverride.value_or(static_cast<uint32_t>(desc.points.size())));
    for (const auto& point : desc.points)
        out.Floats(point.data(), 3);
    out.U32(desc.sectorCountOverride.value_or(static_cast<uint32_t>(desc.sectors.size())));
    for (const SNavSectorDesc& sector : desc.sectors)
    {
        out.U32(sector.id);
        // The order of these blocks is the byte order of a sector. Version 105 has just the id and
        // the point list, 106 adds the flags and the extra floats, and 107 puts the plane between
        // them, so the two blocks for 106 cannot be merged.
        if (version >= 106)
        {
            out.U8(sector.walkable ? 1 : 0);
            out.U32(sector.terrain);
            out.U8(sector.ownFloor ? 1 : 0);
        }
        if (version >= 160)
        {
            // From version 160 the flag byte is written for a sector without a surface too; only
            // the vertices and indices depend on it.
            out.U8(sector.hasSurface ? 1 : 0);
            if (sector.hasSurface)
            {
                out.U32(static_cast<uint32_t>(sector.surface.vertices.size()));
                for (const auto& vertex : sector.surface.vertices)
                    out.Floats(vertex.data(), 3);
                out.U32(static_cast<uint32_t>(sector.surface.indices.size()));
                for (uint32_t index : sector.surface.indices)
                    out.U32(index);
            }
        }
        if (version >= 107)
        {
            out.Floats(sector.planePoint.data(), 3);
            out.Floats(sector.planeNormal.data(), 3);
        }
        if (version >= 106)
        {
            out.U8(sector.useY ? 1 : 0);
            out.Floats(sector.extra.data(), 3);
        }
        // Versions before 130 carry no occlusion. Version 130 stores one byte, so 300 would be
        // written as 44; from 131 the full 32 bits are kept.
        if (version == 130)
            out.U8(static_cast<uint8_t>(sector.occlusion));
        else if (version >= 131)
            out.U32(sector.occlusion);
        // Unlike the three counts above and below, a sector's own point count has no override and
        // matches the list.
        out.U32(static_cast<uint32_t>(sector.points.size()));
        for (uint32_t index : sector.points)
            out.U32(index);
    }
    out.U32(desc.joinCountOverride.value_or(static_cast<uint32_t>(desc.joins.size())));
    for (const SNavJoinDesc& join : desc.joins)
    {
        out.U32(join.sectorA);
        out.U32(join.sectorB);
        out.U32(join.pointA);
        out.U32(join.pointB);
    }
    // The vector is a member of a local object, which a return statement does not move by itself;
    // without std::move it would be copied.
    return std::move(out.m_v);
}

std::vector<uint8_t> WriteNavChunk(const SNavChunkDesc& desc, uint32_t version)
{
    CByteWriter out;
    // BeginChunk returns where the chunk starts, and EndChunk needs that value to close the same
    // chunk once its contents are written.
    const size_t start = out.BeginChunk(kNavigationChunk);
    const std::vector<uint8_t> contents = WriteNavChunkContents(desc, version);
    out.Bytes(contents.data(), contents.size());
    out.EndChunk(start);
    return std::move(out.m_v);
}

// The first argument must already consist of whole chunks, such as WriteNavChunk returns. They are
// copied unchanged into the battle map chunk, ahead of its end marker.
std::vector<uint8_t> WriteBattleScenario(const std::vector<uint8_t>& battleMapChunks, uint32_t version)
{
    CByteWriter out;
    size_t start = out.BeginChunk(kScenarioHeaderChunk);
    out.U32(version);
    // Together with the 4 bytes of the version this makes 128 bytes of header contents.
    out.Zeros(124);
    out.EndChunk(start);
    start = out.BeginChunk(kBattleMapChunk);
    out.Bytes(battleMapChunks.data(), battleMapChunks.size());
    // Opening and closing in one expression writes a chunk without contents, which serves as an
    // end marker.
    out.EndChunk(out.BeginChunk(kBattleMapEndChunk));
    out.EndChunk(start);
    out.EndChunk(out.BeginChunk(kScenarioEndChunk));
    return std::move(out.m_v);
}

// Hands back the navigation chunk's contents without its header, the same bytes that
// WriteNavChunkContents makes. The version is filled in as soon as the header is read, so it is
// set even when no navigation chunk turns up and the result is false.
bool FindScenarioNavChunk(const std::vector<uint8_t>& bytes, uint32_t& version,
                          std::vector<uint8_t>& contents)
{
    CByteCursor cursor(bytes.data(), bytes.size());
    uint32_t id = 0;
    size_t outer = 0;
    if (!cursor.BeginChunk(id, outer) || id != kScenarioHeaderChunk || !cursor.U32(version))
        return false;
    cursor.EndChunk(outer);
    bool found = false;
    while (!found && cursor.Left() > 0 && cursor.BeginChunk(id, outer))
    {
        if (id == kBattleMapChunk)
        {
            size_t inner = 0;
            uint32_t innerId = 0;
            // The end marker stops the search inside the battle map, so chunks behind it are not
            // looked at.
            while (cursor.Left() > 0 && cursor.BeginChunk(innerId, inner) && innerId != kBattleMapEndChunk)
            {
                if (innerId == kNavigationChunk)
                {
                    // Inside an open chunk Left() is the size of its contents, so the copy covers
                    // exactly this chunk.
                    contents.resize(cursor.Left());
                    found = cursor.Bytes(contents.data(), contents.size());
                }
                cursor.EndChunk(inner);
            }
        }
        cursor.EndChunk(outer);
    }
    return found;
}

void AppendBytes(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

SNavChunkDesc BuildNavGrid(const SNavGridDesc& grid)
{
    SNavChunkDesc desc;
    // A row of cells has one more point than it has cells. With 2 columns a row has 3 points, so
    // column 1 of row 1 is point 1 * 3 + 1 = 4.
    const uint32_t pointColumns = grid.columns + 1;
    auto pointIndex = [pointColumns](uint32_t column, uint32_t row) { return row * pointColumns + column; };
    // The same seed moves the inner points the same way on every machine.
    uint32_t state = grid.seed;
    auto nextShare = [&state]()
    {
        // Unsigned overflow wraps by definition, which keeps the sequence the same everywhere. The
        // result lies between -1 and 1: seed 0 gives state 2531011, whose upper bits are 38, and
        // so a share of about -0.998.
        state = state * 214013u + 2531011u;
        return static_cast<float>((state >> 16) & 0x7FFF) / 32767.0f * 2.0f - 1.0f;
    };
    for (uint32_t row = 0; row <= grid.rows; ++row)
        for (uint32_t column = 0; column <= grid.columns; ++column)
        {
            float x = grid.originX + grid.cell * static_cast<float>(column);
            float z = grid.originZ + grid.cell * static_cast<float>(row);
            // Points on the border keep their place, so the outline stays a straight rectangle
            // whatever the jitter.
            const bool inner = column > 0 && row > 0 && column < grid.columns && row < grid.rows;
            if (inner && grid.jitter > 0.0f)
            {
                // The draw for x comes before the draw for z. Changing that order, or drawing for
                // border points too, would give other grids for the same seed. With cell 10 and
                // jitter 0.2 a point moves at most 2 along each axis.
                x += nextShare() * grid.jitter * grid.cell;
                z += nextShare() * grid.jitter * grid.cell;
            }
            desc.points.push_back({x, 0.0f, z});
        }
    for (uint32_t row = 0; row < grid.rows; ++row)
        for (uint32_t column = 0; column < grid.columns; ++column)
        {
            const uint32_t cellIndex = row * grid.columns + column;
            // A cell list shorter than the grid is allowed; the cells beyond its end get the
            // default kind.
            const SNavGridKind kind = cellIndex < grid.cells.size() ? grid.cells[cellIndex] : SNavGridKind{};
            SNavSectorDesc sector;
            // The id equals the cell's place in the list, and the joins below name sectors by that
            // number.
            sector.id = cellIndex;
            sector.walkable = kind.walkable;
            sector.terrain = kind.terrain;
            sector.occlusion = kind.occlusion;
            // Clockwise seen from above: west side first, then north, east and south.
            sector.points = {pointIndex(column, row), pointIndex(column, row + 1),
                             pointIndex(column + 1, row + 1), pointIndex(column + 1, row)};
            // A floor raises only the surface and the plane point to floorHeight; the navigation
            // points stay at height 0. The two triangles share the diagonal from the south-west to
            // the north-east corner.
            if (kind.hasFloor)
            {
                sector.ownFloor = true;
                sector.hasSurface = true;
                for (uint32_t index : sector.points)
                    sector.surface.vertices.push_back(
                        {desc.points[index][0], kind.floorHeight, desc.points[index][2]});
                sector.surface.indices = {0, 1, 2, 0, 2, 3};
                sector.planePoint = {desc.points[sector.points[0]][0], kind.floorHeight,
                                     desc.points[sector.points[0]][2]};
            }
            desc.sectors.push_back(std::move(sector));
            // The east side runs north to south here and south to north in the neighbour.
            if (column + 1 < grid.columns)
                desc.joins.push_back(
                    {cellIndex, cellIndex + 1, pointIndex(column + 1, row + 1), pointIndex(column + 1, row)});
            // Looking only east and north makes one join for each shared side: a 2 by 2 grid gives
            // 0-1, 0-2, 1-3 and 2-3. Blocked cells are joined as well, since the kind is not
            // consulted.
            if (row + 1 < grid.rows)
                desc.joins.push_back({cellIndex, cellIndex + grid.columns, pointIndex(column, row + 1),
                                      pointIndex(column + 1, row + 1)});
        }
    return desc;
}

namespace
{
// Returns false so that a caller can report and give up in one return statement.
bool RecipeError(const std::string& where, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", where.c_str(), message.c_str());
    return false;
}
} // namespace

// Settings that the recipe does not name keep the values the caller put in grid. A failed read may
// leave grid partly changed, because values are stored as their lines are read.
bool ReadNavRecipe(const std::string& path, SNavGridDesc& grid, const RecipeLineReader& extra,
                   RecipeKeyLines* pLines)
{
    std::ifstream file(path);
    if (!file)
        return RecipeError(path + ":1", "cannot be opened");
    // Rows are kept as text until the whole file is read, so a kind line may stand below the rows
    // that use it. A second line for the same symbol replaces the first.
    std::map<char, SNavGridKind> kinds;
    std::vector<std::string> rows;
    std::vector<int> rowLines;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number)
    {
        const std::string where = path + ":" + std::to_string(number);
        std::istringstream in(line);
        std::string key;
        // Reading a word fails on a blank line, which is skipped together with lines whose first
        // word begins with #.
        if (!(in >> key) || key[0] == '#')
            continue;
        // Noted before the value is checked, so pLines also holds the line of a key that then
        // fails.
        if (pLines != nullptr)
            (*pLines)[key].push_back(number);
        bool ok = true;
        if (key == "version")
            ok = static_cast<bool>(in >> grid.version);
        else if (key == "cell")
            ok = (in >> grid.cell) && grid.cell > 0.0f;
        else if (key == "origin")
            ok = static_cast<bool>(in >> grid.originX >> grid.originZ);
        else if (key == "jitter")
            ok = (in >> grid.jitter >> grid.seed) && grid.jitter >= 0.0f && grid.jitter < 0.25f;
        else if (key == "kind")
        {
            std::string symbol, terrainName, option;
            ok = static_cast<bool>(in >> symbol >> terrainName) && symbol.size() == 1;
            const int32_t index = game::TerrainKindFromName(terrainName);
            if (ok && index < 0)
                return RecipeError(where, "unknown terrain kind \"" + terrainName + "\"");
            SNavGridKind kind;
            // The terrain is stored as a single bit: index 3 becomes 8. When the line is malformed
            // the shift is avoided, and the general message below reports it.
            kind.terrain = ok ? 1u << index : 0;
            while (ok && in >> option)
                if (option == "blocked")
                    kind.walkable = false;
                else if (option == "occlusion")
                    ok = static_cast<bool>(in >> kind.occlusion);
                else if (option == "floor")
                    ok = kind.hasFloor = static_cast<bool>(in >> kind.floorHeight);
                else
                    return RecipeError(where, "unknown kind option \"" + option + "\"");
            if (ok)
                kinds[symbol[0]] = kind;
        }
        else if (key == "row")
        {
            // A row is a single word, so its symbols stand without spaces between them. rowLines
            // keeps its line number for errors found after the loop.
            std::string cells;
            ok = static_cast<bool>(in >> cells);
            rows.push_back(cells);
            rowLines.push_back(number);
        }
        else
        {
            // Keys unknown here go to the caller's reader, if there is one. Returning false means
            // the key is unknown to it too, a filled error is reported as it stands, and clearing
            // ok gives the general message.
            std::string error;
            if (!extra || !extra(key, in, ok, error))
                return RecipeError(where, "unknown key \"" + key + "\"");
            if (!error.empty())
                return RecipeError(where, error);
        }
        if (!ok)
            return RecipeError(where, "bad value for \"" + key + "\"");
    }
    if (rows.empty())
        return RecipeError(path + ":1", "no row lines");
    // The first row line sets the width that the others must match.
    grid.columns = static_cast<uint32_t>(rows[0].size());
    grid.rows = static_cast<uint32_t>(rows.size());
    // The caller's grid may already hold cells, and the rows are appended below.
    grid.cells.clear();
    // The first row line is the northmost row, as the recipe is read like a map.
    for (size_t r = rows.size(); r-- > 0;)
    {
        // Rows are taken from last to first because cell 0 is the south-west corner: the lines
        // "ab" and "cd" give the cells c, d, a, b. Errors are therefore found from the bottom of
        // the map upwards.
        const std::string where = path + ":" + std::to_string(rowLines[r]);
        if (rows[r].size() != grid.columns)
            return RecipeError(where, "every row must have " + std::to_string(grid.columns) + " cells");
        for (char symbol : rows[r])
        {
            const auto kind = kinds.find(symbol);
            if (kind == kinds.end())
                return RecipeError(where, std::string("no kind line for '") + symbol + "'");
            grid.cells.push_back(kind->second);
        }
    }
    return true;
}
