// Scene-graph nodes: ownership and safe release, cached world matrices and bounds, attach and detach, search,
// walk order and cloning.
#include "render/scene/GrxNode.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace
{
/// Counts destructions and records the names of rendered nodes.
struct SNodeTrace
{
    std::vector<std::string> destroyed;
    std::vector<std::string> rendered;
};

// Clone is not overridden, so cloning a traced node gives a plain CGrxNode that leaves nothing in
// the trace.
class CTracedNode final : public CGrxNode
{
public:
    CTracedNode(SNodeTrace& trace, const char* name) : m_trace(trace) { SetName(name); }
    ~CTracedNode() override { m_trace.destroyed.push_back(GetName()); }
    void Render(bool bRecurse, bool bCull) override
    {
        // The name is recorded before the base class goes on to the children, so the list shows
        // parents ahead of their descendants.
        m_trace.rendered.push_back(GetName());
        CGrxNode::Render(bRecurse, bCull);
    }

private:
    // Held by reference, so the trace must outlive the nodes. In the fixture it does, because
    // TearDown releases the root before the fixture's members are destroyed.
    SNodeTrace& m_trace;
};

void ExpectMatrixNear(const TMatrix4& actual, const TMatrix4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-4f) << "element " << i;
}

TMatrix4 RotatedAndMoved(float yaw, float x, float y, float z)
{
    TMatrix4 m;
    MatrixRotationY(m, yaw);
    // The translation goes in second because building the rotation fills the whole matrix and
    // would overwrite it.
    MatrixSetTranslation(m, {x, y, z});
    return m;
}

/// root(a(a1, a2), b(b1), c), all traced.
class GrxNodeTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pRoot = Make("root");
        // AddChild takes over the reference that Make returns, so the new nodes are not released
        // here. The insertion order fixes the indices the tests use: a is 0, b is 1 and c is 2.
        for (const char* name : {"a", "b", "c"})
            ASSERT_TRUE(m_pRoot->AddChild(Make(name), false, false));
        CGrxNode* a = m_pRoot->GetChild(0);
        ASSERT_TRUE(a->AddChild(Make("a1"), false, false));
        ASSERT_TRUE(a->AddChild(Make("a2"), false, false));
        ASSERT_TRUE(m_pRoot->GetChild(1)->AddChild(Make("b1"), false, false));
    }

    void TearDown() override
    {
        // A test that releases the root itself must set m_pRoot to null, or it would be released
        // twice.
        if (m_pRoot != nullptr)
            m_pRoot->Release();
    }

    CGrxNode* Make(const char* name) { return new CTracedNode(m_trace, name); }

    std::vector<std::string> WalkFrom(const CGrxNode* node) const
    {
        std::vector<std::string> names;
        // The loop ends when the walk does, not at the end of the node's subtree, so starting
        // below the root also lists the nodes that come after it.
        for (; node != nullptr; node = node->GetNextInTree())
            names.push_back(node->GetName());
        return names;
    }

    SNodeTrace m_trace;
    CGrxNode* m_pRoot = nullptr;
};

TEST_F(GrxNodeTreeTest, ReleasingTheRootDestroysEveryNodeOnceWithNoChildSkipped)
{
    m_pRoot->Release();
    m_pRoot = nullptr;
    // A traced node writes its name at the start of its destructor, before the base class
    // destructor runs. Seeing a1 and a2 ahead of a therefore means that children are let go before
    // their parent's destructor begins.
    EXPECT_EQ(m_trace.destroyed, (std::vector<std::string>{"a1", "a2", "a", "b1", "b", "c", "root"}));
}

TEST_F(GrxNodeTreeTest, AChildHeldElsewhereOutlivesItsParentAndForgetsIt)
{
    CGrxNode* b = m_pRoot->GetChild(1);
    // The second reference keeps b alive when the root drops its own, and b1 lives on with it.
    // Both are missing from the list of destroyed nodes below.
    b->AddRef();
    m_pRoot->Release();
    m_pRoot = nullptr;
    EXPECT_EQ(m_trace.destroyed, (std::vector<std::string>{"a1", "a2", "a", "c", "root"}));
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_FALSE(b->Detach(false));
    ASSERT_EQ(b->GetChildCount(), 1u);
    // This was the last reference, so Release returns 0 and destroys b1 and then b, which leaves b
    // as the last name in the trace.
    EXPECT_EQ(b->Release(), 0);
    EXPECT_EQ(m_trace.destroyed.back(), "b");
}

