// The sea on the null device: its parameters read and checked, the grid's seams, the tile tree and its
// culling, the height queries, both drawing paths' states and the overlay strips.
#include "graphics/environment/OceanSurface.h"
#include "graphics/environment/OceanStrip.h"
#include "graphics/environment/OceanWaves.h"

#include "RendererFixture.h"
#include "graphics/scene/GrxScene.h"
#include "render/StateBlock.h"
#include "render/TextureCache.h"
#include "render/device/GrxResources.h"
#include "render/frame/GrxWorld.h"
#include "render/scene/GrxCamera.h"
#include "support/CaseNames.h"
#include "support/LogCapture.h"
#include "support/SbText.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
using platform::d3d9::ENullCall;
using platform::d3d9::SNullCall;

// Checks the sea by numbers instead of pictures. The parameter tests work on plain structures; the
// others share a fixture that starts the renderer on the null device, pushes one camera and keeps
// one sea. Make builds that sea, Place aims the camera, and RecordDraw returns the device calls of
// a single draw, which Count and BeforeFirstDraw then search. What is visible follows the camera
// as last applied, so a changed camera must be applied before drawing. The sizes in Small return
// as plain numbers in many expected values, so changing them there means changing them in the
// tests.
TEST(OceanParamsTest, TheReaderTakesEveryKeyInItsOrder)
{
    // Declared before the node so that it is destroyed after it.
    const SStringTableScope strings;
    // The values inside each array differ, so two swapped elements fail the test. MESH_SCALE is
    // ordered x size, height, z size.
    const CSBNode node = ParseSbText(
        ".GRID_SIZE 32 .TEX_BUMP_SIZE 128 .TEX_ENV_MAP \"textures/env.tga\" .TEX_SPHERE \"textures/sph.tga\" "
        ".BUMP_SCALE [ 3.0 4.0 ] .MESH_SCALE [ 900.0 50.0 700.0 ] .LIGHT_COLOR [ 0.1 0.2 0.3 0.4 ] "
        ".DEEP_COLOR [ 0.5 0.6 0.7 0.8 ] .WIND_DIR 1.0 .WAVE_SIZE 99.0 .WIND_DEPND 4.0 .HORIZ_DESP 0.5 "
        ".SMOOTH_FACTOR 0.001 .UTIL_SIZE [ 5000.0 6000.0 ] .TILE_SIZE [ 3 5 ] .VELOC_MAR 2.0");
    // The wind speed is not among the keys: it comes from the second argument and has to reach
    // fWindSpeed unchanged.
    const SOceanParams p = ReadOceanParams(node, 7.5f);
    EXPECT_EQ(p.uGridSize, 32u);
    EXPECT_EQ(p.uNormalSize, 128u);
    EXPECT_EQ(p.sPixelTexture, "textures/env.tga");
    EXPECT_EQ(p.sFixedTexture, "textures/sph.tga");
    EXPECT_EQ(std::vector<float>(p.afBumpScale, p.afBumpScale + 2), (std::vector<float>{3.0f, 4.0f}));
    EXPECT_EQ((std::vector<float>{p.fTileSizeX, p.fHeightScale, p.fTileSizeZ}),
              (std::vector<float>{900.0f, 50.0f, 700.0f}));
    EXPECT_EQ(std::vector<float>(p.afLightColour, p.afLightColour + 4),
              (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(std::vector<float>(p.afDeepColour, p.afDeepColour + 4),
              (std::vector<float>{0.5f, 0.6f, 0.7f, 0.8f}));
    EXPECT_EQ((std::vector<float>{p.fWindAngle, p.fWindSpeed, p.fAmplitude, p.fExponent, p.fChoppiness,
                                  p.fSmallWaves}),
              (std::vector<float>{1.0f, 7.5f, 99.0f, 4.0f, 0.5f, 0.001f}));
    EXPECT_EQ((std::vector<float>{p.fAreaWidth, p.fAreaDepth, p.fTimeScale}),
              (std::vector<float>{5000.0f, 6000.0f, 2.0f}));
    EXPECT_EQ(p.uTilesX, 3u);
    EXPECT_EQ(p.uTilesZ, 5u);
}

TEST(OceanParamsTest, MissingOrMistypedKeysKeepTheSceneryDefaults)
{
    const SStringTableScope strings;
    // Each key fails in its own way: text where a number belongs, an array that is too short, and
    // a number where text belongs. Arrays are taken element by element, so the single 1.0 replaces
    // the x size while the height keeps its default of 128.
    const SOceanParams p =
        ReadOceanParams(ParseSbText(".GRID_SIZE \"big\" .MESH_SCALE [ 1.0 ] .TEX_ENV_MAP 3"), 12.0f);
    EXPECT_EQ(p.uGridSize, 64u);
    EXPECT_EQ(p.fTileSizeX, 1.0f);
    EXPECT_EQ(p.fHeightScale, 128.0f);
    EXPECT_EQ(p.sPixelTexture, "");
    EXPECT_FLOAT_EQ(p.fWindAngle, 0.7853982f);
    EXPECT_EQ(p.fAmplitude, 250.0f);
    EXPECT_EQ(p.uTilesX, 16u);
    EXPECT_EQ(p.fTimeScale, 0.1875f);
    // The defaults, mixed with the one value that was read, must still make a sea that can be
    // created.
    EXPECT_EQ(CheckOceanParams(p), "");
}

struct SBadParams
{
    const char* name;
    // Changes one field of default parameters. A lambda without captures converts to this plain
    // function pointer.
    void (*spoil)(SOceanParams&);
    // Only a part of the message is looked for, so its other words may change freely.
    const char* reason;
};

std::ostream& operator<<(std::ostream& out, const SBadParams& c)
{
    return out << c.name;
}

class OceanBadParams : public ::testing::TestWithParam<SBadParams>
{
};

TEST_P(OceanBadParams, AreRefusedWithTheirReason)
{
    SOceanParams p;
    GetParam().spoil(p);
    EXPECT_NE(CheckOceanParams(p).find(GetParam().reason), std::string::npos) << CheckOceanParams(p);
}

// A grid of 257 has 257 x 257 = 66049 vertices, more than the 65536 that 16-bit indices can
// address. The grid of -4 is stored as 4294967292, yet the message must show the number as it was
// written in the scenery. Texture names are refused both for climbing out with ".." and for being
// absolute.
INSTANTIATE_TEST_SUITE_P(
    Ocean, OceanBadParams,
    ::testing::Values(
        SBadParams{"GridOfOne", [](SOceanParams& p) { p.uGridSize = 1; }, "GRID_SIZE 1"},
        SBadParams{"GridPastSixteenBitIndices", [](SOceanParams& p) { p.uGridSize = 257; }, "GRID_SIZE 257"},
        SBadParams{"NegativeGrid", [](SOceanParams& p) { p.uGridSize = static_cast<uint32_t>(-4); },
                   "GRID_SIZE -4"},
        SBadParams{"HugeNormalMap", [](SOceanParams& p) { p.uNormalSize = 1025; }, "TEX_BUMP_SIZE 1025"},
        SBadParams{"NoTiles", [](SOceanParams& p) { p.uTilesZ = 0; }, "TILE_SIZE"},
        SBadParams{"TooManyTiles", [](SOceanParams& p) { p.uTilesX = 1025; }, "TILE_SIZE"},
        SBadParams{"FlatTiles", [](SOceanParams& p) { p.fTileSizeZ = 0.0f; }, "MESH_SCALE z"},
        SBadParams{"InfiniteArea",
                   [](SOceanParams& p) { p.fAreaWidth = std::numeric_limits<float>::infinity(); },
                   "UTIL_SIZE"},
        SBadParams{"NanTimeScale", [](SOceanParams& p) { p.fTimeScale = std::nanf(""); }, "VELOC_MAR"},
        SBadParams{"NoWind", [](SOceanParams& p) { p.fWindSpeed = 0.0f; }, "wind speed"},
        SBadParams{"TextureAbove", [](SOceanParams& p) { p.sPixelTexture = "../secret.tga"; }, "leaves"},
        SBadParams{"AbsoluteTexture", [](SOceanParams& p) { p.sFixedTexture = "/etc/sea.tga"; }, "leaves"}),
    CaseName<SBadParams>);

class OceanSurfaceTest : public RendererTest
{
protected:
    // The base class comes first because the renderer needs its null device. Place applies the
    // camera before it is pushed, so the tests start with a valid view.
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_TRUE(StartRenderer());
        m_pCamera = new CGrxFreeCamera;
        m_pCamera->SetNear(10.0f);
        m_pCamera->SetFar(100000.0f);
        Place({5000.0f, 3000.0f, -4000.0f}, {0.3f, 0.0f, 0.0f});
        m_pCamera->Push();
    }

    // The sea and the camera go before the base class ends the renderer they were made with, and
    // the stack is emptied before the fixture drops its own camera reference.
    void TearDown() override
    {
        if (m_pSea != nullptr)
            m_pSea->Release();
        ClearCameraStack();
        m_pCamera->Release();
        RendererTest::TearDown();
    }

    // Applies at once with the field of view set so far; a later SetFov needs another Apply. A
    // first angle of 1.5707 looks straight down, -1.5707 straight up.
    void Place(const TVector3& position, const TVector3& angles)
    {
        m_pCamera->SetPosition(position);
        m_pCamera->SetAngles(angles);
        m_pCamera->Apply();
    }

    // The tile is twice as deep as it is wide and the tile counts differ too, so code that mixes
    // up x and z gives wrong numbers. Fields not set here, such as the choppiness of 0.012, keep
    // their defaults.
    static SOceanParams Small()
    {
        SOceanParams p;
        p.uGridSize = 8;
        p.uNormalSize = 16;
        p.fTileSizeX = 1000.0f;
        p.fTileSizeZ = 2000.0f;
        p.fHeightScale = 40.0f;
        p.fAreaWidth = 8000.0f;
        p.fAreaDepth = 8000.0f;
        p.uTilesX = 3;
        p.uTilesZ = 5;
        return p;
    }

    // Overwrites m_pSea without releasing an earlier one, so call it once per test; TearDown
    // releases the sea. A second sea, as in the step clock test, is created and released by the
    // test itself.
    COceanSurface& Make(const SOceanParams& p = Small(), bool bPixelShader = true)
    {
        m_pSea = COceanSurface::Create(p, bPixelShader);
        EXPECT_NE(m_pSea, nullptr);
        return *m_pSea;
    }

    // Recording covers Draw alone, so the calls of BeginScene and EndScene are not in the list.
    // The result is a copy, because the device's own list is cleared by the next recording.
    std::vector<SNullCall> RecordDraw()
    {
        auto& control = platform::d3d9::NullControl();
        EXPECT_TRUE(GetGrxDevice()->BeginScene());
        control.vCalls.clear();
        control.bRecord = true;
        m_pSea->Draw();
        control.bRecord = false;
        GetGrxDevice()->EndScene();
        return control.vCalls;
    }

    static size_t Count(const std::vector<SNullCall>& calls, ENullCall kind)
    {
        return static_cast<size_t>(
            std::count_if(calls.begin(), calls.end(), [kind](const SNullCall& c) { return c.kind == kind; }));
    }

    /// The value a render or sampler state was last given before the first draw.
    static uint32_t BeforeFirstDraw(const std::vector<SNullCall>& calls, ENullCall kind, uint32_t a,
                                    uint32_t b, bool bSampler)
    {
        // A value no tested state takes: a state that was never set then fails the comparison,
        // where a start of 0 could pass for a real setting.
        uint32_t value = 0xDEADBEEFu;
        for (const SNullCall& c : calls)
        {
            // Later calls also give the old states back, so reading on would return the restored
            // value and not the one drawn with.
            if (c.kind == ENullCall::DrawIndexedPrimitive)
                break;
            // A render state call holds the state in a and the value in b; a sampler call holds
            // the sampler in a, the state in b and the value in c.
            if (c.kind == kind && c.a == a && (!bSampler || c.b == b))
                value = bSampler ? c.c : c.b;
        }
        return value;
    }

    CGrxFreeCamera* m_pCamera = nullptr;
    COceanSurface* m_pSea = nullptr;
};

TEST_F(OceanSurfaceTest, BadParametersCreateNoSeaAndSayWhy)
{
    SOceanParams p = Small();
    p.uTilesX = 0;
    LogCapture log;
    EXPECT_EQ(COceanSurface::Create(p), nullptr);
    // Exactly one line: the refusal is logged once. m_pSea stays null here, so TearDown has no sea
    // to release.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("TILE_SIZE"), std::string::npos) << log.Lines()[0];
}

TEST_F(OceanSurfaceTest, NeighbouringTilesShareTheirEdgeVertices)
{
    COceanSurface& sea = Make();
    sea.Update(700.0f);
    // Must equal the grid size in Small: FillGrid gets only a pointer and writes n x n vertices,
    // here 64.
    const uint32_t n = 8;
    std::vector<SOceanVertex> grid(n * n);
    sea.FillGrid(grid.data());
    // The last column and row are the first ones a tile further on, with the same wave values.
    for (uint32_t r = 0; r < n; ++r)
    {
        const SOceanVertex& last = grid[r * n + n - 1];
        const SOceanVertex& first = grid[r * n];
        // Compared exactly, because even a rounding difference between the two edges would open a
        // crack in the drawn sea. Positions are in tile units, so one tile further on is 1.0.
        EXPECT_EQ(last.x, first.x + 1.0f);
        EXPECT_EQ(last.y, first.y);
        EXPECT_EQ(last.z, first.z);
        EXPECT_EQ(last.nx, first.nx);
        EXPECT_EQ(last.nz, first.nz);
    }
    for (uint32_t c = 0; c < n; ++c)
    {
        const SOceanVertex& last = grid[(n - 1) * n + c];
        const SOceanVertex& first = grid[c];
        EXPECT_EQ(last.x, first.x);
        EXPECT_EQ(last.y, first.y);
        EXPECT_EQ(last.z, first.z + 1.0f);
        EXPECT_EQ(last.nz, first.nz);
    }
    // So a tile's right edge lands on its neighbour's left edge in the world.
    const SOceanVertex& edge = grid[3 * n + n - 1];
    // 1000 is the tile width in Small, which turns tile units into world units.
    EXPECT_FLOAT_EQ(edge.x * 1000.0f, grid[3 * n].x * 1000.0f + 1000.0f);
    // Inner vertices stand on the grid, moved by the choppy displacement of their cell.
    const SOceanComplex& d = sea.GetWaves().Displacements()[2 * 64 + 3];
    EXPECT_FLOAT_EQ(grid[2 * n + 3].x, 0.012f * d.re + 3.0f / 7.0f);
    // The wave field is 64 cells wide whatever the grid size, so vertex (row 2, column 3) reads
    // cell 2 x 64 + 3 = 131. Eight vertices have seven gaps, hence the sevenths, and the height is
    // the field's value with its sign turned.
    EXPECT_FLOAT_EQ(grid[2 * n + 3].y, -sea.GetWaves().Heights()[2 * 64 + 3].re);
    EXPECT_FLOAT_EQ(grid[2 * n + 3].v, 1.0f - 2.0f / 7.0f);
}

TEST_F(OceanSurfaceTest, ThreeByFiveTilesMakeATreeOfEightByEightLeaves)
{
    const COceanSurface& sea = Make();
    const COceanTile& root = sea.GetTileRoot();
    // The root is centred on the area, 8 tiles of 1000 x 2000 wide.
    EXPECT_EQ(root.m_box.m_vMin.x, 4000.0f - 4000.0f);
    // The larger count, 5, is rounded up to the power of two 8 and used for both axes. In z that
    // is 8 x 2000 = 16000, half of it on each side of the centre at 4000, so the root ends at
    // 12000.
    EXPECT_EQ(root.m_box.m_vMax.z, 4000.0f + 8000.0f);
    std::vector<const COceanTile*> leaves;
    std::vector<const COceanTile*> stack{&root};
    uint32_t depth = 0;
    // Follows first children only; that the other branches are equally deep shows in the leaf
    // count and leaf sizes below.
    for (const COceanTile* p = &root; !p->m_vChildren.empty(); p = p->m_vChildren[0].get())
        ++depth;
    while (!stack.empty())
    {
        const COceanTile* p = stack.back();
        stack.pop_back();
        if (p->m_vChildren.empty())
            leaves.push_back(p);
        for (const auto& child : p->m_vChildren)
            stack.push_back(child.get());
    }
    // Three halvings take 8 tiles to 4, 2 and 1, and four children a level give 4 x 4 x 4 = 64
    // leaves.
    EXPECT_EQ(depth, 3u);
    ASSERT_EQ(leaves.size(), 64u);
    for (const COceanTile* leaf : leaves)
    {
        EXPECT_EQ(leaf->m_box.m_vMax.x - leaf->m_box.m_vMin.x, 1000.0f);
        EXPECT_EQ(leaf->m_box.m_vMax.z - leaf->m_box.m_vMin.z, 2000.0f);
    }
}

TEST_F(OceanSurfaceTest, OnlyTilesInViewAreDrawnEachWithItsCorner)
{
    COceanSurface& sea = Make();
    // Straight down over one tile's middle with a narrow view: a handful of tiles.
    Place({4500.0f, 3000.0f, 5000.0f}, {1.5707f, 0.0f, 0.0f});
    m_pCamera->SetFov(0.3f);
    // Place has already applied the camera with the old field of view, so the narrower one needs
    // this second call.
    m_pCamera->Apply();
    const auto calls = RecordDraw();
    const auto& visible = sea.GetVisibleTiles();
    ASSERT_FALSE(visible.empty());
    // From 3000 up, an angle of 0.3 covers about 2 x 3000 x tan(0.15) = 907 units, less than the
    // width of one tile.
    EXPECT_LT(visible.size(), 8u);
    EXPECT_EQ(Count(calls, ENullCall::DrawIndexedPrimitive), visible.size());
    for (const COceanTile* tile : visible)
    {
        // Allows one tile's width of slack around x = 4500, since culling may keep a tile that
        // only touches the view.
        EXPECT_LE(tile->m_box.m_vMin.x, 4500.0f + 1000.0f);
        EXPECT_GE(tile->m_box.m_vMax.x, 4500.0f - 1000.0f);
    }
    // The last tile's corner is in register 12.
    const float* c12 = platform::d3d9::NullControl().afVertexConstants[12];
    // Each tile overwrites the register before its draw, in the order of the visible list, so what
    // is left belongs to the last one.
    EXPECT_EQ(c12[0], visible.back()->m_box.m_vMin.x);
    EXPECT_EQ(c12[2], visible.back()->m_box.m_vMin.z);

    // Looking away from the sea, nothing is drawn.
    Place({4500.0f, 3000.0f, 5000.0f}, {-1.5707f, 0.0f, 0.0f});
    EXPECT_EQ(Count(RecordDraw(), ENullCall::DrawIndexedPrimitive), 0u);
    // The list is rebuilt by every draw: the tiles of the earlier view must not linger.
    EXPECT_TRUE(sea.GetVisibleTiles().empty());

    // From high above with a wide view every leaf is taken.
    Place({4000.0f, 60000.0f, 4000.0f}, {1.5707f, 0.0f, 0.0f});
    m_pCamera->SetFov(1.2f);
    m_pCamera->Apply();
    RecordDraw();
    // The whole tree counts, including the leaves beyond the 3 x 5 tiles asked for.
    EXPECT_EQ(sea.GetVisibleTiles().size(), 64u);
}

TEST_F(OceanSurfaceTest, QueriesReadTheCellUnderThePointAndRepeatEveryTile)
{
    COceanSurface& sea = Make();
    sea.Update(1234.0f);
    const COceanWaves& waves = sea.GetWaves();
    // u from z, v from x, both from the area's centre (4000, 4000), 64 cells a tile.
    const float x = 4000.0f + 1000.0f * (10.5f / 64.0f), z = 4000.0f + 2000.0f * (20.5f / 64.0f);
    // The row comes from z and the column from x: 20 x 64 + 10 = 1290.
    const uint32_t cell = 20 * 64 + 10;
    const TVector3 d = sea.GetDisplacement(x, z);
    // Displacements are stored in tile units: choppiness times the field's value, scaled here by
    // the tile's width and below by its depth.
    EXPECT_FLOAT_EQ(d.x, 0.012f * waves.Displacements()[cell].re * 1000.0f);
    EXPECT_FLOAT_EQ(d.y, -waves.Heights()[cell].re * 40.0f);
    EXPECT_FLOAT_EQ(d.z, 0.012f * waves.Displacements()[cell].im * 2000.0f);
    TVector3 normal{};
    sea.GetDisplacementAndNormal(x, z, normal);
    EXPECT_EQ(normal.x, waves.Slopes()[cell].re);
    // The normal is not of unit length: y is a constant 64 beside the raw slopes, so code that
    // needs a direction has to normalise it.
    EXPECT_EQ(normal.y, 64.0f);
    EXPECT_EQ(normal.z, waves.Slopes()[cell].im);
    // GetHeight works in other units than GetDisplacement: it takes coordinates divided by 100 and
    // returns the height without the scale of 40.
    EXPECT_EQ(sea.GetHeight(x / 100.0f, z / 100.0f), -waves.Heights()[cell].re);
    // Outside the area, and on the negative side, the periodic field still answers.
    for (const float tiles : {-7.0f, 3.0f, 250.0f})
    {
        // Whole tiles are added, with opposite signs in x and z, so each of these points falls on
        // the same cell. For -7 tiles x moves by -7000 and z by +14000.
        const TVector3 far = sea.GetDisplacement(x + tiles * 1000.0f, z - tiles * 2000.0f);
        EXPECT_FLOAT_EQ(far.y, d.y) << tiles;
    }
    // Coordinates that are not numbers read a cell of the grid rather than past it.
    EXPECT_TRUE(std::isfinite(sea.GetHeight(std::nanf(""), std::numeric_limits<float>::infinity())));
}

// Two machines of a battle in lockstep draw different frames between the same steps: the heights the battle
// reads are the step's, and the drawn waves run at most a step ahead of them.
TEST_F(OceanSurfaceTest, OnAStepClockTheHeightsAreTheStepsWhateverFramesAreDrawn)
{
    // Both seas are built from the same parameters, so any difference in their heights can only
    // come from the calls made on them.
    COceanSurface& quiet = Make();
    COceanSurface* pBusy = COceanSurface::Create(Small());
    ASSERT_NE(pBusy, nullptr);
    // In GetHeight's units, hundredths of the world's, and partly negative.
    const std::vector<std::pair<float, float>> points{{40.0f, 40.0f}, {43.1f, 37.7f}, {-12.5f, 80.25f}};
    const auto heights = [&points](COceanSurface& sea)
    {
        std::vector<float> v;
        for (const auto& [x, z] : points)
            v.push_back(sea.GetHeight(x, z));
        return v;
    };
    const std::vector<float> still = heights(quiet);
    quiet.FollowStep(0.5f);
    // A sea joins the step clock with its first AdvanceStep; before that FollowStep must leave its
    // time alone.
    EXPECT_EQ(quiet.GetTimeMs(), 0.0f) << "a sea on no step clock followed one";
    for (int i = 0; i < 3; ++i)
        quiet.AdvanceStep(100.0f);
    // The same three steps as the quiet sea, mixed with shares of a step and a frame update. None
    // of these extras may change what GetHeight returns.
    for (int i = 0; i < 3; ++i)
    {
        pBusy->AdvanceStep(100.0f);
        pBusy->FollowStep(0.3f * static_cast<float>(i));
        pBusy->Update(57.0f); // a frame's clock, as the sea object of a scene moves it
        pBusy->FollowStep(0.9f);
    }
    EXPECT_TRUE(pBusy->IsStepped());
    // Exact equality on purpose: in lockstep the smallest difference in a height could make two
    // machines part ways.
    EXPECT_EQ(heights(*pBusy), heights(quiet));
    EXPECT_NE(heights(quiet), still) << "the sea stood still for three steps";

    pBusy->FollowStep(0.5f);
    // Three steps of 100 put the step clock at 300, and half a step more gives 350. A share of 7
    // is held to one whole step, so the next check expects 400.
    EXPECT_EQ(pBusy->GetTimeMs(), 350.0f);
    pBusy->FollowStep(7.0f);
    EXPECT_EQ(pBusy->GetTimeMs(), 400.0f) << "the drawn waves ran more than a step ahead";
    pBusy->Release();

    // The render world's drawing brings the drawn waves to the frame's share of the step.
    StartOceanRendering();
    ASSERT_TRUE(CreateGrxWorld());
    // The world takes its own reference and drops it in DestroyGrxWorld; the fixture's reference
    // is released in TearDown.
    GetGrxWorld()->SetOcean(&quiet);
    CGrxScene scene;
    ASSERT_TRUE(scene.Init());
    scene.Update(SGrxFrameTiming{0.25f, 25.0f, 25});
    EXPECT_TRUE(GetGrxDevice()->BeginScene());
    GetGrxWorld()->DrawOpaque();
    GetGrxDevice()->EndScene();
    // The scene's update supplies the share 0.25 and drawing the world applies it: 300 + 0.25 x
    // 100 = 325.
    EXPECT_EQ(quiet.GetTimeMs(), 325.0f);
    scene.Shutdown();
    DestroyGrxWorld();
    StopOceanRendering();
}

TEST_F(OceanSurfaceTest, ThePixelShaderPathDrawsWithItsShaderNormalMapAndStates)
{
    COceanSurface& sea = Make();
    ASSERT_TRUE(sea.UsesPixelShader());
    sea.Update(100.0f);
    // The normal map holds (slope x, 64, slope z), normalised, as signed bytes.
    CGrxBaseTexture* pMap = GetTextureCache().GetTexture(sea.GetNormalMap());
    ASSERT_NE(pMap, nullptr);
    D3DLOCKED_RECT locked{};
    ASSERT_TRUE(pMap->LockRect(0, nullptr, &locked, 0));
    // Row 3, column 5. The map has 16 texels a side but takes the field's cells one to one from
    // the corner, so the row stride is 64 here, while in the texture it is Pitch bytes with 4
    // bytes a texel.
    const SOceanComplex& s = sea.GetWaves().Slopes()[3 * 64 + 5];
    const float length = std::sqrt(s.re * s.re + s.im * s.im + 4096.0f);
    const auto* texel = static_cast<const int8_t*>(locked.pBits) + 3 * locked.Pitch + 5 * 4;
    // The cast cuts towards zero. On flat water y would be 64 / 64 x 127.5 = 127.5, stored as 127,
    // so the largest value still fits a signed byte.
    EXPECT_EQ(texel[0], static_cast<int8_t>(s.re / length * 127.5f));
    EXPECT_EQ(texel[1], static_cast<int8_t>(64.0f / length * 127.5f));
    EXPECT_EQ(texel[2], static_cast<int8_t>(s.im / length * 127.5f));
    // Unlocked before anything is drawn, since the sea samples this texture in the recorded draw.
    pMap->UnlockRect(0);

    // States unlike the sea's, so that each of them is set again.
    GetGrxDevice()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    GetGrxDevice()->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    GetGrxDevice()->SetSamplerState(3, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    GetGrxDevice()->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    const auto calls = RecordDraw();
    ASSERT_GT(Count(calls, ENullCall::DrawIndexedPrimitive), 0u);
    // The expected values are the opposite of those just set, so a draw that relied on what it
    // found would fail.
    EXPECT_EQ(BeforeFirstDraw(calls, ENullCall::SetRenderState, D3DRS_CULLMODE, 0, false), D3DCULL_CCW);
    EXPECT_EQ(BeforeFirstDraw(calls, ENullCall::SetRenderState, D3DRS_ALPHABLENDENABLE, 0, false), 0u);
    EXPECT_EQ(BeforeFirstDraw(calls, ENullCall::SetSamplerState, 3, D3DSAMP_ADDRESSU, true),
              D3DTADDRESS_CLAMP);
    EXPECT_EQ(BeforeFirstDraw(calls, ENullCall::SetSamplerState, 0, D3DSAMP_MIPFILTER, true), D3DTEXF_NONE);
    EXPECT_GE(Count(calls, ENullCall::SetPixelShader), 2u); // bound, then unbound
    // The states are given back afterwards.
    EXPECT_EQ(GetGrxDevice()->GetRenderState(D3DRS_CULLMODE), static_cast<uint32_t>(D3DCULL_NONE));
    // Given back means the values set by this test before the draw, not the device's defaults.
    EXPECT_EQ(GetGrxDevice()->GetSamplerState(3, D3DSAMP_ADDRESSU), static_cast<uint32_t>(D3DTADDRESS_WRAP));
    // The light and deep colours went to the pixel shader, the rest to the vertex registers.
    const float* c = sea.GetConstants();
    EXPECT_EQ(c[5 * 4 + 3], 2.0f);
    // The array is flat with four floats a register, so 11 x 4 + 1 is y of register 11, the height
    // scale. The next check reads z of the same register on the device, the tile's depth.
    EXPECT_EQ(c[11 * 4 + 1], 40.0f);
    EXPECT_EQ(platform::d3d9::NullControl().afVertexConstants[11][2], 2000.0f);
    // On this path register 16 must not hold the light colour; the fixed function test expects it
    // in that very register.
    EXPECT_NE(platform::d3d9::NullControl().afVertexConstants[16][0], Small().afLightColour[0]);
}

TEST_F(OceanSurfaceTest, TheFixedFunctionPathAddsItsTextureToTheVertexColour)
{
    COceanSurface& sea = Make(Small(), false);
    EXPECT_FALSE(sea.UsesPixelShader());
    // Nothing on this path reads a normal map, so none is made and the handle stays 0.
    EXPECT_EQ(sea.GetNormalMap(), 0u);
    const auto calls = RecordDraw();
    ASSERT_GT(Count(calls, ENullCall::DrawIndexedPrimitive), 0u);
    // Not even an unbinding call is allowed, unlike the other path, which binds and unbinds.
    EXPECT_EQ(Count(calls, ENullCall::SetPixelShader), 0u);
    bool bAdd = false;
    // For a stage state, a is the texture stage, b the state and c its value. The adding operation
    // is looked for on stage 0.
    for (const SNullCall& call : calls)
        bAdd = bAdd || (call.kind == ENullCall::SetTextureStageState && call.a == 0 &&
                        call.b == D3DTSS_COLOROP && call.c == D3DTOP_ADD);
    EXPECT_TRUE(bAdd);
    // Without a pixel shader the colours go to the vertex shader, the light colour in register 16
    // and the deep colour in 17.
    EXPECT_EQ(platform::d3d9::NullControl().afVertexConstants[16][1], Small().afLightColour[1]);
    EXPECT_EQ(platform::d3d9::NullControl().afVertexConstants[17][2], Small().afDeepColour[2]);
}

TEST_F(OceanSurfaceTest, HiddenSeaDrawsOnlyItsStrips)
{
    COceanSurface& sea = Make();
    COceanStrip* pWake = sea.AddDecal(2, 10, nullptr);
    ASSERT_NE(pWake, nullptr);
    // Switches off the water's tiles only; strips have a visible flag of their own, which is tried
    // further down.
    sea.Enable(false);
    const auto calls = RecordDraw();
    ASSERT_EQ(Count(calls, ENullCall::DrawIndexedPrimitive), 1u);
    // For an indexed draw the record's c is the number of triangles. With the sea hidden the only
    // such draw is the strip's.
    EXPECT_EQ(std::find_if(calls.begin(), calls.end(),
                           [](const SNullCall& c) { return c.kind == ENullCall::DrawIndexedPrimitive; })
                  ->c,
              pWake->TriangleCount());
    pWake->m_bVisible = false;
    EXPECT_EQ(Count(RecordDraw(), ENullCall::DrawIndexedPrimitive), 0u);
    // A strip of lines draws each vertex pair as one line, not the grid's band.
    pWake->m_bVisible = true;
    pWake->m_bLines = true;
    const auto lines = RecordDraw();
    EXPECT_EQ(Count(lines, ENullCall::DrawIndexedPrimitive), 0u);
    // The iterator points into the copy kept in lines; searching RecordDraw's temporary result
    // directly would leave it dangling.
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [](const SNullCall& c) { return c.kind == ENullCall::DrawPrimitive; });
    ASSERT_NE(line, lines.end());
    EXPECT_EQ(line->a, static_cast<uint32_t>(D3DPT_LINELIST));
    // Here c counts lines: 2 rows of 10 columns make 10 vertex pairs, one line each.
    EXPECT_EQ(line->c, 10u);
}

TEST_F(OceanSurfaceTest, StripsAreMadeCheckedAndRemovedFromTheirOwnList)
{
    COceanSurface& sea = Make();
    LogCapture log;
    // One row has no second row to join into a band, so it is refused.
    EXPECT_EQ(sea.AddDecal(1, 10, nullptr), nullptr);
    // It cannot be the 40 columns alone that are too many, since 42 columns in two rows are
    // accepted below.
    EXPECT_EQ(sea.AddDecal(40, 40, nullptr), nullptr);
    EXPECT_EQ(sea.AddReflection(4, 4, "../../outside.tga"), nullptr);
    // One line for each refusal, and none of them left a strip behind, as the list sizes below
    // show.
    EXPECT_EQ(log.Lines().size(), 3u);
    COceanStrip* pDecal = sea.AddDecal(2, 42, nullptr);
    COceanStrip* pReflection = sea.AddReflection(4, 4, nullptr);
    ASSERT_NE(pDecal, nullptr);
    ASSERT_NE(pReflection, nullptr);
    EXPECT_EQ(pDecal->IndexCount(), 84u);
    // Three bands of 4 columns need 3 x 4 x 2 = 24 indices, and the two joins between them 2 each,
    // 28 in all. The two-row decal above has a single band and no join.
    EXPECT_EQ(pReflection->IndexCount(), 3u * 4u * 2u + 2u * 2u);
    sea.RemoveStrip(pReflection);
    EXPECT_TRUE(sea.GetReflections().empty());
    EXPECT_EQ(sea.GetDecals().size(), 1u);
    // A null strip is accepted and changes nothing, so callers need not test for it.
    sea.RemoveStrip(nullptr);
}

TEST(OceanStripTest, GridStripsFaceUpAndJoinRowsWithoutArea)
{
    // WriteGridStrip gets only a pointer, so the buffer has to be sized by GridStripIndexCount for
    // the same rows and columns: 2 x 3 x 2 + 2 = 14.
    std::vector<uint16_t> indices(GridStripIndexCount(3, 3));
    WriteGridStrip(indices.data(), 3, 3);
    // The join is the pair 5, 3: the last index of the first band and the first of the second,
    // each repeated. The triangles it makes, such as 2 5 5 and 5 3 3, have two equal corners and
    // no area. Two extra indices are an even number, so the second band keeps the first one's
    // winding.
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 3, 1, 4, 2, 5, 5, 3, 3, 6, 4, 7, 5, 8}));
}

