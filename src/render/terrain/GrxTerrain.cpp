// The terrain: reading its block, ground heights, culling its cells, and laying, batching and drawing decals.
#include "render/terrain/GrxTerrain.h"

#include "core/files/ChunkStream.h"
#include "core/files/LengthPrefixedString.h"
#include "platform/Log.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"
#include "render/device/GrxFormats.h"
#include "render/device/GrxResources.h"
#include "render/frame/GrxWorld.h"
#include "render/frame/QuadBuffers.h"
#include "render/scene/GrxMesh.h"
#include "render/terrain/BlockReader.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "platform/Safeguards.h"

// Keeps the terrain's ground as height samples, a mesh with a spatial tree and a list of decals.
// Read fills the terrain from its stored block, and SetHeightGrid measures a grid against the size
// Read stored, so the block comes first. Prepare collects the visible cells and DrawCells draws
// them afterwards. Decals are cut from the ground once, at creation, and are grouped into batches
// again only after one was added or removed. Resize itself empties the grid before it allocates,
// so a failed call leaves a 0 x 0 grid.
bool CGrxHeightGrid::Resize(uint32_t uWidth, uint32_t uDepth)
{
    m_uWidth = m_uDepth = 0;
    std::vector<float>().swap(m_vHeights);
    const uint64_t points = static_cast<uint64_t>(uWidth) * uDepth;
    if (points > m_vHeights.max_size())
        return false;
    try
    {
        m_vHeights.assign(static_cast<size_t>(points), 0.0f);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    m_uWidth = uWidth;
    m_uDepth = uDepth;
    return true;
}

// The stored form is width, depth and then the samples row by row. If the two size words cannot be
// read, the old heights stay; any later failure leaves the grid empty.
bool CGrxHeightGrid::Load(CStream* pStream)
{
    uint32_t width = 0, depth = 0;
    if (pStream == nullptr || !ReadBlockU32(pStream, &width) || !ReadBlockU32(pStream, &depth))
        return false;
    // The heights must be there before the array is made for them.
    if (!BlockHolds(pStream, static_cast<uint64_t>(width) * depth * 4) || !Resize(width, depth))
    {
        Resize(0, 0);
        return false;
    }
    if (!ReadBlockFloats(pStream, m_vHeights.data(), width * depth))
    {
        Resize(0, 0);
        return false;
    }
    return true;
}

namespace
{
/// The ground under a grid point: the cell's two triangles split along the diagonal (i, j)-(i + 1, j + 1).
/// Indexes clamp to the grid so that points on or past its far edge read the edge samples.
float GroundAt(const float* heights, uint32_t width, uint32_t depth, float x, float z)
{
    // The split uses floor, so -0.25 becomes -1 and 0.75. Both -1 and 0 clamp to sample 0, and the
    // ground runs on level past the edge.
    const float fi = std::floor(x), fj = std::floor(z);
    const float fx = x - fi, fz = z - fj;
    auto clampIndex = [](float value, uint32_t size)
    {
        if (!(value > 0.0f))
            return uint32_t{0};
        return value >= static_cast<float>(size - 1) ? size - 1 : static_cast<uint32_t>(value);
    };
    const uint32_t i0 = clampIndex(fi, width), i1 = clampIndex(fi + 1.0f, width);
    const uint32_t j0 = clampIndex(fj, depth), j1 = clampIndex(fj + 1.0f, depth);
    const float h00 = heights[static_cast<size_t>(width) * j0 + i0];
    const float h10 = heights[static_cast<size_t>(width) * j0 + i1];
    const float h01 = heights[static_cast<size_t>(width) * j1 + i0];
    const float h11 = heights[static_cast<size_t>(width) * j1 + i1];
    // One side of the diagonal uses h00, h01 and h11, the other h00, h10 and h11. With h00 = 0,
    // h01 = 4, h11 = 8, fx = 0.25 and fz = 0.75 the height is 4 - 1 + 1 = 4. On the diagonal both
    // formulas give the same value, so the surface has no step there.
    if (fz > fx)
        return h01 + (h00 - h01) * (1.0f - fz) + fx * (h11 - h01);
    return h10 + (h00 - h10) * (1.0f - fx) + fz * (h11 - h10);
}
} // namespace

// Marches toward the end in steps of one grid unit along the longer of x and z and compares each
// point with the ground below it; x and z are in grid units. The start itself is not tested. A
// blocked line returns false with the first sampled point under the ground, which is not the exact
// crossing; a clear one returns true with the end point.
bool CGrxHeightGrid::LineOfSight(const TVector3& from, const TVector3& to, TVector3* pHit) const
{
    const TVector3 d{to.x - from.x, to.y - from.y, to.z - from.z};
    const float longest = std::max(std::fabs(d.x), std::fabs(d.z));
    if (m_vHeights.empty() || (std::fabs(d.x) <= 0.000001f && std::fabs(d.z) <= 0.000001f) ||
        !std::isfinite(longest))
    {
        if (pHit != nullptr)
            *pHit = to;
        return true;
    }
    // With d.x = 10.5 as the longer side, x moves by 1 per step; the eleventh step passes t = 1
    // and is cut back to the end point.
    const float step = 1.0f / longest;
    float t = 0.0f;
    // On very long segments t + step can stop growing in single precision: the march never takes more steps
    // than grid units travelled.
    const double maxSteps = std::ceil(static_cast<double>(longest)) + 1.0;
    for (double steps = 0.0; t < 1.0f && steps < maxSteps; steps += 1.0)
    {
        t += step;
        if (t > 1.0f)
            t = 1.0f;
        const TVector3 p = t == 1.0f ? to : TVector3{from.x + t * d.x, from.y + t * d.y, from.z + t * d.z};
        if (p.y < GroundAt(m_vHeights.data(), m_uWidth, m_uDepth, p.x, p.z))
        {
            if (pHit != nullptr)
                *pHit = p;
            return false;
        }
    }
    // t is below 1 here only when the step limit ended the march; the end point then still gets
    // its test.
    const bool bEndHidden = t < 1.0f && to.y < GroundAt(m_vHeights.data(), m_uWidth, m_uDepth, to.x, to.z);
    if (pHit != nullptr)
        *pHit = to;
    return !bEndHidden;
}

namespace
{
/// Three texture stages in one pass, or the two-slot fallback.
bool CanBlendThreeTextures()
{
    IGrxDevice* device = GetGrxDevice();
    const D3DCAPS9* caps = device != nullptr ? device->GetCaps() : nullptr;
    return caps != nullptr && caps->MaxTextureBlendStages >= 3 && caps->MaxSimultaneousTextures >= 3;
}

// With three stages the names go to slots 0, 1 and 2. The fallback has two slots and puts names[2]
// into slot 1; names[1] is not loaded. The caller has to release the returned material.
CGrxMaterial* MakeTerrainMaterial(const std::string& folder, const std::string (&names)[3], bool bThree)
{
    auto* material = new CGrxMaterial;
    material->SetPreset(bThree ? 3 : 4);
    // A new material already has one slot.
    const uint32_t slots = bThree ? 3 : 2;
    if (material->GetSlotCount() < slots)
        material->AddSlots(slots - material->GetSlotCount());
    material->LoadTextureDefault((folder + names[0]).c_str(), 0);
    if (bThree)
    {
        material->LoadTextureDefault((folder + names[1]).c_str(), 1);
        material->LoadTextureDefault((folder + names[2]).c_str(), 2);
    }
    else
        material->LoadTextureDefault((folder + names[2]).c_str(), 1);
    return material;
}

bool FailTerrainBlock(const char* what)
{
    platform::LogLine(std::string("terrain block: ") + what);
    return false;
}

/// The integer part truncated toward zero and the signed fraction, clamped on the integer part into the
/// cells 0 ... last. Far and not-a-number values are clamped before they are truncated.
void SplitGridCoordinate(float f, int32_t last, int32_t* pCell, float* pFraction)
{
    // 3.25 gives cell 3 and fraction 0.25. With last = 63, values from 64 up give cell 63 and
    // fraction 1. -0.5 truncates to cell 0 with fraction -0.5, while -1 and below give cell 0 and
    // fraction 0. The negated test also catches NaN.
    if (!(f > -1.0f))
    {
        *pCell = 0;
        *pFraction = 0.0f;
    }
    else if (f >= static_cast<float>(last + 1))
    {
        *pCell = last;
        *pFraction = 1.0f;
    }
    else
    {
        *pCell = static_cast<int32_t>(f);
        *pFraction = f - static_cast<float>(*pCell);
    }
}

/// Truncation toward zero of a grid coordinate that may be far outside any grid.
int64_t TruncateCoordinate(float f)
{
    constexpr float kLimit = 1.0e9f;
    // NaN fails this test and takes the lower limit; casting it, or a float beyond the 64-bit
    // range, would be undefined.
    if (!(f > -kLimit))
        return static_cast<int64_t>(-kLimit);
    return static_cast<int64_t>(std::min(f, kLimit));
}

void SetPlane(float (&plane)[4], const TVector3& normal, float distance)
{
    plane[0] = normal.x;
    plane[1] = normal.y;
    plane[2] = normal.z;
    plane[3] = distance;
}

// Zero or more counts as inside. The result is a true distance only for a normal of length one.
float PlaneDistance(const float (&plane)[4], const TVector3& p)
{
    return plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3];
}

/// A clipped polygon: a triangle grows by at most one point per plane.
struct SClipPolygon
{
    TVector3 aPoints[9];
    uint32_t uCount = 0;
};

// Walks the edges, starting with the one from the last point to the first, and keeps the points on
// the inner side. Where an edge changes sides, the crossing point goes in before the current
// point, which keeps the order round the polygon. The two polygons must be different objects,
// because the output is emptied first.
void ClipPolygon(const SClipPolygon& in, const float (&plane)[4], SClipPolygon& out)
{
    out.uCount = 0;
    if (in.uCount == 0)
        return;
    TVector3 previous = in.aPoints[in.uCount - 1];
    float previousDistance = PlaneDistance(plane, previous);
    for (uint32_t i = 0; i < in.uCount; ++i)
    {
        const TVector3 current = in.aPoints[i];
        const float distance = PlaneDistance(plane, current);
        const bool inside = distance >= 0.0f, previousInside = previousDistance >= 0.0f;
        // One distance is negative and the other is not, so the divisor cannot be zero. From
        // distance 3 to -1 the cut lies at 3 / (3 + 1) = 0.75 of the edge.
        if (inside != previousInside && out.uCount < 9)
            out.aPoints[out.uCount++] =
                previous + (current - previous) * (previousDistance / (previousDistance - distance));
        if (inside && out.uCount < 9)
            out.aPoints[out.uCount++] = current;
        previous = current;
        previousDistance = distance;
    }
}

bool IsTranslucent(const CGrxDecal& decal)
{
    // 0x80FFFFFF has alpha 128 and is translucent whatever the texture. With alpha 255 the
    // texture's format decides, and a missing texture counts as opaque.
    if ((decal.uColour >> 24) < 255)
        return true;
    CGrxBaseTexture* texture = GetTextureCache().GetTexture(decal.uTexture);
    SGrxSurfaceDesc desc{};
    return texture != nullptr && texture->GetLevelCount() > 0 && texture->GetLevelDesc(0, &desc) &&
           FormatHasAlpha(desc.uFormat);
}

// The order of the fields has to match kWorldQuadFvf, because these vertices go into the shared
// world quad buffer; the assertion below notices only a change in size.
struct SDecalVertex
{
    float x, y, z;
    uint32_t uColour;
    float u, v;
};
static_assert(sizeof(SDecalVertex) == kWorldQuadVertexSize);
} // namespace

