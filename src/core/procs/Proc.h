// CProc: the base of everything that runs in the process tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

class CProcTree;
class CSBNode;
class CSlabPools;
struct SProcNode;

class CProc
{
public:
    /// Stamp of a proc that the object factory did not create.
    static constexpr uint8_t kNoFactoryIndex = 0xFF;

    /// Takes a reference to the process tree and joins it under the parent (top level for null); the new
    /// node becomes the tree's current node, so services the derived constructor attaches hang here.
    explicit CProc(CProc* pParent);
    CProc(const CProc&) = delete;
    CProc& operator=(const CProc&) = delete;
    /// A proc destroyed outside a kill takes its subtree with it.
    virtual ~CProc();

    /// A proc made with `new` gets its tree node in front of it in the same allocation. When the proc is
    /// destroyed while the tree still holds its node, the allocation is freed with the node.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* pMemory) noexcept;
    static void operator delete(void* pMemory, const std::nothrow_t&) noexcept;
    /// Over-aligned procs take their nodes from the tree's blocks.
    static void* operator new(std::size_t size, std::align_val_t align);
    static void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept;
    static void operator delete(void* pMemory, std::align_val_t align) noexcept;
    static void operator delete(void* pMemory, std::align_val_t align, const std::nothrow_t&) noexcept;
    static void* operator new(std::size_t size, void* pPlace) noexcept
    {
        return ::operator new(size, pPlace);
    }
    static void operator delete(void* pMemory, void* pPlace) noexcept { ::operator delete(pMemory, pPlace); }

protected:
    /// An object of a proc class made outside any process tree, as a test's stand-in is: it takes no
    /// reference to a tree, has no node, and leaves the tree's current node as it was.
    struct SFueraDelArbol
    {
    };
    explicit CProc(SFueraDelArbol) noexcept;
    /// The object has a node in a process tree: it was built under a tree, not outside one.
    bool EnArbol() const { return m_pNode != nullptr; }

    /// For a class whose many objects are walked together: its `operator new` takes the allocation, node in
    /// front as above, from the class's pools. The inherited `operator delete` gives it back.
    static void* NewInPools(std::size_t size, CSlabPools& pools);
    static void* NewInPools(std::size_t size, CSlabPools& pools, const std::nothrow_t&) noexcept;

public:
    /// 0 in nearly every class; a mode's code comes from its mode interface.
    virtual uint32_t GetID() const;
    /// The base answers GetID() != 0, so a class that does not start itself fails to start.
    virtual bool Start(const CSBNode& params);
    /// Called once by the tree just before a kill destroys the proc.
    virtual void Stop();
    /// Once per logic step while the node is neither suspended nor dead.
    virtual void Update();
    virtual void Resume();
    /// The proc and its subtree are skipped by the walk until resumed.
    virtual void Suspend();
    /// Marks the node dead; the next walk stops and frees the proc with its subtree.
    virtual void Kill();
    /// Describes the persistent members to an archive; no archive exists, so the base does nothing.
    virtual void Serialize();
    virtual void Hook();
    /// While the proc is attached, stops and frees every proc below it at once.
    virtual void KillChildren();

    CProcTree* GetTree() const { return m_pProcTree; }
    SProcNode* GetNode() const { return m_pNode; }
    /// In the tree and not yet stopped.
    bool IsAttached() const;
    bool IsSuspended() const;
    bool IsDead() const;

    uint8_t GetFactoryIndex() const { return m_uFactoryIndex; }
    uint32_t GetSerial() const { return m_uSerial; }
    int32_t GetFactoryTag() const { return m_iFactoryTag; }
    /// The process tree numbers the proc when an archive first stores a reference to it.
    void SetFactoryTag(int32_t iTag) { m_iFactoryTag = iTag; }
    /// Set once by the object factory when it creates the proc: its table index and the tree's serial.
    void SetFactoryStamp(uint8_t uFactoryIndex, uint32_t uSerial)
    {
        m_uFactoryIndex = uFactoryIndex;
        m_uSerial = uSerial;
    }

private:
    CProcTree* m_pProcTree = nullptr; ///< holds one system registry reference while set
    SProcNode* m_pNode = nullptr;
    uint8_t m_uFactoryIndex = kNoFactoryIndex;
    uint32_t m_uSerial = 0;
    int32_t m_iFactoryTag = -1; ///< tree position for archives, -1 until numbered
};
