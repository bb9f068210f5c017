// Reads the header of a DDS file and finds its faces and mip levels inside the data.
#pragma once

#include "platform/d3d9/D3D9Types.h"

#include <cstddef>
#include <string>
#include <vector>

namespace platform::d3d9
{
struct SDdsImage
{
    D3DFORMAT format = D3DFMT_UNKNOWN;
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    uint32_t uLevels = 0;
    uint32_t uFaces = 0; ///< 1, or 6 for a cube map
    /// Offset from the start of the file and size of each level, face-major (face * uLevels + level).
    std::vector<size_t> vOffsets;
    std::vector<size_t> vSizes;
};

/// True when the data starts with the DDS magic.
bool IsDds(const void* pData, size_t size);

/// Parses a DDS file; false with a reason for a short or lying header, an unsupported pixel format
/// (DXT1, DXT3, DXT5 and the plain RGB, luminance and alpha layouts are supported), volume textures,
/// partial cube maps, sizes of 0 or above kDdsMaxSize, more mip levels than the size allows, or levels
/// that run past the end of the data.
bool ReadDds(const void* pData, size_t size, SDdsImage* pImage, std::string* pError);

inline constexpr uint32_t kDdsMaxSize = 8192;
} // namespace platform::d3d9
