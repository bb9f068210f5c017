// Geometry nodes: scene nodes that own a mesh, cull themselves against the current camera and queue one
// render item per subset; the tweened form blends two key frames of a vertex animation in a vertex shader.
#pragma once

#include "core/procs/UpdateRegistry.h"
#include "render/RenderQueue.h"
#include "render/scene/GrxMesh.h"
#include "render/scene/GrxNode.h"

#include <cstdint>

class CGrxVertexBuffer;

enum EGrxRenderFlags : uint32_t
{
    kRenderBillboard = 0x1,
    kRenderBlendedAsTested = 0x10,
    kRenderNoDepthWrite = 0x40,
    kRenderDepthAlways = 0x80,
    kRenderClampStage0 = 0x100,
    kRenderClampStage1 = 0x200,
};

struct SGrxColour
{
    float r;
    float g;
    float b;
    float a;
};

class CGrxGeometry : public CGrxNode, public IGrxDrawable
{
public:
    CGrxGeometry();
    ~CGrxGeometry() override;

    CGrxMesh* GetMesh() const { return m_pMesh; }
    void SetMesh(CGrxMesh* pMesh);
    void SetColour(const SGrxColour& colour) { m_colour = colour; }
    const SGrxColour* GetColour() const { return &m_colour; }
    void Bind() override;
    void DrawSubset(uint32_t uSubset) override;
    float GetViewDepth() const override { return m_fViewDepth; }
    /// Chooses the render-queue bucket of every subset from its material, the render flags and the format.
    virtual void BuildStates();
    /// Culls against the current camera, queues a render item per subset, then passes the call on.
    void Render(bool bRecurse, bool bCull) override;
    CGrxNode* Clone(bool bDeep) override;

    uint32_t GetShaderKind() const { return m_uShaderKind; }
    void SetShaderKind(uint32_t uKind) { m_uShaderKind = uKind; }
    uint32_t GetCullResult() const { return m_uCullResult; }
    uint32_t GetRenderFlags() const { return m_uRenderFlags; }
    void SetRenderFlags(uint32_t uFlags) { m_uRenderFlags = uFlags; }
    void SetBucketTag(uint32_t uTag) { m_uBucketTag = uTag; }
    uint32_t GetBucketTag() const { return m_uBucketTag; }
    void SetBlendFactors(uint32_t uSource, uint32_t uDestination);
    void SetForceBlended(bool bBlended) { m_bForceBlended = bBlended; }
    bool IsDepthSorted() const { return m_bDepthSorted; }
    bool IsHidden() const { return m_bHidden; }
    void SetHidden(bool bHidden) { m_bHidden = bHidden; }
    /// r, g, b, a in 0..1; also packed into the ARGB texture factor.
    void SetTint(const SGrxColour& tint);
    const SGrxColour& GetTint() const { return m_tint; }
    uint32_t GetPackedTint() const { return m_uPackedTint; }
    /// Instanced drawing: set by the batch list's registration; the slot is the batch, the datum (set by the
    /// node's owner) the texture batch within it.
    bool IsInstancingOn() const { return m_bInstancingOn; }
    void SetInstancingOn(bool bOn) { m_bInstancingOn = bOn; }
    int32_t GetInstanceSlot() const { return m_iInstanceSlot; }
    void SetInstanceSlot(int32_t iSlot) { m_iInstanceSlot = iSlot; }
    uint32_t GetInstanceDatum() const { return m_uInstanceDatum; }
    void SetInstanceDatum(uint32_t uDatum) { m_uInstanceDatum = uDatum; }
    bool IsInstancingAllowed() const { return m_bInstancingAllowed; }
    void SetInstancingAllowed(bool bAllowed) { m_bInstancingAllowed = bAllowed; }

protected:
    /// Copies the fields a clone keeps (not the tint, not the hidden byte) and clones the mesh.
    void CloneGeometryInto(CGrxGeometry* pCopy, bool bDeep);
    /// The world matrix, turned towards the camera about the vertical axis for a billboard.
    TMatrix4 DrawingWorldMatrix();

