// The boarding state: the fight's start conditions, the alternating strikes at each crew's cadence, and the
// capture of the side that falls to its least crew.
#include "naval/ai/BarcoStateAbordaje.h"

#include "audio/SoundManager.h"
#include "core/messaging/ReceptorMsg.h"
#include "graphics/objects/GrxShip.h"
#include "graphics/scene/EffectTable.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/GrxScene.h"
#include "naval/ai/AngulosNaval.h"
#include "naval/combat/CombateNaval.h"
#include "naval/physics/MotorBarco.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/GestorBarcos.h"

#include <algorithm>
#include <cstdio>

#include "platform/Safeguards.h"

namespace
{
/// The strike whose message is out, and its identifier (0 when none).
TImpacto g_Golpe{};
// Shared by all boarding states and set only while Golpear sends its message, so a single strike
// can be read at a time.
uint32_t g_uIDGolpe = 0;
// The last number given out. Unlike g_uIDGolpe it is not put back after a strike, so a strike set
// off inside another gets a number of its own.
uint32_t g_uUltimoGolpe = 0;

float FraccionTripulacion(const CBarcoBase& barco)
{
    const float fTipo = barco.GetTipoCompleto().m_fTripulacion;
    return fTipo > 0.0f ? barco.GetDatos().m_tBarcoCombate.m_fTripulacion / fTipo : 0.0f;
}
} // namespace

// Covers a state destroyed without OnExit; after OnExit the pointer is null and nothing is
// released twice.
BarcoState_Abordaje::~BarcoState_Abordaje()
{
    if (m_pIndicador != nullptr)
        if (game::CGrxScene* pEscena = game::GetScene())
            pEscena->ReleaseObject(m_pIndicador);
}

// The impact message carries only the identifier, and its receiver fetches the strike here. It
// must do so while handling the message: afterwards the identifier no longer matches and the
// answer is null.
const TImpacto* BarcoState_Abordaje::GetGolpe(uint32_t uID)
{
    return uID != 0 && uID == g_uIDGolpe ? &g_Golpe : nullptr;
}

bool BarcoState_Abordaje::PuedeAbordar(const CBarcoAI& ai)
{
    const svcCombateNaval* pCombate = ai.GetCombate();
    const int32_t iMaxima = pCombate != nullptr ? pCombate->GetReglas().m_uMaximaVelAbordaje : 0;
    // The limit itself still allows boarding. Without a combat service the limit is 0, so only a
    // stopped ship qualifies.
    return static_cast<int64_t>(ai.GetDatosAI().m_uLastVelocidad) <= iMaxima && !ai.GetDatosAI().m_bEnAbordaje;
}

std::string BarcoState_Abordaje::GetDebugText() const
{
    const char* pszNombre = m_pBarcoObjetivo != nullptr ? m_pBarcoObjetivo->GetDatos().m_Nombre.Text() : "";
    return std::string("Abordaje contra [") + (pszNombre != nullptr ? pszNombre : "") + "]";
}

