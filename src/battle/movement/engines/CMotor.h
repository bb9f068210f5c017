// The base of the movement engines of troops, soldiers and animals: physical state, the two configurations
// with their effective-value rule, the order's state and its end-of-order clean-up, the increments kept for
// the owner, the route request to the path planner, and the virtual interface the owners drive.
#pragma once

#include "battle/movement/engines/CConfigMotor.h"
#include "battle/movement/navigation/TSector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game
{
class CNavMap;
class CPath;
struct sChangeFormationParams;

/// Where a moving element stands and faces.
struct SPhysicalState
{
    TPosMundo posWorld{};
    float angleWorld = 0.0f;
};

/// Why an engine is paused.
struct SDatosPausa
{
    struct SOrientaciones
    {
        float varAngulo = 0.0f; ///< the turn angle of reasons 0 and 1
    };

    int32_t laRazon = 0;
    SOrientaciones orient;
};

/// States of an order.
enum EEstadoMotor : int32_t
{
    MOTOR_IDLE = 0,
    MOTOR_EJECUTANDO = 1,
    MOTOR_FINALIZADO = 2,
    MOTOR_PAUSADO = 3,
    MOTOR_FALLIDO = 4,
    MOTOR_RETENIDO = 5,
};

/// What the last step did.
enum EUltimaAccion : int32_t
{
    ACCION_NINGUNA = 0,
    ACCION_MISMO_SECTOR = 1,
    ACCION_OTRO_SECTOR = 2,
    ACCION_GIRO = 3,
};

/// Engine kinds as GetKind answers them.
enum ETipoMotor : int32_t
{
    MOTOR_UNIDAD = 0,
    MOTOR_TROPA = 1,
    MOTOR_CRIATURA = 2,
};

class CMotor
{
public:
    /// Finds the navigation map among the services of the proc being built.
    CMotor();
    /// Uses the given map (tools, tests and benchmarks that build no process tree).
    explicit CMotor(CNavMap* navMap);
    virtual ~CMotor();
    CMotor(const CMotor&) = delete;
    CMotor& operator=(const CMotor&) = delete;

    /// Engines: each soldier's is stepped with him every logic step. They come from pools of their own, so
    /// that those made one after another lie side by side.
    static void* operator new(std::size_t size);
    static void operator delete(void* pMemory, std::size_t size) noexcept;

    // The virtual interface, in slot order. The base does nothing and answers false where it answers.
    virtual bool Init(uint32_t idElement, bool flag);
    virtual void Release();
    virtual bool Step() = 0;
    /// Merges into the standing configuration when toDefault, else into the current order's overrides.
    virtual void SetConfig(const CConfigMotor& config, bool toDefault);
    virtual bool GoTo(const TPosMundo& target, float finalAngle, bool acceptNear, float nearDistance,
                      const std::vector<uint32_t>* allowedRaised);
    virtual bool PlaceAt(const TPosMundo& position, float angle, bool flag);
    virtual bool Stop();
    virtual bool ChangeFormation(const sChangeFormationParams& params);
    virtual void ReformInPlace(float orientation);
    virtual void Hold();
    virtual void ReleaseHold();
    virtual void Pause(int32_t reason);
    virtual void Resume();
    virtual int32_t GetKind() const = 0;
    virtual void SetLastTramo(int32_t index);
    virtual void SetFirstTramo(int32_t index);
    virtual void SetOverCurve(bool overCurve);
    virtual bool AddUnits(const std::vector<uint32_t>& ids);
    virtual void RemoveUnit(uint32_t id);
    virtual bool AddVirtualUnit(uint32_t id, const TVector2& offset);
    virtual void RemoveVirtualUnit(uint32_t id);
    /// The path draws nothing, so neither does the base.
    virtual void DebugDraw(uint32_t flags);
    virtual void ApplyToOwner() = 0;
    /// Drops only the action-kind override.
    virtual void ClearActionOverride();

    /// Stores the state; 2 and 4 end the order (dropping the overrides unless they are kept) and answer 0.
    int32_t SetState(int32_t state);
    uint32_t GetPassability() const { return Effective(CFG_PASABILIDAD).m_PASABILIDAD; }
    /// Adds the squared displacement and the plain, unwrapped heading change.
    void AccumulateIncrements(const SPhysicalState& before, const SPhysicalState& after);
    void ResetIncrements()
    {
        m_lastInc2Pos = 0.0f;
        m_lastInc2Ang = 0.0f;
    }
    /// A route into m_path: a direct one inside one sector (unless troopQuery), else the planner's.
    bool PlanPath(const TPosMundo& from, const TPosMundo& to, bool keepSegments, bool troopQuery,
                  int32_t keepFrom, int32_t keepTo, bool acceptNear, float nearDistance,
                  const std::vector<uint32_t>* allowedRaised);

    /// The record whose value of this setting counts: the order's override when it sets the bit, else the
    /// standing one whether or not it sets it.
    const CConfigMotor& Effective(uint32_t bit) const
    {
        return m_cfgTillEndOfOrder.TestBit(bit) ? m_cfgTillEndOfOrder : m_cfgDefault;
    }
    /// Either record sets the bit.
    bool IsSetAnywhere(uint32_t bit) const
    {
        return m_cfgTillEndOfOrder.TestBit(bit) || m_cfgDefault.TestBit(bit);
    }

    bool IsInit() const { return m_bInit; }
    int32_t GetState() const { return m_state; }
    const SPhysicalState& GetPhysicalState() const { return m_physicalState; }
    int32_t GetLastAction() const { return m_lastAction; }
    const SDatosPausa& GetPauseData() const { return m_datosPausa; }
    const CConfigMotor& GetDefaultConfig() const { return m_cfgDefault; }
    const CConfigMotor& GetOrderConfig() const { return m_cfgTillEndOfOrder; }
    /// The order's overrides dropped (mask cleared, not valid), whatever the keep flag says.
    void ClearOrderConfig() { m_cfgTillEndOfOrder.Invalidate(); }
    void SetLastAction(int32_t action) { m_lastAction = action; }
    bool CanInvalidateNonDefaultConfig() const { return m_bCanInvalidateNonDefaultConfig; }
    void SetCanInvalidateNonDefaultConfig(bool value) { m_bCanInvalidateNonDefaultConfig = value; }
    float GetLastInc2Pos() const { return m_lastInc2Pos; }
    float GetLastInc2Ang() const { return m_lastInc2Ang; }
    const CPath* GetPath() const { return m_path; }
    /// Start loading the route's record, then (once that is likely at hand) its points, for an order
    /// coming soon to this engine; nothing changes.
    void PrefetchPath() const;
    void PrefetchPathPoints() const;
    uint32_t GetIdElement() const { return m_idElement; }
    CNavMap* GetNavMap() const { return m_pNavMap; }

protected:
    // What a step reads whatever it does, side by side in the first line: the soldier engine's idle step
    // and the troop engine's look at its soldiers' engines read nothing else.
    int32_t m_state = MOTOR_IDLE;
    int32_t m_lastAction = ACCION_NINGUNA;
    uint32_t m_lastExecutedTick = 0;
    float m_lastInc2Pos = 0.0f;
    float m_lastInc2Ang = 0.0f;
    bool m_bInit = false;
    SPhysicalState m_physicalState;
    CPath* m_path = nullptr;
    // The order's overrides are looked at before the standing record.
    CConfigMotor m_cfgTillEndOfOrder;
    CConfigMotor m_cfgDefault;
    float m_maxDist2ToAcelerate = 12.0f;
    CNavMap* m_pNavMap = nullptr; ///< the battle map's navigation map
    bool m_bHoldsTree = false;    ///< a reference on the process tree is held until destruction
    bool m_bCanInvalidateNonDefaultConfig = true;
    uint32_t m_idElement = 0xFFFFFFFFu;
    SDatosPausa m_datosPausa;

private:
    /// The base's own part of Release, safe to call from the destructor.
    void ReleaseBase();
};

/// Route requests counted for the benchmarks: planner searches, their expanded nodes and their time.
struct SPlanPathStats
{
    uint64_t searches = 0;
    uint64_t nodes = 0;
    uint64_t nanoseconds = 0;
};
/// Every engine's planner searches are added to the record from now on; null (the default) counts nothing.
void SetPlanPathStats(SPlanPathStats* stats);

/// b - a the short way, in [-π, π], for headings of any size.
float HeadingDifference(float a, float b);
} // namespace game
