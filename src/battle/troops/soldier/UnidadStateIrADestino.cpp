// The soldier's go-to state and the gun crew's.
#include "battle/troops/soldier/UnidadStateIrADestino.h"

#include "battle/movement/combat/ModeloCombate.h"
#include "battle/movement/engines/CMotor.h"
#include "battle/movement/engines/CMotorUnidad.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/navigation/TerrainKinds.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/data/DatosBatalla.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "core/runtime/GameTimer.h"
#include "core/runtime/Random.h"
#include "graphics/scene/AnimationSet.h"
#include "graphics/scene/EffectTable.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/GrxTroopGroup.h"
#include "render/scene/AnimController.h"

#include <algorithm>
#include <cmath>

namespace
{
// These values travel both ways: SendOrder gives m_Motivo to the engine as its action type, and
// UpdateMoving reads the type of the current order back through SetMoveKind.
constexpr int32_t kMotivoFormacion = 0;
constexpr int32_t kMotivoFormacionLenta = 1;
constexpr int32_t kMotivoCarga = 4;
/// Squared step lengths at which a horseman changes gait.
constexpr float kCaballoACorrer = 930.0f;
// The gap below kCaballoACorrer keeps a horseman from flickering between gaits: a step of 30.2,
// about 912 squared, leaves a walk walking and a run running.
constexpr float kCaballoAAndar = 900.0f;
/// The troop type whose soldiers wait with "ESPERAR" for their battalion.
constexpr uint32_t kTipoTropaEspera = 0x1000;
/// Turn-cycle playback factors of a horseman and of a gun crew member.
constexpr float kGiroCaballeria = 0.6369589f;
constexpr float kGiroArtilleria = 3.8217537f;
// Every terrain bit except the obstacle's, so that the straight-line test in SetParams stops at
// obstacles whatever the battalion may cross.
constexpr uint32_t kSinObstaculo = ~static_cast<uint32_t>(game::TT_OBSTACULO);

// Seconds to whole logic steps, cut and not rounded: half a second at 25 steps per second is 12.
uint32_t StepsOfIrADestino(float seconds)
{
    return static_cast<uint32_t>(static_cast<float>(GetGameTimer().GetRate()) * seconds);
}

// The vector's y holds the world's z. The result stays squared, so limits compared with it must be
// squared too.
float SquaredDistance2(const TVector2& a, const TVector2& b)
{
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return dx * dx + dz * dz;
}

CTropaAI* TroopAIOfIrADestino(const CUnidadBase& soldier)
{
    const CTropaBase* tropa = soldier.m_svcDatosUnidad.m_pTropa;
    return tropa != nullptr ? tropa->m_svcDatosTropa.m_pTropaAI : nullptr;
}

bool TroopRuns(const CUnidadBase& soldier)
{
    const CTropaBase* tropa = soldier.m_svcDatosUnidad.m_pTropa;
    return tropa != nullptr && tropa->m_svcDatosTropa.m_bCorrer;
}

bool MovingBackwards(const game::CMotor* engine)
{
    // A null engine or one of another type fails the cast and counts as going forwards.
    const auto* unidad = dynamic_cast<const game::CMotorUnidad*>(engine);
    return unidad != nullptr && unidad->GetMovementConfig().backMovement;
}

/// The duration of one pass of the turn: the angle over the turning speed, in seconds; 0 when either is 0.
float TurnSeconds(float omega, float turnSpeed)
{
    if (omega == 0.0f || turnSpeed == 0.0f)
        return 0.0f;
    // The turning speed is an angle per logic step: 1.5 at 0.05 a step takes 30 steps, which is
    // 1.2 seconds at 25 steps per second.
    return omega / turnSpeed / static_cast<float>(GetGameTimer().GetRate());
}

/// The movement per step's inverse of the animation the soldier started last; 0 when unknown.
float SpeedFactor(const CUnidadBase& soldier)
{
    const SAnimationEntry* entry = soldier.GetAnimationEntry(soldier.m_animLanzada);
    return entry != nullptr ? entry->fInverseMove : 0.0f;
}
} // namespace

// Null without a soldier or while he has no engine, so the result must be tested before use.
game::CMotor* UnidadState_IrADestino::Engine() const
{
    return m_UnidadAI != nullptr ? m_UnidadAI->m_motor : nullptr;
}

