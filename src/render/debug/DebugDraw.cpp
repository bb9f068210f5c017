// Debug drawing: the four primitive lists, scopes, and the pass that streams them in chunks of 128.
#include "render/debug/DebugDraw.h"

#include "core/math/Matrix4.h"
#include "platform/d3d9/D3D9Types.h"
#include "render/StateBlock.h"
#include "render/device/GrxDevice.h"
#include "render/device/GrxResources.h"
#include "render/frame/QuadBuffers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// The FVF codes describe the vertex structs below to Direct3D, so fields and codes must change
// together: position then diffuse colour, with XYZRHW adding the fourth float for vertices that
// are already in screen space.
constexpr uint32_t kWorldFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr uint32_t kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
// Ties DrawList to the buffer sizes in InitDebugDraw: 128 lines need 256 vertices and 128
// triangles need 384. Raising it without enlarging those buffers would make a full chunk lock more
// vertices than a buffer holds.
constexpr uint32_t kChunk = 128;

struct SDebugWorldVertex
{
    float fX, fY, fZ;
    uint32_t uColour;
};
// Pretransformed vertex: Direct3D takes the position as final pixels, so neither the world matrix
// nor the camera affects it.
struct SDebugScreenVertex
{
    float fX, fY, fZ, fRhw;
    uint32_t uColour;
};

using SWorldLine = SDebugWorldLine;
// Kept in virtual screen units; the scaling to pixels waits until WriteVertex, so the scale used
// is the one in force at draw time.
struct SScreenLine
{
    TVector2 a, b;
    uint32_t uColour;
};
using SWorldTriangle = SDebugWorldTriangle;
struct SScreenTriangle
{
    TVector2 a, b, c;
    uint32_t uColour;
};

/// List order: screen lines, world lines, world triangles, screen triangles.
struct SScope
{
    // While a scope is open its counts stay 0; EndDebugScope fills them in and clears this flag.
    bool bOpen = false;
    // Holds a counted reference, taken in BeginDebugScope and given back in ClearDebug; null means
    // no extra state.
    CGrxStateBlock* pBlock = nullptr;
    // Ranges are indices into the four lists, not pointers, so they survive the vectors growing
    // but mean nothing once the lists are cleared.
    uint32_t aStart[4] = {};
    uint32_t aCount[4] = {};
};

// The state shared by all functions here. Recording calls append to the four vectors, scopes mark
// index ranges over them, DrawDebug reads both, and ClearDebug empties them. Drawing does not
// consume the lists, so without a ClearDebug the same primitives are drawn again by the next pass.
struct SDebugState
{
    // Checked wherever a primitive is appended. Scopes ignore it, so they are still opened and
    // closed while recording is off, just with nothing new in them.
    bool bRecording = true;
    std::vector<SScreenLine> vScreenLines;
    std::vector<SWorldLine> vWorldLines;
    std::vector<SWorldTriangle> vWorldTriangles;
    std::vector<SScreenTriangle> vScreenTriangles;
    std::vector<SScope> vScopes;
    CGrxVertexBuffer* pWorldLines = nullptr;
    CGrxVertexBuffer* pScreenLines = nullptr;
    CGrxVertexBuffer* pWorldTriangles = nullptr;
    CGrxVertexBuffer* pScreenTriangles = nullptr;
    CGrxStateBlock* pWorldBlock = nullptr;
    CGrxStateBlock* pScreenBlock = nullptr;

    // The order 0 to 3 is the one SScope uses for its ranges and DrawDebug for its subscripts; all
    // three must agree.
    void Sizes(uint32_t (&a)[4]) const
    {
        a[0] = static_cast<uint32_t>(vScreenLines.size());
        a[1] = static_cast<uint32_t>(vWorldLines.size());
        a[2] = static_cast<uint32_t>(vWorldTriangles.size());
        a[3] = static_cast<uint32_t>(vScreenTriangles.size());
    }
};

// Built on first use, so recording works before InitDebugDraw has run; only drawing needs the
// buffers.
SDebugState& State()
{
    static SDebugState s_state;
    return s_state;
}

// Takes the pointer by reference so that it ends up null: a second release does nothing, and the
// null checks in InitDebugDraw and MakeBuffer see that the object has to be made again.
template <typename T> void Release(T*& p)
{
    if (p != nullptr)
        p->Release();
    p = nullptr;
}

// Keeps a buffer that already exists, so repeated initialisation does not leak one. uCount is in
// vertices. The dynamic usage is what permits the DISCARD lock in DrawList, and Direct3D 9
// requires default-pool resources to be released before a device reset.
bool MakeBuffer(CGrxVertexBuffer*& pBuffer, uint32_t uCount, uint32_t uSize, uint32_t uFvf)
{
    if (pBuffer == nullptr && GetGrxDevice() != nullptr)
        pBuffer = GetGrxDevice()->CreateVertexBuffer(uCount, uSize, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                                     uFvf, D3DPOOL_DEFAULT);
    return pBuffer != nullptr;
}

