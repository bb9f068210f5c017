// game::CAI_Troop, the battle AI's agent of one battalion, and its infantry, cavalry and artillery kinds.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

class CFormacion;
class CTropaBase;

namespace game
{
struct SAI_Resource;
class CAI_Combat;

/// One placement of a battalion.
struct SAI_TroopPosition
{
    TVector2 m_pos{};
    float m_angle = 0.0f;                     ///< radians
    const CFormacion* m_pFormacion = nullptr; ///< refreshed by RefreshCombatLink; not part of the identity
};

class CAI_Troop
{
public:
    /// Values of m_attackType.
    static constexpr int32_t kNoAttack = 0;
    static constexpr int32_t kCloseAttack = 1;
    static constexpr int32_t kFireAttack = 2;

    CAI_Troop() = default;
    virtual ~CAI_Troop();
    CAI_Troop(const CAI_Troop&) = delete;
    CAI_Troop& operator=(const CAI_Troop&) = delete;

    virtual void Serialize();
    virtual bool Init(SAI_Resource* pResource, CAI_Combat* pCombat);
    virtual bool Release();
    virtual bool Update() = 0;
    /// Every kind's: idle becomes idle fighting. The previous state.
    virtual int32_t Activate();
    /// Every kind's: back to idle.
    virtual void Deactivate();
    virtual bool IsActive() const;
    /// Drops the resource as the target and from any list of defended battalions.
    virtual void ForgetResource(SAI_Resource* pResource) = 0;
    virtual bool IsFighting() const = 0;
    virtual void GetPlannedPosition(TVector2& position, float& heading) const;
    virtual void GetFootprint(std::vector<TVector2>& polygon) const;
    virtual void RefreshCombatLink();
    virtual void DrawDebug() = 0;

    /// Orders the attack on m_pEnemy of m_attackType; false, nothing sent, when the battalion lacks the
    /// action the attack needs.
    bool LaunchAttack();
    /// A close attack, around an enemy battalion standing in the way.
    bool ApproachAndCharge();
    /// Prunes dead enemies from the own lists and drops a dead target; whether the own battalion lives.
    bool CheckAlive();
    void UpdatePositions();
    /// Draws a reaction delay when the combat group has one.
    void StartDummyTime();
    /// The route length to the point over the navigation map; -1 without a route.
    float PathLengthTo(const TVector2& point) const;

    /// The battalion, or null.
    CTropaBase* Tropa() const;

    bool m_bInit = false;
    uint32_t m_id = 0;
    SAI_Resource* m_pResource = nullptr; ///< the owner
    CAI_Combat* m_pCombat = nullptr;
    SAI_TroopPosition m_currentPos;
    SAI_TroopPosition m_destinationPos;
    int32_t m_attackType = kNoAttack;
    SAI_Resource* m_pEnemy = nullptr;
    TVector2 m_posToGo{};
    bool m_bValidPos = false;
    int32_t m_claseTropa = 4; ///< 0 infantry, 1 cavalry, 2 artillery; 4 until a kind sets it
    bool m_anyEnemyInFireRange = false;
    float m_fMaxDistToMove = -1.0f;
    uint32_t m_uInitDummyTimeTick = 0;
    uint32_t m_uEndDummyTimeTick = 0;
    /// The kind's state; 0 is idle, not engaged, and 1 idle fighting for every kind.
    int32_t m_state = 0;

protected:
    /// Drops the resource as the target; the kind's fighting state falls back to idle fighting.
    void ForgetTarget(const SAI_Resource* pResource, int32_t fightingState);
    /// Init's check, positions and sensing; false when the agent must not go on.
    bool BeginUpdate();
    /// Escorting the defended battalions, shared by infantry and cavalry; `attackState` is the kind's
    /// attacking state.
    bool Defend(std::vector<SAI_Resource*>& defended, int32_t& state, int32_t attackState, bool cavalry);
    /// Moves to the combat group's idle point when it has one.
    void GoToIdlePoint() const;
    void ClearBase();
};

/// The tuning values an infantry agent copies at Init.
struct SAI_InfantryTuning
{
    float ENEMY_CHANGE_PUNISHMENT_COEF = 0.0f;
    float DAMAGE_COEF = 0.0f;
    float POTENTIAL_ENEMY_DAMAGE_COEF = 0.0f;
    float RECEIVING_ENEMY_DAMAGE_COEF = 0.0f;
    float REMAINING_ENEMY_LIFE = 0.0f;
    float MILITIA_DISTANCE_COEF = 0.0f;
    float MILITIA_CONGLOMERATION_COEF = 0.0f;
    float MILITIA_TROOP_ALREADY_BEING_ATTACKED = 0.0f;
    float ARTILLERY_DANGER_BONUS_COEF = 0.0f;
    float MOVE_PUNISHMENT_COEF = 0.0f;
    int32_t TIME_BETWEEN_MOVEMENTS = 0; ///< seconds
    int32_t MIN_UNITS_ALIVE_TO_MOVE = 0;
    float MAX_DISTANCE_TO_MOVE = 0.0f;
    float REACTIVE_BEHAVIOUR_PROB = 0.0f;
};

struct SAI_CavalryTuning
{
    float ENEMY_CHANGE_PUNISHMENT_COEF = 0.0f;
    float DAMAGE_COEF = 0.0f;
    float REMAINING_ENEMY_LIFE_COEF = 0.0f;
    float TROOP_ALREADY_BEING_ATTACKED_COEF = 0.0f;
    float DISTANCE_COEF = 0.0f;
    float CONGLOMERATION_COEF = 0.0f;
    float ARTILLERY_DANGER_BONUS = 0.0f;
    float SHOOTER_ENEMY_DANGER_COEF = 0.0f;
    float MIN_THRESHOLD = 0.0f;
};

struct SAI_ArtilleryTuning
{
    float ENEMY_CHANGE_PUNISHMENT_COEF = 0.0f;
    float DAMAGE_COEF = 0.0f;
    float POTENTIAL_ENEMY_DAMAGE_COEF = 0.0f;
    float RECEIVING_ENEMY_DAMAGE_COEF = 0.0f;
    float REMAINING_ENEMY_LIFE = 0.0f;
    float OBUS_BUILDINGS_BONUS = 0.0f;
    float MAX_FRIENDLY_FIRE_PERCENTAGE = 0.0f;
    int32_t MAX_FRIEND_UNITS_DIED = 0;
    float ARTILLERY_DANGER_BONUS_COEF = 0.0f;
    float MOVE_PUNISHMENT_COEF = 0.0f;
};

/// A target choice: the enemy and the attack type.
struct SAI_TargetChoice
{
    SAI_Resource* m_pTarget = nullptr;
    int32_t m_type = CAI_Troop::kNoAttack;
};

class CAI_Infantry final : public CAI_Troop
{
public:
    static constexpr int32_t IST_IDLE = 0;
    static constexpr int32_t IST_IDLE_FIGHTING = 1;
    static constexpr int32_t IST_FIGHTING = 2;
    static constexpr int32_t IST_SEARCHING_POSITION = 3;
    static constexpr int32_t IST_DEFENDING = 4;
    static constexpr int32_t IST_POST_ON_BUILDING = 5;