void UnidadState_IrADestino::OnEnter(IUnidadState* /*pPrevious*/, const SUnidadStateParams* pParams)
{
    // A missing record, or one of another state's type, falls back to the default order.
    const auto* params = dynamic_cast<const SIrADestinoParams*>(pParams);
    SetParams(params != nullptr ? *params : SIrADestinoParams{});
    // SetParams may already have ended the state because no reachable point was found; no order
    // must go out then.
    if (m_Finished != 0 || m_UnidadAI == nullptr)
        return;
    // A soldier his battalion moves has no target of his own to be near.
    if (!m_MovimientoTropa && ArrivedAtTarget())
    {
        SetFinished(kFinHecho);
        return;
    }
    game::CMotor* engine = Engine();
    if (engine != nullptr && m_UnidadAI->m_svcDatosUnidad.m_ClaseTropa == kClaseArtilleria)
    {
        // A gun's engine halts before and after a turn, which leaves time for the start and end
        // clips. Update resumes it once they are through, so a pause left unanswered would keep
        // the gun standing.
        CConfigMotor giros;
        giros.m_bValid = true;
        giros.m_PAUSA_ANTES_DE_GIRO = true;
        giros.m_PAUSA_DESPUES_DE_GIRO = true;
        giros.SetBit(game::CFG_PAUSA_ANTES_DE_GIRO);
        giros.SetBit(game::CFG_PAUSA_DESPUES_DE_GIRO);
        engine->SetConfig(giros, false);
    }
    // Only a move of the soldier's own is sent from here. When the battalion moves him, the state
    // just follows what his engine reports.
    if (!m_MovimientoTropa && HasTarget())
        SendOrder();
    m_SubCase = kInicio;
}

void UnidadState_IrADestino::OnExit(IUnidadState* /*pNext*/)
{
    // The engine would otherwise carry on with the order after the state that animates it has
    // gone.
    if (game::CMotor* engine = Engine())
        engine->Stop();
}

bool UnidadState_IrADestino::HasTarget() const
{
    // Both coordinates must be -1 to mean no target: (-1, 5) is a real point.
    return !(m_PosDestino.x == -1.0f && m_PosDestino.y == -1.0f);
}

bool UnidadState_IrADestino::ArrivedAtTarget() const
{
    // Within one unit, compared squared: offsets of 0.6 and 0.7 give 0.85 and count as arrived,
    // 0.8 and 0.8 give 1.28 and do not.
    return m_UnidadAI != nullptr &&
           SquaredDistance2(m_UnidadAI->m_svcDatosUnidad.m_Pos.pos, m_PosMundoDestino.pos) < 1.0f;
}

// Takes over an order and works out a reachable world point for it. It sends nothing to the engine
// beyond configuration, and it can end the state as failed, so callers check m_Finished
// afterwards.
void UnidadState_IrADestino::SetParams(const SIrADestinoParams& params)
{
    m_Motivo = params.m_Motivo;
    m_PosDestino = {params.m_X, params.m_Z};
    m_MovimientoTropa = params.m_MovimientoTropa;
    m_AngDestino = params.m_Angulo;
    // A battalion move ends here: the engine's configuration and m_PosMundoDestino stay as they
    // were.
    if (m_MovimientoTropa)
        return;
    game::CMotor* engine = Engine();
    if (engine != nullptr)
    {
        CConfigMotor externo;
        externo.m_bValid = true;
        externo.m_CONTROL_EXTERNO = true;
        externo.SetBit(game::CFG_CONTROL_EXTERNO);
        engine->SetConfig(externo, false);
        // Zero keeps the engine's own passability. The new one has to be set before the target is
        // snapped below, as that step asks the engine for it.
        if (params.m_Pasabilidad != 0)
        {
            CConfigMotor paso;
            paso.m_bValid = true;
            paso.m_PASABILIDAD = params.m_Pasabilidad;
            paso.SetBit(game::CFG_PASABILIDAD);
            engine->SetConfig(paso, false);
        }
    }
    if (!HasTarget())
        return;
    // The sector stays null until one is found; UpdateMoving repeats a failed order only when it
    // is set.
    m_PosMundoDestino = {m_PosDestino, nullptr};
    game::CNavMap* map = m_UnidadAI != nullptr ? m_UnidadAI->GetNavMap() : nullptr;
    if (map == nullptr)
        return;
    if (game::TSector* sector = map->FindSectorAt(m_PosDestino))
    {
        m_PosMundoDestino.sec = sector;
        // The snap works on m_PosMundoDestino, the point that is sent and measured for arrival,
        // while m_PosDestino keeps the point asked for.
        if (engine != nullptr)
            map->SnapToPassable(m_PosMundoDestino, engine->GetPassability());
        return;
    }
    // Outside every sector: as far along the straight line towards it as the ground allows.
    const game::svcDatosUnidad& soldado = m_UnidadAI->m_svcDatosUnidad;
    const CTropaBase* tropa = soldado.m_pTropa;
    // The battalion's terrain flags come first, then the engine's passability, then any ground;
    // the obstacle bit is taken out in each case.
    const uint32_t mascara =
        (tropa != nullptr ? tropa->m_svcDatosTropa.m_uFlagsTipoTerreno
                          : (engine != nullptr ? engine->GetPassability() : game::MASK_ANY)) &
        kSinObstaculo;
    // A copy, so that filling in a missing sector for the test leaves the soldier's own position
    // alone.
    game::TPosMundo desde = soldado.m_Pos;
    if (desde.sec == nullptr)
        desde.sec = map->FindSectorAt(desde.pos);
    game::TPosMundo parada{};
    game::TSector* final = nullptr;
    // A clear line keeps the point and takes the sector it ended in. A blocked one moves both
    // targets to the stopping point, and without a sector there the order fails.
    if (map->IsLineWalkable(desde, m_PosMundoDestino, mascara, &parada, &final))
        m_PosMundoDestino.sec = final;
    else if (parada.sec != nullptr)
    {
        m_PosMundoDestino = parada;
        m_PosDestino = parada.pos;
    }
    else
        SetFinished(kFinFallido);
}

