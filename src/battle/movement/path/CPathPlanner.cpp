// The path planner's search: straight attempt, A* over sectors, points and portals, funnel pass.
#include "battle/movement/path/CPathPlanner.h"

#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/navigation/CSectorWalk.h"
#include "battle/movement/navigation/GroundPlane.h"
#include "battle/movement/navigation/TerrainCostTables.h"
#include "battle/movement/path/CPath.h"
#include "core/math/Lines2D.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace game
{
/// One open-list entry: the node's f and order folded into one key that sorts the way the list does.
/// Repositioning pushes a new entry; the old one is dropped when it comes to the top.
struct SOpenEntry
{
    // The upper half holds f and the lower half the inverted order, so one integer comparison
    // settles both. For f = 1 and order 1 the key is 0xBF800000FFFFFFFE, below any key with f = 2,
    // whose upper half is 0xC0000000.
    uint64_t key = 0;
    int32_t node = -1;
};

/// A node of the running search by sector address, in an open-addressed table; entries of earlier
/// searches carry an older generation and count as empty.
struct SSectorSlot
{
    const TSector* sector = nullptr;
    int32_t node = -1;
    uint32_t generation = 0;
};

/// One border crossing of the straight attempt's walk.
struct SWalkStep
{
    TVector2 point{};
    // The sector being departed from, not a left-hand side; its surroundings are probed for walls,
    // while the crossing is nudged into the entered one.
    TSector* left = nullptr;
    const TArista* edge = nullptr;
    TSector* entered = nullptr;
};

// Buffers that keep their capacity between searches of one thread. They hold the state of one
// search at a time, so a second search started on the same thread while one is running would
// overwrite it.
struct SSearchScratch
{
    std::vector<SPathNode> nodes;
    std::vector<SOpenEntry> open;
    std::vector<SSectorSlot> slots;
    // Counts the slots of the current generation only, and decides when the table must grow.
    size_t slotsUsed = 0;
    uint32_t generation = 0;
    std::vector<TSector*> probeQueue;
    std::vector<SWalkStep> walkSteps;
};

namespace
{
constexpr size_t kReservedNodes = 200;
// Must be a power of two, because SlotOf reduces the hash with a mask; doubling on growth keeps it
// so.
constexpr size_t kInitialSlots = 1024;
// Bounds the sectors one wall probe may queue. Borders of sectors that did not fit are not
// examined, so a probe that hits the limit can miss a wall.
constexpr size_t kProbeLimit = 100;

/// Planners live on the callers' stacks for one query; what their searches allocate stays with the thread.
SSearchScratch& ThreadScratch()
{
    thread_local SSearchScratch scratch;
    return scratch;
}

// Multiplicative hash of the address. The low four bits are dropped because alignment leaves them
// nearly constant, and the slot is taken from the upper half of the product, where the input bits
// are mixed best.
size_t SlotOf(const TSector* sector, size_t capacity)
{
    const uint64_t bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(sector)) >> 4;
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (capacity - 1);
}

/// Lower keys expand first: f ascending (-0 taken as 0), then the larger order, the newer node, first.
uint64_t OpenKey(float f, uint32_t order)
{
    // Float bits order like integers only for positive values. Setting the top bit lifts those
    // above all negatives, and inverting the negatives turns their reversed order round.
    uint32_t bits = std::bit_cast<uint32_t>(f + 0.0f);
    bits = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
    return (uint64_t{bits} << 32) | (0xFFFFFFFFu - order);
}

// The open list's heap has four children per entry: half the depth of a binary one, and the children of
// an entry share a cache line.
void HeapPush(std::vector<SOpenEntry>& heap, const SOpenEntry& entry)
{
    // Moves a hole up from the end instead of swapping, and writes the entry once when its
    // parent's key is no larger.
    size_t i = heap.size();
    heap.push_back(entry);
    while (i > 0)
    {
        const size_t parent = (i - 1) / 4;
        if (heap[parent].key <= entry.key)
            break;
        heap[i] = heap[parent];
        i = parent;
    }
    heap[i] = entry;
}

// Removes the least entry; the heap must not be empty. The last entry refills the hole at the
// root, which sinks along the least children until none is smaller than that entry.
void HeapPop(std::vector<SOpenEntry>& heap)
{
    const SOpenEntry last = heap.back();
    heap.pop_back();
    const size_t n = heap.size();
    if (n == 0)
        return;
    size_t i = 0;
    for (;;)
    {
        // The children of entry i are 4i + 1 to 4i + 4, so entry 2 has 9 to 12, and (i - 1) / 4
        // leads each of them back to 2.
        const size_t first = 4 * i + 1;
        if (first >= n)
            break;
        size_t best = first;
        uint64_t bestKey = heap[first].key;
        const size_t end = std::min(first + 4, n);
        // Without branches: which child is least is a coin toss for the predictor.
        for (size_t c = first + 1; c < end; ++c)
        {
            const uint64_t key = heap[c].key;
            const bool less = key < bestKey;
            best = less ? c : best;
            bestKey = less ? key : bestKey;
        }
        if (bestKey >= last.key)
            break;
        heap[i] = heap[best];
        i = best;
    }
    heap[i] = last;
}

/// Brings a sector's edge list towards the cache ahead of its expansion.
void PrefetchEdges(const TSector* sector)
{
    const char* first = reinterpret_cast<const char*>(sector->edges.data());
    const char* last = reinterpret_cast<const char*>(sector->edges.data() + sector->edges.size());
    for (const char* line = first; line < last; line += 64)
        __builtin_prefetch(line);
}

float LenPlanner(const TVector2& v)
{
    return std::sqrt(Dot(v, v));
}

// Unit vector between the points. Coinciding points give a zero vector rather than a division by
// zero, so a shift along it leaves the point where it is.
TVector2 Towards(const TVector2& from, const TVector2& to)
{
    const TVector2 d = to - from;
    const float length = LenPlanner(d);
    return length > 0.0f ? d * (1.0f / length) : TVector2{0.0f, 0.0f};
}

/// The navigation map's Distance2D, inlined for the search.
float Dist(const TVector2& a, const TVector2& b)
{
    const TVector2 d = b - a;
    return std::sqrt(Dot(d, d));
}

/// True when the segment certainly lies farther than radius from the point, judged by its bounding box
/// alone with a margin well above rounding; false means the exact distance must decide.
bool SegmentFarFrom(const TVector2& a, const TVector2& b, const TVector2& p, float radius)
{
    // A gap is negative while the point lies within the box on that axis. With a box from x = 0 to
    // 10, a point at x = 25 and radius 10, the gap is 15 against a reach just over 11, so the
    // segment is skipped.
    const float gapX = std::max(std::min(a.x, b.x) - p.x, p.x - std::max(a.x, b.x));
    const float gapZ = std::max(std::min(a.y, b.y) - p.y, p.y - std::max(a.y, b.y));
    const float reach = radius + 1.0f + 0.0001f * (std::fabs(p.x) + std::fabs(p.y));
    return gapX > reach || gapZ > reach;
}

// The root treats DistanceToPoint's result as a squared length, which lets callers compare with a
// plain radius.
float SegmentDistance(const TVector2& a, const TVector2& b, const TVector2& p)
{
    return std::sqrt(Segment2D{a, b - a}.DistanceToPoint(p));
}

/// 3 inside the funnel, 1 beyond side A, 2 beyond side B, 0 beyond both; the sides themselves are inside.
int Classify(const TFunnel& funnel, const TVector2& v)
{
    const bool beyondA = Cross(funnel.sideA, v) > 0.0f;
    const bool beyondB = Cross(funnel.sideB, v) < 0.0f;
    if (beyondA)
        return beyondB ? 0 : 1;
    return beyondB ? 2 : 3;
}

// Both sides are stored relative to the apex, so moving the apex alone would leave them wrong.
// Validity depends on their order: sides (0, 1) and (1, 0) give 1 and are valid, the same two
// exchanged give -1 and are not. Sides on one line give 0 and still count as valid.
TFunnel MakeFunnel(const TVector2& apex, const TVector2& sideAEnd, const TVector2& sideBEnd)
{
    TFunnel funnel;
    funnel.apex = apex;
    funnel.sideA = sideAEnd - apex;
    funnel.sideB = sideBEnd - apex;
    funnel.valid = funnel.sideA.y * funnel.sideB.x - funnel.sideB.y * funnel.sideA.x >= 0.0f;
    return funnel;
}
} // namespace

