// The member serialiser with a test archive: nothing happens without one; with one, describe routines store
// and read back every kind of member in order, texts with their terminator, arrays stopping at a failure,
// sections resetting the status, and proc references as pre-order positions.
#include "core/procs/MemberSerialiser.h"

#include "core/procs/ProcTree.h"
#include "support/RecordingProc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
using Lines = std::vector<std::string>;

/// Stores each value as a record {kind, name, bytes} and logs every call; reading replays given records in
/// order, failing on a kind that does not match.
class CTestArchive final : public CArchive
{
public:
    struct SRecord
    {
        std::string kind;
        std::string name;
        std::vector<uint8_t> bytes;
    };

    // A writer starts empty and collects its records; a reader is given a finished writer's
    // records. The reading flag goes to the base class, which tells the serialiser the direction.
    explicit CTestArchive(bool bReading, std::vector<SRecord> records = {})
        : CArchive(bReading), vRecords(std::move(records))
    {
    }

    // The answer decides whether the serialiser goes on with the member. Tests set sSkippedMember
    // to play an archive that does not know a name.
    bool FindMember(const char* pszName, uint32_t uKind, bool bPresent) override
    {
        vLog.push_back("find " + Name(pszName) + " " + std::to_string(uKind) + (bPresent ? " set" : ""));
        return Name(pszName) != sSkippedMember;
    }
    bool ReadBytes(void* p, uint32_t n, const char* s) override { return Read("bytes", p, n, s); }
    bool ReadEnum(void* p, uint32_t n, const char* s) override { return Read("enum", p, n, s); }
    // A handle cannot be restored by copying bytes, so the text is stored and a new handle is made
    // from it. Just the kind is checked, because a text may have any length.
    bool ReadStrHandle(StrHandle* p, const char* s) override
    {
        std::string text;
        if (uNext >= vRecords.size() || vRecords[uNext].kind != "str")
            return Fail("str", s);
        text.assign(vRecords[uNext].bytes.begin(), vRecords[uNext].bytes.end());
        ++uNext;
        *p = StrHandle(text.c_str());
        return Value("str", s);
    }
    bool ReadVector2(TVector2* p, const char* s) override { return Read("vec2", p, sizeof *p, s); }
    bool ReadVector3(TVector3* p, const char* s) override { return Read("vec3", p, sizeof *p, s); }
    bool ReadFloat(float* p, const char* s) override { return Read("float", p, sizeof *p, s); }
    bool ReadDword(uint32_t* p, const char* s) override { return Read("dword", p, sizeof *p, s); }
    bool ReadUInt(uint32_t* p, const char* s) override { return Read("uint", p, sizeof *p, s); }
    bool ReadInt(int32_t* p, const char* s) override { return Read("int", p, sizeof *p, s); }
    bool ReadBool(bool* p, const char* s) override { return Read("bool", p, sizeof *p, s); }

    bool WriteBytes(const void* p, uint32_t n, const char* s) override { return Write("bytes", p, n, s); }
    bool WriteEnum(const void* p, uint32_t n, const char* s) override { return Write("enum", p, n, s); }
    bool WriteStrHandle(const StrHandle& v, const char* s) override
    {
        const std::string text = v.Text();
        // The terminator is not stored here; the record's own size gives the length on reading.
        return Write("str", text.data(), static_cast<uint32_t>(text.size()), s);
    }
    bool WriteVector2(const TVector2& v, const char* s) override { return Write("vec2", &v, sizeof v, s); }
    bool WriteVector3(const TVector3& v, const char* s) override { return Write("vec3", &v, sizeof v, s); }
    bool WriteFloat(float v, const char* s) override { return Write("float", &v, sizeof v, s); }
    bool WriteDword(uint32_t v, const char* s) override { return Write("dword", &v, sizeof v, s); }
    bool WriteUInt(uint32_t v, const char* s) override { return Write("uint", &v, sizeof v, s); }
    bool WriteInt(int32_t v, const char* s) override { return Write("int", &v, sizeof v, s); }
    bool WriteBool(bool v, const char* s) override { return Write("bool", &v, sizeof v, s); }

