// The graphic-object bases: CGrxObject (kind, colour and alpha) and CGrxModelObject (positions interpolated
// between logic steps).
#pragma once

#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"
#include "render/scene/GrxColourController.h"

#include <cstdint>

class CGrxNode;

namespace game
{
/// The 30 kinds of graphic object the scene manager creates.
enum EGrxKind : int32_t
{
    kGrxStaticModel = 0,
    kGrxAnimatedModel = 1,
    kGrxSprite = 2,
    kGrxWorldSprite = 3,
    kGrxText = 4,
    kGrxMovieSprite = 5,
    kGrxInstancedModel = 6,
    kGrxBattleBuilding = 7,
    kGrxUnitModel = 8,
    kGrxTroopGroup = 9,
    kGrxParticles = 10,
    kGrxCreatureModel = 11,
    kGrxCamera = 12,
    kGrxHudIcon = 13,
    kGrxTroopFlag = 14,
    kGrxPlacementMarkers = 15,
    kGrxSwayingModel = 16,
    kGrxMapObject = 17,
    kGrxMapObjectAlt = 18,
    kGrxShip = 19,
    kGrxCrewModel = 20,
    kGrxOcean = 21,
    kGrxProvinceShape = 22,
    kGrxMapFigure = 23,
    kGrxAnimatedMapFigure = 24,
    kGrxMapBuilding = 25,
    kGrxFogOfWar = 26,
    kGrxBarChart = 27,
    kGrxRouteSegments = 28,
    kGrxTradeRoutes = 29,
    kGrxKindCount = 30,
};

/// Alpha bands: how an object draws for its alpha.
enum EGrxAlphaBand : int32_t
{
    kBandOpaque = 0,
    kBandTranslucent = 1,
    kBandInvisible = 2,
};

/// The band of an alpha value: near 0 invisible, near 1 opaque, otherwise translucent.
EGrxAlphaBand AlphaBand(float alpha);

class CGrxObject
{
public:
    CGrxObject() = default;
    CGrxObject(const CGrxObject&) = delete;
    CGrxObject& operator=(const CGrxObject&) = delete;

    virtual int32_t GetType() const = 0;
    virtual const StrHandle& GetName() const;
    virtual void SetVisible(bool bVisible) = 0;
    virtual bool IsVisible() const = 0;
    virtual CGrxNode* GetNode() { return nullptr; }
    virtual void BeginResourceOwner() {}
    virtual void EndResourceOwner() {}
    virtual void Update() {}
    virtual void ReleaseResources() {}
    virtual void ApplyColour(const SGrxColour& colour) = 0;
    virtual void ApplyAlpha(float alpha, bool bChanged, bool bTranslucent) = 0;
    virtual ~CGrxObject() = default;

    void SetColourNow(float r, float g, float b);
    void FadeColour(float r, float g, float b, float ms);
    /// `frequency` in cycles per second.
    void PulseColour(float r, float g, float b, float frequency);
    void StopPulse();
    void SetAlpha(float alpha);
    void FadeAlpha(float alpha, float ms);
    void SetAlphaMode(int32_t mode) { m_iAlphaMode = mode; }
    int32_t GetAlphaMode() const { return m_iAlphaMode; }
    /// Hands colour and alpha changes since the last call to the renderer nodes; once per frame.
    void ApplyColourChanges();

    int32_t GetAppliedBand() const { return m_iBand; }
    CGrxColourController& GetColourController() { return m_colour; }
    const CGrxColourController& GetColourController() const { return m_colour; }

private:
    CGrxColourController m_colour;
    int32_t m_iBand = kBandOpaque; ///< the last applied alpha band
    int32_t m_iAlphaMode = 0;
    bool m_bColourChanged = false;
    bool m_bAlphaChanged = false;
    SGrxColour m_applied{1.0f, 1.0f, 1.0f, 1.0f}; ///< colour and alpha last handed to the nodes
};

/// Drawn at previous + (current - previous) x fraction of the game clock, so drawing runs one step behind.
class CGrxModelObject : public CGrxObject
{
public:
    const StrHandle& GetName() const override { return m_Name; }
    void SetVisible(bool bVisible) override { m_bVisible = bVisible; }
    bool IsVisible() const override { return m_bVisible; }
    void ApplyColour(const SGrxColour&) override {}
    void ApplyAlpha(float, bool, bool) override {}

    virtual const TVector3& GetPosition() const { return m_vPosition; }
    /// Teleports: drawn at once at the point.
    virtual void SetPosition(const TVector3& position);
    /// A logic step's move, drawn gliding over the following step. Final and inline, like SetYaw: every
    /// soldier's model takes both each logic step.
    virtual void MoveTo(const TVector3& position) final
    {
        m_vPrevPosition = m_vPosition;
        m_vPosition = position;
        m_bPositionTeleported = false;
    }
    virtual float GetYaw() const { return m_vAngles.y; }
    virtual const TVector3& GetAngles() const { return m_vAngles; }
    virtual void SetYawNow(float yaw);
    virtual void SetAngles(const TVector3& angles);
    virtual void SetYaw(float yaw) final
    {
        m_vPrevAngles.y = m_vAngles.y;
        m_vAngles.y = yaw;
        m_bYawTeleported = false;
    }
    virtual bool IsPositionTeleported() const { return m_bPositionTeleported; }
    virtual void OnHook() {}
    virtual void SetDrawFlag(bool bDraw) { m_bDrawFlag = bDraw; }

    const TVector3& GetPreviousPosition() const { return m_vPrevPosition; }
    const TVector3& GetDrawnPosition() const { return m_vDrawnPosition; }
    const TVector3& GetPreviousAngles() const { return m_vPrevAngles; }
    const TVector3& GetDrawnAngles() const { return m_vDrawnAngles; }
    bool IsYawTeleported() const { return m_bYawTeleported; }
    bool GetDrawFlag() const { return m_bDrawFlag; }

    /// Computes the drawn position and yaw for the interpolation fraction.
    void Interpolate(float fraction);

protected:
    StrHandle m_Name;

private:
    // What a logic step's MoveTo and SetYaw touch comes first, together.
    TVector3 m_vPrevPosition{0.0f, 0.0f, 0.0f};
    TVector3 m_vPosition{0.0f, 0.0f, 0.0f};
    TVector3 m_vPrevAngles{0.0f, 0.0f, 0.0f};
    TVector3 m_vAngles{0.0f, 0.0f, 0.0f};
    bool m_bPositionTeleported = false;
    bool m_bYawTeleported = false;
    bool m_bVisible = false;
    bool m_bDrawFlag = true;
    TVector3 m_vDrawnPosition{0.0f, 0.0f, 0.0f};
    TVector3 m_vDrawnAngles{0.0f, 0.0f, 0.0f};
};
} // namespace game