CGrxTerrain* CGrxTerrain::Create()
{
    return new CGrxTerrain;
}

CGrxTerrain::~CGrxTerrain()
{
    if (m_pMesh != nullptr)
        m_pMesh->Release();
    if (m_pHeightGrid != nullptr)
        m_pHeightGrid->Release();
    if (GetCurrentSubsetBatch() == &m_visibleCells)
        CGrxSubsetBatch().MakeCurrent();
}

// Builds everything in locals and changes the terrain only after the last check, so a failed read
// leaves the old terrain as it was. Each part of the block starts where the one before it ended,
// so the reads cannot change places.
bool CGrxTerrain::Read(CStream* pStream, const char* pszTextureFolder)
{
    IGrxDevice* device = GetGrxDevice();
    if (pStream == nullptr || device == nullptr)
        return FailTerrainBlock("no stream or no render device");
    uint32_t header[5];
    float values[7];
    for (uint32_t& word : header)
        if (!ReadBlockU32(pStream, &word))
            return FailTerrainBlock("the header is cut short");
    if (!ReadBlockFloats(pStream, values, 7))
        return FailTerrainBlock("the header is cut short");
    const uint32_t width = header[0], depth = header[1];
    if (width < 2 || depth < 2)
        return FailTerrainBlock("the grid has fewer than 2 x 2 points");
    // A size so small that its inverse is infinite would turn every grid coordinate into infinity or NaN.
    if (!(values[0] > 0.0f) || !(values[1] > 0.0f) || !std::isfinite(values[0]) ||
        !std::isfinite(values[1]) || !std::isfinite(1.0f / values[0]) || !std::isfinite(1.0f / values[1]))
        return FailTerrainBlock("a cell size is not a positive number");

    auto vertices = CRefPtr<CGrxVertexBuffer>::Adopt(ReadVertexBuffer(device, pStream, 0, D3DPOOL_MANAGED));
    if (vertices.Get() == nullptr)
        return FailTerrainBlock("the vertex buffer is cut short or cannot be made");
    auto indices = CRefPtr<CGrxIndexBuffer>::Adopt(ReadIndexBuffer(device, pStream, 0, D3DPOOL_MANAGED));
    if (indices.Get() == nullptr)
        return FailTerrainBlock("the index buffer is cut short or cannot be made");

    uint32_t subsetCount = 0;
    if (!ReadBlockU32(pStream, &subsetCount) || !BlockHolds(pStream, static_cast<uint64_t>(subsetCount) * 20))
        return FailTerrainBlock("the subset table is cut short");
    std::vector<sGrxSubset> subsets(subsetCount);
    for (sGrxSubset& subset : subsets)
    {
        // These reads need no check of their own: the test above found 20 bytes, five words, for
        // each subset.
        uint32_t words[5];
        for (uint32_t& word : words)
            ReadBlockU32(pStream, &word);
        subset = {words[0], words[1], words[2], words[3], static_cast<int32_t>(words[4]), -1};
        // The sums are formed in 64 bits. In 32 bits a first vertex of 0xFFFFFFFF plus a count of
        // 2 would wrap to 1 and pass.
        if (static_cast<uint64_t>(subset.uFirstVertex) + subset.uVertexCount > vertices->GetVertexCount() ||
            static_cast<uint64_t>(subset.uFirstIndex) + 3ull * subset.uTriangleCount >
                indices->GetIndexCount())
            return FailTerrainBlock("a subset reaches past the buffers");
    }

    std::unique_ptr<CGrxSpatialNode> tree = CGrxSpatialNode::Load(pStream);
    if (tree == nullptr)
        return FailTerrainBlock("the spatial tree is cut short, too deep or counts more than it holds");
    // With 10 subsets the tree may name 0 to 9. A tree that lists none gives -1 and passes.
    if (tree->GetLargestSubset() >= static_cast<int64_t>(subsetCount))
        return FailTerrainBlock("a tree cell names a subset the mesh does not have");

    uint32_t materialCount = 0;
    // Each material takes at least three texts of a length word and a terminator.
    if (!ReadBlockU32(pStream, &materialCount) ||
        !BlockHolds(pStream, static_cast<uint64_t>(materialCount) * 9))
        return FailTerrainBlock("the material list is cut short");
    // All names are read before the first texture is loaded, so a list that is cut short costs no
    // texture loads.
    std::vector<std::string> names(static_cast<size_t>(materialCount) * 3);
    for (std::string& name : names)
        if (!StreamReadString(pStream, name))
            return FailTerrainBlock("a texture name is cut short or too long");

    const std::string folder = pszTextureFolder != nullptr ? pszTextureFolder : "";
    const bool bThree = CanBlendThreeTextures();
    auto set = CRefPtr<CGrxMaterialSet>::Adopt(new CGrxMaterialSet);
    for (uint32_t m = 0; m < materialCount; ++m)
    {
        const std::string triple[3] = {names[3 * m], names[3 * m + 1], names[3 * m + 2]};
        CGrxMaterial* material = MakeTerrainMaterial(folder, triple, bThree);
        set->Add(material);
        material->Release();
    }
    auto* mesh = new CGrxMesh;
    mesh->GetData()->SetVertexBuffer(vertices.Get());
    mesh->GetData()->SetIndexBuffer(indices.Get());
    mesh->GetData()->vSubsets = std::move(subsets);
    mesh->SetMaterialSet(set.Get());

    if (m_pMesh != nullptr)
        m_pMesh->Release();
    m_pMesh = mesh;
    // The new tree starts with no object sets: those registered in the old one go with it and have
    // to be added again.
    m_pTree = std::move(tree);
    m_uWidth = width;
    m_uDepth = depth;
    m_uThird = header[2];
    m_fCellX = values[0];
    m_fCellZ = values[1];
    m_fInverseCellX = 1.0f / m_fCellX;
    m_fInverseCellZ = 1.0f / m_fCellZ;
    m_vOrigin = {values[2], values[3], values[4]};
    m_vExtent = {values[5], values[6]};
    return true;
}

