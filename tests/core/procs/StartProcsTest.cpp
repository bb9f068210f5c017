// Start-proc lists: subtrees built in list order, the loading stages, and procs that do not start.
#include "core/procs/LoadingProgress.h"
#include "core/procs/ObjectFactory.h"

#include "support/LogCapture.h"
#include "support/RecordingProc.h"
#include "support/SbText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// Starts as its parameters say: "TAG" names it, "OK" 0 makes it fail, and its own "START_PROCS" list is
/// built below it before it answers.
class CListProc final : public CRecordingProc
{
public:
    explicit CListProc(CProc* pParent) : CRecordingProc(pParent) {}

    // The steps run in a fixed order: take the name, record the start, build the list below this
    // proc, then answer. A failing proc therefore already has its children in the tree when it
    // returns false, which is the state the failure test needs.
    bool Start(const CSBNode& params) override
    {
        // Set before the recording Start, so that the journal entry carries the tag. An entry
        // without a TAG, or without PARAMS at all, shows up as "untagged".
        m_Name = params.GetChild("TAG").GetText("untagged");
        CRecordingProc::Start(params);
        // The same params node is searched for a nested START_PROCS list. The result is ignored: a
        // child that does not start does not fail this proc.
        CObjectFactory::CreateStartProcs(params, this);
        return params.GetChild("OK").GetInt(1) != 0;
    }
};

/// Builds the list that created it again below itself, as data that loops back on itself would, and starts
/// only if that worked.
class CLoopProc final : public CRecordingProc
{
public:
    explicit CLoopProc(CProc* pParent) : CRecordingProc(pParent, "loop") {}

    bool Start(const CSBNode& /*params*/) override
    {
        // The answer depends on the level below, so one refusal at the bottom makes each level
        // above it fail in turn.
        return CObjectFactory::CreateStartProcs(s_List, this) != nullptr;
    }

    // Static because the factory creates the procs, which leaves the test no other way to hand
    // them the list. The test has to fill it before building and empty it afterwards.
    static inline CSBNode s_List;
};

/// Neither starts itself: the base Start answers whether the class has a mode code.
class CPlainProc final : public CProc
{
public:
    using CProc::CProc;
};

// Differs from CPlainProc in nothing but its non-zero code, so the two together isolate what the
// base Start looks at.
class CCodedProc final : public CProc
{
public:
    using CProc::CProc;
    uint32_t GetID() const override { return 0x4D454E55u; }
};

// Turns each progress call into a short text, so a test can compare the whole sequence, order
// included, with one list of strings.
class CRecordingBar final : public ILoadingProgress
{
public:
    void SetProgress(float fPercent) override { m_Calls.push_back("set " + Format(fPercent)); }
    void BeginStage(float fEndPercent) override { m_Calls.push_back("begin " + Format(fEndPercent)); }
    void EndStage() override { m_Calls.push_back("end"); }

    // One decimal hides the rounding of thirds: 100/3 becomes "33.3" and 200/3 becomes "66.7".
    static std::string Format(float value)
    {
        char text[32];
        snprintf(text, sizeof(text), "%.1f", static_cast<double>(value));
        return text;
    }

    std::vector<std::string> m_Calls;
};

