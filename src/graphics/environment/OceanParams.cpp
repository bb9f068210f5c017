// Reading and checking the sea's parameters.
#include "graphics/environment/OceanParams.h"

#include "core/files/PackName.h"
#include "core/sb/SBNode.h"
#include "graphics/weather/WeatherEntries.h"

#include <cmath>
#include <numbers>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Turns an OCEAN_PARAMS node into an SOceanParams and judges whether a sea can be built from the
// result. Reading reports no errors: a missing or mistyped value falls back to a default, and a
// number out of range passes through unchanged. The check must therefore run between reading and
// building; it answers with a reason, or with an empty string when all is well. The array reader
// keeps what the caller's array already holds wherever a number is missing, so that array must
// hold its defaults beforehand.
template <size_t N> void Floats(const CSBNode& block, const char* key, float (&out)[N])
{
    const CSBNode node = block.GetChild(key);
    for (uint32_t i = 0; i < N; ++i)
        out[i] = ReadWeatherFloat(node.GetChildAt(i), out[i]);
}

float OceanFloat(const CSBNode& block, const char* key, float fDefault)
{
    return ReadWeatherFloat(block.GetChild(key), fDefault);
}

/// Negative counts stay visible to the checks as the huge values they become.
uint32_t Count(const CSBNode& node, uint32_t uDefault)
{
    return static_cast<uint32_t>(ReadWeatherInt(node, static_cast<int32_t>(uDefault)));
}

std::string Text(const CSBNode& block, const char* key)
{
    const CSBNode node = block.GetChild(key);
    return IsWeatherText(node) ? node.GetText("") : "";
}

// Infinity is greater than zero, so the finite test is needed beside the comparison; NaN fails
// both.
bool Positive(float f)
{
    return std::isfinite(f) && f > 0.0f;
}
} // namespace

SOceanParams ReadOceanParams(const CSBNode& node, float fWindSpeed)
{
    SOceanParams p;
    p.uGridSize = Count(node.GetChild("GRID_SIZE"), 64);
    p.uNormalSize = Count(node.GetChild("TEX_BUMP_SIZE"), 64);
    p.sPixelTexture = Text(node, "TEX_ENV_MAP");
    p.sFixedTexture = Text(node, "TEX_SPHERE");
    Floats(node, "BUMP_SCALE", p.afBumpScale);
    float mesh[3] = {11000.0f, 128.0f, 11000.0f};
    Floats(node, "MESH_SCALE", mesh);
    p.fTileSizeX = mesh[0];
    p.fHeightScale = mesh[1];
    p.fTileSizeZ = mesh[2];
    Floats(node, "LIGHT_COLOR", p.afLightColour);
    Floats(node, "DEEP_COLOR", p.afDeepColour);
    // This fallback is a quarter of pi and WAVE_SIZE falls back to 250, while a plain SOceanParams
    // holds about half of pi and 300. An empty node and a default-made struct therefore give
    // different seas.
    p.fWindAngle = OceanFloat(node, "WIND_DIR", std::numbers::pi_v<float> / 4.0f);
    p.fWindSpeed = fWindSpeed;
    p.fAmplitude = OceanFloat(node, "WAVE_SIZE", 250.0f);
    p.fExponent = OceanFloat(node, "WIND_DEPND", 2.0f);
    p.fChoppiness = OceanFloat(node, "HORIZ_DESP", 0.012f);
    p.fSmallWaves = OceanFloat(node, "SMOOTH_FACTOR", 0.00005f);
    float area[2] = {100000.0f, 100000.0f};
    Floats(node, "UTIL_SIZE", area);
    p.fAreaWidth = area[0];
    p.fAreaDepth = area[1];
    // These are numbers of tiles, not lengths; the length of a tile comes from MESH_SCALE.
    const CSBNode tiles = node.GetChild("TILE_SIZE");
    p.uTilesX = Count(tiles.GetChildAt(0), 16);
    p.uTilesZ = Count(tiles.GetChildAt(1), 16);
    p.fTimeScale = OceanFloat(node, "VELOC_MAR", 0.1875f);
    return p;
}

// The first failing test decides the message. A grid side of 256 gives 65536 vertices, whose last
// index, 65535, still fits 16 bits. A count read as -1 arrives as 4294967295, fails the upper
// limit and is cast back so that the message shows -1.
std::string CheckOceanParams(const SOceanParams& p)
{
    // The grid's indices are 16-bit.
    if (p.uGridSize < 2 || p.uGridSize > 256)
        return "GRID_SIZE " + std::to_string(static_cast<int32_t>(p.uGridSize)) + " is outside 2 to 256";
    if (p.uNormalSize < 1 || p.uNormalSize > 1024)
        return "TEX_BUMP_SIZE " + std::to_string(static_cast<int32_t>(p.uNormalSize)) +
               " is outside 1 to 1024";
    if (p.uTilesX < 1 || p.uTilesX > 1024 || p.uTilesZ < 1 || p.uTilesZ > 1024)
        return "TILE_SIZE " + std::to_string(static_cast<int32_t>(p.uTilesX)) + " x " +
               std::to_string(static_cast<int32_t>(p.uTilesZ)) + " is outside 1 to 1024";
    const struct
    {
        const char* pszName;
        float f;
    } sizes[] = {{"MESH_SCALE x", p.fTileSizeX},    {"MESH_SCALE height", p.fHeightScale},
                 {"MESH_SCALE z", p.fTileSizeZ},    {"UTIL_SIZE width", p.fAreaWidth},
                 {"UTIL_SIZE depth", p.fAreaDepth}, {"wind speed", p.fWindSpeed},
                 {"WAVE_SIZE", p.fAmplitude},       {"VELOC_MAR", p.fTimeScale}};
    for (const auto& size : sizes)
    {
        if (!Positive(size.f))
            return std::string(size.pszName) + " " + std::to_string(size.f) +
                   " is not a finite positive size";
    }
    // An empty name is allowed and means that no texture is loaded.
    for (const std::string* pName : {&p.sPixelTexture, &p.sFixedTexture})
        if (!pName->empty() && !IsInsideDataTree(*pName))
            return "texture \"" + *pName + "\" leaves the data tree";
    return {};
}
} // namespace game
