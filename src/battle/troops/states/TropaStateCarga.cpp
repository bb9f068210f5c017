// The charge troop state.
#include "battle/troops/states/TropaStateCarga.h"

#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/manager/GestorTropas.h"
#include "core/messaging/Msg.h"

namespace
{
constexpr uint32_t kCargaAccionCorrer = 0x10000;
constexpr int32_t kFaseOrdenCarga = 2;
} // namespace

// Resolves the enemy id from the parameter into m_Target once; Update reads that pointer and does
// no second lookup. A parameter of another type, or none at all, leaves the id at kNingunId.
void TropaState_Carga::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* pParams)
{
    if (m_TropaAI == nullptr)
        return;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    const auto* carga = dynamic_cast<const sDatosCarga*>(pParams);
    datos.m_EnemigoID = carga != nullptr ? carga->m_EnemigoID : kNingunId;
    svcGestorTropas* tropas = m_TropaAI->GetGestorTropas();
    m_Target = tropas != nullptr ? tropas->FindTropa(datos.m_EnemigoID) : nullptr;
    m_ThisTropa = m_TropaAI->GetTropa();
    // Running is switched on when the original action flags include it; otherwise the flag keeps
    // the value it had.
    if ((datos.m_uFlagsAccionesDisponiblesOrig & kCargaAccionCorrer) != 0)
        datos.m_bCorrer = true;
    m_CargaValida = false;
    m_SubCase = kFaseOrdenCarga;
}

void TropaState_Carga::OnExit(ITropaState* /*pNext*/)
{
    if (m_TropaAI != nullptr)
        m_TropaAI->Datos().m_EnemigoID = kNingunId;
    ClearSubState(true);
}

void TropaState_Carga::Update()
{
    if (m_Finished != kTropaFinEnCurso || m_TropaAI == nullptr)
        return;
    if (m_SubState != nullptr)
        m_SubState->Update();
    // An enemy that is gone or no battalion at all leaves nothing to charge.
    if (m_Target == nullptr || m_Target == m_ThisTropa || m_Target->m_svcDatosTropa.m_VidaActual <= 0)
    {
        SetFinished(kTropaFinHecho);
        return;
    }
    // Nothing in Update moves the phase on, so the charge order is given again on the next update
    // if this state is still in place.
    if (m_SubCase == kFaseOrdenCarga)
    {
        // The melee replaces this state: nothing of it may be touched afterwards.
        const uint32_t enemigo = m_TropaAI->Datos().m_EnemigoID;
        // The id is passed from a local copy because OnExit resets the field to kNingunId when the
        // state is left.
        m_TropaAI->ChargeInto(enemigo, true, false, true);
    }
}

bool TropaState_Carga::HandleMessage(const sMsg& msg)
{
    // The base state sees the message first; whatever is neither consumed there nor an attack
    // report returns false.
    if (ITropaState::HandleMessage(msg))
        return true;
    return msg.m_uMsg == kMsgAtacadoPor || msg.m_uMsg == kMsgEnemigoEnRango;
}

#include "platform/Safeguards.h"
