// Occlusion queries: the query ring, the items' hysteresis and the manager's proxy-box pass.
#include "render/frame/GrxOcclusion.h"

#include "platform/d3d9/D3D9Types.h"
#include "render/StateBlock.h"
#include "render/device/GrxDevice.h"
#include "render/device/GrxFormats.h"
#include "render/scene/GrxCamera.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/Safeguards.h"

namespace
{
constexpr uint32_t kProxyFvf = 0x42; // position and diffuse colour
// Room for more than is used: Init fills the first 8 vertices and Draw reads only those.
constexpr uint32_t kProxyVertices = 128;
constexpr uint32_t kProxyColour = 0xFF10D088;

// The field order and the size of 16 bytes must match kProxyFvf, since Init writes these straight
// into the locked buffer.
struct SProxyVertex
{
    float x;
    float y;
    float z;
    uint32_t colour;
};

// The box reaches the half extents in x and z, and from -0.3 to 0.7 of it in y: objects stand on their
// origin.
constexpr float kBox[8][3] = {{-1.0f, -0.3f, 1.0f}, {-1.0f, 0.7f, 1.0f},  {-1.0f, -0.3f, -1.0f},
                              {-1.0f, 0.7f, -1.0f}, {1.0f, -0.3f, -1.0f}, {1.0f, 0.7f, -1.0f},
                              {1.0f, -0.3f, 1.0f},  {1.0f, 0.7f, 1.0f}};
// One strip of 16 triangles, four of them degenerate, over the six faces.
constexpr uint16_t kStrip[18] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 5, 5, 3, 7, 1, 6, 0, 4, 2};

CGrxOcclusionManager* g_pOcclusion = nullptr;

IDirect3DDevice9* D3DDevice()
{
    IGrxDevice* device = GetGrxDevice();
    return device != nullptr ? device->GetD3DDevice() : nullptr;
}
} // namespace

// Query ring.

bool CGrxQueryRing::Create(uint32_t n)
{
    // Releases any earlier queries and zeroes both indices, so Create can be called again on a
    // ring in use.
    Destroy();
    IDirect3DDevice9* device = D3DDevice();
    if (device == nullptr)
        return false;
    m_vQueries.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        IDirect3DQuery9* query = nullptr;
        if (FAILED(device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query)) || query == nullptr)
        {
            // A partial ring would leave holes among the pending queries; an item without queries stays
            // visible instead.
            Destroy();
            return false;
        }
        m_vQueries.push_back(query);
    }
    return true;
}

IDirect3DQuery9* CGrxQueryRing::NextQuery()
{
    const auto n = static_cast<uint32_t>(m_vQueries.size());
    if (n == 0)
        return nullptr;
    IDirect3DQuery9* query = m_vQueries[m_uIssue];
    m_uIssue = (m_uIssue + 1) % n;
    // Equal indices mean an empty ring, so one slot stays unused and 10 queries give at most 9
    // pending. With oldest 0 and issue 9, query 9 is handed out, issue wraps to 0 and oldest moves
    // to 1, giving up the unread result of query 0.
    if (m_uIssue == m_uOldest)
        m_uOldest = (m_uOldest + 1) % n;
    return query;
}

IDirect3DQuery9* CGrxQueryRing::Oldest() const
{
    return m_uOldest == m_uIssue || m_vQueries.empty() ? nullptr : m_vQueries[m_uOldest];
}

void CGrxQueryRing::DropOldest()
{
    if (m_uOldest != m_uIssue && !m_vQueries.empty())
        m_uOldest = (m_uOldest + 1) % static_cast<uint32_t>(m_vQueries.size());
}

void CGrxQueryRing::Destroy()
{
    for (IDirect3DQuery9* query : m_vQueries)
        query->Release();
    m_vQueries.clear();
    Reset();
}

uint32_t CGrxQueryRing::GetPendingCount() const
{
    const auto n = static_cast<uint32_t>(m_vQueries.size());
    // Adding n first keeps the unsigned subtraction from wrapping: issue 2 and oldest 8 in a ring
    // of 10 give 4 pending.
    return n == 0 ? 0 : (m_uIssue + n - m_uOldest) % n;
}

// Items.

CGrxOcclusionItem::CGrxOcclusionItem()
{
    MatrixIdentity(m_placement);
    // A failed Create is tolerated: NextQuery then returns null, no count is ever read and the
    // item stays visible.
    m_ring.Create(kQueries);
}

