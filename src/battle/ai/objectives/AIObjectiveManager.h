// game::CAI_ObjectiveManager: owns the objectives of one computer battle player. Once a cycle it turns the
// interests the battle-AI script ranks best into objectives and lends them troops, destroys the finished
// objectives and runs the others.
#pragma once

#include "battle/ai/manager/StateControl.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace game
{
class CAI_Interes;
class CAI_Objective;
struct SAI_Resource;

/// The objective of that kind, not yet initialised; null for a kind that builds nothing.
std::unique_ptr<CAI_Objective> MakeObjective(int32_t kind);

class CAI_ObjectiveManager
{
public:
    /// Builds the objective of a kind; MakeObjective unless a test stands in.
    using TObjectiveFactory = std::unique_ptr<CAI_Objective> (*)(int32_t kind);

    CAI_ObjectiveManager();
    ~CAI_ObjectiveManager();
    CAI_ObjectiveManager(const CAI_ObjectiveManager&) = delete;
    CAI_ObjectiveManager& operator=(const CAI_ObjectiveManager&) = delete;

    /// Registers in the current context and starts the cycle afresh.
    bool Init();
    /// Deletes every objective.
    void Release();
    /// One stage of the cycle; true when the cycle is complete.
    bool Run();

    /// Builds and initialises the objective the interest chose. Null, with nothing kept, for a kind that
    /// builds nothing or an objective that cannot start; the id advances whenever Init is called.
    CAI_Objective* CreateObjective(CAI_Interes* pInterest);
    bool HasObjectiveFor(const CAI_Interes* pInterest) const;
    CAI_Objective* FindObjectiveOf(const SAI_Resource* pResource) const;
    void ForgetResource(SAI_Resource* pResource);
    /// Deletes the interest's objective.
    void RemoveObjectiveOf(const CAI_Interes* pInterest);
    void SetObjectiveFactory(TObjectiveFactory factory) { m_makeObjective = factory; }

    // The cycle's stages, public for the runner's table.
    bool StageEvaluarExcedentes(bool bEntering);
    bool StageGestionObjetivos(bool bEntering);
    bool StageCreacionObjetivos(bool bEntering);
    bool StageDestruccionObjetivos(bool bEntering);
    bool StageRunObjetivos(bool bEntering);

    bool m_bInit = false;
    std::vector<std::unique_ptr<CAI_Objective>> m_objectives; ///< oldest first
    CStateControl<CAI_ObjectiveManager, 5> m_SCT_state;
    int32_t m_nextValidId = 0;
    int32_t m_iPasada = 0;                          ///< work calls of the creation stage since it was entered
    std::vector<CAI_Interes*> m_InteresesEvaluados; ///< the creation stage's candidates
    // Pools of troop identifiers, turned back into resources whenever used.
    std::vector<uint32_t> m_FreeResources;
    std::vector<uint32_t> m_ExtraResources;
    std::vector<uint32_t> m_BusyResources;

private:
    void EnterCreation();
    /// One winner at most; true when no candidate is left.
    bool CreationStep();
    void TakeWinner(CAI_Interes& winner);

    TObjectiveFactory m_makeObjective = &MakeObjective;
};
} // namespace game
