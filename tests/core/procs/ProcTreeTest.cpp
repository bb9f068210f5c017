// The process tree: the update walk, kills from inside and outside the walk, suspension and services.
#include "core/procs/ProcTree.h"

#include "core/containers/SlabPools.h"

#include "core/procs/LogicStepCounter.h"
#include "core/procs/MemberSerialiser.h"
#include "support/CaseNames.h"
#include "support/RecordingProc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <numeric>
#include <random>

namespace
{
using Names = std::vector<std::string>;

// Runs the process tree with procs that write their updates, stops and frees to a shared journal,
// then compares the names in it with the expected order. Walk empties the journal before one
// UpdateAll, so later journal queries cover that walk and whatever followed it. Hooks on a proc's
// update or stop let a test add, kill or delete procs in the middle of a walk or a kill. Kill
// marks a proc for the walk to free, while KillProc frees at once unless the walk is inside the
// victim or a kill is already running. Further tests cover where nodes are stored, the address
// index, services and start-up and shutdown.
class ProcTreeTest : public ProcTreeFixture
{
protected:
    /// Root -> A(A1, A2(A2a)), B: the shape most tests use.
    void BuildShape()
    {
        // Siblings keep the order they are made in, which fixes the walk as A, A1, A2, A2a, B. B
        // is made last, so it is the current proc afterwards.
        m_Procs["A"] = Make("A");
        m_Procs["A1"] = Make("A1", m_Procs["A"]);
        m_Procs["A2"] = Make("A2", m_Procs["A"]);
        m_Procs["A2a"] = Make("A2a", m_Procs["A2"]);
        m_Procs["B"] = Make("B");
    }
    // Returns just the updates; stops and frees of the same walk stay in the journal for later
    // queries, until the next Walk clears them.
    Names Walk()
    {
        ProcJournal().clear();
        m_pTree->UpdateAll();
        return Journal("update");
    }