CPathPlanner::CPathPlanner(EOpenList openListKind) : openList(openListKind) {}

CPathPlanner::~CPathPlanner()
{
    ready = false;
}

// Must run before Start, which refuses to work on a planner that was not reset. A null map is
// accepted here and turned down there.
bool CPathPlanner::Reset(CNavMap* navMap)
{
    ready = true;
    head = SPathNode{};
    head.g = head.h = 0.0f;
    head.depth = 0;
    map = navMap;
    query = SPathQuery{};
    return true;
}

// Checks the request, prepares the target path and runs the search. Each early refusal leaves the
// target as it was; once the checks pass, its old content is cleared or cut down even if no route
// is found afterwards.
bool CPathPlanner::Start(const TPosMundo& startPos, const TPosMundo& goalPos, CPath* target,
                         const SPathQuery& request)
{
    query = request;
    mask = query.uMask;
    if (!ready || map == nullptr || startPos.sec == nullptr || goalPos.sec == nullptr || target == nullptr)
        return false;
    // An unusable goal sector can never be entered, so it is accepted only when stopping nearby is
    // allowed and a set of raised sectors is given for the sight test.
    if (!goalPos.sec->IsUsable(mask) && !(query.bAcceptNear && query.pAllowedRaised != nullptr))
        return false;
    // A troop with both limits set keeps that range of its expanded segments; in other cases the
    // path starts empty.
    if (query.bTroop && query.iKeepFrom != -1 && query.iKeepTo != -1)
        target->KeepExpanded(query.iKeepFrom, query.iKeepTo, false);
    else
        target->Clear();
    start = startPos;
    goal = goalPos;
    path = target;
    // The requested wall separation can widen the clearance but never bring it under 20.
    clearance = std::max(20.0f, query.fWallSeparation);
    costTable = query.iCostTable;
    nearRecorded = false;
    nodeCount = 0;
    // The helpers below reach the buffers through this pointer, so it is set only while Search
    // runs.
    scratch = &ThreadScratch();
    const bool found = Search();
    scratch = nullptr;
    return found;
}

