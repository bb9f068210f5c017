// CEntornoBala: what a flying cannonball, and the battle AI's prediction of one, ask of the battlefield: the
// navigation sector and its ground under a point, the terrain's height and rectangle, the height grid's sight
// test and the map objects a segment strikes. The battle mode answers from its services; tests, tools and
// benchmarks put a subclass of their own in the process tree.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>

class CProcTree;
class CRayPicker;

namespace game
{
class CNavMap;
class CMapObject;
class IGroundSource;
class svcEscenario;
class svcObjetosMapa;
struct TSector;

/// A map object struck along a segment.
struct SImpactoObjeto
{
    uint32_t m_Objeto = 0; ///< map-object index
    uint32_t m_Modulo = 0;
    float m_t = 0.0f; ///< where along the segment, 0 at its start
};

class CEntornoBala
{
public:
    /// The battle's services found above the tree's current node; each may be missing.
    explicit CEntornoBala(const CProcTree* pTree);
    CEntornoBala(svcEscenario* pEscenario, CNavMap* pNavMap, IGroundSource* pGround, svcObjetosMapa* pObjetos,
                 CRayPicker* pPicker);
    virtual ~CEntornoBala() = default;
    CEntornoBala(const CEntornoBala&) = delete;
    CEntornoBala& operator=(const CEntornoBala&) = delete;

    /// The navigation sector at the point, null for none; its ground height goes to `ground` when there is
    /// one, else `ground` is left alone.
    virtual const TSector* SectorAt(const TVector2& point, float& ground) const;
    /// The terrain height field alone.
    virtual float TerrainHeight(const TVector2& point) const;
    /// Inside the terrain's rectangle; everywhere when no terrain is loaded.
    virtual bool InsideTerrain(const TVector2& point) const;
    /// True when the ground hides `to` from `from`; the blocking point goes to `hit`.
    virtual bool SightBlocked(const TVector3& from, const TVector3& to, TVector3& hit) const;
    /// The nearest building struck along the segment.
    virtual bool PickSegment(const TVector3& from, const TVector3& to, SImpactoObjeto& out) const;

    /// The map object of that index, or null.
    virtual CMapObject* GetMapObject(uint32_t index) const;

    CNavMap* GetNavMap() const { return m_pNavMap; }

private:
    svcEscenario* m_pEscenario = nullptr;
    CNavMap* m_pNavMap = nullptr;
    IGroundSource* m_pGround = nullptr;
    svcObjetosMapa* m_pObjetos = nullptr;
    CRayPicker* m_pPicker = nullptr;
};
} // namespace game
