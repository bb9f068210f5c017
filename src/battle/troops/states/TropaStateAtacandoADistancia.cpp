#include "battle/troops/states/TropaStateAtacandoADistancia.h"

#include "battle/map/Construccion.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/PlayerSound.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/common/TroopHelpers.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "battle/troops/soldier/UnidadStateDisparar.h"
#include "battle/troops/soldier/UnidadStateRemplazar.h"
#include "battle/troops/states/TropaStateReformando.h"
#include "core/messaging/Msg.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/runtime/GameTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int32_t kAnimApuntarRodilla = 42;
constexpr int32_t kAnimApuntarCicloRod = 43;
constexpr int32_t kAnimDispararDePie = 40;
constexpr int32_t kAnimDispararRodilla = 44;
constexpr uint32_t kDisparoDisponible = 0x40;
constexpr uint32_t kAutomatismoSolapado = 0x1000;
constexpr float kCercaSinSolape2 = 2250000.0f; // 1500 units
constexpr float kMeleeCercano2 = 250000.0f;    // 500 units
constexpr uint32_t kAudioDescarga = 7;
constexpr uint32_t kMsgTutorialAtaque = 9;

bool IsAlive(const CUnidadBase& soldado)
{
    const IUnidadState* estado = soldado.GetState();
    return estado == nullptr || estado->GetAction() != kAccionMuerta;
}

CTropaAI* AIOf(const CTropaBase* tropa)
{
    return tropa != nullptr ? tropa->m_svcDatosTropa.m_pTropaAI : nullptr;
}

/// The heading from one point to another, as atan2 of the x difference over the z difference.
float HeadingTo(const TVector2& from, const TVector2& to)
{
    return std::atan2(to.x - from.x, to.y - from.y);
}

bool IsLocalHuman(const CTropaBase* tropa)
{
    return tropa != nullptr && tropa->IsOwnedByLocalHuman();
}
} // namespace

uint32_t VolleyPauseSteps()
{
    return FiringSpreadSteps(GetGameTimer().GetRate());
}

// Infantry and cavalry.

void TropaState_AtacandoADistancia::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* pParams)
{
    if (m_TropaAI == nullptr)
        return;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    m_IDCombat = -1;
    const auto* p = dynamic_cast<const sDatosAtaqueDistancia*>(pParams);
    const uint32_t id = p != nullptr ? p->m_TropaID : kNingunId;
    datos.m_EnemigoID = id;
    svcGestorTropas* tropas = m_TropaAI->GetGestorTropas();
    m_Target = tropas != nullptr ? tropas->FindTropa(id) : nullptr;
    m_ThisTropa = m_TropaAI->GetTropa();
    m_FrameCount = 0;
    m_WaitFrames = 0;
    m_UnidadesAtacando = 0;
    m_bUnidadesAtacando = false;
    m_bTargetEdificio = false;
    m_pModulo = nullptr;
    // An order naming no battalion has nothing to fire at.
    if (m_Target == nullptr || m_ThisTropa == nullptr || m_Target == m_ThisTropa)
    {
        SetFinished(kTropaFinFallido);
        return;
    }
    const game::svcDatosTropa& objetivo = m_Target->m_svcDatosTropa;
    if (objetivo.m_idEdificio != kNingunId)
    {
        m_idEdificio = static_cast<int32_t>(objetivo.m_idEdificio);
        m_idModulo = static_cast<int32_t>(objetivo.m_idModulo);
        m_pModulo = GetBuildingModule(*m_Target, nullptr);
        m_bTargetEdificio = true;
    }
    if (datos.m_FormacionAct.m_Tipo == kFormacionCuadro)
    {
        if (!CanFireFromHere())
        {
            SetFinished(kTropaFinFallido);
            return;
        }
        m_SubCase = 7;
        m_bFormarLinea = false;
        m_bPrimeraAproximacion = false;
    }
    else
    {
        m_SubCase = 1;
        m_bFormarLinea = true;
        m_bPrimeraAproximacion = true;
    }
    sMsg aviso;
    aviso.m_uMsg = kMsgTutorialAtaque;
    aviso.m_P1 = datos.m_uIDTropa;
    SendMsg(StrHandle(kNombreTutorial), &aviso);
}

bool TropaState_AtacandoADistancia::TargetPoint(TVector2& out) const
{
    if (m_bTargetEdificio)
    {
        if (m_pModulo == nullptr)
            return false;
        out = {m_pModulo->m_CenterX, m_pModulo->m_CenterZ};
        return true;
    }
    out = m_Target->m_svcDatosTropa.m_Pos.pos;
    return true;
}

