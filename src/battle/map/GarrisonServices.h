// What a building asks of the troops, the battle AI and the game state while troops garrison it; the battle
// mode fills it in from its services, tests from fakes.
#pragma once

#include <array>
#include <cstdint>

namespace game
{
class CGrxObject;
class svcDatosTropa;
struct SUbic;

/// {event, building index, module index, troop identifier}: 2 entered, 3 left, 4 destroyed.
using TEventoEdificio = std::array<uint32_t, 4>;

class IGarrisonServices
{
public:
    virtual ~IGarrisonServices() = default;

    /// The troop manager's troop of that identifier, or null.
    virtual svcDatosTropa* FindTropa(uint32_t uIDTropa) = 0;
    /// Whether the troop's definition carries the garrison flag 0x800.
    virtual bool CanTroopGarrison(const svcDatosTropa& tropa) const = 0;
    /// Posts to the battle AI registered for that side, when there is one.
    virtual void PostAIEvent(uint32_t side, const TEventoEdificio& evento) = 0;
    /// A flag graphic object of the troop's country (battalion, player, country) standing at the position
    /// and facing its angle, or null.
    virtual CGrxObject* CreateFlag(const svcDatosTropa& tropa, const SUbic& where) = 0;
    /// Ties the building's flag to the troop so that the troop can take it down.
    virtual void LinkFlag(svcDatosTropa& tropa, CGrxObject* pFlag) = 0;
    /// Gives a flag object back to the scene manager.
    virtual void ReleaseFlag(CGrxObject* pFlag) = 0;
};
} // namespace game