TEST_F(GrxNodeTreeTest, ReleasingAChildWhileItsParentHoldsItOnlyDropsAReference)
{
    CGrxNode* c = m_pRoot->GetChild(2);
    c->AddRef();
    // The count goes from 1 to 2 and back to 1. The one left belongs to the parent, so c stays
    // attached.
    EXPECT_EQ(c->Release(), 1);
    EXPECT_EQ(m_pRoot->GetChildCount(), 3u);
    EXPECT_TRUE(m_trace.destroyed.empty());
}

TEST_F(GrxNodeTreeTest, WalkVisitsThePreOrderAndContinuesPastTheStartingSubtree)
{
    EXPECT_EQ(WalkFrom(m_pRoot), (std::vector<std::string>{"root", "a", "a1", "a2", "b", "b1", "c"}));
    // A last child goes on with its parent's next sibling; the last node of the walk ends it.
    EXPECT_EQ(WalkFrom(m_pRoot->GetChild(0)->GetChild(1)), (std::vector<std::string>{"a2", "b", "b1", "c"}));
    // c has no children and no next sibling, and neither has the root above it, so nothing
    // follows.
    EXPECT_EQ(m_pRoot->GetChild(2)->GetNextInTree(), nullptr);
}

TEST_F(GrxNodeTreeTest, SearchesByNodeNameAndPattern)
{
    CGrxNode* b1 = m_pRoot->GetChild(1)->GetChild(0);
    EXPECT_EQ(m_pRoot->FindNode(b1, true), b1);
    // b1 is a grandchild of the root. Without recursion a search covers the node and its direct
    // children, so b1 is missed while c is found below.
    EXPECT_EQ(m_pRoot->FindNode(b1, false), nullptr);
    EXPECT_EQ(m_pRoot->FindByName("b1", true), b1);
    EXPECT_EQ(m_pRoot->FindByName("b1", false), nullptr);
    EXPECT_EQ(m_pRoot->FindByName("B1", true), nullptr) << "names compare exactly";
    EXPECT_EQ(m_pRoot->FindByName("c", false), m_pRoot->GetChild(2));
    EXPECT_EQ(m_pRoot->FindByPattern("*", true), m_pRoot) << "the node itself is tried first";
    // Patterns ignore case, unlike names. The question mark stands for exactly one character, so a
    // itself does not match, and a1 comes before a2 in walk order.
    EXPECT_EQ(m_pRoot->FindByPattern("A?", true), m_pRoot->GetChild(0)->GetChild(0));
    EXPECT_EQ(m_pRoot->FindByPattern("B*", false), m_pRoot->GetChild(1));
    EXPECT_EQ(m_pRoot->FindByPattern("z*", true), nullptr);
    EXPECT_EQ(m_pRoot->FindByName(nullptr, true), nullptr);
}

TEST_F(GrxNodeTreeTest, RenderReachesTheWholeSubtreeOnlyWhenAskedToRecurse)
{
    m_pRoot->Render(false, true);
    EXPECT_EQ(m_trace.rendered, (std::vector<std::string>{"root"}));
    // The trace keeps growing across calls, so it is emptied before the second render.
    m_trace.rendered.clear();
    m_pRoot->Render(true, true);
    EXPECT_EQ(m_trace.rendered, (std::vector<std::string>{"root", "a", "a1", "a2", "b", "b1", "c"}));
}

