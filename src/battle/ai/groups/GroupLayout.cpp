// The group layout: battalions to slots by the template's preferences, slot sizes from the formations the
// battalions will take, rows stacked from the front, then centring and pushing overlapping slots apart.
#include "battle/ai/groups/GroupLayout.h"

#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/navigation/TSector.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/formations/Formacion.h"
#include "battle/troops/formations/GestorFormaciones.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace
{
constexpr uint32_t kFormacionMejorLinea = 7;
constexpr uint32_t kPasabilidadCualquiera = 0xFFFFF;
/// Each push moves a slot outward by at least a unit; this only stops sizes that are not numbers at all.
constexpr uint32_t kMaxEmpujones = 100000;

/// The rank of a battalion for a slot rule: 0 to 2 by the rule's choices, 3 when it matches none.
uint32_t MatchRank(const SGroupTemplateSlot& rule, const game::svcDatosTropa& troop)
{
    for (uint32_t choice = 0; choice < 3; ++choice)
        if (rule.m_Class[choice] == troop.m_ClaseTropa && (troop.m_TipoTropa & rule.m_TypeMask[choice]) != 0)
            return choice;
    return 3;
}

struct SRect
{
    float left, right, back, front;
};

SRect RectOf(const SGroupLayoutSlot& slot)
{
    return {slot.m_X - slot.m_Width * 0.5f, slot.m_X + slot.m_Width * 0.5f, slot.m_Z - slot.m_Depth * 0.5f,
            slot.m_Z + slot.m_Depth * 0.5f};
}
} // namespace

void CGroupLayout::Init(const std::vector<uint32_t>& troops, svcGestorTropas* troopManager,
                        game::CNavMap* navMap, svcEscenario* scenario)
{
    m_GestorSource = CGestorTropasGroupSource(troopManager);
    Init(troops, &m_GestorSource, navMap, scenario);
}

void CGroupLayout::Init(const std::vector<uint32_t>& troops, const IGroupTroopSource* source,
                        game::CNavMap* navMap, svcEscenario* scenario)
{
    m_Troops = troops;
    m_pSource = source;
    m_pNavMap = navMap;
    m_pEscenario = scenario;
    m_Template.m_Rows.clear();
    m_Rows.clear();
    m_Assignments.clear();
    m_Width = m_Depth = 0.0f;
    m_bValid = true;
}

const game::svcDatosTropa* CGroupLayout::Troop(uint32_t troopId) const
{
    return m_pSource != nullptr && troopId != 0 ? m_pSource->FindTropa(troopId) : nullptr;
}

void CGroupLayout::BuildFromTemplate(const SGroupTemplate& groupTemplate,
                                     const FormationLayoutParams& formationParams)
{
    m_Template = groupTemplate;
    // Every order rebuilds the layout: the rows and slots of the previous one are reused, not reallocated.
    m_Rows.resize(groupTemplate.m_Rows.size());
    for (size_t i = 0; i < groupTemplate.m_Rows.size(); ++i)
    {
        const SGroupTemplateRow& from = groupTemplate.m_Rows[i];
        SGroupLayoutRow& row = m_Rows[i];
        row = SGroupLayoutRow{std::move(row.m_Slots)};
        row.m_RowClass = from.m_RowClass;
        row.m_RowMask = from.m_RowMask;
        row.m_GapBefore = from.m_GapBefore;
        row.m_GapAfter = from.m_GapAfter;
        row.m_Slots.resize(from.m_Slots.size());
        for (size_t s = 0; s < from.m_Slots.size(); ++s)
            row.m_Slots[s] = SGroupLayoutSlot{from.m_Slots[s]};
    }
    AssignTroops();
    ComputeGeometry(formationParams);
}

