// The ship controller's rules of every step: instincts, reloads, ammunition, speeds, the anchor, automatic
// fire, sails, cones, leaving the map, capture and hull foam.
#include "naval/ships/BarcoAI.h"

#include "audio/SoundManager.h"
#include "core/runtime/Random.h"
#include "graphics/objects/GrxShip.h"
#include "naval/ai/AngulosNaval.h"
#include "naval/ai/BarcoState.h"
#include "naval/ai/BarcoStateMuerto.h"
#include "naval/combat/CombateNaval.h"
#include "naval/physics/MotorBarco.h"
#include "naval/scenery/MapaNaval.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/GestorBarcos.h"

#include <cmath>

#include "platform/Safeguards.h"

namespace
{
/// Knots shown per unit of the motor's speed.
constexpr float kNudos = 0.54432f;
// Trim is the speed over the top speed the wind allows. A notice goes out only when it has moved
// by more than this since the last one, so going from 0.50 to 0.58 sends nothing.
constexpr float kCambioTrimado = 0.1f;
// In radians, about 5.7 degrees.
constexpr float kToleranciaInstinto = 0.1f;
// Compared with the stored trim, so it is a share of the top speed and not a speed.
constexpr float kEspumaMinima = 0.5f;
/// The sail animation played under way, and the slowest it plays.
constexpr uint32_t kAniNavegar = 4;
// Stays above zero because CBarcoBase::SetSailAnimationSpeed takes zero for an unusable value and
// plays at 1.0, which would make a stopped ship's sails flap at normal speed.
constexpr float kVelocidadAnimacionMinima = 0.1f;
} // namespace

// Decides afresh on each call, in a fixed order: the nearest enemy, then the nearest friend, then
// the edge of the map. The first that applies sets the heading. When none does and one was active
// before, the last movement order is given again.
void CBarcoAI::Instintos()
{
    game::svcDatosAIBarco& ai = m_svcDatosAIBarco;
    if (IsTutorial())
        return;
    // Read before the reset on the next line, since the end of an instinct is what brings the last
    // order back.
    const bool bHabiaInstinto = ai.m_eInstintoActivo != kInstintoNinguno;
    ai.m_eInstintoActivo = kInstintoNinguno;
    const CMotorBarco* pMotor = GetMotor();
    const game::TparamsInstintos& p = ai.m_tParamsInstintos;
    if (!p.m_bActivos || pMotor == nullptr || pMotor->IsAnclado())
        return;
    int32_t eInstinto = kInstintoNinguno;
    uint32_t uOtro = 0;
    // A wreck going down, or a ship that has left the battle and sails on beyond the map, is no ship to
    // keep off: fleets would shy from their own victims and chase the gone across the sea.
    if (!p.m_bIgnorarEnemigos)
        if ((uOtro = BarcoMasCercano(GetBandoEfectivo(true) == 1 ? 0 : 1, kDistInstintoEnemigos, true)) != 0)
        {
            if (uOtro == p.m_bIgnorarIDBarco)
                return;
            eInstinto = kInstintoEnemigo;
        }
    if (eInstinto == kInstintoNinguno && !p.m_bIgnorarAmigos)
        if ((uOtro = BarcoMasCercano(GetBandoEfectivo(true), kDistInstintoAmigos, true)) != 0)
        {
            if (uOtro == p.m_bIgnorarIDBarco)
                return;
            eInstinto = kInstintoAmigo;
        }
    const TVector2 pos = GetPosicion();
    if (eInstinto == kInstintoNinguno)
    {
        // A map that is ignored, absent or not yet loaded counts the same as being inside it:
        // nothing presses the ship.
        if (p.m_bIgnorarMapa || m_pMapa == nullptr || !m_pMapa->IsLoaded() || m_pMapa->DentroDelMapa(pos))
        {
            if (bHabiaInstinto)
            {
                // A copy, so the heading and speed passed below cannot change while the calls
                // update the controller's data.
                const game::TMovOrder orden = ai.m_tLastMovOrder;
                if (orden.m_bAncla)
                    ToggleAncla();
                else
                    SetRumbo(orden.m_fAngulo, orden.m_fVelocidad, true);
            }
            return;
        }
        eInstinto = kInstintoMapa;
    }
    // Stored before the heading is known. If the other ship turns out to have no motor the step
    // ends early, but the instinct stays marked and a later step can still bring the last order
    // back.
    ai.m_eInstintoActivo = eInstinto;
    float fRumbo = 0.0f;
    if (eInstinto == kInstintoMapa)
    {
        // Off the map the ship steers for its centre: on a map of 4000 by 3000 that is the point
        // (2000, 1500).
        const TVector2& total = m_pMapa->GetTotalSize();
        fRumbo = naval::RumboHacia(pos, {total.x * 0.5f, total.y * 0.5f});
    }
    else
    {
        const CBarcoBase* pOtro = m_pGestor->GetBarco(uOtro);
        const CMotorBarco* pMotorOtro = pOtro != nullptr ? pOtro->GetMovimiento().GetMotor() : nullptr;
        if (pMotorOtro == nullptr)
            return;
        // The way to the other ship plus half a turn, which leads straight away from it: a ship
        // seen at 1.0 radians gives a heading of about 4.14.
        fRumbo = naval::UnaVuelta(naval::RumboHacia(pos, pMotorOtro->GetPosicion()) + naval::kPi);
    }
    const bool bCambia = eInstinto == kInstintoAmigo
                             ? fRumbo > kToleranciaInstinto
                             : std::fabs(naval::DifAngulo(fRumbo, GetRumboOrdenado())) > kToleranciaInstinto;
    if (bCambia)
        SetRumbo(fRumbo, -1.0f, false);
}

