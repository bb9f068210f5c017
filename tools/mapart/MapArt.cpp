// Painting the map's art texel by texel from the cells under each texel's centre.
#include "MapArt.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
/// The seams are this many texels wide on each side of a border.
constexpr int32_t kSeamTexels = 1;

/// Each cell's province, and the cell under a texel's centre.
struct SArtGrid
{
    // Row by row, uColumns entries to each row; an entry may be null where no province lies. The
    // entries are not owned here.
    std::vector<const SMapLegendEntry*> cells;
    size_t uColumns = 0;
    size_t uRows = 0;
    int32_t iWidth = 0;
    int32_t iHeight = 0;

    const SMapLegendEntry* At(int32_t px, int32_t py) const
    {
        if (px < 0 || py < 0 || px >= iWidth || py >= iHeight)
            return nullptr;
        // This is (px + 0.5) * uColumns / iWidth in whole numbers. With 4 texels over 2 columns,
        // texel 1 gives 3 * 2 / 8 = 0 and texel 2 gives 5 * 2 / 8 = 1. The result stays below
        // uColumns, so no clamp is needed.
        const size_t c = (static_cast<size_t>(px) * 2 + 1) * uColumns / (static_cast<size_t>(iWidth) * 2);
        const size_t r = (static_cast<size_t>(py) * 2 + 1) * uRows / (static_cast<size_t>(iHeight) * 2);
        return cells[r * uColumns + c];
    }
};

void Add(uint8_t* pTexel, const uint8_t (&colour)[3], uint32_t uCoverage)
{
    // Colours add up and stop at 255, so painting can only lighten. A texel of 100 with colour 200
    // at coverage 128 gains 200 * 128 / 255 = 100 and becomes 200.
    for (int i = 0; i < 3; ++i)
        pTexel[i] = static_cast<uint8_t>(std::min<uint32_t>(255u, pTexel[i] + colour[i] * uCoverage / 255u));
}
} // namespace

