// The process tree: the procs of a game, updated once per logic step, with services attached to their nodes.
#pragma once

#include "core/procs/ServiceType.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class CProc;
struct SProcKids;
struct SProcNode;

/// Frees the allocation of a proc made with `new` whose node sits in front of it.
void FreeProcAllocation(SProcNode* pFront);

/// One attached service; the newest entry of a node comes first.
struct SServiceEntry
{
    ServiceTypeKey pKey;
    void* pService; ///< belongs to whoever attached it
    SServiceEntry* pNext;
};

/// 32 bytes. A proc made with `new` carries its node in front of it in the same allocation, so the walk
/// reaches the node and the proc in one place. The children live only in the parent's child array (no
/// sibling links), so the walk reads few bytes per proc and adding or removing one touches no sibling.
struct SProcNode
{
    /// Where the node's memory lives (`uHome`).
    static constexpr uint8_t kHomeBlock = 0;     ///< the tree's blocks
    static constexpr uint8_t kHomeFrontIdle = 1; ///< in front of its proc, not in the tree
    static constexpr uint8_t kHomeFront = 2;     ///< in front of its proc, in the tree
    static constexpr uint8_t kHomeFrontKept = 3; ///< in front of a destroyed proc; freed with the node

    SProcNode* pParent = nullptr; ///< the next free node while the node is in the tree's free list
    SProcKids* pKids = nullptr;   ///< the children as an array, and the services; made on first need
    CProc* pProc = nullptr;       ///< owned by the node; null for the root
    bool bMayHaveKids = false;    ///< set when a child is added; the walk clears it once it finds none
    bool bSuspended = false;
    bool bDead = false;
    bool bAttached : 1 = false; ///< the proc has not been stopped yet
    bool bFreeing : 1 = false;  ///< a kill is stopping and freeing this node right now
    uint8_t uHome : 2 = kHomeBlock;
    bool bPooled : 1 = false; ///< a front node whose allocation came from slab pools
    uint32_t uSlot = 0;       ///< the node's place in its parent's child array

    /// Suspended or dead, read as one word: the walk tests it for every proc.
    bool IsIdle() const
    {
        uint16_t uFlags;
        std::memcpy(&uFlags, reinterpret_cast<const unsigned char*>(this) + offsetof(SProcNode, bSuspended),
                    sizeof(uFlags));
        return uFlags != 0;
    }
    /// Neither suspended nor dead, with no children: after its update the walk simply goes on. One test of
    /// the first three flag bytes.
    bool IsLiveLeaf() const
    {
        constexpr uint32_t kThreeBytes =
            std::endian::native == std::endian::little ? 0x00FFFFFFu : 0xFFFFFF00u;
        uint32_t uFlags;
        std::memcpy(&uFlags, reinterpret_cast<const unsigned char*>(this) + offsetof(SProcNode, bMayHaveKids),
                    sizeof(uFlags));
        return (uFlags & kThreeBytes) == 0;
    }

    /// The children in order; null when there are none.
    SProcNode* FirstChild() const;
    SProcNode* LastChild() const;
    /// The next child of the same parent; null for the last one and for the root.
    SProcNode* NextSibling() const;
};
static_assert(sizeof(SProcNode) == 32 && alignof(SProcNode) <= 16, "a node sits in front of its proc");
static_assert(offsetof(SProcNode, bSuspended) == offsetof(SProcNode, bMayHaveKids) + 1 &&
                  offsetof(SProcNode, bDead) == offsetof(SProcNode, bSuspended) + 1,
              "IsIdle and IsLiveLeaf read the flags as one word");

class CProcTree final
{
public:
    /// Empty and active; creation serials start from 0.
    CProcTree() = default;
    CProcTree(const CProcTree&) = delete;
    CProcTree& operator=(const CProcTree&) = delete;
    ~CProcTree();

    /// Builds a tree registered under the system registry code, ready, with the logic step counter at 0.
    /// Null when the registry is missing or the code is taken. The caller owns the tree and ends it with
    /// Shutdown before deleting it.
    static CProcTree* Init();
    /// Kills every proc, then leaves the system registry and frees the tree's contents.
    void Shutdown();

    /// Appends the proc as the last child of the parent's node (the root for a null or unknown parent) and
    /// makes it the current node. Null when the tree is not active or already holds the proc. `pFront` is
    /// the idle node in front of the proc's allocation, used in place of a node from the tree's blocks.
    SProcNode* AddProc(CProc* pProc, CProc* pParent, SProcNode* pFront = nullptr);
    /// One pre-order walk: Update on every live, non-suspended proc; dead subtrees are freed as it leaves
    /// them.
    void UpdateAll();
    /// Stops and frees the proc with its subtree at once, children first.
    void KillProc(CProc* pProc);
    /// Stops and frees every proc below an attached proc at once; the proc itself stays.
    void KillChildren(CProc* pProc);
    void KillAll();
    void Destroy();

    /// Attaches to the current node; nothing when there is none.
    void AddService(ServiceTypeKey key, void* pService);
    /// Searches from the current node up to the root, newest attachment first; null outside construction.
    void* FindService(ServiceTypeKey key) const;

    template <class T> void AddService(T* pService) { AddService(ServiceType<T>(), pService); }
    /// Attaches to the node of a proc in the tree, for a service that exists only once the proc has started;
    /// nothing for a proc not in the tree.
    void AddServiceTo(const CProc* pProc, ServiceTypeKey key, void* pService);
    template <class T> void AddServiceTo(const CProc* pProc, T* pService)
    {
        AddServiceTo(pProc, ServiceType<T>(), pService);
    }
    template <class T> T* FindService() const { return static_cast<T*>(FindService(ServiceType<T>())); }

