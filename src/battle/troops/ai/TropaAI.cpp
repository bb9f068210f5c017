// The troop AI: its services, the message entry and the dispatcher of the troop messages, the orders, the
// state switch, the queries of the states and the HUD notices.
#include "battle/troops/ai/TropaAI.h"

#include "app/services/GestorEstadisticas.h"
#include "battle/map/Construccion.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/movement/combat/Footprint.h"
#include "battle/movement/combat/GestorCombate.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "battle/movement/engines/CMotor.h"
#include "battle/movement/engines/CMotorTropa.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/data/DatosBatalla.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "battle/troops/soldier/UnidadState.h"
#include "battle/troops/soldier/UnidadStateIrADestino.h"
#include "battle/troops/states/TropaState.h"
#include "battle/troops/states/TropaStateIrADestino.h"
#include "battle/troops/states/TropaStateMelee.h"
#include "battle/troops/states/TropaStateParada.h"
#include "battle/troops/states/TropaStateParams.h"
#include "battle/troops/states/TropaStateReformando.h"
#include "core/math/Angles.h"
#include "core/messaging/Msg.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/GameTimer.h"
#include "graphics/objects/GrxBattleMarkers.h"
#include "graphics/scene/GrxTroopGroup.h"
#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Runs one battalion: it takes messages, turns them into state changes and reports the results to
// the HUD. A message passes the casualty filters in OnMessage, then goes to the current state, and
// reaches the dispatcher in HandleMessage only if that state does not take it. The order methods
// there fill a parameter block and hand it to ChangeState, which swaps the state object. Update
// drives that state and falls back to the halted one when it ends. The battalion's data record is
// shared by all of this, including one-shot flags that mark the next order as the user's or as
// compulsory. Start must register the battalion's name and install the first state before updates
// mean anything.
constexpr uint32_t kAccionRunMask = 0x10000;
// Like the run mask, this is a bit of m_uFlagsAccionesDisponibles, tested through HasAction.
constexpr uint32_t kAccionApostarMask = 0x800;
constexpr uint32_t kAccionEdificiosMask = 0x400;
// A message sent under this name is recorded as a user order, just as one from the battalion's own
// group manager is; RecordUserOrder makes the comparison.
constexpr const char* kNombreMotorGrupo = "MOTORGRUPO";

// Keeps the low 32 bits of a parameter. A signed value survives the trip if it was sent as
// uint32_t and is cast back: -1 travels as 0xFFFFFFFF and becomes -1 again.
uint32_t Word(MsgParam param)
{
    return static_cast<uint32_t>(param);
}

// Gives null both when there is no banner and when the graphic object is of another class, so
// callers test the result before use.
game::CGrxTroopFlag* Banner(const game::svcDatosTropa& datos)
{
    return dynamic_cast<game::CGrxTroopFlag*>(static_cast<game::CGrxObject*>(datos.m_pBanderaGrx));
}
} // namespace

// Construction and lifecycle.

CTropaAI::CTropaAI(CProc* pParent) : CProc(pParent)
{
    CProcTree* tree = GetTree();
    // Without a tree, or without the service in it, the AI makes a record of its own, so that the
    // data pointer is set in either case. Only a record found in the tree gets the back pointer to
    // this AI.
    m_pDatos = tree != nullptr ? tree->FindService<game::svcDatosTropa>() : nullptr;
    if (m_pDatos == nullptr)
    {
        m_pDatosPropios = std::make_unique<game::svcDatosTropa>();
        m_pDatos = m_pDatosPropios.get();
    }
    else
        m_pDatos->m_pTropaAI = this;
    m_svcDatosAITropa.m_TropaBase = dynamic_cast<CTropaBase*>(pParent);
    if (tree == nullptr)
        return;
    tree->AddService<game::svcDatosAITropa>(&m_svcDatosAITropa);
    // A service that is not found leaves a null pointer here. The methods below test these
    // pointers and give a neutral answer, or do nothing, when one is null.
    m_pGestorUnidades = tree->FindService<svcGestorUnidades>();
    m_pGestorTropas = tree->FindService<svcGestorTropas>();
    m_pNavMap = tree->FindService<game::CNavMap>();
    m_pObjetosMapa = tree->FindService<game::svcObjetosMapa>();
    m_pModeloCombate = tree->FindService<svcModeloCombate>();
    m_pDetector = tree->FindService<CDetectorEnemigos>();
    // Looked up now: services are found only while a proc is being built.
    m_pGestorCombate = tree->FindService<svcGestorCombate>();
    m_pDatosBatalla = tree->FindService<svcDatosBatalla>();
    m_pEstadisticas = tree->FindService<svcGestorEstadisticas>();
}

// Binds the AI to a record that the caller owns, with no parent and no services looked up. The
// record must outlive the AI, because the destructor still reads it.
CTropaAI::CTropaAI(game::svcDatosTropa& datos) : CProc(nullptr), m_pDatos(&datos) {}

// The state is deleted without OnExit, so no exit work runs during teardown. A record owned by the
// AI is a member and is destroyed after this body, which makes the read of m_pTropaAI at the end
// valid in that case too.
CTropaAI::~CTropaAI()
{
    delete m_svcDatosAITropa.m_State;
    m_svcDatosAITropa.m_State = nullptr;
    Done();
    // Cleared only if it still points here: when another AI has taken over the same record, its
    // link must stay.
    if (m_pDatos->m_pTropaAI == this)
        m_pDatos->m_pTropaAI = nullptr;
}

// A second call does nothing and succeeds. If the name cannot be registered, m_bInit stays false
// and no state is installed, so the call can be repeated.
bool CTropaAI::Start(const CSBNode& /*params*/)
{
    if (m_bInit)
        return true;
    if (!Init(m_pDatos->m_Nombre))
    {
        platform::LogLine("troop AI: the name of battalion " + std::to_string(m_pDatos->m_uIDTropa) +
                          " cannot be registered");
        return false;
    }
    m_svcDatosAITropa.m_CurrentPathNode = -1;
    // There is no old state at this point, so ChangeState only enters the halted one, and later
    // code can count on a current state if one could be created.
    ChangeState(kTropaParada, nullptr, StrHandle(), true);
    DropSquareIfSmall();
    m_bInit = true;
    return true;
}

void CTropaAI::Stop()
{
    Done();
}

// The order matters: the state works first, a finished state is replaced next, and only then is
// the end of the automatism tested, so a battalion that halts in this step can end its automatism
// in the same step.
void CTropaAI::Update()
{
    game::svcDatosTropa& datos = Datos();
    if (ITropaState* estado = GetState())
        estado->Update();
    // The state is fetched again because its own Update may have called ChangeState, which deletes
    // the object that was running.
    if (ITropaState* estado = GetState(); estado != nullptr && estado->GetFinished() != kTropaFinEnCurso)
        ChangeState(kTropaParada, nullptr, StrHandle(), true);
    if (datos.m_bFinAutomatismo && GetCurrentAction() == kTropaParada)
        EndAutomatism();
    StaminaTick();
    // Counts down one per update and stops at zero: a value of 3 keeps IsReloading true until the
    // third update. Going past zero would make it true again.
    if (datos.m_uTicksUltimaRecarga != 0)
        --datos.m_uTicksUltimaRecarga;
}

