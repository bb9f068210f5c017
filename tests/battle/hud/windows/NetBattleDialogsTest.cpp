// The network battle dialogs in a game of two or three machines in one process: the waits end on the same
// step everywhere, and the armed dialogs show departures, a seed mismatch and the lost session.
#include "../HudFixture.h"
#include "battle/hud/windows/UIC_DlgRed.h"
#include "net/NetLockstep.h"
#include "support/FakeEstadoJuego.h"
#include "support/NetGameFixture.h"
#include "ui/framework/controls/UIC_Text.h"

#include <memory>

namespace
{
// The layout shared by the dialogs of these tests: one text control, TXWP, which Text() looks up
// again, over a background whose size SetUp registers under the same file name.
constexpr const char* kDialogBlock =
    R"(.FONDO [ .FILE "pic.png" .SX 300 .SY 200 ] .CONTROLES [ [ .TIPO "UIC_TEXT" .ID 'TXWP' .PARAMS [ .TEXT "" ] ] ])";

// Each test calls StartGame first, builds its dialogs with Dialog(), arms them with SetActive and
// then steps time with Frames() or its own loop. Dialog() and Frames() use m_pGame without a
// check, so they need the game running.
class NetBattleDialogsTest : public HudFixture
{
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        m_Textures.m_Sizes["pic.png"] = {300, 200};
        TInfoConflicto conflicto;
        conflicto.bEnRed = true;
        m_Estado.SetEscenarioBatalla(conflicto);
        m_pHolder->Offer<svcEstadoJuego>(&m_Estado);
    }
    void TearDown() override
    {
        // The pointer is still null when a test ends before StartGame.
        if (m_pGame != nullptr)
            m_pGame->ClearCurrent();
        // The dialogs leave their peers before the game goes; the game's clock then hands back one the
        // fixture has already removed.
        HudFixture::TearDown();
        m_pGame.reset();
        platform::SetClock(nullptr);
        DestroyNetLockstep();
    }
    void StartGame(uint32_t uPeers)
    {
        m_pGame = std::make_unique<CNetGameFixture>(uPeers);
        ASSERT_TRUE(m_pGame->IsRunning());
        // Names go by machine index, so machine 2 is Cai and uPeers may be 3 at most; a fourth
        // machine would read past the array.
        static const char* const kNames[] = {"Ana", "Bea", "Cai"};
        for (uint32_t i = 0; i < uPeers; ++i)
        {
            // GetNetPeer() takes no argument and answers for the current machine, so the switch
            // has to come before each use.
            m_pGame->MakeCurrent(i);
            GetNetPeer()->SetPlayerName(StrHandle(kNames[i]));
        }
        m_pGame->Settle();
    }
    /// A dialog of machine `uPeer`.
    template <class T> T* Dialog(uint32_t uPeer, const char* key, uint32_t uId)
    {
        // The machine is made current before the dialog is built, so that the dialog belongs to
        // that machine's peer. It stays current afterwards, which is why tests switch again before
        // they touch another machine's dialog.
        m_pGame->MakeCurrent(uPeer);
        return MakeUnder<T>(key, uId, kDialogBlock);
    }
    /// Frames in which the dialogs of each machine update with its logic.
    void Frames(uint32_t n, const std::vector<std::pair<uint32_t, CUIC*>>& dialogs)
    {
        for (uint32_t f = 0; f < n; ++f)
        {
            m_pGame->BeginFrame();
            m_pGame->RunLogic(
                [&](uint32_t uPeer)
                {
                    // The logic callback runs for one machine at a time, and a dialog is updated
                    // only in its owner's turn, when the global network objects are the owner's.
                    for (const auto& [uOwner, pDialog] : dialogs)
                        if (uOwner == uPeer)
                            pDialog->Update();
                });
        }
    }
    // Counts over everything recorded since the start of the test. The recorder is shared by the
    // machines, so two dialogs with the same id on two machines add up.
    uint32_t Closes(uint32_t uId) const
    {
        uint32_t n = 0;
        for (const sUIMsg& msg : m_pRecorder->m_Msgs)
            n += msg.uMsg == MSG_GAME_CLOSE_DIALOGO && msg.uSender == uId ? 1 : 0;
        return n;
    }
    // A missing control, one of another type or a null text gives an empty string, so a comparison
    // fails with a message instead of following a null pointer.
    static std::string Text(const CUIC_Dialogo& dlg)
    {
        const auto* pText = dynamic_cast<const CUIC_Text*>(dlg.GetControl(FourCC("TXWP")));
        return pText != nullptr && pText->GetTextInfo().hText.Text() != nullptr ? pText->GetTextInfo().hText.Text()
                                                                                : "";
    }

