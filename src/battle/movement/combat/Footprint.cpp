// The footprint of a troop's formation and the fire-line geometry built on it.
#include "battle/movement/combat/Footprint.h"

#include "battle/map/BattleMapData.h"
#include "battle/map/Construccion.h"
#include "battle/movement/combat/CombatWorld.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/navigation/GroundPlane.h"
#include "battle/troops/data/DatosTropa.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game
{
namespace
{
TVector2 ForwardFootprint(float heading)
{
    // Headings are in radians, with 0 along +y of the ground vector and a quarter turn along +x.
    // Sine therefore goes into x.
    return {std::sin(heading), std::cos(heading)};
}

TVector2 Right(float heading)
{
    // The forward vector a quarter turn on: heading 0 gives (1, 0).
    return {std::cos(heading), -std::sin(heading)};
}

float LengthSq(const TVector2& a)
{
    return Dot(a, a);
}

TVector2 Mean(std::span<const TVector2> points)
{
    TVector2 sum{};
    for (const TVector2& p : points)
        sum = sum + p;
    // Needs at least one point, since it divides by the count.
    return sum * (1.0f / static_cast<float>(points.size()));
}

/// Each corner moved toward the centre by the distance, stopping at the centre: a footprint narrower than
/// twice the distance shrinks to its centre rather than turning inside out.
TFootprint Shrunk(std::span<const TVector2> corners, float distance)
{
    const TVector2 centre = Mean(corners);
    TFootprint out{};
    for (size_t i = 0; i < 4; ++i)
    {
        const TVector2 toCentre = centre - corners[i];
        const float length = std::sqrt(LengthSq(toCentre));
        // A corner 25 from the centre with a distance of 10 ends up 15 from it. The comparison
        // also catches a corner lying on the centre, where the division would be by zero.
        out[i] = length <= distance ? centre : corners[i] + toCentre * (distance / length);
    }
    return out;
}

/// The two segments meet in one point, within both.
bool SegmentsCross(const TVector2& p0, const TVector2& p1, const TVector2& q0, const TVector2& q1)
{
    const TVector2 d1 = p1 - p0;
    const TVector2 d2 = q1 - q0;
    const float denominator = Cross(d1, d2);
    // Parallel segments count as not meeting, even when one lies on the other, and so does a
    // segment of no length. The divisions below need this.
    if (denominator == 0.0f)
        return false;
    // t is the position of the meeting point along the first segment and u along the second. Both
    // ranges include their ends, so touching at an end counts.
    const TVector2 w = q0 - p0;
    const float t = Cross(w, d2) / denominator;
    const float u = Cross(w, d1) / denominator;
    return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
}

bool OverlapShrunk(std::span<const TVector2> a, std::span<const TVector2> b, float shrink)
{
    // Shrunk reads exactly four corners, so anything else is reported as no overlap.
    if (a.size() != 4 || b.size() != 4)
        return false;
    const TFootprint sa = Shrunk(a, shrink);
    const TFootprint sb = Shrunk(b, shrink);
    for (const TVector2& corner : sa)
        if (PointInPolygon2D(sb, corner))
            return true;
    for (const TVector2& corner : sb)
        if (PointInPolygon2D(sa, corner))
            return true;
    // Two long footprints can cross like a plus sign with no corner of either inside the other;
    // only the edge test finds that. It relies on the corners running around the footprint in
    // order.
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = 0; j < 4; ++j)
            if (SegmentsCross(sa[i], sa[(i + 1) % 4], sb[j], sb[(j + 1) % 4]))
                return true;
    return false;
}

/// Dead, garrisoned and moving troops do not take room.
bool TakesRoom(const ICombatWorld& world, const svcDatosTropa& troop)
{
    const uint32_t action = world.GetStateAction(troop);
    return action != kAccionMuerta && action != kAccionApostada &&
           world.GetEngineState(troop) != kMotorMoviendo;
}

bool InMeleeWith(const ICombatWorld& world, const svcDatosTropa& troop, const svcDatosTropa& target)
{
    // The relation runs one way: it asks whether the troop's own melee is aimed at the target, not
    // the reverse.
    if (world.GetStateAction(troop) != kAccionMelee)
        return false;
    const SMeleeStateView* melee = world.GetMeleeState(troop);
    return melee != nullptr && melee->m_TargetID == target.m_uIDTropa;
}

/// The point and the extra range a troop fires from: its module's when garrisoned, else its position.
void FiringPoint(const ICombatWorld& world, const svcDatosTropa& troop, TVector2& point, float& radius)
{
    // Set first, so a garrisoned troop whose module is not found still fires from its own position
    // with no extra range.
    point = troop.m_Pos.pos;
    radius = 0.0f;
    if (!IsGarrisoned(troop))
        return;
    if (const TModulo* modulo = world.FindModulo(troop.m_idEdificio, troop.m_idModulo))
    {
        point = {modulo->m_CenterX, modulo->m_CenterZ};
        radius = modulo->m_RangoExtra;
    }
}

/// The candidate's footprint lies within one sector the troop may stand on.
bool OnUsableGround(const ICombatWorld& world, const svcDatosTropa& troop, const TFootprint& corners)
{
    // Without a navigation map no ground is usable, and FindFreeSpot then finds nothing.
    const CNavMap* map = world.GetNavMap();
    if (map == nullptr)
        return false;
    // The first corner fixes the sector, which must share at least one terrain bit with the troop.
    // The other corners must return the same sector pointer, so a footprint across a sector border
    // is refused even if both sides are passable.
    const TSector* sector = map->FindSectorAt(corners[0]);
    if (sector == nullptr || (sector->terrain & troop.m_uFlagsTipoTerreno) == 0)
        return false;
    for (size_t i = 1; i < 4; ++i)
        if (map->FindSectorAt(corners[i]) != sector)
            return false;
    return true;
}

/// Inside one of the side's own zones, when the side has any.
bool InOwnZone(const ICombatWorld& world, const svcDatosTropa& troop, const TFootprint& corners)
{
    const CBattleMapData* data = world.GetBattleMapData();
    if (data == nullptr)
        return true;
    bool any = false;
    std::vector<TVector2> polygon;
    for (const SZone& zone : data->m_Zones)
    {
        // Only zones of kind 2 whose second value is the troop's side are considered.
        if (zone.kind != 2 || zone.second != troop.m_TipoBando)
            continue;
        any = true;
        polygon.clear();
        for (const auto& point : zone.polygon)
            polygon.push_back({point[0], point[1]});
        // All four corners must lie in the same zone; standing half in one and half in a
        // neighbouring one does not count.
        if (std::all_of(corners.begin(), corners.end(),
                        [&polygon](const TVector2& corner) { return PointInPolygon2D(polygon, corner); }))
            return true;
    }
    // A side with no zone of its own is not restricted.
    return !any;
}

/// Calls the function for every troop of the shooter's side standing in its line of fire toward the target.
template <class F>
void ForEachInLineOfFire(const ICombatWorld& world, const svcDatosTropa& shooter, const svcDatosTropa& target,
                         F&& function)
{
    const TVector2 origin = shooter.m_Center;
    // The lane follows the shooter's heading, not the line to the target, so the result means
    // something only once the shooter faces the target.
    const TVector2 direction = ForwardFootprint(shooter.m_Ang);
    const float reachSq = LengthSq(target.m_Center - origin);
    // The shooter's whole front fires, so half its width is added to the lane on each side.
    const float halfWidth = FootprintWidth(shooter) * 0.5f;
    for (uint32_t id = world.GetFirstTropaId(); id != 0; id = world.GetNextTropaId(id))
    {
        svcDatosTropa* troop = world.FindTropa(id);
        if (troop == nullptr || troop == &shooter || troop == &target || IsGarrisoned(*troop) ||
            troop->m_TipoBando != shooter.m_TipoBando)
            continue;
        const TVector2 offset = troop->m_Center - origin;
        const float t = Dot(offset, direction);
        // t is the distance ahead along the heading. Its sign is tested before squaring would lose
        // it, and anything level with the target or beyond is dropped. The cross product is the
        // distance to the side: a troop 40 wide and 20 deep adds 7.5 to the half width of a
        // shooter 60 wide, so it blocks when less than 37.5 off the line.
        if (t < 0.0f || t * t >= reachSq ||
            std::fabs(Cross(direction, offset)) >= (FootprintDepth(*troop) + FootprintWidth(*troop)) / 8.0f + halfWidth)
            continue;
        // A comrade already in melee with the target does not block the fire at it.
        if (world.GetStateAction(*troop) == kAccionMuerta || InMeleeWith(world, *troop, target))
            continue;
        function(*troop);
    }
}

// A visible stretch of one troop on the screen in FireCoverage: u0 to u1 as fractions of the
// target's span, and the distance from the screen toward the shooter. A troop split by another one
// in front of it has several entries.
struct SCoverageEntry
{
    float u0;
    float u1;
    float distance;
    svcDatosTropa* troop;
};

bool Accepts(const ICombatWorld& world, const svcDatosTropa& troop, const TVector2& candidate, bool extended,
             TFootprint& corners)
{
    // The candidate is the middle of the front edge, as m_Pos is. The corners are handed back
    // because FindFreeSpot works out the centre from them.
    FormationFootprint(candidate, troop.m_Ang, troop, false, corners);
    for (uint32_t id = world.GetFirstTropaId(); id != 0; id = world.GetNextTropaId(id))
    {
        const svcDatosTropa* other = world.FindTropa(id);
        if (other == nullptr || other == &troop || !TakesRoom(world, *other))
            continue;
        TFootprint theirs;
        FormationFootprint(other->m_Pos.pos, other->m_Ang, *other, false, theirs);
        if (FootprintsOverlap(corners, theirs))
            return false;
    }
    // The zone test applies to the extended search only.
    return OnUsableGround(world, troop, corners) && (!extended || InOwnZone(world, troop, corners));
}
} // namespace

