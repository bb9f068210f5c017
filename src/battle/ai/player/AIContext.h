// game::SAI_Context, the part of a computer battle player that every battle-AI component reaches its peers
// through; the one context current while that player's AI step runs, the two side players and the AI switch.
#pragma once

class svcGestorTropas;
class svcModeloCombate;
class CGestorGruposBatalla;
class svcEstadoJuego;

namespace game
{
class CAI_Player;
class CAI_Graph;
class CAI_ResourceManager;
class CAI_BattleManager;
class CAI_ObjectiveManager;
class CAI_InterestManager;
class CAI_ScriptCallbacks;
class CBattleMapData;
class CNavMap;
class svcObjetosMapa;
class svcEscenario;
class svcCondicionesVictoria;
class svcDatosAIBatalla;
struct SAI_Character;

/// Plain references, null until their owner sets them.
struct SAI_Context
{
    CAI_Player* player = nullptr;
    CAI_Graph* graph = nullptr;
    CAI_ResourceManager* resourceManager = nullptr;
    CAI_BattleManager* battleManager = nullptr;
    CAI_ObjectiveManager* objectiveManager = nullptr;
    CAI_InterestManager* interestManager = nullptr;
    CAI_ScriptCallbacks* scriptCallbacks = nullptr;
    svcGestorTropas* troopManager = nullptr;
    svcModeloCombate* combatModel = nullptr;
    svcObjetosMapa* mapObjects = nullptr;
    CGestorGruposBatalla* groupManager = nullptr;
    CBattleMapData* battleData = nullptr;
    /// The battle data's navigation map, kept beside it so that lookups need not go through the scenario.
    CNavMap* navMap = nullptr;
    svcEscenario* scenario = nullptr;
    svcEscenario* scenario2 = nullptr;
    SAI_Character* character = nullptr;
    svcCondicionesVictoria* victoryConditions = nullptr;
    svcDatosAIBatalla* tuning = nullptr;
    /// The campaign state found while the player was built: the battle's province and reinforcements.
    svcEstadoJuego* gameState = nullptr;
};

/// Set at the start of a computer player's AI step (and while its records are serialised), cleared after.
void SetCurrentAIContext(SAI_Context* pContext);
/// Null outside a computer player's AI step.
SAI_Context* GetCurrentAIContext();
void ClearCurrentAIContext();
/// The current context's player, or null.
CAI_Player* GetCurrentAIPlayer();

/// The computer players of the attacking and the defending side, set by the battle players' proc.
void SetSidePlayer(CAI_Player* pPlayer, bool bAttacker);
CAI_Player* GetSidePlayer(bool bAttacker);
void ClearSidePlayers();

/// The battle AI's on/off switch, kept for the battle players' proc.
void SetAISwitch(bool bValue);
void ToggleAISwitch();
bool GetAISwitch();
} // namespace game