/// Where the entries recorded after the last scope begin.
void CloseImplicitScope()
{
    SDebugState& s = State();
    uint32_t aStart[4] = {};
    if (!s.vScopes.empty())
    {
        const SScope& last = s.vScopes.back();
        // A closed scope ends at start + count, while an open one has no count yet, so its own
        // start is used and its entries fall into the implicit scope.
        for (int i = 0; i < 4; ++i)
            aStart[i] = last.aStart[i] + (last.bOpen ? 0 : last.aCount[i]);
    }
    uint32_t aSize[4];
    s.Sizes(aSize);
    SScope scope;
    bool bAny = false;
    for (int i = 0; i < 4; ++i)
    {
        scope.aStart[i] = aStart[i];
        scope.aCount[i] = aSize[i] - aStart[i];
        bAny = bAny || scope.aCount[i] != 0;
    }
    // Empty ranges are not stored, so calling this again with nothing newly recorded adds no
    // scope. The scope pushed is closed and has no block.
    if (bAny)
        s.vScopes.push_back(scope);
}

void WriteVertex(SDebugWorldVertex* p, const TVector3& v, uint32_t uColour)
{
    *p = {v.x, v.y, v.z, uColour};
}
void WriteVertex(SDebugScreenVertex* p, const TVector2& v, uint32_t uColour)
{
    // Depth 0 and rhw 1 go with the scaled position, as there is no perspective for a flat
    // overlay.
    const SScreenScale scale = GetScreenScale(EScreenScaleUser::DebugLines);
    *p = {v.x * scale.fX, v.y * scale.fY, 0.0f, 1.0f, uColour};
}
// The overloads let DrawList expand any entry type into consecutive vertices. An entry has a
// single colour, repeated on each vertex so that the primitive comes out flat.
template <typename TVertex> void WritePrimitive(TVertex* p, const SWorldLine& e)
{
    WriteVertex(p, e.a, e.uColour);
    WriteVertex(p + 1, e.b, e.uColour);
}
template <typename TVertex> void WritePrimitive(TVertex* p, const SScreenLine& e)
{
    WriteVertex(p, e.a, e.uColour);
    WriteVertex(p + 1, e.b, e.uColour);
}
template <typename TVertex> void WritePrimitive(TVertex* p, const SWorldTriangle& e)
{
    WriteVertex(p, e.a, e.uColour);
    WriteVertex(p + 1, e.b, e.uColour);
    WriteVertex(p + 2, e.c, e.uColour);
}
template <typename TVertex> void WritePrimitive(TVertex* p, const SScreenTriangle& e)
{
    WriteVertex(p, e.a, e.uColour);
    WriteVertex(p + 1, e.b, e.uColour);
    WriteVertex(p + 2, e.c, e.uColour);
}

/// Entries [first, first + count) of a list, in chunks of 128 primitives through a DISCARD lock each.
template <typename TVertex, typename TEntry>
void DrawList(const std::vector<TEntry>& list, uint32_t uFirst, uint32_t uCount, CGrxVertexBuffer* pBuffer,
              uint32_t uFvf, uint32_t uType, uint32_t uPerPrimitive)
{
    IGrxDevice* device = GetGrxDevice();
    // Comparing uFirst with the size first keeps the subtraction from wrapping below zero, which
    // would let a bad range through. A buffer that could not be created simply means this list is
    // not drawn.
    if (device == nullptr || pBuffer == nullptr || uCount == 0 || uFirst > list.size() ||
        uCount > list.size() - uFirst)
        return;
    // Entries are recorded in world coordinates, so a world matrix left over from earlier drawing
    // would displace them.
    TMatrix4 identity;
    MatrixIdentity(identity);
    device->SetTransform(D3DTS_WORLD, identity);
    device->SetStreamSource(0, pBuffer, 0);
    device->SetFVF(uFvf);
    for (uint32_t uDone = 0; uDone < uCount;)
    {
        // For example, 300 primitives go out as 128, 128 and 44.
        const uint32_t n = std::min(kChunk, uCount - uDone);
        // DISCARD hands back fresh memory while the GPU may still be reading the previous chunk,
        // which is why each chunk can start at vertex 0 again without waiting.
        auto* p = static_cast<TVertex*>(pBuffer->Lock(D3DLOCK_DISCARD, 0, n * uPerPrimitive));
        // A failed lock abandons the rest of the list; chunks already submitted stay drawn.
        if (p == nullptr)
            return;
        for (uint32_t i = 0; i < n; ++i)
            WritePrimitive(p + i * uPerPrimitive, list[uFirst + uDone + i]);
        pBuffer->Unlock();
        device->DrawPrimitive(uType, 0, n);
        uDone += n;
    }
}

