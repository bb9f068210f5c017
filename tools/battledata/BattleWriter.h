// Writes a land battle's scenario data in its binary form: the navigation chunk at any format version
// (also cut short or inconsistent, for tests), grids of sectors from a recipe, and a scenario file around
// them; and reads such a recipe.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

inline constexpr uint32_t kScenarioHeaderChunk = 0xEBAC;
inline constexpr uint32_t kBattleMapChunk = 0xB100;
inline constexpr uint32_t kBattleMapEndChunk = 0xB1FF;
inline constexpr uint32_t kNavigationChunk = 0xB260;
inline constexpr uint32_t kScenarioEndChunk = 0xFF;

struct SNavSurfaceDesc
{
    std::vector<std::array<float, 3>> vertices;
    std::vector<uint32_t> indices; ///< three per triangle
};

struct SNavSectorDesc
{
    uint32_t id = 0;
    bool walkable = true;
    uint32_t terrain = 0x4;
    bool ownFloor = false;
    bool hasSurface = false; ///< written from version 160
    SNavSurfaceDesc surface;
    std::array<float, 3> planePoint{0.0f, 0.0f, 0.0f};
    std::array<float, 3> planeNormal{0.0f, 1.0f, 0.0f};
    bool useY = false;
    std::array<float, 3> extra{};
    uint32_t occlusion = 0;       ///< a byte at version 130, a word from 131
    std::vector<uint32_t> points; ///< indices into the point table, clockwise seen from above
};

struct SNavJoinDesc
{
    uint32_t sectorA = 0;
    uint32_t sectorB = 0;
    uint32_t pointA = 0; ///< start of the shared side in sector A
    uint32_t pointB = 0; ///< start of the shared side in sector B
};

struct SNavChunkDesc
{
    std::vector<std::array<float, 3>> points; ///< x, y, z
    std::vector<SNavSectorDesc> sectors;
    std::vector<SNavJoinDesc> joins;
    // Counts written instead of the true ones, for inconsistent files.
    std::optional<uint32_t> pointCountOverride;
    std::optional<uint32_t> sectorCountOverride;
    std::optional<uint32_t> joinCountOverride;
};

/// The navigation chunk's contents (no header) as a reader of that format version expects them.
std::vector<uint8_t> WriteNavChunkContents(const SNavChunkDesc& desc, uint32_t version);
/// The contents inside a chunk header 0xB260.
std::vector<uint8_t> WriteNavChunk(const SNavChunkDesc& desc, uint32_t version);
/// A scenario file: the version header, a battle map section holding the chunks given, and the end.
std::vector<uint8_t> WriteBattleScenario(const std::vector<uint8_t>& battleMapChunks, uint32_t version);

/// One kind of grid cell.
struct SNavGridKind
{
    uint32_t terrain = 0x4;
    bool walkable = true;
    uint32_t occlusion = 0;
    bool hasFloor = false; ///< a flat surface of two triangles at floorHeight
    float floorHeight = 0.0f;
};

/// A grid of square sectors; cell (column, row) spans x from originX + column·cell and z from
/// originZ + row·cell, and its sector id is row·columns + column.
struct SNavGridDesc
{
    uint32_t version = 160;
    uint32_t columns = 0;
    uint32_t rows = 0;
    float cell = 4000.0f;
    float originX = 0.0f;
    float originZ = 0.0f;
    float jitter = 0.0f; ///< inner grid points moved by up to this share of a cell, the same for a seed
    uint32_t seed = 1;
    std::vector<SNavGridKind> cells; ///< row-major, columns x rows
};

/// Sectors for every cell, and joins for every shared side.
SNavChunkDesc BuildNavGrid(const SNavGridDesc& grid);

/// Takes a recipe line whose key the grid does not know: true when it knows the key, with `ok` false for a
/// bad value (and `error` saying why, when it is more than a bad value).
using RecipeLineReader =
    std::function<bool(const std::string& key, std::istream& in, bool& ok, std::string& error)>;

/// The lines of a recipe by key, in file order, to name the line a later refusal concerns.
using RecipeKeyLines = std::map<std::string, std::vector<int>>;

/// Reads a grid recipe; errors go to stderr as "file:line: message". Keys the grid does not know go to
/// `extra` when given; every key's lines go to `pLines` when given.
bool ReadNavRecipe(const std::string& path, SNavGridDesc& grid, const RecipeLineReader& extra = {},
                   RecipeKeyLines* pLines = nullptr);

/// The format version and the navigation chunk's contents of a scenario file held in memory; false when it
/// has no scenario header or no navigation chunk in its battle map section.
bool FindScenarioNavChunk(const std::vector<uint8_t>& bytes, uint32_t& version,
                          std::vector<uint8_t>& contents);

void AppendBytes(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes);
