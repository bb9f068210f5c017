// CGestorGruposBatalla: order distribution, group movements, the order queue, acknowledgement voices and the
// group queries.
#include "battle/ai/groups/GestorGruposBatalla.h"

#include "battle/ai/groups/GroupPlacementServices.h"
#include "battle/movement/engines/CMotor.h"
#include "battle/movement/engines/CMotorGrupo.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/PlayerSound.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "battle/troops/states/TropaState.h"
#include "core/math/Angles.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/runtime/Random.h"
#include "graphics/camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Orders to a group manager, beside the troop messages.
enum : uint32_t
{
    kMsgColaAtacar = 26,
    kMsgColaEdificio = 27,
    kMsgColaApostar = 28,
    kMsgFormarGrupo = 42,
};

// The battle HUD's group notifications.
enum : uint32_t
{
    kAvisoDestino = 9,
    kAvisoInicio = 10,
    kAvisoTropasMovimiento = 18,
    kAvisoFinMovimiento = 19,
    kAvisoPrimerMovimiento = 29,
};

// Each of these is a single bit of the battalion's available-action flags. DistributeAttack and
// GroupCanFire test them with a bitwise and.
constexpr uint32_t kPuedeDisparar = 0x40;
constexpr uint32_t kPuedeCaC = 0x80;
constexpr uint32_t kPuedeDispararEdificio = 0x200;
constexpr uint32_t kPuedeAsaltar = 0x400;
// Bits 0x20 and 0x8000 are left out of this mask. It is the starting value when GroupActionFlags
// intersects the battalions' actions.
constexpr uint32_t kAccionesTodas = 0xF7FDF;
// The same mask without bit 0x4000, so that action is withheld as soon as a group has two or more
// members.
constexpr uint32_t kAccionesGrupo = 0xF3FDF;
// Distances are kept squared here and in kCercaDestino2 so they can be compared with d.x * d.x +
// d.y * d.y without a square root.
constexpr float kRadioGrupoCercano2 = 7500.0f * 7500.0f;
constexpr float kCercaDestino2 = 1000.0f * 1000.0f;
// The highest template kind FormGroupFormation accepts; kinds 0 to 5 pass and anything above is
// ignored.
constexpr uint32_t kUltimaPlantilla = 5;

enum : uint32_t
{
    // The values double as the indexes of the table in TargetVoice, so they must keep this order
    // and start at zero.
    kInfanteria = 0,
    kCaballeria = 1,
    kGruposArtilleria = 2,
};

enum : int32_t
{
    // Values returned by StateAction. UpdateQueue waits on kParada and kYendo, and the group
    // queries test kDisparando and kMelee.
    kParada = 0,
    kYendo = 2,
    kDisparando = 3,
    kMelee = 5,
};

// Looks a service up in the process tree. The registry reference is given back before returning,
// so the caller receives a plain pointer it does not own, or null when there is no tree.
template <typename T> T* FindInTree()
{
    auto* pTree = static_cast<CProcTree*>(SystemRegistryGet(kSystemRegistryCode));
    if (pTree == nullptr)
        return nullptr;
    T* pService = pTree->FindService<T>();
    SystemRegistryRelease(kSystemRegistryCode);
    return pService;
}

// Compares two troop lists without regard to order: equal sizes, and each id of one present in the
// other. {3, 5} matches {5, 3}. It relies on ids not being repeated within a list, because it does
// not count occurrences.
bool SameSet(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    if (a.size() != b.size())
        return false;
    return std::all_of(a.begin(), a.end(),
                       [&](uint32_t id) { return std::find(b.begin(), b.end(), id) != b.end(); });
}

// Brings an angle into one positive turn. fmod keeps the sign of its argument, so a negative
// remainder needs a turn added: -1 becomes about 5.28, and 7 becomes about 0.72.
float WrapTurn(float angle)
{
    const float turn = 2.0f * std::numbers::pi_v<float>;
    angle = std::fmod(angle, turn);
    return angle < 0.0f ? angle + turn : angle;
}

/// The plain voice of an order for a class; null when the order has none for it.
const char* PlainVoice(const sMsg& msg, uint32_t clase)
{
    // Chooses by class. A null, whether from an unknown class or from an order with no voice for
    // that class, makes PlayOrderAck try the next battalion.
    const auto pick = [clase](const char* inf, const char* cab, const char* art) -> const char*
    {
        return clase == kInfanteria         ? inf
               : clase == kCaballeria       ? cab
               : clase == kGruposArtilleria ? art
                                            : nullptr;
    };
    switch (msg.m_uMsg)
    {
    case kMsgFormarLinea1:
    case kMsgFormarLinea2:
    case kMsgFormarLinea3:
        return pick("S_FORM_LINEA_INF", "S_FORM_LINEA_CAB", "S_FORM_LINEA_INF");
    case kMsgFormarColumna:
        return pick("S_FORM_COLUMNA_INF", "S_FORM_COLUMNA_CAB", nullptr);
    case kMsgFormarCuadro:
        return pick("S_FORM_CUADRO", "S_FORM_CUADRO", "S_FORM_CUADRO");
    case kMsgParar:
        return pick("S_STOP_INF", "S_STOP_CAB", "S_STOP_ART");
    case kMsgMover:
    case kMsgMoverYEncarar:
        return pick("S_MOVER_INF", "S_MOVER_CAB", "S_MOVER_ART");
    // The second parameter tells the two attacks apart: 1 is hand to hand, which has no artillery
    // voice, and 0 is at a distance. Other values are silent.
    case kMsgAtacarTropa:
        if (msg.m_P2 == 1)
            return pick("S_ATACAR_CAC_INF", "S_ATACAR_CAC_CAB", nullptr);
        return msg.m_P2 == 0
                   ? pick("S_ATACAR_DISTANCIA_INF", "S_ATACAR_DISTANCIA_CAB", "S_ATACAR_DISTANCIA_ART")
                   : nullptr;
    case kMsgAtacarPunto:
    case kMsgAtacarEdificio:
        return pick("S_ATACAR_DISTANCIA_INF", "S_ATACAR_DISTANCIA_CAB", "S_ATACAR_DISTANCIA_ART");
    case kMsgApostar:
        return pick("S_OCUPAR_EDIFICIO", "S_OCUPAR_EDIFICIO", "S_OCUPAR_EDIFICIO");
    case kMsgSalirEdificio:
        return pick("S_DESOCUPAR_EDIFICIO", "S_DESOCUPAR_EDIFICIO", "S_DESOCUPAR_EDIFICIO");
    // Run mode and hold position are acknowledged when switched on; switching them off, with a
    // zero first parameter, is silent.
    case kMsgModoCorrer:
        return msg.m_P1 != 0 ? pick("S_MODO_CORRER_INF", "S_MODO_CORRER_CAB", nullptr) : nullptr;
    case kMsgMantenerPosicion:
        return msg.m_P1 != 0 ? pick("S_HOLD_POSITION_INF", "S_HOLD_POSITION_CAB", "S_HOLD_POSITION_ART")
                             : nullptr;
    case kMsgModoDefensivo:
        return pick("S_MODO_DEFENSIVO_INF", "S_MODO_DEFENSIVO_CAB", "S_MODO_DEFENSIVO_ART");
    case kMsgFormarGrupo:
        return pick("S_FORM_GROUP", "S_FORM_GROUP", "S_FORM_GROUP");
    default:
        return nullptr;
    }
}

