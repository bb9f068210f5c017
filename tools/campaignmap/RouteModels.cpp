// Route ribbons: one quad from end to end, lying just above the province shapes and the fog.
#include "RouteModels.h"

#include "MeshBytes.h"

#include "core/math/Matrix4.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace
{
/// Above the shapes (height 0) and the fog's plane.
constexpr float kRouteLift = 1.0f;
constexpr float kRouteWidth = 12.0f;
/// The pick ribbon is wider, so that a thin route is still easy to point at.
constexpr float kPickWidth = 36.0f;

SV3dMaterial RouteMaterial()
{
    SV3dMaterial material;
    material.name = "ruta";
    material.bTwoSided = true;
    SV3dLayer layer;
    layer.uKind = 1;
    SV3dTexture texture;
    texture.nameA = texture.nameB = kRouteTexture;
    layer.vTextures = {texture};
    material.vLayers = {layer};
    return material;
}

/// A ribbon of the given width from a to b, its texture running along it; the pick ribbon has no material.
SV3dGeometry Ribbon(const std::string& name, const SRoutePlace& a, const SRoutePlace& b, float fWidth,
                    bool bMaterial)
{
    SV3dGeometry node;
    node.header.name = name;
    MatrixIdentity(node.local);
    const float dx = b.fX - a.fX;
    const float dz = b.fZ - a.fZ;
    const float fLength = std::sqrt(dx * dx + dz * dz);
    // Half the width across the ribbon's direction.
    const float sx = fLength > 0.0f ? -dz / fLength * fWidth * 0.5f : fWidth * 0.5f;
    const float sz = fLength > 0.0f ? dx / fLength * fWidth * 0.5f : 0.0f;
    node.mesh.vertices.uFvf = 0x102; // position and one texture coordinate pair
    node.mesh.vertices.uStride = 20;
    node.mesh.vertices.uCount = 4;
    // The texture repeats once a width along the route.
    const float fRepeats = std::max(1.0f, std::round(fLength / fWidth));
    const float corners[4][4] = {{a.fX - sx, a.fZ - sz, 0.0f, 0.0f},
                                 {a.fX + sx, a.fZ + sz, 1.0f, 0.0f},
                                 {b.fX - sx, b.fZ - sz, 0.0f, fRepeats},
                                 {b.fX + sx, b.fZ + sz, 1.0f, fRepeats}};
    for (const auto& c : corners)
        PutFloats(node.mesh.vertices.vBytes, {c[0], kRouteLift, c[1], c[2], c[3]});
    node.mesh.indices.uIndexSize = 2;
    PutQuadIndices(node.mesh.indices, 0);
    float x0 = corners[0][0], x1 = corners[0][0], z0 = corners[0][1], z1 = corners[0][1];
    for (const auto& c : corners)
    {
        x0 = std::min(x0, c[0]);
        x1 = std::max(x1, c[0]);
        z0 = std::min(z0, c[1]);
        z1 = std::max(z1, c[1]);
    }
    SetFlatBounds(node.aBox, node.aSphere, x0, z0, x1, z1, kRouteLift);
    node.mesh.uMaterialSet = bMaterial ? 0u : kV3dNoIndex;
    node.mesh.vSubsets = {{0, 4, 0, 2, bMaterial ? 0u : kV3dNoIndex}};
    return node;
}
} // namespace

void BuildRouteModels(const std::vector<SRoutePlace>& places,
                      const std::vector<std::pair<size_t, size_t>>& edges,
                      std::map<std::string, SV3dFile>& models)
{
    SV3dFile routes;
    SV3dFile picks;
    routes.vChunks.emplace_back(SV3dMaterialSets{{{RouteMaterial()}}});
    std::set<std::pair<size_t, size_t>> seen;
    bool bAny = false;
    float aMin[2] = {};
    float aMax[2] = {};
    for (const auto& [uA, uB] : edges)
    {
        if (uA >= places.size() || uB >= places.size() || uA == uB ||
            !seen.insert({std::min(uA, uB), std::max(uA, uB)}).second)
            continue;
        const SRoutePlace& a = places[uA];
        const SRoutePlace& b = places[uB];
        const std::string name = a.key + "-" + b.key;
        routes.vChunks.emplace_back(Ribbon(name, a, b, kRouteWidth, true));
        picks.vChunks.emplace_back(Ribbon(name, a, b, kPickWidth, false));
        for (const SRoutePlace* p : {&a, &b})
        {
            aMin[0] = bAny ? std::min(aMin[0], p->fX) : p->fX;
            aMin[1] = bAny ? std::min(aMin[1], p->fZ) : p->fZ;
            aMax[0] = bAny ? std::max(aMax[0], p->fX) : p->fX;
            aMax[1] = bAny ? std::max(aMax[1], p->fZ) : p->fZ;
            bAny = true;
        }
    }
    for (SV3dFile* pFile : {&routes, &picks})
    {
        const float boxMin[3] = {aMin[0], kRouteLift, aMin[1]};
        const float boxMax[3] = {aMax[0], kRouteLift, aMax[1]};
        std::memcpy(pFile->header.aBoxMin, boxMin, sizeof(boxMin));
        std::memcpy(pFile->header.aBoxMax, boxMax, sizeof(boxMax));
    }
    models[kRoutesModel] = std::move(routes);
    models[kRoutesPickModel] = std::move(picks);
}
