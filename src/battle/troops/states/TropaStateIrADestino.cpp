// The going-to-destination troop state.
#include "battle/troops/states/TropaStateIrADestino.h"

#include "audio/SoundManager.h"
#include "battle/movement/engines/CConfigMotor.h"
#include "battle/movement/engines/CMotor.h"
#include "battle/movement/engines/CMotorTropa.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/navigation/TerrainKinds.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/formations/Formacion.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "battle/troops/soldier/UnidadStateIrADestino.h"
#include "battle/troops/states/TropaStateParada.h"
#include "core/messaging/Msg.h"
#include "core/runtime/GameTimer.h"

#include <cmath>

namespace
{
/// Closer than this (squared, 100 units) a leg counts as done before it starts.
constexpr float kLlegada2 = 10000.0f;
/// A re-aim closer than this (squared, 250 units) to the ordered point keeps the route.
constexpr float kReapuntar2 = 62500.0f;
// Used when the order gives a forming distance of zero.
constexpr float kDistanciaFormarPorDefecto = 100.0f;
// Updates on the march between two looks at where a followed battalion has gone.
constexpr int32_t kPasosSeguimiento = 60;
constexpr int32_t kPasosPolvo = 6;
constexpr int32_t kIrAccionCarga = 4;
constexpr uint32_t kAutomatismoSolape = 0x1000;
constexpr uint32_t kIrAccionCorrer = 0x10000;
constexpr uint32_t kAccionDisparoOrig = 0x40;
constexpr float kRebajaDeteccion = 200.0f;
constexpr float kRebajaDisparo = 150.0f;
/// The ground kinds whose march sound does not change for an attack move, and those with a sound of their
/// own.
constexpr uint32_t kTerrenoSinCambioAtaque =
    game::TT_TERRENO_ARIDO | game::TT_NIEVE_NO_PROFUNDA | game::TT_TERRENO_HELADO | game::TT_NIEVE_PROFUNDA;
// Includes the kinds above, so snow, ice and arid ground count here as well as the rivers.
constexpr uint32_t kTerrenoSonidoPropio =
    kTerrenoSinCambioAtaque | game::TT_RIO_POCO_PROFUNDO | game::TT_RIO_PROFUNDO;
constexpr uint32_t kTerrenoLlano = 0xff3a6;
/// The engine's current orders.
constexpr int32_t kOrdenRuta = 1;
constexpr int32_t kOrdenTipo2 = 2;
constexpr int32_t kOrdenColocada = 3;
constexpr int32_t kOrdenFormacion = 4;
/// Formation-change causes: a final heading was asked, or not.
constexpr uint32_t kCausaOrientada = 0;
constexpr uint32_t kCausaSinOrientar = 5;
/// The troop message that arms the unlimbering on arrival.
constexpr uint32_t kMsgAnclarAlLlegar = 47;
constexpr uint32_t kMsgFormacionAbierta = 6;
/// The tutorial's notice of a leg's destination.
constexpr uint32_t kTutorialDestino = 7;

// Stays squared to save the root, so limits must be squared too: 100 units is compared as 10000.
float Distance2(const TVector2& a, const TVector2& b)
{
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return dx * dx + dz * dz;
}

// Ground is plain when it has no bit outside the mask: 0x2 lies inside it and passes, 0x1 lies
// outside and fails, and 0, also used for an unknown sector, passes.
bool InPlainGroup(uint32_t terrain)
{
    return terrain == 0 || (terrain & ~kTerrenoLlano) == 0;
}
} // namespace

game::CMotor* TropaState_IrADestino::Engine() const
{
    return m_tropa != nullptr ? m_tropa->m_motor : nullptr;
}

// Reads the order from the battalion's own engine when that is a troop engine, and otherwise falls
// back on what the troop AI reports.
int32_t TropaState_IrADestino::EngineOrder() const
{
    const auto* motor = dynamic_cast<const game::CMotorTropa*>(Engine());
    return motor != nullptr ? motor->GetCurrOrder()
                            : (m_TropaAI != nullptr ? m_TropaAI->GetEngineOrder() : 0);
}

// No engine reads as finished, so a phase that waits for the engine to end does not wait for one
// that is not there.
int32_t TropaState_IrADestino::EngineState() const
{
    const game::CMotor* motor = Engine();
    return motor != nullptr ? motor->GetState() : game::MOTOR_FINALIZADO;
}

// Has the map place the point on ground the mask allows; without a map the point comes back as
// given, with no sector.
game::TPosMundo TropaState_IrADestino::Placed(const TVector2& point, uint32_t mask) const
{
    game::CNavMap* map = m_TropaAI != nullptr ? m_TropaAI->GetNavMap() : nullptr;
    return map != nullptr ? map->Locate(point, mask) : game::TPosMundo{point, nullptr};
}

// Keeps the point exactly as given and only looks up its sector, where Placed lets the map choose
// by terrain mask.
game::TPosMundo TropaState_IrADestino::WithSector(const TVector2& point) const
{
    game::CNavMap* map = m_TropaAI != nullptr ? m_TropaAI->GetNavMap() : nullptr;
    return {point, map != nullptr ? map->FindSectorAt(point) : nullptr};
}