float FootprintWidth(const svcDatosTropa& troop)
{
    // With a spacing of 3 and 10 columns the width is 20.
    return (troop.m_FormacionAct.m_SeparacionX - 1.0f) * static_cast<float>(troop.m_FormacionAct.m_Columnas);
}

float FootprintDepth(const svcDatosTropa& troop)
{
    return (troop.m_FormacionAct.m_SeparacionZ - 1.0f) * static_cast<float>(troop.m_FormacionAct.m_Filas);
}

void FormationFootprint(const TVector2& position, float heading, const svcDatosTropa& troop, bool centred,
                        TFootprint& out)
{
    // The corners run front left, front right, rear right, rear left, and the edge tests depend on
    // that order. At heading 0 and position (0, 0), a width of 20 and depth of 10 give (-10, 0),
    // (10, 0), (10, -10), (-10, -10). Centred, the front edge moves up to y 5 and the rear to -5.
    const float w = FootprintWidth(troop);
    const float d = FootprintDepth(troop);
    const TVector2 forward = ForwardFootprint(heading);
    const TVector2 right = Right(heading);
    const TVector2 front = centred ? position + forward * (d * 0.5f) : position;
    out[0] = front - right * (w * 0.5f);
    out[1] = front + right * (w * 0.5f);
    out[2] = out[1] - forward * d;
    out[3] = out[0] - forward * d;
}

