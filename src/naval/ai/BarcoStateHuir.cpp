// The flight state: away from the map's centre, re-ordered when the heading drifts off.
#include "naval/ai/BarcoStateHuir.h"

#include "core/messaging/Msg.h"
#include "naval/ai/AngulosNaval.h"
#include "naval/scenery/MapaNaval.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"

#include <cmath>

#include "platform/Safeguards.h"

void BarcoState_Huir::OnEnter(IBarcoState* /*pAnterior*/, const TParamsEstado& /*params*/)
{
    if (m_BarcoAI->GetBarco() != nullptr)
    {
        // The flags are emptied before the notification, so a reader it prompts already sees that
        // no action is left.
        m_BarcoAI->GetBarco()->GetDatos().m_FlagsAccionesDisponibles = 0;
        m_BarcoAI->Notificar(CBarcoAI::kNotifAcciones);
    }
    game::TparamsInstintos& params = m_BarcoAI->GetDatosAI().m_tParamsInstintos;
    // Saved before the changes below, so OnExit brings back the ship's own map setting along with
    // the rest.
    m_prevParams = params;
    params.m_bActivos = true;
    params.m_bIgnorarMapa = true;
    m_SubCase = 0;
    m_bEntrado = true;
}

void BarcoState_Huir::OnExit(IBarcoState* /*pSiguiente*/)
{
    if (m_bEntrado)
        m_BarcoAI->GetDatosAI().m_tParamsInstintos = m_prevParams;
}

// Takes the heading to the centre and adds half a turn in wrapping angle units. A map of 1000 by
// 800 has its centre at (500, 400); a ship that sees it at 90 degrees flees at 270. Without a map
// the origin serves as centre.
float BarcoState_Huir::RumboHuida() const
{
    const svcMapaNaval* pMapa = m_BarcoAI->GetMapa();
    const TVector2 total = pMapa != nullptr ? pMapa->GetTotalSize() : TVector2{0.0f, 0.0f};
    const float fHacia = naval::RumboHacia(m_BarcoAI->GetPosicion(), {total.x * 0.5f, total.y * 0.5f});
    return naval::UnaVuelta(naval::ARadianes(naval::AUnidades(fHacia) + 0x80000000u));
}

void BarcoState_Huir::Update()
{
    if (GetFinished() != 0)
        return;
    if (m_SubState != nullptr && m_SubState->GetFinished() == 0)
        m_SubState->Update();
    const float fRumbo = RumboHuida();
    // The first step orders the course unconditionally; later ones compare against the heading
    // last ordered, so a drift of 0.05 radians is left alone and one of 0.15 is corrected.
    if (m_SubCase == 0)
    {
        m_BarcoAI->SetRumbo(fRumbo, -1.0f, true);
        m_SubCase = 1;
    }
    else if (std::fabs(naval::DifAngulo(fRumbo, m_BarcoAI->GetRumboOrdenado())) > kTolerancia)
        m_BarcoAI->SetRumbo(fRumbo, -1.0f, true);
}

// A repeated flight order counts as handled and changes nothing, as the ship is already fleeing.
bool BarcoState_Huir::HandleMessage(const sMsg& msg)
{
    return msg.m_uMsg == CBarcoAI::kOrdenHuir || IBarcoState::HandleMessage(msg);
}
