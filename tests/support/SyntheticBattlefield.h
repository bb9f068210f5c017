// A small battlefield written by the battlefield writers for the battle AI: a 4 x 2 grid of navigation
// sectors (one swamp, one narrow pass), AI sectors after the map (with a repeated identifier and a link to no
// sector), start areas of both sides and one of an unknown side, a zone the defender must hold, and two
// buildings: one with garrison places, one without. Loaded with the battlefield readers.
#pragma once

#include "BattleWriter.h"
#include "ScenarioWriter.h"
#include "battle/map/BattleMapData.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/movement/navigation/TerrainKinds.h"
#include "core/files/ByteCursor.h"

#include <memory>
#include <string>
#include <vector>

namespace synthetic_battlefield
{
inline constexpr uint32_t kVersion = 186;
inline constexpr float kCell = 10000.0f;
/// The garrisonable building stands in AI sector 11; the empty one in sector 10.
inline constexpr uint32_t kGarrisonBuilding = 1;
inline constexpr uint32_t kEmptyBuilding = 2;

struct SAISector
{
    uint32_t kind = 0;
    uint32_t id = 0;
    float x = 0.0f; ///< a square of one navigation cell from (x, z)
    float z = 0.0f;
    std::vector<uint32_t> links;
};

/// Sectors 10, 11 and 12 across the grid's lower row, linked in a chain; 11 again (ignored) and a link to 99.
inline std::vector<SAISector> AISectors()
{
    return {{1, 10, 0.0f, 0.0f, {11}},
            {2, 11, kCell, 0.0f, {10, 12, 99}},
            {3, 11, 3.0f * kCell, kCell, {}},
            {4, 12, 2.0f * kCell, 0.0f, {11}}};
}

/// The AI sector stream that follows the navigation map inside its chunk.
inline std::vector<uint8_t> AISectorStream(const std::vector<SAISector>& sectors)
{
    std::vector<SAISectorDesc> out;
    for (const SAISector& s : sectors)
        out.push_back(
            {s.kind, s.id, {{s.x, s.z}, {s.x + kCell, s.z}, {s.x + kCell, s.z + kCell}, {s.x, s.z + kCell}}, s.links});
    return WriteAISectors(out);
}

inline SBuildingDesc Building(const std::string& name, uint32_t places, int32_t life, uint32_t shield)
{
    SBuildingDesc building;
    building.name = name;
    building.life = life;
    for (uint32_t i = 0; i < 4; ++i)
        building.lists[0].push_back({100.0f * static_cast<float>(i), 0, 0, 0, 0});
    SModuleDesc module;
    module.name = "Cuerpo";
    module.life = life;
    module.shield = shield;
    module.start = 0;
    module.count = places;
    module.waiting[0] = {{-10.0f, 0, 0, 0, 0}};
    building.modules.push_back(module);
    return building;
}

/// The battle map section's bytes, ended unless told not to.
inline std::vector<uint8_t> SectionBytes(const std::vector<SAISector>& sectors = AISectors(), bool ended = true)
{
    SBattleMapDesc map;
    map.name = "Sintetico";
    map.cellsX = 160;
    map.cellsZ = 80;
    map.zones = {{"Inicio0", 2, 0, {{0, 0}, {2000, 0}, {2000, 2000}, {0, 2000}}},
                 {"Inicio1", 2, 1, {{36000, 16000}, {40000, 16000}, {40000, 20000}, {36000, 20000}}},
                 {"Perdida", 2, 7, {{0, 0}, {10, 0}, {10, 10}}},
                 {"Colina", 1, 0, {{24000, 2000}, {26000, 2000}, {26000, 4000}, {24000, 4000}}}};
    map.objectives = SObjectivesDesc{{{{1, 100, ""}}}, {{{2, 0, "Colina"}}}, 30.0f, 1.0f};
    std::vector<uint8_t> section = WriteBattleMapChunks(map, kVersion);

    SNavGridDesc grid;
    grid.columns = 4;
    grid.rows = 2;
    grid.cell = kCell;
    grid.cells.resize(8);
    grid.cells[1].terrain = game::TT_PANTANO;
    grid.cells[6].terrain = game::TT_PASO_ESTRECHO;
    CByteWriter nav;
    const size_t start = nav.BeginChunk(game::CBattleMapData::kNavigationChunk);
    const std::vector<uint8_t> contents = WriteNavChunkContents(BuildNavGrid(grid), kVersion);
    nav.Bytes(contents.data(), contents.size());
    const std::vector<uint8_t> stream = AISectorStream(sectors);
    nav.Bytes(stream.data(), stream.size());
    nav.EndChunk(start);
    if (ended)
        nav.EndChunk(nav.BeginChunk(kBattleMapEndChunk));
    AppendBytes(section, nav.m_v);
    return section;
}

/// The map objects: a tree, then the two buildings.
inline SMapObjectsDesc Objects()
{
    SMapObjectsDesc scene;
    scene.models.push_back({0, "Arbol.V3D", {}});
    SModelDesc house{1, "Casa.V3D", {}};
    house.subModels.push_back({{"Ruina.V3D"}, false, {}});
    scene.models.push_back(house);
    SMapObjectDesc tree;
    scene.objects.push_back(tree);
    for (const uint32_t index : {kGarrisonBuilding, kEmptyBuilding})
    {
        SMapObjectDesc object;
        object.kind = 1;
        object.model = 1;
        object.flags = 0x6;
        object.transform[12] = index == kGarrisonBuilding ? 15000.0f : 5000.0f;
        object.transform[14] = 5000.0f;
        object.building = index == kGarrisonBuilding ? Building("Granja", 2, 3000, 40) : Building("Ruina", 0, 5000, 90);
        scene.objects.push_back(object);
    }
    return scene;
}

/// The map-object chunk's contents.
inline std::vector<uint8_t> ObjectBytes()
{
    return WriteMapObjectsContents(Objects(), kVersion);
}

/// A whole scenario file's bytes: the map objects, then the battle map section.
inline std::vector<uint8_t> ScenarioBytes()
{
    return WriteBattleScenarioWith(SectionBytes(AISectors(), false), WriteMapObjectsChunk(Objects(), kVersion),
                                   kVersion);
}

/// The battlefield as the readers leave it; `ok` says whether both parts loaded.
struct SBattlefield
{
    SBattlefield() : SBattlefield(AISectors()) {}
    explicit SBattlefield(const std::vector<SAISector>& sectors)
    {
        const std::vector<uint8_t> objectBytes = ObjectBytes();
        CByteCursor objectCursor(objectBytes.data(), objectBytes.size());
        ok = objects.LoadChunk(objectCursor, "Models/", kVersion);
        const std::vector<uint8_t> sectionBytes = SectionBytes(sectors);
        CByteCursor sectionCursor(sectionBytes.data(), sectionBytes.size());
        ok = data.LoadBattleMapSection(sectionCursor, kVersion) && ok;
    }
    ~SBattlefield() { data.UnloadBattleMapData(); }
    SBattlefield(const SBattlefield&) = delete;
    SBattlefield& operator=(const SBattlefield&) = delete;

    game::svcObjetosMapa objects{nullptr, nullptr, nullptr};
    game::CBattleMapData data{&objects, nullptr, nullptr};
    bool ok = false;
};
} // namespace synthetic_battlefield
