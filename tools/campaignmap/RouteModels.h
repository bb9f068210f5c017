// The trade routes' models: a flat ribbon for every edge of the capital graph and of the port graph, named
// "A-B" by the definition keys of its two ends, and a wider copy of each ribbon for the pointer to find.
#pragma once

#include "render/files/V3dFile.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

inline constexpr const char* kRoutesModel =
    "Game/GameModes/Gestion/Comercio/RutasComerciales/RutasComerciales.V3D";
inline constexpr const char* kRoutesPickModel =
    "Game/GameModes/Gestion/Comercio/RutasComerciales/RutasComercialesVol.V3D";
/// The texture the ribbons' material names, beside the model (the route's state replaces it).
inline constexpr const char* kRouteTexture = "RutaNoDisponible.tga";

/// A route end: a capital or port by its definition key, at a point of the map.
struct SRoutePlace
{
    std::string key;
    float fX = 0.0f;
    float fZ = 0.0f;
};

/// Adds both models. Edges are pairs of indices into `places`; an edge out of range, joining a place to
/// itself or repeating an earlier pair (in either order) is left out.
void BuildRouteModels(const std::vector<SRoutePlace>& places,
                      const std::vector<std::pair<size_t, size_t>>& edges,
                      std::map<std::string, SV3dFile>& models);
