// The order of an adapter's display modes: by size, then pixel format, then refresh rate, all ascending.
#pragma once

#include <cstdint>

/// Two D3DDISPLAYMODE records: -1 when the first sorts before the second, 1 after, 0 when all four fields
/// are equal. The shape of a general-purpose sort's comparison; the format is compared before the refresh
/// rate although it comes after it in the record.
int32_t DisplayModeCompare(const void* pA, const void* pB);