const char* RealignVoice(uint32_t clase, bool bRight)
{
    switch (clase)
    {
    case kInfanteria:
        return bRight ? "S_FORM_REALIGN_RIGHT_INF" : "S_FORM_REALIGN_LEFT_INF";
    case kCaballeria:
        return bRight ? "S_FORM_REALIGN_RIGHT_CAB" : "S_FORM_REALIGN_LEFT_CAB";
    case kGruposArtilleria:
        return bRight ? "S_FORM_REALIGN_RIGHT_ART" : "S_FORM_REALIGN_LEFT_ART";
    default:
        return nullptr;
    }
}

/// The fire voice naming the target's class; null for a target of another class.
const char* TargetVoice(uint32_t clase, uint32_t claseObjetivo)
{
    // Rows are the speaker's class and columns the target's. Artillery has no row as a speaker,
    // hence the limit of 2 on the first index and 3 on the second.
    static const char* const kVoces[2][3] = {
        {"S_ATACAR_DISTANCIA_INF_ON_INF", "S_ATACAR_DISTANCIA_INF_ON_CAB", "S_ATACAR_DISTANCIA_INF_ON_ART"},
        {"S_ATACAR_DISTANCIA_CAB_ON_INF", "S_ATACAR_DISTANCIA_CAB_ON_CAB", "S_ATACAR_DISTANCIA_CAB_ON_ART"},
    };
    return clase < 2 && claseObjetivo < 3 ? kVoces[clase][claseObjetivo] : nullptr;
}

// Gives the current action of the battalion's state, or -1 when it has no AI or no state. Callers
// depend on -1 matching none of the real actions: UpdateQueue drops the order and
// GroupArtilleryIdle does not count the battalion.
int32_t StateAction(const CTropaBase& tropa)
{
    const CTropaAI* pAI = tropa.m_svcDatosTropa.m_pTropaAI;
    const ITropaState* pState = pAI != nullptr ? pAI->GetState() : nullptr;
    return pState != nullptr ? pState->GetAction() : -1;
}
} // namespace

// Pairs a group movement with the troop list it had at the last pass of UpdateMotors. Comparing
// the two reveals battalions that joined or left between passes.
struct CGestorGruposBatalla::SMotor
{
    std::unique_ptr<CMotorGrupo> m_pMotor;
    std::vector<uint32_t> m_Visto; ///< its troop set when last examined
};

CGestorGruposBatalla::CGestorGruposBatalla() : CGestorGruposBatalla(nullptr, SServicios{}) {}

// A service passed in wins over the one found in the process tree. Either lookup may yield null,
// so the methods check these pointers before use. Without a camera the projector returns (-1, -1)
// for every point, which lies outside a selection box whose lower corner is at or above zero.
CGestorGruposBatalla::CGestorGruposBatalla(CNetCommandStore* pStore, const SServicios& servicios)
    : CGestorGruposBase(pStore),
      m_pTropas(servicios.m_pTropas != nullptr ? servicios.m_pTropas : FindInTree<svcGestorTropas>()),
      m_pUnidades(servicios.m_pUnidades != nullptr ? servicios.m_pUnidades : FindInTree<svcGestorUnidades>()),
      m_pNavMap(servicios.m_pNavMap != nullptr ? servicios.m_pNavMap : FindInTree<game::CNavMap>()),
      m_pModelo(servicios.m_pModelo != nullptr ? servicios.m_pModelo : FindInTree<svcModeloCombate>()),
      m_pColocacion(servicios.m_pColocacion != nullptr ? servicios.m_pColocacion
                                                       : FindInTree<IGroupPlacementServices>()),
      m_VoicePlayer([](const StrHandle& hVoice, CTropaBase& tropa) { PlayerSoundAt(hVoice, tropa, true); }),
      // The tree has no current node while the HUD handles input or procs update: the camera is looked up
      // now, as the other services are, not when a box is drawn.
      m_Projector(
          [pCamera = servicios.m_pCamara != nullptr ? servicios.m_pCamara : FindInTree<game::ICamera>()](
              const TVector3& point)
          { return pCamera != nullptr ? pCamera->ProjectToScreen(point) : TVector2{-1.0f, -1.0f}; })
{
}

CGestorGruposBatalla::~CGestorGruposBatalla()
{
    DestroyAllMotors();
}

void CGestorGruposBatalla::Release()
{
    // The movements are stopped and destroyed before the base class releases its own state.
    if (IsInitialised())
        DestroyAllMotors();
    CGestorGruposBase::Release();
}

void CGestorGruposBatalla::DestroyAllMotors()
{
    // Takes the last record afresh on each pass, because DestroyGroupMotor erases it from the
    // vector and an iterator kept across the call would be invalid.
    while (!m_Motores.empty())
        DestroyGroupMotor(m_Motores.back()->m_pMotor.get());
}

CTropaBase* CGestorGruposBatalla::Tropa(uint32_t uIDTropa) const
{
    // Resolves an id to its battalion. Null covers both a missing troop manager and an unknown id,
    // so callers need a single check.
    return m_pTropas != nullptr ? m_pTropas->FindTropa(uIDTropa) : nullptr;
}

// --- Messages --------------------------------------------------------------------------------------------

void CGestorGruposBatalla::SendToMember(uint32_t uID, const sMsg& msg)
{
    const CTropaBase* pTropa = Tropa(uID);
    if (pTropa == nullptr)
        return;
    // The message is signed on a copy, leaving the caller's message unchanged for the next member.
    sMsg signed_ = msg;
    signed_.m_Sender = m_Name;
    SendMsg(pTropa->m_svcDatosTropa.m_Nombre, &signed_);
}

void CGestorGruposBatalla::BuildSelectMessage(sMsg& msg, bool bSeleccion)
{
    msg = sMsg::Make(kMsgSeleccionar, bSeleccion ? 1 : 0);
}

void CGestorGruposBatalla::BuildDeselectMessage(sMsg& msg, bool bSeleccion)
{
    msg = sMsg::Make(kMsgDeseleccionar, bSeleccion ? 1 : 0);
}

void CGestorGruposBatalla::SendMsgToTroops(const std::vector<uint32_t>& tropas, const sMsg& msg)
{
    for (uint32_t id : tropas)
        SendToMember(id, msg);
}

void CGestorGruposBatalla::NotifyHud(uint32_t uMsg, MsgParam p1, MsgParam p2)
{
    sMsg msg = sMsg::Make(uMsg, p1, p2);
    msg.m_Sender = m_Name;
    SendMsg(StrHandle(kNombreHud), &msg);
}

std::vector<uint32_t> CGestorGruposBatalla::Troops(uint32_t uGroup) const
{
    // Network orders name their battalions themselves: an id that names none is dropped.
    std::vector<uint32_t> tropas;
    // Later steps depend on this filter: ApplySingleFormation and DistributeGroup dereference
    // Tropa(id) without checking it. The result is a separate list, so it stays stable while the
    // orders change the groups or the movements.
    for (uint32_t id : GetGroup(uGroup))
        if (Tropa(id) != nullptr)
            tropas.push_back(id);
    return tropas;
}

// --- Order distribution ----------------------------------------------------------------------------------

