// The single-model kinds: static (0), animated (1) and instanced (6) models and the sea surface (21), with
// the operations on any object's renderer nodes (texture replacement, node flags, shadow nodes).
#pragma once

#include "core/math/Matrix4.h"
#include "core/runtime/RefCounted.h"
#include "graphics/scene/AnimationSet.h"
#include "graphics/scene/GrxObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class CAnimController;
class CGrxModel;

namespace game
{
/// Builds the world matrix of a drawn object: yaw, then scale, then the drawn position.
void BuildDrawMatrix(TMatrix4& out, const TVector3& position, float yaw, const TVector3* pScale);
/// The per-frame step of the positioned model kinds: interpolate, apply colour, place (raised by `lift`),
/// animate, draw.
void UpdateModelObject(CGrxModelObject& object, CGrxModel* pModel, const TVector3* pScale, bool bAnimate,
                       float lift = 0.0f);
/// Advances the model's controller by the scene's frame time.
void AdvanceAnimation(CGrxModel* pModel);
/// Releases the name and gives the model back to the model cache.
void GiveBackModel(StrHandle& name, CGrxModel*& pModel);
void ApplyModelColour(CGrxModel* pModel, const SGrxColour& colour);
/// Plays the set entry's animation from that fraction of its frames to its end with the transition weight,
/// repeating when the entry loops, then takes its rate at speed 1; false (nothing changed) without an
/// animation or controller.
bool PlaySetEntry(CAnimController* pController, const SAnimationEntry* pEntry, float fStartFraction,
                  uint32_t uWeight);
void ApplyModelAlpha(CGrxModel* pModel, float alpha, bool bChanged, bool bTranslucent);

class CGrxStaticModel : public CGrxModelObject
{
public:
    int32_t GetType() const override { return kGrxStaticModel; }
    CGrxNode* GetNode() override;
    void Update() override;
    void ReleaseResources() override { GiveBackModel(m_Name, m_pModel); }
    void ApplyColour(const SGrxColour& colour) override { ApplyModelColour(m_pModel, colour); }
    void ApplyAlpha(float alpha, bool bChanged, bool bTranslucent) override
    {
        ApplyModelAlpha(m_pModel, alpha, bChanged, bTranslucent);
    }
    /// True also when the file is missing: the object then draws nothing.
    virtual bool Load(const StrHandle& name, uint32_t flags);

    void SetScale(const TVector3& scale) { m_vScale = scale; }
    const TVector3& GetScale() const { return m_vScale; }
    CGrxModel* GetModel() const { return m_pModel; }

private:
    CGrxModel* m_pModel = nullptr;
    TVector3 m_vScale{1.0f, 1.0f, 1.0f};
};

class CGrxAnimatedModel : public CGrxModelObject
{
public:
    int32_t GetType() const override { return kGrxAnimatedModel; }
    CGrxNode* GetNode() override;
    void Update() override;
    void ReleaseResources() override { GiveBackModel(m_Name, m_pModel); }
    void ApplyColour(const SGrxColour& colour) override { ApplyModelColour(m_pModel, colour); }
    void ApplyAlpha(float alpha, bool bChanged, bool bTranslucent) override
    {
        ApplyModelAlpha(m_pModel, alpha, bChanged, bTranslucent);
    }
    /// True also when the file is missing; the model starts the animation its file brought.
    virtual bool Load(const StrHandle& name, uint32_t flags);
    /// Swaps every material layer between its normal and its alternative blending.
    virtual void SetLayerVariant(bool bOn);

    void SetScale(const TVector3& scale) { m_vScale = scale; }
    void SetUseScale(bool bUse) { m_bUseScale = bUse; }
    bool GetLayerVariant() const { return m_bLayerVariant; }
    CGrxModel* GetModel() const { return m_pModel; }

    // Ship parts.
    /// Reads a ship set from the file and binds it to the model; false when either fails.
    bool LoadShipAnimationSet(const char* pszFile);
    /// Plays the entry from its first frame; remembers whether it is the kill animation.
    bool PlayShipAnimation(uint32_t uId);
    bool IsAfterKill() const { return m_bAfterKill; }
    void ClearAfterKill() { m_bAfterKill = false; }
    const CAnimationSet* GetShipAnimationSet() const { return m_pShipSet.get(); }
    /// Own material copies whose textures come from the folder's files of the same names.
    void ReplaceTexturesFromFolder(const char* pszFolder);
    /// Gives the model back to the cache and drops the ship set.
    void ReleaseShipPart();

