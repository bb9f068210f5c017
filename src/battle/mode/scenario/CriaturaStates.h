// The animals' state machine: the state base with its nested sub-state and finish notice, standing, going
// to a point, and the land animals' life of wandering, eating, drinking and fleeing.
#pragma once

#include "battle/movement/navigation/TSector.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

struct sMsg;

namespace game
{
class CCriatura;
struct SParamIrADestino;

enum ECriaturaState : uint32_t
{
    kCriaturaParada = 0,
    kCriaturaIrADestino = 1,
    kCriaturaTerrestre = 2,
};

class ICriaturaState
{
public:
    explicit ICriaturaState(CCriatura* pCriatura) : m_Criatura(pCriatura) {}
    virtual ~ICriaturaState();
    ICriaturaState(const ICriaturaState&) = delete;
    ICriaturaState& operator=(const ICriaturaState&) = delete;

    virtual uint32_t GetKind() const = 0;
    virtual void OnEnter(const ICriaturaState* pPrevious, const SParamIrADestino* pParam) = 0;
    virtual void OnExit() {}
    virtual void Update() = 0;
    /// Offered to the sub-state; no state takes a message itself.
    virtual bool HandleMessage(const sMsg& msg);
    int32_t GetFinished() const { return m_Finished; }
    /// Stores the result and tells the notification name, when there is one.
    void SetFinished(int32_t result);
    void SetNotifyName(const StrHandle& name) { m_NotifyFinishedTo = name; }

    /// A state of that kind for the animal, or null.
    static std::unique_ptr<ICriaturaState> Create(uint32_t kind, CCriatura* pCriatura);
    /// Replaces `slot`'s state as the animal's states are replaced: OnExit, finish 3 when running, OnEnter.
    static void Replace(std::unique_ptr<ICriaturaState>& slot, uint32_t kind, CCriatura* pCriatura,
                        const SParamIrADestino* pParam, const StrHandle& notify);

    ICriaturaState* GetSubState() const { return m_SubState.get(); }

protected:
    void SetSubState(uint32_t kind, const SParamIrADestino* pParam);
    void EndSubState(bool bExit);

    CCriatura* m_Criatura;
    std::unique_ptr<ICriaturaState> m_SubState;
    int32_t m_Finished = 0;
    StrHandle m_NotifyFinishedTo;
};

class CriaturaState_Parada final : public ICriaturaState
{
public:
    using ICriaturaState::ICriaturaState;
    uint32_t GetKind() const override { return kCriaturaParada; }
    void OnEnter(const ICriaturaState* pPrevious, const SParamIrADestino* pParam) override;
    void Update() override {}
};

class CriaturaState_IrADestino final : public ICriaturaState
{
public:
    using ICriaturaState::ICriaturaState;
    uint32_t GetKind() const override { return kCriaturaIrADestino; }
    void OnEnter(const ICriaturaState* pPrevious, const SParamIrADestino* pParam) override;
    void OnExit() override;
    void Update() override;

    int32_t m_SubCase = 0;
    TPosMundo m_PosDestino{};
    TSector* m_pSectorInicial = nullptr;
};

/// A sector's weight for a wander step, and what it offers.
struct SWanderChoice
{
    TSector* sector = nullptr;
    int32_t weight = 0;
};

class CriaturaState_Terrestre final : public ICriaturaState
{
public:
    static constexpr uint32_t kDecisionPeriod = 20;

    using ICriaturaState::ICriaturaState;
    uint32_t GetKind() const override { return kCriaturaTerrestre; }
    void OnEnter(const ICriaturaState* pPrevious, const SParamIrADestino* pParam) override;
    void Update() override;

    /// The weights of the neighbours of the animal's sector.
    std::vector<SWanderChoice> WanderWeights() const;
    /// A new battalion or predator within the fear distance, or one that came closer, or a bombardment.
    bool Threat();
    /// The flight target away from the point.
    SParamIrADestino FlightTarget(const TVector2& from) const;

    int32_t m_SubCase = 0;

private:
    void ChooseWanderTarget();
    void StartFlight();
    bool DecideMove() const;
    bool DecideStop() const;
};

/// Food in the sector for the animal, and where it lies.
bool CriaturaFindsFood(const CCriatura& criatura, const TSector* pSector, TVector2* pWhere);
/// Shallow water.
bool SectorHasWater(const TSector* pSector);
/// Animals of the same species as this one standing in the sector, itself excluded, at most 3; 0 for
/// animals that do not live in herds.
int32_t HerdCount(const CCriatura& criatura, const TSector* pSector);
} // namespace game
