// The target node: its owner hears of every move, invalidation reaches direct children only, copies keep the
// owner, and a target camera's view follows its target; deletable objects go through their base.
#include "render/scene/GrxTargetNode.h"

#include "render/scene/GrxCamera.h"
#include "render/scene/GrxDeletable.h"

#include <gtest/gtest.h>

#include "platform/Safeguards.h"

namespace
{
/// Counts the moves its targets report.
class CTargetOwner final : public CGrxNode
{
public:
    void OnTargetMoved() override { ++m_iMoves; }
    int m_iMoves = 0;
};

/// A node that tells whether its cached world matrix is valid.
class CProbeNode final : public CGrxNode
{
public:
    bool WorldValid() const { return IsWorldValid(); }
};

TEST(GrxTargetNodeTest, TheOwnerIsSetOnceAndHearsEveryInvalidation)
{
    CTargetOwner first;
    CTargetOwner second;
    auto* pTarget = new CGrxTargetNode;
    pTarget->Invalidate();
    EXPECT_FALSE(pTarget->IsWorldMatrixValid());
    pTarget->SetOwner(&first);
    pTarget->SetOwner(nullptr);
    EXPECT_EQ(pTarget->GetOwner(), &first);
    pTarget->SetWorldPosition({1.0f, 2.0f, 3.0f});
    EXPECT_GT(first.m_iMoves, 0);
    pTarget->SetOwner(&second);
    const int before = second.m_iMoves;
    pTarget->Invalidate();
    EXPECT_EQ(second.m_iMoves, before + 1);
    pTarget->Release();
}

TEST(GrxTargetNodeTest, InvalidatingTheTreeReachesChildrenButNotGrandchildren)
{
    auto* pTarget = new CGrxTargetNode;
    auto* pChild = new CProbeNode;
    auto* pGrandchild = new CProbeNode;
    // Each parent takes its child's reference.
    ASSERT_TRUE(pChild->AttachTo(pTarget, false, false));
    ASSERT_TRUE(pGrandchild->AttachTo(pChild, false, false));
    pTarget->GetWorldMatrix();
    pChild->GetWorldMatrix();
    pGrandchild->GetWorldMatrix();
    ASSERT_TRUE(pChild->WorldValid());
    ASSERT_TRUE(pGrandchild->WorldValid());

    pTarget->InvalidateTree();
    EXPECT_FALSE(pTarget->IsWorldMatrixValid());
    EXPECT_FALSE(pChild->WorldValid());
    EXPECT_TRUE(pGrandchild->WorldValid());
    pTarget->Release();
}

TEST(GrxTargetNodeTest, ACopyKeepsTheOwnerOrHasNone)
{
    CTargetOwner owner;
    auto* pLonely = new CGrxTargetNode;
    auto* pLonelyCopy = static_cast<CGrxTargetNode*>(pLonely->Clone(false));
    EXPECT_EQ(pLonelyCopy->GetOwner(), nullptr);

    auto* pOwned = new CGrxTargetNode;
    pOwned->SetOwner(&owner);
    pOwned->SetName("target");
    // The parent takes the child's reference.
    ASSERT_TRUE((new CGrxNode)->AttachTo(pOwned, false, false));
    auto* pShallow = static_cast<CGrxTargetNode*>(pOwned->Clone(false));
    auto* pDeep = static_cast<CGrxTargetNode*>(pOwned->Clone(true));
    EXPECT_EQ(pShallow->GetOwner(), &owner);
    EXPECT_EQ(pShallow->GetName(), "target");
    EXPECT_EQ(pShallow->GetChildCount(), 0u);
    EXPECT_EQ(pDeep->GetChildCount(), 1u);
    for (CGrxNode* p :
         {static_cast<CGrxNode*>(pLonely), static_cast<CGrxNode*>(pLonelyCopy),
          static_cast<CGrxNode*>(pOwned), static_cast<CGrxNode*>(pShallow), static_cast<CGrxNode*>(pDeep)})
        p->Release();
}

TEST(GrxTargetNodeTest, ATargetCameraLooksAtItsMovedTarget)
{
    auto* pCamera = new CGrxTargetCamera;
    pCamera->SetPosition({0.0f, 0.0f, 0.0f});
    pCamera->SetTarget({0.0f, 0.0f, 10.0f});
    const TMatrix4 before = *pCamera->GetView();
    // Moving the target node itself, not through the camera, still rebuilds the camera's view.
    pCamera->GetTarget()->SetWorldPosition({10.0f, 0.0f, 0.0f});
    const TMatrix4 after = *pCamera->GetView();
    // The view's z column is the direction the camera looks along: +z before, +x after.
    EXPECT_NEAR(before.m[10], 1.0f, 1e-5f);
    EXPECT_NEAR(after.m[2], 1.0f, 1e-5f);
    CGrxNode* pCopy = pCamera->Clone(false);
    EXPECT_EQ(static_cast<CGrxTargetCamera*>(pCopy)->GetTarget()->GetChildCount(), 0u);
    pCopy->Release();
    pCamera->Release();
}

TEST(GrxDeletableTest, DeletingThroughTheBaseRunsTheDerivedDestructor)
{
    struct SCounted final : IGrxDeletable
    {
        explicit SCounted(int& deletions) : m_deletions(deletions) {}
        ~SCounted() override { ++m_deletions; }
        int& m_deletions;
    };
    int deletions = 0;
    IGrxDeletable* pObject = new SCounted(deletions);
    delete pObject;
    EXPECT_EQ(deletions, 1);
}
} // namespace
