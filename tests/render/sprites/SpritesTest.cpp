// Screen sprites and billboards: vertices from their setters, texture references, and the batched passes of
// the draw lists as the null device records them.
#include "render/sprites/Sprites.h"
#include "RenderFixture.h"
#include "platform/Clock.h"
#include "render/frame/DrawLists.h"
#include "render/frame/QuadBuffers.h"
#include "render/video/GrxVideo.h"

#include "SampleDataFolder.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

#include "platform/Safeguards.h"

namespace
{
using platform::d3d9::ENullCall;
using platform::d3d9::NullControl;
using platform::d3d9::SNullCall;

// One case of the corner test: the pivot and angle to set, and the four corners expected for a 64
// by 32 sprite at (100, 50).
struct SSpriteCorners
{
    const char* pszName;
    // Used for both axes, as a fraction of the size: 0.5 puts the pivot 32 across and 16 down.
    float fPivot;
    // In radians.
    float fAngle;
    float aCorners[8]; ///< top-left, top-right, bottom-right, bottom-left
};

class SpriteCornersTest : public ::testing::TestWithParam<SSpriteCorners>
{
};

// Every coordinate is half a pixel less than the plain geometry gives, the usual Direct3D 9 shift
// that lines texels up with pixels: 100 - 0.5 = 99.5 and 99.5 + 64 = 163.5. In the turned case the
// top-left corner lies at (-32, -16) from the pivot; a quarter turn with y pointing down makes
// that (16, -32), so it lands at (116, 18), less the half pixel (115.5, 17.5).
const SSpriteCorners kSpriteCorners[] = {
    {"TopLeftPivotUpright", 0.0f, 0.0f, {99.5f, 49.5f, 163.5f, 49.5f, 163.5f, 81.5f, 99.5f, 81.5f}},
    {"CentrePivotQuarterTurn",
     0.5f,
     std::numbers::pi_v<float> / 2.0f,
     {115.5f, 17.5f, 115.5f, 81.5f, 83.5f, 81.5f, 83.5f, 17.5f}},
};

TEST_P(SpriteCornersTest, FollowPositionSizePivotAndAngle)
{
    // No texture and no device: the setters alone work out the vertices, so these can be read
    // without drawing.
    CGrxScreenSprite* pSprite = CreateSprite(0);
    pSprite->SetPosition(100.0f, 50.0f);
    pSprite->SetSize(64.0f, 32.0f);
    pSprite->SetPivot(GetParam().fPivot, GetParam().fPivot);
    pSprite->SetAngle(GetParam().fAngle);
    for (int i = 0; i < 4; ++i)
    {
        // The tolerance absorbs rounding, as the cosine of a float quarter turn isn't exactly
        // zero.
        EXPECT_NEAR(pSprite->GetVertices()[i].fX, GetParam().aCorners[2 * i], 1e-4f) << "corner " << i;
        EXPECT_NEAR(pSprite->GetVertices()[i].fY, GetParam().aCorners[2 * i + 1], 1e-4f) << "corner " << i;
    }
    // The order is left, top, right, bottom: the bottom-right vertex gets u 0.75 and the
    // bottom-left one v 1.0.
    pSprite->SetUV(0.25f, 0.5f, 0.75f, 1.0f);
    pSprite->SetColour(0x80FF0000u);
    EXPECT_EQ(pSprite->GetVertices()[2].fU, 0.75f);
    EXPECT_EQ(pSprite->GetVertices()[3].fV, 1.0f);
    EXPECT_EQ(pSprite->GetVertices()[1].uColour, 0x80FF0000u);
    pSprite->Release();
}

// Names each case after its row. GoogleTest wants these names unique and made of letters, digits
// or underscores, so a new row must keep to that.
INSTANTIATE_TEST_SUITE_P(Sprites, SpriteCornersTest, ::testing::ValuesIn(kSpriteCorners),
                         [](const auto& param) { return std::string(param.param.pszName); });

// Runs sprites and billboards through real draw lists on the null device. A test submits objects,
// records a pass, then checks the recorded calls and the vertices left in the shared quad buffers.
class SpritePassTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // The device comes first because the quad buffers and textures below are created on it. At
        // this size x is scaled by 2 and y by 1, so a mix-up of the axes would show.
        ASSERT_TRUE(MakeDevice(false, 2048, 768));
        ASSERT_TRUE(CreateScreenQuadBuffers());
        ASSERT_TRUE(CreateWorldQuadBuffers());
        SetScreenScale(2048, 768);
        m_pLists = new CGrxDrawLists;
        // Submit takes no list argument, so this list has to be the current one before a test
        // submits anything.
        m_pLists->MakeCurrent();
        RegisterSpriteDrawing();
        // The two textures differ just in whether their format has an alpha channel.
        m_uAlpha = GetTextureCache().Create(4, 4, 1, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
        m_uOpaque = GetTextureCache().Create(4, 4, 1, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED);
        ASSERT_NE(m_uAlpha, 0u);
        ASSERT_NE(m_uOpaque, 0u);
    }
    void TearDown() override
    {
        // Hooks, current lists, billboard camera and screen scale are shared beyond this fixture,
        // so each is put back for the next test. The current lists are cleared before the delete,
        // so that nothing is left pointing at the freed object, and the base teardown comes last,
        // after the buffers and textures are released.
        FrameHooks() = SGrxFrameHooks{};
        ClearCurrentDrawLists();
        delete m_pLists;
        GetTextureCache().Release(m_uAlpha);
        GetTextureCache().Release(m_uOpaque);
        TMatrix4 identity;
        MatrixIdentity(identity);
        SetBillboardCameraWorld(identity);
        ReleaseScreenQuadBuffers();
        ReleaseWorldQuadBuffers();
        ResetScreenScale();
        RenderTest::TearDown();
    }

