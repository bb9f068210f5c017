/*
 * Runs a battalion's ranged attack as a state machine stepped by Update: the first half serves
 * infantry and cavalry, the second artillery. The foot and horse machine approaches, reforms
 * towards the target, sets the soldiers to fire and then counts steps between volleys, falling
 * back to sub-case 1 when the shot is lost. The artillery machine anchors its guns first, rests
 * deployed in sub-case 8, lays the guns on a battalion, point or building module, and unanchors
 * before it marches off. OnEnter must resolve the target before Update runs, and OnExit gives back
 * the combat registration, the enemy id and, for artillery, the action flags. Messages retarget
 * the artillery or are swallowed, while a false return leaves them to the troop AI.
 */
#include "battle/troops/states/TropaStateAtacandoADistancia.h"

#include "battle/map/Construccion.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "battle/movement/navigation/CNavMap.h"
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
#include <vector>

namespace
{
// Animation numbers whose lengths time the phases below; the lengths are read from the first
// soldier and stand for the whole battalion.
constexpr int32_t kDistanciaAnimApuntarRodilla = 42;
constexpr int32_t kDistanciaAnimApuntarCicloRod = 43;
constexpr int32_t kDistanciaAnimDispararDePie = 40;
constexpr int32_t kDistanciaAnimDispararRodilla = 44;
// Bit of m_uFlagsAccionesDisponibles without which neither machine regards a shot as possible.
constexpr uint32_t kDisparoDisponible = 0x40;
// Bit of m_uFlagsAutomatismos; while it is set, a battalion overlapped by another may not fire at
// distant targets (see AttackAllowed).
constexpr uint32_t kAutomatismoSolapado = 0x1000;
// Distances are compared squared to spare the root, so a new limit must be entered squared too:
// 1500 * 1500 = 2250000.
constexpr float kCercaSinSolape2 = 2250000.0f; // 1500 units
constexpr float kMeleeCercano2 = 250000.0f;    // 500 units
constexpr uint32_t kDistanciaAudioDescarga = 7;
constexpr uint32_t kMsgTutorialAtaque = 9;

bool IsAlive(const CUnidadBase& soldado)
{
    // A soldier with no state at all counts as alive; just the death action rules him out.
    const IUnidadState* estado = soldado.GetState();
    return estado == nullptr || estado->GetAction() != kAccionMuerta;
}

CTropaAI* AIOfDistancia(const CTropaBase* tropa)
{
    // Gives null for a null battalion, so callers need a single test on the result before using
    // it.
    return tropa != nullptr ? tropa->m_svcDatosTropa.m_pTropaAI : nullptr;
}

/// The heading from one point to another, as atan2 of the x difference over the z difference.
float HeadingToDistancia(const TVector2& from, const TVector2& to)
{
    // Heading 0 points along +z and a quarter turn along +x: from (0, 0) to (1000, 0) the result
    // is about 1.571. TVector2 keeps the map's z in its y member.
    return std::atan2(to.x - from.x, to.y - from.y);
}

bool IsLocalHuman(const CTropaBase* tropa)
{
    return tropa != nullptr && tropa->IsOwnedByLocalHuman();
}
} // namespace

uint32_t VolleyPauseSteps()
{
    // Follows the timer's rate at the moment of the call, so it is asked again for each wait and
    // not stored.
    return FiringSpreadSteps(GetGameTimer().GetRate());
}

// Infantry and cavalry.

void TropaState_AtacandoADistancia::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* pParams)
{
    if (m_TropaAI == nullptr)
        return;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    // -1 stands for no combat registered; SetUpFire registers when it finds this value, so it must
    // be reset whenever the registration is released.
    m_IDCombat = -1;
    // Parameters that are null or of another type give a null p, and the id then becomes
    // kNingunId.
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
        // A battalion ordered to attack itself ends here as well. Update returns early once the
        // state is finished, so the fields left unset below are not used by it.
        SetFinished(kTropaFinFallido);
        return;
    }
    const game::svcDatosTropa& objetivo = m_Target->m_svcDatosTropa;
    // A garrisoned target is aimed at through its module: the module's centre replaces the
    // battalion's position in the arc test and the heading.
    if (objetivo.m_idEdificio != kNingunId)
    {
        m_idEdificio = static_cast<int32_t>(objetivo.m_idEdificio);
        m_idModulo = static_cast<int32_t>(objetivo.m_idModulo);
        // May come back null; Update then finishes the state at its first step, since there is no
        // module left to fire at.
        m_pModulo = GetBuildingModule(*m_Target, nullptr);
        m_bTargetEdificio = true;
    }
    if (datos.m_FormacionAct.m_Tipo == kFormacionCuadro)
    {
        // A square neither marches nor reforms to get its shot. It starts straight at sub-case 7
        // if it can fire from where it stands, and otherwise the order fails at once.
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
        // Sub-case 3 reads this: true asks for the best line, false keeps the formation the
        // battalion already has.
        m_bFormarLinea = true;
        // Permits one approach without a user order; it is cleared as soon as an attack is
        // allowed, so an unordered battalion does not go on chasing.
        m_bPrimeraAproximacion = true;
    }
    sMsg aviso;
    aviso.m_uMsg = kMsgTutorialAtaque;
    aviso.m_P1 = datos.m_uIDTropa;
    SendMsg(StrHandle(kNombreTutorial), &aviso);
}

// Gives the point to aim at, with z in the y member. False means a garrisoned target whose module
// was not found, and out is then left untouched.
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

// Tests everything but the arc. The search for an overlapping battalion comes last and matters
// just beyond 1500 units with the automatism bit set: a target at 1200 units (1440000) passes
// without it, while one at 2000 (4000000) is refused if the search finds a battalion.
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

// Adds the geometry to AttackAllowed. A square has no front, so range alone counts; other
// formations need the target, or the centre of its module, inside the firing arc.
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

// Aims ahead of a moving target so that the line does not need turning again at once. For a target
// at (0, 3000) heading along +x, seen from (0, 0), the point ahead is (1000, 3000) and the heading
// about 0.32 instead of 0.
float TropaState_AtacandoADistancia::FiringHeading() const
{
    const TVector2 desde = m_TropaAI->Datos().m_Pos.pos;
    TVector2 hacia{};
    if (m_bTargetEdificio)
    {
        // Without a point to face, the battalion keeps its present heading.
        if (!TargetPoint(hacia))
            return m_TropaAI->Datos().m_Ang;
        return HeadingToDistancia(desde, hacia);
    }
    const game::svcDatosTropa& objetivo = m_Target->m_svcDatosTropa;
    hacia = objetivo.m_Pos.pos;
    const CTropaAI* ai = AIOfDistancia(m_Target);
    if (ai != nullptr && ai->IsMoving())
    {
        const TVector2 delante{hacia.x + 1000.0f * std::sin(objetivo.m_Ang),
                               hacia.y + 1000.0f * std::cos(objetivo.m_Ang)};
        // The lead is dropped when the point ahead fails this test against the target's position;
        // the heading then goes to the target itself.
        if (!IsBehindVertex(desde, objetivo.m_Pos.pos, delante))
            hacia = delante;
    }
    return HeadingToDistancia(desde, hacia);
}

