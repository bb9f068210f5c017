// The null Direct3D backend: default states, lock rules, draw checks, scripted loss and occlusion answers.
#include "NullDeviceFixture.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/Safeguards.h"

namespace
{
using platform::d3d9::ENullCall;
using platform::d3d9::NullControl;

// One state and its default. A single row type serves three getters, so the state is kept as a
// plain number and cast to the enum that its family calls for.
struct DefaultCase
{
    const char* name;
    int family; // 0 render state, 1 stage state (stage in `stage`), 2 sampler
    // Texture stage for family 1 and sampler index for family 2; render states ignore it.
    uint32_t stage;
    uint32_t state;
    DWORD expected;
};

// NullDeviceTest is already a gtest fixture, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class NullDefaults : public NullDeviceTest, public ::testing::WithParamInterface<DefaultCase>
{
};

TEST_P(NullDefaults, NeverSetStatesReadBackDirect3DDefaults)
{
    const DefaultCase& c = GetParam();
    // A value that is no row's default, so a getter that returns D3D_OK without writing is caught.
    DWORD value = 0x12345678;
    HRESULT hr = E_FAIL;
    if (c.family == 0)
        hr = m_pDevice->GetRenderState(static_cast<D3DRENDERSTATETYPE>(c.state), &value);
    else if (c.family == 1)
        hr = m_pDevice->GetTextureStageState(c.stage, static_cast<D3DTEXTURESTAGESTATETYPE>(c.state), &value);
    else
        hr = m_pDevice->GetSamplerState(c.stage, static_cast<D3DSAMPLERSTATETYPE>(c.state), &value);
    EXPECT_EQ(hr, D3D_OK);
    EXPECT_EQ(value, c.expected);
}

// Float states are stored as their bit pattern: 0x3F800000 is 1.0f. Some defaults depend on
// context, so one value per state isn't enough: the colour operation is MODULATE on stage 0 and
// DISABLE on stage 1, and each stage's coordinate index starts as its own number, 3 for stage 3.
INSTANTIATE_TEST_SUITE_P(
    States, NullDefaults,
    ::testing::Values(DefaultCase{"ZEnableFollowsAutoDepth", 0, 0, D3DRS_ZENABLE, D3DZB_TRUE},
                      DefaultCase{"CullCounterClockwise", 0, 0, D3DRS_CULLMODE, D3DCULL_CCW},
                      DefaultCase{"FogEndIsOne", 0, 0, D3DRS_FOGEND, 0x3F800000u},
                      DefaultCase{"ColorWriteAll", 0, 0, D3DRS_COLORWRITEENABLE, 0xF},
                      DefaultCase{"Stage0Modulates", 1, 0, D3DTSS_COLOROP, D3DTOP_MODULATE},
                      DefaultCase{"Stage1Disabled", 1, 1, D3DTSS_COLOROP, D3DTOP_DISABLE},
                      DefaultCase{"TexCoordIndexIsStage", 1, 3, D3DTSS_TEXCOORDINDEX, 3},
                      DefaultCase{"SamplerWraps", 2, 5, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP},
                      DefaultCase{"SamplerMipNone", 2, 0, D3DSAMP_MIPFILTER, D3DTEXF_NONE}),
    [](const ::testing::TestParamInfo<DefaultCase>& param) { return std::string(param.param.name); });

TEST_F(NullDeviceTest, StatesKeepWhatWasSetAndRefuseUnknownNumbers)
{
    EXPECT_EQ(m_pDevice->SetRenderState(D3DRS_ALPHAREF, 77), D3D_OK);
    DWORD value = 0;
    m_pDevice->GetRenderState(D3DRS_ALPHAREF, &value);
    EXPECT_EQ(value, 77u);
    // No render state has the number 1, so the call is refused, yet it still counts as a call
    // below.
    EXPECT_EQ(m_pDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(1), 0), D3DERR_INVALIDCALL);
    // Stages run from 0 to 7, which makes 8 the first one refused.
    EXPECT_EQ(m_pDevice->SetTextureStageState(8, D3DTSS_COLOROP, 1), D3DERR_INVALIDCALL);
    // Two calls: the accepted one and the refused one. The count is exact, so it has to start from
    // zero for this test.
    EXPECT_EQ(NullControl().Count(ENullCall::SetRenderState), 2u);
}

