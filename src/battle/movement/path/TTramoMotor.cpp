// Route segments: geometry, builders, the split at sector borders and stepping along a list.
#include "battle/movement/path/TTramoMotor.h"

#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/navigation/CSectorWalk.h"
#include "battle/movement/navigation/GroundPlane.h"
#include "battle/movement/path/CPath.h"
#include "core/math/Angles.h"
#include "core/math/Lines2D.h"

#include <algorithm>
#include <cmath>

namespace game
{
namespace
{
// Smallest turn worth an arc: two degrees in radians, about 0.035. Both arc builders answer
// ARCO_DESPRECIABLE below it.
constexpr float kTwoDegrees = kTwoPi / 360.0f * 2.0f;
// Sharpest corner that BuildCornerArc rounds, in radians: about 80 degrees, so a right-angled
// corner is refused.
constexpr float kMaxCornerTurn = 1.3963f;

// Angles here run from the +y axis towards +x, so atan2 takes x first: (0, 1) gives 0 and (1, 0)
// gives a quarter turn. OnCircle uses the same convention, which lets headings and polar angles on
// a circle be mixed by adding or subtracting a quarter turn. A growing angle is a turn to the
// right.
float HeadingTramo(const TVector2& v)
{
    return std::atan2(v.x, v.y);
}

TVector2 OnCircle(const TVector2& centre, float radius, float angle)
{
    return {centre.x + radius * std::sin(angle), centre.y + radius * std::cos(angle)};
}

float LenTramo(const TVector2& v)
{
    return std::sqrt(Dot(v, v));
}

// One over the segment's length, which turns a distance into a step of lambda. Zero marks a
// segment of no length. Anything but a straight reads the arc field, so callers check IsMovement
// first.
float InverseStep(const TTramoMotor& segment)
{
    return segment.tipoTramo == TRAMO_RECTA ? segment.invLen : segment.invRadByAbsVarAngle;
}

/// The points where the segment start + t·direction (t in 0..1) meets the circle, in order along it.
int CircleSegmentIntersection(const TVector2& start, const TVector2& direction, const TVector2& centre,
                              float radius, TVector2 points[2])
{
    // Solves |f + t·direction|² = radius² for t. With start (-2, 0), direction (4, 0), the centre
    // at the origin and radius 1, a = 16, b = -16 and c = 3, so disc = 64 and the roots are 0.25
    // and 0.75: the points (-1, 0) and (1, 0).
    const TVector2 f = start - centre;
    const float a = Dot(direction, direction);
    if (a <= 0.0f)
        return 0;
    const float b = 2.0f * Dot(direction, f);
    const float c = Dot(f, f) - radius * radius;
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f)
        return 0;
    const float root = std::sqrt(disc);
    const float roots[2] = {(-b - root) / (2.0f * a), (-b + root) / (2.0f * a)};
    int count = 0;
    // A tangent circle has two equal roots and must count once. As a is positive, the smaller root
    // comes first.
    for (int i = 0; i < (disc == 0.0f ? 1 : 2); ++i)
        if (roots[i] >= 0.0f && roots[i] <= 1.0f)
            points[count++] = start + direction * roots[i];
    return count;
}

// One place where an arc leaves a sector through an edge. The edge is borrowed from the sector's
// own list and is not owned here.
struct SArcCrossing
{
    const TArista* edge = nullptr;
    // Polar angle of the crossing on the circle, not wrapped, since it is built by adding the
    // sweep to the arc's start angle.
    float angle = 0.0f;
    // Angle swept from the arc's start to the crossing in the direction of travel; it is never
    // negative and is what crossings are sorted by.
    float key = 0.0f;
    TVector2 point{};
    // How many times the whole edge meets the circle, 1 or 2, including meetings outside the arc's
    // sweep.
    int count = 0;
};
} // namespace

