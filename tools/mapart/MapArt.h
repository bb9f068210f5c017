// The Europe campaign map's baked art: the province texture under every shape, which the shapes add to their
// owner's colour, with light seams at borders and coasts, a faint tint on the seas and each province's name
// at its label point, written by the build from the map's cells and its names' places.
#pragma once

#include "MapSource.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

struct SMapArtLabel
{
    std::string key;
    std::string text;
    float x = 0.0f; ///< world units, east
    float z = 0.0f; ///< world units, north
};

/// A name's letters as coverage: `pixels` rows of `width` bytes (0 none, 255 full), `size` pixels tall.
struct SMapArtText
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};
using MapArtTypesetter = std::function<bool(const std::string& text, int32_t size, SMapArtText& out)>;

struct SMapArtPicture
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba; ///< row 0 the map's north edge
};

/// What the seams, tints and names add to the owner's colour (R, G, B).
inline constexpr uint8_t kArtBorder[3] = {96, 86, 64};
inline constexpr uint8_t kArtCoast[3] = {130, 120, 90};
inline constexpr uint8_t kArtSea[3] = {0, 14, 34};
inline constexpr uint8_t kArtLandName[3] = {170, 160, 130};
inline constexpr uint8_t kArtSeaName[3] = {80, 110, 150};

/// Paints the picture of `width` x `height` over the whole map: a texel of a province is black (its owner's
/// colour alone), a texel within a seam's width of another province's cell is a border seam (a coast where
/// land meets sea or no province), sea texels take the sea tint, and each label's text is centred on its
/// place at a size that fits its province. False with messages for a label whose key is no province of the
/// map or whose place is off its province, and for a text that cannot be set.
bool PaintMapArt(const SMapSource& map, const std::set<std::string>& seas, const std::vector<SMapArtLabel>& labels,
                 const MapArtTypesetter& typeset, int32_t width, int32_t height, SMapArtPicture& picture,
                 std::vector<std::string>& errors);
