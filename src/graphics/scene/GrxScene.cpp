// The scene manager: the kind table, the filing and release rules of its lists and the per-frame update.
#include "graphics/scene/GrxScene.h"

#include "app/SubsystemServices.h"
#include "app/builtins/BuiltinNames.h"
#include "app/options/OptionTargets.h"
#include "app/plugins/Plugins.h"
#include "core/runtime/GameTimer.h"
#include "graphics/camera/GrxCamera.h"
#include "graphics/campaign/GrxBarChart.h"
#include "graphics/campaign/GrxFogOfWar.h"
#include "graphics/campaign/GrxMapBuilding.h"
#include "graphics/campaign/GrxMapFigure.h"
#include "graphics/campaign/GrxProvinceShape.h"
#include "graphics/campaign/GrxRouteSegments.h"
#include "graphics/campaign/GrxTradeRoutes.h"
#include "graphics/objects/GrxBattleMarkers.h"
#include "graphics/objects/GrxBattlefieldObjects.h"
#include "graphics/objects/GrxShip.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxSprites.h"
#include "graphics/scene/GrxTroopGroup.h"
#include "graphics/scene/ModelCache.h"
#include "graphics/scene/ViewCone.h"
#include "graphics/weather/GestorClima.h"
#include "platform/CrtRand.h"
#include "platform/Log.h"
#include "render/RenderQueue.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxAnimation.h"
#include "render/scene/GrxInstancing.h"
#include "render/scene/GrxModel.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <string>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Written by CGrxScene::Update and read by objects through GetFrameTiming while they update.
SGrxFrameTiming g_timing;
CGrxScene* g_pScene = nullptr;
// Indexed by kind; entries start as null, which CreateObject treats as not registered.
std::array<FGrxCreator, kGrxKindCount> g_aCreators{};

/// Removes the first entry equal to the object; false when there is none.
// An object is filed once. The search starts from the back: recent objects are the ones released most,
// and shutdown releases from the back, where removal costs nothing.
template <typename T> bool RemoveFirst(std::vector<T*>& list, const CGrxObject* pObject)
{
    const auto it = std::find(list.rbegin(), list.rend(), pObject);
    if (it == list.rend())
        return false;
    // A reverse iterator's base() points one past its element. In {A, B, C} with B found,
    // it.base() is C and std::next(it).base() is B, the one to erase. The others keep their order.
    list.erase(std::next(it).base());
    return true;
}

// Releases a list oldest first, in linear time. Reversed, the oldest object sits at the back.
template <typename T> void ReleaseOldestFirst(CGrxScene& scene, std::vector<T*>& list)
{
    std::reverse(list.begin(), list.end());
    // Ends only because ReleaseObject takes each object out of this same list, so every entry must
    // be one that it finds there. {A, B, C} becomes {C, B, A} and A goes first.
    while (!list.empty())
        scene.ReleaseObject(list.back());
}

/// Sorted-queue order of the scene: the higher unsigned key first.
bool CompareBuckets(const CGrxRenderBucket& a, const CGrxRenderBucket& b)
{
    // Equal keys compare false both ways, as a sort requires.
    return b.m_uPriority < a.m_uPriority;
}

template <typename T> CGrxObject* Make()
{
    // Gives null instead of throwing when memory runs out, which CreateObject passes on to its
    // caller.
    return new (std::nothrow) T;
}

/// Game data names a flag's texture: only a plain file name stays inside the flags' folder.
bool IsPlainFileName(const char* pszName)
{
    if (pszName == nullptr || *pszName == '\0')
        return false;
    const std::string name = pszName;
    return name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}
} // namespace

const SGrxFrameTiming& GetFrameTiming()
{
    // The reference is to the shared values, which change with the next scene update; copy them to
    // keep them longer.
    return g_timing;
}

void SetKindCreator(int32_t kind, FGrxCreator pfnCreate)
{
    // A later registration replaces an earlier one, and null removes it. A kind out of range is
    // ignored.
    if (kind >= 0 && kind < kGrxKindCount)
        g_aCreators[static_cast<size_t>(kind)] = pfnCreate;
}