void CTropaAI::Serialize() {}

// Puts the highlight back on a battalion that is marked as selected. The mark does not tell
// primary from secondary, so it returns as primary.
void CTropaAI::Hook()
{
    if (m_svcDatosAITropa.m_Seleccionada)
        Select(true);
}

// The state machine.

void CTropaAI::ChangeState(uint32_t action, const STropaStateParams* pParams, const StrHandle& notifyTo,
                           bool callExit)
{
    // The new state is created before the old one is touched. If the class has no state for the
    // action, the old state goes on with no exit call and no notice to the HUD.
    ITropaState* nuevo = CreateTropaState(Datos().m_ClaseTropa, action, this);
    if (nuevo == nullptr)
    {
        // States arrive one by one; until one exists the battalion keeps doing what it does.
        if (action < kNumAccionesTropaAI && !m_bAvisoSinEstado[action])
        {
            // The warning is logged once per action, however often the order is repeated. The
            // bound on the action is tested first because it indexes this array.
            m_bAvisoSinEstado[action] = true;
            platform::LogLine("troop AI: no state for action " + std::to_string(action) + " of class " +
                              std::to_string(Datos().m_ClaseTropa) + "; the current state stays");
        }
        return;
    }
    ITropaState* viejo = m_svcDatosAITropa.m_State;
    if (viejo != nullptr && callExit)
    {
        // The old state learns which state follows it. It is then marked as interrupted only if it
        // is still in progress, so a result set earlier, or by OnExit itself, is kept.
        viejo->OnExit(nuevo);
        if (viejo->GetFinished() == kTropaFinEnCurso)
            viejo->SetFinished(kTropaFinInterrumpido);
    }
    SendHud(kHudTropaEstado, static_cast<MsgParam>(nuevo->GetAction()));
    // The name to notify is set before OnEnter, so a state that ends while entering already knows
    // whom to tell.
    nuevo->SetNotifyFinishedTo(notifyTo);
    // Installed before OnEnter, so that code called from there and asking for the current state
    // gets the new one.
    m_svcDatosAITropa.m_State = nuevo;
    nuevo->OnEnter(viejo, pParams);
    // Deleted last because OnEnter receives the old state as an argument. A state that calls
    // ChangeState from one of its own methods is destroyed here and must not touch its members
    // after the call returns.
    delete viejo;
}

// Answers 0 when there is no state, so callers can compare the result without a null test.
uint32_t CTropaAI::GetCurrentAction() const
{
    const ITropaState* estado = GetState();
    return estado != nullptr ? static_cast<uint32_t>(estado->GetAction()) : 0u;
}

// Gives only the first level below the state; IsMoving and IsEngaged follow the whole chain
// instead.
ITropaState* CTropaAI::GetSubState() const
{
    const ITropaState* estado = GetState();
    return estado != nullptr ? estado->m_SubState : nullptr;
}

// Messages.

void CTropaAI::OnMessage(const sMsg* pMsg)
{
    if (pMsg == nullptr)
        return;
    const sMsg& msg = *pMsg;
    // Invulnerability is tested before the state sees the message, so no state can apply
    // casualties while it is on.
    if ((msg.m_uMsg == kMsgBajas || msg.m_uMsg == kMsgMatarUnidad) && IsInvulnerable())
        return;
    // A soldier killed twice in one step, or another battalion's, would be counted twice.
    if (msg.m_uMsg == kMsgMatarUnidad && !IsOwnLivingSoldier(msg.m_P1))
        return;
    // The current state has first choice. When it answers true the message ends here and the
    // general handling below does not run.
    if (ITropaState* estado = GetState(); estado != nullptr && estado->HandleMessage(msg))
        return;
    HandleMessage(msg);
}