// World lines are appended only here, so the recording switch covers every shape built from them.
void AddWorldLine(const TVector3& a, const TVector3& b, uint32_t uColour)
{
    if (State().bRecording)
        State().vWorldLines.push_back({a, b, uColour});
}

// Plane 0 is horizontal (x and z), 1 is x and y, any other value is y and z. Angle 0 lies on the
// first axis of the pair and a quarter turn on the second.
TVector3 RimPoint(int iPlane, const TVector3& c, float r, float fAngle)
{
    const float co = r * std::cos(fAngle);
    const float si = r * std::sin(fAngle);
    if (iPlane == 0)
        return {c.x + co, c.y, c.z + si};
    if (iPlane == 1)
        return {c.x + co, c.y + si, c.z};
    return {c.x, c.y + co, c.z + si};
}

// Joins n rim points with n chords. With n = 4, r = 1 and plane 0 the points run (1,0,0), (0,0,1),
// (-1,0,0), (0,0,-1) around the centre and back to the first. With n = 2 the same diameter is
// recorded twice.
void Circle(int iPlane, const TVector3& c, float r, uint32_t n, uint32_t uColour)
{
    // Keeps the step below from dividing by zero.
    if (n == 0)
        return;
    const float fStep = 2.0f * std::numbers::pi_v<float> / static_cast<float>(n);
    TVector3 previous = RimPoint(iPlane, c, r, 0.0f);
    // The loop includes i = n, whose angle is a full turn, so the last chord closes the ring to
    // within rounding.
    for (uint32_t i = 1; i <= n; ++i)
    {
        const TVector3 next = RimPoint(iPlane, c, r, static_cast<float>(i) * fStep);
        AddWorldLine(previous, next, uColour);
        previous = next;
    }
}
/// The shaft, both sides of the head and its base; false for an arrow of no length (no direction).
struct SArrowSegments
{
    TVector3 aSegments[4][2];
};

bool ArrowSegments(const TVector3& a, const TVector3& b, float fHeadWidth, float fHeadLength,
                   SArrowSegments& out)
{
    const TVector3 d{b.x - a.x, b.y - a.y, b.z - a.z};
    const float fLength = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Written as a negated comparison so that a NaN length is refused too; out is then left
    // untouched.
    if (!(fLength > 0.0f))
        return false;
    const TVector3 u{d.x / fLength, d.y / fLength, d.z / fLength};
    // The head never reaches back past the tail. An arrow of length 10 with head length 3 has its
    // head base 7 from a; one of length 2 has it at a itself, leaving a shaft of no length.
    const float m = std::min(fLength, fHeadLength);
    const TVector3 q{b.x - m * u.x, b.y - m * u.y, b.z - m * u.z};
    const float h = fHeadWidth / 2.0f;
    const TVector3 s{h * u.z, h * u.y, -h * u.x};
    const TVector3 qMinus{q.x - s.x, q.y - s.y, q.z - s.z};
    const TVector3 qPlus{q.x + s.x, q.y + s.y, q.z + s.z};
    out = {{{a, q}, {qMinus, b}, {qPlus, b}, {qMinus, qPlus}}};
    return true;
}

// An exact comparison, because the zero vector is a marker passed by callers of DebugFillBand and
// not the result of arithmetic.
bool IsZero(const TVector3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

void AddWorldTriangle(const TVector3& a, const TVector3& b, const TVector3& c, uint32_t uColour)
{
    if (State().bRecording)
        State().vWorldTriangles.push_back({a, b, c, uColour});
}

// A fan of n triangles around the centre in the horizontal plane. The second side repeats each
// triangle with its corners reversed, so one of the two faces the viewer whichever winding is
// being culled.
void Disc(const TVector3& c, float r, uint32_t n, uint32_t uColour, bool bTwoSided)
{
    if (n == 0)
        return;
    const float fStep = 2.0f * std::numbers::pi_v<float> / static_cast<float>(n);
    TVector3 previous = RimPoint(0, c, r, 0.0f);
    for (uint32_t i = 1; i <= n; ++i)
    {
        const TVector3 next = RimPoint(0, c, r, static_cast<float>(i) * fStep);
        AddWorldTriangle(next, previous, c, uColour);
        if (bTwoSided)
            AddWorldTriangle(c, previous, next, uColour);
        previous = next;
    }
}
/// Unit direction from a to b in the horizontal plane as (x, z); zero for coincident points.
TVector2 FlatDirection(const TVector3& a, const TVector3& b)
{
    // Height is ignored, and the result carries world z in its y member; Mitre and DebugDrawFence
    // rely on that.
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    const float fLength = std::sqrt(dx * dx + dz * dz);
    return fLength > 0.0f ? TVector2{dx / fLength, dz / fLength} : TVector2{0.0f, 0.0f};
}

/// The normalised mean of the left normals (-e.z, e.x) of two directions.
TVector2 Mitre(const TVector2& e0, const TVector2& e1)
{
    // For e0 = (1, 0) and e1 = (0, 1) the mean is (-0.5, 0.5), normalised to about (-0.71, 0.71).
    // If one direction is zero the normal of the other is used; opposite directions cancel and
    // give zero.
    const TVector2 m{(-e0.y - e1.y) / 2.0f, (e0.x + e1.x) / 2.0f};
    const float fLength = std::sqrt(m.x * m.x + m.y * m.y);
    return fLength > 0.0f ? TVector2{m.x / fLength, m.y / fLength} : m;
}
} // namespace