    CGrxMesh* m_pMesh = nullptr;
    uint32_t m_uShaderKind = 0;

private:
    SGrxColour m_colour{1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t m_uCullResult = 128;
    float m_fViewDepth = 0.0f;
    uint32_t m_uBucketTag = 0;
    uint32_t m_uRenderFlags = 0;
    uint32_t m_uSourceBlend = 5;
    uint32_t m_uDestinationBlend = 6;
    bool m_bDepthSorted = false;
    bool m_bForceBlended = false;
    SGrxColour m_tint{1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t m_uPackedTint = 0xFFFFFFFF;
    bool m_bInstancingOn = false;
    int32_t m_iInstanceSlot = -1;
    uint32_t m_uInstanceDatum = 0;
    bool m_bHidden = false;
    bool m_bInstancingAllowed = true;
};

/// Blends two key frames of the controller's vertex animation (or shows its static frame without one).
class CGrxTweenGeometry : public CGrxGeometry
{
public:
    CGrxTweenGeometry();
    ~CGrxTweenGeometry() override;

    CAnimController* GetController() override { return m_pController; }
    void SetController(CAnimController* pController) override;
    /// One reference; used for both key frames when the controller plays nothing.
    void SetStaticFrameBuffer(CGrxVertexBuffer* pBuffer);
    void SetFrameListIndex(uint32_t uIndex) { m_uFrameList = uIndex; }
    uint32_t GetFrameListIndex() const { return m_uFrameList; }
    void Bind() override;
    void DrawSubset(uint32_t uSubset) override;
    CGrxNode* Clone(bool bDeep) override;
    /// The same mesh as a frame geometry, which shows key frames without blending (count 1, not attached).
    CGrxTweenGeometry* CloneAsFrameGeometry(bool bDeep);

protected:
    struct SKeyFrame
    {
        CGrxVertexBuffer* pBuffer;
        uint32_t uOffset;
    };
    /// The controller's two key frames and blend factor; the static frame twice and 0 without an animation.
    void CurrentFrames(SKeyFrame& from, SKeyFrame& to, float& t) const;
    /// Copies the tween fields into a clone of the caller's class.
    void CloneTweenInto(CGrxTweenGeometry* pCopy, bool bDeep);

private:
    /// The frame's buffer and offset, or the static frame when the animation has no such frame.
    SKeyFrame KeyFrame(const IGrxAnimation* pAnimation, uint32_t uFrame) const;

    CAnimController* m_pController = nullptr;
    CGrxVertexBuffer* m_pStaticFrame = nullptr;
    uint32_t m_uFrameList = 0;
};

/// The tweened form with per-vertex fog: world and view-projection go to the shader separately.
class CGrxTweenFogGeometry final : public CGrxTweenGeometry
{
public:
    CGrxTweenFogGeometry() { m_uShaderKind = 7; }
    void Bind() override;
    CGrxNode* Clone(bool bDeep) override;
};

/// Shows the controller's current key frame without blending.
class CGrxFrameGeometry final : public CGrxTweenGeometry
{
public:
    CGrxFrameGeometry() { m_uShaderKind = 9; }
    void Bind() override;
    CGrxNode* Clone(bool bDeep) override;
};

/// A surface displaced by two waves in the water shader; its 15 constant registers are uploaded whole.
class CGrxWaterGeometry final : public CGrxGeometry
{
public:
    static constexpr uint32_t kRegisters = 15;

    CGrxWaterGeometry();
    void Bind() override;
    CGrxNode* Clone(bool bDeep) override;
    /// The direction is normalised in the plane; R = 1 / rSource (0 for a source of 0).
    void SetWave1(float dirX, float dirZ, float p, float rSource, float q);
    void SetWave2(float dirX, float dirZ, float p, float rSource, float q);
    void SetSurfaceA(float value);
    void SetSurfaceB(float value);
    void SetValuesCD(float c, float d);
    void SetValuesEF(float e, float f);
    /// The ice shader, preset 14 on every material of the mesh, then the states again.
    void UseIceShading();
    const float* GetRegister(uint32_t uIndex) const { return m_aConstants[uIndex < kRegisters ? uIndex : 0]; }
    float GetWaterTime() const { return m_aConstants[8][3]; }

private:
    /// Adds the frame time to the water time while registered.
    class CClock final : public IUpdatable
    {
    public:
        explicit CClock(CGrxWaterGeometry& owner) : m_owner(owner) {}
        void Update(float frameMs) override { m_owner.m_aConstants[8][3] += frameMs * 0.001f; }

    private:
        CGrxWaterGeometry& m_owner;
    };
    void SetWave(uint32_t uWave, float dirX, float dirZ, float p, float rSource, float q);

    float m_aConstants[kRegisters][4];
    CClock m_clock{*this};
};

// Walks of a node and (when recursive) its descendants, acting on every geometry node met.
/// Tint colour (r, g, b) with each node's own tint alpha kept.
void SetSubtreeTint(CGrxNode* pNode, float r, float g, float b, bool bRecursive);
/// Tint alpha; with rebuild, force blended becomes `bBlended` (blend factors 5 and 6 when set) and the
/// states are built again.
void SetSubtreeAlpha(CGrxNode* pNode, float alpha, bool bRebuild, bool bBlended, bool bRecursive);
/// Each mesh takes a clone of its material set, so its materials can change without touching other copies.
void CloneSubtreeMaterials(CGrxNode* pNode, bool bRecursive);
