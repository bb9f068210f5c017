// Feeds arbitrary bytes to the navigation map builder as a scenario's navigation chunk (the first byte picks
// the format version), then locates points and walks segments over whatever was built.
#include "battle/movement/navigation/CNavMap.h"
#include "core/files/ByteStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const uint32_t kVersions[] = {105, 106, 107, 130, 131, 160};
    const uint32_t version = kVersions[data[0] % 6];
    game::CNavMap map;
    auto* stream = new CByteStream(data + 1, size - 1);
    const bool built = map.BuildFromStream(stream, version);
    stream->Release();
    if (!built)
        return 0;
    const float xs[3] = {map.GetMinX(), (map.GetMinX() + map.GetMaxX()) * 0.5f, map.GetMaxX()};
    const float zs[3] = {map.GetMinZ(), (map.GetMinZ() + map.GetMaxZ()) * 0.5f, map.GetMaxZ()};
    for (float x : xs)
        for (float z : zs)
        {
            game::TPosMundo from = map.Locate({x, z}, game::MASK_INFANTRY_CAVALRY);
            game::TPosMundo to{{xs[2] - x + xs[0], zs[2] - z + zs[0]}, nullptr};
            map.LocateSector(to);
            game::TPosMundo stop;
            map.IsLineWalkable(from, to, game::MASK_ARTILLERY, &stop);
            map.IsLineClearByOcclusion(from, to, &stop);
            map.WalkLine(from, to, stop);
            map.SnapAlongDirection(from, {1.0f, 0.5f}, game::MASK_ARTILLERY);
        }
    const uint32_t ids[] = {0, 1, 2};
    map.SetSectorsState(ids, true, true, true, 1, false, false);
    return 0;
}
