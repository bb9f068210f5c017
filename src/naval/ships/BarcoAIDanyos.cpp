// The ship controller's damage: hits by ammunition kind, gun loss, deck fires, dismasting and drifting.
#include "naval/ships/BarcoAI.h"

#include "audio/SoundManager.h"
#include "core/math/Matrix4.h"
#include "graphics/objects/GrxShip.h"
#include "graphics/scene/EffectTable.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/GrxScene.h"
#include "naval/ai/BarcoStateMuerto.h"
#include "naval/ai/DirectorFlota.h"
#include "naval/combat/CombateNaval.h"
#include "naval/physics/MotorBarco.h"
#include "naval/scenery/MapaNaval.h"
#include "naval/ships/BarcoBase.h"

#include <algorithm>
#include <array>

#include "platform/Safeguards.h"

namespace
{
constexpr std::array<const char*, 3> kSonidosFuego = {"S_FUEGO_CUBIERTA_1", "S_FUEGO_CUBIERTA_2",
                                                      "S_FUEGO_CUBIERTA_3"};

void Replanificar(const svcMapaNaval* pMapa)
{
    if (CDirectorFlota* pDirector = pMapa != nullptr ? pMapa->GetDirector() : nullptr)
        pDirector->RequestReplan();
}
} // namespace

// The amount travels negated, so a loss of 12 is reported as -12. The copy goes straight to
// OnMessage instead of being sent by name, so it is handled before this returns.
void CBarcoAI::NotificarDanyo(uint32_t uTipo, float fCantidad)
{
    Notificar(kNotifDanyo, uTipo, MsgParamFromFloat(-fCantidad));
    if (m_pBarco == nullptr)
        return;
    // The same report to the ship itself, for its current state.
    const sMsg copia = sMsg::Make(kOrdenCopiaDanyo, m_pBarco->GetDatos().m_uIDBarco, uTipo, MsgParamFromFloat(-fCantidad));
    OnMessage(&copia);
}

// Hull, crew and sails are separate pools, and the ammunition kind picks the one that suffers. A
// pool already empty ends the hit there, with no report and no check. Otherwise points are lowered
// first, then reported, then judged by ComprobarDanyos. Negative damage counts as 0.
void CBarcoAI::Impacto(const TImpacto& impacto)
{
    game::svcDatosBarco& datos = m_pBarco->GetDatos();
    TTipoBarco& puntos = datos.m_tBarcoCombate;
    const float fDanyo = std::max(0.0f, impacto.m_fDanyo);
    switch (impacto.m_TipoMunicion)
    {
    case MUNICION_BOMBA:
    {
        if (puntos.m_fCasco <= 0.0f)
            return;
        puntos.m_fCasco = std::max(0.0f, puntos.m_fCasco - fDanyo);
        TMatrix4 mundo;
        TMatrix4 inversa;
        m_pBarco->GetMovimiento().GetMatriz(mundo);
        // The impact point is brought from world space into the ship's own space. If the matrix
        // has no inverse, the hull damage still counts but no gun is lost.
        if (m_pCombate != nullptr && MatrixInverse(inversa, mundo))
            m_pCombate->PerderCanyones(*m_pBarco, TransformPoint(impacto.m_v3PuntoImpacto, inversa));
        NotificarDanyo(kDanyoCasco, fDanyo);
        break;
    }
    case MUNICION_METRALLA:
        if (puntos.m_fTripulacion <= 0.0f)
            return;
        puntos.m_fTripulacion = std::max(0.0f, puntos.m_fTripulacion - fDanyo);
        NotificarDanyo(kDanyoTripulacion, fDanyo);
        break;
    case MUNICION_FUEGO:
    {
        if (puntos.m_fVelamen <= 0.0f)
            return;
        // The hit is cut to the sails left before the anchor factor applies: with a factor of 0.5,
        // a hit of 40 on 30 points takes 15 and leaves 15. The report carries that reduced amount.
        float fCantidad = std::min(fDanyo, puntos.m_fVelamen);
        if (datos.m_EstadoAncla == kAnclaFondeada && m_pCombate != nullptr)
            fCantidad *= m_pCombate->GetReglas().m_fReduccionDanyoVelas;
        puntos.m_fVelamen -= fCantidad;
        if (CMotorBarco* pMotor = GetMotor())
            pMotor->SetEstadoVelas(GetFraccionVelas());
        NotificarDanyo(kDanyoVelas, fCantidad);
        break;
    }
    default: break;
    }
    ComprobarDanyos();
}

