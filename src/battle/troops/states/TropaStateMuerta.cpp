// The dead troop state.
#include "battle/troops/states/TropaStateMuerta.h"

#include "app/services/GestorEstadisticas.h"
#include "battle/movement/engines/CMotor.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/data/DatosTropa.h"
#include "core/messaging/Msg.h"
#include "core/messaging/ReceptorMsg.h"
#include "graphics/scene/GrxObject.h"

// Takes a battalion out of play on entry: zeroes its life, ends detection both ways, halts
// movement, hides its flag, then updates the flag statistics and tells the battle HUD. Nothing
// here guards against repetition, so each entry counts another lost flag and sends another
// message.
void TropaState_Muerta::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* /*pParams*/)
{
    if (m_TropaAI == nullptr)
        return;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    datos.m_VidaActual = 0;
    datos.m_ViewCone.SetActive(false);
    datos.m_bDetectarTropas = false;
    datos.m_bTropaDetectable = false;
    m_TropaAI->StopEngine();
    if (datos.m_pBanderaGrx != nullptr)
        static_cast<game::CGrxObject*>(datos.m_pBanderaGrx)->SetVisible(false);
    // The battalion object may be absent; the statistics and the HUD message below depend only on
    // the AI's data and still go ahead.
    if (CTropaBase* tropa = m_TropaAI->GetTropa())
    {
        tropa->SetPickRegistered(false);
        if (tropa->m_motor != nullptr)
            tropa->m_motor->Stop();
    }
    // A side outside the two of a battle is not counted.
    if (svcGestorEstadisticas* estadisticas = m_TropaAI->GetEstadisticas();
        estadisticas != nullptr && datos.m_TipoBando < svcGestorEstadisticas::kNumBandos)
    {
        ++estadisticas->m_aiBanderasPerdidas[datos.m_TipoBando];
        // The flag is credited to the opposing side: when side 1 falls, lost[1] and obtained[0] go
        // up.
        ++estadisticas->m_aiBanderasObtenidas[datos.m_TipoBando == 1 ? 0 : 1];
    }
    m_TropaAI->m_svcDatosAITropa.m_Seleccionada = false;
    // Sent last, once life and counters are updated; m_P1 carries the battalion's ID.
    sMsg destruida;
    destruida.m_uMsg = kHudTropaDestruida;
    destruida.m_P1 = datos.m_uIDTropa;
    SendMsg(StrHandle(kNombreHudBatalla), &destruida);
}

#include "platform/Safeguards.h"