// Overwrites the given segment when there is one, otherwise allocates one that the caller must
// delete. A reused segment keeps its old straight or arc fields, so only the type tells which
// fields count.
TTramoMotor* MakePoint(const TPosMundo& position, TTramoMotor* reuse)
{
    TTramoMotor* segment = reuse != nullptr ? reuse : new TTramoMotor;
    segment->tipoTramo = TRAMO_PUNTO;
    segment->pos = position;
    return segment;
}

TTramoMotor* MakeStraight(const TPosMundo& start, const TPosMundo& end)
{
    auto* segment = new TTramoMotor;
    segment->tipoTramo = TRAMO_RECTA;
    segment->posInicio = start;
    segment->posFin = end;
    RecomputeStraight(*segment);
    return segment;
}

TTramoMotor* MakeArc(const TVector2& centre, float radius, float startAngle, float endAngle,
                     TSector* startSector, TSector* endSector)
{
    auto* segment = new TTramoMotor;
    segment->tipoTramo = TRAMO_ARCO;
    segment->centro = centre;
    segment->radio = radius;
    segment->anguloInicio = startAngle;
    segment->anguloFin = endAngle;
    // Only the sectors are set here; RecomputeArc fills in the two positions and leaves the
    // sectors alone.
    segment->inicioCurva.sec = startSector;
    segment->finCurva.sec = endSector;
    RecomputeArc(*segment);
    // The sign of the sweep decides the side by default. Builders that already know the turning
    // side overwrite this afterwards.
    segment->giroDerecha = segment->varAngulo > 0.0f;
    return segment;
}

TTramoMotor* MakeStop(TTramoMotor* reuse)
{
    TTramoMotor* segment = reuse != nullptr ? reuse : new TTramoMotor;
    segment->tipoTramo = TRAMO_PARADA;
    return segment;
}

TTramoMotor* Clone(const TTramoMotor& segment)
{
    return new TTramoMotor(segment);
}

// Must run after either end of a straight is changed: the direction, length, inverse length and
// heading are all derived from the ends, and PositionAt and AdvanceOnSegment read them without
// checking.
void RecomputeStraight(TTramoMotor& segment)
{
    if (segment.tipoTramo != TRAMO_RECTA)
        return;
    segment.vecDir = segment.posFin.pos - segment.posInicio.pos;
    segment.len = LenTramo(segment.vecDir);
    // Equal ends have no direction; such a straight is passed over rather than divided by.
    segment.invLen = segment.len > 0.0f ? 1.0f / segment.len : 0.0f;
    segment.vecDirNorm = segment.vecDir * segment.invLen;
    segment.angulo = HeadingTramo(segment.vecDir);
}

// Rebuilds the end points, sweep and inverse length from centre, radius and the two angles. It
// leaves giroDerecha as it was, so a caller that reverses the arc has to set that itself.
void RecomputeArc(TTramoMotor& segment)
{
    segment.inicioCurva.pos = OnCircle(segment.centro, segment.radio, segment.anguloInicio);
    segment.finCurva.pos = OnCircle(segment.centro, segment.radio, segment.anguloFin);
    segment.varAngulo = AngleDifference(segment.anguloInicio, segment.anguloFin);
    segment.absVarAngulo = std::fabs(segment.varAngulo);
    const float length = segment.absVarAngulo * segment.radio;
    segment.invRadByAbsVarAngle = length > 0.0f ? 1.0f / length : 0.0f;
}

TSector* TTramoMotor::GetStartSector() const
{
    switch (tipoTramo)
    {
    case TRAMO_PUNTO:
        return pos.sec;
    case TRAMO_RECTA:
        return posInicio.sec;
    case TRAMO_ARCO:
        return inicioCurva.sec;
    default:
        return nullptr;
    }
}

bool IsMovement(const TTramoMotor& segment)
{
    return segment.IsLineOrCurve();
}

TPosMundo EndPosition(const TTramoMotor& segment)
{
    if (segment.tipoTramo == TRAMO_RECTA)
        return segment.posFin;
    if (segment.tipoTramo == TRAMO_ARCO)
        return segment.finCurva;
    return {};
}

TSector* EndSector(const TTramoMotor& segment)
{
    return EndPosition(segment).sec;
}