bool CGrxTerrain::SetHeightGrid(CGrxHeightGrid* pGrid)
{
    if (pGrid == m_pHeightGrid)
        return true;
    // A terrain of 65 x 65 needs at least 4225 points; only the number of points is compared, not
    // the shape. A refused grid changes nothing, and the one held before stays in use.
    if (pGrid != nullptr && pGrid->GetPointCount() < static_cast<uint64_t>(m_uWidth) * m_uDepth)
    {
        platform::LogLine("terrain: a height grid of " + std::to_string(pGrid->GetWidth()) + "x" +
                          std::to_string(pGrid->GetDepth()) + " points is smaller than the terrain's " +
                          std::to_string(m_uWidth) + "x" + std::to_string(m_uDepth));
        return false;
    }
    if (m_pHeightGrid != nullptr)
        m_pHeightGrid->Release();
    m_pHeightGrid = pGrid;
    if (pGrid != nullptr)
        pGrid->AddRef();
    return true;
}

// Turns world x and z into grid coordinates from the origin and interpolates over the same two
// triangles per cell as GroundAt. With origin 100 and cell size 4, x = 110 is 2.5, so cell 2 and
// fraction 0.5. The last cell is width - 2, which keeps its right-hand corners inside the row.
// Without a grid the height is 0.
float CGrxTerrain::GetHeight(float x, float z) const
{
    if (m_pHeightGrid == nullptr || m_uWidth < 2 || m_uDepth < 2)
        return 0.0f;
    int32_t ix = 0, iz = 0;
    float tx = 0.0f, tz = 0.0f;
    SplitGridCoordinate((x - m_vOrigin.x) * m_fInverseCellX, static_cast<int32_t>(m_uWidth - 2), &ix, &tx);
    SplitGridCoordinate((z - m_vOrigin.z) * m_fInverseCellZ,
                        static_cast<int32_t>(m_uWidth > 0 ? m_uDepth - 2 : 0), &iz, &tz);
    // The grid's row length is the terrain's width: the grid was checked to hold W x H points.
    const float* row = m_pHeightGrid->GetHeights() + static_cast<size_t>(iz) * m_uWidth + ix;
    const float h00 = row[0], h10 = row[1], h01 = row[m_uWidth], h11 = row[m_uWidth + 1];
    if (tz > tx)
        return h01 + (h00 - h01) * (1.0f - tz) + (h11 - h01) * tx;
    return h10 + (h00 - h10) * (1.0f - tx) + (h11 - h10) * tz;
}