bool InitDebugDraw()
{
    SDebugState& s = State();
    // 256 and 384 are kChunk times the two vertices of a line or the three of a triangle.
    MakeBuffer(s.pWorldLines, 256, sizeof(SDebugWorldVertex), kWorldFvf);
    MakeBuffer(s.pScreenLines, 256, sizeof(SDebugScreenVertex), kScreenFvf);
    MakeBuffer(s.pWorldTriangles, 384, sizeof(SDebugWorldVertex), kWorldFvf);
    MakeBuffer(s.pScreenTriangles, 384, sizeof(SDebugScreenVertex), kScreenFvf);
    if (s.pWorldBlock == nullptr)
    {
        s.pWorldBlock = new CGrxStateBlock;
        // The vertices carry no normals, so lighting has to be off for their colours to show as
        // recorded. Depth states are left alone, so a scope's block can choose how its world
        // primitives are tested.
        s.pWorldBlock->SetRender(D3DRS_LIGHTING, 0);
        s.pWorldBlock->SetRender(D3DRS_FOGENABLE, 0);
    }
    if (s.pScreenBlock == nullptr)
    {
        s.pScreenBlock = new CGrxStateBlock;
        s.pScreenBlock->SetRender(D3DRS_LIGHTING, 0);
        s.pScreenBlock->SetRender(D3DRS_FOGENABLE, 0);
        // The overlay is drawn with depth testing off, so the scene cannot hide it.
        s.pScreenBlock->SetRender(D3DRS_ZFUNC, D3DCMP_ALWAYS);
        s.pScreenBlock->SetRender(D3DRS_ZENABLE, 0);
    }
    return true;
}

void ShutdownDebugDraw()
{
    // Clearing first gives back the state blocks held by scopes, which the releases below do not
    // reach.
    ClearDebug();
    SDebugState& s = State();
    Release(s.pWorldLines);
    Release(s.pScreenLines);
    Release(s.pWorldTriangles);
    Release(s.pScreenTriangles);
    Release(s.pWorldBlock);
    Release(s.pScreenBlock);
}

void SetDebugRecording(bool bOn)
{
    State().bRecording = bOn;
}

bool GetDebugRecording()
{
    return State().bRecording;
}

// The scope is pushed even when recording is off. Scopes do not nest: beginning another while one
// is open hands the entries recorded so far in the open one to an implicit scope without its
// block.
bool BeginDebugScope(CGrxStateBlock* pBlock)
{
    // Must come before the sizes are taken, so that earlier loose entries get their own range and
    // do not end up under this block.
    CloseImplicitScope();
    SScope scope;
    scope.bOpen = true;
    scope.pBlock = pBlock;
    // The scope outlives this call until ClearDebug, so it needs its own reference in case the
    // caller releases the block before the pass runs.
    if (pBlock != nullptr)
        pBlock->AddRef();
    State().Sizes(scope.aStart);
    State().vScopes.push_back(scope);
    return true;
}

bool EndDebugScope()
{
    SDebugState& s = State();
    // Only the last scope can be closed. If DrawDebug ran while the scope was open and held
    // entries, an implicit scope now follows it and this returns false.
    if (s.vScopes.empty() || !s.vScopes.back().bOpen)
        return false;
    SScope& scope = s.vScopes.back();
    uint32_t aSize[4];
    s.Sizes(aSize);
    for (int i = 0; i < 4; ++i)
        scope.aCount[i] = aSize[i] - scope.aStart[i];
    scope.bOpen = false;
    return true;
}

// Lists and scopes are emptied together because the scopes' ranges index the lists.
void ClearDebug()
{
    SDebugState& s = State();
    s.vScreenLines.clear();
    s.vWorldLines.clear();
    s.vWorldTriangles.clear();
    s.vScreenTriangles.clear();
    // Balances the AddRef in BeginDebugScope; clearing the vector alone would leak those
    // references.
    for (SScope& scope : s.vScopes)
        Release(scope.pBlock);
    s.vScopes.clear();
}