// Takes over the order, settles the destination and sends the soldiers walking, but starts no
// route: that is left to the first Update through kInicioTramo. From there a leg goes to
// kMarchando, and then to the next waypoint, the final formation or the finish.
void TropaState_IrADestino::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* pParams)
{
    if (m_TropaAI == nullptr)
        return;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    svcGestorTropas* tropas = m_TropaAI->GetGestorTropas();
    m_tropa = tropas != nullptr ? tropas->FindTropa(datos.m_uIDTropa) : m_TropaAI->GetTropa();
    if (datos.m_FormacionAct.m_Tipo == kFormacionCuadro)
    {
        // A square moves by its own state's go-to, not by this one; the state ends as failed
        // before any soldier or engine gets an order.
        SetFinished(kTropaFinFallido);
        return;
    }
    if (const auto* orden = dynamic_cast<const sDatosIrADestino*>(pParams))
        m_DatosIniciales = *orden;
    game::CMotor* motor = Engine();
    if (m_DatosIniciales.m_MaskPasabl != 0 && motor != nullptr)
    {
        // The passability goes to the engine ahead of the route, and the same mask places the
        // destination below, so both work from the same ground.
        CConfigMotor paso;
        paso.m_bValid = true;
        paso.m_PASABILIDAD = static_cast<uint32_t>(m_DatosIniciales.m_MaskPasabl);
        paso.SetBit(game::CFG_PASABILIDAD);
        motor->SetConfig(paso, false);
    }
    // Only ever switches running on here; an order to walk does not stop a battalion already
    // running.
    if (m_DatosIniciales.m_Correr || datos.m_bModoCorrer)
        m_TropaAI->SetRunning(true);
    m_ComienzoRapido = m_DatosIniciales.m_ComienzoRapido;
    m_TropaTarget = m_DatosIniciales.m_TropaTarget;

    // A followed battalion's position is used as it stands, for both the corrected and the
    // uncorrected destination. FollowTarget renews both later.
    if (m_TropaTarget != nullptr)
        m_PuntoDestino = m_PuntoDestinoSinCorregir = m_TropaTarget->m_svcDatosTropa.m_Pos;
    else
    {
        m_PuntoDestinoSinCorregir = WithSector(m_DatosIniciales.m_Destino);
        // An attack move with an exact point must end on that very point, so it skips the
        // placement by terrain.
        if (m_DatosIniciales.m_MovimientoDeAtaque && m_DatosIniciales.m_PuntoExacto != 0)
            m_PuntoDestino = m_PuntoDestinoSinCorregir;
        else
            m_PuntoDestino =
                Placed(m_DatosIniciales.m_Destino, m_DatosIniciales.m_MaskPasabl != 0
                                                       ? static_cast<uint32_t>(m_DatosIniciales.m_MaskPasabl)
                                                       : datos.m_uFlagsTipoTerreno);
    }
    m_TipoFormacionFinal = m_DatosIniciales.m_FormacionFinal;
    m_DistanciaFormarAlFinal = m_DatosIniciales.m_DistanciaFormarAlFinal;
    m_OrientarAlFinal = m_DatosIniciales.m_OrientarAlFinal;
    m_OrientacionFinal = m_DatosIniciales.m_OrientacionFinal;
    m_Accion = m_DatosIniciales.m_Accion;

    // A formation change or a placement still under way ends where the battalion stands.
    const int32_t orden = EngineOrder();
    if (motor != nullptr && (orden == kOrdenFormacion || orden == kOrdenTipo2 ||
                             (orden == kOrdenColocada && motor->GetState() == game::MOTOR_EJECUTANDO)))
    {
        motor->PlaceAt(Placed(datos.m_Center, datos.m_uFlagsTipoTerreno), datos.m_Ang, false);
        // Remembered until StartLeg, which asks the engine for new positions on the next leg
        // because the soldiers were stopped halfway through a change.
        m_CalcNuevaPos = true;
    }
    m_PosInicial = datos.m_Pos;
    if (m_DatosIniciales.m_VelMovimiento != 0.0f)
        m_VelMovimiento = m_DatosIniciales.m_VelMovimiento;

    SIrADestinoParams ir;
    ir.m_Motivo = m_Accion;
    ir.m_MovimientoTropa = true;
    // Soldiers already walking are re-aimed in place; the others are changed into the walking
    // state. Each ends up with the same move action.
    for (CUnidadBase* soldado : m_TropaAI->Soldiers())
        if (auto* actual = dynamic_cast<UnidadState_IrADestino*>(soldado->GetState()))
            actual->Retarget(ir);
        else
            soldado->ChangeState(kAccionIrADestino, &ir, StrHandle(), true);

    m_SubCase = kInicioTramo;
    // The front of this list is the destination of the current leg, so old entries must go before
    // the new one is added. Code below relies on this: one entry means the last leg, two or more
    // mean another follows.
    datos.m_ListaDestinos.clear();
    m_TropaAI->AddWaypoint(m_PuntoDestino.pos);
    m_SolapeComprobado = false;
}

