// Particle systems: the frame clock's three loop modes, chains and clones, the quads of a frame, and the
// particle pass as the null device records it.
#include "render/particles/ParticleSystem.h"

#include "../RenderFixture.h"
#include "render/frame/QuadBuffers.h"

#include <cstring>

#include "platform/Safeguards.h"

namespace
{
using platform::d3d9::ENullCall;
using platform::d3d9::NullControl;
using platform::d3d9::SNullCall;

/// Frames whose slot 0 moves along x by 10 per frame; slot 1 exists in even frames only.
CGrxParticleFrames* MakeMovingFrames(uint32_t uCount)
{
    // The caller gets the creator's reference and must release it. AddFrame takes each raw frame
    // pointer, so nothing here deletes a frame.
    CGrxParticleFrames* pFrames = CGrxParticleFrames::Create(uCount);
    for (uint32_t i = 0; i < uCount; ++i)
    {
        auto* pFrame = new CGrxParticleFrame;
        // The fields run x, y, z, size, angle, colour. Frame 3, for instance, has slot 0 at x = 30
        // with size 1, while slot 1 stays at x = -5 with size 2.
        pFrame->m_vParticles = {{10.0f * static_cast<float>(i), 0.0f, 0.0f, 1.0f, 0.0f, 0xFF102030u},
                                {-5.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0x80FFFFFFu}};
        // Both records exist in every frame. The count says how many are in use, so an odd frame
        // reports 1 although its vector holds 2.
        pFrame->m_uCount = i % 2 == 0 ? 2 : 1;
        // The slots point into the frame's own vector, which must not grow or be reassigned after
        // this line or the pointers dangle.
        pFrame->m_vSlots = {&pFrame->m_vParticles[0], i % 2 == 0 ? &pFrame->m_vParticles[1] : nullptr};
        pFrames->AddFrame(pFrame);
    }
    return pFrames;
}

// Returns a system with one reference, which the caller releases. It runs at the default step of
// 0.03 frames per millisecond until SetSpeed changes it.
CGrxParticleSystem* MakeSystem(uint32_t uFrames, uint32_t uLoopMode)
{
    CGrxParticleSystem* p = CGrxParticleSystem::Create();
    CGrxParticleFrames* pFrames = MakeMovingFrames(uFrames);
    p->SetFrames(pFrames);
    // The system holds its own reference after SetFrames, so dropping the creator's leaves the
    // frames alive exactly as long as their users.
    pFrames->Release();
    // Only the mode is changed here. The last frame and the overlap start were derived from the
    // frame count by SetFrames: ten frames give 9 for both.
    p->m_clock.uLoopMode = uLoopMode;
    return p;
}

struct SClockCase
{
    const char* pszName;
    uint32_t uLoopMode;
    float fOverlapStart; ///< negative: as SetFrames left it
    float fMilliseconds; ///< at 0.03 frames per millisecond
    // Expected position after one Advance from frame 0. 400 ms is 12 frames: a plain loop takes
    // off N = 9 and lands on 3, an overlap start of 6 takes off 6 and lands on 6. 1000 ms is 30
    // frames, which loses 9 three times.
    float fFrame;
    bool bFinished;
    // Set only while the frame lies past the overlap start: 7.5 is past 6, whereas landing on 6
    // itself leaves it clear.
    bool bOverlap;
};

// Ten frames: N = 9.
const SClockCase kClockCases[] = {
    {"OnceMidway", kParticleOnce, -1.0f, 100.0f, 3.0f, false, false},
    {"OnceEndsJustBeforeTheLastFrame", kParticleOnce, -1.0f, 1000.0f, 9.0f - 0.0001f, true, false},
    {"LoopWraps", kParticleLoop, -1.0f, 400.0f, 3.0f, false, false},
    {"LoopWrapsSeveralTimes", kParticleLoop, -1.0f, 1000.0f, 3.0f, false, false},
    {"OverlapAtItsStartIsAPlainLoop", kParticleLoopOverlap, -1.0f, 400.0f, 3.0f, false, false},
    {"OverlapContinuesFromFrameMinusL", kParticleLoopOverlap, 6.0f, 400.0f, 6.0f, false, false},
    {"OverlapFlagPastL", kParticleLoopOverlap, 6.0f, 250.0f, 7.5f, false, true},
};

class ParticleClockTest : public ::testing::TestWithParam<SClockCase>
{
};

// Each case advances once from a fresh clock and checks frame, end flag and overlap flag together,
// then advances again to see whether a finished clock still moves.
TEST_P(ParticleClockTest, AdvancesByTheLoopMode)
{
    const SClockCase& c = GetParam();
    CGrxParticleSystem* p = MakeSystem(10, c.uLoopMode);
    EXPECT_EQ(p->m_clock.uLastFrame, 9u);
    EXPECT_EQ(p->m_clock.fOverlapStart, 9.0f);
    // A negative value marks a case that keeps the start SetFrames chose. It is never passed on to
    // SetOverlapStart.
    if (c.fOverlapStart >= 0.0f)
        p->SetOverlapStart(c.fOverlapStart);
    p->Advance(c.fMilliseconds);
    EXPECT_NEAR(p->m_clock.fFrame, c.fFrame, 1e-3f);
    EXPECT_EQ(p->m_clock.uFinished != 0, c.bFinished);
    EXPECT_EQ(p->m_clock.uOverlap != 0, c.bOverlap);
    const float fBefore = p->m_clock.fFrame;
    // A further 10 ms would add 0.3 frames to a running clock, so an unchanged frame shows that
    // the end flag stops it.
    p->Advance(10.0f);
    if (c.bFinished)
    {
        EXPECT_EQ(p->m_clock.fFrame, fBefore) << "a finished system stays on its last frame";
    }
    p->Release();
}

INSTANTIATE_TEST_SUITE_P(Particles, ParticleClockTest, ::testing::ValuesIn(kClockCases),
                         [](const auto& param) { return std::string(param.param.pszName); });

TEST(ParticleSystem, OverlapStartIsClampedAndSpeedSetsTheStep)
{
    CGrxParticleSystem* p = MakeSystem(10, kParticleLoopOverlap);
    p->SetOverlapStart(50.0f);
    EXPECT_EQ(p->m_clock.fOverlapStart, 9.0f);
    // A negative start ends at the last frame, not at 0, so the overlap mode then behaves as a
    // plain loop.
    p->SetOverlapStart(-1.0f);
    EXPECT_EQ(p->m_clock.fOverlapStart, 9.0f);
    p->SetSpeed(2.0f);
    // The speed multiplies the base step: 0.03 frames per millisecond times 2.
    EXPECT_FLOAT_EQ(p->m_clock.fStep, 0.06f);
    p->Release();
}

// With one frame the last frame is 0, so wrapping by repeated subtraction would take off 0 for
// ever. 500 ms asks for 15 frames, and the clock has to return at frame 0.
TEST(ParticleSystem, SingleFrameRecordingsDoNotHangTheLoopingModes)
{
    for (const uint32_t uMode : {kParticleLoop, kParticleLoopOverlap})
    {
        CGrxParticleSystem* p = MakeSystem(1, uMode);
        p->Advance(500.0f);
        EXPECT_EQ(p->m_clock.fFrame, 0.0f);
        p->Release();
    }
}

TEST(ParticleSystem, DeepClonesCopyTheChainAndShareFramesButNotColour)
{
    CGrxParticleSystem* pFirst = MakeSystem(4, kParticleLoop);
    // The chain takes over the reference of the inserted system, which is why only the head is
    // released at the end.
    pFirst->InsertAfter(MakeSystem(2, kParticleOnce));
    pFirst->InsertAfter(MakeSystem(3, kParticleLoop)); // goes in front of the former successor
    pFirst->SetColour(1.0f, 0.0f, 0.0f, 0.5f);
    // Channels pack as ARGB and round to the nearest step: alpha 0.5 is 127.5 of 255 and becomes
    // 0x80.
    EXPECT_EQ(pFirst->GetPackedColour(), 0x80FF0000u);
    pFirst->m_clock.fFrame = 1.5f;

    CGrxParticleSystem* pClone = pFirst->Clone(true);
    ASSERT_NE(pClone, nullptr);
    std::vector<uint32_t> lastFrames;
    // Both chains are walked in step. Equal frame pointers show that the recording is shared, not
    // copied.
    for (CGrxParticleSystem *a = pFirst, *b = pClone; a != nullptr; a = a->GetNext(), b = b->GetNext())
    {
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->GetFrames(), b->GetFrames());
        lastFrames.push_back(b->m_clock.uLastFrame);
    }
    // Last frames identify the systems by their 4, 3 and 2 frames: the head, then the one inserted
    // last, then the one inserted first.
    EXPECT_EQ(lastFrames, (std::vector<uint32_t>{3, 2, 1}));
    EXPECT_EQ(pClone->m_clock.fFrame, 1.5f);
    // The clone keeps the clock position but starts opaque white, so a tint given to the original
    // does not spread to its copies.
    EXPECT_EQ(pClone->GetPackedColour(), 0xFFFFFFFFu);
    // Checked before the shallow clone below, so it counts the deep clone alone.
    EXPECT_EQ(pFirst->m_uCopies, 1u);

