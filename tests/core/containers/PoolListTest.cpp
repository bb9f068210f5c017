// The pooled list: block growth, reuse of released nodes, link repair on release, and its lifetime.
#include "core/containers/PoolList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Exercises a doubly linked list that takes its nodes from blocks and reuses released ones. The
// fixture fills five nodes and keeps their addresses, so a test can release a particular node and
// recognise it when it comes back. Forward follows the next links and Backward the previous ones,
// yet both return front-to-back order, so a link repaired in one direction only shows up as a
// mismatch. The remaining tests cover a repeated Init, Destroy and a first block of size zero.
struct SThreeWords
{
    uint32_t m_uKey;
    void* m_pValue;
    uint32_t m_uExtra;
};

using List = CPoolList<SThreeWords>;

std::vector<uint32_t> Forward(const List& list)
{
    std::vector<uint32_t> keys;
    for (const List::SNode* p = list.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        keys.push_back(p->m_data.m_uKey);
    }
    return keys;
}

std::vector<uint32_t> Backward(const List& list)
{
    std::vector<uint32_t> keys;
    for (const List::SNode* p = list.GetLast(); p != nullptr; p = p->m_pPrev)
    {
        // Inserting at the front reverses the backward walk, so the result compares with the same
        // expected vector as Forward.
        keys.insert(keys.begin(), p->m_data.m_uKey);
    }
    return keys;
}

/// Five nodes holding 1..5.
class PoolListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first block has 2 nodes and later ones 3, so five pushes use exactly 2 + 3 nodes and
        // leave none spare.
        ASSERT_TRUE(m_list.Init(2, 3));
        for (uint32_t key = 1; key <= 5; ++key)
        {
            List::SNode* pNode = m_list.PushBack();
            ASSERT_NE(pNode, nullptr);
            // The pointer is set to something other than null so that the later check for a zeroed
            // node proves a reset.
            pNode->m_data = SThreeWords{key, &m_list, key * 10};
            m_nodes.push_back(pNode);
        }
    }

    List m_list;
    std::vector<List::SNode*> m_nodes;
};

TEST_F(PoolListTest, GrowsByBlocksAndKeepsEarlierNodesInPlace)
{
    EXPECT_EQ(m_list.GetCapacity(), 5u) << "a first block of 2 and one of 3";
    EXPECT_EQ(m_list.GetCount(), 5u);
    EXPECT_EQ(m_nodes[0]->m_data.m_uExtra, 10u) << "nodes of the first block survive later blocks";
    EXPECT_EQ(Forward(m_list), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Backward(m_list), (std::vector<uint32_t>{1, 2, 3, 4, 5}));

    ASSERT_NE(m_list.Append(), nullptr);
    EXPECT_EQ(m_list.GetCapacity(), 8u);
}

TEST_F(PoolListTest, ReleaseRepairsTheLinksAtEitherEndAndInTheMiddle)
{
    struct SCase
    {
        size_t m_index;
        std::vector<uint32_t> m_left;
    };
    // The cases run in order on one list, so each m_left builds on the one before: first node,
    // middle, last, first of two, then the only one. Indices start at 0 and keys at 1, so index 2
    // releases key 3.
    const SCase cases[] = {{0, {2, 3, 4, 5}}, {2, {2, 4, 5}}, {4, {2, 4}}, {1, {4}}, {3, {}}};
    for (const SCase& c : cases)
    {
        EXPECT_EQ(m_list.Release(m_nodes[c.m_index]), m_nodes[c.m_index]);
        EXPECT_EQ(Forward(m_list), c.m_left) << "after releasing " << c.m_index + 1;
        EXPECT_EQ(Backward(m_list), c.m_left);
        EXPECT_EQ(m_list.GetCount(), c.m_left.size());
    }
    EXPECT_EQ(m_list.GetFirst(), nullptr);
    EXPECT_EQ(m_list.GetLast(), nullptr);
    EXPECT_EQ(m_list.Release(nullptr), nullptr);
}

TEST_F(PoolListTest, ReleasedNodesAreReusedZeroedBeforeAnyNewBlock)
{
    m_list.Release(m_nodes[2]);
    List::SNode* pReused = m_list.PushBack();
    EXPECT_EQ(pReused, m_nodes[2]);
    EXPECT_EQ(pReused->m_data.m_uKey, 0u);
    EXPECT_EQ(pReused->m_data.m_pValue, nullptr);
    EXPECT_EQ(pReused->m_pNext, nullptr);
    // The reused node keeps its address but not its place: it was third and is now linked at the
    // end with key 0.
    EXPECT_EQ(Forward(m_list), (std::vector<uint32_t>{1, 2, 4, 5, 0}));

    m_list.Clear();
    EXPECT_EQ(m_list.GetCount(), 0u);
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_NE(m_list.PushBack(), nullptr);
    }
    EXPECT_EQ(m_list.GetCapacity(), 5u) << "a cleared list keeps its blocks";
}

TEST_F(PoolListTest, SecondInitIsRefusedAndDestroyAllowsAFreshOne)
{
    EXPECT_FALSE(m_list.Init(100));
    EXPECT_EQ(m_list.GetCapacity(), 5u);
    EXPECT_EQ(m_list.GetCount(), 5u);

    m_list.Destroy();
    EXPECT_FALSE(m_list.IsInitialised());
    EXPECT_EQ(m_list.GetCount(), 0u);
    EXPECT_EQ(m_list.GetFirst(), nullptr);
    EXPECT_EQ(m_list.PushBack(), nullptr) << "a destroyed list hands out nothing";

    ASSERT_TRUE(m_list.Init(4));
    EXPECT_EQ(m_list.GetGrowth(), 4u) << "growth defaults to the first block's size";
    EXPECT_EQ(m_list.GetCapacity(), 4u);
}

TEST(PoolList, EmptyFirstBlockIsReportedAndGrowsOnlyWithAGrowth)
{
    CPoolList<uint32_t> none;
    // Init returns false for an empty first block, yet the list counts as initialised. Growth
    // defaults to that size, 0, so no push can succeed; with Init(0, 4) the first push brings a
    // block of 4.
    EXPECT_FALSE(none.Init(0));
    EXPECT_TRUE(none.IsInitialised());
    EXPECT_EQ(none.PushBack(), nullptr) << "no block size to grow by";
    EXPECT_EQ(none.GetCount(), 0u);

    CPoolList<uint32_t> later;
    EXPECT_FALSE(later.Init(0, 4));
    EXPECT_EQ(later.GetCapacity(), 0u);
    ASSERT_NE(later.PushBack(), nullptr);
    EXPECT_EQ(later.GetCapacity(), 4u);
}
} // namespace
