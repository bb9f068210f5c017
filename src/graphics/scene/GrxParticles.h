// Effect instances (kind 10): particle systems and animated models played for a limited time, after which
// the instance gives itself back to the scene manager; and the functions that make them from the effect
// table.
#pragma once

#include "core/math/Matrix4.h"
#include "graphics/scene/EffectTable.h"
#include "graphics/scene/GrxObject.h"

#include <cstdint>
#include <vector>

class CGrxModel;
class CGrxParticleSystem;

namespace game
{
/// Duration of an instance that never ends by itself.
inline constexpr uint32_t kEffectDurationEndless = static_cast<uint32_t>(-2);
/// Duration after Restart: it never runs out.
inline constexpr uint32_t kEffectDurationRestarted = 0xFFFFFFFFu;

class CGrxParticles final : public CGrxObject
{
public:
    CGrxParticles();
    ~CGrxParticles() override;

    int32_t GetType() const override { return kGrxParticles; }
    const StrHandle& GetName() const override { return m_hName; }
    void SetVisible(bool bVisible) override { m_bVisible = bVisible; }
    bool IsVisible() const override { return m_bVisible; }
    void Update() override;
    void ReleaseResources() override;
    void ApplyColour(const SGrxColour& colour) override { (void)colour; }
    void ApplyAlpha(float alpha, bool bChanged, bool bTranslucent) override;

    /// Random records add one particle system and one model chosen at random, others every part in order.
    /// Parts that cannot be loaded are skipped. True.
    bool InitFromRecord(const SEffectRecord& record, uint32_t cacheFlags);
    bool AddParticleSystem(const StrHandle& hFile, bool bCyclic, float fadeFrames, uint32_t cacheFlags);
    bool AddModel(const StrHandle& hFile, bool bCyclic, uint32_t cacheFlags);
    /// Elapsed 0, a duration that never runs out, visible. True.
    bool Restart();
    /// 0: the computed length; kEffectEndless: endless; otherwise whole milliseconds.
    void SetDuration(float seconds);
    /// Seconds of the longest part; 0 without parts.
    float ComputeLength() const;
    /// Every model and every particle system (and its chained emitters) takes the matrix.
    void SetTransform(const TMatrix4& world);
    /// Every model's own matrix and every particle system's emitter matrix multiplied by the given one.
    void SetTransformRelative(const TMatrix4& world);
    /// Places parts at the marker nodes of the top level of a locator model: "Particula<n>" places particle
    /// system n, "Modelo<n>" model n, counted from 1. Other nodes and numbers out of range are ignored.
    void PlaceAtLocators(const StrHandle& hFile);

    uint32_t GetElapsed() const { return m_uElapsed; }
    uint32_t GetDuration() const { return m_uDuration; }
    size_t GetParticleSystemCount() const { return m_vSystems.size(); }
    size_t GetModelCount() const { return m_vModels.size(); }
    CGrxParticleSystem* GetParticleSystem(size_t index) const { return m_vSystems.at(index); }
    CGrxModel* GetModel(size_t index) const { return m_vModels.at(index); }
    /// Frames in which the parts were advanced and submitted (tests and statistics).
    uint32_t GetDrawnFrames() const { return m_uDrawnFrames; }

private:
    uint32_t m_uElapsed = 0;
    uint32_t m_uDuration = 0;
    StrHandle m_hName;
    std::vector<CGrxModel*> m_vModels;
    std::vector<CGrxParticleSystem*> m_vSystems;
    uint32_t m_uDrawnFrames = 0;
    bool m_bVisible = false;
};

/// Creates kind 10 through the scene manager and initialises it from the table's record; null when the
/// index has no record or the object cannot be made.
CGrxParticles* CreateObjectFromDefinition(const CEffectTable& table, uint32_t index, uint32_t cacheFlags);
/// One of the listed effects at random (cache flags 1); null for an empty list.
CGrxParticles* CreateRandomEffect(const CEffectTable& table, const uint32_t* pIndices, uint32_t count);
/// Creates and releases at once every effect of that battle mode marked for preloading, so that their files
/// stay cached; returns how many were created.
uint32_t PreloadEffects(const CEffectTable& table, uint32_t mode);
/// Reloads the table, preloads its pending mode and clears it.
uint32_t ReloadAndPreload(CEffectTable& table);

/// Registers kind 10 with the scene manager.
void RegisterEffectKind();
} // namespace game