void CGestorGruposBatalla::SendToGroup(const sMsg& msg, uint32_t uGroup)
{
    // Delivers one order to a group in a fixed sequence: free the battalions from earlier
    // movements and queued orders, play the voice, let DispatchGroupOrder handle a group of
    // several, then either treat the order specially or relay it to each member.
    if (uGroup >= kNumGrupos)
        return;
    const std::vector<uint32_t> tropas = Troops(uGroup);
    const bool bSeveral = tropas.size() > 1;
    const uint32_t n = msg.m_uMsg;

    // Decides whether the order tears the battalions away from what they were doing. Selection,
    // defensive mode and the flag message leave movements alone, and so does a message numbered up
    // to kMsgFormarColumna with a zero first parameter.
    bool bRelease = true;
    if (n == kMsgSeleccionar || n == kMsgDeseleccionar || n == kMsgModoDefensivo || n == kMsgBanderaCapa)
        bRelease = false;
    else if (n <= kMsgFormarColumna && msg.m_P1 == 0)
        bRelease = false;
    else if (bSeveral && n != kMsgModoCorrer && n != kMsgFormarCuadro && FindMotorOfTroops(tropas) != nullptr)
        bRelease = false;
    // When one movement already holds exactly these battalions it is kept, so that the order can
    // steer it. Otherwise they are pulled out of every movement: if one holds {1, 2, 3} and the
    // order is for {1, 2}, the sets differ and 1 and 2 are removed. Run mode and the square pull
    // them out even on an exact match.
    if (bRelease)
    {
        DropQueuedOrdersOf(tropas);
        for (uint32_t id : tropas)
            for (const auto& pMotor : m_Motores)
                pMotor->m_pMotor->RemoveTroop(id, n == kMsgModoCorrer, false);
    }

    // Queue orders have no case in PlainVoice, so queuing is silent here. The voice belongs to the
    // real attack or occupy order that CarryOut builds later.
    PlayOrderAck(msg, tropas);

    // A single battalion has no group movement to manage, so its order goes straight to the relay
    // below unless the switch handles it.
    bool bSendAll = bSeveral ? DispatchGroupOrder(msg, uGroup, tropas) : true;
    // The default branch of DispatchGroupOrder returns true for these, so the flag must be cleared
    // or the battalions would receive the queue message itself.
    if (n == kMsgColaAtacar || n == kMsgColaEdificio || n == kMsgColaApostar)
    {
        QueueOrder(msg, tropas);
        bSendAll = false;
    }

    switch (n)
    {
    case kMsgFormarLinea1:
    case kMsgFormarLinea2:
    case kMsgFormarLinea3:
    case kMsgFormarColumna:
        // For several battalions the formation has already gone to the group movement in
        // DispatchGroupOrder. A lone battalion with a zero first parameter gets the message
        // unchanged.
        if (msg.m_P1 != 0 && !bSeveral)
        {
            ApplySingleFormation(msg, tropas);
            return;
        }
        break;
    case kMsgFormarCuadro:
        // The square is formed battalion by battalion whatever the size of the group. The return
        // keeps the relay at the end from sending the same message a second time.
        if (msg.m_P1 != 0)
        {
            ApplySquare(msg, tropas);
            return;
        }
        break;
    case kMsgRefuerzos:
        // The second, third and fourth parameters carry pointers, so what they point to must stay
        // alive until this call returns.
        if (m_pColocacion != nullptr)
            m_pColocacion->CallReinforcement(static_cast<uint32_t>(msg.m_P1), static_cast<uint32_t>(msg.m_P5),
                                             MsgParamToPtr<std::vector<uint32_t>>(msg.m_P2),
                                             MsgParamToPtr<TVector2>(msg.m_P3),
                                             MsgParamToPtr<float>(msg.m_P4));
        return;
    case kMsgBanderaCapa:
        // Goes to the battalion named in the first parameter, not to the members of the group.
        SendToMember(static_cast<uint32_t>(msg.m_P1), msg);
        return;
    default:
        break;
    }
    if (bSendAll)
        SendMsgToTroops(tropas, msg);
}

bool CGestorGruposBatalla::DispatchGroupOrder(const sMsg& msg, uint32_t uGroup,
                                              const std::vector<uint32_t>& tropas)
{
    // Carries out an order for two or more battalions. A true result means the caller must still
    // send the message to each member; false means it has been dealt with here. The point is
    // decoded on demand, since the first two parameters hold coordinates for only some of these
    // orders.
    const auto point = [&msg] { return TVector2{MsgParamToFloat(msg.m_P1), MsgParamToFloat(msg.m_P2)}; };
    switch (msg.m_uMsg)
    {
    case kMsgFormarLinea1:
    case kMsgFormarLinea2:
    case kMsgFormarLinea3:
        // All three line orders pass the same kind, so which of the three was asked for does not
        // reach the movement.
        SetGroupFormationKind(tropas, CMotorGrupo::kFormacionElegir, msg.m_P1 != 0);
        return false;
    case kMsgFormarColumna:
        SetGroupFormationKind(tropas, 8, msg.m_P1 != 0);
        return false;
    case kMsgParar:
    case kMsgMantenerPosicion:
        // Two steps are needed: the shared movement is stopped here, and the true result then lets
        // each member receive the order as well.
        StopGroupMotor(tropas);
        return true;
    case kMsgMover:
        // The fourth parameter has different uses in the two move orders. Here zero asks for the
        // march to the end, while in kMsgMoverYEncarar it holds the heading, so the march is fixed
        // to true there.
        MoveGroup(point(), false, 0.0f, msg.m_P3 != 0, msg.m_P4 == 0, tropas, false);
        return false;
    case kMsgMoverYEncarar:
        MoveGroup(point(), true, MsgParamToFloat(msg.m_P4), msg.m_P3 != 0, true, tropas, false);
        return false;
    case kMsgPuntoDeRuta:
        RetargetGroup(tropas, point());
        return false;
    case kMsgIrA:
        DistributeGroup(uGroup, tropas, point());
        return false;
    case kMsgAtacarTropa:
    case kMsgAtacarEdificio:
        DistributeAttack(msg, tropas);
        return false;
    case kMsgApostar:
    case kMsgSalirEdificio:
        StopGroupMotor(tropas);
        for (uint32_t id : tropas)
        {
            const CTropaBase* pTropa = Tropa(id);
            if (pTropa == nullptr)
                continue;
            // Sends the order to those it applies to: leaving goes to battalions inside a
            // building, occupying to battalions outside one. A mixed group is therefore served in
            // part.
            const bool bInside = pTropa->m_svcDatosTropa.m_idEdificio != kNingunId;
            if (bInside == (msg.m_uMsg == kMsgSalirEdificio))
                SendToMember(id, msg);
        }
        return false;
    case kMsgCorrerYa:
        if (CMotorGrupo* pMotor = FindMotorOfTroops(tropas))
        {
            // March: the members run; the movement queues the order for each of them when it marches.
            pMotor->SetRunning(true);
            return false;
        }
        // With no movement holding exactly this set, each battalion receives the run order itself.
        return true;
    case kMsgFormarGrupo:
        FormGroupFormation(tropas, static_cast<uint32_t>(msg.m_P1), msg.m_P2 != 0);
        return false;
    default:
        return true;
    }
}

void CGestorGruposBatalla::DistributeAttack(const sMsg& msg, const std::vector<uint32_t>& tropas)
{
    // Each battalion gets the attack it can make; one that can make neither is passed over and the rest
    // still get theirs.
    const bool bEdificio = msg.m_uMsg == kMsgAtacarEdificio;
    // The flag that asks for hand-to-hand combat sits in a different parameter for each order: the
    // fifth for a building, the second for a battalion.
    const bool bCaC = bEdificio ? msg.m_P5 != 0 : msg.m_P2 != 0;
    const uint32_t uCaC = bEdificio ? kPuedeAsaltar : kPuedeCaC;
    const uint32_t uDistancia = bEdificio ? kPuedeDispararEdificio : kPuedeDisparar;
    for (uint32_t id : tropas)
    {
        const CTropaBase* pTropa = Tropa(id);
        if (pTropa == nullptr)
            continue;
        const uint32_t flags = pTropa->m_svcDatosTropa.m_uFlagsAccionesDisponibles;
        if ((flags & (bCaC ? uCaC : uDistancia)) != 0)
        {
            SendToMember(id, msg);
            continue;
        }
        // Reached when the requested attack is not available. If the other kind is not available
        // either, the battalion is skipped.
        if ((flags & (bCaC ? uDistancia : uCaC)) == 0)
            continue;
        // Switches to the other kind of attack on a copy, so the next battalion still starts from
        // the original request. Asked to charge (second parameter 1), a battalion whose flags hold
        // 0x40 but not 0x80 receives the same order with the second parameter 0.
        sMsg other = msg;
        if (bEdificio)
            other.m_P5 = bCaC ? 0 : 1;
        else
        {
            other.m_P2 = bCaC ? 0 : 1;
            other.m_P4 = other.m_P5 = 0;
        }
        SendToMember(id, other);
    }
}

