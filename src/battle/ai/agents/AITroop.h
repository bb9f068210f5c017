// game::CAI_Troop, the battle AI's agent of one battalion, and its infantry and cavalry kinds.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>
#include <vector>

class CFormacion;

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
    virtual ~CAI_Troop() = default;
    CAI_Troop(const CAI_Troop&) = delete;
    CAI_Troop& operator=(const CAI_Troop&) = delete;

    virtual void Serialize();
    virtual bool Init(SAI_Resource* pResource, CAI_Combat* pCombat);
    virtual bool Release();
    virtual bool Update() = 0;
    /// The previous state.
    virtual int32_t Activate() = 0;
    virtual void Deactivate() = 0;
    virtual bool IsActive() const = 0;
    /// Drops the resource as the target and from any list of defended battalions.
    virtual void ForgetResource(SAI_Resource* pResource) = 0;
    virtual bool IsFighting() const = 0;
    virtual void GetPlannedPosition(TVector2& position, float& heading) const;
    virtual void GetFootprint(std::vector<TVector2>& polygon) const;
    virtual void RefreshCombatLink();
    virtual void DrawDebug() = 0;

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
};

class CAI_Infantry final : public CAI_Troop
{
public:
    CAI_Infantry();

    bool Update() override;
    int32_t Activate() override;
    void Deactivate() override;
    bool IsActive() const override;
    void ForgetResource(SAI_Resource* pResource) override;
    bool IsFighting() const override;
    void DrawDebug() override;

    int32_t m_state = 0;
    uint32_t m_uBuildingId = 0xFFFFFFFFu;
    uint32_t m_uModuleId = 0xFFFFFFFFu;
    uint32_t m_uLastMovementTick = 0;
    std::vector<SAI_Resource*> m_defendedTroops; ///< not owned
};

class CAI_Cavalry final : public CAI_Troop
{
public:
    CAI_Cavalry();

    bool Update() override;
    int32_t Activate() override;
    void Deactivate() override;
    bool IsActive() const override;
    void ForgetResource(SAI_Resource* pResource) override;
    bool IsFighting() const override;
    void DrawDebug() override;

    int32_t m_state = 0;
    std::vector<SAI_Resource*> m_defendedTroops; ///< not owned
    bool m_bExclusiveMovement = false;
    bool m_bTryOnlyTroopsAboveThreshold = true;
};
} // namespace game
