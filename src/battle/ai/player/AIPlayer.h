// game::CAI_Player, the computer battle player: a proc per computer-controlled side that runs the battle AI
// and holds its context, tuning data and graph.
#pragma once

#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/AIInterface.h"
#include "battle/ai/player/DatosAIBatalla.h"
#include "battle/ai/power/FightPowerScales.h"
#include "battle/troops/common/FightPower.h"
#include "core/math/Vector.h"
#include "core/procs/Proc.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace game
{
class CAI_Graph;
struct SAI_Resource;
class CAI_Interes;

class CAI_Player : public CProc
{
public:
    static constexpr const char* kFactoryKey = "AI_PLAYER";

    explicit CAI_Player(CProc* pParent);
    ~CAI_Player() override;

    using CProc::Start;
    /// Takes the side (1 attacker, 0 defender) and the player it plays for; the third value is -1.
    virtual bool Init(int32_t iBando, uint32_t uIDJugador, int32_t iExtra);
    /// Clears the stop flag and lets the controller run.
    virtual void Start();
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
    svcDatosAIBatalla m_srvDatosAIBatalla;
    uint32_t m_id = 0;
    bool m_atacante = false; ///< side 1 in troop and victory queries, else side 0
    bool m_paused = false;
    std::unique_ptr<CAI_Graph> m_graph;
    IAI_Interface m_interface;
    float m_fInitialFP[2] = {3.4028235e38f, 3.4028235e38f}; ///< [own, enemy]
    float m_fLastFP[2] = {3.4028235e38f, 3.4028235e38f};
    float m_fFP[2] = {0.0f, 0.0f};
    TVector2 m_deployPoint{};
    std::vector<SAI_Resource*> m_vReinforcements;
    /// The base values every summed fight power starts from.
    SAI_FightPower m_baseFightPower;
    /// What every battalion's fight power is scaled against.
    SAI_FightPowerScales m_fightPowerScales;
};
} // namespace game
