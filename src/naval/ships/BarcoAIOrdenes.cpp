// The ship controller's orders: the numbered messages sent to the ship's name, with their
// acknowledgements and the ship's bell, and the course, anchor and sail manoeuvres they start.
#include "naval/ships/BarcoAI.h"

#include "audio/SoundManager.h"
#include "graphics/objects/GrxShip.h"
#include "naval/ai/AngulosNaval.h"
#include "naval/ai/BarcoState.h"
#include "naval/ai/BarcoStateAbordaje.h"
#include "naval/ai/BarcoStateAtacar.h"
#include "naval/ai/BarcoStateCapturar.h"
#include "naval/ai/BarcoStateProteger.h"
#include "naval/combat/CombateNaval.h"
#include "naval/combat/ConoDisparo.h"
#include "naval/physics/MotorBarco.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/GestorBarcos.h"

#include <array>
#include <cmath>

#include "platform/Safeguards.h"

namespace
{
// Indexed by ammunition number, so the order must match the kinds 0 to 2 that CambiarMunicion lets
// through.
constexpr std::array<const char*, 3> kAckMunicion = {"S_ACK_CAMBIO_MUNICION_BOMBA", "S_ACK_CAMBIO_MUNICION_METRALLA",
                                                     "S_ACK_CAMBIO_MUNICION_FUEGO"};
/// No bell for a heading change this small; the third bell past the larger one.
constexpr float kCampanaMinima = 0.3f;
constexpr float kCampanaMaxima = 2.8f;
constexpr float kGiroCerrado = 30.0f;
constexpr float kVelocidadRapida = 0.85f;
constexpr int32_t kAnimFurled = 1;

// Used here only to vary which acknowledgement is heard; a draw of 32767 gives 1.
float VisualUnidad()
{
    return static_cast<float>(naval::AleatorioVisual()) / 32767.0f;
}

float ParamFloat(MsgParam p)
{
    return MsgParamToFloat(p);
}
} // namespace

float CBarcoAI::Dificultad() const
{
    return m_pCombate != nullptr ? m_pCombate->m_fDificultad : 0.5f;
}

// Parameters arrive as raw words: whole numbers are cast, fractions are decoded with ParamFloat.
// The ship is checked once here, and OrdenDisparar, OrdenApertura, OrdenAbordar and Impacto rely
// on it without testing again. Fractions are tested for being finite before they reach the motor
// or a state.
void CBarcoAI::Ordenes(const sMsg& msg)
{
    if (m_pBarco == nullptr)
        return;
    game::svcDatosAIBarco& ai = m_svcDatosAIBarco;
    game::svcDatosBarco& datos = m_pBarco->GetDatos();
    const auto u1 = static_cast<uint32_t>(msg.m_P1);
    const auto u2 = static_cast<uint32_t>(msg.m_P2);
    switch (msg.m_uMsg)
    {
    case kOrdenAncla: ToggleAncla(); break;
    case kOrdenColocar:
    {
        const TVector2 pos{ParamFloat(msg.m_P1), ParamFloat(msg.m_P2)};
        CMotorBarco* pMotor = GetMotor();
        if (pMotor == nullptr || !std::isfinite(pos.x) || !std::isfinite(pos.y))
            break;
        // Placing keeps the present heading, and the sails are furled afterwards so that the ship
        // does not sail off from its new position.
        pMotor->SetPosicion(pos, pMotor->GetAngulo());
        RecogerVelas();
        break;
    }
    case kOrdenRumbo: OrdenRumbo(ParamFloat(msg.m_P1), ParamFloat(msg.m_P2)); break;
    case kOrdenSeleccionar: Seleccionar(true); break;
    case kOrdenDeseleccionar: Seleccionar(false); break;
    case kOrdenMunicion: CambiarMunicion(static_cast<int32_t>(u1)); break;
    case kOrdenDisparar: OrdenDisparar(u1); break;
    case kOrdenAutofireBabor: SetAutofire(0, u1 != 0); break;
    case kOrdenAutofireEstribor: SetAutofire(1, u1 != 0); break;
    case kOrdenVerConos: VerConos(u1 != 0); break;
    case kOrdenApertura: OrdenApertura(ParamFloat(msg.m_P1)); break;
    case kOrdenResaltarCono:
        // The side is also an index into a two-element array, so anything above 1 must stop here.
        if (u1 > 1 || !datos.m_bIsPlayer)
            break;
        ai.m_bConosResaltados[u1] = u2 != 0;
        // While both cones are permanently shown, only the highlight flag changes; switching the
        // highlight off must not hide a cone the player asked to see.
        if (!m_pBarco->GetVerConos())
            MostrarCono(u1, u2 != 0);
        break;
    case kOrdenAbordar: OrdenAbordar(u1, false, 0.0f); break;
    case kOrdenCapturar: OrdenAbordar(u1, true, ParamFloat(msg.m_P2)); break;
    case kOrdenImpacto:
    {
        // The id is looked up among the combat's impacts first and then among the blows of a
        // boarding, so both kinds of damage go through Impacto.
        const TImpacto* pImpacto = m_pCombate != nullptr ? m_pCombate->GetImpactos().GetImpacto(u1) : nullptr;
        if (pImpacto == nullptr)
            pImpacto = BarcoState_Abordaje::GetGolpe(u1);
        if (pImpacto != nullptr)
            Impacto(*pImpacto);
        break;
    }
    case kOrdenAtacar:
    {
        const BarcoState_Atacar::TDatosAtacar ataque{static_cast<int32_t>(u2), ParamFloat(msg.m_P3), u1, Dificultad()};
        if (!std::isfinite(ataque.m_fAgresividad))
            break;
        ChangeState(kAccionAtaque, TParamsEstado(ataque), StrHandle(), true);
        break;
    }
    case kOrdenProteger:
    {
        const float fAgresividad = ParamFloat(msg.m_P2);
        if (!std::isfinite(fAgresividad))
            break;
        // Ships run by the AI take the combat difficulty; the others take a value from their
        // crew's experience, for example 0.5 for experience 2.
        const BarcoState_Proteger::TDatosProteger proteger{
            fAgresividad, u1, datos.m_bIsIAControled ? Dificultad() : GetFirmeza(datos.m_TipoTripulacion)};
        ChangeState(kAccionProteger, TParamsEstado(proteger), StrHandle(), true);
        Acknowledge("S_ACK_FOLLOW");
        break;
    }
    case kOrdenHuir: ChangeState(kAccionHuida, true); break;
    default: break;
    }
}