bool TropaState_AtacandoADistancia::AttackAllowed() const
{
    const game::svcDatosTropa& datos = m_TropaAI->Datos();
    if ((datos.m_uFlagsAccionesDisponibles & kDisparoDisponible) == 0 ||
        !m_TropaAI->CanAttack(*m_Target, false))
        return false;
    return SquaredDistance(datos.m_Pos.pos, m_Target->m_svcDatosTropa.m_Pos.pos) <= kCercaSinSolape2 ||
           (datos.m_uFlagsAutomatismos & kAutomatismoSolapado) == 0 ||
           FindTroopOverlapping(*m_ThisTropa) == nullptr;
}

bool TropaState_AtacandoADistancia::CanFireFromHere() const
{
    const game::svcDatosTropa& datos = m_TropaAI->Datos();
    bool enArco = false;
    if (datos.m_FormacionAct.m_Tipo == kFormacionCuadro)
        enArco = IsWithinDistance(*m_ThisTropa, m_Target->m_svcDatosTropa.m_Pos.pos, datos.m_fRngDis3);
    else if (m_bTargetEdificio)
    {
        TVector2 centro{};
        enArco = TargetPoint(centro) && IsInFiringArc(*m_ThisTropa, centro, 0.0f, true);
    }
    else
        enArco = IsTroopInFiringArc(*m_ThisTropa, *m_Target, 0.0f, true);
    return enArco && AttackAllowed();
}

float TropaState_AtacandoADistancia::FiringHeading() const
{
    const TVector2 desde = m_TropaAI->Datos().m_Pos.pos;
    TVector2 hacia{};
    if (m_bTargetEdificio)
    {
        if (!TargetPoint(hacia))
            return m_TropaAI->Datos().m_Ang;
        return HeadingTo(desde, hacia);
    }
    const game::svcDatosTropa& objetivo = m_Target->m_svcDatosTropa;
    hacia = objetivo.m_Pos.pos;
    const CTropaAI* ai = AIOf(m_Target);
    if (ai != nullptr && ai->IsMoving())
    {
        const TVector2 delante{hacia.x + 1000.0f * std::sin(objetivo.m_Ang),
                               hacia.y + 1000.0f * std::cos(objetivo.m_Ang)};
        if (!IsBehindVertex(desde, objetivo.m_Pos.pos, delante))
            hacia = delante;
    }
    return HeadingTo(desde, hacia);
}

uint32_t TropaState_AtacandoADistancia::ReloadTime() const
{
    const CUnidadBase* primero = FirstSoldier();
    const uint32_t ciclo = primero != nullptr ? primero->GetAnimationLength(kAnimApuntarCicloRod) : 0;
    return std::max(ciclo, m_TropaAI->Datos().m_uTieRec);
}

CUnidadBase* TropaState_AtacandoADistancia::FirstSoldier() const
{
    const std::vector<CUnidadBase*> soldados = m_TropaAI->Soldiers();
    return soldados.empty() ? nullptr : soldados.front();
}

void TropaState_AtacandoADistancia::NotifyTarget()
{
    CTropaAI* ai = AIOf(m_Target);
    if (ai == nullptr)
        return;
    const uint32_t propio = m_TropaAI->Datos().m_uIDTropa;
    if (ai->GetCurrentAction() == kTropaAtacandoADistancia && m_Target->m_svcDatosTropa.m_EnemigoID == propio)
        return;
    ai->PostMessage34(propio);
}

void TropaState_AtacandoADistancia::Voice(const char* infanteria, const char* caballeria)
{
    if (!IsLocalHuman(m_ThisTropa))
        return;
    PlayerSoundAt(StrHandle(m_TropaAI->Datos().m_ClaseTropa == 0 ? infanteria : caballeria), *m_ThisTropa, true);
}

