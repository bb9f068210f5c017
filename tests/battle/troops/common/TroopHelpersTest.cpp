// The shared troop helpers: vector arithmetic and its exact comparison, the 2-D rotation, the point transform
// in place, the local random helpers and the owned-text serialiser primitives against a byte archive.
#include "battle/troops/common/TroopHelpers.h"

#include "battle/troops/common/FightPower.h"
#include "core/math/Angles.h"
#include "core/procs/MemberSerialiser.h"
#include "core/script/SVariant.h"
#include "platform/CrtRand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

namespace
{
/// Writes every value as its bytes in one stream; reads them back in order, failing past the end.
class CByteArchive final : public CArchive
{
public:
    // A reader is given the bytes that a writer gathered or that the test built by hand, and
    // starts at the first of them.
    explicit CByteArchive(bool reading, std::vector<uint8_t> bytes = {}) : CArchive(reading), m_Bytes(bytes)
    {
    }

    // Every member is reported as found because the stream holds no names. Reads must therefore
    // come in the same order and sizes as the writes.
    bool FindMember(const char*, uint32_t, bool) override { return true; }
    bool ReadBytes(void* p, uint32_t n, const char*) override { return Take(p, n); }
    bool ReadEnum(void* p, uint32_t n, const char*) override { return Take(p, n); }
    // Text handles are not carried by this archive: reading and writing them both report failure.
    bool ReadStrHandle(StrHandle*, const char*) override { return false; }
    bool ReadVector2(TVector2* p, const char*) override { return Take(p, sizeof *p); }
    bool ReadVector3(TVector3* p, const char*) override { return Take(p, sizeof *p); }
    bool ReadFloat(float* p, const char*) override { return Take(p, sizeof *p); }
    bool ReadDword(uint32_t* p, const char*) override { return Take(p, sizeof *p); }
    bool ReadUInt(uint32_t* p, const char*) override { return Take(p, sizeof *p); }
    bool ReadInt(int32_t* p, const char*) override { return Take(p, sizeof *p); }
    bool ReadBool(bool* p, const char*) override { return Take(p, sizeof *p); }
    bool WriteBytes(const void* p, uint32_t n, const char*) override { return Put(p, n); }
    bool WriteEnum(const void* p, uint32_t n, const char*) override { return Put(p, n); }
    bool WriteStrHandle(const StrHandle&, const char*) override { return false; }
    bool WriteVector2(const TVector2& v, const char*) override { return Put(&v, sizeof v); }
    bool WriteVector3(const TVector3& v, const char*) override { return Put(&v, sizeof v); }
    bool WriteFloat(float v, const char*) override { return Put(&v, sizeof v); }
    bool WriteDword(uint32_t v, const char*) override { return Put(&v, sizeof v); }
    bool WriteUInt(uint32_t v, const char*) override { return Put(&v, sizeof v); }
    bool WriteInt(int32_t v, const char*) override { return Put(&v, sizeof v); }
    bool WriteBool(bool v, const char*) override { return Put(&v, sizeof v); }
    void BeginMember(const char*, bool) override {}
    void EndMember(const char*) override {}
    bool Section(const std::string&) override { return true; }
    bool AcceptsClass(uint32_t) override { return true; }
    void BeginNested() override {}
    void EndNested() override {}

    std::vector<uint8_t> m_Bytes;

private:
    // A read is all or nothing: when too few bytes remain, neither the target nor the position
    // changes.
    bool Take(void* p, uint32_t n)
    {
        // The remainder is compared instead of adding n to the position, so a huge n cannot wrap
        // round and pass. The subtraction cannot go below zero, since m_Next moves only by amounts
        // that passed this test.
        if (m_Bytes.size() - m_Next < n)
            return false;
        std::memcpy(p, m_Bytes.data() + m_Next, n);
        m_Next += n;
        return true;
    }
    bool Put(const void* p, uint32_t n)
    {
        const auto* bytes = static_cast<const uint8_t*>(p);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + n);
        return true;
    }
    // The next byte to read, never past the end of m_Bytes. Writing appends and does not use it.
    size_t m_Next = 0;
};