void TroopFootprint(const svcDatosTropa& troop, TFootprint& out, bool centred)
{
    // The position and the flag must agree: m_Center is the middle of the footprint, m_Pos the
    // middle of its front edge.
    FormationFootprint(centred ? troop.m_Center : troop.m_Pos.pos, troop.m_Ang, troop, centred, out);
}

void FormationLongAxis(const svcDatosTropa& troop, std::array<TVector2, 3>& out)
{
    const float w = FootprintWidth(troop);
    const float d = FootprintDepth(troop);
    // The axis runs from left to right when the width is at least the depth, otherwise from rear
    // to front. The middle point is the centre.
    const TVector2 direction = w >= d ? Right(troop.m_Ang) : ForwardFootprint(troop.m_Ang);
    const float half = std::max(w, d) * 0.5f;
    out[0] = troop.m_Center - direction * half;
    out[1] = troop.m_Center;
    out[2] = troop.m_Center + direction * half;
}

bool FootprintsOverlap(std::span<const TVector2> a, std::span<const TVector2> b, float shrink)
{
    return OverlapShrunk(a, b, shrink);
}

bool FootprintOverlapsTroop(const svcDatosTropa& troop, const TVector2& position, float heading,
                            const svcDatosTropa& other, float shrink)
{
    TFootprint mine;
    TFootprint theirs;
    // Both footprints are laid out from the middle of their front edge, so the position must be a
    // front position and not a centre.
    FormationFootprint(position, heading, troop, false, mine);
    FormationFootprint(other.m_Pos.pos, other.m_Ang, other, false, theirs);
    return OverlapShrunk(mine, theirs, shrink);
}

