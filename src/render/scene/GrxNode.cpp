// The scene graph's base node and the dummy node.
#include "render/scene/GrxNode.h"

#include "core/strings/TextCompare.h"
#include "render/scene/GrxSceneHelpers.h"

#include <algorithm>

#include "platform/Safeguards.h"

// Keeps a tree of reference-counted nodes with lazily computed world matrices and bounds. A change
// to a local matrix or to the parent clears the valid flags of the whole subtree, and the getters
// rebuild a value on the next request, climbing to the parent when they need its matrix. A parent
// holds one reference to each child, while the child's parent pointer is a plain back link.
// Attaching, detaching, searching, walking and cloning all rest on these two links, so they must
// change together.
CGrxNode::CGrxNode()
{
    MatrixIdentity(m_local);
    MatrixIdentity(m_world);
}

CGrxNode::~CGrxNode()
{
    // Children still held elsewhere outlive us; they must not keep pointing here.
    for (CGrxNode* child : m_vChildren)
        if (child != nullptr && child->m_pParent == this)
            child->m_pParent = nullptr;
}

int32_t CGrxNode::AddRef()
{
    return ++m_iRefCount;
}

// Children go first, while this node's array is still intact, since a child that reaches 0 erases
// itself from it through Detach. A child with other holders stays in the array and has its parent
// pointer cleared by the destructor.
int32_t CGrxNode::Release()
{
    const int32_t count = --m_iRefCount;
    if (count != 0)
        return count;
    size_t index = 0;
    while (index < m_vChildren.size())
    {
        CGrxNode* child = m_vChildren[index];
        // A destroyed child has detached itself, so the same index now holds its next sibling.
        if (child != nullptr && child->Release() == 0)
            continue;
        ++index;
    }
    // A node can reach 0 while still listed by its parent; without this the parent would keep a
    // dangling pointer.
    if (m_pParent != nullptr)
        Detach(false);
    delete this;
    return 0;
}

// The local box is turned into an oriented box and moved by the world matrix only when the cached
// one is stale. The result points at a member, so a later rebuild overwrites what the caller sees.
const COBB* CGrxNode::GetWorldBox()
{
    if (!m_bBoxValid)
    {
        CAABB box;
        box.m_vMin = m_localBox.vMin;
        box.m_vMax = m_localBox.vMax;
        m_worldBox = COBB::FromAABB(box);
        m_worldBox.Transform(*GetWorldMatrix());
        m_bBoxValid = true;
    }
    return &m_worldBox;
}

const Sphere* CGrxNode::GetWorldSphere()
{
    if (!m_bSphereValid)
    {
        // The radius stays the local one even under a scaled world matrix.
        m_worldSphere.centre = TransformPoint(m_localSphere.centre, *GetWorldMatrix());
        m_worldSphere.radius = m_localSphere.radius;
        m_bSphereValid = true;
    }
    return &m_worldSphere;
}

void CGrxNode::SetLocalSphere(const Sphere& sphere)
{
    m_localSphere = sphere;
    m_bSphereValid = false;
}

void CGrxNode::SetLocalBox(const SGrxLocalBox& box)
{
    m_localBox = box;
    m_bBoxValid = false;
}

// Takes over the caller's reference on success, as no AddRef is made; on false the caller still
// holds it. A child that already has a parent must be detached first.
bool CGrxNode::AddChild(CGrxNode* pChild, bool bKeepWorld, bool bKeepController)
{
    if (pChild == nullptr || pChild->m_pParent != nullptr)
        return false;
    // A root that holds this node in its subtree would close a loop.
    if (pChild->FindNode(this, true) != nullptr)
        return false;
    // The child has no parent, so its local matrix is also its world matrix. Multiplying by the
    // inverse of this node's world cancels the parent factor that GetWorldMatrix will apply: a
    // child at x = 15 under a plain parent at x = 10 gets local x = 5.
    if (bKeepWorld)
    {
        TMatrix4 inverse;
        MatrixInverse(inverse, *GetWorldMatrix());
        TMatrix4 local;
        MatrixMultiply(local, pChild->m_local, inverse);
        pChild->SetLocalMatrix(local);
    }
    m_vChildren.push_back(pChild);
    pChild->SetParent(this);
    pChild->InvalidateTree();
    // Only this node's own controller is handed down; when GetController gives null, the child's
    // subtree keeps what it had.
    if (!bKeepController)
        if (CAnimController* controller = GetController())
            PassControllerDown(pChild, controller);
    return true;
}

