// The selection groups: group edits with their select messages, orders to the selection directly or through
// the host's batches in a network game, the allied selection, the drag box and the pause switch.
#include "battle/mode/players/GestorGruposBase.h"
#include "battle/mode/players/NetCommandStore.h"

#include "audio/SoundManager.h"
#include "net/NetLockstep.h"
#include "render/debug/DebugDraw.h"
#include "support/FakeGestorGruposBatalla.h"
#include "support/NetGameFixture.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace
{
// Builds a message with only its id and first parameter set; the other fields keep their defaults.
sMsg Order(uint32_t uMsg, MsgParam p1 = 0)
{
    sMsg msg;
    msg.m_uMsg = uMsg;
    msg.m_P1 = p1;
    return msg;
}

// Fixture for one manager of player 1 with no network game running. The store is declared before
// the manager that receives its address, so it is built first and destroyed last.
class GestorGruposTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Gestor.Init(1)); }
    // Adding to the selection group also sends select messages, so tests that inspect m_Deliveries
    // clear it after calling this.
    void Select(const std::vector<uint32_t>& ids)
    {
        for (uint32_t id : ids)
            m_Gestor.AddToGroup(id, CGestorGruposBase::kGrupoSeleccion);
    }
    SStringTableScope m_Strings;
    CNetCommandStore m_Store;
    CFakeGestorGruposBatalla m_Gestor{&m_Store};
};

/// Two machines of one network battle: on each, one store and a group manager per battle player; battle
/// player 100 is commanded by the host (network player 1), 200 by the client (network player 2).
class NetGroupsTest : public ::testing::Test
{
protected:
    static constexpr uint32_t kJugadorHost = 100;
    static constexpr uint32_t kJugadorCliente = 200;

    // Starts the network game, ties each network player to a battle player and then builds the
    // managers of each machine while that machine is the current one. Both machines hold managers
    // for both players, because an order has to be carried out everywhere and not just where it
    // was given. The two managers of a machine share its one store.
    void Start(uint32_t uMaxPlayers)
    {
        m_pHost = std::make_unique<CNetGameFixture>(2, uMaxPlayers);
        ASSERT_TRUE(m_pHost->IsRunning());
        m_pHost->SetSide(1, kJugadorHost);
        m_pHost->SetSide(2, kJugadorCliente);
        for (uint32_t i = 0; i < 2; ++i)
        {
            m_pHost->MakeCurrent(i);
            SMachine& m = m_Machines[i];
            m.pStore = std::make_unique<CNetCommandStore>();
            ASSERT_TRUE(m.pStore->SubscribeChannel());
            m.pHostSide = std::make_unique<CFakeGestorGruposBatalla>(m.pStore.get());
            m.pClientSide = std::make_unique<CFakeGestorGruposBatalla>(m.pStore.get());
            m.pHostSide->Init(kJugadorHost);
            m.pHostSide->SetNetPlayerID(1);
            m.pClientSide->Init(kJugadorCliente);
            m.pClientSide->SetNetPlayerID(2);
        }
        m_pHost->ClearCurrent();
    }
    // Stores and managers are released before the network fixture they were started under, and the
    // lockstep is destroyed last.
    void TearDown() override
    {
        for (SMachine& m : m_Machines)
            m = SMachine{};
        m_pHost.reset();
        DestroyNetLockstep();
    }
    /// One frame: `logic` runs on each machine before its managers' updates.
    template <class F> void Frame(F&& logic)
    {
        m_pHost->BeginFrame();
        m_pHost->RunLogic(
            [&](uint32_t i)
            {
                // The logic runs before the updates, so whatever it sees in the managers comes
                // from earlier steps. The updates follow in the same order on both machines.
                logic(i);
                m_Machines[i].pHostSide->Update();
                m_Machines[i].pClientSide->Update();
            });
    }
    // Idle frames, which give an order time to travel to the host and come back in a batch.
    void Frames(uint32_t n)
    {
        for (uint32_t i = 0; i < n; ++i)
            Frame([](uint32_t) {});
    }

