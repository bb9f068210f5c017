// The rain renderer: density fades and boxes without volume, drops reborn only on spawn frames, the rain
// following a turning camera, batches of drop quads with their colours and restored states, and splashes
// growing to their size at the height of the ground or the sea.
#include "graphics/weather/GrxLluvia.h"

#include "WeatherRenderFixture.h"
#include "graphics/environment/Environment.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/weather/WeatherDefs.h"
#include "render/frame/QuadBuffers.h"
#include "support/CaseNames.h"
#include "support/FakeGround.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "platform/Safeguards.h"

namespace
{
using game::CGrxLluvia;
using game::TDefLluvia;
using platform::d3d9::ENullCall;

// The raw layout of one rain vertex as VerticesOf reads it back through a cast: three floats, a
// packed colour and two floats, 24 bytes in all. Field order and size must match what the renderer
// writes, or each later vertex is read from the wrong offset.
struct SRainVertex
{
    float x, y, z;
    uint32_t uColour;
    float u, v;
};

/// A box from 10 to 200 ahead of the camera and from 0 to 100 high, full density, falling 400 per second.
TDefLluvia RainDef()
{
    TDefLluvia def;
    def.m_fDown = 0.0f;
    def.m_fUp = 100.0f;
    def.m_fNear = 10.0f;
    def.m_fFar = 200.0f;
    def.m_fDens = 1.0f;
    def.m_fFallSpeed = 400.0f;
    def.m_fFallSpeedVar = 50.0f;
    def.m_fAngMax = 0.1f;
    def.m_vSize[0] = 1.0f;
    def.m_vSize[1] = 12.0f;
    // With no fade time the density jumps to its target inside SetParams, so tests that keep this
    // value have full rain from the first frame.
    def.m_fInterp = 0.0f;
    return def;
}

// A flat sea at height 7, different from the ground height of 5 the tests build, so a splash
// height tells which source was asked.
class FakeOcean final : public game::IOceanSurface
{
public:
    void Update(float) override {}
    void Enable(bool) override {}
    void Draw() override {}
    float GetHeight(float, float) override { return 7.0f; }
};

class RainTest : public WeatherRenderTest
{
protected:
    void TearDown() override
    {
        // Run reaches the rain through the update registry, so the rain is destroyed first, while
        // the base fixture is still up.
        m_pRain.reset();
        WeatherRenderTest::TearDown();
    }

    // Creates the rain, gives it its parameters and then enables it. The fixture owns the object,
    // so the returned reference ends with m_pRain.reset() or the next Start.
    CGrxLluvia& Start(const TDefLluvia& def, game::IGroundSource* pGround = nullptr,
                      game::IOceanSurface* pOcean = nullptr)
    {
        m_pRain = std::make_unique<CGrxLluvia>(pGround, pOcean);
        m_pRain->SetParams(def);
        m_pRain->SetEnabled(true);
        return *m_pRain;
    }

    // Sends separate frames, not one long step: Run(100, 3) and Run(300, 1) both pass 300 ms, but
    // the first gives the rain three updates.
    void Run(float frameMs, int frames)
    {
        for (int i = 0; i < frames; ++i)
            GetUpdateRegistry()->Update(frameMs);
    }

    uint32_t AliveDrops() const { return CGrxLluvia::kMaxDrops - m_pRain->GetFreeDropCount(); }

    /// The vertices of one recorded draw of the world quad buffer.
    static std::vector<SRainVertex> VerticesOf(const platform::d3d9::SNullCall& draw)
    {
        // A quad has 6 indices and 4 vertices, so a start index of 6144 is quad 1024 and vertex
        // 4096. The division comes first to get a whole quad number.
        const uint32_t uFirst = draw.b / 6 * 4;
        // Two triangles make a quad of four vertices, hence two vertices per triangle: 2048
        // triangles read 4096 vertices.
        const uint32_t uCount = draw.c * 2;
        const auto* p =
            static_cast<const SRainVertex*>(GetWorldQuadVertices()->Lock(D3DLOCK_READONLY, uFirst, uCount));
        // Copied before Unlock, because the locked pointer must not be used afterwards.
        std::vector<SRainVertex> vertices(p, p + uCount);
        GetWorldQuadVertices()->Unlock();
        return vertices;
    }