// Sends the engine off to m_PuntoDestino with a fresh configuration and sets kMarchando. Besides
// the normal leg start, it is called to renew a route under way, after a formation change or when
// the followed battalion has moved. The configuration has to be set before GoTo.
void TropaState_IrADestino::StartLeg()
{
    game::CMotor* motor = Engine();
    if (motor == nullptr)
        return;
    const game::svcDatosTropa& datos = m_TropaAI->Datos();
    if (motor->GetState() == game::MOTOR_PAUSADO)
        motor->Resume();
    const CFormacion& formacion = datos.m_FormacionAct;
    CConfigMotor config;
    config.m_bValid = true;
    // Half the formation's extra width is kept from walls: a spacing of 3 over 9 columns gives (3
    // - 1) x 9 x 0.5 = 9.
    config.m_SEPARACION_PARED =
        (formacion.m_SeparacionX - 1.0f) * static_cast<float>(formacion.m_Columnas) * 0.5f;
    config.SetBit(game::CFG_SEPARACION_PARED);
    // Zero means no speed of its own. An override from an earlier order must then be removed, or
    // it would carry over into this leg.
    if (m_VelMovimiento != 0.0f)
    {
        config.m_VELOCIDAD_BASE = m_VelMovimiento;
        config.SetBit(game::CFG_VELOCIDAD_BASE);
    }
    else
        DropSpeedOverride();
    config.m_CORRIENDO = datos.m_bCorrer;
    config.SetBit(game::CFG_CORRIENDO);
    config.m_TIPO_ACCION = m_Accion;
    config.SetBit(game::CFG_TIPO_ACCION);
    config.m_COMIENZO_RAPIDO = m_ComienzoRapido;
    config.SetBit(game::CFG_COMIENZO_RAPIDO);
    config.m_REFORM_BEFORE_GO = true;
    config.SetBit(game::CFG_REFORM_BEFORE_GO);
    const TVector2 hacia{m_PuntoDestino.pos.x - datos.m_Pos.pos.x, m_PuntoDestino.pos.y - datos.m_Pos.pos.y};
    const TVector2 frente{std::sin(datos.m_Ang), std::cos(datos.m_Ang)};
    // The sign of the dot product tells front from back. At heading 0 the front is (0, 1), so a
    // point 50 units behind gives -50: no opening curve, and new positions are computed. A point
    // exactly to the side gives 0 and counts as ahead.
    const bool detras = hacia.x * frente.x + hacia.y * frente.y < 0.0f;
    config.m_HACER_CURVA_INICIAL = !detras;
    config.m_CALCULAR_NUEVA_POS = detras || m_CalcNuevaPos;
    config.SetBit(game::CFG_HACER_CURVA_INICIAL);
    config.SetBit(game::CFG_CALCULAR_NUEVA_POS);
    m_SubCase = kMarchando;
    motor->SetConfig(config, false);
    motor->GoTo(m_PuntoDestino, m_OrientacionFinal, m_DatosIniciales.m_MovimientoDeAtaque,
                m_DatosIniciales.m_RangoAtaque, nullptr);
    // Both flags hold for one leg only; cleared here, they do not affect the next waypoint.
    m_CalcNuevaPos = false;
    m_ComienzoRapido = false;
    sMsg aviso;
    aviso.m_uMsg = kTutorialDestino;
    aviso.m_P1 = datos.m_uIDTropa;
    aviso.m_P2 = MsgParamFromFloat(m_PuntoDestino.pos.x);
    aviso.m_P3 = MsgParamFromFloat(m_PuntoDestino.pos.y);
    SendMsg(StrHandle(kNombreTutorial), &aviso);
}

// Copies the order configuration, clears the speed bit in the copy, wipes the engine's
// configuration and sets the copy back, so the other settings survive.
void TropaState_IrADestino::DropSpeedOverride()
{
    game::CMotor* motor = Engine();
    if (motor == nullptr || !motor->GetOrderConfig().TestBit(game::CFG_VELOCIDAD_BASE))
        return;
    CConfigMotor sinVelocidad = motor->GetOrderConfig();
    sinVelocidad.ClearBit(game::CFG_VELOCIDAD_BASE);
    motor->ClearOrderConfig();
    motor->SetConfig(sinVelocidad, false);
}

// Runs one phase per step. The phase methods return false when Finish has replaced this state, and
// Update then leaves at once, without touching a member.
void TropaState_IrADestino::Update()
{
    if (m_Finished != kTropaFinEnCurso || m_TropaAI == nullptr)
        return;
    if (m_SubState != nullptr)
        m_SubState->Update();
    if (m_tropa == nullptr)
        return;
    CTropaAI* ai = m_TropaAI;
    switch (m_SubCase)
    {
    case kInicioTramo:
        if (!UpdateLegStart())
            return;
        break;
    case kMarchando:
        if (!UpdateMarching())
            return;
        break;
    case kFormacionFinal:
        IssueFinalFormation();
        break;
    case kFormandoFinal:
    {
        CheckOverlap();
        // A final formation that fails ends the order the same way as one completed, since the
        // battalion has already arrived.
        const int32_t estado = EngineState();
        if (estado == game::MOTOR_FINALIZADO || estado == game::MOTOR_FALLIDO)
            if (!Finish(kTropaFinHecho))
                return;
        break;
    }
    default:
        break;
    }
    ai->NotifyHudTroopChanged();
    if (m_SonidoAndar.m_IDSonido != 0)
    {
        const game::svcDatosTropa& datos = ai->Datos();
        // The march voice is tied to a place, so it is moved along with the battalion.
        GetSoundManager().SetVoicePosition(m_SonidoAndar.m_IDSonido,
                                           {datos.m_Pos.pos.x, datos.m_Height, datos.m_Pos.pos.y});
    }
}