FGrxCreator GetKindCreator(int32_t kind)
{
    if (kind < 0 || kind >= kGrxKindCount)
        return nullptr;
    return g_aCreators[static_cast<size_t>(kind)];
}

void ResetKindCreators()
{
    g_aCreators.fill(nullptr);
}

// A creator must match the list its kind is filed in: the instanced and swaying kinds have to make
// a CGrxInstancedModel or a class derived from it, or CreateObject deletes the result.
void RegisterBaseKinds()
{
    SetKindCreator(kGrxStaticModel, &Make<CGrxStaticModel>);
    SetKindCreator(kGrxAnimatedModel, &Make<CGrxAnimatedModel>);
    SetKindCreator(kGrxInstancedModel, &Make<CGrxInstancedModel>);
    SetKindCreator(kGrxBattleBuilding, &Make<CGrxBattleBuilding>);
    SetKindCreator(kGrxUnitModel, &Make<CGrxUnitModel>);
    SetKindCreator(kGrxCreatureModel, &Make<CGrxCreatureModel>);
    SetKindCreator(kGrxHudIcon, &Make<CGrxHudIcon>);
    SetKindCreator(kGrxTroopFlag, &Make<CGrxTroopFlag>);
    SetKindCreator(kGrxPlacementMarkers, &Make<CGrxPlacementMarkers>);
    SetKindCreator(kGrxSwayingModel, &Make<CGrxSwayingModel>);
    SetKindCreator(kGrxMapObject, &Make<CGrxMapObject>);
    SetKindCreator(kGrxMapObjectAlt, &Make<CGrxMapObjectAlt>);
    SetKindCreator(kGrxTroopGroup, &Make<CGrxTroopGroup>);
    SetKindCreator(kGrxCamera, &Make<IGrxCamera>);
    SetKindCreator(kGrxOcean, &Make<CGrxOcean>);
    SetKindCreator(kGrxProvinceShape, &Make<CGrxProvinceShape>);
    SetKindCreator(kGrxFogOfWar, &Make<CGrxFogOfWar>);
    SetKindCreator(kGrxMapFigure, &Make<CGrxMapFigure>);
    SetKindCreator(kGrxAnimatedMapFigure, &Make<CGrxAnimatedMapFigure>);
    SetKindCreator(kGrxMapBuilding, &Make<CGrxMapBuilding>);
    SetKindCreator(kGrxBarChart, &Make<CGrxBarChart>);
    SetKindCreator(kGrxRouteSegments, &Make<CGrxRouteSegments>);
    SetKindCreator(kGrxTradeRoutes, &Make<CGrxTradeRoutes>);
    RegisterShipKinds();
}

// The lists hold plain pointers, so nothing is deleted here. Shutdown must have run before, while
// the caches can still take resources back.
CGrxScene::~CGrxScene() = default;

bool CGrxScene::Init()
{
    GetAnimationCache().Init();
    GetModelCache().Init();
    GetParticleSystemCache().Init();
    // Set after the caches are ready, so code that gets a scene from GetScene can load through
    // them.
    g_pScene = this;
    GetRenderQueue().SetBucketComparator(&CompareBuckets);
    // Switched back on at each Init; the shadow, interpolation and pause settings keep their
    // values.
    m_bEffectsAnimated = true;
    m_bInitialised = true;
    return true;
}

void CGrxScene::Shutdown()
{
    // Cleared first, so code that asks for the scene while objects are being released gets null.
    g_pScene = nullptr;
    // Newest first, so that the current camera goes first.
    while (!m_vCameras.empty())
        ReleaseObject(m_vCameras.back());
    // Deferred entries point to objects that are still filed, so they are released before the
    // lists are emptied and the pointers go stale.
    FlushDeferredReleases();
    // One at a time, oldest first: an object may give back others of the list (a flag its icons).
    ReleaseOldestFirst(*this, m_vDrawables);
    // Troop groups and instanced models left over hold cache references: they go before the caches do.
    ReleaseOldestFirst(*this, m_vTroopGroups);
    FlushDeferredReleases();
    // A second pass is needed because releasing a troop group moves its units into the drawables.
    ReleaseOldestFirst(*this, m_vDrawables);
    ReleaseOldestFirst(*this, m_vInstanced);
    m_vDrawables.clear();
    m_vDrawables.shrink_to_fit();
    // Model copies play cached animations: the animations go last.
    GetModelCache().Shutdown();
    GetParticleSystemCache().Shutdown();
    GetAnimationCache().Shutdown();
    ReleasePlainTexture();
    m_bInitialised = false;
}

