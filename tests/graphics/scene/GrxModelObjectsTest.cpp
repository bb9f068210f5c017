// The model kinds on the null device: a frame draws each visible model once and nothing of hidden ones, a
// missing file gives a model that draws nothing, the cache reads a file once, and kinds 1 and 21's rules.
#include "graphics/scene/GrxModelObjects.h"

#include "RendererFixture.h"
#include "core/sb/SBNode.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/GrxTroopGroup.h"
#include "graphics/scene/ModelCache.h"
#include "render/RenderQueue.h"
#include "render/TextureCache.h"
#include "render/files/ModelLoader.h"
#include "render/frame/GrxOcclusion.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/GrxInstancing.h"
#include "render/scene/GrxMesh.h"
#include "render/scene/GrxModel.h"
#include "render/scene/GrxSceneHelpers.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <type_traits>

#include "platform/Safeguards.h"

// Inside the graphics namespace: a using-directive would leak into the other files of a unity batch.
namespace game
{
namespace
{
using platform::d3d9::ENullCall;
using platform::d3d9::NullControl;

// Loads sample models into a scene, runs frames and counts the indexed draws that the null device
// records. Create makes an object through the scene and loads its file, and Frame updates the
// scene, draws the render queue and returns the number of draws, so tests compare counts before
// and after a change. GrxTroopGroupTest builds on this with groups of soldiers and
// GrxUnitBlockTest with units read from definition files. The model cache, the kind creators, the
// camera stack and the batch list are shared, and TearDown checks that the scene gave every model
// back.
constexpr const char* kTree = "Models\\Arbol.V3D";
constexpr const char* kFlag = "Models\\Banderas\\BanderaA.V3D";

// Holds a scene with the base kinds registered and a camera at z -30 that looks along positive z,
// so that objects near the origin are in view.
class GrxModelObjectsTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_TRUE(StartRenderer());
        AddSearchPath(std::string(kSampleDataFolder) + "/");
        m_pCamera = new CGrxFreeCamera;
        m_pCamera->Push();
        m_pCamera->SetPosition({0.0f, 2.0f, -30.0f});
        // The kind creators are a global registry: it is emptied first so that nothing from
        // another test remains, and filled before the scene is asked for objects.
        ResetKindCreators();
        RegisterBaseKinds();
        ASSERT_TRUE(m_scene.Init());
    }

    void TearDown() override
    {
        // Shutting the scene down releases its objects and with them their models, so the cache
        // can be expected empty only after this.
        m_scene.Shutdown();
        EXPECT_EQ(GetModelCache().GetEntryCount(), 0u);
        ResetKindCreators();
        ClearCameraStack();
        // This is the fixture's own reference; the stack's was dropped by ClearCameraStack.
        m_pCamera->Release();
        RendererTest::TearDown();
    }

    // Makes an object of the kind and loads the file, if one is given. The cast is not checked, so
    // the kind must be the one whose creator makes a T. The scene keeps the object: a test gives
    // it back through ReleaseObject or leaves it to Shutdown.
    template <typename T> T* Create(int32_t kind, const char* pszFile)
    {
        auto* pObject = static_cast<T*>(m_scene.CreateObject(kind));
        EXPECT_NE(pObject, nullptr);
        // The ocean's Load takes no file name, so this call must be dropped at compile time for it
        // or the template would not compile.
        if constexpr (!std::is_same_v<T, CGrxOcean>)
        {
            if (pObject != nullptr && pszFile != nullptr)
            {
                EXPECT_TRUE(pObject->Load(StrHandle(pszFile), kCacheFreeWhenUnused));
            }
        }
        return pObject;
    }

    /// Runs the scene's frame and draws the render queue; the number of indexed draws.
    uint32_t Frame(const SGrxFrameTiming& timing = {0.0f, 0.0f, 0})
    {
        // Items left from the frame before would be drawn and counted again.
        GetRenderQueue().ClearItems();
        m_scene.Update(timing);
        // Recording starts after the update, so the count covers only what drawing the queue sends
        // to the device.
        NullControl().vCalls.clear();
        NullControl().bRecord = true;
        EXPECT_TRUE(Device().BeginScene());
        GetRenderQueue().Draw(3);
        EXPECT_TRUE(Device().EndScene());
        NullControl().bRecord = false;
        uint32_t uDraws = 0;
        for (const auto& call : NullControl().vCalls)
            if (call.kind == ENullCall::DrawIndexedPrimitive)
                ++uDraws;
        return uDraws;
    }

    CGrxScene m_scene;
    CGrxFreeCamera* m_pCamera = nullptr;
};

TEST_F(GrxModelObjectsTest, AFrameDrawsEachVisibleModelOnce)
{
    auto* pFirst = Create<game::CGrxStaticModel>(kGrxStaticModel, kTree);
    // One tree may need several indexed draws, so its count is the unit by which the later frames
    // are measured.
    const uint32_t uOne = Frame();
    ASSERT_GT(uOne, 0u);

    auto* pSecond = Create<game::CGrxStaticModel>(kGrxStaticModel, kTree);
    pSecond->SetPosition({5.0f, 0.0f, 0.0f});
    // Both objects name the same file, so they share one cache entry.
    EXPECT_EQ(GetModelCache().GetEntryCount(), 1u);
    EXPECT_EQ(Frame(), 2 * uOne);

    pFirst->SetVisible(false);
    EXPECT_EQ(Frame(), uOne);

    // Behind the camera the model culls itself.
    pSecond->SetPosition({0.0f, 0.0f, -500.0f});
    // The first tree is hidden and the second is behind the camera, which leaves nothing to draw.
    EXPECT_EQ(Frame(), 0u);

    m_scene.ReleaseObject(pFirst);
    m_scene.ReleaseObject(pSecond);
    // The entry was loaded to be freed when unused, so it goes with the last of its two users.
    EXPECT_EQ(GetModelCache().GetEntryCount(), 0u);
    EXPECT_EQ(Frame(), 0u);
}