svcDatosTropa* FindOverlappingTroop(const ICombatWorld& world, const TVector2& position, float heading,
                                    const svcDatosTropa& troop, const std::vector<uint32_t>* ids)
{
    const auto check = [&](uint32_t id) -> svcDatosTropa*
    {
        svcDatosTropa* other = world.FindTropa(id);
        if (other == nullptr || other == &troop || !TakesRoom(world, *other))
            return nullptr;
        return FootprintOverlapsTroop(troop, position, heading, *other, kFootprintShrink) ? other : nullptr;
    };
    // A given list replaces the walk over the world and is tried in its own order. An empty list
    // therefore means that no troop is checked, while a null pointer means that all are.
    if (ids != nullptr)
    {
        for (uint32_t id : *ids)
            if (svcDatosTropa* other = check(id))
                return other;
        return nullptr;
    }
    for (uint32_t id = world.GetFirstTropaId(); id != 0; id = world.GetNextTropaId(id))
        if (svcDatosTropa* other = check(id))
            return other;
    return nullptr;
}

bool FindFreeSpot(const ICombatWorld& world, const svcDatosTropa& troop, TVector2& out, bool extended,
                  bool depthOffset)
{
    const TVector2 origin = troop.m_Pos.pos;
    // The plain search returns false when the troop already stands free, and also when no place is
    // found below; out is left untouched in both cases. The extended search skips this test.
    if (!extended && FindOverlappingTroop(world, origin, troop.m_Ang, troop) == nullptr)
        return false;

    TVector2 sum{};
    uint32_t near = 0;
    for (uint32_t id = world.GetFirstTropaId(); id != 0; id = world.GetNextTropaId(id))
    {
        const svcDatosTropa* other = world.FindTropa(id);
        // Neighbours count up to 2500 units away, compared as the square 6250000. Their mean
        // position gives the direction to move away from.
        if (other != nullptr && other != &troop && LengthSq(other->m_Pos.pos - origin) <= 6250000.0f)
        {
            sum = sum + other->m_Pos.pos;
            ++near;
        }
    }
    TVector2 away = origin - (near > 0 ? sum * (1.0f / static_cast<float>(near)) : TVector2{});
    const float awayLength = std::sqrt(LengthSq(away));
    // A troop exactly on the mean has no direction to leave by, so a fixed one is used instead of
    // dividing by zero.
    away = awayLength > 0.0f ? away * (1.0f / awayLength) : TVector2{0.0f, 1.0f};

    constexpr float pi = std::numbers::pi_v<float>;
    // The order is a preference, since the first accepted direction at a radius wins: right, left,
    // ahead, behind, then the diagonals, with the away direction after them.
    constexpr float kOffsets[] = {pi / 2, 3 * pi / 2, 0.0f, pi, pi / 4, 7 * pi / 4, 3 * pi / 4, 5 * pi / 4};
    constexpr float kExtendedOffsets[] = {pi / 8,     3 * pi / 8, 13 * pi / 8, 15 * pi / 8,
                                          7 * pi / 8, 5 * pi / 8, 9 * pi / 8,  11 * pi / 8};
    std::vector<TVector2> directions;
    for (float offset : kOffsets)
        directions.push_back(ForwardFootprint(troop.m_Ang + offset));
    directions.push_back(away);
    if (extended)
        for (float offset : kExtendedOffsets)
            directions.push_back(ForwardFootprint(troop.m_Ang + offset));

    const float limit = extended ? 50000.0f : 10000.0f;
    const float growth = extended ? 1.005f : 1.01f;
    // Each step adds slightly more than the radius itself, so the rings roughly double: 125, 251,
    // 505, 1015 and so on up to 8243, the last within 10000. The extended search starts at 0,
    // which tries the present place first, and goes on from about 126.
    for (float r = extended ? 0.0f : 125.0f; r <= limit; r += growth * (r == 0.0f ? 125.0f : r))
        for (const TVector2& direction : directions)
        {
            const TVector2 candidate = origin + direction * r;
            TFootprint corners;
            if (!Accepts(world, troop, candidate, extended, corners))
                continue;
            // With depthOffset the result is the centre of the footprint moved ahead by half a row
            // spacing; without it, the middle of the front edge. A caller has to read out
            // accordingly.
            out = depthOffset ? Mean(corners) + ForwardFootprint(troop.m_Ang) *
                                                    (troop.m_FormacionAct.m_SeparacionZ * 0.5f)
                              : candidate;
            return true;
        }
    return false;
}

