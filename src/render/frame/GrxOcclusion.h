// Occlusion queries: a box around each active item drawn against the depth buffer inside a hardware query,
// whose pixel counts, read a few frames late, set the item's hidden flag with hysteresis.
#pragma once

#include "core/math/Matrix4.h"
#include "core/math/Vector.h"
#include "render/device/GrxResources.h"

#include <cstdint>
#include <vector>

class CGrxStateBlock;

/// A ring of occlusion queries: those from the oldest index up to the issue index are pending.
class CGrxQueryRing
{
public:
    CGrxQueryRing() = default;
    ~CGrxQueryRing() { Destroy(); }
    CGrxQueryRing(const CGrxQueryRing&) = delete;
    CGrxQueryRing& operator=(const CGrxQueryRing&) = delete;

    /// n queries from the device; when one cannot be made the ring stays empty and never queries.
    bool Create(uint32_t n);
    /// The query to issue next, or null for an empty ring; a full ring drops its oldest pending query.
    IDirect3DQuery9* NextQuery();
    /// The oldest pending query, or null when none is pending.
    IDirect3DQuery9* Oldest() const;
    void DropOldest();
    /// Forgets every pending query unread.
    void Reset() { m_uIssue = m_uOldest = 0; }
    void Destroy();

    uint32_t GetSize() const { return static_cast<uint32_t>(m_vQueries.size()); }
    uint32_t GetPendingCount() const;

private:
    std::vector<IDirect3DQuery9*> m_vQueries;
    uint32_t m_uIssue = 0;
    uint32_t m_uOldest = 0;
};

class CGrxOcclusionItem
{
public:
    static constexpr uint32_t kQueries = 10;
    static constexpr uint32_t kShowAt = 10; ///< a hidden item shows again from this many pixels
    static constexpr uint32_t kHideAt = 5;  ///< a visible item hides at this many pixels or fewer

    CGrxOcclusionItem();

    /// The box's centre and half extents; the camera nearer than the square root of the threshold draws the
    /// box without culling (it may be inside it).
    void SetPlacement(const TVector3& position, const TVector3& halfExtents, float fNearThreshold);
    /// Made inactive, the item forgets its pending results.
    void SetActive(bool bActive);
    /// Reads the results that are ready, updates hidden, and begins this frame's query.
    void BeginQuery();
    void EndQuery();

    bool IsHidden() const { return m_bHidden; }
    bool IsActive() const { return m_bActive; }
    int32_t GetPixelCount() const { return m_iPixelCount; }
    const TMatrix4& GetPlacement() const { return m_placement; }
    float GetNearThreshold() const { return m_fNearThreshold; }
    const CGrxQueryRing& GetRing() const { return m_ring; }

    /// Device loss: every query goes.
    void ReleaseQueries() { m_ring.Destroy(); }
    /// After a reset: as constructed, the near threshold kept.
    void Restart();

private:
    TMatrix4 m_placement;
    int32_t m_iPixelCount = -1;
    bool m_bActive = false;
    CGrxQueryRing m_ring;
    IDirect3DQuery9* m_pCurrent = nullptr;
    bool m_bHidden = false;
    float m_fNearThreshold = 0.0f;
};

class CGrxOcclusionManager final : public IGrxResettable
{
public:
    CGrxOcclusionManager() = default;
    ~CGrxOcclusionManager();
    CGrxOcclusionManager(const CGrxOcclusionManager&) = delete;
    CGrxOcclusionManager& operator=(const CGrxOcclusionManager&) = delete;

    /// Proxy box buffers and query states; false when the buffers cannot be made.
    bool Init();
    /// The owner keeps the item until it removes it.
    CGrxOcclusionItem* AddItem();
    /// Nothing for an item the manager does not hold.
    void RemoveItem(CGrxOcclusionItem* pItem);
    /// Queries every active item, once per frame.
    void Draw();

    void OnLostDevice() override;
    void OnResetDevice() override;

    uint32_t GetItemCount() const { return static_cast<uint32_t>(m_vItems.size()); }
    CGrxVertexBuffer* GetProxyVertices() const { return m_pVertices; }
    CGrxIndexBuffer* GetProxyIndices() const { return m_pIndices; }

private:
    std::vector<CGrxOcclusionItem*> m_vItems;
    CGrxVertexBuffer* m_pVertices = nullptr;
    CGrxIndexBuffer* m_pIndices = nullptr;
    CGrxStateBlock* m_pStateBlock = nullptr;
};

/// True when the manager exists or the device answers occlusion queries and the manager could be made.
bool CreateOcclusionManager();
void DestroyOcclusionManager();
/// Null on devices without occlusion queries.
CGrxOcclusionManager* GetOcclusionManager();