void DrawDebug()
{
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr)
        return;
    // Gives entries recorded outside any scope a range of their own; the loop below draws by scope
    // and would otherwise miss them.
    CloseImplicitScope();
    SDebugState& s = State();
    // Texture index 0 is none: the vertices have no texture coordinates, only colour.
    device->SetTexture(0, 0);
    for (const SScope& scope : s.vScopes)
    {
        // An open scope draws nothing itself: the implicit scope after it covers its entries.
        if (scope.bOpen)
            continue;
        // The blocks nest: the scope's goes on first and comes off last, with the world and screen
        // blocks pushed and popped in turn inside it.
        if (scope.pBlock != nullptr)
            scope.pBlock->Push();
        if (s.pWorldBlock != nullptr)
            s.pWorldBlock->Push();
        // Triangles go before lines, so outlines are laid over the fills recorded in the same
        // scope.
        DrawList<SDebugWorldVertex>(s.vWorldTriangles, scope.aStart[2], scope.aCount[2], s.pWorldTriangles,
                                    kWorldFvf, D3DPT_TRIANGLELIST, 3);
        DrawList<SDebugWorldVertex>(s.vWorldLines, scope.aStart[1], scope.aCount[1], s.pWorldLines, kWorldFvf,
                                    D3DPT_LINELIST, 2);
        if (s.pWorldBlock != nullptr)
            s.pWorldBlock->Pop();
        if (s.pScreenBlock != nullptr)
            s.pScreenBlock->Push();
        DrawList<SDebugScreenVertex>(s.vScreenTriangles, scope.aStart[3], scope.aCount[3], s.pScreenTriangles,
                                     kScreenFvf, D3DPT_TRIANGLELIST, 3);
        if (s.pScreenBlock != nullptr)
            s.pScreenBlock->Pop();
        if (scope.pBlock != nullptr)
            scope.pBlock->Pop();
    }
    // Without screen lines the screen block is not applied: a frame without debug drawing changes no state.
    if (s.vScreenLines.empty())
        return;
    if (s.pScreenBlock != nullptr)
        s.pScreenBlock->Push();
    // Screen lines are drawn in one go over the whole list, after all scopes, so they lie on top
    // of everything else here and never use a scope's block.
    DrawList<SDebugScreenVertex>(s.vScreenLines, 0, static_cast<uint32_t>(s.vScreenLines.size()),
                                 s.pScreenLines, kScreenFvf, D3DPT_LINELIST, 2);
    if (s.pScreenBlock != nullptr)
        s.pScreenBlock->Pop();
}

SDebugCounts GetDebugCounts()
{
    const SDebugState& s = State();
    return {static_cast<uint32_t>(s.vScreenLines.size()), static_cast<uint32_t>(s.vWorldLines.size()),
            static_cast<uint32_t>(s.vWorldTriangles.size()), static_cast<uint32_t>(s.vScreenTriangles.size()),
            static_cast<uint32_t>(s.vScopes.size())};
}

// Returns the live list, not a copy: later recording may move its elements, and ClearDebug empties
// it.
const std::vector<SDebugWorldLine>& GetDebugWorldLines()
{
    return State().vWorldLines;
}

const std::vector<SDebugWorldTriangle>& GetDebugWorldTriangles()
{
    return State().vWorldTriangles;
}

void DebugDrawLine(const TVector3& a, const TVector3& b, uint32_t uColour)
{
    AddWorldLine(a, b, uColour);
}

void DebugDrawLine2D(const TVector2& a, const TVector2& b, uint32_t uColour)
{
    if (State().bRecording)
        State().vScreenLines.push_back({a, b, uColour});
}

void DebugDrawTriangle(const TVector3& a, const TVector3& b, const TVector3& c, uint32_t uColour)
{
    AddWorldTriangle(a, b, c, uColour);
}

void DebugDrawTriangle2D(const TVector2& a, const TVector2& b, const TVector2& c, uint32_t uColour)
{
    if (State().bRecording)
        State().vScreenTriangles.push_back({a, b, c, uColour});
}

void DebugDrawRect2D(const TVector2& min, const TVector2& max, uint32_t uColour)
{
    DebugDrawLine2D({min.x, min.y}, {max.x, min.y}, uColour);
    DebugDrawLine2D({max.x, min.y}, {max.x, max.y}, uColour);
    DebugDrawLine2D({max.x, max.y}, {min.x, max.y}, uColour);
    DebugDrawLine2D({min.x, max.y}, {min.x, min.y}, uColour);
}

// a and b are opposite corners. Both triangles share the diagonal and run round in the same
// direction, so culling treats them alike.
void DebugFillRect2D(const TVector2& a, const TVector2& b, uint32_t uColour)
{
    DebugDrawTriangle2D(a, {b.x, a.y}, b, uColour);
    DebugDrawTriangle2D(b, {a.x, b.y}, a, uColour);
}

