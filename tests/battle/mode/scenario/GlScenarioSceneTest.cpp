// The sample scenario MUESTRA loaded through the scenario service onto the engine's stage on the OpenGL
// backend: its terrain in the world, the trees by the stream, the herd of deer grazing and an impact decal
// laid on the ground. The frame is compared with a reference picture. It needs a display (CI runs it under
// xvfb-run); without one it skips.
//
// Regenerate the reference (after checking the new picture by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/battle/corvessa_battle_tests --gtest_filter='GlScenarioScene*'
//   (one command line).
#include "battle/mode/scenario/DecalsTerreno.h"
#include "battle/mode/scenario/EngineStage.h"
#include "battle/mode/scenario/Escenario.h"
#include "battle/mode/scenario/GestorCriaturas.h"
#include "core/files/FileSystem.h"
#include "core/files/Stream.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/LogicStepCounter.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/runtime/Random.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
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
#include "support/BuildFolders.h"
#include "support/ImageWriter.h"
#include "support/SampleBattlefield.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace game
{
namespace
{
// Builds a small engine inside a test window, loads one scenario into it, runs three steps and
// compares the last frame with a stored bitmap. SetUp creates the world, scene, registries and
// process tree. Load then reads the scenario bytes and joins stage, creature service, scenario and
// decals around the shared m_scene. Look needs a loaded scenario for the ground height, and Run
// needs the decals that Load creates last. TearDown undoes it all in dependency order and ends by
// asking the window whether a texture was left over.
constexpr uint32_t kShotWidth = 256;
// Used with the width for the window, the viewport and the camera's aspect (256 / 192 = 1.333), so
// a change here also makes the stored reference picture out of date.
constexpr uint32_t kShotHeight = 192;
constexpr D3DCOLOR kSky = 0xFF80A8D0u;
/// The texture preset that modulates the texture by the lit material colour.
constexpr uint32_t kLitTexturePreset = 7;

class GlScenarioScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping here leaves m_bStarted false. TearDown still runs after a skip and uses that
        // flag to leave the engine alone.
        if (ScreenshotDisplayMissing())
            GTEST_SKIP() << "no display";
        std::string why;
        ASSERT_TRUE(m_window.Start("GlScenarioShotWindow", kShotWidth, kShotHeight, why)) << why;
        // Set as soon as the window is up, so a failed assertion further down still gets the full
        // clean-up.
        m_bStarted = true;
        ASSERT_TRUE(CreateGrxWorld());
        // The kind creators are shared by the whole process, so they are reset before registering
        // here and again in TearDown.
        ResetKindCreators();
        RegisterBaseKinds();
        RegisterEffectKind();
        ASSERT_TRUE(m_scene.Init());
        ASSERT_TRUE(SystemRegistryInit());
        ASSERT_TRUE(CreateMsgRegistry());
        m_pTree = CProcTree::Init();
        ASSERT_NE(m_pTree, nullptr);
        CObjectFactory::ClearCreators();
        RegisterCreatureKinds();
        // Both random generators and the step counter start from fixed values. Without that,
        // random choices could differ between runs and the picture would not match.
        RandomSetSeed(kRandomStartupSeed);
        platform::CrtSrand(1);
        SetLogicStepCounter(1);
    }
    void TearDown() override
    {
        if (m_bStarted)
        {
            // The decals go first because they were built with a raw pointer to the scenario.
            m_pDecals.reset();
            // The tree is null when SetUp stopped before creating it, hence the check here and
            // again below.
            if (m_pTree != nullptr)
                m_pTree->KillAll();
            if (m_pCreatures != nullptr)
                m_pCreatures->Release();
            // The scenario holds raw pointers to the creature service and the stage, so it is
            // destroyed before both. The tree outlives the creature service for the same reason.
            m_pScenario.reset();
            m_pCreatures.reset();
            m_pStage.reset();
            if (m_pTree != nullptr)
            {
                m_pTree->Shutdown();
                delete m_pTree;
            }
            CObjectFactory::ClearCreators();
            DestroyMsgRegistry();
            SystemRegistryShutdown();
            SetLogicStepCounter(0);
            m_scene.Shutdown();
            // Zero means DressMapObjects never loaded the texture. The reference has to be given
            // back before the window's final texture check.
            if (m_uWhite != 0)
                GetTextureCache().Release(m_uWhite);
            ResetKindCreators();
            // Look pushed the camera, so the stack is emptied before the fixture drops its own
            // reference.
            ClearCameraStack();
            if (m_pCamera != nullptr)
                m_pCamera->Release();
            DestroyGrxWorld();
        }
        SBFileCacheClear();
        if (m_bStarted)
        {
            // Comes last because it doubles as a leak check: whatever holds a texture must be gone
            // by now.
            EXPECT_TRUE(m_window.Stop()) << "the scenario kept a texture";
        }
    }

    /// MUESTRA.ESC through the engine stage with the sample's animals; false, with the reason, on failure.
    bool Load(std::string& why)
    {
        const char* pszFile = "battlefields/MUESTRA.ESC";
        CStream* pStream = FileOpen(pszFile, FILE_MODE_READ | FILE_MODE_IN_MEMORY);
        if (pStream == nullptr)
        {
            why = "battlefields/MUESTRA.ESC is missing (build the sample-data target)";
            return false;
        }
        std::vector<uint8_t> bytes(pStream->Size());
        const auto size = static_cast<int32_t>(bytes.size());
        // The result is kept rather than acted on at once, so the stream is released on success
        // and failure alike.
        const bool bRead = pStream->Read(bytes.data(), size) == size;
        StreamRelease(pStream);
        m_pStage = std::make_unique<CEngineEscenarioStage>(nullptr, &m_scene, nullptr, nullptr);
        m_pCreatures = std::make_unique<svcGestorCriaturas>(m_pTree);
        m_pCreatures->SetWorld(&m_entorno, nullptr, nullptr);
        // A short read skips Init, and both failures share one message.
        if (!bRead || !m_pCreatures->Init(StrHandle("Game/GameModes/Batalla/Criaturas.sb")))
        {
            why = "the scenario or the creature list could not be read";
            return false;
        }
        m_pScenario = std::make_unique<svcEscenario>(nullptr, m_pStage.get(), &GetModelCache(), nullptr,
                                                     nullptr, nullptr, m_pCreatures.get());
        // The map objects need their scene before the load, and DressMapObjects later finds their
        // models through that same scene.
        m_pScenario->GetObjetosMapa().SetScene(&m_scene);
        if (!m_pScenario->LoadScenarioBytes(bytes, pszFile, false))
        {
            why = "the scenario did not load";
            return false;
        }
        m_pDecals = std::make_unique<svcDecalsTerreno>(m_pScenario.get(), &GetTextureCache());
        m_pDecals->Init();
        return true;
    }

    /// A camera 1,800 units south of the herd and above the ground, looking north and down at it.
    void Look(float x, float z)
    {
        const float afDirection[3] = {0.5f, -0.7f, 0.5f};
        const float afColour[4] = {1.0f, 1.0f, 0.92f, 1.0f};
        SetMainLight(afDirection, afColour);
        // Call Look once per test: the member keeps a single camera for TearDown to release.
        m_pCamera = new CGrxFreeCamera;
        m_pCamera->SetViewport({0, 0, kShotWidth, kShotHeight, 0.0f, 1.0f});
        // Both sides are cast because whole-number division would give 1 instead of 1.333.
        m_pCamera->SetAspect(static_cast<float>(kShotWidth) / static_cast<float>(kShotHeight));
        m_pCamera->SetFov(1.0471976f);
        m_pCamera->SetNear(10.0f);
        m_pCamera->SetFar(60000.0f);
        // The height is taken under the camera, not under the target. For Look(6000, 9300) it
        // stands at z = 7500, 700 above the ground there. With a pitch of 0.3 radians on level
        // ground, the centre of the view lands about 700 / tan 0.3 = 2263 units ahead.
        m_pCamera->SetPosition({x, m_pScenario->GetGroundHeightAt(x, z - 1800.0f) + 700.0f, z - 1800.0f});
        m_pCamera->SetAngles({0.3f, 0.0f, 0.0f});
        m_pCamera->Push();
        m_pCamera->Apply();
    }

    /// The map objects' models carry material colours and no texture: a white one under the lit preset shows
    /// them.
    bool DressMapObjects()
    {
        // White leaves a colour unchanged when multiplied, so the lit material colour comes
        // through as it is.
        const std::string png = EncodePng(TestImage::Filled(4, 4, 0xFFFFFFFFu), true);
        m_uWhite = GetTextureCache().LoadFromMemory(png.data(), static_cast<uint32_t>(png.size()),
                                                    D3DX_DEFAULT, D3DX_DEFAULT, 1, D3DFMT_UNKNOWN,
                                                    D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, nullptr);
        if (m_uWhite == 0)
            return false;
        // The nodes are collected first, so the walk over the scene's list has ended before any
        // subtree is changed.
        std::vector<CGrxNode*> nodes;
        for (CGrxInstancedModel* pModel : m_scene.GetInstancedModels())
            nodes.push_back(pModel->GetNode());
        for (CGrxNode* pNode : nodes)
            if (pNode != nullptr)
            {
                // Cloning comes first so that the texture and preset go to this object's own
                // materials. The states are built last, from the finished settings.
                CloneSubtreeMaterials(pNode, true);
                SetSubtreeTexture(pNode, m_uWhite, true);
                SetSubtreePreset(pNode, kLitTexturePreset, true);
                BuildSubtreeStates(pNode, true);
            }
        return true;
    }

    /// Logic steps of the animals and decals with a frame of 100 ms each; the last is saved.
    bool Run(int steps, const std::string& shot)
    {
        for (int i = 0; i < steps; ++i)
        {
            // The counter moves before the updates, so animals and decals see the same step. Three
            // steps from the starting value of 1 give 2, 3 and 4.
            SetLogicStepCounter(GetLogicStepCounter() + 1);
            m_pTree->UpdateAll();
            m_pDecals->Update();
            if (!DrawEngineFrame(kSky, [this]() { m_scene.Update({0.0f, 100.0f, 100}); }))
                return false;
            // Earlier frames count as saved without writing a file. The last one is captured
            // before Present, while the drawn frame is still in the back buffer.
            const bool bSaved = i + 1 < steps || GetGrxDevice()->SaveScreenshot(shot.c_str());
            GetRendererService()->Present();
            if (!bSaved)
                return false;
        }
        return true;
    }

    CGlEngineWindow m_window;
    bool m_bStarted = false;
    CGrxScene m_scene;
    CProcTree* m_pTree = nullptr;
    CGrxFreeCamera* m_pCamera = nullptr;
    uint32_t m_uWhite = 0;
    // Declared after m_scene, whose address it takes.
    CEngineCriaturaEntorno m_entorno{&m_scene, nullptr};
    std::unique_ptr<CEngineEscenarioStage> m_pStage;
    std::unique_ptr<svcGestorCriaturas> m_pCreatures;
    std::unique_ptr<svcEscenario> m_pScenario;
    std::unique_ptr<svcDecalsTerreno> m_pDecals;
};

