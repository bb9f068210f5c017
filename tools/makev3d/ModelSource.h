// Model sources for the V3D writer: Wavefront OBJ geometry with its MTL materials, and a text recipe that
// adds dummies, cameras, camera paths and vertex animations.
#pragma once

#include "render/files/V3dFile.h"

#include <string>

/// Reads a recipe and the OBJ files it names (relative to the recipe's folder) into V3D records. False with
/// one "file:line: message" on stderr for anything it cannot take.
bool ReadModelRecipe(const std::string& path, SV3dFile& file);
/// A file of one OBJ's geometry alone, as the recipe line "obj NAME" would give it.
bool ReadObjModel(const std::string& path, SV3dFile& file);
