// Kind 20: a crew figure that stands in its parent's model space (a ship's deck or rigging) and follows the
// parent's world matrix, with colour and alpha the products of its own and its parent's.
#pragma once

#include "core/math/Matrix4.h"
#include "graphics/scene/GrxModelObjects.h"

#include <cstdint>

namespace game
{
/// What a parent object calls on the figures it carries, once per frame and when its colour or alpha
/// changes.
class IGrxParentFollower
{
public:
    virtual void FollowParent(const TMatrix4& parentWorld) = 0;
    virtual void SetParentColour(const SGrxColour& colour) = 0;
    virtual void SetParentAlpha(float alpha) = 0;

protected:
    ~IGrxParentFollower() = default;
};

/// The crew's animations in the ship animation set.
enum ECrewAnimation : uint32_t
{
    kTripDefault = 9,
    kTripNavegar = 10,
    kTripEspera = 11,
    kTripCombatir = 12,
    kTripMatar = 13,
    kTripMorir = 14,
};

class CGrxCrewModel final : public CGrxAnimatedModel, public IGrxParentFollower
{
public:
    static constexpr float kKillFadeMs = 2000.0f;

    int32_t GetType() const override { return kGrxCrewModel; }
    /// The parent drives the figure through FollowParent.
    void Update() override {}
    void ReleaseResources() override { ReleaseShipPart(); }
    void ApplyColour(const SGrxColour& colour) override;
    void ApplyAlpha(float alpha, bool bChanged, bool bTranslucent) override;

    void FollowParent(const TMatrix4& parentWorld) override;
    void SetParentColour(const SGrxColour& colour) override;
    void SetParentAlpha(float alpha) override;

    /// The skinned model (its root named after the file) and its ship set; false, with no parent kept, when
    /// either fails or the parent is null.
    bool Load(const char* pszModel, const char* pszAnimationSet, CGrxObject* pParent);

    CGrxObject* GetParent() const { return m_pParent; }
    const SGrxColour& GetOwnColour() const { return m_own; }
    const SGrxColour& GetParentColour() const { return m_parent; }
    /// The alpha last handed to the model and whether it drew translucent.
    float GetDrawnAlpha() const { return m_fDrawnAlpha; }
    bool IsTranslucent() const { return m_bTranslucent; }

private:
    using CGrxAnimatedModel::Load;
    void PassColour();
    void PassAlpha();

    CGrxObject* m_pParent = nullptr;
    SGrxColour m_own{1.0f, 1.0f, 1.0f, 1.0f};
    SGrxColour m_parent{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_bTranslucent = false;
    float m_fDrawnAlpha = 1.0f;
};
} // namespace game