    // Plain pointers that are not reset when a proc is freed. After a kill an entry serves as an
    // address to look up and must not be dereferenced.
    std::map<std::string, CRecordingProc*> m_Procs;
};

TEST_F(ProcTreeTest, WalksPreOrderAndSkipsSuspendedSubtrees)
{
    BuildShape();
    EXPECT_EQ(Walk(), (Names{"A", "A1", "A2", "A2a", "B"}));
    m_Procs["A2"]->Suspend();
    EXPECT_TRUE(m_Procs["A2"]->IsSuspended());
    EXPECT_EQ(Walk(), (Names{"A", "A1", "B"}));
    // A2 is still suspended here, so both procs are resumed before the full order is expected
    // again.
    m_Procs["A"]->Suspend();
    EXPECT_EQ(Walk(), (Names{"B"}));
    m_Procs["A"]->Resume();
    m_Procs["A2"]->Resume();
    EXPECT_EQ(Walk(), (Names{"A", "A1", "A2", "A2a", "B"}));
    // Suspension affects updates, not membership: the list of live procs is the same as before.
    EXPECT_EQ(Live(), (Names{"A", "A1", "A2", "A2a", "B"}));
}

TEST_F(ProcTreeTest, ANotReadyTreeDoesNotWalk)
{
    CProcTree tree; // neither registered nor ready
    tree.UpdateAll();
    EXPECT_TRUE(tree.IsActive());
    EXPECT_FALSE(tree.IsReady());
}

TEST_F(ProcTreeTest, ProcsAddedDuringTheWalkBelowTheUpdatedNodeRunInTheSameWalk)
{
    BuildShape();
    CRecordingProc* pA1x = nullptr;
    m_Procs["A1"]->m_OnUpdate = [&](CRecordingProc& self)
    {
        // The hook removes itself, so the later walks in this test do not add more procs.
        self.m_OnUpdate = nullptr;
        // A1x goes below the node being updated and is visited next. Ax is appended to A's
        // children, so it runs after A2 and its subtree.
        pA1x = Make("A1x", &self);
        Make("Ax", m_Procs["A"]);
    };
    EXPECT_EQ(Walk(), (Names{"A", "A1", "A1x", "A2", "A2a", "Ax", "B"}));

    // A1 loses its only child, then gains one in a later walk's update.
    m_pTree->KillProc(pA1x);
    EXPECT_EQ(Walk(), (Names{"A", "A1", "A2", "A2a", "Ax", "B"}));
    m_Procs["A1"]->m_OnUpdate = [this](CRecordingProc& self)
    {
        self.m_OnUpdate = nullptr;
        Make("A1y", &self);
    };
    EXPECT_EQ(Walk(), (Names{"A", "A1", "A1y", "A2", "A2a", "Ax", "B"}));
}

// Writes nothing to the journal, which suits tests that create procs by the thousand or place them
// by hand.
class CBareProc final : public CProc
{
public:
    using CProc::CProc;
};

TEST_F(ProcTreeTest, EveryProcIsFoundWhileThousandsComeAndGo)
{
    // Enough procs to fill many pages of addresses, freed in a scattered order and replaced.
    constexpr size_t kProcs = 3000;
    std::vector<CProc*> procs;
    // Even entries sit at the top level and each odd entry is the child of the one before it,
    // giving 1500 pairs.
    for (size_t i = 0; i < kProcs; ++i)
        procs.push_back(new CBareProc(i % 2 == 0 ? nullptr : procs.back()));
    // Counts the entries whose address leads back to their own node and compares that with the
    // tree's count, so a lost entry and a stale one both show up.
    const auto expectAllFound = [&](const char* pszWhen)
    {
        size_t uFound = 0;
        for (CProc* pProc : procs)
            if (pProc != nullptr && m_pTree->FindNode(pProc) == pProc->GetNode() &&
                pProc->GetNode() != nullptr)
                ++uFound;
        EXPECT_EQ(uFound, m_pTree->GetProcCount()) << pszWhen;
        return uFound;
    };
    EXPECT_EQ(expectAllFound("built"), kProcs);

    // Every proc but a few small clusters goes, so whole pages of addresses empty out on the way.
    std::vector<uintptr_t> gone;
    for (size_t k = 0; k < kProcs; ++k)
    {
        // 7 shares no factor with 3000, so each index comes up exactly once in scattered order: 3,
        // 10, 17 and so on.
        const size_t i = (k * 7 + 3) % kProcs;
        // Odd entries go along with their parents. The first ten of every 500 stay, so six
        // clusters, 60 procs in all, survive.
        if (procs[i] == nullptr || i % 2 == 1 || i % 500 < 10)
            continue;
        // Addresses are saved as integers before the kill because the objects are about to be
        // freed.
        gone.push_back(reinterpret_cast<uintptr_t>(procs[i]));
        gone.push_back(reinterpret_cast<uintptr_t>(procs[i + 1]));
        m_pTree->KillProc(procs[i]); // takes its child along
        procs[i] = procs[i + 1] = nullptr;
        if (k % 64 == 0)
            expectAllFound("during the kills");
    }
    // A freed address must simply be absent from the index; the lookup may not read through it.
    for (uintptr_t uAddress : gone)
        EXPECT_EQ(m_pTree->FindNode(reinterpret_cast<const CProc*>(uAddress)), nullptr);
    // 60 procs found plus 2940 saved addresses make up the original 3000.
    EXPECT_EQ(expectAllFound("after the kills") + gone.size(), kProcs);

    // Replacements may land on addresses that were just freed, so the index has to accept an
    // address again after dropping it.
    for (CProc*& pProc : procs)
        if (pProc == nullptr)
            pProc = new CBareProc(nullptr);
    EXPECT_EQ(expectAllFound("replaced"), kProcs);
    m_pTree->KillAll();
    EXPECT_EQ(m_pTree->GetProcCount(), 0u);
}

TEST_F(ProcTreeTest, ProcsOnePerPageAreFoundAsTheirNeighboursGo)
{
    // One proc at the start of each of many pages scattered over 16 MB fills the index's page table to its
    // limit, so pages share probe runs; each page that empties must leave every other page findable.
    constexpr size_t kPage = 4096;
    constexpr size_t kSpan = 4096;
    constexpr size_t kPages = 127;
    // One page more than the span leaves room to round the start up to a page boundary.
    const std::unique_ptr<unsigned char[]> memory(new unsigned char[(kSpan + 1) * kPage]);
    // Rounds up to a multiple of the page size: an address of 5000 gives (5000 + 4095) with the
    // low 12 bits cleared, which is 8192.
    const uintptr_t uFirst = (reinterpret_cast<uintptr_t>(memory.get()) + kPage - 1) & ~(kPage - 1);
    std::vector<size_t> places(kSpan);
    std::iota(places.begin(), places.end(), size_t{0});
    // The seed is fixed, so repeated runs with the same library scatter the pages in the same way.
    std::shuffle(places.begin(), places.end(), std::mt19937(7));
    std::vector<CBareProc*> procs;
    for (size_t i = 0; i < kPages; ++i)
        procs.push_back(new (reinterpret_cast<void*>(uFirst + places[i] * kPage)) CBareProc(nullptr));
    for (size_t k = 0; k < kPages; ++k)
    {
        // 127 is prime, so stepping by 37 empties each page once: 0, 37, 74, 111, 21 and so on.
        const size_t gone = (k * 37) % kPages;
        // The buffer owns the memory, so the destructor is called directly and nothing is deleted.
        // It must also take the proc out of the tree.
        procs[gone]->~CBareProc();
        procs[gone] = nullptr;
        // All remaining procs are looked up after each removal, so a broken probe run is reported
        // at the step that broke it.
        size_t uLost = 0;
        for (const CBareProc* pProc : procs)
            if (pProc != nullptr && m_pTree->FindNode(pProc) == nullptr)
                ++uLost;
        EXPECT_EQ(uLost, 0u) << "after " << k + 1 << " pages emptied";
    }
    EXPECT_EQ(m_pTree->GetProcCount(), 0u);
}

// Kills requested from inside Update, by the proc named first, of the proc named second.
struct SKillCase
{
    const char* pszKiller;
    const char* pszVictim;
    bool bNow; ///< CProcTree::KillProc rather than CProc::Kill
    // Updates in the walk during which the kill is asked for.
    Names firstWalk;
    // Compared with both the stops and the frees of the first walk, so the two must happen in the
    // same order. It is empty when the victim has to wait for the next walk.
    Names stoppedInFirstWalk;
    // Updates in the following walk, and also the procs that are still live after it.
    Names secondWalk;
};

// GoogleTest picks this overload up to print the parameter, which makes a failing case readable.
void PrintTo(const SKillCase& c, std::ostream* os)
{
    *os << c.pszKiller << " Kills " << c.pszVictim << (c.bNow ? " Now" : " AtTheWalk");
}

class ProcTreeKillTest : public ProcTreeTest, public ::testing::WithParamInterface<SKillCase>
{
};

TEST_P(ProcTreeKillTest, FreesKilledSubtreesOnceAndKeepsWalking)
{
    const SKillCase& kill = GetParam();
    BuildShape();
    // Looked up before the walk, because the hook needs the pointer while the tree is changing.
    CRecordingProc* pVictim = m_Procs[kill.pszVictim];
    const bool bNow = kill.bNow;
    m_Procs[kill.pszKiller]->m_OnUpdate = [this, pVictim, bNow](CRecordingProc& self)
    {
        self.m_OnUpdate = nullptr;
        if (bNow)
        {
            m_pTree->KillProc(pVictim);
        }
        else
        {
            pVictim->Kill();
            pVictim->Kill(); // twice: still one stop and one free
        }
    };
    EXPECT_EQ(Walk(), kill.firstWalk);
    EXPECT_EQ(Journal("stop"), kill.stoppedInFirstWalk);
    EXPECT_EQ(Journal("free"), kill.stoppedInFirstWalk);
    // This walk clears the journal, so the first walk's stops and frees have to be checked before
    // it.
    const Names stillRunning = Walk();
    EXPECT_EQ(stillRunning, kill.secondWalk);
    EXPECT_EQ(Live(), kill.secondWalk);
    const Names lateStops = Journal("stop");
    Names all = kill.stoppedInFirstWalk;
    all.insert(all.end(), lateStops.begin(), lateStops.end());
    // The shape has five procs. When B kills A, the first walk stops none, the second stops four
    // and B still runs, which makes 4 + 1 = 5.
    EXPECT_EQ(all.size() + stillRunning.size(), 5u) << "every proc is stopped exactly once or still runs";
    EXPECT_EQ(m_pTree->GetProcCount(), stillRunning.size());
}

// In each row the stopped names and the second walk's names add up to the five procs, except where
// B kills A: there the four stops come in the second walk.
INSTANTIATE_TEST_SUITE_P(
    Kills, ProcTreeKillTest,
    ::testing::Values(
        // Itself: not descended into, freed children first as the walk leaves it.
        SKillCase{"A2", "A2", false, {"A", "A1", "A2", "B"}, {"A2a", "A2"}, {"A", "A1", "B"}},
        // A later sibling: skipped and freed in the same walk.
        SKillCase{"A", "B", false, {"A", "A1", "A2", "A2a"}, {"B"}, {"A", "A1", "A2", "A2a"}},
        // An earlier sibling, already left: freed by the next walk.
        SKillCase{"B", "A", false, {"A", "A1", "A2", "A2a", "B"}, {}, {"B"}},
        // Its parent: the rest of the parent's subtree still runs, then all is freed on leaving it.
        SKillCase{"A1", "A", false, {"A", "A1", "A2", "A2a", "B"}, {"A2a", "A2", "A1", "A"}, {"B"}},
        // At once, a sibling outside the walk's path: gone before the walk reaches it.
        SKillCase{"A1", "A2", true, {"A", "A1", "B"}, {"A2a", "A2"}, {"A", "A1", "B"}},
        // At once, itself or an ancestor: held back until the walk leaves it, never freed under it.
        SKillCase{"A2a", "A2a", true, {"A", "A1", "A2", "A2a", "B"}, {"A2a"}, {"A", "A1", "A2", "B"}},
        SKillCase{"A2a", "A", true, {"A", "A1", "A2", "A2a", "B"}, {"A2a", "A2", "A1", "A"}, {"B"}}),
    SCaseNameFromPrint());

// Many rounds of kills and additions under one parent, from outside the walk and from inside it, before and
// after the updated proc, with a burst that removes most children at once: the walk keeps the order of the
// children as they were added.
TEST_F(ProcTreeTest, ChurnKeepsTheWalkInTheOrderChildrenWereAdded)
{
    CRecordingProc* pParent = Make("P");
    std::vector<CRecordingProc*> kids;
    int iNextName = 0;
    // Numbers are not reused, so the names alone show the order in which the children were added.
    const auto addKid = [&] { return Make("k" + std::to_string(iNextName++), pParent); };
    const auto names = [](const std::vector<CRecordingProc*>& procs)
    {
        Names out{"P"};
        for (const CRecordingProc* pProc : procs)
            out.push_back(pProc->m_Name);
        return out;
    };
    for (int i = 0; i < 40; ++i)
        kids.push_back(addKid());
    for (size_t round = 0; round < 30; ++round)
    {
        if (round == 10)
        {
            // Two of every three at once, outside the walk.
            std::vector<CRecordingProc*> kept;
            // Round 10 starts with 30 children; every third one stays, which leaves 10, and the 20
            // new ones bring the count back to 30.
            for (size_t i = 0; i < kids.size(); ++i)
            {
                if (i % 3 == 0)
                    kept.push_back(kids[i]);
                else
                    m_pTree->KillProc(kids[i]);
            }
            kids = kept;
            for (int i = 0; i < 20; ++i)
                kids.push_back(addKid());
        }
        // A different position is hit each round, outside the walk, and a new child at the end
        // keeps the count level.
        const size_t outside = (round * 7) % kids.size();
        m_pTree->KillProc(kids[outside]);
        kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(outside));
        kids.push_back(addKid());

        // Moves within two places of the middle, so both updater - 3 and updater + 2 stay inside
        // the list. In round 0, 40 children give 20 + 0 - 2 = 18, with victims 15 and 20; in round
        // 29, 11 children give 7, with victims 4 and 9.
        const size_t updater = kids.size() / 2 + round % 5 - 2;
        CRecordingProc* pLater = kids[updater + 2];
        CRecordingProc* pEarlier = kids[updater - 3];
        CRecordingProc* pAdded = nullptr;
        kids[updater]->m_OnUpdate = [&](CRecordingProc& self)
        {
            self.m_OnUpdate = nullptr;
            // The walk has not reached this one yet, so it is marked, then passed over without an
            // update and freed in the same walk.
            pLater->Kill();
            // This one has already been updated and left, so it can be freed at once. Its name
            // still belongs in the expected updates.
            m_pTree->KillProc(pEarlier);
            pAdded = addKid();
        };
        // Only the later victim is taken out of the expected updates.
        std::vector<CRecordingProc*> updated = kids;
        updated.erase(updated.begin() + static_cast<std::ptrdiff_t>(updater + 2));
        const Names expected = names(updated);
        Names walked = Walk();
        ASSERT_NE(pAdded, nullptr);
        // The child added by the hook is last under P, so it is checked and removed before the
        // rest is compared.
        ASSERT_EQ(walked.back(), pAdded->m_Name)
            << "round " << round << ": a proc added in the walk runs in it";
        walked.pop_back();
        ASSERT_EQ(walked, expected) << "round " << round;

        // The higher index is erased first; the other order would shift it by one.
        kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(updater + 2));
        kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(updater - 3));
        kids.push_back(pAdded);
        ASSERT_EQ(Live(), names(kids)) << "round " << round;
    }
    EXPECT_EQ(Walk(), names(kids));
}

