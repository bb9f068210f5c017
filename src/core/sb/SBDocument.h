// The reference-counted owner of one definition tree and of the storage of its nodes.
#pragma once

#include "core/runtime/RefCounted.h"
#include "core/sb/SBNode.h"

#include <cstdint>
#include <memory>
#include <vector>

/// The last Release frees the tree with the document.
class CSBDocument final : public CRefCounted
{
public:
    /// A new document with a count of 1 owned by the caller and a root of kind none.
    static CSBDocument* Create();

    ~CSBDocument() override;

    SSBNodeData* GetRoot() const { return m_pRoot; }

    /// A node of the given kind appended to the parent's children; key and text references pass to it.
    SSBNodeData* AppendChild(SSBNodeData* pParent, uint32_t kind, StrHandleId hKey, uint32_t value);
    /// Appends copies of every node below the source (from any document), in order, to the destination.
    void CopyChildren(const SSBNodeData* pSource, SSBNodeData* pDest);
    /// The number of nodes below a node, all levels.
    static uint32_t CountBelow(const SSBNodeData* pNode);

    /// Unlinks a node and frees it with its whole subtree; the root is only emptied.
    void FreeNode(SSBNodeData* pNode);
    /// Nodes alive in this document, root included.
    uint32_t GetNodeCount() const { return m_uLiveNodes; }

private:
    CSBDocument();
    /// Frees everything, root included; only the last release may do it, while no reference is left.
    void FreeTree();
    SSBNodeData* AllocNode();
    void ReleaseNode(SSBNodeData* pNode);
    void FreeChildren(SSBNodeData* pNode);

    SSBNodeData* m_pRoot = nullptr;
    struct SBlockFree
    {
        void operator()(SSBNodeData* pBlock) const { ::operator delete(pBlock); }
    };
    /// Nodes come from blocks; freed ones are reused. Every node handed out of a block holds a valid record.
    std::vector<std::unique_ptr<SSBNodeData[], SBlockFree>> m_Blocks;
    uint32_t m_uBlockUsed = 0;      ///< nodes handed out of the last block
    SSBNodeData* m_pFree = nullptr; ///< freed nodes, linked through pNext
    uint32_t m_uLiveNodes = 0;
};
