// An objective kind for tests of the battle AI's objective manager: its state, fight and kind are the test's
// to set, and it counts its runs; a factory builds it for every kind and can make its Init fail.
#pragma once

#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/objectives/AIObjective.h"

#include <memory>
#include <vector>

class CFakeAIObjective final : public game::CAI_Objective
{
public:
    /// While set, Init sets everything up and then reports failure.
    static inline bool s_bFailInit = false;
    /// The ids of the objectives run, in order.
    static inline std::vector<int32_t> s_Runs;

    static std::unique_ptr<game::CAI_Objective> Make(int32_t kind)
    {
        if (kind < game::OBJ_ATTACK_TROOPS || kind > game::OBJ_SAN_PETERSBURGO)
            return nullptr;
        auto objective = std::make_unique<CFakeAIObjective>();
        objective->m_iKind = kind == game::OBJ_SAN_PETERSBURGO ? game::OBJ_ATTACK_TROOPS2 : kind;
        return objective;
    }

    bool Init(int32_t id, game::CAI_Interes* pInterest) override
    {
        const bool ok = CAI_Objective::Init(id, pInterest);
        return ok && !s_bFailInit;
    }
    void Run() override
    {
        RunCommon();
        s_Runs.push_back(m_id);
    }
    /// Covers any interest of its interest's kind at the same place.
    bool MatchesInterest(const game::CAI_Interes* pInterest) const override
    {
        return pInterest == m_interest ||
               (m_interest != nullptr && pInterest->m_type == m_interest->m_type &&
                pInterest->m_pos.x == m_interest->m_pos.x && pInterest->m_pos.y == m_interest->m_pos.y);
    }
    int32_t GetKind() const override { return m_iKind; }
    bool IsInCombat() const override
    {
        ++m_iCombatCalls;
        return m_bFighting || CAI_Objective::IsInCombat();
    }
    void ForgetResource(game::SAI_Resource* pResource) override { RemoveResource(pResource); }
    int32_t GetState() const override
    {
        ++m_iStateCalls;
        return m_iState;
    }

    int32_t m_iKind = game::OBJ_CONQUEST_ZONE;
    int32_t m_iState = 0;
    bool m_bFighting = false;
    mutable int m_iStateCalls = 0;
    mutable int m_iCombatCalls = 0;
};