void DebugFillPolygon(const TVector3* pPoints, uint32_t uCount, uint32_t uFill, bool bOutline,
                      uint32_t uOutline)
{
    if (pPoints == nullptr)
        return;
    // Five points give (0,1,2), (0,2,3) and (0,3,4). A fan from one corner fills convex polygons
    // correctly; a concave one may be covered outside its outline. Testing i + 1 < uCount avoids
    // the wrap that uCount - 1 would cause at 0.
    for (uint32_t i = 1; i + 1 < uCount; ++i)
        DebugDrawTriangle(pPoints[0], pPoints[i], pPoints[i + 1], uFill);
    if (!bOutline || uCount < 2)
        return;
    for (uint32_t i = 1; i < uCount; ++i)
        DebugDrawLine(pPoints[i - 1], pPoints[i], uOutline);
    DebugDrawLine(pPoints[uCount - 1], pPoints[0], uOutline);
}

void DebugDrawCircle(const TVector3& c, float r, uint32_t uSegments, uint32_t uColour)
{
    Circle(0, c, r, uSegments, uColour);
}

void DebugDrawCircleXY(const TVector3& c, float r, uint32_t uSegments, uint32_t uColour)
{
    Circle(1, c, r, uSegments, uColour);
}

void DebugDrawCircleYZ(const TVector3& c, float r, uint32_t uSegments, uint32_t uColour)
{
    Circle(2, c, r, uSegments, uColour);
}

// Three rings at right angles through the centre, so 3 * uSegments lines.
void DebugDrawSphere(const TVector3& c, float r, uint32_t uSegments, uint32_t uColour)
{
    for (int iPlane = 0; iPlane < 3; ++iPlane)
        Circle(iPlane, c, r, uSegments, uColour);
}

// An upright rectangle with a and b as opposite corners: x and z change together along the level
// edges, and only y changes along the other two.
void DebugDrawQuad(const TVector3& a, const TVector3& b, uint32_t uColour)
{
    const TVector3 p1{b.x, a.y, b.z};
    const TVector3 p3{a.x, b.y, a.z};
    DebugDrawLine(a, p1, uColour);
    DebugDrawLine(p1, b, uColour);
    DebugDrawLine(b, p3, uColour);
    DebugDrawLine(p3, a, uColour);
}

// Twelve lines: four for the face at a.z, four for the face at b.z and four joining them. The
// corners may be given in any order.
void DebugDrawBox(const TVector3& a, const TVector3& b, uint32_t uColour)
{
    DebugDrawQuad(a, {b.x, b.y, a.z}, uColour);
    DebugDrawQuad({a.x, a.y, b.z}, b, uColour);
    // The quads' corners in order: a, (b.x, a.y, .), (b.x, b.y, .), (a.x, b.y, .); edges join z = a.z to b.z.
    const float aX[4] = {a.x, b.x, b.x, a.x};
    const float aY[4] = {a.y, a.y, b.y, b.y};
    for (int i = 0; i < 4; ++i)
        DebugDrawLine({aX[i], aY[i], a.z}, {aX[i], aY[i], b.z}, uColour);
}

void DebugDrawCross(const TVector3& c, float s, uint32_t uColour)
{
    DebugDrawLine({c.x - s, c.y, c.z - s}, {c.x + s, c.y, c.z + s}, uColour);
    DebugDrawLine({c.x - s, c.y, c.z + s}, {c.x + s, c.y, c.z - s}, uColour);
}

void DebugDrawStar(const TVector3& c, float s, uint32_t uColour)
{
    DebugDrawLine(c, {c.x - s, c.y, c.z - s}, uColour);
    DebugDrawLine(c, {c.x + s, c.y, c.z + s}, uColour);
    DebugDrawLine(c, {c.x - s, c.y, c.z + s}, uColour);
    DebugDrawLine(c, {c.x + s, c.y, c.z - s}, uColour);
}

void DebugDrawArrow(const TVector3& a, const TVector3& b, float fHeadWidth, float fHeadLength,
                    uint32_t uColour)
{
    SArrowSegments arrow;
    if (!ArrowSegments(a, b, fHeadWidth, fHeadLength, arrow))
        return;
    for (const auto& segment : arrow.aSegments)
        DebugDrawLine(segment[0], segment[1], uColour);
}

void DebugDrawArrowSized(const TVector3& a, const TVector3& b, float fSize, uint32_t uColour)
{
    // The head is half as wide as it is long: size 4 gives width 2 and length 4.
    DebugDrawArrow(a, b, fSize / 2.0f, fSize, uColour);
}