void UnidadState_IrADestino::Retarget(const SIrADestinoParams& params)
{
    SetParams(params);
    if (m_Finished != 0)
        return;
    if (!m_MovimientoTropa && ArrivedAtTarget())
    {
        SetFinished(kFinHecho);
        return;
    }
    // Turn-start and pick-up clips play to their end instead of being cut off. Any other sub-case
    // goes back to kInicio, where UpdateStart reads the engine's state afresh.
    if (m_SubCase != kGiroInicio && m_SubCase != kCogiendo && m_SubCase != kCogiendoEspera)
        m_SubCase = kInicio;
}

void UnidadState_IrADestino::RefreshAnim(bool forceRun)
{
    ChooseMoveAnim(false, forceRun);
}

void UnidadState_IrADestino::SetMoveKind(int32_t kind)
{
    // UpdateMoving calls this on every step of an order with an action type; without the test a
    // terrain animation would start again each time.
    if (kind == m_Motivo)
        return;
    m_Motivo = kind;
    ChooseMoveAnim(false, false);
}

void UnidadState_IrADestino::PlayAnim(int32_t anim)
{
    if (m_UnidadAI != nullptr)
        m_UnidadAI->PlayAnimationDefault(anim, RandomFloat(), true);
    // CheckGait counts from here: a gait must last more than half a second before it may change.
    m_NumFramesLastAnim = 0;
}

void UnidadState_IrADestino::PlayRest()
{
    PlayAnim(kAnimDescansar1);
}

// The first rule that fits wins: charge, run, reforming walk, tired walk, plain walk. forceWalk
// skips the first two; forceRun brings in the run but does not displace a charge, and it beats
// forceWalk when both are set.
void UnidadState_IrADestino::ChooseMoveAnim(bool forceWalk, bool forceRun)
{
    if (m_UnidadAI == nullptr)
        return;
    if (forceWalk && forceRun)
        forceWalk = false;
    CUnidadBase& soldado = *m_UnidadAI;
    const CTropaAI* ai = TroopAIOfIrADestino(soldado);
    const bool atras = MovingBackwards(Engine());
    int32_t anim = 0;
    if (m_Motivo == kMotivoCarga && !forceWalk)
        anim = soldado.GetChargeAnim();
    else if ((ai != nullptr && ai->CanRun(true) && TroopRuns(soldado) && !forceWalk) || forceRun)
        anim = atras ? kAnimCorrerAtras : soldado.GetRunAnim();
    else if (m_Motivo == kMotivoFormacion || m_Motivo == kMotivoFormacionLenta)
        anim = atras ? kAnimAndarAtras : kAnimAndarReformar;
    else if (ai != nullptr && ai->IsFatigued())
        anim = soldado.GetTiredWalkAnim();
    else
        anim = atras ? kAnimAndarAtras : soldado.GetWalkAnim();

    const int32_t terreno = TerrainWalkAnim();
    // Ground with its own walk overrides the chosen gait, except in a charge whose AI reports the
    // melee point near. It is started without the same-gait test below, so every call restarts it.
    if (terreno != 0 && (m_Motivo != kMotivoCarga || ai == nullptr || !ai->IsMeleePointNear()))
    {
        PlayAnim(terreno);
        return;
    }
    // A clip of the same gait runs on instead of starting over. Two animations that both count as
    // walking are therefore not exchanged while one of them plays.
    const bool mismoPaso = (CUnidadBase::IsWalkAnim(anim) && soldado.IsPlayingWalk()) ||
                           (CUnidadBase::IsRunAnim(anim) && soldado.IsPlayingRun()) ||
                           (CUnidadBase::IsChargeAnim(anim) && soldado.IsPlayingCharge());
    if (!mismoPaso)
        PlayAnim(anim);
}

int32_t UnidadState_IrADestino::TerrainWalkAnim() const
{
    // Needs m_UnidadAI set; ChooseMoveAnim has tested it. Zero means the ground asks for no walk
    // of its own.
    const svcModeloCombate* modelo = m_UnidadAI->GetModeloCombate();
    const game::TSector* sector = m_UnidadAI->m_svcDatosUnidad.m_Pos.sec;
    if (modelo == nullptr || sector == nullptr)
        return 0;
    return modelo->GetTerrainModifiers(sector->terrain).m_AniAndar;
}

