// The combat manager's view of a running battle: the troop and soldier managers, the troops' and soldiers'
// real states, the scenario's ground, buildings and navigation map.
#pragma once

#include "battle/movement/combat/CombatWorld.h"
#include "battle/movement/combat/MeleeWorld.h"
#include "battle/movement/engines/MotorDirectory.h"

class svcDatosBatalla;
class svcGestorTropas;
class svcGestorUnidades;
class CTropaBase;
class CUnidadBase;

namespace game
{
class svcEscenario;

class CBattleCombatWorld final : public ICombatWorld
{
public:
    /// Any pointer may be null: what it stands for then answers as an empty battle.
    CBattleCombatWorld(svcGestorTropas* pTropas, svcGestorUnidades* pUnidades, svcEscenario* pEscenario);

    svcDatosUnidad* FindUnidad(uint32_t idUnidad) const override { return m_Directory.FindUnidad(idUnidad); }
    svcDatosTropa* FindTropa(uint32_t idTropa) const override { return m_Directory.FindTropa(idTropa); }
    CMotor* FindMotorUnidad(uint32_t idUnidad) const override
    {
        return m_Directory.FindMotorUnidad(idUnidad);
    }
    uint32_t GetFirstTropaId() const override;
    uint32_t GetNextTropaId(uint32_t idTropa) const override;
    uint32_t GetStateAction(const svcDatosTropa& troop) const override;
    const SMeleeStateView* GetMeleeState(const svcDatosTropa& troop) const override;
    const SPostedStateView* GetPostedState(const svcDatosTropa& troop) const override;
    int32_t GetUnitAction(const svcDatosUnidad& soldier) const override;
    int32_t GetEngineState(const svcDatosTropa& troop) const override;
    uint32_t SideOf(const svcDatosTropa& troop, const TVector2& point) const override;
    bool IsFatigued(const svcDatosTropa& troop) const override;
    float GetGroundHeight(const TPosMundo& position) const override;
    const TModulo* FindModulo(uint32_t idEdificio, uint32_t idModulo) const override;
    CNavMap* GetNavMap() const override;
    const CBattleMapData* GetBattleMapData() const override;

private:
    CTropaBase* Troop(const svcDatosTropa& troop) const;

    svcGestorTropas* m_pTropas;
    svcEscenario* m_pEscenario;
    CGestoresDirectory m_Directory;
    // The views answer by pointer; one of each is enough, as the rules read a view before asking again.
    mutable SMeleeStateView m_MeleeView;
    mutable SPostedStateView m_PostedView;
};

/// The melee side over the soldiers' and troops' real melee states; its sounds go to the sound manager and its
/// effects, the one the battle data names, to the scene.
class CBattleMeleeWorld final : public IMeleeWorld
{
public:
    /// Any pointer may be null; without the battle data no melee effect is made.
    CBattleMeleeWorld(svcGestorTropas* pTropas, svcGestorUnidades* pUnidades,
                      const svcDatosBatalla* pDatos = nullptr)
        : m_pTropas(pTropas), m_pUnidades(pUnidades), m_pDatos(pDatos)
    {
    }

    bool GetUnitMeleeState(const svcDatosUnidad& soldier, SUnidadMeleeView& out) const override;
    void TakeOrder(svcDatosUnidad& soldier, const SMeleeOrder& order) override;
    void ChangeToMelee(svcDatosUnidad& soldier, const SMeleeOrder& order) override;
    void Wait(svcDatosUnidad& soldier) override;
    void ContinueFight(svcDatosUnidad& soldier, uint32_t idEnemigo, SMeleeLuchaUnidades* lucha) override;
    void ClearMelee(svcDatosUnidad& soldier) override;
    void ClearMelee(svcDatosTropa& troop) override;
    void OnOpponentLeft(svcDatosTropa& troop, uint32_t idLeaving, uint32_t idReplacement) override;
    void StopRangedAttack(svcDatosTropa& troop) override;
    void KillSoldier(svcDatosTropa& troop, svcDatosUnidad& soldier) override;
    uint32_t PlaySound(const char* name, const TVector3& position) override;
    void StopSound(uint32_t instance) override;
    void SpawnMeleeEffect(const TVector3& position, float degrees) override;

private:
    CTropaBase* FindTroop(uint32_t idTropa) const;

    svcGestorTropas* m_pTropas;
    svcGestorUnidades* m_pUnidades;
    const svcDatosBatalla* m_pDatos;
};
} // namespace game