    CFakeEstadoJuego m_Estado;
    std::unique_ptr<CNetGameFixture> m_pGame;
};
} // namespace

TEST_F(NetBattleDialogsTest, ThePlacementWaitEndsOnOneStepOnEveryMachine)
{
    StartGame(2);
    CUIC_Dialogo* dlgs[2];
    // Zero means "not closed yet", which is why the test first asserts that a step was recorded
    // and only then compares the two.
    uint32_t uClosedAt[2] = {0, 0};
    for (uint32_t i = 0; i < 2; ++i)
        dlgs[i] = Dialog<CUIC_DlgEsperandoColocacionTropas>(i, "UIC_DLGESPERANDOCOLOCACIONTROPAS", FourCC("ECRE"));
    // The loop above left machine 1 current, and this activation belongs to machine 0.
    m_pGame->MakeCurrent(0);
    dlgs[0]->SetActive(true);
    for (int f = 0; f < 6; ++f)
    {
        m_pGame->BeginFrame();
        // Both dialogs update, though only that of machine 0 is active: one ready machine must not
        // be enough to end the wait.
        m_pGame->RunLogic([&](uint32_t i) { dlgs[i]->Update(); });
    }
    EXPECT_TRUE(dlgs[0]->IsActive()) << "the other machine is still placing its troops";
    m_pGame->MakeCurrent(1);
    dlgs[1]->SetActive(true);
    for (int f = 0; f < 12; ++f)
    {
        m_pGame->BeginFrame();
        m_pGame->RunLogic(
            [&](uint32_t i)
            {
                dlgs[i]->Update();
                // Both dialogs were active when this loop began, so inactive here means closed.
                // Only the first such step is kept, read from the lockstep of the machine whose
                // logic is running.
                if (!dlgs[i]->IsActive() && uClosedAt[i] == 0)
                    uClosedAt[i] = GetNetLockstep().GetTickCount();
            });
    }
    ASSERT_NE(uClosedAt[0], 0u);
    EXPECT_EQ(uClosedAt[0], uClosedAt[1]);
    EXPECT_EQ(Closes(FourCC("ECRE")), 2u);
}

TEST_F(NetBattleDialogsTest, TheWaitForPlayersClosesOnTheFirstGrantOnly)
{
    StartGame(2);
    auto* pDlg = Dialog<CUIC_DlgEsperandoJugadores>(1, "UIC_DLGESPERANDOJUGADORES", FourCC("EJRE"));
    pDlg->SetActive(true);
    // A grant from the other joiner's machine is not a grant.
    SNetMessage forged;
    // Lowest byte first, these bytes make 200.
    const uint8_t tick[4] = {200, 0, 0, 0};
    forged.Set(0, 6, tick, 4, 1);
    ASSERT_TRUE(m_pGame->Deliver(forged, 2, 2));
    m_pGame->BeginFrame();
    m_pGame->BeginFrame();
    m_pGame->BeginFrame();
    // The dialog goes on being updated after it has closed, so the count below also shows that
    // later updates post no second close.
    Frames(4, {{1, pDlg}});
    EXPECT_FALSE(pDlg->IsActive());
    EXPECT_EQ(Closes(FourCC("EJRE")), 1u);
}

