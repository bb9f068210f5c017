/*
 * Runs a soldier's stay at one place of a building module as numbered phases in m_SubCase, at most
 * one per Update. OnEnter reserves the place; phase 0 chooses it, 1 walks there through a go-to
 * sub-state, 2 sets him down, 4 starts the posture and 5 rests. SetSubPhase6 opens a fight, which
 * runs in 6 and 7 and falls back to 4 when the opponent is gone; 8 prepares leaving. A running
 * fade holds back the phases but not the sub-state. OnExit gives the place back and makes the
 * soldier visible again.
 */
#include "battle/troops/soldier/UnidadStateApostar.h"

#include "battle/movement/engines/CMotor.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "battle/troops/soldier/UnidadStateIrADestino.h"
#include "core/runtime/GameTimer.h"
#include "core/runtime/Random.h"
#include "graphics/scene/EffectTable.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/GrxTroopGroup.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kApostarPi = 3.14159265358979f;
constexpr uint32_t kSinBit19 = 0x80000;
constexpr uint32_t kConBit17 = 0x20000;
constexpr uint32_t kMovimientoApostar = 5;
// Squared, to compare with DistanceSqApostar: 10000 means 100 units, and shorter moves are made
// without a fade.
constexpr float kDistanciaSinFundido2 = 10000.0f;
/// The blows of a fight inside a building: an effect at a random side of the soldier.
constexpr uint32_t kEfectoMeleeApostado = 7;
constexpr float kDistanciaEfectoMelee = 25.0f;

uint32_t LogicFpsApostar()
{
    return GetGameTimer().GetRate();
}

uint32_t StepsOfApostar(float seconds)
{
    return static_cast<uint32_t>(seconds * static_cast<float>(LogicFpsApostar()));
}

float DistanceSqApostar(const TVector2& a, const TVector2& b)
{
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return dx * dx + dz * dz;
}

/// The heading whose forward direction is (sin h, cos h).
float HeadingOfApostar(const TVector2& direction)
{
    return std::atan2(direction.x, direction.y);
}

UnidadState_Apostar* GarrisonOf(CUnidadBase* unidad)
{
    IUnidadState* state = unidad != nullptr ? unidad->GetState() : nullptr;
    return state != nullptr && state->GetKind() == kStateApostar ? static_cast<UnidadState_Apostar*>(state)
                                                                 : nullptr;
}
} // namespace

game::svcDatosUnidad& UnidadState_Apostar::Soldier() const
{
    return m_UnidadAI->m_svcDatosUnidad;
}

// Null parameters mean the defaults; others must be SApostarParams, since the cast is unchecked.
// The place is reserved before the walk begins, not on arrival.
void UnidadState_Apostar::OnEnter(IUnidadState* /*pPrevious*/, const SUnidadStateParams* pParams)
{
    const SApostarParams defaults;
    const auto& params = pParams != nullptr ? static_cast<const SApostarParams&>(*pParams) : defaults;
    m_idEdificio = params.m_idEdificio;
    m_idModulo = params.m_idModulo;
    m_idUbic = params.m_idUbic;
    m_IdxUbicsSet = params.m_IdxUbicsSet;
    m_uSelectorEdificio = static_cast<uint32_t>(params.m_uSelectorEdificio);
    m_bTeleportFinal = params.m_bTeleportFinal;
    m_bUbicarConVolumen = params.m_bUbicarConVolumen;
    game::IEdificiosBatalla* edificios = m_UnidadAI->GetEdificios();
    m_pEdificio = edificios != nullptr ? edificios->GetEdificio(m_idEdificio) : nullptr;
    if (m_pEdificio != nullptr)
        m_pEdificio->ReservePlace(Soldier().m_uIDUnidad, m_idModulo, m_idUbic, m_IdxUbicsSet,
                                  m_uSelectorEdificio);
    m_UnidadAI->UnregisterPick();
    m_bApostada = false;
    m_SubCase = 0;
    m_ModoAtaque = 0;
    m_uFadeTics = 0;
}