float EndHeading(const TTramoMotor& segment)
{
    if (segment.tipoTramo == TRAMO_RECTA)
        return segment.angulo;
    if (segment.tipoTramo == TRAMO_ARCO)
        return segment.anguloFin;
    return 0.0f;
}

float SegmentLength(const TTramoMotor& segment)
{
    if (segment.tipoTramo == TRAMO_RECTA)
        return segment.len;
    if (segment.tipoTramo == TRAMO_ARCO)
        return segment.absVarAngulo * segment.radio;
    return 0.0f;
}

float LengthAt(const TTramoMotor& segment, float lambda)
{
    return lambda * SegmentLength(segment);
}

TPosMundo PositionAt(const TPosTramo& position)
{
    const TTramoMotor* segment = position.pTramo;
    if (segment == nullptr)
        return {};
    switch (segment->tipoTramo)
    {
    case TRAMO_PUNTO:
        return segment->pos;
    case TRAMO_RECTA:
        // Returning the stored end gives the sector the straight leads into; part-way positions
        // report the sector it started in.
        if (position.lambda >= 1.0f)
            return segment->posFin;
        return {segment->posInicio.pos + segment->vecDir * position.lambda, segment->posInicio.sec};
    case TRAMO_ARCO:
        return {OnCircle(segment->centro, segment->radio,
                         segment->anguloInicio + position.lambda * segment->varAngulo),
                segment->inicioCurva.sec};
    default:
        return {};
    }
}

float HeadingAt(const TPosTramo& position)
{
    const TTramoMotor* segment = position.pTramo;
    if (segment == nullptr)
        return 0.0f;
    if (segment->tipoTramo == TRAMO_RECTA)
        return segment->angulo;
    if (segment->tipoTramo != TRAMO_ARCO)
        return 0.0f;
    // The direction of travel is at right angles to the radius: a quarter turn ahead of the polar
    // angle on a right turn, behind it on a left one. At the top of the circle, polar 0, a right
    // turn heads along +x.
    const float polar = segment->anguloInicio + position.lambda * segment->varAngulo;
    return AngleWrap2Pi(segment->giroDerecha ? polar + kHalfPi : polar - kHalfPi);
}

// Keeps the first part of the segment, measured as a fraction of its present length. Fraction 0
// leaves a segment of no length, whose inverse is 0 and which AdvanceOnSegment passes over.
void Truncate(TTramoMotor& segment, float fraction)
{
    if (segment.tipoTramo == TRAMO_RECTA)
    {
        segment.posFin.pos = segment.posInicio.pos + segment.vecDir * fraction;
        RecomputeStraight(segment);
    }
    else if (segment.tipoTramo == TRAMO_ARCO)
    {
        // The sweep is scaled directly instead of being derived again from the end angles, so its
        // sign is kept. A sweep of 1 radian at radius 10, cut by 0.5, becomes 0.5 radians, with
        // length 5 and inverse 0.2.
        segment.varAngulo *= fraction;
        segment.anguloFin = segment.anguloInicio + segment.varAngulo;
        segment.finCurva = {OnCircle(segment.centro, segment.radio, segment.anguloFin),
                            segment.inicioCurva.sec};
        segment.absVarAngulo = std::fabs(segment.varAngulo);
        const float length = segment.absVarAngulo * segment.radio;
        segment.invRadByAbsVarAngle = length > 0.0f ? 1.0f / length : 0.0f;
    }
}

// Moves the straight's ends onto the neighbouring arcs, sectors included, so that the route has no
// gap. A null neighbour or one that is not an arc leaves that end alone.
void JoinToArcs(TTramoMotor& straight, const TTramoMotor* before, const TTramoMotor* after)
{
    if (before != nullptr && before->tipoTramo == TRAMO_ARCO)
    {
        straight.posInicio = before->finCurva;
        RecomputeStraight(straight);
    }
    if (after != nullptr && after->tipoTramo == TRAMO_ARCO)
    {
        straight.posFin = after->inicioCurva;
        RecomputeStraight(straight);
    }
}