// Carries out a message that no state took. An order from the group manager raises
// m_bSiguienteOrdenUsuario for the length of this call; StartMove and AutomatismNotifyName read it
// to tell a user's order from one the battalion gives itself.
void CTropaAI::HandleMessage(const sMsg& msg)
{
    game::svcDatosTropa& datos = Datos();
    // A sender without an identifier is nobody. The first test keeps such a message from matching
    // a battalion whose group manager name is not set.
    const bool fromGroup = msg.m_Sender.Id() != 0 && msg.m_Sender == datos.m_NombreGestorGrupos;
    if (fromGroup)
        datos.m_bSiguienteOrdenUsuario = true;
    // Read for each message but meaningful only in the movement cases; in others the same two
    // parameters hold identifiers, flags or pointers, and this value is not used.
    const TVector2 punto{MsgParamToFloat(msg.m_P1), MsgParamToFloat(msg.m_P2)};
    switch (msg.m_uMsg)
    {
    case kMsgFormarLinea1:
    case kMsgFormarLinea2:
    case kMsgFormarLinea3:
        // The three line messages lead to the same call: FormLine asks BestLineKind which line to
        // form, so the number in the message has no effect.
        FormLine(&msg, true);
        break;
    case kMsgFormarColumna:
        FormColumn(&msg, true);
        break;
    case kMsgFormarCuadro:
        FormSquare(true);
        break;
    case kMsgReformarSiHaceFalta:
        Reform(false);
        break;
    case kMsgParar:
        Halt();
        break;
    case kMsgEncarar:
        FaceTo(MsgParamToFloat(msg.m_P1), fromGroup, &msg);
        break;
    case kMsgMover:
        // P1 and P2 hold the point, P3 the run flag and P5 the speed; the variant that also faces
        // a direction adds its heading in P4.
        MoveTo(msg, punto, false, 0.0f, msg.m_P3 != 0, MsgParamToFloat(msg.m_P5), fromGroup);
        break;
    case kMsgMoverYEncarar:
        MoveTo(msg, punto, true, MsgParamToFloat(msg.m_P4), msg.m_P3 != 0, MsgParamToFloat(msg.m_P5),
               fromGroup);
        break;
    case kMsgPuntoDeRuta:
        // A waypoint for a battalion that is not marching becomes an ordinary move order. Its
        // speed is then in P3, not in P5 as in the move messages, and it does not run.
        if (GetCurrentAction() != kTropaIrADestino)
            MoveTo(msg, punto, false, 0.0f, false, MsgParamToFloat(msg.m_P3), fromGroup);
        else
        {
            TVector2 destino = punto;
            // The waypoint is moved to a place this battalion's terrain flags allow; without a
            // navigation map the point is taken as it came.
            if (m_pNavMap != nullptr)
                destino = m_pNavMap->Locate(punto, datos.m_uFlagsTipoTerreno).pos;
            // With a full list the last waypoint is removed first, so the new one replaces it and
            // the list does not grow past kMaxPuntosDeRuta.
            if (datos.m_ListaDestinos.size() >= kMaxPuntosDeRuta)
                RemoveWaypoint(kMaxPuntosDeRuta - 1);
            AddWaypoint(destino);
        }
        break;
    case kMsgSiguienteOrdenObligada:
        // Waits in the data record until RecordUserOrder next stores an order, which copies and
        // clears it.
        datos.m_bSiguienteOrdenObligada = true;
        break;
    case kMsgIrA:
    {
        const float heading = MsgParamToFloat(msg.m_P4);
        // A null heading tells OrderGoTo to keep the present one. The local is passed by address,
        // so it has to live until the call returns.
        OrderGoTo(punto, msg.m_P3 != 0 ? &heading : nullptr);
        break;
    }
    case kMsgSeleccionar:
        Select(msg.m_P1 != 0);
        break;
    case kMsgDeseleccionar:
        Deselect(msg.m_P1 != 0);
        break;
    case kMsgAtacarTropa:
        // P2 chooses the kind of attack, 0 from a distance and 1 hand to hand; other values do
        // nothing.
        if (msg.m_P2 == 0)
            OrderRanged(msg, Word(msg.m_P1));
        else if (msg.m_P2 == 1)
            OrderMelee(msg, Word(msg.m_P1));
        break;
    case kMsgAtacarEdificio:
        // P1 packs both identifiers, the building in the upper 16 bits and the module in the
        // lower: 196610 is 3 * 65536 + 2, so building 3, module 2. A battalion in square ignores
        // the order, and an unknown module stops it before any state changes.
        if (!IsInSquare() && IsKnownModule(Word(msg.m_P1) / 65536u, Word(msg.m_P1) % 65536u))
            OrderAttackBuilding(msg, Word(msg.m_P1) / 65536u, Word(msg.m_P1) % 65536u, msg.m_P5 != 0);
        break;
    case kMsgApostar:
        // Building and module come in separate parameters here. The entry is cast back to a signed
        // number so that -1 is preserved.
        if (!IsInSquare() && IsKnownModule(Word(msg.m_P1), Word(msg.m_P2)))
            OrderGarrison(msg, Word(msg.m_P1), Word(msg.m_P2), static_cast<int32_t>(Word(msg.m_P3)));
        break;
    case kMsgModoCorrer:
        if (HasAction(kAccionRunMask) && datos.m_ClaseTropa != CTropaBase::kClaseArtilleria)
        {
            // The mode is stored apart from m_bCorrer, which says whether the battalion runs now.
            // Turning the mode off also ends a run in progress.
            datos.m_bModoCorrer = msg.m_P1 != 0;
            if (datos.m_bCorrer && msg.m_P1 == 0)
                SetRunning(false);
            if (msg.m_P1 != 0)
            {
                sMsg correr;
                correr.m_uMsg = kMsgCorrerYa;
                // Sent to the battalion's registered name and not handed to OnMessage directly.
                SendMsg(datos.m_Nombre, &correr);
            }
        }
        break;
    case kMsgAbrirFuegoArtilleria:
        ArtilleryOpenFire();
        break;
    case kMsgIgnorarAtaques:
        SetIgnoreAttacks(msg.m_P1 != 0);
        break;
    case kMsgMantenerPosicion:
        SetHoldPosition(msg.m_P1 != 0, true);
        break;
    case kMsgModoDefensivo:
        SetDefensive(msg.m_P1 != 0);
        break;
    case kMsgAtacadoPor:
        if (!datos.m_bIgnorarAtaques)
            OnAttackedBy(Word(msg.m_P1));
        break;
    case kMsgEnemigoEnRango:
        // P2 holds the address of a float in the sender's memory, so the distance is read during
        // this call and not kept. A null address drops the message.
        if (const float* distancia = MsgParamToPtr<const float>(msg.m_P2))
            OnEnemyInRange(Word(msg.m_P1), *distancia);
        break;
    case kMsgBajas:
        TakeFire(static_cast<int32_t>(Word(msg.m_P1)), Word(msg.m_P2));
        break;
    case kMsgMatarUnidad:
        KillSoldier(MsgParamToPtr<CUnidadBase>(msg.m_P1), msg.m_P2 != 0, Word(msg.m_P3));
        break;
    case kMsgCansancio:
        Tire(MsgParamToFloat(msg.m_P1));
        break;
    case kMsgStateFinished:
        OnStateEnded(Word(msg.m_P1));
        break;
    case kMsgEnemigoAcercandose:
        OnEnemyClosing(Word(msg.m_P1));
        break;
    case kMsgBanderaCapa:
        // This switch arrives in P2, unlike the other on/off messages here, which use P1.
        SetBannerLayerVariant(msg.m_P2 != 0);
        break;
    case kMsgConoVision:
        datos.m_ViewCone.SetActive(msg.m_P1 != 0);
        break;
    default:
        break;
    }
    // Cleared after each message, so the mark cannot leak into an order the battalion later gives
    // itself. A message nested through OnMessage can clear it too: code that runs after such a
    // call must not rely on it.
    datos.m_bSiguienteOrdenUsuario = false;
}

bool CTropaAI::IsOwnLivingSoldier(MsgParam soldier) const
{
    // Zero must be refused first: an identifier with no soldier gives a null pointer, which would
    // compare equal to it and then be followed below.
    if (soldier == 0)
        return false;
    // Compared by address only: a pointer that is not one of ours is never followed. The register's
    // lookups are array reads, so nothing is gathered first.
    svcGestorUnidades* unidades =
        m_pGestorUnidades != nullptr ? m_pGestorUnidades : svcGestorUnidades::GetCurrent();
    if (unidades == nullptr)
        return false;
    for (const uint32_t id : Datos().m_Unidades)
        if (const CUnidadBase* unidad = unidades->FindUnidad(id); MsgParamFromPtr(unidad) == soldier)
        {
            // A soldier with no state yet counts as living; only the dead action rules him out.
            const IUnidadState* estado = unidad->GetState();
            return estado == nullptr || estado->GetAction() != kAccionMuerta;
        }
    return false;
}

// Orders.

bool CTropaAI::MoveTo(const sMsg& msg, const TVector2& point, bool hasHeading, float heading, bool run,
                      float speed, bool fromGroup)
{
    // A square does not march. The order is refused before the state changes, and it is not
    // recorded either.
    if (IsInSquare())
        return false;
    // The last argument ends up in m_PuntoExacto: 1 for an order from the group manager, 0
    // otherwise.
    StartMove(point, kTropaIrADestino, hasHeading, heading, run, speed, 0, 0.0f, false, nullptr,
              fromGroup ? 1u : 0u);
    RecordUserOrder(msg, kTropaIrADestino);
    return true;
}

// The primary selection uses highlight 0 on the soldiers, the secondary one highlight 1. Deselect
// has to get the same flag to clear the highlight that was set here.
void CTropaAI::Select(bool primary)
{
    for (CUnidadBase* unidad : Soldiers())
        if (game::CGrxUnitModel* modelo = unidad->m_svcDatosUnidad.m_pGrx)
            modelo->SetHighlight(primary ? 0 : 1);
    if (game::CGrxTroopFlag* bandera = Banner(Datos()))
        bandera->SetHighlighted(true);
    m_svcDatosAITropa.m_Seleccionada = true;
}

void CTropaAI::Deselect(bool primary)
{
    for (CUnidadBase* unidad : Soldiers())
        if (game::CGrxUnitModel* modelo = unidad->m_svcDatosUnidad.m_pGrx)
            modelo->ClearHighlight(primary ? 0 : 1);
    if (game::CGrxTroopFlag* bandera = Banner(Datos()))
        bandera->SetHighlighted(false);
    m_svcDatosAITropa.m_Seleccionada = false;
}

