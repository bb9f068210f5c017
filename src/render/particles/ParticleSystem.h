// Recorded particle effects: frames of particles in numbered slots, the systems that play them on a frame
// clock, and the particle pass that draws the submitted systems as camera-facing quads.
#pragma once

#include "core/math/Matrix4.h"
#include "core/runtime/RefCounted.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SGrxParticle
{
    float fX, fY, fZ;
    float fSize; ///< half the quad's side
    float fAngle;
    uint32_t uColour;
};
static_assert(sizeof(SGrxParticle) == 24);

class CGrxParticleFrame
{
public:
    std::vector<SGrxParticle> m_vParticles;
    uint32_t m_uCount = 0;
    /// Point into m_vParticles; null for an empty slot.
    std::vector<SGrxParticle*> m_vSlots;
    float m_aBox[6] = {};
    float m_aSphere[4] = {};
};

class CGrxParticleFrames final : public CRefCounted
{
public:
    static CGrxParticleFrames* Create(uint32_t uExpectedFrames);
    /// Takes ownership; null adds nothing.
    void AddFrame(CGrxParticleFrame* pFrame);

    std::vector<std::unique_ptr<CGrxParticleFrame>> m_vFrames;
    uint32_t m_uSlotCount = 0;
    uint32_t m_uMaxParticles = 0;
    float m_aBox[6] = {};
    float m_aSphere[4] = {};

private:
    ~CGrxParticleFrames() override = default;
};

enum EGrxParticleLoop : uint32_t
{
    kParticleOnce = 0,
    kParticleLoop = 1,
    kParticleLoopOverlap = 2,
};

struct SGrxParticleClock
{
    float fFrame = 0.0f;
    uint32_t uLastFrame = 0; ///< N: frame count - 1
    uint32_t uUnused = 0;
    float fStep = 0.03f; ///< frames per millisecond
    float fSpeed = 1.0f;
    float fRate = 30.0f;
    uint32_t uFinished = 0;
    uint32_t uLoopMode = kParticleLoopOverlap;
    uint32_t uOverlap = 0;
    float fOverlapStart = 0.0f; ///< L
};

class CGrxParticleSystem final : public CRefCounted
{
public:
    static CGrxParticleSystem* Create();

    /// Passes one release down the chain first, so an owner releases a whole chain once.
    int32_t Release() override;

    void SetFrames(CGrxParticleFrames* pFrames);
    CGrxParticleFrames* GetFrames() const { return m_pFrames; }
    /// Holds one texture-cache reference of its own.
    void SetTexture(uint32_t uTexture);
    uint32_t GetTexture() const { return m_uTexture; }
    /// Takes over the caller's reference to the chain, which goes between this system and its successors.
    void InsertAfter(CGrxParticleSystem* pChain);
    CGrxParticleSystem* GetNext() const { return m_pNext; }
    /// Everything but the colour.
    void CopyParameters(CGrxParticleSystem* pTarget) const;
    /// With bDeep the rest of the chain is cloned and linked too.
    CGrxParticleSystem* Clone(bool bDeep) const;
    void Advance(float fMilliseconds);
    void SetOverlapStart(float fStart);
    /// Speed x rate x 0.001 frames per millisecond.
    void SetSpeed(float fSpeed);
    void SetColour(float fRed, float fGreen, float fBlue, float fAlpha);
    /// 1 adds the colour, 2 blends by alpha, 3 by colour; false (and the mode kept) for any other value.
    bool SetBlendMode(uint32_t uMode);
    uint32_t GetPackedColour() const { return m_uPackedColour; }
    /// This system and the rest of its chain go into the particle draw list.
    void Submit();

    TMatrix4 m_world;
    SGrxParticleClock m_clock;
    uint32_t m_uBlendMode = 1;
    uint32_t m_uPlayValue = 0;
    /// How many systems were copied from this one (the copies share its source).
    mutable uint32_t m_uCopies = 0;

private:
    CGrxParticleSystem();
    ~CGrxParticleSystem() override;

    CGrxParticleFrames* m_pFrames = nullptr;
    uint32_t m_uTexture = 0;
    CGrxParticleSystem* m_pNext = nullptr;
    float m_aColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t m_uPackedColour = 0xFFFFFFFFu;
};

void ClearParticleList();
const std::vector<CGrxParticleSystem*>& GetParticleList();
/// The particle pass over the draw list, sorted by texture.
void DrawParticles();

/// Writes the quads of one frame (4 vertices of 24 bytes per particle present in A) toward frame B (null:
/// none) by fraction t, facing the camera whose right and up axes in the system's space are R and U; returns
/// the vertex count written.
struct SGrxParticleVertex
{
    float fX, fY, fZ;
    uint32_t uColour;
    float fU, fV;
};
uint32_t WriteParticleQuads(const CGrxParticleFrame& a, const CGrxParticleFrame* pB, float t,
                            const TVector3& r, const TVector3& u, SGrxParticleVertex* pOut);