// Progress is notified on every step of a reload, but the fire bit of a side changes only when its
// reload starts and when it ends. The flag of each side remembers which of the two has already
// been handled.
void CBarcoAI::Recargas()
{
    game::svcDatosBarco& datos = m_pBarco->GetDatos();
    for (uint32_t uLado = 0; uLado < 2; ++uLado)
    {
        const float fProgreso = GetProgresoRecarga(uLado);
        if (fProgreso < 1.0f)
        {
            Notificar(kNotifRecarga, uLado, MsgParamFromFloat(fProgreso));
            if (!m_blastNotifyRecarga[uLado])
            {
                m_blastNotifyRecarga[uLado] = true;
                datos.m_FlagsAccionesDisponibles &= ~kBitsFuego[uLado];
                Notificar(kNotifAcciones);
            }
        }
        else if (m_blastNotifyRecarga[uLado])
        {
            m_blastNotifyRecarga[uLado] = false;
            Notificar(kNotifRecarga, uLado, MsgParamFromFloat(1.0f));
            // The flag is already cleared, so this test is made once per reload. If the ammunition
            // is still being changed, the bit stays off here and CambioMunicion turns it on when
            // the change ends.
            if (GetProgresoMunicion() >= 1.0f && GetAccion() != kAccionAbordaje)
            {
                datos.m_FlagsAccionesDisponibles |= kBitsFuego[uLado];
                Notificar(kNotifAcciones);
            }
        }
    }
}

// Works by start and end as Recargas does, but with a single flag, because a change of ammunition
// stops both sides at once.
void CBarcoAI::CambioMunicion()
{
    game::svcDatosBarco& datos = m_pBarco->GetDatos();
    const float fProgreso = GetProgresoMunicion();
    if (fProgreso < 1.0f)
    {
        Notificar(kNotifCambioMunicion, MsgParamFromFloat(fProgreso));
        if (!m_blastNotifyCambiandoMun)
        {
            m_blastNotifyCambiandoMun = true;
            datos.m_FlagsAccionesDisponibles &= ~(kBitsFuego[0] | kBitsFuego[1]);
            Notificar(kNotifAcciones);
        }
    }
    else if (m_blastNotifyCambiandoMun)
    {
        m_blastNotifyCambiandoMun = false;
        Notificar(kNotifCambioMunicion, MsgParamFromFloat(1.0f));
        datos.m_FlagsAccionesDisponibles |= kBitsFuego[0] | kBitsFuego[1];
        Notificar(kNotifAcciones);
    }
}