    void BeginMember(const char* s, bool bPresent) override
    {
        vLog.push_back("begin " + Name(s) + (bPresent ? "" : " absent"));
    }
    void EndMember(const char* s) override { vLog.push_back("end " + Name(s)); }
    // Sections are logged but not counted as value operations, and their answer is always true.
    // Tests rely on this to see a failed status turned back to 1.
    bool Section(const std::string& text) override
    {
        vLog.push_back(text);
        return true;
    }
    // The class's category must share a bit with the mask. The default mask has all bits set; a
    // test sets it to 0 to refuse every class.
    bool AcceptsClass(uint32_t uCategory) override { return (uCategory & uAcceptedMask) != 0; }
    void BeginNested() override { vLog.push_back("nest"); }
    void EndNested() override { vLog.push_back("unnest"); }

    std::vector<SRecord> vRecords;
    size_t uNext = 0;
    Lines vLog;
    int iFailAt = -1; ///< the value operation with this number (from 0) answers false
    int iValues = 0;
    uint32_t uAcceptedMask = ~0u;
    std::string sSkippedMember;

private:
    static std::string Name(const char* s) { return s != nullptr ? s : "-"; }
    // Logs and counts the operation before answering, so a failure forced by iFailAt still appears
    // in the log and its record is already stored or consumed. The default of -1 never matches the
    // count.
    bool Value(const char* kind, const char* s)
    {
        vLog.push_back(std::string(IsReading() ? "read " : "write ") + kind + " " + Name(s));
        return iValues++ != iFailAt;
    }
    // A mismatch consumes no record and does not advance the count, so uNext stays on the record
    // that did not fit.
    bool Fail(const char* kind, const char* s)
    {
        vLog.push_back(std::string("mismatch ") + kind + " " + Name(s));
        return false;
    }
    bool Read(const char* kind, void* p, uint32_t n, const char* s)
    {
        // Reading stops at the end of the records, at another kind or at another size. The target
        // is left untouched, which lets tests check that a failed member keeps its value.
        if (uNext >= vRecords.size() || vRecords[uNext].kind != kind || vRecords[uNext].bytes.size() != n)
            return Fail(kind, s);
        std::memcpy(p, vRecords[uNext++].bytes.data(), n);
        return Value(kind, s);
    }
    bool Write(const char* kind, const void* p, uint32_t n, const char* s)
    {
        const auto* bytes = static_cast<const uint8_t*>(p);
        vRecords.push_back({kind, Name(s), std::vector<uint8_t>(bytes, bytes + n)});
        return Value(kind, s);
    }
};

// The fixed underlying type gives the enum the four bytes of a dword, as the dword helper used for
// m_eStance needs.
enum class EStance : uint32_t
{
    Idle = 0,
    Charging = 7
};

struct SBanner final : IArchiveDescribable
{
    // One routine serves both directions: the installed archive decides whether the member is
    // written or read, so the two orders cannot drift apart.
    void Describe() override
    {
        DescribeClass("SBanner", kArchiveCategoryOther, [this] { SerializeVector2("offset", &offset); });
    }
    TVector2 offset{0.0f, 0.0f};
};

class CUnitBase : public IArchiveDescribable
{
public:
    virtual ~CUnitBase() = default;
    void Describe() override { DescribeBase(); }
    // Kept apart from the virtual Describe so that a derived class can describe its base part.
    // Calling the virtual one from there would lead back to the derived routine and never end.
    void DescribeBase()
    {
        DescribeClass("game::CUnitBase", kArchiveCategoryBattle,
                      [this]
                      {
                          SerializeUInt("m_uMen", &uMen);
                          SerializeStrHandle("m_hName", &name);
                          SerializeString("m_sTitle", &title);
                      });
    }
    uint32_t uMen = 0;
    StrHandle name;
    std::string title;
};

