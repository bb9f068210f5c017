// The render queue: buckets found or added by description, and the two drawing groups.
#include "render/RenderQueue.h"

#include "platform/d3d9/D3D9Types.h"
#include "render/Renderer.h"
#include "render/device/GrxDevice.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace
{
// Groups draw items by render state and plays them back in two groups, blended and opaque. A
// caller describes its states in a bucket, gets an index from GetBucketIndex, hands items to
// AddItem under that index and then calls Draw. The order list keeps blended buckets in front, so
// the blended count is also the border between the groups. Buckets hold references on their state
// objects through this helper, and items stay queued after Draw until ClearItems, ResetBuckets or
// Destroy removes them.
template <typename T> void Hold(T*& pSlot, T* pObject)
{
    // The new object is referenced before the old one is released: if both are the same object and
    // the slot holds its last reference, releasing first would destroy it.
    if (pObject != nullptr)
        pObject->AddRef();
    if (pSlot != nullptr)
        pSlot->Release();
    pSlot = pObject;
}
} // namespace

// The default member initialisers have already set the pointers to null here, so the assignment
// finds no old objects to release.
CGrxRenderBucket::CGrxRenderBucket(const CGrxRenderBucket& other)
{
    *this = other;
}

CGrxRenderBucket& CGrxRenderBucket::operator=(const CGrxRenderBucket& other)
{
    if (this == &other)
        return *this;
    m_uVertexFormat = other.m_uVertexFormat;
    // The setters are used instead of plain pointer copies because the destructor of each bucket
    // releases its own reference.
    SetStateBlock(other.m_pStateBlock);
    SetVertexShader(other.m_pShader);
    SetDeclaration(other.m_pDeclaration);
    m_uPriority = other.m_uPriority;
    m_iIndex = other.m_iIndex;
    m_bSoftware = other.m_bSoftware;
    return *this;
}

CGrxRenderBucket::~CGrxRenderBucket()
{
    SetStateBlock(nullptr);
    SetVertexShader(nullptr);
    SetDeclaration(nullptr);
}

void CGrxRenderBucket::SetStateBlock(CGrxStateBlock* pBlock)
{
    Hold(m_pStateBlock, pBlock);
}

void CGrxRenderBucket::SetVertexShader(CGrxVertexShader* pShader)
{
    Hold(m_pShader, pShader);
}

void CGrxRenderBucket::SetDeclaration(CGrxVertexDeclaration* pDeclaration)
{
    Hold(m_pDeclaration, pDeclaration);
}

// Blocks are compared by address first and by content only when the addresses differ, so two
// separately built but equal blocks share a bucket. A null block matches only another null block.
// The index and the software flag take no part.
bool CGrxRenderBucket::SameAs(const CGrxRenderBucket& other) const
{
    if (m_uVertexFormat != other.m_uVertexFormat || m_uPriority != other.m_uPriority ||
        m_pDeclaration != other.m_pDeclaration || m_pShader != other.m_pShader)
        return false;
    if (m_pStateBlock == other.m_pStateBlock)
        return true;
    return m_pStateBlock != nullptr && other.m_pStateBlock != nullptr &&
           m_pStateBlock->Equals(*other.m_pStateBlock);
}

bool CGrxRenderBucket::IsBlended() const
{
    if (m_pStateBlock == nullptr)
        return false;
    const CGrxRenderStateEntry blend(D3DRS_ALPHABLENDENABLE, 1);
    for (size_t i = 0; i < m_pStateBlock->Size(); ++i)
        if (m_pStateBlock->Entry(i).Equals(blend))
            return true;
    return false;
}

void CGrxRenderBucket::BeginShaderAndFormat()
{
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr)
        return;
    if (m_pShader != nullptr)
    {
        // Without hardware vertex shaders the shader runs in software. The flag works in reverse
        // to its name: false means that End has to switch software processing off again.
        if (!HasVertexShaders())
        {
            SetSoftwareVertexProcessingCached(true);
            m_bSoftware = false;
        }
        device->SetVertexShader(m_pShader);
    }
    if (m_pDeclaration != nullptr)
        device->SetVertexDeclaration(m_pDeclaration);
    else
        device->SetFVF(m_uVertexFormat);
}