TEST_F(ProcTreeTest, ChildrenAndArchiveNumbersHoldWhileTheWalkClosesHoles)
{
    CRecordingProc* pParent = Make("P");
    std::vector<CRecordingProc*> kids;
    for (int i = 0; i < 10; ++i)
        kids.push_back(Make("k" + std::to_string(i), pParent));
    // A grandchild, so the moving of children is also tested with a subtree below one of them.
    Make("k5a", kids[5]);
    // Two holes early in the array, so the walk moves every later child down as it reads it.
    m_pTree->KillProc(kids[1]);
    m_pTree->KillProc(kids[3]);
    Names seen;
    int32_t iTag = 0;
    kids[7]->m_OnUpdate = [&](CRecordingProc& self)
    {
        self.m_OnUpdate = nullptr;
        // Taken in the middle of the walk, when part of the child array has been moved: no child
        // may be missing or appear twice.
        seen = Live();
        ASSERT_TRUE(ArchiveContextInit());
        // The status is 1 just while the numbering runs and goes back to 0 before the context is
        // cleared.
        GetArchiveContext().uStatus = 1;
        m_pTree->NumberForArchive(kids[9]);
        iTag = kids[9]->GetFactoryTag();
        GetArchiveContext().uStatus = 0;
        ArchiveContextClear();
        // An earlier sibling the walk has moved goes at once; the walk goes on with the later ones.
        m_pTree->KillProc(kids[6]);
    };
    EXPECT_EQ(Walk(), (Names{"P", "k0", "k2", "k4", "k5", "k5a", "k6", "k7", "k8", "k9"}));
    EXPECT_EQ(seen, (Names{"P", "k0", "k2", "k4", "k5", "k5a", "k6", "k7", "k8", "k9"}));
    // With P as 1, k0, k2, k4, k5, k5a, k6, k7 and k8 take 2 to 9, so k9 gets 10. A child counted
    // twice during the move would raise it.
    EXPECT_EQ(iTag, 10) << "pre-order position, every node counted once";
    EXPECT_EQ(Live(), (Names{"P", "k0", "k2", "k4", "k5", "k5a", "k7", "k8", "k9"}));
    pParent->KillChildren();
    // k6 comes first because it was stopped inside the walk and the journal has not been cleared
    // since.
    EXPECT_EQ(Journal("stop"), (Names{"k6", "k0", "k2", "k4", "k5", "k5a", "k7", "k8", "k9"}));
    EXPECT_EQ(Live(), (Names{"P"}));
}