class CUnit final : public CUnitBase
{
public:
    void Describe() override
    {
        // The first lambda describes the base part and the second the class's own members. Their
        // order is the order of the stored values, so moving or inserting a line makes earlier
        // records unreadable.
        DescribeClass(
            "game::CUnit", kArchiveCategoryBattle, [this] { DescribeBase(); },
            [this]
            {
                SerializeVector3("m_vPos", &position);
                SerializeBool("m_bRouted", &bRouted);
                SerializeMemberInt("m_iMorale", &iMorale);
                SerializeDword("m_dwFlags", &flags);
                SerializeFloat("m_fSpeed", &speed);
                SerialMemberDword("m_eStance", &stance);
                SerializeFloatArray16("m_mWorld", &world);
                SerializeUIntArray3("m_aKills", &kills);
                SerialMemberObject("m_Banner", &banner);
                SerialMemberOwnedPointer("m_pStandard", pStandard);
            });
    }
    TVector3 position{0.0f, 0.0f, 0.0f};
    bool bRouted = false;
    int32_t iMorale = 0;
    uint32_t flags = 0;
    float speed = 0.0f;
    EStance stance = EStance::Idle;
    float world[16] = {};
    uint32_t kills[3] = {};
    SBanner banner;
    // Not freed by this class. Reading fills the object it already points to, so a test has to
    // supply one first.
    SBanner* pStandard = nullptr;
};

class MemberSerialiserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StrHandleTableInit();
        ASSERT_TRUE(ArchiveContextInit());
    }
    // The archive was a local of the test and is gone by now, so its pointer is removed first. The
    // string table goes last because it was set up first.
    void TearDown() override
    {
        Install(nullptr);
        ArchiveContextClear();
        StrHandleTableShutdown();
    }
    // Status 1 lets the primitives work and 0 makes them do nothing, so installing an archive also
    // clears an earlier failure.
    static void Install(CArchive* pArchive, uint8_t status = 1)
    {
        GetArchiveContext().pArchive = pArchive;
        GetArchiveContext().uStatus = status;
    }
};

TEST_F(MemberSerialiserTest, WithoutAnArchiveEveryPrimitiveLeavesItsMemberAlone)
{
    EXPECT_EQ(GetArchiveContext().pArchive, nullptr);
    EXPECT_EQ(GetArchiveContext().uStatus, 0);
    CUnit unit;
    unit.uMen = 120;
    unit.title = "Guard";
    unit.kills[2] = 9;
    CProc* proc = nullptr;
    // A status of 1 without an archive is the risky half: the primitives must check the pointer as
    // well and not rely on the status.
    for (uint8_t status : {uint8_t{0}, uint8_t{1}})
    {
        Install(nullptr, status);
        unit.Describe();
        SerializeUInt("m_uMen", &unit.uMen);
        SerializeString("m_sTitle", &unit.title);
        SerializeUIntArray3("m_aKills", &unit.kills);
        SerializePointer("m_pLeader", &proc);
        EXPECT_EQ(unit.uMen, 120u);
        EXPECT_EQ(unit.title, "Guard");
        EXPECT_EQ(unit.kills[2], 9u);
    }
    // SetUp has already installed the context, so a second call is refused.
    EXPECT_FALSE(ArchiveContextInit()) << "installed once";
    EXPECT_TRUE(ArchiveContextIsInstalled());
}

