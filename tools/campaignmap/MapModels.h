// The campaign map's models built from its source: the shapes model (a mesh per province named by its GRX
// object, marker children at its reference cells), the second model (the same meshes alone) and the fog's
// plane, model and definition file.
#pragma once

#include "MapSource.h"
#include "render/files/V3dFile.h"

#include <array>
#include <map>
#include <string>
#include <vector>

/// What the definitions say of a province.
struct SMapProvince
{
    std::string key;
    std::string grxObject;
    std::string grxFile;
    std::string volumeFile;
    std::string capital; ///< the key of the capital in the province; empty for none
    std::string port;    ///< the key of its port; empty for none
};

/// Files the map writes beside the province models.
inline constexpr const char* kMapFogDefinition = "Game/GameModes/Gestion/Mapa/Niebla/Niebla.sb";
inline constexpr const char* kMapFogModel = "Game/GameModes/Gestion/Mapa/Niebla/Niebla.v3d";
/// Textures, named as models name them: beside the model that uses them.
inline constexpr const char* kMapFogBaseTexture = "NieblaBase.tga";
inline constexpr const char* kMapFogTexture = "Niebla.tga";
inline constexpr const char* kMapProvinceTexture = "Provincia.tga";

struct SMapOutput
{
    /// Model files by their path inside the data folder.
    std::map<std::string, SV3dFile> models;
    std::string fogDefinition; ///< the text of kMapFogDefinition
    /// The centres (x, z) of each province's reference cells, by province key, in the source's order.
    std::map<std::string, std::vector<std::array<float, 2>>> references;
};

/// Builds every file; false with "file:line: message" lines for a province without cells, a legend key that
/// is no province, a province whose GRX object has no shape in the source, and file names that would leave
/// the data folder. `defsPath` names the definitions in messages.
bool BuildMapModels(const SMapSource& source, const std::vector<SMapProvince>& provinces,
                    const std::string& defsPath, SMapOutput& output, std::vector<std::string>& errors);

/// Whether a path from data stays inside the folder it is taken from.
bool IsPathInsideData(const std::string& path);
