/*
 * Steps a soldier's shooting as two state machines held in m_SubCase, one for muskets and one for
 * the gunner of an artillery piece. The musket state aims, waits out the reload and its own delay,
 * fires and goes round again; its Fire only shows the shot. The gun state first anchors the piece,
 * then works from phase 13, which either turns towards the target or lets phases 2 and 3 fire.
 * Shoot comes during the firing animation and has Launch compute and create the ball. The target
 * is copied while a shot is prepared, so one set later counts from the next shot.
 */
#include "battle/troops/soldier/UnidadStateDisparar.h"

#include "audio/SoundManager.h"
#include "battle/mode/scenario/BalaCanon.h"
#include "battle/mode/units/TropasAI.h"
#include "battle/movement/engines/CConfigMotor.h"
#include "battle/movement/engines/CMotor.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/PlayerSound.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/common/TroopHelpers.h"
#include "battle/troops/data/DatosBatalla.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "battle/troops/states/TropaState.h"
#include "core/math/Angles.h"
#include "core/procs/ObjectFactory.h"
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
// Musket animations.
constexpr int32_t kAnimApuntarDePie = 38;
constexpr int32_t kAnimApuntarCicloPie = 39;
constexpr int32_t kAnimDispararDePie = 40;
constexpr int32_t kAnimApuntarRodilla = 42;
constexpr int32_t kAnimApuntarCicloRod = 43;
constexpr int32_t kAnimDispararRodilla = 44;

int32_t ByMode(int32_t mode, int32_t dePie, int32_t rodilla)
{
    if (mode == UnidadState_Disparar::kModoDePie)
        return dePie;
    return mode == UnidadState_Disparar::kModoRodilla ? rodilla : -1;
}

const CTropaAI* TroopAIOf(const CUnidadBase& soldado)
{
    const CTropaBase* tropa = soldado.m_svcDatosUnidad.m_pTropa;
    return tropa != nullptr ? tropa->m_svcDatosTropa.m_pTropaAI : nullptr;
}

/// An effect of the table at the soldier model's world transform.
void MuzzleEffect(CUnidadBase& soldado, uint32_t efecto)
{
    game::CGrxUnitModel* model = soldado.m_svcDatosUnidad.m_pGrx;
    if (model == nullptr || game::GetScene() == nullptr)
        return;
    if (game::CGrxParticles* humo = game::CreateObjectFromDefinition(game::GetEffectTable(), efecto, 2))
    {
        const TVector3& donde = model->GetPosition();
        TMatrix4 mundo;
        TMatrix4 paso;
        // Turned first and moved second, so the effect takes the model's heading and still sits at
        // its position.
        MatrixRotationY(mundo, model->GetYaw());
        MatrixTranslation(paso, donde.x, donde.y, donde.z);
        MatrixMultiplyInPlace(mundo, paso);
        humo->SetTransform(mundo);
    }
}
} // namespace

uint32_t FiringSpreadSteps(uint32_t logicFps)
{
    // 0.35 seconds in whole steps: 8 at a rate of 25, while a rate of 2 gives 0.7, cut to 0 and
    // raised to 1 below.
    const auto f = static_cast<uint32_t>(static_cast<float>(logicFps) * 0.35f);
    // A low configured rate must not give an empty draw range.
    return std::max<uint32_t>(f, 1);
}

// Musket fire.

void UnidadState_Disparar::OnEnter(IUnidadState* /*pPrevious*/, const SUnidadStateParams* pParams)
{
    // Each soldier draws his own delay within the volley, 1 to f steps, and keeps it for every
    // round until the state is entered again. Parameters that are null or of another kind leave
    // the mode as it was.
    const int32_t f = static_cast<int32_t>(FiringSpreadSteps(GetGameTimer().GetRate()));
    m_FramesTransition = static_cast<uint32_t>(RandomRange(1, f));
    if (const auto* p = dynamic_cast<const SDispararParams*>(pParams))
    {
        m_Mode = p->m_Modo;
        m_Desincronizada = p->m_Desincronizada;
    }
    m_SubCase = 0;
    m_FrameCount = 0;
    m_bFirstTime = true;
}

// The present step is counted too, so a wait of 3 is over on the third call and a wait of 0 on the
// first.
bool UnidadState_Disparar::Wait()
{
    ++m_FrameCount;
    return m_FrameCount >= m_WaitFrames;
}

