// Kind 28: a polyline of model instances, one stretched along each segment between consecutive points; the
// scene keeps it creatable although the campaign draws its routes with kind 29.
#pragma once

#include "graphics/scene/GrxObject.h"

#include <array>
#include <cstdint>
#include <vector>

class CGrxModel;

namespace game
{
class CGrxRouteSegments final : public CGrxObject
{
public:
    struct SPoint
    {
        TVector3 position;
        CGrxModel* pInstance = nullptr; ///< none for the last point
    };

    ~CGrxRouteSegments() override;

    int32_t GetType() const override { return kGrxRouteSegments; }
    const StrHandle& GetName() const override { return m_Name; }
    void SetVisible(bool bVisible) override { m_bVisible = bVisible; }
    bool IsVisible() const override { return m_bVisible; }
    void Update() override;
    void ReleaseResources() override;
    void ApplyColour(const SGrxColour&) override {}
    void ApplyAlpha(float, bool, bool) override {}

    bool Load(const std::vector<TVector3>& points, const char* pszModel);
    void SetPoints(const std::vector<TVector3>& points);
    /// World units left free at the start and at the end of each segment.
    void SetGaps(float start, float end);

    const std::vector<SPoint>& GetPoints() const { return m_vPoints; }
    bool IsLaidOut() const { return m_bLaidOut; }
    CGrxModel* GetModel() const { return m_pModel; }

private:
    void LayOut();
    void ReleaseInstances(size_t from);

    StrHandle m_Name;
    bool m_bVisible = false;
    bool m_bLaidOut = false;
    CGrxModel* m_pModel = nullptr;
    uint32_t m_uTexture = 2;
    std::array<uint32_t, 6> m_auTextures{};
    float m_fStartGap = 0.0f;
    float m_fEndGap = 0.0f;
    std::vector<SPoint> m_vPoints;
};
} // namespace game