// A dying soldier stays where he falls: he keeps his height and is not moved back. Anyone else who
// had been stationed returns to m_LastPosValid, the spot saved before he was set down.
void UnidadState_Apostar::OnExit(IUnidadState* pNext)
{
    game::svcDatosUnidad& datos = Soldier();
    ClearSubState(true);
    m_UnidadAI->RegisterPick();
    ReleasePlace();
    const bool muriendo = pNext != nullptr && pNext->GetAction() == kAccionMuerta;
    game::CMotor* motor = m_UnidadAI->m_motor;
    if (!muriendo)
        datos.m_bAjustarAlSuelo = true;
    if (muriendo)
    {
        if (motor != nullptr && motor->GetState() != game::MOTOR_RETENIDO)
            motor->Stop();
    }
    else if (m_bApostada)
    {
        if (motor != nullptr)
            motor->PlaceAt(m_LastPosValid, datos.m_Ang, true);
        if (datos.m_pGrx != nullptr)
        {
            const float altura =
                datos.m_bAjustarAlSuelo ? m_UnidadAI->GetGroundHeightAt(datos.m_Pos.pos) : datos.m_Height;
            datos.m_pGrx->SetPosition({datos.m_Pos.pos.x, altura, datos.m_Pos.pos.y});
            datos.m_pGrx->SetYawNow(datos.m_Ang);
        }
    }
    // A soldier sent inside may have been invisible all along, so he reappears slowly, over 3
    // seconds. Others get a half-second fade, or the step count that UpdateLeaving stored when it
    // faded them out.
    if (m_idUbic != kUbicInterior || muriendo)
    {
        if (m_SubCase == 9 && m_uFadeTics != 0)
            FadeIn(true, static_cast<int32_t>(m_uFadeTics));
        else if (datos.m_pGrx != nullptr)
            datos.m_pGrx->FadeAlpha(1.0f, 500.0f);
    }
    else
        FadeIn(true, static_cast<int32_t>(StepsOfApostar(3.0f)));
}

// May run more than once: the side becomes kSinLado afterwards, so OnExit does not release again a
// place already given up.
void UnidadState_Apostar::ReleasePlace()
{
    if (m_pEdificio != nullptr && m_uSelectorEdificio != kSinLado)
        m_pEdificio->ReleasePlace(Soldier().m_uIDUnidad, m_idModulo, m_idUbic, m_IdxUbicsSet,
                                  m_uSelectorEdificio);
    m_uSelectorEdificio = kSinLado;
}

void UnidadState_Apostar::TakeSide(uint32_t side)
{
    m_uSelectorEdificio = side;
    if (m_pEdificio != nullptr)
        m_pEdificio->ReservePlace(Soldier().m_uIDUnidad, m_idModulo, m_idUbic, m_IdxUbicsSet, side);
}

void UnidadState_Apostar::SetSubPhase6()
{
    m_SubCase = 6;
}

// Phases 5 to 7 go back to 4, which starts the posture again; a soldier still walking, arriving or
// leaving is left alone.
void UnidadState_Apostar::LeaveFiringPhase()
{
    if (m_SubCase >= 5 && m_SubCase <= 7)
    {
        m_SubCase = 4;
        ClearSubState(true);
    }
}

// For a stationed soldier this is the spot he held before he was set down, not his present place
// in the building.
TVector2 UnidadState_Apostar::EffectivePosition() const
{
    return m_bApostada ? m_LastPosValid.pos : Soldier().m_Pos.pos;
}

// m_nFading is 1 for fading out and -1 for fading in, and keeps its value after the count reaches
// 0, which is what IsDelayElapsed looks for. A count of 0 or less becomes half a second here,
// while FadeIn takes its count as given.
void UnidadState_Apostar::FadeOut(bool timed, int32_t steps)
{
    m_nFading = 1;
    m_nTicsFade = steps > 0 ? steps : static_cast<int32_t>(StepsOfApostar(0.5f));
    FadeModel(0.0f, timed);
}

void UnidadState_Apostar::FadeIn(bool timed, int32_t steps)
{
    m_nFading = -1;
    m_nTicsFade = steps;
    FadeModel(1.0f, timed);
}

