// Model roots: geometry factories, clones that count on their prototype and play on controllers of their
// own, and the scope of a controller over the subtrees attached below it.
#include "render/scene/GrxModel.h"

#include "render/scene/AnimController.h"

#include <gtest/gtest.h>

namespace
{
// Supplies just enough for a controller to play: 40 frames, so the range 4 to 30 used below fits.
// SetFps is ignored and the rate stays at 30.
class CModelTestFrames final : public IGrxAnimation
{
public:
    uint32_t GetFrameCount() const override { return 40; }
    uint32_t GetListCount() const override { return 1; }
    float GetFps() const override { return 30.0f; }
    void SetFps(float) override {}
};

class GrxModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The string handle table has to exist before a test creates a StrHandle, as MakePrototype
        // does, and TearDown shuts it down last.
        StrHandleTableInit();
        m_pAnimation = new CModelTestFrames;
    }
    void TearDown() override
    {
        m_pAnimation->Release();
        StrHandleTableShutdown();
    }

    /// An animated root holding a plain node that holds a tween node.
    static CGrxAnimatedModel* MakePrototype()
    {
        // The argument decides whether the root gets a controller; with false GetController
        // returns null.
        auto* root = new CGrxAnimatedModel(true);
        root->SetSourceName(StrHandle("models\\gull.v3d"));
        CGrxNode* joint = new CGrxNode;
        joint->SetName("joint");
        CGrxGeometry* wing = root->CreateAnimatedGeometry();
        wing->SetName("wing");
        // The wing is attached while the joint has no root yet, so it can receive the root's
        // controller only when the joint is attached. Attaching therefore has to pass the
        // controller down the whole subtree.
        EXPECT_TRUE(wing->AttachTo(joint, false, false));
        EXPECT_TRUE(joint->AttachTo(root, false, false));
        return root;
    }

    IGrxAnimation* m_pAnimation = nullptr;
};

TEST_F(GrxModelTest, RootsMakeTheirGeometryClassesAndCarryTheirFlags)
{
    CGrxStaticModel model;
    CGrxGeometry* plain = model.CreateStaticGeometry();
    CGrxGeometry* tween = model.CreateAnimatedGeometry();
    EXPECT_TRUE(model.HasFlags(kGrxNodeModelRoot));
    EXPECT_FALSE(model.HasFlags(kGrxNodeAnimated));
    EXPECT_FALSE(plain->HasFlags(kGrxNodeAnimated));
    EXPECT_TRUE(tween->HasFlags(kGrxNodeGeometry | kGrxNodeAnimated));
    EXPECT_EQ(model.GetController(), nullptr);
    // Geometry from the factories belongs to the caller until it is attached, so these two are
    // released by hand.
    plain->Release();
    tween->Release();

    CGrxAnimatedModel without(false);
    EXPECT_TRUE(without.HasFlags(kGrxNodeModelRoot | kGrxNodeAnimated));
    EXPECT_EQ(without.GetController(), nullptr);
}

TEST_F(GrxModelTest, AttachedVertexAnimatedNodesFollowTheRootsController)
{
    CGrxAnimatedModel* root = MakePrototype();
    CGrxNode* wing = root->FindByName("wing", true);
    ASSERT_NE(wing, nullptr);
    EXPECT_EQ(wing->GetController(), root->GetController());

    // Attached with the controller kept, a node keeps what it had.
    CGrxGeometry* tail = root->CreateAnimatedGeometry();
    ASSERT_TRUE(tail->AttachTo(root, false, true));
    EXPECT_EQ(tail->GetController(), nullptr);

    // Another animated model attached below keeps its own controller for its subtree.
    CGrxAnimatedModel* rider = MakePrototype();
    ASSERT_TRUE(rider->AttachTo(root, false, false));
    // The rider's wing got its controller before the rider was attached, and the new root must not
    // replace it. Passing a controller down stops at a node that brings its own.
    EXPECT_EQ(rider->FindByName("wing", true)->GetController(), rider->GetController());
    EXPECT_NE(rider->GetController(), root->GetController());
    root->Release();
}

