// Kind 19: a warship of the naval battle, assembled from five cached models (hull and rigging, sails, flags)
// with its reference points read from a marker model, crew figures on deck, a wake ribbon, a fading
// reflection, a selection marker and optional firing lines per broadside. The naval battle moves it and
// feeds it the sea's motion; the ship object decides nothing about the battle.
#pragma once

#include "core/math/Matrix4.h"
#include "graphics/objects/ShipMarkers.h"
#include "graphics/scene/AnimationSet.h"
#include "graphics/scene/GrxObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGrxModel;
class CGrxNode;
class CSBNode;

namespace game
{
class CGrxCrewModel;
class CGrxParticles;
class COceanStrip;

/// A value moved toward 0 or 1 over a duration of the system clock.
class CValueFader
{
public:
    explicit CValueFader(float fDurationMs) : m_fDurationMs(fDurationMs) {}
    void Set(float fValue);
    void MoveTo(float fTarget);
    /// Moves the value by the time since the last call.
    void Advance();
    float Get() const { return m_fValue; }

private:
    float m_fValue = 0.0f;
    float m_fTarget = 0.0f;
    float m_fDurationMs;
    uint32_t m_uLastMs = 0;
};

/// The ship animation set's sail animations.
enum ESailAnimation : uint32_t
{
    kVelaDefault = 0,
    kVelaDestrucMovimiento = 8,
};

class CGrxShip final : public CGrxModelObject
{
public:
    static constexpr uint32_t kModelCount = 5;
    static constexpr uint32_t kMaxWakeSegments = 40;
    /// Vertex pairs of the wake strip: two lead pairs and one a segment.
    static constexpr uint32_t kWakePairs = kMaxWakeSegments + 2;
    static constexpr uint32_t kBreakerEffect = 44;
    static constexpr float kLift = 10.0f;
    static constexpr float kSelectionLift = 430.0f;
    static constexpr float kFiringLineFadeMs = 500.0f;
    static constexpr float kBoardingFadeMs = 3000.0f;

    struct SBreaker
    {
        CGrxParticles* pEffect = nullptr;
        TVector3 vPos{};
        bool bActive = false;
        uint32_t uStartMs = 0;
    };

    struct SWakeSegment
    {
        TVector3 vLeft{};
        TVector3 vRight{};
        float u = 0.0f;
        float b = 0.0f;
        float fAlpha = 0.0f;
    };

    enum ECrewState : int32_t
    {
        kCrewIdle = 0,
        kCrewDead = 1,
        kCrewFighting = 2,
    };

    struct SCrewRecord
    {
        int32_t iState = kCrewIdle;
        CGrxCrewModel* pOwn = nullptr;
        CGrxCrewModel* pEnemy = nullptr;
    };

    CGrxShip();
    ~CGrxShip() override;

    int32_t GetType() const override { return kGrxShip; }
    CGrxNode* GetNode() override;
    void Update() override;
    void ReleaseResources() override;
    void ApplyColour(const SGrxColour& colour) override;
    void ApplyAlpha(float alpha, bool bChanged, bool bTranslucent) override;
    /// False when "GRX" names fewer than five models (with a log line; the ship then draws nothing) or the
    /// crew block fails to load (the ship is still complete).
    bool LoadFromDefinition(const CSBNode& node);
    /// The same as GetNode: model 0.
    CGrxNode* GetMainNode();

    // Reference points; a true world argument transforms the answer by model 0's matrix.
    std::array<float, 4> GetDeckPlane();
    void GetBatteryExtent(int32_t iSide, TVector3& front, TVector3& rear) const;
    uint32_t CountCannons(int32_t iDeck) const { return CountPortCannons(m_Markers.vCannons, iDeck); }
    int32_t GetMainDeck();
    uint32_t CountMainDeckCannons() { return CountCannons(GetMainDeck()); }
    bool GetCannonPosition(int32_t iSide, int32_t iDeck, int32_t iNumber, TVector3& out, bool bWorld,
                           float fOffsetX, float fOffsetY, float fOffsetZ);
    bool GetEffectPoint(int32_t iNumber, TVector3& out, bool bWorld);
    /// False for an index past the sinking points.
    bool GetSinkingPoint(uint32_t uIndex, TVector3& out, bool bWorld);
    /// False for an index past the breakers.
    bool GetBreakerPoint(uint32_t uIndex, TVector3& out, bool& bActive, bool bWorld);
    uint32_t GetSinkingPointCount() const { return static_cast<uint32_t>(m_Markers.vSinkingPoints.size()); }
    uint32_t GetBreakerCount() const { return static_cast<uint32_t>(m_vBreakers.size()); }
    const std::vector<TVector3>& GetWakePoints() const { return m_Markers.vWakePoints; }
    const SShipMarkers& GetMarkers() const { return m_Markers; }

