// The protection and capture states.
#include "naval/ai/BarcoStateCapturar.h"
#include "naval/ai/BarcoStateProteger.h"

#include "naval/ai/AngulosNaval.h"
#include "naval/physics/MotorBarco.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/GestorBarcos.h"

#include <algorithm>
#include <cmath>

#include "platform/Safeguards.h"

namespace
{
constexpr int32_t kGranadaEscolta = 1;

// Answers null when the ship has no manager, so both SetTarget methods can end up holding no
// target.
CBarcoBase* BuscarBarco(const CBarcoAI& ai, uint32_t uID)
{
    return ai.GetGestor() != nullptr ? ai.GetGestor()->GetBarco(uID) : nullptr;
}

// Decides in both states whether the ship aims and fires by itself; any other ship is only steered
// here.
bool EsDelDirector(const CBarcoAI& ai)
{
    return ai.GetBarco() != nullptr && ai.GetBarco()->GetDatos().m_bIsIAControled;
}
} // namespace

void BarcoState_Proteger::OnEnter(IBarcoState* /*pAnterior*/, const TParamsEstado& params)
{
    game::TparamsInstintos& instintos = m_BarcoAI->GetDatosAI().m_tParamsInstintos;
    m_prevParams = instintos;
    instintos.m_bActivos = true;
    m_bEntrado = true;
    const TDatosProteger* pDatos = params.Como<TDatosProteger>();
    SetTarget(pDatos != nullptr ? *pDatos : TDatosProteger{});
    m_SubCase = 0;
}

// Puts back the instincts saved on entry and frees the escort slot, which SetTarget reserved and
// which would otherwise stay taken in the charge's formation.
void BarcoState_Proteger::OnExit(IBarcoState* /*pSiguiente*/)
{
    if (!m_bEntrado)
        return;
    m_BarcoAI->GetDatosAI().m_tParamsInstintos = m_prevParams;
    if (m_pObjetivo != nullptr && m_pObjetivo->GetAI() != nullptr)
        m_pObjetivo->GetAI()->GetFormacion().Release(GetIdBarco(), svcFormacion::kFilaEscolta);
}

// Moves the escort slot along with the target: released from the old charge before the pointer
// changes, then reserved with the new one. The same charge keeps its reservation, while the error
// is drawn again on each call.
void BarcoState_Proteger::SetTarget(const TDatosProteger& datos)
{
    if (datos.m_uIDObjetivo != m_tDatos.m_uIDObjetivo || m_pObjetivo == nullptr)
    {
        if (m_pObjetivo != nullptr && m_pObjetivo->GetAI() != nullptr)
            m_pObjetivo->GetAI()->GetFormacion().Release(GetIdBarco(), svcFormacion::kFilaEscolta);
        m_pObjetivo = BuscarBarco(*m_BarcoAI, datos.m_uIDObjetivo);
        if (m_pObjetivo != nullptr && m_pObjetivo->GetAI() != nullptr)
            m_pObjetivo->GetAI()->GetFormacion().Reserve(GetIdBarco(), svcFormacion::kFilaEscolta);
    }
    m_tDatos = datos;
    const CBarcoBase* pBarco = m_BarcoAI->GetBarco();
    // The escort loads what its charge has loaded; comparing first avoids a change to the type
    // already in use.
    if (m_pObjetivo != nullptr && pBarco != nullptr &&
        m_pObjetivo->GetDatos().m_TipoMunicion != pBarco->GetDatos().m_TipoMunicion)
        m_BarcoAI->CambiarMunicion(m_pObjetivo->GetDatos().m_TipoMunicion);
    ComputeError(m_tDatos.m_fDificultad, kErrorGiro);
}

void BarcoState_Proteger::Update()
{
    if (GetFinished() != 0)
        return;
    if (m_SubState != nullptr && m_SubState->GetFinished() == 0)
        m_SubState->Update();
    const CMotorBarco* pMotor = m_pObjetivo != nullptr ? m_pObjetivo->GetMovimiento().GetMotor() : nullptr;
    if (m_SubCase == 0 && pMotor != nullptr)
    {
        const float d2 = naval::Distancia2(m_BarcoAI->GetPosicion(), pMotor->GetPosicion());
        // Its charge's speed as a sail setting, as the controller gives them to the motor.
        const float v = std::clamp(pMotor->GetFraccionVelocidad(), 0.0f, 1.0f);
        float fRumbo = 0.0f;
        float fVelocidad = -1.0f;
        // Near its charge the escort sails parallel to it, on the same heading and at the same
        // speed. Farther off it steers at the charge, and its speed is capped by the squared
        // distance: with v 0.8, a of 0.5 gives 0.5 and a of 0.9 gives 0.8, while from 1 upwards
        // the charge's speed no longer limits it.
        if (d2 < kCerca2)
        {
            fRumbo = pMotor->GetAngulo();
            fVelocidad = v;
        }
        else
        {
            fRumbo = RumboA(pMotor->GetPosicion());
            const float a = d2 * kFrenado;
            fVelocidad = a < 1.0f ? std::min(v, a) : -1.0f;
        }
        fRumbo = ConError(fRumbo);
        // Tested here and not through Rumbo, because a step that orders a new course ends at once:
        // aiming, fire and the error's redraw wait for a step whose heading holds.
        if (std::fabs(naval::DifAngulo(fRumbo, m_BarcoAI->GetRumboOrdenado())) > kToleranciaRumbo)
        {
            m_BarcoAI->SetRumbo(fRumbo, fVelocidad, true);
            return;
        }
    }
    if (EsDelDirector(*m_BarcoAI))
    {
        m_BarcoAI->GetBarco()->GetConos().ApuntarAMaximo(m_tDatos.m_fDificultad);
        Andanadas(m_tDatos.m_fAgresividad);
    }
    ErrorPeriodico(m_tDatos.m_fDificultad, kErrorGiro);
}

