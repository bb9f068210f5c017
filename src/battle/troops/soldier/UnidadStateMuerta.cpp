/*
 * Runs a soldier's death from the moment he enters this state. OnEnter does the bookkeeping: it
 * records the cause, finds room to fall if he was garrisoned, and takes him out of the battalion,
 * its motor and its count. Update then advances m_SubCase: the fall starts, the body turns, the
 * animation plays out, and an infantryman may wait and writhe before the final phase. The room
 * measured on entry is reused later for the animation choice, the turn and the effect, so it must
 * be set before the first Update.
 */
#include "battle/troops/soldier/UnidadStateMuerta.h"

#include "app/services/GestorEstadisticas.h"
#include "battle/map/Construccion.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/movement/engines/CMotor.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/manager/Funeraria.h"
#include "battle/troops/soldier/EdificioApostar.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "battle/troops/soldier/UnidadStateIrADestino.h"
#include "battle/troops/states/TropaState.h"
#include "core/math/Matrix4.h"
#include "core/messaging/Msg.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/runtime/GameTimer.h"
#include "core/runtime/Random.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/GrxTroopGroup.h"
#include "platform/CrtRand.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace
{
constexpr float kMuertaPi = 3.14159265358979f;
// An eighth of pi is 22.5 degrees, so the 16 directions of the search cover the full circle.
constexpr float kGiroBusqueda = kMuertaPi / 8.0f;
constexpr float kDesplazamientoCaida = 45.0f;
constexpr float kFundidoEdificio = 5000.0f;
// Equal to 1 / (800 * 13): with the full room of 800 the largest turn is 1/13 radian a step, or
// one radian over the 13 falling steps.
constexpr float kFactorGiroCaida = 0.000096153846f;
constexpr int32_t kMotorSuspendido = 5;
constexpr int32_t kHoldMinimo = 150;
constexpr int32_t kHoldMaximo = 500;
constexpr int32_t kAnimCanonazoA = 25;
constexpr int32_t kAnimCanonazoB = 26;
constexpr float kEspacioCanonazo = 650.0f;
constexpr uint32_t kTipoTropaCazadores = 16;
constexpr uint32_t kEventoMuerte = 9;
constexpr uint32_t kHudTropaBajas = 1;
constexpr float kVidaEfecto = 3.0f;
constexpr float kRetrocesoEfectoMaximo = 100.0f;
constexpr const char* kEfectosMuerte[] = {"Effects\\Batalla\\MuerteSoldadoA.ptc",
                                          "Effects\\Batalla\\MuerteSoldadoB.ptc",
                                          "Effects\\Batalla\\MuerteSoldadoC.ptc"};

// Unit vector of a heading on the ground plane. Heading 0 points along the second coordinate and
// pi/2 along the first, so sine and cosine are not in the usual order.
TVector2 Forward(float heading)
{
    return {std::sin(heading), std::cos(heading)};
}
} // namespace

