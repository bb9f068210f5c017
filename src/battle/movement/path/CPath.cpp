// The planned route: points, portals, owned segments and the shared route queries.
#include "battle/movement/path/CPath.h"

#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/navigation/GroundPlane.h"
#include "core/math/Angles.h"

#include <algorithm>
#include <cmath>

namespace game
{
namespace
{
// Holds a planned route as points with their sectors, the portals derived from them, a stored
// length, and two lists of heap segments, raw and expanded, that the path owns. GetPointAtDistance
// and ProjectPoint work on the points and rely on the stored length, so code that changes the
// points must bring it up to date. MoveAlong works on the expanded segments instead, skipping
// those that are not movement. Smooth replaces the points with samples of curves that the map
// confirms as walkable, then measures the route again.
float Len(const TVector2& v)
{
    return std::sqrt(Dot(v, v));
}

/// A direction as an angle in [0, 2π), compared with others without wrapping around.
float Direction(const TVector2& v)
{
    return AngleWrap2Pi(std::atan2(v.x, v.y));
}

// Written as a negated equality so that a NaN coordinate counts as different.
bool PositionsDiffer(const TVector2& a, const TVector2& b)
{
    return !(a.x == b.x && a.y == b.y);
}

// The inverse of Direction: angles run from +y towards +x, so 0 gives (0, 1) and a quarter turn
// gives (1, 0).
TVector2 UnitAt(float angle)
{
    return {std::sin(angle), std::cos(angle)};
}

/// The sector of a point taken on a segment: one of the segment's end sectors that holds it, else the map's.
TSector* SectorOnSegment(const TTramoMotor& segment, const TVector2& point, const CNavMap& map)
{
    TSector* first = segment.GetStartSector();
    // An arc keeps its end in finCurva, the other kinds in posFin. Trying both end sectors first
    // spares the map search, and the start sector wins where both hold the point.
    TSector* second = segment.tipoTramo == TRAMO_ARCO ? segment.finCurva.sec : segment.posFin.sec;
    if (first != nullptr && first->Contains(point))
        return first;
    if (second != nullptr && second->Contains(point))
        return second;
    return map.FindSectorAt(point);
}
} // namespace

// Both lists delete what they hold, so a segment may stand in one of them once, and nobody else
// may delete it.
CPath::~CPath()
{
    DeleteAll(m_tramosRaw);
    DeleteAll(m_tramosExpandidos);
}

void CPath::DeleteAll(std::vector<TTramoMotor*>& segments)
{
    for (TTramoMotor* segment : segments)
        delete segment;
    segments.clear();
}

void CPath::Clear()
{
    m_puntosRuta.clear();
    DeleteAll(m_tramosRaw);
    DeleteAll(m_tramosExpandidos);
    m_len = 0.0f;
}

bool CPath::ClearAndFree()
{
    // Noted before Clear, which would bring the size to 0. Shorter routes keep their small
    // capacity.
    const bool release = m_puntosRuta.size() >= 2;
    Clear();
    if (release)
        m_puntosRuta.shrink_to_fit();
    return true;
}

// Keeps the expanded segments first to last, both included. Of 5 segments with first 1 and last 3,
// number 4 goes and then number 0, leaving three. A last of -1 removes them all.
void CPath::KeepExpanded(int first, int last, bool keepRest)
{
    auto& list = m_tramosExpandidos;
    const int size = static_cast<int>(list.size());
    const int keepTo = std::clamp(last, -1, size - 1);
    // The tail is cut before the head, so that first still counts from the original start of the
    // list.
    for (int i = keepTo + 1; i < size; ++i)
        delete list[static_cast<size_t>(i)];
    list.resize(static_cast<size_t>(keepTo + 1));
    const int drop = std::clamp(first, 0, static_cast<int>(list.size()));
    for (int i = 0; i < drop; ++i)
        delete list[static_cast<size_t>(i)];
    list.erase(list.begin(), list.begin() + drop);
    if (keepRest)
        return;
    m_puntosRuta.clear();
    DeleteAll(m_tramosRaw);
    m_len = 0.0f;
}

bool CPath::SetStraight(const TPosMundo& from, const TPosMundo& to, bool keepSegments)
{
    m_puntosRuta.assign({from, to});
    // With keepSegments the stored length stays along with the segments, and does not become that
    // of the new straight line.
    if (!keepSegments)
    {
        m_len = Distance2D(from.pos, to.pos);
        DeleteAll(m_tramosRaw);
        DeleteAll(m_tramosExpandidos);
    }
    return true;
}

// Joins points, portals and lengths; the other path's segments stay with it. A gap between this
// route's end and the other's start is not added to the length.
void CPath::Append(const CPath& other)
{
    m_len += other.m_len;
    m_puntosRuta.insert(m_puntosRuta.end(), other.m_puntosRuta.begin(), other.m_puntosRuta.end());
    portals.insert(portals.end(), other.portals.begin(), other.portals.end());
    // The second route usually starts where the first ends: A, B and B, C become A, B, C. The
    // first of two equal neighbours is kept, and its sector with it.
    const auto repeated = std::unique(m_puntosRuta.begin(), m_puntosRuta.end(), SamePosition);
    m_puntosRuta.erase(repeated, m_puntosRuta.end());
    // The joined portal list does not fit the points at the seam, so it merely shows that one of
    // the routes had portals, and the list is built again.
    if (!portals.empty())
        BuildPortals();
}

// Segments are left out because each path deletes its own; sharing the pointers would free them
// twice.
void CPath::AssignRoute(const CPath& other)
{
    m_len = other.m_len;
    m_puntosRuta = other.m_puntosRuta;
    portals = other.portals;
}

// Portal k pairs the sector of point k with its edge towards the sector of point k + 1. The last
// two points get none, so 5 points give 3 portals. The size test also keeps the unsigned size - 2
// from wrapping.
void CPath::BuildPortals()
{
    portals.clear();
    if (m_puntosRuta.size() < 2)
        return;
    portals.resize(m_puntosRuta.size() - 2);
    for (size_t k = 0; k + 2 < m_puntosRuta.size(); ++k)
    {
        TSector* sector = m_puntosRuta[k].sec;
        portals[k] = {sector,
                      sector != nullptr ? CNavMap::GetEdgeTo(sector, m_puntosRuta[k + 1].sec) : nullptr};
    }
}

void CPath::ComputeLength()
{
    m_len = 0.0f;
    for (size_t i = 1; i < m_puntosRuta.size(); ++i)
        m_len += Distance2D(m_puntosRuta[i - 1].pos, m_puntosRuta[i].pos);
}

void CPath::AddRaw(TTramoMotor* segment, bool atFront)
{
    if (atFront)
        m_tramosRaw.insert(m_tramosRaw.begin(), segment);
    else
        m_tramosRaw.push_back(segment);
}

void CPath::AddExpanded(TTramoMotor* segment, bool atFront)
{
    segment->estaExpandido = true;
    if (atFront)
        m_tramosExpandidos.insert(m_tramosExpandidos.begin(), segment);
    else
        m_tramosExpandidos.push_back(segment);
}

// Ownership passes to this path while the caller's vector still holds the pointers, so the caller
// must not delete them.
void CPath::AppendExpanded(const std::vector<TTramoMotor*>& segments)
{
    for (TTramoMotor* segment : segments)
        AddExpanded(segment, false);
}

void CPath::ClearRawExpandedFlags(int from, int to, bool outside)
{
    for (size_t i = 0; i < m_tramosRaw.size(); ++i)
    {
        const int index = static_cast<int>(i);
        // Both ends count as within. For 4 segments with from 1 and to 2, outside = false clears 1
        // and 2, and outside = true clears 0 and 3.
        const bool within = index >= from && index <= to;
        if (within != outside && m_tramosRaw[i] != nullptr)
            m_tramosRaw[i]->estaExpandido = false;
    }
}

// When nothing moves the index comes back as the list's size, one past the end; LastMoving gives
// -1 in that case.
TTramoMotor* CPath::FirstMoving(int* index) const
{
    size_t i = 0;
    while (i < m_tramosExpandidos.size() && !IsMovement(*m_tramosExpandidos[i]))
        ++i;
    if (index != nullptr)
        *index = static_cast<int>(i);
    return i < m_tramosExpandidos.size() ? m_tramosExpandidos[i] : nullptr;
}

TTramoMotor* CPath::LastMoving(int* index) const
{
    int i = static_cast<int>(m_tramosExpandidos.size()) - 1;
    while (i >= 0 && !IsMovement(*m_tramosExpandidos[static_cast<size_t>(i)]))
        --i;
    if (index != nullptr)
        *index = i;
    return i >= 0 ? m_tramosExpandidos[static_cast<size_t>(i)] : nullptr;
}

// The search begins at index itself, so a caller wanting the following segment must step it first.
// The index changes on success alone, and an empty entry ends the search.
TTramoMotor* CPath::NextMoving(int& index, bool forward) const
{
    const int size = static_cast<int>(m_tramosExpandidos.size());
    for (int i = index; i >= 0 && i < size; i += forward ? 1 : -1)
    {
        TTramoMotor* segment = m_tramosExpandidos[static_cast<size_t>(i)];
        if (segment == nullptr)
            return nullptr;
        if (IsMovement(*segment))
        {
            index = i;
            return segment;
        }
    }
    return nullptr;
}

TTramoMotor* CPath::LastStraight() const
{
    for (auto it = m_tramosExpandidos.rbegin(); it != m_tramosExpandidos.rend(); ++it)
        if (*it != nullptr && (*it)->tipoTramo == TRAMO_RECTA)
            return *it;
    return nullptr;
}

// The distance counts from the point at startIndex, while the first test compares it with the
// length of the whole route. On failure no output is written.
bool CPath::GetPointAtDistance(float distance, TPosMundo& point, float* fraction, int* segmentIndex,
                               int startIndex, float* heading, bool bExtend) const
{
    if (distance > m_len && !bExtend)
        return false;
    const int last = static_cast<int>(m_puntosRuta.size()) - 1;
    if (startIndex < 0 || startIndex >= last)
        return false;
    float sum = 0.0f;
    for (int i = startIndex; i < last; ++i)
    {
        const TPosMundo& a = m_puntosRuta[static_cast<size_t>(i)];
        const TPosMundo& b = m_puntosRuta[static_cast<size_t>(i) + 1];
        const TVector2 d = b.pos - a.pos;
        const float length = Len(d);
        sum += length;
        // When extending, the last stretch is taken even if the distance lies beyond it.
        if (sum < distance && !(bExtend && i == last - 1))
            continue;
        // With stretches of 10 and 5, distance 12 gives sum 15 and f = (5 - 3) / 5 = 0.4 on the
        // second. Extended to 20, f = (5 + 5) / 5 = 2, past the end along the same line.
        const float f = length > 0.0f ? (length - (sum - distance)) / length : 0.0f;
        // The sector is that of the stretch's start, even where the point has already crossed into
        // another one.
        point = {a.pos + d * f, a.sec};
        if (fraction != nullptr)
            *fraction = f;
        if (segmentIndex != nullptr)
            *segmentIndex = i;
        if (heading != nullptr)
            *heading = kHalfPi - std::atan2(d.y, d.x);
        return true;
    }
    return false;
}

// Takes the first stretch on which the foot falls before the end, which need not be the nearest
// stretch. The index given is that of the stretch's end point, whereas GetPointAtDistance gives
// its start.
void CPath::ProjectPoint(const TVector2& position, float& distance, int* segmentIndex, TVector2* foot) const
{
    if (m_puntosRuta.size() < 2)
    {
        distance = -1.0f;
        return;
    }
    float before = 0.0f;
    for (size_t i = 0; i + 1 < m_puntosRuta.size(); ++i)
    {
        const TVector2& a = m_puntosRuta[i].pos;
        const TVector2 d = m_puntosRuta[i + 1].pos - a;
        const float lengthSq = Dot(d, d);
        // A stretch of no length has no line to project on; it is passed over.
        const float u = lengthSq > 0.0f ? Dot(position - a, d) / lengthSq : 1.0f;
        const float length = std::sqrt(lengthSq);
        if (u < 1.0f)
        {
            // With stretches of 10 and 5, u = 0.4 on the second gives 10 + 0.4 · 5 = 12. u is not
            // held at 0, so a position behind the stretch gives a foot before its start.
            distance = before + u * length;
            if (segmentIndex != nullptr)
                *segmentIndex = static_cast<int>(i + 1);
            if (foot != nullptr)
                *foot = a + d * u;
            return;
        }
        before += length;
    }
    distance = m_len;
    if (segmentIndex != nullptr)
        *segmentIndex = static_cast<int>(m_puntosRuta.size() - 1);
    if (foot != nullptr)
        *foot = m_puntosRuta.back().pos;
}

bool CPath::MoveAlong(const TPosTramo& position, float distance, TPosMundo& point, float* heading,
                      uint32_t mask, CNavMap& map, TPosTramo* newPosition) const
{
    const auto& list = m_tramosExpandidos;
    if (list.empty())
    {
        // Nothing to move along: the position stays where it is.
        if (newPosition != nullptr)
            *newPosition = position;
        return true;
    }
    TPosTramo at = position;
    // The pointer is read again from the list by index, so a position taken before the list
    // changed does not bring in a segment deleted since.
    at.idx = std::min<uint32_t>(at.idx, static_cast<uint32_t>(list.size() - 1));
    at.pTramo = list[at.idx];
    const auto take = [&](const TPosTramo& where)
    {
        point = PositionAt(where);
        if (where.pTramo != nullptr && IsMovement(*where.pTramo))
            point.sec = SectorOnSegment(*where.pTramo, point.pos, map);
        if (heading != nullptr)
            *heading = HeadingAt(where);
    };
    if (distance == 0.0f)
    {
        take(at);
        if (newPosition != nullptr)
            *newPosition = at;
        return true;
    }
    const bool forward = distance > 0.0f;
    float remaining = distance;
    bool done = false;
    // A position on a segment without movement jumps to the nearest moving one in the direction of
    // travel, entering at its start or, going backwards, at its end.
    if (at.pTramo == nullptr || !IsMovement(*at.pTramo))
    {
        int index = static_cast<int>(at.idx);
        if (NextMoving(index, forward) != nullptr)
            at = {static_cast<uint32_t>(index), list[static_cast<size_t>(index)], forward ? 0.0f : 1.0f};
        else
            at.pTramo = nullptr;
    }
    while (!done && at.pTramo != nullptr)
    {
        const float before = at.lambda;
        float excess = 0.0f;
        AdvanceOnSegment(at, remaining, excess);
        if (at.lambda > 0.0f && at.lambda < 1.0f)
        {
            take(at);
            done = true;
            break;
        }
        // What was left of this segment is taken off the distance. Forward from 0.25 on a length
        // of 8 covers 6, so 10 becomes 4; backwards it covers 2, so -10 becomes -8.
        const float covered = (forward ? 1.0f - before : before) * SegmentLength(*at.pTramo);
        remaining += forward ? -covered : covered;
        at.lambda = forward ? 1.0f : 0.0f;
        int index = static_cast<int>(at.idx) + (forward ? 1 : -1);
        if (NextMoving(index, forward) == nullptr)
            break;
        at = {static_cast<uint32_t>(index), list[static_cast<size_t>(index)], forward ? 0.0f : 1.0f};
        // Nothing is left, or rounding pushed the remainder past 0: the move ends at the entry of
        // the new segment.
        if (remaining == 0.0f || (remaining > 0.0f) != forward)
        {
            take(at);
            done = true;
        }
    }
    if (!done)
    {
        // The route ran out, so the move goes on straight from its last moving end, or from its
        // first when going backwards. If no segment moves, point and heading are left as the
        // caller set them.
        int index = 0;
        TTramoMotor* end = forward ? LastMoving(&index) : FirstMoving(&index);
        if (end != nullptr)
        {
            at = {static_cast<uint32_t>(index), end, forward ? 1.0f : 0.0f};
            take(at);
            const float h = HeadingAt(at);
            // Going backwards the remainder is negative, which carries the point behind the start
            // while the heading still faces forward.
            const TVector2 carried = point.pos + TVector2{std::sin(h), std::cos(h)} * remaining;
            if (point.sec != nullptr)
            {
                TPosMundo stop;
                const TPosMundo target{carried, map.FindSectorAt(carried)};
                TSector* reached = target.sec;
                if (map.IsLineWalkable(point, target, mask, &stop, &reached))
                    point = {carried, reached};
                else
                    point = stop;
            }
        }
    }
    // The returned position stays on the route's end; the stretch carried beyond it shows in point
    // alone.
    if (newPosition != nullptr)
        *newPosition = at;
    return true;
}

// Each flagged stretch is replaced by samples of a cubic curve. cornerFlags[i] speaks for the
// stretch from point i - 1 to point i, and a first pass is asked for with an empty vector. Refused
// parameters return false and leave the route as it was.
bool CPath::Smooth(std::vector<bool>& cornerFlags, float samplingDistance, float size, float k1, float k2,
                   CNavMap& map, uint32_t mask)
{
    if (m_puntosRuta.size() < 3 || !(samplingDistance > 0.0f) || !(size > 0.0f) || !(k1 > 0.0f) ||
        k2 < 2.0f * k1)
        return false;
    const float s = size * k2;
    const float x2 = 2.0f * s;
    const float tangentLength = size * k1;
    const float halfDegree = DegToRad(0.5f);
    const float fiveDegrees = DegToRad(5.0f);
    auto& p = m_puntosRuta;
    const auto direction = [&](size_t i) { return Direction(p[i].pos - p[i - 1].pos); };

    // Flags that already match the points mean the set-up below is done: the second pass relies on
    // this to avoid splitting the stretches again.
    const bool firstPass = cornerFlags.size() != p.size();
    if (firstPass)
    {
        // Drops points where the route turns by less than half a degree. After an erase i stays,
        // because the following point has moved into its place.
        for (size_t i = 2; i < p.size();)
            if (std::fabs(direction(i) - direction(i - 1)) < halfDegree)
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i - 1));
            else
                ++i;
        cornerFlags.assign(p.size(), false);
        for (size_t i = 1; i < p.size();)
        {
            const TVector2 d = p[i].pos - p[i - 1].pos;
            const float length = Len(d);
            bool flag = length >= s;
            // A stretch that runs within five degrees of both neighbours is left straight, as
            // there is no turn to round off.
            if (flag && i >= 2 && i + 1 < p.size() &&
                std::fabs(direction(i) - direction(i - 1)) < fiveDegrees &&
                std::fabs(direction(i) - direction(i + 1)) < fiveDegrees)
                flag = false;
            cornerFlags[i] = flag;
            // A long stretch is cut in three so that just its ends bend: with s = 2, a length of
            // 10 becomes 2, 6 and 2. The original flag moves along to the last piece, and i skips
            // all three.
            if (flag && length >= 3.0f * s)
            {
                const TVector2 unit = d * (1.0f / length);
                const TPosMundo near{p[i - 1].pos + unit * s, nullptr};
                const TPosMundo far{p[i].pos - unit * s, nullptr};
                p.insert(p.begin() + static_cast<std::ptrdiff_t>(i), {near, far});
                cornerFlags.insert(cornerFlags.begin() + static_cast<std::ptrdiff_t>(i), {true, false});
                i += 3;
            }
            else
            {
                ++i;
            }
        }
    }

    const size_t count = p.size();
    std::vector<TPosMundo> output;
    bool rejected = false;
    for (size_t i = 1; i < count; ++i)
    {
        const bool last = i + 1 == count;
        const auto plain = [&]()
        {
            // A stretch gives its start and leaves its end to the next one, so shared points are
            // not doubled; the last stretch adds its own end.
            output.push_back(p[i - 1]);
            if (last)
                output.push_back(p[i]);
        };
        if (!cornerFlags[i])
        {
            plain();
            continue;
        }
        const TVector2 p0 = p[i - 1].pos;
        const TVector2 p3 = p[i].pos;
        const TVector2 d = p3 - p0;
        const float length = Len(d);
        if (length <= 0.0f)
        {
            plain();
            continue;
        }
        const float here = Direction(d);
        const float near = length >= x2 ? tangentLength : 0.3f * x2;
        // Stretches of at least 4·s get doubled handles. As k2 is at least 2·k1, such a handle is
        // no longer than s, a quarter of the stretch.
        const float twice = 2.0f * x2 <= length ? 2.0f : 1.0f;
        // Averages two angles the short way round: 350° and 10° give 360°, not 180°.
        const auto mean = [](float a, float b)
        {
            if (b - a > kPi)
                b -= kTwoPi;
            else if (a - b > kPi)
                b += kTwoPi;
            return 0.5f * (a + b);
        };
        TVector2 t0 = d * (1.0f / length);
        // Next to a straight stretch the curve leaves in that stretch's direction. Between two
        // curves both use the mean direction at the shared point, so they meet without a kink.
        if (i != 1 && direction(i - 1) != here)
        {
            if (!cornerFlags[i - 1])
                t0 = UnitAt(direction(i - 1)) * (twice * tangentLength);
            else
                t0 = UnitAt(mean(direction(i - 1), here)) * near;
        }
        TVector2 t1 = d * (-1.0f / length);
        if (!last && direction(i + 1) != here)
        {
            if (!cornerFlags[i + 1])
                t1 = UnitAt(Direction(p[i].pos - p[i + 1].pos)) * (twice * tangentLength);
            else
                t1 = UnitAt(mean(here, direction(i + 1)) + kPi) * near;
        }
        const TVector2 p1 = p0 + t0;
        const TVector2 p2 = p3 + t1;
        const float control = Len(p1 - p0) + Len(p2 - p1) + Len(p3 - p2);
        // A control polygon of no length gives no step to sample with.
        if (!(control > 0.0f))
        {
            plain();
            continue;
        }
        // The control polygon is at least as long as the curve, so samples lie on average no
        // farther apart than samplingDistance. A polygon of 8 sampled every 2 gives t = 0, 0.25,
        // 0.5 and 0.75, with 1 added on the last stretch.
        const float step = samplingDistance / control;
        std::vector<float> ts;
        for (size_t k = 0; static_cast<float>(k) * step < 1.0f; ++k)
            ts.push_back(static_cast<float>(k) * step);
        if (last)
            ts.push_back(1.0f);
        std::vector<TPosMundo> samples;
        std::vector<TVector2> raw;
        for (float t : ts)
        {
            const float u = 1.0f - t;
            const TVector2 b =
                p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
            raw.push_back(b);
            samples.push_back(map.Locate(b, mask));
        }
        // A sample that had to be moved onto usable ground is not on the curve: the curve is refused.
        bool walkable = true;
        for (size_t k = 0; k < samples.size() && walkable; ++k)
            walkable = samples[k].sec != nullptr && !PositionsDiffer(samples[k].pos, raw[k]);
        // Each sample must be reachable from the matching point of the straight stretch and must
        // itself reach the next sample, or the stretch's end, so that the curve does not cut
        // across blocked ground.
        for (size_t k = 0; k < samples.size() && walkable; ++k)
        {
            const bool finalSample = last && k + 1 == samples.size();
            const TVector2 chord = finalSample ? p3 : p0 + d * ts[k];
            walkable = map.IsLineWalkable(map.Locate(chord, mask), samples[k], mask);
            if (!walkable || finalSample)
                continue;
            const TPosMundo next = k + 1 < samples.size() ? samples[k + 1] : map.Locate(p3, mask);
            walkable = map.IsLineWalkable(samples[k], next, mask);
        }
        if (walkable)
        {
            output.insert(output.end(), samples.begin(), samples.end());
        }
        else
        {
            // The stretch falls back to its straight line, but neighbouring handles were chosen
            // while it still counted as curved.
            cornerFlags[i] = false;
            rejected = true;
            plain();
        }
    }
    // This output is thrown away and made again with the final flags, so that the handles fit the
    // refused stretches. The flags now match the points, so the second run is not a first pass and
    // cannot repeat.
    if (firstPass && rejected)
        return Smooth(cornerFlags, samplingDistance, size, k1, k2, map, mask);
    m_puntosRuta = std::move(output);
    ComputeLength();
    return true;
}
} // namespace game