CGrxObject* CGrxScene::CreateObject(int32_t kind)
{
    if (kind < 0 || kind >= kGrxKindCount)
        return nullptr;
    const FGrxCreator pfnCreate = g_aCreators[static_cast<size_t>(kind)];
    if (pfnCreate == nullptr)
    {
        platform::LogLine("graphic object kind " + std::to_string(kind) + ": no creator is registered");
        return nullptr;
    }
    CGrxObject* pObject = pfnCreate();
    if (pObject == nullptr)
        return nullptr;
    switch (kind)
    {
    case kGrxCamera:
        m_vCameras.push_back(pObject);
        // The newest camera becomes the current one at once; older ones stay filed behind it.
        m_pCamera = pObject;
        break;
    case kGrxTroopGroup:
        if (auto* pGroup = dynamic_cast<CGrxTroopGroup*>(pObject))
        {
            m_vTroopGroups.push_back(pGroup);
            break;
        }
        // An object of the group kind that is not a CGrxTroopGroup still gets the instanced test
        // below before it is rejected.
        [[fallthrough]];
    case kGrxInstancedModel:
    case kGrxSwayingModel:
        if (auto* pInstanced = dynamic_cast<CGrxInstancedModel*>(pObject))
        {
            m_vInstanced.push_back(pInstanced);
            break;
        }
        // A creator that made the wrong class is a program fault: nothing is filed.
        platform::LogLine("graphic object kind " + std::to_string(kind) + ": creator made another class");
        // Deleted directly, since it is in no list and ReleaseObject would not find it.
        delete pObject;
        return nullptr;
    default:
        // Every other kind lands here without a check of its class.
        m_vDrawables.push_back(pObject);
        break;
    }
    return pObject;
}

void CGrxScene::ReleaseObject(CGrxObject* pObject)
{
    if (pObject == nullptr)
        return;
    // Uses the object before any list is searched, so the pointer must still be alive. Resources
    // go back while the object is filed; it is deleted only after its list entry is gone.
    pObject->ReleaseResources();
    const int32_t type = pObject->GetType();
    if (type == kGrxCamera)
    {
        if (RemoveFirst(m_vCameras, pObject))
        {
            delete pObject;
            // The current camera falls back to the newest one left: of {A, B, C}, releasing C
            // makes B current, while releasing A leaves C.
            m_pCamera = m_vCameras.empty() ? nullptr : m_vCameras.back();
            return;
        }
    }
    if (type == kGrxTroopGroup)
    {
        auto* pGroup = static_cast<CGrxTroopGroup*>(pObject);
        // The units outlive their group. Grouped units are not among the drawables, so without
        // this step they would be in no list, neither updated nor released, and would keep a
        // pointer to a deleted group.
        for (CGrxUnitModel* pUnit : pGroup->GetChildren())
        {
            pUnit->SetGroup(nullptr);
            m_vDrawables.push_back(pUnit);
        }
        pGroup->GetChildren().clear();
        if (RemoveFirst(m_vTroopGroups, pObject))
        {
            delete pObject;
            return;
        }
    }
    if (type == kGrxUnitModel || type == kGrxCreatureModel)
    {
        auto* pUnit = dynamic_cast<CGrxUnitModel*>(pObject);
        // Puts the unit back among the drawables, where the search below finds it, and removes it
        // from the group, which would otherwise keep a pointer to a deleted unit.
        if (pUnit != nullptr && pUnit->GetGroup() != nullptr)
            DetachFromGroup(pUnit);
    }
    if (RemoveFirst(m_vDrawables, pObject))
    {
        delete pObject;
        return;
    }
    const auto it = std::find(m_vInstanced.rbegin(), m_vInstanced.rend(), pObject);
    if (it != m_vInstanced.rend())
    {
        // Instances are withdrawn before the model is deleted, and only while a batch list exists.
        if (GetBatchList() != nullptr)
            (*it)->WithdrawInstances();
        m_vInstanced.erase(std::next(it).base());
        delete pObject;
    }
}

