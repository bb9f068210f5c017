// The battle-AI script's natives run through the real script host against a small defending player: own
// battalions of every kind, enemy records clustered into one group, map objectives with their graph nodes and
// victory-condition groups, and three objectives. Pointers reach the script as globals named after them.
#pragma once

#include "../../troops/TroopFixture.h"
#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/manager/AIBattleManager.h"
#include "battle/ai/objectives/AIObjectiveConquestZone.h"
#include "battle/ai/objectives/AIObjectiveFlankAttack.h"
#include "battle/ai/objectives/AIObjectiveManager.h"
#include "battle/ai/script/AIScriptCallbacks.h"
#include "battle/mode/referee/CondicionesVictoria.h"
#include "core/procs/LogicStepCounter.h"
#include "core/script/ScriptHost.h"
#include "support/FakeAIObjective.h"
#include "support/FakeAIPlayer.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

// Builds one fixed battle world and gives tests two ways to drive the natives in it: Run executes
// a chunk and reports success, Eval runs an expression and turns its results into comparable text.
// SetUp points the fake player's context at the fixture's managers, creates the script host and
// then builds the world, because naming a record writes a global into the host. The same name
// table serves both directions: scripts use the names as globals and Describe turns returned
// pointers back into them. Expected values in the tests follow from the positions, powers and
// ticks set here, so changing one of these changes results elsewhere.
class AIScriptNativesFixture : public TroopFixture
{
protected:
    void SetUp() override
    {
        TroopFixture::SetUp();
        // The flank values are shared by the whole process, so they are reset on the way in and
        // again on the way out.
        game::ResetAttackTroops2Shared();
        // Tick-based results count from this step: with OZ's last combat at 100, time_bored gives
        // 130 - 100 = 30.
        SetLogicStepCounter(130);
        m_pAI = std::make_unique<CFakeAIPlayer>(m_pLogic, &m_Map);
        game::SAI_Context& context = m_pAI->Player().m_context;
        // The context only points at these members, so they must live at least as long as the
        // player uses them.
        context.objectiveManager = &m_Objectives;
        context.battleManager = &m_Manager;
        context.battleData = &m_Battle;
        context.victoryConditions = &m_Victoria;
        // Points at the player's own tuning record, so a test sees what a script setter wrote
        // there.
        context.tuning = &m_pAI->Player().m_srvDatosAIBatalla;
        // With these radii E1 and E2, 100 and 500 away from (1000, 1000), weigh in at that point;
        // E3, 10000 away, does not.
        context.tuning->FIGHTPOWER_INFLUENCE.INNER_RADIUS = 1000.0f;
        context.tuning->FIGHTPOWER_INFLUENCE.OUTER_RADIUS = 2000.0f;
        ASSERT_TRUE(CScriptHost::Create());
        ASSERT_TRUE(game::CAI_ScriptCallbacks::RegisterFunctions());
        // Comes last because Name needs the host that was created above.
        BuildWorld();
    }
    void TearDown() override
    {
        // The host goes first, so no script is left holding pointers. The objectives are then
        // cleared while the player is still there, since OF points at one of its interests.
        CScriptHost::Destroy();
        m_Objectives.m_objectives.clear();
        m_pAI.reset();
        game::ResetAttackTroops2Shared();
        SetLogicStepCounter(0);
        TroopFixture::TearDown();
    }

    game::CAI_ResourceManager& Resources() const { return *m_pAI->Player().m_context.resourceManager; }
    game::CAI_InterestManager& Interests() const { return *m_pAI->Player().m_context.interestManager; }

