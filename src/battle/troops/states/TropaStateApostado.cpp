// The garrison's sub-states: firing from the module's places and fighting inside the module.
#include "battle/map/Construccion.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopHelpers.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "battle/troops/soldier/UnidadStateApostar.h"
#include "battle/troops/soldier/UnidadStateDisparar.h"
#include "battle/troops/states/TropaStateApostar.h"
#include "battle/troops/states/TropaStateAtacandoADistancia.h"
#include "core/runtime/GameTimer.h"
#include "core/runtime/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Steps the two states a garrisoned battalion nests inside its garrison state: volleys at a target
// battalion, and the fight with the battalion in the other slot of the same module. Each OnEnter
// resolves target, building and module and ends the state as failed if one is absent; Update then
// moves m_SubCase along. The volley cycle runs 0 (aim, choose firers), 1 (aiming wait), 2 (wait,
// fire) and back to 0. The melee places its soldiers, waits for them, then fights in bouts until
// the target is dead or gone from its slot. Both act on soldiers through their own garrison states
// and share the battalion's m_EnemigoID.
constexpr float kApostadoPi = std::numbers::pi_v<float>;
// A full width, not a half: 0.625 pi is 112.5 degrees, so the first pass accepts places whose
// angle is within 56.25 degrees of the target on either side.
constexpr float kAnguloInicial = 0.625f * kApostadoPi;
constexpr float kPasoAngulo = 5.0f * kApostadoPi / 180.0f;
constexpr int32_t kApostadoAnimApuntarRodilla = 42;
constexpr int32_t kApostadoAnimDispararRodilla = 44;
constexpr int32_t kApostadoAnimApuntarCicloRod = 43;
constexpr uint32_t kAudioDescarga = 7;
// Counted in Update steps from the moment the fight starts, so the first bout falls on the 60th
// step and not on the first.
constexpr uint32_t kPasosPorAsalto = 60;
/// A soldier with no enemy across shifts place about once in this many seconds.
constexpr uint32_t kSegundosCambioPlaza = 5;
/// The dust of a hidden fight: effect 7 of the table, four of them, this far from the waiting position.
constexpr uint32_t kEfectoLuchaOculta = 7;
constexpr uint32_t kEfectosLuchaOculta = 4;
constexpr float kDistanciaLuchaOculta = 350.0f;

// Null in gives null out, so the result of a failed search can be passed straight in and one check
// of the AI is enough.
CTropaAI* AIOf(const CTropaBase* tropa)
{
    return tropa != nullptr ? tropa->m_svcDatosTropa.m_pTropaAI : nullptr;
}

/// The longer of the first soldier's aim cycle and the battalion's reload time.
uint32_t ReloadTime(const CTropaAI& ai)
{
    const std::vector<CUnidadBase*> soldados = ai.Soldiers();
    // The first soldier stands for the whole battalion. With no soldiers the cycle counts as 0 and
    // the reload time alone decides; with a cycle of 40 and a reload time of 90 the result is 90.
    const uint32_t ciclo =
        soldados.empty() ? 0 : soldados.front()->GetAnimationLength(kApostadoAnimApuntarCicloRod);
    return std::max(ciclo, ai.Datos().m_uTieRec);
}

/// The heading whose forward direction is (sin h, cos h).
float HeadingTo(const TVector2& from, const TVector2& to)
{
    // TVector2::y holds the world z here, and x goes first into atan2, so a target straight along
    // +z has heading 0 and one along +x has pi/2.
    return std::atan2(to.x - from.x, to.y - from.y);
}

/// The difference of two headings in [0, pi].
float HeadingGap(float a, float b)
{
    // The remainder folds the difference into [-pi, pi] before the sign is dropped. Headings of
    // 350 and 10 degrees therefore give 20 and not 340, which a plain subtraction would yield.
    return std::fabs(std::remainder(a - b, 2.0f * kApostadoPi));
}

/// The widening angles of the passes: 0.625 pi, then 5 degrees more each time, up to pi.
template <class F> bool ForEachAngle(F&& pass)
{
    // Ends at the first pass that returns true, so a wider angle is tried just when the narrower
    // one found nothing. In degrees the widths run 112.5, 117.5 and so on to 177.5, fourteen
    // passes; the next, 182.5, is past the limit and gives false.
    for (int32_t i = 0;; ++i)
    {
        const float angulo = kAnguloInicial + static_cast<float>(i) * kPasoAngulo;
        if (angulo > kApostadoPi + 1e-5f)
            return false;
        if (pass(angulo))
            return true;
    }
}