// Skips a leg that is already as good as done, otherwise starts the sound and the route. An engine
// that fails right here ends the order as failed, whereas a failure later on the march ends it as
// done.
bool TropaState_IrADestino::UpdateLegStart()
{
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    // A battalion 80 units away gives 6400, below 10000, and goes straight to the next waypoint,
    // the final formation or the finish.
    if (Distance2(datos.m_Pos.pos, m_PuntoDestino.pos) < kLlegada2)
    {
        if (datos.m_ListaDestinos.size() >= 2)
            NextWaypoint();
        else if (m_TipoFormacionFinal != 0 || m_OrientarAlFinal)
            m_SubCase = kFormacionFinal;
        else
            return Finish(kTropaFinHecho);
        return true;
    }
    // The first-step sound plays once per order; the flag is dropped so that later legs do not
    // repeat it.
    if (m_SonidoAndar.m_LanzarSonidoZapatos)
    {
        StopMarchSound();
        m_TropaAI->PlaySound(kSonidoPrimerPaso, 0);
        m_SonidoAndar.m_LanzarSonidoZapatos = false;
    }
    RefreshMarchSound(false);
    StartLeg();
    const int32_t estado = EngineState();
    if (estado == game::MOTOR_FALLIDO)
        return Finish(kTropaFinFallido);
    if (datos.m_EstadoFormacion == 0)
        datos.m_EstadoFormacion = datos.m_FormacionAct.m_Tipo;
    // The engine may be done as soon as it gets the route; arrival is then handled in this same
    // step.
    if (estado == game::MOTOR_FINALIZADO)
        return ArrivalStep();
    // Comes after the checks above, so the ranges are cut only for a leg that is really under way.
    LowerRanges();
    return true;
}

// Order matters here: pace and formation are adapted to the ground first, then arrival is tested,
// and only a battalion still on its way looks at its moving target.
bool TropaState_IrADestino::UpdateMarching()
{
    game::CMotor* motor = Engine();
    const game::svcDatosTropa& datos = m_TropaAI->Datos();
    if (EngineState() == game::MOTOR_FALLIDO)
        return Finish(kTropaFinHecho);
    if (datos.m_bCorrer)
    {
        // The counter runs from 0 to 6 and starts again at 0 on the seventh step.
        if (m_RunningSmokeEnabled && ++m_RunningSmokeTicksCounter > kPasosPolvo)
            m_RunningSmokeTicksCounter = 0;
    }
    else
        m_RunningSmokeTicksCounter = 0;
    // Pace, ranges and march sound depend on the ground, so they are reconsidered when the engine
    // reports a new sector.
    if (motor != nullptr && motor->GetLastAction() == game::ACCION_OTRO_SECTOR)
        ReconsiderRunning();
    FormationFallback();
    SpendStamina();
    // Forming up begins short of the destination, but only on the last leg; at a waypoint in
    // between the battalion marches on.
    if (WithinFinalDistance() && datos.m_ListaDestinos.size() <= 1)
        m_SubCase = kFormacionFinal;
    else if (EngineState() == game::MOTOR_FINALIZADO)
        return ArrivalStep();
    else
        FollowTarget();
    return true;
}

// Falls back on the present formation when no final one was asked, and on the present heading when
// none was given; the cause tells the engine which of the two headings it got.
void TropaState_IrADestino::IssueFinalFormation()
{
    const game::svcDatosTropa& datos = m_TropaAI->Datos();
    game::sChangeFormationParams cambio;
    cambio.m_Tipo =
        m_TipoFormacionFinal != 0 ? static_cast<uint32_t>(m_TipoFormacionFinal) : datos.m_FormacionAct.m_Tipo;
    cambio.m_Pos = m_PuntoDestino.pos;
    cambio.m_Causa = m_OrientarAlFinal ? kCausaOrientada : kCausaSinOrientar;
    cambio.m_Orientacion = m_OrientarAlFinal ? m_OrientacionFinal : datos.m_Ang;
    if (game::CMotor* motor = Engine())
        motor->ChangeFormation(cambio);
    m_SubCase = kFormandoFinal;
}