// Phases 0 and 1 raise the weapon, 2 and 3 hold the aim until the shot, 4 and 5 fire, 6 and 7
// close the round and lead back to 2. A mode neither standing nor kneeling gives animation -1: the
// phases go on, but Fire adds no effect or sound.
void UnidadState_Disparar::Update()
{
    if (m_UnidadAI == nullptr)
        return;
    CUnidadBase& soldado = *m_UnidadAI;
    switch (m_SubCase)
    {
    case 0:
    {
        const int32_t anim = ByMode(m_Mode, kAnimApuntarDePie, kAnimApuntarRodilla);
        soldado.PlayAnimation(anim, 0.0f, 0, true);
        m_WaitFrames = anim >= 0 ? soldado.GetAnimationLength(anim) : 0;
        m_FrameCount = 0;
        m_SubCase = 1;
        break;
    }
    case 1:
    {
        if (!Wait())
            break;
        const CTropaAI* ai = TroopAIOf(soldado);
        const bool recargando = ai != nullptr && ai->IsReloading();
        const bool apostada = ai != nullptr && ai->GetCurrentAction() == kTropaApostar;
        // While his battalion is reloading or garrisoned, a soldier goes through the full reload
        // wait of phase 2 even before his first shot.
        if (m_bFirstTime && !recargando && !apostada)
        {
            // The first shot waits only for this soldier's place in the volley.
            m_WaitFrames = m_FramesTransition;
            m_FrameCount = 0;
            m_SubCase = 3;
        }
        else
            m_SubCase = 2;
        break;
    }
    case 2:
    {
        const int32_t anim = ByMode(m_Mode, kAnimApuntarCicloPie, kAnimApuntarCicloRod);
        soldado.PlayAnimation(anim, 0.0f, 200, true);
        const uint32_t largo = anim >= 0 ? soldado.GetAnimationLength(anim) : 0;
        // With an aiming cycle of 40 steps, a reload of 100 and a delay of 3, the wait is 103
        // steps.
        m_WaitFrames = std::max(largo, soldado.GetTroopReloadTime()) + m_FramesTransition;
        m_FrameCount = 0;
        m_SubCase = 3;
        break;
    }
    case 3:
        if (Wait())
            m_SubCase = 4;
        break;
    case 4:
        Fire();
        m_SubCase = 5;
        break;
    case 5:
        if (Wait())
            m_SubCase = 6;
        break;
    case 6:
    {
        const uint32_t f = FiringSpreadSteps(GetGameTimer().GetRate());
        // Makes up for the delay so that rounds last equally long whatever the draw: with f at 8,
        // a delay of 2 is followed by 7 steps and one of 8 by 1, 9 in both cases. The soldiers so
        // keep their order from volley to volley. The min prevents an unsigned wrap if the step
        // rate has dropped since OnEnter.
        m_WaitFrames = f + 1 - std::min(m_FramesTransition, f);
        m_FrameCount = 0;
        m_SubCase = 7;
        break;
    }
    case 7:
        if (Wait())
            m_SubCase = 2;
        break;
    default:
        break;
    }
}

// Sets the wait that phase 5 counts, the length of the firing animation. No ball is made and no
// target is consulted here.
void UnidadState_Disparar::Fire()
{
    CUnidadBase& soldado = *m_UnidadAI;
    const int32_t anim = ByMode(m_Mode, kAnimDispararDePie, kAnimDispararRodilla);
    soldado.PlayAnimation(anim, 0.0f, 0, true);
    m_WaitFrames = anim >= 0 ? soldado.GetAnimationLength(anim) : 0;
    if (anim >= 0)
    {
        // The effects come in groups of three: 22 to 24 for standing infantry, 25 to 27 for
        // kneeling infantry and 28 to 30 for the other classes.
        int32_t primero = 28;
        if (soldado.m_svcDatosUnidad.m_ClaseTropa == kClaseInfanteria)
            primero = m_Mode == kModoDePie ? 22 : 25;
        MuzzleEffect(soldado, static_cast<uint32_t>(LocalRandomRange(primero, primero + 2)));
        if (m_Desincronizada)
        {
            const game::svcDatosUnidad& datos = soldado.m_svcDatosUnidad;
            const TVector3 donde{datos.m_Pos.pos.x, datos.m_Height, datos.m_Pos.pos.y};
            GetSoundManager().Play(StrHandle("S_INF_DISPARA_15"), &donde, 1.0f);
        }
    }
    m_FrameCount = 0;
    m_bFirstTime = false;
}

