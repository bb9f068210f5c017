// The node pool: identifiers, lowest-address reuse, foreign objects, the size limit and node lifetime.
#include "core/containers/Pool.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// Exercises a pool that constructs objects a block at a time and lends them out by pointer. CIcon
// counts its live instances in s_iLive through its constructor and destructor, which lets the
// lifetime test tell construction from handing out. The tests allocate and free, then look at
// m_id, the free count and the returned addresses to see which node was chosen. Pointers that are
// not nodes of the pool are passed in as well and must be refused.
class CIcon final : public IPoolNode
{
public:
    CIcon() { ++s_iLive; }
    ~CIcon() override { --s_iLive; }

    static inline int s_iLive = 0;
    int m_iState = 0;
};

bool Below(const CIcon* a, const CIcon* b)
{
    // std::less gives a total order over pointers, while the built-in comparison is unspecified
    // for objects that do not share an array.
    return std::less<const CIcon*>()(a, b);
}

TEST(Pool, HandsOutInAddressOrderWithRunningIdentifiersAndGrowsByTheIncrement)
{
    CPool<CIcon> pool(16, 4);
    EXPECT_EQ(pool.GetNumNodes(), 16u);
    std::vector<CIcon*> nodes;
    for (uint32_t i = 0; i < 16; ++i)
    {
        nodes.push_back(pool.Alloc());
        ASSERT_NE(nodes.back(), nullptr);
        EXPECT_EQ(nodes.back()->m_id, i);
        if (i > 0)
        {
            EXPECT_TRUE(Below(nodes[i - 1], nodes[i]));
        }
    }
    EXPECT_EQ(pool.GetNumFree(), 0u);
    CIcon* pSeventeenth = pool.Alloc();
    ASSERT_NE(pSeventeenth, nullptr);
    EXPECT_EQ(pSeventeenth->m_id, 16u);
    EXPECT_EQ(pool.GetNumNodes(), 20u);
    // Growing by 4 takes 16 nodes to 20, and one of the new ones has just been handed out.
    EXPECT_EQ(pool.GetNumFree(), 3u);
}

TEST(Pool, FreedNodeIsReusedByLowestAddressWithANewIdentifierAndItsOwnState)
{
    CPool<CIcon> pool(8, 0);
    std::vector<CIcon*> nodes;
    for (int i = 0; i < 8; ++i)
    {
        nodes.push_back(pool.Alloc());
    }
    nodes[5]->m_iState = 55;
    EXPECT_TRUE(pool.Free(nodes[5]));
    EXPECT_TRUE(pool.Free(nodes[2]));
    EXPECT_TRUE(pool.Free(nodes[2])) << "freeing a free node keeps it free once";
    EXPECT_EQ(pool.GetNumFree(), 2u);
    EXPECT_EQ(nodes[5]->m_id, 5u) << "the identifier stays until the node is handed out again";

    // Nodes 2 and 5 are free and the lower address goes first. Identifiers 0 to 7 are used up, so
    // the two reused nodes get 8 and 9.
    EXPECT_EQ(pool.Alloc(), nodes[2]);
    EXPECT_EQ(nodes[2]->m_id, 8u);
    CIcon* pAgain = pool.Alloc();
    EXPECT_EQ(pAgain, nodes[5]);
    EXPECT_EQ(pAgain->m_id, 9u);
    EXPECT_EQ(pAgain->m_iState, 55) << "handing out neither constructs nor resets";
    EXPECT_EQ(pool.Alloc(), nullptr) << "an increment of 0 never grows";
}

TEST(Pool, ForeignObjectsAreRefused)
{
    CPool<CIcon> pool(4, 4);
    CPool<CIcon> other(4, 4);
    CIcon outsider;
    CIcon* pMine = pool.Alloc();
    CIcon* pTheirs = other.Alloc();
    EXPECT_FALSE(pool.Free(&outsider));
    EXPECT_FALSE(pool.Free(pTheirs));
    EXPECT_FALSE(pool.Free(nullptr));
    // The first Alloc gives the lowest address, so pMine is the start of a block of 4 and pMine +
    // 3 its last node.
    EXPECT_FALSE(pool.Free(pMine + 4)) << "one past the block";
    EXPECT_EQ(pool.GetNumFree(), 3u);
    // Freeing the last node, which was never handed out, succeeds without changing the count of 3;
    // freeing pMine then makes it 4.
    EXPECT_TRUE(pool.Free(pMine + 3) && pool.Free(pMine));
    EXPECT_EQ(pool.GetNumFree(), 4u);
}

TEST(Pool, ContainsOnlyTheNodeAddressesOfEveryBlock)
{
    // Five allocations use the first block of 2 and one grown block of 3.
    CPool<CIcon> pool(2, 3);
    std::vector<CIcon*> nodes;
    for (int i = 0; i < 5; ++i)
        nodes.push_back(pool.Alloc());
    for (CIcon* pNode : nodes)
        EXPECT_TRUE(pool.Contains(pNode)) << "first block and grown block alike";
    // Guarantees that an offset of one pointer still lies within the first node.
    static_assert(sizeof(CIcon) > sizeof(void*));
    // An aligned address inside a node: within the block's range, yet no node's.
    auto* pInside = reinterpret_cast<CIcon*>(reinterpret_cast<char*>(nodes[0]) + sizeof(void*));
    EXPECT_FALSE(pool.Contains(pInside));
    EXPECT_FALSE(pool.Free(pInside)) << "giving back a pointer into a node would hand it out later";
    EXPECT_EQ(pool.GetNumFree(), 0u);
    CIcon outsider;
    EXPECT_FALSE(pool.Contains(&outsider));
    EXPECT_FALSE(pool.Contains(nullptr));
    EXPECT_FALSE(CPool<CIcon>().Contains(nodes[0])) << "an empty pool holds nothing";
}

TEST(Pool, GrowthPastTheLimitIsRefused)
{
    // With 2 nodes present, growing by kMaxNodes would pass the limit, so the third Alloc returns
    // null and changes nothing. A smaller Grow still works afterwards.
    CPool<CIcon> pool(2, CPool<CIcon>::kMaxNodes);
    EXPECT_FALSE(pool.Grow(CPool<CIcon>::kMaxNodes - 1));
    EXPECT_FALSE(pool.Grow(0));
    ASSERT_NE(pool.Alloc(), nullptr);
    ASSERT_NE(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.GetNumNodes(), 2u);
    EXPECT_TRUE(pool.Grow(3));
    EXPECT_NE(pool.Alloc(), nullptr);
}

TEST(Pool, NodesLiveFromTheirBlockToThePoolsEnd)
{
    ASSERT_EQ(CIcon::s_iLive, 0);
    {
        CPool<CIcon> pool;
        EXPECT_EQ(pool.Alloc(), nullptr) << "nothing before Init";
        ASSERT_TRUE(pool.Init(3, 2));
        EXPECT_FALSE(pool.Init(5, 5));
        EXPECT_EQ(CIcon::s_iLive, 3);
        // Each round keeps one node in use. The fourth finds all 3 taken and grows by 2, so 5
        // objects exist however often nodes were handed out.
        for (int i = 0; i < 4; ++i)
        {
            CIcon* pNode = pool.Alloc();
            ASSERT_NE(pNode, nullptr);
            pool.Free(pNode);
            pool.Alloc();
        }
        EXPECT_EQ(CIcon::s_iLive, 5);
    }
    // Four nodes were still handed out when the pool ended; they are destroyed with it, so
    // pointers to them must not outlive it.
    EXPECT_EQ(CIcon::s_iLive, 0);
}
} // namespace
