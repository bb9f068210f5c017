// The camera controller: its life over the scene manager, keys turned into direction vectors, the speed
// option, stopping, forwarding (and answering zeros without a camera), screen rays, paths and its
// registration as the game modes' camera service.
#include "graphics/camera/Camera.h"

#include "RenderFixture.h"
#include "app/plugins/Plugins.h"
#include "core/sb/SBNode.h"
#include "support/CaseNames.h"
#include "support/FakeObjective.h"
#include "support/GameCameraStage.h"
#include "support/LogCapture.h"
#include "support/SbText.h"

#include <cmath>
#include <memory>

#include "platform/Safeguards.h"

namespace
{
using game::ICamera;
using game::IGrxCamera;

// Holds a controller that is not yet initialised over a ready stage. Each test calls Init itself,
// which lets some of them check the behaviour before it or its failure.
class CameraControllerTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // The deletion counter is static and outlives a test, so it starts again from zero here.
        CFakeObjective::s_iDeleted = 0;
        m_pStage = std::make_unique<CGameCameraStage>();
    }
    void TearDown() override
    {
        // The camera goes first, while the scene manager and the main camera node it uses still
        // exist. Shutdown may be called again, so tests that already shut the controller down need
        // no special case.
        m_Camera.Shutdown();
        m_pStage.reset();
        RenderTest::TearDown();
    }
    // Valid only between Init and Shutdown, since GetGrxCamera answers null otherwise. The
    // reference belongs to the current camera and must not be kept across a second Init.
    const IGrxCamera::SData& Data() const { return m_Camera.GetGrxCamera()->GetData(); }
    /// Frames of 50 ms, each completing one inertia period.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Camera.GetGrxCamera()->UpdateFrame(50.0f);
    }
    // Writes the file into the test's own directory but returns the bare name, which is what the
    // play calls are given. A function that returns a value cannot use ASSERT_TRUE, hence the
    // EXPECT_TRUE.
    std::string WritePath(uint32_t keys, uint32_t fps)
    {
        EXPECT_TRUE(CGameCameraStage::WriteCameraPath((m_dir.Path() / "path.v3d").string(), keys, fps));
        return "path.v3d";
    }

    std::unique_ptr<CGameCameraStage> m_pStage;
    ICamera m_Camera;
};

// Follows the scene manager's camera pointer through Init, a second Init and two Shutdowns. The
// pointer must match the controller's camera after each Init and be null after each Shutdown.
TEST_F(CameraControllerTest, InitMakesTheSceneCameraOnTheMainNodeInNormalModeAndShutdownGivesItBack)
{
    ASSERT_TRUE(m_Camera.Init());
    IGrxCamera* pFirst = m_Camera.GetGrxCamera();
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(game::GetSceneInstance().GetCamera(), pFirst);
    EXPECT_EQ(pFirst->GetCameraNode(), game::GetMainCamera());
    EXPECT_FALSE(pFirst->GetData().bFreeCamera);
    EXPECT_EQ(pFirst->GetMode(), IGrxCamera::kModeNormal);
    EXPECT_EQ(m_Camera.GetKeyFlags(), 0u);

    // A second Init gives the first camera back before making the next; the sanitizer sees any leak.
    ASSERT_TRUE(m_Camera.Init());
    EXPECT_EQ(game::GetSceneInstance().GetCamera(), m_Camera.GetGrxCamera());
    m_Camera.Shutdown();
    EXPECT_FALSE(m_Camera.IsInitialised());
    EXPECT_EQ(m_Camera.GetGrxCamera(), nullptr);
    EXPECT_EQ(game::GetSceneInstance().GetCamera(), nullptr);
    m_Camera.Shutdown();
    EXPECT_EQ(game::GetSceneInstance().GetCamera(), nullptr);
}

// With the environment shut down there is no main camera node to attach to. Init must then answer
// false without leaving a half made camera in the scene manager.
TEST_F(CameraControllerTest, InitWithoutTheMainCameraNodeFailsAndMakesNothing)
{
    game::ShutdownEnvironment();
    EXPECT_FALSE(m_Camera.Init());
    EXPECT_FALSE(m_Camera.IsInitialised());
    EXPECT_EQ(game::GetSceneInstance().GetCamera(), nullptr);
}

