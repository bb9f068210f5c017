// Thick 2-D lines: the per-frame segment list and the pass that streams its quads through one dynamic
// buffer.
#include "render/frame/ThickLines2D.h"

#include "core/math/Matrix4.h"
#include "platform/d3d9/D3D9Types.h"
#include "render/StateBlock.h"
#include "render/device/GrxDevice.h"
#include "render/device/GrxResources.h"
#include "render/frame/QuadBuffers.h"

#include <algorithm>
#include <cmath>

#include "platform/Safeguards.h"

namespace
{
// Collects line segments in one shared list and turns them into screen-space triangles when the
// pass runs. DrawThickLine2D only appends, so the device is not touched until
// DrawThickLines2DPass, which needs the buffer from InitThickLines2D and otherwise draws nothing.
// The pass leaves the list as it is; ClearThickLines2D or the shutdown empties it.
constexpr uint32_t kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
/// Segments per lock of the buffer: six vertices each.
constexpr uint32_t kLineChunk = 128;
constexpr uint32_t kVerticesPerLine = 6;

// The member order must match kFvf: position with reciprocal w first, then the colour. The pass
// copies these structs straight into the locked buffer.
struct SVertex
{
    float fX, fY, fZ, fRhw;
    uint32_t uColour;
};

struct SThickLineState
{
    std::vector<SThickLine2D> vLines;
    CGrxVertexBuffer* pBuffer = nullptr;
    CGrxStateBlock* pBlock = nullptr;
};

SThickLineState& LineState()
{
    static SThickLineState s_state;
    return s_state;
}

/// The four corners of the quad, in back-buffer pixels; false when the segment has no length.
bool Corners(const SThickLine2D& line, const SScreenScale& scale, TVector2 (&corners)[4])
{
    const float dx = line.b.x - line.a.x;
    const float dy = line.b.y - line.a.y;
    const float fLength = std::sqrt(dx * dx + dy * dy);
    // Written as a negated test so that a NaN length fails too. Ends that differ very slightly can
    // still give 0 here, because their squares underflow.
    if (!(fLength > 0.0f))
        return false;
    // Scales the perpendicular (-dy, dx) to half the thickness. From (0, 0) to (10, 0) with
    // thickness 4, k is 0.2 and n is (0, 2), so the quad spans y from -2 to 2.
    const float k = line.fThickness / 2.0f / fLength;
    const TVector2 n{-dy * k, dx * k};
    const TVector2 points[4] = {{line.a.x + n.x, line.a.y + n.y},
                                {line.a.x - n.x, line.a.y - n.y},
                                {line.b.x + n.x, line.b.y + n.y},
                                {line.b.x - n.x, line.b.y - n.y}};
    // Scaling comes after widening, so the thickness is in virtual-screen units and grows with the
    // back buffer.
    for (int i = 0; i < 4; ++i)
        corners[i] = {points[i].x * scale.fX, points[i].y * scale.fY};
    return true;
}
} // namespace

void DrawThickLine2D(const TVector2& a, const TVector2& b, uint32_t uColour, float fThickness)
{
    if ((a.x == b.x && a.y == b.y) || !(fThickness > 0.0f))
        return;
    LineState().vLines.push_back({a, b, uColour, fThickness});
}

const std::vector<SThickLine2D>& GetThickLines2D()
{
    return LineState().vLines;
}

void ClearThickLines2D()
{
    LineState().vLines.clear();
}

bool InitThickLines2D()
{
    SThickLineState& s = LineState();
    IGrxDevice* device = GetGrxDevice();
    if (s.pBuffer == nullptr && device != nullptr)
        s.pBuffer = device->CreateVertexBuffer(kLineChunk * kVerticesPerLine, sizeof(SVertex),
                                               D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_DEFAULT);
    if (s.pBlock == nullptr)
    {
        s.pBlock = new CGrxStateBlock;
        s.pBlock->SetRender(D3DRS_LIGHTING, 0);
        s.pBlock->SetRender(D3DRS_FOGENABLE, 0);
        s.pBlock->SetRender(D3DRS_ZENABLE, 0);
        s.pBlock->SetRender(D3DRS_ZFUNC, D3DCMP_ALWAYS);
        s.pBlock->SetRender(D3DRS_CULLMODE, D3DCULL_NONE);
        s.pBlock->SetRender(D3DRS_ALPHABLENDENABLE, 1);
        s.pBlock->SetRender(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        s.pBlock->SetRender(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    // Success depends on the buffer alone. A later call creates only what is still absent, so it
    // can be repeated after a failure.
    return s.pBuffer != nullptr;
}

void ShutdownThickLines2D()
{
    SThickLineState& s = LineState();
    s.vLines.clear();
    if (s.pBuffer != nullptr)
        s.pBuffer->Release();
    s.pBuffer = nullptr;
    if (s.pBlock != nullptr)
        s.pBlock->Release();
    s.pBlock = nullptr;
}

void DrawThickLines2DPass()
{
    SThickLineState& s = LineState();
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr || s.pBuffer == nullptr || s.vLines.empty())
        return;
    const SScreenScale scale = GetScreenScale(EScreenScaleUser::Sprites);
    if (s.pBlock != nullptr)
        s.pBlock->Push();
    TMatrix4 identity;
    MatrixIdentity(identity);
    device->SetTransform(D3DTS_WORLD, identity);
    device->SetTexture(0, 0);
    device->SetStreamSource(0, s.pBuffer, 0);
    device->SetFVF(kFvf);
    const uint32_t uCount = static_cast<uint32_t>(s.vLines.size());
    for (uint32_t uDone = 0; uDone < uCount;)
    {
        // 300 segments go out as batches of 128, 128 and 44.
        const uint32_t n = std::min(kLineChunk, uCount - uDone);
        // Each batch rewrites the buffer from its start; the discard lets the GPU finish drawing
        // the previous batch from the old memory.
        auto* p = static_cast<SVertex*>(s.pBuffer->Lock(D3DLOCK_DISCARD, 0, n * kVerticesPerLine));
        // Leaves the loop rather than the function, so the state block pushed above is still
        // popped.
        if (p == nullptr)
            break;
        uint32_t uWritten = 0;
        for (uint32_t i = 0; i < n; ++i)
        {
            const SThickLine2D& line = s.vLines[uDone + i];
            TVector2 c[4];
            if (!Corners(line, scale, c))
                continue;
            // Corners 0 and 1 lie at end a, 2 and 3 at end b. The two triangles share the diagonal
            // from 1 to 2.
            const int order[kVerticesPerLine] = {0, 1, 2, 1, 3, 2};
            for (const int k : order)
                p[uWritten++] = {c[k].x, c[k].y, 0.0f, 1.0f, line.uColour};
        }
        s.pBuffer->Unlock();
        // Skipped segments leave no gap in the buffer, and a batch in which all were skipped
        // issues no draw.
        if (uWritten != 0)
            device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, uWritten / 3);
        uDone += n;
    }
    if (s.pBlock != nullptr)
        s.pBlock->Pop();
}
