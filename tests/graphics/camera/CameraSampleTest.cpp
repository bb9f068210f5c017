// The sample battle's camera data: the battle mode's own definition at the root of its file, and each side's
// preset beside the battlefields giving every camera key a value of the kind it is read as and placing the
// camera on the battlefield behind its side's deployment; the battle's camera path loads above the hills.
#include "RendererFixture.h"
#include "SampleDataFolder.h"
#include "core/files/FileSystem.h"
#include "core/sb/SBNode.h"
#include "core/sb/SBParser.h"
#include "core/strings/StrHandle.h"
#include "render/files/ModelLoader.h"
#include "render/scene/GrxMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace
{
// The sample battlefield MUESTRA: 24,000 units a side from the origin.
constexpr float kFieldSize = 24000.0f;

/// A deployment area of MUESTRA (data/sources/battle/muestra.txt): its centre, the heading its troops face
/// in degrees, and its width and depth.
struct SArea
{
    const char* side;
    float x, z, heading, width, depth;
};
constexpr SArea kAreas[] = {{"DEFENSOR", 12000.0f, 3000.0f, 0.0f, 8000.0f, 3000.0f},
                            {"ATACANTE", 12000.0f, 21000.0f, 180.0f, 8000.0f, 3000.0f}};

// The battle's opening sweep is drawn for the small sample battlefield: 1,280 a side, hills up to 120.
constexpr float kSweepFieldSize = 1280.0f;
constexpr float kSweepHighestGround = 120.0f;

const char* const kFloatKeys[] = {"VELMOV",
                                  "VELROT",
                                  "INERTIA_FACTOR_MOV",
                                  "INERTIA_FACTOR_ROT",
                                  "INERTIA_ACCELERATION_TIME_MOV",
                                  "INERTIA_ACCELERATION_TIME_ROT",
                                  "ZOOM_MIN",
                                  "ZOOM_MAX",
                                  "ZOOM_STEP",
                                  "ZOOM_SPEED",
                                  "ZOOM_FACTOR",
                                  "ZOOM_MIN_EFFECTIVE_SPEED",
                                  "ZOOM_BASE_HEIGHT",
                                  "ZOOM_VAR_HEIGHT",
                                  "MIN_HEIGHT",
                                  "ZOOM_VAR_FOV",
                                  "ZOOM_VAR_PITCH",
                                  "ZOOM_VAR_SPEED",
                                  "HEIGHT_SPEED",
                                  "ZOOM_BASE_TARGET_DIST",
                                  "ZOOM_VAR_TARGET_DIST",
                                  "SAMPLING_DIST",
                                  "PITCH_IDEAL_ANGLE",
                                  "PITCH_IDEAL_ANGLE_ZOOM_VAR",
                                  "PITCH_SPEED",
                                  "PITCH_SPEED_MIN_FACTOR",
                                  "PITCH_SPEED_SMOOTH_ANGLE",
                                  "PITCH_SPEED_SMOOTH_MIN",
                                  "GOTOTARGET_ADAPTATION_FACTOR",
                                  "GOTOTARGET_SPEED_FACTOR",
                                  "MIN_DIST_LIMIT_LEFT",
                                  "MIN_DIST_LIMIT_TOP",
                                  "MIN_DIST_LIMIT_RIGHT",
                                  "MIN_DIST_LIMIT_BOTTOM"};
const char* const kBoolKeys[] = {"USE_PIVOT",       "DRAW_DEBUG",      "ADAPTAR_SUELO",
                                 "ENABLE_MOVEMENT", "ENABLE_ROTATION", "ENABLE_ZOOM"};

/// Numbers carry no type in the notation: an integer written where a float is read gives a denormal.
bool ReadsAsFloat(float value)
{
    const int kind = std::fpclassify(value);
    return kind == FP_NORMAL || kind == FP_ZERO;
}

class CameraSampleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StrHandleTableInit();
        Parse("battlefields/Camara.sb", m_root);
        Parse("Game/GameModes/Batalla/Camara.sb", m_base);
    }

    void TearDown() override
    {
        m_root = CSBNode();
        m_base = CSBNode();
        StrHandleTableShutdown();
    }

    static void Parse(const char* name, CSBNode& root)
    {
        const std::filesystem::path file = std::filesystem::path(kSampleDataFolder) / name;
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        CSBParser parser;
        ASSERT_TRUE(parser.Parse(root, bytes.data(), bytes.size(), nullptr)) << file;
    }

    /// Every float and flag key is present with a value of its type.
    static void ExpectEveryKey(const CSBNode& node, const char* what)
    {
        for (const char* key : kFloatKeys)
        {
            ASSERT_TRUE(node.HasKey(key)) << what << " " << key;
            EXPECT_TRUE(ReadsAsFloat(node.GetChild(key).GetFloat(NAN))) << what << " " << key;
        }
        for (const char* key : kBoolKeys)
        {
            ASSERT_TRUE(node.HasKey(key)) << what << " " << key;
            EXPECT_EQ(node.GetChild(key).GetBool(true), node.GetChild(key).GetBool(false)) << what << " " << key;
        }
    }

    /// The two floats of a block key; false for another shape.
    static bool Pair(const CSBNode& side, const char* key, float& a, float& b)
    {
        const CSBNode block = side.GetChild(key);
        if (block.GetCount() != 2)
            return false;
        a = block.GetChildAt(0).GetFloat(NAN);
        b = block.GetChildAt(1).GetFloat(NAN);
        return ReadsAsFloat(a) && ReadsAsFloat(b);
    }

    CSBNode m_root; ///< the battlefields' side presets
    CSBNode m_base; ///< the battle mode's camera
};