TEST_F(GrxModelObjectsTest, TheModelStandsAtTheInterpolatedPlaceWithItsScale)
{
    auto* pModel = Create<game::CGrxStaticModel>(kGrxStaticModel, kTree);
    pModel->SetScale({2.0f, 2.0f, 2.0f});
    pModel->MoveTo({10.0f, 0.0f, 0.0f});
    // The factor 0.25 puts the model a quarter of the way from its old place to its new one: x = 0
    // + 0.25 * 10 = 2.5.
    Frame({0.25f, 10.0f, 10});
    const TMatrix4* pWorld = pModel->GetModel()->GetWorldMatrix();
    EXPECT_FLOAT_EQ(pWorld->m[12], 2.5f);
    // Without a rotation the first matrix element is the scale along x.
    EXPECT_FLOAT_EQ(pWorld->m[0], 2.0f);

    auto* pAnimated = Create<game::CGrxAnimatedModel>(kGrxAnimatedModel, kFlag);
    pAnimated->SetScale({3.0f, 3.0f, 3.0f});
    Frame();
    // An animated model ignores its scale until SetUseScale asks for it; a static model, as above,
    // applies it at once.
    EXPECT_FLOAT_EQ(pAnimated->GetModel()->GetWorldMatrix()->m[0], 1.0f);
    pAnimated->SetUseScale(true);
    Frame();
    EXPECT_FLOAT_EQ(pAnimated->GetModel()->GetWorldMatrix()->m[0], 3.0f);
}

TEST_F(GrxModelObjectsTest, AnAnimatedModelAdvancesByTheFrameTimeOnly)
{
    auto* pAnimated = Create<game::CGrxAnimatedModel>(kGrxAnimatedModel, kFlag);
    CAnimController* pController = pAnimated->GetModel()->GetController();
    ASSERT_NE(pController, nullptr);
    ASSERT_NE(pController->GetAnimation(), nullptr);
    const float start = pController->GetFrame();
    // The interpolation factor is set but no time has passed, so the animation must stand still; a
    // factor alone moves only the place.
    Frame({0.5f, 0.0f, 0});
    EXPECT_FLOAT_EQ(pController->GetFrame(), start);
    // The same factor with 50 ms elapsed now moves the animation.
    Frame({0.5f, 50.0f, 50});
    EXPECT_NE(pController->GetFrame(), start);
}

TEST_F(GrxModelObjectsTest, AMissingFileGivesAVisibleModelThatDrawsNothing)
{
    // Create expects Load to return true here: a missing file is no failure for the caller, it
    // only leaves the object without a model.
    auto* pModel = Create<game::CGrxStaticModel>(kGrxStaticModel, "Models\\Missing.V3D");
    EXPECT_TRUE(pModel->IsVisible());
    EXPECT_EQ(pModel->GetModel(), nullptr);
    EXPECT_STREQ(pModel->GetName().Text(), "Models\\Missing.V3D");
    EXPECT_EQ(Frame(), 0u);
    // The failed read must not leave an entry in the cache.
    EXPECT_EQ(GetModelCache().GetEntryCount(), 0u);
    m_scene.ReleaseObject(pModel);
}

TEST_F(GrxModelObjectsTest, TheLayerVariantChangesTheMaterialsOnce)
{
    auto* pAnimated = Create<game::CGrxAnimatedModel>(kGrxAnimatedModel, kTree);
    pAnimated->SetLayerVariant(true);
    EXPECT_TRUE(pAnimated->GetLayerVariant());
    // Asking for the state that is already set must leave it as it is.
    pAnimated->SetLayerVariant(true);
    EXPECT_TRUE(pAnimated->GetLayerVariant());
    pAnimated->SetLayerVariant(false);
    EXPECT_FALSE(pAnimated->GetLayerVariant());
}

TEST_F(GrxModelObjectsTest, ShutdownGivesBackTheModelsOfGroupsAndInstancedModels)
{
    // A group has no file to load, so it is made directly through the scene.
    auto* pGroup = static_cast<CGrxTroopGroup*>(m_scene.CreateObject(kGrxTroopGroup));
    auto* pUnit = Create<CGrxUnitModel>(kGrxUnitModel, kTree);
    pUnit->JoinGroup(pGroup);
    auto* pInstanced = Create<CGrxInstancedModel>(kGrxInstancedModel, kFlag);
    EXPECT_GT(pInstanced->GetBatchNodeCount(), 0u);
    // One entry for the tree and one for the flag. Neither object is released here, so Shutdown
    // has to reach a model inside a group as well as an instanced one.
    EXPECT_EQ(GetModelCache().GetEntryCount(), 2u);
    // TearDown checks that the cache is empty after the shutdown.
}

TEST_F(GrxModelObjectsTest, TheOceanFailsToLoadUntilASurfaceCanBeMade)
{
    auto* pOcean = Create<CGrxOcean>(kGrxOcean, nullptr);
    LogCapture log;
    // With no factory set there is no surface to make: Load fails and logs a single line, yet the
    // object has its name.
    EXPECT_FALSE(pOcean->Load());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_STREQ(pOcean->GetName().Text(), "MAR");

    // Stands in for a real surface and records the time handed to it and whether it was switched
    // on.
    struct SSurface final : IOceanSurface
    {
        void Update(float frameMs) override { ms += frameMs; }
        void Enable(bool bOn) override { on = bOn; }
        void Draw() override {}
        float GetHeight(float, float) override { return 0.0f; }
        float ms = 0.0f;
        bool on = false;
    };
    // The lambda captures nothing, so it can be passed where a plain function is expected.
    SetOceanSurfaceFactory([](const SOceanParams*) -> IOceanSurface* { return new SSurface; });
    // A failed load is not final: the same object loads once a factory exists.
    EXPECT_TRUE(pOcean->Load());
    // The cast is valid because the factory above made this very type.
    auto* pSurface = static_cast<SSurface*>(pOcean->GetSurface());
    EXPECT_TRUE(pSurface->on);
    Frame({0.0f, 16.0f, 16});
    // The surface receives the elapsed milliseconds of the frame, 16, and not the interpolation
    // factor.
    EXPECT_FLOAT_EQ(pSurface->ms, 16.0f);
    // The factory is global and must not go on making this test's local type for later tests.
    SetOceanSurfaceFactory(nullptr);
}
} // namespace

