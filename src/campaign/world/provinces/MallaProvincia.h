// SMallaProvincia: what the placement grid reads of a province figure: its model's name, its triangles seen
// from above and its bounding box on the ground.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

struct SMallaProvincia
{
    std::string sNombre;              ///< the model's name, which keys the grid
    std::vector<TVector2> vVertices;  ///< placed vertex positions as (x, z)
    std::vector<uint16_t> vIndices;   ///< three per triangle
    TVector2 vOrigen = {0.0f, 0.0f};  ///< lower corner of the bounding box, (x, z)
    TVector2 vTamano = {0.0f, 0.0f};  ///< its extent along x and z
};