/// Installs an archive in the process's context for one test.
class ArchiveScope
{
public:
    // Status 1 means that all is well so far, and a failed read turns it to 0. The context keeps
    // only a pointer, so the archive must be declared before the scope and outlive it.
    explicit ArchiveScope(CArchive& archive)
    {
        GetArchiveContext().pArchive = &archive;
        GetArchiveContext().uStatus = 1;
    }
    // Running in the destructor, this clears the context even when a fatal assertion leaves the
    // test early, so the next test never meets a dead archive.
    ~ArchiveScope()
    {
        GetArchiveContext().pArchive = nullptr;
        GetArchiveContext().uStatus = 0;
    }
    // A copy would clear the shared context when it was destroyed, while the first scope was still
    // in use.
    ArchiveScope(const ArchiveScope&) = delete;
    ArchiveScope& operator=(const ArchiveScope&) = delete;
};

// The bytes are in the machine's own order, which is also how the archive stores a number.
std::vector<uint8_t> LengthBytes(uint32_t length)
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &length, 4);
    return bytes;
}
} // namespace

// Both bounds are included, so -3..3 must yield 7 different values and 5..5 just one. The fixed
// seed makes the 2000 draws the same on every run.
TEST(TroopHelpersTest, LocalRandomRangeStaysInItsBoundsAndReachesEachValue)
{
    struct SCase
    {
        int32_t lo, hi;
    };
    platform::CrtSrand(1);
    for (const SCase c : {SCase{22, 24}, SCase{18, 20}, SCase{5, 5}, SCase{-3, 3}})
    {
        std::set<int32_t> seen;
        for (int i = 0; i < 2000; ++i)
        {
            const int32_t value = LocalRandomRange(c.lo, c.hi);
            ASSERT_GE(value, c.lo);
            ASSERT_LE(value, c.hi);
            seen.insert(value);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.hi - c.lo + 1)) << c.lo << ".." << c.hi;
    }
    // One below the low bound still answers the low bound.
    EXPECT_EQ(LocalRandomRange(7, 6), 7);
}

TEST(TroopHelpersTest, LocalRandomFloatFollowsTheRuntimeSequence)
{
    platform::CrtSrand(99);
    const int expected = platform::CrtRand();
    // The first draw moved the sequence on; the same seed takes it back, so LocalRandomFloat uses
    // the very number stored in expected. The scale makes 32767 exactly 1, which is why 1 is
    // allowed below.
    platform::CrtSrand(99);
    EXPECT_FLOAT_EQ(LocalRandomFloat(), static_cast<float>(expected) * (1.0f / 32767.0f));
    for (int i = 0; i < 1000; ++i)
    {
        const float value = LocalRandomFloat();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
    }
}

// A quarter turn takes straight ahead, +y, to +x. The comparison has a tolerance because the
// cosine of a rounded half pi is not exactly 0, while a turn of 0 must give back the exact values.
TEST(TroopHelpersTest, RotateVector2TurnsTowardsTheHeading)
{
    TVector2 ahead{0.0f, 100.0f};
    RotateVector2(ahead, kHalfPi);
    EXPECT_NEAR(ahead.x, 100.0f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-4f);
    TVector2 still{0.0f, 100.0f};
    RotateVector2(still, 0.0f);
    EXPECT_EQ(still.x, 0.0f);
    EXPECT_EQ(still.y, 100.0f);
}