bool CPathPlanner::Search()
{
    // Flag 0x2 skips the straight attempt when start and goal lie in different sectors.
    if (!((query.uDirectFlags & 0x2) != 0 && start.sec->id != goal.sec->id) && TryDirect())
        return true;

    // Drops all sector marks, including those left by the wall probes of the straight attempt; a
    // leftover mark would make Expand take an unvisited sector for a known one.
    map->NewStamp();
    SSearchScratch& s = *scratch;
    if (s.nodes.capacity() == 0)
        s.nodes.reserve(kReservedNodes);
    s.nodes.clear();
    s.open.clear();
    if (s.slots.empty())
        s.slots.resize(kInitialSlots);
    // Raising the generation empties the slot table without touching it. On wrap-around the slots
    // are reset and counting resumes at 1, because 0 is what fresh slots carry and must keep
    // meaning empty.
    if (++s.generation == 0)
    {
        for (SSectorSlot& slot : s.slots)
            slot.generation = 0;
        s.generation = 1;
    }
    s.slotsUsed = 0;
    head.prev = head.next = -1;
    orderCounter = 0;
    PushStart();
    int32_t node = FirstOpen();
    bool found = false;
    for (;;)
    {
        // Expand closes the node and returns the best open one, which is tested for the goal
        // before its own expansion. The empty check has to come first, since Expand returns -1
        // when nothing is open and Node must not receive that.
        node = Expand(node);
        if (OpenEmpty())
            break;
        if (IsGoal(Node(node)))
        {
            found = true;
            break;
        }
    }
    nodeCount = s.nodes.size();
    // The goal becomes the spot from which it was reached closely enough. This must precede
    // BuildPoints, which writes the goal as the last point.
    if (query.bAcceptNear && nearRecorded)
        goal = map->Locate(nearestPoint, mask);
    if (!found)
        return false;
    BuildPoints(Node(node));
    path->BuildPortals();
    PullString();
    path->ClearPortals();
    path->ComputeLength();
    return true;
}

bool CPathPlanner::StraightLineTest(const TPosMundo& from, const TPosMundo& to) const
{
    if (query.pAllowedRaised != nullptr)
        return map->IsLineClearOfOccluders(from, to, *query.pAllowedRaised);
    return map->IsLineClearByOcclusion(from, to);
}

// Tries to walk the straight line through the sectors and, if nothing blocks it, appends the
// start, one adjusted crossing per border and the goal. On failure the points and the goal are put
// back, so the sector search begins from the original request.
bool CPathPlanner::TryDirect()
{
    if ((query.uDirectFlags & 0x1) != 0 && start.sec != goal.sec)
        return false;
    auto& points = path->m_puntosRuta;
    // Only what this attempt appends is taken back when it fails: a troop's kept segments stay.
    const size_t kept = points.size();
    points.push_back(start);
    const TPosMundo rememberedGoal = goal;
    TPosMundo walkTarget = goal;
    const auto fail = [&]()
    {
        points.resize(kept);
        goal = rememberedGoal;
        return false;
    };
    if (query.bAcceptNear)
    {
        const float d = Dist(start.pos, goal.pos);
        // Already within the accepted distance, or exactly on the goal: the straight route is
        // taken only if the goal can be seen from the start. The negated comparison also keeps a
        // zero distance out of the division below.
        if (d <= query.fNearDistance || !(d > 0.0f))
        {
            if (!StraightLineTest(start, goal))
                return fail();
        }
        else
        {
            // The point on the line at the accepted distance before the goal. With start and goal
            // 100 apart and an accepted distance of 30, the factor is 0.3 and the point lies 70
            // from the start.
            const TVector2 p = goal.pos + (start.pos - goal.pos) * (query.fNearDistance / d);
            const TPosMundo located = map->Locate(p, mask);
            TSector* const atP = map->FindSectorAt(p);
            const float fromStart = Dist(start.pos, located.pos);
            if (!StraightLineTest(located, goal) && fromStart <= query.fNearDistance)
                return fail();
            // The goal moves only if the located point differs from the start; otherwise the route
            // would shrink to nothing.
            if (fromStart > 0.00001f)
            {
                goal = {located.pos, atP};
                walkTarget = {p, atP};
            }
        }
    }
    CSectorWalk walk;
    if (!walk.Begin(start.pos, start.sec, walkTarget.pos, walkTarget.sec))
        return fail();
    // The whole line is walked before any crossing is adjusted: most attempts across a map are blocked, and
    // the clearance probes of the crossings before the block would be wasted.
    std::vector<SWalkStep>& steps = scratch->walkSteps;
    steps.clear();
    // A ceiling on the crossings, so a walk that keeps stepping between sectors still ends, as a
    // failure.
    const size_t limit = 2 * map->GetSectors().size() + 2;
    while (!walk.Step())
    {
        if (steps.size() >= limit || !walk.current->IsUsable(mask) || walk.exitEdge == nullptr)
            return fail();
        steps.push_back({walk.CurrentPoint(), walk.previous, walk.exitEdge, walk.current});
    }
    if (walk.blocked)
        return fail();
    TVector2 previous = start.pos;
    // Each adjusted crossing becomes the previous point of the next one, because the troop variant
    // judges the two sides of the line arriving from there.
    for (const SWalkStep& step : steps)
    {
        TVector2 crossing = step.point;
        if (query.bTroop)
            AdjustCrossingTroop(step.left, *step.edge, crossing, previous);
        else
            AdjustCrossing(step.left, *step.edge, crossing, true);
        step.entered->NudgeToCentre(crossing);
        points.push_back({crossing, step.entered});
        previous = crossing;
    }
    points.push_back(goal);
    path->ComputeLength();
    return true;
}

