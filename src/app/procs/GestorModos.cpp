// svcGestorModos: starting and stopping the modes of the modes script, and the list of running modes.
#include "app/procs/GestorModos.h"

#include "app/plugins/Plugins.h"
#include "app/procs/GameMode.h"
#include "app/procs/GameModeBaseProc.h"
#include "app/procs/ModeParams.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/Proc.h"
#include "platform/Log.h"

#include <algorithm>
#include <vector>

namespace
{

// Keeps a list with one node per started mode root and an index from mode code to the current
// node. StartMode finds the script entry, has the object factory build its procs, then lists and
// indexes the root; StopMode only marks the node and kills the root. The node outlives the stop
// until RemoveModeNode is called, so an old root and its replacement can be listed under one code
// at the same time. Init must come before any start, and Clear makes a new Init possible.
constexpr uint32_t kInitialModeNodes = 4;

void LogModos(const std::string& text)
{
    platform::LogLine("game modes: " + text);
}

/// The procs directly below a node.
std::vector<CProc*> ChildProcs(const SProcNode* pNode)
{
    std::vector<CProc*> procs;
    for (const SProcNode* pChild = pNode != nullptr ? pNode->FirstChild() : nullptr; pChild != nullptr;
         pChild = pChild->NextSibling())
        procs.push_back(pChild->pProc);
    return procs;
}
} // namespace

void EndGameWithoutMode()
{
    LogModos("no mode is running; the game ends");
    if (const auto pfnRequestQuit = Plugins().pfnRequestQuit)
        pfnRequestQuit();
    else
        LogModos("no program quit is registered; the game cannot end by itself");
}

svcGestorModos::svcGestorModos(CGameModeBaseProc* pOwner) : m_pOwner(pOwner)
{
    m_Tree.Attach(this);
    // This second entry is the type under which CGameStartupProc looks the manager up.
    m_Tree.Attach<IModeStarter>(this);
}

svcGestorModos::~svcGestorModos()
{
    Clear();
}

bool svcGestorModos::Init(const StrHandle& hScript, CProc* pParent)
{
    if (m_bInit)
        return false;
    m_listaModos.Init(kInitialModeNodes);
    m_modeIndex.Init();
    // Set before the script is read, so a failed load still leaves a usable empty list, and a
    // second Init is refused until Clear has run.
    m_bInit = true;
    m_pProcParentModos = pParent;
    if (!hScript)
        return false;
    // Loading into a local node keeps m_modesScript untouched when the read fails.
    CSBNode script;
    if (!script.LoadFile(hScript))
    {
        LogModos("the modes script \"" + std::string(hScript.Text()) + "\" could not be read");
        return false;
    }
    m_modesScript = script;
    m_scriptModosName = hScript;
    if (!m_modesScript.HasKey("MODES"))
        LogModos("the modes script \"" + std::string(hScript.Text()) + "\" has no MODES");
    return true;
}

CSBNode svcGestorModos::FindModeEntry(uint32_t uCode) const
{
    const CSBNode modes = m_modesScript.GetChild("MODES");
    const uint32_t uCount = modes.GetCount();
    for (uint32_t i = 0; i < uCount; ++i)
    {
        CSBNode entry = modes.GetChildAt(i);
        const CSBNode code = entry.GetChild("MODO");
        // The kind is checked before the number is read, so an entry whose MODO is missing or not
        // a number is skipped. With duplicate codes the first entry wins.
        if (!code.IsEmpty() && code.GetData()->uKind == SB_KIND_KEYED_NUMBER &&
            static_cast<uint32_t>(code.GetInt(0)) == uCode)
            return entry;
    }
    return CSBNode();
}

bool svcGestorModos::HasMode(uint32_t uCode) const
{
    return m_bInit && !FindModeEntry(uCode).IsEmpty();
}