// Extra room for turning at b on the way from a to c. It is 0 when the route goes straight on and
// twice halfWidth at a right angle: 1.5 gives 1.5 · (1 + 1 - 0) = 3.
float WheelAllowance(const TVector2& a, const TVector2& b, const TVector2& c, float halfWidth)
{
    const float t = std::fabs(AngleDifference(HeadingTramo(b - a), HeadingTramo(c - b)));
    return halfWidth * (1.0f + std::sin(t) - std::cos(t));
}

// Builds the arc that starts along heading and ends where its tangent points at target. A null
// result comes with a code other than ARCO_OK; a non-null arc belongs to the caller.
TTramoMotor* BuildStartArc(const TPosMundo& start, float heading, float radius, const TVector2& target,
                           int& code, const CNavMap& map)
{
    code = ARCO_OK;
    const TVector2 h{std::sin(heading), std::cos(heading)};
    const TVector2 toTarget = target - start.pos;
    // The cross product of heading and target direction is negative when the target lies to the
    // right. A target exactly ahead or behind counts as left.
    const bool right = h.x * toTarget.y - h.y * toTarget.x < 0.0f;
    const TVector2 side = right ? TVector2{std::cos(heading), -std::sin(heading)}
                                : TVector2{-std::cos(heading), std::sin(heading)};
    const TVector2 centre = start.pos + side * radius;
    const float d = LenTramo(target - centre);
    // No tangent can be drawn from a point inside the turning circle, so the target is out of
    // reach at this radius.
    if (d < radius)
    {
        code = ARCO_DENTRO;
        return nullptr;
    }
    const float startAngle = AngleWrap2Pi(right ? heading - kHalfPi : heading + kHalfPi);
    // Angle at the centre between the target and the tangent point. From (0, 0) with heading 0,
    // radius 5 and target (5, 10), the centre is (5, 0) and d is 10, so this is 60 degrees. The
    // arc then runs from 270 to 300 degrees, and leaves it heading 30 degrees, straight at the
    // target.
    const float tangent = std::acos(std::clamp(radius / d, -1.0f, 1.0f));
    const float targetAngle = HeadingTramo(target - centre);
    const float endAngle = AngleWrap2Pi(right ? targetAngle - tangent : targetAngle + tangent);
    if (std::fabs(AngleDifference(startAngle, endAngle)) < kTwoDegrees)
    {
        code = ARCO_DESPRECIABLE;
        return nullptr;
    }
    TTramoMotor* arc = MakeArc(centre, radius, startAngle, endAngle, start.sec, nullptr);
    // The end can lie outside the starting sector, and its position is known only once the arc is
    // built, so its sector is looked up now.
    arc->finCurva.sec = map.FindSectorAt(arc->finCurva.pos);
    arc->giroDerecha = right;
    // A right turn needs a positive sweep and a left turn a negative one. If the signs disagree,
    // the arc would run against the mover's heading, so it is freed and refused.
    if (right ? arc->varAngulo < 0.0f : arc->varAngulo > 0.0f)
    {
        delete arc;
        code = ARCO_IMPOSIBLE;
        return nullptr;
    }
    return arc;
}

