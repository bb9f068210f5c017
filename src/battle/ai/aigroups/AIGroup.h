// game::CAI_Group, the controlled group of an objective: its troops move as one group movement of the side's
// group manager, and it remembers its last move order.
#pragma once

#include "battle/movement/navigation/TSector.h"
#include "battle/troops/common/FightPower.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <vector>

class CMotorGrupo;

namespace game
{
struct SAI_Resource;
class CAI_EnemyGroup;

class CAI_Group
{
public:
    /// Values of m_state.
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kMoving = 1;
    static constexpr int32_t kDone = 2;
    static constexpr int32_t kFailed = 3;
    /// Values of m_command.
    static constexpr int32_t kNoCommand = 0;
    static constexpr int32_t kMove = 1;
    /// A new GoTo nearer than this to the last one is ignored.
    static constexpr float kGoToMinDistance = 1000.0f;
    /// Troop message that makes firing guns cease fire.
    static constexpr uint32_t kMsgCeaseFire = 30;

    struct SCommandParam
    {
        int32_t type = 0;
        TPosMundo dest;
        CAI_EnemyGroup* enemy = nullptr;
        int32_t idConstruccion = -1;
    };

    CAI_Group() = default;
    virtual ~CAI_Group();
    CAI_Group(const CAI_Group&) = delete;
    CAI_Group& operator=(const CAI_Group&) = delete;

    /// False, with no group movement, for an empty list.
    bool Init(int32_t id, const std::vector<SAI_Resource*>& resources);
    void Destroy();
    void Reset();
    /// Asks the group manager for a movement of the resources' battalions when there is none yet.
    CMotorGrupo* GetMovement();
    /// Stops and destroys the movement.
    void ReleaseMovement();
    void AddResource(SAI_Resource* pResource);
    void RemoveResource(SAI_Resource* pResource);
    bool MoveTo(const TPosMundo& dest, bool run);
    bool MoveToFacing(const TPosMundo& dest, bool run, float heading);
    /// Kinds 1, 2 and 3 apply the group templates 1, 2 and 0.
    void ApplyGroupFormation(int32_t kind);
    void Stop();
    uint32_t GetPassabilityMask() const;
    void UpdateCenter();
    void UpdateFightPower();
    void UpdateMoveState();
    void Update();
    /// Moves to the point facing the nearest known enemy; ignored near the last destination.
    void GoTo(const TVector2& point, bool facing, bool lineFormation);
    /// Sends the resource into the building, choosing the placement group farthest from the point.
    void PostResourceInBuilding(SAI_Resource* pResource, uint32_t building, uint32_t module,
                                const TVector2& point);
    void RecallResource(SAI_Resource* pResource);

    bool HasResource(const SAI_Resource* pResource) const;
    CMotorGrupo* Movement() const { return m_pMovement; }

    bool m_bInit = false;
    bool m_bTroopsRecalled = false;
    int32_t m_id = -1;
    TVector2 m_center{};
    uint32_t m_visitNumber = 0;
    int32_t m_state = kIdle;
    int32_t m_command = kNoCommand;
    SCommandParam m_commandParam;
    SAI_FightPower m_fightPower;
    std::vector<SAI_Resource*> m_resources; ///< not owned
    float m_fLastOrientationAngle = 0.0f;
    TPosMundo m_tLastOrientationPos;

private:
    bool Go(const TPosMundo& dest, bool run, bool useHeading, float heading);

    CMotorGrupo* m_pMovement = nullptr; ///< owned by the group manager
};

/// The index of the placement group whose mean point lies farthest from the point; -1 when every group is
/// empty.
int32_t FarthestPlacementGroup(const std::vector<std::vector<TVector2>>& groups, const TVector2& point);
} // namespace game
