// Camera travels on the real clock, following an objective and camera paths read from written model files.
#include "CameraFixture.h"
#include "V3dWriter.h"
#include "core/math/Angles.h"
#include "core/runtime/GameTimer.h"
#include "files/V3dFixtures.h"
#include "graphics/camera/CameraObjective.h"
#include "platform/Clock.h"
#include "support/CaseNames.h"
#include "support/FakeObjective.h"

#include <cmath>
#include <fstream>
#include <string>

#include "platform/Safeguards.h"

namespace
{
using game::IGrxCamera;

// Drives the camera's automatic movements and checks where the node ends up, which mode is left
// and whether an objective was deleted. Two measures of time are kept apart: a travel progresses
// with the fake clock, which Frame advances before the update, while following and paths go by the
// length passed to UpdateFrame. SetUp puts the camera at the origin with yaw 0, from where it
// stops 2000 units short of a point ahead of it. Objectives are handed over to the camera, and a
// static counter shows when they are deleted.
class CameraTravelTest : public CameraTest
{
protected:
    // The base class goes first because Place needs the node it creates. The deletion counter is
    // static and would otherwise carry over from the previous test.
    void SetUp() override
    {
        CameraTest::SetUp();
        ResetGameTimer();
        CFakeObjective::s_iDeleted = 0;
        Place({0.0f, 800.0f, 0.0f}, {0.5f, 0.0f, 0.0f});
    }

    // Runs before the members are destroyed, so the fake clock still exists while the timer is
    // reset.
    void TearDown() override
    {
        CameraTest::TearDown();
        ResetGameTimer();
    }

    /// Advances the real clock and runs one frame of the given length.
    void Frame(uint32_t clockMs, float dt = 16.0f)
    {
        // The clock moves first so that this frame already sees the elapsed time. The two lengths
        // need not agree: a travel follows clockMs, not dt.
        m_clock.Advance(clockMs);
        m_camera.UpdateFrame(dt);
    }

