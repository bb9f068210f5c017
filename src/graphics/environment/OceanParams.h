// The creation parameters of the sea, their reader from an "OCEAN_PARAMS" node and their checks.
#pragma once

#include <cstdint>
#include <string>

class CSBNode;

namespace game
{
struct SOceanParams
{
    uint32_t uGridSize = 64;   ///< vertices per side of the tile grid
    uint32_t uNormalSize = 64; ///< texels per side of the normal map
    std::string sPixelTexture; ///< the pixel-shader path's environment texture
    std::string sFixedTexture; ///< the fixed-function path's texture
    float afBumpScale[2] = {10.0f, 10.0f};
    float fTileSizeX = 11000.0f;
    float fHeightScale = 128.0f;
    float fTileSizeZ = 11000.0f;
    float afLightColour[4] = {0.2647059f, 0.5f, 0.5470588f, 0.0f};
    float afDeepColour[4] = {0.0627451f, 0.2215686f, 0.2862745f, 0.0f};
    float fWindAngle = 1.5707964f;
    float fWindSpeed = 1.6f;
    float fAmplitude = 300.0f;
    float fExponent = 2.0f;
    float fChoppiness = 0.012f;
    float fSmallWaves = 5e-05f;
    float fAreaWidth = 100000.0f;
    float fAreaDepth = 100000.0f;
    uint32_t uTilesX = 16;
    uint32_t uTilesZ = 16;
    float fTimeScale = 0.1875f;
};

/// Fills the parameters from an "OCEAN_PARAMS" node, each key in its order with the scenery's default when
/// it is missing or of another type; the wind speed has no key and comes from the caller.
SOceanParams ReadOceanParams(const CSBNode& node, float fWindSpeed);

/// Empty when a sea can be made from the parameters, else the reason in one line.
std::string CheckOceanParams(const SOceanParams& params);
} // namespace game