    struct SMachine
    {
        std::unique_ptr<CNetCommandStore> pStore;
        std::unique_ptr<CFakeGestorGruposBatalla> pHostSide;
        std::unique_ptr<CFakeGestorGruposBatalla> pClientSide;
    };
    SStringTableScope m_Strings;
    std::unique_ptr<CNetGameFixture> m_pHost;
    SMachine m_Machines[2];
};
} // namespace

// Two different empty groups are not equal, yet the selection equals itself even when empty.
// Membership is compared without order, so {4, 7} matches {7, 4}. A group number that does not
// exist simply gives false.
TEST_F(GestorGruposTest, SelectionEqualsAGroupOnlyWithTheSameNonZeroMembers)
{
    EXPECT_FALSE(m_Gestor.IsSelectionEqualToGroup(3)) << "two empty groups are not equal";
    EXPECT_TRUE(m_Gestor.IsSelectionEqualToGroup(CGestorGruposBase::kGrupoSeleccion));
    Select({4, 7});
    m_Gestor.AddToGroup(7, 3);
    EXPECT_FALSE(m_Gestor.IsSelectionEqualToGroup(3));
    m_Gestor.AddToGroup(4, 3);
    EXPECT_TRUE(m_Gestor.IsSelectionEqualToGroup(3)) << "order does not matter";
    EXPECT_FALSE(m_Gestor.IsSelectionEqualToGroup(99));
}