TEST_F(CameraSampleTest, EachSideGivesEveryKeyAReadableValue)
{
    for (const SArea& area : kAreas)
    {
        const char* side = area.side;
        const CSBNode node = m_root.GetChild(side);
        ASSERT_FALSE(node.IsEmpty()) << side;
        ExpectEveryKey(node, side);
        const int32_t samples = node.GetChild("SAMPLING").GetInt(-1);
        EXPECT_TRUE(samples >= 0 && samples <= 10) << side << " SAMPLING " << samples;
        float pitch = 0.0f;
        float yaw = 0.0f;
        float x = 0.0f;
        float z = 0.0f;
        ASSERT_TRUE(Pair(node, "ANGLE", pitch, yaw)) << side;
        ASSERT_TRUE(Pair(node, "TARGET", x, z)) << side;

        // It looks at its own deployment area the way its troops face, so from behind them.
        EXPECT_LE(std::fabs(x - area.x), area.width * 0.5f) << side;
        EXPECT_LE(std::fabs(z - area.z), area.depth * 0.5f) << side;
        EXPECT_FLOAT_EQ(yaw, area.heading) << side;

        // Centred on its target, the camera stands inside the battlefield's margins, above the ground.
        const float distance = node.GetChild("ZOOM_BASE_TARGET_DIST").GetFloat(0.0f);
        const float radians = yaw * std::numbers::pi_v<float> / 180.0f;
        const float cameraX = x - std::sin(radians) * distance;
        const float cameraZ = z - std::cos(radians) * distance;
        EXPECT_GE(cameraX, node.GetChild("MIN_DIST_LIMIT_LEFT").GetFloat(0.0f)) << side;
        EXPECT_LE(cameraX, kFieldSize - node.GetChild("MIN_DIST_LIMIT_RIGHT").GetFloat(0.0f)) << side;
        EXPECT_GE(cameraZ, node.GetChild("MIN_DIST_LIMIT_BOTTOM").GetFloat(0.0f)) << side;
        EXPECT_LE(cameraZ, kFieldSize - node.GetChild("MIN_DIST_LIMIT_TOP").GetFloat(0.0f)) << side;
        const float base = node.GetChild("ZOOM_BASE_HEIGHT").GetFloat(0.0f);
        const float closest =
            base - node.GetChild("ZOOM_VAR_HEIGHT").GetFloat(0.0f) * node.GetChild("ZOOM_MAX").GetFloat(0.0f);
        EXPECT_GE(closest, node.GetChild("MIN_HEIGHT").GetFloat(0.0f)) << side;
        EXPECT_GT(pitch, 0.0f) << side << " looks down";
        // The target is placed at the distance the battle mode's camera left in force.
        EXPECT_FLOAT_EQ(distance, m_base.GetChild("ZOOM_BASE_TARGET_DIST").GetFloat(-1.0f)) << side;
    }
}