// One Lock call on a 100-byte buffer. The offsets and sizes in the rows are chosen around that
// length, so changing it means reworking them.
struct LockCase
{
    const char* name;
    DWORD usage;
    UINT offset;
    UINT size;
    DWORD flags;
    HRESULT expected;
};

class NullBufferLocks : public NullDeviceTest, public ::testing::WithParamInterface<LockCase>
{
};

// Follows a lock through its whole life. Locks don't nest: while one is held a second is refused,
// and a single Unlock ends it.
TEST_P(NullBufferLocks, FollowTheLockRules)
{
    const LockCase& c = GetParam();
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexBuffer(100, c.usage, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(c.offset, c.size, &data, c.flags), c.expected);
    if (c.expected == D3D_OK)
    {
        EXPECT_NE(data, nullptr);
        EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3DERR_INVALIDCALL) << "a second lock";
        EXPECT_EQ(buffer->Unlock(), D3D_OK);
    }
    // Reached by every row that gets this far. After a successful lock it is the second Unlock;
    // after a refused one it shows that the refusal left the buffer unlocked.
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL) << "nothing locked";
    buffer->Release();
}

// Offset 99 with size 1 ends exactly at 100 and fits, while 90 + 11 = 101 doesn't. In
// HugeSizeDoesNotWrap, 50 + 0xFFFFFFF0 is 34 in 32 bits, so a bounds check on the plain sum would
// let it through.
INSTANTIATE_TEST_SUITE_P(
    Buffers, NullBufferLocks,
    ::testing::Values(LockCase{"WholeBuffer", 0, 0, 0, 0, D3D_OK}, LockCase{"LastByte", 0, 99, 1, 0, D3D_OK},
                      LockCase{"SizeZeroRunsToTheEnd", 0, 40, 0, 0, D3D_OK},
                      LockCase{"PastTheEnd", 0, 90, 11, 0, D3DERR_INVALIDCALL},
                      LockCase{"OffsetPastTheEnd", 0, 101, 0, 0, D3DERR_INVALIDCALL},
                      LockCase{"HugeSizeDoesNotWrap", 0, 50, 0xFFFFFFF0u, 0, D3DERR_INVALIDCALL},
                      LockCase{"DiscardNeedsDynamic", 0, 0, 0, D3DLOCK_DISCARD, D3DERR_INVALIDCALL},
                      LockCase{"NoOverwriteNeedsDynamic", 0, 0, 0, D3DLOCK_NOOVERWRITE, D3DERR_INVALIDCALL},
                      LockCase{"DiscardOnDynamic", D3DUSAGE_DYNAMIC, 0, 0, D3DLOCK_DISCARD, D3D_OK},
                      LockCase{"ReadOnlyWithDiscard", D3DUSAGE_DYNAMIC, 0, 0,
                               D3DLOCK_DISCARD | D3DLOCK_READONLY, D3DERR_INVALIDCALL}),
    [](const ::testing::TestParamInfo<LockCase>& param) { return std::string(param.param.name); });