void UnidadState_Muerta::OnEnter(IUnidadState* pPrevious, const SUnidadStateParams* pParams)
{
    // The record's kind is final: its type alone tells it.
    if (pParams != nullptr && typeid(*pParams) == typeid(sDatosInit))
    {
        // A null record or one of another type leaves m_Datos as it was, with the ordinary cause
        // by default.
        const auto* datos = static_cast<const sDatosInit*>(pParams);
        m_Datos.m_Motivo = datos->m_Motivo;
        m_Datos.m_bApostada = datos->m_bApostada;
        m_Datos.m_bAnclada = datos->m_bAnclada;
        m_Datos.m_uIDEdificio = datos->m_uIDEdificio;
        m_Datos.m_uIDModulo = datos->m_uIDModulo;
    }
    m_SubCase = kInicio;
    if (m_UnidadAI == nullptr)
        return;
    CUnidadBase& unidad = *m_UnidadAI;
    game::svcDatosUnidad& soldado = unidad.m_svcDatosUnidad;
    CTropaBase* tropa = soldado.m_pTropa;

    // Only the walking states (and their kinds) answer the walking action: the others need no closer look.
    const int32_t anterior = pPrevious != nullptr ? pPrevious->GetAction() : -1;
    // Read from the outgoing state while it still exists; StartFalling uses it later to choose the
    // cavalry's animation.
    if (anterior == kAccionIrADestino)
        if (const auto* yendo = dynamic_cast<const UnidadState_IrADestino*>(pPrevious))
            m_MuertaEnMovimiento = yendo->IsMoving();

    m_EspacioParaMorir = kEspacioMaximo;
    // Coming from the garrison action, the battalion's own building and module replace whatever
    // the parameters said, and the garrisoned flag may turn false as well.
    if (anterior == kAccionApostar && tropa != nullptr)
    {
        const game::svcDatosTropa& batallon = tropa->m_svcDatosTropa;
        m_Datos.m_uIDEdificio = batallon.m_idEdificio;
        m_Datos.m_uIDModulo = batallon.m_idModulo;
        // Building 0 is the first of the list: garrisoned means the battalion holds a building.
        m_Datos.m_bApostada = batallon.m_idEdificio != kNingunId;
        if (m_Datos.m_bApostada)
            FallAwayFromWalls();
    }

    unidad.UnregisterPick();
    // Removal from the battalion's motor needs only the id, so it happens even when the soldier
    // has no motor of his own.
    if (tropa != nullptr && tropa->m_motor != nullptr)
        tropa->m_motor->RemoveUnit(soldado.m_uIDUnidad);
    if (unidad.m_motor != nullptr && unidad.m_motor->GetState() != kMotorSuspendido)
        unidad.m_motor->Stop();

    // Done ahead of the battalion check, so a soldier without a battalion is recorded too. Either
    // the flag or the cause is enough to count him as garrisoned.
    if (svcFuneraria* funeraria = unidad.GetFuneraria())
        funeraria->AddDead(soldado.m_uIDUnidad, m_Datos.m_bApostada || m_Datos.m_Motivo == kMotivoApostada,
                           -1);
    if (soldado.m_pGrx != nullptr)
        soldado.m_pGrx->LeaveGroup();

    // The rest is battalion bookkeeping: casualties, the unit list, the HUD and the battalion's
    // own end.
    if (tropa == nullptr)
        return;
    game::svcDatosTropa& batallon = tropa->m_svcDatosTropa;
    // One death is counted twice, once for each side: a fallen soldier of side 0 raises the own
    // losses at index 0 and the enemy losses at index 1. The range check protects both indexes.
    if (svcGestorEstadisticas* estadisticas = unidad.GetEstadisticas();
        estadisticas != nullptr && batallon.m_TipoBando < svcGestorEstadisticas::kNumBandos)
    {
        ++estadisticas->m_aiBajasPropias[batallon.m_TipoBando];
        ++estadisticas->m_aiBajasEnemigas[1 - batallon.m_TipoBando];
    }
    // A soldier stands in the list once as a rule: then those behind him move up in one block.
    std::vector<uint32_t>& lista = batallon.m_Unidades;
    const uint32_t id = soldado.m_uIDUnidad;
    if (const auto suyo = std::find(lista.begin(), lista.end(), id); suyo != lista.end())
    {
        // Both branches keep the order of the survivors: removing 4 turns {7, 4, 9} into {7, 9}.
        // The second one also handles repeats, so {4, 7, 4} becomes {7}.
        if (std::find(suyo + 1, lista.end(), id) == lista.end())
            lista.erase(suyo);
        else
            lista.erase(std::remove(suyo, lista.end(), id), lista.end());
    }

    sMsg hud;
    hud.m_uMsg = kHudTropaBajas;
    hud.m_P1 = batallon.m_uIDTropa;
    CTropaAI* ai = batallon.m_pTropaAI;
    // With an AI the message goes through it, and the square is reconsidered now that the list is
    // already shorter. Without one, the HUD is addressed by name.
    if (ai != nullptr)
    {
        ai->SendToHud(hud);
        ai->DropSquareIfSmall();
    }
    else
        SendMsg(StrHandle(kNombreHudBatalla), &hud);
    // The guard stops the count at zero.
    if (batallon.m_UnidadesVivas > 0)
        --batallon.m_UnidadesVivas;
    // Checked after both the list and the count have changed, since either one running out ends
    // the battalion. Testing the current action keeps a further death from entering the dead state
    // again.
    if ((batallon.m_UnidadesVivas == 0 || lista.empty()) && ai != nullptr &&
        ai->GetCurrentAction() != kTropaMuerta)
        ai->ChangeState(kTropaMuerta, nullptr, StrHandle(), true);
}