    std::vector<SNullCall> RecordPass(bool bBlended = true)
    {
        // Drops calls left from setup or an earlier pass, so the result holds this pass alone. The
        // calls are returned as a copy and survive the next recording.
        NullControl().vCalls.clear();
        NullControl().bRecord = true;
        EXPECT_TRUE(Device().BeginScene());
        if (bBlended)
            m_pLists->DrawBlended();
        else
            m_pLists->DrawOpaque();
        Device().EndScene();
        NullControl().bRecord = false;
        return NullControl().vCalls;
    }

    // Copies raw bytes from the start of the buffer, so TVertex must have exactly the buffer's
    // vertex layout and n must not exceed its capacity.
    template <typename TVertex>
    static std::vector<TVertex> ReadVertices(CGrxVertexBuffer* pBuffer, uint32_t n)
    {
        std::vector<TVertex> out(n);
        const void* p = pBuffer->Lock(0, 0, n);
        std::memcpy(out.data(), p, n * sizeof(TVertex));
        pBuffer->Unlock();
        return out;
    }

    // Each batch ends in one indexed draw, so this count is the number of batches.
    static uint32_t CountDraws(const std::vector<SNullCall>& calls)
    {
        uint32_t n = 0;
        for (const SNullCall& call : calls)
            n += call.kind == ENullCall::DrawIndexedPrimitive ? 1u : 0u;
        return n;
    }

    CGrxDrawLists* m_pLists = nullptr;
    uint32_t m_uAlpha = 0;
    uint32_t m_uOpaque = 0;
};

TEST_F(SpritePassTest, SpritesDrawByLayerThenTextureWithTheScreenScale)
{
    CGrxScreenSprite* pUpper = CreateSprite(m_uAlpha);
    pUpper->SetLayer(2);
    pUpper->SetPosition(10.0f, 20.0f);
    CGrxScreenSprite* pLower = CreateSprite(m_uAlpha);
    pLower->SetLayer(1);
    pLower->SetPosition(30.0f, 40.0f);
    CGrxScreenSprite* pOther = CreateSprite(m_uOpaque);
    pOther->SetLayer(1);
    // The upper layer is submitted first on purpose: the order checked below can then come only
    // from sorting.
    for (CGrxScreenSprite* p : {pUpper, pLower, pOther})
        p->Submit();

    const std::vector<SNullCall> calls = RecordPass();
    // Layer 1 (two textures: two batches), then layer 2.
    EXPECT_EQ(CountDraws(calls), 3u);
    const auto v = ReadVertices<SGrxSpriteVertex>(GetScreenQuadVertices(), 12);
    // Within a layer the lower texture id is drawn first, and the test doesn't assume which id is
    // lower. The sprite at (30, 40) therefore starts at vertex 0 or, after the other quad, at
    // vertex 4; layer 2 starts at vertex 8 either way. Its x is (30 - 0.5) * 2 = 59.
    const bool bAlphaFirst = m_uAlpha < m_uOpaque;
    EXPECT_FLOAT_EQ(v[bAlphaFirst ? 0 : 4].fX, 29.5f * 2.0f) << "layer 1 first, x doubled";
    EXPECT_FLOAT_EQ(v[bAlphaFirst ? 0 : 4].fY, 39.5f);
    EXPECT_FLOAT_EQ(v[8].fX, 9.5f * 2.0f) << "layer 2 last";
    for (CGrxScreenSprite* p : {pUpper, pLower, pOther})
        p->Release();
}

