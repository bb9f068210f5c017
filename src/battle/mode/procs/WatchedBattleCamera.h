// The camera of a land battle that nobody plays (a watched demonstration): it travels to where the armies
// fight, so that a spectator sees the battle rather than the attackers' empty deployment area.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>
#include <optional>
#include <vector>

class svcGestorTropas;

namespace game
{
class ICamera;
}

/// A combatant's side and place on the ground or the sea.
struct SSidePoint
{
    uint32_t uSide;
    TVector2 pos;
};

/// The midpoint of the closest pair of points of different sides no farther apart than fContact; the
/// first pair found wins among equals. Both battle modes' watched cameras look there.
std::optional<TVector2> ClosestEnemyPairCentre(const std::vector<SSidePoint>& points, float fContact);

class CWatchedBattleCamera final
{
public:
    /// Logic steps between two looks at the field: five seconds at the usual ten steps a second.
    static constexpr uint32_t kStepsBetweenLooks = 50;
    /// Enemies farther apart than this (world units) are not fighting yet: the camera stays where it is.
    static constexpr float kContactDistance = 6000.0f;

    /// Null services make every step do nothing.
    CWatchedBattleCamera(game::ICamera* pCamera, svcGestorTropas* pTropas)
        : m_pCamera(pCamera), m_pTropas(pTropas)
    {
    }

    /// One logic step: now and then the camera travels to look at the closest pair of enemy battalions.
    void Step();
    /// The midpoint of the two closest enemy battalions standing within kContactDistance of each other.
    std::optional<TVector2> FightCentre() const;

private:
    game::ICamera* m_pCamera;
    svcGestorTropas* m_pTropas;
    uint32_t m_uSteps = 0;
};