    CProc* GetCurrentProc() const;
    /// Null for an unknown proc and for a top-level one.
    CProc* GetParentProc(const CProc* pProc) const;

    bool IsActive() const { return m_bActive; }
    bool IsReady() const { return m_bReady; }
    bool IsWalking() const { return m_bWalking; }
    /// Walks begun so far: what procs learn between two walks (outside code may have moved things) is
    /// stale in the next one.
    uint32_t GetWalkCount() const { return m_uWalks; }
    const SProcNode& GetRoot() const { return m_Root; }
    /// The proc's node, or null when it is not in the tree.
    SProcNode* FindNode(const CProc* pProc) const;
    uint32_t GetProcCount() const { return m_Index.m_uCount; }
    /// Gives the proc its pre-order position (1 for the root's first child, every node counted, suspended or
    /// dead) as its archive tag; nothing while the archive context's status is 0 or for a proc not found.
    void NumberForArchive(CProc* pProc) const;

    /// The creation serial for a new object of this tree; the next call gives the next number.
    uint32_t TakeSerial() { return m_uNextSerial++; }
    uint32_t GetNextSerial() const { return m_uNextSerial; }

    /// A proc being destroyed while still in the tree: its subtree is killed, without destroying it again.
    /// Not needed when the node no longer names the proc (the tree itself is freeing it).
    void DetachDestroyedProc(CProc* pProc);

private:
    /// True when freeing now would pull a node from under the walk or from under a kill in progress:
    /// during a kill, or when the walk's node lies in the part to be freed (the target's subtree, or only
    /// below the target when `bBelowOnly`).
    bool MustDefer(const SProcNode* pTarget, bool bBelowOnly) const;
    static void MarkSubtree(SProcNode* pNode, bool bFreeing);
    static void MarkChildren(SProcNode* pNode, bool bFreeing);

    /// Kills a node and its subtree now, or marks it dead for the walk when that is not safe.
    void KillNode(SProcNode* pNode);
    void KillNodeNow(SProcNode* pNode);
    void StopAndFree(SProcNode* pNode);
    void FreeNode(SProcNode* pNode);
    void Unlink(SProcNode* pNode);

    /// The walk reads children from arrays, so the next node's address never waits for the last one's
    /// links. A frame squeezes out the holes of its array as it reads it; the array stays open (holes only,
    /// no moves from outside) until the frame closes.
    struct SWalkFrame
    {
        SProcNode* pParent;
        uint32_t uRead;
        uint32_t uWrite;
    };
    void CloseFrame(const SWalkFrame& frame);
    /// Kills a dead node the walk has reached; true when it was its parent's last child.
    bool KillReached(SWalkFrame& frame, SProcNode* pNode);
    /// Closes the top frame, and the ones above it while their parent is dead and was the last child.
    void LeaveFrames();

    static SProcKids* GetKids(SProcNode* pNode, uint32_t uMinCapacity);
    static void FreeKids(SProcNode* pNode);
    static void RemoveFromArray(SProcNode* pNode);
    static void SqueezeArray(SProcKids* pKids);

    /// Procs by address (addresses do not fit the 32-bit keys of the radix trie), so that any pointer can be
    /// checked without reading it: one bit per 8-byte place, grouped by 4 KB page in a small open-addressing
    /// table. Procs that lie near each other share an entry, so adding and removing them touches a few warm
    /// cache lines instead of a line of a large table each time.
    struct SProcIndex
    {
        static constexpr uint32_t kPageShift = 12;
        static constexpr uint32_t kPlaceShift = 3; ///< procs are at least 8-byte aligned
        static constexpr uint32_t kWords = (1u << (kPageShift - kPlaceShift)) / 64;
        struct SPage
        {
            uintptr_t
                uPage; ///< address >> kPageShift; 0 marks a free entry (no object lies in the first page)
            uint64_t aBits[kWords];
        };
        SPage* m_pPages = nullptr;
        uint32_t m_uMask = 0; ///< entries - 1, a power of two less one
        uint32_t m_uPages = 0;
        uint32_t m_uCount = 0;

        /// The proc's node; only procs in the tree are held, so a proc found is alive and names its node.
        SProcNode* Find(const CProc* pProc) const;
        /// False when the proc is there already or memory runs out.
        bool Insert(const CProc* pProc);
        void Erase(const CProc* pProc);
        void Clear();
        uint32_t Home(uintptr_t uPage) const;
        /// The page's entry, or null.
        SPage* FindPage(uintptr_t uPage) const;
        bool Grow();
        void RemovePage(SPage* pEntry);
    };

    /// Nodes come from blocks of the tree's own and are reused, so the walk stays within a few pages.
    SProcNode* NewNode();
    void DeleteNode(SProcNode* pNode);
    void FreeNodeBlocks();

    struct SNodeBlock;
    SNodeBlock* m_pNodeBlocks = nullptr;
    SProcNode* m_pFreeNodes = nullptr; ///< linked through pNext

    SProcNode m_Root;
    SProcIndex m_Index;
    std::vector<SWalkFrame> m_Walk;
    SProcNode* m_pCurrent = nullptr;
    bool m_bActive = true;
    bool m_bReady = false;
    bool m_bWalking = false;
    SProcNode* m_pPin = nullptr; ///< the node the walk is updating, or the one it goes to next
    uint32_t m_uKillDepth = 0;   ///< kills in progress; callbacks made from them only mark nodes dead
    uint32_t m_uNextSerial = 0;
    uint32_t m_uWalks = 0;
};