// Opens the search with the start sector. Parent -1 tells the cost and crossing code to measure
// from the start position instead of a border crossing, and depth 1 counts this sector as the
// first of the chain.
void CPathPlanner::PushStart()
{
    map->SetMark(start.sec);
    SPathNode node;
    node.g = node.h = 0.0f;
    node.parent = -1;
    node.depth = 1;
    node.edgeIndex = -1;
    node.sector = start.sec;
    scratch->nodes.push_back(node);
    const int32_t index = static_cast<int32_t>(scratch->nodes.size() - 1);
    RememberNode(start.sec, index);
    InsertOpen(index);
}

// The reference is good only until a node is added, since growth of the vector may move all nodes;
// indices stay valid and are what links and parents store.
SPathNode& CPathPlanner::Node(int32_t index)
{
    return scratch->nodes[static_cast<size_t>(index)];
}

// Puts a node in the open set under its current f. The fresh order number makes the newest of
// equal nodes come first in both kinds of open list and tells a node's current heap entry from
// older ones.
void CPathPlanner::InsertOpen(int32_t index)
{
    std::vector<SPathNode>& nodes = scratch->nodes;
    SPathNode& node = nodes[static_cast<size_t>(index)];
    node.index = index;
    node.order = ++orderCounter;
    node.open = true;
    const float f = node.g + node.h;
    if (openList == EOpenList::Heap)
    {
        HeapPush(scratch->open, {OpenKey(f, node.order), index});
        return;
    }
    // The linked list is kept ascending by f, with head as its sentinel. The walk stops at the
    // first node that is not smaller, so a new 5 in the list 3, 5, 5 lands directly after the 3.
    int32_t before = head.next;
    int32_t after = -1;
    while (before != -1)
    {
        const SPathNode& other = nodes[static_cast<size_t>(before)];
        if (!(other.g + other.h < f))
            break;
        after = before;
        before = other.next;
    }
    node.prev = after;
    node.next = before;
    (after == -1 ? head.next : nodes[static_cast<size_t>(after)].next) = index;
    (before == -1 ? head.prev : nodes[static_cast<size_t>(before)].prev) = index;
}

void CPathPlanner::Unlink(int32_t index)
{
    std::vector<SPathNode>& nodes = scratch->nodes;
    SPathNode& node = nodes[static_cast<size_t>(index)];
    node.open = false;
    // The heap's entry goes stale and is dropped when it reaches the top.
    if (openList == EOpenList::Heap)
        return;
    (node.prev == -1 ? head.next : nodes[static_cast<size_t>(node.prev)].next) = node.next;
    (node.next == -1 ? head.prev : nodes[static_cast<size_t>(node.next)].prev) = node.prev;
    node.prev = node.next = -1;
}

void CPathPlanner::Reposition(int32_t index)
{
    Unlink(index);
    InsertOpen(index);
}

// Returns the best open node without removing it, or -1. Expand removes it later through Unlink,
// so repeated calls give the same answer.
int32_t CPathPlanner::FirstOpen()
{
    if (openList != EOpenList::Heap)
        return head.next;
    std::vector<SOpenEntry>& open = scratch->open;
    while (!open.empty())
    {
        const SOpenEntry& top = open.front();
        const SPathNode& node = Node(top.node);
        // The low half of the key gives back the order it was pushed with. A closed node fails the
        // first test, and a repositioned one fails the second for its older entries.
        if (node.open && 0xFFFFFFFFu - static_cast<uint32_t>(top.key) == node.order)
            return top.node;
        HeapPop(open);
    }
    return -1;
}

bool CPathPlanner::OpenEmpty()
{
    return FirstOpen() == -1;
}

// Returns the sector's node only while it is open; a closed or unknown sector gives -1. Probing
// ends at the first slot of another generation, which exists because RememberNode keeps at least
// half of the table free.
int32_t CPathPlanner::FindOpen(const TSector* sector) const
{
    const SSearchScratch& s = *scratch;
    const size_t last = s.slots.size() - 1;
    for (size_t i = SlotOf(sector, s.slots.size());; i = (i + 1) & last)
    {
        const SSectorSlot& slot = s.slots[i];
        if (slot.generation != s.generation)
            return -1;
        if (slot.sector == sector)
            return s.nodes[static_cast<size_t>(slot.node)].open ? slot.node : -1;
    }
}

void CPathPlanner::RememberNode(const TSector* sector, int32_t node)
{
    SSearchScratch& s = *scratch;
    // The table doubles before it would be more than half full: 1024 slots take 512 sectors, and
    // the 513th brings 2048. Current entries are hashed again because the mask changes, and older
    // ones are dropped.
    if (2 * (s.slotsUsed + 1) > s.slots.size())
    {
        std::vector<SSectorSlot> old(2 * s.slots.size());
        old.swap(s.slots);
        for (const SSectorSlot& slot : old)
            if (slot.generation == s.generation)
            {
                size_t i = SlotOf(slot.sector, s.slots.size());
                while (s.slots[i].generation == s.generation)
                    i = (i + 1) & (s.slots.size() - 1);
                s.slots[i] = slot;
            }
    }
    size_t i = SlotOf(sector, s.slots.size());
    while (s.slots[i].generation == s.generation)
        i = (i + 1) & (s.slots.size() - 1);
    s.slots[i] = {sector, node, s.generation};
    ++s.slotsUsed;
}

