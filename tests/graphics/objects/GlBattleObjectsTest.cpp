// The battlefield kinds on the OpenGL backend over the battle-scale sample terrain: each scene runs a few
// frames through the scene manager and the frame passes, and its last frame is compared with a reference
// picture. They need a display (CI runs them under xvfb-run); without one they skip.
//
// Regenerate the references (after checking the new pictures by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/graphics/corvessa_graphics_tests --gtest_filter='Battle/GlBattleScene*'
//   (one command line).
#include "core/files/FileSystem.h"
#include "graphics/objects/GrxBattleMarkers.h"
#include "graphics/objects/GrxBattlefieldObjects.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "graphics/scene/ViewCone.h"
#include "platform/CrtRand.h"
#include "platform/d3d9/D3DX9.h"
#include "render/Renderer.h"
#include "render/RendererService.h"
#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"
#include "render/frame/GrxWorld.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/GrxSceneHelpers.h"
#include "render/terrain/GrxTerrain.h"
#include "support/BattleStage.h"
#include "support/BuildFolders.h"
#include "support/CaseNames.h"
#include "support/ImageWriter.h"
#include "support/SampleBattlefield.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Each case pairs a builder, which places objects on a CBattleStage and answers false when
// something fails to load, with the number of frames to run before the picture is taken. The test
// starts a small window, builds the stage, lets the builder fill it, runs the frames and compares
// the saved bitmap with the reference of the same name. View cones live in a list shared by the
// whole file, because the builder returns before the frames run. That list has to be emptied
// before the stage and the window go.
constexpr uint32_t kBattleShotWidth = 256;
constexpr uint32_t kBattleShotHeight = 192;

struct SBattleShotCase
{
    // Names the gtest case and also the reference bitmap, so a renamed case needs its picture
    // renamed too.
    const char* name;
    int frames;
    std::function<bool(CBattleStage&)> build;
};

std::ostream& operator<<(std::ostream& out, const SBattleShotCase& c)
{
    return out << c.name;
}

// Null means either that no flag was made or that its model did not load; callers turn both into a
// failed build.
CGrxTroopFlag* PlaceFlag(CBattleStage& stage, const TVector3& at)
{
    CGrxTroopFlag* pFlag = stage.Scene().CreateFlagObject("Francia");
    if (pFlag == nullptr || pFlag->GetModel() == nullptr)
        return nullptr;
    pFlag->SetPosition(at);
    for (int i = 0; i < CGrxTroopFlag::kIconCount; ++i)
        stage.Dress(pFlag->GetIcon(i));
    return pFlag;
}

bool FlagWithIcons(CBattleStage& stage)
{
    CGrxTroopFlag* pFlag = PlaceFlag(stage, stage.At(0.0f, 0.0f));
    if (pFlag == nullptr)
        return false;
    pFlag->ShowStatusIcon(0, true);
    pFlag->ShowStatusIcon(3, true);
    pFlag->SetFireIcon(6);
    return true;
}

bool HighlightedFlag(CBattleStage& stage)
{
    CGrxTroopFlag* pFlag = PlaceFlag(stage, stage.At(0.0f, 0.0f));
    if (pFlag == nullptr)
        return false;
    pFlag->ShowStatusIcon(1, true);
    pFlag->SetHighlighted(true);
    pFlag->SetLayerVariant(true);
    return true;
}

/// A cone's three bands, slot markers of every kind and the move arrow, which has grown in.
std::list<CViewCone> g_cones;

bool ConeMarkersAndArrow(CBattleStage& stage)
{
    // A list keeps its elements in place, so this reference stays good if more cones are added.
    CViewCone& cone = g_cones.emplace_back();
    cone.m_Pos = stage.At(-600.0f, -400.0f);
    cone.m_Angle = 0.3f;
    cone.m_Width = 900.0f;
    const float lengths[3] = {700.0f, 500.0f, 400.0f};
    const uint32_t colours[3] = {0xC040E040u, 0xC0E0E040u, 0xC0E04040u};
    for (int n = 0; n < 3; ++n)
    {
        cone.SetDistance(n, lengths[n]);
        cone.m_Color[n] = colours[n];
    }
    const uint32_t uTexture = GetTextureCache().Load("Models\\Banderas\\ConoVision.tga");
    if (uTexture == 0)
        return false;
    cone.SetTexture(uTexture);
    // Gives back the reference that Load took. One kept here would outlast the scene, and TearDown
    // expects Stop to find no texture still held.
    GetTextureCache().Release(uTexture);
    cone.SetActive(true);

    auto* pMarkers = static_cast<CGrxPlacementMarkers*>(stage.Scene().CreateObject(kGrxPlacementMarkers));
    // The pools must cover the markers added below, two of kind 0 and one each of kinds 1 and 2,
    // since a marker asked of a used-up pool is not placed.
    pMarkers->CreatePools(2, 2, 1, 1, 1, 1);
    pMarkers->ShowMarkers();
    const float xs[4] = {300.0f, 500.0f, 700.0f, 900.0f};
    const int kinds[4] = {0, 0, 1, 2};
    for (int i = 0; i < 4; ++i)
    {
        TVector3 at = stage.At(xs[i], 300.0f);
        at.y += 10.0f;
        pMarkers->AddMarker(at, kinds[i]);
    }
    for (int kind = 0; kind < 3; ++kind)
        for (CGrxStaticModel* pMarker : pMarkers->GetPool(kind))
            stage.Dress(pMarker);

    auto* pArrow = static_cast<CGrxHudIcon*>(stage.Scene().CreateObject(kGrxHudIcon));
    pArrow->Load(StrHandle("Game/UI/ModeloBatalla/Flechas/FlechaTropa.v3d"), kCacheFreeAtShutdown);
    if (pArrow->GetModel() == nullptr)
        return false;
    stage.Dress(pArrow);
    TVector3 at = stage.At(200.0f, -600.0f);
    at.y += 20.0f;
    pArrow->SetPosition(at);
    pArrow->SetYawNow(0.6f);
    // The icon starts small and grows over later frames; the icon's own test reaches full size on
    // the fourth 33 ms update, and this case runs five frames.
    pArrow->ShowIcon(true);
    return true;
}

