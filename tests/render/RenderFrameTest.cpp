// The game run headless on the sample data draws its frames through the null device: one frame's recorded
// calls follow the order of the passes, and a hidden frame draws nothing but still empties the queue.
#include "SampleDataFolder.h"
#include "app/FrameLoop.h"
#include "app/GameMain.h"
#include "app/plugins/Plugins.h"
#include "platform/Clock.h"
#include "platform/d3d9/NullD3D9.h"
#include "platform/registry/Registry.h"
#include "platform/system/Headless.h"
#include "render/RenderQueue.h"
#include "render/RendererService.h"
#include "render/device/GrxDevice.h"
#include "render/text/Font.h"
#include "render/text/FontService.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
using platform::d3d9::ENullCall;
using platform::d3d9::SNullCall;

/// Leaves a mark in the device's states when bound, and disturbs one state that a later pass sets back.
class CFrameMarkDrawable final : public IGrxDrawable
{
public:
    CFrameMarkDrawable(uint32_t uMark, uint32_t uAlphaRef, uint32_t uTexCoord)
        : m_uMark(uMark), m_uAlphaRef(uAlphaRef), m_uTexCoord(uTexCoord)
    {
    }
    float GetViewDepth() const override { return 1.0f; }
    void Bind() override
    {
        GetGrxDevice()->SetRenderState(D3DRS_TEXTUREFACTOR, m_uMark);
        GetGrxDevice()->SetRenderState(D3DRS_ALPHAREF, m_uAlphaRef);
        GetGrxDevice()->SetTextureStageState(2, D3DTSS_TEXCOORDINDEX, m_uTexCoord);
    }
    void DrawSubset(uint32_t) override {}

private:
    uint32_t m_uMark, m_uAlphaRef, m_uTexCoord;
};

bool Watched(const SNullCall& call)
{
    switch (call.kind)
    {
    case ENullCall::BeginScene:
    case ENullCall::EndScene:
    case ENullCall::Present:
        return true;
    case ENullCall::SetRenderState:
        return call.a == D3DRS_TEXTUREFACTOR || call.a == D3DRS_ALPHAREF || call.a == D3DRS_LIGHTING;
    case ENullCall::SetTextureStageState:
        return call.a == 2 && call.b == D3DTSS_TEXCOORDINDEX;
    default:
        return false;
    }
}

SNullCall RS(uint32_t uState, uint32_t uValue)
{
    return {ENullCall::SetRenderState, uState, uValue, 0};
}

class RenderFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::SetHeadless(true);
        platform::RegistrySetHiveFolders(m_registry.Path().string(), "");
        platform::d3d9::ResetNullBackend();
        platform::d3d9::SelectBackend("null");
        Plugins().pRenderer = GetRendererService();
    }
    void TearDown() override
    {
        ResetPlugins();
        platform::d3d9::ResetBackend();
        platform::d3d9::ResetNullBackend();
        platform::RegistryReset();
        platform::ResetHeadless();
    }

    /// Items of the two marks in an opaque and a blended bucket, as geometry nodes queue them each frame.
    void QueueMarks()
    {
        CRenderQueue& queue = GetRenderQueue();
        CGrxRenderBucket opaque;
        opaque.m_uVertexFormat = 0x112;
        queue.AddItem(queue.GetBucketIndex(opaque), {&m_opaque, 0, 0});
        CGrxRenderBucket blended;
        auto* block = new CGrxStateBlock;
        block->SetRender(D3DRS_ALPHABLENDENABLE, 1);
        blended.SetStateBlock(block);
        block->Release();
        queue.AddItem(queue.GetBucketIndex(blended), {&m_blended, 0, 0});
    }

    TempDir m_registry;
    platform::FakeClock m_clock{1000};
    CFrameMarkDrawable m_opaque{0xA, 1, 5};
    CFrameMarkDrawable m_blended{0xB, 2, 7};
};