TEST_F(MemberSerialiserTest, AStoredObjectReadsBackMemberForMemberInItsDescribedOrder)
{
    SBanner standard;
    standard.offset = {3.0f, -4.0f};
    CUnit unit;
    unit.uMen = 480;
    unit.name = StrHandle("Tercio");
    unit.title = "Old";
    unit.position = {1.0f, 2.0f, 3.0f};
    unit.bRouted = true;
    unit.iMorale = -12;
    unit.flags = 0xA5A5;
    unit.speed = 1.25f;
    unit.stance = EStance::Charging;
    for (int i = 0; i < 16; ++i)
        unit.world[i] = static_cast<float>(i) * 0.5f;
    unit.kills[0] = 4;
    unit.kills[2] = 6;
    unit.banner.offset = {0.5f, 0.25f};
    unit.pStandard = &standard;

    CTestArchive writer(false);
    Install(&writer);
    unit.Describe();
    EXPECT_EQ(GetArchiveContext().uStatus, 1);
    // The base part comes first, bracketed by FATHER lines within the derived section, which is
    // why the first value written is the base's m_uMen.
    const Lines frame(writer.vLog.begin(), writer.vLog.begin() + 4);
    EXPECT_EQ(frame,
              (Lines{"BEGIN_game::CUnit", "begin FATHER", "BEGIN_game::CUnitBase", "write uint m_uMen"}));
    EXPECT_EQ(writer.vLog.back(), "END_game::CUnit");
    const Lines nested(writer.vLog.begin() + 4, writer.vLog.begin() + 7);
    // Handles are bracketed as nested, while plain values such as m_uMen are written directly.
    EXPECT_EQ(nested, (Lines{"nest", "write str m_hName", "unnest"}));

    CTestArchive reader(true, writer.vRecords);
    Install(&reader);
    CUnit copy;
    SBanner copyStandard;
    // The object behind the pointer must exist before reading, and its members are filled in
    // place.
    copy.pStandard = &copyStandard;
    copy.Describe();
    EXPECT_EQ(GetArchiveContext().uStatus, 1) << reader.vLog.back();
    // Every stored record has to be consumed. A remainder would mean that reading took a shorter
    // path than writing.
    EXPECT_EQ(reader.uNext, writer.vRecords.size());
    EXPECT_EQ(copy.uMen, 480u);
    EXPECT_EQ(copy.name, unit.name);
    EXPECT_EQ(copy.title, "Old");
    EXPECT_EQ(copy.position.z, 3.0f);
    EXPECT_TRUE(copy.bRouted);
    EXPECT_EQ(copy.iMorale, -12);
    EXPECT_EQ(copy.flags, 0xA5A5u);
    EXPECT_EQ(copy.speed, 1.25f);
    EXPECT_EQ(copy.stance, EStance::Charging);
    EXPECT_EQ(copy.world[15], 7.5f);
    EXPECT_EQ(copy.kills[2], 6u);
    EXPECT_EQ(copy.banner.offset.y, 0.25f);
    EXPECT_EQ(copyStandard.offset.x, 3.0f);
}

TEST_F(MemberSerialiserTest, TextsAreStoredWithTheirTerminatorCounted)
{
    for (const std::string& text : {std::string(), std::string("abc")})
    {
        CTestArchive writer(false);
        Install(&writer);
        std::string value = text;
        SerializeString("m_sName", &value);
        // A text takes two records, its length and then its bytes. "abc" is stored as 4 and four
        // bytes ending in 0; the empty text as 1 and a single 0.
        ASSERT_EQ(writer.vRecords.size(), 2u);
        uint32_t length = 0;
        std::memcpy(&length, writer.vRecords[0].bytes.data(), sizeof length);
        EXPECT_EQ(length, text.size() + 1);
        EXPECT_EQ(writer.vRecords[1].bytes.size(), text.size() + 1);
        EXPECT_EQ(writer.vRecords[1].bytes.back(), 0);

        CTestArchive reader(true, writer.vRecords);
        Install(&reader);
        // Starts with other content to show that it is replaced, also when the stored text is
        // empty.
        std::string back = "junk";
        SerializeString("m_sName", &back);
        EXPECT_EQ(back, text);
    }
}