// The gun service.

namespace
{
constexpr int32_t kAnimApuntar = 46;
constexpr int32_t kAnimAnclar = 49;
constexpr int32_t kAnimDesanclar = 50;
constexpr int32_t kAnimGirarDerInicio = 51;
constexpr int32_t kAnimGirarDerCiclo = 52;
constexpr int32_t kAnimGirarDerFinal = 53;
constexpr int32_t kAnimGirarIzqInicio = 54;
constexpr int32_t kAnimGirarIzqCiclo = 55;
constexpr int32_t kAnimGirarIzqFinal = 56;
constexpr int32_t kAnimDescansarAnclada = 60;
constexpr float kEncarado = 0.0872665f; // 5 degrees
constexpr uint32_t kPasoDelDisparo = 14;
constexpr float kDispararAlzaBoca = 150.0f;
constexpr float kGravedadMedia = 4.9f;

// These types take the arcing branch of Launch, with its bounces, and have the shorter base flight
// time.
bool IsArcingType(uint32_t tipo)
{
    return tipo == 0x2000 || tipo == 0x8000 || tipo == 0x20000;
}

float Horizontal(const TVector3& a, const TVector3& b)
{
    return std::hypot(b.x - a.x, b.z - a.z);
}

/// Where the target battalion's first listed soldier stands, at his height; the ground position without one.
TVector3 FirstSoldierPosition(CTropaBase& tropa)
{
    // Ids for which no soldier is found are passed over.
    for (const uint32_t id : tropa.m_svcDatosTropa.m_Unidades)
        if (const CUnidadBase* soldado = FindUnidad(id))
        {
            const game::svcDatosUnidad& datos = soldado->m_svcDatosUnidad;
            return {datos.m_Pos.pos.x, datos.m_Height, datos.m_Pos.pos.y};
        }
    return TroopGroundPosition(tropa);
}
} // namespace

// Both branches lead through the anchoring of phases 9 and 10. A gunner who has the animation for
// putting his tool down, and is not already playing it, resting or firing, does that first in
// phases 6 and 7. Null parameters keep the former target.
void UnidadState_Art_Disparar::OnEnter(IUnidadState* /*pPrevious*/, const SUnidadStateParams* pParams)
{
    if (const auto* p = dynamic_cast<const SArtDispararParams*>(pParams))
    {
        m_TropaEnemiga = p->m_TropaEnemiga;
        m_TargetPos = p->m_TargetPos;
        m_Precision = p->m_Precision;
        m_Damage = p->m_Damage;
    }
    m_NumDisparos = 0;
    m_TropaEnemigaDisparo = nullptr;
    m_TargetPosDisparo = {};
    m_FrameCount = 0;
    CUnidadBase* soldado = m_UnidadAI;
    if (soldado != nullptr && soldado->HasAnimation(kAnimDejar) &&
        !soldado->IsAnimationPlaying(kAnimDescansar1) && !soldado->IsAnimationPlaying(kAnimDisparar) &&
        !soldado->IsAnimationPlaying(kAnimDejar))
        m_SubCase = 6;
    else
    {
        m_Anclada = false;
        m_SubCase = 9;
    }
}

void UnidadState_Art_Disparar::OnExit(IUnidadState* pNext)
{
    if (m_UnidadAI != nullptr && m_UnidadAI->m_motor != nullptr)
        m_UnidadAI->m_motor->Stop();
    // The crew's melee sub-state learns where the gunner goes: a dying gunner keeps his fall.
    if (m_SubState != nullptr)
        m_SubState->OnExit(pNext);
    // The sub-state has just had its OnExit with the true next state; passing false keeps it from
    // being exited a second time.
    ClearSubState(false);
}

// Ends one call sooner than the musket's Wait: a wait of 20 is over on the 19th call, and waits of
// 0 to 2 on the first.
bool UnidadState_Art_Disparar::Wait()
{
    ++m_FrameCount;
    return m_FrameCount + 1 >= m_WaitFrames;
}

// One to seven extra steps, drawn anew for each action, so that several gunners do not work in
// unison.
uint32_t UnidadState_Art_Disparar::DrawT()
{
    m_FramesTransition = static_cast<uint32_t>(RandomRange(1, 7));
    return m_FramesTransition;
}

void UnidadState_Art_Disparar::Play(int32_t anim)
{
    m_UnidadAI->PlayAnimation(anim, 0.0f, 0, false);
}