void DebugDrawHeadingArrow(const TVector3& p, float fAngle, float fLength, float fHeadWidth,
                           float fHeadLength, uint32_t uColour)
{
    if (fLength == 0.0f)
        return;
    // Angle 0 points along +z and a quarter turn along +x. A negative length passes the test above
    // and points the arrow the opposite way.
    const TVector3 b{p.x + fLength * std::sin(fAngle), p.y, p.z + fLength * std::cos(fAngle)};
    DebugDrawArrow(p, b, fHeadWidth, fHeadLength, uColour);
}

std::vector<TVector3> DebugLiftPolygon(const TVector2* pPoints, uint32_t uCount, float fHeight)
{
    std::vector<TVector3> out;
    if (pPoints == nullptr)
        return out;
    out.reserve(uCount);
    // The y of each flat point becomes world z, and the order is kept, so the result can go
    // straight to DebugFillPolygon or DebugDrawFence.
    for (uint32_t i = 0; i < uCount; ++i)
        out.push_back({pPoints[i].x, fHeight, pPoints[i].y});
    return out;
}

void DebugFillDisc(const TVector3& c, float r, uint32_t uSegments, uint32_t uColour)
{
    Disc(c, r, uSegments, uColour, false);
}

void DebugFillDiscTwoSided(const TVector3& c, float r, uint32_t uSegments, uint32_t uColour)
{
    Disc(c, r, uSegments, uColour, true);
}

void DebugFillLine2D(const TVector2& a, const TVector2& b, uint32_t uColour, float fWidth)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float fLength = std::sqrt(dx * dx + dy * dy);
    if (!(fLength > 0.0f))
        return;
    // Dividing by the length here makes n exactly half the width long. From (0,0) to (10,0) with
    // width 4, k is 0.2 and n is (0, 2), so the strip covers y from -2 to 2.
    const float k = fWidth / 2.0f / fLength;
    const TVector2 n{-dy * k, dx * k};
    DebugDrawTriangle2D({a.x + n.x, a.y + n.y}, {a.x - n.x, a.y - n.y}, {b.x + n.x, b.y + n.y}, uColour);
    DebugDrawTriangle2D({a.x - n.x, a.y - n.y}, {b.x - n.x, b.y - n.y}, {b.x + n.x, b.y + n.y}, uColour);
}

void DebugFillBand(const TVector3& a, const TVector3& b, uint32_t uColour, float fWidth, bool bTwoSided,
                   const TVector3& sideA, const TVector3& sideB)
{
    const float h = fWidth / 2.0f;
    // Given side directions are used as they are, without normalising: a unit vector yields fWidth
    // across at that end, a longer one a wider band.
    TVector3 sa{h * sideA.x, h * sideA.y, h * sideA.z};
    TVector3 sb{h * sideB.x, h * sideB.y, h * sideB.z};
    // One zero side is enough to replace both, so a caller cannot fix one end and have only the
    // other derived.
    if (IsZero(sideA) || IsZero(sideB))
    {
        const TVector3 d{b.x - a.x, b.y - a.y, b.z - a.z};
        const float fLength = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (!(fLength > 0.0f))
            return;
        sa = {-d.z * h / fLength, d.y * h / fLength, d.x * h / fLength};
        sb = sa;
    }
    const TVector3 aPlus{a.x + sa.x, a.y + sa.y, a.z + sa.z};
    const TVector3 aMinus{a.x - sa.x, a.y - sa.y, a.z - sa.z};
    const TVector3 bPlus{b.x + sb.x, b.y + sb.y, b.z + sb.z};
    const TVector3 bMinus{b.x - sb.x, b.y - sb.y, b.z - sb.z};
    DebugDrawTriangle(bPlus, aMinus, aPlus, uColour);
    // The same corners in reverse order, so the band shows from behind as well when culling is on.
    if (bTwoSided)
        DebugDrawTriangle(aPlus, aMinus, bPlus, uColour);
    DebugDrawTriangle(aMinus, bMinus, bPlus, uColour);
    if (bTwoSided)
        DebugDrawTriangle(bPlus, bMinus, aMinus, uColour);
}

void DebugFillArrow(const TVector3& a, const TVector3& b, float fHeadWidth, float fHeadLength,
                    float fBandWidth, uint32_t uColour)
{
    SArrowSegments arrow;
    if (!ArrowSegments(a, b, fHeadWidth, fHeadLength, arrow))
        return;
    // Zero sides make DebugFillBand work out a direction for each segment separately, as the shaft
    // and the head's edges run in different directions.
    const TVector3 zero{0.0f, 0.0f, 0.0f};
    for (const auto& segment : arrow.aSegments)
        DebugFillBand(segment[0], segment[1], uColour, fBandWidth, false, zero, zero);
}

