// State blocks and presets: set in place, order-sensitive equality, push and pop of never-set states, and
// the default block across SetDefaultState, device reset and shutdown.
#include "render/StateBlock.h"
#include "RenderFixture.h"

#include "platform/Safeguards.h"

namespace
{
TEST(StateBlockTest, SetReplacesInPlaceAndOrderMatters)
{
    CGrxStateBlock a;
    a.SetRender(D3DRS_LIGHTING, 1);
    a.SetTextureStage(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    EXPECT_EQ(a.SetRender(D3DRS_LIGHTING, 0), 0);
    EXPECT_EQ(a.Size(), 2u);
    EXPECT_TRUE(a.Entry(0).Equals(CGrxRenderStateEntry(D3DRS_LIGHTING, 0)));

    CGrxStateBlock b;
    b.SetTextureStage(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    b.SetRender(D3DRS_LIGHTING, 0);
    EXPECT_FALSE(a.Equals(b));
    CGrxStateBlock* copy = a.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->Equals(a));
    copy->Release();
    // Same key number, other kind: not the same entry.
    EXPECT_FALSE(CGrxSamplerStateEntry(0, 1, 4).SameKey(CGrxTextureStageStateEntry(0, 1, 4)));
    EXPECT_EQ(CGrxStateBlock().Clone(), nullptr);
}

TEST_F(RenderTest, PushAndPopRestoreStatesThatWereNeverSet)
{
    ASSERT_TRUE(MakeDevice());
    CGrxStateBlock block;
    block.SetRender(D3DRS_FOGENABLE, 1);
    block.SetTextureStage(1, D3DTSS_COLOROP, D3DTOP_ADD);
    block.SetSampler(2, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    block.Push();
    EXPECT_EQ(Device().GetRenderState(D3DRS_FOGENABLE), 1u);
    block.Push(); // nested: the second save holds the block's own values
    block.Pop();
    EXPECT_EQ(Device().GetTextureStageState(1, D3DTSS_COLOROP), uint32_t{D3DTOP_ADD});
    block.Pop();
    EXPECT_EQ(Device().GetRenderState(D3DRS_FOGENABLE), 0u);
    EXPECT_EQ(Device().GetTextureStageState(1, D3DTSS_COLOROP), uint32_t{D3DTOP_DISABLE});
    EXPECT_EQ(Device().GetSamplerState(2, D3DSAMP_ADDRESSU), uint32_t{D3DTADDRESS_WRAP});
    block.Pop(); // nothing saved: nothing changes
    EXPECT_EQ(Device().GetRenderState(D3DRS_FOGENABLE), 0u);
}

TEST_F(RenderTest, TheDefaultBlockSurvivesAResetAndShutdownRestoresWhatItReplaced)
{
    ASSERT_TRUE(MakeDevice());
    auto* presets = new CGrxStatePresets;
    ASSERT_TRUE(presets->BuildPresets());
    EXPECT_EQ(Device().GetRenderState(D3DRS_AMBIENT), CGrxStatePresets::kAmbientColour);
    EXPECT_EQ(presets->GetTexturePreset(2)->Size(), 0u);
    EXPECT_EQ(presets->GetTexturePreset(16), nullptr);
    EXPECT_EQ(presets->GetRenderPreset(5), nullptr);
    EXPECT_EQ(presets->GetRenderPreset(4)->Size(), 3u);

    presets->SetDefaultState(CGrxSamplerStateEntry(1, D3DSAMP_BORDERCOLOR, 5));
    presets->SetDefaultState(CGrxSamplerStateEntry(1, D3DSAMP_BORDERCOLOR, 7));
    EXPECT_EQ(Device().GetSamplerState(1, D3DSAMP_BORDERCOLOR), 7u);

    // A reset restores Direct3D's defaults; the reset list applies the default block again.
    platform::d3d9::NullControl().uPresentsLost = 1;
    Device().Present();
    Device().Present();
    EXPECT_GE(Calls(platform::d3d9::ENullCall::Reset), 1u);
    EXPECT_EQ(Device().GetRenderState(D3DRS_AMBIENT), CGrxStatePresets::kAmbientColour);
    EXPECT_EQ(Device().GetSamplerState(1, D3DSAMP_BORDERCOLOR), 7u);

    presets->Destroy();
    delete presets;
    EXPECT_EQ(Device().GetRenderState(D3DRS_AMBIENT), 0u);
    EXPECT_EQ(Device().GetSamplerState(1, D3DSAMP_BORDERCOLOR), 0u);
}
} // namespace