// Sinking comes first and ends the check. The dismasted and drifting flags keep those events from
// repeating on later hits; one call can bring both, since the crew is tested apart from the sails.
void CBarcoAI::ComprobarDanyos()
{
    if (m_pBarco == nullptr || GetAccion() == kAccionMuerto)
        return;
    TTipoBarco& puntos = m_pBarco->GetDatos().m_tBarcoCombate;
    if (puntos.m_fCasco <= 0.0f)
    {
        const BarcoState_Muerto::TDatosMuerte muerte{true};
        ChangeState(kAccionMuerto, TParamsEstado(muerte), StrHandle(), true);
        return;
    }
    FuegosCubierta();
    game::svcDatosBarco& datos = m_pBarco->GetDatos();
    if (puntos.m_fVelamen <= 0.0f && !datos.m_bDesarbolado)
        Desarbolar();
    else if (GetFraccionVelas() < 0.5f)
        if (game::CGrxShip* pGrx = m_pBarco->GetGrx())
            pGrx->ShowDestroyedSails();
    if (puntos.m_fTripulacion <= 0.0f && !datos.m_bDeriva)
        ADeriva();
}

void CBarcoAI::FuegosCubierta()
{
    game::CGrxShip* pGrx = m_pBarco->GetGrx();
    const size_t uHuecos = pGrx != nullptr ? pGrx->GetMarkers().vEffectPoints.size() : 0;
    // A model without fire slots shows no deck fires.
    if (uHuecos == 0)
        return;
    // One fire is due for each slot's share of hull lost, rounded down: with 4 slots and 45% of
    // the hull left, 0.55 / 0.25 = 2.2 gives 2. At most one effect is added per call, so a heavy
    // hit catches up over later checks.
    const float fDebidos = (1.0f - GetFraccionCasco()) / (1.0f / static_cast<float>(uHuecos));
    const auto uDebidos = static_cast<uint32_t>(std::clamp(fDebidos, 0.0f, static_cast<float>(uHuecos)));
    if (pGrx->GetDeckEffectCount() >= uDebidos)
        return;
    if (game::GetScene() != nullptr)
        pGrx->AddDeckEffect(game::CreateObjectFromDefinition(game::GetEffectTable(), kEfectoFuego, 2));
    if (uDebidos < 1 || uDebidos > kSonidosFuego.size())
        return;
    game::svcDatosAIBarco& ai = m_svcDatosAIBarco;
    // The old sound is stopped before its id is overwritten, or nothing could stop or move it any
    // more.
    if (ai.m_IdSonidoFuego != 0)
        GetSoundManager().StopSound(ai.m_IdSonidoFuego);
    ai.m_IdSonidoFuego = PlaySoundAt(StrHandle(kSonidosFuego[uDebidos - 1]));
}

void CBarcoAI::Desarbolar()
{
    game::svcDatosBarco& datos = m_pBarco->GetDatos();
    datos.m_tBarcoCombate.m_fVelamen = 0.0f;
    // Set before the notification, because the tutorial event for dismasting is raised only while
    // this flag is true.
    datos.m_bDesarbolado = true;
    m_svcDatosAIBarco.m_tParamsInstintos.m_bActivos = false;
    datos.m_FlagsAccionesDisponibles &= ~kBitDesarbolable;
    Notificar(kNotifAcciones);
    Notificar(kNotifDesarbolado, 1);
    CMotorBarco* pMotor = GetMotor();
    // Read before the sails are set to 0, as it chooses the animation below.
    const bool bMoviendose = pMotor != nullptr && pMotor->GetVelocidad() > 0.0f;
    if (pMotor != nullptr)
        pMotor->SetVelas(0.0f);
    Replanificar(m_pMapa);
    if (pMotor != nullptr && !pMotor->IsAnclado())
    {
        const int32_t iAncla = datos.m_EstadoAncla;
        // Dropping the anchor also starts the furling animation, so the dismasting one has to be
        // played after this.
        if (iAncla == kAnclaLibre || iAncla == kAnclaLevando)
            ToggleAncla();
    }
    m_pBarco->PlayAnimation(bMoviendose ? 8 : 7, 0.0f, 1.0f, false);
    PlaySoundAt("S_DESARBOLAMIENTO");
    ChangeState(kAccionIdle, true);
}

void CBarcoAI::ADeriva()
{
    game::svcDatosBarco& datos = m_pBarco->GetDatos();
    datos.m_tBarcoCombate.m_fTripulacion = 0.0f;
    datos.m_bDeriva = true;
    m_svcDatosAIBarco.m_tParamsInstintos.m_bActivos = false;
    // Every action is withdrawn, where dismasting clears a single bit; the anchor is left as it
    // is.
    datos.m_FlagsAccionesDisponibles = 0;
    Notificar(kNotifAcciones);
    Notificar(kNotifDeriva, 1);
    if (CMotorBarco* pMotor = GetMotor())
        pMotor->SetVelas(0.0f);
    Replanificar(m_pMapa);
    ChangeState(kAccionIdle, true);
}