// The longer of the aiming cycle and the battalion's own reload time, so a quick reload does not
// cut the animation short: a cycle of 90 and a reload of 300 give 300, a cycle of 90 and a reload
// of 60 give 90.
uint32_t TropaState_AtacandoADistancia::ReloadTime() const
{
    const CUnidadBase* primero = FirstSoldier();
    const uint32_t ciclo =
        primero != nullptr ? primero->GetAnimationLength(kDistanciaAnimApuntarCicloRod) : 0;
    return std::max(ciclo, m_TropaAI->Datos().m_uTieRec);
}

// Null when the battalion has no soldiers; callers then count an animation length of 0.
CUnidadBase* TropaState_AtacandoADistancia::FirstSoldier() const
{
    const std::vector<CUnidadBase*> soldados = m_TropaAI->Soldiers();
    return soldados.empty() ? nullptr : soldados.front();
}

// Tells the target it is under attack, unless it is already firing at this battalion and has
// nothing to learn from the message.
void TropaState_AtacandoADistancia::NotifyTarget()
{
    CTropaAI* ai = AIOfDistancia(m_Target);
    if (ai == nullptr)
        return;
    const uint32_t propio = m_TropaAI->Datos().m_uIDTropa;
    if (ai->GetCurrentAction() == kTropaAtacandoADistancia && m_Target->m_svcDatosTropa.m_EnemigoID == propio)
        return;
    ai->PostMessage34(propio);
}

void TropaState_AtacandoADistancia::Voice(const char* infanteria, const char* caballeria)
{
    // Voices are for the player who owns the battalion; the others hear none of them.
    if (!IsLocalHuman(m_ThisTropa))
        return;
    PlayerSoundAt(StrHandle(m_TropaAI->Datos().m_ClaseTropa == 0 ? infanteria : caballeria), *m_ThisTropa,
                  true);
}