// Objects use this to end themselves during an update. Nothing checks for duplicates, so an object
// must be deferred once and not released in another way before the next flush, or the flush would
// use a deleted pointer.
void CGrxScene::DeferRelease(CGrxObject* pObject)
{
    m_vDeferred.push_back(pObject);
}

CGrxTroopFlag* CGrxScene::CreateFlagObject(const char* pszTexture)
{
    auto* pFlag = new (std::nothrow) CGrxTroopFlag;
    if (pFlag == nullptr)
        return nullptr;
    // Made without CreateObject, so the flag has to be filed here for the scene to update and
    // release it.
    m_vDrawables.push_back(pFlag);
    // Draws up to 16383 give 0 and the first model, higher ones give 1 and the second.
    const char* pszModel =
        platform::CrtRand() * 2 / (platform::kCrtRandMax + 1) == 0 ? kFlagModelA : kFlagModelB;
    // The flag is already filed, so it is returned even without a model and the caller releases it
    // as usual.
    if (!pFlag->Load(StrHandle(pszModel), kCacheFreeWhenUnused))
        return pFlag;
    if (IGrxAnimation* pSet = GetModelCache().TakeAnimationSet())
        if (CAnimController* pController = pFlag->GetModel()->GetController())
        {
            const uint32_t frames = pSet->GetFrameCount();
            // With 11 frames, a draw of 16384 gives 16384 * 10 / 32767 = 5, and the highest draw
            // gives 10, the last frame. The 64-bit product cannot overflow, and the test keeps 0
            // frames from wrapping to a huge count.
            const uint32_t start = frames > 1
                                       ? static_cast<uint32_t>(static_cast<uint64_t>(platform::CrtRand()) *
                                                               (frames - 1) / platform::kCrtRandMax)
                                       : 0;
            pController->Play(pSet, start, kAnimLastFrame, 0, kAnimLoopForever);
        }
    pFlag->SetPosition({0.0f, 0.0f, 0.0f});
    pFlag->SetYawNow(0.0f);
    if (IsPlainFileName(pszTexture))
        ApplyTextureFile(pFlag, (std::string(kFlagModelFolder) + pszTexture + ".tga").c_str(), true);
    return pFlag;
}

void CGrxScene::FlushDeferredReleases()
{
    // Releases may defer more; those wait for the next flush.
    std::vector<CGrxObject*> pending;
    // The loop runs over its own vector, so a DeferRelease during a release cannot invalidate its
    // iterators.
    pending.swap(m_vDeferred);
    for (CGrxObject* pObject : pending)
        ReleaseObject(pObject);
}

void CGrxScene::Update()
{
    CGameTimer& clock = GetGameTimer();
    // The values follow the field order of SGrxFrameTiming: fraction, scaled frame time, whole
    // frame time.
    Update({clock.GetFraction(), clock.GetFrameTime(), clock.GetFrameTimeWhole()});
}

void CGrxScene::Update(const SGrxFrameTiming& clock)
{
    if (!m_bPaused)
    {
        g_timing = clock;
    }
    else
    {
        // Only the frame times drop to 0; the fraction keeps its last value from before the pause,
        // so positions interpolated with it hold still.
        g_timing.fFrameMs = 0.0f;
        g_timing.iFrameMs = 0;
    }
    // Done before any object updates, so that instances added during this frame's updates are not
    // wiped.
    for (CGrxInstancedModel* pModel : m_vInstanced)
        pModel->ClearFrameInstances();
    // No list is being walked at this point, so objects can be deleted, and those deferred in the
    // last frame get no further update.
    FlushDeferredReleases();
    // Indexed, with the size read again each time, because an update may append objects and
    // reallocate the list; new ones are updated in the same frame. Removing an entry here would
    // make the loop skip its neighbour, hence DeferRelease.
    for (size_t i = 0; i < m_vTroopGroups.size(); ++i)
        m_vTroopGroups[i]->Update();
    for (size_t i = 0; i < m_vDrawables.size(); ++i)
        m_vDrawables[i]->Update();
    // Only the current camera is updated, after all groups and drawables have moved.
    if (m_pCamera != nullptr)
        m_pCamera->Update();
}

