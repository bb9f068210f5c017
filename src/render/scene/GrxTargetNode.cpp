// The target node: invalidation that reaches its owner, and a copy that keeps the owner.
#include "render/scene/GrxTargetNode.h"

#include "platform/Safeguards.h"

// Dropping the cached world matrix is followed by a call to the owner's OnTargetMoved, so the
// owner learns of each invalidation, and SetOwner can replace an owner but not clear it.
void CGrxTargetNode::SetOwner(CGrxNode* pOwner)
{
    if (pOwner != nullptr && pOwner != m_pOwner)
        m_pOwner = pOwner;
}

void CGrxTargetNode::Invalidate()
{
    InvalidateWorldMatrix();
    if (m_pOwner != nullptr)
        m_pOwner->OnTargetMoved();
}

void CGrxTargetNode::InvalidateTree()
{
    Invalidate();
    for (uint32_t i = 0; i < GetChildCount(); ++i)
        GetChild(i)->Invalidate();
}

CGrxNode* CGrxTargetNode::Clone(bool bDeep)
{
    auto* pCopy = new CGrxTargetNode;
    CloneInto(pCopy, false);
    pCopy->SetOwner(m_pOwner);
    if (bDeep)
        for (uint32_t i = 0; i < GetChildCount(); ++i)
        {
            CGrxNode* pChild = GetChild(i)->Clone(true);
            // A copied child that cannot attach has no parent to keep it, so it is released here.
            if (pChild != nullptr && !pChild->AttachTo(pCopy, false, false))
                pChild->Release();
        }
    return pCopy;
}
