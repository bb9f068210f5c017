// The troop movement engine: moves a battalion's reference point along its planned route as straights,
// wheeling arcs, points and stops, accelerating as it sets off; after every move it lays the formation out
// around that point and sends each soldier's engine to his slot, waits for stragglers and carries out
// formation changes and re-forms at the route's stops.
#pragma once

#include "battle/movement/engines/CMotor.h"
#include "battle/movement/engines/MotorDirectory.h"
#include "battle/movement/path/TTramoMotor.h"
#include "battle/troops/formations/Formacion.h"

#include <cstdint>
#include <vector>

class CTropaAI;

namespace game
{
class svcDatosTropa;
class svcDatosUnidad;

class CMotorTropa final : public CMotor
{
public:
    /// The segment being followed.
    struct TMovementConfig
    {
        TArista* aristaASuperar = nullptr; ///< from the segment's start sector into its end sector
        TPosMundo fuente{};                ///< the reference point when the segment was started
        TPosMundo destino{};
        TVector2 dir{};
        int32_t currMovementType = 0; ///< 0 none, 1 within one sector, 2 across aristaASuperar
    };

    /// One soldier and his target.
    struct TInfoUnidad
    {
        uint32_t idUnit = 0;
        svcDatosUnidad* pUnit = nullptr;
        CMotor* pMotor = nullptr; ///< the soldier's own engine
        TPosMundo posMundo{};     ///< his slot in the formation
        float anguloMundo = 0.0f;
    };

    /// Order kinds.
    enum EOrden : int32_t
    {
        ORDEN_NINGUNA = 0,
        ORDEN_RUTA = 1,
        ORDEN_REFORMAR = 2,
        ORDEN_COLOCADA = 3,
        ORDEN_FORMACION = 4,
    };

    /// Finds the navigation map and the soldier and troop managers among the services of the proc being
    /// built.
    CMotorTropa();
    /// Given map and records (tools, tests and benchmarks that build no process tree); the directory must
    /// outlive the engine.
    CMotorTropa(CNavMap* navMap, const IMotorDirectory* directory);
    ~CMotorTropa() override;

    bool Init(uint32_t idTropa, bool flag) override;
    void Release() override;
    bool Step() override;
    /// Merges as the base does, then gives every soldier's engine the record without the wall distance.
    void SetConfig(const CConfigMotor& config, bool toDefault) override;
    bool GoTo(const TPosMundo& target, float finalAngle, bool acceptNear = false, float nearDistance = 0.0f,
              const std::vector<uint32_t>* allowedRaised = nullptr) override;
    bool PlaceAt(const TPosMundo& position, float angle, bool placeSoldiers) override;
    bool Stop() override;
    bool ChangeFormation(const sChangeFormationParams& params) override;
    void ReformInPlace(float orientation) override;
    void Pause(int32_t reason) override;
    void Resume() override;
    int32_t GetKind() const override { return MOTOR_TROPA; }
    void SetLastTramo(int32_t index) override { m_lastTramo = index; }
    void SetFirstTramo(int32_t index) override { m_firstTramo = index; }
    void SetOverCurve(bool overCurve) override { m_overCurve = overCurve; }
    /// False at the first soldier not found or without an engine; those before him stay added.
    bool AddUnits(const std::vector<uint32_t>& ids) override;
    /// Stops the soldier's engine and forgets him.
    void RemoveUnit(uint32_t id) override;
    void ApplyToOwner() override;
    void ClearActionOverride() override;
    /// The base's drawing, then each soldier's slot and present position, only while debug drawing is on.
    void DebugDraw(uint32_t flags) override;

    /// Restarts the current movement towards its destination through the route order.
    bool ReissueMove();

    /// Moves the route position on by the distance; the reference point stays where it is.
    bool AdvanceAlongPath(float distance);
    /// Every member back to its reset value.
    void ResetAll();
    /// Ends the order's bookkeeping; keeps the troop, the route position, the covered segments and the
    /// remembered action.
    void ResetOrder();
    /// Every soldier within 350 units of his target; with resend, the far ones (only those standing unless
    /// forced) are sent again.
    bool SoldiersNear(bool resend, bool force);
    /// Puts the reference point ahead along the route by the formation's reach and 50 units.
    void ProjectAhead();
    /// Places the formation at the point at once; false, changing nothing, outside the point's sector or in
    /// a sector that cannot be walked.
    bool PlaceFormationAt(const TPosMundo& position, float heading);
    /// The expanded segments the formation covers, to keep when a moving troop is given a new route; -1
    /// and -1 when none.
    void KeepRange(int32_t& from, int32_t& to) const;
    /// The soldiers' engines drop the order's overrides and may drop them again at their own orders' ends.
    void NotifySoldiersOrderEnded();