// The item comes back inactive with an identity placement, so its owner must call SetPlacement and
// SetActive again before Draw queries it.
void CGrxOcclusionItem::Restart()
{
    MatrixIdentity(m_placement);
    m_iPixelCount = -1;
    m_bActive = false;
    m_bHidden = false;
    m_pCurrent = nullptr;
    m_ring.Create(kQueries);
}

void CGrxOcclusionItem::SetPlacement(const TVector3& position, const TVector3& halfExtents,
                                     float fNearThreshold)
{
    MatrixSetTranslation(m_placement, position);
    MatrixSetScale(m_placement, halfExtents);
    m_fNearThreshold = fNearThreshold;
}

void CGrxOcclusionItem::SetActive(bool bActive)
{
    if (bActive == m_bActive)
        return;
    m_bActive = bActive;
    // Results from before the pause would describe an old view, so they are dropped unread. The
    // hidden flag keeps its last value.
    if (!bActive)
        m_ring.Reset();
}

void CGrxOcclusionItem::BeginQuery()
{
    m_iPixelCount = -1;
    // Results are read in the order of issue and the newest finished one wins. The flags of 0 ask
    // for no flush, so an unfinished query ends the loop without waiting and is tried again next
    // frame.
    while (IDirect3DQuery9* oldest = m_ring.Oldest())
    {
        DWORD pixels = 0;
        if (oldest->GetData(&pixels, sizeof(pixels), 0) != D3D_OK)
            break;
        m_iPixelCount = static_cast<int32_t>(pixels);
        m_ring.DropOldest();
    }
    // Nothing read counts as the largest number: it shows a hidden item and never hides a visible one.
    const auto count = static_cast<uint32_t>(m_iPixelCount);
    // Counts from 6 to 9 change nothing, which stops flicker near the limit. A visible item hides
    // at 5, stays hidden at 9 and shows again at 10.
    if (m_bHidden && count >= kShowAt)
        m_bHidden = false;
    else if (!m_bHidden && count <= kHideAt)
        m_bHidden = true;
    m_pCurrent = m_ring.NextQuery();
    if (m_pCurrent != nullptr)
        m_pCurrent->Issue(D3DISSUE_BEGIN);
}

void CGrxOcclusionItem::EndQuery()
{
    if (m_pCurrent != nullptr)
        m_pCurrent->Issue(D3DISSUE_END);
    // Cleared so that a second EndQuery without a new BeginQuery issues nothing.
    m_pCurrent = nullptr;
}

// Manager.

CGrxOcclusionManager::~CGrxOcclusionManager()
{
    // Leaves the reset list before anything is freed, so no device callback can reach items
    // already deleted. Pointers handed out by AddItem die here too.
    ResetListRemove(this);
    for (CGrxOcclusionItem* item : m_vItems)
        delete item;
    m_vItems.clear();
    if (m_pStateBlock != nullptr)
        m_pStateBlock->Release();
    if (m_pVertices != nullptr)
        m_pVertices->Release();
    if (m_pIndices != nullptr)
        m_pIndices->Release();
}

bool CGrxOcclusionManager::Init()
{
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr)
        return false;
    // Managed buffers survive a device reset, which is why the loss and reset handlers deal only
    // with the queries. When a later step fails, the destructor releases what was made.
    m_pVertices = device->CreateVertexBuffer(kProxyVertices, FvfGetVertexSize(kProxyFvf), D3DUSAGE_WRITEONLY,
                                             kProxyFvf, D3DPOOL_MANAGED);
    m_pIndices = device->CreateIndexBuffer(18, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED);
    if (m_pVertices == nullptr || m_pIndices == nullptr)
        return false;
    auto* vertices = static_cast<SProxyVertex*>(m_pVertices->Lock(0, 0, 0));
    if (vertices == nullptr)
        return false;
    for (uint32_t i = 0; i < 8; ++i)
        vertices[i] = {kBox[i][0], kBox[i][1], kBox[i][2], kProxyColour};
    m_pVertices->Unlock();
    auto* indices = static_cast<uint16_t*>(m_pIndices->Lock(0, 0, 0));
    if (indices == nullptr)
        return false;
    std::memcpy(indices, kStrip, sizeof(kStrip));
    m_pIndices->Unlock();

    m_pStateBlock = new CGrxStateBlock(9);
    m_pStateBlock->SetRender(D3DRS_LIGHTING, 0);
    m_pStateBlock->SetRender(D3DRS_SPECULARENABLE, 0);
    m_pStateBlock->SetRender(D3DRS_LOCALVIEWER, 0);
    m_pStateBlock->SetRender(D3DRS_ALPHABLENDENABLE, 0);
    m_pStateBlock->SetRender(D3DRS_CLIPPING, 1);
    m_pStateBlock->SetRender(D3DRS_ZENABLE, 1);
    // With depth and colour writes off, the box leaves no trace in the picture, while the depth
    // test above still decides which pixels are counted.
    m_pStateBlock->SetRender(D3DRS_ZWRITEENABLE, 0);
    m_pStateBlock->SetRender(D3DRS_COLORWRITEENABLE, 0);
    m_pStateBlock->SetTextureStage(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // Registered last, so only a fully built manager receives device callbacks.
    ResetListAdd(this);
    return true;
}

