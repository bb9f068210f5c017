// The static texture reference: textures held from start to stop and released last first, and blocks whose
// entries fail part way.
#include "../WidgetFixture.h"
#include "support/CaseNames.h"
#include "ui/widgets/panels/UIC_StaticReference.h"

#include <string>
#include <vector>

namespace
{
/// Loads every file but "missing.png", giving index 10, 11 ... in order; keeps the calls.
class CRecordingReferences final : public IUITextureReferences
{
public:
    uint32_t Load(const StrHandle& hFile) override
    {
        // The call is noted before the outcome is known, so a failed load shows up in the list as
        // well. Index 0 stands for failure, and a failure uses up no number: the next file that
        // loads gets the index it would have had anyway.
        m_Calls.push_back(std::string("load ") + hFile.Text());
        return std::string(hFile.Text()) == "missing.png" ? 0 : m_uNext++;
    }
    void Release(uint32_t uIndex) override { m_Calls.push_back("release " + std::to_string(uIndex)); }

    std::vector<std::string> m_Calls;
    uint32_t m_uNext = 10;
};

// One block and what must follow from it: the result of Start, the indices held right after it
// (even when it failed), and the loads and releases in order.
struct SReferenceCase
{
    const char* pszCase;
    const char* pszBlock;
    bool bStarts;
    std::vector<uint32_t> held;
    std::vector<std::string> calls; ///< through Stop
};

class StaticReferenceTest : public WidgetFixture, public ::testing::WithParamInterface<SReferenceCase>
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        SetUITextureReferences(&m_References);
    }
    void TearDown() override
    {
        // The recorder stays installed while the base fixture tears down, so releases made at that
        // point still reach it. It is taken out afterwards because it dies with the fixture.
        WidgetFixture::TearDown();
        SetUITextureReferences(nullptr);
    }
    CRecordingReferences m_References;
};

// Stop is called twice: the second call must release nothing more, which the exact list of calls
// would show.
TEST_P(StaticReferenceTest, HeldUntilStopThenReleasedLastFirst)
{
    const SReferenceCase& c = GetParam();
    auto* pReference =
        dynamic_cast<CUIC_StaticReference*>(CObjectFactory::Create("UIC_STATICREFERENCE", nullptr));
    ASSERT_NE(pReference, nullptr);
    CSBNode empty;
    ASSERT_TRUE(empty.CreateRoot());
    const bool bStarted = pReference->Start(*c.pszBlock != 0 ? ParseSbText(c.pszBlock) : empty);
    EXPECT_EQ(bStarted, c.bStarts);
    EXPECT_EQ(pReference->GetTextures(), c.held);
    pReference->Stop();
    EXPECT_TRUE(pReference->GetTextures().empty());
    pReference->Stop();
    EXPECT_EQ(m_References.m_Calls, c.calls);
}

// A failing entry ends the reading but does not undo it. In SecondWithoutFile no load is tried for
// the second entry or for "c.png", and index 10 stays held until Stop. In ThirdCannotBeLoaded the
// failed load is noted, "d.png" is not reached, and 11 is released before 10.
INSTANTIATE_TEST_SUITE_P(
    Blocks, StaticReferenceTest,
    ::testing::Values(
        SReferenceCase{"ThreeTextures",
                       "[ .FILE \"a.png\" ] [ .FILE \"b.png\" ] [ .FILE \"c.png\" ]",
                       true,
                       {10, 11, 12},
                       {"load a.png", "load b.png", "load c.png", "release 12", "release 11", "release 10"}},
        SReferenceCase{"SecondWithoutFile",
                       "[ .FILE \"a.png\" ] [ .NAME \"b\" ] [ .FILE \"c.png\" ]",
                       false,
                       {10},
                       {"load a.png", "release 10"}},
        SReferenceCase{"ThirdCannotBeLoaded",
                       ".A [ .FILE \"a.png\" ] .B [ .FILE \"b.png\" ] .C [ .FILE \"missing.png\" ] .D [ "
                       ".FILE \"d.png\" ]",
                       false,
                       {10, 11},
                       {"load a.png", "load b.png", "load missing.png", "release 11", "release 10"}},
        SReferenceCase{"Empty", "", true, {}, {}}),
    SCaseNameFromPsz());

// Nobody calls Stop here. Kill followed by the tree's update has to release the textures by
// itself, so the local recorder must stay installed until after UpdateAll.
TEST_F(WidgetFixture, StaticReferenceFreedByTheTreeGivesItsTexturesBack)
{
    CRecordingReferences references;
    SetUITextureReferences(&references);
    auto* pReference =
        Make<CUIC_StaticReference>("UIC_STATICREFERENCE", "[ .FILE \"a.png\" ] [ .FILE \"b.png\" ]");
    ASSERT_NE(pReference, nullptr);
    pReference->Kill();
    m_pTree->UpdateAll();
    EXPECT_EQ(references.m_Calls,
              (std::vector<std::string>{"load a.png", "load b.png", "release 11", "release 10"}));
    SetUITextureReferences(nullptr);
}
} // namespace