TEST_F(OceanSurfaceTest, StripAlphaSnapsAtItsEnds)
{
    COceanSurface& sea = Make();
    COceanStrip* pStrip = sea.AddReflection(3, 3, nullptr);
    ASSERT_NE(pStrip, nullptr);
    // Values very near an end become exactly 0 or 1, and a negative one becomes 0. 0.9999 itself
    // is kept, so the upper limit lies between it and 0.99995.
    for (const auto& [in, out] : std::vector<std::pair<float, float>>{
             {0.99995f, 1.0f}, {0.00005f, 0.0f}, {0.5f, 0.5f}, {0.9999f, 0.9999f}, {-3.0f, 0.0f}})
    {
        pStrip->SetAlpha(in);
        EXPECT_EQ(pStrip->GetAlpha(), out) << in;
    }
}

TEST_F(OceanSurfaceTest, AReflectionLiesTowardsTheCameraAcrossTheShip)
{
    COceanSurface& sea = Make();
    COceanStrip* pStrip = sea.AddReflection(4, 5, nullptr);
    ASSERT_NE(pStrip, nullptr);
    // The camera 10,000 units up the z axis and 3,100 up: the strip runs 10,000 x 5000 / 5000 along +z.
    const TVector3 camera{0.0f, 3100.0f, 10000.0f};
    // The direction has length 2 on purpose: only where it points may count, or the columns would
    // be spaced twice as wide.
    pStrip->LayAlong({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, 1100.0f, camera);
    // Row i of the four lies i / 4 of the way along, so the last row stands at 7492.5, short of
    // the full 9990.
    EXPECT_FLOAT_EQ(pStrip->Vertex(3, 0).z, 3.0f * 9990.0f / 4.0f);
    // Seen across, the columns span the ship's length: (j - 2.5) x 1100 / 5.5.
    EXPECT_FLOAT_EQ(pStrip->Vertex(0, 0).x, -500.0f);
    // The columns are 200 apart: the first stands at -2.5 x 200 = -500, the fifth at 1.5 x 200 =
    // 300.
    EXPECT_FLOAT_EQ(pStrip->Vertex(0, 4).x, 300.0f);
    EXPECT_EQ(pStrip->Vertex(1, 1).fWaveHorizontal, 0.0f);
    EXPECT_EQ(pStrip->Vertex(1, 1).fWaveVertical, 1.0f);
    EXPECT_FLOAT_EQ(pStrip->Vertex(2, 4).u, 1.0f);
    // Texture coordinates divide by the last index, here 4 / 4 and 2 / 3, so the picture reaches
    // its edge on the last row and column, while positions divide the rows by their count.
    EXPECT_FLOAT_EQ(pStrip->Vertex(2, 4).v, 2.0f / 3.0f);
    // Seen along, 0.3 of it.
    pStrip->LayAlong({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 1100.0f, camera);
    // The same first column as before, -500, times 0.3.
    EXPECT_FLOAT_EQ(pStrip->Vertex(0, 0).x, -150.0f);
    // The camera straight above: no length, the strip along x.
    pStrip->LayAlong({10.0f, 0.0f, 20.0f}, {0.0f, 0.0f, 1.0f}, 1100.0f, {10.0f, 900.0f, 20.0f});
    EXPECT_EQ(pStrip->Vertex(3, 2).z, pStrip->Vertex(0, 2).z);
    // With no horizontal distance there is no direction to normalise. A division by zero would
    // give NaN, which equals nothing, so these comparisons would fail.
    EXPECT_EQ(pStrip->Vertex(3, 2).x, 10.0f);
}

TEST_F(OceanSurfaceTest, TheOceanObjectAndTheRenderWorldReachTheSea)
{
    StartOceanRendering();
    // CreateObject finds its class through the registered creators, so the table is emptied and
    // filled before the scene asks for an ocean.
    ResetKindCreators();
    RegisterBaseKinds();
    CGrxScene scene;
    ASSERT_TRUE(scene.Init());
    auto* pObject = static_cast<CGrxOcean*>(scene.CreateObject(kGrxOcean));
    ASSERT_NE(pObject, nullptr);
    ASSERT_TRUE(pObject->Load());
    // The object hands out a general surface; the cast makes sure it is this class before its
    // parameters are read. The object keeps the ownership, so the test never releases this
    // pointer.
    auto* pSurface = dynamic_cast<COceanSurface*>(pObject->GetSurface());
    ASSERT_NE(pSurface, nullptr);
    // Kind 21 takes the built-in wave defaults.
    EXPECT_EQ(pSurface->GetParams().fAmplitude, 300.0f);
    // These differ from the scenery reader's defaults, which give an amplitude of 250 and take the
    // wind speed from the caller.
    EXPECT_EQ(pSurface->GetParams().fWindSpeed, 1.6f);

    ASSERT_TRUE(CreateGrxWorld());
    GetGrxWorld()->SetOcean(pSurface);
    EXPECT_TRUE(GetGrxDevice()->BeginScene());
    // Cleared after BeginScene, so the count below holds only what the world drew.
    platform::d3d9::NullControl().ClearCounts();
    GetGrxWorld()->DrawOpaque();
    GetGrxDevice()->EndScene();
    EXPECT_GT(platform::d3d9::NullControl().Count(ENullCall::DrawIndexedPrimitive), 0u);
    // The world's reference keeps the sea alive after the object lets it go.
    scene.Shutdown();
    EXPECT_EQ(GetGrxWorld()->GetOcean(), pSurface);
    // Drops the last reference to the sea while the renderer is still running.
    DestroyGrxWorld();
    StopOceanRendering();
    // Leaves no creators registered for the tests that follow.
    ResetKindCreators();
}
} // namespace
} // namespace game
