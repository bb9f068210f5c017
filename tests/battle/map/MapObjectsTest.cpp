// The map-object chunk without a scene manager: names, the model table with building sub-models and pick
// shapes at both layouts, surfaces at their versions, empty chunks and broken ones.
#include "battle/map/ObjetosMapa.h"

#include "ScenarioWriter.h"
#include "battle/map/MapObject.h"
#include "core/files/ByteCursor.h"
#include "graphics/camera/PickShapeManager.h"
#include "support/CaseNames.h"
#include "support/LogCapture.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
// Builds a right triangle in the z = 0 plane with its second vertex at x = size. The tests can
// therefore tell from vertices[1].x alone which shape ended up in a slot.
SPickShapeDesc Triangle(const std::string& name, float size)
{
    SPickShapeDesc shape;
    shape.name = name;
    shape.vertices = {{0, 0, 0}, {size, 0, 0}, {0, size, 0}};
    shape.indices = {0, 1, 2};
    return shape;
}

class MapObjectsTest : public ::testing::Test
{
protected:
    SStringTableScope m_strings;
    // Writes the description and reads it back at the same version, so writer and reader agree on
    // the layout. A test that needs damaged bytes has to build its own cursor instead. The buffer
    // is a fixture member, so it outlives the local cursor that points into it.
    bool Load(const SMapObjectsDesc& desc, uint32_t version)
    {
        m_bytes = WriteMapObjectsContents(desc, version);
        CByteCursor cursor(m_bytes.data(), m_bytes.size());
        return m_objects.LoadChunk(cursor, "Models/", version);
    }

    svcObjetosMapa m_objects{nullptr, nullptr, nullptr};
    std::vector<uint8_t> m_bytes;
};

// Four digits is a minimum width, not a limit: 12345 keeps its five digits. Eleven objects are
// loaded so that the last one, index 10, also checks the padding of a two-digit number.
TEST_F(MapObjectsTest, NamesPadTheIndexToFourDigits)
{
    EXPECT_EQ(CMapObject::MakeName(7), "Obj0007");
    EXPECT_EQ(CMapObject::MakeName(10), "Obj0010");
    EXPECT_EQ(CMapObject::MakeName(12345), "Obj12345");
    SMapObjectsDesc desc;
    desc.objects.resize(11);
    ASSERT_TRUE(Load(desc, 186));
    ASSERT_EQ(m_objects.GetObjectCount(), 11u);
    EXPECT_STREQ(m_objects.GetObject(10)->m_Name.Text(), "Obj0010");
    EXPECT_EQ(m_objects.GetObject(10)->m_Index, 10u);
}

// A chunk with no models and no objects still counts as loaded. Loading makes this manager the
// current one, and Unload has to clear that pointer again, or GetCurrent would keep naming an
// unloaded manager.
TEST_F(MapObjectsTest, AnEmptyChunkLoadsNothingAndSucceeds)
{
    ASSERT_TRUE(Load(SMapObjectsDesc{}, 186));
    EXPECT_TRUE(m_objects.IsLoaded());
    EXPECT_EQ(m_objects.GetModelCount(), 0u);
    EXPECT_EQ(m_objects.GetObjectCount(), 0u);
    EXPECT_EQ(svcObjetosMapa::GetCurrent(), &m_objects);
    m_objects.Unload();
    EXPECT_FALSE(m_objects.IsLoaded());
    EXPECT_EQ(svcObjetosMapa::GetCurrent(), nullptr);
}