void CGrxRenderBucket::BeginWithoutSave()
{
    if (m_pStateBlock != nullptr)
        m_pStateBlock->Apply();
    BeginShaderAndFormat();
}

void CGrxRenderBucket::Begin()
{
    if (m_pStateBlock != nullptr)
        m_pStateBlock->Push();
    BeginShaderAndFormat();
}

// Pairs with Begin, not with BeginWithoutSave: the pop needs the push that only Begin makes.
void CGrxRenderBucket::End()
{
    if (m_pStateBlock != nullptr)
        m_pStateBlock->Pop();
    if (!m_bSoftware)
    {
        SetSoftwareVertexProcessingCached(false);
        m_bSoftware = true;
    }
    if (m_pShader != nullptr)
        if (IGrxDevice* device = GetGrxDevice())
            device->SetVertexShader(nullptr);
}

CRenderQueue::~CRenderQueue()
{
    Destroy();
}

void CRenderQueue::SetBucketComparator(TComparator pfnComparator)
{
    if (pfnComparator != m_pfnComparator)
        m_bSorted = false;
    m_pfnComparator = pfnComparator;
}

// Linear search, first match wins. Only a description without an equal bucket adds a new one, so
// repeated calls with the same states give the same index.
int32_t CRenderQueue::GetBucketIndex(CGrxRenderBucket& description)
{
    for (size_t i = 0; i < m_vBuckets.size(); ++i)
        if (m_vBuckets[i]->bucket.SameAs(description))
        {
            description.m_iIndex = static_cast<int32_t>(i);
            return description.m_iIndex;
        }
    return AddBucket(description);
}

int32_t CRenderQueue::AddBucket(CGrxRenderBucket& description)
{
    const auto iIndex = static_cast<int32_t>(m_vBuckets.size());
    // Written before the copy below, so that the stored bucket carries its index too.
    description.m_iIndex = iIndex;
    auto* entry = new SQueueBucket;
    entry->bucket = description;
    m_vBuckets.push_back(entry);
    m_bSorted = false;
    // The group is settled here once; changing the state block of a stored bucket later does not
    // move it.
    if (description.IsBlended())
    {
        ++m_uBlended;
        // Newest blended bucket first (appended, then rotated to the front).
        m_vOrder.push_back(iIndex);
        // With blended bucket 0 and opaque bucket 1 the order is 0, 1. Adding blended bucket 2
        // gives 0, 1, 2 and after the rotation 2, 0, 1, with a blended count of 2.
        std::rotate(m_vOrder.begin(), m_vOrder.end() - 1, m_vOrder.end());
    }
    else
    {
        ++m_uOpaque;
        m_vOrder.push_back(iIndex);
    }
    return iIndex;
}

CRenderQueue::SQueueBucket* CRenderQueue::GetBucket(int32_t iIndex)
{
    // The negative test comes first, since -1, the index of a description not yet added, would
    // turn into a huge number in the cast.
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= m_vBuckets.size())
        return nullptr;
    return m_vBuckets[static_cast<size_t>(iIndex)];
}

bool CRenderQueue::AddItem(int32_t iBucket, const SRenderItem& item)
{
    SQueueBucket* entry = GetBucket(iBucket);
    if (entry == nullptr || item.pDrawable == nullptr)
        return false;
    // The item keeps a bare pointer, so the drawable must live until the items are cleared.
    entry->vItems.push_back(item);
    return true;
}

