// The render queue: buckets of shared states with their items, drawn in an opaque and a blended group.
#pragma once

#include "render/StateBlock.h"

#include <cstdint>
#include <vector>

/// What the queue draws: a geometry node, seen through the three operations the queue needs.
class IGrxDrawable
{
public:
    /// Distance along the view direction; larger is farther.
    virtual float GetViewDepth() const = 0;
    /// Transforms, constants and streams of the node.
    virtual void Bind() = 0;
    virtual void DrawSubset(uint32_t uParameter) = 0;

protected:
    ~IGrxDrawable() = default;
};

struct SRenderItem
{
    IGrxDrawable* pDrawable;
    uint32_t uKey; ///< opaque items are sorted by it (a texture index)
    uint32_t uParameter;
};

/// One combination of states, vertex shader, declaration and vertex format; holds a reference to each.
class CGrxRenderBucket
{
public:
    CGrxRenderBucket() = default;
    CGrxRenderBucket(const CGrxRenderBucket& other);
    CGrxRenderBucket& operator=(const CGrxRenderBucket& other);
    virtual ~CGrxRenderBucket();

    /// As Begin, but the state block is applied without saving the values it replaces.
    virtual void BeginWithoutSave();
    virtual void Begin();
    virtual void End();

    /// Each setter takes its own reference.
    void SetStateBlock(CGrxStateBlock* pBlock);
    void SetVertexShader(CGrxVertexShader* pShader);
    void SetDeclaration(CGrxVertexDeclaration* pDeclaration);

    bool SameAs(const CGrxRenderBucket& other) const;
    /// A bucket whose block holds ALPHABLENDENABLE = TRUE draws in the blended group.
    bool IsBlended() const;

    uint32_t m_uVertexFormat = 0;
    CGrxStateBlock* m_pStateBlock = nullptr;
    CGrxVertexShader* m_pShader = nullptr;
    CGrxVertexDeclaration* m_pDeclaration = nullptr;
    uint32_t m_uPriority = 0;
    int32_t m_iIndex = -1;
    bool m_bSoftware = true;

private:
    void BeginShaderAndFormat();
};

class CRenderQueue
{
public:
    using TComparator = bool (*)(const CGrxRenderBucket& a, const CGrxRenderBucket& b);

    struct SQueueBucket
    {
        CGrxRenderBucket bucket;
        std::vector<SRenderItem> vItems;
        bool bEnabled = true;
    };

    CRenderQueue() = default;
    ~CRenderQueue();
    CRenderQueue(const CRenderQueue&) = delete;
    CRenderQueue& operator=(const CRenderQueue&) = delete;

    void SetBucketComparator(TComparator pfnComparator);
    /// The index of an equal bucket, else of a new one; the index is written into the description too.
    int32_t GetBucketIndex(CGrxRenderBucket& description);
    int32_t AddBucket(CGrxRenderBucket& description);
    /// False for an index the queue does not hold.
    bool AddItem(int32_t iBucket, const SRenderItem& item);
    /// 1 the opaque group, 2 the blended group, 3 every bucket; other values draw nothing.
    void Draw(uint32_t uFlags);
    void ClearItems();
    /// Every bucket enabled and empty.
    void ResetBuckets();
    void Destroy();

    SQueueBucket* GetBucket(int32_t iIndex);
    size_t BucketCount() const { return m_vBuckets.size(); }
    const std::vector<int32_t>& Order() const { return m_vOrder; }
    uint32_t OpaqueCount() const { return m_uOpaque; }
    uint32_t BlendedCount() const { return m_uBlended; }

private:
    std::vector<SQueueBucket*> m_vBuckets;
    std::vector<int32_t> m_vOrder; ///< blended buckets first
    uint32_t m_uOpaque = 0;
    uint32_t m_uBlended = 0;
    TComparator m_pfnComparator = nullptr;
    bool m_bSorted = false;
};

/// The one queue of the renderer.
CRenderQueue& GetRenderQueue();

/// The scene manager's order: the higher priority first.
bool BucketHigherPriorityFirst(const CGrxRenderBucket& a, const CGrxRenderBucket& b);
