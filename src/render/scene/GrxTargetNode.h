// The target node: a scene-graph node that tells its owner (a camera looking at it) when it moves.
#pragma once

#include "render/scene/GrxNode.h"

class CGrxTargetNode final : public CGrxNode
{
public:
    CGrxTargetNode() = default;
    ~CGrxTargetNode() override = default;

    /// A null node, or the present owner, changes nothing.
    void SetOwner(CGrxNode* pOwner);
    CGrxNode* GetOwner() const { return m_pOwner; }

    /// Only the cached world matrix goes (the bounds stay), then the owner hears of the move.
    void Invalidate() override;
    /// This node and its direct children only.
    void InvalidateTree() override;
    /// The copy keeps the owner until the copying camera makes itself the owner.
    CGrxNode* Clone(bool bDeep) override;

    bool IsWorldMatrixValid() const { return IsWorldValid(); }

private:
    CGrxNode* m_pOwner = nullptr; ///< not a counted reference
};