// The scene manager deletes its camera when it shuts down, so the controller's pointer is stale by
// then. Its own Shutdown must forget the camera without deleting it a second time.
TEST_F(CameraControllerTest, ACameraTheSceneManagerDeletedOnItsShutdownIsNotGivenBackAgain)
{
    ASSERT_TRUE(m_Camera.Init());
    game::GetSceneInstance().Shutdown();
    m_Camera.Shutdown();
    EXPECT_EQ(m_Camera.GetGrxCamera(), nullptr);
    // Leaves the shared scene manager initialised again for the fixture's teardown.
    game::GetSceneInstance().Init();
}

// Movement keys occupy the low byte of the mask and rotation keys the next one. For example, 0x902
// is Back (0x2) with TurnRight (0x100) and TiltDown (0x800), giving move (0, 0, -1) and rotate (1,
// 1, 0).
struct SControllerKeyCase
{
    const char* name;
    uint32_t keys;
    TVector3 move;
    TVector3 rotate;
};

// The fixture is already a test class, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in a second ::testing::Test base.
class CameraControllerKeyTest : public CameraControllerTest,
                                public ::testing::WithParamInterface<SControllerKeyCase>
{
};

TEST_P(CameraControllerKeyTest, HeldKeysGiveTheDirectionVectors)
{
    const SControllerKeyCase& c = GetParam();
    ASSERT_TRUE(m_Camera.Init());
    // The mask is split by byte because movement and rotation have separate setters. The flags
    // read back must again be the whole mask.
    m_Camera.SetMoveKeyFlag(c.keys & 0xFFu, true);
    m_Camera.SetRotateKeyFlag(c.keys & 0xFF00u, true);
    EXPECT_EQ(m_Camera.GetKeyFlags(), c.keys);
    // Exact comparison is fine here, as the speeds are still 1 and each component is -1, 0 or 1.
    EXPECT_EQ(Data().dirMov.x, c.move.x);
    EXPECT_EQ(Data().dirMov.y, c.move.y);
    EXPECT_EQ(Data().dirMov.z, c.move.z);
    EXPECT_EQ(Data().dirRot.x, c.rotate.x);
    EXPECT_EQ(Data().dirRot.y, c.rotate.y);
    EXPECT_EQ(Data().dirRot.z, c.rotate.z);
}

// Opposite keys add up to zero rather than one winning: 0x3 holds Forward and Back and gives z =
// 0, and 0xF00 holds both pairs of rotation keys and gives no rotation at all. Keys on different
// axes combine without being normalised, so 0x15 gives (1, 1, 1).
INSTANTIATE_TEST_SUITE_P(
    Keys, CameraControllerKeyTest,
    ::testing::Values(SControllerKeyCase{"Forward", 0x1, {0, 0, 1}, {0, 0, 0}},
                      SControllerKeyCase{"Back", 0x2, {0, 0, -1}, {0, 0, 0}},
                      SControllerKeyCase{"Right", 0x4, {1, 0, 0}, {0, 0, 0}},
                      SControllerKeyCase{"Left", 0x8, {-1, 0, 0}, {0, 0, 0}},
                      SControllerKeyCase{"Up", 0x10, {0, 1, 0}, {0, 0, 0}},
                      SControllerKeyCase{"Down", 0x20, {0, -1, 0}, {0, 0, 0}},
                      SControllerKeyCase{"ForwardAndBackCancel", 0x3, {0, 0, 0}, {0, 0, 0}},
                      SControllerKeyCase{"ForwardRightUp", 0x15, {1, 1, 1}, {0, 0, 0}},
                      SControllerKeyCase{"TurnRight", 0x100, {0, 0, 0}, {0, 1, 0}},
                      SControllerKeyCase{"TurnLeft", 0x200, {0, 0, 0}, {0, -1, 0}},
                      SControllerKeyCase{"TiltUp", 0x400, {0, 0, 0}, {-1, 0, 0}},
                      SControllerKeyCase{"TiltDown", 0x800, {0, 0, 0}, {1, 0, 0}},
                      SControllerKeyCase{"EveryRotationKeyCancels", 0xF00, {0, 0, 0}, {0, 0, 0}},
                      SControllerKeyCase{"TurnAndTiltWithMovement", 0x902, {0, 0, -1}, {1, 1, 0}}),
    CaseName<SControllerKeyCase>);

