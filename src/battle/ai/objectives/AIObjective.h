// game::CAI_Objective, the base of the objective kinds: what a computer battle player does with a group of
// its own troops on one interest. It owns the combat group that holds the troops and drives the controlled
// group that moves them; each kind adds its own state machine.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace game
{
class CAI_Combat;
class CAI_Group;
class CAI_Interes;
class CAI_InterestManager;
struct SAI_Resource;

/// The values a kind reports through GetKind, and that CreateObjective builds from.
enum EObjectiveKind : int32_t
{
    OBJ_ATTACK_TROOPS = 0,
    OBJ_CONQUEST_ZONE = 1,
    OBJ_PASO_ESTRECHO = 2,
    OBJ_ATTACK_TROOPS2 = 3,
    OBJ_SAN_PETERSBURGO = 4,
};

class CAI_Objective
{
public:
    /// The two end states of GetState.
    static constexpr int32_t kStateFinished = 1;
    static constexpr int32_t kStateFailed = 3;
    /// Troops sent to join the objective join it within this distance of the interest.
    static constexpr float kExtraJoinDistance = 4000.0f;
    /// A troop just taken stays out of the free pool's reach for this many seconds.
    static constexpr uint32_t kBusySeconds = 15;
    /// Troop message: move to a point.
    static constexpr uint32_t kMsgMoveTo = 12;

    CAI_Objective();
    virtual void Serialize();
    virtual ~CAI_Objective();
    CAI_Objective(const CAI_Objective&) = delete;
    CAI_Objective& operator=(const CAI_Objective&) = delete;

    /// Every kind calls this first. False, released, when the combat group cannot start.
    virtual bool Init(int32_t id, CAI_Interes* pInterest);
    /// Every kind calls RunCommon first.
    virtual void Run() = 0;
    virtual void AddResources(const std::vector<SAI_Resource*>& resources, bool extra);
    /// Takes the resource from the objective that holds it; true when the objective has it afterwards.
    virtual bool AddResource(SAI_Resource* pResource, bool extra);
    virtual void RemoveResource(SAI_Resource* pResource);
    virtual bool HasResource(const SAI_Resource* pResource) const;
    virtual std::vector<SAI_Resource*> GetResources() const;
    /// The objective already covers that interest.
    virtual bool MatchesInterest(const CAI_Interes* pInterest) const = 0;
    virtual int32_t GetKind() const = 0;
    virtual bool IsInCombat() const;
    /// A resource, own or enemy, has disappeared.
    virtual void ForgetResource(SAI_Resource* pResource) = 0;
    /// kStateFinished and kStateFailed end the objective.
    virtual int32_t GetState() const = 0;
    virtual void DrawDebug();
    virtual void Reset();

    /// Deletes the combat group (its troops become free), unlinks the interest and deletes the group.
    void Release();
    void RunCommon();
    void ProcessExtraResources();
    /// The flag, or the objective has ended.
    bool MayStealResources() const;
    /// The largest range of the group's troops (0 detection, 1 to 3 the fire bands), at most the cap.
    float GetMaxTroopRange(float cap, int32_t which) const;

    bool m_bInit = false;
    CAI_Group* m_group = nullptr; ///< owned by the resource manager
    std::unique_ptr<CAI_Combat> m_combat;
    int32_t m_id = -1;
    CAI_Interes* m_interest = nullptr; ///< not owned
    CAI_InterestManager* m_pInterestManager = nullptr;
    bool m_bMayStealResources = true;
    std::vector<uint32_t> m_resourcesExtra; ///< troops on their way to join, by identifier
};
} // namespace game
