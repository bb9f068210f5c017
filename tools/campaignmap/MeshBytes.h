// Small writers shared by the campaign map's model builders: floats and indices into a mesh's byte blocks,
// and the bounds of a flat piece of map.
#pragma once

#include "render/files/V3dFile.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

void PutFloats(std::vector<uint8_t>& bytes, std::initializer_list<float> values);
/// Two triangles a quad of the four vertices from uFirst on, in either winding (the materials are
/// two-sided).
void PutQuadIndices(SV3dIndexBlock& indices, uint32_t uFirst);
/// The box and sphere of the rectangle (x0, z0)-(x1, z1) at height y.
void SetFlatBounds(float* pBox, float* pSphere, float x0, float z0, float x1, float z1, float y);
