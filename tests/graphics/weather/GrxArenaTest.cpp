// The sand renderer: the mesh over the terrain and beyond it, entries that make no mesh, the opacity fade,
// the sheet's tilt by camera pitch, wind layers stacked by their offsets and scrolled by their wind, and the
// states restored after the pass.
#include "graphics/weather/GrxArena.h"

#include "WeatherRenderFixture.h"
#include "graphics/weather/WeatherDefs.h"
#include "render/device/GrxResources.h"
#include "support/CaseNames.h"
#include "support/FakeGround.h"

#include <cmath>
#include <memory>

#include "platform/Safeguards.h"

namespace
{
using game::CGrxArena;
using game::TDefArena;

// Must match the layout of the renderer's vertex buffer, 24 bytes a vertex, because the locked
// memory is cast to it directly.
struct SSandVertex
{
    float x, y, z;
    uint32_t uColour;
    float u, v;
};

/// Three windless layers 0, 400 and 800 apart over a grid of 4 x 4, opaque at once.
TDefArena SandDef()
{
    TDefArena def;
    def.m_iGridSize = 4;
    def.m_fInterp = 0.0f;
    for (const float fOffset : {0.0f, 400.0f, 800.0f})
    {
        game::TDefArenaViento wind;
        wind.m_fOffset = fOffset;
        // With the noise at zero a layer keeps to the base direction and speed of its wind, so the
        // expected scroll can be worked out exactly.
        wind.m_vDirNoise[0] = 0.0f;
        wind.m_vSpeedNoise[0] = 0.0f;
        def.m_Winds.push_back(wind);
    }
    return def;
}

class SandTest : public WeatherRenderTest
{
protected:
    void SetUp() override
    {
        WeatherRenderTest::SetUp();
        // 700 x 700 from the origin, the height rising by one per unit of x.
        ASSERT_TRUE(m_ground.Build(8, 8, 100.0f, CFakeGround::Slope(8, 8, 100.0f, 1.0f)));
    }

    void TearDown() override
    {
        m_pSand.reset();
        WeatherRenderTest::TearDown();
    }

    CGrxArena& Start(const TDefArena& def, game::IGroundSource* pGround)
    {
        m_pSand = std::make_unique<CGrxArena>(pGround);
        m_pSand->SetParams(def);
        m_pSand->SetEnabled(true);
        return *m_pSand;
    }

