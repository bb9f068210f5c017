// Picking on the campaign map.
#include "campaign_screens/map/PickMapa.h"

#include "core/math/PickList.h"
#include "core/math/Ray.h"

#include <vector>

#include "platform/Safeguards.h"

namespace pick_mapa
{
namespace
{
// The ground is the triangle (-10000, 0, -10000), (-10000, 0, 500000), (500000, 0, -10000).
constexpr float kSueloMin = -10000.0f;
constexpr float kSueloMax = 500000.0f;
} // namespace

// The exclusion works by switching matching records off in the shared pick list for the length of
// one call, so nothing between that and the restoring loop may return early.
SPick Pick(CRayPicker& picker, const CRay& ray, const CRayPicker::PickFilter& filtro, uint32_t uTipoExcluido,
           uint32_t uIDExcluido)
{
    std::vector<PickRecord*> apagados;
    if (uTipoExcluido != kNada)
        for (PickRecord* p = picker.GetFirstNode(); p != nullptr; p = picker.GetNextNode(p))
            if (p->m_bEnabled != 0 && p->m_auUser[0] == uTipoExcluido && p->m_auUser[1] == uIDExcluido)
            {
                // Only records enabled on entry are noted, so one that was already disabled stays
                // disabled after the pick.
                p->m_bEnabled = 0;
                apagados.push_back(p);
            }
    SPick resultado;
    if (picker.PickRay(ray, CRayPicker::kStopPerNode, filtro))
        if (const SPickHit* pHit = picker.GetNearestHit(); pHit != nullptr && pHit->m_pRecord != nullptr)
        {
            resultado.uTipo = pHit->m_pRecord->m_auUser[0];
            resultado.uID = pHit->m_pRecord->m_auUser[1];
            resultado.uID2 = pHit->m_pRecord->m_auUser[2];
        }
    for (PickRecord* p : apagados)
        p->m_bEnabled = 1;
    return resultado;
}

TVector3 PuntoSuelo(const CRay& ray)
{
    const float fDy = ray.m_vDirection.y;
    // A level ray has no single crossing with height 0, and the division below needs a nonzero
    // slope.
    if (fDy == 0.0f)
        return {};
    // Solves origin.y + t * direction.y = 0: from height 100 with slope -0.5, t is 200.
    const float t = -ray.m_vOrigin.y / fDy;
    // A negative t lies behind the ray's origin; the negated test also rejects NaN.
    if (!(t >= 0.0f))
        return {};
    const TVector3 punto = ray.PointAt(t);
    // The slanted side is x + z = 490000: (300000, 0, 100000) is inside, (300000, 0, 200000) is
    // not.
    if (!(punto.x >= kSueloMin && punto.z >= kSueloMin && punto.x + punto.z <= kSueloMin + kSueloMax))
        return {};
    return {punto.x, 0.0f, punto.z};
}

uint32_t Contexto(uint32_t uTipo)
{
    switch (uTipo)
    {
    case 0:
    case 1:
        return 0;
    case 2:
        return 2;
    case 3:
        return 3;
    case 6:
        return 5;
    case 8:
        return 4;
    default:
        return 6;
    }
}

uint32_t TipoAgrupacion(uint32_t uTipo)
{
    return uTipo == 2 ? 0 : uTipo == 3 ? 1 : 2;
}
} // namespace pick_mapa
