// The battlefield as a cannonball sees it, answered from the battle's services.
#include "battle/mode/scenario/EntornoBala.h"

#include "battle/map/BattleMapData.h"
#include "battle/map/MapObject.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/mode/scenario/Escenario.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/common/TroopFunctions.h"
#include "core/procs/ProcTree.h"
#include "graphics/camera/PickShapeManager.h"
#include "graphics/camera/RayPicker.h"
#include "render/terrain/GrxTerrain.h"

namespace game
{
// Turns questions about points and segments into calls on the navigation map, the ground source,
// the scenario's height grid, the map objects and the ray picker. This constructor finds those
// services once and the queries then use the stored pointers, so the services must outlive the
// object. A missing service gives a neutral answer: no sector, inside the terrain, sight not
// blocked, nothing struck.
CEntornoBala::CEntornoBala(const CProcTree* pTree)
{
    if (pTree == nullptr)
        return;
    m_pEscenario = pTree->FindService<svcEscenario>();
    m_pNavMap = pTree->FindService<CNavMap>();
    // The map may not be registered as a service itself; the battle map data, which the scenario
    // service registers, then supplies it.
    if (m_pNavMap == nullptr)
        if (CBattleMapData* pMapa = pTree->FindService<CBattleMapData>())
            m_pNavMap = pMapa->GetNavMap();
    m_pGround = pTree->FindService<IGroundSource>();
    m_pObjetos = pTree->FindService<svcObjetosMapa>();
    // The picker behind the map objects' own pick shapes comes first, since PickSegment reads its
    // hits as shapes of that manager; a picker from the tree is the fallback.
    if (m_pObjetos != nullptr && m_pObjetos->GetPickShapes() != nullptr)
        m_pPicker = m_pObjetos->GetPickShapes()->GetPicker();
    if (m_pPicker == nullptr)
        m_pPicker = pTree->FindService<CRayPicker>();
}

// Takes the services as given, with no search and no fallback between them.
CEntornoBala::CEntornoBala(svcEscenario* pEscenario, CNavMap* pNavMap, IGroundSource* pGround,
                           svcObjetosMapa* pObjetos, CRayPicker* pPicker)
    : m_pEscenario(pEscenario), m_pNavMap(pNavMap), m_pGround(pGround), m_pObjetos(pObjetos),
      m_pPicker(pPicker)
{
}

const TSector* CEntornoBala::SectorAt(const TVector2& point, float& ground) const
{
    TSector* pSector = m_pNavMap != nullptr ? m_pNavMap->FindSectorAt(point) : nullptr;
    // The height is asked for together with the sector, so the answer belongs to that sector and
    // not just to the bare terrain under the point.
    if (pSector != nullptr)
        ground = GetGroundHeight(m_pGround, TPosMundo{point, pSector});
    return pSector;
}

float CEntornoBala::TerrainHeight(const TVector2& point) const
{
    return GetTerrainHeight(m_pGround, point);
}

bool CEntornoBala::InsideTerrain(const TVector2& point) const
{
    const CGrxTerrain* pTerrain = m_pGround != nullptr ? m_pGround->GetTerrain() : nullptr;
    return pTerrain == nullptr || pTerrain->Contains(point);
}

// HasLineOfSight answers true for a clear view, hence the negation. It may write the hit for a
// clear view too, so the point means something only when this returns true; without a scenario it
// is not written.
bool CEntornoBala::SightBlocked(const TVector3& from, const TVector3& to, TVector3& hit) const
{
    return m_pEscenario != nullptr && !m_pEscenario->HasLineOfSight(from, to, &hit);
}

CMapObject* CEntornoBala::GetMapObject(uint32_t index) const
{
    return m_pObjetos != nullptr ? m_pObjetos->GetObject(index) : nullptr;
}

bool CEntornoBala::PickSegment(const TVector3& from, const TVector3& to, SImpactoObjeto& out) const
{
    if (m_pPicker == nullptr)
        return false;
    // The direction is the whole way from one end to the other, not a unit vector.
    const CRay ray(from, to - from);
    // Pick records of other kinds are filtered out during the search, so they cannot stand in
    // front of a building as the nearest hit.
    const auto buildings = [](const PickRecord& record)
    { return record.m_auUser[0] == kMapObjetoConstruccion; };
    if (!m_pPicker->PickSegment(ray, CRayPicker::kStopPerNode, buildings))
        return false;
    const SPickHit* pHit = m_pPicker->GetNearestHit();
    if (pHit == nullptr)
        return false;
    // The hit shape is traced back to the map object and module that own it. `out` is written from
    // here on, so a miss leaves it as it was.
    const SPickShapeOwner owner = CPickShapeManager::OwnerOf(*pHit);
    out.m_Objeto = owner.objectIndex;
    out.m_Modulo = owner.module;
    out.m_t = pHit->m_fT;
    return true;
}
} // namespace game