TEST_F(MemberSerialiserTest, AnArrayStopsAtItsFailedElementAndIsStillClosed)
{
    CTestArchive writer(false);
    // Operations count from 0, so the third element fails. Elements 3 and 4 are not tried, yet the
    // array's end line still follows, keeping begin and end paired.
    writer.iFailAt = 2;
    Install(&writer);
    float values[5] = {1, 2, 3, 4, 5};
    SerializeFloatArray5("m_afRange", &values);
    EXPECT_EQ(writer.vLog, (Lines{"find m_afRange 0", "begin m_afRange", "write float [0]", "write float [1]",
                                  "write float [2]", "end m_afRange"}));
    EXPECT_EQ(GetArchiveContext().uStatus, 0);

    writer.vLog.clear();
    uint32_t men = 3;
    SerializeUInt("m_uMen", &men);
    // The null pointer shows that the status is checked before the argument is used.
    SerializeString("m_sName", nullptr);
    EXPECT_TRUE(writer.vLog.empty()) << "nothing after a failure";
}

TEST_F(MemberSerialiserTest, AnArrayOfTextsGoesNestedAndComesBackUntilItsFailedElement)
{
    StrHandle texts[20];
    for (int i = 0; i < 20; ++i)
        texts[i] = StrHandle(("t" + std::to_string(i)).c_str());
    CTestArchive writer(false);
    Install(&writer);
    SerializeStrHandleArray20("m_TexImpactoArt", &texts);
    ASSERT_EQ(writer.vRecords.size(), 20u);
    EXPECT_EQ(writer.vRecords[19].name, "[19]");
    EXPECT_EQ(std::vector<std::string>(writer.vLog.begin(), writer.vLog.begin() + 5),
              (Lines{"find m_TexImpactoArt 0", "begin m_TexImpactoArt", "nest", "write str [0]", "unnest"}));

    // Changing the kind makes the fourth read fail as a mismatch, while the records after it would
    // still be readable. That they stay unread shows the loop stopping.
    writer.vRecords[3].kind = "uint";
    CTestArchive reader(true, writer.vRecords);
    Install(&reader);
    StrHandle back[20];
    SerializeStrHandleArray20("m_TexImpactoArt", &back);
    EXPECT_STREQ(back[2].Text(), "t2");
    // The target array starts empty, so an empty handle here means that the failed element was not
    // assigned.
    EXPECT_FALSE(back[3]);
    EXPECT_FALSE(back[4]) << "nothing read after the failed element";
    EXPECT_EQ(reader.vLog.back(), "end m_TexImpactoArt");
    EXPECT_EQ(GetArchiveContext().uStatus, 0);
}

TEST_F(MemberSerialiserTest, SectionsAreSentWhateverTheStatusAndTheirAnswerResetsIt)
{
    CTestArchive writer(false);
    // The failing first value sets the status to 0, so m_hName and m_sTitle are passed over. The
    // END_ section is sent all the same, and its true answer puts the status back to 1.
    writer.iFailAt = 0;
    Install(&writer);
    CUnitBase unit;
    unit.Describe();
    EXPECT_EQ(writer.vLog, (Lines{"BEGIN_game::CUnitBase", "write uint m_uMen", "END_game::CUnitBase"}));
    EXPECT_EQ(GetArchiveContext().uStatus, 1) << "the END_ section's answer";

    writer.vLog.clear();
    writer.uAcceptedMask = 0;
    CUnit derived;
    derived.Describe();
    // Refusing the class drops its sections and members, but the base step still runs between its
    // FATHER lines. There the base class is refused in turn.
    EXPECT_EQ(writer.vLog, (Lines{"begin FATHER", "end FATHER"})) << "a class the archive refuses";
}

