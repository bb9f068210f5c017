// The scene graph's base node (hierarchy, cached world transforms and bounds, search, walk, clone) and the
// dummy node of a model.
#pragma once

#include "core/math/Box.h"
#include "core/math/Matrix4.h"
#include "core/math/Quaternion.h"

#include <cstdint>
#include <string>
#include <vector>

class CAnimController;

/// Type bits; HasFlags tests them as a run-time type check.
enum EGrxNodeFlags : uint32_t
{
    kGrxNodeBase = 0x1,
    kGrxNodeGeometry = 0x2,
    kGrxNodeAnimated = 0x4,
    kGrxNodeModelRoot = 0x8,
    kGrxNodeCamera = 0x80,
    kGrxNodeDummy = 0x100,
    kGrxNodeWater = 0x200,
    // Marks, not types: the game sets them on nodes of any class.
    kGrxNodeShadow = 0x40,           ///< a shadow mesh, queued with bucket tag 4
    kGrxNodeMarker = 0x1000,         ///< a mesh treated as a marker, like dummy nodes
    kGrxNodeStaticGeometry = 0x2000, ///< a mesh treated as static geometry
    kGrxNodeMarks = kGrxNodeShadow | kGrxNodeMarker | kGrxNodeStaticGeometry,
};

/// Axis-aligned box in the node's own space: minimum then maximum.
struct SGrxLocalBox
{
    TVector3 vMin;
    TVector3 vMax;
};

/// A node of the tree. It owns one reference to each child; the parent pointer is not a reference.
class CGrxNode
{
public:
    CGrxNode();
    CGrxNode(const CGrxNode&) = delete;
    CGrxNode& operator=(const CGrxNode&) = delete;

    virtual int32_t AddRef();
    /// At 0 releases the children (each destroyed child leaves the array by itself), detaches from the
    /// parent and destroys the node.
    virtual int32_t Release();
    virtual ~CGrxNode();

    const std::string& GetName() const { return m_sName; }
    void SetName(const std::string& name) { m_sName = name; }
    uint32_t GetFlags() const { return m_uFlags; }
    bool HasFlags(uint32_t mask) const { return (m_uFlags & mask) == mask; }

    const Sphere* GetLocalSphere() const { return &m_localSphere; }
    const SGrxLocalBox* GetLocalBox() const { return &m_localBox; }
    const COBB* GetWorldBox();
    const Sphere* GetWorldSphere();
    void SetLocalSphere(const Sphere& sphere);
    void SetLocalBox(const SGrxLocalBox& box);

    bool AddChild(CGrxNode* pChild, bool bKeepWorld, bool bKeepController);
    bool RemoveChild(CGrxNode* pChild, bool bKeepWorld);
    bool AttachTo(CGrxNode* pParent, bool bKeepWorld, bool bKeepController);
    bool Detach(bool bKeepWorld);
    CGrxNode* GetParent() const { return m_pParent; }
    uint32_t GetChildCount() const { return static_cast<uint32_t>(m_vChildren.size()); }
    /// No range check: callers iterate from 0 to GetChildCount() - 1.
    CGrxNode* GetChild(uint32_t index) const { return m_vChildren[index]; }
    /// Pre-order successor in the whole tree (not limited to this node's subtree); null at the end.
    CGrxNode* GetNextInTree() const;

    CGrxNode* FindNode(const CGrxNode* pNode, bool bRecursive);
    /// Exact, case-sensitive comparison of the whole name.
    CGrxNode* FindByName(const char* name, bool bRecursive);
    /// Case-insensitive '*' and '?' wildcards.
    CGrxNode* FindByPattern(const char* pattern, bool bRecursive);

    /// The base node draws nothing and passes the call on to its children when asked to recurse.
    virtual void Render(bool bRecurse, bool bCull);

    const TMatrix4* GetLocalMatrix() const { return &m_local; }
    const TMatrix4* GetWorldMatrix();
    void SetLocalMatrix(const TMatrix4& matrix);
    virtual const TVector3* GetWorldPosition();
    // Edits of the local matrix made in the frame F: local = local·F, edit, local = local·inverse(F).
    void TranslateIn(const TMatrix4& frame, const TVector3& v);
    void ScaleIn(const TMatrix4& frame, const TVector3& s);
    void RotateIn(const TMatrix4& frame, const TQuaternion& q);
    void SetWorldPosition(const TVector3& p);

    virtual void Invalidate();
    virtual void InvalidateTree();
    /// Called by a target node this node owns when the target moved; nothing in a plain node.
    virtual void OnTargetMoved() {}
    virtual void Refresh() {}
    virtual CAnimController* GetController() { return nullptr; }
    /// Vertex-animated geometry takes the controller of the subtree it is attached to; others ignore it.
    virtual void SetController(CAnimController* pController) { (void)pController; }
    /// A copy without parent, with children copied too when deep.
    virtual CGrxNode* Clone(bool bDeep);
    /// A null argument leaves the parent in place; only RemoveChild clears it.
    void SetParent(CGrxNode* pParent);
    /// Sets mark bits only (`kGrxNodeMarks`); copies do not take them.
    void AddMarks(uint32_t uMarks) { m_uFlags |= uMarks & kGrxNodeMarks; }

protected:
    /// Copies the base fields into a fresh node of the caller's class, then its children when deep.
    void CloneInto(CGrxNode* pCopy, bool bDeep);
    void AddFlags(uint32_t flags) { m_uFlags |= flags; }
    /// Drops only the cached world matrix; the cached bounds stay.
    void InvalidateWorldMatrix() { m_bWorldValid = false; }
    bool IsWorldValid() const { return m_bWorldValid; }

private:
    template <typename Match> CGrxNode* FindIf(const Match& match, bool bRecursive);
    void EditLocal(const TMatrix4& frame, const TMatrix4& edit);

    int32_t m_iRefCount = 1;
    uint32_t m_uFlags = kGrxNodeBase;
    std::string m_sName;
    TMatrix4 m_local;
    TMatrix4 m_world;
    bool m_bWorldValid = false;
    SGrxLocalBox m_localBox{};
    Sphere m_localSphere{};
    COBB m_worldBox{};
    Sphere m_worldSphere{};
    bool m_bBoxValid = false;
    bool m_bSphereValid = false;
    TVector3 m_vWorldPosition{};
    CGrxNode* m_pParent = nullptr;
    std::vector<CGrxNode*> m_vChildren;
};

/// A named point of a model, placed by its local matrix, with a box and no geometry.
class CGrxDummyNode final : public CGrxNode
{
public:
    CGrxDummyNode();
    CGrxNode* Clone(bool bDeep) override;
};