void TropaState_AtacandoADistancia::Update()
{
    if (m_SubState != nullptr)
        m_SubState->Update();
    if (m_Finished != kTropaFinEnCurso || m_TropaAI == nullptr || m_Target == nullptr)
        return;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    const game::svcDatosTropa& objetivo = m_Target->m_svcDatosTropa;
    if (objetivo.m_VidaActual < 1)
    {
        SetFinished(kTropaFinHecho);
        return;
    }
    if (m_bTargetEdificio)
    {
        const uint32_t id = objetivo.m_uIDTropa;
        if (m_pModulo == nullptr ||
            (m_pModulo->m_TropaApostada[0] != id && m_pModulo->m_TropaApostada[1] != id))
        {
            SetFinished(kTropaFinHecho);
            return;
        }
    }
    switch (m_SubCase)
    {
    case 1:
        m_bUnidadesAtacando = false;
        if (AttackAllowed())
        {
            m_SubCase = 3;
            m_bPrimeraAproximacion = false;
        }
        else if (m_bPrimeraAproximacion || datos.m_OrdenUsuario.m_Valid)
        {
            const bool correr = datos.m_bSiguienteAutomatismo || datos.m_Automatismo.m_Estado != 0;
            if (m_bTargetEdificio && m_pModulo != nullptr)
                m_TropaAI->StartMove({m_pModulo->m_CenterX, m_pModulo->m_CenterZ}, kTropaAtacandoADistancia,
                                     false, 0.0f, correr, 0.0f, m_TropaAI->BestLineKind(true), 1500.0f, false,
                                     this, 1);
            else // after the battalion, as StartMoveNoPoint but running when an automatism hurries it
                m_TropaAI->StartMove({0.0f, 0.0f}, kTropaAtacandoADistancia, false, 0.0f, correr, 0.0f, 0,
                                     0.0f, false, this, 0);
            m_SubCase = 2;
        }
        else
            SetFinished(kTropaFinFallido);
        break;
    case 2:
        if (AttackAllowed())
        {
            ClearSubState(true);
            m_SubCase = 3;
            m_bPrimeraAproximacion = false;
        }
        else if (m_SubState == nullptr || m_SubState->GetFinished() != kTropaFinEnCurso)
        {
            ClearSubState(true);
            m_SubCase = 1;
        }
        break;
    case 3:
    {
        TropaState_Reformando::sDatosReformar reformar;
        reformar.m_Tipo = static_cast<int32_t>(m_bFormarLinea ? m_TropaAI->BestLineKind(true)
                                                              : datos.m_FormacionAct.m_Tipo);
        reformar.m_Orientacion = FiringHeading();
        reformar.m_Expandida = datos.m_FormacionAct.m_Expandida;
        reformar.m_Causa = 4;
        reformar.m_SoloOrientar = false;
        ChangeSubState(kTropaReformando, &reformar, StrHandle(), true);
        m_SubCase = 4;
        break;
    }
    case 4:
        if (m_SubState == nullptr || m_SubState->GetFinished() != kTropaFinEnCurso)
        {
            ClearSubState(true);
            m_SubCase = 7;
            if (!m_bVozReadyLanzada)
            {
                m_bVozReadyLanzada = true;
                Voice("S_ADIST_READY_INF", "S_ADIST_READY_CAB");
            }
        }
        break;
    case 7:
        SetUpFire();
        break;
    case 10:
        if (++m_FrameCount >= m_WaitFrames)
        {
            m_WaitFrames = VolleyPauseSteps() / 2 + 2 + (m_TropaAI->IsReloading() ? ReloadTime() : 0);
            m_FrameCount = 0;
            m_SubCase = 11;
        }
        break;
    case 11:
        Fire();
        break;
    default:
        break;
    }
}

void TropaState_AtacandoADistancia::SetUpFire()
{
    if (!CanFireFromHere())
    {
        m_SubCase = 1;
        return;
    }
    if (m_IDCombat == -1)
        m_IDCombat = m_TropaAI->RegisterRangedCombat(m_Target->m_svcDatosTropa.m_uIDTropa, m_IDTeam);
    m_TropaAI->StopEngine();
    m_UnidadesAtacando = 0;
    for (CUnidadBase* soldado : m_TropaAI->Soldiers())
    {
        if (!IsAlive(*soldado))
            continue;
        const int32_t modo = soldado->m_svcDatosUnidad.m_ModoAtaque;
        if (modo == 1 || modo == 2)
        {
            SDispararParams disparar;
            disparar.m_Modo = modo;
            soldado->ChangeState(kAccionDisparar, &disparar, StrHandle(), true);
            ++m_UnidadesAtacando;
        }
        else
            soldado->ChangeState(kAccionParada, nullptr, StrHandle(), true);
    }
    m_bUnidadesAtacando = true;
    NotifyTarget();
    const CUnidadBase* primero = FirstSoldier();
    m_FrameCount = 0;
    m_WaitFrames = primero != nullptr ? primero->GetAnimationLength(kAnimApuntarRodilla) : 0;
    m_SubCase = 10;
}

