// What lies under a point of the campaign map: the nearest pickable object of the kinds asked for, with a
// group kept out of its own pick, and the map's ground under a ray.
#pragma once

#include "core/math/Vector.h"
#include "graphics/camera/RayPicker.h"

#include <cstdint>

class CRay;

namespace pick_mapa
{
/// Kind 13: nothing under the point.
constexpr uint32_t kNada = 13;

struct SPick
{
    uint32_t uTipo = kNada;
    uint32_t uID = 0;
    uint32_t uID2 = 0;
    bool Hay() const { return uTipo != kNada; }
};

/// The nearest object along the ray that the filter accepts. The object of that kind and identifier (a
/// dragged group) cannot be picked during this pick and can be picked again afterwards.
SPick Pick(CRayPicker& picker, const CRay& ray, const CRayPicker::PickFilter& filtro, uint32_t uTipoExcluido = kNada,
           uint32_t uIDExcluido = 0);
/// The ray's point on the map's ground (height 0); the zero vector when the ray does not reach it.
TVector3 PuntoSuelo(const CRay& ray);
/// The selection context of a pick kind: provinces 0, army 2, fleet 3, military port 5, barracks 4, else 6.
uint32_t Contexto(uint32_t uTipo);
/// 0 for an army, 1 for a fleet, 2 for anything else.
uint32_t TipoAgrupacion(uint32_t uTipo);
} // namespace pick_mapa
