// The spatial tree that cuts the terrain mesh into boxes for culling and picking, with the object sets
// registered in its leaves, the batch of visible terrain subsets and the ray picker over the tree.
#pragma once

#include "core/math/Box.h"
#include "core/math/Ray.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGrxMesh;
class CGrxObjectSet;
class CStream;

/// Visible terrain subsets with their sort keys (stage-0 textures); one batch is current for the renderer.
class CGrxSubsetBatch
{
public:
    struct SPair
    {
        uint32_t uKey;
        uint32_t uSubset;
    };

    void MakeCurrent();
    void Clear() { m_vPairs.clear(); }
    void Add(uint32_t uKey, uint32_t uSubset) { m_vPairs.push_back({uKey, uSubset}); }
    /// Sorts by key and draws every listed subset of the mesh with the preset of its first material.
    void DrawCells(CGrxMesh* pMesh);
    const std::vector<SPair>& GetPairs() const { return m_vPairs; }

private:
    std::vector<SPair> m_vPairs;
};

/// Null until a batch is made current (and again once the current batch is destroyed).
CGrxSubsetBatch* GetCurrentSubsetBatch();

class CGrxSpatialNode
{
public:
    struct SObjectEntry
    {
        CGrxObjectSet* pSet;
        std::vector<uint32_t> vIndices;
    };

    /// Deeper trees than this are refused: the reader recurses once per level.
    static constexpr uint32_t kMaxDepth = 48;

    CGrxSpatialNode() = default;
    ~CGrxSpatialNode() = default;
    CGrxSpatialNode(const CGrxSpatialNode&) = delete;
    CGrxSpatialNode& operator=(const CGrxSpatialNode&) = delete;

    /// A node and its children in stored form; null for a short block, a count the stream cannot hold or a
    /// tree deeper than kMaxDepth.
    static std::unique_ptr<CGrxSpatialNode> Load(CStream* pStream);

    /// On a leaf only; an index already listed is not added again.
    void AddSubset(uint32_t uIndex);
    /// Children take the union of their boxes; leaves take their height from their objects.
    const CAABB& RecomputeBounds();
    /// Culls against the current camera and fills the current subset batch.
    void Draw(CGrxMesh* pMesh);
    void SubmitAll(CGrxMesh* pMesh, bool bCull);
    void InsertObjectSet(CGrxObjectSet* pSet);
    void RemoveObjectSet(CGrxObjectSet* pSet);
    /// The largest subset index listed anywhere in the tree, -1 when none is.
    int64_t GetLargestSubset() const;

    CAABB m_box{};
    Sphere m_sphere{};
    std::vector<std::unique_ptr<CGrxSpatialNode>> m_vChildren;
    std::vector<uint32_t> m_vSubsets;
    std::vector<SObjectEntry> m_vObjects;

private:
    static std::unique_ptr<CGrxSpatialNode> LoadNode(CStream* pStream, uint32_t uDepth);
};

/// A ray's hit on a terrain triangle.
struct CGrxTriangle
{
    uint32_t uSubset;
    uint32_t uTriangle;
    float fDistance;
    float fU;
    float fV;
    TVector3 p0;
    TVector3 p1;
    TVector3 p2;

    /// p0 + u (p1 - p0) + v (p2 - p0).
    void PointAt(TVector3* pOut) const;
};

class CGrxMeshPicker
{
public:
    /// Tests the ray against the tree's boxes, then the triangles of the subsets of the leaves it reaches;
    /// true when the hit list is not empty. Reset empties the hits and forgets the nearest.
    bool Pick(CGrxSpatialNode* pRoot, CGrxMesh* pMesh, const CRay& ray, bool bReset);
    const std::vector<CGrxTriangle>& GetHits() const { return m_vHits; }
    const CGrxTriangle& GetNearest() const { return m_nearest; }

private:
    void Visit(const CGrxSpatialNode* pNode);
    void TestSubset(uint32_t uSubset);

    CGrxMesh* m_pMesh = nullptr;
    CGrxSpatialNode* m_pRoot = nullptr;
    CRay m_ray{};
    std::vector<CGrxTriangle> m_vHits;
    CGrxTriangle m_nearest{};
};
