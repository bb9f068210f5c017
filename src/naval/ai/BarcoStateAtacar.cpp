// The attack: approach through the target's attack ring, then broadsides within the firing band.
#include "naval/ai/BarcoStateAtacar.h"

#include "core/messaging/Msg.h"
#include "core/runtime/Random.h"
#include "naval/ai/AngulosNaval.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/GestorBarcos.h"

#include <cstdio>

#include "platform/Safeguards.h"

namespace
{
/// A quarter turn less a little: the beam of a broadside, in angle units.
const uint32_t kCuartoDeVuelta = naval::AUnidades(BarcoStateCombate::kErrorGiro);
} // namespace

// Copies the ship's instincts before changing them, so that OnExit can put them back, and
// m_bEntrado records that the copy exists. Parameters of another type, or none, fall back to a
// default TDatosAtacar with target 0 and ammunition -1.
void BarcoState_Atacar::OnEnter(IBarcoState* /*pAnterior*/, const TParamsEstado& params)
{
    game::TparamsInstintos& instintos = m_BarcoAI->GetDatosAI().m_tParamsInstintos;
    m_prevParams = instintos;
    instintos.m_bActivos = true;
    m_bEntrado = true;
    // Cleared before SetTarget, whose call to Liberar would otherwise give back a slot that this
    // entry never took.
    m_bPosFormacion = false;
    const TDatosAtacar* pDatos = params.Como<TDatosAtacar>();
    SetTarget(pDatos != nullptr ? *pDatos : TDatosAtacar{});
    m_SubCase = kAproximacion;
}

void BarcoState_Atacar::OnExit(IBarcoState* /*pSiguiente*/)
{
    // Without an OnEnter, m_prevParams holds no saved copy, and restoring it would overwrite the
    // ship's instincts.
    if (!m_bEntrado)
        return;
    m_BarcoAI->GetDatosAI().m_tParamsInstintos = m_prevParams;
    Liberar();
}

// Gives the attack slot back to the target's formation, so it must run while m_pObjetivo still
// points at the ship whose ring holds it. Clearing the flag makes a second call harmless.
void BarcoState_Atacar::Liberar()
{
    if (m_bPosFormacion && m_pObjetivo != nullptr && m_pObjetivo->GetAI() != nullptr)
        m_pObjetivo->GetAI()->GetFormacion().Release(GetIdBarco(), svcFormacion::kFilaAtaque);
    m_bPosFormacion = false;
}

// Serves both OnEnter and a new attack order. The same target keeps its pointer and slot, while
// ammunition, firing band and error are set again each time.
void BarcoState_Atacar::SetTarget(const TDatosAtacar& datos)
{
    if (datos.m_uIDObjetivo != m_tDatos.m_uIDObjetivo || m_pObjetivo == nullptr)
    {
        Liberar();
        const svcGestorBarcos* pGestor = m_BarcoAI->GetGestor();
        m_pObjetivo = pGestor != nullptr ? pGestor->GetBarco(datos.m_uIDObjetivo) : nullptr;
    }
    m_BarcoAI->CambiarMunicion(datos.m_eMunicion);
    m_tDatos = datos;
    // The bounds are fractions of the squared long range, as DistanciaNormalizada returns. With
    // both draws at 0.5, ammunition 0 gives 0.25 to 0.65, that is, from 0.5 to about 0.81 of the
    // long range in plain distance. Any other value keeps the band already held.
    switch (datos.m_eMunicion)
    {
    case 0:
        m_fDistanciaIdeal_min = 0.1f + 0.3f * RandomFloat();
        m_fDistanciaIdeal_max = 0.5f + 0.3f * RandomFloat();
        break;
    case 1:
        m_fDistanciaIdeal_min = 0.3f + 0.3f * RandomFloat();
        m_fDistanciaIdeal_max = 0.7f + 0.3f * RandomFloat();
        break;
    case 2:
        m_fDistanciaIdeal_min = 0.2f + 0.3f * RandomFloat();
        m_fDistanciaIdeal_max = 0.6f + 0.3f * RandomFloat();
        break;
    default: break;
    }
    ComputeError(m_tDatos.m_fDificultad, KError());
}

// Stays squared to match the band: 300 away with a long range of 600 gives 0.25. Without a ship or
// a range it returns 0, which also avoids the division by zero.
float BarcoState_Atacar::DistanciaNormalizada() const
{
    const CBarcoBase* pBarco = m_BarcoAI->GetBarco();
    const float fRango = pBarco != nullptr ? pBarco->GetDatos().m_tBarcoCombate.m_tRangos.m_fDistancia[BANDA_LARGO] : 0.0f;
    const float fDist2 = naval::Distancia2(m_BarcoAI->GetPosicion(), PosObjetivo());
    return fRango > 0.0f ? fDist2 / (fRango * fRango) : 0.0f;
}

