// The six built-in group formation templates. Rows repeat many times so that the layout can use as many of
// each as the troops need; rows that receive no battalion take no room.
#include "battle/ai/groups/GroupTemplate.h"

#include "battle/ai/groups/GroupTroopSource.h"
#include "battle/troops/data/DatosTropa.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t kInf = 0;
constexpr uint32_t kCab = 1;
constexpr uint32_t kArt = 2;
constexpr uint32_t kMaskLigera = 6;      ///< light infantry
constexpr uint32_t kMaskInfanteria = 63; ///< the six infantry types
constexpr uint32_t kMaskCoraceros = 0x400;
constexpr uint32_t kMaskMontada = 0xC00B80; ///< every mounted type but the cuirassiers
constexpr uint32_t kMaskArtilleria = 0x3F000;
constexpr float kMargen = 250.0f;
constexpr uint32_t kRepeticiones = 100;

/// The group's troop mix.
struct SCounts
{
    uint32_t n = 0;
    uint32_t artillery = 0;
    uint32_t cavalry = 0;
    std::vector<uint32_t> types; ///< type flags of the battalions found

    uint32_t T(uint32_t mask) const
    {
        return static_cast<uint32_t>(std::count_if(
            types.begin(), types.end(), [mask](uint32_t type) { return (type & mask) != 0; }));
    }
};

SCounts Count(const std::vector<uint32_t>& troops, const IGroupTroopSource& source)
{
    SCounts counts;
    counts.n = static_cast<uint32_t>(troops.size());
    for (const uint32_t id : troops)
        if (const game::svcDatosTropa* troop = source.FindTropa(id))
        {
            counts.artillery += troop->m_ClaseTropa == kArt ? 1 : 0;
            counts.cavalry += troop->m_ClaseTropa == kCab ? 1 : 0;
            counts.types.push_back(troop->m_TipoTropa);
        }
    return counts;
}

SGroupTemplateSlot Slot(uint32_t clase, uint32_t formation, uint32_t mask = kGroupAnyType,
                        bool margins = false)
{
    SGroupTemplateSlot slot;
    slot.m_Class[0] = clase;
    slot.m_TypeMask[0] = mask;
    slot.m_Formation = formation;
    if (margins)
        slot.m_LeftMargin = slot.m_RightMargin = kMargen;
    return slot;
}

SGroupTemplateSlot Spacer(float width)
{
    SGroupTemplateSlot slot;
    slot.m_SpacerWidth = width;
    return slot;
}

void Append(SGroupTemplateRow& row, uint32_t count, const SGroupTemplateSlot& slot)
{
    row.m_Slots.insert(row.m_Slots.end(), count, slot);
}

SGroupTemplateRow Row(float before, float after)
{
    SGroupTemplateRow row;
    row.m_GapBefore = before;
    row.m_GapAfter = after;
    return row;
}

void Repeat(SGroupTemplate& out, uint32_t count, const SGroupTemplateRow& row)
{
    out.m_Rows.insert(out.m_Rows.end(), count, row);
}

/// Kinds 0 to 2: rows of one class, battalions paired across spacers that shrink as the group grows.
void BuildSpacedRows(uint32_t kind, const SCounts& counts, SGroupTemplate& out)
{
    // A group without battalions has nothing to lay out (its b would make the spacers negative).
    if (counts.n == 0)
        return;
    const uint32_t b = std::min(counts.n * 2, 60u);
    const float s = static_cast<float>(60 - b) * 25.0f + 250.0f;
    const uint32_t pairs = b / 10;
    const bool keep = kind == 1;
    const auto lineRow = [&](uint32_t clase, uint32_t formation, bool pairedStart, float before, float after)
    {
        SGroupTemplateRow row = Row(before, after);
        const SGroupTemplateSlot troop = Slot(clase, keep ? 0 : formation);
        row.m_Slots.push_back(troop);
        if (pairedStart)
        {
            row.m_Slots.push_back(Spacer(s));
            row.m_Slots.push_back(troop);
        }
        for (uint32_t i = 0; i < pairs; ++i)
        {
            row.m_Slots.push_back(Spacer(s));
            row.m_Slots.push_back(troop);
        }
        return row;
    };
    const SGroupTemplateRow infantry = lineRow(kInf, 8, true, 25.0f, 25.0f);
    const SGroupTemplateRow artillery = lineRow(kArt, 1, false, 625.0f, 125.0f);
    const SGroupTemplateRow cavalry = lineRow(kCab, 8, true, 25.0f, 25.0f);
    const SGroupTemplateRow* order[3] = {&infantry, &artillery, &cavalry};
    if (kind == 1)
        order[0] = &cavalry, order[1] = &infantry, order[2] = &artillery;
    else if (kind == 2)
        order[0] = &artillery, order[1] = &infantry, order[2] = &cavalry;
    for (uint32_t pass = 0; pass < 5; ++pass)
        for (const SGroupTemplateRow* row : order)
            Repeat(out, 20, *row);
}