void BarcoState_Capturar::OnEnter(IBarcoState* /*pAnterior*/, const TParamsEstado& params)
{
    game::svcDatosAIBarco& ai = m_BarcoAI->GetDatosAI();
    // Kept down until the entry is complete, so the target, ammunition, first course and
    // notification are all handled before it goes up at the end.
    ai.m_bClearAbordaje = false;
    // Copied before SetTarget, which writes the target into the live instincts; restoring the copy
    // in OnExit undoes that as well.
    m_prevParams = ai.m_tParamsInstintos;
    ai.m_tParamsInstintos.m_bActivos = true;
    m_bEntrado = true;
    const TDatosCapturar* pDatos = params.Como<TDatosCapturar>();
    SetTarget(pDatos != nullptr ? *pDatos : TDatosCapturar{});
    if (EsDelDirector(*m_BarcoAI))
        m_BarcoAI->CambiarMunicion(kGranadaEscolta);
    // Ordered directly, without the tolerance test in Rumbo, so a capture gives its first course
    // even when the ship already has that heading.
    if (m_pObjetivo != nullptr)
        m_BarcoAI->SetRumbo(ConError(RumboA(PosObjetivo())), -1.0f, true);
    // Sent once SetTarget has stored the ship to board, so whoever reads it on this notice finds
    // the new target.
    if (m_BarcoAI->GetBarco() != nullptr && m_BarcoAI->GetBarco()->GetDatos().m_bIsPlayer)
        m_BarcoAI->Notificar(CBarcoAI::kNotifObjetivoAbordaje);
    ai.m_bClearAbordaje = true;
    m_SubCase = 0;
}

// The ship to board is zeroed before the player's notice, the same order as on entry: data first,
// then the message.
void BarcoState_Capturar::OnExit(IBarcoState* /*pSiguiente*/)
{
    if (!m_bEntrado)
        return;
    game::svcDatosAIBarco& ai = m_BarcoAI->GetDatosAI();
    ai.m_tParamsInstintos = m_prevParams;
    ai.m_uIdBarcoAbordar = 0;
    if (m_BarcoAI->GetBarco() != nullptr && m_BarcoAI->GetBarco()->GetDatos().m_bIsPlayer)
        m_BarcoAI->Notificar(CBarcoAI::kNotifObjetivoAbordaje);
}

// A new target is written to the instincts as the ship to ignore, so that they do not steer away
// from it, and to the controller's data as the ship to board. Both get the identifier even when no
// such ship is found.
void BarcoState_Capturar::SetTarget(const TDatosCapturar& datos)
{
    if (datos.m_uIDObjetivo != m_tDatos.m_uIDObjetivo || m_pObjetivo == nullptr)
    {
        m_pObjetivo = BuscarBarco(*m_BarcoAI, datos.m_uIDObjetivo);
        m_BarcoAI->GetDatosAI().m_tParamsInstintos.m_bIgnorarIDBarco = datos.m_uIDObjetivo;
        m_BarcoAI->GetDatosAI().m_uIdBarcoAbordar = datos.m_uIDObjetivo;
    }
    m_tDatos = datos;
    // A ship that the computer does not control takes its difficulty from its crew type, whatever
    // the caller passed. This must come before ComputeError, which uses the result.
    if (!EsDelDirector(*m_BarcoAI) && m_BarcoAI->GetBarco() != nullptr)
        m_tDatos.m_fDificultad = CBarcoAI::GetFirmeza(m_BarcoAI->GetBarco()->GetDatos().m_TipoTripulacion);
    ComputeError(m_tDatos.m_fDificultad, kErrorGiro);
}

void BarcoState_Capturar::Update()
{
    if (GetFinished() != 0)
        return;
    if (m_SubState != nullptr && m_SubState->GetFinished() == 0)
        m_SubState->Update();
    if (m_SubCase == 0 && m_pObjetivo != nullptr)
        Rumbo(ConError(RumboA(PosObjetivo())), -1.0f);
    // The course weighs a dropped anchor, and weighing ends a capture: this state is then done.
    if (GetFinished() != 0)
        return;
    if (EsDelDirector(*m_BarcoAI))
    {
        m_BarcoAI->GetBarco()->GetConos().ApuntarAMaximo(m_tDatos.m_fDificultad);
        Andanadas(m_tDatos.m_fAgresividad);
    }
    // Runs for ships that do not fire here too, since their course carries the same error.
    ErrorPeriodico(m_tDatos.m_fDificultad, kErrorGiro);
}
