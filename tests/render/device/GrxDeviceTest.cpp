// The render device: one Direct3D call per changed state or binding, split draws, shaders, and lost-device
// recovery.
#include "RenderFixture.h"
#include "core/files/MemoryStream.h"
#include "render/device/GrxResources.h"
#include "support/LogCapture.h"

#include <cstring>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
using platform::d3d9::ENullCall;
using platform::d3d9::NullControl;

// Drives the render device against a null Direct3D backend that counts or records the calls it
// receives, so a test can tell what the device passed on from what it dropped or refused by
// itself. Control runs both ways through NullControl: tests write capabilities, lost-device
// answers and reset results into it, and read call counts and call records back. The fixture makes
// the device during set-up, so the counts a test checks include its own calls from that point on.
// Buffers, textures and shaders are reference counted, so a test releases what it creates, and
// several check the count itself.
class GrxDeviceTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use
        // Device() when none was made.
        ASSERT_TRUE(MakeDevice());
    }
};

TEST_F(GrxDeviceTest, StatesReachDirect3DOnlyWhenTheyChange)
{
    // Three calls but two changes: the first 0 is sent, the repeated 0 is answered true without a
    // Direct3D call, and the 1 is sent, which gives the count of 2.
    EXPECT_TRUE(Device().SetRenderState(D3DRS_ZENABLE, 0));
    EXPECT_TRUE(Device().SetRenderState(D3DRS_ZENABLE, 0));
    EXPECT_TRUE(Device().SetRenderState(D3DRS_ZENABLE, 1));
    EXPECT_EQ(Calls(ENullCall::SetRenderState), 2u);
    EXPECT_EQ(Device().GetRenderState(D3DRS_ZENABLE), 1u);

    Device().SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    Device().SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    Device().SetSamplerState(3, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    Device().SetSamplerState(3, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    Device().SetFVF(D3DFVF_XYZ);
    Device().SetFVF(D3DFVF_XYZ);
    // The first null is still sent, since the count below is 1 and not 0. A new device therefore
    // treats its shader as unknown rather than as already null, and only the repeat is dropped.
    Device().SetVertexShader(nullptr);
    Device().SetVertexShader(nullptr);
    EXPECT_EQ(Calls(ENullCall::SetTextureStageState), 1u);
    EXPECT_EQ(Calls(ENullCall::SetSamplerState), 1u);
    EXPECT_EQ(Calls(ENullCall::SetFVF), 1u);
    EXPECT_EQ(Calls(ENullCall::SetVertexShader), 1u);

    // The refused write must leave nothing behind: the read that follows gives all ones, not the 1
    // passed here.
    EXPECT_FALSE(Device().SetRenderState(3, 1)) << "no such state";
    EXPECT_EQ(Device().GetRenderState(3), 0xFFFFFFFFu);
}

TEST_F(GrxDeviceTest, AnFvfAndADeclarationEachReplaceTheOther)
{
    // The array is passed without a length, so D3DDECL_END has to close it.
    const D3DVERTEXELEMENT9 aElements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    CGrxVertexDeclaration* declaration = Device().CreateVertexDeclaration(aElements);
    ASSERT_NE(declaration, nullptr);
    // An FVF goes first so that the declaration has something to replace. The declaration is then
    // sent once and its repeat is dropped.
    Device().SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    Device().SetVertexDeclaration(declaration);
    Device().SetVertexDeclaration(declaration);
    EXPECT_EQ(Calls(ENullCall::SetVertexDeclaration), 1u);
    // The declaration took the FVF's place: the same FVF again must reach the device.
    Device().SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    EXPECT_EQ(Calls(ENullCall::SetFVF), 2u);
    // The same rule in the other direction: the FVF just set displaced the declaration, so the
    // earlier bind of the same pointer must not suppress this one.
    Device().SetVertexDeclaration(declaration);
    EXPECT_EQ(Calls(ENullCall::SetVertexDeclaration), 2u);
    declaration->Release();
}

TEST_F(GrxDeviceTest, StreamBindsAreCachedByBufferAndOffsetAndHoldAReference)
{
    CGrxVertexBuffer* buffer = Device().CreateVertexBuffer(10, 12, 0, D3DFVF_XYZ, D3DPOOL_MANAGED);
    ASSERT_NE(buffer, nullptr);
    Device().SetStreamSource(0, buffer, 0);
    Device().SetStreamSource(0, buffer, 0);
    EXPECT_EQ(Calls(ENullCall::SetStreamSource), 1u);
    // Byte 12 is the second vertex of the same buffer. A cache that compared the buffer alone
    // would drop this bind and leave draws reading from offset 0.
    Device().SetStreamSource(0, buffer, 12);
    EXPECT_EQ(Calls(ENullCall::SetStreamSource), 2u);
    // AddRef returns the new count. It is 3 although the buffer was bound at two offsets, so
    // rebinding the same buffer must not pile up device references.
    EXPECT_EQ(buffer->AddRef(), 3) << "the caller's, the device's and this one";
    buffer->Release();
    // Binding null has to give up the device's reference. If it did not, the caller's release
    // below would return 1 and the buffer would live on.
    Device().SetStreamSource(0, nullptr, 0);
    EXPECT_EQ(buffer->Release(), 0) << "the device let go";
}

TEST_F(GrxDeviceTest, TextureBindsHoldOneCacheReferencePerStage)
{
    // Index 0 means no texture: a created one must differ from it, and SetTexture(0, 0) further
    // down uses it to unbind stage 0.
    const uint32_t index = GetTextureCache().Create(4, 4, 1, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    ASSERT_NE(index, 0u);
    Device().SetTexture(index, 0);
    Device().SetTexture(index, 0);
    EXPECT_EQ(Calls(ENullCall::SetTexture), 1u);
    CGrxBaseTexture* texture = GetTextureCache().GetTexture(index);
    // One reference from creation, one for stage 0 and this one make 3. The dropped repeat bind
    // must not have added another.
    EXPECT_EQ(texture->AddRef(), 3);
    texture->Release();
    // Unbinding is a change too, so the count rises to 2. It also gives back the stage's
    // reference, which makes the Release below the last one and frees the cache slot.
    Device().SetTexture(0, 0);
    EXPECT_EQ(Calls(ENullCall::SetTexture), 2u);
    GetTextureCache().Release(index);
    EXPECT_EQ(GetTextureCache().GetTexture(index), nullptr) << "freed by its last release";
}

TEST_F(GrxDeviceTest, CreateRenderDeviceWithKindZeroOrASecondDevice)
{
    // The fixture's device still exists here, so this second object cannot get a device until that
    // one is destroyed.
    CGrxDirect3D* d3d = CreateDirect3D(1);
    EXPECT_FALSE(CreateRenderDevice(kGrxDeviceDirect3D9, d3d, nullptr)) << "one device at a time";
    EXPECT_FALSE(CreateRenderDevice(kGrxDeviceDirect3D9, nullptr, nullptr));
    IGrxDevice* before = GetGrxDevice();
    DestroyRenderDevice();
    // Kind none succeeds and yet leaves GetGrxDevice null, so a true result does not promise that
    // there is a device to use.
    EXPECT_TRUE(CreateRenderDevice(kGrxDeviceNone, d3d, nullptr));
    EXPECT_EQ(GetGrxDevice(), nullptr);
    // No device is in the way any more, so this refusal is due to the unknown kind alone.
    EXPECT_FALSE(CreateRenderDevice(7, d3d, nullptr));
    // The pointer is only compared, not followed, because its device has been destroyed by now.
    EXPECT_NE(before, nullptr);
    d3d->Release();
}

// Adds no set-up of its own, so the test can lower MaxPrimitiveCount before it calls MakeDevice.
// GrxDeviceTest would already have made the device with the default capabilities.
class GrxDeviceSplitTest : public RenderTest
{
};

TEST_F(GrxDeviceSplitTest, LongRunsAreDrawnInThirdsOfTheLimit)
{
    NullControl().config.vAdapters[0].caps.MaxPrimitiveCount = 300;
    ASSERT_TRUE(MakeDevice());
    CGrxVertexBuffer* buffer = Device().CreateVertexBuffer(1000, 12, 0, D3DFVF_XYZ, D3DPOOL_MANAGED);
    Device().SetStreamSource(0, buffer, 0);
    ASSERT_TRUE(Device().BeginScene());
    // Recording starts after the stream bind and BeginScene, so vCalls holds nothing but the
    // draws.
    NullControl().bRecord = true;
    // The limit of 300 gives pieces of 100, so 250 triangles become 100, 100 and 50. Each start
    // moves on by 100 triangles times 3 vertices: 0, 300, 600.
    EXPECT_TRUE(Device().DrawPrimitiveSplit(D3DPT_TRIANGLELIST, 0, 250, 3));
    const std::vector<platform::d3d9::SNullCall> split = {
        {ENullCall::DrawPrimitive, D3DPT_TRIANGLELIST, 0, 100},
        {ENullCall::DrawPrimitive, D3DPT_TRIANGLELIST, 300, 100},
        {ENullCall::DrawPrimitive, D3DPT_TRIANGLELIST, 600, 50}};
    EXPECT_EQ(NullControl().vCalls, split);
    NullControl().vCalls.clear();
    // Exactly one piece of 100 still goes out as a single call, with no empty draw after it. The
    // clear above keeps the earlier three out of the count.
    EXPECT_TRUE(Device().DrawPrimitiveSplit(D3DPT_TRIANGLELIST, 0, 100, 3));
    EXPECT_EQ(NullControl().vCalls.size(), 1u);
    // The draw would need vertices 900 to 1199 of a buffer that holds 1000. It is small enough not
    // to be split, so the failure of that one draw has to reach the caller.
    EXPECT_FALSE(Device().DrawPrimitiveSplit(D3DPT_TRIANGLELIST, 900, 100, 3))
        << "past the buffer, in one call";
    Device().EndScene();
    Device().SetStreamSource(0, nullptr, 0);
    buffer->Release();
}

TEST_F(GrxDeviceTest, BufferLocksMoveTheCursorAndRefuseRangesOutside)
{
    CGrxVertexBuffer* buffer = Device().CreateVertexBuffer(100, 16, D3DUSAGE_DYNAMIC, 0, D3DPOOL_MANAGED);
    // Lock takes a first element and a count, not bytes. The cursor then stands just past the
    // range: 10 + 10 = 20.
    ASSERT_NE(buffer->Lock(D3DLOCK_DISCARD, 10, 10), nullptr);
    buffer->Unlock();
    EXPECT_EQ(buffer->GetCursor(), 20u);
    // This range ends exactly at element 100, the end of the buffer, so the cursor wraps to 0
    // instead of standing at 100.
    ASSERT_NE(buffer->Lock(D3DLOCK_NOOVERWRITE, 90, 10), nullptr);
    buffer->Unlock();
    EXPECT_EQ(buffer->GetCursor(), 0u);
    buffer->SetCursor(33);
    // 95 + 10 = 105 is past the 100 elements, so the lock is refused whole and not shortened.
    EXPECT_EQ(buffer->Lock(0, 95, 10), nullptr);
    // 0x20000000 elements of 16 bytes make 0x200000000, whose low 32 bits are 0. Computed in 32
    // bits, the offset would pass for the start of the buffer.
    EXPECT_EQ(buffer->Lock(0, 0x20000000u, 1), nullptr) << "an offset past 32 bits";
    // Still the 33 set before the two refused locks, so a failed lock must leave the cursor alone.
    EXPECT_EQ(buffer->GetCursor(), 33u);
    buffer->Release();

    EXPECT_EQ(Device().CreateIndexBuffer(10, 0, 103, D3DPOOL_MANAGED), nullptr);
    // The one CreateResource counted here is the vertex buffer from the start of the test.
    EXPECT_EQ(Calls(ENullCall::CreateResource), 1u) << "a bad index format never reaches Direct3D";
    CGrxIndexBuffer* indices = Device().CreateIndexBuffer(10, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED);
    ASSERT_NE(indices, nullptr);
    D3DINDEXBUFFER_DESC desc;
    indices->GetD3DBuffer()->GetDesc(&desc);
    // The size is given in indices: 10 of 2 bytes each make 20 bytes.
    EXPECT_EQ(desc.Size, 20u);
    indices->Release();
}

/// Notes, for each notice, how many resets Direct3D had seen and how many texture binds had been made.
class CResetSpy final : public IGrxResettable
{
public:
    // Both counts are taken at the moment of the notice, which lets the test place it relative to
    // the reset and the unbinding afterwards.
    void OnLostDevice() override { vLost.push_back({Calls(ENullCall::Reset), Calls(ENullCall::SetTexture)}); }
    void OnResetDevice() override
    {
        vReset.push_back({Calls(ENullCall::Reset), Calls(ENullCall::SetTexture)});
    }
    // The spy is no fixture and so cannot use the one in RenderTest; it reads the backend's
    // counters directly.
    static uint32_t Calls(ENullCall kind) { return NullControl().Count(kind); }
    std::vector<std::pair<uint32_t, uint32_t>> vLost, vReset;
};

TEST_F(GrxDeviceTest, RecoveryUnbindsTellsTheLostListResetsThenTellsTheResetList)
{
    const uint32_t index = GetTextureCache().Create(4, 4, 1, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    Device().SetTexture(index, 2);
    // Direct3D 9 needs default-pool resources released before a Reset, so this buffer, 50 vertices
    // of 12 bytes, has to be made again by the recovery.
    CGrxVertexBuffer* dynamic =
        Device().CreateVertexBuffer(50, 12, D3DUSAGE_DYNAMIC, D3DFVF_XYZ, D3DPOOL_DEFAULT);
    auto* filled = static_cast<uint8_t*>(dynamic->Lock(D3DLOCK_DISCARD, 0, 0));
    // A value other than zero, so that reading 0 after the recovery proves the old contents are
    // gone.
    std::memset(filled, 0xAB, 600);
    dynamic->Unlock();
    Device().SetStreamSource(0, dynamic, 0);
    Device().SetRenderState(D3DRS_LIGHTING, 0);
    CResetSpy spy;
    ResetListAdd(&spy);
    // One Present reports the device lost. The next three TestCooperativeLevel calls say it is
    // still lost and the fourth that it can be reset, hence the 4 expected below.
    NullControl().uPresentsLost = 1;
    NullControl().uLostAnswers = 3;
    // Binding stage 2 has already been counted, so the unbinding is measured against this number.
    const uint32_t bindsBefore = Calls(ENullCall::SetTexture);

    // True although the device was lost on the way: the whole recovery runs inside this one call.
    EXPECT_TRUE(Device().Present());

    EXPECT_EQ(Calls(ENullCall::TestCooperativeLevel), 4u) << "lost three times, then not reset";
    ASSERT_EQ(spy.vLost.size(), 1u);
    EXPECT_EQ(spy.vLost[0].first, 0u) << "told before the reset";
    EXPECT_EQ(spy.vLost[0].second, bindsBefore + 1) << "after stage 2 was unbound";
    ASSERT_EQ(spy.vReset.size(), 1u);
    EXPECT_EQ(spy.vReset[0].first, 1u);
    // The spy lives on the stack, so it has to leave the list before the test ends or a later
    // reset would call a dead object.
    ResetListRemove(&spy);

    // The wrapper survives the recovery while the Direct3D buffer inside it is a new one. Code
    // that kept the inner pointer across a Present has to fetch it again.
    ASSERT_NE(dynamic->GetD3DBuffer(), nullptr) << "the default-pool buffer was made again";
    D3DVERTEXBUFFER_DESC desc;
    dynamic->GetD3DBuffer()->GetDesc(&desc);
    EXPECT_EQ(desc.Size, 600u);
    EXPECT_EQ(desc.FVF, static_cast<DWORD>(D3DFVF_XYZ));
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
    filled = static_cast<uint8_t*>(dynamic->Lock(D3DLOCK_DISCARD, 0, 0));
    EXPECT_EQ(filled[0], 0) << "empty after the reset";
    dynamic->Unlock();

    const uint32_t sets = Calls(ENullCall::SetRenderState);
    // The value is the same as before the loss. A Reset puts Direct3D's states back to their
    // defaults, so a cache that still held this 0 would wrongly drop the call.
    Device().SetRenderState(D3DRS_LIGHTING, 0);
    EXPECT_EQ(Calls(ENullCall::SetRenderState), sets + 1) << "the reset device forgot every state";
    dynamic->Release();
    GetTextureCache().Release(index);
}

TEST_F(GrxDeviceTest, RecoveryGivesUpAfterFiveThousandWaitsOrAFailedReset)
{
    NullControl().uPresentsLost = 1;
    // All 5001 answers say lost, one more than the waits in the test's name, so the device gives
    // up without trying a Reset.
    NullControl().uLostAnswers = 5001;
    EXPECT_FALSE(Device().Present());
    EXPECT_EQ(Calls(ENullCall::Reset), 0u);
    EXPECT_EQ(Calls(ENullCall::TestCooperativeLevel), 5001u);

    // Only the counts start afresh. The device is still lost from the failed recovery above.
    NullControl().ClearCounts();
    NullControl().uLostAnswers = 0;
    // The one listed result makes the first Reset fail. The list is then used up, and the Reset in
    // the next Present succeeds.
    NullControl().vResetResults = {D3DERR_INVALIDCALL};
    EXPECT_FALSE(Device().Present()) << "the device is still lost; the next Present tries again";
    EXPECT_EQ(Calls(ENullCall::Reset), 1u);
    EXPECT_TRUE(Device().Present());
    // With the device recovered, this Present needs no Reset, so the total stays at 2: one failed
    // and one good.
    EXPECT_TRUE(Device().Present());
    EXPECT_EQ(Calls(ENullCall::Reset), 2u);
}

TEST_F(GrxDeviceTest, ShadersComeFromTextAndFilesAndSyntaxErrorsAreLogged)
{
    EXPECT_EQ(Device().LoadVertexShader(""), nullptr);
    EXPECT_EQ(Device().CreateVertexShaderFromText(nullptr, 0), nullptr);
    m_dir.Write("engine/Good.vsh", "vs_1_1\ndcl_position v0\nm4x4 oPos, v0, c0\n");
    m_dir.Write("engine/Bad.vsh", "vs_1_1\nm4x4 oPos, v0\n");
    // Written as engine/Good.vsh but asked for in lower case and with a backslash, so the lookup
    // has to accept both differences.
    CGrxVertexShader* good = Device().LoadVertexShader("engine\\good.vsh");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(Device().SetVertexShader(good), D3D_OK);
    // Unbound first, so that the release below does not fall on a shader still set on the device.
    Device().SetVertexShader(nullptr);
    good->Release();
    LogCapture log;
    EXPECT_EQ(Device().LoadVertexShader("engine\\Bad.vsh"), nullptr);
    EXPECT_TRUE(log.Contains("line 2: m4x4 takes 3 operand(s)"));
    EXPECT_EQ(Device().LoadPixelShader("engine\\missing.psh"), nullptr);
    const char* pixel = "ps_1_1\ntex t0\nmov r0, t0\n";
    CGrxPixelShader* shader =
        Device().CreatePixelShaderFromText(pixel, static_cast<uint32_t>(std::strlen(pixel)));
    ASSERT_NE(shader, nullptr);
    shader->Release();
}

TEST_F(GrxDeviceTest, CreationReadsCapsBackBufferAndViewport)
{
    EXPECT_EQ(Device().GetBackBufferWidth(), 800u);
    EXPECT_EQ(Device().GetBackBufferHeight(), 600u);
    EXPECT_EQ(Device().GetViewport()->Width, 800u);
    EXPECT_EQ(Device().GetCaps()->MaxPrimitiveCount, 0xFFFFFu);
    // One pixel wider than the back buffer. The device may replace its stored viewport only once
    // Direct3D has accepted the new one, as the next check shows.
    D3DVIEWPORT9 tooBig{0, 0, 801, 600, 0.0f, 1.0f};
    EXPECT_FALSE(Device().SetViewport(tooBig));
    EXPECT_EQ(Device().GetViewport()->Width, 800u) << "kept what Direct3D accepted";
    EXPECT_EQ(Device().GetDisplayMode()->uWidth, 800u);

    TMatrix4 world, back;
    MatrixTranslation(world, 1.0f, 2.0f, 3.0f);
    ASSERT_TRUE(Device().SetTransform(D3DTS_WORLD, world));
    ASSERT_TRUE(Device().GetTransform(D3DTS_WORLD, &back));
    // Element 13 is row 3, column 1 (3 * 4 + 1), which holds the y translation of 2.
    EXPECT_FLOAT_EQ(back.m[13], 2.0f) << "row-major, translation in the last row";
    EXPECT_FALSE(Device().SetTransform(1, world)) << "no such transform";
}

TEST_F(GrxDeviceTest, ScreenshotsAreWritten)
{
    const uint32_t colour = 0xFF102030u;
    ASSERT_EQ(Device().Clear(D3DCLEAR_TARGET, &colour, 1.0f, 0), D3D_OK);
    const std::string path = (m_dir.Path() / "shot.bmp").string();
    EXPECT_TRUE(Device().SaveScreenshot(path.c_str()));
    // The pixels alone take 800 * 600 * 3 = 1,440,000 bytes at 24 bits each, and the headers make
    // the file larger than that.
    EXPECT_TRUE(std::filesystem::file_size(path) > 800u * 600u * 3u);
}
} // namespace
