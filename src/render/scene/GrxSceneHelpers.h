// Object sets (a model's geometry nodes drawn once per frame through the spatial tree) and the helpers that
// walk a node and its subtree to change textures, presets and controllers, move children or collect nodes.
#pragma once

#include "core/math/Box.h"
#include "core/math/Matrix4.h"

#include <cstdint>
#include <vector>

class CAnimController;
class CGrxMaterial;
class CGrxNode;

/// The geometry nodes of one model; the owner keeps the tree alive and supplies GetBounds and Prepare.
class CGrxObjectSet
{
public:
    struct SEntry
    {
        bool bDrawn;
        CGrxNode* pNode; ///< not a counted reference
    };

    CGrxObjectSet() = default;
    virtual ~CGrxObjectSet() = default;
    CGrxObjectSet(const CGrxObjectSet&) = delete;
    CGrxObjectSet& operator=(const CGrxObjectSet&) = delete;

    /// The world box of the whole set.
    virtual const COBB* GetBounds() = 0;
    /// The owner's per-frame work, run before the set's first element is drawn in a frame.
    virtual void Prepare() = 0;

    /// Lists the geometry nodes from the root on in tree order; the walk does not stop at the root's subtree.
    void Fill(CGrxNode* pRoot);
    void BeginUse();
    /// Renders entry i's node alone unless it was drawn this frame; the caller keeps i in range.
    SEntry* DrawElement(uint32_t uIndex, bool bCull);
    const COBB* GetElementBox(uint32_t uIndex);
    void ResetFrame();

    uint32_t GetElementCount() const { return static_cast<uint32_t>(m_vElements.size()); }
    bool IsUsedThisFrame() const { return m_bUsedThisFrame; }

private:
    bool m_bUsedThisFrame = false;
    std::vector<SEntry> m_vElements;
};

/// The node's own controller takes over below a model root that has one; vertex-animated geometry takes the
/// controller in force.
void PassControllerDown(CGrxNode* pNode, CAnimController* pController);
/// Moves the children that have every bit of the mask, keeping their world placement; the number moved.
uint32_t MoveChildren(CGrxNode* pSource, CGrxNode* pTarget, uint32_t uMask, bool bKeepController);
void BuildSubtreeStates(CGrxNode* pNode, bool bRecursive);
uint32_t CountDescendants(const CGrxNode* pNode);
void SetSubtreeTexture(CGrxNode* pNode, uint32_t uTextureIndex, bool bRecursive);
void SetSubtreePreset(CGrxNode* pNode, uint32_t uPreset, bool bRecursive);
/// On: presets 1 and 0 become 6 and 5; off: back again.
void SetSubtreePresetVariant(CGrxNode* pNode, bool bOn, bool bRecursive);
/// Adds the diffuse colour to meshes that lack it and switches one- and two-slot materials to the presets
/// that use it.
void UseVertexColours(CGrxNode* pNode, bool bRecursive);
/// Reloads every texture from a file of the same name in the folder when that file exists.
void RetextureSubtree(CGrxNode* pNode, const char* pszFolder, bool bRecursive);
/// Every material of every geometry node in visiting order; no references are added.
void CollectMaterials(CGrxNode* pNode, std::vector<CGrxMaterial*>& out, bool bRecursive);

struct SGrxCollectNodes
{
    CGrxNode* pRoot;
    std::vector<CGrxNode*>* pOut;
    uint32_t uMask;
};
/// Pre-order, always recursive: every node whose flags hold the mask; no references are added.
void CollectNodes(const SGrxCollectNodes& request);

struct SGrxRay
{
    TVector3 vOrigin;
    TVector3 vDirection;
};
/// The origin as a point, the direction through the 3x3 part only (not renormalised).
SGrxRay TransformRay(const SGrxRay& ray, const TMatrix4& matrix);