// Turns a course order into motion and then settles the behaviour state. An attack goes on under
// the new course, protecting is given up, and capturing is given up only when SalirEstado allows
// it. Sounds come last and only for the player's ships.
void CBarcoAI::OrdenRumbo(float fAngulo, float fVelocidad)
{
    CMotorBarco* pMotor = GetMotor();
    if (pMotor == nullptr || !std::isfinite(fAngulo) || !std::isfinite(fVelocidad))
        return;
    fAngulo = naval::UnaVuelta(fAngulo);
    // The anchor is weighed here and not left to SetRumbo, which returns before its own anchor
    // step while an instinct is steering.
    if (m_pBarco->GetDatos().m_EstadoAncla == kAnclaFondeada)
        ToggleAncla();
    SetRumbo(fAngulo, fVelocidad, true);
    if (GetAccion() == kAccionAtaque)
        m_pBarco->PlayAnimationFull(5, 0.0f, 1.0f);
    else
    {
        SalirEstado(kAccionCapturar);
        if (GetAccion() == kAccionProteger)
            ChangeState(kAccionIdle, true);
    }
    if (!m_pBarco->GetDatos().m_bIsPlayer)
        return;
    // The choices are tried in order, each with its own draw, and the plain acknowledgement is the
    // fallback. An automatic sail setting is still negative here, so it does not count as fast.
    if (pMotor->GetRadioGiroActual() > kGiroCerrado && VisualUnidad() > 0.5f)
        Acknowledge(pMotor->GetEstadoGiro() == 0 ? "S_ACK_MOVER_SHARP_TURN_R" : "S_ACK_MOVER_SHARP_TURN_L");
    else if (fVelocidad > kVelocidadRapida && VisualUnidad() > 0.3f)
        Acknowledge("S_ACK_MOVER_FAST");
    else
        Acknowledge("S_ACK_MOVER");
    if (const char* pszCampana = Campana(pMotor->GetAngulo() - fAngulo))
        PlaySoundAt(pszCampana);
}

const char* CBarcoAI::Campana(float d)
{
    if (d >= -kCampanaMinima && d <= kCampanaMinima)
        return nullptr;
    if (d > kCampanaMaxima || d < -kCampanaMaxima)
        return "S_CAMPANA_3";
    return d > 0.0f ? "S_CAMPANA_2" : "S_CAMPANA_1";
}

// Goes idle only if the ship is in the given state. Capturing has a further condition,
// m_bClearAbordaje; without it the capture survives course and anchor orders.
void CBarcoAI::SalirEstado(uint32_t uAccion)
{
    if (GetAccion() == uAccion && (uAccion != kAccionCapturar || m_svcDatosAIBarco.m_bClearAbordaje))
        ChangeState(kAccionIdle, true);
}

