// Debug drawing: the shapes' records, recording off, scopes and their state blocks, and chunked drawing.
#include "render/debug/DebugDraw.h"
#include "RenderFixture.h"
#include "render/StateBlock.h"

#include <cmath>

#include "platform/Safeguards.h"

namespace
{
using platform::d3d9::ENullCall;
using platform::d3d9::NullControl;
using platform::d3d9::SNullCall;

// Records debug shapes and checks them at two points: in the lists and counts kept by the
// recorder, and in the calls the null device receives when a pass is drawn. Shape functions add
// records, DrawDebug turns them into draws inside a scene, and ClearDebug empties them. The
// records and the recording switch are global, so both fixtures clean up after a test. The
// table-driven shape tests look at counts only and make no device.
class DebugDrawTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        ASSERT_TRUE(MakeDevice());
        ASSERT_TRUE(InitDebugDraw());
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, so debug drawing ends before the base fixture is
        // torn down.
        ShutdownDebugDraw();
        // The switch outlives a test, and with it off a later shape test would count nothing.
        SetDebugRecording(true);
        RenderTest::TearDown();
    }

    /// The calls of one debug pass.
    static std::vector<SNullCall> RecordPass()
    {
        // Old calls are dropped and recording is on for this pass alone, so device setup does not
        // mix with the draws a test compares.
        NullControl().vCalls.clear();
        NullControl().bRecord = true;
        EXPECT_TRUE(Device().BeginScene());
        DrawDebug();
        Device().EndScene();
        NullControl().bRecord = false;
        return NullControl().vCalls;
    }

    /// The draws of one debug pass: primitive type and count of each.
    static std::vector<std::pair<uint32_t, uint32_t>> DrawPass()
    {
        // The returned copy is ignored: the same calls stay in the null device's list until the
        // next clear.
        RecordPass();
        std::vector<std::pair<uint32_t, uint32_t>> draws;
        for (const SNullCall& call : NullControl().vCalls)
            if (call.kind == ENullCall::DrawPrimitive)
                draws.emplace_back(call.a, call.c);
        return draws;
    }
};

struct SDebugShape
{
    const char* pszName;
    void (*pfnDraw)();
    // In the order screen lines, world lines, world triangles, screen triangles; the fifth number
    // is not compared.
    SDebugCounts expected;
};

const SDebugShape kDebugShapes[] = {
    {"Circle",
     [] {
         DebugDrawCircle({0, 0, 0}, 1.0f, 4, 1);
     },
     {0, 4, 0, 0, 0}},
    {"Sphere",
     [] {
         // Three lines for each of the 6 segments: 18.
         DebugDrawSphere({0, 0, 0}, 1.0f, 6, 1);
     },
     {0, 18, 0, 0, 0}},
    {"Box",
     [] {
         DebugDrawBox({0, 0, 0}, {1, 2, 3}, 1);
     },
     {0, 12, 0, 0, 0}},
    {"Rect2D",
     [] {
         DebugDrawRect2D({0, 0}, {10, 10}, 1);
     },
     {4, 0, 0, 0, 0}},
    {"FillRect2D",
     [] {
         DebugFillRect2D({0, 0}, {10, 10}, 1);
     },
     {0, 0, 0, 2, 0}},
    {"PentagonWithOutline",
     []
     {
         // Five points make 5 - 2 = 3 triangles, and the closed outline adds 5 lines.
         const TVector3 p[5] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {1, 0, 2}, {0, 0, 1}};
         DebugFillPolygon(p, 5, 1, true, 2);
     },
     {0, 5, 3, 0, 0}},
    {"TwoPointPolygonOutlineOnly",
     []
     {
         // Two points make no triangle, but the outline still closes: one line there and one back.
         const TVector3 p[2] = {{0, 0, 0}, {1, 0, 0}};
         DebugFillPolygon(p, 2, 1, true, 2);
     },
     {0, 2, 0, 0, 0}},
    {"ArrowAndStar",
     []
     {
         // Four lines for the arrow, six for the star and the cross together.
         DebugDrawArrow({0, 0, 0}, {0, 0, 10}, 2, 3, 1);
         DebugDrawStar({0, 0, 0}, 1, 1);
         DebugDrawCross({0, 0, 0}, 1, 1);
     },
     {0, 10, 0, 0, 0}},
    {"DiscsOneAndTwoSided",
     []
     {
         DebugFillDisc({0, 0, 0}, 1.0f, 8, 1);
         DebugFillDiscTwoSided({0, 0, 0}, 1.0f, 8, 1);
     },
     {0, 0, 24, 0, 0}},
    {"BandsOfArrowAndStar",
     []
     {
         // The arrow's 4 bands take 2 triangles each; the star's 4 are two-sided and take 4 each:
         // 8 + 16 = 24.
         DebugFillArrow({0, 0, 0}, {0, 0, 10}, 2, 3, 1, 1);
         DebugFillStar({0, 0, 0}, 1, 1, 0.5f, true);
     },
     {0, 0, 4 * 2 + 4 * 4, 0, 0}},
    {"FilledScreenLine",
     [] {
         DebugFillLine2D({0, 0}, {10, 0}, 1, 2.0f);
     },
     {0, 0, 0, 2, 0}},
    {"ZeroHeadingArrowDrawsNothing",
     [] {
         DebugDrawHeadingArrow({0, 0, 0}, 1.0f, 0.0f, 1, 1, 1);
     },
     {0, 0, 0, 0, 0}},
    {"FenceOfASquareWithTwoLevels",
     []
     {
         // 4 edges, levels 0 and 1, a band to either side, 4 triangles per two-sided band: 64.
         const TVector3 p[4] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
         DebugDrawFence(p, 4, 0xFF00FF00u, 5, 1, 2, 65, 7, 100, 35);
     },
     {0, 0, 4 * 2 * 2 * 4, 0, 0}},
    {"FenceWithNegativeLevelsDrawsNothing",
     []
     {
         const TVector3 p[3] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
         DebugDrawFence(p, 3, 1, 5, -1, 2, 65, 7, 100, 35);
     },
     {0, 0, 0, 0, 0}},
    {"PointArrowDrawsNothing",
     [] {
         // Start and end coincide, so the arrow has no direction to draw along.
         DebugDrawArrow({1, 1, 1}, {1, 1, 1}, 2, 3, 1);
     },
     {0, 0, 0, 0, 0}},
};

