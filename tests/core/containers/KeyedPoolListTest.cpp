// The identifier set: insertion order, removal during an iteration, block growth and the inactive state.
#include "core/containers/KeyedPoolList.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace
{
// Exercises a set of 32-bit keys whose iteration cursor lives inside the set: Begin places it,
// Next moves it on, and removals must keep it usable. MakeSet fills a set, and Keys reads it back
// by running that same cursor, so calling Keys in the middle of another walk would disturb that
// walk. The parameterised cases remove keys while the cursor stands on a chosen one. The other
// tests cover order, capacity and the inactive state, where operations fail until Init succeeds.
CKeyedPoolList* MakeSet(CKeyedPoolList& set, std::initializer_list<uint32_t> keys)
{
    for (uint32_t key : keys)
    {
        // The listed keys must be distinct and the set active, because Insert returns false
        // otherwise and the helper itself would report a failure.
        EXPECT_TRUE(set.Insert(key));
    }
    return &set;
}

std::vector<uint32_t> Keys(CKeyedPoolList& set)
{
    std::vector<uint32_t> keys;
    for (const CKeyedPoolList::SNode* p = set.Begin(); p != nullptr; p = set.Next())
    {
        keys.push_back(p->m_data);
    }
    return keys;
}

TEST(KeyedPoolList, KeepsInsertionOrderAndRefusesDuplicates)
{
    CKeyedPoolList set(true);
    // The smallest and largest 32-bit values are included because both must work as ordinary keys,
    // not as markers for an empty place.
    MakeSet(set, {5, 3, 9, 0, 0xFFFFFFFFu});
    EXPECT_FALSE(set.Insert(3));
    EXPECT_FALSE(set.Insert(0));
    EXPECT_EQ(set.GetCount(), 5u);
    EXPECT_EQ(Keys(set), (std::vector<uint32_t>{5, 3, 9, 0, 0xFFFFFFFFu}));
    EXPECT_TRUE(set.Contains(0));
    EXPECT_TRUE(set.Contains(0xFFFFFFFFu));
    EXPECT_FALSE(set.Contains(4));

    EXPECT_TRUE(set.Remove(0));
    EXPECT_FALSE(set.Contains(0));
    EXPECT_TRUE(set.Insert(0)) << "a removed key comes back at the end";
    EXPECT_EQ(Keys(set), (std::vector<uint32_t>{5, 3, 9, 0xFFFFFFFFu, 0}));
}

struct SRemovalCase
{
    const char* m_name;
    uint32_t m_at;                  ///< key under the cursor when the removal happens
    std::vector<uint32_t> m_remove; ///< keys removed there, in order
    // Keys the walk should report, including the ones removed only after they were visited.
    std::vector<uint32_t> m_visited;
};

void PrintTo(const SRemovalCase& c, std::ostream* os)
{
    *os << c.m_name;
}

class KeyedPoolListRemoval : public ::testing::TestWithParam<SRemovalCase>
{
};

TEST_P(KeyedPoolListRemoval, IterationContinuesWithTheRemovedNodesSuccessor)
{
    const SRemovalCase& c = GetParam();
    CKeyedPoolList set(true);
    MakeSet(set, {5, 3, 9});
    std::vector<uint32_t> visited;
    for (const CKeyedPoolList::SNode* p = set.Begin(); p != nullptr; p = set.Next())
    {
        visited.push_back(p->m_data);
        // After the removals p is not read again; the walk goes on through Next alone and so
        // depends on the set's own cursor.
        if (p->m_data == c.m_at)
        {
            for (uint32_t key : c.m_remove)
            {
                EXPECT_TRUE(set.Remove(key));
            }
        }
    }
    EXPECT_EQ(visited, c.m_visited);
}

// In "FirstThenItsSuccessor" the cursor is on 5 when 5 and then 3 go, so Next must skip to 9 and
// the walk sees 5, 9. In "Everything" nothing is left after 3, so the walk ends there.
INSTANTIATE_TEST_SUITE_P(Cases, KeyedPoolListRemoval,
                         ::testing::Values(SRemovalCase{"Middle", 3, {3}, {5, 3, 9}},
                                           SRemovalCase{"First", 5, {5}, {5, 3, 9}},
                                           SRemovalCase{"Last", 9, {9}, {5, 3, 9}},
                                           SRemovalCase{"CurrentThenPredecessor", 3, {3, 5}, {5, 3, 9}},
                                           SRemovalCase{"FirstThenItsSuccessor", 5, {5, 3}, {5, 9}},
                                           SRemovalCase{"Successor", 5, {3}, {5, 9}},
                                           SRemovalCase{"Everything", 3, {5, 3, 9}, {5, 3}},
                                           SRemovalCase{"Absent", 3, {}, {5, 3, 9}}),
                         [](const ::testing::TestParamInfo<SRemovalCase>& param)
                         { return param.param.m_name; });

TEST(KeyedPoolList, RemovingAnAbsentKeyLeavesTheCursor)
{
    CKeyedPoolList set(true);
    MakeSet(set, {5, 3, 9});
    ASSERT_EQ(set.Begin()->m_data, 5u);
    EXPECT_FALSE(set.Remove(4));
    EXPECT_EQ(set.Next()->m_data, 3u);
    // The cursor stands on 3 here and 4 is linked behind 9, so the walk still gives 9, then 4,
    // then null.
    EXPECT_TRUE(set.Insert(4)) << "keys added during an iteration are visited at its end";
    EXPECT_EQ(set.Next()->m_data, 9u);
    EXPECT_EQ(set.Next()->m_data, 4u);
    EXPECT_EQ(set.Next(), nullptr);
    EXPECT_EQ(set.Next(), nullptr);
}

TEST(KeyedPoolList, GrowsByABlockOnlyWhenMoreKeysThanNodesAreHeld)
{
    CKeyedPoolList set(true);
    for (uint32_t key = 100; key < 116; ++key)
    {
        ASSERT_TRUE(set.Insert(key));
    }
    EXPECT_EQ(set.GetCapacity(), 16u);
    // Each round removes before it inserts, so the count goes from 16 to 15 and back and never
    // needs a 17th node.
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE(set.Remove(100 + round));
        ASSERT_TRUE(set.Insert(200 + round));
    }
    EXPECT_EQ(set.GetCapacity(), 16u);

    ASSERT_TRUE(set.Insert(300));
    EXPECT_EQ(set.GetCapacity(), 32u) << "the 17th key brings a second block of 16";
    EXPECT_EQ(set.GetCount(), 17u);
    EXPECT_EQ(Keys(set).back(), 300u);
}