// Rounds a corner with an arc tangent to both straights. The tangent points are written only on
// success; on failure the result is null, code gives the reason and the outputs stay untouched.
TTramoMotor* BuildCornerArc(const TPosMundo& previous, const TPosMundo& corner, const TPosMundo& next,
                            float radius, int& code, TPosMundo* tangentIn, TPosMundo* tangentOut)
{
    code = ARCO_OK;
    const TVector2 u = corner.pos - previous.pos;
    const TVector2 w = next.pos - corner.pos;
    // A straight of no length has no line to move sideways.
    if (Dot(u, u) <= 0.0f || Dot(w, w) <= 0.0f)
    {
        code = ARCO_PARALELAS;
        return nullptr;
    }
    const float t = std::fabs(AngleDifference(HeadingTramo(u), HeadingTramo(w)));
    if (t < kTwoDegrees)
    {
        code = ARCO_DESPRECIABLE;
        return nullptr;
    }
    if (t > kMaxCornerTurn)
    {
        code = ARCO_IMPOSIBLE;
        return nullptr;
    }
    const bool right = w.y * u.x - u.y * w.x < 0.0f;
    // The inside of a right turn is the right hand (z, -x) of each direction.
    const auto inside = [&](const TVector2& v)
    {
        const float length = LenTramo(v);
        const TVector2 normal = right ? TVector2{v.y, -v.x} : TVector2{-v.y, v.x};
        return normal * (radius / length);
    };
    const TVector2 nU = inside(u);
    const TVector2 nW = inside(w);
    float s = 0.0f;
    float tw = 0.0f;
    // The centre is radius away from both straights, so it lies where the two lines, each moved
    // inwards by radius, cross. For (0, 0), (0, 10), (8, 16) and radius 4, the moved lines cross
    // at s = 0.8: centre (4, 8), tangent points (0, 8) and (1.6, 11.2), each 2 from the corner.
    if (Line2D{previous.pos + nU, u}.IntersectLines(Line2D{corner.pos + nW, w}, s, tw) != kLinesCross)
    {
        code = ARCO_PARALELAS;
        return nullptr;
    }
    const TVector2 centre = previous.pos + nU + u * s;
    const TVector2 footIn = centre - nU;
    const TVector2 footOut = centre - nW;
    // The arc must begin and end on the straights themselves. Each is measured at its full length,
    // so room taken by an arc at its other end is not counted here.
    if (LenTramo(footIn - corner.pos) > LenTramo(u) || LenTramo(footOut - corner.pos) > LenTramo(w))
    {
        code = ARCO_NO_CABE;
        return nullptr;
    }
    TTramoMotor* arc = MakeArc(centre, radius, HeadingTramo(footIn - centre), HeadingTramo(footOut - centre),
                               previous.sec, corner.sec);
    arc->giroDerecha = right;
    if (tangentIn != nullptr)
        *tangentIn = {footIn, previous.sec};
    if (tangentOut != nullptr)
        *tangentOut = {footOut, corner.sec};
    return arc;
}

namespace
{
// Appends straight, point, straight and so on, with a point at each sector border. All failures
// return before anything is appended, so out is then unchanged; the appended segments are new and
// belong to the caller.
bool SplitStraight(const TTramoMotor& segment, uint32_t mask, const CNavMap& map,
                   std::vector<TTramoMotor*>& out)
{
    if (segment.posInicio.sec == segment.posFin.sec)
    {
        out.push_back(Clone(segment));
        return true;
    }
    CSectorWalk walk;
    if (!walk.Begin(segment.posInicio.pos, segment.posInicio.sec, segment.posFin.pos, segment.posFin.sec))
        return false;
    std::vector<TPosMundo> points{segment.posInicio};
    // Bounds the walk by the size of the map, so one that circles between sectors fails instead of
    // looping for ever.
    const size_t limit = 2 * map.GetSectors().size() + 2;
    for (size_t steps = 0; !walk.Step(); ++steps)
    {
        if (steps >= limit || !walk.current->IsUsable(mask))
            return false;
        // The crossing carries the sector being entered and is nudged towards its centre, so that
        // the next piece does not start exactly on the shared edge.
        TPosMundo crossing{walk.CurrentPoint(), walk.current};
        walk.current->NudgeToCentre(crossing.pos);
        points.push_back(crossing);
    }
    if (walk.blocked)
        return false;
    if (points.size() == 1)
    {
        out.push_back(Clone(segment));
        return true;
    }
    // A last crossing within 0.1 of the end (0.01 squared), in the same sector, is dropped;
    // otherwise the list would finish with a tiny straight.
    const TVector2 last = points.back().pos - segment.posFin.pos;
    if (Dot(last, last) <= 0.01f && points.back().sec == segment.posFin.sec)
        points.pop_back();
    points.push_back(segment.posFin);
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        out.push_back(MakeStraight(points[i], points[i + 1]));
        if (i + 2 < points.size())
            out.push_back(MakePoint(points[i + 1]));
    }
    return true;
}

