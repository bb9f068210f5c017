// Little-endian floats and indices, as the V3D blocks hold them.
#include "MeshBytes.h"

#include <cmath>
#include <cstring>

void PutFloats(std::vector<uint8_t>& bytes, std::initializer_list<float> values)
{
    for (const float f : values)
    {
        uint8_t raw[4];
        std::memcpy(raw, &f, sizeof(f));
        bytes.insert(bytes.end(), raw, raw + 4);
    }
}

void PutQuadIndices(SV3dIndexBlock& indices, uint32_t uFirst)
{
    // With uFirst 4 this gives the triangles 4, 5, 6 and 5, 7, 6, which share the edge 5-6.
    for (const uint32_t k : {0u, 1u, 2u, 1u, 3u, 2u})
    {
        const uint32_t uIndex = uFirst + k;
        uint8_t raw[4];
        std::memcpy(raw, &uIndex, sizeof(uIndex));
        // Only the low uIndexSize bytes go in, the first ones on a little-endian host. The size
        // must be set beforehand and be at most 4; with 2, an index past 65535 loses its upper
        // half.
        indices.vBytes.insert(indices.vBytes.end(), raw, raw + indices.uIndexSize);
    }
    indices.uCount += 6;
}

void SetFlatBounds(float* pBox, float* pSphere, float x0, float z0, float x1, float z1, float y)
{
    const float box[6] = {x0, y, z0, x1, y, z1};
    std::memcpy(pBox, box, sizeof(box));
    pSphere[0] = 0.5f * (x0 + x1);
    pSphere[1] = y;
    pSphere[2] = 0.5f * (z0 + z1);
    pSphere[3] = 0.5f * std::sqrt((x1 - x0) * (x1 - x0) + (z1 - z0) * (z1 - z0));
}