// Answers false for an unknown building, an unknown module or an absent map object service, so the
// dispatcher can drop the order before anything changes.
bool CTropaAI::IsKnownModule(uint32_t building, uint32_t module) const
{
    const game::CConstruccion* edificio =
        m_pObjetosMapa != nullptr ? m_pObjetosMapa->GetConstruccion(building) : nullptr;
    return edificio != nullptr && edificio->GetModulo(module) != nullptr;
}

void CTropaAI::OrderAttackBuilding(const sMsg& msg, uint32_t building, uint32_t module, bool assault)
{
    AttackBuildingOccupant(building, module, assault);
    // The attack message made by AttackBuildingOccupant has no sender, so it is not stored as a
    // user order. Recording here keeps the original message with its building and module.
    RecordUserOrder(msg, kTropaAtacandoADistancia);
}

void CTropaAI::OrderGarrison(const sMsg& msg, uint32_t building, uint32_t module, int32_t entry)
{
    if (!HasAction(kAccionApostarMask))
        return;
    Garrison(building, module, entry);
    RecordUserOrder(msg, kTropaApostar);
}

void CTropaAI::OrderMelee(const sMsg& msg, uint32_t troop)
{
    game::svcDatosTropa& datos = Datos();
    // Repeating the order against the enemy already being fought does not restart the melee. It
    // only drops the automatism, so the fight now counts as the user's, and records the order.
    if (GetCurrentAction() == kTropaMelee && datos.m_EnemigoID == troop)
        datos.m_Automatismo.Reset();
    else
    {
        CTropaBase* objetivo = m_pGestorTropas != nullptr ? m_pGestorTropas->FindTropa(troop) : nullptr;
        if (objetivo == nullptr)
            return;
        const game::svcDatosTropa& suyo = objetivo->m_svcDatosTropa;
        // kNingunId means the target stands in the open and is charged directly; otherwise the
        // module it occupies is assaulted.
        if (suyo.m_idEdificio == kNingunId)
            AttackMelee(troop);
        else
            AssaultBuilding(troop, suyo.m_idEdificio, suyo.m_idModulo);
    }
    RecordUserOrder(msg, kTropaMelee);
}

void CTropaAI::OrderRanged(const sMsg& msg, uint32_t troop)
{
    game::svcDatosTropa& datos = Datos();
    // An identifier no battalion holds is no target.
    if (m_pGestorTropas == nullptr || m_pGestorTropas->FindTropa(troop) == nullptr)
        return;
    // As with melee, a repeated target leaves the running attack alone and only turns it into the
    // user's order.
    if (GetCurrentAction() == kTropaAtacandoADistancia && datos.m_EnemigoID == troop)
        datos.m_Automatismo.Reset();
    else
        AttackRanged(troop);
    RecordUserOrder(msg, kTropaAtacandoADistancia);
}

// Sets the pace of the battalion and passes it on to its engine. Artillery and battalions without
// the run action are left untouched.
void CTropaAI::SetRunning(bool on)
{
    game::svcDatosTropa& datos = Datos();
    if (!HasAction(kAccionRunMask) || datos.m_ClaseTropa == CTropaBase::kClaseArtilleria)
        return;
    // A run is granted only with stamina left. Asking for one at 0 takes the walking path below:
    // the flag goes off and the engine gets m_fVelNor.
    const bool corriendo = on && datos.m_Resistencia > 0.0f;
    datos.m_bCorrer = corriendo;
    CTropaBase* tropa = GetTropa();
    game::CMotor* motor = tropa != nullptr ? tropa->m_motor : nullptr;
    if (motor != nullptr)
    {
        CConfigMotor config;
        config.m_bValid = true;
        config.m_CORRIENDO = corriendo;
        config.m_VELOCIDAD_BASE = corriendo ? datos.m_fVelCor : datos.m_fVelNor;
        // The two bits tell the engine which fields of this configuration are filled in, the run
        // flag and the base speed.
        config.SetBit(game::CFG_CORRIENDO);
        config.SetBit(game::CFG_VELOCIDAD_BASE);
        motor->SetConfig(config, false);
    }
    // Only a granted run is noted in the user's order. Going back to a walk leaves that note as it
    // was and informs the march state, if that is the current one.
    if (corriendo)
        datos.m_OrdenUsuario.m_Correr = true;
    else if (auto* ir = dynamic_cast<TropaState_IrADestino*>(GetState()))
        ir->OnRunningChanged(false);
}

void CTropaAI::SetIgnoreAttacks(bool on)
{
    game::svcDatosTropa& datos = Datos();
    // The two flags are kept opposite. The second half of the test catches a pair that is out of
    // step: with on, ignore and detect all true, the first half sees no change, yet detection
    // still has to go off.
    if (on != datos.m_bIgnorarAtaques || on == datos.m_bDetectarTropas)
    {
        datos.m_bIgnorarAtaques = on;
        datos.m_bDetectarTropas = !on;
    }
}

void CTropaAI::SetDefensive(bool on)
{
    // Stored before the next call, which receives the whole record and so has to find the new mode
    // in it.
    Datos().m_bModoDefensivo = on;
    ApplyAutomatismDefaults(Datos());
}

void CTropaAI::SetBannerLayerVariant(bool on)
{
    if (game::CGrxTroopFlag* bandera = Banner(Datos()))
        bandera->SetLayerVariant(on);
}

void CTropaAI::ArtilleryOpenFire()
{
    if (Datos().m_ClaseTropa != CTropaBase::kClaseArtilleria)
        return;
    sDatosAtaqueArtilleria datos;
    datos.m_TropaID = kNingunId;
    // Mode 3 goes with no target battalion, whereas AttackRanged uses mode 1 together with a
    // target identifier.
    datos.m_Modo = 3;
    ChangeState(kTropaAtacandoADistancia, &datos, StrHandle(), true);
}

// Keeps an order so that it can be consulted after its state has ended. Only messages from the
// battalion's group manager or from the group engine are kept; those the AI sends itself fall out
// at the early return.
void CTropaAI::RecordUserOrder(const sMsg& msg, uint32_t kind)
{
    game::svcDatosTropa& datos = Datos();
    const StrHandle motorGrupo(kNombreMotorGrupo);
    const bool deGrupos = msg.m_Sender.Id() != 0 && msg.m_Sender == datos.m_NombreGestorGrupos;
    // Updated even when the order is not recorded, so it tells about the latest message and not
    // about the stored order.
    datos.m_bOrdenUsuarioGrupos = msg.m_Sender == motorGrupo;
    if (!deGrupos && !datos.m_bOrdenUsuarioGrupos)
        return;
    sOrdenUsuario& orden = datos.m_OrdenUsuario;
    orden.m_Msg = msg.m_uMsg;
    orden.m_MsgP1 = Word(msg.m_P1);
    orden.m_MsgP2 = Word(msg.m_P2);
    orden.m_MsgP3 = Word(msg.m_P3);
    orden.m_MsgP4 = Word(msg.m_P4);
    orden.m_MsgFrom = msg.m_Sender;
    orden.m_PosInicial = datos.m_Pos;
    // The action given by the caller is stored with the order, next to the position the battalion
    // had when it was given.
    orden.m_EstadoFinOrden = kind;
    orden.m_HoldPos = datos.m_bHoldPosition;
    orden.m_Valid = true;
    // The order is compulsory when message 15 said so.
    orden.m_OrdenObligada = datos.m_bSiguienteOrdenObligada;
    // Used up only when an order is really stored; a message from another sender leaves the flag
    // for the next one.
    datos.m_bSiguienteOrdenObligada = false;
}