TEST(KeyedPoolList, InactiveSetDoesNothingUntilInit)
{
    // The constructor argument decides whether the set starts active; with true, as in the other
    // tests, no Init is needed.
    CKeyedPoolList set(false);
    EXPECT_FALSE(set.Insert(1));
    EXPECT_FALSE(set.Remove(1));
    EXPECT_FALSE(set.Contains(1));
    EXPECT_EQ(set.GetCount(), 0u);
    EXPECT_EQ(set.Begin(), nullptr);
    EXPECT_EQ(set.Next(), nullptr);
    EXPECT_FALSE(set.Init(0)) << "a set without nodes could never hold a key";
    EXPECT_FALSE(set.IsActive());

    ASSERT_TRUE(set.Init(2));
    EXPECT_FALSE(set.Init(8));
    MakeSet(set, {7, 8, 9});
    // Three keys in blocks of 2 need two blocks, hence 4; the refused Init(8) has left the block
    // size alone.
    EXPECT_EQ(set.GetCapacity(), 4u);

    // Puts the cursor on a node, so that Destroy has a position to reset.
    set.Begin();
    set.Destroy();
    EXPECT_EQ(set.GetCount(), 0u);
    EXPECT_EQ(set.Next(), nullptr) << "the cursor does not outlive the nodes";
    EXPECT_FALSE(set.Contains(7));
    EXPECT_FALSE(set.Insert(7));

    ASSERT_TRUE(set.Init(4));
    EXPECT_FALSE(set.Contains(7));
    MakeSet(set, {7});
    EXPECT_EQ(Keys(set), std::vector<uint32_t>{7});
}
} // namespace