void UnidadState_IrADestino::CheckGait()
{
    if (m_UnidadAI == nullptr)
        return;
    CUnidadBase& soldado = *m_UnidadAI;
    // The gait is the one this state last started on the model: asked every step, it is read from the
    // soldier instead of his animation controller.
    const int32_t actual = soldado.m_animLanzada;
    if (m_Motivo == kMotivoCarga)
    {
        // A charge ignores the speed: it is only put back if something else was started in
        // between.
        if (!CUnidadBase::IsChargeAnim(actual))
            ChooseMoveAnim(false, false);
        return;
    }
    const int32_t clase = soldado.m_svcDatosUnidad.m_ClaseTropa;
    // Reforming soldiers and gun crews keep the gait ChooseMoveAnim gave them, however fast they
    // move.
    if (m_Motivo == kMotivoFormacion || clase == kClaseArtilleria)
        return;
    const game::CMotor* engine = Engine();
    const float s = engine != nullptr ? engine->GetLastInc2Pos() : 0.0f;
    // Without movement in the last step there is no speed to judge by, so the gait stays.
    if (s == 0.0f)
        return;
    const float velNor = soldado.m_svcDatosUnidad.m_fVelNor;
    const bool caballo = clase == kClaseCaballeria;
    // At 25 steps per second this is 12, so the earliest change comes with a count of 13.
    const uint32_t minimo = StepsOfIrADestino(0.5f);
    if (CUnidadBase::IsWalkAnim(actual))
    {
        // Away from cavalry the limits scale with m_fVelNor: at 2 the run starts from a squared
        // step of 56 and the walk returns at 48, and anything between keeps the current gait.
        if (s >= (caballo ? kCaballoACorrer : 28.0f * velNor) && m_NumFramesLastAnim > minimo)
            PlayAnim(soldado.GetRunAnim());
    }
    else if (CUnidadBase::IsRunAnim(actual))
    {
        // The walk is forced because a battalion with its run flag set would otherwise get the run
        // straight back.
        if (s <= (caballo ? kCaballoAAndar : 24.0f * velNor) && m_NumFramesLastAnim > minimo)
            ChooseMoveAnim(true, false);
    }
}

void UnidadState_IrADestino::UpdateAnimSpeed()
{
    if (m_UnidadAI == nullptr)
        return;
    const game::CMotor* engine = Engine();
    const float s = engine != nullptr ? engine->GetLastInc2Pos() : 0.0f;
    if (s == 0.0f)
        return;
    // The root turns the squared step into its length, so the feet match the ground covered. With
    // a factor of 0.5, a squared step of 4 plays at 1.0 and one of 16 would give 2.0 but is held
    // at 1.5.
    float speed = std::min(std::sqrt(s) * SpeedFactor(*m_UnidadAI), 1.5f);
    const int32_t clase = m_UnidadAI->m_svcDatosUnidad.m_ClaseTropa;
    // The class numbers are tested as a range. The floor also covers an unknown animation, whose
    // factor of 0 would freeze the model.
    if (clase >= kClaseInfanteria && clase <= kClaseArtilleria)
        speed = std::max(speed, 0.5f);
    m_UnidadAI->SetAnimationSpeed(speed);
}

// Callers answering an engine that already moves pass false, so that the order under way is not
// replaced by a second GoTo.
void UnidadState_IrADestino::StartMove(bool go)
{
    m_SubCase = kMoviendo;
    ChooseMoveAnim(false, false);
    if (go && !m_MovimientoTropa)
        SendOrder();
}

void UnidadState_IrADestino::StartOrient()
{
    // Only marks the wish to turn; the clip is chosen in the next Update, once the engine is found
    // paused.
    m_SubCase = kOrientando;
}

void UnidadState_IrADestino::PlayTimed(int32_t anim, uint32_t frames)
{
    // Sets up the count for WaitDone, so a sub-case that waits on that must follow a call to this.
    m_WaitFrames = frames;
    m_FrameCount = 0;
    PlayAnim(anim);
}

uint32_t UnidadState_IrADestino::TurnAnimLength(int32_t anim) const
{
    // A length of 0 does not block the cycle: WaitDone is then true at its first call.
    return m_UnidadAI != nullptr ? m_UnidadAI->GetAnimationLength(anim) : 0;
}

void UnidadState_IrADestino::PlayTurnStart()
{
    // The side must already be in m_GiroDerecha; kOrientando and PlayTurnCycle take it from the
    // sign of the turn angle.
    const int32_t anim = m_GiroDerecha ? kAnimGiroDerechaInicio : kAnimGiroIzquierdaInicio;
    PlayTimed(anim, TurnAnimLength(anim));
}

void UnidadState_IrADestino::PlayTurnEnd()
{
    const int32_t anim = m_GiroDerecha ? kAnimGiroDerechaFinal : kAnimGiroIzquierdaFinal;
    PlayTimed(anim, TurnAnimLength(anim));
}

float UnidadState_IrADestino::TurnAngle() const
{
    const game::CMotor* engine = Engine();
    // Signed: above zero is a turn to the right. Zero, also given without an engine, counts as
    // left.
    return engine != nullptr ? engine->GetPauseData().orient.varAngulo : 0.0f;
}