// Both flags stay stored while they cancel out, so releasing Back brings z from 0 to 1 without
// Forward being pressed again.
TEST_F(CameraControllerTest, ReleasingOneOfTwoOppositeKeysLeavesTheOtherAtFullValue)
{
    ASSERT_TRUE(m_Camera.Init());
    m_Camera.SetMoveKeyFlag(ICamera::kKeyForward | ICamera::kKeyBack, true);
    EXPECT_EQ(Data().dirMov.z, 0.0f);
    m_Camera.SetMoveKeyFlag(ICamera::kKeyBack, false);
    EXPECT_EQ(Data().dirMov.z, 1.0f);
    // The mode keys act only in a mode nothing enters.
    m_Camera.SetModeKeyFlag(ICamera::kKeyModeA, true);
    // Only the Forward bit remains, so the mode key was not recorded either.
    EXPECT_EQ(m_Camera.GetKeyFlags(), static_cast<uint32_t>(ICamera::kKeyForward));
}

// An option and its effect at both ends: the speed the controller stores and the movement the
// camera really reaches.
struct SControllerSpeedCase
{
    const char* name;
    int32_t option;
    // What SetSpeedOption answers; a refused option leaves the speed at its initial 1.
    bool bTaken;
    float speed; ///< each component of the movement speeds afterwards
    float top;   ///< the movement the camera's inertia reaches
};

class CameraControllerSpeedTest : public CameraControllerTest,
                                  public ::testing::WithParamInterface<SControllerSpeedCase>
{
};

// The speed is 0.25 + option / 6, so option 4 gives about 0.917 and option 9 gives 1.75. The
// direction vector takes the full speed, but the inertia stops at 1, which is why options 5 and 9
// both end at a top of 1.
TEST_P(CameraControllerSpeedTest, TheSpeedOptionScalesTheMovementUpToTheInertiaLimit)
{
    const SControllerSpeedCase& c = GetParam();
    ASSERT_TRUE(m_Camera.Init());
    EXPECT_EQ(m_Camera.SetSpeedOption(c.option), c.bTaken);
    EXPECT_FLOAT_EQ(m_Camera.GetVelMovCamera().x, c.speed);
    EXPECT_FLOAT_EQ(m_Camera.GetVelMovCamera().y, c.speed);
    EXPECT_FLOAT_EQ(m_Camera.GetVelMovCamera().z, c.speed);
    m_Camera.SetMoveKeyFlag(ICamera::kKeyForward, true);
    EXPECT_FLOAT_EQ(Data().dirMov.z, c.speed);
    // Forty frames make two seconds, enough inertia periods for the movement to settle at its top
    // value.
    Frames(40);
    EXPECT_FLOAT_EQ(Data().inertia.mov.z, c.top);
}

// Options 4 and 5 lie on either side of the inertia limit, at about 0.917 and 1.083. Options -1
// and 10 are the first values outside the accepted range of 0 to 9.
INSTANTIATE_TEST_SUITE_P(Options, CameraControllerSpeedTest,
                         ::testing::Values(SControllerSpeedCase{"Zero", 0, true, 0.25f, 0.25f},
                                           SControllerSpeedCase{"Four", 4, true, 0.25f + 4.0f / 6.0f,
                                                                0.25f + 4.0f / 6.0f},
                                           SControllerSpeedCase{"Five", 5, true, 0.25f + 5.0f / 6.0f, 1.0f},
                                           SControllerSpeedCase{"Nine", 9, true, 1.75f, 1.0f},
                                           SControllerSpeedCase{"BelowRange", -1, false, 1.0f, 1.0f},
                                           SControllerSpeedCase{"AboveRange", 10, false, 1.0f, 1.0f}),
                         CaseName<SControllerSpeedCase>);

// The new speed applies at once to keys already down, without a new key event: turning left goes
// from -1 to -0.5 and tilting down from 1 to 0.5. The movement speed stays at 1.
TEST_F(CameraControllerTest, TheTurningSpeedScalesPitchAndYawOfTheKeysAlreadyHeld)
{
    ASSERT_TRUE(m_Camera.Init());
    m_Camera.SetRotateKeyFlag(ICamera::kKeyTurnLeft | ICamera::kKeyTiltDown, true);
    m_Camera.SetRotateSpeed(0.5f);
    EXPECT_FLOAT_EQ(Data().dirRot.y, -0.5f);
    EXPECT_FLOAT_EQ(Data().dirRot.x, 0.5f);
    EXPECT_FLOAT_EQ(m_Camera.GetVelMovCamera().x, 1.0f);
}