// Three times the share of the top speed, with a floor: 6 knots of 12 give 1.5, full speed gives
// 3.0 and a stopped ship 0.1. A top speed of zero skips the division and also ends at the floor.
float CBarcoAI::VelocidadAnimacionVelas(uint32_t uVelocidad, uint32_t uMaxima)
{
    const float f = uMaxima != 0 ? 3.0f * static_cast<float>(uVelocidad) / static_cast<float>(uMaxima) : 0.0f;
    return std::max(f, kVelocidadAnimacionMinima);
}

// Each value is compared with the last one notified, so listeners hear only of changes.
void CBarcoAI::Velocidades()
{
    const CMotorBarco* pMotor = GetMotor();
    if (pMotor == nullptr)
        return;
    game::svcDatosAIBarco& ai = m_svcDatosAIBarco;
    const float fMax = pMotor->GetVelocidadMaxViento();
    const float fVel = pMotor->GetVelocidad();
    // Rounded up, so the slightest headway shows as 1 knot, and a motor speed of 10 (5.44 knots)
    // shows as 6. Negative values are cut to zero first, because converting them to unsigned is
    // undefined.
    const auto uMax = static_cast<uint32_t>(std::max(0.0f, std::ceil(fMax * kNudos)));
    const auto uVel = static_cast<uint32_t>(std::max(0.0f, std::ceil(fVel * kNudos)));
    if (uMax != ai.m_uLastMaxVelocidad)
    {
        ai.m_uLastMaxVelocidad = uMax;
        Notificar(kNotifVelocidadMax, uMax);
    }
    if (uVel != ai.m_uLastVelocidad)
    {
        ai.m_uLastVelocidad = uVel;
        Notificar(kNotifVelocidad, uVel);
        // The sails under way fill and flap faster the nearer the ship is to its top speed.
        if (game::CGrxShip* pGrx = m_pBarco->GetGrx(); pGrx != nullptr && pGrx->IsSailAnimationPlaying(kAniNavegar))
            m_pBarco->SetSailAnimationSpeed(VelocidadAnimacionVelas(uVel, uMax));
    }
    // Taken from the motor's own speeds and not from the rounded knots, which would make it jump
    // at low speed.
    const float fTrimado = fMax > 0.0f ? fVel / fMax : 0.0f;
    if (std::fabs(fTrimado - ai.m_fLastVelocidad) > kCambioTrimado)
    {
        // This field holds the trim, not a speed, and Espuma reads it. As it moves only in steps
        // above 0.1, the foam can lag: with 0.45 stored, a real trim of 0.53 does not start it
        // yet.
        ai.m_fLastVelocidad = fTrimado;
        Notificar(kNotifTrimado, MsgParamFromFloat(fTrimado));
    }
}

// Acts only while the anchor is being weighed or dropped; the two settled states return at once.
// Full progress settles the state, and until then each step notifies the progress.
void CBarcoAI::ManiobraAncla()
{
    game::svcDatosBarco& datos = m_pBarco->GetDatos();
    if (datos.m_EstadoAncla != kAnclaLevando && datos.m_EstadoAncla != kAnclaFondeando)
        return;
    const float fProgreso = GetProgresoAncla();
    CMotorBarco* pMotor = GetMotor();
    if (fProgreso >= 1.0f)
    {
        const bool bLevando = datos.m_EstadoAncla == kAnclaLevando;
        // The motor takes the outcome here: free after weighing, held after dropping.
        if (pMotor != nullptr)
            pMotor->SetAncla(!bLevando);
        datos.m_EstadoAncla = bLevando ? kAnclaLibre : kAnclaFondeada;
        PlaySoundAt(bLevando ? "S_ANCLA_RECOGER_FIN" : "S_ANCLA_FIN");
        if (m_uSonidoAncla != 0)
            GetSoundManager().StopSound(m_uSonidoAncla);
        m_uSonidoAncla = 0;
        // Reports what the motor says, so a ship without one reports 0.
        Notificar(kNotifAncla, pMotor != nullptr && pMotor->IsAnclado() ? 1 : 0);
        return;
    }
    if (datos.m_EstadoAncla == kAnclaFondeando)
    {
        // Steps since the stored tick. The tests below are for equality, so each sound plays once,
        // at one and at three seconds; at 30 steps a second those are steps 30 and 90. A step left
        // out would lose its sound.
        const uint32_t uPasos = GetTickCount() - datos.m_uTickUpdateAncla;
        const uint32_t uFps = naval::PasosPorSegundo();
        if (uPasos == uFps)
            PlaySoundAt("S_ANCLA_AGUA");
        else if (uPasos == 3 * uFps)
            PlaySoundAt("S_ANCLA_AGUA_SALIR");
    }
    Notificar(kNotifManiobraAncla, MsgParamFromFloat(fProgreso));
}

