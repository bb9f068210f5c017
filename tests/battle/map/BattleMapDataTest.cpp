// The battle map section: areas and their slots, the rectangle map, the range, objectives and their forced
// replacement, reloading, and sections that are broken.
#include "battle/map/BattleMapData.h"

#include "BattleWriter.h"
#include "ScenarioRecipe.h"
#include "ScenarioWriter.h"
#include "battle/map/Construccion.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/aiqueries/BattleZones.h"
#include "core/files/ByteCursor.h"
#include "support/BuildFolders.h"
#include "support/CaseNames.h"
#include "support/FakeGarrison.h"
#include "support/LogCapture.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>

namespace game
{
namespace
{
// Builds a complete section: the chunks of the description as the given version writes them, then
// an end chunk with no body. Fields that the version lacks are left out of the bytes, so the
// loader has to fall back on its defaults for them.
std::vector<uint8_t> SectionBytes(const SBattleMapDesc& desc, uint32_t version)
{
    std::vector<uint8_t> bytes = WriteBattleMapChunks(desc, version);
    CByteWriter end;
    end.EndChunk(end.BeginChunk(kBattleMapEndChunk));
    AppendBytes(bytes, end.m_v);
    return bytes;
}

// The version is not taken from the bytes here, so callers must pass the one the section was
// written with, or the fields would be read at the wrong places.
bool Load(CBattleMapData& data, const std::vector<uint8_t>& bytes, uint32_t version)
{
    CByteCursor cursor(bytes.data(), bytes.size());
    return data.LoadBattleMapSection(cursor, version);
}

// A table of 2 rows by 3 columns over 30 by 20 units, so slots lie 10 apart both ways. Around the
// centre (100, 200) the columns fall at x 90, 100 and 110 and the rows at z 210 and 200. Tests
// copy it and change just the fields they are about.
SAreaDesc SlotTable()
{
    SAreaDesc area;
    area.name = "Despliegue";
    area.centre = {100.0f, 0.0f, 200.0f};
    area.width = 30.0f;
    area.depth = 20.0f;
    area.countDepth = 2;
    area.countWidth = 3;
    area.sideMask = SArea::kDeployment | SArea::kDefender;
    area.classMask = 0x7;
    return area;
}

class BattleMapDataTest : public ::testing::Test
{
protected:
    // Declared first, so the string table exists before the map data is built and outlives it,
    // along with the names the data holds.
    SStringTableScope m_strings;
    CFakeBattleSettings m_settings;
    // Takes the address of m_settings, which therefore has to be declared above it. The null
    // objects pointer means that objectives naming buildings need a map data object of their own,
    // as in the buildings test.
    CBattleMapData m_data{nullptr, &m_settings, nullptr};
};

TEST_F(BattleMapDataTest, AVersion105AreaHasOneSlotAtItsCentre)
{
    SBattleMapDesc desc;
    SAreaDesc area;
    area.name = "ignored before 108";
    // A slot holds only x and z, so the height 7 does not appear in the result.
    area.centre = {500.0f, 7.0f, -300.0f};
    area.countDepth = 4; // not written at 105
    area.width = 90.0f;
    area.sideMask = SArea::kDeployment;
    desc.areas.push_back(area);
    ASSERT_TRUE(Load(m_data, SectionBytes(desc, 105), 105));
    ASSERT_EQ(m_data.m_Areas.size(), 1u);
    EXPECT_FALSE(m_data.m_Areas[0].name);
    std::array<float, 2> slot{};
    // The result is the index of the area that gave the slot, here 0, and -1 when no area can give
    // one. A successful call uses the slot up.
    EXPECT_EQ(m_data.TakeDeploymentSlot(0, SArea::kDeployment, &slot), 0);
    EXPECT_FLOAT_EQ(slot[0], 500.0f);
    EXPECT_FLOAT_EQ(slot[1], -300.0f);
    EXPECT_EQ(m_data.TakeDeploymentSlot(0, SArea::kDeployment, &slot), -1) << "one slot only";
}

TEST_F(BattleMapDataTest, SlotsFillRowsFromTheFrontEdgeAndRunOut)
{
    SBattleMapDesc desc;
    desc.areas.push_back(SlotTable());
    ASSERT_TRUE(Load(m_data, SectionBytes(desc, 186), 186));
    std::vector<std::array<float, 2>> slots;
    std::array<float, 2> slot{};
    // Area 0 is the only one, so 0 means another slot was given. The loop ends by itself only
    // because each call takes a slot away.
    while (m_data.TakeDeploymentSlot(0x1, 0x9, &slot) == 0)
        slots.push_back(slot);
    ASSERT_EQ(slots.size(), 6u) << "the seventh request gets -1";
    EXPECT_FLOAT_EQ(slots[0][0], 90.0f);
    EXPECT_FLOAT_EQ(slots[0][1], 210.0f);
    // The third slot closes the front row at x 110; the fourth starts again at x 90, one row
    // spacing of 20 / 2 = 10 further back.
    EXPECT_FLOAT_EQ(slots[2][0], 110.0f);
    EXPECT_FLOAT_EQ(slots[3][0], 90.0f);
    EXPECT_FLOAT_EQ(slots[3][1], 200.0f);
    EXPECT_EQ(m_data.TakeDeploymentSlot(0x8, 0x9, nullptr), -1) << "class bits the area lacks";
}

TEST_F(BattleMapDataTest, SideBitsMustAllBeInTheAreasMask)
{
    SBattleMapDesc desc;
    SAreaDesc attackers = SlotTable(), defenders = SlotTable();
    attackers.sideMask = 5; // deployment, attacker
    // 13 is 1 + 4 + 8 and so contains both requests below, while 5 is 1 + 4 and lacks the 8.
    defenders.sideMask = 13;
    desc.areas = {attackers, defenders};
    ASSERT_TRUE(Load(m_data, SectionBytes(desc, 150), 150));
    // Request 9 needs the bits 1 and 8, which area 0 does not have, so area 1 answers. Request 5
    // fits both areas and the first one wins. A null slot pointer is accepted when only the index
    // matters.
    EXPECT_EQ(m_data.TakeDeploymentSlot(0, 9, nullptr), 1);
    EXPECT_EQ(m_data.TakeDeploymentSlot(0, 5, nullptr), 0);
}

TEST_F(BattleMapDataTest, EntryAreasGiveTheirSlotsMeanAndHeadingAsAngle32)
{
    SBattleMapDesc desc;
    SAreaDesc entry = SlotTable();
    entry.sideMask = SArea::kEntry | SArea::kAttacker;
    entry.heading = std::numbers::pi_v<float> / 2.0f;
    SAreaDesc empty = entry;
    // No columns means no slots, and so no mean position to report.
    empty.countWidth = 0;
    desc.areas = {entry, empty};
    ASSERT_TRUE(Load(m_data, SectionBytes(desc, 186), 186));
    // Taking a front slot first makes the check below sharper: if used slots were left out, the
    // mean would no longer be 105.
    ASSERT_TRUE(m_data.TakeDeploymentSlot(0, SArea::kEntry, nullptr) == 0) << "used slots still count";
    std::vector<SEntryArea> areas;
    m_data.GetEntryAreas(0, SArea::kEntry | SArea::kAttacker, areas);
    ASSERT_EQ(areas.size(), 1u) << "an area without slots is left out";
    // Rows step back along the heading: the mean lies d / (2D) = 5 ahead of the centre, here along +x.
    EXPECT_NEAR(areas[0].x, 105.0f, 1e-3f);
    EXPECT_NEAR(areas[0].z, 200.0f, 1e-3f);
    EXPECT_EQ(areas[0].heading.Get(), Angle32(std::numbers::pi_v<float> / 2.0f).Get());
    // A full turn is 2^32 units, so a quarter turn is 2^30 = 1073741824. The tolerance leaves room
    // for pi / 2 being rounded to a float.
    EXPECT_NEAR(static_cast<double>(areas[0].heading.Get()), 1073741824.0, 256.0);
    EXPECT_EQ(areas[0].zeroA, 0u);
    EXPECT_EQ(areas[0].zeroB, 0u);
}

TEST_F(BattleMapDataTest, WithoutNavigationChunkTheTerrainRectangleIsOneSector)
{
    SBattleMapDesc desc;
    desc.cellsX = 64;
    desc.cellsZ = 32;
    desc.cellSizeX = desc.cellSizeZ = 250.0f;
    ASSERT_TRUE(Load(m_data, SectionBytes(desc, 186), 186));
    ASSERT_NE(m_data.GetNavMap(), nullptr);
    EXPECT_FALSE(m_data.HasNavigationChunk());
    ASSERT_EQ(m_data.GetNavMap()->GetSectors().size(), 1u);
    // The map's usable bounds stay one unit inside the rectangle.
    EXPECT_FLOAT_EQ(m_data.GetNavMap()->GetMaxX(), 15999.0f);
    EXPECT_FLOAT_EQ(m_data.GetNavMap()->GetMaxZ(), 7999.0f);
    EXPECT_TRUE(m_data.GetNavMap()->GetSectors()[0].walkable);
    EXPECT_FLOAT_EQ(m_data.m_InvCellSizeX, 1.0f / 250.0f);
    EXPECT_EQ(CBattleMapData::GetCurrent(), &m_data);
}

TEST_F(BattleMapDataTest, ARangeWhoseMinimumPassesTheMaximumEndsAHundredBelowIt)
{
    SBattleMapDesc desc;
    desc.rangeMin = 5000.0f;
    desc.rangeMax = 2000.0f;
    ASSERT_TRUE(Load(m_data, SectionBytes(desc, 185), 185));
    // The minimum gives way, not the maximum: 5000 passes 2000, so it becomes 2000 - 100 = 1900.
    EXPECT_FLOAT_EQ(m_data.m_RangeMin, 1900.0f);
    EXPECT_FLOAT_EQ(m_data.m_RangeMax, 2000.0f);
    // A loaded object refuses another load, so each change of version in these tests needs an
    // unload first.
    m_data.UnloadBattleMapData();
    ASSERT_TRUE(Load(m_data, SectionBytes(desc, 184), 184));
    EXPECT_FLOAT_EQ(m_data.m_RangeMax, 3000.0f) << "no range before 185";
}

TEST_F(BattleMapDataTest, EntitiesZonesAndPathsFollowTheirVersions)
{
    SBattleMapDesc desc;
    SEntityDesc entity;
    entity.kind = 2;
    entity.name = "Vacas";
    entity.pos = {1.0f, 2.0f, 3.0f};
    entity.angleA = 0.5f;
    entity.effect = "Humo";
    entity.scale = 2.0f;
    entity.lift = 10.0f;
    desc.entities.push_back(entity);
    desc.zones.push_back({"Pueblo", 1, 0, {{0, 0}, {10, 0}, {10, 10}}});
    desc.paths.push_back({{1, 2, 3}, 4.0f, {{5, 6, 7}}, {{1, 2, 3}}});
    ASSERT_TRUE(Load(m_data, SectionBytes(desc, 186), 186));
    ASSERT_EQ(m_data.m_Entities.size(), 1u);
    EXPECT_STREQ(m_data.m_Entities[0].name.Text(), "Vacas");
    // The height is the stored 2 plus the lift of 10.
    EXPECT_FLOAT_EQ(m_data.m_Entities[0].pos[1], 12.0f) << "the lift is added from 186";
    EXPECT_FLOAT_EQ(m_data.m_Entities[0].scale, 2.0f);
    ASSERT_NE(m_data.FindZone(StrHandle("Pueblo")), nullptr);
    EXPECT_EQ(m_data.FindZone(StrHandle("Pueblo"))->polygon.size(), 3u);
    ASSERT_EQ(m_data.m_Paths.paths.size(), 1u);
    EXPECT_FLOAT_EQ(m_data.m_Paths.paths[0].points[0].z, 7.0f);
    // The description gives this point only its position, and -1 stands for the value left out.
    EXPECT_EQ(m_data.m_Paths.paths[0].points[0].extraB, -1);
    EXPECT_EQ(m_data.m_Paths.paths[0].triples[0][2], 3u);
    m_data.UnloadBattleMapData();

    // The same description written at 149 loses fields instead of failing: the entity is still
    // there, with its defaults where the version holds nothing.
    ASSERT_TRUE(Load(m_data, SectionBytes(desc, 149), 149));
    EXPECT_FALSE(m_data.m_Entities[0].name) << "no name before 172";
    EXPECT_FLOAT_EQ(m_data.m_Entities[0].angleA, 0.0f) << "no angle before 150";
    EXPECT_FLOAT_EQ(m_data.m_Entities[0].scale, 1.0f);
    EXPECT_TRUE(m_data.m_Zones.empty()) << "zones are skipped before 150";
}

TEST_F(BattleMapDataTest, ReloadingAfterUnloadKeepsNothingOfTheFirst)
{
    SBattleMapDesc first;
    first.name = "Primera";
    first.zones.push_back({"Colina", 1, 0, {{0, 0}, {1, 0}, {1, 1}}});
    first.areas.push_back(SlotTable());
    // The first list belongs to side 1 and the second to side 0, as the checks below read them
    // back: 50 comes from side 1 and the text from side 0.
    first.objectives = SObjectivesDesc{{{{1, 50, ""}}}, {{{2, 0, "Aguantar"}}}, 20.0f, 1.0f};
    ASSERT_TRUE(Load(m_data, SectionBytes(first, 186), 186));
    // The refused load must also leave the first section untouched, which the objective checks
    // after it confirm.
    EXPECT_FALSE(Load(m_data, SectionBytes(first, 186), 186)) << "already loaded";
    ASSERT_EQ(m_data.GetObjectives(1).size(), 1u);
    EXPECT_EQ(m_data.GetObjectives(1)[0][0].FirstWord(), 50u);
    // An objective keeps its parameters as raw bytes. FirstWord reads them as a number, while a
    // text parameter has to be viewed as characters.
    EXPECT_STREQ(reinterpret_cast<const char*>(m_data.GetObjectives(0)[0][0].m_Parametros), "Aguantar");
    m_data.UnloadBattleMapData();

    // The second description has no name, zones, areas or objectives, so whatever is found after
    // loading it could only be left from the first.
    SBattleMapDesc second;
    second.cellsX = 8;
    ASSERT_TRUE(Load(m_data, SectionBytes(second, 186), 186));
    EXPECT_EQ(m_data.FindZone(StrHandle("Colina")), nullptr);
    EXPECT_TRUE(m_data.m_Areas.empty());
    EXPECT_TRUE(m_data.GetObjectives(1).empty());
    EXPECT_FALSE(m_data.m_Name);
    EXPECT_EQ(m_data.m_CellsX, 8u);
}

TEST_F(BattleMapDataTest, ObjectivesOnBuildingsNeedABuildingAndTheSettingsForceAnnihilation)
{
    CFakeGarrisonServices services;
    svcObjetosMapa objects(nullptr, nullptr, &services);
    SMapObjectsDesc scene;
    scene.models.push_back({0, "Granja.V3D", {}});
    // Object 0 keeps the default kind and is scenery; object 1 becomes the building. With two
    // objects, index 7 in the objectives names nothing.
    scene.objects.resize(2);
    scene.objects[1].kind = 1;
    const std::vector<uint8_t> chunk = WriteMapObjectsContents(scene, 186);
    CByteCursor cursor(chunk.data(), chunk.size());
    // The objects must be loaded before the map data, because the loader looks up the buildings
    // that objectives name while it reads them.
    ASSERT_TRUE(objects.LoadChunk(cursor, "Models/", 186));

    CBattleMapData data(&objects, &m_settings, nullptr);
    SBattleMapDesc desc;
    desc.objectives = SObjectivesDesc{{{{3, 0, ""}, {3, 1, ""}, {4, 7, ""}, {9, 0, ""}}}, {}, 45.0f, 2.0f};
    ASSERT_TRUE(Load(data, SectionBytes(desc, 186), 186));
    ASSERT_EQ(data.GetObjectives(1).size(), 1u);
    const TObjetivo& objective = data.GetObjectives(1)[0];
    ASSERT_EQ(objective.size(), 2u) << "scenery 0 and missing 7 are dropped; kind 9 keeps its defaults";
    EXPECT_EQ(objective[0].FirstWord(), 1u);
    EXPECT_EQ(objective[1].m_Tipo, 9u);
    EXPECT_FLOAT_EQ(data.m_VictoryTime, 45.0f);
    EXPECT_FLOAT_EQ(data.m_SecondVictoryValue, 2.0f);
    data.UnloadBattleMapData();

    // With these settings the objectives of the file are replaced on both sides, even on side 0,
    // for which the file has none: each gets a single objective of type 1 with the value 100.
    m_settings.m_bBattleFlag = true;
    m_settings.m_Setting = 1;
    ASSERT_TRUE(Load(data, SectionBytes(desc, 186), 186));
    for (uint32_t side : {0u, 1u})
    {
        ASSERT_EQ(data.GetObjectives(side).size(), 1u);
        ASSERT_EQ(data.GetObjectives(side)[0].size(), 1u);
        EXPECT_EQ(data.GetObjectives(side)[0][0].m_Tipo, 1u);
        EXPECT_EQ(data.GetObjectives(side)[0][0].FirstWord(), 100u);
    }
    objects.Unload();
}

struct SBrokenCase
{
    const char* name;
    // A function rather than finished bytes, so that a section is built inside the running test,
    // once its string table exists, and not while the cases are registered.
    std::function<std::vector<uint8_t>()> bytes;
    const char* chunk; ///< named in the log, or empty for a broken header
};

// Lets the test framework print a case by its name when it fails.
std::ostream& operator<<(std::ostream& out, const SBrokenCase& c)
{
    return out << c.name;
}

// Starts from an area that loads and applies one change, so a refusal can be put down to that
// change alone.
std::vector<uint8_t> WithArea(const std::function<void(SAreaDesc&)>& change)
{
    SBattleMapDesc desc;
    SAreaDesc area = SlotTable();
    change(area);
    desc.areas.push_back(area);
    return SectionBytes(desc, 186);
}

/// A section whose only sub-chunk has this id and body.
std::vector<uint8_t> RawSubChunk(uint32_t id, const std::vector<uint8_t>& body)
{
    CByteWriter out;
    // The chunk size is filled in from the real body length, so the header is sound and only the
    // body can be at fault.
    const size_t start = out.BeginChunk(id);
    out.Bytes(body.data(), body.size());
    out.EndChunk(start);
    return out.m_v;
}

// Writes bare words without a chunk frame, which lets the header cases state an id and a wrong
// size directly.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    CByteWriter out;
    for (uint32_t word : words)
        out.U32(word);
    return out.m_v;
}

class BrokenSectionTest : public ::testing::TestWithParam<SBrokenCase>
{
};

TEST_P(BrokenSectionTest, FailsNamingTheChunkAndKeepsNothing)
{
    SStringTableScope strings;
    CBattleMapData data(nullptr, nullptr, nullptr);
    // The capture has to exist before the load, since the message is written while the load fails.
    LogCapture log;
    EXPECT_FALSE(Load(data, GetParam().bytes(), 186));
    EXPECT_FALSE(data.IsLoaded());
    EXPECT_TRUE(data.m_Areas.empty());
    EXPECT_TRUE(data.m_Zones.empty());
    EXPECT_EQ(data.GetNavMap(), nullptr);
    EXPECT_EQ(CBattleMapData::GetCurrent(), nullptr);
    EXPECT_TRUE(log.Contains(GetParam().chunk)) << "the log names " << GetParam().chunk;
    // The record takes a good section afterwards.
    EXPECT_TRUE(Load(data, SectionBytes(SBattleMapDesc{}, 186), 186));
}

// Several counts are picked to overflow a 32-bit product: 0x10000 rows by 0x10000 columns make
// 2^32, which wraps to 0 and would pass for an empty table. A check has to hold the count against
// the bytes left, or multiply in a wider type.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSectionTest,
    ::testing::Values(
        SBrokenCase{"SizeBelowEight",
                    [] {
                        // A chunk size includes its own header of id and size, 8 bytes, so 4
                        // cannot be right. Stepping forward by it would land inside the header.
                        return Words({0xB210, 4});
                    },
                    "sub-chunk header"},
        SBrokenCase{"SizePastParent",
                    [] {
                        // The chunk claims 400 bytes where the whole section has 12.
                        return Words({0xB210, 400, 0});
                    },
                    "sub-chunk header"},
        SBrokenCase{"AreaCountPastTheBytes", [] { return RawSubChunk(0xB210, Words({0x10000000})); },
                    "0xB210"},
        SBrokenCase{"SlotCountWraps",
                    [] { return WithArea([](SAreaDesc& a) { a.countDepth = a.countWidth = 0x10000; }); },
                    "0xB210"},
        SBrokenCase{"GraphLinkOutsideTheNodes",
                    []
                    {
                        return WithArea(
                            [](SAreaDesc& a)
                            {
                                a.hasGraph = true;
                                a.graph.resize(2);
                                // Two nodes have the indices 0 and 1, so a link to 2 is the first
                                // one outside.
                                a.graph[1].first = {2};
                            });
                    },
                    "0xB210"},
        SBrokenCase{"GraphWithMoreLinkListsThanNodes",
                    []
                    {
                        return WithArea(
                            [](SAreaDesc& a)
                            {
                                a.hasGraph = true;
                                a.graph.resize(1);
                                a.graph.push_back({});
                                // The graph has two nodes by now, one from resize and one pushed,
                                // while the written number of link lists says three.
                                a.graphListsOverride = 3;
                            });
                    },
                    "0xB210"},
        SBrokenCase{"ZonePointsPastTheBytes",
                    []
                    {
                        CByteWriter out;
                        out.U32(1);
                        out.String("z");
                        // The last word is the number of points, with no points after it. At eight
                        // bytes a point it would come to 2^32 bytes, which is 0 in 32 bits.
                        for (uint32_t word : {1u, 0u, 0x20000000u})
                            out.U32(word);
                        return RawSubChunk(0xB240, out.m_v);
                    },
                    "0xB240"},
        SBrokenCase{"EntityCountPastTheBytes", [] { return RawSubChunk(0xB220, Words({0x7FFFFFFF})); },
                    "0xB220"},
        SBrokenCase{"HeaderEntriesPastTheBytes",
                    []
                    {
                        CByteWriter out;
                        out.String("x");
                        for (uint32_t word : {0u, 4u, 4u, 0x40000000u})
                            out.U32(word);
                        // These bytes keep the body from simply ending at the count, yet are far
                        // fewer than 0x40000000 entries would take.
                        out.Zeros(28);
                        return RawSubChunk(0xB200, out.m_v);
                    },
                    "0xB200"},
        SBrokenCase{"ObjectivesCutShort",
                    [] {
                        return RawSubChunk(0xE000, Words({1, 5, 1}));
                    },
                    "0xE000"},
        SBrokenCase{"NavigationCutShort", [] { return RawSubChunk(0xB260, Words({0x1000})); }, "0xB260"}),
    CaseName<SBrokenCase>);