    /// An own resource of a battalion of the class and troop type at the point, with its fight power.
    game::SAI_Resource& Own(const char* name, uint32_t clase, uint32_t tipo, TVector2 pos, float melee = 0.0f,
                            float charge = 0.0f, float distance = 0.0f)
    {
        // Indexed by clase, so clase must be 0, 1 or 2; the natives see these as infantry, cavalry
        // and artillery.
        static constexpr uint32_t kDef[] = {1, 9, 10};
        const uint32_t id = MakeTropa(kDef[clase], tipo, 400);
        // Class and type are written into the battalion's data directly, so the natives' answers
        // do not hang on what MakeTropa derives from the definition.
        Datos(id).m_ClaseTropa = clase;
        Datos(id).m_TipoTropa = tipo;
        game::SAI_Resource& resource = m_pAI->AddResource(Tropa(id));
        resource.m_pos = pos;
        resource.m_fightPower.m_melee = melee;
        resource.m_fightPower.m_charge = charge;
        resource.m_fightPower.m_distance = distance;
        // The global power is computed from the parts, so it must be refreshed after they are set.
        // RI and RC together come to 5.
        resource.m_fightPower.UpdateGlobal();
        Name(name, &resource);
        return resource;
    }
    game::SAI_Resource& Enemy(const char* name, uint32_t id, TVector2 pos)
    {
        // The reference is to the record, not to the list's slot, so it stays valid when the list
        // grows.
        auto& resource = *Resources().m_enemyResources.emplace_back(std::make_unique<game::SAI_Resource>());
        // No battalion is created for this id; an enemy here is just a record with a flag, a
        // position and a power.
        resource.m_idTropa = id;
        resource.m_flg = game::SAI_Resource::kEnemy;
        resource.m_pos = pos;
        // Enemies share one strength: E1 and E2 are what makes the influence at (1000, 1000) equal
        // -8.
        resource.m_fightPower.m_melee = 8.0f;
        resource.m_fightPower.UpdateGlobal();
        Name(name, &resource);
        return resource;
    }
    // Ids follow the order of creation, so I1 has 0 and I3 has 2. A node of -1 means no graph
    // node, and a secondary interest goes to the manager's other list, outside the primary ones.
    game::CAI_Interes& Interest(const char* name, int32_t kind, TVector2 pos, float priority,
                                int32_t node = -1, bool secondary = false)
    {
        game::CAI_Interes& interest = m_pAI->AddInterest(kind, priority, pos, -1, secondary);
        interest.m_data.m_idNodo = node;
        Name(name, &interest);
        return interest;
    }
    static game::sSubCondicion Protect(const char* zone)
    {
        game::sSubCondicion sub(2);
        // The buffer is cleared first so that two conditions for the same zone are equal to the
        // last byte and the name ends in a zero. The zone name must be shorter than the buffer.
        std::memset(sub.m_Parametros, 0, sizeof(sub.m_Parametros));
        std::memcpy(sub.m_Parametros, zone, std::strlen(zone));
        return sub;
    }
    // The node carries the same condition that appears in a victory group, which is how a map
    // objective is matched to its group.
    game::CAI_GraphNode& ObjectiveNode(int32_t id, const game::sSubCondicion& sub)
    {
        game::CAI_GraphNode& node = m_pAI->AddSquareNode(id, 0.0f, 0.0f, 100.0f);
        node.m_bObjetivoMapa = true;
        node.m_subCondicion = sub;
        return node;
    }
    template <class T> T& Objective(const char* name, std::unique_ptr<T> objective)
    {
        // Taken before the move: the list takes over ownership, but the object stays at its
        // address.
        T& out = *objective;
        m_Objectives.m_objectives.push_back(std::move(objective));
        Name(name, &out);
        return out;
    }
    /// The pointer becomes a script global of that name; results show it by the name.
    void Name(const std::string& name, void* pointer)
    {
        // The entry is never removed, and neither is the global, so a script can still use the
        // name after the record is destroyed. The tests of stale pointers rely on this.
        m_Names[pointer] = name;
        CScriptHost::Get()->SetGlobalVariant(SVariant(pointer), name.c_str());
    }