// Closes a node and offers its sector's usable neighbours to the open set. An unmarked neighbour
// gets a new node, a marked one is relaxed if still open, and a closed one is not opened again, so
// each sector has at most one node per search.
int32_t CPathPlanner::Expand(int32_t index)
{
    TSector* sector = Node(index).sector;
    map->SetMark(sector);
    Unlink(index);
    for (const TArista& edge : sector->edges)
        if (edge.neighbour != nullptr)
            __builtin_prefetch(edge.neighbour);
    // Every step out of this sector runs through it: one factor for all of them.
    stepFactor = GetTerrainCost(costTable, sector->terrain);
    for (size_t i = 0; i < sector->edges.size(); ++i)
    {
        const TArista& edge = sector->edges[i];
        TSector* neighbour = edge.neighbour;
        if (neighbour == nullptr || !neighbour->IsUsable(mask))
            continue;
        if (map->HasMark(neighbour))
        {
            const int32_t open = FindOpen(neighbour);
            if (open != -1)
                Relax(index, edge, static_cast<int32_t>(i), open);
        }
        else
        {
            AddNode(index, edge, static_cast<int32_t>(i));
        }
    }
    return FirstOpen();
}

// Chooses where a step crosses a border: where the line from the parent's crossing to the goal
// meets the edge, or else the edge's end nearer the goal. From (0, 0) to goal (10, 0) over the
// edge (5, -2) to (5, 6), k is -80, s is 0.5 and t is 0.25, giving (5, 0).
TVector2 CPathPlanner::CrossingPoint(const SPathNode& from, const TArista& edge) const
{
    const TVector2 origin = from.parent == -1 ? start.pos : TVector2{from.crossX, from.crossZ};
    const TVector2 e = edge.end - edge.start;
    const TVector2 d = goal.pos - origin;
    // Line2D::IntersectLines's crossing case, term for term, inlined: every new node computes one.
    const TVector2 gap = edge.start - origin;
    const float k = e.x * d.y - d.x * e.y;
    // Compares the squared sine of the angle between the lines with 0.000001, so nearly parallel
    // ones, and an edge or line of zero length, take the fallback instead of dividing by a tiny k.
    if (k * k > 0.000001f * Dot(d, d) * Dot(e, e))
    {
        const float s = (e.x * gap.y - e.y * gap.x) / k;
        const float t = (d.x * gap.y - gap.x * d.y) / k;
        if (s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f)
            return edge.start + e * t;
    }
    const TVector2 toStart = goal.pos - edge.start;
    const TVector2 toEnd = goal.pos - edge.end;
    return Dot(toEnd, toEnd) < Dot(toStart, toStart) ? edge.end : edge.start;
}

// The terrain factor belongs to the sector being left and the extra cost to the one entered, and
// the factor scales both: factor 2, distance 30 and extra 5 make 70. A sector index beyond the
// extra list adds nothing.
float CPathPlanner::StepCost(const SPathNode& from, const TVector2& crossing, const TSector* entered) const
{
    const TVector2 origin = from.parent == -1 ? start.pos : TVector2{from.crossX, from.crossZ};
    float extra = 0.0f;
    if (query.pExtraCost != nullptr)
        if (const size_t index = map->IndexOf(entered); index < query.pExtraCost->size())
            extra = (*query.pExtraCost)[index];
    return stepFactor * (Dist(origin, crossing) + extra);
}

// Everything read from the parent is used before push_back, which may move the nodes and leave
// that reference dangling. Marking the neighbour afterwards sends later encounters to Relax.
void CPathPlanner::AddNode(int32_t from, const TArista& edge, int32_t edgeIndex)
{
    std::vector<SPathNode>& nodes = scratch->nodes;
    const SPathNode& parent = nodes[static_cast<size_t>(from)];
    const TVector2 crossing = CrossingPoint(parent, edge);
    SPathNode node;
    node.sector = edge.neighbour;
    node.parent = parent.index;
    node.edgeIndex = edgeIndex;
    node.crossX = crossing.x;
    node.crossZ = crossing.y;
    node.g = parent.g + StepCost(parent, crossing, edge.neighbour);
    node.h = Dist(goal.pos, crossing);
    node.depth = parent.depth + 1;
    nodes.push_back(node);
    const int32_t index = static_cast<int32_t>(nodes.size() - 1);
    RememberNode(edge.neighbour, index);
    InsertOpen(index);
    map->SetMark(edge.neighbour);
    PrefetchEdges(edge.neighbour);
}