namespace
{
class GrxTroopGroupTest : public GrxModelObjectsTest
{
protected:
    // Makes a group at the centre with one tree model per entry. The soldiers' positions are world
    // coordinates, not offsets from the centre.
    CGrxTroopGroup* Troop(const TVector3& centre, const std::vector<TVector3>& soldiers)
    {
        auto* pGroup = static_cast<CGrxTroopGroup*>(m_scene.CreateObject(kGrxTroopGroup));
        pGroup->SetCentre(centre);
        for (const TVector3& p : soldiers)
        {
            auto* pUnit = Create<CGrxUnitModel>(kGrxUnitModel, kTree);
            pUnit->SetPosition(p);
            pUnit->JoinGroup(pGroup);
        }
        return pGroup;
    }
};

TEST_F(GrxTroopGroupTest, TheCullingSphereHoldsEverySoldierWithAMargin)
{
    CGrxTroopGroup* pClose = Troop({0.0f, 0.0f, 100.0f}, {{50.0f, 0.0f, 100.0f}, {0.0f, 0.0f, 0.0f}});
    CGrxTroopGroup* pWide = Troop({0.0f, 0.0f, 100.0f}, {{0.0f, 0.0f, 600.0f}, {10.0f, 0.0f, 100.0f}});
    // The radius and the culling state are read after a frame has updated the groups.
    Frame();
    // The soldiers stand 50 and 100 from the centre, and the radius is still 400.
    EXPECT_FLOAT_EQ(pClose->GetRadius(), 400.0f);
    // The farthest soldier is 500 from the centre, and the root of 500 * 500 + 400 * 400 = 410000
    // is 640.3.
    EXPECT_NEAR(pWide->GetRadius(), 640.3f, 0.05f);
    EXPECT_FALSE(pClose->IsCulled());
}

TEST_F(GrxTroopGroupTest, ACulledGroupDrawsAndUpdatesNoneOfItsSoldiers)
{
    CGrxTroopGroup* pSeen = Troop({0.0f, 0.0f, 50.0f}, {{0.0f, 0.0f, 50.0f}, {5.0f, 0.0f, 50.0f}});
    const uint32_t uSeen = Frame();
    EXPECT_GT(uSeen, 0u);
    CGrxTroopGroup* pBehind = Troop({0.0f, 0.0f, -5000.0f}, {{0.0f, 0.0f, -5000.0f}});
    // The same count as before the second group was made shows that its soldier adds no draw.
    EXPECT_EQ(Frame(), uSeen);
    EXPECT_TRUE(pBehind->IsCulled());
    EXPECT_EQ(pBehind->GetChildren()[0]->GetUpdateCount(), 0);
    // The visible group was there for both frames and was updated twice; the culled one was there
    // for the second and its soldier was not updated at all.
    EXPECT_EQ(pSeen->GetChildren()[0]->GetUpdateCount(), 2);
}

TEST_F(GrxTroopGroupTest, DistanceFromTheCameraMakesAGroupFarOrVeryFar)
{
    CGrxTroopGroup* pNear = Troop({0.0f, 0.0f, 100.0f}, {{0.0f, 0.0f, 100.0f}});
    CGrxTroopGroup* pFar = Troop({0.0f, 0.0f, 12000.0f}, {{0.0f, 0.0f, 12000.0f}});
    CGrxTroopGroup* pVeryFar = Troop({0.0f, 0.0f, 30000.0f}, {{0.0f, 0.0f, 30000.0f}});
    // The far plane is moved beyond the last group, so that the groups at 12000 and 30000 stay in
    // view while they are sorted by distance.
    m_pCamera->SetFar(100000.0f);
    Frame();
    EXPECT_FALSE(pNear->IsFar());
    EXPECT_TRUE(pFar->IsFar());
    EXPECT_FALSE(pFar->IsVeryFar());
    EXPECT_TRUE(pVeryFar->IsVeryFar());
    // The group hands its distance class on to its soldiers.
    EXPECT_TRUE(pVeryFar->GetChildren()[0]->IsVeryFar());
}

TEST_F(GrxTroopGroupTest, JoiningTheSameGroupTwiceLeavesTheModelInNone)
{
    CGrxTroopGroup* pGroup = Troop({0.0f, 0.0f, 0.0f}, {{0.0f, 0.0f, 0.0f}});
    CGrxUnitModel* pUnit = pGroup->GetChildren()[0];
    // Troop has already joined this soldier to the group; a second join takes it out and does not
    // put it back.
    pUnit->JoinGroup(pGroup);
    EXPECT_EQ(pUnit->GetGroup(), nullptr);
    EXPECT_TRUE(pGroup->GetChildren().empty());
    // Out of its group, the soldier is drawn by the scene itself, so it appears among the scene's
    // drawables. The group is not in that list.
    EXPECT_EQ(m_scene.GetDrawables(), std::vector<CGrxObject*>{pUnit});
}
} // namespace

namespace
{
TEST_F(GrxTroopGroupTest, VariantsFollowDistanceAndTheInterpolationOption)
{
    CGrxTroopGroup* pNear = Troop({0.0f, 0.0f, 100.0f}, {{0.0f, 0.0f, 100.0f}});
    CGrxTroopGroup* pFar = Troop({0.0f, 0.0f, 12000.0f}, {{0.0f, 0.0f, 12000.0f}});
    m_pCamera->SetFar(100000.0f);
    CGrxUnitModel* pNearUnit = pNear->GetChildren()[0];
    CGrxUnitModel* pFarUnit = pFar->GetChildren()[0];
    // Variant 1 is the state before the first frame has made a choice.
    EXPECT_EQ(pNearUnit->GetVariant(), 1);

    Frame();
    // With interpolation off, even a near soldier shows variant 0.
    EXPECT_EQ(pNearUnit->GetVariant(), 0);
    m_scene.SetAnimationInterpolation(true);
    Frame();
    // With interpolation on, the distance decides: the near soldier gets variant 1 and the far one
    // keeps variant 0.
    EXPECT_EQ(pNearUnit->GetVariant(), 1);
    EXPECT_EQ(pFarUnit->GetVariant(), 0);
    // Soldiers stand 10 units above their logic height.
    EXPECT_FLOAT_EQ(pNearUnit->GetModel()->GetWorldMatrix()->m[13], 10.0f);

    pFarUnit->LeaveGroup();
    // Leaving the group undoes the choice made for its distance.
    EXPECT_EQ(pFarUnit->GetVariant(), 1);
    EXPECT_EQ(pFarUnit->GetGroup(), nullptr);

    // A dying soldier leaves its group by itself, takes variant 0 and starts a colour change.
    pNearUnit->OnDeath();
    EXPECT_EQ(pNearUnit->GetGroup(), nullptr);
    EXPECT_EQ(pNearUnit->GetVariant(), 0);
    EXPECT_TRUE(pNearUnit->GetColourController().IsChangingColour());
    // Soldiers enter the scene's list in the order in which they left their groups, so the far one
    // comes first.
    const std::vector<CGrxObject*> expected = {pFarUnit, pNearUnit};
    EXPECT_EQ(m_scene.GetDrawables(), expected);
}
} // namespace

