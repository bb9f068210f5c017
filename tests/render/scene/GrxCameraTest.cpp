// Camera nodes on an 800x600 null device: projection, frustum planes and culling against hand-computed
// values, projecting and unprojecting, movement, and the camera stack.
#include "render/scene/GrxCamera.h"

#include "RenderFixture.h"
#include "render/scene/AnimController.h"
#include "render/sprites/Sprites.h"

#include <cstdint>
#include <numbers>
#include <string>

namespace
{
// Drives free and target cameras through their setters and compares what they derive from them
// with values worked out by hand. A changed lens, viewport or placement must show in the next
// getter call, so projection, frustum and world position are read with no Apply in between. Path
// playback has a fixed order instead: PlayPath or PlayPathOnce picks the path and reference mode,
// AdvancePath moves time, and Apply writes the pose and closes a finished path. Expected numbers
// rest on the default camera: field of view pi/4, near 1, far 1000, at the origin looking along
// +z. The camera stack is shared state, so the fixture empties it after a test.
constexpr float kCameraPi = std::numbers::pi_v<float>;

// Gives a test body a working device; a failed assertion in SetUp makes GoogleTest skip the body,
// so the tests use Device() without checking it.
class GrxCameraTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        ASSERT_TRUE(MakeDevice());
    }

    // The stack is emptied before the base fixture is torn down. A test that stops at a failed
    // ASSERT between Push and Pop would otherwise leave its cameras on the stack for the next
    // test.
    void TearDown() override
    {
        ClearCameraStack();
        RenderTest::TearDown();
    }

    // Compares a plane with a*x + b*y + c*z + d, whose value is positive on the inner side of the
    // frustum. The distance d gets a looser tolerance because it reaches about 1000, where float
    // steps are far coarser than for the unit normal.
    static void ExpectPlane(const Plane& plane, float a, float b, float c, float d, const char* what)
    {
        EXPECT_NEAR(plane.a, a, 1e-5f) << what;
        EXPECT_NEAR(plane.b, b, 1e-5f) << what;
        EXPECT_NEAR(plane.c, c, 1e-5f) << what;
        EXPECT_NEAR(plane.d, d, 1e-3f) << what;
    }
};

TEST_F(GrxCameraTest, ProjectionFollowsTheLensAndTheViewport)
{
    CGrxFreeCamera camera;
    EXPECT_EQ(camera.GetViewport()->Width, 800u);
    EXPECT_EQ(camera.GetViewport()->Height, 600u);
    const TMatrix4& p = *camera.GetProjection();
    // The default field of view is pi/4, so the half angle is pi/8 and the cotangent about 2.414.
    // The angle is horizontal: m[0] takes the cotangent as it is, and m[5] is scaled by width over
    // height to about 3.219.
    const float cot = 1.0f / std::tan(kCameraPi / 8.0f);
    EXPECT_FLOAT_EQ(p.m[0], cot);
    EXPECT_FLOAT_EQ(p.m[5], cot * 800.0f / 600.0f);
    // With near 1 and far 1000 these are far / (far - near) here and -near * far / (far - near) in
    // m[14], which map view depth 1 to 0 and depth 1000 to 1.
    EXPECT_FLOAT_EQ(p.m[10], 1000.0f / 999.0f);
    EXPECT_FLOAT_EQ(p.m[11], 1.0f);
    EXPECT_FLOAT_EQ(p.m[14], -1000.0f / 999.0f);
    EXPECT_FLOAT_EQ(p.m[15], 0.0f);

    // A new viewport and a forced aspect each rebuild it.
    camera.SetViewport({0, 0, 400, 400, 0.0f, 1.0f});
    // A 400x400 viewport has aspect 1, so both scales equal the cotangent. The forced aspect of 2
    // then overrides the viewport's shape and doubles m[5] while the viewport stays square.
    EXPECT_FLOAT_EQ(camera.GetProjection()->m[5], cot);
    camera.SetAspect(2.0f);
    EXPECT_FLOAT_EQ(camera.GetProjection()->m[5], cot * 2.0f);
}