TEST_F(NullDeviceTest, SurfaceLocksRefuseRectanglesOutsideAndReturnTheRightPitch)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(16, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    // Asking for 0 levels gives the full mip chain: 16x8, 8x4, 4x2, 2x1 and 1x1.
    EXPECT_EQ(texture->GetLevelCount(), 5u);
    D3DLOCKED_RECT locked;
    // The fields are left, top, right and bottom, not a width and height: the right edge at 17
    // lies one pixel outside the 16-pixel level.
    const platform::RECT outside{8, 0, 17, 4};
    EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
    const platform::RECT inside{2, 1, 4, 3};
    ASSERT_EQ(texture->LockRect(0, &locked, &inside, 0), D3D_OK);
    // The pitch is that of a whole row, 16 pixels of 4 bytes, though the rectangle is 2 pixels
    // wide. Callers step from row to row with it, so it must not shrink with the rectangle.
    EXPECT_EQ(locked.Pitch, 64);
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    // The five levels are numbered 0 to 4.
    EXPECT_EQ(texture->LockRect(5, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    texture->Release();
}

// Sets up exactly six vertices and six indices, then moves each draw just inside or just outside
// those limits.
TEST_F(NullDeviceTest, DrawsPastTheBoundBuffersFail)
{
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexBuffer(12 * 6, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &vertices, nullptr),
              D3D_OK);
    ASSERT_EQ(m_pDevice->CreateIndexBuffer(2 * 6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr),
              D3D_OK);
    uint16_t* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, reinterpret_cast<void**>(&data), 0), D3D_OK);
    // The last index is deliberately out of range; draws that don't reach it have to succeed all
    // the same.
    const uint16_t values[6] = {0, 1, 2, 3, 4, 9};
    std::copy(values, values + 6, data);
    indices->Unlock();
    m_pDevice->SetStreamSource(0, vertices, 0, 12);
    m_pDevice->SetIndices(indices);

    EXPECT_EQ(m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3DERR_INVALIDCALL) << "outside a scene";
    ASSERT_EQ(m_pDevice->BeginScene(), D3D_OK);
    EXPECT_EQ(m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    // Two triangles need six vertices, and starting at vertex 1 would read a seventh.
    EXPECT_EQ(m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 2), D3DERR_INVALIDCALL);
    // A strip of n triangles uses n + 2 vertices. With 0xFFFFFFFF that wraps to 1 in 32 bits,
    // which would seem to fit the buffer.
    EXPECT_EQ(m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 0xFFFFFFFFu), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 0, 1), D3D_OK);
    // Starting at index 3 reads 3, 4 and 9. The index range itself is valid, so refusing this draw
    // requires looking at the index values.
    EXPECT_EQ(m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 3, 1), D3DERR_INVALIDCALL)
        << "index 9 names no vertex";
    // Indices 4, 5 and 6 are needed, and the buffer ends at 5.
    EXPECT_EQ(m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 4, 1), D3DERR_INVALIDCALL)
        << "indices past the buffer";
    EXPECT_EQ(m_pDevice->EndScene(), D3D_OK);
    // Both buffers are unbound first, so the releases below don't leave the device bound to them.
    m_pDevice->SetStreamSource(0, nullptr, 0, 0);
    m_pDevice->SetIndices(nullptr);
    vertices->Release();
    indices->Release();
}

