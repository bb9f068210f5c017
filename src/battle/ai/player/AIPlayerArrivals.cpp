// How the computer battle player places its battalions at the start and brings in its reinforcements.
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/state/records/IdSet.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/map/BattleMapData.h"
#include "battle/mode/reinforcements/GestorRefuerzos.h"
#include "battle/movement/engines/CMotorGrupo.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/aiqueries/AIDeployment.h"
#include "battle/troops/battalion/TropaBase.h"
#include "core/messaging/ReceptorMsg.h"

#include <cmath>

namespace game
{
namespace
{
/// The centre of the side's deployment zone (kind 2); the zero vector without one.
TVector2 DeploymentCentre(const CBattleMapData* battle, uint32_t side)
{
    if (battle == nullptr)
        return {};
    for (const SZone& zone : battle->m_Zones)
    {
        // The first zone that fits decides; further zones of the same side are not considered.
        if (zone.kind != 2 || zone.second != side)
            continue;
        // Averages the corner points and does not weigh the area: (0,0), (100,0), (100,50) and
        // (0,50) give (50,25).
        TVector2 sum{};
        for (const std::array<float, 2>& point : zone.polygon)
            sum = {sum.x + point[0], sum.y + point[1]};
        // Dividing by 1 when the polygon has no points gives the zero vector instead of 0/0.
        const float n = zone.polygon.empty() ? 1.0f : static_cast<float>(zone.polygon.size());
        return {sum.x / n, sum.y / n};
    }
    return {};
}

/// The battlefield's middle, towards which a generic deployment faces.
constexpr float kBattlefieldMiddle = 37500.0f;
/// The HUD's notice that a computer player's reinforcements have arrived.
constexpr uint32_t kMsgHudRefuerzos = 20;
} // namespace

void CAI_Player::InitialDeployment()
{
    const TVector2 centre = DeploymentCentre(m_context.battleData, m_atacante ? 1u : 0u);
    if (m_atacante || m_context.resourceManager == nullptr)
        return;
    const svcEstadoJuego* state = m_context.gameState;
    const std::string province =
        state != nullptr ? std::string(state->GetIDDefProvinciaBatalla().Text()) : "";
    const std::vector<CAI_Interes*> all = GetInterests();
    // A map objective only triggers a pass and is not itself handed to the deployment helpers.
    // Without one, no battalion is placed.
    for (const CAI_Interes* interest : all)
    {
        if (interest->m_type != TI_OBJETIVO_MAPA)
            continue;
        // Both lists are built anew for each pass, so whatever a helper does to them cannot carry
        // over. The pointers stay owned by the resource manager.
        std::vector<SAI_Resource*> resources;
        for (const std::unique_ptr<SAI_Resource>& resource : m_context.resourceManager->m_resources)
            resources.push_back(resource.get());
        std::vector<CAI_Interes*> interests = all;
        // The named provinces take precedence, and a deploy point counts only for the others, with
        // (0,0) meaning that none was set. Its heading takes the x difference first, so 0 looks
        // along the second axis: a zone centre at (37500,10000) gives atan2(0,27500) = 0, and one
        // at (10000,37500) gives a quarter turn.
        if (province == "INGLATERRA")
            DeployByTotalPower(interests, resources, true);
        else if (province == "LETONIA")
            DeployByRange(interests, resources, true);
        else if (province == "AUSTRIA")
            DeployArtilleryWithEscorts(interests, resources, true);
        else if (province == "BRANDENBURGO")
            DeployFixedLines(resources);
        else if (province == "I_FRANCIA")
            DeployArtilleryToZone(interests, resources, true);
        else if (m_deployPoint.x != 0.0f || m_deployPoint.y != 0.0f)
            DeployAtPoint(m_deployPoint,
                          std::atan2(kBattlefieldMiddle - centre.x, kBattlefieldMiddle - centre.y), resources,
                          true);
    }
}

void CAI_Player::CheckReinforcements()
{
    if (m_pRefuerzos == nullptr || !m_pRefuerzos->HasReinforcements(m_id))
    {
        // Ends the polling from Tick until the flag is raised again.
        m_bCheck4Reinforcements = false;
        return;
    }
    uint32_t mando = 0;
    if (const svcEstadoJuego* state = m_context.gameState)
    {
        CIdSet armies;
        if (m_atacante)
            state->GetRefuerzosAtacantes(armies);
        else
            state->GetRefuerzosDefensores(armies);
        // Only the first army of the set is looked at. Without a campaign state or an army mando
        // stays 0, and the order is still sent.
        if (const SEjercito* army = armies.IsEmpty() ? nullptr : state->GetEjercito(armies.GetAt(0)))
            mando = army->uIDMando;
    }
    std::vector<uint32_t> troops;
    TVector2 point{};
    float heading = 0.0f;
    // The message carries the addresses of three locals that the receiver fills in: the
    // battalions, the arrival point and the heading. They are read straight afterwards, so the
    // order has to be handled before this call returns; it cannot be queued.
    m_srvGestorGrupos.SendOrderToSelection(sMsg::Make(CGestorGruposBase::kMsgRefuerzos, m_id,
                                                      MsgParamFromPtr(&troops), MsgParamFromPtr(&point),
                                                      MsgParamFromPtr(&heading), mando));
    // Nothing arrived this time. The flag stays set, so the next step asks again; it also stays
    // set after an arrival, which lets further armies follow.
    if (troops.empty())
        return;
    const sMsg notice = sMsg::Make(kMsgHudRefuerzos);
    SendMsg(StrHandle(CGestorGruposBatalla::kNombreHud), &notice);

    if (CMotorGrupo* motor = m_srvGestorGrupos.CreateGroupMotor(troops))
    {
        motor->BuildGroupTemplate(2, false);
        CNavMap* map = m_context.navMap;
        // The navigation map turns the bare point into a map position; without a map the point is
        // used with a null second part.
        const TPosMundo target =
            map != nullptr ? map->Locate(point, CTropaBase::kPasabilidadSinClase) : TPosMundo{point, nullptr};
        motor->GoTo(target, false, true, heading);
    }
    if (m_context.resourceManager == nullptr)
        return;
    // The new battalions need their records before the lookups below can find them. This happens
    // even when no group motor could be made.
    m_context.resourceManager->AddTroops(troops);
    // The list holds the latest arrivals only, as borrowed pointers, and an entry is null if its
    // battalion has no record.
    m_vReinforcements.clear();
    for (const uint32_t id : troops)
        m_vReinforcements.push_back(m_context.resourceManager->FindResource(id));
}
} // namespace game