void CBarcoAI::SetRumbo(float fAngulo, float fVelocidad, bool bOrden)
{
    game::svcDatosAIBarco& ai = m_svcDatosAIBarco;
    CMotorBarco* pMotor = GetMotor();
    if (pMotor == nullptr || m_pBarco == nullptr || !std::isfinite(fAngulo) || !std::isfinite(fVelocidad))
        return;
    if (bOrden)
    {
        // The order is stored before the instinct test, so that it is kept even when it cannot be
        // carried out now. Calls with bOrden false skip both steps and reach the motor while an
        // instinct acts.
        ai.m_tLastMovOrder = {false, fAngulo, fVelocidad};
        if (ai.m_eInstintoActivo != kInstintoNinguno)
            return;
    }
    if (fVelocidad < 0.0f)
    {
        // Automatic sails shrink with the turn still to make: full when already on course, the
        // minimum when the target lies astern. With a minimum of 0.4, a quarter turn gives 0.4 +
        // 0.5 x 0.6 = 0.7.
        const float m = CMotorBarco::GetMinVelasAuto();
        const float fGiro = std::fabs(naval::DifAngulo(fAngulo, pMotor->GetAngulo()));
        fVelocidad = m + (1.0f - fGiro / naval::kPi) * (1.0f - m);
    }
    const int32_t iAncla = m_pBarco->GetDatos().m_EstadoAncla;
    // A free or weighing anchor is left alone, because toggling it could drop it again.
    if (iAncla == kAnclaFondeando || iAncla == kAnclaFondeada)
        ToggleAncla();
    pMotor->SetVelas(std::min(fVelocidad, 1.0f));
    pMotor->SetDirObjetivo(fAngulo);
    // Only furled sails are let out. The follow-up animation is scheduled for when the model's
    // sail animation ends, or for this very step if there is no model.
    if (m_pBarco->GetAnimLanzada() == kAnimFurled)
    {
        m_pBarco->PlayAnimation(2, 0.0f, 1.0f, false);
        const game::CGrxShip* pGrx = m_pBarco->GetGrx();
        ai.m_eNextAni = 5;
        ai.m_uTickNextAni = GetTickCount() + (pGrx != nullptr ? pGrx->GetSailAnimationLength(7) : 0u);
        PlaySoundAt("S_SOLTAR_VELAS");
    }
}

float CBarcoAI::GetRumboOrdenado() const
{
    const CMotorBarco* pMotor = GetMotor();
    if (pMotor == nullptr)
        return 0.0f;
    const TVector2& dir = pMotor->GetDirObjetivo();
    // The x component comes first, so heading 0 points along the map's y axis and a direction of
    // (1, 0) gives a quarter turn.
    return naval::UnaVuelta(std::atan2(dir.x, dir.y));
}

void CBarcoAI::RecogerVelas()
{
    if (m_pBarco == nullptr)
        return;
    // This is the animation number SetRumbo looks for to know that the sails must be let out
    // again.
    m_pBarco->PlayAnimation(1, 0.0f, 1.0f, true);
    if (CMotorBarco* pMotor = GetMotor())
        pMotor->SetVelas(0.0f);
    PlaySoundAt("S_RECOGER_VELAS");
}

// Acts only when the anchor state and the motor agree. A ship whose anchor is still dropping, with
// the motor not yet anchored, ignores the toggle, and so does one weighing while the motor is
// still held. Only the state and its starting step are set here; the motor itself is not changed
// beyond its sails.
void CBarcoAI::ToggleAncla()
{
    CMotorBarco* pMotor = GetMotor();
    if (m_pBarco == nullptr || pMotor == nullptr)
        return;
    game::svcDatosBarco& datos = m_pBarco->GetDatos();
    const int32_t iAncla = datos.m_EstadoAncla;
    const bool bFondear = (iAncla == kAnclaLibre || iAncla == kAnclaLevando) && !pMotor->IsAnclado();
    const bool bLevar = (iAncla == kAnclaFondeando || iAncla == kAnclaFondeada) && pMotor->IsAnclado();
    if (!bFondear && !bLevar)
        return;
    // Stopped before the id is replaced, otherwise the previous anchor sound could no longer be
    // reached.
    if (m_uSonidoAncla != 0)
        GetSoundManager().StopSound(m_uSonidoAncla);
    if (bFondear)
    {
        datos.m_EstadoAncla = kAnclaFondeando;
        m_uSonidoAncla = PlaySoundAt(StrHandle("S_ANCLA_LOOP"));
        RecogerVelas();
        AcknowledgeJugador("S_ACK_TIRAR_ANCLA");
        m_svcDatosAIBarco.m_tLastMovOrder.m_bAncla = false;
        // A ship that drops anchor cannot keep following its charge. Weighing leaves that state
        // alone, whereas the capture test below applies both ways.
        SalirEstado(kAccionProteger);
    }
    else
    {
        datos.m_EstadoAncla = kAnclaLevando;
        m_uSonidoAncla = PlaySoundAt(StrHandle("S_ANCLA_RECOGER"));
        AcknowledgeJugador("S_ACK_RECOGER_ANCLA");
        m_svcDatosAIBarco.m_tLastMovOrder.m_bAncla = true;
    }
    datos.m_uTickUpdateAncla = GetTickCount();
    SalirEstado(kAccionCapturar);
}