/// The soldier's garrison state when he stands at a real place of the module.
UnidadState_Apostar* AtFiringPlace(CUnidadBase* soldado)
{
    // A soldier still walking to his place, or one with a negative place number, is not counted as
    // able to fire.
    UnidadState_Apostar* estado = GarrisonStateOf(soldado);
    return estado != nullptr && estado->m_bApostada && estado->m_idUbic >= 0 ? estado : nullptr;
}

// The soldier gets a fresh garrison state instead of a change to his present one, so a pointer to
// his old state must not be used after this call. The place is an index of the module or
// kUbicInterior.
void SendToPlace(CUnidadBase* soldado, int32_t edificio, int32_t modulo, int32_t place, int32_t lista,
                 uint32_t lado)
{
    SApostarParams params;
    params.m_idEdificio = edificio;
    params.m_idModulo = modulo;
    params.m_idUbic = place;
    params.m_IdxUbicsSet = lista;
    params.m_uSelectorEdificio = static_cast<int32_t>(lado);
    soldado->ChangeState(kAccionApostar, &params, StrHandle(), true);
}
} // namespace

// Firing from the building.

void TropaState_AtacandoApostado::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* pParams)
{
    // A null record or one of another kind casts to null and ends the state as failed below.
    const auto* p = dynamic_cast<const sDatosAtacandoApostado*>(pParams);
    svcGestorTropas* tropas = m_TropaAI != nullptr ? m_TropaAI->GetGestorTropas() : nullptr;
    m_Target = p != nullptr && tropas != nullptr ? tropas->FindTropa(p->m_TargetID) : nullptr;
    // The order of these tests matters: a found target implies that m_TropaAI and p are not null,
    // which the later operands rely on. The battalion itself is refused as a target.
    if (p == nullptr || m_Target == nullptr || m_Target == m_TropaAI->GetTropa() ||
        !FindGarrisonModule(m_TropaAI, p->m_idEdificio, p->m_idModulo, m_pEdificio, m_pModulo))
    {
        SetFinished(kTropaFinFallido);
        return;
    }
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    datos.m_EnemigoID = p->m_TargetID;
    m_SubCase = 0;
    // With both at 0 the test in Aim (0 < 0) fails at once, so the first aiming happens on the
    // first Update without a wait.
    m_FrameCount = m_WaitFrames = 0;
    m_UnidadesAtacando = 0;
    m_bUnidadesAtacando = false;
    m_idEdificio = p->m_idEdificio;
    m_idModulo = p->m_idModulo;
    m_idxUbicSet = p->m_IdxUbicSet;
    m_uSelectorEdificio = p->m_uSelectorEdificio;
    const game::svcDatosTropa& objetivo = m_Target->m_svcDatosTropa;
    game::CConstruccion* suyo = nullptr;
    game::TModulo* suModulo = nullptr;
    // Where the target stands is settled once, on entry. Update later compares the module's slot 0
    // with the target and ends the attack when the target no longer holds it.
    m_bTargetEdificio = objetivo.m_idEdificio != kNingunId &&
                        FindGarrisonModule(m_TropaAI, static_cast<int32_t>(objetivo.m_idEdificio),
                                           static_cast<int32_t>(objetivo.m_idModulo), suyo, suModulo);
    if (m_bTargetEdificio)
    {
        m_idTargetEdificio = static_cast<int32_t>(objetivo.m_idEdificio);
        m_idTargetModulo = static_cast<int32_t>(objetivo.m_idModulo);
        m_pTargetModulo = suModulo;
    }
}

// Range, facing and the choice of places are all measured to this one point, so they agree with
// each other. A garrisoned target is aimed at by its module's centre and not by its battalion
// position. m_Target must not be null.
TVector2 TropaState_AtacandoApostado::AimPoint() const
{
    if (m_bTargetEdificio && m_pTargetModulo != nullptr)
        return {m_pTargetModulo->m_CenterX, m_pTargetModulo->m_CenterZ};
    return m_Target->m_svcDatosTropa.m_Pos.pos;
}

