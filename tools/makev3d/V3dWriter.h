// Writes V3D model files from their plain records, in the layout of the records' version.
#pragma once

#include "render/files/V3dFile.h"

#include <cstdint>
#include <vector>

/// The fields the reader does not use are written as zeros (the unused matrices as the identity); the
/// version decides the material extras, layer counts, frame matrices and the single-block byte.
std::vector<uint8_t> WriteV3dFile(const SV3dFile& file);