// Works on grid coordinates, not world positions. The upper limit is the first corner of the last
// cell, so a width of 65 gives 63.
void CGrxTerrain::ClampToGrid(float& x, float& z) const
{
    const float lastX = static_cast<float>(m_uWidth) - 2.0f, lastZ = static_cast<float>(m_uDepth) - 2.0f;
    if (x < 0.0f)
        x = 0.0f;
    else if (x > lastX)
        x = lastX;
    if (z < 0.0f)
        z = 0.0f;
    else if (z > lastZ)
        z = lastZ;
}

// point.y is the world z. The near edges belong to the terrain and the far ones do not, so a point
// on the shared edge of two neighbouring terrains lies in only one of them.
bool CGrxTerrain::Contains(const TVector2& point) const
{
    return m_vOrigin.x <= point.x && point.x < m_vOrigin.x + m_vExtent.x && m_vOrigin.z <= point.y &&
           point.y < m_vOrigin.z + m_vExtent.y;
}

void CGrxTerrain::AddToTree(CGrxObjectSet* pSet)
{
    if (m_pTree != nullptr)
        m_pTree->InsertObjectSet(pSet);
}

void CGrxTerrain::RemoveFromTree(CGrxObjectSet* pSet)
{
    if (m_pTree != nullptr)
        m_pTree->RemoveObjectSet(pSet);
}

