// game::CAI_Player, the computer battle player: a proc per computer-controlled side that runs the battle AI
// and holds its context, tuning data and graph.
#pragma once

#include "battle/ai/groups/GestorGruposBatalla.h"
#include "battle/ai/manager/AICharacter.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/AIInterface.h"
#include "battle/ai/player/AIPlayerCreator.h"
#include "battle/ai/player/DatosAIBatalla.h"
#include "battle/ai/power/FightPowerScales.h"
#include "battle/troops/common/FightPower.h"
#include "core/math/Vector.h"
#include "core/procs/Proc.h"

#include <cstdint>
#include <memory>
#include <vector>

class svcDatosArranque;
class svcGestorRefuerzos;
class svcGestorUnidades;
struct svcDatosComunesJugadoresBatalla;

namespace game
{
class CAI_BattleManager;
class CAI_Graph;
struct SAI_Resource;
class CAI_Interes;

class CAI_Player : public CProc
{
public:
    static constexpr const char* kFactoryKey = "AI_PLAYER";

    explicit CAI_Player(CProc* pParent);
    ~CAI_Player() override;

    /// Takes the side (1 attacker, 0 defender), the player it plays for and a difficulty to impose (the
    /// battle players' proc passes -1: the configured one stays). False, with everything released, when the
    /// graph, the battle manager (its script included) or the group manager cannot start.
    virtual bool Init(int32_t iBando, uint32_t uIDJugador, int32_t iDificultad);
    /// The battle has begun: the AI runs from the next step and the own battalions stop acting on their own.
    void ResumeAI();
    /// Releases the AI when it was running.
    void Stop() override;
    /// The whole AI step: see Tick.
    void Update() override { Tick(); }
    /// After a restore: the agents' links to their combat groups and the fight-power scales.
    void Hook() override { RefreshResources(); }
    void Tick();
    void RefreshResources();
    void Release();
    void UpdateFightPower();
    /// Called once by a successful Init: the defender places its battalions around the map objectives.
    void InitialDeployment();
    /// Brings in the first pending reinforcement army and starts it towards its arrival point.
    void CheckReinforcements();
    /// While set, the AI does nothing.
    void SetStopped(bool bStopped) { m_paused = bStopped; }
    bool IsStopped() const { return m_paused; }

    // What the shared battle-AI queries reach through the current player.
    CNavMap* GetNavMap() const { return m_context.navMap; }
    svcObjetosMapa* GetMapObjects() const { return m_context.mapObjects; }
    CAI_Graph* GetGraph() const { return m_graph.get(); }
    /// The own resource of that battalion, else the enemy one; null when neither list has it.
    SAI_Resource* FindResource(uint32_t idTropa) const;
    /// The interest manager's primary interests then its secondary ones; empty without a manager.
    std::vector<CAI_Interes*> GetInterests() const;
    /// The inner and outer radii of influence from the tuning data.
    float GetInnerInfluenceRadius() const;
    float GetOuterInfluenceRadius() const;
    const SAI_FightPower& GetBaseFightPower() const { return m_baseFightPower; }
    /// Kept only when meant for this player's side.
    void SetDeployPoint(float x, float z, bool bForAttacker)
    {
        if (bForAttacker == m_atacante)
            m_deployPoint = TVector2{x, z};
    }

    bool m_bCheck4Reinforcements = false;
    bool m_ok = false;
    SAI_Context m_context;
    CGestorGruposBatalla m_srvGestorGrupos;
    svcDatosAIBatalla m_srvDatosAIBatalla;
    uint32_t m_id = 0;
    bool m_atacante = false; ///< side 1 in troop and victory queries, else side 0
    bool m_paused = false;
    std::unique_ptr<CAI_Graph> m_graph;
    std::unique_ptr<CAI_BattleManager> m_battleManager;
    IAI_Interface m_interface;
    SAI_Character m_character;
    float m_fInitialFP[2] = {3.4028235e38f, 3.4028235e38f}; ///< [own, enemy]
    float m_fLastFP[2] = {3.4028235e38f, 3.4028235e38f};
    float m_fFP[2] = {0.0f, 0.0f};
    TVector2 m_deployPoint{};
    std::vector<SAI_Resource*> m_vReinforcements;
    /// The base values every summed fight power starts from.
    SAI_FightPower m_baseFightPower;
    /// What every battalion's fight power is scaled against.
    SAI_FightPowerScales m_fightPowerScales;

private:
    /// Back to the state of a player just built: no graph, no manager, nothing pending.
    void Reset();
    /// The context's services, as found when the player was built.
    void FillContext();

    // Found in the process tree when the player is built; any may be null.
    svcDatosComunesJugadoresBatalla* m_pJugadores = nullptr;
    CBattleMapData* m_pBattleData = nullptr;
    CNavMap* m_pNavMap = nullptr; ///< the battle's navigation map, when the battle data has none
    svcEscenario* m_pEscenario = nullptr;
    svcGestorTropas* m_pTropas = nullptr;
    svcGestorUnidades* m_pUnidades = nullptr;
    svcObjetosMapa* m_pObjetosMapa = nullptr;
    svcModeloCombate* m_pModelo = nullptr;
    svcCondicionesVictoria* m_pCondiciones = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    svcGestorRefuerzos* m_pRefuerzos = nullptr;
};

} // namespace game
