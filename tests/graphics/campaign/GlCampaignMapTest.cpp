// The sample campaign map on the OpenGL backend: every province shape of the map's model in a colour, two of
// them hidden, under the fog of war painted from the others' reference points; the frame is compared with a
// reference picture. It needs a display (CI runs it under xvfb-run); without one it skips.
//
// Regenerate the reference (after checking the new picture by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/graphics/corvessa_graphics_tests --gtest_filter='GlCampaignMap*'
//   (one command line).
#include "graphics/campaign/GrxBarChart.h"
#include "graphics/campaign/GrxFogOfWar.h"
#include "graphics/campaign/GrxMapBuilding.h"
#include "graphics/campaign/GrxMapFigure.h"
#include "graphics/campaign/GrxProvinceShape.h"
#include "graphics/campaign/MapNodes.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "render/RendererService.h"
#include "render/device/GrxDevice.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/GrxModel.h"
#include "support/SampleBattlefield.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
constexpr uint32_t kMapShotWidth = 256;
constexpr uint32_t kMapShotHeight = 192;
constexpr const char* kSampleShapes = "Game/GameModes/Gestion/Mapa/Provincias.v3d";
constexpr const char* kSampleSecond = "Game/GameModes/Gestion/Mapa/Volumenes.v3d";

/// The mesh names of the sample shapes model, in its order.
std::vector<std::string> SampleProvinceNames()
{
    std::vector<std::string> names;
    CGrxModel* pModel = GetModelCache().LoadModel(kSampleShapes, kCacheFreeWhenUnused);
    for (CGrxNode* pNode = pModel; pNode != nullptr; pNode = pNode->GetNextInTree())
        if (pNode->HasFlags(kGrxNodeGeometry))
            names.push_back(pNode->GetName());
    GetModelCache().Release(pModel);
    return names;
}

/// Every sample province shape in its colour, the east hidden, under the fog they clear.
void StandShapesUnderFog(CGrxScene& scene, CGrxFogOfWar*& pFog)
{
    const std::map<std::string, uint32_t> owners = {
        {"ile_de_france", 0xFF2A4DA8u}, {"bretanya", 0xFF2A4DA8u}, {"provenza", 0xFF2A4DA8u},
        {"baja_austria", 0xFFE8E8E8u},  {"bohemia", 0xFFE8E8E8u},  {"brandeburgo", 0xFF303030u},
        {"pomerania", 0xFF303030u},     {"moscovia", 0xFF2E8B57u}, {"lituania", 0xFF2E8B57u},
        {"inglaterra", 0xFFC0272Du},    {"misnia", 0xFF3CB043u}};
    pFog = dynamic_cast<CGrxFogOfWar*>(scene.CreateObject(kGrxFogOfWar));
    ASSERT_NE(pFog, nullptr);
    ASSERT_TRUE(pFog->LoadDefinition(StrHandle(kFogDefinitionFile))) << "build the sample-data target";
    const std::vector<std::string> names = SampleProvinceNames();
    ASSERT_EQ(names.size(), 17u);
    for (const std::string& name : names)
    {
        auto* pShape = dynamic_cast<CGrxProvinceShape*>(scene.CreateObject(kGrxProvinceShape));
        ASSERT_NE(pShape, nullptr);
        ASSERT_TRUE(pShape->Load(name.c_str(), kSampleShapes, kSampleSecond)) << name;
        pShape->SetAlpha(1.0f);
        const auto it = owners.find(name);
        const bool bSea = name.rfind("mar_", 0) == 0 || name.rfind("canal", 0) == 0;
        pShape->SetColourBytes(it != owners.end() ? it->second : bSea ? 0xFF2F5F9Fu : 0xFFB8B090u);
        // The east stays under the fog.
        pShape->SetHidden(name == "moscovia" || name == "lituania");
        pFog->AddViewer(pShape);
    }
}

