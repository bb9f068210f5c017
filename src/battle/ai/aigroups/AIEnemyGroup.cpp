// Clusters of battalions of one side.
#include "battle/ai/aigroups/AIEnemyGroup.h"

#include "battle/ai/resources/AIResource.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"

#include <algorithm>
#include <cmath>

namespace game
{
// Keeps a cluster's centre and fight power in step with its list of battalion records. Adding or
// removing records ends in Update, which derives both values again from the whole list through
// MeanPosition and SumFightPower. The bounding box is not part of that: ComputeBoundingBox reads
// the stored centre, so it has to run after the last change to the list, and again once positions
// move. The counting and distance queries read the records' current data and store nothing.
SAI_FightPower SumFightPower(const std::vector<SAI_Resource*>& resources)
{
    SAI_FightPower sum;
    for (const SAI_Resource* resource : resources)
        sum = SAI_FightPower::Sum(sum, resource->m_fightPower);
    return sum;
}

TVector2 MeanPosition(const std::vector<SAI_Resource*>& resources)
{
    TVector2 sum{};
    for (const SAI_Resource* resource : resources)
        sum = {sum.x + resource->m_pos.x, sum.y + resource->m_pos.y};
    const float n = static_cast<float>(resources.size());
    // An empty list would divide 0 by 0 and give NaN, which is why Update leaves early for one.
    // Records at (0, 0) and (100, 200) give (50, 100).
    return {sum.x / n, sum.y / n};
}

void CAI_EnemyGroup::Init(int32_t id)
{
    Reset();
    m_id = id;
    m_bInit = true;
}

void CAI_EnemyGroup::Reset()
{
    m_id = -1;
    ClearResources();
    for (TVector2& corner : m_BBPoints)
        corner = {};
    m_BB_XSize = 0.0f;
    m_BB_YSize = 0.0f;
}

// Leaves the id and the box alone, so Update can use it for a group that has just lost its last
// record.
void CAI_EnemyGroup::ClearResources()
{
    m_resources.clear();
    m_center = {};
    m_fightPower.Zero();
}

// Duplicates are not filtered: a record added twice weighs double in the centre and the fight
// power.
void CAI_EnemyGroup::AddResource(SAI_Resource* pResource)
{
    m_resources.push_back(pResource);
    Update();
}

void CAI_EnemyGroup::AddResources(const std::vector<SAI_Resource*>& resources)
{
    m_resources.insert(m_resources.end(), resources.begin(), resources.end());
    Update();
}

void CAI_EnemyGroup::RemoveResource(SAI_Resource* pResource)
{
    // Only the first match goes, so a record that was added twice stays in the group once.
    const auto found = std::find(m_resources.begin(), m_resources.end(), pResource);
    if (found != m_resources.end())
        m_resources.erase(found);
    Update();
}

void CAI_EnemyGroup::RemoveResourceIfPresent(SAI_Resource* pResource)
{
    if (HasResource(pResource))
        RemoveResource(pResource);
}

bool CAI_EnemyGroup::HasResource(const SAI_Resource* pResource) const
{
    return std::find(m_resources.begin(), m_resources.end(), pResource) != m_resources.end();
}

void CAI_EnemyGroup::Update()
{
    if (m_resources.empty())
    {
        ClearResources();
        return;
    }
    m_center = MeanPosition(m_resources);
    m_fightPower = SumFightPower(m_resources);
}

float CAI_EnemyGroup::MinDistanceSq(const TVector2& point) const
{
    float best = 3.4028235e38f;
    for (const SAI_Resource* resource : m_resources)
    {
        const float dx = resource->m_pos.x - point.x;
        const float dz = resource->m_pos.y - point.y;
        // Squared distances avoid the root, so callers must compare with a squared limit: an
        // offset of (3, 4) gives 25, not 5.
        best = std::min(best, dx * dx + dz * dz);
    }
    return best;
}

uint32_t CAI_EnemyGroup::CountTroopsThreatening(const TVector2& point) const
{
    uint32_t count = 0;
    for (const SAI_Resource* resource : m_resources)
    {
        const CTropaBase* tropa = resource->m_ptrTropa;
        if (tropa == nullptr)
            continue;
        // Class 2 has to pass the effective range test; for the other classes it is enough that
        // the point falls in some range band, -1 being none.
        const bool threatens = tropa->m_svcDatosTropa.m_ClaseTropa == 2 ? IsInEffectiveRange(*tropa, point)
                                                                        : RangeBandTo(*tropa, point) != -1;
        if (threatens)
            ++count;
    }
    return count;
}

uint32_t CAI_EnemyGroup::CountFightingTroops() const
{
    uint32_t count = 0;
    for (const SAI_Resource* resource : m_resources)
    {
        if (resource->m_ptrTropa == nullptr)
            continue;
        // A state missing from this list counts as not fighting, so a new fighting state must be
        // added here.
        switch (resource->m_ptrTropa->GetStateAction())
        {
        case 3:
        case 5:
        case 6:
        case 8:
        case 9:
            ++count;
            break;
        default:
            break;
        }
    }
    return count;
}

void CAI_EnemyGroup::ComputeBoundingBox(const TVector2& viewpoint)
{
    float theta = 0.0f;
    // A viewpoint of exactly (0, 0) stands for none and leaves the angle at 0, which gives a box
    // along the map axes.
    if (viewpoint.x != 0.0f || viewpoint.y != 0.0f)
    {
        TVector2 dir{viewpoint.x - m_center.x, viewpoint.y - m_center.y};
        const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
        if (length > 0.0f)
            dir = {dir.x / length, dir.y / length};
        // The angle is measured from the y axis towards x, so w below runs along the line to the
        // viewpoint and u across it. With the viewpoint due +x of the centre, the angle is a
        // quarter turn, w equals x and u equals -y.
        theta = std::atan2(dir.x, dir.y);
    }
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    float umax = -500000000.0f;
    float wmax = -500000000.0f;
    float umin = 3.4028235e38f;
    float wmin = 3.4028235e38f;
    for (const SAI_Resource* resource : m_resources)
    {
        const float u = resource->m_pos.x * c - resource->m_pos.y * s;
        const float w = resource->m_pos.x * s + resource->m_pos.y * c;
        umax = std::max(umax, u);
        umin = std::min(umin, u);
        wmax = std::max(wmax, w);
        wmin = std::min(wmin, w);
    }
    // A single record, or records exactly in line, would give a side of length 0; such a side is
    // widened to 500.
    if (umax == umin)
    {
        umax += 250.0f;
        umin -= 250.0f;
    }
    if (wmax == wmin)
    {
        wmax += 250.0f;
        wmin -= 250.0f;
    }
    // The inverse of the rotation above, taking corners back to map coordinates. Corners 0 and 3
    // get wmax, the side towards the viewpoint, and the order runs round the box.
    const auto back = [c, s](float u, float w) { return TVector2{u * c + w * s, w * c - u * s}; };
    m_BBPoints[0] = back(umax, wmax);
    m_BBPoints[1] = back(umax, wmin);
    m_BBPoints[2] = back(umin, wmin);
    m_BBPoints[3] = back(umin, wmax);
    m_BB_XSize = umax - umin;
    m_BB_YSize = wmax - wmin;
}
} // namespace game
