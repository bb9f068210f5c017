// The row arithmetic of the attack line-up, its template, and how a group movement takes it.
#include "battle/ai/objectives/AttackLineUp.h"

#include "battle/ai/groups/GroupLayout.h"
#include "battle/ai/player/AIContext.h"
#include "battle/movement/engines/CMotorGrupo.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/formations/GestorFormaciones.h"
#include "battle/troops/manager/GestorTropas.h"

#include <algorithm>
#include <cmath>

namespace game
{
namespace
{
// Turns counts of guns, foot and horse into rows of slot kinds, the rows into a group template,
// and the template into stations on a movement. The first steps are plain arithmetic on their
// arguments, so one set of counts, slots and style gives the same template each time. ApplyLineUp
// alone changes the movement, and it hands over the stations in one call once the whole list is
// built.
constexpr uint32_t kColumn = 8;
constexpr uint32_t kSquare = 16;

void Append(std::vector<ELineUpSlot>& row, ELineUpSlot kind, uint32_t count)
{
    row.insert(row.end(), count, kind);
}

// Gap slots get a width but no class or formation, so those stay as a new slot has them.
SGroupTemplateSlot SlotFor(ELineUpSlot kind, const SLineUpStyle& style)
{
    SGroupTemplateSlot slot;
    slot.m_SpacerWidth = style.troopWidth;
    switch (kind)
    {
    case ELineUpSlot::Gun:
        slot.m_Class[0] = 2;
        slot.m_Formation = kColumn;
        break;
    case ELineUpSlot::Horse:
        slot.m_Class[0] = 1;
        slot.m_Formation = kColumn;
        break;
    case ELineUpSlot::Foot:
        slot.m_Class[0] = 0;
        slot.m_Formation = style.footFormation;
        slot.m_LeftMargin = style.footMargin;
        slot.m_RightMargin = style.footMargin;
        break;
    case ELineUpSlot::WideGap:
        break;
    case ELineUpSlot::NarrowGap:
        slot.m_SpacerWidth = style.narrowWidth;
        break;
    }
    return slot;
}
} // namespace

uint32_t LineUpSlotsPerRow(float radius, float troopWidth)
{
    const double slots = static_cast<double>(radius) / static_cast<double>(troopWidth);
    // The negated test also catches a quotient that is not a number, such as 0 / 0, because every
    // comparison with it is false.
    if (!(slots >= kMinLineUpSlots))
        return kMinLineUpSlots;
    // Infinity stops here too, ahead of the cast, which is undefined for values that uint32_t
    // cannot hold.
    if (slots >= kMaxLineUpSlots)
        return kMaxLineUpSlots;
    return static_cast<uint32_t>(slots);
}

std::vector<std::vector<ELineUpSlot>> AttackLineRows(uint32_t guns, uint32_t foot, uint32_t horse,
                                                     uint32_t slots)
{
    // At least 4 slots are needed because a row first reserves up to 2 horse and 2 foot; with
    // fewer, the unsigned subtractions below would wrap around.
    slots = std::clamp(slots, kMinLineUpSlots, kMaxLineUpSlots);
    std::vector<std::vector<ELineUpSlot>> rows;
    while (guns + foot + horse > 0)
    {
        uint32_t c = std::min(horse, 2u);
        uint32_t i = std::min(foot, 2u);
        // Guns get only what the reserved horse and foot leave. With 4 slots and 2 of each, no gun
        // fits, and the guns wait for a later row.
        const uint32_t a = std::min(slots - i - c, guns);
        uint32_t free = slots - i - c - a;
        uint32_t narrow = 0;
        if (free == 1)
        {
            narrow = 2;
            free = 0;
        }
        else
        {
            if (free % 2 == 1)
                narrow = 2;
            // More horse, then more foot, take the free slots once; what they leave is padding.
            const uint32_t moreHorse = std::min(free, horse - c);
            // With 8 slots, 2 guns, 3 foot and 3 horse, 2 slots are free here: the third horse
            // takes one, the third foot the other, and no padding remains.
            c += moreHorse;
            free -= moreHorse;
            const uint32_t moreFoot = std::min(free, foot - i);
            i += moreFoot;
            free -= moreFoot;
        }
        std::vector<ELineUpSlot> row;
        Append(row, ELineUpSlot::NarrowGap, narrow / 2);
        Append(row, ELineUpSlot::WideGap, free / 2);
        // Halves round down on the left, so an odd troop stands on the right: 3 horse split into 1
        // and 2.
        Append(row, ELineUpSlot::Horse, c / 2);
        Append(row, ELineUpSlot::Foot, i / 2);
        Append(row, ELineUpSlot::Gun, a);
        Append(row, ELineUpSlot::Foot, i - i / 2);
        Append(row, ELineUpSlot::Horse, c - c / 2);
        Append(row, ELineUpSlot::WideGap, free - free / 2);
        Append(row, ELineUpSlot::NarrowGap, narrow - narrow / 2);
        rows.push_back(std::move(row));
        guns -= a;
        foot -= i;
        horse -= c;
    }
    return rows;
}

SGroupTemplate LineUpTemplate(const std::vector<std::vector<ELineUpSlot>>& rows, const SLineUpStyle& style)
{
    SGroupTemplate out;
    for (const std::vector<ELineUpSlot>& kinds : rows)
    {
        SGroupTemplateRow row;
        row.m_GapBefore = kLineUpRowGap;
        row.m_GapAfter = kLineUpRowGap;
        for (const ELineUpSlot kind : kinds)
            row.m_Slots.push_back(SlotFor(kind, style));
        out.m_Rows.push_back(std::move(row));
    }
    return out;
}

void CountLineUpTroops(const CMotorGrupo& movement, uint32_t& guns, uint32_t& foot, uint32_t& horse)
{
    guns = movement.CountTroopsOfClass(2);
    foot = movement.CountTroopsOfClass(0);
    horse = movement.CountTroopsOfClass(1);
}

bool ApplyLineUp(CMotorGrupo& movement, const SGroupTemplate& lineUp)
{
    const SAI_Context* context = GetCurrentAIContext();
    svcGestorTropas* troops = context != nullptr ? context->troopManager : nullptr;
    if (troops == nullptr || movement.GetTroops().empty())
        return false;
    CGroupLayout layout;
    layout.Init(movement.GetTroops(), troops, context->navMap, nullptr);
    layout.BuildFromTemplate(lineUp, FormationLayoutParams{});
    std::vector<CMotorGrupo::SLayoutEntry> stations;
    for (const uint32_t id : movement.GetTroops())
    {
        // A battalion the manager no longer finds is skipped without failing the line-up; only a
        // found one that lacks a slot does that.
        const CTropaBase* tropa = troops->FindTropa(id);
        if (tropa == nullptr)
            continue;
        const SGroupLayoutSlot* slot = layout.FindSlot(id);
        if (slot == nullptr)
            return false;
        uint32_t formation = slot->m_Rule.m_Formation;
        // Formation 0 in the slot means the battalion keeps the one it has now.
        if (formation == 0)
            formation = tropa->m_svcDatosTropa.m_FormacionAct.m_Tipo;
        // Tested after the fallback, so a battalion currently in square also changes to column.
        if (formation == kSquare)
            formation = kColumn;
        stations.push_back({id, slot->m_Z, slot->m_X, formation, 0});
    }
    movement.SetLayoutList(stations);
    return true;
}
} // namespace game