TEST(GlCampaignMap, ShapesUnderTheFogMatchTheirReferencePicture)
{
    if (ScreenshotDisplayMissing())
        GTEST_SKIP() << "no display";
    CGlEngineWindow window;
    std::string why;
    ASSERT_TRUE(window.Start("GlCampaignMapWindow", kMapShotWidth, kMapShotHeight, why)) << why;
    TempDir dir;
    const std::string shot = (dir.Path() / "shot.bmp").string();
    {
        ResetKindCreators();
        RegisterBaseKinds();
        CGrxScene scene;
        ASSERT_TRUE(scene.Init());
        auto* pCamera = new CGrxFreeCamera;
        pCamera->SetViewport({0, 0, kMapShotWidth, kMapShotHeight, 0.0f, 1.0f});
        pCamera->SetAspect(static_cast<float>(kMapShotWidth) / static_cast<float>(kMapShotHeight));
        pCamera->SetNear(10.0f);
        pCamera->SetFar(10000.0f);
        // Straight down over the map's middle, the north up.
        pCamera->SetPosition({1300.0f, 2500.0f, 800.0f});
        pCamera->SetAngles({1.5707f, 0.0f, 0.0f});
        pCamera->Push();
        pCamera->Apply();

        CGrxFogOfWar* pFog = nullptr;
        ASSERT_NO_FATAL_FAILURE(StandShapesUnderFog(scene, pFog));
        for (int i = 0; i < 2; ++i)
        {
            ASSERT_TRUE(DrawEngineFrame(0xFF101820u, [&scene]() { scene.Update({0.0f, 33.0f, 33}); }));
            ASSERT_TRUE(i == 0 || GetGrxDevice()->SaveScreenshot(shot.c_str()));
            GetRendererService()->Present();
        }
        EXPECT_EQ(pFog->GetPaintCount(), 1u);
        scene.Shutdown();
        ClearCameraStack();
        pCamera->Release();
        ResetKindCreators();
    }
    EXPECT_TRUE(window.Stop()) << "the map kept a texture";
    const SScreenshotCheck check = CheckScreenshot(
        shot, std::filesystem::path(CORVESSA_GRAPHICS_SCREENSHOTS) / "CampaignMapUnderFog.bmp", true);
    if (check.eResult == EScreenshotCheck::Written)
        GTEST_SKIP() << check.message;
    EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << check.message;
}
/// The figures over Ile de France: a selected army wanting reinforcements and repair, a besieged capital
/// and a bar chart of three bars, beside the shapes under the fog.
TEST(GlCampaignMapKinds, FiguresBuildingsAndBarsMatchTheirReferencePicture)
{
    if (ScreenshotDisplayMissing())
        GTEST_SKIP() << "no display";
    CGlEngineWindow window;
    std::string why;
    ASSERT_TRUE(window.Start("GlCampaignMapKindsWindow", kMapShotWidth, kMapShotHeight, why)) << why;
    TempDir dir;
    const std::string shot = (dir.Path() / "shot.bmp").string();
    {
        ResetKindCreators();
        RegisterBaseKinds();
        SeedMapGraphicsRand(1);
        CGrxScene scene;
        ASSERT_TRUE(scene.Init());
        auto* pCamera = new CGrxFreeCamera;
        pCamera->SetViewport({0, 0, kMapShotWidth, kMapShotHeight, 0.0f, 1.0f});
        pCamera->SetAspect(static_cast<float>(kMapShotWidth) / static_cast<float>(kMapShotHeight));
        pCamera->SetNear(10.0f);
        pCamera->SetFar(10000.0f);
        // From the south, looking down and north over the province.
        pCamera->SetPosition({650.0f, 380.0f, 480.0f});
        pCamera->SetAngles({0.85f, 0.0f, 0.0f});
        pCamera->Push();
        pCamera->Apply();
        CGrxFogOfWar* pFog = nullptr;
        ASSERT_NO_FATAL_FAILURE(StandShapesUnderFog(scene, pFog));

        auto* pArmy = dynamic_cast<CGrxAnimatedMapFigure*>(scene.CreateObject(kGrxAnimatedMapFigure));
        ASSERT_NE(pArmy, nullptr);
        pArmy->Load("Game/GameModes/Gestion/Models3D/Ejercito.V3D", nullptr);
        ASSERT_NE(pArmy->GetFlag(), nullptr) << "build the sample-data target";
        pArmy->SetPosition({590.0f, 0.0f, 760.0f});
        pArmy->SetOwnerColour(0xFF2A4DA8u);
        pArmy->ShowSelector();
        pArmy->ShowIcon(1, true);
        pArmy->ShowIcon(2, true);

        auto* pCapital = dynamic_cast<CGrxMapBuilding*>(scene.CreateObject(kGrxMapBuilding));
        ASSERT_NE(pCapital, nullptr);
        pCapital->Load("Game/GameModes/Gestion/Models3D/Capital.V3D", true, kCacheFreeWhenUnused);
        ASSERT_NE(pCapital->GetIcon(CGrxMapBuilding::kSiegeIcon), nullptr);
        pCapital->SetPosition({700.0f, 0.0f, 720.0f});
        pCapital->ShowIcon(CGrxMapBuilding::kSiegeIcon, true);
        pCapital->SetSiegeBars(70.0f, 35.0f);
        pCapital->SetMilitiaCount(2);

        auto* pChart = dynamic_cast<CGrxBarChart*>(scene.CreateObject(kGrxBarChart));
        ASSERT_NE(pChart, nullptr);
        pChart->Load(kBarChartBaseModel);
        ASSERT_EQ(pChart->GetBars().size(), CGrxBarChart::kMaxVariants);
        std::vector<std::string> colours;
        for (int i = 1; i <= 9; ++i)
            colours.push_back("Game/GameModes/Gestion/Iconos3D/BarrasdeEstado/BarraColor" + std::to_string(i) +
                              ".tga");
        pChart->LoadColourTextures(colours);
        pChart->SelectVariant(3);
        const float values[3] = {120.0f, 60.0f, 250.0f};
        for (uint32_t k = 0; k < 3; ++k)
        {
            pChart->SetBarValue(k, values[k]);
            pChart->SetBarColour(k, k);
        }
        pChart->SetPosition({650.0f, 0.0f, 840.0f});

        // The ring turns with the frame time: two frames of a fixed 33 ms give the same picture each run.
        for (int i = 0; i < 2; ++i)
        {
            ASSERT_TRUE(DrawEngineFrame(0xFF101820u, [&scene]() { scene.Update({0.0f, 33.0f, 33}); }));
            ASSERT_TRUE(i == 0 || GetGrxDevice()->SaveScreenshot(shot.c_str()));
            GetRendererService()->Present();
        }
        scene.Shutdown();
        ClearCameraStack();
        pCamera->Release();
        ResetKindCreators();
    }
    EXPECT_TRUE(window.Stop()) << "the map kept a texture";
    const SScreenshotCheck check = CheckScreenshot(
        shot, std::filesystem::path(CORVESSA_GRAPHICS_SCREENSHOTS) / "CampaignMapKinds.bmp", true);
    if (check.eResult == EScreenshotCheck::Written)
        GTEST_SKIP() << check.message;
    EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << check.message;
}
} // namespace
} // namespace game