    // Hull foam.
    void StartBreaker(uint32_t uIndex);
    void StopBreaker(uint32_t uIndex);
    const SBreaker* GetBreaker(uint32_t uIndex) const
    {
        return uIndex < m_vBreakers.size() ? &m_vBreakers[uIndex] : nullptr;
    }

    void SetSelected(bool bSelected) { m_bSelected = bSelected; }
    bool IsSelected() const { return m_bSelected; }

    // Sails.
    bool PlaySailAnimation(uint32_t uId, float fStartFraction, uint32_t uWeight);
    /// The same with the set entry's own transition weight.
    bool PlaySailAnimation(uint32_t uId, float fStartFraction);
    bool IsSailAnimationPlaying(uint32_t uId) const;
    /// The sail animation's playback rate (frames a second) and one pass in logic steps; 0 when the set has
    /// no such animation.
    float GetSailAnimationSpeed(uint32_t uId) const;
    uint32_t GetSailAnimationLength(uint32_t uId) const;
    void ShowDestroyedSails();

    // Firing lines.
    void ShowFiringLines(int32_t iSide, bool bShow);
    void SetFiringTargets(const std::vector<TVector3>& targets0, const std::vector<TVector3>& targets1,
                          uint32_t uStart0, uint32_t uStart1, uint32_t uEnd0, uint32_t uEnd1);
    float GetFiringLineFade(int32_t iSide) const { return m_aFaders[iSide & 1].Get(); }

    // Wake and sea strips, supplied by the naval battle.
    void SetWakeSegments(const TVector3* pPairs, const float* pU, const float* pB, const float* pAlpha,
                         uint32_t uCount);
    const std::vector<SWakeSegment>& GetWakeSegments() const { return m_vWakeSegments; }
    void SetWakeStrip(COceanStrip* pStrip) { m_pWakeStrip = pStrip; }
    void SetReflection(COceanStrip* pStrip) { m_pReflection = pStrip; }
    void SetFiringLineStrips(COceanStrip* pSide0, COceanStrip* pSide1)
    {
        m_apFiringLines[0] = pSide0;
        m_apFiringLines[1] = pSide1;
    }
    COceanStrip* GetWakeStrip() const { return m_pWakeStrip; }
    COceanStrip* GetReflection() const { return m_pReflection; }
    COceanStrip* GetFiringLineStrip(int32_t iSide) const { return m_apFiringLines[iSide & 1]; }
    bool m_bWakeShown = false;
    bool m_bReflectionFading = false;
    bool IsReflectionShown() const { return m_bReflectionShown; }
    float GetReflectionAlpha() const { return m_fReflectionAlpha; }

    /// Shows or hides the ship with its deck effects, firing lines and crew; the wake, reflection and
    /// breakers too when asked. Nothing when the visibility does not change.
    void SetVisibleParts(bool bVisible, bool bWake, bool bReflection, bool bBreakers);
    void SetVisible(bool bVisible) override { SetVisibleParts(bVisible, false, false, false); }

    // Deck effects, which the naval battle appends; an effect the scene has released is dropped unused.
    void AddDeckEffect(CGrxParticles* pEffect);
    uint32_t GetDeckEffectCount();

    // Sea motion and wind, written by the naval battle.
    /// Current values become the previous ones.
    void ShiftSeaMotion(float fHeave, float fPitch, float fRoll);
    void SetWindRotation(const TMatrix4& rotation) { m_WindRotation = rotation; }
    const TMatrix4& GetBaseMatrix() const { return m_BaseMatrix; }
    /// Model 0's matrix as last drawn (identity before the first frame or without models).
    const TMatrix4& GetWorldMatrix() const { return m_WorldMatrix; }
    CGrxModel* GetModel(uint32_t uIndex) const { return uIndex < kModelCount ? m_apModels[uIndex] : nullptr; }