namespace
{
TEST_F(GrxModelObjectsTest, AnAppliedTextureReachesEveryMaterialOfThatObjectOnly)
{
    // Both objects come from the same file, so a texture written into shared materials would show
    // on the plain one too.
    auto* pTextured = Create<game::CGrxStaticModel>(kGrxStaticModel, kTree);
    auto* pPlain = Create<game::CGrxStaticModel>(kGrxStaticModel, kTree);
    const uint32_t uTexture = ApplyTextureFile(pTextured, "ui\\art\\botones.png", true);
    ASSERT_NE(uTexture, 0u);
    std::vector<CGrxMaterial*> materials;
    CollectMaterials(pTextured->GetModel(), materials, true);
    ASSERT_FALSE(materials.empty());
    for (CGrxMaterial* pMaterial : materials)
        EXPECT_EQ(pMaterial->GetTexture(0), uTexture);
    // Emptied so that the loop below sees the plain model's materials and none of the textured
    // ones.
    materials.clear();
    CollectMaterials(pPlain->GetModel(), materials, true);
    for (CGrxMaterial* pMaterial : materials)
        EXPECT_NE(pMaterial->GetTexture(0), uTexture);
    // A picture that cannot be loaded gives texture index 0, the value for no texture.
    EXPECT_EQ(ApplyTextureFile(pTextured, "ui\\art\\missing.png", true), 0u);
}
} // namespace