// Looks for the longest free fall: lengths go from 800 down to 50 in steps of 50, and each length
// is tried in 16 directions before a shorter one, at most 256 tests. The first segment that misses
// the module's walls wins. It relies on the building and module ids OnEnter has just stored.
void UnidadState_Muerta::FallAwayFromWalls()
{
    CUnidadBase& unidad = *m_UnidadAI;
    game::svcDatosUnidad& soldado = unidad.m_svcDatosUnidad;
    game::IEdificiosBatalla* edificios = unidad.GetEdificios();
    game::IEdificioApostar* edificio =
        edificios != nullptr ? edificios->GetEdificio(static_cast<int32_t>(m_Datos.m_uIDEdificio)) : nullptr;
    // With no building to test against, the soldier stays where he is and keeps the full room.
    if (edificio == nullptr)
        return;
    const auto modulo = static_cast<int32_t>(m_Datos.m_uIDModulo);
    const TVector2 desde = soldado.m_Pos.pos;
    float direccion = soldado.m_Ang;
    float espacio = kEspacioMaximo;
    bool libre = false;
    while (!libre && espacio > 0.0f)
    {
        for (int32_t k = 0; k < kDireccionesBusqueda; ++k)
        {
            // The search begins at his present heading and turns one way from there: k = 4 is a
            // quarter turn.
            direccion = soldado.m_Ang + static_cast<float>(k) * kGiroBusqueda;
            const TVector2 u = Forward(direccion);
            if (!edificio->SegmentHits(modulo, desde, {desde.x + u.x * espacio, desde.y + u.y * espacio}))
            {
                libre = true;
                break;
            }
            // One blocked segment is enough to set this, even if the next direction is free.
            // CreateDeathEffect reads it to shift and shrink the effect.
            m_AjusteOrientacion = true;
        }
        if (!libre)
            espacio -= kPasoEspacio;
    }
    // The loop leaves the last direction tried, 15 steps round, so the original heading has to be
    // restored. Zero room also means no turning during the fall.
    if (!libre)
    {
        espacio = 0.0f;
        direccion = soldado.m_Ang;
    }
    m_EspacioParaMorir = espacio;
    const TVector2 u = Forward(direccion);
    game::TPosMundo destino = soldado.m_Pos;
    // The shift is a fixed 45 whatever the room found. A free segment is at least 50 long, so the
    // new spot lies inside the stretch just tested.
    destino.pos = {desde.x + u.x * kDesplazamientoCaida, desde.y + u.y * kDesplazamientoCaida};
    if (game::CNavMap* mapa = unidad.GetNavMap())
        destino = mapa->Locate(destino.pos, 0xFFFFFFFFu);
    // When the map gives no sector for the new spot, the soldier's previous one is kept.
    if (destino.sec == nullptr)
        destino.sec = soldado.m_Pos.sec;
    // Half a turn puts his back to the free direction, so the room to fall into lies behind him.
    const float rumbo = direccion + kMuertaPi;
    if (unidad.m_motor != nullptr)
    {
        // OnEnter stops the motor only after this method returns, so it is stopped here before
        // being moved.
        if (unidad.m_motor->GetState() != kMotorSuspendido)
            unidad.m_motor->Stop();
        unidad.m_motor->PlaceAt(destino, rumbo, true);
    }
    // Written to the soldier's record too, so the new place holds with or without a motor.
    soldado.m_Pos = destino;
    soldado.m_Ang = rumbo;
}