void CBarcoAI::CambiarMunicion(int32_t iMunicion)
{
    if (m_pBarco == nullptr || iMunicion < 0 || iMunicion > 2)
        return;
    game::svcDatosBarco& datos = m_pBarco->GetDatos();
    if (iMunicion == datos.m_TipoMunicion)
        return;
    // The new kind counts as loaded at once, and this step marks when the change began. Asking for
    // the kind already loaded returns earlier, so it does not restart the change.
    datos.m_TickCambioMunicion = GetTickCount();
    datos.m_TipoMunicion = iMunicion;
    AcknowledgeJugador(kAckMunicion[static_cast<size_t>(iMunicion)]);
}

void CBarcoAI::Seleccionar(bool bSeleccionar)
{
    game::svcDatosAIBarco& ai = m_svcDatosAIBarco;
    if (m_pBarco == nullptr || ai.m_bSeleccionado == bSeleccionar)
        return;
    const bool bJugador = m_pBarco->GetDatos().m_bIsPlayer;
    if (bJugador)
        if (game::CGrxShip* pGrx = m_pBarco->GetGrx())
            pGrx->SetSelected(bSeleccionar);
    ai.m_bSeleccionado = bSeleccionar;
    // Selecting opens the cones only on the player's ships, while deselecting closes them on
    // whichever ship has them open.
    if (bSeleccionar ? bJugador && !m_pBarco->GetVerConos() : m_pBarco->GetVerConos())
        VerConos(bSeleccionar);
}

void CBarcoAI::VerConos(bool bVer)
{
    if (m_pBarco == nullptr || m_pBarco->GetVerConos() == bVer)
        return;
    MostrarCono(0, bVer);
    MostrarCono(1, bVer);
    m_pBarco->SetVerConos(bVer);
    Notificar(kNotifConos, bVer ? 1 : 0);
}

void CBarcoAI::MostrarCono(uint32_t uLado, bool bMostrar)
{
    if (game::CGrxShip* pGrx = m_pBarco != nullptr ? m_pBarco->GetGrx() : nullptr)
        pGrx->ShowFiringLines(static_cast<int32_t>(uLado), bMostrar);
}

void CBarcoAI::SetAutofire(uint32_t uLado, bool bActivo)
{
    game::svcDatosAIBarco& ai = m_svcDatosAIBarco;
    if (uLado > 1 || ai.m_bAutofire[uLado] == bActivo)
        return;
    ai.m_bAutofire[uLado] = bActivo;
    if (bActivo)
        AcknowledgeJugador("S_ACK_AUTOFIRE");
    // Both batteries are reported each time, port in P2 and starboard in P3, so the receiver needs
    // no earlier state.
    Notificar(kNotifAutofire, ai.m_bAutofire[0] ? 1 : 0, ai.m_bAutofire[1] ? 1 : 0);
}

void CBarcoAI::ApagarAutofire()
{
    game::svcDatosAIBarco& ai = m_svcDatosAIBarco;
    if (!ai.m_bAutofire[0] && !ai.m_bAutofire[1])
        return;
    ai.m_bAutofire = {};
    Notificar(kNotifAutofire, 0, 0);
}

// Fires the battery and, unless the cones are permanently shown, displays its cone for the length
// of a salvo. A battery on automatic fire gives no spoken acknowledgement.
void CBarcoAI::OrdenDisparar(uint32_t uLado)
{
    if (uLado > 1)
        return;
    m_pBarco->GetConos().Disparar(uLado);
    if (!m_svcDatosAIBarco.m_bAutofire[uLado])
        AcknowledgeJugador("S_ACK_DISPARAR");
    if (!m_pBarco->GetVerConos())
    {
        MostrarCono(uLado, true);
        // The deadline is shared with OrdenApertura, so the later of the two orders decides when
        // the cone goes.
        m_uNextTickQuitarConos[uLado] =
            GetTickCount() + (m_pCombate != nullptr ? m_pCombate->GetReglas().m_uDuracionSalva : 0u);
        m_bCheckinFundido[uLado] = true;
    }
}