void CGestorGruposBatalla::ApplySingleFormation(const sMsg& msg, const std::vector<uint32_t>& tropas)
{
    for (uint32_t id : tropas)
    {
        // Dereferenced without a check because the list comes from Troops(), which keeps only ids
        // that resolve.
        CTropaBase& tropa = *Tropa(id);
        sMsg order = msg;
        if (msg.m_uMsg != kMsgFormarColumna)
        {
            // The widest line the battalion may take and that the ground allows where it stands.
            const CTropaAI* pAI = tropa.m_svcDatosTropa.m_pTropaAI;
            const uint32_t kind = pAI != nullptr ? pAI->BestLineKind(true) : 0;
            // Zero means no line is possible, or that there is no AI to ask. The battalion is then
            // left as it is, with neither a formation order nor a go-to.
            if (kind == 0)
                continue;
            // Translates the AI's kind into a message: 4 gives kMsgFormarLinea3, 2 gives
            // kMsgFormarLinea2 and any other non-zero kind kMsgFormarLinea1. The line number in
            // the original order is not used.
            order.m_uMsg = kind == 4 ? kMsgFormarLinea3 : kind == 2 ? kMsgFormarLinea2 : kMsgFormarLinea1;
        }
        SendToMember(id, order);
        SendToOwnPlace(tropa);
    }
}

void CGestorGruposBatalla::ApplySquare(const sMsg& msg, const std::vector<uint32_t>& tropas)
{
    for (uint32_t id : tropas)
    {
        SendToMember(id, msg);
        if (CTropaBase* pTropa = Tropa(id))
            SendToOwnPlace(*pTropa);
    }
}

void CGestorGruposBatalla::SendToOwnPlace(CTropaBase& tropa)
{
    // Ends the battalion's own movement and orders it to the position it already has, after a
    // formation change. If its AI reports a free position, a second go-to with that point follows.
    if (tropa.m_motor != nullptr)
        tropa.m_motor->Stop();
    const game::svcDatosTropa& datos = tropa.m_svcDatosTropa;
    SendGoToMsg(tropa, datos.m_Pos.pos, m_Name, false, 0.0f);
    CTropaAI* pAI = datos.m_pTropaAI;
    TVector2 corrected;
    if (pAI != nullptr && pAI->FindFreePosition(corrected))
        SendGoToMsg(tropa, corrected, m_Name, false, 0.0f);
}

void CGestorGruposBatalla::QueueOrder(const sMsg& msg, const std::vector<uint32_t>& tropas)
{
    // Turns a queue message into a stored order. m_tipo records which of the parameter blocks was
    // filled, and CarryOut reads back that same block.
    SOrdenCola orden;
    orden.m_tropas = tropas;
    switch (msg.m_uMsg)
    {
    case kMsgColaAtacar:
        if (msg.m_P2 == 0)
        {
            orden.m_tipo = SOrdenCola::kAtacarDist;
            orden.m_AtacarDist.m_uIDEnemigo = static_cast<uint32_t>(msg.m_P1);
        }
        else
        {
            orden.m_tipo = SOrdenCola::kAtacarCarga;
            orden.m_AtacarCarga.m_uIDEnemigo = static_cast<uint32_t>(msg.m_P1);
        }
        break;
    case kMsgColaEdificio:
        orden.m_tipo = SOrdenCola::kAtacarEdificio;
        // Building and module share one parameter, 16 bits each: 0x00030002 is building 3, module
        // 2. CarryOut packs them the same way.
        orden.m_AtacarEdificio.m_uIDEdificio = static_cast<uint32_t>(msg.m_P1 >> 16) & 0xFFFFu;
        orden.m_AtacarEdificio.m_uIDModulo = static_cast<uint32_t>(msg.m_P1) & 0xFFFFu;
        orden.m_AtacarEdificio.m_punto = {MsgParamToFloat(msg.m_P2), MsgParamToFloat(msg.m_P3),
                                          MsgParamToFloat(msg.m_P4)};
        orden.m_AtacarEdificio.m_bCaC = msg.m_P5 != 0;
        break;
    // SendToGroup passes only the three queue messages, so what is left here is kMsgColaApostar.
    default:
        orden.m_tipo = SOrdenCola::kApostar;
        orden.m_Apostar.m_uIDEdificio = static_cast<uint32_t>(msg.m_P1);
        orden.m_Apostar.m_uIDModulo = static_cast<uint32_t>(msg.m_P2);
        orden.m_Apostar.m_uIdxUbicSet = static_cast<uint32_t>(msg.m_P3);
        break;
    }
    // A new queued order replaces the older ones of the same battalions. This must come before the
    // push, or the new entry would lose its own troops.
    DropQueuedOrdersOf(tropas);
    m_ColaOrden.push_back(std::move(orden));
}

// --- Acknowledgement voice -------------------------------------------------------------------------------

void CGestorGruposBatalla::PlayOrderAck(const sMsg& msg, const std::vector<uint32_t>& tropas)
{
    // The first battalion whose class has a voice for the order speaks for the group.
    for (uint32_t id : tropas)
    {
        CTropaBase* pTropa = Tropa(id);
        if (pTropa == nullptr)
            continue;
        CTropaBase& tropa = *pTropa;
        const game::svcDatosTropa& datos = tropa.m_svcDatosTropa;
        const uint32_t clase = datos.m_ClaseTropa;
        const char* voice = nullptr;
        // Tests whether the wanted heading falls in the half turn that starts at the battalion's
        // own heading. With own at 0, a wanted heading of 1 lies between 0 and pi and takes the
        // right-hand voice, while 4 takes the left-hand one.
        if (msg.m_uMsg == kMsgEncarar)
        {
            const float own = WrapTurn(datos.m_Ang);
            const float wanted = WrapTurn(MsgParamToFloat(msg.m_P1));
            voice = RealignVoice(clase, IsAngleBetween(own, own + std::numbers::pi_v<float>, wanted));
        }
        else
            voice = PlainVoice(msg, clase);
        if (voice == nullptr)
            continue;
        if (msg.m_uMsg == kMsgAtacarTropa && msg.m_P2 == 0)
        {
            const CTropaBase* pObjetivo = Tropa(static_cast<uint32_t>(msg.m_P1));
            // When the target no longer exists nobody speaks; the search does not move on to
            // another battalion.
            if (pObjetivo == nullptr)
                return;
            // Infantry and cavalry sometimes name the target's class, when the random draw exceeds
            // 0.5. Artillery is excluded because TargetVoice has no row for it, and a target of
            // another class keeps the plain voice.
            if (clase != kGruposArtilleria && RandomFloat() > 0.5f)
                if (const char* specific = TargetVoice(clase, pObjetivo->m_svcDatosTropa.m_ClaseTropa))
                    voice = specific;
        }
        if (m_VoicePlayer)
            m_VoicePlayer(StrHandle(voice), tropa);
        // One voice per order: the search ends with the first battalion that has something to say.
        return;
    }
}

