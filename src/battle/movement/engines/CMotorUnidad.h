// The soldier movement engine: walks one soldier (or gun) along its planned route point by point, turning on
// the spot, accelerating with its troop's speeds, walking backwards over short distances, pausing around
// turns, and carrying the crew of a gun rigidly with it.
#pragma once

#include "battle/movement/engines/CMotor.h"
#include "battle/movement/engines/MotorDirectory.h"

#include <cstdint>
#include <vector>

namespace game
{
class CMotorUnidad : public CMotor
{
public:
    /// The segment being walked.
    struct TMovementConfig
    {
        TArista* aristaASuperar = nullptr; ///< the edge to cross in a segment of type 2
        TPosMundo fuente{};
        TPosMundo destino{};
        float destAngle = 0.0f; ///< heading to reach in this segment
        TVector2 dir{};         ///< unit direction from fuente to destino
        int32_t currMovementType =
            0;                   ///< 0 none, 1 straight in one sector, 2 across an edge, 3 turn on the spot
        float dirAngular = 1.0f; ///< sense of the pending rotation, +1 or -1
        float varAngle = 0.0f;   ///< signed angle still to turn
        bool backMovement = false;
        float globalFinalAngle = 0.0f; ///< heading wanted at the end of the order
    };

    /// A soldier carried rigidly: kept by identifier, since the soldier manager may free the soldier.
    struct TVirtualUnit
    {
        uint32_t idUnit = 0;
        TVector2 posRel{}; ///< to the right and forward of the carrier
        TPosMundo posMundo{};
        float anguloMundo = 0.0f;
    };

    enum ETipoMovimiento : int32_t
    {
        MOV_NINGUNO = 0,
        MOV_RECTA = 1,
        MOV_CRUZAR_ARISTA = 2,
        MOV_GIRO = 3,
    };

    enum ERazonPausa : int32_t
    {
        PAUSA_ANTES_GIRO = 0,
        PAUSA_DESPUES_GIRO = 1,
        PAUSA_COMIENZO = 2,
        PAUSA_EMPANAR = 3,
    };

    /// Finds the navigation map and the soldier and troop managers among the services of the proc being
    /// built.
    CMotorUnidad();
    /// Given map and records (tools, tests and benchmarks that build no process tree); the directory must
    /// outlive the engine.
    CMotorUnidad(CNavMap* navMap, const IMotorDirectory* directory);
    ~CMotorUnidad() override;

    /// Fails for a soldier, or a soldier's troop, that the managers do not hold (unless withoutSoldier).
    bool Init(uint32_t idUnit, bool withoutSoldier) override;
    void Release() override;
    bool Step() override;
    bool GoTo(const TPosMundo& target, float finalAngle, bool acceptNear = false, float nearDistance = -1.0f,
              const std::vector<uint32_t>* allowedRaised = nullptr) override;
    bool PlaceAt(const TPosMundo& position, float angle, bool flag = false) override;
    bool Stop() override;
    void Hold() override;
    void ReleaseHold() override;
    void Pause(int32_t reason) override;
    void Resume() override;
    int32_t GetKind() const override { return MOTOR_UNIDAD; }
    bool AddVirtualUnit(uint32_t idUnit, const TVector2& offset) override;
    void RemoveVirtualUnit(uint32_t idUnit) override;
    void ApplyToOwner() override { ApplyToUnit(); }
    /// One speed update toward the target; false, with the order failed, when the soldier's troop is gone.
    virtual bool UpdateSpeed(const TPosMundo& target);

    void ApplyToUnit();

    const TMovementConfig& GetMovementConfig() const { return m_movementConfig; }
    uint32_t GetCurrentIndex() const { return m_currentIndex; }
    float GetCurrLinearSpeed() const { return m_currLinearSpeed; }
    float GetCurrAcceleration() const { return m_currAcceleration; }
    const std::vector<TVirtualUnit>& GetVirtualUnits() const { return m_unidadesVirtuales; }
    bool IsCanion() const { return m_canion; }

protected:
    /// The soldier's troop as the troop manager holds it now, or null.
    svcDatosTropa* FindTroop() const;

    TMovementConfig m_movementConfig;
    float m_currLinearSpeed = 0.0f;
    float m_currAcceleration = 0.0f;
    CGestoresDirectory m_gestores{nullptr, nullptr};
    const IMotorDirectory* m_pDirectory = &m_gestores;
    svcDatosUnidad* m_unit = nullptr; ///< the record of the soldier who owns this engine, so outlives it
    std::vector<TVirtualUnit> m_unidadesVirtuales;
    uint32_t m_currentIndex = 0;
    bool m_canion = false;

private:
    void ResetOwnMembers();
    /// Counts a change of the soldier's ground position with his troop.
    void NoteMove(const svcDatosUnidad& soldier, const TVector2& to) const;
    /// Plans the route to the target and takes its first segment.
    bool StartRoute(const TPosMundo& target, float finalAngle);
    void Advance();
    bool NextSegment();
    bool NeedsTurn(bool final);
    void StartTurn();
    bool ChooseBackMovement(const TPosMundo& point) const;
    bool StepStraight();
    bool StepAcrossEdge();
    bool StepTurn();
    /// Drops the order's overrides when the position is driven from outside.
    void InvalidateExternalConfig();
    /// Ends the order in state 4 with speed 0 and no path.
    void Fail();
    void ClearPath();
    /// Moves to the new physical state, adding its increments.
    void Commit(const SPhysicalState& next);
    /// Puts the soldier on the segment's end, with the given heading.
    void SnapToDestino(float heading);
    /// The rotation has gone past the segment's heading in the sense it turns.
    bool PastDestAngle(float heading) const;
};

/// Registers the soldier, troop and creature engines' creators with the soldier manager's engine factory
/// (kinds 0, 1 and 2).
void RegisterMotorCreators();
} // namespace game