// Moves an open node to a better parent. It has not been expanded, so no child depends on its old
// cost or depth.
void CPathPlanner::Relax(int32_t from, const TArista& edge, int32_t edgeIndex, int32_t index)
{
    std::vector<SPathNode>& nodes = scratch->nodes;
    const SPathNode& parent = nodes[static_cast<size_t>(from)];
    const TVector2 crossing = CrossingPoint(parent, edge);
    const float g = parent.g + StepCost(parent, crossing, edge.neighbour);
    const float h = Dist(goal.pos, crossing);
    SPathNode& node = nodes[static_cast<size_t>(index)];
    // The totals are compared, not g alone, because another border also means another crossing and
    // so another h. A tie keeps the earlier parent.
    if (!(g + h < node.g + node.h))
        return;
    node.parent = parent.index;
    node.edgeIndex = edgeIndex;
    node.crossX = crossing.x;
    node.crossZ = crossing.y;
    node.g = g;
    node.h = h;
    // BuildPoints sizes the route from the depth, so it must follow the new parent chain.
    node.depth = parent.depth + 1;
    Reposition(index);
}

// A node ends the search in the goal's sector or, if stopping nearby is allowed, in a sector whose
// nearest border point is closer than the accepted distance and has a clear line to the goal. That
// point is remembered for Search to adopt as the goal.
bool CPathPlanner::IsGoal(const SPathNode& node)
{
    if (node.sector == goal.sec)
        return true;
    if (!query.bAcceptNear)
        return false;
    TVector2 nearest{};
    const float d = node.sector->NearestWallPoint(goal.pos, 0.001f, nearest);
    if (d < query.fNearDistance && StraightLineTest({nearest, node.sector}, goal))
    {
        nearestPoint = nearest;
        nearRecorded = true;
        return true;
    }
    return false;
}

// Follows the parents back from the last node and fills the points from the end. Sector centres
// serve as placeholders until PullString moves them; the first is replaced by the exact start, and
// the goal takes the additional last place.
void CPathPlanner::BuildPoints(const SPathNode& goalNode)
{
    auto& points = path->m_puntosRuta;
    const size_t depth = static_cast<size_t>(goalNode.depth);
    points.assign(depth + 1, TPosMundo{});
    size_t k = depth;
    for (int32_t at = goalNode.index; at != -1 && k > 0; at = Node(at).parent)
    {
        --k;
        TSector* sector = Node(at).sector;
        points[k] = {sector->centre, sector};
    }
    points[depth] = goal;
    points[0] = start;
}

// Narrows the funnel by one portal, or reports the side round which the route must bend. A
// collapse also invalidates the funnel, as the caller has to build a new one from the next apex.
CPathPlanner::ECollapse CPathPlanner::FunnelStep(size_t portal)
{
    const TArista& edge = *path->portals[portal].second;
    // A funnel left invalid by its first portal is rebuilt from this one at the same apex.
    if (!funnel.valid)
    {
        funnel = MakeFunnel(funnel.apex, edge.start, edge.end);
        return ECollapse::None;
    }
    TFunnel next = MakeFunnel(funnel.apex, edge.start, edge.end);
    // An edge may run either way as seen from the apex, so its ends are exchanged when the first
    // assignment gives the wrong order.
    if (!next.valid)
        next = MakeFunnel(funnel.apex, edge.end, edge.start);
    if (!next.valid)
    {
        switch (Classify(funnel, goal.pos - funnel.apex))
        {
        case 3:
            funnel = next;
            return ECollapse::None;
        case 2:
            funnel.valid = false;
            return ECollapse::SideB;
        default:
            funnel.valid = false;
            return ECollapse::SideA;
        }
    }
    // Each new side is judged against the current funnel. Both inside replaces it, one inside
    // narrows that side alone, and a portal reaching past both sides changes nothing. A portal
    // wholly past side B gives 2 and 2 and collapses there; wholly past side A gives 1 and 1.
    const int sideA = Classify(funnel, next.sideA);
    const int sideB = Classify(funnel, next.sideB);
    ECollapse result = ECollapse::None;
    if (sideA == 3)
    {
        if (sideB == 3)
            funnel = next;
        else if (sideB == 2)
            funnel.sideA = next.sideA;
        else
            result = ECollapse::SideA;
    }
    else if (sideA == 1)
    {
        if (sideB == 3)
            funnel.sideB = next.sideB;
        else if (sideB != 2)
            result = ECollapse::SideA;
    }
    else
    {
        result = sideA == 2 ? ECollapse::SideB : ECollapse::SideA;
    }
    if (result != ECollapse::None)
        funnel.valid = false;
    return result;
}

// The last step, with the goal in place of a portal: inside the funnel the route runs straight to
// it, beyond one side it bends there first.
CPathPlanner::ECollapse CPathPlanner::FunnelGoal()
{
    switch (Classify(funnel, goal.pos - funnel.apex))
    {
    case 1:
        funnel.valid = false;
        return ECollapse::SideA;
    case 2:
        funnel.valid = false;
        return ECollapse::SideB;
    case 3:
        funnel.valid = false;
        return ECollapse::Goal;
    default:
        return ECollapse::None;
    }
}