// Comes in once the engine's route is over. Further waypoints go first, then the search for a free
// spot, then the stragglers; only after these does the battalion form up or finish.
bool TropaState_IrADestino::ArrivalStep()
{
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    if (datos.m_ListaDestinos.size() >= 2)
    {
        NextWaypoint();
        return true;
    }
    CheckOverlap();
    // The overlap check may have set a new destination. That leg must start on the next update, so
    // nothing here may finish the order.
    if (m_SubCase == kInicioTramo)
        return true;
    for (const CUnidadBase* soldado : m_TropaAI->Soldiers())
    {
        const game::CMotor* suyo = soldado->m_motor;
        // A soldier still moving, or with an action left in his engine, holds the arrival back;
        // the next update asks again.
        if (suyo != nullptr && (suyo->GetState() == game::MOTOR_EJECUTANDO || suyo->GetLastAction() != 0))
            return true;
    }
    if (!datos.m_ListaDestinos.empty())
        m_TropaAI->RemoveWaypoint(0);
    if (WithinFinalDistance())
    {
        m_SubCase = kFormacionFinal;
        return true;
    }
    return Finish(kTropaFinHecho);
}

// Drops the leg just done from the front of the list and aims at the new front entry. With the
// list empty, the old destination stays.
void TropaState_IrADestino::NextWaypoint()
{
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    m_TropaAI->RemoveWaypoint(0);
    if (!datos.m_ListaDestinos.empty())
        m_PuntoDestino = WithSector(datos.m_ListaDestinos.front());
    m_SubCase = kInicioTramo;
}

// Without a final formation or heading this means the engine has finished and is over its curve.
// Otherwise it is a plain distance: with a limit of 300, a battalion 250 away gives 62500 against
// 90000 and may form up.
bool TropaState_IrADestino::WithinFinalDistance() const
{
    const game::svcDatosTropa& datos = m_TropaAI->Datos();
    if (m_TipoFormacionFinal == 0 && !m_OrientarAlFinal)
    {
        const auto* motor = dynamic_cast<const game::CMotorTropa*>(Engine());
        return EngineState() == game::MOTOR_FINALIZADO && motor != nullptr && motor->IsOverCurve();
    }
    const float limite =
        m_DistanciaFormarAlFinal != 0.0f ? m_DistanciaFormarAlFinal : kDistanciaFormarPorDefecto;
    return Distance2(datos.m_Pos.pos, m_PuntoDestino.pos) < limite * limite;
}

// Looks for a free spot when a group move ends on occupied ground, once per destination. It acts
// only while this is the battalion's main state; run as a sub-state, it leaves the destination to
// its parent.
void TropaState_IrADestino::CheckOverlap()
{
    if (m_SolapeComprobado || m_TropaAI->GetState() != this)
        return;
    m_SolapeComprobado = true;
    const game::svcDatosTropa& datos = m_TropaAI->Datos();
    if ((datos.m_uFlagsAutomatismos & kAutomatismoSolape) == 0 || !m_TropaAI->GroupMoveActive())
        return;
    TVector2 libre{};
    if (!m_TropaAI->FindFreePosition(libre))
        return;
    RetargetTo(libre);
    // The battalion keeps its present heading at the new spot. Since RetargetTo rearms the check,
    // the new spot is tested as well on arrival.
    m_OrientarAlFinal = true;
    m_OrientacionFinal = datos.m_Ang;
}

// Replaces the destination and drops the remaining waypoints. The engine is not touched here:
// kInicioTramo makes the next Update issue the route. Heading and speed stay as they are, so the
// caller sets them if they change too.
void TropaState_IrADestino::RetargetTo(const TVector2& point)
{
    if (m_TropaAI == nullptr)
        return;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    m_PuntoDestinoSinCorregir = WithSector(point);
    m_PuntoDestino = Placed(point, datos.m_uFlagsTipoTerreno);
    datos.m_ListaDestinos.clear();
    m_TropaAI->NotifyHudIndicatorsCleared();
    // A redirected battalion is already on the move, so the first-step sound is not played again.
    m_SonidoAndar.m_LanzarSonidoZapatos = false;
    m_TropaAI->AddWaypoint(m_PuntoDestino.pos);
    m_SubCase = kInicioTramo;
    m_SolapeComprobado = false;
}

// The action is kept in three places, this state, the battalion's engine and each walking soldier,
// and all have to agree.
void TropaState_IrADestino::SetMoveAction(int32_t code)
{
    m_Accion = code;
    if (m_TropaAI == nullptr)
        return;
    if (game::CMotor* motor = Engine())
    {
        CConfigMotor accion;
        accion.m_bValid = true;
        accion.m_TIPO_ACCION = code;
        accion.SetBit(game::CFG_TIPO_ACCION);
        motor->SetConfig(accion, false);
    }
    for (CUnidadBase* soldado : m_TropaAI->Soldiers())
        if (auto* ir = dynamic_cast<UnidadState_IrADestino*>(soldado->GetState()))
            ir->SetMoveKind(code);
}

// Ends the order and returns true while this state still stands. False means the artillery's
// attack state has taken its place, and callers must pass the false up without reading members.
bool TropaState_IrADestino::Finish(int32_t code)
{
    if (m_TropaAI != nullptr && m_TropaAI->Datos().m_ClaseTropa == CTropaBase::kClaseArtilleria &&
        m_bAnclarOnFinish)
    {
        // The gun unlimbers where it arrived instead; a battalion without that state just finishes.
        ITropaState* prueba =
            CreateTropaState(CTropaBase::kClaseArtilleria, kTropaAtacandoADistancia, nullptr);
        if (prueba != nullptr)
        {
            // The probe only shows whether the state can be created; ChangeState is given the
            // action rather than this object, so it is freed here.
            delete prueba;
            sDatosAtaqueArtilleria desplegar;
            desplegar.m_Modo = 3;
            // The new state replaces this one: nothing of it may be touched afterwards.
            m_TropaAI->ChangeState(kTropaAtacandoADistancia, &desplegar, StrHandle(), true);
            return false;
        }
    }
    SetFinished(code);
    return true;
}