// --- Group movements -------------------------------------------------------------------------------------

CMotorGrupo* CGestorGruposBatalla::CreateGroupMotor(const std::vector<uint32_t>& tropas)
{
    // Takes the battalions out of their earlier movements so that none belongs to two at once.
    // This happens before the new record joins m_Motores, since the same call afterwards would
    // empty the new movement too.
    for (uint32_t id : tropas)
        RemoveTroopFromGroupMoves(id);
    auto pRecord = std::make_unique<SMotor>();
    pRecord->m_pMotor = std::make_unique<CMotorGrupo>();
    CMotorGrupo::SOpciones opciones;
    opciones.m_bQuitarOcupadas = true;
    opciones.m_bSegunda = false;
    opciones.m_bMantenerVivo = false;
    opciones.m_bDirectoAlFinal = true;
    opciones.m_bEsperarTodos = true;
    // On failure the unfinished record is destroyed and null is returned, but the battalions stay
    // out of their earlier movements.
    if (!pRecord->m_pMotor->Setup(tropas, opciones, m_pTropas, m_pNavMap, m_pModelo, false))
        return nullptr;
    pRecord->m_Visto = tropas;
    m_Motores.push_back(std::move(pRecord));
    // The record keeps ownership. The pointer stays valid while the vector grows, because the
    // movement lives in its own allocation, and it ends with DestroyGroupMotor.
    return m_Motores.back()->m_pMotor.get();
}

CMotorGrupo* CGestorGruposBatalla::FindMotorOfTroops(const std::vector<uint32_t>& tropas) const
{
    // Needs an exact match of the whole set; a movement holding more or fewer battalions does not
    // count. An empty list would match a movement that has lost all its troops, so StopGroupMotor
    // and the move methods test for empty first.
    for (const auto& pRecord : m_Motores)
        if (SameSet(pRecord->m_pMotor->GetTroops(), tropas))
            return pRecord->m_pMotor.get();
    return nullptr;
}

CMotorGrupo* CGestorGruposBatalla::FindMotorWithTroop(uint32_t uIDTropa) const
{
    // Unlike FindMotorOfTroops, one shared battalion is enough here. UpdateQueue uses it to follow
    // a movement whose set has changed.
    for (const auto& pRecord : m_Motores)
        if (pRecord->m_pMotor->ContainsTroop(uIDTropa))
            return pRecord->m_pMotor.get();
    return nullptr;
}

void CGestorGruposBatalla::DestroyGroupMotor(CMotorGrupo* pMotor)
{
    const auto it = std::find_if(m_Motores.begin(), m_Motores.end(),
                                 [pMotor](const auto& pRecord) { return pRecord->m_pMotor.get() == pMotor; });
    if (it == m_Motores.end())
        return;
    // The record leaves the vector before the movement is stopped, so nothing run by Stop can find
    // it there. It is freed on return: the caller's pointer is then invalid and later movements
    // shift down one index.
    std::unique_ptr<SMotor> pRecord = std::move(*it);
    m_Motores.erase(it);
    pRecord->m_pMotor->Stop();
}

CMotorGrupo* CGestorGruposBatalla::GetGroupMotor(uint32_t uIndex) const
{
    return uIndex < m_Motores.size() ? m_Motores[uIndex]->m_pMotor.get() : nullptr;
}

void CGestorGruposBatalla::RemoveTroopFromGroupMoves(uint32_t uIDTropa)
{
    for (const auto& pRecord : m_Motores)
        pRecord->m_pMotor->RemoveTroop(uIDTropa, false, false);
}

CMotorGrupo* CGestorGruposBatalla::MotorOrCreate(const std::vector<uint32_t>& tropas, bool* pExisted)
{
    // Reuses the movement of exactly this set or creates one. The result is null if the setup of a
    // new one fails. pExisted is optional and tells the caller whether the movement had a target
    // and heading of its own beforehand.
    CMotorGrupo* pMotor = FindMotorOfTroops(tropas);
    if (pExisted != nullptr)
        *pExisted = pMotor != nullptr;
    return pMotor != nullptr ? pMotor : CreateGroupMotor(tropas);
}

game::TPosMundo CGestorGruposBatalla::Locate(const TVector2& point, uint32_t uMask) const
{
    // Without a navigation map the point comes back unchanged with a null sector.
    return m_pNavMap != nullptr ? m_pNavMap->Locate(point, uMask) : game::TPosMundo{point, nullptr};
}

void CGestorGruposBatalla::ReleaseRunners(CMotorGrupo& motor, const std::vector<uint32_t>& tropas,
                                          bool bReleaseFlag)
{
    // Battalions in run mode are removed from the group movement. The loop walks the caller's
    // list, not the movement's own, so removing a troop does not disturb the iteration.
    for (uint32_t id : tropas)
        if (const CTropaBase* pTropa = Tropa(id); pTropa != nullptr && pTropa->m_svcDatosTropa.m_bModoCorrer)
            motor.RemoveTroop(id, true, bReleaseFlag);
}

void CGestorGruposBatalla::SetGroupFormationKind(const std::vector<uint32_t>& tropas, uint32_t uKind,
                                                 bool bFlag)
{
    CMotorGrupo* pMotor = MotorOrCreate(tropas, nullptr);
    if (pMotor == nullptr)
        return;
    // The formation is changed for the whole list first, and the battalions in run mode leave
    // afterwards.
    pMotor->ChangeFormation(tropas, uKind, bFlag);
    ReleaseRunners(*pMotor, tropas, false);
}

void CGestorGruposBatalla::StopGroupMotor(const std::vector<uint32_t>& tropas)
{
    if (tropas.empty())
        return;
    if (CMotorGrupo* pMotor = FindMotorOfTroops(tropas))
        pMotor->Stop();
}

void CGestorGruposBatalla::MoveGroup(const TVector2& target, bool bHeading, float fHeading, bool bFlag3,
                                     bool bEndMarch, const std::vector<uint32_t>& tropas, bool bReleaseFlag)
{
    if (tropas.empty())
        return;
    CMotorGrupo* pMotor = MotorOrCreate(tropas, nullptr);
    if (pMotor == nullptr)
        return;
    // The option is the inverse of the parameter: asking for the march at the end turns the
    // straight run to the end off.
    pMotor->SetStraightToEnd(!bEndMarch);
    // The target is located with the passability mask of the group, so the movement has to exist
    // before this step.
    const game::TPosMundo located = Locate(target, pMotor->GetGroupPassabilityMask());
    pMotor->GoTo(located, bFlag3, bHeading, fHeading);
    // Sent with the first group move only; the flag is cleared so that later moves skip it.
    if (m_NotifyGoGrupo)
    {
        NotifyHud(kAvisoPrimerMovimiento, 0, 0);
        m_NotifyGoGrupo = false;
    }
    NotifyHud(kAvisoInicio, 0, 0);
    // The message carries the address of a local variable, which is valid only until this function
    // returns.
    NotifyHud(kAvisoDestino, 0, MsgParamFromPtr(&located));
    ReleaseRunners(*pMotor, tropas, bReleaseFlag);
}

void CGestorGruposBatalla::RetargetGroup(const std::vector<uint32_t>& tropas, const TVector2& target)
{
    if (tropas.empty())
        return;
    CMotorGrupo* pMotor = FindMotorOfTroops(tropas);
    // With no movement to extend, the waypoint becomes the target of a new move. Otherwise it is
    // added to the existing one, and the HUD is told the destination but not a new start.
    if (pMotor == nullptr)
    {
        MoveGroup(target, false, 0.0f, false, true, tropas, true);
        return;
    }
    const game::TPosMundo located = Locate(target, pMotor->GetGroupPassabilityMask());
    pMotor->AddWaypoint(located.pos, false);
    NotifyHud(kAvisoDestino, 0, MsgParamFromPtr(&located));
}