TEST(TroopHelpersTest, TransformPointAddsTheTranslationRowAndWorksInPlace)
{
    TMatrix4 m{};
    MatrixIdentity(m);
    m.m[12] = 10.0f;
    m.m[13] = 20.0f;
    m.m[14] = 30.0f;
    m.m[3] = m.m[7] = m.m[11] = 5.0f; // the fourth column is never read
    m.m[15] = 7.0f;
    TVector3 p{1.0f, 2.0f, 3.0f};
    TransformPoint(p, m, p);
    EXPECT_FLOAT_EQ(p.x, 11.0f);
    EXPECT_FLOAT_EQ(p.y, 22.0f);
    EXPECT_FLOAT_EQ(p.z, 33.0f);

    // A rotation in place reads every input before it writes: (1, 2, 3) about y by a quarter turn.
    TMatrix4 r{};
    MatrixIdentity(r);
    r.m[0] = 0.0f;
    r.m[2] = -1.0f;
    r.m[8] = 1.0f;
    r.m[10] = 0.0f;
    TVector3 q{1.0f, 2.0f, 3.0f};
    // The new x is z * m[8] = 3 and the new z is x * m[2] = -1. Had x been written first, z would
    // have used the 3 and come out as -3.
    TransformPoint(q, r, q);
    EXPECT_FLOAT_EQ(q.x, 3.0f);
    EXPECT_FLOAT_EQ(q.y, 2.0f);
    EXPECT_FLOAT_EQ(q.z, -1.0f);
}

// The comparison follows the floating-point rules, not the bytes: -0 equals 0, there is no
// tolerance even for 0.001, and a NaN differs from everything, itself included.
TEST(TroopHelpersTest, Vec3NotEqualComparesExactly)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct SCase
    {
        TVector3 v;
        bool differs;
    };
    for (const SCase c : {SCase{{0.0f, 0.0f, 0.0f}, false}, SCase{{-0.0f, 0.0f, -0.0f}, false},
                          SCase{{0.0f, 0.0f, 0.001f}, true}, SCase{{nan, 0.0f, 0.0f}, true}})
        EXPECT_EQ(Vec3NotEqual(c.v, kZeroVector3), c.differs) << c.v.x << " " << c.v.z;
    const TVector3 n{nan, nan, nan};
    EXPECT_TRUE(Vec3NotEqual(n, n));
}

TEST(TroopHelpersTest, DistancesCountTheHeightAndZeroVectorsStayPut)
{
    EXPECT_FLOAT_EQ(Vec3DistanceSq({0, 0, 0}, {3, 4, 0}), 25.0f);
    EXPECT_FLOAT_EQ(Vec3Distance({0, 0, 0}, {3, 4, 0}), 5.0f);
    EXPECT_FLOAT_EQ(Vec3Distance({1, 0, 1}, {1, 2, 1}), 2.0f);
    TVector3 zero{0.0f, 0.0f, 0.0f};
    // A vector of length 0 has no direction, and dividing by its length would fill it with NaN, so
    // it must stay as it is.
    Vec3Normalize(zero);
    EXPECT_FALSE(Vec3NotEqual(zero, kZeroVector3));
    TVector3 v{0.0f, 3.0f, 4.0f};
    Vec3Normalize(v);
    EXPECT_FLOAT_EQ(v.y, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);

    TVector3 out{};
    // Minimum and maximum are taken for each component, so the result (1, 4, 2) is neither of the
    // inputs.
    Vec3Minimize(out, {1, 5, 2}, {3, 4, 2});
    EXPECT_FLOAT_EQ(out.x, 1.0f);
    EXPECT_FLOAT_EQ(out.y, 4.0f);
    Vec3Maximize(out, {1, 5, 2}, {3, 4, 2});
    EXPECT_FLOAT_EQ(out.x, 3.0f);
    EXPECT_FLOAT_EQ(out.y, 5.0f);
    EXPECT_FLOAT_EQ(FloatMax(2.0f, 1.0f), 2.0f);
    // A NaN in the second place comes through, unlike with std::fmax, which would answer 1.
    EXPECT_TRUE(std::isnan(FloatMax(1.0f, std::numeric_limits<float>::quiet_NaN())));
}

TEST(TroopHelpersTest, CombatActionsAreTheFightingOnes)
{
    for (uint32_t action = 0; action <= 10; ++action)
    {
        const bool fighting = action == 3 || action == 5 || action == 6 || action == 8 || action == 9;
        EXPECT_EQ(IsCombatAction(action), fighting) << action;
    }
    EXPECT_TRUE(IsZero(0));
    const struct
    {
        uint32_t id;
        float rest;
    } object{0xA5A5u, 2.0f};
    // The function reads the first 32 bits of whatever it is given, so the identifier has to be
    // the first member. The float behind it must not matter.
    EXPECT_EQ(GetLeadingWord(&object), 0xA5A5u);
    EXPECT_FALSE(IsZero(1));
}

