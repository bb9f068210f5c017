// A ground source over a written grid terrain with one raised rectangle standing for a bridge, for the camera
// and weather tests.
#pragma once

#include "graphics/environment/GroundSource.h"

#include <cstdint>
#include <vector>

class CFakeGround final : public game::IGroundSource
{
public:
    /// A rectangle of the ground raised to a fixed height (a bridge deck or a floor); the terrain under it is
    /// unchanged.
    struct SRaised
    {
        float fMinX = 0.0f;
        float fMinZ = 0.0f;
        float fMaxX = 0.0f;
        float fMaxZ = 0.0f;
        float fHeight = 0.0f;
    };

    CFakeGround() = default;
    ~CFakeGround();
    CFakeGround(const CFakeGround&) = delete;
    CFakeGround& operator=(const CFakeGround&) = delete;

    /// Needs the renderer started. Writes and reads a width x depth grid terrain of the given heights
    /// (row-major, origin at (originX, 0, originZ)); false when the terrain cannot be read.
    bool Build(uint32_t uWidth, uint32_t uDepth, float fCellSize, const std::vector<float>& heights,
               float fOriginX = 0.0f, float fOriginZ = 0.0f);
    /// Heights rising by fSlope per unit of x: the ground a camera sees climb as it moves right.
    static std::vector<float> Slope(uint32_t uWidth, uint32_t uDepth, float fCellSize, float fSlope);

    void SetRaised(const SRaised& raised)
    {
        m_Raised = raised;
        m_bRaised = true;
    }

    CGrxTerrain* GetTerrain() const override { return m_pTerrain; }
    float GetGroundHeightAt(float x, float z) const override;

    /// Ground queries answered since the last reset, for tests counting the costly ones.
    mutable uint32_t m_uQueries = 0;

private:
    CGrxTerrain* m_pTerrain = nullptr;
    SRaised m_Raised;
    bool m_bRaised = false;
};