// One step of the death. Once in kMuerta the switch does nothing more, but the fade check before
// it still runs, so a body can vanish long after the fall.
void UnidadState_Muerta::Update()
{
    if (m_UnidadAI == nullptr)
        return;
    CUnidadBase& unidad = *m_UnidadAI;
    game::svcDatosUnidad& soldado = unidad.m_svcDatosUnidad;
    // A garrisoned body fades out with its module: from the destruction on, each step asks for
    // zero alpha again.
    if (m_Datos.m_bApostada && soldado.m_pGrx != nullptr && unidad.GetObjetosMapa() != nullptr)
        if (const game::CConstruccion* edificio =
                unidad.GetObjetosMapa()->GetConstruccion(m_Datos.m_uIDEdificio);
            edificio != nullptr && edificio->IsModuleDestroyed(m_Datos.m_uIDModulo))
            soldado.m_pGrx->FadeAlpha(0.0f, kFundidoEdificio);
    switch (m_SubCase)
    {
    case kInicio:
        StartFalling();
        break;
    case kCayendo:
        // Only infantry turns while falling. The motor is given the next heading if there is one;
        // otherwise the angle itself is advanced.
        if (soldado.m_ClaseTropa == kClaseInfanteria && unidad.m_motor != nullptr)
            unidad.m_motor->PlaceAt(soldado.m_Pos, soldado.m_Ang + m_DeltaAngle, true);
        else if (soldado.m_ClaseTropa == kClaseInfanteria)
            soldado.m_Ang += m_DeltaAngle;
        // This counter measures the whole animation, falling steps included: with a length of 40,
        // 13 steps pass here and 27 more in kTendida.
        ++m_FrameCount;
        if (++m_FrameCountAnim >= m_WaitTime)
            m_SubCase = kTendida;
        break;
    case kTendida:
        if (++m_FrameCount < m_NumFramesAnim)
            break;
        if (ChooseWrithing())
        {
            m_ContadorMoribundo = 0;
            m_SubCase = kEsperaMoribundo;
            break;
        }
        unidad.ResetModelDisplay();
        m_SubCase = kMuerta;
        break;
    case kEsperaMoribundo:
        // The old value is compared, so a wait of 0 starts the writhing on the first step of this
        // phase and a wait of 3 lets three steps pass.
        if (m_ContadorMoribundo++ < m_TicksEsperaMoribundo)
            break;
        unidad.PlayAnimationDefault(m_AnimMoribundo, 0.0f, false);
        // Length and counter are set again because kMoribundo times the new animation with the
        // same two fields.
        m_NumFramesAnim = static_cast<int32_t>(unidad.GetAnimationLength(m_AnimMoribundo));
        m_FrameCount = 0;
        m_SubCase = kMoribundo;
        break;
    case kMoribundo:
        if (++m_FrameCount < m_NumFramesAnim)
            break;
        unidad.ResetModelDisplay();
        m_SubCase = kMuerta;
        break;
    default:
        break;
    }
}

// Chooses the death animation by priority: the anchored gun first, then charge or cannonball, then
// cavalry caught moving, then the ordinary death. It also prepares the counters and the turn that
// kCayendo uses.
void UnidadState_Muerta::StartFalling()
{
    CUnidadBase& unidad = *m_UnidadAI;
    game::svcDatosUnidad& soldado = unidad.m_svcDatosUnidad;
    unidad.ClearModelMark();
    // Drawn before the cause is looked at, so each death takes this number from the generator even
    // when the hold ends up as 0.
    int32_t hold = RandomRange(kHoldMinimo, kHoldMaximo);
    int32_t anim = 0;
    const int32_t clase = soldado.m_ClaseTropa;
    if (m_Datos.m_bAnclada)
        anim = unidad.GetAnchoredDeathAnim();
    else if (m_Datos.m_Motivo == kMotivoCarga)
    {
        if (clase == kClaseInfanteria)
            anim = unidad.GetChargeDeathAnim();
        else
        {
            // Outside the infantry, a charge victim uses the moving death and gets no hold.
            anim = unidad.GetMovingDeathAnim();
            hold = 0;
        }
    }
    else if (m_Datos.m_Motivo == kMotivoCanonazo)
    {
        // The thrown deaths need room and both animations. In the open the room is 800 and passes;
        // in a building a search result of 650 passes and 600 falls back to the ordinary death.
        if (m_EspacioParaMorir >= kEspacioCanonazo && unidad.HasAnimation(kAnimCanonazoA) &&
            unidad.HasAnimation(kAnimCanonazoB))
        {
            // The parity of the hold makes the choice, 151 giving 25 and 150 giving 26, so it must
            // be read before the hold is cleared.
            anim = (hold % 2) != 0 ? kAnimCanonazoA : kAnimCanonazoB;
            hold = 0;
        }
        else
            anim = unidad.GetDeathAnim();
    }
    else if (clase == kClaseCaballeria && m_MuertaEnMovimiento)
    {
        anim = unidad.GetMovingDeathAnim();
        hold = 0;
    }
    else
        anim = unidad.GetDeathAnim();
    unidad.PlayAnimation(anim, 0.0f, static_cast<uint32_t>(hold), true);
    m_NumFramesAnim = static_cast<int32_t>(unidad.GetAnimationLength(anim));
    m_FrameCount = 0;
    if (soldado.m_pTropa != nullptr)
        soldado.m_pTropa->PlaySoundAt(kEventoMuerte, 0, soldado.m_Pos.pos);
    if (clase != kClaseArtilleria)
        CreateDeathEffect();
    m_WaitTime = kPasosCaida;
    m_FrameCountAnim = 0;
    // The random part gives the side and strength, and the room scales it. A draw of 0.75 with
    // room 800 gives about 0.038 radians a step, half a radian over 13 steps; no room gives no
    // turn.
    m_DeltaAngle = (2.0f * RandomFloat() - 1.0f) * m_EspacioParaMorir * kFactorGiroCaida;
    m_SubCase = kCayendo;
}