    std::unique_ptr<CGrxLluvia> m_pRain;
};

TEST_F(RainTest, AFiveSecondFadeReachesTheMaximumDensityAtFiveThousandMilliseconds)
{
    TDefLluvia def = RainDef();
    def.m_fInterp = 5000.0f;
    CGrxLluvia& rain = Start(def);
    // Guards the rest of the test: a box without volume has a maximum of 0, and the ratios below
    // would mean nothing.
    ASSERT_GT(rain.GetMaxDensity(), 0.0f);
    EXPECT_EQ(rain.GetDensity(), 0.0f);
    // 25 frames of 100 ms are 2500 of 5000 ms, half the fade. The next 24 reach 4900 ms, still
    // short of the end, and one more lands on 5000.
    Run(100.0f, 25);
    EXPECT_NEAR(rain.GetDensityRatio(), 0.5f, 1e-4f);
    Run(100.0f, 24);
    EXPECT_FALSE(rain.IsFaded());
    EXPECT_LT(rain.GetDensity(), rain.GetMaxDensity());
    Run(100.0f, 1);
    EXPECT_TRUE(rain.IsFaded());
    // Compared exactly: the last step must land on the maximum itself, not on a sum of rounded
    // steps close to it.
    EXPECT_EQ(rain.GetDensity(), rain.GetMaxDensity());

    // Fading out takes the same time; fractions outside [0, 1] are ignored.
    rain.FadeTo(1.5f);
    EXPECT_TRUE(rain.IsFaded());
    rain.FadeTo(0.0f);
    Run(1000.0f, 4);
    // Four of the five seconds have passed on the way from 1 to 0, which leaves 0.2.
    EXPECT_NEAR(rain.GetDensityRatio(), 0.2f, 1e-4f);
    Run(1000.0f, 1);
    EXPECT_EQ(rain.GetDensity(), 0.0f);
}

TEST_F(RainTest, WithoutAFadeTimeTheDensityIsSetAtOnce)
{
    TDefLluvia def = RainDef();
    def.m_fDens = 0.5f;
    CGrxLluvia& rain = Start(def);
    EXPECT_TRUE(rain.IsFaded());
    EXPECT_FLOAT_EQ(rain.GetDensityRatio(), 0.5f);
    rain.FadeTo(0.25f);
    EXPECT_TRUE(rain.IsFaded());
    // FadeTo takes a fraction of the maximum density, not of the entry's own density: 0.25 gives
    // 0.25 here, not 0.25 * 0.5 = 0.125.
    EXPECT_FLOAT_EQ(rain.GetDensityRatio(), 0.25f);
}

TEST_F(RainTest, TheBoxWidthComesFromTheMainCameraNotTheCurrentOne)
{
    ASSERT_TRUE(game::InitEnvironment(GetDefaultEnvironment()));
    const float fMainFov = game::GetMainCamera()->GetFov();
    m_pCamera->SetFov(0.5f);
    // If both cameras had the same field of view, the test could not tell which one the rain used.
    ASSERT_NE(fMainFov, 0.5f);
    CGrxLluvia& rain = Start(RainDef());
    // The box is as wide as the view at the far distance of 200. The volume is that width times a
    // depth of 200 - 10 = 190 and a height of 100. For a field of view of 1 radian the width is
    // about 218.5, and the maximum density about 0.0012 drops per unit of volume.
    const float fWidth = 2.0f * std::tan(fMainFov / 2.0f) * 200.0f;
    EXPECT_NEAR(rain.GetMaxDensity(), 5000.0f / (fWidth * 190.0f * 100.0f), 1e-9f);
    // The rain takes its width from the environment's main camera, so it goes before the
    // environment does. The reset in TearDown then finds nothing left to destroy.
    m_pRain.reset();
    game::ShutdownEnvironment();
}

struct SEmptyBoxCase
{
    const char* name;
    float fNear, fFar, fDown, fUp;
};

class RainEmptyBoxTest : public RainTest, public ::testing::WithParamInterface<SEmptyBoxCase>
{
};

TEST_P(RainEmptyBoxTest, AnEntryWithoutVolumeHasNoDropsAndNoNaN)
{
    const SEmptyBoxCase& c = GetParam();
    TDefLluvia def = RainDef();
    def.m_fNear = c.fNear;
    def.m_fFar = c.fFar;
    def.m_fDown = c.fDown;
    def.m_fUp = c.fUp;
    def.m_fInterp = 5000.0f;
    def.m_bSplash = true;
    def.m_fSplashLife = 500.0f;
    CGrxLluvia& rain = Start(def);
    // 20 frames of 300 ms are 6000 ms, longer than the 5000 ms fade, so a fade towards a bad
    // density would have run its full course.
    Run(300.0f, 20);
    EXPECT_EQ(rain.GetMaxDensity(), 0.0f);
    EXPECT_EQ(rain.GetDensity(), 0.0f);
    // Density over maximum would be 0 / 0 here. NaN is unequal to everything, itself included, so
    // these exact comparisons also catch it.
    EXPECT_EQ(rain.GetDensityRatio(), 0.0f);
    EXPECT_TRUE(rain.IsFaded());
    EXPECT_EQ(AliveDrops(), 0u);
    Record([&] { rain.Draw(); });
    EXPECT_FALSE(rain.HasVisibleDrops());
}

// In these cases far minus near or up minus down is zero or negative; FarBeforeNear has a depth of
// 10 - 200 = -190, which must not turn into a negative density.
INSTANTIATE_TEST_SUITE_P(Boxes, RainEmptyBoxTest,
                         ::testing::Values(SEmptyBoxCase{"AllDefaults", 0.0f, 0.0f, 0.0f, 0.0f},
                                           SEmptyBoxCase{"NearEqualsFar", 200.0f, 200.0f, 0.0f, 100.0f},
                                           SEmptyBoxCase{"UpEqualsDown", 10.0f, 200.0f, 50.0f, 50.0f},
                                           SEmptyBoxCase{"FarBeforeNear", 200.0f, 10.0f, 0.0f, 100.0f}),
                         CaseName<SEmptyBoxCase>);

TEST_F(RainTest, DropsAreBornOnlyOnSpawnFramesInsideTheBoxTop)
{
    CGrxLluvia& rain = Start(RainDef());
    // Drops are born when 250 ms have added up. 200 ms give none; the third frame reaches 300,
    // spawns, and carries 50 ms over to the next interval, which is where fSinceSpawn starts
    // below.
    Run(100.0f, 2);
    EXPECT_EQ(AliveDrops(), 0u);
    Run(100.0f, 1);
    const uint32_t uFirst = AliveDrops();
    ASSERT_GT(uFirst, 0u);
    const TVector3 corner = rain.GetBoxCorner();
    for (const CGrxLluvia::SDrop& drop : rain.GetDrops())
    {
        if (!drop.bAlive)
            continue;
        // The camera has not turned, so the box's width runs along x and its depth along z. One
        // unit of slack is left at these sides.
        EXPECT_GE(drop.vPos.x, corner.x - 1.0f);
        EXPECT_LE(drop.vPos.x, corner.x + rain.GetBoxWidth().x + 1.0f);
        EXPECT_GE(drop.vPos.z, corner.z - 1.0f);
        EXPECT_LE(drop.vPos.z, corner.z + rain.GetBoxDepth().z + 1.0f);
        EXPECT_LE(drop.vPos.y, 100.0f);
        EXPECT_GE(drop.vPos.y, 0.0f);
    }
    // Drops die below the floor all the time, but the count only grows every 250 ms.
    float fSinceSpawn = 50.0f;
    uint32_t uAlive = AliveDrops();
    bool bDied = false;
    for (int i = 0; i < 60; ++i)
    {
        Run(50.0f, 1);
        fSinceSpawn += 50.0f;
        // From the 50 ms carried over, four frames of 50 reach 250, so frame 3 spawns and then
        // every fifth frame. On the frames between, the count may fall but not rise.
        const bool bSpawn = fSinceSpawn >= 250.0f;
        if (bSpawn)
            fSinceSpawn -= 250.0f;
        if (!bSpawn)
        {
            EXPECT_LE(AliveDrops(), uAlive) << "frame " << i;
        }
        bDied = bDied || AliveDrops() < uAlive;
        uAlive = AliveDrops();
    }
    // Without this the test would also pass with drops that never move. Falling 100 units at about
    // 400 per second takes about 250 ms, far less than the 3000 ms run here.
    EXPECT_TRUE(bDied);
}

TEST_F(RainTest, TurningTheCameraKeepsTheVisibleDropCountSteady)
{
    CGrxLluvia& rain = Start(RainDef());
    Run(50.0f, 40);
    Record([&] { rain.Draw(); });
    const uint32_t uBefore = rain.GetVisibleDropCount();
    ASSERT_GT(uBefore, 500u);
    PlaceCamera({0.0f, 50.0f, 0.0f}, {0.0f, std::numbers::pi_v<float> / 2.0f, 0.0f});
    // The first 2000 ms end exactly on a spawn frame, so this frame at 2050 ms bears no drops. The
    // drops seen afterwards must have been carried along with the box.
    Run(50.0f, 1);
    Record([&] { rain.Draw(); });
    const uint32_t uAfter = rain.GetVisibleDropCount();
    EXPECT_NEAR(static_cast<float>(uAfter), static_cast<float>(uBefore), 0.2f * static_cast<float>(uBefore));
    // The box now lies along +x: every drop was carried into it.
    for (const CGrxLluvia::SDrop& drop : rain.GetDrops())
        if (drop.bAlive)
        {
            // The near side is at 10, with one unit of slack. Drops left in the old box along +z
            // would lie around x = 0 and fail.
            EXPECT_GE(drop.vPos.x, 9.0f);
        }
}

TEST_F(RainTest, DropsAreDrawnInBatchesOfAtMostAThousandQuadsWithTheirColoursAndStatesRestored)
{
    CGrxLluvia& rain = Start(RainDef());
    Run(50.0f, 40);
    SetDistinctStates();
    // Taken after the states are set and before the draw, so any of them that Draw leaves changed
    // shows up as a difference.
    const std::vector<uint32_t> before = StateSnapshot();
    const auto calls = Record([&] { rain.Draw(); });
    EXPECT_EQ(StateSnapshot(), before);

    const uint32_t uVisible = rain.GetVisibleDropCount();
    ASSERT_GT(uVisible, 1024u);
    const auto draws = Draws(calls);
    // Rounds up: 2500 drops need (2500 + 1023) / 1024 = 3 draws, while 1024 would fit in one. The
    // assertion above makes sure there are at least two batches to check.
    ASSERT_EQ(draws.size(), (uVisible + 1023) / 1024);
    uint32_t uTriangles = 0;
    for (const auto& draw : draws)
    {
        EXPECT_EQ(draw.a, static_cast<uint32_t>(D3DPT_TRIANGLELIST));
        EXPECT_LE(draw.c, 2048u);
        uTriangles += draw.c;
    }
    EXPECT_EQ(uTriangles, 2 * uVisible);

    // Blending is on while the drops are drawn.
    bool bBlendOn = false;
    // Replays the recorded calls in order, so each draw is checked against the blend state in
    // force at that moment.
    for (const auto& call : calls)
    {
        if (call.kind == ENullCall::SetRenderState && call.a == D3DRS_ALPHABLENDENABLE)
            bBlendOn = call.b == 1;
        if (call.kind == ENullCall::DrawIndexedPrimitive)
        {
            EXPECT_TRUE(bBlendOn);
        }
    }

    // The last batch is read back because no later batch of this Draw can have written over it.
    const std::vector<SRainVertex> quad = VerticesOf(draws.back());
    // Colours are ARGB by corner. Corners 0 and 1 are at the head with alpha 0xB0, corners 2 and 3
    // at the tail with 0x30, so a drop thins out upwards; corner 1 is the lighter grey.
    const uint32_t kColours[4] = {0xB0707090u, 0xB0C0C0C0u, 0x30707090u, 0x30707090u};
    const float kUV[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    for (size_t i = 0; i < quad.size(); ++i)
    {
        EXPECT_EQ(quad[i].uColour, kColours[i % 4]) << i;
        EXPECT_EQ(quad[i].u, kUV[i % 4][0]);
        EXPECT_EQ(quad[i].v, kUV[i % 4][1]);
    }
    // Slanted drops: the head at the drop, the tail one length back along its velocity, above it.
    const SRainVertex& head = quad[0];
    // Corners 0 and 3 lie on the same side of the quad, so their distance is the drop's length of
    // 12 without its width of 1.
    const SRainVertex& tail = quad[3];
    const float fLength =
        std::sqrt((head.x - tail.x) * (head.x - tail.x) + (head.y - tail.y) * (head.y - tail.y) +
                  (head.z - tail.z) * (head.z - tail.z));
    EXPECT_NEAR(fLength, 12.0f, 1e-3f);
    EXPECT_LT(head.y, tail.y);
}

TEST_F(RainTest, ADisabledRainNeitherMovesNorDraws)
{
    CGrxLluvia& rain = Start(RainDef());
    Run(300.0f, 1);
    const uint32_t uAlive = AliveDrops();
    ASSERT_GT(uAlive, 0u);
    rain.SetEnabled(false);
    // 900 ms would be enough for drops to fall out of the box and for new ones to spawn; an
    // unchanged count shows that neither happened.
    Run(300.0f, 3);
    EXPECT_EQ(AliveDrops(), uAlive);
    EXPECT_TRUE(Draws(Record([&] { rain.Draw(); })).empty());
    EXPECT_FALSE(rain.HasVisibleDrops());
}

struct SSplashCase
{
    const char* name;
    float fAgeMs;
    float fExtent; ///< fraction of "SIZE" the quad spans
};

class RainSplashTest : public RainTest, public ::testing::WithParamInterface<SSplashCase>
{
};

TEST_P(RainSplashTest, ASplashGrowsFromNothingToItsSize)
{
    const SSplashCase& c = GetParam();
    PlaceCamera({0.0f, 150.0f, 0.0f}, {0.3f, 0.0f, 0.0f});
    CFakeGround ground;
    ASSERT_TRUE(ground.Build(8, 8, 100.0f, std::vector<float>(64, 5.0f), -400.0f, -400.0f));
    TDefLluvia def = RainDef();
    def.m_bSplash = true;
    def.m_vSplashSize[0] = 40.0f;
    def.m_vSplashSize[1] = 60.0f;
    def.m_fSplashLife = 1000.0f;
    CGrxLluvia& rain = Start(def, &ground);
    // 10 ms is too short for a drop spawn but already makes splashes, so the scene holds splashes
    // alone.
    Run(10.0f, 1);
    ASSERT_EQ(AliveDrops(), 0u);
    // From now on no more drops or splashes: only the splashes of the first frame are drawn.
    TDefLluvia dry = def;
    dry.m_fDens = 0.0f;
    // Without a fade time the density drops to 0 at once. SetParams must leave the living splashes
    // in place, as they are what is measured below.
    rain.SetParams(dry);
    // At age 0 no further frame is run: the splash must not have been aged by the frame that made
    // it.
    if (c.fAgeMs > 0.0f)
        Run(c.fAgeMs, 1);
    const auto draws = Draws(Record([&] { rain.Draw(); }));
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_GT(rain.GetVisibleSplashCount(), 0u);
    const std::vector<SRainVertex> quads = VerticesOf(draws[0]);
    ASSERT_EQ(quads.size(), 4u * rain.GetVisibleSplashCount());
    for (size_t q = 0; q < quads.size(); q += 4)
    {
        // The quad lies flat, growing along x and z with age over life: at 500 of 1000 ms it is 40
        // * 0.5 = 20 wide and 60 * 0.5 = 30 deep.
        EXPECT_NEAR(quads[q + 1].x - quads[q].x, 40.0f * c.fExtent, 1e-3f);
        EXPECT_NEAR(quads[q + 2].z - quads[q + 1].z, 60.0f * c.fExtent, 1e-3f);
        // The ground height of 5 plus 100, the same distance above the source that the sea case
        // shows with 7 and 107.
        EXPECT_EQ(quads[q].y, 105.0f);
        EXPECT_EQ(quads[q].uColour, 0xB0707090u);
    }
}

INSTANTIATE_TEST_SUITE_P(Ages, RainSplashTest,
                         ::testing::Values(SSplashCase{"Born", 0.0f, 0.0f},
                                           SSplashCase{"HalfLife", 500.0f, 0.5f},
                                           SSplashCase{"JustBeforeDeath", 999.0f, 0.999f}),
                         CaseName<SSplashCase>);

struct SSplashSourceCase
{
    const char* name;
    bool bGround;
    bool bOcean;
    float fHeight;
};

class RainSplashSourceTest : public RainTest, public ::testing::WithParamInterface<SSplashSourceCase>
{
};

TEST_P(RainSplashSourceTest, SplashesStandOnTheTerrainOrTheSea)
{
    const SSplashSourceCase& c = GetParam();
    CFakeGround ground;
    ASSERT_TRUE(ground.Build(8, 8, 100.0f, std::vector<float>(64, 5.0f), -400.0f, -400.0f));
    FakeOcean ocean;
    TDefLluvia def = RainDef();
    def.m_bSplash = true;
    def.m_fSplashLife = 1000.0f;
    CGrxLluvia& rain = Start(def, c.bGround ? &ground : nullptr, c.bOcean ? &ocean : nullptr);
    Run(10.0f, 1);
    Record([&] { rain.Draw(); });
    int alive = 0;
    // Heights are read from the splash pool, not from vertices, since no splash size is set here.
    for (const CGrxLluvia::SSplash& splash : rain.GetSplashes())
    {
        if (!splash.bAlive)
            continue;
        ++alive;
        EXPECT_EQ(splash.vPos.y, c.fHeight);
    }
    // Shows that the loop compared at least one living splash.
    EXPECT_GT(alive, 0);
}

// With neither source the splash stands at 0, without the 100 added in the other two cases.
INSTANTIATE_TEST_SUITE_P(Sources, RainSplashSourceTest,
                         ::testing::Values(SSplashSourceCase{"Terrain", true, false, 105.0f},
                                           SSplashSourceCase{"Ocean", false, true, 107.0f},
                                           SSplashSourceCase{"Neither", false, false, 0.0f}),
                         CaseName<SSplashSourceCase>);

TEST_F(RainTest, SplashesWithoutLifeAreNeitherMadeNorDrawn)
{
    TDefLluvia def = RainDef();
    def.m_bSplash = true;
    def.m_vSplashSize[0] = 40.0f;
    def.m_vSplashSize[1] = 40.0f;
    CGrxLluvia& rain = Start(def);
    // 30 ms stay below the spawn interval, so there are no drops and any draw recorded next would
    // have to be a splash.
    Run(10.0f, 3);
    EXPECT_TRUE(Draws(Record([&] { rain.Draw(); })).empty());
    EXPECT_EQ(rain.GetVisibleSplashCount(), 0u);
}
} // namespace
