// What the combat manager's melee side asks of the soldiers' and troops' states, the troop AIs, the sound and
// the effects. The battle answers it over the real states; tests and benchmarks give their own.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>

struct SMeleeCombat;
struct SMeleeLuchaUnidades;
struct sMsg;

namespace game
{
class svcDatosTropa;
class svcDatosUnidad;

/// An order to a soldier in a melee: where to stand, against whom, in which fight of which melee.
struct SMeleeOrder
{
    TVector2 m_Destino{};
    bool m_bDestino = false; ///< false for an empty order (a soldier put to wait)
    uint32_t m_EnemigoID = 0;
    uint32_t m_SubCase = 0;
    SMeleeLuchaUnidades* m_Lucha = nullptr;
    SMeleeCombat* m_Combat = nullptr;
};

/// A soldier's melee state as the manager reads it.
struct SUnidadMeleeView
{
    bool m_MarcadaParaAsesinar = false;
    bool m_MarcadaParaMorir = false;
    TVector2 m_PosDestino{};
    const SMeleeCombat* m_Combat = nullptr;
};

class IMeleeWorld
{
public:
    virtual ~IMeleeWorld() = default;

    /// False, leaving the output alone, unless the soldier's current state is the melee state.
    virtual bool GetUnitMeleeState(const svcDatosUnidad& soldier, SUnidadMeleeView& out) const = 0;
    /// The soldier's current melee state replaces its order.
    virtual void TakeOrder(svcDatosUnidad& soldier, const SMeleeOrder& order) = 0;
    /// The soldier changes to its melee state with the order.
    virtual void ChangeToMelee(svcDatosUnidad& soldier, const SMeleeOrder& order) = 0;
    /// The soldier's melee state waits for an opponent.
    virtual void Wait(svcDatosUnidad& soldier) = 0;
    /// The soldier's melee state goes on with another of its fights.
    virtual void ContinueFight(svcDatosUnidad& soldier, uint32_t idEnemigo, SMeleeLuchaUnidades* lucha) = 0;
    /// The melee state of the soldier (of the troop) forgets its melee.
    virtual void ClearMelee(svcDatosUnidad& soldier) = 0;
    virtual void ClearMelee(svcDatosTropa& troop) = 0;
    /// The troop's melee state hears that a troop left; the replacement target, 0 for none.
    virtual void OnOpponentLeft(svcDatosTropa& troop, uint32_t idLeaving, uint32_t idReplacement) = 0;
    /// An artillery troop's ranged attack ends.
    virtual void StopRangedAttack(svcDatosTropa& troop) = 0;
    /// The troop's AI kills its soldier, a death of the melee.
    virtual void KillSoldier(svcDatosTropa& troop, svcDatosUnidad& soldier) = 0;
    /// Plays the named melee sound at the position; the instance handle, 0 when nothing plays.
    virtual uint32_t PlaySound(const char* name, const TVector3& position) = 0;
    virtual void StopSound(uint32_t instance) = 0;
    /// One melee effect for six seconds at the position, turned about the vertical axis by degrees.
    virtual void SpawnMeleeEffect(const TVector3& position, float degrees) = 0;
};
} // namespace game
