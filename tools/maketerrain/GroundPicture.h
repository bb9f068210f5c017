// The battlefield's ground pictures: the picture laid over the whole field, painted by the navigation map's
// terrain kinds and shaded by the slope of the heights, and the small detail pictures repeated over it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// How one terrain kind looks in the ground picture.
struct SGroundPaint
{
    uint32_t uRgb = 0x5E8C3A;
    std::string sPattern = "plain";
};

/// The navigation map's cells: a terrain kind index a cell, row 0 the southmost (lowest z).
struct SGroundKinds
{
    float fCell = 1.0f;
    float fOriginX = 0.0f;
    float fOriginZ = 0.0f;
    uint32_t uColumns = 0;
    uint32_t uRows = 0;
    std::vector<int32_t> vKinds;
};

/// The terrain's height grid in world units.
struct SGroundHeights
{
    uint32_t uWidth = 2;
    uint32_t uDepth = 2;
    float fCell = 1.0f;
    float fOriginX = 0.0f;
    float fOriginZ = 0.0f;
    const std::vector<float>* pHeights = nullptr;

    float At(float fX, float fZ) const;
    /// The ground's rise per unit along x and z at a point.
    void Slope(float fX, float fZ, float& fAlongX, float& fAlongZ) const;
};

/// True for the patterns a paint may name: plain, wood, field, water.
bool IsGroundPattern(const std::string& pattern);

/// The ground picture, uSize x uSize RGB pixels; pixel row 0 lies at the grid's first row (lowest z), as the
/// terrain's second texture pair runs. Cells outside the navigation map, and kinds without a paint of their
/// own, take the default paint.
std::vector<uint8_t> PaintGround(uint32_t uSize, const SGroundHeights& heights, const SGroundKinds& kinds,
                                 const std::map<int32_t, SGroundPaint>& paints, const SGroundPaint& fallback);

/// A detail picture, uSize x uSize RGB pixels of the colour with a soft mottle that repeats seamlessly.
std::vector<uint8_t> PaintDetail(uint32_t uSize, uint32_t uRgb);

/// The blend of the second ground texture a grid point: steep slopes show it, level ground none.
std::vector<uint8_t> SteepBlend(const SGroundHeights& heights);
