// game::CAI_BattleManager, the top of a computer battle player's AI: owns the resource, objective and
// interest managers and the script callbacks, and runs the six-stage AI cycle one stage per logic step while
// the troop agents run in slices beside it. Also keeps the named values the battle-AI script stores per side.
#pragma once

#include "battle/ai/manager/StateControl.h"
#include "core/script/SVariant.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace game
{
class CAI_ResourceManager;
class CAI_ObjectiveManager;
class CAI_InterestManager;
class CAI_ScriptCallbacks;
struct TEventParam;

class CAI_BattleManager final
{
public:
    enum EStage : uint32_t
    {
        ST_BEGIN_AI_TICK,
        ST_EVENT_DISPATHING,
        ST_GESTIONA_RECURSOS,
        ST_GESTIONA_INTERESES,
        ST_GESTIONA_OBJETIVOS,
        ST_END_AI_TICK,
        ST_COUNT
    };

    CAI_BattleManager();
    ~CAI_BattleManager();
    CAI_BattleManager(const CAI_BattleManager&) = delete;
    CAI_BattleManager& operator=(const CAI_BattleManager&) = delete;

    /// Builds the managers and loads the script under the current AI context; false (all released) when one
    /// of them fails.
    bool Init();
    /// One logic step: a slice of troop agents, then one stage's work. True when the cycle is back at stage
    /// 0.
    bool Run();
    void Release();
    bool IsInitialised() const { return m_bInitialised; }
    /// The plain name of the current stage ("UNKNOWN" before the first).
    const char* GetStageName() const;
    uint32_t GetCurrentTick() const { return m_currTick; }
    /// The interest manager keeps the event for its own stages.
    void DispatchEventToInterests(const TEventParam& event);

    /// True when the name was new; an existing name keeps its value.
    bool AddVar(const std::string& name, const SVariant& value);
    /// True when the name existed; an absent name stores nothing.
    bool SetVar(const std::string& name, const SVariant& value);
    /// The stored value, or an empty one.
    SVariant GetVar(const std::string& name) const;

    CAI_ResourceManager* m_resourceManager = nullptr;
    CAI_ObjectiveManager* m_objectiveManager = nullptr;
    CAI_InterestManager* m_interestManager = nullptr;
    CAI_ScriptCallbacks* m_scriptCallbacks = nullptr;
    uint32_t m_currTick = 0;
    bool m_finishedAgentsRun = true;
    bool m_enemiesActualizated = true;
    std::map<std::string, SVariant> m_luaGlobalVars;
    CStateControl<CAI_BattleManager, ST_COUNT> SCT_state;

    // The cycle's stages, public for the runner's table.
    bool StageBeginAITick(bool bEntering);
    bool StageEventDispatching(bool bEntering);
    bool StageGestionaRecursos(bool bEntering);
    bool StageGestionaIntereses(bool bEntering);
    bool StageGestionaObjetivos(bool bEntering);
    bool StageEndAITick(bool bEntering);

private:
    /// Builds the three managers and the script callbacks in order; false at the first that fails.
    bool BuildParts();
    /// A variant keeps only a text's pointer: the stored texts live here, under their variable's name.
    void KeepText(const std::string& name, SVariant& value);
    std::map<std::string, std::string> m_textValues;
    bool m_bInitialised = false;
};
} // namespace game