void CTropaAI::ChangeFormationHere(uint32_t kind, uint32_t value, bool animated)
{
    ChangeFormation(kind, Datos().m_Ang, value, animated);
}

void CTropaAI::FaceTo(float heading, bool fromGroup, const sMsg* msg)
{
    // Turning is a change to the formation the battalion already has, with only the heading new.
    ChangeFormation(Datos().m_FormacionAct.m_Tipo, heading, 0, true);
    if (fromGroup && msg != nullptr)
        RecordUserOrder(*msg, 1);
}

void CTropaAI::Reform(bool force)
{
    const CFormacion& formacion = Datos().m_FormacionAct;
    // Without force, a formation that is still in order is left alone, so repeated requests cost
    // nothing.
    if (!force && !formacion.m_NecesitaReformar)
        return;
    uint32_t kind = formacion.m_Tipo;
    // A battalion that can no longer form a square is reformed as a column.
    if (kind == kFormacionCuadro && !IsFormationAvailable(kFormacionCuadro, false))
        kind = kFormacionColumna;
    ChangeFormation(kind, Datos().m_Ang, 5, true);
}

// Settles who is told when the coming state ends. An automatism that begins supplies its own name.
// A user's order cancels any automatism and returns the battalion's name, so the end comes back to
// it as a message. In the remaining case the handle is returned as BeginAutomatism left it.
StrHandle CTropaAI::AutomatismNotifyName(uint32_t action)
{
    StrHandle aviso;
    if (BeginAutomatism(action, aviso) || !Datos().m_bSiguienteOrdenUsuario)
        return aviso;
    Datos().m_Automatismo.Reset();
    return Datos().m_Nombre;
}

void CTropaAI::AttackRanged(uint32_t troop)
{
    const StrHandle aviso = AutomatismNotifyName(kTropaAtacandoADistancia);
    // Artillery takes a different parameter block. States are created by class and action, so the
    // block has to match the class that will read it.
    if (Datos().m_ClaseTropa == CTropaBase::kClaseArtilleria)
    {
        sDatosAtaqueArtilleria datos;
        datos.m_TropaID = troop;
        datos.m_Modo = 1; // a battalion target
        ChangeState(kTropaAtacandoADistancia, &datos, aviso, true);
        return;
    }
    sDatosAtaqueDistancia datos;
    datos.m_TropaID = troop;
    ChangeState(kTropaAtacandoADistancia, &datos, aviso, true);
}

void CTropaAI::AttackMelee(uint32_t troop)
{
    // Called for its effect on the automatism; the name is dropped because StartMelee chooses its
    // own from the automatism's state. It must therefore come before the charge.
    AutomatismNotifyName(kTropaMelee);
    ChargeInto(troop, true, false, true);
}

void CTropaAI::AssaultBuilding(uint32_t /*troop*/, uint32_t building, uint32_t module)
{
    Datos().m_Automatismo.Reset();
    sDatosApostar datos;
    datos.m_idEdificio = static_cast<int32_t>(building);
    datos.m_idModulo = static_cast<int32_t>(module);
    // No entry is chosen for an assault, whereas Garrison passes on the one in its order.
    datos.m_Entrada = -1;
    datos.m_bAsalto = true;
    ChangeState(kTropaApostar, &datos, StrHandle(), true);
}

void CTropaAI::AttackBuildingOccupant(uint32_t building, uint32_t module, bool assault)
{
    const game::CConstruccion* edificio =
        m_pObjetosMapa != nullptr ? m_pObjetosMapa->GetConstruccion(building) : nullptr;
    const game::TModulo* modulo = edificio != nullptr ? edificio->GetModulo(module) : nullptr;
    if (modulo == nullptr)
        return;
    uint32_t ocupante = 0;
    // Takes the first occupant that is not an empty slot and not this battalion, so a battalion
    // cannot end up attacking itself. With no such occupant nothing happens.
    for (const uint32_t id : modulo->m_TropaApostada)
        if (id != 0 && id != Datos().m_uIDTropa)
        {
            ocupante = id;
            break;
        }
    if (ocupante == 0)
        return;
    if (assault)
    {
        AssaultBuilding(ocupante, building, module);
        return;
    }
    sMsg atacar;
    atacar.m_uMsg = kMsgAtacarTropa;
    atacar.m_P1 = ocupante;
    // Goes through OnMessage and not straight to AttackRanged, so the current state can take the
    // attack first.
    OnMessage(&atacar);
}

void CTropaAI::Garrison(uint32_t building, uint32_t module, int32_t entry)
{
    Datos().m_Automatismo.Reset();
    sDatosApostar datos;
    datos.m_idEdificio = static_cast<int32_t>(building);
    datos.m_idModulo = static_cast<int32_t>(module);
    datos.m_Entrada = entry;
    ChangeState(kTropaApostar, &datos, StrHandle(), true);
}

// Uses the ordinary message path, so invulnerability and the check for an own living soldier apply
// to these kills as well.
void CTropaAI::PostKill(CUnidadBase* soldier)
{
    sMsg matar;
    matar.m_uMsg = kMsgMatarUnidad;
    matar.m_P1 = MsgParamFromPtr(soldier);
    matar.m_P2 = 1;
    OnMessage(&matar);
}

void CTropaAI::KillAll()
{
    // One message per soldier of the list: a dropped message (invulnerability) must not loop for ever.
    const std::vector<CUnidadBase*> soldados = Soldiers();
    // Soldiers returns a list of its own, so removing identifiers from m_Unidades during the kills
    // does not disturb the loop.
    for (CUnidadBase* unidad : soldados)
        PostKill(unidad);
}

void CTropaAI::KillGarrisonedSoldiers()
{
    if (GetCurrentAction() != kTropaApostar)
        return;
    const std::vector<CUnidadBase*> soldados = Soldiers();
    for (CUnidadBase* unidad : soldados)
    {
        const IUnidadState* estado = unidad->GetState();
        if (estado != nullptr && estado->GetAction() == kAccionApostar && IsSoldierInside(*unidad))
            PostKill(unidad);
    }
    // The kills may have taken the battalion out of the register; only one still found there is
    // told to leave the building.
    if (m_pGestorTropas != nullptr && m_pGestorTropas->FindTropa(Datos().m_uIDTropa) != nullptr)
    {
        sMsg salir;
        salir.m_uMsg = kMsgSalirEdificio;
        OnMessage(&salir);
    }
}