// Walks from sector to sector, collecting the edges the arc crosses, and only then cuts it. As
// with straights, nothing is appended on failure. The map is not const because the visited marks
// are kept in it.
bool SplitArc(const TTramoMotor& arc, uint32_t mask, CNavMap& map, std::vector<TTramoMotor*>& out)
{
    TSector* current = arc.inicioCurva.sec;
    if (current == nullptr)
        return false;
    const bool right = arc.giroDerecha;
    map.NewStamp();
    std::vector<SArcCrossing> crossings;
    const size_t limit = 2 * map.GetSectors().size() + 2;
    for (size_t steps = 0;; ++steps)
    {
        if (steps > limit)
            return false;
        const bool visited = map.HasMark(current);
        map.SetMark(current);
        bool found = false;
        SArcCrossing best;
        for (const TArista& edge : current->edges)
        {
            TVector2 points[2];
            const int count =
                CircleSegmentIntersection(edge.start, edge.end - edge.start, arc.centro, arc.radio, points);
            for (int p = 0; p < count; ++p)
            {
                // The circle goes on past the arc: only crossings within its sweep cut it.
                const float polar = HeadingTramo(points[p] - arc.centro);
                // Wrapping pushes a point just behind the start to nearly a full turn, where the
                // sweep test drops it. For a right arc starting at 0.5 with sweep 1, polar 1.2
                // gives 0.7 and is kept, while polar 0.3 gives about 6.08 and is skipped.
                const float key = AngleWrap2Pi(right ? polar - arc.anguloInicio : arc.anguloInicio - polar);
                if (key > arc.absVarAngulo)
                    continue;
                // One closed edge within the sweep, with no neighbour or an unusable one, makes
                // the whole arc impassable.
                if (edge.twin == nullptr || edge.neighbour == nullptr || !edge.neighbour->IsUsable(mask))
                    return false;
                // The edge just entered through shows up again as its twin in the new sector and
                // must not be crossed back. An edge that the circle meets twice may be used twice,
                // if the two places are more than 0.001 degrees apart.
                const bool duplicate = std::any_of(
                    crossings.begin(), crossings.end(),
                    [&](const SArcCrossing& seen)
                    {
                        const bool same =
                            seen.edge == &edge || seen.edge == edge.twin || seen.edge->twin == &edge;
                        const bool distinct = count == 2 && std::fabs(seen.key - key) > DegToRad(0.001f);
                        return same && !distinct;
                    });
                if (duplicate)
                    continue;
                // On a first visit the nearest new crossing is the way out. On a return to the
                // same sector the farthest one is taken instead.
                if (!found || (visited ? key > best.key : key < best.key))
                    best = {&edge, right ? arc.anguloInicio + key : arc.anguloInicio - key, key, points[p],
                            count};
                found = true;
            }
        }
        if (!found)
            break;
        crossings.push_back(best);
        std::stable_sort(crossings.begin(), crossings.end(),
                         [](const SArcCrossing& a, const SArcCrossing& b) { return a.key < b.key; });
        // After sorting, the farthest crossing must lead out of the current sector; otherwise the
        // walk and the order along the arc disagree, and no valid cut can be made.
        if (crossings.back().edge->owner != current)
            return false;
        current = crossings.back().edge->neighbour;
    }
    if (crossings.empty())
    {
        out.push_back(Clone(arc));
        return true;
    }
    float previousCut = arc.anguloInicio;
    TSector* previousSector = arc.inicioCurva.sec;
    // An angle worth 0.1 of length along the arc, 0.02 radians at radius 5. Each cut is moved this
    // far past the border, so the joining point falls on the neighbour's side.
    const float shift = arc.radio > 0.0f ? 0.1f / arc.radio : 0.0f;
    for (const SArcCrossing& crossing : crossings)
    {
        const float cut = right ? crossing.angle + shift : crossing.angle - shift;
        TTramoMotor* piece =
            MakeArc(arc.centro, arc.radio, previousCut, cut, crossing.edge->owner, crossing.edge->neighbour);
        piece->giroDerecha = right;
        out.push_back(piece);
        out.push_back(MakePoint({piece->finCurva.pos, crossing.edge->neighbour}));
        previousCut = cut;
        previousSector = crossing.edge->neighbour;
    }
    TTramoMotor* last =
        MakeArc(arc.centro, arc.radio, previousCut, arc.anguloFin, previousSector, arc.finCurva.sec);
    last->giroDerecha = right;
    out.push_back(last);
    return true;
}
} // namespace