class DebugShapeTest : public ::testing::TestWithParam<SDebugShape>
{
protected:
    void TearDown() override { ClearDebug(); }
};

TEST_P(DebugShapeTest, RecordsItsPrimitives)
{
    // Leftover records would be added to this shape's counts.
    ClearDebug();
    GetParam().pfnDraw();
    const SDebugCounts counts = GetDebugCounts();
    const SDebugCounts& e = GetParam().expected;
    EXPECT_EQ(counts.uScreenLines, e.uScreenLines);
    EXPECT_EQ(counts.uWorldLines, e.uWorldLines);
    EXPECT_EQ(counts.uWorldTriangles, e.uWorldTriangles);
    EXPECT_EQ(counts.uScreenTriangles, e.uScreenTriangles);
}

INSTANTIATE_TEST_SUITE_P(Debug, DebugShapeTest, ::testing::ValuesIn(kDebugShapes),
                         [](const auto& param) { return std::string(param.param.pszName); });

TEST_F(DebugDrawTest, NothingIsRecordedWhileRecordingIsOff)
{
    SetDebugRecording(false);
    DebugDrawLine({0, 0, 0}, {1, 1, 1}, 1);
    DebugFillRect2D({0, 0}, {1, 1}, 1);
    EXPECT_EQ(GetDebugCounts().uWorldLines + GetDebugCounts().uScreenTriangles, 0u);
    SetDebugRecording(true);
    DebugDrawLine({0, 0, 0}, {1, 1, 1}, 1);
    EXPECT_EQ(GetDebugCounts().uWorldLines, 1u);
}

TEST_F(DebugDrawTest, ThreeHundredLinesDrawInChunksOf128)
{
    // 300 lines split as 128 + 128 + 44. The 2D triangle is another primitive type and gets a draw
    // of its own.
    for (int i = 0; i < 300; ++i)
        DebugDrawLine({0, 0, 0}, {1, 0, static_cast<float>(i)}, 0xFFFFFFFFu);
    DebugDrawTriangle2D({0, 0}, {1, 0}, {0, 1}, 1);
    const auto draws = DrawPass();
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {D3DPT_LINELIST, 128}, {D3DPT_LINELIST, 128}, {D3DPT_LINELIST, 44}, {D3DPT_TRIANGLELIST, 1}};
    EXPECT_EQ(draws, expected);
}

TEST_F(DebugDrawTest, ScopesDrawUnderTheirBlockButScreenLinesDrawLastWithout)
{
    auto* pBlock = new CGrxStateBlock;
    pBlock->SetRender(D3DRS_ALPHAREF, 77);
    DebugDrawTriangle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1); // before any scope: the implicit scope
    EXPECT_TRUE(BeginDebugScope(pBlock));
    DebugDrawLine({0, 0, 0}, {1, 0, 0}, 1);
    DebugDrawLine2D({0, 0}, {5, 5}, 1);
    EXPECT_TRUE(EndDebugScope());
    EXPECT_FALSE(EndDebugScope()) << "nothing open";
    // The test lets go of the block before the pass is drawn, so the scope must keep it alive or
    // hold its states by itself.
    pBlock->Release();
    DebugDrawLine({0, 0, 0}, {2, 0, 0}, 1); // after the scope: a second implicit scope

    const uint32_t uAlphaRef = Device().GetRenderState(D3DRS_ALPHAREF);
    const std::vector<SNullCall> calls = RecordPass();
    EXPECT_EQ(GetDebugCounts().uScopes, 3u);
    // The scope's line is drawn while ALPHAREF is 77; the screen line after it is restored.
    bool bInScope = false;
    std::vector<std::pair<uint32_t, bool>> draws;
    for (const SNullCall& call : calls)
    {
        // Follows the last ALPHAREF value set, so each draw is marked with whether the block's 77
        // was in force at that moment.
        if (call.kind == ENullCall::SetRenderState && call.a == D3DRS_ALPHAREF)
            bInScope = call.b == 77;
        if (call.kind == ENullCall::DrawPrimitive)
            draws.emplace_back(call.a, bInScope);
    }
    // The triangle, the scope's line, the line after the scope, then the screen line, which was
    // recorded inside the scope but is drawn last and without its block.
    const std::vector<std::pair<uint32_t, bool>> expected = {{D3DPT_TRIANGLELIST, false},
                                                             {D3DPT_LINELIST, true},
                                                             {D3DPT_LINELIST, false},
                                                             {D3DPT_LINELIST, false}};
    EXPECT_EQ(draws, expected);
    EXPECT_EQ(Device().GetRenderState(D3DRS_ALPHAREF), uAlphaRef);
    // Drawing leaves the records in place, as the three scopes counted after the pass show; this
    // call empties them.
    ClearDebug();
    EXPECT_EQ(GetDebugCounts().uScopes, 0u);
}