namespace
{
TEST_F(GrxModelObjectsTest, PrepareShadowNodeTakesOnlyAMeshOfThatName)
{
    auto* pObject = Create<CGrxAnimatedModel>(kGrxAnimatedModel, "Models/Unidades/Fusilero.V3D");
    CGrxNode* pRoot = pObject->GetNode();
    ASSERT_NE(pRoot, nullptr);
    // The pattern finds the node "Mosquete", so case is ignored and the star stands for the rest
    // of the name.
    EXPECT_TRUE(PrepareShadowNode(pObject, "mosq*"));
    auto* pGun = dynamic_cast<CGrxGeometry*>(pRoot->FindByName("Mosquete", true));
    ASSERT_NE(pGun, nullptr);
    // The shadow flag is added to the node's type bit and does not replace it.
    EXPECT_TRUE(pGun->HasFlags(kGrxNodeShadow | kGrxNodeGeometry));
    EXPECT_EQ(pGun->GetBucketTag(), kShadowBucketTag);
    // A dummy and a missing name are no shadows.
    EXPECT_FALSE(PrepareShadowNode(pObject, "Sel"));
    EXPECT_FALSE(pRoot->FindByName("Sel", true)->HasFlags(kGrxNodeShadow));
    EXPECT_FALSE(PrepareShadowNode(pObject, "Nada"));
    // A null object is refused like a name that is not found.
    EXPECT_FALSE(PrepareShadowNode(nullptr, "mosq*"));
}

/// Hands out one node of a model as its own, as map figures do with a province mesh.
class CNodeHolder final : public CGrxObject
{
public:
    // The node is only borrowed; the test that made the model releases it itself.
    explicit CNodeHolder(CGrxNode* pNode) : m_pNode(pNode) {}
    int32_t GetType() const override { return kGrxStaticModel; }
    void SetVisible(bool) override {}
    bool IsVisible() const override { return true; }
    CGrxNode* GetNode() override { return m_pNode; }
    void ApplyColour(const SGrxColour&) override {}
    void ApplyAlpha(float, bool, bool) override {}

private:
    CGrxNode* m_pNode;
};

TEST_F(GrxModelObjectsTest, SetNodeFlagsMarksTheMeshesFromTheObjectsNodeOnItsLevel)
{
    // One call of SetNodeFlags and what it must leave behind: iWhich selects the flag to set,
    // uMark is the flag looked for, and the two booleans tell whether the object's node and the
    // mesh beside it carry it.
    struct SCase
    {
        int32_t iWhich;
        bool bRecursive;
        uint32_t uMark;
        bool bFigure; // the object's node
        bool bGun;    // the mesh after it
    };
    // Without recursion only the object's own node is marked; with it the next mesh is marked too.
    // Selector 0 sets the marker and 1 the static geometry flag, while 2 leaves both meshes
    // without a mark.
    for (const SCase& c :
         {SCase{0, false, kGrxNodeMarker, true, false}, SCase{0, true, kGrxNodeMarker, true, true},
          SCase{1, true, kGrxNodeStaticGeometry, true, true}, SCase{2, true, kGrxNodeMarks, false, false}})
    {
        // Each case loads its own model and releases it at the end, so flags set by one case do
        // not show in the next.
        CGrxModel* pModel =
            GetModelCache().LoadAnimatedModel("Models/Unidades/Fusilero.V3D", kCacheFreeWhenUnused);
        ASSERT_NE(pModel, nullptr);
        CGrxNode* pFigure = pModel->FindByName("Figura", false);
        CGrxNode* pGun = pModel->FindByName("Mosquete", false);
        CGrxNode* pDummy = pModel->FindByName("Sel", false);
        ASSERT_NE(pFigure, nullptr);
        ASSERT_NE(pGun, nullptr);
        ASSERT_NE(pDummy, nullptr);
        CNodeHolder holder(pFigure);
        SetNodeFlags(&holder, c.iWhich, true, c.bRecursive);
        const std::string label = std::to_string(c.iWhich) + (c.bRecursive ? " recursive" : "");
        EXPECT_EQ((pFigure->GetFlags() & c.uMark) != 0, c.bFigure) << label;
        EXPECT_EQ((pGun->GetFlags() & c.uMark) != 0, c.bGun) << label;
        // A dummy is not a mesh; type bits never change.
        EXPECT_EQ(pDummy->GetFlags() & kGrxNodeMarks, 0u) << label;
        EXPECT_FALSE(pFigure->HasFlags(kGrxNodeDummy) || pFigure->HasFlags(kGrxNodeWater)) << label;
        GetModelCache().Release(pModel);
    }
}

TEST_F(GrxModelObjectsTest, AShipPartPlaysItsSetAndRemembersTheKill)
{
    // The identifiers in the file decide the slots: TRIP_NAVEGAR is found in slot 10 and
    // TRIP_MATAR in slot 13, the two numbers played below.
    std::ofstream(m_dir.Path() / "Barco.sb", std::ios::binary)
        << ".ANIMATIONS [ [ .ID \"TRIP_NAVEGAR\" .FILE \"Models/Animaciones/Andar.V3D\" .LOOP TRUE ]\n"
           "[ .ID \"TRIP_MATAR\" .FILE \"Models/Animaciones/Morir.V3D\" .FACTORTRANSITION 0.5 ] ]\n";
    auto* pPart = Create<CGrxAnimatedModel>(kGrxAnimatedModel, "Models/Unidades/Fusilero.V3D");
    ASSERT_NE(pPart->GetModel(), nullptr);
    // A set file that is not there is reported as a failure, and the part can still load another.
    EXPECT_FALSE(pPart->LoadShipAnimationSet("Nada.sb"));
    ASSERT_TRUE(pPart->LoadShipAnimationSet("Barco.sb"));
    CAnimController* pController = pPart->GetModel()->GetController();
    ASSERT_NE(pController, nullptr);
    const SAnimationEntry* pSail = pPart->GetShipAnimationSet()->GetEntry(10);
    ASSERT_NE(pSail->pAnimation, nullptr);

    ASSERT_TRUE(pPart->PlayShipAnimation(13));
    EXPECT_TRUE(pPart->IsAfterKill());
    // With nothing playing, the next call has no running animation to change over from, so the
    // start frame and loop count read below belong to the new one.
    pController->ClearAnimation();
    ASSERT_TRUE(pPart->PlayShipAnimation(13));
    EXPECT_EQ(pController->GetStartFrame(), 0u);
    // The entry for the kill has no .LOOP key, so it plays once; the sailing entry with .LOOP TRUE
    // repeats below.
    EXPECT_EQ(pController->GetLoop(), 1u);
    // An empty slot plays nothing but still clears the kill.
    EXPECT_FALSE(pPart->PlayShipAnimation(0));
    EXPECT_FALSE(pPart->IsAfterKill());
    pController->ClearAnimation();
    ASSERT_TRUE(pPart->PlayShipAnimation(10));
    EXPECT_EQ(pController->GetAnimation(), pSail->pAnimation);
    EXPECT_EQ(pController->GetLoop(), kAnimLoopForever);
    EXPECT_FLOAT_EQ(pController->GetRate(), pSail->fFps);

    // Both the model and the set are given up, and a later play must return false without either.
    pPart->ReleaseShipPart();
    EXPECT_EQ(pPart->GetModel(), nullptr);
    EXPECT_EQ(pPart->GetShipAnimationSet(), nullptr);
    EXPECT_FALSE(pPart->PlayShipAnimation(10));
    // The definition reader's last-file record would answer a later file of this handle with this tree.
    SBFileCacheClear();
}

TEST_F(GrxModelObjectsTest, AShipPartTakesTexturesOfTheSameNameFromAFolder)
{
    auto* pPart = Create<CGrxAnimatedModel>(kGrxAnimatedModel, "Models/Unidades/SombraFusilero.V3D");
    auto* pOther = Create<CGrxAnimatedModel>(kGrxAnimatedModel, "Models/Unidades/SombraFusilero.V3D");
    // Gives the first texture found in slot 0, after dropping the materials that have none, or 0
    // when no textured material remains.
    const auto texture = [](CGrxAnimatedModel* pObject)
    {
        std::vector<CGrxMaterial*> materials;
        CollectMaterials(pObject->GetModel(), materials, true);
        std::erase_if(materials, [](const CGrxMaterial* pMaterial) { return pMaterial->GetTexture(0) == 0; });
        return materials.empty() ? 0u : materials.front()->GetTexture(0);
    };
    const uint32_t uCached = texture(pPart);
    ASSERT_NE(uCached, 0u);
    std::filesystem::create_directories(m_dir.Path() / "Otra");
    // The copy takes another picture but bears the name of a texture the model uses, because files
    // in the folder are matched by name.
    std::filesystem::copy_file(std::filesystem::path(kSampleDataFolder) / "Models/Unidades/SombraTeam.tga",
                               m_dir.Path() / "Otra" / "Sombra.tga");
    pPart->ReplaceTexturesFromFolder("Otra");
    // A new index on this part together with the old one on the other shows that the change stayed
    // out of the cached model they share.
    EXPECT_NE(texture(pPart), uCached);
    EXPECT_NE(texture(pPart), 0u);
    EXPECT_EQ(texture(pOther), uCached);
}

TEST_F(GrxModelObjectsTest, RefreshingTheSceneHandsInstancedModelsToTheBatches)
{
    ASSERT_NE(GetBatchList(), nullptr);
    const uint32_t uBefore = GetBatchList()->GetBatchCount();
    auto* pInstanced = Create<CGrxInstancedModel>(kGrxInstancedModel, kTree);
    // The batch nodes are collected by the load, but they reach the batches only when the scene is
    // refreshed.
    ASSERT_GT(pInstanced->GetBatchNodeCount(), 0u);
    EXPECT_FALSE(pInstanced->IsCommitted());
    m_scene.RefreshSceneObjects();
    EXPECT_TRUE(pInstanced->IsCommitted());
    EXPECT_GT(GetBatchList()->GetBatchCount(), uBefore);
    m_scene.ReleaseObject(pInstanced);
    // Releasing the object must also take it off the scene's own list of instanced models.
    EXPECT_TRUE(m_scene.GetInstancedModels().empty());
}
} // namespace

