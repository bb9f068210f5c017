// The radix trie: splitting and merging of paths, edge keys, replacement, and the shared pool's lifetime.
#include "core/containers/IdTrie.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

namespace
{
// Makes a recognisable pointer from a number; it is only compared, never dereferenced. Tests
// number from 1, because Value(0) would equal the null that Find returns for an absent key.
void* Value(uintptr_t v)
{
    return reinterpret_cast<void*>(v);
}

// Gives each test an active, empty trie. There is no TearDown: the trie's destructor ends its use
// of the shared pool, which the pool lifetime test needs, since it expects no active trie when it
// starts.
class IdTrieTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_trie.Init());
        m_base = CIdTrie::GetPoolStats();
    }

    /// Pool use by this test's trie, whatever other tries hold.
    uint32_t NodesInUse() const { return CIdTrie::GetPoolStats().m_uNodesInUse - m_base.m_uNodesInUse; }

    CIdTrie m_trie;
    // Counters taken right after Init. The pool is shared by all tries, so only the difference
    // from this reading belongs to the test.
    CIdTrie::SPoolStats m_base{};
};

TEST_F(IdTrieTest, KeysThatDifferInOneNibbleShareOneNodeAndMergeBackOnRemoval)
{
    ASSERT_TRUE(m_trie.Insert(0x12, Value(1), false));
    EXPECT_EQ(NodesInUse(), 0u) << "a lone key needs no node";
    // 0x12 and 0x22 agree in every nibble but the second lowest, so the node sits there with slots
    // 1 and 2 taken. The shared upper nibbles cost no nodes of their own.
    ASSERT_TRUE(m_trie.Insert(0x22, Value(2), false));
    EXPECT_EQ(NodesInUse(), 1u) << "one node at the nibble where they differ holds both";
    EXPECT_EQ(m_trie.GetCount(), 2u);
    EXPECT_EQ(m_trie.Find(0x12), Value(1));
    EXPECT_EQ(m_trie.Find(0x22), Value(2));
    // 0x32 and 0x02 reach that same node, but their slots 3 and 0 are empty.
    EXPECT_EQ(m_trie.Find(0x32), nullptr);
    EXPECT_EQ(m_trie.Find(0x02), nullptr);

    EXPECT_TRUE(m_trie.Remove(0x12));
    EXPECT_EQ(m_trie.Find(0x12), nullptr);
    EXPECT_EQ(m_trie.Find(0x22), Value(2));
    EXPECT_EQ(NodesInUse(), 0u) << "the node goes once one key is left";
    EXPECT_TRUE(m_trie.Remove(0x22));
    EXPECT_EQ(m_trie.GetCount(), 0u);

    // Removing the last key empties the trie without deactivating it, so no new Init is needed.
    EXPECT_TRUE(m_trie.Insert(0x22, Value(3), false)) << "an emptied trie takes keys again";
    EXPECT_EQ(m_trie.Find(0x22), Value(3));
}