    // Must be declared before m_scoped, which refers to it: members are destroyed in reverse
    // order, so the clock outlives that use.
    platform::FakeClock m_clock{5000};
    platform::ScopedClock m_scoped{m_clock};
};

TEST_F(CameraTravelTest, ATravelOfTimeZeroLastsTheDistanceToTheTargetOverTheTravelSpeed)
{
    // 5000 units at 5 x 10 units per millisecond: 100 ms; it ends fTargetDist before the target.
    m_camera.StartGoTo({3000.0f, 4000.0f}, 0.0f, false, 0, IGrxCamera::kModeNormal);
    EXPECT_TRUE(m_camera.IsGoTo());
    // The time comes from the full 5000 units to the target, not from the roughly 3606 units to
    // the end at (3000, 2000).
    EXPECT_EQ(m_camera.GetData().goToTarget.uTime, 100u);
    Frame(50);
    EXPECT_NEAR(Position().x, 1500.0f, 0.05f);
    EXPECT_NEAR(Position().z, 1000.0f, 0.05f);
    EXPECT_TRUE(m_camera.IsGoTo());
    // This makes 130 ms, past the 100 ms of the travel: the camera stops at the end without
    // overshooting.
    Frame(80);
    EXPECT_NEAR(Position().x, 3000.0f, 0.05f);
    EXPECT_NEAR(Position().z, 2000.0f, 0.05f);
    EXPECT_EQ(m_camera.GetMode(), IGrxCamera::kModeNormal);
    EXPECT_EQ(m_camera.GetData().goToTarget.uTime, 0u);
}

TEST_F(CameraTravelTest, WithoutSpeedATravelEndsAtOnceAndDurationsHoldAt32Bits)
{
    // A speed of 0 gives a time of 0 instead of a division by zero, and the next frame arrives
    // even though the clock stands still.
    Data().fGoToSpeedFactor = 0.0f;
    m_camera.StartGoTo({3000.0f, 4000.0f}, 0.0f, false, 0, IGrxCamera::kModeNormal);
    EXPECT_EQ(m_camera.GetData().goToTarget.uTime, 0u);
    Frame(0);
    EXPECT_EQ(m_camera.GetMode(), IGrxCamera::kModeNormal);
    EXPECT_NEAR(Position().z, 2000.0f, 0.05f);

    Data().fGoToSpeedFactor = 1.0f;
    // 2000 units remain from (3000, 2000), and 2000 / 1e-30 is about 2e33 ms. The count has to
    // stop at its maximum, since converting a float beyond the range of uint32_t is undefined.
    Data().fSpeedMov = 1e-30f;
    m_camera.StartGoTo({3000.0f, 4000.0f}, 0.0f, false, 0, IGrxCamera::kModeNormal);
    EXPECT_EQ(m_camera.GetData().goToTarget.uTime, 0xFFFFFFFFu);
}

// One travel started with a time of zero. A speed that is zero or negative is expected to give 0
// ms, not a huge unsigned number.
struct SDurationCase
{
    std::string name;
    TVector2 target; ///< from the camera at the origin
    float fSpeedMov;
    float fGoToSpeedFactor;
    uint32_t expected; ///< milliseconds
};

void PrintTo(const SDurationCase& c, std::ostream* os)
{
    *os << c.name;
}

class CameraTravelDurationTest : public CameraTravelTest, public ::testing::WithParamInterface<SDurationCase>
{
};

TEST_P(CameraTravelDurationTest, ATravelOfTimeZeroTakesTheDistanceOverTheSpeedInFloats)
{
    Data().fSpeedMov = GetParam().fSpeedMov;
    Data().fGoToSpeedFactor = GetParam().fGoToSpeedFactor;
    m_camera.StartGoTo(GetParam().target, 0.0f, false, 0, IGrxCamera::kModeNormal);
    // The comparison is exact: 63560.99 cut to a whole number would be 63560, so a calculation in
    // doubles would miss by one.
    EXPECT_EQ(m_camera.GetData().goToTarget.uTime, GetParam().expected);
}

// 3178.0497 units at 5 x 0.01 per ms: the float quotient is 63561.0, the double one 63560.99.
INSTANTIATE_TEST_SUITE_P(
    Travels, CameraTravelDurationTest,
    ::testing::Values(SDurationCase{"DefinitionSpeed", {2780.0f, 1540.0f}, 0.01f, 5.0f, 63561u},
                      SDurationCase{"NoMovementSpeed", {2780.0f, 1540.0f}, 0.0f, 5.0f, 0u},
                      SDurationCase{"NegativeFactor", {2780.0f, 1540.0f}, 0.01f, -5.0f, 0u}),
    CaseName<SDurationCase>);

TEST_F(CameraTravelTest, ATravelTurnsTheShortWayToItsHeading)
{
    Place({0.0f, 800.0f, 0.0f}, {0.5f, 0.1f, 0.0f});
    // Turning upwards from 0.1 would cover about 6.08 radians. The end is stored as -0.1 instead,
    // a turn of 0.2 the other way, so yaw 0 is reached after half of the 200 ms.
    m_camera.StartGoTo({0.0f, 0.0f}, kTwoPi - 0.1f, true, 200, IGrxCamera::kModeNormal);
    EXPECT_NEAR(m_camera.GetData().goToTarget.fAngleEnd, -0.1f, 1e-5f);
    Frame(100);
    EXPECT_NEAR(m_camera.GetAngles().y, 0.0f, 1e-4f);
}

TEST_F(CameraTravelTest, AnEndOutsideTheLimitsIsClampedAndFacesTheTargetWhenRotationIsAllowed)
{
    m_camera.SetLimits({0.0f, 0.0f, 0.0f, 5000.0f, 0.0f, 5000.0f});
    // Index 1 is the top margin, which lowers the greatest allowed z from 5000 to 4500.
    Data().limitsModifier = {0.0f, 500.0f, 0.0f, 0.0f};
    m_camera.SetUseLimits(true);
    // Facing along x, the travel would end 2000 units before the target at (500, 4990), and only z
    // has to be clamped.
    Place({0.0f, 800.0f, 0.0f}, {0.5f, kHalfPi, 0.0f});
    m_camera.StartGoTo({2500.0f, 4990.0f}, 0.0f, false, 100, IGrxCamera::kModeNormal);
    const IGrxCamera::SGoto& g = m_camera.GetData().goToTarget;
    EXPECT_NEAR(g.endPos.x, 500.0f, 0.01f);
    // endPos is a point on the ground plane, so its y holds the world's z.
    EXPECT_FLOAT_EQ(g.endPos.y, 4500.0f);
    // The call passed false for the angle, but from the clamped end the old heading would miss the
    // target. The new one is atan2(2500 - 500, 4990 - 4500), about 1.33 radians.
    EXPECT_TRUE(g.bUseAngle);
    const float facing = std::atan2(2000.0f, 490.0f);
    Frame(100);
    EXPECT_NEAR(m_camera.GetAngles().y, facing, 1e-4f);

    // From the present yaw of about 1.33 the end would lie near z = 4514, still beyond 4500. The
    // clamping therefore happens again, and only the forbidden rotation keeps the angle out.
    m_camera.SetAllowedMovement(IGrxCamera::kAllowRotation, false);
    m_camera.StartGoTo({2500.0f, 4990.0f}, 0.0f, false, 100, IGrxCamera::kModeNormal);
    EXPECT_FALSE(m_camera.GetData().goToTarget.bUseAngle);
}

TEST_F(CameraTravelTest, FollowingGlidesTowardsTheObjectiveAndEndsOnAKeyOrAtTheLimits)
{
    // Its address is the identity of the followed object, and the number itself plays no part.
    static int s_iBattalion = 0;
    auto* pObjective = new CFakeObjective({0.0f, 3000.0f}, &s_iBattalion);
    m_camera.SetObjective(pObjective);
    EXPECT_EQ(m_camera.GetMode(), IGrxCamera::kModeFollow);
    // 1000 to go at a target distance of 2000: half speed, 0.5 x 10 units per ms for 10 ms.
    m_camera.UpdateFrame(10.0f);
    EXPECT_NEAR(Position().z, 50.0f, 0.01f);

    m_camera.SetMoveDirection({1.0f, 0.0f, 0.0f});
    m_camera.UpdateFrame(10.0f);
    EXPECT_EQ(m_camera.GetMode(), IGrxCamera::kModeNormal);
    EXPECT_EQ(CFakeObjective::s_iDeleted, 1);

    // A direction still held would end the next following by itself and hide the effect of the
    // limits.
    m_camera.SetMoveDirection({});
    m_camera.SetObjective(new CFakeObjective({0.0f, 3000.0f}, &s_iBattalion));
    m_camera.SetLimits({500.0f, 0.0f, 500.0f, 5000.0f, 0.0f, 5000.0f});
    m_camera.SetUseLimits(true);
    m_camera.UpdateFrame(10.0f);
    EXPECT_EQ(m_camera.GetMode(), IGrxCamera::kModeNormal) << "the limits pushed the camera";
    EXPECT_EQ(CFakeObjective::s_iDeleted, 2);
}

TEST_F(CameraTravelTest, ASecondObjectiveForTheSameObjectIsDroppedButNullIdentitiesNeverMatch)
{
    static int s_iBattalion = 0;
    auto* pFirst = new CFakeObjective({0.0f, 0.0f}, &s_iBattalion);
    m_camera.SetObjective(pFirst);
    // The camera keeps the first objective and deletes the newcomer, so a caller must not use a
    // pointer after handing it over.
    m_camera.SetObjective(new CFakeObjective({1.0f, 1.0f}, &s_iBattalion));
    EXPECT_EQ(m_camera.GetObjective(), pFirst);
    EXPECT_EQ(CFakeObjective::s_iDeleted, 1);

    auto* pAnonymous = new CFakeObjective({0.0f, 0.0f}, nullptr);
    m_camera.SetObjective(pAnonymous);
    EXPECT_EQ(m_camera.GetObjective(), pAnonymous);
    // Two null identities count as different objects, so this one replaces pAnonymous. The dropped
    // duplicate, the first objective and pAnonymous make the three deletions.
    auto* pOther = new CFakeObjective({0.0f, 0.0f}, nullptr);
    m_camera.SetObjective(pOther);
    EXPECT_EQ(m_camera.GetObjective(), pOther);
    EXPECT_EQ(CFakeObjective::s_iDeleted, 3);
}

class CameraPathTest : public CameraTravelTest
{
protected:
    /// A path model of two keys at 30 frames per second, written into the data folder.
    std::string WritePath()
    {
        SV3dFile file;
        // The second number of each key comes back as the node's x: a finished path stands close
        // to 200.
        file.vChunks.emplace_back(SV3dCameraPath{{V3dKey(0.7f, 100.0f), V3dKey(0.9f, 200.0f)}});
        const std::vector<uint8_t> bytes = WriteV3dFile(file);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a test plays it. Binary mode keeps Windows from altering bytes that look
        // like line ends.
        std::ofstream(m_dir.Path() / "Path.v3d", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return "Path.v3d";
    }
};

TEST_F(CameraPathTest, AMissingPathEntersPathModeAndReturnsToNormalOnTheNextFrame)
{
    // The return value reports the failure, but the mode has changed all the same, and it takes a
    // frame to fall back.
    EXPECT_FALSE(m_camera.PlayPath("Missing.v3d", 0, true));
    EXPECT_EQ(m_camera.GetMode(), IGrxCamera::kModePath);
    EXPECT_EQ(m_camera.GetPathFrameCount(), 0u);
    m_camera.UpdateFrame(16.0f);
    EXPECT_EQ(m_camera.GetMode(), IGrxCamera::kModeNormal);
}

TEST_F(CameraPathTest, APathWhileFollowingDropsTheObjectiveAndEndsInNormalMode)
{
    static int s_iShip = 0;
    m_camera.SetObjective(new CFakeObjective({0.0f, 3000.0f}, &s_iShip));
    ASSERT_TRUE(m_camera.PlayPath(WritePath().c_str(), 0, true));
    EXPECT_EQ(CFakeObjective::s_iDeleted, 1);
    EXPECT_TRUE(m_camera.IsPathPlaying());
    EXPECT_EQ(m_camera.GetPathFrameCount(), 2u);
    // Each of the two keys counts for one frame of 1000 / 30 ms, about 66.7 ms together.
    EXPECT_NEAR(m_camera.GetPathLength(), 2000.0f / 30.0f, 0.01f);
    m_camera.ZoomIn(1.0f);
    EXPECT_EQ(m_camera.GetData().zoom.fDest, 0.0f) << "no zoom while a path plays";

    m_camera.UpdateFrame(10.0f);
    EXPECT_EQ(m_camera.GetMode(), IGrxCamera::kModePath);
    // With the 10 ms before, this makes 110 ms, past the path's 66.7. The clock was never
    // advanced, so the path runs on frame lengths alone.
    m_camera.UpdateFrame(100.0f);
    EXPECT_EQ(m_camera.GetMode(), IGrxCamera::kModeNormal);
    EXPECT_EQ(m_camera.GetObjective(), nullptr);
    EXPECT_FLOAT_EQ(m_camera.GetData().fZoomBaseFOV, m_pNode->GetFov()) << "the path's lens is the new base";
}

TEST_F(CameraPathTest, LeavingPathModeStopsThePathSoThatTheCameraMovesAgain)
{
    const std::string path = WritePath();
    // The 1 makes the path loop, so it would never end by itself and would keep placing the node
    // if leaving the mode did not stop it.
    ASSERT_TRUE(m_camera.PlayPathEx(path.c_str(), 1, 0, false));
    m_camera.UpdateFrame(16.0f);
    m_camera.CenterOn(3000.0f, 4000.0f);
    EXPECT_EQ(m_camera.GetMode(), IGrxCamera::kModeNormal);
    EXPECT_FALSE(m_camera.IsPathPlaying());
    const TVector3 centred = Position();
    m_camera.UpdateFrame(16.0f);
    EXPECT_NEAR(Position().x, centred.x, 0.01f) << "the path no longer places the node";
    EXPECT_NEAR(Position().z, centred.z, 0.01f);

    ASSERT_TRUE(m_camera.PlayPathEx(path.c_str(), 1, 0, false));
    m_camera.UpdateFrame(16.0f);
    m_camera.StartGoTo({3000.0f, 4000.0f}, 0.0f, false, 100, IGrxCamera::kModeNormal);
    Frame(100);
    EXPECT_NEAR(Position().x, 3000.0f, 0.05f) << "a travel reaches its end";
}

TEST_F(CameraPathTest, FinishPathShowsTheLastKeyAndALoopingPathKeepsPlaying)
{
    const std::string path = WritePath();
    ASSERT_TRUE(m_camera.PlayPathEx(path.c_str(), 1, 0, true));
    // 500 ms cover more than seven rounds of the path. The true above asks for Normal mode at the
    // end, which a loop never reaches.
    for (int i = 0; i < 10; ++i)
        m_camera.UpdateFrame(50.0f);
    EXPECT_EQ(m_camera.GetMode(), IGrxCamera::kModePath);
    EXPECT_TRUE(m_camera.IsPathPlaying());

    ASSERT_TRUE(m_camera.PlayPathEx(path.c_str(), 0, 0, false));
    // The node is moved within this call, without waiting for a frame.
    m_camera.FinishPath();
    // The engine holds a finished path a hundredth of a frame before its last key.
    EXPECT_NEAR(Position().x, 200.0f, 1.0f);
    EXPECT_FALSE(m_camera.IsPathPlaying());
    m_camera.UpdateFrame(16.0f);
    EXPECT_EQ(m_camera.GetMode(), IGrxCamera::kModePath) << "it stays when told not to switch";
}
} // namespace