    CGrxParticleSystem* pShallow = pFirst->Clone(false);
    EXPECT_EQ(pShallow->GetNext(), nullptr);
    pShallow->Release();
    // The clone owns its own chain, so it and the original are released separately.
    pClone->Release();
    pFirst->Release();
}

TEST(ParticleSystem, QuadsInterpolateSlotsPresentInBothFrames)
{
    CGrxParticleFrames* pFrames = MakeMovingFrames(2);
    const TVector3 r{1.0f, 0.0f, 0.0f};
    const TVector3 u{0.0f, 1.0f, 0.0f};
    // Four vertices a particle, for the two slots of frame 0. The writer gets no size, so the
    // array has to fit every present slot.
    SGrxParticleVertex aOut[8];
    // The result counts vertices, not particles. The slots of the first frame decide what is
    // written, and the second frame only supplies positions to blend towards.
    ASSERT_EQ(WriteParticleQuads(*pFrames->m_vFrames[0], pFrames->m_vFrames[1].get(), 0.5f, r, u, aOut), 8u);
    // Slot 0 half-way from x 0 to x 10, size 1: corners at 5 -/+ 1, y +/- 1.
    const float aSlot0[4][4] = {{4, 1, 0, 0}, {6, 1, 1, 0}, {6, -1, 1, 1}, {4, -1, 0, 1}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(aOut[i].fX, aSlot0[i][0]) << i;
        EXPECT_FLOAT_EQ(aOut[i].fY, aSlot0[i][1]) << i;
        EXPECT_EQ(aOut[i].fU, aSlot0[i][2]) << i;
        EXPECT_EQ(aOut[i].fV, aSlot0[i][3]) << i;
        EXPECT_EQ(aOut[i].uColour, 0xFF102030u);
    }
    // Slot 1 is absent from the next frame: it stays where it is, size 2.
    EXPECT_FLOAT_EQ(aOut[4].fX, -7.0f);
    // The right edge, at -5 + 2. Blending with the missing record would have moved it.
    EXPECT_FLOAT_EQ(aOut[5].fX, -3.0f);

    // A quarter turn swaps the axes: X = s U, Y = -s R.
    pFrames->m_vFrames[1]->m_vParticles[0].fAngle = 1.5707964f;
    // Without a next frame nothing is blended. Frame 1 has a single present slot, hence 4
    // vertices.
    ASSERT_EQ(WriteParticleQuads(*pFrames->m_vFrames[1], nullptr, 0.0f, r, u, aOut), 4u);
    EXPECT_NEAR(aOut[0].fX, 10.0f - 1.0f, 1e-5f); // position - X + Y, X = (0, 1), Y = (-1, 0)
    EXPECT_NEAR(aOut[0].fY, -1.0f, 1e-5f);
    pFrames->Release();
}

