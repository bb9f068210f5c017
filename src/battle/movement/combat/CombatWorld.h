// What the combat rules and the footprint geometry ask of the battle beyond the troops' data records: the
// troops in the troop manager's order, their states, the side and fatigue tests, the ground, buildings and
// the navigation map. The battle's managers answer it; tools, tests and benchmarks give their own.
#pragma once

#include "battle/movement/engines/MotorDirectory.h"
#include "core/math/Vector.h"

#include <cstdint>

struct SMeleeCombat;

namespace game
{
class CBattleMapData;
class CNavMap;
struct TModulo;
struct TPosMundo;

/// Troop state actions the rules test.
inline constexpr uint32_t kAccionParada = 0;
inline constexpr uint32_t kAccionAtaqueDistancia = 3;
inline constexpr uint32_t kAccionMuerta = 4;
inline constexpr uint32_t kAccionMelee = 5;
inline constexpr uint32_t kAccionMeleeApostada = 6;
inline constexpr uint32_t kAccionApostada = 7;
/// Soldier state action of a dead soldier.
inline constexpr int32_t kAccionUnidadMuerta = 1;
/// The movement engine state of a moving troop.
inline constexpr int32_t kMotorMoviendo = 1;

/// The melee state of a troop as the fire rule reads it.
struct SMeleeStateView
{
    uint32_t m_SubCase = 0; ///< 3 while fighting
    uint32_t m_TargetID = 0;
    const SMeleeCombat* m_Combat = nullptr;
};

/// The posted (garrisoned) state of a troop.
struct SPostedStateView
{
    int32_t m_IdxUbicsSet = -1; ///< which of the module's two position sets the troop holds
    bool m_bInnerMelee = false; ///< its inner state fights a melee from the building (action 6)
};

class ICombatWorld : public IMotorDirectory
{
public:
    /// The troop manager's order; 0 when empty or at the end.
    virtual uint32_t GetFirstTropaId() const = 0;
    virtual uint32_t GetNextTropaId(uint32_t idTropa) const = 0;
    /// The action of the troop's current state (0 stopped, 3 ranged attack, 4 dead, 5 melee, 7 posted).
    virtual uint32_t GetStateAction(const svcDatosTropa& troop) const = 0;
    /// Null unless the troop's current state is the melee state.
    virtual const SMeleeStateView* GetMeleeState(const svcDatosTropa& troop) const = 0;
    /// Null unless the troop's current state is the posted state.
    virtual const SPostedStateView* GetPostedState(const svcDatosTropa& troop) const = 0;
    /// The action of the soldier's current state (1 dead, 5 melee).
    virtual int32_t GetUnitAction(const svcDatosUnidad& soldier) const = 0;
    /// The state of the troop's movement engine (1 moving).
    virtual int32_t GetEngineState(const svcDatosTropa& troop) const = 0;
    /// Where the point lies for the troop: 2 front, 0 and 1 the flanks, 3 rear.
    virtual uint32_t SideOf(const svcDatosTropa& troop, const TVector2& point) const = 0;
    virtual bool IsFatigued(const svcDatosTropa& troop) const = 0;
    virtual float GetGroundHeight(const TPosMundo& position) const = 0;
    /// The module of a building (by map-object index); null when there is none.
    virtual const TModulo* FindModulo(uint32_t idEdificio, uint32_t idModulo) const = 0;
    /// Null when the battle has no navigation map (or no map data).
    virtual CNavMap* GetNavMap() const = 0;
    virtual const CBattleMapData* GetBattleMapData() const = 0;
};

/// Calls f with every troop the world lists, in its order.
template <class F> void ForEachTroop(const ICombatWorld& world, F&& f)
{
    for (uint32_t id = world.GetFirstTropaId(); id != 0; id = world.GetNextTropaId(id))
        if (const svcDatosTropa* troop = world.FindTropa(id))
            f(*troop);
}

/// A battle with no troops, states, ground or buildings: the answers a rule gets when nobody gave it one.
const ICombatWorld& NoCombatWorld();

/// The building's side test: the bearing of the point from the module's centre against its facing (degrees):
/// within 45 degrees 2, 45 to 135 degrees to the right 1 and to the left 0, else 3.
uint32_t BuildingSideOf(const TModulo& modulo, const TVector2& point);

/// Garrisoned in a building (m_idEdificio set).
bool IsGarrisoned(const svcDatosTropa& troop);
} // namespace game