// Loads one description at versions 150 and 149, the two sides of the pick-shape layout change,
// with an Unload between them so that nothing from the first load can satisfy the second set of
// checks.
TEST_F(MapObjectsTest, BuildingModelsKeepPhasesAndPickShapesAtBothLayouts)
{
    SMapObjectsDesc desc;
    SModelDesc farm{1, "Granja.V3D", {}};
    SSubModelDesc house{{"Casa1.V3D", "Sub/Casa2.V3D"}, true, {}};
    // The third shape carries only the copy flag, so it repeats the one before it: "b" with size
    // 20, not "a" with size 10.
    house.shapes = {Triangle("a", 10.0f), Triangle("b", 20.0f), SPickShapeDesc{}};
    house.shapes[2].copy = true;
    SSubModelDesc barn{{}, true, {}};
    barn.shapes = {SPickShapeDesc{}, Triangle("c", 5.0f)};
    barn.shapes[0].copy = true; // nothing to copy yet
    farm.subModels = {house, barn};
    desc.models = {{0, "Arbol.V3D", {}}, farm};

    ASSERT_TRUE(Load(desc, 150));
    const SModeloMapa* model = m_objects.GetModel(1);
    ASSERT_NE(model, nullptr);
    EXPECT_STREQ(model->m_Path.Text(), "Models/Granja.V3D");
    ASSERT_EQ(model->m_SubModelos.size(), 2u);
    EXPECT_STREQ(model->m_SubModelos[0].m_Fases[1].Text(), "Models/Sub/Casa2.V3D");
    ASSERT_EQ(model->m_SubModelos[0].m_Formas.size(), 3u);
    EXPECT_FLOAT_EQ(model->m_SubModelos[0].m_Formas[2]->vertices[1].x, 20.0f) << "a copy of the previous";
    ASSERT_EQ(model->m_SubModelos[1].m_Formas.size(), 1u) << "the copy without a previous shape is skipped";
    EXPECT_TRUE(m_objects.GetModel(0)->m_SubModelos.empty());
    m_objects.Unload();

    // At 149 only the first shape of each sub-model is read. The house keeps "a" (size 10). The
    // barn's first entry, dropped at 150 as a copy with no source, comes back here as an ordinary
    // shape, so the count is 1 for a different reason.
    ASSERT_TRUE(Load(desc, 149));
    model = m_objects.GetModel(1);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->m_SubModelos[0].m_Formas.size(), 1u) << "one shape per sub-model before 150";
    EXPECT_FLOAT_EQ(model->m_SubModelos[0].m_Formas[0]->vertices[1].x, 10.0f);
    EXPECT_EQ(model->m_SubModelos[1].m_Formas.size(), 1u) << "the layout has no copy flag";
}

// One version of the surface record: whether colours are written, whether the load must succeed
// and which valueA is then expected. When loads is false the test returns before valueA is
// compared.
struct SSurfaceCase
{
    const char* name;
    uint32_t version;
    bool colours;
    bool loads;
    float valueA;
};

class WaveSurfaceTest : public MapObjectsTest, public ::testing::WithParamInterface<SSurfaceCase>
{
};

// Puts a wave surface, a plain surface with the same data and an ordinary object in one chunk. If
// either surface block were read with the wrong length, the third record would start at the wrong
// byte.
TEST_P(WaveSurfaceTest, ReadsTheWaveBlockAndColoursOfItsVersion)
{
    const SSurfaceCase& c = GetParam();
    SMapObjectsDesc desc;
    desc.models.push_back({0, "Agua.V3D", {}});
    SMapObjectDesc water;
    water.kind = 3;
    // Every wave value is 2, which differs from the defaults of -1800 and 0.8 expected at version
    // 101, so the checks can tell a value that was read from one that was left alone.
    water.waves.assign(16, 2.0f);
    water.hasColours = c.colours;
    // The middle part is empty on purpose: a part without entries must not shift the reading of
    // the next one.
    water.colourParts = {{{0, {0xFF00FF00}}}, {}, {{4, {1, 2}}}};
    SMapObjectDesc plain = water;
    plain.kind = 4;
    SMapObjectDesc after;
    // A recognisable flag value that comes back intact only if both surfaces before it were
    // consumed exactly.
    after.flags = 0x1234;
    desc.objects = {water, plain, after};
    LogCapture log;
    ASSERT_EQ(Load(desc, c.version), c.loads);
    if (!c.loads)
    {
        EXPECT_EQ(m_objects.GetObjectCount(), 0u);
        return;
    }
    ASSERT_EQ(m_objects.GetObjectCount(), 3u);
    const auto* surface = dynamic_cast<const CMapWaveSurface*>(m_objects.GetObject(0));
    ASSERT_NE(surface, nullptr);
    EXPECT_FLOAT_EQ(surface->m_Olas.valueA, c.valueA);
    EXPECT_FLOAT_EQ(surface->m_Olas.waves[1].values[2], c.version > 101 ? 2.0f : 0.8f);
    EXPECT_NE(dynamic_cast<const CMapPlainSurface*>(m_objects.GetObject(1)), nullptr);
    EXPECT_EQ(m_objects.GetObject(2)->m_Flags, 0x1234u) << "the records after are read in step";
    EXPECT_EQ(surface->m_NodosOlasAplicados, 0u) << "no wave-surface node is built yet";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaveSurfaceTest,
    ::testing::Values(SSurfaceCase{"Version101KeepsTheDefaults", 101, true, true, -1800.0f},
                      SSurfaceCase{"Version104WithoutColours", 104, false, true, 2.0f},
                      // Without a count the block runs over the model's meshes, and there is no model here.
                      SSurfaceCase{"Version104ColoursNeedTheModel", 104, true, false, 0.0f},
                      SSurfaceCase{"Version105CountsItsParts", 105, true, true, 2.0f}),
    CaseName<SSurfaceCase>);

