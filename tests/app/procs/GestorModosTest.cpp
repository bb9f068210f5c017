// The mode manager: starting, stopping and forgetting modes, and modes scripts that cannot work.
#include "app/procs/ModeFixture.h"

namespace modes_test
{
namespace gestor_modos
{
const uint32_t kMenu = FourCC("MENU");
const uint32_t kBatl = FourCC("BATL");

// The base proc is made with a modes script but no start list, so no mode runs at first. The tests
// call the manager directly, with no countdown or loading screen in between.
class GestorModosTest : public ModeFixture
{
protected:
    void SetUp() override
    {
        ModeFixture::SetUp();
        m_pBase = MakeBase(R"(.DEF_MODOS "modes.sb")");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // pointers unchecked.
        ASSERT_NE(m_pBase, nullptr);
        m_pModes = &m_pBase->GetGestorModos();
    }

    CGameModeBaseProc* m_pBase = nullptr;
    svcGestorModos* m_pModes = nullptr;
};

TEST_F(GestorModosTest, ARunningModeStartsAgainOnlyWhenForcedAndTheIndexKeepsTheFirst)
{
    ASSERT_TRUE(m_pModes->StartMode(kMenu, false));
    EXPECT_FALSE(m_pModes->StartMode(kMenu, false));
    EXPECT_EQ(Tree(), (Names{"GAME_MODE_BASE_PROC", "MAIN_MENU_BASE_PROC", "menu"}));
    EXPECT_TRUE(m_pModes->StartMode(kMenu, true));
    EXPECT_EQ(m_pModes->GetNodeCount(), 2u);
    // Taken before the stop. A stopped root is only marked dead and stays in place until the next
    // walk, so the node can still be read below.
    const SProcNode* pFirst = m_pBase->GetNode()->FirstChild();
    m_pModes->StopMode(kMenu);
    EXPECT_TRUE(pFirst->bDead) << "the indexed node is the first one";
    EXPECT_FALSE(m_pBase->GetNode()->LastChild()->bDead);
    Step();
    EXPECT_EQ(Tree(), (Names{"GAME_MODE_BASE_PROC", "MAIN_MENU_BASE_PROC", "menu"}));
    EXPECT_EQ(m_pModes->GetNodeCount(), 1u) << "each root removes its own node";
    // The forced copy still runs, so stopping the first one does not leave the game without a
    // mode.
    EXPECT_EQ(QuitRequests(), 0);
}

// Between the stop and the next walk the old root and the new one are both in the tree under the
// same code. When the old root goes, it has to remove its own node and not whichever node the code
// leads to.
TEST_F(GestorModosTest, AModeToldToStopMayStartAgainBeforeItsRootIsFreed)
{
    ASSERT_TRUE(m_pModes->StartMode(kMenu, false));
    m_pModes->StopMode(kMenu);
    EXPECT_FALSE(m_pModes->IsModeRunning(kMenu)) << "told to stop, not yet freed";
    EXPECT_TRUE(m_pModes->StartMode(kMenu, false));
    EXPECT_TRUE(m_pModes->IsModeRunning(kMenu));
    Step();
    // The stop is journalled in the walk that frees the old root, and the new root adds none.
    EXPECT_EQ(Journal("stop"), (Names{"menu"}));
    EXPECT_TRUE(m_pModes->IsModeRunning(kMenu)) << "the old root's stop left the new node alone";
    EXPECT_EQ(m_pModes->GetNodeCount(), 1u);
    m_pModes->StopMode(kMenu);
    Step();
    EXPECT_EQ(Tree(), (Names{"GAME_MODE_BASE_PROC"}));
    EXPECT_EQ(m_pModes->GetNodeCount(), 0u);
}

TEST_F(GestorModosTest, ModesThatCannotStartLeaveNothingBehind)
{
    struct SCase
    {
        const char* szEntry; ///< the MODES entry of the script
        const char* szLog;
    };
    // In the first three entries no mode has the code 'MENU': one has another code, one has none,
    // and one gives it as a string, which is not a code. The next two list no procs. In the last
    // three the list fails: an unknown key, a bad name after a proc that was built, and a start-up
    // proc that dies for want of a start mode.
    const SCase cases[] = {
        {R"([ .MODO 'BATL' .START_PROCS [ [ .NAME "MAIN_MENU_BASE_PROC" ] ] ])",
         "it is not in the modes script"},
        {R"([ .START_PROCS [ [ .NAME "MAIN_MENU_BASE_PROC" ] ] ])", "it is not in the modes script"},
        {R"([ .MODO "MENU" .START_PROCS [ [ .NAME "MAIN_MENU_BASE_PROC" ] ] ])",
         "it is not in the modes script"},
        {R"([ .MODO 'MENU' ])", "it has no procs"},
        {R"([ .MODO 'MENU' .START_PROCS [ ] ])", "it has no procs"},
        {R"([ .MODO 'MENU' .START_PROCS [ [ .NAME "NO_SUCH_KEY" ] ] ])",
         "its procs did not build a live root"},
        {R"([ .MODO 'MENU' .START_PROCS [ [ .NAME "PRESENTACION_MAIN_PROC" ] [ .NAME 7 ] ] ])",
         "its procs did not build a live root"},
        {R"([ .MODO 'MENU' .START_PROCS [ [ .NAME "GAME_STARTUP_PROC" ] ] ])",
         "its procs did not build a live root"},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.szEntry);
        Write("bad.sb", std::string(".MODES [ ") + test.szEntry + " ]");
        // Init refuses to run again until the manager has been cleared.
        m_pModes->Clear();
        // The script is well formed, so Init accepts it. What is wrong with the mode shows only
        // when it is started.
        ASSERT_TRUE(m_pModes->Init(StrHandle("bad.sb"), m_pBase));
        m_Log.Clear();
        // Set back for each case, because exactly one request is expected from each failed start.
        QuitRequests() = 0;
        EXPECT_FALSE(m_pModes->StartMode(kMenu, false));
        EXPECT_TRUE(m_Log.Contains(std::string("mode 'MENU' not started: ") + test.szLog));
        EXPECT_EQ(Tree(), (Names{"GAME_MODE_BASE_PROC"}));
        EXPECT_EQ(m_pModes->GetNodeCount(), 0u);
        EXPECT_EQ(QuitRequests(), 1) << "no mode runs";
    }
}

TEST_F(GestorModosTest, ARootFreedBehindTheManagersBackIsNeverTouched)
{
    // This root does not remove its node from the manager when it is freed, as the menu root does,
    // so the manager is left with a node whose root is gone.
    Write("modes.sb", R"(.MODES [ [ .MODO 'MENU' .START_PROCS [ [ .NAME "PRESENTACION_MAIN_PROC" ] ] ] ])");
    m_pModes->Clear();
    ASSERT_TRUE(m_pModes->Init(StrHandle("modes.sb"), m_pBase));
    ASSERT_TRUE(m_pModes->StartMode(kMenu, false));
    m_pTree->KillProc(m_pBase->GetNode()->FirstChild()->pProc);
    EXPECT_FALSE(m_pModes->IsModeRunning(kMenu));
    // Has to notice that the root is gone and do nothing. The start that follows drops the old
    // node, so the count is 1 and not 2.
    m_pModes->StopMode(kMenu);
    EXPECT_TRUE(m_pModes->StartMode(kMenu, false));
    EXPECT_EQ(m_pModes->GetNodeCount(), 1u) << "the node of the freed root went";
}

TEST_F(GestorModosTest, InitReadsTheScriptOnceUntilCleared)
{
    // SetUp has already initialised the manager, so even a good script is refused here.
    EXPECT_FALSE(m_pModes->Init(StrHandle("modes.sb"), m_pBase));
    m_pModes->Clear();
    EXPECT_FALSE(m_pModes->IsInit());
    EXPECT_FALSE(m_pModes->StartMode(kMenu, false));
    EXPECT_TRUE(m_Log.Contains("the mode manager is not initialised"));

    Write("broken.sb", ".MODES [ [ .MODO 'MENU' ");
    EXPECT_FALSE(m_pModes->Init(StrHandle("broken.sb"), m_pBase));
    EXPECT_TRUE(m_Log.Contains("the modes script \"broken.sb\" could not be read"));
    // A script that cannot be read still counts as the one initialisation. Another Clear is needed
    // before a good script can be loaded.
    EXPECT_TRUE(m_pModes->IsInit());
    EXPECT_FALSE(m_pModes->HasMode(kMenu)) << "nothing of a broken script is kept";

    m_pModes->Clear();
    EXPECT_TRUE(m_pModes->Init(StrHandle("modes.sb"), m_pBase));
    EXPECT_TRUE(m_pModes->HasMode(kBatl));
    EXPECT_TRUE(m_pModes->StartMode(kBatl, false));
}

// The manager files the mode under the script's code, 'MENU', whatever its root calls itself. The
// mismatch is logged but does not stop the start.
TEST_F(GestorModosTest, ARootWhoseIDDiffersFromItsModeIsReported)
{
    Write(
        "modes.sb",
        R"(.MODES [ [ .MODO 'MENU' .START_PROCS [ [ .NAME "MAIN_MENU_BASE_PROC" .PARAMS [ .ID 'BATL' ] ] ] ] ])");
    m_pModes->Clear();
    ASSERT_TRUE(m_pModes->Init(StrHandle("modes.sb"), m_pBase));
    ASSERT_TRUE(m_pModes->StartMode(kMenu, false));
    EXPECT_TRUE(m_Log.Contains("mode 'MENU': its root calls itself 'BATL'"));
    m_pModes->StopMode(kMenu);
    Step();
    EXPECT_EQ(m_pModes->GetNodeCount(), 0u) << "the root found its node all the same";
    // Works without force, because no node of the first run is left under 'MENU'.
    EXPECT_TRUE(m_pModes->StartMode(kMenu, false));
}
} // namespace gestor_modos
} // namespace modes_test