void CGrxScene::SetShadowOption(bool bOn)
{
    m_bShadows = bOn;
    for (CGrxObject* pObject : m_vDrawables)
        if (pObject->GetType() == kGrxUnitModel)
            if (auto* pUnit = dynamic_cast<CGrxUnitModel*>(pObject))
                pUnit->SetShadowOption(bOn);
}

void CGrxScene::RefreshSceneObjects()
{
    // Applies the stored option again, which reaches units created since it was last set.
    SetShadowOption(m_bShadows);
    for (CGrxInstancedModel* pModel : m_vInstanced)
        pModel->CommitInstances();
}

void CGrxScene::AttachToGroup(CGrxUnitModel* pObject, CGrxTroopGroup* pGroup)
{
    if (pObject == nullptr || pGroup == nullptr)
        return;
    // A unit in group A that is attached to B ends up among the drawables; a second call then puts
    // it in B. Attaching it to its own group changes nothing.
    if (CGrxTroopGroup* pCurrent = pObject->GetGroup())
    {
        // A move between groups leaves the model in none: the caller joins again on purpose.
        if (pCurrent != pGroup)
            DetachFromGroup(pObject);
        return;
    }
    // A unit is filed either among the drawables or in one group, never both, or it could be
    // updated and released twice.
    RemoveFirst(m_vDrawables, pObject);
    std::vector<CGrxUnitModel*>& children = pGroup->GetChildren();
    if (std::find(children.begin(), children.end(), pObject) == children.end())
        children.push_back(pObject);
    pObject->SetGroup(pGroup);
}

void CGrxScene::DetachFromGroup(CGrxUnitModel* pObject)
{
    if (pObject == nullptr || pObject->GetGroup() == nullptr)
        return;
    // The group is read before SetGroup clears it below. The unit goes back to the drawables even
    // if the group did not list it, so it always has an owner.
    std::vector<CGrxUnitModel*>& children = pObject->GetGroup()->GetChildren();
    const auto it = std::find(children.begin(), children.end(), pObject);
    if (it != children.end())
        children.erase(it);
    m_vDrawables.push_back(pObject);
    pObject->SetGroup(nullptr);
}

CGrxScene* GetScene()
{
    return g_pScene;
}

CGrxScene& GetSceneInstance()
{
    // Built on the first call and valid outside Init and Shutdown, unlike the pointer from
    // GetScene.
    static CGrxScene s_Scene;
    return s_Scene;
}

namespace
{
// Holds no state and passes calls on to the single scene instance, so options can be set before
// Init. Of these, Init overrides only the effects switch.
class CSceneManagerService final : public ISceneManagerService, public IVideoGraphics
{
public:
    bool Init() override { return GetSceneInstance().Init(); }
    void Shutdown() override { GetSceneInstance().Shutdown(); }
    void UpdateFrame() override { GetSceneInstance().Update(); }
    void SetEffectsAnimated(bool bOn) override { GetSceneInstance().SetEffectsAnimated(bOn); }
    // Ship wakes are the only trails; none exist yet.
    void DrawTrails() override {}
    // The game:: prefix is needed: without it the method would call itself without end.
    void DrawViewCones() override { game::DrawViewCones(); }

    void SetAnimationInterpolation(bool bOn) override { GetSceneInstance().SetAnimationInterpolation(bOn); }
    void SetShadows(bool bOn) override { GetSceneInstance().SetShadowOption(bOn); }
    // The weather's switch belongs to the environment's climate.
    void SetWeatherEnabled(bool bOn) override { GetGestorClima().SetEnabled(bOn); }
};

// Lives as long as the program, since the plugin table keeps plain pointers to it and must not
// delete it.
CSceneManagerService g_service;
} // namespace

void RegisterSceneManager(SPlugins& plugins)
{
    // Kinds are registered before the service is published, so its users find the creators in
    // place. The effect kind has its own function, RegisterEffectKind.
    RegisterBaseKinds();
    plugins.pSceneManager = &g_service;
    plugins.inputLinks.pVideoGraphics = &g_service;
}
} // namespace game