TEST_F(ProcTreeTest, KillProcStopsChildrenFirstLastChildFirst)
{
    CRecordingProc* pNode = Make("N");
    CRecordingProc* pA = Make("A", pNode);
    Make("A1", pA);
    Make("B", pNode);
    m_pTree->KillProc(pNode);
    // B is N's last child and goes first, then A1 before its parent A, and N itself at the end.
    EXPECT_EQ(Journal("stop"), (Names{"B", "A1", "A", "N"}));
    EXPECT_EQ(Journal("free"), (Names{"B", "A1", "A", "N"}));
    EXPECT_EQ(m_pTree->GetProcCount(), 0u);
}

TEST_F(ProcTreeTest, KillChildrenStopsParentsFirstAndKeepsTheProc)
{
    CRecordingProc* pNode = Make("N");
    CRecordingProc* pA = Make("A", pNode);
    Make("A1", pA);
    Make("B", pNode);
    pNode->KillChildren();
    // Pre-order, unlike KillProc: A is stopped before its own child A1, and B comes last.
    EXPECT_EQ(Journal("stop"), (Names{"A", "A1", "B"}));
    EXPECT_EQ(Live(), (Names{"N"}));
    EXPECT_TRUE(pNode->IsAttached());
}

TEST_F(ProcTreeTest, KillChildrenOfAnAncestorDuringTheWalkWaitsForTheWalk)
{
    BuildShape();
    m_Procs["A2a"]->m_OnUpdate = [this](CRecordingProc& self)
    {
        self.m_OnUpdate = nullptr;
        // The walk is inside A, A2 and A2a at this point, so nothing on that path can be freed
        // yet. A2a and then A2 go as the walk leaves them.
        m_Procs["A"]->KillChildren();
    };
    EXPECT_EQ(Walk(), (Names{"A", "A1", "A2", "A2a", "B"}));
    EXPECT_EQ(Journal("stop"), (Names{"A2a", "A2"}));
    EXPECT_EQ(Live(), (Names{"A", "A1", "B"})) << "A1 was left before the request";
    EXPECT_TRUE(m_Procs["A1"]->IsDead());
    // A1 was marked after its turn had passed; this walk frees it without updating it.
    EXPECT_EQ(Walk(), (Names{"A", "B"}));
    EXPECT_EQ(Journal("stop"), (Names{"A1"}));
    EXPECT_EQ(Live(), (Names{"A", "B"}));
}