void UnidadState_Art_Disparar::StopEngine()
{
    if (m_UnidadAI->m_motor != nullptr)
        m_UnidadAI->m_motor->Stop();
}

// Without a motor the answer is idle, so the phases that wait for a turn to end are not held up.
int32_t UnidadState_Art_Disparar::EngineState() const
{
    return m_UnidadAI->m_motor != nullptr ? m_UnidadAI->m_motor->GetState() : game::MOTOR_IDLE;
}

// A battalion takes precedence over a point, and a point of exactly zero means no target. On
// false, heading is left untouched.
bool UnidadState_Art_Disparar::Direction(CTropaBase* tropa, const TVector3& punto, float& heading)
{
    const TVector2 desde = m_UnidadAI->m_svcDatosUnidad.m_Pos.pos;
    TVector2 hacia{};
    if (tropa != nullptr)
        hacia = tropa->m_svcDatosTropa.m_Pos.pos;
    else if (Vec3NotEqual(punto, kZeroVector3))
        hacia = {punto.x, punto.z};
    else
        return false;
    heading = std::atan2(hacia.x - desde.x, hacia.y - desde.y);
    return true;
}

// The pause before the turn leaves time for the start animation, after which StartTurnCycle
// resumes the motor. The facing tolerance is the same 5 degrees that phases 2 and 13 test, so a
// completed turn passes them unless the target has moved; a wider one could make the gun turn
// again and again.
void UnidadState_Art_Disparar::TurnConfig()
{
    game::CMotor* motor = m_UnidadAI->m_motor;
    if (motor == nullptr)
        return;
    CConfigMotor giro;
    giro.m_bValid = true;
    giro.m_ENCARADO_CONFIGURABLE = kEncarado;
    giro.m_PAUSA_ANTES_DE_GIRO = true;
    giro.m_PAUSA_DESPUES_DE_GIRO = true;
    giro.m_CONTROL_EXTERNO = true;
    giro.SetBit(game::CFG_ENCARADO_CONFIGURABLE);
    giro.SetBit(game::CFG_PAUSA_ANTES_DE_GIRO);
    giro.SetBit(game::CFG_PAUSA_DESPUES_DE_GIRO);
    giro.SetBit(game::CFG_CONTROL_EXTERNO);
    motor->SetConfig(giro, false);
}

// Turns on the spot: the order is a go-to to the gunner's own position with a new heading. A
// positive difference goes right through phases 14 to 16, any other left through 17 to 19. Without
// a start animation the cycle begins at once.
void UnidadState_Art_Disparar::Turn(float heading, float diferencia)
{
    StopEngine();
    TurnConfig();
    game::svcDatosUnidad& datos = m_UnidadAI->m_svcDatosUnidad;
    if (m_UnidadAI->m_motor != nullptr)
        m_UnidadAI->m_motor->GoTo(datos.m_Pos, heading, false, -1.0f, nullptr);
    const bool derecha = diferencia > 0.0f;
    const int32_t inicio = derecha ? kAnimGirarDerInicio : kAnimGirarIzqInicio;
    if (m_UnidadAI->HasAnimation(inicio))
    {
        Play(inicio);
        m_WaitFrames = m_UnidadAI->GetAnimationLength(inicio) + DrawT();
        m_FrameCount = 0;
        m_SubCase = derecha ? 14 : 17;
        return;
    }
    StartTurnCycle(derecha);
}

void UnidadState_Art_Disparar::StartTurnCycle(bool derecha)
{
    Play(derecha ? kAnimGirarDerCiclo : kAnimGirarIzqCiclo);
    TurnConfig();
    if (m_UnidadAI->m_motor != nullptr && EngineState() == game::MOTOR_PAUSADO)
        m_UnidadAI->m_motor->Resume();
    m_SubCase = derecha ? 15 : 18;
}

// Called on every step of the turn, and does nothing while the motor is still running. Without an
// end animation the gunner rests at once, and phase 13 checks the heading again.
void UnidadState_Art_Disparar::EndTurnCycle(bool derecha)
{
    if (EngineState() == game::MOTOR_EJECUTANDO)
        return;
    const int32_t final = derecha ? kAnimGirarDerFinal : kAnimGirarIzqFinal;
    if (m_UnidadAI->HasAnimation(final))
    {
        Play(final);
        m_WaitFrames = m_UnidadAI->GetAnimationLength(final) + DrawT();
        m_FrameCount = 0;
        m_SubCase = derecha ? 16 : 19;
        return;
    }
    StopEngine();
    Play(kAnimDescansarAnclada);
    m_SubCase = 13;
}