TEST_F(GrxModelTest, DeepClonesCountOnThePrototypeAndPlayOnTheirOwn)
{
    CGrxAnimatedModel* prototype = MakePrototype();
    CAnimController* original = prototype->GetController();
    // Rate and speed multiply: 15 * 2 = 30 frames per second, which the update at the end relies
    // on.
    original->SetRateAndSpeed(15.0f, 2.0f);
    ASSERT_TRUE(original->Play(m_pAnimation, 4, 30, 0, kAnimLoopForever));

    auto* first = static_cast<CGrxAnimatedModel*>(prototype->Clone(true));
    // A shallow clone has no children but still raises the prototype's copy count, hence 2.
    auto* second = static_cast<CGrxAnimatedModel*>(prototype->Clone(false));
    EXPECT_EQ(prototype->GetCopyCount(), 2u);
    EXPECT_EQ(first->GetSourceName(), prototype->GetSourceName());
    EXPECT_EQ(second->GetChildCount(), 0u);

    CAnimController* copy = first->GetController();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->GetAnimation(), m_pAnimation);
    EXPECT_EQ(copy->GetStartFrame(), 4u);
    EXPECT_EQ(copy->GetEndFrame(), 30u);
    EXPECT_EQ(copy->GetLoop(), kAnimLoopForever);
    EXPECT_FLOAT_EQ(copy->GetRate(), 15.0f);
    EXPECT_FLOAT_EQ(copy->GetSpeed(), 2.0f);
    // The cloned wing must point to the clone's controller. Had the pointer simply been copied, it
    // would still be driven by the prototype.
    EXPECT_EQ(first->FindByName("wing", true)->GetController(), copy);
    EXPECT_EQ(prototype->FindByName("wing", true)->GetController(), original);

    // Pausing the copy shows that the two controllers share no playing state: the original
    // advances 0.1 s * 30 = 3 frames, from 4 to 7, while the copy stays at its start frame 4.
    copy->SetPaused(true);
    original->Update(100); // 100 ms at 30 frames per second
    copy->Update(100);
    EXPECT_NEAR(original->GetFrame(), 7.0f, 1e-3f);
    EXPECT_NEAR(copy->GetFrame(), 4.0f, 1e-3f);

    first->Release();
    second->Release();
    prototype->Release();
}
} // namespace

namespace
{
TEST_F(GrxModelTest, FogAnimatedRootsMakeOnlyFoggedAnimatedGeometryAndCloneAsTheirClass)
{
    auto* root = new CGrxFogAnimatedModel;
    // The factory for static geometry returns null here, so callers of this root class must check
    // the result.
    EXPECT_EQ(root->CreateStaticGeometry(), nullptr);
    CGrxGeometry* fogged = root->CreateAnimatedGeometry();
    ASSERT_NE(fogged, nullptr);
    EXPECT_EQ(fogged->GetShaderKind(), 7u);
    ASSERT_TRUE(fogged->AttachTo(root, false, false));
    EXPECT_NE(root->GetController(), nullptr);
    EXPECT_EQ(fogged->GetController(), root->GetController());

    CGrxNode* copy = root->Clone(true);
    // Clone returns a base class pointer, so the cast shows that the object was made by the
    // derived class.
    EXPECT_NE(dynamic_cast<CGrxFogAnimatedModel*>(copy), nullptr);
    // Child 0 is the cloned fogged geometry, the root's one child, and it follows the clone's
    // controller.
    EXPECT_EQ(copy->GetChild(0)->GetController(), copy->GetController());
    copy->Release();
    root->Release();
}
} // namespace

namespace
{
TEST_F(GrxModelTest, WaterRootsMakeOnlyWaterGeometry)
{
    CGrxWaterModel root;
    EXPECT_TRUE(root.HasFlags(kGrxNodeModelRoot | kGrxNodeWater));
    // The reverse of the fogged root: here the static factory works and the animated one returns
    // null.
    EXPECT_EQ(root.CreateAnimatedGeometry(), nullptr);
    CGrxGeometry* surface = root.CreateStaticGeometry();
    EXPECT_TRUE(surface->HasFlags(kGrxNodeWater));
    surface->Release();
}
} // namespace