void CTropaAI::OrderGoTo(const TVector2& point, const float* heading)
{
    game::svcDatosTropa& datos = Datos();
    // Locate pulls a point into the map, so the point itself is tested: an order off the map does nothing.
    if (m_pNavMap == nullptr || m_pNavMap->FindSectorAt(point) == nullptr)
        return;
    const game::TPosMundo destino = m_pNavMap->Locate(point, datos.m_uFlagsTipoTerreno);
    // Up to this point nothing has been changed, so a place with no sector for this terrain leaves
    // the battalion exactly as it was.
    if (destino.sec == nullptr)
        return;
    if (IsInSquare())
    {
        // A square cannot march, so it becomes a column first, without animation, and the
        // formation state is set to match at once.
        ChangeFormationHere(kFormacionColumna, 4, false);
        datos.m_EstadoFormacion = kFormacionColumna;
    }
    // Whatever the battalion was doing ends before the new destination is set, so the old state
    // cannot steer it elsewhere.
    ChangeState(kTropaParada, nullptr, StrHandle(), true);
    if (CTropaBase* tropa = GetTropa())
        tropa->SetDestination(destino, heading != nullptr ? *heading : datos.m_Ang, true);
    AssignSlots(datos.m_FormacionAct, 0);
    // A formation change still under way, or no formation state at all, is settled as the present
    // formation, since the slots have just been assigned for it.
    if (IsFormationBusy() || datos.m_EstadoFormacion == 0)
        datos.m_EstadoFormacion = datos.m_FormacionAct.m_Tipo;
    datos.m_FormacionAct.m_NecesitaReformar = false;
    // The stored order and the return to the initial position belong to the place being left;
    // kept, they could draw the battalion back.
    datos.m_OrdenUsuario.Reset();
    datos.m_Automatismo.m_IrAPosInicial = false;
    NotifyHudTroopChanged();
}

void CTropaAI::FormColumn(const sMsg* msg, bool animated)
{
    const CFormacion& formacion = Datos().m_FormacionAct;
    // A column in good order is not formed again, but the order is still recorded below when it
    // came as a message.
    if (formacion.m_Tipo != kFormacionColumna || formacion.m_NecesitaReformar)
        ChangeFormationHere(kFormacionColumna, 4, animated);
    if (animated && msg != nullptr)
        RecordUserOrder(*msg, 1);
}

void CTropaAI::FormSquare(bool animated)
{
    const CFormacion& formacion = Datos().m_FormacionAct;
    // The formation's own constant serves as the action bit here.
    if (!HasAction(kFormacionCuadro))
        return;
    if (formacion.m_Tipo != kFormacionCuadro || formacion.m_NecesitaReformar)
        ChangeFormationHere(kFormacionCuadro, 4, animated);
}

void CTropaAI::FormLine(const sMsg* msg, bool animated)
{
    const CFormacion& formacion = Datos().m_FormacionAct;
    // A battalion already in some kind of line and in good order stays as it is, even if
    // BestLineKind would now choose another.
    if (!formacion.IsLineKind() || formacion.m_NecesitaReformar)
        ChangeFormationHere(BestLineKind(false), 4, animated);
    if (animated && msg != nullptr)
        RecordUserOrder(*msg, 1);
}

void CTropaAI::Halt()
{
    Datos().m_Automatismo.Reset();
    ChangeState(kTropaParada, nullptr, StrHandle(), true);
}

void CTropaAI::StartMoveNoPoint(uint32_t action, ITropaState* stateOwner)
{
    StartMove({0.0f, 0.0f}, action, false, 0.0f, false, 0.0f, 0, 0.0f, false, stateOwner, 0);
}

void CTropaAI::StartMove(const TVector2& point, uint32_t action, bool hasHeading, float heading, bool run,
                         float speed, uint32_t finalFormation, float distanceToForm, bool quickStart,
                         ITropaState* stateOwner, uint32_t extra)
{
    game::svcDatosTropa& datos = Datos();
    sDatosIrADestino ir;
    ir.m_Destino = point;
    ir.m_FormacionFinal = static_cast<int32_t>(finalFormation);
    ir.m_DistanciaFormarAlFinal = distanceToForm;
    ir.m_OrientarAlFinal = hasHeading;
    ir.m_OrientacionFinal = heading;
    ir.m_VelMovimiento = speed;
    ir.m_Accion = static_cast<int32_t>(action);
    ir.m_Correr = run;
    ir.m_ComienzoRapido = quickStart;
    ir.m_NotifyDestinosUI = true;
    ir.m_MovimientoDeAtaque = action == kTropaAtacandoADistancia;
    // An approach for a ranged attack aims at 90% of m_fRngDis3Orig: with 1000 it carries 900, so
    // the battalion stops inside its reach. Other moves carry 0.
    ir.m_RangoAtaque = action == kTropaAtacandoADistancia ? 0.9f * datos.m_fRngDis3Orig : 0.0f;
    ir.m_PuntoExacto = static_cast<int32_t>(extra);
    StrHandle notify;
    // For a user's order the battalion asks to be told itself when the march ends, and the
    // automatism is dropped. Otherwise nobody is notified.
    if (datos.m_bSiguienteOrdenUsuario)
    {
        notify = datos.m_Nombre;
        datos.m_Automatismo.Reset();
    }
    // With an owner the march runs beneath that state, which stays current; without one it
    // replaces the current state. StartReform makes the same choice.
    if (stateOwner != nullptr)
        stateOwner->ChangeSubState(kTropaIrADestino, &ir, notify, true);
    else
        ChangeState(kTropaIrADestino, &ir, notify, true);
}

void CTropaAI::StartReform(float heading, ITropaState* stateOwner)
{
    game::svcDatosTropa& datos = Datos();
    datos.m_Automatismo.Reset();
    TropaState_Reformando::sDatosReformar reformar;
    // Kind and width stay as they are; only the heading can differ.
    reformar.m_Tipo = static_cast<int32_t>(datos.m_FormacionAct.m_Tipo);
    reformar.m_Orientacion = heading;
    reformar.m_Expandida = datos.m_FormacionAct.m_Expandida;
    reformar.m_Causa = 0;
    if (stateOwner != nullptr)
        stateOwner->ChangeSubState(kTropaReformando, &reformar, StrHandle(), true);
    else
        ChangeState(kTropaReformando, &reformar, StrHandle(), true);
}

void CTropaAI::StartMelee(uint32_t target, uint32_t w1, uint32_t w2, uint32_t w3, bool flagA, bool flagB)
{
    sDatosMelee melee;
    melee.m_EnemigoID = target;
    melee.m_idEdificio = static_cast<int32_t>(w1);
    melee.m_idModulo = static_cast<int32_t>(w2);
    melee.m_idSet = static_cast<int32_t>(w3);
    melee.m_bFuera = flagA;
    melee.m_bCarga = flagB;
    // The battalion is notified of the end only while an automatism is under way, because then the
    // automatism has a next step to take.
    ChangeState(kTropaMelee, &melee, Datos().m_Automatismo.m_Estado != 0 ? Datos().m_Nombre : StrHandle(),
                true);
}

// Opens a melee in the field: kNingunId says that no building is involved. The first flag has no
// effect.
void CTropaAI::ChargeInto(uint32_t troop, bool /*a*/, bool flagA, bool flagB)
{
    StartMelee(troop, kNingunId, 0, 0, flagA, flagB);
}

