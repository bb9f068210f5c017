// The system registry: its code, entries and reference counts, and the references the process tree takes.
#include "core/procs/SystemRegistry.h"

#include "core/runtime/FourCC.h"
#include "support/RecordingProc.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Also the base of a run of codes: the test with many entries uses kAbcd + i for i from 0 to 39.
constexpr uint32_t kAbcd = FourCC("ABCD");
constexpr uint32_t kNone = FourCC("NONE");

// Each test gets a freshly initialised registry and shuts it down again, so counts and entries do
// not carry over.
class SystemRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(SystemRegistryInit()); }
    void TearDown() override { SystemRegistryShutdown(); }
    // Just its address matters: it stands for a registered system, and one test checks that its
    // value stays untouched.
    int m_Object = 0;
};

TEST(SystemRegistryCode, ReadsSysrInMemoryOrder)
{
    // On a little-endian machine 0x52535953 lies in memory as the bytes 53 59 53 52, which read
    // "SYSR".
    EXPECT_EQ(kSystemRegistryCode, 0x52535953u);
    char bytes[4];
    std::memcpy(bytes, &kSystemRegistryCode, sizeof(bytes));
    EXPECT_EQ(std::string(bytes, 4), "SYSR");
}

TEST_F(SystemRegistryTest, CountsReferencesAndDropsTheEntryAtTheLast)
{
    EXPECT_TRUE(SystemRegistryAdd(kAbcd, &m_Object));
    // A code that is already taken is refused. The refused call changes neither the count nor the
    // stored pointer, as the next two lines show.
    EXPECT_FALSE(SystemRegistryAdd(kAbcd, nullptr));
    EXPECT_EQ(SystemRegistryGetRefCount(kAbcd), 1u);
    EXPECT_EQ(SystemRegistryGet(kAbcd), &m_Object);
    EXPECT_EQ(SystemRegistryGet(kAbcd), &m_Object);
    // Add counts as the first reference and each successful Get adds one: 1 + 2 = 3. Every Get
    // therefore needs a matching Release.
    EXPECT_EQ(SystemRegistryGetRefCount(kAbcd), 3u);
    SystemRegistryRelease(kAbcd);
    SystemRegistryRelease(kAbcd);
    EXPECT_EQ(SystemRegistryGetRefCount(kAbcd), 1u);
    // The third Release matches the reference from Add and takes the entry out; the object itself
    // is left alone.
    SystemRegistryRelease(kAbcd);
    EXPECT_EQ(SystemRegistryGet(kAbcd), nullptr);
    EXPECT_EQ(m_Object, 0);
}

TEST_F(SystemRegistryTest, AbsentCodesChangeNothing)
{
    EXPECT_EQ(SystemRegistryGet(kNone), nullptr);
    SystemRegistryRelease(kNone);
    EXPECT_FALSE(SystemRegistryRemove(kNone));
    EXPECT_EQ(SystemRegistryGetRefCount(kNone), 0u);
    // Had the Release or Remove above left anything behind for this code, the Add would fail or
    // the count would not be 1.
    EXPECT_TRUE(SystemRegistryAdd(kNone, &m_Object));
    EXPECT_EQ(SystemRegistryGetRefCount(kNone), 1u);
}

TEST_F(SystemRegistryTest, RemoveFreesTheCodeForANewEntry)
{
    ASSERT_TRUE(SystemRegistryAdd(kAbcd, &m_Object));
    SystemRegistryGet(kAbcd);
    // Remove ignores the count: two references are held here and the entry still goes at once.
    EXPECT_TRUE(SystemRegistryRemove(kAbcd));
    EXPECT_EQ(SystemRegistryGet(kAbcd), nullptr);
    int other = 0;
    EXPECT_TRUE(SystemRegistryAdd(kAbcd, &other));
    EXPECT_EQ(SystemRegistryGet(kAbcd), &other);
}