bool SplitBySectors(const TTramoMotor& segment, uint32_t mask, CNavMap& map, std::vector<TTramoMotor*>& out)
{
    if (segment.tipoTramo == TRAMO_RECTA)
        return SplitStraight(segment, mask, map, out);
    if (segment.tipoTramo == TRAMO_ARCO)
        return SplitArc(segment, mask, map, out);
    return false;
}

// Moves lambda by a distance, which may be negative, and returns the fraction left in that
// direction, or 0 at an end. A segment that is null or does not move returns the distance unused.
// point and heading are written only while still inside the segment.
float AdvanceOnSegment(TPosTramo& position, float distance, float& excess, TPosMundo* point, float* heading)
{
    const TTramoMotor* segment = position.pTramo;
    if (segment == nullptr || !IsMovement(*segment))
        return distance;
    const float inverse = InverseStep(*segment);
    if (inverse == 0.0f)
    {
        // A segment of no length is passed over at once, in the direction of the move.
        position.lambda = distance > 0.0f ? 1.0f : 0.0f;
        excess = 0.0f;
        return 0.0f;
    }
    // Lambda is not clamped. On a segment of length 4, moving 1 from lambda 0.9 gives 1.15, so
    // excess is 0.15 of this segment's length, not a distance; CarryOver converts it.
    position.lambda += distance * inverse;
    if (position.lambda <= 0.0f)
    {
        excess = position.lambda;
        return 0.0f;
    }
    if (position.lambda >= 1.0f)
    {
        excess = position.lambda - 1.0f;
        return 0.0f;
    }
    if (point != nullptr)
        *point = PositionAt(position);
    if (heading != nullptr)
        *heading = HeadingAt(position);
    return distance > 0.0f ? 1.0f - position.lambda : position.lambda;
}

float AdvanceOnSegmentChecked(TPosTramo& position, const TPosMundo& previous, const TArista* edge,
                              float distance, float& excess, const CNavMap& /*map*/, TPosMundo* point,
                              float* heading)
{
    TPosMundo reached;
    float result = AdvanceOnSegment(position, distance, excess, &reached, heading);
    const TTramoMotor* segment = position.pTramo;
    // Repeats the conditions under which AdvanceOnSegment fills in reached; in the other cases
    // reached holds no position and must not be used. It is fixed before lambda may be set to 1
    // below, so point is still written then.
    const bool inside = segment != nullptr && IsMovement(*segment) && position.lambda > 0.0f &&
                        position.lambda < 1.0f && InverseStep(*segment) != 0.0f;
    if (inside && edge != nullptr)
    {
        float beyond = 0.0f;
        if (EdgeCrossingTest(*edge, previous.pos, reached.pos, beyond))
        {
            if (segment->tipoTramo == TRAMO_RECTA)
            {
                // Crossing the border finishes a straight early, since its piece ends there.
                // excess keeps the value the caller passed in, as AdvanceOnSegment sets it only at
                // an end.
                position.lambda = 1.0f;
                reached = {segment->posFin.pos, edge->neighbour};
                result = 0.0f;
            }
            else
            {
                // An arc piece is cut a little past the border, so it still has some way to go:
                // only the sector changes.
                reached.sec = edge->neighbour;
            }
        }
        else if (beyond <= 0.1f)
        {
            // This close to the edge, rounding can put the point on either side, so both sectors
            // are asked and the edge's owner is the fallback.
            TSector* owner = edge->owner;
            TSector* picked = CNavMap::PickContainingSector(reached.pos, owner, edge->neighbour);
            reached.sec = picked != nullptr ? picked : owner;
        }
    }
    if (inside && point != nullptr)
        *point = reached;
    return result;
}