void UnidadState_IrADestino::PlayTurnCycle()
{
    if (m_UnidadAI == nullptr)
        return;
    const float giro = TurnAngle();
    m_GiroDerecha = giro > 0.0f;
    const int32_t anim = m_GiroDerecha ? kAnimGiroDerechaCiclo : kAnimGiroIzquierdaCiclo;
    m_WaitFrames = m_UnidadAI->GetAnimationLength(anim);
    const game::svcDatosUnidad& soldado = m_UnidadAI->m_svcDatosUnidad;
    PlayAnim(anim);
    if (soldado.m_ClaseTropa == kClaseCaballeria)
    {
        // A turn of nothing, or a horse that cannot turn, keeps the model's rate.
        const float omega = std::fabs(giro);
        const float b = TurnSeconds(omega, soldado.m_VelOrientar);
        // The angle cancels out, since b is itself the angle over the speed: 1.5 at 0.05 a step,
        // 25 steps per second and a 20-frame cycle gives 25 times the factor, about 15.9, and so
        // does any other angle.
        if (b > 0.0f)
            m_UnidadAI->SetAnimationSpeed(omega * kGiroCaballeria * static_cast<float>(m_WaitFrames) / b);
    }
    m_FrameCount = 0;
}

void UnidadState_IrADestino::SendOrder()
{
    game::CMotor* engine = Engine();
    if (engine == nullptr)
        return;
    CConfigMotor accion;
    accion.m_bValid = true;
    accion.m_TIPO_ACCION = m_Motivo;
    accion.SetBit(game::CFG_TIPO_ACCION);
    // What an earlier order left is cleared before the new type is set, and both come before GoTo.
    // A stale action type would come back through UpdateMoving and change m_Motivo.
    engine->ClearOrderConfig();
    engine->SetConfig(accion, false);
    engine->GoTo(m_PosMundoDestino, m_AngDestino, false, -1.0f, nullptr);
}

void UnidadState_IrADestino::BeginHesitation()
{
    m_TicksEmpanamientoCounter = 0;
    // A random delay of up to 0.6 seconds spreads the soldiers out. A draw of 0 ends at the next
    // update, a draw of 5 at the sixth.
    m_TicksEmpanamiento = static_cast<uint32_t>(RandomRange(0, static_cast<int>(StepsOfIrADestino(0.6f))));
    m_SubCase = kEmpanando;
}

bool UnidadState_IrADestino::WaitDone()
{
    ++m_FrameCount;
    // Ends one step short of the wait: 10 frames are through at the ninth call, and 0, 1 or 2 at
    // the first.
    return m_FrameCount + 1 >= m_WaitFrames;
}

void UnidadState_IrADestino::ResumeIfPaused()
{
    game::CMotor* engine = Engine();
    // The engine may have gone on by itself while a clip played, so only a paused one is resumed.
    if (engine != nullptr && engine->GetState() == game::MOTOR_PAUSADO)
        engine->Resume();
}

void UnidadState_IrADestino::Restart()
{
    // Resumes without asking for the state; the callers have just found the engine paused.
    if (game::CMotor* engine = Engine())
        engine->Resume();
    StartMove(false);
}