void TropaState_AtacandoADistancia::Fire()
{
    ++m_FrameCount;
    const game::svcDatosTropa& datos = m_TropaAI->Datos();
    const game::svcDatosTropa& objetivo = m_Target->m_svcDatosTropa;
    const CTropaAI* aiObjetivo = AIOf(m_Target);
    const bool enMeleeConNosotros = aiObjetivo != nullptr && aiObjetivo->GetCurrentAction() == kTropaMelee &&
                                    objetivo.m_EnemigoID == datos.m_uIDTropa &&
                                    SquaredDistance(datos.m_Pos.pos, objetivo.m_Pos.pos) <= kMeleeCercano2;
    TVector2 punto{};
    const bool enArco = m_bTargetEdificio
                            ? TargetPoint(punto) && IsInFiringArc(*m_ThisTropa, punto, 0.0f, true)
                            : IsTroopInFiringArc(*m_ThisTropa, *m_Target, 0.0f, true);
    if (!(m_TropaAI->IsInSquare() || enArco || enMeleeConNosotros))
    {
        m_SubCase = 1;
        return;
    }
    const uint32_t restantes = m_WaitFrames > m_FrameCount ? m_WaitFrames - m_FrameCount : 0;
    if (restantes == 120)
    {
        if (LocalRandomFloat() <= 0.5f)
        {
            m_bVozReadyLanzada = true;
            Voice("S_ADIST_RELOAD_INF", "S_ADIST_RELOAD_CAB");
        }
    }
    else if (restantes == 50)
        Voice("S_ADIST_AIM_INF", "S_ADIST_AIM_CAB");
    else if (restantes == 4 && LocalRandomFloat() <= 0.65f)
        Voice("S_ADIST_FIRE_INF", "S_ADIST_FIRE_CAB");
    if (m_FrameCount < m_WaitFrames)
        return;
    if (m_UnidadesAtacando > 0)
    {
        Volley();
        return;
    }
    m_TropaAI->ReleaseRangedCombat(m_IDCombat);
    m_IDCombat = -1;
    m_IDTeam = 0;
    m_SubCase = 7;
}

void TropaState_AtacandoADistancia::Volley()
{
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    game::TListaCobertura cobertura;
    const TResultadoAtaque resultado =
        m_TropaAI->ResolveVolley(*m_Target, m_UnidadesAtacando, &cobertura, nullptr);
    const CTropaAI* aiObjetivo = AIOf(m_Target);
    const bool enMelee = aiObjetivo != nullptr && aiObjetivo->IsInMeleeCombat();
    m_TropaAI->SetBannerAnimation(enMelee ? 3u : static_cast<uint32_t>(resultado.m_Banda + 1));
    if (resultado.m_Banda == -1 || !m_TropaAI->CanAttack(*m_Target, false))
    {
        m_SubCase = 1;
        return;
    }
    if (CTropaAI* ai = AIOf(m_Target))
        ai->PostMessage36(resultado.m_Dano, datos.m_uIDTropa);
    svcGestorTropas* tropas = m_TropaAI->GetGestorTropas();
    for (const game::SCobertura& otra : cobertura)
    {
        CTropaBase* tropa = otra.m_pTropa != nullptr && tropas != nullptr
                                ? tropas->FindTropa(otra.m_pTropa->m_uIDTropa)
                                : nullptr;
        if (tropa == nullptr || tropa == m_Target)
            continue;
        const int32_t porcentaje = otra.m_Porcentaje;
        const TResultadoAtaque alcance =
            m_TropaAI->ResolveVolley(*tropa, m_UnidadesAtacando, nullptr, &porcentaje);
        if (alcance.m_Banda == -1 || !m_TropaAI->CanAttack(*tropa, false))
            break;
        if (CTropaAI* ai = AIOf(tropa))
            ai->PostMessage36(alcance.m_Dano, datos.m_uIDTropa);
    }
    m_TropaAI->PlaySound(kAudioDescarga, 0);
    NotifyTarget();
    const uint32_t recarga = ReloadTime();
    const CUnidadBase* primero = FirstSoldier();
    const uint32_t rodilla = primero != nullptr ? primero->GetAnimationLength(kAnimDispararRodilla) : 0;
    const uint32_t dePie = primero != nullptr ? primero->GetAnimationLength(kAnimDispararDePie) : 0;
    m_WaitFrames = rodilla + recarga + VolleyPauseSteps() + 4;
    m_FrameCount = 0;
    datos.m_uTicksUltimaRecarga = recarga + dePie;
}

