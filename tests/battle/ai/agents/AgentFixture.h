// Troop agents over the AI player fixture: own battalions (side 1, messages recorded) and enemy ones (side 0)
// with their resources, one combat group, a judgement table whose answers the test sets, and troop states of
// a chosen action put in place directly.
#pragma once

#include "../AIPlayerFixture.h"
#include "battle/ai/agents/AITroop.h"
#include "battle/ai/agents/AgentTerms.h"
#include "battle/ai/aigroups/AICombat.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/states/TropaStateApostar.h"
#include "battle/troops/states/TropaStateAtacandoADistancia.h"
#include "battle/troops/states/TropaStateMelee.h"
#include "core/procs/LogicStepCounter.h"
#include "support/FakeTropaStates.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

/// The judgements' answers: fixed values, or per target by troop identifier.
struct SAgentTermValues
{
    static inline float damage = 0.0f;
    static inline float potential = 0.0f;
    static inline float life = 0.0f;
    static inline float distance = 0.0f;
    static inline float attacked = 0.0f;
    static inline float receiving = 0.0f;
    static inline float crowding = 0.0f;
    static inline std::map<uint32_t, float> damageOf; ///< overrides `damage` for that target
    /// Answers of the blocking search in call order; null once they run out.
    static inline std::vector<const game::SAI_Resource*> blockers;
    static inline std::vector<TVector2> blockerQueries;
    static inline bool canHit = true;
    static inline float moduleLife = 1.0f;

    static void Reset()
    {
        damage = potential = life = distance = attacked = receiving = crowding = 0.0f;
        damageOf.clear();
        blockers.clear();
        blockerQueries.clear();
        canHit = true;
        moduleLife = 1.0f;
    }
    static const game::SAI_AgentTerms& Table()
    {
        using game::SAI_Resource;
        static const game::SAI_AgentTerms table{
            [](const SAI_Resource&, const SAI_Resource& t, uint32_t)
            {
                const auto found = damageOf.find(t.m_idTropa);
                return found != damageOf.end() ? found->second : damage;
            },
            [](const SAI_Resource&) { return potential; },
            [](const SAI_Resource&) { return life; },
            [](const SAI_Resource&, const SAI_Resource&) { return distance; },
            [](const SAI_Resource&, const SAI_Resource&) { return attacked; },
            [](const SAI_Resource&, const SAI_Resource&) { return receiving; },
            [](const SAI_Resource&, const SAI_Resource&) { return crowding; },
            [](const SAI_Resource&, const TVector2& to, float) -> const SAI_Resource*
            {
                blockerQueries.push_back(to);
                if (blockers.empty())
                    return nullptr;
                const SAI_Resource* next = blockers.front();
                blockers.erase(blockers.begin());
                return next;
            },
            [](const TVector2&, const SAI_Resource&, const SAI_Resource&) { return canHit; },
            [](uint32_t, uint32_t) { return moduleLife; },
        };
        return table;
    }
};

class AgentFixture : public AIPlayerFixture
{
protected:
    void SetUp() override
    {
        AIPlayerFixture::SetUp();
        SetLogicStepCounter(1000);
        m_pPlayer->m_atacante = true;
        Context().tuning = &m_pPlayer->m_srvDatosAIBatalla;
        SAgentTermValues::Reset();
        game::SetAgentTerms(&SAgentTermValues::Table());
    }
    void TearDown() override
    {
        game::SetAgentTerms(nullptr);
        m_Combat.Release();
        for (auto it = m_Swapped.rbegin(); it != m_Swapped.rend(); ++it)
        {
            auto& [id, previous, put] = *it;
            AI(id)->m_svcDatosAITropa.m_State = previous;
            delete put;
        }
        m_Swapped.clear();
        SetLogicStepCounter(0);
        AIPlayerFixture::TearDown();
    }

    game::svcDatosAIBatalla& Tuning() { return m_pPlayer->m_srvDatosAIBatalla; }

    /// An own battalion whose messages are recorded.
    uint32_t Own(uint32_t clase, float x, float z) { return Batallon(clase, 1, x, z, true); }
    /// An enemy battalion, with a troop AI (its messages recorded too) so that its states can be set.
    uint32_t Enemy(uint32_t clase, float x, float z) { return Batallon(clase, 0, x, z, true); }

    /// Resources for every battalion so far, and the combat group.
    void Start()
    {
        ASSERT_TRUE(Manager().Init());
        ASSERT_TRUE(m_Combat.Init());
    }
    game::SAI_Resource& Res(uint32_t id) { return *Manager().FindResource(id); }
    template <class A> A& Join(uint32_t id)
    {
        EXPECT_TRUE(m_Combat.AddResource(&Res(id), false));
        return dynamic_cast<A&>(*Res(id).m_pTroop);
    }

    /// Puts the state in place of the battalion's current one; the old one comes back at tear-down.
    template <class S> S& Put(uint32_t id, S* state)
    {
        ITropaState*& slot = AI(id)->m_svcDatosAITropa.m_State;
        m_Swapped.emplace_back(id, slot, state);
        slot = state;
        return *state;
    }
    void SetAction(uint32_t id, int32_t action) { Put(id, new CFakeTropaState(AI(id), action)); }
    void MeleeContact(uint32_t id)
    {
        Put(id, new TropaState_Melee(AI(id))).m_SubCase = TropaState_Melee::kCombate;
    }
    void FiringNow(uint32_t id) { Put(id, new TropaState_AtacandoADistancia(AI(id))).m_SubCase = 7; }

    /// The battalion's first `count` soldiers and its centre at the point, the others 5000 away along x.
    void Gather(uint32_t id, float x, float z, size_t count = 1000)
    {
        size_t n = 0;
        for (const uint32_t soldier : Datos(id).m_Unidades)
            if (CUnidadBase* unidad = FindUnidad(soldier))
                unidad->m_svcDatosUnidad.m_Pos.pos = n++ < count ? TVector2{x, z} : TVector2{x + 5000.0f, z};
        Datos(id).m_Center = {x, z};
    }

    /// The recorded messages to the battalion as (number, P1, P2).
    std::vector<std::tuple<uint32_t, MsgParam, MsgParam>> Orders(uint32_t id) const
    {
        std::vector<std::tuple<uint32_t, MsgParam, MsgParam>> out;
        for (const sMsg& m : To(id))
            out.emplace_back(m.m_uMsg, m.m_P1, m.m_P2);
        return out;
    }

    game::CAI_Combat m_Combat;
    std::vector<std::tuple<uint32_t, ITropaState*, ITropaState*>> m_Swapped;
};