TEST_F(NetBattleDialogsTest, DeparturesAreNamedOnTwoLinesAndASeedMismatchHidesThem)
{
    StartGame(3);
    auto* pDrop = Dialog<CUIC_DlgPlayerDrop>(0, "UIC_DLGPLAYERDROP", FourCC("PDRP"));
    auto* pSeed = Dialog<CUIC_DlgSeedLost>(0, "UIC_DLGSEEDLOST", FourCC("SEED"));
    m_pGame->MakeCurrent(0);
    pDrop->SetActive(true);
    pSeed->SetActive(true);
    EXPECT_FALSE(pDrop->IsActive()) << "armed, hidden";
    m_pGame->GetPeer(2).Close();
    m_pGame->Settle();
    // These frames let the dialog take in the first departure before the second happens, which
    // fixes the order of the lines: Cai from machine 2, then Bea from machine 1.
    Frames(3, {{0, pDrop}, {0, pSeed}});
    m_pGame->GetPeer(1).Close();
    m_pGame->Settle();
    Frames(3, {{0, pDrop}, {0, pSeed}});
    EXPECT_TRUE(pDrop->IsActive());
    EXPECT_EQ(Text(*pDrop), "Cai\nBea");

    SNetMessage lost;
    // Lowest byte first this is 44 + 1 * 256 = 300.
    const uint8_t tick[4] = {44, 1, 0, 0};
    lost.Set(0, 10, tick, 4, 0);
    m_pGame->MakeCurrent(0);
    // Machines 1 and 2 have closed by now and both dialogs sit on machine 0, so the message has to
    // reach its own sender for the seed dialog to show.
    ASSERT_TRUE(GetNetPeer()->Send(lost, CNetPeer::kTodos, true));
    Frames(3, {{0, pDrop}, {0, pSeed}});
    EXPECT_FALSE(pDrop->IsActive());
    EXPECT_TRUE(pSeed->IsActive());
}

TEST_F(NetBattleDialogsTest, ALostSessionShowsTheDisconnectedDialogOnceAndHidesTheOthers)
{
    StartGame(2);
    auto* pDisc = Dialog<CUIC_DlgDisconnected>(1, "UIC_DLGDISCONNECTED", FourCC("DISC"));
    auto* pSeed = Dialog<CUIC_DlgSeedLost>(1, "UIC_DLGSEEDLOST", FourCC("SEED"));
    m_pGame->MakeCurrent(1);
    pDisc->SetActive(true);
    pSeed->SetActive(true);
    // While the session still stands, the armed dialog has to stay hidden; the same two frames
    // after the host machine closes must show it.
    Frames(2, {{1, pDisc}, {1, pSeed}});
    EXPECT_FALSE(pDisc->IsActive());
    m_pGame->GetPeer(0).Close();
    m_pGame->Settle();
    Frames(2, {{1, pDisc}, {1, pSeed}});
    EXPECT_TRUE(pDisc->IsActive());
    EXPECT_FALSE(pSeed->IsActive());
    sUIMsg ok;
    ok.uMsg = MSG_GAME_BUTTON_RELEASE;
    ok.uSender = CUIC_Dialogo::BUTTON_ACEPTAR;
    pDisc->OnChildMessage(ok);
    // The session is still lost during these frames, so a dialog that tested only that state would
    // open again.
    Frames(3, {{1, pDisc}});
    EXPECT_FALSE(pDisc->IsActive()) << "shown once however long the session stays lost";
    sUIMsg quit = ok;
    quit.uSender = CUIC_Dialogo::BUTTON_CANCELAR;
    pDisc->OnChildMessage(quit);
    // The count is taken after both buttons, so accept and cancel together must post exactly one
    // close.
    EXPECT_EQ(Closes(FourCC("DISC")), 1u);
}