// Recomputes the combat modifiers before taking the marching cuts, because it runs again on each
// leg and each new sector. A detection range of 1000 becomes 800, and a firing range of 600
// becomes 450. OnExit recomputes without the cuts.
void TropaState_IrADestino::LowerRanges()
{
    m_TropaAI->RecomputeCombatModifiers();
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    datos.m_fRngDet -= kRebajaDeteccion;
    if ((datos.m_uFlagsAccionesDisponiblesOrig & kAccionDisparoOrig) != 0)
    {
        datos.m_fRngDis1 -= kRebajaDisparo;
        datos.m_fRngDis2 -= kRebajaDisparo;
        datos.m_fRngDis3 -= kRebajaDisparo;
    }
}

// Soldiers change their animation only while the engine follows a route. A charge keeps the sound
// it has, whatever the pace.
void TropaState_IrADestino::SwitchRunning(bool on)
{
    m_TropaAI->SetRunning(on);
    if (EngineOrder() == kOrdenRuta)
        for (CUnidadBase* soldado : m_TropaAI->Soldiers())
            if (auto* ir = dynamic_cast<UnidadState_IrADestino*>(soldado->GetState()))
                ir->RefreshAnim(false);
    if (m_Accion != kIrAccionCarga)
        RefreshMarchSound(false);
}

// Drops to a walk where the ground takes running away, and remembers it in m_EsperandoParaCorrer
// so that the run is taken up again once it is available. A battalion that was walking anyway is
// not set running by better ground alone.
void TropaState_IrADestino::ReconsiderRunning()
{
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    const bool disponible = (datos.m_uFlagsAccionesDisponibles & kIrAccionCorrer) != 0;
    if (datos.m_bCorrer && !disponible)
    {
        SwitchRunning(false);
        m_EsperandoParaCorrer = true;
    }
    else if (!datos.m_bCorrer && ((m_EsperandoParaCorrer && disponible) || datos.m_bModoCorrer))
    {
        SwitchRunning(true);
        m_EsperandoParaCorrer = false;
    }
    LowerRanges();
    ReconsiderMarchSound();
}

// Compares the ground underfoot with the ground on which the present sound was started, not with
// the previous sector, so crossing several sectors of one kind restarts nothing.
void TropaState_IrADestino::ReconsiderMarchSound()
{
    const game::svcDatosTropa& datos = m_TropaAI->Datos();
    const uint32_t terreno = datos.m_Pos.sec != nullptr ? datos.m_Pos.sec->terrain : 0;
    if (m_Accion == kIrAccionCarga && (terreno & kTerrenoSinCambioAtaque) != 0)
        return;
    const uint32_t anterior = m_SonidoAndar.m_TerrenoLastAndar;
    if (terreno == anterior || (InPlainGroup(terreno) && InPlainGroup(anterior)))
        return;
    const bool variante = HasTerrainVariant(datos.m_bCorrer ? kSonidoCorrer : kSonidoMarcha);
    // Restarts in two cases: on ground with a sound of its own, if the audio set has one, and on
    // the way back from such ground to plain.
    if (((terreno & kTerrenoSonidoPropio) != 0 && variante) ||
        ((anterior & kTerrenoSonidoPropio) != 0 && InPlainGroup(terreno)))
        RefreshMarchSound(true);
}

// A sound with no terrain set, or set to TT_DEFAULT, is no variant; one sound naming another
// terrain is enough.
bool TropaState_IrADestino::HasTerrainVariant(uint32_t entry) const
{
    const auto& sonidos = m_TropaAI->Datos().m_AudioSet.m_AudioDesc[entry].m_IdSounds;
    const StrHandle porDefecto("TT_DEFAULT");
    for (const auto& sonido : sonidos)
        if (sonido.m_Terreno.Id() != 0 && sonido.m_Terreno != porDefecto)
            return true;
    return false;
}

// Picks the running, marching or charging entry and replaces the voice if the entry differs from
// the one playing. Force is for a change of ground, where the entry is the same but another of its
// sounds may be due.
void TropaState_IrADestino::RefreshMarchSound(bool force)
{
    const game::svcDatosTropa& datos = m_TropaAI->Datos();
    uint32_t entrada = datos.m_bCorrer ? kSonidoCorrer : kSonidoMarcha;
    if (m_Accion == kIrAccionCarga && m_TropaAI->GetCurrentAction() == kTropaMelee &&
        m_TropaAI->IsChargeRunning())
        entrada = kSonidoCargaMelee;
    // An entry without sounds leaves the present voice playing instead of cutting to silence.
    if (datos.m_AudioSet.m_AudioDesc[entrada].m_IdSounds.empty())
        return;
    if (!force && m_SonidoAndar.m_Audio == static_cast<int32_t>(entrada))
        return;
    StopMarchSound();
    m_SonidoAndar.m_IDSonido = m_TropaAI->PlaySound(entrada, 0);
    m_SonidoAndar.m_Audio = static_cast<int32_t>(entrada);
    m_SonidoAndar.m_TerrenoLastAndar = datos.m_Pos.sec != nullptr ? datos.m_Pos.sec->terrain : 0;
}

