// A stand-in for the battle mode's reinforcements and placement distribution: it records each call and
// answers what the test set.
#pragma once

#include "battle/ai/groups/GroupPlacementServices.h"

#include <vector>

// Logs each request and replies with values the test stored beforehand, whatever the arguments
// are. Reinforcement results go out through the caller's pointers, placement results as a returned
// copy.
class CFakeGroupPlacementServices final : public IGroupPlacementServices
{
public:
    struct SReinforcementCall
    {
        uint32_t m_uPlayerID = 0;
        uint32_t m_uCommander = 0;
        std::vector<uint32_t>* m_pTroops = nullptr;
        TVector2* m_pPoint = nullptr;
        float* m_pHeading = nullptr;
    };
    struct SDistributeCall
    {
        // Copied, so the record survives later changes to the caller's list.
        std::vector<uint32_t> m_Troops;
        TVector2 m_Pivot{};
        game::TPosMundo m_Target{};
    };

    bool CallReinforcement(uint32_t uPlayerID, uint32_t uCommander, std::vector<uint32_t>* pTroops,
                           TVector2* pPoint, float* pHeading) override
    {
        // Keeps the caller's addresses, not their contents: good for checking which outputs were
        // passed, but not to be followed once the caller's variables are gone.
        m_Reinforcements.push_back({uPlayerID, uCommander, pTroops, pPoint, pHeading});
        // Each output is optional, and the list is replaced rather than extended.
        if (pTroops != nullptr)
            *pTroops = m_ArrivingTroops;
        if (pPoint != nullptr)
            *pPoint = m_ArrivalPoint;
        if (pHeading != nullptr)
            *pHeading = m_fArrivalHeading;
        // Success depends on the troops alone; with none set, the outputs above are still written.
        return !m_ArrivingTroops.empty();
    }

    /// The places the test set.
    std::vector<game::TPosMundo> Distribute(const std::vector<uint32_t>& troops, const TVector2& pivot,
                                            const game::TPosMundo& target) override
    {
        m_Distributions.push_back({troops, pivot, target});
        return m_Places;
    }

    std::vector<uint32_t> m_ArrivingTroops;
    TVector2 m_ArrivalPoint{};
    float m_fArrivalHeading = 0.0f;
    std::vector<game::TPosMundo> m_Places;

    std::vector<SReinforcementCall> m_Reinforcements;
    std::vector<SDistributeCall> m_Distributions;
};