TEST_F(ProcTreeTest, CallbacksOfAKillMayKillAndCreateSafely)
{
    BuildShape();
    // A stop that kills its parent's sibling and a proc that is being freed with it, and adds a proc.
    m_Procs["A2a"]->m_OnStop = [this](CRecordingProc&)
    {
        // A kill is already in progress, so B is just marked, although it lies outside the subtree
        // being freed.
        m_pTree->KillProc(m_Procs["B"]);
        m_pTree->KillProc(m_Procs["A1"]);
        // Joins a parent that is itself being killed. The running kill has to pick it up, or it
        // would be left below a freed node.
        Make("late", m_Procs["A"]);
    };
    m_pTree->KillProc(m_Procs["A"]);
    // Once A2 is gone, the new proc is A's last child, so it stops before A1. A1 was also named by
    // the hook, yet it stops once.
    EXPECT_EQ(Journal("stop"), (Names{"A2a", "A2", "late", "A1", "A"}));
    EXPECT_EQ(Live(), (Names{"B"})) << "a kill requested from a kill is left to the walk";
    EXPECT_TRUE(m_Procs["B"]->IsDead());
    Walk();
    EXPECT_EQ(Live(), (Names{}));
}

TEST_F(ProcTreeTest, DeletingAnAttachedProcTakesItsSubtree)
{
    BuildShape();
    delete m_Procs["A2"];
    // Deleting a proc directly does not stop the proc itself, but its descendants are still
    // stopped.
    EXPECT_EQ(Journal("stop"), (Names{"A2a"}));
    // The deleted proc's own destructor reports first; its child is freed after that.
    EXPECT_EQ(Journal("free"), (Names{"A2", "A2a"}));
    EXPECT_EQ(Live(), (Names{"A", "A1", "B"}));
    EXPECT_EQ(m_pTree->FindNode(m_Procs["A2"]), nullptr);
}

TEST_F(ProcTreeTest, DeletingAStoppedProcBeforeItsKillFreesItIsFreedOnce)
{
    // Children are all stopped before any is freed: B's stop deletes A, stopped but still in the tree.
    CRecordingProc* pNode = Make("N");
    CRecordingProc* pA = Make("A", pNode);
    CRecordingProc* pB = Make("B", pNode);
    // A has had its stop but still has a node, so the destructor must detach it before the freeing
    // pass gets there.
    pB->m_OnStop = [pA](CRecordingProc&) { delete pA; };
    pNode->KillChildren();
    EXPECT_EQ(Journal("stop"), (Names{"A", "B"}));
    EXPECT_EQ(Journal("free"), (Names{"A", "B"}));
    EXPECT_EQ(Live(), (Names{"N"}));
}

