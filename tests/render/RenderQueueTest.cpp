// The render queue: the opaque and blended groups, bucket order by priority, item order inside a bucket,
// binds once per run of one node, and buckets disabled then reset.
#include "render/RenderQueue.h"
#include "RenderFixture.h"
#include "render/Renderer.h"

#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
/// A drawable that writes "name:bind" and "name:parameter" into a shared journal.
class CQueueTestDrawable final : public IGrxDrawable
{
public:
    // The journal is kept by reference, so it must outlive the drawable. The tests pass the
    // fixture's m_journal, which several drawables share, so that entries from different nodes
    // land in one sequence.
    CQueueTestDrawable(std::string name, float fDepth, std::vector<std::string>& journal)
        : m_name(std::move(name)), m_fDepth(fDepth), m_journal(journal)
    {
    }
    float GetViewDepth() const override { return m_fDepth; }
    void Bind() override { m_journal.push_back(m_name + ":bind"); }
    void DrawSubset(uint32_t uParameter) override
    {
        // The parameter is the third member of the queued item, so {&near, 7, 1} is written as
        // "near:1". The key, 7 here, never reaches the drawable, and the tests tell two items of
        // one node apart by their parameters.
        m_journal.push_back(m_name + ":" + std::to_string(uParameter));
    }

private:
    std::string m_name;
    float m_fDepth;
    std::vector<std::string>& m_journal;
};

// Uses a queue of its own instead of the one from GetRenderQueue(), so each test starts without
// buckets and the first one added gets index 0.
class RenderQueueTest : public RenderTest
{
protected:
    void TearDown() override
    {
        // The queue must let go of its buckets before the base TearDown destroys the device. Its
        // own destructor would come too late, since members are destroyed only after TearDown has
        // run.
        m_queue.Destroy();
        RenderTest::TearDown();
    }

    // Adds a bucket and returns its index. A different uFormat keeps descriptions of equal
    // priority unequal, as with the two buckets of priority 5 further down.
    int32_t Bucket(uint32_t uPriority, bool bBlended, uint32_t uFormat = 0x102)
    {
        CGrxRenderBucket description;
        description.m_uPriority = uPriority;
        description.m_uVertexFormat = uFormat;
        if (bBlended)
        {
            auto* block = new CGrxStateBlock;
            // This state is what puts the bucket in the blended group; a block that sets it to 0
            // still counts as opaque.
            block->SetRender(D3DRS_ALPHABLENDENABLE, 1);
            description.SetStateBlock(block);
            block->Release();
        }
        return m_queue.AddBucket(description);
    }

    CRenderQueue m_queue;
    std::vector<std::string> m_journal;
};

TEST_F(RenderQueueTest, BlendedItemsDrawFarToNearAndOpaqueItemsByKey)
{
    ASSERT_TRUE(MakeDevice());
    CQueueTestDrawable near("near", 10.0f, m_journal), far("far", 30.0f, m_journal), a("a", 5.0f, m_journal);
    const int32_t blended = Bucket(0, true);
    const int32_t opaque = Bucket(0, false);
    EXPECT_EQ(m_queue.BlendedCount(), 1u);
    m_queue.AddItem(blended, {&near, 7, 1});
    m_queue.AddItem(blended, {&far, 9, 2});
    m_queue.AddItem(blended, {&near, 3, 3}); // same depth: key 3 before key 7
    m_queue.AddItem(opaque, {&a, 9, 4});
    m_queue.AddItem(opaque, {&a, 2, 5});
    // Only indices 0 and 1 exist here, so the item is refused and the call returns false.
    EXPECT_FALSE(m_queue.AddItem(5, {&a, 0, 0}));
    m_queue.Draw(2);
    // Draw(2) takes the blended group alone. Depth 30 goes before depth 10, then key 3 (parameter
    // 3) before key 7 (parameter 1). The two items of "near" follow each other, so it is bound
    // once.
    EXPECT_EQ(m_journal, (std::vector<std::string>{"far:bind", "far:2", "near:bind", "near:3", "near:1"}));
    m_journal.clear();
    m_queue.Draw(1);
    // Opaque items ignore the order of adding: key 2 carries parameter 5 and comes before key 9
    // with parameter 4.
    EXPECT_EQ(m_journal, (std::vector<std::string>{"a:bind", "a:5", "a:4"}));
    EXPECT_EQ(Device().GetRenderState(D3DRS_LIGHTING), 1u);
    EXPECT_EQ(Device().GetRenderState(D3DRS_ALPHABLENDENABLE), 0u) << "the bucket's block was popped";
    m_journal.clear();
    m_queue.Draw(7);
    EXPECT_TRUE(m_journal.empty());
}