void CGestorGruposBatalla::DistributeGroup(uint32_t uGroup, const std::vector<uint32_t>& tropas,
                                           const TVector2& target)
{
    // The battalions travel separately from here on, each to its own place, so the shared movement
    // is stopped first.
    StopGroupMotor(tropas);
    if (m_pColocacion == nullptr || tropas.empty())
        return;
    game::TPosMundo located{target, m_pNavMap != nullptr ? m_pNavMap->FindSectorAt(target) : nullptr};
    const std::vector<game::TPosMundo> places =
        m_pColocacion->Distribute(tropas, GroupCentre(uGroup, true), located);
    // Place i belongs to battalion i of the same list, so both must keep their order. If fewer
    // places come back, the remaining battalions get no order.
    for (size_t i = 0; i < tropas.size() && i < places.size(); ++i)
        SendGoToMsg(*Tropa(tropas[i]), places[i].pos, m_Name, false, 0.0f);
}

void CGestorGruposBatalla::FormGroupFormation(const std::vector<uint32_t>& tropas, uint32_t uKind,
                                              bool bAtDestination)
{
    if (tropas.empty() || uKind > kUltimaPlantilla)
        return;
    bool bExisted = false;
    CMotorGrupo* pMotor = MotorOrCreate(tropas, &bExisted);
    if (pMotor == nullptr)
        return;
    // In this mode the template is built at once and no destination is set.
    if (!bAtDestination)
    {
        pMotor->BuildGroupTemplate(uKind, true);
        return;
    }
    // Headings are averaged through their sines and cosines because a plain mean fails across the
    // zero angle: 350 and 10 degrees would give 180, whereas the summed vectors point to 0.
    TVector2 centre{};
    float sinSum = 0.0f;
    float cosSum = 0.0f;
    uint32_t uCount = 0;
    for (uint32_t id : tropas)
    {
        const CTropaBase* pTropa = Tropa(id);
        if (pTropa == nullptr)
            continue;
        const game::svcDatosTropa& datos = pTropa->m_svcDatosTropa;
        centre = centre + datos.m_Pos.pos;
        sinSum += std::sin(datos.m_Ang);
        cosSum += std::cos(datos.m_Ang);
        ++uCount;
    }
    if (uCount == 0)
        return;
    centre = centre * (1.0f / static_cast<float>(uCount));
    TVector2 position = centre;
    float heading = std::atan2(sinSum, cosSum);
    // A movement that already existed keeps its final heading, and also its target if that is less
    // than 1000 from the centre of the battalions. An offset of (600, 700) gives 850,000, below
    // 1,000,000, so the target is kept; (800, 700) gives 1,130,000 and the group forms at its
    // centre.
    if (bExisted)
    {
        heading = pMotor->GetFinalHeading();
        const TVector2 d = pMotor->GetTarget().pos - centre;
        if (d.x * d.x + d.y * d.y < kCercaDestino2)
            position = pMotor->GetTarget().pos;
    }
    // The template is held and laid out at the destination by the move itself.
    pMotor->BuildGroupTemplate(uKind, false);
    pMotor->GoTo(Locate(position, pMotor->GetGroupPassabilityMask()), pMotor->IsRunning(), true, heading);
}

// --- Order queue -----------------------------------------------------------------------------------------

void CGestorGruposBatalla::DropQueuedOrdersOf(const std::vector<uint32_t>& tropas)
{
    // Takes the battalions out of each queued order and erases those left with none. Dropping 7
    // from an order for {4, 7} leaves it for {4}, which UpdateQueue then follows through that
    // battalion's own state.
    for (auto it = m_ColaOrden.begin(); it != m_ColaOrden.end();)
    {
        std::erase_if(it->m_tropas, [&](uint32_t id)
                      { return std::find(tropas.begin(), tropas.end(), id) != tropas.end(); });
        it = it->m_tropas.empty() ? m_ColaOrden.erase(it) : std::next(it);
    }
}

void CGestorGruposBatalla::UpdateQueue()
{
    // Orders that have come due are collected and sent after the loop. Sending one can lead back
    // to SendToGroup, which edits m_ColaOrden and would invalidate the iterator.
    std::vector<SOrdenCola> due;
    for (auto it = m_ColaOrden.begin(); it != m_ColaOrden.end();)
    {
        bool bDelete = false;
        bool bDue = false;
        if (it->m_tropas.size() == 1)
        {
            const CTropaBase* pTropa = Tropa(it->m_tropas.front());
            const int32_t action = pTropa != nullptr ? StateAction(*pTropa) : -1;
            // A lone battalion's order is due once it stands still and waits while it is on its
            // way. Any other action, or -1 for a battalion that is gone or has no state, cancels
            // the order.
            bDue = action == kParada;
            bDelete = action != kParada && action != kYendo;
        }
        else
        {
            // For several battalions the order follows the group movement that holds the first one
            // found. If none holds any of them the order is dropped, which also disposes of an
            // order queued without troops.
            const CMotorGrupo* pHolder = nullptr;
            for (uint32_t id : it->m_tropas)
                if ((pHolder = FindMotorWithTroop(id)) != nullptr)
                    break;
            if (pHolder == nullptr || pHolder->GetTroops().empty())
                bDelete = true;
            else
            {
                // Takes over the movement's present troops, so battalions that have left it lose
                // the order and others it holds gain it.
                it->m_tropas = pHolder->GetTroops();
                const CMotorGrupo* pMotor = FindMotorOfTroops(it->m_tropas);
                // Stopped and finished both count as arrival; until then the order stays in the
                // queue.
                bDue = pMotor != nullptr && (pMotor->IsStopped() || pMotor->IsFinished());
            }
        }
        if (bDue)
            due.push_back(std::move(*it));
        it = bDue || bDelete ? m_ColaOrden.erase(it) : std::next(it);
    }
    for (const SOrdenCola& orden : due)
        CarryOut(orden);
}

void CGestorGruposBatalla::CarryOut(const SOrdenCola& orden)
{
    // The order reaches its troops through the selection group (and the network), which is then given back.
    std::vector<uint32_t> saved = std::move(m_GroupList[kGrupoSeleccion].unitList);
    m_GroupList[kGrupoSeleccion].unitList = orden.m_tropas;
    if (orden.m_tropas.size() >= 2)
        if (CMotorGrupo* pMotor = FindMotorOfTroops(orden.m_tropas))
            pMotor->Stop();
    sMsg msg;
    switch (orden.m_tipo)
    {
    case SOrdenCola::kAtacarDist:
        msg = sMsg::Make(kMsgAtacarTropa, orden.m_AtacarDist.m_uIDEnemigo, 0, 1);
        break;
    case SOrdenCola::kAtacarCarga:
        msg = sMsg::Make(kMsgAtacarTropa, orden.m_AtacarCarga.m_uIDEnemigo, 1, 1);
        break;
    case SOrdenCola::kAtacarEdificio:
    {
        const auto& e = orden.m_AtacarEdificio;
        // Rebuilds the packed parameter that QueueOrder split: building 3 and module 2 give
        // 0x00030002 again.
        msg = sMsg::Make(kMsgAtacarEdificio, (e.m_uIDEdificio << 16) | e.m_uIDModulo,
                         MsgParamFromFloat(e.m_punto.x), MsgParamFromFloat(e.m_punto.y),
                         MsgParamFromFloat(e.m_punto.z), e.m_bCaC ? 1 : 0);
        break;
    }
    default:
        msg = sMsg::Make(kMsgApostar, orden.m_Apostar.m_uIDEdificio, orden.m_Apostar.m_uIDModulo,
                         orden.m_Apostar.m_uIdxUbicSet);
        break;
    }
    SendOrderToSelection(msg);
    m_GroupList[kGrupoSeleccion].unitList = std::move(saved);
}