// Height 0 would make the aspect a division by zero. The projection falls back to aspect 1, and
// Project and Unproject return zeros rather than dividing by the viewport's size.
TEST_F(GrxCameraTest, ZeroSizedViewportGivesASquareProjectionAndNoUnprojection)
{
    CGrxFreeCamera camera;
    camera.SetViewport({0, 0, 0, 0, 0.0f, 1.0f});
    const TMatrix4& p = *camera.GetProjection();
    EXPECT_FLOAT_EQ(p.m[0], p.m[5]);
    const TVector3 point = camera.Unproject(10.0f, 10.0f, 0.5f, false);
    EXPECT_EQ(point.x, 0.0f);
    EXPECT_EQ(point.z, 0.0f);
    EXPECT_EQ(camera.Project({0.0f, 0.0f, 10.0f}, 0).x, 0.0f);
}

struct SFovCase
{
    // Becomes the last part of the GoogleTest name without conversion, so it must be unique in the
    // list and hold just letters, digits or underscores.
    const char* name;
    float requested;
    float stored;
};

// Derives from the plain GoogleTest class and not from the device fixture, so a camera must also
// be constructible and take a field of view when this test has made no device.
class GrxCameraFovTest : public ::testing::TestWithParam<SFovCase>
{
};

TEST_P(GrxCameraFovTest, FieldOfViewStaysInsideTheOpenHalfTurn)
{
    CGrxFreeCamera camera;
    camera.SetFov(GetParam().requested);
    EXPECT_FLOAT_EQ(camera.GetFov(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, GrxCameraFovTest,
                         ::testing::Values(SFovCase{"Zero", 0.0f, 0.1f}, SFovCase{"Negative", -1.0f, 0.1f},
                                           SFovCase{"Four", 4.0f, kCameraPi - 0.1f},
                                           SFovCase{"HalfTurn", kCameraPi, kCameraPi - 0.1f},
                                           SFovCase{"One", 1.0f, 1.0f}),
                         [](const ::testing::TestParamInfo<SFovCase>& fovCase)
                         { return std::string(fovCase.param.name); });

TEST_F(GrxCameraTest, FrustumPlanesOfACameraAtTheOriginLookingAlongZ)
{
    CGrxFreeCamera camera;
    const Frustum& f = *camera.GetFrustum();
    const float ch = std::cos(kCameraPi / 8.0f);
    const float sh = std::sin(kCameraPi / 8.0f);
    // The vertical half angle comes from the horizontal one through the viewport's shape: 600 /
    // 800 = 0.75, and atan(0.75 * tan(pi/8)) is about 0.301 radians. Scaling the angle itself by
    // 0.75 would give about 0.295, which is wrong for a perspective view.
    const float v = std::atan(0.75f * std::tan(kCameraPi / 8.0f));
    // Normals point inwards and the order is far, near, left, right, top, bottom. That order also
    // numbers the bits ClassifySphere returns, so changing it changes the culling masks below.
    ExpectPlane(f.planes[0], 0.0f, 0.0f, -1.0f, 1000.0f, "far");
    ExpectPlane(f.planes[1], 0.0f, 0.0f, 1.0f, -1.0f, "near");
    ExpectPlane(f.planes[2], ch, 0.0f, sh, 0.0f, "left");
    ExpectPlane(f.planes[3], -ch, 0.0f, sh, 0.0f, "right");
    ExpectPlane(f.planes[4], 0.0f, -std::cos(v), std::sin(v), 0.0f, "top");
    ExpectPlane(f.planes[5], 0.0f, std::cos(v), std::sin(v), 0.0f, "bottom");
}

TEST_F(GrxCameraTest, FrustumPlanesFollowAMovedAndTurnedCamera)
{
    // Turned a quarter about Y the camera looks along +x from (10, 0, 5).
    CGrxFreeCamera camera;
    camera.SetPosition({10.0f, 0.0f, 5.0f});
    camera.SetAngles({0.0f, kCameraPi / 2.0f, 0.0f});
    const TVector3 direction = camera.GetDirection();
    EXPECT_NEAR(direction.x, 1.0f, 1e-6f);
    EXPECT_NEAR(direction.z, 0.0f, 1e-6f);
    const Frustum& f = *camera.GetFrustum();
    // Looking along +x from x = 10, the far plane lies at x = 1010 and the near plane at x = 11.
    // With inward normals these become -x + 1010 and x - 11.
    ExpectPlane(f.planes[0], -1.0f, 0.0f, 0.0f, 1010.0f, "far");
    ExpectPlane(f.planes[1], 1.0f, 0.0f, 0.0f, -11.0f, "near");
    // The left plane passes through the camera: its normal leans along the view direction by sin(fov / 2).
    EXPECT_NEAR(f.planes[2].Evaluate({10.0f, 0.0f, 5.0f}), 0.0f, 1e-4f);
    EXPECT_NEAR(f.planes[2].a, std::sin(kCameraPi / 8.0f), 1e-5f);
    EXPECT_NEAR(f.planes[2].b, 0.0f, 1e-6f);
}

struct SCullCase
{
    const char* name;
    Sphere sphere;
    // Zero when the sphere is wholly inside, kFrustumOutside when it is wholly beyond a plane,
    // otherwise a mask of the planes it crosses: 0x1 far, 0x2 near, 0x4 left.
    uint32_t expected;
};

// Joins the camera fixture with a parameter, so these cases run on the 800x600 device and the top
// and bottom planes have the 4:3 shape that the expected masks assume.
class GrxCameraCullTest : public GrxCameraTest, public ::testing::WithParamInterface<SCullCase>
{
};

TEST_P(GrxCameraCullTest, SpheresAreClassifiedAgainstTheFrustum)
{
    CGrxFreeCamera camera;
    EXPECT_EQ(camera.ClassifySphere(GetParam().sphere), GetParam().expected);
}

// The radii are chosen so that a crossing sphere touches a single plane. At z = 1 the side planes
// are sin(pi/8), about 0.38, away and the top and bottom about 0.30, so radius 0.2 crosses the
// near plane alone. The left edge case puts the centre at x = -20.7, z = 50, where the left plane
// evaluates to zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, GrxCameraCullTest,
    ::testing::Values(
        SCullCase{"Inside", {{0.0f, 0.0f, 50.0f}, 1.0f}, 0u},
        SCullCase{"BehindTheCamera", {{0.0f, 0.0f, -5.0f}, 1.0f}, kFrustumOutside},
        SCullCase{"PastTheFarPlane", {{0.0f, 0.0f, 1100.0f}, 10.0f}, kFrustumOutside},
        SCullCase{"OnTheNearPlane", {{0.0f, 0.0f, 1.0f}, 0.2f}, 0x2u},
        SCullCase{"OnTheFarPlane", {{0.0f, 0.0f, 1000.0f}, 5.0f}, 0x1u},
        SCullCase{"FarToTheRight", {{200.0f, 0.0f, 50.0f}, 1.0f}, kFrustumOutside},
        SCullCase{"AcrossTheLeftEdge", {{-50.0f * std::tan(kCameraPi / 8.0f), 0.0f, 50.0f}, 1.0f}, 0x4u},
        SCullCase{"AboveTheTop", {{0.0f, 100.0f, 50.0f}, 1.0f}, kFrustumOutside}),
    [](const ::testing::TestParamInfo<SCullCase>& cullCase) { return std::string(cullCase.param.name); });

// The same node is moved twice between queries, so its world box has to be rebuilt from the local
// box after SetLocalMatrix. A box kept from the first placement would still be reported as inside.
TEST_F(GrxCameraTest, BoxesAreCulledAfterTheirNodesWorldMatrix)
{
    CGrxFreeCamera camera;
    CGrxNode* node = new CGrxNode;
    node->SetLocalBox({{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}});
    TMatrix4 place;
    MatrixTranslation(place, 0.0f, 0.0f, 50.0f);
    node->SetLocalMatrix(place);
    EXPECT_EQ(camera.ClassifyBox(*node->GetWorldBox()), 0u);
    MatrixTranslation(place, 0.0f, 0.0f, -50.0f);
    node->SetLocalMatrix(place);
    EXPECT_EQ(camera.ClassifyBox(*node->GetWorldBox()), kFrustumOutside);
    node->Release();
}

TEST_F(GrxCameraTest, ProjectAndUnprojectAreInverseOnScreenAndBehindTheCameraGivesTheOrigin)
{
    CGrxFreeCamera camera;
    camera.SetPosition({3.0f, -2.0f, 7.0f});
    camera.SetAngles({0.2f, -0.7f, 0.0f});
    // A point straight ahead lands in the middle of the 800x600 viewport whatever the position and
    // angles, so this checks the view matrix apart from the lens.
    const TVector2 centre = camera.Project(*camera.GetWorldPosition() + camera.GetDirection() * 10.0f, 0);
    EXPECT_NEAR(centre.x, 400.0f, 1e-2f);
    EXPECT_NEAR(centre.y, 300.0f, 1e-2f);

    // The unprojected near point of the screen centre sits on the near plane along the view axis.
    const TVector3 onNear = camera.Unproject(400.0f, 300.0f, 0.0f, true);
    EXPECT_NEAR(onNear.x, 0.0f, 1e-5f);
    EXPECT_NEAR(onNear.z, 1.0f, 1e-5f);
    // The last argument chooses view space when true and world space when false. Screen (0, 0) at
    // depth 1 is the far left corner, so x is -1000 * tan(pi/8), about -414. The tolerance is wide
    // because depth near 1 is very sensitive to rounding.
    const TVector3 corner = camera.Unproject(0.0f, 0.0f, 1.0f, true);
    EXPECT_NEAR(corner.z, 1000.0f, 0.5f);
    EXPECT_NEAR(corner.x, -1000.0f * std::tan(kCameraPi / 8.0f), 0.5f);

    for (const TVector2 screen : {TVector2{100.0f, 50.0f}, TVector2{640.0f, 480.0f}})
    {
        // Depth is not linear: 0.5 lies about 2 units ahead of the camera, not halfway to the far
        // plane, as 1000/999 * (1 - 1/z) = 0.5 gives z of about 2.
        const TVector3 world = camera.Unproject(screen.x, screen.y, 0.5f, false);
        const TVector2 back = camera.Project(world, 0);
        EXPECT_NEAR(back.x, screen.x, 0.05f);
        EXPECT_NEAR(back.y, screen.y, 0.05f);
    }

    TVector3 origin{};
    TVector3 direction{};
    camera.ScreenRay(400.0f, 300.0f, false, origin, direction);
    // Normalised before the comparison, so the check concerns the ray's heading and does not
    // depend on the length ScreenRay gives it.
    const TVector3 unit = Normalise(direction);
    EXPECT_NEAR(Dot(unit, camera.GetDirection()), 1.0f, 1e-4f);

    // Without a test for points behind the camera, the perspective division by a negative depth
    // would mirror this point back to the screen centre. It yields (0, 0) instead.
    const TVector2 behind = camera.Project(*camera.GetWorldPosition() - camera.GetDirection() * 10.0f, 0);
    EXPECT_EQ(behind.x, 0.0f);
    EXPECT_EQ(behind.y, 0.0f);
}

TEST_F(GrxCameraTest, MovesAlongTheWorldOrTheHorizontalAxesAndIgnoreOtherModes)
{
    CGrxFreeCamera camera;
    camera.SetAngles({0.0f, kCameraPi / 2.0f, 0.0f}); // looking along +x: right is -z
    // Mode 0 adds the amounts to world x and z and ignores the turn, giving (1, 0, 2).
    camera.Move(1.0f, 2.0f, 0);
    EXPECT_NEAR(camera.GetWorldPosition()->x, 1.0f, 1e-5f);
    EXPECT_NEAR(camera.GetWorldPosition()->z, 2.0f, 1e-5f);
    // Mode 1 uses the camera's own axes laid flat: 3 to the right takes z from 2 to -1, and 5
    // forward takes x from 1 to 6.
    camera.Move(3.0f, 5.0f, 1);
    EXPECT_NEAR(camera.GetWorldPosition()->x, 6.0f, 1e-5f);
    EXPECT_NEAR(camera.GetWorldPosition()->z, -1.0f, 1e-5f);
    camera.Move(3.0f, 5.0f, 2);
    EXPECT_NEAR(camera.GetWorldPosition()->x, 6.0f, 1e-5f);
    camera.MoveForward(4.0f);
    EXPECT_NEAR(camera.GetWorldPosition()->x, 10.0f, 1e-5f);

    // Looking straight down the forward axis has no horizontal length: the yaw gives it instead.
    CGrxFreeCamera down;
    down.SetAngles({kCameraPi / 2.0f, 0.0f, 0.0f});
    down.Move(0.0f, 1.0f, 1);
    // With the pitch at a quarter turn and the yaw at zero, forward falls back to +z, so the step
    // of 1 arrives whole. Normalising the flattened view axis would divide by nearly zero here.
    EXPECT_NEAR(down.GetWorldPosition()->z, 1.0f, 1e-5f);
}

TEST_F(GrxCameraTest, TargetCameraLooksAtItsTargetAndMovesItAlong)
{
    CGrxTargetCamera camera;
    camera.SetPosition({0.0f, 0.0f, -10.0f});
    camera.SetTarget({0.0f, 0.0f, 0.0f});
    const TVector3 direction = camera.GetDirection();
    EXPECT_NEAR(direction.z, 1.0f, 1e-6f);
    const TVector3 targetInView = TransformPoint({0.0f, 0.0f, 0.0f}, *camera.GetView());
    EXPECT_NEAR(targetInView.x, 0.0f, 1e-5f);
    EXPECT_NEAR(targetInView.z, 10.0f, 1e-5f);
    // The camera stands at z = -10, so the near plane lies at z = -9, and with an inward normal it
    // reads z + 9.
    ExpectPlane(camera.GetFrustum()->planes[1], 0.0f, 0.0f, 1.0f, 9.0f, "near");

    camera.Move(2.0f, 0.0f, 0);
    EXPECT_NEAR(camera.GetWorldPosition()->x, 2.0f, 1e-5f);
    EXPECT_NEAR(camera.GetTargetPosition()->x, 2.0f, 1e-5f);
    // The target is shifted by the same step as the camera. From (2, 0, -10) to (0, 5, -10) the
    // step is (-2, 5, 0), which takes the target from (2, 0, 0) to (0, 5, 0). SetPosition, in
    // contrast, leaves the target where it is.
    camera.SetPositionKeepAim({0.0f, 5.0f, -10.0f});
    EXPECT_NEAR(camera.GetTargetPosition()->y, 5.0f, 1e-5f);
    EXPECT_NEAR(camera.GetTargetPosition()->x, 0.0f, 1e-5f);
    EXPECT_TRUE(camera.HasFlags(kGrxNodeCamera));
    EXPECT_EQ(camera.GetTarget()->GetParent(), nullptr) << "the target is not a child";
}

TEST_F(GrxCameraTest, BillboardsFaceTheCameraAppliedLast)
{
    CGrxFreeCamera turned;
    turned.SetPosition({3.0f, 4.0f, 5.0f});
    turned.SetAngles({0.0f, kCameraPi / 2.0f, 0.0f});
    CGrxFreeCamera straight;
    // Two cameras are applied in turn, so a billboard matrix set once and then kept would fail on
    // the second pass.
    for (CGrxFreeCamera* camera : {&turned, &straight})
    {
        camera->Apply();
        const TMatrix4& expected = *camera->GetCameraMatrix();
        const TMatrix4& world = GetBillboardCameraWorld();
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(world.m[i], expected.m[i]) << "element " << i;
    }
    // The turned camera's right axis is not the world's x: a stale matrix would show here.
    turned.Apply();
    EXPECT_NEAR(GetBillboardCameraWorld().m[0], 0.0f, 1e-6f);
}

TEST_F(GrxCameraTest, PopRestoresThePreviousCameraOnTheDevice)
{
    auto* wide = new CGrxFreeCamera;
    wide->SetFov(1.5f);
    auto* narrow = new CGrxFreeCamera;
    narrow->SetFov(0.5f);
    narrow->SetViewport({10, 20, 300, 200, 0.0f, 1.0f});

    wide->Push();
    narrow->Push();
    // The stack holds its own references.
    wide->Release();
    EXPECT_EQ(GetCurrentCamera(), narrow);
    // Copied by value, since the viewport on the device changes again when the narrow camera is
    // popped.
    D3DVIEWPORT9 viewport = *Device().GetViewport();
    EXPECT_EQ(viewport.Width, 300u);

    narrow->Pop();
    EXPECT_EQ(GetCurrentCamera(), wide);
    TMatrix4 projection{};
    ASSERT_TRUE(Device().GetTransform(D3DTS_PROJECTION, &projection));
    EXPECT_FLOAT_EQ(projection.m[0], wide->GetProjection()->m[0]);
    EXPECT_EQ(Device().GetViewport()->Width, 800u);
    // Pop has dropped the stack's reference, so the test's own is the last one and the count
    // reaches zero. The wide camera gave up the test's reference earlier and stays usable just
    // while the stack holds it, so its pointer must not be used after its own Pop.
    EXPECT_EQ(narrow->Release(), 0);

    wide->Pop();
    EXPECT_EQ(GetCurrentCamera(), nullptr);
}
} // namespace