// Turns the step count into milliseconds so that the model's fade ends with the count in Update:
// 30 steps at 20 per second are 1500 ms. Untimed fades, and a rate of 0, use 500 ms.
void UnidadState_Apostar::FadeModel(float alpha, bool timed)
{
    game::CGrxUnitModel* model = Soldier().m_pGrx;
    if (model == nullptr)
        return;
    const uint32_t fps = LogicFpsApostar();
    const float ms =
        timed && fps > 0 ? static_cast<float>(m_nTicsFade) * 1000.0f / static_cast<float>(fps) : 500.0f;
    model->FadeAlpha(alpha, ms);
}

// The index drawn for a soldier sent inside is kept in m_UbicElegida, because FindSideUnit needs a
// real index and kUbicInterior is none. On false, UpdateChoosing stays in phase 0 and tries again
// at its next step.
bool UnidadState_Apostar::FindPlace()
{
    if (m_pEdificio == nullptr)
        return false;
    int32_t ubic = m_idUbic;
    if (ubic == kUbicInterior)
    {
        const uint32_t count = m_pEdificio->GetPlaceCount(m_idModulo, m_IdxUbicsSet);
        // A module without places has none to draw from: the soldier stays where he is.
        if (count == 0)
            return false;
        ubic = RandomRange(0, static_cast<int>(count) - 1);
    }
    m_UbicElegida = ubic;
    return m_pEdificio->GetPlace(m_idModulo, ubic, m_IdxUbicsSet, m_Plaza);
}

// Tries 16 directions around the defender, beginning with the one towards this soldier, and takes
// the first whose line is clear of the module. Long lines come first, so open ground is preferred:
// at a distance of 120 the probes start at 470 and shrink by 50 towards 120, and the soldier is
// put at 120 whichever succeeds. Without a defender or a clear line nothing changes.
void UnidadState_Apostar::SearchRoomByDefender()
{
    const game::svcDatosUnidad* defensor = FindSideSoldier(0);
    if (defensor == nullptr || m_pEdificio == nullptr)
        return;
    const TVector2 d = defensor->m_Pos.pos;
    const TVector2 s = Soldier().m_Pos.pos;
    const float distancia = std::sqrt(DistanceSqApostar(s, d));
    const float cerca = std::clamp(distancia, 50.0f, 200.0f);
    TVector2 base =
        distancia > 0.0f ? TVector2{(s.x - d.x) / distancia, (s.y - d.y) / distancia} : TVector2{0.0f, 1.0f};
    for (float r = cerca + 350.0f; r >= cerca; r -= 50.0f)
        for (int k = 0; k < 16; ++k)
        {
            const float a = static_cast<float>(k) * kApostarPi / 8.0f;
            const TVector2 u{base.x * std::cos(a) + base.y * std::sin(a),
                             -base.x * std::sin(a) + base.y * std::cos(a)};
            if (m_pEdificio->SegmentHits(m_idModulo, d, {d.x + u.x * r, d.y + u.y * r}))
                continue;
            m_PosUbica = {d.x + u.x * cerca, d.y + u.y * cerca};
            // u points away from the defender, so half a turn more makes the soldier face him.
            m_fOrientUbica = HeadingOfApostar(u) + kApostarPi;
            m_bTeleportFinal = true;
            return;
        }
}

const game::svcDatosUnidad* UnidadState_Apostar::FindSideSoldier(uint32_t side) const
{
    CUnidadBase* unidad = FindSideUnit(side);
    return unidad != nullptr ? &unidad->m_svcDatosUnidad : nullptr;
}

// Side 0 is the defender's and 1 the attacker's; a UnitID of 0 is a vacant side. The index is
// m_UbicElegida, so the answer has meaning only after FindPlace has succeeded.
CUnidadBase* UnidadState_Apostar::FindSideUnit(uint32_t side) const
{
    // Sides change hands while the soldier walks and fights: the building's record is asked each time.
    game::SPlazaEdificio plaza;
    if (side > 1 || m_pEdificio == nullptr ||
        !m_pEdificio->GetPlace(m_idModulo, m_UbicElegida, m_IdxUbicsSet, plaza))
        return nullptr;
    svcGestorUnidades* gestor = svcGestorUnidades::GetCurrent();
    return gestor != nullptr && plaza.UnitID[side] != 0 ? gestor->FindUnidad(plaza.UnitID[side]) : nullptr;
}