// Checks everything before changing either ship, then draws the enemy into the same action and
// prepares this ship for the fight. A refusal leaves m_pBarcoObjetivo null, which is how Update
// and OnExit recognise it.
void BarcoState_Abordaje::OnEnter(IBarcoState* /*pAnterior*/, const TParamsEstado& params)
{
    // A record of another size reads as none and leaves m_Ataque as it was.
    if (const TDatosAbordaje* pDatos = params.Como<TDatosAbordaje>())
        m_Ataque = *pDatos;
    CBarcoBase* pBarco = m_BarcoAI->GetBarco();
    const svcGestorBarcos* pGestor = m_BarcoAI->GetGestor();
    CBarcoBase* pEnemigo =
        m_Ataque.m_IdBarcoEnemigo != 0 && pGestor != nullptr ? pGestor->GetBarco(m_Ataque.m_IdBarcoEnemigo) : nullptr;
    CBarcoAI* pAIEnemigo = pEnemigo != nullptr ? pEnemigo->GetAI() : nullptr;
    if (pBarco == nullptr || pAIEnemigo == nullptr || pEnemigo == pBarco || !PuedeAbordar(*m_BarcoAI) ||
        !PuedeAbordar(*pAIEnemigo) || m_BarcoAI->GetBandoEfectivo(true) == pAIEnemigo->GetBandoEfectivo(true))
    {
        SetFinished(kRechazado);
        return;
    }
    m_pBarcoObjetivo = pEnemigo;
    game::svcDatosAIBarco& ai = m_BarcoAI->GetDatosAI();
    // Kept for OnExit, which puts the instincts back as they were before the fight.
    m_prevParams = ai.m_tParamsInstintos;
    ai.m_tParamsInstintos.m_bActivos = false;
    if (pAIEnemigo->GetAccion() != CBarcoAI::kAccionAbordaje)
    {
        // The enemy enters as defender, with this ship as its opponent. This has to come before
        // m_bEnAbordaje is set below: the enemy's own OnEnter asks PuedeAbordar about this ship,
        // and would refuse one already marked as boarding.
        const TDatosAbordaje defensa{pBarco->GetDatos().m_uIDBarco, false};
        pAIEnemigo->ChangeState(CBarcoAI::kAccionAbordaje, TParamsEstado(defensa), m_NotifyFinishedTo, true);
    }
    game::svcDatosBarco& datos = pBarco->GetDatos();
    const CMotorBarco* pMotor = m_BarcoAI->GetMotor();
    if ((pMotor == nullptr || !pMotor->IsAnclado()) &&
        (datos.m_EstadoAncla == CBarcoAI::kAnclaLibre || datos.m_EstadoAncla == CBarcoAI::kAnclaLevando))
    {
        // A ship that is free or weighing anchor is made to drop it and take in its sails, so that
        // it does not sail out of the fight.
        datos.m_EstadoAncla = CBarcoAI::kAnclaFondeando;
        m_BarcoAI->RecogerVelas();
    }
    ai.m_bEnAbordaje = true;
    m_BarcoAI->Notificar(CBarcoAI::kNotifAbordaje, 1);
    datos.m_FlagsAccionesDisponibles = 0;
    m_BarcoAI->Notificar(CBarcoAI::kNotifAcciones);
    ai.m_uIdBarcoAbordar = 0;
    m_BarcoAI->Notificar(CBarcoAI::kNotifObjetivoAbordaje, 0);
    m_BarcoAI->ApagarAutofire();
    if (m_Ataque.m_bAtacante)
    {
        // Only the attacker starts the sound; the ID is kept so that Update can stop it when the
        // fight ends.
        m_SonidoID = m_BarcoAI->PlaySoundAt(StrHandle("S_ABORDAJE"));
        // Counting from 0 makes the attacker's wait already over in a battle that has run longer
        // than one cadence, while the defender waits in full. At 10 steps a second and a cadence
        // of 3, with the count at 500, the attacker strikes at once and the defender at 531, since
        // the wait must exceed 30 steps.
        m_TickUltimoAtaque = 0;
    }
    else
        m_TickUltimoAtaque = ai.m_uTickCount;
    if (game::GetScene() != nullptr)
        if ((m_pIndicador = game::CreateObjectFromDefinition(
                 game::GetEffectTable(), m_Ataque.m_bAtacante ? kIndicadorAtacante : kIndicadorDefensor, 2)) != nullptr)
        {
            TMatrix4 en;
            // The marker takes the enemy's place once, here; Update does not move it.
            pEnemigo->GetMatrizFisica(en);
            m_pIndicador->SetTransform(en);
        }
    if (game::CGrxShip* pGrx = pBarco->GetGrx())
        pGrx->StartBoarding(FraccionTripulacion(*pEnemigo), FraccionTripulacion(*pBarco), nullptr);
    m_SubCase = 0;
}

void BarcoState_Abordaje::OnExit(IBarcoState* /*pSiguiente*/)
{
    // A boarding refused at its start changed nothing to give back.
    if (m_pBarcoObjetivo == nullptr)
        return;
    CBarcoBase* pBarco = m_BarcoAI->GetBarco();
    game::svcDatosAIBarco& ai = m_BarcoAI->GetDatosAI();
    ai.m_tParamsInstintos = m_prevParams;
    // Returns to the initial set of actions, not to whatever was available before the boarding.
    pBarco->GetDatos().m_FlagsAccionesDisponibles = game::svcDatosBarco::kAccionesIniciales;
    m_BarcoAI->Notificar(CBarcoAI::kNotifAcciones);
    // The opponent's Update reads this flag and ends its own boarding once it is down.
    ai.m_bEnAbordaje = false;
    m_BarcoAI->Notificar(CBarcoAI::kNotifAbordaje, 0);
    if (m_pIndicador != nullptr)
        if (game::CGrxScene* pEscena = game::GetScene())
            pEscena->ReleaseObject(m_pIndicador);
    m_pIndicador = nullptr;
    if (game::CGrxShip* pGrx = pBarco->GetGrx())
        pGrx->EndBoarding();
    // Cleared last, as it marks a boarding under way; a second OnExit then does nothing.
    m_pBarcoObjetivo = nullptr;
}

