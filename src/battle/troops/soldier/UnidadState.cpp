/*
 * Creates, nests and ends the action states that drive a soldier. A state may hold one sub-state,
 * which may hold its own, so messages and teardown run down a chain. The soldier's class and the
 * action pick the concrete type, and a state that finishes can report it by message to a named
 * receiver.
 */
#include "battle/troops/soldier/UnidadState.h"

#include "battle/troops/soldier/UnidadBase.h"
#include "battle/troops/soldier/UnidadStateApostar.h"
#include "battle/troops/soldier/UnidadStateDisparar.h"
#include "battle/troops/soldier/UnidadStateIrADestino.h"
#include "battle/troops/soldier/UnidadStateMelee.h"
#include "battle/troops/soldier/UnidadStateMuerta.h"
#include "battle/troops/soldier/UnidadStateParada.h"
#include "battle/troops/soldier/UnidadStateRemplazar.h"
#include "core/containers/SlabPools.h"
#include "core/messaging/Msg.h"
#include "core/messaging/ReceptorMsg.h"

namespace
{
using FStateCreator = IUnidadState* (*)(CUnidadBase*);

template <class T> IUnidadState* CreateState(CUnidadBase* pUnidad)
{
    return new T(pUnidad);
}

/// The states built so far; the others keep the soldier in the state he has.
constexpr FStateCreator kCreadores[kNumAccionesUnidad] = {
    &CreateState<UnidadState_Parada>,        // Parada
    &CreateState<UnidadState_Muerta>,        // Muerta
    &CreateState<UnidadState_IrADestino>,    // IrADestino (artillery: Art_IrADestino)
    &CreateState<UnidadState_Disparar>,      // Disparar (artillery: Art_Disparar)
    &CreateState<UnidadState_Remplazar>,     // Remplazar
    &CreateState<UnidadState_Melee>,         // Melee (artillery: Art_Melee)
    &CreateState<UnidadState_Apostar>,       // Apostar
    &CreateState<UnidadState_SoportarCarga>, // SoportarCarga
};
} // namespace

// Deleting a sub-state runs this destructor on it in turn, so a nested chain unwinds from the
// outside in, each link getting OnExit before it is freed.
IUnidadState::~IUnidadState()
{
    ClearSubState(true);
}

void* IUnidadState::operator new(std::size_t size)
{
    return CSlabPools::For<IUnidadState>().Allocate(size);
}

void IUnidadState::operator delete(void* pMemory, std::size_t size) noexcept
{
    // The pool needs the size given at allocation; a delete through the base pointer passes the
    // derived size only when the destructor is virtual.
    CSlabPools::For<IUnidadState>().Free(pMemory, size);
}

bool IUnidadState::HandleMessage(const sMsg& msg)
{
    return m_SubState != nullptr && m_SubState->HandleMessage(msg);
}

void IUnidadState::SetFinished(int32_t reason)
{
    // The reason is stored even when nobody is to be notified, since ChangeSubState reads it back
    // through GetFinished.
    m_Finished = reason;
    if (m_NotifyFinishedTo.Id() == 0)
        return;
    sMsg msg;
    if (m_UnidadAI != nullptr)
    {
        msg.m_Sender = m_UnidadAI->m_svcDatosUnidad.m_Name;
        msg.m_P3 = m_UnidadAI->m_svcDatosUnidad.m_uIDUnidad;
    }
    msg.m_uMsg = kMsgUnidadStateFinished;
    msg.m_P1 = static_cast<MsgParam>(GetAction());
    msg.m_P2 = static_cast<MsgParam>(reason);
    SendMsg(m_NotifyFinishedTo, &msg);
}

void IUnidadState::ClearSubState(bool exit)
{
    if (m_SubState == nullptr)
        return;
    if (exit)
        m_SubState->OnExit(nullptr);
    delete m_SubState;
    m_SubState = nullptr;
}

void IUnidadState::ChangeSubState(int32_t action, const SUnidadStateParams* pParams,
                                  const StrHandle& notifyTo)
{
    if (m_UnidadAI == nullptr)
        return;
    // The new state is made before the old one is touched, so an action without a state leaves the
    // current sub-state running.
    IUnidadState* nuevo = CreateUnidadState(m_UnidadAI->m_svcDatosUnidad.m_ClaseTropa, action, m_UnidadAI);
    if (nuevo == nullptr)
        return;
    IUnidadState* viejo = m_SubState;
    if (viejo != nullptr)
    {
        viejo->OnExit(nuevo);
        // A non-zero reason means the old state already reported its end; only one still running
        // is reported as interrupted.
        if (viejo->GetFinished() == 0)
            viejo->SetFinished(kFinInterrumpido);
    }
    nuevo->m_NotifyFinishedTo = notifyTo;
    // Installed before OnEnter, so code reached from there finds the new sub-state. The old one is
    // deleted last because OnEnter receives it.
    m_SubState = nuevo;
    nuevo->OnEnter(viejo, pParams);
    delete viejo;
}

IUnidadState* CreateUnidadState(int32_t clase, int32_t action, CUnidadBase* pUnidad)
{
    // These bounds also protect the table index below.
    if (clase < 0 || clase >= kNumClasesUnidad || action < 0 || action >= kNumAccionesUnidad)
        return nullptr;
    if (clase == kClaseArtilleria && action == kAccionIrADestino)
        return new UnidadState_Art_IrADestino(pUnidad);
    if (clase == kClaseArtilleria && action == kAccionDisparar)
        return new UnidadState_Art_Disparar(pUnidad);
    if (clase == kClaseArtilleria && action == kAccionMelee)
        return new UnidadState_Art_Melee(pUnidad);
    // The table is indexed by action, so its order must follow the action values. With
    // kAccionMelee, class 2 has already returned UnidadState_Art_Melee, while classes 0 and 1 both
    // get UnidadState_Melee here.
    const FStateCreator creador = kCreadores[action];
    return creador != nullptr ? creador(pUnidad) : nullptr;
}

// Kinds name the concrete type directly, artillery variants included, so no class is needed. No
// soldier is passed to the constructor, and an unknown kind gives null.
IUnidadState* CreateUnidadStateByKind(int32_t kind)
{
    switch (kind)
    {
    case kStateParada:
        return new UnidadState_Parada();
    case kStateApostar:
        return new UnidadState_Apostar();
    case kStateIrADestino:
        return new UnidadState_IrADestino();
    case kStateMuerta:
        return new UnidadState_Muerta();
    case kStateRemplazar:
        return new UnidadState_Remplazar();
    case kStateArtIrADestino:
        return new UnidadState_Art_IrADestino();
    case kStateDisparar:
        return new UnidadState_Disparar();
    case kStateArtDisparar:
        return new UnidadState_Art_Disparar();
    case kStateMelee:
        return new UnidadState_Melee();
    case kStateArtMelee:
        return new UnidadState_Art_Melee();
    case kStateSoportarCarga:
        return new UnidadState_SoportarCarga();
    default:
        return nullptr;
    }
}

#include "platform/Safeguards.h"