void UnidadState_IrADestino::Update()
{
    if (m_Finished != 0 || m_UnidadAI == nullptr)
        return;
    // Comes before the engine test, so dust does not depend on having an engine.
    RaiseDust();
    if (m_SubState != nullptr)
        m_SubState->Update();
    ++m_NumFramesLastAnim;
    game::CMotor* engine = Engine();
    if (engine == nullptr)
        return;
    // State, action and reason are read once for the whole step. A resume or an order given in a
    // case below does not change these copies.
    const int32_t estado = engine->GetState();
    const int32_t ultima = engine->GetLastAction();
    const int32_t razon = engine->GetPauseData().laRazon;
    const bool pausado = estado == game::MOTOR_PAUSADO;
    // Finished with an action other than 0 is still part of a move; only finished with action 0 is
    // rest.
    const bool enMarcha =
        estado == game::MOTOR_EJECUTANDO || (estado == game::MOTOR_FINALIZADO && ultima != 0);
    const bool parado = estado == game::MOTOR_FINALIZADO && ultima == 0;
    CUnidadBase& soldado = *m_UnidadAI;
    switch (m_SubCase)
    {
    case kMoviendo:
        UpdateMoving(*engine);
        break;
    case kEsperandoTropa:
        // The soldier reached his place in a battalion move and stands by; his engine moving again
        // brings him back to kMoviendo without a new order.
        if (enMarcha)
            StartMove(false);
        else if (pausado)
            engine->Resume();
        else if (estado == game::MOTOR_FALLIDO)
        {
            SetFinished(kFinFallido);
            return;
        }
        if (m_SubCase == kEsperandoTropa && parado)
        {
            if (soldado.GetTroopType() == static_cast<int32_t>(kTipoTropaEspera))
            {
                if (!soldado.IsAnimationPlaying(kAnimEsperar))
                    soldado.PlayAnimationDefault(kAnimEsperar, 0.0f, true);
            }
            else
                PlayRest();
        }
        break;
    case kEsperaReanudar:
        if (WaitDone())
        {
            ResumeIfPaused();
            StartMove(false);
        }
        break;
    case kOrientando:
        if (pausado)
        {
            m_GiroDerecha = TurnAngle() > 0.0f;
            // The left-hand clip stands for both sides: a model that has it is taken to have the
            // right-hand one too.
            if (soldado.HasAnimation(kAnimGiroIzquierdaInicio))
            {
                PlayTurnStart();
                m_SubCase = kGiroInicio;
            }
            else
            {
                PlayTurnCycle();
                // Without a start clip the engine turns at once, together with the cycle.
                ResumeIfPaused();
                m_SubCase = kGirando;
            }
        }
        break;
    case kGiroInicio:
        // The engine stays paused through the start clip, so the body begins to turn only with the
        // cycle.
        if (WaitDone())
        {
            PlayTurnCycle();
            m_SubCase = kGirando;
            ResumeIfPaused();
        }
        break;
    case kGirando:
        if (pausado)
        {
            // Paused before a turn again means another turn follows, which starts over from
            // kOrientando. Otherwise the turn is over and closes with its end clip, or goes
            // straight on when the model has none.
            if (soldado.HasAnimation(kAnimGiroIzquierdaInicio) &&
                razon == game::CMotorUnidad::PAUSA_ANTES_GIRO)
                StartOrient();
            else if (!soldado.HasAnimation(kAnimGiroIzquierdaFinal))
                Restart();
            else
            {
                PlayTurnEnd();
                m_SubCase = kGiroFinal;
            }
        }
        else if ((estado == game::MOTOR_FINALIZADO && ultima != 0) ||
                 (estado == game::MOTOR_EJECUTANDO && (ultima == 1 || ultima == 2)))
            StartMove(false);
        break;
    case kGiroFinal:
        if (WaitDone())
        {
            // Released only after the end clip, so the soldier does not slide off while still
            // finishing the turn; kInicio then sorts out what the engine does next.
            ResumeIfPaused();
            m_SubCase = kInicio;
        }
        break;
    case kCogiendo:
        if (soldado.HasAnimation(kAnimCoger))
        {
            PlayTimed(kAnimCoger, soldado.GetAnimationLength(kAnimCoger));
            m_SubCase = kCogiendoEspera;
        }
        else
            m_SubCase = kInicio;
        break;
    case kCogiendoEspera:
        if (WaitDone())
            m_SubCase = kInicio;
        break;
    case kDejando:
        if (soldado.HasAnimation(kAnimDejar))
        {
            PlayTimed(kAnimDejar, soldado.GetAnimationLength(kAnimDejar));
            m_SubCase = kDejandoEspera;
        }
        else
            m_SubCase = m_SubCaseAfter;
        // m_SubCaseAfter has to be set before kDejando is entered: it is where the state goes,
        // with or without the clip.
        break;
    case kDejandoEspera:
        if (WaitDone())
            m_SubCase = m_SubCaseAfter;
        break;
    case kInicio:
        UpdateStart(*engine);
        break;
    case kEmpanando:
        // After the delay a paused engine is released, a moving one is followed, and anything else
        // is judged again from kInicio.
        if (++m_TicksEmpanamientoCounter > m_TicksEmpanamiento)
        {
            if (pausado)
                Restart();
            else if (enMarcha)
                StartMove(false);
            else
                m_SubCase = kInicio;
        }
        break;
    default:
        break;
    }
}

void UnidadState_IrADestino::UpdateMoving(game::CMotor& motor)
{
    game::CMotor* engine = &motor;
    // A failed move of his own is tried again as long as the target lies in a sector. The state is
    // read anew below, so the outcome of this order is what counts.
    if (engine->GetState() == game::MOTOR_FALLIDO && m_PosMundoDestino.sec != nullptr && !m_MovimientoTropa)
        SendOrder();
    const CConfigMotor& orden = engine->GetOrderConfig();
    if (orden.m_bValid && orden.TestBit(game::CFG_TIPO_ACCION))
        SetMoveKind(orden.m_TIPO_ACCION);
    // Another sector may have other ground, and with it another walk.
    if (engine->GetLastAction() == game::ACCION_OTRO_SECTOR)
        ChooseMoveAnim(false, false);
    const int32_t estado = engine->GetState();
    if (estado == game::MOTOR_FINALIZADO && engine->GetLastAction() == 0)
    {
        // His own move ends the state at rest; a battalion move keeps it alive in kEsperandoTropa
        // for the next one.
        if (!m_MovimientoTropa)
        {
            SetFinished(kFinHecho);
            return;
        }
        if (!m_UnidadAI->HasAnimation(kAnimDejar))
            PlayRest();
        m_SubCase = kEsperandoTropa;
    }
    else if (estado == game::MOTOR_PAUSADO)
    {
        switch (engine->GetPauseData().laRazon)
        {
        case game::CMotorUnidad::PAUSA_ANTES_GIRO:
            StartOrient();
            break;
        case game::CMotorUnidad::PAUSA_DESPUES_GIRO:
            if (m_UnidadAI->HasAnimation(kAnimGiroIzquierdaFinal))
            {
                PlayTurnEnd();
                m_SubCase = kGiroFinal;
            }
            else
                Restart();
            break;
        case game::CMotorUnidad::PAUSA_EMPANAR:
            BeginHesitation();
            break;
        default:
            break;
        }
    }
    // A case above may have just started a turn clip, the rest pose or the hesitation; gait and
    // playback speed must not be laid over those.
    if (m_SubCase == kMoviendo)
    {
        CheckGait();
        UpdateAnimSpeed();
    }
    m_FirstTime = false;
}

