// The scenario service: whole files read chunk by chunk, broken files leaving nothing loaded, scenario lists,
// folders, camera range and presets, deployment slots, line of sight in world units, restoring and unloading.
#include "battle/mode/scenario/Escenario.h"

#include "battle/mode/scenario/BattlePicker.h"

#include "../../../render/RendererFixture.h"
#include "WholeScenarioWriter.h"
#include "core/files/FileSystem.h"
#include "core/sb/SBNode.h"
#include "render/terrain/GrxTerrain.h"
#include "support/CaseNames.h"
#include "support/FakeEscenarioStage.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>

namespace game
{
namespace
{
// Tests the scenario service with a fake stage that records each call, so that what a load hands
// out and what an unload takes back can be compared. Most tests build one sample description,
// alter a part of it, turn it into file bytes and load these directly; others go by name through
// scenario lists written to a temporary folder or found in the sample data. A load either succeeds
// or leaves nothing behind, and the same service object can load again after an earlier load. The
// last test uses the picker, which reads the terrain through the scenario.
constexpr const char* kPath = "battlefields\\MUESTRA.ESC";

// Builds a 200 by 100 area centred at (x, 500). The mask says what the area is for and which side
// it belongs to; slots is the number of places across its width.
SAreaDesc Area(uint32_t sideMask, float x, float heading, uint32_t slots)
{
    SAreaDesc area;
    area.name = "A";
    area.centre = {x, 0.0f, 500.0f};
    area.heading = heading;
    area.sideMask = sideMask;
    area.countWidth = slots;
    area.width = 200.0f;
    area.depth = 100.0f;
    return area;
}

/// A 1000-unit terrain (5 x 5 points at 250) with a ridge along x = 500, both sides' deployment areas, a
/// scenery animation and a named point.
SWholeScenarioDesc Sample()
{
    SWholeScenarioDesc desc;
    SScenarioTerrainDesc terrain;
    terrain.heights.assign(25, 0.0f);
    // Points are 250 apart, so column 2 lies at x = 500. The ridge is 500 high there and slopes
    // down to 0 at x = 250 and x = 750.
    for (uint32_t row = 0; row < 5; ++row)
        terrain.heights[row * 5 + 2] = 500.0f;
    desc.terrain = terrain;
    SBattleMapDesc map;
    map.cellsX = 4;
    map.cellsZ = 4;
    // The defender has two deployment slots and the attacker one, numbers the deployment test
    // counts down.
    map.areas = {Area(SArea::kDeployment | SArea::kDefender, 200.0f, std::numbers::pi_v<float> / 2, 2),
                 Area(SArea::kDeployment | SArea::kAttacker, 800.0f, 0.0f, 1)};
    SEntityDesc molino;
    // Kind 2 is a scenery animation and kind 3, below, a named point.
    molino.kind = 2;
    molino.effect = "Molino.V3D";
    molino.angleB = std::bit_cast<uint32_t>(0.5f);
    SEntityDesc puente;
    puente.kind = 3;
    puente.name = "Puente";
    puente.pos = {300.0f, 0.0f, 700.0f};
    map.entities = {molino, puente};
    desc.battleMap = map;
    desc.environment = SScenarioEnvironmentDesc{};
    desc.audio = std::vector<uint8_t>{1};
    return desc;
}

// The service gets the fake stage and nothing else, so whatever it does to the outside can be read
// from m_stage.
class EscenarioTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_TRUE(StartRenderer());
        m_pEscenario =
            std::make_unique<svcEscenario>(nullptr, &m_stage, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        m_pEscenario.reset();
        // Parsed files are cached, so the cache is emptied for the next test to read the files it
        // writes itself.
        SBFileCacheClear();
        RendererTest::TearDown();
    }
    // Writes the description as a whole file and loads it from memory; the path is only a name,
    // from which the service derives the scenario's folder.
    bool Load(const SWholeScenarioDesc& desc, bool bRestoring = false, const char* pszPath = kPath)
    {
        return m_pEscenario->LoadScenarioBytes(WriteWholeScenario(desc), pszPath, bRestoring);
    }
    /// Nothing of a scenario stays: terrain, map data, animations, the terrain registered with the renderer.
    void ExpectNothingLoaded()
    {
        EXPECT_EQ(m_pEscenario->GetTerrain(), nullptr);
        EXPECT_EQ(m_pEscenario->GetHeightGrid(), nullptr);
        EXPECT_FALSE(m_pEscenario->GetBattleMapData().IsLoaded());
        EXPECT_TRUE(m_pEscenario->GetSceneryAnimations().empty());
        EXPECT_EQ(m_stage.m_pTerrain, nullptr);
        EXPECT_EQ(m_stage.m_pCameraGround, nullptr);
        // The owner of the current terrain is kept per class, not per object, so a failed load or
        // an unload has to reset it too.
        EXPECT_EQ(svcEscenario::GetCurrentTerrainOwner(), nullptr);
    }

