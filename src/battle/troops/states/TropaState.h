// What a battalion does from step to step: one current troop state, which may own one nested state, created
// by troop class and action from the troop state table.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>

class CTropaAI;
struct sMsg;

/// The troop actions, the columns of the state table.
enum ETropaAccion : int32_t
{
    kTropaParada = 0,
    kTropaReformando = 1,
    kTropaIrADestino = 2,
    kTropaAtacandoADistancia = 3,
    kTropaMuerta = 4,
    kTropaMelee = 5,
    kTropaMeleeApostado = 6,
    kTropaApostar = 7,
    kTropaAtacandoApostado = 8,
    kTropaCarga = 9,
    kTropaCuadro = 10,
    kNumAccionesTropa = 11,
};

/// The state kinds, as saved.
enum ETropaStateKind : int32_t
{
    kTropaStateApostar = 0,
    kTropaStateAtacandoADistancia = 1,
    kTropaStateAtacandoApostado = 2,
    kTropaStateIrADestino = 3,
    kTropaStateMelee = 4,
    kTropaStateMeleeApostado = 5,
    kTropaStateMuerta = 6,
    kTropaStateParada = 7,
    kTropaStateReformando = 8,
    kTropaStateArtAtacandoADistancia = 9,
    kTropaStateArtMelee = 10,
    kTropaStateCarga = 11,
    kTropaStateCuadro = 12,
    kNumTropaStateKinds = 13,
};

/// Finish codes.
inline constexpr int32_t kTropaFinEnCurso = 0;
inline constexpr int32_t kTropaFinHecho = 1;
inline constexpr int32_t kTropaFinFallido = 2;
inline constexpr int32_t kTropaFinInterrumpido = 3;

/// The message a state sends its notification receiver whenever its finish code is set.
inline constexpr uint32_t kMsgTropaStateFinished = 40;

/// The base of the records a state's OnEnter takes; each state reads its own kind.
struct STropaStateParams
{
    virtual ~STropaStateParams() = default;
};

class ITropaState
{
public:
    explicit ITropaState(CTropaAI* pTropaAI) : m_TropaAI(pTropaAI) {}
    ITropaState(const ITropaState&) = delete;
    ITropaState& operator=(const ITropaState&) = delete;

    virtual void Serialize() {}
    /// Deletes the sub-state without its exit call.
    virtual ~ITropaState();
    virtual int32_t GetKind() const = 0;
    virtual void OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* /*pParams*/) {}
    virtual void OnExit(ITropaState* /*pNext*/) {}
    virtual void Update() {}
    /// Offers the message to the sub-state; true consumes it.
    virtual bool HandleMessage(const sMsg& msg);
    virtual int32_t GetAction() const = 0;
    virtual int32_t GetFinished() const { return m_Finished; }
    /// Stores the code and tells the notification receiver (message 40) on every call.
    virtual void SetFinished(int32_t code);
    virtual void SetNotifyFinishedTo(const StrHandle& name) { m_NotifyFinishedTo = name; }

    /// The troop AI's state switch one level down, without telling the HUD.
    void ChangeSubState(int32_t action, const STropaStateParams* pParams, const StrHandle& notifyTo,
                        bool exitOld);
    /// Drops the sub-state, with its exit call when asked.
    void ClearSubState(bool exit);

    CTropaAI* m_TropaAI = nullptr;
    ITropaState* m_SubState = nullptr; ///< owned
    int32_t m_Finished = kTropaFinEnCurso;
    StrHandle m_NotifyFinishedTo;
};

using TropaStateCreator = ITropaState* (*)(CTropaAI*);

/// Puts a creator into the state table at a troop class (0 infantry, 1 cavalry, 2 artillery) and action, so
/// that each state joins the table where it is built; null empties the entry. False outside the table.
bool SetTropaStateCreator(uint32_t clase, uint32_t action, TropaStateCreator creator);
/// The entry of the table; null outside it.
TropaStateCreator GetTropaStateCreator(uint32_t clase, uint32_t action);
/// The state of a troop class and action, built for the troop AI; null outside the table or for an entry
/// without a state.
ITropaState* CreateTropaState(uint32_t clase, uint32_t action, CTropaAI* pTropaAI);
/// A default state of a saved kind (no owner); null for a kind outside 0..12 or one without a state.
ITropaState* CreateTropaStateByKind(int32_t kind);