// Drops the link without a Release, so the reference the array held passes to the caller, who must
// attach the node elsewhere or release it.
bool CGrxNode::RemoveChild(CGrxNode* pChild, bool bKeepWorld)
{
    if (pChild == nullptr || pChild->m_pParent == nullptr)
        return false;
    const auto found = std::find(m_vChildren.begin(), m_vChildren.end(), pChild);
    if (found == m_vChildren.end())
        return false;
    // The world matrix has to be read while the parent pointer is still set; afterwards it would
    // be the local matrix alone.
    if (bKeepWorld)
    {
        const TMatrix4 world = *pChild->GetWorldMatrix();
        pChild->SetLocalMatrix(world);
    }
    pChild->m_pParent = nullptr;
    pChild->InvalidateTree();
    m_vChildren.erase(found);
    return true;
}

bool CGrxNode::AttachTo(CGrxNode* pParent, bool bKeepWorld, bool bKeepController)
{
    if (pParent == nullptr || m_pParent != nullptr)
        return false;
    return pParent->AddChild(this, bKeepWorld, bKeepController);
}

bool CGrxNode::Detach(bool bKeepWorld)
{
    if (m_pParent == nullptr)
        return false;
    return m_pParent->RemoveChild(this, bKeepWorld);
}

// Goes down to the first child, else climbs until some ancestor has a next sibling. With A holding
// B and C, and B holding D, the order is A, B, D, C, then null. Each step up searches the sibling
// array, so wide levels cost more.
CGrxNode* CGrxNode::GetNextInTree() const
{
    if (!m_vChildren.empty())
        return m_vChildren.front();
    const CGrxNode* current = this;
    while (const CGrxNode* parent = current->m_pParent)
    {
        const auto& siblings = parent->m_vChildren;
        const auto found = std::find(siblings.begin(), siblings.end(), current);
        if (found != siblings.end() && found + 1 != siblings.end())
            return *(found + 1);
        current = parent;
    }
    return nullptr;
}

// Tests this node before its children, so a search can return the node it started from. The
// recursive form is depth-first and the first match in that order wins; the other form looks no
// deeper than the direct children.
template <typename Match> CGrxNode* CGrxNode::FindIf(const Match& match, bool bRecursive)
{
    if (match(*this))
        return this;
    for (CGrxNode* child : m_vChildren)
    {
        if (child == nullptr)
            continue;
        if (bRecursive)
        {
            if (CGrxNode* found = child->FindIf(match, true))
                return found;
        }
        else if (match(*child))
            return child;
    }
    return nullptr;
}

CGrxNode* CGrxNode::FindNode(const CGrxNode* pNode, bool bRecursive)
{
    return FindIf([pNode](const CGrxNode& node) { return &node == pNode; }, bRecursive);
}

CGrxNode* CGrxNode::FindByName(const char* name, bool bRecursive)
{
    if (name == nullptr)
        return nullptr;
    return FindIf([name](const CGrxNode& node) { return node.m_sName == name; }, bRecursive);
}

CGrxNode* CGrxNode::FindByPattern(const char* pattern, bool bRecursive)
{
    if (pattern == nullptr)
        return nullptr;
    // StrMatchWildcard reports a match as 0, like a string comparison.
    return FindIf([pattern](const CGrxNode& node)
                  { return StrMatchWildcard(node.m_sName.c_str(), pattern) == 0; },
                  bRecursive);
}

void CGrxNode::Render(bool bRecurse, bool bCull)
{
    if (!bRecurse)
        return;
    for (size_t i = 0; i < m_vChildren.size(); ++i)
        m_vChildren[i]->Render(true, bCull);
}

// Local comes first in the product, then the parent's world, and the call recurses up to the
// nearest ancestor whose cache is valid. A cached result is not checked against the parent, so any
// change above must go through InvalidateTree.
const TMatrix4* CGrxNode::GetWorldMatrix()
{
    if (!m_bWorldValid)
    {
        if (m_pParent != nullptr)
            MatrixMultiply(m_world, m_local, *m_pParent->GetWorldMatrix());
        else
            m_world = m_local;
        m_bWorldValid = true;
    }
    return &m_world;
}