// Answers 1 for a match, 0 when only one of the two is expanded and 2 for any other difference. A
// formation that needs reforming gives 2 before anything is compared. Headings must differ by less
// than 2: 10 and 11.5 match, 10 and 13 do not.
int32_t CTropaAI::MatchFormation(const CFormacion& other, bool ignoreHeading) const
{
    const game::svcDatosTropa& datos = Datos();
    const CFormacion& actual = datos.m_FormacionAct;
    if (actual.m_NecesitaReformar)
        return 2;
    if (actual.m_Expandida != other.m_Expandida)
        return 0;
    if (actual.m_Tipo == other.m_Tipo &&
        (ignoreHeading || std::fabs(AngleDifference(datos.m_Ang, other.m_AngDir)) < 2.0f))
        return 1;
    return 2;
}

bool CTropaAI::MayMoveFreely() const
{
    return !Datos().m_bHoldPosition && !IsInSquare();
}

void CTropaAI::AbandonBuilding()
{
    if (GetCurrentAction() != kTropaApostar)
        return;
    sMsg salir;
    salir.m_uMsg = kMsgSalirEdificio;
    // The dispatcher has no case for this message; it is for the garrison state, which gets it
    // first.
    OnMessage(&salir);
}

// Queries.

bool CTropaAI::IsInSquare() const
{
    return Datos().m_FormacionAct.m_Tipo == kFormacionCuadro;
}

// An AI built without a tree has no register of its own and uses the current one. The result can
// still be null.
svcGestorUnidades* CTropaAI::SoldierRegister() const
{
    return m_pGestorUnidades != nullptr ? m_pGestorUnidades : svcGestorUnidades::GetCurrent();
}

CUnidadBase* CTropaAI::FindSoldier(uint32_t id) const
{
    svcGestorUnidades* unidades = SoldierRegister();
    return unidades != nullptr ? unidades->FindUnidad(id) : nullptr;
}

// Identifiers without a soldier are skipped, so the list can be shorter than m_Unidades and holds
// no null pointers. The order is kept.
std::vector<CUnidadBase*> CTropaAI::Soldiers() const
{
    std::vector<CUnidadBase*> soldados;
    soldados.reserve(Datos().m_Unidades.size());
    for (const uint32_t id : Datos().m_Unidades)
        if (CUnidadBase* unidad = FindSoldier(id))
            soldados.push_back(unidad);
    return soldados;
}

bool CTropaAI::IsSoldierInside(const CUnidadBase& /*soldier*/) const
{
    // The soldier's garrison state keeps no inside flag of its own yet: a garrisoned soldier is inside.
    return true;
}

bool CTropaAI::WithinMaxRange(uint32_t troop) const
{
    const CTropaBase* otra = m_pGestorTropas != nullptr ? m_pGestorTropas->FindTropa(troop) : nullptr;
    if (otra == nullptr)
        return false;
    const game::svcDatosTropa& datos = Datos();
    // Squares are compared to avoid a root, and the limit itself counts as in range: offsets of
    // 800 and 600 give 1000000, which is within a range of 1000.
    return SquaredDistance(datos.m_Pos.pos, otra->m_svcDatosTropa.m_Pos.pos) <=
           datos.m_fRngDis3 * datos.m_fRngDis3;
}

bool CTropaAI::IsFatigued() const
{
    const game::svcDatosTropa& datos = Datos();
    // The duration is in seconds and the counter in ticks: 5 seconds at 25 ticks per second last
    // while the counter is below 125. Stamina above 0 ends the fatigue at once.
    return datos.m_Resistencia <= 0.0f &&
           static_cast<float>(datos.m_uContadorFatiga) <
               datos.m_fDuracionFatiga * static_cast<float>(GetGameTimer().GetRate());
}

// Without needStamina the question is only whether this battalion has the run action at all.
bool CTropaAI::CanRun(bool needStamina) const
{
    return HasAction(kAccionRunMask) && (!needStamina || Datos().m_Resistencia > 0.0f);
}

void CTropaAI::SetBannerAnimation(uint32_t kind)
{
    game::CGrxTroopFlag* bandera = Banner(Datos());
    if (bandera == nullptr)
        return;
    // Kind 0 hides the icons; 1 shows icon 4, 2 shows icon 5 and anything else icon 6.
    if (kind == 0)
        bandera->ShowFireIcons(false);
    else
        bandera->SetFireIcon(kind == 1 ? 4 : kind == 2 ? 5 : 6);
}

uint32_t CTropaAI::PlaySound(uint32_t kind, uint32_t param)
{
    CTropaBase* tropa = GetTropa();
    return tropa != nullptr ? tropa->PlaySound(kind, param) : 0;
}

void CTropaAI::StopEngine()
{
    if (CTropaBase* tropa = GetTropa(); tropa != nullptr && tropa->m_motor != nullptr)
        tropa->m_motor->Stop();
}

void CTropaAI::SetSoldiersState(int32_t kind, const SUnidadStateParams* param)
{
    for (CUnidadBase* unidad : Soldiers())
        unidad->ChangeState(kind, param, StrHandle(), true);
}

bool CTropaAI::SoldiersReady() const
{
    if (Datos().m_TipoTropa != TropaState_Reformando::kTipoTropaReune)
        return true;
    // Each gathering soldier is ready once his go-to state stands at its start with his load taken up.
    for (const CUnidadBase* unidad : Soldiers())
    {
        const auto* ir = dynamic_cast<const UnidadState_IrADestino*>(unidad->GetState());
        // Only an unfinished walk that is not at its start holds the battalion back. A soldier in
        // any other state counts as ready.
        if (ir != nullptr && ir->GetFinished() == 0 && !ir->IsAtStart())
            return false;
    }
    return true;
}

// -1 outside a melee equals none of the phases tested below.
int32_t CTropaAI::MeleePhase() const
{
    const auto* melee = dynamic_cast<const TropaState_Melee*>(GetState());
    return melee != nullptr ? melee->m_SubCase : -1;
}

bool CTropaAI::IsInMeleeCombat() const
{
    return GetCurrentAction() == kTropaMelee && MeleePhase() == 3;
}

bool CTropaAI::IsChargeRunning() const
{
    // Being able to run is enough here; the stamina left is not asked for.
    return GetCurrentAction() == kTropaMelee && MeleePhase() == 1 && HasAction(0x100) && CanRun(false);
}

bool CTropaAI::IsMeleePhase4() const
{
    return GetCurrentAction() == kTropaMelee && MeleePhase() == 4;
}

bool CTropaAI::IsMeleePointNear() const
{
    // The square of 3400, to be compared with a squared distance.
    constexpr float kCercaMelee2 = 11560000.0f; // 3400 units
    const auto* melee = dynamic_cast<const TropaState_Melee*>(GetState());
    if (GetCurrentAction() != kTropaMelee || melee == nullptr)
        return false;
    const TVector2& punto = melee->m_CentroTropaEnemiga;
    // A centre at the origin is read as not set yet, so it is not near.
    if (punto.x == 0.0f && punto.y == 0.0f)
        return false;
    return SquaredDistance(Datos().m_Pos.pos, punto) <= kCercaMelee2;
}

bool CTropaAI::IsMeleeCharge() const
{
    return IsChargeRunning();
}

bool CTropaAI::IsReloading() const
{
    return Datos().m_uTicksUltimaRecarga != 0;
}