void BarcoState_Atacar::Update()
{
    if (GetFinished() != 0)
        return;
    // A substate runs alongside the attack. One that finishes in its own Update gets its OnExit
    // and is dropped on the next step, since the check comes first.
    if (m_SubState != nullptr)
    {
        if (m_SubState->GetFinished() == 0)
            m_SubState->Update();
        else
        {
            m_SubState->OnExit(nullptr);
            m_SubState.reset();
        }
    }
    // Must come before the steering, which uses the target's controller for its formation.
    if (m_pObjetivo == nullptr || m_pObjetivo->GetAI() == nullptr ||
        m_pObjetivo->GetAI()->GetAccion() == CBarcoAI::kAccionMuerto)
    {
        SetFinished(kTerminado);
        return;
    }
    const float c = DistanciaNormalizada();
    const bool bEnBanda = m_fDistanciaIdeal_min < c && c < m_fDistanciaIdeal_max;
    svcConoDisparo& conos = m_BarcoAI->GetBarco()->GetConos();
    if (m_SubCase == kAproximacion)
    {
        svcFormacion& formacion = m_pObjetivo->GetAI()->GetFormacion();
        // The slot is asked for once per approach; the flag holds until Liberar clears it.
        if (!m_bPosFormacion)
        {
            formacion.AssignNearest(GetIdBarco(), m_BarcoAI->GetPosicion(), svcFormacion::kFilaAtaque);
            m_bPosFormacion = true;
        }
        TVector2 hueco{0.0f, 0.0f};
        formacion.GetPosition(hueco, GetIdBarco(), svcFormacion::kFilaAtaque);
        // Inside the band the slot goes back to the ring at once. No course is ordered in this
        // step; the broadside branch orders its first one in the next Update.
        if (bEnBanda)
        {
            m_SubCase = kAndanada;
            Liberar();
        }
        else
        {
            const TVector2 objetivo = PosObjetivo();
            // Too close, the ship turns its back on the target: adding 0x80000000 is half a turn
            // in wrapping angle units, so 90 degrees becomes 270. Too far, it heads for its slot
            // and not for the target itself.
            const float fRumbo = c < m_fDistanciaIdeal_min
                                     ? naval::ARadianes(naval::AUnidades(RumboA(objetivo)) + 0x80000000u)
                                     : RumboA(hueco);
            Rumbo(ConError(fRumbo), -1.0f);
            conos.ApuntarAMaximo(m_tDatos.m_fDificultad);
        }
    }
    else if (m_SubCase == kAndanada)
    {
        if (!bEnBanda)
            m_SubCase = kAproximacion;
        else
        {
            const CMotorBarco* pMotor = m_BarcoAI->GetMotor();
            const uint32_t h = naval::AUnidades(pMotor != nullptr ? pMotor->GetAngulo() : 0.0f);
            const uint32_t beta = naval::AUnidades(RumboA(PosObjetivo())) + static_cast<uint32_t>(m_aError);
            // Picks the side that needs the smaller turn. With heading 0, target at 80 degrees and
            // a beam of about 89.4, the distances are 169.4 and 9.4, so the course is 80 - 89.4 =
            // -9.4 degrees. A tie takes the plus side.
            const uint32_t uDeseado = DistanciaAngular(h - kCuartoDeVuelta, beta) >
                                              DistanciaAngular(h + kCuartoDeVuelta, beta)
                                          ? beta - kCuartoDeVuelta
                                          : beta + kCuartoDeVuelta;
            Rumbo(naval::ARadianes(uDeseado), -1.0f);
            conos.ApuntarA(m_tDatos.m_uIDObjetivo, m_tDatos.m_fDificultad);
        }
    }
    // Both phases fire, the approach included. The error is redrawn last, so steering and shots of
    // one step share the same error.
    Andanadas(m_tDatos.m_fAgresividad);
    ErrorPeriodico(m_tDatos.m_fDificultad, KError());
}

// Retargets without leaving the state. The order carries no difficulty, so the present one is
// kept, and m_SubCase stays too: if the new target is out of the band, the next Update falls back
// to the approach.
bool BarcoState_Atacar::HandleMessage(const sMsg& msg)
{
    if (IBarcoState::HandleMessage(msg))
        return true;
    if (msg.m_uMsg != CBarcoAI::kOrdenAtacar)
        return false;
    TDatosAtacar datos;
    datos.m_uIDObjetivo = msg.m_P1;
    datos.m_eMunicion = static_cast<int32_t>(msg.m_P2);
    datos.m_fAgresividad = MsgParamToFloat(msg.m_P3);
    datos.m_fDificultad = m_tDatos.m_fDificultad;
    SetTarget(datos);
    return true;
}

std::string BarcoState_Atacar::GetDebugText() const
{
    char texto[320];
    std::snprintf(texto, sizeof(texto), "%s Margen: %.3f-%.3f",
                  Texto("Atacar", m_tDatos.m_fDificultad, m_tDatos.m_fAgresividad).c_str(),
                  static_cast<double>(m_fDistanciaIdeal_min), static_cast<double>(m_fDistanciaIdeal_max));
    return texto;
}