void TropaState_AtacandoApostado::Update()
{
    if (m_SubState != nullptr)
        m_SubState->Update();
    if (m_Finished != kTropaFinEnCurso || m_Target == nullptr || m_pModulo == nullptr)
        return;
    const game::svcDatosTropa& objetivo = m_Target->m_svcDatosTropa;
    // A dead target, or a garrisoned one that has lost slot 0 of its module, ends the state as
    // done and not as failed. The test comes before the cycle, so no volley is resolved against
    // such a target.
    if (objetivo.m_VidaActual < 1 ||
        (m_bTargetEdificio &&
         (m_pTargetModulo == nullptr || m_pTargetModulo->m_TropaApostada[0] != objetivo.m_uIDTropa)))
    {
        SetFinished(kTropaFinHecho);
        return;
    }
    switch (m_SubCase)
    {
    case 0:
        Aim();
        break;
    case 1:
        // Runs on every waiting step and moves at most one soldier each time, so free places fill
        // up gradually while the battalion aims and reloads.
        RearrangePlaces();
        if (++m_FrameCount >= m_WaitFrames)
        {
            // With a reload time of 90 and a volley pause of 20 steps this gives 90 + 10 + 2 = 102
            // steps before the shot.
            m_WaitFrames = ReloadTime(*m_TropaAI) + VolleyPauseSteps() / 2 + 2;
            m_FrameCount = 0;
            m_SubCase = 2;
        }
        break;
    case 2:
        RearrangePlaces();
        if (++m_FrameCount >= m_WaitFrames)
            Fire();
        break;
    default:
        break;
    }
}

void TropaState_AtacandoApostado::Aim()
{
    // The count is compared before it grows, unlike the waits in Update: with a wait of 3, three
    // calls return and the fourth aims, whereas cases 1 and 2 move on at their third step.
    if (m_FrameCount++ < m_WaitFrames)
        return;
    m_FrameCount = 0;
    const game::svcDatosTropa& datos = m_TropaAI->Datos();
    const TVector2 objetivo = AimPoint();
    const float dx = objetivo.x - m_pModulo->m_CenterX, dz = objetivo.y - m_pModulo->m_CenterZ;
    // Range is measured from the module's centre, not from each soldier, and the module adds its
    // own bonus. A range of 1000 with a bonus of 200 reaches 1200, compared as squares to avoid a
    // root.
    const float alcance = datos.m_fRngDis3 + m_pModulo->m_RangoExtra;
    if (dx * dx + dz * dz > alcance * alcance || !m_TropaAI->CanAttack(*m_Target, false))
    {
        SetFinished(kTropaFinFallido);
        return;
    }
    // Nobody at a place faces the target. One soldier is still sent to a free place that does, if
    // there is one, before the attack is given up.
    if (!ChooseFirers())
    {
        RearrangePlaces();
        SetFinished(kTropaFinFallido);
        return;
    }
    m_bUnidadesAtacando = true;
    // The target is told unless it is already engaged with this very battalion; one engaged with
    // somebody else still gets the message.
    if (CTropaAI* ai = AIOf(m_Target);
        ai != nullptr && !(ai->IsEngaged() && m_Target->m_svcDatosTropa.m_EnemigoID == datos.m_uIDTropa))
        ai->PostMessage34(datos.m_uIDTropa);
    const std::vector<CUnidadBase*> soldados = m_TropaAI->Soldiers();
    m_WaitFrames = soldados.empty() ? 0 : soldados.front()->GetAnimationLength(kApostadoAnimApuntarRodilla);
    m_SubCase = 1;
}

