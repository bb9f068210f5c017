// The object factory: its key table, case-blind lookup, stamps, serial numbers and refusals.
#include "core/procs/ObjectFactory.h"

#include "core/strings/StrHandle.h"
#include "support/LogCapture.h"
#include "support/RecordingProc.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace
{
// Exercises the object factory against a live process tree. The fixture clears the creator table
// before each test and registers three keys, two bound to the troop stub and one to the screen
// stub, so a dynamic_cast shows which creator ran. Tests then create procs by key text or by
// string handle and read back the stamped index, serial and tag, or the log line of a refusal.
// Serials come from the tree and not from the factory, so replacing the tree restarts them.
class CTroopProc final : public CRecordingProc
{
public:
    explicit CTroopProc(CProc* pParent) : CRecordingProc(pParent, "troop") {}
};

class CScreenProc final : public CRecordingProc
{
public:
    explicit CScreenProc(CProc* pParent) : CRecordingProc(pParent, "screen") {}
};

class ObjectFactoryTest : public ProcTreeFixture
{
protected:
    // The string table must be up before a test builds a StrHandle. One key is registered in lower
    // case, so registration has to be case-blind too. ASSERT ends the set-up at the first key that
    // is refused.
    void SetUp() override
    {
        ProcTreeFixture::SetUp();
        StrHandleTableInit();
        CObjectFactory::ClearCreators();
        ASSERT_TRUE(CObjectFactory::RegisterCreator("TROPA_OFICIAL", &CreateProcOf<CTroopProc>));
        ASSERT_TRUE(CObjectFactory::RegisterCreator("tropa_infanteria", &CreateProcOf<CTroopProc>));
        ASSERT_TRUE(CObjectFactory::RegisterCreator("UI_GENERICO", &CreateProcOf<CScreenProc>));
    }
    // Undoes the set-up: the tree is torn down while the string table is still there.
    void TearDown() override
    {
        CObjectFactory::ClearCreators();
        ProcTreeFixture::TearDown();
        StrHandleTableShutdown();
    }
    // Built with the fixture object, before SetUp runs, so lines logged by the registrations are
    // captured as well.
    LogCapture m_Log;
};

TEST(FactoryKeys, TableHoldsDistinctUpperCaseKeysInOrder)
{
    std::set<std::string> seen;
    for (uint32_t index = 0; index < kFactoryKeyCount; ++index)
    {
        const std::string key = GetFactoryKey(index);
        for (char c : key)
        {
            // The cast matters: passing a negative char to these functions is undefined behaviour.
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) ||
                        std::isdigit(static_cast<unsigned char>(c)) || c == '_')
                << key;
        }
        // The second member of the result is false when the key was already in the set, which
        // exposes a duplicate.
        EXPECT_TRUE(seen.insert(key).second) << key;
        EXPECT_EQ(CObjectFactory::FindKey(key.c_str()), static_cast<int32_t>(index));
    }
    EXPECT_EQ(GetFactoryKey(kFactoryKeyCount), nullptr);
    // Pins the numbers of some keys. AI_PLAYERS misses although ai_player is 244, so the whole key
    // has to match and not just a prefix.
    const struct
    {
        const char* pszKey;
        int32_t iIndex;
    } known[] = {{"GAME_BASE_PROC", 0},
                 {"game_startup_proc", 2},
                 {"Tropa_Oficial", 39},
                 {"TROPA_INFANTERIA", 40},
                 {"ui_generico", 81},
                 {"UI_VISOR_TEXTO_EMERGENTE", 218},
                 {"BALA_CANION", 221},
                 {"UIC_VISORRELACIONES", 243},
                 {"ai_player", 244},
                 {"AI_PLAYERS", -1},
                 {"", -1},
                 {"UI GENERICO", -1}};
    for (const auto& entry : known)
    {
        EXPECT_EQ(CObjectFactory::FindKey(entry.pszKey), entry.iIndex) << entry.pszKey;
    }
    EXPECT_EQ(CObjectFactory::FindKey(nullptr), -1);
}

TEST_F(ObjectFactoryTest, StampsIndexSerialAndTag)
{
    CProc* pScreen = CObjectFactory::Create("ui_generico", nullptr);
    ASSERT_NE(pScreen, nullptr);
    EXPECT_NE(dynamic_cast<CScreenProc*>(pScreen), nullptr);
    EXPECT_EQ(pScreen->GetFactoryIndex(), 81);
    EXPECT_EQ(pScreen->GetSerial(), 0u);
    // Creation leaves the tag at -1.
    EXPECT_EQ(pScreen->GetFactoryTag(), -1);

    // Both ways of creating share one serial count: the screen took 0, these two take 1 and 2.
    CProc* pOfficer = CObjectFactory::Create("TROPA_OFICIAL", pScreen);
    CProc* pInfantry = CObjectFactory::CreateByHandle(StrHandle("Tropa_Infanteria"), pScreen);
    ASSERT_NE(pOfficer, nullptr);
    ASSERT_NE(pInfantry, nullptr);
    EXPECT_NE(dynamic_cast<CTroopProc*>(pOfficer), nullptr);
    EXPECT_NE(dynamic_cast<CTroopProc*>(pInfantry), nullptr);
    EXPECT_EQ(pOfficer->GetFactoryIndex(), 39);
    EXPECT_EQ(pInfantry->GetFactoryIndex(), 40);
    EXPECT_EQ(pOfficer->GetSerial(), 1u);
    EXPECT_EQ(pInfantry->GetSerial(), 2u);
    EXPECT_EQ(m_pTree->GetParentProc(pInfantry), pScreen);
    EXPECT_TRUE(m_Log.Lines().empty());
}