float FireDistanceSq(const ICombatWorld& world, const svcDatosTropa& a, const svcDatosTropa& b)
{
    // In the open the distance is between the front positions, with no root needed.
    if (!IsGarrisoned(a) && !IsGarrisoned(b))
        return LengthSq(b.m_Pos.pos - a.m_Pos.pos);
    TVector2 pa;
    TVector2 pb;
    float ra = 0.0f;
    float rb = 0.0f;
    FiringPoint(world, a, pa, ra);
    FiringPoint(world, b, pb, rb);
    // The extra range of both ends is taken off: 100 apart with 10 and 20 leaves 70, returned as
    // 4900. A negative rest must become 0 before squaring, or overlapping buildings would seem
    // apart.
    const float d = std::sqrt(LengthSq(pb - pa)) - ra - rb;
    return d > 0.0f ? d * d : 0.0f;
}

int32_t FireRangeBand(const ICombatWorld& world, const svcDatosTropa& a, const svcDatosTropa& b)
{
    // The ranges are those of a, so swapping the troops can change the answer. Band edges are
    // inclusive, as in ResolveAttack.
    const float s = FireDistanceSq(world, a, b);
    if (s <= a.m_fRngDis1 * a.m_fRngDis1)
        return 0;
    if (s <= a.m_fRngDis2 * a.m_fRngDis2)
        return 1;
    return s <= a.m_fRngDis3 * a.m_fRngDis3 ? 2 : -1;
}

bool TroopsInLineOfFire(const ICombatWorld& world, const svcDatosTropa& shooter, const svcDatosTropa& target,
                        std::vector<svcDatosTropa*>& out)
{
    // Returns true whether or not anyone is in the way; the answer is in the list, whose pointers
    // are the ones the world handed out.
    out.clear();
    ForEachInLineOfFire(world, shooter, target, [&out](svcDatosTropa& troop) { out.push_back(&troop); });
    return true;
}

uint32_t CountTroopsInLineOfFire(const ICombatWorld& world, const svcDatosTropa& shooter,
                                 const svcDatosTropa& target)
{
    uint32_t count = 0;
    // The same walk as TroopsInLineOfFire without building a list, so the two agree on who blocks.
    ForEachInLineOfFire(world, shooter, target, [&count](svcDatosTropa&) { ++count; });
    return count;
}

bool FiringPosition(const ICombatWorld& world, const svcDatosTropa& shooter, const svcDatosTropa& target,
                    TVector2& position, float& heading, bool& flag)
{
    std::vector<svcDatosTropa*> inTheWay;
    TroopsInLineOfFire(world, shooter, target, inTheWay);
    position = shooter.m_Pos.pos;
    heading = shooter.m_Ang;
    flag = true;
    return true;
}

