// The interest: its identity, scoring, position and the troops it needs.
#include "battle/ai/interests/AIInteres.h"

#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/graph/AIGraph.h"
#include "battle/ai/manager/AICharacter.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/DatosAIBatalla.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/troops/common/TroopFunctions.h"
#include "core/runtime/Random.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace game
{
namespace
{
// Scores one interest and keeps its place, its graph node and its demand for troops in step with
// the battle. Init comes first because it resets the state; the creator then fills m_data and
// m_pos, which the other methods read. The battle is reached through the current AI context, and a
// missing part of it counts as zero or as no groups. UpdatePriority leaves its result in
// m_priority and m_forcedPriority, the two values Outranks compares.
constexpr float kNoDistance = 3.4028235e38f;

constexpr std::array<const char*, TI_NUM> kKindNames = {
    "TI_VOID",
    "TI_OBJETIVO_MAPA",
    "TI_ENEMIGOS_EN_ZONA",
    "TI_EDIFICIO_OCUPADO",
    "TI_ZONA_ELEVADA",
    "TI_PASO_DIFICIL",
    "TI_PARAPETO",
    "TI_PUENTE",
    "TI_EJERCITO_ENEMIGO",
    "TI_ZONA_INTERESANTE",
    "TI_ZONA_ESTRATEGICA",
    "TI_SAN_PETERSBURGO",
};

float Clamp01Interest(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

/// The smallest squared distance from the point to a group's centre; kNoDistance without groups.
float NearestCentreSq(const std::vector<std::unique_ptr<CAI_EnemyGroup>>& groups, const TVector2& point)
{
    float best = kNoDistance;
    for (const std::unique_ptr<CAI_EnemyGroup>& group : groups)
        best = std::min(best, SquaredDistance(group->m_center, point));
    return best;
}

// A null row gives the kind a base of 0, and with it a priority of 0, whatever the surroundings
// yield.
const svcDatosAIBatalla::SBasePriorityCoefs* BasePriorityRow(const svcDatosAIBatalla& tuning, int32_t kind)
{
    switch (kind)
    {
    case TI_OBJETIVO_MAPA:
        return &tuning.BASE_PRIORITY.OBJETIVO_MAPA;
    case TI_PUENTE:
        return &tuning.BASE_PRIORITY.PUENTE;
    case TI_EJERCITO_ENEMIGO:
    case TI_SAN_PETERSBURGO:
        return &tuning.BASE_PRIORITY.EJERCITO_ENEMIGO;
    case TI_ZONA_INTERESANTE:
        return &tuning.BASE_PRIORITY.ZONA_INTERESANTE;
    default:
        return nullptr;
    }
}

// Adds up the influence points that reach the place: full intensity up to the inner radius, then a
// straight fall to nothing at the outer one. With radii 100 and 300, an intensity of 0.8 counts as
// 0.4 at distance 200. The falling branch runs only for r1 < d < r2, so its divisor is above zero.
float Influence(const SAI_Character* character, const TVector2& point)
{
    if (character == nullptr)
        return 0.0f;
    float sum = 0.0f;
    for (const SAI_InfluencePoint& influence : character->m_InfluencePoints)
    {
        const float d = std::sqrt(SquaredDistance(influence.center, point));
        const float r1 = influence.radius.x;
        const float r2 = influence.radius.y;
        if (d <= r1)
            sum += influence.intensity;
        else if (d < r2)
            sum += influence.intensity * (1.0f - (d - r1) / (r2 - r1));
    }
    return Clamp01Interest(sum);
}
} // namespace

const char* InterestKindName(int32_t kind)
{
    return kind >= 0 && kind < TI_NUM ? kKindNames[static_cast<size_t>(kind)] : "UNKNOWN";
}

bool CAI_Interes::Init(int32_t id, int32_t kind)
{
    Reset();
    // The id -1 stands for no interest; the object is then left as Reset made it.
    if (id == -1)
        return false;
    m_id = id;
    m_choosenPossibleObjective = -1;
    m_type = kind;
    m_fRandom = RandomFloat();
    m_nearInterests.clear();
    m_bInit = true;
    return true;
}

void CAI_Interes::Reset()
{
    m_priority = 0.0f;
    m_forcedPriority = false;
    m_type = TI_VOID;
    m_id = -1;
    m_pObjective = nullptr;
    m_pos = {};
    m_bRatificado = false;
    m_interestingResources.list.clear();
    m_bInfantryInteresting = false;
    m_bCavalryInteresting = false;
    m_bArtilleryInteresting = false;
    m_fStrategicPriority = 0.0f;
    m_fStrategicAngle = 0.0f;
    m_fRandom = 0.0f;
    m_bFitsExtraTroops = false;
}

// The priority is a base from the tuning and the character's traits, multiplied by a value from
// the interest's surroundings.
void CAI_Interes::UpdatePriority()
{
    const SAI_Context* context = GetCurrentAIContext();
    const svcDatosAIBatalla* tuning = context != nullptr ? context->tuning : nullptr;
    const SAI_Character* character = context != nullptr ? context->character : nullptr;
    const CAI_ResourceManager* resources = context != nullptr ? context->resourceManager : nullptr;
    const CAI_InterestManager* interests = context != nullptr ? context->interestManager : nullptr;
    m_forcedPriority =
        m_type == TI_OBJETIVO_MAPA || m_type == TI_EJERCITO_ENEMIGO || m_type == TI_SAN_PETERSBURGO;

    float base = 0.0f;
    if (const svcDatosAIBatalla::SBasePriorityCoefs* row =
            tuning != nullptr ? BasePriorityRow(*tuning, m_type) : nullptr)
    {
        const float aggressive = character != nullptr ? character->m_fdata[0] : 0.0f;
        const float conqueror = character != nullptr ? character->m_fdata[1] : 0.0f;
        // Traits 0.6 and 0.5 with coefficients 0.5 and 0.4 and a constant of 0.2 give 0.2 + 0.3 +
        // 0.2 = 0.7.
        base = Clamp01Interest(row->CONST_COEF + row->AGRESSIVE_COEF * aggressive +
                               row->CONQUEROR_COEF * conqueror);
    }

    const float n = kReferenceDistance;
    const float dE2 = resources != nullptr ? NearestCentreSq(resources->m_enemyGroups, m_pos) : kNoDistance;
    const float dA2 = resources != nullptr ? NearestCentreSq(resources->m_allyGroups, m_pos) : kNoDistance;
    const float influenceCoef = tuning != nullptr ? tuning->PRIORITY_COEFS.INFLUENCE : 0.0f;
    const float dispersionCoef = tuning != nullptr ? tuning->PRIORITY_COEFS.DISPERSION : 0.0f;
    // Squared distances to the other primary interests, measured against the squared reference
    // distance: two others at 37500 add 0.25 each and give 0.5. Farther neighbours raise the sum,
    // which stops at 1. Armies are left out.
    const auto dispersion = [&]()
    {
        float sum = 0.0f;
        if (interests != nullptr)
            for (const std::unique_ptr<CAI_Interes>& other : interests->m_interests)
                if (other.get() != this && other->m_type != TI_EJERCITO_ENEMIGO)
                    sum += SquaredDistance(other->m_pos, m_pos) / (n * n);
        return std::min(sum, 1.0f);
    };

    float value = 0.0f;
    switch (m_type)
    {
    case TI_OBJETIVO_MAPA:
    {
        const float crowding = std::min(0.1f * static_cast<float>(m_nearInterests.size()), 1.0f);
        float spread = 0.5f * dispersion() + 0.5f * crowding;
        // The sign turns when an enemy group is strictly nearer than any allied one: a spread of
        // 0.45 becomes -0.45 and can pull the priority below 0. Without groups on either side the
        // distances are equal and the sign stays.
        if (dE2 < dA2)
            spread = -spread;
        value = influenceCoef * Influence(character, m_pos) + dispersionCoef * spread;
        break;
    }
    case TI_EJERCITO_ENEMIGO:
    {
        // An army sits on its own group's centre: with nothing between them the ratio counts as even.
        const float ratio = dE2 > 0.0f ? std::min(dA2 / dE2, 1.0f) : 1.0f;
        // The ratio compares squares: allies at 30000 and enemies at 60000 give 0.25, not 0.5. It
        // reaches 1 once allies are no nearer than enemies.
        value = influenceCoef * Influence(character, m_pos) +
                dispersionCoef * (0.5f * ratio + 0.5f * dispersion());
        break;
    }
    case TI_PUENTE:
    case TI_ZONA_INTERESANTE:
        // Falls in a straight line from 1 on an allied centre to 0 at the reference distance;
        // 15000 away gives 0.8. Without allied groups the huge distance clamps to 0.
        value = Clamp01Interest(1.0f - std::sqrt(dA2) / n);
        break;
    case TI_SAN_PETERSBURGO:
        value = 1.0f;
        break;
    default:
        break;
    }
    m_priority = base * value;
}

void CAI_Interes::UpdatePosition()
{
    if (m_type != TI_EJERCITO_ENEMIGO && m_type != TI_SAN_PETERSBURGO)
        return;
    const SAI_Context* context = GetCurrentAIContext();
    const CAI_EnemyGroup* group = context != nullptr && context->resourceManager != nullptr
                                      ? context->resourceManager->FindEnemyGroup(m_data.m_idElement)
                                      : nullptr;
    // A group that can no longer be found leaves the last known position and node in place.
    if (group == nullptr)
        return;
    m_data.m_pos = group->m_center;
    m_pos = group->m_center;
    const CAI_GraphNode* node = context->graph != nullptr ? context->graph->NodeAt(group->m_center) : nullptr;
    m_data.m_idNodo = node != nullptr ? node->m_id : -1;
}

void CAI_Interes::ComputeNeededResources()
{
    // Starting from a fresh demand keeps the sums below from piling up over repeated calls, and
    // gives kinds without a case the default demand.
    m_neededRes = CAI_NeededResources{};
    const SAI_Context* context = GetCurrentAIContext();
    const CAI_ResourceManager* resources = context != nullptr ? context->resourceManager : nullptr;
    switch (m_type)
    {
    case TI_PUENTE:
        m_neededRes.m_fp.m_distance = 2.0f;
        m_neededRes.m_fp.UpdateGlobal();
        m_neededRes.m_fpArtilleria.m_distance = 1.0f;
        m_neededRes.m_fpArtilleria.UpdateGlobal();
        break;
    case TI_EJERCITO_ENEMIGO:
        if (const CAI_EnemyGroup* group =
                resources != nullptr ? resources->FindEnemyGroup(m_data.m_idElement) : nullptr)
        {
            m_neededRes.m_fp = group->m_fightPower;
            m_neededRes.m_fpArtilleria = group->m_fightPower;
            m_neededRes.m_fpArtilleria.Divide(5.0f);
        }
        break;
    case TI_SAN_PETERSBURGO:
        if (resources != nullptr)
        {
            for (const std::unique_ptr<SAI_Resource>& enemy : resources->m_enemyResources)
                m_neededRes.m_fp.Add(enemy->m_fightPower);
            m_neededRes.m_fpArtilleria = m_neededRes.m_fp;
            m_neededRes.m_fpArtilleria.Divide(5.0f);
        }
        break;
    default:
        break;
    }
}

void CAI_Interes::AddNearInterest(CAI_Interes* pInterest)
{
    m_nearInterests.push_back(pInterest);
    // Only a zone of interest moves; a map objective keeps its place however many neighbours it
    // gathers.
    if (m_type != TI_ZONA_INTERESANTE)
        return;
    TVector2 sum{};
    for (const CAI_Interes* near : m_nearInterests)
        sum = {sum.x + near->m_pos.x, sum.y + near->m_pos.y};
    // The push above makes the count at least 1. Members at x 0, 4000 and 8000 put the zone at
    // 4000; the position it was created with has no weight of its own.
    const float count = static_cast<float>(m_nearInterests.size());
    m_pos = {sum.x / count, sum.y / count};
}

void CAI_Interes::SetInterestingClasses(bool bInfantry, bool bCavalry, bool bArtillery)
{
    m_bInfantryInteresting = bInfantry;
    m_bCavalryInteresting = bCavalry;
    m_bArtilleryInteresting = bArtillery;
}

bool CAI_Interes::Outranks(const CAI_Interes& other) const
{
    // A forced interest at 0.1 beats an unforced one at 0.9. Equal ones do not outrank each other,
    // which lets SelectBest keep the earlier.
    if (m_forcedPriority != other.m_forcedPriority)
        return m_forcedPriority;
    return m_priority > other.m_priority;
}
} // namespace game
