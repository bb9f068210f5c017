// Slab pools: slots side by side in 2 MB slabs, reuse of freed slots, growth, size classes and poisoning.
#include "core/containers/SlabPool.h"
#include "core/containers/SlabPools.h"
#include "platform/system/AddressSanitizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace
{
// Exercises pools that cut fixed-size slots out of large aligned slabs, and a group of such pools
// that picks one by the size asked for. Address turns pointers into integers so that the tests can
// compute spacing, alignment and the slab a slot belongs to. Each test gives back the slots it
// took before its pool ends. When the address sanitizer is on, further tests check which bytes are
// poisoned and when an emptied pool drops its slabs.
uintptr_t Address(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

TEST(SlabPoolTest, SlotsAreWholeLinesHandedOutSideBySide)
{
    struct SCase
    {
        size_t asked;
        size_t slot;
    };
    // Slot sizes are rounded up to a multiple of 64: 65 needs two lines and becomes 128, and 464
    // needs eight and becomes 512.
    for (const SCase c : {SCase{1, 64}, SCase{64, 64}, SCase{65, 128}, SCase{464, 512}, SCase{1000, 1024}})
    {
        CSlabPool pool(c.asked);
        EXPECT_EQ(pool.SlotBytes(), c.slot) << c.asked;
        void* a = pool.Allocate(c.asked);
        void* b = pool.Allocate(c.asked);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(Address(a) % CSlabPool::kSlotAlign, 0u);
        // Neighbours are a whole slot apart, not the size asked for: two objects of 65 bytes start
        // 128 bytes apart.
        EXPECT_EQ(Address(b), Address(a) + c.slot) << c.asked;
        EXPECT_EQ(pool.Allocate(c.slot + 1), nullptr) << "larger than a slot";
        EXPECT_EQ(pool.LiveCount(), 2u);
        pool.Free(a);
        pool.Free(b);
    }
}

TEST(SlabPoolTest, FreedSlotsAreReusedNewestFirstAndTheirContentsMayChange)
{
    CSlabPool pool(100);
    std::vector<void*> slots;
    for (int i = 0; i < 5; ++i)
        slots.push_back(pool.Allocate(100));
    pool.Free(slots[1]);
    pool.Free(slots[3]);
    EXPECT_EQ(pool.LiveCount(), 3u);
    // Slot 3 was freed after slot 1, so it comes back first.
    EXPECT_EQ(pool.Allocate(100), slots[3]);
    void* again = pool.Allocate(100);
    EXPECT_EQ(again, slots[1]);
    // Filling the reused object must not upset the pool, which still has to find the next unused
    // slot below.
    std::memset(again, 0xAB, 100);
    // With the free list empty, the next slot is a new one after the last.
    void* fresh = pool.Allocate(100);
    EXPECT_EQ(Address(fresh), Address(slots[4]) + pool.SlotBytes());
    EXPECT_EQ(pool.LiveCount(), 6u);
    EXPECT_EQ(pool.SlabCount(), 1u);
    // All five pointers are live again here, since slots 1 and 3 were handed out a second time.
    for (void* p : slots)
        pool.Free(p);
    pool.Free(fresh);
    EXPECT_EQ(pool.LiveCount(), 0u);
}

TEST(SlabPoolTest, GrowsBySlabsAlignedToTheirSizeAndFindsTheOwnerOfEverySlot)
{
    CSlabPool pool(512);
    CSlabPool other(512);
    const size_t perSlab = pool.SlotsPerSlab();
    // One kSlotAlign per slab is not available for slots, so a 2 MB slab holds 4095 slots of 512
    // bytes and not 4096.
    EXPECT_EQ(perSlab, (CSlabPool::kSlabBytes - CSlabPool::kSlotAlign) / 512);
    std::vector<void*> slots;
    std::set<uintptr_t> slabs;
    // Two full slabs and a single slot more, which forces a third slab.
    for (size_t i = 0; i < 2 * perSlab + 1; ++i)
    {
        void* p = pool.Allocate(432);
        ASSERT_NE(p, nullptr) << i;
        slots.push_back(p);
        // Clearing the low bits gives the start of the slab, because slabs are aligned to their
        // size. Slots of one slab therefore collapse into one set entry.
        slabs.insert(Address(p) & ~(uintptr_t{CSlabPool::kSlabBytes} - 1));
    }
    EXPECT_EQ(pool.SlabCount(), 3u);
    EXPECT_EQ(slabs.size(), 3u);
    EXPECT_EQ(std::set<void*>(slots.begin(), slots.end()).size(), slots.size());
    void* mine = other.Allocate(8);
    // Takes one slot from each of the three slabs. The other pool has the same slot size, so size
    // alone cannot tell the owner.
    for (void* p : {slots.front(), slots[perSlab], slots.back()})
    {
        EXPECT_EQ(&CSlabPool::OwnerOf(p), &pool);
        EXPECT_TRUE(pool.Owns(p));
        EXPECT_FALSE(other.Owns(p));
    }
    EXPECT_EQ(&CSlabPool::OwnerOf(mine), &other);
    for (void* p : slots)
        pool.Free(p);
    other.Free(mine);
    EXPECT_EQ(pool.LiveCount(), 0u);
    // Freed slots are used before any further slab.
    for (size_t i = 0; i < 2 * perSlab + 1; ++i)
        slots[i] = pool.Allocate(432);
    EXPECT_EQ(pool.SlabCount(), 3u);
    for (void* p : slots)
        pool.Free(p);
}

TEST(SlabPoolTest, ThreadsSharingAPoolGetDistinctSlots)
{
    CSlabPool pool(64);
    constexpr int kRounds = 2000;
    auto churn = [&pool](std::vector<void*>& kept)
    {
        for (int i = 0; i < kRounds; ++i)
        {
            void* p = pool.Allocate(64);
            kept.push_back(p);
            // Rounds 0, 3, 6 and so on give their slot straight back, 667 of 2000, so each thread
            // keeps 1333 and both mix reuse with new slots.
            if (i % 3 == 0)
            {
                pool.Free(kept.back());
                kept.pop_back();
            }
        }
    };
    std::vector<void*> a;
    std::vector<void*> b;
    // Each thread fills its own vector, so the pool is all they share; b may be read only after
    // the join.
    std::thread other(churn, std::ref(b));
    churn(a);
    other.join();
    std::set<void*> all(a.begin(), a.end());
    all.insert(b.begin(), b.end());
    // A slot handed to both threads would appear once in the set and make it smaller than the two
    // vectors together.
    EXPECT_EQ(all.size(), a.size() + b.size());
    EXPECT_EQ(pool.LiveCount(), all.size());
    for (void* p : all)
        pool.Free(p);
}

TEST(SlabPoolsTest, SizeClassesByLineAndTheHeapAboveTheLargest)
{
    CSlabPools pools;
    EXPECT_EQ(pools.ClassOf(0), nullptr);
    EXPECT_EQ(pools.ClassOf(1)->SlotBytes(), 64u);
    EXPECT_EQ(pools.ClassOf(64)->SlotBytes(), 64u);
    EXPECT_EQ(pools.ClassOf(65)->SlotBytes(), 128u);
    EXPECT_EQ(pools.ClassOf(CSlabPools::kMaxBytes)->SlotBytes(), CSlabPools::kMaxBytes);
    EXPECT_EQ(pools.ClassOf(CSlabPools::kMaxBytes + 1), nullptr);

    void* small = pools.Allocate(40);
    void* small2 = pools.Allocate(40);
    void* medium = pools.Allocate(368);
    // This is 8 bytes more than the largest class, so it comes from the heap and no class may
    // claim it.
    void* large = pools.Allocate(CSlabPools::kMaxBytes + 8);
    EXPECT_EQ(Address(small2), Address(small) + 64) << "one kind's objects lie side by side";
    EXPECT_TRUE(pools.ClassOf(368)->Owns(medium));
    EXPECT_FALSE(pools.ClassOf(40)->Owns(medium));
    for (size_t bytes = 64; bytes <= CSlabPools::kMaxBytes; bytes += 64)
        EXPECT_FALSE(pools.ClassOf(bytes)->Owns(large));
    std::memset(large, 1, CSlabPools::kMaxBytes + 8);
    pools.Free(small, 40);
    pools.Free(medium, 368);
    pools.Free(large, CSlabPools::kMaxBytes + 8);
    // No size is passed, so the call itself must tell a pooled object from a heap one; the next
    // line gives it a heap one.
    pools.FreeUnsized(small2);
    pools.FreeUnsized(pools.Allocate(CSlabPools::kMaxBytes + 8));
    EXPECT_EQ(pools.ClassOf(40)->LiveCount(), 0u);
    EXPECT_EQ(pools.ClassOf(368)->LiveCount(), 0u);
    pools.Free(nullptr, 40);
    pools.FreeUnsized(nullptr);
}

#if defined(CORVESSA_ASAN)
TEST(SlabPoolTest, FreeSlotsAndTheSlackBehindAnObjectArePoisoned)
{
    CSlabPool pool(100);
    // A pool for 100 bytes has slots of 128, so an object of 40 leaves bytes 40 to 127 of its slot
    // poisoned.
    char* p = static_cast<char*>(pool.Allocate(40));
    char* next = static_cast<char*>(pool.Allocate(100));
    EXPECT_FALSE(__asan_address_is_poisoned(p));
    EXPECT_FALSE(__asan_address_is_poisoned(p + 39));
    EXPECT_TRUE(__asan_address_is_poisoned(p + 40)) << "past the object, inside its slot";
    EXPECT_TRUE(__asan_address_is_poisoned(next + pool.SlotBytes())) << "a slot never handed out";
    pool.Free(p);
    EXPECT_TRUE(__asan_address_is_poisoned(p));
    EXPECT_TRUE(__asan_address_is_poisoned(p + 8));
    EXPECT_EQ(pool.Allocate(100), p);
    // The same slot now serves 100 bytes, so the usable range has grown from byte 39 to byte 99.
    EXPECT_FALSE(__asan_address_is_poisoned(p + 99));
    pool.Free(p);
    pool.Free(next);
}

TEST(SlabPoolDeathTest, UseAfterFreeOfAPooledObjectIsCaught)
{
    CSlabPool pool(64);
    // Keeps one slot in use so that freeing p does not empty the pool and return the slab; the
    // write then meets a poisoned slot in a slab that still exists.
    void* kept = pool.Allocate(64);
    auto* p = static_cast<volatile int*>(pool.Allocate(64));
    pool.Free(const_cast<int*>(p));
    // The write runs in the death test's child process, so this process goes on and can free the
    // kept slot.
    EXPECT_DEATH(*p = 1, "use-after-poison");
    pool.Free(kept);
}

TEST(SlabPoolTest, UnderTheLeakCheckerAPoolWithNoSlotInUseGivesItsSlabsBack)
{
    // The leak checker then sees a slab only through the objects in it.
    CSlabPool pool(64);
    void* a = pool.Allocate(64);
    void* b = pool.Allocate(64);
    pool.Free(a);
    EXPECT_EQ(pool.SlabCount(), 1u);
    pool.Free(b);
    EXPECT_EQ(pool.SlabCount(), 0u);
    EXPECT_FALSE(pool.Owns(b));
    // The pool stays usable after dropping its last slab; the next request brings a new one.
    void* c = pool.Allocate(64);
    EXPECT_EQ(pool.SlabCount(), 1u);
    EXPECT_EQ(pool.LiveCount(), 1u);
    pool.Free(c);
}
#endif
} // namespace
