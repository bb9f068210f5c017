// The battle AI's record of one battalion.
#include "battle/ai/resources/AIResource.h"

#include "battle/ai/agents/AITroop.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/formations/Formacion.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "battle/troops/manager/GestorTropas.h"
#include "core/messaging/Msg.h"
#include "core/messaging/ReceptorMsg.h"

#include <algorithm>
#include <limits>

namespace game
{
namespace
{
// Keeps one battalion's record in step with the live battalion and passes orders on to it.
// ResolveTroop refreshes the battalion pointer, reusing the last lookup while manager, index
// generation and identifier are unchanged; the orders, soldier counts and fight power then work
// from that pointer without looking it up again. They therefore depend on a recent refresh, and do
// nothing or give zero when the pointer is null. The soldier counts first try a cheap distance
// test on the whole formation before visiting single soldiers.
void DeliverToTroopAI(const CTropaBase* tropa, uint32_t id, MsgParam p1 = 0, MsgParam p2 = 0, MsgParam p3 = 0)
{
    if (tropa == nullptr || tropa->m_svcDatosTropa.m_pTropaAI == nullptr)
        return;
    // The troop AI answers to the battalion's name, at once.
    sMsg msg = sMsg::Make(id, p1, p2, p3, 0, 0);
    SendMsg(tropa->m_svcDatosTropa.m_Nombre, &msg);
}

/// How far the formation reaches beyond its centre, as the soldier counts allow for it.
float FormationExtent(const svcDatosTropa& datos)
{
    const CFormacion& formation = datos.m_FormacionAct;
    // Ten columns at spacing 2 and six rows at spacing 3 give 10 * 1 + 6 * 2 = 22.
    return static_cast<float>(formation.m_Columnas) * (formation.m_SeparacionX - 1.0f) +
           static_cast<float>(formation.m_Filas) * (formation.m_SeparacionZ - 1.0f);
}

float SegmentDistanceSq(const TVector2& p, const TVector2& a, const TVector2& b)
{
    const TVector2 ab{b.x - a.x, b.y - a.y};
    const float length2 = ab.x * ab.x + ab.y * ab.y;
    // Projects the point on the segment. When both ends coincide the length is 0, and t = 0
    // measures to that single point instead of dividing by zero.
    float t = length2 > 0.0f ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2 : 0.0f;
    // Holds the nearest point between the ends: from (0,0) to (10,0), the point (13,4) gives t =
    // 1.3, cut to 1, and a squared distance of 9 + 16 = 25.
    t = std::clamp(t, 0.0f, 1.0f);
    const float dx = a.x + ab.x * t - p.x;
    const float dz = a.y + ab.y * t - p.y;
    return dx * dx + dz * dz;
}

// The callback must return a squared distance, as it is compared with the squared radius. A
// soldier exactly on the radius is not counted, and identifiers that no longer find a soldier are
// skipped.
template <class Distance> uint32_t CountSoldiers(const CTropaBase& tropa, float radius, Distance distanceSq)
{
    uint32_t count = 0;
    for (const uint32_t id : tropa.m_svcDatosTropa.m_Unidades)
        if (const CUnidadBase* soldier = FindUnidad(id))
            if (distanceSq(soldier->m_svcDatosUnidad.m_Pos.pos) < radius * radius)
                ++count;
    return count;
}

void EraseResource(std::vector<SAI_Resource*>& list, const SAI_Resource* pResource)
{
    // Removes all entries of the resource, duplicates included, and keeps the order of the rest.
    list.erase(std::remove(list.begin(), list.end(), pResource), list.end());
}
} // namespace

SAI_Resource::SAI_Resource() = default;
// Defined here, where CAI_Troop is complete, because the header only declares it and the
// unique_ptr has to delete it.
SAI_Resource::~SAI_Resource() = default;

void SAI_Resource::Reset()
{
    m_idTropa = 0xFFFFFFFFu;
    m_ptrTropa = nullptr;
    m_worth = 0.0f;
    m_negativeWorth = 0.0f;
    m_actions = 0;
    m_pCombat = nullptr;
    m_TickSoyLibre = 0;
    m_pos = {};
    m_angle = 0.0f;
    m_node = nullptr;
    m_pTroop.reset();
    m_attackers.clear();
    m_enemiesInRange.clear();
    m_visitNumber = 0;
    // A null manager is enough to void the kept lookup: ResolveTroopIn then matches no manager, so
    // the old generation and identifier may stay.
    m_resolvedIn = nullptr;
    m_resolvedTropa = nullptr;
    m_locatedVersion = 0;
    m_locatedNode = nullptr;
}

CTropaBase* SAI_Resource::ResolveTroop()
{
    const SAI_Context* context = GetCurrentAIContext();
    const svcGestorTropas* troops = context != nullptr ? context->troopManager : nullptr;
    // Without a manager the generation passed does not matter, since the null alone leads to
    // LookUpTroop, which clears the pointer.
    return ResolveTroopIn(troops, troops != nullptr ? troops->GetIndexGeneration() : 0);
}

CTropaBase* SAI_Resource::LookUpTroop(const svcGestorTropas* troops, uint64_t generation)
{
    if (troops == nullptr || m_idTropa == 0xFFFFFFFFu)
    {
        m_ptrTropa = nullptr;
        return nullptr;
    }
    // The index lookup is the costly part of a refresh; its answer holds until an identifier comes or goes.
    m_resolvedTropa = troops->FindTropa(m_idTropa);
    // These three form the key that ResolveTroopIn compares. A null answer is kept too, so a
    // missing battalion is not searched for again until the index changes.
    m_resolvedIn = troops;
    m_resolvedGeneration = generation;
    m_resolvedId = m_idTropa;
    m_ptrTropa = m_resolvedTropa;
    return m_ptrTropa;
}

void SAI_Resource::SetCombat(CAI_Combat* pCombat)
{
    m_pCombat = pCombat;
    // The agent holds its own copy of the combat pointer, so both must change together.
    if (m_pTroop != nullptr)
        m_pTroop->m_pCombat = pCombat;
}

void SAI_Resource::Free()
{
    SetCombat(nullptr);
    // The enemy bit survives: flags 6 (enemy and extra) become 3 (enemy and free).
    m_flg = (m_flg | kFree) & ~kExtra;
}

// The lists hold plain pointers, so this must run before the given resource is destroyed. It works
// one way: the other resource's own lists are untouched.
void SAI_Resource::ForgetThreat(SAI_Resource* pResource)
{
    EraseResource(m_enemiesInRange, pResource);
    EraseResource(m_attackers, pResource);
    if (m_pTroop != nullptr)
        m_pTroop->ForgetResource(pResource);
}

void SAI_Resource::PostInBuilding(uint32_t building, uint32_t module, bool confirm, int32_t place) const
{
    DeliverToTroopAI(m_ptrTropa, kMsgPostInBuilding, building, module, static_cast<MsgParam>(place));
    // Sent after the posting order, so the troop AI gets the building first and the running mode
    // second.
    if (confirm)
        DeliverToTroopAI(m_ptrTropa, kMsgRunningMode, 1);
}

void SAI_Resource::LeaveBuilding() const
{
    DeliverToTroopAI(m_ptrTropa, kMsgLeaveBuilding);
}

void SAI_Resource::OrderArtilleryFire() const
{
    if (m_ptrTropa != nullptr && m_ptrTropa->m_svcDatosTropa.m_ClaseTropa == 2)
        DeliverToTroopAI(m_ptrTropa, kMsgArtilleryFire);
}

uint32_t SAI_Resource::CountSoldiersNear(const TVector2& point, float radius) const
{
    if (m_ptrTropa == nullptr)
        return 0;
    const svcDatosTropa& datos = m_ptrTropa->m_svcDatosTropa;
    const float reach = radius + FormationExtent(datos);
    const float dx = datos.m_Center.x - point.x;
    const float dz = datos.m_Center.y - point.y;
    // With radius 50 and extent 22 the reach is 72; a centre 80 away gives 6400 against 5184 and
    // returns before any soldier is looked up.
    if (dx * dx + dz * dz > reach * reach)
        return 0;
    return CountSoldiers(*m_ptrTropa, radius, [&point](const TVector2& p)
                         { return (p.x - point.x) * (p.x - point.x) + (p.y - point.y) * (p.y - point.y); });
}

uint32_t SAI_Resource::CountSoldiersNearSegment(const TVector2& a, const TVector2& b, float radius) const
{
    if (m_ptrTropa == nullptr)
        return 0;
    const float reach = radius + FormationExtent(m_ptrTropa->m_svcDatosTropa);
    // Measures from the record's own m_pos, not from the battalion's current centre as
    // CountSoldiersNear does, so an outdated position can rule out soldiers who are near.
    if (SegmentDistanceSq(m_pos, a, b) > reach * reach)
        return 0;
    return CountSoldiers(*m_ptrTropa, radius, [&a, &b](const TVector2& p) { return SegmentDistanceSq(p, a, b); });
}

void ComputeFightPower(SAI_Resource& resource)
{
    const CAI_Player* player = GetCurrentAIPlayer();
    const svcModeloCombate* model = player != nullptr ? player->m_context.combatModel : nullptr;
    // A model is only obtained through a player, so past this test the player pointer is not null
    // either.
    if (resource.m_ptrTropa == nullptr || model == nullptr)
    {
        resource.m_fightPower = SAI_FightPower{};
        return;
    }
    resource.m_fightPower =
        ComputeTroopFightPower(resource.m_ptrTropa->m_svcDatosTropa, *model, player->m_fightPowerScales);
}

void RestoreAutomatisms(CTropaBase& tropa)
{
    svcDatosTropa& datos = tropa.m_svcDatosTropa;
    // A battalion in deployment mode keeps its present automatisms and hold flag.
    if (datos.m_bModoDespliegue)
        return;
    datos.m_uFlagsAutomatismos = datos.m_bModoDefensivo ? 4385u : 8189u;
    datos.m_bHoldPosition = datos.m_bModoDefensivo;
}

uint32_t AddClampedBonus(uint32_t value, int64_t bonus)
{
    // Summed in 64 bits so that the clamp sees the true result: 10 with a bonus of -25 gives -15
    // and then 0, where unsigned arithmetic would wrap to a huge value.
    const int64_t sum = static_cast<int64_t>(value) + bonus;
    return static_cast<uint32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<uint32_t>::max()));
}
} // namespace game