TEST_F(CameraControllerTest, StopMovementEndsATravelOrAFollowAndStopsAtOnce)
{
    ASSERT_TRUE(m_Camera.Init());
    m_Camera.SetMoveKeyFlag(ICamera::kKeyRight, true);
    // Builds up some inertia first. Without it, the zero expected after the stop would prove
    // nothing.
    Frames(5);
    ASSERT_NE(Data().inertia.mov.x, 0.0f);
    m_Camera.GoTo({5000.0f, 5000.0f}, 1000);
    ASSERT_TRUE(m_Camera.IsGoTo());
    m_Camera.StopMovement();
    EXPECT_FALSE(m_Camera.IsGoTo());
    EXPECT_EQ(m_Camera.GetGrxCamera()->GetMode(), IGrxCamera::kModeNormal);
    // The stop clears the held keys as well as the inertia, so the camera does not set off again
    // from a key that was down before.
    EXPECT_EQ(m_Camera.GetKeyFlags(), 0u);
    EXPECT_EQ(Data().inertia.mov.x, 0.0f);
    EXPECT_EQ(Data().dirMov.x, 0.0f);

    // The camera takes ownership of the objective. Stopping the follow must therefore delete it
    // exactly once and clear the pointer.
    m_Camera.SetObjective(new CFakeObjective({100.0f, 200.0f}, this));
    ASSERT_EQ(m_Camera.GetGrxCamera()->GetMode(), IGrxCamera::kModeFollow);
    m_Camera.StopMovement();
    EXPECT_EQ(m_Camera.GetGrxCamera()->GetMode(), IGrxCamera::kModeNormal);
    EXPECT_EQ(CFakeObjective::s_iDeleted, 1);
    EXPECT_EQ(m_Camera.GetGrxCamera()->GetObjective(), nullptr);
}

// Keys held while a definition is read are dropped, so the old directions do not carry on under
// the new speeds. The speed is stored divided by 1000: .VELMOV 2000.0 becomes 2.
TEST_F(CameraControllerTest, ReadDefinitionReleasesTheHeldKeysBeforeReadingTheNode)
{
    ASSERT_TRUE(m_Camera.Init());
    m_Camera.SetMoveKeyFlag(ICamera::kKeyForward, true);
    m_Camera.SetRotateKeyFlag(ICamera::kKeyTurnLeft, true);
    m_Camera.ReadDefinition(ParseSbText(".VELMOV 2000.0"));
    EXPECT_EQ(m_Camera.GetKeyFlags(), 0u);
    EXPECT_EQ(Data().dirMov.z, 0.0f);
    EXPECT_EQ(Data().dirRot.y, 0.0f);
    EXPECT_FLOAT_EQ(Data().fSpeedMov, 2.0f);
}