// The usual round is 13, 2, 3, 4, 5 and back to 2. A target out of line leads from 2 to 13 and
// from there into a turn. Anchoring, turning and melee also end in 13, so it is the phase to
// return to after an interruption.
void UnidadState_Art_Disparar::Update()
{
    if (m_UnidadAI == nullptr)
        return;
    if (m_SubState != nullptr)
        m_SubState->Update();
    CUnidadBase& soldado = *m_UnidadAI;
    switch (m_SubCase)
    {
    case 0:
        m_WaitFrames = DrawT() + 15;
        Play(kAnimApuntar);
        m_FrameCount = 0;
        m_SubCase = 1;
        break;
    case 1:
    case 5:
        if (Wait())
            m_SubCase = 2;
        break;
    case 2:
    {
        float rumbo = 0.0f;
        // The heading is tested again because the target may have moved during the wait of phase
        // 5.
        if (!Direction(m_TropaEnemigaDisparo, m_TargetPosDisparo, rumbo) ||
            std::fabs(AngleDifference(soldado.m_svcDatosUnidad.m_Ang, rumbo)) >= kEncarado)
        {
            m_SubCase = 13;
            break;
        }
        Play(kAnimDisparar);
        m_WaitFrames = soldado.GetAnimationLength(kAnimDisparar) + DrawT();
        m_FrameCount = 0;
        m_SubCase = 3;
        break;
    }
    case 3:
    {
        ++m_FrameCount;
        // A firing animation shorter than the shot's step still fires, at its last step.
        const uint32_t paso = std::min(kPasoDelDisparo, m_WaitFrames > 1 ? m_WaitFrames - 1 : 1);
        // With a wait of 40 the shot leaves on step 14, with one of 10 on step 9. The test is for
        // equality, so one run of the animation gives one shot.
        if (m_FrameCount == paso)
            Shoot();
        if (m_FrameCount + 1 < m_WaitFrames)
            break;
        // With the target gone the gun rests. Otherwise the next shot takes over the current
        // target, and the pause of phase 5 comes before it.
        if (m_TropaEnemiga == nullptr && !Vec3NotEqual(m_TargetPos, kZeroVector3))
        {
            Play(kAnimDescansarAnclada);
            m_SubCase = 13;
            break;
        }
        m_TropaEnemigaDisparo = m_TropaEnemiga;
        m_TargetPosDisparo = m_TargetPos;
        m_SubCase = 4;
        break;
    }
    case 4:
        m_FrameCount = 0;
        m_WaitFrames = 20;
        m_SubCase = 5;
        break;
    case 6:
        m_WaitFrames = soldado.GetAnimationLength(kAnimDejar);
        m_FrameCount = 0;
        Play(kAnimDejar);
        m_SubCase = 7;
        break;
    case 7:
        if (Wait())
            m_SubCase = 8;
        break;
    case 8:
        // With the tool put down the gun is anchored like any other: a gun never anchored could not fire.
        m_FrameCount = 0;
        m_SubCase = 9;
        break;
    case 9:
        Play(kAnimAnclar);
        m_WaitFrames = soldado.GetAnimationLength(kAnimAnclar) + DrawT();
        m_FrameCount = 0;
        m_SubCase = 10;
        break;
    case 10:
        if (Wait())
        {
            m_Anclada = true;
            Play(kAnimDescansarAnclada);
            m_SubCase = 13;
        }
        break;
    case 11:
        Play(kAnimDesanclar);
        m_WaitFrames = soldado.GetAnimationLength(kAnimDesanclar) + DrawT();
        m_FrameCount = 0;
        m_SubCase = 12;
        break;
    case 12:
        if (Wait())
        {
            m_Anclada = false;
            // The one place where this state finishes by itself, once the gun has been unanchored.
            SetFinished(kFinHecho);
        }
        break;
    case 13:
    {
        if (EngineState() == game::MOTOR_EJECUTANDO)
            break;
        // Copied before the heading is known, so that phase 2 and Shoot work on the same target
        // that the turn is made for.
        m_TropaEnemigaDisparo = m_TropaEnemiga;
        m_TargetPosDisparo = m_TargetPos;
        float rumbo = 0.0f;
        if (!Direction(m_TropaEnemiga, m_TargetPos, rumbo))
            break;
        const float diferencia = AngleDifference(soldado.m_svcDatosUnidad.m_Ang, rumbo);
        if (std::fabs(diferencia) < kEncarado)
        {
            m_SubCase = 2;
            break;
        }
        Turn(rumbo, diferencia);
        break;
    }
    case 14:
    case 17:
        if (Wait())
            StartTurnCycle(m_SubCase == 14);
        break;
    case 15:
    case 18:
        EndTurnCycle(m_SubCase == 15);
        break;
    case 16:
    case 19:
        if (Wait())
        {
            StopEngine();
            Play(kAnimDescansarAnclada);
            m_SubCase = 13;
        }
        break;
    default: // 21: a melee sub-state runs
        break;
    }
}