// Moves the placeholder points onto the borders. Each collapse fixes just one point, on the portal
// after the apex; that point becomes the new apex and the scan restarts behind it, so portals
// ahead may be looked at many times.
void CPathPlanner::PullString()
{
    auto& points = path->m_puntosRuta;
    const size_t n = points.size();
    // With fewer than three points there is no border to cross, and the index arithmetic below
    // relies on portal k lying between points k and k + 1.
    if (n < 3 || path->portals.size() + 2 != n)
        return;
    // A chain whose consecutive sectors share no edge cannot be pulled; its centres are kept.
    for (const CPath::TPortal& portal : path->portals)
        if (portal.second == nullptr)
            return;
    size_t apexIndex = 0;
    const TArista* first = path->portals[0].second;
    funnel = MakeFunnel(start.pos, first->start, first->end);
    for (size_t i = 1; i <= n - 2;)
    {
        // Portals end at index n - 3, so i = n - 2 stands for the goal.
        const ECollapse collapse = i < n - 2 ? FunnelStep(i) : FunnelGoal();
        if (collapse == ECollapse::None)
        {
            ++i;
            continue;
        }
        const TVector2 direction = collapse == ECollapse::SideA   ? funnel.sideA
                                   : collapse == ECollapse::SideB ? funnel.sideB
                                                                  : goal.pos - funnel.apex;
        const size_t k = apexIndex;
        const TArista& edge = *path->portals[k].second;
        const TVector2 apex = funnel.apex;
        TVector2 point{};
        float s = 0.0f;
        float t = 0.0f;
        // The bend direction may miss the edge or run parallel to it; the edge point closest to
        // the apex is used then.
        if (Line2D{apex, direction}.IntersectLines(Line2D{edge.start, edge.end - edge.start}, s, t) ==
            kLinesCross)
            point = edge.start + (edge.end - edge.start) * t;
        else
            point = ClosestPointOnSegment2D(edge.start, edge.end, apex);
        if (query.bTroop)
            AdjustCrossingTroop(points[k].sec, edge, point, apex);
        else
            AdjustCrossing(points[k].sec, edge, point, false);
        if (points[k + 1].sec != nullptr)
            points[k + 1].sec->NudgeToCentre(point);
        // Only the position changes. The sector stays the one entered through this portal, which
        // the next round passes on as the sector to probe from.
        points[k + 1].pos = point;
        apexIndex = k + 1;
        funnel.apex = point;
        funnel.valid = false;
        // The new funnel already contains portal k + 1, so scanning resumes one further. After the
        // last portal, k = n - 3, this gives n - 1 and ends the loop.
        i = k + 2;
        if (k + 1 < n - 2)
        {
            const TArista* next = path->portals[k + 1].second;
            funnel = MakeFunnel(point, next->start, next->end);
        }
    }
}

// Slides a crossing along its edge away from a nearby wall. The flag decides about edges shorter
// than four clearances: the straight attempt leaves such crossings alone, while the funnel pass
// still shifts them.
void CPathPlanner::AdjustCrossing(TSector* sector, const TArista& edge, TVector2& point, bool shortEdgeFlag)
{
    const float dA = Dist(point, edge.start);
    const float dB = Dist(point, edge.end);
    // With no wall in reach the point only has to leave the very end of the edge, so it moves one
    // unit inwards.
    if (!WallNear(sector, point, edge, clearance))
    {
        if (dA <= 1.0f || dB <= 1.0f)
            point = point + (dB <= dA ? Towards(edge.end, edge.start) : Towards(edge.start, edge.end));
        return;
    }
    if (!(dA < clearance || dB < clearance))
        return;
    const bool fromStart = dA < clearance;
    const TVector2 chosen = fromStart ? edge.start : edge.end;
    const TVector2 other = fromStart ? edge.end : edge.start;
    const float dC = Dist(point, chosen);
    const float half = 0.5f * Dist(edge.start, edge.end);
    float t = clearance;
    // With clearance 20, an edge of 200 has half 100 and the point goes 20 from the chosen end. An
    // edge of 60 has half 30: a point 5 from the end goes to 25, and one at 15 would go to 35 but
    // stops at the middle.
    if (2.0f * clearance > half)
    {
        if (shortEdgeFlag)
            return;
        t = 20.0f + dC;
    }
    t = std::min(t, half);
    point = chosen + Towards(chosen, other) * t;
}