TEST(TroopHelpersTest, FightPowerGlobalLeavesThePostOut)
{
    // The global value starts at -1 to show that UpdateGlobal writes it, and the 10 of the post is
    // large enough to be noticed if it entered the result.
    game::SAI_FightPower power{2.0f, 4.0f, 1.0f, 10.0f, -1.0f};
    power.UpdateGlobal();
    EXPECT_FLOAT_EQ(power.m_global, 4.0f);
    // A script value carries its own copy of every member, the derived one included.
    const SVariant value(&power);
    ASSERT_NE(value.GetFightPower(), nullptr);
    EXPECT_FLOAT_EQ(value.GetFightPower()->m_post, 10.0f);
    EXPECT_FLOAT_EQ(value.GetFightPower()->m_global, 4.0f);
}

TEST(TroopHelpersTest, StrHandleInitFromCStrTakesOneReference)
{
    // The handle table must exist before the first handle and outlast the last one. The inner
    // block destroys member before the table is shut down.
    ASSERT_TRUE(StrHandleTableInit());
    {
        StrHandle member;
        StrHandleInitFromCStr(member, "Lluvia");
        EXPECT_STREQ(member.Text(), "Lluvia");
        // A null text empties the handle, so the earlier text does not linger.
        StrHandleInitFromCStr(member, nullptr);
        EXPECT_FALSE(member);
    }
    StrHandleTableShutdown();
}

TEST(TroopHelpersTest, OwnedTextsWriteTheirLengthAndBytesAndReadBack)
{
    CByteArchive writer(false);
    {
        ArchiveScope scope(writer);
        char* none = nullptr;
        SerializeCString("a", &none);
        char text[] = "Humo";
        char* member = text;
        SerializeCString("b", &member);
        EXPECT_EQ(GetArchiveContext().uStatus, 1);
    }
    // A null text is written as a length of 0 and nothing more. "Humo" is written as length 5, its
    // terminator included, followed by five bytes, which makes 13 bytes in all.
    std::vector<uint8_t> expected = LengthBytes(0);
    const std::vector<uint8_t> five = LengthBytes(5);
    expected.insert(expected.end(), five.begin(), five.end());
    expected.insert(expected.end(), {'H', 'u', 'm', 'o', 0});
    EXPECT_EQ(writer.m_Bytes, expected);

    CByteArchive reader(true, writer.m_Bytes);
    ArchiveScope scope(reader);
    char kept[] = "kept";
    char* first = kept;
    SerializeCString("a", &first); // a length of 0 leaves the member
    EXPECT_EQ(first, kept);
    char* second = nullptr;
    SerializeCString("b", &second);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second, "Humo");
    // The text read back was allocated for the member, which now owns it, and the array form of
    // delete is needed.
    delete[] second;
    EXPECT_EQ(GetArchiveContext().uStatus, 1);
}

TEST(TroopHelpersTest, ALengthPastTheArchiveStopsTheReadAndKeepsTheMember)
{
    // Five bytes follow the length, so 6 asks for one too many, and 0xFFFFFFFF is the largest
    // length the field can hold.
    for (const uint32_t length : {6u, 0xFFFFFFFFu})
    {
        std::vector<uint8_t> bytes = LengthBytes(length);
        bytes.insert(bytes.end(), {'H', 'u', 'm', 'o', 0});
        CByteArchive reader(true, bytes);
        // A new scope in each round sets the status back to 1, so the 0 found below comes from
        // this length and not from the one before.
        ArchiveScope scope(reader);
        char kept[] = "kept";
        char* member = kept;
        ArchiveReadCString("b", &member);
        EXPECT_EQ(GetArchiveContext().uStatus, 0) << length;
        // The member still points to the local array: a failed read must neither free the old text
        // nor replace it with a partial one.
        EXPECT_EQ(member, kept);
    }
}