TEST_F(ProcTreeTest, DeletingTheProcBeingUpdatedLeavesItsNodeToTheWalk)
{
    BuildShape();
    m_Procs["A2"]->m_OnUpdate = [](CRecordingProc& self) { delete &self; };
    // A2a gets no update: once its parent has deleted itself, the walk does not descend.
    EXPECT_EQ(Walk(), (Names{"A", "A1", "A2", "B"}));
    EXPECT_EQ(Live(), (Names{"A", "A1", "B"}));
    // The walk still holds A2's node when the object goes, so the node must last until the walk
    // leaves it.
    EXPECT_EQ(Journal("free"), (Names{"A2", "A2a"}));
}

// A proc made with `new` carries its node in front of it; the other ways of making one take the tree's nodes.
/// Polymorphic, so the ABI puts it first.
class CFirstBase
{
public:
    virtual ~CFirstBase() = default;
    uint64_t m_uPad = 0;
};

/// The proc base lies after another base, so its address is not the allocation's.
class CSecondBaseProc final : public CFirstBase, public CRecordingProc
{
public:
    CSecondBaseProc(CProc* pParent, const std::string& name) : CRecordingProc(pParent, name) {}
};

// Asks for a stricter alignment than plain new usually gives. Its cases expect a 64-byte aligned
// proc whose node is not in front of it.
class alignas(64) CAlignedProc final : public CRecordingProc
{
public:
    CAlignedProc(CProc* pParent, const std::string& name) : CRecordingProc(pParent, name) {}
};

// Created on first use and not deleted, so the pools remain valid while static objects are
// destroyed at exit.
CSlabPools& PooledProcPools()
{
    static CSlabPools* s_pPools = new CSlabPools;
    return *s_pPools;
}

/// Made in slab pools, node in front, as the soldiers are.
class CPooledProc final : public CRecordingProc
{
public:
    CPooledProc(CProc* pParent, const std::string& name) : CRecordingProc(pParent, name) {}
    static void* operator new(std::size_t size) { return NewInPools(size, PooledProcPools()); }
    // No pool is passed here, so the shared operator has to work out from the memory alone where
    // it must go back.
    static void operator delete(void* pMemory) noexcept { CProc::operator delete(pMemory); }
    // A slot holds the node and the proc together, so the size class is chosen from the sum of
    // both sizes.
    static CSlabPool& Pool() { return *PooledProcPools().ClassOf(sizeof(SProcNode) + sizeof(CPooledProc)); }
};

// The values index the name table in PrintTo, so a new one needs a name at the same position.
enum class EProcMaking
{
    New,
    NothrowNew,
    SecondBase,
    MadeWhileItsNewRuns, ///< another proc's new-expression runs between its allocation and its construction
    OverAligned,
    Pooled,
};

// Also used as an index into a name table in PrintTo, so the two orders must match.
enum class EProcEnd
{
    KilledAndWalked,
    DeletedInItsUpdate,
    DeletedOutside,
};

struct SProcHomeCase
{
    EProcMaking making;
    EProcEnd end;
    // Whether the node is expected to end exactly where the proc begins.
    bool bFrontNode;
};

void PrintTo(const SProcHomeCase& c, std::ostream* os)
{
    static const char* const s_apszMakings[] = {
        "New", "NothrowNew", "SecondBase", "MadeWhileItsNewRuns", "OverAligned", "Pooled"};
    static const char* const s_apszEnds[] = {"KilledAndWalked", "DeletedInItsUpdate", "DeletedOutside"};
    *os << s_apszMakings[static_cast<int>(c.making)] << " " << s_apszEnds[static_cast<int>(c.end)];
}

class ProcHomeTest : public ProcTreeTest, public ::testing::WithParamInterface<SProcHomeCase>
{
protected:
    CRecordingProc* MakeX(CProc* pParent)
    {
        switch (GetParam().making)
        {
        case EProcMaking::New:
            return new CRecordingProc(pParent, "X");
        case EProcMaking::NothrowNew:
            return new (std::nothrow) CRecordingProc(pParent, "X");
        case EProcMaking::SecondBase:
            return new CSecondBaseProc(pParent, "X");
        case EProcMaking::MadeWhileItsNewRuns:
            // Storage for X is allocated first, then the argument creates W, and only then is X
            // constructed. W ends up as P's child and X as W's.
            return new CRecordingProc(new CRecordingProc(pParent, "W"), "X");
        case EProcMaking::OverAligned:
            return new CAlignedProc(pParent, "X");
        case EProcMaking::Pooled:
            return new CPooledProc(pParent, "X");
        }
        return nullptr;
    }
};