// --- Update ----------------------------------------------------------------------------------------------

void CGestorGruposBatalla::UpdateMotors()
{
    // The index advances only when a movement is kept. Destroying one moves the next into its
    // place, and the references to the destroyed record are dead, hence the immediate continue.
    for (size_t i = 0; i < m_Motores.size();)
    {
        SMotor& record = *m_Motores[i];
        CMotorGrupo& motor = *record.m_pMotor;
        const bool bKeep = motor.GetOptions().m_bMantenerVivo;
        if (motor.IsStopped() && !bKeep)
        {
            // A stopped movement with two or more battalions is kept so that a later order to the
            // same set finds it again. With fewer it no longer serves a group and is destroyed.
            if (motor.GetTroops().size() >= 2)
            {
                record.m_Visto = motor.GetTroops();
                ++i;
                continue;
            }
            DestroyGroupMotor(&motor);
            continue;
        }
        if (motor.GetTroops().empty() && !bKeep)
        {
            DestroyGroupMotor(&motor);
            continue;
        }
        if (!motor.IsStopped() && !motor.IsFinished())
        {
            const auto index = static_cast<MsgParam>(i);
            // Reports changes made between passes, for instance by RemoveTroop; the comparison
            // after motor.Update() reports those the update itself caused. The index sent is the
            // movement's present position in the vector, which shifts when an earlier one is
            // destroyed.
            if (record.m_Visto != motor.GetTroops())
                NotifyHud(kAvisoTropasMovimiento, index, 0);
            // A copy is needed because the list is compared again after the update may have
            // changed it.
            const std::vector<uint32_t> before = motor.GetTroops();
            motor.Update();
            if (before != motor.GetTroops())
                NotifyHud(kAvisoTropasMovimiento, index, 0);
            // This block is entered only by movements not yet finished, so the end is announced on
            // the pass in which it happens and not repeated while the movement stays finished.
            if (motor.IsFinished() && !motor.IsStopped())
                NotifyHud(kAvisoFinMovimiento, 0, 0);
            if (motor.GetTroops().empty() && !bKeep)
            {
                DestroyGroupMotor(&motor);
                continue;
            }
        }
        record.m_Visto = motor.GetTroops();
        ++i;
    }
}

void CGestorGruposBatalla::Update()
{
    // The order matters: movements advance first, then the orders they deferred are sent, and the
    // queue comes last. A movement that ends in this pass can therefore release its queued order
    // in the same update.
    UpdateBase();
    UpdateMotors();
    if (m_pTropas != nullptr)
        CMotorGrupo::FlushDeferredOrders(*m_pTropas);
    UpdateQueue();
}

// --- Selection helpers -----------------------------------------------------------------------------------

void CGestorGruposBatalla::AssignSelectionToGroup(uint32_t uGroup)
{
    // The selection onto itself would only double its members.
    if (uGroup >= kNumGrupos || uGroup == kGrupoSeleccion)
        return;
    CopyGroup(kGrupoSeleccion, uGroup, false, true);
}

void CGestorGruposBatalla::SelectGroup(uint32_t uGroup)
{
    // Selecting the selection would clear it before copying it.
    if (uGroup >= kNumGrupos || uGroup == kGrupoSeleccion || IsGroupEmpty(uGroup))
        return;
    CopyGroup(uGroup, kGrupoSeleccion, true, false);
}

uint32_t CGestorGruposBatalla::NumberedGroupOf(uint32_t uIDTropa) const
{
    // Searches the control groups in ascending order, so a battalion in several yields the lowest.
    // Zero means it is in none.
    for (uint32_t g = kPrimerGrupoControl; g < kNumGruposControl; ++g)
        if (FindTroopInGroup(uIDTropa, g, nullptr))
            return g;
    return 0;
}

// --- Group queries ---------------------------------------------------------------------------------------

template <typename F> bool CGestorGruposBatalla::AnyTroop(uint32_t uGroup, F test) const
{
    // Ids that no longer resolve are skipped, so they neither help nor prevent a match; an empty
    // group gives false.
    for (uint32_t id : GetGroup(uGroup))
        if (const CTropaBase* pTropa = Tropa(id); pTropa != nullptr && test(*pTropa))
            return true;
    return false;
}

// Stricter than AnyTroop: an id that does not resolve makes the answer false. An empty group also
// gives false, not the vacuous true that a bare loop would return.
template <typename F> bool CGestorGruposBatalla::EveryTroop(uint32_t uGroup, F test) const
{
    const std::vector<uint32_t>& group = GetGroup(uGroup);
    if (group.empty())
        return false;
    for (uint32_t id : group)
    {
        const CTropaBase* pTropa = Tropa(id);
        if (pTropa == nullptr || !test(*pTropa))
            return false;
    }
    return true;
}

namespace
{
bool IsArtillery(const CTropaBase& t)
{
    return t.m_svcDatosTropa.m_ClaseTropa == kGruposArtilleria;
}

// Requires the melee state as well as the given AI test. The three GroupAllInMelee queries differ
// only in the member function they pass.
bool InMeleeWith(const CTropaBase& t, bool (CTropaAI::*test)() const)
{
    const CTropaAI* pAI = t.m_svcDatosTropa.m_pTropaAI;
    return pAI != nullptr && StateAction(t) == kMelee && (pAI->*test)();
}
} // namespace

bool CGestorGruposBatalla::GroupHasSeveral(uint32_t uGroup) const
{
    return GetGroupSize(uGroup) >= 2;
}

bool CGestorGruposBatalla::GroupHasTroops(uint32_t uGroup) const
{
    return !IsGroupEmpty(uGroup);
}

bool CGestorGruposBatalla::GroupAllArtillery(uint32_t uGroup) const
{
    return EveryTroop(uGroup, IsArtillery);
}

bool CGestorGruposBatalla::GroupHasArtillery(uint32_t uGroup) const
{
    return AnyTroop(uGroup, IsArtillery);
}

bool CGestorGruposBatalla::GroupArtilleryFiring(uint32_t uGroup) const
{
    return AnyTroop(
        uGroup, [](const CTropaBase& t) { return IsArtillery(t) && StateAction(t) == kDisparando; });
}

bool CGestorGruposBatalla::GroupArtilleryIdle(uint32_t uGroup) const
{
    return AnyTroop(
        uGroup,
        [](const CTropaBase& t)
        {
            // Counts an artillery battalion that has a state and is not firing. The check for zero
            // or more keeps out those with no state. In a group of several, this and
            // GroupArtilleryFiring can both be true.
            const int32_t action = StateAction(t);
            return IsArtillery(t) && action >= 0 && action != kDisparando;
        });
}

bool CGestorGruposBatalla::GroupAllArtilleryReady(uint32_t uGroup) const
{
    // Being in the firing state is not enough; IsArtilleryFiring must hold as well, for every
    // member, and one battalion of another class makes the answer false.
    return EveryTroop(
        uGroup, [](const CTropaBase& t)
        { return IsArtillery(t) && StateAction(t) == kDisparando && t.IsArtilleryFiring(); });
}

bool CGestorGruposBatalla::GroupArtilleryAllFiring(uint32_t uGroup) const
{
    // One battalion firing is enough, provided the whole group is artillery: two batteries of
    // which one fires give true.
    return GroupArtilleryFiring(uGroup) && GroupAllArtillery(uGroup);
}

