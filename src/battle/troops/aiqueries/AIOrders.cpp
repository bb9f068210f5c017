// The battle AI's order senders.
#include "battle/troops/aiqueries/AIOrders.h"

#include "battle/ai/player/AIPlayer.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/map/Construccion.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/aiqueries/AIQueries.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/formations/Formacion.h"
#include "core/messaging/ReceptorMsg.h"

namespace game
{
namespace
{
/// The agents' orders carry no sender.
bool Send(const SAI_Resource& resource, uint32_t id, MsgParam p1 = 0, MsgParam p2 = 0, MsgParam p3 = 0,
          MsgParam p4 = 0, MsgParam p5 = 0)
{
    sMsg msg = sMsg::Make(id, p1, p2, p3, p4, p5);
    SendMsg(resource.m_ptrTropa->m_svcDatosTropa.m_Nombre, &msg);
    return true;
}

/// The deepest line formation the battalion may take, without the ground test; 0 for none.
uint32_t DeepestLineKind(const CTropaBase& tropa)
{
    if (const CTropaAI* ai = tropa.m_svcDatosTropa.m_pTropaAI)
        return ai->BestLineKind(false);
    return 0;
}

/// Message 21 at the module: building and module index as 16-bit halves, then its located position.
sMsg AttackModuleMsg(uint32_t building, uint32_t moduleIndex, const TModulo& module)
{
    sMsg msg;
    msg.m_uMsg = kMsgAtacarEdificio;
    msg.m_P1 = ((building & 0xFFFFu) << 16) + (moduleIndex & 0xFFFFu);
    msg.m_P2 = MsgParamFromFloat(module.m_CenterX);
    msg.m_P3 = MsgParamFromFloat(module.m_CenterZ);
    msg.m_P4 = module.m_pCenterSector != nullptr ? module.m_pCenterSector->id : 0;
    return msg;
}

bool Send(const SAI_Resource& resource, const sMsg& msg)
{
    return Send(resource, msg.m_uMsg, msg.m_P1, msg.m_P2, msg.m_P3, msg.m_P4, msg.m_P5);
}
} // namespace

bool OrderFormSquare(const SAI_Resource& resource)
{
    if (resource.m_ptrTropa == nullptr)
        return false;
    const CTropaAI* ai = resource.m_ptrTropa->m_svcDatosTropa.m_pTropaAI;
    if (ai == nullptr || !ai->IsFormationAvailable(kFormacionCuadro, false))
        return false;
    return Send(resource, kMsgFormarCuadro);
}

bool OrderFormColumn(const SAI_Resource& resource)
{
    return resource.m_ptrTropa != nullptr && Send(resource, kMsgFormarColumna);
}

bool OrderFormLine(const SAI_Resource& resource)
{
    if (resource.m_ptrTropa == nullptr)
        return false;
    switch (DeepestLineKind(*resource.m_ptrTropa))
    {
    case kFormacionLinea3:
        Send(resource, kMsgFormarLinea3);
        break;
    case kFormacionLinea2:
        Send(resource, kMsgFormarLinea2);
        break;
    case kFormacionLinea1:
        Send(resource, kMsgFormarLinea1);
        break;
    default:
        break;
    }
    return true;
}

bool OrderHalt(const SAI_Resource& resource)
{
    return resource.m_ptrTropa != nullptr && Send(resource, kMsgParar);
}

bool OrderMove(const SAI_Resource& resource, const TVector2& point, bool run)
{
    return resource.m_ptrTropa != nullptr &&
           Send(resource, kMsgMover, MsgParamFromFloat(point.x), MsgParamFromFloat(point.y), run ? 1 : 0);
}

bool OrderMoveAndFace(const SAI_Resource& resource, const TVector2& point, bool run, float heading)
{
    return resource.m_ptrTropa != nullptr &&
           Send(resource, kMsgMoverYEncarar, MsgParamFromFloat(point.x), MsgParamFromFloat(point.y),
                run ? 1 : 0, MsgParamFromFloat(heading));
}

bool OrderAttackModule(const SAI_Resource& resource, const TModulo& module)
{
    if (resource.m_ptrTropa == nullptr || !IsArtilleryTroop(*resource.m_ptrTropa))
        return false;
    const uint32_t building = module.m_pConstruccion != nullptr ? module.m_pConstruccion->m_Index : 0;
    return Send(resource, AttackModuleMsg(building, module.m_Index, module));
}

bool OrderAttack(const SAI_Resource& resource, const SAI_Resource* target, int32_t kind, bool run,
                 const TPosMundo& point, uint32_t building, uint32_t module)
{
    const CTropaBase* tropa = resource.m_ptrTropa;
    if (tropa == nullptr || IsTroopDeadOrEmpty(*tropa) || tropa->m_svcDatosTropa.m_pTropaAI == nullptr)
        return false;
    sMsg sent;
    const auto attackTroop = [&](MsgParam melee)
    {
        if (target == nullptr)
            return false;
        sent.m_uMsg = kMsgAtacarTropa;
        sent.m_P1 = target->m_idTropa;
        sent.m_P2 = melee;
        return Send(resource, sent);
    };
    switch (kind)
    {
    case kAttackMelee:
    case kAttackCharge:
        if (!attackTroop(1))
            return false;
        break;
    case kAttackByFire:
        if (!attackTroop((tropa->m_svcDatosTropa.m_uFlagsAccionesDisponibles & 0x40) != 0 ? 0 : 1))
            return false;
        break;
    case kAttackPoint:
        sent.m_uMsg = kMsgAtacarPunto;
        sent.m_P1 = MsgParamFromFloat(point.pos.x);
        sent.m_P2 = MsgParamFromFloat(point.pos.y);
        sent.m_P3 = point.sec != nullptr ? point.sec->id : 0;
        Send(resource, sent);
        break;
    case kAttackModule:
    {
        const CAI_Player* player = GetCurrentAIPlayer();
        const svcObjetosMapa* objects = player != nullptr ? player->GetMapObjects() : nullptr;
        const CConstruccion* construccion = objects != nullptr ? objects->GetConstruccion(building) : nullptr;
        const TModulo* modulo = construccion != nullptr ? construccion->GetModulo(module) : nullptr;
        if (modulo == nullptr)
            return false;
        sent = AttackModuleMsg(building, module, *modulo);
        Send(resource, sent);
        break;
    }
    default:
        return false;
    }
    if (run)
    {
        sent.m_uMsg = kMsgCorrerYa;
        Send(resource, sent);
    }
    return true;
}

void MoveResourceTo(bool placeDirectly, const TVector2& point, const SAI_Resource& resource, float heading)
{
    if (!placeDirectly)
    {
        OrderMoveAndFace(resource, point, true, heading);
        return;
    }
    CTropaBase* tropa = resource.m_ptrTropa;
    const CAI_Player* player = GetCurrentAIPlayer();
    CNavMap* map = player != nullptr ? player->GetNavMap() : nullptr;
    if (tropa == nullptr || map == nullptr)
        return;
    tropa->SetDestination(map->Locate(point, tropa->m_svcDatosTropa.m_uFlagsTipoTerreno), heading, true);
}

void SendGroupToPositions(std::span<const DeployPlacement> placements, float heading, bool placeDirectly,
                          bool formLines)
{
    for (const DeployPlacement& placement : placements)
    {
        if (placement.resource == nullptr)
            continue;
        CTropaBase* tropa = placement.resource->m_ptrTropa;
        if (formLines && tropa != nullptr && (tropa->m_svcDatosTropa.m_uFlagsAccionesDisponibles & 0x40) != 0)
        {
            CTropaAI* ai = tropa->m_svcDatosTropa.m_pTropaAI;
            const uint32_t kind = DeepestLineKind(*tropa);
            if (ai != nullptr && kind != 0)
                ai->ChangeFormation(kind, heading, 4, false);
        }
        MoveResourceTo(placeDirectly, {placement.x, placement.z}, *placement.resource, heading);
    }
}
} // namespace game
