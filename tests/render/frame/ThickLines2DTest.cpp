// Thick 2-D lines: the segments kept for the frame, the ones without area left out, the pass drawing two
// triangles a segment in chunks, and the renderer emptying the list with its debug shapes.
#include "render/frame/ThickLines2D.h"
#include "RenderFixture.h"
#include "render/RendererService.h"

#include <utility>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
using platform::d3d9::ENullCall;
using platform::d3d9::NullControl;
using platform::d3d9::SNullCall;

class ThickLinesTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        ClearThickLines2D();
    }
    void TearDown() override
    {
        ClearThickLines2D();
        RenderTest::TearDown();
    }

    /// The device and the pass's buffer, without the rest of the renderer (whose frame hooks would outlive
    /// the test).
    void StartPass()
    {
        ASSERT_TRUE(MakeDevice(false, 1024, 768));
        ASSERT_TRUE(InitThickLines2D());
    }

    /// Type and count of each draw of the debug pass, thick lines included.
    static std::vector<std::pair<uint32_t, uint32_t>> DrawPass()
    {
        NullControl().vCalls.clear();
        NullControl().bRecord = true;
        EXPECT_TRUE(Device().BeginScene());
        GetRendererService()->DrawDebug();
        Device().EndScene();
        NullControl().bRecord = false;
        std::vector<std::pair<uint32_t, uint32_t>> draws;
        for (const SNullCall& call : NullControl().vCalls)
            if (call.kind == ENullCall::DrawPrimitive)
                draws.emplace_back(call.a, call.c);
        return draws;
    }
};

TEST_F(ThickLinesTest, SegmentsWithoutAreaAreNotKept)
{
    DrawThickLine2D({10.0f, 20.0f}, {30.0f, 20.0f}, 0xFFFF0000u, 3.0f);
    DrawThickLine2D({5.0f, 5.0f}, {5.0f, 5.0f}, 0xFFFF0000u, 3.0f);
    DrawThickLine2D({1.0f, 2.0f}, {3.0f, 4.0f}, 0xFFFF0000u, 0.0f);
    DrawThickLine2D({1.0f, 2.0f}, {3.0f, 4.0f}, 0x80FFFFFFu, 1.5f);
    const std::vector<SThickLine2D>& lines = GetThickLines2D();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].b.x, 30.0f);
    EXPECT_EQ(lines[0].uColour, 0xFFFF0000u);
    EXPECT_EQ(lines[1].fThickness, 1.5f);
    ClearThickLines2D();
    EXPECT_TRUE(GetThickLines2D().empty());
}

TEST_F(ThickLinesTest, ThePassDrawsTwoTrianglesASegmentAndTheFrameEmptiesTheList)
{
    StartPass();
    EXPECT_TRUE(DrawPass().empty());
    for (int i = 0; i < 130; ++i)
        DrawThickLine2D({0.0f, static_cast<float>(i)}, {100.0f, static_cast<float>(i)}, 0xFF00FF00u, 2.0f);
    // Chunks of 128 segments through one dynamic buffer.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{D3DPT_TRIANGLELIST, 256},
                                                                 {D3DPT_TRIANGLELIST, 4}};
    EXPECT_EQ(DrawPass(), expected);
    // Drawn again each frame until the frame's last logic step empties the list with the debug shapes.
    EXPECT_EQ(DrawPass(), expected);
    GetRendererService()->ClearDebug();
    EXPECT_TRUE(GetThickLines2D().empty());
    EXPECT_TRUE(DrawPass().empty());
    ShutdownThickLines2D();
}

TEST_F(ThickLinesTest, WithoutADeviceNothingIsDrawnAndNothingBreaks)
{
    DrawThickLine2D({0.0f, 0.0f}, {10.0f, 0.0f}, 0xFFFFFFFFu, 1.0f);
    DrawThickLines2DPass();
    EXPECT_FALSE(InitThickLines2D());
    ShutdownThickLines2D();
    EXPECT_TRUE(GetThickLines2D().empty());
}
} // namespace
