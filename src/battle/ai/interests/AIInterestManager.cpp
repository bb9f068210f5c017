// The interest manager: the fixed interests built from the AI graph, the four-stage cycle that drops,
// creates and scores interests, and the lookups the objectives and the script use.
#include "battle/ai/interests/AIInteres.h"

#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/graph/AIGraph.h"
#include "battle/ai/manager/AICharacter.h"
#include "battle/ai/objectives/AIObjectiveManager.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/troops/common/TroopFunctions.h"

#include <algorithm>

namespace game
{
namespace
{
using TEntry = CStateControl<CAI_InterestManager, 4>::TEntry;

// Builds one player's fixed interests from the AI graph, then keeps them current in a cycle of
// four stages: removal, events, new enemy armies, scoring. Init needs the current AI context to be
// set and builds in a fixed order, map objectives, then graph elements, then zones, because the
// zones gather the secondary interests around the map objectives. CreateInterest hands new
// interests to AddInterest, which refuses those an objective already covers; RemoveInterest takes
// the objective down before the interest. The lists own the interests, so a pointer handed out is
// good only until its interest is removed.
constexpr TEntry kStages[4] = {
    {0, &CAI_InterestManager::StageBorradoIntereses, "SCT_run_ST_BORRADO_INTERESES"},
    {1, &CAI_InterestManager::StageCreacionInteresesPorEventos, "SCT_run_ST_CREACION_INTERESES_POR_EVENTOS"},
    {2, &CAI_InterestManager::StageCreacionInteresesDinamicos, "SCT_run_ST_CREACION_INTERESES_DINAMICOS"},
    {3, &CAI_InterestManager::StageUpdateDatosIntereses, "SCT_run_ST_UPDATE_DATOS_INTERESES"},
};

/// A parapet stays an interest while its module keeps this share of its life.
constexpr float kParapetLifeShare = 0.3f;

CAI_Graph* Graph()
{
    const SAI_Context* context = GetCurrentAIContext();
    return context != nullptr ? context->graph : nullptr;
}

CAI_ObjectiveManager* Objectives()
{
    const SAI_Context* context = GetCurrentAIContext();
    return context != nullptr ? context->objectiveManager : nullptr;
}
} // namespace

CAI_InterestManager::CAI_InterestManager() = default;

CAI_InterestManager::~CAI_InterestManager()
{
    if (m_bInit)
        Release();
}

bool CAI_InterestManager::Init()
{
    // A second Init starts over: the old interests go and ids count from 0 again, so an id kept
    // from before may name another interest.
    Release();
    m_nextValidId = 0;
    if (SAI_Context* context = GetCurrentAIContext())
        context->interestManager = this;
    m_SCT_state.Setup(this, kStages);
    BuildMapObjectives();
    BuildElementInterests();
    BuildInterestingZones();
    m_bInit = true;
    return true;
}

void CAI_InterestManager::Release()
{
    // Primary interests hold references to secondary ones: they go first.
    m_interests.clear();
    m_secondaryInterests.clear();
    m_bInit = false;
}

bool CAI_InterestManager::Run()
{
    return m_SCT_state.Run();
}

CAI_Interes* CAI_InterestManager::CreateInterest(int32_t kind, int32_t idNodo, int32_t idElement,
                                                 int32_t idModulo, const TVector2& pos, bool secondary)
{
    auto interest = std::make_unique<CAI_Interes>();
    if (!interest->Init(m_nextValidId++, kind))
        return nullptr;
    // The braces follow the field order of TDataInteres, module before element, while the
    // parameters come element first.
    interest->m_data = TDataInteres{idNodo, idModulo, idElement, pos};
    interest->m_pos = pos;
    // Comes after m_data is filled, because the demand of an enemy army is looked up by the
    // element id in it.
    interest->ComputeNeededResources();
    return AddInterest(std::move(interest), secondary);
}

CAI_Interes* CAI_InterestManager::AddInterest(std::unique_ptr<CAI_Interes> interest, bool secondary)
{
    if (interest == nullptr)
        return nullptr;
    interest->m_choosenPossibleObjective = SAI_Character::GetFirstObjectiveKind(*interest);
    const CAI_ObjectiveManager* objectives = Objectives();
    // The interest is still owned here, so returning null also destroys it.
    if (objectives != nullptr && objectives->HasObjectiveFor(interest.get()))
        return nullptr;
    interest->m_forcedPriority =
        interest->m_type == TI_OBJETIVO_MAPA || interest->m_type == TI_EJERCITO_ENEMIGO;
    interest->m_priority = 0.0f;
    auto& list = secondary ? m_secondaryInterests : m_interests;
    list.push_back(std::move(interest));
    // The move emptied the local pointer, so the address comes from the list. It stays good while
    // the list grows, as only the owning pointers are moved.
    return list.back().get();
}

void CAI_InterestManager::RemoveInterest(CAI_Interes* pInterest)
{
    const auto found =
        std::find_if(m_interests.begin(), m_interests.end(),
                     [pInterest](const std::unique_ptr<CAI_Interes>& i) { return i.get() == pInterest; });
    if (found == m_interests.end())
        return;
    // The objective is removed while the interest is still alive, since the call is given the
    // interest's own pointer.
    if (pInterest->m_pObjective != nullptr)
    {
        if (CAI_ObjectiveManager* objectives = Objectives())
            objectives->RemoveObjectiveOf(pInterest);
    }
    m_interests.erase(found);
}

void CAI_InterestManager::RemoveBuildingInterests(int32_t buildingId)
{
    // Collected first and removed afterwards, because RemoveInterest erases from the very list the
    // loop walks.
    std::vector<CAI_Interes*> doomed;
    for (const std::unique_ptr<CAI_Interes>& interest : m_interests)
        if (interest->m_type == TI_EDIFICIO_OCUPADO && interest->m_data.m_idElement == buildingId)
            doomed.push_back(interest.get());
    for (CAI_Interes* interest : doomed)
        RemoveInterest(interest);
}

bool CAI_InterestManager::IsStillValid(const CAI_Interes& interest) const
{
    const CAI_Graph* graph = Graph();
    switch (interest.m_type)
    {
    case TI_ENEMIGOS_EN_ZONA:
    {
        const CAI_GraphNode* node = graph != nullptr ? graph->FindNode(interest.m_data.m_idNodo) : nullptr;
        return node != nullptr && !node->m_enemyResources.empty();
    }
    case TI_PARAPETO:
    {
        CAI_Building* building =
            graph != nullptr ? graph->FindBuildingElement(interest.m_data.m_idElement) : nullptr;
        if (building == nullptr || interest.m_data.m_idModulo < 0)
            return false;
        // A building was found, so there is a graph and therefore a context; the pointer needs no
        // null check here.
        const SAI_Context* context = GetCurrentAIContext();
        const CConstruccion* construccion =
            context->mapObjects != nullptr && interest.m_data.m_idElement >= 0
                ? context->mapObjects->GetConstruccion(static_cast<uint32_t>(interest.m_data.m_idElement))
                : nullptr;
        // The modules are refreshed before their life is read; without a construction the values
        // held so far are used.
        if (construccion != nullptr)
            building->RefreshModules(*construccion);
        const SAI_BuildingModule* module = building->Module(static_cast<size_t>(interest.m_data.m_idModulo));
        if (module == nullptr || module->m_VidaTotal <= 0)
            return false;
        // A module at 40 of 100 keeps its interest, one at 20 of 100 loses it. The check above
        // rules out a divisor of 0.
        return static_cast<float>(module->m_Vida) / static_cast<float>(module->m_VidaTotal) >=
               kParapetLifeShare;
    }
    default:
        // Kinds without a rule here stay valid; enemy armies whose group has gone are handled by
        // CreateEnemyArmies.
        return true;
    }
}

CAI_Interes* CAI_InterestManager::FindInterest(int32_t id) const
{
    if (id == -1)
        return nullptr;
    for (const std::unique_ptr<CAI_Interes>& interest : m_interests)
        if (interest->m_id == id)
            return interest.get();
    return nullptr;
}

// CreateInterest numbers both lists from one counter, so its ids match at most one interest and
// the search order does not change the answer.
CAI_Interes* CAI_InterestManager::FindAnyInterest(int32_t id) const
{
    if (CAI_Interes* found = FindInterest(id))
        return found;
    if (id == -1)
        return nullptr;
    for (const std::unique_ptr<CAI_Interes>& interest : m_secondaryInterests)
        if (interest->m_id == id)
            return interest.get();
    return nullptr;
}

void CAI_InterestManager::GetInterestsOfKind(int32_t kind, std::vector<CAI_Interes*>& out) const
{
    std::vector<CAI_Interes*> matching;
    for (const std::unique_ptr<CAI_Interes>& interest : m_interests)
        if (interest->m_type == kind)
            matching.push_back(interest.get());
    SortByPriority(matching, out);
}

void CAI_InterestManager::GetInterestsOfKindForElement(int32_t kind, int32_t elementId,
                                                       std::vector<CAI_Interes*>& out) const
{
    std::vector<CAI_Interes*> matching;
    for (const std::unique_ptr<CAI_Interes>& interest : m_interests)
        if (interest->m_type == kind && interest->m_data.m_idElement == elementId)
            matching.push_back(interest.get());
    SortByPriority(matching, out);
}

void CAI_InterestManager::SortByPriority(const std::vector<CAI_Interes*>& in, std::vector<CAI_Interes*>& out)
{
    // Reversing before a stable sort is what turns ties around: A 0.5, B 0.5, C 0.9 becomes C, B,
    // A and stays so. The two arguments must be different vectors, since assign may not read from
    // the vector it fills.
    out.assign(in.rbegin(), in.rend());
    std::stable_sort(out.begin(), out.end(),
                     [](const CAI_Interes* a, const CAI_Interes* b)
                     { return a->m_priority > b->m_priority; });
}

CAI_Interes* CAI_InterestManager::SelectBest(const std::vector<CAI_Interes*>& list)
{
    if (list.empty())
        return nullptr;
    CAI_Interes* best = list.front();
    // Ties keep the earlier entry, because Outranks is false between equals.
    for (size_t i = 1; i < list.size(); ++i)
        if (list[i]->Outranks(*best))
            best = list[i];
    return best;
}

bool CAI_InterestManager::StageBorradoIntereses(bool bEntering)
{
    // The entering call does no work and returns false; the other three stages follow the same
    // pattern.
    if (bEntering)
        return false;
    std::vector<TEventParam> kept;
    std::vector<int32_t> buildings;
    // Events 3 and 4 name a building and are used up here; the others stay queued in order. Types
    // 3, 1, 4 give two buildings and leave the 1.
    for (const TEventParam& event : m_eventos)
        if (event.type == 3 || event.type == 4)
            buildings.push_back(static_cast<int32_t>(event.edificio.idEdificio));
        else
            kept.push_back(event);
    m_eventos = std::move(kept);
    for (const int32_t building : buildings)
        RemoveBuildingInterests(building);
    std::vector<CAI_Interes*> invalid;
    for (const std::unique_ptr<CAI_Interes>& interest : m_interests)
        if (!IsStillValid(*interest))
            invalid.push_back(interest.get());
    for (CAI_Interes* interest : invalid)
        RemoveInterest(interest);
    return true;
}

bool CAI_InterestManager::StageCreacionInteresesPorEventos(bool bEntering)
{
    if (bEntering)
        return false;
    std::erase_if(m_eventos, [](const TEventParam& event) { return event.type == 1 || event.type == 2; });
    return true;
}

bool CAI_InterestManager::StageCreacionInteresesDinamicos(bool bEntering)
{
    if (bEntering)
        return false;
    CreateEnemyArmies();
    return true;
}

bool CAI_InterestManager::StageUpdateDatosIntereses(bool bEntering)
{
    if (bEntering)
        return false;
    for (const std::unique_ptr<CAI_Interes>& interest : m_interests)
    {
        interest->UpdatePriority();
        interest->UpdatePosition();
    }
    return true;
}

void CAI_InterestManager::BuildMapObjectives()
{
    const CAI_Graph* graph = Graph();
    if (graph == nullptr)
        return;
    for (const std::unique_ptr<CAI_GraphNode>& node : graph->m_nodos)
        if (node->m_bObjetivoMapa)
            CreateInterest(TI_OBJETIVO_MAPA, node->m_id, -1, -1, node->m_vObjMapaPos, false);
}

void CAI_InterestManager::BuildElementInterests()
{
    const CAI_Graph* graph = Graph();
    if (graph == nullptr)
        return;
    for (const std::unique_ptr<CAI_GraphNode>& node : graph->m_nodos)
        for (const std::unique_ptr<CAI_GraphNodeElement>& element : node->m_elements)
        {
            switch (element->type)
            {
            case kElementBuilding:
            {
                const auto& building = static_cast<const CAI_Building&>(*element);
                // Each module gets its own interest with its index in m_idModulo, which
                // IsStillValid uses to find the module again. A building without modules adds
                // none.
                for (size_t m = 0; m < building.m_modules.size(); ++m)
                    CreateInterest(TI_PARAPETO, node->m_id, element->id, static_cast<int32_t>(m),
                                   building.m_modules[m].m_center, true);
                break;
            }
            case kElementNarrowPass:
                // Passes go to the primary list as candidates for objectives; parapets and high
                // ground are secondary and are attached to a zone later.
                CreateInterest(TI_PUENTE, node->m_id, element->id, -1,
                               static_cast<const CAI_NarrowPass&>(*element).m_pos, false);
                break;
            case kElementHighGround:
                CreateInterest(TI_ZONA_ELEVADA, node->m_id, element->id, -1,
                               static_cast<const CAI_HighGround&>(*element).m_pos, true);
                break;
            default:
                break;
            }
        }
}

void CAI_InterestManager::BuildInterestingZones()
{
    constexpr float kZoneSq = kZoneDistance * kZoneDistance;
    std::vector<CAI_Interes*> zones;
    for (const std::unique_ptr<CAI_Interes>& interest : m_interests)
        if (interest->m_type == TI_OBJETIVO_MAPA)
            zones.push_back(interest.get());
    // By index: a new zone may be appended to the primary list while the secondary one is walked.
    for (size_t s = 0; s < m_secondaryInterests.size(); ++s)
    {
        CAI_Interes* secondary = m_secondaryInterests[s].get();
        const auto near = [&](const CAI_Interes* zone)
        {
            if (SquaredDistance(zone->m_pos, secondary->m_pos) < kZoneSq)
                return true;
            // Measuring to the members as well lets a zone grow in a chain. With members at x 0
            // and 4000 a zone of interest stands at 2000; a newcomer at 8000 is 6000 from it but
            // 4000 from the last member, so it joins.
            return std::any_of(zone->m_nearInterests.begin(), zone->m_nearInterests.end(),
                               [&](const CAI_Interes* member)
                               { return SquaredDistance(member->m_pos, secondary->m_pos) < kZoneSq; });
        };
        // Takes the first zone within reach, not the nearest. Map objectives were listed first, so
        // they win over zones of interest.
        const auto found = std::find_if(zones.begin(), zones.end(), near);
        if (found != zones.end())
        {
            (*found)->AddNearInterest(secondary);
            continue;
        }
        CAI_Interes* zone =
            CreateInterest(TI_ZONA_INTERESANTE, secondary->m_data.m_idNodo, -1, -1, secondary->m_pos, false);
        if (zone == nullptr)
            continue;
        // The founder becomes a member too: the mean of one leaves the zone where it is, and later
        // interests are measured against it.
        zone->AddNearInterest(secondary);
        zones.push_back(zone);
    }
}

void CAI_InterestManager::CreateEnemyArmies()
{
    const SAI_Context* context = GetCurrentAIContext();
    const CAI_ResourceManager* resources = context != nullptr ? context->resourceManager : nullptr;
    if (resources == nullptr)
        return;
    std::vector<CAI_Interes*> found;
    for (const std::unique_ptr<CAI_EnemyGroup>& group : resources->m_enemyGroups)
    {
        // The group's id in m_idElement is the key that keeps a group from getting a second
        // interest. The call refills the vector, so nothing is left over from the previous group.
        GetInterestsOfKindForElement(TI_EJERCITO_ENEMIGO, group->m_id, found);
        if (!found.empty())
            continue;
        const CAI_GraphNode* node =
            context->graph != nullptr ? context->graph->NodeAt(group->m_center) : nullptr;
        CreateInterest(TI_EJERCITO_ENEMIGO, node != nullptr ? node->m_id : -1, group->m_id, 0,
                       group->m_center, false);
    }
    // Armies whose group has gone are dropped unless an objective still holds them. Walking this
    // separate list lets RemoveInterest erase from the real one during the loop.
    std::vector<CAI_Interes*> armies;
    GetInterestsOfKind(TI_EJERCITO_ENEMIGO, armies);
    for (CAI_Interes* army : armies)
        if (army->m_pObjective == nullptr && resources->FindEnemyGroup(army->m_data.m_idElement) == nullptr)
            RemoveInterest(army);
}
} // namespace game