void CGrxNode::SetLocalMatrix(const TMatrix4& matrix)
{
    m_local = matrix;
    InvalidateTree();
}

const TVector3* CGrxNode::GetWorldPosition()
{
    const TMatrix4& world = *GetWorldMatrix();
    m_vWorldPosition = {world.m[12], world.m[13], world.m[14]};
    return &m_vWorldPosition;
}

// Example: with a frame that scales by 2, a translation of 4 along x takes a local x of 1 to 2,
// then 6, then 3, so the node moves by 2 in its parent's space.
void CGrxNode::EditLocal(const TMatrix4& frame, const TMatrix4& edit)
{
    TMatrix4 inverse;
    MatrixInverse(inverse, frame);
    MatrixMultiplyInPlace(m_local, frame);
    MatrixMultiplyInPlace(m_local, edit);
    MatrixMultiplyInPlace(m_local, inverse);
    InvalidateTree();
}

void CGrxNode::TranslateIn(const TMatrix4& frame, const TVector3& v)
{
    TMatrix4 edit;
    MatrixTranslation(edit, v.x, v.y, v.z);
    EditLocal(frame, edit);
}

void CGrxNode::ScaleIn(const TMatrix4& frame, const TVector3& s)
{
    TMatrix4 edit;
    MatrixScaling(edit, s.x, s.y, s.z);
    EditLocal(frame, edit);
}

void CGrxNode::RotateIn(const TMatrix4& frame, const TQuaternion& q)
{
    TMatrix4 edit;
    QuaternionToMatrix(edit, q);
    EditLocal(frame, edit);
}

// Brings the point into the parent's space and replaces only the translation, leaving the rotation
// and scale of the local matrix alone. Under an unrotated, unscaled parent at x = 10, a target x
// of 12 gives a local x of 2.
void CGrxNode::SetWorldPosition(const TVector3& p)
{
    TVector3 local = p;
    if (m_pParent != nullptr)
    {
        TMatrix4 inverse;
        MatrixInverse(inverse, *m_pParent->GetWorldMatrix());
        local = TransformPoint(p, inverse);
    }
    MatrixSetTranslation(m_local, local);
    InvalidateTree();
}

void CGrxNode::Invalidate()
{
    m_bWorldValid = false;
    m_bBoxValid = false;
    m_bSphereValid = false;
}

// Visits the whole subtree even where nodes are already stale, so each local edit costs time in
// proportion to the number of nodes below.
void CGrxNode::InvalidateTree()
{
    Invalidate();
    for (CGrxNode* child : m_vChildren)
        if (child != nullptr)
            child->InvalidateTree();
}

// Sets the back link alone; AddChild is what also enters the node in the parent's array.
void CGrxNode::SetParent(CGrxNode* pParent)
{
    if (pParent != nullptr && pParent != m_pParent)
        m_pParent = pParent;
}

// Type flags and marks are not copied; the copy has the flags its own constructor set. The caches
// are marked stale because the copy has no parent yet and its world matrix will differ.
void CGrxNode::CloneInto(CGrxNode* pCopy, bool bDeep)
{
    pCopy->m_sName = m_sName;
    pCopy->m_local = m_local;
    pCopy->m_world = *GetWorldMatrix();
    pCopy->m_localBox = m_localBox;
    pCopy->m_localSphere = m_localSphere;
    pCopy->Invalidate();
    if (!bDeep)
        return;
    for (CGrxNode* child : m_vChildren)
    {
        // The child copy arrives with one reference, which AttachTo gives to pCopy. If the
        // attachment is refused, that reference is still ours and must be released.
        CGrxNode* childCopy = child->Clone(true);
        if (childCopy != nullptr && !childCopy->AttachTo(pCopy, false, false))
            childCopy->Release();
    }
}

CGrxNode* CGrxNode::Clone(bool bDeep)
{
    auto* copy = new CGrxNode;
    CloneInto(copy, bDeep);
    return copy;
}

CGrxDummyNode::CGrxDummyNode()
{
    AddFlags(kGrxNodeDummy);
}

CGrxNode* CGrxDummyNode::Clone(bool bDeep)
{
    auto* copy = new CGrxDummyNode;
    CloneInto(copy, bDeep);
    return copy;
}