// The sub-state is stepped before the fade test, so a soldier fading out near his place goes on
// walking. The step on which the count reaches 0 still returns: a 4-step fade lets the next phase
// run on the fifth step after it began.
void UnidadState_Apostar::Update()
{
    if (m_SubState != nullptr)
        m_SubState->Update();
    if (GetFinished() != 0)
        return;
    game::svcDatosUnidad& datos = Soldier();
    if (m_nFading != 0)
    {
        if (m_nTicsFade != 0)
        {
            m_nTicsFade += m_nTicsFade > 0 ? -1 : 1;
            if (m_nTicsFade == 0 && m_nFading < 0 && datos.m_pGrx != nullptr)
                datos.m_pGrx->SetAlpha(1.0f);
            return;
        }
        if (m_nFading < 0 && datos.m_pGrx != nullptr)
            datos.m_pGrx->SetAlpha(1.0f);
    }
    switch (m_SubCase)
    {
    case 0:
        UpdateChoosing();
        break;
    case 1:
        UpdateWalking();
        break;
    case 2:
    case 3:
        UpdateArriving();
        break;
    case 4:
        UpdatePosture();
        break;
    case 6:
        UpdateDefending();
        break;
    case 7:
        UpdateFighting();
        break;
    case 8:
        UpdateLeaving();
        break;
    default:
        break;
    }
}

void UnidadState_Apostar::UpdateChoosing()
{
    if (!FindPlace())
        return;
    const CTropaBase* tropa = Soldier().m_pTropa;
    const uint32_t mascara =
        tropa != nullptr ? tropa->m_svcDatosTropa.m_uFlagsTipoTerreno : CTropaBase::kPasabilidadSinClase;
    SIrADestinoParams ir;
    ir.m_X = m_Plaza.Pos.x;
    ir.m_Z = m_Plaza.Pos.z;
    ir.m_Angulo = m_Plaza.Angle;
    ir.m_Motivo = kMovimientoApostar;
    ir.m_Pasabilidad = (mascara & ~kSinBit19) | kConBit17;
    ChangeSubState(kAccionIrADestino, &ir, StrHandle());
    m_SubCase = 1;
}

// The walk ends when the go-to finishes, or early for the attacker of a fixed place, once the
// defender is within 150 units of it. An attacker who meets a defender either way is given a spot
// by SearchRoomByDefender instead of the place itself.
void UnidadState_Apostar::UpdateWalking()
{
    game::svcDatosUnidad& datos = Soldier();
    const TVector2 plaza{m_Plaza.Pos.x, m_Plaza.Pos.z};
    // A go-to without a state leaves no sub-state: the walk counts as over.
    const bool llegado = m_SubState == nullptr || m_SubState->GetFinished() != 0;
    bool salir = false;
    if (m_uSelectorEdificio == 1 && m_idUbic != kUbicInterior)
    {
        const game::svcDatosUnidad* defensor = FindSideSoldier(0);
        if (defensor != nullptr &&
            (llegado || DistanceSqApostar(defensor->m_Pos.pos, plaza) <= 150.0f * 150.0f))
        {
            m_bUbicarConVolumen = true;
            salir = true;
        }
    }
    if (!salir && m_idUbic == kUbicInterior && m_nFading == 0 && m_pEdificio != nullptr &&
        m_pEdificio->GetState() == game::IEdificioApostar::kEstadoInterior &&
        DistanceSqApostar(datos.m_Pos.pos, plaza) <= 200.0f * 200.0f)
        FadeOut(true, static_cast<int32_t>(StepsOfApostar(1.5f)));
    if (!salir && !llegado)
        return;
    ClearSubState(true);
    m_SubCase = 2;
    if (m_bUbicarConVolumen)
        SearchRoomByDefender();
    else if (m_bTeleportFinal)
    {
        m_PosUbica = plaza;
        m_fOrientUbica = m_Plaza.Angle;
    }
}