    CAI_Infantry();
    ~CAI_Infantry() override;

    bool Init(SAI_Resource* pResource, CAI_Combat* pCombat) override;
    bool Release() override;
    bool Update() override;
    void ForgetResource(SAI_Resource* pResource) override;
    bool IsFighting() const override;
    void GetPlannedPosition(TVector2& position, float& heading) const override;
    void GetFootprint(std::vector<TVector2>& polygon) const override;
    void DrawDebug() override;

    int32_t ChooseState();
    bool Idle();
    bool IdleFighting();
    bool Fighting();
    SAI_TargetChoice ChooseTarget();
    float FireScore(const SAI_Resource& enemy) const;
    float MilitiaScore(const SAI_Resource& enemy) const;
    bool CanReposition() const;
    bool FindFiringPosition();
    bool SearchingPosition();
    bool Defending();
    bool PostOnBuilding();
    void SquareReaction();
    void RegisterBuildingAttackers();
    void DropTarget();

    uint32_t m_uBuildingId = 0xFFFFFFFFu;
    uint32_t m_uModuleId = 0xFFFFFFFFu;
    uint32_t m_uLastMovementTick = 0;
    std::vector<SAI_Resource*> m_defendedTroops; ///< not owned
    SAI_InfantryTuning m_tuning;
    bool m_bTuning = false;
};

class CAI_Cavalry final : public CAI_Troop
{
public:
    static constexpr int32_t CST_IDLE = 0;
    static constexpr int32_t CST_IDLE_FIGHTING = 1;
    static constexpr int32_t CST_DEFENDING = 2;
    static constexpr int32_t CST_MOVING = 3;
    static constexpr int32_t CST_ATTACKING = 4;

    CAI_Cavalry();
    ~CAI_Cavalry() override;

    bool Init(SAI_Resource* pResource, CAI_Combat* pCombat) override;
    bool Release() override;
    bool Update() override;
    void ForgetResource(SAI_Resource* pResource) override;
    bool IsFighting() const override;
    void DrawDebug() override;

    int32_t ChooseState();
    bool IdleFighting();
    bool Defending();
    bool Moving();
    bool Attacking();
    SAI_TargetChoice ChooseTarget() const;
    float ShooterScore(const SAI_Resource& enemy, int32_t& type) const;
    float ChargeScore(const SAI_Resource& enemy) const;

    std::vector<SAI_Resource*> m_defendedTroops; ///< not owned
    bool m_bExclusiveMovement = false;
    bool m_bTryOnlyTroopsAboveThreshold = true;
    SAI_CavalryTuning m_tuning;
    bool m_bTuning = false;

private:
    bool RunState();
};

class CAI_Artillery final : public CAI_Troop
{
public:
    static constexpr int32_t AST_IDLE = 0;
    static constexpr int32_t AST_IDLE_FIGHTING = 1;
    static constexpr int32_t AST_FIRING = 2;
    static constexpr int32_t AST_MOVING = 3;

    CAI_Artillery();
    ~CAI_Artillery() override;

    bool Init(SAI_Resource* pResource, CAI_Combat* pCombat) override;
    bool Release() override;
    bool Update() override;
    void ForgetResource(SAI_Resource* pResource) override;
    bool IsFighting() const override;
    void DrawDebug() override;

    /// Whether the battery reaches the enemy from the position; from its own position height adds reach.
    bool InRange(const TVector2& from, const SAI_Resource& enemy) const;
    /// The worth of a shot at the enemy from the position; -1 rejects it.
    float FriendlyFire(const SAI_Resource& enemy, const TVector2& from) const;
    float ArtScore(const SAI_Resource& enemy) const;
    SAI_Resource* ChooseTarget() const;
    int32_t ChooseState();
    bool IdleFighting();
    bool Firing();
    bool Moving();
    /// The firing position found, or the base point on failure.
    bool FindFiringPosition(const SAI_Resource& target, const std::vector<SAI_Resource*>& candidates,
                            int32_t attempts, TVector2& point) const;
    void FireOrder();

    SAI_ArtilleryTuning m_tuning;
    bool m_bTuning = false;
};

/// The agent of the battalion's class (0 infantry, 1 cavalry, 2 artillery); null for any other class.
std::unique_ptr<CAI_Troop> MakeTroopAgent(uint32_t clase);
} // namespace game