class StartProcsTest : public ProcTreeFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first; creators left over from elsewhere are then cleared, so
        // that the keys below are the ones the lists can use.
        ProcTreeFixture::SetUp();
        StrHandleTableInit();
        CObjectFactory::ClearCreators();
        for (const char* key : {"UI_GENERICO", "UIC_BITMAP", "UIC_TEXT", "UIC_PANEL"})
        {
            // Four keys share one class, so the lists can vary their names while every entry still
            // obeys TAG, OK and START_PROCS.
            CObjectFactory::RegisterCreator(key, &CreateProcOf<CListProc>);
        }
        CObjectFactory::RegisterCreator("UIC_DIAL", &CreateProcOf<CLoopProc>);
        CObjectFactory::RegisterCreator("UIC_SLIDER", &CreateProcOf<CPlainProc>);
        CObjectFactory::RegisterCreator("UIC_SPIN", &CreateProcOf<CCodedProc>);
        CObjectFactory::SetLoadingProgress(&m_Bar);
    }
    void TearDown() override
    {
        // The bar is a member of this fixture, so the factory must let go of its address before
        // the fixture is destroyed.
        CObjectFactory::SetLoadingProgress(nullptr);
        CObjectFactory::ClearCreators();
        // The tree goes down while the string handle table still exists; the table is shut down
        // last.
        ProcTreeFixture::TearDown();
        SBFileCacheClear();
        StrHandleTableShutdown();
    }

    // Clears the journal and the bar's calls first, so expectations see this build alone; the log
    // is not cleared. Returns what the factory returns, which is the proc of the last entry, or
    // null if that one did not start. Without a parent the procs go to the top level.
    CProc* Build(std::string_view text, CProc* pParent = nullptr)
    {
        ProcJournal().clear();
        m_Bar.m_Calls.clear();
        return CObjectFactory::CreateStartProcs(ParseSbText(text), pParent);
    }

    CRecordingBar m_Bar;
    LogCapture m_Log;
};

using Names = std::vector<std::string>;

TEST_F(StartProcsTest, BuildsNestedListsInOrderAndSkipsBadEntries)
{
    // Covers a nested list, a lower-case name without quotes that still finds UIC_TEXT, an unknown
    // key, an entry without a name, one whose name is a number, and one without PARAMS. The bad
    // entries do not stop those after them.
    CProc* pLast = Build(R"(
        .START_PROCS [
            [ .NAME "UI_GENERICO" .PARAMS [ .TAG "a" .START_PROCS [
                [ .NAME "UIC_BITMAP" .PARAMS [ .TAG "a1" ] ]
                [ .NAME uic_text .PARAMS [ .TAG "a2" ] ] ] ] ]
            [ .NAME "NO_SUCH_KEY" .PARAMS [ .TAG "x" ] ]
            [ .PARAMS [ .TAG "nameless" ] ]
            [ .NAME 12 ]
            [ .NAME "UIC_PANEL" .PARAMS [ .TAG "b" ] ]
            [ .NAME "UIC_PANEL" ]
        ])");
    EXPECT_EQ(Journal("start"), (Names{"a", "a1", "a2", "b", "untagged"}));
    EXPECT_EQ(Live(), (Names{"a", "a1", "a2", "b", "untagged"}));
    ASSERT_NE(pLast, nullptr);
    // The cast holds because UIC_PANEL is registered to CListProc, which derives from
    // CRecordingProc.
    EXPECT_EQ(static_cast<CRecordingProc*>(pLast)->m_Name, "untagged");
    EXPECT_EQ(m_pTree->GetParentProc(pLast), nullptr);
    // Just the unknown key is logged; the nameless entry and the numeric name are passed over
    // silently.
    EXPECT_EQ(m_Log.Lines(), (Names{"object factory: unknown key \"NO_SUCH_KEY\""}));
    // Five procs were built and the last has serial 4, so the numbers count from zero without a
    // hole.
    EXPECT_EQ(pLast->GetSerial(), 4u) << "the unknown key used no serial number";
}

TEST_F(StartProcsTest, ChildrenGoBelowTheGivenParent)
{
    CRecordingProc* pParent = Make("parent");
    CProc* pLast = Build(R"(.START_PROCS [ [ .NAME "UIC_PANEL" .PARAMS [ .TAG "child" ] ] ])", pParent);
    EXPECT_EQ(m_pTree->GetParentProc(pLast), pParent);
    EXPECT_EQ(Live(), (Names{"parent", "child"}));
}

