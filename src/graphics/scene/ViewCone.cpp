// View cones and their pass: each drawn band is a decal mesh clipped on the terrain for the frame, batched
// into the shared dynamic buffer.
#include "graphics/scene/ViewCone.h"

#include "core/math/Matrix4.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"
#include "render/frame/GrxWorld.h"
#include "render/frame/QuadBuffers.h"
#include "render/terrain/GrxTerrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Keeps the list of active view cones and draws them once per pass as coloured decals on the
// terrain. A cone enters the list through SetActive and holds its own list position, so leaving or
// moving needs no search. DrawViewCones walks the list, asks GetDrawnBands which bands are long
// enough, has the terrain clip a mesh for each of those and gathers the triangles in a CConeBatch.
// The batch goes to the device when the texture changes, when it is full and once after the last
// cone. The device states the pass changes are set before the loop and put back or set to fixed
// values after it.
std::list<CViewCone*> g_activeCones;

constexpr float kBandFloat = 16.0f;        ///< bands float this far above the ground
constexpr float kBandDepthRange = 4000.0f; ///< the decal box's height: ground within it is covered
// A band of exactly this length is still skipped, as the test is a strict greater-than.
constexpr float kBandMinimum = 0.5f;
constexpr float kBandRows = 0.32666668f;
// Band 0, the nearest, takes the rows with the highest v. With the shared height of 0.32666668 the
// three strips meet without gaps: 0.01 to 0.3367, 0.3367 to 0.6633 and 0.6633 to 0.99.
constexpr float kBandRowStart[CViewCone::kBands] = {0.6633333f, 0.3366667f, 0.01f};

// The members must keep the order that kWorldQuadFvf describes, since the vertices are copied raw
// into the buffer. The assertion below checks the size alone, 12 + 4 + 8 = 24 bytes, and would not
// notice two swapped fields.
struct SConeVertex
{
    float x, y, z;
    uint32_t uColour;
    float u, v;
};
static_assert(sizeof(SConeVertex) == kWorldQuadVertexSize);

/// Triangles of the frame's bands waiting to be drawn with one texture.
class CConeBatch
{
public:
    CConeBatch(IGrxDevice& device, CGrxVertexBuffer& vertices, CGrxIndexBuffer& indices)
        : m_device(device), m_indices(indices)
    {
        m_cursor.Init(&vertices);
        // Every vertex gets an index of its own, so the smaller of the two buffers sets the limit.
        // Rounding down to a multiple of 3 keeps triangles whole: 1000 becomes 999.
        m_uLimit = std::min(indices.GetIndexCount(), m_cursor.Capacity()) / 3 * 3;
    }

    bool HasRoom(uint32_t uVertices) const { return m_vVertices.size() + uVertices <= m_uLimit; }
    uint32_t GetLimit() const { return m_uLimit; }
    uint32_t GetTexture() const { return m_uTexture; }

    // Changes the texture for what is appended next, so the vertices already waiting must be drawn
    // before this call.
    void Start(uint32_t uTexture)
    {
        m_uTexture = uTexture;
        m_device.SetTexture(uTexture, 0);
        // Without a texture the bands show their colours alone.
        const uint32_t uOp = uTexture != 0 ? D3DTOP_MODULATE : D3DTOP_SELECTARG2;
        // SELECTARG2 picks the vertex colour because DrawViewCones has set argument 2 of both
        // operations to diffuse and argument 1 to the texture.
        m_device.SetTextureStageState(0, D3DTSS_COLOROP, uOp);
        m_device.SetTextureStageState(0, D3DTSS_ALPHAOP, uOp);
    }

    // Unrolls the indexed mesh into three separate vertices per triangle, which lets Draw use
    // plain ascending indices. The caller checks HasRoom first; nothing here stops the vector from
    // passing the limit.
    void Append(const CGrxDecal& decal, uint32_t uColour)
    {
        for (uint32_t t = 0; t < decal.uTriangleCount; ++t)
            for (uint32_t k = 0; k < 3; ++k)
            {
                // The mesh's indices start at uBaseIndex: with a base of 100, index 102 is vertex
                // 2. An index below the base wraps to a huge unsigned number, so the range tests
                // below catch it as well and use the decal's centre instead.
                const uint32_t at = decal.aIndices[t * 3 + k] - decal.uBaseIndex;
                const TVector3 p = at < decal.uVertexCount ? decal.aPositions[at] : decal.vCentre;
                const TVector2 uv = at < decal.uVertexCount ? decal.aTexCoords[at] : TVector2{};
                m_vVertices.push_back({p.x, p.y, p.z, uColour, uv.x, uv.y});
            }
    }