void UnidadState_IrADestino::UpdateStart(game::CMotor& motor)
{
    game::CMotor* engine = &motor;
    CUnidadBase& soldado = *m_UnidadAI;
    const int32_t estado = engine->GetState();
    const int32_t ultima = engine->GetLastAction();
    if (estado == game::MOTOR_PAUSADO)
    {
        switch (engine->GetPauseData().laRazon)
        {
        case game::CMotorUnidad::PAUSA_ANTES_GIRO:
            StartOrient();
            break;
        case game::CMotorUnidad::PAUSA_DESPUES_GIRO:
            PlayTurnEnd();
            m_SubCase = kGiroFinal;
            break;
        case game::CMotorUnidad::PAUSA_COMIENZO:
            // A gun crew picks its gun up once and then waits with it until it moves.
            if (soldado.m_svcDatosUnidad.m_ClaseTropa == kClaseArtilleria)
            {
                // Seen over several steps: the first pause sends the crew to kCogiendo, the clip
                // brings it back here with kAnimCoger as the last one started, and that switches
                // to kAnimEsperar, which later steps leave alone.
                if (soldado.m_animLanzada == kAnimCoger)
                {
                    soldado.PlayAnimationDefault(kAnimEsperar, 0.0f, true);
                    m_NecesarioCoger = false;
                }
                else if (m_NecesarioCoger && soldado.m_animLanzada != kAnimEsperar)
                {
                    m_SubCase = kCogiendo;
                    m_NecesarioCoger = false;
                }
            }
            break;
        case game::CMotorUnidad::PAUSA_EMPANAR:
            BeginHesitation();
            break;
        default:
            break;
        }
    }
    else if (estado == game::MOTOR_EJECUTANDO || (estado == game::MOTOR_FINALIZADO && ultima != 0))
        StartMove(false);
    else if (estado == game::MOTOR_FINALIZADO && ultima == 0 && ArrivedAtTarget())
        SetFinished(kFinHecho);
}

void UnidadState_IrADestino::RaiseDust()
{
    const svcDatosBatalla* datos = m_UnidadAI->GetDatosBatalla();
    const game::svcDatosUnidad& soldado = m_UnidadAI->m_svcDatosUnidad;
    const int32_t clase = soldado.m_ClaseTropa;
    if (datos == nullptr || clase < 0 || clase >= static_cast<int32_t>(kNumClasesTropa))
        return;
    const svcDatosBatalla::SHumoTropa& humo = datos->m_HumoTropa[clase];
    // Frequency and size start from the troop class and are multiplied by the ground's own values;
    // a zero in either means no dust.
    float frecuencia = humo.m_fFreq;
    float escala = humo.m_fSize;
    if (frecuencia == 0.0f || escala == 0.0f)
        return;
    const game::TSector* sector = soldado.m_Pos.sec;
    if (sector == nullptr)
    {
        game::CNavMap* map = m_UnidadAI->GetNavMap();
        sector = map != nullptr ? map->FindSectorAt(soldado.m_Pos.pos) : nullptr;
    }
    if (sector == nullptr)
        return;
    const int32_t indice = game::TerrainKindIndex(sector->terrain);
    // Ground outside the table leaves the class's values as they are.
    if (indice >= 0 && indice < static_cast<int32_t>(game::kTerrainKindCount))
    {
        frecuencia *= datos->m_HumoTerreno[indice].m_fFreq;
        escala *= datos->m_HumoTerreno[indice].m_fSize;
    }
    if (frecuencia <= 0.0f || escala == 0.0f)
        return;
    const float L = static_cast<float>(GetGameTimer().GetRate());
    // At most one puff per step. Above the step rate the range drawn from below would shrink to
    // nothing.
    frecuencia = std::min(frecuencia, L);
    const float r = 1.0f / frecuencia;
    // With 5 a second at 25 steps per second the draw runs from 0 to 5, and only a 0 raises a
    // puff.
    if (RandomRange(0, static_cast<int>(r * L)) != 0)
        return;
    const uint32_t efecto =
        datos->GetMoveEffect(static_cast<uint32_t>(clase), sector->terrain, TroopRuns(*m_UnidadAI));
    game::CGrxUnitModel* model = soldado.m_pGrx;
    if (model == nullptr || game::GetScene() == nullptr)
        return;
    if (game::CGrxParticles* polvo = game::CreateObjectFromDefinition(game::GetEffectTable(), efecto, 2))
    {
        const TVector3& donde = model->GetPosition();
        TMatrix4 mundo;
        TMatrix4 paso;
        // Size, then heading, then place: moved before it is turned, the dust would swing around
        // the world's origin.
        MatrixScaling(mundo, escala, escala, escala);
        MatrixRotationY(paso, model->GetYaw());
        MatrixMultiplyInPlace(mundo, paso);
        MatrixTranslation(paso, donde.x, donde.y, donde.z);
        MatrixMultiplyInPlace(mundo, paso);
        polvo->SetTransform(mundo);
    }
}