// Places the position on the next segment that has length, skipping nulls, points and stops, and
// carries the overshoot through as many short segments as it covers.
void CarryOver(TPosTramo& position, float excess, const std::vector<TTramoMotor*>& expanded, TPosMundo* point,
               float* heading)
{
    if (expanded.empty())
        return;
    const auto nextMoving = [&](size_t from)
    {
        while (from < expanded.size() && (expanded[from] == nullptr || !IsMovement(*expanded[from]) ||
                                          InverseStep(*expanded[from]) == 0.0f))
            ++from;
        return from;
    };
    size_t index = std::min<size_t>(position.idx, expanded.size() - 1);
    const TTramoMotor* old = expanded[index];
    bool placed = false;
    for (size_t next = nextMoving(index + 1); next < expanded.size() && excess >= 0.0f;
         next = nextMoving(next + 1))
    {
        // Excess is a share of the old segment and becomes a share of the new one. 0.15 of length
        // 4 is 0.6, or lambda 0.3 on a segment of length 2; on one of length 0.5 it is 1.2, so 0.2
        // of that segment is carried further.
        const float lambda = excess * SegmentLength(*old) * InverseStep(*expanded[next]);
        position.idx = static_cast<uint32_t>(next);
        position.pTramo = expanded[next];
        position.lambda = lambda;
        if (lambda <= 1.0f)
        {
            placed = true;
            break;
        }
        excess = lambda - 1.0f;
        old = expanded[next];
    }
    if (!placed)
    {
        // With nothing left over and no moving segment ahead, the position stays as it is; any
        // real overshoot stops at the end of the list.
        if (excess == 0.0f)
            return;
        position.idx = static_cast<uint32_t>(expanded.size() - 1);
        position.pTramo = expanded.back();
        position.lambda = 1.0f;
    }
    if (point != nullptr)
        *point = PositionAt(position);
    if (heading != nullptr)
        *heading = HeadingAt(position);
}

// Tells whether the move reaches the edge's line. When it falls short, distance is how much
// further it would have to go: a move of length 2 with t = 1.04 is 0.08 short. On true, distance
// is not written.
bool EdgeCrossingTest(const TArista& edge, const TVector2& from, const TVector2& to, float& distance)
{
    const TVector2 move = to - from;
    float t = 0.0f;
    float s = 0.0f;
    if (Line2D{from, move}.IntersectLines(Line2D{edge.start, edge.end - edge.start}, t, s) == kLinesCross)
    {
        if (t >= 0.0f && t <= 1.0f)
            return true;
        if (t > 1.0f)
        {
            distance = LenTramo(move) * (t - 1.0f);
            return false;
        }
    }
    // Parallel to the edge or moving away from it: a value large enough to fail the caller's
    // closeness test.
    distance = 1000.0f;
    return false;
}

bool SnapToMap(TPosMundo& position, const TPosMundo& fallback, uint32_t mask, CNavMap& map)
{
    const TPosMundo located = map.Locate(position.pos, mask);
    position.pos = located.sec != nullptr ? located.pos : fallback.pos;
    return false;
}

// Rest of the current segment plus all later ones; points and stops add 0. At lambda 0.25 on a
// segment of length 4, followed by one of 6, it is 3 + 6 = 9.
float RemainingDistance(const TPosTramo& position, const CPath& path)
{
    const auto& expanded = path.m_tramosExpandidos;
    float total = 0.0f;
    const TTramoMotor* current = position.pTramo;
    if (current == nullptr && position.idx < expanded.size())
        current = expanded[position.idx];
    if (current != nullptr)
        total = (1.0f - position.lambda) * SegmentLength(*current);
    for (size_t i = static_cast<size_t>(position.idx) + 1; i < expanded.size(); ++i)
        if (expanded[i] != nullptr)
            total += SegmentLength(*expanded[i]);
    return total;
}
} // namespace game