void CGrxTerrain::RecomputeTreeBounds()
{
    if (m_pTree != nullptr)
        m_pTree->RecomputeBounds();
}

void CGrxTerrain::Prepare()
{
    // The batch has to be current before the tree is drawn, since the leaves add to whichever
    // batch is current. It is cleared for a hidden terrain too, so DrawCells then draws nothing
    // instead of the cells of the last walk.
    m_visibleCells.MakeCurrent();
    m_visibleCells.Clear();
    if (m_bShown && m_pTree != nullptr)
        m_pTree->Draw(m_pMesh);
}

void CGrxTerrain::DrawCells()
{
    m_visibleCells.DrawCells(m_pMesh);
}

// The terrain owns the decal, and the pointer stays good until RemoveDecal or the end of the
// terrain: the list holds pointers, so it can grow without moving the records. Null means there
// was no memory for the record. A decal that touches no ground is still created, with no
// triangles.
CGrxDecal* CGrxTerrain::CreateDecal(const SGrxDecalRequest& request)
{
    std::unique_ptr<CGrxDecal> record(new (std::nothrow) CGrxDecal);
    if (record == nullptr)
        return nullptr;
    BuildDecal(request, *record);
    CGrxDecal* pDecal = record.get();
    m_vDecals.push_back(std::move(record));
    m_bBatchesValid = false;
    return pDecal;
}

// Cuts out the ground inside an oriented box centred on the ground below vCentre, whose own y is
// ignored. Six planes face inward, the terrain triangles near the box are clipped against them,
// and texture coordinates are worked out last from the final positions. vDirection is used as
// given, so the sizes are true world sizes only when it is horizontal and of length one.
void CGrxTerrain::BuildDecal(const SGrxDecalRequest& request, CGrxDecal& decal) const
{
    const TVector3& c = request.vCentre;
    const TVector3& s = request.vSize;
    const TVector3& d = request.vDirection;
    decal.uColour = 0xFFFFFFFFu;
    decal.uColour = request.uColour;
    decal.vCentre = {c.x, GetHeight(c.x, c.z), c.z};

    // The grid window: the rectangle with the full size as half-extents, in grid units.
    const float a = std::atan2(d.x, d.z);
    const float ca = std::cos(a), sa = std::sin(a);
    float minGX = 0.0f, maxGX = 0.0f, minGZ = 0.0f, maxGZ = 0.0f;
    // The two low bits of k pick the signs of a corner: k = 2, for example, gives one = -1 and two
    // = 1.
    for (int k = 0; k < 4; ++k)
    {
        const float one = (k & 1) ? 1.0f : -1.0f, two = (k & 2) ? 1.0f : -1.0f;
        const float gx = (c.x + one * s.x * ca - two * s.z * sa) * m_fInverseCellX;
        const float gz = (c.z + one * s.x * sa + two * s.z * ca) * m_fInverseCellZ;
        minGX = k == 0 ? gx : std::min(minGX, gx);
        maxGX = k == 0 ? gx : std::max(maxGX, gx);
        minGZ = k == 0 ? gz : std::min(minGZ, gz);
        maxGZ = k == 0 ? gz : std::max(maxGZ, gz);
    }
    const int64_t minX = TruncateCoordinate(minGX), minZ = TruncateCoordinate(minGZ);
    // From 3.2 to 6.7 the window starts at minX = 3 and has 4 columns, cells 3 to 6.
    const int64_t columns = TruncateCoordinate(maxGX) + 1 - minX, rows = TruncateCoordinate(maxGZ) + 1 - minZ;

    decal.vSize = s;
    decal.vUp = {0.0f, 1.0f, 0.0f};
    decal.vDirection = d;
    decal.vSide = Cross(decal.vUp, d);
    const TVector3 &centre = decal.vCentre, &up = decal.vUp, &side = decal.vSide;
    // Each pair of planes keeps the points within half the size of the centre along one axis. With
    // d = (0, 0, 1), s.z = 4 and the centre at z = 10 the first pair is 12 - z and z - 8, both
    // positive between 8 and 12.
    SetPlane(decal.aPlanes[0], -d, s.z / 2 + Dot(d, centre));
    SetPlane(decal.aPlanes[1], d, s.z / 2 - Dot(d, centre));
    SetPlane(decal.aPlanes[2], side, s.x / 2 - Dot(side, centre));
    SetPlane(decal.aPlanes[3], -side, s.x / 2 + Dot(side, centre));
    SetPlane(decal.aPlanes[4], -up, s.y / 2 + Dot(up, centre));
    SetPlane(decal.aPlanes[5], up, s.y / 2 - Dot(up, centre));
    decal.uTexture = request.uTexture;
    decal.uBaseIndex = request.uBaseIndex;
    decal.bMultiply = request.bMultiply;
    decal.uVertexCount = 0;
    decal.uTriangleCount = 0;

    auto point = [this, minX, minZ](int64_t i, int64_t j)
    {
        const float x = static_cast<float>(minX + i) * m_fCellX, z = static_cast<float>(minZ + j) * m_fCellZ;
        return TVector3{x, GetHeight(x, z), z};
    };
    // Cells outside the axis-aligned box of the decal's own rectangle (plus a cell) are clipped away whole,
    // so only the cells within it are visited: the same triangles in the same order, without walking the
    // margin.
    const float hx = std::fabs(side.x) * s.x / 2 + std::fabs(d.x) * s.z / 2;
    const float hz = std::fabs(side.z) * s.x / 2 + std::fabs(d.z) * s.z / 2;
    // Take d = (0, 0, 1), vSize.x = 6, c.x = 10 and cell size 1: hx is 3, the window starts at
    // minX = 4 with 13 columns, and the loop visits columns 2 to 10 of it. The floor matters for
    // negative coordinates, where truncation alone would round up.
    const int64_t firstColumn =
        std::max<int64_t>(0, TruncateCoordinate(std::floor((c.x - hx) * m_fInverseCellX)) - 1 - minX);
    const int64_t endColumn =
        std::min(columns, TruncateCoordinate(std::floor((c.x + hx) * m_fInverseCellX)) + 2 - minX);
    const int64_t firstRow =
        std::max<int64_t>(0, TruncateCoordinate(std::floor((c.z - hz) * m_fInverseCellZ)) - 1 - minZ);
    const int64_t endRow =
        std::min(rows, TruncateCoordinate(std::floor((c.z + hz) * m_fInverseCellZ)) + 2 - minZ);
    bool bFull = false;
    for (int64_t j = firstRow; j < endRow && !bFull; ++j)
        for (int64_t i = firstColumn; i < endColumn && !bFull; ++i)
        {
            // Both triangles list their corners so that the normal in ClipIntoDecal points up; in
            // reverse order its slope test would refuse them. They share the diagonal from (i, j)
            // to (i + 1, j + 1), the split that GetHeight uses.
            const TVector3 first[3] = {point(i, j), point(i, j + 1), point(i + 1, j + 1)};
            ClipIntoDecal(decal, first, bFull);
            if (bFull)
                break;
            const TVector3 second[3] = {point(i + 1, j + 1), point(i + 1, j), point(i, j)};
            ClipIntoDecal(decal, second, bFull);
        }

    const float su = request.vTexScale.x, sv = request.vTexScale.y;
    for (uint32_t k = 0; k < decal.uVertexCount; ++k)
    {
        // With su = 2, s.x = 6 and no texture offset, a point 3 units to one side gets u = 0 and
        // one 3 units to the other gets u = 2. v runs against the direction, so its 0 lies at the
        // end the decal points to.
        const TVector3 offset = decal.aPositions[k] - centre;
        decal.aTexCoords[k] = {Dot(offset, side) * su / s.x + request.vTexOffset.x + su / 2,
                               Dot(offset, -d) * sv / s.z + request.vTexOffset.y + sv / 2};
    }
}