void DebugFillStar(const TVector3& c, float s, uint32_t uColour, float fWidth, bool bTwoSided)
{
    const TVector3 zero{0.0f, 0.0f, 0.0f};
    // Paired with aDz, these are the four diagonal offsets, in the same order as the lines of
    // DebugDrawStar.
    const float aDx[4] = {-s, s, -s, s};
    const float aDz[4] = {-s, s, s, -s};
    for (int i = 0; i < 4; ++i)
        DebugFillBand(c, {c.x + aDx[i], c.y, c.z + aDz[i]}, uColour, fWidth, bTwoSided, zero, zero);
}

void DebugDrawArrow2D(const TVector2& a, const TVector2& b, float fHeadWidth, float fHeadLength,
                      uint32_t uColour)
{
    const TVector2 d{b.x - a.x, b.y - a.y};
    const float fLength = std::sqrt(d.x * d.x + d.y * d.y);
    if (!(fLength > 0.0f))
        return;
    const TVector2 u{d.x / fLength, d.y / fLength};
    const float m = std::min(fLength, fHeadLength);
    // From (0,0) to (10,0) with head width 4 and length 3, q is (7,0) and s is (0,-2), so the
    // head's base runs from (7,2) to (7,-2).
    const TVector2 q{b.x - m * u.x, b.y - m * u.y};
    const float h = fHeadWidth / 2.0f;
    const TVector2 s{h * u.y, -h * u.x};
    DebugDrawLine2D(a, q, uColour);
    DebugDrawLine2D({q.x - s.x, q.y - s.y}, b, uColour);
    DebugDrawLine2D({q.x + s.x, q.y + s.y}, b, uColour);
    DebugDrawLine2D({q.x - s.x, q.y - s.y}, {q.x + s.x, q.y + s.y}, uColour);
}

void DebugDrawFence(const TVector3* pPoints, uint32_t uCount, uint32_t uColour, float fBandWidth,
                    int32_t iLevels, float fSpread, float fBaseHeight, float fLevelDrop, float fSlopeDivisor,
                    uint32_t uAlpha)
{
    if (pPoints == nullptr || uCount == 0 || iLevels < 0)
        return;
    // The alpha in uColour is replaced: alpha 0x80 with colour 0xFF112233 gives 0x80112233. Bits
    // of uAlpha above the low eight are shifted out.
    const uint32_t uBand = (uAlpha << 24) | (uColour & 0x00FFFFFFu);
    // A divisor of 0 would make every side direction infinite: the bands then stand upright.
    const float fSlopeScale = fSlopeDivisor != 0.0f ? 1.0f / fSlopeDivisor : 0.0f;
    for (uint32_t i = 0; i < uCount; ++i)
    {
        // Adding uCount before subtracting keeps the unsigned index from wrapping at i = 0. The
        // four neighbours wrap round the polygon, so its last edge joins the first point.
        const TVector3& previous = pPoints[(i + uCount - 1) % uCount];
        const TVector3& p0 = pPoints[i];
        const TVector3& p1 = pPoints[(i + 1) % uCount];
        const TVector3& after = pPoints[(i + 2) % uCount];
        const TVector2 e0 = FlatDirection(previous, p0);
        const TVector2 e1 = FlatDirection(p0, p1);
        const TVector2 e2 = FlatDirection(p1, after);
        const TVector2 m0 = Mitre(e0, e1);
        // This edge's m1 is the next edge's m0, since both come from the same three points;
        // neighbouring bands therefore meet at the corner without a gap.
        const TVector2 m1 = Mitre(e1, e2);
        // Counts down through iLevels + 1 levels, so the outermost layers are recorded first and
        // the ones on the polygon's own line last.
        for (int32_t j = iLevels; j >= 0; --j)
        {
            const auto fLevel = static_cast<float>(j);
            // With base height 10 and drop 2, level 3 lies 4 above the points and level 0 lies 10
            // above.
            const float fLift = fBaseHeight - fLevelDrop * fLevel;
            const float fSlope = fLevel * fSlopeScale;
            for (const float fSign : {-1.0f, 1.0f})
            {
                // The sign picks the side of the edge and the level the distance: with spread 0.5,
                // level 2 is shifted by 1 along the corner mitres either way.
                const float d = fSign * fLevel * fSpread;
                const TVector3 a{p0.x + d * m0.x, p0.y + fLift, p0.z + d * m0.y};
                const TVector3 b{p1.x + d * m1.x, p1.y + fLift, p1.z + d * m1.y};
                // The side's y grows with the level and takes the opposite sign to the offset, so
                // the two bands of a level tilt in mirrored directions. At level 2 with divisor 4
                // it is -0.5 for the positive side and 0.5 for the negative.
                DebugFillBand(a, b, uBand, fBandWidth, true, {m0.x, -fSign * fSlope, m0.y},
                              {m1.x, -fSign * fSlope, m1.y});
            }
        }
    }
}