TEST_F(IdTrieTest, EdgeKeysLiveSideBySideDownToTheLastLevel)
{
    // Pairs that differ only in the top nibble (0 and 0x10000000) or only in the bottom one (0 and 1):
    // splits at both ends of the key.
    const std::vector<uint32_t> keys = {0u,          0x10000000u, 0xFFFFFFFFu, 0x0FFFFFFFu, 0x80000000u,
                                        0x00000001u, 0x00000010u, 0x7FFFFFFFu, 0xF0000000u};
    for (size_t i = 0; i < keys.size(); ++i)
    {
        ASSERT_TRUE(m_trie.Insert(keys[i], Value(i + 1), false)) << std::hex << keys[i];
    }
    EXPECT_EQ(m_trie.GetCount(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
    {
        EXPECT_EQ(m_trie.Find(keys[i]), Value(i + 1)) << std::hex << keys[i];
    }
    // No stored key has 2 or E as its top nibble, while the rest of these two matches the stored
    // 0x10000000 and 0xFFFFFFFF. A lookup that ignored the top nibble would wrongly succeed.
    EXPECT_EQ(m_trie.Find(0x20000000u), nullptr);
    EXPECT_EQ(m_trie.Find(0xEFFFFFFFu), nullptr);

    for (size_t i = 0; i < keys.size(); ++i)
    {
        ASSERT_TRUE(m_trie.Remove(keys[i])) << std::hex << keys[i];
        EXPECT_EQ(m_trie.Find(keys[i]), nullptr);
        // After each removal all the remaining keys are looked up again, because merging a node
        // away could lose a sibling or leave it on the wrong path.
        for (size_t j = i + 1; j < keys.size(); ++j)
        {
            EXPECT_EQ(m_trie.Find(keys[j]), Value(j + 1))
                << std::hex << keys[j] << " after removing " << keys[i];
        }
    }
    EXPECT_EQ(NodesInUse(), 0u);
}

TEST_F(IdTrieTest, PresentKeyIsKeptWithoutTheReplaceFlagAndReplacedWithIt)
{
    for (uint32_t key : {0u, 0x12u, 0xFFFFFFFFu})
    {
        ASSERT_TRUE(m_trie.Insert(key, Value(1), false));
        // Flipping this bit changes the top nibble only: 0 pairs with 0x10000000, 0x12 with
        // 0x10000012 and 0xFFFFFFFF with 0xEFFFFFFF. The neighbour's value must survive the
        // replacement.
        ASSERT_TRUE(m_trie.Insert(key ^ 0x10000000u, Value(9), false)) << "neighbour deep in the same path";
        const uint32_t nodes = NodesInUse();

        // Without the flag, a present key makes Insert return false and keep the old value; with
        // it, the value changes but the count does not.
        EXPECT_FALSE(m_trie.Insert(key, Value(2), false));
        EXPECT_EQ(m_trie.Find(key), Value(1));
        EXPECT_TRUE(m_trie.Insert(key, Value(3), true));
        EXPECT_EQ(m_trie.Find(key), Value(3));
        EXPECT_EQ(m_trie.Find(key ^ 0x10000000u), Value(9));
        EXPECT_EQ(m_trie.GetCount(), 2u);
        EXPECT_EQ(NodesInUse(), nodes) << "a present key takes no new node";

        // Destroy followed by Init gives the next key an empty trie, which the count of 2 above
        // depends on.
        m_trie.Destroy();
        ASSERT_TRUE(m_trie.Init());
    }
}

TEST_F(IdTrieTest, RemovingAnAbsentKeyOnAStoredKeysPathChangesNothing)
{
    ASSERT_TRUE(m_trie.Insert(0x12, Value(1), false));
    ASSERT_TRUE(m_trie.Insert(0x1234, Value(2), false));
    const uint32_t nodes = NodesInUse();

    // The stored keys part at the fourth nibble from the bottom, 0x12 in slot 0 and 0x1234 in slot
    // 1. The absent 0x22, 0x112, 0x34 and 0x7 also lead to slot 0, so only a comparison of the
    // remaining nibbles tells them from 0x12. 0x2234 leads to the empty slot 2.
    for (uint32_t absent : {0x22u, 0x112u, 0x2234u, 0x34u, 0x7u})
    {
        EXPECT_FALSE(m_trie.Remove(absent)) << std::hex << absent;
    }
    EXPECT_EQ(m_trie.Find(0x12), Value(1));
    EXPECT_EQ(m_trie.Find(0x1234), Value(2));
    EXPECT_EQ(m_trie.GetCount(), 2u);
    EXPECT_EQ(NodesInUse(), nodes);
}

TEST_F(IdTrieTest, MatchesAStandardMapThroughRandomInsertsAndRemovals)
{
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 gen(12345);
    std::unordered_map<uint32_t, uintptr_t> model;
    std::vector<uint32_t> seen;
    for (int step = 0; step < 20000; ++step)
    {
        // Small keys collide often; full-width keys spread over every level.
        const uint32_t key = (step % 3 == 0) ? gen() : (gen() & 0x3FF);
        const uintptr_t value = static_cast<uintptr_t>(step) + 1;
        if (gen() % 3 == 0)
        {
            // Map erase returns the number of entries removed, 1 or 0, which is the answer Remove
            // must match for present and absent keys alike.
            EXPECT_EQ(m_trie.Remove(key), model.erase(key) == 1);
        }
        else
        {
            const bool replace = (gen() & 1) != 0;
            const bool present = model.count(key) != 0;
            // Insert fails in one case only: the key is present and replacement isn't allowed. The
            // model is updated under the same condition, so both keep the old value then.
            EXPECT_EQ(m_trie.Insert(key, Value(value), replace), !present || replace);
            if (!present || replace)
            {
                model[key] = value;
            }
            // Holds every key ever offered to Insert, including those removed later, so the final
            // pass checks absent keys as well as present ones.
            seen.push_back(key);
        }
        ASSERT_EQ(m_trie.GetCount(), model.size());
    }
    for (uint32_t key : seen)
    {
        auto it = model.find(key);
        ASSERT_EQ(m_trie.Find(key), it != model.end() ? Value(it->second) : nullptr) << std::hex << key;
    }
    for (const auto& [key, value] : model)
    {
        ASSERT_TRUE(m_trie.Remove(key));
    }
    EXPECT_EQ(NodesInUse(), 0u);
}

TEST_F(IdTrieTest, ALargeTrieKeepsEveryKeyThroughItsTopTable)
{
    // Random keys spread over the top nibble, with clusters that share their high half (whole subtrees move
    // into one table slot), edge keys, and enough keys to pass the size where the top table is built.
    std::mt19937 gen(777);
    std::unordered_map<uint32_t, uintptr_t> model;
    // With the 80000 random keys and one clustered key for each sixteenth of them (5000), the list
    // has 85006 entries, a few of which may repeat.
    std::vector<uint32_t> keys = {0u, 1u, 0xFFFFFFFFu, 0xFFFF0000u, 0x0000FFFFu, 0x80000000u};
    for (uint32_t i = 0; i < 80000; ++i)
    {
        const uint32_t key = gen();
        keys.push_back(key);
        if (i % 16 == 0)
        {
            // Keeps the high 16 bits of the key just added and draws new low ones, so both keys go
            // down the same path through the upper four nibbles.
            keys.push_back((key & 0xFFFF0000u) | (gen() & 0xFFFFu));
        }
    }
    // Inserts only add nodes, except the one that builds the table and frees the upper levels.
    uint32_t nodes = 0;
    bool bShrank = false;
    for (uint32_t key : keys)
    {
        const bool present = model.count(key) != 0;
        // Adding 1ull widens the sum to 64 bits, so with 64-bit pointers 0xFFFFFFFF gives
        // 0x100000000 instead of wrapping to null.
        ASSERT_EQ(m_trie.Insert(key, Value(key + 1ull), false), !present) << std::hex << key;
        // Leaves an existing entry alone, just as Insert does without the replace flag.
        model.emplace(key, key + 1ull);
        // Must compare before the count is refreshed on the next line. One drop during inserts is
        // enough to show that the table was built.
        bShrank = bShrank || NodesInUse() < nodes;
        nodes = NodesInUse();
    }
    ASSERT_EQ(m_trie.GetCount(), model.size());
    EXPECT_TRUE(bShrank) << "the upper levels of nodes give way to the table";

    for (const auto& [key, value] : model)
    {
        ASSERT_EQ(m_trie.Find(key), Value(value)) << std::hex << key;
        // Also asks for a neighbour that differs in one bit of the high half, which is usually
        // absent. The model is indexed only after count finds the key; otherwise operator[] would
        // add an entry to the map during its own iteration.
        ASSERT_EQ(m_trie.Find(key ^ 0x00010000u),
                  model.count(key ^ 0x00010000u) != 0 ? Value(model[key ^ 0x00010000u]) : nullptr)
            << std::hex << key;
    }
    EXPECT_FALSE(m_trie.Insert(0xFFFFFFFFu, Value(5), false));
    // The model isn't updated here, so the later pass over the remaining keys has to expect 5 for
    // this one.
    EXPECT_TRUE(m_trie.Insert(0xFFFFFFFFu, Value(5), true));
    EXPECT_EQ(m_trie.Find(0xFFFFFFFFu), Value(5));

    // Removing every other key, then the rest, leaves no node behind; the emptied trie takes keys again.
    uint32_t step = 0;
    // The map doesn't change between the two passes, so both visit it in the same order: even
    // positions go now, odd ones in the second pass.
    for (const auto& [key, value] : model)
    {
        if (step++ % 2 == 0)
        {
            ASSERT_TRUE(m_trie.Remove(key)) << std::hex << key;
            ASSERT_EQ(m_trie.Find(key), nullptr);
        }
    }
    step = 0;
    for (const auto& [key, value] : model)
    {
        if (step++ % 2 == 1)
        {
            // The keys left over must still be found with half of their neighbours gone.
            ASSERT_EQ(m_trie.Find(key), key == 0xFFFFFFFFu ? Value(5) : Value(value)) << std::hex << key;
            ASSERT_TRUE(m_trie.Remove(key));
        }
    }
    EXPECT_EQ(m_trie.GetCount(), 0u);
    EXPECT_EQ(NodesInUse(), 0u);
    EXPECT_FALSE(m_trie.Remove(0));
    ASSERT_TRUE(m_trie.Insert(0x12345678u, Value(9), false));
    // Differs from the previous key in the last nibble only, so the trie must split at its deepest
    // level after having been emptied.
    ASSERT_TRUE(m_trie.Insert(0x12345679u, Value(10), false));
    EXPECT_EQ(m_trie.Find(0x12345678u), Value(9));
    EXPECT_EQ(m_trie.Find(0x12345679u), Value(10));
    // Called with two keys still stored: Destroy itself has to return their node to the pool.
    m_trie.Destroy();
    EXPECT_EQ(NodesInUse(), 0u);
    EXPECT_EQ(m_trie.Find(0x12345678u), nullptr);
}

TEST(IdTrie, InactiveTrieAnswersNothing)
{
    const uint32_t active = CIdTrie::GetActiveCount();
    CIdTrie trie;
    EXPECT_EQ(trie.Find(0), nullptr);
    EXPECT_FALSE(trie.Insert(1, Value(1), true));
    EXPECT_FALSE(trie.Remove(1));
    // Destroying a trie that was never initialised must not lower the shared count of active
    // tries, or the pool could go while others still use it.
    trie.Destroy();
    EXPECT_EQ(CIdTrie::GetActiveCount(), active);

    ASSERT_TRUE(trie.Init());
    ASSERT_TRUE(trie.Insert(1, Value(1), false));
    trie.Destroy();
    EXPECT_FALSE(trie.IsActive());
    EXPECT_EQ(trie.Find(1), nullptr);
    EXPECT_FALSE(trie.Insert(1, Value(1), false));
}

TEST(IdTrie, SharedPoolLivesFromTheFirstInitToTheLastDestroy)
{
    // The capacity checks below are absolute, so they hold only if no other trie keeps the pool
    // alive.
    ASSERT_EQ(CIdTrie::GetActiveCount(), 0u) << "another test left a trie active";
    EXPECT_EQ(CIdTrie::GetPoolStats().m_uNodeCapacity, 0u);
    {
        CIdTrie a;
        CIdTrie b;
        ASSERT_TRUE(a.Init());
        ASSERT_TRUE(a.Init()) << "a second Init of an active trie does nothing";
        // The repeated Init must not count twice, or a single Destroy would leave the pool held.
        EXPECT_EQ(CIdTrie::GetActiveCount(), 1u);
        ASSERT_TRUE(b.Init());
        EXPECT_EQ(CIdTrie::GetActiveCount(), 2u);
        EXPECT_EQ(CIdTrie::GetPoolStats().m_uNodeCapacity, 1024u);

        // Dense identifiers fill whole nodes: 0..16383 take 1024 + 64 + 4 + 1 nodes, so the pool grows by a
        // block and keeps it while any trie is active.
        for (uint32_t key = 0; key < 16384; ++key)
        {
            ASSERT_TRUE(a.Insert(key, Value(key + 1), false));
        }
        // 7 and 8 differ in the lowest nibble, so b needs one node. Both keys are also in a, with
        // the values 8 and 9, so finding 70 and 80 later shows that the tries share nodes but not
        // contents.
        ASSERT_TRUE(b.Insert(7, Value(70), false));
        ASSERT_TRUE(b.Insert(8, Value(80), false));
        // a needs 1093 nodes and b one, 1094 together, which is more than the first block of 1024.
        EXPECT_EQ(CIdTrie::GetPoolStats().m_uNodesInUse, 1024u + 64u + 4u + 1u + 1u);
        EXPECT_EQ(CIdTrie::GetPoolStats().m_uNodeCapacity, 2048u);

        // Returns a's 1093 nodes for reuse, but b is still active, so the capacity doesn't shrink.
        a.Destroy();
        EXPECT_EQ(CIdTrie::GetPoolStats().m_uNodesInUse, 1u) << "a's nodes went back, b's stayed";
        EXPECT_EQ(CIdTrie::GetPoolStats().m_uNodeCapacity, 2048u);
        EXPECT_EQ(b.Find(7), Value(70));
        EXPECT_EQ(b.Find(8), Value(80));
    } // b's destructor destroys the last active trie

    EXPECT_EQ(CIdTrie::GetActiveCount(), 0u);
    EXPECT_EQ(CIdTrie::GetPoolStats().m_uNodeCapacity, 0u);
    CIdTrie again;
    ASSERT_TRUE(again.Init());
    EXPECT_EQ(CIdTrie::GetPoolStats().m_uNodeCapacity, 1024u) << "pool made afresh";
}
} // namespace
