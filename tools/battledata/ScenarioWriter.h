// Writes the rest of a battle scenario in its binary form: the battle map section's sub-chunks (header,
// areas, entities, id lists, zones, paths, objectives) and the map-object chunk (model table with building
// sub-models, phase models and pick shapes; objects of kinds 0 to 4; building records), at any version.
#pragma once

#include "BattleWriter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr uint32_t kMapObjectsChunk = 0x1000;

struct SAreaNodeDesc
{
    std::array<float, 3> pos{};
    uint32_t value = 0;
    std::vector<uint32_t> first;
    std::vector<uint32_t> second;
};

struct SAreaDesc
{
    std::string name;
    uint32_t word = 0;
    std::array<float, 3> centre{};
    float heading = 0.0f;
    uint32_t classMask = 0xFFFFFFFF;
    uint32_t sideMask = 0;
    uint32_t countDepth = 1;
    uint32_t countWidth = 1;
    float width = 0.0f;
    float depth = 0.0f;
    bool hasGraph = false;
    std::vector<SAreaNodeDesc> graph;
    std::optional<uint32_t> graphListsOverride; ///< a link-list count other than the node count
};

struct SEntityDesc
{
    uint32_t kind = 0;
    std::string name;
    uint32_t species = 0;
    std::array<float, 3> pos{};
    float angleA = 0.0f;
    uint32_t angleB = 0;
    std::string effect;
    uint8_t looping = 1;
    uint32_t start = 0;
    float scale = 1.0f;
    float lift = 0.0f;
};

struct SIdListDesc
{
    uint32_t value = 0;
    std::string name;
    std::vector<uint32_t> ids;
};

struct SZoneDesc
{
    std::string name;
    uint32_t kind = 1;
    uint32_t second = 0;
    std::vector<std::array<float, 2>> polygon;
};

struct SPathDesc
{
    std::array<float, 3> pos{};
    float value = 0.0f;
    std::vector<std::array<float, 3>> points;
    std::vector<std::array<uint32_t, 3>> triples;
};

/// A sector of the battle AI's graph: an outline, an identifier and the identifiers of its neighbours.
struct SAISectorDesc
{
    uint32_t kind = 0;
    uint32_t id = 0;
    std::vector<std::array<float, 2>> polygon; ///< (x, z)
    std::vector<uint32_t> links;
};

struct SSubConditionDesc
{
    uint32_t kind = 1;
    uint32_t value = 100; ///< kinds 1 and 5: percentage; 3 and 4: building index
    std::string text;     ///< kind 2
};

using SObjectiveDesc = std::vector<SSubConditionDesc>;

struct SObjectivesDesc
{
    std::vector<SObjectiveDesc> side1;
    std::vector<SObjectiveDesc> side0;
    float victoryMinutes = 30.0f;
    float secondValue = 1.0f; ///< written from version 171 inside the battle map section
};

struct SBattleMapDesc
{
    bool hasHeader = true;
    std::string name;
    uint32_t headerWord = 0;
    uint32_t cellsX = 64;
    uint32_t cellsZ = 64;
    float cellSizeX = 250.0f;
    float cellSizeZ = 250.0f;
    std::array<float, 3> headerVector{};
    std::vector<std::pair<uint16_t, uint8_t>> headerEntries;
    float rangeMin = 0.0f;
    float rangeMax = 3000.0f;
    std::vector<SAreaDesc> areas;
    std::vector<SEntityDesc> entities;
    std::vector<SIdListDesc> idLists;
    std::vector<SZoneDesc> zones;
    std::vector<SPathDesc> paths;
    std::optional<SObjectivesDesc> objectives;
    std::optional<SNavChunkDesc> navigation;
    std::vector<SAISectorDesc> aiSectors; ///< written after the navigation map inside its chunk
};

/// The AI sector stream that follows the navigation map inside its chunk.
std::vector<uint8_t> WriteAISectors(const std::vector<SAISectorDesc>& sectors);
/// Sectors tiling the rectangle from (x, z) in columns x rows, numbered from 1 row by row from the south, each
/// linked to its neighbours along x and z.
std::vector<SAISectorDesc> AISectorGrid(float x, float z, float width, float depth, uint32_t columns,
                                        uint32_t rows);