// A soldier who already faded out on the walk gets no new fade and an m_uFadeTics of 0, so
// UpdatePosture does not show him again and he stays unseen inside until he leaves.
void UnidadState_Apostar::UpdateArriving()
{
    game::svcDatosUnidad& datos = Soldier();
    if (datos.m_pGrx != nullptr && m_nFading == 0 && m_bTeleportFinal &&
        DistanceSqApostar(datos.m_Pos.pos, m_PosUbica) >= kDistanciaSinFundido2)
    {
        // The fade grows with the distance: at 20 steps per second h is 10, so 100 units give 10
        // steps, 200 give 20 and 300 give 30. Going inside halves it, and 60 is the ceiling.
        // UpdatePosture fades in over the same count.
        const auto h = static_cast<int32_t>(StepsOfApostar(0.5f));
        const float d = std::sqrt(DistanceSqApostar(datos.m_Pos.pos, m_PosUbica));
        auto pasos =
            static_cast<int32_t>(static_cast<float>(h) + static_cast<float>(h) * (d - 100.0f) * 0.01f);
        if (m_idUbic == kUbicInterior)
            pasos /= 2;
        pasos = std::min(pasos, 60);
        FadeOut(true, pasos);
        m_uFadeTics = static_cast<uint32_t>(std::max(pasos, 0));
    }
    else
        m_uFadeTics = 0;
    m_ModoAtaque = m_idUbic == kUbicInterior ? 0 : (m_Plaza.AniID == 0 ? 1 : 2);
    datos.m_ModoAtaque = m_ModoAtaque;
    // Saved before PlaceAt moves him: OnExit brings the soldier back here, and UpdateLeaving
    // measures the way back from here.
    m_LastPosValid = datos.m_Pos;
    game::CMotor* motor = m_UnidadAI->m_motor;
    if (motor != nullptr)
        motor->Stop();
    if (m_bTeleportFinal && m_SubCase != 3 && motor != nullptr)
    {
        game::TPosMundo punto{m_PosUbica, nullptr};
        if (game::CNavMap* mapa = m_UnidadAI->GetNavMap())
            punto.sec = mapa->FindSectorAt(m_PosUbica);
        motor->PlaceAt(punto, m_fOrientUbica, true);
    }
    // From here the place's own height counts, with ground following off; otherwise a soldier on
    // an upper floor would be treated as standing on the ground.
    datos.m_Height = m_Plaza.Pos.y;
    datos.m_bAjustarAlSuelo = false;
    m_bApostada = true;
    if (datos.m_pGrx != nullptr)
    {
        datos.m_pGrx->SetPosition({datos.m_Pos.pos.x, datos.m_Height, datos.m_Pos.pos.y});
        datos.m_pGrx->SetYawNow(datos.m_Ang);
    }
    m_bUbicarConVolumen = false;
    m_SubCase = 4;
}

// The cycle starts at a random point, so that neighbours do not move in unison. A missing standing
// cycle falls back to the kneeling one, which mode 0 uses too; with neither, the current animation
// is left alone.
void UnidadState_Apostar::UpdatePosture()
{
    if (m_bTeleportFinal && m_uFadeTics != 0)
        FadeIn(true, static_cast<int32_t>(m_uFadeTics));
    const float start = RandomFloat();
    if (m_ModoAtaque == 1 && m_UnidadAI->HasAnimation(kAnimApuntarCicloDePie))
        m_UnidadAI->PlayAnimationDefault(kAnimApuntarCicloDePie, start, true);
    else if (m_UnidadAI->HasAnimation(kAnimApuntarCicloRodilla))
        m_UnidadAI->PlayAnimationDefault(kAnimApuntarCicloRodilla, start, true);
    m_SubCase = 5;
}

