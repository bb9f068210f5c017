// The renderer service: start-up on the null device, its log line, and shutdown.
#include "render/RendererService.h"
#include "RenderFixture.h"
#include "render/frame/GrxWorld.h"
#include "render/scene/GrxCamera.h"
#include "support/LogCapture.h"

#include <utility>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
TEST_F(RenderTest, TheRendererStartsOnTheNullDeviceAndShutsDown)
{
    // The capture has to exist before Start, which writes the line checked below.
    LogCapture log;
    SRendererRequest request;
    request.iWidth = 1024;
    request.iHeight = 768;
    request.iBpp = 32;
    ASSERT_TRUE(GetRendererService()->Start(kRenderDeviceDirect3D9, nullptr, request));
    EXPECT_TRUE(log.Contains("renderer started on the null device (1024x768, windowed)"));
    ASSERT_NE(GetGrxDevice(), nullptr);
    EXPECT_TRUE(GetRendererService()->BeginScene());
    GetRendererService()->EndScene();
    GetRendererService()->Present();
    GetRendererService()->Shutdown();
    EXPECT_EQ(GetGrxDevice(), nullptr);
}

/// Records how the frame passes ask it to render.
class CRenderRecordingNode final : public CGrxNode
{
public:
    // Only the arguments are stored and nothing is drawn, so vCalls shows both how often the node
    // was reached and with which flags.
    void Render(bool bRecurse, bool bCull) override { vCalls.emplace_back(bRecurse, bCull); }
    std::vector<std::pair<bool, bool>> vCalls;
};

TEST_F(RenderTest, TheStartedRendererRendersLayerNodesAndLetsGoOfItsCamerasAtShutdown)
{
    SRendererRequest request;
    request.iWidth = 640;
    request.iHeight = 480;
    request.iBpp = 32;
    ASSERT_TRUE(GetRendererService()->Start(kRenderDeviceDirect3D9, nullptr, request));
    auto* node = new CRenderRecordingNode;
    // AddLayer returns an index, not a layer, and GetLayer turns it into the pointer.
    CGrxRenderLayer* layer = GetGrxWorld()->GetLayer(GetGrxWorld()->AddLayer(1));
    ASSERT_NE(layer, nullptr);
    layer->AddNode(node);
    GetRendererService()->PrepareWorld();
    const std::vector<std::pair<bool, bool>> expected{{true, true}};
    // Comparing the whole list also proves that one PrepareWorld reaches the node exactly once.
    EXPECT_EQ(node->vCalls, expected) << "subtree and culling both asked for";

    auto* camera = new CGrxFreeCamera;
    // Push takes a second reference beside the one from new. Shutdown must drop the stack's
    // reference, which leaves one, so the Release below returns 0.
    camera->Push();
    GetRendererService()->Shutdown();
    EXPECT_EQ(GetCurrentCamera(), nullptr);
    EXPECT_EQ(camera->Release(), 0) << "the stack gave back its reference";
    // The hook must not outlive the renderer that installed it.
    EXPECT_EQ(FrameHooks().pfnRenderNode, nullptr);
    node->Release();
}

// Start is made to fail at three successive stages: choosing the display setting, creating
// Direct3D, creating the device. Each has its own log line, and none may leave a device behind.
TEST_F(RenderTest, TheRendererSaysWhyItCannotStart)
{
    LogCapture log;
    SRendererRequest request;
    request.bFullscreen = true;
    request.iWidth = 1152;
    request.iHeight = 864;
    request.iBpp = 32;
    EXPECT_FALSE(GetRendererService()->Start(kRenderDeviceDirect3D9, nullptr, request));
    EXPECT_TRUE(log.Contains("no display setting fits 1152x864"));
    // With the null backend deselected there is no Direct3D to create. The request becomes
    // windowed as well, so the fullscreen size can no longer be the cause of the failure.
    platform::d3d9::ResetBackend();
    request.bFullscreen = false;
    EXPECT_FALSE(GetRendererService()->Start(kRenderDeviceDirect3D9, nullptr, request));
    EXPECT_TRUE(log.Contains("Direct3D cannot be created"));
    EXPECT_EQ(GetGrxDevice(), nullptr);

    platform::d3d9::SelectBackend("null");
    // The backend is back, so the earlier stages succeed and only the creation of the device
    // fails.
    platform::d3d9::NullControl().config.createDeviceResult = D3DERR_NOTAVAILABLE;
    EXPECT_FALSE(GetRendererService()->Start(kRenderDeviceDirect3D9, nullptr, request));
    EXPECT_TRUE(log.Contains("the render device cannot be created"));
    EXPECT_EQ(GetGrxDevice(), nullptr) << "nothing half-made is left behind";
}
} // namespace
