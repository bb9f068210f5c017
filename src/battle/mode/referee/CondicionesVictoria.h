// svcCondicionesVictoria: who is winning a land battle and when a side has won. It keeps the control state of
// the map's named areas, the sudden-death countdown of the scenario's victory time and the battle's step
// counters, and answers the strength questions of the referee, the narrator, the HUD and the battle AI.
#pragma once

#include "battle/map/BattleMapData.h"
#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

class CBattlePause;
class svcModeloCombate;

namespace game
{
class ICombatWorld;

class svcCondicionesVictoria final
{
public:
    /// The side value of nobody.
    static constexpr uint32_t kNadie = 3;
    /// The class argument that counts every class.
    static constexpr uint32_t kTodasClases = 4;

    // Sub-condition kinds.
    static constexpr uint32_t kAniquilacion = 1;
    static constexpr uint32_t kProteccionZona = 2;
    static constexpr uint32_t kDestruccionEdif = 3;
    static constexpr uint32_t kProteccionEdif = 4;
    static constexpr uint32_t kMantenerTropas = 5;

    // Messages to the battle HUD.
    static constexpr uint32_t kMsgZonaOcupada = 22;
    static constexpr uint32_t kMsgMuerteSubitaAtacante = 23;
    static constexpr uint32_t kMsgMuerteSubitaDefensor = 24;
    static constexpr uint32_t kMsgFinMuerteSubitaAtacante = 25;
    static constexpr uint32_t kMsgFinMuerteSubitaDefensor = 26;
    static constexpr uint32_t kMsgAtacanteSinObjetivos = 27;
    static constexpr uint32_t kMsgDefensorSinObjetivos = 28;

    struct SAreaState
    {
        uint32_t m_Bando = kNadie;
        StrHandle m_Nombre;
        uint32_t m_uIDBatallon = 0;
        TVector2 m_pos{};
    };

    /// Finds the battle map data, the combat model (whose world lists the troops) and the pause switch in the
    /// process tree being built.
    svcCondicionesVictoria();
    /// Reads the map and the troops given; null stands for none. Tools and tests use it.
    svcCondicionesVictoria(const CBattleMapData* pMapa, const ICombatWorld* pTropas,
                           const CBattlePause* pPausa = nullptr);
    svcCondicionesVictoria(const svcCondicionesVictoria&) = delete;
    svcCondicionesVictoria& operator=(const svcCondicionesVictoria&) = delete;

    /// Rebuilds the area states from the map's zones and resets every counter; true.
    bool Start();
    /// The area check and the sudden-death countdown of one logic step; nothing while paused.
    void Update();

    /// The side has won: its objective held until the countdown ran out, or the enemy has no living troop.
    bool HasWon(uint32_t side) const;
    bool IsWinning(uint32_t side) const;
    int32_t CountObjectives(uint32_t side) const;
    int32_t CountMetObjectives(uint32_t side) const;
    bool EvaluateSubCondition(const sSubCondicion& sub, uint32_t side) const;
    bool CanStillWin(uint32_t side) const;
    bool KeepsTroops(const sSubCondicion& sub, uint32_t side) const;
    int32_t CountLivingTroops(uint32_t side) const;
    int32_t CountSoldiers(uint32_t side, uint32_t clase) const;
    int32_t GetFullStrength(uint32_t side) const;
    int32_t GetWeightedStrength(uint32_t side) const;
    int32_t CountAreasHeld(uint32_t side) const;
    bool IsOverwhelming(uint32_t side) const;
    bool IsAlmostOverwhelming(uint32_t side) const;
    bool ObjectivesAreAnnihilationOnly() const;
    bool IsCountdownPastFirstPart() const;
    /// The countdown has run to its end (a countdown of 0 steps never does).
    bool IsTimeUp() const;
    void StartTimer();
    void StopTimer();

    const std::vector<SAreaState>& GetAreaStates() const { return m_AreaState; }

    uint32_t m_uStepAreaCheck = 0;
    uint32_t m_uTicsElapsed = 0;
    uint32_t m_uTicsTotal = 0;
    uint32_t m_uBattleTicsElapsed = 0;
    bool m_bTimerCounting = false;
    bool m_bTimerEnabled = false;
    bool m_bBattleStarted = false;
    bool m_bPosibilidadAtacante = true;
    bool m_bPosibilidadDefensor = true;
    uint32_t m_GanadorActual = kNadie;

private:
    const ICombatWorld& Troops() const;
    const TListaObjetivos& Objectives(uint32_t side) const;
    /// Fallen and full strength (kind 1 over the enemy) or living and full strength (kind 5 over the side).
    void SumStrength(uint32_t side, int64_t& full, int64_t& fallen, int64_t& living) const;
    bool HoldsZone(const sSubCondicion& sub, uint32_t side) const;
    void CheckAreas();
    void UpdateSuddenDeath();
    void ChangeLeader(uint32_t side, uint32_t uMsg);
    uint32_t ComputeTicsTotal() const;

    const CBattleMapData* m_pMapa = nullptr;
    const svcModeloCombate* m_pModelo = nullptr;
    const ICombatWorld* m_pTropas = nullptr;
    const CBattlePause* m_pPausa = nullptr;
    std::vector<SAreaState> m_AreaState;
};

/// The other side of a side: 0 for 1, 1 for anything else.
inline uint32_t OtherSide(uint32_t side)
{
    return side == 1 ? 0u : 1u;
}
} // namespace game