TEST_F(SpritePassTest, BlendedSpritesUseTheTextureAlphaOnlyWhenItHasOne)
{
    // Taken before the pass, to check afterwards that the pass restored it.
    const uint32_t uAlphaOp = Device().GetTextureStageState(0, D3DTSS_ALPHAOP);
    CGrxScreenSprite* pWithAlpha = CreateSprite(m_uAlpha);
    CGrxScreenSprite* pWithout = CreateSprite(m_uOpaque);
    for (CGrxScreenSprite* p : {pWithAlpha, pWithout})
    {
        p->m_bSecondKind = true;
        p->Submit();
    }
    const std::vector<SNullCall> calls = RecordPass();
    // Gathers the values set for the alpha operation of stage 0, in call order. Just the first two
    // are compared, because the restoring call may be skipped.
    std::vector<uint32_t> alphaOps;
    for (const SNullCall& call : calls)
        if (call.kind == ENullCall::SetTextureStageState && call.a == 0 && call.b == D3DTSS_ALPHAOP)
            alphaOps.push_back(call.c);
    // One per batch in texture order, then the saved value back (the device skips unchanged values).
    const std::vector<uint32_t> perBatch = m_uAlpha < m_uOpaque
                                               ? std::vector<uint32_t>{D3DTOP_MODULATE, D3DTOP_SELECTARG1}
                                               : std::vector<uint32_t>{D3DTOP_SELECTARG1, D3DTOP_MODULATE};
    // Has to stop the test on failure, since the next line would otherwise step past the end of a
    // shorter vector.
    ASSERT_GE(alphaOps.size(), 2u);
    EXPECT_EQ(std::vector<uint32_t>(alphaOps.begin(), alphaOps.begin() + 2), perBatch);
    EXPECT_EQ(Device().GetTextureStageState(0, D3DTSS_ALPHAOP), uAlphaOp);
    EXPECT_EQ(Device().GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(Device().GetRenderState(D3DRS_ALPHATESTENABLE), 0u);
    EXPECT_EQ(CountDraws(calls), 2u);
    for (CGrxScreenSprite* p : {pWithAlpha, pWithout})
        p->Release();
}

TEST_F(SpritePassTest, SpritesHoldTheirTexturesUntilReleased)
{
    CGrxScreenSprite* pSprite = CreateSprite(m_uAlpha);
    // Gives away the fixture's own reference, leaving the sprite's as the last one. Switching the
    // sprite to another texture then frees this one, and the lookup returns null.
    GetTextureCache().Release(m_uAlpha);
    EXPECT_NE(GetTextureCache().GetTexture(m_uAlpha), nullptr) << "the sprite's reference keeps it";
    pSprite->SetTexture(m_uOpaque);
    EXPECT_EQ(GetTextureCache().GetTexture(m_uAlpha), nullptr);
    EXPECT_EQ(pSprite->GetSortKey(), m_uOpaque);
    pSprite->SetLayer(3);
    // The layer sits from bit 24 upwards and the texture id below it, so plain ordering by key
    // sorts by layer first and texture second. This holds as long as ids stay below 2^24.
    EXPECT_EQ(pSprite->GetSortKey(), m_uOpaque | 3u << 24);
    pSprite->Release();
    // TearDown releases this id, so it must name a live texture again.
    m_uAlpha = GetTextureCache().Create(4, 4, 1, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
}

// Mirrors the vertex layout of the world quad buffer: position, colour, then texture coordinates,
// 24 bytes in all. ReadVertices copies bytes straight into it, so field order and size must follow
// the buffer.
struct SWorldVertex
{
    float fX, fY, fZ;
    uint32_t uColour;
    float fU, fV;
};

TEST_F(SpritePassTest, BillboardsFaceTheCameraAndBlendPerBatch)
{
    CGrxBillboard* pOpaque = CreateBillboard(m_uOpaque);
    pOpaque->m_position = {1.0f, 2.0f, 3.0f};
    pOpaque->m_size = {2.0f, 4.0f};
    // The position and size were written straight into the fields; the axes are worked out from
    // the camera, still the identity here.
    pOpaque->RecomputeAxes();
    pOpaque->Submit();
    // A billboard that isn't marked as blended goes to the opaque pass, so that is the one
    // recorded.
    const std::vector<SNullCall> opaqueCalls = [&]
    {
        NullControl().vCalls.clear();
        NullControl().bRecord = true;
        EXPECT_TRUE(Device().BeginScene());
        m_pLists->DrawOpaque();
        Device().EndScene();
        NullControl().bRecord = false;
        return NullControl().vCalls;
    }();
    EXPECT_EQ(CountDraws(opaqueCalls), 1u);
    auto v = ReadVertices<SWorldVertex>(GetWorldQuadVertices(), 4);
    // With the identity camera the quad spans half its size each way from the centre: x is 1 ± 1,
    // y is 2 ± 2 and z stays 3. Corners run top-left, top-right, bottom-right, bottom-left.
    const float aExpected[4][3] = {{0, 4, 3}, {2, 4, 3}, {2, 0, 3}, {0, 0, 3}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(v[i].fX, aExpected[i][0]) << "corner " << i;
        EXPECT_FLOAT_EQ(v[i].fY, aExpected[i][1]) << "corner " << i;
        EXPECT_FLOAT_EQ(v[i].fZ, aExpected[i][2]) << "corner " << i;
    }

    // A camera turned a quarter about y: its right axis is -z, so the quad's width runs along -z.
    TMatrix4 camera;
    MatrixIdentity(camera);
    // Elements 0 to 2 hold the right axis, now (0, 0, -1), and 8 to 10 the forward axis, now (1,
    // 0, 0).
    camera.m[0] = 0.0f;
    camera.m[2] = -1.0f;
    camera.m[8] = 1.0f;
    camera.m[10] = 0.0f;
    SetBillboardCameraWorld(camera);
    // Starts again from empty lists, without the first billboard.
    m_pLists->Clear();
    CGrxBillboard* pAdd = CreateBillboard(m_uAlpha);
    pAdd->m_bBlended = true;
    // Both billboards share a texture, so this destination blend is the one difference that can
    // split them into two batches.
    pAdd->m_uDestBlend = D3DBLEND_ONE;
    CGrxBillboard* pMix = CreateBillboard(m_uAlpha);
    pMix->m_bBlended = true;
    for (CGrxBillboard* p : {pAdd, pMix})
        p->Submit();
    const std::vector<SNullCall> calls = RecordPass();
    EXPECT_EQ(CountDraws(calls), 2u) << "one texture, two blends";
    uint32_t uFirst = 0;
    // Ends with the last draw. Its start index becomes a vertex index, with 6 indices and 4
    // vertices per quad: index 6 gives 6 / 6 * 4 = vertex 4.
    for (const SNullCall& call : calls)
        if (call.kind == ENullCall::DrawIndexedPrimitive)
            uFirst = call.b / 6 * 4;
    v = ReadVertices<SWorldVertex>(GetWorldQuadVertices(), uFirst + 4);
    // Top-right minus top-left is the width vector: one unit, the default width, along -z.
    EXPECT_FLOAT_EQ(v[uFirst + 1].fZ - v[uFirst].fZ, -1.0f);
    EXPECT_FLOAT_EQ(v[uFirst + 1].fX - v[uFirst].fX, 0.0f);
    // The blended pass must leave depth writes on and blending off for whatever draws next.
    EXPECT_EQ(Device().GetRenderState(D3DRS_ZWRITEENABLE), 1u);
    EXPECT_EQ(Device().GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);
    for (CGrxBillboard* p : {pOpaque, pAdd, pMix})
        p->Release();
}

// Adds a sample video and a hand-driven clock to the sprite fixture, so that the frame shown
// depends on the test's own time steps.
class VideoSpriteTest : public SpritePassTest
{
protected:
    void SetUp() override
    {
        SpritePassTest::SetUp();
        // Copies the sample into the test's folder, where the sprite looks it up by relative path.
        // If the sample can't be read, an empty file is written and the check that the video
        // opened fails.
        std::ifstream file(std::string(kSampleDataFolder) + "/video/INTRO.avi", std::ios::binary);
        m_dir.Write("video/INTRO.avi",
                    std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
        ResetGrxVideoSystem();
    }
    void TearDown() override
    {
        // Runs before the base teardown, while the device and texture cache are still there.
        ResetGrxVideoSystem();
        SpritePassTest::TearDown();
    }
    /// The red channel at (8, 8) of the sprite's texture (A8B8G8R8: red first).
    static int CornerRed(const CGrxScreenSprite* pSprite)
    {
        CGrxSurface* surface = GetTextureCache().GetTexture(pSprite->GetTexture())->GetLevelSurface(0);
        D3DLOCKED_RECT locked{};
        EXPECT_TRUE(surface->LockRect(nullptr, &locked, 0));
        // Steps 8 rows down by the pitch, as rows may be padded, then 8 pixels of 4 bytes across.
        const int red = static_cast<const uint8_t*>(locked.pBits)[8 * locked.Pitch + 8 * 4];
        surface->UnlockRect();
        return red;
    }
    void Draw(CGrxScreenSprite* pSprite)
    {
        // Clearing first keeps the sprite from being listed twice when a test draws it repeatedly.
        // The recorded calls are ignored: the pass is run for its effect on the video.
        m_pLists->Clear();
        pSprite->Submit();
        RecordPass();
    }

    // Must be declared before m_scoped, which refers to it: members are built in this order and
    // destroyed in reverse.
    platform::FakeClock m_clock{500};
    platform::ScopedClock m_scoped{m_clock};
};

TEST_F(VideoSpriteTest, AVideoSpriteDecodesIntoAPowerOfTwoTextureOnlyWhileDrawn)
{
    CGrxScreenSprite* pSprite = CreateVideoSprite("video/INTRO.avi", kGrxVideoNoSound, 0);
    ASSERT_NE(pSprite->GetVideo(), nullptr);
    ASSERT_TRUE(pSprite->GetVideo()->IsOpened());
    SGrxSurfaceDesc desc{};
    ASSERT_TRUE(GetTextureCache().GetTexture(pSprite->GetTexture())->GetLevelDesc(0, &desc));
    // The video is 160 wide, as the next test reads it, and 256 is the next power of two.
    EXPECT_EQ(desc.uWidth, 256u);
    EXPECT_EQ(desc.uHeight, 128u);
    EXPECT_EQ(desc.uFormat, static_cast<uint32_t>(D3DFMT_A8B8G8R8));

    Draw(pSprite);
    EXPECT_EQ(pSprite->GetVideo()->GetCurrentFrame(), 1u);
    EXPECT_GT(CornerRed(pSprite), 200);
    m_clock.Advance(2500);
    EXPECT_EQ(pSprite->GetVideo()->GetCurrentFrame(), 1u) << "not drawn, not decoded";
    // One draw catches up with the clock, going from frame 1 to 38 rather than advancing by a
    // single frame.
    Draw(pSprite);
    EXPECT_EQ(pSprite->GetVideo()->GetCurrentFrame(), 38u);
    EXPECT_LT(CornerRed(pSprite), 60) << "blue by now";

    // Stopping also rewinds: the frame falls from 38 to 0 and stays there through a draw.
    pSprite->PlayVideo(false);
    Draw(pSprite);
    EXPECT_EQ(pSprite->GetVideo()->GetCurrentFrame(), 0u) << "a stopped video is not updated";
    pSprite->PlayVideo(true);
    // Jumps to frame 45 although the clock hasn't moved.
    pSprite->SkipVideo();
    Draw(pSprite);
    EXPECT_EQ(pSprite->GetVideo()->GetCurrentFrame(), 45u);
    pSprite->Release();
}

TEST_F(VideoSpriteTest, AVideoThatDoesNotOpenLeavesASpriteThatStillDraws)
{
    CGrxScreenSprite* pSprite = CreateVideoSprite("video/missing.avi", 0, 0);
    ASSERT_NE(pSprite, nullptr);
    // The sprite has a video object even when the file is missing, so callers must ask IsOpened
    // instead of testing for null. Playing, skipping and drawing have to get through this state.
    EXPECT_FALSE(pSprite->GetVideo()->IsOpened());
    pSprite->PlayVideo(true);
    pSprite->SkipVideo();
    Draw(pSprite);
    EXPECT_FALSE(pSprite->AttachVideo("video/missing.avi", 0, 0));
    // A failed attach doesn't spoil the sprite: a later one with a good file succeeds.
    EXPECT_TRUE(pSprite->AttachVideo("video/INTRO.avi", kGrxVideoNoSound, 0));
    EXPECT_EQ(pSprite->GetVideo()->GetDimension(1), 160);
    pSprite->Release();
}
} // namespace
