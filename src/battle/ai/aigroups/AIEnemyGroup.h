// game::CAI_EnemyGroup, a cluster of battalions of one side standing close together, with its centre, fight
// power and a bounding box turned towards a viewpoint.
#pragma once

#include "battle/troops/common/FightPower.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <vector>

namespace game
{
struct SAI_Resource;

class CAI_EnemyGroup
{
public:
    CAI_EnemyGroup() = default;
    virtual ~CAI_EnemyGroup() = default;
    CAI_EnemyGroup(const CAI_EnemyGroup&) = delete;
    CAI_EnemyGroup& operator=(const CAI_EnemyGroup&) = delete;

    void Init(int32_t id);
    void Reset();
    void ClearResources();
    void AddResource(SAI_Resource* pResource);
    void AddResources(const std::vector<SAI_Resource*>& resources);
    void RemoveResource(SAI_Resource* pResource);
    void RemoveResourceIfPresent(SAI_Resource* pResource);
    bool HasResource(const SAI_Resource* pResource) const;
    /// Centre and fight power from the resources.
    void Update();
    /// 3.4028235e38 when empty.
    float MinDistanceSq(const TVector2& point) const;
    /// Resources whose battalion can hit the point.
    uint32_t CountTroopsThreatening(const TVector2& point) const;
    /// Resources whose battalion fires, fights in melee or charges now.
    uint32_t CountFightingTroops() const;
    /// The box of the resources' positions, aligned with the line from the centre to the viewpoint.
    void ComputeBoundingBox(const TVector2& viewpoint);

    bool m_bInit = false;
    int32_t m_id = -1;
    TVector2 m_center{};
    TVector2 m_BBPoints[4] = {};
    float m_BB_XSize = 0.0f;
    float m_BB_YSize = 0.0f;
    SAI_FightPower m_fightPower;
    std::vector<SAI_Resource*> m_resources; ///< not owned
};

/// The fight powers of the resources summed in order.
SAI_FightPower SumFightPower(const std::vector<SAI_Resource*>& resources);
/// The mean of the resources' positions; the list may not be empty.
TVector2 MeanPosition(const std::vector<SAI_Resource*>& resources);
} // namespace game