// Clips one triangle against the six planes and appends what is left as a fan. A piece is added
// whole or not at all; when it does not fit, bFull tells BuildDecal to stop.
void CGrxTerrain::ClipIntoDecal(CGrxDecal& decal, const TVector3 (&triangle)[3], bool& bFull) const
{
    // A triangle without area has a normal of length 0, fails the strict comparison below and is
    // dropped.
    const TVector3 n = Cross(triangle[1] - triangle[0], triangle[2] - triangle[0]);
    // Faces steeper than about 75.5 degrees from up get no decal.
    if (!(0.25f * Length(n) < Dot(n, decal.vUp)))
        return;
    static constexpr int kClipOrder[6] = {2, 3, 1, 0, 4, 5};
    SClipPolygon polygons[2];
    polygons[0].uCount = 3;
    std::copy(std::begin(triangle), std::end(triangle), polygons[0].aPoints);
    int current = 0;
    for (int plane : kClipOrder)
    {
        ClipPolygon(polygons[current], decal.aPlanes[plane], polygons[1 - current]);
        current = 1 - current;
        if (polygons[current].uCount == 0)
            return;
    }
    const SClipPolygon& polygon = polygons[current];
    if (polygon.uCount < 3)
        return;
    if (decal.uVertexCount + polygon.uCount > kDecalMaxVertices ||
        decal.uTriangleCount + polygon.uCount - 2 > kDecalMaxTriangles)
    {
        bFull = true;
        return;
    }
    const uint32_t base = decal.uBaseIndex + decal.uVertexCount;
    // The clipped piece is convex, so a fan from its first point covers it: five points give (0,
    // 1, 2), (0, 2, 3) and (0, 3, 4).
    for (uint32_t i = 2; i < polygon.uCount; ++i)
    {
        uint16_t* out = &decal.aIndices[decal.uTriangleCount * 3];
        out[0] = static_cast<uint16_t>(base);
        out[1] = static_cast<uint16_t>(base + i - 1);
        out[2] = static_cast<uint16_t>(base + i);
        ++decal.uTriangleCount;
    }
    for (uint32_t i = 0; i < polygon.uCount; ++i)
        decal.aPositions[decal.uVertexCount++] = polygon.aPoints[i];
}