bool FrozenBuilding(CBattleStage& stage)
{
    auto* pBuilding = static_cast<CGrxBattleBuilding*>(stage.Scene().CreateObject(kGrxBattleBuilding));
    // The order of the AddPart calls sets the indices used below: "Torre" is part 0 and "Muro" is
    // part 1.
    if (!pBuilding->Load(StrHandle("Models/Edificios/Edificio.V3D"), kCacheFreeWhenUnused) ||
        !pBuilding->AddPart("Torre") || !pBuilding->AddPart("Muro"))
        return false;
    stage.Dress(pBuilding);
    TMatrix4 place;
    const TVector3 at = stage.At(-300.0f, 200.0f);
    MatrixTranslation(place, at.x, at.y, at.z);
    pBuilding->GetNode()->SetLocalMatrix(place);
    // This call just queues the ruin. The swap and its animation happen in later updates, which is
    // why this case runs 12 frames, more than the other three.
    pBuilding->QueuePartModel(0, "Models/Edificios/Ruina.V3D", kCacheFreeWhenUnused, 2.0f);
    pBuilding->SetPartHighlightLook(1, true);
    return true;
}

class GlBattleScene : public ::testing::TestWithParam<SBattleShotCase>
{
protected:
    void SetUp() override
    {
        if (ScreenshotDisplayMissing())
            GTEST_SKIP() << "no display";
        std::string why;
        ASSERT_TRUE(m_window.Start("GlBattleShotWindow", kBattleShotWidth, kBattleShotHeight, why)) << why;
    }
    void TearDown() override
    {
        // gtest runs TearDown even after a skip or a failed assertion. Cones left by a body that
        // stopped early are dropped here first, and Stop must also answer true for a window that
        // was not started.
        g_cones.clear();
        EXPECT_TRUE(m_window.Stop()) << "a scene kept a texture";
    }

    CGlEngineWindow m_window;
};

TEST_P(GlBattleScene, FrameMatchesItsReferencePicture)
{
    const SBattleShotCase& c = GetParam();
    TempDir dir;
    const std::string shot = (dir.Path() / "shot.bmp").string();
    {
        // The inner scope destroys the stage before the picture is compared, with the cones
        // already gone by then.
        CBattleStage stage(kBattleShotWidth, kBattleShotHeight);
        ASSERT_TRUE(stage.Build()) << "build the sample-data target";
        ASSERT_TRUE(c.build(stage));
        ASSERT_TRUE(stage.Run(c.frames, shot));
        g_cones.clear();
    }
    const SScreenshotCheck check = CheckScreenshot(
        shot, std::filesystem::path(CORVESSA_GRAPHICS_SCREENSHOTS) / (std::string(c.name) + ".bmp"), true);
    // A run that writes references has compared nothing, so it counts as skipped and not as
    // passed.
    if (check.eResult == EScreenshotCheck::Written)
        GTEST_SKIP() << check.message;
    EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << check.message;
}

INSTANTIATE_TEST_SUITE_P(Battle, GlBattleScene,
                         ::testing::Values(SBattleShotCase{"FlagWithIcons", 3, FlagWithIcons},
                                           SBattleShotCase{"HighlightedFlag", 6, HighlightedFlag},
                                           SBattleShotCase{"ConeMarkersAndArrow", 5, ConeMarkersAndArrow},
                                           SBattleShotCase{"FrozenBuilding", 12, FrozenBuilding}),
                         CaseName<SBattleShotCase>);
} // namespace
} // namespace game