void UnidadState_Art_Disparar::Shoot()
{
    // Targets cleared while the gun was firing (one come too close) let the shot go nowhere.
    CUnidadBase& soldado = *m_UnidadAI;
    CTropaBase* tropa = soldado.m_svcDatosUnidad.m_pTropa;
    if (m_TropaEnemigaDisparo == nullptr && !Vec3NotEqual(m_TargetPosDisparo, kZeroVector3))
        return;
    const uint32_t tipo = tropa != nullptr ? tropa->m_svcDatosTropa.m_TipoTropa : 0;
    MuzzleEffect(soldado, tipo == 0x1000 ? 21u : static_cast<uint32_t>(LocalRandomRange(18, 20)));
    // About one shot in eight from the local player's guns also plays this sound.
    if (tropa != nullptr && tropa->IsOwnedByLocalHuman() &&
        static_cast<float>(LocalRandomRange(0, 32767)) / 32767.0f > 0.88f)
        PlayerSoundAt(StrHandle("S_ADIST_FIRE_ART"), *tropa, true);
    if (tropa != nullptr)
        Launch(*tropa);
}

// Works out one shot: muzzle, aim with its error, landing point within range, then the velocity
// that reaches it. The draws come in a fixed order, x error, z error and flight time; another
// order would give different shots from the same random sequence.
void UnidadState_Art_Disparar::Launch(CTropaBase& tropa)
{
    CUnidadBase& soldado = *m_UnidadAI;
    const game::svcDatosUnidad& datos = soldado.m_svcDatosUnidad;
    const game::svcDatosTropa& propia = tropa.m_svcDatosTropa;
    // 1. The muzzle, never below the ground.
    TVector3 origen{datos.m_Pos.pos.x, datos.m_Height, datos.m_Pos.pos.y};
    origen.y = std::max(origen.y, soldado.GetGroundHeightAt(datos.m_Pos.pos));
    // 2. Precision and aim.
    m_CurrentPrecision = m_Precision;
    TVector3 mira = m_TargetPosDisparo;
    const CTropaAI* aiObjetivo =
        m_TropaEnemigaDisparo != nullptr ? m_TropaEnemigaDisparo->m_svcDatosTropa.m_pTropaAI : nullptr;
    // A moving battalion wipes out the precision gained by repeated shots, and is aimed at by its
    // ground position instead of its first soldier.
    if (m_TropaEnemigaDisparo != nullptr && aiObjetivo != nullptr && aiObjetivo->IsMoving())
    {
        m_NumDisparos = 0;
        mira = TroopGroundPosition(*m_TropaEnemigaDisparo);
    }
    else
    {
        // Each earlier shot adds 0.075, up to 0.9: from a base of 0.5, four shots give 0.8 and six
        // stop at 0.9. The max below keeps a base above 0.9 from being lowered.
        const float ganada = std::min(m_Precision + static_cast<float>(m_NumDisparos) * 0.075f, 0.9f);
        m_CurrentPrecision = std::max(m_Precision, ganada);
        if (m_TropaEnemigaDisparo != nullptr)
            mira = FirstSoldierPosition(*m_TropaEnemigaDisparo);
    }
    // 3. The spread, x first, then z.
    const float s = 2500.0f - 2500.0f * m_CurrentPrecision;
    // The error shrinks as precision grows: at 0.8, s is 500, and the aim shifts by up to 500
    // units either way on each axis.
    TVector3 apunte = mira;
    apunte.x += RandomFloat() * 2.0f * s - s;
    apunte.z += RandomFloat() * 2.0f * s - s;
    // 4.-5. The muzzle raised, the flight time.
    origen.y += kDispararAlzaBoca;
    const bool curva = IsArcingType(propia.m_TipoTropa);
    const float fps = static_cast<float>(GetGameTimer().GetRate());
    // Counted in steps: at 20 per second and a draw of 0.5, an arcing shot takes 30 and any other
    // 50.
    const float t = fps * ((curva ? 1.25f : 2.25f) + RandomFloat() * 0.5f);
    // 6. The range, longer downhill.
    float alcance = propia.m_fRngDis3;
    // A range of 4000 fired from 300 above the aim becomes 4300; the gain stops at half the range,
    // here 2000.
    if (origen.y > apunte.y)
        alcance += std::min(origen.y - apunte.y, alcance / 2.0f);
    // 7. The landing point, clamped to a quarter of the range .. the range.
    float d = Horizontal(origen, apunte);
    // The gun's own heading serves when muzzle and aim coincide on the ground, where there is no
    // direction to divide out.
    TVector2 dir{std::sin(datos.m_Ang), std::cos(datos.m_Ang)};
    if (d > 0.0f)
        dir = {(apunte.x - origen.x) / d, (apunte.z - origen.z) / d};
    bool minimo = false;
    if (d > alcance)
        d = alcance;
    // With a range of 4000, an aim 600 away lands at 1000 and one 5000 away at 4000. minimo
    // remembers the near case for the trajectory type.
    if (d < alcance / 4.0f)
    {
        d = alcance / 4.0f;
        minimo = true;
    }
    const TVector2 caida2{origen.x + dir.x * d, origen.z + dir.y * d};
    const TVector3 caida{caida2.x, soldado.GetGroundHeightAt(caida2), caida2.y};
    // 8. The velocity for a flight of t steps.
    const float tv = std::max(t, 1.0f);
    // Solves dy = vy * t - 4.9 * t * t for the upward speed: 30 steps and a drop of 150 give -5 +
    // 147 = 142. The horizontal speed is plain distance over steps.
    TVector3 vel{(caida.x - origen.x) / tv, (caida.y - origen.y) / tv + kGravedadMedia * tv,
                 (caida.z - origen.z) / tv};
    SLanzamientoBala bala;
    bala.m_TipoTrayectoria = 0;
    bala.m_MaxRebotes = 0;
    bala.m_factorReduccionImpacto = 1.0f;
    if (curva)
    {
        // 9. Arcing fire over the ground between.
        const float dy = caida.y - origen.y;
        bool obstaculo = false;
        float anguloObstaculo = 0.0f;
        // Looks for ground above the straight line to a lower landing point, sampled every 500
        // units over the first half of the way and no farther than 2500: at 500, 1000 and 1500 for
        // a distance of 3000.
        if (caida.y < origen.y)
        {
            const float recta = std::atan2(dy, d);
            const float limite = std::clamp(d / 2.0f, 500.0f, 2500.0f);
            float exceso = 0.0f;
            for (float paso = 500.0f; paso <= limite; paso += 500.0f)
            {
                const TVector2 muestra{origen.x + dir.x * paso, origen.z + dir.y * paso};
                const float h = soldado.GetGroundHeightAt(muestra) + kDispararAlzaBoca - origen.y;
                const float angulo = std::atan2(h, paso);
                // The sample highest above the line, as an angle, decides. Flat ground counts too:
                // with d at 2000 and the muzzle 150 up, the line falls 4.3 degrees while the
                // samples lie at 0, so the minimum launch angle below applies.
                if (angulo - recta > exceso)
                {
                    exceso = angulo - recta;
                    anguloObstaculo = angulo;
                    obstaculo = true;
                }
            }
        }
        if (!obstaculo)
        {
            // Along the line O-P halved, across it doubled, in the vertical plane through both.
            const TVector3 linea{caida.x - origen.x, dy, caida.z - origen.z};
            const float largo = std::sqrt(linea.x * linea.x + linea.y * linea.y + linea.z * linea.z);
            if (largo > 0.0f)
            {
                const TVector3 u{linea.x / largo, linea.y / largo, linea.z / largo};
                const float a = vel.x * u.x + vel.y * u.y + vel.z * u.z;
                const TVector3 cruz{vel.x - a * u.x, vel.y - a * u.y, vel.z - a * u.z};
                // On a level line this halves the forward speed and doubles the climb: a flight of
                // 30 steps becomes one of 60 that ends at the same point after a higher arc.
                vel = {0.5f * a * u.x + 2.0f * cruz.x, 0.5f * a * u.y + 2.0f * cruz.y,
                       0.5f * a * u.z + 2.0f * cruz.z};
            }
        }
        else
        {
            // The launch angle is at least 15 degrees, even if the obstacle lies lower.
            const float theta = std::max(0.2617994f, anguloObstaculo);
            // A flight of at least one step: the launch divides by it.
            const float t2 =
                std::max(1.0f, std::sqrt(std::fabs(2.0f * (d * std::tan(theta) - dy)) * 0.10204081f));
            // t2 follows from the launch angle by dy = d * tan(theta) - 4.9 * t2 * t2, with
            // 0.10204081 as 1 / 9.8. For d 2000, 15 degrees and dy -150 it is about 11.8 steps,
            // giving 169 forward and 45 upward per step, which is again 15 degrees.
            vel = {(caida.x - origen.x) / t2, dy / t2 + kGravedadMedia * t2, (caida.z - origen.z) / t2};
        }
        // Type 0 stays with the shots that do not arc; arcing ones get 1 when pushed out to the
        // minimum distance and 2 otherwise.
        bala.m_TipoTrayectoria = minimo ? 1 : 2;
        const svcDatosBatalla* constantes = soldado.GetDatosBatalla();
        const svcDatosBatalla::SDatosArtilleria porDefecto{};
        // Without battle data a default record supplies the bounce values.
        const auto& trayectoria = constantes != nullptr ? constantes->m_DatosTrayectoriaArt : porDefecto;
        bala.m_MaxRebotes = trayectoria.m_NumRebotes;
        bala.m_factorReduccionImpacto = trayectoria.m_ReboteAbsorcionSuelo;
    }
    // 10. The ball.
    bala.m_Pos[0] = origen.x;
    bala.m_Pos[1] = origen.y;
    bala.m_Pos[2] = origen.z;
    bala.m_Vel[0] = vel.x;
    bala.m_Vel[1] = vel.y;
    bala.m_Vel[2] = vel.z;
    bala.m_OwnerID = propia.m_uIDTropa;
    bala.m_SplashRadius = 100.0f;
    bala.m_Damage = static_cast<uint32_t>(m_Damage);
    bala.m_TicsTrayectoria = t;
    bala.m_fMaxAvance = 0.0f;
    // A null result from the factory stays null through the dynamic_cast, and then no ball is set
    // up. The ball is handed to the battalion's AI only if that is the artillery one.
    if (auto* proc = dynamic_cast<CBalaCanon*>(CObjectFactory::Create("BALA_CANION", &tropa)))
    {
        proc->Init(bala);
        if (auto* ai = dynamic_cast<CTropaAIArtilleria*>(tropa.m_svcDatosTropa.m_pTropaAI))
            ai->AddBala(proc);
    }
    // The sound and the count do not depend on the ball having been created; the count feeds the
    // precision of the next shot.
    tropa.PlaySoundAt(kAudioDisparoArt, 0, {origen.x, origen.z});
    ++m_NumDisparos;
}