void CGroupLayout::AssignTroops()
{
    m_Assignments.clear();
    // The unplaced battalions in the group's order, with their records looked up once.
    std::vector<const game::svcDatosTropa*> unplaced;
    unplaced.reserve(m_Troops.size());
    for (const uint32_t id : m_Troops)
        if (const game::svcDatosTropa* troop = Troop(id))
            unplaced.push_back(troop);

    for (uint32_t r = 0; r < m_Rows.size(); ++r)
    {
        SGroupLayoutRow& row = m_Rows[r];
        for (SGroupLayoutSlot& slot : row.m_Slots)
            slot.m_TroopId = 0;
        if (unplaced.empty())
            continue;
        if (row.m_RowClass != kGroupClassNone && row.m_RowMask != kGroupAnyType &&
            std::none_of(unplaced.begin(), unplaced.end(),
                         [&](const game::svcDatosTropa* troop) {
                             return troop->m_ClaseTropa == row.m_RowClass &&
                                    (troop->m_TipoTropa & row.m_RowMask) != 0;
                         }))
            continue;
        for (uint32_t s = 0; s < row.m_Slots.size() && !unplaced.empty(); ++s)
        {
            SGroupLayoutSlot& slot = row.m_Slots[s];
            if (slot.m_Rule.m_Class[0] == kGroupClassNone)
                continue;
            size_t best = unplaced.size();
            uint32_t bestRank = 3;
            for (size_t i = 0; i < unplaced.size() && bestRank > 0; ++i)
            {
                const uint32_t rank = MatchRank(slot.m_Rule, *unplaced[i]);
                if (rank < bestRank)
                {
                    bestRank = rank;
                    best = i;
                }
            }
            if (best == unplaced.size())
                continue;
            slot.m_TroopId = unplaced[best]->m_uIDTropa;
            m_Assignments.push_back({slot.m_TroopId, r, s});
            unplaced.erase(unplaced.begin() + static_cast<std::ptrdiff_t>(best));
        }
    }
}

uint32_t CGroupLayout::ResolveFormation(uint32_t troopId, uint32_t formation) const
{
    const game::svcDatosTropa* troop = Troop(troopId);
    const uint32_t current = troop != nullptr ? troop->m_FormacionAct.m_Tipo : 0;
    if (formation == 0 || m_pSource == nullptr)
        return current;
    const bool line =
        formation == kFormacionLinea1 || formation == kFormacionLinea2 || formation == kFormacionLinea3;
    if (formation != kFormacionMejorLinea && m_pSource->CanTakeFormation(troopId, formation))
        return formation;
    if (!line && formation != kFormacionMejorLinea)
        return current;
    for (const uint32_t kind : {kFormacionLinea3, kFormacionLinea2, kFormacionLinea1})
        if (m_pSource->CanTakeFormation(troopId, kind))
            return kind;
    return current;
}

void CGroupLayout::FormationSize(uint32_t troopId, uint32_t formation, float& frontage, float& depth) const
{
    frontage = depth = 0.0f;
    const game::svcDatosTropa* troop = Troop(troopId);
    if (troop == nullptr)
        return;
    const CFormacion& current = troop->m_FormacionAct;
    uint32_t columns = current.m_Columnas;
    uint32_t rows = current.m_Filas;
    if (troop->m_UnidadesVivas > 0)
        CGestorFormaciones::LookupLayout(CGestorFormaciones::GetLayoutTable(formation),
                                         static_cast<uint32_t>(troop->m_UnidadesVivas), columns, rows);
    const bool ownSpacing = m_SpacingX == 0.0f && m_SpacingZ == 0.0f;
    const float spacingX = ownSpacing ? current.m_SeparacionX : m_SpacingX;
    const float spacingZ = ownSpacing ? current.m_SeparacionZ : m_SpacingZ;
    frontage = columns > 0 ? static_cast<float>(columns - 1) * spacingX : 0.0f;
    depth = rows > 0 ? static_cast<float>(rows - 1) * spacingZ : 0.0f;
}

void CGroupLayout::ComputeGeometry(const FormationLayoutParams& formationParams)
{
    m_SpacingX = formationParams.m_SeparacionX;
    m_SpacingZ = formationParams.m_SeparacionZ;

    for (SGroupLayoutRow& row : m_Rows)
    {
        row.m_Filled = 0;
        row.m_Width = row.m_Depth = 0.0f;
        for (SGroupLayoutSlot& slot : row.m_Slots)
            if (slot.m_TroopId != 0)
            {
                float frontage = 0.0f;
                FormationSize(slot.m_TroopId, ResolveFormation(slot.m_TroopId, slot.m_Rule.m_Formation),
                              frontage, slot.m_Depth);
                slot.m_Width = frontage + slot.m_Rule.m_LeftMargin + slot.m_Rule.m_RightMargin;
                ++row.m_Filled;
            }
        if (row.m_Filled == 0)
        {
            for (SGroupLayoutSlot& slot : row.m_Slots)
                slot.m_Width = slot.m_Depth = 0.0f;
            continue;
        }
        // Spacers take room only between battalions: none at either end of the row.
        const auto first = std::find_if(
            row.m_Slots.begin(), row.m_Slots.end(),
            [](const SGroupLayoutSlot& slot) { return slot.m_TroopId != 0; });
        const auto last = std::find_if(row.m_Slots.rbegin(), row.m_Slots.rend(),
                                       [](const SGroupLayoutSlot& slot) { return slot.m_TroopId != 0; })
                              .base();
        for (auto it = row.m_Slots.begin(); it != row.m_Slots.end(); ++it)
        {
            if (it->m_TroopId == 0)
            {
                it->m_Width = it > first && it < last ? it->m_Rule.m_SpacerWidth : 0.0f;
                it->m_Depth = 0.0f;
            }
            row.m_Width += it->m_Width;
            row.m_Depth = std::max(row.m_Depth, it->m_Depth);
        }
    }

    m_Depth = m_Width = 0.0f;
    for (size_t i = 0; i < m_Rows.size(); ++i)
    {
        const SGroupLayoutRow& row = m_Rows[i];
        m_Width = std::max(m_Width, row.m_Width);
        if (row.m_Filled == 0)
            continue;
        m_Depth +=
            (i > 0 ? row.m_GapBefore : 0.0f) + row.m_Depth + (i + 1 < m_Rows.size() ? row.m_GapAfter : 0.0f);
    }

    float edge = m_Depth * 0.5f;
    for (size_t i = 0; i < m_Rows.size(); ++i)
    {
        SGroupLayoutRow& row = m_Rows[i];
        if (row.m_Filled != 0 && i > 0)
            edge -= row.m_GapBefore;
        row.m_Z = edge - row.m_Depth * 0.5f;
        edge = row.m_Z - row.m_Depth * 0.5f;
        if (row.m_Filled != 0)
            edge -= row.m_GapAfter;
        float left = -row.m_Width * 0.5f;
        for (SGroupLayoutSlot& slot : row.m_Slots)
        {
            slot.m_X = left + slot.m_Width * 0.5f;
            slot.m_Z = row.m_Z;
            left += slot.m_Width;
        }
    }
}