    CFakeEscenarioStage m_stage;
    std::unique_ptr<svcEscenario> m_pEscenario;
};

TEST_F(EscenarioTest, AWholeFileLoadsAndItsPartsArePlaced)
{
    ASSERT_TRUE(Load(Sample()));
    ASSERT_NE(m_pEscenario->GetTerrain(), nullptr);
    EXPECT_EQ(m_stage.m_pTerrain, m_pEscenario->GetTerrain());
    EXPECT_EQ(svcEscenario::GetCurrentTerrainOwner(), m_pEscenario.get());
    EXPECT_EQ(m_stage.m_Limits, (std::array<float, 6>{100.0f, 0.0f, 100.0f, 900.0f, 0.0f, 900.0f}))
        << "a 1000-unit terrain gives the camera 800 units";
    EXPECT_TRUE(m_pEscenario->GetBattleMapData().IsLoaded());
    // The named point is an entity as well, but only the animation becomes an effect.
    EXPECT_EQ(m_stage.m_Effects, (std::vector<std::string>{"Molino.V3D"}));
    EXPECT_EQ(m_stage.m_Environments.size(), 1u);
    EXPECT_EQ(m_stage.m_Weather, (std::vector<std::string>{"start battlefields\\"}));
    EXPECT_EQ(m_stage.m_AudioVersions, (std::vector<uint32_t>{186}));
    EXPECT_EQ(m_stage.m_MusicStarts, 1);
    EXPECT_EQ(m_stage.m_pCameraGround, m_pEscenario.get());
    EXPECT_STREQ(m_pEscenario->GetPath().Text(), "battlefields\\");
    EXPECT_EQ(m_pEscenario->GetModelsFolder(), "battlefields\\models\\");
    TVector3 point{};
    ASSERT_TRUE(m_pEscenario->FindReferencePoint(StrHandle("Puente"), point));
    EXPECT_FLOAT_EQ(point.z, 700.0f);
    StrHandle name;
    EXPECT_TRUE(m_pEscenario->GetReferencePoint(0, name, point));
    // Index 0 is the only named point; an index past the last returns false.
    EXPECT_FALSE(m_pEscenario->GetReferencePoint(1, name, point));
}

// The end of the bytes, on a chunk boundary, ends the reading just as an end chunk does.
TEST_F(EscenarioTest, AFileWithoutItsEndChunkStillLoadsToItsEnd)
{
    SWholeScenarioDesc desc = Sample();
    desc.end = false;
    EXPECT_TRUE(Load(desc));
    EXPECT_NE(m_pEscenario->GetTerrain(), nullptr);
}

TEST_F(EscenarioTest, MapObjectsInsideAGroupLoadAsAtTheTopLevel)
{
    SWholeScenarioDesc desc = Sample();
    SMapObjectsDesc objects;
    objects.objects.resize(3);
    desc.objects = objects;
    desc.objectsInGroup = true;
    ASSERT_TRUE(Load(desc));
    EXPECT_EQ(m_pEscenario->GetObjetosMapa().GetObjectCount(), 3u);
}

TEST_F(EscenarioTest, APathWithoutSeparatorsHasNoFolderAndItsModelsInModels)
{
    ASSERT_TRUE(Load(Sample(), false, "MUESTRA.ESC"));
    // No folder gives an empty handle, and the models folder is then relative to the root of the
    // data.
    EXPECT_FALSE(m_pEscenario->GetPath());
    EXPECT_EQ(m_pEscenario->GetModelsFolder(), "models\\");
}

// One way for a load to fail: damage edits the bytes of a good file, while bAudioFails leaves them
// alone and makes the stage's audio loader refuse.
struct SEscenarioBrokenCase
{
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    bool bAudioFails = false;
};

class BrokenScenarioTest : public EscenarioTest, public ::testing::WithParamInterface<SEscenarioBrokenCase>
{
};

// The sample loads whole when undamaged, so the failure comes from the damage alone. Parts read
// before the fault must be undone, which is what the final check looks at.
TEST_P(BrokenScenarioTest, ABrokenFileFailsAndLeavesNothingLoaded)
{
    std::vector<uint8_t> bytes = WriteWholeScenario(Sample());
    GetParam().damage(bytes);
    m_stage.m_bAudioLoads = !GetParam().bAudioFails;
    EXPECT_FALSE(m_pEscenario->LoadScenarioBytes(bytes, kPath, false));
    ExpectNothingLoaded();
}

/// The first chunk after the 136-byte header is the terrain group.
constexpr size_t kFirstChunk = 136;

// The size field sits 4 bytes into a chunk. Zero is less than the chunk's own header and could
// never move the reader forward; 0x7F7F7F7F reaches far beyond the file. Cutting 30 bytes leaves
// the sizes as written but too few bytes to fill them.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenScenarioTest,
    ::testing::Values(SEscenarioBrokenCase{"WrongHeader", [](std::vector<uint8_t>& b) { b[0] = 0xAD; }},
                      SEscenarioBrokenCase{"ChunkSizeUnderItsHeader", [](std::vector<uint8_t>& b)
                                           { std::memset(&b[kFirstChunk + 4], 0, 4); }},
                      SEscenarioBrokenCase{"ChunkPastTheEnd", [](std::vector<uint8_t>& b)
                                           { std::memset(&b[kFirstChunk + 4], 0x7F, 4); }},
                      SEscenarioBrokenCase{"CutShort",
                                           [](std::vector<uint8_t>& b) { b.resize(b.size() - 30); }},
                      SEscenarioBrokenCase{"LoaderFails", [](std::vector<uint8_t>&) {}, true}),
    CaseName<SEscenarioBrokenCase>);