void TropaState_IrADestino::StopMarchSound()
{
    if (m_SonidoAndar.m_IDSonido != 0)
        GetSoundManager().StopSound(m_SonidoAndar.m_IDSonido);
    m_SonidoAndar.m_IDSonido = 0;
    // No entry has the number -1, so the next refresh sees a difference and starts a sound.
    m_SonidoAndar.m_Audio = -1;
}

// Charges one logic step's share of the cost per second: a cost of 2 at a rate of 20 steps takes
// 0.1 each step. It goes through the troop AI as a tiredness message.
void TropaState_IrADestino::SpendStamina()
{
    const game::svcDatosTropa& datos = m_TropaAI->Datos();
    if (!datos.m_bCorrer)
        return;
    sMsg cansancio;
    cansancio.m_uMsg = kMsgCansancio;
    cansancio.m_P1 =
        MsgParamFromFloat(datos.m_fGastoResistPorSegundo / static_cast<float>(GetGameTimer().GetRate()));
    m_TropaAI->HandleMessage(cansancio);
}

// Falls into column where the present formation cannot be kept, remembers that formation in
// m_EsperandoParaFormar, and forms it again once the ground allows.
void TropaState_IrADestino::FormationFallback()
{
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    const uint32_t tipo = datos.m_FormacionAct.m_Tipo;
    if (datos.m_ClaseTropa != CTropaBase::kClaseArtilleria)
    {
        if (!m_TropaAI->IsFormationAvailable(tipo, false) && !m_TropaAI->IsMeleePhase4() &&
            datos.m_EsperandoParaFormar != kFormacionColumna)
        {
            datos.m_EsperandoParaFormar = tipo;
            m_TropaAI->FormColumn(nullptr, false);
            return;
        }
    }
    else
    {
        const uint32_t terreno = datos.m_Pos.sec != nullptr ? datos.m_Pos.sec->terrain : 0;
        // Artillery goes by the ground instead: only a sector that is exactly a narrow pass, met
        // while following a route, puts it into column.
        if (terreno == game::TT_PASO_ESTRECHO && tipo != kFormacionColumna && EngineOrder() == kOrdenRuta &&
            datos.m_EsperandoParaFormar != kFormacionColumna)
        {
            datos.m_EsperandoParaFormar = tipo;
            // The depth is read before the column is formed, since it is the old formation's depth
            // by which the engine is moved on along the path.
            const float fondo = m_TropaAI->FormationDepth();
            m_TropaAI->FormColumn(nullptr, false);
            if (auto* motor = dynamic_cast<game::CMotorTropa*>(Engine()))
                motor->AdvanceAlongPath(fondo);
            return;
        }
    }
    const uint32_t recordada = datos.m_EsperandoParaFormar;
    if (recordada == 0 || recordada == tipo || !m_TropaAI->IsFormationAvailable(recordada, false))
        return;
    if (datos.m_ClaseTropa == CTropaBase::kClaseArtilleria)
    {
        const uint32_t terreno = datos.m_Pos.sec != nullptr ? datos.m_Pos.sec->terrain : 0;
        // Guns hold the column until they are out of the pass, even if the remembered formation is
        // reported as available.
        if (terreno == game::TT_PASO_ESTRECHO)
            return;
    }
    // Cleared before the order is given, so the same formation is not ordered again on the next
    // step. A remembered kind other than column or square comes back as a line.
    datos.m_EsperandoParaFormar = 0;
    if (recordada == kFormacionColumna)
        m_TropaAI->FormColumn(nullptr, false);
    else if (recordada == kFormacionCuadro)
        m_TropaAI->FormSquare(false);
    else
        m_TropaAI->FormLine(nullptr, false);
}

// Re-aims at a followed battalion every 60 calls, and only while a route is being followed. A
// target that has not moved keeps the route; one that has goes straight to StartLeg, without the
// first-step sound or the short-leg test.
void TropaState_IrADestino::FollowTarget()
{
    if (m_TropaTarget == nullptr || EngineOrder() != kOrdenRuta)
        return;
    if (++m_TargetUpdateTickCount < kPasosSeguimiento)
        return;
    m_TargetUpdateTickCount = 0;
    const game::TPosMundo& suya = m_TropaTarget->m_svcDatosTropa.m_Pos;
    if (suya.pos.x == m_PuntoDestino.pos.x && suya.pos.y == m_PuntoDestino.pos.y)
        return;
    m_PuntoDestino = m_PuntoDestinoSinCorregir = suya;
    StartLeg();
}