void FireCoverage(const ICombatWorld& world, const svcDatosTropa& shooter, svcDatosTropa& target,
                  TListaCobertura& out, uint32_t sideFilter, bool skip)
{
    using SEntry = SCoverageEntry;
    out.clear();
    const TVector2 origin = shooter.m_Center;
    const TVector2 direction = ForwardFootprint(shooter.m_Ang);
    const float reachSq = LengthSq(target.m_Center - origin);

    // The screen: the line through the target's centre across the way to the shooter, spanning the target.
    TVector2 toShooter = shooter.m_Center - target.m_Center;
    const float toShooterLength = std::sqrt(LengthSq(toShooter));
    // Coinciding centres give no direction, so the reverse of the shooter's heading is used.
    toShooter = toShooterLength > 0.0f ? toShooter * (1.0f / toShooterLength) : direction * -1.0f;
    const TVector2 across{toShooter.y, -toShooter.x};
    TFootprint corners;
    TroopFootprint(target, corners, true);
    // The target's corners projected on the across axis give the screen's ends, and low is where
    // fraction 0 lies.
    float low = Dot(corners[0] - target.m_Center, across);
    float high = low;
    for (const TVector2& corner : corners)
    {
        low = std::min(low, Dot(corner - target.m_Center, across));
        high = std::max(high, Dot(corner - target.m_Center, across));
    }
    // A target with no extent across the screen would cause a division by zero.
    const float span = high > low ? high - low : 1.0f;

    // Kept between calls: the rule asks for coverage for every volley.
    static thread_local std::vector<SEntry> entries;
    // Clearing keeps the storage for the next call. Each thread has its own list.
    entries.clear();
    for (uint32_t id = world.GetFirstTropaId(); id != 0; id = world.GetNextTropaId(id))
    {
        svcDatosTropa* troop = world.FindTropa(id);
        if (troop == nullptr || troop == &shooter || troop == &target || IsGarrisoned(*troop))
            continue;
        // A filter of 3 lets both sides through.
        if (sideFilter != 3 && troop->m_TipoBando != sideFilter)
            continue;
        // Measured along the shooter's heading as in ForEachInLineOfFire, but with no limit to the
        // side; troops beside the target fall away when clipped to the screen.
        const float t = Dot(troop->m_Center - origin, direction);
        if (t < 0.0f || t * t >= reachSq)
            continue;
        if (skip && (world.GetStateAction(*troop) == kAccionMuerta || InMeleeWith(world, *troop, target)))
            continue;
        TroopFootprint(*troop, corners, true);
        float u0 = 0.0f;
        float u1 = 0.0f;
        float distance = 0.0f;
        for (size_t i = 0; i < 4; ++i)
        {
            // The projection is parallel, so a troop covers the same width near the shooter as
            // near the target. The four quarter shares of the distance add up to that of the
            // troop's centre.
            const float u = (Dot(corners[i] - target.m_Center, across) - low) / span;
            u0 = i == 0 ? u : std::min(u0, u);
            u1 = i == 0 ? u : std::max(u1, u);
            distance += Dot(corners[i] - target.m_Center, toShooter) * 0.25f;
        }
        // Clipping leaves a troop wholly off the screen with u0 at least 1 or u1 at most 0, and
        // the test below drops it.
        u0 = std::max(u0, 0.0f);
        u1 = std::min(u1, 1.0f);
        if (u0 < 1.0f && u1 > 0.0f)
            entries.push_back({u0, u1, distance, troop});
    }
    // Added last, so the stable sort keeps the target behind any troop also at distance 0.
    entries.push_back({0.0f, 1.0f, 0.0f, &target});
    // The greatest distance from the screen is the nearest to the shooter, so those who hide
    // others come first.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SEntry& a, const SEntry& b) { return a.distance > b.distance; });

    // Each entry hides what lies behind it.
    for (size_t j = 0; j < entries.size(); ++j)
        for (size_t k = j + 1; k < entries.size(); ++k)
        {
            // Copied by value because the insertion below may move the storage. The reference to
            // the entry behind must not be used after an insert or erase.
            const SEntry front = entries[j];
            SEntry& back = entries[k];
            // Stretches that only touch do not hide each other.
            if (!(front.u0 < back.u1 && front.u1 > back.u0))
                continue;
            // The one in front hides the middle: 0.4 to 0.6 in front of 0 to 1 leaves 0 to 0.4 and
            // 0.6 to 1. The second piece goes right after the first, which keeps the distance
            // order, and is stepped over because it begins where the front one ends.
            if (front.u0 > back.u0 && front.u1 < back.u1)
            {
                SEntry rest = back;
                rest.u0 = front.u1;
                back.u1 = front.u0;
                entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(k) + 1, rest);
                ++k;
            }
            else if (front.u0 <= back.u0 && front.u1 >= back.u1)
            {
                // Wholly hidden, so it goes. Stepping k back makes the loop look at the entry that
                // moved into its place.
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(k));
                --k;
            }
            else if (front.u0 > back.u0)
            {
                // Only the upper end is hidden; in the last case it is the lower end.
                back.u1 = front.u0;
            }
            else
            {
                back.u0 = front.u1;
            }
        }

    for (const SEntry& entry : entries)
    {
        // Pieces of a split troop are added up in one row, and rows keep the order nearest to the
        // shooter first. ResolveAttack relies on this to find the target at the back.
        auto found = std::find_if(out.begin(), out.end(),
                                  [&entry](const SCobertura& pair) { return pair.m_pTropa == entry.troop; });
        if (found == out.end())
        {
            out.push_back({0, entry.troop});
            // Taken afresh because push_back may have moved the list.
            found = out.end() - 1;
        }
        // Each piece is rounded by itself, so the shares need not add up to 100: three pieces of a
        // third each give 99.
        found->m_Porcentaje += static_cast<int32_t>((entry.u1 - entry.u0) * 100.0f + 0.5f);
    }
}
} // namespace game

#include "platform/Safeguards.h"