svcGestorModos::MODE_NODE* svcGestorModos::FindIndexed(uint32_t uCode) const
{
    return m_bInit ? static_cast<MODE_NODE*>(m_modeIndex.Find(uCode)) : nullptr;
}

bool svcGestorModos::IsRootAlive(const MODE_NODE& node) const
{
    const CProcTree* pTree = m_Tree.GetTree();
    // The order matters: the tree lookup compares the stored pointer first, and GetSerial is
    // called only on a proc that is still in the tree. The serial then rejects a new proc that was
    // allocated at a freed root's address.
    return node.pRootProc != nullptr && pTree != nullptr && pTree->FindNode(node.pRootProc) != nullptr &&
           node.pRootProc->GetSerial() == node.uRootSerial;
}

bool svcGestorModos::IsRunning(const MODE_NODE& node) const
{
    // IsRootAlive has to come before IsDead, because the stored root may already be freed. A root
    // killed by other means than StopMode also counts as not running.
    return node.pModeBaseProc != nullptr && IsRootAlive(node) && !node.pModeBaseProc->IsDead();
}

bool svcGestorModos::IsModeRunning(uint32_t uCode) const
{
    const MODE_NODE* pNode = FindIndexed(uCode);
    return pNode != nullptr && IsRunning(*pNode);
}

bool svcGestorModos::IsAnyModeRunning() const
{
    if (!m_bInit)
        return false;
    for (const auto* pItem = m_listaModos.GetFirst(); pItem != nullptr; pItem = pItem->m_pNext)
        if (IsRunning(pItem->m_data))
            return true;
    return false;
}

void svcGestorModos::ReleaseNode(MODE_NODE* pNode)
{
    // The code may already belong to a newer node. If mode X is stopped and restarted before its
    // old root goes, the index holds the new node, and releasing the old one must not remove that
    // entry.
    if (FindIndexed(pNode->uFliID) == pNode)
        m_modeIndex.Remove(pNode->uFliID);
    m_listaModos.Release(CPoolList<MODE_NODE>::NodeOf(pNode));
}

void svcGestorModos::DropStale(MODE_NODE* pNode)
{
    if (!IsRootAlive(*pNode))
    {
        ReleaseNode(pNode);
        return;
    }
    // The old root still removes its own node when the walk frees it.
    m_modeIndex.Remove(pNode->uFliID);
}

bool svcGestorModos::FailStart(uint32_t uCode, const char* reason)
{
    LogModos("mode " + ModeCodeText(uCode) + " not started: " + reason);
    // Refusing a mode that is already running does not end the game, since that mode still counts
    // here; a failed first start does.
    if (!IsAnyModeRunning())
        EndGameWithoutMode();
    return false;
}