void CRenderQueue::Draw(uint32_t uFlags)
{
    size_t uFirst = 0;
    size_t uEnd = 0;
    // With 2 blended buckets out of 5, flag 1 covers positions 2 to 4, flag 2 positions 0 and 1,
    // and flag 3 positions 0 to 4.
    switch (uFlags)
    {
    case 3:
        uEnd = m_vOrder.size();
        break;
    case 1:
        uFirst = m_uBlended;
        uEnd = m_vOrder.size();
        break;
    case 2:
        uEnd = m_uBlended;
        break;
    default:
        return;
    }
    if (!m_bSorted && m_pfnComparator != nullptr)
    {
        const auto byBucket = [this](int32_t a, int32_t b)
        {
            return m_pfnComparator(m_vBuckets[static_cast<size_t>(a)]->bucket,
                                   m_vBuckets[static_cast<size_t>(b)]->bucket);
        };
        // Each group is sorted by itself, so no bucket crosses the border at the blended count.
        // The stable sort keeps the existing order among buckets the comparator treats as equal.
        std::stable_sort(m_vOrder.begin(), m_vOrder.begin() + m_uBlended, byBucket);
        std::stable_sort(m_vOrder.begin() + m_uBlended, m_vOrder.end(), byBucket);
        m_bSorted = true;
    }
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr)
        return;
    device->SetRenderState(D3DRS_LIGHTING, 0);
    for (size_t uPosition = uFirst; uPosition < uEnd; ++uPosition)
    {
        SQueueBucket& entry = *m_vBuckets[static_cast<size_t>(m_vOrder[uPosition])];
        if (entry.vItems.empty() || !entry.bEnabled)
            continue;
        entry.bucket.Begin();
        std::vector<SRenderItem>& items = entry.vItems;
        // Blended items go from far to near, because each one mixes with what is already drawn
        // behind it; equal depths fall back to the key. Depths 5, 9, 5 with keys 7, 1, 2 draw as
        // 9, then 5 with key 2, then 5 with key 7. Opaque items use the key alone.
        if (uPosition < m_uBlended)
            std::sort(items.begin(), items.end(),
                      [](const SRenderItem& a, const SRenderItem& b)
                      {
                          const float fA = a.pDrawable->GetViewDepth();
                          const float fB = b.pDrawable->GetViewDepth();
                          if (fA != fB)
                              return fA > fB;
                          return a.uKey < b.uKey;
                      });
        else
            std::sort(items.begin(), items.end(),
                      [](const SRenderItem& a, const SRenderItem& b) { return a.uKey < b.uKey; });
        // Starts at null for every bucket, so the first item always binds again after Begin has
        // changed the device state.
        const IGrxDrawable* pPrevious = nullptr;
        for (const SRenderItem& item : items)
        {
            if (item.pDrawable != pPrevious)
                item.pDrawable->Bind();
            pPrevious = item.pDrawable;
            item.pDrawable->DrawSubset(item.uParameter);
        }
        entry.bucket.End();
    }
    device->SetStreamSource(1, nullptr, 0);
    device->SetStreamSource(2, nullptr, 0);
    device->SetRenderState(D3DRS_LIGHTING, 1);
}

// The buckets themselves stay, so indices that callers have kept remain valid.
void CRenderQueue::ClearItems()
{
    for (SQueueBucket* entry : m_vBuckets)
        entry->vItems.clear();
}

void CRenderQueue::ResetBuckets()
{
    for (SQueueBucket* entry : m_vBuckets)
    {
        entry->bEnabled = true;
        entry->vItems.clear();
    }
}

// Deleting a bucket releases its references. Indices handed out earlier are void afterwards; a
// second call finds empty lists and does nothing.
void CRenderQueue::Destroy()
{
    for (SQueueBucket* entry : m_vBuckets)
        delete entry;
    m_vBuckets.clear();
    m_vOrder.clear();
    m_uOpaque = 0;
    m_uBlended = 0;
    m_bSorted = false;
}

CRenderQueue& GetRenderQueue()
{
    static CRenderQueue queue;
    return queue;
}

// The strict comparison gives false both ways for equal priorities, as std::stable_sort requires.
bool BucketHigherPriorityFirst(const CGrxRenderBucket& a, const CGrxRenderBucket& b)
{
    return a.m_uPriority > b.m_uPriority;
}
