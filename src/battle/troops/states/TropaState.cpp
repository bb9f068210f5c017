// The troop state base, the state table by troop class and action, and the factory by saved kind.
#include "battle/troops/states/TropaState.h"

#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/states/TropaStateApostar.h"
#include "battle/troops/states/TropaStateAtacandoADistancia.h"
#include "battle/troops/states/TropaStateCarga.h"
#include "battle/troops/states/TropaStateCuadro.h"
#include "battle/troops/states/TropaStateIrADestino.h"
#include "battle/troops/states/TropaStateMelee.h"
#include "battle/troops/states/TropaStateMuerta.h"
#include "battle/troops/states/TropaStateParada.h"
#include "battle/troops/states/TropaStateReformando.h"
#include "core/messaging/Msg.h"
#include "core/messaging/ReceptorMsg.h"

namespace
{
// Gives each state class a plain function of the same signature, so the table can hold them all as
// pointers. The caller owns the new state.
template <class T> ITropaState* CreateState(CTropaAI* pTropaAI)
{
    return new T(pTropaAI);
}

constexpr uint32_t kStateNumClasesTropa = 3;

/// By class (rows) and action (columns); an empty entry keeps the battalion in its state. The artillery row
/// takes its own ranged attack (3) and melee (5) states.
TropaStateCreator s_Creadores[kStateNumClasesTropa][kNumAccionesTropa] = {
    {&CreateState<TropaState_Parada>, &CreateState<TropaState_Reformando>,
     &CreateState<TropaState_IrADestino>, &CreateState<TropaState_AtacandoADistancia>,
     &CreateState<TropaState_Muerta>, &CreateState<TropaState_Melee>, nullptr, nullptr, nullptr,
     &CreateState<TropaState_Carga>, &CreateState<TropaState_Cuadro>},
    {&CreateState<TropaState_Parada>, &CreateState<TropaState_Reformando>,
     &CreateState<TropaState_IrADestino>, &CreateState<TropaState_AtacandoADistancia>,
     &CreateState<TropaState_Muerta>, &CreateState<TropaState_Melee>, nullptr, nullptr, nullptr,
     &CreateState<TropaState_Carga>, &CreateState<TropaState_Cuadro>},
    {&CreateState<TropaState_Parada>, &CreateState<TropaState_Reformando>,
     &CreateState<TropaState_IrADestino>, &CreateState<TropaState_Art_AtacandoADistancia>,
     &CreateState<TropaState_Muerta>, &CreateState<TropaState_Art_Melee>, nullptr, nullptr, nullptr,
     &CreateState<TropaState_Carga>, &CreateState<TropaState_Cuadro>},
};

// The garrison states join the table from their own file.
const bool kGarrisonStatesRegistered = (RegisterGarrisonTroopStates(), true);
} // namespace

// A substate still present is deleted without its OnExit; ClearSubState(true) is the way to let it
// leave properly first.
ITropaState::~ITropaState()
{
    delete m_SubState;
    m_SubState = nullptr;
}

// The base handles nothing itself: the answer is the substate's, or false when there is none.
bool ITropaState::HandleMessage(const sMsg& msg)
{
    return m_SubState != nullptr && m_SubState->HandleMessage(msg);
}

// The code is stored before anyone is told, so a receiver that looks at the state already sees it
// finished. With a zero id there is nobody to tell and only the code remains.
void ITropaState::SetFinished(int32_t code)
{
    m_Finished = code;
    if (m_NotifyFinishedTo.Id() == 0)
        return;
    sMsg msg;
    msg.m_uMsg = kMsgTropaStateFinished;
    msg.m_P1 = static_cast<MsgParam>(GetAction());
    msg.m_P2 = static_cast<MsgParam>(code);
    // Without an AI the message still goes out, but carries no sender or battalion id.
    if (m_TropaAI != nullptr)
    {
        msg.m_Sender = m_TropaAI->Datos().m_Nombre;
        msg.m_P3 = m_TropaAI->Datos().m_uIDTropa;
    }
    SendMsg(m_NotifyFinishedTo, &msg);
}

