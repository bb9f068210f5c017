// The battle manager: building its parts and the six-stage AI cycle.
#include "battle/ai/manager/AIBattleManager.h"

#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/objectives/AIObjectiveManager.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/ai/script/AIScriptCallbacks.h"

namespace game
{
namespace
{
// Runs a computer player's battle AI as a repeating cycle, with the troop agents working beside
// it. Init builds the parts under the current AI context and hands this table to SCT_state;
// Release takes them down again. Run first gives the agents a slice, then refreshes the threat
// lists once the agents are done, then calls one stage. Both sides meet in m_finishedAgentsRun:
// the first stage clears it, the agents' slice sets it, and the last stage waits for it. The
// stages use the managers without null checks, relying on Run to stop before them while
// m_bInitialised is false.
constexpr TNodoFlujoEstado<CAI_BattleManager> kBattleStages[CAI_BattleManager::ST_COUNT] = {
    {0, &CAI_BattleManager::StageBeginAITick, "SCT_run_ST_BEGIN_AI_TICK"},
    {1, &CAI_BattleManager::StageEventDispatching, "SCT_run_ST_EVENT_DISPATHING"},
    {2, &CAI_BattleManager::StageGestionaRecursos, "SCT_run_ST_GESTIONA_RECURSOS"},
    {3, &CAI_BattleManager::StageGestionaIntereses, "SCT_run_ST_GESTIONA_INTERESES"},
    {4, &CAI_BattleManager::StageGestionaObjetivos, "SCT_run_ST_GESTIONA_OBJETIVOS"},
    {5, &CAI_BattleManager::StageEndAITick, "SCT_run_ST_END_AI_TICK"},
};

// Looked up afresh by each stage that needs it, since it belongs to whichever player is current.
// Without a player the stages skip the queue call and still finish, so the cycle keeps turning.
IAI_Interface* EventQueue()
{
    CAI_Player* player = GetCurrentAIPlayer();
    return player != nullptr ? &player->m_interface : nullptr;
}
} // namespace

CAI_BattleManager::CAI_BattleManager()
{
    // Setup leaves time control as it is, so this setting holds through later Init calls: a new
    // cycle begins on the Run call after the last one ended.
    SCT_state.SetTimeControl(false, 0, 0);
}

CAI_BattleManager::~CAI_BattleManager()
{
    Release();
}

bool CAI_BattleManager::Init()
{
    // A second Init starts over. The old parts must be released first, because the lines below
    // drop the pointers without deleting anything.
    if (m_bInitialised)
        Release();
    m_resourceManager = nullptr;
    m_objectiveManager = nullptr;
    m_interestManager = nullptr;
    m_scriptCallbacks = nullptr;
    m_currTick = 0;
    // Both flags start as true so that Run does no agent or threat work until the first stage has
    // opened a tick.
    m_finishedAgentsRun = true;
    m_enemiesActualizated = true;
    // Registered before the parts are built: if one of them fails, Release clears the context's
    // manager pointers only when the context names this manager.
    if (SAI_Context* context = GetCurrentAIContext())
        context->battleManager = this;

    if (!BuildParts())
    {
        // What was built goes, even though the manager never counted as initialised.
        m_bInitialised = true;
        Release();
        return false;
    }
    // Setup calls stage 0 with bEntering true; StageBeginAITick ignores that call, so no tick is
    // counted yet.
    SCT_state.Setup(this, kBattleStages);
    m_bInitialised = true;
    return true;
}

bool CAI_BattleManager::BuildParts()
{
    // Each manager is stored in its member before its Init runs, so one that fails is still found
    // and freed by the Release call in Init.
    m_resourceManager = new CAI_ResourceManager();
    if (!m_resourceManager->Init())
        return false;
    m_objectiveManager = new CAI_ObjectiveManager();
    if (!m_objectiveManager->Init())
        return false;
    m_interestManager = new CAI_InterestManager();
    if (!m_interestManager->Init())
        return false;
    m_scriptCallbacks = new CAI_ScriptCallbacks();
    if (!m_scriptCallbacks->Start(false))
    {
        delete m_scriptCallbacks;
        m_scriptCallbacks = nullptr;
        // The context must not go on pointing at the callbacks object just deleted.
        if (SAI_Context* context = GetCurrentAIContext();
            context != nullptr && context->scriptCallbacks != nullptr)
            context->scriptCallbacks = nullptr;
        return false;
    }
    return true;
}

void CAI_BattleManager::Release()
{
    if (!m_bInitialised)
        return;
    SAI_Context* context = GetCurrentAIContext();
    // Objectives name interests and resources, and interests name resources: the users go first.
    if (m_objectiveManager != nullptr)
    {
        m_objectiveManager->Release();
        delete m_objectiveManager;
        m_objectiveManager = nullptr;
    }
    if (m_interestManager != nullptr)
    {
        m_interestManager->Release();
        delete m_interestManager;
        m_interestManager = nullptr;
    }
    if (m_resourceManager != nullptr)
    {
        m_resourceManager->Clear();
        delete m_resourceManager;
        m_resourceManager = nullptr;
    }
    delete m_scriptCallbacks;
    m_scriptCallbacks = nullptr;
    // If another manager has been registered since, the context's pointers belong to that one and
    // are left alone.
    if (context != nullptr && context->battleManager == this)
    {
        context->objectiveManager = nullptr;
        context->interestManager = nullptr;
        context->resourceManager = nullptr;
        context->scriptCallbacks = nullptr;
    }
    m_bInitialised = false;
}

bool CAI_BattleManager::Run()
{
    if (m_bInitialised && !m_finishedAgentsRun && m_resourceManager != nullptr)
    {
        m_resourceManager->RunTroopAgents();
        m_finishedAgentsRun = m_resourceManager->AgentsDone();
    }
    // Not an else branch: the lists are refreshed in the same call in which the agents finish,
    // once per tick and before the stage runs, so StageEndAITick cannot close a tick with old
    // lists.
    if (m_finishedAgentsRun && !m_enemiesActualizated && m_resourceManager != nullptr)
    {
        m_resourceManager->UpdateThreatLists();
        m_enemiesActualizated = true;
    }
    if (!m_bInitialised)
        return false;
    return SCT_state.Run();
}

const char* CAI_BattleManager::GetStageName() const
{
    return m_bInitialised ? SCT_state.GetCurrentStateName() : "UNKNOWN";
}

void CAI_BattleManager::DispatchEventToInterests(const TEventParam& event)
{
    if (m_interestManager != nullptr)
        m_interestManager->PushEvent(event);
}

bool CAI_BattleManager::StageBeginAITick(bool bEntering)
{
    if (bEntering)
        return false;
    if (IAI_Interface* queue = EventQueue())
        queue->BeginAIRun();
    ++m_currTick;
    m_resourceManager->BeginAITick();
    // Clearing both flags starts the agents again. Run handles agents before the stage, so their
    // first slice comes on the next call.
    m_finishedAgentsRun = false;
    m_enemiesActualizated = false;
    return true;
}

bool CAI_BattleManager::StageEventDispatching(bool bEntering)
{
    if (bEntering)
        return false;
    if (IAI_Interface* queue = EventQueue())
        queue->DispatchEvents();
    return true;
}

bool CAI_BattleManager::StageGestionaRecursos(bool bEntering)
{
    // While the manager's Run returns false the runner stays on this stage and calls it again on
    // the next step.
    return !bEntering && m_resourceManager->Run();
}

bool CAI_BattleManager::StageGestionaIntereses(bool bEntering)
{
    return !bEntering && m_interestManager->Run();
}

bool CAI_BattleManager::StageGestionaObjetivos(bool bEntering)
{
    return !bEntering && m_objectiveManager->Run();
}

bool CAI_BattleManager::StageEndAITick(bool bEntering)
{
    // Holds the cycle here until this tick's agents are done; otherwise the next tick would
    // restart them halfway.
    if (bEntering || !m_finishedAgentsRun)
        return false;
    if (IAI_Interface* queue = EventQueue())
        queue->EndAIRun();
    return true;
}
} // namespace game