    void Draw()
    {
        const auto count = static_cast<uint32_t>(m_vVertices.size());
        if (count < 3)
        {
            m_vVertices.clear();
            return;
        }
        // When either buffer cannot be had the waiting triangles are dropped, not kept for a later
        // call.
        void* pOut = m_cursor.Reserve(count);
        if (pOut != nullptr)
        {
            std::memcpy(pOut, m_vVertices.data(), count * sizeof(SConeVertex));
            m_cursor.Unlock();
            m_cursor.Written(count);
            if (auto* pIndex = static_cast<uint16_t*>(m_indices.Lock(D3DLOCK_DISCARD, 0, count)))
            {
                for (uint32_t i = 0; i < count; ++i)
                    pIndex[i] = static_cast<uint16_t>(i);
                m_indices.Unlock();
                // The cursor's start is passed as the base vertex, so the indices can run from 0
                // to count - 1 wherever the vertices landed in the shared buffer.
                m_device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<int32_t>(m_cursor.Start()), 0,
                                              count, 0, count / 3);
            }
            m_cursor.Align4();
        }
        m_vVertices.clear();
    }

private:
    IGrxDevice& m_device;
    CGrxIndexBuffer& m_indices;
    CGrxDynamicCursor m_cursor;
    uint32_t m_uLimit = 0;
    uint32_t m_uTexture = 0;
    std::vector<SConeVertex> m_vVertices;
};
} // namespace

// Both calls are needed: the first gives back the texture reference, the second takes this cone
// out of the active list, which would otherwise keep a dangling pointer.
CViewCone::~CViewCone()
{
    SetTexture(0);
    SetActive(false);
}

CViewCone::CViewCone(CViewCone&& other) noexcept
{
    TakeFrom(other);
}

// The cone's own texture reference and list entry must go first, as TakeFrom overwrites both
// without releasing them. The self test keeps a cone from giving up its own state.
CViewCone& CViewCone::operator=(CViewCone&& other) noexcept
{
    if (this != &other)
    {
        SetTexture(0);
        SetActive(false);
        TakeFrom(other);
    }
    return *this;
}

// Expects this cone to hold no texture and no list entry, as is so in a new cone or after the two
// calls in the move assignment.
void CViewCone::TakeFrom(CViewCone& other)
{
    m_Pos = other.m_Pos;
    m_Angle = other.m_Angle;
    m_Width = other.m_Width;
    std::copy(std::begin(other.m_Color), std::end(other.m_Color), m_Color);
    std::copy(std::begin(other.m_Distance), std::end(other.m_Distance), m_Distance);
    m_TotalDistance = other.m_TotalDistance;
    // The texture reference changes hands, so the cache's count needs no AddRef or Release.
    m_TextureID = std::exchange(other.m_TextureID, 0u);
    m_bActive = std::exchange(other.m_bActive, false);
    if (m_bActive)
    {
        // The list entry now names this cone, in the same place.
        m_Entry = other.m_Entry;
        *m_Entry = this;
    }
}

void CViewCone::SetTexture(uint32_t uTexture)
{
    if (uTexture == m_TextureID)
        return;
    CTextureCache& textures = GetTextureCache();
    if (m_TextureID != 0)
        textures.Release(m_TextureID);
    m_TextureID = uTexture;
    if (uTexture != 0)
        textures.AddRef(uTexture);
}

// The flag is true exactly while m_Entry is a valid list position. The early return therefore
// prevents a second insertion and an erase through a stale iterator.
void CViewCone::SetActive(bool bActive)
{
    if (bActive == m_bActive)
        return;
    if (bActive)
        m_Entry = g_activeCones.insert(g_activeCones.end(), this);
    else
        g_activeCones.erase(m_Entry);
    m_bActive = bActive;
}

void CViewCone::SetDistance(int band, float length)
{
    if (band < 0 || band >= kBands)
        return;
    // NaN counts as 0 too: it would poison the total for good.
    const float value = length > 0.0f ? length : 0.0f;
    // The total is corrected by the difference: with lengths 10, 20 and 30, setting band 1 to 5
    // adds -15 and gives 45.
    m_TotalDistance += value - m_Distance[band];
    m_Distance[band] = value;
}

const std::list<CViewCone*>& GetActiveViewCones()
{
    return g_activeCones;
}

int GetDrawnBands(const CViewCone& cone, SViewConeBand (&out)[CViewCone::kBands])
{
    int count = 0;
    float start = 0.0f;
    for (int n = 0; n < CViewCone::kBands; ++n)
    {
        const float length = cone.GetDistance(n);
        if (length > kBandMinimum)
            out[count++] = {n, start, length, kBandRowStart[n]};
        // A skipped band still pushes the later ones outward. Lengths 10, 0.3 and 20 yield two
        // bands, band 0 from 0 and band 2 from 10.3.
        start += length;
    }
    return count;
}