// Follows the chain of sub-states, because a march may run beneath an attack. One that is done or
// has failed no longer counts.
bool CTropaAI::IsMoving() const
{
    for (const ITropaState* estado = GetState(); estado != nullptr; estado = estado->m_SubState)
        if (estado->GetAction() == kTropaIrADestino && estado->GetFinished() != kTropaFinHecho &&
            estado->GetFinished() != kTropaFinFallido)
            return true;
    return false;
}

// One fighting state at any depth of the chain is enough.
bool CTropaAI::IsEngaged() const
{
    for (const ITropaState* estado = GetState(); estado != nullptr; estado = estado->m_SubState)
        switch (estado->GetAction())
        {
        case kTropaMelee:
        case kTropaAtacandoADistancia:
        case kTropaAtacandoApostado:
        case kTropaMeleeApostado:
            return true;
        default:
            break;
        }
    return false;
}

// One of the given bits is enough; a mask with several does not require all of them.
bool CTropaAI::HasAction(uint32_t bits) const
{
    return (Datos().m_uFlagsAccionesDisponibles & bits) != 0;
}

bool CTropaAI::IsBuildingKindAllowed(uint32_t kind) const
{
    // Kinds 2 and 3 are open to battalions without the building action as well.
    return HasAction(kAccionEdificiosMask) || kind == 2 || kind == 3;
}

void CTropaAI::AddWaypoint(const TVector2& point)
{
    std::list<TVector2>& lista = Datos().m_ListaDestinos;
    lista.push_back(point);
    // The HUD receives the address of the list element. A std::list keeps it valid while other
    // waypoints come and go, but not after this one is erased.
    SendHud(kHudPuntoPuesto, MsgParamFromPtr(&lista.back()));
}

void CTropaAI::RemoveWaypoint(uint32_t index)
{
    std::list<TVector2>& lista = Datos().m_ListaDestinos;
    // An index past the end is ignored, and the HUD is not told of a removal that did not happen.
    if (index >= lista.size())
        return;
    lista.erase(std::next(lista.begin(), index));
    NotifyHudIndicatorRemoved(index);
}

// HUD notices.

void CTropaAI::SendHud(uint32_t msg, MsgParam p2, MsgParam p3) const
{
    // P1 carries the battalion's identifier in each notice sent from here, so the HUD knows whom
    // it concerns; the caller fills only the other two.
    sMsg aviso;
    aviso.m_uMsg = msg;
    aviso.m_P1 = Datos().m_uIDTropa;
    aviso.m_P2 = p2;
    aviso.m_P3 = p3;
    SendToHud(aviso);
}

void CTropaAI::SendToHud(const sMsg& msg) const
{
    // A HUD name set on this AI takes precedence over the battle HUD's common name.
    if (m_NombreHud)
        SendMsg(m_NombreHud, &msg);
    else
        SendMsg(StrHandle(kNombreHudBatalla), &msg);
}

void CTropaAI::NotifyHudTroopChanged()
{
    SendHud(kHudTropaMovida);
}

void CTropaAI::NotifyHudRefill()
{
    // The HUD is given at most 100: a stamina of 130 is reported as 100, one of 60 as it is.
    SendHud(kHudTropaResistencia, MsgParamFromFloat(std::min(Datos().m_Resistencia, 100.0f)));
}

void CTropaAI::NotifyHudOrdersChanged()
{
    // Only a battalion of the local human player reports changes to its orders.
    if (const CTropaBase* tropa = GetTropa(); tropa != nullptr && tropa->IsOwnedByLocalHuman())
        SendHud(kHudTropaOrdenes);
}

void CTropaAI::NotifyHudIndicatorRemoved(uint32_t index)
{
    SendHud(kHudPuntoQuitado, index);
}

void CTropaAI::NotifyHudIndicatorsCleared()
{
    SendHud(kHudPuntosVaciados);
}

// Goes through OnMessage, so the state may take it first; in the general handling it is dropped
// while attacks are ignored.
void CTropaAI::PostMessage34(uint32_t attacker)
{
    sMsg msg;
    msg.m_uMsg = kMsgAtacadoPor;
    msg.m_P1 = attacker;
    OnMessage(&msg);
}

void CTropaAI::PostMessage36(int32_t lifeLost, uint32_t attacker)
{
    sMsg msg;
    msg.m_uMsg = kMsgBajas;
    // The loss is signed; the cast fits it into the parameter, and the casualty case casts it
    // back.
    msg.m_P1 = static_cast<uint32_t>(lifeLost);
    msg.m_P2 = attacker;
    OnMessage(&msg);
}

// What the troop AI asks of services that may not be there.

bool CTropaAI::GetTerrainModifiers(uint32_t terrainFlags, STerrenoModif& out) const
{
    // Cleared first, so that on false the caller holds default values and not those of an earlier
    // call.
    out = STerrenoModif{};
    if (m_pModeloCombate == nullptr)
        return false;
    const TModifTerreno& fila = m_pModeloCombate->GetTerrainModifiers(terrainFlags);
    for (size_t i = 0; i < 3; ++i)
    {
        out.m_Vel[i] = fila.m_Vel[i];
        out.m_AccionesNoDisponibles[i] = fila.m_AccionesNoDisponibles[i];
    }
    out.m_ResDis = fila.m_ResDis;
    return true;
}

bool CTropaAI::FormationFitsGround(uint32_t kind) const
{
    // Without a combat model there is no ground test, and each formation is taken to fit.
    return m_pModeloCombate == nullptr || m_pModeloCombate->TestFormationGround(Datos().m_Pos, kind);
}

bool CTropaAI::IsInvulnerable() const
{
    return m_pModeloCombate != nullptr && m_pModeloCombate->m_bInvulnerability;
}

bool CTropaAI::GetGroundRange(float& lowest, float& highest) const
{
    // The battlefield's height range belongs to the scenario's navigation data, which does not give it yet.
    lowest = highest = 0.0f;
    return false;
}

bool CTropaAI::IsSpecialGround(const game::TSector* /*sector*/) const
{
    // No sector of the navigation map carries the special-ground flag yet.
    return false;
}

bool CTropaAI::FindFreePosition(TVector2& out)
{
    // Starts from the battalion's own position, which is also what the caller finds in out when
    // there is no combat world to search.
    out = Datos().m_Pos.pos;
    const game::ICombatWorld* mundo = m_pModeloCombate != nullptr ? m_pModeloCombate->GetWorld() : nullptr;
    return mundo != nullptr && game::FindFreeSpot(*mundo, Datos(), out, false, false);
}

bool CTropaAI::GroupMoveActive() const
{
    // The group engine that would answer is not there yet: a battalion it carries waits.
    const CTropaBase* tropa = GetTropa();
    return tropa == nullptr || tropa->m_pMotorGrupo == nullptr;
}

// Answers 0 both without an engine and with one that is not a CMotorTropa.
int32_t CTropaAI::GetEngineOrder() const
{
    const CTropaBase* tropa = GetTropa();
    const auto* motor = tropa != nullptr ? dynamic_cast<const game::CMotorTropa*>(tropa->m_motor) : nullptr;
    return motor != nullptr ? motor->GetCurrOrder() : 0;
}

#include "platform/Safeguards.h"
