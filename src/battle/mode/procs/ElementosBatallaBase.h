// CElementosBatallaBase: owns the melee service, creates both sides' battalions at their deployment places
// and runs one melee step each logic step.
#pragma once

#include "battle/mode/procs/BattleWorlds.h"
#include "battle/movement/combat/GestorCombate.h"
#include "core/procs/Proc.h"

class CBattlePause;
class svcEstadoJuego;
class svcGestorRefuerzos;
class svcGestorTropas;
class svcGestorUnidades;
class svcModeloCombate;

namespace game
{
class svcEscenario;
}

class CElementosBatallaBase final : public CProc
{
public:
    explicit CElementosBatallaBase(CProc* pParent);
    ~CElementosBatallaBase() override;

    /// Takes no parameters; creates the defenders' battalions, then the attackers'. Always true.
    bool Start(const CSBNode& params) override;
    /// Unregisters from the reinforcements.
    void Stop() override;
    /// One melee step unless the battle is paused.
    void Update() override;

    bool IsStarted() const { return m_bStarted; }
    svcGestorCombate& GetGestorCombate() { return m_svcGestorCombate; }
    game::CBattleCombatWorld& GetCombatWorld() { return m_CombatWorld; }

private:
    bool StartElements();
    void CreateSide(uint32_t uBando, bool bLocalHuman);

    game::svcEscenario* m_pEscenario = nullptr;
    svcEstadoJuego* m_pEstadoJuego = nullptr;
    svcGestorTropas* m_pGestorTropas = nullptr;
    svcGestorRefuerzos* m_pGestorRefuerzos = nullptr;
    svcGestorUnidades* m_pGestorUnidades = nullptr;
    svcModeloCombate* m_pModeloCombate = nullptr;
    CBattlePause* m_pPause = nullptr;
    game::CBattleCombatWorld m_CombatWorld;
    game::CBattleMeleeWorld m_MeleeWorld;
    svcGestorCombate m_svcGestorCombate;
    bool m_bStarted = false;
};