// True in phases 6 to 12, while the tool is put down or the gun is anchored or unanchored.
bool UnidadState_Art_Disparar::IsBusy() const
{
    return m_SubCase >= 6 && m_SubCase <= 12;
}

// Phase 21 has no case in Update, so the gun's work stands still and only the melee sub-state is
// stepped until EndMelee.
void UnidadState_Art_Disparar::StartMelee(const SUnidadStateParams* pAttacker)
{
    m_SubCase = 21;
    ChangeSubState(kAccionMelee, pAttacker, StrHandle());
}

// The copy made for the shot is cleared as well, so a firing animation already under way passes
// its shot step without launching anything, and phase 3 then goes to rest.
void UnidadState_Art_Disparar::ClearTarget()
{
    m_TropaEnemiga = nullptr;
    m_TargetPos = {};
    m_TropaEnemigaDisparo = nullptr;
    m_TargetPosDisparo = {};
}

// Work resumes at phase 13 without anchoring again, and the target is kept, so the gun turns or
// fires as soon as its heading has been checked.
void UnidadState_Art_Disparar::EndMelee()
{
    m_SubCase = 13;
    if (m_UnidadAI != nullptr)
        Play(kAnimDescansarAnclada);
    ClearSubState(true);
}

#include "platform/Safeguards.h"