bool PaintMapArt(const SMapSource& map, const std::set<std::string>& seas, const std::vector<SMapArtLabel>& labels,
                 const MapArtTypesetter& typeset, int32_t width, int32_t height, SMapArtPicture& picture,
                 std::vector<std::string>& errors)
{
    // The caller's list may already hold messages; the result depends only on those added after
    // this point.
    const size_t uErrors = errors.size();
    size_t uColumns = 0;
    // The widest row sets the grid, so MapCellAt is also asked for places past the end of shorter
    // rows.
    for (size_t r = 0; r < map.vRows.size(); ++r)
        uColumns = std::max(uColumns, MapColumns(map, r));
    // Written as a negated comparison so that a NaN cell size is refused too.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192 || uColumns == 0 || !(map.fCell > 0.0f))
    {
        errors.push_back(map.path + ": no cells, or a picture size outside 1..8192");
        return false;
    }
    SArtGrid grid;
    grid.uColumns = uColumns;
    grid.uRows = map.vRows.size();
    grid.iWidth = width;
    grid.iHeight = height;
    for (size_t r = 0; r < grid.uRows; ++r)
        for (size_t c = 0; c < uColumns; ++c)
        {
            bool bReference = false;
            // The row loop must stay outside the column loop, because SArtGrid::At reads the cells
            // as r * uColumns + c.
            grid.cells.push_back(MapCellAt(map, r, c, bReference));
        }
    const float fWidth = map.fCell * static_cast<float>(uColumns);
    const float fDepth = map.fCell * static_cast<float>(grid.uRows);
    picture.width = width;
    picture.height = height;
    // Add builds on what is already there, so the picture has to start at zero.
    picture.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);

    // The province of each texel is looked up once and kept, because the seam test below asks for
    // nine texels around each one.
    std::vector<const SMapLegendEntry*> under(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t py = 0; py < height; ++py)
        for (int32_t px = 0; px < width; ++px)
            under[static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)] = grid.At(px, py);
    const auto provinceAt = [&](int32_t px, int32_t py) -> const SMapLegendEntry* {
        if (px < 0 || py < 0 || px >= width || py >= height)
            return nullptr;
        return under[static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)];
    };
    const auto isSea = [&](const SMapLegendEntry* p) { return p != nullptr && seas.count(p->key) != 0; };

    std::map<std::string, size_t> texels;
    for (int32_t py = 0; py < height; ++py)
        for (int32_t px = 0; px < width; ++px)
        {
            const SMapLegendEntry* pHere = provinceAt(px, py);
            uint8_t* pTexel = &picture.rgba[(static_cast<size_t>(py) * static_cast<size_t>(width) +
                                             static_cast<size_t>(px)) * 4];
            // Set before the skip below, so a texel without a province comes out opaque black
            // rather than transparent.
            pTexel[3] = 255;
            if (pHere == nullptr)
                continue;
            // Counts the texels per key; the labels use it to check that a key was painted and to
            // size its name.
            ++texels[pHere->key];
            bool bBorder = false;
            bool bCoast = false;
            for (int32_t dy = -kSeamTexels; dy <= kSeamTexels; ++dy)
                for (int32_t dx = -kSeamTexels; dx <= kSeamTexels; ++dx)
                {
                    const SMapLegendEntry* pNear = provinceAt(px + dx, py + dy);
                    // Entries are compared by pointer, which also passes over the texel itself at
                    // offset 0, 0.
                    if (pNear == pHere)
                        continue;
                    // A null neighbour, from a hole or the picture's edge, counts as coast. Land
                    // along the edge is therefore outlined like land along the sea.
                    if (isSea(pHere) == isSea(pNear) && pNear != nullptr)
                        bBorder = true;
                    else
                        bCoast = true;
                }
            if (isSea(pHere))
                Add(pTexel, kArtSea, 255);
            // Coast wins over border: land touching both the sea and another province gets the
            // coast colour alone. Between two seas kArtSea is added a second time, which makes the
            // seam brighter than the water around it.
            if (bCoast && !isSea(pHere))
                Add(pTexel, kArtCoast, 255);
            else if (bBorder)
                Add(pTexel, isSea(pHere) ? kArtSea : kArtBorder, 255);
        }

    for (const SMapArtLabel& label : labels)
    {
        const SMapLegendEntry* pAt = MapProvinceAt(map, label.x, label.z);
        const auto itCount = texels.find(label.key);
        if (itCount == texels.end())
        {
            errors.push_back(map.path + ": the name of \"" + label.key + "\" names no province of the map");
            continue;
        }
        // A faulty label is reported and skipped while the others are still drawn, so one run
        // lists every such error and the picture is filled even when the result is false.
        if (pAt == nullptr || pAt->key != label.key)
        {
            errors.push_back(map.path + ": the name of \"" + label.key + "\" is placed off its province");
            continue;
        }
        // A name about as wide as its province's square, between legible and large.
        const double dSide = std::sqrt(static_cast<double>(itCount->second));
        const auto uLetters = static_cast<double>(std::max<size_t>(label.text.size(), 4));
        // With 10000 texels the side is 100, so a text of 10 bytes gets 150 / 10 = 15 pixels.
        // Texts under 4 bytes count as 4, giving 37 here, and the size stays within 11 to 40.
        const auto iSize = static_cast<int32_t>(std::clamp(dSide * 1.5 / uLetters, 11.0, 40.0));
        SMapArtText text;
        // The typesetter is supplied by the caller, so its buffer must match its stated size
        // before the loops below index into it.
        if (!typeset(label.text, iSize, text) || text.width <= 0 || text.height <= 0 ||
            text.pixels.size() != static_cast<size_t>(text.width) * static_cast<size_t>(text.height))
        {
            errors.push_back(map.path + ": the name \"" + label.text + "\" cannot be set");
            continue;
        }
        // Centred on its place, moved inside the picture where that runs off an edge.
        const auto cx = static_cast<int32_t>(label.x / fWidth * static_cast<float>(width));
        // z grows towards the top of the picture while rows grow downwards, hence the flip: at
        // depth 100 and height 400, z = 25 lands on row 300.
        const auto cy = static_cast<int32_t>((fDepth - label.z) / fDepth * static_cast<float>(height));
        // std::clamp needs its upper bound not below the lower one, which the inner max ensures. A
        // text wider than the picture starts at 0 and is cut off by the test in the loop.
        const int32_t left = std::clamp(cx - text.width / 2, 0, std::max(0, width - text.width));
        const int32_t top = std::clamp(cy - text.height / 2, 0, std::max(0, height - text.height));
        const bool bSea = seas.count(label.key) != 0;
        for (int32_t y = 0; y < text.height; ++y)
            for (int32_t x = 0; x < text.width; ++x)
            {
                const int32_t px = left + x;
                const int32_t py = top + y;
                const uint8_t uCoverage = text.pixels[static_cast<size_t>(y) * static_cast<size_t>(text.width) +
                                                      static_cast<size_t>(x)];
                if (uCoverage == 0 || px < 0 || py < 0 || px >= width || py >= height)
                    continue;
                Add(&picture.rgba[(static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)) * 4],
                    bSea ? kArtSeaName : kArtLandName, uCoverage);
            }
    }
    return errors.size() == uErrors;
}

#include "platform/Safeguards.h"