void CGroupLayout::Reassign(const FormationLayoutParams& formationParams)
{
    AssignTroops();
    ComputeGeometry(formationParams);
}

void CGroupLayout::AdoptRows(const std::vector<SGroupLayoutRow>& rows)
{
    m_Rows = rows;
    m_Assignments.clear();
    m_Template.m_Rows.clear();
    m_Template.m_Rows.reserve(m_Rows.size());
    bool any = false;
    SRect extent{0.0f, 0.0f, 0.0f, 0.0f};
    for (uint32_t r = 0; r < m_Rows.size(); ++r)
    {
        const SGroupLayoutRow& row = m_Rows[r];
        SGroupTemplateRow& rule = m_Template.m_Rows.emplace_back();
        rule.m_GapBefore = row.m_GapBefore;
        rule.m_GapAfter = row.m_GapAfter;
        for (uint32_t s = 0; s < row.m_Slots.size(); ++s)
        {
            const SGroupLayoutSlot& slot = row.m_Slots[s];
            m_Assignments.push_back({slot.m_TroopId, r, s});
            SGroupTemplateSlot& slotRule = rule.m_Slots.emplace_back();
            if (const game::svcDatosTropa* troop = Troop(slot.m_TroopId))
            {
                slotRule.m_Class[0] = troop->m_ClaseTropa;
                slotRule.m_Formation = troop->m_FormacionAct.m_Tipo;
            }
            const SRect rect = RectOf(slot);
            if (!any)
                extent = rect;
            extent = {std::min(extent.left, rect.left), std::max(extent.right, rect.right),
                      std::min(extent.back, rect.back), std::max(extent.front, rect.front)};
            any = true;
        }
    }
    m_Width = extent.right - extent.left;
    m_Depth = extent.front - extent.back;
    ResolveOverlaps();
}

bool CGroupLayout::RemoveTroop(uint32_t troopId)
{
    const auto found = std::find(m_Troops.begin(), m_Troops.end(), troopId);
    if (found == m_Troops.end())
        return false;
    m_Troops.erase(found);
    std::erase_if(m_Assignments,
                  [troopId](const SGroupLayoutAssignment& entry) { return entry.m_TroopId == troopId; });
    if (SGroupLayoutSlot* slot = FindSlot(troopId))
    {
        slot->m_TroopId = 0;
        slot->m_Width = slot->m_Depth = 0.0f;
    }
    return true;
}

SGroupLayoutSlot* CGroupLayout::FindSlot(uint32_t troopId)
{
    return const_cast<SGroupLayoutSlot*>(std::as_const(*this).FindSlot(troopId));
}

const SGroupLayoutSlot* CGroupLayout::FindSlot(uint32_t troopId) const
{
    if (troopId == 0)
        return nullptr;
    for (const SGroupLayoutRow& row : m_Rows)
        for (const SGroupLayoutSlot& slot : row.m_Slots)
            if (slot.m_TroopId == troopId)
                return &slot;
    return nullptr;
}

void CGroupLayout::SetTroopFormation(uint32_t troopId, uint32_t formation)
{
    SGroupLayoutSlot* slot = formation != 0 ? FindSlot(troopId) : nullptr;
    if (slot == nullptr)
        return;
    slot->m_Rule.m_Formation = formation;
    FormationSize(troopId, ResolveFormation(troopId, formation), slot->m_Width, slot->m_Depth);
}