// Adds the device and the world quad buffers to the render fixture, since the pass draws through
// both. Teardown undoes them in reverse order.
class ParticlePassTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        ASSERT_TRUE(MakeDevice());
        ASSERT_TRUE(CreateWorldQuadBuffers());
    }
    void TearDown() override
    {
        // The submission list is shared by all tests, so it is emptied here even when a failed
        // assertion has left systems in it.
        ClearParticleList();
        ReleaseWorldQuadBuffers();
        RenderTest::TearDown();
    }
    // Draws one scene with recording switched on only around it, so setup calls stay out of the
    // list. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    static std::vector<SNullCall> RecordPass()
    {
        NullControl().vCalls.clear();
        NullControl().bRecord = true;
        EXPECT_TRUE(Device().BeginScene());
        DrawParticles();
        Device().EndScene();
        NullControl().bRecord = false;
        return NullControl().vCalls;
    }
};

TEST_F(ParticlePassTest, DrawsByTextureKeepingSubmissionOrderWithStatesRestored)
{
    const uint32_t uTexture = GetTextureCache().Create(4, 4, 1, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    ASSERT_NE(uTexture, 0u);
    CGrxParticleSystem* pA = MakeSystem(4, kParticleLoop);
    CGrxParticleSystem* pB = MakeSystem(4, kParticleLoop);
    CGrxParticleSystem* pUntextured = MakeSystem(4, kParticleLoop);
    // No frames are ever set, so the pass must accept a system with nothing to play.
    CGrxParticleSystem* pEmpty = CGrxParticleSystem::Create();
    pA->SetTexture(uTexture);
    pB->SetTexture(uTexture);
    pA->SetColour(1.0f, 0.0f, 0.0f, 1.0f);
    pB->SetColour(0.0f, 1.0f, 0.0f, 1.0f);
    pB->m_uBlendMode = 2;
    pB->m_clock.fFrame = 1.5f; // frame 1 holds one particle
    // Read before the pass, so the test compares with whatever the device held and not with an
    // assumed default.
    const uint32_t uAlphaOp = Device().GetTextureStageState(1, D3DTSS_ALPHAOP);
    pA->Submit();
    pB->Submit();
    pEmpty->Submit();
    pUntextured->Submit();

    const std::vector<SNullCall> calls = RecordPass();
    std::vector<uint32_t> factors;
    std::vector<uint32_t> primitives;
    std::vector<uint32_t> srcBlends;
    for (const SNullCall& call : calls)
    {
        if (call.kind == ENullCall::SetRenderState && call.a == D3DRS_TEXTUREFACTOR)
            factors.push_back(call.b);
        if (call.kind == ENullCall::SetRenderState && call.a == D3DRS_SRCBLEND)
            srcBlends.push_back(call.b);
        // For an indexed draw, c is the primitive count. Only the number of entries is checked
        // below.
        if (call.kind == ENullCall::DrawIndexedPrimitive)
            primitives.push_back(call.c);
    }
    // Untextured (id 0) first with the system without frames (the device drops the repeated factor), then A
    // before B.
    EXPECT_EQ(factors, (std::vector<uint32_t>{0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u}));
    // The untextured system and A share the default blend, so ONE is set once. B, with mode 2,
    // switches to SRCALPHA.
    EXPECT_EQ(srcBlends, (std::vector<uint32_t>{D3DBLEND_ONE, D3DBLEND_SRCALPHA}));
    EXPECT_EQ(primitives.size(), 3u) << "the system without frames draws nothing";
    EXPECT_EQ(Device().GetTextureStageState(1, D3DTSS_ALPHAOP), uAlphaOp);
    // Depth writes on and blending off are what later passes find, so the particle pass has to put
    // both back.
    EXPECT_EQ(Device().GetRenderState(D3DRS_ZWRITEENABLE), 1u);
    EXPECT_EQ(Device().GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);

    // The list is emptied before the systems in it are released, so it never holds a pointer to a
    // freed one.
    ClearParticleList();
    EXPECT_TRUE(RecordPass().size() <= 2u) << "an empty list draws nothing";
    for (CGrxParticleSystem* p : {pA, pB, pUntextured, pEmpty})
        p->Release();
    GetTextureCache().Release(uTexture);
}

TEST_F(ParticlePassTest, OverlappingLoopsDrawTheSecondCopy)
{
    CGrxParticleSystem* p = MakeSystem(10, kParticleLoopOverlap);
    p->SetOverlapStart(6.0f);
    p->Advance(250.0f); // frame 7.5: frame 7 and, overlapping, frame 1
    ASSERT_NE(p->m_clock.uOverlap, 0u);
    p->Submit();
    uint32_t uDraws = 0;
    for (const SNullCall& call : RecordPass())
        uDraws += call.kind == ENullCall::DrawIndexedPrimitive ? 1u : 0u;
    // One submitted system gives two draws, one for each frame played at the same time: 7.5, and
    // 7.5 - 6 = 1.5.
    EXPECT_EQ(uDraws, 2u);
    p->Release();
}
} // namespace