    // Goes from resources to the enemy group, then nodes, interests, victory groups, buildings and
    // objectives, as later steps use pointers and nodes made by earlier ones.
    void BuildWorld()
    {
        // Lies 200 from I1, while RC lies 2000 from it; the average, 1100, is what interest_MyDist
        // gives once I1 holds both.
        RI = &Own("RI", 0, 0x1, {1000.0f, 1200.0f}, 2.0f, 0.0f, 1.0f);
        RC = &Own("RC", 1, 0x80, {3000.0f, 1000.0f}, 2.0f, 4.0f);
        RA = &Own("RA", 2, 0x2000, {5000.0f, 5000.0f}, 0.0f, 0.0f, 1.0f);
        RM = &Own("RM", 0, 0x10, {7000.0f, 1000.0f});
        RH = &Own("RH", 2, 0x4000, {7000.0f, 2000.0f});
        // A resource without a battalion: its class tests answer false, and its info shows the id
        // 42 as 0000002a.
        R0 = &m_pAI->AddResource(nullptr, 42);
        Name("R0", R0);
        // Later than the current step 130, so RC counts as busy while RI counts as free.
        RC->m_TickSoyLibre = 500;
        E1 = &Enemy("E1", 900, {1100.0f, 1000.0f});
        E2 = &Enemy("E2", 901, {1500.0f, 1000.0f});
        // Left out of the group, but still counted by natives that go over the enemy records, such
        // as interest_DistEnemy.
        E3 = &Enemy("E3", 902, {1000.0f, 11000.0f});
        auto& group = *Resources().m_enemyGroups.emplace_back(std::make_unique<game::CAI_EnemyGroup>());
        group.Init(0);
        group.m_resources = {E1, E2};
        // The midpoint of E1 and E2, and also the position given to I4, the interest for this
        // army.
        group.m_center = {1300.0f, 1000.0f};

        ObjectiveNode(1, Protect("A"));
        ObjectiveNode(2, Protect("B"));
        ObjectiveNode(3, Protect("C"));
        I1 = &Interest("I1", game::TI_OBJETIVO_MAPA, {1000.0f, 1000.0f}, 1.0f, 1);
        I2 = &Interest("I2", game::TI_OBJETIVO_MAPA, {9000.0f, 9000.0f}, 1.0f, 2);
        // The highest priority among the interests, which makes I3 the default winner and the
        // objective a new strategic zone is attached to.
        I3 = &Interest("I3", game::TI_OBJETIVO_MAPA, {4000.0f, 4000.0f}, 5.0f, 3);
        I4 = &Interest("I4", game::TI_EJERCITO_ENEMIGO, {1300.0f, 1000.0f}, 1.0f);
        // Ties the interest to the enemy group initialised with 0 above.
        I4->m_data.m_idElement = 0;
        I5 = &Interest("I5", game::TI_PUENTE, {6000.0f, 2000.0f}, 2.0f);
        // These three fields differ from the other interests so that the getters have a
        // non-default value to return.
        I5->m_bRatificado = true;
        I5->m_fRandom = 0.25f;
        I5->m_bFitsExtraTroops = true;
        // A secondary interest close to I1, so it does not count among the primary ones.
        game::CAI_Interes& high = Interest("H", game::TI_ZONA_ELEVADA, {1200.0f, 1200.0f}, 0.0f, -1, true);
        I1->AddNearInterest(&high);
        // Zone A is in both groups, which makes the order matter: for I1 the first group gives I2,
        // while for I3 only the second applies and gives I1.
        m_Battle.m_Objetivos0 = {{Protect("A"), Protect("B")}, {Protect("C"), Protect("A")}};

        game::CAI_GraphNode& node = *m_pAI->Graph().FindNode(1);
        AddBuilding(node, {1500.0f, 0.0f, 1000.0f}, 3, 11);
        AddBuilding(node, {1000.0f, 0.0f, 2000.0f}, 0, 4);
        // Too far from I1 to count: its 5 modules would otherwise turn the 3 in the terrain result
        // into 8.
        AddBuilding(node, {9000.0f, 0.0f, 9000.0f}, 5, 11);

        OZ = &Objective("OZ", std::make_unique<game::CAI_Objective_ConquestZone>());
        OZ->m_uLastCombatTick = 100;
        OZ->m_node = 1; // as if built on I1's node: it covers no interest the tests create
        OF = &Objective("OF", std::make_unique<game::CAI_Objective_AttackTroops2>());
        // Objective and interest refer to each other, so both lookups, from interest to objective
        // and back, have something to find.
        OF->m_interest = I5;
        I5->m_pObjective = OF;
        OX = &Objective("OX", std::make_unique<CFakeAIObjective>());
        OX->m_iKind = game::OBJ_ATTACK_TROOPS;
        // Set to false because the native answers true for a bad pointer; the two outcomes can
        // then be told apart.
        OX->m_bMayStealResources = false;
        // A real address that is in none of the player's lists, for checking that natives look a
        // pointer up before using it.
        Name("DEAD", &m_NotARecord);
    }
    static void AddBuilding(game::CAI_GraphNode& node, TVector3 pos, size_t modules, uint32_t type)
    {
        // The element id is the count before insertion, so a node's buildings are numbered from 0
        // upwards.
        auto building = std::make_unique<game::CAI_Building>(static_cast<int32_t>(node.m_elements.size()),
                                                             node.m_id, nullptr);
        building->m_pos = pos;
        building->m_modules.resize(modules);
        building->m_TipoEdificio = type;
        node.m_elements.push_back(std::move(building));
    }