void CBarcoAI::FuegoAutomatico()
{
    const game::svcDatosBarco& datos = m_pBarco->GetDatos();
    if (datos.m_bDeriva || GetProgresoMunicion() < 1.0f)
        return;
    for (uint32_t uLado = 0; uLado < 2; ++uLado)
    {
        if (!m_svcDatosAIBarco.m_bAutofire[uLado] || GetProgresoRecarga(uLado) < 1.0f)
            continue;
        const float r = RandomFloat();
        // The firmer the crew, the smaller the error: a draw of 0.5 with a firmness of 0.6 gives
        // 0.5 * 0.4 * 0.5 = 0.1. It is drawn anew on each step, so a side that does not fire now
        // may do so on the next.
        const float fError = r * (1.0f - GetFirmeza(datos.m_TipoTripulacion)) * 0.5f;
        if (TestDisparo(uLado, 0.5f, fError))
        {
            // Goes through OnMessage like an order from outside, so automatic fire follows the
            // same path as a commanded shot.
            const sMsg msg = sMsg::Make(kOrdenDisparar, uLado);
            OnMessage(&msg);
        }
    }
}

// Plays the queued sail animation when its tick comes and queues its successor. The chains are 6,
// 3, 1 and 5, 4; after 1 or 4 nothing is queued.
void CBarcoAI::Animaciones()
{
    game::svcDatosAIBarco& ai = m_svcDatosAIBarco;
    // The tick has to match exactly, so whoever queues an animation must give a tick still to
    // come.
    if (ai.m_eNextAni == 0 || GetTickCount() != ai.m_uTickNextAni)
        return;
    const auto uAni = static_cast<uint32_t>(ai.m_eNextAni);
    const float fVelocidad = uAni == kAniNavegar
                                 ? VelocidadAnimacionVelas(ai.m_uLastVelocidad, ai.m_uLastMaxVelocidad)
                                 : 1.0f;
    m_pBarco->PlayAnimation(uAni, 0.0f, fVelocidad, false);
    switch (uAni)
    {
    case 3: ai.m_eNextAni = 1; break;
    case 5: ai.m_eNextAni = 4; break;
    case 6: ai.m_eNextAni = 3; break;
    default: ai.m_eNextAni = 0; break;
    }
    const game::CGrxShip* pGrx = m_pBarco->GetGrx();
    ai.m_uTickNextAni = GetTickCount() + (pGrx != nullptr ? pGrx->GetSailAnimationLength(uAni) : 0u);
}

// Hides a cone that was shown for a while once its tick has passed. If the ship is now set to show
// its cones, the pending hiding is dropped and the cone stays.
void CBarcoAI::FundidoConos()
{
    for (uint32_t uLado = 0; uLado < 2; ++uLado)
    {
        if (!m_bCheckinFundido[uLado])
            continue;
        if (m_pBarco->GetVerConos())
            m_bCheckinFundido[uLado] = false;
        else if (GetTickCount() >= m_uNextTickQuitarConos[uLado])
        {
            MostrarCono(uLado, false);
            m_bCheckinFundido[uLado] = false;
        }
    }
}

