// The melee states, troop AIs, sound and effects as the combat manager's melee side reaches them: a soldier
// entering its melee state is set to the melee action in the fake troops and keeps its last order as its
// destination; every call is written into a journal; marks are set by the test.
#pragma once

#include "support/FakeTroops.h"

#include "battle/movement/combat/MeleeWorld.h"
#include "core/messaging/Msg.h"

#include <map>
#include <string>
#include <vector>

class CFakeMeleeWorld final : public game::IMeleeWorld
{
public:
    explicit CFakeMeleeWorld(CFakeTroops& troops) : m_Troops(troops) {}

    bool GetUnitMeleeState(const game::svcDatosUnidad& soldier, game::SUnidadMeleeView& out) const override
    {
        const auto found = m_States.find(soldier.m_uIDUnidad);
        if (found == m_States.end() || m_Troops.GetUnitAction(soldier) != game::kAccionMelee)
            return false;
        out = found->second;
        return true;
    }
    void TakeOrder(game::svcDatosUnidad& soldier, const game::SMeleeOrder& order) override
    {
        Apply(soldier, order, "order");
    }
    void ChangeToMelee(game::svcDatosUnidad& soldier, const game::SMeleeOrder& order) override
    {
        m_Troops.m_AccionesUnidad[soldier.m_uIDUnidad] = game::kAccionMelee;
        Apply(soldier, order, "change");
    }
    void Wait(game::svcDatosUnidad& soldier) override { Write("wait", soldier.m_uIDUnidad); }
    void ContinueFight(game::svcDatosUnidad& soldier, uint32_t idEnemigo, SMeleeLuchaUnidades*) override
    {
        Write("continue", soldier.m_uIDUnidad, idEnemigo);
    }
    void ClearMelee(game::svcDatosUnidad& soldier) override
    {
        m_States[soldier.m_uIDUnidad].m_Combat = nullptr;
        Write("clear", soldier.m_uIDUnidad);
    }
    void ClearMelee(game::svcDatosTropa& troop) override
    {
        m_Troops.m_Melee[troop.m_uIDTropa].m_Combat = nullptr;
        Write("clear troop", troop.m_uIDTropa);
    }
    void OnOpponentLeft(game::svcDatosTropa& troop, uint32_t idLeaving, uint32_t idReplacement) override
    {
        Write("left", troop.m_uIDTropa, idLeaving, idReplacement);
    }
    void StopRangedAttack(game::svcDatosTropa& troop) override { Write("stop", troop.m_uIDTropa); }
    void KillSoldier(game::svcDatosTropa& troop, game::svcDatosUnidad& soldier) override
    {
        Write("kill", troop.m_uIDTropa, soldier.m_uIDUnidad);
    }
    uint32_t PlaySound(const char* name, const TVector3& position) override
    {
        m_Sounds.push_back({name, position});
        return ++m_LastSound;
    }
    void StopSound(uint32_t instance) override { m_Stopped.push_back(instance); }
    void SpawnMeleeEffect(const TVector3& position, float degrees) override
    {
        m_Effects.push_back({position, degrees});
    }

    struct SSound
    {
        std::string name;
        TVector3 position;
    };
    struct SEffect
    {
        TVector3 position;
        float degrees = 0.0f;
    };

    /// The soldier's melee state: its destination is its last order's, its combat the order's melee.
    std::map<uint32_t, game::SUnidadMeleeView> m_States;
    std::map<uint32_t, game::SMeleeOrder> m_Orders; ///< the last order of each soldier
    std::vector<std::string> m_Journal;
    std::vector<SSound> m_Sounds;
    std::vector<uint32_t> m_Stopped;
    std::vector<SEffect> m_Effects;
    uint32_t m_LastSound = 0;

private:
    void Apply(game::svcDatosUnidad& soldier, const game::SMeleeOrder& order, const char* what)
    {
        game::SUnidadMeleeView& state = m_States[soldier.m_uIDUnidad];
        if (order.m_bDestino)
            state.m_PosDestino = order.m_Destino;
        state.m_Combat = order.m_Combat;
        m_Orders[soldier.m_uIDUnidad] = order;
        Write(what, soldier.m_uIDUnidad, order.m_EnemigoID);
    }
    void Write(const std::string& what, uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0)
    {
        std::string line = what + " " + std::to_string(a);
        for (uint32_t value : {b, c, d})
            if (value != 0)
                line += " " + std::to_string(value);
        m_Journal.push_back(line);
    }

    CFakeTroops& m_Troops;
};