void ITropaState::ClearSubState(bool exit)
{
    if (m_SubState == nullptr)
        return;
    // The null argument tells the substate that no other state follows it.
    if (exit)
        m_SubState->OnExit(nullptr);
    delete m_SubState;
    m_SubState = nullptr;
}

// Replaces the substate in an order that matters: the new one is created first, so an invalid
// action or an empty table entry leaves the old one running. The old one is deleted last because
// the new one receives it in OnEnter.
void ITropaState::ChangeSubState(int32_t action, const STropaStateParams* pParams, const StrHandle& notifyTo,
                                 bool exitOld)
{
    if (m_TropaAI == nullptr || action < 0)
        return;
    ITropaState* nuevo =
        CreateTropaState(m_TropaAI->Datos().m_ClaseTropa, static_cast<uint32_t>(action), m_TropaAI);
    if (nuevo == nullptr)
        return;
    ITropaState* viejo = m_SubState;
    if (viejo != nullptr && exitOld)
    {
        viejo->OnExit(nuevo);
        // A substate cut short reports itself as interrupted, while one that had already finished
        // keeps its code and sends no second notice.
        if (viejo->GetFinished() == kTropaFinEnCurso)
            viejo->SetFinished(kTropaFinInterrumpido);
    }
    // Set before OnEnter, so a state that finishes while entering can still notify.
    nuevo->SetNotifyFinishedTo(notifyTo);
    m_SubState = nuevo;
    nuevo->OnEnter(viejo, pParams);
    delete viejo;
}

// Replaces one table entry for all later creations; a null creator empties it. Answers false,
// changing nothing, when class or action is out of range.
bool SetTropaStateCreator(uint32_t clase, uint32_t action, TropaStateCreator creator)
{
    if (clase >= kStateNumClasesTropa || action >= kNumAccionesTropa)
        return false;
    s_Creadores[clase][action] = creator;
    return true;
}

// Null means either an index out of range or an empty entry; the caller can't tell which.
TropaStateCreator GetTropaStateCreator(uint32_t clase, uint32_t action)
{
    return clase < kStateNumClasesTropa && action < kNumAccionesTropa ? s_Creadores[clase][action] : nullptr;
}

// Creates the state a class uses for an action: action 3 gives class 2 the artillery's ranged
// attack and classes 0 and 1 the common one. The caller owns the result and must expect null.
ITropaState* CreateTropaState(uint32_t clase, uint32_t action, CTropaAI* pTropaAI)
{
    if (clase >= kStateNumClasesTropa || action >= kNumAccionesTropa)
        return nullptr;
    const TropaStateCreator creador = s_Creadores[clase][action];
    return creador != nullptr ? creador(pTropaAI) : nullptr;
}

// Here the kind alone picks the type, with no troop class needed, because the artillery variants
// have kinds of their own. The states are built without arguments, so no AI is passed to them. An
// unknown kind gives null, and the caller owns the result.
ITropaState* CreateTropaStateByKind(int32_t kind)
{
    switch (kind)
    {
    case kTropaStateMuerta:
        return new TropaState_Muerta();
    case kTropaStateParada:
        return new TropaState_Parada();
    case kTropaStateIrADestino:
        return new TropaState_IrADestino();
    case kTropaStateReformando:
        return new TropaState_Reformando();
    case kTropaStateAtacandoADistancia:
        return new TropaState_AtacandoADistancia();
    case kTropaStateArtAtacandoADistancia:
        return new TropaState_Art_AtacandoADistancia();
    case kTropaStateMelee:
        return new TropaState_Melee();
    case kTropaStateArtMelee:
        return new TropaState_Art_Melee();
    case kTropaStateCarga:
        return new TropaState_Carga();
    case kTropaStateCuadro:
        return new TropaState_Cuadro();
    case kTropaStateApostar:
        return new TropaState_Apostar();
    case kTropaStateAtacandoApostado:
        return new TropaState_AtacandoApostado();
    case kTropaStateMeleeApostado:
        return new TropaState_MeleeApostado();
    default:
        return nullptr;
    }
}

#include "platform/Safeguards.h"