// First asks whether a soldier at a real place has the target within 90 degrees of the place's
// angle, then widens the angle until somebody fires. With gaps of 60 and 80 degrees, half widths
// of 56.25 and 58.75 find nobody and 61.25 takes the first soldier alone; the other does not fire
// in this volley.
bool TropaState_AtacandoApostado::ChooseFirers()
{
    const TVector2 objetivo = AimPoint();
    const std::vector<CUnidadBase*> soldados = m_TropaAI->Soldiers();
    bool alguno = false;
    for (CUnidadBase* soldado : soldados)
        if (const UnidadState_Apostar* estado = AtFiringPlace(soldado);
            estado != nullptr &&
            HeadingGap(estado->m_Plaza.Angle, HeadingTo(soldado->m_svcDatosUnidad.m_Pos.pos, objetivo)) <=
                kApostadoPi / 2.0f)
            alguno = true;
    if (!alguno)
        return false;
    ForEachAngle(
        [&](float angulo)
        {
            // Reset in each pass, so the number Fire uses belongs to the last pass tried and is
            // not a sum over several.
            m_UnidadesAtacando = 0;
            bool encarado = false;
            for (CUnidadBase* soldado : soldados)
            {
                UnidadState_Apostar* estado = AtFiringPlace(soldado);
                if (estado == nullptr)
                    continue;
                const float gap = HeadingGap(estado->m_Plaza.Angle,
                                             HeadingTo(soldado->m_svcDatosUnidad.m_Pos.pos, objetivo));
                const bool disparando =
                    estado->m_SubState != nullptr && estado->m_SubState->GetAction() == kAccionDisparar;
                if (gap <= angulo / 2.0f && estado->m_ModoAtaque != 0)
                {
                    encarado = true;
                    soldado->m_svcDatosUnidad.m_ModoAtaque = estado->m_ModoAtaque;
                    // A soldier still firing from the previous volley is counted but not
                    // restarted, so his running state is kept.
                    if (!disparando)
                    {
                        SDispararParams disparar;
                        disparar.m_Modo = estado->m_ModoAtaque;
                        estado->ChangeSubState(kAccionDisparar, &disparar, StrHandle());
                    }
                    ++m_UnidadesAtacando;
                }
                else if (disparando)
                    estado->LeaveFiringPhase();
            }
            return encarado;
        });
    return true;
}

// Finds the free place nearest to the target among those facing it, then sends the first suitable
// soldier there. At most one soldier moves per call, because the place is chosen before the
// soldiers are looked at and can take one man.
void TropaState_AtacandoApostado::RearrangePlaces()
{
    const TVector2 objetivo = AimPoint();
    const float alturaObjetivo = m_pTargetModulo != nullptr ? m_pTargetModulo->m_Height : 0.0f;
    const auto modulo = static_cast<uint32_t>(m_idModulo);
    const auto lista = static_cast<uint32_t>(m_idxUbicSet);
    int32_t elegida = -1;
    ForEachAngle(
        [&](float angulo)
        {
            float mejor = 0.0f;
            for (uint32_t p = 0; p < m_pModulo->m_Ubics; ++p)
            {
                // Places taken on this battalion's side are skipped; m_uSelectorEdificio names the
                // side in both calls.
                if (!m_pEdificio->IsPositionFree(modulo, static_cast<int32_t>(p), lista, m_uSelectorEdificio))
                    continue;
                const game::SUbic& ubic =
                    m_pEdificio->GetPosition(modulo, static_cast<int32_t>(p), lista, m_uSelectorEdificio, 0);
                if (HeadingGap(ubic.Angle, HeadingTo({ubic.x, ubic.z}, objetivo)) > angulo / 2.0f)
                    continue;
                // Height counts in the distance. A target that was in the open on entry is taken
                // to be at height 0.
                const float dx = ubic.x - objetivo.x, dy = ubic.y - alturaObjetivo, dz = ubic.z - objetivo.y;
                const float d = dx * dx + dy * dy + dz * dz;
                // The test on elegida lets the first candidate in, since mejor starts at 0 and no
                // distance could be below it. On equal distances the lower place number stays.
                if (elegida < 0 || d < mejor)
                {
                    elegida = static_cast<int32_t>(p);
                    mejor = d;
                }
            }
            return elegida >= 0;
        });
    if (elegida < 0)
        return;
    // With garrison kind 3 just the soldiers waiting at kUbicInterior may be moved. With other
    // kinds a soldier who already has a place may also change to the better one.
    const bool soloSinPlaza = m_pEdificio->GetGarrisonKind() == 3;
    for (CUnidadBase* soldado : m_TropaAI->Soldiers())
    {
        const UnidadState_Apostar* estado = GarrisonStateOf(soldado);
        // A soldier with a sub-state is busy, for example firing, and must not be pulled off his
        // place; one who has not arrived yet is left to finish his way.
        if (estado == nullptr || !estado->m_bApostada || estado->m_SubState != nullptr ||
            (soloSinPlaza && estado->m_idUbic != UnidadState_Apostar::kUbicInterior))
            continue;
        SendToPlace(soldado, m_idEdificio, m_idModulo, elegida, m_idxUbicSet, m_uSelectorEdificio);
        return;
    }
}