TEST_F(DebugDrawTest, ACircleOfFourSegmentsIsTheSquareThroughItsAxes)
{
    DebugDrawCircle({0, 0, 0}, 1.0f, 4, 1);
    // Shorter than its head: the head's base is at the start, so the shaft has no length.
    DebugDrawArrow({0, 0, 0}, {0, 0, 1}, 2.0f, 5.0f, 1);
    const std::vector<SDebugWorldLine>& lines = GetDebugWorldLines();
    ASSERT_EQ(lines.size(), 8u);
    // The first corner is repeated as a fifth, so the last line can take its end from entry i + 1
    // like the others.
    const float aSquare[5][3] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(lines[i].a.x, aSquare[i][0], 1e-5f) << "line " << i;
        EXPECT_NEAR(lines[i].a.z, aSquare[i][2], 1e-5f) << "line " << i;
        EXPECT_NEAR(lines[i].b.x, aSquare[i + 1][0], 1e-5f) << "line " << i;
        EXPECT_NEAR(lines[i].b.z, aSquare[i + 1][2], 1e-5f) << "line " << i;
    }
    const SDebugWorldLine& shaft = lines[4];
    // A head of length 5 on an arrow of length 1 would put the base at 1 - 5 = -4; it is held at
    // the start, 0.
    EXPECT_EQ(shaft.b.z, 0.0f);
    const SDebugWorldLine& base = lines[7];
    // The head is 2 wide, so its base runs from -1 to 1.
    EXPECT_FLOAT_EQ(base.a.x, -1.0f);
    EXPECT_FLOAT_EQ(base.b.x, 1.0f);
    EXPECT_FLOAT_EQ(base.a.z, 0.0f);
}

TEST_F(DebugDrawTest, FenceBandsTakeTheAlphaAndSpreadAlongTheMitres)
{
    const TVector3 p[4] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    // Band width 0: each band's triangles collapse onto its two ends, which the test reads back.
    DebugDrawFence(p, 4, 0xFF123456u, 0.0f, 1, 2.0f, 65.0f, 7.0f, 100.0f, 35);
    const std::vector<SDebugWorldTriangle>& t = GetDebugWorldTriangles();
    // Each edge takes 16 triangles: 0 to 3 and 4 to 7 for the two sides of level 1, then 8 to 15
    // for level 0.
    ASSERT_EQ(t.size(), 64u);
    // Moving 2 along a diagonal mitre changes x and z by 2 / sqrt(2) each, which is sqrt(2).
    const float r = std::sqrt(2.0f);
    // Edge (0,0)-(10,0), level 1 first: the band moved by -2 along the mitres (1,1)/r and (-1,1)/r, 58 high.
    EXPECT_EQ(t[0].uColour, 0x23123456u) << "the polygon's colour with alpha 35";
    // -2 times (-1,1)/r adds r to x and takes r from z, so the corner (10,0) moves to (10 + r,
    // -r).
    EXPECT_NEAR(t[0].a.x, 10.0f + r, 1e-4f);
    EXPECT_NEAR(t[0].a.z, -r, 1e-4f);
    // The base height 65 less one step of 7.
    EXPECT_FLOAT_EQ(t[0].a.y, 58.0f);
    EXPECT_NEAR(t[0].b.x, -r, 1e-4f);
    EXPECT_NEAR(t[0].b.z, -r, 1e-4f);
    // Then the band moved by +2 (two-sided: four triangles per band), then level 0 at the base height.
    EXPECT_NEAR(t[4].a.x, 10.0f - r, 1e-4f);
    EXPECT_NEAR(t[4].a.z, r, 1e-4f);
    EXPECT_FLOAT_EQ(t[8].a.y, 65.0f);
    // Level 0 is not spread, so the corner stays at x = 10.
    EXPECT_FLOAT_EQ(t[8].a.x, 10.0f);
}
} // namespace