namespace
{
/// Three keys 100 ms apart: the camera moves along x by 10 per key, its field of view narrows from 1.0 by
/// 0.25 per key; the second form sits 100 higher.
CGrxCameraPath* MakeSlidingPath()
{
    auto* path = new CGrxCameraPath(3);
    // Ten keys a second sets the 100 ms spacing, so a time in ms divided by 100 is the position in
    // keys. The caller owns the returned path and must release it.
    path->SetFps(10.0f);
    for (uint32_t i = 0; i < 3; ++i)
    {
        SGrxCameraKey& key = *path->GetKeyForWriting(i);
        key.fNear = 1.0f + static_cast<float>(i);
        key.fFar = 100.0f * static_cast<float>(i + 1);
        key.fFov = 1.0f - 0.25f * static_cast<float>(i);
        key.fRoll = 0.1f * static_cast<float>(i);
        key.vFirst = {10.0f * static_cast<float>(i), 0.0f, 0.0f};
        key.vSecond = {10.0f * static_cast<float>(i), 100.0f, 0.0f};
        // The camera matrices turn by 0.5 radians per key and carry no translation, unlike vFirst
        // and vSecond. This lets a test tell which of the two sources a camera type reads.
        for (TMatrix4& m : key.aCamera)
            MatrixRotationY(m, 0.5f * static_cast<float>(i));
        for (TMatrix4& m : key.aTarget)
            MatrixIdentity(m);
    }
    return path;
}

TEST_F(GrxCameraTest, AFreeCameraFollowsItsPathAndStopsAtTheEndOfAOncePath)
{
    CGrxCameraPath* path = MakeSlidingPath();
    CGrxFreeCamera camera;
    // A missing path and a path with no keys are both refused, and the camera is left not playing.
    EXPECT_FALSE(camera.PlayPath(nullptr, false, 0));
    CGrxCameraPath* empty = new CGrxCameraPath(0);
    EXPECT_FALSE(camera.PlayPathOnce(empty, 0));
    EXPECT_FALSE(camera.IsPlaying());
    EXPECT_EQ(path->GetKey(7).fFar, 0.0f) << "a key past the path reads as zero";
    EXPECT_EQ(path->GetSphere().radius, 0.0f) << "no bounds until the reader sets them";
    EXPECT_FALSE(path->GetSourceName());

    ASSERT_TRUE(camera.PlayPathOnce(path, 0));
    EXPECT_FLOAT_EQ(camera.GetPathRate(), 10.0f);
    // 150 ms is key position 1.5, so x lies halfway between 10 and 20 and the field of view
    // halfway between 0.75 and 0.5, which is 0.625.
    camera.AdvancePath(150);
    camera.Apply();
    EXPECT_NEAR(camera.GetWorldPosition()->x, 15.0f, 1e-3f);
    EXPECT_NEAR(camera.GetFov(), 0.625f, 1e-4f);
    EXPECT_NEAR(camera.GetCameraMatrix()->m[12], 15.0f, 1e-3f);

    camera.AdvancePath(1000);
    camera.Apply();
    EXPECT_FALSE(camera.IsPlaying());
    // Time past the end is held just short of the last key: x = 19.9 matches key position 1.99, or
    // 199 ms, and not the 20 stored in the last key.
    EXPECT_NEAR(camera.GetCameraMatrix()->m[12], 19.9f, 1e-2f);

    // The second form, looping, ended at once by FinishPath.
    ASSERT_TRUE(camera.PlayPath(path, true, 1));
    camera.AdvancePath(50);
    camera.Apply();
    EXPECT_NEAR(camera.GetCameraMatrix()->m[13], 100.0f, 1e-3f);
    // A looping path has no end of its own, so FinishPath ends it; playing is checked after the
    // following Apply.
    camera.FinishPath();
    camera.Apply();
    EXPECT_FALSE(camera.IsPlaying());
    empty->Release();
    path->Release();
}

struct SReferenceCase
{
    const char* name;
    uint32_t mode;
    bool bParent;        ///< under a parent placed at (0, 0, 7)
    bool bOwnFixedFrame; ///< fixed frame replaced by a translation by (1, 2, 3)
    TVector3 expected;   ///< where the first key puts the camera
};

class GrxCameraReferenceTest : public GrxCameraTest, public ::testing::WithParamInterface<SReferenceCase>
{
};

// The first key sits at the origin (first form) or at (0, 100, 0) (second form); before the path the camera
// stands at (5, 0, 0) turned a quarter about y, which leaves the second form's height along y.
TEST_P(GrxCameraReferenceTest, PathPosesAreCarriedIntoTheWorldByTheReferenceFrame)
{
    const SReferenceCase& c = GetParam();
    CGrxCameraPath* path = MakeSlidingPath();
    auto* parent = new CGrxDummyNode;
    TMatrix4 place;
    MatrixTranslation(place, 0.0f, 0.0f, 7.0f);
    parent->SetLocalMatrix(place);
    auto* camera = new CGrxFreeCamera;
    if (c.bParent)
    {
        ASSERT_TRUE(parent->AddChild(camera, false, false));
    }
    if (c.bOwnFixedFrame)
    {
        MatrixTranslation(place, 1.0f, 2.0f, 3.0f);
        camera->SetFixedFrame(place);
    }
    // The placement comes before PlayPath because the mode 1 case is measured from it. In the
    // other modes the path's pose replaces it, and the 5 on x does not appear in the result.
    camera->SetPosition({5.0f, 0.0f, 0.0f});
    camera->SetAngles({0.0f, kCameraPi / 2.0f, 0.0f});
    ASSERT_TRUE(camera->PlayPath(path, true, c.mode));
    EXPECT_EQ(camera->GetReferenceMode(), c.mode);
    // No time has been advanced, so Apply shows the first key exactly.
    camera->Apply();
    const TVector3 position = *camera->GetWorldPosition();
    EXPECT_NEAR(position.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(position.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(position.z, c.expected.z, 1e-3f);
    TMatrix4 product;
    MatrixMultiply(product, *camera->GetView(), *camera->GetCameraMatrix());
    // For matrices made of a rotation and a translation the diagonal sums to 4 just when the
    // rotation part of the product is the identity; a leftover turn makes the sum smaller.
    EXPECT_NEAR(product.m[0] + product.m[5] + product.m[10] + product.m[15], 4.0f, 1e-4f)
        << "view inverts it";
    camera->Release();
    parent->Release();
    path->Release();
}

// Mode 1 alone reads the second form, hence the height of 100 in its row. Turning (0, 100, 0)
// about y leaves it unchanged, and adding the start (5, 0, 0) gives (5, 100, 0). Modes 2 and 3
// carry the first form's origin to the translation of their frame.
const SReferenceCase kReferenceCases[] = {
    {"Absolute", 0, false, false, {0.0f, 0.0f, 0.0f}},
    {"PlacementAtTheStart", 1, false, false, {5.0f, 100.0f, 0.0f}},
    {"DefaultFixedFrame", 2, false, false, {10000.0f, 0.0f, 5000.0f}},
    {"ReplacedFixedFrame", 2, false, true, {1.0f, 2.0f, 3.0f}},
    {"Parent", 3, true, false, {0.0f, 0.0f, 7.0f}},
    {"NoParentIsAbsolute", 3, false, false, {0.0f, 0.0f, 0.0f}},
};

INSTANTIATE_TEST_SUITE_P(Modes, GrxCameraReferenceTest, ::testing::ValuesIn(kReferenceCases),
                         [](const ::testing::TestParamInfo<SReferenceCase>& named)
                         { return std::string(named.param.name); });

TEST_F(GrxCameraTest, AFreeCameraHearsItsPathEndThroughItsReceiverName)
{
    ASSERT_TRUE(CreateMsgRegistry());
    CGrxCameraPath* path = MakeSlidingPath();
    {
        CGrxFreeCamera camera;
        // The receiver name is the camera's address in decimal, which keeps the names of live
        // cameras distinct. The path controller's listener must equal it for the end message to
        // arrive.
        const std::string expected = std::to_string(reinterpret_cast<std::uintptr_t>(&camera));
        ASSERT_TRUE(camera.IsRegistered());
        EXPECT_EQ(std::string(camera.CReceptorMsg::GetName().Text()), expected);
        EXPECT_EQ(camera.GetController()->GetListener(), camera.CReceptorMsg::GetName());

        ASSERT_TRUE(camera.PlayPathOnce(path, 0));
        camera.AdvancePath(1000);
        // The end reached the camera as a message; the next Apply shows the last key and stops following.
        camera.Apply();
        EXPECT_FALSE(camera.IsPlaying());
        EXPECT_NEAR(camera.GetWorldPosition()->x, 19.9f, 1e-2f);
    }
    // The inner block has destroyed the camera by now. It registered under its name, so it has to
    // go while the registry still exists.
    path->Release();
    DestroyMsgRegistry();
}

TEST_F(GrxCameraTest, ATargetCameraTakesItsLensAndTurnFromThePathKeys)
{
    CGrxCameraPath* path = MakeSlidingPath();
    CGrxTargetCamera camera;
    ASSERT_TRUE(camera.PlayPathOnce(path, 0));
    camera.AdvancePath(50);
    camera.Apply();
    EXPECT_NEAR(camera.GetNear(), 1.5f, 1e-4f);
    EXPECT_NEAR(camera.GetFar(), 150.0f, 1e-3f);
    EXPECT_NEAR(camera.GetRoll(), 0.05f, 1e-5f);
    TMatrix4 expected;
    MatrixRotationY(expected, 0.25f);
    // At 50 ms the turn is halfway from 0 to 0.5. All sixteen elements are compared with a pure
    // rotation, so the x of 5 that vFirst would give must be absent: a target camera takes its
    // local matrix from the key's camera matrix.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(camera.GetLocalMatrix()->m[i], expected.m[i], 1e-4f) << "element " << i;
    path->Release();
}
} // namespace

namespace
{
TEST_F(GrxCameraTest, ATargetCameraOrbitsItsTargetAndTurnsItsTargetAroundItself)
{
    CGrxTargetCamera camera;
    camera.SetPosition({0.0f, 0.0f, -10.0f});
    camera.SetTarget({0.0f, 0.0f, 0.0f});
    // A quarter turn about Y takes the offset (0, 0, -10) to (-10, 0, 0) in world axes.
    camera.OrbitTarget(0.0f, kCameraPi / 2.0f, 0);
    EXPECT_NEAR(camera.GetWorldPosition()->x, -10.0f, 1e-4f);
    EXPECT_NEAR(camera.GetWorldPosition()->z, 0.0f, 1e-4f);
    camera.OrbitTarget(0.0f, kCameraPi / 2.0f, 1); // in view axes: another quarter turn the same way
    EXPECT_NEAR(camera.GetWorldPosition()->x, 0.0f, 1e-4f);
    EXPECT_NEAR(camera.GetWorldPosition()->z, 10.0f, 1e-4f);
    camera.OrbitTarget(1.0f, 1.0f, 2);
    EXPECT_NEAR(camera.GetWorldPosition()->z, 10.0f, 1e-4f) << "other modes do nothing";

    // Back at (0, 0, -10) looking along +z: a quarter turn of the target in view space puts it to the side.
    camera.SetPosition({0.0f, 0.0f, -10.0f});
    // The target's offset from the camera is (0, 0, 10). The turn makes it (10, 0, 0), and adding
    // the camera's position puts the target at (10, 0, -10).
    camera.TurnAroundCamera(0.0f, kCameraPi / 2.0f, 0);
    EXPECT_NEAR(camera.GetTargetPosition()->x, 10.0f, 1e-4f);
    EXPECT_NEAR(camera.GetTargetPosition()->z, -10.0f, 1e-4f);
    camera.TurnAroundCamera(0.0f, kCameraPi / 2.0f, 1); // the inverse turn brings it back ahead
    EXPECT_NEAR(camera.GetTargetPosition()->x, 0.0f, 1e-4f);
    EXPECT_NEAR(camera.GetTargetPosition()->z, 0.0f, 1e-4f);
}
} // namespace