void TropaState_AtacandoApostado::Fire()
{
    m_FrameCount = 0;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    // Reachable even though ChooseFirers returned true: its first test ignores m_ModoAtaque and
    // goes up to 90 degrees, while the passes need a mode other than 0 and stop at 88.75.
    if (m_UnidadesAtacando <= 0)
    {
        SetFinished(kTropaFinFallido);
        return;
    }
    const TResultadoAtaque resultado =
        m_TropaAI->ResolveVolley(*m_Target, m_UnidadesAtacando, nullptr, nullptr);
    // A band of -1 ends the attack before the damage message, the sound and the next wait, so such
    // a volley leaves no trace at the target's AI.
    if (resultado.m_Banda == -1 || !m_TropaAI->CanAttack(*m_Target, false))
    {
        SetFinished(kTropaFinFallido);
        return;
    }
    // The target's AI gets the damage together with this battalion's id, so it knows who fired.
    if (CTropaAI* ai = AIOf(m_Target))
        ai->PostMessage36(resultado.m_Dano, datos.m_uIDTropa);
    if (CTropaBase* tropa = m_TropaAI->GetTropa())
        tropa->PlaySoundAt(kAudioDescarga, 0, {m_pModulo->m_CenterX, m_pModulo->m_CenterZ});
    const std::vector<CUnidadBase*> soldados = m_TropaAI->Soldiers();
    const uint32_t rodilla =
        soldados.empty() ? 0 : soldados.front()->GetAnimationLength(kApostadoAnimDispararRodilla);
    // With a firing animation of 30, a reload time of 90 and a pause of 20 this is 30 + 90 + 20 +
    // 4 = 144, which Aim lets pass before it chooses firers again. The count was set to 0 on entry
    // to this method.
    m_WaitFrames = rodilla + ReloadTime(*m_TropaAI) + VolleyPauseSteps() + 4;
    m_SubCase = 0;
}

bool TropaState_AtacandoApostado::HandleMessage(const sMsg& msg)
{
    if (ITropaState::HandleMessage(msg))
        return true;
    // Consumed here, so the enclosing garrison state does not see them and its under-fire sound is
    // not triggered while the battalion is shooting.
    return msg.m_uMsg == kMsgAtacadoPor || msg.m_uMsg == kMsgEnemigoEnRango;
}

void TropaState_AtacandoApostado::OnExit(ITropaState* /*pNext*/)
{
    if (m_TropaAI == nullptr)
        return;
    const std::vector<CUnidadBase*> soldados = m_TropaAI->Soldiers();
    for (CUnidadBase* soldado : soldados)
        if (UnidadState_Apostar* estado = GarrisonStateOf(soldado))
            estado->LeaveFiringPhase();
    const CTropaAI* ai = AIOf(m_Target);
    if (!soldados.empty() && m_Target != nullptr && ai != nullptr && ai->GetCurrentAction() == kTropaMuerta)
        m_TropaAI->WarCry(true);
    // An enemy id left behind would make FollowEnemy of the garrison state act on it once this
    // sub-state is gone, and the battalion would leave the building after a target in the open.
    m_TropaAI->Datos().m_EnemigoID = kNingunId;
}

// Fighting inside the module.

void TropaState_MeleeApostado::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* pParams)
{
    const auto* p = dynamic_cast<const sDatosMeleeApostado*>(pParams);
    svcGestorTropas* tropas = m_TropaAI != nullptr ? m_TropaAI->GetGestorTropas() : nullptr;
    m_Target = p != nullptr && tropas != nullptr ? tropas->FindTropa(p->m_EnemigoID) : nullptr;
    game::TModulo* pModulo = nullptr;
    if (m_Target == nullptr)
    {
        SetFinished(kTropaFinFallido);
        return;
    }
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    // Building and module come from the battalion's own data, not from the record, so the
    // battalion must have taken its slot before this state is entered.
    m_idEdificio = static_cast<int32_t>(datos.m_idEdificio);
    m_idModulo = static_cast<int32_t>(datos.m_idModulo);
    if (datos.m_idEdificio == kNingunId ||
        !FindGarrisonModule(m_TropaAI, m_idEdificio, m_idModulo, m_pEdificio, pModulo))
    {
        SetFinished(kTropaFinFallido);
        return;
    }
    m_IdxUbicsSet = p->m_IdxUbicsSet;
    m_bPosicionOculta = p->m_bPosicionOculta;
    // The side is worked out from the slots: with the enemy in slot 0 this battalion is side 1,
    // otherwise it is side 0.
    m_uSelectorEdificio = pModulo->m_TropaApostada[0] == p->m_EnemigoID ? 1 : 0;
    datos.m_EnemigoID = p->m_EnemigoID;
    m_FrameCount = 0;
    m_DamageAccum = 0.0f;
    m_SubCase = 1;
}