    CFakeGround m_ground;
    std::unique_ptr<CGrxArena> m_pSand;
};

TEST_F(SandTest, TheMeshCoversTheTerrainAndAThirdBeyondEachEdgeFadingAtItsBorder)
{
    CGrxArena& sand = Start(SandDef(), &m_ground);
    ASSERT_TRUE(sand.IsReady());
    EXPECT_EQ(sand.GetVertexCount(), 16u);
    // The grid is one triangle strip: 3 rows of 2 x 4 indices make 24, and 2 repeated ones at each
    // of the 2 joins bring it to 28.
    EXPECT_EQ(sand.GetIndexCount(), 28u);
    const auto* v = static_cast<const SSandVertex*>(sand.GetVertexBuffer()->Lock(D3DLOCK_READONLY, 0, 16));
    ASSERT_NE(v, nullptr);
    // Column 0 lies a third of the size before the terrain and takes the height mirrored inside it.
    EXPECT_NEAR(v[0].x, -0.33f * 700.0f, 1e-3f);
    EXPECT_NEAR(v[0].z, -0.33f * 700.0f, 1e-3f);
    EXPECT_NEAR(v[0].y, 0.33f * 700.0f, 1e-2f);
    // The far corner mirrors too: x is 931, which is 231 past the edge at 700, so the height is
    // that at 700 - 231 = 469, written below as 1400 - 931.
    EXPECT_NEAR(v[15].x, 1.33f * 700.0f, 1e-2f);
    EXPECT_NEAR(v[15].y, 2.0f * 700.0f - 1.33f * 700.0f, 1e-2f);
    // One step in from the corner: the mesh is 1.66 x 700 = 1162 wide in 3 cells, so x is 387.33 -
    // 231 = 156.33. That lies on the terrain, where the height equals x.
    EXPECT_NEAR(v[5].x, 1.66f * 700.0f / 3.0f - 0.33f * 700.0f, 1e-2f);
    EXPECT_NEAR(v[5].y, v[5].x, 1e-2f);
    for (uint32_t i = 0; i < 16; ++i)
    {
        // A vertex in the first or last column or row has alpha 0 and the inner ones 255, so the
        // sheet fades out across its outer cells.
        const bool bBorder = i % 4 == 0 || i % 4 == 3 || i < 4 || i >= 12;
        EXPECT_EQ(v[i].uColour, bBorder ? 0x00FFFFFFu : 0xFFFFFFFFu) << i;
        EXPECT_FLOAT_EQ(v[i].u, static_cast<float>(i % 4) / 3.0f);
        EXPECT_FLOAT_EQ(v[i].v, static_cast<float>(i / 4) / 3.0f);
    }
    sand.GetVertexBuffer()->Unlock();
}

struct SNoMeshCase
{
    const char* name;
    int32_t iGridSize;
    bool bGround;
};

class SandNoMeshTest : public SandTest, public ::testing::WithParamInterface<SNoMeshCase>
{
};

TEST_P(SandNoMeshTest, AnEntryThatMakesNoMeshDrawsNothing)
{
    const SNoMeshCase& c = GetParam();
    TDefArena def = SandDef();
    def.m_iGridSize = c.iGridSize;
    CGrxArena& sand = Start(def, c.bGround ? &m_ground : nullptr);
    EXPECT_FALSE(sand.HasMesh());
    EXPECT_FALSE(sand.IsReady());
    GetUpdateRegistry()->Update(100.0f);
    EXPECT_TRUE(Draws(Record([&] { sand.Draw(); })).empty());
    // A later entry with a usable grid builds it.
    if (c.bGround)
    {
        // The same renderer builds its mesh on a later SetParams, so one unusable entry doesn't
        // leave it empty for good. The three draws are one for each layer.
        sand.SetParams(SandDef());
        EXPECT_TRUE(sand.IsReady());
        EXPECT_EQ(Draws(Record([&] { sand.Draw(); })).size(), 3u);
    }
}

// A grid needs two vertices a side to have a cell. At 257 a side there are 66049 vertices, more
// than the 65536 that 16-bit indices can address, while 256 a side would just fit. NoGround has a
// usable grid size, so the null ground alone is the cause there.
INSTANTIATE_TEST_SUITE_P(Entries, SandNoMeshTest,
                         ::testing::Values(SNoMeshCase{"GridOne", 1, true}, SNoMeshCase{"GridZero", 0, true},
                                           SNoMeshCase{"GridNegative", -5, true},
                                           SNoMeshCase{"GridPastSixteenBitIndices", 257, true},
                                           SNoMeshCase{"NoGround", 16, false}),
                         CaseName<SNoMeshCase>);

TEST_F(SandTest, TheOpacityFadesOverTheEntrysTimeOrAtOnceWithoutOne)
{
    TDefArena def = SandDef();
    def.m_fInterp = 20000.0f;
    def.m_fDens = 0.8f;
    CGrxArena& sand = Start(def, &m_ground);
    EXPECT_EQ(sand.GetOpacity(), 0.0f);
    for (int i = 0; i < 19; ++i)
        GetUpdateRegistry()->Update(1000.0f);
    EXPECT_FALSE(sand.IsFaded());
    // After 19 of the 20 seconds the opacity is 0.8 x 19 / 20 = 0.76.
    EXPECT_NEAR(sand.GetOpacity(), 0.76f, 1e-4f);
    GetUpdateRegistry()->Update(1000.0f);
    EXPECT_TRUE(sand.IsFaded());
    // Compared exactly: the fade ends on the entry's density itself, not on a sum of steps with
    // its rounding.
    EXPECT_EQ(sand.GetOpacity(), 0.8f);

    def.m_fInterp = 0.0f;
    def.m_fDens = 0.3f;
    sand.SetParams(def);
    // No update runs in between: a time of 0 sets the opacity within SetParams, here downwards
    // from 0.8.
    EXPECT_TRUE(sand.IsFaded());
    EXPECT_EQ(sand.GetOpacity(), 0.3f);
}

struct STiltCase
{
    const char* name;
    float fPitch;
    float fTilt;
};

class SandTiltTest : public SandTest, public ::testing::WithParamInterface<STiltCase>
{
};

TEST_P(SandTiltTest, TheSheetTiltsTowardsACameraLookingAhead)
{
    const STiltCase& c = GetParam();
    TDefArena def = SandDef();
    def.m_fRotMax = 0.15f;
    def.m_fInclCam = 0.5f;
    def.m_fOffCam = 500.0f;
    CGrxArena& sand = Start(def, &m_ground);
    PlaceCamera({100.0f, 300.0f, 50.0f}, {c.fPitch, 0.0f, 0.0f});
    const TMatrix4 sheet = sand.SheetTransform(*m_pCamera->GetCameraMatrix());
    // The axis lies on the ground 500 ahead of the camera; a point 100 beyond it rises by 100 sin(tilt).
    const TVector3 axis = TransformPoint({100.0f, 0.0f, 550.0f}, sheet);
    EXPECT_NEAR(axis.y, 0.0f, 1e-3f);
    EXPECT_NEAR(axis.z, 550.0f, 1e-3f);
    const TVector3 beyond = TransformPoint({100.0f, 0.0f, 650.0f}, sheet);
    EXPECT_NEAR(beyond.y, 100.0f * std::sin(c.fTilt), 1e-3f);
    EXPECT_NEAR(beyond.x, 100.0f, 1e-3f);
}

// The tilt falls linearly from m_fRotMax at a level view to 0 at a pitch of m_fInclCam and is
// clamped at both ends: a pitch of 0.25 gives 0.15 x (1 - 0.25 / 0.5) = 0.075, looking up stays at
// 0.15, and 1.2 stays at 0.
INSTANTIATE_TEST_SUITE_P(Pitches, SandTiltTest,
                         ::testing::Values(STiltCase{"LookingUp", -0.2f, 0.15f},
                                           STiltCase{"Level", 0.0f, 0.15f},
                                           STiltCase{"HalfwayDown", 0.25f, 0.075f},
                                           STiltCase{"AtInclCam", 0.5f, 0.0f},
                                           STiltCase{"SteeplyDown", 1.2f, 0.0f}),
                         CaseName<STiltCase>);

TEST_F(SandTest, LayersStackByTheirOffsetsAndTheStatesAreRestored)
{
    CGrxArena& sand = Start(SandDef(), &m_ground);
    GetUpdateRegistry()->Update(100.0f);
    // Sets the states to distinct values first, so that one the pass left altered would show in
    // the snapshot.
    SetDistinctStates();
    const std::vector<uint32_t> before = StateSnapshot();
    const auto calls = Record([&] { sand.Draw(); });
    EXPECT_EQ(StateSnapshot(), before);

    const auto draws = Draws(calls);
    ASSERT_EQ(draws.size(), 3u);
    for (const auto& draw : draws)
    {
        EXPECT_EQ(draw.a, static_cast<uint32_t>(D3DPT_TRIANGLESTRIP));
        EXPECT_EQ(draw.c, 26u);
    }
    const TMatrix4 sheet = sand.SheetTransform(*m_pCamera->GetCameraMatrix());
    const std::vector<TMatrix4>& drawn = sand.GetDrawnTransforms();
    ASSERT_EQ(drawn.size(), 3u);
    // Each offset counts from the layer before, so the heights add up: 0, then 0 + 400, then 400 +
    // 800 = 1200. m[13] is the vertical shift of the matrix.
    const float kHeights[3] = {0.0f, 400.0f, 1200.0f};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(drawn[i].m[13] - sheet.m[13], kHeights[i], 1e-3f) << i;
        EXPECT_EQ(drawn[i].m[12], sheet.m[12]);
        EXPECT_EQ(drawn[i].m[0], sheet.m[0]);
    }
    // The layers are drawn with their texture matrix in use and the opacity as the texture factor.
    bool bTransformOn = false;
    uint32_t uFactor = 0;
    // States hold until the next change, so the calls are walked in order and each draw is checked
    // against the last values set before it.
    for (const auto& call : calls)
    {
        if (call.kind == platform::d3d9::ENullCall::SetTextureStageState && call.a == 0 &&
            call.b == D3DTSS_TEXTURETRANSFORMFLAGS)
            bTransformOn = call.c == 2;
        if (call.kind == platform::d3d9::ENullCall::SetRenderState && call.a == D3DRS_TEXTUREFACTOR)
            uFactor = call.b;
        if (call.kind == platform::d3d9::ENullCall::DrawIndexedPrimitive)
        {
            EXPECT_TRUE(bTransformOn);
            EXPECT_EQ(uFactor, 0xFF000000u);
        }
    }
}