void CGrxTerrain::RemoveDecal(CGrxDecal* pDecal)
{
    const auto found =
        std::find_if(m_vDecals.begin(), m_vDecals.end(),
                     [pDecal](const std::unique_ptr<CGrxDecal>& decal) { return decal.get() == pDecal; });
    if (found != m_vDecals.end())
        m_vDecals.erase(found);
    // The batches hold bare pointers to the decals, so they must not be drawn again before
    // RebuildBatches has run.
    m_bBatchesValid = false;
}

// Groups decals that share texture, multiply flag and translucency, in order of creation within a
// batch. The triangle totals taken here set how much DrawBatch draws.
void CGrxTerrain::RebuildBatches()
{
    m_lBatches.clear();
    for (const std::unique_ptr<CGrxDecal>& owned : m_vDecals)
    {
        CGrxDecal* decal = owned.get();
        const bool translucent = IsTranslucent(*decal);
        auto batch = std::find_if(m_lBatches.begin(), m_lBatches.end(),
                                  [&](const SGrxDecalBatch& b)
                                  {
                                      return b.bTranslucent == translucent && b.uTexture == decal->uTexture &&
                                             b.bMultiply == decal->bMultiply;
                                  });
        if (batch == m_lBatches.end())
        {
            // Batches of one translucency stay together, in order of creation.
            auto place = m_lBatches.end();
            auto lastSame = m_lBatches.end();
            // Looks for the end of a leading run of the same translucency. With opaque A and B and
            // translucent C in the list, a new opaque batch goes between B and C and a new
            // translucent one to the end. The kind that came first stays first.
            for (auto it = m_lBatches.begin(); it != m_lBatches.end(); ++it)
            {
                if (it->bTranslucent != translucent)
                {
                    if (lastSame != m_lBatches.end())
                        place = std::next(lastSame);
                    break;
                }
                lastSame = it;
            }
            batch = m_lBatches.insert(place, {translucent, decal->bMultiply, decal->uTexture, {}, 0, 0});
        }
        batch->vDecals.push_back(decal);
        batch->uTriangles += decal->uTriangleCount;
        batch->uVertices += decal->uVertexCount;
    }
    m_bBatchesValid = true;
}

// Sets the states that the batches share, draws the batches, then puts back the six stage 0 states
// it saved; the render states are set to fixed values instead.
void CGrxTerrain::DrawDecals()
{
    IGrxDevice* device = GetGrxDevice();
    if (m_vDecals.empty() || device == nullptr)
        return;
    if (!m_bBatchesValid)
        RebuildBatches();
    CGrxVertexBuffer* vertices = GetWorldQuadVertices();
    CGrxIndexBuffer* indices = GetSharedIndexBuffer();
    // DrawBatch writes 16-bit indexes, so a buffer with another index size cannot be used.
    if (vertices == nullptr || indices == nullptr || indices->GetIndexSize() != 2)
        return;
    device->SetStreamSource(0, vertices, 0);
    device->SetFVF(kWorldQuadFvf);
    device->SetIndices(indices);
    device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    device->SetRenderState(D3DRS_LIGHTING, 0);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    TMatrix4 identity;
    MatrixIdentity(identity);
    device->SetTransform(D3DTS_WORLD, identity);
    static constexpr uint32_t kSaved[6] = {D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2,
                                           D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2};
    uint32_t saved[6];
    for (int i = 0; i < 6; ++i)
        saved[i] = device->GetTextureStageState(0, kSaved[i]);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTexture(0, 0);

    for (const SGrxDecalBatch& batch : m_lBatches)
        DrawBatch(batch);

    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device->SetRenderState(D3DRS_LIGHTING, 1);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    for (int i = 0; i < 6; ++i)
        device->SetTextureStageState(0, kSaved[i], saved[i]);
    device->SetTexture(0, 0);
}

