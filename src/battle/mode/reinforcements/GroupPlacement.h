// The battle mode's placement services for the battle AI's group manager: reinforcements through the
// battle's svcGestorRefuerzos, a group's spread around a new point through CDistribucion.
#pragma once

#include "battle/ai/groups/GroupPlacementServices.h"

class svcGestorRefuerzos;
class svcGestorTropas;

namespace game
{
class CNavMap;
class svcEscenario;
} // namespace game

class CBattleGroupPlacement final : public IGroupPlacementServices
{
public:
    /// The navigation map is the scenario's, read at each call as it exists only once the scenario has
    /// loaded; any pointer may be null.
    CBattleGroupPlacement(svcGestorRefuerzos* pRefuerzos, svcGestorTropas* pTropas,
                          game::svcEscenario* pEscenario);
    /// With a navigation map of its own (tools and tests).
    CBattleGroupPlacement(svcGestorRefuerzos* pRefuerzos, svcGestorTropas* pTropas, game::CNavMap* pNavMap);

    /// The commander is a battalion of the army wanted; the point is written only when a battalion was placed.
    bool CallReinforcement(uint32_t uPlayerID, uint32_t uCommander, std::vector<uint32_t>* pTroops,
                           TVector2* pPoint, float* pHeading) override;
    std::vector<game::TPosMundo> Distribute(const std::vector<uint32_t>& troops, const TVector2& pivot,
                                            const game::TPosMundo& target) override;

private:
    game::CNavMap* NavMap() const;

    svcGestorRefuerzos* m_pRefuerzos = nullptr;
    svcGestorTropas* m_pTropas = nullptr;
    game::svcEscenario* m_pEscenario = nullptr;
    game::CNavMap* m_pNavMap = nullptr;
};
