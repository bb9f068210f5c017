// The scene manager: creates graphic objects by kind, files them in its lists, updates them once per frame
// and is the only place that deletes them.
#pragma once

#include "graphics/scene/GrxObject.h"

#include <array>
#include <cstdint>
#include <vector>

struct SPlugins;

namespace game
{
class CGrxInstancedModel;
class CGrxTroopFlag;
class CGrxTroopGroup;
class CGrxUnitModel;

/// What every object's per-frame update draws with; copies of the game clock's values (0 frame times while
/// paused).
struct SGrxFrameTiming
{
    float fFraction = 0.0f; ///< 0 at a logic step, approaching 1 just before the next
    float fFrameMs = 0.0f;  ///< scaled by the game's time scale
    int32_t iFrameMs = 0;
};

const SGrxFrameTiming& GetFrameTiming();

/// Makes one object of a kind; null when it cannot.
using FGrxCreator = CGrxObject* (*)();

/// The table of kind creators; a kind with no creator registered makes no object.
void SetKindCreator(int32_t kind, FGrxCreator pfnCreate);
FGrxCreator GetKindCreator(int32_t kind);
/// Empties the table (tests).
void ResetKindCreators();
/// Registers the kinds this library builds.
void RegisterBaseKinds();

class CGrxScene
{
public:
    CGrxScene() = default;
    CGrxScene(const CGrxScene&) = delete;
    CGrxScene& operator=(const CGrxScene&) = delete;
    virtual ~CGrxScene();

    virtual void AttachToGroup(CGrxUnitModel* pObject, CGrxTroopGroup* pGroup);
    virtual void DetachFromGroup(CGrxUnitModel* pObject);

    bool Init();
    void Shutdown();
    CGrxObject* CreateObject(int32_t kind);
    void ReleaseObject(CGrxObject* pObject);
    void DeferRelease(CGrxObject* pObject);
    /// A troop's flag in the drawable list: one of the two flag models, its cloth at a random frame, at the
    /// origin, wearing "Models\\Banderas\\" + texture + ".tga". Null only when it cannot be allocated; a flag
    /// whose model is missing draws nothing, and a texture name that is not a plain file name loads none.
    CGrxTroopFlag* CreateFlagObject(const char* pszTexture);
    void FlushDeferredReleases();
    /// The per-frame step with the game clock's timing.
    void Update();
    /// The same with the given timing (the clock's values before the paused rule).
    void Update(const SGrxFrameTiming& clock);
    void SetPaused(bool bPaused) { m_bPaused = bPaused; }
    bool IsPaused() const { return m_bPaused; }
    void SetShadowOption(bool bOn);
    bool GetShadowOption() const { return m_bShadows; }
    void RefreshSceneObjects();
    /// The video option that lets near troops use their interpolated model variant.
    void SetAnimationInterpolation(bool bOn) { m_bInterpolation = bOn; }
    bool GetAnimationInterpolation() const { return m_bInterpolation; }
    /// Off where nobody watches: effects keep their time and end as usual, but their particles and models are
    /// neither advanced nor submitted.
    void SetEffectsAnimated(bool bOn) { m_bEffectsAnimated = bOn; }
    bool AreEffectsAnimated() const { return m_bEffectsAnimated; }

    CGrxObject* GetCamera() const { return m_pCamera; }
    const std::vector<CGrxObject*>& GetDrawables() const { return m_vDrawables; }
    const std::vector<CGrxObject*>& GetDeferred() const { return m_vDeferred; }
    const std::vector<CGrxTroopGroup*>& GetTroopGroups() const { return m_vTroopGroups; }
    const std::vector<CGrxInstancedModel*>& GetInstancedModels() const { return m_vInstanced; }
    bool IsInitialised() const { return m_bInitialised; }

private:
    CGrxObject* m_pCamera = nullptr; ///< the newest camera alive
    /// Every camera alive, oldest first; each is deleted when given back.
    std::vector<CGrxObject*> m_vCameras;
    std::vector<CGrxObject*> m_vDrawables;
    std::vector<CGrxObject*> m_vDeferred;
    std::vector<CGrxTroopGroup*> m_vTroopGroups;
    std::vector<CGrxInstancedModel*> m_vInstanced;
    bool m_bShadows = false;
    bool m_bInterpolation = false;
    bool m_bPaused = false;
    bool m_bEffectsAnimated = true;
    bool m_bInitialised = false;
};

/// The scene manager set by Init and cleared by Shutdown; null outside.
CGrxScene* GetScene();
/// The one scene manager of the program.
CGrxScene& GetSceneInstance();

/// The scene manager service, the video options' graphic handlers and the kinds of this library.
void RegisterSceneManager(SPlugins& plugins);
} // namespace game