TEST_F(MemberSerialiserTest, MembersTheArchiveDoesNotKnowAreSkipped)
{
    CTestArchive writer(false);
    writer.sSkippedMember = "m_Banner";
    Install(&writer);
    SBanner banner;
    SerialMemberObject("m_Banner", &banner);
    SerialMemberOwnedPointer("m_pStandard", nullptr);
    // The unknown member stops at the find line and writes nothing. The null pointer, in contrast,
    // writes a nameless flag that tells a reader no object follows.
    EXPECT_EQ(writer.vLog, (Lines{"find m_Banner 0", "write bool -"}));
    EXPECT_EQ(writer.vRecords.back().bytes, (std::vector<uint8_t>{0})) << "absent";
}

TEST_F(MemberSerialiserTest, RegisteredObjectsSetTheirBit)
{
    int pool = 0;
    ArchiveRegisterObject(kArchiveEntryObjectPool, &pool);
    // This index is one past the last valid entry, so the call must be ignored: neither a bit nor
    // a slot may change.
    ArchiveRegisterObject(kArchiveRegisteredEntries, &pool);
    EXPECT_EQ(GetArchiveContext().uRegisteredMask, 1u << kArchiveEntryObjectPool);
    EXPECT_EQ(GetArchiveContext().apRegistered[kArchiveEntryObjectPool], &pool);
}

class MemberSerialiserProcTest : public ProcTreeFixture
{
protected:
    void SetUp() override
    {
        ProcTreeFixture::SetUp();
        ASSERT_TRUE(ArchiveContextInit());
    }
    void TearDown() override
    {
        // The archive was a local of the test, so the context lets go of it before the tree is
        // taken down.
        GetArchiveContext().pArchive = nullptr;
        GetArchiveContext().uStatus = 0;
        ArchiveContextClear();
        ProcTreeFixture::TearDown();
    }
};

TEST_F(MemberSerialiserProcTest, AProcReferenceIsStoredAsItsPreOrderPositionAndReadsBackAsNull)
{
    // Parents come before their children, and counting starts at 1: A is 1, A1 is 2, A2 is 3, A2a
    // is 4 and B is 5.
    CProc* a = Make("A");
    Make("A1", a);
    CProc* a2 = Make("A2", a);
    CProc* a2a = Make("A2a", a2);
    CProc* b = Make("B");
    // A suspended proc and its children still count; leaving them out would shift the numbers of
    // A2a and B.
    a2->Suspend();

    CTestArchive writer(false);
    GetArchiveContext().pArchive = &writer;
    GetArchiveContext().uStatus = 1;
    CProc* refs[3] = {a2a, b, nullptr};
    for (CProc*& ref : refs)
        SerializePointer("m_pLeader", &ref);
    // Storing a reference numbers the tree and leaves the positions in the procs' factory tags, so
    // any earlier tag value is overwritten.
    EXPECT_EQ(a2a->GetFactoryTag(), 4);
    EXPECT_EQ(b->GetFactoryTag(), 5);
    EXPECT_EQ(writer.vLog[0], "find m_pLeader 1 set");
    EXPECT_EQ(writer.vLog.back(), "end m_pLeader");
    EXPECT_EQ(writer.vRecords.size(), 5u) << "two flags with positions, one flag alone";
    uint32_t position = 0;
    // Records 0 and 1 are the flag and position of A2a, 2 and 3 those of B, and 4 is the flag of
    // the null reference.
    std::memcpy(&position, writer.vRecords[3].bytes.data(), sizeof position);
    EXPECT_EQ(writer.vRecords[3].name, ":preorder:");
    EXPECT_EQ(position, 5u);

    CTestArchive reader(true, writer.vRecords);
    GetArchiveContext().pArchive = &reader;
    // Starts at a valid proc to show that reading really sets the reference to null.
    CProc* back = a;
    SerializePointer("m_pLeader", &back);
    EXPECT_EQ(back, nullptr);
    // Flag and position are both consumed although no proc results, so a member read after this
    // one would still find its own record.
    EXPECT_EQ(reader.uNext, 2u);
    EXPECT_EQ(GetArchiveContext().uStatus, 1);
}
} // namespace