TEST_F(GlScenarioScene, TheSampleBattlefieldWithItsTreesAnimalsAndADecalMatchesItsReferencePicture)
{
    std::string why;
    ASSERT_TRUE(Load(why)) << why;
    EXPECT_EQ(GetGrxWorld()->GetTerrain(), m_pScenario->GetTerrain())
        << "the stage gives the world the terrain";
    EXPECT_EQ(m_pScenario->GetObjetosMapa().GetObjectCount(), 4u);
    // An assertion, unlike the object count above, since the model count below relies on it.
    ASSERT_EQ(m_pCreatures->GetCount(), 5u);
    size_t models = 0;
    for (const CGrxObject* pObject : m_scene.GetDrawables())
        models += pObject->GetType() == kGrxCreatureModel ? 1 : 0;
    EXPECT_EQ(models, 5u) << "every animal has its model from the species' keys";
    svcDecalsTerreno::SDecalData decal;
    decal.m_type = 1;
    // Lies 600 units nearer the camera than the point passed to Look, which is 1200 units in front
    // of it.
    decal.m_pos[0] = 6000.0f;
    decal.m_pos[1] = 8700.0f;
    decal.m_size[0] = decal.m_size[1] = 500.0f;
    decal.m_strFicheroTextura = StrHandle("Game/GameModes/Batalla/Decals/Impacto.tga");
    ASSERT_NE(m_pDecals->AddDecal(decal, 0.0f), 0u);
    ASSERT_TRUE(DressMapObjects());
    Look(6000.0f, 9300.0f);

    TempDir dir;
    const std::string shot = (dir.Path() / "shot.bmp").string();
    ASSERT_TRUE(Run(3, shot));
    const SScreenshotCheck check = CheckScreenshot(
        shot, std::filesystem::path(CORVESSA_SCENARIO_SCREENSHOTS) / "SampleScenario.bmp", true);
    // A freshly written reference has been compared with nothing, so the test reports a skip
    // instead of a pass.
    if (check.eResult == EScreenshotCheck::Written)
        GTEST_SKIP() << check.message;
    EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << check.message;
}
} // namespace
} // namespace game