void TropaState_AtacandoADistancia::Update()
{
    // The sub-state (march or reforming) is stepped first, so the cases below see its result in
    // the same step.
    if (m_SubState != nullptr)
        m_SubState->Update();
    if (m_Finished != kTropaFinEnCurso || m_TropaAI == nullptr || m_Target == nullptr)
        return;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    const game::svcDatosTropa& objetivo = m_Target->m_svcDatosTropa;
    // A destroyed target is a success, whereas losing the chance to attack it ends as a failure in
    // sub-case 1.
    if (objetivo.m_VidaActual < 1)
    {
        SetFinished(kTropaFinHecho);
        return;
    }
    if (m_bTargetEdificio)
    {
        const uint32_t id = objetivo.m_uIDTropa;
        // The target counts as gone once neither slot of the module holds its id, for example
        // after it marched out. The aim point would otherwise stay on a building it has left.
        if (m_pModulo == nullptr ||
            (m_pModulo->m_TropaApostada[0] != id && m_pModulo->m_TropaApostada[1] != id))
        {
            SetFinished(kTropaFinHecho);
            return;
        }
    }
    // The fire tests read the firing zone, which nothing else keeps up with the battalion's moves.
    m_TropaAI->UpdateVisionCone();
    switch (m_SubCase)
    {
    case 1:
        // While the battalion moves or reforms nobody is firing, so a fallen soldier is not
        // replaced and hold position is not handled here.
        m_bUnidadesAtacando = false;
        if (AttackAllowed())
        {
            m_SubCase = 3;
            m_bPrimeraAproximacion = false;
        }
        else if (m_bPrimeraAproximacion || datos.m_OrdenUsuario.m_Valid)
        {
            // A march started by an automatism is run; one that follows a plain order is walked.
            const bool correr = datos.m_bSiguienteAutomatismo || datos.m_Automatismo.m_Estado != 0;
            if (m_bTargetEdificio && m_pModulo != nullptr)
                m_TropaAI->StartMove({m_pModulo->m_CenterX, m_pModulo->m_CenterZ}, kTropaAtacandoADistancia,
                                     false, 0.0f, correr, 0.0f, m_TropaAI->BestLineKind(true), 1500.0f, false,
                                     this, 1);
            else // towards the battalion where it stands: a move to the zero point would walk away from it
                m_TropaAI->StartMove(m_Target->m_svcDatosTropa.m_Pos.pos, kTropaAtacandoADistancia, false,
                                     0.0f, correr, 0.0f, 0, 0.0f, false, this, 0);
            m_SubCase = 2;
        }
        else
            SetFinished(kTropaFinFallido);
        break;
    case 2:
        // Tested at each step, so the march is cut short as soon as the attack is allowed and not
        // at its end.
        if (AttackAllowed())
        {
            ClearSubState(true);
            m_SubCase = 3;
            m_bPrimeraAproximacion = false;
        }
        else if (m_SubState == nullptr || m_SubState->GetFinished() != kTropaFinEnCurso)
        {
            // The march ended without an allowed attack; sub-case 1 decides again, and without a
            // user order or a first approach left it fails.
            ClearSubState(true);
            m_SubCase = 1;
        }
        break;
    case 3:
    {
        TropaState_Reformando::sDatosReformar reformar;
        reformar.m_Tipo = static_cast<int32_t>(m_bFormarLinea ? m_TropaAI->BestLineKind(true)
                                                              : datos.m_FormacionAct.m_Tipo);
        // The heading is taken now, after the march, because both battalions may have moved since
        // the order.
        reformar.m_Orientacion = FiringHeading();
        reformar.m_Expandida = datos.m_FormacionAct.m_Expandida;
        reformar.m_Causa = 4;
        reformar.m_SoloOrientar = false;
        ChangeSubState(kTropaReformando, &reformar, StrHandle(), true);
        m_SubCase = 4;
        break;
    }
    case 4:
        // A missing sub-state counts as finished, so the machine cannot wait for a reforming that
        // was not started.
        if (m_SubState == nullptr || m_SubState->GetFinished() != kTropaFinEnCurso)
        {
            ClearSubState(true);
            m_SubCase = 7;
            // The flag keeps the ready call from sounding again each time the battalion has to
            // reform.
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
            // The first volley comes early if the muskets are loaded. With a pause of 20 steps and
            // a reload of 300, the wait is 10 + 2 = 12 steps when loaded and 312 when not.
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

// Turns the formed battalion into firers and standing men, then starts the first aiming wait. It
// is entered again from Fire when no firers are left, so the count is rebuilt from the soldiers
// alive at that moment.
void TropaState_AtacandoADistancia::SetUpFire()
{
    if (!CanFireFromHere())
    {
        m_SubCase = 1;
        return;
    }
    // Going back to sub-case 1 keeps the registration, so it is reused here and not made a second
    // time.
    if (m_IDCombat == -1)
        m_IDCombat = m_TropaAI->RegisterRangedCombat(m_Target->m_svcDatosTropa.m_uIDTropa, m_IDTeam);
    m_TropaAI->StopEngine();
    m_UnidadesAtacando = 0;
    for (CUnidadBase* soldado : m_TropaAI->Soldiers())
    {
        // The dead are passed over, since a change of state would take them out of their death
        // action.
        if (!IsAlive(*soldado))
            continue;
        // Modes 1 and 2 fire and are counted; the rest stand still and form the reserve that
        // ReplaceFallen draws on.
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
    // From here on ReplaceFallen fills gaps and the hold position message is accepted.
    m_bUnidadesAtacando = true;
    NotifyTarget();
    const CUnidadBase* primero = FirstSoldier();
    m_FrameCount = 0;
    m_WaitFrames = primero != nullptr ? primero->GetAnimationLength(kDistanciaAnimApuntarRodilla) : 0;
    m_SubCase = 10;
}

// Called once per step while the battalion waits for its next volley. It rechecks the target,
// plays the voices at fixed steps before the shot, and fires when the count reaches m_WaitFrames.
void TropaState_AtacandoADistancia::Fire()
{
    ++m_FrameCount;
    const game::svcDatosTropa& datos = m_TropaAI->Datos();
    const game::svcDatosTropa& objetivo = m_Target->m_svcDatosTropa;
    const CTropaAI* aiObjetivo = AIOfDistancia(m_Target);
    // An enemy already fighting this battalion hand to hand within 500 units keeps it in this
    // phase, even if he has slipped out of the arc.
    const bool enMeleeConNosotros = aiObjetivo != nullptr && aiObjetivo->GetCurrentAction() == kTropaMelee &&
                                    objetivo.m_EnemigoID == datos.m_uIDTropa &&
                                    SquaredDistance(datos.m_Pos.pos, objetivo.m_Pos.pos) <= kMeleeCercano2;
    TVector2 punto{};
    const bool enArco = m_bTargetEdificio
                            ? TargetPoint(punto) && IsInFiringArc(*m_ThisTropa, punto, 0.0f, true)
                            : IsTroopInFiringArc(*m_ThisTropa, *m_Target, 0.0f, true);
    // One of the three reasons is enough to stay; with none, sub-case 1 approaches again, or gives
    // up.
    if (!(m_TropaAI->IsInSquare() || enArco || enMeleeConNosotros))
    {
        m_SubCase = 1;
        return;
    }
    // Both counters are unsigned, so the difference is clamped to 0 and cannot wrap to a huge
    // number.
    const uint32_t restantes = m_WaitFrames > m_FrameCount ? m_WaitFrames - m_FrameCount : 0;
    // The count rises by one per step, so each equality is met at most once per wait. A short
    // first wait of 12 steps skips the marks at 120 and 50 and reaches just the one at 4.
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
    // All firers fell without a reserve to take over. The registration is given back and sub-case
    // 7 chooses and counts the firers anew.
    m_TropaAI->ReleaseRangedCombat(m_IDCombat);
    m_IDCombat = -1;
    m_IDTeam = 0;
    m_SubCase = 7;
}

// Resolves one volley: damage to the target, then to the battalions listed as cover, then the wait
// until the next one. Damage travels as message 36 to each victim's AI and is not applied here.
void TropaState_AtacandoADistancia::Volley()
{
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    game::TListaCobertura cobertura;
    const TResultadoAtaque resultado =
        m_TropaAI->ResolveVolley(*m_Target, m_UnidadesAtacando, &cobertura, nullptr);
    const CTropaAI* aiObjetivo = AIOfDistancia(m_Target);
    const bool enMelee = aiObjetivo != nullptr && aiObjetivo->IsInMeleeCombat();
    // Band -1 gives animation 0, band 0 gives 1, band 1 gives 2; a target in melee takes 3
    // whatever the band.
    m_TropaAI->SetBannerAnimation(enMelee ? 3u : static_cast<uint32_t>(resultado.m_Banda + 1));
    // Band -1 means the volley had no effect to apply, so it stops before any damage is sent and
    // the battalion looks for a new position.
    if (resultado.m_Banda == -1 || !m_TropaAI->CanAttack(*m_Target, false))
    {
        m_SubCase = 1;
        return;
    }
    if (CTropaAI* ai = AIOfDistancia(m_Target))
        ai->PostMessage36(resultado.m_Dano, datos.m_uIDTropa);
    svcGestorTropas* tropas = m_TropaAI->GetGestorTropas();
    for (const game::SCobertura& otra : cobertura)
    {
        // The cover list carries battalion data, so the battalion itself is looked up again by its
        // id; one that is no longer found is passed over.
        CTropaBase* tropa = otra.m_pTropa != nullptr && tropas != nullptr
                                ? tropas->FindTropa(otra.m_pTropa->m_uIDTropa)
                                : nullptr;
        // The target has had its damage above and must not be hit twice by the same volley.
        if (tropa == nullptr || tropa == m_Target)
            continue;
        // The share of the volley that falls on this battalion, handed to the second resolution; a
        // null list there keeps it from gathering cover again.
        const int32_t porcentaje = otra.m_Porcentaje;
        const TResultadoAtaque alcance =
            m_TropaAI->ResolveVolley(*tropa, m_UnidadesAtacando, nullptr, &porcentaje);
        if (alcance.m_Banda == -1 || !m_TropaAI->CanAttack(*tropa, false))
            break;
        if (CTropaAI* ai = AIOfDistancia(tropa))
            ai->PostMessage36(alcance.m_Dano, datos.m_uIDTropa);
    }
    m_TropaAI->PlaySound(kDistanciaAudioDescarga, 0);
    NotifyTarget();
    const uint32_t recarga = ReloadTime();
    const CUnidadBase* primero = FirstSoldier();
    const uint32_t rodilla =
        primero != nullptr ? primero->GetAnimationLength(kDistanciaAnimDispararRodilla) : 0;
    const uint32_t dePie = primero != nullptr ? primero->GetAnimationLength(kDistanciaAnimDispararDePie) : 0;
    // The next volley must wait for the kneeling shot, the reload and the pause: with 30, 300 and
    // 20 steps that is 30 + 300 + 20 + 4 = 354. Fire counts from 1 on the next step, so the volley
    // falls 354 steps from now.
    m_WaitFrames = rodilla + recarga + VolleyPauseSteps() + 4;
    m_FrameCount = 0;
    datos.m_uTicksUltimaRecarga = recarga + dePie;
}

bool TropaState_AtacandoADistancia::HandleMessage(const sMsg& msg)
{
    // Checked before the base class so that a move order goes to the troop AI and can end the
    // attack.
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
        // Until the soldiers are firing, the message is left to the troop AI.
        if (!m_bUnidadesAtacando)
            return false;
        m_TropaAI->SetHoldPosition(msg.m_P1 != 0, false);
        return true;
    case kMsgAtacadoPor:
    case kMsgEnemigoEnRango:
    {
        // An obligatory user order, or fire already under way, is not to be disturbed by a new
        // attacker, so the message is swallowed.
        if ((datos.m_OrdenUsuario.m_Valid && datos.m_OrdenUsuario.m_OrdenObligada) || IsFiring())
            return true;
        const bool otro =
            m_Target == nullptr || static_cast<uint32_t>(msg.m_P1) != m_Target->m_svcDatosTropa.m_uIDTropa;
        // For another enemy the present target is kept while it can still be attacked; if it
        // cannot, false lets the troop AI react to the newcomer. A mere enemy in range does not
        // count while an automatism is running.
        if (otro && (msg.m_uMsg == kMsgAtacadoPor || datos.m_Automatismo.m_Estado == 0))
            return m_Target != nullptr && m_TropaAI->CanAttack(*m_Target, false);
        return true;
    }
    case kMsgMatarUnidad:
        // The gap is filled first, while the fallen soldier is still in the list; false then lets
        // the troop AI deal with the loss itself.
        ReplaceFallen(msg.m_P1);
        return false;
    default:
        return false;
    }
}

// Sends the nearest living soldier of the reserve to the fallen firer's place. The number of
// firers stays the same then, because the substitute attacks in his stead.
void TropaState_AtacandoADistancia::ReplaceFallen(MsgParam p1)
{
    if (!m_bUnidadesAtacando)
        return;
    // The fallen soldier is looked up among the battalion's own before he is read.
    const std::vector<CUnidadBase*> soldados = m_TropaAI->Soldiers();
    const auto encontrado = std::find(soldados.begin(), soldados.end(), MsgParamToPtr<CUnidadBase>(p1));
    // A fallen man who was not firing (mode 0) leaves no gap in the volley.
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
        // Strictly nearer, so of two soldiers at the same distance the earlier in the list goes.
        if (d < mejor)
        {
            mejor = d;
            elegido = soldado;
        }
    }
    if (elegido == nullptr)
    {
        // No reserve left, so the volley shrinks by one man; at 0 Fire returns to sub-case 7.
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
    const CTropaAI* ai = AIOfDistancia(m_Target);
    // The cry is for a victory: the target is in its death action and this battalion still has
    // soldiers to shout.
    if (!datos.m_Unidades.empty() && ai != nullptr && ai->GetCurrentAction() == kTropaMuerta)
        m_TropaAI->WarCry(true);
    datos.m_EnemigoID = kNingunId;
    ClearSubState(true);
    m_TropaAI->SetBannerAnimation(0);
}

// Artillery.

namespace
{
constexpr float kDemasiadoCerca2 = 3062500.0f; // 1750 units
constexpr float kRadioAviso2 = 1000000.0f;     // 1000 units
// Granted once the guns are anchored; it includes 0x40, the firing bit that InRange tests.
constexpr uint32_t kAccionesDesplegada = 0x80240;
// Two bits withdrawn on entering; OnExit brings them back by restoring the original flags.
constexpr uint32_t kAccionesAlDesplegar = 0x20000 | 0x40000;
constexpr int32_t kAnimDisparoCanon = 47;
constexpr int32_t kAnimRecargar = 48;
// The first wait after laying the guns is this many steps; later waits are kFaseFuegoExtra plus
// the lengths of the shot and reload animations.
constexpr int32_t kFaseFuegoInicial = 60;
constexpr int32_t kFaseFuegoExtra = 67;

// Recognises a gunner by the state he is in: a soldier in another state, or in none, gives null.
UnidadState_Art_Disparar* GunOf(CUnidadBase* soldado)
{
    return soldado != nullptr ? dynamic_cast<UnidadState_Art_Disparar*>(soldado->GetState()) : nullptr;
}

/// A point of message 20 or 21: x and z, the height taken from the ground under it.
TVector3 GroundPoint(const CTropaBase& tropa, MsgParam x, MsgParam z)
{
    const TVector2 punto{MsgParamToFloat(x), MsgParamToFloat(z)};
    return {punto.x, GetGroundHeightAt(tropa.GetGround(), tropa.GetNavMap(), punto), punto.y};
}
} // namespace

void TropaState_Art_AtacandoADistancia::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* pParams)
{
    if (m_TropaAI == nullptr)
        return;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    m_ThisTropa = m_TropaAI->GetTropa();
    const auto* p = dynamic_cast<const sDatosAtaqueArtilleria*>(pParams);
    // Null parameters give kObjetivoNinguno, which goes to the default branch, so the cases below
    // can read p without testing it.
    m_TipoDeObjetivo = p != nullptr ? p->m_Modo : kObjetivoNinguno;
    switch (m_TipoDeObjetivo)
    {
    case kObjetivoTropa:
    {
        datos.m_EnemigoID = p->m_TropaID;
        svcGestorTropas* tropas = m_TropaAI->GetGestorTropas();
        m_TargetTropa = tropas != nullptr ? tropas->FindTropa(p->m_TropaID) : nullptr;
        // An unknown target does not fail the state: the battery still deploys and waits for one.
        if (m_TargetTropa == nullptr)
            m_TipoDeObjetivo = kObjetivoNinguno;
        break;
    }
    case kObjetivoPunto:
        m_TargetPos = {p->m_Punto[0], p->m_Punto[1], p->m_Punto[2]};
        break;
    case kObjetivoModulo:
        m_idTargetEdificio = p->m_idEdificio;
        m_idTargetModulo = p->m_idModulo;
        m_pModulo = FindModule(m_idTargetEdificio, m_idTargetModulo);
        // The guns aim at this point of the module, not at its centre.
        m_PuntoInterseccion = {p->m_PuntoModulo[0], p->m_PuntoModulo[1], p->m_PuntoModulo[2]};
        if (m_pModulo == nullptr)
            m_TipoDeObjetivo = kObjetivoNinguno;
        break;
    default:
        m_TipoDeObjetivo = kObjetivoNinguno;
        break;
    }
    datos.m_uFlagsAccionesDisponibles &= ~kAccionesAlDesplegar;
    m_IDCombat = -1;
    // A zero destination means no march is pending, so sub-case 10 finishes the state once the
    // guns are free.
    m_DesanclarIrADest = {};
    m_bIrADestOr = false;
    m_bCorrer = false;
    // The guns are anchored before anything else, whatever the objective.
    m_SubCase = 6;
}

const game::TModulo* TropaState_Art_AtacandoADistancia::FindModule(int32_t edificio, int32_t modulo) const
{
    const game::svcObjetosMapa* objetos = m_ThisTropa != nullptr ? m_ThisTropa->GetObjetosMapa() : nullptr;
    // Negative indices must be refused before the casts, which would turn -1 into 4294967295.
    if (objetos == nullptr || edificio < 0 || modulo < 0)
        return nullptr;
    const game::CConstruccion* construccion = objetos->GetConstruccion(static_cast<uint32_t>(edificio));
    return construccion != nullptr ? construccion->GetModulo(static_cast<uint32_t>(modulo)) : nullptr;
}

// Leaves out soldiers who are not in the gun state, so the list may be shorter than the battalion
// or empty.
std::vector<UnidadState_Art_Disparar*> TropaState_Art_AtacandoADistancia::Guns() const
{
    std::vector<UnidadState_Art_Disparar*> canones;
    for (CUnidadBase* soldado : m_TropaAI->Soldiers())
        if (UnidadState_Art_Disparar* canon = GunOf(soldado))
            canones.push_back(canon);
    return canones;
}

// Stricter than a walk over Guns(): one soldier outside the gun state, unanchored or busy makes
// the battery not ready.
bool TropaState_Art_AtacandoADistancia::GunsReady() const
{
    if (m_TropaAI == nullptr)
        return true;
    for (CUnidadBase* soldado : m_TropaAI->Soldiers())
    {
        const UnidadState_Art_Disparar* canon = GunOf(soldado);
        if (canon == nullptr || !canon->IsGunAnchored() || canon->IsBusy())
            return false;
    }
    return true;
}

bool TropaState_Art_AtacandoADistancia::AnyAnchored() const
{
    for (const UnidadState_Art_Disparar* canon : Guns())
        if (canon->IsGunAnchored())
            return true;
    return false;
}

void TropaState_Art_AtacandoADistancia::ClearGunTargets()
{
    for (UnidadState_Art_Disparar* canon : Guns())
        canon->ClearTarget();
}

// Gives every soldier the same target. A gunner already in his state has the fields written into
// it, so he stays anchored; changing his state would start it over.
void TropaState_Art_AtacandoADistancia::OrderGuns(CTropaBase* objetivo, const TVector3& punto,
                                                  float precision, int32_t dano)
{
    SArtDispararParams orden;
    orden.m_TropaEnemiga = objetivo;
    orden.m_TargetPos = punto;
    orden.m_Precision = precision;
    orden.m_Damage = dano;
    for (CUnidadBase* soldado : m_TropaAI->Soldiers())
        if (UnidadState_Art_Disparar* canon = GunOf(soldado))
        {
            canon->m_TropaEnemiga = objetivo;
            canon->m_TargetPos = punto;
            canon->m_Precision = precision;
            canon->m_Damage = dano;
        }
        else
            soldado->ChangeState(kAccionDisparar, &orden, StrHandle(), true);
}

int32_t TropaState_Art_AtacandoADistancia::DamageAt(float distancia) const
{
    const svcModeloCombate* modelo = m_TropaAI->GetModeloCombate();
    // The cast drops any fraction, and without a combat model the damage is 0.
    return modelo != nullptr
               ? static_cast<int32_t>(modelo->GetArtilleryDamageAt(m_TropaAI->Datos(), distancia))
               : 0;
}

bool TropaState_Art_AtacandoADistancia::ObjectivePoint(TVector2& out) const
{
    switch (m_TipoDeObjetivo)
    {
    case kObjetivoTropa:
        if (m_TargetTropa == nullptr)
            return false;
        out = m_TargetTropa->m_svcDatosTropa.m_Pos.pos;
        return true;
    case kObjetivoModulo:
        out = {m_PuntoInterseccion.x, m_PuntoInterseccion.z};
        return true;
    case kObjetivoPunto:
        out = {m_TargetPos.x, m_TargetPos.z};
        return true;
    default:
        return false;
    }
}

// A battalion inside a building is measured by the gap to its module, other objectives by their
// point. At 1700 units the square is 2890000, below 3062500, so it is too close; at exactly 1750
// it is not. Without an objective the answer is false.
bool TropaState_Art_AtacandoADistancia::TooClose() const
{
    const TVector2 propio = m_TropaAI->Datos().m_Pos.pos;
    if (m_TipoDeObjetivo == kObjetivoTropa && m_TargetTropa != nullptr)
    {
        const game::TModulo* modulo = GetBuildingModule(*m_TargetTropa, nullptr);
        if (modulo != nullptr && m_ThisTropa != nullptr)
            return GapToModule(*m_ThisTropa, *modulo) < kDemasiadoCerca2;
    }
    TVector2 punto{};
    return ObjectivePoint(punto) && SquaredDistance(propio, punto) < kDemasiadoCerca2;
}

bool TropaState_Art_AtacandoADistancia::InRange() const
{
    const game::svcDatosTropa& datos = m_TropaAI->Datos();
    if ((datos.m_uFlagsAccionesDisponibles & kDisparoDisponible) == 0)
        return false;
    // The gap to a module is a squared distance, so the range is squared to match.
    if (m_TipoDeObjetivo == kObjetivoModulo)
        return m_pModulo != nullptr && m_ThisTropa != nullptr &&
               GapToModule(*m_ThisTropa, *m_pModulo) <= datos.m_fRngDis3 * datos.m_fRngDis3;
    TVector2 punto{};
    return ObjectivePoint(punto) && m_TropaAI->InFiringRangeOf(punto, false);
}

bool TropaState_Art_AtacandoADistancia::ModuleStanding() const
{
    // A module with no life total counts as standing for good, since it cannot be worn down: life
    // 0 of 500 has fallen, life 0 of 0 has not.
    return m_pModulo != nullptr && (m_pModulo->m_VidaTotal <= 0 || m_pModulo->m_Vida >= 1);
}

void TropaState_Art_AtacandoADistancia::Voice(const char* name)
{
    if (IsLocalHuman(m_ThisTropa))
        PlayerSoundAt(StrHandle(name), *m_ThisTropa, true);
}

// Warns those about to be shelled. A battalion is told unless it already fires back, a point warns
// the living battalions of other sides within 1000 units of it, and a module warns nobody.
void TropaState_Art_AtacandoADistancia::NotifyTargets()
{
    const uint32_t propio = m_TropaAI->Datos().m_uIDTropa;
    if (m_TipoDeObjetivo == kObjetivoTropa)
    {
        CTropaAI* ai = AIOfDistancia(m_TargetTropa);
        if (ai != nullptr && !(ai->GetCurrentAction() == kTropaAtacandoADistancia &&
                               m_TargetTropa->m_svcDatosTropa.m_EnemigoID == propio))
            ai->PostMessage34(propio);
        return;
    }
    if (m_TipoDeObjetivo != kObjetivoPunto)
        return;
    svcGestorTropas* tropas = m_TropaAI->GetGestorTropas();
    if (tropas == nullptr)
        return;
    const uint32_t bando = m_TropaAI->Datos().m_TipoBando;
    // Id 0 ends the walk over the battalions.
    for (uint32_t id = tropas->GetFirstTropaId(); id != 0; id = tropas->GetNextTropaId(id))
    {
        CTropaBase* tropa = tropas->FindTropa(id);
        if (tropa == nullptr || IsTroopDeadOrEmpty(*tropa) || tropa->m_svcDatosTropa.m_TipoBando == bando)
            continue;
        if (SquaredDistance(tropa->m_svcDatosTropa.m_Pos.pos, {m_TargetPos.x, m_TargetPos.z}) > kRadioAviso2)
            continue;
        if (CTropaAI* ai = AIOfDistancia(tropa))
            ai->PostMessage34(propio);
    }
}

// Sends the guns their target, precision and damage, then starts the firing phase. Update drops a
// null or dead target before sub-case 4 comes here, which is why m_TargetTropa is read without a
// test.
void TropaState_Art_AtacandoADistancia::LayGuns()
{
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    // Stored as a percentage: 85 becomes 0.85.
    const float precision = static_cast<float>(datos.m_uPrecDis1) / 100.0f;
    const TVector2 propio = datos.m_Pos.pos;
    switch (m_TipoDeObjetivo)
    {
    case kObjetivoTropa:
    {
        // Battalions alone have a combat registered; points and modules leave the id at -1.
        if (m_IDCombat == -1)
            m_IDCombat = m_TropaAI->RegisterRangedCombat(m_TargetTropa->m_svcDatosTropa.m_uIDTropa, m_IDTeam);
        NotifyTargets();
        const game::svcDatosTropa& objetivo = m_TargetTropa->m_svcDatosTropa;
        const TVector3 centro{
            objetivo.m_Center.x,
            GetGroundHeightAt(m_TargetTropa->GetGround(), m_TargetTropa->GetNavMap(), objetivo.m_Center),
            objetivo.m_Center.y};
        // The damage follows the distance to the battalion's position, while the shot is aimed at
        // its centre on the ground.
        const float distancia = std::sqrt(SquaredDistance(propio, objetivo.m_Pos.pos));
        OrderGuns(m_TargetTropa, centro, precision, DamageAt(distancia));
        break;
    }
    case kObjetivoModulo:
    {
        if (!ModuleStanding())
            break;
        const svcModeloCombate* modelo = m_TropaAI->GetModeloCombate();
        const float minima = modelo != nullptr ? modelo->GetArtilleryPrecisionVsBuilding(datos) : 0.0f;
        const float distancia =
            std::sqrt(SquaredDistance(propio, {m_PuntoInterseccion.x, m_PuntoInterseccion.z}));
        // The precision against buildings is a floor: a battery of 0.40 with a floor of 0.60 fires
        // at 0.60, and one of 0.75 keeps its own.
        OrderGuns(nullptr, m_PuntoInterseccion, std::max(precision, minima), DamageAt(distancia));
        break;
    }
    case kObjetivoPunto:
        // The zero vector stands for no point, so no order goes out for it.
        if (Vec3NotEqual(m_TargetPos, kZeroVector3))
        {
            const float distancia = std::sqrt(SquaredDistance(propio, {m_TargetPos.x, m_TargetPos.z}));
            OrderGuns(nullptr, m_TargetPos, precision, DamageAt(distancia));
        }
        break;
    default:
        break;
    }
    m_FrameCount = 0;
    m_WaitFrames = kFaseFuegoInicial;
    m_SubCase = 5;
}

void TropaState_Art_AtacandoADistancia::Update()
{
    if (m_SubState != nullptr)
        m_SubState->Update();
    if (m_TropaAI == nullptr)
        return;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    // Losing the objective does not end the state: the battery stays deployed without one and can
    // be given another.
    const bool tropaMuerta = m_TipoDeObjetivo == kObjetivoTropa &&
                             (m_TargetTropa == nullptr || m_TargetTropa->m_svcDatosTropa.m_VidaActual < 1);
    const bool moduloCaido = m_TipoDeObjetivo == kObjetivoModulo && !ModuleStanding();
    if (tropaMuerta || moduloCaido)
    {
        m_TipoDeObjetivo = kObjetivoNinguno;
        if (GunsReady())
            ClearGunTargets();
    }
    if (m_Finished != kTropaFinEnCurso)
        return;
    switch (m_SubCase)
    {
    case 6:
    {
        m_TropaAI->StopEngine();
        // An order without a target puts each soldier into the gun state; sub-case 7 then waits
        // until the guns are anchored.
        OrderGuns(nullptr, {}, static_cast<float>(datos.m_uPrecDis1) / 100.0f, DamageAt(0.0f));
        Voice("S_ANCLAR");
        m_SubCase = 7;
        break;
    }
    case 7:
    {
        bool anclados = true;
        for (const UnidadState_Art_Disparar* canon : Guns())
            anclados = anclados && canon->IsGunAnchored();
        if (anclados)
        {
            m_SubCase = 8;
            // The deployed actions, firing among them, are offered only now that the guns stand
            // anchored.
            datos.m_uFlagsAccionesDisponibles |= kAccionesDesplegada;
        }
        break;
    }
    case 8:
        // The deployed rest: the battery stays here until it has an objective that is far enough
        // away.
        if (m_TipoDeObjetivo != kObjetivoNinguno && !TooClose())
            m_SubCase = 4;
        break;
    case 4:
        // Guns that are not ready go through the anchoring order again. An objective that is too
        // close is kept, and sub-case 8 waits for it to draw off.
        if (!GunsReady())
            m_SubCase = 6;
        else if (TooClose())
            m_SubCase = 8;
        else if (m_TipoDeObjetivo == kObjetivoNinguno)
        {
            ClearGunTargets();
            m_SubCase = 8;
        }
        else
            LayGuns();
        break;
    case 5:
        if (m_TipoDeObjetivo == kObjetivoNinguno)
        {
            ClearGunTargets();
            m_SubCase = 8;
        }
        else if (TooClose())
        {
            if (GunsReady())
                ClearGunTargets();
            // Unlike in sub-case 4, an enemy who comes too close during the fire is dropped for
            // good, and the battery needs a new target.
            m_TipoDeObjetivo = kObjetivoNinguno;
            m_SubCase = 8;
            Voice("S_OUTOFRANGE_ART");
        }
        else if (++m_FrameCount >= m_WaitFrames)
        {
            m_FrameCount = 0;
            const std::vector<CUnidadBase*> soldados = m_TropaAI->Soldiers();
            const CUnidadBase* primero = soldados.empty() ? nullptr : soldados.front();
            // One full firing cycle: with animations of 40 and 120 steps it lasts 67 + 40 + 120 =
            // 227. No shot is resolved here; the end of a cycle just renews the warning to the
            // targets.
            m_WaitFrames = kFaseFuegoExtra;
            if (primero != nullptr)
                m_WaitFrames += static_cast<int32_t>(primero->GetAnimationLength(kAnimDisparoCanon) +
                                                     primero->GetAnimationLength(kAnimRecargar));
            NotifyTargets();
        }
        break;
    case 0:
        if (GunsReady())
            m_SubCase = 8;
        else if (InRange())
            m_SubCase = 2;
        else if (m_TropaAI->MayMoveFreely())
            MoveIntoRange();
        else
            SetFinished(kTropaFinFallido);
        break;
    case 1:
        if (InRange() && m_TipoDeObjetivo != kObjetivoNinguno)
        {
            ClearSubState(true);
            m_SubCase = 2;
        }
        else if (m_SubState == nullptr || m_SubState->GetFinished() != kTropaFinEnCurso)
        {
            const bool llegado = m_SubState != nullptr && m_SubState->GetFinished() == kTropaFinHecho;
            ClearSubState(true);
            if (!llegado)
                SetFinished(kTropaFinFallido);
            else
                m_SubCase = 2;
        }
        break;
    case 2:
        m_TropaAI->StopEngine();
        if (m_TipoDeObjetivo != kObjetivoNinguno)
            m_SubCase = 4;
        else
        {
            TropaState_Reformando::sDatosReformar reformar;
            reformar.m_Tipo = static_cast<int32_t>(datos.m_FormacionAct.m_Tipo);
            reformar.m_Orientacion = 0.0f;
            reformar.m_Expandida = false;
            reformar.m_Causa = 0;
            reformar.m_SoloOrientar = true;
            ChangeSubState(kTropaReformando, &reformar, StrHandle(), true);
            m_SubCase = 3;
        }
        break;
    case 3:
        if (m_SubState == nullptr || m_SubState->GetFinished() != kTropaFinEnCurso)
        {
            ClearSubState(true);
            m_SubCase = 4;
        }
        break;
    case 9:
        for (UnidadState_Art_Disparar* canon : Guns())
            canon->Unanchor();
        Voice("S_DESANCLAR");
        m_SubCase = 10;
        break;
    case 10:
        // The march must wait until the last gun is free.
        if (AnyAnchored())
            break;
        // Reads the destination stored by a move message. After a plain cease-fire with none
        // stored, the state simply ends as done.
        if (m_DesanclarIrADest.x != 0.0f || m_DesanclarIrADest.y != 0.0f)
            m_TropaAI->StartMove(m_DesanclarIrADest, kTropaIrADestino, m_bIrADestOr, m_fAngIrA, m_bCorrer,
                                 0.0f, 0, 0.0f, false, nullptr, 0);
        else
            SetFinished(kTropaFinHecho);
        break;
    default: // 11: the crew's melee runs as the sub-state
        break;
    }
}

void TropaState_Art_AtacandoADistancia::MoveIntoRange()
{
    const TVector2 propio = m_TropaAI->Datos().m_Pos.pos;
    if (m_TipoDeObjetivo == kObjetivoTropa && m_TargetTropa != nullptr)
        m_TropaAI->StartMove(m_TargetTropa->m_svcDatosTropa.m_Pos.pos, kTropaAtacandoADistancia, false, 0.0f,
                             false, 0.0f, 0, 0.0f, false, this, 0);
    else
    {
        TVector2 punto{};
        if (m_TipoDeObjetivo == kObjetivoModulo && m_pModulo != nullptr)
            punto = {m_pModulo->m_CenterX, m_pModulo->m_CenterZ};
        else if (!ObjectivePoint(punto))
        {
            SetFinished(kTropaFinFallido);
            return;
        }
        // Pulled back towards the battalion onto ground it can stand on.
        game::TPosMundo destino{punto, nullptr};
        if (game::CNavMap* mapa = m_TropaAI->GetNavMap())
            mapa->SnapToPassable(destino, m_TropaAI->Datos().m_uFlagsTipoTerreno);
        const float rumbo = std::atan2(punto.x - propio.x, punto.y - propio.y);
        m_TropaAI->StartMove(destino.pos, kTropaAtacandoADistancia, true, rumbo, false, 0.0f,
                             kFormacionLinea1, 1500.0f, false, this, 0);
    }
    m_SubCase = 1;
}

bool TropaState_Art_AtacandoADistancia::HandleMessage(const sMsg& msg)
{
    if (ITropaState::HandleMessage(msg))
        return true;
    if (m_TropaAI == nullptr)
        return true;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    const uint32_t n = msg.m_uMsg;
    if (m_SubCase == 11)
    {
        // During the crew's melee these messages are swallowed, so that no order can move the
        // sub-case away from 11; LeaveMelee does that.
        const bool ignorado = n <= 4 || n == 9 || (n >= 11 && n <= 13) || (n >= 19 && n <= 22) || n == 29 ||
                              n == 30 || n == 34 || n == 35;
        if (ignorado)
            return true;
    }
    switch (n)
    {
    case kMsgParar:
        if (AnyAnchored())
            ClearGunTargets();
        return true;
    case kMsgMover:
    case kMsgMoverYEncarar:
    {
        const bool desanclando = m_SubCase == 9 || m_SubCase == 10;
        // With no gun anchored the battery can march as it is, so the order goes to the troop AI.
        if (!AnyAnchored() || (n == kMsgMover && desanclando))
            return false;
        // An anchored battery stores the order and unanchors first; sub-case 10 starts the march
        // with these values.
        m_SubCase = 9;
        m_DesanclarIrADest = {MsgParamToFloat(msg.m_P1), MsgParamToFloat(msg.m_P2)};
        m_bCorrer = msg.m_P3 != 0;
        m_bIrADestOr = n == kMsgMoverYEncarar;
        // The fourth parameter is a heading just for the move with facing; a plain move carries
        // none.
        m_fAngIrA = n == kMsgMoverYEncarar ? MsgParamToFloat(msg.m_P4) : 0.0f;
        return true;
    }
    case kMsgAtacarTropa:
    {
        svcGestorTropas* tropas = m_TropaAI->GetGestorTropas();
        CTropaBase* tropa = tropas != nullptr ? tropas->FindTropa(static_cast<uint32_t>(msg.m_P1)) : nullptr;
        // An unknown id is swallowed and the present objective stays.
        if (tropa == nullptr)
            return true;
        m_TipoDeObjetivo = kObjetivoTropa;
        m_TargetTropa = tropa;
        datos.m_EnemigoID = tropa->m_svcDatosTropa.m_uIDTropa;
        // While the guns are still being anchored the new target is merely stored; sub-cases 7 and
        // 8 lead to it later.
        if (GunsReady())
            m_SubCase = 4;
        return true;
    }
    case kMsgAtacarPunto:
        if (m_ThisTropa == nullptr)
            return true;
        m_TipoDeObjetivo = kObjetivoPunto;
        m_TargetPos = GroundPoint(*m_ThisTropa, msg.m_P1, msg.m_P2);
        m_TargetTropa = nullptr;
        datos.m_EnemigoID = kNingunId;
        if (GunsReady())
        {
            if (TooClose())
            {
                // The point is kept although it is too close, so the battery rests instead of
                // firing at it.
                ClearGunTargets();
                m_SubCase = 8;
            }
            else
                m_SubCase = 4;
        }
        return true;
    case kMsgAtacarEdificio:
    {
        if (!GunsReady() || m_ThisTropa == nullptr)
            return false;
        // Both indices travel in one word, the building in the upper 16 bits and the module in the
        // lower: 0x00030005 is building 3, module 5.
        const auto palabra = static_cast<uint32_t>(msg.m_P1);
        const auto edificio = static_cast<int32_t>(palabra >> 16);
        const auto modulo = static_cast<int32_t>(palabra & 0xFFFFu);
        const game::TModulo* encontrado = FindModule(edificio, modulo);
        if (encontrado == nullptr)
            return true;
        m_TipoDeObjetivo = kObjetivoModulo;
        m_idTargetEdificio = edificio;
        m_idTargetModulo = modulo;
        m_pModulo = encontrado;
        m_PuntoInterseccion = GroundPoint(*m_ThisTropa, msg.m_P2, msg.m_P3);
        m_SubCase = 4;
        return true;
    }
    case kMsgAltoFuegoArtilleria:
        // Ceasing fire unanchors the guns; the state ends or marches off in sub-case 10.
        m_SubCase = 9;
        return true;
    case kMsgAtacadoPor:
    case kMsgEnemigoEnRango:
    {
        if (!GunsReady())
            return true;
        const bool ordenObligada = datos.m_OrdenUsuario.m_Valid && datos.m_OrdenUsuario.m_OrdenObligada;
        if (ordenObligada || IsLayingOrFiring())
            return true;
        const auto atacante = static_cast<uint32_t>(msg.m_P1);
        const bool esObjetivo = m_TipoDeObjetivo == kObjetivoTropa && m_TargetTropa != nullptr &&
                                m_TargetTropa->m_svcDatosTropa.m_uIDTropa == atacante;
        // The message is also swallowed when the attacker is already the target, when an
        // automatism is running and he is merely in range, or while there is another objective at
        // a fit distance.
        if (esObjetivo || (n == kMsgEnemigoEnRango && datos.m_Automatismo.m_Estado != 0) ||
            (m_TipoDeObjetivo != kObjetivoNinguno && !TooClose()))
            return true;
        svcGestorTropas* tropas = m_TropaAI->GetGestorTropas();
        const CTropaBase* tropa = tropas != nullptr ? tropas->FindTropa(atacante) : nullptr;
        // An attacker at 1750 units or more is left to the troop AI, which may answer him; a
        // nearer one is swallowed, since the guns could not fire at him.
        if (tropa == nullptr ||
            SquaredDistance(datos.m_Pos.pos, tropa->m_svcDatosTropa.m_Pos.pos) >= kDemasiadoCerca2)
            return false;
        return true;
    }
    case kMsgBajas:
    case kMsgMatarUnidad:
    case kMsgCansancio:
        // Losses and fatigue reach the troop AI: a deployed battery is not out of harm's way.
        return false;
    default:
        // Whatever is not listed is swallowed, so a deployed battery does not leave its guns for
        // an order it has no case for.
        return true;
    }
}

void TropaState_Art_AtacandoADistancia::OnExit(ITropaState* /*pNext*/)
{
    // Done before the test for the AI, so the sub-state is released even without one.
    ClearSubState(true);
    if (m_TropaAI == nullptr)
        return;
    m_TropaAI->ReleaseRangedCombat(m_IDCombat);
    m_IDCombat = -1;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    datos.m_EnemigoID = kNingunId;
    // Undoes both the bits withdrawn in OnEnter and those granted in sub-case 7.
    datos.m_uFlagsAccionesDisponibles = datos.m_uFlagsAccionesDisponiblesOrig;
}

// The battalion's melee runs as the sub-state while each gunner stays in his gun state and is told
// to fight there, so the guns are still known when the melee ends.
void TropaState_Art_AtacandoADistancia::EnterMelee(const sDatosMelee& enemy)
{
    ChangeSubState(kTropaMelee, &enemy, StrHandle(), true);
    m_SubCase = 11;
    if (m_TropaAI == nullptr)
        return;
    for (UnidadState_Art_Disparar* canon : Guns())
        canon->StartMelee(nullptr);
}

void TropaState_Art_AtacandoADistancia::LeaveMelee()
{
    ClearSubState(true);
    // Back to the deployed rest, from where fire resumes by itself if an objective is left and is
    // not too close.
    m_SubCase = 8;
    if (m_TropaAI == nullptr)
        return;
    for (UnidadState_Art_Disparar* canon : Guns())
        canon->EndMelee();
}

#include "platform/Safeguards.h"