    // Crew (ShipCrew.cpp).
    void SetCrewStrength(float fFraction);
    void StartBoarding(float fEnemy, float fOwn, const char* pszEnemyTextures);
    void UpdateBoarding(float fOwn, float fEnemy);
    void EndBoarding();
    const std::vector<SCrewRecord>& GetCrew() const { return m_vCrew; }
    CGrxCrewModel* GetLookout() const { return m_pLookout; }
    bool IsLookoutDead() const { return m_bLookoutDead; }
    bool IsBoarding() const { return m_bBoarding; }
    uint32_t GetReserve() const { return m_uReserve; }
    uint32_t GetOwnLossesShown() const { return m_uOwnLosses; }
    uint32_t GetEnemyLossesShown() const { return m_uEnemyLosses; }
    /// Adds a crew record with its two figures (either may be null), as the crew file's entries do.
    void AddCrewRecord(CGrxCrewModel* pOwn, CGrxCrewModel* pEnemy);

private:
    void LoadModels(const CSBNode& grx);
    void Retexture(const CSBNode& node);
    void ReadMarkers(const CSBNode& node);
    bool LoadCrew(const CSBNode& block);
    bool LoadCrewFile(const CSBNode& root);
    void StartCrew();
    CGrxCrewModel* MakeFigure(const char* pszModel, const char* pszSet);
    void ReleaseCrew();
    void KillLookout(float fFraction);

    TVector3 ToWorld(const TVector3& p, bool bWorld);
    void PlaceModels(const TMatrix4& world);
    void UpdateFlags(CGrxModel* pFlags);
    void UpdateWake();
    void UpdateReflection();
    void UpdateFiringLines();
    void UpdateEffects();
    /// Drops the deck effects the scene no longer holds.
    void PruneDeckEffects();

    std::array<CGrxModel*, kModelCount> m_apModels{};
    CGrxModel* m_pMarkerModel = nullptr;
    CGrxModel* m_pSelection = nullptr;
    std::unique_ptr<CAnimationSet> m_pAnimations;
    SShipMarkers m_Markers;
    int32_t m_iMainDeck = 0;
    TMatrix4 m_WindRotation{};
    TMatrix4 m_BaseMatrix{};
    TMatrix4 m_WorldMatrix{};
    bool m_bSelected = false;
    uint32_t m_uDestroyedSails = 0;
    std::array<float, 4> m_DeckPlane{};
    std::vector<CGrxParticles*> m_vDeckEffects;
    std::vector<SBreaker> m_vBreakers;
    std::vector<SWakeSegment> m_vWakeSegments;
    COceanStrip* m_pWakeStrip = nullptr;
    COceanStrip* m_pReflection = nullptr;
    bool m_bReflectionShown = false;
    float m_fReflectionAlpha = 1.0f;
    std::array<std::vector<TVector3>, 2> m_aTargets;
    std::array<COceanStrip*, 2> m_apFiringLines{};
    std::array<bool, 2> m_abLinesWanted{};
    std::array<uint32_t, 2> m_auStartColour{};
    std::array<uint32_t, 2> m_auEndColour{};
    std::array<CValueFader, 2> m_aFaders{CValueFader(kFiringLineFadeMs), CValueFader(kFiringLineFadeMs)};
    std::array<TMatrix4, 2> m_aFlagInitial{};
    uint32_t m_uFlagMeshes = 0;
    float m_fPrevHeave = 0.0f, m_fHeave = 0.0f;
    float m_fPrevPitch = 0.0f, m_fPitch = 0.0f;
    float m_fPrevRoll = 0.0f, m_fRoll = 0.0f;
    float m_fWakeScroll = 0.0f;
    float m_fMarkerLength = 0.0f;

    // Crew.
    std::string m_sCrewTextures;
    float m_fLastCrewStrength = 1.0f;
    uint32_t m_uOwnLosses = 0;
    uint32_t m_uEnemyLosses = 0;
    uint32_t m_uReserve = 0;
    bool m_bBoarding = false;
    std::vector<SCrewRecord> m_vCrew;
    bool m_bLookoutDead = false;
    CGrxCrewModel* m_pLookout = nullptr;
};

/// Registers kinds 19 and 20.
void RegisterShipKinds();
} // namespace game