CGrxOcclusionItem* CGrxOcclusionManager::AddItem()
{
    auto* item = new (std::nothrow) CGrxOcclusionItem;
    if (item != nullptr)
        m_vItems.push_back(item);
    return item;
}

void CGrxOcclusionManager::RemoveItem(CGrxOcclusionItem* pItem)
{
    const auto found = std::find(m_vItems.begin(), m_vItems.end(), pItem);
    // A pointer that is not in the list is neither erased nor deleted. For one that is, the
    // caller's pointer is dead after this call.
    if (found == m_vItems.end())
        return;
    m_vItems.erase(found);
    delete pItem;
}

void CGrxOcclusionManager::Draw()
{
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr)
        return;
    // The block exists only after a successful Init, so Draw must not be called before that.
    m_pStateBlock->Push();
    device->SetIndices(m_pIndices);
    device->SetStreamSource(0, m_pVertices, 0);
    device->SetFVF(kProxyFvf);
    // The cull mode changes per item and is not part of the state block, so it is saved and
    // restored by hand.
    const uint32_t savedCull = device->GetRenderState(D3DRS_CULLMODE);
    CGrxCameraNode* camera = GetCurrentCamera();
    const TVector3 eye = camera != nullptr ? *camera->GetWorldPosition() : TVector3{0.0f, 0.0f, 0.0f};
    for (CGrxOcclusionItem* item : m_vItems)
    {
        if (!item->IsActive())
            continue;
        item->BeginQuery();
        const TMatrix4& placement = item->GetPlacement();
        const float dx = placement.m[12] - eye.x;
        const float dy = placement.m[13] - eye.y;
        const float dz = placement.m[14] - eye.z;
        // Compares squared distances, so a threshold of 25 means within 5 units of the box's
        // origin. With culling on, a camera inside the box could count no pixels and wrongly hide
        // the object.
        const bool bNear = dx * dx + dy * dy + dz * dz < item->GetNearThreshold();
        device->SetRenderState(D3DRS_CULLMODE, bNear ? D3DCULL_NONE : D3DCULL_CCW);
        device->SetTransform(D3DTS_WORLD, placement);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, 8, 0, 16);
        item->EndQuery();
    }
    device->SetRenderState(D3DRS_CULLMODE, savedCull);
    m_pStateBlock->Pop();
}

// Direct3D 9 queries do not outlive a device reset, so they are let go beforehand. Until Restart
// the rings are empty and BeginQuery finds nothing to issue.
void CGrxOcclusionManager::OnLostDevice()
{
    for (CGrxOcclusionItem* item : m_vItems)
        item->ReleaseQueries();
}

void CGrxOcclusionManager::OnResetDevice()
{
    for (CGrxOcclusionItem* item : m_vItems)
        item->Restart();
}

bool CreateOcclusionManager()
{
    if (g_pOcclusion != nullptr)
        return true;
    IDirect3DDevice9* device = D3DDevice();
    // A null result pointer makes CreateQuery only report whether the query type is supported,
    // without creating one.
    if (device == nullptr || FAILED(device->CreateQuery(D3DQUERYTYPE_OCCLUSION, nullptr)))
        return false;
    auto* manager = new (std::nothrow) CGrxOcclusionManager;
    if (manager == nullptr || !manager->Init())
    {
        delete manager;
        return false;
    }
    g_pOcclusion = manager;
    return true;
}

void DestroyOcclusionManager()
{
    delete g_pOcclusion;
    g_pOcclusion = nullptr;
}

CGrxOcclusionManager* GetOcclusionManager()
{
    return g_pOcclusion;
}