/// A one-triangle navigation map of the oldest format, then what follows it inside the chunk.
std::vector<uint8_t> NavigationWith(const std::vector<uint8_t>& after)
{
    // Three vertices, at the origin and 1000 along x and z, and then one triangle that joins the
    // vertices 0, 1 and 2.
    CByteWriter out;
    out.U32(3);
    for (const float f : {0.0f, 0.0f, 0.0f, 1000.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1000.0f})
        out.Float(f);
    for (const uint32_t word : {1u, 7u, 3u, 0u, 1u, 2u, 0u})
        out.U32(word);
    // The extra bytes go inside the same chunk, so the loader must go on reading exactly where the
    // navigation map ends.
    out.Bytes(after.data(), after.size());
    return RawSubChunk(0xB260, out.m_v);
}

TEST_F(BattleMapDataTest, BattleAIZonesFollowTheNavigationMapAndGoWithTheUnload)
{
    CByteWriter zones;
    // The second word is the number of zones, 1 here; the refused case below puts 0x40000000 in
    // the same place.
    for (const uint32_t word : {0u, 1u, 5u, 6u, 1u})
        zones.U32(word);
    zones.Float(300.0f);
    zones.Float(400.0f);
    zones.U32(0);
    ASSERT_TRUE(Load(m_data, NavigationWith(zones.m_v), 105));
    ASSERT_EQ(m_data.GetNavMap()->GetSectors().size(), 1u);
    EXPECT_TRUE(m_data.HasNavigationChunk());
    ASSERT_EQ(GetZones().size(), 1u);
    EXPECT_EQ(GetZones()[0].m_first, 6u);
    EXPECT_FLOAT_EQ(GetZones()[0].m_centre.pos.y, 400.0f);
    m_data.UnloadBattleMapData();
    // GetZones() is global and not part of the map data, so unloading has to empty it explicitly
    // or the zones would outlast their map.
    EXPECT_TRUE(GetZones().empty());

    // Broken zones are refused and logged; the map itself stays.
    LogCapture log;
    ASSERT_TRUE(Load(m_data, NavigationWith(Words({0, 0x40000000u})), 105));
    EXPECT_EQ(m_data.GetNavMap()->GetSectors().size(), 1u);
    EXPECT_TRUE(GetZones().empty());
    EXPECT_TRUE(log.Contains("battle zones"));
    m_data.UnloadBattleMapData();
}
} // namespace
} // namespace game