void CBarcoAI::OrdenApertura(float fApertura)
{
    if (!std::isfinite(fApertura))
        return;
    // Both batteries take the same opening, held to 0 to 1, so 1.4 becomes 1. This happens for
    // every ship; the brief display of the cones below is only for the player's.
    fApertura = std::clamp(fApertura, 0.0f, 1.0f);
    m_pBarco->GetConos().SetApertura(fApertura, 0);
    m_pBarco->GetConos().SetApertura(fApertura, 1);
    if (!m_pBarco->GetDatos().m_bIsPlayer || m_pBarco->GetVerConos())
        return;
    for (uint32_t uLado = 0; uLado < 2; ++uLado)
    {
        MostrarCono(uLado, true);
        m_uNextTickQuitarConos[uLado] = GetTickCount() + kPasosConosApertura;
        m_bCheckinFundido[uLado] = true;
    }
}

// Needs m_uIdBarcoAbordar set beforehand. A refusal leaves that target in place, so the caller
// decides whether to keep it for another try or forget it. Both ships must pass PuedeAbordar.
bool CBarcoAI::IniciarAbordaje()
{
    game::svcDatosAIBarco& ai = m_svcDatosAIBarco;
    if (ai.m_uIdBarcoAbordar == 0 || GetAccion() == kAccionAbordaje || m_pGestor == nullptr)
        return false;
    const CBarcoBase* pObjetivo = m_pGestor->GetBarco(ai.m_uIdBarcoAbordar);
    const CBarcoAI* pAIObjetivo = pObjetivo != nullptr ? pObjetivo->GetAI() : nullptr;
    const CMotorBarco* pMotorObjetivo = pObjetivo != nullptr ? pObjetivo->GetMovimiento().GetMotor() : nullptr;
    if (pAIObjetivo == nullptr || pMotorObjetivo == nullptr)
        return false;
    // The reach is the target's own, compared squared to spare a root: a reach of 50 tests against
    // 2500, and exactly 50 still counts.
    const float fAlcance = pObjetivo->GetDatos().m_tBarcoCombate.m_fDistAbordaje;
    if (naval::Distancia2(GetPosicion(), pMotorObjetivo->GetPosicion()) > fAlcance * fAlcance)
        return false;
    if (!BarcoState_Abordaje::PuedeAbordar(*this) || !BarcoState_Abordaje::PuedeAbordar(*pAIObjetivo))
        return false;
    const BarcoState_Abordaje::TDatosAbordaje abordaje{ai.m_uIdBarcoAbordar, true};
    ChangeState(kAccionAbordaje, TParamsEstado(abordaje), StrHandle(), true);
    return true;
}

// Both orders try to board at once and differ when that fails: a boarding order forgets the
// target, while a capture order keeps it and enters the capture state. The ship itself is refused
// as a target, like an unknown id.
void CBarcoAI::OrdenAbordar(uint32_t uObjetivo, bool bCapturar, float fAgresividad)
{
    game::svcDatosAIBarco& ai = m_svcDatosAIBarco;
    // A target that names no ship is forgotten at once.
    if (m_pGestor == nullptr || m_pGestor->GetBarco(uObjetivo) == nullptr || uObjetivo == m_pBarco->GetDatos().m_uIDBarco)
    {
        ai.m_uIdBarcoAbordar = 0;
        return;
    }
    ai.m_uIdBarcoAbordar = uObjetivo;
    const bool bInicia = IniciarAbordaje();
    if (!bCapturar)
    {
        if (bInicia)
        {
            ApagarAutofire();
            AcknowledgeJugador("S_ACK_ABORDAR");
        }
        else
            ai.m_uIdBarcoAbordar = 0;
        return;
    }
    if (bInicia)
        return;
    ApagarAutofire();
    // An aggressiveness of 0 or less, or one that is not a number, falls back to 0.8.
    const BarcoState_Capturar::TDatosCapturar captura{fAgresividad > 0.0f ? fAgresividad : 0.8f, uObjetivo,
                                                      Dificultad()};
    ChangeState(kAccionCapturar, TParamsEstado(captura), StrHandle(), true);
    if (m_pBarco->GetDatos().m_bIsPlayer)
        PlaySoundAt("S_ABORDAR");
}
