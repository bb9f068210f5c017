// Troop route expansion: raw straights, the start arc, corner fillets, stops and points.
#include "battle/movement/engines/TroopRouteExpander.h"

#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/path/CPath.h"
#include "battle/movement/path/TTramoMotor.h"
#include "battle/troops/formations/Formacion.h"
#include "core/math/Angles.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game
{
namespace
{
// About 0.035 radians. A troop too narrow for arcs walks through a smaller turn without stopping.
constexpr float kRouteTwoDegrees = kTwoPi / 360.0f * 2.0f;
constexpr float kMaxExpansionLength = 10000.0f;
constexpr int kMaxSegmentsPerExpansion = 3;

float Length2DRoute(const TVector2& v)
{
    return std::sqrt(Dot(v, v));
}

// The arguments are x then y, so heading 0 points along +y and a quarter turn along +x, matching
// the (sin, cos) direction in StartCircleCentre.
float HeadingRoute(const TVector2& v)
{
    return std::atan2(v.x, v.y);
}

/// The turn from heading a to heading b, as the arc builders measure it.
float TurnBetween(float a, float b)
{
    return std::fabs(AngleDifference(a, b));
}

/// The centre of the start circle on the side of the heading where the point lies.
TVector2 StartCircleCentre(const TVector2& start, float heading, float radius, const TVector2& point)
{
    // The sign of the cross product picks the side. With heading 0, h is (0, 1); a point at (5, 0)
    // from the start gives -5, so it lies to the right and the centre is start + (radius, 0). A
    // point dead ahead gives 0 and counts as left.
    const TVector2 h{std::sin(heading), std::cos(heading)};
    const TVector2 to = point - start;
    const bool right = h.x * to.y - h.y * to.x < 0.0f;
    const TVector2 side = right ? TVector2{std::cos(heading), -std::sin(heading)}
                                : TVector2{-std::cos(heading), std::sin(heading)};
    return start + side * radius;
}

// For pieces that were never handed to the path; those appended to it must not be deleted here.
void DeleteAll(std::vector<TTramoMotor*>& segments)
{
    for (TTramoMotor* segment : segments)
        delete segment;
    segments.clear();
}

/// A point at the first route point and a straight between each pair of consecutive points.
void BuildRaw(CPath& path)
{
    // Raw entry 0 is the start point and entry i the straight from point i-1 to point i, which is
    // why the expansion counts from 1.
    const std::vector<TPosMundo>& points = path.m_puntosRuta;
    if (points.empty())
        return;
    path.AddRaw(MakePoint(points.front()), false);
    for (size_t i = 1; i < points.size(); ++i)
        path.AddRaw(MakeStraight(points[i - 1], points[i]), false);
}

/// The start's fallback: the rest of the route is expanded corner by corner from the first straight on.
TTramoMotor* AppendFirstStraight(CPath& path, const TTramoMotor& first, int& swallowed)
{
    // ExpandFirst may already have flagged straights beyond the first one as passed over. Their
    // flags are cleared from index 2 and swallowed goes back to 0, so that ExpandRange gives each
    // of them its own corner.
    TTramoMotor* straight = MakeStraight(first.posInicio, first.posFin);
    path.AddExpanded(straight, false);
    path.ClearRawExpandedFlags(2, static_cast<int>(path.m_tramosRaw.size()) - 1, false);
    swallowed = 0;
    return straight;
}
} // namespace

float TurningRadius(const CFormacion& formation)
{
    // Spacing 3 with 10 files gives 2 × 10 × 0.8 = 16. Spacing 1 or less gives zero or a negative
    // radius, which falls under kMinTurningRadius and so means no arcs.
    return (formation.m_SeparacionX - 1.0f) * static_cast<float>(formation.m_Columnas) * 0.8f;
}

// Each call expands one batch, and the estaExpandido flags on the raw segments remember where the
// next call resumes. With fewer than two route points, or with every raw segment flagged, there is
// nothing to add and the call succeeds.
bool BuildExpandedRoute(const STroopRouteExpansion& expansion)
{
    CPath& path = *expansion.path;
    bool firstExpansion = false;
    if (path.m_tramosRaw.empty())
    {
        if (path.m_tramosExpandidos.empty())
        {
            firstExpansion = true;
        }
        else
        {
            // A re-plan kept the segments the formation covers: they end where the reference point is.
            TTramoMotor* last = path.m_tramosExpandidos.back();
            // The kept segment is cut at the troop's present lambda, so the same place becomes
            // lambda 1 on the shortened segment.
            if (IsMovement(*last))
                Truncate(*last, std::clamp(expansion.currPos->lambda, 0.0f, 1.0f));
            *expansion.currPos = {static_cast<uint32_t>(path.m_tramosExpandidos.size() - 1), last, 1.0f};
        }
        BuildRaw(path);
    }

    const std::vector<TTramoMotor*>& raw = path.m_tramosRaw;
    const int size = static_cast<int>(raw.size());
    int start = 1;
    while (start < size && raw[static_cast<size_t>(start)]->estaExpandido)
        ++start;
    if (start < size)
    {
        float summed = 0.0f;
        int counted = 0;
        int next = start;
        // The length is tested before a segment is added, so a single straight longer than the
        // limit still gets expanded. The index end is inclusive: with start 1 and ten short raw
        // entries, next stops at 4 and the batch runs through entry 4.
        while (next < size && counted < kMaxSegmentsPerExpansion && summed < kMaxExpansionLength)
        {
            summed += SegmentLength(*raw[static_cast<size_t>(next)]);
            ++counted;
            ++next;
        }
        const int end = std::min(next, size - 1);
        if (start == 1)
        {
            int swallowed = 0;
            TTramoMotor* last = ExpandFirst(expansion, swallowed);
            if (last == nullptr)
                return false;
            // The start used up raw entries 1 to swallowed + 1, the last being the one aimed at.
            // With one swallowed, corners resume at entry 3.
            if (end >= swallowed + 2 && !ExpandRange(expansion, swallowed + 2, end, last))
            {
                // ExpandRange may have appended some corners before failing, so the half-built
                // route is dropped.
                path.Clear();
                return false;
            }
        }
        else if (!ExpandRange(expansion, start, end, path.LastStraight()))
        {
            path.Clear();
            return false;
        }
    }
    // Entry 0 of a fresh route is just the start point, so the troop begins on entry 1.
    if (firstExpansion && path.m_tramosExpandidos.size() > 1)
        *expansion.currPos = {1, path.m_tramosExpandidos[1], 0.0f};
    return true;
}

TTramoMotor* ExpandFirst(const STroopRouteExpansion& expansion, int& swallowed)
{
    CPath& path = *expansion.path;
    const std::vector<TTramoMotor*>& raw = path.m_tramosRaw;
    swallowed = 0;
    if (raw.size() < 2 || raw[1]->tipoTramo != TRAMO_RECTA || expansion.map == nullptr)
        return nullptr;
    TTramoMotor& first = *raw[1];
    const TPosMundo& start = first.posInicio;

    if (expansion.quickStart)
    {
        path.AddExpanded(MakePoint(start), false);
        TTramoMotor* straight = MakeStraight(start, first.posFin);
        path.AddExpanded(straight, false);
        first.estaExpandido = true;
        return straight;
    }

    // Route points inside the start circle are passed over: the arc aims at the first one outside it.
    const float radius = expansion.radius;
    const bool arcs = radius >= kMinTurningRadius;
    TPosMundo aim = first.posFin;
    // The side, and with it the circle, is chosen anew for each point. With start (0, 0), heading
    // 0 and radius 10, the point (8, 4) is about 4.5 from the centre (10, 0) and is swallowed;
    // (30, 0) is 20 away and becomes the aim. Without arcs the first straight is taken at once.
    for (size_t i = 1; i < raw.size(); ++i)
    {
        TTramoMotor& straight = *raw[i];
        straight.estaExpandido = true;
        const TVector2 centre =
            arcs ? StartCircleCentre(start.pos, expansion.heading, radius, straight.posFin.pos) : start.pos;
        if (!arcs || Length2DRoute(straight.posFin.pos - centre) >= radius)
        {
            aim = straight.posFin;
            break;
        }
        ++swallowed;
    }

    // This value stands when no initial arc is wanted, and leads to the stop below.
    int code = ARCO_IMPOSIBLE;
    TTramoMotor* arc = nullptr;
    if (expansion.initialArc && arcs)
    {
        arc = BuildStartArc(start, expansion.heading, radius, aim.pos, code, *expansion.map);
        if (arc == nullptr && code == ARCO_SIN_MEMORIA)
            return nullptr;
    }
    else if (expansion.initialArc)
    {
        // Too narrow a troop to wheel: it turns on the spot unless it already faces its way.
        code = TurnBetween(expansion.heading, HeadingRoute(first.posFin.pos - start.pos)) < kRouteTwoDegrees
                   ? ARCO_DESPRECIABLE
                   : ARCO_IMPOSIBLE;
    }
    path.AddExpanded(MakePoint(start), false);

    if (arc != nullptr)
    {
        // Arc and straight are both split before either is appended, so the path receives the
        // whole start or none of it. The straight is joined to the last arc piece first, since it
        // must leave from there and not from the start.
        TTramoMotor* toAim = MakeStraight(start, aim);
        std::vector<TTramoMotor*> arcPieces;
        std::vector<TTramoMotor*> straightPieces;
        bool split = SplitBySectors(*arc, expansion.mask, *expansion.map, arcPieces) && !arcPieces.empty();
        if (split)
        {
            JoinToArcs(*toAim, arcPieces.back(), nullptr);
            split = SplitBySectors(*toAim, expansion.mask, *expansion.map, straightPieces) &&
                    !straightPieces.empty();
        }
        delete toAim;
        if (split)
        {
            delete arc;
            path.AppendExpanded(arcPieces);
            path.AppendExpanded(straightPieces);
            return straightPieces.back();
        }
        // The arc would cross forbidden ground: the troop turns on the spot instead.
        DeleteAll(arcPieces);
        DeleteAll(straightPieces);
        // The arc goes to the stop here and is not deleted, unlike on the successful branch.
        path.AddExpanded(MakeStop(arc), false);
        return AppendFirstStraight(path, first, swallowed);
    }

    if (code != ARCO_DESPRECIABLE)
    {
        TTramoMotor* stop = MakeStop();
        path.AddExpanded(stop, false);
        const int count = static_cast<int>(path.m_tramosExpandidos.size());
        // A fresh route holds two entries here, the start point and the stop. More means a re-plan
        // kept earlier segments: they are dropped, and the troop is put on the stop, now entry 1.
        if (count >= 3)
        {
            path.KeepExpanded(count - 2, count - 1, true);
            *expansion.currPos = {1, stop, 0.0f};
        }
    }
    return AppendFirstStraight(path, first, swallowed);
}

// The previous straight must be the one in the expanded list, because a fillet adjusts it in
// place. On failure the corners already appended stay there for the caller to clear.
bool ExpandRange(const STroopRouteExpansion& expansion, int from, int to, TTramoMotor* previous)
{
    CPath& path = *expansion.path;
    const float radius = expansion.radius;
    const bool arcs = radius >= kMinTurningRadius;
    for (int i = from; i <= to && i < static_cast<int>(path.m_tramosRaw.size()); ++i)
    {
        TTramoMotor& rawSegment = *path.m_tramosRaw[static_cast<size_t>(i)];
        if (previous == nullptr || expansion.map == nullptr)
            return false;
        // A copy is joined to the arcs, so the raw segment keeps its planned ends.
        TTramoMotor* corner = Clone(rawSegment);
        int code = ARCO_DESPRECIABLE;
        TTramoMotor* arc = nullptr;
        if (arcs)
        {
            arc = BuildCornerArc(previous->posInicio, corner->posInicio, corner->posFin, radius, code);
        }
        else
        {
            const float turn = TurnBetween(HeadingRoute(corner->posInicio.pos - previous->posInicio.pos),
                                           HeadingRoute(corner->posFin.pos - corner->posInicio.pos));
            code = turn < kRouteTwoDegrees ? ARCO_DESPRECIABLE : ARCO_IMPOSIBLE;
        }

        if (arc != nullptr)
        {
            std::vector<TTramoMotor*> pieces;
            if (SplitBySectors(*arc, expansion.mask, *expansion.map, pieces) && !pieces.empty())
            {
                JoinToArcs(*previous, nullptr, pieces.front());
                JoinToArcs(*corner, pieces.back(), nullptr);
                path.AppendExpanded(pieces);
            }
            else
            {
                // The fillet would cross forbidden ground: the troop cuts the corner.
                DeleteAll(pieces);
                path.AddExpanded(MakePoint(previous->posFin), false);
            }
            // The path now holds the split pieces, or a point, so the whole arc is no longer
            // needed.
            delete arc;
        }
        else if (code == ARCO_SIN_MEMORIA)
        {
            // The copy is not in the path yet, so nothing else would free it.
            delete corner;
            return false;
        }
        else if (code == ARCO_IMPOSIBLE && !expansion.quickStart)
        {
            path.AddExpanded(MakeStop(), false);
        }
        else
        {
            // Reached for a negligible turn, and for an impossible arc under quickStart, which
            // never inserts stops.
            path.AddExpanded(MakePoint(previous->posFin), false);
        }
        // The joint goes in before its straight, and this straight then becomes the one the next
        // corner is measured from.
        path.AddExpanded(corner, false);
        rawSegment.estaExpandido = true;
        previous = corner;
    }
    return true;
}
} // namespace game

#include "platform/Safeguards.h"