// Walks the device through loss and recovery. Order matters, since the calls to Present and
// TestCooperativeLevel use up the script.
TEST_F(NullDeviceTest, ScriptedLossGoesLostThenNotResetAndResetWaitsForDefaultPoolResources)
{
    // One Present will report the loss; the Present at the end of the test then succeeds.
    NullControl().uPresentsLost = 1;
    // TestCooperativeLevel answers DEVICELOST twice before it moves on to DEVICENOTRESET.
    NullControl().uLostAnswers = 2;
    // Lighting is on by default, so turning it off makes the restored default visible after the
    // reset.
    m_pDevice->SetRenderState(D3DRS_LIGHTING, 0);
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &buffer, nullptr),
              D3D_OK);
    EXPECT_EQ(platform::d3d9::NullLiveDefaultPoolResources(), 1u);

    EXPECT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(m_pDevice->TestCooperativeLevel(), D3DERR_DEVICELOST);
    // A reset is refused while the device is still lost, and it doesn't use up one of the two
    // scripted answers: the next check still says lost.
    EXPECT_EQ(m_pDevice->Reset(&m_params), D3DERR_DEVICELOST);
    EXPECT_EQ(m_pDevice->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_pDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(m_pDevice->Reset(&m_params), D3DERR_INVALIDCALL) << "a default-pool buffer is alive";
    buffer->Release();
    // The refused attempt left the device waiting for a reset, so releasing the buffer is enough
    // for the same call to succeed.
    EXPECT_EQ(m_pDevice->Reset(&m_params), D3D_OK);
    EXPECT_EQ(m_pDevice->TestCooperativeLevel(), D3D_OK);
    DWORD lighting = 0;
    m_pDevice->GetRenderState(D3DRS_LIGHTING, &lighting);
    EXPECT_EQ(lighting, 1u) << "a reset restores the defaults";
    EXPECT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_F(NullDeviceTest, ScriptedResetFailuresAreAnsweredInOrder)
{
    // No lost answers are scripted, so the first TestCooperativeLevel after the failed Present
    // already asks for a reset.
    NullControl().uPresentsLost = 1;
    // Each Reset takes the next entry, front to back. After the scripted failure the device can
    // still be reset.
    NullControl().vResetResults = {D3DERR_INVALIDCALL, D3D_OK};
    m_pDevice->Present(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(m_pDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(m_pDevice->Reset(&m_params), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_pDevice->Reset(&m_params), D3D_OK);
}

TEST_F(NullDeviceTest, OcclusionQueriesWaitThenAnswerFromTheScript)
{
    // The wait applies to each issue separately: both results below arrive after two S_FALSE
    // answers.
    NullControl().uQueryWaits = 2;
    NullControl().vQueryAnswers = {0, 250};
    IDirect3DQuery9* query = nullptr;
    ASSERT_EQ(m_pDevice->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), D3D_OK);
    // Starts at a value other than the first scripted answer, so the 0 read later is known to have
    // been written.
    DWORD pixels = 7;
    // Asking before any issue is an error and uses up neither a wait nor an answer.
    EXPECT_EQ(query->GetData(&pixels, sizeof(pixels), D3DGETDATA_FLUSH), D3DERR_INVALIDCALL)
        << "never issued";
    query->Issue(D3DISSUE_BEGIN);
    query->Issue(D3DISSUE_END);
    EXPECT_EQ(query->GetData(&pixels, sizeof(pixels), D3DGETDATA_FLUSH), S_FALSE);
    EXPECT_EQ(query->GetData(&pixels, sizeof(pixels), D3DGETDATA_FLUSH), S_FALSE);
    EXPECT_EQ(query->GetData(&pixels, sizeof(pixels), D3DGETDATA_FLUSH), D3D_OK);
    EXPECT_EQ(pixels, 0u);
    // An END without a new BEGIN is enough to start the next answer. The two unchecked reads after
    // it use up the waits.
    query->Issue(D3DISSUE_END);
    query->GetData(&pixels, sizeof(pixels), 0);
    query->GetData(&pixels, sizeof(pixels), 0);
    EXPECT_EQ(query->GetData(&pixels, sizeof(pixels), 0), D3D_OK);
    EXPECT_EQ(pixels, 250u);
    query->Release();
}

TEST_F(NullDeviceTest, RecordsCallsInOrderWhenAsked)
{
    NullControl().bRecord = true;
    m_pDevice->SetRenderState(D3DRS_ZENABLE, 0);
    m_pDevice->SetSamplerState(2, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    // A record holds the call and three numbers. SetRenderState has two arguments, so its last
    // slot is 0. The whole list is compared, so a stray call would also fail the test.
    const std::vector<platform::d3d9::SNullCall> expected = {
        {ENullCall::SetRenderState, D3DRS_ZENABLE, 0, 0},
        {ENullCall::SetSamplerState, 2, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR}};
    EXPECT_EQ(NullControl().vCalls, expected);
}

TEST(NullBackend, NothingIsCreatedBeforeABackendIsChosen)
{
    // The chosen backend is global to the process, so an earlier test's choice is cleared first.
    platform::d3d9::ResetBackend();
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
    // An unknown name is refused by the return value, and a later valid choice still works.
    EXPECT_FALSE(platform::d3d9::SelectBackend("opengl-not-built"));
    ASSERT_TRUE(platform::d3d9::SelectBackend("null"));
    // A version other than D3D_SDK_VERSION yields null even with a backend selected.
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    d3d->Release();
    // Leaves no backend selected for the tests that follow.
    platform::d3d9::ResetBackend();
}
} // namespace

TEST_F(NullDeviceTest, AClearOfTheWholeTargetAndThenOfAViewportReadBackTogether)
{
    ASSERT_EQ(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0), D3D_OK);
    // Covers x 10 to 39 and y 20 to 59: the right and bottom edges, 10 + 30 and 20 + 40, are
    // exclusive.
    D3DVIEWPORT9 viewport{10, 20, 30, 40, 0.0f, 1.0f};
    ASSERT_EQ(m_pDevice->SetViewport(&viewport), D3D_OK);
    // With no rectangles given, a clear is limited to the current viewport, so the first colour
    // has to survive outside it.
    ASSERT_EQ(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF405060, 1.0f, 0), D3D_OK);

    IDirect3DSurface9* pBack = nullptr;
    ASSERT_EQ(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBack), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(pBack->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Steps by the returned pitch, since rows may be padded, and masks off the top byte so that
    // alpha plays no part in the comparison.
    const auto pixel = [&](uint32_t x, uint32_t y)
    {
        uint32_t value = 0;
        std::memcpy(&value, static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        return value & 0xFFFFFFu;
    };
    EXPECT_EQ(pixel(0, 0), 0x102030u);
    // The last pixel of an 800x600 target, which shows that the first clear reached the far
    // corner.
    EXPECT_EQ(pixel(799, 599), 0x102030u);
    EXPECT_EQ(pixel(10, 20), 0x405060u);
    EXPECT_EQ(pixel(39, 59), 0x405060u);
    // One pixel beyond the right edge, and below it one beyond the bottom edge; an off-by-one in
    // the clear would show up here.
    EXPECT_EQ(pixel(40, 59), 0x102030u);
    EXPECT_EQ(pixel(39, 60), 0x102030u);
    pBack->UnlockRect();
    pBack->Release();
}

class NullFreshResources : public NullDeviceTest, public ::testing::WithParamInterface<UINT>
{
};

// Small and large resources come from different allocators; neither may show what a released one held.
TEST_P(NullFreshResources, ReadZeroEvenWhereAReleasedOneWasWritten)
{
    const UINT bytes = GetParam();
    const auto allZero = [](const void* p, size_t size)
    {
        const auto* bytesRead = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < size; ++i)
        {
            if (bytesRead[i] != 0)
                return false;
        }
        return true;
    };
    // The first round leaves its memory full of non-zero bytes and releases it. The second asks
    // for the same sizes, where reused memory would show those bytes.
    for (int round = 0; round < 2; ++round)
    {
        IDirect3DVertexBuffer9* buffer = nullptr;
        ASSERT_EQ(m_pDevice->CreateVertexBuffer(bytes, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
        void* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        EXPECT_TRUE(allZero(data, bytes)) << "vertex buffer, round " << round;
        std::memset(data, 0xAB, bytes);
        buffer->Unlock();
        buffer->Release();

        // The texture grows with the buffer size under test: level 0 takes 256 bytes at edge 8 and
        // 262144 at edge 256.
        const UINT edge = bytes >= 1024 ? 256 : 8;
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(
            m_pDevice->CreateTexture(edge, edge, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
            D3D_OK);
        for (UINT level = 0; level < texture->GetLevelCount(); ++level)
        {
            D3DLOCKED_RECT locked{};
            ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
            // Pitch times rows covers the whole level, including any padding at the row ends.
            const size_t size = static_cast<size_t>(locked.Pitch) * std::max(edge >> level, 1u);
            EXPECT_TRUE(allZero(locked.pBits, size)) << "texture level " << level << ", round " << round;
            std::memset(locked.pBits, 0xCD, size);
            texture->UnlockRect(level);
        }
        texture->Release();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, NullFreshResources, ::testing::Values(100u, 1u << 20),
                         [](const ::testing::TestParamInfo<UINT>& param)
                         { return param.param < 1024 ? std::string("Small") : std::string("Large"); });

TEST_F(NullDeviceTest, APresentPauseKeepsPresentsThatFarApart)
{
    NullControl().uPresentPauseMs = 15;
    ASSERT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Read after the first Present has returned, so time spent inside that call doesn't count
    // towards the gap.
    const auto first = std::chrono::steady_clock::now();
    ASSERT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // One millisecond less than the pause, because the device's own reference time may lie
    // slightly before the reading taken here.
    EXPECT_GE(std::chrono::steady_clock::now() - first, std::chrono::milliseconds(14));
}