namespace game
{
namespace
{
TEST(SampleScenarioTest, TheSampleRecipeHoldsBothSidesAreasTheZonesAndTheFarmhouse)
{
    SStringTableScope strings;
    SScenarioRecipe recipe;
    ASSERT_TRUE(ReadScenarioRecipe(std::string(CORVESSA_BATTLE_SOURCES) + "/sample.txt", recipe));
    // One version serves both writers and both loaders, so the sample is checked at the version
    // its recipe names.
    const uint32_t version = recipe.grid.version;
    const std::vector<uint8_t> objectsChunk = WriteMapObjectsContents(recipe.objects, version);
    SBattleMapDesc map = recipe.map;
    // The grid is turned into navigation data here and put into a copy of the map description,
    // which leaves the recipe as it was read.
    map.navigation = BuildNavGrid(recipe.grid);

    CFakeGarrisonServices services;
    svcObjetosMapa objects(nullptr, nullptr, &services);
    CByteCursor objectsCursor(objectsChunk.data(), objectsChunk.size());
    ASSERT_TRUE(objects.LoadChunk(objectsCursor, "Models/", version));
    CBattleMapData data(&objects, nullptr, nullptr);
    ASSERT_TRUE(Load(data, SectionBytes(map, version), version));

    // Only the existence of a slot for each side is checked, not which area gives it, so the areas
    // of the sample can be reordered.
    for (uint32_t sides : {SArea::kDeployment | SArea::kAttacker, SArea::kDeployment | SArea::kDefender})
        EXPECT_GE(data.TakeDeploymentSlot(0, sides, nullptr), 0) << "sides " << sides;
    std::vector<SEntryArea> entries;
    data.GetEntryAreas(0, SArea::kEntry | SArea::kAttacker, entries);
    // The second call adds to the same vector instead of clearing it, so 2 means one entry area
    // for each side.
    data.GetEntryAreas(0, SArea::kEntry | SArea::kDefender, entries);
    EXPECT_EQ(entries.size(), 2u);
    size_t kindOne = 0;
    for (const SZone& zone : data.m_Zones)
        kindOne += zone.kind == 1;
    EXPECT_EQ(kindOne, 2u);
    ASSERT_EQ(data.GetObjectives(1).size(), 1u);
    ASSERT_EQ(data.GetObjectives(1)[0].size(), 1u) << "the objective names the farmhouse";

    const CConstruccion* farmhouse = nullptr;
    // GetConstruccion gives null for scenery, so the loop passes over it and stops at the first
    // building.
    for (uint32_t i = 0; i < objects.GetObjectCount() && farmhouse == nullptr; ++i)
        farmhouse = objects.GetConstruccion(i);
    ASSERT_NE(farmhouse, nullptr);
    // The objective stores the index of the object, which ties it to this very building and not
    // just to some building on the map.
    EXPECT_EQ(farmhouse->m_Index, data.GetObjectives(1)[0][0].FirstWord());
    ASSERT_EQ(farmhouse->m_DatosConstruccion.m_Modulos.size(), 2u);
    const SModeloMapa* model = objects.GetModel(farmhouse->m_ModelIndex);
    // The building has two modules and its model two submodels, one for each.
    ASSERT_EQ(model->m_SubModelos.size(), 2u);
    for (const SSubModelo& sub : model->m_SubModelos)
    {
        EXPECT_FALSE(sub.m_Fases.empty()) << "a phase model per module";
        EXPECT_FALSE(sub.m_Formas.empty()) << "a pick shape per module";
    }
    EXPECT_GT(objects.GetObjectCount(), 1u) << "scenery besides the farmhouse";
    objects.Unload();
}
} // namespace
} // namespace game