// The record of kind 9 adds no object, but its bytes are still consumed. The list closes up behind
// it, so the third record is found at position 1 and list positions no longer match record
// positions.
TEST_F(MapObjectsTest, KindsAboveFourAreSkippedAndTheRestKeepReading)
{
    SMapObjectsDesc desc;
    desc.objects.resize(3);
    desc.objects[1].kind = 9;
    desc.objects[2].flags = 5;
    ASSERT_TRUE(Load(desc, 186));
    ASSERT_EQ(m_objects.GetObjectCount(), 2u);
    EXPECT_EQ(m_objects.GetObject(1)->m_Flags, 5u);
}

// One way to damage a valid chunk: change edits the description before it is written, and cut
// shortens the bytes afterwards.
struct SBrokenChunk
{
    const char* name;
    void (*change)(SMapObjectsDesc&);
    uint32_t cut; ///< bytes taken off the end
};

class BrokenMapObjectsTest : public MapObjectsTest, public ::testing::WithParamInterface<SBrokenChunk>
{
};

// Each case must return false, leave no objects behind and name the chunk in the log. Two objects
// are described in each case, so a count of zero means that none was kept from a chunk that failed
// part-way.
TEST_P(BrokenMapObjectsTest, FailsClearlyAndAddsNothing)
{
    SMapObjectsDesc desc;
    desc.models.push_back({1, "Granja.V3D", {{{"Casa.V3D"}, true, {Triangle("a", 1.0f)}}}});
    desc.objects.resize(2);
    GetParam().change(desc);
    m_bytes = WriteMapObjectsContents(desc, 186);
    // The cut must not be larger than the written chunk, because the subtraction is unsigned and
    // would wrap to a huge size.
    m_bytes.resize(m_bytes.size() - GetParam().cut);
    CByteCursor cursor(m_bytes.data(), m_bytes.size());
    LogCapture log;
    EXPECT_FALSE(m_objects.LoadChunk(cursor, "Models/", 186));
    EXPECT_EQ(m_objects.GetObjectCount(), 0u);
    EXPECT_TRUE(log.Contains("chunk 0x1000"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenMapObjectsTest,
    ::testing::Values(SBrokenChunk{"ObjectListCutShort", [](SMapObjectsDesc&) {}, 3},
                      SBrokenChunk{"ModelNameLeavesTheTree",
                                   [](SMapObjectsDesc& d) { d.models[0].file = "../secreto.V3D"; }, 0},
                      SBrokenChunk{"AbsolutePhaseName",
                                   [](SMapObjectsDesc& d)
                                   { d.models[0].subModels[0].phases[0] = "/etc/Casa.V3D"; },
                                   0},
                      SBrokenChunk{"ShapeIndexPastItsVertices",
                                   [](SMapObjectsDesc& d) {
                                       // The triangle has three vertices, so 2 is the highest
                                       // valid index and 3 is the first one past the end.
                                       d.models[0].subModels[0].shapes[0].indices = {0, 1, 3};
                                   },
                                   0},
                      SBrokenChunk{"ShapeVerticesPastTheBytes",
                                   [](SMapObjectsDesc& d) {
                                       d.models[0].subModels[0].shapes[0].vertices.resize(3, {0, 0, 0});
                                   },
                                   60}),
    CaseName<SBrokenChunk>);
} // namespace
} // namespace game