// The variant for troops looks at walls on each side of the line of travel separately. Corner
// flags on the edge settle the case without a probe; otherwise two probes decide from which end
// the point is set off.
void CPathPlanner::AdjustCrossingTroop(TSector* sector, const TArista& edge, TVector2& point,
                                       const TVector2& previous)
{
    const float dA = Dist(point, edge.start);
    const float dB = Dist(point, edge.end);
    const bool nearEnd = dB <= dA;
    const TVector2 nearer = nearEnd ? edge.end : edge.start;
    const TVector2 u = Towards(nearer, nearEnd ? edge.start : edge.end);
    const TVector2 midpoint = (edge.start + edge.end) * 0.5f;
    // The four-unit shift happens in all cases, yet dA and dB keep the distances from before it,
    // and the clearance tests below use those older values.
    point = point + u * 4.0f;
    const auto bothWalls = [&]()
    {
        // With walls on both sides, a clearance of 20 fits twice into an edge of 50, so a point
        // too near an end is set 20 from it. An edge of 40 or less gets its midpoint.
        if (2.0f * clearance < edge.length)
        {
            if (std::min(dA, dB) < clearance)
                point = nearer + u * clearance;
        }
        else
        {
            point = midpoint;
        }
    };
    const bool cornerStart = (edge.flags & kCornerAtStart) != 0;
    const bool cornerEnd = (edge.flags & kCornerAtEnd) != 0;
    if (cornerStart && cornerEnd)
    {
        bothWalls();
        return;
    }
    if (cornerEnd)
    {
        // The limit keeps 20 units to the other end: clearance 50 on an edge of 60 puts the point
        // 40 from this end.
        if (dB < clearance)
            point = edge.end + Towards(edge.end, edge.start) * std::min(clearance, edge.length - 20.0f);
        return;
    }
    if (cornerStart)
    {
        if (dA < clearance)
            point = edge.start + Towards(edge.start, edge.end) * std::min(clearance, edge.length - 20.0f);
        return;
    }
    float g1 = 0.0f;
    float g2 = 0.0f;
    // Both calls use the same line through previous and point; reversing its direction makes the
    // second one examine the other half-plane.
    const bool side1 = WallNearSide(sector, point, edge, clearance, previous, point - previous, g1);
    const bool side2 = WallNearSide(sector, point, edge, clearance, point, previous - point, g2);
    if (side1 && side2)
    {
        bothWalls();
    }
    else if (side1)
    {
        // With clearance 20 and a wall found at 12, h is 8 and the point is set 8 from the end of
        // the edge. A wall exactly at the clearance leaves it unchanged.
        const float h = clearance - g1;
        if (h > 0.0f)
            point = edge.end + Towards(edge.end, edge.start) * std::min(h, edge.length - 20.0f);
    }
    else if (side2)
    {
        const float h = clearance - g2;
        if (h > 0.0f)
            point = edge.start + Towards(edge.start, edge.end) * std::min(h, edge.length - 20.0f);
    }
    else
    {
        // Measured afresh, because the point has moved since dA and dB were taken.
        const float nowA = Dist(point, edge.start);
        const float nowB = Dist(point, edge.end);
        if (nowA <= 1.0f || nowB <= 1.0f)
            point = point + (nowB <= nowA ? Towards(edge.end, edge.start) : Towards(edge.start, edge.end));
    }
}

// Spreads from the sector across borders within the radius and reports whether one of them has no
// usable sector behind it. Borders out of reach are not crossed, so the flood stays around the
// point.
bool CPathPlanner::WallNear(TSector* sector, const TVector2& point, const TArista& edge, float radius)
{
    // Narrow passes keep no clearance.
    if ((edge.neighbour != nullptr && (edge.neighbour->terrain & TT_PASO_ESTRECHO) != 0) ||
        (edge.owner != nullptr && (edge.owner->terrain & TT_PASO_ESTRECHO) != 0))
        return false;
    if (sector == nullptr)
        return false;
    // The probe takes over the map's marks, so it may run only before or after the sector search;
    // during it, the search would lose track of its visited sectors.
    map->NewStamp();
    std::vector<TSector*>& queue = scratch->probeQueue;
    queue.assign(1, sector);
    map->SetMark(sector);
    // Indexed on purpose: the queue grows inside the loop, and growth would invalidate iterators.
    for (size_t at = 0; at < queue.size(); ++at)
    {
        TSector* current = queue[at];
        map->SetMark(current);
        for (const TArista& wall : current->edges)
        {
            if (SegmentFarFrom(wall.start, wall.end, point, radius) ||
                SegmentDistance(wall.start, wall.end, point) > radius)
                continue;
            TSector* neighbour = wall.neighbour;
            if (neighbour == nullptr || !neighbour->IsUsable(mask))
                return true;
            if (!map->HasMark(neighbour) && queue.size() < kProbeLimit)
            {
                map->SetMark(neighbour);
                queue.push_back(neighbour);
            }
        }
    }
    return false;
}

// Like WallNear, but counts only borders lying wholly in the half-plane given by origin and
// direction, and has no exception for narrow passes. It reports the first wall met, not
// necessarily the nearest, and writes wallDistance only when it returns true.
bool CPathPlanner::WallNearSide(TSector* sector, const TVector2& point, const TArista& edge, float radius,
                                const TVector2& origin, const TVector2& direction, float& wallDistance)
{
    map->NewStamp();
    std::vector<TSector*>& queue = scratch->probeQueue;
    queue.clear();
    // Starts from both the edge's owner and the given sector; the mark keeps them from being
    // queued twice when they are the same.
    for (TSector* first : {edge.owner, sector})
        if (first != nullptr && !map->HasMark(first))
        {
            map->SetMark(first);
            queue.push_back(first);
        }
    // For origin (0, 0) and direction (1, 0) this accepts points with y at or below 0. Points on
    // the line count for both directions, and a zero direction accepts every point.
    const auto onSide = [&](const TVector2& e)
    { return direction.x * (e.y - origin.y) - direction.y * (e.x - origin.x) <= 0.0f; };
    for (size_t at = 0; at < queue.size(); ++at)
    {
        for (const TArista& wall : queue[at]->edges)
        {
            if (!onSide(wall.start) || !onSide(wall.end) ||
                SegmentFarFrom(wall.start, wall.end, point, radius))
                continue;
            const float distance = SegmentDistance(wall.start, wall.end, point);
            if (distance > radius)
                continue;
            TSector* neighbour = wall.neighbour;
            if (neighbour == nullptr || !neighbour->IsUsable(mask))
            {
                wallDistance = distance;
                return true;
            }
            if (!map->HasMark(neighbour) && queue.size() < kProbeLimit)
            {
                map->SetMark(neighbour);
                queue.push_back(neighbour);
            }
        }
    }
    return false;
}
} // namespace game
