// The game camera in Normal mode: look-at point, zoom ladder and zoom values, inertia, free camera, ground
// sampling, height and pitch adaptation, limits, listener, state records and the kind-12 slot.
#include "CameraFixture.h"
#include "V3dWriter.h"
#include "audio/SoundManager.h"
#include "core/files/ByteStream.h"
#include "core/math/Angles.h"
#include "files/V3dFixtures.h"
#include "graphics/camera/CameraObjective.h"
#include "graphics/camera/RayPicker.h"
#include "graphics/scene/GrxScene.h"
#include "render/files/ModelLoader.h"
#include "render/scene/GrxModel.h"
#include "support/CaseNames.h"
#include "support/FakeObjective.h"
#include "support/SbText.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/Safeguards.h"

namespace
{
using game::IGrxCamera;

// The tolerance bounds each axis on its own, not the distance between the points. A failed axis is
// reported without ending the test, so the remaining axes are still checked.
void ExpectNear3(const TVector3& actual, const TVector3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(CameraTest, PositivePitchLooksDownAndTheLookAtPointLiesAheadOnTheGround)
{
    // Pitch is positive downwards, so the fixture's pitch of 0.5 must give the node a direction
    // with negative y.
    EXPECT_LT(m_pNode->GetDirection().y, 0.0f);
    ExpectNear3(m_camera.GetLookAtPoint(), {1000.0f, 800.0f, 3000.0f}, 0.05f);
    // Yaw 0 faces +z and a quarter turn faces +x, so the point 2000 ahead moves from z = 3000 to x
    // = 3000. Without ground it keeps the camera's own height, and the pitch has no influence on
    // it.
    Place({1000.0f, 800.0f, 1000.0f}, {0.5f, kHalfPi, 0.0f});
    ExpectNear3(m_camera.GetLookAtPoint(), {3000.0f, 800.0f, 1000.0f}, 0.05f);
    FlatGround(25.0f);
    EXPECT_NEAR(m_camera.GetLookAtPoint().y, 25.0f, 0.001f);
}

TEST_F(CameraTest, ZoomStepsStopShortOfTheExtremes)
{
    // Each step moves the destination by 0.15. Six steps outwards give -0.9, and a step that would
    // pass the extreme of -1 is refused rather than clamped, so the destination stays on the
    // ladder. Inwards the extreme is 0.5, so three steps give 0.45 and the fourth is refused.
    for (int i = 0; i < 7; ++i)
        m_camera.ZoomOut(1.0f);
    EXPECT_NEAR(m_camera.GetData().zoom.fDest, -0.9f, 1e-5f) << "the seventh step would reach -1.05";
    m_camera.ResetZoom();
    EXPECT_EQ(m_camera.GetData().zoom.fDest, 0.0f);
    for (int i = 0; i < 4; ++i)
        m_camera.ZoomIn(1.0f);
    EXPECT_NEAR(m_camera.GetData().zoom.fDest, 0.45f, 1e-5f) << "the fourth step would reach 0.6";

    // Zoom steps are ignored in three situations: when zooming is not allowed, when the camera is
    // free, and when the mode is not Normal. The destination therefore stays at 0 throughout.
    m_camera.ResetZoom();
    m_camera.SetAllowedMovement(IGrxCamera::kAllowZoom, false);
    m_camera.ZoomIn(1.0f);
    m_camera.SetAllowedMovement(IGrxCamera::kAllowZoom, true);
    m_camera.SetFreeCamera(true);
    m_camera.ZoomIn(1.0f);
    m_camera.SetFreeCamera(false);
    Data().mode = IGrxCamera::kModePath;
    m_camera.ZoomOut(1.0f);
    EXPECT_EQ(m_camera.GetData().zoom.fDest, 0.0f);
}

TEST_F(CameraTest, TheZoomGlidesToItsDestinationAndHoldsTheKeysMeanwhile)
{
    // With the speed factor at zero the glide is linear: 0.001 per ms over 100 ms gives 0.1. A
    // second full step would give 0.2, so it is cut to the destination of 0.15.
    Data().zoom.fSpeed = 0.001f;
    Data().zoom.fSpeedFactor = 0.0f;
    Data().zoom.fDest = 0.15f;
    Data().dirMov = {0.0f, 0.0f, 1.0f};
    const TVector3 before = Position();
    m_camera.UpdateNormal(100.0f);
    EXPECT_FLOAT_EQ(m_camera.GetData().zoom.fActual, 0.1f);
    m_camera.UpdateNormal(100.0f);
    EXPECT_FLOAT_EQ(m_camera.GetData().zoom.fActual, 0.15f) << "it does not pass its destination";
    EXPECT_NEAR(Position().z, before.z, 0.01f) << "keys do not move the camera while the zoom moves";
    // The frame in which the zoom arrives still ignores the held key. Movement starts with the
    // next frame, when actual and destination values are already equal.
    m_camera.UpdateNormal(100.0f);
    EXPECT_GT(Position().z, before.z + 0.1f);
}

// One zoom position and the values ApplyZoom must derive from it. The speed is a factor around 1,
// while the other values are the camera's own quantities.
struct SZoomCase
{
    std::string name;
    float fActual;
    float height, fov, pitch, targetPitch, speed, targetDist;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as the case type.
void PrintTo(const SZoomCase& c, std::ostream* os)
{
    *os << c.name;
}

class ApplyZoomTest : public CameraTest, public ::testing::WithParamInterface<SZoomCase>
{
};

// ApplyZoom interpolates from the base value towards the Max set for positive zoom and towards the
// Min set for negative zoom, using the share of the extreme reached. For 0.25 with an extreme of
// 0.5 the share is one half, so the height is 1000 + (600 - 1000) * 0.5 = 800.
TEST_P(ApplyZoomTest, GivesTheValuesBetweenBaseAndExtreme)
{
    IGrxCamera::SData& d = Data();
    d.fZoomBaseHeight = 1000.0f, d.fZoomMaxHeight = 600.0f, d.fZoomMinHeight = 1600.0f;
    d.fZoomBaseFOV = 1.0f, d.fZoomMaxFOV = 0.8f, d.fZoomMinFOV = 1.3f;
    d.fZoomBasePitch = 0.6f, d.fZoomMaxPitch = 0.9f, d.fZoomMinPitch = 0.4f;
    d.fZoomBaseTargetPitch = 0.1f, d.fZoomMaxTargetPitch = 0.2f, d.fZoomMinTargetPitch = 0.05f;
    // The speed has no base field because its base is 1, and these amounts are subtracted from it.
    // Full zoom in gives 1 - 0.25 = 0.75, and full zoom out gives 1 + 0.5 = 1.5.
    d.fZoomMaxSpeed = 0.25f, d.fZoomMinSpeed = -0.5f;
    d.fZoomBaseTargetDist = 2000.0f, d.fZoomMaxTargetDist = 1200.0f, d.fZoomMinTargetDist = 3000.0f;
    d.zoom.fActual = GetParam().fActual;
    m_camera.ApplyZoom();
    EXPECT_FLOAT_EQ(d.fHeight, GetParam().height);
    EXPECT_FLOAT_EQ(m_pNode->GetFov(), GetParam().fov);
    EXPECT_FLOAT_EQ(d.fZoomPitch, GetParam().pitch);
    EXPECT_FLOAT_EQ(d.fZoomTargetPitch, GetParam().targetPitch);
    EXPECT_FLOAT_EQ(d.fActualSpeed, GetParam().speed);
    EXPECT_FLOAT_EQ(d.fTargetDist, GetParam().targetDist);
}

INSTANTIATE_TEST_SUITE_P(Zoom, ApplyZoomTest,
                         ::testing::Values(SZoomCase{"Base", 0.0f, 1000, 1.0f, 0.6f, 0.1f, 1.0f, 2000},
                                           SZoomCase{"Max", 0.5f, 600, 0.8f, 0.9f, 0.2f, 0.75f, 1200},
                                           SZoomCase{"Min", -1.0f, 1600, 1.3f, 0.4f, 0.05f, 1.5f, 3000},
                                           SZoomCase{"HalfwayIn", 0.25f, 800, 0.9f, 0.75f, 0.15f, 0.875f,
                                                     1600}),
                         SCaseNameFromPrint());

// Extremes of zero would make the share of the zoom a division by zero, so ApplyZoom has to fall
// back to the base values, with a speed factor of 1.
TEST_F(CameraTest, AZeroOrEqualZoomExtremeGivesTheBaseValuesAndFullPitchSpeed)
{
    IGrxCamera::SData& d = Data();
    d.fZoomBaseHeight = 1000.0f;
    d.fZoomMaxHeight = 600.0f;
    d.zoom.fMax = 0.0f;
    d.zoom.fMin = 0.0f;
    m_camera.ApplyZoom();
    EXPECT_FLOAT_EQ(d.fHeight, 1000.0f);
    EXPECT_FLOAT_EQ(d.fActualSpeed, 1.0f);

    // The pitch speed factor would divide by fMax - fMin.
    FlatGround(0.0f);
    d.bUseTerrain = true;
    d.fTargetDist = 2000.0f;
    d.fTargetPitchSpeed = 0.001f;
    d.fTargetPitchSpeedSmoothAngle = 0.0f;
    d.fTargetPitchSpeedMinFactor = 0.5f;
    // The camera is 2000 above the ground and looks at a point 2000 ahead, so the wanted pitch is
    // a quarter of pi, about 0.785. Full speed turns 0.001 * 100 = 0.1 in this frame, from 0.5 to
    // 0.6. The minimum factor of 0.5 would have stopped it at 0.55.
    Place({1000.0f, 2000.0f, 1000.0f}, {0.5f, 0.0f, 0.0f});
    m_camera.AdaptPitch(true, 100.0f);
    EXPECT_NEAR(m_camera.GetAngles().x, 0.6f, 1e-4f);

    d.fMinHeight = 1200.0f;
    m_camera.ApplyZoom();
    EXPECT_FLOAT_EQ(d.fHeight, 1200.0f) << "the height never falls below the lowest allowed";
}

// A starting inertia and a fixed frame time in ms, with the value expected after each successive
// frame.
struct SDecayCase
{
    std::string name;
    float dt;
    float start;
    std::vector<float> expected; ///< the component after each frame
};

void PrintTo(const SDecayCase& c, std::ostream* os)
{
    *os << c.name;
}

class InertiaDecayTest : public ::testing::TestWithParam<SDecayCase>
{
};

// Decay happens in whole periods of 50 ms, not in proportion to the frame time. The z component
// starts as the negative of x to show that both signs shrink towards zero alike.
TEST_P(InertiaDecayTest, ReleasedKeysDecayByTheFactorPerWholePeriod)
{
    IGrxCamera::SInertia inertia;
    inertia.mov = {GetParam().start, 0.0f, -GetParam().start};
    for (const float expected : GetParam().expected)
    {
        inertia.Update(GetParam().dt, {}, {});
        EXPECT_FLOAT_EQ(inertia.mov.x, expected);
        EXPECT_FLOAT_EQ(inertia.mov.z, -expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inertia, InertiaDecayTest,
    ::testing::Values(SDecayCase{"TwentyFps", 50.0f, 1.0f, {0.6f, 0.36f, 0.216f}},
                      SDecayCase{"AboutSixtyFps", 17.0f, 1.0f, {1.0f, 1.0f, 0.6f, 0.6f, 0.6f, 0.36f}},
                      SDecayCase{"TwoPeriodsInOneFrame", 100.0f, 1.0f, {0.3f}},
                      SDecayCase{"SmallValuesSnapToZero", 50.0f, 0.015f, {0.0f}}),
    SCaseNameFromPrint());

// The growth per frame does not depend on how far a key is pressed: both components gain 0.05 per
// 50 ms. The wanted value only sets where each one stops.
TEST(InertiaRamp, HeldKeysGrowTogetherAndAHalfKeyStopsAtExactlyAHalf)
{
    IGrxCamera::SInertia inertia;
    for (int frame = 1; frame <= 9; ++frame)
    {
        inertia.Update(50.0f, {1.0f, 0.0f, 0.5f}, {});
        EXPECT_FLOAT_EQ(inertia.mov.x, inertia.mov.z) << frame;
        EXPECT_NEAR(inertia.mov.x, 0.05f * static_cast<float>(frame), 1e-5f);
    }
    // The half key reaches its goal on frame 10 and must then hold exactly 0.5, without overshoot
    // or accumulated rounding, while the full key goes on to 0.6 on frame 12.
    for (int frame = 10; frame <= 12; ++frame)
        inertia.Update(50.0f, {1.0f, 0.0f, 0.5f}, {});
    EXPECT_EQ(inertia.mov.z, 0.5f);
    EXPECT_NEAR(inertia.mov.x, 0.6f, 1e-5f);
    for (int frame = 13; frame <= 40; ++frame)
        inertia.Update(50.0f, {1.0f, 0.0f, 0.5f}, {});
    EXPECT_EQ(inertia.mov.x, 1.0f);
    EXPECT_EQ(inertia.mov.z, 0.5f);
}

TEST_F(CameraTest, NoAccelerationTimeReachesTheWantedValuesAtOnceEvenInAZeroFrame)
{
    // One time is zero and the other is text that is not a number. Both must behave as no
    // acceleration time, and the zero frame time below must not keep the inertia from reaching its
    // goal.
    const CSBNode node =
        ParseSbText(".INERTIA_ACCELERATION_TIME_MOV 0.0 .INERTIA_ACCELERATION_TIME_ROT \"x\"");
    m_camera.ReadDefinition(node);
    IGrxCamera::SInertia& inertia = Data().inertia;
    inertia.Update(0.0f, {1.0f, 0.0f, -0.5f}, {0.0f, 2.0f, 0.0f});
    EXPECT_EQ(inertia.mov.x, 1.0f);
    EXPECT_EQ(inertia.mov.z, -0.5f);
    EXPECT_EQ(inertia.rot.y, 1.0f) << "clamped to 1";
}

// Ground, terrain use and limits are all switched on, so any of them still acting on a free camera
// would show up as a changed height, pitch or position.
TEST_F(CameraTest, AFreeCameraIgnoresZoomGroundAndLimitsButRisesWithTheUpKey)
{
    FlatGround(0.0f);
    m_camera.SetFreeCamera(true);
    Data().bUseTerrain = true;
    m_camera.SetLimits({0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 10.0f});
    m_camera.SetUseLimits(true);
    // This acceleration is high enough to bring the inertia to its full value within the first
    // frame, so all five frames move at full speed: 5 * 10 ms * 10 units per ms = 500 units
    // upwards.
    Data().inertia.fAccelerationMov = 1.0f;
    m_camera.SetMoveDirection({0.0f, 1.0f, 0.0f});
    const float pitch = m_camera.GetAngles().x;
    for (int i = 0; i < 5; ++i)
        m_camera.UpdateNormal(10.0f);
    EXPECT_NEAR(Position().y, 800.0f + 5 * 10.0f * 10.0f, 0.1f);
    EXPECT_NEAR(Position().x, 1000.0f, 0.01f) << "outside the limits it stays";
    EXPECT_FLOAT_EQ(m_camera.GetAngles().x, pitch);
}

// With the pivot in use, turning moves the camera along a circle around the look-at point instead
// of turning it on the spot. The yaw changes, while the look-at point and the camera's height stay
// as they were.
TEST_F(CameraTest, PivotRotationOrbitsThePointAheadAtConstantHeight)
{
    Data().bUsePivot = true;
    Data().inertia.fAccelerationRot = 1.0f;
    m_camera.SetRotateDirection({0.0f, 1.0f, 0.0f});
    const TVector3 look = m_camera.GetLookAtPoint();
    m_camera.UpdateNormal(100.0f);
    EXPECT_GT(m_camera.GetAngles().y, 0.1f);
    ExpectNear3(m_camera.GetLookAtPoint(), look, 0.1f);
    EXPECT_NEAR(Position().y, 800.0f, 0.01f);
}

TEST_F(CameraTest, AFrameMovesByTheInertiaTimesTheSpeedThenTimesTheFrameTime)
{
    // Level and facing +z from the origin, so that the move and the turn land unrounded on the node.
    Place({0.0f, 800.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    IGrxCamera::SData& d = Data();
    d.fActualSpeed = 0.85f;
    d.fSpeedMov = 0.01f;
    // The inertia already equals the wanted direction, so there is nothing left to accelerate or
    // decay and the exact comparisons below see 0.05 unchanged.
    d.inertia.mov = d.dirMov = {0.0f, 0.0f, 0.05f};
    d.inertia.rot = d.dirRot = {0.0f, 0.05f, 0.0f};
    const float dt = 1.37f;
    m_camera.FreeMove(dt);
    // These values round differently when the frame time is folded into the speed first.
    EXPECT_EQ(Position().z, (0.05f * (0.85f * 0.01f)) * dt);
    // Turning uses the rotation speed alone. The zoom's speed factor of 0.85 scales movement but
    // not rotation.
    EXPECT_EQ(m_camera.GetAngles().y, (0.05f * d.fSpeedRot) * dt);
}

// Five samples to each side of the centre make 11 by 11 points, 550 / 5 = 110 apart. The costly
// query is asked only where both indices are even, which is 6 * 6 = 36 points, and once more for
// the centre, whose own index of 5 is odd.
TEST_F(CameraTest, GroundSamplingTakesTheHighestPointAndAsksTheCostlyQueryForOneInFour)
{
    FlatGround(10.0f);
    const TVector3 centre{3000.0f, 0.0f, 3000.0f};
    m_pGround->m_uQueries = 0;
    EXPECT_FLOAT_EQ(m_camera.SampleGroundHeight(centre, 550.0f, 5), 10.0f);
    EXPECT_EQ(m_pGround->m_uQueries, 1u + 36u);

    m_pGround->m_uQueries = 0;
    EXPECT_FLOAT_EQ(m_camera.SampleGroundHeight(centre, 550.0f, 0), 10.0f) << "the centre alone";
    EXPECT_EQ(m_pGround->m_uQueries, 1u);

    // A deck over an even-numbered point is seen; one over an odd-numbered point only the height field sees.
    m_pGround->SetRaised({3100.0f, 3100.0f, 3120.0f, 3120.0f, 300.0f});
    EXPECT_FLOAT_EQ(m_camera.SampleGroundHeight(centre, 550.0f, 5), 300.0f);
    m_pGround->SetRaised({3210.0f, 2990.0f, 3230.0f, 3010.0f, 300.0f});
    EXPECT_FLOAT_EQ(m_camera.SampleGroundHeight(centre, 550.0f, 5), 10.0f);
}

/// A model of one horizontal square 2000 units wide at height y around (x, z), as read from a written file.
CGrxModel* MakeDeck(float x, float y, float z)
{
    SV3dGeometry deck;
    deck.header.name = "deck";
    MatrixIdentity(deck.local);
    // The box is flat, with equal lowest and highest y. The sphere's radius of 1500 covers the
    // corners, which lie about 1414 from the centre.
    const float aBox[6] = {x - 1000.0f, y, z - 1000.0f, x + 1000.0f, y, z + 1000.0f};
    std::memcpy(deck.aBox, aBox, sizeof(aBox));
    deck.aSphere[0] = x, deck.aSphere[1] = y, deck.aSphere[2] = z, deck.aSphere[3] = 1500.0f;
    const float aCorners[12] = {x - 1000.0f, y, z - 1000.0f, x + 1000.0f, y, z - 1000.0f,
                                x - 1000.0f, y, z + 1000.0f, x + 1000.0f, y, z + 1000.0f};
    // Each vertex is three floats, 12 bytes, so the four corners take the 48 bytes copied below.
    // The two triangles share the diagonal between corners 1 and 2.
    deck.mesh.vertices = {0x002, 12, 4, {}};
    deck.mesh.vertices.vBytes.resize(sizeof(aCorners));
    std::memcpy(deck.mesh.vertices.vBytes.data(), aCorners, sizeof(aCorners));
    deck.mesh.indices = V3dIndices16({0, 1, 2, 2, 1, 3});
    deck.mesh.vSubsets = {{0, 4, 0, 2, kV3dNoIndex}};
    SV3dFile file;
    std::memcpy(file.header.aBoxMin, aBox, sizeof(file.header.aBoxMin));
    std::memcpy(file.header.aBoxMax, aBox + 3, sizeof(file.header.aBoxMax));
    file.vChunks.emplace_back(deck);
    const std::vector<uint8_t> bytes = WriteV3dFile(file);
    // The caller owns a reference to the returned model and has to release it.
    return GetModelLoader()->LoadModelFromBytes("deck.v3d", 0, bytes.data(), bytes.size());
}

TEST_F(CameraTest, SolidGeometryUnderTheCentreOutranksTheGround)
{
    FlatGround(10.0f);
    CRayPicker picker;
    ASSERT_TRUE(picker.Init(4));
    CGrxModel* pDeck = MakeDeck(3000.0f, 250.0f, 3000.0f);
    ASSERT_NE(pDeck, nullptr);
    EXPECT_NE(picker.RegisterPickableNode(pDeck, 0, 0, 0), nullptr);
    // The registration keeps the deck alive from here on, as the picks below still need it.
    pDeck->Release();
    m_camera.SetPicker(&picker);
    float height = 0.0f;
    ASSERT_TRUE(m_camera.PickGroundHeight({3000.0f, 800.0f, 3000.0f}, height));
    EXPECT_NEAR(height, 250.0f, 0.01f);
    EXPECT_NEAR(m_camera.SampleGroundHeight({3000.0f, 0.0f, 3000.0f}, 550.0f, 0), 250.0f, 0.01f);
    // The deck spans 2000 to 4000 on both axes, so a pick at 500 finds nothing and the sampling
    // falls back to the ground height of 10.
    EXPECT_FALSE(m_camera.PickGroundHeight({500.0f, 800.0f, 500.0f}, height)) << "nothing solid there";
    EXPECT_NEAR(m_camera.SampleGroundHeight({500.0f, 0.0f, 500.0f}, 550.0f, 0), 10.0f, 0.01f);

    // Ground above a buried model: the square of no samples is its centre, which the ground query answers
    // as it answers every even point.
    FlatGround(300.0f);
    EXPECT_NEAR(m_camera.SampleGroundHeight({3000.0f, 0.0f, 3000.0f}, 550.0f, 0), 300.0f, 0.01f);
    EXPECT_NEAR(m_camera.SampleGroundHeight({3000.0f, 0.0f, 3000.0f}, 550.0f, 5), 300.0f, 0.01f);
    // The picker is local to this test and the camera belongs to the fixture, so the camera must
    // let go of the pointer before the picker is destroyed.
    m_camera.SetPicker(nullptr);
}

// The goal is the ground plus the zoom height, 10 + 500 = 510. From 1510 the camera sinks at full
// speed, 1.0 * 100 ms = 100 units. From 610 it is close enough to be slowed and sinks only 20.
TEST_F(CameraTest, HeightFollowsTheGroundAtItsSpeedSlowingNearTheGoal)
{
    FlatGround(10.0f);
    IGrxCamera::SData& d = Data();
    d.bUseTerrain = true;
    d.fHeight = 500.0f;
    d.fHeightSpeed = 1.0f;
    Place({3000.0f, 1510.0f, 3000.0f}, {0.5f, 0.0f, 0.0f});
    m_camera.AdaptHeight(true, 100.0f);
    EXPECT_NEAR(Position().y, 1410.0f, 0.01f);
    Place({3000.0f, 610.0f, 3000.0f}, {0.5f, 0.0f, 0.0f});
    m_camera.AdaptHeight(true, 100.0f);
    EXPECT_NEAR(Position().y, 590.0f, 0.01f) << "100 from the goal of 510: a fifth of the speed";
    // With false as the first argument the camera goes straight to the goal, whatever the frame
    // time.
    m_camera.AdaptHeight(false, 0.0f);
    EXPECT_NEAR(Position().y, 510.0f, 0.01f);
    // The minimum applies to the final height, not to the height above the ground: the result is
    // 600, not 610.
    d.fMinHeight = 600.0f;
    m_camera.AdaptHeight(false, 0.0f);
    EXPECT_NEAR(Position().y, 600.0f, 0.01f);

    // Without a ground source the height is set to the zoom height at once, even though smoothing
    // is asked for, and the minimum of 600 set above does not apply.
    m_camera.SetGroundSource(nullptr);
    m_camera.AdaptHeight(true, 100.0f);
    EXPECT_NEAR(Position().y, 500.0f, 0.01f) << "without ground the height is the zoom's";
}

TEST_F(CameraTest, PitchTurnsTowardsTheElevationOfThePointAhead)
{
    FlatGround(0.0f);
    IGrxCamera::SData& d = Data();
    d.bUseTerrain = true;
    d.fTargetDist = 2000.0f;
    d.fTargetPitchSpeed = 0.001f;
    d.fTargetPitchSpeedMinFactor = 0.5f;
    d.fTargetPitchSpeedSmoothAngle = 0.0f;
    // At the farthest zoom the turning speed is scaled by the minimum factor: 0.001 * 100 * 0.5 =
    // 0.05, so the pitch goes from 0.5 to 0.55.
    d.zoom.fActual = d.zoom.fMin;
    Place({1000.0f, 2000.0f, 1000.0f}, {0.5f, 0.0f, 0.0f});
    EXPECT_NEAR(m_camera.GetTargetElevation(), kPi / 4.0f, 1e-4f);
    m_camera.AdaptPitch(true, 100.0f);
    EXPECT_NEAR(m_camera.GetAngles().x, 0.55f, 1e-4f) << "half speed at the farthest zoom";
    // The zoom's target pitch is subtracted from the elevation, which makes the camera look
    // slightly above the point ahead.
    d.fZoomTargetPitch = 0.1f;
    m_camera.AdaptPitch(false, 0.0f);
    EXPECT_NEAR(m_camera.GetAngles().x, kPi / 4.0f - 0.1f, 1e-4f);

    // With no ground to aim at, the pitch becomes the zoom's pitch in a single step, even with
    // smoothing requested.
    m_camera.SetGroundSource(nullptr);
    d.fZoomPitch = 0.3f;
    m_camera.AdaptPitch(true, 100.0f);
    EXPECT_NEAR(m_camera.GetAngles().x, 0.3f, 1e-5f);
}

// Without ground the look-at point lies at the camera's own height, so the true elevation is zero.
// The 64 yaw steps of 0.1 cover a full turn to meet many different roundings, none of which may
// produce a value that is not finite.
TEST_F(CameraTest, ALevelLookAtPointHasNoElevationWhateverTheRounding)
{
    for (int step = 0; step < 64; ++step)
    {
        Place({123.4f, 800.0f, -56.7f}, {0.5f, 0.1f * static_cast<float>(step), 0.0f});
        const float elevation = m_camera.GetTargetElevation();
        ASSERT_TRUE(std::isfinite(elevation)) << step;
        EXPECT_NEAR(elevation, 0.0f, 1e-3f);
    }
}

TEST_F(CameraTest, LimitsClampInsideTheMarginsOnlyWhenInForce)
{
    m_camera.SetLimits({0.0f, 0.0f, 0.0f, 1000.0f, 0.0f, 1000.0f});
    // The margins are, in order, for lowest x, highest z, highest x and lowest z. They leave x
    // between 0 + 100 and 1000 - 200, and z between 0 + 25 and 1000 - 50.
    Data().limitsModifier = {100.0f, 50.0f, 200.0f, 25.0f};
    float x = -5.0f;
    float z = 5000.0f;
    m_camera.ClampToLimits(x, z);
    EXPECT_EQ(x, 100.0f);
    EXPECT_EQ(z, 950.0f);
    x = 5000.0f;
    z = -5.0f;
    m_camera.ClampToLimits(x, z);
    EXPECT_EQ(x, 800.0f);
    EXPECT_EQ(z, 25.0f);

    // ApplyLimits reports whether it moved the camera. It acts only with limits in use and the
    // camera not free, and a second call finds the camera already inside and returns false.
    Place({5000.0f, 800.0f, 500.0f}, {0.5f, 0.0f, 0.0f});
    EXPECT_FALSE(m_camera.ApplyLimits());
    m_camera.SetUseLimits(true);
    m_camera.SetFreeCamera(true);
    EXPECT_FALSE(m_camera.ApplyLimits());
    m_camera.SetFreeCamera(false);
    EXPECT_TRUE(m_camera.ApplyLimits());
    ExpectNear3(Position(), {800.0f, 800.0f, 500.0f}, 0.01f);
    EXPECT_FALSE(m_camera.ApplyLimits());
}

/// Where the middle of each screen edge meets the ground plane y = 0: top, bottom, left, right; then the middle
/// of the screen.
std::array<TVector3, 5> EdgeGround(CGrxFreeCamera& node)
{
    const float fW = static_cast<float>(node.GetViewport()->Width);
    const float fH = static_cast<float>(node.GetViewport()->Height);
    const float edges[5][2] = {
        {fW * 0.5f, 0.0f}, {fW * 0.5f, fH}, {0.0f, fH * 0.5f}, {fW, fH * 0.5f}, {fW * 0.5f, fH * 0.5f}};
    std::array<TVector3, 5> out{};
    for (size_t i = 0; i < out.size(); ++i)
    {
        TVector3 origin{};
        TVector3 direction{};
        node.ScreenRay(edges[i][0], edges[i][1], false, origin, direction);
        out[i] = origin + direction * (-origin.y / direction.y);
    }
    return out;
}

// Held to the view, the limits keep the ground the camera shows on the box: a camera far off is brought back
// until an edge of its view meets the box's edge; a view wider than the box (a camera high above a small
// map) is held with the box's middle in the middle of the screen; a view reaching the horizon keeps to the
// box as a box of places.
TEST_F(CameraTest, LimitsHeldToTheViewKeepTheGroundShownOnTheBox)
{
    m_pNode->SetViewport({0, 0, 1024, 768, 0.0f, 1.0f});
    m_pNode->SetFov(0.8f);
    m_camera.SetUseLimits(true);
    m_camera.SetLimitsHoldView(true);

    m_camera.SetLimits({0.0f, 0.0f, 0.0f, 20000.0f, 0.0f, 20000.0f});
    Place({-5000.0f, 800.0f, -5000.0f}, {0.9f, 0.0f, 0.0f});
    EXPECT_TRUE(m_camera.ApplyLimits());
    std::array<TVector3, 5> ground = EdgeGround(*m_pNode);
    for (const TVector3& p : ground)
    {
        EXPECT_GE(p.x, -0.5f);
        EXPECT_GE(p.z, -0.5f);
    }
    // At yaw 0 the left of the screen is towards lower x and the bottom towards lower z, so those
    // two edges are the ones that stop the camera when it comes from -5000.
    EXPECT_NEAR(ground[2].x, 0.0f, 0.5f) << "the left edge meets the box's west side";
    EXPECT_NEAR(ground[1].z, 0.0f, 0.5f) << "the bottom edge meets the box's south side";
    EXPECT_FALSE(m_camera.ApplyLimits());

    m_camera.SetLimits({0.0f, 0.0f, 0.0f, 200.0f, 0.0f, 200.0f});
    // At pitch 0.9 and height 800 the middle of the screen meets the ground about 800 / tan(0.9) =
    // 635 ahead. Centring the view on z = 100 therefore puts the camera near z = -535, outside the
    // box itself.
    Place({5000.0f, 800.0f, 5000.0f}, {0.9f, 0.0f, 0.0f});
    EXPECT_TRUE(m_camera.ApplyLimits());
    ground = EdgeGround(*m_pNode);
    EXPECT_NEAR(ground[4].x, 100.0f, 0.5f) << "the box's middle in the middle of the screen";
    EXPECT_NEAR(ground[4].z, 100.0f, 0.5f);
    EXPECT_LT(ground[2].x, 0.0f) << "every edge outside the box";
    EXPECT_GT(ground[3].x, 200.0f);
    EXPECT_LT(ground[1].z, 0.0f);
    EXPECT_GT(ground[0].z, 200.0f);
    EXPECT_FALSE(m_camera.ApplyLimits());

    // The top edge above the horizon.
    Place({5000.0f, 800.0f, 5000.0f}, {0.2f, 0.0f, 0.0f});
    EXPECT_TRUE(m_camera.ApplyLimits());
    ExpectNear3(Position(), {200.0f, 800.0f, 200.0f}, 0.01f);
}

// The height is 40 + 700 = 740, and the camera stands 2000 short of the point along its view, at z
// = 4000 - 2000. Centring also ends the go-to mode set above.
TEST_F(CameraTest, CenterOnLooksAtThePointFromTheGroundPlusTheZoomHeight)
{
    FlatGround(40.0f);
    Data().bUseTerrain = true;
    Data().fZoomBaseHeight = 700.0f;
    Data().mode = IGrxCamera::kModeGoTo;
    m_camera.CenterOn(3000.0f, 4000.0f);
    ExpectNear3(Position(), {3000.0f, 740.0f, 2000.0f}, 0.05f);
    EXPECT_EQ(m_camera.GetMode(), IGrxCamera::kModeNormal);
}

// The hearing point lies 3000 ahead on the level, and 300 below the camera when there is no
// ground, or on the ground when there is. The facing stays level too, despite the pitch of 0.3.
TEST_F(CameraTest, TheListenerSitsAtTheCameraAndHearsAPointAhead)
{
    Place({100.0f, 800.0f, 200.0f}, {0.3f, 0.0f, 0.0f});
    m_camera.UpdateFrame(0.0f);
    CSoundManager& sound = GetSoundManager();
    ExpectNear3(sound.GetListener(), {100.0f, 800.0f, 200.0f}, 0.01f);
    ExpectNear3(sound.GetHearingPoint(), {100.0f, 500.0f, 3200.0f}, 0.05f);
    ExpectNear3(sound.GetListenerFacing(), {0.0f, 0.0f, 1.0f}, 1e-5f);
    FlatGround(15.0f);
    m_camera.UpdateFrame(0.0f);
    EXPECT_NEAR(sound.GetHearingPoint().y, 15.0f, 0.001f);
}

TEST_F(CameraTest, TheStateRecordWritesItsMembersAndAShortStreamChangesNothing)
{
    IGrxCamera::SData state;
    state.pos = {1.0f, 2.0f, 3.0f};
    state.limits[5] = 9.0f;
    state.bUseTerrain = true;
    state.uSamples = 7;
    state.inertia.fFactorMov = 0.25f;
    state.zoom.fMax = 0.75f;
    state.fGoToSpeedFactor = 3.0f;
    auto* pStream = new CByteStream;
    ASSERT_TRUE(state.Write(*pStream));
    // The odd size shows that the members are written one after another without the padding of the
    // structure. Adding or resizing a member changes this number and makes older records
    // unreadable.
    EXPECT_EQ(pStream->Size(), 335u);
    const std::vector<uint8_t> bytes = pStream->Bytes();
    pStream->Release();

    IGrxCamera::SData copy;
    // One missing byte at the end must leave even the first members at their defaults, so a record
    // is taken over completely or not at all.
    auto* pShort = new CByteStream(bytes.data(), bytes.size() - 1);
    EXPECT_FALSE(copy.Read(*pShort));
    pShort->Release();
    EXPECT_EQ(copy.pos.x, 0.0f);
    EXPECT_EQ(copy.fGoToSpeedFactor, 5.0f);

    auto* pWhole = new CByteStream(bytes.data(), bytes.size());
    ASSERT_TRUE(copy.Read(*pWhole));
    pWhole->Release();
    EXPECT_EQ(copy.pos.z, 3.0f);
    EXPECT_EQ(copy.limits[5], 9.0f);
    EXPECT_TRUE(copy.bUseTerrain);
    EXPECT_EQ(copy.uSamples, 7u);
    EXPECT_EQ(copy.inertia.fFactorMov, 0.25f);
    EXPECT_EQ(copy.zoom.fMax, 0.75f);
    EXPECT_EQ(copy.fGoToSpeedFactor, 3.0f);
}

// The camera owns its objective and deletes it on leaving the follow mode, so a pointer kept in a
// saved state would dangle. GetState clears it but keeps the mode, and SetState has to cope with a
// follow mode that has no objective.
TEST_F(CameraTest, SavedStatesNeverCarryTheObjective)
{
    static int s_iIdentity = 0;
    CFakeObjective::s_iDeleted = 0;
    m_camera.SetObjective(new CFakeObjective({0.0f, 0.0f}, &s_iIdentity));
    IGrxCamera::SData saved;
    m_camera.GetState(saved);
    EXPECT_EQ(saved.pObjective, nullptr);
    EXPECT_EQ(saved.mode, IGrxCamera::kModeFollow);
    ExpectNear3(saved.pos, {1000.0f, 800.0f, 1000.0f}, 0.01f);

    m_camera.SetMode(IGrxCamera::kModeNormal, true);
    EXPECT_EQ(CFakeObjective::s_iDeleted, 1);
    Place({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    m_camera.SetState(saved);
    EXPECT_EQ(m_camera.GetMode(), IGrxCamera::kModeNormal) << "a follow without its objective cannot resume";
    ExpectNear3(Position(), {1000.0f, 800.0f, 1000.0f}, 0.01f);
    EXPECT_NEAR(m_camera.GetAngles().x, 0.5f, 1e-5f);
}

TEST_F(CameraTest, KindTwelveIsTheGameCameraAndReleasingGivesUpItsNode)
{
    // The table of creators is shared by the whole program, so the test starts from an empty one
    // and clears it again at the end.
    game::ResetKindCreators();
    game::RegisterBaseKinds();
    game::CGrxObject* pObject = game::GetKindCreator(game::kGrxCamera)();
    auto* pCamera = dynamic_cast<IGrxCamera*>(pObject);
    ASSERT_NE(pCamera, nullptr);
    EXPECT_EQ(pCamera->GetType(), 12);
    EXPECT_FALSE(pCamera->Init(nullptr));
    // The test's own reference keeps the node alive until the final Release. The count of 1
    // returned there shows that Init and ReleaseResources left the references balanced.
    m_pNode->AddRef();
    ASSERT_TRUE(pCamera->Init(m_pNode));
    EXPECT_EQ(pCamera->GetName(), StrHandle("GAME_CAMERA"));
    EXPECT_EQ(pCamera->GetCameraNode(), m_pNode);
    pCamera->ReleaseResources();
    EXPECT_EQ(pCamera->GetCameraNode(), nullptr);
    delete pObject;
    EXPECT_EQ(m_pNode->Release(), 1) << "only the fixture's camera holds it now";
    game::ResetKindCreators();
}
} // namespace