void BarcoState_Abordaje::Update()
{
    if (GetFinished() != 0 || m_pBarcoObjetivo == nullptr)
        return;
    if (m_SubState != nullptr && m_SubState->GetFinished() == 0)
        m_SubState->Update();
    const CBarcoBase* pBarco = m_BarcoAI->GetBarco();
    const game::svcDatosBarco& datos = pBarco->GetDatos();
    const CBarcoAI* pAIEnemigo = m_pBarcoObjetivo->GetAI();
    // The order of the tests matters: a ship looks first at its own defeat, then at the loss of
    // its opponent, and only then at its turn to strike. A finished fight leaves m_SubCase at 0,
    // so no strike follows in that step.
    if (m_SubCase == 0)
    {
        // The losing ship finds its own defeat; the winner learns of it through the captured flag
        // or the end of the other's boarding.
        if (datos.m_tBarcoCombate.m_fTripulacion <= datos.m_tBarcoCombate.m_fMinTripulacion)
        {
            GetSoundManager().StopSound(m_SonidoID);
            // Comes before SetFinished, so the capture is already under way when the finish
            // message goes out.
            m_BarcoAI->SetPostCapturado();
            SetFinished(kTerminado);
        }
        else if (m_pBarcoObjetivo->GetDatos().m_bCapturado || pAIEnemigo == nullptr ||
                 !pAIEnemigo->GetDatosAI().m_bEnAbordaje)
        {
            GetSoundManager().StopSound(m_SonidoID);
            SetFinished(kTerminado);
        }
        else if (static_cast<float>(naval::PasosPorSegundo()) * datos.m_tTripulacionCombate.m_fCadenciaAbordaje <
                 static_cast<float>(m_BarcoAI->GetTickCount() - m_TickUltimoAtaque))
            m_SubCase = 1;
    }
    // The strike follows in the step its wait ends: the starting ship strikes in its first step.
    if (m_SubCase == 1)
    {
        Golpear();
        // The next wait runs from this strike, whether or not Golpear had a combat service to
        // strike with.
        m_TickUltimoAtaque = m_BarcoAI->GetTickCount();
        m_SubCase = 0;
    }
    RefrescarBarra();
}

void BarcoState_Abordaje::Golpear()
{
    const svcCombateNaval* pCombate = m_BarcoAI->GetCombate();
    if (pCombate == nullptr || m_pBarcoObjetivo == nullptr)
        return;
    const TTipoBarco& enemigo = m_pBarcoObjetivo->GetDatos().m_tBarcoCombate;
    const float fPropio = pCombate->DanyoAbordaje(m_BarcoAI->GetBarco()->GetDatos());
    const float fQueda = enemigo.m_fTripulacion - enemigo.m_fMinTripulacion;
    TImpacto golpe;
    // Limited to the crew above the minimum: 12 points of damage against a crew of 30 with a
    // minimum of 25 become 5. Update treats a crew equal to the minimum as fallen, so that is
    // enough to win.
    golpe.m_fDanyo = fPropio < fQueda ? fPropio : fQueda;
    golpe.m_TipoMunicion = MUNICION_METRALLA;
    golpe.m_bPintar = true;
    // Handling the message may set off another strike, so the one outstanding is saved here and
    // put back after the send.
    const TImpacto anterior = g_Golpe;
    const uint32_t uAnterior = g_uIDGolpe;
    g_Golpe = golpe;
    // Masking keeps the counter out of the prefix bits, so its wrap round to 0 leaves the prefix
    // whole.
    g_uUltimoGolpe = (g_uUltimoGolpe + 1) & ~kPrefijoGolpe;
    g_uIDGolpe = kPrefijoGolpe | g_uUltimoGolpe;
    const sMsg msg = sMsg::Make(CBarcoAI::kOrdenImpacto, g_uIDGolpe);
    SendMsg(m_pBarcoObjetivo->GetDatos().m_Nombre, &msg);
    g_Golpe = anterior;
    g_uIDGolpe = uAnterior;
}

// Runs at the end of each Update that gets past its first check, also in the step that finishes
// the fight, so ship, graphic and opponent are all checked again.
void BarcoState_Abordaje::RefrescarBarra() const
{
    CBarcoBase* pBarco = m_BarcoAI->GetBarco();
    if (game::CGrxShip* pGrx = pBarco != nullptr ? pBarco->GetGrx() : nullptr; pGrx != nullptr && m_pBarcoObjetivo != nullptr)
        pGrx->UpdateBoarding(FraccionTripulacion(*pBarco), FraccionTripulacion(*m_pBarcoObjetivo));
}