// The gun crew.

void UnidadState_Art_IrADestino::PlayAnim(int32_t anim)
{
    // The clip gets a fixed 0 where the foot soldier's gets a random value. m_NumFramesLastAnim is
    // not reset, which does no harm as CheckGait leaves artillery before reading it.
    if (m_UnidadAI != nullptr)
        m_UnidadAI->PlayAnimationDefault(anim, 0.0f, true);
}

void UnidadState_Art_IrADestino::SetMoveKind(int32_t kind)
{
    if (m_UnidadAI == nullptr)
        return;
    CUnidadBase& canon = *m_UnidadAI;
    const CTropaAI* ai = TroopAIOfIrADestino(canon);
    const bool debeCorrer = ai != nullptr && ai->CanRun(true) && TroopRuns(canon);
    // The kind alone is not enough: if the battalion is told to run while the walk plays, this
    // turns false and the animation is chosen again.
    const bool encaja = !(canon.IsPlayingWalk() && debeCorrer) && !(canon.IsPlayingRun() && !debeCorrer);
    // A listed crew member would pass only playing a walk and a run at once: a gun with a crew goes on.
    if (kind == m_Motivo && encaja && canon.m_svcDatosUnidad.m_SubUnidades.empty())
        return;
    m_Motivo = kind;
    ChooseMoveAnim(false, false);
}

void UnidadState_Art_IrADestino::UpdateAnimSpeed()
{
    if (m_UnidadAI == nullptr)
        return;
    const game::CMotor* engine = Engine();
    const float s = engine != nullptr ? engine->GetLastInc2Pos() : 0.0f;
    if (s == 0.0f)
        return;
    // No limits here, unlike the soldier's version: 2.0 stays 2.0. The crew gets the speed worked
    // out from the gun's own animation, which keeps them in step with it.
    const float speed = std::sqrt(s) * SpeedFactor(*m_UnidadAI);
    m_UnidadAI->SetAnimationSpeed(speed);
    for (CUnidadBase* sub : Crew())
        sub->SetAnimationSpeed(speed);
}

std::vector<CUnidadBase*> UnidadState_Art_IrADestino::Crew() const
{
    std::vector<CUnidadBase*> crew;
    svcGestorUnidades* unidades = svcGestorUnidades::GetCurrent();
    if (m_UnidadAI == nullptr || unidades == nullptr)
        return crew;
    // The crew is looked up by id at each call, and an id without a unit is skipped. The list may
    // be empty, so use it at once and do not keep the pointers.
    for (const uint32_t id : m_UnidadAI->m_svcDatosUnidad.m_SubUnidades)
        if (CUnidadBase* sub = unidades->FindUnidad(id))
            crew.push_back(sub);
    return crew;
}

uint32_t UnidadState_Art_IrADestino::TurnAnimLength(int32_t anim) const
{
    // The gun turns for as long as its crew's animation lasts.
    const std::vector<CUnidadBase*> crew = Crew();
    // The first member found speaks for the whole crew; with nobody left the wait is 0 and ends at
    // once.
    return crew.empty() ? 0 : crew.front()->GetAnimationLength(anim);
}

void UnidadState_Art_IrADestino::PlayTurnCycle()
{
    if (m_UnidadAI == nullptr)
        return;
    const float giro = TurnAngle();
    m_GiroDerecha = giro > 0.0f;
    const int32_t anim = m_GiroDerecha ? kAnimGiroDerechaCiclo : kAnimGiroIzquierdaCiclo;
    const float omega = std::fabs(giro);
    const float b = TurnSeconds(omega, m_UnidadAI->m_svcDatosUnidad.m_VelOrientar);
    for (CUnidadBase* sub : Crew())
    {
        // The wait ends up as the last member's cycle length; without a crew it keeps its earlier
        // value.
        m_WaitFrames = sub->GetAnimationLength(anim);
        // A turn of nothing, or a gun that cannot turn, keeps each model's rate.
        if (b > 0.0f)
            sub->SetAnimationSpeed(omega * kGiroArtilleria * static_cast<float>(m_WaitFrames) / b);
    }
    PlayAnim(anim);
    m_FrameCount = 0;
}

#include "platform/Safeguards.h"