TEST_F(RenderQueueTest, BucketsDrawByPriorityOnceTheComparatorIsSet)
{
    ASSERT_TRUE(MakeDevice());
    CQueueTestDrawable p1("p1", 0, m_journal), p5a("p5a", 0, m_journal), p5b("p5b", 0, m_journal);
    m_queue.AddItem(Bucket(1, false, 1), {&p1, 0, 0});
    m_queue.AddItem(Bucket(5, false, 2), {&p5a, 0, 0});
    m_queue.AddItem(Bucket(5, false, 3), {&p5b, 0, 0});
    // The comparator is set after the buckets exist, so it must also reorder those already added.
    m_queue.SetBucketComparator(&BucketHigherPriorityFirst);
    m_queue.Draw(3);
    // Priority 5 is drawn before priority 1 although p1 was added first. The two buckets of equal
    // priority keep the order in which they were added.
    EXPECT_EQ(m_journal,
              (std::vector<std::string>{"p5a:bind", "p5a:0", "p5b:bind", "p5b:0", "p1:bind", "p1:0"}));
}

TEST_F(RenderQueueTest, EqualDescriptionsShareABucketAndOrderOfStatesCounts)
{
    ASSERT_TRUE(MakeDevice());
    auto* ab = new CGrxStateBlock;
    ab->SetRender(D3DRS_LIGHTING, 0);
    ab->SetRender(D3DRS_ALPHABLENDENABLE, 0);
    // Same two states and values as the other block, set in the opposite order.
    auto* ba = new CGrxStateBlock;
    ba->SetRender(D3DRS_ALPHABLENDENABLE, 0);
    ba->SetRender(D3DRS_LIGHTING, 0);
    CGrxRenderBucket first, second, third;
    first.SetStateBlock(ab);
    // The clone is another object with equal contents, so sharing bucket 0 shows that blocks are
    // compared by content and not by pointer.
    second.SetStateBlock(ab->Clone());
    second.m_pStateBlock->Release(); // the clone's own reference; the bucket holds one
    third.SetStateBlock(ba);
    ab->Release();
    ba->Release();
    // GetBucketIndex adds a bucket when no equal one exists: the first call makes 0, the second
    // finds it and the third makes 1.
    EXPECT_EQ(m_queue.GetBucketIndex(first), 0);
    EXPECT_EQ(m_queue.GetBucketIndex(second), 0);
    EXPECT_EQ(m_queue.GetBucketIndex(third), 1);
    EXPECT_EQ(m_queue.OpaqueCount(), 2u) << "ALPHABLENDENABLE FALSE is opaque";
}

TEST_F(RenderQueueTest, AShaderBucketOnADeviceWithoutShadersRunsInSoftware)
{
    // The capability has to be lowered before MakeDevice, so that the device is created without
    // vertex shaders.
    platform::d3d9::NullControl().config.vAdapters[0].caps.VertexShaderVersion = 0;
    ASSERT_TRUE(MakeDevice());
    ASSERT_FALSE(HasVertexShaders());
    const char kShader[] = "vs_1_1\ndcl_position0 v0\nmov oPos, v0\n";
    // The length passed leaves out the terminating zero of the literal.
    CGrxVertexShader* shader = Device().CreateVertexShaderFromText(kShader, sizeof kShader - 1);
    ASSERT_NE(shader, nullptr);
    CGrxRenderBucket bucket;
    bucket.SetVertexShader(shader);
    shader->Release();
    bucket.Begin();
    EXPECT_TRUE(Device().GetSoftwareVertexProcessing());
    // Between Begin and End the device is in software mode and this field reads false; after End
    // it is the other way round. Code that reads the field must therefore know whether the bucket
    // is open.
    EXPECT_FALSE(bucket.m_bSoftware);
    bucket.End();
    EXPECT_FALSE(Device().GetSoftwareVertexProcessing());
    EXPECT_TRUE(bucket.m_bSoftware);
}

TEST_F(RenderQueueTest, ADisabledBucketIsSkippedUntilTheBindingsAreReset)
{
    ASSERT_TRUE(MakeDevice());
    CQueueTestDrawable node("node", 0, m_journal);
    const int32_t index = Bucket(0, false);
    m_queue.GetBucket(index)->bEnabled = false;
    m_queue.AddItem(index, {&node, 0, 1});
    m_queue.Draw(1);
    EXPECT_TRUE(m_journal.empty());
    m_queue.ResetBuckets();
    // The node is queued again, yet the journal below shows a single draw: the item queued while
    // the bucket was disabled does not turn up later.
    m_queue.AddItem(index, {&node, 0, 1});
    m_queue.Draw(1);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"node:bind", "node:1"}));
    m_queue.ClearItems();
    m_journal.clear();
    // 3 asks for both groups, so nothing left in either could go unnoticed.
    m_queue.Draw(3);
    EXPECT_TRUE(m_journal.empty());
}
} // namespace