namespace
{
class GrxUnitBlockTest : public GrxModelObjectsTest
{
protected:
    // Writes the block to a definition file of its own, reads it back and loads a new unit from
    // it. The scene keeps the unit.
    CGrxUnitModel* LoadBlock(const std::string& block)
    {
        // The definition reader remembers the last file by name, so a second block under the same
        // name could be answered with the first one's tree.
        const std::string name = "Unidad" + std::to_string(++m_iBlocks) + ".sb";
        std::ofstream(m_dir.Path() / name, std::ios::binary) << block << "\n";
        CSBNode definition;
        EXPECT_TRUE(definition.LoadFile(StrHandle(name.c_str())));
        auto* pUnit = static_cast<CGrxUnitModel*>(m_scene.CreateObject(kGrxUnitModel));
        // Texture names in the block are looked up in this folder, and the last argument asks for
        // the highlight layers.
        EXPECT_TRUE(pUnit->LoadFromDefinition(definition, "ui\\art\\", true));
        return pUnit;
    }

    // Slot 0 of the first material below the node, or 0 when there is no material.
    static uint32_t FirstTexture(CGrxNode* pNode)
    {
        std::vector<CGrxMaterial*> materials;
        CollectMaterials(pNode, materials, true);
        return materials.empty() ? 0 : materials.front()->GetTexture(0);
    }

    // The last-file record of the definition reader outlives the string table each test makes.
    void TearDown() override
    {
        SBFileCacheClear();
        GrxModelObjectsTest::TearDown();
    }