void CBarcoAI::EnemigosEnConos()
{
    game::svcDatosAIBarco& ai = m_svcDatosAIBarco;
    if (!ai.m_bSeleccionado || !m_pBarco->GetDatos().m_bIsPlayer || GetProgresoMunicion() < 1.0f)
        return;
    for (uint32_t uLado = 0; uLado < 2; ++uLado)
    {
        // Asked with 1.0 and no error, where FuegoAutomatico asks with 0.5 and a random one, so
        // the notice and automatic fire need not agree.
        const bool bHay = TestDisparo(uLado, 1.0f, 0.0f);
        if (bHay != ai.m_bEnemigosEnCono[uLado])
        {
            ai.m_bEnemigosEnCono[uLado] = bHay;
            Notificar(kNotifEnemigosEnCono, uLado, bHay ? 1 : 0);
        }
    }
}

void CBarcoAI::FueraDelMapa()
{
    game::svcDatosAIBarco& ai = m_svcDatosAIBarco;
    game::svcDatosBarco& datos = m_pBarco->GetDatos();
    // A ship in a boarding is never counted as outside, so the fight cannot end by drifting over
    // the edge.
    const bool bFuera = m_pMapa != nullptr && m_pMapa->IsLoaded() && !m_pMapa->DentroDelMapa(GetPosicion()) && !ai.m_bEnAbordaje;
    // In seconds. With 20, the notice carries 20000 milliseconds, and at 30 steps a second the
    // ship is gone after more than 600 steps. Without the combat service it is 0, and the ship is
    // gone on the next step outside.
    const float fPermitido = m_pCombate != nullptr ? m_pCombate->GetReglas().m_fBarcoFueraMapa : 0.0f;
    if (bFuera)
    {
        if (!ai.m_bFueraMapa)
        {
            datos.m_uTickFueraDeMapa = GetTickCount();
            ai.m_bFueraMapa = true;
            Notificar(kNotifFueraMapa, static_cast<uint32_t>(std::max(0.0f, fPermitido * 1000.0f)));
        }
        else if (static_cast<float>(GetTickCount() - datos.m_uTickFueraDeMapa) >
                 fPermitido * static_cast<float>(naval::PasosPorSegundo()))
        {
            const BarcoState_Muerto::TDatosMuerte muerte{false};
            ChangeState(kAccionMuerto, TParamsEstado(muerte), StrHandle(), true);
            // Leaving ends in the same state as death; this flag is what tells a ship that fled
            // from one that was lost.
            ai.m_bHuido = true;
        }
    }
    else if (ai.m_bFueraMapa)
    {
        // Cleared on return, so the next time outside is counted from zero.
        ai.m_bFueraMapa = false;
        Notificar(kNotifFueraMapa, 0);
    }
}

// A switch: a call on a captured ship frees it, and a call on any other captures it. Only capture
// changes the state, to kAccionHuida.
void CBarcoAI::CambioCaptura()
{
    game::svcDatosBarco& datos = m_pBarco->GetDatos();
    if (datos.m_bCapturado)
    {
        datos.m_bCapturado = false;
        Notificar(kNotifCapturado, 0);
        Notificar(kNotifLiberado);
        return;
    }
    datos.m_bCapturado = true;
    Notificar(kNotifCapturado, 1);
    ChangeState(kAccionHuida, true);
}

void CBarcoAI::Espuma()
{
    game::CGrxShip* pGrx = m_pBarco->GetGrx();
    if (!m_svcDatosAIBarco.m_bVisible || pGrx == nullptr || m_pMapa == nullptr || !m_pMapa->m_bEspumaBarcos)
        return;
    const bool bEncendida = m_svcDatosAIBarco.m_fLastVelocidad > kEspumaMinima;
    for (uint32_t i = 0; i < pGrx->GetBreakerCount(); ++i)
    {
        const auto* pRompiente = pGrx->GetBreaker(i);
        // Only breakers whose state differs are touched, so foam already running is not started
        // again on every step.
        if (pRompiente != nullptr && pRompiente->bActive != bEncendida)
        {
            if (bEncendida)
                pGrx->StartBreaker(i);
            else
                pGrx->StopBreaker(i);
        }
    }
}
