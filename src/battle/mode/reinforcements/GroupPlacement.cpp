// The group manager's placement services over the battle's reinforcements and distributions.
#include "battle/mode/reinforcements/GroupPlacement.h"

#include "battle/map/BattleMapData.h"
#include "battle/mode/reinforcements/Distribucion.h"
#include "battle/mode/reinforcements/GestorRefuerzos.h"
#include "battle/mode/scenario/Escenario.h"
#include "battle/movement/navigation/CNavMap.h"

// Answers the group manager's two placement requests with the battle's managers. A reinforcement
// call is passed on with its point split into two floats; a distribution is worked out by a
// temporary CDistribucion, set up at the old pivot and then moved to the target. Each constructor
// leaves the source it isn't given at null, and NavMap chooses between them by that.
CBattleGroupPlacement::CBattleGroupPlacement(svcGestorRefuerzos* pRefuerzos, svcGestorTropas* pTropas,
                                             game::svcEscenario* pEscenario)
    : m_pRefuerzos(pRefuerzos), m_pTropas(pTropas), m_pEscenario(pEscenario)
{
}

CBattleGroupPlacement::CBattleGroupPlacement(svcGestorRefuerzos* pRefuerzos, svcGestorTropas* pTropas,
                                             game::CNavMap* pNavMap)
    : m_pRefuerzos(pRefuerzos), m_pTropas(pTropas), m_pNavMap(pNavMap)
{
}

game::CNavMap* CBattleGroupPlacement::NavMap() const
{
    // A map given at construction wins over the scenario's; with neither, the answer is null and
    // Distribute carries on without a sector.
    if (m_pNavMap != nullptr)
        return m_pNavMap;
    return m_pEscenario != nullptr ? m_pEscenario->GetBattleMapData().GetNavMap() : nullptr;
}

bool CBattleGroupPlacement::CallReinforcement(uint32_t uPlayerID, uint32_t uCommander,
                                              std::vector<uint32_t>* pTroops, TVector2* pPoint,
                                              float* pHeading)
{
    if (m_pRefuerzos == nullptr)
        return false;
    float x = pPoint != nullptr ? pPoint->x : 0.0f;
    float z = pPoint != nullptr ? pPoint->y : 0.0f;
    const bool bResult = m_pRefuerzos->CallReinforcement(uPlayerID, uCommander, pTroops, &x, &z, pHeading);
    // Written back whatever the result, so after a refusal the caller holds what the manager left
    // in x and z.
    if (pPoint != nullptr)
        *pPoint = {x, z};
    return bResult;
}

std::vector<game::TPosMundo> CBattleGroupPlacement::Distribute(const std::vector<uint32_t>& troops,
                                                               const TVector2& pivot,
                                                               const game::TPosMundo& target)
{
    game::CNavMap* pNavMap = NavMap();
    CDistribucion distribucion;
    distribucion.Init(troops, {pivot, pNavMap != nullptr ? pNavMap->FindSectorAt(pivot) : nullptr}, m_pTropas,
                      pNavMap);
    // Init has to come first: it fixes the troops and their old pivot, which this call then moves.
    distribucion.SetPivot(target);
    std::vector<game::TPosMundo> places;
    places.reserve(troops.size());
    // One place per entry, in the order of troops, so the caller can match them by index.
    for (uint32_t i = 0; i < troops.size(); ++i)
        places.push_back(distribucion.GetPosition(i));
    return places;
}
