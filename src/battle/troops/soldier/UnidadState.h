// What a soldier does from step to step: one current state, which may own one sub-state, created by class
// and action from the soldier state table.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstddef>
#include <cstdint>

class CUnidadBase;
struct sMsg;

/// The soldier actions, the columns of the state table.
enum EUnidadAccion : int32_t
{
    kAccionParada = 0,
    kAccionMuerta = 1,
    kAccionIrADestino = 2,
    kAccionDisparar = 3,
    kAccionRemplazar = 4,
    kAccionMelee = 5,
    kAccionApostar = 6,
    kAccionSoportarCarga = 7,
    kNumAccionesUnidad = 8,
};

/// The state kinds, as saved.
enum EUnidadStateKind : int32_t
{
    kStateApostar = 0,
    kStateDisparar = 1,
    kStateIrADestino = 2,
    kStateMelee = 3,
    kStateMuerta = 4,
    kStateParada = 5,
    kStateRemplazar = 6,
    kStateArtDisparar = 7,
    kStateArtIrADestino = 8,
    kStateArtMelee = 9,
    kStateSoportarCarga = 10,
};

/// Finish reasons.
inline constexpr int32_t kFinHecho = 1;
inline constexpr int32_t kFinFallido = 2;
inline constexpr int32_t kFinInterrumpido = 3;

/// The message a state sends its notification receiver when it finishes.
inline constexpr uint32_t kMsgUnidadStateFinished = 39;

/// The base of the records a state's OnEnter takes; each state reads its own kind.
struct SUnidadStateParams
{
    virtual ~SUnidadStateParams() = default;
};

class IUnidadState
{
public:
    explicit IUnidadState(CUnidadBase* pUnidad) : m_UnidadAI(pUnidad) {}
    IUnidadState(const IUnidadState&) = delete;
    IUnidadState& operator=(const IUnidadState&) = delete;

    virtual void Serialize() {}
    /// Exits and deletes the sub-state.
    virtual ~IUnidadState();

    /// Soldier states: the current one is stepped with its soldier every logic step. They come from pools of
    /// their own, so that those made one after another lie side by side.
    static void* operator new(std::size_t size);
    static void operator delete(void* pMemory, std::size_t size) noexcept;

    virtual int32_t GetKind() const = 0;
    virtual void OnEnter(IUnidadState* /*pPrevious*/, const SUnidadStateParams* /*pParams*/) {}
    virtual void OnExit(IUnidadState* /*pNext*/) {}
    virtual void Update() {}
    /// Offers the message to the sub-state.
    virtual bool HandleMessage(const sMsg& msg);
    virtual int32_t GetFinished() const { return m_Finished; }
    /// Records the reason and tells the notification receiver (message 39).
    virtual void SetFinished(int32_t reason);
    virtual int32_t GetAction() const = 0;
    virtual void ClearSubState(bool exit);

    /// The soldier's ChangeState applied to the sub-state; the old sub-state is always exited.
    void ChangeSubState(int32_t action, const SUnidadStateParams* pParams, const StrHandle& notifyTo);

    CUnidadBase* m_UnidadAI = nullptr;
    IUnidadState* m_SubState = nullptr; ///< owned
    int32_t m_Finished = 0;
    StrHandle m_NotifyFinishedTo;
};

/// The state of a class (0 infantry, 1 cavalry, 2 artillery) and action; null outside the table or for an
/// action that has no state.
IUnidadState* CreateUnidadState(int32_t clase, int32_t action, CUnidadBase* pUnidad);
/// A default state of a saved kind (no owner); null for an unknown kind or one without a state.
IUnidadState* CreateUnidadStateByKind(int32_t kind);