void DrawViewCones()
{
    if (g_activeCones.empty())
        return;
    IGrxDevice* pDevice = GetGrxDevice();
    CGrxWorld* pWorld = GetGrxWorld();
    auto* pTerrain = pWorld != nullptr ? dynamic_cast<CGrxTerrain*>(pWorld->GetTerrain()) : nullptr;
    CGrxVertexBuffer* pVertices = GetWorldQuadVertices();
    CGrxIndexBuffer* pIndices = GetSharedIndexBuffer();
    // CConeBatch writes 16-bit indices, so an index buffer of another width is refused.
    if (pDevice == nullptr || pTerrain == nullptr || pVertices == nullptr || pIndices == nullptr ||
        pIndices->GetIndexSize() != 2)
        return;
    // One scratch mesh, reused band after band: nothing enters the terrain's own decal table.
    static std::unique_ptr<CGrxDecal> s_pBand(new (std::nothrow) CGrxDecal);
    if (s_pBand == nullptr)
        return;

    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    pDevice->SetRenderState(D3DRS_LIGHTING, 0);
    pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // These stage states are read back and restored after the pass, while the render states are
    // set to fixed values at its end.
    static constexpr uint32_t kSaved[6] = {D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2,
                                           D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2};
    uint32_t saved[6];
    for (int i = 0; i < 6; ++i)
        saved[i] = pDevice->GetTextureStageState(0, kSaved[i]);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    TMatrix4 lift;
    MatrixTranslation(lift, 0.0f, kBandFloat, 0.0f);
    pDevice->SetTransform(D3DTS_WORLD, lift);
    pDevice->SetStreamSource(0, pVertices, 0);
    pDevice->SetFVF(kWorldQuadFvf);
    pDevice->SetIndices(pIndices);

    CConeBatch batch(*pDevice, *pVertices, *pIndices);
    // Texture 0 is also the batch's initial value, so a first cone without a texture would look
    // like no change. The flag makes sure Start sets the stage operations at least once.
    bool bStarted = false;
    for (const CViewCone* pCone : g_activeCones)
    {
        const CViewCone& cone = *pCone;
        // Angle 0 faces along +z and a quarter turn faces along +x; the vector has length 1 and no
        // vertical part.
        const TVector3 forward{std::sin(cone.m_Angle), 0.0f, std::cos(cone.m_Angle)};
        SViewConeBand bands[CViewCone::kBands];
        const int count = GetDrawnBands(cone, bands);
        for (int k = 0; k < count; ++k)
        {
            const SViewConeBand& band = bands[k];
            // A decal is placed by its centre, so a band that starts at 10 and is 20 long is
            // centred 20 units from the cone.
            const float along = band.start + band.length / 2.0f;
            SGrxDecalRequest request{};
            request.vCentre = cone.m_Pos + forward * along;
            request.vSize = {cone.m_Width, kBandDepthRange, band.length};
            request.vDirection = forward;
            request.vTexOffset = {0.01f, band.v};
            request.vTexScale = {0.98f, kBandRows};
            request.uTexture = cone.GetTexture();
            request.uColour = cone.m_Color[band.band];
            pTerrain->BuildDecal(request, *s_pBand);
            const uint32_t uVertices = s_pBand->uTriangleCount * 3;
            // A band clipped away entirely has nothing to draw, and one larger than the whole
            // batch would not fit even after a flush.
            if (uVertices == 0 || uVertices > batch.GetLimit())
                continue;
            // Neighbouring cones with the same texture share a draw call. Draw comes before Start
            // so that the waiting triangles still use the old texture; on the first band it finds
            // nothing to draw and returns.
            if (!bStarted || !batch.HasRoom(uVertices) || batch.GetTexture() != cone.GetTexture())
            {
                batch.Draw();
                batch.Start(cone.GetTexture());
                bStarted = true;
            }
            batch.Append(*s_pBand, cone.m_Color[band.band]);
        }
    }
    // The loop flushes only when another band needs the room or another texture, so the last batch
    // is still waiting here.
    batch.Draw();

    TMatrix4 identity;
    MatrixIdentity(identity);
    pDevice->SetTransform(D3DTS_WORLD, identity);
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    pDevice->SetRenderState(D3DRS_LIGHTING, 1);
    pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    for (int i = 0; i < 6; ++i)
        pDevice->SetTextureStageState(0, kSaved[i], saved[i]);
    pDevice->SetTexture(0, 0);
}
} // namespace game