    int32_t GetCurrOrder() const { return m_currOrder; }
    const TPosTramo& GetCurrPos() const { return m_currPos; }
    const TMovementConfig& GetMovementConfig() const { return m_movementConfig; }
    const std::vector<TInfoUnidad>& GetUnidades() const { return m_unidades; }
    const sChangeFormationParams& GetParamsFormacion() const { return m_paramsFormacion; }
    const sChangeFormationData& GetDataFormacion() const { return m_dataFormacion; }
    sChangeFormationData& GetDataFormacion() { return m_dataFormacion; }
    const sGoParams& GetParamsGo() const { return m_paramsGo; }
    bool IsWaitingForUnits() const { return m_waitForUnits; }
    bool IsOverCurve() const { return m_overCurve; }
    int32_t GetFirstTramo() const { return m_firstTramo; }
    int32_t GetLastTramo() const { return m_lastTramo; }
    float GetAccelFactor() const { return m_AccelFactor; }
    svcDatosTropa* GetTropa() const { return m_tropa; }

    // Route (the expansion itself is TroopRouteExpander's).
    bool BuildExpanded();
    /// False when the route is finished.
    bool BeginNextSegment();

    // Formation keeping.
    void UpdateFormationSlots();
    void SendSoldiersToSlots();
    void PlaceSoldiersAtSlots();
    bool IsFormationComplete();

protected:
    /// Ends the order in state 2 or 4: the overrides go, here and on the soldiers' engines.
    void EndOrder(int32_t state);
    void PrepareSoldiers();
    void BeginSegment(const TTramoMotor& segment);
    void DispatchOrder();
    void StepFollow();
    /// True when the segment was finished.
    bool AdvanceReference(const TArista* edge);
    float GetSpeed() const;
    /// Half the formation's frontage less one spacing.
    float HalfWidth() const;
    void ProjectAtJunction(float finishedHeading, TPosMundo& position, float& heading);
    /// False when the route ends at the stop.
    bool HandleStop();
    float StopDistance(const TTramoMotor& segment) const;
    /// Moves the reference point, adding the increments.
    void MoveReference(const TPosMundo& position, float heading);
    /// The passability used to walk along the route: the troop's, less the obstacle bit.
    uint32_t RouteMask() const;
    CTropaAI* TroopAI() const;

    void ComputeSoldierTargets();
    void ArrangeFormation(const sChangeFormationParams& in, sChangeFormationParams& out);
    bool FaceTo(const TPosMundo& position, float heading, bool keepOffsets, bool segmentOrientation);
    void FinishFormationStep();
    void StepReform();
    void StepFormation();
    void SoldiersFacingTolerance();
    void SoldiersAllowBackwards();
    /// The current formation's kind, open order and spacings, with everything else reset.
    sChangeFormationParams CurrentFormationParams() const;

    TMovementConfig m_movementConfig;
    CGestoresDirectory m_gestores{nullptr, nullptr};
    const IMotorDirectory* m_pDirectory = &m_gestores;
    TPosTramo m_currPos{};
    float m_lastExceso = 0.0f;
    sChangeFormationParams m_paramsFormacion;
    sChangeFormationData m_dataFormacion;
    sGoParams m_paramsGo;
    int32_t m_currOrder = ORDEN_NINGUNA;
    svcDatosTropa* m_tropa = nullptr; ///< the owning troop's record, which outlives the engine
    bool m_overCurve = false;
    int32_t m_firstTramo = 0;
    int32_t m_lastTramo = 0;
    std::vector<TInfoUnidad> m_unidades;
    bool m_bFirstSend = false;
    bool m_waitForUnits = false;
    bool m_justProjected = false;
    int32_t m_ticksToNextPossibleWaiting = 0;
    float m_AccelFactor = 0.0f;
    float m_AccelIncr = 0.15f;
    CFormacion m_layout; ///< the last layout's storage, swapped with the troop's formation
};
} // namespace game