bool CGestorGruposBatalla::GroupCanFire(uint32_t uGroup, bool bIgnoreArtillery) const
{
    return AnyTroop(
        uGroup,
        [bIgnoreArtillery](const CTropaBase& t)
        {
            // With bIgnoreArtillery set, the artillery's ability to fire does not count, so a
            // group made up only of artillery gives false.
            return !(bIgnoreArtillery && IsArtillery(t)) &&
                   (t.m_svcDatosTropa.m_uFlagsAccionesDisponibles & kPuedeDisparar) != 0;
        });
}

bool CGestorGruposBatalla::GroupAllInMelee1(uint32_t uGroup) const
{
    return EveryTroop(
        uGroup, [](const CTropaBase& t) { return InMeleeWith(t, &CTropaAI::IsInMeleeCombat); });
}

bool CGestorGruposBatalla::GroupAllInMelee2(uint32_t uGroup) const
{
    return EveryTroop(
        uGroup, [](const CTropaBase& t) { return InMeleeWith(t, &CTropaAI::IsChargeRunning); });
}

bool CGestorGruposBatalla::GroupAllInMelee3(uint32_t uGroup) const
{
    return EveryTroop(
        uGroup, [](const CTropaBase& t) { return InMeleeWith(t, &CTropaAI::IsMeleePhase4); });
}

bool CGestorGruposBatalla::GroupHasMoveFlag1(uint32_t uGroup) const
{
    // Reads the defensive mode of the battalions; GroupHasMoveFlag2 reads their run mode.
    return AnyTroop(
        uGroup, [](const CTropaBase& t) { return t.m_svcDatosTropa.m_bModoDefensivo; });
}

bool CGestorGruposBatalla::GroupHasMoveFlag2(uint32_t uGroup) const
{
    return AnyTroop(
        uGroup, [](const CTropaBase& t) { return t.m_svcDatosTropa.m_bModoCorrer; });
}

uint32_t CGestorGruposBatalla::GroupTypeFlags(uint32_t uGroup) const
{
    // Merges the type bits of the members, so a mixed group shows the bits of each type present.
    // Zero results when no member resolves.
    uint32_t flags = 0;
    for (uint32_t id : GetGroup(uGroup))
        if (const CTropaBase* pTropa = Tropa(id))
            flags |= pTropa->m_svcDatosTropa.m_TipoTropa;
    return flags;
}

uint32_t CGestorGruposBatalla::GroupActionFlags(uint32_t uGroup, bool bAvailable, bool bAll) const
{
    const std::vector<uint32_t>& group = GetGroup(uGroup);
    if (group.empty())
        return 0;
    // An intersection has to start with the bits set and a union with none. For battalions with
    // 0xC0 and 0x40, bAll gives 0x40 and otherwise the result is 0xC0.
    uint32_t flags = bAll ? kAccionesTodas : 0;
    for (uint32_t id : group)
        if (const CTropaBase* pTropa = Tropa(id))
        {
            const game::svcDatosTropa& datos = pTropa->m_svcDatosTropa;
            // Chooses between the actions available at present and the separately stored original
            // set.
            const uint32_t own =
                bAvailable ? datos.m_uFlagsAccionesDisponibles : datos.m_uFlagsAccionesDisponiblesOrig;
            flags = bAll ? flags & own : flags | own;
        }
    // The size counts the ids in the group. With two or more, bit 0x4000 is cleared: 0x4040 stays
    // as it is for one battalion and becomes 0x40 for a pair.
    return group.size() >= 2 ? flags & kAccionesGrupo : flags;
}

TVector2 CGestorGruposBatalla::GroupCentre(uint32_t uGroup, bool bBySoldiers) const
{
    TVector2 sum{};
    uint32_t count = 0;
    for (uint32_t id : GetGroup(uGroup))
        if (const CTropaBase* pTropa = Tropa(id))
        {
            const game::svcDatosTropa& datos = pTropa->m_svcDatosTropa;
            // Each battalion weighs the same whatever its number of soldiers; the flag only
            // chooses between its soldiers' centre and its own position.
            sum = sum + (bBySoldiers ? datos.m_Center : datos.m_Pos.pos);
            ++count;
        }
    // A group with no battalion that resolves gives the zero vector, which also avoids dividing by
    // zero.
    return count > 0 ? sum * (1.0f / static_cast<float>(count)) : TVector2{};
}

bool CGestorGruposBatalla::TroopsInRect(const TVector2& c1, const TVector2& c2, uint32_t uPlayerID,
                                        std::vector<uint32_t>& out) const
{
    out.clear();
    if (m_pTropas == nullptr)
        return false;
    const float sx = ScaleX();
    const float sy = ScaleY();
    // The box is scaled to the coordinates the projector returns. The corners are not swapped, so
    // c1 must hold the smaller x and y and c2 the larger.
    const TVector2 lo{c1.x * sx, c1.y * sy};
    const TVector2 hi{c2.x * sx, c2.y * sy};
    std::vector<uint32_t> candidates;
    m_pTropas->GetTropasOf(uPlayerID, candidates);
    for (uint32_t id : candidates)
    {
        // Battalions already selected are left out, so the result holds only those the box would
        // add.
        if (FindTroopInGroup(id, kGrupoSeleccion, nullptr))
            continue;
        const CTropaBase* pTropa = Tropa(id);
        if (pTropa == nullptr)
            continue;
        for (uint32_t soldier : pTropa->m_svcDatosTropa.m_Unidades)
        {
            const CUnidadBase* pSoldado = m_pUnidades != nullptr ? m_pUnidades->FindUnidad(soldier) : nullptr;
            if (pSoldado == nullptr)
                continue;
            const game::TPosMundo& pos = pSoldado->m_svcDatosUnidad.m_Pos;
            const float height = GetGroundHeight(pTropa->GetGround(), pos);
            // Ground positions are two-dimensional: their y becomes the z of the world point, and
            // the terrain height goes in as y.
            const TVector2 p = m_Projector(TVector3{pos.pos.x, height, pos.pos.y});
            if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y)
            {
                // One soldier inside the box selects the whole battalion. The break stops the scan
                // there and keeps the id from being added once per soldier.
                out.push_back(id);
                break;
            }
        }
    }
    return !out.empty();
}

TVector2 CGestorGruposBatalla::LargestClusterCentre(uint32_t uGroup) const
{
    std::vector<TVector2> points;
    for (uint32_t id : GetGroup(uGroup))
        if (const CTropaBase* pTropa = Tropa(id))
            points.push_back(pTropa->m_svcDatosTropa.m_Pos.pos);
    size_t best = 0;
    TVector2 bestCentre{};
    // Tries each battalion as the middle of a cluster and counts the others closer than 7500. For
    // battalions at x = 0, 5000 and 10000 the first counts two and the second three, so the second
    // wins and the result is their mean, 5000.
    for (size_t i = 0; i < points.size(); ++i)
    {
        TVector2 sum = points[i];
        size_t members = 1;
        for (size_t j = 0; j < points.size(); ++j)
        {
            const TVector2 d = points[j] - points[i];
            if (j != i && d.x * d.x + d.y * d.y < kRadioGrupoCercano2)
            {
                sum = sum + points[j];
                ++members;
            }
        }
        // The strict comparison keeps the earlier cluster on a tie. For an empty group the loop
        // does not run and the zero vector is returned.
        if (members > best)
        {
            best = members;
            bestCentre = sum * (1.0f / static_cast<float>(members));
        }
    }
    return bestCentre;
}