TEST_P(ProcHomeTest, EveryWayOfMakingAProcWalksAndFreesOnce)
{
    const SProcHomeCase& c = GetParam();
    CRecordingProc* pP = Make("P");
    CRecordingProc* pX = MakeX(pP);
    ASSERT_NE(pX, nullptr);
    Make("Xc", pX);
    Make("Q", pP);
    // Compares addresses as bytes: a front node starts exactly sizeof(SProcNode) before the proc.
    const bool bFront =
        reinterpret_cast<const char*>(pX->GetNode()) + sizeof(SProcNode) == reinterpret_cast<const char*>(pX);
    EXPECT_EQ(bFront, c.bFrontNode);
    if (c.making == EProcMaking::OverAligned)
    {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pX) % 64, 0u);
    }
    // Read after X was made, so it includes X's own slot.
    const size_t uPooledBefore = c.making == EProcMaking::Pooled ? CPooledProc::Pool().LiveCount() : 0;
    if (c.making == EProcMaking::Pooled)
    {
        EXPECT_TRUE(CPooledProc::Pool().Owns(pX));
        EXPECT_GE(uPooledBefore, 1u);
    }
    // Taken from the tree and not written out, because one way of making X adds W as well.
    const Names before = Live();
    EXPECT_EQ(Walk(), before);

    // Deleting outside a walk does not go through Walk, so the journal is cleared here for all
    // three endings.
    ProcJournal().clear();
    if (c.end == EProcEnd::KilledAndWalked)
    {
        pX->Kill();
        Walk();
    }
    else if (c.end == EProcEnd::DeletedInItsUpdate)
    {
        pX->m_OnUpdate = [](CRecordingProc& self) { delete &self; };
        Walk();
    }
    else
        delete pX;
    Names freed = Journal("free");
    // Sorted because the order depends on the ending: a direct delete frees X before Xc, while a
    // kill frees the child first.
    std::sort(freed.begin(), freed.end());
    EXPECT_EQ(freed, (Names{"X", "Xc"}));
    EXPECT_EQ(m_pTree->FindNode(pX), nullptr);
    Names after = before;
    std::erase_if(after, [](const std::string& name) { return name == "X" || name == "Xc"; });
    EXPECT_EQ(Live(), after);
    EXPECT_EQ(Walk(), after);
    EXPECT_EQ(m_pTree->GetProcCount(), after.size());
    // The slot went back to its pool, whichever way the proc ended.
    if (c.making == EProcMaking::Pooled)
    {
        EXPECT_EQ(CPooledProc::Pool().LiveCount(), uPooledBefore - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Homes, ProcHomeTest,
    ::testing::Values(SProcHomeCase{EProcMaking::New, EProcEnd::KilledAndWalked, true},
                      SProcHomeCase{EProcMaking::New, EProcEnd::DeletedInItsUpdate, true},
                      SProcHomeCase{EProcMaking::New, EProcEnd::DeletedOutside, true},
                      SProcHomeCase{EProcMaking::NothrowNew, EProcEnd::DeletedInItsUpdate, true},
                      SProcHomeCase{EProcMaking::SecondBase, EProcEnd::KilledAndWalked, false},
                      SProcHomeCase{EProcMaking::SecondBase, EProcEnd::DeletedInItsUpdate, false},
                      SProcHomeCase{EProcMaking::SecondBase, EProcEnd::DeletedOutside, false},
                      SProcHomeCase{EProcMaking::MadeWhileItsNewRuns, EProcEnd::KilledAndWalked, false},
                      SProcHomeCase{EProcMaking::MadeWhileItsNewRuns, EProcEnd::DeletedInItsUpdate, false},
                      SProcHomeCase{EProcMaking::OverAligned, EProcEnd::DeletedInItsUpdate, false},
                      SProcHomeCase{EProcMaking::OverAligned, EProcEnd::DeletedOutside, false},
                      SProcHomeCase{EProcMaking::Pooled, EProcEnd::KilledAndWalked, true},
                      SProcHomeCase{EProcMaking::Pooled, EProcEnd::DeletedInItsUpdate, true},
                      SProcHomeCase{EProcMaking::Pooled, EProcEnd::DeletedOutside, true}),
    SCaseNameFromPrint());

TEST_F(ProcTreeTest, AProcOnTheStackJoinsTheTreeUntilItGoes)
{
    CRecordingProc* pP = Make("P");
    {
        // Automatic storage: leaving the block runs the destructor, which must detach S and free
        // its heap-made child Sc.
        CRecordingProc onStack(pP, "S");
        Make("Sc", &onStack);
        EXPECT_EQ(Walk(), (Names{"P", "S", "Sc"}));
    }
    EXPECT_EQ(Journal("free"), (Names{"S", "Sc"}));
    EXPECT_EQ(Live(), (Names{"P"}));
    EXPECT_EQ(m_pTree->GetProcCount(), 1u);
}

TEST_F(ProcTreeTest, ParentsAndCurrentProc)
{
    BuildShape();
    // A has no proc above it, just the tree's root, so its parent is null.
    EXPECT_EQ(m_pTree->GetParentProc(m_Procs["A"]), nullptr);
    EXPECT_EQ(m_pTree->GetParentProc(m_Procs["A2a"]), m_Procs["A2"]);
    EXPECT_EQ(m_pTree->GetParentProc(nullptr), nullptr);
    EXPECT_EQ(m_pTree->AddProc(m_Procs["A"], nullptr), nullptr) << "a proc joins once";
    // Making a proc makes it the current one, and B was made last.
    EXPECT_EQ(m_pTree->GetCurrentProc(), m_Procs["B"]);
    Walk();
    EXPECT_EQ(m_pTree->GetCurrentProc(), nullptr);
}

// The lookup goes by type; the value just sets the instances apart.
struct SServiceA
{
    int iValue;
};

/// A proc that attaches a service while it is built, as services do.
class CServiceProc final : public CRecordingProc
{
public:
    // The base constructor has already joined the tree and become current, so AddService attaches
    // to this proc. Calling it any earlier would attach to another one.
    CServiceProc(CProc* pParent, const std::string& name, SServiceA* pService) : CRecordingProc(pParent, name)
    {
        GetTree()->AddService(pService);
    }
};

TEST_F(ProcTreeTest, ServicesAreFoundFromTheCurrentNodeUpwardsNewestFirst)
{
    SServiceA parentService{1};
    SServiceA childService{2};
    SServiceA laterService{3};
    auto* pParent = new CServiceProc(nullptr, "P", &parentService);
    EXPECT_EQ(m_pTree->FindService<SServiceA>(), &parentService);
    auto* pChild = new CServiceProc(pParent, "C", &childService);
    // C1 has no service of its own and is now current, so the search climbs to C and stops there
    // before reaching P.
    Make("C1", pChild);
    EXPECT_EQ(m_pTree->FindService<SServiceA>(), &childService) << "from a descendant of the child";
    // From S the search goes straight up to P; C is a sibling and is not looked at.
    Make("S", pParent);
    EXPECT_EQ(m_pTree->FindService<SServiceA>(), &parentService) << "from the child's sibling";
    EXPECT_EQ(m_pTree->FindService(ServiceType<int>()), nullptr);
    // S2 is current and gets two services of the same type, first in its constructor and then from
    // outside; the newer one must win.
    new CServiceProc(pParent, "S2", &childService);
    m_pTree->AddService(&laterService);
    EXPECT_EQ(m_pTree->FindService<SServiceA>(), &laterService) << "a later attachment hides an earlier one";
    Walk();
    EXPECT_EQ(m_pTree->FindService<SServiceA>(), nullptr) << "no current node after a walk";
    // With no current node there is nothing to attach to, so the call leaves no service behind.
    m_pTree->AddService(&laterService);
    EXPECT_EQ(m_pTree->FindService<SServiceA>(), nullptr);
}

TEST_F(ProcTreeTest, AServiceAttachedToAnEarlierProcIsFoundBelowItOnly)
{
    SServiceA late{4};
    auto* pParent = Make("P");
    Make("Other");
    // The current node is now another proc; the service still goes to the one named.
    m_pTree->AddServiceTo(pParent, &late);
    // The current proc is Other, a sibling of P, so P's service is not on the path upwards.
    EXPECT_EQ(m_pTree->FindService<SServiceA>(), nullptr);
    Make("C", pParent);
    EXPECT_EQ(m_pTree->FindService<SServiceA>(), &late);
    m_pTree->AddServiceTo(nullptr, &late);
}

TEST_F(ProcTreeTest, AFreedCurrentNodeIsForgotten)
{
    SServiceA service{1};
    auto* pProc = new CServiceProc(nullptr, "P", &service);
    m_pTree->KillProc(pProc);
    // Freeing the current proc has to reset the current node too, or the service lookup below
    // would start from freed memory.
    EXPECT_EQ(m_pTree->GetCurrentProc(), nullptr);
    EXPECT_EQ(m_pTree->FindService<SServiceA>(), nullptr);
}

TEST_F(ProcTreeTest, InitZeroesStepsAndSerialsAndShutdownFreesEverything)
{
    BuildShape();
    m_pTree->Shutdown();
    // The top-level procs also go last first, each with its descendants ahead of it.
    EXPECT_EQ(Journal("stop"), (Names{"B", "A2a", "A2", "A1", "A"}));
    EXPECT_EQ(Journal("free").size(), 5u);
    delete m_pTree;
    // Set to something other than zero, so reading zero later shows that Init did the reset.
    SetLogicStepCounter(12);
    m_pTree = CProcTree::Init();
    ASSERT_NE(m_pTree, nullptr);
    EXPECT_EQ(GetLogicStepCounter(), 0u);
    EXPECT_EQ(m_pTree->GetNextSerial(), 0u);
}

TEST_F(ProcTreeTest, ProcsWithoutATreeStandAlone)
{
    // After this a new proc finds no tree to join, so it gets no node.
    m_pTree->Shutdown();
    CRecordingProc loose(nullptr, "loose");
    EXPECT_EQ(loose.GetTree(), nullptr);
    EXPECT_EQ(loose.GetNode(), nullptr);
    // With no node behind it, each of these calls has to return without doing anything.
    loose.Kill();
    loose.Suspend();
    loose.KillChildren();
    EXPECT_FALSE(loose.IsAttached());
}
} // namespace