TEST_F(SandTest, EachLayerScrollsAlongItsWind)
{
    TDefArena def = SandDef();
    def.m_Winds[1].m_fDir = std::acos(0.0f);
    def.m_Winds[2].m_fSpeed = 0.0f;
    CGrxArena& sand = Start(def, &m_ground);
    GetUpdateRegistry()->Update(1000.0f);
    const float fScale = 100.0f / (1.66f * 700.0f);
    // Layer 0 blows along +x: no turn, moved back along u.
    const TMatrix4& m0 = sand.GetLayer(0).texture;
    EXPECT_NEAR(m0.m[0], 1.0f, 1e-6f);
    EXPECT_NEAR(m0.m[1], 0.0f, 1e-6f);
    // The layer has moved 200 in the one second, and fScale is 100 / 1162, about 0.0861, so the
    // texture shifts by about 17.2.
    EXPECT_NEAR(m0.m[8], -200.0f * fScale, 1e-5f);
    EXPECT_NEAR(m0.m[9], 0.0f, 1e-5f);
    EXPECT_NEAR(sand.GetLayer(0).fScroll, 200.0f, 1e-3f);
    // Layer 1 blows along +z: turned a quarter back, its offset turned with it.
    const TMatrix4& m1 = sand.GetLayer(1).texture;
    EXPECT_NEAR(m1.m[0], 0.0f, 1e-6f);
    EXPECT_NEAR(m1.m[1], -1.0f, 1e-6f);
    EXPECT_NEAR(m1.m[4], 1.0f, 1e-6f);
    // After the turn this wind runs along u, so the shift equals that of layer 0 and v stays put.
    EXPECT_NEAR(m1.m[8], -200.0f * fScale, 1e-5f);
    EXPECT_NEAR(m1.m[9], 0.0f, 1e-5f);
    // Layer 2 has no wind and stays.
    EXPECT_EQ(sand.GetLayer(2).fScroll, 0.0f);
    EXPECT_NEAR(sand.GetLayer(2).texture.m[8], 0.0f, 1e-6f);
}
} // namespace