TEST_F(ObjectFactoryTest, RefusalsGiveNullOneLogLineAndUseNoSerial)
{
    // An unknown key is echoed as the caller wrote it, but a table key without a creator is logged
    // in the table's upper case. The control byte comes out as a question mark.
    const struct
    {
        const char* pszKey;
        const char* pszLogged;
    } refused[] = {
        {"NO_SUCH_KEY", "unknown key \"NO_SUCH_KEY\""},
        {"tropa_caballeria", "no class is registered for TROPA_CABALLERIA"},
        {"", "no key"},
        {nullptr, "no key"},
        {"BAD\x01KEY", "unknown key \"BAD?KEY\""},
    };
    for (const auto& entry : refused)
    {
        // Cleared for each entry, so the count of one line belongs to this refusal alone.
        m_Log.Clear();
        EXPECT_EQ(CObjectFactory::Create(entry.pszKey, nullptr), nullptr);
        ASSERT_EQ(m_Log.Lines().size(), 1u);
        EXPECT_TRUE(m_Log.Contains(entry.pszLogged)) << m_Log.Lines()[0];
    }
    m_Log.Clear();
    EXPECT_EQ(CObjectFactory::CreateByHandle(StrHandle(), nullptr), nullptr);
    // Six refusals have left neither a proc nor a used serial, so the next success still gets 0.
    EXPECT_EQ(m_pTree->GetProcCount(), 0u);
    EXPECT_EQ(m_pTree->GetNextSerial(), 0u);
    CProc* pProc = CObjectFactory::Create("UI_GENERICO", nullptr);
    ASSERT_NE(pProc, nullptr);
    EXPECT_EQ(pProc->GetSerial(), 0u);
}

TEST_F(ObjectFactoryTest, LongKeysAreShortenedInTheLog)
{
    const std::string longKey(300, 'X');
    EXPECT_EQ(CObjectFactory::Create(longKey.c_str(), nullptr), nullptr);
    ASSERT_EQ(m_Log.Lines().size(), 1u);
    EXPECT_LT(m_Log.Lines()[0].size(), 120u);
}

TEST_F(ObjectFactoryTest, SerialsRestartWithANewTree)
{
    CObjectFactory::Create("UI_GENERICO", nullptr);
    CObjectFactory::Create("UI_GENERICO", nullptr);
    EXPECT_EQ(m_pTree->GetNextSerial(), 2u);
    // The replacement is stored in m_pTree, so TearDown works on the new tree.
    m_pTree->Shutdown();
    delete m_pTree;
    m_pTree = CProcTree::Init();
    ASSERT_NE(m_pTree, nullptr);
    CProc* pProc = CObjectFactory::Create("UI_GENERICO", nullptr);
    ASSERT_NE(pProc, nullptr);
    EXPECT_EQ(pProc->GetSerial(), 0u);
}

TEST_F(ObjectFactoryTest, WithoutATreeNothingIsCreated)
{
    m_pTree->Shutdown();
    EXPECT_EQ(CObjectFactory::Create("UI_GENERICO", nullptr), nullptr);
    EXPECT_TRUE(m_Log.Contains("no process tree"));
    // The creator did run: its proc was built, could not be attached, and was freed again without
    // a stop.
    EXPECT_EQ(ProcJournal(), (std::vector<std::string>{"free:screen"}));
}

TEST_F(ObjectFactoryTest, RegistrationNeedsAKeyOfTheTable)
{
    EXPECT_FALSE(CObjectFactory::RegisterCreator("NOT_A_KEY", &CreateProcOf<CTroopProc>));
    EXPECT_FALSE(CObjectFactory::RegisterCreator(nullptr, &CreateProcOf<CTroopProc>));
    EXPECT_EQ(CObjectFactory::GetCreator(40), &CreateProcOf<CTroopProc>);
    // Index 41 lies inside the table but has no creator, while kFactoryKeyCount lies just past its
    // end; both give null.
    EXPECT_EQ(CObjectFactory::GetCreator(41), nullptr);
    EXPECT_EQ(CObjectFactory::GetCreator(kFactoryKeyCount), nullptr);
}
} // namespace