TEST_F(GrxNodeTreeTest, AttachRefusesNodesWithAParentTwiceAttachedNodesAndLoops)
{
    CGrxNode* a = m_pRoot->GetChild(0);
    CGrxNode* c = m_pRoot->GetChild(2);
    // A node has to be detached before it can go to another parent. Each refused call in this test
    // returns false and leaves the tree as it was.
    EXPECT_FALSE(a->AttachTo(c, false, false)) << "already has a parent";
    EXPECT_EQ(a->GetParent(), m_pRoot);
    EXPECT_FALSE(m_pRoot->AddChild(a, false, false)) << "attached twice";
    EXPECT_EQ(m_pRoot->GetChildCount(), 3u);
    // The root has no parent, so the check for an existing parent cannot catch this case. The
    // ancestors of the new parent have to be checked as well, or the tree would become a loop.
    EXPECT_FALSE(a->GetChild(0)->AddChild(m_pRoot, false, false)) << "a root under its own descendant";
    EXPECT_FALSE(m_pRoot->AddChild(nullptr, false, false));
    EXPECT_FALSE(m_pRoot->AttachTo(nullptr, false, false));
    EXPECT_FALSE(m_pRoot->Detach(false));
    EXPECT_FALSE(c->RemoveChild(a, false)) << "not its child";
    EXPECT_EQ(a->GetParent(), m_pRoot);

    // Detaching hands the reference back, keeping the order of the others; SetParent(null) changes nothing.
    ASSERT_TRUE(a->Detach(false));
    // A search tries the node itself first, so this equality holds only if the first child is now
    // b, moved up from index 1.
    EXPECT_EQ(m_pRoot->GetChild(0), m_pRoot->GetChild(0)->FindByName("b", false));
    a->SetParent(nullptr);
    EXPECT_EQ(a->GetParent(), nullptr);
    // After Detach the test owns the reference to a. Attaching it to c passes that reference on,
    // so TearDown frees a with the rest of the tree.
    ASSERT_TRUE(a->AttachTo(c, false, false));
    EXPECT_EQ(c->GetChild(0), a);
}

TEST_F(GrxNodeTreeTest, DeepCloneCopiesTheSubtreeAndLeavesTheSourceAlone)
{
    TMatrix4 moved = RotatedAndMoved(0.5f, 1.0f, 2.0f, 3.0f);
    // A matrix other than the identity shows that the clone copies local transforms and does not
    // start from a default.
    m_pRoot->GetChild(0)->SetLocalMatrix(moved);

    CGrxNode* shallow = m_pRoot->Clone(false);
    EXPECT_EQ(shallow->GetChildCount(), 0u);
    EXPECT_EQ(shallow->GetName(), "root");
    shallow->Release();

    CGrxNode* copy = m_pRoot->Clone(true);
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(WalkFrom(copy), (std::vector<std::string>{"root", "a", "a1", "a2", "b", "b1", "c"}));
    ExpectMatrixNear(*copy->GetChild(0)->GetLocalMatrix(), moved);
    EXPECT_NE(copy->GetChild(0), m_pRoot->GetChild(0));
    copy->Release();
    EXPECT_EQ(WalkFrom(m_pRoot), (std::vector<std::string>{"root", "a", "a1", "a2", "b", "b1", "c"}));
    EXPECT_TRUE(m_trace.destroyed.empty()) << "clones are plain nodes of the base class here";
}

TEST(GrxNodeTest, DummyNodesCloneAsDummyNodes)
{
    CGrxNode* dummy = new CGrxDummyNode;
    dummy->SetName("hardpoint");
    EXPECT_TRUE(dummy->HasFlags(kGrxNodeDummy | kGrxNodeBase));
    // HasFlags asks for all the given bits: the dummy bit is set, but the geometry bit is not, so
    // the answer is false.
    EXPECT_FALSE(dummy->HasFlags(kGrxNodeDummy | kGrxNodeGeometry));
    CGrxNode* copy = dummy->Clone(false);
    EXPECT_EQ(copy->GetFlags(), kGrxNodeDummy | kGrxNodeBase);
    EXPECT_EQ(copy->GetName(), "hardpoint");
    copy->Release();
    dummy->Release();
}

