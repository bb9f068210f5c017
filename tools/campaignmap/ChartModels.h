// The comparison bar chart's variants: variant n stands n bars side by side, bar k a box named
// "BarraEstado<k>" on the ground, textured with a plain texture the colours replace.
#pragma once

#include "render/files/V3dFile.h"

#include <map>
#include <string>

inline constexpr const char* kChartFolder = "Game/GameModes/Gestion/Iconos3D/BarrasdeEstado/";
/// The texture the bars' material names, beside the variants.
inline constexpr const char* kChartTexture = "BarraEstado.tga";
inline constexpr uint32_t kChartVariants = 9;

/// Adds BarraEstado1.V3D to BarraEstado9.V3D to the models, by their path inside the data folder.
void BuildChartModels(std::map<std::string, SV3dFile>& models);
