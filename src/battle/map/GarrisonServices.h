// What a building asks of the troops, the battle AI and the game state while troops garrison it; the battle
// mode fills it in from its services, tests from fakes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct sMsg;

namespace game
{
class CGrxObject;
class CNavMap;
class svcDatosTropa;
struct SUbic;
struct TSector;

/// {event, building index, module index, troop identifier}: 2 entered, 3 left, 4 destroyed.
using TEventoEdificio = std::array<uint32_t, 4>;

/// A soldier standing in a sector, as a collapsing building sees him.
struct SSoldadoEnSector
{
    uint32_t uIDUnidad = 0;
    uint32_t uIDTropa = 0;
    bool bMuerto = false; ///< lying dead
};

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

    // What a damaged building asks for; the defaults do nothing, for holders that never damage buildings.
    /// The battle's navigation map, or null.
    virtual CNavMap* GetNavMap() { return nullptr; }
    /// The troop's AI leaves the building it holds.
    virtual void AbandonBuilding(uint32_t /*uIDTropa*/) {}
    /// The soldiers (not flagged out) whose current sector is that one.
    virtual void ListSoldiersInSector(const TSector* /*pSector*/, std::vector<SSoldadoEnSector>& /*out*/) {}
    /// The dead-soldier service fades the body out.
    virtual void RemoveDeadSoldier(uint32_t /*uIDUnidad*/) {}
    /// A troop message to the troop of that identifier.
    virtual void SendToTroop(uint32_t /*uIDTropa*/, const sMsg& /*msg*/) {}
    /// Every troop and soldier re-plans over the sectors whose state changed.
    virtual void NotifySectorsChanged(const std::vector<uint32_t>& /*sectors*/) {}
    /// Every battalion and soldier cancels the movement tasks that refer to that identifier.
    virtual void CancelTasksWith(uint32_t /*uID*/) {}
    /// The battle data's FACTOR_VELOCIDAD_DESTRUCCION.
    virtual float GetDestructionSpeedFactor() const { return 1.0f; }
    /// The effect manager's model folder, as it gives it.
    virtual std::string GetEffectModelFolder() const { return {}; }
    /// Creates effect `idEfecto` (mode 1 or 2) at the position, adding the model file when one is given.
    virtual void SpawnEffect(uint32_t /*idEfecto*/, uint32_t /*mode*/, const std::array<float, 3>& /*where*/,
                             const std::string& /*modelFile*/)
    {
    }
};
} // namespace game
