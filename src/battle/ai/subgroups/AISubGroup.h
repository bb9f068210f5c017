// CAI_SubGroup: part of an objective's troops travelling to one target, either as one group movement of the
// side's group manager or troop by troop along a planned path, each troop keeping its place in the layout.
#pragma once

#include "battle/movement/path/CPath.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMotorGrupo;

namespace game
{
class CPathPlanner;
struct SAI_Resource;
} // namespace game

class CAI_SubGroup
{
public:
    /// Values of m_command.
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kGoing = 1;
    /// Values of m_movementType.
    static constexpr int32_t kMoveNone = -1;
    static constexpr int32_t kMoveDirect = 0;
    static constexpr int32_t kMoveMarch = 1;
    static constexpr int32_t kMoveAlongPath = 2;
    static constexpr int32_t kMovePlanned = 3;
    /// A planned route no longer than this is taken as one group movement.
    static constexpr float kShortPath = 5000.0f;
    /// A troop this close to its path point heads for the next one.
    static constexpr float kPathPointReached = 1000.0f;
    /// A sub-group whose troops stopped farther than this from the target is sent again.
    static constexpr float kArrivalDistance = 3000.0f;
    /// ArrivedOrIdle: a settled troop this close to the target counts as arrived.
    static constexpr float kNearTarget = 4000.0f;

    CAI_SubGroup();
    virtual void Serialize();
    virtual ~CAI_SubGroup();
    CAI_SubGroup(const CAI_SubGroup&) = delete;
    CAI_SubGroup& operator=(const CAI_SubGroup&) = delete;

    /// False when not initialised.
    virtual bool Update();
    virtual void Shutdown();
    virtual void Reset();
    virtual void RemoveResource(game::SAI_Resource* pResource);

    bool Init(const std::vector<game::SAI_Resource*>& resources);
    /// movementType 0 to 3; path may be null; a planned route (type 3) of kShortPath or less becomes type 2.
    void GoTo(const TVector2& target, bool run, bool protectArtillery, int32_t movementType,
              const game::CPath* path, bool useFinalAngle, float finalAngle);
    void Stop();
    void AddResource(game::SAI_Resource* pResource);
    void AddResources(const std::vector<game::SAI_Resource*>& resources);
    bool HasResource(const game::SAI_Resource* pResource) const;
    /// The mean of the troops' soldier centres; (0, 0) without troops.
    TVector2 Centre() const;
    /// Some troop is going or re-forming.
    bool AnyTroopMoving() const;
    bool ArrivedOrIdle() const;
    bool IsInitialised() const { return m_bOk; }
    CMotorGrupo* Movement() const { return m_pMovement; }
    const game::CPath& CurrentPath() const { return m_path; }

    int32_t m_command = kIdle;
    TVector2 m_posToGo{};
    bool m_bGoRunning = false;
    bool m_bProtectArtilleries = false;
    game::SAI_Resource* m_pEnemy = nullptr;
    bool m_bOk = false;
    TVector2 m_intermediatePoint{};
    int32_t m_movementType = kMoveNone;
    bool m_bUsandoMotorGrupo = true;
    std::vector<int32_t> m_currentPathPoint; ///< per troop, in m_resources order
    std::vector<TVector2> m_offsetFromPath;  ///< per troop
    float m_fFinalAngle = 0.0f;
    bool m_bUseFinalAng = false;
    std::vector<game::SAI_Resource*> m_resources; ///< not owned

private:
    void Follow();
    /// As Stop, the group movement left as it is.
    void BecomeIdle();
    /// Each troop in turn while its escort rules allow; true while anything still moves.
    void FollowTroops();
    bool StillMoving() const;
    /// The troop's path point plus its offset, located with the passability mask.
    TVector2 TroopTarget(size_t index) const;
    bool MustWait(size_t index) const;
    int32_t NearestPathPoint(const TVector2& position) const;
    uint32_t PassabilityMask() const;
    void SetMovementOptions(int32_t movementType);
    void DestroyMovement();

    CMotorGrupo* m_pMovement = nullptr; ///< owned by the group manager
    std::unique_ptr<game::CPathPlanner> m_pPlanner;
    game::CPath m_path;
};