/// Kinds 3 to 5: a light front, artillery rows flanked by cavalry, a rear of line infantry and cavalry.
void BuildBattleRows(uint32_t kind, const SCounts& counts, SGroupTemplate& out)
{
    const uint32_t a = counts.artillery;
    const uint32_t rowsA = a > 0 ? (a + 6) / 6 : 0;
    const uint32_t perRow = rowsA > 0 ? (a + 6) / rowsA : 0;
    const float w = 1500.0f * static_cast<float>(std::clamp(a, 1u, 6u));
    uint32_t f = counts.T(kMaskInfanteria) - counts.T(kMaskLigera);
    const uint32_t k = static_cast<uint32_t>(std::floor(std::sqrt(static_cast<double>(f)) + 0.5));
    if (k > 1)
        f = (f + k) / k;
    const uint32_t divisor = rowsA > 0 ? rowsA : std::max(f / 2, 1u);
    const auto evenAtLeastTwo = [](uint32_t value)
    {
        value = std::max(value, 2u);
        return value % 2 != 0 ? value + 1 : value;
    };
    const uint32_t m = evenAtLeastTwo((counts.cavalry + divisor - 1) / divisor);
    const uint32_t h = m / 2;

    const SGroupTemplateSlot lightInfantry = Slot(kInf, 8, kMaskLigera, true);
    const SGroupTemplateSlot cavalry = Slot(kCab, 8, kGroupAnyType, true);
    const SGroupTemplateSlot gun = Slot(kArt, 1, kGroupAnyType, true);
    const uint32_t light = counts.T(kMaskLigera);

    SGroupTemplateRow lightRow = Row(25.0f, kind == 5 ? 2500.0f : 25.0f);
    Append(lightRow, light / 2, lightInfantry);
    if (kind != 5)
        lightRow.m_Slots.push_back(Spacer(w));
    Append(lightRow, light - light / 2, lightInfantry);

    SGroupTemplateRow artilleryRow = Row(625.0f, 125.0f);
    if (kind != 4)
        Append(artilleryRow, h, cavalry);
    Append(artilleryRow, perRow, gun);
    if (kind != 4)
        Append(artilleryRow, h, cavalry);
    // Without a remainder the partial row is this row before it is filtered.
    SGroupTemplateRow partialRow = artilleryRow;
    artilleryRow.m_RowClass = kArt;
    artilleryRow.m_RowMask = kMaskArtilleria;
    const uint32_t r = perRow > 0 ? a % perRow : 0;
    if (r >= 1 && r < perRow)
    {
        const float spacer = static_cast<float>(perRow - r) / static_cast<float>(perRow) * w * 0.5f;
        partialRow = Row(625.0f, 125.0f);
        Append(partialRow, h, cavalry);
        partialRow.m_Slots.push_back(Spacer(spacer));
        Append(partialRow, perRow, gun);
        partialRow.m_Slots.push_back(Spacer(spacer));
        Append(partialRow, h, cavalry);
    }

    SGroupTemplateRow rearRow = Row(625.0f, 125.0f);
    uint32_t q = h;
    SGroupTemplateSlot rearCavalry = cavalry;
    if (kind == 4)
    {
        const double c2 = static_cast<double>(counts.cavalry) - static_cast<double>(counts.T(kMaskMontada));
        const double o = f == 0 ? 2.0 : std::ceil(c2 / static_cast<double>(f));
        q = evenAtLeastTwo(static_cast<uint32_t>(std::max(o, 2.0))) / 2;
        rearCavalry = Slot(kCab, 8, kMaskCoraceros, true);
    }
    Append(rearRow, q, rearCavalry);
    Append(rearRow, k, Slot(kInf, 8, kGroupAnyType, true));
    Append(rearRow, q, rearCavalry);

    if (kind == 4)
    {
        const uint32_t mounted = counts.T(kMaskMontada);
        const SGroupTemplateSlot scout = Slot(kCab, 8, kMaskMontada, true);
        SGroupTemplateRow screenRow = Row(25.0f, 25.0f);
        Append(screenRow, mounted / 2, scout);
        screenRow.m_Slots.push_back(Spacer(1.25f * w));
        Append(screenRow, mounted - mounted / 2, scout);
        Repeat(out, kRepeticiones, screenRow);
    }
    Repeat(out, kRepeticiones, lightRow);
    if (rowsA > 0)
    {
        Repeat(out, rowsA - 1, artilleryRow);
        out.m_Rows.push_back(partialRow);
    }
    Repeat(out, kRepeticiones, artilleryRow);
    Repeat(out, kRepeticiones, rearRow);
}
} // namespace

bool BuildGroupTemplate(uint32_t kind, const std::vector<uint32_t>& troops, const IGroupTroopSource& source,
                        SGroupTemplate& out)
{
    out.m_Rows.clear();
    if (kind >= kGroupTemplateKinds)
        return false;
    const SCounts counts = Count(troops, source);
    out.m_Rows.reserve(kind == 4 ? 4 * kRepeticiones + 8 : 3 * kRepeticiones + 8);
    if (kind <= 2)
        BuildSpacedRows(kind, counts, out);
    else
        BuildBattleRows(kind, counts, out);
    return true;
}

#include "platform/Safeguards.h"
