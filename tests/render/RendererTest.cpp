// Renderer start-up and shutdown: the shader table from the engine's files, default states and filtering,
// capability tests, and what a missing or broken shader file does.
#include "RendererFixture.h"
#include "render/RenderQueue.h"
#include "render/StateBlock.h"
#include "render/frame/QuadBuffers.h"
#include "support/LogCapture.h"

#include <fstream>

#include "platform/Safeguards.h"

namespace
{
// Also fixes the sizes of the shared quad buffers and checks that shutdown clears both the device
// and the state presets.
TEST_F(RendererTest, StartUpLoadsTheTwelveShadersAndSetsTheDefaultStates)
{
    ASSERT_TRUE(StartRenderer());
    for (uint32_t i = 0; i < kShaderTableSize; ++i)
    {
        const SGrxShaderEntry* entry = GetShaderEntry(i);
        ASSERT_NE(entry, nullptr) << i;
        // Some entries may name no file. The comparison works both ways: an entry has a shader
        // exactly when the table names a file for it, and the next line holds declarations to the
        // same rule.
        EXPECT_EQ(entry->pShader != nullptr, ShaderTableFile(i) != nullptr) << "entry " << i;
        EXPECT_EQ(entry->pDeclaration != nullptr, ShaderTableDeclaration(i) != nullptr) << "entry " << i;
    }
    EXPECT_EQ(GetShaderEntry(11)->uVertexFormat, 0x8102u);
    // One past the last index gives null instead of reading beyond the table.
    EXPECT_EQ(GetShaderEntry(kShaderTableSize), nullptr);

    // The null device offers anisotropic filtering up to 16: factor 1 gives 16 on samplers 0-2.
    for (uint32_t s = 0; s < 3; ++s)
    {
        EXPECT_EQ(Device().GetSamplerState(s, D3DSAMP_MAXANISOTROPY), 16u);
        EXPECT_EQ(Device().GetSamplerState(s, D3DSAMP_MAGFILTER), uint32_t{D3DTEXF_ANISOTROPIC});
        EXPECT_EQ(Device().GetSamplerState(s, D3DSAMP_MIPFILTER), uint32_t{D3DTEXF_POINT});
    }
    EXPECT_EQ(Device().GetRenderState(D3DRS_AMBIENT), CGrxStatePresets::kAmbientColour);
    EXPECT_EQ(Device().GetRenderState(D3DRS_CULLMODE), uint32_t{D3DCULL_CCW});
    ASSERT_NE(GetSharedIndexBuffer(), nullptr);
    EXPECT_EQ(GetSharedIndexBuffer()->GetIndexCount(), 1536u);
    EXPECT_EQ(GetSharedVertexBuffer()->GetVertexCount(), kQuadVertexCount);
    // The default width of 1024 equals that of the virtual screen, so the scale is 1024 / 1024 =
    // 1.
    EXPECT_FLOAT_EQ(GetScreenScale(EScreenScaleUser::Texts).fX, 1.0f);
    // Called here so that its effects can be checked. TearDown calls it again, so a second
    // shutdown must do no harm.
    ShutdownRenderer();
    EXPECT_EQ(GetGrxDevice(), nullptr);
    EXPECT_EQ(GetStatePresets(), nullptr);
}

TEST_F(RendererTest, TheVirtualScreenIsScaledToTheBackBuffer)
{
    ASSERT_TRUE(StartRenderer(800, 600));
    for (const EScreenScaleUser user :
         {EScreenScaleUser::Sprites, EScreenScaleUser::Texts, EScreenScaleUser::DebugLines})
    {
        // 800 / 1024 and 600 / 768 are both 0.78125, so the picture keeps its proportions. All
        // three users of the scale must get the same values.
        EXPECT_FLOAT_EQ(GetScreenScale(user).fX, 800.0f / 1024.0f);
        EXPECT_FLOAT_EQ(GetScreenScale(user).fY, 600.0f / 768.0f);
    }
    ShutdownRenderer();
    // Shutdown puts the scale back to 1, so a later start does not inherit the old one.
    EXPECT_FLOAT_EQ(GetScreenScale(EScreenScaleUser::Texts).fX, 1.0f);
}

TEST_F(RendererTest, AMissingOrBrokenShaderLeavesItsEntryEmptyAndStartUpGoesOn)
{
    // This removes the fixture's copy in the temporary folder; the sample data itself is not
    // touched.
    std::filesystem::remove(m_dir.Path() / "engine" / "WaterSurface.vsh");
    // The file exists and opens, but its second line is no valid instruction, so this failure
    // comes from assembling the text and not from reading it.
    std::ofstream(m_dir.Path() / "engine" / "OceanSurface.vsh") << "vs_1_1\nfrobnicate r0, v0\n";
    const LogCapture log;
    ASSERT_TRUE(StartRenderer());
    EXPECT_EQ(GetShaderEntry(3)->pShader, nullptr);
    // The declaration does not depend on the shader file, so it is made even when the shader is
    // missing.
    EXPECT_NE(GetShaderEntry(3)->pDeclaration, nullptr);
    EXPECT_EQ(GetShaderEntry(6)->pShader, nullptr);
    // The entry after a failed one is still loaded: one bad file does not stop the loop over the
    // table.
    EXPECT_NE(GetShaderEntry(7)->pShader, nullptr);
    EXPECT_TRUE(log.Contains("vertex shader \"engine/WaterSurface.vsh\" not loaded"));
    EXPECT_TRUE(log.Contains("vertex shader \"engine/OceanSurface.vsh\" not loaded"));
    EXPECT_TRUE(log.Contains("the shader table is incomplete"));
}

TEST_F(RendererTest, OnlyTheInstancingShaderMayBeMissing)
{
    std::filesystem::remove(m_dir.Path() / "engine" / "ShaderInstancing.vsh");
    ASSERT_TRUE(StartRenderer());
    // Unlike the files in the test above, this one is optional: the load still reports success
    // while entry 11 stays without a shader.
    EXPECT_TRUE(LoadShaderTable());
    EXPECT_EQ(GetShaderEntry(11)->pShader, nullptr);
}

TEST_F(RendererTest, FilteringFollowsTheDeviceCapabilities)
{
    // Set before the start, because the default filter is chosen then. The anisotropic bits are
    // left out, which makes start-up settle for linear filtering.
    platform::d3d9::NullControl().config.vAdapters[0].caps.TextureFilterCaps =
        D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MIPFLINEAR;
    ASSERT_TRUE(StartRenderer());
    for (uint32_t s = 0; s < 3; ++s)
        for (const uint32_t state : {D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER})
            EXPECT_EQ(Device().GetSamplerState(s, state), uint32_t{D3DTEXF_LINEAR}) << s << " " << state;
    // Filter 3 is the anisotropic one and 2 the linear one, so only 2 is supported with these
    // capabilities. 4 is no known filter and gives false.
    EXPECT_FALSE(SupportsTextureFilter(3));
    EXPECT_TRUE(SupportsTextureFilter(2));
    EXPECT_FALSE(SupportsTextureFilter(4));
}

TEST_F(RendererTest, HalfTheAnisotropyOfSixteenGivesNine)
{
    ASSERT_TRUE(StartRenderer());
    SetAnisotropyFactor(0.5f);
    // The sampler value is read after the filter has been set again with the new factor in place.
    SetTextureFilter(3);
    // Factor 1 gives 16, but 0.5 gives 9 and not 8, so the factor is not simply multiplied by the
    // maximum.
    EXPECT_EQ(Device().GetSamplerState(2, D3DSAMP_MAXANISOTROPY), 9u);
    // Factors outside 0 to 1 are clamped to the nearer end: 1.7 becomes 1 and -0.2 becomes 0.
    SetAnisotropyFactor(1.7f);
    EXPECT_FLOAT_EQ(GetAnisotropyFactor(), 1.0f);
    SetAnisotropyFactor(-0.2f);
    EXPECT_FLOAT_EQ(GetAnisotropyFactor(), 0.0f);
}

TEST_F(RendererTest, SoftwareProcessingIsSwitchedOnceAndUnbindsTheStreams)
{
    ASSERT_TRUE(StartRenderer());
    // A stream has to be bound first, otherwise the switch would have nothing to unbind and the
    // counts below would prove nothing.
    Device().SetStreamSource(0, GetSharedVertexBuffer(), 0);
    platform::d3d9::NullControl().ClearCounts();
    SetSoftwareVertexProcessingCached(false);
    EXPECT_EQ(Calls(platform::d3d9::ENullCall::SetStreamSource), 0u) << "already off: nothing happens";
    SetSoftwareVertexProcessingCached(true);
    EXPECT_EQ(Calls(platform::d3d9::ENullCall::SetStreamSource), 1u) << "stream 0 unbound";
    Device().SetStreamSource(0, GetSharedVertexBuffer(), 0);
    SetSoftwareVertexProcessingCached(true);
    // The count of 2 is the unbinding plus the test's own rebinding. A repeated switch that
    // unbound again would make it 3.
    EXPECT_EQ(Calls(platform::d3d9::ENullCall::SetStreamSource), 2u) << "the second call changes nothing";
    SetSoftwareVertexProcessingCached(false);
    EXPECT_TRUE(CanBlendTextures(5));
    EXPECT_TRUE(CanBlendTextures(3));
    EXPECT_TRUE(HasVertexShaders());
    EXPECT_TRUE(HasPixelShaders());
}

TEST_F(RendererTest, ResettingTheBindingsBetweenModesEnablesEveryBucketAndUnbindsEverything)
{
    ASSERT_TRUE(StartRenderer());
    CRenderQueue& queue = GetRenderQueue();
    CGrxRenderBucket description;
    const int32_t index = queue.GetBucketIndex(description);
    queue.GetBucket(index)->bEnabled = false;
    // Stream 3 is used instead of 0 to show that the reset reaches the higher streams too.
    Device().SetStreamSource(3, GetSharedVertexBuffer(), 0);
    Device().SetIndices(GetSharedIndexBuffer());
    Device().SetVertexShader(GetShaderEntry(1)->pShader);
    // Clears the calls made by the set-up above, so that the counts below belong to the reset
    // alone.
    platform::d3d9::NullControl().ClearCounts();
    RendererResetBindings();
    EXPECT_TRUE(queue.GetBucket(index)->bEnabled);
    // A single call for the one bound stream: streams that are already empty cost no call.
    EXPECT_EQ(Calls(platform::d3d9::ENullCall::SetStreamSource), 1u);
    EXPECT_EQ(Calls(platform::d3d9::ENullCall::SetIndices), 1u);
    EXPECT_EQ(Calls(platform::d3d9::ENullCall::SetVertexShader), 1u);
}

TEST_F(RendererTest, AFailedStartLeavesNothingForShutdownToTrip)
{
    // The failure comes at device creation, after Direct3D itself has been made, so the start has
    // something to give back.
    platform::d3d9::NullControl().config.createDeviceResult = D3DERR_NOTAVAILABLE;
    EXPECT_FALSE(StartRenderer());
    // Shutdown must cope with a renderer that never started, and TearDown then calls it once more.
    ShutdownRenderer();
    EXPECT_EQ(GetGrxDevice(), nullptr);
    EXPECT_EQ(GetStatePresets(), nullptr);
}
} // namespace