// False as soon as the enemy leaves, is replaced by another battalion or the module cannot be
// found; Update then ends the fight.
bool TropaState_MeleeApostado::EnemyHoldsOppositeSlot() const
{
    const game::TModulo* pModulo = m_pEdificio->GetModulo(static_cast<uint32_t>(m_idModulo));
    return pModulo != nullptr && m_Target != nullptr &&
           pModulo->m_TropaApostada[m_uSelectorEdificio == 0 ? 1 : 0] == m_Target->m_svcDatosTropa.m_uIDTropa;
}

// Gives out places in soldier order: with 3 places and 5 soldiers, the first three get 0, 1 and 2
// and the other two wait at kUbicInterior. In a hidden fight all of them wait there. Soldiers
// without a garrison state are passed over and use up no number.
void TropaState_MeleeApostado::PlaceAgain()
{
    const game::TModulo* pModulo = m_pEdificio->GetModulo(static_cast<uint32_t>(m_idModulo));
    if (pModulo == nullptr)
        return;
    int32_t i = 0;
    for (CUnidadBase* soldado : m_TropaAI->Soldiers())
    {
        if (GarrisonStateOf(soldado) == nullptr)
            continue;
        const bool dentro = !m_bPosicionOculta && static_cast<uint32_t>(i) < pModulo->m_Ubics;
        SendToPlace(soldado, m_idEdificio, m_idModulo, dentro ? i : UnidadState_Apostar::kUbicInterior,
                    m_IdxUbicsSet, m_uSelectorEdificio == 0 ? 0u : 1u);
        ++i;
    }
}

void TropaState_MeleeApostado::Update()
{
    if (m_SubState != nullptr)
        m_SubState->Update();
    if (m_Finished != kTropaFinEnCurso || m_pEdificio == nullptr)
        return;
    switch (m_SubCase)
    {
    case 1:
        PlaceAgain();
        m_SubCase = 2;
        break;
    case 2:
    {
        bool todos = true;
        bool alguno = false;
        for (CUnidadBase* soldado : m_TropaAI->Soldiers())
            if (const UnidadState_Apostar* estado = GarrisonStateOf(soldado))
            {
                todos = todos && estado->m_bApostada;
                alguno = alguno || estado->m_bApostada;
            }
        // An open fight waits until all garrison soldiers have arrived. A hidden one starts with
        // the first arrival, as no places have to be manned for it.
        if (m_bPosicionOculta ? alguno : todos)
        {
            m_FrameCount = 0;
            m_DamageAccum = 0.0f;
            m_SubCase = 3;
        }
        break;
    }
    case 3:
        // Checked before each step of fighting, so neither soldiers nor bouts act on an enemy that
        // has already left or died.
        if (m_Target->m_svcDatosTropa.m_VidaActual < 1 || !EnemyHoldsOppositeSlot())
        {
            SetFinished(kTropaFinHecho);
            return;
        }
        Fight();
        if (++m_FrameCount >= kPasosPorAsalto)
        {
            m_FrameCount = 0;
            // Nothing of a fight inside is seen but its dust, raised anew with every bout.
            if (m_bPosicionOculta)
                ShowHiddenFight();
            Bout();
        }
        break;
    case 4:
        m_TropaAI->SetSoldiersState(kAccionParada, nullptr);
        PlaceAgain();
        m_SubCase = 5;
        break;
    case 5:
    {
        bool todos = true;
        for (CUnidadBase* soldado : m_TropaAI->Soldiers())
            if (const UnidadState_Apostar* estado = GarrisonStateOf(soldado))
                todos = todos && estado->m_bApostada;
        if (todos)
            m_SubCase = 6;
        break;
    }
    case 6:
        SetFinished(kTropaFinHecho);
        break;
    default:
        break;
    }
}