// A file may load whole and still lack the ground a battle is fought on; the battle asks before it starts.
TEST_F(EscenarioTest, AFileWithoutTheBattlesGroundSaysWhichChunkIsMissing)
{
    // A file of just the 136-byte header loads, since no chunk is required for loading. What a
    // battle needs is asked for separately, and the answer is a text naming the missing chunk, or
    // an empty one when all is there.
    SWholeScenarioDesc headerOnly;
    headerOnly.end = false;
    std::vector<uint8_t> bytes = WriteWholeScenario(headerOnly);
    ASSERT_EQ(bytes.size(), 136u);
    ASSERT_TRUE(m_pEscenario->LoadScenarioBytes(bytes, kPath, false));
    EXPECT_EQ(m_pEscenario->MissingForBattle(),
              std::string(kPath) + ": the battle map section (chunk 0xB100) is missing");

    // A battle map section of nothing but its end: no field, so no rectangle of one.
    SWholeScenarioDesc empty = Sample();
    empty.battleMap->hasHeader = false;
    empty.battleMap->areas.clear();
    empty.battleMap->entities.clear();
    ASSERT_TRUE(Load(empty));
    EXPECT_FALSE(m_pEscenario->GetBattleMapData().HasNavigationChunk());
    EXPECT_EQ(m_pEscenario->MissingForBattle(),
              std::string(kPath) +
                  ": the battle map has neither a navigation chunk (0xB260) nor a header (0xB200)");

    // Here the header chunk exists but its width is 0 cells, which gets a message of its own.
    SWholeScenarioDesc fieldless = Sample();
    fieldless.battleMap->cellsX = 0;
    ASSERT_TRUE(Load(fieldless));
    EXPECT_EQ(m_pEscenario->MissingForBattle(),
              std::string(kPath) + ": the battle map has no navigation chunk (0xB260) and its header "
                                   "(0xB200) gives the field no size");

    ASSERT_TRUE(Load(Sample()));
    EXPECT_FALSE(m_pEscenario->GetBattleMapData().HasNavigationChunk());
    EXPECT_EQ(m_pEscenario->MissingForBattle(), "") << "the field's size gives a one-sector map";
}

