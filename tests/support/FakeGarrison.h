// Stand-ins for what buildings and the battle map data ask of the troops, the battle AI and the game state:
// troops by identifier, the garrison flag of their definitions, recorded AI events and flag objects, and
// what a damaged building asks for: soldiers per sector, recorded abandons, messages, re-plans and effects.
#pragma once

#include "battle/map/BattleMapData.h"
#include "battle/map/Construccion.h"
#include "battle/map/GarrisonServices.h"
#include "battle/troops/data/DatosTropa.h"
#include "core/messaging/Msg.h"

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

// Answers a building's questions from public containers and logs what it asks for, so a test fills
// the containers, runs the building and then reads the records. AddTroop enters a troop in both
// the troop map and the garrison set, which FindTropa and CanTroopGarrison read separately;
// erasing an id from the set leaves a troop that is found but refused. Requests such as abandons,
// messages and effects are appended in call order and change no troop or sector.
class CFakeGarrisonServices final : public game::IGarrisonServices
{
public:
    /// A troop of that identifier and side that may garrison.
    game::svcDatosTropa& AddTroop(uint32_t id, uint32_t side)
    {
        // Adding an id again destroys its earlier troop, so references to that one end here.
        // Adding other ids leaves them valid, since each troop sits on the heap behind its own
        // pointer.
        auto& troop = m_Troops[id];
        troop = std::make_unique<game::svcDatosTropa>();
        troop->m_uIDTropa = id;
        troop->m_TipoBando = side;
        m_CanGarrison.insert(id);
        return *troop;
    }

    game::svcDatosTropa* FindTropa(uint32_t id) override
    {
        // Searches with find because operator[] would insert an empty entry for an unknown id.
        const auto found = m_Troops.find(id);
        return found == m_Troops.end() ? nullptr : found->second.get();
    }
    bool CanTroopGarrison(const game::svcDatosTropa& troop) const override
    {
        // Decided by the id in the record, not by its address, so a record built outside AddTroop
        // passes if its id is in the set.
        return m_CanGarrison.count(troop.m_uIDTropa) != 0;
    }
    void PostAIEvent(uint32_t side, const game::TEventoEdificio& event) override
    {
        m_Events.emplace_back(side, event);
    }
    game::CGrxObject* CreateFlag(const game::svcDatosTropa& troop, const game::SUbic& where) override
    {
        // A refused flag leaves the counter, the troop list and the last position as they were.
        if (!m_bFlagsAvailable)
            return nullptr;
        // Raised before the token is built, so the first flag is 0x1001 and the second 0x1002;
        // none is null.
        ++m_FlagsMade;
        m_FlagTroops.push_back(troop.m_uIDTropa);
        // Holds the latest flag's place only, while m_FlagTroops keeps the whole sequence.
        m_FlagAt = {where.x, where.z};
        // Never dereferenced by the building: a token that tells flags apart.
        return reinterpret_cast<game::CGrxObject*>(static_cast<uintptr_t>(0x1000 + m_FlagsMade));
    }
    void LinkFlag(game::svcDatosTropa& troop, game::CGrxObject*) override
    {
        m_Linked.push_back(troop.m_uIDTropa);
    }
    void ReleaseFlag(game::CGrxObject*) override { ++m_FlagsReleased; }

    game::CNavMap* GetNavMap() override { return m_pNavMap; }
    void AbandonBuilding(uint32_t troop) override { m_Abandoned.push_back(troop); }
    void ListSoldiersInSector(const game::TSector* pSector, std::vector<game::SSoldadoEnSector>& out) override
    {
        // Sectors match by address, so the test must key m_Soldiers with the very object the
        // building passes. Soldiers are added after what the list already holds; an unlisted
        // sector adds nothing.
        const auto found = m_Soldiers.find(pSector);
        if (found != m_Soldiers.end())
            out.insert(out.end(), found->second.begin(), found->second.end());
    }
    void RemoveDeadSoldier(uint32_t soldier) override { m_Buried.push_back(soldier); }
    void SendToTroop(uint32_t troop, const sMsg& msg) override
    {
        // A parameter wider than 32 bits is recorded by its low 32 bits.
        m_TroopMessages.push_back({troop, msg.m_uMsg, static_cast<uint32_t>(msg.m_P1),
                                   static_cast<uint32_t>(msg.m_P2), static_cast<uint32_t>(msg.m_P3)});
    }
    void NotifySectorsChanged(const std::vector<uint32_t>& sectors) override { m_Replans.push_back(sectors); }
    void CancelTasksWith(uint32_t id) override { m_Cancelled.push_back(id); }
    float GetDestructionSpeedFactor() const override { return m_fSpeedFactor; }
    std::string GetEffectModelFolder() const override { return m_EffectFolder; }
    void SpawnEffect(uint32_t effect, uint32_t mode, const std::array<float, 3>& where,
                     const std::string& model) override
    {
        m_Effects.push_back({effect, mode, where, model});
    }

    struct SEffect
    {
        uint32_t effect;
        uint32_t mode;
        std::array<float, 3> where;
        std::string model;
    };
    game::CNavMap* m_pNavMap = nullptr;
    std::map<const game::TSector*, std::vector<game::SSoldadoEnSector>> m_Soldiers;
    std::vector<uint32_t> m_Abandoned;
    std::vector<uint32_t> m_Buried;
    std::vector<std::array<uint32_t, 5>> m_TroopMessages; ///< troop, number, P1, P2, P3
    std::vector<std::vector<uint32_t>> m_Replans;
    std::vector<uint32_t> m_Cancelled;
    float m_fSpeedFactor = 1.0f;
    std::string m_EffectFolder;
    std::vector<SEffect> m_Effects;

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

// Settings are read from the fields at each call, so a test may change one between two queries.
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