// A sub-state, when there is one, gets every message and its answer is final. Otherwise formation
// orders are carried out on the march, and moves re-aim this state instead of starting a new one.
bool TropaState_IrADestino::HandleMessage(const sMsg& msg)
{
    if (m_SubState != nullptr)
        return m_SubState->HandleMessage(msg);
    if (m_tropa == nullptr || m_TropaAI == nullptr)
        return true;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    const bool enRuta = EngineOrder() == kOrdenRuta;
    // The march also counts as active after the route has ended, provided no soldier's engine is
    // still executing.
    const bool activo = EngineState() != game::MOTOR_FINALIZADO || SoldiersArrived();
    switch (msg.m_uMsg)
    {
    case kMsgFormarLinea1:
    case kMsgFormarLinea2:
    case kMsgFormarLinea3:
    case kMsgFormarColumna:
        if (!enRuta || !activo)
            return false;
        if (msg.m_uMsg == kMsgFormarColumna)
            m_TropaAI->FormColumn(&msg, false);
        else
            m_TropaAI->FormLine(&msg, false);
        // The route is issued again because the columns and spacing of the new formation change
        // the distance kept from walls.
        StartLeg();
        return true;
    case kMsgFormacionAbierta:
        // Close and open order change nothing in this game.
        return enRuta && activo;
    case kMsgMover:
    case kMsgMoverYEncarar:
    {
        // A fresh move cancels an unlimbering armed for the old destination; it has to be ordered
        // again.
        m_bAnclarOnFinish = false;
        const TVector2 punto{MsgParamToFloat(msg.m_P1), MsgParamToFloat(msg.m_P2)};
        const bool correr = msg.m_P3 != 0;
        // Measured to the point as ordered, before placement. A click 200 units away gives 40000,
        // below 62500: the route stays, and only the pace and the recorded order change.
        if (Distance2(punto, m_PuntoDestinoSinCorregir.pos) < kReapuntar2)
        {
            m_TropaAI->SetRunning(datos.m_bModoCorrer || correr);
            m_TropaAI->RecordUserOrder(msg, kTropaIrADestino);
            return true;
        }
        RetargetTo(punto);
        m_OrientarAlFinal = msg.m_uMsg == kMsgMoverYEncarar;
        m_OrientacionFinal = m_OrientarAlFinal ? MsgParamToFloat(msg.m_P4) : 0.0f;
        // Run mode overrides the order's walk. Without it, an order to walk slows a running
        // battalion, while an order to run does not speed up a walking one here.
        if (datos.m_bModoCorrer)
            m_TropaAI->SetRunning(true);
        else if (datos.m_bCorrer && !correr)
            m_TropaAI->SetRunning(false);
        m_VelMovimiento = MsgParamToFloat(msg.m_P5);
        if (m_VelMovimiento != 0.0f)
        {
            if (game::CMotor* motor = Engine())
            {
                // The new speed goes to the engine at once; StartLeg sets it again with the route.
                // Zero removes an earlier override instead.
                CConfigMotor velocidad;
                velocidad.m_bValid = true;
                velocidad.m_VELOCIDAD_BASE = m_VelMovimiento;
                velocidad.SetBit(game::CFG_VELOCIDAD_BASE);
                motor->SetConfig(velocidad, false);
            }
        }
        else
            DropSpeedOverride();
        m_TropaAI->RecordUserOrder(msg, kTropaIrADestino);
        return true;
    }
    case kMsgCorrerYa:
        m_TropaAI->SetRunning(true);
        m_SonidoAndar.m_LanzarSonidoZapatos = false;
        RefreshMarchSound(false);
        return true;
    case kMsgAnclarAlLlegar:
        // The flag is read by Finish. Other classes consume the message without effect.
        if (datos.m_ClaseTropa == CTropaBase::kClaseArtilleria)
            m_bAnclarOnFinish = true;
        return true;
    default:
        return false;
    }
}

// Looks only at whether an engine is executing, which is less strict than ArrivalStep; a soldier
// without an engine counts as arrived.
bool TropaState_IrADestino::SoldiersArrived() const
{
    for (const CUnidadBase* soldado : m_TropaAI->Soldiers())
    {
        const game::CMotor* suyo = soldado->m_motor;
        if (suyo != nullptr && suyo->GetState() == game::MOTOR_EJECUTANDO)
            return false;
    }
    return true;
}

// Only a change to walking is handled here, since the ground may call for another sound at the new
// pace.
void TropaState_IrADestino::OnRunningChanged(bool running)
{
    if (!running && m_TropaAI != nullptr)
        ReconsiderMarchSound();
}

void TropaState_IrADestino::OnExit(ITropaState* pNext)
{
    if (m_TropaAI == nullptr)
        return;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    // The engine is halted only for a standing battalion; another following state finds it as it
    // is and decides for itself.
    if (dynamic_cast<TropaState_Parada*>(pNext) != nullptr)
        m_TropaAI->StopEngine();
    datos.m_ListaDestinos.clear();
    m_TropaAI->NotifyHudIndicatorsCleared();
    datos.m_bCorrer = false;
    // Comes after running is switched off and takes no marching cuts, so the next state does not
    // inherit those of LowerRanges.
    m_TropaAI->RecomputeCombatModifiers();
    StopMarchSound();
}

#include "platform/Safeguards.h"
