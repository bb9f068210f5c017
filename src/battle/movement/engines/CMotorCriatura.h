// The creature movement engine: the soldier engine with an animal in place of a soldier. Its passability,
// turn rate and walking or running speed come from the animal, with no acceleration, and it writes its
// position into the animal.
#pragma once

#include "battle/movement/engines/CMotorUnidad.h"

namespace game
{
class CCriatura;
class svcGestorCriaturas;

class CMotorCriatura final : public CMotorUnidad
{
public:
    /// 2 degrees per logic step.
    static constexpr float kDefaultTurnRate = 0.034906585f;

    /// Finds the navigation map and the creature manager among the services of the proc being built.
    CMotorCriatura();
    CMotorCriatura(CNavMap* navMap, svcGestorCriaturas* pGestor);
    ~CMotorCriatura() override;

    /// False when the creature manager holds no animal of that identifier.
    bool Init(uint32_t idCriatura, bool flag = true) override;
    void Release() override;
    bool Step() override;
    bool GoTo(const TPosMundo& target, float finalAngle, bool acceptNear = false, float nearDistance = -1.0f,
              const std::vector<uint32_t>* allowedRaised = nullptr) override;
    bool PlaceAt(const TPosMundo& position, float angle, bool flag = false) override;
    bool Stop() override;
    int32_t GetKind() const override { return MOTOR_CRIATURA; }
    void ApplyToOwner() override { ApplyToCreature(); }
    /// Full walking or running speed at once.
    bool UpdateSpeed(const TPosMundo& target) override;

    void ApplyToCreature();
    CCriatura* GetCriatura() const { return m_criatura; }

private:
    svcGestorCriaturas* m_pGestor = nullptr;
    CCriatura* m_criatura = nullptr;
};

/// Registers the creature engine's creator with the soldier manager's engine factory (kind 2).
void RegisterCreatureMotorCreator();
} // namespace game