TEST_F(CameraControllerTest, RequestsReachTheCamera)
{
    ASSERT_TRUE(m_Camera.Init());
    m_Camera.GoTo({300.0f, 400.0f}, 1500);
    EXPECT_TRUE(m_Camera.IsGoTo());
    EXPECT_EQ(Data().goToTarget.uTime, 1500u);
    EXPECT_EQ(Data().goToTarget.target.x, 300.0f);
    EXPECT_EQ(Data().goToTarget.target.y, 400.0f);
    EXPECT_FALSE(Data().goToTarget.bUseAngle);
    // A new travel replaces the one under way, including its time and its use of an angle.
    m_Camera.GoToWithAngle({1.0f, 2.0f}, 1.0f, 250);
    EXPECT_EQ(Data().goToTarget.uTime, 250u);
    EXPECT_TRUE(Data().goToTarget.bUseAngle);
    EXPECT_FLOAT_EQ(Data().goToTarget.fAngleEnd, 1.0f);

    // Centring ends the travel. The ground point's second coordinate is the world's z, so (1000,
    // -500) is looked at as x = 1000, z = -500.
    m_Camera.CenterOn({1000.0f, -500.0f});
    EXPECT_FALSE(m_Camera.IsGoTo());
    const TVector3 look = m_Camera.GetLookAtPoint();
    EXPECT_NEAR(look.x, 1000.0f, 0.01f);
    EXPECT_NEAR(look.z, -500.0f, 0.01f);
    // The controller's position and angles are compared with the main camera node's own, since
    // they are read from the camera's node and not kept separately.
    const TVector3* pNodePosition = game::GetMainCamera()->GetWorldPosition();
    EXPECT_EQ(m_Camera.GetPosition().x, pNodePosition->x);
    EXPECT_EQ(m_Camera.GetPosition().z, pNodePosition->z);
    EXPECT_EQ(m_Camera.GetAngles().y, game::GetMainCamera()->GetAngles()->y);

    // Zoom requests add up at 0.15 per unit: 2 in gives 0.3, and 3 out takes off 0.45 to leave
    // -0.15. Only the destination is checked, as no frame has run to move towards it.
    m_Camera.ZoomIn(2.0f);
    EXPECT_FLOAT_EQ(Data().zoom.fDest, 0.3f);
    m_Camera.ZoomOut(3.0f);
    EXPECT_FLOAT_EQ(Data().zoom.fDest, -0.15f);
    m_Camera.ResetZoom();
    EXPECT_EQ(Data().zoom.fDest, 0.0f);

    m_Camera.SetLimits({1, 2, 3, 4, 5, 6});
    m_Camera.SetUseLimits(true);
    EXPECT_EQ(Data().limits, (std::array<float, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(Data().bUseLimits);
    // Taking zoom away leaves movement and rotation, so each kind of movement is switched on its
    // own.
    EXPECT_TRUE(m_Camera.SetAllowedMovement(IGrxCamera::kAllowZoom, false));
    EXPECT_EQ(Data().allowedMov,
              static_cast<uint32_t>(IGrxCamera::kAllowMovement | IGrxCamera::kAllowRotation));
    m_Camera.SetMoveDirection({0.5f, 0.0f, -1.0f});
    EXPECT_EQ(m_Camera.GetMoveDirection().x, 0.5f);
    EXPECT_EQ(m_Camera.GetMoveDirection().z, -1.0f);

    // The objective lives as long as the camera follows it, and shutting the controller down
    // deletes both.
    m_Camera.SetObjective(new CFakeObjective({100.0f, 200.0f}, this));
    EXPECT_NE(m_Camera.GetGrxCamera()->GetObjective(), nullptr);
    EXPECT_EQ(CFakeObjective::s_iDeleted, 0);
    m_Camera.Shutdown();
    EXPECT_EQ(CFakeObjective::s_iDeleted, 1) << "the camera owns the objective";
}

// Runs every request twice, once before the first Init and once after a Shutdown, because both
// states have no camera and must behave the same.
TEST_F(CameraControllerTest, WithoutACameraEveryRequestDoesNothingAndAnswersZeros)
{
    const auto everything = [this]()
    {
        m_Camera.SetMoveKeyFlag(ICamera::kKeyForward, true);
        m_Camera.SetRotateKeyFlag(ICamera::kKeyTurnLeft, true);
        m_Camera.StopMovement();
        m_Camera.ReadDefinition(CSBNode());
        m_Camera.GoTo({1.0f, 2.0f}, 10);
        m_Camera.GoToWithAngle({1.0f, 2.0f}, 1.0f, 10);
        m_Camera.CenterOn({1.0f, 2.0f});
        // The controller takes over the objective even when it has no camera to pass it to, so it
        // must delete it itself. Each run of the lambda adds one to the counter.
        m_Camera.SetObjective(new CFakeObjective({100.0f, 200.0f}, this));
        m_Camera.ZoomIn(1.0f);
        m_Camera.ZoomOut(1.0f);
        m_Camera.ResetZoom();
        m_Camera.SetLimits({});
        m_Camera.SetUseLimits(true);
        m_Camera.SetMoveDirection({1.0f, 1.0f, 1.0f});
        m_Camera.FinishPath();
        m_Camera.StopPath();
        EXPECT_FALSE(m_Camera.IsGoTo());
        EXPECT_FALSE(m_Camera.PlayPath("path.v3d", 0, true));
        EXPECT_FALSE(m_Camera.PlayPathEx("path.v3d", 1, 2, true));
        EXPECT_FALSE(m_Camera.IsNodeFlagSet());
        EXPECT_EQ(Length(m_Camera.GetMoveDirection()), 0.0f);
        EXPECT_EQ(Length(m_Camera.GetPosition()), 0.0f);
        EXPECT_EQ(Length(m_Camera.GetAngles()), 0.0f);
        EXPECT_EQ(Length(m_Camera.GetLookAtPoint()), 0.0f);
        const ICamera::SScreenRay ray = m_Camera.UnprojectScreen(512.0f, 384.0f);
        // Lengths are never negative, so a sum of zero means that both vectors are zero.
        EXPECT_EQ(Length(ray.origin) + Length(ray.direction), 0.0f);
        const TVector2 screen = m_Camera.ProjectToScreen({0.0f, 0.0f, 100.0f});
        EXPECT_EQ(screen.x + screen.y, 0.0f);
    };
    // The path file really exists, so the refusals to play it come from the missing camera and not
    // from a missing file.
    WritePath(3, 10);
    everything();
    EXPECT_EQ(CFakeObjective::s_iDeleted, 1) << "an objective given to no camera is deleted";
    ASSERT_TRUE(m_Camera.Init());
    m_Camera.Shutdown();
    everything();
    EXPECT_EQ(CFakeObjective::s_iDeleted, 2);
    EXPECT_EQ(game::GetSceneInstance().GetCamera(), nullptr);
}

// The size of the real window. The points given to UnprojectScreen stay in the virtual 1024 by 768
// screen whatever this size is.
struct SControllerWindowCase
{
    const char* name;
    uint32_t width;
    uint32_t height;
};

class CameraControllerScreenTest : public CameraControllerTest,
                                   public ::testing::WithParamInterface<SControllerWindowCase>
{
};

TEST_P(CameraControllerScreenTest, TheVirtualScreenCentreGivesTheRayAlongTheView)
{
    const SControllerWindowCase& c = GetParam();
    // The window size is set before Init, so the camera is made with the window of the case.
    CGameCameraStage::SetWindowSize(c.width, c.height);
    ASSERT_TRUE(m_Camera.Init());
    CGrxFreeCamera* pNode = game::GetMainCamera();
    pNode->SetPosition({100.0f, 500.0f, -200.0f});
    pNode->SetAngles({0.5f, 0.75f, 0.0f});
    // (512, 384) is the middle of the virtual screen, so the ray must run along the view direction
    // in every window.
    const ICamera::SScreenRay ray = m_Camera.UnprojectScreen(512.0f, 384.0f);
    const TVector3 forward = pNode->GetDirection();
    // The ray's direction is not of unit length, so it is divided by its length before the
    // comparison. The assertion keeps a zero vector from causing a division by zero.
    const float length = Length(ray.direction);
    ASSERT_GT(length, 0.0f);
    EXPECT_NEAR(ray.direction.x / length, forward.x, 1e-4f);
    EXPECT_NEAR(ray.direction.y / length, forward.y, 1e-4f);
    EXPECT_NEAR(ray.direction.z / length, forward.z, 1e-4f);
    // The ray starts on the near plane in front of the camera.
    const TVector3 toOrigin = ray.origin - *pNode->GetWorldPosition();
    // The dot product with the view direction measures how far ahead of the camera the ray starts.
    // The tolerance is a thousandth of the near distance, so it scales with that value.
    EXPECT_NEAR(toOrigin.x * forward.x + toOrigin.y * forward.y + toOrigin.z * forward.z, pNode->GetNear(),
                pNode->GetNear() * 1e-3f);

    // The virtual corner is the window's corner: a point along that ray projects back onto pixel (0, 0).
    const ICamera::SScreenRay corner = m_Camera.UnprojectScreen(0.0f, 0.0f);
    const TVector2 back = m_Camera.ProjectToScreen(corner.origin + corner.direction * 0.5f);
    EXPECT_NEAR(back.x, 0.0f, 0.05f);
    EXPECT_NEAR(back.y, 0.0f, 0.05f);
    // Projection answers in window pixels, not in virtual ones: in the 800 by 600 window a point
    // straight ahead gives (400, 300), although the ray through it was asked for at (512, 384).
    const TVector2 centre = m_Camera.ProjectToScreen(*pNode->GetWorldPosition() + forward * 1000.0f);
    EXPECT_NEAR(centre.x, static_cast<float>(c.width) / 2.0f, 0.05f);
    EXPECT_NEAR(centre.y, static_cast<float>(c.height) / 2.0f, 0.05f);
    // A point behind the camera has no place on the screen and is answered with zeros, the same
    // values as the top left pixel. Callers cannot tell the two apart by the result.
    const TVector2 behind = m_Camera.ProjectToScreen(*pNode->GetWorldPosition() - forward * 1000.0f);
    EXPECT_EQ(behind.x, 0.0f);
    EXPECT_EQ(behind.y, 0.0f);
}

// The sizes cover the virtual one, a smaller one of the same 4:3 shape, and a 16:9 one where the
// two axes scale by different factors.
INSTANTIATE_TEST_SUITE_P(Windows, CameraControllerScreenTest,
                         ::testing::Values(SControllerWindowCase{"VirtualSize", 1024, 768},
                                           SControllerWindowCase{"Smaller", 800, 600},
                                           SControllerWindowCase{"Wide", 1600, 900}),
                         CaseName<SControllerWindowCase>);

// Four keys at 10 per second span 300 ms, and the path runs from x = 0 to x = 30. After 150 ms the
// camera is halfway, at 15.
TEST_F(CameraControllerTest, APathPlaysUntilFinishedOrStoppedWhereItIs)
{
    ASSERT_TRUE(m_Camera.Init());
    const std::string file = WritePath(4, 10);
    ASSERT_TRUE(m_Camera.PlayPathEx(file.c_str(), 0, 0, false));
    EXPECT_TRUE(m_Camera.IsNodeFlagSet());
    EXPECT_EQ(m_Camera.GetGrxCamera()->GetMode(), IGrxCamera::kModePath);
    m_Camera.GetGrxCamera()->UpdateFrame(150.0f);
    // The node's changes are applied before its world position is read.
    game::GetMainCamera()->Apply();
    const TVector3 halfway = *game::GetMainCamera()->GetWorldPosition();
    EXPECT_NEAR(halfway.x, 15.0f, 0.01f);
    m_Camera.StopPath();
    EXPECT_FALSE(m_Camera.IsNodeFlagSet());
    // Another 150 ms would reach the end if the path were still playing. Staying at 15 shows that
    // StopPath leaves the camera where it was.
    m_Camera.GetGrxCamera()->UpdateFrame(150.0f);
    game::GetMainCamera()->Apply();
    EXPECT_NEAR(game::GetMainCamera()->GetWorldPosition()->x, 15.0f, 0.01f);

    ASSERT_TRUE(m_Camera.PlayPath(file.c_str(), 0, true));
    EXPECT_TRUE(m_Camera.IsNodeFlagSet());
    // Finishing differs from stopping: the camera jumps to the last key, at x = 30, and the node
    // flag is cleared without any frame being run.
    m_Camera.FinishPath();
    EXPECT_FALSE(m_Camera.IsNodeFlagSet());
    EXPECT_NEAR(game::GetMainCamera()->GetWorldPosition()->x, 30.0f, 0.2f);
    // The return to normal mode is checked after one more frame.
    m_Camera.GetGrxCamera()->UpdateFrame(10.0f);
    EXPECT_EQ(m_Camera.GetGrxCamera()->GetMode(), IGrxCamera::kModeNormal);
}

TEST_F(CameraControllerTest, TheModeServiceMakesStartsAndClearsTheController)
{
    // Clears the global registry first, so the hooks found below can only come from the
    // registration under test.
    ResetPlugins();
    game::RegisterCameraService(Plugins());
    const SModeServiceHooks& hooks = Plugins().ModeService(EModeService::Camera);
    ASSERT_NE(hooks.pfnCreate, nullptr);
    ASSERT_NE(hooks.pfnStart, nullptr);
    ASSERT_NE(hooks.pfnClear, nullptr);
    ASSERT_NE(hooks.pfnDestroy, nullptr);
    // The hooks pass the controller as an untyped pointer, which the test casts back to look
    // inside. It belongs to whoever called pfnCreate until pfnDestroy takes it.
    void* pService = hooks.pfnCreate();
    ASSERT_NE(pService, nullptr);
    auto* pCamera = static_cast<ICamera*>(pService);
    // The capture must exist before the start hook runs, or the message would be missed.
    LogCapture log;
    EXPECT_TRUE(hooks.pfnStart(pService, StrHandle()));
    EXPECT_TRUE(log.Contains("camera: the game camera started"));
    EXPECT_TRUE(pCamera->IsInitialised());
    EXPECT_EQ(game::GetSceneInstance().GetCamera(), pCamera->GetGrxCamera());
    // Clearing gives the camera back but keeps the controller alive, so it can still be queried
    // here. Only the destroy hook ends it, and pCamera must not be used after that.
    hooks.pfnClear(pService);
    EXPECT_FALSE(pCamera->IsInitialised());
    EXPECT_EQ(game::GetSceneInstance().GetCamera(), nullptr);
    hooks.pfnDestroy(pService);
    // Removes the registration again so that it does not reach the tests that follow.
    ResetPlugins();
}
} // namespace