    int m_iBlocks = 0;
};

TEST_F(GrxUnitBlockTest, TheBlockNamesTheModelTexturesAndShadow)
{
    CGrxUnitModel* pUnit = LoadBlock(".GRX \"Models\\Soldado.V3D\" .ANM \"Models\\Soldado.sb\" "
                                     ".RANDOMTEX \"boton.png\" .SHADOW \"Models\\Arbol.V3D\" .VAR 3");
    ASSERT_NE(pUnit->GetModel(), nullptr);
    EXPECT_TRUE(pUnit->IsVisible());
    EXPECT_STREQ(pUnit->GetName().Text(), "Models\\Soldado.V3D");
    EXPECT_STREQ(pUnit->GetAnimationSetName().Text(), "Models\\Soldado.sb");
    ASSERT_NE(pUnit->GetShadowNode(), nullptr);
    // The shadow comes from a file of its own but hangs below the unit's model, so it moves with
    // it.
    EXPECT_EQ(pUnit->GetShadowNode()->GetParent(), pUnit->GetModel());
    EXPECT_TRUE(pUnit->HasHighlightLayers());
    EXPECT_GT(Frame(), 0u);
}

TEST_F(GrxUnitBlockTest, TheSampleUnitPlaysItsSetFromAFractionOfTheFrames)
{
    CSBNode root;
    ASSERT_TRUE(root.LoadFile(StrHandle("Models/Unidades/Unidad.sb")));
    auto* pUnit = static_cast<CGrxUnitModel*>(m_scene.CreateObject(kGrxUnitModel));
    ASSERT_TRUE(pUnit->LoadFromDefinition(root.GetChild("UNIDAD"), "", true));
    const CAnimationSet* pSet = pUnit->GetAnimationSet();
    ASSERT_NE(pSet, nullptr);
    ASSERT_TRUE(pSet->IsLoaded());
    // Every unit of the file plays the one set.
    auto* pOther = static_cast<CGrxUnitModel*>(m_scene.CreateObject(kGrxUnitModel));
    ASSERT_TRUE(pOther->LoadFromDefinition(root.GetChild("UNIDAD"), "", true));
    EXPECT_EQ(pOther->GetAnimationSet(), pSet);
    m_scene.ReleaseObject(pOther);
    CAnimController* pController = pUnit->GetAnimationController();
    ASSERT_NE(pController, nullptr);
    // The numbers are slots in the animation set; those used in this test show a looping entry, a
    // single play, a second entry on the same frames and an empty slot.
    const SAnimationEntry* pRun = pSet->GetEntry(8);  // CORRER1: 4 frames, loops
    const SAnimationEntry* pDie = pSet->GetEntry(31); // MORIR1: 4 frames, once, weight 450
    ASSERT_NE(pRun->pAnimation, nullptr);
    ASSERT_NE(pDie->pAnimation, nullptr);

    // Half of the 3 steps between first and last frame starts at frame 1; the set's rate, speed 1.
    pController->SetSpeed(3.0f);
    ASSERT_TRUE(pUnit->PlayAnimationWithTransition(8, 0.5f, 0));
    EXPECT_EQ(pController->GetAnimation(), pRun->pAnimation);
    // Half of 3 steps is 1.5, which is cut to frame 1.
    EXPECT_EQ(pController->GetStartFrame(), 1u);
    EXPECT_EQ(pController->GetLoop(), kAnimLoopForever);
    EXPECT_FLOAT_EQ(pController->GetRate(), pRun->fFps);
    // The play has put back the speed of 3 that was set just before it.
    EXPECT_FLOAT_EQ(pController->GetSpeed(), 1.0f);

    // Nothing playing: the entry's own weight starts it at once, played once; a fraction past 1 is the last.
    pController->ClearAnimation();
    ASSERT_TRUE(pUnit->PlayAnimation(31, 2.0f));
    EXPECT_EQ(pController->GetAnimation(), pDie->pAnimation);
    // The fraction 2 is limited to the end of the animation: the last of 4 frames has number 3.
    EXPECT_EQ(pController->GetStartFrame(), 3u);
    EXPECT_EQ(pController->GetLoop(), 1u);
    // The entries of one file each play at their own rate.
    EXPECT_FLOAT_EQ(pController->GetRate(), pDie->fFps);
    ASSERT_TRUE(pUnit->PlayAnimation(32, 0.0f)); // MORIR2, the same frames over 1.35 s
    // MORIR1 is still playing, so the new entry waits as the pending animation. It is the same
    // animation object, and only the rate tells the two entries apart.
    EXPECT_EQ(pController->GetPendingAnimation(), pDie->pAnimation);
    EXPECT_FLOAT_EQ(pController->GetRate(), pSet->GetEntry(32)->fFps);
    EXPECT_NE(pSet->GetEntry(32)->fFps, pDie->fFps);

    // An empty slot and an identifier past the table change nothing.
    EXPECT_EQ(pSet->GetEntry(17)->pAnimation, nullptr); // the sample has no river wading
    EXPECT_FALSE(pUnit->PlayAnimation(17, 0.0f));
    // A table index must be checked against the size of the table before use; 88 lies past its
    // end.
    EXPECT_FALSE(pUnit->PlayAnimationWithTransition(88, 0.0f, 0));
    // The refused calls must leave the running animation in place.
    EXPECT_EQ(pController->GetAnimation(), pDie->pAnimation);
    EXPECT_GT(Frame(), 0u);

    m_scene.ReleaseObject(pUnit);
    // The release of a unit may be put off, so the flush carries it out within the test.
    m_scene.FlushDeferredReleases();
}

TEST_F(GrxUnitBlockTest, VariantZeroShowsWholeKeyFramesOnTheSharedController)
{
    CSBNode root;
    ASSERT_TRUE(root.LoadFile(StrHandle("Models/Unidades/Unidad.sb")));
    auto* pUnit = static_cast<CGrxUnitModel*>(m_scene.CreateObject(kGrxUnitModel));
    ASSERT_TRUE(pUnit->LoadFromDefinition(root.GetChild("UNIDAD"), "", true));
    CGrxModel* pNear = pUnit->GetVariantModel(1);
    CGrxModel* pFar = pUnit->GetVariantModel(0);
    ASSERT_NE(pNear, nullptr);
    ASSERT_NE(pFar, nullptr);
    ASSERT_NE(pFar, pNear);
    EXPECT_EQ(pFar->GetChildCount(), pNear->GetChildCount());
    CAnimController* pShared = pUnit->GetAnimationController();
    ASSERT_NE(pShared, nullptr);

    // Every vertex-animated mesh: tweened in variant 1, whole frames in variant 0, one controller for both.
    const auto animatedMeshes = [](CGrxNode* pRoot)
    {
        std::vector<CGrxNode*> nodes;
        // Walks the whole tree node by node from the root until no next node remains.
        for (CGrxNode* pNode = pRoot; pNode != nullptr; pNode = pNode->GetNextInTree())
            if (pNode->HasFlags(kGrxNodeGeometry | kGrxNodeAnimated))
                nodes.push_back(pNode);
        return nodes;
    };
    const std::vector<CGrxNode*> nearMeshes = animatedMeshes(pNear);
    const std::vector<CGrxNode*> farMeshes = animatedMeshes(pFar);
    ASSERT_FALSE(nearMeshes.empty());
    ASSERT_EQ(farMeshes.size(), nearMeshes.size());
    for (size_t i = 0; i < nearMeshes.size(); ++i)
    {
        // The class of the mesh makes the difference: frame geometry shows whole key frames, so it
        // may appear in variant 0 and must not in variant 1.
        EXPECT_EQ(dynamic_cast<CGrxFrameGeometry*>(nearMeshes[i]), nullptr) << nearMeshes[i]->GetName();
        EXPECT_NE(dynamic_cast<CGrxFrameGeometry*>(farMeshes[i]), nullptr) << farMeshes[i]->GetName();
        // With one controller for both variants the animation keeps its place when the drawn
        // variant changes.
        EXPECT_EQ(farMeshes[i]->GetController(), pShared) << farMeshes[i]->GetName();
        EXPECT_EQ(nearMeshes[i]->GetController(), pShared) << nearMeshes[i]->GetName();
    }

    // Each variant has its own shadow node; the group's choice picks the drawn variant.
    ASSERT_NE(pUnit->GetShadowNode(0), nullptr);
    // The shadow must hang below the variant it belongs to, or changing variants would lose it.
    EXPECT_EQ(pUnit->GetShadowNode(0)->GetParent(), pFar);
    EXPECT_EQ(pUnit->GetShadowNode(1)->GetParent(), pNear);
    // Without interpolation a near unit would be given variant 0 as well, and the second choice
    // below could not show variant 1.
    m_scene.SetAnimationInterpolation(true);
    pUnit->SelectVariant(true, false);
    EXPECT_EQ(pUnit->GetNode(), pFar);
    pUnit->SelectVariant(false, false);
    EXPECT_EQ(pUnit->GetNode(), pNear);
    EXPECT_GT(Frame(), 0u);
}

TEST_F(GrxUnitBlockTest, HighlightLayersShowTheSelectionAndTeamState)
{
    CSBNode root;
    ASSERT_TRUE(root.LoadFile(StrHandle("Models/Unidades/Unidad.sb")));
    auto* pUnit = static_cast<CGrxUnitModel*>(m_scene.CreateObject(kGrxUnitModel));
    ASSERT_TRUE(pUnit->LoadFromDefinition(root.GetChild("UNIDAD"), "", true));
    ASSERT_TRUE(pUnit->HasHighlightLayers());
    auto* pPlain = static_cast<CGrxUnitModel*>(m_scene.CreateObject(kGrxUnitModel));
    // Same definition, but the last argument declines the highlight layers.
    ASSERT_TRUE(pPlain->LoadFromDefinition(root.GetChild("UNIDAD"), "", false));
    EXPECT_FALSE(pPlain->HasHighlightLayers());

    // The shadow's textured materials.
    const auto shadowMaterials = [](CGrxUnitModel* pOwner, int32_t iVariant)
    {
        // Untextured materials are left out, so the list holds only those that can carry a
        // highlight.
        std::vector<CGrxMaterial*> materials;
        CollectMaterials(pOwner->GetShadowNode(iVariant), materials, false);
        std::erase_if(materials, [](const CGrxMaterial* pMaterial) { return pMaterial->GetTexture(0) == 0; });
        return materials;
    };
    // Loading the unit must have brought both highlight pictures into the texture cache; an index
    // of 0 would mean that they are not there.
    const uint32_t uSel = GetTextureCache().FindIndex("MODELS/UNIDADES/SOMBRASEL.TGA");
    const uint32_t uTeam = GetTextureCache().FindIndex("MODELS/UNIDADES/SOMBRATEAM.TGA");
    EXPECT_NE(uSel, 0u);
    EXPECT_NE(uTeam, 0u);
    for (int32_t iVariant : {0, 1})
    {
        EXPECT_TRUE(pUnit->GetShadowNode(iVariant)->HasFlags(kGrxNodeShadow));
        const std::vector<CGrxMaterial*> materials = shadowMaterials(pUnit, iVariant);
        ASSERT_EQ(materials.size(), 1u);
        // Slot 0 is the shadow's own picture, slot 1 the selection and slot 2 the team; at first
        // only slot 0 is shown.
        ASSERT_EQ(materials[0]->GetSlotCount(), 3u);
        EXPECT_EQ(materials[0]->GetTexture(1), uSel);
        EXPECT_EQ(materials[0]->GetTexture(2), uTeam);
        EXPECT_TRUE(materials[0]->IsSlotShown(0));
        EXPECT_FALSE(materials[0]->IsSlotShown(1));
        EXPECT_FALSE(materials[0]->IsSlotShown(2));
        // The plain unit's shadow keeps its one layer and the cached shadow is not changed under it.
        EXPECT_EQ(shadowMaterials(pPlain, iVariant)[0]->GetSlotCount(), 1u);
    }

    // One call and the state after it. The state is a set of bits: highlight 0 is worth 1 and
    // highlight 1 is worth 2.
    struct SStep
    {
        bool bSet;
        int32_t iWhich;
        uint32_t uState;
    };
    // The steps build on each other: setting 0 gives 1, setting 1 as well gives 3, clearing 0
    // leaves 2 and clearing 1 leaves 0.
    for (const SStep& step : {SStep{true, 0, 1}, SStep{true, 1, 3}, SStep{false, 0, 2}, SStep{false, 1, 0}})
    {
        step.bSet ? pUnit->SetHighlight(step.iWhich) : pUnit->ClearHighlight(step.iWhich);
        EXPECT_EQ(pUnit->GetHighlightState(), step.uState);
        // Both variants are written although one is drawn, so the highlight stays right when the
        // distance changes the variant.
        for (int32_t iVariant : {0, 1})
        {
            CGrxMaterial* pMaterial = shadowMaterials(pUnit, iVariant)[0];
            EXPECT_EQ(pMaterial->GetHighlight(), step.uState);
            EXPECT_EQ(pMaterial->IsSlotShown(1), (step.uState & 1) != 0);
            EXPECT_EQ(pMaterial->IsSlotShown(2), (step.uState & 2) != 0);
        }
    }
    // Without layers the state is kept and nothing is written.
    pPlain->SetHighlight(1);
    // Highlight 1 is the bit worth 2, and it is remembered by the unit even though its materials
    // have no slot for it.
    EXPECT_EQ(pPlain->GetHighlightState(), 2u);
    EXPECT_EQ(shadowMaterials(pPlain, 1)[0]->GetHighlight(), 0u);
}

TEST_F(GrxUnitBlockTest, WithoutASetTheUnitLoadsAndPlaysNothing)
{
    CGrxUnitModel* pUnit = LoadBlock(".GRX \"Models/Unidades/Fusilero.V3D\" .ANM \"Models/Nada.sb\"");
    ASSERT_NE(pUnit->GetModel(), nullptr);
    // A missing set file still gives the unit a set object; it is IsLoaded that tells whether
    // anything can be played.
    ASSERT_NE(pUnit->GetAnimationSet(), nullptr);
    EXPECT_FALSE(pUnit->GetAnimationSet()->IsLoaded());
    EXPECT_FALSE(pUnit->PlayAnimation(0, 0.0f));
}

TEST_F(GrxUnitBlockTest, AMissingModelLeavesAVisibleUnitThatDrawsNothing)
{
    // The block also names a texture, which has no model to go on and must do no harm.
    CGrxUnitModel* pUnit = LoadBlock(".GRX \"Models\\Nada.V3D\" .TEX \"botones.png\"");
    EXPECT_EQ(pUnit->GetModel(), nullptr);
    EXPECT_EQ(pUnit->GetShadowNode(), nullptr);
    EXPECT_TRUE(pUnit->IsVisible());
    EXPECT_EQ(Frame(), 0u);
}

TEST_F(GrxUnitBlockTest, ATextureGoesOnTheFirstSubNodeOfThisUnitOnly)
{
    // Loaded from the same model file without a texture, as the comparison that shows whether the
    // cached materials were changed.
    CGrxUnitModel* pPlain = LoadBlock(".GRX \"Models\\Soldado.V3D\"");
    CGrxUnitModel* pTextured = LoadBlock(".GRX \"Models\\Soldado.V3D\" .TEX \"botones.png\"");
    ASSERT_NE(pPlain->GetModel(), nullptr) << pPlain->GetName().Text();
    ASSERT_NE(pTextured->GetModel(), nullptr) << pTextured->GetName().Text();
    ASSERT_NE(pTextured->GetModel()->GetChildCount(), 0u);
    // The texture goes on the first child of the model, so that is the node to look at in both
    // units.
    const uint32_t uApplied = FirstTexture(pTextured->GetModel()->GetChild(0));
    EXPECT_NE(uApplied, 0u);
    EXPECT_NE(FirstTexture(pPlain->GetModel()->GetChild(0)), uApplied);
}
} // namespace