bool TropaState_AtacandoADistancia::HandleMessage(const sMsg& msg)
{
    if (msg.m_uMsg == kMsgMover || msg.m_uMsg == kMsgMoverYEncarar)
        return false;
    if (ITropaState::HandleMessage(msg))
        return true;
    if (m_TropaAI == nullptr)
        return false;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    switch (msg.m_uMsg)
    {
    case kMsgMantenerPosicion:
        if (!m_bUnidadesAtacando)
            return false;
        m_TropaAI->SetHoldPosition(msg.m_P1 != 0, false);
        return true;
    case kMsgAtacadoPor:
    case kMsgEnemigoEnRango:
    {
        if ((datos.m_OrdenUsuario.m_Valid && datos.m_OrdenUsuario.m_OrdenObligada) || IsFiring())
            return true;
        const bool otro =
            m_Target == nullptr || static_cast<uint32_t>(msg.m_P1) != m_Target->m_svcDatosTropa.m_uIDTropa;
        if (otro && (msg.m_uMsg == kMsgAtacadoPor || datos.m_Automatismo.m_Estado == 0))
            return m_Target != nullptr && m_TropaAI->CanAttack(*m_Target, false);
        return true;
    }
    case kMsgMatarUnidad:
        ReplaceFallen(msg.m_P1);
        return false;
    default:
        return false;
    }
}

void TropaState_AtacandoADistancia::ReplaceFallen(MsgParam p1)
{
    if (!m_bUnidadesAtacando)
        return;
    // The fallen soldier is looked up among the battalion's own before he is read.
    const std::vector<CUnidadBase*> soldados = m_TropaAI->Soldiers();
    const auto encontrado = std::find(soldados.begin(), soldados.end(), MsgParamToPtr<CUnidadBase>(p1));
    if (encontrado == soldados.end() || (*encontrado)->m_svcDatosUnidad.m_ModoAtaque == 0)
        return;
    CUnidadBase* caido = *encontrado;
    const TVector2 donde = caido->m_svcDatosUnidad.m_Pos.pos;
    CUnidadBase* elegido = nullptr;
    float mejor = std::numeric_limits<float>::max();
    for (CUnidadBase* soldado : soldados)
    {
        if (soldado == caido || !IsAlive(*soldado) || soldado->m_svcDatosUnidad.m_ModoAtaque != 0)
            continue;
        const float d = SquaredDistance(soldado->m_svcDatosUnidad.m_Pos.pos, donde);
        if (d < mejor)
        {
            mejor = d;
            elegido = soldado;
        }
    }
    if (elegido == nullptr)
    {
        m_UnidadesAtacando = std::max(0, m_UnidadesAtacando - 1);
        return;
    }
    UnidadState_Remplazar::sDatosInit remplazar;
    remplazar.m_pCaido = caido;
    remplazar.m_bAtacar = true;
    elegido->ChangeState(kAccionRemplazar, &remplazar, StrHandle(), true);
}

void TropaState_AtacandoADistancia::OnExit(ITropaState* /*pNext*/)
{
    if (m_TropaAI == nullptr)
        return;
    m_TropaAI->ReleaseRangedCombat(m_IDCombat);
    m_IDCombat = -1;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    const CTropaAI* ai = AIOf(m_Target);
    if (!datos.m_Unidades.empty() && ai != nullptr && ai->GetCurrentAction() == kTropaMuerta)
        m_TropaAI->WarCry(true);
    datos.m_EnemigoID = kNingunId;
    ClearSubState(true);
    m_TropaAI->SetBannerAnimation(0);
}

// Artillery.

void TropaState_Art_AtacandoADistancia::OnEnter(ITropaState* /*pPrevious*/,
                                                const STropaStateParams* /*pParams*/)
{
}

void TropaState_Art_AtacandoADistancia::OnExit(ITropaState* /*pNext*/) {}

void TropaState_Art_AtacandoADistancia::Update() {}

bool TropaState_Art_AtacandoADistancia::HandleMessage(const sMsg& msg)
{
    return ITropaState::HandleMessage(msg);
}

bool TropaState_Art_AtacandoADistancia::GunsReady() const
{
    return true;
}

void TropaState_Art_AtacandoADistancia::EnterMelee(const sDatosMelee& /*enemy*/) {}

void TropaState_Art_AtacandoADistancia::LeaveMelee() {}

#include "platform/Safeguards.h"