TEST_F(EscenarioTest, ScenariosAreFoundByNameInTheirListsAndStayInsideTheDataTree)
{
    m_dir.Write("battlefields/MUESTRA.ESC", std::string_view());
    const std::vector<uint8_t> bytes = WriteWholeScenario(Sample());
    m_dir.Write("battlefields/MUESTRA.ESC",
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // E1 is good, E2 points above the data folder and has to be refused, and E3 names a file that
    // does not exist.
    m_dir.Write("Escenarios.sb", R"(
.E1 [ .NAME "Muestra" .MAPA "battlefields\MUESTRA.ESC" ]
.E2 [ .NAME "Fuera" .MAPA "..\MUESTRA.ESC" ]
.E3 [ .NAME "Falta" .MAPA "battlefields\NOHAY.ESC" ]
)");
    // H0 names the scenario without a file of its own and H1 gives one, so a search that stopped
    // at H0 would miss it.
    m_dir.Write("Game/GameModes/BatallasHistoricas.sb", R"(
.H0 [ .ESCENARIO "Muestra" ]
.H1 [ .ESCENARIO "Muestra" .FICHERO_ESCENARIO "battlefields\HISTORICA.ESC" ]
)");
    EXPECT_FALSE(m_pEscenario->LoadScenario(StrHandle("Muestra"), false)) << "no list yet";
    ASSERT_TRUE(m_pEscenario->SetScenarioDefsFile(StrHandle("Escenarios.sb")));
    EXPECT_FALSE(m_pEscenario->LoadScenario(StrHandle("Nadie"), false));
    EXPECT_FALSE(m_pEscenario->LoadScenario(StrHandle("Fuera"), false));
    EXPECT_FALSE(m_pEscenario->LoadScenario(StrHandle("Falta"), false));
    EXPECT_TRUE(m_pEscenario->LoadScenario(StrHandle("Muestra"), false));
    EXPECT_STREQ(m_pEscenario->GetLoadedName().Text(), "Muestra");
    // In a historical battle the file from the historical list replaces the .MAPA of the scenario
    // list. Only the name is looked up here, so the file need not exist.
    m_stage.m_bHistorical = true;
    EXPECT_STREQ(m_pEscenario->FindScenarioFile(StrHandle("Muestra")).Text(), "battlefields\\HISTORICA.ESC");
}

// Each call uses up one slot of the side's area: two for side 0, the defender, and one for side 1.
// After that the result is -1 and the position is a fixed fallback, 10000 for side 0 and 40000 for
// side 1. Callers must therefore check the result, as the coordinates alone look valid.
TEST_F(EscenarioTest, DeploymentTakesSlotsUntilTheyAreUsedUp)
{
    ASSERT_TRUE(Load(Sample()));
    SDeployPosition at;
    EXPECT_EQ(m_pEscenario->GetDeploymentPosition(0, 0, at), 0);
    // The angle comes back as a 32-bit fraction of a full turn: pi / 2 is a quarter of 2^32, or
    // 0x40000000. The tolerance allows for float rounding.
    EXPECT_NEAR(static_cast<double>(at.heading), 0x40000000, 64) << "a quarter turn";
    EXPECT_EQ(m_pEscenario->GetDeploymentPosition(0, 0, at), 0);
    EXPECT_EQ(m_pEscenario->GetDeploymentPosition(0, 0, at), -1);
    EXPECT_FLOAT_EQ(at.x, 10000.0f);
    EXPECT_FLOAT_EQ(at.z, 10000.0f);
    EXPECT_EQ(m_pEscenario->GetDeploymentPosition(1, 0, at), 1);
    EXPECT_FLOAT_EQ(at.x, 800.0f);
    EXPECT_EQ(m_pEscenario->GetDeploymentPosition(1, 0, at), -1);
    EXPECT_FLOAT_EQ(at.x, 40000.0f);
    at.x = 7.0f;
    EXPECT_EQ(m_pEscenario->GetDeploymentPosition(2, 0, at), -1);
    EXPECT_FLOAT_EQ(at.x, 7.0f) << "neither side leaves the output as it was";
}

// The terrain starts at x = 10000, so an answer in terrain coordinates would fail the checks. At
// height 10 the line meets the slope soon after x = 10250, where the ground begins to rise by 2
// units per unit.
TEST_F(EscenarioTest, LineOfSightIsTestedAndAnsweredInWorldUnits)
{
    SWholeScenarioDesc desc = Sample();
    desc.terrain->originX = 10000.0f;
    ASSERT_TRUE(Load(desc));
    TVector3 hit{};
    EXPECT_FALSE(m_pEscenario->HasLineOfSight({10050.0f, 10.0f, 500.0f}, {10950.0f, 10.0f, 500.0f}, &hit));
    EXPECT_GT(hit.x, 10050.0f);
    EXPECT_LE(hit.x, 10500.0f) << "the ridge at x = 10500 stops the line";
    EXPECT_FLOAT_EQ(hit.z, 500.0f);
    // At height 900 the line passes over the 500-high ridge, and a clear line returns its own end
    // as the hit.
    EXPECT_TRUE(m_pEscenario->HasLineOfSight({10050.0f, 900.0f, 500.0f}, {10700.0f, 900.0f, 500.0f}, &hit));
    EXPECT_FLOAT_EQ(hit.x, 10700.0f);
}

// Each load that isn't a restore picks one preset and starts the music once, so both counts reach
// 4. The local side chooses between attacker and defender, and a historical battle prefers the
// HISTORICA_ entry of its side.
TEST_F(EscenarioTest, CameraPresetsFollowTheLocalSideOrTheAttackersAndRestoringSkipsThemWithEntitiesAndMusic)
{
    m_dir.Write("battlefields/Camara.sb", R"(
.ATACANTE [ .NOMBRE "atacante" ]
.HISTORICA_ATACANTE [ .NOMBRE "historica" ]
.DEFENSOR [ .NOMBRE "defensor" ]
)");
    ASSERT_TRUE(Load(Sample()));
    m_stage.m_LocalSide = 0;
    ASSERT_TRUE(Load(Sample()));
    m_stage.m_bHistorical = true;
    m_stage.m_LocalSide = 1;
    ASSERT_TRUE(Load(Sample()));
    // Nobody plays: the battle is watched from the attackers' side.
    m_stage.m_bHistorical = false;
    m_stage.m_LocalSide = -1;
    ASSERT_TRUE(Load(Sample()));
    EXPECT_EQ(m_stage.m_CameraPresets,
              (std::vector<std::string>{"atacante", "defensor", "historica", "atacante"}));
    EXPECT_EQ(m_stage.m_MusicStarts, 4);

    // Emptied so that only effects placed by the restoring load could show up.
    m_stage.m_Effects.clear();
    m_stage.m_LocalSide = 1;
    ASSERT_TRUE(Load(Sample(), true));
    EXPECT_EQ(m_stage.m_CameraPresets.size(), 4u);
    EXPECT_EQ(m_stage.m_MusicStarts, 4);
    EXPECT_TRUE(m_stage.m_Effects.empty());
    // Restoring still hands the camera its ground; only the preset is left out.
    EXPECT_EQ(m_stage.m_pCameraGround, m_pEscenario.get());
}

TEST_F(EscenarioTest, UnloadingLeavesNothingRegisteredAndStopsTheBattleAudio)
{
    ASSERT_TRUE(m_pEscenario->SetScenarioDefsFile(StrHandle("Escenarios.sb")));
    ASSERT_TRUE(Load(Sample()));
    // Stopping the sound is a call of its own, made here while the scenario is still loaded.
    m_pEscenario->StopBattleAudio();
    EXPECT_EQ(m_stage.m_AmbienceStops, 1);
    EXPECT_EQ(m_stage.m_MusicClears, 1);
    m_pEscenario->UnloadIfLoaded();
    ExpectNothingLoaded();
    EXPECT_EQ(m_stage.m_EffectsReleased, 1);
    EXPECT_EQ(m_stage.m_Weather.back(), "stop");
    // Unloading gives the stage the default environment, so the scenario's fog does not stay
    // behind.
    EXPECT_EQ(m_stage.m_Environments.back().m_bFog, GetDefaultEnvironment().m_bFog);
    EXPECT_FALSE(m_pEscenario->IsLoaded());
    // With nothing loaded the call does nothing, so the effects are not released a second time.
    m_pEscenario->UnloadIfLoaded();
    EXPECT_EQ(m_stage.m_EffectsReleased, 1) << "once";
}
TEST_F(EscenarioTest, TheSampleScenarioLoadsByNameFromTheSampleDataTree)
{
    AddSearchPath(std::string(kSampleDataFolder) + "/");
    ASSERT_TRUE(m_pEscenario->SetScenarioDefsFile(StrHandle("Game/GameModes/Batalla/Escenarios.sb")));
    ASSERT_TRUE(m_pEscenario->LoadScenario(StrHandle("Muestra"), false));
    ASSERT_NE(m_pEscenario->GetTerrain(), nullptr);
    EXPECT_FLOAT_EQ(m_pEscenario->GetTerrain()->GetExtent().x, 24000.0f);
    // 24000 units less 100 at each edge.
    EXPECT_FLOAT_EQ(m_stage.m_Limits[3] - m_stage.m_Limits[0], 23800.0f);
    ASSERT_NE(m_pEscenario->GetBattleMapData().GetNavMap(), nullptr);
    EXPECT_EQ(m_pEscenario->GetBattleMapData().m_Entities.size(), 5u);
    EXPECT_EQ(m_pEscenario->GetObjetosMapa().GetObjectCount(), 4u);
    ASSERT_EQ(m_stage.m_Environments.size(), 1u);
    EXPECT_TRUE(m_stage.m_Environments[0].m_bFog);
    SDeployPosition at;
    EXPECT_EQ(m_pEscenario->GetDeploymentPosition(1, 0, at), 1);
    EXPECT_GT(at.z, 18000.0f);
    m_stage.m_bHistorical = true;
    // The name is listed among the historical battles and leads to a file whose name differs from
    // it.
    EXPECT_STREQ(m_pEscenario->FindScenarioFile(StrHandle("DEMO_HITO_02A")).Text(),
                 "battlefields\\demo\\DEMO_HITO.ESC");
}

TEST_F(EscenarioTest, RaysPickTheTerrainAndOutlinesLieOnTheGround)
{
    // The picker is made before anything is loaded and asks the scenario at each call, so it works
    // as soon as a terrain arrives.
    CBattlePicker picker(m_pEscenario.get());
    TVector3 hit{};
    EXPECT_FALSE(picker.CastRay(CRay({500.0f, 1000.0f, 500.0f}, {0.0f, -2000.0f, 0.0f}), hit))
        << "no terrain";
    ASSERT_TRUE(Load(Sample()));
    // The second vector is the whole reach of the ray, not just a direction: from 1000 down by
    // 2000, it ends well below the ground.
    ASSERT_TRUE(picker.CastRay(CRay({500.0f, 1000.0f, 500.0f}, {0.0f, -2000.0f, 0.0f}), hit));
    EXPECT_NEAR(hit.y, 500.0f, 0.01f) << "the ridge";
    // x = 375 is midway between the foot at 250 and the ridge at 500, so the ground is at 250.
    ASSERT_TRUE(picker.CastRay(CRay({375.0f, 1000.0f, 600.0f}, {0.0f, -2000.0f, 0.0f}), hit));
    EXPECT_NEAR(hit.y, 250.0f, 0.01f) << "half-way up the slope";
    // This ray points upwards from above the ground, so it meets nothing.
    EXPECT_FALSE(picker.CastRay(CRay({125.0f, 1000.0f, 600.0f}, {0.0f, 2000.0f, 0.0f}), hit));

    // A point needs 1000 units of its edge after it: edges of 2500, 2000 and 3202 units give one, one and
    // two points beyond their first vertex.
    std::vector<TVector3> out;
    // The outline is closed, so the third edge runs back to the first vertex: the root of 2500² +
    // 2000² is about 3202. On the first edge the point at 1000 has 1500 units after it and stays,
    // but the one at 2000 has only 500 and is left out. On the second, the point at 1000 has
    // exactly 1000 left and stays.
    picker.LayOnTerrain(std::vector<TVector2>{{0.0f, 0.0f}, {2500.0f, 0.0f}, {2500.0f, 2000.0f}}, out, 5.0f);
    ASSERT_EQ(out.size(), 3u + 1u + 1u + 2u);
    EXPECT_FLOAT_EQ(out[1].x, 1000.0f);
    EXPECT_FLOAT_EQ(out[2].x, 2500.0f);
    EXPECT_FLOAT_EQ(out[3].z, 1000.0f);
    EXPECT_FLOAT_EQ(out[0].y, 5.0f) << "lifted by the offset";
    std::vector<TVector3> again;
    picker.LayOnTerrain(std::vector<TVector3>{{500.0f, 9.0f, 0.0f}, {500.0f, 9.0f, 100.0f}}, again, 0.0f);
    // An edge of 100 units is too short for points in between, so just the two vertices come out.
    ASSERT_EQ(again.size(), 2u);
    EXPECT_NEAR(again[0].y, 500.0f, 0.01f) << "the ground's height, not the point's";
}
} // namespace
} // namespace game