// Turns the soldier to face the other side and sets the counter to 0, so that the first step of
// UpdateFighting strikes at once.
void UnidadState_Apostar::UpdateDefending()
{
    game::svcDatosUnidad& datos = Soldier();
    m_uFrameCountAni = 0;
    // A stationed soldier keeps the spot he came from; saving his present position would make
    // OnExit leave him inside the building.
    if (!m_bApostada)
        m_LastPosValid = datos.m_Pos;
    game::CMotor* motor = m_UnidadAI->m_motor;
    if (motor != nullptr && motor->GetState() != game::MOTOR_RETENIDO)
        motor->Stop();
    const game::svcDatosUnidad* otro = FindSideSoldier(m_uSelectorEdificio == 0 ? 1 : 0);
    if (motor != nullptr && otro != nullptr)
    {
        const TVector2 hacia{otro->m_Pos.pos.x - datos.m_Pos.pos.x, otro->m_Pos.pos.y - datos.m_Pos.pos.y};
        motor->PlaceAt(datos.m_Pos, HeadingOfApostar(hacia), true);
    }
    m_bApostada = true;
    m_SubCase = 7;
}

// Whoever starts a blow unprompted sets the rival's counter to 0 and marks him with m_bDefiendo,
// so the rival strikes back on his next step. The mark keeps that answer from prompting another;
// without it the two would restart each other's blows over and over.
void UnidadState_Apostar::UpdateFighting()
{
    CUnidadBase* otro = FindSideUnit(m_uSelectorEdificio == 0 ? 1 : 0);
    if (m_uFrameCountAni == 0)
    {
        m_UnidadAI->PlayAnimationDefault(m_UnidadAI->GetMeleeAttackAnim(true), RandomFloat(), false);
        m_uFrameCountAni = static_cast<uint32_t>(RandomRange(0, 5) + 25);
        UnidadState_Apostar* rival = GarrisonOf(otro);
        if (!m_bDefiendo && rival != nullptr && rival->m_bApostada)
        {
            rival->m_bDefiendo = true;
            rival->m_uFrameCountAni = 0;
        }
    }
    else
        --m_uFrameCountAni;
    if (otro == nullptr || (otro->GetState() != nullptr && otro->GetState()->GetAction() == kAccionMuerta))
        m_SubCase = 4;
    if (RandomRange(0, static_cast<int>(StepsOfApostar(1.25f))) == 0)
        PlaceMeleeEffect(static_cast<float>(RandomRange(0, 360)) * kApostarPi / 180.0f);
    m_bDefiendo = false;
}

// An angle of 0 puts the effect 25 units along z and 90 degrees puts it along x, the same
// convention as HeadingOfApostar.
void UnidadState_Apostar::PlaceMeleeEffect(float angle) const
{
    game::CGrxUnitModel* model = Soldier().m_pGrx;
    if (model == nullptr || game::GetScene() == nullptr)
        return;
    if (game::CGrxParticles* golpe =
            game::CreateObjectFromDefinition(game::GetEffectTable(), kEfectoMeleeApostado, 2))
    {
        const TVector3& donde = model->GetPosition();
        TMatrix4 mundo;
        MatrixTranslation(mundo, donde.x + kDistanciaEfectoMelee * std::sin(angle), donde.y,
                          donde.z + kDistanciaEfectoMelee * std::cos(angle));
        golpe->SetTransform(mundo);
    }
}

// The first pass starts a 4-step fade if the way back is 100 units or more, and the pass after the
// fade moves to phase 9. OnExit then finds 9 with m_uFadeTics at 4 and fades him in over the same
// count. For a shorter way, or a soldier never stationed, phase 9 comes at once.
void UnidadState_Apostar::UpdateLeaving()
{
    if (m_bApostada)
    {
        if (m_nFading != 1)
        {
            const game::svcDatosUnidad& datos = Soldier();
            if (DistanceSqApostar(datos.m_Pos.pos, m_LastPosValid.pos) >= kDistanciaSinFundido2)
            {
                FadeOut(true, 4);
                m_uFadeTics = 4;
                return;
            }
            m_uFadeTics = 0;
        }
        else if (!IsDelayElapsed())
            return;
    }
    m_SubCase = 9;
}

#include "platform/Safeguards.h"