    /// Runs a chunk of script; false when it fails.
    bool Run(const std::string& chunk)
    {
        lua_State* state = CScriptHost::Get()->GetLuaState();
        // No results are requested, so success leaves the stack as it was; a failed load or call
        // leaves one error value, which is popped below.
        const bool ok =
            luaL_loadbuffer(state, chunk.data(), chunk.size(), "test") == 0 && lua_pcall(state, 0, 0, 0) == 0;
        if (!ok)
        {
            // An error value need not be a string, and lua_tostring gives null for one that cannot
            // be converted. A later success does not clear this text.
            m_LastError = lua_isstring(state, -1) ? lua_tostring(state, -1) : "";
            lua_pop(state, 1);
        }
        return ok;
    }
    /// The results of a script expression (a call list), shown as text: values joined by commas, tables in
    /// braces, pointers by their names, nil as "nil".
    std::string Eval(const std::string& expression)
    {
        // Wrapping the expression in a function lets the host collect its results. Only syntax
        // errors are caught here; a failure while the expression runs shows up in the call below
        // as plain "error".
        if (!Run("function probe() return " + expression + " end"))
            return "error: " + m_LastError;
        CScriptHost& host = *CScriptHost::Get();
        host.BeginCall("probe");
        VariantList results;
        if (!host.CallFunction(results))
            return "error";
        std::string text;
        // The results are a flat list in which a table takes several entries, so Describe moves
        // the position instead of a loop counter.
        size_t position = 0;
        while (position < results.size())
        {
            if (!text.empty())
                text += ",";
            text += Describe(results, position);
        }
        return text;
    }
    // Consumes one value, or a whole table by calling itself. The result {I2} arrives as an array
    // size of 1 followed by a pointer and becomes "{I2}"; position ends just past the last entry
    // read.
    std::string Describe(const VariantList& values, size_t& position) const
    {
        const SVariant& value = values[position++];
        char buffer[160];
        switch (value.GetType())
        {
        case VARIANT_BOOL:
            return value.GetBool() ? "true" : "false";
        case VARIANT_NUMBER:
            // %g keeps six significant digits, which is why the tests expect texts such as 3533.33
            // and 3.40282e+38.
            std::snprintf(buffer, sizeof buffer, "%g", value.GetNumber());
            return buffer;
        case VARIANT_TEXT:
            return std::string("'") + (value.GetText() ? value.GetText() : "") + "'";
        case VARIANT_POINTER:
        {
            // A script's nil arrives as a null pointer.
            if (value.GetPointer() == nullptr)
                return "nil";
            // The lookup uses the address alone, so it also works for a record that no longer
            // exists; an address never named shows as "?".
            const auto found = m_Names.find(value.GetPointer());
            return found != m_Names.end() ? found->second : "?";
        }
        case VARIANT_ARRAY_SIZE:
        {
            std::string list = "{";
            // The second condition stops at the end of the list should the announced size be
            // larger than what follows.
            for (uint32_t k = 0; k < value.GetArraySize() && position < values.size(); ++k)
                list += (k > 0 ? "," : "") + Describe(values, position);
            return list + "}";
        }
        case VARIANT_FIGHT_POWER:
        {
            const game::SAI_FightPower& fp = *value.GetFightPower();
            std::snprintf(buffer, sizeof buffer, "fp(%g %g %g %g %g)", static_cast<double>(fp.m_melee),
                          static_cast<double>(fp.m_charge), static_cast<double>(fp.m_distance),
                          static_cast<double>(fp.m_post), static_cast<double>(fp.m_global));
            return buffer;
        }
        default:
            return "none";
        }
    }

    std::unique_ptr<CFakeAIPlayer> m_pAI;
    game::CAI_ObjectiveManager m_Objectives;
    game::CAI_BattleManager m_Manager;
    game::CBattleMapData m_Battle{nullptr, nullptr, nullptr};
    // Takes the address of m_Battle, so it is declared after it.
    game::svcCondicionesVictoria m_Victoria{&m_Battle, nullptr};
    std::map<const void*, std::string> m_Names;
    std::string m_LastError;
    int m_NotARecord = 0;
    // These pointers do not own anything; the records belong to the managers, and a test that
    // erases one leaves the pointer here dangling.
    game::SAI_Resource* RI = nullptr;
    game::SAI_Resource* RC = nullptr;
    game::SAI_Resource* RA = nullptr;
    game::SAI_Resource* RM = nullptr;
    game::SAI_Resource* RH = nullptr;
    game::SAI_Resource* R0 = nullptr;
    game::SAI_Resource* E1 = nullptr;
    game::SAI_Resource* E2 = nullptr;
    game::SAI_Resource* E3 = nullptr;
    game::CAI_Interes* I1 = nullptr;
    game::CAI_Interes* I2 = nullptr;
    game::CAI_Interes* I3 = nullptr;
    game::CAI_Interes* I4 = nullptr;
    game::CAI_Interes* I5 = nullptr;
    game::CAI_Objective_ConquestZone* OZ = nullptr;
    game::CAI_Objective_AttackTroops2* OF = nullptr;
    CFakeAIObjective* OX = nullptr;
};
