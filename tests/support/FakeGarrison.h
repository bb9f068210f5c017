// Stand-ins for what buildings and the battle map data ask of the troops, the battle AI and the game state:
// troops by identifier, the garrison flag of their definitions, recorded AI events and flag objects.
#pragma once

#include "battle/map/BattleMapData.h"
#include "battle/map/Construccion.h"
#include "battle/map/GarrisonServices.h"
#include "battle/troops/data/DatosTropa.h"

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class CFakeGarrisonServices final : public game::IGarrisonServices
{
public:
    /// A troop of that identifier and side that may garrison.
    game::svcDatosTropa& AddTroop(uint32_t id, uint32_t side)
    {
        auto& troop = m_Troops[id];
        troop = std::make_unique<game::svcDatosTropa>();
        troop->m_uIDTropa = id;
        troop->m_TipoBando = side;
        m_CanGarrison.insert(id);
        return *troop;
    }

    game::svcDatosTropa* FindTropa(uint32_t id) override
    {
        const auto found = m_Troops.find(id);
        return found == m_Troops.end() ? nullptr : found->second.get();
    }
    bool CanTroopGarrison(const game::svcDatosTropa& troop) const override
    {
        return m_CanGarrison.count(troop.m_uIDTropa) != 0;
    }
    void PostAIEvent(uint32_t side, const game::TEventoEdificio& event) override
    {
        m_Events.emplace_back(side, event);
    }
    game::CGrxObject* CreateFlag(const game::svcDatosTropa& troop, const game::SUbic& where) override
    {
        if (!m_bFlagsAvailable)
            return nullptr;
        ++m_FlagsMade;
        m_FlagTroops.push_back(troop.m_uIDTropa);
        m_FlagAt = {where.x, where.z};
        // Never dereferenced by the building: a token that tells flags apart.
        return reinterpret_cast<game::CGrxObject*>(static_cast<uintptr_t>(0x1000 + m_FlagsMade));
    }
    void LinkFlag(game::svcDatosTropa& troop, game::CGrxObject*) override
    {
        m_Linked.push_back(troop.m_uIDTropa);
    }
    void ReleaseFlag(game::CGrxObject*) override { ++m_FlagsReleased; }

    std::map<uint32_t, std::unique_ptr<game::svcDatosTropa>> m_Troops;
    std::set<uint32_t> m_CanGarrison;
    std::vector<std::pair<uint32_t, game::TEventoEdificio>> m_Events;
    std::vector<uint32_t> m_FlagTroops;
    std::vector<uint32_t> m_Linked;
    std::pair<float, float> m_FlagAt{};
    bool m_bFlagsAvailable = true;
    int m_FlagsMade = 0;
    int m_FlagsReleased = 0;
};

class CFakeBattleSettings final : public game::IBattleSettings
{
public:
    bool IsBattleFlagSet() const override { return m_bBattleFlag; }
    uint32_t GetBattleSetting() const override { return m_Setting; }
    uint32_t GetDifficulty() const override { return m_Difficulty; }

    bool m_bBattleFlag = false;
    uint32_t m_Setting = 0;
    uint32_t m_Difficulty = 0;
};