// Each place keeps one soldier id per side, 0 meaning empty. The one on the other side counts if
// he belongs to the target battalion and is still in his garrison state; a stale or foreign id
// gives null.
CUnidadBase* TropaState_MeleeApostado::EnemyAcross(const game::SUbic& ubic) const
{
    const uint32_t rival = ubic.UnitID[m_uSelectorEdificio == 0 ? 1 : 0];
    CUnidadBase* otro = rival != 0 ? m_TropaAI->FindSoldier(rival) : nullptr;
    const CTropaBase* suya = otro != nullptr ? otro->m_svcDatosUnidad.m_pTropa : nullptr;
    return suya != nullptr && suya->m_svcDatosTropa.m_uIDTropa == m_Target->m_svcDatosTropa.m_uIDTropa &&
                   GarrisonStateOf(otro) != nullptr
               ? otro
               : nullptr;
}

// Looks for a place with this side empty and an enemy opposite, nearest by flat distance. Gives -1
// when there is none, so 0 is a valid answer and callers must test for >= 0.
int32_t TropaState_MeleeApostado::NearestPlaceFacingEnemy(const TVector2& from) const
{
    const auto modulo = static_cast<uint32_t>(m_idModulo);
    const game::TModulo* pModulo = m_pEdificio->GetModulo(modulo);
    if (pModulo == nullptr)
        return -1;
    const uint32_t lado = m_uSelectorEdificio == 0 ? 0 : 1;
    int32_t elegida = -1;
    float mejor = 0.0f;
    for (uint32_t p = 0; p < pModulo->m_Ubics; ++p)
    {
        const game::SUbic& ubic = m_pEdificio->GetPosition(modulo, static_cast<int32_t>(p),
                                                           static_cast<uint32_t>(m_IdxUbicsSet), lado, 0);
        if (ubic.UnitID[lado] != 0 || EnemyAcross(ubic) == nullptr)
            continue;
        const float dx = ubic.x - from.x, dz = ubic.z - from.y;
        const float d = dx * dx + dz * dz;
        if (elegida < 0 || d < mejor)
        {
            elegida = static_cast<int32_t>(p);
            mejor = d;
        }
    }
    return elegida;
}

void TropaState_MeleeApostado::MoveToPlace(CUnidadBase* soldado, UnidadState_Apostar& estado, int32_t place)
{
    // Given up before the new state reserves its place: the old state's exit finds nothing left to free.
    estado.ReleasePlace();
    SendToPlace(soldado, m_idEdificio, m_idModulo, place, m_IdxUbicsSet, m_uSelectorEdificio == 0 ? 0u : 1u);
}

// Tries three things for each soldier, in order: fight the enemy opposite his place, go to the
// nearest place with an unopposed enemy, or now and then take a free place. It moves and engages
// soldiers, while losses are worked out in Bout.
void TropaState_MeleeApostado::Fight()
{
    // In a hidden fight everyone waits at kUbicInterior, so there is nobody to pair up and the
    // bouts alone decide.
    if (m_bPosicionOculta)
        return;
    const auto modulo = static_cast<uint32_t>(m_idModulo);
    const auto lista = static_cast<uint32_t>(m_IdxUbicsSet);
    const uint32_t lado = m_uSelectorEdificio == 0 ? 0 : 1;
    // At a rate of 30 steps per second this is 150, so the draw below comes out 0 about once in
    // 150 steps, or 5 seconds.
    const auto azar = static_cast<int>(kSegundosCambioPlaza * GetGameTimer().GetRate());
    for (CUnidadBase* soldado : m_TropaAI->Soldiers())
    {
        UnidadState_Apostar* estado = GarrisonStateOf(soldado);
        // Soldiers still on their way, or in sub-case 6 or 7, are left to finish and are neither
        // moved nor started again.
        if (estado == nullptr || !estado->m_bApostada || estado->m_SubCase == 6 || estado->m_SubCase == 7)
            continue;
        // Once his side is kSinLado his place number no longer says where he stands, so the check
        // for an enemy opposite is skipped and a new place is sought.
        const bool dejoPlaza = estado->m_uSelectorEdificio == UnidadState_Apostar::kSinLado;
        if (!dejoPlaza && estado->m_idUbic >= 0 &&
            EnemyAcross(m_pEdificio->GetPosition(modulo, estado->m_idUbic, lista, lado, 0)) != nullptr)
        {
            estado->SetSubPhase6();
            continue;
        }
        if (const int32_t frente = NearestPlaceFacingEnemy(soldado->m_svcDatosUnidad.m_Pos.pos); frente >= 0)
        {
            MoveToPlace(soldado, *estado, frente);
            continue;
        }
        // Now and then, and always once he has left his place, he takes the first free one of his side.
        if (RandomRange(0, azar) != 0 && !dejoPlaza)
            continue;
        if (const int32_t libre = m_pEdificio->FindFreePosition(modulo, 0, lista, lado); libre >= 0)
            MoveToPlace(soldado, *estado, libre);
    }
}