    static constexpr uint32_t kShipKillAnimation = 13;

protected:
    CGrxModel* m_pModel = nullptr;

private:
    std::unique_ptr<CAnimationSet> m_pShipSet;
    bool m_bAfterKill = false;
    bool m_bLayerVariant = false;
    TVector3 m_vScale{1.0f, 1.0f, 1.0f};
    bool m_bUseScale = false;
};

/// Drawn in batches by the renderer's instancing pass; the derived kinds place the instances.
class CGrxInstancedModel : public CGrxObject
{
public:
    int32_t GetType() const override { return kGrxInstancedModel; }
    const StrHandle& GetName() const override { return m_Name; }
    void SetVisible(bool bVisible) override { m_bVisible = bVisible; }
    bool IsVisible() const override { return m_bVisible; }
    CGrxNode* GetNode() override;
    /// Advances the model's animation by the frame time.
    void Update() override;
    void ReleaseResources() override;
    void ApplyColour(const SGrxColour&) override {}
    void ApplyAlpha(float, bool, bool) override {}
    virtual bool Load(const StrHandle& name, uint32_t flags);

    /// Hands the batch's meshes to the renderer's instancing pass.
    virtual void CommitInstances();
    /// Takes them back; a no-op when the renderer's batches are gone.
    virtual void WithdrawInstances();
    /// The per-frame instances, gathered afresh while drawing.
    virtual void ClearFrameInstances() { m_uFrameInstances = 0; }

    uint32_t GetBatchNodeCount() const { return static_cast<uint32_t>(m_vBatchNodes.size()); }
    uint32_t GetFrameInstanceCount() const { return m_uFrameInstances; }
    bool IsCommitted() const { return m_bCommitted; }

protected:
    uint32_t m_uFrameInstances = 0;

private:
    StrHandle m_Name;
    CGrxModel* m_pModel = nullptr;
    std::vector<CGrxNode*> m_vBatchNodes; ///< the model's drawable top-level nodes, not counted references
    bool m_bVisible = false;
    bool m_bCommitted = false;
};

struct SOceanParams;

/// The sea surface as the ocean object drives it; the ocean's code registers the factory. Reference counted:
/// the render world's ocean slot holds it too.
class IOceanSurface : public CRefCounted
{
public:
    virtual void Update(float frameMs) = 0;
    /// Shows or hides the sea itself (its strips keep their own switches).
    virtual void Enable(bool bOn) = 0;
    virtual void Draw() = 0;
    /// At (x, z) in hundredths of world units: minus the wave height, unscaled.
    virtual float GetHeight(float x, float z) = 0;
};

/// Null parameters ask for the built-in defaults; null (with a log line) when no sea can be made.
using FOceanSurfaceFactory = IOceanSurface* (*)(const SOceanParams* pParams);
void SetOceanSurfaceFactory(FOceanSurfaceFactory pfnCreate);
/// A sea from the registered factory, or null without one.
IOceanSurface* CreateOceanSurface(const SOceanParams* pParams);

class CGrxOcean : public CGrxObject
{
public:
    ~CGrxOcean() override;
    int32_t GetType() const override { return kGrxOcean; }
    const StrHandle& GetName() const override { return m_Name; }
    void SetVisible(bool bVisible) override { m_bVisible = bVisible; }
    bool IsVisible() const override { return m_bVisible; }
    void Update() override;
    void ReleaseResources() override;
    void ApplyColour(const SGrxColour&) override {}
    void ApplyAlpha(float, bool, bool) override {}
    /// False, with one log line, while no ocean surface can be made.
    virtual bool Load();

    IOceanSurface* GetSurface() const { return m_pSurface; }

private:
    StrHandle m_Name;
    IOceanSurface* m_pSurface = nullptr;
    bool m_bVisible = false;
};

/// The bucket tag that queues shadow meshes together.
inline constexpr uint32_t kShadowBucketTag = 4;
/// Marks a mesh as a shadow, tags it for the shadow bucket and re-queues it; false (nothing changed) for a
/// node that is not a mesh.
bool MarkShadowNode(CGrxNode* pNode);
/// The first node of that name anywhere in the object's model, when it is a mesh, becomes a shadow.
bool PrepareShadowNode(CGrxObject* pObject, const char* pszName);
/// Marks the object's node (and, when recursive, the nodes after it on its level) that are meshes: which 0
/// as markers, 1 as static geometry, anything else nothing; with refresh they are re-queued (their
/// subtrees too when recursive).
void SetNodeFlags(CGrxObject* pObject, int32_t iWhich, bool bRefresh, bool bRecursive);

/// Loads the texture and puts it on the first stage of every material of the object's model; 0 on failure.
uint32_t ApplyTextureFile(CGrxObject* pObject, const char* pszFile, bool bReplace);
} // namespace game