// Copies the batch's triangles into the dynamic vertex buffer and draws them in as many fills as
// it takes. decalAt and triangleAt carry over between fills, so a decal may be split, though never
// within a triangle. DrawDecals has already checked the device and both buffers.
void CGrxTerrain::DrawBatch(const SGrxDecalBatch& batch)
{
    IGrxDevice* device = GetGrxDevice();
    if (batch.uTexture != 0)
    {
        device->SetTexture(batch.uTexture, 0);
        if (batch.bMultiply)
        {
            // This operation is (1 - arg1) * arg2 + alpha of arg1. With the complement of the
            // diffuse colour as arg1 it becomes diffuse * texture + (1 - alpha), which the blend
            // below uses as a factor on the ground: alpha 255 gives the full effect, alpha 0
            // saturates to 1 and leaves the ground unchanged.
            device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATEINVCOLOR_ADDALPHA);
            device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE | D3DTA_COMPLEMENT);
            device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TEXTURE);
            device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        }
        else
        {
            device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
            device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        }
    }
    else
    {
        device->SetTexture(0, 0);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    }

    CGrxVertexBuffer* vertices = GetWorldQuadVertices();
    CGrxIndexBuffer* indices = GetSharedIndexBuffer();
    CGrxDynamicCursor cursor;
    cursor.Init(vertices);
    // Whole triangles that fit the shared index buffer and the dynamic vertex buffer.
    const uint32_t limit = std::min(indices->GetIndexCount(), cursor.Capacity()) / 3 * 3;
    if (limit == 0)
        return;
    size_t decalAt = 0;
    uint32_t triangleAt = 0;
    uint32_t remaining = batch.uTriangles * 3;
    while (remaining > 0 && decalAt < batch.vDecals.size())
    {
        const uint32_t free = cursor.Capacity() - std::min(cursor.Start(), cursor.Capacity());
        // All three candidates are multiples of 3, so a fill ends on a whole triangle. With 100
        // entries free, at most 99 are asked for; with fewer than 3 free, the limit applies
        // instead.
        uint32_t count = std::min({remaining, limit, free >= 3 ? free / 3 * 3 : limit});
        auto* out = static_cast<SDecalVertex*>(cursor.Reserve(count));
        if (out == nullptr)
            return;
        bool translucent = batch.bTranslucent;
        uint32_t written = 0;
        while (written < count && decalAt < batch.vDecals.size())
        {
            const CGrxDecal& decal = *batch.vDecals[decalAt];
            if (triangleAt >= decal.uTriangleCount)
            {
                ++decalAt;
                triangleAt = 0;
                continue;
            }
            // The colour is tested again, so a decal whose alpha was lowered after the batches
            // were built still switches blending on for its fill.
            translucent = translucent || (decal.uColour >> 24) < 255;
            // The 16-bit cast below undoes wrapping: with base index 65530, position 10 was stored
            // as 4, and 4 - 65530 cut to 16 bits is 10 again. A number past the decal's positions
            // falls back to its centre.
            for (uint32_t k = 0; k < 3; ++k)
            {
                // Positions are numbered from the decal's base index.
                const uint32_t at =
                    static_cast<uint16_t>(decal.aIndices[triangleAt * 3 + k] - decal.uBaseIndex);
                const TVector3 p = at < decal.uVertexCount ? decal.aPositions[at] : decal.vCentre;
                const TVector2 uv = at < decal.uVertexCount ? decal.aTexCoords[at] : TVector2{};
                out[written++] = {p.x, p.y + 1.0f, p.z, decal.uColour, uv.x, uv.y};
            }
            ++triangleAt;
        }
        cursor.Unlock();
        cursor.Written(written);
        // Less than planned is written when the decals run out first, and the indexes and the draw
        // must cover only what was written.
        count = written;
        remaining -= std::min(remaining, count);
        auto* index = static_cast<uint16_t*>(indices->Lock(D3DLOCK_DISCARD, 0, count));
        if (index == nullptr)
            return;
        // The indexes start at 0 in every fill, because the draw call adds cursor.Start() as the
        // base vertex.
        for (uint32_t i = 0; i < count; ++i)
            index[i] = static_cast<uint16_t>(i);
        indices->Unlock();
        if (batch.bMultiply)
        {
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
            device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR);
        }
        else if (translucent)
        {
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
            device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        }
        else
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        if (count >= 3)
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<int32_t>(cursor.Start()), 0, count,
                                         0, count / 3);
        cursor.Align4();
    }
}

namespace
{
CGrxTerrain* AsTerrain(CRefCounted* pObject)
{
    return dynamic_cast<CGrxTerrain*>(pObject);
}
} // namespace

// Prepare has to run before the draw hook, since it fills the batch that DrawCells draws. Both
// hooks ignore null and objects that are not a CGrxTerrain.
void StartTerrainRendering()
{
    WorldHooks().pfnPrepareTerrain = [](CRefCounted* pTerrain)
    {
        if (CGrxTerrain* terrain = AsTerrain(pTerrain))
            terrain->Prepare();
    };
    WorldHooks().pfnDrawTerrain = [](CRefCounted* pTerrain)
    {
        if (CGrxTerrain* terrain = AsTerrain(pTerrain))
            terrain->DrawCells();
    };
}

void StopTerrainRendering()
{
    WorldHooks().pfnPrepareTerrain = nullptr;
    WorldHooks().pfnDrawTerrain = nullptr;
}

// Reads the outer chunk, then its inner chunks until an id of 0 or 0xAFFF. True needs both the
// terrain block and the height grid; on false the terrain may already have taken one of them. If a
// chunk is repeated, the result of the last one counts. pTerrain must not be null.
bool ReadTerrainChunks(CStream* pStream, const char* pszTextureFolder, CGrxTerrain* pTerrain)
{
    ChunkStream chunks(pStream);
    if (chunks.BeginReadChunk() != 0xA000u)
        return false;
    bool bRead = false;
    bool bGrid = false;
    for (uint32_t id = chunks.BeginReadChunk(); id != 0 && id != 0xAFFFu; id = chunks.BeginReadChunk())
    {
        if (id == kTerrainBlockChunk)
            bRead = pTerrain->Read(pStream, pszTextureFolder);
        else if (id == kHeightGridChunk)
        {
            auto* pGrid = new CGrxHeightGrid;
            bGrid = pGrid->Load(pStream) && pTerrain->SetHeightGrid(pGrid);
            // Gives back only the reference from creation: an accepted grid lives on through the
            // one SetHeightGrid added.
            pGrid->Release();
        }
        chunks.EndReadChunk(true);
    }
    return bRead && bGrid;
}