TEST_F(CameraSampleTest, TheBattleModesCameraIsOneDefinitionAtTheRoot)
{
    // The battle mode hands the camera the file's root; side blocks there would leave it unset.
    ExpectEveryKey(m_base, "base");
    EXPECT_FALSE(m_base.HasKey("ATACANTE"));
    EXPECT_TRUE(m_base.GetChild("ADAPTAR_SUELO").GetBool(false)) << "it follows the ground";
    EXPECT_GT(m_base.GetChild("MIN_HEIGHT").GetFloat(0.0f), 0.0f);
}

class CameraPathSampleTest : public RendererTest
{
};

TEST_F(CameraPathSampleTest, TheBattlePathSweepsAboveTheHills)
{
    ASSERT_TRUE(StartRenderer());
    AddSearchPath(std::string(kSampleDataFolder) + "/");
    CGrxCameraPath* pPath = GetModelLoader()->LoadCameraPath("Models/Camaras/Batalla.V3D", 0);
    ASSERT_NE(pPath, nullptr);
    EXPECT_EQ(pPath->GetFrameCount(), 6u);
    EXPECT_FLOAT_EQ(pPath->GetFps(), 1.0f);
    for (uint32_t i = 0; i < pPath->GetFrameCount(); ++i)
    {
        const SGrxCameraKey& key = pPath->GetKey(i);
        EXPECT_GT(key.vFirst.y, 2.0f * kSweepHighestGround) << "key " << i;
        EXPECT_GE(key.fFar, 2.0f * kSweepFieldSize) << "key " << i << " sees across the field";
    }
    pPath->Release();
}
} // namespace

namespace
{
/// Each great power's opening path of the campaign and the capital it ends over (data/sources/campaign/
/// capitals.sb).
struct SCaminoCampana
{
    const char* file;
    float x, z;
};
constexpr SCaminoCampana kCaminosCampana[] = {
    {"CamaraFrancia.V3D", 650.0f, 750.0f},   {"CamaraAustria.V3D", 1650.0f, 450.0f},
    {"CamaraPrusia.V3D", 1250.0f, 950.0f},   {"CamaraRusia.V3D", 2450.0f, 1250.0f},
    {"CamaraInglaterra.V3D", 250.0f, 1350.0f}};

TEST_F(CameraPathSampleTest, EachPowersCampaignOpeningComesDownOverItsCapital)
{
    ASSERT_TRUE(StartRenderer());
    AddSearchPath(std::string(kSampleDataFolder) + "/");
    for (const SCaminoCampana& camino : kCaminosCampana)
    {
        const std::string file = std::string("Game/GameModes/Gestion/Camaras/") + camino.file;
        CGrxCameraPath* pPath = GetModelLoader()->LoadCameraPath(file.c_str(), 0);
        ASSERT_NE(pPath, nullptr) << file;
        ASSERT_GE(pPath->GetFrameCount(), 2u) << file;
        const SGrxCameraKey& first = pPath->GetKey(0);
        const SGrxCameraKey& last = pPath->GetKey(pPath->GetFrameCount() - 1);
        // The last view is the campaign camera's own over the capital: it looks at it from the south.
        const float* target = last.aTarget[2].m;
        EXPECT_NEAR(target[12], camino.x, 1.0f) << file;
        EXPECT_NEAR(target[14], camino.z, 1.0f) << file;
        EXPECT_NEAR(last.vFirst.x, camino.x, 1.0f) << file;
        EXPECT_LT(last.vFirst.z, camino.z) << file;
        EXPECT_LT(last.vFirst.y, first.vFirst.y) << file << " comes down";
        // The map (2,600 by 1,500) stays within sight all the way.
        for (uint32_t i = 0; i < pPath->GetFrameCount(); ++i)
            EXPECT_GE(pPath->GetKey(i).fFar, 15000.0f) << file << " key " << i;
        pPath->Release();
    }
}
} // namespace