bool svcGestorModos::StartMode(uint32_t uCode, bool bForce)
{
    if (!m_bInit)
        return FailStart(uCode, "the mode manager is not initialised");
    if (MODE_NODE* pIndexed = FindIndexed(uCode))
    {
        // A node that is not running gives up its code here so that the new node can be indexed
        // under it. A running one blocks the start unless bForce is set.
        if (!IsRunning(*pIndexed))
            DropStale(pIndexed);
        else if (!bForce)
            return FailStart(uCode, "it is already running");
    }
    const CSBNode entry = FindModeEntry(uCode);
    if (entry.IsEmpty())
        return FailStart(uCode, "it is not in the modes script");
    if (entry.GetChild("START_PROCS").GetCount() == 0)
        return FailStart(uCode, "it has no procs");
    CProcTree* pTree = m_Tree.GetTree();
    if (pTree == nullptr)
        return FailStart(uCode, "there is no process tree");
    // An unknown parent puts the procs at the top of the tree, as the tree itself does.
    const SProcNode* pParentNode = pTree->FindNode(m_pProcParentModos);
    if (pParentNode == nullptr)
        pParentNode = &pTree->GetRoot();
    // This snapshot is what lets a failed start tell its own procs from older ones. With A below
    // the parent before and A, B and C after, only B and C are killed.
    const std::vector<CProc*> before = ChildProcs(pParentNode);

    CProc* pRoot = CObjectFactory::CreateStartProcs(entry, m_pProcParentModos);
    // The factory's result is not enough: the root may have been removed or killed while the list
    // was being built.
    if (pRoot == nullptr || pTree->FindNode(pRoot) == nullptr || pRoot->IsDead())
    {
        // Nothing half-built stays: every proc this list put under the parent goes.
        for (CProc* pProc : ChildProcs(pParentNode))
            if (std::find(before.begin(), before.end(), pProc) == before.end())
                pTree->KillProc(pProc);
        return FailStart(uCode, "its procs did not build a live root");
    }
    auto* pItem = m_listaModos.PushBack();
    if (pItem == nullptr)
    {
        pTree->KillProc(pRoot);
        return FailStart(uCode, "out of memory");
    }
    // Both pointers start as the same root. StopMode clears the first to mark the stop, while the
    // second stays so that RemoveModeNode can still match the node.
    pItem->m_data = {uCode, pRoot, pRoot, pRoot->GetSerial()};
    m_modeIndex.Insert(uCode, &pItem->m_data, false);
    const IGameMode* pMode = dynamic_cast<const IGameMode*>(pRoot);
    // A differing code is only logged; the node stays indexed under the script's code.
    if (pMode != nullptr && pMode->GetModeCode() != uCode)
        LogModos("mode " + ModeCodeText(uCode) + ": its root calls itself " +
                 ModeCodeText(pMode->GetModeCode()));
    LogModos("mode " + ModeCodeText(uCode) + " started");
    return true;
}

void svcGestorModos::StopMode(uint32_t uCode)
{
    MODE_NODE* pNode = FindIndexed(uCode);
    if (pNode == nullptr || pNode->pModeBaseProc == nullptr)
        return;
    if (IsRootAlive(*pNode))
        pNode->pModeBaseProc->Kill();
    // Cleared even when the root is already gone, so a repeated StopMode returns early and
    // IsRunning reports false at once.
    pNode->pModeBaseProc = nullptr;
    LogModos("mode " + ModeCodeText(uCode) + " stopped");
}

void svcGestorModos::RemoveModeNode(uint32_t uCode, const CProc* pRoot)
{
    if (!m_bInit)
        return;
    if (pRoot == nullptr)
    {
        if (MODE_NODE* pNode = FindIndexed(uCode))
            ReleaseNode(pNode);
        return;
    }
    for (auto* pItem = m_listaModos.GetFirst(); pItem != nullptr; pItem = pItem->m_pNext)
    {
        // Matched by root and not by code, because an old and a new node can share a code.
        if (pItem->m_data.pRootProc == pRoot)
        {
            ReleaseNode(&pItem->m_data);
            // The loop must end here, since the released item can no longer be used to reach the
            // next one.
            return;
        }
    }
}

bool svcGestorModos::RequestModeChange(uint32_t uLeave, uint32_t uEnter)
{
    if (m_pOwner == nullptr)
    {
        LogModos("no game-mode base proc to switch modes");
        return false;
    }
    return m_pOwner->RequestModeChange(uLeave, uEnter);
}

bool svcGestorModos::IsModeChangePending() const
{
    // Both the counting and the due state count as pending.
    return m_pOwner != nullptr && m_pOwner->GetStateInfo().uActState != CGameModeBaseProc::STATE_IDLE;
}

// Frees the nodes without killing their roots. A root that reports its stop afterwards is ignored
// by RemoveModeNode, because m_bInit is then false.
void svcGestorModos::Clear()
{
    m_listaModos.Destroy();
    m_modeIndex.Destroy();
    m_modesScript = CSBNode();
    StrHandleClear(m_scriptModosName);
    m_bInit = false;
}

#include "platform/Safeguards.h"