TEST(GrxNodeTest, AttachingAndDetachingKeepTheWorldTransformWhenAsked)
{
    CGrxNode* parent = new CGrxNode;
    const TMatrix4 parentLocal = RotatedAndMoved(std::numbers::pi_v<float> / 3.0f, 10.0f, 0.0f, -4.0f);
    parent->SetLocalMatrix(parentLocal);
    const TMatrix4 childLocal = RotatedAndMoved(0.25f, 1.0f, 2.0f, 3.0f);

    CGrxNode* kept = new CGrxNode;
    kept->SetLocalMatrix(childLocal);
    // Reading the world matrix fills the cache before the attach, so a value left stale by
    // attaching would show up in the checks.
    kept->GetWorldMatrix();
    ASSERT_TRUE(kept->AttachTo(parent, true, false));
    // To stay in place under the new parent, the node's local matrix has to become childLocal *
    // inverse(parentLocal).
    ExpectMatrixNear(*kept->GetWorldMatrix(), childLocal);

    CGrxNode* moved = new CGrxNode;
    moved->SetLocalMatrix(childLocal);
    moved->GetWorldMatrix();
    ASSERT_TRUE(moved->AttachTo(parent, false, false));
    TMatrix4 expected;
    // The local matrix comes first and the parent's second, the order for row vectors. Swapping
    // them would give a different transform.
    MatrixMultiply(expected, childLocal, parentLocal);
    ExpectMatrixNear(*moved->GetWorldMatrix(), expected);

    // Detaching with the world kept makes the world matrix the new local one; without it the local stays.
    ASSERT_TRUE(moved->Detach(true));
    ExpectMatrixNear(*moved->GetLocalMatrix(), expected);
    ExpectMatrixNear(*moved->GetWorldMatrix(), expected);
    ASSERT_TRUE(kept->Detach(false));
    // Detached without keeping the world, the node falls back to the local matrix worked out at
    // attach time, and with no parent that is also its world matrix.
    ExpectMatrixNear(*kept->GetWorldMatrix(), *kept->GetLocalMatrix());

    // Both children were detached and belong to the test again, so each needs its own Release
    // besides the parent's.
    kept->Release();
    moved->Release();
    parent->Release();
}

TEST(GrxNodeTest, ChangingAParentInvalidatesTheCachedWorldValuesOfItsDescendants)
{
    CGrxNode* root = new CGrxNode;
    CGrxNode* child = new CGrxNode;
    CGrxNode* grandchild = new CGrxNode;
    ASSERT_TRUE(child->AttachTo(root, false, false));
    ASSERT_TRUE(grandchild->AttachTo(child, false, false));
    grandchild->SetLocalSphere({{1.0f, 0.0f, 0.0f}, 2.0f});
    // This box has its centre at (1, 0, 0) and half sizes 2, 1 and 1.
    grandchild->SetLocalBox({{-1.0f, -1.0f, -1.0f}, {3.0f, 1.0f, 1.0f}});
    TMatrix4 step;
    MatrixTranslation(step, 0.0f, 5.0f, 0.0f);
    child->SetLocalMatrix(step);

    // These reads also fill the caches for position, sphere and box. Without them the checks after
    // the root changes would not show that cached values are thrown away two levels down.
    EXPECT_FLOAT_EQ(grandchild->GetWorldPosition()->y, 5.0f);
    EXPECT_FLOAT_EQ(grandchild->GetWorldSphere()->centre.y, 5.0f);
    EXPECT_FLOAT_EQ(grandchild->GetWorldBox()->m_vCentre.x, 1.0f);

    // Scale the root by 2 and move it: the sphere's centre follows, its radius stays; the box axes scale.
    TMatrix4 scaled;
    MatrixScaling(scaled, 2.0f, 2.0f, 2.0f);
    MatrixSetTranslation(scaled, {100.0f, 0.0f, 0.0f});
    root->SetLocalMatrix(scaled);
    // m[13] is the y translation: the child's 5 is scaled by the root to 10. The centres below
    // follow the same way, with x = 1 * 2 + 100 = 102.
    EXPECT_FLOAT_EQ(grandchild->GetWorldMatrix()->m[13], 10.0f);
    const Sphere& sphere = *grandchild->GetWorldSphere();
    EXPECT_FLOAT_EQ(sphere.centre.x, 102.0f);
    EXPECT_FLOAT_EQ(sphere.centre.y, 10.0f);
    EXPECT_FLOAT_EQ(sphere.radius, 2.0f);
    const COBB& box = *grandchild->GetWorldBox();
    EXPECT_FLOAT_EQ(box.m_vCentre.x, 102.0f);
    EXPECT_FLOAT_EQ(box.m_vAxis[0].x, 2.0f);
    // The extent stays at its local value because the axis carries the scale: axis length 2 times
    // extent 2 gives a half size of 4 in the world.
    EXPECT_FLOAT_EQ(box.m_fExtent[0], 2.0f);

    // A new local box replaces only the box cache.
    grandchild->SetLocalBox({{0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}});
    // The new local centre is (1, 1, 1), so x = 1 * 2 + 100 = 102 and y = (1 + 5) * 2 = 12.
    EXPECT_FLOAT_EQ(grandchild->GetWorldBox()->m_vCentre.x, 102.0f);
    EXPECT_FLOAT_EQ(grandchild->GetWorldBox()->m_vCentre.y, 12.0f);
    root->Release();
}