namespace
{
// The near threshold expected below is 2.4 * 160000 = 384000, where 160000 is the square of 400,
// the radius that a small troop had in the culling sphere test.
TEST_F(GrxTroopGroupTest, AGroupHoldsAnOcclusionVolumeWhileItLives)
{
    CGrxOcclusionManager* pManager = GetOcclusionManager();
    if (pManager == nullptr)
        GTEST_SKIP() << "the device has no occlusion queries";
    // The counts are compared with this one, so volumes already registered do not disturb the
    // test.
    const uint32_t uBefore = pManager->GetItemCount();
    CGrxTroopGroup* pSeen = Troop({0.0f, 0.0f, 100.0f}, {{0.0f, 0.0f, 100.0f}});
    CGrxTroopGroup* pBehind = Troop({0.0f, 0.0f, -5000.0f}, {{0.0f, 0.0f, -5000.0f}});
    EXPECT_EQ(pManager->GetItemCount(), uBefore + 2);
    Frame();
    // A volume is active only while its group is in view, so the culled group asks for no
    // occlusion query.
    EXPECT_TRUE(pSeen->GetOcclusionVolume()->IsActive());
    EXPECT_FALSE(pBehind->GetOcclusionVolume()->IsActive());
    // A volume 150 and 300 wider than the troop, drawn whole when the camera is within its size factor.
    EXPECT_FLOAT_EQ(pSeen->GetOcclusionVolume()->GetNearThreshold(), 2.4f * 160000.0f);
    m_scene.ReleaseObject(pSeen);
    m_scene.ReleaseObject(pBehind);
    // Releasing a group must take its volume off the manager's list again.
    EXPECT_EQ(pManager->GetItemCount(), uBefore);
}
} // namespace
} // namespace game