TEST_F(RenderFrameTest, OneFrameDrawsItsPassesInOrder)
{
    SGameRunOptions options;
    options.sDataFolder = std::filesystem::path(kSampleDataFolder).lexically_normal().string();
    options.pClock = &m_clock;
    CGameRun run(options);
    ASSERT_TRUE(run.Start(0, nullptr));
    ASSERT_NE(GetGrxDevice(), nullptr);
    auto& control = platform::d3d9::NullControl();
    for (int frame = 0; frame < 3; ++frame)
    {
        QueueMarks();
        m_clock.Advance(100);
        control.bRecord = frame == 2;
        RunFrame();
    }
    control.bRecord = false;
    std::vector<SNullCall> watched;
    for (const SNullCall& call : control.vCalls)
        if (Watched(call))
            watched.push_back(call);
    const std::vector<SNullCall> expected = {
        {ENullCall::BeginScene, 0, 0, 0},
        // world and main lists, opaque: the base states undo what the last frame's blended item left
        {ENullCall::SetTextureStageState, 2, D3DTSS_TEXCOORDINDEX, 2},
        // the queue's opaque group
        RS(D3DRS_LIGHTING, 0),
        RS(D3DRS_TEXTUREFACTOR, 0xA),
        RS(D3DRS_ALPHAREF, 1),
        {ENullCall::SetTextureStageState, 2, D3DTSS_TEXCOORDINDEX, 5},
        RS(D3DRS_LIGHTING, 1),
        // the main lists, blended
        RS(D3DRS_ALPHAREF, 80),
        // the queue's blended group
        RS(D3DRS_LIGHTING, 0),
        RS(D3DRS_TEXTUREFACTOR, 0xB),
        RS(D3DRS_ALPHAREF, 2),
        {ENullCall::SetTextureStageState, 2, D3DTSS_TEXCOORDINDEX, 7},
        RS(D3DRS_LIGHTING, 1),
        // the occlusion pass pushes and pops its query states even with no item
        RS(D3DRS_LIGHTING, 0),
        RS(D3DRS_LIGHTING, 1),
        // the world's layers, blended
        RS(D3DRS_ALPHAREF, 80),
        {ENullCall::EndScene, 0, 0, 0},
        {ENullCall::Present, 0, 0, 0},
    };
    EXPECT_EQ(watched, expected);
    for (const auto& bucket : {0, 1})
        EXPECT_TRUE(GetRenderQueue().GetBucket(bucket)->vItems.empty()) << "items are emptied every frame";

    // A minimised window: no scene, no Present, and the queue is still emptied.
    QueueMarks();
    control.ClearCounts();
    RenderFrame(false);
    EXPECT_EQ(control.Count(ENullCall::BeginScene), 0u);
    EXPECT_EQ(control.Count(ENullCall::Present), 0u);
    EXPECT_TRUE(GetRenderQueue().GetBucket(0)->vItems.empty());
    EXPECT_EQ(run.End(), 0);
    EXPECT_EQ(GetGrxDevice(), nullptr);
}

TEST_F(RenderFrameTest, StartUpLoadsTheSampleDefaultFontCoveringWindows1252)
{
    Plugins().pFont = GetFontService();
    SGameRunOptions options;
    options.sDataFolder = std::filesystem::path(kSampleDataFolder).lexically_normal().string();
    options.pClock = &m_clock;
    CGameRun run(options);
    ASSERT_TRUE(run.Start(0, nullptr));
    const CFont* pFont = GetDefaultFont();
    ASSERT_NE(pFont, nullptr);
    EXPECT_GT(pFont->GetLineHeight(), 0.0f);
    for (uint32_t p = 0; p < pFont->GetPageCount(); ++p)
        EXPECT_NE(pFont->GetPageTexture(p), 0u) << "page " << p;
    for (uint32_t c = 32; c < 256; ++c)
    {
        // 127, 0x81, 0x8D, 0x8F, 0x90 and 0x9D are not characters of the code page.
        const bool bUndefined = c == 127 || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
        EXPECT_EQ(pFont->FindGlyph(c) != nullptr, !bUndefined) << "character " << c;
    }
    const SGrxGlyph* pEuro = pFont->FindGlyph(0x20AC);
    ASSERT_NE(pEuro, nullptr) << "wide texts find the euro sign by its Unicode code";
    EXPECT_EQ(pEuro->fULeft, pFont->FindGlyph(0x80)->fULeft);
    EXPECT_EQ(pEuro->fAdvance, pFont->FindGlyph(0x80)->fAdvance);
    EXPECT_GT(pFont->GetTextWidth("Corvessa \x80 \xE9", 1.0f), pFont->GetTextWidth("Corvessa", 1.0f));
    EXPECT_EQ(run.End(), 0);
    EXPECT_EQ(GetDefaultFont(), nullptr);
}
} // namespace