TEST_F(SystemRegistryTest, ManyCodesKeepTheirOwnEntriesAsOthersComeAndGo)
{
    // More codes than the table first holds; entries leave from the middle while the rest keep their counts.
    constexpr uint32_t kCodes = 40;
    // One object per code, so a mixed-up entry shows as a wrong address.
    int objects[kCodes] = {};
    for (uint32_t i = 0; i < kCodes; ++i)
    {
        ASSERT_TRUE(SystemRegistryAdd(kAbcd + i, &objects[i]));
        // Leaves entry i with a count of 1 + i % 3, between 1 and 3.
        for (uint32_t j = 0; j < i % 3; ++j)
            SystemRegistryGet(kAbcd + i);
    }
    for (uint32_t i = 0; i < kCodes; i += 4)
        EXPECT_TRUE(SystemRegistryRemove(kAbcd + i));
    // One more Release than there were Gets, which brings the count to zero. For i = 5 the count
    // is 3 and j runs from 0 to 2, so three releases drop the entry.
    for (uint32_t i = 1; i < kCodes; i += 4)
        for (uint32_t j = 0; j <= i % 3; ++j)
            SystemRegistryRelease(kAbcd + i);
    for (uint32_t i = 0; i < kCodes; ++i)
    {
        // Remainder 0 was removed and remainder 1 was released to zero; 2 and 3 must be unchanged.
        const bool bGone = i % 4 <= 1;
        // Checked before the Get below, because that call raises the count of an entry that is
        // still there.
        EXPECT_EQ(SystemRegistryGetRefCount(kAbcd + i), bGone ? 0u : 1 + i % 3) << i;
        EXPECT_EQ(SystemRegistryGet(kAbcd + i), bGone ? nullptr : &objects[i]) << i;
    }
}

TEST(SystemRegistryLifetime, NothingWorksBeforeInitAndAfterShutdown)
{
    int object = 0;
    EXPECT_FALSE(SystemRegistryAdd(kAbcd, &object));
    ASSERT_TRUE(SystemRegistryInit());
    // A repeated Init succeeds but is not counted: the single Shutdown below is enough to end the
    // registry.
    EXPECT_TRUE(SystemRegistryInit());
    EXPECT_TRUE(SystemRegistryAdd(kAbcd, &object));
    SystemRegistryShutdown();
    EXPECT_FALSE(SystemRegistryIsReady());
    EXPECT_EQ(SystemRegistryGet(kAbcd), nullptr);
}

using SystemRegistryTreeTest = ProcTreeFixture;

TEST_F(SystemRegistryTreeTest, EveryProcHoldsOneTreeReference)
{
    // This Get takes a reference of its own, so it is given back before the counts are compared.
    EXPECT_EQ(SystemRegistryGet(kSystemRegistryCode), m_pTree);
    SystemRegistryRelease(kSystemRegistryCode);
    EXPECT_EQ(SystemRegistryGetRefCount(kSystemRegistryCode), 1u);
    CRecordingProc* pA = Make("A");
    Make("B", pA);
    // One for the tree and one each for A and B.
    EXPECT_EQ(SystemRegistryGetRefCount(kSystemRegistryCode), 3u);
    m_pTree->KillProc(pA);
    // B was created below A and goes with it, so both of their references are returned.
    EXPECT_EQ(SystemRegistryGetRefCount(kSystemRegistryCode), 1u);
    Make("C");
    m_pTree->Shutdown();
    // Shutdown gives back the reference of C, which is still alive, as well as the tree's own.
    EXPECT_EQ(SystemRegistryGetRefCount(kSystemRegistryCode), 0u);
    EXPECT_FALSE(m_pTree->IsActive());
}

TEST_F(SystemRegistryTreeTest, ASecondTreeCannotRegister)
{
    // The fixture's tree already holds the registry code, and a taken code is refused, so Init
    // returns null.
    EXPECT_EQ(CProcTree::Init(), nullptr);
}
} // namespace
