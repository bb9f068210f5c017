// CDistribucion: offsets from a pivot, laid again around a new one.
#include "battle/mode/reinforcements/Distribucion.h"

#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/manager/GestorTropas.h"

namespace
{
/// The ground a group may be sent over.
constexpr uint32_t kMascaraDistribucion = 0xDFFFF;
} // namespace

bool CDistribucion::Init(const std::vector<uint32_t>& tropas, const game::TPosMundo& pivot,
                         svcGestorTropas* pTropas, game::CNavMap* pNavMap)
{
    m_pTropas = pTropas;
    m_pNavMap = pNavMap;
    // The map pointer must be stored before this call, because SetPivot may relocate the pivot
    // through it and the offsets below are measured from the relocated point.
    SetPivot(pivot);
    m_PosDistribucion.clear();
    m_PosDistribucion.reserve(tropas.size());
    for (const uint32_t id : tropas)
    {
        TPosDistribucion offset;
        if (const CTropaBase* tropa = m_pTropas != nullptr ? m_pTropas->FindTropa(id) : nullptr)
        {
            // With the pivot at (100, 40), a troop centred on (110, 45) keeps (10, 5); after
            // SetPivot to (200, 200) GetPosition starts from (210, 205).
            offset.x = tropa->m_svcDatosTropa.m_Center.x - m_Pivot.pos.x;
            offset.z = tropa->m_svcDatosTropa.m_Center.y - m_Pivot.pos.y;
        }
        // An unknown troop still takes a slot, so index i stays the i-th troop of the list.
        m_PosDistribucion.push_back(offset);
    }
    return true;
}

void CDistribucion::SetPivot(const game::TPosMundo& pivot)
{
    m_Pivot = pivot;
    if ((m_Pivot.sec == nullptr || !m_Pivot.sec->walkable) && m_pNavMap != nullptr)
        m_Pivot = m_pNavMap->Locate(pivot.pos, kMascaraDistribucion);
}

game::TPosMundo CDistribucion::GetPosition(uint32_t index) const
{
    if (index >= m_PosDistribucion.size())
        return m_Pivot;
    const TPosDistribucion& offset = m_PosDistribucion[index];
    game::TPosMundo result{{m_Pivot.pos.x + offset.x, m_Pivot.pos.y + offset.z}, nullptr};
    if (m_pNavMap == nullptr)
        return result;
    m_pNavMap->ClampToBounds(result.pos);
    // The lookup uses the clamped point. A point in no sector is returned unmoved with a null
    // sector; only a sector that was found but is unusable leads to the snap.
    result.sec = m_pNavMap->FindSectorAt(result.pos);
    if (result.sec != nullptr && !result.sec->IsUsable(kMascaraDistribucion))
        m_pNavMap->SnapAlongDirection(result, m_Pivot.pos - result.pos, kMascaraDistribucion, false);
    return result;
}