/// The sub-chunks of a battle map section (without the end chunk; WriteBattleScenario adds it).
std::vector<uint8_t> WriteBattleMapChunks(const SBattleMapDesc& desc, uint32_t version);
/// The two objective lists and the victory time, as chunk 0xE000 holds them (the second value when asked).
std::vector<uint8_t> WriteObjectiveLists(const SObjectivesDesc& desc, bool withSecondValue);

/// A position record: x, y, z, angle and the animation byte.
struct SUbicDesc
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float angle = 0.0f;
    uint8_t animation = 0;
};

struct SSectorGroupDesc
{
    uint32_t id = 0;
    uint8_t changeWalkable = 0;
    uint8_t newWalkable = 0;
    uint8_t changeOcclusion = 0;
    uint32_t newOcclusion = 0;
    uint8_t changeUseY = 0;
    uint8_t newUseY = 0;
    std::vector<uint32_t> sectors;
};

struct SModuleDesc
{
    std::string name;
    int32_t life = 1000;
    uint32_t shield = 100;
    float range = 1000.0f;
    uint32_t start = 0;
    uint32_t count = 0;
    std::array<std::vector<SUbicDesc>, 2> waiting; ///< per list; versions below 180 write exactly one
    std::array<SUbicDesc, 2> attack;
    SUbicDesc smoke;
    std::array<uint32_t, 3> effects{};
    std::array<SSectorGroupDesc, 2> groups;
    float angle = 0.0f;
    std::array<uint32_t, 2> flanks{};
};

struct SBuildingDesc
{
    std::string name;
    uint32_t type = 0;
    uint32_t troops = 2;
    int32_t life = 2000;
    float range = 1000.0f;
    uint8_t disableVolume = 1;
    bool alternative = false;
    std::array<std::vector<SUbicDesc>, 2> lists;
    std::vector<SUbicDesc> access;
    std::array<SUbicDesc, 2> flags;
    std::vector<SModuleDesc> modules;
    std::optional<uint32_t> moduleCountOverride;
};

struct SVertexRangeDesc
{
    uint32_t first = 0;
    std::vector<uint32_t> colours;
};

struct SMapObjectDesc
{
    uint32_t kind = 0;
    uint32_t model = 0;
    std::array<float, 16> transform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    uint32_t flags = 0;
    std::vector<float> waves; ///< kind 3 from version 102: 16 values, or none to write the defaults
    bool hasColours = false;
    std::vector<std::vector<SVertexRangeDesc>> colourParts; ///< per mesh part
    SBuildingDesc building;
};

struct SPickShapeDesc
{
    bool copy = false;
    std::string name;
    std::array<float, 4> sphere{};
    std::array<float, 6> box{};
    std::vector<std::array<float, 3>> vertices;
    std::vector<uint16_t> indices;
};

struct SSubModelDesc
{
    std::vector<std::string> phases;
    bool hasShapes = false;
    std::vector<SPickShapeDesc> shapes;
};

struct SModelDesc
{
    uint32_t kind = 0;
    std::string file;
    std::vector<SSubModelDesc> subModels;
};

struct SMapObjectsDesc
{
    std::vector<SModelDesc> models;
    std::vector<SMapObjectDesc> objects;
};

/// The map-object chunk's contents (no header).
std::vector<uint8_t> WriteMapObjectsContents(const SMapObjectsDesc& desc, uint32_t version);
/// The same inside a chunk header 0x1000.
std::vector<uint8_t> WriteMapObjectsChunk(const SMapObjectsDesc& desc, uint32_t version);
/// A scenario file: the version header, the other top-level chunks, the battle map section holding the
/// chunks given, and the end.
std::vector<uint8_t> WriteBattleScenarioWith(const std::vector<uint8_t>& battleMapChunks,
                                             const std::vector<uint8_t>& topLevelChunks, uint32_t version);