void TropaState_MeleeApostado::ShowHiddenFight()
{
    const game::SUbic& espera =
        m_pEdificio->GetPosition(static_cast<uint32_t>(m_idModulo), game::CConstruccion::kSinUbic,
                                 static_cast<uint32_t>(m_IdxUbicsSet), m_uSelectorEdificio == 0 ? 0 : 1, 0);
    for (uint32_t i = 0; i < kEfectosLuchaOculta; ++i)
    {
        // Only a sight: the direction comes from the C-runtime sequence, never from the game's.
        const float a = LocalRandomFloat() * 2.0f * kApostadoPi;
        // The four puffs lie on a circle of radius 350 around the waiting position at its height:
        // an angle of pi/2 puts one at x + 350 with z unchanged.
        m_TropaAI->PlaceEffect(kEfectoLuchaOculta, {espera.x + kDistanciaLuchaOculta * std::sin(a), espera.y,
                                                    espera.z + kDistanciaLuchaOculta * std::cos(a)});
    }
}

// Works out the losses of the target alone; nothing here harms this battalion. It is called once
// per 60 steps of fighting.
void TropaState_MeleeApostado::Bout()
{
    svcModeloCombate* modelo = m_TropaAI->GetModeloCombate();
    if (modelo == nullptr)
        return;
    auto acumulado = static_cast<int32_t>(m_DamageAccum);
    const int32_t muertos =
        modelo->MeleeCasualties(m_TropaAI->Datos(), m_Target->m_svcDatosTropa, acumulado, nullptr);
    // What is left in acumulado is kept for the next bout, so damage carries over from one bout to
    // the next until the fight starts anew.
    m_DamageAccum = static_cast<float>(acumulado);
    CTropaAI* ai = AIOf(m_Target);
    if (ai == nullptr || muertos <= 0)
        return;
    int32_t quedan = muertos;
    for (CUnidadBase* soldado : ai->Soldiers())
    {
        if (quedan == 0)
            break;
        const UnidadState_Apostar* estado = GarrisonStateOf(soldado);
        // In an open fight just the enemies standing at real places can fall; in a hidden one any
        // soldier with a garrison state can. If fewer qualify than muertos asks for, the rest of
        // the losses is dropped.
        if (estado == nullptr || (!m_bPosicionOculta && (!estado->m_bApostada || estado->m_idUbic < 0)))
            continue;
        sMsg matar;
        matar.m_uMsg = kMsgMatarUnidad;
        matar.m_P1 = MsgParamFromPtr(soldado);
        matar.m_P2 = 1;
        matar.m_P3 = 1;
        // The kill goes through the enemy AI's own message handling instead of changing the
        // soldier from here.
        ai->OnMessage(&matar);
        --quedan;
    }
}

bool TropaState_MeleeApostado::HandleMessage(const sMsg& msg)
{
    if (ITropaState::HandleMessage(msg))
        return true;
    // The listed messages are passed on to the enclosing garrison state; the others are swallowed.
    // A move order given during the fight is therefore not even stored as a pending order.
    switch (msg.m_uMsg)
    {
    case kMsgSeleccionar:
    case kMsgDeseleccionar:
    case kMsgIgnorarAtaques:
    case kMsgMantenerPosicion:
    case kMsgModoDefensivo:
    case kMsgBajas:
    case kMsgMatarUnidad:
        return false;
    default:
        return true;
    }
}

void TropaState_MeleeApostado::OnExit(ITropaState* pNext)
{
    if (m_TropaAI == nullptr || m_pEdificio == nullptr)
        return;
    // Leaving in the middle of the placing puts the soldiers back at their places for the state
    // that follows. It is skipped when the battalion dies and when the fight was under way or
    // over.
    if (!(pNext != nullptr && pNext->GetAction() == kTropaMuerta) && m_SubCase != 3 && m_SubCase != 6)
        PlaceAgain();
    m_TropaAI->Datos().m_EnemigoID = kNingunId;
}

#include "platform/Safeguards.h"