TEST_F(StartProcsTest, StagesDivideTheBarAndNestInsideTheirEntry)
{
    Build(R"(.START_PROCS [
        [ .NAME "UIC_PANEL" ]
        [ .NAME "UIC_PANEL" .PARAMS [ .START_PROCS [ [ .NAME "UIC_TEXT" ] [ .NAME "UIC_TEXT" ] ] ] ]
        [ .NAME "UIC_PANEL" ] ])");
    // With three entries the stages end at 33.3, 66.7 and 100. Each CListProc makes its own
    // CreateStartProcs call inside its stage, so even one without a list adds "set 0.0", "set
    // 100.0". The second entry's two children get stages ending at 50 and 100, measured within
    // that entry's stage and not on the whole bar.
    EXPECT_EQ(m_Bar.m_Calls, (Names{"set 0.0", "begin 33.3", "set 0.0", "set 100.0", "end", "begin 66.7",
                                    "set 0.0", "begin 50.0", "set 0.0", "set 100.0", "end", "begin 100.0",
                                    "set 0.0", "set 100.0",  "end",     "set 100.0", "end", "begin 100.0",
                                    "set 0.0", "set 100.0",  "end",     "set 100.0"}));
    // An empty list and a missing list both still take the bar from 0 to 100.
    Build(".START_PROCS [ ]");
    EXPECT_EQ(m_Bar.m_Calls, (Names{"set 0.0", "set 100.0"}));
    Build(".OTHER 1");
    EXPECT_EQ(m_Bar.m_Calls, (Names{"set 0.0", "set 100.0"}));
}

TEST_F(StartProcsTest, AProcThatDoesNotStartGoesWithEverythingItBuilt)
{
    CProc* pLast = Build(R"(.START_PROCS [
        [ .NAME "UIC_PANEL" .PARAMS [ .TAG "kept" ] ]
        [ .NAME "UI_GENERICO" .PARAMS [ .TAG "failed" .OK 0 .START_PROCS [
            [ .NAME "UIC_TEXT" .PARAMS [ .TAG "inner1" ] ]
            [ .NAME "UIC_TEXT" .PARAMS [ .TAG "inner2" ] ] ] ] ] ])");
    // The result speaks for the last entry alone: null here does not mean that nothing was built,
    // as "kept" is still alive.
    EXPECT_EQ(pLast, nullptr) << "the last entry did not start";
    EXPECT_EQ(Live(), (Names{"kept"}));
    // Children stop before their parent and the later sibling before the earlier one, the reverse
    // of the order in which they were built.
    EXPECT_EQ(Journal("stop"), (Names{"inner2", "inner1", "failed"}));
    EXPECT_EQ(Journal("free"), (Names{"inner2", "inner1", "failed"}));
    EXPECT_EQ(m_pTree->GetCurrentProc(), nullptr) << "the freed proc is no longer current";
}

TEST_F(StartProcsTest, TheBaseStartSucceedsOnlyForAClassWithACode)
{
    // CPlainProc gives no code of its own, so it does not start and is removed from the tree
    // again.
    EXPECT_EQ(Build(R"(.START_PROCS [ [ .NAME "UIC_SLIDER" ] ])"), nullptr);
    EXPECT_EQ(m_pTree->GetProcCount(), 0u);
    CProc* pCoded = Build(R"(.START_PROCS [ [ .NAME "UIC_SPIN" ] ])");
    ASSERT_NE(pCoded, nullptr);
    EXPECT_EQ(pCoded->GetFactoryIndex(), 138);
}

TEST_F(StartProcsTest, ListsThatNestWithoutEndStopAtADepthLimit)
{
    CLoopProc::s_List = ParseSbText(R"(.START_PROCS [ [ .NAME "UIC_DIAL" ] ])");
    const CProc* pLast = CObjectFactory::CreateStartProcs(CLoopProc::s_List, nullptr);
    // The static list would otherwise outlive the string table and file cache that TearDown
    // closes.
    CLoopProc::s_List = CSBNode();
    EXPECT_EQ(pLast, nullptr);
    EXPECT_EQ(Live(), (Names{})) << "every level failed in turn and was freed";
    // 32 procs are created, each from within the Start of the one above. The list request of the
    // 32nd is refused, so it fails, and the other 31 follow. The refusal happens once, hence the
    // single log line.
    EXPECT_EQ(Journal("free").size(), 32u);
    EXPECT_EQ(m_Log.Lines(), (Names{"object factory: start procs nested too deeply"}));
}
} // namespace