// Group 0 starts with 9, group 3 with 1 and 5, group 4 with 2. Assigning the selection {1, 2} to
// group 0 replaces the 9 and takes 1 and 2 out of the other control groups, leaving {5} and
// nothing. The selection itself keeps both.
TEST_F(GestorGruposTest, ExclusiveAssignmentTakesMembersOutOfOtherControlGroupsOnly)
{
    Select({1, 2});
    m_Gestor.AddToGroup(1, 3);
    m_Gestor.AddToGroup(5, 3);
    m_Gestor.AddToGroup(2, 4);
    m_Gestor.AddToGroup(9, 0);
    m_Gestor.m_Deliveries.clear();
    m_Gestor.AssignSelectionToGroup(0, true, true);
    EXPECT_EQ(m_Gestor.GetGroup(0), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(m_Gestor.GetGroup(3), (std::vector<uint32_t>{5}));
    EXPECT_TRUE(m_Gestor.IsGroupEmpty(4));
    EXPECT_EQ(m_Gestor.GetGroup(CGestorGruposBase::kGrupoSeleccion), (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(m_Gestor.m_Deliveries.empty()) << "control groups send no select messages";

    // Unlike the control groups, the allied selection does send messages. Copying gives two
    // selects, and removing troop 1 gives one deselect, which makes three deliveries. The normal
    // selection is left as it was.
    m_Gestor.CopyGroup(0, CGestorGruposBase::kGrupoAliado, true, false);
    m_Gestor.RemoveFromAllGroups(1, false);
    EXPECT_EQ(m_Gestor.GetGroup(CGestorGruposBase::kGrupoSeleccion), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(m_Gestor.GetGroup(CGestorGruposBase::kGrupoAliado), (std::vector<uint32_t>{2}));
    ASSERT_EQ(m_Gestor.m_Deliveries.size(), 3u);
    EXPECT_EQ(m_Gestor.m_Deliveries[0].m_uMsg, CFakeGestorGruposBatalla::kMsgSelect);
    EXPECT_FALSE(m_Gestor.m_Deliveries[0].m_bSeleccion) << "the allied selection";
    EXPECT_EQ(m_Gestor.m_Deliveries[2].m_uMsg, CFakeGestorGruposBatalla::kMsgDeselect);
    // Starts at a value that is not -1, so the check shows that a failed search really writes the
    // position.
    int32_t iPos = 7;
    EXPECT_FALSE(m_Gestor.FindTroopInGroup(1, CGestorGruposBase::kGrupoAliado, &iPos));
    EXPECT_EQ(iPos, -1);
    EXPECT_FALSE(m_Gestor.RemoveFromGroup(1, CGestorGruposBase::kGrupoAliado));
    m_Gestor.ClearGroup(CGestorGruposBase::kGrupoSeleccion);
    // The first 1 comes from leaving the allied selection, the 1 and 2 after it from clearing the
    // normal one. The failed removal just before added nothing.
    EXPECT_EQ(m_Gestor.Receivers(CFakeGestorGruposBatalla::kMsgDeselect), (std::vector<uint32_t>{1, 1, 2}));
}

// No frame and no Update runs between sending and checking, so the delivery must happen inside the
// call itself.
TEST_F(GestorGruposTest, OutsideANetworkBattleOrdersGoToTheSelectionAtOnce)
{
    Select({3, 8});
    m_Gestor.m_Deliveries.clear();
    m_Gestor.SendOrderToSelection(Order(12, 500));
    EXPECT_EQ(m_Gestor.Receivers(12), (std::vector<uint32_t>{3, 8}));
}

// The drag goes left and down, so neither corner is the minimum on both axes. Taking each axis
// separately turns (300, 80) and (100, 200) into (100, 80) and (300, 200).
TEST_F(GestorGruposTest, DragBoxSpansBothCornersAndIsDrawnWhileDragging)
{
    ClearDebug();
    m_Gestor.StartSelection(300.0f, 80.0f);
    m_Gestor.UpdateSelection(100.0f, 200.0f);
    TVector2 min;
    TVector2 max;
    m_Gestor.GetSelectionRect(min, max);
    EXPECT_FLOAT_EQ(min.x, 100.0f);
    EXPECT_FLOAT_EQ(min.y, 80.0f);
    EXPECT_FLOAT_EQ(max.x, 300.0f);
    EXPECT_FLOAT_EQ(max.y, 200.0f);
    m_Gestor.Update();
    EXPECT_EQ(GetDebugCounts().uScreenTriangles, 2u);
    EXPECT_EQ(GetDebugCounts().uScreenLines, 4u);
    m_Gestor.EndSelection();
    // The counters add up, so the shapes of the earlier update have to be cleared before checking
    // that a finished drag draws nothing.
    ClearDebug();
    m_Gestor.Update();
    EXPECT_EQ(GetDebugCounts().uScreenTriangles, 0u);
}

TEST_F(NetGroupsTest, AnOrderRunsWhenItsBatchReturnsOnTheSameStepOnBothMachines)
{
    Start(2);
    // Both machines get the same selection, but only machine 1 sends. Machine 0 can therefore
    // carry out the order only if it arrives through the host.
    for (SMachine& m : m_Machines)
        for (uint32_t id : {5u, 6u})
            m.pClientSide->AddToGroup(id, CGestorGruposBase::kGrupoSeleccion);
    uint32_t uSentAt = 0;
    Frame(
        [&](uint32_t i)
        {
            if (i != 1)
                return;
            uSentAt = GetNetLockstep().GetTickCount();
            m_Machines[1].pClientSide->SendOrderToSelection(Order(12, 777));
            m_Machines[1].pClientSide->SendOrderToSelection(Order(CGestorGruposBase::kMsgLocal));
        });
    EXPECT_EQ(m_Machines[1].pClientSide->Receivers(CGestorGruposBase::kMsgLocal),
              (std::vector<uint32_t>{5, 6}))
        << "message 46 never goes over the network";
    // 0 means that the order has not been seen yet on that machine.
    uint32_t uRanAt[2] = {0, 0};
    for (uint32_t f = 0; f < 20; ++f)
        Frame(
            [&](uint32_t i)
            {
                // The logic runs before the managers update, so a delivery noticed here was made
                // during the step before; hence the minus 1.
                if (uRanAt[i] == 0 && !m_Machines[i].pClientSide->Receivers(12).empty())
                    uRanAt[i] = GetNetLockstep().GetTickCount() - 1;
            });
    for (uint32_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(m_Machines[i].pClientSide->Receivers(12), (std::vector<uint32_t>{5, 6})) << i;
        // The troops of a returned order are held in the network group, apart from the selection
        // the player can go on changing.
        EXPECT_EQ(m_Machines[i].pClientSide->GetGroup(CGestorGruposBase::kGrupoRed),
                  (std::vector<uint32_t>{5, 6}));
        EXPECT_EQ(m_Machines[i].pClientSide->m_Deliveries.back().m_P1, 777u);
    }
    EXPECT_EQ(uRanAt[0], uRanAt[1]);
    EXPECT_GT(uRanAt[0], uSentAt) << "on the step the host stamped, never at once";
    EXPECT_TRUE(m_Machines[0].pClientSide->Receivers(CGestorGruposBase::kMsgLocal).empty());
}

// The order is delivered inside the sending frame. After 20 more frames there is still just one
// delivery, so it does not return in a batch, and the other machine never receives it.
TEST_F(NetGroupsTest, TheReinforcementOrderIsCarriedOutOnItsOwnMachineOnly)
{
    // Its parameters are addresses in that machine's memory.
    Start(2);
    for (SMachine& m : m_Machines)
        m.pClientSide->AddToGroup(5, CGestorGruposBase::kGrupoSeleccion);
    Frame(
        [&](uint32_t i)
        {
            if (i == 1)
                m_Machines[1].pClientSide->SendOrderToSelection(Order(CGestorGruposBase::kMsgRefuerzos, 200));
        });
    EXPECT_EQ(m_Machines[1].pClientSide->Receivers(CGestorGruposBase::kMsgRefuerzos),
              std::vector<uint32_t>{5});
    Frames(20);
    EXPECT_EQ(m_Machines[1].pClientSide->Receivers(CGestorGruposBase::kMsgRefuerzos).size(), 1u);
    EXPECT_TRUE(m_Machines[0].pClientSide->Receivers(CGestorGruposBase::kMsgRefuerzos).empty());
}

TEST_F(NetGroupsTest, APeerCannotOrderAnotherPlayersTroops)
{
    Start(2);
    m_pHost->MakeCurrent(1);
    // The client's machine forges a manager for the host's battle player.
    CFakeGestorGruposBatalla forger(m_Machines[1].pStore.get());
    // This manager claims to be the host's battle player but uses the client's store, so its order
    // leaves from network player 2. It is local to the test body and so is gone before TearDown
    // releases that store.
    forger.Init(kJugadorHost);
    forger.AddToGroup(5, CGestorGruposBase::kGrupoSeleccion);
    m_pHost->ClearCurrent();
    Frame(
        [&](uint32_t i)
        {
            if (i == 1)
                forger.SendOrderToSelection(Order(12));
        });
    Frames(20);
    // The host's manager must receive no order, and its network group must stay empty too, so the
    // refusal comes before the troops are taken over.
    EXPECT_TRUE(m_Machines[0].pHostSide->Receivers(12).empty());
    EXPECT_TRUE(m_Machines[0].pHostSide->IsGroupEmpty(CGestorGruposBase::kGrupoRed));
}

// Raising the maximum to four players is what turns team mode on here, although only two machines
// take part. The selection shows up on the other machine in the manager of the same battle player,
// with select messages as for a local one.
TEST_F(NetGroupsTest, TeamPlayShowsTheAlliedSelectionButNotOnesOwn)
{
    Start(4);
    ASSERT_TRUE(m_Machines[1].pClientSide->IsTeamMeleMode());
    m_Machines[1].pClientSide->AddToGroup(5, CGestorGruposBase::kGrupoSeleccion);
    m_Machines[1].pClientSide->AddToGroup(6, CGestorGruposBase::kGrupoSeleccion);
    Frames(20);
    EXPECT_EQ(m_Machines[0].pClientSide->GetGroup(CGestorGruposBase::kGrupoAliado),
              (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(m_Machines[0].pClientSide->Receivers(CFakeGestorGruposBatalla::kMsgSelect),
              (std::vector<uint32_t>{5, 6}));
    EXPECT_TRUE(m_Machines[1].pClientSide->IsGroupEmpty(CGestorGruposBase::kGrupoAliado))
        << "its own selection coming back is ignored";
}

// The answer depends on whether a running lockstep is current. With machine 0 current the pause is
// refused and the sound plays on; with none current it is accepted. The last call resumes, so the
// shared sound manager is not left paused for later tests.
TEST_F(NetGroupsTest, PauseIsRefusedWhileTheLockstepRunsAndOtherwiseReachesTheSound)
{
    Start(2);
    CBattlePause pause;
    m_pHost->MakeCurrent(0);
    EXPECT_FALSE(pause.SetPaused(true));
    EXPECT_FALSE(GetSoundManager().IsPaused());
    m_pHost->ClearCurrent();
    EXPECT_TRUE(pause.SetPaused(true));
    EXPECT_TRUE(pause.IsPaused());
    EXPECT_TRUE(GetSoundManager().IsPaused());
    EXPECT_TRUE(pause.SetPaused(false));
    EXPECT_FALSE(GetSoundManager().IsPaused());
}

// Checks that both machines reach the same state under a long run of mixed orders. It compares the
// number of orders applied as well as a hash of the troops, so a lost order shows up even if
// positions happen to agree.
TEST_F(NetGroupsTest, TwoMachinesRunningTheSameOrdersEndInTheSameTroopState)
{
    Start(2);
    // Each machine keeps its own troops: an order sets a troop's target, every step moves it one unit.
    struct STroop
    {
        int32_t x = 0;
        int32_t tx = 0;
    };
    std::map<uint32_t, STroop> troops[2];
    size_t applied[2] = {0, 0};
    // The fixed seed gives the same sequence of orders on every run, so a failure can be repeated.
    std::mt19937 orders(7);
    uint32_t uSent = 0;
    // Orders are given only in the first 200 frames. The last 60 let those still on their way
    // arrive on both machines before the states are compared.
    for (uint32_t frame = 0; frame < 260; ++frame)
    {
        Frame(
            [&](uint32_t i)
            {
                // Both players order a random selection of their own troops, 200 orders in all.
                CFakeGestorGruposBatalla& mine =
                    i == 0 ? *m_Machines[0].pHostSide : *m_Machines[1].pClientSide;
                if (frame < 200 && uSent < 200 && orders() % 2 == 0)
                {
                    mine.ClearGroup(CGestorGruposBase::kGrupoSeleccion);
                    // The host's troops are 10 to 14 and the client's 20 to 24. The ranges do not
                    // overlap, so no troop takes orders from both players.
                    const uint32_t uBase = i == 0 ? 10 : 20;
                    // The limit is drawn again at every test of the loop, so there are between one
                    // and three additions, and the same troop may be drawn twice.
                    for (uint32_t k = 0; k < 1 + orders() % 3; ++k)
                        mine.AddToGroup(uBase + orders() % 5, CGestorGruposBase::kGrupoSeleccion);
                    mine.SendOrderToSelection(Order(12, orders() % 200));
                    ++uSent;
                }
            });
        for (uint32_t i = 0; i < 2; ++i)
        {
            // The deliveries of this step, in the order the managers made them.
            std::vector<CFakeGestorGruposBatalla::SDelivery> all;
            for (CFakeGestorGruposBatalla* pGestor :
                 {m_Machines[i].pHostSide.get(), m_Machines[i].pClientSide.get()})
            {
                all.insert(all.end(), pGestor->m_Deliveries.begin(), pGestor->m_Deliveries.end());
                // Emptied after every frame so that each delivery is applied once, on the step it
                // was made.
                pGestor->m_Deliveries.clear();
            }
            // Select and deselect messages are recorded in the same list and must not change a
            // target.
            for (const auto& d : all)
                if (d.m_uMsg == 12)
                {
                    troops[i][d.m_uID].tx = static_cast<int32_t>(d.m_P1);
                    ++applied[i];
                }
            // Moving one unit per step makes the position depend on when an order arrived and not
            // only on its target. A troop at 10 with target 12 goes to 11, then 12, and stays
            // there.
            for (auto& [id, t] : troops[i])
                t.x += t.tx > t.x ? 1 : (t.tx < t.x ? -1 : 0);
        }
    }
    // The result depends on the order of the values, which is the same on both machines because
    // the map is walked by ascending id. The cast to 32 bits keeps a negative value from filling
    // the upper half of h, and the unsigned multiplication may wrap.
    auto hash = [](const std::map<uint32_t, STroop>& state)
    {
        uint64_t h = 1469598103934665603ull;
        for (const auto& [id, t] : state)
            for (int32_t v : {static_cast<int32_t>(id), t.x, t.tx})
                h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ull;
        return h;
    };
    EXPECT_EQ(uSent, 200u);
    // Deliveries are counted per troop, and an order to a selection of several troops counts more
    // than once, so the total must exceed the 200 orders sent.
    EXPECT_GT(applied[0], 200u);
    EXPECT_EQ(applied[0], applied[1]);
    EXPECT_EQ(hash(troops[0]), hash(troops[1]));
}
