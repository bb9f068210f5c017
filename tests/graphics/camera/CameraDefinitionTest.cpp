// Reading camera definition nodes: each key's conversion, the defaults of unreadable values, the key order
// and the blocks of two numbers.
#include "CameraFixture.h"
#include "SampleDataFolder.h"
#include "core/math/Angles.h"
#include "support/CaseNames.h"
#include "support/SbText.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>

#include "platform/Safeguards.h"

namespace
{
using game::IGrxCamera;

// Feeds written definitions to a camera through ReadDefinition and looks at the data and the node
// position they leave behind. The keyed cases read a single key twice into the same camera, once
// with a good value and once with a text, while the fixed tests combine keys whose results depend
// on one another. The sample tests read two files in turn, the battle mode's and then a side's, so
// the second reading starts from what the first one left. They put the ground and the limits in
// place before either reading.
constexpr float kDeg = 2.0f * kPi / 360.0f;

// One row of the key table. The member function turns flags, counts and bit masks into floats, so
// one comparison serves fields of different types.
struct SKeyCase
{
    std::string key;
    std::string value; ///< as written in the file
    float readable;    ///< the member after reading the value
    float unreadable;  ///< the member after reading a text in its place
    std::function<float(const IGrxCamera::SData&)> member;
};

// GoogleTest finds this by argument-dependent lookup and prints the key where it would otherwise
// dump the struct's bytes.
void PrintTo(const SKeyCase& c, std::ostream* os)
{
    *os << c.key;
}

// Each case runs on a fresh fixture, so a row that depends on other keys sees the values those
// have when nothing was written for them.
class DefinitionKeyTest : public CameraTest, public ::testing::WithParamInterface<SKeyCase>
{
protected:
    // Builds a one-key text such as ".VELMOV 2000.0" and returns the member after reading it. The
    // camera is not reset between calls, so a second call works on what the first one left.
    float ReadWith(const std::string& value)
    {
        m_camera.ReadDefinition(ParseSbText("." + GetParam().key + " " + value));
        return GetParam().member(m_camera.GetData());
    }
};

TEST_P(DefinitionKeyTest, ConvertsTheValueAndTakesTheDefaultForAnUnreadableOne)
{
    EXPECT_FLOAT_EQ(ReadWith(GetParam().value), GetParam().readable);
    // The camera still holds the value read just above, so for VELMOV the member must go from 2.0
    // to 0.01. That shows an unreadable value writes the default and does not simply leave the old
    // one standing.
    EXPECT_FLOAT_EQ(ReadWith("\"none\""), GetParam().unreadable);
}

using D = const IGrxCamera::SData&;
// Expected for an unreadable acceleration time: the member is 1 over the time, and a time of 0
// makes that infinite.
const float kInf = std::numeric_limits<float>::infinity();

// Speeds per second become speeds per millisecond (VELMOV 2000 gives 2.0), degrees become radians,
// and an acceleration time in seconds becomes 1 over milliseconds (0.5 gives 1 / 500 = 0.002).
// Several variations are multiplied by a zoom extreme and taken from a base: ZOOM_VAR_HEIGHT 400
// gives 0 - 400 * 0.5 = -200, and ZOOM_VAR_TARGET_DIST 1000 gives 2000 - 1000 * -1 = 3000. The
// ENABLE keys each govern one bit of allowedMov, worth 1 for movement, 2 for rotation and 4 for
// zoom, so clearing rotation in 7 leaves 5.
INSTANTIATE_TEST_SUITE_P(
    Keys, DefinitionKeyTest,
    ::testing::Values(
        SKeyCase{"USE_PIVOT", "0", 0.0f, 0.0f, [](D d) { return d.bUsePivot ? 1.0f : 0.0f; }},
        SKeyCase{"DRAW_DEBUG", "1", 1.0f, 0.0f, [](D d) { return d.bDrawDebug ? 1.0f : 0.0f; }},
        SKeyCase{"VELMOV", "2000.0", 2.0f, 0.01f, [](D d) { return d.fSpeedMov; }},
        SKeyCase{"VELROT", "90.0", 90.0f * 0.001f * kDeg, 0.0014835f * 0.001f * kDeg,
                 [](D d) { return d.fSpeedRot; }},
        SKeyCase{"ADAPTAR_SUELO", "1", 1.0f, 0.0f, [](D d) { return d.bUseTerrain ? 1.0f : 0.0f; }},
        SKeyCase{"INERTIA_FACTOR_MOV", "0.5", 0.5f, 0.6f, [](D d) { return d.inertia.fFactorMov; }},
        SKeyCase{"INERTIA_FACTOR_ROT", "0.25", 0.25f, 0.6f, [](D d) { return d.inertia.fFactorRot; }},
        SKeyCase{"INERTIA_ACCELERATION_TIME_MOV", "0.5", 0.002f, kInf,
                 [](D d) { return d.inertia.fAccelerationMov; }},
        SKeyCase{"INERTIA_ACCELERATION_TIME_ROT", "2.0", 0.0005f, kInf,
                 [](D d) { return d.inertia.fAccelerationRot; }},
        SKeyCase{"ZOOM_MIN", "-2.0", -2.0f, -1.0f, [](D d) { return d.zoom.fMin; }},
        SKeyCase{"ZOOM_MAX", "0.75", 0.75f, 0.5f, [](D d) { return d.zoom.fMax; }},
        SKeyCase{"ZOOM_STEP", "0.2", 0.2f, 0.15f, [](D d) { return d.zoom.fStepAdvance; }},
        SKeyCase{"ZOOM_SPEED", "3.0", 0.003f, 0.002f * 0.001f, [](D d) { return d.zoom.fSpeed; }},
        SKeyCase{"ZOOM_FACTOR", "0.8", 0.8f, 0.5f, [](D d) { return d.zoom.fSpeedFactor; }},
        SKeyCase{"ZOOM_MIN_EFFECTIVE_SPEED", "30.0", 0.3f, 0.0f,
                 [](D d) { return d.zoom.fMinEffectiveSpeed; }},
        SKeyCase{"ZOOM_BASE_HEIGHT", "900.0", 900.0f, 0.0f, [](D d) { return d.fZoomBaseHeight; }},
        SKeyCase{"ZOOM_VAR_HEIGHT", "400.0", -200.0f, 0.0f, [](D d) { return d.fZoomMaxHeight; }},
        SKeyCase{"MIN_HEIGHT", "150.0", 150.0f, 0.0f, [](D d) { return d.fMinHeight; }},
        SKeyCase{"ZOOM_VAR_FOV", "10.0", 10.0f * kDeg, 0.0f, [](D d) { return d.fZoomVarFOV; }},
        SKeyCase{"ZOOM_VAR_PITCH", "20.0", 20.0f * kDeg, 0.0f, [](D d) { return d.fZoomVarPitch; }},
        SKeyCase{"ZOOM_VAR_SPEED", "40.0", 40.0f * 0.01f * -1.0f, 0.0f, [](D d) { return d.fZoomMinSpeed; }},
        SKeyCase{"HEIGHT_SPEED", "500.0", 0.5f, 0.01f, [](D d) { return d.fHeightSpeed; }},
        SKeyCase{"ZOOM_BASE_TARGET_DIST", "1500.0", 1500.0f, 2000.0f,
                 [](D d) { return d.fZoomBaseTargetDist; }},
        SKeyCase{"ZOOM_VAR_TARGET_DIST", "1000.0", 3000.0f, 2000.0f,
                 [](D d) { return d.fZoomMinTargetDist; }},
        SKeyCase{"SAMPLING", "3", 3.0f, 5.0f, [](D d) { return static_cast<float>(d.uSamples); }},
        SKeyCase{"SAMPLING_DIST", "300.0", 300.0f, 550.0f, [](D d) { return d.fSamplingDist; }},
        SKeyCase{"PITCH_IDEAL_ANGLE", "12.0", 12.0f * kDeg, 0.0f, [](D d) { return d.fZoomBaseTargetPitch; }},
        SKeyCase{"PITCH_IDEAL_ANGLE_ZOOM_VAR", "10.0", -10.0f * kDeg * 0.5f, 0.0f,
                 [](D d) { return d.fZoomMaxTargetPitch; }},
        SKeyCase{"PITCH_SPEED", "30.0", 30.0f * 0.001f * kDeg, 0.0f, [](D d) { return d.fTargetPitchSpeed; }},
        SKeyCase{"PITCH_SPEED_MIN_FACTOR", "25.0", 0.25f, 0.0f,
                 [](D d) { return d.fTargetPitchSpeedMinFactor; }},
        SKeyCase{"PITCH_SPEED_SMOOTH_ANGLE", "5.0", 5.0f * kDeg, 0.0f,
                 [](D d) { return d.fTargetPitchSpeedSmoothAngle; }},
        SKeyCase{"PITCH_SPEED_SMOOTH_MIN", "10.0", 0.1f, 0.0f,
                 [](D d) { return d.fTargetPitchSpeedSmoothMin; }},
        SKeyCase{"GOTOTARGET_ADAPTATION_FACTOR", "500.0", 5.0f, 0.0f,
                 [](D d) { return d.goToTarget.fAdaptationFactor; }},
        SKeyCase{"GOTOTARGET_SPEED_FACTOR", "3.0", 3.0f, 0.0f, [](D d) { return d.fGoToSpeedFactor; }},
        SKeyCase{"MIN_DIST_LIMIT_LEFT", "10.0", 10.0f, 0.0f, [](D d) { return d.limitsModifier[0]; }},
        SKeyCase{"MIN_DIST_LIMIT_TOP", "20.0", 20.0f, 0.0f, [](D d) { return d.limitsModifier[1]; }},
        SKeyCase{"MIN_DIST_LIMIT_RIGHT", "30.0", 30.0f, 0.0f, [](D d) { return d.limitsModifier[2]; }},
        SKeyCase{"MIN_DIST_LIMIT_BOTTOM", "40.0", 40.0f, 0.0f, [](D d) { return d.limitsModifier[3]; }},
        SKeyCase{"ENABLE_MOVEMENT", "1", 7.0f, 6.0f, [](D d) { return static_cast<float>(d.allowedMov); }},
        SKeyCase{"ENABLE_ROTATION", "0", 5.0f, 5.0f, [](D d) { return static_cast<float>(d.allowedMov); }},
        SKeyCase{"ENABLE_ZOOM", "\"FALSE\"", 3.0f, 3.0f,
                 [](D d) { return static_cast<float>(d.allowedMov); }}),
    SCaseNameFromPrint());

TEST_F(CameraTest, KeysAreReadInTheTableOrderWhateverTheFileOrder)
{
    // No key in the text sets the base lens: the reading takes it from the node, and both FOV
    // extremes are measured from this 1.0.
    m_pNode->SetFov(1.0f);
    // Values left over from earlier use, so that the reading can be seen to clear both the zoom
    // and the inertia.
    Data().zoom.fActual = 0.3f;
    Data().inertia.mov = {0.5f, 0.0f, 0.0f};
    // The variations stand before the extremes and bases they need, so working through the text in
    // its own order would combine them with the wrong numbers. ZOOM_VAR_PITCH appears twice with
    // the same value, so the result does not depend on which one is taken.
    m_camera.ReadDefinition(ParseSbText(R"(
        .ZOOM_VAR_HEIGHT 100.0 .ZOOM_VAR_PITCH 10.0
        .ZOOM_MIN -2.0 .ZOOM_MAX 1.0 .ZOOM_BASE_HEIGHT 1000.0
        .ANGLE [ 30.0 90.0 ]
        .PITCH_IDEAL_ANGLE_ZOOM_VAR 10.0 .PITCH_IDEAL_ANGLE 20.0
        .MIN_HEIGHT 50.0 .ZOOM_VAR_FOV 5.0 .ZOOM_VAR_PITCH 10.0)"));
    const IGrxCamera::SData& d = m_camera.GetData();
    EXPECT_EQ(d.zoom.fActual, 0.0f);
    EXPECT_EQ(d.inertia.mov.x, 0.0f);
    // The extremes and the base are read before the variation that multiplies them.
    EXPECT_FLOAT_EQ(d.fZoomMaxHeight, 900.0f);
    // The minimum zoom is negative, so its variation adds to the base: 1000 - 100 * -2 = 1200,
    // against 1000 - 100 * 1 = 900 at the maximum.
    EXPECT_FLOAT_EQ(d.fZoomMinHeight, 1200.0f);
    EXPECT_FLOAT_EQ(d.fZoomBaseFOV, 1.0f);
    EXPECT_FLOAT_EQ(d.fZoomMaxFOV, 1.0f - 5.0f * kDeg);
    EXPECT_FLOAT_EQ(d.fZoomMinFOV, 1.0f + 2.0f * 5.0f * kDeg);
    EXPECT_NEAR(m_camera.GetAngles().x, 30.0f * kDeg, 1e-5f);
    EXPECT_NEAR(m_camera.GetAngles().y, 90.0f * kDeg, 1e-5f);
    EXPECT_FLOAT_EQ(d.angle.x, 30.0f * kDeg);
    EXPECT_NEAR(d.fZoomBasePitch, 30.0f * kDeg, 1e-5f) << "the base pitch is taken after ANGLE";
    EXPECT_NEAR(d.fZoomMaxPitch, 30.0f * kDeg - 10.0f * kDeg, 1e-5f);
    // From the 30 degrees of ANGLE, the maximum zoom flattens the pitch to 20 degrees and the
    // minimum steepens it to 50.
    EXPECT_NEAR(d.fZoomMinPitch, 30.0f * kDeg + 20.0f * kDeg, 1e-5f);
    EXPECT_FLOAT_EQ(d.fZoomBaseTargetPitch, 20.0f * kDeg);
    EXPECT_FLOAT_EQ(d.fZoomMaxTargetPitch, 20.0f * kDeg - 10.0f * kDeg * 1.0f);
    EXPECT_FLOAT_EQ(d.fZoomMinTargetPitch, 20.0f * kDeg + 10.0f * kDeg * 2.0f);
}

TEST_F(CameraTest, AngleAndTargetWithFewerThanTwoNumbersAreIgnored)
{
    // Neither angle is zero, so an ignored block can be told from one that was read as (0, 0).
    Place({1000.0f, 800.0f, 1000.0f}, {0.5f, 0.25f, 0.0f});
    m_camera.ReadDefinition(ParseSbText(".ANGLE [ 30.0 ] .TARGET [ 5000.0 ]"));
    EXPECT_NEAR(m_camera.GetAngles().x, 0.5f, 1e-5f);
    EXPECT_NEAR(m_camera.GetAngles().y, 0.25f, 1e-5f);
    EXPECT_NEAR(Position().x, 1000.0f, 0.01f);
    m_camera.ReadDefinition(ParseSbText(".ANGLE [ 30.0 \"up\" ] .TARGET [ \"x\" 5000.0 ]"));
    EXPECT_NEAR(m_camera.GetAngles().x, 0.5f, 1e-5f) << "two values, one of them a number";
    EXPECT_NEAR(Position().x, 1000.0f, 0.01f);

    // Unlike a block that is too short, a value that is no block at all does overwrite the angles.
    // The TARGET check below relies on the yaw of 0 this leaves.
    m_camera.ReadDefinition(ParseSbText(".ANGLE \"level\""));
    EXPECT_NEAR(m_camera.GetAngles().x, 0.0f, 1e-5f) << "a wrong-typed angle is (0, 0)";

    Data().fZoomBaseHeight = 600.0f;
    // TARGET names the point to look at in x and z, and the third number has no effect. At yaw 0
    // the camera stands 2000 units back along z, so 4000 - 2000 = 2000, and its height is the base
    // height set above.
    m_camera.ReadDefinition(ParseSbText(".TARGET [ 3000.0 4000.0 5.0 ]"));
    EXPECT_NEAR(Position().x, 3000.0f, 0.05f);
    EXPECT_NEAR(Position().z, 2000.0f, 0.05f);
    EXPECT_NEAR(Position().y, 600.0f, 0.05f);
}

TEST_F(CameraTest, ASamplingCountThatWouldStallEveryFrameIsRefused)
{
    // Zero is an accepted count and is kept, while -1 and 100000 both fall back to 5, the same
    // default an unreadable value gets.
    m_camera.ReadDefinition(ParseSbText(".SAMPLING 0"));
    EXPECT_EQ(m_camera.GetData().uSamples, 0u);
    m_camera.ReadDefinition(ParseSbText(".SAMPLING -1"));
    EXPECT_EQ(m_camera.GetData().uSamples, 5u);
    m_camera.ReadDefinition(ParseSbText(".SAMPLING 100000"));
    EXPECT_EQ(m_camera.GetData().uSamples, 5u);
}
class SampleCameraTest : public CameraTest, public ::testing::WithParamInterface<const char*>
{
protected:
    // The sample battlefield MUESTRA: 24,000 units a side from the origin.
    static constexpr float kField = 24000.0f;

    // Reads a file of the sample data folder whole. One that cannot be opened yields an empty text
    // and no error at this point.
    static CSBNode Load(const char* name)
    {
        std::ifstream file(std::filesystem::path(kSampleDataFolder) / name);
        // Parentheses could turn this into a function declaration. With braces the iterators,
        // which do not convert to char, still select the string's range constructor.
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        return ParseSbText(text);
    }

    /// The battle mode's camera, then the side's preset, as a battle reads them.
    CSBNode ReadAsTheBattle()
    {
        FlatGround(20.0f);
        // The box has 0 at both ends of y, yet the camera is expected at 300 or higher further
        // down: the limits hold it in x and z, not in height.
        m_camera.SetLimits({0.0f, 0.0f, 0.0f, kField, 0.0f, kField});
        m_camera.SetUseLimits(true);
        m_camera.ReadDefinition(Load("Game/GameModes/Batalla/Camara.sb"));
        const CSBNode side = Load("battlefields/Camara.sb").GetChild(GetParam());
        m_camera.ReadDefinition(side);
        return side;
    }
};

TEST_P(SampleCameraTest, EachSideOfTheSampleBattleKeepsTheCameraOverTheFieldAsItMoves)
{
    // Also catches a preset file that could not be opened or lacks this side, before the camera is
    // judged on it.
    ASSERT_FALSE(ReadAsTheBattle().IsEmpty());
    m_camera.SetMode(IGrxCamera::kModeNormal, true);
    m_camera.SetMoveDirection({1.0f, 0.0f, 1.0f});
    m_camera.SetRotateDirection({0.0f, 1.0f, 0.0f});
    m_camera.ZoomOut(2.0f);
    // 300 frames of 16 ms make 4.8 seconds of moving, turning and zooming out together.
    for (int frame = 0; frame < 300; ++frame)
        m_camera.UpdateFrame(16.0f);
    const TVector3 position = Position();
    // The camera has to stay 400 units inside each edge, so between 400 and 23600, with 0.01
    // allowed for float rounding.
    EXPECT_GE(position.x, 400.0f - 0.01f);
    EXPECT_LE(position.x, kField - 400.0f + 0.01f);
    EXPECT_GE(position.z, 400.0f - 0.01f);
    EXPECT_LE(position.z, kField - 400.0f + 0.01f);
    EXPECT_GE(position.y, 300.0f);
    EXPECT_TRUE(std::isfinite(m_camera.GetAngles().x));
    // Zooming out goes below 0, and the close match means the zoom has arrived at its destination
    // and no longer glides.
    EXPECT_FLOAT_EQ(m_camera.GetData().zoom.fActual, -0.3f);
}

TEST_P(SampleCameraTest, EachSideLooksAtItsTargetAfterTheBattleModesCamera)
{
    // A preset's target is placed at the look-ahead distance read before it: the battle mode's.
    const CSBNode side = ReadAsTheBattle();
    const CSBNode target = side.GetChild("TARGET");
    // The two reads by index below need both numbers, so the test stops here if the block has
    // another shape.
    ASSERT_EQ(target.GetCount(), 2u);
    const TVector3 look = m_camera.GetLookAtPoint();
    EXPECT_NEAR(look.x, target.GetChildAt(0).GetFloat(0.0f), 1.0f);
    EXPECT_NEAR(look.z, target.GetChildAt(1).GetFloat(0.0f), 1.0f);
    // The length expected here is the side's own, while the camera was placed with the battle
    // mode's. Together with the two checks above, this holds only while both definitions give the
    // same ZOOM_BASE_TARGET_DIST.
    EXPECT_NEAR(std::hypot(Position().x - look.x, Position().z - look.z),
                side.GetChild("ZOOM_BASE_TARGET_DIST").GetFloat(0.0f), 1.0f);
}

// The preset's key also becomes the test name's suffix, where GoogleTest accepts letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Sides, SampleCameraTest, ::testing::Values("ATACANTE", "DEFENSOR"),
                         [](const ::testing::TestParamInfo<const char*>& side)
                         { return std::string(side.param); });
} // namespace