TEST(GrxNodeTest, LocalEditsActInTheGivenFrameAndWorldPositionsGoThroughTheParent)
{
    CGrxNode* parent = new CGrxNode;
    TMatrix4 parentLocal;
    MatrixScaling(parentLocal, 2.0f, 2.0f, 2.0f);
    MatrixSetTranslation(parentLocal, {10.0f, 0.0f, 0.0f});
    parent->SetLocalMatrix(parentLocal);
    CGrxNode* node = new CGrxNode;
    ASSERT_TRUE(node->AttachTo(parent, false, false));

    // The world position is taken back through the parent, which scales by 2 and moves x by 10: x
    // = (14 - 10) / 2 = 2, y = 6 / 2 = 3 and z = -2 / 2 = -1.
    node->SetWorldPosition({14.0f, 6.0f, -2.0f});
    const TVector3 local{node->GetLocalMatrix()->m[12], node->GetLocalMatrix()->m[13],
                         node->GetLocalMatrix()->m[14]};
    EXPECT_FLOAT_EQ(local.x, 2.0f);
    EXPECT_FLOAT_EQ(local.y, 3.0f);
    EXPECT_FLOAT_EQ(local.z, -1.0f);
    EXPECT_FLOAT_EQ(node->GetWorldPosition()->x, 14.0f);

    // In the identity frame the edits act in the parent's frame: a translation adds to the local translation,
    // a half turn about Y turns the translation with it.
    TMatrix4 identity;
    MatrixIdentity(identity);
    node->TranslateIn(identity, {1.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(node->GetLocalMatrix()->m[12], 3.0f);
    // The step of 1 is doubled by the parent's scale: 3 * 2 + 10 = 16, up from 14.
    EXPECT_FLOAT_EQ(node->GetWorldPosition()->x, 16.0f);
    // The quaternion (0, 1, 0, 0) is a half turn about Y. It takes the local translation (3, 3,
    // -1) to (-3, 3, 1), so the world x becomes -3 * 2 + 10 = 4.
    node->RotateIn(identity, {0.0f, 1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(node->GetLocalMatrix()->m[12], -3.0f, 1e-5f);
    EXPECT_NEAR(node->GetLocalMatrix()->m[13], 3.0f, 1e-5f);
    EXPECT_NEAR(node->GetLocalMatrix()->m[14], 1.0f, 1e-5f);
    EXPECT_NEAR(node->GetWorldPosition()->x, 4.0f, 1e-4f);

    // This node has no parent, so its world position is simply its local translation.
    CGrxNode* free = new CGrxNode;
    TMatrix4 quarter;
    MatrixRotationY(quarter, std::numbers::pi_v<float> / 2.0f);
    free->TranslateIn(quarter, {1.0f, 0.0f, 0.0f});
    // local·F·T(v)·inverse(F) moves the origin by v·inverse(F): (0, 0, 1) for a quarter turn about Y.
    EXPECT_NEAR(free->GetWorldPosition()->x, 0.0f, 1e-6f);
    EXPECT_NEAR(free->GetWorldPosition()->z, 1.0f, 1e-6f);

    // Scaling in the identity frame scales the local axes and the translation alike.
    free->ScaleIn(identity, {3.0f, 3.0f, 3.0f});
    // Elements 0 to 2 are the first local axis. It had length 1 before, so its length is now the
    // scale factor itself.
    EXPECT_NEAR(
        Length({free->GetLocalMatrix()->m[0], free->GetLocalMatrix()->m[1], free->GetLocalMatrix()->m[2]}),
        3.0f, 1e-5f);
    EXPECT_NEAR(free->GetWorldPosition()->z, 3.0f, 1e-5f);
    free->Release();
    parent->Release();
}
} // namespace