// False sends the body straight to kMuerta. Other classes leave before the random draw, so they
// take no number from the generator.
bool UnidadState_Muerta::ChooseWrithing()
{
    CUnidadBase& unidad = *m_UnidadAI;
    if (unidad.m_svcDatosUnidad.m_ClaseTropa != kClaseInfanteria || RandomFloat() <= 0.5f)
        return false;
    const bool cazador = static_cast<uint32_t>(unidad.GetTroopType()) == kTipoTropaCazadores;
    // The writhing animation must follow on from the death animation last launched. Animation 34
    // continues only outside troop type 16 and 35 only within it; a death not listed here has no
    // continuation.
    switch (unidad.m_animLanzada)
    {
    case 32:
    case 33:
        m_AnimMoribundo = 37;
        break;
    case 34:
        if (cazador)
            return false;
        m_AnimMoribundo = 36;
        break;
    case 35:
        if (!cazador)
            return false;
        m_AnimMoribundo = 36;
        break;
    default:
        return false;
    }
    // Upper bound of the wait in steps: a rate of 20 gives 2000.
    const auto espera = static_cast<int32_t>(GetGameTimer().GetRate() * 100u);
    // A first draw above 0.5 means no wait; only otherwise is a length drawn.
    m_TicksEsperaMoribundo = RandomFloat() > 0.5f ? 0 : RandomRange(0, espera);
    return true;
}

// Purely visual: without a model, a scene or a particle object it gives up and the death goes on
// unchanged.
void UnidadState_Muerta::CreateDeathEffect()
{
    const game::CGrxUnitModel* modelo = m_UnidadAI->m_svcDatosUnidad.m_pGrx;
    game::CGrxScene* escena = game::GetScene();
    if (modelo == nullptr || escena == nullptr)
        return;
    auto* efecto = dynamic_cast<game::CGrxParticles*>(escena->CreateObject(game::kGrxParticles));
    if (efecto == nullptr)
        return;
    efecto->Restart();
    efecto->SetDuration(kVidaEfecto);
    // The look of a death is the viewer's: the local generator keeps the battle's sequence untouched.
    const auto cual = static_cast<size_t>(platform::CrtRand()) % std::size(kEfectosMuerte);
    efecto->AddParticleSystem(StrHandle(kEfectosMuerte[cual]), false, -1.0f, 2);
    TVector3 donde = modelo->GetPosition();
    const float rumbo = modelo->GetYaw();
    float escala = 1.0f;
    // Near walls the effect moves behind the soldier, towards the free side, by the room found but
    // at most 100, and is drawn at half size. Room 50 moves it 50; room 300 moves it 100.
    if (m_AjusteOrientacion)
    {
        const float atras = std::min(m_EspacioParaMorir, kRetrocesoEfectoMaximo);
        const TVector2 u = Forward(rumbo);
        // The ground vector's second coordinate is the scene's z; height is left alone.
        donde.x -= u.x * atras;
        donde.z -= u.y * atras;
        escala = 0.5f;
    }
    TMatrix4 mundo;
    TMatrix4 paso;
    // Scale, then turn, then move: placed last, the translation is neither shrunk nor rotated.
    MatrixScaling(mundo, escala, escala, escala);
    MatrixRotationY(paso, rumbo);
    MatrixMultiplyInPlace(mundo, paso);
    MatrixTranslation(paso, donde.x, donde.y, donde.z);
    MatrixMultiplyInPlace(mundo, paso);
    efecto->SetTransform(mundo);
}

bool UnidadState_Muerta::HandleMessage(const sMsg& /*msg*/)
{
    return true;
}

#include "platform/Safeguards.h"