uint32_t CGroupLayout::SlotFormation(uint32_t troopId) const
{
    const SGroupLayoutSlot* slot = FindSlot(troopId);
    return slot != nullptr ? slot->m_Rule.m_Formation : 0;
}

bool CGroupLayout::SlotDepth(uint32_t troopId, bool atCentre, float& out) const
{
    const SGroupLayoutSlot* slot = FindSlot(troopId);
    if (slot == nullptr)
        return false;
    out = slot->m_Z + (atCentre ? 0.0f : slot->m_Depth * 0.5f);
    return true;
}

bool CGroupLayout::SlotFrontPosition(uint32_t troopId, const TVector2& pivot, uint32_t heading,
                                     game::TPosMundo& out) const
{
    const SGroupLayoutSlot* slot = FindSlot(troopId);
    if (slot == nullptr)
        return false;
    const double h = static_cast<double>(static_cast<int32_t>(heading)) * (std::numbers::pi / 2147483648.0);
    const TVector2 point{pivot.x + slot->m_X * static_cast<float>(std::cos(h)),
                         pivot.y - slot->m_X * static_cast<float>(std::sin(h))};
    if (m_pNavMap == nullptr)
    {
        out.pos = point;
        out.sec = nullptr;
        return true;
    }
    const game::svcDatosTropa* troop = Troop(troopId);
    const uint32_t mask = troop != nullptr && troop->m_uFlagsTipoTerreno != 0 ? troop->m_uFlagsTipoTerreno
                                                                              : kPasabilidadCualquiera;
    out = m_pNavMap->Locate(point, mask);
    return true;
}

void CGroupLayout::Centre()
{
    // Adopted rows list their empty slots too; only the battalions' slots are centred.
    float sumX = 0.0f;
    float sumZ = 0.0f;
    uint32_t count = 0;
    for (const SGroupLayoutAssignment& entry : m_Assignments)
        if (entry.m_TroopId != 0)
        {
            const SGroupLayoutSlot& slot = m_Rows[entry.m_Row].m_Slots[entry.m_Slot];
            sumX += slot.m_X;
            sumZ += slot.m_Z;
            ++count;
        }
    if (count == 0)
        return;
    const float meanX = sumX / static_cast<float>(count);
    const float meanZ = sumZ / static_cast<float>(count);
    for (const SGroupLayoutAssignment& entry : m_Assignments)
        if (entry.m_TroopId != 0)
        {
            SGroupLayoutSlot& slot = m_Rows[entry.m_Row].m_Slots[entry.m_Slot];
            slot.m_X -= meanX;
            slot.m_Z -= meanZ;
        }
}

void CGroupLayout::ResolveOverlaps()
{
    std::vector<SGroupLayoutSlot*> slots;
    slots.reserve(m_Assignments.size());
    for (const SGroupLayoutAssignment& entry : m_Assignments)
        if (entry.m_TroopId != 0)
            slots.push_back(&m_Rows[entry.m_Row].m_Slots[entry.m_Slot]);
    const auto distance = [](const SGroupLayoutSlot* slot)
    { return slot->m_X * slot->m_X + slot->m_Z * slot->m_Z; };

    for (uint32_t pushes = 0; pushes < kMaxEmpujones; ++pushes)
    {
        std::stable_sort(slots.begin(), slots.end(),
                         [&](const SGroupLayoutSlot* a, const SGroupLayoutSlot* b)
                         { return distance(a) > distance(b); });
        bool pushed = false;
        for (size_t i = 0; i < slots.size() && !pushed; ++i)
        {
            SGroupLayoutSlot& p = *slots[i];
            const SRect a = RectOf(p);
            for (size_t j = i + 1; j < slots.size(); ++j)
            {
                const SRect b = RectOf(*slots[j]);
                const float overlapWidth = std::min(a.right, b.right) - std::max(a.left, b.left);
                const float overlapDepth = std::min(a.front, b.front) - std::max(a.back, b.back);
                if (!(overlapWidth > 0.0f && overlapDepth > 0.0f))
                    continue;
                if (overlapWidth < overlapDepth)
                    p.m_X += p.m_X < 0.0f ? -(overlapWidth + 1.0f) : overlapWidth + 1.0f;
                else
                    p.m_Z += p.m_Z < 0.0f ? -(overlapDepth + 1.0f) : overlapDepth + 1.0f;
                pushed = true;
                break;
            }
        }
        if (!pushed)
            break;
    }
    Centre();
}

#include "platform/Safeguards.h"
